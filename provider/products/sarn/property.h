// The property resource's parts that stand on their own: the create retry and the plan checks.
#pragma once

#include <string_view>
#include <vector>

#include "apiclient/sarn/sarn.h"
#include "base/context.h"
#include "base/result.h"
#include "provider/products/sarn/sarn.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::sarn {

// Creates the property, and while the platform answers that no datacenter is assigned to the
// map target tries again after `retry_interval`, doubling the wait up to `max_retry_timeout`,
// until another answer or the end of `ctx`.
Result<apiclient::sarn::CreatePropertyResponse> CreatePropertyWithRetry(
    const Context& ctx, apiclient::sarn::SARN& client, const apiclient::log::Interface& log,
    const apiclient::sarn::Property& property, std::string_view domain, const PropertyResourceConfig& cfg);

// Plan checks: targets of a ranked-failover property, one primary target, test objects.
Status CheckRankedTargetSet(const tfplugin::sdk::ResourceDiff& d);
Status CheckRankedPrimary(const tfplugin::sdk::ResourceDiff& d);
Status CheckLivenessTestObjects(const tfplugin::sdk::ResourceDiff& d);
Status ValidatePrecedence(const std::vector<tfplugin::sdk::Val>& targets);

// The block lists as equal when only their order differs (targets by datacenter, tests by name).
bool TrafficTargetsEqual(const tfplugin::sdk::Val& prior, const tfplugin::sdk::Val& planned);
bool LivenessTestsEqual(const tfplugin::sdk::Val& prior, const tfplugin::sdk::Val& planned);

}  // namespace tivrak::provider::products::sarn
