/*
 * Builds the keystore's sub-provider value by calling each resource and data source factory once.
 */
#include "provider/products/mtlskeystore/mtlskeystore.h"

namespace tivrak::provider::products::mtlskeystore {

// `timing` reaches just the upload and Tivrak resources, which wait for deployment; shortening it
// changes nothing for the third-party one.
subprovider::Subprovider NewSubprovider(Timing timing) {
  return {.framework_resources = {NewClientCertificateThirdPartyResource(), NewClientCertificateUploadResource(timing),
                                  NewClientCertificateTivrakResource(timing)},
          .framework_data_sources = {NewAccountCACertificatesDataSource(), NewClientCertificatesDataSource(),
                                     NewClientCertificateDataSource()}};
}

}  // namespace tivrak::provider::products::mtlskeystore
