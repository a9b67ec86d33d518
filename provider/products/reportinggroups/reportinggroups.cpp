/*
 * Gathers the product's one resource and four data sources into a sub-provider; a new type has to
 * be added to these lists to be offered through it.
 */
#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {

subprovider::Subprovider NewSubprovider() {
  return {.framework_resources = {GroupResource()},
          .framework_data_sources = {CPCodeDataSource(), CPCodesDataSource(), GroupDataSource(),
                                     GroupsDataSource()}};
}

}  // namespace tivrak::provider::products::reportinggroups
