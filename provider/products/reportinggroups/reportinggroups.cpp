#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {

subprovider::Subprovider NewSubprovider() {
  return {.framework_resources = {GroupResource()},
          .framework_data_sources = {CPCodeDataSource(), CPCodesDataSource(), GroupDataSource(),
                                     GroupsDataSource()}};
}

tfplugin::framework::Attribute Computed(tfplugin::framework::Attribute a, std::string description) {
  return std::move(a).Computed().Description(std::move(description));
}

}  // namespace tivrak::provider::products::reportinggroups
