/*
 * Checks the default policy and wait as plain functions, then runs the whole client against a fake
 * HTTP server. Each client test builds a Fixture, registers replies, sends through Do and compares
 * the outcome with the number of requests the server saw. Waits go through a fake clock carried by
 * the request's context, so backoff totals can be checked exactly. The last test covers how each
 * kind of body becomes a length and a replayable reader.
 */
#include "apiclient/retryhttp/retryhttp.h"

#include <gtest/gtest.h>

#include <mutex>

#include "apiclient/http/transport.h"
#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::apiclient::retryhttp {
namespace {

using namespace std::chrono_literals;
using testing::fakeplatform::FakePlatform;
using testing::fakeplatform::Reply;

// Plain HTTP without signature checks, since the requests made here are not signed.
FakePlatform::Options Plain() {
  FakePlatform::Options o;
  o.tls = false;
  o.verify_signatures = false;
  return o;
}

// Leaves the status text and the body unset; a test that compares policy messages must fill in the
// status text itself.
http::Response WithStatus(int code, std::vector<std::pair<std::string, std::string>> headers = {}) {
  http::Response r;
  r.status_code = code;
  for (auto& [k, v] : headers) r.header.Set(k, v);
  return r;
}

TEST(BackoffTest, DoublesUpToTheMaximum) {
  std::vector<Duration> got;
  // Attempts count from 0, so the sixth value would be 32s and is the first to be capped.
  for (int i = 0; i < 7; ++i) got.push_back(DefaultBackoff(1s, 30s, i, nullptr));
  EXPECT_EQ(got, (std::vector<Duration>{1s, 2s, 4s, 8s, 16s, 30s, 30s}));
  // 1s times 2^80 does not fit the duration's integer, so this covers the exit taken before the
  // conversion.
  EXPECT_EQ(DefaultBackoff(1s, 30s, 80, nullptr), 30s);
}

TEST(BackoffTest, RetryAfter) {
  struct Case {
    int status;
    const char* retry_after;
    Duration want;
  } cases[] = {
      {503, "120", 120s},
      {429, "7", 7s},
      {503, "Wed, 21 Oct 2015 07:28:00 GMT", 4s},  // a date: the doubling wait
      {500, "120", 4s},                            // only 429 and 503 honour it
  };
  for (const auto& c : cases) {
    http::Response r = WithStatus(c.status, {{"Retry-After", c.retry_after}});
    // The doubling wait for attempt 2 is 4s, which marks the rows where the header was ignored.
    // The 120s row also shows that the header may exceed the 30s maximum.
    EXPECT_EQ(DefaultBackoff(1s, 30s, 2, &r), c.want) << c.status << " " << c.retry_after;
  }
}

TEST(PolicyTest, StatusesAndErrors) {
  Context ctx = Context::Background();
  struct Case {
    int status;
    bool retry;
    const char* err;
  } cases[] = {
      {200, false, ""}, {404, false, ""}, {429, true, ""}, {501, false, ""},
      {500, true, "unexpected HTTP status 500 Internal Server Error"},
      {503, true, "unexpected HTTP status 503 Service Unavailable"},
      {0, true, "unexpected HTTP status 0"},
  };
  for (const auto& c : cases) {
    http::Response r = WithStatus(c.status);
    // The policy copies this text into its error, so it has to look like a real status line.
    r.status = c.status ? fmt::format("{} {}", c.status, http::StatusText(c.status)) : "0";
    RetryDecision d = DefaultRetryPolicy(ctx, &r, std::nullopt);
    EXPECT_EQ(d.retry, c.retry) << c.status;
    EXPECT_EQ(d.err ? d.err->Message() : "", c.err) << c.status;
  }
  // Builds the nesting the policy looks into: a UrlError whose cause is a TransportError. With the
  // default kind, only the message text can make the error permanent.
  auto url_err = [](const char* cause, http::TransportErrorKind kind = http::TransportErrorKind::kOther) {
    return Error::FromRecord(http::UrlError("Get", "https://h/x", Error::FromRecord(http::TransportError(kind, cause))));
  };
  struct ErrCase {
    Error err;
    bool retry;
  } errs[] = {
      {url_err("stopped after 10 redirects"), false},
      {url_err("unsupported protocol scheme \"ftp\""), false},
      {url_err("x509: certificate is not trusted"), false},
      {url_err("tls: failed to verify certificate: x509: certificate signed by unknown authority",
               http::TransportErrorKind::kUnknownAuthority), false},
      {url_err("stopped after 10 redirects, then more"), true},
      {url_err("read: connection reset by peer", http::TransportErrorKind::kConnectionReset), true},
      {Error::New("anything else"), true},
  };
  // The redirect text counts only at the very end of the message, so the row with "then more" is
  // retried. The last row holds no UrlError at all and is retried as well.
  for (const auto& c : errs) {
    RetryDecision d = DefaultRetryPolicy(ctx, nullptr, c.err);
    EXPECT_EQ(d.retry, c.retry) << c.err;
    if (!c.retry) {
      // The policy must hand back the same error, because Do puts that one into its give-up
      // message.
      EXPECT_TRUE(d.err && *d.err == c.err);
    }
  }
  auto [done, cancel] = ctx.WithCancel();
  // Cancelled before the policy is asked. The 503 alone would be retried, so the refusal can come
  // only from the context.
  cancel();
  http::Response r = WithStatus(503);
  RetryDecision d = DefaultRetryPolicy(done, &r, std::nullopt);
  EXPECT_FALSE(d.retry);
  EXPECT_TRUE(d.err && Is(*d.err, ErrCanceled()));
}

// Flattens each call into one string: level, message, then keys and values in order, separated by
// spaces. The tests compare these strings whole.
class RecordingLogger final : public LeveledLogger {
 public:
  void Debug(std::string_view m, const std::vector<log::Value>& kv) override { Add("DEBUG", m, kv); }
  void Error(std::string_view m, const std::vector<log::Value>& kv) override { Add("ERROR", m, kv); }
  void Info(std::string_view m, const std::vector<log::Value>& kv) override { Add("INFO", m, kv); }
  void Warn(std::string_view m, const std::vector<log::Value>& kv) override { Add("WARN", m, kv); }
  std::vector<std::string> lines;

 private:
  void Add(const char* level, std::string_view m, const std::vector<log::Value>& kv) {
    std::string s = std::string(level) + " " + std::string(m);
    for (const auto& v : kv) s += " " + v.String();
    // Only the append is guarded; the tests read the lines directly, after Do has returned.
    std::lock_guard<std::mutex> g(mu_);
    lines.push_back(s);
  }
  std::mutex mu_;
};

// Member order matters: ctx is initialised from clock, so clock must be declared first. The server
// and the client are new for each test, so counts start at zero.
struct Fixture {
  FakePlatform fp{Plain()};
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  Context ctx = Context::WithClock(clock);
  std::shared_ptr<Client> client = NewClient();
  std::shared_ptr<RecordingLogger> log = std::make_shared<RecordingLogger>();
  Fixture() { client->logger = log; }
  Request Make(const std::string& method, const std::string& path, RawBody body = {}) {
    auto r = NewRequestWithContext(ctx, method, fp.Url(path), std::move(body));
    EXPECT_TRUE(r.ok());
    return std::move(*r);
  }
};

TEST(ClientTest, GivesUpAfterRetriesWithWaits) {
  Fixture f;
  f.fp.Handle("GET", "/busy", [](const auto&) { return Reply{503, "busy"}; });
  // Three retries after the first attempt make the four attempts expected below.
  f.client->retry_max = 3;
  Request r = f.Make("GET", "/busy");
  auto resp = f.client->Do(r);
  ASSERT_FALSE(resp.ok());
  std::string url = f.fp.Url("/busy");
  EXPECT_EQ(resp.error().Message(),
            "GET " + url + " giving up after 4 attempt(s): unexpected HTTP status 503 Service Unavailable");
  EXPECT_EQ(f.fp.RequestCount(), 4u);
  // The waits are 1s + 2s + 4s. Nothing is slept after the fourth attempt, because the loop ends
  // before asking for a wait.
  EXPECT_EQ(f.clock->Slept(), 7s);
  ASSERT_GE(f.log->lines.size(), 3u);
  EXPECT_EQ(f.log->lines[0], "DEBUG performing request method GET url " + url);
  // The 503 itself leaves no error line, as only send and handler errors are logged, so the retry
  // notice follows directly.
  EXPECT_EQ(f.log->lines[1], "DEBUG retrying request request GET " + url + " (status: 503) timeout 1s remaining 3");
}

TEST(ClientTest, RetryMaxZeroMakesOneAttempt) {
  Fixture f;
  f.fp.Handle("GET", "/busy", [](const auto&) { return Reply{503, ""}; });
  f.client->retry_max = 0;
  Request r = f.Make("GET", "/busy");
  auto resp = f.client->Do(r);
  ASSERT_FALSE(resp.ok());
  EXPECT_NE(resp.error().Message().find("giving up after 1 attempt(s)"), std::string::npos);
  EXPECT_EQ(f.fp.RequestCount(), 1u);
}

TEST(ClientTest, NotImplementedIsReturnedAsTheAnswer) {
  Fixture f;
  // 501 is the one 5xx status the default policy accepts, so the caller gets the response with its
  // body still unread.
  f.fp.Expect("GET", "/x").Reply(501, "nope");
  Request r = f.Make("GET", "/x");
  auto resp = f.client->Do(r);
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(resp->status_code, 501);
  EXPECT_EQ(*http::ReadAll(*resp->body), "nope");
  EXPECT_EQ(f.fp.RequestCount(), 1u);
}

TEST(ClientTest, BodyIsRewoundAndPrepareRunsFromSecondAttempt) {
  Fixture f;
  // Two failures and then a success give three attempts, two of which are prepared.
  f.fp.Expect("POST", "/p").Times(2).Reply(502, "");
  f.fp.Expect("POST", "/p").Reply(200, "ok");
  std::vector<int> prepared;
  int attempt = 0;
  // This hook runs after prepare_retry within a pass, so prepare_retry still sees the index of the
  // attempt before.
  f.client->request_log_hook = [&](Logger*, const http::Request&, int i) { attempt = i; };
  f.client->prepare_retry = [&](http::Request& req) {
    prepared.push_back(attempt + 1);
    // The body is in place when the hook runs, so a signer can hash it.
    EXPECT_TRUE(req.body != nullptr);
    // The size is already 1 on the first call, so the second attempt carries "2" and the third
    // "3".
    req.header.Set("X-Attempt", std::to_string(prepared.size() + 1));
    return Ok();
  };
  Request r = f.Make("POST", "/p", std::string("payload bytes"));
  auto resp = f.client->Do(r);
  ASSERT_TRUE(resp.ok()) << resp.error();
  auto reqs = f.fp.Requests();
  ASSERT_EQ(reqs.size(), 3u);
  for (const auto& q : reqs) EXPECT_EQ(q.body, "payload bytes");
  EXPECT_EQ(reqs[0].Header("X-Attempt"), "");
  EXPECT_EQ(reqs[1].Header("X-Attempt"), "2");
  EXPECT_EQ(reqs[2].Header("X-Attempt"), "3");
  EXPECT_EQ(prepared.size(), 2u);
}

TEST(ClientTest, PrepareFailureGivesUp) {
  Fixture f;
  f.fp.Handle("GET", "/x", [](const auto&) { return Reply{500, ""}; });
  const Error sign_err = Error::New("cannot sign");
  f.client->prepare_retry = [&](http::Request&) -> Status { return sign_err; };
  Request r = f.Make("GET", "/x");
  auto resp = f.client->Do(r);
  ASSERT_FALSE(resp.ok());
  // The attempt is counted before the prepare step, so two are reported although only one request
  // reached the server.
  EXPECT_EQ(resp.error().Message(), "GET " + f.fp.Url("/x") + " giving up after 2 attempt(s): cannot sign");
  EXPECT_TRUE(Is(resp.error(), sign_err));
  EXPECT_EQ(f.fp.RequestCount(), 1u);
}

TEST(ClientTest, PrepareFailureHandsTheLastAnswerToTheErrorHandler) {
  Fixture f;
  f.fp.Handle("GET", "/x", [](const auto&) { return Reply{500, ""}; });
  const Error sign_err = Error::New("cannot sign");
  f.client->prepare_retry = [&](http::Request&) -> Status { return sign_err; };
  int last_status = -1, seen_attempts = 0;
  f.client->error_handler = [&](const http::Response* last, const std::optional<Error>& err,
                                int n) -> Result<http::Response> {
    // Preparing fails before the previous response is cleared, so the handler still sees the 500
    // from the first attempt.
    last_status = last ? last->status_code : 0;
    seen_attempts = n;
    EXPECT_TRUE(err && Is(*err, sign_err));
    return Error::New("handled");
  };
  Request r = f.Make("GET", "/x");
  auto resp = f.client->Do(r);
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(), "handled");
  EXPECT_EQ(last_status, 500);
  EXPECT_EQ(seen_attempts, 2);
}

TEST(ClientTest, ContextEndingDuringWait) {
  Fixture f;
  // The 120s wait outlasts the 60s timeout, so the deadline passes during the sleep and no second
  // request goes out.
  f.fp.Handle("GET", "/x", [](const auto&) { return Reply{503, "", {{"Retry-After", "120"}}}; });
  auto [ctx, cancel] = f.ctx.WithTimeout(60s);
  Request r = f.Make("GET", "/x").WithContext(ctx);
  auto resp = f.client->Do(r);
  ASSERT_FALSE(resp.ok());
  EXPECT_TRUE(Is(resp.error(), ErrDeadlineExceeded()));
  EXPECT_EQ(f.fp.RequestCount(), 1u);
}

TEST(ClientTest, ResponseHandlerErrorIsRetried) {
  Fixture f;
  f.fp.Expect("GET", "/x").Times(1).Reply(200, "bad");
  f.fp.Expect("GET", "/x").Reply(200, "good");
  Request r = f.Make("GET", "/x");
  r.SetResponseHandler([](const http::Response& resp) -> Status {
    // Remaining looks at the bytes without consuming them, so the accepted body can still be read
    // after Do. The cast holds only while the transport hands out BytesReader bodies.
    auto body = static_cast<http::BytesReader*>(resp.body.get())->Remaining();
    if (body == "bad") return Error::New("bad body");
    return Ok();
  });
  auto resp = f.client->Do(r);
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(*http::ReadAll(*resp->body), "good");
  EXPECT_EQ(f.fp.RequestCount(), 2u);
  // The rejected 200 is logged as a failed request with the handler's error, right after the
  // opening debug line.
  EXPECT_EQ(f.log->lines[1], "ERROR request failed error bad body method GET url " + f.fp.Url("/x"));
}

TEST(ClientTest, ErrorHandlerReplacesTheGiveUp) {
  Fixture f;
  f.fp.Handle("GET", "/x", [](const auto&) { return Reply{503, "last"}; });
  f.client->retry_max = 1;
  int seen_attempts = 0;
  f.client->error_handler = [&](const http::Response* last, const std::optional<Error>& err, int n) -> Result<http::Response> {
    seen_attempts = n;
    EXPECT_TRUE(err.has_value());
    // Returning a copy of the last response turns the give-up into a success; the error passed in
    // is dropped.
    return *last;
  };
  Request r = f.Make("GET", "/x");
  auto resp = f.client->Do(r);
  ASSERT_TRUE(resp.ok());
  EXPECT_EQ(resp->status_code, 503);
  EXPECT_EQ(seen_attempts, 2);
}

TEST(ClientTest, StandardClientUnwrapsOnce) {
  Fixture f;
  auto hc = f.client->StandardClient();
  // Takes effect although the standard client already exists, because that client shares this
  // object.
  f.client->retry_max = 1;
  auto req = http::NewRequest(f.ctx, "GET", "ftp://127.0.0.1/x");
  ASSERT_TRUE(req.ok());
  auto resp = hc->Do(*req);
  ASSERT_FALSE(resp.ok());
  // Three layers show here: the outer client's prefix, the give-up text and the inner client's
  // UrlError. One attempt is reported although a retry was allowed, since the policy treats an
  // unsupported scheme as permanent.
  EXPECT_EQ(resp.error().Message(),
            "Get \"ftp://127.0.0.1/x\": GET ftp://127.0.0.1/x giving up after 1 attempt(s): Get \"ftp://127.0.0.1/x\": "
            "unsupported protocol scheme \"ftp\"");

  f.fp.Expect("GET", "/ok").Reply(200, "fine");
  auto ok = http::NewRequest(f.ctx, "GET", f.fp.Url("/ok"));
  auto good = hc->Do(*ok);
  ASSERT_TRUE(good.ok()) << good.error();
  EXPECT_EQ(*http::ReadAll(*good->body), "fine");
}

TEST(RequestTest, BodyKinds) {
  auto bytes = NewRequest("POST", "http://h/x", std::string("abc"));
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes->req.content_length, 3);
  EXPECT_EQ(*bytes->BodyBytes(), "abc");
  EXPECT_EQ(*bytes->BodyBytes(), "abc");  // replayable

  // The reader is read into memory at construction, which is how the length 6 is known and why
  // both writes below succeed.
  auto reader = NewRequest("POST", "http://h/x", std::shared_ptr<http::Reader>(http::MakeBody("stream")));
  ASSERT_TRUE(reader.ok());
  EXPECT_EQ(reader->req.content_length, 6);
  std::string out;
  EXPECT_EQ(*reader->WriteTo(out), 6);
  // The result counts only what this call appended: 6, although the string now holds 12 bytes.
  EXPECT_EQ(*reader->WriteTo(out), 6);
  EXPECT_EQ(out, "streamstream");

  int calls = 0;
  ReaderFunc fn = [&]() -> Result<std::shared_ptr<http::Reader>> {
    ++calls;
    return std::shared_ptr<http::Reader>(http::MakeBody("fn"));
  };
  auto func = NewRequest("PUT", "http://h/x", fn);
  ASSERT_TRUE(func.ok());
  EXPECT_EQ(func->req.content_length, 2);
  // The single call is the one that measures the length while the request is built; sending would
  // call the function again.
  EXPECT_EQ(calls, 1);

  auto none = NewRequest("GET", "http://h/x", {});
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(*none->BodyBytes(), "");

  // That same measuring call makes a broken body function fail at construction, before anything is
  // sent.
  ReaderFunc failing = []() -> Result<std::shared_ptr<http::Reader>> { return Error::New("no body today"); };
  auto bad = NewRequest("PUT", "http://h/x", failing);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), "no body today");
}

}  // namespace
}  // namespace tivrak::apiclient::retryhttp
