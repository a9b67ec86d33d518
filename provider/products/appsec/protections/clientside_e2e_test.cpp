// Client-side protection under the test driver, against the security model: the script injection
// settings of a policy (resource and data source) and its script behavior rules (resource and data
// sources).
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::FakeAppSec;
using tivrak::testing::producte2e::Config;

// Both addresses are "type.name", so the resource blocks built in the tests below have to keep the
// labels "c" and "r": plan changes, state values and imports are looked up by these strings.
constexpr const char* kInjection = "tivrak_appsec_clientside_protection_configuration.c";
constexpr const char* kRule = "tivrak_appsec_script_behavior_rule.r";

// Each test starts from one site with the policies P1 and P2. Most steps write to P1; P2 serves as
// the policy nothing has been written to yet, and later as the target when a resource moves to
// another policy.
class ClientsideE2E : public testsupport::AppSecE2E {
 protected:
  ClientsideE2E() : AppSecE2E({.site = testsupport::Site{{}, {{"P1", "One"}, {"P2", "Two"}}}}) {}
};

TEST_P(ClientsideE2E, InjectionSettings) {
  // The body mixes the cases that are easy to lose on the way to the platform and back: empty
  // texts in a required block, an empty optional text, an empty optional list, and
  // injection_policy left out altogether.
  json injection = json::parse(R"({
    "security_policy_id": "P1",
    "edge_injection": {"load_script_async": true},
    "edge_test_parameters": {"disable_injection_key": "noinject", "disable_injection_value": "1",
                             "force_injection_key": "", "force_injection_value": ""},
    "injection_criteria": {"injection_path_includes": "/shop/*", "injection_path_excludes": "",
                           "injection_percent": 50, "script_tag_attributes": []}})");
  injection["config_id"] = config_id_;
  auto d = NewDriver();
  std::string cfg = Config().Resource("tivrak_appsec_clientside_protection_configuration", "c", injection).str();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);  // "" and [] the platform answers as none stay as written
  const std::string path = "security-policies/P1/client-side-protection";
  json held = Document(path);
  // The two empties travel differently. Upsert passes the text as a pointer, so a written "" is
  // present in the body, while it sets the list only when its length is above 0.
  EXPECT_EQ(held["injectionCriteria"]["injectionPathExcludes"], "") << "an empty text is sent";
  EXPECT_FALSE(held["injectionCriteria"].contains("scriptTagAttributes")) << "an empty list is not";

  // Changed elsewhere: read back and written again.
  api_->SetDocument(config_id_, 1, path, json::parse(R"({"edgeInjection": {"loadScriptAsync": false},
    "edgeTestParameters": {"disableInjectionKey": "noinject", "disableInjectionValue": "1",
                           "forceInjectionKey": "", "forceInjectionValue": ""},
    "injectionCriteria": {"injectionPercent": 50, "injectionPathIncludes": "/shop/*"}})"));
  // The stored document now has loadScriptAsync false where the configuration says true. Fill
  // takes that flag from the answer without looking at the earlier value, so the difference shows
  // up as a change. The missing injectionPathExcludes is no second difference, because the written
  // "" is kept.
  auto drift = d->Plan(cfg);
  ASSERT_NE(drift.FindChange(kInjection), nullptr) << drift.Report();
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(Document(path)["edgeInjection"]["loadScriptAsync"], true);

  // The data source: empty texts and lists the platform leaves out are null, test parameters
  // stay empty texts.
  const std::string ds = "data.tivrak_appsec_clientside_protection_configuration.d";
  // Nothing has been written to P2 at this point, so the read shows what the fake answers for an
  // untouched policy, among it an injection_percent of 100.
  const std::string read_cfg = Config()
                                   .Data("tivrak_appsec_clientside_protection_configuration", "d",
                                         {{"config_id", config_id_}, {"security_policy_id", "P2"}})
                                   .str();
  auto r = NewDriver();
  auto read = r->Apply(read_cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  // The data source's configuration has no injection_criteria block, so Fill has no earlier "" or
  // [] to keep and the nulls stand. For the resource above, the same kind of answer kept the
  // written empties.
  EXPECT_TRUE(IsNull(*r, ds, "injection_criteria.injection_path_includes"));
  EXPECT_TRUE(IsNull(*r, ds, "injection_criteria.script_tag_attributes"));
  // DebugString() prints a text with its quotes, so the expected value is two quote characters.
  // That tells an empty text from a null one.
  EXPECT_EQ(r->StateAttr(ds, "edge_test_parameters.force_injection_key")->DebugString(), "\"\"");
  EXPECT_EQ(r->StateAttr(ds, "injection_criteria.injection_percent")->DebugString(), "100");

  // Import forms; another policy is another object; destroy forgets it.
  for (const auto& [bad, error] : std::vector<std::pair<std::string, std::string>>{
           {std::to_string(config_id_), "expected format is 'CONFIG_ID:POLICY_ID'"},
           {std::to_string(config_id_) + ":", "expected format is 'CONFIG_ID:POLICY_ID'"},
           {"x:P1", "CONFIG_ID must be an integer"}}) {
    // The first ID has no ":" and splits into one part, the second splits into two with an empty
    // policy, and the third has two filled parts of which the first is no number. Each runs in a
    // new driver, so no refused import can leave state behind for the next.
    auto refused = NewDriver()->Import(cfg, kInjection, bad);
    EXPECT_TRUE(refused.HasError(error)) << bad << refused.Report();
  }
  auto imported = NewDriver();
  ASSERT_TRUE(imported->Import(cfg, kInjection, std::to_string(config_id_) + ":P1").ok());
  // An import carries only the two IDs, so this text can only have come from the read of the
  // platform's document.
  EXPECT_EQ(imported->StateString(kInjection, "injection_criteria.injection_path_includes"), "/shop/*");
  // The policy is part of the resource's identity, so a new one plans delete then create. The
  // delete sends nothing to the platform; the create writes the whole configuration to P2.
  injection["security_policy_id"] = "P2";
  cfg = Config().Resource("tivrak_appsec_clientside_protection_configuration", "c", injection).str();
  auto moved = d->Apply(cfg);
  ASSERT_TRUE(moved.ok()) << moved.Report();
  EXPECT_EQ(moved.FindChange(kInjection)->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_EQ(Document("security-policies/P2/client-side-protection")["edgeInjection"]["loadScriptAsync"], true);
  // A copy is changed, so `injection` and `cfg` still describe the valid P2 configuration that the
  // destroy below needs. 101 is the first value above the allowed range 0 to 100, and the plan
  // already refuses it.
  auto bad_percent = injection;
  bad_percent["injection_criteria"]["injection_percent"] = 101;
  EXPECT_FALSE(NewDriver()->Plan(Config().Resource("tivrak_appsec_clientside_protection_configuration", "c", bad_percent).str()).ok());
  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_EQ(Document("security-policies/P2/client-side-protection")["edgeInjection"]["loadScriptAsync"], true)
      << "destroy changes nothing on the platform";
  ExpectSigned();
}

// The smallest rule the tests need, in policy P1. It leaves out rule_description and script_type,
// so a test can add them and check both the absent and the written case.
json Rule(int64_t config_id, const std::string& name) {
  json r = json::parse(R"({"security_policy_id": "P1", "activity_type": "DATA_ACCESS", "action": "ALERT",
    "page_condition": "MATCHES", "page_values": ["/checkout"], "script_condition": "NOT_MATCHES",
    "script_values": ["cdn.example.com"], "activity_values_condition": "ANY", "activity_values": []})");
  r["config_id"] = config_id;
  r["rule_name"] = name;
  return r;
}

TEST_P(ClientsideE2E, ScriptBehaviorRules) {
  json rule = Rule(config_id_, "checkout");
  // An empty description is where the configuration and the request differ: the body leaves it
  // out, yet the plan after the apply must still be empty.
  rule["rule_description"] = "";
  auto d = NewDriver();
  std::string cfg = Config().Resource("tivrak_appsec_script_behavior_rule", "r", rule).str();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  // The ID is a number, so its debug text is the bare digits. They are used again below as the
  // data source's rule_id and as the last part of the import IDs.
  const std::string rid = d->StateAttr(kRule, "rule_id")->DebugString();
  const std::string path = "security-policies/P1/client-side-protection-rules";
  // The document is an array of rules. The size is asserted, not just expected, because the lines
  // below index element 0.
  ASSERT_EQ(Document(path).size(), 1u);
  EXPECT_FALSE(Document(path)[0].contains("description")) << "an empty description is not sent";
  EXPECT_FALSE(Document(path)[0]["conditions"]["script"].contains("scriptType"));

  // One step changes a text, adds an optional attribute and removes another. It has to stay an
  // update in place: the rule keeps its rule_id, which the check against `rid` confirms.
  rule["rule_name"] = "checkout-2";
  rule["script_type"] = "INLINE";
  rule.erase("rule_description");
  cfg = Config().Resource("tivrak_appsec_script_behavior_rule", "r", rule).str();
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(updated.FindChange(kRule)->action, tfdriver::Action::kUpdate);
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(Document(path)[0]["ruleName"], "checkout-2");
  EXPECT_EQ(d->StateAttr(kRule, "rule_id")->DebugString(), rid);

  // The data sources: one rule, all of them (a rule without an ID listed with 0), a missing one.
  api_->Edit(config_id_, [](FakeAppSec::Config& c) {
    // The pushed rule has no ruleId, no description and no value lists. It goes behind the rule
    // the test created, so the list data source shows it at index 1.
    c.versions.at(1).further["documents"]["security-policies/P1/client-side-protection-rules"].push_back(
        json::parse(R"({"ruleName": "", "activityType": "", "action": "",
                        "conditions": {"page": {"condition": ""}, "script": {"condition": ""},
                                       "activityTypeValues": {"condition": ""}}})"));
  });
  const std::string ds = Config()
                             .Data("tivrak_appsec_script_behavior_rule", "one",
                                   {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"rule_id", std::stoll(rid)}})
                             .Data("tivrak_appsec_script_behavior_rules", "all", {{"config_id", config_id_}, {"security_policy_id", "P1"}})
                             .Data("tivrak_appsec_script_behavior_rules", "none", {{"config_id", config_id_}, {"security_policy_id", "P2"}})
                             .str();
  auto r = NewDriver();
  auto read = r->Apply(ds);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(r->StateString("data.tivrak_appsec_script_behavior_rule.one", "script_type"), "INLINE");
  EXPECT_TRUE(IsNull(*r, "data.tivrak_appsec_script_behavior_rule.one", "rule_description"));
  // This rule was written with an empty activity_values and reads back as a known, empty list. The
  // pushed rule has no lists at all, and its page_values below are null.
  EXPECT_FALSE(IsNull(*r, "data.tivrak_appsec_script_behavior_rule.one", "activity_values")) << "[] is an empty list";
  const std::string all = "data.tivrak_appsec_script_behavior_rules.all";
  EXPECT_EQ(r->StateAttr(all, "rules[1].rule_id")->DebugString(), "0");
  EXPECT_TRUE(IsNull(*r, all, "rules[1].page_values")) << "absent: null";
  EXPECT_EQ(r->StateAttr(all, "rules[1].rule_name")->DebugString(), "\"\"");
  auto none = r->StateAttr("data.tivrak_appsec_script_behavior_rules.none", "rules");
  // The value is dereferenced next, so its presence is asserted first. A policy without rules must
  // give a known list of length 0, since a null would break a configuration that loops over it.
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->IsNull());
  EXPECT_TRUE(none->Elements().empty());
  // The case holds only while the fake gives no rule in P1 the ID 7.
  auto missing = NewDriver()->Apply(Config()
                                        .Data("tivrak_appsec_script_behavior_rule", "x",
                                              {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"rule_id", 7}})
                                        .str());
  EXPECT_TRUE(missing.HasError("rule 7 not found in policy \"P1\"")) << missing.Report();

  // Imports: decimal numbers only.
  const std::string c = std::to_string(config_id_);
  for (const auto& [bad, error] : std::vector<std::pair<std::string, std::string>>{
           {c + ":P1", "expected format is 'CONFIG_ID:POLICY_ID:RULE_ID'"},
           {c + ":P1:" + rid + ":x", "expected format is 'CONFIG_ID:POLICY_ID:RULE_ID'"},
           {"x:P1:" + rid, "config_id must be an integer, got \"x\""},
           {c + ":P1:0x19", "rule_id must be an integer, got \"0x19\""},
           {c + ":P1:" + rid + "abc", "rule_id must be an integer"}}) {
    // The table covers too few parts, too many parts, a configuration ID that is no number, a
    // hexadecimal rule ID and digits followed by letters. A lenient parser would read "0x19" as 0
    // or 25 and drop the trailing "abc", and so import a rule other than the one typed.
    auto refused = NewDriver()->Import(cfg, kRule, bad);
    EXPECT_TRUE(refused.HasError(error)) << bad << refused.Report();
  }
  auto imported = NewDriver();
  ASSERT_TRUE(imported->Import(cfg, kRule, c + ":P1:" + rid).ok());
  // After an import the state comes from the platform alone. The empty plan shows that the renamed
  // rule, its INLINE script type and its absent description read back just as the configuration
  // states them.
  ExpectEmptyPlan(*imported, cfg);

  // Another policy replaces the rule; a rule deleted elsewhere leaves the state.
  rule["security_policy_id"] = "P2";
  cfg = Config().Resource("tivrak_appsec_script_behavior_rule", "r", rule).str();
  auto moved = d->Apply(cfg);
  ASSERT_TRUE(moved.ok()) << moved.Report();
  EXPECT_EQ(moved.FindChange(kRule)->action, tfdriver::Action::kDeleteThenCreate);
  // Here, unlike with the injection settings, the delete half of the replacement reaches the
  // platform: P1 held two rules before the move and holds one after it.
  EXPECT_EQ(Document(path).size(), 1u) << "only the rule without an ID stays in P1";
  api_->Edit(config_id_, [](FakeAppSec::Config& c) {
    // P2 held only the moved rule, so an empty array is that rule deleted outside the driver.
    c.versions.at(1).further["documents"]["security-policies/P2/client-side-protection-rules"] = json::array();
  });
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  // The refresh must succeed with a warning. An error would block further work on the
  // configuration because of an object that is already gone.
  EXPECT_TRUE(Warned(refreshed, "Script Behavior Rule not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kRule).has_value());
  ExpectSigned();
}

// The configuration removed outside Terraform: the rule leaves the state with a warning that
// names it as its import does, and a destroy meeting the not-found succeeds.
TEST_P(ClientsideE2E, ARuleOfAConfigurationGoneLeavesTheState) {
  auto d = NewDriver();
  ExpectGoneHandled(
      *d,
      {.cfg =
           [&] {
             // The text is built anew at each call, because `restore` puts another ID into
             // config_id_. A text made once would go on naming the removed configuration.
             return Config().Resource("tivrak_appsec_script_behavior_rule", "r", Rule(config_id_, "checkout")).str();
           },
       .address = kRule,
       .warning = "Script Behavior Rule not found",
       .named =
           [&](tfdriver::Driver& d) {
             // This is the form CONFIG_ID:POLICY_ID:RULE_ID that the import takes. The rule ID
             // comes from the state, so it has to be read while the rule is still there.
             return std::to_string(config_id_) + ":P1:" + d.StateAttr(kRule, "rule_id")->DebugString();
           },
       .vanish = [&] { api_->RemoveConfig(config_id_); },
       .restore =
           [&] {
             // The new configuration needs policy P1 in its version 1 before the rule can be
             // created again, since Rule() names that policy.
             config_id_ = api_->AddConfig("site");
             api_->AddPolicy(config_id_, 1, "P1", "One");
           }});
  ExpectSigned();
}

// Ten writers of one live version in one apply: the injection settings of both policies and four
// rules in each. One clone serves them all, every rule lands with its own ID; once that clone is
// live too, changing all ten clones once more; destroying them writes to the newest clone without
// another.
TEST_P(ClientsideE2E, TenWritersInOneApplyShareOneClone) {
  // A live version may not be edited, so the first write has to clone version 1.
  api_->SetLive(config_id_, 1, "PRODUCTION");
  // The policy is missing here and the percentage is only a starting value: `writers` captures
  // this object by reference and sets both before each use.
  json injection = json::parse(R"({
    "edge_injection": {"load_script_async": true},
    "edge_test_parameters": {"disable_injection_key": "noinject", "disable_injection_value": "1",
                             "force_injection_key": "inject", "force_injection_value": "1"},
    "injection_criteria": {"injection_percent": 25}})");
  injection["config_id"] = config_id_;
  // Builds two policies with one settings resource and four rules each, ten resources in all. The
  // labels depend only on policy and index, never on the arguments, so a second call with other
  // arguments plans updates of the same ten resources.
  const auto writers = [&](int percent, const std::string& suffix) {
    Config c;
    for (const char* policy : {"P1", "P2"}) {
      injection["security_policy_id"] = policy;
      injection["injection_criteria"]["injection_percent"] = percent;
      c.Resource("tivrak_appsec_clientside_protection_configuration", policy, injection);
      for (int i = 0; i < 4; ++i) {
        // With the suffix "-2" the first rule of P1 is named "P1-rule0-2" and has the label
        // "P1_0".
        json rule = Rule(config_id_, std::string(policy) + "-rule" + std::to_string(i) + suffix);
        rule["security_policy_id"] = policy;
        c.Resource("tivrak_appsec_script_behavior_rule", std::string(policy) + "_" + std::to_string(i), rule);
      }
    }
    return c.str();
  };
  auto d = NewDriver();
  // Every writer's object in `version`, and each rule's state naming its own rule.
  const auto expect_held = [&](int64_t version, int percent, const std::string& suffix) {
    for (const std::string policy : {"P1", "P2"}) {
      SCOPED_TRACE(policy + " in version " + std::to_string(version));
      EXPECT_EQ(Document("security-policies/" + policy + "/client-side-protection", version)["injectionCriteria"]
                   ["injectionPercent"],
                percent);
      const json rules = Document("security-policies/" + policy + "/client-side-protection-rules", version);
      ASSERT_EQ(rules.size(), 4u) << rules.dump();
      for (int i = 0; i < 4; ++i) {
        const std::string addr = "tivrak_appsec_script_behavior_rule." + policy + "_" + std::to_string(i);
        // A rule_id that is no whole number becomes -1, which no stored rule is expected to have,
        // so the lookup below fails with the address in its message.
        const int64_t rule_id = d->StateAttr(addr, "rule_id")->AsNumber().ToInt64().value_or(-1);
        // Rules are matched by ID and not by position, since the order in which the writers of one
        // apply reach the platform is not fixed. If two resources had recorded the same ID, the
        // name check would fail for one of them.
        auto held = std::find_if(rules.begin(), rules.end(), [&](const json& r) { return r["ruleId"] == rule_id; });
        ASSERT_NE(held, rules.end()) << addr << " holds rule " << rule_id;
        EXPECT_EQ((*held)["ruleName"], policy + "-rule" + std::to_string(i) + suffix);
      }
    }
  };
  const std::string cfg = writers(25, "");
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // If every writer cloned for itself, there would be ten clones and the latest version would be
  // 11 instead of 2.
  EXPECT_EQ(api_->Clones(), 1u) << "one clone for ten writers";
  ASSERT_EQ(api_->LatestVersion(config_id_), 2);
  expect_held(2, 25, "");
  EXPECT_TRUE(Document("security-policies/P1/client-side-protection-rules", 1).empty()) << "the live version untouched";
  ExpectEmptyPlan(*d, cfg);

  // Staging counts as live just as production does, so version 2 is closed to edits and the next
  // apply has to clone again.
  api_->SetLive(config_id_, 2, "STAGING");
  const std::string changed = writers(75, "-2");
  applied = d->Apply(changed);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->Clones(), 2u) << "one more clone for ten updates";
  ASSERT_EQ(api_->LatestVersion(config_id_), 3);
  expect_held(3, 75, "-2");
  // The rule IDs come from the state after the second apply. Finding them in version 2 under the
  // old names shows that cloning keeps each rule's ID and that the updates went to version 3
  // alone.
  expect_held(2, 25, "");
  ExpectEmptyPlan(*d, changed);

  // Version 3 was never made live, so the rules are deleted in it directly. The settings resources
  // send nothing, which is why 75 percent remains.
  auto destroyed = d->Destroy(changed);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->Clones(), 2u) << "the newest clone is still editable";
  for (const std::string policy : {"P1", "P2"}) {
    EXPECT_TRUE(Document("security-policies/" + policy + "/client-side-protection-rules", 3).empty()) << policy;
    EXPECT_EQ(Document("security-policies/" + policy + "/client-side-protection", 3)["injectionCriteria"]["injectionPercent"],
              75)
        << "destroy forgets the injection settings";
  }
  ExpectSigned();
}

// TEST_P only defines the cases; they run for the parameters the suite is instantiated with, so
// the tests above depend on this line.
TIVRAK_PRODUCT_E2E_MODES(ClientsideE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
