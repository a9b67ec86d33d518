#include "apiclient/apidefinitions/apidefinitions.h"

#include "apiclient/apidefinitions/problem.h"
#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"

namespace tivrak::apiclient::apidefinitions {

using json::kOmitEmpty;

// clang-format off
TIVRAK_JSON_DESCRIBE(Error,
    .Field("type", &Error::Type)
    .Field("title", &Error::Title)
    .Field("detail", &Error::Detail)
    .Field("instance", &Error::Instance, kOmitEmpty)
    .Field("status", &Error::Status, kOmitEmpty)
    .Field("requestInstance", &Error::RequestInstance, kOmitEmpty)
    .Field("method", &Error::Method, kOmitEmpty)
    .Field("requestTime", &Error::RequestTime, kOmitEmpty)
    .Field("behaviorName", &Error::BehaviorName, kOmitEmpty)
    .Field("errorLocation", &Error::ErrorLocation, kOmitEmpty)
    .Field("domainPrefix", &Error::DomainPrefix, kOmitEmpty)
    .Field("domainSuffix", &Error::DomainSuffix, kOmitEmpty)
    .Field("severity", &Error::Severity, kOmitEmpty)
    .Field("authzRealm", &Error::AuthzRealm, kOmitEmpty)
    .Field("serverIp", &Error::ServerIP, kOmitEmpty)
    .Field("clientIp", &Error::ClientIP, kOmitEmpty)
    .Field("requestId", &Error::RequestID, kOmitEmpty)
    .Field("network", &Error::Network, kOmitEmpty)
    .Field("versionNumber", &Error::VersionNumber, kOmitEmpty)
    .Field("endpointId", &Error::EndpointID, kOmitEmpty)
    .Field("endpointName", &Error::EndpointName, kOmitEmpty)
    .Field("errors", &Error::Errors, kOmitEmpty))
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
