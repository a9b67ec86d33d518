/*
 * Checks the small cache of decoded texts by counting real decodings. Each test shares one
 * Counting between its calls through std::ref, so the recorded list tells which calls reached the
 * decoder and which were served from the cache.
 */
#include "provider/core/common/decoded/decoded.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"

namespace tivrak::provider::common::decoded {
namespace {

// Counts each text it decodes; "bad" fails.
struct Counting {
  std::vector<std::string> decoded;
  Result<std::string> operator()(std::string_view text) {
    // Recorded before the failure check, so failed attempts count too.
    decoded.emplace_back(text);
    if (text == "bad") return Error::New("not decodable");
    return std::string(text) + "!";
  }
};

TEST(KeptTest, ATextIsDecodedOnceWhileKeptAndTheSameDecodingIsShared) {
  Kept<std::string> kept;
  Counting decode;
  auto first = kept.Get("a", std::ref(decode));
  auto again = kept.Get("a", std::ref(decode));
  ASSERT_TRUE(first.ok() && again.ok());
  EXPECT_EQ(**first, "a!");
  // Both results point at one object, not at equal copies.
  EXPECT_EQ(first->get(), again->get());
  EXPECT_EQ(decode.decoded, std::vector<std::string>{"a"});
}

TEST(KeptTest, TheLeastRecentlyUsedTextIsDecodedAgainOnceMoreAreKept) {
  Kept<std::string> kept;
  Counting decode;
  for (const char* t : {"a", "b", "c", "d"}) ASSERT_TRUE(kept.Get(t, std::ref(decode)).ok());
  ASSERT_TRUE(kept.Get("a", std::ref(decode)).ok());  // used again: "b" is now the oldest
  // The fifth text pushes out "b": the order goes from a, d, c, b to e, a, d, c.
  ASSERT_TRUE(kept.Get("e", std::ref(decode)).ok());
  ASSERT_TRUE(kept.Get("a", std::ref(decode)).ok());
  ASSERT_TRUE(kept.Get("b", std::ref(decode)).ok());
  EXPECT_EQ(decode.decoded, (std::vector<std::string>{"a", "b", "c", "d", "e", "b"}));
}

TEST(KeptTest, AFailureIsNotKept) {
  Kept<std::string> kept;
  Counting decode;
  EXPECT_FALSE(kept.Get("bad", std::ref(decode)).ok());
  Result<std::shared_ptr<const std::string>> again = kept.Get("bad", std::ref(decode));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().Message(), "not decodable");
  // Two entries mean that the second call decoded again instead of replaying the first error.
  EXPECT_EQ(decode.decoded.size(), 2u);
}

}  // namespace
}  // namespace tivrak::provider::common::decoded
