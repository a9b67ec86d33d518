#include "docsgen/lifecycle/refusals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

// A refusal is a declared rule's only where the rule marked it.
TEST(Refusals, OnlyAMarkedRefusalIsADeclaredRules) {
  const Argument a{.address = "tivrak_x.example", .where = Pointer("/name"), .path = "name", .schema = "name"};
  const auto refused = [&](bool marked, std::string at, std::string address = "tivrak_x.example") {
    tfdriver::RunResult r;
    tfdriver::Problem p;
    p.summary = "Invalid name";
    p.address = std::move(address);
    p.from_provider = true;
    p.by_rule = marked;
    p.path = value::AttributePath().Attr(std::move(at));
    r.AddProblem(std::move(p));
    return r;
  };
  EXPECT_TRUE(RefusedByRule(refused(true, "name"), a, false));
  EXPECT_FALSE(RefusedByRule(refused(false, "name"), a, false)) << "a check's refusal that no rule marked";
  EXPECT_TRUE(RefusedByRule(refused(true, "other"), a, false)) << "at another attribute the change made refused";
  EXPECT_FALSE(RefusedByRule(refused(true, "name", "tivrak_x.other"), a, false)) << "of another object";
  EXPECT_FALSE(RefusedByRule(refused(true, "name"), a, true)) << "after a write went out";
}

// What a rule is about: the top-level attributes of its paths and of the names its sentence
// writes in backticks, not its values.
TEST(Refusals, ARuleIsAboutItsPathsAndWhatItsSentenceNames) {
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
  const Argument at = argument("rule[0].name");
  EXPECT_TRUE(RefusedAt(refusal("tivrak_x.example", path("rule", 0, "name")), at));
  EXPECT_TRUE(RefusedAt(refusal("tivrak_x.example", path("rule", 0, "name").Attr("first")), at)) << "within it";
  EXPECT_FALSE(RefusedAt(refusal("tivrak_x.example", path("rule", 0, "names")), at));
  EXPECT_FALSE(RefusedAt(refusal("tivrak_x.example", path("rule", 1, "name")), at)) << "another element";
  EXPECT_FALSE(RefusedAt(refusal("tivrak_x.example", value::AttributePath().Attr("rule")), at)) << "around it";
  EXPECT_FALSE(RefusedAt(refusal("tivrak_x.other", path("rule", 0, "name")), at));
  EXPECT_TRUE(RefusedAt(refusal("tivrak_x.example", path("rule", 0, "name"), false), at)) << "Terraform's own";
  EXPECT_FALSE(RefusedAt(refusal("tivrak_x.example", std::nullopt), at));
  EXPECT_FALSE(RefusedAt(tfdriver::RunResult(), at));
  // A set's element, which a path cannot name by position, and a map's key.
  EXPECT_TRUE(RefusedAt(refusal("tivrak_x.example", value::AttributePath().Attr("rule").Attr("name")), at));
  EXPECT_TRUE(RefusedAt(refusal("tivrak_x.example", value::AttributePath().Attr("key_specs").Key("RSA")),
                        argument("key_specs.RSA")));
  EXPECT_EQ(RefusedWhere(refusal("tivrak_x.example", path("rule", 1, "name")), "tivrak_x.example"),
            "at rule[1].name");
  EXPECT_EQ(RefusedWhere(refusal("tivrak_x.other", path("rule", 1, "name")), "tivrak_x.example"), "");
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
