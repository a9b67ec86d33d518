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

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
