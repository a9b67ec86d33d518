#include "apiclient/fennics/fennics.h"

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"

namespace tivrak::apiclient::fennics {

// ---- the API error record ----

std::string ErrorRules::Message(const Error& e) { return frame::ApiErrorText(e); }

bool ErrorRules::Is(const Error& e, const tivrak::Error& target) {
  return errs::SameStatusAndText(e, &Error::StatusCode, target);
}

// ---- client ----

namespace {

using frame::kOlder;

// Every validating operation but the two policy writes puts its validation text on a new line.
constexpr frame::ErrorStyle kNewLine = frame::kOlder.WithDetailOnNewLine();

// An activation names its build failure after its method, and keeps only the sentinel matchable
// behind an API error.
constexpr frame::ErrorStyle Activation() {
  frame::ErrorStyle s = kNewLine.WithAPIErrorAsText();
  s.build_words = "failed to create POST request";
  return s;
}
constexpr frame::ErrorStyle kActivation = Activation();

// A refused property deletion keeps both its sentinel and the API error matchable.
constexpr frame::ErrorStyle PropertyDeletion() {
  frame::ErrorStyle s = kNewLine;
  s.status_sentinel = frame::Arg::kWrap;
  return s;
}
constexpr frame::ErrorStyle kPropertyDeletion = PropertyDeletion();

class Impl final : public Fennics, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/fennics/api/v2";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "Fennics", &Error::StatusCode));
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/fennics/operations.def"

 private:
  // A single rule's answer, typed by its "type".
  Result<std::shared_ptr<MatchRule>> RunRule(const Context& ctx, const frame::Op& op, frame::Call call) const {
    TIVRAK_ASSIGN_OR_RETURN(PolicyMatchRule answer, frame::Run<PolicyMatchRule>(ctx, *this, op, std::move(call)));
    return answer.Rule;
  }
  // The rule itself is the body; a request without one sends none.
  static frame::Call& WithRule(frame::Call& call, const std::shared_ptr<MatchRule>& rule) {
    if (rule) call.Body(rule);
    return call;
  }
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/fennics/operations.def"

Result<std::shared_ptr<MatchRule>> Impl::GetPolicyVersionRule(const Context& ctx, GetPolicyVersionRuleRequest req) {
  auto c = frame::Call::For(kBase, req).Path("/policies/{}/versions/{}/rules/{}", req.PolicyID, req.Version,
                                             req.TivrakRuleID);
  return RunRule(ctx, kGetPolicyVersionRule, std::move(c));
}

Result<std::shared_ptr<MatchRule>> Impl::CreatePolicyVersionRule(const Context& ctx, CreatePolicyVersionRuleRequest req) {
  auto c = frame::Call::For(kBase, req).Path("/policies/{}/versions/{}/rules", req.PolicyID, req.Version);
  c.QueryIf(req.Index > 0, "index", std::to_string(req.Index));
  return RunRule(ctx, kCreatePolicyVersionRule, std::move(WithRule(c, req.MatchRule)));
}

Result<std::shared_ptr<MatchRule>> Impl::UpdatePolicyVersionRule(const Context& ctx, UpdatePolicyVersionRuleRequest req) {
  auto c = frame::Call::For(kBase, req).Path("/policies/{}/versions/{}/rules/{}", req.PolicyID, req.Version,
                                             req.TivrakRuleID);
  return RunRule(ctx, kUpdatePolicyVersionRule, std::move(WithRule(c, req.MatchRule)));
}

}  // namespace

std::shared_ptr<Fennics> Client(std::shared_ptr<session::Session> session) {
  return std::make_shared<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::fennics
