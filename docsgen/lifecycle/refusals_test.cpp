/*
 * Checks the refusal functions on run results built by hand, each with at most one problem, so no
 * driver or provider runs. In most tests a small lambda builds a problem that would count, and the
 * cases then change its mark, address, path or wording to show which of these decides the answer.
 * The rules are built in place too, and their subjects are compared with a path's attribute names
 * once its indexes are dropped.
 */
#include "docsgen/lifecycle/refusals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

// A refusal is a declared rule's only where the rule marked it, where a declared rule says it refuses.
TEST(Refusals, OnlyAMarkedRefusalWhereARuleRefusesIsADeclaredRules) {
  // RefusedByRule reads just the address of this argument, so its path does not limit which
  // attribute the refusal may be at.
  const Argument a{.address = "tivrak_x.example", .where = Pointer("/name"), .path = "name", .schema = "name"};
  // The scope is part of a rule's subject: the second rule answers for `origin.port`, not for a
  // `port` at the top level.
  const value::Rules declared = {
      value::Rule::Required("name"),
      value::Rule::RequiredWhen("port", value::When::Set("host")).Within("origin")};
  // One provider error with fixed words; the mark, the path and the object are what the cases
  // vary.
  const auto refused = [&](bool marked, value::AttributePath at, std::string address = "tivrak_x.example") {
    tfdriver::RunResult r;
    tfdriver::Problem p;
    p.summary = "Invalid name";
    p.address = std::move(address);
    p.from_provider = true;
    p.by_rule = marked;
    p.path = std::move(at);
    r.AddProblem(std::move(p));
    return r;
  };
  const value::AttributePath name = value::AttributePath().Attr("name");
  const value::AttributePath port = value::AttributePath().Attr("origin").Index(0).Attr("port");
  EXPECT_TRUE(RefusedByRule(refused(true, name), a, false, declared));
  EXPECT_FALSE(RefusedByRule(refused(false, name), a, false, declared))
      << "a check's refusal that no rule marked";
  // The index is dropped, so origin[0].port is compared as "origin.port", the second rule's
  // subject. A change of `name` can thus be refused at what another attribute must then be.
  EXPECT_TRUE(RefusedByRule(refused(true, port), a, false, declared)) << "at another attribute a rule names";
  EXPECT_FALSE(RefusedByRule(refused(true, value::AttributePath().Attr("host")), a, false, declared))
      << "where no rule says it refuses";
  EXPECT_THAT(PlacedByNoRule(refused(true, value::AttributePath().Attr("host")), declared),
              ::testing::HasSubstr("refusal at `host`"));
  // The path is one a rule names, so the address alone makes this false.
  EXPECT_FALSE(RefusedByRule(refused(true, name, "tivrak_x.other"), a, false, declared))
      << "of another object";
  // The same marked and well placed refusal as in the first case: a write that was sent outweighs
  // all of it.
  EXPECT_FALSE(RefusedByRule(refused(true, name), a, true, declared)) << "after a write went out";
}

// A rule's refusal is where its declaration says: at or within one of its subjects within its
// scope, or at what holds one; a check that names none, at the block.
TEST(Refusals, ARuleRefusesAtWhatItsDeclarationNames) {
  // The check's body is empty because Misplaced looks at what the rule declares and does not need
  // it to refuse anything.
  const auto check = [](std::vector<std::string> about) {
    return value::Rule::Check("A check.", [](const value::RuleView&, value::Diagnostics*) {})
        .About(std::move(about));
  };
  const value::AttributePath type = value::AttributePath().Attr("type");
  const value::AttributePath name = value::AttributePath().Attr("name");
  const value::AttributePath port = value::AttributePath().Attr("origin").Index(1).Attr("port");
  struct Row {
    const char* what;
    value::Rule rule;
    std::optional<value::AttributePath> at;
    const char* says;  // empty: where it is declared
  };
  // A match may run either way along the dots: "origin.port" lies within `origin`, and "origin"
  // holds `origin.port`, but "origin.host" does neither. No path gives no names, which is accepted
  // before the subjects are looked at, so even a check about nothing may refuse at the block.
  const Row rows[] = {
      {"a check at what it is about", check({"type"}), type, ""},
      {"a check elsewhere", check({"type"}), name,
       "refused at `name`, where its declaration and page name `type`"},
      {"a check about a block, within it", check({"origin"}), port, ""},
      {"a check at the block", check({"type"}), std::nullopt, ""},
      {"a check of an element's member, at the element", check({"origin.port"}),
       value::AttributePath().Attr("origin").Index(1), ""},
      {"a check of an element's member, at another member", check({"origin.port"}),
       value::AttributePath().Attr("origin").Index(1).Attr("host"),
       "where its declaration and page name `origin.port`"},
      {"a check about nothing, at the block", check({}), std::nullopt, ""},
      {"a check about nothing, at an attribute", check({}), type, "its declaration does not name"},
      {"a rule within a block, at its element", value::Rule::Required("port").Within("origin"), port, ""},
      {"a rule within a block, at the top", value::Rule::Required("port").Within("origin"),
       value::AttributePath().Attr("port"), "`origin.port`"},
  };
  for (const Row& r : rows) {
    const std::string got = Misplaced(r.rule, r.at);
    if (*r.says == '\0') {
      EXPECT_EQ(got, "") << r.what;
    } else {
      // Part of the message is enough, as the rows quote different pieces of it.
      EXPECT_THAT(got, ::testing::HasSubstr(r.says)) << r.what;
    }
  }
}

// What a rule is about: the top-level attributes of its paths and of the names its sentence
// writes in backticks, not its values.
TEST(Refusals, ARuleIsAboutItsPathsAndWhatItsSentenceNames) {
  // Each name is cut at its first dot: "origin.host" gives "origin" and "masters.0" gives
  // "masters". `SECONDARY` and `Other` hold capitals, so they are taken for values and left out.
  const Rule rule{.kind = Rule::Kind::kDeclared,
                  .paths = {"origin.host"},
                  .sentence = "Refused when `type` is `SECONDARY` and `masters.0` is unset, or `Other`."};
  EXPECT_THAT(RuleIsAbout(rule), ::testing::UnorderedElementsAre("origin", "type", "masters"));
}

// A plan refuses an argument with an error at its block, at its path or within it.
TEST(Refusals, APlanRefusesAnArgumentAtItsPathOrWithinIt) {
  const auto argument = [](std::string path) {
    return Argument{.address = "tivrak_x.example", .path = std::move(path)};
  };
  // The by_rule mark stays at its default, since RefusedAt takes an error from whoever made it.
  const auto refusal = [](std::string address, std::optional<value::AttributePath> path, bool provider = true) {
    tfdriver::RunResult r;
    tfdriver::Problem p;
    p.address = std::move(address);
    p.path = std::move(path);
    p.from_provider = provider;
    r.AddProblem(std::move(p));
    return r;
  };
  const auto path = [](std::string top, int64_t i, std::string leaf) {
    return value::AttributePath().Attr(std::move(top)).Index(i).Attr(std::move(leaf));
  };
  // Split into the steps "rule", "[0]" and "name", which the error's path is matched against one
  // by one.
  const Argument at = argument("rule[0].name");
  EXPECT_TRUE(RefusedAt(refusal("tivrak_x.example", path("rule", 0, "name")), at));
  // All three wanted steps are used up before "first" is reached, and whatever follows them is
  // within the argument.
  EXPECT_TRUE(RefusedAt(refusal("tivrak_x.example", path("rule", 0, "name").Attr("first")), at)) << "within it";
  // Steps are compared whole, so "names" does not pass for starting with "name".
  EXPECT_FALSE(RefusedAt(refusal("tivrak_x.example", path("rule", 0, "names")), at));
  // A wanted position may be skipped when the error's path has a name there, but "[1]" is itself a
  // position and must equal "[0]".
  EXPECT_FALSE(RefusedAt(refusal("tivrak_x.example", path("rule", 1, "name")), at)) << "another element";
  // The error's path ends after one of the three steps, so the argument itself was not reached.
  EXPECT_FALSE(RefusedAt(refusal("tivrak_x.example", value::AttributePath().Attr("rule")), at)) << "around it";
  EXPECT_FALSE(RefusedAt(refusal("tivrak_x.other", path("rule", 0, "name")), at));
  EXPECT_TRUE(RefusedAt(refusal("tivrak_x.example", path("rule", 0, "name"), false), at)) << "Terraform's own";
  // An error with no path is not counted against any argument, even at the right block.
  EXPECT_FALSE(RefusedAt(refusal("tivrak_x.example", std::nullopt), at));
  EXPECT_FALSE(RefusedAt(tfdriver::RunResult(), at));
  // A set's element, which a path cannot name by position, and a map's key.
  EXPECT_TRUE(RefusedAt(refusal("tivrak_x.example", value::AttributePath().Attr("rule").Attr("name")), at));
  // A map key is displayed after a dot like an attribute, so both sides split into "key_specs" and
  // "RSA".
  EXPECT_TRUE(RefusedAt(refusal("tivrak_x.example", value::AttributePath().Attr("key_specs").Key("RSA")),
                        argument("key_specs.RSA")));
  // RefusedWhere takes no argument to match: it reports the first error at the block, here at
  // element 1.
  EXPECT_EQ(RefusedWhere(refusal("tivrak_x.example", path("rule", 1, "name")), "tivrak_x.example"),
            "at rule[1].name");
  EXPECT_EQ(RefusedWhere(refusal("tivrak_x.other", path("rule", 1, "name")), "tivrak_x.example"), "");
}

// The first row meets every condition of RefusesAsItsRule and each later row breaks exactly one,
// so a condition dropped from the function fails the row named for it.
TEST(Refusals, OneOfAnOwnRuleCountsWhereTheRuleMadeItAtItsPathInItsWords) {
  // Not const, because its summary is cut short below for the prefix cases.
  value::Diagnostic want =
      value::Diagnostic::Error("`port` must be set.", "", value::AttributePath().Attr("port"));
  const auto problem = [](const char* address, const char* summary, const char* path, bool by_rule) {
    tfdriver::Problem p;
    p.address = address;
    p.summary = summary;
    p.path = value::AttributePath().Attr(path);
    p.from_provider = true;
    p.by_rule = by_rule;
    return p;
  };
  struct Row {
    const char* what;
    tfdriver::Problem got;
    bool counts;
  };
  const std::vector<Row> rows = {
      {"the rule's refusal", problem("tivrak_x.a", "`port` must be set.", "port", true), true},
      {"unmarked", problem("tivrak_x.a", "`port` must be set.", "port", false), false},
      {"another object's", problem("tivrak_x.b", "`port` must be set.", "port", true), false},
      {"at another path", problem("tivrak_x.a", "`port` must be set.", "host", true), false},
      {"another rule's words", problem("tivrak_x.a", "`host` must be set.", "port", true), false},
  };
  for (const Row& r : rows) EXPECT_EQ(RefusesAsItsRule({r.got}, "tivrak_x.a", want), r.counts) << r.what;

  // Words read from a stored value the walk could not read end where that value goes on.
  want.summary = "`port` was ";
  // With `leading` set, the wanted summary need only begin the one given: "`port` was " begins
  // "`port` was 80".
  EXPECT_TRUE(
      RefusesAsItsRule({problem("tivrak_x.a", "`port` was 80", "port", true)}, "tivrak_x.a", want, true));
  // Without `leading` the summaries must be equal, so the same pair no longer matches.
  EXPECT_FALSE(RefusesAsItsRule({problem("tivrak_x.a", "`port` was 80", "port", true)}, "tivrak_x.a", want));
  // The prefix still has to match from the first word, so another attribute's message is not let
  // through.
  EXPECT_FALSE(
      RefusesAsItsRule({problem("tivrak_x.a", "`host` was 80", "port", true)}, "tivrak_x.a", want, true));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
