/*
 * Checks the rules builder from end to end: a rule written as JSON is decoded with the type
 * derived from the schema tables, built, and compared as JSON or as text. The Block helper holds
 * the key, format and type for one format, and the small string helpers wrap fragments into a
 * whole rule. Most comparisons parse the expected JSON, so member order and spacing do not matter
 * there. The last test compares the exact text instead.
 */
#include "provider/products/property/ruleformats/builder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/value/codec.h"

namespace tivrak::provider::products::property::ruleformats {
namespace {

namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;
using nlohmann::json;

// Keys into the format tables. The second one serves where a test needs a child of another format,
// and for the full output text.
constexpr const char* kNewest = "rules_v2026_09_30";
constexpr const char* kOldest = "rules_v2023_01_05";

// The configuration of one format block, typed as Terraform hands it over.
class Block {
 public:
  // The key must be in the tables: the lookup result is dereferenced at once, and at() throws for
  // an unknown key.
  explicit Block(const std::string& key) : key_(key), format_(*FindRuleFormat(key)) {
    sdk::Resource r;
    r.schema = {{key, Schemas().at(key)}};
    // Deriving the type from the real schema makes unset attributes arrive as nulls or empty block
    // lists, which is the input the builder has to tell apart from written values.
    type_ = value::ImpliedType(sdk::CoreSchema(r).block);
  }

  // The builder's output for one rule written as JSON.
  Result<RulesUpdateWithFormat> Build(const std::string& rule) const {
    // Wraps the rule as the single element of the block's list, as in
    // {"rules_v2026_09_30":[{"name":"r"}]}. The prefix on a decoding error tells a mistake in the
    // test's own JSON from an error of the builder.
    auto v = value::DecodeJSON(R"({")" + key_ + R"(":[)" + rule + "]}", type_);
    if (!v.ok()) return Error::New("bad test JSON: " + v.error().Message());
    return RulesBuilder(format_).Build(v->GetAttr(key_));
  }
  // The top rule's JSON, or the error text.
  json Rule(const std::string& rule) const {
    // A failure comes back as a JSON string, so a test can compare it directly with the expected
    // message, or use is_object() to see that the build succeeded.
    auto built = Build(rule);
    if (!built.ok()) return built.error().Message();
    // The full name is needed because plain `json` is the nlohmann type here. Only the rules are
    // marshaled, without the format name.
    return json::parse(*tivrak::json::Marshal(built->Rules));
  }
  // The complete output with its format name, which is the form a parent rule takes its children
  // in.
  std::string Text(const std::string& rule) const {
    auto built = Build(rule);
    if (!built.ok()) return "error: " + built.error().Message();
    return *tivrak::json::MarshalIndent(*built, "", "  ");
  }

 private:
  std::string key_;
  const RuleFormat& format_;
  value::Type type_;
};

// Built on first use and shared by the tests. Build is const, so one test cannot change what the
// next one sees.
const Block& Newest() {
  static const Block b(kNewest);
  return b;
}

// A rule named "r" holding the given members (each "name": value, without braces).
std::string R(const std::string& members) { return R"({"name":"r")" + (members.empty() ? "" : "," + members) + "}"; }
// The element {"caching":[{}]} becomes {"name":"r","behavior":[{"caching":[{}]}]}.
std::string Behaviors(const std::string& elements) { return R(R"("behavior":[)" + elements + "]"); }

// Each case sends one behavior through both renaming steps. The expected value is the whole
// behavior, so an option too many fails just as a missing one does.
TEST(RulesBuilderTest, BehaviorsInTheRuleTreesSpelling) {
  struct Case {
    const char* name;
    std::string behavior;  // one element of the behavior list
    std::string want;      // the rule-tree behavior
  };
  // The cp_code case shows flattening at two depths: `value` and `cp_code_limits` are lists of one
  // block in the input and plain objects in the output. In the circuit breaker cases the text
  // "502" turns into the number 502, while texts without a mapping stay texts.
  const std::vector<Case> cases = {
      {"renamed behavior", R"({"allow_https_downgrade":[{"enabled":true}]})",
       R"({"name":"allowHTTPSDowngrade","options":{"enabled":true}})"},
      {"an option named like a renamed behavior is renamed too",
       R"({"standard_tls_migration":[{"allow_https_downgrade":true,"allow_https_upgrade":false}]})",
       R"({"name":"standardTlsMigration","options":{"allowHTTPSDowngrade":true,"allowHttpsUpgrade":false}})"},
      {"unset options dropped, a written false, 0 and empty text kept",
       R"({"caching":[{"behavior":"MAX_AGE","must_revalidate":false,"ttl":""}]})",
       R"({"name":"caching","options":{"behavior":"MAX_AGE","mustRevalidate":false,"ttl":""}})"},
      {"locked, uuid and template_uuid lifted",
       R"({"caching":[{"locked":true,"uuid":"9a9b9c9d-0000-1111-2222-333344445555","template_uuid":"t1","behavior":"NO_STORE"}]})",
       R"({"name":"caching","locked":true,"uuid":"9a9b9c9d-0000-1111-2222-333344445555","templateUuid":"t1",)"
       R"("options":{"behavior":"NO_STORE"}})"},
      {"locked false and empty uuids left out", R"({"caching":[{"locked":false,"uuid":"","behavior":"NO_STORE"}]})",
       R"({"name":"caching","options":{"behavior":"NO_STORE"}})"},
      {"a behavior with no option set", R"({"caching":[{}]})", R"({"name":"caching","options":{}})"},
      {"a block written as its single element, nested ones too",
       R"({"cp_code":[{"value":[{"id":12345,"name":"main","products":["Site"],"cp_code_limits":[{"limit":10}]}]}]})",
       R"({"name":"cpCode","options":{"value":{"id":12345,"name":"main","products":["Site"],"cpCodeLimits":{"limit":10}}}})"},
      {"a block left unwritten is left out", R"({"cp_code":[{"enable_default_content_provider_code":true}]})",
       R"({"name":"cpCode","options":{"enableDefaultContentProviderCode":true}})"},
      {"a list of blocks stays a list; names renamed under their parent only",
       R"({"origin":[{"hostname":"o.example","custom_certificates":[)"
       R"({"subject_cn":"a","can_be_ca":true,"subject_rdns":[{"c":"US","cn":"a","name":"n","description":"d","email_address":"e","jurisdiction_st":"x"}]},)"
       R"({"subject_cn":"b","issuer_rdns":[{"o":"Org"}]}]}]})",
       R"({"name":"origin","options":{"hostname":"o.example","customCertificates":[)"
       R"({"subjectCN":"a","canBeCA":true,"subjectRDNs":{"C":"US","CN":"a","NAME":"n","DESCRIPTION":"d","EmailAddress":"e","JURISDICTION_ST":"x"}},)"
       R"({"subjectCN":"b","issuerRDNs":{"O":"Org"}}]}})"},
      {"values written as integers",
       R"({"ad_scaler_circuit_breaker":[{"return_error_response_code_based":"502","fallback_action_response_code_based":"RETURN_ERROR"}]})",
       R"({"name":"adScalerCircuitBreaker","options":{"returnErrorResponseCodeBased":502,"fallbackActionResponseCodeBased":"RETURN_ERROR"}})"},
      {"other values of a swapped option stay texts",
       R"({"ad_scaler_circuit_breaker":[{"return_error_response_code_based":"SAME_AS_RECEIVED"}]})",
       R"({"name":"adScalerCircuitBreaker","options":{"returnErrorResponseCodeBased":"SAME_AS_RECEIVED"}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json rule = Newest().Rule(Behaviors(c.behavior));
    // On an error the rule is a string, and indexing it by "behaviors" would throw. This stops the
    // test first and prints the message.
    ASSERT_TRUE(rule.is_object()) << rule;
    EXPECT_EQ(rule["behaviors"], json::array({json::parse(c.want)}));
  }
}

// Criteria take the same path as behaviors. Here checkIps and cpCodeLimits come out in plain camel
// case, the empty country_values list survives because its elements are strings, and the value
// block of match_cp_code is flattened.
TEST(RulesBuilderTest, CriteriaKeepThePlainNames) {
  json rule = Newest().Rule(R(R"("criterion":[)"
                              R"({"path":[{"match_operator":"MATCHES_ONE_OF","values":["/a","/b"]}]},)"
                              R"({"user_location":[{"use_only_first_x_forwarded_for_ip":true,"check_ips":"BOTH","country_values":[]}]},)"
                              R"({"match_cp_code":[{"locked":true,"value":[{"id":7,"cp_code_limits":[{"limit_type":"x"}]}]}]},)"
                              R"({"hostname":[{}]}])"));
  EXPECT_EQ(rule["criteria"], json::parse(R"([
      {"name":"path","options":{"matchOperator":"MATCHES_ONE_OF","values":["/a","/b"]}},
      {"name":"userLocation","options":{"useOnlyFirstXForwardedForIp":true,"checkIps":"BOTH","countryValues":[]}},
      {"name":"matchCpCode","locked":true,"options":{"value":{"id":7,"cpCodeLimits":{"limitType":"x"}}}},
      {"name":"hostname","options":{}}])"));
}

// Sets the top rule's own members, which Build reads one by one instead of through the option
// mappings.
TEST(RulesBuilderTest, RuleMembers) {
  json rule = Newest().Rule(
      R"({"name":"default","comments":"top","uuid":"u","template_uuid":"tu","template_link":"/t","advanced_override":"<x/>",)"
      R"("is_secure":true,"criteria_locked":true,"criteria_must_satisfy":"any",)"
      R"("custom_override":[{"name":"mdc","override_id":"cbo_1"}],)"
      R"("variable":[{"name":"PMUSER_A","value":"1","hidden":true},{"name":"PMUSER_B","value":"","description":"d","sensitive":true}]})");
  // is_secure keeps its underscore in the output. The first variable has no description and gets
  // null, while the second keeps its written empty value, and both show hidden and sensitive even
  // when false.
  EXPECT_EQ(rule, json::parse(R"({"name":"default","comments":"top","uuid":"u","templateUuid":"tu","templateLink":"/t",
      "advancedOverride":"<x/>","options":{"is_secure":true},"criteriaLocked":true,"criteriaMustSatisfy":"any",
      "customOverride":{"name":"mdc","overrideId":"cbo_1"},
      "variables":[{"name":"PMUSER_A","value":"1","hidden":true,"sensitive":false,"description":null},
                   {"name":"PMUSER_B","value":"","hidden":false,"sensitive":true,"description":"d"}]})"));
  // Nothing but the name: lists left out, options an empty object.
  EXPECT_EQ(Newest().Rule(R("")), json::parse(R"({"name":"r","options":{}})"));
}

TEST(RulesBuilderTest, AnElementGivesAtMostOneBehaviorOrCriterion) {
  // The empty first element is skipped without an error, which leaves one behavior.
  EXPECT_EQ(Newest().Rule(Behaviors(R"({},{"caching":[{"behavior":"NO_STORE"}]})"))["behaviors"].size(), 1u);
  // A block without options still counts as given, so the second element holds two behaviors and
  // is reported under index 1.
  EXPECT_EQ(Newest().Rule(Behaviors(R"({"caching":[{}]},{"caching":[{}],"cp_code":[{}]})")),
            "rules_v2026_09_30.0.behavior.1: expected 1 element(s), got 2 - [caching, cp_code]");
  // The names are listed in sorted order, not in the order written.
  EXPECT_EQ(Newest().Rule(R(R"("criterion":[{"path":[{}],"hostname":[{}],"bucket":[{}]}])")),
            "rules_v2026_09_30.0.criterion.0: expected 1 element(s), got 3 - [bucket, hostname, path]");
}

// Children are texts made by the builder itself, so this also checks that its output can be read
// back as input.
TEST(RulesBuilderTest, ChildrenAreRulesOfTheSameFormat) {
  const std::string child = Newest().Text(R"({"name":"c1","behavior":[{"caching":[{"behavior":"NO_STORE"}]}]})");
  const std::string older = Block(kOldest).Text(R"({"name":"old"})");
  // Dumping the vector through the JSON library escapes the quotes and line breaks of each text,
  // so a child's JSON fits inside a string of the parent's JSON.
  auto children = [](std::vector<std::string> texts) {
    return R(R"("children":)" + json(texts).dump());
  };

  json parent = Newest().Rule(children({child, child}));
  ASSERT_TRUE(parent.is_object()) << parent;
  ASSERT_EQ(parent["children"].size(), 2u);
  // The attached child has its rules only, as the format name beside them is not carried into the
  // tree.
  EXPECT_EQ(parent["children"][1], json::parse(R"({"name":"c1","options":{},
      "behaviors":[{"name":"caching","options":{"behavior":"NO_STORE"}}]})"));

  // The first child matches and passes, so the message must name the second one and both formats.
  EXPECT_EQ(Newest().Rule(children({child, older})),
            "child rule \"old\" uses rule format v2023-01-05, parent uses v2026-09-30");
  const json not_json = Newest().Rule(children({"{"}));
  ASSERT_TRUE(not_json.is_string());
  // rfind with position 0 tests for a prefix. The rest of the message comes from the JSON parser
  // and is left open.
  EXPECT_EQ(not_json.get<std::string>().rfind("rules_v2026_09_30.0.children.0: ", 0), 0u) << not_json;
  // A child that is not a valid rule fails the tree's validation.
  EXPECT_EQ(Newest().Rule(children({R"({"rules":{"name":""},"ruleFormat":"v2026-09-30"})"})),
            "Rules: {\n\tChildren[0]: {\n\t\tName: cannot be blank\n\t}\n}");
}

// The text users see and store: two-space indent, members in record order, options sorted, and
// <, > and & escaped.
TEST(RulesBuilderTest, OutputText) {
  EXPECT_EQ(Block(kOldest).Text(R"({"name":"a&b","criteria_must_satisfy":"all",)"
                                R"("criterion":[{"path":[{"values":["<x>"],"match_operator":"MATCHES_ONE_OF"}]}],)"
                                R"("behavior":[{"caching":[{"ttl":"1d","behavior":"MAX_AGE"}]}]})"),
            R"({
  "rules": {
    "behaviors": [
      {
        "name": "caching",
        "options": {
          "behavior": "MAX_AGE",
          "ttl": "1d"
        }
      }
    ],
    "criteria": [
      {
        "name": "path",
        "options": {
          "matchOperator": "MATCHES_ONE_OF",
          "values": [
            "\u003cx\u003e"
          ]
        }
      }
    ],
    "name": "a\u0026b",
    "options": {},
    "criteriaMustSatisfy": "all"
  },
  "ruleFormat": "v2023-01-05"
})");
}

}  // namespace
}  // namespace tivrak::provider::products::property::ruleformats
