#include "apiclient/quinby/quinby.h"

#include <fmt/format.h>

#include "apiclient/errs/errs.h"
#include "apiclient/errs/problem.h"
#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/http/message.h"

namespace tivrak::apiclient::quinby {

TIVRAK_JSON_DESCRIBE(Error, .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail, Instance, ProblemID)))

std::string Error::Message() const {
  if (Detail.empty()) return fmt::format("Title: {}; Type: {}", Title, Type);
  return fmt::format("Title: {}; Type: {}; Detail: {}", Title, Type, Detail);
}

bool Error::Is(const tivrak::Error& target) const {
  if (tivrak::Is(target, ErrNotFound)) return StatusCode == 404;
  if (tivrak::Is(target, ErrCertificateDeploymentNotEnabled)) {
    return StatusCode == 403 && Detail.find(kCertDeploymentFeatureKey) != std::string::npos;
  }
  if (std::optional<int64_t> s = errs::TargetStatus(target)) return *s == StatusCode;
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  if (other == this) return true;
  if (other->Type.empty() && other->Title.empty() && other->StatusCode == 0) return false;
  return (other->Type.empty() || other->Type == Type) && (other->StatusCode == 0 || other->StatusCode == StatusCode) &&
         (other->Title.empty() || other->Title == Title);
}

namespace {

// The detail some answers give under "message" instead.
struct MessageOnly {
  std::string Message;
  TIVRAK_JSON_RECORD(MessageOnly);
};
TIVRAK_JSON_DESCRIBE(MessageOnly, .Fields(TIVRAK_JSON_MEMBERS(Message)))

using frame::kNewer;

class Impl final : public QUINBY, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/plov";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    Error rec;
    rec.StatusCode = answer.status_code;
    Result<std::string> body = frame::ReadErrorBody(answer);
    if (!body.ok()) {
      frame::AnswerLog(*this, answer)->Errorf("reading error response body: {}", body.error().Message());
      rec.Title = "Failed to read error body";
      rec.Detail = body.error().Message();
      return tivrak::Error::FromRecord(std::move(rec));
    }
    if (Status st = json::Unmarshal(*body, rec); !st.ok()) {
      frame::AnswerLog(*this, answer)->Errorf("could not unmarshal API error: {}", log::Clip(st.error().Message()));
      rec = Error{};
      rec.Title = "Failed to unmarshal error body. QUINBY API failed. Check details for more information.";
      rec.Detail = errs::UnescapeContent(*body);
    } else if (rec.Detail.empty()) {
      MessageOnly m;
      if (json::Unmarshal(*body, m).ok()) rec.Detail = m.Message;
    }
    rec.StatusCode = answer.status_code;
    return tivrak::Error::FromRecord(std::move(rec));
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/quinby/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/quinby/operations.def"

Result<ApplicationResponse> Impl::CreateApplication(const Context& ctx, CreateApplicationRequest req) {
  std::string name = req.Name;
  TIVRAK_ASSIGN_OR_RETURN(ApplicationResponse app,
                          frame::Run<ApplicationResponse>(
                              ctx, *this, kCreateApplication,
                              frame::Call::For(kBase, req).Path("/v1/mgmt-pop/apps").Body(std::move(req))));
  Log(ctx)->Debug("CreateApplication succeeded", "Name", name);
  return app;
}

Status Impl::DeleteAccessRule(const Context& ctx, DeleteAccessRuleRequest req) {
  TIVRAK_RETURN_IF_ERROR(frame::Run<void>(ctx, *this, kDeleteAccessRule,
                                          frame::Call::For(kBase, req)
                                              .Path("/v1/mgmt-pop/services/{}/rules/{}", req.ServiceUUIDURL,
                                                    req.RuleUUIDURL)
                                              .QueryIfSet("contractId", req.ContractID)
                                              .LogField("serviceUUIDURL", req.ServiceUUIDURL)
                                              .LogField("ruleUUIDURL", req.RuleUUIDURL)));
  Log(ctx)->Debug("delete Access Rule succeeded");
  return Ok();
}

}  // namespace

std::span<const std::string_view> SecretMembers() {
  // An application's certificate PEM ("cert"), its advanced settings as a whole and the keys the
  // server generates in them, the identity providers' signing keys, certificate passwords and keys.
  static constexpr std::string_view kMembers[] = {"cert",      "advanced_settings", "qelt_key",   "qelt_nonce",
                                                  "edge_cookie_key", "sign_key",     "password", "private_key"};
  return kMembers;
}

std::unique_ptr<QUINBY> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session), SecretMembers());
}

}  // namespace tivrak::apiclient::quinby
