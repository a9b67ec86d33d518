/*
 * Pins SHA-1 to the known digest of "abc", while the MD5 sum is checked only for its shape,
 * repeatability and change with the text.
 */
#include "provider/core/common/hash/hash.h"

#include <gtest/gtest.h>

namespace tivrak::provider::common::hash {
namespace {

TEST(HashTest, Digests) {
  EXPECT_EQ(GetSHAString("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  std::string a = GetMD5Sum("streams: 1");
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a, GetMD5Sum("streams: 1"));
  EXPECT_NE(a, GetMD5Sum("streams: 2"));
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
}  // namespace tivrak::provider::common::hash
