/*
 * Pins which objects of a document take the added member, in what order and under which pointer.
 * The pointers UnknownMemberAtEachLevel reports are also fed straight into WithMembersAt, so the
 * two must agree on how a level is named, above all on "" for the first element of a top-level
 * list.
 */
#include "docsgen/unknown_members.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tivrak::docsgen {
namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> Where(const std::vector<WithMember>& all) {
  std::vector<std::string> out;
  for (const WithMember& w : all) out.push_back(w.at);
  return out;
}

TEST(UnknownMembers, EachNestedObjectTakesOneInADocumentOfItsOwn) {
  const Json doc = Json::parse(R"({"operations": {"get": {"path": "/a", "params": [{"n": 1}, {"n": 2}]}, "put": {}},
                                   "tags": ["x"], "known": {"unknownMember": 1}, "late": {"$unknown": {"a": 1}}})");
  const std::vector<WithMember> all = UnknownMemberAtEachLevel(doc);
  // "tags" holds a string and "known" already has the member, so neither is listed. The walk stops
  // at the marker in "late", so the object inside it is not listed either, and only the first of
  // the two "params" stands for its list.
  EXPECT_THAT(Where(all), ::testing::ElementsAre("", "/operations", "/operations/get", "/operations/get/params/0",
                                                 "/operations/put"));
  // Each document holds the one member it was made for, and is otherwise the document.
  Json back = all[2].document;
  EXPECT_EQ(back.at(Json::json_pointer("/operations/get/unknownMember")), 1);
  back[Json::json_pointer("/operations/get")].erase(kUnknownMember);
  EXPECT_EQ(back, doc);
  EXPECT_FALSE(all[2].document.contains(kUnknownMember));
}

TEST(UnknownMembers, EveryLevelTakesOneInOneDocument) {
  const Json doc = Json::parse(R"({"operations": {"get": {"path": "/a"}}, "tags": [{"n": 1}]})");
  std::vector<std::string> levels = Where(UnknownMemberAtEachLevel(doc));
  // ordered_json compares members in order, so the expected text has the added member last in each
  // object.
  EXPECT_EQ(WithMembersAt(doc, levels), Json::parse(R"({"operations": {"get": {"path": "/a", "unknownMember": 1},
      "unknownMember": 1}, "tags": [{"n": 1, "unknownMember": 1}], "unknownMember": 1})"));
  EXPECT_EQ(WithMembersAt(doc, {"/operations/get"}),
            Json::parse(R"({"operations": {"get": {"path": "/a", "unknownMember": 1}}, "tags": [{"n": 1}]})"));
  const Json list = Json::parse(R"([{"a": {"b": 1}}])");
  EXPECT_EQ(WithMembersAt(list, Where(UnknownMemberAtEachLevel(list))),
            Json::parse(R"([{"a": {"b": 1, "unknownMember": 1}, "unknownMember": 1}])"));
}

TEST(UnknownMembers, AListOfObjectsTakesItInItsFirstElement) {
  const Json doc = Json::parse(R"([{"a": {"b": 1}}, {"a": {"b": 2}}])");
  // Only the first pointer becomes ""; deeper ones keep their "/0" prefix.
  EXPECT_THAT(Where(UnknownMemberAtEachLevel(doc)), ::testing::ElementsAre("", "/0/a"));
  EXPECT_TRUE(UnknownMemberAtEachLevel(Json::parse(R"(["a", 1])")).empty());
  EXPECT_TRUE(UnknownMemberAtEachLevel(Json("text")).empty());
}

}  // namespace
}  // namespace tivrak::docsgen
