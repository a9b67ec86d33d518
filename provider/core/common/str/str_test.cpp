/*
 * Checks prefix handling, identifier parsing with its error texts, and the text form of plain
 * values, each against literal expectations.
 */
#include "provider/core/common/str/str.h"

#include <gtest/gtest.h>

#include "base/json.h"

namespace tivrak::provider::common::str {
namespace {

TEST(StrTest, AddPrefix) {
  struct Case {
    std::string id, want;
  };
  // "GRP_12" gains a second prefix because the comparison is case-sensitive.
  for (const Case& c : {Case{"", ""}, Case{"grp_12", "grp_12"}, Case{"12", "grp_12"}, Case{"GRP_12", "grp_GRP_12"}}) {
    EXPECT_EQ(AddPrefix(c.id, "grp_"), c.want) << c.id;
  }
}

TEST(StrTest, IntIDs) {
  auto ok = GetIntID("ctr_42", "ctr_");
  // Stops the test here on failure, so the value is not read from a result that holds an error.
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(*ok, 42);
  ok = GetIntID("-7", "ctr_");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(*ok, -7);
  // The message quotes "1-AB", the text left after the prefix is gone, not the whole id.
  auto bad = GetIntID("ctr_1-AB", "ctr_");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), "\"1-AB\" is not a whole number");
  auto wide = GetInt64ID("cpc_9000000000", "cpc_");
  ASSERT_TRUE(wide.ok());
  EXPECT_EQ(*wide, 9000000000);
  // Identifiers beyond 32 bits are read whole, not refused.
  auto big = GetIntID("aid_9000000000", "aid_");
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(*big, 9000000000);
  EXPECT_EQ(GetIntID("99999999999999999999", "aid_").error().Message(),
            "\"99999999999999999999\" is outside the range of 64-bit whole numbers");
  EXPECT_FALSE(GetInt64ID("", "cpc_").ok());
}

struct Network : json::NamedString {
  using NamedString::NamedString;
};

TEST(StrTest, FromPrintsPlainValues) {
  EXPECT_EQ(From(std::string("abc")), "abc");
  EXPECT_EQ(From("lit"), "lit");
  EXPECT_EQ(From(std::vector<uint8_t>{'h', 'i'}), "hi");
  EXPECT_EQ(From(true), "true");
  EXPECT_EQ(From(-12), "-12");
  // The largest unsigned 64-bit value, which a detour through a signed integer would print as -1.
  EXPECT_EQ(From(uint64_t{18446744073709551615u}), "18446744073709551615");
  EXPECT_EQ(From(3.0), "3");
  EXPECT_EQ(From(1000000.0), "1e+06");
  EXPECT_EQ(From(123456.0), "123456");
  EXPECT_EQ(From(0.00001), "1e-05");
  // A float has its own 32-bit branch; widened to double first, it would print as
  // 0.10000000149011612.
  EXPECT_EQ(From(0.1f), "0.1");
  EXPECT_EQ(From(nullptr), "<nil>");
  EXPECT_EQ(From(std::nullopt), "<nil>");
  EXPECT_EQ(From(Network("STAGING")), "STAGING");
  EXPECT_EQ(From(std::vector<int>{1, 2}), "[1 2]");
}

}  // namespace
}  // namespace tivrak::provider::common::str
