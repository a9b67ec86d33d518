/*
 * Maps the Terraform type names of this product to their resources and data sources; image and
 * video policies are offered as both, while a policy set can be managed but has no data source.
 */
#include "provider/products/imaging/imaging.h"

namespace tivrak::provider::products::imaging {

subprovider::Subprovider NewSubprovider() {
  return {.sdk_resources = {{"tivrak_imaging_policy_image", PolicyImageResource()},
                            {"tivrak_imaging_policy_set", PolicySetResource()},
                            {"tivrak_imaging_policy_video", PolicyVideoResource()}},
          .sdk_data_sources = {{"tivrak_imaging_policy_image", PolicyImageDataSource()},
                               {"tivrak_imaging_policy_video", PolicyVideoDataSource()}}};
}

}  // namespace tivrak::provider::products::imaging
