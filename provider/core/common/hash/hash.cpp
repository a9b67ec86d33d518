/*
 * Turns text into hex digests.
 */
#include "provider/core/common/hash/hash.h"

#include "base/crypto.h"

namespace tivrak::provider::common::hash {

std::string GetSHAString(std::string_view text) { return Sha1Hex(text); }

std::string GetMD5Sum(std::string_view text) {
  // Length and bytes are both hashed: "abc" goes in as "string:3:abc".
  std::string buf = "string:" + std::to_string(text.size()) + ":";
  buf.append(text);
  return Md5Hex(buf);
}

}  // namespace tivrak::provider::common::hash
