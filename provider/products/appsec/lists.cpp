/*
 * Looks up one match target, rate policy or reputation profile by picking it out of a cached list
 * of its configuration version. The public functions pass a Kind, the description of one object
 * type, to the shared templates GetCached and Invalidate. GetCached takes the list from the cache
 * or fetches and stores it, then Filter finds the element and Convert turns it into the result
 * record. Filling and invalidating one kind take the same mutex. A writer has to invalidate after
 * its write has gone through, or a look-up in between can store the old list again.
 */
#include "provider/products/appsec/lists.h"

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>

#include "apiclient/appsec/appsec.h"
#include "base/json.h"
#include "base/wording.h"
#include "provider/core/cache/cache.h"
#include "provider/products/appsec/versions.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
using tfplugin::hostlog::FromContext;

// One kind of cached list: how its entry is named, fetched and searched.
template <typename List, typename Item>
struct Kind {
  std::string_view key;  // "<key>:<config>:<version>"
  std::mutex& (*lock)();
  // Runs while GetCached holds the kind's mutex, so it must not invalidate the same kind, which
  // would lock that mutex a second time.
  std::function<Result<List>(const Context&, api::APPSEC&, int64_t config, int64_t version)> list;
  // Used while the cache is disabled; its result, error included, goes to the caller unchanged.
  std::function<Result<Item>(const Context&, api::APPSEC&, int64_t config, int64_t version, int64_t id)>
      single;
  // The matching element of the list as a result record, or nullopt; the text names the find.
  std::function<Result<std::optional<Item>>(const Context&, const List&, int64_t id)> find;
  // Points to one of the header's error constants; Filter wraps it, so callers can test for it
  // with Is.
  const Error* not_found;
  Wording<int64_t, std::string> absent;  // "<what> with id: {} does not exist: {}"
  Wording<std::string> list_failed;
  Wording<std::string> invalidate_failed;
};

// Configuration 7, version 2 of the match targets gives "getMatchTargets:7:2", so two versions of
// one configuration never share an entry.
std::string Key(std::string_view prefix, int64_t config_id, int64_t version) {
  return fmt::format("{}:{}:{}", prefix, config_id, version);
}

// Carries the fields both records name the same way: the element through its JSON form.
template <typename To, typename From>
Result<To> Convert(const From& from) {
  TIVRAK_ASSIGN_OR_RETURN(std::string text, json::Marshal(from));
  To to;
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(text, to));
  return to;
}

// An ID the list lacks is an error here, with no second try by a single call. An object created
// after the list was stored therefore stays unfound until its writer invalidates the entry.
template <typename List, typename Item>
Result<Item> Filter(const Context& ctx, const Kind<List, Item>& kind, const List& list, int64_t id) {
  TIVRAK_ASSIGN_OR_RETURN(std::optional<Item> found, kind.find(ctx, list, id));
  if (!found) return Error::Wrapping(kind.absent(id, kind.not_found->Message()), {*kind.not_found});
  return std::move(*found);
}

// Looks twice, first without the mutex and then under it, so a hit takes no lock and a miss is
// filled by one thread at a time.
template <typename List, typename Item>
Result<Item> GetCached(const Context& ctx, const Kind<List, Item>& kind, const ListSource& src,
                       int64_t config_id, int64_t version, int64_t id) {
  const auto log = FromContext(ctx);
  const std::string key = Key(kind.key, config_id, version);
  // Logs a cache failure that is neither "disabled" nor "not found" and hands the same error back;
  // such a failure ends the look-up without a call to the client.
  auto miss = [&](const Error& err) -> Error {
    log->Error(fmt::format("error reading from cache: {}", err.Message()));
    return err;
  };
  List list;
  Status st = src.cache.Get(Bucket(), key, list);
  if (st.ok()) return Filter(ctx, kind, list, id);
  if (Is(st.error(), cache::ErrDisabled)) return kind.single(ctx, src.client, config_id, version, id);
  if (!Is(st.error(), cache::ErrEntryNotFound)) return miss(st.error());

  // Held across the fill, so a list fetched before a write's invalidation is never stored after it.
  std::lock_guard lock(kind.lock());
  // Another thread may have stored the list while this one waited for the mutex. Without the
  // second look, the waiting threads would each fetch the list again.
  List again;
  st = src.cache.Get(Bucket(), key, again);
  if (st.ok()) return Filter(ctx, kind, again, id);
  // The cache can be switched off between the two looks, so this case is checked again.
  if (Is(st.error(), cache::ErrDisabled)) return kind.single(ctx, src.client, config_id, version, id);
  if (!Is(st.error(), cache::ErrEntryNotFound)) return miss(st.error());
  // The call is made with the mutex held: other misses of this kind wait for it, even those for
  // another configuration or version, while hits and the other kinds go on.
  Result<List> fresh = kind.list(ctx, src.client, config_id, version);
  if (!fresh.ok()) {
    log->Error(kind.list_failed(fresh.error().Message()));
    // Nothing is stored after a failed fetch, so the next look-up calls the client again.
    return fresh.error();
  }
  // A cache switched off since the second look is no failure, as the fetched list can still be
  // searched. Other store errors fail the look-up although the list is at hand.
  if (Status stored = src.cache.Set(Bucket(), key, *fresh);
      !stored.ok() && !Is(stored.error(), cache::ErrDisabled)) {
    log->Error(fmt::format("error caching into cache: {}", stored.error().Message()));
    return stored.error();
  }
  return Filter(ctx, kind, *fresh, id);
}

template <typename List, typename Item>
void Invalidate(const Context& ctx, const Kind<List, Item>& kind, int64_t config_id, int64_t version,
                cache::Cache& cache) {
  // Waits for a fill in progress, so the Delete below also removes a list that was fetched before
  // the write and stored just now.
  std::lock_guard lock(kind.lock());
  Status st = cache.Delete(Bucket(), Key(kind.key, config_id, version));
  // The function returns nothing: a failed delete is only logged, and the old list may then still
  // be served.
  if (!st.ok() && !Is(st.error(), cache::ErrDisabled)) {
    FromContext(ctx)->Error(kind.invalidate_failed(st.error().Message()));
  }
}

// Each T gets its own static mutex, created on the first call; T serves as a name and no object of
// it is needed.
template <typename T>
std::mutex& LockOf() {
  static std::mutex mu;
  return mu;
}

// The element of `items` whose ID is `id`, converted; `found` is the debug line when there is one.
template <typename Item, typename Items, typename IdOf>
Result<std::optional<Item>> FindIn(const Context& ctx, const Items& items, int64_t id, IdOf id_of,
                                   const Wording<int64_t>& found) {
  // The first element with the ID wins; later duplicates are not looked at.
  for (const auto& item : items) {
    if (id_of(item) != id) continue;
    FromContext(ctx)->Debug(found(id));
    TIVRAK_ASSIGN_OR_RETURN(Item out, (Convert<Item>(item)));
    return std::optional<Item>(std::move(out));
  }
  // An absent element is an empty optional and not an error, which lets a caller go on to another
  // list before Filter reports it.
  return std::optional<Item>();
}

// Distinct empty types that select distinct mutexes in LockOf. Two kinds sharing a tag would still
// work but wait for each other's fills.
struct MatchTargetsTag {};
struct RatePoliciesTag {};
struct ReputationProfilesTag {};

const Kind<api::GetMatchTargetsResponse, api::GetMatchTargetResponse>& MatchTargets() {
  static const Kind<api::GetMatchTargetsResponse, api::GetMatchTargetResponse> kind{
      .key = "getMatchTargets",
      .lock = &LockOf<MatchTargetsTag>,
      .list =
          [](const Context& ctx, api::APPSEC& c, int64_t config, int64_t version) {
            // The target ID is left at 0 to ask for the whole list.
            return c.GetMatchTargets(ctx, {config, version, 0});
          },
      .single =
          [](const Context& ctx, api::APPSEC& c, int64_t config, int64_t version, int64_t id) {
            return c.GetMatchTarget(ctx, {config, version, id});
          },
      .find = [](const Context& ctx, const api::GetMatchTargetsResponse& list,
                 int64_t id) -> Result<std::optional<api::GetMatchTargetResponse>> {
        // Generic because the API and website targets are elements of different types.
        auto target_id = [](const auto& t) { return t.TargetID; };
        // API targets are searched first: an ID that both lists hold names the API target.
        TIVRAK_ASSIGN_OR_RETURN(
            auto api, (FindIn<api::GetMatchTargetResponse>(ctx, list.MatchTargets.APITargets, id, target_id,
                                                           "Found API match target {} in cached list")));
        // A failed conversion has already returned by now, so an empty `api` means that no API
        // target has the ID.
        if (api) return api;
        return FindIn<api::GetMatchTargetResponse>(ctx, list.MatchTargets.WebsiteTargets, id, target_id,
                                                   "Found website match target {} in cached list");
      },
      .not_found = &ErrMatchTargetNotFound,
      .absent = "match target with id: {} does not exist: {}",
      .list_failed = "calling 'GetMatchTargets': {}",
      .invalidate_failed = "error invalidating match target cache: {}"};
  return kind;
}

const Kind<api::GetRatePoliciesResponse, api::GetRatePolicyResponse>& RatePolicies() {
  static const Kind<api::GetRatePoliciesResponse, api::GetRatePolicyResponse> kind{
      .key = "getRatePolicies",
      .lock = &LockOf<RatePoliciesTag>,
      .list =
          [](const Context& ctx, api::APPSEC& c, int64_t config, int64_t version) {
            return c.GetRatePolicies(ctx, {config, version, 0});
          },
      .single =
          [](const Context& ctx, api::APPSEC& c, int64_t config, int64_t version, int64_t id) {
            return c.GetRatePolicy(ctx, {config, version, id});
          },
      .find =
          [](const Context& ctx, const api::GetRatePoliciesResponse& list, int64_t id) {
            // Rate policies come as one list, so a single search decides whether the ID exists.
            return FindIn<api::GetRatePolicyResponse>(
                ctx, list.RatePolicies, id, [](const auto& p) { return p.ID; },
                "Found rate policy {} in cached list");
          },
      .not_found = &ErrRatePolicyNotFound,
      .absent = "rate policy with id: {} does not exist: {}",
      .list_failed = "calling 'GetRatePolicies': {}",
      .invalidate_failed = "error invalidating rate policy cache: {}"};
  return kind;
}

const Kind<api::GetReputationProfilesResponse, api::GetReputationProfileResponse>& ReputationProfiles() {
  static const Kind<api::GetReputationProfilesResponse, api::GetReputationProfileResponse> kind{
      .key = "getReputationProfiles",
      .lock = &LockOf<ReputationProfilesTag>,
      .list =
          [](const Context& ctx, api::APPSEC& c, int64_t config, int64_t version) {
            return c.GetReputationProfiles(ctx, {config, version, 0});
          },
      .single =
          [](const Context& ctx, api::APPSEC& c, int64_t config, int64_t version, int64_t id) {
            return c.GetReputationProfile(ctx, {config, version, id});
          },
      .find =
          [](const Context& ctx, const api::GetReputationProfilesResponse& list, int64_t id) {
            return FindIn<api::GetReputationProfileResponse>(
                ctx, list.ReputationProfiles, id, [](const auto& p) { return p.ID; },
                "Found reputation profile {} in cached list");
          },
      .not_found = &ErrReputationProfileNotFound,
      .absent = "reputation profile with id: {} does not exist: {}",
      .list_failed = "calling 'GetReputationProfiles': {}",
      .invalidate_failed = "error invalidating reputation profile cache: {}"};
  return kind;
}

}  // namespace

// The Kind argument settles both the list type and the result type of GetCached.
Result<api::GetMatchTargetResponse> GetMatchTarget(const Context& ctx, const ListSource& src,
                                                   int64_t config_id, int64_t version, int64_t target_id) {
  return GetCached(ctx, MatchTargets(), src, config_id, version, target_id);
}
Result<api::GetRatePolicyResponse> GetRatePolicy(const Context& ctx, const ListSource& src, int64_t config_id,
                                                 int64_t version, int64_t rate_policy_id) {
  return GetCached(ctx, RatePolicies(), src, config_id, version, rate_policy_id);
}
Result<api::GetReputationProfileResponse> GetReputationProfile(const Context& ctx, const ListSource& src,
                                                               int64_t config_id, int64_t version,
                                                               int64_t profile_id) {
  return GetCached(ctx, ReputationProfiles(), src, config_id, version, profile_id);
}

// Uses the same Kind as GetMatchTarget, and with it the same key and mutex; with another Kind, the
// entry would stay in the cache.
void InvalidateMatchTargetCache(const Context& ctx, int64_t config_id, int64_t version, cache::Cache& cache) {
  Invalidate(ctx, MatchTargets(), config_id, version, cache);
}
void InvalidateRatePolicyCache(const Context& ctx, int64_t config_id, int64_t version, cache::Cache& cache) {
  Invalidate(ctx, RatePolicies(), config_id, version, cache);
}
void InvalidateReputationProfileCache(const Context& ctx, int64_t config_id, int64_t version,
                                      cache::Cache& cache) {
  Invalidate(ctx, ReputationProfiles(), config_id, version, cache);
}

}  // namespace tivrak::provider::products::appsec
