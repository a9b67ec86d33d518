#include "apiclient/frame/frame.h"

#include <algorithm>
#include <cassert>

#include "apiclient/http/url.h"
#include "apiclient/request/request.h"

namespace tivrak::apiclient::frame {

std::string Segment(std::string_view text) { return http::PathEscape(text); }

std::string detail::FillPath(std::string_view tmpl, std::initializer_list<std::string> parts) {
  std::string out;
  auto part = parts.begin();
  for (size_t at = 0;;) {
    size_t hole = tmpl.find("{}", at);
    assert((hole == std::string_view::npos || part != parts.end()) && "a path template has more holes than parts");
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

}  // namespace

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

Status RunErased(const Context& ctx, const Client& client, const Op& op, Call call, Target out,
                 const std::function<Status(const http::Response&)>& post) {
  if (!op.quiet) client.Log(ctx)->Debug(op.name);
  if (!call.valid.ok()) return client.Failed(op, Failure::kInvalid, call.valid.error());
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
    return UnexpectedStatus(op.style, op.sentinel, client.DecodeError(*answer));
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
