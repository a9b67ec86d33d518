// Client of the stream API ("/larkflow-config-api/v4"), the newer generation of the log-streaming
// API: streams addressed by ID alone, created, read, replaced, patched, deleted and listed a page
// at a time, activated and deactivated, their activation history, and the data set field catalog.
#pragma once

#include <memory>
#include <string>

#include "apiclient/larkflow/table.h"
#include "apiclient/larkflow/v4/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::larkflow::v4 {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
#define LARKFLOW_OP LARKFLOW_OP_SENTINEL
#include "apiclient/larkflow/v4/operations.def"

// Matched by an API error of status 400 and type "bad-request".
inline const tivrak::Error ErrBadRequest = tivrak::Error::New("bad request");
// Matched by an API error of status 403 and type "forbidden".
inline const tivrak::Error ErrForbiddenRequest = tivrak::Error::New("forbidden request");
// Matched by a failure of an operation on one stream whose API error says it does not exist.
inline const tivrak::Error ErrStreamNotFound = tivrak::Error::New("stream not found");
// Matched by an API error of status 503.
inline const tivrak::Error ErrServiceUnavailable = tivrak::Error::New("service unavailable");

// The API error record, from a problem-details body; Status is always the answer's. Its text is
// "API error: " and the record as tab-indented JSON. It matches ErrBadRequest,
// ErrForbiddenRequest and ErrServiceUnavailable by status and type, and a record target by the
// fields the target sets (nested errors position by position), so a target with only Status 409
// matches every error of that status.
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Instance;
  int64_t Status = 0;
  std::string Detail;
  std::string ProblemID;
  json::List<Error> Errors;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
  // Whether the error says the stream does not exist.
  bool IsStreamNotFound() const;
};

class LF {
 public:
  virtual ~LF() = default;
#define LARKFLOW_OP LARKFLOW_OP_METHOD
#include "apiclient/larkflow/v4/operations.def"
};

// A client over the shared session.
std::unique_ptr<LF> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::larkflow::v4
