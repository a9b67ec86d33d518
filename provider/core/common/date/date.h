// Dates as the platform writes them, parsed with reference layouts
// ("2006-01-02T15:04:05Z07:00"), and RFC 3339 texts.
#pragma once

#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::provider::common::date {

const Error& ErrParseDate();    // "unable to parse date"
const Error& ErrMarshalDate();  // "unable to marshal date"

// The UTC layout of Parse.
inline constexpr std::string_view kUTCLayout = "2006-01-02T15:04:05Z";

// Parses `text` as the reference layout describes it: 2006 06 01 1 Jan January 02 2 _2 15 03 3
// 04 4 05 5 PM pm Mon Monday MST, zones Z07:00 Z0700 Z07 -07:00 -0700 -07, fractions .000 .999
// (a fraction right after the seconds is accepted even when the layout has none).
// Failures: "unable to parse date: parsing time ...".
Result<Time> ParseFormat(std::string_view layout, std::string_view text);
Result<Time> Parse(std::string_view text);
// RFC 3339 with as many fraction digits as needed, in the time's own zone; years outside 0 to
// 9999 give "unable to marshal date: ...".
Result<std::string> ToString(const Time& t);
// RFC 3339 without fraction digits.
using tivrak::FormatRFC3339;
// RFC 3339 with up to nine fraction digits (trailing zeros dropped); the zero time, which stands
// for "no date", gives the empty text.
std::string FormatRFC3339Nano(const Time& t);
// The smaller of the two (the span itself when equal).
Duration CapDuration(Duration span, Duration limit);

}  // namespace tivrak::provider::common::date
