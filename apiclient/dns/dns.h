// Client of the authoritative DNS API: zones with their change lists, zone files and DNSSEC
// status, record sets one at a time or in bulk, the parsing of their RDATA, TSIG keys and bulk
// zone requests.
//
// Record writes, record-set writes and zone writes each run one at a time in the process (three
// locks shared by every client); a caller that serialises its record or record-set writes itself
// passes RecLock {false}.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apiclient/dns/rdata.h"
#include "apiclient/dns/types.h"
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

// The API error record of an answer with an unexpected status, returned as it is. A missing
// object is StatusCode 404. It matches the same record, or one with the same status and text.
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int StatusCode = 0;  // the HTTP status; not part of the body
  TIVRAK_JSON_RECORD(Error);

  // "Title: %s; Type: %s; Detail: %s"
  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

class DNS {
 public:
  virtual ~DNS() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/dns/operations.def"
};

// A client over the shared session.
std::shared_ptr<DNS> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::dns
