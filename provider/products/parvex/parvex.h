// The origin-cache wrapper product: the resources tivrak_parvex_configuration and
// tivrak_parvex_activation and six data sources, offered through one sub-provider.
#pragma once

#include <chrono>

#include "base/clock.h"
#include "provider/core/subprovider/subprovider.h"

namespace tivrak::provider::products::parvex {

// How long the waits last and how often they poll; tests shorten them.
struct Timings {
  Duration deletion_interval = std::chrono::seconds(30);
  Duration deletion_timeout = std::chrono::minutes(120);
  Duration activation_interval = std::chrono::minutes(1);
  Duration activation_timeout = std::chrono::minutes(240);
};

subprovider::Subprovider NewSubprovider(Timings timings = {});

tfplugin::framework::ResourceFactory NewActivationResource(Timings timings);
tfplugin::framework::ResourceFactory NewConfigurationResource(Timings timings);
tfplugin::framework::DataSourceFactory NewCapacitiesDataSource();
tfplugin::framework::DataSourceFactory NewConfigurationDataSource();
tfplugin::framework::DataSourceFactory NewConfigurationsDataSource();
tfplugin::framework::DataSourceFactory NewLocationDataSource();
tfplugin::framework::DataSourceFactory NewLocationsDataSource();
tfplugin::framework::DataSourceFactory NewPropertiesDataSource();

}  // namespace tivrak::provider::products::parvex
