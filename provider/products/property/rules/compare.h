// Rule trees compared by meaning: what the property and include resources use to keep a rule
// tree that the platform writes back in its own way (nulls dropped, lists absent instead of
// empty, "criteriaMustSatisfy" filled in, variables reordered) from planning a change.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::apiclient::tumvel {
struct Rules;
}

namespace tivrak::provider::products::property::rules {

// Drops every null member of a decoded options map (a behavior's or criterion's `Options`), also
// inside nested objects and objects held in lists; a null element of a list stays.
void RemoveNils(std::map<std::string, json::Any>& options);

// Whether two rules are the same tree: equal numbers of behaviors, criteria, variables and
// children; absent lists equal empty ones; options compared without their null members;
// variables in any order; a criteria-match mode absent from `b` counts as "all" when `a` has
// "all" (the platform writes it, a configuration may not); children pairwise, the same way.
bool RulesEqual(const apiclient::tumvel::Rules& a, const apiclient::tumvel::Rules& b);

// Two rule-tree texts ({"comments", "rules"}) compared by RulesEqual, their comments too unless
// `comments` is false. An empty text equals only an empty one; a text that is not a rule tree is
// an error naming it.
Result<bool> RulesJSONEqual(std::string_view old_json, std::string_view new_json, bool comments = true);

// The diff suppression of a `rules` attribute: keeps the prior text when RulesJSONEqual finds both
// equal. A comparison that fails is logged and suppresses nothing.
bool DiffSuppressPropertyRules(std::string_view key, std::string_view old_value, std::string_view new_value,
                               const tfplugin::sdk::ResourceData& d);
// The same comparison, the comments counted or not.
bool SameRules(std::string_view old_value, std::string_view new_value, bool comments);

}  // namespace tivrak::provider::products::property::rules
