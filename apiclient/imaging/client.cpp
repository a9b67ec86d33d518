#include <fmt/format.h>

#include "apiclient/errs/problem.h"
#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/http/message.h"
#include "apiclient/imaging/imaging.h"
#include "base/validate.h"

namespace tivrak::apiclient::imaging {

namespace v = tivrak::validation;
using json::kOmitEmpty;

// ---- records ----

// clang-format off
TIVRAK_JSON_DESCRIBE(CreatePolicySet,
    .Fields(TIVRAK_JSON_MEMBERS(Name, Region, Type))
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(DefaultPolicy)))
TIVRAK_JSON_DESCRIBE(UpdatePolicySet, .Fields(TIVRAK_JSON_MEMBERS(Name, Region)))
TIVRAK_JSON_DESCRIBE(ListPoliciesResponse, .Fields(TIVRAK_JSON_MEMBERS(ItemKind, Items, TotalItems)))
TIVRAK_JSON_DESCRIBE(PolicyHistoryItem,
    .Fields(TIVRAK_JSON_MEMBERS(ID, DateCreated, Policy, Action, User, Version)))
TIVRAK_JSON_DESCRIBE(GetPolicyHistoryResponse, .Fields(TIVRAK_JSON_MEMBERS(ItemKind, TotalItems, Items)))
TIVRAK_JSON_DESCRIBE(PolicyResponse, .Fields(TIVRAK_JSON_MEMBERS(Description, ID, OperationPerformed)))
TIVRAK_JSON_DESCRIBE(PolicySetEnvironmentActivation,
    .Fields(TIVRAK_JSON_MEMBERS(Network, ActivationID, ActivationLink, WorkspaceName)))
TIVRAK_JSON_DESCRIBE(PolicySetEnvironment,
    .Fields(TIVRAK_JSON_MEMBERS(WorkspaceName, EnvironmentName, EnvironmentLink, Activations)))
TIVRAK_JSON_DESCRIBE(PolicySet,
    .Fields(TIVRAK_JSON_MEMBERS(ID, Name, Region, Type, User, Properties, Environments, LastModified)))
TIVRAK_JSON_DESCRIBE(Error,
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Type, Title, Detail, Instance, Status, ProblemID, RequestID,
        IllegalValue, ParameterName, ExtensionFields, Method))
    .Field("serverIp", &Error::ServerIP, kOmitEmpty)
    .Field("clientIp", &Error::ClientIP, kOmitEmpty)
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(RequestTime, AuthzRealm)))

// clang-format on

// ---- validation ----

Status PolicyNetwork::Validate() const {
  return v::Apply(*this, v::In({"staging", "production"}).Error("network has to be 'staging', 'production'"));
}

Status Network::Validate() const {
  return v::Apply(*this,
                  v::In({"staging", "production"})
                      .Error("network has to be 'staging', 'production' or empty for both networks at the "
                             "same time"));
}

const std::vector<std::string>& Region::Regions() {
  static const std::vector<std::string> regions = {"US", "EMEA", "ASIA", "AUSTRALIA", "JAPAN", "CHINA"};
  return regions;
}

Status Region::Validate() const {
  static const std::vector<v::Choice> choices(Regions().begin(), Regions().end());
  static const std::string message =
      fmt::format("value '{{{{.value}}}}' is invalid. Must be one of: '{}'", fmt::join(Regions(), "', '"));
  return v::Apply(*this, v::OneOf(choices).Error(message));
}

Status MediaType::Validate() const {
  return v::Apply(
      *this,
      v::OneOf({"IMAGE", "VIDEO"}).Error("value '{{.value}}' is invalid. Must be one of: 'IMAGE', 'VIDEO'"));
}

namespace {

// A policy that must be there, then its own rules.
Status RequiredPolicy(const PolicyInput& policy) {
  if (policy.empty()) return v::ApplyRules(v::Value{}, {v::Required()});
  return policy.Validate();
}

v::Errors PolicyFields(const PolicyRequest& r) {
  return v::Errors{
      {"PolicyID", v::Validate(r.PolicyID, v::Required())},
      {"Network", v::Validate(r.Network, v::Required())},
      {"ContractID", v::Validate(r.ContractID, v::Required())},
      {"PolicySetID", v::Validate(r.PolicySetID, v::Required())},
  };
}

}  // namespace

Status ListPoliciesRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(Network, v::Required()),
      TIVRAK_VALIDATE(ContractID, v::Required()),
      TIVRAK_VALIDATE(PolicySetID, v::Required()),
  });
}

Status PolicyRequest::Validate() const { return v::ParseValidationErrors(PolicyFields(*this)); }

Status UpsertPolicyRequest::Validate() const {
  v::Errors errs = PolicyFields(*this);
  errs.Set("Policy", RequiredPolicy(Policy));
  return v::ParseValidationErrors(std::move(errs));
}

Status ListPolicySetsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(ContractID, v::Required()),
      TIVRAK_VALIDATE(Network),
  });
}

Status GetPolicySetRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(PolicySetID, v::Required()),
      TIVRAK_VALIDATE(ContractID, v::Required()),
      TIVRAK_VALIDATE(Network),
  });
}

Status CreatePolicySetRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(ContractID, v::Required()),
      TIVRAK_VALIDATE(Name, v::Required()),
      TIVRAK_VALIDATE(Region, v::Required()),
      TIVRAK_VALIDATE(Type, v::Required()),
      {"DefaultPolicy", DefaultPolicy.Validate()},
  });
}

// An empty policy-set ID would address the list of sets, not one of them.
Status UpdatePolicySetRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(PolicySetID, v::Required()),
      TIVRAK_VALIDATE(ContractID, v::Required()),
      TIVRAK_VALIDATE(Name, v::Required()),
      TIVRAK_VALIDATE(Region, v::Required()),
  });
}

Status DeletePolicySetRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(PolicySetID, v::Required()),
      TIVRAK_VALIDATE(ContractID, v::Required()),
  });
}

// ---- error record ----

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const {
  return errs::SameStatusAndText(*this, &Error::Status, target);
}

tivrak::Error StatusError(int64_t status) { return errs::StatusTarget(status); }

// ---- client ----

namespace {

constexpr frame::ErrorStyle kStyle = frame::kNewer.WithDetailOnNewLine();

// "" for both networks, else the network's path segment.
std::string OnNetwork(const Network& network) {
  return network.empty() ? std::string() : "/network/" + frame::Segment(network);
}

class Impl final : public Imaging, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/imaging/v2";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(
        frame::DecodeProblem(*this, answer, "Pexmora", &Error::Status, frame::ProblemStatus::kBodyFirst));
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/imaging/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/imaging/operations.def"

Result<PolicyOutput> Impl::GetPolicy(const Context& ctx, GetPolicyRequest req) {
  auto c = frame::Call::For(kBase, req)
               .Path("/network/{}/policies/{}", req.Network, req.PolicyID)
               .Header("Contract", req.ContractID)
               .Header("Policy-Set", req.PolicySetID);
  TIVRAK_ASSIGN_OR_RETURN(auto object,
                          frame::Run<json::Map<json::Any>>(ctx, *this, kGetPolicy, std::move(c)));
  // A policy that is neither image nor video is the model's own failure, without this operation's.
  return UnmarshallPolicyOutput(json::Any(json::Any::Object(object.begin(), object.end())));
}

}  // namespace

std::unique_ptr<Imaging> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::imaging
