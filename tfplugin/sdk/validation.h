// Value validators of the toolkit and the wrapper that turns one into a diagnostics validator.
// Their message texts are relied on by users and tests; keep them exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tfplugin/sdk/schema.h"

namespace tivrak::tfplugin::sdk {

// A value validator as a diagnostics validator, for combining it with others (Schema::Validate
// takes either kind as it is). Key = the last attribute-name step of the path; warnings first,
// then errors, each on the whole path.
ValidateDiagFunc ToDiagFunc(ValidateFunc f);

// `check` with what it accepts, for reference pages (facts.h reads it back; none of it reaches the
// protocol schema): the values it takes as written, and a sentence on what else it takes or what
// becomes of a value ("Or `deny_custom_` followed by a custom deny ID."). Either may be empty.
ValidateDiagFunc Accepting(std::vector<std::string> values, std::string more, ValidateDiagFunc check);

// `check` with the rule it holds the value to, as a reference page states it (facts.h's RuleText
// reads it back; none of it reaches the protocol schema): for a product's own check of a bound or
// shape. A page leaves out a rule whose bounds the attribute's description names already.
ValidateFunc Ruling(std::string rule, ValidateFunc check);
ValidateDiagFunc Ruling(std::string rule, ValidateDiagFunc check);

ValidateFunc StringInSlice(std::vector<std::string> valid, bool ignore_case);
ValidateFunc StringLenBetween(int64_t min, int64_t max);
ValidateFunc StringIsEmpty();
ValidateFunc StringIsNotEmpty();
ValidateFunc StringIsJSON();
ValidateFunc IntBetween(int64_t min, int64_t max);
ValidateFunc IntAtLeast(int64_t min);
ValidateFunc IntAtMost(int64_t max);
ValidateFunc IntInSlice(std::vector<int64_t> valid);
ValidateFunc FloatBetween(double min, double max);

}  // namespace tivrak::tfplugin::sdk
