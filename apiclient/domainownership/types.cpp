#include "apiclient/domainownership/types.h"

#include "apiclient/domainownership/domainownership.h"

namespace tivrak::apiclient::domainownership {

TIVRAK_JSON_DESCRIBE(Domain, .Fields(TIVRAK_JSON_MEMBERS(DomainName, ValidationScope)))
TIVRAK_JSON_DESCRIBE(ValidateDomain,
                     .Fields(TIVRAK_JSON_MEMBERS(DomainName, ValidationMethod, ValidationScope)))
TIVRAK_JSON_DESCRIBE(AddDomainsRequest, .Fields(TIVRAK_JSON_MEMBERS(Domains)))
TIVRAK_JSON_DESCRIBE(DeleteDomainsRequest, .Fields(TIVRAK_JSON_MEMBERS(Domains)))
TIVRAK_JSON_DESCRIBE(ValidateDomainsRequest, .Fields(TIVRAK_JSON_MEMBERS(Domains)))
TIVRAK_JSON_DESCRIBE(SearchDomainsBody, .Fields(TIVRAK_JSON_MEMBERS(Domains)))

TIVRAK_JSON_DESCRIBE(CnameRecord, .Fields(TIVRAK_JSON_MEMBERS(Name, Target)))
TIVRAK_JSON_DESCRIBE(TXTRecord, .Fields(TIVRAK_JSON_MEMBERS(Name, Value)))
TIVRAK_JSON_DESCRIBE(HTTPFile, .Fields(TIVRAK_JSON_MEMBERS(Path, Content, ContentType)))
TIVRAK_JSON_DESCRIBE(HTTPRedirect, .Fields(TIVRAK_JSON_MEMBERS(From, To)))
TIVRAK_JSON_DESCRIBE(ValidationChallenge, .Fields(TIVRAK_JSON_MEMBERS(CnameRecord, TXTRecord, HTTPFile,
                                                                      HTTPRedirect, ExpirationDate)))
TIVRAK_JSON_DESCRIBE(AddDomainError,
                     .Fields(TIVRAK_JSON_MEMBERS(Detail, DomainName, Title, Type, ValidationScope)))
TIVRAK_JSON_DESCRIBE(AddDomainSuccess,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, DomainName, DomainStatus, ValidationScope,
                                                 ValidationMethod, ValidationRequestedBy,
                                                 ValidationRequestedDate, ValidationCompletedDate,
                                                 ValidationChallenge)))
TIVRAK_JSON_DESCRIBE(AddDomainsResponse, .Fields(TIVRAK_JSON_MEMBERS(Errors, Successes)))
TIVRAK_JSON_DESCRIBE(DomainItem, .Fields(TIVRAK_JSON_MEMBERS(AccountID, DomainName, DomainStatus,
                                                             ValidationChallenge, ValidationCompletedDate,
                                                             ValidationMethod, ValidationRequestedBy,
                                                             ValidationRequestedDate, ValidationScope)))
TIVRAK_JSON_DESCRIBE(Metadata, .Fields(TIVRAK_JSON_MEMBERS(HasNext, HasPrevious, Page, PageSize, TotalItems)))
TIVRAK_JSON_DESCRIBE(Link, .Fields(TIVRAK_JSON_MEMBERS(Href, Rel)))
TIVRAK_JSON_DESCRIBE(ListDomainsResponse, .Fields(TIVRAK_JSON_MEMBERS(Domains, Metadata, Links)))
TIVRAK_JSON_DESCRIBE(DomainStatusHistory,
                     .Fields(TIVRAK_JSON_MEMBERS(DomainStatus, ModifiedDate, ModifiedUser, Message)))
TIVRAK_JSON_DESCRIBE(GetDomainResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, DomainName, DomainStatus, DomainStatusHistory,
                                                 ValidationChallenge, ValidationCompletedDate,
                                                 ValidationMethod, ValidationRequestedBy,
                                                 ValidationRequestedDate, ValidationScope)))
TIVRAK_JSON_DESCRIBE(SearchDomainItem,
                     .Fields(TIVRAK_JSON_MEMBERS(DomainName, DomainStatus, ValidationScope, ValidationLevel,
                                                 AccountID, ValidationMethod, ValidationRequestedBy,
                                                 ValidationRequestedDate, ValidationCompletedDate,
                                                 ValidationChallenge)))
TIVRAK_JSON_DESCRIBE(SearchDomainsResponse, .Fields(TIVRAK_JSON_MEMBERS(Domains)))
TIVRAK_JSON_DESCRIBE(ValidateDomainResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(DomainName, DomainStatus, ValidationScope)))
TIVRAK_JSON_DESCRIBE(ValidateDomainsResponse, .Fields(TIVRAK_JSON_MEMBERS(Domains)))
TIVRAK_JSON_DESCRIBE(InvalidateDomainResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(DomainName, DomainStatus, ValidationScope)))
TIVRAK_JSON_DESCRIBE(InvalidateDomainsResponse, .Fields(TIVRAK_JSON_MEMBERS(Domains)))

TIVRAK_JSON_DESCRIBE(ErrorDetail, .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail, ProblemID, Field)))
TIVRAK_JSON_DESCRIBE(Error, .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail, Instance, Status))
                                .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Errors))
                                .Fields(TIVRAK_JSON_MEMBERS(ProblemID)))

}  // namespace tivrak::apiclient::domainownership
