/*
 * Collects the product's resource, data source and action factories into one sub-provider, handing
 * the activation, upload, rollback and replace-staging factories their own part of the timing
 * config.
 */
#include "provider/products/cloudcertificates/cloudcertificates.h"

namespace tivrak::provider::products::cloudcertificates {

// A type is offered only if its factory stands in one of these lists; declaring the factory in the
// header is not enough.
subprovider::Subprovider NewSubprovider(subproviderConfig config) {
  return {.framework_resources = {NewActivationResource(config.activation), NewLineageResource(),
                                  NewUploadResource(config.upload)},
          .framework_data_sources = {NewActivationStatusDataSource(), NewActivationsDataSource(),
                                     NewArchivedGenerationsDataSource(), NewBindingsDataSource(),
                                     NewCertificatesActivityDataSource(), NewGenerationDataSource(),
                                     NewLineageDataSource(), NewLineagesDataSource()},
          .framework_actions = {NewRenewAction(), NewRollbackAction(config.rollback),
                                NewReplaceStagingAction(config.replaceStaging), NewDeleteGenerationAction()}};
}

}  // namespace tivrak::provider::products::cloudcertificates
