// HCL of the lookups with which a user names an existing configuration and one of its policies,
// for the Terraform flows of the products kept in security configurations.
#pragma once

#include <string>

namespace tivrak::provider::products::appsec::testsupport {

// `data.tivrak_appsec_configuration.site` named `config`, and `data.tivrak_appsec_security_policy.p`
// named `policy` in it.
inline std::string PolicyLookupHCL(const std::string& config, const std::string& policy) {
  return R"(
data "tivrak_appsec_configuration" "site" {
  name = ")" + config + R"("
}

data "tivrak_appsec_security_policy" "p" {
  config_id            = data.tivrak_appsec_configuration.site.config_id
  security_policy_name = ")" + policy + R"("
}
)";
}

}  // namespace tivrak::provider::products::appsec::testsupport
