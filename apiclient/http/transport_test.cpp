#include "apiclient/http/transport.h"
#include "apiclient/http/body_buffer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "apiclient/http/client.h"
#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::apiclient::http {
namespace {

using testing::fakeplatform::FakePlatform;
using testing::fakeplatform::Reply;

FakePlatform::Options Unsigned(bool tls = true) {
  FakePlatform::Options o;
  o.tls = tls;
  o.verify_signatures = false;
  return o;
}

TransportOptions TrustingOptions() {
  TransportOptions o;
  o.ca_file = FakePlatform::ca_file();
  o.proxy_from_environment = false;
  return o;
}

Client TrustingClient() { return Client(NewTransport(TrustingOptions())); }

// A body that is not held in memory, so that the transport reads it as it sends.
class StreamReader final : public Reader {
 public:
  explicit StreamReader(std::string data) : data_(std::move(data)) {}
  Result<size_t> Read(char* buf, size_t n) override {
    size_t k = std::min(n, data_.size() - pos_);
    std::copy_n(data_.data() + pos_, k, buf);
    pos_ += k;
    return k;
  }

 private:
  std::string data_;
  size_t pos_ = 0;
};

Request Get(const std::string& url) {
  auto r = NewRequest(Context::Background(), "GET", url);
  EXPECT_TRUE(r.ok());
  return std::move(*r);
}

const TransportError* TransportCause(const Error& e) { return As<TransportError>(e); }

// A GET of `url` that must fail with a transport error of `kind`; the failure's message.
std::string FailsWith(const Client& c, const std::string& url, TransportErrorKind kind) {
  Request r = Get(url);
  auto resp = c.Do(r);
  if (resp.ok()) {
    ADD_FAILURE() << url << " answered " << resp->status_code;
    return "";
  }
  const TransportError* te = TransportCause(resp.error());
  EXPECT_TRUE(te && te->kind() == kind) << url << ": " << resp.error();
  return resp.error().Message();
}

TEST(TransportTest, SendsRequestAndReadsAnswer) {
  FakePlatform fp(Unsigned());
  fp.Expect("POST", "/a b").WithQuery("x=1").Reply(201, R"({"ok":true})", {{"X-Reply", "yes"}});
  Client c = TrustingClient();
  auto req = NewRequest(Context::Background(), "POST", fp.Url("/a%20b?x=1"));
  ASSERT_TRUE(req.ok());
  req->header.Set("Content-Type", "application/json");
  req->header.Raw("x-lower-name") = {"v"};
  SetBytesBody(*req, R"({"name":"n"})");
  auto resp = c.Do(*req);
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(resp->status_code, 201);
  EXPECT_EQ(resp->status, "201 Created");
  EXPECT_EQ(resp->header.Get("X-Reply"), "yes");
  EXPECT_EQ(*ReadAll(*resp->body), R"({"ok":true})");
  ASSERT_TRUE(resp->request);
  EXPECT_EQ(resp->request->method, "POST");

  auto rec = fp.LastRequest();
  EXPECT_EQ(rec.raw_path, "/a%20b");
  EXPECT_EQ(rec.body, R"({"name":"n"})");
  EXPECT_EQ(rec.Header("Content-Length"), "12");
  EXPECT_EQ(rec.Header("x-lower-name"), "v");
  // Nothing of the library's own beyond what the request holds.
  EXPECT_FALSE(rec.HasHeader("Expect"));
  EXPECT_FALSE(rec.HasHeader("Accept"));
}

TEST(TransportTest, BodylessMethodsAndContentLength) {
  FakePlatform fp(Unsigned(false));
  fp.Handle("", ".*", [](const auto&) { return Reply{204, "", {}, ""}; });
  Client c = TrustingClient();
  for (const char* m : {"PUT", "DELETE", "HEAD"}) {
    auto req = NewRequest(Context::Background(), m, fp.Url("/x"));
    ASSERT_TRUE(req.ok());
    auto resp = c.Do(*req);
    ASSERT_TRUE(resp.ok()) << m << ": " << resp.error();
    EXPECT_EQ(resp->status_code, 204);
    auto rec = fp.LastRequest();
    EXPECT_EQ(rec.method, m);
    EXPECT_EQ(rec.Header("Content-Length"), std::string(m) == "PUT" ? "0" : "") << m;
  }
}

// One pooled handle serves these one after another; none may inherit the method, body, headers or
// encoding of the request before it.
TEST(TransportTest, ReusedHandleKeepsNothingOfTheRequestBefore) {
  FakePlatform fp(Unsigned());
  fp.Handle("", ".*", [](const auto& r) { return Reply{200, r.method + " " + r.body + " done", {}, "text/plain"}; });
  Client c = TrustingClient();
  struct Step {
    std::string method, body;
    bool streamed = false;
    std::string accept_encoding;  // set on the request when not empty
    std::string want_answer;      // empty: no body expected (HEAD)
  };
  const std::vector<Step> steps = {
      {"HEAD", "", false, "", ""},
      {"GET", "", false, "", "GET  done"},
      {"POST", "streamed body", true, "", "POST streamed body done"},
      {"PUT", "bytes", false, "identity", "PUT bytes done"},
      {"GET", "", false, "", "GET  done"},
      {"DELETE", "", false, "", "DELETE  done"},
      {"POST", "", false, "", "POST  done"},
      {"GET", "", false, "", "GET  done"},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.method + " " + st.body);
    auto req = NewRequest(Context::Background(), st.method, fp.Url("/seq"));
    ASSERT_TRUE(req.ok());
    if (st.streamed) {
      req->body = std::make_shared<StreamReader>(st.body);
      req->content_length = static_cast<int64_t>(st.body.size());
    } else if (!st.body.empty()) {
      SetBytesBody(*req, st.body);
    }
    if (!st.accept_encoding.empty()) req->header.Set("Accept-Encoding", st.accept_encoding);
    auto resp = c.Do(*req);
    ASSERT_TRUE(resp.ok()) << resp.error();
    EXPECT_EQ(*ReadAll(*resp->body), st.want_answer);
    auto rec = fp.LastRequest();
    EXPECT_EQ(rec.method, st.method);
    EXPECT_EQ(rec.body, st.body);
    EXPECT_EQ(rec.Header("Accept-Encoding"), st.accept_encoding.empty() && st.method != "HEAD" ? "gzip" : st.accept_encoding);
  }
  // All on one connection, so on one handle.
  std::set<int> ports;
  for (const auto& r : fp.Requests()) ports.insert(r.remote_port);
  EXPECT_EQ(ports.size(), 1u);
}

TEST(TransportTest, ConnectionsAreReused) {
  FakePlatform fp(Unsigned());
  fp.Handle("GET", ".*", [](const auto&) { return Reply{200, "{}"}; });
  Client c = TrustingClient();
  for (int i = 0; i < 3; ++i) {
    Request r = Get(fp.Url("/k"));
    ASSERT_TRUE(c.Do(r).ok());
  }
  auto reqs = fp.Requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[0].remote_port, reqs[1].remote_port);
  EXPECT_EQ(reqs[1].remote_port, reqs[2].remote_port);
  c.CloseIdleConnections();
  Request r = Get(fp.Url("/k"));
  ASSERT_TRUE(c.Do(r).ok());
  EXPECT_NE(fp.LastRequest().remote_port, reqs[0].remote_port);
}

TEST(TransportTest, ManyThreadsShareOneTransport) {
  FakePlatform fp(Unsigned());
  fp.Handle("GET", ".*", [](const auto& r) { return Reply{200, r.raw_query}; });
  Client c = TrustingClient();
  std::atomic<int> bad{0};
  std::vector<std::thread> ts;
  for (int t = 0; t < 16; ++t) {
    ts.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        std::string q = "t=" + std::to_string(t) + "&i=" + std::to_string(i);
        Request r = Get(fp.Url("/x?" + q));
        auto resp = c.Do(r);
        if (!resp.ok() || *ReadAll(*resp->body) != q) ++bad;
      }
    });
  }
  for (auto& t : ts) t.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(fp.RequestCount(), 320u);
}

TEST(TransportTest, RedirectsAreFollowedInOwnLoopWithHook) {
  FakePlatform fp(Unsigned());
  fp.Expect("POST", "/start").Reply(303, "", {{"Location", "/next"}});
  fp.Expect("GET", "/next").Reply(307, "", {{"Location", "/final"}});
  fp.Expect("GET", "/final").Reply(200, "done");
  Client c = TrustingClient();
  std::vector<std::string> hops;
  c.check_redirect = [&](Request& next, const auto& via) {
    hops.push_back(next.method + " " + next.url.path + " via " + std::to_string(via.size()));
    next.header.Set("X-Hop", std::to_string(via.size()));
    return Ok();
  };
  auto req = NewRequest(Context::Background(), "POST", fp.Url("/start"));
  ASSERT_TRUE(req.ok());
  req->header.Set("X-Keep", "k");
  SetBytesBody(*req, "payload");
  auto resp = c.Do(*req);
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(*ReadAll(*resp->body), "done");
  EXPECT_EQ(hops, (std::vector<std::string>{"GET /next via 1", "GET /final via 2"}));
  auto reqs = fp.Requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[1].body, "");
  EXPECT_EQ(reqs[2].Header("X-Keep"), "k");
  EXPECT_EQ(reqs[2].Header("X-Hop"), "2");
  EXPECT_EQ(resp->request->url.path, "/final");
}

TEST(TransportTest, TemporaryRedirectResendsBody) {
  FakePlatform fp(Unsigned());
  fp.Expect("PUT", "/a").Reply(308, "", {{"Location", "/b"}});
  fp.Expect("PUT", "/b").Reply(200, "");
  Client c = TrustingClient();
  auto req = NewRequest(Context::Background(), "PUT", fp.Url("/a"));
  ASSERT_TRUE(req.ok());
  SetBytesBody(*req, "same bytes");
  ASSERT_TRUE(c.Do(*req).ok());
  EXPECT_EQ(fp.LastRequest().body, "same bytes");
}

TEST(TransportTest, RedirectLoopIsBounded) {
  FakePlatform fp(Unsigned());
  fp.Handle("GET", "/loop/(\\d+)", [](const auto& r) {
    int n = std::stoi(r.path.substr(6));
    return Reply{302, "", {{"Location", "/loop/" + std::to_string(n + 1)}}};
  });
  Client c = TrustingClient();
  Request r = Get(fp.Url("/loop/0"));
  auto resp = c.Do(r);
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(), "Get \"/loop/10\": stopped after 10 redirects");
  EXPECT_EQ(fp.RequestCount(), 10u);
  ASSERT_NE(As<UrlError>(resp.error()), nullptr);
}

TEST(TransportTest, RedirectHookErrorStops) {
  FakePlatform fp(Unsigned());
  fp.Expect("GET", "/a").Reply(302, "", {{"Location", "/b"}});
  Client c = TrustingClient();
  const Error refuse = Error::New("no signing today");
  c.check_redirect = [&](Request&, const auto&) -> Status { return refuse; };
  Request r = Get(fp.Url("/a"));
  auto resp = c.Do(r);
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(), "Get \"/b\": no signing today");
  EXPECT_TRUE(Is(resp.error(), refuse));
}

TEST(TransportTest, FailuresAreTypedAndWorded) {
  FakePlatform fp;  // its CA is not trusted by a default transport
  TransportOptions o;  // the system store
  o.proxy_from_environment = false;
  Client untrusting(NewTransport(o));
  Request r = Get(fp.Url("/x"));
  auto resp = untrusting.Do(r);
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(), "Get \"" + fp.Url("/x") +
                                        "\": tls: failed to verify certificate: x509: certificate signed by unknown authority");
  ASSERT_NE(TransportCause(resp.error()), nullptr);
  EXPECT_EQ(TransportCause(resp.error())->kind(), TransportErrorKind::kUnknownAuthority);

  Client c = TrustingClient();
  Request ftp = Get("ftp://127.0.0.1/x");
  resp = c.Do(ftp);
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(), "Get \"ftp://127.0.0.1/x\": unsupported protocol scheme \"ftp\"");

  // A port nobody listens on.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  int port = ntohs(a.sin_port);
  close(s);
  Request refused = Get("http://127.0.0.1:" + std::to_string(port) + "/");
  resp = c.Do(refused);
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(), "Get \"http://127.0.0.1:" + std::to_string(port) +
                                        "/\": dial tcp 127.0.0.1:" + std::to_string(port) + ": connect: connection refused");
}

// A server that accepts, reads a little and resets (or just closes) the connection.
class RudeServer {
 public:
  explicit RudeServer(bool reset) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 4);
    thread_ = std::thread([this, reset] {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      (void)!read(c, buf, sizeof buf);
      if (reset) {
        linger l{1, 0};
        setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
      }
      close(c);
    });
  }
  ~RudeServer() {
    thread_.join();
    close(fd_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/r"; }

 private:
  int fd_;
  int port_;
  std::thread thread_;
};

TEST(TransportTest, ResetAndEof) {
  Client c = TrustingClient();
  {
    RudeServer rs(true);
    Request r = Get(rs.Url());
    auto resp = c.Do(r);
    ASSERT_FALSE(resp.ok());
    ASSERT_NE(TransportCause(resp.error()), nullptr);
    EXPECT_EQ(TransportCause(resp.error())->kind(), TransportErrorKind::kConnectionReset) << resp.error();
    EXPECT_NE(resp.error().Message().find("connection reset by peer"), std::string::npos);
  }
  {
    RudeServer rs(false);
    Request r = Get(rs.Url());
    auto resp = c.Do(r);
    ASSERT_FALSE(resp.ok());
    EXPECT_EQ(resp.error().Message(), "Get \"" + rs.Url() + "\": EOF");
  }
}

TEST(TransportTest, ContextEndsTheCall) {
  FakePlatform fp(Unsigned());
  // No answer ever comes: only the deadline can end the call.
  fp.Handle("GET", ".*", [](const auto&) { return tivrak::testing::fakeplatform::Silence(); });
  Client c = TrustingClient();
  auto [ctx, cancel] = Context::Background().WithTimeout(std::chrono::milliseconds(50));
  auto req = NewRequest(ctx, "GET", fp.Url("/slow"));
  ASSERT_TRUE(req.ok());
  auto resp = c.Do(*req);
  ASSERT_FALSE(resp.ok());
  EXPECT_TRUE(Is(resp.error(), ErrDeadlineExceeded())) << resp.error();
  EXPECT_EQ(resp.error().Message(), "Get \"" + fp.Url("/slow") + "\": context deadline exceeded");

  auto [cctx, ccancel] = Context::Background().WithCancel();
  ccancel();
  auto req2 = NewRequest(cctx, "GET", fp.Url("/slow"));
  resp = c.Do(*req2);
  ASSERT_FALSE(resp.ok());
  EXPECT_TRUE(Is(resp.error(), ErrCanceled()));
}

TEST(TransportTest, SilentPeerFailsAtTheStallLimit) {
  FakePlatform fp(Unsigned());
  Reply before(200, "");
  before.stall = Reply::Stall::kBeforeStatus;
  fp.Expect("GET", "/silent").Reply(before);
  Reply mid(200, "{\"items\": [");
  mid.stall = Reply::Stall::kAfterBody;
  mid.announced_length = 100;
  fp.Expect("GET", "/half").Reply(mid);
  TransportOptions o = TrustingOptions();
  o.stall_timeout = std::chrono::milliseconds(200);
  Client c(NewTransport(o));
  for (const char* path : {"/silent", "/half"}) {
    std::string message = FailsWith(c, fp.Url(path), TransportErrorKind::kTimeout);
    EXPECT_NE(message.find(": no data received for 200ms"), std::string::npos) << message;
  }
}

TEST(TransportTest, BodyOverTheLimitIsRefused) {
  FakePlatform fp(Unsigned());
  // Announced over the limit, and a small gzip answer whose decoded body is over it.
  fp.Expect("GET", "/announced").Reply(Reply(200, std::string(5000, 'a'), {}, "application/octet-stream"));
  fp.Expect("GET", "/inflated").Reply(200, std::string(size_t{1} << 20, 'a'));
  fp.Expect("GET", "/fits").Reply(Reply(200, std::string(1000, 'a'), {}, "application/octet-stream"));
  TransportOptions o = TrustingOptions();
  o.max_body = 1000;
  Client c(NewTransport(o));
  for (const char* path : {"/announced", "/inflated"}) {
    EXPECT_EQ(FailsWith(c, fp.Url(path), TransportErrorKind::kTooLarge),
              fmt::format("Get \"{}\": response body larger than the limit of 1000 bytes", fp.Url(path)));
  }
  Request r = Get(fp.Url("/fits"));
  auto resp = c.Do(r);
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(ReadAll(*resp->body)->size(), 1000u);
}

// Chunks of an odd size, as a chunked answer delivers them: growing by doubling would pass the
// limit just below it and reserve twice the limit for an answer that is then refused.
TEST(BodyBufferTest, NeverGrowsPastTheLimit) {
  const size_t limit = (size_t{1} << 20) + 5;
  const std::string chunk(16378, 'x');
  BodyBuffer b;
  b.set_limit(limit);
  while (b.size() + chunk.size() <= limit) {
    ASSERT_TRUE(b.Append(chunk.data(), chunk.size()));
    ASSERT_LE(b.capacity(), limit) << "at " << b.size() << " bytes";
  }
  EXPECT_GT(b.size() + chunk.size(), limit);
  const size_t held = b.size();
  EXPECT_EQ(b.TakeReader()->Len(), static_cast<int64_t>(held));
  // Without a limit it keeps doubling.
  BodyBuffer open;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(open.Append(chunk.data(), chunk.size()));
  EXPECT_EQ(open.capacity(), 4 * chunk.size());
}

TEST(TransportTest, LargeAnswersArriveWhole) {
  FakePlatform fp(Unsigned());
  std::string big;
  for (int i = 0; big.size() < (size_t{3} << 20); ++i) big += "{\"n\":" + std::to_string(i) + "},";
  // Announced and read into one block; gzip, of a length known only at the end.
  fp.Expect("GET", "/plain").Reply(Reply(200, big, {}, "application/octet-stream"));
  fp.Expect("GET", "/gzip").Reply(200, big);
  Client c = TrustingClient();
  for (const char* path : {"/plain", "/gzip"}) {
    SCOPED_TRACE(path);
    Request r = Get(fp.Url(path));
    auto resp = c.Do(r);
    ASSERT_TRUE(resp.ok()) << resp.error();
    EXPECT_EQ(resp->body->Len(), static_cast<int64_t>(big.size()));
    EXPECT_TRUE(*ReadAll(*resp->body) == big);
  }
  EXPECT_EQ(fp.Requests()[1].Header("Accept-Encoding"), "gzip");
}

class FailingReader final : public Reader {
 public:
  Result<size_t> Read(char* buf, size_t n) override {
    if (sent_) return Error::New("disk gone");
    sent_ = true;
    std::string_view part = "partial";
    size_t k = std::min(n, part.size());
    std::copy_n(part.data(), k, buf);
    return k;
  }

 private:
  bool sent_ = false;
};

TEST(TransportTest, BodyReadFailureIsReportedNotTruncated) {
  FakePlatform fp(Unsigned());
  fp.Handle("", ".*", [](const auto&) { return Reply{200, ""}; });
  Client c = TrustingClient();
  auto req = NewRequest(Context::Background(), "POST", fp.Url("/up"));
  ASSERT_TRUE(req.ok());
  req->body = std::make_shared<FailingReader>();
  req->content_length = -1;
  auto resp = c.Do(*req);
  ASSERT_FALSE(resp.ok());
  EXPECT_EQ(resp.error().Message(), "Post \"" + fp.Url("/up") + "\": disk gone");
  for (const auto& r : fp.Requests()) EXPECT_NE(r.body, "partial");
}

TEST(ProxyTest, ChoosesLikeOrdinaryClients) {
  ProxySettings p;
  p.https_proxy = "proxy.corp:3128";
  p.http_proxy = "http://plain.corp:80";
  p.no_proxy = "internal.example, .skip.example,10.0.0.0/8,api.example:8443";
  struct Case {
    const char* url;
    const char* want;
  } cases[] = {
      {"https://a.example/", "http://proxy.corp:3128"},
      {"http://a.example/", "http://plain.corp:80"},
      {"https://localhost:1/", ""},
      {"https://127.0.0.1:1/", ""},
      {"https://internal.example/", ""},
      {"https://x.internal.example/", ""},
      {"https://skip.example/", "http://proxy.corp:3128"},
      {"https://y.skip.example/", ""},
      {"https://10.1.2.3/", ""},
      {"https://api.example:8443/", ""},
      {"https://api.example/", "http://proxy.corp:3128"},
  };
  for (const auto& c : cases) {
    auto u = ParseUrl(c.url);
    ASSERT_TRUE(u.ok());
    EXPECT_EQ(p.ProxyFor(*u), c.want) << c.url;
  }
  p.no_proxy = "*";
  EXPECT_EQ(p.ProxyFor(*ParseUrl("https://a.example/")), "");
}

}  // namespace
}  // namespace tivrak::apiclient::http
