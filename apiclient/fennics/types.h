// Records of the older edge-policy API: policies, versions, properties and activations of
// policies, and load-balancer origins with their versions and activations. Request records name
// where each field goes; a body that is a record of its own is a base of its request.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "apiclient/fennics/match_rules.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::fennics {

// ---- shared records ----

// A policy activation's network: "staging" or "prod". Answers also say "STAGING", "production"
// and "PRODUCTION", which read as the two; anything else fails the answer.
class PolicyActivationNetwork {
 public:
  PolicyActivationNetwork() = default;
  // The constructors store the text as given; folding several spellings into one happens in
  // FromJson alone. A network built from "production" is thus not equal to kProduction, and the
  // network rules do not list it.
  PolicyActivationNetwork(std::string v) : value(std::move(v)) {}  // NOLINT: implicit by design
  // The pointer must not be null and must lead to zero-terminated text, because a std::string is
  // built from it.
  PolicyActivationNetwork(const char* v) : value(v) {}             // NOLINT
  // The view points into value, so it must not outlive the object or a change of value.
  operator std::string_view() const { return value; }              // NOLINT
  // A default-constructed network is null. After a successful FromJson it is not, since that
  // stores one of two names.
  bool IsNull() const { return value.empty(); }
  // Writes the stored text without comparing it with the two names. Reading and writing do not
  // mirror each other: "PRODUCTION" from an answer goes out as "prod".
  Result<std::string> ToJson() const { return json::QuoteString(value); }
  Status FromJson(std::string_view text);
  friend bool operator==(const PolicyActivationNetwork&, const PolicyActivationNetwork&) = default;

  std::string value;
};
// Both texts have to match what FromJson stores, or comparing a network from an answer with these
// constants would fail.
inline const PolicyActivationNetwork kStaging{"staging"};
inline const PolicyActivationNetwork kProduction{"prod"};

// A distinct type that adds nothing to NamedString but its constructors. No rule in the Validate
// methods limits its text.
struct PolicyActivationStatus : json::NamedString {
  using NamedString::NamedString;
};

struct PolicyInfo {
  int64_t PolicyID = 0;
  std::string Name;
  int64_t Version = 0;
  PolicyActivationStatus Status;
  std::string StatusDetail;
  std::string ActivatedBy;
  int64_t ActivationDate = 0;
  TIVRAK_JSON_RECORD(PolicyInfo);
};

struct PropertyInfo {
  std::string Name;
  int64_t Version = 0;
  int64_t GroupID = 0;
  PolicyActivationStatus Status;
  std::string ActivatedBy;
  int64_t ActivationDate = 0;
  TIVRAK_JSON_RECORD(PropertyInfo);
};

struct PolicyActivation {
  std::string APIVersion;
  PolicyActivationNetwork Network;
  // The type is written with its namespace because the member takes the same name; unqualified,
  // that name would change its meaning inside the struct. The same goes for the later members
  // named after their type.
  fennics::PolicyInfo PolicyInfo;
  fennics::PropertyInfo PropertyInfo;
  TIVRAK_JSON_RECORD(PolicyActivation);
};

// "CUSTOMER", "CORVANE" (a load balancer) or "DRAVIK"; answers may carry others.
struct OriginType : json::NamedString {
  using NamedString::NamedString;
};

struct Warning {
  std::string Detail;
  std::string JSONPointer;
  int64_t Status = 0;
  std::string Title;
  std::string Type;
  // The return type is spelled in full because the Status field above hides the type's short name
  // inside this struct.
  tivrak::Status Validate() const;
  TIVRAK_JSON_RECORD(Warning);
};

// ---- policies ----

struct Policy {
  std::string Location;
  int64_t PolicyID = 0;
  int64_t GroupID = 0;
  std::string Name;
  std::string Description;
  std::string CreatedBy;
  // A double, so a number with a fraction or an exponent fits too; whole numbers are exact up to 2
  // to the power 53. PolicyVersion keeps its dates of the same names as int64_t.
  double CreateDate = 0;
  std::string LastModifiedBy;
  double LastModifiedDate = 0;
  json::List<PolicyActivation> Activations;
  int64_t FennicID = 0;
  std::string FennicCode;
  std::string APIVersion;
  bool Deleted = false;
  TIVRAK_JSON_RECORD(Policy);
};

struct ListPoliciesRequest {
  // Optional because 0 is within the range that CreatePolicyRequest accepts: a filter on 0 has to
  // differ from no filter.
  std::optional<int64_t> FennicID;
  bool IncludeDeleted = false;
  int64_t Offset = 0;
  std::optional<int64_t> PageSize;
};

// RemovePolicyRequest and GetPolicyPropertiesRequest are aliases of this struct, not types of
// their own. A field added here appears in all three, and overloads cannot tell them apart.
struct GetPolicyRequest {
  int64_t PolicyID = 0;
};

struct CreatePolicyRequest {
  std::string Name;
  // Belongs to the group written without kOmit, so 0 is sent, whereas a GroupID of 0 is left out.
  int64_t FennicID = 0;
  std::string Description;
  std::string PropertyName;
  int64_t GroupID = 0;
  Status Validate() const;
  TIVRAK_JSON_RECORD(CreatePolicyRequest);
};

using RemovePolicyRequest = GetPolicyRequest;

// The body of an update: only what is set is sent.
struct UpdatePolicy {
  std::string Name;
  std::string Description;
  std::string PropertyName;
  int64_t GroupID = 0;
  // Left out of the body while false, so this record can send true but not an explicit false.
  // UpdatePolicyVersion differs: its Deleted is not marked kOmit.
  bool Deleted = false;
  TIVRAK_JSON_RECORD(UpdatePolicy);
};

// The inherited fields are the JSON body. PolicyID is not in the field list of UpdatePolicy, so it
// stays out of that body.
struct UpdatePolicyRequest : UpdatePolicy {
  int64_t PolicyID = 0;
  Status Validate() const;
};

// ---- versions ----

// "1.0", or empty.
struct MatchRuleFormat : json::NamedString {
  using NamedString::NamedString;
};

struct PolicyVersion {
  std::string Location;
  int64_t RevisionID = 0;
  int64_t PolicyID = 0;
  int64_t Version = 0;
  std::string Description;
  std::string CreatedBy;
  int64_t CreateDate = 0;
  std::string LastModifiedBy;
  int64_t LastModifiedDate = 0;
  bool RulesLocked = false;
  json::List<PolicyActivation> Activations;
  fennics::MatchRules MatchRules;
  fennics::MatchRuleFormat MatchRuleFormat;
  bool Deleted = false;
  json::List<Warning> Warnings;
  TIVRAK_JSON_RECORD(PolicyVersion);
};

struct ListPolicyVersionsRequest {
  int64_t PolicyID = 0;
  bool IncludeRules = false;
  bool IncludeDeleted = false;
  bool IncludeActivations = false;
  int64_t Offset = 0;
  std::optional<int64_t> PageSize;
  Status Validate() const;
};

struct GetPolicyVersionRequest {
  int64_t PolicyID = 0;
  int64_t Version = 0;
  bool OmitRules = false;
};

struct CreatePolicyVersion {
  std::string Description;
  fennics::MatchRuleFormat MatchRuleFormat;
  fennics::MatchRules MatchRules;
  TIVRAK_JSON_RECORD(CreatePolicyVersion);
};

// PolicyID is kept out of the base on purpose of the JSON: the base alone has a field list, and
// that list holds the body.
struct CreatePolicyVersionRequest : CreatePolicyVersion {
  int64_t PolicyID = 0;
  Status Validate() const;
};

struct DeletePolicyVersionRequest {
  int64_t PolicyID = 0;
  int64_t Version = 0;
};

struct UpdatePolicyVersion {
  std::string Description;
  fennics::MatchRuleFormat MatchRuleFormat;
  // Written even when empty, as is Deleted when false, whereas an empty Description or
  // MatchRuleFormat is left out. A default record therefore still sends these two fields.
  fennics::MatchRules MatchRules;
  bool Deleted = false;
  TIVRAK_JSON_RECORD(UpdatePolicyVersion);
};

struct UpdatePolicyVersionRequest : UpdatePolicyVersion {
  int64_t PolicyID = 0;
  int64_t Version = 0;
  Status Validate() const;
};

// ---- single rules ----

struct GetPolicyVersionRuleRequest {
  std::string TivrakRuleID;
  int64_t Version = 0;
  int64_t PolicyID = 0;
  Status Validate() const;
};

struct CreatePolicyVersionRuleRequest {
  int64_t Version = 0;
  int64_t PolicyID = 0;
  int64_t Index = 0;  // where the rule goes; sent only when above 0
  // Null until the caller sets it, and ownership is shared with whoever else holds the pointer.
  // Validate does not look at it.
  std::shared_ptr<fennics::MatchRule> MatchRule;
  Status Validate() const;
};

struct UpdatePolicyVersionRuleRequest {
  std::string TivrakRuleID;
  int64_t Version = 0;
  int64_t PolicyID = 0;
  std::shared_ptr<fennics::MatchRule> MatchRule;
  Status Validate() const;
};

// ---- properties and activations of policies ----

struct FennicsOrigin {
  // Travels under the JSON name "id", which the field list gives by hand instead of leaving it to
  // the member macro.
  std::string OriginID;
  std::string Hostname;
  OriginType Type;
  std::string Checksum;
  std::string Description;
  TIVRAK_JSON_RECORD(FennicsOrigin);
};

struct NetworkStatus {
  std::string ActivatedBy;
  // Text here, but a number in PolicyInfo and PropertyInfo, so the two cannot be compared
  // directly.
  std::string ActivationDate;
  int64_t Version = 0;
  json::Map<FennicsOrigin> FennicsOrigins;
  json::List<std::string> ReferencedPolicies;
  TIVRAK_JSON_RECORD(NetworkStatus);
};

struct PolicyProperty {
  int64_t GroupID = 0;
  int64_t ID = 0;
  std::string Name;
  NetworkStatus NewestVersion;
  NetworkStatus Production;
  NetworkStatus Staging;
  TIVRAK_JSON_RECORD(PolicyProperty);
};

// A policy's properties by name.
using PolicyProperties = json::Map<PolicyProperty>;

using GetPolicyPropertiesRequest = RemovePolicyRequest;

struct DeletePolicyPropertyRequest {
  int64_t PolicyID = 0;
  int64_t PropertyID = 0;
  PolicyActivationNetwork Network;
  Status Validate() const;
};

struct ListPolicyActivationsRequest {
  int64_t PolicyID = 0;
  PolicyActivationNetwork Network;
  std::string PropertyName;
  Status Validate() const;
};

// The body of an activation.
struct PolicyVersionActivation {
  PolicyActivationNetwork Network;
  json::List<std::string> AdditionalPropertyNames;
  TIVRAK_JSON_RECORD(PolicyVersionActivation);
};

// Validate hands out errors on the inherited fields with a "RequestBody." prefix, and errors on
// PolicyID and Version without one.
struct ActivatePolicyVersionRequest : PolicyVersionActivation {
  int64_t PolicyID = 0;
  bool Async = false;  // reaches no part of the request
  int64_t Version = 0;
  Status Validate() const;
};

// ---- load-balancer origins ----

struct Origin {
  std::string OriginID;
  std::string Description;
  bool Tivrakzed = false;
  std::string Checksum;
  OriginType Type;
  TIVRAK_JSON_RECORD(Origin);
};

// The field list names Hostname and then takes in the fields of Origin, so a field added to the
// list of Origin is carried here as well.
struct OriginResponse : Origin {
  std::string Hostname;
  TIVRAK_JSON_RECORD(OriginResponse);
};

// The body of an origin update: its description alone.
struct OriginDescription {
  std::string Description;
  TIVRAK_JSON_RECORD(OriginDescription);
};

struct ListOriginsRequest {
  OriginType Type;
  Status Validate() const;
};

struct GetOriginRequest {
  std::string OriginID;
  Status Validate() const;
};

// Body and request in one: OriginID is a field of the JSON here, while UpdateOriginRequest keeps
// it outside its body.
struct CreateOriginRequest {
  std::string OriginID;
  std::string Description;
  Status Validate() const;
  TIVRAK_JSON_RECORD(CreateOriginRequest);
};

struct UpdateOriginRequest : OriginDescription {
  std::string OriginID;
  Status Validate() const;
};

// ---- load-balancer versions ----

// "WEIGHTED" or "PERFORMANCE".
struct BalancingType : json::NamedString {
  using NamedString::NamedString;
};

struct DataCenter {
  std::string City;
  bool CloudServerHostHeaderOverride = false;
  bool CloudService = false;
  std::string Continent;
  std::string Country;
  std::string Hostname;
  // Optional, like Longitude and Percent, because 0 is a real value for them and must stay
  // distinct from a value that was never given. Validate refuses the unset state.
  std::optional<double> Latitude;
  json::List<std::string> LivenessHosts;
  std::optional<double> Longitude;
  std::string OriginID;
  std::optional<double> Percent;
  std::optional<std::string> StateOrProvince;
  Status Validate() const;
  TIVRAK_JSON_RECORD(DataCenter);
};

struct LivenessSettings {
  std::string HostHeader;
  // Names are matched without regard to case when Validate looks for a host header; the values of
  // other headers are not checked.
  json::Map<std::string> AdditionalHeaders;
  int64_t Interval = 0;
  std::string Path;
  bool PeerCertificateVerification = false;
  int64_t Port = 0;
  // Decides what else must be filled: Path for "HTTP" and "HTTPS", RequestString and
  // ResponseString for "TCP" and "TCPS".
  std::string Protocol;
  std::string RequestString;
  std::string ResponseString;
  bool Status3xxFailure = false;
  bool Status4xxFailure = false;
  bool Status5xxFailure = false;
  // A double because the allowed range starts at 0.001 and ends at 60, so fractions such as 0.5
  // are legal.
  double Timeout = 0;
  Status Validate() const;
  TIVRAK_JSON_RECORD(LivenessSettings);
};

struct LoadBalancerVersion {
  fennics::BalancingType BalancingType;
  std::string CreatedBy;
  std::string CreatedDate;
  json::List<DataCenter> DataCenters;
  bool Deleted = false;
  std::string Description;
  bool Immutable = false;
  std::string LastModifiedBy;
  std::string LastModifiedDate;
  // Unset means that the version has no liveness settings, which differs from settings with
  // default values: those would fail, for instance for want of a Protocol.
  std::optional<fennics::LivenessSettings> LivenessSettings;
  std::string OriginID;
  int64_t Version = 0;
  json::List<Warning> Warnings;
  Status Validate() const;
  TIVRAK_JSON_RECORD(LoadBalancerVersion);
};

// The version is a member here, not a base, since both structs have an OriginID and the two must
// stay apart.
struct CreateLoadBalancerVersionRequest {
  std::string OriginID;
  fennics::LoadBalancerVersion LoadBalancerVersion;
  Status Validate() const;
};

struct GetLoadBalancerVersionRequest {
  std::string OriginID;
  int64_t Version = 0;
  // Not read by the Validate method, which checks the fields in the same way whether this is set
  // or not.
  bool ShouldValidate = false;
  Status Validate() const;
};

struct UpdateLoadBalancerVersionRequest {
  std::string OriginID;
  bool ShouldValidate = false;
  int64_t Version = 0;
  fennics::LoadBalancerVersion LoadBalancerVersion;
  Status Validate() const;
};

struct ListLoadBalancerVersionsRequest {
  std::string OriginID;
  Status Validate() const;
};

// ---- load-balancer activations ----

// "STAGING" or "PRODUCTION" in an activation; "staging" or "prod" as a list filter.
struct LoadBalancerActivationNetwork : json::NamedString {
  using NamedString::NamedString;
};
// As the API reports it.
struct LoadBalancerActivationStatus : json::NamedString {
  using NamedString::NamedString;
};

struct LoadBalancerActivation {
  std::string ActivatedBy;
  std::string ActivatedDate;
  LoadBalancerActivationNetwork Network;
  std::string OriginID;
  LoadBalancerActivationStatus Status;
  // Written as "dryrun", a name given by hand in the field list, and left out while false.
  bool DryRun = false;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(LoadBalancerActivation);
};

// The body of an activation.
struct LoadBalancerVersionActivation {
  LoadBalancerActivationNetwork Network;
  bool DryRun = false;
  int64_t Version = 0;
  Status Validate() const;
  TIVRAK_JSON_RECORD(LoadBalancerVersionActivation);
};

// Pages are chosen by Page and PageSize, not by an Offset as for policies and their versions. Both
// are optional, so an unset one differs from 0.
struct ListLoadBalancerActivationsRequest {
  std::string OriginID;
  LoadBalancerActivationNetwork Network;
  bool LatestOnly = false;
  std::optional<int64_t> PageSize;
  std::optional<int64_t> Page;
  Status Validate() const;
};

// Network, DryRun and Version are inherited and form the body; OriginID and Async are in no field
// list. Validate hides the base's method of that name and calls it explicitly.
struct ActivateLoadBalancerVersionRequest : LoadBalancerVersionActivation {
  std::string OriginID;
  bool Async = false;
  Status Validate() const;
};

}  // namespace tivrak::apiclient::fennics
