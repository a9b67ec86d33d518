/*
 * Finds which version of a security configuration a step works in, with a cache in front of the
 * platform. Writers get an editable version, which is the latest one or, when that is or was
 * active, a new clone of it; readers get the latest number or the active ones. Both paths look in
 * the cache, take their lock, look again and only then call the platform. They store the whole
 * configuration record under a key for each path, and a clone refreshes both entries so that later
 * reads see it. A rehearsed version look-up skips all this and gives a fixed version.
 */
#include "provider/products/appsec/versions.h"

#include <fmt/format.h>

#include <mutex>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
using tfplugin::hostlog::FromContext;

// One for finding or making the editable version, one for the latest-version reads; each is held
// across its platform calls and cache writes, so one configuration is cloned once however many
// writers ask at the same time.
std::mutex& ModifiableLock() {
  // One mutex covers all configurations, so writers of different configurations wait for each
  // other too when the cache does not answer them. As a function's static it is made on first use,
  // safely even when several threads arrive together.
  static std::mutex mu;
  return mu;
}
// Separate from the writers' lock, so that a read of the latest version need not wait for a clone
// in progress. No function here holds both, so there is no locking order to keep.
std::mutex& LatestLock() {
  static std::mutex mu;
  return mu;
}

// The prefix keeps a configuration's two records apart in the one bucket: configuration 42 has
// "modifiable:42" and "latest:42". A record under the first key has passed the activity check; one
// under the second need not have.
std::string ModifiableKey(int64_t config_id) { return fmt::format("modifiable:{}", config_id); }
std::string LatestKey(int64_t config_id) { return fmt::format("latest:{}", config_id); }

// A disabled cache counts as a miss, so every look-up then goes on to the platform. Other cache
// errors are real failures, and the look-ups return them.
bool IsMiss(const Error& err) { return Is(err, cache::ErrEntryNotFound) || Is(err, cache::ErrDisabled); }

// A store that fails is only logged: the answer is still right, the next call asks again.
void Store(const Context& ctx, cache::Cache& cache, const std::string& key,
           const api::GetConfigurationResponse& c, std::string_view message, int64_t version) {
  // `version` is only for the log line; what is stored is the whole record `c`.
  Status st = cache.Set(Bucket(), key, c);
  if (!st.ok() && !Is(st.error(), cache::ErrDisabled)) {
    FromContext(ctx)->Error(message, {"error", st.error().Message(), "latestVersion", version});
  }
}

// The configuration record under the latest entry: from the cache, else from the platform under
// the latest-version lock. `hit` says whether it came from the cache before the lock.
Result<api::GetConfigurationResponse> LatestRecord(const Context& ctx, int64_t config_id, api::APPSEC& client,
                                                   cache::Cache& cache, bool* hit) {
  const std::string key = LatestKey(config_id);
  api::GetConfigurationResponse c;
  // A hit here costs no waiting. Any failure, not just a miss, falls through to the second look
  // under the lock, which tells them apart.
  if (cache.Get(Bucket(), key, c).ok()) {
    *hit = true;
    return c;
  }
  *hit = false;
  std::lock_guard lock(LatestLock());
  // Another caller may have filled the entry while this one waited for the lock; without this
  // second look each waiting caller would ask the platform again. `hit` stays false in that case,
  // which only changes the log wording.
  if (Status st = cache.Get(Bucket(), key, c); st.ok()) {
    return c;
  } else if (!IsMiss(st.error())) {
    FromContext(ctx)->Error("error reading from cache", {"error", st.error().Message()});
    return st.error();
  }
  Result<api::GetConfigurationResponse> fresh = client.GetConfiguration(ctx, {config_id});
  if (!fresh.ok()) {
    FromContext(ctx)->Error("error calling GetConfiguration",
                            {"error", fresh.error().Message(), "configID", config_id});
    return fresh.error();
  }
  Store(ctx, cache, key, *fresh, "error caching latestVersion into cache", fresh->LatestVersion);
  return fresh;
}

// Every type of the family names its configuration `config_id` and its policy
// `security_policy_id`, and writes in the version a look-up gives: what a type writes otherwise,
// it says of its own operation, which comes first.
void TieThePlace(const Context& ctx) {
  // The policy is tied under two names because request records spell it either PolicyID or
  // SecurityPolicyID, and the version likewise as Version or ConfigVersion.
  Rehearsal::Wrote(ctx, "config_id", "ConfigID");
  Rehearsal::Wrote(ctx, "security_policy_id", "PolicyID");
  Rehearsal::Wrote(ctx, "security_policy_id", "SecurityPolicyID");
  Rehearsal::Filled(ctx, "Version", "the configuration's version the look-up gives");
  Rehearsal::Filled(ctx, "ConfigVersion", "the configuration's version the look-up gives");
}

// A rehearsed look-up: its record is checked, and the write goes on in a stand-in version whatever
// the zero answer says, so that the records after it are checked too.
int64_t Rehearsed(const Context& ctx, int64_t config_id, api::APPSEC& client) {
  RehearseTheLookUp(ctx, config_id, client);
  return kRehearsedVersion;
}

}  // namespace

void RehearseTheLookUp(const Context& ctx, int64_t config_id, api::APPSEC& client) {
  // Outside a rehearsal nothing happens, so callers need not test for one. Without this return the
  // call below would be a real request whose answer is thrown away.
  if (!Rehearsal::Active(ctx)) return;
  TieThePlace(ctx);
  // Nothing is sent: the answer is its record's zero value.
  (void)client.GetConfiguration(ctx, {config_id});
}

const cache::BucketName& Bucket() {
  static const cache::BucketName bucket("appsec");
  return bucket;
}

// Three outcomes: a text says why the version must be cloned, an empty optional says it can be
// edited, and an error says the platform could not tell.
Result<std::optional<std::string>> NotModifiableReason(const Context& ctx, api::APPSEC& client,
                                                       int64_t config_id, int64_t latest, int64_t staging,
                                                       int64_t production) {
  // Decided from numbers the caller already has, so no request is made: with latest 5 and staging
  // 5, version 5 is in use and must not be edited.
  if (latest == staging || latest == production)
    return std::optional<std::string>("version is active in staging or production");
  Result<api::GetConfigurationVersionResponse> v = client.GetConfigurationVersion(ctx, {config_id, latest});
  if (!v.ok()) {
    FromContext(ctx)->Error("could not get configuration version for previous activity check",
                            {"error", v.error().Message()});
    // The failure is returned rather than taken as "modifiable", so a version of unknown history
    // is never edited.
    return v.error();
  }
  // The platform's status words are compared without regard to case.
  if (EqualFold(v->Staging.Status, "Deactivated") || EqualFold(v->Production.Status, "Deactivated")) {
    // One network is enough: a version deactivated in staging is refused even if it never reached
    // production.
    return std::optional<std::string>("version was previously active but is now deactivated");
  }
  FromContext(ctx)->Debug(
      fmt::format("version {} is modifiable (not currently active and not previously active)", latest));
  return std::optional<std::string>();
}

Result<int64_t> GetModifiableConfigVersion(const Context& ctx, int64_t config_id, std::string_view resource,
                                           api::APPSEC& client, cache::Cache& cache) {
  // Comes before the cache and the lock, so a rehearsal neither clones a version nor leaves an
  // entry that a real write would pick up.
  if (Rehearsal::Active(ctx)) return Rehearsed(ctx, config_id, client);
  const auto log = FromContext(ctx);
  const std::string key = ModifiableKey(config_id);
  api::GetConfigurationResponse c;
  if (cache.Get(Bucket(), key, c).ok()) {
    log->Debug("returning modifiable version from cache", {"resource", resource, "version", c.LatestVersion});
    return c.LatestVersion;
  }
  log->Debug("requesting mutex lock", {"resource", resource});
  std::lock_guard lock(ModifiableLock());
  // Logs the release on every way out, early returns included. It is declared after the lock and
  // so destroyed before it, which means the message is written while the mutex is still held.
  struct Release {
    const std::shared_ptr<const tfplugin::hostlog::Logger>& log;
    std::string_view resource;
    ~Release() { log->Debug("releasing mutex lock", {"resource", resource}); }
  } release{log, resource};

  // A writer that waited here while another one cloned finds the clone's record and returns the
  // same version instead of making a second clone.
  if (Status st = cache.Get(Bucket(), key, c); st.ok()) {
    log->Debug("returning modifiable version from cache", {"resource", resource, "version", c.LatestVersion});
    return c.LatestVersion;
  } else if (!IsMiss(st.error())) {
    log->Error("error reading from cache", {"error", st.error().Message()});
    return st.error();
  }

  log->Debug("calling GetConfiguration", {"resource", resource});
  Result<api::GetConfigurationResponse> fresh = client.GetConfiguration(ctx, {config_id});
  if (!fresh.ok()) {
    log->Error("error calling GetConfiguration", {"error", fresh.error().Message()});
    return fresh.error();
  }
  c = std::move(*fresh);
  // An error leaves here, before anything is cloned or stored.
  TIVRAK_ASSIGN_OR_RETURN(
      std::optional<std::string> reason,
      NotModifiableReason(ctx, client, config_id, c.LatestVersion, c.StagingVersion, c.ProductionVersion));
  if (!reason) {
    // Later writers that hit this entry skip the activity check, so it must be dropped through
    // InvalidateConfigCache once the version can no longer be edited.
    Store(ctx, cache, key, c, "unable to set latestVersion into cache", c.LatestVersion);
    log->Debug("caching and returning latest version",
               {"resource", resource, "latestVersion", c.LatestVersion, "stagingVersion", c.StagingVersion,
                "productionVersion", c.ProductionVersion});
    return c.LatestVersion;
  }

  log->Debug("cloning configuration version",
             {"resource", resource, "latestVersion", c.LatestVersion, "reason", *reason});
  Result<api::CreateConfigurationVersionCloneResponse> clone =
      client.CreateConfigurationVersionClone(ctx, {config_id, c.LatestVersion, false});
  if (!clone.ok()) {
    log->Error("error calling CreateConfigurationVersionClone", {"error", clone.error().Message()});
    return clone.error();
  }
  // Kept because the next line overwrites the number; the first Store below logs the version the
  // clone was made from.
  const int64_t from = c.LatestVersion;
  // Only the latest number changes, as cloning activates nothing. If latest and staging were both
  // 5 and the clone is 6, the record now says latest 6, staging 5.
  c.LatestVersion = clone->Version;
  Store(ctx, cache, key, c, "unable to set latestVersion into cache", from);
  // Without this, a "latest" entry cached before the clone would keep sending reads to the old
  // version, and a read after the write would miss what was written.
  Store(ctx, cache, LatestKey(config_id), c, "unable to update getLatestConfigVersion cache after clone",
        c.LatestVersion);
  log->Debug("caching and returning new cloned version as modifiable version",
             {"resource", resource, "version", c.LatestVersion});
  return c.LatestVersion;
}

Result<int64_t> GetLatestConfigVersion(const Context& ctx, int64_t config_id, api::APPSEC& client,
                                       cache::Cache& cache) {
  if (Rehearsal::Active(ctx)) return Rehearsed(ctx, config_id, client);
  bool hit = false;
  Result<api::GetConfigurationResponse> c = LatestRecord(ctx, config_id, client, cache, &hit);
  if (!c.ok()) return c.error();
  FromContext(ctx)->Debug(hit ? "found config in cache, returning latest version"
                              : "Caching and returning latest version of config",
                          {"configID", c->ID, hit ? "version" : "latestVersion", c->LatestVersion});
  return c->LatestVersion;
}

// Uses the same "latest" record as GetLatestConfigVersion, so whichever runs first spares the
// other a request while the entry lasts.
Result<ActiveVersions> GetActiveConfigVersions(const Context& ctx, int64_t config_id, api::APPSEC& client,
                                               cache::Cache& cache) {
  bool hit = false;
  Result<api::GetConfigurationResponse> c = LatestRecord(ctx, config_id, client, cache, &hit);
  if (!c.ok()) return c.error();
  FromContext(ctx)->Debug(
      hit ? "found config in cache, returning active versions" : "returning active versions",
      {"configID", config_id, "stagingVersion", c->StagingVersion, "productionVersion",
       c->ProductionVersion});
  return ActiveVersions{c->StagingVersion, c->ProductionVersion};
}

// Drops both entries, since either one alone would go on giving the old version numbers to its own
// path. The results are ignored, so the configuration need not be cached.
void InvalidateConfigCache(int64_t config_id, cache::Cache& cache) {
  (void)cache.Delete(Bucket(), ModifiableKey(config_id));
  (void)cache.Delete(Bucket(), LatestKey(config_id));
}

}  // namespace tivrak::provider::products::appsec
