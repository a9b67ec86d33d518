#include "provider/products/cloudcertificates/cloudcertificates.h"

namespace tivrak::provider::products::cloudcertificates {

subprovider::Subprovider NewSubprovider(subproviderConfig config) {
  return {.framework_resources = {NewActivationResource(config.activation), NewLineageResource(),
                                  NewUploadResource(config.upload)}};
}

}  // namespace tivrak::provider::products::cloudcertificates
