// Client of the network-list API: lists of IP addresses or geographic locations (read, create,
// update, remove), their name and description, e-mail subscriptions to their changes, and their
// activation on the staging and production networks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/errs/problem.h"
#include "apiclient/frame/table.h"
#include "apiclient/networklists/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::networklists {

// The cause of every refused request record; the package has no sentinel per operation.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");

// The API error record (type, title, detail, instance, behavior name, error location, and the HTTP
// status as StatusCode); any status but an operation's own comes back as this record. It matches an
// equal one (same status and text).
using Error = errs::Problem;

// A target for Is that matches any API error with this HTTP status (a gone object's 404).
tivrak::Error StatusError(int64_t http_status);

// CreateActivations' failure once the activation has been requested: reading its status back
// failed. The text and causes are the read's; the ID lets a caller keep the activation.
class ActivationRequested final : public ErrorRecord {
 public:
  ActivationRequested(int64_t id, tivrak::Error cause) : ActivationID(id), Cause(std::move(cause)) {}
  int64_t ActivationID;
  tivrak::Error Cause;

  std::string Message() const override { return Cause.Message(); }
  std::vector<tivrak::Error> Unwrap() const override { return {Cause}; }
};

class NetworkList {
 public:
  virtual ~NetworkList() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/networklists/operations.def"
};

// A client over the shared session.
std::shared_ptr<NetworkList> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::networklists
