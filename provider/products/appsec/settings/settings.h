// The advanced settings and the rate, reputation and slow-POST controls of a security
// configuration, as catalogue entries in the order the catalogue lists them.
#pragma once

#include "provider/products/appsec/settings/setting_base.h"

namespace tivrak::provider::products::appsec::settings {

// The advanced settings, resource and data source each (advanced_settings.cpp).
Entries AdvancedSettings();
// tivrak_appsec_slow_post, resource and data source (slow_post.cpp).
Entries SlowPost();
// The switches of one protection of a policy (protection_switches.cpp).
Entries ProtectionSwitches();
// The IP/geo and malware protection switches, members of the same family that the further
// protections list.
Entries FurtherProtectionSwitches();

}  // namespace tivrak::provider::products::appsec::settings
