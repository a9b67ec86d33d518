#include "apiclient/iam/impl.h"
#include "apiclient/request/request.h"

namespace tivrak::apiclient::iam {

// ---- error record ----

TIVRAK_JSON_DESCRIBE(Error, .Field("type", &Error::Type)
                                .Field("title", &Error::Title)
                                .Field("detail", &Error::Detail)
                                .Field("instance", &Error::Instance, json::kOmitEmpty)
                                .Field("behaviorName", &Error::BehaviorName, json::kOmitEmpty)
                                .Field("errorLocation", &Error::ErrorLocation, json::kOmitEmpty)
                                .Field("statusCode", &Error::StatusCode, json::kOmitEmpty)
                                .Field("errors", &Error::Errors, json::kOmitEmpty)
                                .Field("warnings", &Error::Warnings, json::kOmitEmpty)
                                .Field("httpStatus", &Error::HTTPStatus, json::kOmitEmpty))

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const {
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  return other == this || (other->StatusCode == StatusCode && other->Message() == Message());
}

namespace internal {

namespace {

// The request as the frame builds it.
Result<http::Request> Build(const Context& ctx, std::string_view method, const frame::Call& call) {
  using request::Builder;
  Builder b = method == "POST"     ? Builder::NewPost(ctx, call.path)
              : method == "PUT"    ? Builder::NewPut(ctx, call.path)
              : method == "DELETE" ? Builder::NewDelete(ctx, call.path)
                                   : Builder::NewGet(ctx, call.path);
  for (const auto& [k, v] : call.query) b.AddQueryParam(k, v);
  for (const auto& [k, v] : call.headers) b.AddHeader(k, v);
  if (call.body) b.WithBody(session::JsonIn{call.body});
  return b.Build();
}

}  // namespace

tivrak::Error Impl::DecodeError(const http::Response& answer) const {
  return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "IAM", &Error::StatusCode));
}

Status RunDeparting(const Context& ctx, const frame::Client& client, const rows::Row& row, frame::Call call,
                    frame::Target out) {
  const frame::Op& op = row.op;
  if (!row.quiet) client.Log(ctx)->Debug(op.name);
  if (!call.valid.ok()) {
    return frame::InvalidRequest(op.style, op.sentinel, client.StructValidation(), call.valid.error());
  }
  Result<http::Request> req = Build(ctx, op.method, call);
  if (!req.ok()) return frame::BuildFailed(op.style, op.sentinel, req.error());
  Result<http::Response> answer = client.Exec(*req, out);
  if (!answer.ok()) return frame::TransportFailed(op.style, op.sentinel, answer.error());
  struct Closer {
    http::Response& r;
    ~Closer() {
      if (r.body) r.body->Close();
    }
  } closer{*answer};
  const int status = answer->status_code;
  if (status != op.status && (row.also == 0 || status != row.also)) {
    return frame::UnexpectedStatus(op.style, op.sentinel, client.DecodeError(*answer));
  }
  return Ok();
}

}  // namespace internal

std::unique_ptr<ClientRecord> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<internal::Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::iam
