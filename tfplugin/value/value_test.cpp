/*
 * Checks Value and Entries through their public interface: construction, normalization, equality,
 * views, printed form and use from several threads. Expected results are mostly built with the
 * same factories and compared by operator==, which also compares type, nullness and knownness, so
 * a wrong type fails a check even when the content matches. The tests share only the constant kObj
 * and can run in any order. The two threaded tests count mismatches in an atomic and check the
 * total once the threads have joined.
 */
#include "tfplugin/value/value.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <thread>

namespace tivrak::tfplugin::value {
namespace {

// Several tests rely on exactly these two attributes: lengths of 2, and null or unknown results
// typed as string for "id" and number for "size". Adding an attribute changes those expectations.
const Type kObj = Type::Object({{"id", Type::String()}, {"size", Type::Number()}});

TEST(ValueTest, NullUnknownAndKnownness) {
  Value null_str = Value::Null(Type::String());
  Value unk = Value::Unknown(kObj);
  EXPECT_TRUE(null_str.IsNull());
  // Null counts as known; only unknown values fail IsKnown(). Code that needs real content has to
  // rule out both, as IsNullOrUnknown() does.
  EXPECT_TRUE(null_str.IsKnown());
  EXPECT_TRUE(null_str.IsWhollyKnown());
  EXPECT_FALSE(unk.IsKnown());
  EXPECT_FALSE(unk.IsNull());
  Value partly = Value::Object(kObj, {{"id", Value::String("x")}, {"size", Value::Unknown(Type::Number())}});
  EXPECT_TRUE(partly.IsKnown());
  EXPECT_FALSE(partly.IsWhollyKnown());
  // The unknown now sits two levels down, list to object to number, so the check has to recurse
  // rather than look at direct children only.
  Value deep = Value::List(kObj, {partly});
  EXPECT_FALSE(deep.IsWhollyKnown());
  EXPECT_TRUE(Value().IsNull());
  EXPECT_TRUE(Value().type().IsDynamic());
}

TEST(ValueTest, ObjectFillsMissingAttributesAndDropsStrangers) {
  Value v = Value::Object(kObj, {{"id", Value::String("x")}, {"other", Value::Bool(true)}});
  EXPECT_EQ(v.Length(), 2u);
  EXPECT_EQ(v.GetAttr("size"), Value::Null(Type::Number()));
  EXPECT_EQ(v.GetAttr("id").AsString(), "x");
  // A dropped name reads back as Value(), a null of dynamic type, whereas the missing "size" above
  // reads back as a null number. Since equality includes the type, the two cases stay
  // distinguishable.
  EXPECT_EQ(v.GetAttr("other"), Value());
  EXPECT_EQ(v.type(), kObj);
  EXPECT_EQ(Value::Null(kObj).GetAttr("id"), Value::Null(Type::String()));
  EXPECT_EQ(Value::Unknown(kObj).GetAttr("size"), Value::Unknown(Type::Number()));
}

TEST(ValueTest, ObjectWithOptionalMarkersEqualsPlainObject) {
  Type with_opt = Type::Object({{"id", Type::String()}, {"size", Type::Number()}}, {"size"});
  // Equality includes the type, so this holds only if a value's type carries no optional markers,
  // whichever type it was built from.
  EXPECT_EQ(Value::Object(with_opt, {{"id", Value::String("a")}}), Value::Object(kObj, {{"id", Value::String("a")}}));
  EXPECT_EQ(Value::Null(with_opt), Value::Null(kObj));
}

TEST(ValueTest, DynamicAttributeTakesConcreteType) {
  Type schema = Type::Object({{"d", Type::Dynamic()}, {"s", Type::String()}});
  Value v = Value::Object(schema, {{"d", Value::List(Type::Number(), {Value::Int(1)})}});
  EXPECT_EQ(v.type(), Type::Object({{"d", Type::List(Type::Number())}, {"s", Type::String()}}));
  EXPECT_EQ(v, Value::ObjectOf({{"d", Value::List(Type::Number(), {Value::Int(1)})}, {"s", Value::Null(Type::String())}}));
  // A null dynamic stays dynamic.
  EXPECT_EQ(Value::Object(schema, {}).type(), schema);
  // A dynamic element type gives way to the type of the elements: one string makes this a list of
  // string.
  EXPECT_EQ(Value::List(Type::Dynamic(), {Value::String("a")}).type(), Type::List(Type::String()));
}

TEST(ValueTest, SetsCollapseDuplicatesAndIgnoreOrder) {
  // Of b, a, b the second b is dropped and the first keeps its place, leaving b, a.
  Value s = Value::Set(Type::String(), {Value::String("b"), Value::String("a"), Value::String("b")});
  ASSERT_EQ(s.Length(), 2u);
  EXPECT_EQ(s.Elements()[0].AsString(), "b");  // order kept as given
  EXPECT_EQ(s.Elements()[1].AsString(), "a");
  EXPECT_EQ(s, Value::Set(Type::String(), {Value::String("a"), Value::String("b")}));
  EXPECT_NE(s, Value::Set(Type::String(), {Value::String("a")}));
  EXPECT_NE(s, Value::List(Type::String(), {Value::String("b"), Value::String("a")}));

  // Sets of sets compare by content at every depth.
  Value outer1 = Value::Set(Type::Set(Type::Number()), {Value::Set(Type::Number(), {Value::Int(1), Value::Int(2)}),
                                                         Value::Set(Type::Number(), {Value::Int(3)})});
  // Both levels are reordered against outer1: {3} comes before the pair, and the pair is written
  // 2, 1. Matching them needs an order-free comparison of the inner sets too.
  Value outer2 = Value::Set(Type::Set(Type::Number()), {Value::Set(Type::Number(), {Value::Int(3)}),
                                                         Value::Set(Type::Number(), {Value::Int(2), Value::Int(1)})});
  EXPECT_EQ(outer1, outer2);
}

TEST(ValueTest, SetElementsWithUnknownsStayApart) {
  // Two blocks that differ only in a value not yet known may still be two blocks after apply.
  Value e = Value::Object(kObj, {{"id", Value::Unknown(Type::String())}, {"size", Value::Int(1)}});
  // The two copies of e are equal by operator==, yet both are kept, so equality alone must not
  // decide what collapses when an element contains an unknown.
  Value s = Value::Set(kObj, {e, e});
  EXPECT_EQ(s.Length(), 2u);
  EXPECT_EQ(Value::Set(Type::String(), {Value::Unknown(Type::String()), Value::Unknown(Type::String())}).Length(), 2u);
  EXPECT_NE(s, Value::Set(kObj, {e}));
}

TEST(ValueTest, EqualityDistinguishesTypeNullnessAndKnownness) {
  EXPECT_NE(Value::Null(Type::String()), Value::Null(Type::Number()));
  EXPECT_NE(Value::Null(Type::String()), Value::Unknown(Type::String()));
  EXPECT_NE(Value::String(""), Value::Null(Type::String()));
  EXPECT_NE(Value::Int(1), Value::String("1"));
  // Equality is numeric, so a number made from an integer matches the same number made from a
  // double.
  EXPECT_EQ(Value::Int(1), Value::Float(1.0));
  // With no elements to compare, only the type can tell these two apart.
  EXPECT_NE(Value::List(Type::String(), {}), Value::Set(Type::String(), {}));
  EXPECT_NE(Value::Map(Type::String(), {}), Value::Map(Type::Number(), {}));
  EXPECT_EQ(Value::Map(Type::String(), {{"k", Value::String("v")}}), Value::Map(Type::String(), {{"k", Value::String("v")}}));
  EXPECT_NE(Value::Map(Type::String(), {{"k", Value::String("v")}}), Value::Map(Type::String(), {{"j", Value::String("v")}}));
}

TEST(ValueTest, AccessorsOnCollections) {
  Value l = Value::List(Type::String(), {Value::String("a"), Value::String("b")});
  EXPECT_EQ(l.Index(1), Value::String("b"));
  // Index 2 is the first position past the end of a two-element list. The result is an ordinary
  // dynamic null, so callers that must detect the end should compare with Length().
  EXPECT_EQ(l.Index(2), Value());
  Value m = Value::Map(Type::Number(), {{"k", Value::Int(3)}});
  EXPECT_EQ(m.MapElement("k"), Value::Int(3));
  EXPECT_EQ(m.MapElement("x"), std::nullopt);
  Value t = Value::Tuple({Value::String("a"), Value::Bool(true)});
  EXPECT_EQ(t.type(), Type::Tuple({Type::String(), Type::Bool()}));
  EXPECT_EQ(t.Index(1), Value::Bool(true));
}

TEST(ValueTest, WithAttrReplacesOneAttribute) {
  Value v = Value::Object(kObj, {{"id", Value::String("x")}, {"size", Value::Int(1)}});
  Value w = v.WithAttr("size", Value::Int(2));
  EXPECT_EQ(w.GetAttr("size"), Value::Int(2));
  EXPECT_EQ(w.GetAttr("id"), Value::String("x"));
  EXPECT_EQ(v.GetAttr("size"), Value::Int(1));  // the original is untouched
  EXPECT_EQ(v.WithAttr("nope", Value::Int(2)), v);
  // Setting one attribute of an unknown object leaves the others unknown; starting from a null
  // object, as below, leaves them null.
  Value from_unknown = Value::Unknown(kObj).WithAttr("id", Value::String("y"));
  EXPECT_EQ(from_unknown.GetAttr("size"), Value::Unknown(Type::Number()));
  EXPECT_EQ(Value::Null(kObj).WithAttr("id", Value::String("y")).GetAttr("size"), Value::Null(Type::Number()));
}

TEST(ValueTest, MapElementsViewsEntriesInNameOrder) {
  struct Case {
    const char* name;
    Value v;
    std::map<std::string, Value> want;
  };
  const Case cases[] = {
      {"object",
       Value::Object(kObj, {{"size", Value::Int(2)}, {"id", Value::String("x")}}),
       {{"id", Value::String("x")}, {"size", Value::Int(2)}}},
      {"object of nulls",
       Value::Object(kObj, {}),
       {{"id", Value::Null(Type::String())}, {"size", Value::Null(Type::Number())}}},
      {"map",
       Value::Map(Type::Number(), {{"b", Value::Int(2)}, {"a", Value::Int(1)}, {"c", Value::Int(3)}}),
       {{"a", Value::Int(1)}, {"b", Value::Int(2)}, {"c", Value::Int(3)}}},
      {"empty map", Value::Map(Type::Number(), {}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The view points into c.v, which outlives it here. Calling MapElements() on a temporary and
    // keeping the result would leave dangling pointers.
    const Entries e = c.v.MapElements();
    ASSERT_EQ(e.size(), c.want.size());
    EXPECT_EQ(e.empty(), c.want.empty());
    std::vector<std::string> names;
    for (const auto& [k, v] : e) {
      names.push_back(k);
      EXPECT_EQ(v, c.want.at(k)) << k;
    }
    std::vector<std::string> want_names;
    for (const auto& [k, v] : c.want) {
      want_names.push_back(k);
      // This must be an ASSERT: the lines below dereference the found iterator, which is not valid
      // for end().
      ASSERT_NE(e.find(k), e.end()) << k;
      EXPECT_EQ(e.find(k)->first, k);
      EXPECT_EQ(e.find(k)->second, v);
      EXPECT_EQ(e.at(k), v);
      EXPECT_TRUE(e.contains(k));
    }
    EXPECT_EQ(names, want_names);
    // The absent keys probe different gaps in the order: "" and "0" sort before every name used,
    // "aa" falls between "a" and "b" in the map, and "zz" sorts after everything.
    for (const char* absent : {"", "0", "aa", "zz"}) {
      EXPECT_EQ(e.find(absent), e.end()) << absent;
      EXPECT_EQ(e.count(absent), 0u) << absent;
      EXPECT_THROW((void)e.at(absent), std::out_of_range) << absent;
    }
    // The conversion copies the entries into a map of its own, which can then be compared with the
    // expected map directly.
    const std::map<std::string, Value> copy = e;
    EXPECT_EQ(copy, c.want);
  }
}

TEST(ValueTest, DebugStrings) {
  // Attribute names of an object print bare while map keys print quoted, and quotes and newlines
  // inside strings are escaped.
  const std::pair<Value, const char*> cases[] = {
      {Value::String("a\"b\n"), R"("a\"b\n")"},
      {Value::Float(1.5), "1.5"},
      {Value::Bool(true), "true"},
      {Value::Null(Type::String()), "null"},
      {Value::Unknown(Type::String()), "(known after apply)"},
      {Value::List(Type::String(), {Value::String("a"), Value::String("b")}), R"(["a", "b"])"},
      {Value::List(Type::String(), {}), "[]"},
      {Value::Object(Type::Object({{"id", Type::String()}}), {{"id", Value::String("x")}}), R"({ id = "x" })"},
      {Value::Map(Type::Number(), {{"k", Value::Int(1)}}), R"({ "k" = 1 })"},
      {Value::Map(Type::Number(), {}), "{}"},
  };
  for (const auto& [v, want] : cases) EXPECT_EQ(v.DebugString(), want);
}

TEST(ValueTest, SharedValuesAreSafeAcrossThreads) {
  std::vector<Value> elems;
  for (int i = 0; i < 100; ++i) elems.push_back(Value::Object(kObj, {{"id", Value::String(std::to_string(i))}}));
  const Value shared = Value::Set(kObj, elems);
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int k = 0; k < 200; ++k) {
        Value copy = shared;
        // Each pass builds a new set from the shared elements, so the threads copy and compare the
        // same nodes concurrently, 4 × 200 = 800 times in all.
        if (copy != Value::Set(kObj, elems) || copy.Length() != 100) ++mismatches;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(ValueTest, AttributeNullsOfANewTypeAreSafeToMakeAcrossThreads) {
  // A type no object was built of yet: the threads race to make its attributes' shared nulls.
  const Type inner = Type::Object({{"n", Type::Number()}});
  // The type is built inside the test because the race exists only on first use; a constant shared
  // with other tests might already have its nulls made.
  const Type t = Type::Object({{"l", Type::List(inner)}, {"o", inner}, {"s", Type::String()}});
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([&] {
      // Only "s" is given, so "l" and "o" have to be filled with nulls of their types, by all four
      // threads at about the same time.
      const Value v = Value::Object(t, {{"s", Value::String("x")}});
      if (v.GetAttr("l") != Value::Null(Type::List(inner)) || v.GetAttr("o") != Value::Null(inner) ||
          Value::Null(t).GetAttr("o") != Value::Null(inner)) {
        ++mismatches;
      }
    });
  }
  // The lambdas capture t, inner and mismatches by reference, so the threads must finish before
  // the count is read and the locals go away.
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace tivrak::tfplugin::value
