// The advanced settings and the rate, reputation and slow-POST controls.
// Each type adds one entry to its list, at the place its kind and name give it.
#include "provider/products/appsec/appsec.h"

namespace tivrak::provider::products::appsec {

Catalogue SettingTypes() {
  return {
      .sdk_resources = {},
      .sdk_data_sources = {},
      .framework_resources = {},
      .framework_data_sources = {},
  };
}

}  // namespace tivrak::provider::products::appsec
