// The advanced settings and the rate, reputation and slow-POST controls of a security
// configuration, as catalogue entries in the order the catalogue lists them.
#pragma once

#include "provider/products/appsec/settings/setting_base.h"
#include "tfplugin/framework/resource.h"

namespace tivrak::provider::products::appsec::settings {

// The advanced settings, resource and data source each (advanced_settings.cpp).
Entries AdvancedSettings();
// tivrak_appsec_advanced_settings_url_evasion_defense, typed (url_evasion_defense.cpp).
tfplugin::framework::ResourceFactory URLEvasionDefenseResource();
tfplugin::framework::DataSourceFactory URLEvasionDefenseDataSource();
// tivrak_appsec_slow_post, resource and data source (slow_post.cpp).
Entries SlowPost();
// The objects of a version with their own IDs, resource and data source each (version_objects.cpp).
Entries RatePolicies();
Entries ReputationProfiles();
// What a policy does when such an object fires, resource and data source each (policy_actions.cpp).
Entries RatePolicyActions();
Entries ReputationProfileActions();
// tivrak_appsec_reputation_profile_analysis, resource and data source (reputation_analysis.cpp).
Entries ReputationAnalysis();
// The switches of one protection of a policy (protection_switches.cpp).
Entries ProtectionSwitches();
// The IP/geo and malware protection switches, members of the same family that the further
// protections list.
Entries FurtherProtectionSwitches();

}  // namespace tivrak::provider::products::appsec::settings
