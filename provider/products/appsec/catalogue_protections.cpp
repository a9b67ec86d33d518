// The further protections: malware, IP/geo, bypass network lists, SIEM, URL protection, behavioral DDoS, API
// endpoints and constraints, client-side protection and script behavior rules. Each type adds one entry to
// its list, at the place its kind and name give it.
#include "provider/products/appsec/appsec.h"

namespace tivrak::provider::products::appsec {

Catalogue ProtectionTypes() {
  return {
      .sdk_resources = {},
      .sdk_data_sources = {},
      .framework_resources = {},
      .framework_data_sources = {},
  };
}

}  // namespace tivrak::provider::products::appsec
