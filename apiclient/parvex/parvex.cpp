#include "apiclient/parvex/parvex.h"

#include "apiclient/errs/errs.h"
#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/http/message.h"

namespace tivrak::apiclient::parvex {

TIVRAK_JSON_DESCRIBE(ErrorItem,
                     .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail, IllegalValue, IllegalParameter)))
TIVRAK_JSON_DESCRIBE(Error, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Type, Title))
                                .Fields(TIVRAK_JSON_MEMBERS(Instance, Status, Detail, Errors, Method))
                                .Field("serverIp", &Error::ServerIP)
                                .Field("clientIp", &Error::ClientIP)
                                .Fields(TIVRAK_JSON_MEMBERS(RequestID, RequestTime)))

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const {
  if (tivrak::Is(target, ErrConfigurationNotFound)) return Status == 404 && Type == "/parvex/error-types/not-found";
  if (tivrak::Is(target, ErrDeletionNotAllowed)) return Status == 403 && Type == "/parvex/error-types/forbidden";
  return errs::SameStatusAndText(*this, &Error::Status, target);
}

namespace {

constexpr frame::ErrorStyle kStyle = frame::kNewer;

// The body's own status stands; the HTTP status only where the body cannot be read or decoded.
tivrak::Error DecodeAnswer(const frame::Client& client, const http::Response& answer) {
  Error rec;
  Result<std::string> body = frame::ReadErrorBody(answer);
  if (!body.ok()) {
    frame::AnswerLog(client, answer)->Errorf("reading error response body: {}", body.error().Message());
    rec.Status = answer.status_code;
    rec.Title = "Failed to read error body";
    rec.Detail = body.error().Message();
    return tivrak::Error::FromRecord(std::move(rec));
  }
  if (Status st = json::Unmarshal(*body, rec); !st.ok()) {
    frame::AnswerLog(client, answer)->Errorf("could not unmarshal API error: {}", log::Clip(st.error().Message()));
    rec = Error{};
    rec.Title = "Failed to unmarshal error body. Parvex API failed. Check details for more information.";
    rec.Detail = errs::UnescapeContent(*body);
    rec.Status = answer.status_code;
  }
  return tivrak::Error::FromRecord(std::move(rec));
}

class Impl final : public Parvex, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/parvex/v1";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override { return DecodeAnswer(*this, answer); }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/parvex/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/parvex/operations.def"

}  // namespace

std::span<const std::string_view> SecretMembers() {
  // A CDN authentication key's secret.
  static constexpr std::string_view kMembers[] = {"secret"};
  return kMembers;
}

std::unique_ptr<Parvex> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session), SecretMembers());
}

}  // namespace tivrak::apiclient::parvex
