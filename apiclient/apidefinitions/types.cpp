#include "apiclient/apidefinitions/types.h"

#include <fmt/format.h>

#include <vector>

#include "apiclient/apidefinitions/enums.h"
#include "base/validate.h"

namespace tivrak::apiclient::apidefinitions {

namespace v = tivrak::validation;
using json::kOmitEmpty;
using json::kOmitNull;

Status CheckEnum(std::string_view value, std::initializer_list<std::string_view> allowed, std::string_view format) {
  if (value.empty()) return Ok();
  for (std::string_view a : allowed)
    if (a == value) return Ok();
  std::vector<std::string_view> args{value};
  args.insert(args.end(), allowed.begin(), allowed.end());
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'v')) {
      if (next < args.size()) out += args[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return Error::New(out);
}

// clang-format off
Status ListEndpointSortType::Validate() const { return CheckEnum(value, {"name", "updateDate"}, "value '%s' is not valid. Must be one of: '%s' or '%s'"); }
Status VersionPreference::Validate() const { return CheckEnum(value, {"LAST_UPDATED", "ACTIVATED_FIRST"}, "value '%s' is not valid. Must be one of: '%s', '%s' or '' (empty)"); }
Status SortOrderType::Validate() const { return CheckEnum(value, {"asc", "desc"}, "value '%s' is invalid. Must be one of: '%s', '%s'."); }
Status Visibility::Validate() const { return CheckEnum(value, {"ALL", "ONLY_HIDDEN", "ONLY_VISIBLE"}, "value '%s' is invalid. Must be one of: '%s', '%s', '%s'."); }
Status ConsumeType::Validate() const { return CheckEnum(value, {"json", "xml", "json/xml", "any", "urlencoded", "json/urlencoded", "xml/urlencoded", "json/xml/urlencoded", "none"}, "value '%v' in invalid. Must be one of: '%s', '%s', '%s', '%s', '%s', '%s', '%s', '%s', '%s'"); }
Status APIEndpointScheme::Validate() const { return CheckEnum(value, {"http", "https", "http/https"}, "value '%v' is invalid. Must be one of: '%s', '%s', '%s'"); }
Status APISource::Validate() const { return CheckEnum(value, {"USER", "API_DISCOVERY"}, "value '%v' is invalid. Must be one of: '%s', '%s'"); }
Status SourceType::Validate() const { return CheckEnum(value, {"SWAGGER", "RAML"}, "value '%s' is invalid. Must be one of: '%s', '%s'"); }
Status APIKeyLocation::Validate() const { return CheckEnum(value, {"cookie", "header", "query"}, "value '%s' is not valid. Must be one of: '%s', '%s', '%s'"); }
Status APIParameterLocation::Validate() const { return CheckEnum(value, {"query", "header", "path", "cookie", "body"}, "value '%s' is not valid. Must be one of: '%s', '%s', '%s', '%s', '%s'"); }
Status APIParameterType::Validate() const { return CheckEnum(value, {"string", "integer", "number", "boolean", "json/xml"}, "value '%s' is not valid. Must be one of '%s', '%s', '%s', '%s', or '%s'"); }
Status APIResourceMethods::Validate() const { return CheckEnum(value, {"GET", "PUT", "POST", "DELETE", "HEAD", "PATCH", "OPTIONS"}, "value '%s' is not valid. Must be one of: '%s', '%s', '%s', '%s', '%s', '%s', '%s'"); }
Status MaxBodySize::Validate() const { return CheckEnum(value, {"SIZE_6K", "SIZE_8K", "SIZE_12K", "SIZE_16K", "NO_LIMIT", ""}, "value '%s' is not valid. Must be one of: '%s', '%s', '%s', '%s', '%s' or %s"); }
Status APIVersionInfoLocation::Validate() const { return CheckEnum(value, {"HEADER", "BASE_PATH", "QUERY"}, "value '%s' is not valid. Must be one of '%s', '%s', '%s'"); }
Status ImportFileFormat::Validate() const { return CheckEnum(value, {"swagger", "raml"}, "value '%s' is not valid. Must be one of: '%s', '%s'"); }
Status ImportFileSource::Validate() const { return CheckEnum(value, {"URL", "BODY_BASE64"}, "value '%s' is not valid. Must be one of: '%s', '%s'"); }
Status NetworkType::Validate() const { return CheckEnum(value, {"STAGING", "PRODUCTION"}, "value '%s' is invalid. Must be one of: '%s', '%s' "); }
Status ListEndpointVersionSortType::Validate() const { return CheckEnum(value, {"description", "versionNumber", "updateDate", "updatedBy", "basedOn", "stagingStatus", "productionStatus"}, "value '%s' is invalid. Must be one of: '%s', '%s', '%s', '%s', '%s', '%s', '%s'."); }
// clang-format on

Status RestrictionsBool::FromJson(std::string_view text) {
  if (text == "1") {
    value = true;
  } else if (text == "0") {
    value = false;
  } else {
    return Errorf("boolean unmarshal error: invalid input {}", text);
  }
  return Ok();
}

// clang-format off
TIVRAK_JSON_DESCRIBE(SecuritySchemeDetail,
    .Field("apiKeyName", &SecuritySchemeDetail::APIKeyName, kOmitEmpty)
    .Field("apiKeyLocation", &SecuritySchemeDetail::APIKeyLocation_))
TIVRAK_JSON_DESCRIBE(SecurityScheme,
    .Field("securitySchemeType", &SecurityScheme::SecuritySchemeType)
    .Field("securitySchemeDetail", &SecurityScheme::SecuritySchemeDetail))
using TSR = TivrakSecurityRestrictions;
TIVRAK_JSON_DESCRIBE(TivrakSecurityRestrictions,
    .Field("MAX_JSONXML_ELEMENT", &TSR::MaxJSONXMLElement, kOmitNull)
    .Field("MAX_ELEMENT_NAME_LENGTH", &TSR::MaxElementNameLength, kOmitNull)
    .Field("MAX_STRING_LENGTH", &TSR::MaxStringLength, kOmitNull)
    .Field("MAX_INTEGER_VALUE", &TSR::MaxIntegerValue, kOmitNull)
    .Field("MAX_DOC_DEPTH", &TSR::MaxDocDepth, kOmitNull)
    .Field("MAX_BODY_SIZE", &TSR::MaxBodySize, kOmitNull)
    .Field("POSITIVE_SECURITY_VERSION", &TSR::PositiveSecurityVersion, kOmitNull)
    .Field("POSITIVE_SECURITY_ENABLED", &TSR::PositiveSecurityEnabled, kOmitNull)
    .Field("ALLOW_UNDEFINED_RESOURCES", &TSR::AllowUndefinedResources, kOmitNull)
    .Field("ALLOW_ONLY_SPEC_UNDEFINED_METHODS", &TSR::AllowOnlySpecUndefinedMethods, kOmitNull)
    .Field("ALLOW_UNDEFINED_METHOD_GET", &TSR::AllowUndefinedMethodGet, kOmitNull)
    .Field("ALLOW_UNDEFINED_METHOD_POST", &TSR::AllowUndefinedMethodPost, kOmitNull)
    .Field("ALLOW_UNDEFINED_METHOD_PUT", &TSR::AllowUndefinedMethodPut, kOmitNull)
    .Field("ALLOW_UNDEFINED_METHOD_DELETE", &TSR::AllowUndefinedMethodDelete, kOmitNull)
    .Field("ALLOW_UNDEFINED_METHOD_HEAD", &TSR::AllowUndefinedMethodHead, kOmitNull)
    .Field("ALLOW_UNDEFINED_METHOD_OPTIONS", &TSR::AllowUndefinedMethodOptions, kOmitNull)
    .Field("ALLOW_UNDEFINED_METHOD_PATCH", &TSR::AllowUndefinedMethodPatch, kOmitNull)
    .Field("ALLOW_UNDEFINED_PARAMS", &TSR::AllowUndefinedParams, kOmitNull)
    .Field("ALLOW_UNDEFINED_SPEC_PARAMS", &TSR::AllowUndefinedSpecParams, kOmitNull)
    .Field("ALLOW_UNDEFINED_COOKIE_PARAMS", &TSR::AllowUndefinedCookieParams, kOmitNull)
    .Field("ALLOW_UNDEFINED_QUERY_PARAMS", &TSR::AllowUndefinedQueryParams, kOmitNull)
    .Field("ALLOW_UNDEFINED_BODY_PARAMS", &TSR::AllowUndefinedBodyParams, kOmitNull)
    .Field("ALLOW_UNDEFINED_HEADER_PARAMS", &TSR::AllowUndefinedHeaderParams, kOmitNull))
TIVRAK_JSON_DESCRIBE(APIVersionInfo,
    .Field("location", &APIVersionInfo::Location)
    .Field("parameterName", &APIVersionInfo::ParameterName)
    .Field("value", &APIVersionInfo::Value))
TIVRAK_JSON_DESCRIBE(Source,
    .Field("type", &Source::Type)
    .Field("apiVersion", &Source::APIVersion)
    .Field("specificationVersion", &Source::SpecificationVersion))
TIVRAK_JSON_DESCRIBE(LengthRestriction,
    .Field("lengthMax", &LengthRestriction::LengthMax)
    .Field("lengthMin", &LengthRestriction::LengthMin))
TIVRAK_JSON_DESCRIBE(RangeRestriction,
    .Field("rangeMin", &RangeRestriction::RangeMin)
    .Field("rangeMax", &RangeRestriction::RangeMax))
TIVRAK_JSON_DESCRIBE(NumberRangeRestriction,
    .Field("numberRangeMin", &NumberRangeRestriction::NumberRangeMin)
    .Field("numberRangeMax", &NumberRangeRestriction::NumberRangeMax))
TIVRAK_JSON_DESCRIBE(ArrayRestriction,
    .Field("maxItems", &ArrayRestriction::MaxItems)
    .Field("minItems", &ArrayRestriction::MinItems))
TIVRAK_JSON_DESCRIBE(XMLConversionRule,
    .Field("attribute", &XMLConversionRule::Attribute)
    .Field("wrapped", &XMLConversionRule::Wrapped)
    .Field("name", &XMLConversionRule::Name, kOmitEmpty)
    .Field("namespace", &XMLConversionRule::Namespace, kOmitEmpty)
    .Field("prefix", &XMLConversionRule::Prefix, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ResponseRestriction,
    .Field("statusCodes", &ResponseRestriction::StatusCodes)
    .Field("maxBodySize", &ResponseRestriction::MaxBodySize, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(APIParameterRestriction,
    .Field("lengthRestriction", &APIParameterRestriction::LengthRestriction, kOmitNull)
    .Field("rangeRestriction", &APIParameterRestriction::RangeRestriction, kOmitNull)
    .Field("numberRangeRestriction", &APIParameterRestriction::NumberRangeRestriction, kOmitNull)
    .Field("arrayRestriction", &APIParameterRestriction::ArrayRestriction, kOmitNull)
    .Field("xmlConversionRule", &APIParameterRestriction::XMLConversionRule, kOmitNull)
    .Field("responseRestriction", &APIParameterRestriction::ResponseRestriction, kOmitNull))
TIVRAK_JSON_DESCRIBE(APIParameter,
    .Field("apiParameterName", &APIParameter::APIParameterName)
    .Field("apiParameterRequired", &APIParameter::APIParameterRequired)
    .Field("apiParameterLocation", &APIParameter::APIParameterLocation)
    .Field("pathParamLocationId", &APIParameter::PathParamLocationID, kOmitNull)
    .Field("apiParameterType", &APIParameter::APIParameterType)
    .Field("array", &APIParameter::Array, kOmitNull)
    .Field("apiParameterNotes", &APIParameter::APIParameterNotes, kOmitNull)
    .Field("apiParameterRestriction", &APIParameter::APIParameterRestriction, kOmitNull)
    .Field("apiChildParameters", &APIParameter::APIChildParameters)
    .Field("apiParameterId", &APIParameter::APIParameterID, kOmitNull)
    .Field("apiParamLogicId", &APIParameter::APIParamLogicID, kOmitNull)
    .Field("apiResourceMethParamId", &APIParameter::APIResourceMethParamID, kOmitNull))
TIVRAK_JSON_DESCRIBE(AllowMethodUndefinedParameters,
    .Field("cookie", &AllowMethodUndefinedParameters::Cookie)
    .Field("header", &AllowMethodUndefinedParameters::Header)
    .Field("body", &AllowMethodUndefinedParameters::Body)
    .Field("query", &AllowMethodUndefinedParameters::Query))
TIVRAK_JSON_DESCRIBE(MethodRestrictions,
    .Field("allowMethodUndefinedParameters", &MethodRestrictions::AllowMethodUndefinedParameters, kOmitNull))
TIVRAK_JSON_DESCRIBE(APIResourceMethod,
    .Field("apiResourceMethodId", &APIResourceMethod::APIResourceMethodID, kOmitNull)
    .Field("apiResourceMethodLogicId", &APIResourceMethod::APIResourceMethodLogicID, kOmitNull)
    .Field("apiResourceMethod", &APIResourceMethod::APIResourceMethod_)
    .Field("apiParameters", &APIResourceMethod::APIParameters, kOmitEmpty)
    .Field("methodRestrictions", &APIResourceMethod::MethodRestrictions, kOmitNull))
TIVRAK_JSON_DESCRIBE(APIResource,
    .Field("apiResourceClonedFromId", &APIResource::APIResourceClonedFromID, kOmitNull)
    .Field("apiResourceId", &APIResource::APIResourceID, kOmitNull)
    .Field("apiResourceLogicId", &APIResource::APIResourceLogicID, kOmitNull)
    .Field("apiResourceMethodNameLists", &APIResource::APIResourceMethodNameLists, kOmitEmpty)
    .Field("apiResourceMethods", &APIResource::APIResourceMethods, kOmitEmpty)
    .Field("apiResourceName", &APIResource::APIResourceName)
    .Field("createDate", &APIResource::CreateDate, kOmitEmpty)
    .Field("createdBy", &APIResource::CreatedBy, kOmitEmpty)
    .Field("description", &APIResource::Description, kOmitEmpty)
    .Field("link", &APIResource::Link, kOmitNull)
    .Field("lockVersion", &APIResource::LockVersion, kOmitNull)
    .Field("private", &APIResource::Private, kOmitNull)
    .Field("resourcePath", &APIResource::ResourcePath)
    .Field("updateDate", &APIResource::UpdateDate, kOmitEmpty)
    .Field("updatedBy", &APIResource::UpdatedBy, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(EndpointError,
    .Field("timestamp", &EndpointError::Timestamp)
    .Field("status", &EndpointError::Status)
    .Field("type", &EndpointError::Type)
    .Field("versionNumber", &EndpointError::VersionNumber))
TIVRAK_JSON_DESCRIBE(VersionState,
    .Field("versionNumber", &VersionState::VersionNumber)
    .Field("status", &VersionState::Status)
    .Field("timestamp", &VersionState::Timestamp)
    .Field("lastError", &VersionState::LastError))
using RBI = APIResourceBaseInfo;
TIVRAK_JSON_DESCRIBE(APIResourceBaseInfo,
    .Field("createdBy", &RBI::CreatedBy, kOmitNull)
    .Field("createDate", &RBI::CreateDate, kOmitNull)
    .Field("updateDate", &RBI::UpdateDate, kOmitNull)
    .Field("updatedBy", &RBI::UpdatedBy, kOmitNull)
    .Field("lockVersion", &RBI::LockVersion)
    .Field("apiResourceId", &RBI::APIResourceID)
    .Field("apiResourceName", &RBI::APIResourceName)
    .Field("resourcePath", &RBI::ResourcePath)
    .Field("description", &RBI::Description, kOmitNull)
    .Field("link", &RBI::Link, kOmitNull)
    .Field("apiResourceClonedFromId", &RBI::APIResourceClonedFromID)
    .Field("apiResourceLogicId", &RBI::APIResourceLogicID)
    .Field("private", &RBI::Private))
TIVRAK_JSON_DESCRIBE(Endpoint,
    .Field("apiEndPointId", &Endpoint::APIEndpointID)
    .Field("apiEndPointName", &Endpoint::APIEndpointName)
    .Field("description", &Endpoint::Description)
    .Field("basePath", &Endpoint::BasePath)
    .Field("consumeType", &Endpoint::ConsumeType)
    .Field("apiEndPointScheme", &Endpoint::APIEndpointScheme)
    .Field("apiEndPointVersion", &Endpoint::APIEndpointVersion)
    .Field("contractId", &Endpoint::ContractID)
    .Field("groupId", &Endpoint::GroupID)
    .Field("versionNumber", &Endpoint::VersionNumber)
    .Field("clonedFromVersion", &Endpoint::ClonedFromVersion)
    .Field("locked", &Endpoint::Locked)
    .Field("stagingVersion", &Endpoint::StagingVersion)
    .Field("productionVersion", &Endpoint::ProductionVersion)
    .Field("protectedByApiKey", &Endpoint::ProtectedByAPIKey)
    .Field("apiGatewayEnabled", &Endpoint::APIGatewayEnabled)
    .Field("caseSensitive", &Endpoint::CaseSensitive)
    .Field("apiEndPointHosts", &Endpoint::APIEndpointHosts)
    .Field("apiCategoryIds", &Endpoint::APICategoryIDs)
    .Field("apiResourceBaseInfo", &Endpoint::APIResourceBaseInfo)
    .Field("source", &Endpoint::Source)
    .Field("apiVersionInfo", &Endpoint::APIVersionInfo)
    .Field("positiveConstrainsEnabled", &Endpoint::PositiveConstrainsEnabled)
    .Field("versionHidden", &Endpoint::VersionHidden)
    .Field("endpointHidden", &Endpoint::EndpointHidden)
    .Field("isGraphQL", &Endpoint::IsGraphQL, kOmitEmpty)
    .Field("matchPathSegmentParam", &Endpoint::MatchPathSegmentParam)
    .Field("availableActions", &Endpoint::AvailableActions)
    .Field("apiSource", &Endpoint::APISource)
    .Field("lockVersion", &Endpoint::LockVersion)
    .Field("updatedBy", &Endpoint::UpdatedBy)
    .Field("createdBy", &Endpoint::CreatedBy)
    .Field("createDate", &Endpoint::CreateDate)
    .Field("updateDate", &Endpoint::UpdateDate))
TIVRAK_JSON_DESCRIBE(EndpointDetail,
    .Base<Endpoint>()
    .Field("securityScheme", &EndpointDetail::SecurityScheme, kOmitNull)
    .Field("tivrakSecurityRestrictions", &EndpointDetail::TivrakSecurityRestrictions, kOmitNull))
TIVRAK_JSON_DESCRIBE(EndpointWithResources,
    .Base<EndpointDetail>()
    .Field("apiResources", &EndpointWithResources::APIResources)
    .Field("discoveredPiiIds", &EndpointWithResources::DiscoveredPIIIDs)
    .Field("productionStatus", &EndpointWithResources::ProductionStatus)
    .Field("stagingStatus", &EndpointWithResources::StagingStatus))
TIVRAK_JSON_DESCRIBE(ListEndpointsResponse,
    .Field("totalSize", &ListEndpointsResponse::TotalSize)
    .Field("page", &ListEndpointsResponse::Page)
    .Field("pageSize", &ListEndpointsResponse::PageSize)
    .Field("apiEndPoints", &ListEndpointsResponse::APIEndpoints))
using RER = RegisterEndpointRequest;
TIVRAK_JSON_DESCRIBE(RegisterEndpointRequest,
    .Field("securityScheme", &RER::SecurityScheme, kOmitNull)
    .Field("tivrakSecurityRestrictions", &RER::TivrakSecurityRestrictions, kOmitNull)
    .Field("versionNumber", &RER::VersionNumber, kOmitEmpty)
    .Field("apiEndPointName", &RER::APIEndpointName)
    .Field("description", &RER::Description, kOmitEmpty)
    .Field("discoveredPiiIds", &RER::DiscoveredPIIIDs, kOmitEmpty)
    .Field("basePath", &RER::BasePath, kOmitEmpty)
    .Field("apiEndPointScheme", &RER::APIEndpointScheme, kOmitEmpty)
    .Field("consumeType", &RER::ConsumeType, kOmitEmpty)
    .Field("apiEndPointHosts", &RER::APIEndpointHosts)
    .Field("apiCategoryIds", &RER::APICategoryIDs, kOmitEmpty)
    .Field("caseSensitive", &RER::CaseSensitive, kOmitNull)
    .Field("matchPathSegmentParam", &RER::MatchPathSegmentParam, kOmitNull)
    .Field("isGraphQL", &RER::IsGraphQL, kOmitNull)
    .Field("apiResources", &RER::APIResources, kOmitEmpty)
    .Field("apiVersionInfo", &RER::APIVersionInfo, kOmitNull)
    .Field("apiSource", &RER::APISource, kOmitEmpty)
    .Field("apiGatewayEnabled", &RER::APIGatewayEnabled, kOmitNull)
    .Field("contractId", &RER::ContractID)
    .Field("groupId", &RER::GroupID))
using REFR = RegisterEndpointFromFileRequest;
TIVRAK_JSON_DESCRIBE(RegisterEndpointFromFileRequest,
    .Field("contractId", &REFR::ContractID)
    .Field("groupId", &REFR::GroupID)
    .Field("importFileContent", &REFR::ImportFileContent, kOmitNull)
    .Field("importFileFormat", &REFR::ImportFileFormat)
    .Field("importFileSource", &REFR::ImportFileSource)
    .Field("importUrl", &REFR::ImportURL, kOmitNull)
    .Field("root", &REFR::Root, kOmitNull))
TIVRAK_JSON_DESCRIBE(VersionDetail,
    .Field("status", &VersionDetail::Status)
    .Field("timestamp", &VersionDetail::Timestamp)
    .Field("versionNumber", &VersionDetail::VersionNumber))
TIVRAK_JSON_DESCRIBE(SearchEndpoint,
    .Field("apiEndPointHosts", &SearchEndpoint::APIEndpointHosts)
    .Field("apiEndPointId", &SearchEndpoint::APIEndpointID)
    .Field("apiEndPointName", &SearchEndpoint::APIEndpointName)
    .Field("basePath", &SearchEndpoint::BasePath)
    .Field("caseSensitive", &SearchEndpoint::CaseSensitive)
    .Field("link", &SearchEndpoint::Link)
    .Field("productionVersion", &SearchEndpoint::ProductionVersion)
    .Field("stagingVersion", &SearchEndpoint::StagingVersion))
TIVRAK_JSON_DESCRIBE(OperationMetadata, .Field("isActive", &OperationMetadata::IsActive))
TIVRAK_JSON_DESCRIBE(Condition,
    .Field("apiParameterId", &Condition::APIParameterID)
    .Field("value", &Condition::Value, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ParameterDetail,
    .Field("parameterId", &ParameterDetail::ParameterID)
    .Field("usedForLogin", &ParameterDetail::UsedForLogin))
TIVRAK_JSON_DESCRIBE(OperationParameter, .Field("username", &OperationParameter::Username))
TIVRAK_JSON_DESCRIBE(Operation,
    .Field("apiEndPointId", &Operation::APIEndpointID)
    .Field("apiResourceId", &Operation::APIResourceID)
    .Field("apiResourceLogicId", &Operation::APIResourceLogicID)
    .Field("conditions", &Operation::Conditions, kOmitEmpty)
    .Field("link", &Operation::Link)
    .Field("metadata", &Operation::Metadata)
    .Field("method", &Operation::Method)
    .Field("operationId", &Operation::OperationID)
    .Field("operationName", &Operation::OperationName)
    .Field("operationPurpose", &Operation::OperationPurpose)
    .Field("operationParameter", &Operation::OperationParameter, kOmitNull))
TIVRAK_JSON_DESCRIBE(ResourceMetadata,
    .Field("methodsEnabled", &ResourceMetadata::MethodsEnabled)
    .Field("methodsWithOperations", &ResourceMetadata::MethodsWithOperations)
    .Field("operationCount", &ResourceMetadata::OperationCount))
TIVRAK_JSON_DESCRIBE(ResourceMethod,
    .Field("apiParameters", &ResourceMethod::APIParameters)
    .Field("apiResourceMethod", &ResourceMethod::APIResourceMethod)
    .Field("apiResourceMethodId", &ResourceMethod::APIResourceMethodID)
    .Field("apiResourceMethodLogicId", &ResourceMethod::APIResourceMethodLogicID)
    .Field("methodRestrictions", &ResourceMethod::MethodRestrictions))
TIVRAK_JSON_DESCRIBE(Resource,
    .Field("apiEndPointId", &Resource::APIEndpointID)
    .Field("apiResourceId", &Resource::APIResourceID)
    .Field("apiResourceLogicId", &Resource::APIResourceLogicID)
    .Field("apiResourceMethods", &Resource::APIResourceMethods)
    .Field("apiResourceName", &Resource::APIResourceName)
    .Field("createDate", &Resource::CreateDate)
    .Field("createdBy", &Resource::CreatedBy)
    .Field("link", &Resource::Link)
    .Field("lockVersion", &Resource::LockVersion)
    .Field("metadata", &Resource::Metadata)
    .Field("resourcePath", &Resource::ResourcePath)
    .Field("updateDate", &Resource::UpdateDate)
    .Field("updatedBy", &Resource::UpdatedBy))
TIVRAK_JSON_DESCRIBE(SearchResourceOperationsResponse,
    .Field("apiEndPoints", &SearchResourceOperationsResponse::APIEndpoints)
    .Field("operations", &SearchResourceOperationsResponse::Operations)
    .Field("resources", &SearchResourceOperationsResponse::Resources))
TIVRAK_JSON_DESCRIBE(VerifyVersionRequestBody, .Field("networks", &VerifyVersionRequestBody::Networks))
TIVRAK_JSON_DESCRIBE(ActivationRequestBody,
    .Field("networks", &ActivationRequestBody::Networks)
    .Field("notes", &ActivationRequestBody::Notes, kOmitEmpty)
    .Field("notificationRecipients", &ActivationRequestBody::NotificationRecipients, kOmitEmpty))
using UB = UpdateEndpointVersionRequestBody;
TIVRAK_JSON_DESCRIBE(UpdateEndpointVersionRequestBody,
    .Field("securityScheme", &UB::SecurityScheme)
    .Field("tivrakSecurityRestrictions", &UB::TivrakSecurityRestrictions, kOmitNull)
    .Field("contractId", &UB::ContractID)
    .Field("groupId", &UB::GroupID)
    .Field("apiEndPointId", &UB::APIEndpointID)
    .Field("apiEndPointVersion", &UB::APIEndpointVersion)
    .Field("versionNumber", &UB::VersionNumber)
    .Field("apiEndPointName", &UB::APIEndpointName)
    .Field("description", &UB::Description)
    .Field("basePath", &UB::BasePath, kOmitEmpty)
    .Field("apiEndPointScheme", &UB::APIEndpointScheme)
    .Field("consumeType", &UB::ConsumeType, kOmitNull)
    .Field("apiEndPointHosts", &UB::APIEndpointHosts)
    .Field("apiCategoryIds", &UB::APICategoryIDs)
    .Field("lockVersion", &UB::LockVersion)
    .Field("caseSensitive", &UB::CaseSensitive, kOmitNull)
    .Field("matchPathSegmentParam", &UB::MatchPathSegmentParam)
    .Field("isGraphQL", &UB::IsGraphQL)
    .Field("apiGatewayEnabled", &UB::APIGatewayEnabled, kOmitNull)
    .Field("graphQL", &UB::GraphQL)
    .Field("apiVersionInfo", &UB::APIVersionInfo, kOmitNull)
    .Field("apiResources", &UB::APIResources, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(VerifyVersionAlert,
    .Field("detail", &VerifyVersionAlert::Detail)
    .Field("severity", &VerifyVersionAlert::Severity))
TIVRAK_JSON_DESCRIBE(ActivateVersionResponse,
    .Field("Networks", &ActivateVersionResponse::Networks)
    .Field("Notes", &ActivateVersionResponse::Notes)
    .Field("NotificationRecipients", &ActivateVersionResponse::NotificationRecipients))
TIVRAK_JSON_DESCRIBE(APIVersion,
    .Field("createDate", &APIVersion::CreateDate)
    .Field("createdBy", &APIVersion::CreatedBy)
    .Field("updateDate", &APIVersion::UpdateDate)
    .Field("updatedBy", &APIVersion::UpdatedBy)
    .Field("apiEndPointVersionId", &APIVersion::APIEndpointVersionID)
    .Field("basePath", &APIVersion::BasePath)
    .Field("versionNumber", &APIVersion::VersionNumber)
    .Field("description", &APIVersion::Description)
    .Field("basedOn", &APIVersion::BasedOn)
    .Field("stagingStatus", &APIVersion::StagingStatus)
    .Field("productionStatus", &APIVersion::ProductionStatus)
    .Field("stagingDate", &APIVersion::StagingDate)
    .Field("productionDate", &APIVersion::ProductionDate)
    .Field("isVersionLocked", &APIVersion::IsVersionLocked)
    .Field("hidden", &APIVersion::Hidden)
    .Field("availableActions", &APIVersion::AvailableActions)
    .Field("cloningStatus", &APIVersion::CloningStatus)
    .Field("lockVersion", &APIVersion::LockVersion))
TIVRAK_JSON_DESCRIBE(ListEndpointVersionsResponse,
    .Field("totalSize", &ListEndpointVersionsResponse::TotalSize)
    .Field("page", &ListEndpointVersionsResponse::Page)
    .Field("pageSize", &ListEndpointVersionsResponse::PageSize)
    .Field("apiEndPointId", &ListEndpointVersionsResponse::APIEndpointID)
    .Field("apiEndPointName", &ListEndpointVersionsResponse::APIEndpointName)
    .Field("apiVersions", &ListEndpointVersionsResponse::APIVersions))
TIVRAK_JSON_DESCRIBE(APISourceDiff,
    .Field("name", &APISourceDiff::Name)
    .Field("sourceValue", &APISourceDiff::SourceValue)
    .Field("savedValue", &APISourceDiff::SavedValue))
using EV = EndpointVersion;
TIVRAK_JSON_DESCRIBE(EndpointVersion,
    .Field("securityScheme", &EV::SecurityScheme)
    .Field("tivrakSecurityRestrictions", &EV::TivrakSecurityRestrictions)
    .Field("contractId", &EV::ContractID)
    .Field("groupId", &EV::GroupID)
    .Field("apiEndPointId", &EV::APIEndpointID)
    .Field("apiEndPointVersion", &EV::APIEndpointVersion)
    .Field("versionNumber", &EV::VersionNumber)
    .Field("apiEndPointName", &EV::APIEndpointName)
    .Field("description", &EV::Description)
    .Field("basePath", &EV::BasePath)
    .Field("clonedFromVersion", &EV::ClonedFromVersion)
    .Field("apiEndPointLocked", &EV::APIEndpointLocked)
    .Field("apiEndPointScheme", &EV::APIEndpointScheme)
    .Field("consumeType", &EV::ConsumeType)
    .Field("apiEndPointHosts", &EV::APIEndpointHosts)
    .Field("apiCategoryIds", &EV::APICategoryIDs)
    .Field("lockVersion", &EV::LockVersion)
    .Field("updatedBy", &EV::UpdatedBy)
    .Field("createdBy", &EV::CreatedBy)
    .Field("createDate", &EV::CreateDate)
    .Field("updateDate", &EV::UpdateDate)
    .Field("positiveConstrainsEnabled", &EV::PositiveConstrainsEnabled)
    .Field("caseSensitive", &EV::CaseSensitive)
    .Field("matchPathSegmentParam", &EV::MatchPathSegmentParam)
    .Field("source", &EV::Source)
    .Field("stagingVersion", &EV::StagingVersion)
    .Field("productionVersion", &EV::ProductionVersion)
    .Field("productionStatus", &EV::ProductionStatus)
    .Field("stagingStatus", &EV::StagingStatus)
    .Field("protectedByApiKey", &EV::ProtectedByAPIKey)
    .Field("isGraphQL", &EV::IsGraphQL)
    .Field("availableActions", &EV::AvailableActions)
    .Field("versionHidden", &EV::VersionHidden)
    .Field("endpointHidden", &EV::EndpointHidden)
    .Field("apiSource", &EV::APISource)
    .Field("apiSourceDetails", &EV::APISourceDetails)
    .Field("cloningStatus", &EV::CloningStatus)
    .Field("apiGatewayEnabled", &EV::APIGatewayEnabled)
    .Field("graphQL", &EV::GraphQL)
    .Field("discoveredPiiIds", &EV::DiscoveredPIIIDs)
    .Field("apiVersionInfo", &EV::APIVersionInfo)
    .Field("apiResources", &EV::APIResources)
    .Field("locked", &EV::Locked))
// clang-format on

// ---- validation ----

Status SecuritySchemeDetail::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(APIKeyName, v::Required()),
                   {"APIKeyLocation", v::Validate(APIKeyLocation_, v::Required())}}
      .Filter();
}
Status SecurityScheme::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(SecuritySchemeType, v::Required(),
                                   v::In({"apikey"}).Error(fmt::format("value '{}' is not valid. Must be: 'apikey'",
                                                                       SecuritySchemeType))),
                   TIVRAK_VALIDATE(SecuritySchemeDetail, v::Required())}
      .Filter();
}
Status TivrakSecurityRestrictions::Validate() const {
  if (PositiveSecurityVersion && *PositiveSecurityVersion != 1 && *PositiveSecurityVersion != 2) {
    return v::Errors{{"POSITIVE_SECURITY_VERSION",
                      Errorf("value {} is not valid. Must be one of 1, 2", *PositiveSecurityVersion)}}
        .Filter();
  }
  return Ok();
}
Status APIVersionInfo::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Location, v::Required())}.Filter();
}
Status Source::Validate() const { return v::Errors{TIVRAK_VALIDATE(Type)}.Filter(); }
Status LengthRestriction::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(LengthMax, v::Min(0)), TIVRAK_VALIDATE(LengthMin, v::Min(0))}.Filter();
}
Status ResponseRestriction::Validate() const { return v::Errors{TIVRAK_VALIDATE(MaxBodySize)}.Filter(); }
Status APIParameterRestriction::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(LengthRestriction), TIVRAK_VALIDATE(ResponseRestriction)}.Filter();
}
Status APIParameter::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(APIParameterName, v::Required()),
                   TIVRAK_VALIDATE(APIParameterLocation, v::Required()),
                   TIVRAK_VALIDATE(APIParameterType, v::Required()), TIVRAK_VALIDATE(APIParameterRestriction)}
      .Filter();
}
Status APIResourceMethod::Validate() const {
  return v::Errors{{"APIResourceMethod", v::Validate(APIResourceMethod_, v::Required())},
                   TIVRAK_VALIDATE(APIParameters)}
      .Filter();
}
Status APIResource::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(APIResourceName, v::Required()), TIVRAK_VALIDATE(ResourcePath, v::Required()),
                   TIVRAK_VALIDATE(APIResourceMethods)}
      .Filter();
}

Status RegisterEndpointRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(TivrakSecurityRestrictions),
      TIVRAK_VALIDATE(APIEndpointName, v::Required()),
      TIVRAK_VALIDATE(BasePath, v::StringRule([](std::string_view p) { return !p.ends_with("/"); },
                                              "basePath should not end with `/`")),
      TIVRAK_VALIDATE(APIEndpointScheme),
      TIVRAK_VALIDATE(ConsumeType),
      TIVRAK_VALIDATE(APIEndpointHosts, v::Required()),
      TIVRAK_VALIDATE(APIResources),
      TIVRAK_VALIDATE(APIVersionInfo),
      TIVRAK_VALIDATE(APISource),
      TIVRAK_VALIDATE(ContractID, v::Required()),
      TIVRAK_VALIDATE(GroupID, v::Required()),
  });
}

namespace {

// A well-formed absolute URL: a scheme, "://" and a host.
bool IsURL(std::string_view s) {
  size_t colon = s.find("://");
  if (colon == std::string_view::npos || colon == 0) return false;
  for (char c : s.substr(0, colon))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  std::string_view rest = s.substr(colon + 3);
  if (rest.empty() || rest.front() == '/') return false;
  for (char c : s)
    if (std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

Status RegisterEndpointFromFileRequest::Validate() const {
  const std::string& src = ImportFileSource.value;
  Status content = Ok();
  if (src == "BODY_BASE64" && (!ImportFileContent || ImportFileContent->empty())) {
    content = Error::New("must be set when ImportFileSource=='BODY_BASE64'");
  } else if (src == "URL" && ImportFileContent) {
    content = Error::New("must not be set when ImportFileSource=='URL'");
  }
  Status url = Ok();
  if (src == "URL") {
    if (!ImportURL || ImportURL->empty()) {
      url = Error::New("required field when ImportFileSource=='URL'");
    } else if (!IsURL(*ImportURL)) {
      url = Error::New("must be a valid URL when ImportFileSource=='URL'");
    }
  } else if (ImportURL) {
    url = Error::New("should not be set when ImportFileSource=='BODY_BASE64'");
  }
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(ContractID, v::Required()),
      TIVRAK_VALIDATE(GroupID, v::Required()),
      {"ImportFileContent", content},
      TIVRAK_VALIDATE(ImportFileFormat, v::Required()),
      TIVRAK_VALIDATE(ImportFileSource, v::Required()),
      {"ImportURL", url},
  });
}

Status EndpointRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(APIEndpointID, v::Required())});
}

Status ListEndpointsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(SortBy), TIVRAK_VALIDATE(SortOrder),
                                            TIVRAK_VALIDATE(VersionPreference), TIVRAK_VALIDATE(Show)});
}

Status ListEndpointVersionsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(APIEndpointID, v::Required()), TIVRAK_VALIDATE(SortBy),
                                            TIVRAK_VALIDATE(SortOrder), TIVRAK_VALIDATE(Show)});
}

Status EndpointVersionRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(APIEndpointID, v::Required()), TIVRAK_VALIDATE(VersionNumber, v::Required())});
}

Status VerifyVersionRequestBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Networks, v::Required())}.Filter();
}

Status ActivationRequestBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Networks, v::Required()),
                   TIVRAK_VALIDATE(NotificationRecipients,
                                   v::Each({v::EmailFormat().Error("must be a valid email address")}))}
      .Filter();
}

Status UpdateEndpointVersionRequestBody::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(APIEndpointID, v::Required()), TIVRAK_VALIDATE(APIEndpointName, v::Required()),
      TIVRAK_VALIDATE(ContractID, v::Required()),    TIVRAK_VALIDATE(GroupID, v::Required()),
      TIVRAK_VALIDATE(APIEndpointHosts, v::Required()), TIVRAK_VALIDATE(APIResources),
      TIVRAK_VALIDATE(APIVersionInfo),               TIVRAK_VALIDATE(ConsumeType),
      TIVRAK_VALIDATE(SecurityScheme),               TIVRAK_VALIDATE(TivrakSecurityRestrictions),
      TIVRAK_VALIDATE(APIEndpointScheme),
  }
      .Filter();
}

namespace {
template <typename R>
Status VersionBodyRequest(const R& r) {
  return v::ParseValidationErrors(v::Errors{{"APIEndpointID", v::Validate(r.APIEndpointID, v::Required())},
                                            {"VersionNumber", v::Validate(r.VersionNumber, v::Required())},
                                            {"Body", v::Validate(r.Body)}});
}
}  // namespace

Status UpdateEndpointVersionRequest::Validate() const { return VersionBodyRequest(*this); }
Status VerifyVersionRequest::Validate() const { return VersionBodyRequest(*this); }
Status ActivateVersionRequest::Validate() const { return VersionBodyRequest(*this); }

}  // namespace tivrak::apiclient::apidefinitions
