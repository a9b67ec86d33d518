// The configurations the walks build (builder.h), on small made-up types.
#include "docsgen/lifecycle/builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "docsgen/lifecycle/test_schema.h"
#include "testing/hcl/hcl.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;
using test_schema::Attr;
using test_schema::Blocks;
using value::RuleStep;
using value::Value;

// The example `hcl` of `t` (its block `tivrak_x.example`) as the walks read it: its JSON and
// every argument a user may write in it. Empty, failing the test, where it does not read.
std::pair<Json, std::vector<Argument>> ExampleOf(const TypeInfo& t, const std::string& hcl) {
  auto parsed = hcl::Parse(hcl, "resource.tf");
  if (!parsed.ok()) {
    ADD_FAILURE() << parsed.error().Message();
    return {};
  }
  auto config = hcl::ToTerraformJson({*parsed});
  if (!config.ok()) {
    ADD_FAILURE() << config.error().Message();
    return {};
  }
  const LoadedExample ex{
      .config = *config, .plan = *config, .run = *config, .main_addresses = {"tivrak_x.example"}};
  return {Json::parse(ex.run.json()), EveryArgument(ex, t)};
}

// ---- edits on a configuration ----

TEST(Builder, WhatMayNotBeSetBesideAnArgumentIsLeftOutAtItsLevel) {
  TypeInfo t;
  t.rules = {Rule{.kind = Rule::Kind::kExactlyOne, .paths = {"key", "token"}},
             Rule{.kind = Rule::Kind::kConflicting, .paths = {"origin.port", "origin.socket"}},
             Rule{.kind = Rule::Kind::kConflicting, .paths = {"token", "origin.host"}}};
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {"key": "k", "token": "t",
      "origin": {"$blocks": [{"host": "h", "socket": "/s"}]}}}}})");
  const Pointer at("/resource/tivrak_x/a");
  const auto left_out = [&](const std::string& schema, const Pointer& where) {
    std::vector<std::string> out;
    for (const Edit& e : WithoutAlternatives(t, cfg, schema, where)) {
      out.push_back(e.where.to_string() + (e.value ? " written" : " left out"));
    }
    return out;
  };
  EXPECT_THAT(left_out("key", at / "key"), ::testing::ElementsAre("/resource/tivrak_x/a/token left out"));
  // Within a block, its sibling; not what conflicts at another level (`origin.host` beside `token`).
  EXPECT_THAT(left_out("origin.port", at / "origin" / "$blocks" / 0 / "port"),
              ::testing::ElementsAre("/resource/tivrak_x/a/origin/$blocks/0/socket left out"));
  EXPECT_THAT(left_out("token", at / "token"), ::testing::ElementsAre("/resource/tivrak_x/a/key left out"));
  // What the configuration does not write is not left out again.
  EXPECT_THAT(WithoutAlternatives(t, Edited(cfg, {{at / "token", std::nullopt}}), "key", at / "key"),
              ::testing::IsEmpty());
}

// A block left without what it sets keeps what it cannot do without, and what is not an argument.
TEST(Builder, LeavingOutOptionalKeepsWhatTheBlockNeeds) {
  value::Block schema;
  value::Attribute computed = Attr("id", value::Type::String());
  computed.optional = false;
  computed.computed = true;
  schema.attributes = {Attr("name", value::Type::String(), true), Attr("rate", value::Type::Number()),
                       Attr("shedding", value::Type::Map(value::Type::String())),
                       Attr("note", value::Type::String()), computed};
  value::NestedBlock origin = Blocks("origin", {Attr("host", value::Type::String(), true)});
  origin.min_items = 1;
  schema.block_types = {
      Blocks("paths", {Attr("path", value::Type::String())}), origin,
      Blocks("timeouts", {Attr("create", value::Type::String())}, value::NestingMode::kSingle)};
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {
      "name": "a", "rate": 100, "shedding": {"on": "bots"}, "paths": {"$blocks": [{"path": "/search"}]},
      "origin": {"$blocks": [{"host": "h"}]}, "timeouts": {"create": "1m"}, "depends_on": ["tivrak_y.b"]}}}})");
  const Pointer body("/resource/tivrak_x/a");
  const std::vector<Edit> out = LeavingOutOptional(cfg, body, schema);
  std::vector<std::string> left;
  for (const Edit& e : out) {
    EXPECT_FALSE(e.value) << e.where.to_string();
    left.push_back(e.where.to_string());
  }
  // The note it does not write, the name and origin it needs, the timeouts and what is no argument stay.
  EXPECT_EQ(left, (std::vector<std::string>{"/resource/tivrak_x/a/rate", "/resource/tivrak_x/a/shedding",
                                            "/resource/tivrak_x/a/paths"}));
  EXPECT_EQ(Edited(cfg, out).at(body), Json::parse(R"({"name": "a", "origin": {"$blocks": [{"host": "h"}]},
      "timeouts": {"create": "1m"}, "depends_on": ["tivrak_y.b"]})"));
}

TEST(Builder, EditsWrittenTogetherMergeUnlessTheyWriteOnePlaceTwoWays) {
  const Pointer name("/resource/tivrak_x/a/name"), note("/resource/tivrak_x/a/note"),
      origin("/resource/tivrak_x/a/origin"), host("/resource/tivrak_x/a/origin/0/host");
  const Candidate a{{{name, Json("n2")}}}, b{{{note, std::nullopt}}}, c{{{name, Json("n3")}}};
  const Candidate update{{}, {{origin, Json::array()}}}, inner{{}, {{host, Json("h")}}};
  const std::optional<Candidate> ab = Merged(a, b);
  ASSERT_TRUE(ab.has_value());
  EXPECT_EQ(ab->edits, (std::vector<Edit>{{name, Json("n2")}, {note, std::nullopt}}));
  EXPECT_FALSE(ab->update());
  EXPECT_FALSE(Merged(a, c).has_value());
  EXPECT_EQ(Merged(a, a)->edits.size(), 1u) << "the same edit twice is one";
  EXPECT_THAT(Product({a, c}, {b, update}), ::testing::SizeIs(4));
  EXPECT_THAT(Product({a, c}, {a}), ::testing::SizeIs(1)) << "c with a writes the name two ways";
  EXPECT_THAT(Product({a, c}, {b, update}, 3), ::testing::SizeIs(3));
  EXPECT_TRUE(Disjoint(a, b));
  EXPECT_FALSE(Disjoint(update, inner)) << "a place within another's";

  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {"name": "n", "note": "x"}}}})");
  EXPECT_EQ(Edited(cfg, Merged(*ab, update)->edits),
            Json::parse(R"({"resource": {"tivrak_x": {"a": {"name": "n2"}}}})"));
  EXPECT_EQ(Edited(cfg, {{note, std::nullopt}, {note, std::nullopt}}),
            Json::parse(R"({"resource": {"tivrak_x": {"a": {"name": "n"}}}})"))
      << "what is left out already stays so";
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

// ---- the block as the plug-in reads it ----

// The configuration a plan sends: literals as written, references unknown, the rest null.
TEST(Builder, AConfiguredValueHasItsReferencesUnknown) {
  const Json cfg = Json::parse(R"({"data": {"tivrak_d": {"d": {"domain": "${tivrak_y.y.name}", "region": "eu",
      "datacenters": [{"name": "a"}]}}}})");
  const Value v = ConfiguredValue(cfg, "data.tivrak_d.d", test_schema::Results());
  EXPECT_FALSE(v.GetAttr("domain").IsKnown());
  EXPECT_EQ(v.GetAttr("region"), Value::String("eu"));
  EXPECT_TRUE(v.GetAttr("status").IsNull());
  ASSERT_EQ(v.GetAttr("datacenters").Length(), 1u);
  EXPECT_EQ(v.GetAttr("datacenters").Elements().front().GetAttr("name"), Value::String("a"));
  EXPECT_TRUE(ConfiguredValue(cfg, "data.tivrak_d.other", test_schema::Results()).IsNull());
}

// ---- values known only after apply ----

Late LateAt(const char* address, const char* where, const char* path, Json v) {
  return Late{Argument{.address = address, .where = Pointer(where), .path = path, .schema = path},
              std::move(v)};
}

TEST(Builder, LateValuesAreReferencesToOneTerraformData) {
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {"name": "n", "rule": [{"port": 80}]}}}})");
  const Json got = WithLate(cfg,
                            {LateAt("tivrak_x.a", "/resource/tivrak_x/a/name", "name", "n"),
                             LateAt("tivrak_x.a", "/resource/tivrak_x/a/rule/0/port", "rule[0].port", 81)},
                            2);
  const Json want = Json::parse(R"({"resource": {
      "tivrak_x": {"a": {"name": "${terraform_data.late.output.a0}", "rule": [{"port": "${terraform_data.late.output.a1}"}]}},
      "terraform_data": {"late": {"input": {"a0": "n", "a1": 81}, "triggers_replace": 2}}}})");
  EXPECT_EQ(got, want);
  EXPECT_EQ(WithLate(cfg, {}), cfg) << "nothing late, nothing added";

  // Terraform's other JSON form: a list of objects of types.
  const Json listed = Json::parse(R"({"resource": [{"tivrak_x": {"a": {"name": "n"}}}]})");
  const Json in_list = WithLate(listed, {LateAt("tivrak_x.a", "/resource/0/tivrak_x/a/name", "name", "m")});
  EXPECT_EQ(in_list.at(Pointer("/resource/1/terraform_data/late/input/a0")), "m");
  EXPECT_EQ(in_list.at(Pointer("/resource/0/tivrak_x/a/name")), "${terraform_data.late.output.a0}");
}

TEST(Builder, ADataSourceReadAtApplyHasEveryResultBuiltIntoAResource) {
  const Json cfg =
      Json::parse(R"({"data": {"tivrak_d": {"d": {"domain": "x.com", "depends_on": ["tivrak_y.y"]}}}})");
  const Json got = WithReadAtApply(cfg, "data.tivrak_d.d",
                                   {LateAt("data.tivrak_d.d", "/data/tivrak_d/d/domain", "domain", "x.com")},
                                   test_schema::Results());
  EXPECT_EQ(got.at(Pointer("/data/tivrak_d/d/domain")), "${terraform_data.late.output.a0}");
  EXPECT_EQ(got.at(Pointer("/data/tivrak_d/d/depends_on")),
            Json::parse(R"(["tivrak_y.y", "terraform_data.late"])"));
  EXPECT_EQ(got.at(Pointer("/resource/terraform_data/built/input")), Json::parse(R"({
      "status": "${data.tivrak_d.d.status}", "region": "${data.tivrak_d.d.region}",
      "datacenters": "${data.tivrak_d.d.datacenters}"})"));

  // Without arguments it still waits for the late object, which then holds nothing.
  const Json bare = WithReadAtApply(Json::parse(R"({"data": {"tivrak_d": {"d": {}}}})"), "tivrak_d.d", {},
                                    test_schema::Results());
  EXPECT_EQ(bare.at(Pointer("/data/tivrak_d/d/depends_on")), Json::parse(R"(["terraform_data.late"])"));
  EXPECT_EQ(bare.at(Pointer("/resource/terraform_data/late/input")), Json::object());
}

TEST(Builder, ParentsAreTheManagedBlocksReferredTo) {
  const Json cfg = Json::parse(R"({"resource": {
      "tivrak_p": {"p": {"name": "p"}, "q": {"name": "q"}},
      "tivrak_c": {"c": {"parent": "${tivrak_p.p.id}", "doc": "{\"q\": \"${tivrak_p.q.id}\", \"p\": \"${tivrak_p.p.name}\"}",
                         "ctr": "${data.tivrak_ctr.c.id}", "v": "${var.x}", "lit": "$${tivrak_p.q.id}",
                         "late": "${terraform_data.late.output.a0}", "self": "${tivrak_c.c.id}", "gone": "${tivrak_z.z.id}"}}},
      "terraform_data": {"late": {}}, "data": {"tivrak_ctr": {"c": {}}}})");
  EXPECT_THAT(Parents(cfg, {"tivrak_c.c"}), ::testing::ElementsAre("tivrak_p.p", "tivrak_p.q"));
}

TEST(Builder, ListsOfTwoOrMoreBlocksOrObjectsAreReversed) {
  const Json cfg = Json::parse(R"({"$native_syntax": true, "resource": {"tivrak_x": {"a": {
      "target": {"$blocks": [{"id": 1, "w": [{"k": 1}, {"k": 2}]}, {"id": 2}]},
      "one": {"$blocks": [{"id": 3}]}, "tags": ["b", "a"], "objs": [{"n": 1}, {"n": 2}, {"n": 3}]}}}})");
  std::vector<std::string> got;
  for (const Pointer& p : Lists(cfg, {"tivrak_x.a"})) got.push_back(p.to_string());
  EXPECT_THAT(got, ::testing::UnorderedElementsAre("/resource/tivrak_x/a/target/$blocks",
                                                   "/resource/tivrak_x/a/target/$blocks/0/w",
                                                   "/resource/tivrak_x/a/objs"));
  const Json reversed = Reversed(cfg, Pointer("/resource/tivrak_x/a/objs"));
  EXPECT_EQ(reversed.at(Pointer("/resource/tivrak_x/a/objs")),
            Json::parse(R"([{"n": 3}, {"n": 2}, {"n": 1}])"));
}

// Members of one document's edits make one edit of its argument, in the form it is written in; a
// document with a reference in its text is not one to edit.
TEST(Builder, MembersOfADocumentAreOneEditOfItsArgument) {
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {
      "text": "{\"on\": true, \"n\": {\"m\": 1}}", "call": {"$call": ["jsonencode", [{"id": 1}]]},
      "ref": "{\"id\": \"${tivrak_y.b.id}\"}"}}}})");
  const Pointer text("/resource/tivrak_x/a/text"), call("/resource/tivrak_x/a/call"),
      ref("/resource/tivrak_x/a/ref");
  const std::vector<Edit> edits =
      MemberEdits(cfg, {{.argument = text, .at = Pointer("/on")},
                        {.argument = call, .at = Pointer("/0/lock"), .value = Json(true)},
                        {.argument = text, .at = Pointer("/n/m"), .value = Json(2)},
                        {.argument = ref, .at = Pointer("/id")}});
  ASSERT_EQ(edits.size(), 2u) << "one edit an argument, none of a text with a reference";
  const Json edited = Edited(cfg, edits);
  EXPECT_EQ(edited.at(text), R"({"n":{"m":2}})");
  EXPECT_EQ(edited.at(call), Json::parse(R"({"$call": ["jsonencode", [{"id": 1, "lock": true}]]})"));
  EXPECT_EQ(edited.at(ref), cfg.at(ref));
}

// A plan reads only what something refers to: a data block nothing names goes, in either of
// Terraform's JSON forms.
TEST(Builder, DataNothingRefersToIsLeftOut) {
  const Json cfg =
      Json::parse(R"({"data": {"tivrak_d": {"used": {}, "unused": {}}, "tivrak_e": [{"dep": [{}]}]},
      "resource": {"tivrak_x": {"a": {"id": "${data.tivrak_d.used.id}", "depends_on": ["data.tivrak_e.dep"]}}}})");
  EXPECT_EQ(WithoutUnreadData(cfg).at("data"),
            Json::parse(R"({"tivrak_d": {"used": {}}, "tivrak_e": [{"dep": [{}]}]})"));
  Json none = cfg;
  none["resource"]["tivrak_x"]["a"] = Json::object();
  EXPECT_EQ(WithoutUnreadData(none).at("data"), Json::parse(R"({"tivrak_d": {}, "tivrak_e": [{}]})"));
}

// ---- configurations that break a declared rule ----

// A break as a line: its step, each edit ("/pointer=value", "/pointer left out"), each change
// after "then", and what the rule refuses in process.
std::string Said(const Break& b) {
  std::string out = std::string(b.step == RuleStep::kValidate ? "validate"
                                : b.step == RuleStep::kPlan   ? "plan"
                                                              : "apply");
  const auto edits = [&](const std::vector<Edit>& es) {
    for (const Edit& e : es)
      out += " " + e.where.to_string() + (e.value ? "=" + e.value->dump() : " left out");
  };
  edits(b.how.edits);
  if (b.update()) {
    out += "; then";
    edits(b.how.changes);
  }
  for (const value::Diagnostic& d : b.expected)
    out += "; \"" + d.summary + "\" at " + d.attribute->ToString();
  return out;
}

TEST(RuleBreaks, EachRuleIsBrokenFromItsDeclarationOnTheExample) {
  using value::Rule;
  using value::When;
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {Attr("name", value::Type::String(), true), Attr("note", value::Type::String()),
                               Attr("mode", value::Type::String()), Attr("port", value::Type::Number()),
                               Attr("flag", value::Type::Bool())};
  t.schema.block.block_types = {
      Blocks("origin", {Attr("host", value::Type::String(), true), Attr("port", value::Type::Number())})};
  t.facts["mode"].allowed = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "o", "p", "q"};
  t.declared = {
      Rule::Required("note"),
      Rule::RequiredWith("mode", {"port"}),
      Rule::RefusedWhen("port", When::Is("mode", {"b"})).At(RuleStep::kApply),
      Rule::NotChangeable("name"),
      Rule::RequiredWhen("port", When::Is("host", {"x.example.com"})).Within("origin"),
      Rule::RequiredWhen("flag", When::Creating()),
      Rule::Check("`note` is not blank.",
                  [](const value::RuleView& v, value::Diagnostics* out) {
                    if (v.At("note").set() && v.At("note").text.empty())
                      out->AddError("blank note", "", v.PathOf("note"));
                  })
          .About({"note"}),
      // An allowed value its sentence quotes is tried before the others, which would use up the
      // pairs with `note` first.
      Rule::Check("With `mode` `q`, `note` is not blank.",
                  [](const value::RuleView& v, value::Diagnostics* out) {
                    if (v.At("mode").text == "q" && v.At("note").set() && v.At("note").text.empty())
                      out->AddError("blank q note", "", v.PathOf("note"));
                  })
          .About({"mode", "note"}),
      Rule::Check("Nothing the walk writes breaks it.", [](const value::RuleView&, value::Diagnostics*) {})
          .About({"note"}),
  };
  auto [run, every] = ExampleOf(t, R"(resource "tivrak_x" "example" {
  name = "a"
  note = "n"
  mode = "a"
  port = 1
  flag = true
  origin {
    host = "h.example.com"
    port = 2
  }
}
)");
  const Breaker breaker(t, std::move(run), "tivrak_x.example", std::move(every));
  const std::string at = "/resource/tivrak_x/example";
  const std::vector<std::string> want = {
      "validate " + at + "/note left out; \"`note` must be set.\" at note",
      "validate " + at + "/mode=\"a\" " + at +
          "/port left out; \"When `mode` is set, `port` must be set too.\" at port",
      "apply " + at + "/mode=\"b\" " + at +
          "/port=1; \"`port` cannot be set when `mode` is `b`. Checked at apply, not at plan.\" at port",
      "plan; then " + at + "/name=\"a2\"; \"`name` cannot change once the object is created.\" at name",
      "validate " + at + "/origin/$blocks/0/host=\"x.example.com\" " + at +
          "/origin/$blocks/0/port left out; \"In each `origin`, `port` is required when `host` is "
          "`x.example.com`.\" at origin[0].port",
      "plan " + at + "/flag left out; \"`flag` is required to create.\" at flag",
      "validate " + at + "/note=\"\"; \"blank note\" at note",
      "validate " + at + "/mode=\"q\" " + at + "/note=\"\"; \"blank q note\" at note",
  };
  std::vector<std::string> got;
  std::vector<Break> breaks;
  for (const Rule& r : t.declared) {
    std::string why;
    if (std::optional<Break> b = breaker.BreakOf(r, &why)) {
      got.push_back(Said(*b));
      breaks.push_back(std::move(*b));
    } else {
      got.push_back("none: " + why);
    }
  }
  ASSERT_EQ(got.size(), want.size() + 1);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << t.declared[i].Sentence();
  EXPECT_THAT(got.back(), ::testing::StartsWith("none: "));
  EXPECT_THAT(got.back(), ::testing::EndsWith(std::string(" ") + kNoneRefused));

  // What it writes a value to is what the unknown play gives late; what it leaves out is not.
  EXPECT_TRUE(breaks[0].inputs.empty());
  ASSERT_EQ(breaks[2].inputs.size(), 2u);
  EXPECT_EQ(breaks[2].inputs[0].to_string(), at + "/mode");
  ASSERT_EQ(breaks[3].inputs.size(), 1u);
  EXPECT_EQ(breaks[3].inputs[0].to_string(), at + "/name");

  // Breaks of different arguments are played together where each still refuses; two that write
  // one argument two ways are not.
  EXPECT_TRUE(breaker.StillRefused({&breaks[0], &breaks[4]}));
  EXPECT_FALSE(Breaker::Together({&breaks[1], &breaks[2]}).has_value());
  EXPECT_FALSE(Disjoint(breaks[1].how, breaks[2].how));
  EXPECT_TRUE(Disjoint(breaks[0].how, breaks[4].how));
}

// A break that another rule refuses at a step of its own (a made block that needs another format)
// takes what that rule takes, and what the next one takes after it, so that with its inputs
// unknown nothing but the broken rule refuses it.
TEST(RuleBreaks, ABreakTakesWhatTheOtherRulesThatRefuseItTake) {
  using value::Rule;
  using value::When;
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {Attr("name", value::Type::String(), true),
                               Attr("format", value::Type::String(), true),
                               Attr("delimiter", value::Type::String())};
  t.schema.block.block_types = {
      Blocks("hook", {Attr("header", value::Type::String()), Attr("value", value::Type::String())})};
  t.facts["format"].allowed = {"TEXT", "JSON"};
  t.declared = {
      Rule::Together({"header", "value"}).Within("hook"),
      Rule::RefusedWhen("format", {"TEXT"}, When::Set("hook")),
      Rule::RefusedWhen("delimiter", When::Is("format", {"JSON"})),
  };
  auto [run, every] = ExampleOf(t, R"(resource "tivrak_x" "example" {
  name      = "a"
  format    = "TEXT"
  delimiter = "SPACE"
}
)");
  const Breaker breaker(t, std::move(run), "tivrak_x.example", std::move(every));
  const std::string at = "/resource/tivrak_x/example";
  std::string why;
  const std::optional<Break> b = breaker.BreakOf(t.declared[0], &why);
  ASSERT_TRUE(b) << why;
  EXPECT_EQ(Said(*b),
            "validate " + at + "/hook={\"$blocks\":[{}]} " + at + "/hook/$blocks/0/header=\"Example\" " + at +
                "/hook/$blocks/0/value left out " + at + "/format=\"JSON\" " + at +
                "/delimiter left out; \"In each `hook`, `header` and `value` are set together or not "
                "at all.\" at hook[0].value");
  EXPECT_EQ(breaker.RefusedByAnother(t.declared[0], b->how), nullptr);

  // One rule deep is not enough here: the format the first takes is one the second refuses.
  Candidate made;
  for (const Edit& e : b->how.edits) {
    if (e.where.to_string().find("/hook") != std::string::npos) made.edits.push_back(e);
  }
  EXPECT_EQ(breaker.RefusedByAnother(t.declared[0], made), &t.declared[1]);
  EXPECT_FALSE(breaker.Completed(t.declared[0], RuleStep::kValidate, made, 1));
  EXPECT_TRUE(breaker.Completed(t.declared[0], RuleStep::kValidate, made, 2));
}

// The count a check's sentence states of the lists it names, and a list one element over it.
TEST(RuleBreaks, AListOverTheCountItsSentenceStatesIsTried) {
  struct Row {
    const char* sentence;
    std::optional<size_t> limit;
    std::vector<std::string> lists;
  };
  const std::vector<Row> rows = {
      {"With `wide = true`, at most 3 `items` and `tags` together.", 3, {"items", "tags"}},
      {"At most 1,000 `items`; `tags` is another matter.", 1000, {"items"}},
      {"Each of `items` is at most 255 bytes.", std::nullopt, {}},
      {"At most one `items` is primary.", std::nullopt, {}},
      {"`items` is not blank.", std::nullopt, {}},
  };
  for (const Row& r : rows) {
    std::vector<std::string> lists;
    EXPECT_EQ(StatedLimit(r.sentence, &lists), r.limit) << r.sentence;
    EXPECT_EQ(lists, r.lists) << r.sentence;
  }

  using value::Rule;
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {
      Attr("name", value::Type::String(), true), Attr("items", value::Type::List(value::Type::String())),
      Attr("tags", value::Type::Set(value::Type::Number())), Attr("wide", value::Type::Bool())};
  t.declared = {Rule::Check("With `wide = true`, at most 3 `items` and `tags` together.",
                            [](const value::RuleView& v, value::Diagnostics* out) {
                              const auto count = [&](const char* p) {
                                return v.At(p).set() ? std::stoul(v.At(p).text) : 0ul;
                              };
                              if (v.At("wide").text == "true" && count("items") + count("tags") > 3)
                                out->AddError("too many", "", v.PathOf("items"));
                            })};
  auto [run, every] = ExampleOf(t, R"(resource "tivrak_x" "example" {
  name  = "a"
  items = ["i-1"]
}
)");
  const Breaker breaker(t, std::move(run), "tivrak_x.example", std::move(every));
  const std::string at = "/resource/tivrak_x/example";
  const std::vector<Candidate> counted = breaker.Counting(t.declared[0]);
  ASSERT_EQ(counted.size(), 2u);
  for (const Candidate& c : counted) {
    const Json made = Edited(breaker.run(), c.edits);
    EXPECT_EQ(made.at(Pointer(at + "/wide")), Json(true)) << made.dump();
  }
  const Json items = Edited(breaker.run(), counted[0].edits).at(Pointer(at + "/items"));
  EXPECT_EQ(items.size(), 4u) << items.dump();
  EXPECT_EQ(items.front(), Json("i-1")) << items.dump();
  EXPECT_EQ(std::set<Json>(items.begin(), items.end()).size(), 4u) << items.dump();
  const Json tags = Edited(breaker.run(), counted[1].edits).at(Pointer(at + "/tags"));
  EXPECT_EQ(std::set<Json>(tags.begin(), tags.end()).size(), 4u) << tags.dump();

  // No other way of writing it breaks the check in process: the counted list does.
  std::string why;
  const std::optional<Break> b = breaker.BreakOf(t.declared[0], &why);
  ASSERT_TRUE(b) << why;
  EXPECT_THAT(Said(*b), ::testing::EndsWith("; \"too many\" at items"));
}

// A check that one argument changes beside another: the platform fills `names` in, so only the
// update that writes them as the create stored them keeps them from changing. Such a change is
// tried, holds the stored names once resolved, and is never judged in process, where they are not
// known.
TEST(RuleBreaks, AChangeBesideWhatThePlatformFillsInWritesItAsStored) {
  using value::Rule;
  TypeInfo t;
  t.name = "tivrak_x";
  value::Attribute flag = Attr("flag", value::Type::Bool()),
                   names = Attr("names", value::Type::Set(value::Type::String()));
  flag.computed = names.computed = true;
  t.schema.block.attributes = {Attr("name", value::Type::String(), true), flag, names,
                               Attr("note", value::Type::String())};
  // Refuses only what no configuration of known values writes: it is never played in process.
  t.declared = {Rule::Check("When `flag` changes to `false`, `names` must change too.",
                            [](const value::RuleView& v, value::Diagnostics* out) {
                              if (v.At("names").unknown())
                                out->AddError("names unknown", "", v.PathOf("names"));
                            })
                    .About({"flag", "names", "note"})
                    .At(RuleStep::kPlan)};
  auto [run, every] = ExampleOf(t, "resource \"tivrak_x\" \"example\" {\n  name = \"a\"\n}\n");
  const Breaker breaker(t, run, "tivrak_x.example", std::move(every));
  const Pointer at_names("/resource/tivrak_x/example/names");
  std::vector<std::string> stored;
  const Candidate* the_break = nullptr;
  const std::vector<Candidate> candidates = breaker.Candidates(t.declared[0]);
  for (const Candidate& c : candidates) {
    std::string line, as_stored;
    for (const auto* each : {&c.edits, &c.changes}) {
      line += each == &c.changes ? " then" : "";
      for (const Edit& e : *each) {
        line += " " + e.where.back() + (e.as_stored ? " stored" : e.value ? "=" + e.value->dump() : " out");
        if (e.as_stored) as_stored = e.value ? e.value->dump() : "out";
      }
    }
    if (as_stored.empty()) continue;
    EXPECT_EQ(as_stored, R"({"$unknown":null})") << line << ": unknown until played";
    stored.push_back(line);
    if (line == " flag=true then flag=false names stored") the_break = &c;
  }
  EXPECT_THAT(stored, ::testing::Contains(" flag=true then flag=false names stored"));
  EXPECT_THAT(stored, ::testing::Contains(::testing::HasSubstr("flag stored")));
  // Not what the platform does not fill in, nor beside a change that leaves the other out.
  EXPECT_THAT(stored, ::testing::Not(::testing::Contains(::testing::HasSubstr("note stored"))));
  EXPECT_THAT(stored, ::testing::Not(::testing::Contains(::testing::HasSubstr("flag out names stored"))));

  std::string why;
  EXPECT_FALSE(breaker.BreakOf(t.declared[0], &why).has_value()) << "judged in process";
  EXPECT_THAT(why, ::testing::EndsWith(std::string(" ") + kNoneRefused));

  ASSERT_NE(the_break, nullptr);
  const Value held = Value::ObjectOf(
      {{"name", Value::String("a")},
       {"flag", Value::Bool(true)},
       {"names",
        Value::Set(value::Type::String(), {Value::String("a.example.com"), Value::String("b.example.com")})},
       {"note", Value::Null(value::Type::String())}});
  const Candidate resolved = breaker.Resolved(*the_break, held);
  const Json next = Edited(Edited(run, resolved.edits), resolved.changes);
  EXPECT_EQ(next.at(at_names), Json::array({"a.example.com", "b.example.com"}));
  EXPECT_THAT(InputsOf(resolved), ::testing::Contains(at_names)) << "given late by its unknown play";
  const Value none = Value::ObjectOf({{"name", Value::String("a")},
                                      {"flag", Value::Bool(true)},
                                      {"names", Value::Null(value::Type::Set(value::Type::String()))},
                                      {"note", Value::Null(value::Type::String())}});
  const Candidate left = breaker.Resolved(*the_break, none);
  EXPECT_FALSE(Edited(Edited(run, left.edits), left.changes).contains(at_names)) << "stored as nothing";
}

// What breaks a rule in a block the example does not write: a check of the names within one is
// broken by the block made with two elements of one name, and a check of what an update may take
// away by the block set at the create and then left out; that create written so that the type's
// other rules take it (its hosts need `mode` `tunnel`), where it would be refused first.
TEST(RuleBreaks, WhatTheExampleDoesNotWriteIsMadeToBreakARule) {
  using value::Rule;
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {Attr("name", value::Type::String(), true),
                               Attr("mode", value::Type::String())};
  auto service = std::make_shared<value::Block>();
  service->attributes = {Attr("status", value::Type::String(), true)};
  service->block_types = {Blocks("rule", {Attr("name", value::Type::String(), true)})};
  t.schema.block.block_types = {Blocks("hosts", {Attr("host", value::Type::String())}),
                                value::NestedBlock{.type_name = "service", .block = std::move(service)}};
  t.facts["mode"].allowed = {"tcp", "tunnel"};
  t.declared = {
      Rule::Check("Each rule of `service` has a name of its own.",
                  [](const value::RuleView& v, value::Diagnostics* out) {
                    for (const auto& s : v.Elements("service")) {
                      std::set<std::string> seen;
                      for (const auto& r : s->Elements("rule")) {
                        if (!seen.insert(r->At("name").text).second)
                          out->AddError("name again", "", r->PathOf("name"));
                      }
                    }
                  })
          .About({"service"}),
      Rule::Check("`hosts` is set only when `mode` is `tunnel`.",
                  [](const value::RuleView& v, value::Diagnostics* out) {
                    if (!v.Elements("hosts").empty() && v.At("mode").text != "tunnel")
                      out->AddError("hosts not tunnel", "", v.PathOf("hosts"));
                  })
          .About({"hosts"}),
      Rule::Check("An update keeps a `hosts` block.",
                  [](const value::RuleView& v, value::Diagnostics* out) {
                    const value::Seen before = v.Prior("hosts");
                    if (v.Elements("hosts").empty() && before.set() && before.text != "0")
                      out->AddError("hosts all gone", "", v.PathOf("hosts"));
                  })
          .About({"hosts"})
          .At(RuleStep::kPlan),
  };
  auto [run, every] = ExampleOf(t, "resource \"tivrak_x\" \"example\" {\n  name = \"a\"\n}\n");
  const Breaker breaker(t, std::move(run), "tivrak_x.example", std::move(every),
                        {{"hosts[0].host", Json("db.example.com")}});
  const std::string at = "/resource/tivrak_x/example";
  const std::vector<std::string> want = {
      "validate " + at +
          R"(/service={"$blocks":[{"status":"Example","rule":{"$blocks":[{"name":"Example"},{"name":"Example"}]}}]})" +
          "; \"name again\" at service[0].rule[1].name",
      "validate " + at + R"(/hosts={"$blocks":[{"host":"db.example.com"}]}; "hosts not tunnel" at hosts)",
      "plan " + at + R"(/hosts={"$blocks":[{"host":"db.example.com"}]} )" + at + "/mode=\"tunnel\"; then " +
          at + "/hosts left out; \"hosts all gone\" at hosts",
  };
  for (size_t i = 0; i < want.size(); ++i) {
    std::string why;
    const std::optional<Break> b = breaker.BreakOf(t.declared[i], &why);
    EXPECT_EQ(b ? Said(*b) : "none: " + why, want[i]) << t.declared[i].Sentence();
  }
}

// The arguments a sentence names in backticks, also where it quotes one with its value, and
// nothing that is no argument of the block.
TEST(RuleBreaks, ASentenceNamesTheArgumentsItQuotes) {
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {Attr("name", value::Type::String(), true), Attr("port", value::Type::Number()),
                               Attr("flag", value::Type::Bool())};
  auto [run, every] = ExampleOf(t, "resource \"tivrak_x\" \"example\" {\n  name = \"a\"\n}\n");
  const Breaker breaker(t, std::move(run), "tivrak_x.example", std::move(every));
  struct Row {
    const char* sentence;
    std::vector<std::string> named;
  };
  const std::vector<Row> rows = {
      {"With `flag = true`, `port` is at most `80`.", {"flag", "port"}},
      {"`port` and `port = 1` and `name`.", {"port", "name"}},
      {"`Flag = true` and `a b = c` name nothing.", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(breaker.Named(r.sentence), r.named) << r.sentence;
}

// A check's sentence that names a member deeper within what it is about (`rsa` of `servers.certs`)
// has it left out of a block made for it, beside the value the sentence quotes; nothing of the
// same name outside what it is about is tried.
TEST(RuleBreaks, ACheckTriesWhatItsSentenceNamesDeeperWithinWhatItIsAbout) {
  TypeInfo t;
  t.name = "tivrak_x";
  value::NestedBlock servers = Blocks("servers", {Attr("kind", value::Type::String(), true)});
  auto block = std::make_shared<value::Block>(*servers.block);
  block->block_types = {
      Blocks("certs", {Attr("rsa", value::Type::String()), Attr("ecdsa", value::Type::String())})};
  servers.block = std::move(block);
  t.schema.block.attributes = {Attr("name", value::Type::String(), true)};
  t.schema.block.block_types = {servers, Blocks("other", {Attr("rsa", value::Type::String())})};
  const value::Rule check =
      value::Rule::Check("A `servers` element whose `kind` is `X` has `certs` with `rsa` or `ecdsa`.",
                         [](const value::RuleView&, value::Diagnostics*) {})
          .About({"servers"});
  auto [run, every] = ExampleOf(t, R"(resource "tivrak_x" "example" {
  name = "a"
  servers {
    kind = "Y"
  }
}
)");
  const Breaker breaker(t, std::move(run), "tivrak_x.example", std::move(every));
  const Pointer server("/resource/tivrak_x/example/servers/$blocks/0");
  const Edit x{server / "kind", Json("X")};
  const Edit rsa_out{server / "certs" / "$blocks" / 0 / "rsa", std::nullopt};
  const std::vector<Candidate> candidates = breaker.Candidates(check);
  const auto has = [](const Candidate& c, const Edit& e) {
    return std::find(c.edits.begin(), c.edits.end(), e) != c.edits.end();
  };
  EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(),
                          [&](const Candidate& c) { return has(c, x) && has(c, rsa_out); }));
  for (const Candidate& c : candidates) {
    for (const Pointer& p : c.Touches())
      EXPECT_THAT(p.to_string(), ::testing::Not(::testing::HasSubstr("/other")));
  }
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
