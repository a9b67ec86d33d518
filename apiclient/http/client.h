// The HTTP client: one hop per transport call, redirects followed in our own bounded loop so that
// a hook can sign every hop again, and failures typed as URL-operation errors.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/http/message.h"
#include "base/error.h"
#include "base/result.h"

namespace tivrak::apiclient::http {

// Sends one request and reads its answer; never follows redirects.
class RoundTripper {
 public:
  virtual ~RoundTripper() = default;
  virtual Result<Response> RoundTrip(Request& req) = 0;
  virtual void CloseIdleConnections() {}
};

// The failure of one client operation: `Get "https://host/path": <cause>`.
class UrlError final : public ErrorRecord {
 public:
  UrlError(std::string op, std::string url, Error cause)
      : op_(std::move(op)), url_(std::move(url)), cause_(std::move(cause)) {}
  std::string Message() const override;
  std::vector<Error> Unwrap() const override { return {cause_}; }
  const std::string& op() const { return op_; }
  const std::string& url() const { return url_; }
  const Error& cause() const { return cause_; }

 private:
  std::string op_, url_;
  Error cause_;
};

// "Get" for GET: the operation name a UrlError carries.
std::string UrlErrorOp(std::string_view method);

// Decides whether the redirect to `next` goes ahead; `via` holds the hops so far, oldest first.
// It may change `next` (sign it). An error stops the redirect.
using CheckRedirectFunc = std::function<Status(Request& next, const std::vector<std::shared_ptr<const Request>>& via)>;

inline constexpr int kMaxRedirects = 10;

// Whether a redirect from `initial` to `dest` may carry credentials: only to the same host or one
// of its subdomains.
bool RedirectKeepsCredentials(const Url& initial, const Url& dest);

class Client {
 public:
  Client() = default;
  explicit Client(std::shared_ptr<RoundTripper> transport) : transport(std::move(transport)) {}

  // Sends the request, following up to kMaxRedirects redirects. The request is changed in place
  // only as far as sending needs (its body is consumed).
  Result<Response> Do(Request& req) const;
  void CloseIdleConnections() const;

  // None: the process-wide default transport.
  std::shared_ptr<RoundTripper> transport;
  // Runs before each redirect is followed; none follows every redirect up to the bound.
  CheckRedirectFunc check_redirect;
};

}  // namespace tivrak::apiclient::http
