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

TIVRAK_JSON_DESCRIBE(SecurityScheme, .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(In, Name)))
TIVRAK_JSON_DESCRIBE(SecuritySchemes, .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(APIKey)))
TIVRAK_JSON_DESCRIBE(Versioning, .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(In, Name, Value)))
TIVRAK_JSON_DESCRIBE(UndefinedMethods,
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Get, Post, Put, Head, Options, Delete, Patch)))
TIVRAK_JSON_DESCRIBE(UndefinedParameters,
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(RequestCookie, RequestHeader, RequestQuery, RequestBody,
        ResponseHeader, ResponseBody)))
TIVRAK_JSON_DESCRIBE(EnforceOn,
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Request, Response, UndefinedMethods, UndefinedParameters)))
TIVRAK_JSON_DESCRIBE(ConstraintsRequestBodyProperties,
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(MaxStringLength, MaxIntegerValue, MaxCount, MaxNameLength)))
TIVRAK_JSON_DESCRIBE(ConstraintsRequestBody,
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(ConsumeType))
    .Field("maxContentLength", &ConstraintsRequestBody::MaxBodySize, kOmitNull)
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(MaxNestingDepth, Properties)))
TIVRAK_JSON_DESCRIBE(Constraints, .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(EnforceOn, RequestBody)))
// A parameter's `required` is written when false too, so a parameter that stops being required
// says so in the document the platform receives.
TIVRAK_JSON_DESCRIBE(Parameter,
    .Fields(TIVRAK_JSON_MEMBERS(Name, Type))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(In))
    .Fields(TIVRAK_JSON_MEMBERS(Required))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Description, Minimum, Maximum, MinLength, MaxLength)))
TIVRAK_JSON_DESCRIBE(Items,
    .Fields(TIVRAK_JSON_MEMBERS(Type))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Required))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Minimum, Maximum, MinLength, MaxLength, MinItems, MaxItems))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Properties)))
TIVRAK_JSON_DESCRIBE(XML,
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Name, Namespace, Prefix, Attribute, Wrapped)))
TIVRAK_JSON_DESCRIBE(Property,
    .Fields(TIVRAK_JSON_MEMBERS(Name, Type))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Required))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Description, Minimum, Maximum, MinLength, MaxLength, MinItems,
        MaxItems, MaxBodySize))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Properties))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Items, XML)))
TIVRAK_JSON_DESCRIBE(ResponseContent,
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(StatusCodes))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(JSON))
    .Field("graphql", &ResponseContent::GraphQL, kOmitNull)
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(XML))
    .Field("urlencoded", &ResponseContent::URLEncoded, kOmitNull)
    .Field("json/xml", &ResponseContent::JSONXML, kOmitNull)
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Any, None)))
TIVRAK_JSON_DESCRIBE(Responses, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Headers, Contents)))
TIVRAK_JSON_DESCRIBE(MethodEnforceOn, .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(UndefinedParameters)))
TIVRAK_JSON_DESCRIBE(MethodConstraints, .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(EnforceOn)))
TIVRAK_JSON_DESCRIBE(Method,
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Parameters))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(RequestBody, Responses, Constraints)))
TIVRAK_JSON_DESCRIBE(Resource,
    .Fields(TIVRAK_JSON_MEMBERS(Name))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Description, Get, Post, Put, Delete, Options, Head, Patch)))
TIVRAK_JSON_DESCRIBE(APIAttributes,
    .Fields(TIVRAK_JSON_MEMBERS(Name, Hostnames))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(BasePath))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Tags))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Description))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(MatchPathSegmentParameter, MatchCaseSensitive))
    .Field("enableApiGateway", &APIAttributes::EnableAPIGateway, kOmitEmpty)
    .Field("graphQl", &APIAttributes::GraphQL, kOmitEmpty)
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(SecuritySchemes, Constraints, Versioning, Resources)))
TIVRAK_JSON_DESCRIBE(RegisterAPIRequest,
    .Base<APIAttributes>()
    .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID)))
TIVRAK_JSON_DESCRIBE(API,
    .Base<RegisterAPIRequest>()
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(ID, RecordVersion)))
TIVRAK_JSON_DESCRIBE(OperationParameter,
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Path))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Location, ReferenceParameterLocation, UsedForLogin)))
TIVRAK_JSON_DESCRIBE(ParameterPathCondition,
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Path))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Location, PositiveMatch))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Values)))
TIVRAK_JSON_DESCRIBE(OperationCondition,
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(HeaderName, PositiveMatch, SuppressFromClientResponse, Type,
        ValueCase, ValueWildcard))
    .Field("xPath", &OperationCondition::Path, kOmitNull)
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Values)))
TIVRAK_JSON_DESCRIBE(Operation,
    .Fields(TIVRAK_JSON_MEMBERS(Method, Purpose))
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(MultistepGroupName, Parameters))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Conditions, FailureConditions, SuccessConditions,
        StepSuccessConditions))
    .Field("originUserIdCondition", &Operation::OriginUserIDCondition, kOmitNull))
TIVRAK_JSON_DESCRIBE(ResourceOperationsRequestBody,
    .Field("operations", &ResourceOperationsRequestBody::ResourceOperations))
TIVRAK_JSON_DESCRIBE(DeleteResourceOperationResponse,
    .Field("apiEndpointId", &DeleteResourceOperationResponse::APIID, kOmitEmpty)
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(VersionNumber, Status, Detail)))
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
