#include <cassert>

#include "apiclient/appsec/impl.h"
#include "apiclient/errs/errs.h"

namespace tivrak::apiclient::appsec {

// ---- error record ----

TIVRAK_JSON_DESCRIBE(Error, .Field("type", &Error::Type)
                                .Field("title", &Error::Title)
                                .Field("detail", &Error::Detail)
                                .Field("instance", &Error::Instance, json::kOmitEmpty)
                                .Field("behaviorName", &Error::BehaviorName, json::kOmitEmpty)
                                .Field("errorLocation", &Error::ErrorLocation, json::kOmitEmpty))

std::string Error::Message() const {
  return fmt::format("Title: {}; Type: {}; Detail: {}", Title, Type, Detail);
}

bool Error::Is(const tivrak::Error& target) const {
  if (std::optional<int64_t> status = frame::TargetStatus(target)) return *status == StatusCode;
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  return other == this || (other->StatusCode == StatusCode && other->Message() == Message());
}

tivrak::Error StatusError(int64_t http_status) { return frame::StatusTarget(http_status); }

std::shared_ptr<ClientRecord> Client(std::shared_ptr<session::Session> session) {
  return std::make_shared<internal::Impl>(std::move(session));
}

namespace internal {

// ---- failure texts ----

Words::Words(std::string_view name, std::string_view texts) {
  const size_t bar = texts.find('|');
  transport_ = texts.substr(0, bar);
  build_ = bar == std::string_view::npos ? fmt::format("failed to create {} request", name)
                                         : std::string(texts.substr(bar + 1));
}

tivrak::Error Words::Said(std::string_view words, const tivrak::Error& lead, const tivrak::Error& cause,
                          frame::Arg arg) {
  if (!words.starts_with("%w")) return frame::Compose({words, ": ", {cause, arg}});
  words.remove_prefix(2);
  return frame::Compose({{lead, frame::Arg::kWrap}, words, ": ", {cause, arg}});
}

tivrak::Error Impl::Failed(const frame::Op& op, frame::Failure failure, const tivrak::Error& cause) const {
  const Words* words = op.sentinel.Record<Words>();
  assert(words != nullptr && "every row of this client carries its words");
  switch (failure) {
    case frame::Failure::kInvalid:
      return frame::Compose(
          {{ErrStructValidation, frame::Arg::kWrap}, ": ", {cause, op.style.invalid_detail}});
    case frame::Failure::kBuild:
      return words->Build(cause, op.style.build_cause);
    case frame::Failure::kTransport:
      break;
  }
  return words->Transport(cause, op.style.transport_cause);
}

frame::Op Quiet(const frame::Op& op) {
  frame::Op quiet = op;
  quiet.quiet = true;
  return quiet;
}

// ---- error answers ----

tivrak::Error Problem(const frame::Client& client, const http::Response& answer,
                      const Result<std::string>& body) {
  Error rec;
  if (!body.ok()) {
    frame::AnswerLog(client, answer)->Errorf("reading error response body: {}", body.error().Message());
    rec.Title = "Failed to read error body";
    rec.Detail = body.error().Message();
  } else if (Status st = json::Unmarshal(*body, rec); !st.ok()) {
    frame::AnswerLog(client, answer)->Errorf("could not unmarshal API error: {}", st.error().Message());
    rec.Title =
        "Failed to unmarshal error body. Duvorozorov Eradador IZI failed. Check details for more "
        "information.";
    rec.Detail = errs::UnescapeContent(*body);
  }
  rec.StatusCode = answer.status_code;
  return tivrak::Error::FromRecord(std::move(rec));
}

tivrak::Error Impl::DecodeError(const http::Response& answer) const {
  return Problem(*this, answer, frame::ReadErrorBody(answer));
}

}  // namespace internal
}  // namespace tivrak::apiclient::appsec
