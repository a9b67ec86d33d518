/*
 * Checks a call's path, query pairs and headers in that order, then encodes the body, and only
 * then assembles the request. The first failure returns at once, so the body callback never runs
 * for a call whose other parts are refused.
 */
#include "apiclient/frame/build.h"

#include <fmt/format.h>

#include "apiclient/http/header.h"
#include "apiclient/http/url.h"

namespace tivrak::apiclient::frame {

Result<http::Request> BuildRequest(const Context& ctx, std::string_view method, const Call& call) {
  if (call.path.empty() || call.path[0] != '/') return Error::New("path must start with '/'");
  Result<http::Url> parsed = http::ParseUrl(call.path);
  if (!parsed.ok()) return Errorf("failed to parse path: {}", parsed.error());
  http::Url url = *parsed;
  if (!url.raw_query.empty() || url.force_query) {
    return Error::New(
        "query parameters should not be provided in the path. Use one of the AddQueryParam* or "
        "AddQueryParams* methods instead");
  }
  // A lone "/" passes the leading-slash test above, so it has to be refused separately here.
  if (url.path == "/") return Error::New("path cannot be empty");
  http::Values query;
  for (const auto& [k, v] : call.query) {
    if (k.empty()) return Errorf("invalid query parameters: {}", Error::New("query parameter key cannot be empty"));
    // Repeated keys accumulate: a=1 then a=2 keeps both values under "a", in call order. Unlike a
    // header, a query value may be empty.
    query[k].push_back(v);
  }
  http::Header header;
  for (const auto& [k, v] : call.headers) {
    if (k.empty()) return Errorf("invalid headers: {}", Error::New("header key cannot be empty"));
    if (v.empty()) {
      return Errorf("invalid headers: {}",
                    Error::New(fmt::format("'{}' header parameter value cannot contain empty value",
                                           http::CanonicalHeaderKey(k))));
    }
    header.Add(k, v);
  }
  url.raw_query = http::EncodeQuery(query);
  std::optional<std::string> body;
  if (call.body) {
    Result<std::string> encoded = call.body();
    if (!encoded.ok()) {
      return Errorf("failed to marshal request body: {}: {}", Error::New("marshaling input"), encoded.error());
    }
    body = std::move(*encoded);
  }
  Result<http::Request> req = http::NewRequest(ctx, std::string(method), url.RequestUri());
  if (!req.ok()) return Errorf("failed to create HTTP request: {}", req.error());
  req->header = std::move(header);
  // Tests presence, not length: a callback that yields an empty string still sets a body, while a
  // call without a callback sets none.
  if (body) http::SetBytesBody(*req, std::move(*body));
  return req;
}

}  // namespace tivrak::apiclient::frame
