// Client of the edge-compute platform: function identities, versions and their code bundles,
// activations, environments, reports and secure tokens ("/morviks/v1"), and the key-value store
// with its namespaces, groups, items and access tokens ("/pellor/v1").
#pragma once

#include <memory>
#include <string>

#include "apiclient/frame/table.h"
#include "apiclient/morviks/types.h"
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

namespace tivrak::apiclient::morviks {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
inline const tivrak::Error ErrNotFound = tivrak::Error::New("specified pellor resource does not exist");
inline const tivrak::Error ErrNoCurrentScheduledDelete =
    tivrak::Error::New("no current scheduled delete for the specified pellor resource");
inline const tivrak::Error ErrNamespaceNotFound = tivrak::Error::New("the requested pellor namespace does not exist");
inline const tivrak::Error ErrVersionBeingDeactivated = tivrak::Error::New("version is being deactivated");
inline const tivrak::Error ErrVersionAlreadyDeactivated = tivrak::Error::New("version is already deactivated");
inline const tivrak::Error ErrEnvironmentsAPINotEnabled =
    tivrak::Error::New("environments API is not enabled for this account");
inline const tivrak::Error ErrWorkspaceNameRequired = tivrak::Error::New("workspaceName query parameter is required");
inline const tivrak::Error ErrEnvironmentNameRequired =
    tivrak::Error::New("environmentName query parameter is required");
inline const tivrak::Error ErrEnvironmentVersionRequired =
    tivrak::Error::New("environmentVersion query parameter is required and must be a valid unsigned integer");

#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/morviks/operations.def"

struct Additional {
  std::string RequestID;
  TIVRAK_JSON_RECORD(Additional);
};

// The API error record. Where the platform's body carries no "status", Status is the answer's
// HTTP status, so that the sentinels above match what the answer says.
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  int64_t Status = 0;
  std::string ErrorCode;
  std::string Method;
  std::string ServerIP;
  std::string ClientIP;
  std::string RequestID;
  std::string RequestTime;
  std::string AuthzRealm;
  Additional AdditionalDetail;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  // The sentinels by status, error code and detail; another Error when it is this record or has
  // the same Status and text.
  bool Is(const tivrak::Error& target) const override;
};

class Morviks {
 public:
  virtual ~Morviks() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/morviks/operations.def"
};

// A target that an Error matches by its HTTP status alone: Is(err, StatusError(404)).
tivrak::Error StatusError(int64_t http_status);

// A client over the shared session.
std::unique_ptr<Morviks> Client(std::shared_ptr<session::Session> session);

// The client's decoding of an answer with an unexpected status into an Error record.
tivrak::Error DecodeError(std::shared_ptr<session::Session> session, const http::Response& answer);

}  // namespace tivrak::apiclient::morviks
