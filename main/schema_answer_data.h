// The plug-in's encoded schema answer, made by tivrak-schema-answer when the plug-in was built.
#pragma once

#include <string_view>

namespace tivrak::entry {

std::string_view BuiltSchemaAnswer();

}  // namespace tivrak::entry
