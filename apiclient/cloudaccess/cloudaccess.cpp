#include "apiclient/cloudaccess/cloudaccess.h"

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/http/message.h"

namespace tivrak::apiclient::cloudaccess {

TIVRAK_JSON_DESCRIBE(ErrorItem, .Fields(TIVRAK_JSON_MEMBERS(Detail, Title, Type)))
TIVRAK_JSON_DESCRIBE(Error, .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail, Instance, Status))
                                .Field("accessKeyUid", &Error::AccessKeyUID, json::kOmitEmpty)
                                .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AccessKeyName, ProblemID))
                                .Fields(TIVRAK_JSON_MEMBERS(Version))
                                .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Errors)))

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const {
  if (tivrak::Is(target, ErrAccessKeyNotFound)) return Status == 404 && Type == kKeyNotFoundType;
  return errs::SameStatusAndText(*this, &Error::Status, target);
}

namespace {

// The key operations: the API error comes back as it is.
constexpr frame::ErrorStyle kKey = [] {
  frame::ErrorStyle s = frame::kNewer;
  s.status_bare = true;
  return s;
}();
constexpr frame::ErrorStyle kVersion = frame::kNewer;

class Impl final : public CloudAccess, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/quessar/v1";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "Quessar", &Error::Status));
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/cloudaccess/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/cloudaccess/operations.def"

Result<CreateAccessKeyResponse> Impl::CreateAccessKey(const Context& ctx, CreateAccessKeyRequest req) {
  return frame::Run<CreateAccessKeyResponse>(
      ctx, *this, kCreateAccessKey, frame::Call::For(kBase, req).Path("/access-keys").Body(req),
      [](CreateAccessKeyResponse& r, const http::Response& answer) {
        r.Location = answer.header.Get("Location");
        return Ok();
      });
}

}  // namespace

std::span<const std::string_view> SecretMembers() {
  // The cloud provider's secret of a key version.
  static constexpr std::string_view kMembers[] = {"cloudSecretAccessKey"};
  return kMembers;
}

std::unique_ptr<CloudAccess> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session), SecretMembers());
}

}  // namespace tivrak::apiclient::cloudaccess
