#include "apiclient/apidefinitions/apidefinitions.h"

#include "apiclient/apidefinitions/problem.h"
#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"

namespace tivrak::apiclient::apidefinitions {

using json::kOmitEmpty;

// clang-format off
TIVRAK_JSON_DESCRIBE(Error,
    .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Instance, Status, RequestInstance, Method, RequestTime,
        BehaviorName, ErrorLocation, DomainPrefix, DomainSuffix, Severity, AuthzRealm))
    .Field("serverIp", &Error::ServerIP, kOmitEmpty)
    .Field("clientIp", &Error::ClientIP, kOmitEmpty)
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(RequestID, Network, VersionNumber, EndpointID, EndpointName,
        Errors)))
// clang-format on

std::string Error::Message() const { return frame::ApiErrorText(*this); }
bool Error::Is(const tivrak::Error& target) const { return errs::SameStatusAndText(*this, &Error::Status, target); }
tivrak::Error StatusError(int http_status) { return errs::StatusTarget(http_status); }

namespace {

using frame::kOlder;
constexpr frame::ErrorStyle kDetailOnNewLine = kOlder.WithDetailOnNewLine();
constexpr frame::ErrorStyle kAPIErrorAsText = kOlder.WithAPIErrorAsText();
constexpr frame::ErrorStyle kSearch = [] {
  frame::ErrorStyle s = kOlder;
  s.build_words = "failed to search request";
  return s;
}();

class Impl final : public APIDefinitions, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/api-definitions/v2";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return DecodeAPIError<Error>(*this, answer);
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/apidefinitions/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/apidefinitions/operations.def"

}  // namespace

std::unique_ptr<APIDefinitions> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::apidefinitions
