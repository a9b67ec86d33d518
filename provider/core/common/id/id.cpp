/*
 * Splits an identifier at its colons and accepts it only when the piece count is exact, so "a::b"
 * passes for three parts and "a:b" does not.
 */
#include "provider/core/common/id/id.h"

#include <fmt/format.h>

#include "base/text.h"

namespace tivrak::provider::common::id {

Result<std::vector<std::string>> Split(std::string_view id, int parts, std::string_view format_hint) {
  std::vector<std::string> out = tivrak::Split(id, ":");
  if (static_cast<int>(out.size()) != parts) {
    return Error::New(fmt::format("id '{}' is incorrectly formatted: should be of form '{}'", id, format_hint));
  }
  return out;
}

}  // namespace tivrak::provider::common::id
