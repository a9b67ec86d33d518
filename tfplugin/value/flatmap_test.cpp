/*
 * Checks the decoding of flat string maps into typed values, and the exact error text for entries
 * that cannot be decoded. One test decodes a single state that mixes present, absent and unknown
 * entries and compares the result attribute by attribute. The other gives one bad entry at a time
 * to a small type and compares the whole message, the quoted key included.
 */
#include <gtest/gtest.h>

#include "tfplugin/value/codec.h"

namespace tivrak::tfplugin::value {
namespace {

// A copy of the marker the decoder compares with, whose own constant is local to its source file;
// the two have to stay equal.
constexpr const char* kUnknown = "74D93920-ED26-11E3-AC10-0800200C9A66";

// The type names attributes that the state lacks, "missing" and "none", to show that absence
// decodes to a null of the attribute's type.
TEST(FlatmapTest, DecodesLegacyState) {
  Type rule = Type::Object({{"port", Type::Number()}, {"cidrs", Type::List(Type::String())}});
  Type t = Type::Object({
      {"id", Type::String()},
      {"count", Type::Number()},
      {"enabled", Type::Bool()},
      {"missing", Type::String()},
      {"later", Type::String()},
      {"tags", Type::Map(Type::String())},
      {"rule", Type::List(rule)},
      {"names", Type::Set(Type::String())},
      {"none", Type::List(Type::String())},
      {"pending", Type::Set(Type::String())},
  });
  // The "count" number is 2 to the power 64, one more than an unsigned 64-bit integer holds, so it
  // shows that numbers are not narrowed. The key "tags.a.b" has a dot within the map key, and the
  // "names" keys are hash codes rather than indexes.
  std::map<std::string, std::string> flat = {
      {"id", "i-1"},
      {"count", "18446744073709551616"},
      {"enabled", "true"},
      {"later", kUnknown},
      {"tags.%", "2"},
      {"tags.env", "prod"},
      {"tags.a.b", "dotted"},
      {"rule.#", "2"},
      {"rule.0.port", "80"},
      {"rule.0.cidrs.#", "1"},
      {"rule.0.cidrs.0", "10.0.0.0/8"},
      {"rule.1.port", "443"},
      {"rule.1.cidrs.#", "0"},
      {"names.#", "2"},
      {"names.1234", "a"},
      {"names.987", "b"},
      {"pending.#", kUnknown},
  };
  auto v = DecodeFlatmap(flat, t);
  ASSERT_TRUE(v.ok()) << v.error();
  EXPECT_EQ(v->GetAttr("id"), Value::String("i-1"));
  EXPECT_EQ(v->GetAttr("count").AsNumber(), *Number::Parse("18446744073709551616"));
  EXPECT_EQ(v->GetAttr("enabled"), Value::Bool(true));
  EXPECT_EQ(v->GetAttr("missing"), Value::Null(Type::String()));
  EXPECT_EQ(v->GetAttr("later"), Value::Unknown(Type::String()));
  EXPECT_EQ(v->GetAttr("tags"), Value::Map(Type::String(), {{"env", Value::String("prod")}, {"a.b", Value::String("dotted")}}));
  // The second rule has a count of 0 for its "cidrs" and so holds an empty list, not a null one.
  EXPECT_EQ(v->GetAttr("rule"),
            Value::List(rule, {Value::Object(rule, {{"port", Value::Int(80)},
                                                    {"cidrs", Value::List(Type::String(), {Value::String("10.0.0.0/8")})}}),
                               Value::Object(rule, {{"port", Value::Int(443)}, {"cidrs", Value::List(Type::String(), {})}})}));
  EXPECT_EQ(v->GetAttr("names"), Value::Set(Type::String(), {Value::String("a"), Value::String("b")}));
  EXPECT_EQ(v->GetAttr("none"), Value::Null(Type::List(Type::String())));
  // An unknown count makes the whole set unknown, not a set with unknown elements.
  EXPECT_EQ(v->GetAttr("pending"), Value::Unknown(Type::Set(Type::String())));
}

// "999999999" is a well-formed number, yet it exceeds the single entry of its map, so it is
// refused like the malformed counts.
TEST(FlatmapTest, RejectsBadCountsAndValues) {
  Type t = Type::Object({{"l", Type::List(Type::String())}, {"n", Type::Number()}, {"b", Type::Bool()}});
  const std::pair<std::map<std::string, std::string>, const char*> cases[] = {
      {{{"l.#", "x"}}, R"("l.#": invalid count "x")"},
      {{{"l.#", "999999999"}}, R"("l.#": invalid count "999999999")"},
      {{{"l.#", "-1"}}, R"("l.#": invalid count "-1")"},
      {{{"n", "ten"}}, R"("n": invalid number "ten")"},
      {{{"b", "maybe"}}, R"("b": a bool is required)"},
  };
  for (const auto& [flat, message] : cases) {
    auto v = DecodeFlatmap(flat, t);
    ASSERT_FALSE(v.ok()) << message;
    EXPECT_EQ(v.error().Message(), message);
  }
}

}  // namespace
}  // namespace tivrak::tfplugin::value
