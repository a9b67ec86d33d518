/*
 * Parses dates by walking a reference layout and the text side by side, and formats times back as
 * RFC 3339. ParseFormat takes the next layout piece, lets a Parser consume the matching characters
 * from the front of the remaining text, and collects the fields in local variables; a required
 * piece that does not match ends the parse with an error built on the parse sentinel. The AM/PM
 * marker, the day range and the zone offset are applied only after the whole layout is read, since
 * they depend on fields whose order the layout chooses.
 */
#include "provider/core/common/date/date.h"

#include <array>
#include <cctype>

#include <fmt/format.h>

#include "base/text.h"

namespace tivrak::provider::common::date {

const Error& ErrParseDate() {
  // Built on first use, so the sentinel is ready even for a caller that runs during static
  // initialisation.
  static const Error e = Error::New("unable to parse date");
  return e;
}

const Error& ErrMarshalDate() {
  static const Error e = Error::New("unable to marshal date");
  return e;
}

namespace {

// Position plus one is the month number and the first three letters serve as the short form, so
// order and spelling both matter.
constexpr std::array<std::string_view, 12> kLongMonths = {"January", "February", "March",     "April",
                                                          "May",     "June",     "July",      "August",
                                                          "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

// Layout elements, longest first where one is a prefix of another.
constexpr std::array<std::string_view, 32> kElements = {
    "January", "Jan",    "Monday",  "Mon",   "MST",    "Z07:00:00", "Z070000", "Z07:00", "Z0700", "Z07",  "-07:00:00",
    "-070000", "-07:00", "-0700",   "-07",   "2006",   "002",       "01",      "02",     "03",    "04",   "05",
    "06",      "_2",     "15",      "1",     "2",      "3",         "4",       "5",      "PM",    "pm"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counts years from March, so the leap day falls at the end of a year and January and February
  // belong to the year before. For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe
  // 135080, and 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  // Rounds down for negative years too: plain division would put year -1 in era 0 and make yoe
  // negative.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// `month` must be 1 to 12, as it indexes the table. February has 29 days in 2000 and 2024 but 28
// in 1900.
int DaysIn(int month, int64_t year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// `rest` must not be empty. This tells the literal scan in ParseFormat where to stop, so it has to
// recognise the same pieces as the main loop there.
bool StartsElement(std::string_view rest) {
  if ((rest[0] == '.' || rest[0] == ',') && rest.size() > 1 && (rest[1] == '0' || rest[1] == '9')) return true;
  for (std::string_view e : kElements) {
    if (rest.substr(0, e.size()) == e) return true;
  }
  return false;
}

// `value` shrinks from the front as pieces match, while the two full views stay whole for the
// error messages. All three are views, so the caller's strings must outlive the parser.
struct Parser {
  std::string_view layout_all, text_all;
  std::string_view value;  // what is left of the text

  Error Fail(std::string_view elem) const {
    return Errorf("{}: parsing time {} as {}: cannot parse {} as {}", ErrParseDate(), Quote(text_all),
                  Quote(layout_all), Quote(value), Quote(elem));
  }
  Error Range(std::string_view what) const {
    return Errorf("{}: parsing time {}: {} out of range", ErrParseDate(), Quote(text_all), what);
  }

  // `min`..`max` digits; `fixed` requires exactly `max`.
  bool Num(int min, int max, int* out) {
    int n = 0, v = 0;
    while (n < max && n < static_cast<int>(value.size()) && IsDigit(value[n])) v = v * 10 + (value[n++] - '0');
    // Nothing is consumed on failure, so Fail can quote the text from where the number should have
    // begun.
    if (n < min) return false;
    *out = v;
    value.remove_prefix(n);
    return true;
  }
  bool Name(const auto& names, size_t len, int* index) {
    for (size_t i = 0; i < names.size(); ++i) {
      // A `len` of 0 compares whole names, and 3 compares the short forms.
      std::string_view n = len ? names[i].substr(0, len) : names[i];
      if (value.size() >= n.size() && EqualFold(value.substr(0, n.size()), n)) {
        value.remove_prefix(n.size());
        *index = static_cast<int>(i);
        return true;
      }
    }
    return false;
  }
  bool Fraction(int* nanos, size_t digits_max) {
    // value starts at the separator
    if (value.size() < 2 || (value[0] != '.' && value[0] != ',') || !IsDigit(value[1])) return false;
    value.remove_prefix(1);
    size_t n = 0;
    int64_t v = 0;
    while (n < value.size() && IsDigit(value[n])) {
      // Digits past the ninth are consumed but do not change the value, which counts nanoseconds.
      if (n < 9) v = v * 10 + (value[n] - '0');
      ++n;
      // `n` is at least 1 here, so a `digits_max` of 0 never matches and means no limit.
      if (n == digits_max) break;
    }
    // Scales to nanoseconds: ".25" gives 25 after two digits, and seven more factors of ten make
    // 250000000.
    for (size_t k = n; k < 9; ++k) v *= 10;
    *nanos = static_cast<int>(v);
    value.remove_prefix(n);
    return true;
  }
};

}  // namespace

Result<Time> ParseFormat(std::string_view layout, std::string_view text) {
  Parser p{layout, text, text};
  // Fields the layout does not mention keep these values, so "2006-01-02" gives midnight at offset
  // 0.
  int64_t year = 1;
  int month = 1, day = 1, hour = 0, minute = 0, second = 0, nanos = 0;
  bool pm_set = false, pm = false;
  int offset = 0;
  std::string_view rest = layout;
  while (!rest.empty()) {
    // A fraction element: ".000" (fixed) or ".999" (optional), also with a comma.
    if ((rest[0] == '.' || rest[0] == ',') && rest.size() > 1 && (rest[1] == '0' || rest[1] == '9')) {
      size_t n = 1;
      while (n < rest.size() && rest[n] == rest[1]) ++n;
      bool fixed = rest[1] == '0';
      // A fraction after the seconds only: otherwise it is literal text.
      std::string_view elem = rest.substr(0, n);
      rest.remove_prefix(n);
      if (!p.Fraction(&nanos, fixed ? n - 1 : 0)) {
        if (fixed) return p.Fail(elem);
      }
      continue;
    }
    std::string_view elem;
    for (std::string_view e : kElements) {
      if (rest.substr(0, e.size()) == e) {
        elem = e;
        break;
      }
    }
    if (elem.empty()) {
      // Literal text runs up to the next element and must match as a whole.
      size_t n = 1;
      while (n < rest.size() && !StartsElement(rest.substr(n))) ++n;
      std::string_view lit = rest.substr(0, n);
      // The Z that ends kUTCLayout starts no zone element, so it arrives here as literal text and
      // the input must have a Z as well.
      if (p.value.substr(0, n) != lit) return p.Fail(lit);
      p.value.remove_prefix(n);
      rest.remove_prefix(n);
      continue;
    }
    rest.remove_prefix(elem.size());
    int v = 0;
    bool ok = true;
    if (elem == "2006") {
      ok = p.value.size() >= 4 && p.Num(4, 4, &v);
      year = v;
    } else if (elem == "06") {
      ok = p.Num(2, 2, &v);
      // Two-digit years split at 69: 69 means 1969 and 68 means 2068.
      year = v >= 69 ? 1900 + v : 2000 + v;
    } else if (elem == "January") {
      ok = p.Name(kLongMonths, 0, &v);
      month = v + 1;
    } else if (elem == "Jan") {
      ok = p.Name(kLongMonths, 3, &v);
      month = v + 1;
    } else if (elem == "Monday") {
      // The weekday must be a known name, but it has no influence on the resulting date.
      ok = p.Name(kLongDays, 0, &v);
    } else if (elem == "Mon") {
      ok = p.Name(kLongDays, 3, &v);
    } else if (elem == "01" || elem == "1") {
      ok = p.Num(elem == "01" ? 2 : 1, 2, &month);
      if (ok && (month < 1 || month > 12)) return p.Range("month");
    } else if (elem == "02" || elem == "2" || elem == "_2") {
      // A padded day such as " 5" loses its one space here; "15" has none, and both go on to the
      // same number reading.
      if (elem == "_2" && !p.value.empty() && p.value[0] == ' ') p.value.remove_prefix(1);
      ok = p.Num(elem == "02" ? 2 : 1, 2, &day);
    } else if (elem == "002") {
      ok = p.Num(3, 3, &v);  // day of the year: read, not used
    } else if (elem == "15") {
      ok = p.Num(1, 2, &hour);
      if (ok && hour > 23) return p.Range("hour");
    } else if (elem == "03" || elem == "3") {
      ok = p.Num(elem == "03" ? 2 : 1, 2, &hour);
      if (ok && hour > 12) return p.Range("hour");
    } else if (elem == "04" || elem == "4") {
      ok = p.Num(elem == "04" ? 2 : 1, 2, &minute);
      if (ok && minute > 59) return p.Range("minute");
    } else if (elem == "05" || elem == "5") {
      ok = p.Num(elem == "05" ? 2 : 1, 2, &second);
      if (ok && second > 59) return p.Range("second");
      // A fraction right after the seconds is accepted when the layout has none there.
      if (ok && !(rest.size() > 1 && (rest[0] == '.' || rest[0] == ',') && (rest[1] == '0' || rest[1] == '9'))) {
        // A missing fraction is fine here, so the result is ignored and nanos stays as it was.
        p.Fraction(&nanos, 0);
      }
    } else if (elem == "PM" || elem == "pm") {
      ok = p.value.size() >= 2;
      if (ok) {
        std::string_view ap = p.value.substr(0, 2);
        if (EqualFold(ap, "PM")) {
          pm = true;
        } else if (!EqualFold(ap, "AM")) {
          ok = false;
        }
        if (ok) p.value.remove_prefix(2);
        pm_set = true;
      }
    } else if (elem == "MST") {
      size_t n = 0;
      while (n < p.value.size() && std::isupper(static_cast<unsigned char>(p.value[n]))) ++n;
      ok = n >= 3;
      if (ok) p.value.remove_prefix(n);
    } else {  // zone offsets
      bool z = elem[0] == 'Z';
      if (z && !p.value.empty() && p.value[0] == 'Z') {
        p.value.remove_prefix(1);
        offset = 0;
      } else if (p.value.empty() || (p.value[0] != '+' && p.value[0] != '-')) {
        ok = false;
      } else {
        int sign = p.value[0] == '-' ? -1 : 1;
        std::string_view shape = elem.substr(1);  // "07:00:00", "070000", "07:00", "0700" or "07"
        bool colon = shape.find(':') != std::string_view::npos;
        // Counts the two-digit groups: "07:00:00" has 1 + (8 - 2) / 3 = 3, "0700" has 4 / 2 = 2
        // and "07" has 1.
        size_t parts = colon ? 1 + (shape.size() - 2) / 3 : shape.size() / 2;
        p.value.remove_prefix(1);
        int f[3] = {0, 0, 0};
        for (size_t i = 0; ok && i < parts; ++i) {
          if (i > 0 && colon) {
            ok = !p.value.empty() && p.value[0] == ':';
            if (ok) p.value.remove_prefix(1);
          }
          ok = ok && p.Num(2, 2, &f[i]);
        }
        int hh = f[0], mm = f[1], ss = f[2];
        // The sign covers all groups: "-0130" gives -(3600 + 30 * 60) = -5400 seconds.
        offset = sign * (hh * 3600 + mm * 60 + ss);
      }
    }
    if (!ok) return p.Fail(elem);
  }
  if (!p.value.empty()) {
    return Errorf("{}: parsing time {}: extra text: {}", ErrParseDate(), Quote(text), Quote(p.value));
  }
  if (pm_set) {
    // 7pm becomes 19, 12pm stays 12 and 12am becomes 0. This waits for the end of the loop because
    // a layout may put the marker before the hour.
    if (pm && hour < 12) hour += 12;
    if (!pm && hour == 12) hour = 0;
  }
  // Month and year may follow the day, as the year does in "Jan 2, 2006", so the day can be
  // checked only now.
  if (day < 1 || day > DaysIn(month, year)) return p.Range("day");
  // The fields are local time, so the offset is taken off to reach UTC: 12:00 at +02:00 is 10:00
  // UTC. The offset is also handed to the result, which then prints in its own zone.
  int64_t unix = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
  return Time::FromUnix(unix, nanos, offset);
}

Result<Time> Parse(std::string_view text) { return ParseFormat(kUTCLayout, text); }

Result<std::string> ToString(const Time& t) {
  int64_t y = t.Fields().year;
  if (y < 0 || y > 9999) {
    return Errorf("{}: {}", ErrMarshalDate(), "Time.MarshalText: year outside of range [0,9999]");
  }
  // The qualified name matters: the function of the same name in this namespace turns the zero
  // time into empty text, while here it has to print as 0001-01-01T00:00:00Z.
  return tivrak::FormatRFC3339Nano(t);
}

std::string FormatRFC3339Nano(const Time& t) { return t.IsZero() ? std::string() : tivrak::FormatRFC3339Nano(t); }

Duration CapDuration(Duration span, Duration limit) { return span <= limit ? span : limit; }

}  // namespace tivrak::provider::common::date
