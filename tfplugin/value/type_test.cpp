/*
 * Tests that type descriptions survive a round trip through JSON, that bad text is refused with
 * the expected message, and that the accessors and the removal of optional markers work on nested
 * types.
 */
#include <gtest/gtest.h>

#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value {
namespace {

// The texts are already in the form ToJSON() writes: no spaces, names sorted, and no third item
// for an object without optional names. Other spellings would parse but not compare equal here.
TEST(TypeTest, JSONRoundTrips) {
  for (const char* json : {R"("string")", R"("number")", R"("bool")", R"("dynamic")", R"(["list","string"])",
                           R"(["set",["object",{"id":"string"}]])", R"(["map","number"])",
                           R"(["object",{"a":"string","b":"number"},["b"]])",
                           R"(["tuple",["string","number"]])", R"(["object",{}])", R"(["tuple",[]])",
                           R"(["list",["map",["tuple",["dynamic",["set","bool"]]]]])"}) {
    SCOPED_TRACE(json);
    auto t = Type::FromJSON(json);
    ASSERT_TRUE(t.ok()) << t.error();
    EXPECT_EQ(t->ToJSON(), json);
  }
}

TEST(TypeTest, JSONBuildsTheRightTypes) {
  auto t = Type::FromJSON(R"( [ "object" , { "b" : ["list","bool"], "a":"number" } , ["a"] ] )");
  ASSERT_TRUE(t.ok()) << t.error();
  // Spaces and the order of members in the text make no difference; the optional list does, as the
  // next check shows.
  EXPECT_EQ(*t, Type::Object({{"a", Type::Number()}, {"b", Type::List(Type::Bool())}}, {"a"}));
  EXPECT_NE(*t, Type::Object({{"a", Type::Number()}, {"b", Type::List(Type::Bool())}}));
  // Keys come out sorted and escaped as Terraform writes them.
  EXPECT_EQ(Type::Object({{"z<", Type::String()}, {"a", Type::Bool()}}).ToJSON(),
            R"(["object",{"a":"bool","z\u003c":"string"}])");
}

TEST(TypeTest, JSONErrors) {
  // Pairs of input and the exact message. An error in an inner type surfaces as it is, with no
  // mention of the list around it, as the "strin" case shows.
  const std::pair<const char*, const char*> cases[] = {
      {R"("foo")", R"(invalid primitive type name "foo")"},
      {R"(["foo","string"])", "invalid complex type kind name"},
      {R"([1,"string"])", "invalid complex type kind name"},
      {R"([])", "invalid complex type kind name"},
      {R"("string" "x")", "extraneous data after type description"},
      {R"(["list","string"] 1)", "unexpected extra data in type description"},
      {R"(["list","string","bool"])", "unexpected extra data in type description"},
      {R"({})", "invalid complex type description"},
      {R"(1)", "invalid type description"},
      {R"(null)", "invalid type description"},
      {R"(["list","strin"])", R"(invalid primitive type name "strin")"},
      {R"(["object",{"a":"string"},["b"]])", R"(optional attribute "b" is not an attribute of the object)"},
      {"", "unexpected end of JSON input"},
      {R"(["list")", "unexpected end of JSON input"},
  };
  for (const auto& [json, message] : cases) {
    SCOPED_TRACE(json);
    auto t = Type::FromJSON(json);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().Message(), message);
  }
}

TEST(TypeTest, DeepTypeJSONIsRefusedNotOverflowed) {
  std::string json;
  // 100000 arrays, one inside the other and none closed: the call has to return an error instead
  // of running out of stack.
  for (int i = 0; i < 100000; ++i) json += "[\"list\",";
  EXPECT_FALSE(Type::FromJSON(json).ok());
}

TEST(TypeTest, FriendlyNamesAndAccessors) {
  EXPECT_EQ(Type::List(Type::String()).FriendlyName(), "list of string");
  EXPECT_EQ(Type::Map(Type::Set(Type::Number())).FriendlyName(), "map of set of number");
  EXPECT_EQ(Type::Object({}).FriendlyName(), "object");
  EXPECT_EQ(Type().FriendlyName(), "dynamic");
  Type obj = Type::Object({{"a", Type::String()}});
  ASSERT_NE(obj.AttributeType("a"), nullptr);
  EXPECT_EQ(*obj.AttributeType("a"), Type::String());
  // An absent name and a type without attributes both give a null pointer rather than an error.
  EXPECT_EQ(obj.AttributeType("b"), nullptr);
  EXPECT_EQ(Type::String().AttributeType("a"), nullptr);
  EXPECT_TRUE(Type::Set(Type::Bool()).IsCollection());
  EXPECT_FALSE(Type::Tuple({}).IsCollection());
  EXPECT_TRUE(Type::Dynamic().IsDynamic());
}

TEST(TypeTest, WithoutOptionalAttributesIsDeep) {
  Type inner = Type::Object({{"x", Type::String()}, {"y", Type::Number()}}, {"y"});
  Type t = Type::Map(Type::Tuple({Type::List(inner)}));
  Type stripped = t.WithoutOptionalAttributes();
  EXPECT_EQ(stripped.ToJSON(), R"(["map",["tuple",[["list",["object",{"x":"string","y":"number"}]]]]])");
  // The marker on y sits below a map, a tuple and a list. The result is a new type; t itself keeps
  // its marker and so differs.
  EXPECT_NE(stripped, t);
}

}  // namespace
}  // namespace tivrak::tfplugin::value
