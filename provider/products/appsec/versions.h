// Which version of a security configuration a write goes to, and which one reads see. A version
// that is, or was, live on a network can no longer be edited, so a write to a configuration whose
// latest version is live goes to a new clone of it. Answers are kept in the response cache per
// configuration; concurrent writers of one configuration cause one clone. The account-protection
// and bot-management products call these too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/context.h"
#include "base/result.h"
#include "provider/core/cache/cache.h"

namespace tivrak::apiclient::appsec {
class APPSEC;
}

namespace tivrak::provider::products::appsec {

// The bucket of every cache entry of the security product.
const cache::BucketName& Bucket();

// The version a rehearsed write (base/rehearsal.h) goes on in: nothing answers a rehearsal, and in
// version 0 every record after the look-up would stop the write at the first, which refuses it.
inline constexpr int64_t kRehearsedVersion = 1;

// The version writes go to: the latest one while it is editable, else a new clone of it (stored
// as both the editable and the latest version). `resource` labels the log lines only. In a
// rehearsal it checks its record (RehearseTheLookUp), says what writes the members of the place
// every type of the family shares (`config_id`, the policy's `security_policy_id`, the version it
// fills), and gives kRehearsedVersion whatever the zero answer says.
Result<int64_t> GetModifiableConfigVersion(const Context& ctx, int64_t config_id, std::string_view resource,
                                           apiclient::appsec::APPSEC& client, cache::Cache& cache);

// The latest version, editable or not (in a rehearsal, kRehearsedVersion).
Result<int64_t> GetLatestConfigVersion(const Context& ctx, int64_t config_id,
                                       apiclient::appsec::APPSEC& client, cache::Cache& cache);

// The versions live on the two networks, 0 where none is.
struct ActiveVersions {
  int64_t staging = 0;
  int64_t production = 0;
};
Result<ActiveVersions> GetActiveConfigVersions(const Context& ctx, int64_t config_id,
                                               apiclient::appsec::APPSEC& client, cache::Cache& cache);

// Why `latest` cannot be edited, or nullopt when it can. A version that cannot be read is an
// error: taking it for editable would write to a version that may be live.
Result<std::optional<std::string>> NotModifiableReason(const Context& ctx, apiclient::appsec::APPSEC& client,
                                                       int64_t config_id, int64_t latest, int64_t staging,
                                                       int64_t production);

// In a rehearsal, checks the record a version look-up of `config_id` sends, and says what writes
// its members: a write calls it where it reads its place, before anything else can end the
// rehearsal, so that a configuration the client refuses is refused however far the rehearsal
// gets (a value known only at apply, played as its zero, may end it early). Outside a rehearsal
// it does nothing.
void RehearseTheLookUp(const Context& ctx, int64_t config_id, apiclient::appsec::APPSEC& client);

// Forgets both cached versions of the configuration, so the next look-up asks the platform.
void InvalidateConfigCache(int64_t config_id, cache::Cache& cache);

}  // namespace tivrak::provider::products::appsec
