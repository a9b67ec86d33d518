// A point in time with its zone offset, as API answers carry it, and its RFC 3339 text. The
// default value is the zero time, midnight UTC on 1 January of year 1, which APIs use for "no
// date".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/result.h"

namespace tivrak {

class Time {
 public:
  Time() = default;
  // `offset_seconds` is the zone's offset east of UTC; 0 prints as "Z". Seconds (with the whole
  // seconds of `nanos`) whose count from year 1 or whose local time overflows are refused.
  static Result<Time> FromUnix(int64_t seconds, int32_t nanos = 0, int32_t offset_seconds = 0);
  static Time FromTimePoint(TimePoint t, int32_t offset_seconds = 0);

  bool IsZero() const { return seconds_ == 0 && nanos_ == 0; }
  int64_t Unix() const;
  int32_t Nanosecond() const { return nanos_; }
  int32_t Offset() const { return offset_; }
  // Out of the clock's range (about years 1678 to 2262) the value saturates.
  TimePoint ToTimePoint() const;
  // The same instant shown at another offset.
  Time In(int32_t offset_seconds) const;
  Time UTC() const { return In(0); }

  // Civil fields in the time's own zone.
  struct Civil {
    int64_t year;
    int month, day, hour, minute, second;
  };
  Civil Fields() const;

  // Same instant, whatever the offsets.
  bool Equal(const Time& o) const { return seconds_ == o.seconds_ && nanos_ == o.nanos_; }
  bool Before(const Time& o) const;
  bool After(const Time& o) const { return o.Before(*this); }
  // Same instant and same offset (what a field-by-field comparison of records sees).
  bool operator==(const Time& o) const = default;

 private:
  int64_t seconds_ = 0;  // since 0001-01-01T00:00:00Z
  int32_t nanos_ = 0;
  int32_t offset_ = 0;
};

// "2006-01-02T15:04:05Z07:00": no fraction.
std::string FormatRFC3339(const Time& t);
// With up to nine fractional digits, trailing zeros (and a bare point) left out.
std::string FormatRFC3339Nano(const Time& t);
// Accepts fractional seconds (digits past the ninth are cut) and a zone of "Z" or +hh:mm/-hh:mm.
Result<Time> ParseRFC3339(std::string_view text);
// The HTTP date of RFC 1123 ("Wed, 21 Oct 2015 07:28:00 GMT"), zones GMT and UTC only.
Result<Time> ParseHTTPDate(std::string_view text);

}  // namespace tivrak
