// Signing credentials and OB1-HMAC-SHA256 request signing. A Config holds one account's
// credentials (from a credentials-file section or the environment) and signs requests with them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/http/message.h"
#include "base/context.h"
#include "base/crypto.h"
#include "base/result.h"

namespace tivrak::apiclient::obrisk {

inline constexpr int kDefaultMaxBody = 131072;
inline constexpr std::string_view kAuthScheme = "OB1-HMAC-SHA256";

inline const Error ErrEnvOptionMissing = Error::New("required option is missing from env");
inline const Error ErrFileOptionMissing = Error::New("required option is missing from obriskrc");
inline const Error ErrSectionNotFound = Error::New("provided config section does not exist");
inline const Error ErrLoadingFile = Error::New("loading config file");
inline const Error ErrHostTrailingSlash = Error::New("host must not contain '/' at the end");
inline const Error ErrHostEmpty = Error::New("host must not be empty");
inline const Error ErrHostInvalid = Error::New("host must be a DNS name or an IP address with an optional port");

// A credentials file larger than this is refused unread.
inline constexpr int64_t kMaxCredentialsFile = int64_t{1} << 20;

// The signing interface every session signs through.
class Signer {
 public:
  virtual ~Signer() = default;
  // Waits for the process-wide request-rate limiter on the context's clock. A limit below 1
  // returns at once. The wait ends early when the context ends.
  virtual void CheckRequestLimit(const Context& ctx, int limit) const = 0;
  // Fills a missing host and scheme, adds the account switch key to the query and sets the
  // Authorization header. Fails only when the body cannot be read for hashing.
  virtual Status SignRequest(http::Request& req) const = 0;
  // The credential values that no log or trace line may show, whatever carries them there.
  virtual std::vector<std::string> Secrets() const { return {}; }
};

struct Config : Signer {
  std::string host;
  std::string client_token;
  std::string client_secret;  // the key of the signing-key derivation; never sent
  std::string access_token;
  std::string account_key;
  std::vector<std::string> header_to_sign;
  int max_body = kDefaultMaxBody;
  // Read from the credentials file and kept; nothing acts on them.
  int request_limit = 0;
  bool debug = false;

  // What New loads: a credentials file (when not empty), its section, and whether the
  // environment is tried first.
  std::string file;
  std::string section = "default";
  bool env = false;

  // Draws the signature nonces; none means random UUIDs from the secure source.
  std::shared_ptr<UuidGenerator> nonce_source;

  // Fills this record from one section of an INI file; see the error values above. Only a
  // regular file (after resolving links) of at most kMaxCredentialsFile bytes is read.
  Status FromFile(std::string_view path, std::string_view section);
  // Fills this record from TIVRAK_<SECTION>_HOST and its siblings (TIVRAK_HOST for "default").
  Status FromEnv(std::string_view section);
  // Checks the host: a DNS name or an IP address (IPv6 in brackets), optionally ":port", and
  // nothing else, since it is put in front of every request path.
  Status Validate() const;

  void CheckRequestLimit(const Context& ctx, int limit) const override;
  Status SignRequest(http::Request& req) const override;
  // The client secret, the access token and the client token.
  std::vector<std::string> Secrets() const override { return {client_secret, access_token, client_token}; }
};

using Option = std::function<void(Config&)>;

// A record with max body 131072 and section "default", adjusted by the options, then filled from
// the environment (when `env`) or the file (when `file` is set).
Result<Config> New(const std::vector<Option>& options = {});

// Expands a leading "~" to the user's home directory.
Result<std::string> ExpandHomeDir(std::string_view path);

// "20240102T15:04:05+0000": the time in UTC.
std::string Timestamp(TimePoint t);

// The fields of one Authorization header.
struct AuthHeader {
  std::string client_token;
  std::string access_token;
  std::string timestamp;
  std::string nonce;
  std::string signature;
  // "OB1-HMAC-SHA256 client_token=..;access_token=..;timestamp=..;nonce=..;" and, when the
  // signature is set, "signature=.." after it.
  std::string String() const;
};

// The pieces of a signature, exposed for tests and diagnostics.
std::string CanonicalizeHeaders(const http::Header& header, const std::vector<std::string>& names);
// Base64 of HMAC-SHA256 of `message` keyed with the bytes of `key`.
std::string CreateSignature(std::string_view message, std::string_view key);

}  // namespace tivrak::apiclient::obrisk
