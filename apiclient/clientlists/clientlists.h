// Client of the client-list API: named, versioned lists of IP addresses, locations, AS numbers,
// fingerprints, hashes, user IDs, domains or header values, with their items, their activation on
// the staging and production networks, and the translation of user names into user IDs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "apiclient/clientlists/types.h"
#include "apiclient/frame/table.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::clientlists {

// The cause of every refused request record; the package has no sentinel per operation.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");

// The API error record, decoded from a problem-details body; any status but an operation's own
// comes back as this record. It matches an equal one (same status and text).
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int64_t StatusCode = 0;  // the HTTP status; not in the body
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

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
