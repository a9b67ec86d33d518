/*
 * Carries out one HTTP request on libcurl and buffers the whole answer in memory. RoundTrip takes
 * an easy handle from a pool, points it at a Transfer on its own stack, runs it, and gives the
 * handle back before it builds the response. While curl runs, the callbacks fill the Transfer and
 * note in it why they stopped; MapError reads those notes before curl's own code, because an abort
 * by a callback tells nothing of its cause. One mutex guards the pool and the current Share.
 * ProxySettings picks the proxy, if one applies.
 */
#include "apiclient/http/transport.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fmt/format.h>
#include <openssl/x509_vfy.h>

#include "apiclient/http/body_buffer.h"
#include "base/text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace tivrak::apiclient::http {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Header names compare without regard to case, as their canonical forms would.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string GetEnvAny(const char* a, const char* b) {
  if (const char* v = std::getenv(a); v && *v) return v;
  if (const char* v = std::getenv(b); v && *v) return v;
  return "";
}

// Parses an IPv4 or IPv6 literal into 16 bytes (IPv4 mapped).
bool ParseIp(std::string_view s, std::array<unsigned char, 16>& out, bool& v4) {
  std::string str(s);
  in_addr a4{};
  if (inet_pton(AF_INET, str.c_str(), &a4) == 1) {
    // The mapped prefix puts both families into the same 16 bytes, so ProxyFor compares and masks
    // them with one piece of code.
    out.fill(0);
    out[10] = out[11] = 0xff;
    std::memcpy(out.data() + 12, &a4, 4);
    v4 = true;
    return true;
  }
  in6_addr a6{};
  if (inet_pton(AF_INET6, str.c_str(), &a6) == 1) {
    std::memcpy(out.data(), &a6, 16);
    v4 = false;
    return true;
  }
  return false;
}

bool IsLoopback(const std::array<unsigned char, 16>& ip, bool v4) {
  // For IPv4 the first byte alone decides, which sits at index 12 of the mapped form; IPv6 has a
  // single loopback address.
  if (v4) return ip[12] == 127;
  static const std::array<unsigned char, 16> kOne = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return ip == kOne;
}

}  // namespace

ProxySettings ProxySettings::FromEnvironment() {
  ProxySettings p;
  p.http_proxy = GetEnvAny("HTTP_PROXY", "http_proxy");
  p.https_proxy = GetEnvAny("HTTPS_PROXY", "https_proxy");
  p.no_proxy = GetEnvAny("NO_PROXY", "no_proxy");
  // Behind a CGI server HTTP_PROXY may come from a client's "Proxy:" header.
  if (std::getenv("REQUEST_METHOD") != nullptr) p.http_proxy.clear();
  return p;
}

// Returns the proxy URL, or an empty string for a direct connection. The first no_proxy entry that
// matches ends the search; one that cannot match is passed over.
std::string ProxySettings::ProxyFor(const Url& url) const {
  std::string proxy;
  if (url.scheme == "https") {
    proxy = https_proxy;
  } else if (url.scheme == "http") {
    proxy = http_proxy;
  }
  if (proxy.empty()) return "";
  std::string host = Lower(url.Hostname());
  std::string port = url.Port();
  // The default port is filled in so that an entry such as "b.c:443" also matches an https URL
  // that names no port.
  if (port.empty()) port = url.scheme == "https" ? "443" : "80";
  if (host == "localhost") return "";
  std::array<unsigned char, 16> ip{};
  bool v4 = false;
  bool is_ip = ParseIp(host, ip, v4);
  if (is_ip && IsLoopback(ip, v4)) return "";

  std::string_view list = no_proxy;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string entry = Lower(Trim(list.substr(0, comma)));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (entry.empty()) continue;
    if (entry == "*") return "";
    if (size_t slash = entry.find('/'); slash != std::string::npos) {
      std::array<unsigned char, 16> net{};
      bool nv4 = false;
      if (!is_ip || !ParseIp(entry.substr(0, slash), net, nv4)) continue;
      int bits = std::atoi(entry.c_str() + slash + 1);
      // An IPv4 prefix length counts from the start of the last four bytes, which 96 bits precede
      // in the mapped form: /8 becomes 104, so bytes 0 to 12 are compared.
      if (nv4) bits += 96;
      bool match = true;
      for (int i = 0; i < 128 && i < bits; ++i) {
        int byte = i / 8, bit = 7 - i % 8;
        if (((ip[byte] >> bit) & 1) != ((net[byte] >> bit) & 1)) {
          match = false;
          break;
        }
      }
      if (match) return "";
      continue;
    }
    std::string ehost = entry, eport;
    // A port is split off only where the entry has a single colon and no ']', so the colons of a
    // bare IPv6 literal are not taken for a port mark.
    if (size_t colon = entry.rfind(':'); colon != std::string::npos && entry.find(']') == std::string::npos &&
                                         entry.find(':') == colon) {
      ehost = entry.substr(0, colon);
      eport = entry.substr(colon + 1);
    }
    std::array<unsigned char, 16> eip{};
    bool ev4 = false;
    if (ParseIp(ehost, eip, ev4)) {
      if (is_ip && eip == ip) return "";
      continue;
    }
    // "*.b.c" is cut to ".b.c", and a leading dot matches subdomains only.
    if (ehost.rfind("*.", 0) == 0) ehost = ehost.substr(1);
    bool match_host = false;
    if (ehost[0] != '.') {
      match_host = true;
      // A plain "b.c" becomes ".b.c" with match_host set: it matches "b.c" and "a.b.c" but not
      // "xb.c", since the dot is part of the suffix.
      ehost = "." + ehost;
    }
    bool suffix = host.size() >= ehost.size() && host.compare(host.size() - ehost.size(), ehost.size(), ehost) == 0;
    if (suffix || (match_host && host == ehost.substr(1))) {
      // An entry with a port applies to that port only; on a mismatch the search goes on.
      if (eport.empty() || eport == port) return "";
    }
  }
  if (proxy.find("://") == std::string::npos) proxy = "http://" + proxy;
  return proxy;
}

namespace {

// curl_global_init must run once before other curl use, and transports may be built on several
// threads at a time.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A share handle: DNS answers and TLS sessions shared by all easy handles of one transport.
// Connections are not shared: libcurl does not support a shared connection cache used from
// concurrent threads, so each pooled easy handle keeps its own keep-alive connections. Replaced as
// a whole (with the idle handles) to drop idle connections.
class Share {
 public:
  Share() {
    sh_ = curl_share_init();
    curl_share_setopt(sh_, CURLSHOPT_LOCKFUNC, &Share::Lock);
    curl_share_setopt(sh_, CURLSHOPT_UNLOCKFUNC, &Share::Unlock);
    curl_share_setopt(sh_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(sh_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(sh_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  // The body runs before mu_ is destroyed, so curl can still take the locks in here. Each handle
  // attached to the share must be gone by now, which is why a Pooled holds a reference.
  ~Share() { curl_share_cleanup(sh_); }
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;
  CURLSH* get() const { return sh_; }

 private:
  // One mutex for each kind of shared data. Shared and exclusive access lock alike, because the
  // unlock callback is not told which it was.
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Share*>(self)->mu_[static_cast<size_t>(data) % kLocks].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Share*>(self)->mu_[static_cast<size_t>(data) % kLocks].unlock();
  }
  static constexpr size_t kLocks = CURL_LOCK_DATA_LAST + 1;
  CURLSH* sh_;
  std::array<std::mutex, kLocks> mu_;
};

using SteadyClock = std::chrono::steady_clock;

// The state of one RoundTrip, reached by the callbacks through their user pointer. It lives on
// RoundTrip's stack, so Release must clear those pointers before the handle is pooled.
struct Transfer {
  const Request* req = nullptr;
  Reader* body = nullptr;  // a streamed body, read as it is sent
  bool streamed = false;
  std::shared_ptr<Reader> reread;  // the body read again from its start
  std::optional<Error> body_error;
  std::optional<Error> ctx_error;
  Response resp;
  BodyBuffer body_bytes;
  bool out_of_memory = false;
  bool saw_status = false;
  long timeout_ms = 0;  // transfer limit taken from the context's deadline
  bool head = false;
  int64_t max_body = 0;
  bool too_large = false;
  // The stall watch: the last time a byte moved either way.
  Duration stall{0};
  SteadyClock::time_point last_activity;
  curl_off_t last_dl = 0, last_ul = 0;
  bool stalled = false;
};

int64_t DeclaredLength(const Header& h) {
  const auto* cl = h.Values("Content-Length");
  if (!cl || cl->empty()) return -1;
  return std::strtoll(cl->front().c_str(), nullptr, 10);
}

// curl hands over one header line per call, and a return other than the given length aborts the
// transfer.
size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  t->last_activity = SteadyClock::now();
  std::string_view line(data, len);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // The blank line closes a header block, so the announced length is known here. An answer to HEAD
  // is let through, since its length describes a body that is not sent.
  if (line.empty() && !t->head && DeclaredLength(t->resp.header) > t->max_body) {
    // Refused before a byte of it is read.
    t->too_large = true;
    return 0;
  }
  if (line.rfind("HTTP/", 0) == 0) {
    // A new status line (after 1xx answers) starts a fresh header block.
    t->resp.header = Header();
    t->saw_status = true;
    // "HTTP/1.1 404 Not Found" gives the code 404 and the status "404 Not Found"; "HTTP/1.1 404"
    // has no reason text, so it is added from StatusText.
    size_t sp = line.find(' ');
    t->resp.proto = std::string(line.substr(0, sp));
    std::string_view rest = sp == std::string_view::npos ? std::string_view() : line.substr(sp + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    int code = 0;
    for (size_t i = 0; i < rest.size() && i < 3 && rest[i] >= '0' && rest[i] <= '9'; ++i) code = code * 10 + (rest[i] - '0');
    t->resp.status_code = code;
    std::string status(rest);
    if (status.size() <= 3) {
      std::string_view text = StatusText(code);
      status = fmt::format("{} {}", code, text);
      if (text.empty()) status = std::to_string(code);
    }
    t->resp.status = std::move(status);
    return len;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return len;
  // Add, not Set: a header that comes several times keeps each value.
  t->resp.header.Add(Trim(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
  return len;
}

// Receives body data, already decoded where curl was asked for gzip, so max_body bounds the
// decoded size. With a limit of 100 and 90 bytes held, 10 more pass and 11 are refused.
size_t OnWrite(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * n;
  t->last_activity = SteadyClock::now();
  if (static_cast<int64_t>(t->body_bytes.size() + len) > t->max_body) {
    t->too_large = true;
    return 0;
  }
  if (t->body_bytes.size() == 0) {
    t->body_bytes.set_limit(static_cast<size_t>(t->max_body));
    // For an encoded body the announced length is that of the encoded bytes and tells nothing of
    // the decoded size.
    if (t->resp.header.Get("Content-Encoding").empty()) {
      // One allocation of the announced size instead of growing through it.
      if (int64_t declared = DeclaredLength(t->resp.header); declared > 0) {
        (void)t->body_bytes.Reserve(static_cast<size_t>(declared));
      }
    }
  }
  if (!t->body_bytes.Append(data, len)) {
    t->out_of_memory = true;
    return 0;
  }
  return len;
}

size_t OnRead(char* buf, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // get_body may have given a null reader on a rewind; 0 then ends the body at once.
  if (!t->body) return 0;
  auto got = t->body->Read(buf, size * n);
  if (!got.ok()) {
    t->body_error = got.error();
    return CURL_READFUNC_ABORT;
  }
  return *got;
}

// Starts a streamed body over on a fresh reader; false when none is to be had.
bool RewindBody(Transfer& t) {
  // A body in memory is sent from its buffer, which curl can read again without help; only a
  // streamed one is rewound here.
  if (!t.streamed || !t.req->get_body) return false;
  auto fresh = t.req->get_body();
  if (!fresh.ok()) return false;
  if (t.reread) t.reread->Close();
  t.reread = std::move(*fresh);
  // body is a plain pointer to what reread owns, so both change together. The request's first
  // reader stays open until RoundTrip closes it.
  t.body = t.reread.get();
  return true;
}

// libcurl rewinds a body it sends again on a fresh connection.
int OnSeek(void* user, curl_off_t offset, int origin) {
  auto* t = static_cast<Transfer*>(user);
  if (offset != 0 || origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
  return RewindBody(*t) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_CANTSEEK;
}

// A write that found the connection reset or closed by the server before a byte of an answer,
// on a connection taken from the pool: the server closed it as idle just as it was taken, and
// cannot have taken a request it did not get whole. libcurl sends such a request again itself
// when the read finds the connection closed, not when the write does.
bool ClosedUnderTheWrite(CURL* h, CURLcode rc, const Transfer& t) {
  if (rc != CURLE_SEND_ERROR || t.saw_status) return false;
  long os_errno = 0, connects = 0, header_bytes = 0;
  curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &os_errno);
  curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &connects);
  curl_easy_getinfo(h, CURLINFO_HEADER_SIZE, &header_bytes);
  // connects is 0 when the transfer opened no connection of its own, so the same errors on a new
  // connection are reported and not retried.
  return (os_errno == EPIPE || os_errno == ECONNRESET) && connects == 0 && header_bytes == 0;
}

// curl calls this during the whole transfer, also while nothing moves, which lets cancellation and
// stalls be noticed without incoming data. A return other than 0 aborts.
int OnProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto* t = static_cast<Transfer*>(user);
  if (auto err = t->req->ctx.Err()) {
    t->ctx_error = *err;
    return 1;
  }
  const auto now = SteadyClock::now();
  // Any change counts as activity, upload included, so a long upload with no answer yet is not a
  // stall. A stall limit of zero turns the watch off.
  if (dlnow != t->last_dl || ulnow != t->last_ul) {
    t->last_dl = dlnow;
    t->last_ul = ulnow;
    t->last_activity = now;
  } else if (t->stall > Duration::zero() && now - t->last_activity >= t->stall) {
    t->stalled = true;
    return 1;
  }
  return 0;
}

Error TErr(TransportErrorKind kind, std::string msg, int code = 0) {
  return Error::FromRecord(TransportError(kind, std::move(msg), code));
}

// Results that mean no accepted issuer was found for the chain; MapError gives them one kind of
// their own.
bool IsUnknownAuthority(long verify) {
  switch (verify) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
      return true;
  }
  return false;
}

class CurlTransport final : public RoundTripper {
 public:
  explicit CurlTransport(TransportOptions o) : options_(std::move(o)) {
    GlobalInit();
    if (options_.ca_file.empty()) {
      if (const char* f = std::getenv("SSL_CERT_FILE"); f && *f) options_.ca_file = f;
    }
    if (options_.ca_dir.empty()) {
      if (const char* d = std::getenv("SSL_CERT_DIR"); d && *d) options_.ca_dir = d;
    }
    // The environment is read once, at construction; later changes to it do not reach this
    // transport.
    if (options_.proxy_from_environment) proxy_ = ProxySettings::FromEnvironment();
    share_ = std::make_shared<Share>();
  }

  ~CurlTransport() override {
    for (Pooled& p : idle_) curl_easy_cleanup(p.h);
  }

  Result<Response> RoundTrip(Request& req) override;

  void CloseIdleConnections() override {
    // Handles in flight keep the old share alive; its connections close with it.
    auto fresh = std::make_shared<Share>();
    std::vector<Pooled> drop;
    {
      // Swapping both under the lock keeps the pool and the share in step. The old handles are
      // closed after the lock is released, so other requests need not wait for it.
      std::lock_guard<std::mutex> g(mu_);
      share_ = std::move(fresh);
      drop.swap(idle_);
    }
    for (Pooled& p : drop) curl_easy_cleanup(p.h);
  }

 private:
  // A handle keeps its settings between requests: those that never change are set once, and
  // each request sets all the rest, which is much cheaper than a reset and a full set-up.
  struct Pooled {
    CURL* h = nullptr;
    std::shared_ptr<Share> share;  // attached to h, outlives it
  };

  Pooled Acquire() {
    Pooled p;
    {
      std::lock_guard<std::mutex> g(mu_);
      if (!idle_.empty()) {
        p = std::move(idle_.back());
        idle_.pop_back();
        return p;
      }
      p.share = share_;
    }
    // Created outside the lock. h stays null on failure, which RoundTrip checks.
    p.h = curl_easy_init();
    if (p.h) SetUp(p);
    return p;
  }

  void SetUp(const Pooled& p) const {
    CURL* h = p.h;
    curl_easy_setopt(h, CURLOPT_SHARE, p.share->get());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Without this curl may use signals for timeouts, which does not mix with threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // curl has a single limit for connecting and the TLS handshake together, so the two options
    // are added.
    long connect_ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            options_.connect_timeout + options_.tls_handshake_timeout).count());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
    curl_easy_setopt(h, CURLOPT_MAXCONNECTS, 100L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    long ka = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(options_.keepalive).count());
    curl_easy_setopt(h, CURLOPT_TCP_KEEPIDLE, ka);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPINTVL, ka);
    curl_easy_setopt(h, CURLOPT_MAXAGE_CONN,
                     static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(options_.idle_timeout).count()));
    if (!options_.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options_.ca_file.c_str());
    if (!options_.ca_dir.empty()) curl_easy_setopt(h, CURLOPT_CAPATH, options_.ca_dir.c_str());
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &OnRead);
    curl_easy_setopt(h, CURLOPT_SEEKFUNCTION, &OnSeek);
    // curl calls OnProgress only with this switched off; cancellation and the stall watch depend
    // on it.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  }

  void Release(Pooled p) {
    // Nothing of the finished request may be reached through the handle any more.
    for (CURLoption o : {CURLOPT_ERRORBUFFER, CURLOPT_HEADERDATA, CURLOPT_WRITEDATA, CURLOPT_READDATA,
                         CURLOPT_SEEKDATA, CURLOPT_XFERINFODATA, CURLOPT_HTTPHEADER, CURLOPT_POSTFIELDS}) {
      curl_easy_setopt(p.h, o, nullptr);
    }
    {
      std::lock_guard<std::mutex> g(mu_);
      // A handle taken before CloseIdleConnections still holds the old share and is closed here,
      // not pooled. So is one that finds 64 idle already.
      if (p.share == share_ && idle_.size() < 64) {
        idle_.push_back(std::move(p));
        return;
      }
    }
    curl_easy_cleanup(p.h);
  }

  Error MapError(CURL* h, CURLcode code, const Request& req, const Transfer& t, const char* errbuf);

  TransportOptions options_;
  ProxySettings proxy_;
  std::mutex mu_;
  std::shared_ptr<Share> share_;
  std::vector<Pooled> idle_;
};

// Used in messages when curl knows no remote address: host "b.c" with https gives "b.c:443".
std::string HostPort(const Url& u) {
  std::string port = u.Port();
  if (!port.empty()) return u.host;
  return u.host + (u.scheme == "https" ? ":443" : ":80");
}

Error CurlTransport::MapError(CURL* h, CURLcode code, const Request& req, const Transfer& t, const char* errbuf) {
  if (t.body_error) return TErr(TransportErrorKind::kBody, t.body_error->Message());
  // Returned unwrapped, so the caller sees the context's own error.
  if (t.ctx_error) return *t.ctx_error;
  if (t.out_of_memory) return TErr(TransportErrorKind::kOther, "not enough memory for the response body", static_cast<int>(code));
  if (t.too_large) {
    return TErr(TransportErrorKind::kTooLarge,
                fmt::format("response body larger than the limit of {} bytes", t.max_body), static_cast<int>(code));
  }
  long os_errno = 0;
  curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &os_errno);
  std::string detail = errbuf && *errbuf ? errbuf : curl_easy_strerror(code);
  char* primary = nullptr;
  long primary_port = 0;
  curl_easy_getinfo(h, CURLINFO_PRIMARY_IP, &primary);
  curl_easy_getinfo(h, CURLINFO_PRIMARY_PORT, &primary_port);
  std::string remote = primary && *primary ? fmt::format("{}:{}", primary, primary_port) : HostPort(req.url);
  char* local = nullptr;
  long local_port = 0;
  curl_easy_getinfo(h, CURLINFO_LOCAL_IP, &local);
  curl_easy_getinfo(h, CURLINFO_LOCAL_PORT, &local_port);
  std::string conn = local && *local ? fmt::format("tcp {}:{}->{}", local, local_port, remote) : "tcp " + remote;
  const int c = static_cast<int>(code);
  if (t.stalled) {
    return TErr(TransportErrorKind::kTimeout, fmt::format("read {}: no data received for {}", conn, FormatDuration(t.stall)), c);
  }
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return TErr(TransportErrorKind::kDns, fmt::format("dial tcp: lookup {}: no such host", req.url.Hostname()), c);
    case CURLE_COULDNT_RESOLVE_PROXY:
      return TErr(TransportErrorKind::kDns, fmt::format("proxyconnect tcp: {}", detail), c);
    case CURLE_COULDNT_CONNECT:
      if (os_errno == ECONNREFUSED) {
        return TErr(TransportErrorKind::kConnect, fmt::format("dial tcp {}: connect: connection refused", remote), c);
      }
      return TErr(TransportErrorKind::kConnect,
                  fmt::format("dial tcp {}: connect: {}", remote, os_errno ? std::strerror(static_cast<int>(os_errno)) : detail), c);
    case CURLE_OPERATION_TIMEDOUT: {
      if (auto err = req.ctx.Err()) return *err;
      if (t.timeout_ms > 0) {
        // The check below allows 2000 microseconds of slack: with a limit of 500 ms, a run of
        // 498000 or more counts as the deadline, and a shorter one is put down to the connect
        // limit.
        curl_off_t total_us = 0;
        curl_easy_getinfo(h, CURLINFO_TOTAL_TIME_T, &total_us);
        // The transfer limit stands for the context's deadline.
        if (total_us + 2000 >= static_cast<curl_off_t>(t.timeout_ms) * 1000) return ErrDeadlineExceeded();
      }
      long connect_code = 0;
      curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connect_code);
      if (connect_code == 0) return TErr(TransportErrorKind::kTimeout, fmt::format("dial tcp {}: i/o timeout", remote), c);
      return TErr(TransportErrorKind::kTimeout, fmt::format("read {}: i/o timeout", conn), c);
    }
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: {
      long verify = 0;
      curl_easy_getinfo(h, CURLINFO_SSL_VERIFYRESULT, &verify);
      if (IsUnknownAuthority(verify)) {
        return TErr(TransportErrorKind::kUnknownAuthority,
                    "tls: failed to verify certificate: x509: certificate signed by unknown authority", c);
      }
      if (verify == X509_V_ERR_CERT_HAS_EXPIRED || verify == X509_V_ERR_CERT_NOT_YET_VALID) {
        return TErr(TransportErrorKind::kCertificate,
                    "tls: failed to verify certificate: x509: certificate has expired or is not yet valid", c);
      }
      if (verify != X509_V_OK) {
        return TErr(TransportErrorKind::kCertificate,
                    fmt::format("tls: failed to verify certificate: x509: {}", X509_verify_cert_error_string(verify)), c);
      }
      // The chain itself passed, so curl's detail is added to say what else failed, such as a name
      // that does not match.
      return TErr(TransportErrorKind::kCertificate,
                  fmt::format("tls: failed to verify certificate: x509: certificate is not valid for {}: {}",
                              req.url.Hostname(), detail), c);
    }
    case CURLE_SSL_CONNECT_ERROR:
      if (os_errno == ECONNRESET) {
        return TErr(TransportErrorKind::kConnectionReset, fmt::format("read {}: read: connection reset by peer", conn), c);
      }
      return TErr(TransportErrorKind::kTls, fmt::format("tls: {}", detail), c);
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: {
      const char* op = code == CURLE_RECV_ERROR ? "read" : "write";
      if (os_errno == ECONNRESET) {
        return TErr(TransportErrorKind::kConnectionReset, fmt::format("{} {}: {}: connection reset by peer", op, conn, op), c);
      }
      if (os_errno == EPIPE) {
        return TErr(TransportErrorKind::kConnectionReset, fmt::format("{} {}: {}: broken pipe", op, conn, op), c);
      }
      return TErr(TransportErrorKind::kOther, fmt::format("{} {}: {}", op, conn, detail), c);
    }
    // This case and the next share the kEof kind; the text tells an answer that never began from
    // one cut short.
    case CURLE_GOT_NOTHING:
      return TErr(TransportErrorKind::kEof, "EOF", c);
    case CURLE_PARTIAL_FILE:
      return TErr(TransportErrorKind::kEof, "unexpected EOF", c);
    default:
      return TErr(TransportErrorKind::kOther, detail, c);
  }
}

Result<Response> CurlTransport::RoundTrip(Request& req) {
  // These checks come before a handle is taken, so they can return without Release.
  if (req.url.scheme != "http" && req.url.scheme != "https") {
    return TErr(TransportErrorKind::kUnsupportedScheme, "unsupported protocol scheme " + Quote(req.url.scheme));
  }
  if (req.url.host.empty()) return TErr(TransportErrorKind::kNoHost, "http: no Host in request URL");
  if (auto err = req.ctx.Err()) return *err;

  Pooled handle = Acquire();
  CURL* h = handle.h;
  if (!h) return TErr(TransportErrorKind::kOther, "cannot create a transfer handle");

  Transfer t;
  t.req = &req;
  t.head = req.method == "HEAD";
  t.max_body = options_.max_body;
  t.stall = options_.stall_timeout;
  t.last_activity = SteadyClock::now();
  char errbuf[CURL_ERROR_SIZE] = {0};
  Url target = req.url;
  // A fragment is for the client alone and is not sent.
  target.fragment.clear();
  std::string url = target.String();

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  // An empty proxy string tells curl to go direct and to ignore the proxy variables of the
  // environment, which are left to ProxySettings alone.
  std::string proxy = proxy_.ProxyFor(req.url);
  curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_READDATA, &t);
  curl_easy_setopt(h, CURLOPT_SEEKDATA, &t);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  // A retry below may have left this at 1 on a pooled handle.
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 0L);
  // The transfer's own limit stands for a deadline of the real clock only: a test's virtual time
  // does not pass while a transfer runs, and its deadline ends the transfer through the progress
  // check instead.
  auto set_time_limit = [&] {
    if (auto deadline = req.ctx.Deadline(); deadline && req.ctx.clock_ptr() == RealClock()) {
      // The milliseconds are cut down, so 1 is added to let the deadline pass before curl's limit:
      // 1500.7 ms left gives 1501. A deadline already past gives at least 1, because 0 would mean
      // no limit.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - req.ctx.Now()).count();
      t.timeout_ms = static_cast<long>(std::max<int64_t>(left + 1, 1));
    }
    // With no deadline timeout_ms is 0, which clears the limit left by the handle's last request.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, t.timeout_ms);
  };
  set_time_limit();

  // Every method setting is given on every request: the handle still holds the last one's.
  const std::string& m = req.method;
  bool has_body = req.body != nullptr;
  bool sends_length = m == "POST" || m == "PUT" || m == "PATCH";
  const char* custom = nullptr;
  if (m == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (has_body || sends_length) {
    // A body under another method also takes the POST path, and custom then puts the real method
    // name into the request line.
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    int64_t len = has_body ? req.content_length : 0;
    // A content_length of 0 beside a body is taken as not filled in, so the reader is asked; it
    // may answer -1 for unknown.
    if (has_body && len == 0) len = req.body->Len();
    if (auto* bytes = has_body ? dynamic_cast<BytesReader*>(req.body.get()) : nullptr) {
      std::string_view data = bytes->TakeRest();
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
      // curl keeps this pointer and does not copy the data; req.body holds the bytes alive until
      // the transfer is over.
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, data.data());
    } else if (has_body) {
      t.body = req.body.get();
      t.streamed = true;
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(len));
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, nullptr);  // read through OnRead
    } else {
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
      // A null here would make curl ask OnRead for data.
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
    }
    if (m != "POST") custom = m.c_str();
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    if (m != "GET") custom = m.c_str();
  }
  // Null gives back curl's own method name and removes one set by an earlier request.
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, custom);

  curl_slist* headers = nullptr;
  bool has_accept = false, has_ctype = false, has_ae = false;
  for (const auto& [name, values] : req.header) {
    // curl builds these from the URL and the body it is given; a copy from the caller could
    // contradict what is sent.
    if (SameName(name, "Host") || SameName(name, "Content-Length") || SameName(name, "Transfer-Encoding")) continue;
    has_accept = has_accept || SameName(name, "Accept");
    has_ctype = has_ctype || SameName(name, "Content-Type");
    has_ae = has_ae || SameName(name, "Accept-Encoding");
    for (const auto& v : values) {
      // "Name;" is curl's way to send a header with an empty value; "Name:" would remove the
      // header instead.
      std::string line = v.empty() ? name + ";" : name + ": " + v;
      headers = curl_slist_append(headers, line.c_str());
    }
  }
  // Keep curl from adding headers of its own.
  if (!has_accept) headers = curl_slist_append(headers, "Accept:");
  if (!has_ctype) headers = curl_slist_append(headers, "Content-Type:");
  // Stops curl from holding back a larger body until the server answers 100 Continue.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  // A caller who sets Accept-Encoding gets the body as it came, with its headers. Null switches
  // curl's decoding off, also on a reused handle.
  bool want_gzip = !has_ae && m != "HEAD";
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, want_gzip ? "gzip" : nullptr);

  CURLcode rc = curl_easy_perform(h);
  // Sent once more, on a fresh connection; to the caller it is one request.
  if (ClosedUnderTheWrite(h, rc, t) && (!t.streamed || RewindBody(t))) {
    // What the first attempt left is cleared, so that a stale error text or old byte counters do
    // not colour the second.
    errbuf[0] = '\0';
    t.last_activity = SteadyClock::now();
    t.last_dl = t.last_ul = 0;
    // curl's limit counts from the start of each run, so only the time still left is given.
    set_time_limit();
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    rc = curl_easy_perform(h);
  }
  curl_slist_free_all(headers);
  if (req.body) req.body->Close();
  if (t.reread) t.reread->Close();

  if (rc != CURLE_OK) {
    // MapError asks the handle for details, so it runs before the handle is given back.
    Error err = MapError(h, rc, req, t, errbuf);
    Release(std::move(handle));
    return err;
  }
  Release(std::move(handle));

  Response resp = std::move(t.resp);
  if (want_gzip && Lower(resp.header.Get("Content-Encoding")) == "gzip") {
    // The body is decoded by now, so both headers would describe bytes the caller does not see;
    // the length becomes unknown. An answer of 300 encoded bytes may hold 1000.
    resp.header.Del("Content-Encoding");
    resp.header.Del("Content-Length");
    resp.content_length = -1;
  } else if (const auto* cl = resp.header.Values("Content-Length"); cl && !cl->empty()) {
    resp.content_length = std::strtoll(cl->front().c_str(), nullptr, 10);
  }
  // A copy, so later changes to req by the caller do not show in the answer. The body is used up
  // and left out; get_body stays for a resend.
  auto snapshot = std::make_shared<Request>(req);
  snapshot->body = nullptr;
  resp.request = std::move(snapshot);
  resp.body = t.body_bytes.TakeReader();
  return resp;
}

}  // namespace

std::shared_ptr<RoundTripper> NewTransport(TransportOptions options) {
  return std::make_shared<CurlTransport>(std::move(options));
}

const std::shared_ptr<RoundTripper>& DefaultTransport() {
  // Built once, on first use, even when several threads arrive together.
  static const std::shared_ptr<RoundTripper> t = NewTransport();
  return t;
}

}  // namespace tivrak::apiclient::http
