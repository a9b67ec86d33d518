#include "apiclient/http/transport.h"
#include "apiclient/http/body_buffer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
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

// A socket listening on a free loopback port; the port in `port`.
int ListenOnLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  listen(fd, 4);
  return fd;
}

// Closes a connection with a reset rather than an orderly end.
void CloseWithReset(int fd) {
  linger l{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(fd);
}

// A server that accepts, reads a little and resets (or just closes) the connection.
class RudeServer {
 public:
  explicit RudeServer(bool reset) {
    fd_ = ListenOnLoopback(port_);
    thread_ = std::thread([this, reset] {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      (void)!read(c, buf, sizeof buf);
      if (reset) {
        CloseWithReset(c);
      } else {
        close(c);
      }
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

// An HTTP/1.1 server on loopback that serves one connection at a time and keeps it alive. Told
// to, it drops the connection (a reset) without reading a byte of the next request on it: what a
// server does that closes an idle kept-alive connection just as the client reuses it. Or it reads
// the request and closes after the first bytes of its answer.
class DroppingServer {
 public:
  enum class Fault {
    kDropAtRequest,     // as the request starts to arrive
    kHoldUntilDropped,  // leaves the request unread until DropNow
    kDropWhenWhole,     // once the whole request is there, unread
    kHalfAnswer,
  };
  struct Seen {
    int connection;
    std::string method;
    size_t body;
  };

  DroppingServer() {
    fd_ = ListenOnLoopback(port_);
    (void)!pipe(stop_);
    (void)!pipe(drop_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~DroppingServer() {
    (void)!write(stop_[1], "x", 1);
    thread_.join();
    for (int f : {fd_, stop_[0], stop_[1], drop_[0], drop_[1]}) close(f);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/k"; }
  // The next requests meet these faults, one each, in order.
  void Meet(std::vector<Fault> faults) {
    std::lock_guard<std::mutex> g(mu_);
    faults_.insert(faults_.end(), faults.begin(), faults.end());
  }
  // Resets the connection held by kHoldUntilDropped; returns once it is reset.
  void DropNow() {
    std::unique_lock<std::mutex> g(mu_);
    dropped_ = false;
    (void)!write(drop_[1], "x", 1);
    cv_.wait(g, [this] { return dropped_; });
  }
  std::vector<Seen> Requests() {
    std::lock_guard<std::mutex> g(mu_);
    return seen_;
  }
  int Connections() {
    std::lock_guard<std::mutex> g(mu_);
    return connections_;
  }

 private:
  enum class Event { kData, kDrop, kStop };
  // Waits for `fd` (none when negative) to be read, and on a connection for a drop.
  Event Wait(int fd, bool on_connection) {
    pollfd p[3] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}, {drop_[0], POLLIN, 0}};
    while (poll(p, on_connection ? 3 : 2, -1) < 0) {
    }
    if (p[1].revents & POLLIN) return Event::kStop;
    if (p[2].revents & POLLIN) {
      char x;
      (void)!read(drop_[0], &x, 1);
      return Event::kDrop;
    }
    return Event::kData;
  }
  void Serve() {
    while (Wait(fd_, false) == Event::kData) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      int n;
      {
        std::lock_guard<std::mutex> g(mu_);
        n = connections_++;
      }
      if (ServeAll(c, n)) close(c);
    }
  }
  // The requests on connection `c` in turn; false when it was reset.
  bool ServeAll(int c, int n) {
    while (true) {
      Event e = Wait(c, true);
      if (e == Event::kStop) return true;
      std::optional<Fault> fault;
      {
        std::lock_guard<std::mutex> g(mu_);
        if (!faults_.empty()) {
          fault = faults_.front();
          faults_.erase(faults_.begin());
        }
      }
      if (e == Event::kData && fault == Fault::kHoldUntilDropped) e = Wait(-1, true);
      if (e == Event::kData && fault == Fault::kDropWhenWhole) e = WaitWhole(c);
      if (e == Event::kStop) return true;
      if (e == Event::kDrop || (fault && fault != Fault::kHalfAnswer)) {
        CloseWithReset(c);
        std::lock_guard<std::mutex> g(mu_);
        dropped_ = true;
        cv_.notify_all();
        return false;
      }
      if (!ServeOne(c, n, fault == Fault::kHalfAnswer)) return true;
    }
  }
  // The length of the body that `head`, a request's head, announces.
  static size_t BodyLength(std::string head) {
    for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    size_t at = head.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 17, nullptr, 10);
  }
  // Waits, reading nothing, until the whole of a small request is in the socket.
  Event WaitWhole(int c) {
    char buf[65536];
    for (int want = 1;;) {
      setsockopt(c, SOL_SOCKET, SO_RCVLOWAT, &want, sizeof want);
      if (Event e = Wait(c, true); e != Event::kData) return e;
      ssize_t k = recv(c, buf, sizeof buf, MSG_PEEK);
      if (k <= 0) return Event::kStop;
      std::string_view in(buf, static_cast<size_t>(k));
      size_t end = in.find("\r\n\r\n");
      size_t whole = end == std::string_view::npos ? in.size() + 1
                                                   : end + 4 + BodyLength(std::string(in.substr(0, end)));
      if (in.size() >= whole) return Event::kData;
      want = static_cast<int>(whole);
    }
  }
  // One request; false when the connection is done with.
  bool ServeOne(int c, int n, bool half) {
    std::string in;
    size_t end;
    char buf[65536];
    while ((end = in.find("\r\n\r\n")) == std::string::npos) {
      ssize_t k = read(c, buf, sizeof buf);
      if (k <= 0) return false;
      in.append(buf, static_cast<size_t>(k));
    }
    const size_t length = BodyLength(in.substr(0, end));
    for (size_t have = in.size() - end - 4; have < length;) {
      ssize_t k = read(c, buf, sizeof buf);
      if (k <= 0) return false;
      have += static_cast<size_t>(k);
    }
    {
      std::lock_guard<std::mutex> g(mu_);
      seen_.push_back({n, in.substr(0, in.find(' ')), length});
    }
    // Half an answer: its head, and a body shorter than the head says.
    std::string_view answer = half ? "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nok"
                                   : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    (void)!write(c, answer.data(), answer.size());
    return !half;
  }

  int fd_;
  int port_;
  int stop_[2], drop_[2];
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool dropped_ = false;
  std::vector<Fault> faults_;
  std::vector<Seen> seen_;
  int connections_ = 0;
};

// A streamed body whose first read waits for `before` to return.
class GatedReader final : public Reader {
 public:
  GatedReader(std::string data, std::function<void()> before)
      : inner_(std::move(data)), before_(std::move(before)) {}
  Result<size_t> Read(char* buf, size_t n) override {
    if (before_) std::exchange(before_, nullptr)();
    return inner_.Read(buf, n);
  }

 private:
  StreamReader inner_;
  std::function<void()> before_;
};

// Servers close idle kept-alive connections. A request that meets a connection the server dropped
// before taking it goes once more on a fresh connection, whatever its method and body; a failure
// on a fresh connection, or after a byte of the answer, is the caller's.
TEST(TransportTest, RequestOnADroppedConnectionGoesOnceMoreOnAFreshOne) {
  using Fault = DroppingServer::Fault;
  const std::string large(size_t{8} << 20, 'p');  // far more than the socket buffers hold
  const std::string small = "{\"a\":1}";
  struct Case {
    const char* name;
    std::string method;
    const std::string* body;  // none: no body
    bool streamed;            // else in memory
    bool warm;                // a request before it, so that it goes on a reused connection
    std::vector<Fault> faults;
    bool answered;
    int connections;  // that the server accepted, all told
  };
  // A held request is dropped as its body starts to be sent: after the connection was taken from
  // the pool, before the server read any of it; the write then fails, not the read.
  const std::vector<Case> cases = {
      {"large streamed post", "POST", &large, true, true, {Fault::kHoldUntilDropped}, true, 2},
      {"small streamed put", "PUT", &small, true, true, {Fault::kHoldUntilDropped}, true, 2},
      // Sent whole, then the read finds the connection reset: libcurl sends it again itself.
      {"streamed put sent whole", "PUT", &small, true, true, {Fault::kDropWhenWhole}, true, 2},
      {"post sent whole", "POST", &small, false, true, {Fault::kDropWhenWhole}, true, 2},
      {"large patch", "PATCH", &large, false, true, {Fault::kDropAtRequest}, true, 2},
      {"get", "GET", nullptr, false, true, {Fault::kDropAtRequest}, true, 2},
      {"delete", "DELETE", nullptr, false, true, {Fault::kDropAtRequest}, true, 2},
      {"fresh connection", "PATCH", &large, false, false, {Fault::kDropAtRequest}, false, 1},
      {"fresh streamed", "POST", &large, true, false, {Fault::kHoldUntilDropped}, false, 1},
      {"dropped again", "PATCH", &large, false, true, {Fault::kDropAtRequest, Fault::kDropAtRequest}, false,
       2},
      {"dropped again streamed", "POST", &large, true, true,
       {Fault::kHoldUntilDropped, Fault::kDropAtRequest}, false, 2},
      {"after answer bytes", "POST", &small, false, true, {Fault::kHalfAnswer}, false, 1},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    DroppingServer server;
    Client c(NewTransport(TrustingOptions()));
    if (tc.warm) {
      Request r = Get(server.Url());
      ASSERT_TRUE(c.Do(r).ok());
    }
    server.Meet(tc.faults);
    auto req = NewRequest(Context::Background(), tc.method, server.Url());
    ASSERT_TRUE(req.ok());
    if (tc.body && tc.streamed) {
      // The first reader holds the server's drop; a body read again is read at once.
      const std::string* body = tc.body;
      std::function<void()> gate;
      if (tc.faults[0] == Fault::kHoldUntilDropped) gate = [&server] { server.DropNow(); };
      req->body = std::make_shared<GatedReader>(*body, gate);
      req->get_body = [body]() -> Result<std::shared_ptr<Reader>> {
        return std::shared_ptr<Reader>(std::make_shared<StreamReader>(*body));
      };
      req->content_length = static_cast<int64_t>(body->size());
    } else if (tc.body) {
      SetBytesBody(*req, *tc.body);
    }
    auto resp = c.Do(*req);
    EXPECT_EQ(server.Connections(), tc.connections);
    const size_t warm = tc.warm ? 1 : 0;
    auto seen = server.Requests();
    if (!tc.answered) {
      if (resp.ok()) {
        ADD_FAILURE() << "answered " << resp->status_code;
        continue;
      }
      const TransportError* te = TransportCause(resp.error());
      EXPECT_TRUE(te && (te->kind() == TransportErrorKind::kConnectionReset ||
                         te->kind() == TransportErrorKind::kEof))
          << resp.error();
      EXPECT_EQ(seen.size(), warm + (tc.faults[0] == Fault::kHalfAnswer ? 1 : 0));
      continue;
    }
    if (!resp.ok()) {
      ADD_FAILURE() << resp.error();
      continue;
    }
    EXPECT_EQ(*ReadAll(*resp->body), "ok");
    // Taken once, whole, on the fresh connection.
    ASSERT_EQ(seen.size(), warm + 1);
    EXPECT_EQ(seen.back().connection, 1);
    EXPECT_EQ(seen.back().method, tc.method);
    EXPECT_EQ(seen.back().body, tc.body ? tc.body->size() : 0);
    // The fresh connection is kept for what follows.
    Request after = Get(server.Url());
    ASSERT_TRUE(c.Do(after).ok());
    EXPECT_EQ(server.Connections(), 2);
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
