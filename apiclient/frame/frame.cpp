#include "apiclient/frame/frame.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "apiclient/http/url.h"
#include "apiclient/request/request.h"
#include "apiclient/session/session.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"

namespace tivrak::apiclient::frame {

std::string Segment(std::string_view text) {
  // A segment "." or ".." would be removed on the way (the transport resolves dot segments) and
  // address another path; escaped, it stays the one segment it names.
  if (!text.empty() && text.find_first_not_of('.') == std::string_view::npos) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) out += "%2E";
    return out;
  }
  return http::PathEscape(text);
}

std::string detail::FillPath(std::string_view tmpl, std::initializer_list<std::string> parts) {
  std::string out;
  auto part = parts.begin();
  for (size_t at = 0;;) {
    size_t hole = tmpl.find("{}", at);
    assert((hole == std::string_view::npos || part != parts.end()) &&
           "a path template has more holes than parts");
    if (hole == std::string_view::npos || part == parts.end()) {
      out.append(tmpl.substr(at));
      break;
    }
    out.append(tmpl.substr(at, hole - at)).append(*part++);
    at = hole + 2;
  }
  assert(part == parts.end() && "a path template has fewer holes than parts");
  return out;
}

namespace {

Result<http::Request> Build(const Context& ctx, std::string_view method, const Call& call) {
  using request::Builder;
  Builder b = method == "POST"     ? Builder::NewPost(ctx, call.path)
              : method == "PUT"    ? Builder::NewPut(ctx, call.path)
              : method == "PATCH"  ? Builder::NewPatch(ctx, call.path)
              : method == "DELETE" ? Builder::NewDelete(ctx, call.path)
                                   : Builder::NewGet(ctx, call.path);
  for (const auto& [k, v] : call.query) b.AddQueryParam(k, v);
  for (const auto& [k, v] : call.headers) b.AddHeader(k, v);
  if (call.body) b.WithBody(session::JsonIn{call.body});
  return b.Build();
}

// An error answer's body, read up to the cap with the credentials redacted; a failed read is
// passed on as it failed. Closing it closes the body it was read from.
class RedactedBody final : public http::Reader {
 public:
  RedactedBody(std::shared_ptr<http::Reader> read, Result<std::string> text)
      : read_(std::move(read)), text_(std::move(text)) {}
  Result<size_t> Read(char* buf, size_t n) override {
    if (!text_.ok()) return text_.error();
    const size_t k = std::min(n, text_->size() - at_);
    std::memcpy(buf, text_->data() + at_, k);
    at_ += k;
    return k;
  }
  void Close() override { read_->Close(); }

 private:
  std::shared_ptr<http::Reader> read_;
  Result<std::string> text_;
  size_t at_ = 0;
};

// The platform may echo a credential in an error body (a signature complaint quoting the
// Authorization header) or the request's secret members (a refused connector quoted whole); every
// error decoder, and so every diagnostic, reads it redacted and masked as a trace shows it.
void RedactErrorBody(http::Response& answer, const std::vector<std::string>& secrets,
                     session::SecretMembers members) {
  if (!answer.body) return;
  Result<std::string> text = ReadErrorBody(answer);
  if (text.ok()) *text = session::MaskSecrets(log::Redact(*text, secrets), members);
  answer.body = std::make_shared<RedactedBody>(std::move(answer.body), std::move(text));
}

}  // namespace

Error Client::DecodeRedacted(http::Response answer) const {
  RedactErrorBody(answer, Secrets(), secret_members());
  return DecodeError(answer);
}

Error Client::Failed(const Op& op, Failure failure, const Error& cause) const {
  switch (failure) {
    case Failure::kInvalid:
      return InvalidRequest(op.style, op.sentinel, StructValidation(), cause);
    case Failure::kBuild:
      return BuildFailed(op.style, op.sentinel, cause);
    case Failure::kTransport:
      break;
  }
  return TransportFailed(op.style, op.sentinel, cause);
}

namespace {
Status StartLogged(const Context& ctx, const Client& client, const Op& op, const Status& valid,
                   const std::vector<std::pair<std::string, std::string>>& fields) {
  if (Rehearsal::Active(ctx)) {
    // Nothing goes out and nothing is logged: the rehearsal keeps the verdict.
    Rehearsal::Validated(ctx, op.name, op.sentinel.Message(), valid);
    return Ok();
  }
  if (!op.quiet && (valid.ok() || !op.log_after_validation)) {
    std::vector<log::Value> args;
    for (const auto& [key, value] : fields) {
      args.emplace_back(key);
      args.emplace_back(value);
    }
    client.Log(ctx)->LogArgs(log::Level::kDebug, op.name, std::move(args));
  }
  if (valid.ok()) return Ok();
  RequestCounts::Invalid(ctx);
  Rehearsal::Refused(ctx, op.name, op.sentinel.Message(), valid);
  return client.Failed(op, Failure::kInvalid, valid.error());
}
}  // namespace

Status Start(const Context& ctx, const Client& client, const Op& op, const Status& valid) {
  return StartLogged(ctx, client, op, valid, {});
}

Status RunErased(const Context& ctx, const Client& client, const Op& op, Call call, Target out,
                 const std::function<Status(const http::Response&)>& post) {
  TIVRAK_RETURN_IF_ERROR(StartLogged(ctx, client, op, call.valid, call.log_fields));
  // A rehearsal's answer is the result's zero value.
  if (Rehearsal::Active(ctx)) return Ok();
  Result<http::Request> req = Build(ctx, op.method, call);
  if (!req.ok()) return client.Failed(op, Failure::kBuild, req.error());
  Result<http::Response> answer = client.Exec(*req, out);
  if (!answer.ok()) return client.Failed(op, Failure::kTransport, answer.error());
  // Closed on every way out from here on.
  struct Closer {
    http::Response& r;
    ~Closer() {
      if (r.body) r.body->Close();
    }
  } closer{*answer};
  if (!op.Accepts(answer->status_code)) {
    return UnexpectedStatus(op.style, op.sentinel, client.DecodeRedacted(*answer));
  }
  if (out.bytes != nullptr && answer->body) {
    if (Status read = http::ReadAllInto(*answer->body, *out.bytes); !read.ok()) {
      return Compose({Piece(op.sentinel, Arg::kWrap), ": ", op.raw_words, ": ", Piece(read.error(), Arg::kText)});
    }
  }
  if (post) return post(*answer);
  return Ok();
}

Result<std::string> ReadErrorBody(const http::Response& answer) {
  std::string out;
  if (!answer.body) return out;
  char buf[16384];
  while (out.size() < kMaxErrorBody) {
    size_t want = std::min(sizeof buf, kMaxErrorBody - out.size());
    TIVRAK_ASSIGN_OR_RETURN(size_t n, answer.body->Read(buf, want));
    if (n == 0) break;
    out.append(buf, n);
  }
  return out;
}

std::shared_ptr<log::Interface> AnswerLog(const Client& client, const http::Response& answer) {
  return client.Log(answer.request ? answer.request->ctx : Context::Background());
}

std::string ApiErrorText(const void* record, const json::Codec& codec) {
  Result<std::string> compact = json::MarshalWith(record, codec);
  if (!compact.ok()) return fmt::format("error marshaling API error: {}", compact.error().Message());
  Result<std::string> indented = json::Indent(*compact, "", "\t");
  if (!indented.ok()) return fmt::format("error marshaling API error: {}", indented.error().Message());
  // The record may carry a whole error page; a diagnostic shows only its start.
  return "API error: \n" + log::Clip(*indented);
}

}  // namespace tivrak::apiclient::frame
