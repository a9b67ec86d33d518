// The mutual-TLS origin keystore product: the resources
// tivrak_mtlskeystore_client_certificate_third_party, _client_certificate_upload and
// _client_certificate_tivrak, and the data sources tivrak_mtlskeystore_account_ca_certificates,
// _client_certificates and _client_certificate, offered through one sub-provider.
#pragma once

#include <chrono>

#include "base/clock.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/resource.h"

namespace tivrak::provider::products::mtlskeystore {

// How long the resources wait between deployment polls, and their default create and update
// timeouts; tests shorten them.
struct Timing {
  Duration tivrak_poll = std::chrono::seconds(30);
  Duration upload_poll = std::chrono::seconds(60);
  Duration timeout = std::chrono::minutes(30);
};

subprovider::Subprovider NewSubprovider(Timing timing = {});

tfplugin::framework::ResourceFactory NewClientCertificateThirdPartyResource();
tfplugin::framework::ResourceFactory NewClientCertificateUploadResource(const Timing& timing);
tfplugin::framework::ResourceFactory NewClientCertificateTivrakResource(const Timing& timing);
tfplugin::framework::DataSourceFactory NewAccountCACertificatesDataSource();
tfplugin::framework::DataSourceFactory NewClientCertificatesDataSource();
tfplugin::framework::DataSourceFactory NewClientCertificateDataSource();

}  // namespace tivrak::provider::products::mtlskeystore
