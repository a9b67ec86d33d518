// The advanced settings and the rate, reputation and slow-POST controls.
// Each type adds one entry to its list, at the place its kind and name give it.
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/settings/settings.h"

namespace tivrak::provider::products::appsec {

Catalogue SettingTypes() {
  Catalogue c;
  for (settings::Entries part : {settings::AdvancedSettings(), settings::SlowPost(), settings::RatePolicies(),
                               settings::RatePolicyActions(), settings::ReputationProfiles(),
                               settings::ReputationProfileActions(), settings::ReputationAnalysis(),
                               settings::ProtectionSwitches()}) {
    for (auto& e : part.resources) c.sdk_resources.push_back(std::move(e));
    for (auto& e : part.data_sources) c.sdk_data_sources.push_back(std::move(e));
  }
  c.framework_resources.push_back(settings::URLEvasionDefenseResource());
  c.framework_data_sources.push_back(settings::URLEvasionDefenseDataSource());
  return c;
}

}  // namespace tivrak::provider::products::appsec
