/*
 * Converts between instants, calendar dates and the RFC 3339 and HTTP date texts. A Time holds
 * whole seconds since year 1, a nanosecond part and an offset that affects only how it is shown.
 * Both parsers check the shape of the text first, then the ranges, then turn the date into days
 * and finish in FromUnix, which enforces the range. Formatting goes the other way: Fields adds the
 * offset, splits off the days and turns them back into a date.
 */
#include "base/time.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "base/text.h"

namespace tivrak {
namespace {

// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixToInternal = 62135596800LL;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from 1 March, which puts the leap day at the end and makes January and
  // February part of the year before. 1970-01-01 becomes year 1969, day 306.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down to their
  // 400-year era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The formula gives the days before each month counted from March: 0, 31, 61 and so on.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years always have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year and eras.
void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days so that dividing by 365 gives the year. On the last day of an era,
  // 146096, it is (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would reach 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y += m <= 2;
}

// Rounds toward negative infinity, so the remainder for a positive divisor is never negative: -1
// by 86400 gives -1, where plain division gives 0. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// m must be 1 to 12, as it indexes the table; both parsers make sure of that before the call.
int DaysIn(int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

std::string Format(const Time& t, bool nano) {
  Time::Civil c = t.Fields();
  std::string out;
  // The sign is written apart because a width of 4 would count it, turning year -5 into -005
  // instead of -0005.
  if (c.year < 0) {
    out = fmt::format("-{:04d}", -c.year);
  } else {
    out = fmt::format("{:04d}", c.year);
  }
  out += fmt::format("-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}", c.month, c.day, c.hour, c.minute, c.second);
  if (nano && t.Nanosecond() != 0) {
    // Padding to nine digits keeps the scale, and the check for nonzero above ensures that a digit
    // is left after trimming.
    std::string frac = fmt::format("{:09d}", t.Nanosecond());
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    out += "." + frac;
  }
  int32_t off = t.Offset();
  if (off == 0) {
    out += 'Z';
  } else {
    char sign = off < 0 ? '-' : '+';
    int32_t a = off < 0 ? -off : off;
    out += fmt::format("{}{:02d}:{:02d}", sign, a / 3600, (a / 60) % 60);
  }
  return out;
}

}  // namespace

Result<Time> Time::FromUnix(int64_t seconds, int32_t nanos, int32_t offset_seconds) {
  // The count from year 1 must fit, and so must the local time at any offset (Fields).
  constexpr int64_t kFirst = std::numeric_limits<int64_t>::min() - std::numeric_limits<int32_t>::min();
  // The room kept for the year-1 shift, over 62 billion seconds, also covers the largest int32
  // offset, so Fields cannot overflow at the upper end.
  constexpr int64_t kLast = std::numeric_limits<int64_t>::max() - kUnixToInternal;
  // Nanos may be negative or a second and more. With -1 the carry is -1 and the stored part
  // becomes 999999999, so nanos_ stays within 0 to 999999999, which Before relies on.
  const int64_t carry = FloorDiv(nanos, 1'000'000'000);
  int64_t whole = 0;
  if (__builtin_add_overflow(seconds, carry, &whole) || whole < kFirst || whole > kLast) {
    return Error::New(fmt::format("time out of range: {} seconds and {} nanoseconds since 1970", seconds, nanos));
  }
  Time t;
  t.seconds_ = whole + kUnixToInternal;
  t.nanos_ = static_cast<int32_t>(nanos - carry * 1'000'000'000);
  t.offset_ = offset_seconds;
  return t;
}

Time Time::FromTimePoint(TimePoint tp, int32_t offset_seconds) {
  int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(tp.time_since_epoch()).count();
  int64_t sec = FloorDiv(ns, 1'000'000'000);
  // A clock's nanoseconds span about 292 years each way: always in range.
  return *FromUnix(sec, static_cast<int32_t>(ns - sec * 1'000'000'000), offset_seconds);
}

int64_t Time::Unix() const { return seconds_ - kUnixToInternal; }

TimePoint Time::ToTimePoint() const {
  // One second less than the int64 nanosecond count can hold, which leaves room to add nanos_.
  // Times beyond it become the nearest limit of TimePoint.
  constexpr int64_t kMaxSec = std::numeric_limits<int64_t>::max() / 1'000'000'000 - 1;
  int64_t s = Unix();
  if (s > kMaxSec) return TimePoint::max();
  if (s < -kMaxSec) return TimePoint::min();
  return TimePoint(
      std::chrono::duration_cast<TimePoint::duration>(std::chrono::nanoseconds(s * 1'000'000'000 + nanos_)));
}

Time Time::In(int32_t offset_seconds) const {
  Time t = *this;
  t.offset_ = offset_seconds;
  return t;
}

// The offset plays no part: order is by instant.
bool Time::Before(const Time& o) const {
  return seconds_ < o.seconds_ || (seconds_ == o.seconds_ && nanos_ < o.nanos_);
}

Time::Civil Time::Fields() const {
  int64_t local = Unix() + offset_;
  // Rounding down keeps times before 1970 on the right day: -1 gives day -1 and second 86399,
  // which is 23:59:59 on 1969-12-31.
  int64_t days = FloorDiv(local, 86400);
  int64_t secs = local - days * 86400;
  Civil c{};
  CivilFromDays(days, c.year, c.month, c.day);
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>((secs / 60) % 60);
  c.second = static_cast<int>(secs % 60);
  return c;
}

std::string FormatRFC3339(const Time& t) { return Format(t, false); }
std::string FormatRFC3339Nano(const Time& t) { return Format(t, true); }

Result<Time> ParseRFC3339(std::string_view text) {
  // Used only in error messages; the parsing below has its positions written out.
  const std::string layout = "2006-01-02T15:04:05Z07:00";
  auto fail = [&](std::string_view why) {
    return Error::New(fmt::format("parsing time {} as {}: {}", Quote(text), Quote(layout), why));
  };
  auto cannot = [&](size_t at, std::string_view elem) {
    // The position is capped because substr throws when it starts past the end.
    return fail(
        fmt::format("cannot parse {} as {}", Quote(text.substr(std::min(at, text.size()))), Quote(elem)));
  };
  // Takes exactly n digits, with no sign or space. On failure out may be left half written, so
  // callers must not use it.
  auto num = [&](size_t at, size_t n, int& out) {
    if (at + n > text.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  auto lit = [&](size_t at, char c) { return at < text.size() && text[at] == c; };
  int year, month, day, hour, minute, second;
  if (!num(0, 4, year)) return cannot(0, "2006");
  if (!lit(4, '-')) return cannot(4, "-");
  if (!num(5, 2, month)) return cannot(5, "01");
  if (!lit(7, '-')) return cannot(7, "-");
  if (!num(8, 2, day)) return cannot(8, "02");
  if (!lit(10, 'T')) return cannot(10, "T");
  if (!num(11, 2, hour)) return cannot(11, "15");
  if (!lit(13, ':')) return cannot(13, ":");
  if (!num(14, 2, minute)) return cannot(14, "04");
  if (!lit(16, ':')) return cannot(16, ":");
  if (!num(17, 2, second)) return cannot(17, "05");
  size_t at = 19;
  int32_t nanos = 0;
  if (lit(at, '.')) {
    size_t start = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    size_t n = at - start;
    if (n == 0) return cannot(start - 1, "Z07:00");
    // Digits beyond the ninth are cut, not rounded.
    size_t used = std::min<size_t>(n, 9);
    // Up to nine digits fit int32, and the next loop scales shorter fractions: .5 is 5, then eight
    // times 10, 500000000.
    for (size_t i = start; i < start + used; ++i) nanos = nanos * 10 + (text[i] - '0');
    for (size_t i = used; i < 9; ++i) nanos *= 10;
  }
  int32_t offset = 0;
  if (lit(at, 'Z')) {
    ++at;
  } else if (lit(at, '+') || lit(at, '-')) {
    int oh, om;
    if (!num(at + 1, 2, oh) || !lit(at + 3, ':') || !num(at + 4, 2, om)) return cannot(at, "Z07:00");
    if (oh >= 24 || om >= 60) return fail("time zone offset out of range");
    offset = (oh * 3600 + om * 60) * (text[at] == '-' ? -1 : 1);
    at += 6;
  } else {
    return cannot(at, "Z07:00");
  }
  if (at != text.size()) return fail(fmt::format("extra text: {}", Quote(text.substr(at))));
  // The month must be checked before the day, since DaysIn indexes by it.
  if (month < 1 || month > 12) return fail("month out of range");
  if (day < 1 || day > DaysIn(year, month)) return fail("day out of range");
  if (hour > 23) return fail("hour out of range");
  if (minute > 59) return fail("minute out of range");
  if (second > 59) return fail("second out of range");
  // The text gives local time, so the offset is subtracted: 05:30 at +05:30 is 00:00 UTC.
  int64_t unix = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
  return Time::FromUnix(unix, nanos, offset);
}


Result<Time> ParseHTTPDate(std::string_view text) {
  const std::string layout = "Mon, 02 Jan 2006 15:04:05 MST";
  auto fail = [&](std::string_view why) {
    return Error::New(fmt::format("parsing time {} as {}: {}", Quote(text), Quote(layout), why));
  };
  static constexpr std::string_view kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  auto num = [&](size_t at, size_t n, int& out) {
    if (at + n > text.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  auto lit = [&](size_t at, std::string_view s) { return text.substr(std::min(at, text.size()), s.size()) == s; };
  // "Wed, 21 Oct 2015 07:28:00 GMT"
  if (text.size() < 29) return fail("too short");
  // The name only has to be one of the seven; the result is computed from the date alone.
  if (std::find(std::begin(kDays), std::end(kDays), text.substr(0, 3)) == std::end(kDays)) {
    return fail("cannot parse the weekday");
  }
  // month stays 0 when no name matches, and the shape check below refuses that before DaysIn can
  // see it.
  int day, year, hour, minute, second, month = 0;
  for (int i = 0; i < 12; ++i) {
    if (text.substr(8, 3) == kMonths[i]) month = i + 1;
  }
  // Fields sit at fixed columns, so the day needs two digits. Evaluation stops at the first
  // mismatch, and the numbers are used only once all of them have been read.
  if (!lit(3, ", ") || !num(5, 2, day) || !lit(7, " ") || month == 0 || !lit(11, " ") || !num(12, 4, year) ||
      !lit(16, " ") || !num(17, 2, hour) || !lit(19, ":") || !num(20, 2, minute) || !lit(22, ":") ||
      !num(23, 2, second) || !lit(25, " ")) {
    return fail("not an HTTP date");
  }
  // The zone is an abbreviation; only UTC ones are known to mean a fixed offset.
  std::string_view zone = text.substr(26);
  if (zone != "GMT" && zone != "UTC" && zone != "UT" && zone != "Z") {
    return fail(fmt::format("unknown time zone {}", zone));
  }
  if (day < 1 || day > DaysIn(year, month)) return fail("day out of range");
  if (hour > 23 || minute > 59 || second > 59) return fail("time out of range");
  return Time::FromUnix(DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second);
}

}  // namespace tivrak
