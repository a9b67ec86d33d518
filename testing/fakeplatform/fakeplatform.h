// A local platform for tests: an HTTPS (or plain HTTP) server on 127.0.0.1 that checks OB1
// signatures with its own code, records every request and answers from scripted expectations or
// small stateful handlers.
//
//   FakePlatform fp;                                  // HTTPS, signatures checked
//   fp.Expect("GET", "/tumvel/v1/groups").Reply(200, R"({"groups":[]})");
//   ... point the client at fp.host() and trust fp.ca_file() ...
//   EXPECT_EQ(fp.Requests().size(), 1u);
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tivrak::testing::fakeplatform {

struct Credentials {
  std::string client_token = "test-client-token-xxx";
  std::string client_secret = "test-client-secret-base64=";
  std::string access_token = "test-access-token-xxx";
  std::vector<std::string> headers_to_sign;
  int max_body = 131072;
};

struct RecordedRequest {
  std::string method;
  std::string path;       // decoded
  std::string raw_path;   // as sent
  std::string raw_query;  // as sent, without "?"
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
  std::string body;
  int remote_port = 0;
  bool signature_ok = false;
  std::string signature_problem;  // why the check failed
  // It only reads: a GET or a HEAD, or a request of another method that its handler answers as a
  // read (FakePlatform::HandleRead: a search sent as a POST). Known once it is answered.
  bool read = false;
  // What it was answered: the status and the body (a stall's body too), once answered; 0 before.
  int status = 0;
  std::string answer;

  // First value of a header, names compared without regard to case; empty when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  std::string Target() const { return raw_query.empty() ? raw_path : raw_path + "?" + raw_query; }
  // The query's values by key, decoded; a repeated key keeps its first value.
  std::map<std::string, std::string> QueryValues() const;
};

struct Reply {
  // A platform that goes silent: kBeforeStatus sends nothing at all; kAfterBody sends the status,
  // the headers and `body` under a Content-Length of `announced_length`, then nothing more. Either
  // holds the connection until the platform is destroyed.
  enum class Stall { kNone, kBeforeStatus, kAfterBody };

  Reply() = default;
  Reply(int status, std::string body = "", std::vector<std::pair<std::string, std::string>> headers = {},
        std::string content_type = "application/json")
      : status(status), body(std::move(body)), headers(std::move(headers)), content_type(std::move(content_type)) {}
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string content_type = "application/json";
  Stall stall = Stall::kNone;
  size_t announced_length = 0;
};

// The answer of a platform that never answers: the request stays in flight until the client gives
// up or the platform is destroyed (see FakePlatform::AwaitStalled).
inline Reply Silence() {
  Reply r;
  r.stall = Reply::Stall::kBeforeStatus;
  return r;
}

using Handler = std::function<Reply(const RecordedRequest&)>;

class Expectation {
 public:
  // The raw query must equal `raw` (as sent, e.g. "a=1&b=2").
  Expectation& WithQuery(std::string raw);
  Expectation& WithBody(std::string exact);
  // The body must be JSON equal to `json` (member order and spacing ignored).
  Expectation& WithJsonBody(std::string json);
  Expectation& WithHeader(std::string name, std::string value);
  Expectation& Reply(int status, std::string body = "", std::vector<std::pair<std::string, std::string>> headers = {});
  Expectation& Reply(fakeplatform::Reply reply);
  // Answered at most n times; later requests fall through to the next match.
  Expectation& Times(int n);

 private:
  friend class FakePlatform;
  bool Matches(const RecordedRequest& r) const;
  std::string method_, path_;
  bool pattern_ = false;  // path_ is a full ECMAScript regex match
  std::optional<std::string> query_, body_, json_body_;
  std::vector<std::pair<std::string, std::string>> headers_;
  fakeplatform::Reply reply_;
  int left_ = -1;
};

class FakePlatform {
 public:
  struct Options {
    bool tls = true;
    bool verify_signatures = true;
    // A nonce seen before gets 401, as the platform rejects replays.
    bool reject_replayed_nonce = true;
    Credentials credentials;
    // How long a connection may wait for the rest of a request. The server library over TLS can
    // sit out this whole wait on a request line of a few hundred kilobytes before dropping it, so
    // a test that sends such lines on purpose shortens it.
    std::chrono::milliseconds read_timeout{5000};
  };

  FakePlatform();
  explicit FakePlatform(Options options);
  ~FakePlatform();
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  // Scripted answer for a method and an exact decoded path; expectations match in the order added.
  Expectation& Expect(std::string method, std::string path);
  // The same for a path pattern (full ECMAScript regex match), as a handler's: for an answer that
  // takes precedence over the handlers, such as Silence() for a read a test holds in flight.
  Expectation& ExpectMatching(std::string method, std::string path_pattern);
  // A callback for a method ("" for any) and a path pattern (full ECMAScript regex match). Handlers
  // are asked after the expectations, in the order added.
  void Handle(std::string method, std::string path_pattern, Handler handler);
  // The same for requests that only read though their method is not GET (a search or a check sent
  // as a POST), so that RecordedRequest::read tells a test which requests wrote.
  void HandleRead(std::string method, std::string path_pattern, Handler handler);

  std::vector<RecordedRequest> Requests() const;
  // Those from the `from`th on (what one step of a test asked, given RequestCount() before it).
  std::vector<RecordedRequest> RequestsSince(size_t from) const;
  RecordedRequest LastRequest() const;
  size_t RequestCount() const;
  // Blocks until at least `n` answers are held by a stall at once: the client has sent the request
  // and waits for the answer. False when `limit` of real time passed first (a test gone wrong).
  [[nodiscard]] bool AwaitStalled(size_t n = 1, std::chrono::milliseconds limit = std::chrono::minutes(5)) const;
  // Whether the models of the platform's products answer every JSON document they were sent with
  // members of their own added, as the platform fills in its defaults (kit.h, WithPlatformMembers).
  // Off for a new platform.
  void AddMembers(bool on = true);
  bool AddsMembers() const;
  // The `n`-th write from now (a request that is not a read, RecordedRequest::read; 1 is the next
  // one) is answered 400 with a problem body (kRefusalDetail), once, whatever would have answered
  // it: the platform refusing one write part-way through an apply. The writes after it are answered
  // as before. A refusal or miss not yet answered is replaced.
  void RefuseWrite(size_t n = 1);
  // The same for the `n`-th request from now of either kind, a read too (a check sent as a POST, a
  // look-up): the platform refusing whatever a step asks next.
  void RefuseRequest(size_t n = 1);
  // The `n`-th read from now is answered 404 with the platform's not-found body, once: what its
  // handler answers for a sibling path it holds nothing at (its last segment of the same form, its
  // digits changed or a word added), in the product's own words naming the path read, or else a
  // problem of the platform's.
  void MissRead(size_t n = 1);
  // The first read from now whose decoded path fully matches `path_pattern` (ECMAScript) is
  // answered 404 so, once: one member of a listed collection missing while it is read.
  void MissReadOf(std::string path_pattern);
  // The same for each of `path_patterns`, each once: several members missing while one refresh
  // reads them.
  void MissReadsOf(std::vector<std::string> path_patterns);
  // Whether the refusal or a miss asked for has not been answered yet.
  bool Interferes() const;
  // The refusal or misses asked for that are not answered yet, dropped.
  void StopInterfering();
  // The patterns of the misses asked for that no read has matched yet.
  std::vector<std::string> Unmissed() const;
  static constexpr const char* kRefusalDetail = "the platform refused this request once, as the test asked";
  // Requests that nothing answered (they got 404).
  size_t UnmatchedCount() const;
  // Runs `closing` when the platform is destroyed, before its server stops: a client that keeps
  // its connections to the platform open closes them there, since the server waits for each
  // open one to go quiet (up to its keep-alive wait) before it stops.
  void OnClose(std::function<void()> closing) const;
  void Reset();

  int port() const;
  // "127.0.0.1:<port>": what a credentials host is set to.
  std::string host() const;
  // "localhost:<port>": the same server under another host name, which the certificate also names.
  std::string other_host() const;
  // "https://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path = "") const;
  // PEM file of the test CA that signed the server certificate.
  static const std::string& ca_file();
  const Credentials& credentials() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Checks an OB1-HMAC-SHA256 Authorization header; returns an empty text when it is valid, else the
// reason. `scheme` and `host` are the ones the client signed for.
std::string VerifySignature(const RecordedRequest& r, const Credentials& creds, std::string_view scheme,
                            std::string_view host);

}  // namespace tivrak::testing::fakeplatform
