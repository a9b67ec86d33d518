// The export of a configuration version: the request, the whole record as the data source writes
// it out, and what it never reads.
#include <gtest/gtest.h>

#include "apiclient/appsec/export_types.h"
#include "apiclient/appsec/test_support.h"

namespace tivrak::apiclient::appsec {
namespace {

using namespace testing;  // NOLINT: the shared test vocabulary
using apitest::Platform;
using C = ClientRecord;

// The 5 and 3 are the ConfigID and Version passed in the request, {5, 3, ...}, so changing one
// side means changing the other.
constexpr const char* kPath = "/appsec/v1/export/configs/5/versions/3";

// A version with one of each part the record holds.
const std::string kExport =
    R"({"configId":5,"configName":"c","version":3,"basedOn":2,"staging":{"status":"Active"},)"
    R"("production":{"status":"Inactive"},"targetProduct":"KSD","createdBy":"u1",)"
    R"("selectedHosts":["a.example.com"],"selectableHosts":["b.example.com"],)"
    R"("ratePolicies":[{"additionalMatchOptions":[{"positiveMatch":true,"type":"IpAddressCondition",)"
    R"("values":["192.0.2.1"]}],"averageThreshold":5,"burstThreshold":8,"burstWindow":5,"clientIdentifiers":["ip"],)"
    R"("counterType":"per_edge","id":1,"matchType":"path","name":"r","path":{"positiveMatch":true,"values":["/login"]},)"
    R"("pathMatchType":"Custom","pathUriPositiveMatch":true,"penaltyBoxDuration":"TEN_MINUTES",)"
    R"("queryParameters":[{"name":"q","positiveMatch":true,"valueInRange":false,"values":["1"]}],)"
    R"("requestType":"ClientRequest","sameActionOnIpv6":false,"type":"WAF","useXForwardForHeaders":false}],)"
    R"("reputationProfiles":[{"condition":{"atomicConditions":[{"className":"AsNumberCondition","value":["64496"]}],)"
    R"("positiveMatch":true},"context":"WEBSCRP","id":9,"name":"rp","sharedIpHandling":"NON_SHARED","threshold":5}],)"
    R"("customRules":[{"id":60,"name":"cr","description":"d","tag":["t"],"conditions":[{"positiveMatch":true,)"
    R"("type":"pathMatch","value":["/x"]}],"loggingOptions":{"enabled":true},"operation":"AND"}],)"
    R"("rulesets":[{"id":1,"rulesetVersionId":7,"type":"active","releaseDate":"2024-01-01T00:00:00Z",)"
    R"("rules":[{"id":950002,"inspectRequestBody":true,"inspectResponseBody":false,"outdated":false,"ruleVersion":4,)"
    R"("score":5,"tag":"t","title":"x","attackGroups":["CMD"]}],"attackGroups":[{"group":"CMD",)"
    R"("groupName":"Command Injection","threshold":5}]}],)"
    R"("matchTargets":{"apiTargets":[{"sequence":1,"id":11,"targetId":11,"type":"api","apis":[{"id":7,"name":"a"}],)"
    R"("securityPolicy":{"policyId":"p"},"bypassNetworkLists":[{"name":"n","id":"1_A"}]}],)"
    R"("websiteTargets":[{"type":"website","defaultFile":"NO_MATCH","filePaths":["/*"],"hostnames":["a.example.com"],)"
    R"("id":12,"isNegativeFileExtensionMatch":false,"isNegativePathMatch":false,"securityPolicy":{"policyId":"p"}}]},)"
    R"("securityPolicies":[{"id":"p","name":"P","hasRatePolicyWithApiKey":false,"securityControls":{)"
    R"("applyAccountProtectionControls":false,"applyApiConstraints":true,"applyApplicationLayerControls":true,)"
    R"("applyTruvamControls":false,"applyNetworkLayerControls":true,"applyRateControls":true,)"
    R"("applyReputationControls":true,"applySlowPostControls":true,"applyMalwareControls":false,)"
    R"("applyUrlProtectionControls":false},"webApplicationFirewall":{"ruleActions":[{"action":"deny","id":950002,)"
    R"("rulesetVersionId":7}],"attackGroupActions":[{"action":"deny","group":"CMD","rulesetVersionId":7}],)"
    R"("threatIntel":"on"},"customRuleActions":[{"action":"alert","id":60}],"clientReputation":{)"
    R"("reputationProfileActions":[{"action":"deny","id":9}]},"ratePolicyActions":[{"id":1,"ipv4Action":"deny",)"
    R"("ipv6Action":"deny"}],"ipGeoFirewall":{"block":"blockSpecificIPGeo"},"penaltyBox":{"action":"deny",)"
    R"("penaltyBoxProtection":true},"slowPost":{"action":"alert","slowRateThreshold":{"period":30,"rate":10}},)"
    R"("loggingOverrides":{"allowSampling":true,"cookies":{"type":"all"},"customHeaders":{"type":"all"},)"
    R"("override":true,"standardHeaders":{"type":"all"}},"botManagement":{"botManagementSettings":{)"
    R"("enableBotManagement":true,"nested":[1,"x",{"y":null}]}}}],)"
    R"("siem":{"enableSiem":true,"firewallPolicyIds":["p"],"siemDefinitionId":1},)"
    R"("advancedOptions":{"logging":{"allowSampling":true,"cookies":{"type":"all"},"customHeaders":{"type":"all"},)"
    R"("standardHeaders":{"type":"only","values":["Accept"]}},"attackPayloadLogging":{"enabled":true,)"
    R"("requestBody":{"type":"ATTACK_PAYLOAD"},"responseBody":{"type":"NONE"}},"evasivePathMatch":{"enabled":true},)"
    R"("prefetch":{"allExtensions":false,"enableAppLayer":true,"enableRateControls":false,"extensions":["cgi"]},)"
    R"("piiLearning":{"enabled":true},"urlEvasion":{"status":"enabled","lockVersion":4,"bypassLists":[],"rules":[]}},)"
    R"("customDenyList":[{"description":"d","name":"n","id":"deny_custom_1","parameters":[)"
    R"({"name":"response_status_code","value":"403"}]}],)"
    R"("malwarePolicies":[{"id":7,"name":"m","hostnames":["a.example.com"],"paths":["/up"]}],)"
    R"("customBotCategories":[{"categoryId":"c1","categoryName":"x"}],"customClientSequence":["cc1"],)"
    R"("responseActions":{"challengeActions":[{"actionId":"a"}]},)"
    R"("advancedSettings":{"botAnalyticsCookieSettings":{"enabled":true}},)"
    R"("urlProtectionPolicies":[{"policyId":11,"configId":5,"configVersion":3,"name":"u","rateThreshold":100}]})";

TEST(ExportTest, TheWholeVersion) {
  // The request {5, 3, "TF"} must come out as a GET on kPath with the query source=TF and an empty
  // body. The answer is kExport, and the call result goes through Encoded, so the case covers both
  // reading the record and writing it. The status 202 is used as the wrong one because 201 is
  // accepted, as CreatedIsAnExportToo shows.
  ExpectEachCase({
      Row("GetExportConfiguration", [](C& c) { return Encoded(c.GetExportConfiguration(Ctx(), {5, 3, "TF"})); },
          "GET", kPath, "source=TF", "", 200, kExport, "get export configuration request failed")
          .Wrong(202),
  });
}

// No source, no query; the version's identifiers are not checked.
TEST(ExportTest, SourceOnlyWhenSet) {
  Platform p;
  // An empty object is enough of an answer here: no member of the export is required for the read
  // to succeed, so the test can look at the request alone.
  p.AnswerAll(200, "{}");
  // The configuration ID of 0 is deliberate, since it would fail here if the call rejected unset
  // identifiers. Being an ASSERT, it also stops the test before LastRequest is read when the call
  // fails.
  ASSERT_TRUE(Client(p.session)->GetExportConfiguration(Ctx(), {0, 3, ""}).ok());
  EXPECT_EQ(p.fp.LastRequest().raw_path, "/appsec/v1/export/configs/0/versions/3");
  // An empty source has to drop the parameter altogether; a bare source= would fail this check.
  EXPECT_EQ(p.fp.LastRequest().raw_query, "");
  const std::string lines = p.lines.All();
  // This must come before the next check: with no line logged, find and rfind would both return
  // npos, compare equal and let the test pass.
  ASSERT_NE(lines.find("GetExportConfiguration"), std::string::npos);
  // The first and the last occurrence are at the same position only when the name occurs once in
  // the log. A second mention anywhere in the lines makes rfind return a later position.
  EXPECT_EQ(lines.find("GetExportConfiguration"), lines.rfind("GetExportConfiguration")) << "one debug line";
}

// A 201 carries the export as a 200 does.
TEST(ExportTest, CreatedIsAnExportToo) {
  Platform p;
  // The body is the same one the 200 case uses, so the status is the only thing that differs in
  // the answer.
  p.AnswerAll(201, kExport);
  Result<GetExportConfigurationResponse> got = Client(p.session)->GetExportConfiguration(Ctx(), {5, 3, ""});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->ConfigName, "c");
  // The size is asserted first because the next line indexes element 0, which would be out of
  // bounds on an empty list.
  ASSERT_EQ(got->SecurityPolicies.size(), 1u);
  // This value lies three levels down in the answer, so finding it shows that the body of a 201
  // was read through and not just accepted.
  EXPECT_EQ(got->SecurityPolicies[0].WebApplicationFirewall.ThreatIntel, "on");
}

// What the data source never shows stays out, whatever the answer holds; absent parts stay absent;
// the evaluating controls are written as the data source's templates read them.
TEST(ExportTest, WhatIsWrittenBackOut) {
  Platform p;
  // The answer sets members that the record has but its JSON description leaves out: createDate,
  // updateDate, used and the website target's sequence. It also leaves out siem, advancedOptions
  // and customDenyList, so one answer serves both the checks on ignored members and those on
  // absent ones.
  p.AnswerAll(200,
              R"({"configId":5,"createDate":"2024-01-01T00:00:00Z","ratePolicies":[{"id":1,)"
              R"("createDate":"2024-01-01T00:00:00Z","updateDate":"2024-01-02T00:00:00Z","used":true}],)"
              R"("matchTargets":{"websiteTargets":[{"id":12,"sequence":4}]},)"
              R"("evaluating":{"securityPolicies":[{"effectiveSecurityControls":{"applyRateControls":true},"id":"p"}]}})");
  Result<GetExportConfigurationResponse> got = Client(p.session)->GetExportConfiguration(Ctx(), {5, 3, ""});
  ASSERT_TRUE(got.ok()) << got.error();
  // The answer holds a createDate, yet the member keeps its default, because the description of
  // the export has no entry for it.
  EXPECT_TRUE(got->CreateDate == tivrak::Time{});
  ASSERT_EQ(got->RatePolicies.size(), 1u);
  // The answer says true here, so false proves that the value was skipped; an answer with false
  // would have proved nothing.
  EXPECT_FALSE(got->RatePolicies[0].Used);
  ASSERT_EQ(got->MatchTargets.WebsiteTargets.size(), 1u);
  // The sequence of 4 in the answer is dropped and the member stays 0. Only the website targets
  // ignore it: API targets do have a sequence entry in their description.
  EXPECT_EQ(got->MatchTargets.WebsiteTargets[0].Sequence, 0);
  ASSERT_EQ(got->Evaluating.SecurityPolicies.size(), 1u);
  // The answer spells the key effectiveSecurityControls while the description spells it with a
  // capital E, so this also shows that names are matched without regard to case on reading.
  EXPECT_TRUE(got->Evaluating.SecurityPolicies[0].EffectiveSecurityControls.ApplyRateControls);
  // These three are optionals, and a part the answer doesn't hold must leave them unset, not set
  // to an empty record. The output checks below rely on that difference.
  EXPECT_FALSE(got->Siem.has_value());
  EXPECT_FALSE(got->AdvancedOptions.has_value());
  EXPECT_FALSE(got->CustomDenyList.has_value());

  const std::string out = json::Marshal(*got).value();
  // The search is case-sensitive, so effectiveSecurityControls here does not hit the
  // EffectiveSecurityControls that is expected further down. The names with escaped quotes match
  // only a whole key, not a longer name that happens to contain the word.
  for (const char* never : {"createDate", "updateDate", "\"used\"", "\"sequence\"", "\"siem\"", "advancedOptions",
                            "customDenyList", "effectiveSecurityControls"}) {
    EXPECT_EQ(out.find(never), std::string::npos) << never << " in " << out;
  }
  // The answer has no selectedHosts, but the key is written all the same, with null for the
  // missing list. That is how a member marked F differs from one marked O in the description.
  EXPECT_NE(out.find(R"("selectedHosts":null)"), std::string::npos) << out;
  // The output shows three things at once: the key gets its capital E, the members follow the
  // order of the description, and the unset O members are left out. Of the three evaluating
  // controls only applyRateControls is written, and hostnames is missing between the controls and
  // the id.
  EXPECT_NE(out.find(R"("evaluating":{"securityPolicies":[{"EffectiveSecurityControls":{"applyRateControls":true},)"
                     R"("id":"p"}]})"),
            std::string::npos)
      << out;
}

// A member that does not fit fails the whole answer.
TEST(ExportTest, AnAnswerThatDoesNotFit) {
  Platform p;
  // The id fits and only the date doesn't: "yesterday" can't be read as a time. One bad value deep
  // in a list must be enough to fail the call.
  p.AnswerAll(200, R"({"rulesets":[{"id":1,"releaseDate":"yesterday"}]})");
  Status got = Drop(Client(p.session)->GetExportConfiguration(Ctx(), {5, 3, ""}));
  ASSERT_FALSE(got.ok());
  // Calling rfind with position 0 can match only at the very start, so the result 0 means that the
  // message begins with this prefix, with the cause following the colon.
  EXPECT_EQ(got.error().Message().rfind("get export configuration request failed: ", 0), 0u) << got.error();
  // The added prefix must not hide the kind of error: callers can still test for the unmarshaling
  // failure with Is.
  EXPECT_TRUE(Is(got.error(), session::ErrUnmarshalingOutput));
}

}  // namespace
}  // namespace tivrak::apiclient::appsec
