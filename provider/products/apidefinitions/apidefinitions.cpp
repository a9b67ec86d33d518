#include "provider/products/apidefinitions/apidefinitions.h"

#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::apidefinitions {

subprovider::Subprovider NewSubprovider(Settings settings) {
  return {.framework_resources = {ActivationResource(settings), APIResource(settings), ResourceOperationsResource()},
          .framework_data_sources = {OpenAPIDataSource(), ResourceOperationsDataSource(), APIDataSource()}};
}

framework::Attribute APIIDRules(framework::Attribute a) {
  return std::move(a).Validators({framework::Int64AtLeast(1)});
}

}  // namespace tivrak::provider::products::apidefinitions
