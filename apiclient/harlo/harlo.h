// Client of the certificate-provisioning API: enrollments, the changes pending on them and the
// inputs those wait for, deployments, deployment schedules and histories.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "apiclient/errs/problem.h"
#include "apiclient/frame/table.h"
#include "apiclient/harlo/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::harlo {

// The cause a caller can match after an invalid request; nothing was sent.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
// Matched by an API error that is a 404 titled exactly "Not Found".
inline const tivrak::Error ErrNotFound = tivrak::Error::New("not found");
// A create or update the service accepted whose location names no enrollment ID.
inline const tivrak::Error ErrLocationURLInvalid = tivrak::Error::New("location URL is invalid");

// One value per operation, carried by every failure of it.
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/harlo/operations.def"

// The API error record, decoded from any answer whose status an operation does not accept.
// StatusCode is always the HTTP status, whatever the body said. It matches ErrNotFound only when
// it is a 404 titled "Not Found"; otherwise the same record, or one with the same status and text.
struct ErrorRules;
using Error = errs::FullProblem<ErrorRules>;
struct ErrorRules {
  static constexpr json::FieldFlags kProblemFields = json::kNone;
  static std::string Message(const Error& e);
  static bool Is(const Error& e, const tivrak::Error& target);
};

// The operations of operations.def. Each returns its result or an error, never both.
class HARLO {
 public:
  virtual ~HARLO() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/harlo/operations.def"
};

// A new client over the shared session. Clients keep no state, so any number may run at once.
std::unique_ptr<HARLO> Client(std::shared_ptr<session::Session> session);

// The number in the last path segment of a location (a URL or a bare path).
Result<int64_t> GetIDFromLocation(std::string_view location);

}  // namespace tivrak::apiclient::harlo
