#include "apiclient/apidefinitions/v0/v0.h"

#include "apiclient/apidefinitions/problem.h"
#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/http/message.h"
#include "base/crypto.h"

namespace tivrak::apiclient::apidefinitions::v0 {

using json::kOmitEmpty;

// clang-format off
TIVRAK_JSON_DESCRIBE(Error,
    .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Instance, Status, RequestInstance, Method, RequestTime,
        BehaviorName, ErrorLocation, DomainPrefix, DomainSuffix, Severity, Field, RejectedValue, AuthzRealm))
    .Field("serverIp", &Error::ServerIP, kOmitEmpty)
    .Field("clientIp", &Error::ClientIP, kOmitEmpty)
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(RequestID, Network, VersionNumber, EndpointID, EndpointName,
        Errors)))
TIVRAK_JSON_DESCRIBE(FromOpenAPIFileResponse, .Fields(TIVRAK_JSON_MEMBERS(Problems, API)))
// clang-format on

std::string Error::Message() const { return frame::ApiErrorText(*this); }
bool Error::Is(const tivrak::Error& target) const { return errs::SameStatusAndText(*this, &Error::Status, target); }

std::string ImportForm(const FromOpenAPIFileRequest& req, std::string_view boundary) {
  std::string out;
  out += "--" + std::string(boundary) + "\r\n";
  out += "Content-Disposition: form-data; name=\"importFile\"; filename=\"api.json\"\r\n";
  out += "Content-Type: application/octet-stream\r\n\r\n";
  out += req.Content;
  out += "\r\n";
  if (req.RootFile) {
    out += "--" + std::string(boundary) + "\r\n";
    out += "Content-Disposition: form-data; name=\"root\"\r\n\r\n";
    out += *req.RootFile;
    out += "\r\n";
  }
  out += "--" + std::string(boundary) + "--\r\n";
  return out;
}

namespace {

using frame::kOlder;
constexpr frame::ErrorStyle kDeleteStyle = [] {
  frame::ErrorStyle s = kOlder;
  s.build_words = "Error while creating new http context";
  return s;
}();

class Impl final : public APIDefinitions, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/api-definitions/v0/endpoints";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return DecodeAPIError<Error>(*this, answer);
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/apidefinitions/v0/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/apidefinitions/v0/operations.def"

Result<DeleteResourceOperationResponse> Impl::DeleteResourceOperation(const Context& ctx,
                                                                       DeleteResourceOperationRequest req) {
  ResourceOperationsRequestBody empty{ResourceOperations{}};
  auto c = frame::Call::For(kBase, req).Path("/{}/versions/{}/operations", req.APIID, req.VersionNumber).Body(empty);
  // The answer is read like an update's and dropped.
  TIVRAK_RETURN_IF_ERROR(frame::Run<UpdateResourceOperationResponse>(ctx, *this, kDeleteResourceOperation, std::move(c)));
  return DeleteResourceOperationResponse{req.APIID, req.VersionNumber, 200,
                                         "Api resource operations for Endpoint is Deleted"};
}

Result<FromOpenAPIFileResponse> Impl::FromOpenAPIFile(const Context& ctx, FromOpenAPIFileRequest req) {
  std::string boundary = NewUuid();
  std::erase(boundary, '-');
  std::string form = ImportForm(req, boundary);
  frame::Call c = frame::Call::For(kBase).Path("/openapi").Header("Content-Type",
                                                                  "multipart/form-data; boundary=" + boundary);
  c.body = [form = std::move(form)]() -> Result<std::string> { return form; };
  return frame::Run<FromOpenAPIFileResponse>(ctx, *this, kFromOpenAPIFile, std::move(c));
}

Result<std::string> Impl::ToOpenAPIFile(const Context& ctx, ToOpenAPIFileRequest req) {
  auto c = frame::Call::For(kBase, req).Path("/{}/versions/{}/openapi", req.ID, req.Version);
  std::string text;
  TIVRAK_RETURN_IF_ERROR(frame::RunErased(ctx, *this, kToOpenAPIFile, std::move(c), frame::Target{},
                                          [&text](const http::Response& answer) -> Status {
                                            if (!answer.body) return Ok();
                                            Status st = http::ReadAllInto(*answer.body, text);
                                            if (!st.ok())
                                              return Errorf("{}: failed to read response body: {}",
                                                            ErrToOpenAPIFile, Text{st.error()});
                                            return Ok();
                                          }));
  return text;
}

}  // namespace

std::unique_ptr<APIDefinitions> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::apidefinitions::v0
