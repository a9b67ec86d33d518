// Small text operations on record values that the builder, the comparison rules and the read
// share.
#include "base/text.h"
#include "provider/core/common/hash/hash.h"
#include "provider/products/dns/records.h"

namespace tivrak::provider::products::dns {

std::string WithClosingDot(std::string_view s) {
  // Empty text becomes "." and a text that ends in a dot stays as it is, so a second call changes
  // nothing.
  std::string out(s);
  if (out.empty() || out.back() != '.') out += '.';
  return out;
}

// The result is a view into the caller's text, cut short and not copied, so it must not outlive
// that text. `chars` is a set of characters, not a suffix.
std::string_view TrimRight(std::string_view s, std::string_view chars) {
  while (!s.empty() && chars.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s, std::string_view chars) {
  while (!s.empty() && chars.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
  return TrimRight(s, chars);
}

// Goes from left to right and never looks again at what it has put in, so a `to` that contains
// `from` does not loop. An empty `from` copies the text unchanged.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (!from.empty() && s.substr(i, from.size()) == from) {
      out += to;
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

// Escaped quotes go first, with their backslash: "a\"b" becomes ab. The other order would leave
// the backslash behind, as a\b.
std::string StripQuotes(std::string_view s) { return ReplaceAll(ReplaceAll(s, "\\\"", ""), "\"", ""); }

bool IsQuoted(std::string_view s) {
  // A lone quote is both first and last character, so the length is tested too.
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  bool escaped = false;
  for (char c : s.substr(1, s.size() - 2)) {
    if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '"') {
      return false;
    }
  }
  // Still escaped here means that the last quote belongs to a backslash before it, as in "a\", and
  // closes nothing.
  return !escaped;
}

std::string UnquoteValue(std::string_view s) {
  if (!IsQuoted(s)) return std::string(s);
  std::string_view inner = s.substr(1, s.size() - 2);
  std::string out;
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\\' && i + 1 < inner.size() && (inner[i + 1] == '"' || inner[i + 1] == '\\')) ++i;
    out += inner[i];
  }
  return out;
}

std::string QuoteIfHasWhitespace(std::string_view s) {
  if (s.find_first_of(" \t") == std::string_view::npos || IsQuoted(s)) return std::string(s);
  // Backslashes are doubled before quotes are escaped; the other way round, the backslashes added
  // for the quotes would be doubled as well.
  return "\"" + ReplaceAll(ReplaceAll(s, "\\", "\\\\"), "\"", "\\\"") + "\"";
}

std::string EscapeSpaces(std::string_view s) {
  std::string out;
  bool escaped = false;
  for (char c : s) {
    if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == ' ') {
      out += '\\';
    }
    out += c;
  }
  return out;
}

std::string Digest(const std::vector<std::string>& rdata) {
  // The values are joined in the order given, so the same values in another order give another
  // digest.
  return common::hash::GetSHAString(Join(rdata, " "));
}

std::string ExpandAddress(std::string_view s) {
  Result<std::string> full = apiclient::dns::FullIPv6(s);
  // Text that is no address comes back unchanged, so callers can pass any value.
  return full.ok() ? *full : std::string(s);
}

bool IsNotFound(const Error& err) {
  const auto* e = As<apiclient::dns::Error>(err);
  // An error of another kind, or with another status, does not count as not found.
  return e != nullptr && e->StatusCode == 404;
}

}  // namespace tivrak::provider::products::dns
