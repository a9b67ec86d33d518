// The rapid rules of a security policy (rapid_rules.cpp), and the text users write their rules in:
// a JSON list of rule definitions (ID, action, lock, condition exception), read strictly and
// compared by meaning (rapid_rule_definitions.cpp).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/json.h"
#include "base/result.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/framework/types.h"

namespace tivrak::provider::products::appsec {

tfplugin::framework::ResourceFactory RapidRulesResource();
tfplugin::framework::DataSourceFactory RapidRulesDataSource();

// Null for the JSON null and for empty text, empty for "[]".
using RuleDefinitions = json::List<apiclient::appsec::RuleDefinition>;

// The first JSON value of `text`; a member no field knows, at any depth, is an error, and member
// names match without regard to case.
Result<RuleDefinitions> DeserializeRuleDefinitions(std::string_view text);
// Compact, with <, > and & escaped; an absent ID, action or lock is null; a null list is "null".
Result<std::string> SerializeRuleDefinitions(const RuleDefinitions& defs);
// The same with two spaces a level, one member or element a line.
Result<std::string> SerializeIndentRuleDefinitions(const RuleDefinitions& defs);

// Where two lists of definitions differ once both are ordered by ID, highest first (at most ten
// entries). A definition without an ID makes the lists differ.
std::vector<std::string> RuleDefinitionDifferences(RuleDefinitions proposed, RuleDefinitions prior);

// "rapidRuleDefinitionsStateType": two texts of the same rules in any order and layout are equal;
// differences are logged at error level.
std::shared_ptr<const tfplugin::framework::StringType> RapidRuleDefinitionsType();

}  // namespace tivrak::provider::products::appsec
