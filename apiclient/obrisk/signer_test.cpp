/*
 * Signs requests under a fixed clock and nonce and compares the Authorization header with stored
 * answers, then has the fake platform verify further signatures from what a server would receive.
 * Other tests cover signing a request twice, a body that fails while being read, and the
 * request-rate limiter. The limiter is one object for the whole process, so its tests reset it
 * first and last. Their waits run on a fake clock that moves forward by the time slept, which
 * makes the totals exact.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "apiclient/obrisk/obrisk.h"
#include "apiclient/obrisk/testing_hooks.h"
#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::apiclient::obrisk {
namespace {

namespace fp = tivrak::testing::fakeplatform;

// The stored answers depend on this value, because the nonce is part of the signed text.
constexpr const char* kNonce = "9a2f1c6e-4b7d-4e21-8f3a-0c5d6e7f8a9b";

// 2024-01-02T15:04:05Z
std::shared_ptr<FakeClock> FixedClock() { return std::make_shared<FakeClock>(TimePoint(std::chrono::seconds(1704207845))); }

// Each call builds its own nonce generator, so every config made here starts again at kNonce.
Config VectorConfig() {
  Config c;
  c.host = "test-host-xxxx.api.tivrak.test";
  c.client_token = "test-client-token-xxx-xxxxxxxxxxxxxxxx";
  c.access_token = "test-access-token-xxx-xxxxxxxxxxxxxxxx";
  c.client_secret = "SOMESECRET/with+base64chars=";
  c.nonce_source = std::make_shared<FixedUuidGenerator>(std::vector<std::string>{kNonce});
  return c;
}

// Relative URLs leave scheme and host empty for SignRequest to fill in. An empty body is not
// attached at all.
http::Request MakeRequest(const Context& ctx, const std::string& method, const std::string& url, std::string body = "") {
  auto r = http::NewRequest(ctx, method, url);
  EXPECT_TRUE(r.ok()) << url;
  if (!body.empty()) http::SetBytesBody(*r, std::move(body));
  return std::move(*r);
}

// Reads one "name, tab, expected header" entry per line. A line without a tab is stored under its
// own text, since npos + 1 wraps to 0, and then upsets the count checked by the caller.
std::map<std::string, std::string> LoadVectors() {
  std::ifstream in("apiclient/obrisk/testdata/signing_vectors.txt");
  EXPECT_TRUE(in.good()) << "run from the repository root";
  std::map<std::string, std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    out[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return out;
}

// Timestamp, nonce, scheme and host all enter the signed text, so a change to any of these
// fixtures invalidates the stored answers.
TEST(SignerTest, KnownAnswerVectors) {
  auto vectors = LoadVectors();
  ASSERT_EQ(vectors.size(), 4u);
  Context ctx = Context::WithClock(FixedClock());

  {
    Config c = VectorConfig();
    http::Request r = MakeRequest(ctx, "GET", "/tumvel/v1/groups?contractId=ctr_1");
    ASSERT_TRUE(c.SignRequest(r).ok());
    EXPECT_EQ(r.header.Get("Authorization"), vectors["get"]);
    EXPECT_EQ(r.url.host, c.host);
    EXPECT_EQ(r.url.scheme, "https");
  }
  {
    Config c = VectorConfig();
    // Only the first 16 bytes, {"name":"group-o, go into the content hash.
    c.max_body = 16;
    const std::string body = R"({"name":"group-one","parentId":"grp_123"})";
    http::Request r = MakeRequest(ctx, "POST", "/tumvel/v1/groups", body);
    ASSERT_TRUE(c.SignRequest(r).ok());
    EXPECT_EQ(r.header.Get("Authorization"), vectors["post_over_max_body"]);
    EXPECT_EQ(*http::ReadAll(*r.body), body);  // the whole body is still sent
  }
  {
    Config c = VectorConfig();
    // Names match by exact case, so "x-second" selects nothing and X-Missing adds nothing. The
    // signed part is "x-first:foo bar", a tab, then "x-second:one", a tab and "two": a single
    // blank inside a value is kept as it is, and only longer runs become one space.
    c.header_to_sign = {"X-First", "x-second", "X-Second", "X-Missing"};
    http::Request r = MakeRequest(ctx, "GET", "/dns/v2/zones");
    r.header.Set("X-First", "  Foo   BAR ");
    r.header.Set("X-Second", "One\tTwo");
    r.header.Set("X-Other", "not signed");
    ASSERT_TRUE(c.SignRequest(r).ok());
    EXPECT_EQ(r.header.Get("Authorization"), vectors["signed_headers"]);
  }
  {
    Config c = VectorConfig();
    c.account_key = "1-ABCD:1-2345";
    http::Request r = MakeRequest(ctx, "GET", "/tumvel/v1/contracts?b=2&a=1");
    ASSERT_TRUE(c.SignRequest(r).ok());
    // Adding the key re-encodes the whole query, which sorts it by name and escapes ":" as %3A.
    // This rewritten form is what gets signed and sent.
    EXPECT_EQ(r.url.raw_query, "a=1&accountSwitchKey=1-ABCD%3A1-2345&b=2");
    EXPECT_EQ(r.header.Get("Authorization"), vectors["account_switch_key"]);
  }
}

// An empty signature leaves the text ending in ";", which is the form that goes into the signed
// data.
TEST(SignerTest, TimestampAndHeaderText) {
  EXPECT_EQ(Timestamp(TimePoint(std::chrono::seconds(1704207845))), "20240102T15:04:05+0000");
  AuthHeader h{"ct", "at", "20240102T15:04:05+0000", "n", ""};
  EXPECT_EQ(h.String(), "OB1-HMAC-SHA256 client_token=ct;access_token=at;timestamp=20240102T15:04:05+0000;nonce=n;");
  h.signature = "sig";
  EXPECT_EQ(h.String(), "OB1-HMAC-SHA256 client_token=ct;access_token=at;timestamp=20240102T15:04:05+0000;nonce=n;signature=sig");
}

// Covers the selection rules: names compare case-sensitively, only the first of several values
// counts, output follows the header map's order and not the list's, and a name listed twice is
// written twice.
TEST(SignerTest, CanonicalHeaders) {
  http::Header h;
  h.Set("X-Test", "  Foo   BAR ");
  h.Add("X-Multi", "first");
  h.Add("X-Multi", "second");
  h.Set("X-Tab", "a\tb");
  struct Case {
    std::vector<std::string> names;
    const char* want;
  } cases[] = {
      {{"X-Test"}, "x-test:foo bar"},
      {{"x-test"}, ""},
      {{"X-Multi"}, "x-multi:first"},
      {{"X-Test", "X-Multi"}, "x-multi:first\tx-test:foo bar"},  // in header-name order
      {{"X-Test", "X-Test"}, "x-test:foo bar\tx-test:foo bar"},
      {{"X-Tab", "X-Absent"}, "x-tab:a\tb"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CanonicalizeHeaders(h, c.names), c.want);
}

// Converts a signed request into what a server sees, for the platform's independent check.
fp::RecordedRequest AsReceived(const http::Request& r) {
  fp::RecordedRequest rec;
  rec.method = r.method;
  rec.raw_path = r.url.EscapedPath();
  rec.raw_query = r.url.raw_query;
  // Repeated headers become one entry per value, as they would on the wire.
  for (const auto& [k, vs] : r.header) {
    for (const auto& v : vs) rec.headers.emplace_back(k, v);
  }
  // The host lives in the URL and not in the header map, so it is added by hand.
  rec.headers.emplace_back("Host", r.url.host);
  if (r.body) {
    auto bytes = http::ReadAll(*r.body);
    rec.body = *bytes;
  }
  return rec;
}

TEST(SignerTest, SignaturesVerifyIndependently) {
  fp::Credentials creds;
  // These credentials and the config below must agree on secret, signed headers and body limit, or
  // the two sides would compute different signatures.
  creds.headers_to_sign = {"X-Sig"};
  creds.max_body = 8;
  Config c;
  c.client_token = creds.client_token;
  c.access_token = creds.access_token;
  c.client_secret = creds.client_secret;
  c.header_to_sign = creds.headers_to_sign;
  c.max_body = 8;
  c.host = "platform.example:8443";
  // Bodies are hashed for POST only, and only up to the limit: "0123456789abcdef" contributes
  // "01234567", while the PUT and PATCH bodies leave the hash empty.
  struct Case {
    const char* method;
    const char* url;
    const char* body;
  } cases[] = {
      {"GET", "/a/b%20c?z=1&a=2", ""},   {"POST", "/p", "0123456789abcdef"}, {"POST", "/p", ""},
      {"PUT", "/p", "{\"x\":1}"},        {"PATCH", "/p?x", "[]"},            {"DELETE", "/d", ""},
  };
  Context ctx = Context::Background();
  for (const auto& cs : cases) {
    http::Request r = MakeRequest(ctx, cs.method, cs.url, cs.body);
    r.header.Set("X-Sig", "  Signed   Value ");
    ASSERT_TRUE(c.SignRequest(r).ok());
    fp::RecordedRequest rec = AsReceived(r);
    EXPECT_EQ(fp::VerifySignature(rec, creds, "https", "platform.example:8443"), "") << cs.method << " " << cs.url;
    // The altered value goes in last, so the search from the front removes the genuine entry and
    // only the altered one remains. Its value is part of the signed text, so verification has to
    // fail.
    rec.headers.emplace_back("X-Sig", "tampered");
    rec.headers.erase(std::find_if(rec.headers.begin(), rec.headers.end(), [](auto& kv) { return kv.first == "X-Sig"; }));
    EXPECT_NE(fp::VerifySignature(rec, creds, "https", "platform.example:8443"), "") << cs.method << " " << cs.url;
  }
  // Another secret within the same second signs with its own key, and the first one's comes back.
  Context fixed = Context::WithClock(FixedClock());
  fp::Credentials other = creds;
  other.client_secret = "another-secret";
  Config c2 = c;
  c2.client_secret = other.client_secret;
  // Each thread caches its last signing key under timestamp and secret. With the clock fixed, only
  // the secret differs between these rounds, so a cache that compared the timestamp alone would
  // sign the second round with the first key.
  for (const auto& [config, want] : {std::pair<const Config*, const fp::Credentials*>{&c, &creds}, {&c2, &other}, {&c, &creds}}) {
    http::Request r = MakeRequest(fixed, "GET", "/same/second");
    ASSERT_TRUE(config->SignRequest(r).ok());
    EXPECT_EQ(fp::VerifySignature(AsReceived(r), *want, "https", "platform.example:8443"), "") << want->client_secret;
  }
}

TEST(SignerTest, SigningAgainReplacesSignatureAndKeepsOneSwitchKey) {
  Config c = VectorConfig();
  // Falls back to random UUIDs, since the nonces of the two signatures are compared below.
  c.nonce_source = nullptr;
  c.account_key = "AK";
  auto clock = FixedClock();
  Context ctx = Context::WithClock(clock);
  // Already carries a switch key; signing replaces its value instead of adding a second one, and a
  // second signing leaves the query the same.
  http::Request r = MakeRequest(ctx, "GET", "https://given.example/x?accountSwitchKey=old&b=2&a=1");
  ASSERT_TRUE(c.SignRequest(r).ok());
  std::string first = r.header.Get("Authorization");
  clock->Advance(std::chrono::seconds(2));
  ASSERT_TRUE(c.SignRequest(r).ok());
  std::string second = r.header.Get("Authorization");
  EXPECT_EQ(r.url.raw_query, "a=1&accountSwitchKey=AK&b=2");
  EXPECT_EQ(r.url.host, "given.example");  // a host in the URL wins over the configured one
  // The header is set, not added, so the old signature does not travel along with the new one.
  EXPECT_EQ(r.header.Values("Authorization")->size(), 1u);
  EXPECT_NE(first, second);
  EXPECT_NE(second.find("timestamp=20240102T15:04:07+0000"), std::string::npos);
  // Skips the 6 characters of "nonce=" and takes the 36 of a UUID in text form.
  auto nonce = [](const std::string& h) { return h.substr(h.find("nonce=") + 6, 36); };
  EXPECT_NE(nonce(first), nonce(second));
  size_t sig = second.find("signature=");
  ASSERT_NE(sig, std::string::npos);
  // The signature is the last field: 10 characters of "signature=" and then Base64 of a 32-byte
  // HMAC, which takes 44.
  EXPECT_EQ(second.size() - sig - 10, 44u);
}

TEST(SignerTest, QueryLeftAloneWithoutSwitchKey) {
  Config c = VectorConfig();
  http::Request r = MakeRequest(Context::Background(), "GET", "/x?b=2&a=1");
  ASSERT_TRUE(c.SignRequest(r).ok());
  // Without an account key the query is never parsed, so its original order survives.
  EXPECT_EQ(r.url.raw_query, "b=2&a=1");
}

// Delivers one byte and then fails, so the error arrives when part of the body has already been
// read.
class BrokenBody final : public http::Reader {
 public:
  Result<size_t> Read(char* buf, size_t n) override {
    if (done_) return Error::New("unexpected end of stream");
    done_ = true;
    buf[0] = '{';
    (void)n;
    return size_t{1};
  }

 private:
  bool done_ = false;
};

TEST(SignerTest, UnreadableBodyIsNotSigned) {
  Config c = VectorConfig();
  http::Request r = MakeRequest(Context::Background(), "POST", "/x");
  r.body = std::make_shared<BrokenBody>();
  r.content_length = 10;
  Status st = c.SignRequest(r);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "failed to read request body: unexpected end of stream");
  // SignRequest returns before it sets the header, so the request cannot go out signed over a
  // partial body.
  EXPECT_FALSE(r.header.Has("Authorization"));
}

// The first positive limit creates the limiter, and later limits are ignored until it is reset.
TEST(LimiterTest, ProcessWideRateFixedByFirstPositiveLimit) {
  ResetRequestLimiterForTesting();
  auto clock = std::make_shared<FakeClock>();
  Context ctx = Context::WithClock(clock);
  Config c;
  c.CheckRequestLimit(ctx, 0);
  c.CheckRequestLimit(ctx, -3);
  for (int i = 0; i < 3; ++i) c.CheckRequestLimit(ctx, 5);
  // At 5 per second permits lie 200 ms apart. The first is free and the next two wait 200 ms each.
  EXPECT_EQ(clock->Slept(), std::chrono::milliseconds(400));
  c.CheckRequestLimit(ctx, 50);  // still 5 per second
  EXPECT_EQ(clock->Slept(), std::chrono::milliseconds(600));
  // Idle time builds up at most ten permits' worth of burst.
  clock->Advance(std::chrono::seconds(60));
  Duration before = clock->Slept();
  // After the idle minute the next permit is set to 2 s in the past, ten steps of 200 ms. The
  // first call takes that one and ten more catch up with the present, so eleven pass without
  // waiting and the twelfth waits 200 ms.
  for (int i = 0; i < 11; ++i) c.CheckRequestLimit(ctx, 5);
  EXPECT_EQ(clock->Slept() - before, Duration(0));
  c.CheckRequestLimit(ctx, 5);
  EXPECT_EQ(clock->Slept() - before, std::chrono::milliseconds(200));
  ResetRequestLimiterForTesting();
}

TEST(LimiterTest, BelowOneNeverCreatesTheLimiter) {
  ResetRequestLimiterForTesting();
  auto clock = std::make_shared<FakeClock>();
  Context ctx = Context::WithClock(clock);
  Config c;
  c.CheckRequestLimit(ctx, 0);
  c.CheckRequestLimit(ctx, 0);
  for (int i = 0; i < 2; ++i) c.CheckRequestLimit(ctx, 1);  // the first positive limit decides
  // Had a call with 0 created the limiter, its spacing would come from that value. Here the first
  // call at 1 per second passes at once and the second waits a full second.
  EXPECT_EQ(clock->Slept(), std::chrono::seconds(1));
  ResetRequestLimiterForTesting();
}

TEST(LimiterTest, WaitEndsWithTheContext) {
  ResetRequestLimiterForTesting();
  auto clock = std::make_shared<FakeClock>();
  Context root = Context::WithClock(clock);
  Config c;
  c.CheckRequestLimit(root, 1);  // the burst's first permit
  auto cancelled = root.WithCancel();
  cancelled.cancel();
  // Thirty calls queued behind a 1/s limit: a cancelled context waits for none of its slots.
  for (int i = 0; i < 30; ++i) c.CheckRequestLimit(cancelled.ctx, 1);
  EXPECT_EQ(clock->Slept(), Duration(0));
  auto expired = root.WithTimeout(std::chrono::milliseconds(300));
  c.CheckRequestLimit(expired.ctx, 1);
  // This call's slot is 31 seconds after the first permit, but the wait stops at the 300 ms
  // timeout.
  EXPECT_EQ(clock->Slept(), std::chrono::milliseconds(300));
  ResetRequestLimiterForTesting();
}

}  // namespace
}  // namespace tivrak::apiclient::obrisk
