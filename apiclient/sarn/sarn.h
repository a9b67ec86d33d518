// Client of the traffic-management configuration API (/config-sarn/v1): domains and the
// datacenters, properties, resources and autonomous-system, CIDR and geographic maps inside them.
// Every request but the bulk-delete status carries the API's versioned media type. The client
// keeps no state and never retries.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/frame/table.h"
#include "apiclient/sarn/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::sarn {

inline constexpr std::string_view kVersion = "1.7";
// "application/vnd.config-sarn.v1.7+json"
std::string MediaType(std::string_view version = kVersion);

inline const tivrak::Error ErrNotFound = tivrak::Error::New("404 Not Found");
inline const tivrak::Error ErrNoDatacenterAssignedToMap =
    tivrak::Error::New("no datacenter is assigned to map target (all others)");
inline const tivrak::Error ErrDomainNotFound = tivrak::Error::New("domain not found");
// Every invalid request but two wraps this; the operation's own value is named in the text only.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/sarn/operations.def"

// The default datacenters every domain can hold at fixed IDs.
inline constexpr int MapsDefaultDatacenterID = 5400;
inline constexpr int IPv4DefaultDatacenterID = 5401;
inline constexpr int IPv6DefaultDatacenterID = 5402;

// The API error record of an answer with an unexpected status, returned unwrapped. Its text is
// "API error: \n" and the record as JSON indented with tabs (the status is not part of it).
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int StatusCode = 0;
  json::List<Error> Errors;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  // ErrNotFound: status 404; ErrNoDatacenterAssignedToMap: its text in the detail; ErrDomainNotFound:
  // status 400 with "domains could not be found" in the detail; another record: the same one, or the
  // same status and text.
  bool Is(const tivrak::Error& target) const override;
};

class SARN {
 public:
  virtual ~SARN() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/sarn/operations.def"
};

// The members of this API whose values are secret, which every trace dump of its requests masks
// beside the secret words (whatever a member is called).
std::span<const std::string_view> SecretMembers();

// A client over the shared session.
std::shared_ptr<SARN> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::sarn
