/*
 * Sends a request through a transport and follows redirects until an answer is final, a step fails
 * or the redirect limit is reached. Each pass sends one request, records it in a history and
 * builds the next hop from the first request's headers and body source, resolving the new address
 * against the current URL. Credentials go along only to the first host and its subdomains.
 * Failures on the way come back as a UrlError naming the first method and a URL.
 */
#include "apiclient/http/client.h"

#include <fmt/format.h>

#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "base/text.h"

#include "apiclient/http/transport.h"

namespace tivrak::apiclient::http {

std::string UrlError::Message() const { return fmt::format("{} {}: {}", op_, Quote(url_), cause_.Message()); }

// "POST" becomes "Post". The loop starts at 1, so the first letter stays as given.
std::string UrlErrorOp(std::string_view method) {
  if (method.empty()) return "Get";
  std::string op(method);
  for (size_t i = 1; i < op.size(); ++i) {
    if (op[i] >= 'A' && op[i] <= 'Z') op[i] = static_cast<char>(op[i] - 'A' + 'a');
  }
  return op;
}

bool RedirectKeepsCredentials(const Url& initial, const Url& dest) {
  const std::string sub = dest.Hostname(), parent = initial.Hostname();
  if (sub == parent) return true;
  // A subdomain must be longer than its parent, which also keeps the unsigned subtractions below
  // from wrapping. For "api.example.com" under "example.com" the character at 15 - 11 - 1 = 3 is a
  // dot, so it passes; for "badexample.com" the one at 14 - 11 - 1 = 2 is 'd', so it fails.
  if (sub.size() <= parent.size()) return false;
  return sub.substr(sub.size() - parent.size()) == parent && sub[sub.size() - parent.size() - 1] == '.';
}

namespace {

bool ShouldCopyHeaderOnRedirect(const std::string& key, const Url& initial, const Url& dest) {
  std::string k = CanonicalHeaderKey(key);
  if (k == "Authorization" || k == "Www-Authenticate" || k == "Cookie" || k == "Cookie2") {
    return RedirectKeepsCredentials(initial, dest);
  }
  return true;
}

std::string RefererFor(const Url& last, const Url& next) {
  if (last.scheme == "https" && next.scheme == "http") return "";
  Url r = last;
  r.has_user = false;
  r.user.clear();
  r.fragment.clear();
  return r.String();
}

Error Wrap(const std::string& method, const std::string& url, Error cause) {
  return Error::FromRecord(UrlError(UrlErrorOp(method), url, std::move(cause)));
}

}  // namespace

Result<Response> Client::Do(Request& first) const {
  // Nothing leaves the process while a write is rehearsed, by whatever road it was built.
  if (Rehearsal::Active(first.ctx)) return ErrRehearsed();
  RoundTripper& rt = transport ? *transport : *DefaultTransport();
  std::vector<std::shared_ptr<const Request>> via;
  const std::string method0 = first.method;
  Request* req = &first;
  Request next;
  // The initial request's headers, URL and body source are copied onto every hop; sending leaves
  // all but its body as they were.
  const Header& initial_header = first.header;
  const Url& initial_url = first.url;
  const GetBodyFunc& initial_get_body = first.get_body;
  const int64_t initial_length = first.content_length;
  // Worked out before the first send, because sending may use up the body and a later test would
  // miss it.
  const bool initial_has_body = first.body != nullptr || first.content_length != 0;

  while (true) {
    auto sent = rt.RoundTrip(*req);
    RequestCounts::Answered(req->ctx, sent.ok() ? sent->status_code : 0);
    if (!sent.ok()) return Wrap(method0, req->url.String(), sent.error());
    Response resp = std::move(*sent);
    // The request as sent, without its body: what the answer and the redirect hook refer to. A
    // transport usually records it already.
    if (!resp.request) {
      // A copy, since req may point to next, which the following hop overwrites.
      auto snapshot = std::make_shared<Request>(*req);
      snapshot->body = nullptr;
      resp.request = std::move(snapshot);
    }

    int code = resp.status_code;
    std::string redirect_method = req->method;
    bool include_body = false;
    std::string loc = resp.header.Get("Location");
    if (code == 301 || code == 302 || code == 303) {
      if (redirect_method != "GET" && redirect_method != "HEAD") redirect_method = "GET";
      if (loc.empty()) {
        return Wrap(method0, req->url.String(), Error::New(fmt::format("{} response missing Location header", code)));
      }
    } else if (code == 307 || code == 308) {
      include_body = true;
      if (loc.empty()) return resp;
      // The body cannot be produced a second time, so the caller gets the redirect answer itself
      // rather than an error.
      if (!initial_get_body && initial_has_body) return resp;
    } else {
      return resp;
    }
    via.push_back(resp.request);
    auto ref = ParseUrl(loc);
    if (!ref.ok()) {
      return Wrap(method0, req->url.String(),
                  Error::New(fmt::format("failed to parse Location header {}: {}", Quote(loc), ref.error().Message())));
    }
    Request hop;
    hop.method = redirect_method;
    hop.url = req->url.ResolveReference(*ref);
    hop.ctx = first.ctx;
    if (include_body && initial_get_body) {
      auto b = initial_get_body();
      if (!b.ok()) return Wrap(method0, req->url.String(), b.error());
      hop.body = std::move(*b);
      hop.get_body = initial_get_body;
      hop.content_length = initial_length;
    }
    for (const auto& [k, v] : initial_header) {
      if (ShouldCopyHeaderOnRedirect(k, initial_url, hop.url)) hop.header.SetRaw(k, v);
    }
    if (std::string r = RefererFor(req->url, hop.url); !r.empty()) hop.header.Set("Referer", r);

    // via counts the requests already sent, so at most kMaxRedirects go out in one call.
    if (static_cast<int>(via.size()) >= kMaxRedirects) {
      return Wrap(method0, loc, Error::New(fmt::format("stopped after {} redirects", kMaxRedirects)));
    }
    if (check_redirect) {
      if (auto st = check_redirect(hop, via); !st.ok()) return Wrap(method0, loc, st.error());
    }
    // Moved in only now: from the second hop on, req points to next, and its URL was still being
    // read above.
    next = std::move(hop);
    req = &next;
  }
}

void Client::CloseIdleConnections() const {
  // Does nothing for a client without its own transport, though Do then uses the default one.
  if (transport) transport->CloseIdleConnections();
}

}  // namespace tivrak::apiclient::http
