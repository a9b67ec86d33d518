// Client of the client-list API: named, versioned lists of IP addresses, locations, AS numbers,
// fingerprints, hashes, user IDs, domains or header values, with their items, their activation on
// the staging and production networks, and the translation of user names into user IDs.
#pragma once

#include <memory>

#include "apiclient/clientlists/types.h"
#include "apiclient/errs/problem.h"
#include "apiclient/frame/table.h"
#include "base/context.h"
#include "base/error.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::clientlists {

// The cause of every refused request record; the package has no sentinel per operation.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");

// The API error record, the network-list client's (type, title, detail, instance, behavior name,
// error location, and the HTTP status as StatusCode); any status but an operation's own comes back
// as this record. It matches an equal one (same status and text).
using Error = errs::Problem;

// A target for Is that matches any API error with this HTTP status (a gone object's 404).
tivrak::Error StatusError(int64_t http_status);

class ClientLists {
 public:
  virtual ~ClientLists() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/clientlists/operations.def"
};

// A client over the shared session.
std::shared_ptr<ClientLists> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::clientlists
