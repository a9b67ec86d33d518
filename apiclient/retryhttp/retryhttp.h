// The retrying transport: runs one request through repeated attempts with a pluggable retry
// policy, wait function and prepare-retry hook (which signs every attempt again), and adapts to
// the transport slot of an HTTP client.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "apiclient/http/client.h"
#include "apiclient/log/log.h"
#include "base/context.h"
#include "base/result.h"

namespace tivrak::apiclient::retryhttp {

inline constexpr Duration kDefaultRetryWaitMin = std::chrono::seconds(1);
inline constexpr Duration kDefaultRetryWaitMax = std::chrono::seconds(30);
inline constexpr int kDefaultRetryMax = 4;
inline constexpr size_t kRespReadLimit = 4096;

// Yields a new reader over the whole body, from its start.
using ReaderFunc = std::function<Result<std::shared_ptr<http::Reader>>()>;
// Checks a response the policy accepted; an error makes the policy decide again.
using ResponseHandlerFunc = std::function<Status(const http::Response&)>;

// A plain logger: receives one formatted line.
class Logger {
 public:
  virtual ~Logger() = default;
  virtual void Printf(const std::string& line) = 0;
};

// A leveled logger: a message and key-value pairs.
class LeveledLogger {
 public:
  virtual ~LeveledLogger() = default;
  virtual void Debug(std::string_view msg, const std::vector<log::Value>& kv) = 0;
  virtual void Error(std::string_view msg, const std::vector<log::Value>& kv) = 0;
  virtual void Info(std::string_view msg, const std::vector<log::Value>& kv) = 0;
  virtual void Warn(std::string_view msg, const std::vector<log::Value>& kv) = 0;
};

using AnyLogger = std::variant<std::monostate, std::shared_ptr<Logger>, std::shared_ptr<LeveledLogger>>;

// The process's standard logger on standard error, lines prefixed with the local date and time.
std::shared_ptr<Logger> StandardLogger();

struct RetryDecision {
  bool retry = false;
  std::optional<Error> err;
};

using CheckRetry = std::function<RetryDecision(const Context& ctx, const http::Response* resp, const std::optional<Error>& err)>;
using Backoff = std::function<Duration(Duration min, Duration max, int attempt, const http::Response* resp)>;
using ErrorHandler =
    std::function<Result<http::Response>(const http::Response* last, const std::optional<Error>& err, int attempts)>;
using PrepareRetry = std::function<Status(http::Request& req)>;
using RequestLogHook = std::function<void(Logger* logger, const http::Request& req, int attempt)>;
using ResponseLogHook = std::function<void(Logger* logger, const http::Response& resp)>;

// Body sources a request accepts: none, a body function, bytes, or a reader (read into memory).
using RawBody = std::variant<std::monostate, ReaderFunc, std::string, std::shared_ptr<http::Reader>>;

struct Request {
  ReaderFunc body;
  ResponseHandlerFunc response_handler;
  http::Request req;

  // Sets the body function, the content length and the request's get-body function.
  Status SetBody(RawBody raw);
  void SetResponseHandler(ResponseHandlerFunc f) { response_handler = std::move(f); }
  // A request with the same body and handler over a copy of the HTTP request carrying `ctx`.
  Request WithContext(const Context& ctx) const;
  // The whole body; empty for a request without body.
  Result<std::string> BodyBytes() const;
  // Appends the body to `out`; the number of bytes written.
  Result<int64_t> WriteTo(std::string& out) const;
};

Result<Request> FromRequest(http::Request req);
Result<Request> NewRequestWithContext(const Context& ctx, std::string method, std::string_view url, RawBody body);
Result<Request> NewRequest(std::string method, std::string_view url, RawBody body);

// The default retry policy: no retry once the context has ended, else the base policy.
RetryDecision DefaultRetryPolicy(const Context& ctx, const http::Response* resp, const std::optional<Error>& err);
// Doubling waits from min capped at max; Retry-After seconds on 429 and 503, uncapped.
Duration DefaultBackoff(Duration min, Duration max, int attempt, const http::Response* resp);
inline Status DefaultPrepareRetry(http::Request&) { return Ok(); }

class Client : public std::enable_shared_from_this<Client> {
 public:
  // None: a new HTTP client over a new pooled transport, made on first use.
  std::shared_ptr<http::Client> http_client;
  AnyLogger logger;
  Duration retry_wait_min = kDefaultRetryWaitMin;
  Duration retry_wait_max = kDefaultRetryWaitMax;
  // Retries after the first attempt: at most retry_max + 1 attempts.
  int retry_max = kDefaultRetryMax;
  RequestLogHook request_log_hook;
  ResponseLogHook response_log_hook;
  CheckRetry check_retry;
  Backoff backoff;
  ErrorHandler error_handler;
  PrepareRetry prepare_retry;

  Result<http::Response> Do(Request& req);
  Result<http::Response> Get(std::string_view url);
  Result<http::Response> Head(std::string_view url);
  Result<http::Response> Post(std::string_view url, std::string_view body_type, RawBody body);
  Result<http::Response> PostForm(std::string_view url, const http::Values& data);
  // A standard HTTP client whose transport runs every request through this client. The new
  // client shares ownership of this one, so this one must be owned by a shared_ptr (NewClient).
  std::shared_ptr<http::Client> StandardClient();

 private:
  http::Client& HttpClient();
  std::once_flag client_once_;
};

// A client with a new pooled transport, the standard logger, the default waits and retry maximum,
// DefaultRetryPolicy, DefaultBackoff and DefaultPrepareRetry.
std::shared_ptr<Client> NewClient();

// Adapts a Client to the transport slot of an HTTP client.
class RoundTripper final : public http::RoundTripper {
 public:
  explicit RoundTripper(std::shared_ptr<Client> client = nullptr) : client_(std::move(client)) {}
  Result<http::Response> RoundTrip(http::Request& req) override;
  void CloseIdleConnections() override;

 private:
  std::shared_ptr<Client> client_;
  std::once_flag once_;
};

}  // namespace tivrak::apiclient::retryhttp
