/*
 * Pins the rules that fennics policies are compared, checked and created by. The tests call free
 * functions directly with literal inputs, many laid out as tables of cases, and share no state or
 * order. Results are judged by value or by exact error text, so rewording a message breaks them.
 * The last test instead reads the timeouts off the built resources.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "base/json.h"
#include "provider/products/fennics/corvane.h"
#include "provider/products/fennics/fennics.h"
#include "provider/products/fennics/policy.h"

namespace tivrak::provider::products::fennics {
namespace {

TEST(DiffMatchRules, Table) {
  struct Case {
    const char* old_rules;
    const char* new_rules;
    bool equal;
  };
  // Rules are compared as parsed JSON: member order and `1` against `1.0` make no difference,
  // while the order of the rules does. Empty text equals empty text but not `[]`. The last case is
  // an object, not a list of rules, so even a trailing space makes the two differ.
  const Case cases[] = {
      {R"([{"name":"a","type":"sklvMatchRule"}])", R"([{"type":"sklvMatchRule","name":"a"}])", true},
      {R"([{"name":"a","location":"/x/1","tivrakRuleId":"r1"}])", R"([{"name":"a"}])", true},
      {R"([{"name":"a","location":"/x/1"}])", R"([{"name":"a","location":"/y/2"}])", true},
      // Only members of the rule itself are the platform's.
      {R"([{"name":"a","matches":[{"location":"x"}]}])", R"([{"name":"a","matches":[{}]}])", false},
      {R"([{"name":"a"},{"name":"b"}])", R"([{"name":"b"},{"name":"a"}])", false},
      {R"([{"n":1}])", R"([{"n":1.0}])", true},
      {"", "[]", false},
      {"[]", "", false},
      {"", "", true},
      {R"([{"name":"a"}])", "not json", false},
      {R"({"name":"a"})", R"({"name":"a"} )", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DiffMatchRules(c.old_rules, c.new_rules), c.equal) << c.old_rules << " | " << c.new_rules;
  }
}

TEST(SanitizedMatchRules, DropsPlatformMembersOfEachRule) {
  Result<std::shared_ptr<const json::Any>> none = SanitizedMatchRules("");
  ASSERT_TRUE(none.ok()) << none.error();
  // Empty text is a success that holds a null pointer, so a caller must test the pointer before it
  // dereferences it.
  EXPECT_EQ(*none, nullptr);
  Result<std::shared_ptr<const json::Any>> clean = SanitizedMatchRules(
      R"([{"name":"a","location":"/1","tivrakRuleId":"x","matches":[{"location":"k"}]}])");
  ASSERT_TRUE(clean.ok()) << clean.error();
  ASSERT_NE(*clean, nullptr);
  // The nested `location` stays, because only the rule's own members are dropped.
  EXPECT_EQ(*json::Marshal(**clean), R"([{"matches":[{"location":"k"}],"name":"a"}])");
  Result<std::shared_ptr<const json::Any>> bad = SanitizedMatchRules("{}");
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(bad.error().Message().starts_with("unable to unmarshal match rules: ")) << bad.error();
}

TEST(PolicyTypeID, CodesInAnyCase) {
  EXPECT_EQ(PolicyTypeID("CRVN"), 9);
  EXPECT_EQ(PolicyTypeID("ZOBA"), 11);
  EXPECT_EQ(PolicyTypeID("SKLV"), 0);
  // The plan check admits a lower-case code, so creation must find it too.
  EXPECT_EQ(PolicyTypeID("sklv"), 0);
  EXPECT_EQ(PolicyTypeID("qenl"), 5);
  EXPECT_EQ(PolicyTypeID("BRND"), std::nullopt);
  EXPECT_EQ(PolicyTypeID("GVNT"), std::nullopt);
}

TEST(IsMissingPropertyError, NameBetweenEscapedQuotes) {
  EXPECT_TRUE(IsMissingPropertyError(
      R"(API error: {"detail": "Requested propertyName \"shop_1.a-b\" does not exist"})"));
  // The name is the same as in the passing case, but the quotes carry no backslash, so the text is
  // not taken as this error.
  EXPECT_FALSE(IsMissingPropertyError(R"(requested propertyname "shop_1.a-b" does not exist)"));
  EXPECT_FALSE(IsMissingPropertyError(R"(requested propertyname \"shop 1\" does not exist)"));
  EXPECT_FALSE(IsMissingPropertyError(R"(requested propertyname \"shop/1\" does not exist)"));
}

TEST(CheckPercentageSum, WithinTheRoundingOfDecimalsInAnyOrder) {
  struct Case {
    std::vector<double> percents;
    std::string error;
  };
  // The tolerance lies between two cases here: 99.99999999999999 passes and 99.999 fails. An empty
  // list passes too, although its sum is 0.
  const Case cases[] = {
      {{}, ""},
      {{60, 40}, ""},
      {{33.3, 33.3, 33.4}, ""},
      // Summed in this order the doubles give 99.99999999999999.
      {{33.4, 33.3, 33.3}, ""},
      {{60, 30}, "the total data center percentage must be 100%: total=90%"},
      {{100.5}, "the total data center percentage must be 100%: total=100.5%"},
      {{99.999}, "the total data center percentage must be 100%: total=99.999%"},
  };
  for (const Case& c : cases) {
    Status st = CheckPercentageSum(c.percents);
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << st.error();
    } else {
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error().Message(), c.error);
    }
  }
}

// The host bounds each step by the declared default, so a resource that waits up to 90 minutes
// must declare them: without it a delete's waits end at the toolkit's 20.
TEST(PolicyResources, DeclareTheirNinetyMinuteDefaultToTheHost) {
  using std::chrono::minutes;
  // The one-minute arguments differ from 90 on purpose: the declared default must not follow them.
  for (const auto& r : {PolicyResource(minutes(1)), PolicyActivationResource(minutes(1), minutes(1), minutes(1))}) {
    ASSERT_TRUE(r.timeouts.has_value());
    EXPECT_EQ(r.timeouts->default_, minutes(90));
  }
}

}  // namespace
}  // namespace tivrak::provider::products::fennics
