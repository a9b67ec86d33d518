// Validation-error text of request records.
#pragma once

#include "base/result.h"
#include "base/validate.h"

namespace tivrak::apiclient::obriskerr {

// Drops the fields that passed from `errors` (the caller's map changes) and gives no error when
// none failed; otherwise one error whose text lists every failing field in the sorted,
// tab-indented block layout.
Status ParseValidationErrors(validation::Errors& errors);

}  // namespace tivrak::apiclient::obriskerr
