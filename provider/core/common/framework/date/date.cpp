/*
 * Wraps formatted times as known framework strings and turns a missing time into null.
 */
#include "provider/core/common/framework/date/date.h"

namespace tivrak::provider::common::framework::date {

String TimeRFC3339Value(const Time& t) { return String::Known(FormatRFC3339(t)); }

String TimeRFC3339PointerValue(const std::optional<Time>& t) { return t ? TimeRFC3339Value(*t) : String::Null(); }

// A zero time is still a present value, so it stays known, unlike nullopt in the pointer variant.
String TimeRFC3339NanoValue(const Time& t) { return String::Known(t.IsZero() ? std::string() : FormatRFC3339Nano(t)); }

String TimeRFC3339NanoPointerValue(const std::optional<Time>& t) {
  return t ? TimeRFC3339NanoValue(*t) : String::Null();
}

}  // namespace tivrak::provider::common::framework::date
