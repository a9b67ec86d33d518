#include "tfplugin/sdk/val.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tfplugin/sdk/schema.h"

namespace tivrak::tfplugin::sdk {
namespace {

TEST(ValTest, StringHashIsCrc32MadeNonNegative) {
  EXPECT_EQ(HashString("hello"), 0x3610a686);      // positive CRC kept
  EXPECT_EQ(HashString("a"), 390611389);           // 0xe8b7be43 as int32 is -390611389
  EXPECT_EQ(HashString("123456789"), 873187034);   // 0xcbf43926
  EXPECT_EQ(HashString(""), 0);
}

// The identity of an element by everything it holds: elements differing anywhere stay apart,
// including where a printed form would read alike, and a nested set counts in any order.
TEST(ValTest, WholeValueHashKeepsDifferentElementsApart) {
  using M = std::map<std::string, Val>;
  const Val one_member(M{{"a", Val("x b:y")}});
  const Val two_members(M{{"a", Val("x")}, {"b", Val("y")}});
  ASSERT_EQ(one_member.ToString(), two_members.ToString()) << "the fixture is a printed-form collision";
  EXPECT_NE(HashWholeValue(one_member), HashWholeValue(two_members));
  EXPECT_NE(HashWholeValue(Val(M{{"n", Val(0.1234567)}})), HashWholeValue(Val(M{{"n", Val(0.1234568)}})));
  EXPECT_NE(HashWholeValue(Val(std::vector<Val>{Val("a"), Val("b")})),
            HashWholeValue(Val(std::vector<Val>{Val("b"), Val("a")})))
      << "a list's order counts";
  const HashFunc by_text = [](const Val& v) { return HashString(v.String()); };
  EXPECT_EQ(HashWholeValue(Val(M{{"s", Val(Set(by_text, {Val("a"), Val("b")}))}})),
            HashWholeValue(Val(M{{"s", Val(Set(by_text, {Val("b"), Val("a")}))}})))
      << "a nested set's does not";
  Set folded(HashWholeValue, {one_member, two_members, Val(M{{"a", Val("x b:y")}})});
  EXPECT_EQ(folded.Len(), 2u);
}

TEST(ValTest, SetIdentityIsTheHash) {
  // Hash on the first letter only: "apple" and "avocado" are one element, the first kept.
  Set s([](const Val& v) { return HashString(v.String().substr(0, 1)); }, {Val("apple"), Val("banana"), Val("avocado")});
  ASSERT_EQ(s.Len(), 2u);
  EXPECT_TRUE(s.Contains(Val("axe")));
  std::vector<Val> list = s.List();
  // Set order is ascending hash code.
  EXPECT_LT(s.HashOf(list[0]), s.HashOf(list[1]));
  EXPECT_EQ(Val(s)[s.HashOf(Val("a")) < s.HashOf(Val("b")) ? 0 : 1], Val("apple"));
  s.Remove(Val("a"));
  EXPECT_EQ(s.List(), std::vector<Val>{Val("banana")});
}

// Elements whose values are not known yet stay apart though they hash alike: once known they may
// be two, and a plan that folded them would have fewer than its apply.
TEST(ValTest, SetKeepsElementsNotKnownYetApart) {
  const HashFunc first_letter = [](const Val& v) { return HashString(v["name"].String().substr(0, 1)); };
  const Val unknown(std::map<std::string, Val>{{"name", Val::Unknown()}});
  Set s(first_letter, {unknown, unknown, Val(std::map<std::string, Val>{{"name", Val("x")}})});
  EXPECT_EQ(s.Len(), 3u);
  // Known ones of one hash are still one; a known one beside one not known yet is not.
  Set known(first_letter, {unknown, Val(std::map<std::string, Val>{{"name", Val("")}}),
                           Val(std::map<std::string, Val>{{"name", Val("y")}}),
                           Val(std::map<std::string, Val>{{"name", Val("yes")}})});
  EXPECT_EQ(known.Len(), 3u);
  EXPECT_TRUE(known.Contains(Val(std::map<std::string, Val>{{"name", Val("yak")}})));
}

TEST(ValTest, TextForms) {
  struct Case {
    Val v;
    const char* want;
  } cases[] = {
      {Val(), "<nil>"},
      {Val(true), "true"},
      {Val(12), "12"},
      {Val(3.0), "3"},
      {Val(1000000.0), "1e+06"},
      {Val(123456.0), "123456"},
      {Val(0.0001), "0.0001"},
      {Val(0.00001), "1e-05"},
      {Val(1234567.0), "1.234567e+06"},
      {Val(-2.5), "-2.5"},
      {Val(std::vector<Val>{Val("a"), Val(1)}), "[a 1]"},
      {Val(std::map<std::string, Val>{{"k", Val("v")}, {"n", Val(2)}}), "map[k:v n:2]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.v.ToString(), c.want);
  EXPECT_EQ(QuoteGo("a\"b\\c\n\x01é"), "\"a\\\"b\\\\c\\n\\x01é\"");
}

TEST(ValTest, ZeroValues) {
  for (const Val& z : {Val(), Val(""), Val(0), Val(false), Val(0.0), Val(std::vector<Val>{}),
                       Val(std::map<std::string, Val>{}), Val::Unknown()}) {
    EXPECT_TRUE(z.IsZero()) << z.ToString();
  }
  for (const Val& v : {Val(" "), Val(-1), Val(true), Val(std::vector<Val>{Val()})}) EXPECT_FALSE(v.IsZero());
  // Accessors of another kind answer zero instead of failing.
  EXPECT_EQ(Val("x").Int(), 0);
  EXPECT_EQ(Val(5).String(), "");
  EXPECT_TRUE(Val(5)["k"].IsNil());
  EXPECT_TRUE(Val(std::vector<Val>{})[3].IsNil());
}

TEST(ValTest, Durations) {
  using std::chrono::hours;
  using std::chrono::minutes;
  using std::chrono::seconds;
  struct Case {
    const char* text;
    Duration want;
    const char* error;
  } cases[] = {
      {"30m", minutes(30), nullptr},
      {"1h30m", hours(1) + minutes(30), nullptr},
      {"1.5h", minutes(90), nullptr},
      {"90s", seconds(90), nullptr},
      {"-2s", -seconds(2), nullptr},
      {"0", Duration(0), nullptr},
      {"300ms", std::chrono::milliseconds(300), nullptr},
      {"2\xc2\xb5s", std::chrono::microseconds(2), nullptr},
      {"30", {}, "time: missing unit in duration \"30\""},
      {"", {}, "time: invalid duration \"\""},
      {"5x", {}, "time: unknown unit \"x\" in duration \"5x\""},
      {"m", {}, "time: invalid duration \"m\""},
  };
  for (const auto& c : cases) {
    auto d = ParseDuration(c.text);
    if (c.error) {
      ASSERT_FALSE(d.ok()) << c.text;
      EXPECT_EQ(d.error().Message(), c.error);
    } else {
      ASSERT_TRUE(d.ok()) << c.text << ": " << d.error().Message();
      EXPECT_EQ(*d, c.want) << c.text;
    }
  }
}

}  // namespace
}  // namespace tivrak::tfplugin::sdk
