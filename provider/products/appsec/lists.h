// Cached list look-ups: a refresh of many match targets, rate policies or reputation profiles of
// one configuration version fetches the version's whole list once, keeps it in the response
// cache and picks each object out of it. Writers of such objects invalidate the list afterwards.
// With the cache switched off every look-up is one call for the object itself.
#pragma once

#include <cstdint>

#include "base/context.h"
#include "base/error.h"
#include "base/result.h"

namespace tivrak::apiclient::appsec {
class APPSEC;
struct GetMatchTargetResponse;
struct GetRatePolicyResponse;
struct GetReputationProfileResponse;
}  // namespace tivrak::apiclient::appsec

namespace tivrak::provider::cache {
class Cache;
}

namespace tivrak::provider::products::appsec {

// Causes of "... with id: <id> does not exist: ..." when the cached list lacks the object.
inline const Error ErrMatchTargetNotFound = Error::New("match target not found");
inline const Error ErrRatePolicyNotFound = Error::New("rate policy not found");
inline const Error ErrReputationProfileNotFound = Error::New("reputation profile not found");

// Where the look-ups find their client and cache.
struct ListSource {
  apiclient::appsec::APPSEC& client;
  cache::Cache& cache;
};

Result<apiclient::appsec::GetMatchTargetResponse> GetMatchTarget(const Context& ctx, const ListSource& src,
                                                                 int64_t config_id, int64_t version,
                                                                 int64_t target_id);
Result<apiclient::appsec::GetRatePolicyResponse> GetRatePolicy(const Context& ctx, const ListSource& src,
                                                               int64_t config_id, int64_t version,
                                                               int64_t rate_policy_id);
Result<apiclient::appsec::GetReputationProfileResponse> GetReputationProfile(
    const Context& ctx, const ListSource& src, int64_t config_id, int64_t version, int64_t profile_id);

// Called by the writers after every create, update and delete; never fails its caller.
void InvalidateMatchTargetCache(const Context& ctx, int64_t config_id, int64_t version, cache::Cache& cache);
void InvalidateRatePolicyCache(const Context& ctx, int64_t config_id, int64_t version, cache::Cache& cache);
void InvalidateReputationProfileCache(const Context& ctx, int64_t config_id, int64_t version,
                                      cache::Cache& cache);

}  // namespace tivrak::provider::products::appsec
