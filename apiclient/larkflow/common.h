// What both log-streaming clients share beyond their tables: the custom-header rule of their
// destinations, the decoding of an error answer into a package's record, and the error of an
// operation on one stream, which tells a stream that does not exist.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/errs/errs.h"
#include "apiclient/frame/frame.h"
#include "base/error.h"
#include "base/validate.h"

namespace tivrak::apiclient::larkflow::common {

// Which error an unexpected answer becomes (the Errors column of an operations table).
enum class Errors { kPlain, kStream };

// A custom header name: ASCII letters, digits, "_" and "-" only ("must be in a valid format").
validation::Rule HeaderName();

// The destination members whose values are secret (the sensitive attributes of the table), which
// the trace dumps of both clients mask.
std::span<const std::string_view> SecretMembers();

// Whether a detail starts by saying that the stream does not exist ("The stream (id 12) does not
// exist", "stream is already deleted").
bool SaysStreamIsGone(std::string_view detail);

// An API error record's test for a stream that does not exist: status 404, or a 400 of type
// "bad-request" whose detail says so, or the detail of one of its nested problems whose type is
// empty or "bad-request".
template <typename Rec>
bool IsStreamNotFound(const Rec& e, int64_t status) {
  if (status == 404) return true;
  if (status != 400 || e.Type != "bad-request") return false;
  if (SaysStreamIsGone(e.Detail)) return true;
  for (const auto& n : e.Errors) {
    if ((n.Type.empty() || n.Type == "bad-request") && SaysStreamIsGone(n.Detail)) return true;
  }
  return false;
}

// The API error of an operation on one stream: it reads and matches as the error it wraps, and
// matches the package's stream-not-found value too when that error says the stream is gone.
class StreamOperationError final : public ErrorRecord {
 public:
  StreamOperationError(tivrak::Error api, const tivrak::Error& not_found, bool gone)
      : api_(std::move(api)), not_found_(&not_found), gone_(gone) {}
  std::string Message() const override { return api_.Message(); }
  bool Is(const tivrak::Error& target) const override { return gone_ && target == *not_found_; }
  std::vector<tivrak::Error> Unwrap() const override { return {api_}; }

 private:
  tivrak::Error api_;
  const tivrak::Error* not_found_;
  bool gone_;
};

// A client's operations on one stream: its error records come wrapped in a StreamOperationError;
// `gone` is the package's not-found test of its record.
class StreamErrors final : public frame::Delegating {
 public:
  StreamErrors(const frame::Client& base, const tivrak::Error& not_found, bool (*gone)(const tivrak::Error&))
      : Delegating(base), not_found_(not_found), gone_(gone) {}
  tivrak::Error DecodeError(const http::Response& answer) const override {
    tivrak::Error api = base().DecodeError(answer);
    const bool gone = gone_(api);
    return tivrak::Error::FromRecord(StreamOperationError(std::move(api), not_found_, gone));
  }

 private:
  const tivrak::Error& not_found_;
  bool (*gone_)(const tivrak::Error&);
};

// Whether an error carries a record of type Rec that says the stream does not exist.
template <typename Rec>
bool Gone(const tivrak::Error& api) {
  const Rec* rec = As<Rec>(api);
  return rec != nullptr && rec->IsStreamNotFound();
}

// frame::Run with the Errors of the operation's table line: for a stream operation the package's
// record Rec comes inside a StreamOperationError that matches `not_found` when Rec says so.
template <typename R, typename Rec>
frame::Answer<R> Run(const Context& ctx, const frame::Client& client, Errors errors, const tivrak::Error& not_found,
                     const frame::Op& op, frame::Call call, typename frame::detail::PostOf<R>::type post = nullptr) {
  const StreamErrors stream(client, not_found, &Gone<Rec>);
  const frame::Client& decoding = errors == Errors::kStream ? static_cast<const frame::Client&>(stream) : client;
  return frame::Run<R>(ctx, decoding, op, std::move(call), std::move(post));
}

// A package's API error record from an answer with an unexpected status. A body that cannot be
// read gives the title "Failed to read error body" with the failure as detail (and the failure in
// `unread`); one that is not the record gives a record otherwise empty with the title
// "Failed to unmarshal error body. <api> API failed. Check details for more information." and the
// body, its HTML references decoded, as detail. Both are logged. The status is the answer's,
// whatever the body says.
template <typename Rec, typename S>
Rec DecodeRecord(const frame::Client& client, const http::Response& answer, std::string_view api,
                 S Rec::*status, std::optional<tivrak::Error>* unread = nullptr) {
  Rec rec{};
  Result<std::string> body = frame::ReadErrorBody(answer);
  if (!body.ok()) {
    frame::AnswerLog(client, answer)->Errorf("reading error response body: {}", body.error().Message());
    rec.Title = "Failed to read error body";
    rec.Detail = body.error().Message();
    if (unread != nullptr) *unread = body.error();
  } else if (Status st = json::Unmarshal(*body, rec); !st.ok()) {
    frame::AnswerLog(client, answer)
        ->Errorf("could not unmarshal API error: {}", log::Clip(st.error().Message()));
    rec = Rec{};  // a body of another shape may have filled some fields
    rec.Title =
        fmt::format("Failed to unmarshal error body. {} API failed. Check details for more information.", api);
    rec.Detail = errs::UnescapeContent(*body);
  }
  rec.*status = static_cast<S>(answer.status_code);
  return rec;
}

}  // namespace tivrak::apiclient::larkflow::common
