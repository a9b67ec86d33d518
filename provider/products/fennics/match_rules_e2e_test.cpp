// The match-rule data sources under the test driver. They call no API, so the fake platform sees
// nothing; every data source of the table runs in one configuration, the family's one flow through
// the plug-in binary, and the other flows run in process.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "base/json.h"
#include "provider/products/fennics/fennics.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::fennics {
namespace {

using nlohmann::json;
namespace producte2e = tivrak::testing::producte2e;

// Expected id of each type in Rows but the skelvar one: their ids do not depend on what the rules
// say, so an edit to those rules leaves this value as it is.
constexpr const char* kSameForAnyRules = "87ea5dfc8b8e384d848979496e706390b497e547";  // SHA-1 of "id"

// One row feeds both the accepting and the refusing tests. Rows are filled by position, so a new
// field goes at the end or every row has to be changed with it.
struct Row {
  std::string type;
  json rules;            // the `match_rules` blocks
  std::string expected;  // the JSON they give, compact
  // Hex SHA-1 of the text "id"; the skelvar type adds a colon and the name of each rule, in rule
  // order.
  std::string id;
  json invalid;          // blocks the schema accepts and the rule checks refuse
  std::string message;   // with the field path
};

// Built once and shared by the tests that loop over it. The expected JSON is compared as text once
// compacted, so member order, defaults written out as false and the escaped ampersand in
// redirectURL all count. Some values change on the way: the corvane range is given as the strings
// 1 and 10 and comes out as the numbers [1,10], and copy_scheme_hostname in skelvar turns
// useIncomingSchemeAndHost to true, while the rule without it gets false.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"tivrak_fennics_skelvar_match_rule",
       json::parse(R"([{"name":"a","status_code":301,"redirect_url":"https://x/?a&b","use_relative_url":"copy_scheme_hostname",
                        "matches":[{"match_type":"path","match_value":"/p","match_operator":"equals"}]},
                       {"name":"b","status_code":302,"redirect_url":"/r","matches_always":true}])"),
       R"([{"name":"a","type":"sklvMatchRule","matches":[{"matchType":"path","matchValue":"/p","matchOperator":"equals","caseSensitive":false,"negate":false}],)"
       R"("useRelativeUrl":"copy_scheme_hostname","statusCode":301,"redirectURL":"https://x/?a\u0026b","useIncomingQueryString":false,"useIncomingSchemeAndHost":true},)"
       R"({"name":"b","type":"sklvMatchRule","matchesAlways":true,"statusCode":302,"redirectURL":"/r","useIncomingQueryString":false,"useIncomingSchemeAndHost":false}])",
       "7e46fde24a90b5c2dff3bf3b91898773adb6cacb",  // SHA-1 of "id:a:b"
       json::parse(R"([{"status_code":301,"redirect_url":""}])"), "MatchRules[0]: {\n\tRedirectURL: cannot be blank\n}"},
      {"tivrak_fennics_corvane_match_rule",
       json::parse(R"([{"id":7,"forward_settings":[{"origin_id":"o1"}],
                        "matches":[{"match_type":"range","object_match_value":[{"type":"range","value":["1","10"]}]}]}])"),
       R"([{"type":"crvnMatchRule","id":7,"matches":[{"matchType":"range","caseSensitive":false,"negate":false,"objectMatchValue":{"type":"range","value":[1,10]}}],)"
       R"("matchesAlways":false,"forwardSettings":{"originId":"o1"}}])",
       kSameForAnyRules, json::parse(R"([{"forward_settings":[{"origin_id":""}]}])"),
       "MatchRules[0]: {\n\tForwardSettings.OriginID: cannot be blank\n}"},
      {"tivrak_fennics_gorvant_match_rule", json::parse(R"([{"allow_deny":"deny"}])"),
       R"([{"type":"gorvMatchRule","allowDeny":"deny"}])", kSameForAnyRules,
       json::parse(R"([{"allow_deny":"allow","matches":[{"match_value":"v"}]}])"),
       "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchType: cannot be blank\n\t}\n}"},
      {"tivrak_fennics_wistram_match_rule", json::parse(R"([{"forward_settings":[{"origin_id":"o"}]}])"),
       R"([{"type":"wstmMatchRule","forwardSettings":{"originId":"o"}}])", kSameForAnyRules,
       json::parse(R"([{"forward_settings":[{}],"matches":[{"match_type":"header"}]}])"),
       "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchValue: cannot be blank when ObjectMatchValue is blank\n"
       "\t\tObjectMatchValue: cannot be blank when MatchValue is blank\n\t}\n}"},
      {"tivrak_fennics_tazmir_match_rule",
       json::parse(R"([{"forward_settings":[{"path_and_qs":""}],"matches":[{"match_type":"header",
                        "object_match_value":[{"type":"object","name":"h","options":[{"value":["a"],"value_escaped":true}]}]}]}])"),
       R"([{"type":"tazmMatchRule","matches":[{"matchType":"header","caseSensitive":false,"negate":false,"objectMatchValue":)"
       R"({"name":"h","type":"object","nameCaseSensitive":false,"nameHasWildcard":false,"options":{"value":["a"],"valueEscaped":true}}}],"forwardSettings":{}}])",
       kSameForAnyRules,
       json::parse(R"([{"forward_settings":[{}],"matches":[{"match_type":"header","object_match_value":[{"type":"object"}]}]}])"),
       "MatchRules[0]: {\n\tMatches[0]: {\n\t\tObjectMatchValue: {\n\t\t\tName: cannot be blank\n\t\t}\n\t}\n}"},
      {"tivrak_fennics_quenlo_match_rule", json::parse(R"([{"pass_through_percent":100}])"),
       R"([{"type":"qenlMatchRule","passThroughPercent":100}])", kSameForAnyRules,
       json::parse(R"([{"pass_through_percent":1,"matches":[{"match_value":"v","object_match_value":[{"type":"simple","value":["a"]}]}]}])"),
       "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchValue: must be blank when ObjectMatchValue is set\n"
       "\t\tObjectMatchValue: must be blank when MatchValue is set\n\t}\n}"},
      {"tivrak_fennics_prylora_match_rule", json::parse(R"([{"pass_through_percent":-1,"disabled":true,"start":5}])"),
       R"([{"type":"zevloMatchRule","start":5,"passThroughPercent":-1,"disabled":true}])", kSameForAnyRules,
       json::parse(R"([{"pass_through_percent":12.5,"matches":[{}]}])"),
       "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchValue: cannot be blank when ObjectMatchValue is blank\n"
       "\t\tObjectMatchValue: cannot be blank when MatchValue is blank\n\t}\n}"},
      {"tivrak_fennics_brondel_match_rule",
       json::parse(R"([{"forward_settings":[{"origin_id":"o","percent":10}],"matches_always":true}])"),
       R"([{"type":"brodMatchRule","forwardSettings":{"originId":"o","percent":10},"matchesAlways":true}])", kSameForAnyRules,
       json::parse(R"([{"forward_settings":[{"origin_id":"o","percent":10}],"matches_always":true,
                        "matches":[{"match_type":"path","match_value":"/"}]}])"),
       "MatchRules[0]: {\n\tMatches/MatchesAlways: only one of [ \"Matches\", \"MatchesAlways\" ] can be specified\n}"},
  };
  return rows;
}

// Fixture with the one subprovider under test. Its TEST_P cases get their parameter from the modes
// macro at the end.
class MatchRulesE2E : public producte2e::ProductE2E {
 protected:
  MatchRulesE2E() : ProductE2E({NewSubprovider()}) {}
};

// State address of a row's data source. The final "r" has to match the label the tests pass to
// Config::Data; for quenlo the result is data.tivrak_fennics_quenlo_match_rule.r.
std::string Address(const Row& row) { return "data." + row.type + ".r"; }

// Text that does not parse comes back behind a marker, so the comparison fails and shows the raw
// text instead of stopping at a missing value.
std::string Compact(const std::string& text) { return tivrak::json::Compact(text).value_or("not JSON: " + text); }

// Applies the data sources of all rows together, then reads each one's json and id back from the
// state. One apply is enough because the rows differ in type and so have separate addresses.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(MatchRulesE2E, RuleBlocksGiveTheirJsonAndID) {
  producte2e::Config cfg;
  // The label "r" can repeat, since the type is part of the address.
  for (const Row& row : Rows()) cfg.Data(row.type, "r", {{"match_rules", row.rules}});
  auto d = NewDriver();
  auto applied = d->Apply(cfg.str());
  // Stops here on failure: the state read below exists only after a successful apply.
  ASSERT_TRUE(applied.ok()) << applied.Report();
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.type);
    // Compacting drops the indentation, so this checks content and member order only; the exact
    // layout is checked once, after the loop.
    EXPECT_EQ(Compact(d->StateString(Address(row), "json")), row.expected);
    EXPECT_EQ(d->StateString(Address(row), "id"), row.id);
  }
  // Indented by two spaces, no line feed at the end.
  EXPECT_EQ(d->StateString("data.tivrak_fennics_quenlo_match_rule.r", "json"),
            "[\n  {\n    \"type\": \"qenlMatchRule\",\n    \"passThroughPercent\": 100\n  }\n]");
  // Planning the same configuration again must show no change, which holds only if json and id
  // come out the same on each read.
  ExpectEmptyPlan(*d, cfg.str());
  // Comes last so that it covers the apply and the second plan as well.
  EXPECT_TRUE(fp_.Requests().empty());
}

// What the configuration shows of the rules the API client would refuse is refused while it is
// validated, by the type's declared rule naming the attribute; what the rule does not cover, the
// read refuses at plan in the client's words, with the field path.
TEST_P(MatchRulesE2E, InvalidRuleFailsThePlanWithItsFieldPath) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.type);
    // A new driver for each row, so that no state or error carries over from the type before.
    auto d = NewDriver();
    const std::string cfg = producte2e::Config().Data(row.type, "r", {{"match_rules", row.invalid}}).str();
    auto validated = d->Validate(cfg);
    // The plan runs even when validation has already refused the rules: it has to fail in both
    // cases, whichever stage finds the fault.
    auto plan = d->Plan(cfg);
    ASSERT_FALSE(plan.ok()) << plan.Report();
    // Validation let the rules through, so the refusal came from the read, and the row's full
    // message with its field path must appear.
    if (validated.ok()) {
      EXPECT_TRUE(plan.HasError(row.message)) << plan.Report();
      continue;
    }
    // Validation refused them, so the row's message does not apply. Instead each error has to come
    // from a declared rule and carry the path of an attribute.
    for (const tfdriver::Problem& e : validated.Errors()) {
      EXPECT_TRUE(e.by_rule) << e.ToString();
      EXPECT_TRUE(e.path.has_value()) << e.ToString();
    }
  }
}

// Where the policy needs every criterion's match type, one left out or written null is refused
// while the configuration is validated, by the type's rule, at its path.
TEST_P(MatchRulesE2E, AMatchTypeThePolicyNeedsIsRefusedAtItsPathWhenMissing) {
  // Each rule is complete apart from its matches, so the match type is the only thing left to
  // refuse. That is what lets the test below ask for exactly one error.
  const std::vector<std::pair<std::string, json>> rules = {
      {"tivrak_fennics_gorvant_match_rule", {{"allow_deny", "deny"}}},
      {"tivrak_fennics_tazmir_match_rule", {{"forward_settings", json::array({json::object()})}}},
  };
  for (const auto& [type, rule] : rules) {
    // A key that is absent and a key holding null reach the provider as different configurations,
    // and both must give the same error.
    for (const bool written_null : {false, true}) {
      SCOPED_TRACE(type + (written_null ? ", written null" : ", left out"));
      json match = {{"match_value", "/p"}};
      if (written_null) match["match_type"] = nullptr;
      json block = rule;
      // The explicit json::array keeps this a list of one block; a bare brace list can be taken
      // for an object by the JSON library.
      block["matches"] = json::array({match});
      auto validated =
          NewDriver()->Validate(producte2e::Config().Data(type, "r", {{"match_rules", json::array({block})}}).str());
      const std::vector<tfdriver::Problem> errors = validated.Errors();
      // An assertion rather than an expectation, because the lines below index the first error.
      ASSERT_EQ(errors.size(), 1u) << validated.Report();
      EXPECT_EQ(errors[0].summary, "match_type cannot be blank");
      EXPECT_TRUE(errors[0].by_rule) << errors[0].ToString();
      // Must hold before the optional path is dereferenced below.
      ASSERT_TRUE(errors[0].path.has_value()) << errors[0].ToString();
      EXPECT_EQ(errors[0].path->ToString(), "match_rules[0].matches[0].match_type");
    }
  }
}

// A value known only at apply passes validate and plan, and is refused once known, at apply.
TEST_P(MatchRulesE2E, ARuleKnownOnlyAtApplyIsRefusedOnceKnown) {
  // The $unknown object marks redirect_url as not known until apply and holds the value it takes
  // then. The status code is known throughout, so only the URL can cause the refusal.
  const std::string cfg =
      producte2e::Config()
          .Data("tivrak_fennics_skelvar_match_rule", "r",
                {{"match_rules", {{{"status_code", 301}, {"redirect_url", {{"$unknown", ""}}}}}}})
          .str();
  auto d = NewDriver();
  // A rule check that treated an unknown value as blank would already fail here.
  EXPECT_TRUE(d->Plan(cfg).ok());
  auto applied = d->Apply(cfg);
  EXPECT_TRUE(applied.HasError("redirect_url cannot be blank")) << applied.Report();
}

// With no match_rules block the json attribute is the empty string, not an empty array, and the id
// is not a hash but "data_" and the type name, such as data_tivrak_fennics_quenlo_match_rule.
TEST_P(MatchRulesE2E, NoRulesGiveTheEmptyTextAndTheTypesID) {
  producte2e::Config cfg;
  for (const Row& row : Rows()) cfg.Data(row.type, "r", json::object());
  auto d = NewDriver();
  auto applied = d->Apply(cfg.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  for (const Row& row : Rows()) {
    EXPECT_EQ(d->StateString(Address(row), "json"), "");
    EXPECT_EQ(d->StateString(Address(row), "id"), "data_" + row.type);
  }
  ExpectEmptyPlan(*d, cfg.str());
}

// Covers what the skelvar row of the table does not: the reverse order of names, and a rule
// without a name.
TEST_P(MatchRulesE2E, RedirectIDFollowsNamesAndTheirOrder) {
  // Applies the rules with a new driver and returns the id. The check is an EXPECT because gtest's
  // fatal assertions cannot be used in a function that returns a value.
  auto id = [&](json rules) {
    auto d = NewDriver();
    auto applied = d->Apply(producte2e::Config().Data("tivrak_fennics_skelvar_match_rule", "r", {{"match_rules", rules}}).str());
    EXPECT_TRUE(applied.ok()) << applied.Report();
    return d->StateString("data.tivrak_fennics_skelvar_match_rule.r", "id");
  };
  const json a = {{"name", "a"}, {"status_code", 301}, {"redirect_url", "/"}};
  // A copy that differs in its name alone, so the name is the only thing that tells the two rules
  // apart.
  json b = a;
  b["name"] = "b";
  json unnamed = a;
  // Removes the key, so the name is left out of the configuration rather than written as an empty
  // text.
  unnamed.erase("name");
  EXPECT_EQ(id(json::array({b, a})), "5d7e3eb85082eaf686b3cc5e2047c0dd54a2f47b");  // SHA-1 of "id:b:a"
  // A rule without a name still adds its colon, so the hashed text is "id:" and not "id", and the
  // result differs from the id the other types share.
  EXPECT_EQ(id(json::array({unnamed})), "a078622f8db42bfd32578d9f982b420aca195a41");  // SHA-1 of "id:"
}

// What the schema refuses before the read, each error naming its attribute.
TEST_P(MatchRulesE2E, SchemaRefusesValuesOutsideTheirBounds) {
  // The type and its rules; the text paired with it is what the plan's error has to hold.
  struct Refused {
    std::string type;
    json rules;
  };
  // Bounds belong to the type, so a value refused here can be valid elsewhere. Skelvar refuses the
  // object type range that corvane accepts in Rows, and wistram refuses the empty path_and_qs that
  // tazmir accepts there. The numbers sit just outside their limits: 0 for a percent that starts
  // at 1, and 100.5 for one that ends at 100.
  const std::vector<std::pair<Refused, std::string>> refused = {
      {{"tivrak_fennics_tazmir_match_rule",
        json::parse(R"([{"forward_settings":[{}],"matches":[{"match_type":"header","object_match_value":[
                         {"type":"simple","value":["a"]},{"type":"object","name":"n"}]}]}])")},
       "object_match_value"},
      {{"tivrak_fennics_gorvant_match_rule", json::parse(R"([{"allow_deny":"deny","matches":[{"match_type":"regex","match_value":"v"}]}])")},
       "expected match_type to be one of ['header', 'hostname', 'path', 'extension', 'query', 'cookie', "
       "'deviceCharacteristics', 'clientip', 'continent', 'countrycode', 'regioncode', 'protocol', 'method', 'proxy'], got regex"},
      {{"tivrak_fennics_skelvar_match_rule",
        json::parse(R"([{"status_code":301,"redirect_url":"/","matches":[{"object_match_value":[{"type":"range"}]}]}])")},
       "expected type to be one of ['simple', 'object'], got range"},
      {{"tivrak_fennics_brondel_match_rule", json::parse(R"([{"forward_settings":[{"origin_id":"o","percent":0}]}])")},
       "expected percent to be in the range (1 - 100), got 0"},
      {{"tivrak_fennics_wistram_match_rule", json::parse(R"([{"forward_settings":[{"path_and_qs":""}]}])")},
       "expected length of path_and_qs to be in the range (1 - 8192), got "},
      {{"tivrak_fennics_quenlo_match_rule", json::parse(R"([{"pass_through_percent":100.5}])")},
       "expected pass_through_percent to be in the range (-1.000000 - 100.000000), got 100.500000"},
  };
  for (const auto& [row, message] : refused) {
    SCOPED_TRACE(row.type);
    auto d = NewDriver();
    // A plan is enough, since the schema refuses these values before the read.
    auto plan = d->Plan(producte2e::Config().Data(row.type, "r", {{"match_rules", row.rules}}).str());
    EXPECT_TRUE(plan.HasError(message)) << plan.Report();
  }
}

// Supplies the parameter of the TEST_P cases above; gtest does not run a TEST_P suite that has no
// instantiation.
TIVRAK_PRODUCT_E2E_MODES(MatchRulesE2E);

}  // namespace
}  // namespace tivrak::provider::products::fennics
