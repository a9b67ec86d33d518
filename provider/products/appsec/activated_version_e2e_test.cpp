// Security objects whose configuration version went live: what their destroy does then.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using tivrak::testing::producte2e::Config;

using ActivatedVersionE2E = testsupport::AppSecE2E;

// Each object is made in version 1, which then goes live and stays live while the object leaves
// the configuration: its destroy, whether it writes to a version (then to a clone of the live one)
// or only looks one up, finishes, and the live version is left as it was.
TEST_P(ActivatedVersionE2E, ObjectsLeaveAConfigurationWhoseVersionIsLive) {
  struct Case {
    std::string type;
    json body;
  };
  const json rule = json::parse(R"({"name": "bots", "conditions": [{"type": "pathMatch", "positiveMatch": true,
                                                                      "value": ["/x"]}]})");
  const std::vector<Case> cases = {
      {"tivrak_appsec_custom_rule", {{"custom_rule", rule.dump()}}},
      {"tivrak_appsec_waf_mode", {{"security_policy_id", "ABCD_1"}, {"mode", "VTQ"}}},
      {"tivrak_appsec_waf_ruleset",
       {{"security_policy_id", "ABCD_1"}, {"rules", {{{"rule_id", 950002}, {"rule_action", "deny"}}}}}},
      {"tivrak_appsec_advanced_settings_url_evasion_defense", {{"status", "enabled"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const int64_t config = api_->AddConfig("site-" + c.type, {"a.example.com"});
    api_->AddPolicy(config, 1, "ABCD_1", "Main");
    json body = c.body;
    body["config_id"] = config;
    const json activation = {{"config_id", config},
                             {"version", 1},
                             {"network", "STAGING"},
                             {"note", "go"},
                             {"notification_emails", {"ops@example.com"}}};
    auto d = NewDriver();
    json live = activation;
    live["depends_on"] = {c.type + ".o"};
    auto applied = d->Apply(Config().Resource(c.type, "o", body).Resource("tivrak_appsec_activations", "a", live).str());
    ASSERT_TRUE(applied.ok()) << applied.Report();
    ASSERT_EQ(api_->GetConfig(config)->staging_version, 1);

    const std::string without = Config().Resource("tivrak_appsec_activations", "a", activation).str();
    auto removed = d->Apply(without);
    ASSERT_TRUE(removed.ok()) << removed.Report();
    EXPECT_FALSE(d->StateValue(c.type + ".o").has_value());
    EXPECT_EQ(api_->GetConfig(config)->staging_version, 1) << "the live version stays live";
    EXPECT_TRUE(api_->GetConfig(config)->custom_rules.empty()) << "a custom rule no policy uses is removed";
    ExpectEmptyPlan(*d, without);
  }
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(ActivatedVersionE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
