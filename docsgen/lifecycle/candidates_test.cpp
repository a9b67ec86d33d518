// The configurations that may break a declared rule, and their order (candidates.h).
#include "docsgen/lifecycle/candidates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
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
using value::Rule;

// Candidates as lines: each edit by its last step ("=value" or " out"), each change after "then".
std::vector<std::string> Said(const std::vector<Candidate>& cs) {
  std::vector<std::string> out;
  for (const Candidate& c : cs) {
    std::string line;
    for (const auto* each : {&c.edits, &c.changes}) {
      line += each == &c.changes && !c.changes.empty() ? " then" : "";
      for (const Edit& e : *each) line += " " + e.where.back() + (e.value ? "=" + e.value->dump() : " out");
    }
    out.push_back(line);
  }
  return out;
}

// A check that does nothing, about `about` (none: what its sentence names).
Rule Check(const char* sentence, std::vector<std::string> about = {}) {
  Rule r = Rule::Check(sentence, [](const value::RuleView&, value::Diagnostics*) {});
  return about.empty() ? std::move(r) : std::move(r).About(std::move(about));
}

// The small type most of the cases below write: its example writes `name`, `mode` and `note`.
struct Fixture {
  TypeInfo t;
  std::unique_ptr<Builder> builder;
  std::unique_ptr<RuleCandidates> ways;
  Fixture() {
    t.name = "tivrak_x";
    t.schema.block.attributes = {Attr("name", value::Type::String(), true),
                                 Attr("mode", value::Type::String()), Attr("note", value::Type::String()),
                                 Attr("port", value::Type::Number())};
    t.schema.block.block_types = {
        Blocks("origin", {Attr("host", value::Type::String(), true), Attr("port", value::Type::Number())})};
    t.facts["mode"].allowed = {"a", "b", "HINFO"};
    auto [run, every] = ExampleOf(t, R"(resource "tivrak_x" "example" {
  name = "a"
  mode = "a"
  note = "n"
}
)");
    builder = std::make_unique<Builder>(t, std::move(run), "tivrak_x.example", std::move(every));
    ways = std::make_unique<RuleCandidates>(*builder);
  }
};

// What a check is about: what it declares, within its scope; else the arguments its sentence names,
// by name where it writes one with its value, and nothing that is no argument.
TEST(RuleCandidates, ACheckIsAboutWhatItDeclaresElseWhatItsSentenceNames) {
  const Fixture f;
  EXPECT_EQ(f.ways->About(Check("Anything.", {"mode"})), std::vector<std::string>{"mode"});
  EXPECT_EQ(f.ways->About(Check("Anything.", {"port"}).Within("origin")),
            std::vector<std::string>{"origin.port"});
  EXPECT_EQ(f.ways->About(Check("With `port = 1`, `note` and `HINFO` and `nothing`.")),
            (std::vector<std::string>{"port", "note"}));
}

// The words its sentence quotes that name no argument nor what holds one, at most kWordsTried.
TEST(RuleCandidates, ACheckTriesTheWordsItsSentenceQuotes) {
  const Fixture f;
  EXPECT_EQ(f.ways->Words(Check("`mode` `HINFO` needs `note`; `origin` `TXT` not `host`.")),
            (std::vector<std::string>{"HINFO", "TXT"}));
  const std::vector<std::string> many = f.ways->Words(Check("`A` `B` `C` `D` `E` `F` `G` `H` `I` `J`."));
  EXPECT_EQ(many.size(), RuleCandidates::kWordsTried);
  EXPECT_EQ(many.front(), "A");
}

// An argument's ways in order: the example's value, an allowed value the sentence quotes, the other
// ways to set it, each word as a text, then left out, emptied and repeated, each once.
TEST(RuleCandidates, AnArgumentsWaysPutWhatTheSentenceQuotesEarly) {
  const Fixture f;
  const std::vector<std::string> got = Said(f.ways->WaysOf("mode", {"HINFO", "TXT"}));
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(got[0], " mode=\"a\"");
  EXPECT_EQ(got[1], " mode=\"HINFO\"");
  EXPECT_EQ(got[2], " mode=\"b\"");
  EXPECT_THAT(got, ::testing::Contains(" mode=\"TXT\""));
  EXPECT_THAT(got, ::testing::Contains(" mode out"));
  EXPECT_THAT(got, ::testing::Contains(" mode=\"\""));
  EXPECT_EQ(std::count(got.begin(), got.end(), " mode=\"HINFO\""), 1) << "each once";
  const auto text = std::find(got.begin(), got.end(), " mode=\"TXT\""),
             out = std::find(got.begin(), got.end(), " mode out");
  EXPECT_LT(text, out) << "a word before the ways to leave it out";
}

// A number the sentence quotes is added to a list of numbers, the example's list kept before it.
TEST(RuleCandidates, AQuotedNumberIsAddedToAListOfNumbers) {
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {Attr("fields", value::Type::List(value::Type::Number())),
                               Attr("names", value::Type::List(value::Type::String()))};
  auto [run, every] = ExampleOf(t, "resource \"tivrak_x\" \"example\" {\n  fields = [1, 2]\n}\n");
  const Builder b(t, std::move(run), "tivrak_x.example", std::move(every));
  const RuleCandidates ways(b);
  EXPECT_THAT(Said(ways.WaysOf("fields", {"2051", "2x"})), ::testing::Contains(" fields=[1,2,2051]"));
  EXPECT_THAT(Said(ways.WaysOf("fields", {"2x"})),
              ::testing::Not(::testing::Contains(::testing::HasSubstr("2x"))));
  EXPECT_THAT(Said(ways.WaysOf("names", {"2051"})), ::testing::Not(::testing::Contains(" names=[2051]")));
}

// A sentence that refuses a leading digit puts the written text with one before it next after
// the example's own value.
TEST(RuleCandidates, ALeadingDigitIsTriedWhereTheSentenceRefusesIt) {
  const Fixture f;
  const std::vector<std::string> got =
      Said(f.ways->WaysOf("mode", {}, "A `mode` does not start with a digit."));
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[1], " mode=\"1a\"");
  EXPECT_THAT(Said(f.ways->WaysOf("mode", {})), ::testing::Not(::testing::Contains(" mode=\"1a\"")));
}

// A text is made in the form its name says, and as a document of the members the sentence quotes,
// each of a kind none of them takes; nothing for what is no text.
TEST(RuleCandidates, ATextIsMadeAsItsNameSaysAndAsADocument) {
  const Fixture f;
  const std::vector<std::string> got = Said(f.ways->MadeFor({"note", "port"}, "With `a` and `b`."));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], R"( note="{\"a\":0,\"b\":0}")");
  EXPECT_TRUE(Said(f.ways->MadeFor({"port"}, "`a`.")).empty());
}

// The creates of what a check is about, kept while the first argument the example writes outside
// it changes as an update.
TEST(RuleCandidates, ACreateIsKeptWhileAnotherArgumentChanges) {
  const Fixture f;
  const std::vector<Candidate> note = {
      Candidate{{{Pointer("/resource/tivrak_x/example/note"), Json("")}}},
      Candidate{{}, {{Pointer("/resource/tivrak_x/example/note"), Json("m")}}}};
  EXPECT_EQ(Said(f.ways->KeptWhileAnotherChanges({"note"}, {note})),
            std::vector<std::string>{" note=\"\" then name=\"a2\""});
}

// Two objects of one shape that a check is about, each written at the create and each given the
// other's value by the update; an object of other members is no swap.
TEST(RuleCandidates, TwoObjectsOfOneShapeAreSwappedByAnUpdate) {
  TypeInfo t;
  t.name = "tivrak_x";
  const auto object = [](std::string name, std::vector<value::Attribute> members) {
    value::Attribute a = Attr(std::move(name), value::Type{});
    a.nested = std::make_shared<value::NestedObject>(value::NestedObject{.attributes = std::move(members)});
    return a;
  };
  const value::Attribute id = Attr("id", value::Type::String());
  t.schema.block.attributes = {object("a", {id}), object("b", {id}),
                               object("c", {Attr("x", value::Type::String())})};
  auto [run, every] = ExampleOf(t, R"(resource "tivrak_x" "example" {
  a = { id = "1" }
  b = { id = "2" }
  c = { x = "1" }
}
)");
  const Builder builder(t, std::move(run), "tivrak_x.example", std::move(every));
  const RuleCandidates ways(builder);
  const Pointer at("/resource/tivrak_x/example");
  const auto writes = [&](const char* name, const char* v) {
    return std::vector<Candidate>{{{{at / name, Json{{"id", v}}}}}};
  };
  EXPECT_EQ(Said(ways.Swapping({"a", "b", "c"}, {writes("a", "1"), writes("b", "2"), writes("c", "3")})),
            std::vector<std::string>{R"( a={"id":"1"} b={"id":"2"} then a={"id":"2"} b={"id":"1"})"});
  EXPECT_TRUE(Said(ways.Swapping({"a", "b"}, {writes("a", "1"), writes("b", "1")})).empty())
      << "two alike: no exchange changes anything";
  EXPECT_EQ(Said(ways.Swapping({"a", "b"}, {{}, writes("b", "3")})),
            std::vector<std::string>{R"( b={"id":"3"} then a={"id":"3"} b={"id":"1"})"})
      << "the example's own where no way writes one";
}

// A value none of some: compared as the rule compares them, in any letter case only where it says
// so, and left out after.
TEST(RuleCandidates, AValueNotAmongSomeIsComparedAsTheRuleComparesThem) {
  const Fixture f;
  const std::vector<std::string> exact = Said(f.ways->NotAmong("mode", {"A", "b"}, false));
  EXPECT_THAT(exact, ::testing::Contains(" mode=\"a\""));
  EXPECT_THAT(exact, ::testing::Not(::testing::Contains(" mode=\"b\"")));
  EXPECT_EQ(exact.back(), " mode out");
  EXPECT_THAT(Said(f.ways->NotAmong("mode", {"A", "b"}, true)),
              ::testing::Not(::testing::Contains(" mode=\"a\"")));
  // What a rule takes where it refuses: a RefusedWhen's other values, a RequiredWhen's subject set,
  // and another rule's own creates.
  const Rule refused = Rule::RefusedWhen("mode", {"a"}, value::When::Set("note"));
  EXPECT_THAT(Said(f.ways->Taking(refused)), ::testing::Not(::testing::Contains(" mode=\"a\"")));
  const Rule required = Rule::RequiredWhen("port", value::When::Set("note"));
  EXPECT_EQ(Said(f.ways->Taking(required)), Said(f.builder->Setting("port")));
  const Rule check = Check("`note` is not blank.", {"note"});
  for (const Candidate& c : f.ways->Taking(check)) EXPECT_FALSE(c.update() || c.edits.empty());
  EXPECT_FALSE(f.ways->Taking(check).empty());
}

// What a check's sentence states beside what it is about: another argument's allowed value it
// quotes, alone and beside the first way of each argument that writes a value; none where the
// example writes that value already, or the check is about that argument itself.
TEST(RuleCandidates, ACheckTriesAnotherArgumentsValueItsSentenceQuotes) {
  const Fixture f;
  const Pointer at("/resource/tivrak_x/example");
  const std::vector<std::vector<Candidate>> note = {{Candidate{{{at / "note", Json("n")}}},
                                                     Candidate{{{at / "note", std::nullopt}}},
                                                     Candidate{{{at / "note", Json("m")}}}}};
  const Rule hinfo = Check("A `HINFO` record needs a `note`.", {"note"});
  EXPECT_EQ(Said(f.ways->Stating(hinfo, {"note"}, 1, note)),
            (std::vector<std::string>{" mode=\"HINFO\"", " mode=\"HINFO\" note=\"m\""}));
  EXPECT_EQ(f.ways->Of(hinfo).stated, 2u);
  EXPECT_TRUE(f.ways->Stating(Check("An `a` record needs a `note`.", {"note"}), {"note"}, 1, note).empty())
      << "the example's own value";
  EXPECT_TRUE(f.ways->Stating(Check("A `HINFO` `mode`.", {"mode"}), {"mode"}, 1, {{}}).empty())
      << "what it is about";
}

// Of a set a check is about whose elements' members its sentence names, the set's last element
// again, alike in those and differing in another; nothing where it names none of them.
TEST(RuleCandidates, ACheckTriesASetsElementAgainAlikeInWhatItsSentenceNames) {
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.block_types = {
      Blocks("items", {Attr("value", value::Type::String()), Attr("description", value::Type::String())},
             value::NestingMode::kSet)};
  auto [run, every] = ExampleOf(t, R"(resource "tivrak_x" "example" {
  items {
    value       = "192.0.2.1"
    description = "first"
  }
}
)");
  const Builder builder(t, std::move(run), "tivrak_x.example", std::move(every));
  const RuleCandidates ways(builder);
  const std::vector<Candidate> got =
      ways.Stating(Check("No two items share their `value`.", {"items"}), {"items"}, 1, {{}});
  ASSERT_EQ(got.size(), 1u);
  const Json& list = *got.front().edits.at(0).value;
  ASSERT_EQ(list.size(), 2u) << list.dump();
  EXPECT_EQ(list[1]["value"], list[0]["value"]);
  EXPECT_NE(list[1]["description"], list[0]["description"]);
  EXPECT_TRUE(ways.Stating(Check("Items are few.", {"items"}), {"items"}, 1, {{}}).empty());
}

// Under the driver, the count's first, then what the sentence states, once, then pairs: those that
// leave an argument out (also out of a block made for it), then those whose writes were made less
// often; what writes the example's own value changes nothing there.
TEST(RuleCandidates, UnderTheDriverTheCountThenWhatIsStatedThenPairsLeavingOutFirst) {
  const Json run = Json::parse(R"({"resource": {"tivrak_x": {"a": {"kind": "A", "note": "n"}}}})");
  const Pointer at("/resource/tivrak_x/a");
  const auto set = [&](const char* name, const char* v) { return Edit{at / name, Json(v)}; };
  const Edit certs{at / "certs", Json::parse(R"({"$blocks": [{}]})")};
  const Edit rsa_out{at / "certs" / "$blocks" / 0 / "rsa", std::nullopt};
  const std::vector<std::pair<std::string, Candidate>> given = {
      {"kind alone", {{set("kind", "B")}}},
      {"kind and note", {{set("kind", "B"), set("note", "m")}}},
      {"kind, rsa left out of made certs", {{set("kind", "B"), certs, rsa_out}}},
      {"kind, note left out", {{set("kind", "C"), Edit{at / "note", std::nullopt}}}},
      {"an update", {{set("kind", "D"), set("note", "o")}, {set("note", "p")}}},
      {"the example's kind and note", {{set("kind", "A"), set("note", "x")}}},
      {"stated", {{set("kind", "S"), set("note", "q")}}},
      {"over the count", {{set("kind", "E")}}},
  };
  Tries tries{.counted = 1, .stated = 1};
  for (const auto& [name, c] : given) tries.all.push_back(c);
  std::vector<std::string> got;
  for (const Candidate& c : InPlayOrder(tries, run)) {
    for (const auto& [name, o] : given) {
      if (o.edits == c.edits && o.changes == c.changes) got.push_back(name);
    }
  }
  EXPECT_THAT(got, ::testing::ElementsAre("over the count", "stated", "kind, note left out",
                                          "kind, rsa left out of made certs", "kind and note", "kind alone",
                                          "an update", "the example's kind and note", "over the count"));
  EXPECT_THAT(Unheld(given[5].second, run), ::testing::ElementsAre(set("note", "x")));
  // A member left out of a made block changes nothing the example holds, yet leaves it out.
  EXPECT_THAT(Unheld(given[2].second, run), ::testing::ElementsAre(set("kind", "B"), certs));
}

// A check's sentence that names a member deeper within what it is about (`rsa` of `servers.certs`)
// has it left out of a block made for it, beside the value the sentence quotes; nothing of the
// same name outside what it is about is tried.
TEST(RuleCandidates, ACheckTriesWhatItsSentenceNamesDeeperWithinWhatItIsAbout) {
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
  const Builder builder(t, std::move(run), "tivrak_x.example", std::move(every));
  const RuleCandidates ways(builder);
  EXPECT_EQ(ways.NamedBeside(check, ways.About(check)),
            (std::vector<std::string>{"servers.kind", "servers.certs", "servers.certs.rsa",
                                      "servers.certs.ecdsa"}));
  const Pointer server("/resource/tivrak_x/example/servers/$blocks/0");
  const Edit x{server / "kind", Json("X")};
  const Edit rsa_out{server / "certs" / "$blocks" / 0 / "rsa", std::nullopt};
  const std::vector<Candidate>& candidates = ways.Of(check).all;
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
