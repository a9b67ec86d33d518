// The configure step both providers finish with: credentials chosen by precedence and checked,
// the user agent, the one session (with the provider's retry policy unless retries are off), the
// cache switch, and the operation context resources receive.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/http/transport.h"
#include "apiclient/log/log.h"
#include "apiclient/obrisk/obrisk.h"
#include "apiclient/retryhttp/retryhttp.h"
#include "apiclient/session/session.h"
#include "base/context.h"
#include "base/result.h"
#include "provider/core/cache/cache.h"
#include "provider/core/meta/meta.h"

namespace tivrak::provider::core {

namespace obrisk = apiclient::obrisk;
namespace retryhttp = apiclient::retryhttp;
namespace http = apiclient::http;

inline const Error ErrReadingCredentials = Error::New("error reading Tivrak Obrisk configuration");

inline constexpr std::string_view kDefaultCredentialsFile = "~/.obriskrc";
inline constexpr std::string_view kDefaultSection = "default";
inline constexpr int64_t kDefaultMaxBody = 131072;
inline constexpr int64_t kDefaultRetryMax = 10;
inline constexpr Duration kDefaultRetryWaitMin = std::chrono::seconds(1);
inline constexpr Duration kDefaultRetryWaitMax = std::chrono::seconds(30);
inline constexpr int64_t kMaxRetryMax = 50;
inline constexpr Duration kMaxRetryWait = std::chrono::hours(24);
inline constexpr int64_t kMaxRequestLimit = 1000;  // requests per second
inline constexpr int64_t kMaxMaxBody = int64_t{16} << 20;
// Whole seconds without a byte received before an attempt fails (default: the transport's).
inline constexpr const char* kStallTimeoutVariable = "TIVRAK_HTTP_STALL_TIMEOUT";
inline constexpr int64_t kMaxStallTimeoutSeconds = 86400;
inline constexpr std::string_view kProviderName = "terraform-provider-tivrak";
inline constexpr std::string_view kProviderVersion = "12.1.0";
inline constexpr std::string_view kTerraformHome = "https://www.terraform.io";

// "Terraform/<version> (+https://www.terraform.io) terraform-provider-tivrak/12.1.0".
std::string UserAgent(std::string_view terraform_version);

// The inline credentials of the provider block's `config`. `unknown` says that one of the four
// required values is not known yet (planning), which silences the incomplete-source warnings.
struct ConfigBearer {
  std::string access_token;
  std::string account_key;
  std::string client_secret;
  std::string client_token;
  std::string host;
  int64_t max_body = 0;
  bool unknown = false;
};

// Where the credentials came from, and the warnings about sources that were passed over because
// they were only partly set.
struct Credentials {
  obrisk::Config config;
  std::string source;  // "environment", "config block" or "credentials file"
  std::vector<std::pair<std::string, std::string>> warnings;  // summary, detail
};

// Environment (all four variables of the section set), else the config block (host and the three
// tokens non-empty), else the credentials file. `path` "" means ~/.obriskrc, `section` "" means
// "default".
// Every refusal names the setting and where it came from.
Result<Credentials> NewObriskConfig(std::string_view path, std::string_view section, const ConfigBearer& bearer);

// Where a credentials setting was read: its name there and the source ("TIVRAK_HOST in the
// environment", "host in the config block", ...).
struct SettingSource {
  std::string host, max_body;
};
Result<obrisk::Config> ValidateObriskrc(obrisk::Config config, const SettingSource& where);

struct ConfigureSettings {
  obrisk::Config credentials;
  std::string credentials_source;
  std::string user_agent;
  Context ctx = Context::Background();
  int64_t request_limit = 0;
  bool enable_cache = false;
  std::shared_ptr<cache::Cache> cache;  // null: the process-wide cache
  int64_t retry_max = 0;
  Duration retry_wait_min{0};
  Duration retry_wait_max{0};
  bool retry_disabled = false;
  // The transports of the session; the stall limit comes from kStallTimeoutVariable when set.
  http::TransportOptions transport;
  // The retrying session's transport in place of one of its own made from `transport` (a test
  // whose sessions share one pool of connections).
  std::shared_ptr<http::RoundTripper> round_tripper;
};

Status ValidateRetryConfiguration(const ConfigureSettings& s);
// request_limit from 0 (no limit) to kMaxRequestLimit.
Status ValidateRequestLimit(int64_t request_limit);
// The stall limit kStallTimeoutVariable sets, if any: whole seconds from 1 to a day.
Result<std::optional<Duration>> StallTimeoutFromEnvironment();

// A wait given in whole seconds as a time span. Spans past the range of Duration (about 292
// years) are held at its ends, so the checks report them as too long or negative rather than as
// whatever the overflow happens to give.
Duration WaitFromSeconds(int64_t seconds);

// Retries GET only, except rate-limited property-configuration and "/ostrel/" calls; a GET is
// also retried on 409.
retryhttp::CheckRetry OverrideRetryPolicy(retryhttp::CheckRetry base);
// On 429 the platform's rate-limit headers, measured against Date, give the wait (uncapped);
// otherwise the base wait.
retryhttp::Backoff OverrideBackoff(std::shared_ptr<apiclient::log::Interface> logger, retryhttp::Backoff base);
// The wait a rate-limit header names; nullopt when missing or unusable (logged).
std::optional<Duration> GetRateLimitBackoff(std::string_view header, const http::Response& resp,
                                            const apiclient::log::Interface& logger);

// RFC 1123 dates as HTTP sends them: "Mon, 02 Jan 2006 15:04:05 GMT".
Result<TimePoint> ParseRFC1123(std::string_view text);

// The session with the retrying transport, after defaults and checks. `settings` is updated with
// the defaults it filled.
Result<std::shared_ptr<apiclient::session::Session>> SessionWithRetry(ConfigureSettings& settings,
                                                                      std::vector<apiclient::session::Option> options);

// TIVRAK_HTTP_TRACE_ENABLED holds a true text.
bool HTTPTraceEnabled();

Result<std::shared_ptr<meta::OperationMeta>> ConfigureContext(ConfigureSettings settings);

}  // namespace tivrak::provider::core
