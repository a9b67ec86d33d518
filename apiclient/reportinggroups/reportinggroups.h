// Client of the CP-code and reporting-group API: creates, reads, lists, updates and deletes
// reporting groups, lists their products, reads the water-mark limits of a contract, and lists,
// reads and updates CP codes.
#pragma once

#include <memory>
#include <string>

#include "apiclient/frame/table.h"
#include "apiclient/reportinggroups/types.h"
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
namespace log {
class Interface;
}
}  // namespace tivrak::apiclient

namespace tivrak::apiclient::reportinggroups {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/reportinggroups/operations.def"

struct SecondaryError {
  std::string Code;
  std::string Message;
  TIVRAK_JSON_RECORD(SecondaryError);
};

// The API error record. As a target of Is, every field left empty matches anything: a record
// with only HTTPStatus 404 matches every API error with that status.
class Error final : public ErrorRecord {
 public:
  std::string Code;
  std::string Title;
  std::string IncidentID;
  json::List<SecondaryError> Details;
  int HTTPStatus = 0;  // never in the JSON
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

// A target for Is that matches any API error with this HTTP status.
tivrak::Error StatusError(int http_status);

class ReportingGroups {
 public:
  virtual ~ReportingGroups() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/reportinggroups/operations.def"
};

// A client over the shared session.
std::unique_ptr<ReportingGroups> Client(std::shared_ptr<session::Session> session);

// The client's decoding of an answer with an unexpected status into an Error record.
tivrak::Error DecodeError(std::shared_ptr<session::Session> session, const http::Response& answer);

// The limits a create answer carries in its headers; a header that is missing or not a number
// is logged as a warning and left absent.
ResourceLimitsMetadata ExtractReportingGroupLimitHeaders(const http::Response& answer, const log::Interface& logger);

}  // namespace tivrak::apiclient::reportinggroups
