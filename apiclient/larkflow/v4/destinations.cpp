#include "apiclient/larkflow/v4/destinations.h"

#include <map>

#include "apiclient/larkflow/common.h"
#include "apiclient/larkflow/table.h"
#include "base/text.h"
#include "base/validate.h"

namespace tivrak::apiclient::larkflow::v4 {

namespace v = tivrak::validation;

Status AuthenticationType::Validate() const { return v::Apply(*this, v::OneOf({"NONE", "BASIC"})); }

Result<std::string> Destination::ToJson() const {
  TIVRAK_ASSIGN_OR_RETURN(std::string members, Members());
  return WithTypeField(members, "destinationType", DestinationType().value);
}

// The type value, the members, and the field list of each record.
#define LARKFLOW_DESTINATION(kind_, block_, connector_, connector_type_, record_, type_, ...)   \
  v4::DestinationType record_::DestinationType() const { return v4::DestinationType(type_); } \
  Result<std::string> record_::Members() const { return json::Marshal(*this); }               \
  const json::RecordType& record_::JsonType() {                                                \
    using Self = record_;                                                                      \
    static const json::RecordType* const kType = json::Describe<Self>(#record_)
#define LARKFLOW_FIELD(member_, key_, attribute_, type_, connector_sent_, connector_check_, sent_, ...) \
  .Field(key_, &Self::member_, LARKFLOW_SENT_##sent_)
#define LARKFLOW_END \
  .Build();          \
  return *kType;     \
  }
#include "apiclient/larkflow/destinations.def"

#define LARKFLOW_DESTINATION(kind_, block_, connector_, connector_type_, record_, type_, ...) \
  Status record_::Validate() const {                                                   \
    return v::Errors{
#define LARKFLOW_FIELD(member_, key_, attribute_, type_, connector_sent_, connector_check_, sent_, check_, ...) \
  LARKFLOW_CHECK_##check_(member_)
#define LARKFLOW_END \
  }                  \
  .Filter();         \
  }
#include "apiclient/larkflow/destinations.def"

namespace {

using Decoder = Result<std::shared_ptr<const Destination>> (*)(std::string_view);

template <typename R>
Result<std::shared_ptr<const Destination>> Decode(std::string_view text) {
  auto d = std::make_shared<R>();
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(text, *d));
  return std::shared_ptr<const Destination>(std::move(d));
}

// Type value to the decoder of its record; built once, then only read.
const std::map<std::string, Decoder, std::less<>>& Decoders() {
#define LARKFLOW_DESTINATION(kind_, block_, connector_, connector_type_, record_, type_, ...) \
  {type_, &Decode<record_>},
#define LARKFLOW_FIELD(...)
#define LARKFLOW_END
  static const std::map<std::string, Decoder, std::less<>> kDecoders = {
#include "apiclient/larkflow/destinations.def"
  };
  return kDecoders;
}

}  // namespace

std::string KindName(const json::Any& v) {
  switch (v.kind()) {
    case json::Any::Kind::kNull:
      return "null";
    case json::Any::Kind::kBool:
      return "a boolean";
    case json::Any::Kind::kInt:
    case json::Any::Kind::kUint:
    case json::Any::Kind::kFloat:
      return "a number";
    case json::Any::Kind::kString:
      return "a text";
    case json::Any::Kind::kArray:
      return "a list";
    case json::Any::Kind::kObject:
      return "an object";
  }
  return "a value";
}

Result<std::shared_ptr<const Destination>> ReadDestination(const json::Map<json::Any>& details) {
  auto type = details.find("destinationType");
  if (type == details.end()) return tivrak::Error::New("destination: missing destinationType");
  if (type->second.kind() != json::Any::Kind::kString) {
    return Errorf("destination: expected a string destinationType, got {}", KindName(type->second));
  }
  const std::string& name = type->second.AsString();
  auto decoder = Decoders().find(ToUpperASCII(name));
  if (decoder == Decoders().end()) return Errorf("destination: unsupported destination type {}", Quote(name));
  Result<std::string> text = json::Marshal(details);
  if (!text.ok()) return Errorf("destination: {}", text.error());
  Result<std::shared_ptr<const Destination>> read = decoder->second(*text);
  if (!read.ok()) return Errorf("destination {}: {}", name, read.error());
  return read;
}

Result<std::string> WithTypeField(std::string_view object, std::string_view key, std::string_view value) {
  json::Map<json::Raw> members;
  if (Status st = json::Unmarshal(object, members); !st.ok()) return Errorf("adding {}: {}", key, st.error());
  if (members.IsNull()) return Errorf("adding {}: expected a JSON object, got {}", key, object);
  members[std::string(key)] = json::Raw{json::QuoteString(value)};
  return json::Marshal(members);
}

}  // namespace tivrak::apiclient::larkflow::v4
