// URL protection under the test driver, against the URL protection area of the security model:
// the policy and action data sources with the policy model's null rules and consistency checks,
// and the policy and action resources through their lifecycles.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using tivrak::testing::producte2e::Config;

// Drives plans, applies, imports and destroys against a modelled platform and checks both sides:
// what lands in state, and what the platform was sent or holds. Records enter the model through
// `url_` and `api_` and are then read by data sources or managed by resources. The base fixture
// provides a configuration with the security policy P1, and URLProtectionActionE2E adds two URL
// protection policies, one shedding load and one not. Tests take a new driver where they need an
// empty state, and an empty plan after an apply shows that state and configuration agree.
class URLProtectionE2E : public testsupport::AppSecE2E {
 protected:
  URLProtectionE2E() : AppSecE2E({.site = testsupport::Site{{}, {{"P1", "One"}}}, .url_protection = true}) {}
};

// Renders a state value for comparison. Texts come out in quotes and numbers without them, so an
// empty text ("\"\"") differs from a path that holds nothing ("<absent>"), and a numeric ID can go
// straight into std::stoll.
std::string Shown(tfdriver::Driver& d, const std::string& addr, const std::string& path) {
  auto v = d.StateAttr(addr, path);
  return v ? v->DebugString() : "<absent>";
}

TEST_P(URLProtectionE2E, PoliciesReadThroughTheModel) {
  // This record packs the edge cases together: a hostname with an empty path list, an empty name
  // array, an absent `valueWildcard`, and four categories. Of those, "BOTS" and the lower-case
  // "client_list" end up as plain categories, while the two "CLIENT_LIST" entries become custom
  // criteria 0 and 1, the first of them without list IDs.
  const int64_t hosts = url_->Add(config_id_, 1, json::parse(R"({
    "name": "hosts", "description": "", "rateThreshold": 100,
    "hostnamePaths": [{"hostname": "a.example.com", "paths": ["/a", "/b"]}, {"hostname": "b.example.com", "paths": []}],
    "bypassCondition": {"atomicConditions": [
      {"className": "RequestHeaderCondition", "name": [], "value": ["v"], "nameWildcard": true, "checkIps": "xff",
       "index": 3, "positiveMatch": true}]},
    "intelligentLoadShedding": true, "sheddingThresholdHitsPerSec": 40,
    "categories": [{"type": "BOTS"}, {"type": "CLIENT_LIST"}, {"type": "client_list", "listIds": ["x"]},
                   {"type": "CLIENT_LIST", "listIds": ["1_A"], "positiveMatch": true}]})"));
  // Load shedding is off here although the record still holds a hit threshold and a category. The
  // read has to go by the switch and leave the whole block null.
  const int64_t apis = url_->Add(config_id_, 1, json::parse(R"({
    "name": "apis", "description": "d", "rateThreshold": 50,
    "apiDefinitions": [{"apiDefinitionId": 9, "definedResources": true, "undefinedResources": false}],
    "bypassCondition": {"atomicConditions": []},
    "intelligentLoadShedding": false, "sheddingThresholdHitsPerSec": 20, "categories": [{"type": "BOTS"}]})"));
  // With client lists as the only categories, the plain categories are a known empty list. The
  // next record has no `categories` at all, and there both lists are null.
  const int64_t only_clients = url_->Add(config_id_, 1, json::parse(R"({
    "name": "clients", "rateThreshold": 50, "hostnamePaths": [{"hostname": "c.example.com", "paths": ["/"]}],
    "intelligentLoadShedding": true, "sheddingThresholdHitsPerSec": 20,
    "categories": [{"type": "CLIENT_LIST", "listIds": ["2_B"]}]})"));
  const int64_t no_categories = url_->Add(config_id_, 1, json::parse(R"({
    "name": "plain", "rateThreshold": 50, "hostnamePaths": [{"hostname": "c.example.com", "paths": ["/"]}],
    "intelligentLoadShedding": true, "sheddingThresholdHitsPerSec": 20})"));
  auto one = [this](int64_t policy) { return json{{"config_id", config_id_}, {"url_protection_policy_id", policy}}; };
  const std::string cfg = Config()
                              .Data("tivrak_appsec_url_protection_policy", "hosts", one(hosts))
                              .Data("tivrak_appsec_url_protection_policy", "apis", one(apis))
                              .Data("tivrak_appsec_url_protection_policy", "clients", one(only_clients))
                              .Data("tivrak_appsec_url_protection_policy", "plain", one(no_categories))
                              .Data("tivrak_appsec_url_protection_policies", "all", {{"config_id", config_id_}})
                              .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();

  const std::string h = "data.tivrak_appsec_url_protection_policy.hosts";
  EXPECT_TRUE(IsNull(*d, h, "description")) << "an empty description is null";
  EXPECT_EQ(Shown(*d, h, "max_rate_threshold"), "100");
  EXPECT_EQ(Elements(*d, h, "hostname_paths[0].paths"), (std::vector<std::string>{"\"/a\"", "\"/b\""}));
  EXPECT_TRUE(IsNull(*d, h, "hostname_paths[1].paths")) << "a hostname without paths";
  EXPECT_TRUE(IsNull(*d, h, "api_definitions"));
  EXPECT_TRUE(IsNull(*d, h, "bypass_conditions[0].names")) << "an empty name array";
  EXPECT_EQ(Shown(*d, h, "bypass_conditions[0].name_wildcard"), "true");
  EXPECT_TRUE(IsNull(*d, h, "bypass_conditions[0].value_wildcard")) << "absent flag";
  EXPECT_EQ(Shown(*d, h, "intelligent_load_shedding.hits_per_sec"), "40");
  EXPECT_EQ(Elements(*d, h, "intelligent_load_shedding.categories"),
            (std::vector<std::string>{"\"BOTS\"", "\"client_list\""}))
      << "another case of CLIENT_LIST is a plain category";
  // Criterion 0 had neither `listIds` nor `positiveMatch` in its record. It reads as an empty list
  // and false, in contrast to the bypass flags, where an absent value stays null.
  EXPECT_EQ(Elements(*d, h, "intelligent_load_shedding.custom_criteria").size(), 2u);
  EXPECT_EQ(Elements(*d, h, "intelligent_load_shedding.custom_criteria[0].list_ids"), std::vector<std::string>{});
  EXPECT_FALSE(IsNull(*d, h, "intelligent_load_shedding.custom_criteria[0].list_ids")) << "empty, not null";
  EXPECT_EQ(Shown(*d, h, "intelligent_load_shedding.custom_criteria[0].positive_match"), "false");
  EXPECT_EQ(Shown(*d, h, "intelligent_load_shedding.custom_criteria[1].positive_match"), "true");
  EXPECT_EQ(Shown(*d, h, "created_by"), "\"creator\"");

  const std::string a = "data.tivrak_appsec_url_protection_policy.apis";
  EXPECT_EQ(d->StateString(a, "description"), "d");
  EXPECT_TRUE(IsNull(*d, a, "bypass_conditions")) << "no atomic condition";
  EXPECT_TRUE(IsNull(*d, a, "hostname_paths"));
  EXPECT_FALSE(IsNull(*d, a, "api_definitions[0].resource_ids")) << "an empty list, never null";
  EXPECT_TRUE(IsNull(*d, a, "intelligent_load_shedding")) << "off, whatever else the record holds";
  EXPECT_EQ(Shown(*d, a, "config_id"), std::to_string(config_id_));

  const std::string c = "data.tivrak_appsec_url_protection_policy.clients";
  EXPECT_FALSE(IsNull(*d, c, "intelligent_load_shedding.categories"));
  EXPECT_TRUE(Elements(*d, c, "intelligent_load_shedding.categories").empty());
  const std::string p = "data.tivrak_appsec_url_protection_policy.plain";
  EXPECT_TRUE(IsNull(*d, p, "intelligent_load_shedding.categories"));
  EXPECT_TRUE(IsNull(*d, p, "intelligent_load_shedding.custom_criteria"));

  const std::string all = "data.tivrak_appsec_url_protection_policies.all";
  // Four records were added to this version, and index 1 is "apis", the second one added, so the
  // list keeps the platform's order.
  ASSERT_EQ(Elements(*d, all, "url_protection_policies").size(), 4u);
  EXPECT_EQ(d->StateString(all, "url_protection_policies[1].name"), "apis");
  ExpectEmptyPlan(*d, cfg);

  // A version without policies lists none (null).
  const int64_t empty = api_->AddConfig("empty");
  const std::string none_cfg = Config().Data("tivrak_appsec_url_protection_policies", "none", {{"config_id", empty}}).str();
  auto none = NewDriver();
  auto listed = none->Apply(none_cfg);
  ASSERT_TRUE(listed.ok()) << listed.Report();
  // The policies list is null when there is nothing to list. The actions list, tested further
  // down, is known and empty in the same situation.
  EXPECT_TRUE(IsNull(*none, "data.tivrak_appsec_url_protection_policies.none", "url_protection_policies"));
  ExpectSigned();
}

TEST_P(URLProtectionE2E, InconsistentRecordsFailTheRead) {
  struct Case {
    const char* name;
    const char* record;
    // Part of the conversion's own message, looked for in addition to the "Invalid response"
    // summary that both data sources share.
    const char* detail;
  };
  // Presence and content are judged differently: in "both", an empty `apiDefinitions` array next
  // to one hostname already counts as having the two, while in "one empty" an empty
  // `hostnamePaths` array on its own counts as having neither. "no hits" switches load shedding on
  // without a threshold.
  const Case cases[] = {
      {"both", R"({"apiDefinitions": [], "hostnamePaths": [{"hostname": "a.example.com", "paths": ["/"]}]})",
       "cannot have both APIDefinitions and HostnamePaths"},
      {"neither", R"({})", "either APIDefinitions or HostnamePaths should be defined"},
      {"one empty", R"({"hostnamePaths": []})", "either APIDefinitions or HostnamePaths should be defined"},
      {"no hits", R"({"hostnamePaths": [{"hostname": "a.example.com"}], "intelligentLoadShedding": true})",
       "HitsPerSec value is missing"},
  };
  for (const Case& k : cases) {
    // A configuration for each case, because the list data source reads a whole version: with a
    // shared one, the record of an earlier case would fail the read of a later one.
    const int64_t config = api_->AddConfig(k.name);
    json record = json::parse(k.record);
    record["name"] = k.name;
    record["rateThreshold"] = 10;
    const int64_t policy = url_->Add(config, 1, record);
    for (const std::string type : {"tivrak_appsec_url_protection_policy", "tivrak_appsec_url_protection_policies"}) {
      json args = {{"config_id", config}};
      // Only the single look-up takes a policy ID. The list has to fail as well, through the one
      // record it finds.
      if (type == "tivrak_appsec_url_protection_policy") args["url_protection_policy_id"] = policy;
      auto d = NewDriver();
      auto failed = d->Apply(Config().Data(type, "x", args).str());
      EXPECT_TRUE(failed.HasError("Invalid response")) << k.name << " " << type << failed.Report();
      EXPECT_TRUE(failed.HasError(k.detail)) << k.name << " " << type << failed.Report();
    }
  }
  // Here the version is found and the policy is not, so the error is that of the policy call. The
  // configuration 4242 below fails one step earlier, at the version look-up, and shows the other
  // summary.
  auto gone = NewDriver()->Apply(
      Config().Data("tivrak_appsec_url_protection_policy", "x", {{"config_id", config_id_}, {"url_protection_policy_id", 5}}).str());
  EXPECT_TRUE(gone.HasError("calling 'GetURLProtectionPolicy'")) << gone.Report();
  auto no_config = NewDriver()->Apply(
      Config().Data("tivrak_appsec_url_protection_policies", "x", {{"config_id", 4242}}).str());
  EXPECT_TRUE(no_config.HasError("invalid config version")) << no_config.Report();
}

TEST_P(URLProtectionE2E, ActionsOfASecurityPolicy) {
  const int64_t shedding = url_->Add(config_id_, 1, json::parse(R"({"name": "s", "rateThreshold": 100,
    "hostnamePaths": [{"hostname": "a.example.com", "paths": ["/"]}],
    "intelligentLoadShedding": true, "sheddingThresholdHitsPerSec": 40, "categories": [{"type": "BOTS"}]})"));
  const int64_t plain = url_->Add(config_id_, 1, json::parse(R"({"name": "p", "rateThreshold": 100,
    "hostnamePaths": [{"hostname": "a.example.com", "paths": ["/"]}]})"));
  // Actions are set for the first policy only. The second one still shows up in the answers, with
  // "none" for the rate threshold and no load-shedding action, which the checks on `plain` rely
  // on.
  url_->SetActions(config_id_, 1, "P1", shedding, {{"action", "deny"}, {"loadSheddingAction", "alert"}});
  api_->AddPolicy(config_id_, 1, "P2", "Two");
  const json p1 = {{"config_id", config_id_}, {"security_policy_id", "P1"}};
  json one = p1;
  one["url_protection_policy_id"] = plain;
  const std::string cfg = Config()
                              .Data("tivrak_appsec_url_protection_policies_actions", "all", p1)
                              .Data("tivrak_appsec_url_protection_policy_actions", "plain", one)
                              .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  const std::string all = "data.tivrak_appsec_url_protection_policies_actions.all";
  // Both URL protection policies are listed for P1, including the one whose actions were not set.
  // Index 0 is the policy that was added first.
  ASSERT_EQ(Elements(*d, all, "url_protection_policies_actions").size(), 2u);
  EXPECT_EQ(Shown(*d, all, "url_protection_policies_actions[0].url_protection_policy_id"), std::to_string(shedding));
  EXPECT_EQ(d->StateString(all, "url_protection_policies_actions[0].max_rate_threshold_action"), "deny");
  EXPECT_EQ(d->StateString(all, "url_protection_policies_actions[0].load_shedding_action"), "alert");
  EXPECT_EQ(Shown(*d, all, "url_protection_policies_actions[1].load_shedding_action"), "\"\"")
      << "absent: an empty text, not null";
  const std::string p = "data.tivrak_appsec_url_protection_policy_actions.plain";
  EXPECT_EQ(d->StateString(p, "max_rate_threshold_action"), "none");
  EXPECT_EQ(Shown(*d, p, "load_shedding_action"), "\"\"");
  ExpectEmptyPlan(*d, cfg);

  // A URL protection policy the security policy holds no entry for; a policy without entries.
  json missing = p1;
  missing["url_protection_policy_id"] = 999;
  auto failed = NewDriver()->Apply(Config().Data("tivrak_appsec_url_protection_policy_actions", "m", missing).str());
  EXPECT_TRUE(failed.HasError("Read URL Protection Policy Actions failed")) << failed.Report();
  EXPECT_TRUE(failed.HasError("incorrect URLProtectionPolicyID 999")) << failed.Report();
  // A configuration with a security policy but no URL protection policy, so the actions call
  // succeeds with nothing to list.
  const int64_t bare = api_->AddConfig("bare");
  api_->AddPolicy(bare, 1, "P1", "One");
  auto e = NewDriver();
  const std::string empty_cfg = Config()
                                    .Data("tivrak_appsec_url_protection_policies_actions", "none",
                                          {{"config_id", bare}, {"security_policy_id", "P1"}})
                                    .str();
  ASSERT_TRUE(e->Apply(empty_cfg).ok());
  auto listed = e->StateAttr("data.tivrak_appsec_url_protection_policies_actions.none", "url_protection_policies_actions");
  ASSERT_TRUE(listed.has_value());
  // Three checks are needed: the attribute exists, is not null, and has no elements. An absent or
  // null list would otherwise pass for an empty one.
  EXPECT_FALSE(listed->IsNull());
  EXPECT_TRUE(listed->Elements().empty());
  ExpectSigned();
}

// Address of the policy in the resource tests. It holds only while they name the resource "p".
constexpr const char* kPolicy = "tivrak_appsec_url_protection_policy.p";

// A valid policy that the tests then alter. Its 40 hits per second fit the threshold of 100, for
// which 25 to 90 is allowed; a test that raises the threshold has to mind that window.
json HostPolicy(int64_t config_id) {
  json p = json::parse(R"({
    "name": "checkout", "max_rate_threshold": 100,
    "hostname_paths": [{"hostname": "a.example.com", "paths": ["/cart", "/pay"]}],
    "bypass_conditions": [{"type": "NetworkListCondition", "values": ["1_PARTNERS"]},
                          {"type": "RequestHeaderCondition", "names": ["X-Bypass"], "name_wildcard": true}],
    "intelligent_load_shedding": {"hits_per_sec": 40, "categories": ["BOTS"],
                                  "custom_criteria": [{"type": "CLIENT_LIST", "list_ids": ["7_CL"], "positive_match": true}]}})");
  p["config_id"] = config_id;
  return p;
}

TEST_P(URLProtectionE2E, PolicyThroughItsLifecycle) {
  auto d = NewDriver();
  json policy = HostPolicy(config_id_);
  std::string cfg = Config().Resource("tivrak_appsec_url_protection_policy", "p", policy).str();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const std::string pid = Shown(*d, kPolicy, "url_protection_policy_id");
  // The ID is kept as a number for asking the model and as text for comparing state and building
  // the import ID.
  const int64_t policy_id = std::stoll(pid);
  EXPECT_EQ(Shown(*d, kPolicy, "created_by"), "\"api-client\"");
  const std::string made_at = Shown(*d, kPolicy, "update_date");
  // The last body that was sent. Looking at the request and not only at state shows how the blocks
  // of the configuration are turned into the platform's fields.
  const json sent = url_->Written().back();
  EXPECT_EQ(sent["protectionType"], "MULTIPLE") << "one hostname with two paths";
  EXPECT_EQ(sent["categories"], json::parse(R"([{"type": "BOTS", "positiveMatch": null},
                                                {"type": "CLIENT_LIST", "positiveMatch": true, "listIds": ["7_CL"]}])"))
      << "plain categories first, without a positive match";
  EXPECT_EQ(sent["intelligentLoadShedding"], true);
  EXPECT_EQ(sent["bypassCondition"]["atomicConditions"][1]["nameWildcard"], true);
  EXPECT_FALSE(sent.contains("apiDefinitions"));

  // Every updatable attribute at once; the policy keeps its ID.
  policy["name"] = "checkout-2";
  policy["description"] = "cart and payment";
  // For a threshold of 200 the lowest allowed hit rate is 50, so the 40 of the original block
  // would be refused. The block is erased below, in the same update.
  policy["max_rate_threshold"] = 200;
  policy["hostname_paths"] = json::parse(R"([{"hostname": "a.example.com", "paths": ["/cart"]}])");
  // json::array fixes the outer level as a list. nlohmann reads bare braces that hold name and
  // value pairs as an object, so the nesting would otherwise depend on how the braces happen to
  // look.
  policy["bypass_conditions"] = json::array({{{"type", "NetworkListCondition"}, {"values", {"2_OTHERS"}}}});
  policy.erase("intelligent_load_shedding");
  cfg = Config().Resource("tivrak_appsec_url_protection_policy", "p", policy).str();
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(updated.FindChange(kPolicy)->action, tfdriver::Action::kUpdate);
  ExpectEmptyPlan(*d, cfg);
  // An unchanged ID shows that the policy was updated in place and not deleted and made again.
  EXPECT_EQ(Shown(*d, kPolicy, "url_protection_policy_id"), pid);
  const json stored = url_->Object(config_id_, 1, policy_id);
  EXPECT_EQ(stored["name"], "checkout-2");
  EXPECT_EQ(stored["rateThreshold"], 200);
  // One hostname with one path gives SINGLE. The same hostname with two paths gave MULTIPLE at
  // creation, so the type is worked out again on an update.
  EXPECT_EQ(stored["protectionType"], "SINGLE");
  EXPECT_EQ(stored["intelligentLoadShedding"], false) << "no block: load shedding off";
  EXPECT_FALSE(stored.contains("categories"));
  EXPECT_EQ(Shown(*d, kPolicy, "updated_by"), "\"api-client\"");
  EXPECT_NE(Shown(*d, kPolicy, "update_date"), made_at) << "every write moves it on";

  // Lists and the load-shedding object changed elsewhere are read back and written again.
  url_->Edit(config_id_, 1, policy_id, [](json& p) {
    // Edited behind the provider's back. The configuration has no load-shedding block at this
    // point, so the plan has to notice a block that appeared as well as a path that changed.
    p["hostnamePaths"][0]["paths"] = {"/elsewhere"};
    p["intelligentLoadShedding"] = true;
    p["sheddingThresholdHitsPerSec"] = 60;
    p["categories"] = {{{"type", "BOTS"}}};
  });
  auto drift = d->Plan(cfg);
  ASSERT_TRUE(drift.ok()) << drift.Report();
  // FindChange answers null when the plan leaves the resource alone, so this has to be asserted
  // before the action is read through the pointer.
  ASSERT_NE(drift.FindChange(kPolicy), nullptr) << drift.Report();
  EXPECT_EQ(drift.FindChange(kPolicy)->action, tfdriver::Action::kUpdate);
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  // The second apply has to undo the foreign edit on the platform itself; an empty plan alone
  // would speak for the state only.
  EXPECT_EQ(url_->Object(config_id_, 1, policy_id)["hostnamePaths"][0]["paths"], json({"/cart"}));
  EXPECT_EQ(url_->Object(config_id_, 1, policy_id)["intelligentLoadShedding"], false);

  // Another configuration is refused at plan.
  json moved = policy;
  // The policy belongs to its configuration, so a changed config_id is neither updated in place
  // nor replaced. Any other number serves here, as the plan is refused before the ID is used.
  moved["config_id"] = config_id_ + 1;
  auto refused = d->Plan(Config().Resource("tivrak_appsec_url_protection_policy", "p", moved).str());
  EXPECT_FALSE(refused.ok()) << refused.Report();
  EXPECT_TRUE(refused.HasError("config_id")) << refused.Report();

  // Import by "configID:policyID" reads everything from the platform.
  auto imported = NewDriver();
  // The import goes into a new driver without state, so what it shows afterwards comes from the
  // platform and not from the earlier applies.
  auto import = imported->Import(cfg, kPolicy, std::to_string(config_id_) + ":" + pid);
  ASSERT_TRUE(import.ok()) << import.Report();
  EXPECT_EQ(imported->StateString(kPolicy, "hostname_paths[0].hostname"), "a.example.com");
  ExpectEmptyPlan(*imported, cfg);

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // Object answers JSON null for a policy the model no longer holds. Destroy removes the policy
  // itself, whereas the action resource leaves its entry in place with "none" in it.
  EXPECT_TRUE(url_->Object(config_id_, 1, policy_id).is_null());
  ExpectSigned();
}

// Load shedding by categories alone: the import stores no custom criteria, as the configuration
// leaves them out, and plans nothing.
TEST_P(URLProtectionE2E, AnImportOfSheddingWithoutCustomCriteriaPlansNothing) {
  json policy = HostPolicy(config_id_);
  // Without the criteria, the platform holds plain categories only. An import that stored an empty
  // list here, not null, would differ from the configuration and plan an update.
  policy["intelligent_load_shedding"].erase("custom_criteria");
  const std::string cfg = Config().Resource("tivrak_appsec_url_protection_policy", "p", policy).str();
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  auto imported = NewDriver();
  auto import = imported->Import(cfg, kPolicy, std::to_string(config_id_) + ":" + Shown(*d, kPolicy, "url_protection_policy_id"));
  ASSERT_TRUE(import.ok()) << import.Report();
  EXPECT_TRUE(IsNull(*imported, kPolicy, "intelligent_load_shedding.custom_criteria"));
  ExpectEmptyPlan(*imported, cfg);
}

TEST_P(URLProtectionE2E, PolicyByAPIDefinitionsGoneAndBadImports) {
  auto d = NewDriver();
  // The empty description is deliberate input: the platform gives none back, and the state still
  // has to show "" as configured. Null would make the plan after the apply non-empty.
  const json policy = {{"config_id", config_id_},
                       {"name", "api"},
                       {"max_rate_threshold", 10},
                       {"description", ""},
                       {"api_definitions", {{{"api_definition_id", 9}}}}};
  const std::string cfg = Config().Resource("tivrak_appsec_url_protection_policy", "p", policy).str();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  // The protection type goes with hostnames and paths, so a policy built on API definitions sends
  // none.
  EXPECT_FALSE(url_->Written().back().contains("protectionType"));
  EXPECT_EQ(Shown(*d, kPolicy, "api_definitions[0].defined_resources"), "false") << "filled from the platform";
  EXPECT_EQ(Shown(*d, kPolicy, "description"), "\"\"") << "as configured, though the platform answers none";

  // "1" and "1:2:3" have the wrong number of parts. "abc:2" fails at the configuration ID and
  // "1:x" at the policy ID, and each of these has its own message.
  for (const std::string bad : {"1", "1:2:3", "abc:2", "1:x"}) {
    auto refused = NewDriver()->Import(cfg, kPolicy, bad);
    EXPECT_FALSE(refused.ok()) << bad;
    EXPECT_TRUE(refused.HasError(bad == "abc:2"   ? "\"abc\" is not a valid int64"
                                 : bad == "1:x" ? "Invalid URL Protection ID"
                                                : "Invalid Import ID"))
        << bad << refused.Report();
  }

  // A policy deleted elsewhere is removed from state at refresh.
  url_->Remove(config_id_, 1, std::stoll(Shown(*d, kPolicy, "url_protection_policy_id")));
  // Refresh has to succeed although the object is gone: a missing policy is a warning and a
  // removal from state, not an error.
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  bool warned = false;
  // Collects over the warnings, since others may stand beside the one looked for.
  for (const auto& w : refreshed.Warnings()) warned |= w.summary == "URL Protection Policy not found";
  EXPECT_TRUE(warned) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kPolicy).has_value());
  ExpectSigned();
}

TEST_P(URLProtectionE2E, AFailedReadBackKeepsTheNewPolicyAndTenAtOnce) {
  // Fails a single GET. The creation itself goes through, so the policy exists on the platform
  // when its read-back is refused.
  api_->Unavailable("GET", "/url-protections/", 1);
  auto d = NewDriver();
  const std::string one = Config().Resource("tivrak_appsec_url_protection_policy", "p", HostPolicy(config_id_)).str();
  auto failed = d->Apply(one);
  EXPECT_TRUE(failed.HasError("Error reading URL Protection Policy after creation")) << failed.Report();
  // Without the entry in state, the policy just created could no longer be destroyed or replaced
  // through the driver.
  ASSERT_TRUE(d->StateValue(kPolicy).has_value()) << "kept, to be replaced, not orphaned";
  const std::string pid = Shown(*d, kPolicy, "url_protection_policy_id");
  EXPECT_FALSE(url_->Object(config_id_, 1, std::stoll(pid)).is_null());
  auto again = d->Apply(one);
  ASSERT_TRUE(again.ok()) << again.Report();
  // The next apply creates a new policy and deletes the one whose read-back failed, so the old ID
  // has to be gone from the platform.
  EXPECT_TRUE(url_->Object(config_id_, 1, std::stoll(pid)).is_null()) << "the tainted one replaced";
  ASSERT_TRUE(d->Destroy(one).ok());

  Config ten;
  // Ten policies written to one configuration version in a single apply, with a name of their own
  // each. The empty plan afterwards shows that none of the writes was lost or mixed up with
  // another.
  for (int i = 0; i < 10; ++i) {
    json p = HostPolicy(config_id_);
    p["name"] = "p" + std::to_string(i);
    ten.Resource("tivrak_appsec_url_protection_policy", "p" + std::to_string(i), p);
  }
  auto many = NewDriver();
  auto applied = many->Apply(ten.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*many, ten.str());
  ASSERT_TRUE(many->Destroy(ten.str()).ok());
  ExpectSigned();
}

// The configuration's checks, one resource per case in one configuration; "" passes.
// Values the configuration takes from objects it makes: unknown when it is checked.
constexpr const char* kUnknownNumber = "${tivrak_appsec_configuration.new.config_id}";
// Works like the number above, for attributes that take a text. The name is known in the
// configuration text, but reaches the policy only through the other resource.
constexpr const char* kUnknownText = "${tivrak_appsec_configuration.new.name}";
// The data source behind this list depends on a configuration that does not exist yet, so the list
// is unknown while the configuration is validated.
constexpr const char* kUnknownList = "${data.tivrak_appsec_security_policy.all.security_policy_id_list}";

TEST_P(URLProtectionE2E, PolicyChecks) {
  struct Case {
    const char* name;
    int64_t threshold;
    // Applied as a JSON merge patch, so a null in it removes an attribute from the valid policy
    // and does not set it to null.
    json patch;  // merged over a valid policy of one hostname
    const char* error;
    // Left empty, it says that the error must carry no path, as for "both" and "neither", which
    // concern two attributes at once.
    const char* at = "";  // the attribute the error names, where it names one
  };
  constexpr const char* kHits = "intelligent_load_shedding.hits_per_sec";
  // Patch with a valid category, so that in the threshold cases the hit rate is the only thing
  // that can be refused.
  auto shedding = [](int64_t hits) { return json{{"intelligent_load_shedding", {{"hits_per_sec", hits}, {"categories", {"BOTS"}}}}}; };
  // The window runs from 25% of the threshold, rounded and at least 7, to 90% of it. At 10, a
  // quarter is 2.5, so 7 applies and the maximum is 9. At 30, 7.5 becomes 8 and the maximum is 27.
  // At 34, 8.5 becomes 9, and 30.6 becomes 31, which passes. At 50, 12.5 becomes 13 and the
  // maximum is 45. At 100 the window is 25 to 90, at 1000 it is 250 to 900.
  const Case cases[] = {
      {"threshold_9", 9, shedding(1), "max_rate_threshold must be at least 10.", "max_rate_threshold"},
      {"threshold_10", 10, json::object(), ""},
      {"t10_h7", 10, shedding(7), ""},
      {"t10_h6", 10, shedding(6), "Calculated minimum: 7, got: 6", kHits},
      {"t10_h9", 10, shedding(9), ""},
      {"t10_h10", 10, shedding(10), "Calculated maximum: 9, got: 10", kHits},
      {"t30_h8", 30, shedding(8), ""},
      {"t30_h7", 30, shedding(7), "Calculated minimum: 8, got: 7", kHits},
      {"t30_h28", 30, shedding(28), "Calculated maximum: 27, got: 28", kHits},
      {"t34_h8", 34, shedding(8), "Calculated minimum: 9, got: 8", kHits},
      {"t34_h31", 34, shedding(31), ""},
      {"t50_h13", 50, shedding(13), ""},
      {"t50_h46", 50, shedding(46), "Calculated maximum: 45, got: 46", kHits},
      {"t100_h24", 100, shedding(24),
       "hits_per_sec must be at least 25% of max_rate_threshold (rounded, min 7). Calculated minimum: 25, got: 24",
       kHits},
      {"t100_h91", 100, shedding(91),
       "hits_per_sec must be less than or equal to 90% of max_rate_threshold. Calculated maximum: 90, got: 91",
       kHits},
      {"t1000_h250", 1000, shedding(250), ""},
      {"t1000_h900", 1000, shedding(900), ""},
      {"both", 100, {{"api_definitions", {{{"api_definition_id", 1}}}}}, "Only one of 'hostname_paths' or 'api_definitions'"},
      {"neither", 100, {{"hostname_paths", nullptr}}, "Either 'hostname_paths' or 'api_definitions' must be specified."},
      {"no_categories", 100, {{"intelligent_load_shedding", {{"hits_per_sec", 40}}}},
       "categories list must not be null or unknown", "intelligent_load_shedding.categories"},
      {"empty_categories", 100, {{"intelligent_load_shedding", {{"hits_per_sec", 40}, {"categories", json::array()}}}},
       "categories list must not be empty", "intelligent_load_shedding.categories"},
      {"criterion_type", 100,
       {{"intelligent_load_shedding",
         {{"hits_per_sec", 40},
          {"categories", {"BOTS"}},
          {"custom_criteria", {{{"type", "IP_LIST"}, {"list_ids", {"1"}}, {"positive_match", true}}}}}}},
       "Custom criteria type 'IP_LIST' is not valid. Allowed values are: CLIENT_LIST",
       "intelligent_load_shedding.custom_criteria[0]"},
      {"criterion_ids", 100,
       {{"intelligent_load_shedding",
         {{"hits_per_sec", 40},
          {"categories", {"BOTS"}},
          {"custom_criteria", {{{"type", "CLIENT_LIST"}, {"list_ids", json::array()}, {"positive_match", true}}}}}}},
       "list_ids must not be empty.", "intelligent_load_shedding.custom_criteria[0].list_ids"},
      {"header_without_names", 100, {{"bypass_conditions", {{{"type", "RequestHeaderCondition"}}}}},
       "'names' is required when type is 'RequestHeaderCondition'", "bypass_conditions[0].names"},
      {"header_empty_names", 100,
       {{"bypass_conditions", {{{"type", "RequestHeaderCondition"}, {"names", json::array()}}}}},
       "'names' must not be empty when type is 'RequestHeaderCondition'", "bypass_conditions[0].names"},
      {"network_list", 100, {{"bypass_conditions", {{{"type", "NetworkListCondition"}}}}}, ""},
      // Values still unknown show no fault: they are checked once known.
      {"unknown_threshold", 100, {{"max_rate_threshold", kUnknownNumber}}, ""},
      {"unknown_targets", 100, {{"hostname_paths", "${tivrak_appsec_url_protection_policy.threshold_10.hostname_paths}"}}, ""},
      {"unknown_categories_and_lists", 100,
       {{"intelligent_load_shedding",
         {{"hits_per_sec", kUnknownNumber},
          {"categories", kUnknownList},
          {"custom_criteria", {{{"type", kUnknownText}, {"list_ids", kUnknownList}, {"positive_match", true}}}}}}},
       ""},
      {"unknown_header_names", 100, {{"bypass_conditions", {{{"type", "RequestHeaderCondition"}, {"names", kUnknownList}}}}},
       ""},
  };
  // What the configuration shows is refused at plan, also while the configuration's ID is still
  // unknown (a configuration made in the same apply).
  for (const json& config_id : {json(config_id_), json("${tivrak_appsec_configuration.new.config_id}")}) {
    // Names the configuration ID in a failure message, as the same table runs twice: once with a
    // known ID and once with an ID that is still unknown.
    SCOPED_TRACE(config_id.dump());
    Config c;
    // Source of the unknown values that the cases refer to. The resource name "new" and the data
    // source name "all" are written into the constants above and have to match them.
    c.Resource("tivrak_appsec_configuration", "new",
               {{"name", "new"}, {"description", "new"}, {"contract_id", "C-1"}, {"group_id", "grp_12345"},
                {"host_names", {"a.example.com"}}});
    c.Data("tivrak_appsec_security_policy", "all", {{"config_id", kUnknownNumber}});
    for (const Case& k : cases) {
      json p = {{"config_id", config_id},
                {"name", k.name},
                {"max_rate_threshold", k.threshold},
                {"hostname_paths", {{{"hostname", "a.example.com"}, {"paths", {"/"}}}}}};
      // "neither" loses its hostnames through the null in its patch, while "both" gains API
      // definitions beside them. "unknown_threshold" replaces the number set just above.
      // "unknown_targets" points at the resource of the case "threshold_10", so that case can't be
      // renamed alone.
      p.merge_patch(k.patch);
      c.Resource("tivrak_appsec_url_protection_policy", k.name, p);
    }
    // One validation covers the whole table, and the errors are then sorted to their cases by
    // address. A case therefore also shows that the others do not disturb it.
    auto validated = NewDriver()->Validate(c.str());
    for (const auto& e : validated.Errors()) {
      // rfind from position 0 tests for a prefix. An error on the helper configuration or data
      // source would otherwise match no case and pass unseen.
      EXPECT_EQ(e.address.rfind("tivrak_appsec_url_protection_policy.", 0), 0u) << e.address << ": " << e.detail;
    }
    for (const Case& k : cases) {
      const std::string address = std::string("tivrak_appsec_url_protection_policy.") + k.name;
      std::vector<std::string> found, at;
      for (const auto& e : validated.Errors()) {
        if (e.address != address) continue;
        found.push_back(e.detail);
        at.push_back(e.path ? e.path->ToString() : "");
      }
      // A case without an expected text must have no error at all, and the first one found is
      // printed if it has.
      if (std::string(k.error).empty()) {
        EXPECT_TRUE(found.empty()) << k.name << ": " << (found.empty() ? "" : found[0]);
        continue;
      }
      // Asserted before `found[0]` is read. Only the first error of a case is compared, so its
      // order among several matters.
      ASSERT_FALSE(found.empty()) << k.name << validated.Report();
      EXPECT_NE(found[0].find(k.error), std::string::npos) << k.name << ": " << found[0];
      EXPECT_EQ(at[0], k.at) << k.name << ": " << found[0];
      if (std::string(k.name) == "threshold_9") {
        // The hit rate of 1 in this case would fail the window too. The refused threshold ends the
        // check first, so there is one error and not two.
        EXPECT_EQ(found.size(), 1u) << "the window is not checked then";
      }
    }
  }
}

// Adds the two policies that the action tests work on: one that sheds load, for which a
// load-shedding action is required, and one that does not, where only "none" or nothing is
// accepted. Hold uses `url_` and `config_id_`, so both have to be set before it is called.
class URLProtectionActionE2E : public URLProtectionE2E {
 protected:
  void Hold() override {
    shedding_ = url_->Add(config_id_, 1, json::parse(R"({"name": "s", "rateThreshold": 100,
      "hostnamePaths": [{"hostname": "a.example.com", "paths": ["/"]}],
      "intelligentLoadShedding": true, "sheddingThresholdHitsPerSec": 40, "categories": [{"type": "BOTS"}]})"));
    plain_ = url_->Add(config_id_, 1, json::parse(R"({"name": "p", "rateThreshold": 100,
      "hostnamePaths": [{"hostname": "b.example.com", "paths": ["/"]}]})"));
  }
  // A null `shedding` leaves the attribute out of the configuration, which is a different case
  // from passing "none": the first has to stay null in state, the second is stored.
  json Action(int64_t policy, const std::string& max_rate, const char* shedding = nullptr) const {
    json a = {{"config_id", config_id_},
              {"security_policy_id", "P1"},
              {"url_protection_policy_id", policy},
              {"max_rate_threshold_action", max_rate}};
    if (shedding) a["load_shedding_action"] = shedding;
    return a;
  }
  // Resource "a" and resource "b" are told apart by kActionA and kActionB below, so these names
  // belong together.
  std::string Cfg(const json& a, const json& b) const {
    return Config()
        .Resource("tivrak_appsec_url_protection_action", "a", a)
        .Resource("tivrak_appsec_url_protection_action", "b", b)
        .str();
  }
  // Asks the model directly, past the provider and its state, for what P1 holds in version 1.
  json Held(int64_t policy) const { return url_->Actions(config_id_, 1, "P1", policy); }
  int64_t shedding_ = 0, plain_ = 0;
};

constexpr const char* kActionA = "tivrak_appsec_url_protection_action.a";
constexpr const char* kActionB = "tivrak_appsec_url_protection_action.b";

TEST_P(URLProtectionActionE2E, ThroughTheLifecycle) {
  auto d = NewDriver();
  std::string cfg = Cfg(Action(shedding_, "deny", "alert"), Action(plain_, "alert"));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);  // the load-shedding action left out stays null though "none" was sent
  EXPECT_EQ(Held(shedding_), json({{"action", "deny"}, {"loadSheddingAction", "alert"}}));
  // Nothing was configured for load shedding on this policy, yet the platform holds "none". The
  // state check that follows shows null for the same attribute.
  EXPECT_EQ(Held(plain_), json({{"action", "alert"}, {"loadSheddingAction", "none"}}));
  EXPECT_TRUE(IsNull(*d, kActionB, "load_shedding_action"));

  // The second action goes from left out to an explicit "none". The platform holds that already,
  // but the state has to move from null to "none" for the next plan to be empty.
  cfg = Cfg(Action(shedding_, "deny_custom_5", "challenge_3"), Action(plain_, "none", "none"));
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(updated.FindChange(kActionA)->action, tfdriver::Action::kUpdate);
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(Held(shedding_), json({{"action", "deny_custom_5"}, {"loadSheddingAction", "challenge_3"}}));

  // Actions changed elsewhere are planned back.
  url_->SetActions(config_id_, 1, "P1", shedding_, {{"action", "alert"}, {"loadSheddingAction", "alert"}});
  // The state still holds the values of the last apply, so the difference can only come from the
  // refresh that precedes the plan.
  auto drift = d->Plan(cfg);
  ASSERT_NE(drift.FindChange(kActionA), nullptr) << drift.Report();
  EXPECT_EQ(drift.FindChange(kActionA)->action, tfdriver::Action::kUpdate);
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);

  // Another policy or URL protection policy is refused at plan.
  json moved = Action(plain_, "none", "none");
  // The URL protection policy is part of the entry's identity. An update in place would write to
  // another entry and leave the old one with its last actions.
  moved["url_protection_policy_id"] = shedding_;
  EXPECT_FALSE(d->Plan(Cfg(Action(shedding_, "deny_custom_5", "challenge_3"), moved)).ok());

  auto imported = NewDriver();
  // Three parts: configuration, security policy, URL protection policy. They are the same three
  // fields that identify the resource.
  auto import = imported->Import(cfg, kActionA, std::to_string(config_id_) + ":P1:" + std::to_string(shedding_));
  ASSERT_TRUE(import.ok()) << import.Report();
  EXPECT_EQ(imported->StateString(kActionA, "load_shedding_action"), "challenge_3");

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // Destroy leaves the entry there with "none" twice and does not remove it, so this compares with
  // a pair and not with null.
  EXPECT_EQ(Held(shedding_), json({{"action", "none"}, {"loadSheddingAction", "none"}}));
  EXPECT_EQ(Held(plain_), json({{"action", "none"}, {"loadSheddingAction", "none"}}));
  ExpectSigned();
}

// Load shedding switched in the policy and the action's load-shedding action set with it, in one
// apply, both ways: the action is checked against the policy as the policy's update leaves it.
TEST_P(URLProtectionActionE2E, APolicyAndItsActionChangeTogether) {
  json off = HostPolicy(config_id_);
  off.erase("intelligent_load_shedding");
  const json on = HostPolicy(config_id_);
  auto cfg = [this](const json& policy, const char* shedding) {
    // The 0 is only there to be replaced. The reference set on the next line makes the action
    // depend on the policy, so the policy is written first, and the check at apply reads it as
    // just updated.
    json a = Action(0, "deny", shedding);
    a["url_protection_policy_id"] = "${tivrak_appsec_url_protection_policy.p.url_protection_policy_id}";
    return Config()
        .Resource("tivrak_appsec_url_protection_policy", "p", policy)
        .Resource("tivrak_appsec_url_protection_action", "a", a)
        .str();
  };
  auto d = NewDriver();
  // Starts with load shedding off and no action for it, so that the first step below has to switch
  // both on.
  auto created = d->Apply(cfg(off, nullptr));
  ASSERT_TRUE(created.ok()) << created.Report();
  const int64_t id = std::stoll(Shown(*d, kPolicy, "url_protection_policy_id"));

  struct Step {
    // A reference, not a copy: it has to be bound to `on` or `off`, which outlive the loop. A
    // temporary policy would be gone by the time the step is used.
    const json& policy;
    const char* shedding;
    bool sheds;
    const char* held;
  };
  // First step: shedding goes on and the action becomes "alert". Against the old policy that
  // action would not be allowed. Second step: shedding goes off and the action becomes "none",
  // which the updated policy accepts where "alert" would be refused.
  for (const Step& k : {Step{on, "alert", true, "alert"}, Step{off, "none", false, "none"}}) {
    auto applied = d->Apply(cfg(k.policy, k.shedding));
    ASSERT_TRUE(applied.ok()) << k.shedding << applied.Report();
    EXPECT_EQ(url_->Object(config_id_, 1, id)["intelligentLoadShedding"], k.sheds);
    EXPECT_EQ(Held(id), json({{"action", "deny"}, {"loadSheddingAction", k.held}}));
    ExpectEmptyPlan(*d, cfg(k.policy, k.shedding));
  }

  // An action the policy refuses plans, and is refused at apply before anything is written.
  auto refused = d->Apply(cfg(off, "alert"));
  ASSERT_FALSE(refused.Errors().empty()) << refused.Report();
  EXPECT_TRUE(refused.HasError("load_shedding_action is not allowed")) << refused.Report();
  // The refusal is credited to the rule that the resource declares for apply, not reported as an
  // unexpected failure.
  EXPECT_TRUE(refused.Errors()[0].by_rule);
  // The pair is still that of the last accepted step, so the check ran ahead of the write.
  EXPECT_EQ(Held(id), json({{"action", "deny"}, {"loadSheddingAction", "none"}}));
  ASSERT_TRUE(d->Destroy(cfg(off, "none")).ok());
  ExpectSigned();
}

TEST_P(URLProtectionActionE2E, ChecksImportsAndAGonePolicy) {
  // Values of the action rule at plan, and the load-shedding action against the policy's load
  // shedding at apply, where nothing is written when it is refused. A refusal of what the policy
  // holds is the declared rule's that its page states.
  struct Case {
    json action;
    const char* error;
    // Whether the error is credited to the rule declared on the resource. Value checks and a
    // policy that can't be found are not.
    bool declared = false;
    // These cases need the policy's own setting, so they have to pass the plan and fail only when
    // applied.
    bool at_apply = false;
  };
  // The first two show accepted forms, the next three are refused for the value alone. The rest
  // depend on the policy: shedding on without an action, off with "none" (accepted), off with
  // "deny", and an ID that does not exist.
  const Case cases[] = {
      {Action(shedding_, "alert", "deny"), ""},
      {Action(shedding_, "deny_custom_1", "challenge_x"), ""},
      {Action(shedding_, "deny_custom_", "deny"), "must start with 'deny_custom_'"},
      {Action(shedding_, "block", "deny"), "block"},
      {Action(shedding_, "", "deny"), "cannot be empty"},
      {Action(shedding_, "deny"),
       "load_shedding_action is required when intelligent load shedding is enabled", true, true},
      {Action(plain_, "deny", "none"), ""},
      {Action(plain_, "deny", "deny"),
       "load_shedding_action is not allowed when intelligent load shedding is disabled", true, true},
      {Action(999, "deny"), "URL Protection Policy could not be found", false, true},
  };
  for (const Case& k : cases) {
    const std::string cfg = Config().Resource("tivrak_appsec_url_protection_action", "a", k.action).str();
    auto planned = NewDriver()->Plan(cfg);
    if (std::string(k.error).empty() || k.at_apply) {
      EXPECT_TRUE(planned.ok()) << k.action.dump() << planned.Report();
      // Accepted cases stop after the plan. Applying them would write an entry to a policy shared
      // by the table, and the check for "nothing written" in a later case would then fail.
      if (!k.at_apply) continue;
    }
    // A refusal at apply needs a new run, while for the value checks the failed plan from above is
    // already the answer.
    auto checked = k.at_apply ? NewDriver()->Apply(cfg) : planned;
    EXPECT_TRUE(checked.HasError(k.error)) << k.action.dump() << checked.Report();
    ASSERT_FALSE(checked.Errors().empty());
    EXPECT_EQ(checked.Errors()[0].by_rule, k.declared) << k.action.dump();
    // Null means that the security policy holds no entry at all for this policy, which is stricter
    // than finding "none" in it.
    EXPECT_TRUE(Held(k.action["url_protection_policy_id"]).is_null())
        << k.action.dump() << ": nothing written";
  }
  // One value refused is one error.
  for (const char* bad : {"block", "challenge_"}) {
    // "block" fits no form and "challenge_" lacks its ID. Both are refused by one pattern, hence
    // one error each.
    auto refused = NewDriver()->Validate(
        Config().Resource("tivrak_appsec_url_protection_action", "a", Action(shedding_, bad, "deny")).str());
    EXPECT_EQ(refused.Errors().size(), 1u) << bad << refused.Report();
  }

  // Written, then not read back: kept in state (tainted), not lost.
  api_->Unavailable("GET", "security-policies/P1/url-protections", 1);
  auto t = NewDriver();
  auto unread = t->Apply(Config().Resource("tivrak_appsec_url_protection_action", "a", Action(plain_, "deny")).str());
  // The wording "after creation" shows that the check of the policy and the write had both passed,
  // and that the outage hit the read-back.
  EXPECT_TRUE(unread.HasError("Failed to read URL protection action after creation")) << unread.Report();
  EXPECT_TRUE(t->StateValue(kActionA).has_value());

  const std::string cfg = Cfg(Action(shedding_, "deny", "alert"), Action(plain_, "alert"));
  // The parts are checked one by one: too few of them, a configuration ID that is no number, an
  // empty security policy ID, and a URL protection ID that is no number. Each message quotes the
  // part it refuses.
  for (const auto& [id, error] : std::vector<std::pair<std::string, std::string>>{
           {"1:P1", "ID '1:P1' incorrectly formatted"},
           {"x:P1:1", "invalid configuration id 'x'"},
           {"1::1", "invalid security policy id ''"},
           {"1:P1:y", "invalid url protection id 'y'"}}) {
    auto refused = NewDriver()->Import(cfg, kActionA, id);
    EXPECT_TRUE(refused.HasError(error)) << id << refused.Report();
  }

  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Removes the policy under resource "b" only. The refresh has to drop that one action and keep
  // "a", whose policy still exists.
  url_->Remove(config_id_, 1, plain_);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  bool warned = false;
  for (const auto& w : refreshed.Warnings()) warned |= w.summary == "URL Protection Action not found";
  EXPECT_TRUE(warned) << refreshed.Report();
  // The entry went together with its policy, and Read takes the platform's answer as an object
  // that is gone, not as a failed read.
  EXPECT_FALSE(d->StateValue(kActionB).has_value());
  EXPECT_TRUE(d->StateValue(kActionA).has_value());
  ExpectSigned();
}

// The action's reference example as users copy it: its URL protection policy sheds load, so the
// load-shedding action it sets is accepted, and it keeps working after its own apply.
TEST_P(URLProtectionE2E, TheActionExampleKeepsWorkingAfterItsApply) {
  // The example brings its own text, so the model has to hold what it refers to before the apply.
  // The last checks look for the pair under "shop_54321" in this configuration.
  const int64_t storefront = api_->AddConfig("Storefront", {"shop.example.com"});
  api_->AddPolicy(storefront, 1, "shop_54321", "Storefront checkout");
  // APPSEC_EXAMPLES is joined to the path as a string literal, so the build has to define it as a
  // quoted text.
  std::ifstream in(APPSEC_EXAMPLES "/resources/tivrak_appsec_url_protection_action/resource.tf");
  std::stringstream example;
  example << in.rdbuf();
  const std::string cfg = example.str();
  // A file that can't be opened leaves the text empty without any error from the stream. This
  // stops the test there, before an empty configuration is applied.
  ASSERT_NE(cfg.find("load_shedding_action"), std::string::npos) << cfg;
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // "search" is the name the example gives its policy. Renaming it there has to be followed here.
  const int64_t policy = std::stoll(Shown(*d, "tivrak_appsec_url_protection_policy.search", "url_protection_policy_id"));
  EXPECT_EQ(url_->Actions(storefront, 1, "shop_54321", policy),
            json({{"action", "deny"}, {"loadSheddingAction", "alert"}}));
  ExpectEmptyPlan(*d, cfg);
  ExpectEmptyPlan(*d, cfg);
  auto destroyed = d->Destroy(cfg);
  EXPECT_TRUE(destroyed.ok()) << destroyed.Report();
  ExpectSigned();
}

// TEST_P bodies run only for a suite that is instantiated, so both fixtures need their line. The
// action fixture does not run the policy tests again, although it derives from their fixture.
TIVRAK_PRODUCT_E2E_MODES(URLProtectionE2E);
TIVRAK_PRODUCT_E2E_MODES(URLProtectionActionE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
