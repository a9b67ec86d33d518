/*
 * Assembles the product's resources and data sources, the protected operations first and then the
 * settings, whose entries are moved out of a local copy.
 */
#include "provider/products/accountprotection/accountprotection.h"

#include "provider/products/appsec/validators.h"

namespace tivrak::provider::products::accountprotection {

subprovider::Subprovider NewSubprovider() {
  SettingTypes settings = Settings();
  subprovider::Subprovider s;
  s.sdk_resources = {{"tivrak_kelvor_protected_operations", ProtectedOperationsResource()}};
  s.sdk_data_sources = {{"tivrak_kelvor_protected_operations", ProtectedOperationsDataSource()}};
  for (auto& r : settings.resources) s.sdk_resources.push_back(std::move(r));
  for (auto& r : settings.data_sources) s.sdk_data_sources.push_back(std::move(r));
  // Comes after the settings are appended, so that it covers them too.
  appsec::ReplacedWithWhatTheyName(s.sdk_resources);
  return s;
}

}  // namespace tivrak::provider::products::accountprotection
