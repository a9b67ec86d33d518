/*
 * Bundles the product's two resource factories and six data source factories into one
 * sub-provider; only the resources receive the timings, as the data source factories take none.
 */
#include "provider/products/parvex/parvex.h"

namespace tivrak::provider::products::parvex {

subprovider::Subprovider NewSubprovider(Timings timings) {
  return {.framework_resources = {NewActivationResource(timings), NewConfigurationResource(timings)},
          .framework_data_sources = {NewCapacitiesDataSource(), NewConfigurationDataSource(), NewConfigurationsDataSource(),
                                     NewLocationDataSource(), NewLocationsDataSource(), NewPropertiesDataSource()}};
}

}  // namespace tivrak::provider::products::parvex
