// The destination connectors of the per-log-type API: one record per kind of destination,
// expanded from the destination table (destinations.def). A stream configuration holds the
// caller's connector through AbstractConnector; the create and update operations stamp its type
// and validate it before anything is sent. Connectors carry the destination's credentials in the
// clear; the platform never answers them back.
#pragma once

#include <string>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::larkflow {

// The kind of a destination as a connector writes it: "S3", "AZURE", ..., "Oracle_Cloud_Storage"
// (the one in mixed case).
struct DestinationType : json::NamedString {
  using NamedString::NamedString;
};

// "NONE" or "BASIC".
struct AuthenticationType : json::NamedString {
  using NamedString::NamedString;
};

// "application/json" or "application/json; charset=utf-8".
struct SorvaneContentType : json::NamedString {
  using NamedString::NamedString;
};

// One destination of a stream, changed in place by SetDestinationType, so held by reference.
class AbstractConnector {
 public:
  virtual ~AbstractConnector() = default;
  // Writes the kind's own type value into DestinationType, whatever was there.
  virtual void SetDestinationType() = 0;
  // The failing fields, keyed by member name, or Ok.
  virtual Status Validate() const = 0;
  // The connector's JSON object: "destinationType" first, then its fields in order.
  virtual Result<std::string> ToJson() const = 0;
};

#define LARKFLOW_TYPE_Text std::string
#define LARKFLOW_TYPE_Flag bool
#define LARKFLOW_TYPE_Auth larkflow::AuthenticationType
#define LARKFLOW_TYPE_Content larkflow::SorvaneContentType
#define LARKFLOW_DESTINATION(kind_, block_, record_, type_, ...) \
  struct record_ final : AbstractConnector {                    \
    TIVRAK_JSON_RECORD(record_);                                \
    larkflow::DestinationType DestinationType;
#define LARKFLOW_FIELD(member_, key_, attribute_, type_, ...) LARKFLOW_TYPE_##type_ member_{};
#define LARKFLOW_END                           \
  void SetDestinationType() override;          \
  Status Validate() const override;            \
  Result<std::string> ToJson() const override; \
  };
#include "apiclient/larkflow/destinations.def"
#undef LARKFLOW_TYPE_Text
#undef LARKFLOW_TYPE_Flag
#undef LARKFLOW_TYPE_Auth
#undef LARKFLOW_TYPE_Content

}  // namespace tivrak::apiclient::larkflow
