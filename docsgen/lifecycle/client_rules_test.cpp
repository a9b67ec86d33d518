#include "docsgen/lifecycle/client_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tivrak::docsgen::lifecycle {
namespace {

namespace v = validation;

TEST(ClientRules, AMembersValueIsTheWrittenOneInTheFormsAWriteSendsIt) {
  struct Case {
    const char* what;
    std::string text;
    Json written;
    bool holds;
  };
  const std::vector<Case> cases = {
      {"the same text", "example2.com", Json("example2.com"), true},
      {"another letter case", "PRODUCTION", Json("production"), true},
      {"without its platform prefix", "12345", Json("grp_12345"), true},
      {"another text", "example.com", Json("example2.com"), false},
      {"a part of it", "example", Json("example2.com"), false},
      {"the same number", "301", Json(301), true},
      {"the number as a float", "301", Json(301.0), true},
      {"another number", "300", Json(301), false},
      {"one character stands for too many", "1", Json(1), false},
      {"a bool stands for too many", "true", Json(true), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Holds(c.text, c.written), c.holds) << c.what;
}

// A trace of one rule: the member's kind and value, its other rules, and the argument's value.
Traced TraceOf(v::Rule rule, v::Value::Kind kind, std::string text, Json written,
               std::vector<v::Rule> beside = {}) {
  return Traced{
      {"PutThing", "Body.Name", std::move(rule)},
      std::move(beside),
      kind,
      std::move(text),
      Argument{.address = "tivrak_x.example",
               .where = Pointer("/resource/tivrak_x/example/name"),
               .path = "name",
               .value = std::move(written)},
      Json::object()};
}

TEST(ClientRules, ABreakIsWhatTheRuleItselfRefuses) {
  using K = v::Value::Kind;
  struct Case {
    const char* what;
    Traced traced;
    Json first;  // null: left out
  };
  const std::vector<Case> cases = {
      {"required text: its zero", TraceOf(v::Required(), K::kString, "abc", "abc"), Json("")},
      {"required number: its zero", TraceOf(v::Required(), K::kInt, "60", 60), Json(0)},
      {"not nil: left out", TraceOf(v::NotNil(), K::kInt, "60", 60), Json()},
      {"a length's maximum: a byte over, inside its first word",
       TraceOf(v::Length(1, 12), K::kString, "ex.com", "ex.com"), Json("exaaaaaaa.com")},
      {"a length's minimum: a byte under", TraceOf(v::Length(3, 0), K::kString, "abcd", "abcd"), Json("ab")},
      {"a minimum: one below", TraceOf(v::Min(30), K::kInt, "60", 60), Json(29)},
      {"a minimum of 1: below 0, which passes", TraceOf(v::Min(1), K::kInt, "60", 60), Json(-1)},
      {"an exclusive minimum: itself", TraceOf(v::Min(0).Exclusive(), K::kInt, "60", 60), Json(-1)},
      {"a maximum: one above", TraceOf(v::Max(10), K::kInt, "5", 5), Json(11)},
      {"a maximum of a number written as text", TraceOf(v::Max(10), K::kInt, "5", "5"), Json("11")},
      {"a choice: another value", TraceOf(v::In({"staging", "prod"}), K::kString, "prod", "prod"),
       Json("prodx")},
      {"a numeric choice: above them", TraceOf(v::In({1, 2}), K::kInt, "2", "2"), Json("3")},
      {"not in: one of the list", TraceOf(v::NotIn({"default"}), K::kString, "mine", "mine"),
       Json("default")},
      {"a pattern: a text it does not match", TraceOf(v::Match("^[a-z]+$"), K::kString, "abc", "abc"),
       Json("abc ")},
      {"a prefixed ID: the break keeps its prefix",
       TraceOf(v::Match("^[0-9]+$"), K::kString, "12345", "grp_12345"), Json("grp_12345 ")},
      {"another rule's refusal last",
       TraceOf(v::Length(0, 5), K::kString, "abc", "abc", {v::Match("^[a-c]+$")}), Json("abcaaa")},
  };
  for (const Case& c : cases) {
    const std::vector<Json> got = Breaks(c.traced);
    ASSERT_FALSE(got.empty()) << c.what;
    EXPECT_EQ(got.front(), c.first) << c.what << ": " << Json(got).dump();
  }
  // Nothing breaks a minimum length of one but the empty text, which the rule lets pass, nor a
  // check of the code's own.
  EXPECT_THAT(Breaks(TraceOf(v::Length(1, 0), K::kString, "abc", "abc")), ::testing::IsEmpty());
  EXPECT_THAT(Breaks(TraceOf(v::By([] { return Ok(); }), K::kString, "abc", "abc")), ::testing::IsEmpty());
  // A check of the code's own beside it is never run: it reads a record that is gone.
  const v::Rule unrunnable = v::By([]() -> Status {
    ADD_FAILURE() << "a recorded check of the code's own was run";
    return Ok();
  });
  EXPECT_THAT(Breaks(TraceOf(v::Max(10), K::kInt, "5", 5, {unrunnable})), ::testing::ElementsAre(Json(11)));
  // A list's element is never left out.
  Traced element = TraceOf(v::NotNil(), K::kString, "a.example.com", "a.example.com");
  element.at.where = element.at.where / 0;
  EXPECT_THAT(Breaks(element), ::testing::IsEmpty());
}

ValidationRecorder::Request Write(std::string name, int64_t ttl) {
  struct Body {
    std::string name;
    int64_t ttl;
    std::string id;
    Status Validate() const {
      return v::Errors{TIVRAK_VALIDATE(name, v::Required(), v::Length(1, 20)),
                       TIVRAK_VALIDATE(ttl, v::Min(30)), TIVRAK_VALIDATE(id, v::Required())}
          .Filter();
    }
  };
  const Body b{std::move(name), ttl, "z-1"};
  return {"PutZone", "PUT", v::Record([&] { return b.Validate(); })};
}

Argument At(std::string path, Json value) {
  return {.address = "tivrak_x.example",
          .where = Pointer("/resource/tivrak_x/example/" + path),
          .path = path,
          .value = std::move(value)};
}

TEST(ClientRules, EachRuleIsTracedToTheArgumentThatWroteItsMemberOrTabledAsFilled) {
  ClientRules rules;
  rules.Saw({Write("example.com", 300)}, Json::object(), {At("name", "example.com")});
  rules.Saw({Write("example.com", 301)}, Json::object({{"played", 2}}), {At("ttl", 301)});
  std::vector<std::string> traced;
  for (const Traced* t : rules.Traces())
    traced.push_back(t->rule.Key() + " at " + t->at.path + " " + t->config.dump());
  EXPECT_THAT(traced, ::testing::ElementsAre("PutZone name: required at name {}",
                                             "PutZone name: length 1..20 at name {}",
                                             "PutZone ttl: min 30 at ttl {\"played\":2}"));
  const std::vector<Filled> filled = rules.Untraced();
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(filled[0].rule.Key(), "PutZone id: required");
  EXPECT_EQ(filled[0].Why(), "id held \"z-1\" in every play");
}

// Two arguments may hold one value (a percent and an interval of 60): the one named as the member
// is its argument, in that play or a later one.
TEST(ClientRules, OfTwoArgumentsThatHeldTheValueTheOneNamedAsTheMemberIsTraced) {
  const auto traced_at = [](const ClientRules& rules) {
    std::vector<std::string> out;
    for (const Traced* t : rules.Traces()) out.push_back(t->rule.Key() + " at " + t->at.path);
    return out;
  };
  ClientRules rules;
  rules.Saw({Write("example.com", 301)}, Json::object(), {At("weight", 301), At("ttl", 301)});
  EXPECT_THAT(traced_at(rules), ::testing::Contains("PutZone ttl: min 30 at ttl"));
  ClientRules later;
  later.Saw({Write("example.com", 301)}, Json::object(), {At("weight", 301)});
  EXPECT_THAT(traced_at(later), ::testing::Contains("PutZone ttl: min 30 at weight"));
  later.Saw({Write("example.com", 302)}, Json::object(), {At("ttl", 302)});
  EXPECT_THAT(traced_at(later), ::testing::Contains("PutZone ttl: min 30 at ttl"));
}

// A break the plan accepts is a fault where the client then refuses it or the apply fails
// otherwise, a declared rule's refusal elsewhere included; not where a declared rule refuses it
// at its argument before anything is written, nor where the plug-in sends another value.
TEST(ClientRules, AnAcceptedBreakIsAFaultWhereTheApplyIsRefusedOtherwiseThanByADeclaredRule) {
  const Traced traced = TraceOf(v::Max(10), v::Value::Kind::kInt, "5", 5);
  const ClientBreak b{&traced, traced.at.address, traced.at.where, Json(11)};
  const auto failed = [](bool by_rule, const char* at = "name") {
    tfdriver::RunResult r;
    tfdriver::Problem p;
    p.address = "tivrak_x.example";
    p.summary = "Invalid name";
    p.from_provider = true;
    p.by_rule = by_rule;
    if (*at) p.path = tfplugin::value::AttributePath().Attr(at);
    r.AddProblem(std::move(p));
    return r;
  };
  struct Case {
    const char* what;
    tfdriver::RunResult applied;
    bool wrote;
    std::string client;
    bool fault;
  };
  const std::vector<Case> cases = {
      {"refused by the client", failed(false), false, "Name: too long", true},
      {"failed otherwise", failed(false), false, "", true},
      {"refused by a declared rule after a write", failed(true), true, "", true},
      {"refused by a declared rule before any write", failed(true), false, "", false},
      {"refused by a declared rule of another argument", failed(true, "mode"), false, "", true},
      {"refused by a declared rule at no argument", failed(true, ""), false, "", true},
      {"applied", tfdriver::RunResult(), true, "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AtApply(c.applied, c.wrote, c.client, b).fault, c.fault) << c.what;
  EXPECT_TRUE(Unapplied(b).fault);
  // A plan that refuses it at another argument refuses it; one that fails at no block of it does not.
  EXPECT_FALSE(AtPlan(failed(true, "mode"), b)->fault);
  tfdriver::RunResult elsewhere;
  tfdriver::Problem p;
  p.address = "tivrak_y.other";
  elsewhere.AddProblem(std::move(p));
  EXPECT_TRUE(AtPlan(elsewhere, b)->fault);
  EXPECT_FALSE(AtPlan(tfdriver::RunResult(), b).has_value());
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
