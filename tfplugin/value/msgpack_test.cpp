/*
 * Checks the MessagePack codec from both sides: values are encoded and compared with exact bytes
 * in hex, and hand-written bytes are decoded and compared with values or exact error messages.
 * Most tests are tables of cases run in a loop, with the case named in the trace so a failure can
 * be found. Further tests cover the limits on nesting and refinement size, the path in errors,
 * dynamic types and the choice between MessagePack and JSON input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tfplugin/value/codec.h"
#include "tfplugin/value/test_util.h"

namespace tivrak::tfplugin::value {
namespace {

using testutil::Hex;
using testutil::ToHex;

// Builds a number from text, which can keep it in decimal form; a double literal of 0.1 would be
// encoded differently.
Number P(const char* s) { return *Number::Parse(s); }

// Its names are already in sorted order, so id, size, tags is also the order in which the encoder
// writes them.
const Type kIdObj = Type::Object({{"id", Type::String()}, {"size", Type::Number()}, {"tags", Type::Map(Type::String())}});

// The byte examples Terraform's own encoder produces.
TEST(MsgpackTest, TerraformByteFixtures) {
  struct Case {
    const char* name;
    Value value;
    Type type;
    const char* bytes;
  };
  // The first case leaves out tags, and its bytes still announce three attributes and end in c0, a
  // null for the missing one. In the dynamic cases c4 and a length precede the type JSON: 08 for
  // the eight characters of the quoted word string.
  const Case cases[] = {
      {"object", Value::Object(kIdObj, {{"id", Value::String("abc")}, {"size", Value::Int(3)}}), kIdObj,
       "83 a2 69 64 a3 61 62 63 a4 73 69 7a 65 03 a4 74 61 67 73 c0"},
      {"unknown", Value::Unknown(Type::Dynamic()), Type::Dynamic(), "d4 00 00"},
      {"dynamic string", Value::String("hello"), Type::Dynamic(), "92 c4 08 22 73 74 72 69 6e 67 22 a5 68 65 6c 6c 6f"},
      {"dynamic list", Value::List(Type::Number(), {Value::Int(1), Value::Int(2)}), Type::Dynamic(),
       "92 c4 11 5b 22 6c 69 73 74 22 2c 22 6e 75 6d 62 65 72 22 5d 92 01 02"},
      {"1.5", Value::Float(1.5), Type::Number(), "cb 3f f8 00 00 00 00 00 00"},
      {"0.1 as text", Value::NumberValue(P("0.1")), Type::Number(), "a3 30 2e 31"},
      {"2^64", Value::NumberValue(P("18446744073709551616")), Type::Number(),
       "b4 31 38 34 34 36 37 34 34 30 37 33 37 30 39 35 35 31 36 31 36"},
      {"300", Value::Int(300), Type::Number(), "cd 01 2c"},
      {"-5", Value::Int(-5), Type::Number(), "fb"},
      {"+inf", Value::Float(std::numeric_limits<double>::infinity()), Type::Number(), "cb 7f f0 00 00 00 00 00 00"},
      {"no list blocks", Value::List(Type::Object({{"a", Type::String()}}), {}),
       Type::List(Type::Object({{"a", Type::String()}})), "90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is checked in both directions, so a mistake made alike in encoder and decoder
    // would still show against the fixed bytes.
    EXPECT_EQ(ToHex(EncodeMsgpack(c.value, c.type)), c.bytes);
    auto back = DecodeMsgpack(Hex(c.bytes), c.type);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, c.value) << back->DebugString();
  }
}

TEST(MsgpackTest, RefinedUnknownsDecodeAsUnknown) {
  // In the first row c7 0d announces 13 payload bytes, 0c is the extension code, 82 a map of two,
  // 01 c2 the nullness and 02 a8 a prefix of eight bytes: 1 + 2 + 2 + 8 = 13.
  const std::pair<const char*, Type> cases[] = {
      {"c7 0d 0c 82 01 c2 02 a8 68 74 74 70 73 3a 2f 2f", Type::String()},  // not null, prefix "https://"
      {"c7 0b 0c 83 01 c2 03 92 00 c3 04 92 0a c2", Type::Number()},        // 0 <= n < 10
      {"c7 07 0c 83 01 c2 05 01 06 03", Type::List(Type::String())},        // 1 <= length <= 3
      {"c7 05 0c 82 01 c2 09 c0", Type::String()},                          // a key newer than us
      {"c7 04 0c 81 02 a1 78", Type::Dynamic()},                            // ignored on dynamic
      {"d4 0c 00", Type::Number()},                                         // one byte: plain unknown
      {"d4 05 00", Type::String()},                                         // any code with one byte
      {"c7 00 0c", Type::String()},                                         // empty payload
  };
  for (const auto& [bytes, type] : cases) {
    SCOPED_TRACE(bytes);
    auto v = DecodeMsgpack(Hex(bytes), type);
    ASSERT_TRUE(v.ok()) << v.error();
    EXPECT_EQ(*v, Value::Unknown(type));
  }
  // An unknown inside a structure is an unknown of that position's type.
  auto v = DecodeMsgpack(Hex("83 a2 69 64 c7 04 0c 81 02 a1 78 a4 73 69 7a 65 d4 00 00 a4 74 61 67 73 c0"), kIdObj);
  // The id here is a refined unknown in the middle of the object. The attributes after it decode
  // only if its whole payload was stepped over.
  ASSERT_TRUE(v.ok()) << v.error();
  EXPECT_EQ(v->GetAttr("id"), Value::Unknown(Type::String()));
  EXPECT_EQ(v->GetAttr("size"), Value::Unknown(Type::Number()));
}

// Covers each integer and float code at its edges, plus numbers sent as str or bin text. The
// lowest value of each signed width shows that the sign is taken from that width: d0 80 must be
// -128, not 128.
TEST(MsgpackTest, DecodesEveryNumberWidth) {
  const std::pair<const char*, Number> cases[] = {
      {"00", Number::FromInt64(0)},
      {"7f", Number::FromInt64(127)},
      {"ff", Number::FromInt64(-1)},
      {"e0", Number::FromInt64(-32)},
      {"cc ff", Number::FromInt64(255)},
      {"cd 01 2c", Number::FromInt64(300)},
      {"ce ff ff ff ff", Number::FromInt64(4294967295)},
      {"cf ff ff ff ff ff ff ff ff", Number::FromUint64(18446744073709551615u)},
      {"d0 80", Number::FromInt64(-128)},
      {"d1 80 00", Number::FromInt64(-32768)},
      {"d2 80 00 00 00", Number::FromInt64(-2147483648LL)},
      {"d3 80 00 00 00 00 00 00 00", Number::FromInt64(std::numeric_limits<int64_t>::min())},
      {"ca 3f c0 00 00", Number::FromDouble(1.5)},
      {"cb 40 09 21 fb 54 44 2d 18", Number::FromDouble(3.141592653589793)},
      {"cb 40 59 00 00 00 00 00 00", Number::FromInt64(100)},
      {"cb 3f b9 99 99 99 99 99 9a", Number::FromDouble(0.1)},
      {"a3 30 2e 31", P("0.1")},
      {"c4 03 31 2e 35", P("1.5")},
      {"d9 02 2d 35", Number::FromInt64(-5)},
      {"cb ff f0 00 00 00 00 00 00", Number::FromDouble(-std::numeric_limits<double>::infinity())},
  };
  for (const auto& [bytes, want] : cases) {
    SCOPED_TRACE(bytes);
    auto v = DecodeMsgpack(Hex(bytes), Type::Number());
    ASSERT_TRUE(v.ok()) << v.error();
    // Compares as Number, so the double 100 has to equal the integer 100.
    EXPECT_EQ(v->AsNumber(), want) << v->AsNumber().ToString();
  }
}

TEST(MsgpackTest, EncodesShortestIntegers) {
  const std::pair<Number, const char*> cases[] = {
      {Number::FromInt64(0), "00"},
      {Number::FromInt64(127), "7f"},
      {Number::FromInt64(128), "cc 80"},
      {Number::FromInt64(65535), "cd ff ff"},
      {Number::FromInt64(65536), "ce 00 01 00 00"},
      {Number::FromInt64(4294967296), "cf 00 00 00 01 00 00 00 00"},
      {Number::FromInt64(-32), "e0"},
      {Number::FromInt64(-33), "d0 df"},
      {Number::FromInt64(-129), "d1 ff 7f"},
      {Number::FromInt64(-32769), "d2 ff ff 7f ff"},
      {Number::FromInt64(-2147483649LL), "d3 ff ff ff ff 7f ff ff ff"},
      {Number::FromInt64(std::numeric_limits<int64_t>::max()), "cf 7f ff ff ff ff ff ff ff"},
      // uint64 beyond int64 is sent as text, as Terraform does, so it stays exact.
      {Number::FromUint64(18446744073709551615u), "b4 31 38 34 34 36 37 34 34 30 37 33 37 30 39 35 35 31 36 31 35"},
      {Number::FromDouble(100.0), "64"},
      {Number::FromDouble(0.1), "cb 3f b9 99 99 99 99 99 9a"},
  };
  for (const auto& [n, bytes] : cases) {
    SCOPED_TRACE(n.ToString());
    EXPECT_EQ(ToHex(EncodeMsgpack(Value::NumberValue(n), Type::Number())), bytes);
  }
}

TEST(MsgpackTest, StringsArriveAsStrOrBinAndLongFormsWork) {
  // 70000 is above 65535, so this string needs the four-byte length.
  std::string long_text(70000, 'x');
  // The lengths reach each header form: 31 is the last that fits in one byte, 32 needs a length
  // byte, 300 needs two and 70000 needs four.
  for (const std::string& s : {std::string(""), std::string(31, 'a'), std::string(32, 'b'), std::string(300, 'c'), long_text}) {
    std::string enc = EncodeMsgpack(Value::String(s), Type::String());
    auto back = DecodeMsgpack(enc, Type::String());
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->AsString(), s);
  }
  // The first five characters of the hex text are the two header bytes, d9 and the length 32.
  EXPECT_EQ(ToHex(EncodeMsgpack(Value::String(std::string(32, 'b')), Type::String())).substr(0, 5), "d9 20");
  auto bin = DecodeMsgpack(Hex("c4 02 68 69"), Type::String());
  ASSERT_TRUE(bin.ok());
  EXPECT_EQ(bin->AsString(), "hi");
  // Dynamic type JSON may come as str too.
  auto dyn = DecodeMsgpack(Hex("92 a6 22 62 6f 6f 6c 22 c3"), Type::Dynamic());
  ASSERT_TRUE(dyn.ok()) << dyn.error();
  EXPECT_EQ(*dyn, Value::Bool(true));
}

// The input has tags, size, id, the reverse of name order, so no attribute is found by the
// next-name guess, and the result must still match by name.
TEST(MsgpackTest, ObjectKeysInAnyOrder) {
  auto v = DecodeMsgpack(Hex("83 a4 74 61 67 73 c0 a4 73 69 7a 65 03 a2 69 64 a3 61 62 63"), kIdObj);
  ASSERT_TRUE(v.ok()) << v.error();
  EXPECT_EQ(*v, Value::Object(kIdObj, {{"id", Value::String("abc")}, {"size", Value::Int(3)}}));
}

// Nulls and empty collections of attributes, most of a large configuration, decode as the values
// they stand for, of the attribute's own type, in any attribute order.
TEST(MsgpackTest, NullAndEmptyAttributes) {
  const Type inner = Type::Object({{"a", Type::String()}});
  // This type has the attributes l, m, n, o and s; those not set in the expected value below are
  // null.
  const Type t = testutil::NullOrEmptyKinds(inner);
  const Value want = Value::Object(t, {{"l", Value::List(inner, {})},
                                       {"m", Value::Map(Type::String(), {})},
                                       {"s", Value::Set(Type::Number(), {})}});
  const std::pair<const char*, std::string> cases[] = {
      {"name order", Hex("85 a1 6c 90 a1 6d 80 a1 6e c0 a1 6f c0 a1 73 90")},
      {"other order", Hex("85 a1 6e c0 a1 73 90 a1 6d 80 a1 6f c0 a1 6c 90")},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    auto v = DecodeMsgpack(bytes, t);
    ASSERT_TRUE(v.ok()) << v.error();
    EXPECT_EQ(*v, want);
    // Equality of the whole is not relied on for this: each null or empty value must have the
    // exact type its attribute declares.
    for (const auto& [attr, at] : t.Attributes()) EXPECT_EQ(v->GetAttr(attr).type(), at) << attr;
    // Both input orders must encode to the same bytes, in name order.
    EXPECT_EQ(ToHex(EncodeMsgpack(*v, t)), "85 a1 6c 90 a1 6d 80 a1 6e c0 a1 6f c0 a1 73 90");
  }
  // An empty collection is not taken for a null, nor one kind for another.
  auto wrong = DecodeMsgpack(Hex("85 a1 6c 80 a1 6d 80 a1 6e c0 a1 6f c0 a1 73 90"), t);
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().Message(), "l: a list is required");
  // Attribute n is a number and receives 90, an empty array.
  auto none = DecodeMsgpack(Hex("85 a1 6c c0 a1 6d c0 a1 6e 90 a1 6f c0 a1 73 c0"), t);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().Message(), "n: a number is required");
}

TEST(MsgpackTest, NullAttributesAtTheNestingLimit) {
  // Each object holds the next in "x"; the innermost "x" is null, decoded at depth `levels`.
  for (int levels : {256, 257}) {
    SCOPED_TRACE(levels);
    Type t = Type::Object({{"x", Type::String()}});
    std::string bytes = Hex("81 a1 78 c0");
    for (int i = 1; i < levels; ++i) {
      t = Type::Object({{"x", t}});
      // Wraps the bytes from the outside: a map of one, the name x, then everything built so far.
      bytes = Hex("81 a1 78") + bytes;
    }
    auto v = DecodeMsgpack(bytes, t);
    if (levels == 256) {
      EXPECT_TRUE(v.ok()) << v.error();
    } else {
      ASSERT_FALSE(v.ok());
      EXPECT_NE(v.error().Message().find("nested too deeply"), std::string::npos) << v.error();
    }
  }
}

TEST(MsgpackTest, DecoderErrors) {
  struct Case {
    const char* bytes;
    Type type;
    const char* message;
  };
  // Two attributes are the least that can show a missing, an unknown and a repeated name apart
  // from each other.
  Type two = Type::Object({{"id", Type::String()}, {"z", Type::String()}});
  // Lengths near the 32-bit limit must be refused on sight, without reserving memory for them. In
  // 92 a1 78 the count of 2 passes, as two bytes follow, but the first element uses both; the
  // error therefore appears at the second and carries its index.
  const Case cases[] = {
      {"", Type::String(), "unexpected end of msgpack data"},
      {"81 a2 69 64 a1 78", two, "an object with 2 attributes is required (1 given)"},
      {"80", two, "an object with 2 attributes is required (0 given)"},
      {"82 a2 69 64 a1 78 a1 79 c0", two, "unsupported attribute \"y\""},
      {"82 a2 69 64 a1 78 a2 69 64 c0", two, "duplicate attribute \"id\""},
      {"91 a1 78", Type::Tuple({Type::String(), Type::Number()}), "a tuple of length 2 is required"},
      {"81 01 a1 78", Type::Map(Type::String()), "map keys must be strings"},
      {"dd ff ff ff ff", Type::List(Type::String()), "msgpack length exceeds the data"},
      {"df ff ff ff ff 01", Type::Map(Type::String()), "msgpack length exceeds the data"},
      {"db ff ff ff ff 41", Type::String(), "msgpack length exceeds the data"},
      {"a5 41", Type::String(), "unexpected end of msgpack data"},
      {"92 a1 78", Type::List(Type::String()), "[1]: unexpected end of msgpack data"},
      {"cd 01", Type::Number(), "unexpected end of msgpack data"},
      {"01", Type::String(), "a string is required"},
      {"a1 78", Type::Bool(), "a bool is required"},
      {"c3", Type::Number(), "a number is required"},
      {"a3 61 62 63", Type::Number(), "invalid number \"abc\""},
      {"cb 7f f8 00 00 00 00 00 00", Type::Number(), "a number is required, not NaN"},
      {"a1 78", Type::List(Type::String()), "a list is required"},
      {"a1 78", two, "an object is required"},
      {"d5 05 00 00", Type::String(), "unsupported extension type"},
      {"c7 04 0c 81 02 a1 78", Type::Number(), "string prefix refinement is not valid for number"},
      {"c7 05 0c 81 03 92 00 c3", Type::String(), "number bound refinement is not valid for string"},
      {"c7 03 0c 81 05 01", Type::String(), "length bound refinement is not valid for string"},
      {"c7 03 0c 81 01 01", Type::String(), "nullness refinement must be a bool"},
      {"c7 03 0c 81 a1 78", Type::String(), "invalid unknown value refinement key"},
      {"c7 02 0c 91 01", Type::String(), "unknown value refinements must be a map"},
      {"c7 05 0c 82 01 c2 02", Type::String(), "unexpected end of msgpack data"},
      {"c7 09 0c", Type::String(), "unexpected end of msgpack data"},
      {"91 c4 08 22 73 74 72 69 6e 67 22", Type::Dynamic(), "a dynamic value must be [type, value]"},
      {"92 01 02", Type::Dynamic(), "the type of a dynamic value must be JSON bytes"},
      {"92 92 c4 08 22 73 74 72 69 6e 67 22 a1 61 92 c4 08 22 6e 75 6d 62 65 72 22 01", Type::List(Type::Dynamic()),
       "inconsistent element types: string and number"},
      {"92 c4 05 22 66 6f 6f 22 c0", Type::Dynamic(), "invalid type of dynamic value: invalid primitive type name \"foo\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    auto v = DecodeMsgpack(Hex(c.bytes), c.type);
    ASSERT_FALSE(v.ok()) << v->DebugString();
    // The full text is compared, so a changed path prefix or wording shows up here as well.
    EXPECT_EQ(v.error().Message(), c.message);
  }
}

TEST(MsgpackTest, OversizeRefinementIsRefused) {
  // The length 04 01 is 1025, one byte over the limit. The content is otherwise valid: 3 bytes of
  // map header, 1 of key, 3 of string header and 1018 of text add up to 1025.
  std::string bytes = Hex("c8 04 01 0c de 00 01 02 da 03 fa") + std::string(1018, 'x');
  auto v = DecodeMsgpack(bytes, Type::String());
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.error().Message(), "oversize unknown value refinement");
}

TEST(MsgpackTest, ErrorsCarryThePath) {
  Type t = Type::Object({{"a", Type::List(Type::Object({{"b", Type::Number()}}))}});
  // The list holds two objects. In the first b is 01, a number; in the second it is c3, a bool, so
  // the error belongs to index 1.
  auto v = DecodeMsgpack(Hex("81 a1 61 92 81 a1 62 01 81 a1 62 c3"), t);
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.error().Message(), "a[1].b: a number is required");
  // The path is available in structured form too, apart from the message text that includes it.
  const DecodeError* rec = As<DecodeError>(v.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->path, AttributePath().Attr("a").Index(1).Attr("b"));
  EXPECT_EQ(rec->message, "a number is required");
}

// One declared object type at every position while the dynamic attribute's type changes: each
// object keeps the concrete type of its own content, and list elements must still share one.
TEST(MsgpackTest, ObjectsWithADynamicAttributeKeepTheirOwnTypes) {
  const Type obj = Type::Object({{"d", Type::Dynamic()}, {"n", Type::String()}});
  // Builds an object whose declared type is the same each time, while its d has whatever type the
  // argument has.
  auto rec = [&](Value d) { return Value::Object(obj, {{"d", std::move(d)}, {"n", Value::String("x")}}); };
  const Type tuple = Type::Tuple({obj, obj, obj, obj});
  const Value v = Value::Tuple({rec(Value::String("a")), rec(Value::Int(1)), rec(Value::String("b")),
                                rec(Value::List(Type::Number(), {Value::Int(2)}))});
  // The four objects have d as string, number, string and list. The first and third have the same
  // concrete type, with a different one between them, so a decoder that reused the last type it
  // saw would be caught.
  const std::string bytes = EncodeMsgpack(v, tuple);
  auto back = DecodeMsgpack(bytes, tuple);
  ASSERT_TRUE(back.ok()) << back.error().Message();
  EXPECT_EQ(*back, v);
  // Compares types separately, so that an object carrying a neighbour's type is reported with its
  // index.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(back->Index(i).type(), v.Index(i).type()) << i;

  const Value same = Value::List(obj, {rec(Value::String("a")), rec(Value::String("b"))});
  auto list = DecodeMsgpack(EncodeMsgpack(same, Type::List(obj)), Type::List(obj));
  ASSERT_TRUE(list.ok()) << list.error().Message();
  EXPECT_EQ(*list, same);

  // Tuples and lists have the same array encoding, so the tuple's bytes can be read as a list;
  // there the differing types of d make the elements disagree. The message names both as object
  // since it shows only the kind.
  auto mixed = DecodeMsgpack(bytes, Type::List(obj));
  ASSERT_FALSE(mixed.ok());
  EXPECT_EQ(mixed.error().Message(), "inconsistent element types: object and object");
}

TEST(MsgpackTest, DeepNestingIsRefusedNotOverflowed) {
  Type t = Type::String();
  for (int i = 0; i < 300; ++i) t = Type::List(t);
  // Each 0x91 is an array of one element, so 300 of them nest 300 deep, past the limit of 256,
  // around a single null.
  std::string bytes(300, '\x91');
  bytes += '\xc0';
  auto v = DecodeMsgpack(bytes, t);
  ASSERT_FALSE(v.ok());
  EXPECT_NE(v.error().Message().find("nested too deeply"), std::string::npos);
  // A dynamic value whose type nests without end is refused as well.
  std::string json;
  // Each round adds eight characters, 8000 in total, and opens another list type.
  for (int i = 0; i < 1000; ++i) json += "[\"list\",";
  // The code c5 takes a two-byte length, here 8000 or 1f 40, built by hand from the size.
  std::string dyn = Hex("92 c5") + std::string{static_cast<char>(json.size() >> 8), static_cast<char>(json.size() & 0xff)} + json + "\xc0";
  EXPECT_FALSE(DecodeMsgpack(dyn, Type::Dynamic()).ok());
}

TEST(MsgpackTest, NullAndUnknownInDynamicPositions) {
  // A null of a known type keeps its type through the [type, value] wrapper.
  EXPECT_EQ(ToHex(EncodeMsgpack(Value::Null(Type::String()), Type::Dynamic())), "92 c4 08 22 73 74 72 69 6e 67 22 c0");
  // With no concrete type to name, null and unknown are written bare instead of in the wrapper.
  EXPECT_EQ(ToHex(EncodeMsgpack(Value::Null(Type::Dynamic()), Type::Dynamic())), "c0");
  EXPECT_EQ(ToHex(EncodeMsgpack(Value::Unknown(Type::Dynamic()), Type::Dynamic())), "d4 00 00");
  EXPECT_EQ(ToHex(EncodeMsgpack(Value::Unknown(Type::Number()), Type::Dynamic())), "92 c4 08 22 6e 75 6d 62 65 72 22 d4 00 00");
}

TEST(MsgpackTest, DynamicValueFallsBackToJSONThenNull) {
  Type t = Type::Object({{"a", Type::String()}});
  // Both forms are given with different contents, so the result shows that MessagePack wins when
  // it is present.
  auto from_mp = DecodeDynamicValue(Hex("81 a1 61 a1 78"), R"({"a":"ignored"})", t);
  ASSERT_TRUE(from_mp.ok());
  EXPECT_EQ(from_mp->GetAttr("a"), Value::String("x"));
  auto from_json = DecodeDynamicValue("", R"({"a":"y"})", t);
  ASSERT_TRUE(from_json.ok());
  EXPECT_EQ(from_json->GetAttr("a"), Value::String("y"));
  // With both inputs empty the result is a null of the requested type, not an error.
  auto empty = DecodeDynamicValue("", "", t);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(*empty, Value::Null(t));
}

}  // namespace
}  // namespace tivrak::tfplugin::value
