// The API-client session: the one object every API client talks to the platform through. It fills
// request defaults, encodes the JSON body, signs, sends, and decodes a JSON answer.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/http/client.h"
#include "apiclient/log/log.h"
#include "apiclient/obrisk/obrisk.h"
#include "apiclient/retryhttp/retryhttp.h"
#include "base/context.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {

inline const Error ErrInvalidArguments = Error::New("invalid arguments provided");
inline const Error ErrMarshalingInput = Error::New("marshaling input");
inline const Error ErrUnmarshalingOutput = Error::New("unmarshaling output");

// A request record to encode as the JSON body.
struct JsonIn {
  std::function<Result<std::string>()> encode;
};
// A response record to decode a 2xx JSON answer into.
struct JsonOut {
  std::function<Status(std::string_view)> decode;
  explicit operator bool() const { return static_cast<bool>(decode); }
};

// JsonIn/JsonOut over declare-once records (base/json.h). The record must outlive the call.
template <typename T>
JsonIn In(const T& record) {
  return JsonIn{[&record]() { return json::Marshal(record); }};
}
// A temporary would be gone before the body is encoded.
template <typename T>
JsonIn In(const T&& record) = delete;
template <typename T>
JsonOut Out(T& record) {
  return JsonOut{[&record](std::string_view text) { return json::Unmarshal(text, record); }};
}

class Session {
 public:
  virtual ~Session() = default;
  virtual std::shared_ptr<http::Client> Client() const = 0;
  // Sends `req`. With `out`, a 2xx answer other than 204 and 205 is decoded into it (the body stays
  // readable). At most one `in` record, which becomes the JSON body. A non-2xx answer is not an
  // error here: the caller decodes it.
  virtual Result<http::Response> Exec(http::Request& req, JsonOut out, std::vector<JsonIn> in) const = 0;
  virtual std::shared_ptr<log::Interface> Log(const Context& ctx) const = 0;
  // Signs the request, then waits for the request-rate limiter.
  virtual Status Sign(http::Request& req) const = 0;
  // The configured credentials, which no log line or diagnostic shows in the clear.
  virtual std::vector<std::string> Secrets() const { return {}; }

  Result<http::Response> Exec(http::Request& req) const { return Exec(req, JsonOut{}, std::vector<JsonIn>{}); }
  Result<http::Response> Exec(http::Request& req, JsonOut out) const { return Exec(req, std::move(out), std::vector<JsonIn>{}); }
  Result<http::Response> Exec(http::Request& req, JsonOut out, JsonIn in) const {
    std::vector<JsonIn> v;
    v.push_back(std::move(in));
    return Exec(req, std::move(out), std::move(v));
  }
};

// What the options set while a session is built.
struct Settings {
  std::shared_ptr<http::Client> client;
  std::shared_ptr<const obrisk::Signer> signer;
  std::shared_ptr<log::Interface> log;
  bool trace = false;
  std::string user_agent;
  int request_limit = 0;
};

using Option = std::function<Status(Settings&)>;

Option WithClient(std::shared_ptr<http::Client> client);
Option WithSigner(std::shared_ptr<const obrisk::Signer> signer);
Option WithLog(std::shared_ptr<log::Interface> log);
Option WithUserAgent(std::string user_agent);
Option WithHTTPTracing(bool trace);
Option WithRequestLimit(int limit);

// The session's redirect policy, for its own client and any client under it (such as the one a
// retrying transport sends through): a hop that stays on the original host or one of its
// subdomains is signed again; a hop elsewhere goes unsigned, and the HTTP client does not copy
// Authorization there, so no token or signature reaches another host.
http::CheckRedirectFunc RedirectPolicy(std::weak_ptr<const Session> session);

// The default user agent, naming this library, its version and the compiler it was built with.
const std::string& DefaultUserAgent();

Result<std::shared_ptr<Session>> New(const std::vector<Option>& options = {});

// Per-call options carried by a context: a logger and extra headers.
struct ContextOptions {
  std::shared_ptr<log::Interface> log;
  std::optional<http::Header> header;
};
using ContextOption = std::function<void(ContextOptions&)>;
ContextOption WithContextLog(std::shared_ptr<log::Interface> log);
ContextOption WithContextHeaders(http::Header header);
// A child context carrying a fresh options record; an inner record hides an outer one entirely.
Context ContextWithOptions(const Context& ctx, const std::vector<ContextOption>& options);

// Closes a response body, ignoring any error.
void CloseResponseBody(const http::Response& resp);

// The leveled logger the retrying transport reports through, over a logging Interface.
std::shared_ptr<retryhttp::LeveledLogger> GetRetryableLogger(std::shared_ptr<log::Interface> log);

// The JSON members an API declares secret, whatever they are called: whole names, compared as
// the word list is (letter case, "_", "-" and "." ignored). The names must outlive every request
// sent with them (each API client's list is static).
using SecretMembers = std::span<const std::string_view>;

// A child context whose requests' trace dumps also mask `members`; the frame's clients send every
// request of their API with theirs.
Context WithSecretMembers(const Context& ctx, SecretMembers members);

// Replaces the values of secret-bearing members of a JSON text: those whose names hold a secret
// word (secrets, passwords, private keys, tokens), and `members`. Other text comes back unchanged.
// Trace dumps go through it.
std::string MaskSecrets(std::string_view body, SecretMembers members = {});

}  // namespace tivrak::apiclient::session
