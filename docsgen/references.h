// The objects a configuration's text refers to, as the walks that play objects together read them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tivrak::docsgen {

// The addresses the references of `text` name ("${tivrak_x.a.id}" names "tivrak_x.a",
// "${data.tivrak_y.b.id}" "data.tivrak_y.b"), each once, in order; input variables, locals and a
// literal "$${" left out.
std::vector<std::string> ReferencesIn(std::string_view text);

}  // namespace tivrak::docsgen
