// Client of the domain-validation API: registers domains whose ownership must be proven, lists,
// reads and searches them with their challenges, validates them now, invalidates and removes them.
#pragma once

#include <memory>
#include <string>

#include "apiclient/domainownership/types.h"
#include "apiclient/frame/table.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::domainownership {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/domainownership/operations.def"
inline const tivrak::Error ErrDomainNameBlank = tivrak::Error::New("cannot be blank");
inline const tivrak::Error ErrDomainNameTooLong = tivrak::Error::New("cannot exceed 200 characters");
inline const tivrak::Error ErrInvalidNameFormat = tivrak::Error::New("invalid name format");

inline constexpr std::string_view kAddDomainsHint =
    "Domain must: not be empty, not begin with '*', not begin or end with whitespace, and not exceed 200 "
    "characters";

struct ErrorDetail {
  std::string Type, Title, Detail, ProblemID, Field;
  TIVRAK_JSON_RECORD(ErrorDetail);
};

// The API error record, decoded from a problem-details body. It matches an equal record (same
// status and text) and StatusError of its status.
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  int64_t Status = 0;
  json::List<ErrorDetail> Errors;
  std::string ProblemID;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

// A target any error record of this HTTP status matches (StatusError(404): no such domain).
tivrak::Error StatusError(int64_t http_status);

class DomainOwnership {
 public:
  virtual ~DomainOwnership() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/domainownership/operations.def"
};

// A client over the shared session.
std::unique_ptr<DomainOwnership> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::domainownership
