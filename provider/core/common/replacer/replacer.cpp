/*
 * Builds the output from a copy of the values, swapping in preferred spellings, so the object
 * itself stays as it was.
 */
#include "provider/core/common/replacer/replacer.h"

namespace tivrak::provider::common::replacer {

std::vector<std::string> Replacer::Replace() const {
  std::vector<std::string> out = values;
  if (!equal) return out;
  for (std::string& v : out) {
    for (const std::string& p : preferred) {
      if (equal(p, v)) {
        v = p;
        break;
      }
    }
  }
  return out;
}

}  // namespace tivrak::provider::common::replacer
