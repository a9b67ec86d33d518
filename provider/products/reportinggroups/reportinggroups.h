// The reporting-group product: the resource tivrak_reportinggroups_group and the data sources
// tivrak_reportinggroups_cp_code, _cp_codes, _group and _groups, offered through one sub-provider.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/resource.h"

namespace tivrak::provider::products::reportinggroups {

namespace framework = tfplugin::framework;

std::unique_ptr<framework::Resource> NewReportingGroupsResource();
std::unique_ptr<framework::DataSource> NewCPCodeDataSource();
std::unique_ptr<framework::DataSource> NewCPCodesDataSource();
std::unique_ptr<framework::DataSource> NewReportingGroupDataSource();
std::unique_ptr<framework::DataSource> NewReportingGroupsDataSource();

// Typed types only.
subprovider::Subprovider NewSubprovider();

}  // namespace tivrak::provider::products::reportinggroups
