// The one operation frame of the API clients. An operation is a row (its name for the debug log,
// its sentinel, method, success status or statuses, error style, and whether it logs) plus what
// the request record gives for this call (validation result, path, query, headers, body). Run
// performs the common steps: log the name, stop on an invalid request, build, execute, check the
// success status, turn any other answer into the client's error record, and run the operation's
// own post-processing.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "apiclient/errs/errs.h"
#include "apiclient/errs/problem.h"
#include "apiclient/frame/style.h"
#include "apiclient/frame/table.h"
#include "apiclient/http/message.h"
#include "apiclient/log/log.h"
#include "base/context.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::frame {

// Error bodies are read up to this many bytes; the rest is left unread.
inline constexpr size_t kMaxErrorBody = size_t{4} << 20;

// How an operations table writes a row: method, accepted status and error style, then options,
// e.g. Post(200, kNewLine).Or(204) or Get(200, kNewLine).Quiet().
struct Row {
  std::string_view method;
  int status;
  ErrorStyle style = kOlder;
  int also_status = 0;
  bool quiet = false;
  int third_status = 0;
  std::string_view debug_line = {};  // empty: the operation's name
  int below = 0;                     // every status under it is success too; 0 for none
  std::string_view raw_words = {};   // non-empty: the success body is the result, as bytes
  bool log_after_validation = false;

  // A further accepted success status (at most two).
  constexpr Row Or(int other) const {
    Row r = *this;
    (r.also_status == 0 ? r.also_status : r.third_status) = other;
    return r;
  }
  // The style's Named texts (see ErrorStyle::Named).
  constexpr Row Named(std::string_view build, std::string_view transport) const {
    Row r = *this;
    r.style = style.Named(build, transport);
    return r;
  }
  // The style's Worded texts (see ErrorStyle::Worded).
  constexpr Row Worded(std::string_view build, std::string_view transport) const {
    Row r = *this;
    r.style = style.Worded(build, transport);
    return r;
  }
  // No debug line.
  constexpr Row Quiet() const {
    Row r = *this;
    r.quiet = true;
    return r;
  }
  // A debug line other than the operation's name.
  constexpr Row DebugLine(std::string_view line) const {
    Row r = *this;
    r.debug_line = line;
    return r;
  }
  // Every status under `limit` is success as well (an API that answers 200, 202 or 204 at will).
  constexpr Row Below(int limit) const {
    Row r = *this;
    r.below = limit;
    return r;
  }
  // The success body is the result as it came, byte for byte: the session neither reads nor
  // decodes it. A body that cannot be read fails "<sentinel>: <words>: <read error>".
  constexpr Row Raw(std::string_view words) const {
    Row r = *this;
    r.raw_words = words;
    return r;
  }
  // The debug line only once the request is valid: an invalid one logs nothing.
  constexpr Row LogAfterValidation() const {
    Row r = *this;
    r.log_after_validation = true;
    return r;
  }
};
constexpr Row Get(int status, ErrorStyle style) { return {"GET", status, style}; }
constexpr Row Post(int status, ErrorStyle style) { return {"POST", status, style}; }
constexpr Row Put(int status, ErrorStyle style) { return {"PUT", status, style}; }
constexpr Row Patch(int status, ErrorStyle style) { return {"PATCH", status, style}; }
constexpr Row Delete(int status, ErrorStyle style) { return {"DELETE", status, style}; }
// An operation made of other operations: it sends nothing itself; the row words its debug line
// and its failures.
constexpr Row Composed(ErrorStyle style) { return {"", 0, style}; }

// A fixed row of an operation.
struct Op {
  std::string_view name;   // the debug line, e.g. "GetDomain"
  const Error& sentinel;   // the operation's own error value
  std::string_view method; // "GET", "POST", ...
  int status;              // the accepted success status
  ErrorStyle style = kOlder;
  int also_status = 0;     // a second accepted success status; 0 for none
  bool quiet = false;      // no debug line
  int third_status = 0;    // a third one; 0 for none
  int below = 0;           // every status under it is accepted too; 0 for none
  std::string_view raw_words = {};  // see Row::Raw
  bool log_after_validation = false;  // no debug line for an invalid request

  static constexpr Op Of(std::string_view name, const Error& sentinel, const Row& row) {
    return Op{row.debug_line.empty() ? name : row.debug_line, sentinel, row.method, row.status, row.style,
              row.also_status, row.quiet, row.third_status, row.below, row.raw_words,
              row.log_after_validation};
  }
  // The same operation without its debug line, for a body that has written it already.
  constexpr Op Quiet() const {
    Op o = *this;
    o.quiet = true;
    return o;
  }
  bool Accepts(int code) const {
    return code == status || (also_status != 0 && code == also_status) || (third_status != 0 && code == third_status) ||
           (below != 0 && code < below);
  }
};

// Where a successful JSON answer is decoded to, or, for a Raw row, the text its bytes go to.
struct Target {
  void* value = nullptr;
  const json::Codec* codec = nullptr;
  std::string* bytes = nullptr;
  bool empty() const { return value == nullptr; }
};

// Text escaped as one path segment; a segment of dots only has its dots escaped too.
std::string Segment(std::string_view text);

namespace detail {
// A request field as one path segment: text escaped, integers in decimal.
template <typename T>
std::string PathPart(const T& v) {
  if constexpr (std::is_integral_v<T>) {
    return std::to_string(v);
  } else {
    return Segment(std::string_view(v));
  }
}
// A request field as a query value: flags as "true"/"false", integers in decimal, text as it is.
template <typename T>
std::string QueryText(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(v);
  } else if constexpr (requires { v.has_value(); }) {
    return QueryText(*v);
  } else {
    return std::string(std::string_view(v));
  }
}
// Set: true, non-zero, non-empty or present.
template <typename T>
bool IsSet(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v;
  } else if constexpr (std::is_integral_v<T>) {
    return v != 0;
  } else if constexpr (requires { v.has_value(); }) {
    return v.has_value();
  } else {
    return !std::string_view(v).empty();
  }
}
// The template with each "{}" replaced by the next part, in order.
std::string FillPath(std::string_view tmpl, std::initializer_list<std::string> parts);
}  // namespace detail

// What one call sends. Query pairs are sent in byte order of their keys whatever order they are
// added in; header names are made canonical.
struct Call {
  Call(Status valid, std::string path) : valid(std::move(valid)), path(std::move(path)) {}
  // A call for the request: validated by its own Validate when it has one, the path starting at
  // the client's base.
  template <typename R>
  static Call For(std::string_view base, const R& req) {
    if constexpr (requires { req.Validate(); }) {
      return Call(req.Validate(), std::string(base));
    } else {
      return Call(Ok(), std::string(base));
    }
  }
  static Call For(std::string_view base) { return Call(Ok(), std::string(base)); }

  Status valid;  // the request record's validation; an error stops the call before sending
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::pair<std::string, std::string>> log_fields;
  // The JSON body: a record to encode, or raw text sent as it is.
  std::function<Result<std::string>()> body;

  // Appends the template to the path, each "{}" filled with the next part as one path segment.
  template <typename... Parts>
  Call& Path(std::string_view tmpl, const Parts&... parts) {
    path += detail::FillPath(tmpl, {detail::PathPart(parts)...});
    return *this;
  }
  template <typename T>
  Call& Query(std::string key, const T& value) {
    query.emplace_back(std::move(key), detail::QueryText(value));
    return *this;
  }
  // One pair per element, in the list's order; none for an empty list.
  template <typename L>
  Call& QueryEach(const std::string& key, const L& values) {
    for (const auto& v : values) query.emplace_back(key, detail::QueryText(v));
    return *this;
  }
  Call& QueryIf(bool cond, std::string key, std::string value) {
    if (cond) query.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  // Sent only when the value is set (true, non-zero, non-empty or present).
  template <typename T>
  Call& QueryIfSet(std::string key, const T& value) {
    if (detail::IsSet(value)) Query(std::move(key), value);
    return *this;
  }
  // A key and value the debug line carries beside the operation's name: identifiers, never
  // secrets.
  template <typename T>
  Call& LogField(std::string key, const T& value) {
    log_fields.emplace_back(std::move(key), detail::QueryText(value));
    return *this;
  }
  Call& Header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  Call& HeaderIf(bool cond, std::string name, std::string value) {
    if (cond) headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  // A body sent as it is, not encoded (a bundle, an item's value); it names its own
  // "Content-Type" where JSON is not the right one.
  Call& Bytes(std::string bytes) {
    body = [b = std::move(bytes)]() -> Result<std::string> { return b; };
    return *this;
  }
  // The same, read when the request is built.
  Call& Bytes(std::function<Result<std::string>()> read) {
    body = std::move(read);
    return *this;
  }
  template <typename T>
  Call& Body(T record) {
    body = [r = std::move(record)]() { return json::Marshal(r); };
    return *this;
  }
};

// Runs after the success status, on the decoded result; an error ends the call with it.
template <typename R>
using PostProcess = std::function<Status(R& result, const http::Response& answer)>;

// The failures worded before there is an answer: an invalid request, a request that cannot be
// built, a call that gets no answer.
enum class Failure { kInvalid, kBuild, kTransport };

// What the frame needs of a client: its session's logger and Exec, its package's "struct
// validation" value and its error-record decoder.
class Client {
 public:
  virtual ~Client() = default;
  virtual std::shared_ptr<log::Interface> Log(const Context& ctx) const = 0;
  // Sends the request; on a 2xx answer other than 204 and 205 decodes its body into the target.
  virtual Result<http::Response> Exec(http::Request& req, Target out) const = 0;
  // Turns an answer with an unexpected status into the package's error value.
  virtual Error DecodeError(const http::Response& answer) const = 0;
  virtual const Error& StructValidation() const = 0;
  // The text of a failure around its cause (the validation detail, the builder's or the session's
  // error), as the row's style words it: the one place a failure before an answer is worded.
  Error Failed(const Op& op, Failure failure, const Error& cause) const;
  // The credentials an error answer may echo; DecodeError reads its body with them redacted.
  virtual std::vector<std::string> Secrets() const { return {}; }
  // The JSON members the client's API declares secret (session::SecretMembers).
  virtual std::span<const std::string_view> secret_members() const { return {}; }
  // DecodeError over the answer with those credentials redacted from its body and its secret
  // members masked as traces mask them: the one way an error answer is decoded, so that no
  // diagnostic quotes a secret the platform echoed.
  Error DecodeRedacted(http::Response answer) const;
};

// Another client in all but what it overrides (its error decoding, say): logger, requests, the
// "struct validation" value and the credentials to redact are the base's.
class Delegating : public Client {
 public:
  explicit Delegating(const Client& base) : base_(base) {}
  std::shared_ptr<log::Interface> Log(const Context& ctx) const override { return base_.Log(ctx); }
  Result<http::Response> Exec(http::Request& req, Target out) const override { return base_.Exec(req, out); }
  Error DecodeError(const http::Response& answer) const override { return base_.DecodeError(answer); }
  const Error& StructValidation() const override { return base_.StructValidation(); }
  std::vector<std::string> Secrets() const override { return base_.Secrets(); }
  std::span<const std::string_view> secret_members() const override { return base_.secret_members(); }

 protected:
  const Client& base() const { return base_; }

 private:
  const Client& base_;
};

// The first two steps, for an operation that does more between its validation and its request
// (and then runs Quiet()) or sends nothing itself: the debug line, then an invalid request worded
// by the row's style.
Status Start(const Context& ctx, const Client& client, const Op& op, const Status& valid);

// The common steps. On success `out` holds the decoded answer and `answer` the HTTP response
// (body closed).
Status RunErased(const Context& ctx, const Client& client, const Op& op, Call call, Target out,
                 const std::function<Status(const http::Response&)>& post);

namespace detail {
template <typename R>
struct PostOf {
  using type = PostProcess<R>;
};
template <>
struct PostOf<void> {
  using type = std::nullptr_t;
};
}  // namespace detail

namespace detail {
// A result a Raw row fills with the body's bytes: text, or a named text type.
template <typename R>
std::string* TextOf(R& r) {
  if constexpr (std::is_same_v<R, std::string>) {
    return &r;
  } else if constexpr (std::is_base_of_v<json::NamedString, R>) {
    return &r.value;
  } else {
    return nullptr;
  }
}
}  // namespace detail

// Run<void> is for operations without a result record.
template <typename R>
Answer<R> Run(const Context& ctx, const Client& client, const Op& op, Call call,
              typename detail::PostOf<R>::type post = nullptr) {
  if constexpr (std::is_void_v<R>) {
    return RunErased(ctx, client, op, std::move(call), Target{}, nullptr);
  } else {
    R out{};
    std::function<Status(const http::Response&)> p;
    if (post) p = [&](const http::Response& a) { return post(out, a); };
    Target target{&out, &json::CodecFor<R>()};
    if (!op.raw_words.empty()) {
      target = Target{};
      target.bytes = detail::TextOf(out);
    }
    TIVRAK_RETURN_IF_ERROR(RunErased(ctx, client, op, std::move(call), target, p));
    return out;
  }
}

// ---- error records ----

// Reads an error answer's body, at most kMaxErrorBody bytes.
Result<std::string> ReadErrorBody(const http::Response& answer);

// The logger for the context of the answer's request (a background context without one).
std::shared_ptr<log::Interface> AnswerLog(const Client& client, const http::Response& answer);

// Where a decoded problem record's status comes from: the HTTP status whatever the body says, or
// the body's own "status" where it carries one.
enum class ProblemStatus { kAnswer, kBodyFirst };

// The usual decoding of a problem-details body into Rec: read (on failure: logged, title "Failed
// to read error body", the read error as detail), decode (on failure: logged, the fallback title
// naming `api`, the unescaped body as detail), then the HTTP status into `status` (with kBodyFirst
// only where a decoded body left it 0).
template <typename Rec, typename S>
Rec DecodeProblem(const Client& client, const http::Response& answer, std::string_view api, S Rec::*status,
                  ProblemStatus from = ProblemStatus::kAnswer);

// A target for Is that an API error record matches by its HTTP status alone (errs/problem.h).
using errs::StatusTarget;
using errs::TargetStatus;

// "API error: \n" and the record as JSON indented with tabs; "error marshaling API error: %s"
// when it cannot be encoded.
std::string ApiErrorText(const void* record, const json::Codec& codec);
template <typename Rec>
std::string ApiErrorText(const Rec& r) {
  return ApiErrorText(&r, json::CodecFor<Rec>());
}

template <typename Rec, typename S>
Rec DecodeProblem(const Client& client, const http::Response& answer, std::string_view api, S Rec::*status,
                  ProblemStatus from) {
  Rec rec{};
  Result<std::string> body = ReadErrorBody(answer);
  if (!body.ok()) {
    AnswerLog(client, answer)->Errorf("reading error response body: {}", body.error().Message());
    rec.*status = static_cast<S>(answer.status_code);
    rec.Title = "Failed to read error body";
    rec.Detail = body.error().Message();
    return rec;
  }
  bool decoded = true;
  if (Status st = json::Unmarshal(*body, rec); !st.ok()) {
    AnswerLog(client, answer)->Errorf("could not unmarshal API error: {}", log::Clip(st.error().Message()));
    rec.Title = fmt::format("Failed to unmarshal error body. {} API failed. Check details for more information.", api);
    rec.Detail = errs::UnescapeContent(*body);
    decoded = false;
  }
  if (!decoded || from == ProblemStatus::kAnswer || rec.*status == S{}) {
    rec.*status = static_cast<S>(answer.status_code);
  }
  return rec;
}

}  // namespace tivrak::apiclient::frame
