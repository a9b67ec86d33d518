/*
 * Builds a session that signs, sends, traces and decodes API requests. New applies the options
 * over defaults, and the resulting SessionImpl passes a request through Exec: context headers and
 * defaults first, then the body, the signature, the send, and last the decoding of the answer. The
 * order matters because the signature has to come after the changes to the request. Trace dumps
 * read bodies through BodyText, which puts the bytes back, and mask secrets before anything is
 * logged. Redirects come back to the same Sign through a weak reference to the session.
 */
#include "apiclient/session/session.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "apiclient/http/transport.h"
#include "base/rehearsal.h"
#include "base/text.h"

namespace tivrak::apiclient::session {

// The null check runs when New applies the option, not when the option is made, so a null client
// surfaces as an error from New. The captured pointer is copied, not moved, so one option can be
// applied to several sessions.
Option WithClient(std::shared_ptr<http::Client> client) {
  return [client = std::move(client)](Settings& s) -> Status {
    if (!client) return Error::New("client should not be nil");
    s.client = client;
    return Ok();
  };
}

Option WithSigner(std::shared_ptr<const obrisk::Signer> signer) {
  return [signer = std::move(signer)](Settings& s) -> Status {
    if (!signer) return Error::New("signer should not be nil");
    s.signer = signer;
    return Ok();
  };
}

Option WithLog(std::shared_ptr<log::Interface> log) {
  return [log = std::move(log)](Settings& s) -> Status {
    if (!log) return Error::New("logger should not be nil");
    s.log = log;
    return Ok();
  };
}

Option WithUserAgent(std::string user_agent) {
  return [ua = std::move(user_agent)](Settings& s) -> Status {
    if (ua.empty()) return Error::New("user agent should not be empty");
    s.user_agent = ua;
    return Ok();
  };
}

Option WithHTTPTracing(bool trace) {
  return [trace](Settings& s) -> Status {
    s.trace = trace;
    return Ok();
  };
}

// 0, like leaving the option out, means that Sign skips the limit check.
Option WithRequestLimit(int limit) {
  return [limit](Settings& s) -> Status {
    s.request_limit = limit;
    return Ok();
  };
}

// Built once, on the first call, and then shared; the reference stays valid for the rest of the
// program.
const std::string& DefaultUserAgent() {
  static const std::string ua = fmt::format("TivrakOB1Client/15.0.0 gcc/{}.{}.{}", __GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
  return ua;
}

ContextOption WithContextLog(std::shared_ptr<log::Interface> log) {
  return [log = std::move(log)](ContextOptions& o) { o.log = log; };
}

ContextOption WithContextHeaders(http::Header header) {
  return [header = std::move(header)](ContextOptions& o) { o.header = header; };
}

// Starts from empty options and does not merge those already in ctx. To have both a logger and
// headers, pass both in one call.
Context ContextWithOptions(const Context& ctx, const std::vector<ContextOption>& options) {
  auto o = std::make_shared<ContextOptions>();
  for (const auto& f : options) f(*o);
  return ctx.WithValue<ContextOptions>(std::move(o));
}

void CloseResponseBody(const http::Response& resp) {
  if (resp.body) resp.body->Close();
}

// ---- secret masking in trace dumps -----------------------------------------------------------

namespace {

constexpr std::string_view kMask = "[REDACTED]";

// A member name as the word list compares it: lower case, without "_", "-" and ".".
std::string Folded(std::string_view key) {
  // "client_key", "Client-Key" and "clientKey" all become "clientkey", so one spelling in the word
  // list covers them.
  std::string k;
  for (char c : key) {
    if (c == '_' || c == '-' || c == '.') continue;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // plain char can give for non-ASCII bytes.
    k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return k;
}

bool HoldsSecretWord(const std::string& k) {
  // These match anywhere in the folded name: "access_token" gives "accesstoken" and is a hit, and
  // so is "maxTokens". The words below must match the whole name, so "accessKeyId" is not a hit.
  for (std::string_view word : {"secret", "password", "passwd", "privatekey", "token", "passphrase"}) {
    if (k.find(word) != std::string::npos) return true;
  }
  // Credentials named by what they open: a storage account key, a TLS client key, a log
  // collector's code, a signing key, an edge-to-origin signature key.
  for (std::string_view word : {"accesskey", "clientkey", "collectorcode", "signkey", "qeltkey"}) {
    if (k == word) return true;
  }
  return false;
}

// The declared members of one request, as a context value.
struct DeclaredSecrets {
  SecretMembers members;
};

}  // namespace

// The value's type is local to this file, so other code can't read or replace the declaration
// except through this function. DeclaredFor picks it up for both the request and the response
// dump.
Context WithSecretMembers(const Context& ctx, SecretMembers members) {
  return ctx.WithValue<DeclaredSecrets>(std::make_shared<const DeclaredSecrets>(DeclaredSecrets{members}));
}

std::string MaskSecrets(std::string_view body, SecretMembers members) {
  // With exceptions turned off, a parse failure yields a discarded value instead of a throw. Text
  // that is not JSON is then returned as it came.
  auto j = nlohmann::ordered_json::parse(body, nullptr, false);
  if (j.is_discarded()) return std::string(body);
  std::vector<std::string> declared;
  declared.reserve(members.size());
  // Declared names are folded like the keys they are compared with; unfolded, "api_code" would
  // never equal "apicode".
  for (std::string_view m : members) declared.push_back(Folded(m));
  const auto secret = [&](std::string_view key) {
    const std::string k = Folded(key);
    return HoldsSecretWord(k) || std::find(declared.begin(), declared.end(), k) != declared.end();
  };
  // Walk the order-keeping tree so that the dump reads like the original.
  std::function<bool(nlohmann::ordered_json&)> mask = [&](nlohmann::ordered_json& v) -> bool {
    bool changed = false;
    if (v.is_object()) {
      for (auto it = v.begin(); it != v.end(); ++it) {
        // A secret's whole value is replaced, even an object or array: {"token":{"a":1}} becomes
        // {"token":"[REDACTED]"}. A null is kept, which shows that the member was not set.
        if (secret(it.key()) && !it.value().is_null()) {
          it.value() = kMask;
          changed = true;
        } else {
          // The recursive call must stand left of ||. With changed first, the short circuit would
          // stop the walk after the first hit and leave later siblings unmasked.
          changed = mask(it.value()) || changed;
        }
      }
    } else if (v.is_array()) {
      for (auto& e : v) changed = mask(e) || changed;
    }
    return changed;
  };
  // With nothing masked the original text is returned, spacing included; dump() would write it
  // compactly.
  if (!mask(j)) return std::string(body);
  return j.dump();
}

namespace {

// Gives back the bytes a dump read and then the failure that stopped it, so that whoever reads the
// body next sees the same failure instead of a body that merely looks short.
class ReplayThenFail final : public http::Reader {
 public:
  ReplayThenFail(std::string bytes, Error err) : bytes_(std::move(bytes)), err_(std::move(err)) {}
  Result<size_t> Read(char* buf, size_t n) override {
    // A read of 0 bytes means the saved bytes are used up, and from then on every read returns the
    // error. With 10 bytes and a 4-byte buffer the reads give 4, 4, 2, then the failure.
    if (auto r = bytes_.Read(buf, n); !r.ok() || *r > 0) return r;
    return err_;
  }

 private:
  http::BytesReader bytes_;
  Error err_;
};

// The body's unread bytes. A body that is not held in memory yet is read and put back, so that
// what is sent or decoded afterwards is unchanged; the view lasts as long as the body.
Result<std::string_view> BodyText(std::shared_ptr<http::Reader>& body) {
  // No body counts as an empty one, not as an error.
  if (!body) return std::string_view();
  // Already in memory: the view is handed out without copying or consuming, so the traced request
  // can still be sent and the answer still be decoded.
  if (auto* b = dynamic_cast<http::BytesReader*>(body.get())) return b->Remaining();
  std::string bytes;
  if (Status st = http::ReadAllInto(*body, bytes); !st.ok()) {
    body = std::make_shared<ReplayThenFail>(std::move(bytes), st.error());
    return st.error();
  }
  // The new reader has to own the bytes before the view is taken, since the view points into it.
  // Replacing the body afterwards leaves the view dangling.
  auto held = std::make_shared<http::BytesReader>(std::move(bytes));
  body = held;
  return held->Remaining();
}

// A body as a dump shows it: secret members masked, then cut to a few KiB.
std::string DumpBody(std::string_view body, SecretMembers members) { return log::Clip(MaskSecrets(body, members)); }

SecretMembers DeclaredFor(const http::Request& req) {
  const DeclaredSecrets* d = req.ctx.Value<DeclaredSecrets>();
  return d ? d->members : SecretMembers();
}

std::string DumpHeaders(const http::Header& header) {
  std::string out;
  for (const auto& [k, vs] : header) {
    // The name is canonicalised first because headers set through SetRaw may have another case;
    // "authorization" is masked too.
    bool secret = CanonicalHeaderKey(k) == "Authorization";
    for (const auto& v : vs) out += fmt::format("{}: {}\r\n", k, secret ? std::string(kMask) : v);
  }
  return out;
}

Result<std::string> DumpRequest(http::Request& req) {
  TIVRAK_ASSIGN_OR_RETURN(std::string_view body, BodyText(req.body));
  std::string out = fmt::format("{} {} HTTP/1.1\r\nHost: {}\r\n", req.method, req.url.RequestUri(), req.url.host);
  // Gives the size of the real body. The text below may be longer or shorter, as it is masked and
  // clipped.
  if (!body.empty()) out += fmt::format("Content-Length: {}\r\n", body.size());
  out += DumpHeaders(req.header);
  out += "\r\n";
  // DumpBody masks before it clips. The other way round, a long body would be cut in mid-JSON,
  // fail to parse and go out unmasked.
  out += DumpBody(body, DeclaredFor(req));
  return out;
}

Result<std::string> DumpResponse(http::Response& resp, SecretMembers members) {
  TIVRAK_ASSIGN_OR_RETURN(std::string_view body, BodyText(resp.body));
  std::string out = fmt::format("{} {}\r\n", resp.proto, resp.status);
  out += DumpHeaders(resp.header);
  out += "\r\n";
  out += DumpBody(body, members);
  return out;
}

class SessionImpl final : public Session, public std::enable_shared_from_this<SessionImpl> {
 public:
  // Needs a non-null signer, which New ensures. Members are initialised in the order they are
  // declared, so s_ is ready when secrets_ reads it, and both are when log_ wraps the logger.
  explicit SessionImpl(Settings s)
      : s_(std::move(s)), secrets_(s_.signer->Secrets()), log_(log::WithRedaction(s_.log, secrets_)) {}

  std::shared_ptr<http::Client> Client() const override { return s_.client; }

  // Whatever logger a line goes to, the credentials never reach it in the clear: the platform
  // may echo them in any header or text.
  std::shared_ptr<log::Interface> Log(const Context& ctx) const override {
    // A logger from the context takes precedence over the session's own. It is wrapped on each
    // call, while log_ was wrapped once in the constructor.
    if (const ContextOptions* o = ctx.Value<ContextOptions>(); o && o->log) return log::WithRedaction(o->log, secrets_);
    return log_;
  }

  std::vector<std::string> Secrets() const override { return secrets_; }

  // Used by Exec for the first request and by RedirectPolicy for later hops. The limit is looked
  // at after a successful signature only.
  Status Sign(http::Request& req) const override {
    TIVRAK_RETURN_IF_ERROR(s_.signer->SignRequest(req));
    if (s_.request_limit != 0) s_.signer->CheckRequestLimit(req.ctx, s_.request_limit);
    return Ok();
  }

  Result<http::Response> Exec(http::Request& req, JsonOut out, std::vector<JsonIn> in) const override {
    // The vector stands in for an optional argument: empty means that req keeps the body it has.
    if (in.size() > 1) return Errorf("{}: {}", ErrInvalidArguments, "'in' argument must have 0 or 1 value");
    // A rehearsed write sends nothing, whichever way its request was built.
    if (Rehearsal::Active(req.ctx)) return ErrRehearsed();
    auto logger = Log(req.ctx);
    if (const ContextOptions* o = req.ctx.Value<ContextOptions>(); o && o->header) {
      // Set before the defaults below, which fill in a header only when it is still empty; a
      // User-Agent given through the context therefore wins.
      for (const auto& [k, vs] : *o->header) req.header.SetRaw(k, vs);
    }
    // Rewritten before signing, so that the query being signed is the one that is sent.
    req.url.raw_query = http::EncodeQuery(http::ParseQuery(req.url.raw_query));
    if (req.header.Get("User-Agent").empty()) req.header.Set("User-Agent", s_.user_agent);
    if (req.header.Get("Content-Type").empty()) req.header.Set("Content-Type", "application/json");
    if (req.header.Get("Accept").empty()) req.header.Set("Accept", "application/json");
    if (req.url.scheme.empty()) req.url.scheme = "https";

    if (!in.empty()) {
      if (req.body) {
        logger->Warn(
            "Request body provided in both the request and the 'in' argument. This can lead to unexpected behavior. "
            "Please provide the body in only one of the two places; the 'in' argument is deprecated.");
      }
      // An input without an encoder is sent as the JSON text null. Whatever is encoded here
      // replaces a body already set on the request.
      auto encoded = in.front().encode ? in.front().encode() : Result<std::string>(std::string("null"));
      if (!encoded.ok()) return Errorf("{}: {}", ErrMarshalingInput, encoded.error().Message());
      http::SetBytesBody(req, std::move(*encoded));
    }

    // Signs last, once URL, headers and body are settled. A change added after this line would not
    // be seen by the signer.
    TIVRAK_RETURN_IF_ERROR(Sign(req));
    if (s_.trace) {
      // A failed dump is logged and does not stop the request. If reading the body failed, the
      // send meets the same failure through ReplayThenFail.
      if (auto dump = DumpRequest(req); dump.ok()) {
        logger->Debug(*dump);
      } else {
        logger->Error("Failed to dump request", "error", dump.error());
      }
    }

    TIVRAK_ASSIGN_OR_RETURN(http::Response resp, s_.client->Do(req));
    if (s_.trace) {
      if (auto dump = DumpResponse(resp, DeclaredFor(req)); dump.ok()) {
        logger->Debug(*dump);
      } else {
        logger->Error("Failed to dump response", "error", dump.error());
      }
    }

    if (!out) return resp;
    // A status outside 200 to 299 is not an error of Exec: the response comes back undecoded and
    // the caller must check status_code. 204 and 205 carry no content, so decoding them would fail
    // on empty input.
    if (resp.status_code < 200 || resp.status_code > 299 || resp.status_code == 204 || resp.status_code == 205) {
      return resp;
    }
    // Decoded where it lies: a large answer costs its size once, not once per copy.
    TIVRAK_ASSIGN_OR_RETURN(std::string_view bytes, BodyText(resp.body));
    if (Status st = out.decode(bytes); !st.ok()) {
      return Errorf("{}: {}", ErrUnmarshalingOutput, log::Clip(st.error().Message()));
    }
    return resp;
  }

 private:
  // Keep this order of declaration: the constructor initialises secrets_ from s_, and log_ from
  // both.
  Settings s_;
  std::vector<std::string> secrets_;
  std::shared_ptr<log::Interface> log_;
};

// Reports the retrying transport's events through a logging Interface.
class RetryableLogger final : public retryhttp::LeveledLogger {
 public:
  explicit RetryableLogger(std::shared_ptr<log::Interface> log) : log_(std::move(log)) {}

  void Error(std::string_view msg, const std::vector<log::Value>& kv) override {
    // Known messages are matched by their exact text and written as one sentence. Other texts fall
    // through to LogArgs with their key-value pairs, so a reworded message loses its form but not
    // its data.
    if (msg == "request failed") {
      log_->Errorf("{} {} request failed: {}", Arg(kv, "method"), Arg(kv, "url"), Arg(kv, "error"));
    } else if (msg == "error reading response body") {
      log_->Errorf("error reading response body: {}", Arg(kv, "error"));
    } else {
      log_->LogArgs(log::Level::kError, msg, kv);
    }
  }
  void Debug(std::string_view msg, const std::vector<log::Value>& kv) override {
    if (msg == "retrying request") {
      log_->Debugf("{}: retrying in {} ({} left)", Arg(kv, "request"), Arg(kv, "timeout"), Arg(kv, "remaining"));
    } else if (msg == "performing request") {
      log_->Debugf("{} {}", Arg(kv, "method"), Arg(kv, "url"));
    } else {
      log_->LogArgs(log::Level::kDebug, msg, kv);
    }
  }
  void Info(std::string_view msg, const std::vector<log::Value>& kv) override { log_->LogArgs(log::Level::kInfo, msg, kv); }
  void Warn(std::string_view msg, const std::vector<log::Value>& kv) override { log_->LogArgs(log::Level::kWarn, msg, kv); }

 private:
  static std::string Arg(const std::vector<log::Value>& kv, std::string_view key) {
    // The list alternates key and value. The bound i + 1 skips a last key without a value: with 5
    // entries, i takes 0 and 2. A key that is not text is passed over, and a missing one gives "".
    for (size_t i = 0; i + 1 < kv.size(); i += 2) {
      if (const std::string* k = kv[i].text(); k && *k == key) return kv[i + 1].String();
    }
    return "";
  }
  std::shared_ptr<log::Interface> log_;
};

}  // namespace

// Holds the session weakly because the session owns the client and the client owns this callback;
// a shared pointer would close the cycle and neither would be freed.
http::CheckRedirectFunc RedirectPolicy(std::weak_ptr<const Session> session) {
  return [session = std::move(session)](http::Request& next,
                                        const std::vector<std::shared_ptr<const http::Request>>& via) -> Status {
    // Compares with the first request of the chain, not with the previous hop. Ok without signing
    // lets the redirect go on, just without a new signature.
    if (!via.empty() && !http::RedirectKeepsCredentials(via.front()->url, next.url)) return Ok();
    // If the session is already gone, the redirect is likewise followed unsigned.
    if (auto self = session.lock()) return self->Sign(next);
    return Ok();
  };
}

std::shared_ptr<retryhttp::LeveledLogger> GetRetryableLogger(std::shared_ptr<log::Interface> log) {
  return std::make_shared<RetryableLogger>(std::move(log));
}

Result<std::shared_ptr<Session>> New(const std::vector<Option>& options) {
  Settings s;
  s.log = log::Default();
  s.user_agent = DefaultUserAgent();
  s.client = std::make_shared<http::Client>(http::NewTransport());
  // Options run in the given order over the defaults, so a later one overrides an earlier one, and
  // the first error ends New.
  for (const auto& o : options) TIVRAK_RETURN_IF_ERROR(o(s));
  // Done after the options so that the default configuration is loaded only when no signer was
  // given; its failure then can't affect callers who bring their own.
  if (!s.signer) {
    TIVRAK_ASSIGN_OR_RETURN(obrisk::Config cfg, obrisk::New());
    s.signer = std::make_shared<const obrisk::Config>(std::move(cfg));
  }
  auto impl = std::make_shared<SessionImpl>(std::move(s));
  // Must follow make_shared, as the policy needs a weak pointer to the finished session. It is set
  // on the client object itself and replaces a redirect policy that a client from WithClient
  // already had.
  impl->Client()->check_redirect = RedirectPolicy(impl);
  return std::shared_ptr<Session>(std::move(impl));
}

}  // namespace tivrak::apiclient::session
