// The lenient scalars of the access-application API: times that come as RFC 3339 text with or
// without a zone, as Unix seconds or as null, and integers that come as numbers or as digit text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::quinby {

// A point in time, held in UTC once decoded. The zero time is written as null, any other time as
// RFC 3339 text to the second.
class Timestamp : public Time {
 public:
  Timestamp() = default;
  Timestamp(const Time& t) : Time(t) {}  // NOLINT: implicit by design, a time is a timestamp

  Result<std::string> ToJson() const;
  // null and "" leave the value as it was.
  Status FromJson(std::string_view text);
  bool IsNull() const { return IsZero(); }
};

// A signed integer the API sends as a number or as digit text; always written as digit text.
struct NumericString {
  int64_t value = 0;
  NumericString() = default;
  NumericString(int64_t v) : value(v) {}  // NOLINT: implicit by design

  Result<std::string> ToJson() const;
  Status FromJson(std::string_view text);
  bool IsNull() const { return value == 0; }
  bool operator==(const NumericString&) const = default;
};

// The cookie-domain list, which the API may send as one string instead of a list.
struct CookieDomains {
  json::List<std::string> domains;  // never set: no list

  Result<std::string> ToJson() const;
  Status FromJson(std::string_view text);
  bool IsNull() const { return domains.IsNull(); }
  bool operator==(const CookieDomains&) const = default;
};

}  // namespace tivrak::apiclient::quinby
