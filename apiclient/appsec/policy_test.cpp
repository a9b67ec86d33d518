// Security policies, their clones, match targets and the protection switches on the wire.
#include <gtest/gtest.h>

#include "apiclient/appsec/test_support.h"

namespace tivrak::apiclient::appsec {
namespace {

using namespace testing;  // NOLINT: the shared test vocabulary
using apitest::Platform;
using C = ClientRecord;

constexpr const char* kPolicies = "/appsec/v1/configs/5/versions/3/security-policies";
constexpr const char* kTargets = "/appsec/v1/configs/5/versions/3/match-targets";
const std::string kAllControls =
    R"({"applyApiConstraints":true,"applyApplicationLayerControls":true,"applyAccountProtectionControls":true,)"
    R"("applyTruvamControls":true,"applyMalwareControls":true,"applyNetworkLayerControls":true,)"
    R"("applyRateControls":true,"applyReputationControls":true,"applySlowPostControls":true})";
const std::string kSevenControls =
    R"({"applyApiConstraints":true,"applyApplicationLayerControls":false,"applyTruvamControls":false,)"
    R"("applyNetworkLayerControls":true,"applyRateControls":false,"applyReputationControls":false,)"
    R"("applySlowPostControls":true})";
const std::string kCreated = R"({"configId":5,"policyId":"pp_1","policyName":"p","version":3})";

std::vector<Case> Cases() {
  return {
      Row("GetSecurityPolicies", [](C& c) { return Encoded(c.GetSecurityPolicies(Ctx(), {5, 3, ""})); }, "GET",
          kPolicies, "", "", 200,
          R"({"configId":5,"version":3,"policies":[{"policyId":"pol_1","policyName":"p",)"
          R"("hasRatePolicyWithApiKey":true,"policySecurityControls":)" +
              kAllControls + "}]}",
          "get security policies request failed"),
      Row("GetSecurityPolicy", [](C& c) { return Encoded(c.GetSecurityPolicy(Ctx(), {5, 3, "pol/1"})); }, "GET",
          At(kPolicies, "/pol%2F1"), "", "", 200,
          R"({"configId":5,"policyId":"pol/1","policyName":"p","defaultSettings":true,)"
          R"("policySecurityControls":{"applyRateControls":true},"version":3})",
          "get security policy request failed"),
      Row("CreateSecurityPolicy",
          [](C& c) { return Encoded(c.CreateSecurityPolicy(Ctx(), {5, 3, "", "p", "pp", false})); }, "POST",
          kPolicies, "", R"({"policyName":"p","policyPrefix":"pp","defaultSettings":false})", 200, kCreated,
          "create security policy request failed"),
      Row("CreateSecurityPolicyWithDefaultProtections",
          [](C& c) { return Encoded(c.CreateSecurityPolicyWithDefaultProtections(Ctx(), {5, 3, "p", "pp"})); },
          "POST", At(kPolicies, "/protections"), "",
          R"({"ConfigID":5,"Version":3,"policyName":"p","policyPrefix":"pp"})", 200, kCreated,
          "create security policy request failed"),
      Row("UpdateSecurityPolicy", [](C& c) { return Encoded(c.UpdateSecurityPolicy(Ctx(), {5, 3, "pol_1", "q"})); },
          "PUT", At(kPolicies, "/pol_1"), "", R"({"policyName":"q"})", 200,
          R"({"configId":5,"policyId":"pol_1","policyName":"q","defaultSettings":true,"version":3})",
          "update security policy request failed"),
      Row("RemoveSecurityPolicy", [](C& c) { return Encoded(c.RemoveSecurityPolicy(Ctx(), {5, 3, "pol_1"})); },
          "DELETE", At(kPolicies, "/pol_1"), "", "", 200,
          R"({"configId":5,"policyId":"pol_1","policyName":"q","version":3})", "remove security policy request failed"),
      Row("GetSecurityPolicyClone", [](C& c) { return Encoded(c.GetSecurityPolicyClone(Ctx(), {5, 3, "pol_1"})); },
          "GET", At(kPolicies, "/pol_1"), "", "", 200,
          R"({"configId":5,"policyId":"pol_1","policyName":"p","policySecurityControls":)" + kSevenControls +
              R"(,"version":3})",
          "get security policy clone request failed"),
      Row("GetSecurityPolicyClones", [](C& c) { return Encoded(c.GetSecurityPolicyClones(Ctx(), {5, 3})); }, "GET",
          kPolicies, "detail=true&notMatched=false", "", 200,
          R"({"configId":5,"version":3,"policies":[{"policyId":"pol_1","policyName":"p",)"
          R"("hasRatePolicyWithApiKey":false,"policySecurityControls":)" +
              kSevenControls + "}]}",
          "get security policy clones request failed"),
      Row("CreateSecurityPolicyClone",
          [](C& c) { return Encoded(c.CreateSecurityPolicyClone(Ctx(), {5, 3, "pol_1", "copy", "cp"})); }, "POST",
          kPolicies, "",
          R"({"configId":5,"version":3,"createFromSecurityPolicy":"pol_1","policyName":"copy","policyPrefix":"cp"})",
          201,
          R"({"hasRatePolicyWithApiKey":false,"policyId":"cp_1","policyName":"copy",)"
          R"("policySecurityControls":)" +
              kSevenControls + "}",
          "create security policy clone request failed")
          .Decoded(R"({"hasRatePolicyWithApiKey":false,"policyId":"cp_1","policyName":"copy",)"
                   R"("PolicySecurityControls":)" +
                   kSevenControls + "}")
          .Wrong(202),
      Row("GetMatchTargets", [](C& c) { return Encoded(c.GetMatchTargets(Ctx(), {5, 3, 0})); }, "GET", kTargets, "",
          "", 200,
          R"({"matchTargets":{"apiTargets":[{"type":"api","apis":[{"id":7,"name":"a"}],"sequence":1,"targetId":11,)"
          R"("securityPolicy":{"policyId":"pol_1"}}],"websiteTargets":[{"defaultFile":"NO_MATCH",)"
          R"("isNegativePathMatch":true,"sequence":2,"targetId":12,"type":"website","filePaths":["/a"],)"
          R"("hostnames":["a.example.com"],"securityPolicy":{"policyId":"pol_1"},)"
          R"("bypassNetworkLists":[{"name":"n","id":"1_A"}]}]}})",
          "get match targets request failed"),
      Row("GetMatchTarget", [](C& c) { return Encoded(c.GetMatchTarget(Ctx(), {5, 3, 12})); }, "GET",
          At(kTargets, "/12"), "includeChildObjectName=true", "", 200,
          R"({"type":"website","defaultFile":"NO_MATCH","hostnames":["a.example.com"],)"
          R"("isNegativeFileExtensionMatch":true,"isNegativePathMatch":false,"filePaths":["/a"],)"
          R"("fileExtensions":["js"],"securityPolicy":{"policyId":"pol_1"},"sequence":2,"targetId":12,)"
          R"("bypassNetworkLists":[{"name":"n","id":"1_A"}]})",
          "get match target request failed"),
      Row("CreateMatchTarget",
          [](C& c) {
            return Encoded(c.CreateMatchTarget(Ctx(), {"api", 5, 3, {R"({ "type": "website", "hostnames": ["a"] })"}}));
          },
          "POST", kTargets, "", R"({"type":"website","hostnames":["a"]})", 201,
          R"({"type":"website","defaultFile":"","hostnames":["a"],"isNegativeFileExtensionMatch":false,)"
          R"("filePaths":null,"fileExtensions":null,"securityPolicy":{"policyId":"pol_1"},"sequence":1,)"
          R"("targetId":13,"bypassNetworkLists":null})",
          "create match target request failed")
          .Wrong(202),
      Row("UpdateMatchTarget",
          [](C& c) { return Encoded(c.UpdateMatchTarget(Ctx(), {5, 3, {R"({"type":"website"})"}, 13})); }, "PUT",
          At(kTargets, "/13"), "", R"({"type":"website"})", 200,
          R"({"type":"website","configId":5,"configVersion":3,"defaultFile":"","hostnames":[],)"
          R"("isNegativeFileExtensionMatch":false,"isNegativePathMatch":true,"filePaths":[],"fileExtensions":[],)"
          R"("securityPolicy":{"policyId":"pol_1"},"sequence":1,"targetId":13,"bypassNetworkLists":[]})",
          "update match target request failed")
          .Wrong(204),
      Row("RemoveMatchTarget", [](C& c) { return Encoded(c.RemoveMatchTarget(Ctx(), {5, 3, 13})); }, "DELETE",
          At(kTargets, "/13"), "", "", 200, R"({"type":"website","targetId":13})",
          "remove match target request failed")
          .Decoded(R"({"type":"","configId":0,"configVersion":0,"defaultFile":"","hostnames":null,)"
                   R"("isNegativeFileExtensionMatch":false,"isNegativePathMatch":false,"filePaths":null,)"
                   R"("fileExtensions":null,"securityPolicy":{"policyId":""},"sequence":0,"targetId":0,)"
                   R"("bypassNetworkLists":null})"),
      Row("GetMatchTargetSequence", [](C& c) { return Encoded(c.GetMatchTargetSequence(Ctx(), {5, 3, "website"})); },
          "GET", At(kTargets, "/sequence"), "type=website", "", 200,
          R"({"targetSequence":[{"sequence":1,"targetId":12}],"type":"website"})",
          "get match target sequence request failed"),
      Row("UpdateMatchTargetSequence",
          [](C& c) { return Encoded(c.UpdateMatchTargetSequence(Ctx(), {5, 3, {{1, 12}, {2, 13}}, "website"})); },
          "PUT", At(kTargets, "/sequence"), "",
          R"({"targetSequence":[{"sequence":1,"targetId":12},{"sequence":2,"targetId":13}],"type":"website"})", 200,
          R"({"targetSequence":[{"sequence":1,"targetId":12},{"sequence":2,"targetId":13}],"type":"website"})",
          "update match target sequence request failed")
          .Wrong(202),
  };
}

TEST(PolicyTest, EachOperation) { ExpectEachCase(Cases()); }

// The one switch operation over its table: every member reads the policy's protections, or writes
// its own switch alone, and returns what the platform reports.
TEST(PolicyTest, EachProtectionSwitch) {
  struct Switch {
    std::string name;
    Call call;
    std::string key;  // the switch a write sends; empty for a read
    std::string failed;
  };
  const std::vector<Switch> table = {
      {"GetAPIConstraintsProtection",
       [](C& c) { return Encoded(c.GetAPIConstraintsProtection(Ctx(), {5, 3, "pol_1", true})); }, "",
       "get API constraints protection"},
      {"UpdateAPIConstraintsProtection",
       [](C& c) { return Encoded(c.UpdateAPIConstraintsProtection(Ctx(), {5, 3, "pol_1", true})); },
       "applyApiConstraints", "update API constraints protection"},
      {"GetIPGeoProtection", [](C& c) { return Encoded(c.GetIPGeoProtection(Ctx(), {5, 3, "pol_1", false})); }, "",
       "get IPGeo protection"},
      {"GetIPGeoProtections", [](C& c) { return Encoded(c.GetIPGeoProtections(Ctx(), {5, 3, "pol_1", false})); }, "",
       "get IPGeo protections"},
      {"UpdateIPGeoProtection", [](C& c) { return Encoded(c.UpdateIPGeoProtection(Ctx(), {5, 3, "pol_1", true})); },
       "applyNetworkLayerControls", "update IPGeo protection"},
      {"GetMalwareProtection", [](C& c) { return Encoded(c.GetMalwareProtection(Ctx(), {5, 3, "pol_1", false})); },
       "", "get malware protection"},
      {"GetMalwareProtections",
       [](C& c) { return Encoded(c.GetMalwareProtections(Ctx(), {5, 3, "pol_1", false})); }, "",
       "get malware protections"},
      {"UpdateMalwareProtection",
       [](C& c) { return Encoded(c.UpdateMalwareProtection(Ctx(), {5, 3, "pol_1", true})); },
       "applyMalwareControls", "update malware protection"},
      {"GetRateProtection", [](C& c) { return Encoded(c.GetRateProtection(Ctx(), {5, 3, "pol_1", false})); }, "",
       "get rate protection"},
      {"GetRateProtections", [](C& c) { return Encoded(c.GetRateProtections(Ctx(), {5, 3, "pol_1", false})); }, "",
       "get rate protections"},
      {"UpdateRateProtection", [](C& c) { return Encoded(c.UpdateRateProtection(Ctx(), {5, 3, "pol_1", true})); },
       "applyRateControls", "update rate protection"},
      {"GetReputationProtection",
       [](C& c) { return Encoded(c.GetReputationProtection(Ctx(), {5, 3, "pol_1", false})); }, "",
       "get reputation protection"},
      {"GetReputationProtections",
       [](C& c) { return Encoded(c.GetReputationProtections(Ctx(), {5, 3, "pol_1", false})); }, "",
       "get reputation protections"},
      {"UpdateReputationProtection",
       [](C& c) { return Encoded(c.UpdateReputationProtection(Ctx(), {5, 3, "pol_1", true})); },
       "applyReputationControls", "update reputation protection"},
      {"RemoveReputationProtection",
       [](C& c) { return Encoded(c.RemoveReputationProtection(Ctx(), {5, 3, "pol_1", true})); },
       "applyReputationControls", "remove reputation protection"},
      {"GetSlowPostProtection", [](C& c) { return Encoded(c.GetSlowPostProtection(Ctx(), {5, 3, "pol_1", false})); },
       "", "get slow post protection"},
      {"GetSlowPostProtections",
       [](C& c) { return Encoded(c.GetSlowPostProtections(Ctx(), {5, 3, "pol_1", false})); }, "",
       "get slow post protections"},
      {"UpdateSlowPostProtection",
       [](C& c) { return Encoded(c.UpdateSlowPostProtection(Ctx(), {5, 3, "pol_1", true})); },
       "applySlowPostControls", "update slow post protection"},
      {"GetWAFProtection", [](C& c) { return Encoded(c.GetWAFProtection(Ctx(), {5, 3, "pol_1", false})); }, "",
       "get WAF protection"},
      {"GetWAFProtections", [](C& c) { return Encoded(c.GetWAFProtections(Ctx(), {5, 3, "pol_1", false})); }, "",
       "get WAF protections"},
      {"UpdateWAFProtection", [](C& c) { return Encoded(c.UpdateWAFProtection(Ctx(), {5, 3, "pol_1", true})); },
       "applyApplicationLayerControls", "update WAF protection"},
  };
  // The switches the platform reports, the account-protection and URL-protection ones among them.
  const std::string answer =
      R"({"applyApiConstraints":true,"applyNetworkLayerControls":true,"applySlowPostControls":true,)"
      R"("applyAccountProtectionControls":true,"applyUrlProtectionControls":true})";
  const std::string eight =
      R"({"applyApiConstraints":true,"applyNetworkLayerControls":true,"applySlowPostControls":true})";
  const std::string path = std::string(kPolicies) + "/pol_1/protections";
  std::vector<Case> cases;
  for (const Switch& s : table) {
    const bool write = !s.key.empty();
    Case c = Row(s.name, s.call, write ? "PUT" : "GET", path, "", write ? "{\"" + s.key + "\":true}" : "", 200,
                 answer, s.failed + " request failed")
                 .Decoded(eight);
    cases.push_back(write ? std::move(c).Wrong(202) : std::move(c));
  }
  cases.push_back(Row("GetPolicyProtections", [](C& c) { return Encoded(c.GetPolicyProtections(Ctx(), {5, 3, "pol_1"})); },
                      "GET", path, "", "", 200, answer, "get policy protections request failed")
                      .Decoded(R"({"applyApiConstraints":true,"applyAccountProtectionControls":true,)"
                               R"("applyApplicationLayerControls":false,"applyTruvamControls":false,)"
                               R"("applyMalwareControls":false,"applyNetworkLayerControls":true,)"
                               R"("applyRateControls":false,"applyReputationControls":false,)"
                               R"("applySlowPostControls":true,"applyUrlProtectionControls":true})"));
  // All ten, false included, the malware switch last; 201 is refused.
  cases.push_back(Row("UpdatePolicyProtections",
                      [](C& c) {
                        UpdatePolicyProtectionsRequest r;
                        r.ConfigID = 5;
                        r.Version = 3;
                        r.PolicyID = "pol_1";
                        r.ApplyAPIConstraints = r.ApplyMalwareControls = true;
                        return Encoded(c.UpdatePolicyProtections(Ctx(), r));
                      },
                      "PUT", path, "",
                      R"({"applyApiConstraints":true,"applyAccountProtectionControls":false,)"
                      R"("applyApplicationLayerControls":false,"applyTruvamControls":false,)"
                      R"("applyNetworkLayerControls":false,"applyRateControls":false,)"
                      R"("applyReputationControls":false,"applySlowPostControls":false,)"
                      R"("applyUrlProtectionControls":false,"applyMalwareControls":true})",
                      200, R"({"applyApiConstraints":true,"applyMalwareControls":true})",
                      "update policy protections request failed"));
  ExpectEachCase(cases);
}

TEST(PolicyTest, InvalidRequestsAreNotSent) {
  ExpectEachInvalid({
      {"GetSecurityPolicies", [](C& c) { return Drop(c.GetSecurityPolicies(Ctx(), {0, 0, "p"})); },
       "struct validation: ConfigID: cannot be blank\nVersion: cannot be blank"},
      {"GetSecurityPolicy", [](C& c) { return Drop(c.GetSecurityPolicy(Ctx(), {5, 3, ""})); },
       "struct validation: PolicyID: cannot be blank"},
      {"CreateSecurityPolicy", [](C& c) { return Drop(c.CreateSecurityPolicy(Ctx(), {5, 3, "x", "", "", true})); },
       "struct validation: PolicyName: cannot be blank\nPolicyPrefix: cannot be blank"},
      {"CreateSecurityPolicyWithDefaultProtections",
       [](C& c) { return Drop(c.CreateSecurityPolicyWithDefaultProtections(Ctx(), {0, 3, "p", "pp"})); },
       "struct validation: ConfigID: cannot be blank"},
      {"UpdateSecurityPolicy", [](C& c) { return Drop(c.UpdateSecurityPolicy(Ctx(), {5, 3, "", "q"})); },
       "struct validation: PolicyID: cannot be blank"},
      {"RemoveSecurityPolicy", [](C& c) { return Drop(c.RemoveSecurityPolicy(Ctx(), {5, 0, "pol_1"})); },
       "struct validation: Version: cannot be blank"},
      {"GetSecurityPolicyClones", [](C& c) { return Drop(c.GetSecurityPolicyClones(Ctx(), {})); },
       "struct validation: ConfigID: cannot be blank; Version: cannot be blank."},
      {"CreateSecurityPolicyClone", [](C& c) { return Drop(c.CreateSecurityPolicyClone(Ctx(), {0, 3, "", "", ""})); },
       "struct validation: ConfigID: cannot be blank."},
      {"GetMatchTarget", [](C& c) { return Drop(c.GetMatchTarget(Ctx(), {})); },
       "struct validation: ConfigID: cannot be blank; ConfigVersion: cannot be blank; TargetID: cannot be blank."},
      {"GetMatchTargets", [](C& c) { return Drop(c.GetMatchTargets(Ctx(), {5, 0, 12})); },
       "struct validation: ConfigVersion: cannot be blank."},
      {"UpdateMatchTarget", [](C& c) { return Drop(c.UpdateMatchTarget(Ctx(), {5, 3, {"{}"}, 0})); },
       "struct validation: TargetID: cannot be blank."},
      {"GetMatchTargetSequence", [](C& c) { return Drop(c.GetMatchTargetSequence(Ctx(), {5, 3, ""})); },
       "struct validation: Type: cannot be blank."},
      {"UpdateMatchTargetSequence", [](C& c) { return Drop(c.UpdateMatchTargetSequence(Ctx(), {5, 3, {}, ""})); },
       "struct validation: Type: cannot be blank."},
      {"GetRateProtection", [](C& c) { return Drop(c.GetRateProtection(Ctx(), {0, 0, "", false})); },
       "struct validation: ConfigID: cannot be blank; PolicyID: cannot be blank; Version: cannot be blank."},
      {"UpdatePolicyProtections",
       [](C& c) {
         UpdatePolicyProtectionsRequest r;
         r.ConfigID = 5;
         r.Version = 3;
         return Drop(c.UpdatePolicyProtections(Ctx(), r));
       },
       "struct validation: PolicyID: cannot be blank."},
  });
}

TEST(PolicyTest, PoliciesAndTargetsNarrowToWhatWasAskedFor) {
  Platform p;
  p.AnswerAll(200, R"({"configId":5,"version":3,"policies":[{"policyId":"a","policyName":"Default"},)"
                   R"({"policyId":"b","policyName":"default"}]})");
  auto c = Client(p.session);
  Result<std::string> got = Encoded(c->GetSecurityPolicies(Ctx(), {5, 3, "Default"}));
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(*got, R"({"policies":[{"policyId":"a","policyName":"Default"}]})");
  got = Encoded(c->GetSecurityPolicies(Ctx(), {5, 3, "none"}));
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(*got, "{}") << "no match: no policies and no identifiers, not an error";

  Platform targets;
  targets.AnswerAll(200, R"({"matchTargets":{"apiTargets":[{"targetId":11,"sequence":1},{"targetId":12,"sequence":2}],)"
                         R"("websiteTargets":[{"targetId":12,"sequence":3},{"targetId":13,"sequence":4}]}})");
  Result<GetMatchTargetsResponse> one = Client(targets.session)->GetMatchTargets(Ctx(), {5, 3, 12});
  ASSERT_TRUE(one.ok()) << one.error();
  ASSERT_EQ(one->MatchTargets.APITargets.size(), 1u);
  EXPECT_EQ(one->MatchTargets.APITargets[0].Sequence, 2);
  ASSERT_EQ(one->MatchTargets.WebsiteTargets.size(), 1u);
  EXPECT_EQ(one->MatchTargets.WebsiteTargets[0].Sequence, 3);
  Result<GetMatchTargetsResponse> none = Client(targets.session)->GetMatchTargets(Ctx(), {5, 3, 99});
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_TRUE(none->MatchTargets.APITargets.empty());
  EXPECT_TRUE(none->MatchTargets.WebsiteTargets.empty());
}

TEST(PolicyTest, MatchTargetPayloadsMustBeJSON) {
  ExpectEachUnbuilt({
      {"CreateMatchTarget", [](C& c) { return Drop(c.CreateMatchTarget(Ctx(), {"", 5, 3, {"{not json"}})); }},
      {"UpdateMatchTarget", [](C& c) { return Drop(c.UpdateMatchTarget(Ctx(), {5, 3, {"[1,"}, 13})); }},
  });
}

}  // namespace
}  // namespace tivrak::apiclient::appsec
