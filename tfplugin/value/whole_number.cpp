/*
 * Detects whole numbers an int64 cannot hold and builds their error text, leaving out sensitive
 * values.
 */
#include "tfplugin/value/whole_number.h"

#include <cstdio>
#include <limits>
#include <string>

namespace tivrak::tfplugin::value {

Diagnostic WholeNumberOutOfRange(const AttributePath& at, const Number& n, bool sensitive) {
  std::string detail = "Attribute " + at.ToString() + " value must be a whole number from " +
                       std::to_string(std::numeric_limits<int64_t>::min()) + " to " +
                       std::to_string(std::numeric_limits<int64_t>::max());
  if (!sensitive) {
    // A number written as 1e308 is shown so, not as its 309 digits.
    std::string text = n.ToString();
    // 9223372036854775808, one past the maximum, has 19 digits and stays exact; 1e20 has 21 and
    // becomes "1e+20", as %g keeps six significant digits.
    if (text.size() > 20) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", n.ToDouble());
      text = buf;
    }
    detail += ", got: " + text;
  }
  return Diagnostic::Error("Invalid Attribute Value", std::move(detail), at);
}

bool OutsideInt64(const Value& v) {
  if (!v.IsKnown() || v.IsNull() || v.type().kind() != TypeKind::kNumber) return false;
  // False for 1.5 as well as 7, so false does not mean the value fits an int64.
  return v.AsNumber().IsInteger() && !v.AsNumber().IsInt64();
}

}  // namespace tivrak::tfplugin::value
