// Times as typed-framework string values.
#pragma once

#include <optional>

#include "base/time.h"
#include "tfplugin/framework/types.h"

namespace tivrak::provider::common::framework::date {

using String = tfplugin::framework::String;

// Known RFC 3339 text without fraction (the zero time prints as 0001-01-01T00:00:00Z).
String TimeRFC3339Value(const Time& t);
String TimeRFC3339PointerValue(const std::optional<Time>& t);  // null for nullopt
// Known RFC 3339 text with up to nine fraction digits; the zero time gives a known empty text.
String TimeRFC3339NanoValue(const Time& t);
String TimeRFC3339NanoPointerValue(const std::optional<Time>& t);  // null for nullopt

}  // namespace tivrak::provider::common::framework::date
