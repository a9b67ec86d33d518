// Whether the domain of an e-mail address can receive mail, asked of DNS with a short time-out.
// Plans also run where DNS is absent, so a resolver that cannot be reached is told apart from a
// domain that does not exist.
#pragma once

#include <memory>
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

inline constexpr Duration kDefaultLookupTimeout = std::chrono::seconds(2);

// The system's resolver (resolv.conf), each look-up bounded by `timeout`.
std::shared_ptr<const DomainResolver> SystemResolver(Duration timeout = kDefaultLookupTimeout);

}  // namespace tivrak::provider::common::tf
