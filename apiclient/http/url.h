// URLs and query texts with the escaping rules the platform's signatures are computed over.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tivrak::apiclient::http {

// A parsed URL. `path` is decoded; `raw_path` keeps the sender's escaping when it differs from the
// default one. `host` includes the port when there is one.
struct Url {
  std::string scheme;
  std::string opaque;
  std::string user;  // "name" or "name:password", empty when absent
  bool has_user = false;
  std::string host;
  std::string path;
  std::string raw_path;
  bool force_query = false;
  std::string raw_query;
  std::string fragment;

  std::string EscapedPath() const;
  // Path and query as sent on the request line ("/" for an empty path).
  std::string RequestUri() const;
  std::string String() const;
  std::string Hostname() const;
  std::string Port() const;
  bool IsAbs() const { return !scheme.empty(); }
  // Resolves `ref` against this URL (RFC 3986, section 5.2).
  Url ResolveReference(const Url& ref) const;
  // Sets path from its escaped form, keeping raw_path when the escaping is not the default.
  Status SetEscapedPath(std::string_view escaped);
};

// Parses an absolute URL or a reference; failures read `parse "<text>": <reason>`.
Result<Url> ParseUrl(std::string_view raw);

// Query parameters: key to values, keys kept in ascending byte order.
using Values = std::map<std::string, std::vector<std::string>>;

// Parses a query text. Pairs that do not decode are skipped; the first such failure is stored in
// *first_error when given.
Values ParseQuery(std::string_view query, std::optional<Error>* first_error = nullptr);
// Keys in byte order, one key=value pair per value, joined with "&", form-encoded.
std::string EncodeQuery(const Values& values);

// Form encoding: a blank becomes "+", every byte but letters, digits and "-_.~" becomes %XX.
std::string QueryEscape(std::string_view s);
// Escapes text to be one path segment.
std::string PathEscape(std::string_view s);
Result<std::string> QueryUnescape(std::string_view s);
Result<std::string> PathUnescape(std::string_view s);

}  // namespace tivrak::apiclient::http
