// The web-application-firewall types: rule and attack-group actions, evaluation, penalty boxes, rule
// upgrades, firewall mode and protection, custom rules and deny actions, rapid and AI rules, threat
// intelligence and tuning recommendations. Each type adds one entry to its list, at the place its kind and
// name give it.
#include "provider/products/appsec/appsec.h"

namespace tivrak::provider::products::appsec {

Catalogue FirewallTypes() {
  return {
      .sdk_resources = {},
      .sdk_data_sources = {},
      .framework_resources = {},
      .framework_data_sources = {},
  };
}

}  // namespace tivrak::provider::products::appsec
