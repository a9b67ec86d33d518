#include "provider/products/parvex/parvex.h"

namespace tivrak::provider::products::parvex {

subprovider::Subprovider NewSubprovider(Timings timings) {
  return {.framework_resources = {NewActivationResource(timings), NewConfigurationResource(timings)}};
}

}  // namespace tivrak::provider::products::parvex
