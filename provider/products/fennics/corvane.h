// The load balancer's blocks and the version record both ways, shared by the resource and the
// data source.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::apiclient::fennics {
class Fennics;
struct DataCenter;
struct LivenessSettings;
struct LoadBalancerVersion;
struct OriginResponse;
struct Warning;
}  // namespace tivrak::apiclient::fennics

namespace tivrak::provider::products::fennics {

// The older-API client of the provider's configuration.
std::shared_ptr<apiclient::fennics::Fennics> ClientOf(const tfplugin::sdk::Meta& meta);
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
tfplugin::sdk::Resource CorvaneDataSource();

inline const Error ErrCorvaneActivation = Error::New("corvane activation");
inline const Error ErrCorvaneActivationTimeout = Error::New("corvane activation timeout");
inline const Error ErrCorvaneActivationCanceled =
    Error::New("operation canceled while waiting for corvane activation status");
inline const Error ErrCorvaneActivationContextTerminated =
    Error::New("corvane activation context terminated");
// What the platform answers, in some letter case, while a version is not yet known on a network.
inline const Error ErrNotDefinedInTumvel = Error::New("not defined in tumvel for this network");
inline const Error ErrNetworkName = Error::New("invalid network name");

// "STAGING" or "PRODUCTION" for the five network texts the activation accepts; else ErrNetworkName.
Result<std::string> LoadBalancerNetwork(std::string_view text);

// `poll` is the first pause between activation attempts and the status-poll interval; attempts
// stop once the doubled pause would pass `retry_limit`.
tfplugin::sdk::Resource CorvaneActivationResource(Duration poll, Duration retry_limit);

}  // namespace tivrak::provider::products::fennics
