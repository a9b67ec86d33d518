// Client of the domain-validation API: registers domains whose ownership must be proven, lists,
// reads and searches them with their challenges, validates them now, invalidates and removes them.
#pragma once

#include <memory>
#include <string>

#include "apiclient/domainownership/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::domainownership {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
inline const tivrak::Error ErrAddDomains = tivrak::Error::New("add domains");
inline const tivrak::Error ErrDeleteDomain = tivrak::Error::New("delete domain");
inline const tivrak::Error ErrDeleteDomains = tivrak::Error::New("delete domains");
inline const tivrak::Error ErrListDomains = tivrak::Error::New("list domains");
inline const tivrak::Error ErrGetDomain = tivrak::Error::New("get domain");
inline const tivrak::Error ErrSearchDomains = tivrak::Error::New("search domains");
inline const tivrak::Error ErrValidateDomains = tivrak::Error::New("validate domains");
inline const tivrak::Error ErrInvalidateDomain = tivrak::Error::New("invalidate domain");
inline const tivrak::Error ErrInvalidateDomains = tivrak::Error::New("invalidate domains");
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
// status and text) and nothing else.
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

class DomainOwnership {
 public:
  virtual ~DomainOwnership() = default;
  virtual Result<AddDomainsResponse> AddDomains(const Context& ctx, AddDomainsRequest req) = 0;
  virtual Status DeleteDomain(const Context& ctx, DeleteDomainRequest req) = 0;
  virtual Status DeleteDomains(const Context& ctx, DeleteDomainsRequest req) = 0;
  virtual Result<GetDomainResponse> GetDomain(const Context& ctx, GetDomainRequest req) = 0;
  virtual Result<InvalidateDomainResponse> InvalidateDomain(const Context& ctx, InvalidateDomainRequest req) = 0;
  virtual Result<InvalidateDomainsResponse> InvalidateDomains(const Context& ctx, InvalidateDomainsRequest req) = 0;
  virtual Result<ListDomainsResponse> ListDomains(const Context& ctx, ListDomainsRequest req) = 0;
  virtual Result<SearchDomainsResponse> SearchDomains(const Context& ctx, SearchDomainsRequest req) = 0;
  virtual Result<ValidateDomainsResponse> ValidateDomains(const Context& ctx, ValidateDomainsRequest req) = 0;
};

// A client over the shared session.
std::unique_ptr<DomainOwnership> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::domainownership
