// Client of the per-log-type log-streaming API ("/larkflow-config-api/v3"): streams of one log type
// created, read, updated, deleted, listed, activated and deactivated, their activation history,
// and the look-ups that give a new stream its scope (the properties of a group, the data set
// field catalog, security configurations, resolver service IDs). The stream API of the newer
// generation is apiclient/larkflow/v4.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apiclient/larkflow/table.h"
#include "apiclient/larkflow/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::larkflow {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
#define LARKFLOW_OP LARKFLOW_OP_SENTINEL
#include "apiclient/larkflow/operations.def"

// Matched by a failure of an operation on one stream (get, update, delete, activate, deactivate,
// activation history) whose API error says the stream does not exist.
inline const tivrak::Error ErrStreamNotFound = tivrak::Error::New("stream not found");
// Matched by an API error saying the stream has settings only the stream API manages.
inline const tivrak::Error ErrRequiresV4 = tivrak::Error::New("stream requires the Larkflow V4 API");
// Matched by an API error with a status from 500 to 599.
inline const tivrak::Error ErrServerError = tivrak::Error::New("server error");
// Matched by an API error with status 403.
inline const tivrak::Error ErrForbidden = tivrak::Error::New("forbidden");

// A nested problem of an API error.
struct RequestErrors {
  std::string Type;
  std::string Title;
  std::string Instance;
  std::string Detail;
  TIVRAK_JSON_RECORD(RequestErrors);
};

// The API error record, from a problem-details body; StatusCode is always the answer's status.
// Its text is "API error: " and the record as tab-indented JSON. It matches ErrRequiresV4,
// ErrServerError and ErrForbidden by its contents, and another record when that is the same
// record or has the same status and text.
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  int64_t StatusCode = 0;
  json::List<RequestErrors> Errors;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
  // Whether the error says the stream does not exist.
  bool IsStreamNotFound() const;
  // Whether the error says the stream has settings only the stream API manages.
  bool RequiresV4() const;
};

class LF {
 public:
  virtual ~LF() = default;
#define LARKFLOW_OP LARKFLOW_OP_METHOD
#include "apiclient/larkflow/operations.def"
};

// A client over the shared session.
std::unique_ptr<LF> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::larkflow
