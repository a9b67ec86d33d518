// Platform identifiers with type prefixes ("ctr_", "grp_", "prd_", "cpc_", "prp_") and the text
// form of plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/result.h"
#include "base/text.h"

namespace tivrak::provider::common::str {

// Empty stays empty; an id that already starts with `prefix` is returned as it is.
std::string AddPrefix(std::string_view id, std::string_view prefix);
// `id` without one leading `prefix`, when it has one: the APIs take identifiers unprefixed.
std::string_view TrimPrefix(std::string_view id, std::string_view prefix);
// The id without `prefix` (when present) read as a decimal integer; conversion errors name the
// offending text. The platform's integer holds 64 bits, as GetInt64ID's does; only the wording of
// the conversion error differs.
Result<int64_t> GetIntID(std::string_view id, std::string_view prefix);
Result<int64_t> GetInt64ID(std::string_view id, std::string_view prefix);

// The text of a value: texts as they are, byte lists as their bytes, booleans as true/false,
// integers in decimal, floats in %g form (3, 1e+06, 123456), a missing value as "<nil>", and
// anything else in its %v form.
template <typename T>
std::string From(const T& v) {
  using U = std::decay_t<T>;
  if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view> ||
                std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    return std::string(v);
  } else if constexpr (std::is_same_v<U, std::vector<uint8_t>> || std::is_same_v<U, std::vector<char>>) {
    return std::string(v.begin(), v.end());
  } else if constexpr (std::is_same_v<U, std::nullptr_t> || std::is_same_v<U, std::nullopt_t>) {
    return "<nil>";
  } else if constexpr (std::is_same_v<U, float>) {
    return FormatFloat(v, 'g', 32);
  } else if constexpr (std::is_floating_point_v<U>) {
    return FormatFloat(static_cast<double>(v), 'g', 64);
  } else if constexpr (std::is_convertible_v<const U&, std::string_view> && !std::is_arithmetic_v<U>) {
    return std::string(std::string_view(v));  // string-based enumerations
  } else {
    return FormatV(v);
  }
}

}  // namespace tivrak::provider::common::str
