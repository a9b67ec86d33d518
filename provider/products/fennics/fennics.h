// The edge-policy product: policies of both API generations (tivrak_fennics_policy) and their
// activations, load balancers and their activations, with the eight match-rule data sources that turn
// `match_rules` blocks of one policy type into validated match-rule JSON without calling the platform.
#pragma once

#include <chrono>

#include "base/clock.h"
#include "base/context.h"
#include "base/error.h"
#include "base/result.h"
#include "provider/core/subprovider/subprovider.h"

namespace tivrak::apiclient::fennics {
class Fennics;
namespace v3 {
class Fennics;
}
}  // namespace tivrak::apiclient::fennics

namespace tivrak::provider::products::fennics {

// How long the product's resources wait between checks and for how long they retry.
struct Timings {
  // Between attempts while a policy is deleted.
  Duration deletion_poll = std::chrono::seconds(10);
  // Policy activations: status reads, refused requests sent again, and the limit of those retries.
  Duration activation_poll = std::chrono::minutes(1);
  Duration activation_retry = std::chrono::seconds(15);
  Duration activation_retry_limit = std::chrono::minutes(10);
  // Load-balancer activations: status reads and their limit.
  Duration lb_activation_poll = std::chrono::seconds(15);
  Duration lb_activation_limit = std::chrono::minutes(10);
};

subprovider::Subprovider NewSubprovider(Timings timings = {});

// tivrak_fennics_<policy>_match_rule, one per policy type.
subprovider::SDKTypes MatchRuleDataSources();

inline const Error ErrPolicyActivation = Error::New("policy activation");

// Whether the policy `id` is a shared policy: the older API is asked first, so a policy both
// answer for is the older API's.
Result<bool> DiscoverSharedPolicy(const Context& ctx, apiclient::fennics::Fennics& v2,
                                  apiclient::fennics::v3::Fennics& v3, int64_t id);

// data tivrak_fennics_policy_activation (typed).
tfplugin::framework::DataSourceFactory PolicyActivationDataSource();
// data tivrak_fennics_shared_policy (typed).
tfplugin::framework::DataSourceFactory SharedPolicyDataSource();

// tivrak_fennics_policy: the resource, and the data source of older-API policies.
tfplugin::sdk::Resource PolicyResource(Duration deletion_poll);
tfplugin::sdk::Resource PolicyDataSource();
// tivrak_fennics_policy_activation: `poll` between status reads, `retry` the first pause before a
// refused activation is sent again, none sent after a pause longer than `retry_limit`.
tfplugin::sdk::Resource PolicyActivationResource(Duration poll, Duration retry, Duration retry_limit);

}  // namespace tivrak::provider::products::fennics
