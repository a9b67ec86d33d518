// The load balancer's blocks and the version record both ways, shared by the resource and the
// data source.
#pragma once

#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::apiclient::fennics {
struct DataCenter;
struct LivenessSettings;
struct LoadBalancerVersion;
struct OriginResponse;
struct Warning;
}  // namespace tivrak::apiclient::fennics

namespace tivrak::provider::products::fennics {

// The data-center percentages must total 100 (within 1e-9: the sum of decimals is inexact).
Status CheckPercentageSum(const std::vector<double>& percents);
// The configured data centers, in set order.
std::vector<apiclient::fennics::DataCenter> DataCenters(const tfplugin::sdk::ResourceData& d);
// The version content the configuration describes.
apiclient::fennics::LoadBalancerVersion VersionRecord(const tfplugin::sdk::ResourceData& d);
// State values of `data_centers` and `liveness_settings`.
tfplugin::sdk::Val DataCenterElements(const std::vector<apiclient::fennics::DataCenter>& centers);
tfplugin::sdk::Val LivenessElements(const apiclient::fennics::LivenessSettings& settings);
// Indented JSON, "" for none.
Result<std::string> WarningsText(const json::List<apiclient::fennics::Warning>& warnings);
// Liveness hosts are refused on a data center whose origin is a traffic-management hostname.
Status ValidateLivenessHosts(const std::vector<apiclient::fennics::OriginResponse>& origins,
                             const tfplugin::sdk::ResourceData& d);

tfplugin::sdk::Resource CorvaneResource();

}  // namespace tivrak::provider::products::fennics
