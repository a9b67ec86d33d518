// The destinations of the stream API: one record per kind, expanded from the destination table
// (apiclient/larkflow/destinations.def). A body holds its destination through the Destination
// interface and writes it with its kind under "destinationType"; an answered destination is read
// back into the record of its kind. The records are plain values that carry the destination's
// credentials in the clear; the platform never answers them back.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::larkflow::v4 {

// The kind of a destination: "S3", "AZURE", ..., "ORACLE_CLOUD_STORAGE".
struct DestinationType : json::NamedString {
  using NamedString::NamedString;
};

// "NONE" or "BASIC"; empty passes.
struct AuthenticationType : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};

class Destination {
 public:
  virtual ~Destination() = default;
  // The kind's type value; it depends on the kind alone.
  virtual v4::DestinationType DestinationType() const = 0;
  // The failing fields, keyed by member name, or Ok.
  virtual Status Validate() const = 0;
  // The destination's JSON object without its type.
  virtual Result<std::string> Members() const = 0;
  // The destination as a body writes it: its members and "destinationType", keys sorted.
  Result<std::string> ToJson() const;
};

#define LARKFLOW_TYPE_Text std::string
#define LARKFLOW_TYPE_Flag bool
#define LARKFLOW_TYPE_Auth v4::AuthenticationType
#define LARKFLOW_TYPE_Content std::string
#define LARKFLOW_DESTINATION(kind_, block_, connector_, connector_type_, record_, type_, ...) \
  struct record_ final : Destination {                                                \
    TIVRAK_JSON_RECORD(record_);
#define LARKFLOW_FIELD(member_, key_, attribute_, type_, ...) LARKFLOW_TYPE_##type_ member_{};
#define LARKFLOW_END                                        \
  v4::DestinationType DestinationType() const override;     \
  Status Validate() const override;                         \
  Result<std::string> Members() const override;             \
  };
#include "apiclient/larkflow/destinations.def"
#undef LARKFLOW_TYPE_Text
#undef LARKFLOW_TYPE_Flag
#undef LARKFLOW_TYPE_Auth
#undef LARKFLOW_TYPE_Content

// A destination read from its answered members: "destinationType" (in any letter case) picks the
// kind, whose record takes the members it has. Fails on a missing, non-text or unknown type and on
// members of the wrong type.
Result<std::shared_ptr<const Destination>> ReadDestination(const json::Map<json::Any>& details);

// The JSON object `object` with `key` set to the text `value`, keys sorted; fails on text that is
// not an object.
Result<std::string> WithTypeField(std::string_view object, std::string_view key, std::string_view value);

// How a message names the kind of a value that is not the one expected: "a number", "null", ...
std::string KindName(const json::Any& v);

}  // namespace tivrak::apiclient::larkflow::v4
