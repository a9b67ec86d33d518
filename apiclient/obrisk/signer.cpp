#include <ctime>
#include <mutex>

#include "apiclient/obrisk/obrisk.h"
#include "apiclient/obrisk/testing_hooks.h"
#include "base/crypto.h"
#include "base/text.h"

namespace tivrak::apiclient::obrisk {

std::string Timestamp(TimePoint t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H:%M:%S+0000", &tm);
  return buf;
}

std::string AuthHeader::String() const {
  std::string s = fmt::format("{} client_token={};access_token={};timestamp={};nonce={};", kAuthScheme, client_token,
                              access_token, timestamp, nonce);
  if (!signature.empty()) s += fmt::format("signature={}", signature);
  return s;
}

std::string CreateSignature(std::string_view message, std::string_view key) {
  return Base64Encode(HmacSha256(key, message));
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Trimmed, runs of two or more blanks made one blank, lower-cased.
std::string NormalizeValue(std::string_view v) {
  v = TrimSpace(v);
  std::string out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size();) {
    if (IsBlank(v[i])) {
      size_t j = i;
      while (j < v.size() && IsBlank(v[j])) ++j;
      out += j - i >= 2 ? ' ' : v[i];
      i = j;
      continue;
    }
    char c = v[i++];
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace

std::string CanonicalizeHeaders(const http::Header& header, const std::vector<std::string>& names) {
  std::string out;
  // The header map keeps names in ascending byte order already.
  for (const auto& [name, values] : header) {
    for (const std::string& want : names) {
      if (want != name) continue;
      if (!out.empty()) out += '\t';
      for (char c : name) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      out += ':';
      out += NormalizeValue(values.empty() ? std::string_view() : std::string_view(values.front()));
    }
  }
  return out;
}

namespace {

// The signing key changes only with the timestamp's second, so each thread keeps the last one it
// derived instead of deriving it again for every request of that second.
const std::string& SigningKey(const std::string& timestamp, const std::string& secret) {
  struct Last {
    std::string timestamp, secret, key;
  };
  thread_local Last last;
  if (last.timestamp != timestamp || last.secret != secret || last.key.empty()) {
    last.key = CreateSignature(timestamp, secret);
    last.timestamp = timestamp;
    last.secret = secret;
  }
  return last.key;
}

}  // namespace

Status Config::SignRequest(http::Request& req) const {
  const int body_limit = max_body < 1 ? kDefaultMaxBody : max_body;
  if (req.url.host.empty()) req.url.host = host;
  if (req.url.scheme.empty()) req.url.scheme = "https";
  if (!account_key.empty()) {
    http::Values q = http::ParseQuery(req.url.raw_query);
    q["accountSwitchKey"] = {account_key};
    req.url.raw_query = http::EncodeQuery(q);
  }

  // The body is read once for its hash and put back for sending. A body that cannot be read
  // is not signed: sending it would send a truncated body under a signature of part of it.
  std::string content_hash;
  if (req.body) {
    std::string bytes;
    if (auto st = http::ReadAllInto(*req.body, bytes); !st.ok()) {
      return Errorf("failed to read request body: {}", st.error());
    }
    if (req.method == "POST" && !bytes.empty()) {
      size_t n = std::min(bytes.size(), static_cast<size_t>(body_limit));
      content_hash = Base64Encode(Sha256(std::string_view(bytes).substr(0, n)));
    }
    req.body = http::MakeBody(std::move(bytes));
  }

  AuthHeader auth;
  auth.client_token = client_token;
  auth.access_token = access_token;
  auth.timestamp = Timestamp(req.ctx.Now());
  auth.nonce = nonce_source ? nonce_source->NewUuid() : NewUuid();

  std::string path = req.url.EscapedPath();
  if (!req.url.raw_query.empty()) {
    path += '?';
    path += req.url.raw_query;
  }
  std::string unsigned_header = auth.String();
  std::string data;
  data.reserve(256 + path.size());
  for (std::string_view part : {std::string_view(req.method), std::string_view(req.url.scheme), std::string_view(req.url.host),
                                std::string_view(path)}) {
    data += part;
    data += '\t';
  }
  data += CanonicalizeHeaders(req.header, header_to_sign);
  data += '\t';
  data += content_hash;
  data += '\t';
  data += unsigned_header;

  // The header is the signed text with the signature after it.
  unsigned_header += "signature=";
  unsigned_header += CreateSignature(data, SigningKey(auth.timestamp, client_secret));
  req.header.Set("Authorization", std::move(unsigned_header));
  return Ok();
}

namespace {

// Spaces permits 1/rate seconds apart and lets up to ten permits' worth of idle time build up.
class Limiter {
 public:
  explicit Limiter(int rate)
      : per_request_(std::chrono::duration_cast<Duration>(std::chrono::seconds(1)) / rate), max_slack_(per_request_ * 10) {}

  // When the caller may go; the wait itself happens outside the lock.
  TimePoint Reserve(TimePoint now) {
    std::lock_guard<std::mutex> g(mu_);
    if (!started_) {
      started_ = true;
      next_ = now;
    } else if (now - next_ > max_slack_ + per_request_) {
      next_ = now - std::chrono::duration_cast<TimePoint::duration>(max_slack_);
    } else {
      next_ += std::chrono::duration_cast<TimePoint::duration>(per_request_);
    }
    return next_;
  }

 private:
  std::mutex mu_;
  Duration per_request_;
  Duration max_slack_;
  bool started_ = false;
  TimePoint next_;
};

std::mutex g_limiter_mu;
std::shared_ptr<Limiter> g_limiter;

}  // namespace

void Config::CheckRequestLimit(const Context& ctx, int limit) const {
  if (limit < 1) return;
  std::shared_ptr<Limiter> lim;
  {
    std::lock_guard<std::mutex> g(g_limiter_mu);
    if (!g_limiter) g_limiter = std::make_shared<Limiter>(limit);
    lim = g_limiter;
  }
  const TimePoint until = lim->Reserve(ctx.Now());
  if (until <= ctx.Now()) return;
  // A cancelled request (or a stopping provider) must not sit out its slot; its send then fails
  // with the context's error.
  (void)ctx.SleepUntil(until);
}

void ResetRequestLimiterForTesting() {
  std::lock_guard<std::mutex> g(g_limiter_mu);
  g_limiter.reset();
}

}  // namespace tivrak::apiclient::obrisk
