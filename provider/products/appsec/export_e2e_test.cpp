// The export data source under the test driver: the platform's export as JSON and as
// configuration text, names that need escaping included.
#include <gtest/gtest.h>

#include <string>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::AppSecE2E;
using tivrak::testing::producte2e::Config;

// An export whose names would break configuration text that did not escape them.
constexpr const char* kExport = R"({
  "configId": 1000, "configName": "site", "version": 3,
  "securityPolicies": [{"id": "MAIN_100001", "name": "Main \"site\" ${var.x}"}],
  "matchTargets": {"websiteTargets": [{"type": "website", "id": 7, "sequence": 1,
    "hostnames": ["a.example.com"], "securityPolicy": {"policyId": "MAIN_100001"}}]},
  "selectedHosts": ["a.example.com"]
})";

TEST_P(AppSecE2E, ExportWritesJSONAndConfigurationText) {
  api_->SetExport(kExport);
  const std::string cfg = Config()
                              .Data("tivrak_appsec_export_configuration", "e",
                                    {{"config_id", 1000},
                                     {"version", 3},
                                     {"search", {"SecurityPolicy.tf", "FZQSelectedHostnames.tf"}}})
                              .str();
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_TRUE(Warned(read, "Template FZQSelectedHostnames.tf is not exported")) << read.Report();
  const std::string addr = "data.tivrak_appsec_export_configuration.e";
  EXPECT_EQ(
      d->StateString(addr, "output_text"),
      "\n\n"
      "// terraform import tivrak_appsec_security_policy.tivrak_appsec_security_policy 1000:MAIN_100001\n"
      "resource \"tivrak_appsec_security_policy\" \"tivrak_appsec_security_policy\" {\n"
      "  config_id = 1000\n"
      "  security_policy_name = \"Main \\\"site\\\" $${var.x}\"\n"
      "  security_policy_prefix = \"MAIN\"\n"
      "  default_settings = true\n"
      "}\n");
  const json exported = json::parse(d->StateString(addr, "json"));
  EXPECT_EQ(exported["configId"], 1000);
  // The record writes every member it has, the ones the platform left out as their zero values.
  EXPECT_EQ(exported["securityPolicies"], json::parse(R"([{
    "id": "MAIN_100001", "name": "Main \"site\" ${var.x}", "clientReputation": {}, "hasRatePolicyWithApiKey": false,
    "securityControls": {"applyAccountProtectionControls": false, "applyApiConstraints": false,
      "applyApplicationLayerControls": false, "applyMalwareControls": false, "applyNetworkLayerControls": false,
      "applyRateControls": false, "applyReputationControls": false, "applySlowPostControls": false,
      "applyTruvamControls": false, "applyUrlProtectionControls": false},
    "webApplicationFirewall": {"threatIntel": ""}}])"));
  EXPECT_EQ(exported["matchTargets"]["websiteTargets"][0].value("id", 0), 7);
  EXPECT_EQ(exported["selectedHosts"], json({"a.example.com"}));
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
