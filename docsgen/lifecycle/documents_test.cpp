#include "docsgen/lifecycle/documents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "docsgen/walk.h"

namespace tivrak::docsgen::lifecycle {
namespace {

using tfplugin::value::Document;
using tfplugin::value::DocumentMember;
using Is = Document::Is;

Document Record(std::vector<DocumentMember> members) {
  return {.is = Is::kRecord, .members = [members] { return members; }};
}
Document List(Document element) {
  return {.is = Is::kList, .element = [element] { return element; }};
}

// A record of every kind the cases tell apart.
Document Declared() {
  return Record({
      {"mode", {.is = Is::kText, .allowed = {"on", "off"}}, true},
      {"size", {.is = Is::kWhole, .max = 2}},
      {"limits", Record({{"max", {.is = Is::kWhole}}, {"min", {.is = Is::kWhole, .min = 5}}})},
      {"rules", List(Record({{"id", {.is = Is::kWhole}, true},
                             {"tags", List({.is = Is::kText})},
                             {"note", {.is = Is::kText}}}))},
      {"ref", {.is = Is::kText}},
      {"extra", {.is = Is::kBool}},
      {"free", {}},
  });
}

const Json kDoc =
    Json::parse(R"({"mode": "on", "size": 2, "limits": {"max": 5}, "rules": [{"id": 1, "tags": ["a"]}],
                                  "ref": "${tivrak_y.other.id}"})");

Argument Holding(Json value) {
  return {.address = "tivrak_x.example",
          .where = Pointer("/resource/0/tivrak_x/0/example/0/doc"),
          .path = "doc",
          .schema = "doc",
          .value = std::move(value)};
}

std::vector<std::string> Names(const std::vector<MemberCase>& cases) {
  std::vector<std::string> out;
  for (const MemberCase& c : cases) out.push_back(c.Name());
  return out;
}

const MemberCase& Named(const std::vector<MemberCase>& cases, const std::string& name) {
  for (const MemberCase& c : cases) {
    if (c.Name() == name) return c;
  }
  ADD_FAILURE() << "no case " << name;
  return cases.front();
}

// Each member written is removed (but one its record requires) and changed (to another value
// its record allows, within its bounds), at every level; each one the record declares that the
// document leaves out is added, where its kind makes a value; a reference is the other object's.
TEST(DocumentMembers, EachMemberRemovedChangedAndEachDeclaredOneAdded) {
  const Document record = Declared();
  const std::vector<MemberCase> cases = MemberCases(Holding(Json()), kDoc, &record);
  EXPECT_THAT(Names(cases),
              ::testing::ElementsAre(
                  "member of doc.mode changed", "member of doc.size removed", "member of doc.size changed",
                  "member of doc.limits removed", "member of doc.limits.max removed",
                  "member of doc.limits.max changed", "member of doc.limits.min added",
                  "member of doc.rules removed", "member of doc.rules[0].id changed",
                  "member of doc.rules[0].tags removed", "member of doc.rules[0].tags changed",
                  "member of doc.rules[0].note added", "member of doc.extra added"));
  EXPECT_EQ(Named(cases, "member of doc.mode changed").value, "off");
  EXPECT_EQ(Named(cases, "member of doc.size changed").value, 1) << "2 is its most";
  EXPECT_EQ(Named(cases, "member of doc.limits.min added").value, 5) << "its least";
  EXPECT_EQ(Named(cases, "member of doc.rules[0].note added").value, "example");
  EXPECT_EQ(Named(cases, "member of doc.extra added").value, true);
  EXPECT_EQ(Named(cases, "member of doc.limits.max changed").where,
            Pointer("/resource/0/tivrak_x/0/example/0/doc/limits/max"));
  // With no record, every member is removed and changed, and none is added.
  EXPECT_THAT(Names(MemberCases(Holding(Json()), kDoc, nullptr)),
              ::testing::AllOf(::testing::Contains("member of doc.mode removed"),
                               ::testing::Not(::testing::Contains(::testing::EndsWith(" added")))));
}

// An element of a family of records is played as the record it names: its tag is neither removed
// nor changed, and the members of its own record are added.
TEST(DocumentMembers, AFamilyElementIsTheRecordItNames) {
  const Document blur = Record(
      {{"transformation", {.is = Is::kText, .allowed = {"Blur"}}, true}, {"sigma", {.is = Is::kNumber}}});
  const Document family{.pick = [blur](std::string_view text) -> std::optional<Document> {
    return Json::parse(std::string(text)).value("transformation", "") == "Blur" ? std::optional(blur)
                                                                                : std::nullopt;
  }};
  const Document policy = Record({{"transformations", List(family)}});
  EXPECT_THAT(
      Names(MemberCases(Holding(Json()), Json::parse(R"({"transformations": [{"transformation": "Blur"}]})"),
                        &policy)),
      ::testing::ElementsAre("member of doc.transformations removed",
                             "member of doc.transformations[0].sigma added"));
  EXPECT_THAT(
      Names(MemberCases(Holding(Json()), Json::parse(R"({"transformations": [{"transformation": "Goop"}]})"),
                        &policy)),
      ::testing::ElementsAre("member of doc.transformations removed",
                             "member of doc.transformations[0].transformation removed",
                             "member of doc.transformations[0].transformation changed"))
      << "a kind the family does not name is played as undeclared";
}

// A removed member and the same member changed, or a member and what it holds, are never played
// at once; members of one document apart from each other are.
TEST(DocumentMembers, OneBatchHoldsNoMemberWithinAnother) {
  const Document record = Declared();
  const std::vector<MemberCase> cases = MemberCases(Holding(Json()), kDoc, &record);
  std::vector<const MemberCase*> all;
  for (const MemberCase& c : cases) all.push_back(&c);
  const std::vector<std::vector<const MemberCase*>> batches = Batches(all);
  for (const auto& batch : batches) {
    for (const MemberCase* a : batch) {
      for (const MemberCase* b : batch) {
        if (a != b) {
          EXPECT_FALSE(Within(a->where, b->where)) << a->Name() << " beside " << b->Name();
        }
      }
    }
  }
  EXPECT_EQ(batches.size(), 3u) << "doc.limits, doc.limits.max removed, and doc.limits.max changed";
}

// A read may drop one member where another is absent: members added beside each other in one
// apply would hide that, so a batch adds at most one member to an object; members removed or
// changed, and those added to other objects, share it.
TEST(DocumentMembers, ABatchAddsOneMemberToAnObject) {
  const Document record = Declared();
  Json doc = kDoc;
  doc.erase("size");
  const std::vector<MemberCase> cases = MemberCases(Holding(Json()), doc, &record);
  std::vector<const MemberCase*> all;
  for (const MemberCase& c : cases) all.push_back(&c);
  std::vector<std::vector<std::string>> batches;
  for (const std::vector<const MemberCase*>& batch : Batches(all)) {
    batches.emplace_back();
    for (const MemberCase* c : batch) batches.back().push_back(c->Name());
  }
  using ::testing::ElementsAre;
  EXPECT_THAT(
      batches,
      ElementsAre(ElementsAre("member of doc.mode changed", "member of doc.limits removed",
                              "member of doc.rules removed", "member of doc.size added"),
                  ElementsAre("member of doc.limits.max removed", "member of doc.limits.min added",
                              "member of doc.rules[0].id changed", "member of doc.rules[0].tags removed",
                              "member of doc.rules[0].note added", "member of doc.extra added"),
                  ElementsAre("member of doc.limits.max changed", "member of doc.rules[0].tags changed")));
  // The same member of another block is another object's.
  std::vector<MemberCase> other = MemberCases(Holding(Json()), doc, &record);
  for (MemberCase& c : other) c.address = "tivrak_x.second";
  EXPECT_EQ(Batches(std::vector<const MemberCase*>{&Named(cases, "member of doc.extra added"),
                                                   &Named(other, "member of doc.extra added")})
                .size(),
            1u);
}

// Several cases in one document compose, in the form it is written in: a JSON text keeps its
// layout, a jsonencode stays a call.
TEST(DocumentMembers, CasesOfOneDocumentAreWrittenTogether) {
  // A JSON text with a reference in it is not played (DocumentMembers): its member is not known.
  Json doc = kDoc;
  doc.erase("ref");
  const Json want =
      Json::parse(R"({"mode": "on", "size": 2, "limits": {"max": 6}, "rules": [{"id": 1}], "extra": true})");
  const Json call = {{"$call", {"jsonencode", doc}}};
  for (const Json& written : {Json(doc.dump(2)), call}) {
    SCOPED_TRACE(written.dump());
    const Argument a = Holding(written);
    const Document record = Declared();
    const std::vector<MemberCase> cases = MemberCases(a, doc, &record);
    Json cfg;
    cfg[a.where] = written;
    const Json edited = WithMembers(cfg, {&Named(cases, "member of doc.limits.max changed"),
                                          &Named(cases, "member of doc.rules[0].tags removed"),
                                          &Named(cases, "member of doc.extra added")});
    const Json& now = edited.at(a.where);
    ASSERT_EQ(DocumentIn(now), want);
    if (written.is_string()) {
      EXPECT_EQ(now, want.dump(2)) << "the layout it was written in";
    } else {
      EXPECT_EQ(now.at("$call").at(0), "jsonencode");
    }
  }
}

// What the state holds after the apply is judged member by member: what the platform adds within a
// member, another letter case of its key, a number's other spelling, a zero answered for a member
// left out and a zero left out are as written; a member kept, lost or otherwise is not.
TEST(DocumentMembers, ReadBackAsWrittenMemberByMember) {
  const Document record = Declared();
  const std::vector<MemberCase> cases = MemberCases(Holding(Json()), kDoc, &record);
  const MemberCase &max = Named(cases, "member of doc.limits.max changed"),
                   &note = Named(cases, "member of doc.rules[0].note added"),
                   &size = Named(cases, "member of doc.size removed"),
                   &tags = Named(cases, "member of doc.rules[0].tags removed");
  MemberCase zero = max;
  zero.value = 0;
  const struct {
    const char* stored;
    std::vector<const MemberCase*> cases;
    const char* fails;  // empty: read back as written
  } table[] = {
      {R"({"Limits": {"MAX": 6.0, "platform": 1}, "rules": [{"id": 1, "note": "example"}]})",
       {&max, &note, &size},
       ""},
      {R"({"size": 0, "rules": [{"id": 1, "tags": []}]})", {&size, &tags}, ""},
      {R"({"limits": {}})", {&zero}, ""},
      {R"({"size": 2})", {&size}, "member of doc.size removed: the state still holds 2"},
      {R"({"limits": {"max": 5}})", {&max}, "member of doc.limits.max changed: written 6, the state holds 5"},
      {R"({"rules": [{"id": 1}]})",
       {&note},
       "member of doc.rules[0].note added: written \"example\", the state holds none"},
      {R"("no document")", {&max}, "the state holds no document there"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.stored);
    const Json stored = Json::parse(row.stored);
    const std::string got = NotReadBack(stored.is_string() ? stored : Json(stored.dump()), row.cases);
    if (*row.fails == '\0') {
      EXPECT_EQ(got, "");
    } else {
      EXPECT_THAT(got, ::testing::HasSubstr(row.fails));
    }
  }
}

// A value made from a declaration is one its record takes: required members first, else its
// first, within bounds; a record that holds itself ends.
TEST(DocumentMembers, AMadeValueIsOneItsDeclarationTakes) {
  EXPECT_EQ(MadeOf(Record({{"a", {.is = Is::kText}}, {"b", {.is = Is::kWhole, .min = 3600}, true}})),
            Json::parse(R"({"b": 3600})"));
  EXPECT_EQ(MadeOf(List(Record({{"a", {}}, {"b", {.is = Is::kBool}}}))), Json::parse(R"([{"b": true}])"));
  EXPECT_EQ(MadeOf({.is = Is::kWhole, .max = 0}), 0);
  EXPECT_FALSE(MadeOf(Record({{"a", {}, true}})).has_value()) << "a required member of no kind";
  EXPECT_FALSE(MadeOf({}).has_value());
  std::function<Document()> self;
  self = [&self] {
    return Document{.is = Is::kRecord, .members = [&self] {
                      return std::vector<DocumentMember>{{"self", self()}};
                    }};
  };
  const std::optional<Json> nested = MadeOf(self());
  ASSERT_TRUE(nested.has_value());
  EXPECT_EQ(*nested, Json::parse(R"({"self": {"self": {"self": {}}}})"));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
