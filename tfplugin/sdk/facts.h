// What a schema-map attribute's validator tells a reader of the schema, for reference pages. None
// of it reaches the protocol schema.
#pragma once

#include <string>
#include <vector>

#include "tfplugin/sdk/schema.h"

namespace tivrak::tfplugin::sdk {

// The values the attribute's validator accepts when it is StringInSlice or IntInSlice (also behind
// ToDiagFunc) or made with Accepting, as written; empty for any other validator.
std::vector<std::string> AllowedValues(const Schema& s);
std::vector<std::string> AllowedValues(const ValidateDiagFunc& f);
// The sentence an Accepting validator gives beside its values; empty for any other.
std::string AcceptedText(const Schema& s);
std::string AcceptedText(const ValidateDiagFunc& f);
// The rule a bound check (StringLenBetween, StringIsNotEmpty, StringIsJSON, IntBetween, IntAtLeast,
// IntAtMost, FloatBetween, also behind ToDiagFunc) or a check made with Ruling holds the value to,
// as a sentence; empty for any other.
std::string RuleText(const Schema& s);
std::string RuleText(const ValidateDiagFunc& f);

}  // namespace tivrak::tfplugin::sdk
