/*
 * Checks the replacement with an equality that ignores a leading "prp_", covering the order of
 * preference, the untouched input and a missing equality function.
 */
#include "provider/core/common/replacer/replacer.h"

#include <gtest/gtest.h>

namespace tivrak::provider::common::replacer {
namespace {

bool SameProperty(const std::string& a, const std::string& b) {
  auto strip = [](const std::string& s) { return s.rfind("prp_", 0) == 0 ? s.substr(4) : s; };
  return strip(a) == strip(b);
}

TEST(ReplacerTest, KeepsPreferredSpellings) {
  Replacer r{{"prp_1", "prp_2", "prp_3"}, {"2", "prp_1", "1"}, SameProperty};
  // "prp_1" meets "2" first without a match and then itself, "prp_2" becomes "2", and "prp_3" has
  // no match and stays.
  EXPECT_EQ(r.Replace(), (std::vector<std::string>{"prp_1", "2", "prp_3"}));
  EXPECT_EQ(r.values, (std::vector<std::string>{"prp_1", "prp_2", "prp_3"}));

  Replacer first{{"prp_1"}, {"1", "prp_1"}, SameProperty};
  EXPECT_EQ(first.Replace(), std::vector<std::string>{"1"}) << "the first preferred entry wins";

  Replacer no_equal{{"a", "b"}, {"a"}, nullptr};
  EXPECT_EQ(no_equal.Replace(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace tivrak::provider::common::replacer
