#include "apiclient/apidefinitions/v0/document.h"

#include <nlohmann/json.hpp>

#include "apiclient/apidefinitions/enums.h"
#include "base/validate.h"

namespace tivrak::apiclient::apidefinitions::v0 {

namespace v = tivrak::validation;
using json::kOmitEmpty;
using json::kOmitNull;

Result<std::vector<std::pair<std::string, std::string>>> detail::ObjectMembers(std::string_view text) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
  if (doc.is_discarded()) return Error::New("invalid character in JSON object");
  if (!doc.is_object()) return Errorf("json: cannot unmarshal {} into an object of named entries", doc.type_name());
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(doc.size());
  for (auto it = doc.begin(); it != doc.end(); ++it) out.emplace_back(it.key(), it.value().dump());
  return out;
}

// clang-format off
Status SecuritySchemeLocation::Validate() const { return CheckEnum(value, {"cookie", "header", "query"}, "value '%v' is invalid. Must be one of: '%s', '%s', '%s'"); }
Status VersioningLocation::Validate() const { return CheckEnum(value, {"header", "path", "query"}, "value '%v' is invalid. Must be one of: '%s', '%s', '%s'"); }
Status ConsumeType::Validate() const { return CheckEnum(value, {"json", "xml", "urlencoded", "any"}, "value '%v' is invalid. Must be one of: '%s', '%s', '%s', '%s'"); }
Status ParameterType::Validate() const { return CheckEnum(value, {"number", "integer", "string", "boolean"}, "value '%v' is invalid. Must be one of: '%s', '%s', '%s', '%s'"); }
Status ParameterLocation::Validate() const { return CheckEnum(value, {"cookie", "query", "header", "path"}, "value '%v' is invalid. Must be one of: '%s', '%s', '%s', '%s'"); }
Status PropertyType::Validate() const { return CheckEnum(value, {"number", "integer", "string", "boolean", "object", "array"}, "value '%v' is invalid. Must be one of: '%s', '%s', '%s', '%s', '%s', '%s'"); }
Status MaxBodySize::Validate() const { return CheckEnum(value, {"6KB", "8KB", "12KB", "16KB"}, "value '%v' is invalid. Must be one of: '%s', '%s', '%s', '%s' "); }

TIVRAK_JSON_DESCRIBE(SecurityScheme,
    .Field("in", &SecurityScheme::In, kOmitNull)
    .Field("name", &SecurityScheme::Name, kOmitNull))
TIVRAK_JSON_DESCRIBE(SecuritySchemes, .Field("apiKey", &SecuritySchemes::APIKey, kOmitNull))
TIVRAK_JSON_DESCRIBE(Versioning,
    .Field("in", &Versioning::In, kOmitNull)
    .Field("name", &Versioning::Name, kOmitNull)
    .Field("value", &Versioning::Value, kOmitNull))
TIVRAK_JSON_DESCRIBE(UndefinedMethods,
    .Field("get", &UndefinedMethods::Get, kOmitEmpty)
    .Field("post", &UndefinedMethods::Post, kOmitEmpty)
    .Field("put", &UndefinedMethods::Put, kOmitEmpty)
    .Field("head", &UndefinedMethods::Head, kOmitEmpty)
    .Field("options", &UndefinedMethods::Options, kOmitEmpty)
    .Field("delete", &UndefinedMethods::Delete, kOmitEmpty)
    .Field("patch", &UndefinedMethods::Patch, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(UndefinedParameters,
    .Field("requestCookie", &UndefinedParameters::RequestCookie, kOmitEmpty)
    .Field("requestHeader", &UndefinedParameters::RequestHeader, kOmitEmpty)
    .Field("requestQuery", &UndefinedParameters::RequestQuery, kOmitEmpty)
    .Field("requestBody", &UndefinedParameters::RequestBody, kOmitEmpty)
    .Field("responseHeader", &UndefinedParameters::ResponseHeader, kOmitEmpty)
    .Field("responseBody", &UndefinedParameters::ResponseBody, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(EnforceOn,
    .Field("request", &EnforceOn::Request, kOmitNull)
    .Field("response", &EnforceOn::Response, kOmitNull)
    .Field("undefinedMethods", &EnforceOn::UndefinedMethods, kOmitNull)
    .Field("undefinedParameters", &EnforceOn::UndefinedParameters, kOmitNull))
TIVRAK_JSON_DESCRIBE(ConstraintsRequestBodyProperties,
    .Field("maxStringLength", &ConstraintsRequestBodyProperties::MaxStringLength, kOmitNull)
    .Field("maxIntegerValue", &ConstraintsRequestBodyProperties::MaxIntegerValue, kOmitNull)
    .Field("maxCount", &ConstraintsRequestBodyProperties::MaxCount, kOmitNull)
    .Field("maxNameLength", &ConstraintsRequestBodyProperties::MaxNameLength, kOmitNull))
TIVRAK_JSON_DESCRIBE(ConstraintsRequestBody,
    .Field("consumeType", &ConstraintsRequestBody::ConsumeType, kOmitEmpty)
    .Field("maxContentLength", &ConstraintsRequestBody::MaxBodySize, kOmitNull)
    .Field("maxNestingDepth", &ConstraintsRequestBody::MaxNestingDepth, kOmitNull)
    .Field("properties", &ConstraintsRequestBody::Properties, kOmitNull))
TIVRAK_JSON_DESCRIBE(Constraints,
    .Field("enforceOn", &Constraints::EnforceOn, kOmitNull)
    .Field("requestBody", &Constraints::RequestBody, kOmitNull))
TIVRAK_JSON_DESCRIBE(Parameter,
    .Field("name", &Parameter::Name)
    .Field("type", &Parameter::Type)
    .Field("in", &Parameter::In, kOmitEmpty)
    .Field("required", &Parameter::Required, kOmitEmpty)
    .Field("description", &Parameter::Description, kOmitNull)
    .Field("minimum", &Parameter::Minimum, kOmitNull)
    .Field("maximum", &Parameter::Maximum, kOmitNull)
    .Field("minLength", &Parameter::MinLength, kOmitNull)
    .Field("maxLength", &Parameter::MaxLength, kOmitNull))
TIVRAK_JSON_DESCRIBE(Items,
    .Field("type", &Items::Type)
    .Field("required", &Items::Required, kOmitEmpty)
    .Field("minimum", &Items::Minimum, kOmitNull)
    .Field("maximum", &Items::Maximum, kOmitNull)
    .Field("minLength", &Items::MinLength, kOmitNull)
    .Field("maxLength", &Items::MaxLength, kOmitNull)
    .Field("minItems", &Items::MinItems, kOmitNull)
    .Field("maxItems", &Items::MaxItems, kOmitNull)
    .Field("properties", &Items::Properties, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(XML,
    .Field("name", &XML::Name, kOmitNull)
    .Field("namespace", &XML::Namespace, kOmitNull)
    .Field("prefix", &XML::Prefix, kOmitNull)
    .Field("attribute", &XML::Attribute, kOmitNull)
    .Field("wrapped", &XML::Wrapped, kOmitNull))
TIVRAK_JSON_DESCRIBE(Property,
    .Field("name", &Property::Name)
    .Field("type", &Property::Type)
    .Field("required", &Property::Required, kOmitEmpty)
    .Field("description", &Property::Description, kOmitNull)
    .Field("minimum", &Property::Minimum, kOmitNull)
    .Field("maximum", &Property::Maximum, kOmitNull)
    .Field("minLength", &Property::MinLength, kOmitNull)
    .Field("maxLength", &Property::MaxLength, kOmitNull)
    .Field("minItems", &Property::MinItems, kOmitNull)
    .Field("maxItems", &Property::MaxItems, kOmitNull)
    .Field("maxBodySize", &Property::MaxBodySize, kOmitNull)
    .Field("properties", &Property::Properties, kOmitEmpty)
    .Field("items", &Property::Items, kOmitNull)
    .Field("xml", &Property::XML, kOmitNull))
TIVRAK_JSON_DESCRIBE(ResponseContent,
    .Field("statusCodes", &ResponseContent::StatusCodes, kOmitEmpty)
    .Field("json", &ResponseContent::JSON, kOmitNull)
    .Field("graphql", &ResponseContent::GraphQL, kOmitNull)
    .Field("xml", &ResponseContent::XML, kOmitNull)
    .Field("urlencoded", &ResponseContent::URLEncoded, kOmitNull)
    .Field("json/xml", &ResponseContent::JSONXML, kOmitNull)
    .Field("any", &ResponseContent::Any, kOmitNull)
    .Field("none", &ResponseContent::None, kOmitNull))
TIVRAK_JSON_DESCRIBE(Responses,
    .Field("headers", &Responses::Headers, kOmitEmpty)
    .Field("contents", &Responses::Contents, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(MethodEnforceOn, .Field("undefinedParameters", &MethodEnforceOn::UndefinedParameters, kOmitNull))
TIVRAK_JSON_DESCRIBE(MethodConstraints, .Field("enforceOn", &MethodConstraints::EnforceOn, kOmitNull))
TIVRAK_JSON_DESCRIBE(Method,
    .Field("parameters", &Method::Parameters, kOmitEmpty)
    .Field("requestBody", &Method::RequestBody, kOmitNull)
    .Field("responses", &Method::Responses, kOmitNull)
    .Field("constraints", &Method::Constraints, kOmitNull))
TIVRAK_JSON_DESCRIBE(Resource,
    .Field("name", &Resource::Name)
    .Field("description", &Resource::Description, kOmitNull)
    .Field("get", &Resource::Get, kOmitNull)
    .Field("post", &Resource::Post, kOmitNull)
    .Field("put", &Resource::Put, kOmitNull)
    .Field("delete", &Resource::Delete, kOmitNull)
    .Field("options", &Resource::Options, kOmitNull)
    .Field("head", &Resource::Head, kOmitNull)
    .Field("patch", &Resource::Patch, kOmitNull))
TIVRAK_JSON_DESCRIBE(APIAttributes,
    .Field("name", &APIAttributes::Name)
    .Field("hostnames", &APIAttributes::Hostnames)
    .Field("basePath", &APIAttributes::BasePath, kOmitNull)
    .Field("tags", &APIAttributes::Tags, kOmitEmpty)
    .Field("description", &APIAttributes::Description, kOmitNull)
    .Field("matchPathSegmentParameter", &APIAttributes::MatchPathSegmentParameter, kOmitEmpty)
    .Field("matchCaseSensitive", &APIAttributes::MatchCaseSensitive, kOmitEmpty)
    .Field("enableApiGateway", &APIAttributes::EnableAPIGateway, kOmitEmpty)
    .Field("graphQl", &APIAttributes::GraphQL, kOmitEmpty)
    .Field("securitySchemes", &APIAttributes::SecuritySchemes, kOmitNull)
    .Field("constraints", &APIAttributes::Constraints, kOmitNull)
    .Field("versioning", &APIAttributes::Versioning, kOmitNull)
    .Field("resources", &APIAttributes::Resources, kOmitNull))
TIVRAK_JSON_DESCRIBE(RegisterAPIRequest,
    .Base<APIAttributes>()
    .Field("contractId", &RegisterAPIRequest::ContractID)
    .Field("groupId", &RegisterAPIRequest::GroupID))
TIVRAK_JSON_DESCRIBE(API,
    .Base<RegisterAPIRequest>()
    .Field("id", &API::ID, kOmitNull)
    .Field("recordVersion", &API::RecordVersion, kOmitNull))
TIVRAK_JSON_DESCRIBE(OperationParameter,
    .Field("path", &OperationParameter::Path, kOmitEmpty)
    .Field("location", &OperationParameter::Location, kOmitNull)
    .Field("referenceParameterLocation", &OperationParameter::ReferenceParameterLocation, kOmitNull)
    .Field("usedForLogin", &OperationParameter::UsedForLogin, kOmitNull))
TIVRAK_JSON_DESCRIBE(ParameterPathCondition,
    .Field("path", &ParameterPathCondition::Path, kOmitEmpty)
    .Field("location", &ParameterPathCondition::Location, kOmitNull)
    .Field("positiveMatch", &ParameterPathCondition::PositiveMatch, kOmitNull)
    .Field("values", &ParameterPathCondition::Values, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(OperationCondition,
    .Field("headerName", &OperationCondition::HeaderName, kOmitNull)
    .Field("positiveMatch", &OperationCondition::PositiveMatch, kOmitNull)
    .Field("suppressFromClientResponse", &OperationCondition::SuppressFromClientResponse, kOmitNull)
    .Field("type", &OperationCondition::Type, kOmitNull)
    .Field("valueCase", &OperationCondition::ValueCase, kOmitNull)
    .Field("valueWildcard", &OperationCondition::ValueWildcard, kOmitNull)
    .Field("xPath", &OperationCondition::Path, kOmitNull)
    .Field("values", &OperationCondition::Values, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(Operation,
    .Field("method", &Operation::Method)
    .Field("purpose", &Operation::Purpose)
    .Field("multistepGroupName", &Operation::MultistepGroupName, kOmitNull)
    .Field("parameters", &Operation::Parameters, kOmitNull)
    .Field("conditions", &Operation::Conditions, kOmitEmpty)
    .Field("failureConditions", &Operation::FailureConditions, kOmitEmpty)
    .Field("successConditions", &Operation::SuccessConditions, kOmitEmpty)
    .Field("stepSuccessConditions", &Operation::StepSuccessConditions, kOmitEmpty)
    .Field("originUserIdCondition", &Operation::OriginUserIDCondition, kOmitNull))
TIVRAK_JSON_DESCRIBE(ResourceOperationsRequestBody,
    .Field("operations", &ResourceOperationsRequestBody::ResourceOperations))
TIVRAK_JSON_DESCRIBE(DeleteResourceOperationResponse,
    .Field("apiEndpointId", &DeleteResourceOperationResponse::APIID, kOmitEmpty)
    .Field("versionNumber", &DeleteResourceOperationResponse::VersionNumber, kOmitEmpty)
    .Field("status", &DeleteResourceOperationResponse::Status, kOmitEmpty)
    .Field("detail", &DeleteResourceOperationResponse::Detail, kOmitEmpty))
// clang-format on

// ---- validation ----

namespace {

// The rules of each entry of an ordered map, under the entry's key.
template <typename T>
void EachEntry(v::Errors& errs, const std::optional<OrderedMap<T>>& m) {
  if (!m) return;
  for (const auto& [key, value] : m->entries()) errs.Set(key, value.Validate());
}

}  // namespace

Status SecurityScheme::Validate() const { return v::Errors{TIVRAK_VALIDATE(In)}.Filter(); }
Status SecuritySchemes::Validate() const { return v::Errors{TIVRAK_VALIDATE(APIKey)}.Filter(); }
Status Versioning::Validate() const { return v::Errors{TIVRAK_VALIDATE(In)}.Filter(); }
Status ConstraintsRequestBody::Validate() const { return v::Errors{TIVRAK_VALIDATE(ConsumeType)}.Filter(); }
Status Constraints::Validate() const { return v::Errors{TIVRAK_VALIDATE(RequestBody)}.Filter(); }
Status Parameter::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Type, v::Required()), TIVRAK_VALIDATE(In)}
      .Filter();
}
Status Items::Validate() const { return v::Errors{TIVRAK_VALIDATE(Type), TIVRAK_VALIDATE(Properties)}.Filter(); }
Status Property::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Type, v::Required()),
                   TIVRAK_VALIDATE(MaxBodySize), TIVRAK_VALIDATE(Items), TIVRAK_VALIDATE(Properties)}
      .Filter();
}
Status ResponseContent::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(JSON),       TIVRAK_VALIDATE(GraphQL), TIVRAK_VALIDATE(XML),
                   TIVRAK_VALIDATE(URLEncoded), TIVRAK_VALIDATE(JSONXML), TIVRAK_VALIDATE(Any),
                   TIVRAK_VALIDATE(None)}
      .Filter();
}
Status Responses::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Headers), TIVRAK_VALIDATE(Contents)}.Filter();
}
Status Method::Validate() const {
  v::Errors errs{TIVRAK_VALIDATE(Parameters), TIVRAK_VALIDATE(Responses)};
  EachEntry(errs, RequestBody);
  return errs.Filter();
}
Status Resource::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Get),    TIVRAK_VALIDATE(Post), TIVRAK_VALIDATE(Put),
                   TIVRAK_VALIDATE(Patch),  TIVRAK_VALIDATE(Delete), TIVRAK_VALIDATE(Head),
                   TIVRAK_VALIDATE(Options)}
      .Filter();
}

Status RegisterAPIRequest::Validate() const {
  v::Errors errs{TIVRAK_VALIDATE(Name, v::Required()),       TIVRAK_VALIDATE(Hostnames, v::Required()),
                 TIVRAK_VALIDATE(ContractID, v::Required()), TIVRAK_VALIDATE(GroupID, v::Required()),
                 TIVRAK_VALIDATE(Constraints),               TIVRAK_VALIDATE(Versioning),
                 TIVRAK_VALIDATE(SecuritySchemes)};
  EachEntry(errs, Resources);
  return v::ParseValidationErrors(std::move(errs));
}

Status GetAPIVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ID, v::Required()), TIVRAK_VALIDATE(Version, v::Required())});
}
Status UpdateAPIVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ID, v::Required()),
                                            TIVRAK_VALIDATE(Version, v::Required()), {"Body", Body.Validate()}});
}
Status GetResourceOperationRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(APIID, v::Required()), TIVRAK_VALIDATE(VersionNumber, v::Required())});
}
Status UpdateResourceOperationRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(APIID, v::Required()), TIVRAK_VALIDATE(VersionNumber, v::Required())});
}

}  // namespace tivrak::apiclient::apidefinitions::v0
