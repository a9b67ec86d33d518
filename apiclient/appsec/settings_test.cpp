// The advanced settings on the wire: every kind's read, write and removal, the scope each kind takes,
// and the checks of the URL evasion conditions.
#include <gtest/gtest.h>

#include "apiclient/appsec/test_support.h"

namespace tivrak::apiclient::appsec {
namespace {

using namespace testing;  // NOLINT: the shared test vocabulary
using apitest::Platform;
using C = ClientRecord;

constexpr const char* kConfig = "/appsec/v1/configs/5/versions/3/advanced-settings/";
constexpr const char* kPolicy = "/appsec/v1/configs/5/versions/3/security-policies/p/advanced-settings/";

const std::string kUkw =
    R"({"requestCount":5,"blockDuration":30,"clientIdentifiers":["ip"],)"
    R"("tivrakManagedExclusions":{"rules":[1],"lastUpdated":"2024-01-01T00:00:00Z"},)"
    R"("qualificationExclusions":{"attackGroups":["SQL"],"rules":[2]}})";
const std::string kPayloadLogging =
    R"({"override":true,"enabled":true,"requestBody":{"type":"ATTACK_PAYLOAD"},"responseBody":{"type":"NONE"}})";
const std::string kLoggingAnswer =
    R"({"override":false,"allowSampling":true,"cookies":{"type":"all"},)"
    R"("customHeaders":{"type":"only","values":["x-a"]},"standardHeaders":{"type":"exclude","values":["Accept"]}})";
const std::string kRequestBody = R"({"requestBodyInspectionLimitInKB":"16","override":true})";
const std::string kURLEvasion =
    R"({"status":"enabled","lockVersion":4,"bypassLists":["1_A"],"rules":[{"ruleId":1,"conditionOperator":"OR",)"
    R"("conditions":[{"type":"hostMatch","hosts":["a.example.com"],"positiveMatch":true}],"action":"deny",)"
    R"("name":"n","description":"d","defaultAction":"alert"}]})";

std::vector<Case> Cases() {
  return {
      Row("GetAdvancedSettingsUkwPenaltyBox",
          [](C& c) { return Encoded(c.GetAdvancedSettingsUkwPenaltyBox(Ctx(), {5, 3})); }, "GET",
          At(kConfig, "ukw-penalty-box"), "", "", 200, kUkw, "get advanced settings UKW Penalty Box request failed"),
      Row("UpdateAdvancedSettingsUkwPenaltyBox",
          [](C& c) {
            return Encoded(c.UpdateAdvancedSettingsUkwPenaltyBox(Ctx(), {5, 3, 30, QualificationExclusions{{"SQL"}, {2}}}));
          },
          "PUT", At(kConfig, "ukw-penalty-box"), "",
          R"({"blockDuration":30,"qualificationExclusions":{"attackGroups":["SQL"],"rules":[2]}})", 200, kUkw,
          "update advanced settings UKW Penalty Box request failed")
          .Wrong(204),
      // Ten minutes and nothing excluded, through the update.
      Row("RemoveAdvancedSettingsUkwPenaltyBox",
          [](C& c) { return Encoded(c.RemoveAdvancedSettingsUkwPenaltyBox(Ctx(), {5, 3})); }, "PUT",
          At(kConfig, "ukw-penalty-box"), "", R"({"blockDuration":10})", 201, kUkw,
          "remove advanced settings UKW Penalty Box request failed")
          .Wrong(204)
          .Composed(),
      Row("GetAdvancedSettingsAttackPayloadLogging",
          [](C& c) { return Encoded(c.GetAdvancedSettingsAttackPayloadLogging(Ctx(), {5, 3, "p"})); }, "GET",
          At(kPolicy, "logging/attack-payload"), "", "", 200, kPayloadLogging,
          "get advanced settings attack payload logging request failed"),
      Row("UpdateAdvancedSettingsAttackPayloadLogging",
          [](C& c) {
            return Encoded(c.UpdateAdvancedSettingsAttackPayloadLogging(Ctx(), {5, 3, "", {R"({ "enabled": true })"}}));
          },
          "PUT", At(kConfig, "logging/attack-payload"), "", R"({"enabled":true})", 200, kPayloadLogging,
          "update advanced settings attack payload logging request failed")
          .Wrong(204),
      // The identifiers travel in the body too, the empty policy ID included.
      Row("RemoveAdvancedSettingsAttackPayloadLogging",
          [](C& c) {
            return Encoded(c.RemoveAdvancedSettingsAttackPayloadLogging(
                Ctx(), {5, 3, "", false, true, {AttackPayloadType("ATTACK_PAYLOAD")}, {AttackPayloadType("NONE")}}));
          },
          "PUT", At(kConfig, "logging/attack-payload"), "",
          R"({"ConfigID":5,"Version":3,"PolicyID":"","override":false,"enabled":true,)"
          R"("requestBody":{"type":"ATTACK_PAYLOAD"},"responseBody":{"type":"NONE"}})",
          201, kPayloadLogging, "remove advanced settings attack payload logging request failed")
          .Wrong(204),
      Row("GetAdvancedSettingsEvasivePathMatch",
          [](C& c) { return Encoded(c.GetAdvancedSettingsEvasivePathMatch(Ctx(), {5, 3, "p"})); }, "GET",
          At(kPolicy, "evasive-path-match"), "", "", 200, R"({"enablePathMatch":true})",
          "get advanced settings evasive path match request failed"),
      Row("UpdateAdvancedSettingsEvasivePathMatch",
          [](C& c) { return Encoded(c.UpdateAdvancedSettingsEvasivePathMatch(Ctx(), {5, 3, "", false})); }, "PUT",
          At(kConfig, "evasive-path-match"), "", R"({"enablePathMatch":false})", 200, R"({"enablePathMatch":false})",
          "update advanced settings evasive path match request failed")
          .Wrong(204),
      // Off, whatever was asked or answered.
      Row("RemoveAdvancedSettingsEvasivePathMatch",
          [](C& c) { return Encoded(c.RemoveAdvancedSettingsEvasivePathMatch(Ctx(), {5, 3, "p", true})); }, "PUT",
          At(kPolicy, "evasive-path-match"), "", R"({"enablePathMatch":false})", 200, R"({"enablePathMatch":true})",
          "remove advanced settings evasive path match request failed")
          .Decoded(R"({"enablePathMatch":false})")
          .Wrong(204)
          .Composed(),
      Row("GetAdvancedSettingsJA4Fingerprint",
          [](C& c) { return Encoded(c.GetAdvancedSettingsJA4Fingerprint(Ctx(), {5, 3})); }, "GET",
          At(kConfig, "ja4-fingerprint"), "", "", 200, R"({"headerNames":["X-JA4"]})",
          "get advanced settings JA4 Fingerprint failed"),
      Row("UpdateAdvancedSettingsJA4Fingerprint",
          [](C& c) { return Encoded(c.UpdateAdvancedSettingsJA4Fingerprint(Ctx(), {5, 3, {"A", "B"}})); }, "PUT",
          At(kConfig, "ja4-fingerprint"), "", R"({"ConfigID":5,"Version":3,"headerNames":["A","B"]})", 201,
          R"({"headerNames":["A","B"]})", "update advanced settings JA4 Fingerprint failed")
          .Wrong(204),
      Row("RemoveAdvancedSettingsJA4Fingerprint",
          [](C& c) { return Encoded(c.RemoveAdvancedSettingsJA4Fingerprint(Ctx(), {5, 3})); }, "PUT",
          At(kConfig, "ja4-fingerprint"), "", R"({"ConfigID":5,"Version":3})", 200, R"({"headerNames":[]})",
          "remove advanced settings JA4 Fingerprint failed")
          .Wrong(204),
      // Whatever JSON "override" holds is kept.
      Row("GetAdvancedSettingsLogging",
          [](C& c) { return Encoded(c.GetAdvancedSettingsLogging(Ctx(), {5, 3, ""})); }, "GET", At(kConfig, "logging"),
          "", "", 200,
          R"({"override":{"since":1},"allowSampling":true,"cookies":{"type":"all"},)"
          R"("customHeaders":{"type":"only","values":["x-a"]},"standardHeaders":{"type":"exclude","values":["Accept"]}})",
          "get advanced settings logging request failed"),
      Row("UpdateAdvancedSettingsLogging",
          [](C& c) {
            return Encoded(c.UpdateAdvancedSettingsLogging(Ctx(), {5, 3, "p", {R"({"allowSampling":true})"}}));
          },
          "PUT", At(kPolicy, "logging"), "", R"({"allowSampling":true})", 200, kLoggingAnswer,
          "update advanced settings logging request failed")
          .Wrong(204),
      Row("RemoveAdvancedSettingsLogging",
          [](C& c) { return Encoded(c.RemoveAdvancedSettingsLogging(Ctx(), {5, 3, "p", false, false})); }, "PUT",
          At(kPolicy, "logging"), "", R"({"override":false,"allowSampling":false})", 200,
          R"({"override":false,"allowSampling":false,"cookies":{"type":"all"},)"
          R"("customHeaders":{"type":"all","values":["x"]},"standardHeaders":{"type":"only","values":["Accept"]}})",
          "remove advanced settings logging request failed")
          .Wrong(204),
      Row("GetAdvancedSettingsPIILearning",
          [](C& c) { return Encoded(c.GetAdvancedSettingsPIILearning(Ctx(), {5, 3})); }, "GET",
          At(kConfig, "pii-learning"), "", "", 200, R"({"enablePiiLearning":true})", "API call failure"),
      // The switch alone, false included.
      Row("UpdateAdvancedSettingsPIILearning",
          [](C& c) { return Encoded(c.UpdateAdvancedSettingsPIILearning(Ctx(), {5, 3, false})); }, "PUT",
          At(kConfig, "pii-learning"), "", R"({"enablePiiLearning":false})", 201, R"({"enablePiiLearning":false})",
          "API call failure")
          .Wrong(204),
      Row("GetAdvancedSettingsPragma",
          [](C& c) { return Encoded(c.GetAdvancedSettingsPragma(Ctx(), {5, 3, "p", "g"})); }, "GET",
          At(kPolicy, "pragma-header"), "", "", 200,
          R"({"action":"REMOVE","conditionOperator":"OR","excludeCondition":[{"type":"ipMatch","positiveMatch":true,)"
          R"("header":"","value":["192.0.2.1"],"name":"","valueCase":false,"valueWildcard":false,"useHeaders":true}]})",
          "get advanced settings pragma request failed"),
      Row("UpdateAdvancedSettingsPragma",
          [](C& c) { return Encoded(c.UpdateAdvancedSettingsPragma(Ctx(), {5, 3, "", {R"({"action":"REMOVE"})"}})); },
          "PUT", At(kConfig, "pragma-header"), "", R"({"action":"REMOVE"})", 200,
          R"({"action":"REMOVE","conditionOperator":"AND"})", "update advanced settings pragma request failed")
          .Decoded(R"({"action":"REMOVE","conditionOperator":"AND","excludeCondition":null})")
          .Wrong(204),
      // No policy scope: a policy ID changes nothing.
      Row("GetAdvancedSettingsPrefetch",
          [](C& c) { return Encoded(c.GetAdvancedSettingsPrefetch(Ctx(), {5, 3, "p", ""})); }, "GET",
          At(kConfig, "prefetch"), "", "", 200,
          R"({"allExtensions":false,"enableAppLayer":true,"enableRateControls":true,"extensions":["cgi"]})",
          "get advanced settings prefetch request failed"),
      Row("UpdateAdvancedSettingsPrefetch",
          [](C& c) { return Encoded(c.UpdateAdvancedSettingsPrefetch(Ctx(), {5, 3, true, true, false, {}})); }, "PUT",
          At(kConfig, "prefetch"), "", R"({"allExtensions":true,"enableAppLayer":true,"enableRateControls":false})",
          200, R"({"allExtensions":true,"enableAppLayer":true,"enableRateControls":false})",
          "update advanced settings prefetch request failed")
          .Wrong(204),
      Row("GetAdvancedSettingsRequestBody",
          [](C& c) { return Encoded(c.GetAdvancedSettingsRequestBody(Ctx(), {5, 3, "p"})); }, "GET",
          At(kPolicy, "request-body"), "", "", 200, kRequestBody, "get advanced settings request body request failed"),
      Row("UpdateAdvancedSettingsRequestBody",
          [](C& c) {
            return Encoded(c.UpdateAdvancedSettingsRequestBody(Ctx(), {5, 3, "", RequestBodySizeLimit("64"), true}));
          },
          "PUT", At(kConfig, "request-body"), "",
          R"({"ConfigID":5,"Version":3,"PolicyID":"","requestBodyInspectionLimitInKB":"64","override":true})", 200,
          kRequestBody, "update advanced settings request body request failed")
          .Wrong(204),
      Row("RemoveAdvancedSettingsRequestBody",
          [](C& c) {
            return Encoded(
                c.RemoveAdvancedSettingsRequestBody(Ctx(), {5, 3, "p", RequestBodySizeLimit("default"), false}));
          },
          "PUT", At(kPolicy, "request-body"), "",
          R"({"ConfigID":5,"Version":3,"PolicyID":"p","requestBodyInspectionLimitInKB":"default","override":false})",
          201, R"({"requestBodyInspectionLimitInKB":"default","override":false})",
          "remove advanced settings request body request failed")
          .Wrong(204),
      Row("GetAdvancedSettingsURLEvasionDefense",
          [](C& c) { return Encoded(c.GetAdvancedSettingsURLEvasionDefense(Ctx(), {5, 3})); }, "GET",
          At(kConfig, "url-evasion-defense"), "", "", 200, kURLEvasion,
          "get advanced settings URL Evasion Defense request failed"),
      // The query value always goes, false included; a body of no rules and no lists has two keys.
      Row("UpdateAdvancedSettingsURLEvasionDefense",
          [](C& c) {
            return Encoded(c.UpdateAdvancedSettingsURLEvasionDefense(
                Ctx(), {5, 3, false, {AdvancedSettingsURLEvasionDefenseStatus("disabled"), 4, {}, {}}}));
          },
          "PUT", At(kConfig, "url-evasion-defense"), "disableLegacyEvasivePathMatch=false",
          R"({"status":"disabled","lockVersion":4})", 200, kURLEvasion,
          "update advanced settings URL Evasion Defense request failed"),
  };
}

TEST(SettingsTest, EachOperation) { ExpectEachCase(Cases(), {"RemoveAdvancedSettingsAttackPayloadLogging"}); }

TEST(SettingsTest, InvalidRequestsAreNotSent) {
  ExpectEachInvalid({
      {"GetAdvancedSettingsUkwPenaltyBox", [](C& c) { return Drop(c.GetAdvancedSettingsUkwPenaltyBox(Ctx(), {})); },
       "struct validation: ConfigID: cannot be blank; Version: cannot be blank."},
      // The removals made of an update fail in their own words around the update's check.
      {"RemoveAdvancedSettingsUkwPenaltyBox",
       [](C& c) { return Drop(c.RemoveAdvancedSettingsUkwPenaltyBox(Ctx(), {5, 0})); },
       "remove advanced settings UKW Penalty Box request failed: struct validation: Version: cannot be blank."},
      {"RemoveAdvancedSettingsEvasivePathMatch",
       [](C& c) { return Drop(c.RemoveAdvancedSettingsEvasivePathMatch(Ctx(), {0, 3, "p", false})); },
       "remove advanced settings evasive path match request failed: struct validation: ConfigID: cannot be blank."},
      {"GetAdvancedSettingsAttackPayloadLogging",
       [](C& c) { return Drop(c.GetAdvancedSettingsAttackPayloadLogging(Ctx(), {0, 0, "p"})); },
       "struct validation: ConfigID: cannot be blank\nVersion: cannot be blank"},
      {"UpdateAdvancedSettingsJA4Fingerprint",
       [](C& c) { return Drop(c.UpdateAdvancedSettingsJA4Fingerprint(Ctx(), {0, 3, {"A"}})); },
       "struct validation: ConfigID: cannot be blank"},
      {"RemoveAdvancedSettingsLogging",
       [](C& c) { return Drop(c.RemoveAdvancedSettingsLogging(Ctx(), {5, 0, "p", true, true})); },
       "struct validation: Version: cannot be blank."},
      {"UpdateAdvancedSettingsPIILearning",
       [](C& c) { return Drop(c.UpdateAdvancedSettingsPIILearning(Ctx(), {0, 3, true})); },
       "struct validation: ConfigID: cannot be blank"},
      {"UpdateAdvancedSettingsPragma",
       [](C& c) { return Drop(c.UpdateAdvancedSettingsPragma(Ctx(), {5, 0, "", {"{}"}})); },
       "struct validation: Version: cannot be blank."},
      {"GetAdvancedSettingsPrefetch", [](C& c) { return Drop(c.GetAdvancedSettingsPrefetch(Ctx(), {0, 3, "", ""})); },
       "struct validation: ConfigID: cannot be blank."},
      {"RemoveAdvancedSettingsRequestBody",
       [](C& c) { return Drop(c.RemoveAdvancedSettingsRequestBody(Ctx(), {0, 0, "", RequestBodySizeLimit(""), false})); },
       "struct validation: ConfigID: cannot be blank\nVersion: cannot be blank"},
      {"GetAdvancedSettingsURLEvasionDefense",
       [](C& c) { return Drop(c.GetAdvancedSettingsURLEvasionDefense(Ctx(), {5, 0})); },
       "struct validation: Version: cannot be blank"},
      // A failing rule and condition are named by their places in the body.
      {"UpdateAdvancedSettingsURLEvasionDefense",
       [](C& c) {
         AdvancedSettingsURLEvasionDefenseRuleCondition host;
         host.Type = "hostMatch";
         host.Value = "v";
         return Drop(c.UpdateAdvancedSettingsURLEvasionDefense(
             Ctx(), {5, 3, true,
                     {AdvancedSettingsURLEvasionDefenseStatus("on"),
                      0,
                      {},
                      {{1, std::nullopt, {}, "deny"},
                       {0, AdvancedSettingsURLEvasionDefenseConditionOperator("and"), {host}, ""}}}}));
       },
       "struct validation: Body: Rules[1]: {\n\tAction: cannot be blank\n\tConditionOperator: value 'and' is invalid. "
       "Must be one of: 'AND', 'OR'\n\tConditions[0]: {\n\t\tValue: field not supported for type 'hostMatch'; "
       "allowed fields: [Hosts Type PositiveMatch]\n\t}\n\tRuleID: cannot be blank\n}\n"
       "Status: value 'on' is invalid. Must be one of: 'enabled', 'disabled'"},
  });
}

// A kind with a policy scope takes the policy's path for a policy ID, the configuration's without;
// the others always take the configuration's.
TEST(SettingsTest, EachKindTakesItsScope) {
  struct Kind {
    std::string segment;
    bool policy_scope;
    std::function<Status(C&, const std::string&)> read;
  };
  const std::vector<Kind> kinds = {
      {"ukw-penalty-box", false,
       [](C& c, const std::string&) { return Drop(c.GetAdvancedSettingsUkwPenaltyBox(Ctx(), {5, 3})); }},
      {"logging/attack-payload", true,
       [](C& c, const std::string& p) { return Drop(c.GetAdvancedSettingsAttackPayloadLogging(Ctx(), {5, 3, p})); }},
      {"evasive-path-match", true,
       [](C& c, const std::string& p) { return Drop(c.GetAdvancedSettingsEvasivePathMatch(Ctx(), {5, 3, p})); }},
      {"ja4-fingerprint", false,
       [](C& c, const std::string&) { return Drop(c.GetAdvancedSettingsJA4Fingerprint(Ctx(), {5, 3})); }},
      {"logging", true,
       [](C& c, const std::string& p) { return Drop(c.GetAdvancedSettingsLogging(Ctx(), {5, 3, p})); }},
      {"pii-learning", false,
       [](C& c, const std::string&) { return Drop(c.GetAdvancedSettingsPIILearning(Ctx(), {5, 3})); }},
      {"pragma-header", true,
       [](C& c, const std::string& p) { return Drop(c.GetAdvancedSettingsPragma(Ctx(), {5, 3, p, ""})); }},
      {"prefetch", false,
       [](C& c, const std::string& p) { return Drop(c.GetAdvancedSettingsPrefetch(Ctx(), {5, 3, p, ""})); }},
      {"request-body", true,
       [](C& c, const std::string& p) { return Drop(c.GetAdvancedSettingsRequestBody(Ctx(), {5, 3, p})); }},
  };
  for (const Kind& k : kinds) {
    for (const std::string policy : {"", "pol?1/x"}) {
      SCOPED_TRACE(k.segment + " for '" + policy + "'");
      Platform p;
      p.AnswerAll(200, "{}");
      ASSERT_TRUE(k.read(*Client(p.session), policy).ok());
      const bool scoped = k.policy_scope && !policy.empty();
      // The ID is one path segment, its "?" and "/" escaped.
      EXPECT_EQ(p.fp.LastRequest().raw_path, scoped ? "/appsec/v1/configs/5/versions/3/security-policies/pol%3F1%2Fx/"
                                                  "advanced-settings/" + k.segment
                                                : At(kConfig, k.segment));
      EXPECT_EQ(p.fp.LastRequest().raw_query, "");
    }
  }
}

// The personal-data failures are led by the package's values and keep their causes matchable.
TEST(SettingsTest, PersonalDataFailuresNameTheirKind) {
  Platform down;
  down.AnswerAll(200, "not json");
  Status got = Drop(Client(down.session)->GetAdvancedSettingsPIILearning(Ctx(), {5, 3}));
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message().rfind("API call failure: ", 0), 0u) << got.error();
  EXPECT_TRUE(Is(got.error(), ErrAPICallFailure));
  EXPECT_TRUE(Is(got.error(), session::ErrUnmarshalingOutput));

  Platform p;
  Status invalid = Drop(Client(p.session)->GetAdvancedSettingsPIILearning(Ctx(), {0, 0}));
  ASSERT_FALSE(invalid.ok());
  EXPECT_TRUE(Is(invalid.error(), ErrStructValidation));
  EXPECT_FALSE(Is(invalid.error(), ErrAPICallFailure));
}

// Updates and removals keep any "override" the read keeps; elsewhere a value of the wrong kind is a
// decoding failure in the operation's words.
TEST(SettingsTest, OverridesDecodeAsTheReadKeepsThem) {
  Platform p;
  p.AnswerAll(200, R"({"override":{"since":1},"allowSampling":true})");
  auto c = Client(p.session);
  Result<UpdateAdvancedSettingsLoggingResponse> updated =
      c->UpdateAdvancedSettingsLogging(Ctx(), {5, 3, "", {R"({"override":true})"}});
  ASSERT_TRUE(updated.ok()) << updated.error();
  EXPECT_EQ(updated->Override.text, R"({"since":1})");
  Result<RemoveAdvancedSettingsLoggingResponse> removed = c->RemoveAdvancedSettingsLogging(Ctx(), {5, 3, "", false, false});
  ASSERT_TRUE(removed.ok()) << removed.error();
  EXPECT_EQ(removed->Override.text, R"({"since":1})");

  Platform wrong;
  wrong.AnswerAll(200, R"({"enablePathMatch":"yes"})");
  Status got = Drop(Client(wrong.session)->GetAdvancedSettingsEvasivePathMatch(Ctx(), {5, 3, ""}));
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message().rfind("get advanced settings evasive path match request failed: ", 0), 0u)
      << got.error();
  EXPECT_TRUE(Is(got.error(), session::ErrUnmarshalingOutput));
}

TEST(SettingsTest, EvasivePathMatchRemovalNamesItsScope) {
  Platform p;
  p.AnswerAll(200, R"({"enablePathMatch":true})");
  Result<RemoveAdvancedSettingsEvasivePathMatchResponse> got =
      Client(p.session)->RemoveAdvancedSettingsEvasivePathMatch(Ctx(), {5, 3, "p", true});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->ConfigID, 5);
  EXPECT_EQ(got->Version, 3);
  EXPECT_EQ(got->PolicyID, "p");
  EXPECT_FALSE(got->EnablePathMatch);
  const std::string lines = p.lines.All();
  EXPECT_LT(lines.find("RemoveAdvancedSettingsEvasivePathMatch"), lines.find("UpdateAdvancedSettingsEvasivePathMatch"))
      << "the removal's line, then the update's: " << lines;
}

TEST(SettingsTest, PayloadsThatAreNotJSONAreNotSent) {
  ExpectEachUnbuilt({
      {"UpdateAdvancedSettingsAttackPayloadLogging",
       [](C& c) { return Drop(c.UpdateAdvancedSettingsAttackPayloadLogging(Ctx(), {5, 3, "", {"{"}})); }},
      {"UpdateAdvancedSettingsLogging",
       [](C& c) { return Drop(c.UpdateAdvancedSettingsLogging(Ctx(), {5, 3, "p", {"nope"}})); }},
      {"UpdateAdvancedSettingsPragma", [](C& c) { return Drop(c.UpdateAdvancedSettingsPragma(Ctx(), {5, 3, "", {"[1,"}})); }},
  });
}

// One condition at a time, as a caller checks each before any request.
TEST(SettingsTest, URLEvasionConditionsPermitTheirTypesFields) {
  using Condition = AdvancedSettingsURLEvasionDefenseRuleCondition;
  struct Want {
    std::string what;
    std::function<void(Condition&)> set;
    std::string text;  // empty: passes
  };
  const std::string nine =
      "'clientListMatch', 'extensionMatch', 'filenameMatch', 'hostMatch', 'ipMatch', 'pathMatch', "
      "'requestHeaderMatch', 'requestMethodMatch', 'uriQueryMatch'";
  const std::vector<Want> table = {
      {"a header value", [](Condition& c) { c.Type = "requestHeaderMatch", c.Value = "v"; }, ""},
      {"a query name case", [](Condition& c) { c.Type = "uriQueryMatch", c.NameCase = true; }, ""},
      {"nothing but the type", [](Condition& c) { c.Type = "pathMatch"; }, ""},
      {"a positive match anywhere", [](Condition& c) { c.Type = "requestMethodMatch", c.PositiveMatch = true; }, ""},
      {"client lists beside headers",
       [](Condition& c) { c.Type = "clientListMatch", c.ClientLists = {"1_A"}, c.UseHeaders = true; }, ""},
      {"a host value", [](Condition& c) { c.Type = "hostMatch", c.Value = "v"; },
       "Value: field not supported for type 'hostMatch'; allowed fields: [Hosts Type PositiveMatch]."},
      {"an IP name case", [](Condition& c) { c.Type = "ipMatch", c.NameCase = true; },
       "NameCaseSensitive: field not supported for type 'ipMatch'; allowed fields: [Ips UseHeaders Type PositiveMatch]."},
      {"two foreign fields, in key order",
       [](Condition& c) { c.Type = "extensionMatch", c.Paths = {"/a"}, c.IPs = {"192.0.2.1"}; },
       "Ips: field not supported for type 'extensionMatch'; allowed fields: [Extensions Type PositiveMatch]; "
       "Paths: field not supported for type 'extensionMatch'; allowed fields: [Extensions Type PositiveMatch]."},
      {"an unknown type, its fields unjudged", [](Condition& c) { c.Type = "cookieMatch", c.Hosts = {"a"}; },
       "Type: value 'cookieMatch' is invalid. Must be one of: " + nine + "."},
      {"no type", [](Condition& c) { c.Hosts = {"a"}, c.Wildcard = true; }, "Type: cannot be blank."},
  };
  for (const Want& w : table) {
    SCOPED_TRACE(w.what);
    Condition c;
    w.set(c);
    Status st = c.Validate();
    if (w.text.empty()) {
      EXPECT_TRUE(st.ok()) << st.error();
    } else {
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error().Message(), w.text);
    }
  }
}

}  // namespace
}  // namespace tivrak::apiclient::appsec
