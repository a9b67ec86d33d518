/*
 * Strips one leading prefix by narrowing the view, so the caller's text must outlive the result.
 */
#include "provider/products/reportinggroups/helpers.h"

namespace tivrak::provider::products::reportinggroups {

std::string_view TrimPrefixOnce(std::string_view s, std::string_view prefix) {
  // substr stops at the end of `s`, so a longer prefix compares unequal and nothing is removed.
  if (s.substr(0, prefix.size()) == prefix) s.remove_prefix(prefix.size());
  return s;
}

}  // namespace tivrak::provider::products::reportinggroups
