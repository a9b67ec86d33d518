#include "provider/core/text/text.h"

#include <gtest/gtest.h>

#include "base/json.h"

namespace tivrak::provider::text {
namespace {

TEST(IDSplitterTest, SplitsAndRefusesAsTheFormatSays) {
  const IDSplitter one = ImportIDSplitter("id").AcceptLen(1);
  const IDSplitter two_or_three = ImportIDSplitter("a,b[,c]").AcceptLen(2).AcceptLen(3);
  struct Case {
    const IDSplitter* s;
    std::string id;
    std::vector<std::string> want;
    std::string err;
  };
  std::vector<Case> cases = {
      {&one, "  123 \t", {"123"}, ""},
      {&two_or_three, "1, 2", {"1", "2"}, ""},
      {&two_or_three, " a ,b, c ", {"a", "b", "c"}, ""},
      {&two_or_three, "1,2,3,4", {}, "invalid number of importID parts: 4; you need to provide an importID in the format 'a,b[,c]'"},
      {&two_or_three, "1,,3", {}, "importID part 2 cannot be empty; you need to provide an importID in the format 'a,b[,c]'"},
      {&two_or_three, "1,2,", {}, "importID part 3 cannot be empty; you need to provide an importID in the format 'a,b[,c]'"},
      {&two_or_three, ", ,x", {}, "importID part 1 cannot be empty; you need to provide an importID in the format 'a,b[,c]'"},
      {&two_or_three, "   ", {}, "importID cannot be empty; you need to provide an importID in the format 'a,b[,c]'"},
      {&one, "1,2", {}, "invalid number of importID parts: 2; you need to provide an importID in the format 'id'"},
  };
  for (const Case& c : cases) {
    auto r = c.s->Split(c.id);
    if (c.err.empty()) {
      ASSERT_TRUE(r.ok()) << c.id << ": " << r.error();
      EXPECT_EQ(*r, c.want) << c.id;
    } else {
      ASSERT_FALSE(r.ok()) << c.id;
      EXPECT_EQ(r.error().Message(), c.err);
    }
  }
}

TEST(IDSplitterTest, BuilderStepsLeaveTheirInputAndMisbuiltSplittersAreRefused) {
  const IDSplitter base = ImportIDSplitter("a,b");
  const IDSplitter two = base.AcceptLen(2);
  EXPECT_TRUE(base.accepted_lengths().empty());
  EXPECT_EQ(two.accepted_lengths(), std::vector<int>{2});

  auto r = base.Split("1,2");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(),
            "no accepted lengths defined for importID; you need to provide at least one accepted length using "
            "AcceptLen method");
  r = ImportIDSplitter("").AcceptLen(2).Split("");  // the hint check comes first
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(),
            "no format hint defined for importID; you need to provide a format hint using ImportIDSplitter method");
}

struct Network : json::NamedString {
  using NamedString::NamedString;
};

TEST(JoinStringBasedTest, JoinsEnumerationValues) {
  EXPECT_EQ(JoinStringBased(std::vector<Network>{"STAGING", "PRODUCTION"}, " and "), "STAGING and PRODUCTION");
  EXPECT_EQ(JoinStringBased(std::vector<Network>{"STAGING"}, " and "), "STAGING");
  EXPECT_EQ(JoinStringBased(std::vector<std::string>{}, ","), "");
}

TEST(TrimRightWhitespaceTest, OnlyTheFourCharactersAtTheEnd) {
  EXPECT_EQ(TrimRightWhitespace("-----END CERTIFICATE-----\r\n"), "-----END CERTIFICATE-----");
  EXPECT_EQ(TrimRightWhitespace(" \tpem \t\n "), " \tpem");
  EXPECT_EQ(TrimRightWhitespace("pem\xC2\xA0"), "pem\xC2\xA0");  // no-break space stays
  EXPECT_EQ(TrimRightWhitespace("pem\v"), "pem\v");
  EXPECT_EQ(TrimRightWhitespace(" \r\n"), "");
}

}  // namespace
}  // namespace tivrak::provider::text
