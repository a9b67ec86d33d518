// The rapid rules of a policy under the test driver, against the fake platform's model of them.
// Every flow runs on an in-process provider (the family's flow through the plug-in binary is in
// settings/settings_e2e_test.cpp); each apply is followed by a plan that must be empty.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::FakeAppSec;
using testsupport::kPolicyID;
using tivrak::testing::producte2e::Config;

constexpr const char* kAddr = "tivrak_appsec_rapid_rules.r";

class RapidE2E : public testsupport::AppSecE2E {
 protected:
  // The flows check the rules and exceptions the platform holds member by member.
  RapidE2E() : AppSecE2E(testsupport::AsSent(testsupport::FirewallStart())) {}

  std::string Cfg(const std::string& definitions, const std::string& default_action = "deny") const {
    json body = {{"config_id", config_id_}, {"security_policy_id", kPolicyID}};
    if (!definitions.empty()) body["rule_definitions"] = definitions;
    if (!default_action.empty()) body["default_action"] = default_action;
    return Config().Resource("tivrak_appsec_rapid_rules", "r", body).str();
  }
  // The policy's rapid rules in the latest version.
  json Rapid() const { return Latest().policies.at(kPolicyID).custom["rapid"]; }
  void EditRapid(const std::function<void(json&)>& edit) {
    api_->Edit(config_id_, [&](FakeAppSec::Config& c) { edit(c.versions.rbegin()->second.policies[kPolicyID].custom["rapid"]); });
  }
};

const char* kTwoRules = R"([
  {"id": 3000100, "action": "deny", "lock": true},
  {"id": 3000101, "action": "alert", "lock": false,
   "conditionException": {"exception": {"headerCookieOrParamValues": ["x"]}}}
])";
// The same rules in the other order and layout.
const char* kTwoRulesReordered =
    R"([{"conditionException":{"exception":{"headerCookieOrParamValues":["x"]}},"lock":false,"action":"alert","id":3000101},)"
    R"({"lock":true,"id":3000100,"action":"deny"}])";

TEST_P(RapidE2E, RapidRulesLifecycle) {
  auto d = NewDriver();
  const std::string created = Cfg(kTwoRules);
  auto applied = d->Apply(created);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  json rapid = Rapid();
  EXPECT_EQ(rapid["enabled"], true);
  EXPECT_EQ(rapid["defaultAction"], "deny");
  EXPECT_EQ(rapid["rules"]["3000100"]["action"], "deny");
  EXPECT_EQ(rapid["rules"]["3000100"]["lock"], true);
  EXPECT_EQ(rapid["rules"]["3000101"]["action"], "alert") << "the locked rule was unlocked first";
  EXPECT_EQ(rapid["rules"]["3000101"]["lock"], false);
  EXPECT_EQ(rapid["rules"]["3000101"]["conditionException"], json::parse(R"({"exception":{"headerCookieOrParamValues":["x"]}})"));
  EXPECT_EQ(d->StateString(kAddr, "id"), Ref() + ":" + kPolicyID);
  EXPECT_EQ(d->StateString(kAddr, "rule_definitions"), kTwoRules) << "the user's text is kept";
  ExpectEmptyPlan(*d, created);
  ExpectEmptyPlan(*d, Cfg(kTwoRulesReordered));

  // A rule that leaves the list goes back to none and unlocked; a locked rule's new action is set
  // on it unlocked and the lock put back.
  const std::string updated = Cfg(R"([{"id": 3000100, "action": "alert", "lock": true}])", "alert");
  applied = d->Apply(updated);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  rapid = Rapid();
  EXPECT_EQ(rapid["defaultAction"], "alert");
  EXPECT_EQ(rapid["rules"]["3000100"]["action"], "alert");
  EXPECT_EQ(rapid["rules"]["3000100"]["lock"], true);
  EXPECT_EQ(rapid["rules"]["3000101"]["action"], "none");
  EXPECT_EQ(rapid["rules"]["3000101"]["lock"], false);
  EXPECT_TRUE(rapid["rules"]["3000101"].contains("conditionException")) << "a rule that left keeps its exception";
  ExpectEmptyPlan(*d, updated);

  // An update that stops part-way stores what reached the platform; the next apply does the rest.
  const std::string more = Cfg(R"([{"id": 3000100, "action": "deny", "lock": true},
                                   {"id": 3000102, "action": "deny", "lock": false}])",
                               "alert");
  api_->Unavailable("PUT", "/rapid-rules/3000102/", 1);
  auto failed = d->Apply(more);
  EXPECT_TRUE(failed.HasError("Update rapid rule action lock failure")) << failed.Report();
  EXPECT_EQ(Rapid()["rules"]["3000100"]["action"], "deny");
  const json stored = json::parse(d->StateString(kAddr, "rule_definitions"));
  ASSERT_EQ(stored.size(), 1u) << stored;
  EXPECT_EQ(stored[0]["action"], "deny") << "the change that reached the platform is in state";
  auto plan = d->Plan(more);
  ASSERT_NE(plan.FindChange(kAddr), nullptr) << "the rest is planned";
  applied = d->Apply(more);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Rapid()["rules"]["3000102"]["action"], "deny");
  ExpectEmptyPlan(*d, more);

  // Rapid rules switched off elsewhere: the read shows it, the next apply switches them on.
  EditRapid([](json& r) { r["enabled"] = false; });
  auto refreshed = d->Refresh(more);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(d->StateAttr(kAddr, "enabled")->DebugString(), "false");
  EXPECT_EQ(d->StateString(kAddr, "default_action"), "unknown");
  ASSERT_TRUE(d->Apply(more).ok());
  EXPECT_EQ(Rapid()["enabled"], true);
  ExpectEmptyPlan(*d, more);

  // Import takes every rapid rule of the policy, in the indented form.
  const std::string all = Cfg(R"([{"id": 3000100, "action": "deny", "lock": true},
    {"id": 3000101, "action": "none", "lock": false, "conditionException": {"exception": {"headerCookieOrParamValues": ["x"]}}},
    {"id": 3000102, "action": "deny", "lock": false}])",
                              "alert");
  auto fresh = NewDriver();
  auto imported = fresh->Import(all, kAddr, Ref() + ":" + kPolicyID);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_NE(fresh->StateString(kAddr, "rule_definitions").find("\n    \"id\": 3000101,\n"), std::string::npos)
      << fresh->StateString(kAddr, "rule_definitions");
  ExpectEmptyPlan(*fresh, all);
  // Leaving the others out would reset them to `none`.
  auto fewer = fresh->Plan(Cfg(R"([{"id": 3000100, "action": "deny", "lock": true}])", "alert"));
  ASSERT_NE(fewer.FindChange(kAddr), nullptr) << fewer.Report();
  EXPECT_EQ(fewer.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
  struct Bad {
    std::string id, error;
  };
  for (const Bad& b : std::vector<Bad>{{Ref(), "should be 'CONFIG_ID:SECURITY_POLICY_ID'"},
                                       {Ref() + ":" + kPolicyID + ":x", "should be 'CONFIG_ID:SECURITY_POLICY_ID'"},
                                       {"x:ABCD_1", "invalid configuration id 'x'"},
                                       {Ref() + ":", "invalid security policy id ''"}}) {
    auto refused = NewDriver()->Import(all, kAddr, b.id);
    EXPECT_TRUE(refused.HasError(b.error)) << b.id << ": " << refused.Report();
  }
  auto moved = d->Plan(Config()
                           .Resource("tivrak_appsec_rapid_rules", "r",
                                     {{"config_id", config_id_}, {"security_policy_id", "OTHER_2"}})
                           .str());
  EXPECT_TRUE(moved.HasError("updating field `security_policy_id` is not possible")) << moved.Report();

  // Destroy only switches rapid rules off.
  auto destroyed = d->Destroy(more);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  rapid = Rapid();
  EXPECT_EQ(rapid["enabled"], false);
  EXPECT_EQ(rapid["rules"]["3000100"]["action"], "deny");
  ExpectSigned();
}

// An import reads what is there, rapid rules off too, and writes nothing (it runs while Terraform
// plans); the apply after it switches them on as the configuration asks.
TEST_P(RapidE2E, AnImportWritesNothing) {
  const std::string cfg = Cfg("", "alert");
  auto d = NewDriver();
  const size_t before = fp_.RequestCount();
  auto imported = d->Import(cfg, kAddr, Ref() + ":" + kPolicyID);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  size_t writes = 0;
  const auto all = fp_.Requests();
  for (size_t i = before; i < all.size(); ++i) writes += all[i].method != "GET";
  EXPECT_EQ(writes, 0u);
  EXPECT_EQ(Rapid()["enabled"], false);
  EXPECT_EQ(d->StateAttr(kAddr, "enabled")->DebugString(), "false");
  EXPECT_EQ(d->StateString(kAddr, "default_action"), "unknown");
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectAction(applied, kAddr, tfdriver::Action::kUpdate);
  EXPECT_EQ(Rapid()["enabled"], true);
  EXPECT_EQ(Rapid()["defaultAction"], "alert");
}

// A create that stops part-way is kept, tainted, with what reached the platform; the next apply
// replaces it and completes the change.
TEST_P(RapidE2E, ACreateThatStopsPartWayIsKept) {
  auto d = NewDriver();
  const std::string cfg = Cfg(kTwoRules);
  api_->Unavailable("PUT", "/rapid-rules/3000101/", 1);
  auto failed = d->Apply(cfg);
  EXPECT_TRUE(failed.HasError("Update rapid rule action lock failure")) << failed.Report();
  ASSERT_NE(d->state().Find(kAddr), nullptr) << "rapid rules switched on are never orphaned";
  EXPECT_TRUE(d->state().Find(kAddr)->tainted);
  EXPECT_EQ(d->StateString(kAddr, "default_action"), "deny");
  EXPECT_EQ(d->StateString(kAddr, "rule_definitions"), R"([{"id":3000100,"action":"deny","lock":true}])");
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Rapid()["rules"]["3000101"]["action"], "alert");
  EXPECT_EQ(Rapid()["enabled"], true);
  ExpectEmptyPlan(*d, cfg);
}

// The read shows the listed rules as the platform holds them: an exception with conditions only is
// one (the next apply clears it where the configuration writes none), and a rule the platform no
// longer lists drops out.
TEST_P(RapidE2E, ReadShowsTheListedRulesAsHeld) {
  auto d = NewDriver();
  const std::string cfg = Cfg(R"([{"id": 3000102, "action": "deny", "lock": false},
                                  {"id": 3000101, "action": "deny", "lock": true}])");
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_TRUE(Rapid()["rules"]["3000101"].contains("conditionException")) << "conditions only, on the platform";
  ASSERT_TRUE(d->Refresh(cfg).ok());
  EXPECT_NE(d->StateString(kAddr, "rule_definitions").find("conditionException"), std::string::npos)
      << d->StateString(kAddr, "rule_definitions");
  auto plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kAddr), nullptr) << "the exception the configuration leaves out is planned away";
  EXPECT_EQ(plan.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
  applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_FALSE(Rapid()["rules"]["3000101"].contains("conditionException")) << Rapid()["rules"]["3000101"];
  ExpectEmptyPlan(*d, cfg);
  EditRapid([](json& r) { r["rules"].erase("3000102"); });
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(d->StateString(kAddr, "rule_definitions"), R"([{"id":3000101,"action":"deny","lock":true}])");
}

// A condition exception that holds conditions, exceptions or both is read back as the platform
// answers it: the next plan is empty, and the apply after it sends nothing.
TEST_P(RapidE2E, AConditionExceptionIsReadInEachForm) {
  const std::string conditions =
      R"({"conditions": [{"type": "ipMatch", "ips": ["192.0.2.1"], "positiveMatch": true}]})";
  const std::string exception = R"({"exception": {"headerCookieOrParamValues": ["x"]}})";
  const std::string both =
      R"({"conditions": [{"type": "ipMatch", "ips": ["192.0.2.1"], "positiveMatch": true}],
                              "exception": {"headerCookieOrParamValues": ["x"]}})";
  for (const std::string& written : {conditions, exception, both}) {
    SCOPED_TRACE(written);
    auto d = NewDriver();
    const std::string cfg =
        Cfg(R"([{"id": 3000100, "action": "deny", "lock": false, "conditionException": )" + written + "}]");
    auto applied = d->Apply(cfg);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    const json stored = json::parse(d->StateString(kAddr, "rule_definitions"));
    ASSERT_EQ(stored.size(), 1u) << stored;
    const json members = json::parse(written);
    for (const auto& [member, _] : members.items()) {
      EXPECT_TRUE(Rapid()["rules"]["3000100"]["conditionException"].contains(member)) << member;
      EXPECT_TRUE(stored[0].value("conditionException", json::object()).contains(member))
          << member << ": " << stored;
    }
    ExpectEmptyPlan(*d, cfg);
    const size_t before = fp_.RequestCount();
    ASSERT_TRUE(d->Apply(cfg).ok());
    size_t writes = 0;
    const auto all = fp_.Requests();
    for (size_t i = before; i < all.size(); ++i) writes += all[i].method != "GET";
    EXPECT_EQ(writes, 0u) << "an apply with nothing to change sends nothing";
    ASSERT_TRUE(d->Destroy(cfg).ok());
  }
}

// Without rule definitions nothing but the status and the default action is touched; a policy
// gone on the platform leaves state with a warning.
TEST_P(RapidE2E, WithoutDefinitionsAndGone) {
  auto d = NewDriver();
  const std::string cfg = Cfg("", "");
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(d->StateString(kAddr, "rule_definitions"), "null");
  EXPECT_EQ(d->StateString(kAddr, "default_action"), "tivrak_managed") << "the platform's default action";
  EXPECT_EQ(Calls("PUT", "/lock") + Calls("PUT", "/action") + Calls("GET", "/rapid-rules?"), 0u);
  EXPECT_EQ(Rapid()["enabled"], true);
  ExpectEmptyPlan(*d, cfg);

  api_->Edit(config_id_, [](FakeAppSec::Config& c) { c.versions.rbegin()->second.policies.erase(kPolicyID); });
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  bool warned = false;
  for (const auto& w : refreshed.Warnings()) warned = warned || w.summary == "Rapid Rules not found";
  EXPECT_TRUE(warned) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
}

// The rule definitions and the default action are checked before any plan.
TEST_P(RapidE2E, ConfigurationChecks) {
  struct Case {
    std::string definitions, default_action, error;
  };
  const std::vector<Case> cases = {
      {"[]", "deny", "JSON cannot be empty"},
      {R"([{"id": 1, "action": "deny", "lock": true, "color": "red"}])", "deny", "json: unknown field \"color\""},
      {R"([{"id": 1, "action": "deny", "lock": true, "conditionException": {"exceptions": {}}}])", "deny",
       "Invalid rule definition JSON file: The configuration contains undefined or unrecognized fields."},
      {R"([{"id": 1, "action": "block"}])", "deny",
       "Rule definitions validation error: action may only contain alert, deny, none, deny_custom_{custom_deny_id}\n"
       "Rule definitions validation error: rapid rule action lock: cannot be blank"},
      {R"([{"action": "deny", "lock": false}])", "deny", "Rule definitions validation error: rapid rule id: cannot be blank"},
      {R"([{"id": 1, "action": "tivrak_managed", "lock": false}])", "deny", "action may only contain"},
      {R"([{"id": 1, "action": "xdeny_custom_1", "lock": false}])", "deny", "action may only contain"},
      {R"([{"id": 1, "action": "deny_custom_deny_custom_1", "lock": false}])", "deny", "action may only contain"},
      {R"([{"id": 1, "action": "deny", "lock": false}])", "block",
       "Rapid rules default action validation error: action may only contain tivrak_managed, alert, deny, none, "
       "deny_custom_{custom_deny_id}"},
  };
  // Through the binary the first two rows; the others are the same path, run in process.
  for (const Case& c : cases) {
    if (!InProcess() && &c - cases.data() >= 2) break;
    SCOPED_TRACE(c.definitions + " / " + c.default_action);
    auto plan = NewDriver()->Plan(Cfg(c.definitions, c.default_action));
    EXPECT_TRUE(plan.HasError(c.error)) << plan.Report();
  }
  // Accepted: a custom deny action, "deny_custom_" alone, "tivrak_managed" as the default action.
  auto fine = NewDriver()->Plan(Cfg(R"([{"id": 1, "action": "deny_custom_622918", "lock": false},
                                        {"id": 2, "action": "deny_custom_", "lock": true}])",
                                    "tivrak_managed"));
  EXPECT_TRUE(fine.ok()) << fine.Report();
  auto empty = NewDriver()->Plan(
      Config().Resource("tivrak_appsec_rapid_rules", "r",
                        {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"rule_definitions", ""}}).str());
  EXPECT_TRUE(empty.HasError("Attribute cannot be empty")) << empty.Report();
  EXPECT_TRUE(fp_.Requests().empty()) << "nothing is sent for a refused configuration";
}

TEST_P(RapidE2E, DataSource) {
  const std::string ds = "data.tivrak_appsec_rapid_rules.all";
  auto cfg = [&](json extra) {
    json body = {{"config_id", config_id_}, {"security_policy_id", kPolicyID}};
    body.update(extra);
    return Config().Data("tivrak_appsec_rapid_rules", "all", body).str();
  };
  auto d = NewDriver();
  auto off = d->Apply(cfg(json::object()));
  ASSERT_TRUE(off.ok()) << off.Report();
  EXPECT_EQ(d->StateString(ds, "output_text"), "Rapid rules is turned off.");
  EXPECT_EQ(d->StateString(ds, "default_action"), "No default action. Rapid rules is turned off.");
  EXPECT_EQ(d->StateAttr(ds, "enabled")->DebugString(), "false");
  EXPECT_TRUE(d->StateAttr(ds, "rapid_rules")->IsNull());
  EXPECT_EQ(d->StateString(ds, "id"), Ref() + ":\"" + kPolicyID + "\"");

  EditRapid([](json& r) { r["enabled"] = true; });
  api_->EditFirewall(config_id_, 1, kPolicyID, [](json& f) {
    f["groups"]["SQL"]["conditionException"] = {{"exception", {{"specificHeaderCookieParamXmlOrJsonNames", {{{"names", {"n"}}}}}}}};
  });
  const std::string plain = cfg(json::object());
  ASSERT_TRUE(d->Apply(plain).ok());
  auto rules = d->StateAttr(ds, "rapid_rules")->Elements();
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0].GetAttr("attack_group").AsString(), "SQL");
  EXPECT_NE(rules[0].GetAttr("attack_group_exception").AsString().find("\n  \"exception\": {"), std::string::npos);
  EXPECT_EQ(rules[0].GetAttr("condition_exception").AsString(), "null");
  EXPECT_EQ(rules[1].GetAttr("attack_group_exception").AsString(), "null") << "XSS has no exception";
  EXPECT_EQ(rules[2].GetAttr("attack_group").AsString(), "") << "no risk score group";
  for (const auto& r : rules) {
    EXPECT_TRUE(r.GetAttr("expired").IsNull());
    EXPECT_TRUE(r.GetAttr("expire_in_days").IsNull());
  }
  EXPECT_EQ(d->StateString(ds, "default_action"), "tivrak_managed");
  EXPECT_NE(d->StateString(ds, "output_text").find("Rapid B"), std::string::npos);
  ExpectEmptyPlan(*d, plain);

  const std::string expiry = cfg({{"include_expiry_details", true}});
  ASSERT_TRUE(d->Apply(expiry).ok());
  rules = d->StateAttr(ds, "rapid_rules")->Elements();
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_TRUE(rules[0].GetAttr("expired").IsNull()) << "false is left out";
  EXPECT_EQ(rules[0].GetAttr("expire_in_days").DebugString(), "12");
  EXPECT_EQ(rules[1].GetAttr("expired").DebugString(), "true");

  ASSERT_TRUE(d->Apply(cfg({{"rule_id", 3000101}})).ok());
  rules = d->StateAttr(ds, "rapid_rules")->Elements();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].GetAttr("name").AsString(), "Rapid B");
  EXPECT_NE(rules[0].GetAttr("condition_exception").AsString().find("\"ipMatch\""), std::string::npos);
  auto missing = NewDriver()->Apply(cfg({{"rule_id", 999}}));
  EXPECT_TRUE(missing.HasError("calling 'GetRapidRules'")) << missing.Report();
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(RapidE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
