// Client of the version-2 API-definitions API: endpoints (register, from a file too, show, hide,
// delete, list, get), the user's entitlements, the account-wide search of resources and
// operations, and the versions of an endpoint (list, read, clone, update, delete, verify,
// activate, deactivate).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "apiclient/apidefinitions/types.h"
#include "apiclient/frame/table.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient {
namespace session {
class Session;
}
namespace http {
struct Response;
}
}  // namespace tivrak::apiclient

namespace tivrak::apiclient::apidefinitions {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/apidefinitions/operations.def"

// The API error record, decoded from a problem-details body; Status is always the answer's HTTP
// status. It matches another record with the same status and text (and a status target).
class Error final : public ErrorRecord {
 public:
  std::string Type, Title, Detail, Instance;
  int64_t Status = 0;
  std::optional<std::string> RequestInstance, Method, RequestTime, BehaviorName, ErrorLocation, DomainPrefix,
      DomainSuffix, Severity, AuthzRealm, ServerIP, ClientIP, RequestID, Network;
  std::optional<int64_t> VersionNumber, EndpointID;
  std::optional<std::string> EndpointName;
  json::List<Error> Errors;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

// A target for Is that matches any API error with this HTTP status.
tivrak::Error StatusError(int http_status);

class APIDefinitions {
 public:
  virtual ~APIDefinitions() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/apidefinitions/operations.def"
};

// A client over the shared session.
std::unique_ptr<APIDefinitions> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::apidefinitions
