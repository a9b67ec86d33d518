#include "apiclient/http/url.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "base/text.h"

namespace tivrak::apiclient::http {

namespace {

enum class Mode { kPath, kPathSegment, kHost, kQueryComponent, kFragment, kUserPassword };

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int Unhex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

bool ShouldEscape(unsigned char c, Mode mode) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return false;
  if (mode == Mode::kHost) {
    switch (c) {
      case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
      case ';': case '=': case ':': case '[': case ']': case '<': case '>': case '"':
        return false;
    }
  }
  switch (c) {
    case '-': case '_': case '.': case '~':
      return false;
    case '$': case '&': case '+': case ',': case '/': case ':': case ';': case '=': case '?': case '@':
      switch (mode) {
        case Mode::kPath: return c == '?';
        case Mode::kPathSegment: return c == '/' || c == ';' || c == ',' || c == '?';
        case Mode::kUserPassword: return c == '@' || c == '/' || c == '?' || c == ':';
        case Mode::kQueryComponent: return true;
        case Mode::kFragment: return false;
        case Mode::kHost: return true;
      }
  }
  if (mode == Mode::kFragment) {
    switch (c) {
      case '!': case '(': case ')': case '*':
        return false;
    }
  }
  return true;
}

std::string Escape(std::string_view s, Mode mode) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (unsigned char c : s) {
    if (ShouldEscape(c, mode)) {
      if (c == ' ' && mode == Mode::kQueryComponent) {
        out += '+';
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

Error EscapeError(std::string_view bad) { return Error::New("invalid URL escape " + Quote(bad)); }

Result<std::string> Unescape(std::string_view s, Mode mode) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      if (i + 2 >= s.size()) return EscapeError(s.substr(i));
      if (!IsHex(s[i + 1]) || !IsHex(s[i + 2])) return EscapeError(s.substr(i, 3));
      out += static_cast<char>(Unhex(s[i + 1]) << 4 | Unhex(s[i + 2]));
      i += 2;
    } else if (c == '+' && mode == Mode::kQueryComponent) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

bool ValidEncoded(std::string_view s, Mode mode) {
  for (char c : s) {
    switch (c) {
      case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
      case ';': case '=': case ':': case '@': case '[': case ']':
        continue;
      case '%':
        continue;
      default:
        if (ShouldEscape(static_cast<unsigned char>(c), mode)) return false;
    }
  }
  return true;
}

Error ParseError(std::string_view raw, const Error& cause) {
  return Errorf("parse {}: {}", Quote(raw), cause);
}

// Removes "." and ".." segments (RFC 3986, section 5.2.4).
std::string RemoveDotSegments(std::string_view full) {
  if (full.empty()) return "";
  std::vector<std::string_view> out;
  bool trailing = false;
  size_t start = full[0] == '/' ? 1 : 0;
  std::string_view rest = full.substr(start);
  while (true) {
    size_t slash = rest.find('/');
    std::string_view seg = rest.substr(0, slash);
    bool last = slash == std::string_view::npos;
    if (seg == ".") {
      trailing = last;
    } else if (seg == "..") {
      if (!out.empty()) out.pop_back();
      trailing = last;
    } else {
      out.push_back(seg);
      trailing = false;
    }
    if (last) break;
    rest = rest.substr(slash + 1);
  }
  std::string r = "/";
  for (size_t i = 0; i < out.size(); ++i) {
    if (i) r += '/';
    r += out[i];
  }
  if (trailing && r.back() != '/') r += '/';
  return r;
}

}  // namespace

std::string QueryEscape(std::string_view s) { return Escape(s, Mode::kQueryComponent); }
std::string PathEscape(std::string_view s) { return Escape(s, Mode::kPathSegment); }
Result<std::string> QueryUnescape(std::string_view s) { return Unescape(s, Mode::kQueryComponent); }
Result<std::string> PathUnescape(std::string_view s) { return Unescape(s, Mode::kPathSegment); }

Values ParseQuery(std::string_view query, std::optional<Error>* first_error) {
  Values m;
  auto fail = [&](Error e) {
    if (first_error && !first_error->has_value()) *first_error = std::move(e);
  };
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.find(';') != std::string_view::npos) {
      fail(Error::New("invalid semicolon separator in query"));
      continue;
    }
    if (pair.empty()) continue;
    size_t eq = pair.find('=');
    std::string_view k = pair.substr(0, eq);
    std::string_view v = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    auto key = QueryUnescape(k);
    if (!key.ok()) {
      fail(key.error());
      continue;
    }
    auto val = QueryUnescape(v);
    if (!val.ok()) {
      fail(val.error());
      continue;
    }
    m[*key].push_back(std::move(*val));
  }
  return m;
}

std::string EncodeQuery(const Values& values) {
  std::string out;
  for (const auto& [k, vs] : values) {
    std::string ek = QueryEscape(k);
    for (const auto& v : vs) {
      if (!out.empty()) out += '&';
      out += ek;
      out += '=';
      out += QueryEscape(v);
    }
  }
  return out;
}

Status Url::SetEscapedPath(std::string_view escaped) {
  TIVRAK_ASSIGN_OR_RETURN(std::string p, Unescape(escaped, Mode::kPath));
  path = std::move(p);
  if (Escape(path, Mode::kPath) == escaped) {
    raw_path.clear();
  } else {
    raw_path = std::string(escaped);
  }
  return Ok();
}

std::string Url::EscapedPath() const {
  if (!raw_path.empty() && ValidEncoded(raw_path, Mode::kPath)) {
    auto p = Unescape(raw_path, Mode::kPath);
    if (p.ok() && *p == path) return raw_path;
  }
  if (path == "*") return "*";
  return Escape(path, Mode::kPath);
}

std::string Url::RequestUri() const {
  std::string r = opaque;
  if (r.empty()) {
    r = EscapedPath();
    if (r.empty()) r = "/";
  } else if (r.rfind("//", 0) == 0) {
    r = scheme + ":" + r;
  }
  if (force_query || !raw_query.empty()) {
    r += '?';
    r += raw_query;
  }
  return r;
}

std::string Url::String() const {
  std::string buf;
  if (!scheme.empty()) {
    buf += scheme;
    buf += ':';
  }
  if (!opaque.empty()) {
    buf += opaque;
  } else {
    if (!scheme.empty() || !host.empty() || has_user) {
      if (!host.empty() || !path.empty() || has_user) buf += "//";
      if (has_user) {
        buf += user;
        buf += '@';
      }
      buf += host;
    }
    std::string p = EscapedPath();
    if (!p.empty() && p[0] != '/' && !host.empty()) buf += '/';
    if (buf.empty()) {
      size_t slash = p.find('/');
      if (p.substr(0, slash).find(':') != std::string::npos) buf += "./";
    }
    buf += p;
  }
  if (force_query || !raw_query.empty()) {
    buf += '?';
    buf += raw_query;
  }
  if (!fragment.empty()) {
    buf += '#';
    buf += Escape(fragment, Mode::kFragment);
  }
  return buf;
}

std::string Url::Hostname() const {
  std::string_view h = host;
  if (!h.empty() && h[0] == '[') {
    size_t end = h.find(']');
    return std::string(h.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
  }
  size_t colon = h.rfind(':');
  return std::string(h.substr(0, colon));
}

std::string Url::Port() const {
  std::string_view h = host;
  size_t colon = h.rfind(':');
  if (colon == std::string_view::npos) return "";
  if (h[0] == '[' && h.find(']') > colon) return "";
  return std::string(h.substr(colon + 1));
}

Url Url::ResolveReference(const Url& ref) const {
  Url u = ref;
  if (ref.scheme.empty()) u.scheme = scheme;
  if (!ref.scheme.empty() || !ref.host.empty() || ref.has_user) {
    (void)u.SetEscapedPath(RemoveDotSegments(ref.EscapedPath()));
    return u;
  }
  if (!ref.opaque.empty()) {
    u.has_user = false;
    u.user.clear();
    u.host.clear();
    u.path.clear();
    u.raw_path.clear();
    return u;
  }
  if (ref.path.empty() && !ref.force_query && ref.raw_query.empty()) {
    u.raw_query = raw_query;
    if (ref.fragment.empty()) u.fragment = fragment;
  }
  u.host = host;
  u.user = user;
  u.has_user = has_user;
  std::string bp = EscapedPath();
  std::string rp = ref.EscapedPath();
  std::string full;
  if (rp.empty()) {
    full = bp;
  } else if (rp[0] != '/') {
    size_t slash = bp.rfind('/');
    full = (slash == std::string::npos ? std::string() : bp.substr(0, slash + 1)) + rp;
  } else {
    full = rp;
  }
  (void)u.SetEscapedPath(RemoveDotSegments(full));
  return u;
}

Result<Url> ParseUrl(std::string_view raw) {
  for (unsigned char c : raw) {
    if (c < 0x20 || c == 0x7f) return ParseError(raw, Error::New("net/url: invalid control character in URL"));
  }
  Url u;
  std::string_view rest = raw;
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    auto frag = Unescape(rest.substr(hash + 1), Mode::kFragment);
    if (!frag.ok()) return ParseError(raw, frag.error());
    u.fragment = std::move(*frag);
    rest = rest.substr(0, hash);
  }
  if (rest == "*") {
    u.path = "*";
    return u;
  }
  // scheme
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      if (i == 0) break;
      continue;
    }
    if (c == ':') {
      if (i == 0) return ParseError(raw, Error::New("missing protocol scheme"));
      u.scheme = std::string(rest.substr(0, i));
      std::transform(u.scheme.begin(), u.scheme.end(), u.scheme.begin(), [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
      rest = rest.substr(i + 1);
    }
    break;
  }
  if (!rest.empty() && rest.back() == '?' && std::count(rest.begin(), rest.end(), '?') == 1) {
    u.force_query = true;
    rest.remove_suffix(1);
  } else if (size_t q = rest.find('?'); q != std::string_view::npos) {
    u.raw_query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (rest.empty() || rest[0] != '/') {
    if (!u.scheme.empty()) {
      u.opaque = std::string(rest);
      return u;
    }
    size_t slash = rest.find('/');
    if (rest.substr(0, slash).find(':') != std::string_view::npos) {
      return ParseError(raw, Error::New("first path segment in URL cannot contain colon"));
    }
  }
  if ((!u.scheme.empty() || rest.rfind("///", 0) != 0) && rest.rfind("//", 0) == 0) {
    std::string_view authority = rest.substr(2);
    size_t slash = authority.find('/');
    rest = slash == std::string_view::npos ? std::string_view() : authority.substr(slash);
    authority = authority.substr(0, slash);
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      u.has_user = true;
      u.user = std::string(authority.substr(0, at));
      authority = authority.substr(at + 1);
    }
    // port check
    size_t colon = authority.rfind(':');
    size_t bracket = authority.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
      std::string_view port = authority.substr(colon);
      for (size_t i = 1; i < port.size(); ++i) {
        if (port[i] < '0' || port[i] > '9') {
          return ParseError(raw, Error::New("invalid port " + Quote(port) + " after host"));
        }
      }
    }
    auto host = Unescape(authority, Mode::kHost);
    if (!host.ok()) return ParseError(raw, host.error());
    u.host = std::move(*host);
  }
  if (auto st = u.SetEscapedPath(rest); !st.ok()) return ParseError(raw, st.error());
  return u;
}

}  // namespace tivrak::apiclient::http
