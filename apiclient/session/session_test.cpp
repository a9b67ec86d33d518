/*
 * Drives a session from request to answer and checks three things: what the platform received,
 * what the caller got back and what was logged. Most tests build a Fixture, which joins a session
 * to a fake platform over HTTPS with matching credentials; they set up replies there, call Exec,
 * then read the recorded requests or the captured log lines. The trace tests turn on HTTP tracing
 * and search the log for values that must not show. Two tests wire a session by hand, one over a
 * transport that answers without a network and one over a retrying client.
 */
#include "apiclient/session/session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "apiclient/http/transport.h"
#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::apiclient::session {
namespace {

using testing::fakeplatform::FakePlatform;
using testing::fakeplatform::Reply;

// A record whose size is left out of the JSON when zero, so a Thing with name n and size 0 encodes
// as {"name":"n"}, which is 12 bytes.
struct Thing {
  std::string name;
  int64_t size = 0;
  TIVRAK_JSON_RECORD(Thing);
};

}  // namespace
}  // namespace tivrak::apiclient::session

TIVRAK_JSON_DESCRIBE(tivrak::apiclient::session::Thing,
                     .Field("name", &tivrak::apiclient::session::Thing::name)
                     .Field("size", &tivrak::apiclient::session::Thing::size, tivrak::json::kOmitEmpty))

namespace tivrak::apiclient::session {
namespace {

// Captures what a logger writes. The handler made by Logger keeps a pointer to this object, so a
// Lines must outlive the loggers it handed out and the sessions that hold them.
class Lines {
 public:
  // The default level is the lowest used here, so trace dumps are captured along with warnings and
  // errors.
  std::shared_ptr<log::SlogAdapter> Logger(log::Level min = log::Level::kTrace) {
    return log::NewSlogAdapter(log::NewSlogHandler(
        [this](std::string_view l) {
          // Requests may run on several threads over one session, so the list is changed only
          // under the lock.
          std::lock_guard<std::mutex> g(mu_);
          lines_.emplace_back(l);
        },
        log::HandlerOptions{min}));
  }
  // Returns a copy made under the lock, so a caller can walk the lines while other threads go on
  // logging.
  std::vector<std::string> Get() {
    std::lock_guard<std::mutex> g(mu_);
    return lines_;
  }
  // Takes the lock through Get and must not hold it itself, as std::mutex cannot be locked twice
  // by one thread. The lines are joined as they are, since they carry their own line ends.
  std::string All() {
    std::string s;
    for (auto& l : Get()) s += l;
    return s;
  }

 private:
  std::mutex mu_;
  std::vector<std::string> lines_;
};

// The member order matters on destruction, which runs backwards: the session goes first, then the
// lines its logger writes to, and the platform last.
struct Fixture {
  FakePlatform fp;
  Lines lines;
  std::shared_ptr<Session> s;

  explicit Fixture(std::vector<Option> extra = {}, FakePlatform::Options o = {}) : fp(o) {
    // Host and tokens are taken from the platform itself, so it can work out the same signature
    // and report signature_ok. A difference in any of them would fail the signature checks.
    auto cfg = std::make_shared<obrisk::Config>();
    cfg->host = fp.host();
    cfg->client_token = fp.credentials().client_token;
    cfg->client_secret = fp.credentials().client_secret;
    cfg->access_token = fp.credentials().access_token;
    http::TransportOptions to;
    // The platform is reached over HTTPS, so the client is given the CA file that goes with its
    // certificate.
    to.ca_file = FakePlatform::ca_file();
    std::vector<Option> opts = {WithSigner(cfg), WithLog(lines.Logger()), WithUserAgent("test-agent/1.0"),
                                WithClient(std::make_shared<http::Client>(http::NewTransport(to)))};
    // Extra options are appended after the four defaults, so a test adds a setting such as tracing
    // without repeating the wiring.
    for (auto& e : extra) opts.push_back(std::move(e));
    auto made = New(opts);
    EXPECT_TRUE(made.ok()) << made.error();
    s = *made;
  }
  // Tests pass a bare path as target; the host comes from the signer's configuration. The context
  // given here is the one the session later reads for per-call loggers, headers and secret
  // members.
  http::Request Req(const std::string& method, const std::string& target, const Context& ctx = Context::Background()) {
    auto r = http::NewRequest(ctx, method, target);
    EXPECT_TRUE(r.ok());
    return std::move(*r);
  }
};

// Shows which parts of a request the session fills in and which it leaves alone. The query b=2&a=1
// arrives as a=1&b=2, the caller's Accept stays, and Content-Type and User-Agent are added. The
// answer's member "extra" has no field in Thing and does not stop the decoding.
TEST(SessionTest, ExecFillsDefaultsSignsAndDecodes) {
  Fixture f;
  f.fp.Expect("GET", "/things/1").WithQuery("a=1&b=2").Reply(200, R"({"name":"one","size":3,"extra":true})");
  http::Request r = f.Req("GET", "/things/1?b=2&a=1");
  r.header.Set("Accept", "application/problem+json");
  Thing t;
  auto resp = f.s->Exec(r, Out(t));
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(t.name, "one");
  EXPECT_EQ(t.size, 3);
  EXPECT_EQ(*http::ReadAll(*resp->body), R"({"name":"one","size":3,"extra":true})");  // readable again
  auto rec = f.fp.LastRequest();
  EXPECT_TRUE(rec.signature_ok) << rec.signature_problem;
  EXPECT_EQ(rec.raw_query, "a=1&b=2");
  EXPECT_EQ(rec.Header("Accept"), "application/problem+json");
  EXPECT_EQ(rec.Header("Content-Type"), "application/json");
  EXPECT_EQ(rec.Header("User-Agent"), "test-agent/1.0");
  EXPECT_EQ(f.fp.UnmatchedCount(), 0u);
}

TEST(SessionTest, RequestRecordBecomesBody) {
  Fixture f;
  f.fp.Expect("POST", "/things").WithBody(R"({"name":"n"})").Reply(201, R"({"name":"n","size":1})");
  http::Request r = f.Req("POST", "/things");
  Thing in{"n", 0};
  Thing out;
  auto resp = f.s->Exec(r, Out(out), In(in));
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(resp->status_code, 201);
  EXPECT_EQ(out.size, 1);
  EXPECT_TRUE(f.fp.LastRequest().signature_ok);
  // The size of {"name":"n"}; a size member of 0 sent along would make the body longer.
  EXPECT_EQ(f.fp.LastRequest().Header("Content-Length"), "12");

  // A body in both places: the record wins and a warning is logged.
  http::Request both = f.Req("POST", "/things");
  http::SetBytesBody(both, "ignored");
  ASSERT_TRUE(f.s->Exec(both, JsonOut{}, In(in)).ok());
  EXPECT_EQ(f.fp.LastRequest().body, R"({"name":"n"})");
  EXPECT_NE(f.lines.All().find("[WARN] Request body provided in both the request and the 'in' argument. "
                               "This can lead to unexpected behavior."),
            std::string::npos);
}

// The record starts with recognizable values, so a decode that should not happen would show. One
// check of the name after the second call covers both the 204 and the 404.
TEST(SessionTest, AnswersThatAreNotDecoded) {
  Fixture f;
  f.fp.Expect("GET", "/empty").Reply(204, "");
  f.fp.Expect("GET", "/missing").Reply(404, R"({"title":"Not Found"})");
  f.fp.Expect("GET", "/garbage").Reply(200, "<html>");
  Thing t{"untouched", 7};
  http::Request r = f.Req("GET", "/empty");
  auto resp = f.s->Exec(r, Out(t));
  ASSERT_TRUE(resp.ok());
  EXPECT_EQ(resp->status_code, 204);
  r = f.Req("GET", "/missing");
  resp = f.s->Exec(r, Out(t));
  // A 404 still counts as ok, because the result tells whether an answer came back, not what its
  // status was.
  ASSERT_TRUE(resp.ok());
  EXPECT_EQ(resp->status_code, 404);
  EXPECT_EQ(*http::ReadAll(*resp->body), R"({"title":"Not Found"})");
  EXPECT_EQ(t.name, "untouched");
  r = f.Req("GET", "/garbage");
  resp = f.s->Exec(r, Out(t));
  ASSERT_FALSE(resp.ok());
  EXPECT_TRUE(Is(resp.error(), ErrUnmarshalingOutput));
  // A match at position 0 means the message starts with this prefix. The rest is the JSON
  // decoder's own wording and is left open.
  EXPECT_EQ(resp.error().Message().rfind("unmarshaling output: ", 0), 0u);
}

// Both failures must come before anything is sent, which the request count of zero at the end
// confirms. Is finds the declared error inside the result, while the message adds the detail.
TEST(SessionTest, ArgumentAndEncodingFailures) {
  Fixture f;
  http::Request r = f.Req("POST", "/x");
  Thing a, b;
  auto resp = f.s->Exec(r, JsonOut{}, std::vector<JsonIn>{In(a), In(b)});
  ASSERT_FALSE(resp.ok());
  EXPECT_TRUE(Is(resp.error(), ErrInvalidArguments));
  EXPECT_EQ(resp.error().Message(), "invalid arguments provided: 'in' argument must have 0 or 1 value");
  // Built by hand because the encoder has to fail on demand, which a plain Thing gives no way to
  // do.
  JsonIn broken{[]() -> Result<std::string> { return Error::New("cannot encode"); }};
  resp = f.s->Exec(r, JsonOut{}, broken);
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(), "marshaling input: cannot encode");
  EXPECT_TRUE(Is(resp.error(), ErrMarshalingInput));
  EXPECT_EQ(f.fp.RequestCount(), 0u);
}

TEST(SessionTest, OptionFailures) {
  struct Case {
    Option opt;
    const char* want;
  } cases[] = {
      {WithClient(nullptr), "client should not be nil"},
      {WithSigner(nullptr), "signer should not be nil"},
      {WithLog(nullptr), "logger should not be nil"},
      {WithUserAgent(""), "user agent should not be empty"},
  };
  // Each option is passed to New alone, so the error can come from no other setting, and its text
  // must reach the caller without a prefix.
  for (const auto& c : cases) {
    auto s = New({c.opt});
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().Message(), c.want);
  }
  // None of the options is required: a session can be built with no signer, client or logger
  // given.
  auto plain = New();
  ASSERT_TRUE(plain.ok());
}

TEST(SessionTest, ContextOptions) {
  Fixture f;
  f.fp.Handle("GET", ".*", [](const auto&) { return Reply{200, "{}"}; });
  http::Header extra;
  extra.Set("X-Custom", "from-context");
  // Raw stores the name exactly as spelled, so this entry stands beside X-Custom instead of
  // replacing it, and both must arrive.
  extra.Raw("x-custom") = {"lower"};
  Lines mine;
  auto inner_log = mine.Logger();
  Context with_log = ContextWithOptions(Context::Background(), {WithContextLog(inner_log)});
  f.s->Log(with_log)->Info("to the context's logger");
  Context both = ContextWithOptions(with_log, {WithContextHeaders(extra)});
  // The outer record hides the inner one: no logger there, so the session's own.
  f.s->Log(both)->Info("to the session's logger");
  EXPECT_NE(mine.All().find("to the context's logger"), std::string::npos);
  EXPECT_EQ(mine.All().find("to the session's logger"), std::string::npos);
  EXPECT_NE(f.lines.All().find("to the session's logger"), std::string::npos);

  http::Request r = f.Req("GET", "/h", both);
  // The request's own two values, a and b, must give way to the single value from the context:
  // headers carried by a context replace those of the same name and are not added to them.
  r.header.Add("X-Custom", "a");
  r.header.Add("X-Custom", "b");
  ASSERT_TRUE(f.s->Exec(r).ok());
  auto rec = f.fp.LastRequest();
  EXPECT_TRUE(rec.signature_ok);
  std::vector<std::string> values;
  for (const auto& [k, v] : rec.headers) {
    if (k == "X-Custom" || k == "x-custom") values.push_back(k + "=" + v);
  }
  // Sorting makes the check independent of the order in which the headers arrived. Capital letters
  // sort before small ones, so X-Custom comes first.
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<std::string>{"X-Custom=from-context", "x-custom=lower"}));
}

// The Location is a bare path, so the hop stays on the original host and must be signed anew. A
// copied Authorization header would be equal in both requests, which is why the two are compared.
TEST(SessionTest, RedirectsAreSignedAgain) {
  Fixture f;
  f.fp.Expect("GET", "/old").Reply(301, "", {{"Location", "/new"}});
  f.fp.Expect("GET", "/new").Reply(200, "{}");
  http::Request r = f.Req("GET", "/old");
  auto resp = f.s->Exec(r);
  ASSERT_TRUE(resp.ok()) << resp.error();
  auto reqs = f.fp.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_TRUE(reqs[1].signature_ok) << reqs[1].signature_problem;
  EXPECT_NE(reqs[0].Header("Authorization"), reqs[1].Header("Authorization"));
}

TEST(SessionTest, RedirectToAnotherHostIsNotSigned) {
  FakePlatform other;  // served on 127.0.0.1 too; reached as "localhost", another host name
  Fixture f;           // destroyed first, so its idle connection does not hold `other` open
  other.Expect("GET", "/elsewhere").Reply(200, "{}");
  f.fp.Expect("GET", "/old").Reply(302, "", {{"Location", "https://localhost:" + std::to_string(other.port()) + "/elsewhere"}});
  http::Request r = f.Req("GET", "/old");
  auto resp = f.s->Exec(r);
  // The hop must really have taken place, or the missing header would prove nothing. The call's
  // own result is not checked, as the test is about what the other host received.
  ASSERT_EQ(other.Requests().size(), 1u);
  EXPECT_FALSE(other.Requests()[0].HasHeader("Authorization"))
      << "tokens and signature must not follow a redirect to another host";
}

TEST(SessionTest, TraceDumpsMaskSecrets) {
  Fixture f({WithHTTPTracing(true)});
  f.fp.Expect("POST", "/credentials")
      .Reply(200, R"({"clientSecret":"s3cr3t-out","id":7,"nested":{"private_key":"PEM"},"refreshToken":"rt"})");
  http::Request r = f.Req("POST", "/credentials");
  http::SetBytesBody(r, R"({"password":"hunter2","user":"u","client_secret":"in-secret"})");
  ASSERT_TRUE(f.s->Exec(r).ok());
  std::string all = f.lines.All();
  EXPECT_NE(all.find("POST /credentials HTTP/1.1"), std::string::npos);
  EXPECT_NE(all.find("Authorization: [REDACTED]"), std::string::npos);
  EXPECT_NE(all.find("\"user\":\"u\""), std::string::npos);
  EXPECT_NE(all.find("\"id\":7"), std::string::npos);
  // The quotes around rt keep it from matching those two letters inside other text. The signature
  // scheme is on the list because the whole Authorization value must be masked, not just the
  // tokens in it.
  for (const char* secret : {"hunter2", "in-secret", "s3cr3t-out", "PEM", "\"rt\"", "OB1-HMAC-SHA256"}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  }
  // The request itself went out unchanged.
  EXPECT_EQ(f.fp.LastRequest().body, R"({"password":"hunter2","user":"u","client_secret":"in-secret"})");
  EXPECT_EQ(MaskSecrets("not json"), "not json");
  EXPECT_EQ(MaskSecrets(R"({"a":1})"), R"({"a":1})");
  // accessKeyUid starts with accessKey and still stays readable, so masking by the start of a name
  // would hide too much.
  EXPECT_EQ(MaskSecrets(R"({"d":{"accessKey":"k","clientKey":"pem","collectorCode":"c","accessKeyUid":1}})"),
            R"({"d":{"accessKey":"[REDACTED]","clientKey":"[REDACTED]","collectorCode":"[REDACTED]",)"
            R"("accessKeyUid":1}})")
      << "a storage key, a client key and a collector's code, and only those members";
  EXPECT_EQ(MaskSecrets(R"({"pass_phrase":"pp","idp":{"sign_key":"sk","sign_cert":"c"},"qelt_key":"qk","qelt_nonce":"n"})"),
            R"({"pass_phrase":"[REDACTED]","idp":{"sign_key":"[REDACTED]","sign_cert":"c"},"qelt_key":"[REDACTED]",)"
            R"("qelt_nonce":"n"})")
      << "a pass phrase, a signing key and a signature key, not the certificate or the nonce";
}

TEST(SessionTest, DeclaredSecretMembersAreMaskedWhateverTheyAreCalled) {
  // Static because a SecretMembers is a span that points at these names and does not own them.
  static constexpr std::string_view kDeclared[] = {"userName", "ca_cert", "cert"};
  struct Case {
    std::string in, want;
  };
  // Names are compared with letter case and separators dropped: userName covers user_name and
  // USERNAME, and ca_cert covers caCert and ca-cert. A masked object is replaced whole by one
  // string, while certs is a different name from cert and keeps its array.
  for (const Case& c : std::vector<Case>{
           {R"({"user_name":"u","USERNAME":"u2","caCert":"pem","ca-cert":{"a":1},"cert":"c","certs":["x"]})",
            R"({"user_name":"[REDACTED]","USERNAME":"[REDACTED]","caCert":"[REDACTED]","ca-cert":"[REDACTED]",)"
            R"("cert":"[REDACTED]","certs":["x"]})"},
           // Whole names only, at any depth; a null stays null.
           {R"([{"d":{"userNameHint":"h","userName":null,"x":[{"cert":"c"}]}}])",
            R"([{"d":{"userNameHint":"h","userName":null,"x":[{"cert":"[REDACTED]"}]}}])"},
           {R"({"displayName":"d"})", R"({"displayName":"d"})"},
       }) {
    EXPECT_EQ(MaskSecrets(c.in, kDeclared), c.want) << c.in;
  }
  // Without the declaration only the secret words count.
  EXPECT_EQ(MaskSecrets(R"({"userName":"u","password":"p"})"), R"({"userName":"u","password":"[REDACTED]"})");
}

TEST(SessionTest, TraceDumpsMaskTheMembersTheRequestsContextDeclares) {
  // The request's context keeps a view of this array, so it must live until the request and its
  // dumps are done.
  static constexpr std::string_view kDeclared[] = {"userName", "caCert"};
  Fixture f({WithHTTPTracing(true)});
  f.fp.Handle("POST", "/streams", [](const auto&) {
    return Reply{200, R"({"id":1,"userName":"answered-user","caCert":"answered-ca","displayName":"shown"})"};
  });
  // The declared names travel in the request's context and must apply to both dumps, the one of
  // the sent body and the one of the answer.
  http::Request declared = f.Req("POST", "/streams", WithSecretMembers(Context::Background(), kDeclared));
  http::SetBytesBody(declared, R"({"userName":"sent-user","caCert":"sent-ca","endpoint":"e"})");
  ASSERT_TRUE(f.s->Exec(declared).ok());
  const std::string all = f.lines.All();
  for (const char* secret : {"sent-user", "sent-ca", "answered-user", "answered-ca"}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(all.find(R"("endpoint":"e")"), std::string::npos);
  EXPECT_NE(all.find(R"("displayName":"shown")"), std::string::npos);
  EXPECT_EQ(f.fp.LastRequest().body, R"({"userName":"sent-user","caCert":"sent-ca","endpoint":"e"})");

  // The declaration is the request's: another request's trace is the word list's alone.
  http::Request plain = f.Req("POST", "/streams");
  http::SetBytesBody(plain, R"({"userName":"plain-user"})");
  ASSERT_TRUE(f.s->Exec(plain).ok());
  EXPECT_NE(f.lines.All().find("plain-user"), std::string::npos);
}

// Here the credentials sit where no member or header name gives them away, in a note and in
// X-Echo, so they have to be found by value. The scheme name stays readable this time, unlike in
// the Authorization header.
TEST(SessionTest, TraceRedactsEchoedCredentialsAndClipsLargeBodies) {
  Fixture f({WithHTTPTracing(true)});
  const auto creds = f.fp.credentials();
  f.fp.Handle("GET", "/echo", [creds](const auto& r) {
    return Reply(200, "{\"note\": \"token " + creds.access_token + " seen\", \"pad\": \"" + std::string(100000, 'p') + "\"}",
                 {{"X-Echo", r.Header("Authorization")}});
  });
  Thing t;
  http::Request r = f.Req("GET", "/echo");
  // The answer is well over 100000 bytes, and only its dump is cut. Decoding from the cut text
  // would fail on broken JSON, so an ok result shows the record was read from the full body.
  ASSERT_TRUE(f.s->Exec(r, Out(t)).ok());
  std::string all = f.lines.All();
  EXPECT_NE(all.find("X-Echo: OB1-HMAC-SHA256 client_token=[REDACTED];access_token=[REDACTED];"), std::string::npos)
      << all.substr(0, 2000);
  EXPECT_NE(all.find("token [REDACTED] seen"), std::string::npos);
  EXPECT_NE(all.find(" bytes left out]"), std::string::npos);
  EXPECT_LT(all.size(), size_t{20000});
  for (const std::string& secret : {creds.access_token, creds.client_token, creds.client_secret}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  }
}

// Hands out its bytes a few at a time, like a body still arriving, and can fail at the end.
class TrickleReader final : public http::Reader {
 public:
  TrickleReader(std::string data, bool fail_at_end) : data_(std::move(data)), fail_(fail_at_end) {}
  // Gives at most three bytes a call, then 0 for the end or the error. The 14 bytes of
  // {"name":"one"} come as 3, 3, 3, 3 and 2, and the sixth call meets the end. The position stays
  // there, so a later read gets the same outcome.
  Result<size_t> Read(char* buf, size_t n) override {
    if (pos_ == data_.size()) {
      if (fail_) return Error::New("connection lost");
      return size_t{0};
    }
    // The 3 is typed as size_t because std::min over a list needs all its values to have one type.
    size_t k = std::min({n, size_t{3}, data_.size() - pos_});
    data_.copy(buf, k, pos_);
    pos_ += k;
    return k;
  }

 private:
  std::string data_;
  bool fail_;
  size_t pos_ = 0;
};

// Answers without a network and ignores the request. A new reader is made for every round trip, so
// each answer starts from the first byte.
class TrickleTransport final : public http::RoundTripper {
 public:
  TrickleTransport(std::string body, bool fail) : body_(std::move(body)), fail_(fail) {}
  Result<http::Response> RoundTrip(http::Request&) override {
    http::Response r;
    r.status_code = 200;
    r.status = "200 OK";
    r.body = std::make_shared<TrickleReader>(body_, fail_);
    return r;
  }

 private:
  std::string body_;
  bool fail_;
};

TEST(SessionTest, TraceDumpOfAStreamedAnswer) {
  for (bool fail : {false, true}) {
    Lines lines;
    auto cfg = std::make_shared<obrisk::Config>();
    cfg->host = "h.test";
    auto s = New({WithSigner(cfg), WithLog(lines.Logger()), WithHTTPTracing(true),
                  WithClient(std::make_shared<http::Client>(std::make_shared<TrickleTransport>(R"({"name":"one"})", fail)))});
    ASSERT_TRUE(s.ok()) << s.error();
    auto r = http::NewRequest(Context::Background(), "GET", "/things/1");
    ASSERT_TRUE(r.ok());
    Thing t;
    auto resp = (*s)->Exec(*r, Out(t));
    std::string all = lines.All();
    if (!fail) {
      // The dump shows the whole body and the record is still decoded from it.
      ASSERT_TRUE(resp.ok()) << resp.error();
      EXPECT_EQ(t.name, "one");
      // The blank line follows the status line directly, because this transport sets no headers.
      EXPECT_NE(all.find("HTTP/1.1 200 OK\r\n\r\n{\"name\":\"one\"}"), std::string::npos) << all;
    } else {
      // A dump that cannot read the body is logged as such; the call goes on, and its own read of
      // the body meets the same failure rather than a short body.
      EXPECT_NE(all.find("[ERROR] Failed to dump response: error=connection lost\n"), std::string::npos) << all;
      ASSERT_FALSE(resp.ok());
      EXPECT_EQ(resp.error().Message(), "connection lost");
      // The reader gives out the complete JSON before it fails, so decoding what had arrived would
      // have set the name to "one". It must stay empty: a body whose read ended in an error is not
      // decoded.
      EXPECT_EQ(t.name, "");
    }
  }
}

TEST(SessionTest, RetryableLoggerLines) {
  Lines l;
  auto rl = GetRetryableLogger(l.Logger());
  // The arguments after the message are alternating keys and values. When method and url are
  // present they lead the line; without them, as in the next call, the line starts with the
  // message.
  rl->Error("request failed", {"error", Error::New("boom"), "method", "GET", "url", "https://h/x"});
  rl->Error("error reading response body", {"error", Error::New("short")});
  rl->Debug("retrying request", {"request", "GET https://h/x (status: 503)", "timeout", std::chrono::milliseconds(1500), "remaining", 3});
  rl->Debug("performing request", {"method", "GET", "url", "https://h/x"});
  auto got = l.Get();
  ASSERT_EQ(got.size(), 4u);
  // Cuts off the fixed-length start of the line, so the comparison begins at the bracket of the
  // level.
  auto msg = [](const std::string& line) { return line.substr(20); };
  EXPECT_EQ(msg(got[0]), "[ERROR] GET https://h/x request failed: boom\n");
  EXPECT_EQ(msg(got[1]), "[ERROR] error reading response body: short\n");
  EXPECT_EQ(msg(got[2]), "[DEBUG] GET https://h/x (status: 503): retrying in 1.5s (3 left)\n");
  EXPECT_EQ(msg(got[3]), "[DEBUG] GET https://h/x\n");
}

TEST(SessionTest, SignsEveryRetryThroughTheRetryingTransport) {
  // The wiring the provider's configure step does: retries signed again through PrepareRetry.
  FakePlatform fp;
  // Two failures followed by one success make three requests in all, the last two being retries.
  fp.Expect("GET", "/flaky").Times(2).Reply(503, "");
  fp.Expect("GET", "/flaky").Reply(200, R"({"name":"ok"})");
  auto cfg = std::make_shared<obrisk::Config>();
  cfg->host = fp.host();
  cfg->client_token = fp.credentials().client_token;
  cfg->client_secret = fp.credentials().client_secret;
  cfg->access_token = fp.credentials().access_token;
  auto rc = retryhttp::NewClient();
  http::TransportOptions to;
  to.ca_file = FakePlatform::ca_file();
  rc->http_client = std::make_shared<http::Client>(http::NewTransport(to));
  Lines lines;
  // The session is given the retrying client before that client is fully set up. The hook and the
  // logger below both need the finished session, so they can only be filled in afterwards, and
  // before the first request.
  auto made = New({WithSigner(cfg), WithClient(rc->StandardClient()), WithLog(lines.Logger())});
  ASSERT_TRUE(made.ok());
  std::shared_ptr<Session> s = *made;
  // A weak reference: the session owns the retrying client through its HTTP client.
  std::weak_ptr<Session> weak = s;
  // Holding the session strongly here would close a cycle, and neither object would ever be freed.
  // If the session is already gone, the hook returns Ok without signing.
  rc->prepare_retry = [weak](http::Request& r) -> Status {
    if (auto self = weak.lock()) return self->Sign(r);
    return Ok();
  };
  rc->logger = GetRetryableLogger(s->Log(Context::Background()));
  // The waits between retries are counted on this clock, which the request carries in its context,
  // so the test can check their total.
  auto clock = std::make_shared<FakeClock>();
  auto req = http::NewRequest(Context::WithClock(clock), "GET", "/flaky");
  Thing t;
  auto resp = s->Exec(*req, Out(t));
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(t.name, "ok");
  auto reqs = fp.Requests();
  ASSERT_EQ(reqs.size(), 3u);
  for (const auto& q : reqs) EXPECT_TRUE(q.signature_ok) << q.signature_problem;
  // The first wait is 1s, as the log line below shows, which leaves 2s for the second.
  EXPECT_EQ(clock->Slept(), std::chrono::seconds(3));
  EXPECT_NE(lines.All().find("[DEBUG] GET https://" + fp.host() + "/flaky (status: 503): retrying in 1s (4 left)"),
            std::string::npos);
}

// Sixteen threads send ten requests each over one session. Every request has its own name, such as
// 3-7, which the platform echoes, so an answer handed to the wrong caller shows up as a mismatch.
TEST(SessionTest, ManyThreadsOneSession) {
  Fixture f;
  // substr(3) drops the leading /t/ and leaves the name.
  f.fp.Handle("GET", "/t/.*", [](const auto& r) { return Reply{200, R"({"name":")" + r.path.substr(3) + "\"}"}; });
  std::atomic<int> bad{0};
  std::vector<std::thread> ts;
  for (int t = 0; t < 16; ++t) {
    // The loop variable is captured by value because it changes while the threads are running; the
    // rest is shared by reference and outlives them thanks to the joins below.
    ts.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        std::string name = std::to_string(t) + "-" + std::to_string(i);
        http::Request r = f.Req("GET", "/t/" + name);
        Thing out;
        auto resp = f.s->Exec(r, Out(out));
        if (!resp.ok() || out.name != name) ++bad;
      }
    });
  }
  for (auto& t : ts) t.join();
  EXPECT_EQ(bad.load(), 0);
  for (const auto& r : f.fp.Requests()) EXPECT_TRUE(r.signature_ok);
}

}  // namespace
}  // namespace tivrak::apiclient::session
