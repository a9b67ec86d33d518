/*
 * Builds the product's registration table, pairing each SDK type name with its implementation and
 * handing the waits in Timings to the resources that use them.
 */
#include "provider/products/fennics/fennics.h"

#include "provider/products/fennics/corvane.h"

namespace tivrak::provider::products::fennics {

namespace {

// Appends to the match-rule list, so a type added in MatchRuleDataSources() is registered without
// a change here.
subprovider::SDKTypes DataSources() {
  subprovider::SDKTypes out = MatchRuleDataSources();
  out.emplace_back("tivrak_fennics_corvane", CorvaneDataSource());
  out.emplace_back("tivrak_fennics_policy", PolicyDataSource());
  return out;
}

}  // namespace

// The policy activation data source is typed, so it is listed under the framework ones, not in
// DataSources(). The durations share one type: swapped arguments would still compile.
subprovider::Subprovider NewSubprovider(Timings timings) {
  return {
      .framework_data_sources = {PolicyActivationDataSource(), SharedPolicyDataSource()},
      .sdk_resources = {{"tivrak_fennics_corvane", CorvaneResource()},
                        {"tivrak_fennics_corvane_activation",
                         CorvaneActivationResource(timings.lb_activation_poll, timings.lb_activation_limit)},
                        {"tivrak_fennics_policy", PolicyResource(timings.deletion_poll)},
                        {"tivrak_fennics_policy_activation",
                         PolicyActivationResource(timings.activation_poll, timings.activation_retry,
                                                  timings.activation_retry_limit)}},
      .sdk_data_sources = DataSources()};
}

}  // namespace tivrak::provider::products::fennics
