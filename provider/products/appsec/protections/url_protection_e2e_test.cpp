// URL protection under the test driver, against the URL protection area of the security model:
// the policy and action data sources with the policy model's null rules and consistency checks,
// and the policy and action resources through their lifecycles.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "provider/products/appsec/testsupport/fake_url_protection.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::FakeAppSec;
using testsupport::FakeURLProtection;
namespace producte2e = tivrak::testing::producte2e;
using producte2e::Config;

class URLProtectionE2E : public producte2e::ProductE2E {
 protected:
  URLProtectionE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAppSec>(fp_);
    url_ = std::make_unique<FakeURLProtection>(*api_);
    id_ = api_->AddConfig("site");
    api_->AddPolicy(id_, 1, "P1", "One");
  }
  std::unique_ptr<FakeAppSec> api_;
  std::unique_ptr<FakeURLProtection> url_;
  int64_t id_ = 0;
};

std::vector<std::string> Elements(tfdriver::Driver& d, const std::string& addr, const std::string& attr) {
  std::vector<std::string> out;
  auto v = d.StateAttr(addr, attr);
  if (!v || v->IsNull()) return out;
  for (const auto& e : v->Elements()) out.push_back(e.DebugString());
  return out;
}

bool IsNull(tfdriver::Driver& d, const std::string& addr, const std::string& path) {
  auto v = d.StateAttr(addr, path);
  return v.has_value() && v->IsNull();
}

std::string Shown(tfdriver::Driver& d, const std::string& addr, const std::string& path) {
  auto v = d.StateAttr(addr, path);
  return v ? v->DebugString() : "<absent>";
}

TEST_P(URLProtectionE2E, PoliciesReadThroughTheModel) {
  const int64_t hosts = url_->Add(id_, 1, json::parse(R"({
    "name": "hosts", "description": "", "rateThreshold": 100,
    "hostnamePaths": [{"hostname": "a.example.com", "paths": ["/a", "/b"]}, {"hostname": "b.example.com", "paths": []}],
    "bypassCondition": {"atomicConditions": [
      {"className": "RequestHeaderCondition", "name": [], "value": ["v"], "nameWildcard": true, "checkIps": "xff",
       "index": 3, "positiveMatch": true}]},
    "intelligentLoadShedding": true, "sheddingThresholdHitsPerSec": 40,
    "categories": [{"type": "BOTS"}, {"type": "CLIENT_LIST"}, {"type": "client_list", "listIds": ["x"]},
                   {"type": "CLIENT_LIST", "listIds": ["1_A"], "positiveMatch": true}]})"));
  const int64_t apis = url_->Add(id_, 1, json::parse(R"({
    "name": "apis", "description": "d", "rateThreshold": 50,
    "apiDefinitions": [{"apiDefinitionId": 9, "definedResources": true, "undefinedResources": false}],
    "bypassCondition": {"atomicConditions": []},
    "intelligentLoadShedding": false, "sheddingThresholdHitsPerSec": 20, "categories": [{"type": "BOTS"}]})"));
  const int64_t only_clients = url_->Add(id_, 1, json::parse(R"({
    "name": "clients", "rateThreshold": 50, "hostnamePaths": [{"hostname": "c.example.com", "paths": ["/"]}],
    "intelligentLoadShedding": true, "sheddingThresholdHitsPerSec": 20,
    "categories": [{"type": "CLIENT_LIST", "listIds": ["2_B"]}]})"));
  const int64_t no_categories = url_->Add(id_, 1, json::parse(R"({
    "name": "plain", "rateThreshold": 50, "hostnamePaths": [{"hostname": "c.example.com", "paths": ["/"]}],
    "intelligentLoadShedding": true, "sheddingThresholdHitsPerSec": 20})"));
  auto one = [this](int64_t policy) { return json{{"config_id", id_}, {"url_protection_policy_id", policy}}; };
  const std::string cfg = Config()
                              .Data("tivrak_appsec_url_protection_policy", "hosts", one(hosts))
                              .Data("tivrak_appsec_url_protection_policy", "apis", one(apis))
                              .Data("tivrak_appsec_url_protection_policy", "clients", one(only_clients))
                              .Data("tivrak_appsec_url_protection_policy", "plain", one(no_categories))
                              .Data("tivrak_appsec_url_protection_policies", "all", {{"config_id", id_}})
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
  EXPECT_EQ(Shown(*d, a, "config_id"), std::to_string(id_));

  const std::string c = "data.tivrak_appsec_url_protection_policy.clients";
  EXPECT_FALSE(IsNull(*d, c, "intelligent_load_shedding.categories"));
  EXPECT_TRUE(Elements(*d, c, "intelligent_load_shedding.categories").empty());
  const std::string p = "data.tivrak_appsec_url_protection_policy.plain";
  EXPECT_TRUE(IsNull(*d, p, "intelligent_load_shedding.categories"));
  EXPECT_TRUE(IsNull(*d, p, "intelligent_load_shedding.custom_criteria"));

  const std::string all = "data.tivrak_appsec_url_protection_policies.all";
  ASSERT_EQ(Elements(*d, all, "url_protection_policies").size(), 4u);
  EXPECT_EQ(d->StateString(all, "url_protection_policies[1].name"), "apis");
  ExpectEmptyPlan(*d, cfg);

  // A version without policies lists none (null).
  const int64_t empty = api_->AddConfig("empty");
  const std::string none_cfg = Config().Data("tivrak_appsec_url_protection_policies", "none", {{"config_id", empty}}).str();
  auto none = NewDriver();
  auto listed = none->Apply(none_cfg);
  ASSERT_TRUE(listed.ok()) << listed.Report();
  EXPECT_TRUE(IsNull(*none, "data.tivrak_appsec_url_protection_policies.none", "url_protection_policies"));
  ExpectSigned();
}

TEST_P(URLProtectionE2E, InconsistentRecordsFailTheRead) {
  struct Case {
    const char* name;
    const char* record;
    const char* detail;
  };
  const Case cases[] = {
      {"both", R"({"apiDefinitions": [], "hostnamePaths": [{"hostname": "a.example.com", "paths": ["/"]}]})",
       "cannot have both APIDefinitions and HostnamePaths"},
      {"neither", R"({})", "either APIDefinitions or HostnamePaths should be defined"},
      {"one empty", R"({"hostnamePaths": []})", "either APIDefinitions or HostnamePaths should be defined"},
      {"no hits", R"({"hostnamePaths": [{"hostname": "a.example.com"}], "intelligentLoadShedding": true})",
       "HitsPerSec value is missing"},
  };
  for (const Case& k : cases) {
    const int64_t config = api_->AddConfig(k.name);
    json record = json::parse(k.record);
    record["name"] = k.name;
    record["rateThreshold"] = 10;
    const int64_t policy = url_->Add(config, 1, record);
    for (const std::string type : {"tivrak_appsec_url_protection_policy", "tivrak_appsec_url_protection_policies"}) {
      json args = {{"config_id", config}};
      if (type == "tivrak_appsec_url_protection_policy") args["url_protection_policy_id"] = policy;
      auto d = NewDriver();
      auto failed = d->Apply(Config().Data(type, "x", args).str());
      EXPECT_TRUE(failed.HasError("Invalid response")) << k.name << " " << type << failed.Report();
      EXPECT_TRUE(failed.HasError(k.detail)) << k.name << " " << type << failed.Report();
    }
  }
  auto gone = NewDriver()->Apply(
      Config().Data("tivrak_appsec_url_protection_policy", "x", {{"config_id", id_}, {"url_protection_policy_id", 5}}).str());
  EXPECT_TRUE(gone.HasError("calling 'GetURLProtectionPolicy'")) << gone.Report();
  auto no_config = NewDriver()->Apply(
      Config().Data("tivrak_appsec_url_protection_policies", "x", {{"config_id", 4242}}).str());
  EXPECT_TRUE(no_config.HasError("invalid config version")) << no_config.Report();
}

TEST_P(URLProtectionE2E, ActionsOfASecurityPolicy) {
  const int64_t shedding = url_->Add(id_, 1, json::parse(R"({"name": "s", "rateThreshold": 100,
    "hostnamePaths": [{"hostname": "a.example.com", "paths": ["/"]}],
    "intelligentLoadShedding": true, "sheddingThresholdHitsPerSec": 40, "categories": [{"type": "BOTS"}]})"));
  const int64_t plain = url_->Add(id_, 1, json::parse(R"({"name": "p", "rateThreshold": 100,
    "hostnamePaths": [{"hostname": "a.example.com", "paths": ["/"]}]})"));
  url_->SetActions(id_, 1, "P1", shedding, {{"action", "deny"}, {"loadSheddingAction", "alert"}});
  api_->AddPolicy(id_, 1, "P2", "Two");
  const json p1 = {{"config_id", id_}, {"security_policy_id", "P1"}};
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
  EXPECT_FALSE(listed->IsNull());
  EXPECT_TRUE(listed->Elements().empty());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(URLProtectionE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
