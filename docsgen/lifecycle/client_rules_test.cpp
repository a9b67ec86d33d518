/*
 * Tests how a client rule becomes a value that breaks it, and how rehearsed writes become the
 * rules worth breaking, with no plan or apply run. The first half builds rules by hand with
 * RuleOf, asks Breaks for values, then has BreakOf place one in the configuration of Config under
 * the schema of Thing. The second half plays small writes of Named under a watch, feeds them to
 * Learned, and reads back its sorting, the page's sentences and the lines of what is not held. The
 * hand-built rules, the schema and the configuration meet at one block, tivrak_x.example, so a
 * change to that name or address must be made in all three.
 */
#include "docsgen/lifecycle/client_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "docsgen/lifecycle/test_schema.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace v = validation;
namespace value = tfplugin::value;
using test_schema::Attr;
using test_schema::Blocks;

// A rule of a member that held `text`, written by `source`.
ClientRule RuleOf(v::Rule rule, v::Value::Kind kind, std::string text, std::string source = "name",
                  Rehearsal::From from = Rehearsal::From::kAttribute, std::vector<v::Rule> beside = {},
                  std::string below = "") {
  // The operation and member are the same for every rule built here, so cases differ by rule,
  // kind, held text and tie alone.
  ClientRule r{.op = "PutThing", .member = "Body.Name", .rule = std::move(rule), .beside = std::move(beside)};
  r.kind = kind;
  // The held value is text whatever the kind: a number arrives as "60", and its breaks come back
  // as text too.
  r.text = std::move(text);
  // The tie carries the argument's path, dotted for nested blocks ("location.1.traffic_type_id"),
  // and for a document the member's path below it in the record's own spelling
  // ("ConditionOperator").
  r.tie = {{"", r.member, from, source}, source, std::move(below)};
  r.address = "tivrak_x.example";
  return r;
}

TEST(ClientRules, ABreakIsWhatTheRuleItselfRefusesOrWhatACheckOfItsOwnDeclares) {
  using K = v::Value::Kind;
  struct Case {
    const char* what;
    ClientRule rule;
    // An empty text and nullopt are different answers: the first writes an empty value at the
    // argument, the second removes the argument.
    std::optional<std::string> first;  // none: left out
  };
  // The lengths can be counted: "ex.com" is 6 bytes, so a maximum of 12 needs 13, reached by seven
  // letters put in before the dot, which keeps the ".com" ending. A minimum of 3 cuts "abcd" to
  // "ab". A minimum of 1 skips 0, because a zero value passes it, and gives -1. With a pattern
  // beside a maximum of 5, "abc" grows to "abcaaa": 6 bytes, yet still within a to c, so the
  // length rule alone refuses it.
  const std::vector<Case> cases = {
      {"required text: its zero", RuleOf(v::Required(), K::kString, "abc"), ""},
      {"required number: its zero", RuleOf(v::Required(), K::kInt, "60"), ""},
      {"not nil: left out", RuleOf(v::NotNil(), K::kInt, "60"), std::nullopt},
      {"a length's maximum: a byte over, inside its first word",
       RuleOf(v::Length(1, 12), K::kString, "ex.com"), "exaaaaaaa.com"},
      {"a length's minimum: a byte under", RuleOf(v::Length(3, 0), K::kString, "abcd"), "ab"},
      {"a minimum: one below", RuleOf(v::Min(30), K::kInt, "60"), "29"},
      {"a minimum of 1: below 0, which passes", RuleOf(v::Min(1), K::kInt, "60"), "-1"},
      {"a maximum: one above", RuleOf(v::Max(255), K::kInt, "5"), "256"},
      {"a choice: another value", RuleOf(v::In({"http", "https"}), K::kString, "https"), "httpsx"},
      {"a numeric choice: above them", RuleOf(v::In({1, 2}), K::kInt, "2"), "3"},
      {"not in: one of the list", RuleOf(v::NotIn({"default"}), K::kString, "mine"), "default"},
      {"a pattern: a text it does not match", RuleOf(v::Match("^[A-Za-z0-9-]+$"), K::kString, "X-Team"),
       "X-Team "},
      {"another rule's refusal last",
       RuleOf(v::Length(0, 5), K::kString, "abc", "name", Rehearsal::From::kAttribute,
              {v::Match("^[a-c]+$")}),
       "abcaaa"},
      {"a check of the code's own: the value it declares breaks it",
       RuleOf(v::By([] { return Ok(); }, {"ftp://example.com"}), K::kString, "https://example.com"),
       "ftp://example.com"},
      {"a required list: left out or empty", RuleOf(v::Required(), K::kCollection, ""), ""},
  };
  for (const Case& c : cases) {
    const std::vector<std::optional<std::string>> got = Breaks(c.rule);
    // An empty result has to stop the test here, since front() on an empty vector is undefined.
    // Later candidates are not compared, so their order is free to change.
    ASSERT_FALSE(got.empty()) << c.what;
    EXPECT_EQ(got.front(), c.first) << c.what;
  }
  // Nothing breaks a check of the code's own that declares nothing, nor a minimum length of 1
  // whose only shorter text is the empty one every rule but a required one takes.
  EXPECT_TRUE(Breaks(RuleOf(v::By([] { return Ok(); }), K::kString, "x")).empty());
  // A maximum of 0 sets no upper bound, so there is no longer text to fall back on either.
  EXPECT_TRUE(Breaks(RuleOf(v::Length(1, 0), K::kString, "x")).empty());
}

// The schema decides which arguments exist and the JSON type a break is written in. The document
// argument is a plain string here, as its structure is known only from the configuration.
TypeInfo Thing() {
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {Attr("name", value::Type::String()), Attr("group_id", value::Type::String()),
                               Attr("ttl", value::Type::Number()), Attr("conditions", value::Type::String())};
  t.schema.block.block_types = {Blocks("location", {Attr("traffic_type_id", value::Type::Number())})};
  return t;
}

// The document is kept as a jsonencode call and not as encoded text, so one member can be changed
// in place. Two location elements are needed for an index of 1 to prove that the right one is
// edited.
Json Config() {
  return Json::parse(R"({"resource": {"tivrak_x": {"example": {
    "name": "abc", "group_id": "grp_12345", "ttl": 60,
    "conditions": {"$call": ["jsonencode", {"conditionOperator": "AND", "conditions": [{"type": "a"}]}]},
    "location": {"$blocks": [{"traffic_type_id": 1}, {"traffic_type_id": 2}]}}}}})");
}

const Pointer kAt("/resource/tivrak_x/example");

// A break is written where the tie says, in the argument's own form: an ID with the prefix its
// argument writes, a block's element, a member of the document in the document's keys.
TEST(ClientRules, ABreakIsWrittenAtWhatWroteTheMemberInItsForm) {
  using K = v::Value::Kind;
  const TypeInfo t = Thing();
  const Json cfg = Config();
  struct Case {
    const char* what;
    ClientRule rule;
    Pointer where;
    Json value;
    std::string path;
  };
  // The ID case shows the prefix carried over: the member held 12345 where the argument writes
  // "grp_12345", so the member's zero becomes "grp_0". The number is a JSON 29, not the text "29".
  // For blocks, the pointer goes through "$blocks" while the path a refusal is matched by reads
  // location[1].
  const std::vector<Case> cases = {
      {"an ID the member holds as a number", RuleOf(v::Required(), K::kInt, "12345", "group_id"),
       kAt / "group_id", Json("grp_0"), "group_id"},
      {"a number", RuleOf(v::Min(30), K::kInt, "60", "ttl"), kAt / "ttl", Json(29), "ttl"},
      {"an element of blocks", RuleOf(v::Required(), K::kInt, "2", "location.1.traffic_type_id"),
       kAt / "location" / "$blocks" / 1 / "traffic_type_id", Json(0), "location[1].traffic_type_id"},
      {"a document's member",
       RuleOf(v::Required(), K::kString, "AND", "conditions", Rehearsal::From::kDocument, {},
              "ConditionOperator"),
       kAt / "conditions", Json(""), "conditions"},
  };
  for (const Case& c : cases) {
    const BreakOrWhy b = BreakOf(c.rule, cfg, "tivrak_x.example", t);
    ASSERT_TRUE(b.made) << c.what << ": " << b.why;
    EXPECT_EQ(b.made->where, c.where) << c.what;
    EXPECT_EQ(b.made->at.path, c.path) << c.what;
    EXPECT_EQ(b.made->value, c.value) << c.what;
    const Json broken = WithBreaks(cfg, {&*b.made});
    // For a document's member, `where` stops at the argument, whose value is the entire call, so
    // it cannot be compared with the broken value directly.
    if (!b.made->member) {
      EXPECT_EQ(broken.at(c.where), c.value) << c.what;
      continue;
    }
    EXPECT_EQ(*b.made->member, Pointer("/conditionOperator"));
    // The call and the sibling member must survive the edit. Losing either could get the document
    // refused for a reason other than the rule under test.
    EXPECT_EQ(broken.at(c.where),
              Json::parse(
                  R"({"$call": ["jsonencode", {"conditionOperator": "", "conditions": [{"type": "a"}]}]})"));
  }
}

TEST(ClientRules, ARuleNoBreakIsMadeForSaysWhy) {
  using K = v::Value::Kind;
  const TypeInfo t = Thing();
  const Json cfg = Config();
  struct Case {
    const char* what;
    ClientRule rule;
    const char* why;
  };
  // In the document case the parent "Missing" is absent, so there is no object to write Type into.
  const std::vector<Case> cases = {
      {"a check of the code's own that declares nothing",
       RuleOf(v::By([] { return Ok(); }), K::kString, "abc"), "declares no value"},
      {"an argument the type does not serve", RuleOf(v::Required(), K::kString, "abc", "nothing"),
       "serves no such"},
      {"a document member within what it does not write",
       RuleOf(v::Required(), K::kString, "x", "conditions", Rehearsal::From::kDocument, {}, "Missing.Type"),
       "not in the document"},
      {"a bool", RuleOf(v::Min(3), K::kBool, "true", "name"), "no value"},
  };
  for (const Case& c : cases) {
    const BreakOrWhy b = BreakOf(c.rule, cfg, "tivrak_x.example", t);
    EXPECT_FALSE(b.made) << c.what;
    EXPECT_THAT(b.why, ::testing::HasSubstr(c.why)) << c.what;
  }
}

// Three members carry four rules, two of them on Name. The rule order and the count are relied on
// by the tests below.
struct Named {
  std::string Name;
  int64_t GroupID = 0;
  std::string Version;
  Status Validate() const {
    return v::Errors{TIVRAK_VALIDATE(Name, v::Required(), v::Length(0, 5)),
                     TIVRAK_VALIDATE(GroupID, v::Required()), TIVRAK_VALIDATE(Version, v::Required())}
        .Filter();
  }
};

// What an explained write of `rec` says, its members tied as the code ties them.
std::shared_ptr<const Rehearsal> Explained(const Named& rec) {
  // The watch is made to explain, which is what makes the rehearsal keep its rules and ties.
  // GroupID is deliberately given no tie, so that one member lands in each of the tied, filled and
  // untied groups.
  auto watch = std::make_shared<Rehearsal::Watch>(true);
  Rehearsal::Play(Rehearsal::Watched(Context::Background(), watch), [&](const Context& c) {
    Rehearsal::Wrote(c, "name", "Name");
    Rehearsal::Filled(c, "Version", "the version the write clones");
    Rehearsal::Validated(c, "PutThing", "put thing", rec.Validate());
  });
  return watch->played().back();
}

// Each rule of a tied member is kept with its tie, a filled one apart, and one no tie names apart;
// a filled member whose value the configuration moves is caught.
TEST(ClientRules, WhatTheRehearsalsSayIsSortedByTheTieOfEachMember) {
  Learned l;
  l.Add(*Explained({"abc", 7, "1"}), true, "the example", "tivrak_x.example");
  // Both names fit within 5 bytes, so this play adds no new rule and differs from the first in the
  // value of Name alone.
  l.Add(*Explained({"abcd", 7, "1"}), true, "a change", "tivrak_x.example");
  ASSERT_TRUE(l.AnyTie());
  const std::vector<const ClientRule*> tied = l.Tied();
  ASSERT_EQ(tied.size(), 2u);
  EXPECT_EQ(tied[0]->Key(), "PutThing Name: required");
  EXPECT_EQ(tied[1]->Key(), "PutThing Name: length ..5");
  EXPECT_EQ(tied[0]->text, "abc");  // the first play's
  EXPECT_EQ(tied[0]->tie.source, "name");
  ASSERT_EQ(l.Filled().size(), 1u);
  EXPECT_EQ(l.Filled()[0]->member, "Version");
  ASSERT_EQ(l.Untied().size(), 1u);
  EXPECT_EQ(l.Untied()[0]->member, "GroupID");
  // Name did change between the plays, but it is tied to an argument, so its change is expected.
  // Only filled members are compared, and Version held "1" both times.
  EXPECT_TRUE(l.Refilled().empty());

  l.Add(*Explained({"abc", 7, "2"}), true, "another change", "tivrak_x.example");
  const auto refilled = l.Refilled();
  ASSERT_EQ(refilled.size(), 1u);
  EXPECT_EQ(refilled[0].first, "PutThing Version");
  EXPECT_THAT(refilled[0].second,
              ::testing::HasSubstr("held \"1\" in the example and \"2\" in another change"));

  // The reasons come from the caller and are printed as given: the Flag rule was never added to
  // `l`, yet it gets its line.
  const auto lines = Unheld(l, {{"no value of its kind breaks it alone", {"PutThing Flag: required"}}});
  EXPECT_THAT(lines, ::testing::Contains(std::pair<std::string, std::string>(
                         "client rule PutThing Version: required",
                         "filled by the plug-in (the version the write clones)")));
  EXPECT_THAT(lines, ::testing::Contains(std::pair<std::string, std::string>(
                         "client rules not broken",
                         "no value of its kind breaks it alone: PutThing Flag: required")));
}

// An argument's line says what its tied members' rules refuse, a document's by its members.
TEST(ClientRules, APageStatesWhatTheRulesTiedToEachArgumentRefuse) {
  // Unlike in Explained, each member is tied to an argument here, and Version to a document as a
  // whole, with no member path. Its sentence therefore speaks of the argument itself.
  auto watch = std::make_shared<Rehearsal::Watch>(true);
  Rehearsal::Play(Rehearsal::Watched(Context::Background(), watch), [&](const Context& c) {
    Rehearsal::Wrote(c, "name", "Name");
    Rehearsal::Wrote(c, "group_id", "GroupID");
    Rehearsal::Document(c, "rules", "Version");
    Rehearsal::Validated(c, "PutThing", "put thing", Named{"abc", 7, "1"}.Validate());
  });
  Learned l;
  l.Add(*watch->played().back(), true, "the example", "tivrak_x.example");
  // Rules of one argument join into one sentence: required gives "blank" and the maximum gives
  // "longer than 5 bytes". The same required rule reads as "0" on a number.
  EXPECT_EQ(Stated(l), (std::map<std::string, std::string>{
                           {"group_id", "Its API client refuses it 0, which a plan refuses at it."},
                           {"name", "Its API client refuses it blank or longer than 5 bytes, which a plan refuses at it."},
                           {"rules", "Its API client refuses it blank, which a plan refuses at it."}}));
}

// Without any tie, the members are summed up together instead of getting a line each. The 4 counts
// rules, not members, since Name has two.
TEST(ClientRules, ATypeThatTiesNothingSaysSoInOneLine) {
  Learned l;
  auto watch = std::make_shared<Rehearsal::Watch>(true);
  Rehearsal::Play(Rehearsal::Watched(Context::Background(), watch), [&](const Context& c) {
    Rehearsal::Validated(c, "PutThing", "put thing", Named{"a", 1, "1"}.Validate());
  });
  l.Add(*watch->played().back(), false, "an update", "tivrak_x.example");
  EXPECT_FALSE(l.AnyTie());
  EXPECT_TRUE(l.Tied().empty());
  const auto lines = Unheld(l, {});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, "client rules");
  EXPECT_THAT(lines[0].second, ::testing::HasSubstr("none of its 4 client rules (PutThing) is held"));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
