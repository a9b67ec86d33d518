// The mutual-TLS edge truststore product: the resources tivrak_mtlstruststore_ca_set and
// _ca_set_activation, and the data sources of CA sets, their versions, certificates, activations,
// activities and associations, offered through one sub-provider.
#pragma once

#include <chrono>

#include "base/clock.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/resource.h"

namespace tivrak::provider::products::mtlstruststore {

// The waits of the activation resource: the default activation and delete timeouts, the pause
// between status reads, and how long (and how often) a deactivation that hostnames still block
// is sent again. Tests shorten them.
struct CASetActivationResourceConfig {
  Duration deleteTimeout = std::chrono::minutes(60);
  Duration activationTimeout = std::chrono::minutes(60);
  Duration pollingInterval = std::chrono::seconds(5);
  Duration ostrelMTLSDetachTimeout = std::chrono::minutes(15);
  Duration ostrelMTLSDetachPollInterval = std::chrono::seconds(30);
};

subprovider::Subprovider NewSubprovider(CASetActivationResourceConfig config = {});

tfplugin::framework::ResourceFactory NewCASetActivationResource(const CASetActivationResourceConfig& config);
tfplugin::framework::ResourceFactory NewCASetResource();
tfplugin::framework::DataSourceFactory NewCASetActivationDataSource();
tfplugin::framework::DataSourceFactory NewCASetActivationsDataSource();
tfplugin::framework::DataSourceFactory NewCASetActivitiesDataSource();
tfplugin::framework::DataSourceFactory NewCASetAssociationsDataSource();
tfplugin::framework::DataSourceFactory NewCASetCertificatesDataSource();
tfplugin::framework::DataSourceFactory NewCASetDataSource();
tfplugin::framework::DataSourceFactory NewCASetsDataSource();
tfplugin::framework::DataSourceFactory NewCASetVersionsDataSource();

}  // namespace tivrak::provider::products::mtlstruststore
