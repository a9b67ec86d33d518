// Client of the authoritative DNS API: zones with their change lists, zone files and DNSSEC
// status, record sets one at a time or in bulk, the parsing of their RDATA, TSIG keys and bulk
// zone requests.
//
// Record writes, record-set writes and zone writes each run one at a time in the process (three
// locks shared by every client); a caller that serialises its record or record-set writes itself
// passes RecLock {false}.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/dns/rdata.h"
#include "apiclient/dns/types.h"
#include "apiclient/errs/problem.h"
#include "apiclient/frame/table.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::dns {

// Every invalid request wraps this; the operation's own value is named in the text only.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/dns/operations.def"

// The API error record of an answer with an unexpected status, returned as it is (type, title,
// detail, instance, behavior name, error location, and the HTTP status as StatusCode: 404 for a
// missing object). Its text is "Title: %s; Type: %s; Detail: %s". It matches the same record, or
// one with the same status and text.
using Error = errs::Problem;

class DNS {
 public:
  virtual ~DNS() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/dns/operations.def"
};

// The members of this API whose values are secret, which every trace dump of its requests masks
// beside the secret words (whatever a member is called).
std::span<const std::string_view> SecretMembers();

// A client over the shared session.
std::shared_ptr<DNS> Client(std::shared_ptr<session::Session> session);

// Runs `hook` whenever a call starts waiting for a write lock that another call holds (for tests of
// the locks); an empty one removes it.
void SetWriteLockWaitHook(std::function<void()> hook);

}  // namespace tivrak::apiclient::dns
