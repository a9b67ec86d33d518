// The output templates over the records their renderers pass, and their functions.
#include "provider/products/appsec/templates.h"

#include <gtest/gtest.h>

#include <set>

#include "apiclient/appsec/appsec.h"
#include "apiclient/appsec/coverage_types.h"
#include "apiclient/appsec/export_types.h"

namespace tivrak::provider::products::appsec {
namespace {

namespace api = apiclient::appsec;
namespace tpl = provider::templates;

// Checks the text that RenderTemplate prints for the records of the security product, and the
// functions its templates can call. From decodes a JSON literal into a record, tpl::Value::Of
// makes a record readable by a template, and Render runs the template stored under a key and
// returns the text. Most tests compare a whole table or search it for one row, with the padding
// included. The last test runs a long list of keys and data, then walks Templates() to find
// tabular templates the list leaves out. The tests share no state, but a record must outlive the
// value made from it.
template <typename T>
T From(const std::string& json) {
  T out;
  // EXPECT is used because ASSERT returns nothing and cannot stand in a function that returns a
  // value. A bad literal is therefore reported with its text, and the test goes on with whatever
  // was decoded.
  Status st = json::Unmarshal(json, out);
  EXPECT_TRUE(st.ok()) << st.error() << " in " << json;
  return out;
}

// A failed run is recorded and gives "", so the caller goes on to its own check without reading a
// missing result. An unknown key also gives "" but with no error, so a mistyped key shows up only
// when the caller's comparison fails.
std::string Render(std::string_view key, const tpl::Value& data) {
  auto text = RenderTemplate(key, data);
  EXPECT_TRUE(text.ok()) << key << ": " << text.error();
  return text.ok() ? *text : "";
}

TEST(Templates, APenaltyBoxTable) {
  api::GetPenaltyBoxResponse box;
  box.PenaltyBoxProtection = true;
  box.Action = "deny";
  // The whole text is compared, including the newline before the first border. A column is as wide
  // as its longest cell plus one space on each side: PENALTYBOXPROTECTION has 20 letters and its
  // border 22 dashes, ACTION has 6 and its border 8. The title spans both columns and the bar
  // between them, 22 + 1 + 8 = 31 dashes.
  EXPECT_EQ(Render("penaltyBoxDS", tpl::Value::Of(box)),
            "\n"
            "+-------------------------------+\n"
            "| penaltyBoxDS                  |\n"
            "+----------------------+--------+\n"
            "| PENALTYBOXPROTECTION | ACTION |\n"
            "+----------------------+--------+\n"
            "| true                 | deny   |\n"
            "+----------------------+--------+\n");
}

TEST(Templates, HeadersAreWidenedForALongKey) {
  api::GetIPGeoResponse geo;
  geo.Block = "blockSpecificIPGeo";
  // Here the value sets the width: blockSpecificIPGeo has 18 characters, more than the title or
  // the header, so both of those are padded to 18. The title also shows that a template can print
  // a heading other than its key.
  EXPECT_EQ(Render("IPGeoDS", tpl::Value::Of(geo)),
            "\n"
            "+--------------------+\n"
            "| IP/Geo Firewall    |\n"
            "+--------------------+\n"
            "| BLOCK              |\n"
            "+--------------------+\n"
            "| blockSpecificIPGeo |\n"
            "+--------------------+\n");
  api::GetAdvancedSettingsRequestBodyResponse body;
  body.RequestBodyInspectionLimitInKB = "16";
  // The first space after the bar is the padding of the cell and the second belongs to the header
  // text, so trimming cells would break this. The search stops before the end of the cell, which
  // keeps it independent of the column's width.
  EXPECT_NE(Render("advancedSettingsRequestBodyPolicyDS", tpl::Value::Of(body))
                .find("|  REQUEST BODY INSPECTION LIMIT OVERRIDE"),
            std::string::npos)
      << "a header cell keeps its leading space";
}

TEST(Templates, EmptyAndTrailingRows) {
  api::GetFailoverHostnamesResponse none;
  // A list without entries still prints one blank row under the header. The title is the longest
  // text here, so it widens the only column to its own 19 characters.
  EXPECT_EQ(Render("failoverHostnamesDS", tpl::Value::Of(none)),
            "\n"
            "+---------------------+\n"
            "| failoverHostnamesDS |\n"
            "+---------------------+\n"
            "| HOSTNAME            |\n"
            "+---------------------+\n"
            "|                     |\n"
            "+---------------------+\n");
  // The two hosts differ on purpose: the first has the ID 0 and no configuration name, the second
  // has both.
  auto hosts = From<api::GetSelectableHostnamesResponse>(
      R"({"availableSet":[{"hostname":"a.com","configIdInProduction":0},{"hostname":"b.com","configIdInProduction":9,"configNameInProduction":"c9"}]})");
  const std::string table = Render("selectableHostsDS", tpl::Value::Of(hosts));
  // An ID of 0 stands for no configuration in production and prints as a dash; 9 prints as itself
  // in the next check.
  EXPECT_NE(table.find("| a.com    | -                    |"), std::string::npos) << table;
  EXPECT_NE(table.find("| b.com    | 9                    | c9 "), std::string::npos) << table;
  // Two hosts give three rows. The search runs on into the border line, so the blank row has to be
  // directly above a border and not merely somewhere in the table.
  EXPECT_NE(table.find("|          |                      |                        |\n+"), std::string::npos)
      << "every row is followed by a comma, so one empty row ends the table";
}

TEST(Templates, ProtectionsOfEveryProtectionRecord) {
  api::PolicyProtectionsResponse all;
  all.ApplyURLProtectionControls = true;
  const std::string ten = Render("protections", ProtectionsValue(all));
  // Two neighbouring switches that the record has but that are off print as false. The record with
  // fewer switches is checked against the same two columns below.
  EXPECT_NE(ten.find("| false                     | false          |"), std::string::npos) << ten;
  // The newline in the search ties the cell to the end of its row, so the URL protection switch
  // has to be the last column.
  EXPECT_NE(ten.find("| true                  |\n"), std::string::npos) << ten;
  // A one-switch record has eight of the ten: the others are empty cells, not a failure.
  api::ProtectionSwitches eight;
  eight.ApplyRateControls = true;
  const std::string some = Render("protections", ProtectionsValue(eight));
  // The first of the two columns compared above is now blank, because this record has no such
  // switch, while the second still prints false. A missing switch must stay distinguishable from
  // one that is off.
  EXPECT_NE(some.find("|                           | false          |"), std::string::npos) << some;
  EXPECT_NE(some.find("| true         |"), std::string::npos) << some;
}

TEST(Templates, ACellKeepsItsSeparatorsAndRuleTitlesAreCut) {
  api::GetConfigurationsResponse configs;
  api::GetConfigurationResponse c;
  c.ID = 1;
  c.Name = "east, west|north";
  configs.Configurations.push_back(c);
  const std::string table = Render("configuration", tpl::Value::Of(configs));
  // The comma and the bar in the name must come out unchanged inside one cell. Splitting the
  // finished text on either character would break the name into further cells or rows.
  EXPECT_NE(table.find("| 1         | east, west|north |"), std::string::npos) << table;

  // The title is 95 letters followed by nine characters, 104 in all, with a bar and a comma placed
  // just before the cut.
  auto exported = From<api::GetExportConfigurationResponse>(
      R"({"rulesets":[{"type":"active","rulesetVersionId":3,"rules":[{"id":9,"title":")" +
      std::string(95, 'a') + R"(|b,cdefgh"}]}]})");
  const std::string rules = Render("rules", tpl::Value::Of(exported));
  // The title is cut to its first 100 characters, 95 letters and "|b,cd", and only then is the bar
  // turned into a space and the comma dropped, which leaves 99. In the other order the e would
  // also fit, and the cell would end in " bcde".
  EXPECT_NE(rules.find("| 9  | " + std::string(95, 'a') + " bcd | active | 3 "), std::string::npos) << rules;
}

TEST(Templates, OptionalValuesAndExceptionColumns) {
  // The adjacent literals join into one JSON array. Rule 1 gives expired as false and carries an
  // exception; rule 2 has neither member.
  auto rapid = From<std::vector<api::RapidRuleDetails>>(
      R"([{"id":1,"name":"r","action":"deny","expired":false,"condition_exception":{"exception":{"headerCookieOrParamValues":["x"]}}},)"
      R"({"id":2,"name":"s","action":"alert"}])");
  const std::string table = Render("RapidRulesWithConditionExceptionDS", tpl::Value::Of(rapid));
  EXPECT_NE(table.find("| 1  | r    | deny   | false | "), std::string::npos) << table;
  // The exception of rule 1 shows as True in the second of these cells. The other three say False,
  // with a capital letter unlike the printed value of expired.
  EXPECT_NE(table.find("| False            | True       | False               | False   |"),
            std::string::npos)
      << table;
  // Rule 2 has no exception, so its second cell is False and its last one is blank, not False.
  EXPECT_NE(table.find("| False            | False      | False               |         |"),
            std::string::npos)
      << table;

  // Nothing is set in this record, and an optional value without content prints as <nil>, the text
  // Go templates use for nil. A blank cell would fail here.
  api::GetSiemSettingsResponse siem;
  EXPECT_NE(Render("siemsettingsDS", tpl::Value::Of(siem)).find("<nil>"), std::string::npos);
}

TEST(Templates, UnknownKeysAreEmptyAndFailedRunsAreErrors) {
  // An unknown key is a success with empty text, so callers cannot tell a mistyped key from the
  // status alone.
  auto unknown = RenderTemplate("noSuchTemplate", tpl::Value());
  ASSERT_TRUE(unknown.ok());
  EXPECT_EQ(*unknown, "");
  api::GetVersionNotesResponse notes;
  // The version notes record has no penalty box fields, so the template fails while it runs. The
  // error must reach the caller and not end as a partly filled table.
  auto wrong = RenderTemplate("penaltyBoxDS", tpl::Value::Of(notes));
  ASSERT_FALSE(wrong.ok()) << "a template that cannot run over the record is reported";
}

TEST(Templates, Functions) {
  struct Case {
    std::string text, want;
  };
  const std::vector<Case> cases = {
      {R"({{dash 0}} {{dash 12}})", "- 12"},
      {R"({{quote "a\"b"}})", "\"a\"b\""},
      {R"({{substring 0 100 "short"}}|{{substring -1 2 "abcd"}}|{{substring 1 -1 "abcd"}})", "short|ab|bcd"},
      {R"({{jsonwithoutid .}})", R"({"description":"<d>","name":"n"})"},
      {R"({{marshalwithoutid .}})", R"({"description":"\u003cd\u003e","name":"n"})"},
      {R"({{hclquote "a\"b\\c"}})", R"("a\"b\\c")"},
      {R"({{hcllabel "ab:c d"}})", "ab_c_d"},
  };
  // Only the two JSON cases read this map. It has an id so that its removal can be seen, brackets
  // so that escaping can be seen, and keys out of order, since the output lists description before
  // name.
  const tpl::Value data = tpl::Value::Map({{"name", tpl::Value::String("n")},
                                           {"id", tpl::Value::Int(4)},
                                           {"description", tpl::Value::String("<d>")}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The text is parsed directly, without RenderTemplate, so each function runs alone with no
    // table drawn around its result.
    auto t = tpl::Template::Parse("t", c.text, TemplateFuncs());
    ASSERT_TRUE(t.ok()) << t.error();
    auto out = t->Execute(data);
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_EQ(*out, c.want);
  }
  auto upgrade = From<api::GetRuleUpgradeResponse>(
      R"({"VTQToEvalUpdates":{"newRules":[{"id":1}]},"EvalToEvalUpdates":{}})");
  // One new rule is enough for a True, and the empty EvalToEvalUpdates object does not add a
  // second one.
  EXPECT_NE(Render("RuleUpgradeDetails", tpl::Value::Of(upgrade))
                .find("| True             | False             | False              |"),
            std::string::npos);
}

// Every tabular template runs over the record its renderers pass: a field name a record lacks
// would fail here rather than in a user's plan.
TEST(Templates, EveryTabularTemplateRunsOverItsRecord) {
  // This one export is rendered under many keys below. Its lists hold an element where possible
  // because the fields of a row are looked up only when there is a row; a new column in a template
  // needs data here to be checked.
  auto exported = From<api::GetExportConfigurationResponse>(R"({"configId":1,"securityPolicies":[{"id":"p_1",
    "customRuleActions":[{"id":3,"action":"deny"}],"slowPost":{"action":"alert","slowRateThreshold":{"rate":1,"period":2}}}],
    "customDenyList":[{"id":"deny_custom_1","name":"d"}],"rulesets":[{"type":"active","attackGroups":[{"group":"SQL"}]}],
    "matchTargets":{"websiteTargets":[{"id":2}],"apiTargets":[{"id":3}]},"selectableHosts":["a"],"selectedHosts":["b"]})");
  auto rules = From<api::GetRulesResponse>(
      R"({"ruleActions":[{"id":1,"action":"deny","conditionException":{"conditions":[],"advancedExceptions":{}}}]})");
  auto groups = From<api::GetAttackGroupsResponse>(
      R"({"attackGroupActions":[{"group":"SQL","action":"deny","conditionException":{"exception":{}}}]})");
  auto logging = From<api::GetAdvancedSettingsLoggingResponse>(
      R"({"allowSampling":true,"cookies":{"type":"all"},"customHeaders":{"type":"only","values":["a"]},"standardHeaders":{"type":"none"}})");
  auto ukw = From<api::GetAdvancedSettingsUkwPenaltyBoxResponse>(
      R"({"blockDuration":5,"qualificationExclusions":{"attackGroups":["a","b"],"rules":[1,2]}})");
  // The second host has no configuration and no status, so its row has to render with the nested
  // record absent.
  auto coverage = From<api::GetApiHostnameCoverageResponse>(
      R"({"hostnameCoverage":[{"configuration":{"id":1,"name":"c","version":2},"status":"s","hostname":"h"},{"hostname":"i"}]})");
  auto coverage_targets = From<api::GetApiHostnameCoverageMatchTargetsResponse>(
      R"({"matchTargets":{"websiteTargets":[{"hostnames":["h"],"targetId":1,"type":"website"}]}})");
  auto slow = From<api::GetSlowPostProtectionSettingsResponse>(
      R"({"action":"alert","durationThreshold":{"timeout":3}})");
  auto contracts = From<api::GetContractsGroupsResponse>(
      R"({"contract_groups":[{"contractId":"C-1","groupId":2,"displayName":"g"}]})");
  auto evalrules = From<api::GetEvalRulesResponse>(R"({"evalRuleActions":[{"id":1,"action":"alert"}]})");
  // These lists are built by hand, so the field names must match those the templates read. The
  // same hosts serve two keys.
  const tpl::Value hosts =
      tpl::Value::List({tpl::Value::Record({{"PolicyID", tpl::Value::String("p")},
                                            {"Hostname", tpl::Value::String("h")},
                                            {"Status", tpl::Value::String("protected")}})});
  const tpl::Value targets = tpl::Value::List({tpl::Value::Record({{"TargetID", tpl::Value::Int(1)},
                                                                   {"PolicyID", tpl::Value::String("p")},
                                                                   {"Type", tpl::Value::String("API")}})});
  const tpl::Value usage = tpl::Value::List({tpl::Value::Record({{"RuleID", tpl::Value::Int(1)},
                                                                 {"PolicyID", tpl::Value::String("p")},
                                                                 {"PolicyName", tpl::Value::String("n")}})});

  const api::PolicyProtectionsResponse protections;
  // The views read the records in place: they are kept until the end of the test.
  std::vector<std::shared_ptr<void>> kept;
  // Moves a temporary record to the heap and returns a value that views it there. A
  // shared_ptr<void> still destroys the record as its real type, so one vector can hold them all,
  // and growing the vector moves the pointers but not the records. As kept is declared before
  // cases, the records also outlive the values that view them.
  auto Own = [&kept](auto record) {
    auto p = std::make_shared<decltype(record)>(std::move(record));
    kept.push_back(p);
    return tpl::Value::Of(*p);
  };
  // A list of pairs and not a map, because a key may come more than once with different records,
  // as customRules and ratePolicies do. Named records are passed with Of and temporaries must go
  // through Own. The eval rules are wrapped in a record because the shared template reads
  // RuleActions while their own field is Rules.
  const std::vector<std::pair<std::string, tpl::Value>> cases = {
      {"advancedSettingsAttackPayloadLoggingDS", Own(api::GetAdvancedSettingsAttackPayloadLoggingResponse{})},
      {"advancedSettingsLoggingDS", tpl::Value::Of(logging)},
      {"advancedSettingsEvasivePathMatchDS", Own(api::GetAdvancedSettingsEvasivePathMatchResponse{})},
      {"advancedSettingsPIILearningDS", Own(api::AdvancedSettingsPIILearningResponse{})},
      {"advancedSettingsPrefetchDS",
       Own(From<api::GetAdvancedSettingsPrefetchResponse>(R"({"extensions":["js"]})"))},
      {"advancedSettingsPragmaHeaderDS", Own(api::GetAdvancedSettingsPragmaResponse{})},
      {"advancedSettingsRequestBodyDS", Own(api::GetAdvancedSettingsRequestBodyResponse{})},
      {"advancedSettingsUkwPenaltyBoxDS", tpl::Value::Of(ukw)},
      {"advancedSettingsRequestBodyPolicyDS", Own(api::GetAdvancedSettingsRequestBodyResponse{})},
      {"advancedSettingsJA4FingerprintDS",
       Own(From<api::GetAdvancedSettingsJA4FingerprintResponse>(R"({"headerNames":["a","b"]})"))},
      {"apiHostnameCoverageMatchTargetsDS", tpl::Value::Of(coverage_targets)},
      {"apiHostnameCoverageoverLappingDS",
       Own(From<api::GetApiHostnameCoverageOverlappingResponse>(R"({"overLappingList":[{"configId":1}]})"))},
      {"QZBSelectedHostsDS", hosts},
      {"apiEndpointsDS",
       Own(From<api::GetApiEndpointsResponse>(R"({"apiEndpoints":[{"id":1,"name":"e"}]})"))},
      {"policyApiEndpointsDS", Own(api::GetApiEndpointsResponse{})},
      {"apiHostnameCoverageDS", tpl::Value::Of(coverage)},
      {"apiRequestConstraintsDS",
       Own(From<api::GetApiRequestConstraintsResponse>(R"({"apiEndpoints":[{"id":1,"action":"deny"}]})"))},
      {"configuration", Own(api::GetConfigurationsResponse{})},
      {"configurationVersion",
       Own(From<api::GetConfigurationVersionsResponse>(R"({"versionList":[{"version":1}]})"))},
      {"contractsgroupsDS", tpl::Value::Of(contracts)},
      {"failoverHostnamesDS", Own(api::GetFailoverHostnamesResponse{})},
      {"bypassNetworkListsDS",
       Own(From<api::GetFZQBypassNetworkListsResponse>(R"({"networkLists":[{"name":"n","id":"1"}]})"))},
      {"penaltyBoxDS", Own(api::GetPenaltyBoxResponse{})},
      {"penaltyBoxConditionsDS", Own(From<api::GetPenaltyBoxConditionsResponse>(R"({"conditions":[]})"))},
      {"evalPenaltyBoxDS", Own(api::GetPenaltyBoxResponse{})},
      {"evalPenaltyBoxConditionsDS", Own(From<api::GetPenaltyBoxConditionsResponse>(R"({"conditions":[]})"))},
      {"selectableHostsDS", Own(api::GetSelectableHostnamesResponse{})},
      {"selectedHostsDS",
       Own(From<api::GetSelectedHostnamesResponse>(R"({"hostnameList":[{"hostname":"a"}]})"))},
      {"siemsettingsDS", Own(api::GetSiemSettingsResponse{})},
      {"siempoliciesDS", Own(From<api::GetSiemSettingsResponse>(R"({"firewallPolicyIds":["p"]})"))},
      {"siemDefinitionsDS", Own(From<api::GetSiemDefinitionsResponse>(R"({"siemDefinitions":[{"id":1}]})"))},
      {"matchTargetDS", targets},
      {"reputationAnalysisDS", Own(api::GetReputationAnalysisResponse{})},
      {"reputationProfilesDS",
       Own(From<api::GetReputationProfilesResponse>(R"({"reputationProfiles":[{"id":1}]})"))},
      {"reputationProfilesActions", Own(From<api::GetReputationProfileActionsResponse>(
                                        R"({"reputationProfiles":[{"id":1,"action":"deny"}]})"))},
      {"customDenyDS",
       Own(From<api::GetCustomDenyListResponse>(R"({"customDenyList":[{"id":"d","name":"n"}]})"))},
      {"customRuleActions", tpl::Value::Of(exported)},
      {"customRuleAction",
       Own(From<api::GetCustomRuleActionsResponse>(R"([{"ruleId":1,"name":"n","action":"deny"}])"))},
      {"AIRulesDS", Own(From<std::vector<api::PolicyAIRule>>(R"([{"ruleId":1}])"))},
      {"RapidRulesWithConditionExceptionDS",
       Own(From<std::vector<api::RapidRuleDetails>>(
           R"([{"id":1,"attack_group_exception":{},"expire_in_days":3}])"))},
      {"ratePolicyActions",
       Own(From<api::GetRatePolicyActionsResponse>(R"({"ratePolicyActions":[{"id":1}]})"))},
      {"RulesDS", tpl::Value::Of(rules)},
      {"RulesWithConditionExceptionDS", tpl::Value::Of(rules)},
      {"RulesWithConditionExceptionDS",
       tpl::Value::Record({{"RuleActions", tpl::Value::Of(evalrules.Rules)}})},
      {"UKWRulesWithConditionExceptionDS", tpl::Value::Of(rules)},
      {"securityPoliciesDS",
       Own(From<api::GetSecurityPoliciesResponse>(R"({"policies":[{"policyId":"p"}]})"))},
      {"slowPostDS", tpl::Value::Of(slow)},
      {"slowPost", tpl::Value::Of(exported)},
      {"wafModesDS", Own(api::GetWAFModeResponse{})},
      {"versionNotesDS", Own(api::GetVersionNotesResponse{})},
      {"AttackGroupDS", tpl::Value::Of(groups)},
      {"EvalGroupDS", tpl::Value::Of(groups)},
      {"protections", ProtectionsValue(protections)},
      {"RuleUpgradeDetails", Own(api::GetRuleUpgradeResponse{})},
      {"FZQSelectedHostsDS", hosts},
      {"threatIntelDS", Own(api::GetThreatIntelResponse{})},
      {"EvalDS", Own(api::GetEvalResponse{})},
      {"malwareContentTypesDS",
       Own(From<api::GetMalwareContentTypesResponse>(R"({"malwareContentTypes":["a"]})"))},
      {"malwarePolicies", Own(From<api::MalwarePoliciesResponse>(R"({"MalwarePolicies":[{"id":1}]})"))},
      {"malwarePolicy", Own(api::MalwarePolicyResponse{})},
      {"malwarePolicyActions",
       Own(From<api::GetMalwarePolicyActionsResponse>(R"({"malwarePolicyActions":[{"id":1}]})"))},
      {"IPGeoDS", Own(api::GetIPGeoResponse{})},
      {"attackGroups", tpl::Value::Of(exported)},
      {"customDenyList", tpl::Value::Of(exported)},
      {"customRules", tpl::Value::Of(exported)},
      {"customRules", Own(From<api::GetCustomRulesResponse>(R"({"customRules":[{"id":1,"name":"c"}]})"))},
      {"customRulesUsage", usage},
      {"matchTargets", tpl::Value::Of(exported)},
      {"ratePolicies", tpl::Value::Of(exported)},
      {"ratePolicies", Own(api::GetRatePoliciesResponse{})},
      {"reputationProfiles", tpl::Value::Of(exported)},
      {"rules", tpl::Value::Of(exported)},
      {"securityPolicies", tpl::Value::Of(exported)},
      {"selectableHosts", tpl::Value::Of(exported)},
      {"selectedHosts", tpl::Value::Of(exported)},
  };
  std::set<std::string> seen;
  for (const auto& [key, data] : cases) {
    // The assertion in this loop ends the test at the first failing template, and the trace names
    // its key.
    SCOPED_TRACE(key);
    seen.insert(key);
    auto text = RenderTemplate(key, data);
    ASSERT_TRUE(text.ok()) << text.error();
    // An unknown key renders as empty text without an error, so this check is what catches a key
    // in the list that no template has.
    EXPECT_FALSE(text->empty());
  }
  // The check in the other direction: a tabular template added without a case above fails here by
  // name. Templates of other types are passed over.
  for (const auto& [key, t] : Templates()) {
    if (t.TemplateType == tpl::kTabular) {
      EXPECT_TRUE(seen.count(key)) << key << " is not run here";
    }
  }
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
