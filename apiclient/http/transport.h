// The libcurl transport: HTTPS over OpenSSL with one connection pool per transport, safe for any
// number of threads. Trust roots and proxies follow the usual Linux variables.
#pragma once

#include <memory>
#include <string>

#include "apiclient/http/client.h"
#include "base/clock.h"

namespace tivrak::apiclient::http {

// Transport failure classes the retry policy tells apart.
enum class TransportErrorKind {
  kUnsupportedScheme,
  kNoHost,
  kDns,
  kConnect,
  kTimeout,
  kConnectionReset,
  kEof,
  kUnknownAuthority,  // certificate signed by an authority we do not trust
  kCertificate,       // any other certificate verification failure
  kTls,
  kBody,              // the request body could not be read
  kTooLarge,          // the answer's body is over TransportOptions::max_body
  kOther,
};

class TransportError final : public ErrorRecord {
 public:
  TransportError(TransportErrorKind kind, std::string message, int curl_code = 0)
      : kind_(kind), message_(std::move(message)), curl_code_(curl_code) {}
  std::string Message() const override { return message_; }
  TransportErrorKind kind() const { return kind_; }
  int curl_code() const { return curl_code_; }

 private:
  TransportErrorKind kind_;
  std::string message_;
  int curl_code_;
};

// An attempt that receives (or sends) no byte for this long fails as a kTimeout transport failure.
inline constexpr Duration kDefaultStallTimeout = std::chrono::minutes(2);
// Far above any answer of the platform; the body of a larger one is not read into memory.
inline constexpr int64_t kMaxResponseBody = int64_t{128} << 20;

struct TransportOptions {
  // Trust roots; when empty, SSL_CERT_FILE and SSL_CERT_DIR, else the system store.
  std::string ca_file;
  std::string ca_dir;
  Duration connect_timeout = std::chrono::seconds(30);
  Duration tls_handshake_timeout = std::chrono::seconds(10);
  Duration idle_timeout = std::chrono::seconds(90);
  Duration keepalive = std::chrono::seconds(30);
  // Zero or less: no stall limit, only the context's deadline ends a silent transfer.
  Duration stall_timeout = kDefaultStallTimeout;
  int64_t max_body = kMaxResponseBody;
  // Proxy settings; when unset, read from HTTP_PROXY, HTTPS_PROXY and NO_PROXY (either case).
  bool proxy_from_environment = true;
};

// A new transport with its own connection pool.
std::shared_ptr<RoundTripper> NewTransport(TransportOptions options = {});
// The process-wide transport used by a Client without one.
const std::shared_ptr<RoundTripper>& DefaultTransport();

// The proxy URL for a request URL under the given variables ("" for a direct connection).
struct ProxySettings {
  std::string http_proxy, https_proxy, no_proxy;
  static ProxySettings FromEnvironment();
  std::string ProxyFor(const Url& url) const;
};

}  // namespace tivrak::apiclient::http
