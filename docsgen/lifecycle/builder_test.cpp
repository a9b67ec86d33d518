// The ways to write the arguments of a block (builder.h), on small made-up types.
#include "docsgen/lifecycle/builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "docsgen/lifecycle/test_example.h"
#include "docsgen/lifecycle/test_schema.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;
using test_example::ExampleOf;
using test_schema::Attr;
using test_schema::Blocks;

// A value is written within the container made for it, where the configuration does not hold that
// one yet, and what may not be set beside it is left out, within what was just written too.
TEST(Builder, AValueIsWrittenWithinTheContainerMadeForIt) {
  TypeInfo t;
  t.rules = {Rule{.kind = Rule::Kind::kExactlyOne, .paths = {"origin.port", "origin.socket"}},
             Rule{.kind = Rule::Kind::kConflicting, .paths = {"key", "token"}}};
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {"key": "k"}}}})");
  const Pointer at("/resource/tivrak_x/a");
  const Pointer origin = at / "origin";
  const Argument port{.address = "tivrak_x.a",
                      .where = origin / "$blocks" / 0 / "port",
                      .path = "origin[0].port",
                      .schema = "origin.port",
                      .written = false,
                      .within = "origin"};
  const Container made{origin, Json::parse(R"({"$blocks": [{"socket": "/s"}]})"), "origin"};
  const std::vector<Edit> edits = Writing(t, cfg, port, Json(80), {made});
  EXPECT_EQ(Edited(cfg, edits).at(at), Json::parse(R"({"key": "k", "origin": {"$blocks": [{"port": 80}]}})"));
  // Where the configuration holds the container already, only the value and what it excludes.
  const Json held = Edited(cfg, {{origin, made.value}});
  const std::vector<Edit> again = Writing(t, held, port, Json(81), {made});
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0], (Edit{port.where, Json(81)}));
  EXPECT_EQ(again[1], (Edit{origin / "$blocks" / 0 / "socket", std::nullopt}));
  // Beside a value at the top level, its alternative there.
  const Argument token{.address = "tivrak_x.a", .where = at / "token", .path = "token", .schema = "token"};
  EXPECT_EQ(Edited(cfg, Writing(t, cfg, token, Json("t"))).at(at), Json::parse(R"({"token": "t"})"));
}

// An update changes what the example writes, changes it back from another value, and sets at the
// create what the example leaves out, to empty or leave it out after.
TEST(Builder, AnUpdateChangesAnArgumentEachWay) {
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {Attr("name", value::Type::String(), true),
                               Attr("note", value::Type::String())};
  auto [run, every] = ExampleOf(t, "resource \"tivrak_x\" \"example\" {\n  name = \"a\"\n}\n");
  const Builder b(t, std::move(run), "tivrak_x.example", std::move(every));
  const auto said = [](const std::vector<Candidate>& cs) {
    std::vector<std::string> out;
    for (const Candidate& c : cs) {
      std::string line;
      for (const auto* each : {&c.edits, &c.changes}) {
        line += each == &c.changes ? " then" : "";
        for (const Edit& e : *each) line += " " + e.where.back() + (e.value ? "=" + e.value->dump() : " out");
      }
      out.push_back(line);
    }
    return out;
  };
  EXPECT_THAT(said(b.Changing("name")),
              ::testing::ElementsAre(" then name=\"a2\"", " name=\"a2\" then name=\"a\""));
  EXPECT_THAT(said(b.Changing("note")),
              ::testing::Contains(::testing::MatchesRegex(" note=\"[^\"]+\" then note out")));
  EXPECT_THAT(said(b.Changing("note")),
              ::testing::Contains(::testing::MatchesRegex(" note=\"[^\"]+\" then note=\"\"")));
  for (const Candidate& c : b.Changing("note")) EXPECT_TRUE(c.update());
}

// A block the example writes none of is made with its required members and, beside them, those
// the second configuration gives (its own checks refuse a made endpoint): the given value stands.
TEST(Builder, AMadeBlockTakesTheMembersGivenIt) {
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {Attr("name", value::Type::String(), true),
                               Attr("label", value::Type::String())};
  t.schema.block.block_types = {
      Blocks("hook", {Attr("endpoint", value::Type::String()), Attr("header", value::Type::String()),
                      Attr("note", value::Type::String())})};
  const std::string hcl = "resource \"tivrak_x\" \"example\" {\n  name = \"a\"\n}\n";
  const std::string hook = "/resource/tivrak_x/example/hook/$blocks/0";
  const auto written = [&](std::map<std::string, Json> given) {
    auto [run, every] = ExampleOf(t, hcl);
    const Builder b(t, std::move(run), "tivrak_x.example", std::move(every), std::move(given));
    const std::vector<Candidate> set = b.Setting("hook.header");
    return set.empty() ? Json() : Edited(b.run(), set.front().edits).at(Pointer(hook));
  };
  const Json plain = written({});
  EXPECT_FALSE(plain.contains("endpoint")) << plain.dump();
  const Json given = written({{"hook[0].endpoint", Json("https://a.example.com/ingest")}});
  EXPECT_EQ(given.value("endpoint", Json()), Json("https://a.example.com/ingest")) << given.dump();
  EXPECT_TRUE(given.contains("header")) << given.dump();
  EXPECT_FALSE(given.contains("note")) << given.dump();

  // The block set itself is made so too; an argument given a value of its own is still made one,
  // the second configuration's value being its change.
  auto [run, every] = ExampleOf(t, hcl);
  const Builder b(t, std::move(run), "tivrak_x.example", std::move(every),
                  {{"hook[0].endpoint", Json("https://a.example.com/ingest")}, {"label", Json("given")}});
  const std::vector<Candidate> hooks = b.Setting("hook"), labels = b.Setting("label");
  ASSERT_EQ(hooks.size(), 1u);
  EXPECT_EQ(Edited(b.run(), hooks.front().edits).at(Pointer(hook)).value("endpoint", Json()),
            Json("https://a.example.com/ingest"));
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_NE(labels.front().edits.back().value, Json("given"));
}

// A number (or a set of them) the example leaves out is set two ways, so that a check of two such
// numbers (two generations that must be one) sees them differ, and one of a version the platform
// holds sees another; one the example writes keeps its own first.
TEST(Builder, ANumberTheExampleLeavesOutIsSetTwoWays) {
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {Attr("first", value::Type::Number()), Attr("second", value::Type::Number()),
                               Attr("revoked", value::Type::Set(value::Type::Number()))};
  auto [run, every] = ExampleOf(t, "resource \"tivrak_x\" \"example\" {\n  first = 5\n}\n");
  const Builder b(t, std::move(run), "tivrak_x.example", std::move(every));
  const auto values = [&](const std::string& schema) {
    std::set<std::string> out;
    for (const Candidate& c : b.Setting(schema)) out.insert(c.edits.back().value->dump());
    return out;
  };
  for (const char* unwritten : {"second", "revoked"}) {
    EXPECT_EQ(values(unwritten).size(), 2u)
        << unwritten << ": " << ::testing::PrintToString(values(unwritten));
  }
  EXPECT_EQ(b.Setting("first").front().edits.back().value, Json(5));
}

// What no two elements of a list may be: its last again, and in capitals; given by reference, a
// made text in both cases, since a reference has no letters to change.
TEST(Builder, AListRepeatsItsLastElement) {
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {Attr("names", value::Type::List(value::Type::String()))};
  struct Row {
    const char* names;
    std::vector<std::string> want;
  };
  const std::vector<Row> rows = {
      {"[\"a\", \"b\"]", {R"(["a","b","b"])", R"(["a","b","B"])"}},
      {"[\"7\"]", {R"(["7","7"])"}},
      {"[var.name]", {R"([{"$unknown":null},{"$unknown":null}])", R"(["example","EXAMPLE"])"}},
  };
  for (const Row& r : rows) {
    auto [run, every] =
        ExampleOf(t, std::string("variable \"name\" {}\nresource \"tivrak_x\" \"example\" {\n  names = ") +
                         r.names + "\n}\n");
    const Builder b(t, std::move(run), "tivrak_x.example", std::move(every));
    std::vector<std::string> got;
    for (const Candidate& c : b.Repeating("names")) got.push_back(c.edits.at(0).value->dump());
    EXPECT_EQ(got, r.want) << r.names;
  }
  // A list the example leaves out: one made, its last element twice.
  auto [run, every] = ExampleOf(t, "resource \"tivrak_x\" \"example\" {\n}\n");
  const Builder b(t, std::move(run), "tivrak_x.example", std::move(every));
  const std::vector<Candidate> made = b.Repeating("names");
  ASSERT_EQ(made.size(), 1u);
  const Json list = *made.front().edits.back().value;
  ASSERT_TRUE(list.is_array() && list.size() >= 2) << list.dump();
  EXPECT_EQ(list.at(list.size() - 1), list.at(list.size() - 2));
}

// A set holds two elements alike as one: its last element again differs in the first member it
// writes that is not kept alike, and where none is left to differ it is not repeated; a list gets
// it as it is.
TEST(Builder, ASetRepeatsItsLastElementDifferingInAMember) {
  struct Row {
    const char* what;
    value::NestingMode nesting;
    std::vector<std::string> alike;
    const char* differs;  // the member the element again differs in; none: it is as it was
  };
  const std::vector<Row> rows = {
      {"a list", value::NestingMode::kList, {"value"}, nullptr},
      {"a set, its value alike", value::NestingMode::kSet, {"value"}, "description"},
      {"a set, nothing alike", value::NestingMode::kSet, {}, "value"},
      {"a set, every member alike", value::NestingMode::kSet, {"value", "description"}, nullptr},
  };
  for (const Row& r : rows) {
    TypeInfo t;
    t.name = "tivrak_x";
    t.schema.block.block_types = {
        Blocks("items", {Attr("value", value::Type::String()), Attr("description", value::Type::String())},
               r.nesting)};
    auto [run, every] = ExampleOf(t, R"(resource "tivrak_x" "example" {
  items {
    value       = "192.0.2.1"
    description = "first"
  }
  items {
    value       = "192.0.2.2"
    description = "second"
  }
}
)");
    const Builder b(t, std::move(run), "tivrak_x.example", std::move(every));
    const std::vector<Candidate> got = b.Repeating("items", r.alike);
    if (r.nesting == value::NestingMode::kSet && !r.differs) {
      EXPECT_TRUE(got.empty()) << r.what;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << r.what;
    const Json& list = *got.front().edits.at(0).value;
    ASSERT_EQ(list.size(), 3u) << r.what;
    const Json &last = list.at(1), &again = list.at(2);
    for (const char* m : {"value", "description"}) {
      const bool differs = r.differs && std::string(m) == r.differs;
      EXPECT_EQ(again.at(m) != last.at(m), differs) << r.what << ": " << m << " in " << list.dump();
    }
  }
}

// Left out as the toolkit reads it: taken away where written, the block made without it where
// the example writes none, and its zero for the schema-map toolkit, even where the schema needs it.
TEST(Builder, AnArgumentIsLeftOutAsTheToolkitReadsIt) {
  struct Row {
    const char* what;
    bool zero_is_unset;
    const char* schema;
    std::vector<std::string> want;
    std::vector<Rule> rules{};
  };
  const auto needed = [](std::vector<std::string> paths) {
    return std::vector<Rule>{Rule{.kind = Rule::Kind::kAtLeastOne, .paths = std::move(paths)}};
  };
  const std::vector<Rule> needs_note_or_port = needed({"note", "port"});
  const std::vector<Rule> needs_note_or_name = needed({"note", "name"});
  const std::vector<Rule> exactly_note_or_port = {
      Rule{.kind = Rule::Kind::kExactlyOne, .paths = {"note", "port"}}};
  const std::vector<Row> rows = {
      {"written", false, "note", {" note out"}},
      {"written, a zero unset", true, "note", {" note out", " note=\"\""}},
      // Left out, the last of a group the schema needs one of is refused by the group's check.
      {"the last of a group needed", true, "note", {" note=\"\"", " note out"}, needs_note_or_port},
      {"the last of a group of exactly one", true, "note", {" note=\"\"", " note out"}, exactly_note_or_port},
      {"another of the group written", true, "note", {" note out", " note=\"\""}, needs_note_or_name},
      {"required", false, "name", {}},
      {"required, a zero unset", true, "name", {" name=\"\""}},
      {"within a block not written",
       false,
       "origin.port",
       {" origin={\"$blocks\":[{\"host\":\"www.example.com\"}]} port out"}},
      {"not written", false, "port", {""}},
  };
  for (const Row& r : rows) {
    TypeInfo t;
    t.name = "tivrak_x";
    t.zero_is_unset = r.zero_is_unset;
    t.rules = r.rules;
    t.schema.block.attributes = {Attr("name", value::Type::String(), true),
                                 Attr("note", value::Type::String()), Attr("port", value::Type::Number())};
    t.schema.block.block_types = {
        Blocks("origin", {Attr("host", value::Type::String(), true), Attr("port", value::Type::Number())})};
    auto [run, every] =
        ExampleOf(t, "resource \"tivrak_x\" \"example\" {\n  name = \"a\"\n  note = \"n\"\n}\n");
    const Builder b(t, std::move(run), "tivrak_x.example", std::move(every));
    std::vector<std::string> got;
    for (const Candidate& c : b.LeavingOut(r.schema)) {
      std::string line;
      for (const Edit& e : c.edits) line += " " + e.where.back() + (e.value ? "=" + e.value->dump() : " out");
      got.push_back(line);
    }
    EXPECT_EQ(got, r.want) << r.what;
  }
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
