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
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(APIKeyName))
    .Field("apiKeyLocation", &SecuritySchemeDetail::APIKeyLocation_))
TIVRAK_JSON_DESCRIBE(SecurityScheme, .Fields(TIVRAK_JSON_MEMBERS(SecuritySchemeType, SecuritySchemeDetail)))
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
TIVRAK_JSON_DESCRIBE(APIVersionInfo, .Fields(TIVRAK_JSON_MEMBERS(Location, ParameterName, Value)))
TIVRAK_JSON_DESCRIBE(Source, .Fields(TIVRAK_JSON_MEMBERS(Type, APIVersion, SpecificationVersion)))
TIVRAK_JSON_DESCRIBE(LengthRestriction, .Fields(TIVRAK_JSON_MEMBERS(LengthMax, LengthMin)))
TIVRAK_JSON_DESCRIBE(RangeRestriction, .Fields(TIVRAK_JSON_MEMBERS(RangeMin, RangeMax)))
TIVRAK_JSON_DESCRIBE(NumberRangeRestriction, .Fields(TIVRAK_JSON_MEMBERS(NumberRangeMin, NumberRangeMax)))
TIVRAK_JSON_DESCRIBE(ArrayRestriction, .Fields(TIVRAK_JSON_MEMBERS(MaxItems, MinItems)))
TIVRAK_JSON_DESCRIBE(XMLConversionRule,
    .Fields(TIVRAK_JSON_MEMBERS(Attribute, Wrapped))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Name, Namespace, Prefix)))
TIVRAK_JSON_DESCRIBE(ResponseRestriction,
    .Fields(TIVRAK_JSON_MEMBERS(StatusCodes))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(MaxBodySize)))
TIVRAK_JSON_DESCRIBE(APIParameterRestriction,
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(LengthRestriction, RangeRestriction, NumberRangeRestriction,
        ArrayRestriction, XMLConversionRule, ResponseRestriction)))
TIVRAK_JSON_DESCRIBE(APIParameter,
    .Fields(TIVRAK_JSON_MEMBERS(APIParameterName, APIParameterRequired, APIParameterLocation))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(PathParamLocationID))
    .Fields(TIVRAK_JSON_MEMBERS(APIParameterType))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Array, APIParameterNotes, APIParameterRestriction))
    .Fields(TIVRAK_JSON_MEMBERS(APIChildParameters))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(APIParameterID, APIParamLogicID, APIResourceMethParamID)))
TIVRAK_JSON_DESCRIBE(AllowMethodUndefinedParameters,
    .Fields(TIVRAK_JSON_MEMBERS(Cookie, Header, Body, Query)))
TIVRAK_JSON_DESCRIBE(MethodRestrictions,
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(AllowMethodUndefinedParameters)))
TIVRAK_JSON_DESCRIBE(APIResourceMethod,
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(APIResourceMethodID, APIResourceMethodLogicID))
    .Field("apiResourceMethod", &APIResourceMethod::APIResourceMethod_)
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(APIParameters))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(MethodRestrictions)))
TIVRAK_JSON_DESCRIBE(APIResource,
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(APIResourceClonedFromID, APIResourceID, APIResourceLogicID))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(APIResourceMethodNameLists, APIResourceMethods))
    .Fields(TIVRAK_JSON_MEMBERS(APIResourceName))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(CreateDate, CreatedBy, Description))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Link, LockVersion, Private))
    .Fields(TIVRAK_JSON_MEMBERS(ResourcePath))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(UpdateDate, UpdatedBy)))
TIVRAK_JSON_DESCRIBE(EndpointError, .Fields(TIVRAK_JSON_MEMBERS(Timestamp, Status, Type, VersionNumber)))
TIVRAK_JSON_DESCRIBE(VersionState, .Fields(TIVRAK_JSON_MEMBERS(VersionNumber, Status, Timestamp, LastError)))
using RBI = APIResourceBaseInfo;
TIVRAK_JSON_DESCRIBE(APIResourceBaseInfo,
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(CreatedBy, CreateDate, UpdateDate, UpdatedBy))
    .Fields(TIVRAK_JSON_MEMBERS(LockVersion, APIResourceID, APIResourceName, ResourcePath))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Description, Link))
    .Fields(TIVRAK_JSON_MEMBERS(APIResourceClonedFromID, APIResourceLogicID, Private)))
TIVRAK_JSON_DESCRIBE(Endpoint,
    .Field("apiEndPointId", &Endpoint::APIEndpointID)
    .Field("apiEndPointName", &Endpoint::APIEndpointName)
    .Fields(TIVRAK_JSON_MEMBERS(Description, BasePath, ConsumeType))
    .Field("apiEndPointScheme", &Endpoint::APIEndpointScheme)
    .Field("apiEndPointVersion", &Endpoint::APIEndpointVersion)
    .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID, VersionNumber, ClonedFromVersion, Locked, StagingVersion,
        ProductionVersion))
    .Field("protectedByApiKey", &Endpoint::ProtectedByAPIKey)
    .Fields(TIVRAK_JSON_MEMBERS(APIGatewayEnabled, CaseSensitive))
    .Field("apiEndPointHosts", &Endpoint::APIEndpointHosts)
    .Field("apiCategoryIds", &Endpoint::APICategoryIDs)
    .Fields(TIVRAK_JSON_MEMBERS(APIResourceBaseInfo, Source, APIVersionInfo, PositiveConstrainsEnabled,
        VersionHidden, EndpointHidden))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(IsGraphQL))
    .Fields(TIVRAK_JSON_MEMBERS(MatchPathSegmentParam, AvailableActions, APISource, LockVersion, UpdatedBy,
        CreatedBy, CreateDate, UpdateDate)))
TIVRAK_JSON_DESCRIBE(EndpointDetail,
    .Base<Endpoint>()
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(SecurityScheme, TivrakSecurityRestrictions)))
TIVRAK_JSON_DESCRIBE(EndpointWithResources,
    .Base<EndpointDetail>()
    .Fields(TIVRAK_JSON_MEMBERS(APIResources))
    .Field("discoveredPiiIds", &EndpointWithResources::DiscoveredPIIIDs)
    .Fields(TIVRAK_JSON_MEMBERS(ProductionStatus, StagingStatus)))
TIVRAK_JSON_DESCRIBE(ListEndpointsResponse,
    .Fields(TIVRAK_JSON_MEMBERS(TotalSize, Page, PageSize))
    .Field("apiEndPoints", &ListEndpointsResponse::APIEndpoints))
using RER = RegisterEndpointRequest;
TIVRAK_JSON_DESCRIBE(RegisterEndpointRequest,
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(SecurityScheme, TivrakSecurityRestrictions))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(VersionNumber))
    .Field("apiEndPointName", &RER::APIEndpointName)
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Description))
    .Field("discoveredPiiIds", &RER::DiscoveredPIIIDs, kOmitEmpty)
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(BasePath))
    .Field("apiEndPointScheme", &RER::APIEndpointScheme, kOmitEmpty)
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(ConsumeType))
    .Field("apiEndPointHosts", &RER::APIEndpointHosts)
    .Field("apiCategoryIds", &RER::APICategoryIDs, kOmitEmpty)
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(CaseSensitive, MatchPathSegmentParam, IsGraphQL))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(APIResources))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(APIVersionInfo))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(APISource))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(APIGatewayEnabled))
    .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID)))
using REFR = RegisterEndpointFromFileRequest;
TIVRAK_JSON_DESCRIBE(RegisterEndpointFromFileRequest,
    .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(ImportFileContent))
    .Fields(TIVRAK_JSON_MEMBERS(ImportFileFormat, ImportFileSource))
    .Field("importUrl", &REFR::ImportURL, kOmitNull)
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Root)))
TIVRAK_JSON_DESCRIBE(VersionDetail, .Fields(TIVRAK_JSON_MEMBERS(Status, Timestamp, VersionNumber)))
TIVRAK_JSON_DESCRIBE(SearchEndpoint,
    .Field("apiEndPointHosts", &SearchEndpoint::APIEndpointHosts)
    .Field("apiEndPointId", &SearchEndpoint::APIEndpointID)
    .Field("apiEndPointName", &SearchEndpoint::APIEndpointName)
    .Fields(TIVRAK_JSON_MEMBERS(BasePath, CaseSensitive, Link, ProductionVersion, StagingVersion)))
TIVRAK_JSON_DESCRIBE(OperationMetadata, .Fields(TIVRAK_JSON_MEMBERS(IsActive)))
TIVRAK_JSON_DESCRIBE(Condition,
    .Fields(TIVRAK_JSON_MEMBERS(APIParameterID))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Value)))
TIVRAK_JSON_DESCRIBE(ParameterDetail, .Fields(TIVRAK_JSON_MEMBERS(ParameterID, UsedForLogin)))
TIVRAK_JSON_DESCRIBE(OperationParameter, .Fields(TIVRAK_JSON_MEMBERS(Username)))
TIVRAK_JSON_DESCRIBE(Operation,
    .Field("apiEndPointId", &Operation::APIEndpointID)
    .Fields(TIVRAK_JSON_MEMBERS(APIResourceID, APIResourceLogicID))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Conditions))
    .Fields(TIVRAK_JSON_MEMBERS(Link, Metadata, Method, OperationID, OperationName, OperationPurpose))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(OperationParameter)))
TIVRAK_JSON_DESCRIBE(ResourceMetadata,
    .Fields(TIVRAK_JSON_MEMBERS(MethodsEnabled, MethodsWithOperations, OperationCount)))
TIVRAK_JSON_DESCRIBE(ResourceMethod,
    .Fields(TIVRAK_JSON_MEMBERS(APIParameters, APIResourceMethod, APIResourceMethodID,
        APIResourceMethodLogicID, MethodRestrictions)))
TIVRAK_JSON_DESCRIBE(Resource,
    .Field("apiEndPointId", &Resource::APIEndpointID)
    .Fields(TIVRAK_JSON_MEMBERS(APIResourceID, APIResourceLogicID, APIResourceMethods, APIResourceName,
        CreateDate, CreatedBy, Link, LockVersion, Metadata, ResourcePath, UpdateDate, UpdatedBy)))
TIVRAK_JSON_DESCRIBE(SearchResourceOperationsResponse,
    .Field("apiEndPoints", &SearchResourceOperationsResponse::APIEndpoints)
    .Fields(TIVRAK_JSON_MEMBERS(Operations, Resources)))
TIVRAK_JSON_DESCRIBE(VerifyVersionRequestBody, .Fields(TIVRAK_JSON_MEMBERS(Networks)))
TIVRAK_JSON_DESCRIBE(ActivationRequestBody,
    .Fields(TIVRAK_JSON_MEMBERS(Networks))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Notes, NotificationRecipients)))
using UB = UpdateEndpointVersionRequestBody;
TIVRAK_JSON_DESCRIBE(UpdateEndpointVersionRequestBody,
    .Fields(TIVRAK_JSON_MEMBERS(SecurityScheme))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(TivrakSecurityRestrictions))
    .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID))
    .Field("apiEndPointId", &UB::APIEndpointID)
    .Field("apiEndPointVersion", &UB::APIEndpointVersion)
    .Fields(TIVRAK_JSON_MEMBERS(VersionNumber))
    .Field("apiEndPointName", &UB::APIEndpointName)
    .Fields(TIVRAK_JSON_MEMBERS(Description))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(BasePath))
    .Field("apiEndPointScheme", &UB::APIEndpointScheme)
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(ConsumeType))
    .Field("apiEndPointHosts", &UB::APIEndpointHosts)
    .Field("apiCategoryIds", &UB::APICategoryIDs)
    .Fields(TIVRAK_JSON_MEMBERS(LockVersion))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(CaseSensitive))
    .Fields(TIVRAK_JSON_MEMBERS(MatchPathSegmentParam, IsGraphQL))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(APIGatewayEnabled))
    .Fields(TIVRAK_JSON_MEMBERS(GraphQL))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(APIVersionInfo))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(APIResources)))
TIVRAK_JSON_DESCRIBE(VerifyVersionAlert, .Fields(TIVRAK_JSON_MEMBERS(Detail, Severity)))
TIVRAK_JSON_DESCRIBE(ActivateVersionResponse,
    .Field("Networks", &ActivateVersionResponse::Networks)
    .Field("Notes", &ActivateVersionResponse::Notes)
    .Field("NotificationRecipients", &ActivateVersionResponse::NotificationRecipients))
TIVRAK_JSON_DESCRIBE(APIVersion,
    .Fields(TIVRAK_JSON_MEMBERS(CreateDate, CreatedBy, UpdateDate, UpdatedBy))
    .Field("apiEndPointVersionId", &APIVersion::APIEndpointVersionID)
    .Fields(TIVRAK_JSON_MEMBERS(BasePath, VersionNumber, Description, BasedOn, StagingStatus,
        ProductionStatus, StagingDate, ProductionDate, IsVersionLocked, Hidden, AvailableActions,
        CloningStatus, LockVersion)))
TIVRAK_JSON_DESCRIBE(ListEndpointVersionsResponse,
    .Fields(TIVRAK_JSON_MEMBERS(TotalSize, Page, PageSize))
    .Field("apiEndPointId", &ListEndpointVersionsResponse::APIEndpointID)
    .Field("apiEndPointName", &ListEndpointVersionsResponse::APIEndpointName)
    .Fields(TIVRAK_JSON_MEMBERS(APIVersions)))
TIVRAK_JSON_DESCRIBE(APISourceDiff, .Fields(TIVRAK_JSON_MEMBERS(Name, SourceValue, SavedValue)))
using EV = EndpointVersion;
TIVRAK_JSON_DESCRIBE(EndpointVersion,
    .Fields(TIVRAK_JSON_MEMBERS(SecurityScheme, TivrakSecurityRestrictions, ContractID, GroupID))
    .Field("apiEndPointId", &EV::APIEndpointID)
    .Field("apiEndPointVersion", &EV::APIEndpointVersion)
    .Fields(TIVRAK_JSON_MEMBERS(VersionNumber))
    .Field("apiEndPointName", &EV::APIEndpointName)
    .Fields(TIVRAK_JSON_MEMBERS(Description, BasePath, ClonedFromVersion))
    .Field("apiEndPointLocked", &EV::APIEndpointLocked)
    .Field("apiEndPointScheme", &EV::APIEndpointScheme)
    .Fields(TIVRAK_JSON_MEMBERS(ConsumeType))
    .Field("apiEndPointHosts", &EV::APIEndpointHosts)
    .Field("apiCategoryIds", &EV::APICategoryIDs)
    .Fields(TIVRAK_JSON_MEMBERS(LockVersion, UpdatedBy, CreatedBy, CreateDate, UpdateDate,
        PositiveConstrainsEnabled, CaseSensitive, MatchPathSegmentParam, Source, StagingVersion,
        ProductionVersion, ProductionStatus, StagingStatus))
    .Field("protectedByApiKey", &EV::ProtectedByAPIKey)
    .Fields(TIVRAK_JSON_MEMBERS(IsGraphQL, AvailableActions, VersionHidden, EndpointHidden, APISource,
        APISourceDetails, CloningStatus, APIGatewayEnabled, GraphQL))
    .Field("discoveredPiiIds", &EV::DiscoveredPIIIDs)
    .Fields(TIVRAK_JSON_MEMBERS(APIVersionInfo, APIResources, Locked)))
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
