// Records of the domain-validation API.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::domainownership {

struct ValidationScope : json::NamedString {
  using NamedString::NamedString;
};
struct ValidationMethod : json::NamedString {
  using NamedString::NamedString;
};

inline const ValidationScope kScopeHost{"HOST"};
inline const ValidationScope kScopeDomain{"DOMAIN"};
inline const ValidationScope kScopeWildcard{"WILDCARD"};
inline const ValidationMethod kMethodDNSCname{"DNS_CNAME"};
inline const ValidationMethod kMethodDNSTXT{"DNS_TXT"};
inline const ValidationMethod kMethodHTTP{"HTTP"};

// ---- requests ----

struct Domain {
  std::string DomainName;
  domainownership::ValidationScope ValidationScope;
  TIVRAK_JSON_RECORD(Domain);
};

struct ValidateDomain {
  std::string DomainName;
  domainownership::ValidationMethod ValidationMethod;
  domainownership::ValidationScope ValidationScope;
  TIVRAK_JSON_RECORD(ValidateDomain);
};

struct AddDomainsRequest {
  json::List<Domain> Domains;
  TIVRAK_JSON_RECORD(AddDomainsRequest);
  Status Validate() const;
};
struct DeleteDomainsRequest {
  json::List<Domain> Domains;
  TIVRAK_JSON_RECORD(DeleteDomainsRequest);
  Status Validate() const;
};
using InvalidateDomainsRequest = DeleteDomainsRequest;
struct ValidateDomainsRequest {
  json::List<ValidateDomain> Domains;
  TIVRAK_JSON_RECORD(ValidateDomainsRequest);
  Status Validate() const;
};
struct SearchDomainsBody {
  json::List<Domain> Domains;
  TIVRAK_JSON_RECORD(SearchDomainsBody);
};
struct SearchDomainsRequest {
  bool IncludeAll = false;
  SearchDomainsBody Body;
  Status Validate() const;
};
struct DeleteDomainRequest {
  std::string DomainName;
  domainownership::ValidationScope ValidationScope;
  Status Validate() const;
};
using InvalidateDomainRequest = DeleteDomainRequest;
struct GetDomainRequest {
  std::string DomainName;
  domainownership::ValidationScope ValidationScope;
  bool IncludeDomainStatusHistory = false;
  Status Validate() const;
};
struct ListDomainsRequest {
  std::optional<bool> Paginate;
  int64_t Page = 0;
  int64_t PageSize = 0;
  Status Validate() const;
};

// ---- answers ----

struct CnameRecord {
  std::string Name, Target;
  TIVRAK_JSON_RECORD(CnameRecord);
};
struct TXTRecord {
  std::string Name, Value;
  TIVRAK_JSON_RECORD(TXTRecord);
};
struct HTTPFile {
  std::string Path, Content, ContentType;
  TIVRAK_JSON_RECORD(HTTPFile);
};
struct HTTPRedirect {
  std::string From, To;
  TIVRAK_JSON_RECORD(HTTPRedirect);
};
struct ValidationChallenge {
  domainownership::CnameRecord CnameRecord;
  domainownership::TXTRecord TXTRecord;
  std::optional<domainownership::HTTPFile> HTTPFile;
  std::optional<domainownership::HTTPRedirect> HTTPRedirect;
  Time ExpirationDate;
  TIVRAK_JSON_RECORD(ValidationChallenge);
};

struct AddDomainError {
  std::string Detail, DomainName, Title, Type, ValidationScope;
  TIVRAK_JSON_RECORD(AddDomainError);
};
struct AddDomainSuccess {
  std::string AccountID, DomainName, DomainStatus, ValidationScope;
  std::optional<std::string> ValidationMethod;
  std::string ValidationRequestedBy;
  Time ValidationRequestedDate;
  std::optional<Time> ValidationCompletedDate;
  domainownership::ValidationChallenge ValidationChallenge;
  TIVRAK_JSON_RECORD(AddDomainSuccess);
};
struct AddDomainsResponse {
  json::List<AddDomainError> Errors;
  json::List<AddDomainSuccess> Successes;
  TIVRAK_JSON_RECORD(AddDomainsResponse);
};

struct DomainItem {
  std::string AccountID, DomainName, DomainStatus;
  std::optional<domainownership::ValidationChallenge> ValidationChallenge;
  std::optional<Time> ValidationCompletedDate;
  std::optional<std::string> ValidationMethod;
  std::string ValidationRequestedBy;
  Time ValidationRequestedDate;
  std::string ValidationScope;
  TIVRAK_JSON_RECORD(DomainItem);
};
struct Metadata {
  bool HasNext = false, HasPrevious = false;
  int64_t Page = 0, PageSize = 0, TotalItems = 0;
  TIVRAK_JSON_RECORD(Metadata);
};
struct Link {
  std::string Href, Rel;
  TIVRAK_JSON_RECORD(Link);
};
struct ListDomainsResponse {
  json::List<DomainItem> Domains;
  domainownership::Metadata Metadata;
  json::List<Link> Links;
  TIVRAK_JSON_RECORD(ListDomainsResponse);
};

struct DomainStatusHistory {
  std::string DomainStatus;
  Time ModifiedDate;
  std::string ModifiedUser;
  std::optional<std::string> Message;
  TIVRAK_JSON_RECORD(DomainStatusHistory);
};
struct GetDomainResponse {
  std::string AccountID, DomainName, DomainStatus;
  json::List<domainownership::DomainStatusHistory> DomainStatusHistory;
  std::optional<domainownership::ValidationChallenge> ValidationChallenge;
  std::optional<Time> ValidationCompletedDate;
  std::optional<std::string> ValidationMethod;
  std::string ValidationRequestedBy;
  Time ValidationRequestedDate;
  std::string ValidationScope;
  TIVRAK_JSON_RECORD(GetDomainResponse);
};

struct SearchDomainItem {
  std::string DomainName, DomainStatus, ValidationScope, ValidationLevel;
  std::optional<std::string> AccountID, ValidationMethod, ValidationRequestedBy;
  std::optional<Time> ValidationRequestedDate, ValidationCompletedDate;
  std::optional<domainownership::ValidationChallenge> ValidationChallenge;
  TIVRAK_JSON_RECORD(SearchDomainItem);
};
struct SearchDomainsResponse {
  json::List<SearchDomainItem> Domains;
  TIVRAK_JSON_RECORD(SearchDomainsResponse);
};

struct ValidateDomainResponse {
  std::string DomainName, DomainStatus, ValidationScope;
  TIVRAK_JSON_RECORD(ValidateDomainResponse);
};
struct ValidateDomainsResponse {
  json::List<ValidateDomainResponse> Domains;
  TIVRAK_JSON_RECORD(ValidateDomainsResponse);
};
struct InvalidateDomainResponse {
  std::string DomainName, DomainStatus, ValidationScope;
  TIVRAK_JSON_RECORD(InvalidateDomainResponse);
};
struct InvalidateDomainsResponse {
  json::List<InvalidateDomainResponse> Domains;
  TIVRAK_JSON_RECORD(InvalidateDomainsResponse);
};

}  // namespace tivrak::apiclient::domainownership
