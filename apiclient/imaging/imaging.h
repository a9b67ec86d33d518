// Client of the image and video policy API: the policies of a policy set on each network (list,
// read, create or replace, delete, history, rollback) and the policy sets of a contract (list,
// read, create, update, delete). The policy documents are the model of model.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "apiclient/frame/table.h"
#include "apiclient/imaging/model.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient {
namespace session {
class Session;
}
namespace http {
struct Response;
}
}  // namespace tivrak::apiclient

namespace tivrak::apiclient::imaging {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");

// The network of a policy: "staging" or "production".
struct PolicyNetwork : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
inline const PolicyNetwork kPolicyNetworkStaging{"staging"};
inline const PolicyNetwork kPolicyNetworkProduction{"production"};

// The network of a policy-set request: "staging", "production", or empty for both.
struct Network : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
inline const Network kNetworkStaging{"staging"};
inline const Network kNetworkProduction{"production"};
inline const Network kNetworkBoth{""};

// One of Regions(): "US", "EMEA", "ASIA", "AUSTRALIA", "JAPAN", "CHINA".
struct Region : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
  static const std::vector<std::string>& Regions();
};

// "IMAGE" or "VIDEO".
struct MediaType : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
inline const MediaType kMediaTypeImage{"IMAGE"};
inline const MediaType kMediaTypeVideo{"VIDEO"};

// ---- requests ----

struct ListPoliciesRequest {
  PolicyNetwork Network;
  std::string ContractID;
  std::string PolicySetID;
  Status Validate() const;
};

// One policy of a policy set on a network.
struct PolicyRequest {
  std::string PolicyID;
  PolicyNetwork Network;
  std::string ContractID;
  std::string PolicySetID;
  Status Validate() const;
};
using GetPolicyRequest = PolicyRequest;
using DeletePolicyRequest = PolicyRequest;
using GetPolicyHistoryRequest = PolicyRequest;
using RollbackPolicyRequest = PolicyRequest;

// The policy (an image or a video policy) is the body.
struct UpsertPolicyRequest : PolicyRequest {
  PolicyInput Policy;
  Status Validate() const;
};

struct ListPolicySetsRequest {
  std::string ContractID;
  imaging::Network Network;
  Status Validate() const;
};

struct GetPolicySetRequest {
  std::string PolicySetID;
  std::string ContractID;
  imaging::Network Network;
  Status Validate() const;
};

// The body of a policy-set create.
struct CreatePolicySet {
  std::string Name;
  imaging::Region Region;
  MediaType Type;
  PolicyInput DefaultPolicy;  // none: left out
  TIVRAK_JSON_RECORD(CreatePolicySet);
};

struct CreatePolicySetRequest : CreatePolicySet {
  std::string ContractID;
  Status Validate() const;
};

// The body of a policy-set update.
struct UpdatePolicySet {
  std::string Name;
  imaging::Region Region;
  TIVRAK_JSON_RECORD(UpdatePolicySet);
};

struct UpdatePolicySetRequest : UpdatePolicySet {
  std::string PolicySetID;
  std::string ContractID;
  Status Validate() const;
};

struct DeletePolicySetRequest {
  std::string PolicySetID;
  std::string ContractID;
  Status Validate() const;
};

// ---- answers ----

struct ListPoliciesResponse {
  std::string ItemKind;
  PolicyOutputs Items;
  int64_t TotalItems = 0;
  TIVRAK_JSON_RECORD(ListPoliciesResponse);
};

struct PolicyHistoryItem {
  std::string ID;
  std::string DateCreated;
  std::string Policy;
  std::string Action;
  std::string User;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(PolicyHistoryItem);
};

struct GetPolicyHistoryResponse {
  std::string ItemKind;
  int64_t TotalItems = 0;
  json::List<PolicyHistoryItem> Items;
  TIVRAK_JSON_RECORD(GetPolicyHistoryResponse);
};

struct PolicyResponse {
  std::string Description;
  std::string ID;
  std::string OperationPerformed;
  TIVRAK_JSON_RECORD(PolicyResponse);
};

struct PolicySetEnvironmentActivation {
  std::string Network;
  int64_t ActivationID = 0;
  std::string ActivationLink;
  std::string WorkspaceName;
  TIVRAK_JSON_RECORD(PolicySetEnvironmentActivation);
};

struct PolicySetEnvironment {
  std::string WorkspaceName;
  std::string EnvironmentName;
  std::string EnvironmentLink;
  json::List<PolicySetEnvironmentActivation> Activations;
  TIVRAK_JSON_RECORD(PolicySetEnvironment);
};

struct PolicySet {
  std::string ID;
  std::string Name;
  imaging::Region Region;
  std::string Type;
  std::string User;
  json::List<std::string> Properties;
  json::List<PolicySetEnvironment> Environments;
  std::string LastModified;
  TIVRAK_JSON_RECORD(PolicySet);
};
using PolicySets = json::List<PolicySet>;

// ---- errors ----

#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/imaging/operations.def"

// The API error record (problem details). Status is the body's "status", or the HTTP status when
// the body has none or cannot be read. It matches a record with the same status and text, and
// StatusError(n) matches every record with status n.
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  int64_t Status = 0;
  std::string ProblemID;
  std::string RequestID;
  std::string IllegalValue;
  std::string ParameterName;
  json::Map<std::string> ExtensionFields;
  std::string Method;
  std::string ServerIP;
  std::string ClientIP;
  std::string RequestTime;
  std::string AuthzRealm;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

// A target for Is that matches any API error with this status.
tivrak::Error StatusError(int64_t status);

// ---- the client ----

class Imaging {
 public:
  virtual ~Imaging() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/imaging/operations.def"
};

// A client over the shared session.
std::unique_ptr<Imaging> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::imaging
