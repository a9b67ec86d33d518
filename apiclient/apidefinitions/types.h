// Records of the version-2 API-definitions API: endpoints, their versions and resources, the
// search of resources and operations, and the requests of every operation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::apidefinitions {

// Enumerations: an empty value always passes; any other must be listed.
#define TIVRAK_APIDEF_ENUM(Name)                 \
  struct Name : json::NamedString {              \
    using NamedString::NamedString;              \
    Status Validate() const;                     \
  };
TIVRAK_APIDEF_ENUM(ListEndpointSortType)
TIVRAK_APIDEF_ENUM(VersionPreference)
TIVRAK_APIDEF_ENUM(SortOrderType)
TIVRAK_APIDEF_ENUM(Visibility)
TIVRAK_APIDEF_ENUM(ConsumeType)
TIVRAK_APIDEF_ENUM(APIEndpointScheme)
TIVRAK_APIDEF_ENUM(APISource)
TIVRAK_APIDEF_ENUM(SourceType)
TIVRAK_APIDEF_ENUM(APIKeyLocation)
TIVRAK_APIDEF_ENUM(APIParameterLocation)
TIVRAK_APIDEF_ENUM(APIParameterType)
TIVRAK_APIDEF_ENUM(APIResourceMethods)
TIVRAK_APIDEF_ENUM(MaxBodySize)
TIVRAK_APIDEF_ENUM(APIVersionInfoLocation)
TIVRAK_APIDEF_ENUM(ImportFileFormat)
TIVRAK_APIDEF_ENUM(ImportFileSource)
TIVRAK_APIDEF_ENUM(NetworkType)
TIVRAK_APIDEF_ENUM(ListEndpointVersionSortType)
#undef TIVRAK_APIDEF_ENUM

// A version's state on a network as the platform reports it; passed through unchanged.
using ActivationStatus = std::string;
using Severity = std::string;
inline constexpr const char* kStatusActive = "ACTIVE";
inline constexpr const char* kStatusFailed = "FAILED";
inline constexpr const char* kStatusDeactivated = "DEACTIVATED";
inline const NetworkType kStaging{"STAGING"};
inline const NetworkType kProduction{"PRODUCTION"};

// A flag the API writes as the number 1 or 0.
struct RestrictionsBool {
  bool value = false;
  Result<std::string> ToJson() const { return std::string(value ? "1" : "0"); }
  Status FromJson(std::string_view text);
  bool operator==(const RestrictionsBool&) const = default;
};

struct SecuritySchemeDetail {
  std::string APIKeyName;
  APIKeyLocation APIKeyLocation_;
  Status Validate() const;
  TIVRAK_JSON_RECORD(SecuritySchemeDetail);
};

struct SecurityScheme {
  std::string SecuritySchemeType;
  apidefinitions::SecuritySchemeDetail SecuritySchemeDetail;
  Status Validate() const;
  TIVRAK_JSON_RECORD(SecurityScheme);
};

struct TivrakSecurityRestrictions {
  std::optional<int64_t> MaxJSONXMLElement, MaxElementNameLength, MaxStringLength, MaxIntegerValue, MaxDocDepth,
      MaxBodySize, PositiveSecurityVersion;
  std::optional<RestrictionsBool> PositiveSecurityEnabled, AllowUndefinedResources, AllowOnlySpecUndefinedMethods,
      AllowUndefinedMethodGet, AllowUndefinedMethodPost, AllowUndefinedMethodPut, AllowUndefinedMethodDelete,
      AllowUndefinedMethodHead, AllowUndefinedMethodOptions, AllowUndefinedMethodPatch, AllowUndefinedParams,
      AllowUndefinedSpecParams, AllowUndefinedCookieParams, AllowUndefinedQueryParams, AllowUndefinedBodyParams,
      AllowUndefinedHeaderParams;
  Status Validate() const;
  TIVRAK_JSON_RECORD(TivrakSecurityRestrictions);
};

struct APIVersionInfo {
  APIVersionInfoLocation Location;
  std::string ParameterName;
  std::string Value;
  Status Validate() const;
  TIVRAK_JSON_RECORD(APIVersionInfo);
};

struct Source {
  SourceType Type;
  std::string APIVersion;
  std::string SpecificationVersion;
  Status Validate() const;
  TIVRAK_JSON_RECORD(Source);
};

struct LengthRestriction {
  int64_t LengthMax = 0, LengthMin = 0;
  Status Validate() const;
  TIVRAK_JSON_RECORD(LengthRestriction);
};
struct RangeRestriction {
  int64_t RangeMin = 0, RangeMax = 0;
  TIVRAK_JSON_RECORD(RangeRestriction);
};
struct NumberRangeRestriction {
  double NumberRangeMin = 0, NumberRangeMax = 0;
  TIVRAK_JSON_RECORD(NumberRangeRestriction);
};
struct ArrayRestriction {
  int64_t MaxItems = 0, MinItems = 0;
  TIVRAK_JSON_RECORD(ArrayRestriction);
};
struct XMLConversionRule {
  bool Attribute = false, Wrapped = false;
  std::string Name, Namespace, Prefix;
  TIVRAK_JSON_RECORD(XMLConversionRule);
};
struct ResponseRestriction {
  json::List<int64_t> StatusCodes;
  apidefinitions::MaxBodySize MaxBodySize;
  Status Validate() const;
  TIVRAK_JSON_RECORD(ResponseRestriction);
};
struct APIParameterRestriction {
  std::optional<apidefinitions::LengthRestriction> LengthRestriction;
  std::optional<apidefinitions::RangeRestriction> RangeRestriction;
  std::optional<apidefinitions::NumberRangeRestriction> NumberRangeRestriction;
  std::optional<apidefinitions::ArrayRestriction> ArrayRestriction;
  std::optional<apidefinitions::XMLConversionRule> XMLConversionRule;
  std::optional<apidefinitions::ResponseRestriction> ResponseRestriction;
  Status Validate() const;
  TIVRAK_JSON_RECORD(APIParameterRestriction);
};

struct APIParameter {
  std::string APIParameterName;
  bool APIParameterRequired = false;
  apidefinitions::APIParameterLocation APIParameterLocation;
  std::optional<int64_t> PathParamLocationID;
  apidefinitions::APIParameterType APIParameterType;
  std::optional<bool> Array;
  std::optional<std::string> APIParameterNotes;
  std::optional<apidefinitions::APIParameterRestriction> APIParameterRestriction;
  json::List<APIParameter> APIChildParameters;
  std::optional<int64_t> APIParameterID, APIParamLogicID, APIResourceMethParamID;
  Status Validate() const;
  TIVRAK_JSON_RECORD(APIParameter);
};

struct AllowMethodUndefinedParameters {
  bool Cookie = false, Header = false, Body = false, Query = false;
  TIVRAK_JSON_RECORD(AllowMethodUndefinedParameters);
};
struct MethodRestrictions {
  std::optional<apidefinitions::AllowMethodUndefinedParameters> AllowMethodUndefinedParameters;
  TIVRAK_JSON_RECORD(MethodRestrictions);
};

struct APIResourceMethod {
  std::optional<int64_t> APIResourceMethodID, APIResourceMethodLogicID;
  APIResourceMethods APIResourceMethod_;
  json::List<APIParameter> APIParameters;
  std::optional<apidefinitions::MethodRestrictions> MethodRestrictions;
  Status Validate() const;
  TIVRAK_JSON_RECORD(APIResourceMethod);
};

struct APIResource {
  std::optional<int64_t> APIResourceClonedFromID, APIResourceID, APIResourceLogicID;
  json::List<std::string> APIResourceMethodNameLists;
  json::List<APIResourceMethod> APIResourceMethods;
  std::string APIResourceName;
  std::string CreateDate, CreatedBy, Description;
  std::optional<std::string> Link;
  std::optional<int64_t> LockVersion;
  std::optional<bool> Private;
  std::string ResourcePath;
  std::string UpdateDate, UpdatedBy;
  Status Validate() const;
  TIVRAK_JSON_RECORD(APIResource);
};

struct EndpointError {
  std::string Timestamp, Status, Type;
  int64_t VersionNumber = 0;
  TIVRAK_JSON_RECORD(EndpointError);
};

struct VersionState {
  std::optional<int64_t> VersionNumber;
  std::optional<ActivationStatus> Status;
  std::optional<std::string> Timestamp;
  std::optional<EndpointError> LastError;
  // The status is present and "ACTIVE".
  bool IsActive() const { return Status && *Status == kStatusActive; }
  TIVRAK_JSON_RECORD(VersionState);
};

struct APIResourceBaseInfo {
  std::optional<std::string> CreatedBy, CreateDate, UpdateDate, UpdatedBy;
  int64_t LockVersion = 0, APIResourceID = 0;
  std::string APIResourceName, ResourcePath;
  std::optional<std::string> Description, Link;
  int64_t APIResourceClonedFromID = 0, APIResourceLogicID = 0;
  bool Private = false;
  TIVRAK_JSON_RECORD(APIResourceBaseInfo);
};

struct Endpoint {
  int64_t APIEndpointID = 0;
  std::string APIEndpointName;
  std::optional<std::string> Description;
  std::string BasePath;
  std::optional<apidefinitions::ConsumeType> ConsumeType;
  std::optional<apidefinitions::APIEndpointScheme> APIEndpointScheme;
  int64_t APIEndpointVersion = 0;
  std::string ContractID;
  int64_t GroupID = 0, VersionNumber = 0;
  std::optional<int64_t> ClonedFromVersion;
  bool Locked = false;
  VersionState StagingVersion, ProductionVersion;
  bool ProtectedByAPIKey = false, APIGatewayEnabled = false, CaseSensitive = false;
  json::List<std::string> APIEndpointHosts;
  json::List<int64_t> APICategoryIDs;
  json::List<apidefinitions::APIResourceBaseInfo> APIResourceBaseInfo;
  std::optional<apidefinitions::Source> Source;
  std::optional<apidefinitions::APIVersionInfo> APIVersionInfo;
  bool PositiveConstrainsEnabled = false, VersionHidden = false, EndpointHidden = false, IsGraphQL = false,
       MatchPathSegmentParam = false;
  json::List<std::string> AvailableActions;
  std::optional<std::string> APISource;
  int64_t LockVersion = 0;
  std::string UpdatedBy, CreatedBy, CreateDate, UpdateDate;
  TIVRAK_JSON_RECORD(Endpoint);
};

struct EndpointDetail : Endpoint {
  std::optional<apidefinitions::SecurityScheme> SecurityScheme;
  std::optional<apidefinitions::TivrakSecurityRestrictions> TivrakSecurityRestrictions;
  TIVRAK_JSON_RECORD(EndpointDetail);
};

struct EndpointWithResources : EndpointDetail {
  json::List<APIResource> APIResources;
  json::List<int64_t> DiscoveredPIIIDs;
  std::optional<std::string> ProductionStatus, StagingStatus;
  TIVRAK_JSON_RECORD(EndpointWithResources);
};

using GetEndpointResponse = EndpointDetail;
using RegisterEndpointResponse = EndpointWithResources;
using RegisterEndpointFromFileResponse = EndpointWithResources;
using ShowEndpointResponse = EndpointWithResources;
using HideEndpointResponse = EndpointWithResources;

struct ListEndpointsResponse {
  int64_t TotalSize = 0, Page = 0, PageSize = 0;
  json::List<Endpoint> APIEndpoints;
  TIVRAK_JSON_RECORD(ListEndpointsResponse);
};

using ListUserEntitlementsResponse = json::List<std::string>;

struct RegisterEndpointRequest {
  std::optional<apidefinitions::SecurityScheme> SecurityScheme;
  std::optional<apidefinitions::TivrakSecurityRestrictions> TivrakSecurityRestrictions;
  int64_t VersionNumber = 0;
  std::string APIEndpointName, Description;
  json::List<int64_t> DiscoveredPIIIDs;
  std::string BasePath;
  apidefinitions::APIEndpointScheme APIEndpointScheme;
  apidefinitions::ConsumeType ConsumeType;
  json::List<std::string> APIEndpointHosts;
  json::List<int64_t> APICategoryIDs;
  std::optional<bool> CaseSensitive, MatchPathSegmentParam, IsGraphQL;
  json::List<APIResource> APIResources;
  std::optional<apidefinitions::APIVersionInfo> APIVersionInfo;
  apidefinitions::APISource APISource;
  std::optional<bool> APIGatewayEnabled;
  std::string ContractID;
  int64_t GroupID = 0;
  Status Validate() const;
  TIVRAK_JSON_RECORD(RegisterEndpointRequest);
};

struct RegisterEndpointFromFileRequest {
  std::string ContractID;
  int64_t GroupID = 0;
  std::optional<std::string> ImportFileContent;
  apidefinitions::ImportFileFormat ImportFileFormat;
  apidefinitions::ImportFileSource ImportFileSource;
  std::optional<std::string> ImportURL;
  std::optional<std::string> Root;
  Status Validate() const;
  TIVRAK_JSON_RECORD(RegisterEndpointFromFileRequest);
};

// The request of GetEndpoint, ShowEndpoint, HideEndpoint and DeleteEndpoint.
struct EndpointRequest {
  int64_t APIEndpointID = 0;
  Status Validate() const;
};
using GetEndpointRequest = EndpointRequest;
using ShowEndpointRequest = EndpointRequest;
using HideEndpointRequest = EndpointRequest;
using DeleteEndpointRequest = EndpointRequest;

struct ListEndpointsRequest {
  bool PIIOnly = false;  // not sent: no caller sets it
  int64_t Page = 0, PageSize = 0;
  std::string Category, Contains;
  ListEndpointSortType SortBy;
  SortOrderType SortOrder;
  apidefinitions::VersionPreference VersionPreference;
  Visibility Show;
  std::string ContractID;
  int64_t GroupID = 0;
  Status Validate() const;
};

// ---- search of resources and operations ----

struct VersionDetail {
  std::string Status, Timestamp;
  int64_t VersionNumber = 0;
  TIVRAK_JSON_RECORD(VersionDetail);
};
struct SearchEndpoint {
  json::List<std::string> APIEndpointHosts;
  int64_t APIEndpointID = 0;
  std::string APIEndpointName, BasePath;
  bool CaseSensitive = false;
  std::string Link;
  std::optional<VersionDetail> ProductionVersion, StagingVersion;
  TIVRAK_JSON_RECORD(SearchEndpoint);
};
struct OperationMetadata {
  bool IsActive = false;
  TIVRAK_JSON_RECORD(OperationMetadata);
};
struct Condition {
  int64_t APIParameterID = 0;
  std::string Value;
  TIVRAK_JSON_RECORD(Condition);
};
struct ParameterDetail {
  int64_t ParameterID = 0;
  json::Any UsedForLogin;
  TIVRAK_JSON_RECORD(ParameterDetail);
};
struct OperationParameter {
  ParameterDetail Username;
  TIVRAK_JSON_RECORD(OperationParameter);
};
struct Operation {
  int64_t APIEndpointID = 0, APIResourceID = 0, APIResourceLogicID = 0;
  json::List<Condition> Conditions;
  std::string Link;
  OperationMetadata Metadata;
  std::string Method, OperationID, OperationName, OperationPurpose;
  std::optional<apidefinitions::OperationParameter> OperationParameter;
  TIVRAK_JSON_RECORD(Operation);
};
struct ResourceMetadata {
  int64_t MethodsEnabled = 0, MethodsWithOperations = 0, OperationCount = 0;
  TIVRAK_JSON_RECORD(ResourceMetadata);
};
struct ResourceMethod {
  json::List<APIParameter> APIParameters;
  std::string APIResourceMethod;
  int64_t APIResourceMethodID = 0, APIResourceMethodLogicID = 0;
  json::Any MethodRestrictions;
  TIVRAK_JSON_RECORD(ResourceMethod);
};
struct Resource {
  int64_t APIEndpointID = 0, APIResourceID = 0, APIResourceLogicID = 0;
  json::List<ResourceMethod> APIResourceMethods;
  std::string APIResourceName, CreateDate, CreatedBy, Link;
  int64_t LockVersion = 0;
  ResourceMetadata Metadata;
  std::string ResourcePath, UpdateDate, UpdatedBy;
  TIVRAK_JSON_RECORD(Resource);
};
struct SearchResourceOperationsResponse {
  json::List<SearchEndpoint> APIEndpoints;
  json::List<Operation> Operations;
  json::List<Resource> Resources;
  TIVRAK_JSON_RECORD(SearchResourceOperationsResponse);
};

// ---- versions ----

struct ListEndpointVersionsRequest {
  int64_t APIEndpointID = 0, Page = 0, PageSize = 0;
  ListEndpointVersionSortType SortBy;
  SortOrderType SortOrder;
  Visibility Show;
  Status Validate() const;
};

struct EndpointVersionRequest {
  int64_t VersionNumber = 0, APIEndpointID = 0;
  Status Validate() const;
};
using GetEndpointVersionRequest = EndpointVersionRequest;
using CloneEndpointVersionRequest = EndpointVersionRequest;
using DeleteEndpointVersionRequest = EndpointVersionRequest;

struct VerifyVersionRequestBody {
  json::List<NetworkType> Networks;
  Status Validate() const;
  TIVRAK_JSON_RECORD(VerifyVersionRequestBody);
};

struct ActivationRequestBody {
  json::List<NetworkType> Networks;
  std::string Notes;
  json::List<std::string> NotificationRecipients;
  Status Validate() const;
  TIVRAK_JSON_RECORD(ActivationRequestBody);
};

struct UpdateEndpointVersionRequestBody {
  std::optional<apidefinitions::SecurityScheme> SecurityScheme;
  std::optional<apidefinitions::TivrakSecurityRestrictions> TivrakSecurityRestrictions;
  std::string ContractID;
  int64_t GroupID = 0, APIEndpointID = 0;
  std::optional<int64_t> APIEndpointVersion;
  int64_t VersionNumber = 0;
  std::string APIEndpointName;
  std::optional<std::string> Description;
  std::string BasePath;
  std::optional<apidefinitions::APIEndpointScheme> APIEndpointScheme;
  std::optional<apidefinitions::ConsumeType> ConsumeType;
  json::List<std::string> APIEndpointHosts;
  json::List<int64_t> APICategoryIDs;
  int64_t LockVersion = 0;
  std::optional<bool> CaseSensitive;
  bool MatchPathSegmentParam = false, IsGraphQL = false;
  std::optional<bool> APIGatewayEnabled;
  bool GraphQL = false;
  std::optional<apidefinitions::APIVersionInfo> APIVersionInfo;
  json::List<APIResource> APIResources;
  Status Validate() const;
  TIVRAK_JSON_RECORD(UpdateEndpointVersionRequestBody);
};

struct UpdateEndpointVersionRequest {
  int64_t VersionNumber = 0, APIEndpointID = 0;
  UpdateEndpointVersionRequestBody Body;
  Status Validate() const;
};
struct VerifyVersionRequest {
  int64_t VersionNumber = 0, APIEndpointID = 0;
  VerifyVersionRequestBody Body;
  Status Validate() const;
};
struct ActivateVersionRequest {
  int64_t VersionNumber = 0, APIEndpointID = 0;
  ActivationRequestBody Body;
  Status Validate() const;
};
using DeactivateVersionRequest = ActivateVersionRequest;

struct VerifyVersionAlert {
  std::string Detail;
  apidefinitions::Severity Severity;
  TIVRAK_JSON_RECORD(VerifyVersionAlert);
};
using VerifyVersionResponse = json::List<VerifyVersionAlert>;

struct ActivateVersionResponse {
  json::List<NetworkType> Networks;
  std::string Notes;
  json::List<std::string> NotificationRecipients;
  TIVRAK_JSON_RECORD(ActivateVersionResponse);
};
using DeactivateVersionResponse = ActivateVersionResponse;

struct APIVersion {
  std::string CreateDate, CreatedBy, UpdateDate, UpdatedBy;
  int64_t APIEndpointVersionID = 0;
  std::string BasePath;
  int64_t VersionNumber = 0;
  std::optional<std::string> Description;
  std::optional<int64_t> BasedOn;
  std::optional<ActivationStatus> StagingStatus, ProductionStatus;
  std::optional<std::string> StagingDate, ProductionDate;
  bool IsVersionLocked = false, Hidden = false;
  json::List<std::string> AvailableActions;
  std::optional<std::string> CloningStatus;
  int64_t LockVersion = 0;
  TIVRAK_JSON_RECORD(APIVersion);
};

struct ListEndpointVersionsResponse {
  int64_t TotalSize = 0, Page = 0, PageSize = 0, APIEndpointID = 0;
  std::string APIEndpointName;
  json::List<APIVersion> APIVersions;
  TIVRAK_JSON_RECORD(ListEndpointVersionsResponse);
};

struct APISourceDiff {
  std::string Name, SourceValue, SavedValue;
  TIVRAK_JSON_RECORD(APISourceDiff);
};

struct EndpointVersion {
  std::optional<apidefinitions::SecurityScheme> SecurityScheme;
  std::optional<apidefinitions::TivrakSecurityRestrictions> TivrakSecurityRestrictions;
  std::string ContractID;
  int64_t GroupID = 0, APIEndpointID = 0;
  std::optional<int64_t> APIEndpointVersion;
  int64_t VersionNumber = 0;
  std::string APIEndpointName;
  std::optional<std::string> Description;
  std::string BasePath;
  std::optional<int64_t> ClonedFromVersion;
  bool APIEndpointLocked = false;
  std::optional<std::string> APIEndpointScheme, ConsumeType;
  json::List<std::string> APIEndpointHosts;
  json::List<int64_t> APICategoryIDs;
  int64_t LockVersion = 0;
  std::string UpdatedBy, CreatedBy, CreateDate, UpdateDate;
  bool PositiveConstrainsEnabled = false;
  std::optional<bool> CaseSensitive;
  bool MatchPathSegmentParam = false;
  std::optional<apidefinitions::Source> Source;
  std::optional<VersionState> StagingVersion, ProductionVersion;
  std::optional<std::string> ProductionStatus, StagingStatus;
  bool ProtectedByAPIKey = false, IsGraphQL = false;
  json::List<std::string> AvailableActions;
  bool VersionHidden = false, EndpointHidden = false;
  std::optional<std::string> APISource;
  json::List<APISourceDiff> APISourceDetails;
  std::optional<std::string> CloningStatus;
  std::optional<bool> APIGatewayEnabled;
  bool GraphQL = false;
  json::List<int64_t> DiscoveredPIIIDs;
  std::optional<apidefinitions::APIVersionInfo> APIVersionInfo;
  json::List<APIResource> APIResources;
  bool Locked = false;
  TIVRAK_JSON_RECORD(EndpointVersion);
};
using GetEndpointVersionResponse = EndpointVersion;
using CloneEndpointVersionResponse = EndpointVersion;
using UpdateEndpointVersionResponse = EndpointVersion;

}  // namespace tivrak::apiclient::apidefinitions
