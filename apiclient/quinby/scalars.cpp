/*
 * Decodes and encodes JSON scalars whose wire form varies. Each FromJson takes the raw JSON text,
 * treats null first, then tries the accepted forms in turn and returns an error once none fits.
 * Each ToJson writes one fixed form, so a decoded value may be written back differently from how
 * it arrived.
 */
#include "apiclient/quinby/scalars.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"

namespace tivrak::apiclient::quinby {

Result<std::string> Timestamp::ToJson() const {
  if (IsZero()) return std::string("null");
  return json::QuoteString(FormatRFC3339(*this));
}

Status Timestamp::FromJson(std::string_view text) {
  if (text == "null") return Ok();
  // The quotes are stripped, not decoded: the API never escapes inside a time.
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  if (text.empty()) return Ok();
  // With the quotes gone, 1700000000 and "1700000000" both take this branch and give
  // 2023-11-14T22:13:20Z.
  if (Result<int64_t> secs = ParseInt(text); secs.ok()) {
    // Only seconds an RFC 3339 time can write (years 1 to 9999); the rest would overflow the clock.
    constexpr int64_t kFirst = -62135596800, kLast = 253402300799;
    if (*secs < kFirst || *secs > kLast) return Error::New(fmt::format("unable to parse QUINBY time {}", Quote(text)));
    *this = *Time::FromUnix(*secs);
    return Ok();
  }
  Result<Time> t = ParseRFC3339(text);
  // 2024-05-01T10:00:00 fails the first parse and is read here as 10:00 UTC, while
  // 2024-05-01T10:00:00+02:00 passes it and ends up as 08:00 UTC.
  if (!t.ok()) t = ParseRFC3339(std::string(text) + "Z");  // no zone: UTC
  if (!t.ok()) return Error::New(fmt::format("unable to parse QUINBY time {}", Quote(text)));
  *this = t->UTC();
  return Ok();
}

Result<std::string> NumericString::ToJson() const { return json::QuoteString(std::to_string(value)); }

Status NumericString::FromJson(std::string_view text) {
  // Unlike Timestamp, null and "" overwrite an earlier value, with 0.
  if (text == "null") {
    value = 0;
    return Ok();
  }
  std::string s;
  // The status is kept because the final error reports both failed attempts.
  Status as_string = json::Unmarshal(text, s);
  if (as_string.ok()) {
    if (s.empty()) {
      value = 0;
      return Ok();
    }
    Result<int64_t> n = ParseInt(s);
    if (!n.ok()) return Errorf("parse numeric string {}: {}", Quote(s), n.error());
    value = *n;
    return Ok();
  }
  int64_t n = 0;
  Status as_int = json::Unmarshal(text, n);
  if (!as_int.ok()) {
    return Errorf("unsupported numeric string value: {} (string err: {}, int err: {})", text, as_string.error(),
                  as_int.error());
  }
  value = n;
  return Ok();
}

Result<std::string> CookieDomains::ToJson() const { return json::Marshal(domains); }

Status CookieDomains::FromJson(std::string_view text) {
  if (text == "null") {
    domains.SetNull();
    return Ok();
  }
  std::string one;
  if (json::Unmarshal(text, one).ok()) {
    // Clearing first means "" drops an earlier list instead of keeping it.
    domains.SetNull();
    if (!one.empty()) domains = json::List<std::string>(std::vector<std::string>{one});
    return Ok();
  }
  // Decoding into a local leaves domains untouched when the text is neither form.
  json::List<std::string> list;
  if (Status st = json::Unmarshal(text, list); !st.ok()) {
    return Errorf("cookie_domain: expected a string or a list of strings: {}", st.error());
  }
  list.MarkSet();
  domains = std::move(list);
  return Ok();
}

}  // namespace tivrak::apiclient::quinby
