// The option checks of the rule-format tables that the schema-map toolkit does not provide, and
// the interpreter that turns a table's check into the diagnostics validator of its option.
#pragma once

#include <string_view>
#include <vector>

#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::property::ruleformats {

struct Check;

// Accepts an empty text form and a text form in which the pattern matches anywhere; anything else
// is one error diagnostic on the path: "value %s: %q does not match the pattern %q" when the path
// ends in an attribute name, else "value %q does not match the pattern %q".
tfplugin::sdk::ValidateDiagFunc ValidateRegex(std::string_view pattern);
// ValidateRegex of the pattern widened by "|{{.+}}", so that a variable reference passes too.
tfplugin::sdk::ValidateDiagFunc ValidateRegexOrVariable(std::string_view pattern);
// Runs the members in order: the first without an error diagnostic accepts the value (no
// diagnostics at all); when every member fails, the diagnostics of all of them, in order.
tfplugin::sdk::ValidateDiagFunc ValidateAny(std::vector<tfplugin::sdk::ValidateDiagFunc> members);

// The validator of a table check; the toolkit's value validators sit in its diagnostic wrapper.
tfplugin::sdk::ValidateDiagFunc MakeValidator(const Check& check);

}  // namespace tivrak::provider::products::property::ruleformats
