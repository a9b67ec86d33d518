// Rate policies, reputation profiles with their actions and analysis, and slow-POST protection on
// the wire.
#include <gtest/gtest.h>

#include "apiclient/appsec/test_support.h"

namespace tivrak::apiclient::appsec {
namespace {

using namespace testing;  // NOLINT: the shared test vocabulary
using apitest::Platform;
using C = ClientRecord;

constexpr const char* kVersion = "/appsec/v1/configs/5/versions/3";
constexpr const char* kPolicy = "/appsec/v1/configs/5/versions/3/security-policies/p";

const std::string kRatePolicy =
    R"({"id":1,"matchType":"path","type":"WAF","name":"r","description":"d","averageThreshold":5,)"
    R"("burstThreshold":8,"burstWindow":5,"clientIdentifiers":["ip"],"useXForwardForHeaders":true,)"
    R"("requestType":"ClientRequest","sameActionOnIpv6":true,"path":{"positiveMatch":true,"values":["/login"]},)"
    R"("pathMatchType":"Custom","pathUriPositiveMatch":true,"fileExtensions":{"positiveMatch":false,"values":["gif"]},)"
    R"("hosts":{"values":["a.example.com"],"positiveMatch":true},"hostnames":["a.example.com"],)"
    R"("additionalMatchOptions":[{"positiveMatch":true,"type":"IpAddressCondition","values":["192.0.2.1"]}],)"
    R"("condition":{"atomicConditions":[{"value":["v"],"className":"RequestHeaderCondition","positiveMatch":true,)"
    R"("name":["X-A"],"nameWildcard":true,"sharedIpHandling":"BOTH"}]},)"
    R"("queryParameters":[{"name":"q","values":["1"],"positiveMatch":true,"valueInRange":false}],)"
    R"("counterType":"per_edge","penaltyBoxDuration":"TEN_MINUTES")";
const std::string kChangedPolicy =
    R"({"id":1,"configId":5,"configVersion":3,"matchType":"path","type":"WAF","name":"r","description":"",)"
    R"("averageThreshold":5,"burstThreshold":8,"burstWindow":5,"clientIdentifiers":["ip"],)"
    R"("useXForwardForHeaders":false,"requestType":"ClientRequest","sameActionOnIpv6":false,)"
    R"("path":{"positiveMatch":true,"values":["/login"]},"pathMatchType":"Custom","pathUriPositiveMatch":true,)"
    R"("fileExtensions":{"positiveMatch":false,"values":null},"hostnames":null,)"
    R"("queryParameters":[{"name":"q","values":["1"],"positiveMatch":true,"valueInRange":false}],)"
    R"("used":false,"counterType":"per_edge","penaltyBoxDuration":"TEN_MINUTES"})";
const std::string kProfile =
    R"({"condition":{"atomicConditions":[{"checkIps":"connecting","className":"AsNumberCondition","index":1,)"
    R"("positiveMatch":true,"value":["64496"],"name":"x","nameWildcard":false,"host":["a.example.com"]}],)"
    R"("positiveMatch":true},"context":"WEBSCRP","description":"d","enabled":true,"id":9,"name":"rp",)"
    R"("sharedIpHandling":"NON_SHARED","threshold":5})";
const std::string kChangedProfile =
    R"({"id":9,"name":"rp","context":"WEBSCRP","description":"d","threshold":5,"sharedIpHandling":"NON_SHARED",)"
    R"("condition":{"atomicConditions":[{"className":"AsNumberCondition","value":["64496"]}]},"enabled":true})";
const std::string kPayload = R"({"name":"r","averageThreshold":5})";

std::vector<Case> Cases() {
  return {
      Row("GetRatePolicies", [](C& c) { return Encoded(c.GetRatePolicies(Ctx(), {5, 3, 0})); }, "GET",
          At(kVersion, "/rate-policies"), "", "", 200,
          R"({"ratePolicies":[)" + kRatePolicy +
              R"(,"used":{"by":["pol_1"]},"sameActionOnIpv":true,"apiSelectors":[{"apiDefinitionId":7,)"
              R"("definedResources":true,"resourceIds":[70]}],"bodyParameters":[{"name":"b","values":["2"],)"
              R"("positiveMatch":false,"valueInRange":true}]}]})",
          "get rate policies request failed"),
      Row("GetRatePolicy", [](C& c) { return Encoded(c.GetRatePolicy(Ctx(), {5, 3, 1})); }, "GET",
          At(kVersion, "/rate-policies/1"), "", "", 200, kRatePolicy + "}", "get rate policy request failed"),
      Row("CreateRatePolicy", [](C& c) { return Encoded(c.CreateRatePolicy(Ctx(), {0, 5, 3, {kPayload}})); }, "POST",
          At(kVersion, "/rate-policies"), "", kPayload, 201, kChangedPolicy, "create rate policy request failed")
          .Wrong(202),
      Row("UpdateRatePolicy", [](C& c) { return Encoded(c.UpdateRatePolicy(Ctx(), {1, 5, 3, {kPayload}})); }, "PUT",
          At(kVersion, "/rate-policies/1"), "", kPayload, 200, kChangedPolicy, "update rate policy request failed")
          .Wrong(204),
      Row("RemoveRatePolicy", [](C& c) { return Encoded(c.RemoveRatePolicy(Ctx(), {5, 3, 1})); }, "DELETE",
          At(kVersion, "/rate-policies/1"), "", "", 200, kChangedPolicy, "remove rate policy request failed"),
      Row("GetRatePolicyActions", [](C& c) { return Encoded(c.GetRatePolicyActions(Ctx(), {5, 3, "p", 0, "", ""})); },
          "GET", At(kPolicy, "/rate-policies"), "", "", 200,
          R"({"ratePolicyActions":[{"id":1,"ipv4Action":"deny","ipv6Action":"alert"},{"id":2,"ipv4Action":"none"}]})",
          "get rate policy actions request failed"),
      // Both actions go, empty ones included.
      Row("UpdateRatePolicyAction",
          [](C& c) { return Encoded(c.UpdateRatePolicyAction(Ctx(), {5, 3, "p", 1, "", ""})); }, "PUT",
          At(kPolicy, "/rate-policies/1"), "", R"({"ipv4Action":"","ipv6Action":""})", 201,
          R"({"id":1,"ipv4Action":"","ipv6Action":""})", "update rate policy action request failed")
          .Wrong(204),
      Row("GetReputationProfiles", [](C& c) { return Encoded(c.GetReputationProfiles(Ctx(), {5, 3, 0})); }, "GET",
          At(kVersion, "/reputation-profiles"), "", "", 200, R"({"reputationProfiles":[)" + kProfile + "]}",
          "get reputation profiles request failed"),
      Row("GetReputationProfile", [](C& c) { return Encoded(c.GetReputationProfile(Ctx(), {5, 3, 9})); }, "GET",
          At(kVersion, "/reputation-profiles/9"), "", "", 200, kProfile, "get reputation profile request failed"),
      // A name of one text is a list of one.
      Row("CreateReputationProfile", [](C& c) { return Encoded(c.CreateReputationProfile(Ctx(), {5, 3, {kPayload}})); },
          "POST", At(kVersion, "/reputation-profiles"), "", kPayload, 201,
          R"({"id":9,"name":"rp","context":"WEBSCRP","description":"d","threshold":5,"sharedIpHandling":"BOTH",)"
          R"("condition":{"atomicConditions":[{"checkIps":"both","className":"RequestHeaderCondition","index":1,)"
          R"("positiveMatch":true,"name":"x","nameCase":true,"host":["a.example.com"]}],"positiveMatch":false},)"
          R"("enabled":true})",
          "create reputation profile request failed")
          .Decoded(R"({"id":9,"name":"rp","context":"WEBSCRP","description":"d","threshold":5,"sharedIpHandling":"BOTH",)"
                   R"("condition":{"atomicConditions":[{"checkIps":"both","className":"RequestHeaderCondition",)"
                   R"("index":1,"positiveMatch":true,"name":["x"],"nameCase":true,"host":["a.example.com"]}],)"
                   R"("positiveMatch":false},"enabled":true})")
          .Wrong(202),
      Row("UpdateReputationProfile",
          [](C& c) { return Encoded(c.UpdateReputationProfile(Ctx(), {5, 3, 9, {kPayload}})); }, "PUT",
          At(kVersion, "/reputation-profiles/9"), "", kPayload, 200, kChangedProfile,
          "update reputation profile request failed")
          .Wrong(204),
      Row("RemoveReputationProfile", [](C& c) { return Encoded(c.RemoveReputationProfile(Ctx(), {5, 3, 9})); },
          "DELETE", At(kVersion, "/reputation-profiles/9"), "", "", 200, kChangedProfile,
          "remove reputation profile request failed"),
      Row("GetReputationProfileAction",
          [](C& c) { return Encoded(c.GetReputationProfileAction(Ctx(), {5, 3, "p", 9, ""})); }, "GET",
          At(kPolicy, "/reputation-profiles/9"), "", "", 200, R"({"action":"deny"})",
          "get reputation profile action request failed"),
      Row("GetReputationProfileActions",
          [](C& c) { return Encoded(c.GetReputationProfileActions(Ctx(), {5, 3, "p", 0, ""})); }, "GET",
          At(kPolicy, "/reputation-profiles"), "", "", 200,
          R"({"reputationProfiles":[{"action":"alert","id":9},{"action":"none","id":10}]})",
          "get reputation profile actions request failed"),
      Row("UpdateReputationProfileAction",
          [](C& c) { return Encoded(c.UpdateReputationProfileAction(Ctx(), {5, 3, "p", 9, ""})); }, "PUT",
          At(kPolicy, "/reputation-profiles/9"), "", R"({"action":""})", 200, R"({"action":"none"})",
          "update reputation profile action request failed")
          .Wrong(204),
      Row("GetReputationAnalysis", [](C& c) { return Encoded(c.GetReputationAnalysis(Ctx(), {5, 3, "p"})); }, "GET",
          At(kPolicy, "/reputation-analysis"), "", "", 200,
          R"({"forwardToHTTPHeader":true,"forwardSharedIPToHTTPHeaderAndSIEM":true})",
          "get reputation analysis request failed"),
      Row("UpdateReputationAnalysis",
          [](C& c) { return Encoded(c.UpdateReputationAnalysis(Ctx(), {5, 3, "p", true, true})); }, "PUT",
          At(kPolicy, "/reputation-analysis"), "",
          R"({"forwardToHTTPHeader":true,"forwardSharedIPToHTTPHeaderAndSIEM":true})", 201,
          R"({"forwardToHTTPHeader":true,"forwardSharedIPToHTTPHeaderAndSIEM":true})",
          "update reputation analysis request failed")
          .Wrong(204),
      Row("RemoveReputationAnalysis",
          [](C& c) { return Encoded(c.RemoveReputationAnalysis(Ctx(), {5, 3, "p", false, false})); }, "PUT",
          At(kPolicy, "/reputation-analysis"), "",
          R"({"forwardToHTTPHeader":false,"forwardSharedIPToHTTPHeaderAndSIEM":false})", 200, "{}",
          "remove reputation analysis request failed")
          .Decoded(R"({"forwardToHTTPHeader":false,"forwardSharedIPToHTTPHeaderAndSIEM":false})")
          .Wrong(204),
      Row("GetSlowPostProtectionSettings",
          [](C& c) {
            return Encoded(c.GetSlowPostProtectionSettings(Ctx(), {5, 3, "p", "", std::nullopt, std::nullopt}));
          },
          "GET", At(kPolicy, "/slow-post"), "", "", 200,
          R"({"action":"alert","slowRateThreshold":{"rate":10,"period":30},"durationThreshold":{"timeout":5}})",
          "get slow post protection settings request failed"),
      // The identifiers go in the body too, and zero thresholds are written.
      Row("UpdateSlowPostProtectionSetting",
          [](C& c) { return Encoded(c.UpdateSlowPostProtectionSetting(Ctx(), {5, 3, "p", "abort", {0, 0}, {0}})); },
          "PUT", At(kPolicy, "/slow-post"), "",
          R"({"configId":5,"version":3,"policyId":"p","action":"abort","slowRateThreshold":{"rate":0,"period":0},)"
          R"("durationThreshold":{"timeout":0}})",
          200, R"({"action":"abort","slowRateThreshold":{"rate":0,"period":0},"durationThreshold":{"timeout":0}})",
          "update slow post protection setting request failed")
          .Wrong(204),
  };
}

TEST(RateTest, EachOperation) { ExpectEachCase(Cases()); }

TEST(RateTest, InvalidRequestsAreNotSent) {
  ExpectEachInvalid({
      {"GetRatePolicies", [](C& c) { return Drop(c.GetRatePolicies(Ctx(), {})); },
       "struct validation: ConfigID: cannot be blank; ConfigVersion: cannot be blank."},
      {"GetRatePolicy", [](C& c) { return Drop(c.GetRatePolicy(Ctx(), {5, 3, 0})); },
       "struct validation: RatePolicyID: cannot be blank."},
      {"UpdateRatePolicy", [](C& c) { return Drop(c.UpdateRatePolicy(Ctx(), {0, 5, 0, {kPayload}})); },
       "struct validation: ConfigVersion: cannot be blank; RatePolicyID: cannot be blank."},
      {"RemoveRatePolicy", [](C& c) { return Drop(c.RemoveRatePolicy(Ctx(), {0, 3, 1})); },
       "struct validation: ConfigID: cannot be blank."},
      {"GetRatePolicyActions", [](C& c) { return Drop(c.GetRatePolicyActions(Ctx(), {5, 3, "", 0, "", ""})); },
       "struct validation: PolicyID: cannot be blank."},
      {"UpdateRatePolicyAction", [](C& c) { return Drop(c.UpdateRatePolicyAction(Ctx(), {5, 3, "p", 0, "deny", ""})); },
       "struct validation: RatePolicyID: cannot be blank."},
      {"GetReputationProfile", [](C& c) { return Drop(c.GetReputationProfile(Ctx(), {5, 3, 0})); },
       "struct validation: ReputationProfileID: cannot be blank."},
      {"CreateReputationProfile", [](C& c) { return Drop(c.CreateReputationProfile(Ctx(), {5, 0, {kPayload}})); },
       "struct validation: ConfigVersion: cannot be blank."},
      // The profile fills the path: 0 is not sent.
      {"GetReputationProfileAction",
       [](C& c) { return Drop(c.GetReputationProfileAction(Ctx(), {5, 3, "p", 0, ""})); },
       "struct validation: ReputationProfileID: cannot be blank."},
      {"UpdateReputationProfileAction",
       [](C& c) { return Drop(c.UpdateReputationProfileAction(Ctx(), {5, 3, "p", 0, "deny"})); },
       "struct validation: ReputationProfileID: cannot be blank."},
      {"GetReputationAnalysis", [](C& c) { return Drop(c.GetReputationAnalysis(Ctx(), {0, 3, ""})); },
       "struct validation: ConfigID: cannot be blank; PolicyID: cannot be blank."},
      // The removal is checked as the update is: an empty segment is not sent.
      {"RemoveReputationAnalysis",
       [](C& c) { return Drop(c.RemoveReputationAnalysis(Ctx(), {5, 3, "", false, false})); },
       "struct validation: PolicyID: cannot be blank."},
      {"GetSlowPostProtectionSettings",
       [](C& c) { return Drop(c.GetSlowPostProtectionSettings(Ctx(), {5, 3, "", "", std::nullopt, std::nullopt})); },
       "struct validation: PolicyID: cannot be blank."},
      {"UpdateSlowPostProtectionSetting",
       [](C& c) { return Drop(c.UpdateSlowPostProtectionSetting(Ctx(), {5, 0, "p", "abort", {1, 2}, {3}})); },
       "struct validation: Version: cannot be blank."},
  });
}

// Each list narrows to the ID asked for, as received, and every ID is compared in full.
TEST(RateTest, ListsNarrowToWhatWasAskedFor) {
  Platform p;
  p.fp.Handle("GET", ".*/versions/3/rate-policies", [](const auto&) {
    return tivrak::testing::fakeplatform::Reply(
        200, R"({"ratePolicies":[{"id":1,"name":"a"},{"id":2,"name":"b"},{"id":1,"name":"c"}]})");
  });
  p.fp.Handle("GET", ".*/security-policies/p/rate-policies", [](const auto&) {
    return tivrak::testing::fakeplatform::Reply(200, R"({"ratePolicyActions":[{"id":1},{"id":2}]})");
  });
  p.fp.Handle("GET", ".*/versions/3/reputation-profiles", [](const auto&) {
    return tivrak::testing::fakeplatform::Reply(
        200, R"({"reputationProfiles":[{"id":4294967305,"name":"big"},{"id":9,"name":"small"}]})");
  });
  p.fp.Handle("GET", ".*/security-policies/p/reputation-profiles", [](const auto&) {
    return tivrak::testing::fakeplatform::Reply(200, R"({"reputationProfiles":[{"id":9},{"id":10}]})");
  });
  auto c = Client(p.session);
  Result<GetRatePoliciesResponse> rates = c->GetRatePolicies(Ctx(), {5, 3, 1});
  ASSERT_TRUE(rates.ok()) << rates.error();
  ASSERT_EQ(rates->RatePolicies.size(), 2u);
  EXPECT_EQ(rates->RatePolicies[0].Name, "a");
  EXPECT_EQ(rates->RatePolicies[1].Name, "c");
  rates = c->GetRatePolicies(Ctx(), {5, 3, 7});
  ASSERT_TRUE(rates.ok());
  EXPECT_TRUE(rates->RatePolicies.empty());

  Result<GetRatePolicyActionsResponse> actions = c->GetRatePolicyActions(Ctx(), {5, 3, "p", 2, "", ""});
  ASSERT_TRUE(actions.ok()) << actions.error();
  ASSERT_EQ(actions->RatePolicyActions.size(), 1u);
  EXPECT_EQ(actions->RatePolicyActions[0].ID, 2);

  // 9 is what the larger ID leaves in 32 bits.
  Result<GetReputationProfilesResponse> profiles = c->GetReputationProfiles(Ctx(), {5, 3, 9});
  ASSERT_TRUE(profiles.ok()) << profiles.error();
  ASSERT_EQ(profiles->ReputationProfiles.size(), 1u);
  EXPECT_EQ(profiles->ReputationProfiles[0].Name, "small");

  Result<GetReputationProfileActionsResponse> profile_actions =
      c->GetReputationProfileActions(Ctx(), {5, 3, "p", 11, ""});
  ASSERT_TRUE(profile_actions.ok()) << profile_actions.error();
  EXPECT_TRUE(profile_actions->ReputationProfiles.empty());
}

// A list's "used" is kept as the JSON it is; the single read has none.
TEST(RateTest, OnlyTheListKeepsUse) {
  Platform p;
  p.AnswerAll(200, R"({"ratePolicies":[{"id":1,"used":[ 1, "two" ]}],"id":1,"used":true})");
  auto c = Client(p.session);
  Result<GetRatePoliciesResponse> all = c->GetRatePolicies(Ctx(), {5, 3, 0});
  ASSERT_TRUE(all.ok()) << all.error();
  ASSERT_EQ(all->RatePolicies.size(), 1u);
  EXPECT_EQ(all->RatePolicies[0].Used.text, R"([ 1, "two" ])");
  Result<GetRatePolicyResponse> one = c->GetRatePolicy(Ctx(), {5, 3, 1});
  ASSERT_TRUE(one.ok()) << one.error();
  EXPECT_FALSE(one->Used);
  EXPECT_EQ(json::Marshal(*one).value().find("used"), std::string::npos);
}

TEST(RateTest, RemovalsMayAnswerNoContent) {
  Platform p;
  p.AnswerAll(204, "");
  auto c = Client(p.session);
  Result<RemoveRatePolicyResponse> rate = c->RemoveRatePolicy(Ctx(), {5, 3, 1});
  ASSERT_TRUE(rate.ok()) << rate.error();
  EXPECT_EQ(rate->ID, 0);
  Result<RemoveReputationProfileResponse> profile = c->RemoveReputationProfile(Ctx(), {5, 3, 9});
  ASSERT_TRUE(profile.ok()) << profile.error();
  EXPECT_EQ(profile->ID, 0);
}

// A created profile's condition name is a text or texts; null leaves it empty; any other value
// fails the answer in the operation's words.
TEST(RateTest, ACreatedProfilesConditionNameIsTextOrTexts) {
  struct Want {
    std::string name;
    std::vector<std::string> decoded;
    bool fails;
  };
  for (const Want& w : std::vector<Want>{{R"("x")", {"x"}, false},
                                         {R"(["a","b"])", {"a", "b"}, false},
                                         {"null", {}, false},
                                         {"[]", {}, false},
                                         {"42", {}, true},
                                         {"true", {}, true},
                                         {R"({"a":1})", {}, true},
                                         {"[1]", {}, true}}) {
    SCOPED_TRACE(w.name);
    Platform p;
    p.AnswerAll(201, R"({"id":9,"condition":{"atomicConditions":[{"className":"c","name":)" + w.name + "}]}}");
    Result<CreateReputationProfileResponse> got = Client(p.session)->CreateReputationProfile(Ctx(), {5, 3, {"{}"}});
    if (w.fails) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Message().rfind("create reputation profile request failed: ", 0), 0u) << got.error();
      EXPECT_TRUE(Is(got.error(), session::ErrUnmarshalingOutput));
      continue;
    }
    ASSERT_TRUE(got.ok()) << got.error();
    ASSERT_EQ(got->Condition.AtomicConditions.size(), 1u);
    const AtomicConditionsName& name = got->Condition.AtomicConditions[0].Name;
    EXPECT_EQ(std::vector<std::string>(name.begin(), name.end()), w.decoded);
  }
}

// Absent thresholds stay absent, and are left out again.
TEST(RateTest, SlowPostThresholdsTellAbsentFromZero) {
  Platform p;
  p.AnswerAll(200, R"({"action":"alert"})");
  Result<GetSlowPostProtectionSettingsResponse> got =
      Client(p.session)->GetSlowPostProtectionSettings(Ctx(), {5, 3, "p", "", std::nullopt, std::nullopt});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_FALSE(got->SlowRateThreshold.has_value());
  EXPECT_EQ(json::Marshal(*got).value(), R"({"action":"alert"})");
}

}  // namespace
}  // namespace tivrak::apiclient::appsec
