/*
 * Gathers the factories of the reporting groups resource and data sources into one Subprovider;
 * they are listed as functions, so nothing is constructed here.
 */
#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {

subprovider::Subprovider NewSubprovider() {
  return {.framework_resources = {NewReportingGroupsResource},
          .framework_data_sources = {NewCPCodeDataSource, NewCPCodesDataSource, NewReportingGroupDataSource,
                                     NewReportingGroupsDataSource}};
}

}  // namespace tivrak::provider::products::reportinggroups
