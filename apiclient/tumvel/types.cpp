/*
 * Maps the request and response structs of an API for properties, includes, hostnames, activations
 * and CP codes to JSON, with one description chain per struct. A chain names members in groups,
 * and json::kOmitEmpty applies to the group or field it is passed to, so a list is split wherever
 * that option changes. Where a key is given as a literal it is fixed apart from the member name:
 * IgnoreHTTPErrors is "ignoreHttpErrors", CPCode::ID is "cpcodeId". Shared parts come in through
 * .Embed on a member or .Base on a parent struct, while list payloads mostly nest through small
 * structs that hold Items.
 */
#include "apiclient/tumvel/types.h"

namespace tivrak::apiclient::tumvel {

// Common envelope that other descriptions pull in with .Embed, so a change here reaches each of
// them; GetActivationResponse gets it through two levels, by way of GetActivationsResponse. All
// six fields carry json::kOmitEmpty. GetRuleTreeResponse, GetIncludeRuleTreeResponse and
// UpdateIncludeRuleTreeResponse also list an Etag of their own beside the embedded one, without
// that option, so consider both entries when changing Etag. UpdateRulesResponse does not embed
// this struct: it lists the same six names itself, without json::kOmitEmpty, and has to be edited
// separately.
TIVRAK_JSON_DESCRIBE(Response, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID,
                                                                             Etag, Errors, Warnings)))

TIVRAK_JSON_DESCRIBE(ComplianceRecordNone,
                     .Fields(TIVRAK_JSON_MEMBERS(CustomerEmail, PeerReviewedBy, UnitTested))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(TicketID))
                         .Fields(TIVRAK_JSON_MEMBERS(NoncomplianceReason)))

TIVRAK_JSON_DESCRIBE(ComplianceRecordOther, .Fields(TIVRAK_JSON_MEMBERS(OtherNoncomplianceReason))
                                                .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(TicketID))
                                                .Fields(TIVRAK_JSON_MEMBERS(NoncomplianceReason)))

TIVRAK_JSON_DESCRIBE(
    ComplianceRecordNoProductionTraffic,
    .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(TicketID)).Fields(TIVRAK_JSON_MEMBERS(NoncomplianceReason)))

TIVRAK_JSON_DESCRIBE(ComplianceRecordEmergency, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(TicketID))
                                                    .Fields(TIVRAK_JSON_MEMBERS(NoncomplianceReason)))

TIVRAK_JSON_DESCRIBE(ActivationFallbackInfo,
                     .Fields(TIVRAK_JSON_MEMBERS(FastFallbackAttempted, FallbackVersion, CanFastFallback,
                                                 SteadyStateTime, FastFallbackExpirationTime))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(FastFallbackRecoveryState)))

TIVRAK_JSON_DESCRIBE(Activation,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AccountID, ActivationID, ActivationType))
                         .Fields(TIVRAK_JSON_MEMBERS(UseFastFallback))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(FallbackInfo, AcknowledgeWarnings))
                         .Fields(TIVRAK_JSON_MEMBERS(AcknowledgeAllWarnings))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(FastPush, FMAActivationState, GroupID))
                         .Field("ignoreHttpErrors", &Activation::IgnoreHTTPErrors, json::kOmitEmpty)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(PropertyName, PropertyID))
                         .Fields(TIVRAK_JSON_MEMBERS(PropertyVersion, Network))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Status, SubmitDate, UpdateDate, Note))
                         .Fields(TIVRAK_JSON_MEMBERS(NotifyEmails))
                         .Field("complianceRecord", &Activation::ComplianceRecordWire, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(ActivationsItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(CreateActivationResponse,
                     .Embed(&CreateActivationResponse::Response).Fields(TIVRAK_JSON_MEMBERS(ActivationLink)))

TIVRAK_JSON_DESCRIBE(GetActivationsResponse,
                     .Embed(&GetActivationsResponse::Response).Fields(TIVRAK_JSON_MEMBERS(Activations)))

TIVRAK_JSON_DESCRIBE(GetActivationResponse,
    .Embed(&GetActivationResponse::GetActivationsResponse))

TIVRAK_JSON_DESCRIBE(CancelActivationResponse, .Fields(TIVRAK_JSON_MEMBERS(Activations)))

TIVRAK_JSON_DESCRIBE(StatusItem, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Status)))

TIVRAK_JSON_DESCRIBE(ValidationCname, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Hostname, Target)))

TIVRAK_JSON_DESCRIBE(AuthorizationResult, .Fields(TIVRAK_JSON_MEMBERS(Message, Source, Timestamp)))

TIVRAK_JSON_DESCRIBE(DNSAuthorization, .Fields(TIVRAK_JSON_MEMBERS(Result, Value)))

TIVRAK_JSON_DESCRIBE(HTTPAuthorization, .Fields(TIVRAK_JSON_MEMBERS(Body, Result, URL)))

TIVRAK_JSON_DESCRIBE(Authorization, .Fields(TIVRAK_JSON_MEMBERS(DNS01, HTTP01, Status, ValidUntil)))

TIVRAK_JSON_DESCRIBE(CertStatusItem, .Fields(TIVRAK_JSON_MEMBERS(ValidationCname))
                                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Staging, Production))
                                         .Fields(TIVRAK_JSON_MEMBERS(Authorization)))

TIVRAK_JSON_DESCRIBE(OSTRELCertStatus,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ECDSAProductionStatus, ECDSAStagingStatus,
                                                                   RSAProductionStatus, RSAStagingStatus)))

TIVRAK_JSON_DESCRIBE(OSTRELCertStatusItem, .Fields(TIVRAK_JSON_MEMBERS(KeyType, Network, Status)))

TIVRAK_JSON_DESCRIBE(OSTRELCertificates,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ECDSACertID, RSACertID)))

TIVRAK_JSON_DESCRIBE(OSTRELCertificatesResp,
                     .Base<tumvel::OSTRELCertificates>().Fields(TIVRAK_JSON_MEMBERS(ECDSACertLink,
                                                                                    RSACertLink)))

TIVRAK_JSON_DESCRIBE(MTLS, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CASetID))
                               .Field("checkClientOcsp", &MTLS::CheckClientOCSP, json::kOmitEmpty)
                               .Field("sendCaSetClient", &MTLS::SendCASetClient, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(MTLSResp, .Base<tumvel::MTLS>().Fields(TIVRAK_JSON_MEMBERS(CASetLink)))

TIVRAK_JSON_DESCRIBE(TLSConfiguration,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CipherProfile))
                         .Field("disallowedTlsVersions", &TLSConfiguration::DisallowedTLSVersions,
                                json::kOmitEmpty)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(StapleServerOcspResponse, FIPSMode)))

TIVRAK_JSON_DESCRIBE(FileContentMethod, .Fields(TIVRAK_JSON_MEMBERS(Body, URL)))

TIVRAK_JSON_DESCRIBE(RedirectMethod, .Fields(TIVRAK_JSON_MEMBERS(HTTPRedirectFrom, HTTPRedirectTo)))

TIVRAK_JSON_DESCRIBE(ValidationHTTP, .Fields(TIVRAK_JSON_MEMBERS(FileContentMethod, RedirectMethod)))

TIVRAK_JSON_DESCRIBE(ValidationTXT, .Fields(TIVRAK_JSON_MEMBERS(ChallengeToken, Hostname)))

TIVRAK_JSON_DESCRIBE(HostnameItem,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(OSTRELCertStatus, OSTRELCertificates))
                         .Fields(TIVRAK_JSON_MEMBERS(CertStatus, CnameFrom, CnameType))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(MTLS))
                         .Fields(TIVRAK_JSON_MEMBERS(ProductionCertType, ProductionCnameTo,
                                                     ProductionEdgeHostnameID, StagingCertType))
                         .Field("StagingCnameTo", &HostnameItem::StagingCnameTo)
                         .Fields(TIVRAK_JSON_MEMBERS(StagingEdgeHostnameID))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(TLSConfiguration)))

TIVRAK_JSON_DESCRIBE(HostnamesResponseItems, .Fields(TIVRAK_JSON_MEMBERS(Items, CurrentItemCount, NextLink,
                                                                         PreviousLink, TotalItems)))

TIVRAK_JSON_DESCRIBE(ListActivePropertyHostnamesResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, AvailableSort, ContractID, CurrentSort,
                                                 DefaultSort, GroupID, PropertyID, PropertyName, Hostnames)))

TIVRAK_JSON_DESCRIBE(HostnameDiffItem,
                     .Fields(TIVRAK_JSON_MEMBERS(CnameFrom, ProductionCertProvisioningType, ProductionCnameTo,
                                                 ProductionCnameType, ProductionEdgeHostnameID,
                                                 StagingCertProvisioningType, StagingCnameTo,
                                                 StagingCnameType, StagingEdgeHostnameID)))

TIVRAK_JSON_DESCRIBE(HostnamesDiffResponseItems,
                     .Fields(TIVRAK_JSON_MEMBERS(Items, CurrentItemCount, NextLink, PreviousLink,
                                                 TotalItems)))

TIVRAK_JSON_DESCRIBE(GetActivePropertyHostnamesDiffResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID, PropertyID, Hostnames)))

TIVRAK_JSON_DESCRIBE(
    ActiveAccountHostnameItem,
    .Fields(TIVRAK_JSON_MEMBERS(CnameFrom, ContractID, GroupID, LatestVersion, PropertyID, PropertyName,
                                PropertyType, ProductionCertType, ProductionCnameTo, ProductionCnameType,
                                ProductionEdgeHostnameID, ProductionProductID, StagingCertType,
                                StagingCnameTo, StagingCnameType, StagingEdgeHostnameID, StagingProductID)))

TIVRAK_JSON_DESCRIBE(ActiveAccountHostnames, .Fields(TIVRAK_JSON_MEMBERS(Items, CurrentItemCount, NextLink,
                                                                         PreviousLink, TotalItems)))

TIVRAK_JSON_DESCRIBE(ListActiveAccountHostnamesResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, AvailableSort, CurrentSort, DefaultSort,
                                                 Hostnames)))

TIVRAK_JSON_DESCRIBE(Property,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, AssetID, ContractID, GroupID, LatestVersion,
                                                 Note))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ProductionVersion))
                         .Fields(TIVRAK_JSON_MEMBERS(PropertyID, PropertyName))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(StagingVersion, PropertyType)))

TIVRAK_JSON_DESCRIBE(PropertiesItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(PropertyCloneFrom,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CloneFromVersionEtag, CopyHostnames))
                         .Fields(TIVRAK_JSON_MEMBERS(PropertyID, Version)))

TIVRAK_JSON_DESCRIBE(PropertyCreate,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CloneFrom))
                         .Fields(TIVRAK_JSON_MEMBERS(ProductID, PropertyName))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(RuleFormat, UseHostnameBucket)))

TIVRAK_JSON_DESCRIBE(Contract, .Fields(TIVRAK_JSON_MEMBERS(ContractID, ContractTypeName)))

TIVRAK_JSON_DESCRIBE(ContractsItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(Group, .Fields(TIVRAK_JSON_MEMBERS(GroupID, GroupName))
                                .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ParentGroupID))
                                .Field("contractIds", &Group::ContractIDs))

TIVRAK_JSON_DESCRIBE(GroupItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(ProductItem, .Fields(TIVRAK_JSON_MEMBERS(ProductName, ProductID)))

TIVRAK_JSON_DESCRIBE(ProductsItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(ClientSettingsBody, .Fields(TIVRAK_JSON_MEMBERS(RuleFormat, UsePrefixes)))

TIVRAK_JSON_DESCRIBE(GetPropertiesResponse, .Fields(TIVRAK_JSON_MEMBERS(Properties)))

TIVRAK_JSON_DESCRIBE(CreatePropertyResponse,
                     .Embed(&CreatePropertyResponse::Response).Fields(TIVRAK_JSON_MEMBERS(PropertyLink)))

TIVRAK_JSON_DESCRIBE(GetPropertyResponse,
                     .Embed(&GetPropertyResponse::Response).Fields(TIVRAK_JSON_MEMBERS(Properties)))

TIVRAK_JSON_DESCRIBE(RemovePropertyResponse, .Fields(TIVRAK_JSON_MEMBERS(Message)))

TIVRAK_JSON_DESCRIBE(GetContractsResponse, .Fields(TIVRAK_JSON_MEMBERS(AccountID, Contracts)))

TIVRAK_JSON_DESCRIBE(GetGroupsResponse, .Fields(TIVRAK_JSON_MEMBERS(AccountID, AccountName, Groups)))

TIVRAK_JSON_DESCRIBE(GetProductsResponse, .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, Products)))

TIVRAK_JSON_DESCRIBE(CPCode, .Field("cpcodeId", &CPCode::ID)
                                 .Field("cpcodeName", &CPCode::Name)
                                 .Fields(TIVRAK_JSON_MEMBERS(CreatedDate))
                                 .Field("productIds", &CPCode::ProductIDs))

TIVRAK_JSON_DESCRIBE(CPCodeItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(GetCPCodesResponse, .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID))
                                             .Field("cpcodes", &GetCPCodesResponse::CPCodes))

TIVRAK_JSON_DESCRIBE(CreateCPCode,
                     .Fields(TIVRAK_JSON_MEMBERS(ProductID)).Field("cpcodeName", &CreateCPCode::CPCodeName))

TIVRAK_JSON_DESCRIBE(CreateCPCodeResponse,
    .Field("cpcodeLink", &CreateCPCodeResponse::CPCodeLink))

TIVRAK_JSON_DESCRIBE(CPCodeContract, .Fields(TIVRAK_JSON_MEMBERS(ContractID))
                                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Status)))

TIVRAK_JSON_DESCRIBE(CPCodeProduct, .Fields(TIVRAK_JSON_MEMBERS(ProductID))
                                        .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ProductName)))

TIVRAK_JSON_DESCRIBE(CPCodeTimeZone,
    .Field("timezoneId", &CPCodeTimeZone::TimeZoneID)
    .Field("timezoneValue", &CPCodeTimeZone::TimeZoneValue, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(AccessGroup, .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID)))

TIVRAK_JSON_DESCRIBE(CPCodeDetailResponse,
                     .Field("cpcodeId", &CPCodeDetailResponse::ID)
                         .Field("cpcodeName", &CPCodeDetailResponse::Name)
                         .Fields(TIVRAK_JSON_MEMBERS(Purgeable, AccountID))
                         .Field("defaultTimezone", &CPCodeDetailResponse::DefaultTimeZone)
                         .Field("overrideTimezone", &CPCodeDetailResponse::OverrideTimeZone)
                         .Fields(TIVRAK_JSON_MEMBERS(Type, Contracts, Products, AccessGroup)))

TIVRAK_JSON_DESCRIBE(UpdateCPCodeRequest,
                     .Field("cpcodeId", &UpdateCPCodeRequest::ID)
                         .Field("cpcodeName", &UpdateCPCodeRequest::Name)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Purgeable))
                         .Field("overrideTimezone", &UpdateCPCodeRequest::OverrideTimeZone, json::kOmitEmpty)
                         .Fields(TIVRAK_JSON_MEMBERS(Contracts, Products)))

TIVRAK_JSON_DESCRIBE(PolicyAttribute, .Fields(TIVRAK_JSON_MEMBERS(AttributeType, Code, Name)))

TIVRAK_JSON_DESCRIBE(DeliveryPolicy, .Fields(TIVRAK_JSON_MEMBERS(PolicyType, PolicyAttributes)))

TIVRAK_JSON_DESCRIBE(UseCase,
                     .Fields(TIVRAK_JSON_MEMBERS(Option, Type)).Field("useCase", &UseCase::UseCaseName))

TIVRAK_JSON_DESCRIBE(EdgeHostnameGetItem,
                     .Field("edgeHostnameId", &EdgeHostnameGetItem::ID)
                         .Field("edgeHostnameDomain", &EdgeHostnameGetItem::Domain)
                         .Fields(TIVRAK_JSON_MEMBERS(ProductID, DeliveryPolicy, DomainPrefix, DomainSuffix))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Status))
                         .Fields(TIVRAK_JSON_MEMBERS(Secure, IPVersionBehavior))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(UseCases))
                         .Fields(TIVRAK_JSON_MEMBERS(HTTPSServiceBinding))
                         .Field("mapDetails:serialNumber", &EdgeHostnameGetItem::MapDetailsSerialNumber)
                         .Field("mapDetails:slotNumber", &EdgeHostnameGetItem::MapDetailsSlotNumber)
                         .Field("mapDetails:mapDomain", &EdgeHostnameGetItem::MapDetailsMapDomain))

TIVRAK_JSON_DESCRIBE(EdgeHostnameItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(GetEdgeHostnamesResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID, EdgeHostnames)))

TIVRAK_JSON_DESCRIBE(EdgeHostnameCreate,
                     .Fields(TIVRAK_JSON_MEMBERS(ProductID, DomainPrefix, DomainSuffix))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Secure, SecureNetwork, SlotNumber))
                         .Fields(TIVRAK_JSON_MEMBERS(IPVersionBehavior))
                         .Fields(json::kOmitEmpty,
                                 TIVRAK_JSON_MEMBERS(CertEnrollmentID, UseCases, HTTPSServiceBinding)))

TIVRAK_JSON_DESCRIBE(CreateEdgeHostnameResponse, .Fields(TIVRAK_JSON_MEMBERS(EdgeHostnameLink)))

TIVRAK_JSON_DESCRIBE(ValidateDomainsOwnershipRequestBody, .Fields(TIVRAK_JSON_MEMBERS(Hostnames)))

TIVRAK_JSON_DESCRIBE(HostnameValidationDetails,
                     .Fields(TIVRAK_JSON_MEMBERS(Hostname, DomainValidationStatus, ValidationScope,
                                                 ChallengeTokenExpiryDate, ValidationCname))
                         .Field("validationTxt", &HostnameValidationDetails::ValidationTXT)
                         .Field("validationHttp", &HostnameValidationDetails::ValidationHTTP))

TIVRAK_JSON_DESCRIBE(ValidateDomainsOwnershipResponse, .Fields(TIVRAK_JSON_MEMBERS(AccountID, Hostnames)))

TIVRAK_JSON_DESCRIBE(RuleOptions, .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(IsSecure)))

TIVRAK_JSON_DESCRIBE(RuleBehavior, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Locked))
                                       .Fields(TIVRAK_JSON_MEMBERS(Name, Options))
                                       .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(UUID))
                                       .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(TemplateUuid)))

TIVRAK_JSON_DESCRIBE(RuleCustomOverride, .Fields(TIVRAK_JSON_MEMBERS(Name, OverrideID)))

TIVRAK_JSON_DESCRIBE(RuleVariable, .Fields(TIVRAK_JSON_MEMBERS(Description, Hidden, Name, Sensitive, Value)))

TIVRAK_JSON_DESCRIBE(Rules,
                     .Fields(json::kOmitEmpty,
                             TIVRAK_JSON_MEMBERS(AdvancedOverride, Behaviors, Children, Comments, Criteria,
                                                 CriteriaLocked, CustomOverride))
                         .Fields(TIVRAK_JSON_MEMBERS(Name, Options))
                         .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(UUID))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(TemplateUuid, TemplateLink, Variables,
                                                                       CriteriaMustSatisfy)))

TIVRAK_JSON_DESCRIBE(
    RulesUpdate, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Comments)).Fields(TIVRAK_JSON_MEMBERS(Rules)))

TIVRAK_JSON_DESCRIBE(GetRuleTreeResponse,
                     .Embed(&GetRuleTreeResponse::Response)
                         .Fields(TIVRAK_JSON_MEMBERS(PropertyID, PropertyVersion, Etag, RuleFormat, Rules))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Comments)))

TIVRAK_JSON_DESCRIBE(RuleError,
                     .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail, Instance, BehaviorName, ErrorLocation)))

TIVRAK_JSON_DESCRIBE(RuleWarnings, .Fields(TIVRAK_JSON_MEMBERS(Title, Type, ErrorLocation, Detail,
                                                               CurrentRuleFormat, SuggestedRuleFormat)))

TIVRAK_JSON_DESCRIBE(UpdateRulesResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Comments))
                         .Fields(TIVRAK_JSON_MEMBERS(GroupID, PropertyID, PropertyVersion, Etag, RuleFormat,
                                                     Rules, Errors, Warnings)))

TIVRAK_JSON_DESCRIBE(RuleFormatItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(GetRuleFormatsResponse, .Fields(TIVRAK_JSON_MEMBERS(RuleFormats)))

TIVRAK_JSON_DESCRIBE(Include, .Fields(TIVRAK_JSON_MEMBERS(AccountID, AssetID, ContractID, GroupID, IncludeID,
                                                          IncludeName, IncludeType, LatestVersion,
                                                          ProductionVersion, PropertyType, StagingVersion)))

TIVRAK_JSON_DESCRIBE(IncludeItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(ParentProperty, .Fields(TIVRAK_JSON_MEMBERS(AccountID, AssetID, ContractID, GroupID))
                                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ProductionVersion))
                                         .Fields(TIVRAK_JSON_MEMBERS(PropertyID, PropertyName))
                                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(StagingVersion)))

TIVRAK_JSON_DESCRIBE(ParentPropertyItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(CloneIncludeFrom, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CloneFromVersionEtag))
                                           .Fields(TIVRAK_JSON_MEMBERS(IncludeID, Version)))

TIVRAK_JSON_DESCRIBE(CreateIncludeRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(IncludeName, IncludeType, ProductID))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(RuleFormat))
                         .Field("cloneFrom", &CreateIncludeRequest::CloneIncludeFrom, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(ListIncludesResponse, .Fields(TIVRAK_JSON_MEMBERS(Includes)))

TIVRAK_JSON_DESCRIBE(ListIncludeParentsResponse, .Fields(TIVRAK_JSON_MEMBERS(Properties)))

TIVRAK_JSON_DESCRIBE(GetIncludeResponse, .Fields(TIVRAK_JSON_MEMBERS(Includes)))

TIVRAK_JSON_DESCRIBE(CreateIncludeResponse, .Fields(TIVRAK_JSON_MEMBERS(IncludeLink)))

TIVRAK_JSON_DESCRIBE(DeleteIncludeResponse, .Fields(TIVRAK_JSON_MEMBERS(Message)))

TIVRAK_JSON_DESCRIBE(GetIncludeRuleTreeResponse,
                     .Embed(&GetIncludeRuleTreeResponse::Response)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Comments))
                         .Fields(TIVRAK_JSON_MEMBERS(Etag, IncludeID, IncludeName, IncludeType,
                                                     IncludeVersion, RuleFormat, Rules)))

TIVRAK_JSON_DESCRIBE(UpdateIncludeRuleTreeResponse,
                     .Embed(&UpdateIncludeRuleTreeResponse::Response)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Comments))
                         .Fields(TIVRAK_JSON_MEMBERS(Etag, IncludeID, IncludeName, IncludeType,
                                                     IncludeVersion, RuleFormat, Rules)))

TIVRAK_JSON_DESCRIBE(ActivateIncludeRequest,
                     .Field("includeVersion", &ActivateIncludeRequest::Version)
                         .Fields(TIVRAK_JSON_MEMBERS(Network, Note, NotifyEmails))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AcknowledgeWarnings))
                         .Fields(TIVRAK_JSON_MEMBERS(AcknowledgeAllWarnings))
                         .Field("ignoreHttpErrors", &ActivateIncludeRequest::IgnoreHTTPErrors,
                                json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(DeactivateIncludeRequest,
                     .Field("includeVersion", &DeactivateIncludeRequest::Version)
                         .Fields(TIVRAK_JSON_MEMBERS(Network, Note, NotifyEmails))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AcknowledgeWarnings))
                         .Fields(TIVRAK_JSON_MEMBERS(AcknowledgeAllWarnings))
                         .Field("ignoreHttpErrors", &DeactivateIncludeRequest::IgnoreHTTPErrors,
                                json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(ActivationIncludeResponse, .Fields(TIVRAK_JSON_MEMBERS(ActivationLink)))

TIVRAK_JSON_DESCRIBE(DeactivationIncludeResponse, .Fields(TIVRAK_JSON_MEMBERS(ActivationLink)))

TIVRAK_JSON_DESCRIBE(IncludeActivation,
                     .Fields(TIVRAK_JSON_MEMBERS(ActivationID, Network, ActivationType, Status, SubmitDate,
                                                 UpdateDate, Note, NotifyEmails, FMAActivationState,
                                                 FallbackInfo, IncludeID, IncludeName, IncludeType,
                                                 IncludeVersion, IncludeActivationID)))

TIVRAK_JSON_DESCRIBE(IncludeActivationsRes, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(CancelIncludeActivationResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID, Activations)))

TIVRAK_JSON_DESCRIBE(ListIncludeActivationsResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID, Activations)))

TIVRAK_JSON_DESCRIBE(ValidationSummary,
                     .Fields(TIVRAK_JSON_MEMBERS(CompletePercent, HasValidationError, HasValidationWarning,
                                                 HasSystemError, HasClientError, MessageState, ErrorMessage)))

TIVRAK_JSON_DESCRIBE(ErrorItem,
                     .Fields(TIVRAK_JSON_MEMBERS(VersionID, PropertyName, VersionNumber, HasValidationError,
                                                 HasValidationWarning, ValidationResultsLink)))

TIVRAK_JSON_DESCRIBE(ValidationProgress,
    .Field("errorItemsList", &ValidationProgress::ErrorItems))

TIVRAK_JSON_DESCRIBE(Validations,
                     .Fields(TIVRAK_JSON_MEMBERS(ValidationSummary, ValidationProgressItemList, Network)))

TIVRAK_JSON_DESCRIBE(GetIncludeActivationResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID, Activations))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Validations)))

TIVRAK_JSON_DESCRIBE(IncludeVersionRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(CreateFromVersion))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CreateFromVersionEtag)))

TIVRAK_JSON_DESCRIBE(CreateIncludeVersionRequest,
    .Embed(&CreateIncludeVersionRequest::IncludeVersionRequest))

TIVRAK_JSON_DESCRIBE(IncludeVersion, .Fields(TIVRAK_JSON_MEMBERS(UpdatedByUser, UpdatedDate, ProductionStatus,
                                                                 Etag, ProductID))
                                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Note, RuleFormat))
                                         .Field("includeVersion", &IncludeVersion::IncludeVersionNumber)
                                         .Fields(TIVRAK_JSON_MEMBERS(StagingStatus)))

TIVRAK_JSON_DESCRIBE(Versions, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(ListIncludeVersionsResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(IncludeID, IncludeName, AccountID, ContractID, GroupID,
                                                 AssetID, IncludeType))
                         .Field("versions", &ListIncludeVersionsResponse::IncludeVersions))

TIVRAK_JSON_DESCRIBE(GetIncludeVersionResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(IncludeID, IncludeName, AccountID, ContractID, GroupID,
                                                 AssetID, IncludeType))
                         .Field("versions", &GetIncludeVersionResponse::IncludeVersions))

TIVRAK_JSON_DESCRIBE(CreateIncludeVersionResponse,
    .Field("VersionLink", &CreateIncludeVersionResponse::VersionLink))

TIVRAK_JSON_DESCRIBE(Criteria, .Fields(TIVRAK_JSON_MEMBERS(Name, SchemaLink)))

TIVRAK_JSON_DESCRIBE(Behavior, .Fields(TIVRAK_JSON_MEMBERS(Name, SchemaLink)))

TIVRAK_JSON_DESCRIBE(AvailableCriteria, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(AvailableBehaviors, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(AvailableCriteriaResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID, ProductID, RuleFormat))
                         .Field("criteria", &AvailableCriteriaResponse::AvailableCriteria))

TIVRAK_JSON_DESCRIBE(AvailableBehaviorsResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID, ProductID, RuleFormat))
                         .Field("behaviors", &AvailableBehaviorsResponse::AvailableBehaviors))

TIVRAK_JSON_DESCRIBE(PropertyVersionGetItem,
                     .Fields(TIVRAK_JSON_MEMBERS(Etag, Note, ProductID, ProductionStatus, PropertyVersion,
                                                 RuleFormat, StagingStatus, UpdatedByUser, UpdatedDate)))

TIVRAK_JSON_DESCRIBE(PropertyVersionItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(GetPropertyVersionsResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(PropertyID, PropertyName, AccountID, ContractID, GroupID,
                                                 AssetID))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(PropertyType))
                         .Fields(TIVRAK_JSON_MEMBERS(Versions)))

TIVRAK_JSON_DESCRIBE(PropertyVersionCreate,
                     .Fields(TIVRAK_JSON_MEMBERS(CreateFromVersion))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CreateFromVersionEtag)))

TIVRAK_JSON_DESCRIBE(CreatePropertyVersionResponse, .Fields(TIVRAK_JSON_MEMBERS(VersionLink)))

TIVRAK_JSON_DESCRIBE(GetBehaviorsResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID, ProductID, RuleFormat))
                         .Field("behaviors", &GetBehaviorsResponse::AvailableBehaviors))

TIVRAK_JSON_DESCRIBE(GetCriteriaResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID, ProductID, RuleFormat))
                         .Field("criteria", &GetCriteriaResponse::AvailableCriteria))

TIVRAK_JSON_DESCRIBE(ExternalIncludeData,
                     .Field("id", &ExternalIncludeData::IncludeID)
                         .Field("name", &ExternalIncludeData::IncludeName)
                         .Fields(TIVRAK_JSON_MEMBERS(IncludeType, FileName, ProductName, RuleFormat)))

TIVRAK_JSON_DESCRIBE(ListReferencedIncludesResponse, .Fields(TIVRAK_JSON_MEMBERS(Includes)))

TIVRAK_JSON_DESCRIBE(SearchItem,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, AssetID, ContractID, EdgeHostname, GroupID,
                                                 Hostname, ProductionStatus, PropertyID, PropertyName,
                                                 PropertyVersion, StagingStatus, UpdatedByUser, UpdatedDate)))

TIVRAK_JSON_DESCRIBE(SearchItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(SearchResponse, .Fields(TIVRAK_JSON_MEMBERS(Versions)))

TIVRAK_JSON_DESCRIBE(Hostname,
                     .Fields(TIVRAK_JSON_MEMBERS(CnameType))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(EdgeHostnameID))
                         .Fields(TIVRAK_JSON_MEMBERS(CnameFrom))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CnameTo))
                         .Fields(TIVRAK_JSON_MEMBERS(CertProvisioningType))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(OSTRELCertificates, OSTRELCertID, MTLS,
                                                                       TLSConfiguration)))

TIVRAK_JSON_DESCRIBE(HostnameAdd, .Fields(TIVRAK_JSON_MEMBERS(CnameFrom))
                                      .Fields(json::kOmitEmpty,
                                              TIVRAK_JSON_MEMBERS(CnameType, CnameTo, CertProvisioningType,
                                                                  EdgeHostnameID, MTLS, TLSConfiguration,
                                                                  OSTRELCertificates, OSTRELCertID)))

TIVRAK_JSON_DESCRIBE(PatchPropertyVersionHostnamesRequestBody,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Add, Remove)))

TIVRAK_JSON_DESCRIBE(DomainOwnershipVerification,
                     .Fields(TIVRAK_JSON_MEMBERS(Status, ChallengeTokenExpiryDate, ValidationCname))
                         .Field("validationHttp", &DomainOwnershipVerification::ValidationHTTP)
                         .Field("validationTxt", &DomainOwnershipVerification::ValidationTXT))

TIVRAK_JSON_DESCRIBE(HostnameResponseItem,
                     .Fields(TIVRAK_JSON_MEMBERS(CnameType, EdgeHostnameID, CnameFrom, CnameTo,
                                                 CertProvisioningType, CertStatus, OSTRELCertStatus,
                                                 OSTRELCertificates, OSTRELCertID, OSTRELCertLink,
                                                 OSTRELCertStatuses, MTLS, TLSConfiguration,
                                                 DomainOwnershipVerification)))

TIVRAK_JSON_DESCRIBE(HostnameResponseItems, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(GetPropertyVersionHostnamesResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID, PropertyID, PropertyVersion,
                                                 Etag, PropertyName, Hostnames)))

TIVRAK_JSON_DESCRIBE(UpdatePropertyVersionHostnamesResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID, PropertyID, PropertyVersion,
                                                 Etag, PropertyName, Hostnames)))

TIVRAK_JSON_DESCRIBE(PatchPropertyVersionHostnamesResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID, Etag, PropertyID,
                                                 PropertyName, PropertyVersion, Hostnames)))

TIVRAK_JSON_DESCRIBE(HostnameHistoryItem, .Fields(TIVRAK_JSON_MEMBERS(Action, CertProvisioningType, CnameTo,
                                                                      ContractID, EdgeHostnameID, GroupID,
                                                                      Network, PropertyID, Timestamp, User)))

TIVRAK_JSON_DESCRIBE(HostnameHistory, .Fields(TIVRAK_JSON_MEMBERS(Items)))

TIVRAK_JSON_DESCRIBE(GetAuditHistoryResponse, .Fields(TIVRAK_JSON_MEMBERS(Hostname, History)))

TIVRAK_JSON_DESCRIBE(PatchPropertyHostnameBucketAdd,
                     .Fields(TIVRAK_JSON_MEMBERS(EdgeHostnameID, CertProvisioningType, CnameType, CnameFrom)))

TIVRAK_JSON_DESCRIBE(PatchPropertyHostnameBucketBody,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Add, Remove))
                         .Fields(TIVRAK_JSON_MEMBERS(Network))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(NotifyEmails, Note)))

TIVRAK_JSON_DESCRIBE(CertStatusPatchBucketItem,
                     .Fields(TIVRAK_JSON_MEMBERS(ValidationCname, Staging, Production)))

TIVRAK_JSON_DESCRIBE(PatchHostnameItem,
                     .Fields(TIVRAK_JSON_MEMBERS(CertProvisioningType, CnameFrom, CnameTo, CnameType,
                                                 EdgeHostnameID, CertStatus, Action)))

TIVRAK_JSON_DESCRIBE(PatchPropertyHostnameBucketResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ActivationLink, ActivationID, Hostnames)))

TIVRAK_JSON_DESCRIBE(HostnameActivationListItem,
                     .Fields(TIVRAK_JSON_MEMBERS(ActivationType, HostnameActivationID, PropertyName,
                                                 PropertyID, Network, Status, SubmitDate, UpdateDate))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Note, NotifyEmails)))

TIVRAK_JSON_DESCRIBE(PropertyHostnameItem,
                     .Fields(TIVRAK_JSON_MEMBERS(CertProvisioningType, CnameFrom, CnameTo, EdgeHostnameID,
                                                 CertStatus, Action)))

TIVRAK_JSON_DESCRIBE(HostnameActivationGetItem,
                     .Base<tumvel::HostnameActivationListItem>().Fields(json::kOmitEmpty,
                                                                        TIVRAK_JSON_MEMBERS(Hostnames)))

TIVRAK_JSON_DESCRIBE(HostnameActivationCancelItem,
                     .Base<tumvel::HostnameActivationListItem>().Fields(json::kOmitEmpty,
                                                                        TIVRAK_JSON_MEMBERS(PropertyVersion)))

TIVRAK_JSON_DESCRIBE(GetPropertyHostnameActivationResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID, HostnameActivation)))

TIVRAK_JSON_DESCRIBE(CancelPropertyHostnameActivationResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID, HostnameActivation)))

TIVRAK_JSON_DESCRIBE(HostnameActivationsList, .Fields(TIVRAK_JSON_MEMBERS(Items, TotalItems, CurrentItemCount,
                                                                          NextLink, PreviousLink)))

TIVRAK_JSON_DESCRIBE(ListPropertyHostnameActivationsResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GroupID, HostnameActivations)))

}  // namespace tivrak::apiclient::tumvel
