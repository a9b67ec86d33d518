// Whether the domain of an e-mail address can receive mail, asked of DNS with a short time-out.
// Plans also run where DNS is absent, so a resolver that cannot be reached is told apart from a
// domain that does not exist.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace tivrak::provider::common::tf {

enum class LookupStatus {
  kFound,         // at least one record of the kind asked for
  kNoSuchDomain,  // the name does not exist
  kNoRecords,     // the name exists without records of that kind
  kUnreachable,   // no answer in time, or the resolver failed
};

struct LookupAnswer {
  LookupStatus status = LookupStatus::kUnreachable;
  std::string detail;  // why, for messages
};

class DomainResolver {
 public:
  virtual ~DomainResolver() = default;
  virtual LookupAnswer LookupMX(std::string_view domain) const = 0;
  // A or AAAA records.
  virtual LookupAnswer LookupIP(std::string_view domain) const = 0;
};

// Per question and server; a validation asks at most three questions (MX, A, AAAA).
inline constexpr Duration kDefaultLookupTimeout = std::chrono::seconds(1);

// The system's resolver (resolv.conf), each look-up bounded by `timeout`.
std::shared_ptr<const DomainResolver> SystemResolver(Duration timeout = kDefaultLookupTimeout);
// The same resolver asking one given IPv4 server instead of those of resolv.conf; nullptr when
// `ipv4` is not an IPv4 address.
std::shared_ptr<const DomainResolver> SystemResolverAt(const std::string& ipv4, uint16_t port,
                                                       Duration timeout = kDefaultLookupTimeout);

}  // namespace tivrak::provider::common::tf
