// Custom rules, their per-policy actions and custom deny actions under the test driver, against the
// fake platform's model of them. Every flow runs on an in-process provider (the family's flow
// through the plug-in binary is in settings/settings_e2e_test.cpp); each apply is followed by a
// plan that must be empty.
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

// Drives the custom rule and custom deny resources and data sources through plan, apply, refresh,
// import and destroy, and compares two views: the state the driver holds and the configuration the
// fake platform stores. Changes made elsewhere are played by editing the fake directly through
// api_. Asserted IDs are those the fake hands out, 60001 for the first rule and 700001, then
// 700002, for deny actions, so an extra create in a test shifts the numbers after it. A driver
// keeps its state between calls, so the steps within a test depend on their order.
constexpr const char* kOtherPolicyID = "EFGH_2";

// A custom rule as a user writes it, and the same with keys and array elements in another order.
const json kRule = json::parse(R"({
  "name": "block bots", "description": "keeps bots out", "tag": ["bots", "edge"],
  "conditions": [{"type": "requestHeaderMatch", "positiveMatch": true, "name": ["User-Agent"], "value": ["bot*"]},
                 {"type": "pathMatch", "positiveMatch": false, "value": ["/admin"]}],
  "operation": "AND"})");
// nlohmann::json keeps object members sorted by key, so dump() writes this value and kRule with
// the same key order. What still sets the two texts apart is the order of the conditions and of
// the tags.
const json kRuleReordered = json::parse(R"({
  "operation": "AND",
  "conditions": [{"positiveMatch": false, "value": ["/admin"], "type": "pathMatch"},
                 {"value": ["bot*"], "name": ["User-Agent"], "positiveMatch": true, "type": "requestHeaderMatch"}],
  "tag": ["edge", "bots"], "description": "keeps bots out", "name": "block bots"})");

// The order of the parameters matters to the tests: the lifecycle test changes the status code by
// position, as element 0.
const json kDeny = json::parse(R"({"name": "teapot", "description": "a short answer",
  "parameters": [{"name": "response_status_code", "value": "418"}, {"name": "prevent_browser_cache", "value": "true"}]})");

// The starting configuration gets a second policy, so that one rule can be in use in two policies
// at once. The helpers look into the fake and not into the driver's state, so an assertion on them
// checks what reached the platform.
class CustomE2E : public testsupport::AppSecE2E {
 protected:
  CustomE2E() : AppSecE2E(testsupport::FirewallStart({{kOtherPolicyID, "Other"}})) {}

  // A custom rule made outside Terraform.
  void AddRule(int64_t id, const std::string& name) {
    // Rules are keyed by the decimal text of their ID, so 60001 is stored under "60001". An entry
    // already there is overwritten.
    api_->Edit(config_id_, [&](FakeAppSec::Config& c) { c.custom_rules[std::to_string(id)] = {{"name", name}}; });
  }
  // Rules belong to the configuration itself, so unlike the two helpers below this one picks no
  // version.
  json Rules() const { return api_->GetConfig(config_id_)->custom_rules; }
  // A policy's custom rule actions, and the custom deny actions, in the latest version.
  json Actions(const std::string& policy) const {
    // A policy without custom rule actions gives an empty object, while a policy the version lacks
    // makes at() throw.
    return Latest().policies.at(policy).custom.value("customRuleActions", json::object());
  }
  json Denies() const {
    // One copy serves both the lookup and the result, so they come from the same snapshot.
    const auto docs = Latest().documents;
    // Before the first deny action is made there may be no such document; an empty object lets
    // callers use size() and contains() without a special case.
    return docs.count("customDeny") ? docs.at("customDeny") : json::object();
  }
};

// One driver carries the rule through create, update, a refused move, a refused delete and the
// final destroy. Imports use drivers of their own, because they have to start without state.
TEST_P(CustomE2E, CustomRuleLifecycle) {
  const std::string addr = "tivrak_appsec_custom_rule.r";
  auto cfg = [&](const json& rule) {
    return Config().Resource("tivrak_appsec_custom_rule", "r", {{"config_id", config_id_}, {"custom_rule", rule.dump()}}).str();
  };
  auto d = NewDriver();
  const std::string created = cfg(kRule);
  auto applied = d->Apply(created);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // The ID is the configuration's number and the rule's, joined by a colon; the import below takes
  // the same form.
  EXPECT_EQ(d->StateString(addr, "id"), Ref() + ":60001");
  EXPECT_EQ(Number(*d, addr, "custom_rule_id"), "60001");
  EXPECT_EQ(Rules()["60001"], kRule) << "the user's JSON sent as it stands";
  EXPECT_TRUE(Bodies("POST", "/versions").empty()) << "custom rules need no configuration version";
  ExpectEmptyPlan(*d, created);
  // Keys and array elements in another order, and the members the platform adds, plan nothing.
  ExpectEmptyPlan(*d, cfg(kRuleReordered));

  json renamed = kRule;
  renamed["name"] = "block more bots";
  const std::string updated = cfg(renamed);
  applied = d->Apply(updated);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // Stops the test before back() is called on an empty list, which would be undefined.
  ASSERT_FALSE(Bodies("PUT", "/custom-rules/60001").empty());
  EXPECT_EQ(Bodies("PUT", "/custom-rules/60001").back(), renamed);
  ExpectEmptyPlan(*d, updated);

  // Import in its one ID form; a wrong form names the expected one.
  auto fresh = NewDriver();
  // This driver has no state, so everything the following plan compares was rebuilt from the ID
  // and the read. An empty plan therefore shows that the import fills in the rule's document too.
  auto imported = fresh->Import(updated, addr, Ref() + ":60001");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(Number(*fresh, addr, "config_id"), Ref());
  ExpectEmptyPlan(*fresh, updated);
  // One ID has a part too few and the other a part too many.
  for (const std::string& bad : {Ref(), Ref() + ":60001:1"}) {
    auto refused = NewDriver()->Import(updated, addr, bad);
    EXPECT_TRUE(refused.HasError("should be of form 'configID:customRuleID'")) << refused.Report();
  }
  // The state still belongs to config_id_, so asking for the next number contradicts the
  // resource's ID. The plan is refused; the rule is not replaced by one in the other
  // configuration.
  auto moved = d->Plan(Config()
                           .Resource("tivrak_appsec_custom_rule", "r",
                                     {{"config_id", config_id_ + 1}, {"custom_rule", renamed.dump()}})
                           .str());
  EXPECT_TRUE(moved.HasError("differs from resource ID's value")) << moved.Report();

  // A rule that policies use is not removed; once they let it go, it is.
  auto actions = [&](Config c) {
    // The builder is taken by value, so the two actions can be added to a configuration with the
    // rule and to one without it. The rule's ID is written as a literal: the rule exists already,
    // and the actions can stay when its block is dropped.
    return c
        .Resource("tivrak_appsec_custom_rule_action", "a",
                  {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"custom_rule_id", 60001},
                   {"custom_rule_action", "deny"}})
        .Resource("tivrak_appsec_custom_rule_action", "b",
                  {{"config_id", config_id_}, {"security_policy_id", kOtherPolicyID}, {"custom_rule_id", 60001},
                   {"custom_rule_action", "alert"}})
        .str();
  };
  ASSERT_TRUE(d->Apply(actions(Config().Resource("tivrak_appsec_custom_rule", "r",
                                                 {{"config_id", config_id_}, {"custom_rule", renamed.dump()}})))
                  .ok());
  // The rule's block is gone while both actions remain, so this apply tries to delete a rule that
  // two policies still use.
  auto kept = d->Apply(actions(Config()));
  EXPECT_TRUE(kept.HasError("custom rule with ID: 60001 cannot be deleted, it is either active or in use in the "
                            "security policies with IDs: ABCD_1, EFGH_2"))
      << kept.Report();
  EXPECT_TRUE(Rules().contains("60001"));
  EXPECT_TRUE(d->StateValue(addr).has_value()) << "a refused delete keeps the rule in state";
  // This configuration has the rule but neither action, so the apply removes both actions and
  // wants the rule again. After that nothing holds the rule and the destroy can succeed.
  ASSERT_TRUE(d->Apply(updated).ok()) << "the actions go back to none";
  auto destroyed = d->Destroy(updated);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(Rules().contains("60001"));
  ExpectSigned();
}

TEST_P(CustomE2E, ACustomRuleGoneOnThePlatformLeavesStateWithAWarning) {
  auto d = NewDriver();
  const std::string cfg =
      Config().Resource("tivrak_appsec_custom_rule", "r", {{"config_id", config_id_}, {"custom_rule", kRule.dump()}}).str();
  ASSERT_TRUE(d->Apply(cfg).ok());
  // The rule vanishes without the provider taking part, so the driver's state still lists it until
  // the refresh.
  api_->Edit(config_id_, [](FakeAppSec::Config& c) { c.custom_rules.erase("60001"); });
  auto refreshed = d->Refresh(cfg);
  // A missing rule is a warning and not an error: the refresh succeeds, and the rule is dropped
  // from state.
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Custom Rule not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue("tivrak_appsec_custom_rule.r").has_value());
}

TEST_P(CustomE2E, CustomRuleDataSources) {
  AddRule(60001, "first");
  AddRule(60002, "second");
  api_->Edit(config_id_, [](FakeAppSec::Config& c) {
    // Both policies get an action for 60002 and none for 60001. That makes 60001 a rule that
    // exists but is not in use, which the usage check below relies on.
    for (const char* p : {kPolicyID, kOtherPolicyID}) c.versions[1].policies[p].custom["customRuleActions"]["60002"] = "deny";
  });
  const std::string cfg =
      Config()
          .Data("tivrak_appsec_custom_rules", "all", {{"config_id", config_id_}})
          .Data("tivrak_appsec_custom_rules", "one", {{"config_id", config_id_}, {"custom_rule_id", 60002}})
          .Data("tivrak_appsec_custom_rules", "none", {{"config_id", config_id_}, {"custom_rule_id", 7}})
          .Data("tivrak_appsec_custom_rules_usage", "u", {{"config_id", config_id_}, {"rule_ids", {60001, 60002}}})
          .str();
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  const json all = json::parse(d->StateString("data.tivrak_appsec_custom_rules.all", "json"));
  ASSERT_EQ(all["customRules"].size(), 2u);
  EXPECT_EQ(all["customRules"][1]["name"], "second");
  EXPECT_EQ(d->StateString("data.tivrak_appsec_custom_rules.all", "id"), Ref());
  const std::string one = d->StateString("data.tivrak_appsec_custom_rules.one", "output_text");
  EXPECT_NE(one.find("60002"), std::string::npos) << one;
  // Both rules exist, so the absence of 60001 shows that custom_rule_id narrows the table as well
  // as finding its rule.
  EXPECT_EQ(one.find("60001"), std::string::npos) << one;
  // json() is the null value, so an empty array would fail here. A missing member would pass,
  // since operator[] on a non-const object adds it as null.
  EXPECT_EQ(json::parse(d->StateString("data.tivrak_appsec_custom_rules.none", "json"))["customRules"], json())
      << "a rule the configuration lacks lists nothing";

  // One entry of the usage per rule in use, with both policies, and one table row for each pair.
  const std::string usage = "data.tivrak_appsec_custom_rules_usage.u";
  const auto rules = d->StateAttr(usage, "rules");
  ASSERT_TRUE(rules.has_value());
  // Two rules were asked about, but no policy has an action for 60001, so it gets no entry, not
  // even an empty one.
  ASSERT_EQ(rules->Elements().size(), 1u);
  EXPECT_EQ(rules->Elements()[0].GetAttr("rule_id").DebugString(), "60002");
  const auto policies = rules->Elements()[0].GetAttr("policies").Elements();
  ASSERT_EQ(policies.size(), 2u);
  // The second entry is the second policy, so this line depends on the order in which the policies
  // are listed.
  EXPECT_EQ(policies[1].GetAttr("policy_name").AsString(), "Other");
  const std::string table = d->StateString(usage, "output_text");
  EXPECT_NE(table.find("RULE_ID"), std::string::npos) << table;
  EXPECT_NE(table.find("ABCD_1"), std::string::npos) << table;
  EXPECT_NE(table.find("EFGH_2"), std::string::npos) << table;
  // The pattern holds a line break and two spaces before the key, which compact JSON would not
  // contain.
  EXPECT_NE(d->StateString(usage, "json").find("\n  \"rules\": [\n"), std::string::npos) << "indented JSON";
  ExpectEmptyPlan(*d, cfg);

  // An empty list of rules is refused while the configuration is validated, with nothing asked.
  const size_t asked = fp_.RequestCount();
  auto empty = NewDriver()->Validate(
      Config().Data("tivrak_appsec_custom_rules_usage", "u", {{"config_id", config_id_}, {"rule_ids", json::array()}}).str());
  EXPECT_TRUE(empty.HasError("must contain at least 1 elements")) << empty.Report();
  EXPECT_EQ(fp_.RequestCount(), asked);
  // Zero lies just below the allowed range, so the plan is refused whatever the rule list holds.
  auto zero = NewDriver()->Plan(
      Config().Data("tivrak_appsec_custom_rules_usage", "u", {{"config_id", 0}, {"rule_ids", {1}}}).str());
  EXPECT_FALSE(zero.ok()) << "config_id must be at least 1";
  ExpectSigned();
}

// Follows one action at a single resource address, so each new configuration is compared with the
// state the last one left: first another action for the same rule, then another rule.
TEST_P(CustomE2E, CustomRuleActionLifecycle) {
  AddRule(60001, "first");
  AddRule(60002, "second");
  const std::string addr = "tivrak_appsec_custom_rule_action.a";
  auto cfg = [&](int64_t rule, const std::string& action) {
    return Config()
        .Resource("tivrak_appsec_custom_rule_action", "a",
                  {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"custom_rule_id", rule},
                   {"custom_rule_action", action}})
        .str();
  };
  // The action words are checked at plan time: a custom deny ID passes, a capital letter does not.
  auto refused = NewDriver()->Plan(cfg(60001, "Deny"));
  EXPECT_TRUE(refused.HasError("may only contain alert, deny, deny_custom_{custom_deny_id}, none")) << refused.Report();

  // Version 1 is made live before the first write, so the provider cannot edit it in place and the
  // apply has to make a clone.
  api_->SetLive(config_id_, 1, "STAGING");
  auto d = NewDriver();
  // The test creates no deny action with this ID; what matters here is that the form, the prefix
  // and a number, is accepted and sent on unchanged.
  const std::string created = cfg(60001, "deny_custom_622918");
  auto applied = d->Apply(created);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->Clones(), 1u) << "the live version is cloned before it is written";
  // An action is identified by three parts: configuration, policy and rule. The action word is not
  // among them, so it can change in place.
  EXPECT_EQ(d->StateString(addr, "id"), Ref() + ":" + kPolicyID + ":60001");
  EXPECT_EQ(Actions(kPolicyID)["60001"], "deny_custom_622918");
  ASSERT_FALSE(Bodies("PUT", "/custom-rules/60001").empty());
  // The rule's ID is already in the request path, so repeating it in the body would fail this
  // comparison.
  EXPECT_EQ(Bodies("PUT", "/custom-rules/60001").back(), json({{"action", "deny_custom_622918"}}))
      << "only the action travels";
  ExpectEmptyPlan(*d, created);

  const std::string updated = cfg(60001, "alert");
  applied = d->Apply(updated);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Actions(kPolicyID)["60001"], "alert");
  ExpectEmptyPlan(*d, updated);

  // An action removed on the platform reads back empty, so the next plan sets it again.
  api_->Edit(config_id_, [](FakeAppSec::Config& c) {
    // rbegin() is the version with the highest number, here the clone the first apply made.
    // Erasing the action from version 1 would leave the version the provider works on untouched.
    c.versions.rbegin()->second.policies[kPolicyID].custom["customRuleActions"].erase("60001");
  });
  auto plan = d->Plan(updated);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  // The configuration is the same as in the last apply, so a change can come only from the action
  // that was erased.
  ASSERT_NE(plan.FindChange(addr), nullptr);
  ASSERT_TRUE(d->Apply(updated).ok());
  EXPECT_EQ(Actions(kPolicyID)["60001"], "alert");

  // Another rule replaces the resource: the old rule's action goes back to none, the new one is set.
  const std::string moved = cfg(60002, "deny");
  plan = d->Plan(moved);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  ASSERT_NE(plan.FindChange(addr), nullptr);
  // The rule is part of the resource's ID, so going from 60001 to 60002 cannot be an update. The
  // old resource is deleted before the new one is created.
  EXPECT_EQ(plan.FindChange(addr)->action, tfdriver::Action::kDeleteThenCreate);
  applied = d->Apply(moved);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // The delete writes the action none and leaves the entry in place, so the old rule's key is
  // still there to be read.
  EXPECT_EQ(Actions(kPolicyID)["60001"], "none");
  EXPECT_EQ(Actions(kPolicyID)["60002"], "deny");
  ExpectEmptyPlan(*d, moved);
  // The policy is part of the ID as well, but a new policy is refused where a new rule leads to a
  // replacement.
  auto other_policy = d->Plan(Config()
                                  .Resource("tivrak_appsec_custom_rule_action", "a",
                                            {{"config_id", config_id_}, {"security_policy_id", kOtherPolicyID},
                                             {"custom_rule_id", 60002}, {"custom_rule_action", "deny"}})
                                  .str());
  EXPECT_TRUE(other_policy.HasError("differs from resource ID's value")) << other_policy.Report();

  auto fresh = NewDriver();
  auto imported = fresh->Import(moved, addr, Ref() + ":" + kPolicyID + ":60002");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  // The import ID does not contain the action, so this value must have come from reading the
  // platform.
  EXPECT_EQ(fresh->StateString(addr, "custom_rule_action"), "deny");
  ExpectEmptyPlan(*fresh, moved);
  // The rule's part is left out, so the ID has two parts where three are needed.
  auto bad = NewDriver()->Import(moved, addr, Ref() + ":" + kPolicyID);
  EXPECT_TRUE(bad.HasError("should be of form 'configID:securityPolicyID:customRuleID'")) << bad.Report();

  // Destroy leaves the rule in the policy with the action none.
  auto destroyed = d->Destroy(moved);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Actions(kPolicyID)["60002"], "none");
  // The rule was added by AddRule and not by this resource, so destroying the action must not take
  // the rule with it.
  EXPECT_TRUE(Rules().contains("60002"));
  ExpectSigned();
}

TEST_P(CustomE2E, CustomRuleActionsDataSource) {
  AddRule(60001, "first");
  AddRule(60002, "second");
  api_->Edit(config_id_, [](FakeAppSec::Config& c) {
    // The rules get different actions, so a row can be told by its action as well as by its name.
    auto& actions = c.versions[1].policies[kPolicyID].custom["customRuleActions"];
    actions["60001"] = "deny";
    actions["60002"] = "alert";
  });
  const std::string cfg = Config()
                              .Data("tivrak_appsec_custom_rule_actions", "all",
                                    {{"config_id", config_id_}, {"security_policy_id", kPolicyID}})
                              .Data("tivrak_appsec_custom_rule_actions", "one",
                                    {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"custom_rule_id", 60002}})
                              .Data("tivrak_appsec_custom_rule_actions", "none",
                                    {{"config_id", config_id_}, {"security_policy_id", kOtherPolicyID}})
                              .str();
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  const std::string all = d->StateString("data.tivrak_appsec_custom_rule_actions.all", "output_text");
  // The stored actions hold IDs and action words but no names, so finding the rule's name shows
  // that it was joined in from the rule.
  EXPECT_NE(all.find("first"), std::string::npos) << all;
  EXPECT_NE(all.find("alert"), std::string::npos) << all;
  const std::string one = d->StateString("data.tivrak_appsec_custom_rule_actions.one", "output_text");
  EXPECT_NE(one.find("second"), std::string::npos) << one;
  EXPECT_EQ(one.find("first"), std::string::npos) << one;
  const std::string none = d->StateString("data.tivrak_appsec_custom_rule_actions.none", "output_text");
  // "6000" is the common start of 60001 and 60002, so this one search rules out both.
  EXPECT_EQ(none.find("6000"), std::string::npos) << none;
  EXPECT_EQ(d->StateString("data.tivrak_appsec_custom_rule_actions.all", "id"), Ref());
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// Follows a deny action through create, an equivalent rewrite, update, import and destroy, then
// creates a second one to lose it on the platform. Both come from the same text, but their IDs
// differ.
TEST_P(CustomE2E, CustomDenyLifecycle) {
  const std::string addr = "tivrak_appsec_custom_deny.d";
  auto cfg = [&](const json& deny) {
    return Config().Resource("tivrak_appsec_custom_deny", "d", {{"config_id", config_id_}, {"custom_deny", deny.dump()}}).str();
  };
  auto d = NewDriver();
  const std::string created = cfg(kDeny);
  auto applied = d->Apply(created);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(d->StateString(addr, "id"), Ref() + ":deny_custom_700001");
  EXPECT_EQ(d->StateString(addr, "custom_deny_id"), "deny_custom_700001");
  EXPECT_EQ(Denies()["deny_custom_700001"], kDeny) << "the user's JSON sent as it stands";
  // Stored as the canonical text of the record read: sorted keys, the display names left out.
  const std::string stored = d->StateString(addr, "custom_deny");
  EXPECT_EQ(stored.find("displayName"), std::string::npos) << stored;
  // rfind with position 0 can match only at the start, so a result of 0 means the text begins with
  // this. In sorted order an id member would stand between description and name, so the match also
  // shows that the ID is left out.
  EXPECT_EQ(stored.rfind("{\"description\":\"a short answer\",\"name\":\"teapot\",\"parameters\":[", 0), 0u) << stored;
  ExpectEmptyPlan(*d, created);
  // Parameters in the answer's order, keys reordered, an ID member: no change.
  json reordered = json::parse(R"({"parameters": [{"value": "true", "name": "prevent_browser_cache"},
    {"value": "418", "name": "response_status_code"}], "id": "deny_custom_700001", "name": "teapot",
    "description": "a short answer"})");
  ExpectEmptyPlan(*d, cfg(reordered));

  json changed = kDeny;
  // Element 0 is response_status_code, so this turns the 418 into 403 and leaves the other
  // parameter alone.
  changed["parameters"][0]["value"] = "403";
  const std::string updated = cfg(changed);
  applied = d->Apply(updated);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // The document is found under the ID its create gave, so the change was an update and not a
  // replacement.
  EXPECT_EQ(Denies()["deny_custom_700001"]["parameters"][0]["value"], "403");
  ExpectEmptyPlan(*d, updated);

  auto fresh = NewDriver();
  auto imported = fresh->Import(updated, addr, Ref() + ":deny_custom_700001");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  // The attribute is filled from the second part of the import ID; the configuration above does
  // not set it.
  EXPECT_EQ(fresh->StateString(addr, "custom_deny_id"), "deny_custom_700001");
  ExpectEmptyPlan(*fresh, updated);
  auto bad = NewDriver()->Import(updated, addr, "x:deny_custom_700001");
  EXPECT_FALSE(bad.ok()) << "the configuration part must be a number";
  // Neither a broken text nor an empty one is a document: both are refused by the plan, before
  // anything is sent.
  for (const char* text : {"{", ""}) {
    auto invalid = NewDriver()->Plan(
        Config().Resource("tivrak_appsec_custom_deny", "d", {{"config_id", config_id_}, {"custom_deny", text}}).str());
    EXPECT_TRUE(invalid.HasError("\"custom_deny\" contains an invalid JSON")) << text << "\n" << invalid.Report();
  }

  auto destroyed = d->Destroy(updated);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(Denies().contains("deny_custom_700001"));

  // One removed elsewhere leaves state with a warning, so the next plan creates it again.
  ASSERT_TRUE(d->Apply(created).ok());
  // The destroyed action's number is not used again, so the apply just above made
  // deny_custom_700002 and that is the one to erase. It sits in the newest version, which rbegin()
  // gives.
  api_->Edit(config_id_, [](FakeAppSec::Config& c) { c.versions.rbegin()->second.documents["customDeny"].erase("deny_custom_700002"); });
  auto refreshed = d->Refresh(created);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Custom Deny not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(addr).has_value());
  ExpectSigned();
}

TEST_P(CustomE2E, CustomDenyDataSource) {
  auto d = NewDriver();
  Config first;
  first.Resource("tivrak_appsec_custom_deny", "a", {{"config_id", config_id_}, {"custom_deny", kDeny.dump()}});
  // The first action is applied alone so that it surely gets 700001. With both in one apply,
  // nothing here would fix which is made first.
  ASSERT_TRUE(d->Apply(first.str()).ok());
  // Adds to the same builder, so the second apply still contains the first action and has just the
  // new one to create, as 700002.
  const std::string made = first
                               .Resource("tivrak_appsec_custom_deny", "b",
                                         {{"config_id", config_id_}, {"custom_deny", R"({"name":"plain","parameters":[]})"}})
                               .str();
  ASSERT_TRUE(d->Apply(made).ok());
  const std::string cfg = Config()
                              .Data("tivrak_appsec_custom_deny", "all", {{"config_id", config_id_}})
                              .Data("tivrak_appsec_custom_deny", "one", {{"config_id", config_id_}, {"custom_deny_id", "deny_custom_700002"}})
                              .Data("tivrak_appsec_custom_deny", "none", {{"config_id", config_id_}, {"custom_deny_id", "nope"}})
                              .str();
  // The first driver's state holds the two actions, and this configuration does not mention them,
  // so applying it there would destroy what the data sources are meant to list. A driver without
  // state only reads.
  auto r = NewDriver();
  auto read = r->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  const json all = json::parse(r->StateString("data.tivrak_appsec_custom_deny.all", "json"));
  ASSERT_EQ(all["customDenyList"].size(), 2u);
  EXPECT_EQ(all["customDenyList"][0]["id"], "deny_custom_700001");
  EXPECT_EQ(r->StateString("data.tivrak_appsec_custom_deny.all", "id"), "deny_custom_700001");
  EXPECT_EQ(r->StateString("data.tivrak_appsec_custom_deny.one", "id"), "deny_custom_700002");
  // The name belongs to the second action, so finding it shows that the ID chose the right one and
  // not the first in the list.
  EXPECT_NE(r->StateString("data.tivrak_appsec_custom_deny.one", "output_text").find("plain"), std::string::npos);
  // As with the rules, an empty result is compared with null and not with an empty array.
  EXPECT_EQ(json::parse(r->StateString("data.tivrak_appsec_custom_deny.none", "json"))["customDenyList"], json());
  EXPECT_EQ(r->StateString("data.tivrak_appsec_custom_deny.none", "id"), Ref()) << "nothing listed: the configuration's ID";
  ExpectEmptyPlan(*r, cfg);
  ExpectSigned();
}

// Ten writers of one configuration at once, its version live: one clone serves them all.
TEST_P(CustomE2E, TenAtOnceShareTheEditableVersion) {
  // Makes rules 60001 to 60005, one for each action resource below.
  for (int i = 1; i <= 5; ++i) AddRule(60000 + i, "rule " + std::to_string(i));
  // With the version live, whichever writer comes first needs a clone, and the others must find
  // and use that one without making their own.
  api_->SetLive(config_id_, 1, "PRODUCTION");
  Config c;
  for (int i = 1; i <= 5; ++i) {
    // Odd numbers go to the first policy and even ones to the second: rules 60001, 60003 and 60005
    // against 60002 and 60004.
    c.Resource("tivrak_appsec_custom_rule_action", "a" + std::to_string(i),
               {{"config_id", config_id_}, {"security_policy_id", i % 2 ? kPolicyID : kOtherPolicyID},
                {"custom_rule_id", 60000 + i}, {"custom_rule_action", "deny"}});
    json deny = kDeny;
    // Distinct names keep the five documents apart; otherwise they would be equal.
    deny["name"] = "deny " + std::to_string(i);
    c.Resource("tivrak_appsec_custom_deny", "d" + std::to_string(i), {{"config_id", config_id_}, {"custom_deny", deny.dump()}});
  }
  const std::string cfg = c.str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->Clones(), 1u) << "one clone for ten writers";
  // All five are present in the latest version, so no writer overwrote another's document or wrote
  // to a different version.
  EXPECT_EQ(Denies().size(), 5u);
  // Rule 60004 comes from i = 4, which is even, so its action belongs to the second policy.
  EXPECT_EQ(Actions(kOtherPolicyID)["60004"], "deny");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// A TEST_P body runs only for the parameters its suite is instantiated with, so the tests above
// depend on this line.
TIVRAK_PRODUCT_E2E_MODES(CustomE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
