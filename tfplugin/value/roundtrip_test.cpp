// Every type, with nulls and unknowns at every depth, through both codecs.
#include <gtest/gtest.h>

#include "tfplugin/value/codec.h"

namespace tivrak::tfplugin::value {
namespace {

// Searches the type's JSON text, so a dynamic type is found at any depth, including `t` itself. An
// attribute name containing the word would match too.
bool HasDynamicInside(const Type& t) { return t.ToJSON().find("dynamic") != std::string::npos; }

// A known, non-empty value of `t`, used where a sample varies something else.
Value Plain(const Type& t) {
  // Recursion ends at the scalar types. An object or tuple type without members has nothing to
  // fill and yields an empty value.
  switch (t.kind()) {
    case TypeKind::kString: return Value::String("s");
    case TypeKind::kNumber: return Value::Int(7);
    case TypeKind::kBool: return Value::Bool(true);
    // A dynamic position has no value kind of its own, so a concrete string stands in it.
    case TypeKind::kDynamic: return Value::String("dyn");
    case TypeKind::kList: return Value::List(t.Element(), {Plain(t.Element())});
    case TypeKind::kSet: return Value::Set(t.Element(), {Plain(t.Element())});
    case TypeKind::kMap: return Value::Map(t.Element(), {{"k", Plain(t.Element())}});
    case TypeKind::kObject: {
      std::map<std::string, Value> attrs;
      for (const auto& [n, at] : t.Attributes()) attrs.emplace(n, Plain(at));
      return Value::Object(t, std::move(attrs));
    }
    case TypeKind::kTuple: {
      std::vector<Value> elems;
      for (const auto& et : t.TupleElements()) elems.push_back(Plain(et));
      return Value::Tuple(std::move(elems));
    }
  }
  return Value();
}

// Values of `t`: null, unknown, and known values in which each position in turn takes every
// sample of its own type (so a null or unknown appears at every depth).
std::vector<Value> Samples(const Type& t) {
  // The count grows by sums, not products, because one position varies while the others stay
  // plain. A list of strings gives 7 samples: null, unknown, empty, and one for each of the 4
  // string samples.
  std::vector<Value> out = {Value::Null(t), Value::Unknown(t)};
  switch (t.kind()) {
    case TypeKind::kString:
      out.push_back(Value::String(""));
      // Mixes a multi-byte character, quotes, a newline and characters that some JSON writers
      // escape.
      out.push_back(Value::String("héllo \"world\"\n<&>"));
      break;
    case TypeKind::kNumber:
      // The edges of number handling: 18446744073709551616 is one more than an unsigned 64-bit
      // integer holds, -1e400 is beyond a double's range, and 0.1 has no exact binary form. A
      // codec that goes through a machine number would lose them.
      for (const char* n : {"0", "-5", "1.5", "0.1", "18446744073709551616", "-1e400", "0.000001"}) {
        out.push_back(Value::NumberValue(*Number::Parse(n)));
      }
      break;
    case TypeKind::kBool:
      out.push_back(Value::Bool(false));
      out.push_back(Value::Bool(true));
      break;
    case TypeKind::kDynamic:
      out.push_back(Value::String("x"));
      // Under a dynamic type the schema does not say what a null or unknown is, so these samples
      // bring a type of their own.
      out.push_back(Value::Null(Type::Number()));
      out.push_back(Value::Unknown(Type::Bool()));
      out.push_back(Value::List(Type::Number(), {Value::Int(1), Value::Unknown(Type::Number())}));
      out.push_back(Value::ObjectOf({{"a", Value::Null(Type::String())}, {"b", Value::Int(2)}}));
      break;
    case TypeKind::kList:
    case TypeKind::kSet:
      out.push_back(t.kind() == TypeKind::kList ? Value::List(t.Element(), {}) : Value::Set(t.Element(), {}));
      for (const Value& e : Samples(t.Element())) {
        // Elements of one collection share a type, so where the element type leaves room
        // (dynamic) each sample goes alone.
        std::vector<Value> elems = {e};
        // Puts a plain element before the sample, so that a null or unknown is also tried next to
        // a known neighbour, as in ["s", null].
        if (!HasDynamicInside(t.Element())) elems.insert(elems.begin(), Plain(t.Element()));
        out.push_back(t.kind() == TypeKind::kList ? Value::List(t.Element(), elems) : Value::Set(t.Element(), elems));
      }
      break;
    case TypeKind::kMap:
      out.push_back(Value::Map(t.Element(), {}));
      for (const Value& e : Samples(t.Element())) {
        if (HasDynamicInside(t.Element())) {
          // The dot in the key checks that map keys are taken whole and not as paths.
          out.push_back(Value::Map(t.Element(), {{"b.c", e}}));
        } else {
          out.push_back(Value::Map(t.Element(), {{"a", Plain(t.Element())}, {"b.c", e}}));
        }
      }
      break;
    case TypeKind::kObject:
      for (const auto& [name, at] : t.Attributes()) {
        // Starts from a fully known object and replaces one attribute. Nested samples carry their
        // nulls and unknowns up through here, which is how they reach the deeper levels.
        for (const Value& e : Samples(at)) out.push_back(Plain(t).WithAttr(name, e));
      }
      break;
    case TypeKind::kTuple:
      for (size_t i = 0; i < t.TupleElements().size(); ++i) {
        for (const Value& e : Samples(t.TupleElements()[i])) {
          // Works on a fresh copy of the plain elements for each sample, so one replacement does
          // not leak into the next. A tuple of a string and a number gives 2 + 4 + 9 = 15 samples.
          std::vector<Value> elems = Plain(t).Elements();
          elems[i] = e;
          out.push_back(Value::Tuple(elems));
        }
      }
      break;
  }
  return out;
}

std::vector<Type> Types() {
  // Gives the object type below a list of objects that hold a set, so samples pass through several
  // kinds of nesting in one value.
  Type rule = Type::Object({{"port", Type::Number()}, {"cidrs", Type::Set(Type::String())}});
  return {
      Type::String(),
      Type::Number(),
      Type::Bool(),
      Type::Dynamic(),
      Type::List(Type::String()),
      Type::Set(Type::Number()),
      Type::Map(Type::Bool()),
      Type::Tuple({Type::String(), Type::Number()}),
      Type::Tuple({}),
      Type::Object({}),
      Type::Object({{"id", Type::String()}, {"rule", Type::List(rule)}, {"tags", Type::Map(Type::String())}}),
      Type::Object({{"d", Type::Dynamic()}, {"m", Type::Map(Type::Set(Type::String()))}}),
      Type::List(Type::Dynamic()),
      Type::Set(Type::Object({{"a", Type::Tuple({Type::Bool(), Type::Dynamic()})}})),
  };
}

TEST(RoundTripTest, MsgpackKeepsEveryValue) {
  for (const Type& t : Types()) {
    for (const Value& v : Samples(t)) {
      // Names the type and value in a failure message, which the nested loops would otherwise
      // leave out.
      SCOPED_TRACE(t.ToJSON() + " " + v.DebugString());
      // Both directions get the same type, as the decoder needs it to read the bytes back.
      auto back = DecodeMsgpack(EncodeMsgpack(v, t), t);
      // Guards the dereference below; a failed ASSERT ends the whole test, while a failed EXPECT
      // lets the remaining samples run.
      ASSERT_TRUE(back.ok()) << back.error();
      EXPECT_EQ(*back, v) << back->DebugString();
    }
  }
}

TEST(RoundTripTest, JSONKeepsEveryKnownValueAndRefusesUnknowns) {
  for (const Type& t : Types()) {
    for (const Value& v : Samples(t)) {
      SCOPED_TRACE(t.ToJSON() + " " + v.DebugString());
      auto json = EncodeJSON(v, t);
      // Looks at every depth: a list holding 1 and an unknown must be refused just like a bare
      // unknown. The sample ends here because there is no text to decode.
      if (!v.IsWhollyKnown()) {
        ASSERT_FALSE(json.ok());
        EXPECT_NE(json.error().Message().find("value is not known"), std::string::npos);
        continue;
      }
      ASSERT_TRUE(json.ok()) << json.error();
      auto back = DecodeJSON(*json, t);
      ASSERT_TRUE(back.ok()) << back.error() << " in " << *json;
      EXPECT_EQ(*back, v) << *json;
    }
  }
}

}  // namespace
}  // namespace tivrak::tfplugin::value
