#include "provider/products/imaging/imaging.h"

namespace tivrak::provider::products::imaging {

subprovider::Subprovider NewSubprovider() {
  return {.sdk_resources = {{"tivrak_imaging_policy_image", PolicyImageResource()},
                            {"tivrak_imaging_policy_set", PolicySetResource()},
                            {"tivrak_imaging_policy_video", PolicyVideoResource()}}};
}

}  // namespace tivrak::provider::products::imaging
