/*
 * Checks the JSON codec through its public functions: DecodeJSON, EncodeJSON and DecodeStateJSON.
 * Most tests decode a literal and compare the value, or encode a value and compare the exact text,
 * so spacing, attribute order and error wording are all pinned. Tables of cases cover conversions
 * and failures, with messages that include the path to the bad spot. The state tests add the
 * dropping of attributes the type no longer has.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tfplugin/value/codec.h"
#include "tfplugin/value/test_util.h"

namespace tivrak::tfplugin::value {
namespace {

// Dereferences the result unchecked, so it is meant for literals known to parse.
Number P(const char* s) { return *Number::Parse(s); }

// One attribute per primitive kind, shared by most tests; each literal sets just the ones it needs
// and the rest decode to null.
const Type kT = Type::Object({{"id", Type::String()}, {"n", Type::Number()}, {"on", Type::Bool()}});

TEST(JsonCodecTest, NumbersKeepFullPrecision) {
  // This is 2^64, one more than a uint64_t holds; a detour through a 64-bit integer could not keep
  // it.
  auto v = DecodeJSON(R"({"id":"x","n":18446744073709551616})", kT);
  ASSERT_TRUE(v.ok()) << v.error();
  EXPECT_EQ(v->GetAttr("n").AsNumber(), P("18446744073709551616"));
  auto tenth = DecodeJSON(R"({"n":0.1})", kT);
  ASSERT_TRUE(tenth.ok());
  EXPECT_EQ(tenth->GetAttr("n").AsNumber(), P("0.1"));

  // Output is plain decimal without an exponent, so 1e20 is written out in full. The double
  // nearest to 0.1 must also print as 0.1, not as its longer exact expansion.
  const std::pair<Number, const char*> out[] = {
      {P("18446744073709551616"), "18446744073709551616"},
      {P("0.1"), "0.1"},
      {Number::FromDouble(0.1), "0.1"},
      {P("-2.5e-3"), "-0.0025"},
      {P("1e20"), "100000000000000000000"},
  };
  for (const auto& [n, want] : out) EXPECT_EQ(*EncodeJSON(Value::NumberValue(n), Type::Number()), want);
  auto inf = EncodeJSON(Value::Float(std::numeric_limits<double>::infinity()), Type::Number());
  EXPECT_FALSE(inf.ok());
}

TEST(JsonCodecTest, NullEmptyAndRepeatedAttributes) {
  const Type inner = Type::Object({{"a", Type::String()}});
  const Type t = testutil::NullOrEmptyKinds(inner);
  const Value empty_l = Value::List(inner, {});
  struct Case {
    const char* name;
    const char* json;
    Value want;
  };
  // Attributes missing from a wanted value are expected to be null. The last case repeats n, l and
  // o with null or empty second members, which must replace the real values decoded before them.
  const Case cases[] = {
      {"written empty", R"({"l":[],"m":{},"s":[],"n":null,"o":null})",
       Value::Object(
           t,
           {{"l", empty_l}, {"m", Value::Map(Type::String(), {})}, {"s", Value::Set(Type::Number(), {})}})},
      {"left out", "{}", Value::Null(t).WithAttr("n", Value::Null(Type::Number()))},
      {"a later member wins, a null or empty one too",
       R"({"n":1,"l":[{"a":"x"}],"o":{"a":"y"},"n":null,"l":[],"o":null})",
       Value::Object(t, {{"l", empty_l}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto v = DecodeJSON(c.json, t);
    ASSERT_TRUE(v.ok()) << v.error();
    EXPECT_EQ(*v, c.want);
    // Compares the type of each attribute as well, so a null or empty value taken from the object
    // type must carry exactly that attribute's type.
    for (const auto& [attr, at] : t.Attributes()) EXPECT_EQ(v->GetAttr(attr).type(), at) << attr;
  }
}

TEST(JsonCodecTest, ObjectsSortedMissingAttributesNull) {
  auto v = DecodeJSON(R"({"on":true})", kT);
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(*v, Value::Object(kT, {{"on", Value::Bool(true)}}));
  // Attributes absent from the input come back as explicit nulls, since the encoder writes each
  // one the type has.
  EXPECT_EQ(*EncodeJSON(*v, kT), R"({"id":null,"n":null,"on":true})");
  auto bad = DecodeJSON(R"({"id":"x","extra":1})", kT);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), R"(unsupported attribute "extra")");
}

TEST(JsonCodecTest, PrimitivesConvertAsTerraformsReaderDoes) {
  auto v = DecodeJSON(R"({"id":12.50,"n":"42","on":"false"})", kT);
  ASSERT_TRUE(v.ok()) << v.error();
  // The number's own text becomes the string, so the trailing zero survives.
  EXPECT_EQ(v->GetAttr("id"), Value::String("12.50"));
  EXPECT_EQ(v->GetAttr("n"), Value::Int(42));
  EXPECT_EQ(v->GetAttr("on"), Value::Bool(false));
  EXPECT_EQ(*DecodeJSON("true", Type::String()), Value::String("true"));
  // Decoder errors begin with the path, such as ["k"][1], and have none at the top level. The last
  // three rows fail in the parser, before any type is looked at. In 01 the number ends after the
  // 0, which leaves the 1 where a comma or brace should follow.
  const std::tuple<const char*, Type, const char*> errors[] = {
      {R"({"on":"yes"})", kT, "on: bool is required"},
      {R"({"n":"many"})", kT, "n: invalid number \"many\""},
      {R"({"id":[]})", kT, "id: string is required"},
      {R"([1])", kT, "object is required"},
      {R"({"a":1})", Type::List(Type::Number()), "list is required"},
      {R"(["a"])", Type::Tuple({Type::String(), Type::String()}), "a tuple of length 2 is required"},
      {R"({"k":[1,{}]})", Type::Map(Type::List(Type::Number())), "[\"k\"][1]: number is required"},
      {R"({"id":"x"} x)", kT, "invalid character 'x' after top-level value"},
      {R"({"id":"x)", kT, "unexpected end of JSON input"},
      {R"({"id":01})", kT, "invalid character '1' after object key:value pair"},
  };
  for (const auto& [json, type, message] : errors) {
    SCOPED_TRACE(json);
    auto r = DecodeJSON(json, type);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Message(), message);
  }
}

TEST(JsonCodecTest, DynamicValuesCarryTheirType) {
  Type t = Type::Object({{"d", Type::Dynamic()}});
  Value v = Value::Object(t, {{"d", Value::List(Type::Number(), {Value::Int(1), Value::Int(2)})}});
  // The encoder puts "value" before "type"; the decode below uses the reverse order to show that
  // the reader takes either.
  EXPECT_EQ(*EncodeJSON(v, t), R"({"d":{"value":[1,2],"type":["list","number"]}})");
  auto back = DecodeJSON(R"({"d":{"type":["list","number"],"value":[1,2]}})", t);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, v);
  const std::pair<const char*, const char*> errors[] = {
      {R"({"d":{"value":1}})", "d: missing type in dynamically-typed value"},
      {R"({"d":{"type":"number"}})", "d: missing value in dynamically-typed value"},
      {R"({"d":{"value":1,"type":"number","x":2}})", "d: invalid key \"x\" in dynamically-typed value"},
      {R"({"d":{"value":1,"type":"num"}})", "d: invalid type of dynamic value: invalid primitive type name \"num\""},
      {R"({"d":"plain"})", "d: dynamically-typed value must be an object with \"value\" and \"type\""},
  };
  for (const auto& [json, message] : errors) {
    auto r = DecodeJSON(json, t);
    ASSERT_FALSE(r.ok()) << json;
    EXPECT_EQ(r.error().Message(), message);
  }
}

TEST(JsonCodecTest, StringsEscapedAsTerraformWritesThem) {
  // Covers the characters <, > and &, the short escapes, a control character without one, and the
  // line separator U+2028.
  EXPECT_EQ(*EncodeJSON(Value::String("<a&b>\"\\\n\x01\u2028"), Type::String()),
            R"("\u003ca\u0026b\u003e\"\\\n\u0001\u2028")");
  auto v = DecodeJSON(R"("\u00e9\ud83d\ude00\/")", Type::String());
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->AsString(), "\u00e9\U0001F600/");
  // Invalid UTF-8 is replaced rather than passed on.
  EXPECT_EQ(DecodeJSON("\"a\xff\"", Type::String())->AsString(), "a\uFFFD");
}

TEST(JsonCodecTest, UnknownIsNotRepresentable) {
  Value v = Value::Object(kT, {{"id", Value::Unknown(Type::String())}});
  auto r = EncodeJSON(v, kT);
  ASSERT_FALSE(r.ok());
  // The message names the attribute, which shows that the encoder tracks its path as the decoder
  // does.
  EXPECT_EQ(r.error().Message(), "id: value is not known");
}

// "old" is dropped whole with its nested object, and "proto" inside a list element, while the
// 30-digit number keeps every digit.
TEST(StateJsonTest, DropsRemovedAttributesAtEveryDepthKeepingNumbers) {
  Type rule = Type::Object({{"port", Type::Number()}});
  Type t = Type::Object({{"id", Type::String()}, {"rule", Type::List(rule)}, {"big", Type::Number()}});
  const char* state = R"({"id":"x","old":{"deep":1},"big":123456789012345678901234567890,
                          "rule":[{"port":80,"proto":"tcp"},{"port":443}]})";
  auto v = DecodeStateJSON(state, t, true);
  ASSERT_TRUE(v.ok()) << v.error();
  EXPECT_EQ(v->GetAttr("big").AsNumber(), P("123456789012345678901234567890"));
  EXPECT_EQ(v->GetAttr("rule"), Value::List(rule, {Value::Object(rule, {{"port", Value::Int(80)}}),
                                                   Value::Object(rule, {{"port", Value::Int(443)}})}));
  // The same text without dropping fails at "old", the first unknown member in input order.
  auto strict = DecodeStateJSON(state, t, false);
  ASSERT_FALSE(strict.ok());
  EXPECT_EQ(strict.error().Message(), R"(unsupported attribute "old")");
}

// "value" and "type" are no attributes of the object type and must survive the pruning, while
// "gone" beside them is removed.
TEST(StateJsonTest, DynamicWrappersAreLeftAlone) {
  Type t = Type::Object({{"d", Type::Dynamic()}});
  auto v = DecodeStateJSON(R"({"d":{"value":{"a":1},"type":["object",{"a":"number"}]},"gone":1})", t, true);
  ASSERT_TRUE(v.ok()) << v.error();
  EXPECT_EQ(v->GetAttr("d"), Value::ObjectOf({{"a", Value::Int(1)}}));
}

}  // namespace
}  // namespace tivrak::tfplugin::value
