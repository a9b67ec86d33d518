#include "apiclient/tumvel/types.h"

namespace tivrak::apiclient::tumvel {

TIVRAK_JSON_DESCRIBE(Response,
    .Field("accountId", &Response::AccountID, json::kOmitEmpty)
    .Field("contractId", &Response::ContractID, json::kOmitEmpty)
    .Field("groupId", &Response::GroupID, json::kOmitEmpty)
    .Field("etag", &Response::Etag, json::kOmitEmpty)
    .Field("errors", &Response::Errors, json::kOmitEmpty)
    .Field("warnings", &Response::Warnings, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(ComplianceRecordNone,
    .Field("customerEmail", &ComplianceRecordNone::CustomerEmail)
    .Field("peerReviewedBy", &ComplianceRecordNone::PeerReviewedBy)
    .Field("unitTested", &ComplianceRecordNone::UnitTested)
    .Field("ticketId", &ComplianceRecordNone::TicketID, json::kOmitEmpty)
    .Field("noncomplianceReason", &ComplianceRecordNone::NoncomplianceReason))

TIVRAK_JSON_DESCRIBE(ComplianceRecordOther,
    .Field("otherNoncomplianceReason", &ComplianceRecordOther::OtherNoncomplianceReason)
    .Field("ticketId", &ComplianceRecordOther::TicketID, json::kOmitEmpty)
    .Field("noncomplianceReason", &ComplianceRecordOther::NoncomplianceReason))

TIVRAK_JSON_DESCRIBE(ComplianceRecordNoProductionTraffic,
    .Field("ticketId", &ComplianceRecordNoProductionTraffic::TicketID, json::kOmitEmpty)
    .Field("noncomplianceReason", &ComplianceRecordNoProductionTraffic::NoncomplianceReason))

TIVRAK_JSON_DESCRIBE(ComplianceRecordEmergency,
    .Field("ticketId", &ComplianceRecordEmergency::TicketID, json::kOmitEmpty)
    .Field("noncomplianceReason", &ComplianceRecordEmergency::NoncomplianceReason))

TIVRAK_JSON_DESCRIBE(ActivationFallbackInfo,
    .Field("fastFallbackAttempted", &ActivationFallbackInfo::FastFallbackAttempted)
    .Field("fallbackVersion", &ActivationFallbackInfo::FallbackVersion)
    .Field("canFastFallback", &ActivationFallbackInfo::CanFastFallback)
    .Field("steadyStateTime", &ActivationFallbackInfo::SteadyStateTime)
    .Field("fastFallbackExpirationTime", &ActivationFallbackInfo::FastFallbackExpirationTime)
    .Field("fastFallbackRecoveryState", &ActivationFallbackInfo::FastFallbackRecoveryState, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(Activation,
    .Field("accountId", &Activation::AccountID, json::kOmitEmpty)
    .Field("activationId", &Activation::ActivationID, json::kOmitEmpty)
    .Field("activationType", &Activation::ActivationType, json::kOmitEmpty)
    .Field("useFastFallback", &Activation::UseFastFallback)
    .Field("fallbackInfo", &Activation::FallbackInfo, json::kOmitEmpty)
    .Field("acknowledgeWarnings", &Activation::AcknowledgeWarnings, json::kOmitEmpty)
    .Field("acknowledgeAllWarnings", &Activation::AcknowledgeAllWarnings)
    .Field("fastPush", &Activation::FastPush, json::kOmitEmpty)
    .Field("fmaActivationState", &Activation::FMAActivationState, json::kOmitEmpty)
    .Field("groupId", &Activation::GroupID, json::kOmitEmpty)
    .Field("ignoreHttpErrors", &Activation::IgnoreHTTPErrors, json::kOmitEmpty)
    .Field("propertyName", &Activation::PropertyName, json::kOmitEmpty)
    .Field("propertyId", &Activation::PropertyID, json::kOmitEmpty)
    .Field("propertyVersion", &Activation::PropertyVersion)
    .Field("network", &Activation::Network)
    .Field("status", &Activation::Status, json::kOmitEmpty)
    .Field("submitDate", &Activation::SubmitDate, json::kOmitEmpty)
    .Field("updateDate", &Activation::UpdateDate, json::kOmitEmpty)
    .Field("note", &Activation::Note, json::kOmitEmpty)
    .Field("notifyEmails", &Activation::NotifyEmails)
    .Field("complianceRecord", &Activation::ComplianceRecordWire, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(ActivationsItems,
    .Field("items", &ActivationsItems::Items))

TIVRAK_JSON_DESCRIBE(CreateActivationResponse,
    .Embed(&CreateActivationResponse::Response)
    .Field("activationLink", &CreateActivationResponse::ActivationLink))

TIVRAK_JSON_DESCRIBE(GetActivationsResponse,
    .Embed(&GetActivationsResponse::Response)
    .Field("activations", &GetActivationsResponse::Activations))

TIVRAK_JSON_DESCRIBE(GetActivationResponse,
    .Embed(&GetActivationResponse::GetActivationsResponse))

TIVRAK_JSON_DESCRIBE(CancelActivationResponse,
    .Field("activations", &CancelActivationResponse::Activations))

TIVRAK_JSON_DESCRIBE(StatusItem,
    .Field("status", &StatusItem::Status, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(ValidationCname,
    .Field("hostname", &ValidationCname::Hostname, json::kOmitEmpty)
    .Field("target", &ValidationCname::Target, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(AuthorizationResult,
    .Field("message", &AuthorizationResult::Message)
    .Field("source", &AuthorizationResult::Source)
    .Field("timestamp", &AuthorizationResult::Timestamp))

TIVRAK_JSON_DESCRIBE(DNSAuthorization,
    .Field("result", &DNSAuthorization::Result)
    .Field("value", &DNSAuthorization::Value))

TIVRAK_JSON_DESCRIBE(HTTPAuthorization,
    .Field("body", &HTTPAuthorization::Body)
    .Field("result", &HTTPAuthorization::Result)
    .Field("url", &HTTPAuthorization::URL))

TIVRAK_JSON_DESCRIBE(Authorization,
    .Field("dns01", &Authorization::DNS01)
    .Field("http01", &Authorization::HTTP01)
    .Field("status", &Authorization::Status)
    .Field("validUntil", &Authorization::ValidUntil))

TIVRAK_JSON_DESCRIBE(CertStatusItem,
    .Field("validationCname", &CertStatusItem::ValidationCname)
    .Field("staging", &CertStatusItem::Staging, json::kOmitEmpty)
    .Field("production", &CertStatusItem::Production, json::kOmitEmpty)
    .Field("authorization", &CertStatusItem::Authorization))

TIVRAK_JSON_DESCRIBE(OSTRELCertStatus,
    .Field("ecdsaProductionStatus", &OSTRELCertStatus::ECDSAProductionStatus, json::kOmitEmpty)
    .Field("ecdsaStagingStatus", &OSTRELCertStatus::ECDSAStagingStatus, json::kOmitEmpty)
    .Field("rsaProductionStatus", &OSTRELCertStatus::RSAProductionStatus, json::kOmitEmpty)
    .Field("rsaStagingStatus", &OSTRELCertStatus::RSAStagingStatus, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(OSTRELCertStatusItem,
    .Field("keyType", &OSTRELCertStatusItem::KeyType)
    .Field("network", &OSTRELCertStatusItem::Network)
    .Field("status", &OSTRELCertStatusItem::Status))

TIVRAK_JSON_DESCRIBE(OSTRELCertificates,
    .Field("ecdsaCertId", &OSTRELCertificates::ECDSACertID, json::kOmitEmpty)
    .Field("rsaCertId", &OSTRELCertificates::RSACertID, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(OSTRELCertificatesResp,
    .Base<tumvel::OSTRELCertificates>()
    .Field("ecdsaCertLink", &OSTRELCertificatesResp::ECDSACertLink)
    .Field("rsaCertLink", &OSTRELCertificatesResp::RSACertLink))

TIVRAK_JSON_DESCRIBE(MTLS,
    .Field("caSetId", &MTLS::CASetID, json::kOmitEmpty)
    .Field("checkClientOcsp", &MTLS::CheckClientOCSP, json::kOmitEmpty)
    .Field("sendCaSetClient", &MTLS::SendCASetClient, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(MTLSResp,
    .Base<tumvel::MTLS>()
    .Field("caSetLink", &MTLSResp::CASetLink))

TIVRAK_JSON_DESCRIBE(TLSConfiguration,
    .Field("cipherProfile", &TLSConfiguration::CipherProfile, json::kOmitEmpty)
    .Field("disallowedTlsVersions", &TLSConfiguration::DisallowedTLSVersions, json::kOmitEmpty)
    .Field("stapleServerOcspResponse", &TLSConfiguration::StapleServerOcspResponse, json::kOmitEmpty)
    .Field("fipsMode", &TLSConfiguration::FIPSMode, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(FileContentMethod,
    .Field("body", &FileContentMethod::Body)
    .Field("url", &FileContentMethod::URL))

TIVRAK_JSON_DESCRIBE(RedirectMethod,
    .Field("httpRedirectFrom", &RedirectMethod::HTTPRedirectFrom)
    .Field("httpRedirectTo", &RedirectMethod::HTTPRedirectTo))

TIVRAK_JSON_DESCRIBE(ValidationHTTP,
    .Field("fileContentMethod", &ValidationHTTP::FileContentMethod)
    .Field("redirectMethod", &ValidationHTTP::RedirectMethod))

TIVRAK_JSON_DESCRIBE(ValidationTXT,
    .Field("challengeToken", &ValidationTXT::ChallengeToken)
    .Field("hostname", &ValidationTXT::Hostname))

TIVRAK_JSON_DESCRIBE(HostnameItem,
    .Field("ostrelCertStatus", &HostnameItem::OSTRELCertStatus, json::kOmitEmpty)
    .Field("ostrelCertificates", &HostnameItem::OSTRELCertificates, json::kOmitEmpty)
    .Field("certStatus", &HostnameItem::CertStatus)
    .Field("cnameFrom", &HostnameItem::CnameFrom)
    .Field("cnameType", &HostnameItem::CnameType)
    .Field("mtls", &HostnameItem::MTLS, json::kOmitEmpty)
    .Field("productionCertType", &HostnameItem::ProductionCertType)
    .Field("productionCnameTo", &HostnameItem::ProductionCnameTo)
    .Field("productionEdgeHostnameId", &HostnameItem::ProductionEdgeHostnameID)
    .Field("stagingCertType", &HostnameItem::StagingCertType)
    .Field("StagingCnameTo", &HostnameItem::StagingCnameTo)
    .Field("stagingEdgeHostnameId", &HostnameItem::StagingEdgeHostnameID)
    .Field("tlsConfiguration", &HostnameItem::TLSConfiguration, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(HostnamesResponseItems,
    .Field("items", &HostnamesResponseItems::Items)
    .Field("currentItemCount", &HostnamesResponseItems::CurrentItemCount)
    .Field("nextLink", &HostnamesResponseItems::NextLink)
    .Field("previousLink", &HostnamesResponseItems::PreviousLink)
    .Field("totalItems", &HostnamesResponseItems::TotalItems))

TIVRAK_JSON_DESCRIBE(ListActivePropertyHostnamesResponse,
    .Field("accountId", &ListActivePropertyHostnamesResponse::AccountID)
    .Field("availableSort", &ListActivePropertyHostnamesResponse::AvailableSort)
    .Field("contractId", &ListActivePropertyHostnamesResponse::ContractID)
    .Field("currentSort", &ListActivePropertyHostnamesResponse::CurrentSort)
    .Field("defaultSort", &ListActivePropertyHostnamesResponse::DefaultSort)
    .Field("groupId", &ListActivePropertyHostnamesResponse::GroupID)
    .Field("propertyId", &ListActivePropertyHostnamesResponse::PropertyID)
    .Field("propertyName", &ListActivePropertyHostnamesResponse::PropertyName)
    .Field("hostnames", &ListActivePropertyHostnamesResponse::Hostnames))

TIVRAK_JSON_DESCRIBE(HostnameDiffItem,
    .Field("cnameFrom", &HostnameDiffItem::CnameFrom)
    .Field("productionCertProvisioningType", &HostnameDiffItem::ProductionCertProvisioningType)
    .Field("productionCnameTo", &HostnameDiffItem::ProductionCnameTo)
    .Field("productionCnameType", &HostnameDiffItem::ProductionCnameType)
    .Field("productionEdgeHostnameId", &HostnameDiffItem::ProductionEdgeHostnameID)
    .Field("stagingCertProvisioningType", &HostnameDiffItem::StagingCertProvisioningType)
    .Field("stagingCnameTo", &HostnameDiffItem::StagingCnameTo)
    .Field("stagingCnameType", &HostnameDiffItem::StagingCnameType)
    .Field("stagingEdgeHostnameId", &HostnameDiffItem::StagingEdgeHostnameID))

TIVRAK_JSON_DESCRIBE(HostnamesDiffResponseItems,
    .Field("items", &HostnamesDiffResponseItems::Items)
    .Field("currentItemCount", &HostnamesDiffResponseItems::CurrentItemCount)
    .Field("nextLink", &HostnamesDiffResponseItems::NextLink)
    .Field("previousLink", &HostnamesDiffResponseItems::PreviousLink)
    .Field("totalItems", &HostnamesDiffResponseItems::TotalItems))

TIVRAK_JSON_DESCRIBE(GetActivePropertyHostnamesDiffResponse,
    .Field("accountId", &GetActivePropertyHostnamesDiffResponse::AccountID)
    .Field("contractId", &GetActivePropertyHostnamesDiffResponse::ContractID)
    .Field("groupId", &GetActivePropertyHostnamesDiffResponse::GroupID)
    .Field("propertyId", &GetActivePropertyHostnamesDiffResponse::PropertyID)
    .Field("hostnames", &GetActivePropertyHostnamesDiffResponse::Hostnames))

TIVRAK_JSON_DESCRIBE(ActiveAccountHostnameItem,
    .Field("cnameFrom", &ActiveAccountHostnameItem::CnameFrom)
    .Field("contractId", &ActiveAccountHostnameItem::ContractID)
    .Field("groupId", &ActiveAccountHostnameItem::GroupID)
    .Field("latestVersion", &ActiveAccountHostnameItem::LatestVersion)
    .Field("propertyId", &ActiveAccountHostnameItem::PropertyID)
    .Field("propertyName", &ActiveAccountHostnameItem::PropertyName)
    .Field("propertyType", &ActiveAccountHostnameItem::PropertyType)
    .Field("productionCertType", &ActiveAccountHostnameItem::ProductionCertType)
    .Field("productionCnameTo", &ActiveAccountHostnameItem::ProductionCnameTo)
    .Field("productionCnameType", &ActiveAccountHostnameItem::ProductionCnameType)
    .Field("productionEdgeHostnameId", &ActiveAccountHostnameItem::ProductionEdgeHostnameID)
    .Field("productionProductId", &ActiveAccountHostnameItem::ProductionProductID)
    .Field("stagingCertType", &ActiveAccountHostnameItem::StagingCertType)
    .Field("stagingCnameTo", &ActiveAccountHostnameItem::StagingCnameTo)
    .Field("stagingCnameType", &ActiveAccountHostnameItem::StagingCnameType)
    .Field("stagingEdgeHostnameId", &ActiveAccountHostnameItem::StagingEdgeHostnameID)
    .Field("stagingProductId", &ActiveAccountHostnameItem::StagingProductID))

TIVRAK_JSON_DESCRIBE(ActiveAccountHostnames,
    .Field("items", &ActiveAccountHostnames::Items)
    .Field("currentItemCount", &ActiveAccountHostnames::CurrentItemCount)
    .Field("nextLink", &ActiveAccountHostnames::NextLink)
    .Field("previousLink", &ActiveAccountHostnames::PreviousLink)
    .Field("totalItems", &ActiveAccountHostnames::TotalItems))

TIVRAK_JSON_DESCRIBE(ListActiveAccountHostnamesResponse,
    .Field("accountId", &ListActiveAccountHostnamesResponse::AccountID)
    .Field("availableSort", &ListActiveAccountHostnamesResponse::AvailableSort)
    .Field("currentSort", &ListActiveAccountHostnamesResponse::CurrentSort)
    .Field("defaultSort", &ListActiveAccountHostnamesResponse::DefaultSort)
    .Field("hostnames", &ListActiveAccountHostnamesResponse::Hostnames))

TIVRAK_JSON_DESCRIBE(Property,
    .Field("accountId", &Property::AccountID)
    .Field("assetId", &Property::AssetID)
    .Field("contractId", &Property::ContractID)
    .Field("groupId", &Property::GroupID)
    .Field("latestVersion", &Property::LatestVersion)
    .Field("note", &Property::Note)
    .Field("productionVersion", &Property::ProductionVersion, json::kOmitEmpty)
    .Field("propertyId", &Property::PropertyID)
    .Field("propertyName", &Property::PropertyName)
    .Field("stagingVersion", &Property::StagingVersion, json::kOmitEmpty)
    .Field("propertyType", &Property::PropertyType, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(PropertiesItems,
    .Field("items", &PropertiesItems::Items))

TIVRAK_JSON_DESCRIBE(PropertyCloneFrom,
    .Field("cloneFromVersionEtag", &PropertyCloneFrom::CloneFromVersionEtag, json::kOmitEmpty)
    .Field("copyHostnames", &PropertyCloneFrom::CopyHostnames, json::kOmitEmpty)
    .Field("propertyId", &PropertyCloneFrom::PropertyID)
    .Field("version", &PropertyCloneFrom::Version))

TIVRAK_JSON_DESCRIBE(PropertyCreate,
    .Field("cloneFrom", &PropertyCreate::CloneFrom, json::kOmitEmpty)
    .Field("productId", &PropertyCreate::ProductID)
    .Field("propertyName", &PropertyCreate::PropertyName)
    .Field("ruleFormat", &PropertyCreate::RuleFormat, json::kOmitEmpty)
    .Field("useHostnameBucket", &PropertyCreate::UseHostnameBucket, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(Contract,
    .Field("contractId", &Contract::ContractID)
    .Field("contractTypeName", &Contract::ContractTypeName))

TIVRAK_JSON_DESCRIBE(ContractsItems,
    .Field("items", &ContractsItems::Items))

TIVRAK_JSON_DESCRIBE(Group,
    .Field("groupId", &Group::GroupID)
    .Field("groupName", &Group::GroupName)
    .Field("parentGroupId", &Group::ParentGroupID, json::kOmitEmpty)
    .Field("contractIds", &Group::ContractIDs))

TIVRAK_JSON_DESCRIBE(GroupItems,
    .Field("items", &GroupItems::Items))

TIVRAK_JSON_DESCRIBE(ProductItem,
    .Field("productName", &ProductItem::ProductName)
    .Field("productId", &ProductItem::ProductID))

TIVRAK_JSON_DESCRIBE(ProductsItems,
    .Field("items", &ProductsItems::Items))

TIVRAK_JSON_DESCRIBE(ClientSettingsBody,
    .Field("ruleFormat", &ClientSettingsBody::RuleFormat)
    .Field("usePrefixes", &ClientSettingsBody::UsePrefixes))

TIVRAK_JSON_DESCRIBE(GetPropertiesResponse,
    .Field("properties", &GetPropertiesResponse::Properties))

TIVRAK_JSON_DESCRIBE(CreatePropertyResponse,
    .Embed(&CreatePropertyResponse::Response)
    .Field("propertyLink", &CreatePropertyResponse::PropertyLink))

TIVRAK_JSON_DESCRIBE(GetPropertyResponse,
    .Embed(&GetPropertyResponse::Response)
    .Field("properties", &GetPropertyResponse::Properties))

TIVRAK_JSON_DESCRIBE(RemovePropertyResponse,
    .Field("message", &RemovePropertyResponse::Message))

TIVRAK_JSON_DESCRIBE(GetContractsResponse,
    .Field("accountId", &GetContractsResponse::AccountID)
    .Field("contracts", &GetContractsResponse::Contracts))

TIVRAK_JSON_DESCRIBE(GetGroupsResponse,
    .Field("accountId", &GetGroupsResponse::AccountID)
    .Field("accountName", &GetGroupsResponse::AccountName)
    .Field("groups", &GetGroupsResponse::Groups))

TIVRAK_JSON_DESCRIBE(GetProductsResponse,
    .Field("accountId", &GetProductsResponse::AccountID)
    .Field("contractId", &GetProductsResponse::ContractID)
    .Field("products", &GetProductsResponse::Products))

TIVRAK_JSON_DESCRIBE(CPCode,
    .Field("cpcodeId", &CPCode::ID)
    .Field("cpcodeName", &CPCode::Name)
    .Field("createdDate", &CPCode::CreatedDate)
    .Field("productIds", &CPCode::ProductIDs))

TIVRAK_JSON_DESCRIBE(CPCodeItems,
    .Field("items", &CPCodeItems::Items))

TIVRAK_JSON_DESCRIBE(GetCPCodesResponse,
    .Field("accountId", &GetCPCodesResponse::AccountID)
    .Field("contractId", &GetCPCodesResponse::ContractID)
    .Field("groupId", &GetCPCodesResponse::GroupID)
    .Field("cpcodes", &GetCPCodesResponse::CPCodes))

TIVRAK_JSON_DESCRIBE(CreateCPCode,
    .Field("productId", &CreateCPCode::ProductID)
    .Field("cpcodeName", &CreateCPCode::CPCodeName))

TIVRAK_JSON_DESCRIBE(CreateCPCodeResponse,
    .Field("cpcodeLink", &CreateCPCodeResponse::CPCodeLink))

TIVRAK_JSON_DESCRIBE(CPCodeContract,
    .Field("contractId", &CPCodeContract::ContractID)
    .Field("status", &CPCodeContract::Status, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(CPCodeProduct,
    .Field("productId", &CPCodeProduct::ProductID)
    .Field("productName", &CPCodeProduct::ProductName, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(CPCodeTimeZone,
    .Field("timezoneId", &CPCodeTimeZone::TimeZoneID)
    .Field("timezoneValue", &CPCodeTimeZone::TimeZoneValue, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(AccessGroup,
    .Field("contractId", &AccessGroup::ContractID)
    .Field("groupId", &AccessGroup::GroupID))

TIVRAK_JSON_DESCRIBE(CPCodeDetailResponse,
    .Field("cpcodeId", &CPCodeDetailResponse::ID)
    .Field("cpcodeName", &CPCodeDetailResponse::Name)
    .Field("purgeable", &CPCodeDetailResponse::Purgeable)
    .Field("accountId", &CPCodeDetailResponse::AccountID)
    .Field("defaultTimezone", &CPCodeDetailResponse::DefaultTimeZone)
    .Field("overrideTimezone", &CPCodeDetailResponse::OverrideTimeZone)
    .Field("type", &CPCodeDetailResponse::Type)
    .Field("contracts", &CPCodeDetailResponse::Contracts)
    .Field("products", &CPCodeDetailResponse::Products)
    .Field("accessGroup", &CPCodeDetailResponse::AccessGroup))

TIVRAK_JSON_DESCRIBE(UpdateCPCodeRequest,
    .Field("cpcodeId", &UpdateCPCodeRequest::ID)
    .Field("cpcodeName", &UpdateCPCodeRequest::Name)
    .Field("purgeable", &UpdateCPCodeRequest::Purgeable, json::kOmitEmpty)
    .Field("overrideTimezone", &UpdateCPCodeRequest::OverrideTimeZone, json::kOmitEmpty)
    .Field("contracts", &UpdateCPCodeRequest::Contracts)
    .Field("products", &UpdateCPCodeRequest::Products))

TIVRAK_JSON_DESCRIBE(PolicyAttribute,
    .Field("attributeType", &PolicyAttribute::AttributeType)
    .Field("code", &PolicyAttribute::Code)
    .Field("name", &PolicyAttribute::Name))

TIVRAK_JSON_DESCRIBE(DeliveryPolicy,
    .Field("policyType", &DeliveryPolicy::PolicyType)
    .Field("policyAttributes", &DeliveryPolicy::PolicyAttributes))

TIVRAK_JSON_DESCRIBE(UseCase,
    .Field("option", &UseCase::Option)
    .Field("type", &UseCase::Type)
    .Field("useCase", &UseCase::UseCaseName))

TIVRAK_JSON_DESCRIBE(EdgeHostnameGetItem,
    .Field("edgeHostnameId", &EdgeHostnameGetItem::ID)
    .Field("edgeHostnameDomain", &EdgeHostnameGetItem::Domain)
    .Field("productId", &EdgeHostnameGetItem::ProductID)
    .Field("deliveryPolicy", &EdgeHostnameGetItem::DeliveryPolicy)
    .Field("domainPrefix", &EdgeHostnameGetItem::DomainPrefix)
    .Field("domainSuffix", &EdgeHostnameGetItem::DomainSuffix)
    .Field("status", &EdgeHostnameGetItem::Status, json::kOmitEmpty)
    .Field("secure", &EdgeHostnameGetItem::Secure)
    .Field("ipVersionBehavior", &EdgeHostnameGetItem::IPVersionBehavior)
    .Field("useCases", &EdgeHostnameGetItem::UseCases, json::kOmitEmpty)
    .Field("httpsServiceBinding", &EdgeHostnameGetItem::HTTPSServiceBinding)
    .Field("mapDetails:serialNumber", &EdgeHostnameGetItem::MapDetailsSerialNumber)
    .Field("mapDetails:slotNumber", &EdgeHostnameGetItem::MapDetailsSlotNumber)
    .Field("mapDetails:mapDomain", &EdgeHostnameGetItem::MapDetailsMapDomain))

TIVRAK_JSON_DESCRIBE(EdgeHostnameItems,
    .Field("items", &EdgeHostnameItems::Items))

TIVRAK_JSON_DESCRIBE(GetEdgeHostnamesResponse,
    .Field("accountId", &GetEdgeHostnamesResponse::AccountID)
    .Field("contractId", &GetEdgeHostnamesResponse::ContractID)
    .Field("groupId", &GetEdgeHostnamesResponse::GroupID)
    .Field("edgeHostnames", &GetEdgeHostnamesResponse::EdgeHostnames))

TIVRAK_JSON_DESCRIBE(EdgeHostnameCreate,
    .Field("productId", &EdgeHostnameCreate::ProductID)
    .Field("domainPrefix", &EdgeHostnameCreate::DomainPrefix)
    .Field("domainSuffix", &EdgeHostnameCreate::DomainSuffix)
    .Field("secure", &EdgeHostnameCreate::Secure, json::kOmitEmpty)
    .Field("secureNetwork", &EdgeHostnameCreate::SecureNetwork, json::kOmitEmpty)
    .Field("slotNumber", &EdgeHostnameCreate::SlotNumber, json::kOmitEmpty)
    .Field("ipVersionBehavior", &EdgeHostnameCreate::IPVersionBehavior)
    .Field("certEnrollmentId", &EdgeHostnameCreate::CertEnrollmentID, json::kOmitEmpty)
    .Field("useCases", &EdgeHostnameCreate::UseCases, json::kOmitEmpty)
    .Field("httpsServiceBinding", &EdgeHostnameCreate::HTTPSServiceBinding, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(CreateEdgeHostnameResponse,
    .Field("edgeHostnameLink", &CreateEdgeHostnameResponse::EdgeHostnameLink))

TIVRAK_JSON_DESCRIBE(ValidateDomainsOwnershipRequestBody,
    .Field("hostnames", &ValidateDomainsOwnershipRequestBody::Hostnames))

TIVRAK_JSON_DESCRIBE(HostnameValidationDetails,
    .Field("hostname", &HostnameValidationDetails::Hostname)
    .Field("domainValidationStatus", &HostnameValidationDetails::DomainValidationStatus)
    .Field("validationScope", &HostnameValidationDetails::ValidationScope)
    .Field("challengeTokenExpiryDate", &HostnameValidationDetails::ChallengeTokenExpiryDate)
    .Field("validationCname", &HostnameValidationDetails::ValidationCname)
    .Field("validationTxt", &HostnameValidationDetails::ValidationTXT)
    .Field("validationHttp", &HostnameValidationDetails::ValidationHTTP))

TIVRAK_JSON_DESCRIBE(ValidateDomainsOwnershipResponse,
    .Field("accountId", &ValidateDomainsOwnershipResponse::AccountID)
    .Field("hostnames", &ValidateDomainsOwnershipResponse::Hostnames))

TIVRAK_JSON_DESCRIBE(RuleOptions,
    .Field("is_secure", &RuleOptions::IsSecure, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(RuleBehavior,
    .Field("locked", &RuleBehavior::Locked, json::kOmitEmpty)
    .Field("name", &RuleBehavior::Name)
    .Field("options", &RuleBehavior::Options)
    .Field("uuid", &RuleBehavior::UUID, json::kOmitEmpty)
    .Field("templateUuid", &RuleBehavior::TemplateUuid, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(RuleCustomOverride,
    .Field("name", &RuleCustomOverride::Name)
    .Field("overrideId", &RuleCustomOverride::OverrideID))

TIVRAK_JSON_DESCRIBE(RuleVariable,
    .Field("description", &RuleVariable::Description)
    .Field("hidden", &RuleVariable::Hidden)
    .Field("name", &RuleVariable::Name)
    .Field("sensitive", &RuleVariable::Sensitive)
    .Field("value", &RuleVariable::Value))

TIVRAK_JSON_DESCRIBE(Rules,
    .Field("advancedOverride", &Rules::AdvancedOverride, json::kOmitEmpty)
    .Field("behaviors", &Rules::Behaviors, json::kOmitEmpty)
    .Field("children", &Rules::Children, json::kOmitEmpty)
    .Field("comments", &Rules::Comments, json::kOmitEmpty)
    .Field("criteria", &Rules::Criteria, json::kOmitEmpty)
    .Field("criteriaLocked", &Rules::CriteriaLocked, json::kOmitEmpty)
    .Field("customOverride", &Rules::CustomOverride, json::kOmitEmpty)
    .Field("name", &Rules::Name)
    .Field("options", &Rules::Options)
    .Field("uuid", &Rules::UUID, json::kOmitEmpty)
    .Field("templateUuid", &Rules::TemplateUuid, json::kOmitEmpty)
    .Field("templateLink", &Rules::TemplateLink, json::kOmitEmpty)
    .Field("variables", &Rules::Variables, json::kOmitEmpty)
    .Field("criteriaMustSatisfy", &Rules::CriteriaMustSatisfy, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(RulesUpdate,
    .Field("comments", &RulesUpdate::Comments, json::kOmitEmpty)
    .Field("rules", &RulesUpdate::Rules))

TIVRAK_JSON_DESCRIBE(GetRuleTreeResponse,
    .Embed(&GetRuleTreeResponse::Response)
    .Field("propertyId", &GetRuleTreeResponse::PropertyID)
    .Field("propertyVersion", &GetRuleTreeResponse::PropertyVersion)
    .Field("etag", &GetRuleTreeResponse::Etag)
    .Field("ruleFormat", &GetRuleTreeResponse::RuleFormat)
    .Field("rules", &GetRuleTreeResponse::Rules)
    .Field("comments", &GetRuleTreeResponse::Comments, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(RuleError,
    .Field("type", &RuleError::Type)
    .Field("title", &RuleError::Title)
    .Field("detail", &RuleError::Detail)
    .Field("instance", &RuleError::Instance)
    .Field("behaviorName", &RuleError::BehaviorName)
    .Field("errorLocation", &RuleError::ErrorLocation))

TIVRAK_JSON_DESCRIBE(RuleWarnings,
    .Field("title", &RuleWarnings::Title)
    .Field("type", &RuleWarnings::Type)
    .Field("errorLocation", &RuleWarnings::ErrorLocation)
    .Field("detail", &RuleWarnings::Detail)
    .Field("currentRuleFormat", &RuleWarnings::CurrentRuleFormat)
    .Field("suggestedRuleFormat", &RuleWarnings::SuggestedRuleFormat))

TIVRAK_JSON_DESCRIBE(UpdateRulesResponse,
    .Field("accountId", &UpdateRulesResponse::AccountID)
    .Field("contractId", &UpdateRulesResponse::ContractID)
    .Field("comments", &UpdateRulesResponse::Comments, json::kOmitEmpty)
    .Field("groupId", &UpdateRulesResponse::GroupID)
    .Field("propertyId", &UpdateRulesResponse::PropertyID)
    .Field("propertyVersion", &UpdateRulesResponse::PropertyVersion)
    .Field("etag", &UpdateRulesResponse::Etag)
    .Field("ruleFormat", &UpdateRulesResponse::RuleFormat)
    .Field("rules", &UpdateRulesResponse::Rules)
    .Field("errors", &UpdateRulesResponse::Errors)
    .Field("warnings", &UpdateRulesResponse::Warnings))

TIVRAK_JSON_DESCRIBE(RuleFormatItems,
    .Field("items", &RuleFormatItems::Items))

TIVRAK_JSON_DESCRIBE(GetRuleFormatsResponse,
    .Field("ruleFormats", &GetRuleFormatsResponse::RuleFormats))

TIVRAK_JSON_DESCRIBE(Include,
    .Field("accountId", &Include::AccountID)
    .Field("assetId", &Include::AssetID)
    .Field("contractId", &Include::ContractID)
    .Field("groupId", &Include::GroupID)
    .Field("includeId", &Include::IncludeID)
    .Field("includeName", &Include::IncludeName)
    .Field("includeType", &Include::IncludeType)
    .Field("latestVersion", &Include::LatestVersion)
    .Field("productionVersion", &Include::ProductionVersion)
    .Field("propertyType", &Include::PropertyType)
    .Field("stagingVersion", &Include::StagingVersion))

TIVRAK_JSON_DESCRIBE(IncludeItems,
    .Field("items", &IncludeItems::Items))

TIVRAK_JSON_DESCRIBE(ParentProperty,
    .Field("accountId", &ParentProperty::AccountID)
    .Field("assetId", &ParentProperty::AssetID)
    .Field("contractId", &ParentProperty::ContractID)
    .Field("groupId", &ParentProperty::GroupID)
    .Field("productionVersion", &ParentProperty::ProductionVersion, json::kOmitEmpty)
    .Field("propertyId", &ParentProperty::PropertyID)
    .Field("propertyName", &ParentProperty::PropertyName)
    .Field("stagingVersion", &ParentProperty::StagingVersion, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(ParentPropertyItems,
    .Field("items", &ParentPropertyItems::Items))

TIVRAK_JSON_DESCRIBE(CloneIncludeFrom,
    .Field("cloneFromVersionEtag", &CloneIncludeFrom::CloneFromVersionEtag, json::kOmitEmpty)
    .Field("includeId", &CloneIncludeFrom::IncludeID)
    .Field("version", &CloneIncludeFrom::Version))

TIVRAK_JSON_DESCRIBE(CreateIncludeRequest,
    .Field("includeName", &CreateIncludeRequest::IncludeName)
    .Field("includeType", &CreateIncludeRequest::IncludeType)
    .Field("productId", &CreateIncludeRequest::ProductID)
    .Field("ruleFormat", &CreateIncludeRequest::RuleFormat, json::kOmitEmpty)
    .Field("cloneFrom", &CreateIncludeRequest::CloneIncludeFrom, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(ListIncludesResponse,
    .Field("includes", &ListIncludesResponse::Includes))

TIVRAK_JSON_DESCRIBE(ListIncludeParentsResponse,
    .Field("properties", &ListIncludeParentsResponse::Properties))

TIVRAK_JSON_DESCRIBE(GetIncludeResponse,
    .Field("includes", &GetIncludeResponse::Includes))

TIVRAK_JSON_DESCRIBE(CreateIncludeResponse,
    .Field("includeLink", &CreateIncludeResponse::IncludeLink))

TIVRAK_JSON_DESCRIBE(DeleteIncludeResponse,
    .Field("message", &DeleteIncludeResponse::Message))

TIVRAK_JSON_DESCRIBE(GetIncludeRuleTreeResponse,
    .Embed(&GetIncludeRuleTreeResponse::Response)
    .Field("comments", &GetIncludeRuleTreeResponse::Comments, json::kOmitEmpty)
    .Field("etag", &GetIncludeRuleTreeResponse::Etag)
    .Field("includeId", &GetIncludeRuleTreeResponse::IncludeID)
    .Field("includeName", &GetIncludeRuleTreeResponse::IncludeName)
    .Field("includeType", &GetIncludeRuleTreeResponse::IncludeType)
    .Field("includeVersion", &GetIncludeRuleTreeResponse::IncludeVersion)
    .Field("ruleFormat", &GetIncludeRuleTreeResponse::RuleFormat)
    .Field("rules", &GetIncludeRuleTreeResponse::Rules))

TIVRAK_JSON_DESCRIBE(UpdateIncludeRuleTreeResponse,
    .Embed(&UpdateIncludeRuleTreeResponse::Response)
    .Field("comments", &UpdateIncludeRuleTreeResponse::Comments, json::kOmitEmpty)
    .Field("etag", &UpdateIncludeRuleTreeResponse::Etag)
    .Field("includeId", &UpdateIncludeRuleTreeResponse::IncludeID)
    .Field("includeName", &UpdateIncludeRuleTreeResponse::IncludeName)
    .Field("includeType", &UpdateIncludeRuleTreeResponse::IncludeType)
    .Field("includeVersion", &UpdateIncludeRuleTreeResponse::IncludeVersion)
    .Field("ruleFormat", &UpdateIncludeRuleTreeResponse::RuleFormat)
    .Field("rules", &UpdateIncludeRuleTreeResponse::Rules))

TIVRAK_JSON_DESCRIBE(ActivateIncludeRequest,
    .Field("includeVersion", &ActivateIncludeRequest::Version)
    .Field("network", &ActivateIncludeRequest::Network)
    .Field("note", &ActivateIncludeRequest::Note)
    .Field("notifyEmails", &ActivateIncludeRequest::NotifyEmails)
    .Field("acknowledgeWarnings", &ActivateIncludeRequest::AcknowledgeWarnings, json::kOmitEmpty)
    .Field("acknowledgeAllWarnings", &ActivateIncludeRequest::AcknowledgeAllWarnings)
    .Field("ignoreHttpErrors", &ActivateIncludeRequest::IgnoreHTTPErrors, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(DeactivateIncludeRequest,
    .Field("includeVersion", &DeactivateIncludeRequest::Version)
    .Field("network", &DeactivateIncludeRequest::Network)
    .Field("note", &DeactivateIncludeRequest::Note)
    .Field("notifyEmails", &DeactivateIncludeRequest::NotifyEmails)
    .Field("acknowledgeWarnings", &DeactivateIncludeRequest::AcknowledgeWarnings, json::kOmitEmpty)
    .Field("acknowledgeAllWarnings", &DeactivateIncludeRequest::AcknowledgeAllWarnings)
    .Field("ignoreHttpErrors", &DeactivateIncludeRequest::IgnoreHTTPErrors, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(ActivationIncludeResponse,
    .Field("activationLink", &ActivationIncludeResponse::ActivationLink))

TIVRAK_JSON_DESCRIBE(DeactivationIncludeResponse,
    .Field("activationLink", &DeactivationIncludeResponse::ActivationLink))

TIVRAK_JSON_DESCRIBE(IncludeActivation,
    .Field("activationId", &IncludeActivation::ActivationID)
    .Field("network", &IncludeActivation::Network)
    .Field("activationType", &IncludeActivation::ActivationType)
    .Field("status", &IncludeActivation::Status)
    .Field("submitDate", &IncludeActivation::SubmitDate)
    .Field("updateDate", &IncludeActivation::UpdateDate)
    .Field("note", &IncludeActivation::Note)
    .Field("notifyEmails", &IncludeActivation::NotifyEmails)
    .Field("fmaActivationState", &IncludeActivation::FMAActivationState)
    .Field("fallbackInfo", &IncludeActivation::FallbackInfo)
    .Field("includeId", &IncludeActivation::IncludeID)
    .Field("includeName", &IncludeActivation::IncludeName)
    .Field("includeType", &IncludeActivation::IncludeType)
    .Field("includeVersion", &IncludeActivation::IncludeVersion)
    .Field("includeActivationId", &IncludeActivation::IncludeActivationID))

TIVRAK_JSON_DESCRIBE(IncludeActivationsRes,
    .Field("items", &IncludeActivationsRes::Items))

TIVRAK_JSON_DESCRIBE(CancelIncludeActivationResponse,
    .Field("accountId", &CancelIncludeActivationResponse::AccountID)
    .Field("contractId", &CancelIncludeActivationResponse::ContractID)
    .Field("groupId", &CancelIncludeActivationResponse::GroupID)
    .Field("activations", &CancelIncludeActivationResponse::Activations))

TIVRAK_JSON_DESCRIBE(ListIncludeActivationsResponse,
    .Field("accountId", &ListIncludeActivationsResponse::AccountID)
    .Field("contractId", &ListIncludeActivationsResponse::ContractID)
    .Field("groupId", &ListIncludeActivationsResponse::GroupID)
    .Field("activations", &ListIncludeActivationsResponse::Activations))

TIVRAK_JSON_DESCRIBE(ValidationSummary,
    .Field("completePercent", &ValidationSummary::CompletePercent)
    .Field("hasValidationError", &ValidationSummary::HasValidationError)
    .Field("hasValidationWarning", &ValidationSummary::HasValidationWarning)
    .Field("hasSystemError", &ValidationSummary::HasSystemError)
    .Field("hasClientError", &ValidationSummary::HasClientError)
    .Field("messageState", &ValidationSummary::MessageState)
    .Field("errorMessage", &ValidationSummary::ErrorMessage))

TIVRAK_JSON_DESCRIBE(ErrorItem,
    .Field("versionId", &ErrorItem::VersionID)
    .Field("propertyName", &ErrorItem::PropertyName)
    .Field("versionNumber", &ErrorItem::VersionNumber)
    .Field("hasValidationError", &ErrorItem::HasValidationError)
    .Field("hasValidationWarning", &ErrorItem::HasValidationWarning)
    .Field("validationResultsLink", &ErrorItem::ValidationResultsLink))

TIVRAK_JSON_DESCRIBE(ValidationProgress,
    .Field("errorItemsList", &ValidationProgress::ErrorItems))

TIVRAK_JSON_DESCRIBE(Validations,
    .Field("validationSummary", &Validations::ValidationSummary)
    .Field("validationProgressItemList", &Validations::ValidationProgressItemList)
    .Field("network", &Validations::Network))

TIVRAK_JSON_DESCRIBE(GetIncludeActivationResponse,
    .Field("accountId", &GetIncludeActivationResponse::AccountID)
    .Field("contractId", &GetIncludeActivationResponse::ContractID)
    .Field("groupId", &GetIncludeActivationResponse::GroupID)
    .Field("activations", &GetIncludeActivationResponse::Activations)
    .Field("validations", &GetIncludeActivationResponse::Validations, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(IncludeVersionRequest,
    .Field("createFromVersion", &IncludeVersionRequest::CreateFromVersion)
    .Field("createFromVersionEtag", &IncludeVersionRequest::CreateFromVersionEtag, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(CreateIncludeVersionRequest,
    .Embed(&CreateIncludeVersionRequest::IncludeVersionRequest))

TIVRAK_JSON_DESCRIBE(IncludeVersion,
    .Field("updatedByUser", &IncludeVersion::UpdatedByUser)
    .Field("updatedDate", &IncludeVersion::UpdatedDate)
    .Field("productionStatus", &IncludeVersion::ProductionStatus)
    .Field("etag", &IncludeVersion::Etag)
    .Field("productId", &IncludeVersion::ProductID)
    .Field("note", &IncludeVersion::Note, json::kOmitEmpty)
    .Field("ruleFormat", &IncludeVersion::RuleFormat, json::kOmitEmpty)
    .Field("includeVersion", &IncludeVersion::IncludeVersionNumber)
    .Field("stagingStatus", &IncludeVersion::StagingStatus))

TIVRAK_JSON_DESCRIBE(Versions,
    .Field("items", &Versions::Items))

TIVRAK_JSON_DESCRIBE(ListIncludeVersionsResponse,
    .Field("includeId", &ListIncludeVersionsResponse::IncludeID)
    .Field("includeName", &ListIncludeVersionsResponse::IncludeName)
    .Field("accountId", &ListIncludeVersionsResponse::AccountID)
    .Field("contractId", &ListIncludeVersionsResponse::ContractID)
    .Field("groupId", &ListIncludeVersionsResponse::GroupID)
    .Field("assetId", &ListIncludeVersionsResponse::AssetID)
    .Field("includeType", &ListIncludeVersionsResponse::IncludeType)
    .Field("versions", &ListIncludeVersionsResponse::IncludeVersions))

TIVRAK_JSON_DESCRIBE(GetIncludeVersionResponse,
    .Field("includeId", &GetIncludeVersionResponse::IncludeID)
    .Field("includeName", &GetIncludeVersionResponse::IncludeName)
    .Field("accountId", &GetIncludeVersionResponse::AccountID)
    .Field("contractId", &GetIncludeVersionResponse::ContractID)
    .Field("groupId", &GetIncludeVersionResponse::GroupID)
    .Field("assetId", &GetIncludeVersionResponse::AssetID)
    .Field("includeType", &GetIncludeVersionResponse::IncludeType)
    .Field("versions", &GetIncludeVersionResponse::IncludeVersions))

TIVRAK_JSON_DESCRIBE(CreateIncludeVersionResponse,
    .Field("VersionLink", &CreateIncludeVersionResponse::VersionLink))

TIVRAK_JSON_DESCRIBE(Criteria,
    .Field("name", &Criteria::Name)
    .Field("schemaLink", &Criteria::SchemaLink))

TIVRAK_JSON_DESCRIBE(Behavior,
    .Field("name", &Behavior::Name)
    .Field("schemaLink", &Behavior::SchemaLink))

TIVRAK_JSON_DESCRIBE(AvailableCriteria,
    .Field("items", &AvailableCriteria::Items))

TIVRAK_JSON_DESCRIBE(AvailableBehaviors,
    .Field("items", &AvailableBehaviors::Items))

TIVRAK_JSON_DESCRIBE(AvailableCriteriaResponse,
    .Field("contractId", &AvailableCriteriaResponse::ContractID)
    .Field("groupId", &AvailableCriteriaResponse::GroupID)
    .Field("productId", &AvailableCriteriaResponse::ProductID)
    .Field("ruleFormat", &AvailableCriteriaResponse::RuleFormat)
    .Field("criteria", &AvailableCriteriaResponse::AvailableCriteria))

TIVRAK_JSON_DESCRIBE(AvailableBehaviorsResponse,
    .Field("contractId", &AvailableBehaviorsResponse::ContractID)
    .Field("groupId", &AvailableBehaviorsResponse::GroupID)
    .Field("productId", &AvailableBehaviorsResponse::ProductID)
    .Field("ruleFormat", &AvailableBehaviorsResponse::RuleFormat)
    .Field("behaviors", &AvailableBehaviorsResponse::AvailableBehaviors))

TIVRAK_JSON_DESCRIBE(PropertyVersionGetItem,
    .Field("etag", &PropertyVersionGetItem::Etag)
    .Field("note", &PropertyVersionGetItem::Note)
    .Field("productId", &PropertyVersionGetItem::ProductID)
    .Field("productionStatus", &PropertyVersionGetItem::ProductionStatus)
    .Field("propertyVersion", &PropertyVersionGetItem::PropertyVersion)
    .Field("ruleFormat", &PropertyVersionGetItem::RuleFormat)
    .Field("stagingStatus", &PropertyVersionGetItem::StagingStatus)
    .Field("updatedByUser", &PropertyVersionGetItem::UpdatedByUser)
    .Field("updatedDate", &PropertyVersionGetItem::UpdatedDate))

TIVRAK_JSON_DESCRIBE(PropertyVersionItems,
    .Field("items", &PropertyVersionItems::Items))

TIVRAK_JSON_DESCRIBE(GetPropertyVersionsResponse,
    .Field("propertyId", &GetPropertyVersionsResponse::PropertyID)
    .Field("propertyName", &GetPropertyVersionsResponse::PropertyName)
    .Field("accountId", &GetPropertyVersionsResponse::AccountID)
    .Field("contractId", &GetPropertyVersionsResponse::ContractID)
    .Field("groupId", &GetPropertyVersionsResponse::GroupID)
    .Field("assetId", &GetPropertyVersionsResponse::AssetID)
    .Field("propertyType", &GetPropertyVersionsResponse::PropertyType, json::kOmitEmpty)
    .Field("versions", &GetPropertyVersionsResponse::Versions))

TIVRAK_JSON_DESCRIBE(PropertyVersionCreate,
    .Field("createFromVersion", &PropertyVersionCreate::CreateFromVersion)
    .Field("createFromVersionEtag", &PropertyVersionCreate::CreateFromVersionEtag, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(CreatePropertyVersionResponse,
    .Field("versionLink", &CreatePropertyVersionResponse::VersionLink))

TIVRAK_JSON_DESCRIBE(GetBehaviorsResponse,
    .Field("contractId", &GetBehaviorsResponse::ContractID)
    .Field("groupId", &GetBehaviorsResponse::GroupID)
    .Field("productId", &GetBehaviorsResponse::ProductID)
    .Field("ruleFormat", &GetBehaviorsResponse::RuleFormat)
    .Field("behaviors", &GetBehaviorsResponse::AvailableBehaviors))

TIVRAK_JSON_DESCRIBE(GetCriteriaResponse,
    .Field("contractId", &GetCriteriaResponse::ContractID)
    .Field("groupId", &GetCriteriaResponse::GroupID)
    .Field("productId", &GetCriteriaResponse::ProductID)
    .Field("ruleFormat", &GetCriteriaResponse::RuleFormat)
    .Field("criteria", &GetCriteriaResponse::AvailableCriteria))

TIVRAK_JSON_DESCRIBE(ExternalIncludeData,
    .Field("id", &ExternalIncludeData::IncludeID)
    .Field("name", &ExternalIncludeData::IncludeName)
    .Field("includeType", &ExternalIncludeData::IncludeType)
    .Field("fileName", &ExternalIncludeData::FileName)
    .Field("productName", &ExternalIncludeData::ProductName)
    .Field("ruleFormat", &ExternalIncludeData::RuleFormat))

TIVRAK_JSON_DESCRIBE(ListReferencedIncludesResponse,
    .Field("includes", &ListReferencedIncludesResponse::Includes))

TIVRAK_JSON_DESCRIBE(SearchItem,
    .Field("accountId", &SearchItem::AccountID)
    .Field("assetId", &SearchItem::AssetID)
    .Field("contractId", &SearchItem::ContractID)
    .Field("edgeHostname", &SearchItem::EdgeHostname)
    .Field("groupId", &SearchItem::GroupID)
    .Field("hostname", &SearchItem::Hostname)
    .Field("productionStatus", &SearchItem::ProductionStatus)
    .Field("propertyId", &SearchItem::PropertyID)
    .Field("propertyName", &SearchItem::PropertyName)
    .Field("propertyVersion", &SearchItem::PropertyVersion)
    .Field("stagingStatus", &SearchItem::StagingStatus)
    .Field("updatedByUser", &SearchItem::UpdatedByUser)
    .Field("updatedDate", &SearchItem::UpdatedDate))

TIVRAK_JSON_DESCRIBE(SearchItems,
    .Field("items", &SearchItems::Items))

TIVRAK_JSON_DESCRIBE(SearchResponse,
    .Field("versions", &SearchResponse::Versions))

TIVRAK_JSON_DESCRIBE(Hostname,
    .Field("cnameType", &Hostname::CnameType)
    .Field("edgeHostnameId", &Hostname::EdgeHostnameID, json::kOmitEmpty)
    .Field("cnameFrom", &Hostname::CnameFrom)
    .Field("cnameTo", &Hostname::CnameTo, json::kOmitEmpty)
    .Field("certProvisioningType", &Hostname::CertProvisioningType)
    .Field("ostrelCertificates", &Hostname::OSTRELCertificates, json::kOmitEmpty)
    .Field("ostrelCertId", &Hostname::OSTRELCertID, json::kOmitEmpty)
    .Field("mtls", &Hostname::MTLS, json::kOmitEmpty)
    .Field("tlsConfiguration", &Hostname::TLSConfiguration, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(HostnameAdd,
    .Field("cnameFrom", &HostnameAdd::CnameFrom)
    .Field("cnameType", &HostnameAdd::CnameType, json::kOmitEmpty)
    .Field("cnameTo", &HostnameAdd::CnameTo, json::kOmitEmpty)
    .Field("certProvisioningType", &HostnameAdd::CertProvisioningType, json::kOmitEmpty)
    .Field("edgeHostnameId", &HostnameAdd::EdgeHostnameID, json::kOmitEmpty)
    .Field("mtls", &HostnameAdd::MTLS, json::kOmitEmpty)
    .Field("tlsConfiguration", &HostnameAdd::TLSConfiguration, json::kOmitEmpty)
    .Field("ostrelCertificates", &HostnameAdd::OSTRELCertificates, json::kOmitEmpty)
    .Field("ostrelCertId", &HostnameAdd::OSTRELCertID, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(PatchPropertyVersionHostnamesRequestBody,
    .Field("add", &PatchPropertyVersionHostnamesRequestBody::Add, json::kOmitEmpty)
    .Field("remove", &PatchPropertyVersionHostnamesRequestBody::Remove, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(DomainOwnershipVerification,
    .Field("status", &DomainOwnershipVerification::Status)
    .Field("challengeTokenExpiryDate", &DomainOwnershipVerification::ChallengeTokenExpiryDate)
    .Field("validationCname", &DomainOwnershipVerification::ValidationCname)
    .Field("validationHttp", &DomainOwnershipVerification::ValidationHTTP)
    .Field("validationTxt", &DomainOwnershipVerification::ValidationTXT))

TIVRAK_JSON_DESCRIBE(HostnameResponseItem,
    .Field("cnameType", &HostnameResponseItem::CnameType)
    .Field("edgeHostnameId", &HostnameResponseItem::EdgeHostnameID)
    .Field("cnameFrom", &HostnameResponseItem::CnameFrom)
    .Field("cnameTo", &HostnameResponseItem::CnameTo)
    .Field("certProvisioningType", &HostnameResponseItem::CertProvisioningType)
    .Field("certStatus", &HostnameResponseItem::CertStatus)
    .Field("ostrelCertStatus", &HostnameResponseItem::OSTRELCertStatus)
    .Field("ostrelCertificates", &HostnameResponseItem::OSTRELCertificates)
    .Field("ostrelCertId", &HostnameResponseItem::OSTRELCertID)
    .Field("ostrelCertLink", &HostnameResponseItem::OSTRELCertLink)
    .Field("ostrelCertStatuses", &HostnameResponseItem::OSTRELCertStatuses)
    .Field("mtls", &HostnameResponseItem::MTLS)
    .Field("tlsConfiguration", &HostnameResponseItem::TLSConfiguration)
    .Field("domainOwnershipVerification", &HostnameResponseItem::DomainOwnershipVerification))

TIVRAK_JSON_DESCRIBE(HostnameResponseItems,
    .Field("items", &HostnameResponseItems::Items))

TIVRAK_JSON_DESCRIBE(GetPropertyVersionHostnamesResponse,
    .Field("accountId", &GetPropertyVersionHostnamesResponse::AccountID)
    .Field("contractId", &GetPropertyVersionHostnamesResponse::ContractID)
    .Field("groupId", &GetPropertyVersionHostnamesResponse::GroupID)
    .Field("propertyId", &GetPropertyVersionHostnamesResponse::PropertyID)
    .Field("propertyVersion", &GetPropertyVersionHostnamesResponse::PropertyVersion)
    .Field("etag", &GetPropertyVersionHostnamesResponse::Etag)
    .Field("propertyName", &GetPropertyVersionHostnamesResponse::PropertyName)
    .Field("hostnames", &GetPropertyVersionHostnamesResponse::Hostnames))

TIVRAK_JSON_DESCRIBE(UpdatePropertyVersionHostnamesResponse,
    .Field("accountId", &UpdatePropertyVersionHostnamesResponse::AccountID)
    .Field("contractId", &UpdatePropertyVersionHostnamesResponse::ContractID)
    .Field("groupId", &UpdatePropertyVersionHostnamesResponse::GroupID)
    .Field("propertyId", &UpdatePropertyVersionHostnamesResponse::PropertyID)
    .Field("propertyVersion", &UpdatePropertyVersionHostnamesResponse::PropertyVersion)
    .Field("etag", &UpdatePropertyVersionHostnamesResponse::Etag)
    .Field("propertyName", &UpdatePropertyVersionHostnamesResponse::PropertyName)
    .Field("hostnames", &UpdatePropertyVersionHostnamesResponse::Hostnames))

TIVRAK_JSON_DESCRIBE(PatchPropertyVersionHostnamesResponse,
    .Field("accountId", &PatchPropertyVersionHostnamesResponse::AccountID)
    .Field("contractId", &PatchPropertyVersionHostnamesResponse::ContractID)
    .Field("groupId", &PatchPropertyVersionHostnamesResponse::GroupID)
    .Field("etag", &PatchPropertyVersionHostnamesResponse::Etag)
    .Field("propertyId", &PatchPropertyVersionHostnamesResponse::PropertyID)
    .Field("propertyName", &PatchPropertyVersionHostnamesResponse::PropertyName)
    .Field("propertyVersion", &PatchPropertyVersionHostnamesResponse::PropertyVersion)
    .Field("hostnames", &PatchPropertyVersionHostnamesResponse::Hostnames))

TIVRAK_JSON_DESCRIBE(HostnameHistoryItem,
    .Field("action", &HostnameHistoryItem::Action)
    .Field("certProvisioningType", &HostnameHistoryItem::CertProvisioningType)
    .Field("cnameTo", &HostnameHistoryItem::CnameTo)
    .Field("contractId", &HostnameHistoryItem::ContractID)
    .Field("edgeHostnameId", &HostnameHistoryItem::EdgeHostnameID)
    .Field("groupId", &HostnameHistoryItem::GroupID)
    .Field("network", &HostnameHistoryItem::Network)
    .Field("propertyId", &HostnameHistoryItem::PropertyID)
    .Field("timestamp", &HostnameHistoryItem::Timestamp)
    .Field("user", &HostnameHistoryItem::User))

TIVRAK_JSON_DESCRIBE(HostnameHistory,
    .Field("items", &HostnameHistory::Items))

TIVRAK_JSON_DESCRIBE(GetAuditHistoryResponse,
    .Field("hostname", &GetAuditHistoryResponse::Hostname)
    .Field("history", &GetAuditHistoryResponse::History))

TIVRAK_JSON_DESCRIBE(PatchPropertyHostnameBucketAdd,
    .Field("edgeHostnameId", &PatchPropertyHostnameBucketAdd::EdgeHostnameID)
    .Field("certProvisioningType", &PatchPropertyHostnameBucketAdd::CertProvisioningType)
    .Field("cnameType", &PatchPropertyHostnameBucketAdd::CnameType)
    .Field("cnameFrom", &PatchPropertyHostnameBucketAdd::CnameFrom))

TIVRAK_JSON_DESCRIBE(PatchPropertyHostnameBucketBody,
    .Field("add", &PatchPropertyHostnameBucketBody::Add, json::kOmitEmpty)
    .Field("remove", &PatchPropertyHostnameBucketBody::Remove, json::kOmitEmpty)
    .Field("network", &PatchPropertyHostnameBucketBody::Network)
    .Field("notifyEmails", &PatchPropertyHostnameBucketBody::NotifyEmails, json::kOmitEmpty)
    .Field("note", &PatchPropertyHostnameBucketBody::Note, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(CertStatusPatchBucketItem,
    .Field("validationCname", &CertStatusPatchBucketItem::ValidationCname)
    .Field("staging", &CertStatusPatchBucketItem::Staging)
    .Field("production", &CertStatusPatchBucketItem::Production))

TIVRAK_JSON_DESCRIBE(PatchHostnameItem,
    .Field("certProvisioningType", &PatchHostnameItem::CertProvisioningType)
    .Field("cnameFrom", &PatchHostnameItem::CnameFrom)
    .Field("cnameTo", &PatchHostnameItem::CnameTo)
    .Field("cnameType", &PatchHostnameItem::CnameType)
    .Field("edgeHostnameId", &PatchHostnameItem::EdgeHostnameID)
    .Field("certStatus", &PatchHostnameItem::CertStatus)
    .Field("action", &PatchHostnameItem::Action))

TIVRAK_JSON_DESCRIBE(PatchPropertyHostnameBucketResponse,
    .Field("activationLink", &PatchPropertyHostnameBucketResponse::ActivationLink)
    .Field("activationId", &PatchPropertyHostnameBucketResponse::ActivationID)
    .Field("hostnames", &PatchPropertyHostnameBucketResponse::Hostnames))

TIVRAK_JSON_DESCRIBE(HostnameActivationListItem,
    .Field("activationType", &HostnameActivationListItem::ActivationType)
    .Field("hostnameActivationId", &HostnameActivationListItem::HostnameActivationID)
    .Field("propertyName", &HostnameActivationListItem::PropertyName)
    .Field("propertyId", &HostnameActivationListItem::PropertyID)
    .Field("network", &HostnameActivationListItem::Network)
    .Field("status", &HostnameActivationListItem::Status)
    .Field("submitDate", &HostnameActivationListItem::SubmitDate)
    .Field("updateDate", &HostnameActivationListItem::UpdateDate)
    .Field("note", &HostnameActivationListItem::Note, json::kOmitEmpty)
    .Field("notifyEmails", &HostnameActivationListItem::NotifyEmails, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(PropertyHostnameItem,
    .Field("certProvisioningType", &PropertyHostnameItem::CertProvisioningType)
    .Field("cnameFrom", &PropertyHostnameItem::CnameFrom)
    .Field("cnameTo", &PropertyHostnameItem::CnameTo)
    .Field("edgeHostnameId", &PropertyHostnameItem::EdgeHostnameID)
    .Field("certStatus", &PropertyHostnameItem::CertStatus)
    .Field("action", &PropertyHostnameItem::Action))

TIVRAK_JSON_DESCRIBE(HostnameActivationGetItem,
    .Base<tumvel::HostnameActivationListItem>()
    .Field("hostnames", &HostnameActivationGetItem::Hostnames, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(HostnameActivationCancelItem,
    .Base<tumvel::HostnameActivationListItem>()
    .Field("propertyVersion", &HostnameActivationCancelItem::PropertyVersion, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(GetPropertyHostnameActivationResponse,
    .Field("accountId", &GetPropertyHostnameActivationResponse::AccountID)
    .Field("contractId", &GetPropertyHostnameActivationResponse::ContractID)
    .Field("groupId", &GetPropertyHostnameActivationResponse::GroupID)
    .Field("hostnameActivation", &GetPropertyHostnameActivationResponse::HostnameActivation))

TIVRAK_JSON_DESCRIBE(CancelPropertyHostnameActivationResponse,
    .Field("accountId", &CancelPropertyHostnameActivationResponse::AccountID)
    .Field("contractId", &CancelPropertyHostnameActivationResponse::ContractID)
    .Field("groupId", &CancelPropertyHostnameActivationResponse::GroupID)
    .Field("hostnameActivation", &CancelPropertyHostnameActivationResponse::HostnameActivation))

TIVRAK_JSON_DESCRIBE(HostnameActivationsList,
    .Field("items", &HostnameActivationsList::Items)
    .Field("totalItems", &HostnameActivationsList::TotalItems)
    .Field("currentItemCount", &HostnameActivationsList::CurrentItemCount)
    .Field("nextLink", &HostnameActivationsList::NextLink)
    .Field("previousLink", &HostnameActivationsList::PreviousLink))

TIVRAK_JSON_DESCRIBE(ListPropertyHostnameActivationsResponse,
    .Field("accountId", &ListPropertyHostnameActivationsResponse::AccountID)
    .Field("contractId", &ListPropertyHostnameActivationsResponse::ContractID)
    .Field("groupId", &ListPropertyHostnameActivationsResponse::GroupID)
    .Field("hostnameActivations", &ListPropertyHostnameActivationsResponse::HostnameActivations))

}  // namespace tivrak::apiclient::tumvel
