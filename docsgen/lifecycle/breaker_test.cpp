// What breaks each declared rule of a type (breaker.h), on small made-up types.
#include "docsgen/lifecycle/breaker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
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
using value::RuleStep;
using value::Value;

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

// The one search for a break: the first that breaks the rule alone, else the first of the others,
// the search told once it holds one, so that what such a candidate would cost can be spared.
TEST(Breaker, TheFirstBreakIsTheFirstAloneElseTheFirstFound) {
  struct Found {
    int n;
    bool alone;
  };
  const std::vector<Candidate> five(5);
  const auto search = [&](std::vector<std::optional<Found>> found, std::vector<bool>* held) {
    size_t i = 0;
    return FirstBreak<Found>(five, [&](const Candidate&, bool h) {
      held->push_back(h);
      return found[i++];
    });
  };
  std::vector<bool> held;
  const std::optional<Found> alone =
      search({std::nullopt, Found{1, false}, Found{2, false}, Found{3, true}, Found{4, true}}, &held);
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->n, 3);
  EXPECT_EQ(held, (std::vector<bool>{false, false, true, true})) << "no candidate tried after the break";
  held.clear();
  const std::optional<Found> first =
      search({std::nullopt, Found{1, false}, Found{2, false}, std::nullopt, std::nullopt}, &held);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->n, 1);
  held.clear();
  EXPECT_FALSE(search({std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, &held));
}

TEST(Breaker, EachRuleIsBrokenFromItsDeclarationOnTheExample) {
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

  // With an input unknown the values the configuration knows do not decide a break that a value of
  // it takes: `mode` as another allowed value, `port` left out.
  EXPECT_THAT(breaker.ValuesAt(breaks[2], breaks[2].inputs[0]),
              ::testing::IsSupersetOf({Json("b"), Json("a"), Json("q")}));
  EXPECT_FALSE(breaker.DecidedWithout(breaks[2], breaks[2].inputs[0]));
  EXPECT_THAT(breaker.ValuesAt(breaks[2], breaks[2].inputs[1]), ::testing::Contains(Json()));
  EXPECT_FALSE(breaker.DecidedWithout(breaks[2], breaks[2].inputs[1]));

  // Breaks of different arguments are played together where each still refuses; two that write
  // one argument two ways are not.
  EXPECT_TRUE(breaker.StillRefused({&breaks[0], &breaks[4]}));
  EXPECT_FALSE(Breaker::Combined({&breaks[1], &breaks[2]}).has_value());
  EXPECT_FALSE(Disjoint(breaks[1].how, breaks[2].how));
  EXPECT_TRUE(Disjoint(breaks[0].how, breaks[4].how));
}

// A break that another rule refuses at a step of its own (a made block that needs another format)
// takes what that rule takes, and what the next one takes after it, so that with its inputs
// unknown nothing but the broken rule refuses it.
TEST(Breaker, ABreakTakesWhatTheOtherRulesThatRefuseItTake) {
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

  // What it took that its own rule does not read leaves the break refused whatever value that takes:
  // with it unknown, the values known decide it; with its own `header` unknown, which may be none,
  // they do not.
  ASSERT_EQ(b->inputs.size(), 2u);
  EXPECT_EQ(b->inputs[1].to_string(), at + "/format");
  EXPECT_THAT(breaker.ValuesAt(*b, b->inputs[1]), ::testing::IsSupersetOf({Json("JSON"), Json("TEXT")}));
  EXPECT_TRUE(breaker.DecidedWithout(*b, b->inputs[1]));
  EXPECT_FALSE(breaker.DecidedWithout(*b, b->inputs[0]));

  // One rule deep is not enough here: the format the first takes is one the second refuses.
  Candidate made;
  for (const Edit& e : b->how.edits) {
    if (e.where.to_string().find("/hook") != std::string::npos) made.edits.push_back(e);
  }
  EXPECT_EQ(breaker.RefusedByAnother(t.declared[0], made), &t.declared[1]);
  EXPECT_FALSE(breaker.Satisfied(t.declared[0], RuleStep::kValidate, made, Breaker::Part::kWhole, 1));
  EXPECT_TRUE(breaker.Satisfied(t.declared[0], RuleStep::kValidate, made, Breaker::Part::kWhole, 2));
}

// An update is no break where the create it starts from is refused by the rule itself: that create
// never applies, so the update is never played.
TEST(Breaker, NoUpdateFromACreateTheRuleItselfRefuses) {
  using value::Rule;
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {Attr("name", value::Type::String(), true), Attr("note", value::Type::String()),
                               Attr("first", value::Type::Bool()), Attr("second", value::Type::Bool())};
  t.declared = {Rule::Check("At most one of `first` and `second` is true.",
                            [](const value::RuleView& v, value::Diagnostics* out) {
                              if (v.At("first").text == "true" && v.At("second").text == "true")
                                out->AddError("both", "", v.PathOf("second"));
                            })
                    .About({"first", "second"})
                    .At(RuleStep::kPlan)};
  auto [run, every] = ExampleOf(t, R"(resource "tivrak_x" "example" {
  name  = "a"
  note  = "n"
  first = true
}
)");
  const Breaker breaker(t, std::move(run), "tivrak_x.example", std::move(every));
  // Only updates from a create that writes something are taken: one from a create that writes
  // both true, as a change of `note` beside them, is none.
  std::string why;
  const std::optional<Break> b = breaker.BreakOf(t.declared[0], &why, [](const Candidate& c) {
    return c.update() && !c.edits.empty();
  });
  if (b) {
    EXPECT_TRUE(breaker.Refusals(t.declared[0], RuleStep::kPlan, Candidate{b->how.edits}).empty())
        << Said(*b);
  }
}

// A check that states a count of the lists it names is broken by a list one element over it, beside
// what its sentence writes (`wide = true`).
TEST(Breaker, AListOverTheCountItsSentenceStatesIsTried) {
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
  const std::vector<Candidate> counted = breaker.candidates().Counting(t.declared[0]);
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

  // They are the last tried in process and the first under the driver, made once.
  const Tries& tries = breaker.candidates().Of(t.declared[0]);
  ASSERT_EQ(tries.counted, 2u);
  EXPECT_EQ(tries.all.back().edits, counted.back().edits);
  const std::vector<Candidate> under_plan = breaker.InPlayOrder(t.declared[0]);
  ASSERT_EQ(under_plan.size(), tries.all.size() + 2);
  EXPECT_EQ(under_plan[0].edits, counted[0].edits);
  EXPECT_EQ(under_plan[1].edits, counted[1].edits);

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
TEST(Breaker, AChangeBesideWhatThePlatformFillsInWritesItAsStored) {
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
// What a break writes is given late where it is a value: not a list made to hold one, whose late
// value would then hold what is written within it twice over.
TEST(Breaker, TheInputsAreTheValuesWrittenNotWhatHoldsThem) {
  const Pointer list("/resource/tivrak_x/example/conditions"), type = list / 0 / "type";
  const Pointer port("/resource/tivrak_x/example/port"), origin("/resource/tivrak_x/example/origin");
  const Candidate c{{{list, Json::array({{{"type", "A"}}})},
                     {type, Json("B")},
                     {origin, Json::object()},
                     {port, Json(80)},
                     {Pointer("/resource/tivrak_x/example/note"), std::nullopt}}};
  EXPECT_THAT(InputsOf(c), ::testing::ElementsAre(type, port));
}

TEST(Breaker, WhatTheExampleDoesNotWriteIsMadeToBreakARule) {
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

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
