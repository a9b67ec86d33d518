// The account-protection product: the account-protection settings and protected operations of a
// security policy, and the user allow list and user risk response strategy of a security
// configuration, each one JSON text inside the configuration's version. It is built on the
// security product's core: writes go to the editable version, reads to the latest one.
#pragma once

#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::accountprotection {

subprovider::Subprovider NewSubprovider();

tfplugin::sdk::Resource ProtectedOperationsResource();
tfplugin::sdk::Resource ProtectedOperationsDataSource();

// The settings family: one row each (settings.cpp).
struct SettingTypes {
  subprovider::SDKTypes resources, data_sources;
};
SettingTypes Settings();

}  // namespace tivrak::provider::products::accountprotection
