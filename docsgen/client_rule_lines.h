// What a type's API clients hold its arguments to, as its page states it on each argument's line:
// docsgen/client_rules/<type>.txt, a line an argument, "<schema path>\t<sentence>". The sweep writes
// it from what the type's rehearsed writes say (lifecycle/client_rules.h: the ties of each member
// and the rules its validation applies), and holds it to them; the pages read it.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tivrak::docsgen {

// The file's text of `stated` (by schema path), in path order.
std::string ClientRuleLines(const std::map<std::string, std::string>& stated);
// What `text` states, by schema path.
std::map<std::string, std::string> ClientRulesIn(std::string_view text);

}  // namespace tivrak::docsgen
