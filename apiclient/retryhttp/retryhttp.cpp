/*
 * Sends one HTTP request repeatedly until the policy accepts an answer, rules out a retry or the
 * retries run out. The body is first turned into a function that yields a new reader, because an
 * attempt uses its reader up. Client::Do then loops: fresh body, prepare hook from the second
 * attempt on, send, policy, wait. The convenience calls build a Request and go through Do, and
 * RoundTripper does the same for a standard HTTP client. The outcome is carried in a few optional
 * errors, whose precedence is settled after the loop.
 */
#include "apiclient/retryhttp/retryhttp.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "apiclient/http/transport.h"
#include "base/text.h"

namespace tivrak::apiclient::retryhttp {

namespace {

class StderrLogger final : public Logger {
 public:
  void Printf(const std::string& line) override {
    std::string out = log::FormatTime(std::chrono::system_clock::now()) + " " + line;
    if (out.empty() || out.back() != '\n') out += '\n';
    log::StderrWriter()(out);
  }
};

// Lets the log hooks print through a leveled logger.
class HookLogger final : public Logger {
 public:
  explicit HookLogger(LeveledLogger* l) : l_(l) {}
  void Printf(const std::string& line) override { l_->Info(line, {}); }

 private:
  LeveledLogger* l_;
};

// True only if the text ends in "stopped after N redirects". It works backwards: for "stopped
// after 10 redirects" it cuts the tail, walks left over "10", then compares the 14 characters
// before the digits. Text after the tail, or no digits, gives false.
bool EndsWithRedirectsStop(std::string_view text) {
  constexpr std::string_view kTail = " redirects";
  constexpr std::string_view kHead = "stopped after ";
  if (text.size() < kTail.size() || text.substr(text.size() - kTail.size()) != kTail) return false;
  size_t end = text.size() - kTail.size();
  size_t start = end;
  while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
  if (start == end || start < kHead.size()) return false;
  return text.substr(start - kHead.size(), kHead.size()) == kHead;
}

// With an error set, resp is not read and may be null; without one it must not be null. A
// permanent failure hands its error back, while a transient one returns none, so Do later falls
// back on the send error itself.
RetryDecision BaseRetryPolicy(const http::Response* resp, const std::optional<Error>& err) {
  if (err) {
    if (const auto* ue = err->Record<http::UrlError>()) {
      const std::string text = ue->Message();
      if (EndsWithRedirectsStop(text) || text.find("unsupported protocol scheme") != std::string::npos ||
          text.find("certificate is not trusted") != std::string::npos) {
        return {false, err};
      }
      // An answer over the size limit would be as large the next time.
      if (const auto* te = As<http::TransportError>(ue->cause());
          te && (te->kind() == http::TransportErrorKind::kUnknownAuthority ||
                 te->kind() == http::TransportErrorKind::kTooLarge)) {
        return {false, err};
      }
    }
    return {true, std::nullopt};
  }
  // No error accompanies a 429, so giving up on one reports the attempt count without a cause.
  if (resp->status_code == 429) return {true, std::nullopt};
  if (resp->status_code == 0 || (resp->status_code >= 500 && resp->status_code != 501)) {
    return {true, Error::New(fmt::format("unexpected HTTP status {}", resp->status))};
  }
  return {false, std::nullopt};
}

struct Logging {
  Logger* plain = nullptr;
  LeveledLogger* leveled = nullptr;
};

Logging Pick(const AnyLogger& l) {
  Logging g;
  if (auto p = std::get_if<std::shared_ptr<Logger>>(&l)) g.plain = p->get();
  if (auto p = std::get_if<std::shared_ptr<LeveledLogger>>(&l)) g.leveled = p->get();
  return g;
}

// Discards at most kRespReadLimit bytes and then closes, so a huge error body cannot hold up the
// next attempt. A read error is logged and ends the loop, but the close still happens.
void DrainBody(const http::Response& resp, const Logging& lg) {
  if (!resp.body) return;
  char buf[kRespReadLimit];
  size_t left = kRespReadLimit;
  while (left > 0) {
    auto n = resp.body->Read(buf, left);
    if (!n.ok()) {
      if (lg.leveled) {
        lg.leveled->Error("error reading response body", {"error", n.error()});
      } else if (lg.plain) {
        lg.plain->Printf(fmt::format("[ERR] error reading response body: {}", n.error().Message()));
      }
      break;
    }
    if (*n == 0) break;
    left -= *n;
  }
  resp.body->Close();
}

// Success with a null reader means "no body", so callers test the pointer as well as the result.
Result<std::shared_ptr<http::Reader>> EmptyBody() { return std::shared_ptr<http::Reader>(); }

}  // namespace

std::shared_ptr<Logger> StandardLogger() {
  static const std::shared_ptr<Logger> l = std::make_shared<StderrLogger>();
  return l;
}

// ---- requests -----------------------------------------------------------------------------

namespace {

struct BodyAndLength {
  ReaderFunc fn;
  int64_t length = 0;
};

Result<BodyAndLength> GetBodyReaderAndContentLength(RawBody raw) {
  BodyAndLength out;
  if (std::holds_alternative<std::monostate>(raw)) return out;
  if (auto* f = std::get_if<ReaderFunc>(&raw)) {
    if (!*f) return out;
    // The function is called once here to learn the length and to bring out a failure early; this
    // reader is closed and never sent. An unknown (negative) length is recorded as 0.
    TIVRAK_ASSIGN_OR_RETURN(auto r, (*f)());
    if (r) {
      out.length = r->Len() >= 0 ? r->Len() : 0;
      r->Close();
    }
    out.fn = std::move(*f);
    return out;
  }
  std::shared_ptr<const std::string> data;
  if (auto* s = std::get_if<std::string>(&raw)) {
    data = std::make_shared<const std::string>(std::move(*s));
  } else {
    auto& reader = std::get<std::shared_ptr<http::Reader>>(raw);
    if (!reader) return out;
    // A reader can be consumed only once, so its bytes are kept in memory for later attempts.
    TIVRAK_ASSIGN_OR_RETURN(std::string bytes, http::ReadAll(*reader));
    if (bytes.empty()) {
      out.fn = [] { return EmptyBody(); };
      return out;
    }
    data = std::make_shared<const std::string>(std::move(bytes));
  }
  out.length = static_cast<int64_t>(data->size());
  // Capturing the shared pointer by value keeps the bytes alive for as long as some copy of this
  // function exists.
  out.fn = [data]() -> Result<std::shared_ptr<http::Reader>> {
    return std::shared_ptr<http::Reader>(std::make_shared<http::BytesReader>(data));
  };
  return out;
}

}  // namespace

Status Request::SetBody(RawBody raw) {
  // A failure returns here, before any field has changed.
  TIVRAK_ASSIGN_OR_RETURN(BodyAndLength b, GetBodyReaderAndContentLength(std::move(raw)));
  body = b.fn;
  req.content_length = b.length;
  if (body) {
    // The lambda holds its own copy of the function, not a reference to this Request, which may be
    // copied or moved away.
    ReaderFunc fn = body;
    req.get_body = [fn]() { return fn(); };
  } else {
    req.get_body = [] { return EmptyBody(); };
  }
  return Ok();
}

Request Request::WithContext(const Context& ctx) const {
  Request r = *this;
  r.req.ctx = ctx;
  return r;
}

Result<std::string> Request::BodyBytes() const {
  if (!body) return std::string();
  TIVRAK_ASSIGN_OR_RETURN(auto r, body());
  if (!r) return std::string();
  return http::ReadAll(*r);
}

Result<int64_t> Request::WriteTo(std::string& out) const {
  if (!body) return int64_t{0};
  TIVRAK_ASSIGN_OR_RETURN(auto r, body());
  if (!r) return int64_t{0};
  size_t before = out.size();
  Status st = http::ReadAllInto(*r, out);
  // Closed before the status is checked, so a failed read closes the reader too.
  r->Close();
  if (!st.ok()) return st.error();
  return static_cast<int64_t>(out.size() - before);
}

Result<Request> FromRequest(http::Request req) {
  RawBody raw;
  if (req.body) raw = req.body;
  // The length the caller declared wins over the computed one. The original reader may be used up
  // by the next step; Do puts a fresh one in place before sending.
  int64_t length = req.content_length;
  TIVRAK_ASSIGN_OR_RETURN(BodyAndLength b, GetBodyReaderAndContentLength(std::move(raw)));
  Request r;
  r.body = b.fn;
  r.req = std::move(req);
  r.req.content_length = length;
  return r;
}

Result<Request> NewRequestWithContext(const Context& ctx, std::string method, std::string_view url, RawBody body) {
  TIVRAK_ASSIGN_OR_RETURN(http::Request hr, http::NewRequest(ctx, std::move(method), url));
  Request r;
  r.req = std::move(hr);
  TIVRAK_RETURN_IF_ERROR(r.SetBody(std::move(body)));
  return r;
}

Result<Request> NewRequest(std::string method, std::string_view url, RawBody body) {
  return NewRequestWithContext(Context::Background(), std::move(method), url, std::move(body));
}

// ---- policy and waits ---------------------------------------------------------------------

RetryDecision DefaultRetryPolicy(const Context& ctx, const http::Response* resp, const std::optional<Error>& err) {
  // Checked first, so an ended context stops even a retryable 503, and its error becomes the one
  // Do reports.
  if (auto e = ctx.Err()) return {false, *e};
  return BaseRetryPolicy(resp, err);
}

Duration DefaultBackoff(Duration min, Duration max, int attempt, const http::Response* resp) {
  if (resp && (resp->status_code == 429 || resp->status_code == 503)) {
    if (const auto* v = resp->header.Values("Retry-After"); v && !v->empty()) {
      // Only a whole number counts. A date fails to parse and falls through to the doubling wait.
      if (auto secs = Atoi(v->front()); secs.ok()) return std::chrono::seconds(*secs);
    }
  }
  double mult = std::pow(2.0, attempt) * static_cast<double>(min.count());
  // Converting a double beyond the int64 range is undefined, so large products leave here; the
  // negated test also catches NaN.
  if (!(mult < 9.2e18)) return max;
  Duration sleep(static_cast<int64_t>(mult));
  // With min 1s and max 30s, attempt 4 gives 16s, while attempt 5 gives 32s and is cut to 30s.
  if (static_cast<double>(sleep.count()) != mult || sleep > max) sleep = max;
  return sleep;
}

// ---- the client -----------------------------------------------------------------------------

std::shared_ptr<Client> NewClient() {
  auto c = std::make_shared<Client>();
  c->http_client = std::make_shared<http::Client>(http::NewTransport());
  c->logger = StandardLogger();
  c->check_retry = DefaultRetryPolicy;
  c->backoff = DefaultBackoff;
  c->prepare_retry = DefaultPrepareRetry;
  return c;
}

http::Client& Client::HttpClient() {
  // Concurrent first calls create one client between them, and one set by the caller is kept. The
  // test is not repeated later, so http_client must stay set after the first request.
  std::call_once(client_once_, [this] {
    if (!http_client) http_client = std::make_shared<http::Client>(http::NewTransport());
  });
  return *http_client;
}

Result<http::Response> Client::Do(Request& r) {
  http::Client& hc = HttpClient();
  const Logging lg = Pick(logger);
  // Copied up front, so logs and errors name the original request even if prepare_retry edits it.
  const std::string method = r.req.method;
  const std::string url = r.req.url.String();

  if (lg.leveled) {
    lg.leveled->Debug("performing request", {"method", method, "url", url});
  } else if (lg.plain) {
    lg.plain->Printf(fmt::format("[DEBUG] {} {}", method, url));
  }
  // Lives on the stack, so hooks must not keep the pointer past the call. Without a logger they
  // receive null.
  HookLogger hook_leveled(lg.leveled);
  Logger* hook_logger = lg.leveled ? &hook_leveled : lg.plain;

  std::optional<http::Response> resp;
  std::optional<Error> do_err, check_err, prepare_err, handler_err;
  bool should_retry = false;
  int attempt = 0;
  for (int i = 0;; ++i) {
    attempt++;
    do_err.reset();
    check_err.reset();
    handler_err.reset();

    // The body comes before prepare_retry so that a signer can hash it. A failure here returns at
    // once, bypassing the error handler.
    if (r.body) {
      auto reader = r.body();
      if (!reader.ok()) {
        hc.CloseIdleConnections();
        return reader.error();
      }
      r.req.body = std::move(*reader);
    }
    if (i > 0 && prepare_retry) {
      if (Status st = prepare_retry(r.req); !st.ok()) {
        prepare_err = st.error();
        break;
      }
    }
    if (request_log_hook) request_log_hook(hook_logger, r.req, i);

    // Until this attempt answers, the previous answer stays the last one, which a give-up after a
    // failed prepare hands to the error handler.
    resp.reset();
    auto sent = hc.Do(r.req);
    if (sent.ok()) {
      resp = std::move(*sent);
    } else {
      do_err = sent.error();
    }
    const http::Response* rp = resp ? &*resp : nullptr;
    RetryDecision d = check_retry ? check_retry(r.req.ctx, rp, do_err) : DefaultRetryPolicy(r.req.ctx, rp, do_err);
    should_retry = d.retry;
    check_err = d.err;
    // The handler sees only responses the policy accepted. The policy is then asked again with the
    // handler's result, so a 200 with a bad body can still be retried.
    if (!should_retry && !do_err && r.response_handler && rp) {
      if (Status st = r.response_handler(*rp); !st.ok()) handler_err = st.error();
      d = check_retry ? check_retry(r.req.ctx, rp, handler_err) : DefaultRetryPolicy(r.req.ctx, rp, handler_err);
      should_retry = d.retry;
      check_err = d.err;
    }

    const std::optional<Error>& logged = handler_err ? handler_err : do_err;
    if (logged) {
      if (lg.leveled) {
        lg.leveled->Error("request failed", {"error", *logged, "method", method, "url", url});
      } else if (lg.plain) {
        lg.plain->Printf(fmt::format("[ERR] {} {} request failed: {}", method, url, logged->Message()));
      }
    } else if (response_log_hook && rp) {
      response_log_hook(hook_logger, *rp);
    }

    if (!should_retry) break;
    // With retry_max 3, i runs from 0 to 3 and remain reaches 0 on the fourth attempt.
    // should_retry stays true on this exit.
    int remain = retry_max - i;
    if (remain <= 0) break;
    if (!do_err && rp) DrainBody(*rp, lg);

    Duration wait = backoff ? backoff(retry_wait_min, retry_wait_max, i, rp) : DefaultBackoff(retry_wait_min, retry_wait_max, i, rp);
    std::string desc = fmt::format("{} {}", method, url);
    if (rp) desc = fmt::format("{} (status: {})", desc, rp->status_code);
    if (lg.leveled) {
      lg.leveled->Debug("retrying request", {"request", desc, "timeout", wait, "remaining", remain});
    } else if (lg.plain) {
      lg.plain->Printf(fmt::format("[DEBUG] {}: retrying in {} ({} left)", desc, FormatDuration(wait), remain));
    }
    // A context that ends during the wait returns its own error, without the give-up text or the
    // error handler.
    if (Status st = r.req.ctx.Sleep(wait); !st.ok()) {
      hc.CloseIdleConnections();
      return st.error();
    }
  }

  // should_retry must be tested too: a 429 on the last attempt sets no error but is still a
  // give-up, not an answer.
  if (!do_err && !handler_err && !check_err && !prepare_err && !should_retry && resp) return std::move(*resp);

  hc.CloseIdleConnections();
  // The most specific reason comes first. The send error is last because the policy may have
  // replaced it, for example with the context's error.
  std::optional<Error> chosen = prepare_err ? prepare_err : check_err ? check_err : handler_err ? handler_err : do_err;
  if (error_handler) {
    // The response pointer refers to a local and is valid only during this call; a handler that
    // wants the response must copy it.
    return error_handler(resp ? &*resp : nullptr, chosen, attempt);
  }
  if (resp) DrainBody(*resp, lg);
  if (chosen) return Errorf("{} {} giving up after {} attempt(s): {}", method, url, attempt, *chosen);
  return Error::New(fmt::format("{} {} giving up after {} attempt(s)", method, url, attempt));
}

Result<http::Response> Client::Get(std::string_view url) {
  TIVRAK_ASSIGN_OR_RETURN(Request r, NewRequest("GET", url, {}));
  return Do(r);
}

Result<http::Response> Client::Head(std::string_view url) {
  TIVRAK_ASSIGN_OR_RETURN(Request r, NewRequest("HEAD", url, {}));
  return Do(r);
}

Result<http::Response> Client::Post(std::string_view url, std::string_view body_type, RawBody body) {
  TIVRAK_ASSIGN_OR_RETURN(Request r, NewRequest("POST", url, std::move(body)));
  r.req.header.Set("Content-Type", std::string(body_type));
  return Do(r);
}

Result<http::Response> Client::PostForm(std::string_view url, const http::Values& data) {
  return Post(url, "application/x-www-form-urlencoded", http::EncodeQuery(data));
}

std::shared_ptr<http::Client> Client::StandardClient() {
  return std::make_shared<http::Client>(std::make_shared<RoundTripper>(shared_from_this()));
}

Result<http::Response> RoundTripper::RoundTrip(http::Request& req) {
  std::call_once(once_, [this] {
    if (!client_) client_ = NewClient();
  });
  TIVRAK_ASSIGN_OR_RETURN(Request r, FromRequest(req));
  auto resp = client_->Do(r);
  if (!resp.ok()) {
    // The HTTP client around this transport adds its own method and URL, so an outermost UrlError
    // is reduced to its cause. A give-up error is passed on whole.
    if (const auto* ue = resp.error().Record<http::UrlError>()) return ue->cause();
  }
  return resp;
}

void RoundTripper::CloseIdleConnections() {
  if (client_ && client_->http_client) client_->http_client->CloseIdleConnections();
}

}  // namespace tivrak::apiclient::retryhttp
