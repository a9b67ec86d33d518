// Rate policies, reputation profiles and what a policy does when one fires, and a policy's
// reputation analysis, under the test driver against the model: create, an empty second plan,
// update, import, a changed object that replaces the action, another policy refused, objects
// removed elsewhere, invalid actions, ten policies at once.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::FakeAppSec;
using tivrak::testing::producte2e::Config;

// Addresses match the labels "r" and "a" that Cfg gives its resources; a label changed there has
// to change here too.
constexpr const char* kPolicy = "tivrak_appsec_rate_policy.r";
constexpr const char* kAction = "tivrak_appsec_rate_policy_action.a";

class RateE2E : public testsupport::AppSecE2E {
 protected:
  // Both policies exist on the platform, so a test that moves an action to P_2 is refused for the
  // move and not for a missing policy.
  int64_t Site() { return AddSite({{}, {{"P_1", "main"}, {"P_2", "second"}}}); }
  // The platform's ID of a rate policy in state, from its resource ID.
  static std::string IDOf(tfdriver::Driver& d, const std::string& addr) {
    // A resource ID of "7:42" gives "42". Without a colon, find returns npos and npos + 1 wraps to
    // 0, so the whole string comes back; an empty ID therefore stays empty. A three-part ID would
    // keep its middle part, so this fits policies and profiles, not their actions.
    const std::string id = d.StateString(addr, "id");
    return id.substr(id.find(':') + 1);
  }
  // Returns a copy of the latest version's data. Indexing a missing key in it adds a null to that
  // copy and leaves the platform's data as it was, but each check has to fetch anew to see later
  // writes.
  json Rates(int64_t config_id) { return Latest(config_id).rates; }
};

// A rate policy as users write it: keys in any order, spacing, and members the platform sets
// itself (they plan nothing).
std::string Doc(const std::string& name, int average) {
  // Doubled braces are fmt's escape for a single one. The `id` of 5 is there to be overruled:
  // Lifecycle checks that the platform's own ID is stored instead.
  return fmt::format(R"({{ "used": false, "id": 5, "averageThreshold": {},
                           "name": "{}", "burstThreshold": 8, "clientIdentifiers": ["ip"] }})",
                     average, name);
}

// Builds one rate policy and one action on it, with the parts the tests vary as parameters.
// Passing `data` adds the two data sources that read them back.
std::string Cfg(int64_t id, const std::string& doc, const std::string& policy, const std::string& v4,
                const std::string& v6, bool data = false) {
  Config c;
  c.Resource("tivrak_appsec_rate_policy", "r", {{"config_id", id}, {"rate_policy", doc}});
  // The reference to rate_policy_id supplies an ID known only after the create, and makes the
  // action depend on the policy: it is created after it and destroyed before it.
  c.Resource("tivrak_appsec_rate_policy_action", "a",
             {{"config_id", id},
              {"security_policy_id", policy},
              {"rate_policy_id", "${tivrak_appsec_rate_policy.r.rate_policy_id}"},
              {"ipv4_action", v4},
              {"ipv6_action", v6}});
  if (data) {
    // Nothing else ties the data sources to the resources, so depends_on makes them read after the
    // writes; otherwise the lists could be read while still empty.
    c.Data("tivrak_appsec_rate_policies", "all", {{"config_id", id}, {"depends_on", {kPolicy}}});
    c.Data("tivrak_appsec_rate_policy_actions", "acts",
           {{"config_id", id}, {"security_policy_id", policy}, {"depends_on", {kAction}}});
  }
  return c.str();
}

// Takes one policy and its action through create, update, import and destroy. The steps share `d`
// and its state, and `rp` from the first apply is used to the end, so their order matters.
TEST_P(RateE2E, Lifecycle) {
  const int64_t id = Site();
  auto d = NewDriver();
  std::string cfg = Cfg(id, Doc("burst", 5), "P_1", "deny", "deny_custom_12", true);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The document written differs from the platform's in `id`, `used` and key order, and none of
  // that may show up as a change.
  ExpectEmptyPlan(*d, cfg);
  const std::string rp = IDOf(*d, kPolicy);
  ASSERT_FALSE(rp.empty());
  auto computed = d->StateAttr(kPolicy, "rate_policy_id");
  ASSERT_TRUE(computed.has_value());
  // The attribute is a number while the resource ID holds text, hence the conversion before
  // comparing.
  EXPECT_EQ(*computed, tfplugin::value::Value::Int(std::stoll(rp)));
  EXPECT_EQ(d->StateString(kAction, "id"), fmt::format("{}:P_1:{}", id, rp));
  json stored = Rates(id)["ratePolicies"][rp];
  EXPECT_EQ(stored["averageThreshold"], 5);
  EXPECT_EQ(stored["id"], std::stoll(rp)) << "the platform's own ID, not the one written";
  // The apply stores the document as planned; a read stores the platform's, with the defaults it
  // filled in and none of its dates.
  EXPECT_FALSE(json::parse(d->StateString(kPolicy, "rate_policy")).contains("counterType")) << "as planned";
  // The apply left the planned document in state, so the filled-in defaults can be seen only after
  // this separate refresh.
  ASSERT_TRUE(d->Refresh(cfg).ok());
  json state = json::parse(d->StateString(kPolicy, "rate_policy"));
  EXPECT_EQ(state["counterType"], "per_edge");
  // Doc did write `used`, so its absence shows that the read replaced the document and dropped the
  // member.
  EXPECT_FALSE(state.contains("used"));
  EXPECT_FALSE(state.contains("createDate"));
  // Each inner list is a pair that starts with a string, so nlohmann builds an object from them
  // and not an array of arrays.
  EXPECT_EQ(Rates(id)["policies"]["P_1"]["rateActions"][rp],
            json({{"ipv4Action", "deny"}, {"ipv6Action", "deny_custom_12"}}));
  EXPECT_EQ(
      json::parse(d->StateString("data.tivrak_appsec_rate_policies.all", "json"))["ratePolicies"][0]["name"],
      "burst");
  // One action exists in the policy, and the data source takes that rate policy's ID as its own.
  EXPECT_EQ(d->StateString("data.tivrak_appsec_rate_policy_actions.acts", "id"), rp);
  EXPECT_NE(
      d->StateString("data.tivrak_appsec_rate_policy_actions.acts", "output_text").find("deny_custom_12"),
      std::string::npos);

  // Changes one value in each resource: the threshold from 5 to 9 and the IPv4 action from deny to
  // alert. Both must be updated in place, which is why the lookups below still find them under the
  // old `rp`.
  cfg = Cfg(id, Doc("burst", 9), "P_1", "alert", "deny_custom_12", true);
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  for (const char* addr : {kPolicy, kAction}) {
    ASSERT_NE(updated.FindChange(addr), nullptr) << addr;
    EXPECT_EQ(updated.FindChange(addr)->action, tfdriver::Action::kUpdate) << addr;
  }
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(Rates(id)["ratePolicies"][rp]["averageThreshold"], 9);
  EXPECT_EQ(Rates(id)["policies"]["P_1"]["rateActions"][rp]["ipv4Action"], "alert");

  // A new driver starts without state, so what it knows afterwards comes from the two imports
  // alone. The empty plan then shows that they read back everything the configuration sets.
  auto fresh = NewDriver();
  auto imported = fresh->Import(cfg, kPolicy, fmt::format("{}:{}", id, rp));
  ASSERT_TRUE(imported.ok()) << imported.Report();
  imported = fresh->Import(cfg, kAction, fmt::format("{}:P_1:{}", id, rp));
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*fresh, cfg);
  // One part and three parts: the ID needs exactly two, and both a missing and a surplus part must
  // be named in the error.
  for (const std::string& bad : {std::to_string(id), fmt::format("{}:{}:1", id, rp)}) {
    auto refused = NewDriver()->Import(cfg, kPolicy, bad);
    EXPECT_TRUE(
        refused.HasError(fmt::format("id '{}' is incorrectly formatted: should be of form "
                                     "'configID:ratePolicyID'",
                                     bad)))
        << refused.Report();
  }
  // The policy's own two-part ID is too short for an action, which also needs the security policy
  // in the middle.
  auto refused = NewDriver()->Import(cfg, kAction, fmt::format("{}:{}", id, rp));
  EXPECT_TRUE(refused.HasError("should be of form 'configID:securityPolicyID:ratePolicyID'"))
      << refused.Report();

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(Rates(id)["ratePolicies"].contains(rp)) << "the rate policy is removed";
  // The create, the update and the destroy all went into the one version the configuration started
  // with.
  EXPECT_EQ(api_->GetConfig(id)->versions.size(), 1u) << "nothing live: no clone";
  ExpectSigned();
}

// The action acts on the rate policy of its ID: another one replaces it (the old pair back to
// "none"), another security policy is refused at plan.
TEST_P(RateE2E, AnotherRatePolicyReplacesTheActionAnotherPolicyIsRefused) {
  const int64_t id = Site();
  auto d = NewDriver();
  // Both rate policies are in every configuration built here, so changing `target` alters the
  // action alone, and the plan's replacement cannot come from a policy being added or removed.
  auto cfg = [&](const std::string& target, const std::string& policy) {
    Config c;
    for (const char* name : {"one", "two"}) {
      c.Resource("tivrak_appsec_rate_policy", name, {{"config_id", id}, {"rate_policy", Doc(name, 5)}});
    }
    c.Resource("tivrak_appsec_rate_policy_action", "a",
               {{"config_id", id},
                {"security_policy_id", policy},
                {"rate_policy_id", "${tivrak_appsec_rate_policy." + target + ".rate_policy_id}"},
                {"ipv4_action", "deny"},
                {"ipv6_action", "slow"}});
    return c.str();
  };
  ASSERT_TRUE(d->Apply(cfg("one", "P_1")).ok());
  const std::string one = IDOf(*d, "tivrak_appsec_rate_policy.one");
  const std::string two = IDOf(*d, "tivrak_appsec_rate_policy.two");
  // rate_policy_id is part of the action's ID, so pointing at "two" cannot be an update: the
  // delete resets the pair under "one", then the create writes the pair under "two".
  auto moved = d->Apply(cfg("two", "P_1"));
  ASSERT_TRUE(moved.ok()) << moved.Report();
  ASSERT_NE(moved.FindChange(kAction), nullptr);
  EXPECT_EQ(moved.FindChange(kAction)->action, tfdriver::Action::kDeleteThenCreate);
  ExpectEmptyPlan(*d, cfg("two", "P_1"));
  // Read once, after the move, so both pairs come from the same moment. The entry of "one" is
  // still there, holding "none" twice, as a removed action is reset and not erased.
  const json actions = Rates(id)["policies"]["P_1"]["rateActions"];
  EXPECT_EQ(actions[one], json({{"ipv4Action", "none"}, {"ipv6Action", "none"}}));
  EXPECT_EQ(actions[two], json({{"ipv4Action", "deny"}, {"ipv6Action", "slow"}}));

  // Unlike the rate policy, the security policy does not lead to a replacement: the plan itself
  // fails, naming the new and the old value.
  auto other = d->Plan(cfg("two", "P_2"));
  EXPECT_TRUE(
      other.HasError("security_policy_id value P_2 specified in configuration differs from resource ID's "
                     "value P_1"))
      << other.Report();
  // The same rule for config_id, tried on a rate policy: the state's ID begins with `id` and the
  // configuration now says id + 1.
  auto moved_config = d->Plan(Config()
                                  .Resource("tivrak_appsec_rate_policy", "one",
                                            {{"config_id", id + 1}, {"rate_policy", Doc("one", 5)}})
                                  .str());
  EXPECT_TRUE(moved_config.HasError(fmt::format(
      "config_id value {} specified in configuration differs from resource ID's value {}", id + 1, id)))
      << moved_config.Report();
}

// A rate policy removed elsewhere takes its actions with it: both leave the state with a warning,
// and the next apply makes them again.
TEST_P(RateE2E, ARatePolicyRemovedElsewhereIsGone) {
  const int64_t id = Site();
  auto d = NewDriver();
  const std::string cfg = Cfg(id, Doc("burst", 5), "P_1", "deny", "deny");
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string rp = IDOf(*d, kPolicy);
  // The edit erases the rate policy alone and does not touch the actions, so the action's
  // disappearance below has to follow from the policy's.
  api_->EditRates(id, [&](json& rates) { rates["ratePolicies"].erase(rp); });
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kPolicy).has_value());
  EXPECT_FALSE(d->StateValue(kAction).has_value());
  // Both summaries are searched for in one text. Neither phrase contains the other, as "Action"
  // stands in the middle of the second, so one warning cannot satisfy both checks.
  std::string warnings;
  for (const auto& w : refreshed.Warnings()) warnings += w.summary + "\n";
  EXPECT_NE(warnings.find("Rate Policy not found"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("Rate Policy Action not found"), std::string::npos) << warnings;
  // The action's reference is resolved anew here, so it follows the new rate policy; the empty
  // plan afterwards shows that the two fit together again.
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(RateE2E, InvalidInputIsRefusedBeforeAnythingIsSent) {
  const int64_t id = Site();
  auto d = NewDriver();
  // "block" is not among the allowed actions, while the document and the IPv6 action are valid, so
  // the error can come from ipv4_action alone.
  auto bad_action = d->Plan(Cfg(id, Doc("burst", 5), "P_1", "block", "deny"));
  EXPECT_TRUE(bad_action.HasError(
      R"("ipv4_action" may only contain alert, cond_action_{action_id}, delay, deny, deny_custom_{action_id}, )"
      "monitor, none, serve_alt_{action_id}, slow, tarpit, challenge_{action_id}"))
      << bad_action.Report();
  auto bad_json = d->Plan(Cfg(id, "{ nope", "P_1", "deny", "deny"));
  EXPECT_TRUE(bad_json.HasError(R"("rate_policy" contains an invalid JSON)")) << bad_json.Report();
  // Has to stay ahead of the apply below, which does send. Up to here both refusals came from
  // plans that made no request.
  EXPECT_EQ(fp_.RequestCount(), 0u);
  // A document the platform refuses: nothing is stored and no version is cloned.
  auto refused = d->Apply(Config()
                              .Resource("tivrak_appsec_rate_policy", "r",
                                        {{"config_id", id}, {"rate_policy", R"({"name":"no threshold"})"}})
                              .str());
  EXPECT_TRUE(refused.HasError("averageThreshold is required")) << refused.Report();
  EXPECT_FALSE(d->StateValue(kPolicy).has_value());
}

// The platform made the rate policy, the read that follows fails: it stays in state (tainted).
TEST_P(RateE2E, ARatePolicyWhoseReadBackFailsStaysInState) {
  namespace fp = tivrak::testing::fakeplatform;
  const int64_t id = Site();
  // Answers reads of rate policies with 403 and passes everything else on by returning nullopt.
  // The create must get through, or there would be nothing to keep in state.
  api_->AddArea([](int64_t, int64_t, FakeAppSec::Version&, const std::vector<std::string>& rest,
                   const fp::RecordedRequest& r) -> std::optional<fp::Reply> {
    // The emptiness check comes before `rest[0]`, as a request may have no further path parts.
    if (r.method == "GET" && !rest.empty() && rest[0] == "rate-policies") {
      return fp::Reply(403, R"({"title":"Forbidden","status":403})");
    }
    return std::nullopt;
  });
  auto d = NewDriver();
  const std::string cfg =
      Config().Resource("tivrak_appsec_rate_policy", "r", {{"config_id", id}, {"rate_policy", Doc("burst", 5)}}).str();
  auto applied = d->Apply(cfg);
  EXPECT_TRUE(applied.HasError("Forbidden")) << applied.Report();
  // Shows that the create succeeded, so the Forbidden error came from the read after it.
  EXPECT_EQ(Rates(id)["ratePolicies"].size(), 1u);
  ASSERT_TRUE(d->StateValue(kPolicy).has_value()) << "in state, not orphaned";
  // With one rate policy on the platform, begin() is that policy. The state must hold its real ID,
  // or a later destroy could not find it.
  EXPECT_EQ(IDOf(*d, kPolicy), Rates(id)["ratePolicies"].begin().key());
}

// Right after the create the rate policy's read answers 404: the apply fails and keeps the new
// rate policy, tainted; the next apply replaces it and a destroy leaves none.
TEST_P(RateE2E, ARatePolicyNotShownRightAfterItsCreateStaysInState) {
  const int64_t id = Site();
  // The pattern fits a read of the list as well as of a single policy, so the test does not depend
  // on which one is used. Times(1) limits the 404 to one read; later ones see the platform's real
  // data.
  fp_.ExpectMatching("GET", "/appsec/v1/configs/\\d+/versions/\\d+/rate-policies(/\\d+)?")
      .Reply(404, R"({"title":"Not Found","status":404})")
      .Times(1);
  auto d = NewDriver();
  const std::string cfg =
      Config().Resource("tivrak_appsec_rate_policy", "r", {{"config_id", id}, {"rate_policy", Doc("burst", 5)}}).str();
  auto failed = d->Apply(cfg);
  EXPECT_TRUE(failed.HasError("Rate Policy not found")) << failed.Report();
  // A 404 during a refresh drops a resource from the state, as ARatePolicyRemovedElsewhereIsGone
  // shows. Straight after a create the same answer must not, or the new policy would be left
  // behind unmanaged.
  ASSERT_NE(d->state().Find(kPolicy), nullptr) << "the rate policy made is never orphaned";
  EXPECT_TRUE(d->state().Find(kPolicy)->tainted);
  const std::string first = IDOf(*d, kPolicy);
  EXPECT_EQ(Rates(id)["ratePolicies"].begin().key(), first);

  // Same configuration as before: the taint alone causes the replacement. The old policy is
  // deleted first, so one policy remains and it has a different ID.
  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_EQ(replaced.FindChange(kPolicy)->action, tfdriver::Action::kDeleteThenCreate);
  ASSERT_EQ(Rates(id)["ratePolicies"].size(), 1u);
  EXPECT_NE(Rates(id)["ratePolicies"].begin().key(), first);
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_TRUE(Rates(id)["ratePolicies"].empty());
  ExpectSigned();
}

TEST_P(RateE2E, TenRatePoliciesAtOnce) {
  // The policies do not refer to one another, so nothing in the configuration orders them and
  // their creates may overlap.
  const int64_t id = Site();
  Config c;
  for (int i = 0; i < 10; ++i) {
    const std::string name = "r" + std::to_string(i);
    // Each policy gets its own threshold, from 5 for r0 to 14 for r9, so a reply stored under the
    // wrong resource shows up as a wrong number below.
    c.Resource("tivrak_appsec_rate_policy", name, {{"config_id", id}, {"rate_policy", Doc(name, 5 + i)}});
  }
  auto d = NewDriver();
  auto applied = d->Apply(c.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, c.str());
  // Counted on the platform, not in state: a create lost to another one writing the same version
  // would leave fewer than ten.
  EXPECT_EQ(Rates(id)["ratePolicies"].size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const std::string addr = "tivrak_appsec_rate_policy.r" + std::to_string(i);
    EXPECT_EQ(json::parse(d->StateString(addr, "rate_policy"))["averageThreshold"], 5 + i) << addr;
  }
  ASSERT_TRUE(d->Destroy(c.str()).ok());
  EXPECT_TRUE(Rates(id)["ratePolicies"].empty());
}

constexpr const char* kProfile = "tivrak_appsec_reputation_profile.p";
constexpr const char* kProfileAction = "tivrak_appsec_reputation_profile_action.a";
constexpr const char* kAnalysis = "tivrak_appsec_reputation_profile_analysis.x";

// The parameters are the parts the tests change: description and switch count as changes of the
// profile, while the case of `value` does not. The name stays "scrapers" for every profile.
std::string Profile(const std::string& description, bool enabled, const std::string& value) {
  // The extra level of braces makes atomicConditions an array of one object, and `{value}` an
  // array of one string, so "AB" becomes ["AB"]. dump(2) then writes it indented, with the keys in
  // alphabetical order.
  return json({{"name", "scrapers"},
               {"context", "WEBSCRP"},
               {"threshold", 5},
               {"sharedIpHandling", "NON_SHARED"},
               {"description", description},
               {"enabled", enabled},
               {"condition",
                {{"positiveMatch", true},
                 {"atomicConditions",
                  {{{"className", "AsNumberCondition"}, {"value", {value}}, {"index", 1}}}}}}})
      .dump(2);
}

// Builds a profile, the action on it and the policy's analysis settings, all for P_1. The action
// depends on the profile through its reference; the analysis refers to neither of them.
std::string ReputationCfg(int64_t id, const std::string& profile, const std::string& action, bool header,
                          bool shared, bool data = false) {
  Config c;
  c.Resource("tivrak_appsec_reputation_profile", "p", {{"config_id", id}, {"reputation_profile", profile}});
  c.Resource("tivrak_appsec_reputation_profile_action", "a",
             {{"config_id", id},
              {"security_policy_id", "P_1"},
              {"reputation_profile_id", "${tivrak_appsec_reputation_profile.p.reputation_profile_id}"},
              {"action", action}});
  c.Resource("tivrak_appsec_reputation_profile_analysis", "x",
             {{"config_id", id},
              {"security_policy_id", "P_1"},
              {"forward_to_http_header", header},
              {"forward_shared_ip_to_http_header_siem", shared}});
  if (data) {
    c.Data("tivrak_appsec_reputation_profiles", "all", {{"config_id", id}, {"depends_on", {kProfile}}});
    c.Data("tivrak_appsec_reputation_profile_actions", "acts",
           {{"config_id", id}, {"security_policy_id", "P_1"}, {"depends_on", {kProfileAction}}});
    // Shares its type and label "x" with the resource above; the "data." prefix in the address
    // tells the two apart.
    c.Data("tivrak_appsec_reputation_profile_analysis", "x",
           {{"config_id", id}, {"security_policy_id", "P_1"}, {"depends_on", {kAnalysis}}});
  }
  return c.str();
}

// The counterpart of Lifecycle for reputation: three resources with differently shaped IDs go
// through create, update, import and destroy, again with `rp` from the first apply used
// throughout.
TEST_P(RateE2E, ReputationLifecycle) {
  const int64_t id = Site();
  auto d = NewDriver();
  // The two header switches get opposite values, true and false, so mixing up the fields would
  // show in the checks below. The update then swaps them.
  std::string cfg = ReputationCfg(id, Profile("bots", true, "AB"), "deny_custom_5", true, false, true);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const std::string rp = IDOf(*d, kProfile);
  EXPECT_EQ(d->StateString(kProfileAction, "id"), fmt::format("{}:P_1:{}", id, rp));
  EXPECT_EQ(d->StateString(kAnalysis, "id"), fmt::format("{}:P_1", id));
  // One snapshot of P_1 serves for both the action and the analysis checks; the update further
  // down needs a fresh read.
  const json of_policy = Rates(id)["policies"]["P_1"];
  EXPECT_EQ(of_policy["reputationActions"][rp], "deny_custom_5");
  EXPECT_EQ(of_policy["analysis"],
            json({{"forwardToHTTPHeader", true}, {"forwardSharedIPToHTTPHeaderAndSIEM", false}}));
  EXPECT_EQ(d->StateString("data.tivrak_appsec_reputation_profile_actions.acts", "action"), "deny_custom_5");
  EXPECT_EQ(json::parse(d->StateString("data.tivrak_appsec_reputation_profile_analysis.x", "json")),
            json({{"forwardToHTTPHeader", true}, {"forwardSharedIPToHTTPHeaderAndSIEM", false}}));
  EXPECT_EQ(json::parse(d->StateString("data.tivrak_appsec_reputation_profiles.all",
                                       "json"))["reputationProfiles"][0]["name"],
            "scrapers");

  // A new description or switch is a change of the profile, planned and sent; the value's case is not.
  cfg = ReputationCfg(id, Profile("known bots", false, "ab"), "alert", false, true, true);
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // The update changes all three resources, and none of them may be replaced: the checks below
  // look them up under the same `rp`.
  for (const char* addr : {kProfile, kProfileAction, kAnalysis}) {
    ASSERT_NE(updated.FindChange(addr), nullptr) << addr;
    EXPECT_EQ(updated.FindChange(addr)->action, tfdriver::Action::kUpdate) << addr;
  }
  ExpectEmptyPlan(*d, cfg);
  const json profile = Rates(id)["reputationProfiles"][rp];
  EXPECT_EQ(profile["description"], "known bots");
  EXPECT_EQ(profile["enabled"], false);
  // Read from the state, while the checks above look at the platform: the two have to agree after
  // an update.
  EXPECT_EQ(json::parse(d->StateString(kProfile, "reputation_profile"))["description"], "known bots")
      << "the read after the update sees the new profile";
  EXPECT_EQ(Rates(id)["policies"]["P_1"]["reputationActions"][rp], "alert");
  // Differs from the applied configuration in "AB" for "ab" alone, so an empty plan proves that
  // the case of the value is ignored.
  ExpectEmptyPlan(*d, ReputationCfg(id, Profile("known bots", false, "AB"), "alert", false, true, true));

  auto fresh = NewDriver();
  // Each resource has its own form of ID. With configuration 7 and profile 42 they are "7:42",
  // "7:P_1:42" and "7:P_1".
  for (const auto& [addr, import_id] :
       std::vector<std::pair<std::string, std::string>>{{kProfile, fmt::format("{}:{}", id, rp)},
                                                        {kProfileAction, fmt::format("{}:P_1:{}", id, rp)},
                                                        {kAnalysis, fmt::format("{}:P_1", id)}}) {
    auto imported = fresh->Import(cfg, addr, import_id);
    ASSERT_TRUE(imported.ok()) << addr << ": " << imported.Report();
  }
  ExpectEmptyPlan(*fresh, cfg);
  // A lone configuration ID lacks the security policy that the analysis needs.
  auto malformed = NewDriver()->Import(cfg, kAnalysis, std::to_string(id));
  EXPECT_TRUE(malformed.HasError("should be of form 'configID:securityPolicyID'")) << malformed.Report();
  // This two-part ID would fit the analysis, but the action also needs the profile, so it is
  // refused here.
  malformed = NewDriver()->Import(cfg, kProfileAction, fmt::format("{}:P_1", id));
  EXPECT_TRUE(malformed.HasError("should be of form 'configID:securityPolicyID:reputationProfileID'"))
      << malformed.Report();

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(Rates(id)["reputationProfiles"].contains(rp));
  // The analysis is a setting of the policy and not an object of its own: destroy leaves the entry
  // in place with both switches false.
  EXPECT_EQ(Rates(id)["policies"]["P_1"]["analysis"],
            json({{"forwardToHTTPHeader", false}, {"forwardSharedIPToHTTPHeaderAndSIEM", false}}));
  ExpectSigned();
}

// The action follows the profile of its ID: another profile replaces it, the old one back to "none".
TEST_P(RateE2E, AnotherProfileReplacesItsAction) {
  const int64_t id = Site();
  // Both profiles are in every configuration, so moving `target` touches the action alone. They
  // share the name "scrapers" and differ in description, which leaves the ID to tell them apart.
  auto cfg = [&](const std::string& target, const std::string& action) {
    Config c;
    for (const char* name : {"one", "two"}) {
      c.Resource("tivrak_appsec_reputation_profile", name,
                 {{"config_id", id}, {"reputation_profile", Profile(name, true, "AB")}});
    }
    c.Resource("tivrak_appsec_reputation_profile_action", "a",
               {{"config_id", id},
                {"security_policy_id", "P_1"},
                {"reputation_profile_id",
                 "${tivrak_appsec_reputation_profile." + target + ".reputation_profile_id}"},
                {"action", action}});
    return c.str();
  };
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg("one", "deny")).ok());
  const std::string one = IDOf(*d, "tivrak_appsec_reputation_profile.one");
  const std::string two = IDOf(*d, "tivrak_appsec_reputation_profile.two");
  // The action keeps its value "deny"; the other profile ID by itself is enough to force the
  // replacement.
  auto moved = d->Apply(cfg("two", "deny"));
  ASSERT_TRUE(moved.ok()) << moved.Report();
  ASSERT_NE(moved.FindChange(kProfileAction), nullptr);
  EXPECT_EQ(moved.FindChange(kProfileAction)->action, tfdriver::Action::kDeleteThenCreate);
  ExpectEmptyPlan(*d, cfg("two", "deny"));
  // The old profile still exists, so its action is set to "none" and the entry stays.
  EXPECT_EQ(Rates(id)["policies"]["P_1"]["reputationActions"][one], "none");
  EXPECT_EQ(Rates(id)["policies"]["P_1"]["reputationActions"][two], "deny");
  // Allowed actions are matched by exact case, unlike the condition values inside a profile, so
  // "DENY" fails at plan.
  auto capitals = d->Plan(cfg("two", "DENY"));
  EXPECT_TRUE(
      capitals.HasError(R"("action" may only contain alert, deny, deny_custom_{custom_deny_id}, none)"))
      << capitals.Report();
}

// Checks that each data source narrows its answer to the ID it is given, and that an ID nothing
// matches yields an empty answer and no error.
TEST_P(RateE2E, DataSourcesWithTheirFilters) {
  const int64_t id = Site();
  Config c;
  // Two objects of each kind, so that a filter has something to leave out; with one, an ignored
  // filter would give the same result.
  for (const char* name : {"one", "two"}) {
    c.Resource("tivrak_appsec_rate_policy", name, {{"config_id", id}, {"rate_policy", Doc(name, 5)}});
    // The action's value carries the resource's name, as in "deny_custom_two", so the output shows
    // whose action was returned. The std::string wrappers are needed because two C strings cannot
    // be joined with `+`.
    c.Resource("tivrak_appsec_rate_policy_action", name,
               {{"config_id", id},
                {"security_policy_id", "P_1"},
                {"rate_policy_id", std::string("${tivrak_appsec_rate_policy.") + name + ".rate_policy_id}"},
                {"ipv4_action", std::string("deny_custom_") + name},
                {"ipv6_action", "none"}});
    c.Resource("tivrak_appsec_reputation_profile", name,
               {{"config_id", id}, {"reputation_profile", Profile(name, true, "AB")}});
    c.Resource("tivrak_appsec_reputation_profile_action", name,
               {{"config_id", id},
                {"security_policy_id", "P_1"},
                {"reputation_profile_id", std::string("${tivrak_appsec_reputation_profile.") + name +
                                              ".reputation_profile_id}"},
                {"action", std::string("deny_custom_") + name}});
  }
  auto d = NewDriver();
  // A first apply without data sources, since the filters below take the IDs as plain numbers and
  // those exist only once the objects are made.
  ASSERT_TRUE(d->Apply(c.str()).ok());
  const std::string two = IDOf(*d, "tivrak_appsec_rate_policy.two");
  const std::string profile_two = IDOf(*d, "tivrak_appsec_reputation_profile.two");
  c.Data("tivrak_appsec_rate_policies", "two", {{"config_id", id}, {"rate_policy_id", std::stoll(two)}});
  // No rate policy made here has the ID 1, so this is the case without a match.
  c.Data("tivrak_appsec_rate_policies", "none", {{"config_id", id}, {"rate_policy_id", 1}});
  c.Data("tivrak_appsec_rate_policy_actions", "two",
         {{"config_id", id}, {"security_policy_id", "P_1"}, {"rate_policy_id", std::stoll(two)}});
  c.Data("tivrak_appsec_reputation_profiles", "two",
         {{"config_id", id}, {"reputation_profile_id", std::stoll(profile_two)}});
  c.Data("tivrak_appsec_reputation_profile_actions", "two",
         {{"config_id", id}, {"security_policy_id", "P_1"}, {"reputation_profile_id", std::stoll(profile_two)}});
  c.Data("tivrak_appsec_reputation_profile_actions", "none",
         {{"config_id", id}, {"security_policy_id", "P_1"}, {"reputation_profile_id", 1}});
  // The resources are unchanged in this second apply; what it adds is the reads.
  auto read = d->Apply(c.str());
  ASSERT_TRUE(read.ok()) << read.Report();
  const json rates = json::parse(d->StateString("data.tivrak_appsec_rate_policies.two", "json"));
  // An ASSERT, because the next line indexes the first element and needs one to be there.
  ASSERT_EQ(rates["ratePolicies"].size(), 1u);
  EXPECT_EQ(rates["ratePolicies"][0]["name"], "two");
  // Without a match the whole document is an empty object: the "ratePolicies" key is left out too,
  // so a reader cannot count on it.
  EXPECT_EQ(d->StateString("data.tivrak_appsec_rate_policies.none", "json"), "{}");
  EXPECT_EQ(d->StateString("data.tivrak_appsec_rate_policy_actions.two", "id"), two);
  const std::string shown = d->StateString("data.tivrak_appsec_rate_policy_actions.two", "output_text");
  EXPECT_NE(shown.find("deny_custom_two"), std::string::npos) << shown;
  // The absence matters as much as the presence above: an unfiltered table would contain both
  // actions.
  EXPECT_EQ(shown.find("deny_custom_one"), std::string::npos) << shown;
  EXPECT_EQ(json::parse(d->StateString("data.tivrak_appsec_reputation_profiles.two", "json"))["reputationProfiles"].size(),
            1u);
  EXPECT_EQ(d->StateString("data.tivrak_appsec_reputation_profile_actions.two", "action"), "deny_custom_two");
  // The action attribute is empty and not "none", which keeps an unknown profile apart from one
  // whose action is switched off.
  EXPECT_EQ(d->StateString("data.tivrak_appsec_reputation_profile_actions.none", "action"), "");
  EXPECT_EQ(d->StateString("data.tivrak_appsec_reputation_profile_actions.none", "json"), "{}");
}

// TEST_P cases run only for the parameters their suite is instantiated with, so without this line
// none of the tests above would run.
TIVRAK_PRODUCT_E2E_MODES(RateE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
