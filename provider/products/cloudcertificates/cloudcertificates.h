// The cloud-certificate product: the resources tivrak_cloudcertificates_activation, _lineage and
// _upload, the data sources _activation_status, _activations, _archived_generations, _bindings,
// _activity, _generation, _lineage and _lineages, offered through one sub-provider with the timing
// of their waits, and the actions _renew, _rollback, _replace_staging and _delete_generation.
#pragma once

#include <chrono>

#include "base/clock.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/resource.h"

namespace tivrak::provider::products::cloudcertificates {

struct activationResourceConfig {
  Duration defaultTimeout = std::chrono::minutes(30);
  Duration pollInterval = std::chrono::seconds(15);
};
struct uploadResourceConfig {
  Duration pollInterval = std::chrono::seconds(5);
  Duration pollTimeout = std::chrono::minutes(2);
};
struct activationPollingConfig {
  Duration defaultTimeout = std::chrono::minutes(30);
  Duration pollInterval = std::chrono::seconds(15);
};

// The waits of the resources and actions; tests shorten the intervals.
struct subproviderConfig {
  activationResourceConfig activation;
  uploadResourceConfig upload;
  activationPollingConfig rollback;
  activationPollingConfig replaceStaging;
};

subprovider::Subprovider NewSubprovider(subproviderConfig config = {});

tfplugin::framework::ResourceFactory NewActivationResource(activationResourceConfig config);
tfplugin::framework::ResourceFactory NewLineageResource();
tfplugin::framework::ResourceFactory NewUploadResource(uploadResourceConfig config);

tfplugin::framework::DataSourceFactory NewActivationStatusDataSource();
tfplugin::framework::DataSourceFactory NewActivationsDataSource();
tfplugin::framework::DataSourceFactory NewArchivedGenerationsDataSource();
tfplugin::framework::DataSourceFactory NewBindingsDataSource();
tfplugin::framework::DataSourceFactory NewCertificatesActivityDataSource();
tfplugin::framework::DataSourceFactory NewGenerationDataSource();
tfplugin::framework::DataSourceFactory NewLineageDataSource();
tfplugin::framework::DataSourceFactory NewLineagesDataSource();

tfplugin::framework::ActionFactory NewRenewAction();
tfplugin::framework::ActionFactory NewRollbackAction(activationPollingConfig config);
tfplugin::framework::ActionFactory NewReplaceStagingAction(activationPollingConfig config);
tfplugin::framework::ActionFactory NewDeleteGenerationAction();

}  // namespace tivrak::provider::products::cloudcertificates
