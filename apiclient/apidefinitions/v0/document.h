// The API document of the version-0 API-definitions API (its name, hostnames, base path,
// constraints, versioning, security scheme and resources) and the resource operations of one
// API version, with the requests and answers of the document operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/apidefinitions/v0/ordered_map.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::apidefinitions::v0 {

#define TIVRAK_APIDEF_V0_ENUM(Name)  \
  struct Name : json::NamedString {  \
    using NamedString::NamedString;  \
    Status Validate() const;         \
  };
TIVRAK_APIDEF_V0_ENUM(SecuritySchemeLocation)
TIVRAK_APIDEF_V0_ENUM(VersioningLocation)
TIVRAK_APIDEF_V0_ENUM(ConsumeType)
TIVRAK_APIDEF_V0_ENUM(ParameterType)
TIVRAK_APIDEF_V0_ENUM(ParameterLocation)
TIVRAK_APIDEF_V0_ENUM(PropertyType)
TIVRAK_APIDEF_V0_ENUM(MaxBodySize)
#undef TIVRAK_APIDEF_V0_ENUM

struct SecurityScheme {
  std::optional<SecuritySchemeLocation> In;
  std::optional<std::string> Name;
  Status Validate() const;
  TIVRAK_JSON_RECORD(SecurityScheme);
};
struct SecuritySchemes {
  std::optional<SecurityScheme> APIKey;
  Status Validate() const;
  TIVRAK_JSON_RECORD(SecuritySchemes);
};
struct Versioning {
  std::optional<VersioningLocation> In;
  std::optional<std::string> Name, Value;
  Status Validate() const;
  TIVRAK_JSON_RECORD(Versioning);
};
struct UndefinedMethods {
  bool Get = false, Post = false, Put = false, Head = false, Options = false, Delete = false, Patch = false;
  TIVRAK_JSON_RECORD(UndefinedMethods);
};
struct UndefinedParameters {
  bool RequestCookie = false, RequestHeader = false, RequestQuery = false, RequestBody = false,
       ResponseHeader = false, ResponseBody = false;
  TIVRAK_JSON_RECORD(UndefinedParameters);
};
struct EnforceOn {
  std::optional<bool> Request, Response;
  std::optional<v0::UndefinedMethods> UndefinedMethods;
  std::optional<v0::UndefinedParameters> UndefinedParameters;
  TIVRAK_JSON_RECORD(EnforceOn);
};
struct ConstraintsRequestBodyProperties {
  std::optional<int64_t> MaxStringLength, MaxIntegerValue, MaxCount, MaxNameLength;
  TIVRAK_JSON_RECORD(ConstraintsRequestBodyProperties);
};
struct ConstraintsRequestBody {
  json::List<v0::ConsumeType> ConsumeType;
  std::optional<int64_t> MaxBodySize, MaxNestingDepth;
  std::optional<ConstraintsRequestBodyProperties> Properties;
  Status Validate() const;
  TIVRAK_JSON_RECORD(ConstraintsRequestBody);
};
struct Constraints {
  std::optional<v0::EnforceOn> EnforceOn;
  std::optional<ConstraintsRequestBody> RequestBody;
  Status Validate() const;
  TIVRAK_JSON_RECORD(Constraints);
};

struct Parameter {
  std::string Name;
  ParameterType Type;
  ParameterLocation In;
  bool Required = false;
  std::optional<std::string> Description;
  std::optional<float> Minimum, Maximum;
  std::optional<int64_t> MinLength, MaxLength;
  Status Validate() const;
  TIVRAK_JSON_RECORD(Parameter);
};

struct Property;
struct Items {
  PropertyType Type;
  bool Required = false;
  std::optional<float> Minimum, Maximum;
  std::optional<int64_t> MinLength, MaxLength, MinItems, MaxItems;
  json::List<Property> Properties;
  Status Validate() const;
  TIVRAK_JSON_RECORD(Items);
};
struct XML {
  std::optional<std::string> Name, Namespace, Prefix;
  std::optional<bool> Attribute, Wrapped;
  TIVRAK_JSON_RECORD(XML);
};
struct Property {
  std::string Name;
  PropertyType Type;
  bool Required = false;
  std::optional<std::string> Description;
  std::optional<float> Minimum, Maximum;
  std::optional<int64_t> MinLength, MaxLength, MinItems, MaxItems;
  std::optional<v0::MaxBodySize> MaxBodySize;
  json::List<Property> Properties;
  std::optional<v0::Items> Items;
  std::optional<v0::XML> XML;
  Status Validate() const;
  TIVRAK_JSON_RECORD(Property);
};

struct ResponseContent {
  json::List<int64_t> StatusCodes;
  std::optional<Property> JSON, GraphQL, XML, URLEncoded, JSONXML, Any, None;
  Status Validate() const;
  TIVRAK_JSON_RECORD(ResponseContent);
};
struct Responses {
  json::List<Parameter> Headers;
  json::List<ResponseContent> Contents;
  Status Validate() const;
  TIVRAK_JSON_RECORD(Responses);
};
struct MethodEnforceOn {
  std::optional<v0::UndefinedParameters> UndefinedParameters;
  TIVRAK_JSON_RECORD(MethodEnforceOn);
};
struct MethodConstraints {
  std::optional<MethodEnforceOn> EnforceOn;
  TIVRAK_JSON_RECORD(MethodConstraints);
};
struct Method {
  json::List<Parameter> Parameters;
  std::optional<OrderedMap<Property>> RequestBody;
  std::optional<v0::Responses> Responses;
  std::optional<MethodConstraints> Constraints;
  Status Validate() const;
  TIVRAK_JSON_RECORD(Method);
};
struct Resource {
  std::string Name;
  std::optional<std::string> Description;
  std::optional<Method> Get, Post, Put, Delete, Options, Head, Patch;
  Status Validate() const;
  TIVRAK_JSON_RECORD(Resource);
};

struct APIAttributes {
  std::string Name;
  json::List<std::string> Hostnames;
  std::optional<std::string> BasePath;
  json::List<std::string> Tags;
  std::optional<std::string> Description;
  bool MatchPathSegmentParameter = false, MatchCaseSensitive = false, EnableAPIGateway = false, GraphQL = false;
  std::optional<v0::SecuritySchemes> SecuritySchemes;
  std::optional<v0::Constraints> Constraints;
  std::optional<v0::Versioning> Versioning;
  std::optional<OrderedMap<Resource>> Resources;
  TIVRAK_JSON_RECORD(APIAttributes);
};

struct RegisterAPIRequest : APIAttributes {
  std::string ContractID;
  int64_t GroupID = 0;
  Status Validate() const;
  TIVRAK_JSON_RECORD(RegisterAPIRequest);
};
struct API : RegisterAPIRequest {
  std::optional<int64_t> ID, RecordVersion;
  TIVRAK_JSON_RECORD(API);
};
using RegisterAPIResponse = API;
using GetAPIVersionResponse = API;
using UpdateAPIVersionResponse = API;
using UpdateAPIVersionRequestBody = API;

struct GetAPIVersionRequest {
  int64_t Version = 0, ID = 0;
  Status Validate() const;
};
using ToOpenAPIFileRequest = GetAPIVersionRequest;
struct UpdateAPIVersionRequest {
  int64_t ID = 0, Version = 0;
  UpdateAPIVersionRequestBody Body;
  Status Validate() const;
};

struct FromOpenAPIFileRequest {
  std::string Content;
  std::optional<std::string> RootFile;
};


// ---- resource operations ----

struct OperationParameter {
  json::List<std::string> Path;
  std::optional<std::string> Location, ReferenceParameterLocation;
  std::optional<bool> UsedForLogin;
  TIVRAK_JSON_RECORD(OperationParameter);
};
struct ParameterPathCondition {
  json::List<std::string> Path;
  std::optional<std::string> Location;
  std::optional<bool> PositiveMatch;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(ParameterPathCondition);
};
struct OperationCondition {
  std::optional<std::string> HeaderName;
  std::optional<bool> PositiveMatch, SuppressFromClientResponse;
  std::optional<std::string> Type;
  std::optional<bool> ValueCase, ValueWildcard;
  std::optional<std::string> Path;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(OperationCondition);
};
struct Operation {
  std::optional<std::string> Method, Purpose, MultistepGroupName;
  std::optional<OrderedMap<OperationParameter>> Parameters;
  json::List<ParameterPathCondition> Conditions;
  json::List<OperationCondition> FailureConditions, SuccessConditions, StepSuccessConditions;
  std::optional<OperationCondition> OriginUserIDCondition;
  TIVRAK_JSON_RECORD(Operation);
};

using ResourceOperations = OrderedMap<std::optional<OrderedMap<Operation>>>;
struct ResourceOperationsRequestBody {
  std::optional<v0::ResourceOperations> ResourceOperations;
  TIVRAK_JSON_RECORD(ResourceOperationsRequestBody);
};
using ResourceOperationResponse = ResourceOperationsRequestBody;
using GetResourceOperationResponse = ResourceOperationsRequestBody;
using UpdateResourceOperationResponse = ResourceOperationsRequestBody;

struct GetResourceOperationRequest {
  int64_t VersionNumber = 0, APIID = 0;
  Status Validate() const;
};
using DeleteResourceOperationRequest = GetResourceOperationRequest;
struct UpdateResourceOperationRequest {
  int64_t VersionNumber = 0, APIID = 0;
  ResourceOperationsRequestBody Body;
  Status Validate() const;
};
struct DeleteResourceOperationResponse {
  int64_t APIID = 0, VersionNumber = 0, Status = 0;
  std::string Detail;
  TIVRAK_JSON_RECORD(DeleteResourceOperationResponse);
};

}  // namespace tivrak::apiclient::apidefinitions::v0
