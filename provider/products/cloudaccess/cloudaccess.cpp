/*
 * Bundles the key resource and the five data sources into one sub-provider; the timings go to the
 * resource alone, as the other factories take none.
 */
#include "provider/products/cloudaccess/cloudaccess.h"

namespace tivrak::provider::products::cloudaccess {

subprovider::Subprovider NewSubprovider(Timings timings) {
  return {.framework_resources = {NewKeyResource(timings)},
          .framework_data_sources = {NewKeyAssociationsDataSource(), NewKeyDataSource(), NewKeyPropertiesDataSource(),
                                     NewKeysDataSource(), NewKeyVersionsDataSource()}};
}

}  // namespace tivrak::provider::products::cloudaccess
