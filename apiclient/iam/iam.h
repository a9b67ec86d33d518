// Client of the identity and access management API: users and their grants, groups, roles, API
// clients and their credentials, the IP allowlist and its CIDR blocks, properties and the users
// blocked from them, and the account's look-up lists. Every list comes back whole; nothing pages.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/frame/table.h"
#include "apiclient/iam/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::iam {

// The cause a caller can match after an invalid request.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");

// One value per operation. A caller can match it after a build or transport failure; an
// invalid request matches ErrStructValidation and an unexpected answer the Error record instead.
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/iam/operations.def"

// MapPropertyNameToID's own value, and the cause it returns when no property has the name.
inline const tivrak::Error ErrMapPropertyNameToID = tivrak::Error::New("map property by name");
inline const tivrak::Error ErrNoSuchProperty = tivrak::Error::New("no such property");

// The API error record, decoded from any answer whose status an operation does not accept.
// StatusCode is always the HTTP status, whatever the body said; HTTPStatus is the body's own
// "httpStatus". It matches the very same record or one with the same status and text, and no
// sentinel.
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int64_t StatusCode = 0;
  json::Raw Errors;
  json::Raw Warnings;
  int64_t HTTPStatus = 0;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

// A target for Is that matches any API error with this HTTP status (a gone object's 404).
tivrak::Error StatusError(int64_t http_status);

// The operations of operations.def. Each returns its result or an error, never both.
class IAM {
 public:
  virtual ~IAM() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/iam/operations.def"
};

// The client record: the operations of IAM over one shared session, plus a look-up by property
// name that the interface leaves out.
class ClientRecord : public IAM {
 public:
  // The ID of the first property of the account, in the API's order, whose name is exactly
  // `name`; fails with ErrNoSuchProperty when there is none.
  virtual Result<int64_t> MapPropertyNameToID(const Context& ctx, MapPropertyNameToIDRequest name) = 0;
  virtual const std::shared_ptr<session::Session>& session() const = 0;
};

// The members of this API whose values are secret, which every trace dump of its requests masks
// beside the secret words (whatever a member is called).
std::span<const std::string_view> SecretMembers();

// A new client over the shared session. Clients keep no state, so any number may run at once.
std::unique_ptr<ClientRecord> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::iam
