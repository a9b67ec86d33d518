// The refusal of a whole number no int64 holds, worded alike by both provider styles so that a
// setting both read is reported once.
#pragma once

#include "tfplugin/value/path.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value {

// Whether `v` is a known number that is whole but outside the int64 range.
bool OutsideInt64(const Value& v);
// The error at `at`; a sensitive value is not shown.
Diagnostic WholeNumberOutOfRange(const AttributePath& at, const Number& n, bool sensitive);

}  // namespace tivrak::tfplugin::value
