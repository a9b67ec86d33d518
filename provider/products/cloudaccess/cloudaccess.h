// The cloud-access-key product: the resource tivrak_cloudaccess_key and the data sources
// tivrak_cloudaccess_key, _keys, _key_versions, _key_properties and _key_version_associations,
// offered through one sub-provider.
#pragma once

#include <chrono>

#include "base/clock.h"
#include "provider/core/subprovider/subprovider.h"

namespace tivrak::provider::products::cloudaccess {

// How long the key's waits last and how often they poll; tests shorten them.
struct Timings {
  Duration polling_interval = std::chrono::minutes(1);
  Duration create_timeout = std::chrono::minutes(60);
  Duration update_timeout = std::chrono::minutes(60);
  Duration delete_timeout = std::chrono::minutes(60);
};

subprovider::Subprovider NewSubprovider(Timings timings = {});

tfplugin::framework::ResourceFactory NewKeyResource(Timings timings);
tfplugin::framework::DataSourceFactory NewKeyAssociationsDataSource();
tfplugin::framework::DataSourceFactory NewKeyDataSource();
tfplugin::framework::DataSourceFactory NewKeyPropertiesDataSource();
tfplugin::framework::DataSourceFactory NewKeysDataSource();
tfplugin::framework::DataSourceFactory NewKeyVersionsDataSource();

}  // namespace tivrak::provider::products::cloudaccess
