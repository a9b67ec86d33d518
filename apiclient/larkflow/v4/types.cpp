/*
 * Maps the stream API's records to and from JSON and holds the rules a request must meet. The
 * describe tables fix member names and which empty values are left out; a streamed object and an
 * answered destination write themselves by hand, since one needs its kind added and the other
 * keeps whatever members came. Checks run from the outside in: a request's Validate runs its
 * Body's, which goes down into delivery, destination and objects, each failure nested under its
 * member's name. Rules built on references to members are created and run within one Validate
 * call.
 */
#include "apiclient/larkflow/v4/types.h"

#include "apiclient/frame/stated.h"
#include "base/text.h"
#include "base/validate.h"

namespace tivrak::apiclient::larkflow::v4 {

namespace v = tivrak::validation;
using json::kOmitEmpty;
using json::kOmitNull;

namespace {
// A member of a body's shared part, as a member of the body the field list describes.
template <typename R, typename T>
constexpr T R::*Of(T StreamBody::*member) {
  // &CreateStreamBody::Name has the type std::string StreamBody::*, since Name is declared in the
  // base. Returning it as T R::* uses the implicit base-to-derived conversion of member pointers,
  // which gives the field list a pointer typed by its own record.
  return member;
}
}  // namespace

// Omitting empty values means that an interval of 0 or an empty format cannot be sent explicitly.
// The optional prefix and suffix differ: unset is left out, but a set empty string is written as
// "uploadFilePrefix":"".
TIVRAK_JSON_DESCRIBE(DeliveryConfiguration,
                     .Fields(kOmitEmpty,
                             TIVRAK_JSON_MEMBERS(Format, Compression, UploadIntervalSeconds, FieldDelimiter,
                                                 UploadFilePrefix, UploadFileSuffix)))
TIVRAK_JSON_DESCRIBE(StreamObjectProperty, .Fields(TIVRAK_JSON_MEMBERS(PropertyID))
                                               .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(IntegrationType)))
TIVRAK_JSON_DESCRIBE(StreamObjectEnvironment, .Fields(TIVRAK_JSON_MEMBERS(EnvironmentID)))

// A create leaves out what is empty; a replace and a patch send an empty list or map, which
// clears it.
TIVRAK_JSON_DESCRIBE(
    CreateStreamBody,
    .Field("streamType", Of<CreateStreamBody>(&StreamBody::StreamType))
        .Field("name", Of<CreateStreamBody>(&StreamBody::Name))
        .Field("samplingPercentage", Of<CreateStreamBody>(&StreamBody::SamplingPercentage), kOmitEmpty)
        .Field("notificationEmails", Of<CreateStreamBody>(&StreamBody::NotificationEmails), kOmitEmpty)
        .Field("fields", Of<CreateStreamBody>(&StreamBody::Fields), kOmitEmpty)
        .Field("destination", Of<CreateStreamBody>(&StreamBody::Destination))
        .Field("delivery", Of<CreateStreamBody>(&StreamBody::Delivery), kOmitEmpty)
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(EnableFasterLatency, EnableCompleteness))
        .Field("skipIpAclValidation", Of<CreateStreamBody>(&StreamBody::SkipIPACLValidation), kOmitEmpty)
        .Field("collectMidgress", Of<CreateStreamBody>(&StreamBody::CollectMidgress), kOmitEmpty)
        .Field("objects", Of<CreateStreamBody>(&StreamBody::Objects), kOmitEmpty))
TIVRAK_JSON_DESCRIBE(
    ReplaceStreamBody,
    .Field("streamType", Of<ReplaceStreamBody>(&StreamBody::StreamType))
        .Field("name", Of<ReplaceStreamBody>(&StreamBody::Name), kOmitEmpty)
        .Field("samplingPercentage", Of<ReplaceStreamBody>(&StreamBody::SamplingPercentage), kOmitEmpty)
        .Field("notificationEmails", Of<ReplaceStreamBody>(&StreamBody::NotificationEmails), kOmitNull)
        .Field("fields", Of<ReplaceStreamBody>(&StreamBody::Fields), kOmitNull)
        .Field("destination", Of<ReplaceStreamBody>(&StreamBody::Destination), kOmitEmpty)
        .Field("delivery", Of<ReplaceStreamBody>(&StreamBody::Delivery), kOmitEmpty)
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(EnableFasterLatency, EnableCompleteness))
        .Field("skipIpAclValidation", Of<ReplaceStreamBody>(&StreamBody::SkipIPACLValidation), kOmitEmpty)
        .Field("collectMidgress", Of<ReplaceStreamBody>(&StreamBody::CollectMidgress), kOmitEmpty)
        .Field("objects", Of<ReplaceStreamBody>(&StreamBody::Objects), kOmitNull))
TIVRAK_JSON_DESCRIBE(PatchStreamBody,
    .Field("streamType", Of<PatchStreamBody>(&StreamBody::StreamType))
    .Field("name", Of<PatchStreamBody>(&StreamBody::Name), kOmitEmpty)
    .Field("samplingPercentage", Of<PatchStreamBody>(&StreamBody::SamplingPercentage), kOmitEmpty)
    .Field("notificationEmails", Of<PatchStreamBody>(&StreamBody::NotificationEmails), kOmitNull)
    .Field("fields", Of<PatchStreamBody>(&StreamBody::Fields), kOmitNull)
    .Field("destination", Of<PatchStreamBody>(&StreamBody::Destination), kOmitEmpty)
    .Field("delivery", Of<PatchStreamBody>(&StreamBody::Delivery), kOmitEmpty)
    .Field("skipIpAclValidation", Of<PatchStreamBody>(&StreamBody::SkipIPACLValidation), kOmitEmpty)
    .Field("collectMidgress", Of<PatchStreamBody>(&StreamBody::CollectMidgress), kOmitEmpty)
    .Field("objects", Of<PatchStreamBody>(&StreamBody::Objects), kOmitNull))

TIVRAK_JSON_DESCRIBE(DeliveryDetails,
                     .Fields(TIVRAK_JSON_MEMBERS(Format, Compression, UploadIntervalSeconds, FieldDelimiter,
                                                 UploadFilePrefix, UploadFileSuffix))
                         .Field("sizeInMb", &DeliveryDetails::SizeInMB)
                         .Fields(TIVRAK_JSON_MEMBERS(NumberOfRecords)))
TIVRAK_JSON_DESCRIBE(StreamObjectDetails,
                     .Fields(TIVRAK_JSON_MEMBERS(ObjectType, PropertyID, EnvironmentID, WorkspaceID,
                                                 WorkspaceName, Name, HostnameList, IntegrationType,
                                                 ProductID, ProductName)))
TIVRAK_JSON_DESCRIBE(Field, .Fields(TIVRAK_JSON_MEMBERS(ID, Name, JSONKey, Group, Label, Description, Type,
                                                        SupportedProducts)))
TIVRAK_JSON_DESCRIBE(Stream,
                     .Fields(TIVRAK_JSON_MEMBERS(ID, Name, StreamType, SamplingPercentage, NotificationEmails,
                                                 Fields, Destination, Delivery, Status, CreatedBy, CreatedAt,
                                                 UpdatedBy, UpdatedAt, LatestVersion, ProductID, ProductName,
                                                 EnableFasterLatency, EnableCompleteness, IntegrationType,
                                                 CollectMidgress, Objects)))
TIVRAK_JSON_DESCRIBE(Pagination, .Fields(TIVRAK_JSON_MEMBERS(NextCursor)))
TIVRAK_JSON_DESCRIBE(ListStreamsResponse,
                     .Field("data", &ListStreamsResponse::Streams).Fields(TIVRAK_JSON_MEMBERS(Pagination)))
TIVRAK_JSON_DESCRIBE(ListFieldsResponse, .Fields(TIVRAK_JSON_MEMBERS(StreamType, ProductID))
                                             .Field("data", &ListFieldsResponse::Fields))
TIVRAK_JSON_DESCRIBE(ActivationHistoryEntry,
                     .Fields(TIVRAK_JSON_MEMBERS(ActivationID, StreamID, Version, Action, Status, RequestedBy,
                                                 RequestedAt, CompletedAt, Notes)))
TIVRAK_JSON_DESCRIBE(ListActivationHistoryResponse,
    .Field("data", &ListActivationHistoryResponse::Activations))

// ---- streamed objects and destination details ----

Result<std::string> StreamObject::ToJson() const {
  return std::visit(
      [](const auto& o) -> Result<std::string> {
        using O = std::decay_t<decltype(o)>;
        TIVRAK_ASSIGN_OR_RETURN(std::string members, json::Marshal(o));
        // Everything that is not a property is labelled Environment, so a third alternative in the
        // variant would need a case of its own here.
        return WithTypeField(members, "objectType",
                             std::is_same_v<O, StreamObjectProperty> ? "Property" : "Environment");
      },
      Object);
}

Result<std::string> StreamDestinationDetails::ToJson() const {
  json::Map<json::Any> out = json::Map<json::Any>::Empty();
  for (const auto& [k, val] : Details) {
    // ID is the one source of the identifier: with ID "mine", an "id" entry "theirs" in Details is
    // dropped and "mine" written; with ID unset, no id is written at all.
    if (k != "id") out.emplace(k, val);
  }
  if (ID) out["id"] = *ID;
  return json::Marshal(out);
}

// Malformed text, null or a non-object leaves the record as it was. Once the text is known to be
// an object the old contents are dropped, so a bad id then leaves the record empty and not half
// old, half new.
Status StreamDestinationDetails::FromJson(std::string_view text) {
  TIVRAK_ASSIGN_OR_RETURN(json::Any value, json::Any::Parse(text));
  if (value.IsNull()) return Ok();
  if (value.kind() != json::Any::Kind::kObject) {
    json::Map<json::Any> object;
    return json::Unmarshal(text, object);  // the decoder's words for what it found
  }
  ID.reset();
  Details = json::Map<json::Any>::Empty();
  const json::Any* id = value.Find("id");
  if (id != nullptr && !id->IsNull()) {
    if (id->kind() != json::Any::Kind::kString) {
      return Errorf("destination id: expected a string, got {}", KindName(*id));
    }
    ID = id->AsString();
  }
  for (const auto& [k, val] : value.Members()) {
    // Leaves out "id" even when it was null, so an answer holding nothing but an id has empty
    // Details and gives no destination.
    if (k != "id") Details.emplace(k, val);
  }
  return Ok();
}

// Success does not promise a destination: empty Details give Ok with a null pointer, so a caller
// checks both. Inside the body the type is spelled v4::Destination because the plain name finds
// this method.
Result<std::shared_ptr<const Destination>> StreamDestinationDetails::Destination() const {
  if (Details.empty()) return std::shared_ptr<const v4::Destination>();
  return ReadDestination(Details);
}

// ---- validation ----

namespace {

// One of `allowed` in lower (or upper) case; the message names the value as given. Empty passes.
v::Rule FoldedOneOf(std::vector<std::string_view> allowed, bool upper = false) {
  // Copied before `allowed` moves into the lambda, since the order in which the arguments below
  // are evaluated is not fixed. The views must point at text that outlives the rule, as string
  // literals do.
  std::vector<v::Choice> choices(allowed.begin(), allowed.end());
  return frame::Stated(
      v::OneOf(std::move(choices)), [allowed = std::move(allowed), upper](const v::Value& value) {
        // Folds a copy, so the request keeps its own spelling: "Tab" matches "tab" and is still
        // sent as "Tab". The entries of `allowed` must already be in the case `upper` selects, or
        // nothing could match them.
        const std::string folded = upper ? ToUpperASCII(value.text) : ToLowerASCII(value.text);
        for (std::string_view a : allowed) {
          if (folded == a) return Ok();
        }
        return Status(tivrak::Error::New(v::OneOfMessage(value.text, allowed)));
      });
}

// Takes the fields by reference, so the body must outlive the rule. Unset counts as false: true
// with unset or false passes, true with true fails.
v::Rule Exclusive(const std::optional<bool>& faster, const std::optional<bool>& completeness) {
  return v::By([&faster, &completeness]() -> Status {
    if (faster.value_or(false) && completeness.value_or(false)) {
      return tivrak::Error::New("can't be enabled together with EnableCompleteness");
    }
    return Ok();
  });
}

// Covers what v::Required lets through: a map such as {"g": []} has a group, so it is not blank,
// yet it selects no field. One non-empty group is enough; an empty map is already reported by
// Required.
v::Rule AtLeastOneFieldID(const FieldsByGroup& fields) {
  return v::By([&fields]() -> Status {
    for (const auto& [group, ids] : fields) {
      if (!ids.empty()) return Ok();
    }
    return tivrak::Error::New("must contain at least one field ID");
  });
}

// A create's delivery needs its format; its other rules are the delivery's own.
v::Rule RequireDeliveryFormat(const std::optional<DeliveryConfiguration>& delivery) {
  return v::By([&delivery]() -> Status {
    // FoldedOneOf accepts an empty format, which replace and patch allow, so a create has to ask
    // for it here. An unset delivery passes.
    if (delivery && delivery->Format.empty()) {
      return v::Errors{{"Format", tivrak::Error::New("cannot be blank")}};
    }
    return Ok();
  });
}

// Up to 1000 objects, each a property or an environment of its own rules.
v::Errors::Map::value_type ObjectsRules(const json::List<StreamObject>& objects, bool required) {
  return {"Objects", required ? v::Validate(objects, v::Required(), v::Length(0, 1000))
                              : v::Validate(objects, v::Length(0, 1000))};
}

}  // namespace

Status StreamType::Validate() const {
  return v::Apply(*this, v::OneOf({"cdn"}).Error("value '{{.value}}' is invalid. Must be: 'cdn'"));
}

// Filter drops the fields that passed, and the result is Ok when none is left. The suffix is
// limited in characters, not bytes: "ünïcødé.gz" is 10 characters in 14 UTF-8 bytes and passes.
Status DeliveryConfiguration::Validate() const {
  return v::Errors{
      {"Format", v::Validate(Format.value, FoldedOneOf({"json", "structured"}))},
      {"Compression", v::Validate(Compression.value, FoldedOneOf({"none", "gzip"}))},
      TIVRAK_VALIDATE(UploadIntervalSeconds, v::Min(0)),
      {"FieldDelimiter", v::Validate(FieldDelimiter.value, FoldedOneOf({"space", "tab"}))},
      TIVRAK_VALIDATE(UploadFileSuffix, v::RuneLength(0, 10)),
  }
      .Filter();
}

Status StreamObjectProperty::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(PropertyID, v::Required()),
      TIVRAK_VALIDATE(IntegrationType, v::OneOf({"LARKFLOW_MANAGED"})
                                           .Error("value '{{.value}}' is invalid. Must be: 'LARKFLOW_MANAGED'")),
  }
      .Filter();
}

Status StreamObjectEnvironment::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(EnvironmentID, v::Required())}.Filter();
}

// Runs the rules of the alternative held. A default StreamObject holds a property of ID 0, so it
// fails as a property without an ID.
Status StreamObject::Validate() const {
  return std::visit([](const auto& o) { return o.Validate(); }, Object);
}

// A sampling percentage of 0 means unset: Min lets it through and the body leaves it out, while -1
// and 101 are refused. The first failing rule of a field is the one reported, so Required stands
// ahead of the search for IDs.
Status CreateStreamBody::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(StreamType, v::Required()),
      TIVRAK_VALIDATE(Name, v::Required()),
      TIVRAK_VALIDATE(SamplingPercentage, v::Min(1), v::Max(100)),
      TIVRAK_VALIDATE(Fields, v::Required(), AtLeastOneFieldID(Fields)),
      TIVRAK_VALIDATE(Destination, v::Required()),
      TIVRAK_VALIDATE(Delivery, RequireDeliveryFormat(Delivery)),
      TIVRAK_VALIDATE(EnableFasterLatency, Exclusive(EnableFasterLatency, EnableCompleteness)),
      ObjectsRules(Objects, true),
  }
      .Filter();
}

// Looser than a create: fields and objects may be left out, and a delivery without a format
// passes, since no rule beside its own is added.
Status ReplaceStreamBody::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(StreamType, v::Required()),
      TIVRAK_VALIDATE(Name, v::Required()),
      TIVRAK_VALIDATE(SamplingPercentage, v::Min(1), v::Max(100)),
      TIVRAK_VALIDATE(Destination, v::Required()),
      TIVRAK_VALIDATE(Delivery),
      TIVRAK_VALIDATE(EnableFasterLatency, Exclusive(EnableFasterLatency, EnableCompleteness)),
      ObjectsRules(Objects, false),
  }
      .Filter();
}

// Only the stream type is needed. A destination that is present is checked in full, though, so a
// patch cannot carry part of one: without its display name it is refused.
Status PatchStreamBody::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(StreamType, v::Required()),
      TIVRAK_VALIDATE(SamplingPercentage, v::Min(1), v::Max(100)),
      TIVRAK_VALIDATE(Destination),
      TIVRAK_VALIDATE(Delivery),
      ObjectsRules(Objects, false),
  }
      .Filter();
}

// The member Status hides the type of that name in this scope, hence tivrak::Status here and in
// the lambda.
tivrak::Status ListStreamsRequest::Validate() const {
  const v::Rule names = v::By([this]() -> tivrak::Status {
    // All names are searched for an empty one before any is searched for a comma, so {"a,b", ""}
    // reports the empty name.
    for (const std::string& n : ObjectNames) {
      if (n.empty()) return tivrak::Error::New("must not contain empty names");
    }
    // The names travel comma-joined in one query parameter, a and b as objectName=a%2Cb, so a
    // comma inside a name would split it in two.
    for (const std::string& n : ObjectNames) {
      if (n.find(',') != std::string::npos) return tivrak::Error::New("must not contain names with commas");
    }
    return Ok();
  });
  return v::ParseValidationErrors({
      TIVRAK_VALIDATE(StreamType, v::Required()),
      TIVRAK_VALIDATE(ObjectNames, v::Length(0, 5), names),
      TIVRAK_VALIDATE(Limit, v::Min(0)),
      TIVRAK_VALIDATE(Status, FoldedOneOf({"ACTIVATED", "DEACTIVATED", "IN_PROGRESS"}, true)),
  });
}

Status CreateStreamRequest::Validate() const { return v::ParseValidationErrors({TIVRAK_VALIDATE(Body)}); }

// An unset version passes. A set one needs both rules, because Min treats 0 as empty and lets it
// by: 0 fails as blank, -1 as less than 1.
Status GetStreamRequest::Validate() const {
  return v::ParseValidationErrors({
      TIVRAK_VALIDATE(StreamID, v::Required()),
      TIVRAK_VALIDATE(Version, v::When(Version.has_value(), {v::Required(), v::Min(1)})),
  });
}

Status ReplaceStreamRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(StreamID, v::Required()), TIVRAK_VALIDATE(Body)});
}

Status PatchStreamRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(StreamID, v::Required()), TIVRAK_VALIDATE(Body)});
}

// Shared through aliases by delete, activate, deactivate and activation history, so a rule added
// here applies to all four. 0 counts as blank; a negative ID such as -7 passes.
Status StreamRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(StreamID, v::Required())});
}

Status ListFieldsRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(StreamType, v::Required())});
}

}  // namespace tivrak::apiclient::larkflow::v4
