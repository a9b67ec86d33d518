/*
 * Expands the destination table twice, so that one list of rows gives both the JSON form and the
 * checks of a connector. The first pass writes the type stamp, ToJson and the field list; the
 * second writes Validate, which refuses a DestinationType other than the kind's own, so
 * SetDestinationType has to run before it.
 */
#include "apiclient/larkflow/connectors.h"

#include "apiclient/larkflow/common.h"
#include "apiclient/larkflow/table.h"
#include "base/validate.h"

namespace tivrak::apiclient::larkflow {

namespace v = tivrak::validation;

// The type value, the JSON form, and the field list: the type first, then the table's fields.
#define LARKFLOW_DESTINATION(kind_, block_, record_, type_, ...)                                  \
  void record_::SetDestinationType() { DestinationType = larkflow::DestinationType(type_); }     \
  Result<std::string> record_::ToJson() const { return json::Marshal(*this); }                   \
  const json::RecordType& record_::JsonType() {                                                  \
    using Self = record_;                                                                        \
    static const json::RecordType* const kType =                                                 \
        json::Describe<Self>(#record_).Field("destinationType", &Self::DestinationType)
// Continues the Describe chain, so a connector's keys are written in table order after
// destinationType.
#define LARKFLOW_FIELD(member_, key_, attribute_, type_, sent_, ...) \
  .Field(key_, &Self::member_, LARKFLOW_SENT_##sent_)
#define LARKFLOW_END \
  .Build();          \
  return *kType;     \
  }
#include "apiclient/larkflow/destinations.def"

// The checks: the type must be the kind's own, then each field's.
#define LARKFLOW_DESTINATION(kind_, block_, record_, type_, ...) \
  Status record_::Validate() const {                            \
    return v::Errors{TIVRAK_VALIDATE(DestinationType, v::Required(), v::In({type_})),
// No comma stands between rows here, so a LARKFLOW_CHECK_ macro has to bring its own or expand to
// nothing.
#define LARKFLOW_FIELD(member_, key_, attribute_, type_, sent_, check_, ...) LARKFLOW_CHECK_##check_(member_)
#define LARKFLOW_END \
  }                  \
  .Filter();         \
  }
#include "apiclient/larkflow/destinations.def"

}  // namespace tivrak::apiclient::larkflow
