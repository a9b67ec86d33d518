/*
 * Gathers the product's three resources and three data sources into one sub-provider and passes
 * the wait settings to the resources that use them.
 */
#include "provider/products/apidefinitions/apidefinitions.h"

namespace tivrak::provider::products::apidefinitions {

subprovider::Subprovider NewSubprovider(Settings settings) {
  return {.framework_resources = {ActivationResource(settings), APIResource(settings), ResourceOperationsResource()},
          .framework_data_sources = {OpenAPIDataSource(), ResourceOperationsDataSource(), APIDataSource()}};
}

}  // namespace tivrak::provider::products::apidefinitions
