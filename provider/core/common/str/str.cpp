/*
 * Adds or strips a type prefix by exact, case-sensitive comparison, and reads the stripped rest as
 * a 64-bit decimal integer.
 */
#include "provider/core/common/str/str.h"

namespace tivrak::provider::common::str {

std::string_view TrimPrefix(std::string_view id, std::string_view prefix) {
  // An id shorter than the prefix only yields a shorter piece here, so it compares unequal and
  // stays whole.
  if (id.substr(0, prefix.size()) == prefix) id.remove_prefix(prefix.size());
  return id;
}

std::string AddPrefix(std::string_view id, std::string_view prefix) {
  if (id.empty()) return {};
  if (id.substr(0, prefix.size()) == prefix) return std::string(id);
  return std::string(prefix) + std::string(id);
}

Result<int64_t> GetIntID(std::string_view id, std::string_view prefix) {
  return ParseInt(TrimPrefix(id, prefix), 10, 64);
}

Result<int64_t> GetInt64ID(std::string_view id, std::string_view prefix) {
  return ParseInt(TrimPrefix(id, prefix), 10, 64);
}

}  // namespace tivrak::provider::common::str
