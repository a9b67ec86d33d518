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
