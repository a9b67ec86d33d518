// Template functions the platform's output texts share:
//
//   quote S               S between double quotes, nothing escaped
//   marshal V             V as compact JSON (a record in its field order); empty text when it cannot be encoded
//   dash N                "-" for 0, else N in decimal
//   substring START END S bytes of S from START up to END (see Substring)
//   splitprefix SEP S     a map from "_0", "_1", ... to the parts of S split at every SEP
//   replace OLD NEW S     S with every OLD replaced by NEW
//   join LIST SEP         the texts of LIST joined by SEP
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "provider/core/templates/template.h"

namespace tivrak::provider::templates {

// The functions above; a product adds its own to a copy.
const Funcs& CommonFuncs();

// Bytes of `s`: a negative `start` gives the first `end`; an `end` that is negative or beyond the
// text gives everything from `start`; otherwise [start, end). A range that cannot be taken (a
// negative start with an end that is negative or beyond the text, a start beyond the text with
// such an end, a start beyond the end) is an error.
Result<std::string> Substring(int64_t start, int64_t end, std::string_view s);

}  // namespace tivrak::provider::templates
