#include "testing/fakeplatform/fakeplatform.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

#include "testing/fakeplatform/kit.h"

namespace tivrak::testing::fakeplatform {

namespace {

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // `tolower` is undefined for negative values, which a plain `char` above 127 can be, hence the
    // casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string Base64(const unsigned char* data, size_t n) {
  // Four characters for each group of three bytes begun, so a 32-byte digest gives 4 * 11 = 44.
  // `EVP_EncodeBlock` also writes a terminating NUL, which lands on the string's own terminator.
  std::string out(4 * ((n + 2) / 3), '\0');
  int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(n));
  out.resize(static_cast<size_t>(len));
  return out;
}

// Gives the MAC as base64 text, not raw bytes. `VerifySignature` uses that text as the key of its
// second HMAC, so the encoding is part of the signing scheme.
std::string HmacB64(std::string_view key, std::string_view msg) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(msg.data()),
       msg.size(), md, &len);
  return Base64(md, len);
}

std::string Sha256B64(std::string_view data) {
  unsigned char md[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), md);
  return Base64(md, sizeof md);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\v'; }

// Trim, collapse runs of two or more blanks to one, lower-case.
std::string NormalizeHeaderValue(std::string_view v) {
  size_t b = 0, e = v.size();
  while (b < e && IsSpace(v[b])) ++b;
  while (e > b && IsSpace(v[e - 1])) --e;
  std::string out;
  for (size_t i = b; i < e;) {
    if (IsSpace(v[i])) {
      size_t j = i;
      while (j < e && IsSpace(v[j])) ++j;
      // A lone blank is kept as it is, so a single tab stays a tab, while a longer run becomes one
      // space: "A\tB" gives "a\tb" and "A \t B" gives "a b".
      if (j - i >= 2) {
        out += ' ';
      } else {
        out += v[i];
      }
      i = j;
    } else {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(v[i])));
      ++i;
    }
  }
  return out;
}

// --- test certificates -------------------------------------------------------------------

struct Pki {
  // The key and certificate live as long as the process, since each TLS server is built from this
  // one pair.
  EVP_PKEY* server_key = nullptr;
  X509* server_cert = nullptr;
  std::string ca_file;
};

EVP_PKEY* NewKey() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) throw std::runtime_error("fakeplatform: key generation failed");
  return key;
}

// The context names both issuer and subject because some values are computed from them: "hash"
// digests the subject's public key, and "keyid" copies the issuer's subject key identifier. The
// certificate's key must therefore be set before this is called, and the CA must have its own
// extensions before it issues.
void AddExt(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) throw std::runtime_error("fakeplatform: bad certificate extension");
  // The certificate takes its own copy at the end of its list, so the extension made here is still
  // ours to free.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Makes a certificate that the caller owns. With a null `issuer` and `issuer_key` it is
// self-signed: it names itself as issuer and is signed with its own key.
X509* NewCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuer_key, long serial, bool ca) {
  X509* cert = X509_new();
  // The version field counts from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Valid from an hour ago, so that a small clock difference does not make a new certificate look
  // not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 10L * 365 * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  X509* iss = issuer ? issuer : cert;
  X509_set_issuer_name(cert, X509_get_subject_name(iss));
  if (ca) {
    AddExt(cert, iss, NID_basic_constraints, "critical,CA:TRUE");
    AddExt(cert, iss, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExt(cert, iss, NID_subject_key_identifier, "hash");
  } else {
    AddExt(cert, iss, NID_basic_constraints, "critical,CA:FALSE");
    AddExt(cert, iss, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExt(cert, iss, NID_ext_key_usage, "serverAuth");
    // Clients check the host they dialled against these names, so both `host()` and `other_host()`
    // must be covered.
    AddExt(cert, iss, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    AddExt(cert, iss, NID_authority_key_identifier, "keyid");
  }
  // Signing comes last because the signature covers every field and extension set above.
  if (!X509_sign(cert, issuer_key ? issuer_key : key, EVP_sha256())) throw std::runtime_error("fakeplatform: signing failed");
  return cert;
}

// Built once, on first use, and shared by every platform in the process, so a client that trusts
// `ca_file` trusts them all. Initialising a local static is thread-safe, so platforms may be
// created in parallel.
const Pki& TestPki() {
  static const Pki pki = [] {
    Pki p;
    EVP_PKEY* ca_key = NewKey();
    X509* ca = NewCert(ca_key, "Tivrak Test CA", nullptr, nullptr, 1, true);
    p.server_key = NewKey();
    p.server_cert = NewCert(p.server_key, "127.0.0.1", ca, ca_key, 2, false);
    char path[] = "/tmp/tivrak-test-ca-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("fakeplatform: cannot create the CA file");
    // The stream takes over the descriptor, so `fclose` closes both.
    FILE* f = fdopen(fd, "w");
    PEM_write_X509(f, ca);
    fclose(f);
    p.ca_file = path;
    // An `atexit` handler cannot capture, so the path needs static storage. The string is built
    // before the handler is registered, which means the handler runs before the string is
    // destroyed.
    static const std::string remove_at_exit = path;
    std::atexit([] { ::unlink(remove_at_exit.c_str()); });
    X509_free(ca);
    EVP_PKEY_free(ca_key);
    return p;
  }();
  return pki;
}

// The request's body as it was sent, or none when it did not arrive whole (the client gave up
// part-way). A multipart form comes in parts; it is written back in the layout every client here
// uses (CRLF lines, Content-Disposition, then Content-Type when set).
std::optional<std::string> ReadBody(const httplib::Request& req, const httplib::ContentReader& reader) {
  std::string body;
  // Any other body is the chunks joined as they come. The reader returns false when the body
  // breaks off, and a partial body is then dropped rather than returned.
  if (!req.is_multipart_form_data()) {
    const bool whole = reader([&body](const char* data, size_t n) {
      body.append(data, n);
      return true;
    });
    if (!whole) return std::nullopt;
    return body;
  }
  const std::string type = req.get_header_value("Content-Type");
  const size_t at = type.find("boundary=");
  const std::string boundary = at == std::string::npos ? "" : type.substr(at + 9);
  bool any = false;
  const bool whole = reader(
      [&](const httplib::MultipartFormData& part) {
        // The line break before a delimiter belongs to the delimiter, not to the part's content,
        // so the first part has none and the last one gets it after the loop. With no parts at
        // all, only the closing delimiter line is written.
        if (any) body += "\r\n";
        any = true;
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.filename.empty()) body += "; filename=\"" + part.filename + "\"";
        body += "\r\n";
        if (!part.content_type.empty()) body += "Content-Type: " + part.content_type + "\r\n";
        body += "\r\n";
        return true;
      },
      [&body](const char* data, size_t n) {
        body.append(data, n);
        return true;
      });
  if (!whole) return std::nullopt;
  if (any) body += "\r\n";
  body += "--" + boundary + "--\r\n";
  return body;
}

}  // namespace

// The first header of that name wins, whatever its case. An absent header and an empty one both
// give "", and `HasHeader` tells them apart.
std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (EqualFold(k, name)) return v;
  }
  return "";
}

bool RecordedRequest::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& kv) { return EqualFold(kv.first, name); });
}

std::map<std::string, std::string> RecordedRequest::QueryValues() const {
  return fakeplatform::QueryValues(raw_query);
}

// Returns an empty string when the signature holds, else a short reason that `Serve` records and
// puts in its 401. It rebuilds the text the client should have signed from the recorded request
// and compares the results.
std::string VerifySignature(const RecordedRequest& r, const Credentials& creds, std::string_view scheme,
                            std::string_view host) {
  std::string auth = r.Header("Authorization");
  constexpr std::string_view kScheme = "OB1-HMAC-SHA256 ";
  if (auth.rfind(kScheme, 0) != 0) return "missing or foreign Authorization header";
  std::map<std::string, std::string> fields;
  std::vector<std::string> order;
  std::string_view rest = std::string_view(auth).substr(kScheme.size());
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    std::string_view item = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    // Split at the first '=' only, because a base64 signature can itself end in '=' padding.
    size_t eq = item.find('=');
    if (eq == std::string_view::npos) return "malformed Authorization field";
    std::string key(item.substr(0, eq));
    fields[key] = std::string(item.substr(eq + 1));
    order.push_back(key);
  }
  const std::vector<std::string> want_order = {"client_token", "access_token", "timestamp", "nonce", "signature"};
  // Comparing the whole list also rejects missing, extra and repeated fields, so each lookup below
  // finds a field the client sent.
  if (order != want_order) return "Authorization fields out of order";
  if (fields["client_token"] != creds.client_token) return "unknown client token";
  if (fields["access_token"] != creds.access_token) return "unknown access token";
  const std::string& ts = fields["timestamp"];
  // The shape is YYYYMMDDTHH:MM:SS+0000: eight characters, the 'T' at index 8, eight for the time,
  // then the offset from index 17, 22 in all.
  if (ts.size() != 22 || ts[8] != 'T' || ts.substr(17) != "+0000") return "malformed timestamp";
  // `Serve` cuts the same 36 characters out of the header for its replay check, so the two lengths
  // must agree.
  if (fields["nonce"].size() != 36) return "malformed nonce";

  std::vector<std::string> names;
  for (const auto& [k, v] : r.headers) {
    if (std::find(names.begin(), names.end(), k) == names.end()) names.push_back(k);
  }
  // The canonical order is that of the sorted names, not the order in `headers_to_sign`. With X-B
  // "2" and X-A " One  Two " both to be signed, the result is "x-a:one two", a tab, then "x-b:2".
  // A header sent twice counts once, with its first value.
  std::sort(names.begin(), names.end());
  std::string canon;
  for (const auto& n : names) {
    for (const auto& want : creds.headers_to_sign) {
      if (want != n) continue;
      if (!canon.empty()) canon += '\t';
      std::string lower = n;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      canon += lower + ":" + NormalizeHeaderValue(r.Header(n));
    }
  }
  std::string content_hash;
  // Only a POST with a body has a content hash; for anything else the field stays empty but keeps
  // its tab. The hash covers at most `max` bytes, so with `max_body` 1000 a body of 1500 bytes is
  // hashed over its first 1000.
  if (r.method == "POST" && !r.body.empty()) {
    size_t max = creds.max_body > 0 ? static_cast<size_t>(creds.max_body) : 131072;
    content_hash = Sha256B64(std::string_view(r.body).substr(0, std::min(max, r.body.size())));
  }
  // The signature covers the Authorization header itself up to the signature field, including the
  // last semicolon.
  std::string unsigned_header = std::string(kScheme) + "client_token=" + fields["client_token"] +
                                ";access_token=" + fields["access_token"] + ";timestamp=" + ts +
                                ";nonce=" + fields["nonce"] + ";";
  std::string data = r.method + "\t" + std::string(scheme) + "\t" + std::string(host) + "\t" + r.Target() + "\t" +
                     canon + "\t" + content_hash + "\t" + unsigned_header;
  // Two steps: the secret signs the timestamp to give a key for that timestamp, and that key signs
  // the request data.
  std::string key = HmacB64(creds.client_secret, ts);
  std::string want = HmacB64(key, data);
  if (fields["signature"] != want) return "The signature does not match";
  return "";
}

Expectation& Expectation::WithQuery(std::string raw) {
  query_ = std::move(raw);
  return *this;
}
Expectation& Expectation::WithBody(std::string exact) {
  body_ = std::move(exact);
  return *this;
}
Expectation& Expectation::WithJsonBody(std::string json) {
  json_body_ = std::move(json);
  return *this;
}
Expectation& Expectation::WithHeader(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
  return *this;
}
// Changes only these three parts of the reply; a stall or content type set earlier stays. The
// overload below replaces the whole reply.
Expectation& Expectation::Reply(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers) {
  reply_.status = status;
  reply_.body = std::move(body);
  reply_.headers = std::move(headers);
  return *this;
}
Expectation& Expectation::Reply(fakeplatform::Reply reply) {
  reply_ = std::move(reply);
  return *this;
}
// `Serve` counts a positive number down with each answer. At 0 the expectation no longer matches,
// and a negative number never runs out.
Expectation& Expectation::Times(int n) {
  left_ = n;
  return *this;
}

// Every condition that was set must hold. Nothing is counted here: the caller, which holds the
// mutex, takes the answer off `left_`.
bool Expectation::Matches(const RecordedRequest& r) const {
  if (left_ == 0) return false;
  if (r.method != method_) return false;
  if (pattern_ ? !std::regex_match(r.path, std::regex(path_)) : r.path != path_) return false;
  if (query_ && r.raw_query != *query_) return false;
  if (body_ && r.body != *body_) return false;
  if (json_body_) {
    // Parsed without exceptions, so a body that is not JSON simply fails to match. Comparing
    // parsed values ignores whitespace and the order of object keys.
    auto a = nlohmann::json::parse(r.body, nullptr, false);
    auto b = nlohmann::json::parse(*json_body_, nullptr, false);
    if (a.is_discarded() || a != b) return false;
  }
  for (const auto& [k, v] : headers_) {
    if (r.Header(k) != v) return false;
  }
  return true;
}

namespace {

// The server's workers, started as connections need them up to `most`: a platform that a flow
// reaches over one or two connections starts one or two threads, not the whole pool.
class GrowingPool final : public httplib::TaskQueue {
 public:
  explicit GrowingPool(size_t most) : most_(most) {}

  void enqueue(std::function<void()> fn) override {
    std::lock_guard<std::mutex> g(mu_);
    jobs_.push_back(std::move(fn));
    // A worker woken but not yet running still counts as idle while its job is still queued, so
    // the two numbers stay comparable. With one idle worker, one queued job wakes it, and a second
    // job arriving before it runs starts another thread. At the limit, a job waits for the next
    // worker to finish.
    if (idle_ < jobs_.size() && threads_.size() < most_) {
      threads_.emplace_back([this] { Work(); });
    } else {
      cv_.notify_one();
    }
  }

  // As the library's pool: the jobs queued still run, then the workers end.
  void shutdown() override {
    {
      std::lock_guard<std::mutex> g(mu_);
      // Set under the lock, so a worker cannot test the condition, miss the change and then sleep
      // through the notification. The joins come after the lock is released, since the workers
      // need it to end.
      stopping_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> g(mu_);
    for (;;) {
      ++idle_;
      cv_.wait(g, [this] { return !jobs_.empty() || stopping_; });
      --idle_;
      // Waking with no job means the pool is stopping. As the queue is looked at first, jobs still
      // queued are run before any worker leaves.
      if (jobs_.empty()) return;
      std::function<void()> fn = std::move(jobs_.front());
      jobs_.pop_front();
      // The job runs unlocked; otherwise one connection would hold up the queue and all other
      // workers.
      g.unlock();
      fn();
      g.lock();
    }
  }

  const size_t most_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;  // started and joined on the server's own thread
  size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace

// The last segment a missed read is answered for, decoded and as sent: one of the same form that
// no handler holds an object under (its digits changed, else a word added).
std::pair<std::string, std::string> Sibling(const std::string& name, const std::string& raw) {
  // A percent sign means the decoded and raw names differ, so the suffix is added to both instead.
  // Otherwise 0 to 8 become 9 and 9 becomes 8, so every digit changes and the length stays:
  // "item-19" gives "item-98", while "alpha" gives "alpha-missing".
  if (raw.find('%') == std::string::npos &&
      std::any_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::string out = name;
    for (char& c : out) {
      if (c >= '0' && c <= '9') c = c == '9' ? '8' : '9';
    }
    return {out, out};
  }
  return {name + "-missing", raw + "-missing"};
}

// Every `from` in `text` written `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // An empty `from` is found at every position, so the loop would not end.
  if (from.empty()) return text;
  // The search goes on after the inserted text, so a `to` that contains `from` is not replaced
  // again: "a" to "aa" turns "aba" into "aabaa".
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct FakePlatform::Impl {
  Options options;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;

  mutable std::mutex mu;
  // Held by pointer so that the references `Expect` hands out stay valid as the vector grows.
  std::vector<std::unique_ptr<Expectation>> expectations;
  // Routes are tried in the order added and the first match wins. An empty method matches any
  // method, and `reads` marks a route whose requests count as reads though their method is not GET
  // or HEAD.
  struct Route {
    std::string method;
    std::regex pattern;
    Handler handler;
    bool reads = false;
  };
  std::vector<Route> routes;
  std::vector<RecordedRequest> requests;
  uint64_t resets = 0;  // so that an answer after a Reset finds no request of its own to record
  // `Reset` leaves these alone, so a nonce used before it still counts as replayed after it.
  std::set<std::string> nonces;
  size_t unmatched = 0;
  // Stalled answers wait for this; the destructor sets it so that the server can stop.
  bool released = false;
  // Two kinds of waiter share this: stalled answers wait for `released`, and `AwaitStalled` waits
  // for `stalled` to grow. Each change must therefore notify all.
  std::condition_variable release_cv;
  size_t stalled = 0;  // answers held by a stall now
  std::vector<std::function<void()>> on_close;
  std::atomic<bool> adds_members{false};
  // One request answered otherwise, once: the `countdown`-th write (or read, or request of either
  // kind) from now, or the first read whose path matches each of `miss_of`. None while countdown is
  // 0 and no pattern is left. A refusal answers 400, a miss 404.
  struct Interference {
    bool write = false;
    bool any = false;  // a refusal of whichever request comes `countdown`-th, a read too
    size_t countdown = 0;
    std::vector<std::pair<std::string, std::regex>> miss_of{};
  } interference;

  // Whether the request `r`, whose kind is known, is the one to answer otherwise: counts it down.
  bool Interfered(const RecordedRequest& r) {
    Interference& i = interference;
    if (!i.miss_of.empty()) {
      if (!r.read) return false;
      for (auto it = i.miss_of.begin(); it != i.miss_of.end(); ++it) {
        if (!std::regex_match(r.path, it->second)) continue;
        i.miss_of.erase(it);
        return true;
      }
      return false;
    }
    // `write == read` means the request is of the other kind. After `RefuseWrite(2)` a GET changes
    // nothing, the first write brings the count to 1 and is answered as usual, and the second
    // brings it to 0 and is refused; 0 then means off.
    if (i.countdown == 0 || (!i.any && i.write == r.read)) return false;
    return --i.countdown == 0;
  }

  void WaitForRelease() {
    std::unique_lock<std::mutex> g(mu);
    ++stalled;
    release_cv.notify_all();
    release_cv.wait(g, [this] { return released; });
    --stalled;
  }

  // Runs on a pool worker, several at a time. The choice of answer is made in one locked block, so
  // concurrent requests cannot use up the same expectation or interference; handlers and stalls
  // come after it.
  void Serve(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    size_t q = req.target.find('?');
    // The raw parts are cut from the target as sent, while `path` is decoded: "/a%20b?x=1" gives
    // path "/a b", raw path "/a%20b" and query "x=1".
    r.raw_path = req.target.substr(0, q);
    r.raw_query = q == std::string::npos ? "" : req.target.substr(q + 1);
    for (const auto& [k, v] : req.headers) {
      // The library adds these four itself; the client did not send them.
      if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") continue;
      r.headers.emplace_back(k, v);
    }
    r.body = req.body;
    r.remote_port = req.remote_port;
    if (options.verify_signatures) {
      r.signature_problem = VerifySignature(r, options.credentials, options.tls ? "https" : "http", r.Header("Host"));
      // Only a request whose signature holds uses up its nonce. Looking up and inserting are one
      // step under the lock, so of two copies sent at once just one passes.
      if (r.signature_problem.empty() && options.reject_replayed_nonce) {
        std::string auth = r.Header("Authorization");
        size_t n = auth.find("nonce=");
        std::string nonce = auth.substr(n + 6, 36);
        std::lock_guard<std::mutex> g(mu);
        if (!nonces.insert(nonce).second) r.signature_problem = "nonce replayed";
      }
      r.signature_ok = r.signature_problem.empty();
    }

    fakeplatform::Reply reply;
    bool found = false;
    Handler handler;
    size_t index = 0;
    uint64_t since = 0;
    std::optional<RecordedRequest> missed;  // the read answered as one of an object not held
    std::string missed_name, sibling;       // its last segment, and the one it is answered for
    {
      std::lock_guard<std::mutex> g(mu);
      r.read = r.method == "GET" || r.method == "HEAD";
      // The request is logged before it is answered. Its index and the reset count are kept so
      // that the status and body can be filled in later.
      index = requests.size();
      since = resets;
      requests.push_back(r);
      if (options.verify_signatures && !r.signature_ok) {
        nlohmann::json body = {{"type", "https://problems.tivrak.test/authn/deny"},
                               {"title", "Not authorized"},
                               {"status", 401},
                               {"detail", r.signature_problem}};
        reply = {401, body.dump(), {}, "application/problem+json"};
        found = true;
      }
      // The first expectation that matches and has answers left is used, so two for the same path
      // with `Times(1)` answer in turn. A request already refused for its signature uses up none.
      Expectation* counted = nullptr;  // the expectation this request used up one answer of
      for (auto& e : expectations) {
        if (found) break;
        if (e->Matches(r)) {
          if (e->left_ > 0) {
            --e->left_;
            counted = e.get();
          }
          reply = e->reply_;
          found = true;
        }
      }
      if (!found) {
        for (const auto& route : routes) {
          if ((route.method.empty() || route.method == r.method) && std::regex_match(r.path, route.pattern)) {
            handler = route.handler;
            found = true;
            // Only the logged copy learns that the route reads; the `r` given to the handler keeps
            // the kind its method implies. The lock is still held, so `back()` is this request.
            requests.back().read = requests.back().read || route.reads;
            break;
          }
        }
      }
      if (!found) ++unmatched;
      // Requests refused for their signature do not count towards an interference. The logged copy
      // is passed because it carries the route's `reads` mark.
      if ((!options.verify_signatures || r.signature_ok) && Interfered(requests.back())) {
        // Answered otherwise, it leaves what would have answered it as it was.
        if (counted) ++counted->left_;
        handler = nullptr;
        found = true;
        if (requests.back().read && !interference.any) {
          // The product's own answer for a sibling it holds no object at: its not-found, in its words.
          missed = r;
          // Without a slash `rfind` gives `npos`, and adding 1 wraps to 0, so the whole path is
          // taken as the name.
          const size_t cut = r.path.rfind('/'), raw_cut = r.raw_path.rfind('/');
          missed_name = r.path.substr(cut + 1);
          const auto [decoded, raw] = Sibling(missed_name, r.raw_path.substr(raw_cut + 1));
          sibling = decoded;
          missed->path = r.path.substr(0, cut + 1) + decoded;
          missed->raw_path = r.raw_path.substr(0, raw_cut + 1) + raw;
          // The handler is looked up afresh for the sibling's path; expectations are not
          // consulted.
          for (const auto& route : routes) {
            if ((route.method.empty() || route.method == r.method) &&
                std::regex_match(missed->path, route.pattern)) {
              handler = route.handler;
              break;
            }
          }
        } else {
          nlohmann::json body = {{"type", "https://problems.tivrak.test/invalid"},
                                 {"title", "Bad Request"},
                                 {"status", 400},
                                 {"detail", kRefusalDetail}};
          // The connection closes with it: a read's body the server left unread (a GET that sends
          // one) would otherwise be taken for the next request on it.
          reply = {400, body.dump(), {{"Connection", "close"}}, "application/problem+json"};
        }
      }
    }
    if (missed) {
      // In the product's words, naming the member read.
      if (handler) reply = handler(*missed);
      // For a missed read of /items/42 the handler is asked for /items/99, and its "no item 99"
      // goes out as "no item 42".
      reply.body = Replaced(reply.body, sibling, missed_name);
      handler = nullptr;
      // Any other status, as from a handler that answers for every name, gives way to a plain 404,
      // so a miss is always a 404.
      if (reply.status != 404) {
        nlohmann::json body = {{"type", "https://problems.tivrak.test/not-found"},
                               {"title", "Not Found"},
                               {"status", 404},
                               {"detail", "no object at " + r.path}};
        reply = {404, body.dump(), {}, "application/problem+json"};
      }
    }
    // No lock is held here, so a handler may call the platform's own methods. It may also run on
    // several workers at once and must guard its own state.
    if (handler) reply = handler(r);
    if (!found) {
      nlohmann::json body = {{"type", "https://problems.tivrak.test/not-found"},
                             {"title", "Not Found"},
                             {"status", 404},
                             {"detail", "no expectation matches " + r.method + " " + r.Target()}};
      reply = {404, body.dump(), {}, "application/problem+json"};
    }
    if (reply.stall != fakeplatform::Reply::Stall::kBeforeStatus) {
      std::lock_guard<std::mutex> g(mu);
      // After a `Reset` the index could point at a later request, so a changed count means the
      // answer is not recorded.
      if (since == resets && index < requests.size()) {
        requests[index].status = reply.status;
        requests[index].answer = reply.body;
      }
    }
    if (reply.stall == fakeplatform::Reply::Stall::kBeforeStatus) WaitForRelease();
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    if (reply.stall == fakeplatform::Reply::Stall::kAfterBody) {
      // The provider runs after `Serve` has returned, so it holds its own copy of the body. It
      // sends that once, waits, then returns false, which ends the connection short of the
      // announced length.
      res.set_content_provider(reply.announced_length, reply.content_type,
                               [this, body = reply.body](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0 && !body.empty()) sink.write(body.data(), body.size());
                                 WaitForRelease();
                                 return false;
                               });
      return;
    }
    if (!reply.body.empty() || reply.status != 204) res.set_content(reply.body, reply.content_type);
  }
};

FakePlatform::FakePlatform() : FakePlatform(Options{}) {}

FakePlatform::FakePlatform(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  if (impl_->options.tls) {
    const Pki& pki = TestPki();
    impl_->server = std::make_unique<httplib::SSLServer>(pki.server_cert, pki.server_key);
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  httplib::Server& s = *impl_->server;
  // The library owns the pool it gets. A kept-alive connection occupies a worker while it is open
  // and a stalled answer until the destructor, so 48 bounds how many can be served at once.
  s.new_task_queue = [] { return new GrowingPool(48); };
  s.set_keep_alive_max_count(1000000);
  s.set_tcp_nodelay(true);
  // The library takes whole seconds and the remaining microseconds: 1500 ms becomes 1 and 500000.
  const auto read_us = std::chrono::duration_cast<std::chrono::microseconds>(impl_->options.read_timeout).count();
  s.set_read_timeout(static_cast<time_t>(read_us / 1000000), static_cast<time_t>(read_us % 1000000));
  s.set_keep_alive_timeout(5);
  auto h = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) { impl->Serve(req, res); };
  // Bodies are read here rather than by the server, which would take a multipart form apart and
  // leave the request without the bytes the signature covers.
  auto read = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res,
                                   const httplib::ContentReader& reader) {
    std::optional<std::string> body = ReadBody(req, reader);
    if (!body) {
      // Not a request the platform would see: like the server's own reading, answer nothing of it.
      res.status = 400;
      return;
    }
    // The request arrives const and without its body, so a copy carries the bytes to `Serve`.
    httplib::Request r = req;
    r.body = std::move(*body);
    impl->Serve(r, res);
  };
  // Every path is accepted here because matching is done in `Serve`. The library sends HEAD to the
  // GET handlers too.
  s.Get(".*", h);
  s.Post(".*", read);
  s.Put(".*", read);
  s.Patch(".*", read);
  s.Delete(".*", h);
  s.Options(".*", h);
  int listen_fd = -1;
  // Called while the port is being bound, within this constructor, so capturing the local by
  // reference holds. It is how the listening descriptor is obtained for the `listen` call below.
  s.set_socket_options([&listen_fd](int fd) {
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listen_fd = fd;
  });
  impl_->port = s.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("fakeplatform: cannot bind 127.0.0.1");
  // The library listens with a backlog of 5; bursts of parallel clients would wait for SYN retries.
  if (listen_fd >= 0) ::listen(listen_fd, 512);
  // The constructor returns only once the loop is running, so the caller gets a server that
  // already accepts connections.
  impl_->thread = std::thread([&s] { s.listen_after_bind(); });
  while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Releasing the stalls must come before stopping: the pool's shutdown joins its workers, and one
// still held would block it for good. The closing callbacks run while the server is still up and
// without the lock, so they may call the platform.
FakePlatform::~FakePlatform() {
  std::vector<std::function<void()>> closing;
  {
    std::lock_guard<std::mutex> g(impl_->mu);
    impl_->released = true;
    closing.swap(impl_->on_close);
  }
  for (const auto& close : closing) close();
  impl_->release_cv.notify_all();
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

// The reference is valid until `Reset` or destruction. The expectation is live at once and its
// setters take no lock, so finish setting it up before the client sends.
Expectation& FakePlatform::Expect(std::string method, std::string path) {
  auto e = std::make_unique<Expectation>();
  e->method_ = std::move(method);
  e->path_ = std::move(path);
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->expectations.push_back(std::move(e));
  return *impl_->expectations.back();
}

// The pattern must match the whole decoded path, not just a part of it.
Expectation& FakePlatform::ExpectMatching(std::string method, std::string path_pattern) {
  Expectation& e = Expect(std::move(method), std::move(path_pattern));
  std::lock_guard<std::mutex> g(impl_->mu);
  e.pattern_ = true;
  return e;
}

// The pattern is compiled here, so a malformed one throws at set-up and not while serving. Add
// narrow patterns before broad ones.
void FakePlatform::Handle(std::string method, std::string path_pattern, Handler handler) {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->routes.push_back(Impl::Route{std::move(method), std::regex(path_pattern), std::move(handler)});
}

void FakePlatform::HandleRead(std::string method, std::string path_pattern, Handler handler) {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->routes.push_back(Impl::Route{std::move(method), std::regex(path_pattern), std::move(handler), true});
}

// A copy, so the caller can inspect it while the server goes on logging. A request still being
// answered is listed, but without its status and answer yet.
std::vector<RecordedRequest> FakePlatform::Requests() const {
  std::lock_guard<std::mutex> g(impl_->mu);
  return impl_->requests;
}

// Take `RequestCount()` before a step and pass it here to see just that step's requests. A `from`
// past the end gives an empty list.
std::vector<RecordedRequest> FakePlatform::RequestsSince(size_t from) const {
  std::lock_guard<std::mutex> g(impl_->mu);
  const auto& all = impl_->requests;
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

RecordedRequest FakePlatform::LastRequest() const {
  std::lock_guard<std::mutex> g(impl_->mu);
  return impl_->requests.empty() ? RecordedRequest{} : impl_->requests.back();
}

size_t FakePlatform::RequestCount() const {
  std::lock_guard<std::mutex> g(impl_->mu);
  return impl_->requests.size();
}

// Returns true once `n` answers are held at the same time, false if the limit passes first.
bool FakePlatform::AwaitStalled(size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> g(impl_->mu);
  return impl_->release_cv.wait_for(g, limit, [&] { return impl_->stalled >= n; });
}

// Only stored here and read back through `AddsMembers`. It is atomic, so handlers can ask without
// taking the mutex.
void FakePlatform::AddMembers(bool on) { impl_->adds_members = on; }
bool FakePlatform::AddsMembers() const { return impl_->adds_members; }

// 1 refuses the next write and 0 refuses none. Assigning the whole struct drops any interference
// planned before, patterns included, as the other planning calls do.
void FakePlatform::RefuseWrite(size_t n) {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->interference = {.write = true, .countdown = n};
}

void FakePlatform::RefuseRequest(size_t n) {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->interference = {.write = true, .any = true, .countdown = n};
}

void FakePlatform::MissRead(size_t n) {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->interference = {.write = false, .countdown = n};
}

void FakePlatform::MissReadOf(std::string path_pattern) { MissReadsOf({std::move(path_pattern)}); }

void FakePlatform::MissReadsOf(std::vector<std::string> path_patterns) {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->interference = {};
  for (std::string& p : path_patterns) {
    // Compiled before the text is moved away; the text is kept for `Unmissed` to report.
    std::regex re(p);
    impl_->interference.miss_of.emplace_back(std::move(p), std::move(re));
  }
}

// True while something planned has not happened yet, so a test can tell whether its interference
// took place.
bool FakePlatform::Interferes() const {
  std::lock_guard<std::mutex> g(impl_->mu);
  return impl_->interference.countdown > 0 || !impl_->interference.miss_of.empty();
}

void FakePlatform::StopInterfering() {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->interference = {};
}

std::vector<std::string> FakePlatform::Unmissed() const {
  std::lock_guard<std::mutex> g(impl_->mu);
  std::vector<std::string> out;
  for (const auto& [pattern, re] : impl_->interference.miss_of) out.push_back(pattern);
  return out;
}

void FakePlatform::OnClose(std::function<void()> closing) const {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->on_close.push_back(std::move(closing));
}

size_t FakePlatform::UnmatchedCount() const {
  std::lock_guard<std::mutex> g(impl_->mu);
  return impl_->unmatched;
}

// Returns the set-up and the log to empty while the server runs on. References from `Expect` end
// here, and counts for `RequestsSince` start again at 0. A handler already running finishes from
// its own copy. Closing callbacks and the `AddMembers` flag stay.
void FakePlatform::Reset() {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->expectations.clear();
  impl_->routes.clear();
  impl_->requests.clear();
  impl_->interference = {};
  ++impl_->resets;
  impl_->unmatched = 0;
}

// The port is set before the listener thread starts and does not change afterwards, so it is read
// without the lock.
int FakePlatform::port() const { return impl_->port; }

std::string FakePlatform::host() const { return "127.0.0.1:" + std::to_string(impl_->port); }

// The same server under another name, for clients that must see a different host. The signature
// check uses the Host header, so a request sent here must be signed for this name.
std::string FakePlatform::other_host() const { return "localhost:" + std::to_string(impl_->port); }

std::string FakePlatform::Url(std::string_view path) const {
  return std::string(impl_->options.tls ? "https://" : "http://") + host() + std::string(path);
}

// The first call makes the certificates if no TLS platform has done so yet.
const std::string& FakePlatform::ca_file() { return TestPki().ca_file; }

const Credentials& FakePlatform::credentials() const { return impl_->options.credentials; }

}  // namespace tivrak::testing::fakeplatform
