// Records of the shared-policy edge-policy API: policy types, policies, their versions with the
// match rules, activations and the properties a policy is active on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apiclient/fennics/v3/match_rules.h"
#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::fennics::v3 {

// ---- shared records ----

struct Link {
  std::string Href;
  std::string Rel;
  TIVRAK_JSON_RECORD(Link);
};

// The paging block of an answer. The request records further down have a plain number that is also
// called Page; that one is the page asked for.
struct Page {
  int64_t Number = 0;
  int64_t Size = 0;
  int64_t TotalElements = 0;
  int64_t TotalPages = 0;
  TIVRAK_JSON_RECORD(Page);
};

// "QENL", "WSTM", "BROD", "SKLV", "TAZM" or "GORV".
struct FennicType : json::NamedString {
  using NamedString::NamedString;
};

struct ListFennicsItem {
  std::string FennicName;
  // The type is written with v3:: because the member takes the same name. Inside the struct the
  // plain name would change its meaning, which C++ does not allow. The same spelling is used below
  // wherever a member is named after its type.
  v3::FennicType FennicType;
  TIVRAK_JSON_RECORD(ListFennicsItem);
};

// "STAGING" or "PRODUCTION".
struct Network : json::NamedString {
  using NamedString::NamedString;
};
// "ACTIVATION" or "DEACTIVATION".
struct PolicyActivationOperation : json::NamedString {
  using NamedString::NamedString;
};
// "IN_PROGRESS", then "SUCCESS" or "FAILED".
struct ActivationStatus : json::NamedString {
  using NamedString::NamedString;
};

// One record serves the activation answers, the activation list and the current activations inside
// a policy, so a change to a member shows in all of them.
struct PolicyActivation {
  std::string CreatedBy;
  Time CreatedDate;
  // Empty while there is no finish date, as with an activation that is IN_PROGRESS. It is not in
  // an omit group, so it is written as null instead of being left out.
  std::optional<Time> FinishDate;
  int64_t ID = 0;
  v3::Network Network;
  PolicyActivationOperation Operation;
  int64_t PolicyID = 0;
  // Within this record the word Status now names this member and hides the result type of the same
  // name. A method returning that type would need a qualified name here.
  ActivationStatus Status;
  int64_t PolicyVersion = 0;
  bool PolicyVersionDeleted = false;
  json::List<Link> Links;
  TIVRAK_JSON_RECORD(PolicyActivation);
};

// ---- policies ----

// "SHARED".
struct PolicyType : json::NamedString {
  using NamedString::NamedString;
};

// Each side may be null by itself, so test it before use. A network where the policy has no
// activation comes as {"effective":null,"latest":null}.
struct ActivationInfo {
  std::optional<PolicyActivation> Effective;
  std::optional<PolicyActivation> Latest;
  TIVRAK_JSON_RECORD(ActivationInfo);
};

// Both networks are plain members, not optional ones. Whether anything is active shows one level
// down, in ActivationInfo.
struct CurrentActivations {
  ActivationInfo Production;
  ActivationInfo Staging;
  TIVRAK_JSON_RECORD(CurrentActivations);
};

struct Policy {
  v3::FennicType FennicType;
  std::string CreatedBy;
  Time CreatedDate;
  v3::CurrentActivations CurrentActivations;
  // Written as null when empty, whereas the description of a create or update request is dropped
  // from the JSON.
  std::optional<std::string> Description;
  int64_t GroupID = 0;
  int64_t ID = 0;
  json::List<Link> Links;
  std::string ModifiedBy;
  // Unlike Description, an empty value leaves no trace in the JSON.
  std::optional<Time> ModifiedDate;
  std::string Name;
  v3::PolicyType PolicyType;
  TIVRAK_JSON_RECORD(Policy);
};

struct ListPoliciesResponse {
  json::List<Policy> Content;
  json::List<Link> Links;
  v3::Page Page;
  TIVRAK_JSON_RECORD(ListPoliciesResponse);
};

// Has no JSON description, as its values go into the query. With 0 for both, no query is sent.
struct ListPoliciesRequest {
  int64_t Page = 0;
  int64_t Size = 0;
  Status Validate() const;
};

// This record is the request and its JSON body in one, since creation has no ID for the path.
// Callers fill it by position, as in {"SKLV", nullopt, 3, "p1", ""}, so moving a member changes
// what such calls mean.
struct CreatePolicyRequest {
  v3::FennicType FennicType;
  std::optional<std::string> Description;
  int64_t GroupID = 0;
  std::string Name;
  v3::PolicyType PolicyType;
  Status Validate() const;
  TIVRAK_JSON_RECORD(CreatePolicyRequest);
};

struct DeletePolicyRequest {
  int64_t PolicyID = 0;
  Status Validate() const;
};

using GetPolicyRequest = DeletePolicyRequest;

// Kept apart from the policy ID, so that the ID goes into the path and not into the JSON.
struct UpdatePolicyRequestBody {
  int64_t GroupID = 0;
  std::optional<std::string> Description;
  Status Validate() const;
  TIVRAK_JSON_RECORD(UpdatePolicyRequestBody);
};

struct UpdatePolicyRequest {
  int64_t PolicyID = 0;
  UpdatePolicyRequestBody Body;
  Status Validate() const;
};

struct ClonePolicyRequestBody {
  json::List<int64_t> AdditionalVersions;
  // With 0 the member is missing from the body, and Validate accepts that.
  int64_t GroupID = 0;
  std::string NewName;
  Status Validate() const;
  TIVRAK_JSON_RECORD(ClonePolicyRequestBody);
};

struct ClonePolicyRequest {
  int64_t PolicyID = 0;
  ClonePolicyRequestBody Body;
  Status Validate() const;
};

// ---- versions ----

struct MatchRulesWarning {
  std::string Detail;
  std::string JSONPointer;
  std::string Title;
  std::string Type;
  TIVRAK_JSON_RECORD(MatchRulesWarning);
};

struct PolicyVersion {
  std::string CreatedBy;
  Time CreatedDate;
  std::optional<std::string> Description;
  int64_t ID = 0;
  bool Immutable = false;
  v3::MatchRules MatchRules;
  json::List<MatchRulesWarning> MatchRulesWarnings;
  std::string ModifiedBy;
  std::optional<Time> ModifiedDate;
  int64_t PolicyID = 0;
  int64_t Version = 0;  // the version number ("version"); a member may not share its record's name
  TIVRAK_JSON_RECORD(PolicyVersion);
};

// A version in a listing, without its rules.
struct ListPolicyVersionsItem {
  std::string CreatedBy;
  Time CreatedDate;
  std::optional<std::string> Description;
  int64_t ID = 0;
  bool Immutable = false;
  json::List<Link> Links;
  std::string ModifiedBy;
  std::optional<Time> ModifiedDate;
  int64_t PolicyID = 0;
  // Described under the explicit key "version"; the name taken from the member would give
  // "policyVersion", the key used in an activation.
  int64_t PolicyVersion = 0;
  TIVRAK_JSON_RECORD(ListPolicyVersionsItem);
};

struct ListPolicyVersions {
  json::List<ListPolicyVersionsItem> PolicyVersions;
  json::List<Link> Links;
  v3::Page Page;
  TIVRAK_JSON_RECORD(ListPolicyVersions);
};

struct ListPolicyVersionsRequest {
  int64_t PolicyID = 0;
  int64_t Page = 0;
  int64_t Size = 0;
  Status Validate() const;
};

// Has no Validate, so version 0 is sent as it stands, to /policies/11/versions/0 for policy 11.
struct GetPolicyVersionRequest {
  int64_t PolicyID = 0;
  int64_t PolicyVersion = 0;
};

struct CreatePolicyVersion {
  std::optional<std::string> Description;
  v3::MatchRules MatchRules;
  TIVRAK_JSON_RECORD(CreatePolicyVersion);
};

// Inherits the body and adds the path's ID. Only the base is described for JSON, so PolicyID does
// not reach the body. Positional filling puts the base in inner braces: {{description, rules},
// 11}.
struct CreatePolicyVersionRequest : CreatePolicyVersion {
  int64_t PolicyID = 0;
  Status Validate() const;
};

struct DeletePolicyVersionRequest {
  int64_t PolicyID = 0;
  int64_t PolicyVersion = 0;
  Status Validate() const;
};

// A version's update sends the body of its creation.
using UpdatePolicyVersion = CreatePolicyVersion;

// The base comes first, then the ID, then the version: {{"d", rules}, 11, 2} is sent to
// /policies/11/versions/2.
struct UpdatePolicyVersionRequest : UpdatePolicyVersion {
  int64_t PolicyID = 0;
  int64_t PolicyVersion = 0;
  Status Validate() const;
};

// ---- activations and properties ----

struct PolicyActivations {
  v3::Page Page;
  json::List<PolicyActivation> Activations;  // "content"; a member may not share its record's name
  json::List<Link> Links;
  TIVRAK_JSON_RECORD(PolicyActivations);
};

// The body of an activation or a deactivation.
struct PolicyActivationBody {
  // Impl::ActivationBody fills this record by position, so these three members must stay in the
  // order operation, network, version. The JSON keeps the same order.
  PolicyActivationOperation Operation;
  v3::Network Network;
  int64_t PolicyVersion = 0;
  TIVRAK_JSON_RECORD(PolicyActivationBody);
};

// GroupID and ID belong to the property and not to the policy. PolicyVersion is the policy's
// version that is active there, read from "version".
struct ListPolicyPropertiesItem {
  int64_t GroupID = 0;
  int64_t ID = 0;
  std::string Name;
  v3::Network Network;
  int64_t PolicyVersion = 0;
  TIVRAK_JSON_RECORD(ListPolicyPropertiesItem);
};

struct ListActivePolicyPropertiesResponse {
  v3::Page Page;
  json::List<ListPolicyPropertiesItem> PolicyProperties;
  json::List<Link> Links;
  TIVRAK_JSON_RECORD(ListActivePolicyPropertiesResponse);
};

// A paged list of one policy: its activations or its active properties.
struct PagedPolicyRequest {
  int64_t PolicyID = 0;
  int64_t Page = 0;
  int64_t Size = 0;
  Status Validate() const;
};
using ListPolicyActivationsRequest = PagedPolicyRequest;
using ListActivePolicyPropertiesRequest = PagedPolicyRequest;

// Names no operation, which is what lets deactivation use the same type. The method called decides
// between the two.
struct ActivatePolicyRequest {
  int64_t PolicyID = 0;
  v3::Network Network;
  int64_t PolicyVersion = 0;
  Status Validate() const;
};
using DeactivatePolicyRequest = ActivatePolicyRequest;

struct GetPolicyActivationRequest {
  int64_t PolicyID = 0;
  int64_t ActivationID = 0;
  Status Validate() const;
};

}  // namespace tivrak::apiclient::fennics::v3
