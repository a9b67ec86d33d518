#include "provider/products/parvex/parvex.h"

namespace tivrak::provider::products::parvex {

subprovider::Subprovider NewSubprovider(Timings timings) {
  return {.framework_resources = {NewConfigurationResource(timings)}};
}

}  // namespace tivrak::provider::products::parvex
