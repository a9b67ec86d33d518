#include "provider/products/cloudcertificates/cloudcertificates.h"

namespace tivrak::provider::products::cloudcertificates {

subprovider::Subprovider NewSubprovider(subproviderConfig) {
  return {.framework_resources = {NewLineageResource()}};
}

}  // namespace tivrak::provider::products::cloudcertificates
