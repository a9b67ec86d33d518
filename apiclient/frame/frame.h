// The one operation frame of the API clients. An operation is a row (its name for the debug log,
// its sentinel, method, success status or statuses, error style, and whether it logs) plus what
// the request record gives for this call (validation result, path, query, headers, body). Run
// performs the common steps: log the name, stop on an invalid request, build, execute, check the
// success status, turn any other answer into the client's error record, and run the operation's
// own post-processing.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/errs/errs.h"
#include "apiclient/frame/style.h"
#include "apiclient/http/message.h"
#include "apiclient/log/log.h"
#include "base/context.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::frame {

// Error bodies are read up to this many bytes; the rest is left unread.
inline constexpr size_t kMaxErrorBody = size_t{4} << 20;

// A fixed row of an operation.
struct Op {
  std::string_view name;   // the debug line, e.g. "GetDomain"
  const Error& sentinel;   // the operation's own error value
  std::string_view method; // "GET", "POST", ...
  int status;              // the accepted success status
  ErrorStyle style = kOlder;
  int also_status = 0;     // a second accepted success status; 0 for none
  bool quiet = false;      // no debug line

  bool Accepts(int code) const { return code == status || (also_status != 0 && code == also_status); }
};

// Where a successful JSON answer is decoded to.
struct Target {
  void* value = nullptr;
  const json::Codec* codec = nullptr;
  bool empty() const { return value == nullptr; }
};

// What one call sends. Query pairs are sent in byte order of their keys whatever order they are
// added in; header names are made canonical.
struct Call {
  Call(Status valid, std::string path) : valid(std::move(valid)), path(std::move(path)) {}
  Status valid;  // the request record's validation; an error stops the call before sending
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;
  std::vector<std::pair<std::string, std::string>> headers;
  // The JSON body: a record to encode, or raw text sent as it is.
  std::function<Result<std::string>()> body;

  Call& Query(std::string key, std::string value) {
    query.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  Call& QueryIf(bool cond, std::string key, std::string value) {
    if (cond) query.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  Call& QueryIfSet(std::string key, std::string value) {
    const bool set = !value.empty();
    return QueryIf(set, std::move(key), std::move(value));
  }
  Call& Header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  template <typename T>
  Call& Body(T record) {
    body = [r = std::move(record)]() { return json::Marshal(r); };
    return *this;
  }
};

// A path from a template and its already escaped or formatted parts.
std::string Segment(std::string_view text);  // escaped as one path segment

// Runs after the success status, on the decoded result; an error ends the call with it.
template <typename R>
using Post = std::function<Status(R& result, const http::Response& answer)>;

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
};

// The common steps. On success `out` holds the decoded answer and `answer` the HTTP response
// (body closed).
Status RunErased(const Context& ctx, const Client& client, const Op& op, Call call, Target out,
                 const std::function<Status(const http::Response&)>& post);

template <typename R>
Result<R> Run(const Context& ctx, const Client& client, const Op& op, Call call, Post<R> post = nullptr) {
  R out{};
  std::function<Status(const http::Response&)> p;
  if (post) p = [&](const http::Response& a) { return post(out, a); };
  TIVRAK_RETURN_IF_ERROR(RunErased(ctx, client, op, std::move(call), Target{&out, &json::CodecFor<R>()}, p));
  return out;
}

// For operations without a result record.
inline Status RunNoResult(const Context& ctx, const Client& client, const Op& op, Call call) {
  return RunErased(ctx, client, op, std::move(call), Target{}, nullptr);
}

// ---- error records ----

// Reads an error answer's body, at most kMaxErrorBody bytes.
Result<std::string> ReadErrorBody(const http::Response& answer);

// The logger for the context of the answer's request (a background context without one).
std::shared_ptr<log::Interface> AnswerLog(const Client& client, const http::Response& answer);

// The usual decoding of a problem-details body into Rec: read (on failure: logged, title "Failed
// to read error body", the read error as detail), decode (on failure: logged, the fallback title
// naming `api`, the unescaped body as detail), then the HTTP status into `status`, whatever the
// body said.
template <typename Rec, typename S>
Rec DecodeProblem(const Client& client, const http::Response& answer, std::string_view api, S Rec::*status);

// "API error: \n" and the record as JSON indented with tabs; "error marshaling API error: %s"
// when it cannot be encoded.
std::string ApiErrorText(const void* record, const json::Codec& codec);
template <typename Rec>
std::string ApiErrorText(const Rec& r) {
  return ApiErrorText(&r, json::CodecFor<Rec>());
}

template <typename Rec, typename S>
Rec DecodeProblem(const Client& client, const http::Response& answer, std::string_view api, S Rec::*status) {
  Rec rec{};
  Result<std::string> body = ReadErrorBody(answer);
  if (!body.ok()) {
    AnswerLog(client, answer)->Errorf("reading error response body: {}", body.error().Message());
    rec.*status = static_cast<S>(answer.status_code);
    rec.Title = "Failed to read error body";
    rec.Detail = body.error().Message();
    return rec;
  }
  if (Status st = json::Unmarshal(*body, rec); !st.ok()) {
    AnswerLog(client, answer)->Errorf("could not unmarshal API error: {}", log::Clip(st.error().Message()));
    rec.Title = fmt::format("Failed to unmarshal error body. {} API failed. Check details for more information.", api);
    rec.Detail = errs::UnescapeContent(*body);
  }
  rec.*status = static_cast<S>(answer.status_code);
  return rec;
}

}  // namespace tivrak::apiclient::frame
