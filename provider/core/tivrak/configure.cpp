#include "provider/core/tivrak/configure.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include <fmt/format.h>

#include "apiclient/http/client.h"
#include "apiclient/http/transport.h"
#include "base/crypto.h"
#include "base/text.h"
#include "base/time.h"
#include "provider/core/log/log.h"

namespace tivrak::provider::core {

namespace session = apiclient::session;

std::string UserAgent(std::string_view terraform_version) {
  return fmt::format("Terraform/{} (+{}) {}/{}", terraform_version, kTerraformHome, kProviderName, kProviderVersion);
}

// ---- credentials ----

namespace {

std::string EnvPrefix(std::string_view section) {
  std::string prefix = "TIVRAK";
  if (section != "default") {
    prefix += '_';
    for (char c : section) prefix += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return prefix;
}

std::string JoinNames(const std::vector<std::string>& names) {
  if (names.size() == 1) return names[0];
  std::vector<std::string> head(names.begin(), names.end() - 1);
  return Join(head, ", ") + " and " + names.back();
}

const char* IsAre(const std::vector<std::string>& names) { return names.size() == 1 ? "is" : "are"; }

std::string SourceText(std::string_view source, std::string_view path, std::string_view section) {
  if (source == "config block") return "the config block";
  if (source == "environment") return "the environment";
  return fmt::format("the credentials file {}, section {}", Quote(path), Quote(section));
}

Status CheckMaxBody(int64_t max_body, const std::string& where) {
  if (max_body >= 1 && max_body <= kMaxMaxBody) return Ok();
  return Error::New(fmt::format("{} ({}) must be from 1 to {} bytes", where, max_body, kMaxMaxBody));
}

Result<obrisk::Config> FromBearer(const ConfigBearer& b) {
  obrisk::Config c;
  c.host = b.host;
  c.client_token = b.client_token;
  c.client_secret = b.client_secret;
  c.access_token = b.access_token;
  c.account_key = b.account_key;
  c.max_body = static_cast<int>(kDefaultMaxBody);
  if (b.max_body != 0) {
    TIVRAK_RETURN_IF_ERROR(CheckMaxBody(b.max_body, "max_body in the config block"));
    c.max_body = static_cast<int>(b.max_body);
  }
  c.header_to_sign.clear();
  return c;
}

}  // namespace

Result<obrisk::Config> ValidateObriskrc(obrisk::Config config, const SettingSource& where) {
  if (Status st = config.Validate(); !st.ok()) {
    return Errorf("{}: {}: {}", ErrReadingCredentials, where.host, Text(st.error()));
  }
  if (Status st = CheckMaxBody(config.max_body, where.max_body); !st.ok()) {
    return Errorf("{}: {}", ErrReadingCredentials, Text(st.error()));
  }
  return config;
}

Result<Credentials> NewObriskConfig(std::string_view path_in, std::string_view section_in, const ConfigBearer& bearer) {
  const std::string section = section_in.empty() ? std::string(kDefaultSection) : std::string(section_in);
  const std::string path = path_in.empty() ? std::string(kDefaultCredentialsFile) : std::string(path_in);

  const std::string prefix = EnvPrefix(section);
  obrisk::Config env;
  if (env.FromEnv(section).ok()) {
    TIVRAK_ASSIGN_OR_RETURN(obrisk::Config c,
                            ValidateObriskrc(std::move(env), {prefix + "_HOST in the environment",
                                                              prefix + "_MAX_BODY in the environment"}));
    return Credentials{std::move(c), "environment", {}};
  }

  // Sources passed over because they were only partly set; a silent switch to another source
  // has sent requests with credentials the user did not mean.
  std::vector<std::string> env_set, env_missing;
  for (const char* suffix : {"HOST", "CLIENT_TOKEN", "CLIENT_SECRET", "ACCESS_TOKEN"}) {
    const std::string name = prefix + "_" + suffix;
    (std::getenv(name.c_str()) != nullptr ? env_set : env_missing).push_back(name);
  }
  std::vector<std::string> block_set, block_missing;
  for (const auto& [name, v] : {std::pair<const char*, const std::string*>{"host", &bearer.host},
                                {"access_token", &bearer.access_token},
                                {"client_token", &bearer.client_token},
                                {"client_secret", &bearer.client_secret}}) {
    (v->empty() ? block_missing : block_set).push_back(name);
  }
  auto warnings = [&](std::string_view used) {
    std::vector<std::pair<std::string, std::string>> out;
    if (bearer.unknown) return out;  // planning: the block may still be complete at apply
    const std::string where = SourceText(used, path, section);
    if (!env_set.empty()) {
      out.emplace_back("Incomplete Tivrak credentials in the environment",
                       fmt::format("{} {} set but {} {} not, so the credentials were taken from {}.",
                                   JoinNames(env_set), IsAre(env_set), JoinNames(env_missing), IsAre(env_missing),
                                   where));
    }
    if (used != "config block" && !block_set.empty() && !block_missing.empty()) {
      out.emplace_back("Incomplete config block",
                       fmt::format("The config block sets {} but not {}, so it was ignored and the credentials "
                                   "were taken from {}.",
                                   JoinNames(block_set), JoinNames(block_missing), where));
    }
    return out;
  };

  if (block_missing.empty()) {
    auto block = FromBearer(bearer);
    if (!block.ok()) return Errorf("{}: {}", ErrReadingCredentials, Text(block.error()));
    TIVRAK_ASSIGN_OR_RETURN(obrisk::Config c, ValidateObriskrc(std::move(*block), {"host in the config block",
                                                                                  "max_body in the config block"}));
    return Credentials{std::move(c), "config block", warnings("config block")};
  }

  obrisk::Config file;
  if (Status st = file.FromFile(path, section); !st.ok()) {
    return Errorf("{}: {}", ErrReadingCredentials, Text(st.error()));
  }
  const std::string in_file = fmt::format("in the credentials file {}, section {}", Quote(path), Quote(section));
  TIVRAK_ASSIGN_OR_RETURN(obrisk::Config c,
                          ValidateObriskrc(std::move(file), {"host " + in_file, "max_body " + in_file}));
  return Credentials{std::move(c), "credentials file", warnings("credentials file")};
}

// ---- retry settings ----

Status ValidateRetryConfiguration(const ConfigureSettings& s) {
  if (s.retry_max < 0 || s.retry_wait_min < Duration::zero() || s.retry_wait_max < Duration::zero()) {
    return Error::New(fmt::format(
        "wrong retry values: maximum number of retries ({}), minimum retry wait time ({}), maximum retry wait time "
        "({}) cannot be negative",
        s.retry_max, FormatDuration(s.retry_wait_min), FormatDuration(s.retry_wait_max)));
  }
  if (s.retry_wait_max < s.retry_wait_min) {
    return Error::New(fmt::format(
        "wrong retry values: maximum retry wait time ({}) cannot be lower than minimum retry wait time ({})",
        FormatDuration(s.retry_wait_max), FormatDuration(s.retry_wait_min)));
  }
  if (s.retry_max > kMaxRetryMax) {
    return Error::New(fmt::format(
        "wrong retry values: too many retries, maximum number of retries ({}) cannot be higher than {}", s.retry_max,
        kMaxRetryMax));
  }
  if (s.retry_wait_min > kMaxRetryWait || s.retry_wait_max > kMaxRetryWait) {
    return Error::New(fmt::format(
        "wrong retry values: retry wait time too long, minimum retry wait time ({}) cannot be higher than {} or "
        "maximum retry wait time ({}) cannot be higher than {}",
        FormatDuration(s.retry_wait_min), FormatDuration(kMaxRetryWait), FormatDuration(s.retry_wait_max),
        FormatDuration(kMaxRetryWait)));
  }
  return Ok();
}

Status ValidateRequestLimit(int64_t request_limit) {
  if (request_limit >= 0 && request_limit <= kMaxRequestLimit) return Ok();
  return Error::New(fmt::format("request_limit ({}) must be from 0 (no limit) to {} requests per second", request_limit,
                                kMaxRequestLimit));
}

Result<std::optional<Duration>> StallTimeoutFromEnvironment() {
  const char* v = std::getenv(kStallTimeoutVariable);
  if (v == nullptr || *v == '\0') return std::optional<Duration>();
  auto n = ParseInt(v, 10, 64);
  if (!n.ok() || *n < 1 || *n > kMaxStallTimeoutSeconds) {
    return Error::New(fmt::format("{} ({}) must be a whole number of seconds from 1 to {}", kStallTimeoutVariable, v,
                                  kMaxStallTimeoutSeconds));
  }
  return std::optional<Duration>(std::chrono::seconds(*n));
}

Duration WaitFromSeconds(int64_t seconds) {
  constexpr int64_t kLimit = Duration::max().count() / 1'000'000'000;
  if (seconds > kLimit) return Duration::max();
  if (seconds < -kLimit) return Duration::min();
  return std::chrono::seconds(seconds);
}

namespace {

bool IsPropertyHostnamesPath(std::string_view path) {
  constexpr std::string_view kPrefix = "/tumvel/v1/properties/";
  constexpr std::string_view kSuffix = "/hostnames";
  if (!path.starts_with(kPrefix) || !path.ends_with(kSuffix)) return false;
  if (path.size() <= kPrefix.size() + kSuffix.size()) return false;
  std::string_view id = path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
  return id.find('/') == std::string_view::npos;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

retryhttp::CheckRetry OverrideRetryPolicy(retryhttp::CheckRetry base) {
  return [base = std::move(base)](const Context& ctx, const http::Response* resp,
                                  const std::optional<Error>& err) -> retryhttp::RetryDecision {
    if (auto e = ctx.Err()) return {false, *e};
    const http::Request* req = resp ? resp->request.get() : nullptr;
    if (resp && resp->status_code == 429 && req) {
      const std::string& path = req->url.path;
      if (IsPropertyHostnamesPath(path) && req->method == "PATCH") return {false, std::nullopt};
      if (path.starts_with("/tumvel/")) return {true, std::nullopt};
      if (path.starts_with("/ostrel/")) return {true, std::nullopt};
    }
    bool is_get = false;
    if (resp) {
      is_get = req && req->method == "GET";
    } else if (err) {
      const auto* ue = As<http::UrlError>(*err);
      is_get = ue && Upper(ue->op()) == "GET";
    }
    if (!is_get) return {false, std::nullopt};
    if (resp && resp->status_code == 409) return {true, std::nullopt};
    return base(ctx, resp, err);
  };
}

// ---- rate-limit waits ----

Result<TimePoint> ParseRFC1123(std::string_view text) {
  auto bad = [&]() -> Error {
    return Error::New(fmt::format("parsing time {} as {}: cannot parse", Quote(text),
                                  Quote("Mon, 02 Jan 2006 15:04:05 MST")));
  };
  static constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // "Mon, 02 Jan 2006 15:04:05 MST"
  if (text.size() < 29) return bad();
  if (std::find(std::begin(kDays), std::end(kDays), text.substr(0, 3)) == std::end(kDays)) return bad();
  if (text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' || text[19] != ':' ||
      text[22] != ':' || text[25] != ' ') {
    return bad();
  }
  auto num = [&](size_t pos, size_t len, int& out) {
    out = 0;
    for (size_t i = pos; i < pos + len; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  int day, year, hour, minute, second;
  if (!num(5, 2, day) || !num(12, 4, year) || !num(17, 2, hour) || !num(20, 2, minute) || !num(23, 2, second)) {
    return bad();
  }
  auto mit = std::find(std::begin(kMonths), std::end(kMonths), text.substr(8, 3));
  if (mit == std::end(kMonths)) return bad();
  const int month = static_cast<int>(mit - std::begin(kMonths)) + 1;
  if (day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return bad();
  // Zone: an abbreviation of upper-case letters (offset 0, as HTTP dates are GMT), optionally
  // GMT followed by a signed hour offset.
  std::string_view zone = text.substr(26);
  int64_t offset = 0;
  size_t letters = 0;
  while (letters < zone.size() && std::isupper(static_cast<unsigned char>(zone[letters]))) ++letters;
  if (letters < 3) return bad();
  if (letters < zone.size()) {
    std::string_view rest = zone.substr(letters);
    if (zone.substr(0, letters) != "GMT" || rest.size() < 2 || (rest[0] != '+' && rest[0] != '-')) return bad();
    int h = 0;
    for (char c : rest.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return bad();
      h = h * 10 + (c - '0');
      if (h > 23) return bad();
    }
    offset = (rest[0] == '+' ? 1 : -1) * int64_t{h} * 3600;
  }
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  const time_t t = timegm(&tm);
  return TimePoint(std::chrono::seconds(static_cast<int64_t>(t) - offset));
}

std::optional<Duration> GetRateLimitBackoff(std::string_view header, const http::Response& resp,
                                            const apiclient::log::Interface& logger) {
  const std::string value = resp.header.Get(header);
  if (value.empty()) return std::nullopt;
  auto next = ParseRFC3339(value);
  if (!next.ok()) {
    logger.Errorf("Could not parse {} header: {}", header, next.error().Message());
    return std::nullopt;
  }
  const std::string date_text = resp.header.Get("Date");
  if (date_text.empty()) {
    logger.Warnf("No Date header for {}: {}", header, value);
    return std::nullopt;
  }
  auto date = ParseRFC1123(date_text);
  if (!date.ok()) {
    logger.Error("Could not parse Date header", "error", date.error());
    return std::nullopt;
  }
  const TimePoint at = next->ToTimePoint();
  if (at < *date) {
    logger.Warnf("{}: {} before Date: {}", header, value, date_text);
    return std::nullopt;
  }
  return std::chrono::duration_cast<Duration>(at - *date);
}

retryhttp::Backoff OverrideBackoff(std::shared_ptr<apiclient::log::Interface> logger, retryhttp::Backoff base) {
  return [logger = std::move(logger), base = std::move(base)](Duration min, Duration max, int attempt,
                                                               const http::Response* resp) -> Duration {
    if (resp && resp->status_code == 429) {
      for (std::string_view name : {"Tivrak-RateLimit-Next", "X-RateLimit-Next"}) {
        if (auto wait = GetRateLimitBackoff(name, *resp, *logger)) return *wait;
      }
    }
    return base(min, max, attempt, resp);
  };
}

// ---- session ----

bool HTTPTraceEnabled() {
  const char* v = std::getenv("TIVRAK_HTTP_TRACE_ENABLED");
  if (v == nullptr) return false;
  const std::string_view s(v);
  return s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True";
}

Result<std::shared_ptr<session::Session>> SessionWithRetry(ConfigureSettings& s, std::vector<session::Option> options) {
  if (s.retry_max == 0) s.retry_max = kDefaultRetryMax;
  if (s.retry_wait_min == Duration::zero()) s.retry_wait_min = kDefaultRetryWaitMin;
  if (s.retry_wait_max == Duration::zero()) s.retry_wait_max = kDefaultRetryWaitMax;
  TIVRAK_RETURN_IF_ERROR(ValidateRetryConfiguration(s));

  std::shared_ptr<retryhttp::Client> rc = retryhttp::NewClient();
  rc->retry_max = static_cast<int>(s.retry_max);
  rc->retry_wait_min = s.retry_wait_min;
  rc->retry_wait_max = s.retry_wait_max;
  options.push_back(session::WithClient(rc->StandardClient()));
  TIVRAK_ASSIGN_OR_RETURN(std::shared_ptr<session::Session> sess, session::New(options));

  // The hooks hold the session weakly: the session owns the client that owns them.
  std::weak_ptr<session::Session> weak = sess;
  rc->prepare_retry = [weak](http::Request& req) -> Status {
    auto locked = weak.lock();
    if (!locked) return Error::New("session is gone");
    return locked->Sign(req);
  };
  // The retrying transport follows redirects itself, so it needs the session's policy: its own
  // client never sees them.
  auto inner =
      std::make_shared<http::Client>(s.round_tripper ? s.round_tripper : http::NewTransport(s.transport));
  inner->check_redirect = session::RedirectPolicy(sess);
  rc->http_client = std::move(inner);
  rc->check_retry = OverrideRetryPolicy(retryhttp::DefaultRetryPolicy);
  std::shared_ptr<apiclient::log::Interface> logger = sess->Log(s.ctx);
  rc->backoff = OverrideBackoff(logger, retryhttp::DefaultBackoff);
  rc->logger = session::GetRetryableLogger(logger);
  return sess;
}

Result<std::shared_ptr<meta::OperationMeta>> ConfigureContext(ConfigureSettings s) {
  TIVRAK_RETURN_IF_ERROR(ValidateRequestLimit(s.request_limit));
  TIVRAK_ASSIGN_OR_RETURN(std::optional<Duration> stall, StallTimeoutFromEnvironment());
  if (stall) s.transport.stall_timeout = *stall;
  const std::string operation_id = NewUuid();
  std::shared_ptr<log::Logger> logger = log::FromContext(s.ctx, {"OperationID", operation_id});

  std::vector<session::Option> options = {
      session::WithSigner(std::make_shared<obrisk::Config>(s.credentials)),
      session::WithUserAgent(s.user_agent),
      session::WithLog(logger),
      session::WithHTTPTracing(HTTPTraceEnabled()),
      session::WithRequestLimit(static_cast<int>(s.request_limit)),
  };
  std::shared_ptr<session::Session> sess;
  if (s.retry_disabled) {
    options.push_back(session::WithClient(std::make_shared<http::Client>(http::NewTransport(s.transport))));
    TIVRAK_ASSIGN_OR_RETURN(sess, session::New(options));
  } else {
    TIVRAK_ASSIGN_OR_RETURN(sess, SessionWithRetry(s, std::move(options)));
  }

  (s.cache ? s.cache : cache::Global())->Enable(s.enable_cache);

  TIVRAK_ASSIGN_OR_RETURN(std::shared_ptr<meta::OperationMeta> m, meta::New(sess, logger->HCLog(), operation_id));
  m->set_configured(meta::Configured{
      .request_limit = s.request_limit,
      .retry_max = s.retry_max,
      .retry_wait_min = s.retry_wait_min,
      .retry_wait_max = s.retry_wait_max,
      .retry_disabled = s.retry_disabled,
      .cache_enabled = s.enable_cache,
      .credentials_source = s.credentials_source,
      .host = s.credentials.host,
  });
  return m;
}

}  // namespace tivrak::provider::core
