#include "apiclient/domainownership/types.h"

#include "apiclient/domainownership/domainownership.h"

namespace tivrak::apiclient::domainownership {

TIVRAK_JSON_DESCRIBE(Domain,
    .Field("domainName", &Domain::DomainName)
    .Field("validationScope", &Domain::ValidationScope))
TIVRAK_JSON_DESCRIBE(ValidateDomain,
    .Field("domainName", &ValidateDomain::DomainName)
    .Field("validationMethod", &ValidateDomain::ValidationMethod)
    .Field("validationScope", &ValidateDomain::ValidationScope))
TIVRAK_JSON_DESCRIBE(AddDomainsRequest, .Field("domains", &AddDomainsRequest::Domains))
TIVRAK_JSON_DESCRIBE(DeleteDomainsRequest, .Field("domains", &DeleteDomainsRequest::Domains))
TIVRAK_JSON_DESCRIBE(ValidateDomainsRequest, .Field("domains", &ValidateDomainsRequest::Domains))
TIVRAK_JSON_DESCRIBE(SearchDomainsBody, .Field("domains", &SearchDomainsBody::Domains))

TIVRAK_JSON_DESCRIBE(CnameRecord,
    .Field("name", &CnameRecord::Name)
    .Field("target", &CnameRecord::Target))
TIVRAK_JSON_DESCRIBE(TXTRecord,
    .Field("name", &TXTRecord::Name)
    .Field("value", &TXTRecord::Value))
TIVRAK_JSON_DESCRIBE(HTTPFile,
    .Field("path", &HTTPFile::Path)
    .Field("content", &HTTPFile::Content)
    .Field("contentType", &HTTPFile::ContentType))
TIVRAK_JSON_DESCRIBE(HTTPRedirect,
    .Field("from", &HTTPRedirect::From)
    .Field("to", &HTTPRedirect::To))
TIVRAK_JSON_DESCRIBE(ValidationChallenge,
    .Field("cnameRecord", &ValidationChallenge::CnameRecord)
    .Field("txtRecord", &ValidationChallenge::TXTRecord)
    .Field("httpFile", &ValidationChallenge::HTTPFile)
    .Field("httpRedirect", &ValidationChallenge::HTTPRedirect)
    .Field("expirationDate", &ValidationChallenge::ExpirationDate))
TIVRAK_JSON_DESCRIBE(AddDomainError,
    .Field("detail", &AddDomainError::Detail)
    .Field("domainName", &AddDomainError::DomainName)
    .Field("title", &AddDomainError::Title)
    .Field("type", &AddDomainError::Type)
    .Field("validationScope", &AddDomainError::ValidationScope))
TIVRAK_JSON_DESCRIBE(AddDomainSuccess,
    .Field("accountId", &AddDomainSuccess::AccountID)
    .Field("domainName", &AddDomainSuccess::DomainName)
    .Field("domainStatus", &AddDomainSuccess::DomainStatus)
    .Field("validationScope", &AddDomainSuccess::ValidationScope)
    .Field("validationMethod", &AddDomainSuccess::ValidationMethod)
    .Field("validationRequestedBy", &AddDomainSuccess::ValidationRequestedBy)
    .Field("validationRequestedDate", &AddDomainSuccess::ValidationRequestedDate)
    .Field("validationCompletedDate", &AddDomainSuccess::ValidationCompletedDate)
    .Field("validationChallenge", &AddDomainSuccess::ValidationChallenge))
TIVRAK_JSON_DESCRIBE(AddDomainsResponse,
    .Field("errors", &AddDomainsResponse::Errors)
    .Field("successes", &AddDomainsResponse::Successes))
TIVRAK_JSON_DESCRIBE(DomainItem,
    .Field("accountId", &DomainItem::AccountID)
    .Field("domainName", &DomainItem::DomainName)
    .Field("domainStatus", &DomainItem::DomainStatus)
    .Field("validationChallenge", &DomainItem::ValidationChallenge)
    .Field("validationCompletedDate", &DomainItem::ValidationCompletedDate)
    .Field("validationMethod", &DomainItem::ValidationMethod)
    .Field("validationRequestedBy", &DomainItem::ValidationRequestedBy)
    .Field("validationRequestedDate", &DomainItem::ValidationRequestedDate)
    .Field("validationScope", &DomainItem::ValidationScope))
TIVRAK_JSON_DESCRIBE(Metadata,
    .Field("hasNext", &Metadata::HasNext)
    .Field("hasPrevious", &Metadata::HasPrevious)
    .Field("page", &Metadata::Page)
    .Field("pageSize", &Metadata::PageSize)
    .Field("totalItems", &Metadata::TotalItems))
TIVRAK_JSON_DESCRIBE(Link,
    .Field("href", &Link::Href)
    .Field("rel", &Link::Rel))
TIVRAK_JSON_DESCRIBE(ListDomainsResponse,
    .Field("domains", &ListDomainsResponse::Domains)
    .Field("metadata", &ListDomainsResponse::Metadata)
    .Field("links", &ListDomainsResponse::Links))
TIVRAK_JSON_DESCRIBE(DomainStatusHistory,
    .Field("domainStatus", &DomainStatusHistory::DomainStatus)
    .Field("modifiedDate", &DomainStatusHistory::ModifiedDate)
    .Field("modifiedUser", &DomainStatusHistory::ModifiedUser)
    .Field("message", &DomainStatusHistory::Message))
TIVRAK_JSON_DESCRIBE(GetDomainResponse,
    .Field("accountId", &GetDomainResponse::AccountID)
    .Field("domainName", &GetDomainResponse::DomainName)
    .Field("domainStatus", &GetDomainResponse::DomainStatus)
    .Field("domainStatusHistory", &GetDomainResponse::DomainStatusHistory)
    .Field("validationChallenge", &GetDomainResponse::ValidationChallenge)
    .Field("validationCompletedDate", &GetDomainResponse::ValidationCompletedDate)
    .Field("validationMethod", &GetDomainResponse::ValidationMethod)
    .Field("validationRequestedBy", &GetDomainResponse::ValidationRequestedBy)
    .Field("validationRequestedDate", &GetDomainResponse::ValidationRequestedDate)
    .Field("validationScope", &GetDomainResponse::ValidationScope))
TIVRAK_JSON_DESCRIBE(SearchDomainItem,
    .Field("domainName", &SearchDomainItem::DomainName)
    .Field("domainStatus", &SearchDomainItem::DomainStatus)
    .Field("validationScope", &SearchDomainItem::ValidationScope)
    .Field("validationLevel", &SearchDomainItem::ValidationLevel)
    .Field("accountId", &SearchDomainItem::AccountID)
    .Field("validationMethod", &SearchDomainItem::ValidationMethod)
    .Field("validationRequestedBy", &SearchDomainItem::ValidationRequestedBy)
    .Field("validationRequestedDate", &SearchDomainItem::ValidationRequestedDate)
    .Field("validationCompletedDate", &SearchDomainItem::ValidationCompletedDate)
    .Field("validationChallenge", &SearchDomainItem::ValidationChallenge))
TIVRAK_JSON_DESCRIBE(SearchDomainsResponse, .Field("domains", &SearchDomainsResponse::Domains))
TIVRAK_JSON_DESCRIBE(ValidateDomainResponse,
    .Field("domainName", &ValidateDomainResponse::DomainName)
    .Field("domainStatus", &ValidateDomainResponse::DomainStatus)
    .Field("validationScope", &ValidateDomainResponse::ValidationScope))
TIVRAK_JSON_DESCRIBE(ValidateDomainsResponse, .Field("domains", &ValidateDomainsResponse::Domains))
TIVRAK_JSON_DESCRIBE(InvalidateDomainResponse,
    .Field("domainName", &InvalidateDomainResponse::DomainName)
    .Field("domainStatus", &InvalidateDomainResponse::DomainStatus)
    .Field("validationScope", &InvalidateDomainResponse::ValidationScope))
TIVRAK_JSON_DESCRIBE(InvalidateDomainsResponse, .Field("domains", &InvalidateDomainsResponse::Domains))

TIVRAK_JSON_DESCRIBE(ErrorDetail,
    .Field("type", &ErrorDetail::Type)
    .Field("title", &ErrorDetail::Title)
    .Field("detail", &ErrorDetail::Detail)
    .Field("problemId", &ErrorDetail::ProblemID)
    .Field("field", &ErrorDetail::Field))
TIVRAK_JSON_DESCRIBE(Error,
    .Field("type", &Error::Type)
    .Field("title", &Error::Title)
    .Field("detail", &Error::Detail)
    .Field("instance", &Error::Instance)
    .Field("status", &Error::Status)
    .Field("errors", &Error::Errors, json::kOmitEmpty)
    .Field("problemId", &Error::ProblemID))

}  // namespace tivrak::apiclient::domainownership
