#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {

std::vector<framework::DataSourceFactory> Subprovider::FrameworkDataSources() {
  return {NewCPCodeDataSource, NewCPCodesDataSource, NewReportingGroupDataSource, NewReportingGroupsDataSource};
}

std::vector<framework::ResourceFactory> Subprovider::FrameworkResources() { return {NewReportingGroupsResource}; }

std::map<std::string, subprovider::sdk::Resource> Subprovider::SDKDataSources() { return {}; }
std::map<std::string, subprovider::sdk::Resource> Subprovider::SDKResources() { return {}; }

std::shared_ptr<subprovider::Subprovider> NewSubprovider() { return std::make_shared<Subprovider>(); }

}  // namespace tivrak::provider::products::reportinggroups
