// Records of rate policies and their actions, reputation profiles with their actions and analysis,
// and slow-POST protection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apiclient/appsec/waf_types.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::appsec {

// ---- rate policies ----

// GetRatePolicies narrows to RatePolicyID when it is set.
struct GetRatePoliciesRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  // Left at 0 for the full list. Validate does not check it, so both uses pass.
  int64_t RatePolicyID = 0;
  Status Validate() const;
};

// Here RatePolicyID is required, unlike in the list request. Removal uses the same type, so a new
// field or check applies to both.
struct GetRatePolicyRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t RatePolicyID = 0;
  Status Validate() const;
};
using RemoveRatePolicyRequest = GetRatePolicyRequest;

// The policy definition is the caller's JSON, sent as it is.
struct CreateRatePolicyRequest {
  // Neither checked by Validate nor part of the caller's JSON, so setting it does not alter the
  // payload.
  int64_t ID = 0;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  // Validate does not parse it; a mistake in the definition does not show up there.
  json::Raw JsonPayloadRaw;
  Status Validate() const;
};

// The request has no JSON description of its own: the body is JsonPayloadRaw, and the three
// identifiers stand apart from it. An identifier inside the payload is therefore not compared with
// RatePolicyID.
struct UpdateRatePolicyRequest {
  int64_t RatePolicyID = 0;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  json::Raw JsonPayloadRaw;
  Status Validate() const;
};

// Serves for the path and, through the alias below, for file extensions. An empty Values is left
// out while PositiveMatch is always written, so a default object becomes {"positiveMatch":false}.
struct RatePolicyPath {
  bool PositiveMatch = false;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(RatePolicyPath);
};
using RatePolicyFileExtensions = RatePolicyPath;

// The path and file extensions of a changed policy, their values always written.
struct RatePolicyResponsePath {
  // With the same defaults as RatePolicyPath this record is written as
  // {"positiveMatch":false,"values":[]}, which is the reason for having two types.
  bool PositiveMatch = false;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(RatePolicyResponsePath);
};

// Both members are optional, so a missing key stays apart from an empty list or a false.
// PositiveMatch is kept as raw JSON, so it is written back in the form in which it came.
struct RatePoliciesHosts {
  std::optional<json::List<std::string>> Values;
  std::optional<json::Raw> PositiveMatch;
  TIVRAK_JSON_RECORD(RatePoliciesHosts);
};

// PositiveMatch is written even when false; an empty Type or Values is left out.
struct RatePolicyMatchOption {
  bool PositiveMatch = false;
  std::string Type;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(RatePolicyMatchOption);
};

struct RatePolicyConditionAtomicConditionsItem {
  // Raw because the value is not tied to one JSON kind; unset means that the key was missing.
  std::optional<json::Raw> Value;
  std::string ClassName;
  bool PositiveMatch = false;
  json::List<std::string> Name;
  // The four switches from here on are left out when false, so a missing key and a false one read
  // the same. PositiveMatch and ClassName are always written instead.
  bool NameCase = false;
  bool NameWildcard = false;
  bool ValueCase = false;
  bool ValueWildcard = false;
  std::string SharedIpHandling;
  TIVRAK_JSON_RECORD(RatePolicyConditionAtomicConditionsItem);
};

// Its owners hold it as an optional, which keeps a policy without a condition apart from one whose
// list of atomic conditions is empty.
struct RatePolicyCondition {
  json::List<RatePolicyConditionAtomicConditionsItem> AtomicConditions;
  TIVRAK_JSON_RECORD(RatePolicyCondition);
};

// Also the item type of body parameters. An empty Name or Values is left out, but both switches
// are always written.
struct RatePolicyQueryParametersItem {
  std::string Name;
  json::List<std::string> Values;
  bool PositiveMatch = false;
  bool ValueInRange = false;
  TIVRAK_JSON_RECORD(RatePolicyQueryParametersItem);
};
using RatePolicyQueryParameters = json::List<RatePolicyQueryParametersItem>;
using RatePolicyBodyParametersItem = RatePolicyQueryParametersItem;
using RatePolicyBodyParameters = json::List<RatePolicyBodyParametersItem>;

// Same members as RatePolicyQueryParametersItem, but all four are always written. Keep the two in
// step when adding a member.
struct RatePolicyResponseQueryParametersItem {
  std::string Name;
  json::List<std::string> Values;
  bool PositiveMatch = false;
  bool ValueInRange = false;
  TIVRAK_JSON_RECORD(RatePolicyResponseQueryParametersItem);
};

struct RatePolicyAPISelectorsItem {
  int64_t APIDefinitionID = 0;
  // Three states: unset, false and true. A plain bool would merge a missing key with false; the
  // same holds for UndefinedResources.
  std::optional<bool> DefinedResources;
  // Written even when empty, unlike the other members of this record.
  json::List<int64_t> ResourceIDs;
  std::optional<bool> UndefinedResources;
  TIVRAK_JSON_RECORD(RatePolicyAPISelectorsItem);
};
using RatePolicyAPISelectors = json::List<RatePolicyAPISelectorsItem>;

// What a rate policy of the list and one read alone share. CreateDate and UpdateDate are never
// filled.
struct RatePolicyFields {
  int64_t ID = 0;
  // ConfigID and ConfigVersion have no entry in the JSON description of this struct or of those
  // derived from it, so decoding leaves both at 0. CreateRatePolicyResponse does read them.
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string MatchType;
  std::string Type;
  std::string Name;
  std::string Description;
  int64_t AverageThreshold = 0;
  int64_t BurstThreshold = 0;
  int64_t BurstWindow = 0;
  json::List<std::string> ClientIdentifiers;
  bool UseXForwardForHeaders = false;
  std::string RequestType;
  bool SameActionOnIpv6 = false;
  // Unset when the answer has no path, so test it before use. FileExtensions, Hosts, Condition and
  // QueryParameters follow the same rule.
  std::optional<RatePolicyPath> Path;
  std::string PathMatchType;
  bool PathURIPositiveMatch = false;
  std::optional<appsec::RatePolicyFileExtensions> FileExtensions;
  std::optional<RatePoliciesHosts> Hosts;
  json::List<std::string> Hostnames;
  json::List<RatePolicyMatchOption> AdditionalMatchOptions;
  std::optional<RatePolicyCondition> Condition;
  // An optional around a list, so that a missing key can be told from an empty list; Hostnames, a
  // plain list, cannot tell them apart.
  std::optional<appsec::RatePolicyQueryParameters> QueryParameters;
  std::string CreateDate;
  std::string UpdateDate;
  TIVRAK_JSON_RECORD(RatePolicyFields);
};

// One rate policy of the list; Used keeps the JSON of the answer.
struct GetRatePoliciesResponseRatePoliciesItem : RatePolicyFields {
  json::Raw Used;
  // Read from the key "sameActionOnIpv", separate from "sameActionOnIpv6" in the base. Each is
  // filled on its own, so one says nothing about the other.
  bool SameActionOnIpv = false;
  // APISelectors and BodyParameters are described for list items alone. A policy read through
  // GetRatePolicyResponse does not carry them, so the two reads are not interchangeable.
  std::optional<appsec::RatePolicyAPISelectors> APISelectors;
  std::optional<appsec::RatePolicyBodyParameters> BodyParameters;
  std::string CounterType;
  std::string PenaltyBoxDuration;
  TIVRAK_JSON_RECORD(GetRatePoliciesResponseRatePoliciesItem);
};

struct GetRatePoliciesResponse {
  json::List<GetRatePoliciesResponseRatePoliciesItem> RatePolicies;
  TIVRAK_JSON_RECORD(GetRatePoliciesResponse);
};

// One rate policy as read alone: Used is dropped.
struct GetRatePolicyResponse : RatePolicyFields {
  // Has no entry in the JSON description, so it stays false after decoding even when the answer
  // says otherwise. Use the list item to learn the value.
  bool Used = false;
  std::string CounterType;
  std::string PenaltyBoxDuration;
  TIVRAK_JSON_RECORD(GetRatePolicyResponse);
};

// A rate policy as created, changed or removed.
struct CreateRatePolicyResponse {
  // Repeats the members of RatePolicyFields instead of deriving from it, because most keys here
  // are always written and some types differ. A member added to one must be considered for the
  // other.
  int64_t ID = 0;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string MatchType;
  std::string Type;
  std::string Name;
  std::string Description;
  int64_t AverageThreshold = 0;
  int64_t BurstThreshold = 0;
  int64_t BurstWindow = 0;
  json::List<std::string> ClientIdentifiers;
  bool UseXForwardForHeaders = false;
  std::string RequestType;
  bool SameActionOnIpv6 = false;
  // Held by value, so an answer without a path gives PositiveMatch false and no values, the same
  // as an empty path. FileExtensions behaves alike.
  RatePolicyResponsePath Path;
  std::string PathMatchType;
  bool PathURIPositiveMatch = false;
  RatePolicyResponsePath FileExtensions;
  // Hosts, AdditionalMatchOptions and Condition are the members that are left out of the JSON when
  // unset.
  std::optional<RatePoliciesHosts> Hosts;
  json::List<std::string> Hostnames;
  json::List<RatePolicyMatchOption> AdditionalMatchOptions;
  std::optional<RatePolicyCondition> Condition;
  json::List<RatePolicyResponseQueryParametersItem> QueryParameters;
  // CreateDate and UpdateDate are not in the JSON description, so decoding leaves them empty.
  std::string CreateDate;
  std::string UpdateDate;
  // Raw, as in the list item, so the value is kept without assuming that it is a boolean.
  json::Raw Used;
  std::string CounterType;
  std::string PenaltyBoxDuration;
  TIVRAK_JSON_RECORD(CreateRatePolicyResponse);
};
using UpdateRatePolicyResponse = CreateRatePolicyResponse;
using RemoveRatePolicyResponse = CreateRatePolicyResponse;

// ---- rate policy actions ----

// The actions are not sent; RatePolicyID narrows the answer when it is set.
struct GetRatePolicyActionsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // With 0 the actions of all rate policies are wanted; Validate therefore does not check it.
  int64_t RatePolicyID = 0;
  std::string Ipv4Action;
  std::string Ipv6Action;
  Status Validate() const;
};

// ID is the rate policy's number and is the key for picking one entry from the list. An action
// missing from the answer reads as an empty text.
struct GetRatePolicyActionsResponseRatePolicyAction {
  int64_t ID = 0;
  std::string Ipv4Action;
  std::string Ipv6Action;
  TIVRAK_JSON_RECORD(GetRatePolicyActionsResponseRatePolicyAction);
};

struct GetRatePolicyActionsResponse {
  json::List<GetRatePolicyActionsResponseRatePolicyAction> RatePolicyActions;
  TIVRAK_JSON_RECORD(GetRatePolicyActionsResponse);
};

// Just the two actions form the JSON body. The identifiers are checked by Validate but not written
// there, so {"ipv4Action":"","ipv6Action":""} is the body of a request whose actions were not set.
struct UpdateRatePolicyActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RatePolicyID = 0;
  std::string Ipv4Action;
  std::string Ipv6Action;
  TIVRAK_JSON_RECORD(UpdateRatePolicyActionRequest);
  Status Validate() const;
};

// Both actions are always written, where the entry type of the list read leaves out empty ones.
struct UpdateRatePolicyActionResponse {
  int64_t ID = 0;
  std::string Ipv4Action;
  std::string Ipv6Action;
  TIVRAK_JSON_RECORD(UpdateRatePolicyActionResponse);
};

// ---- reputation profiles ----

// GetReputationProfiles narrows to ReputationProfileID when it is set.
struct GetReputationProfilesRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  // Not checked by Validate, so 0 is accepted and stands for no narrowing.
  int64_t ReputationProfileID = 0;
  Status Validate() const;
};

// Differs from the list request in that Validate requires ReputationProfileID. Removal shares the
// type.
struct GetReputationProfileRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t ReputationProfileID = 0;
  Status Validate() const;
};
using RemoveReputationProfileRequest = GetReputationProfileRequest;

// The profile definition is the caller's JSON, sent as it is.
struct CreateReputationProfileRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  json::Raw JsonPayloadRaw;
  Status Validate() const;
};

// The profile is named by ReputationProfileID, outside the payload. Validate checks the three
// numbers and leaves JsonPayloadRaw unread.
struct UpdateReputationProfileRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t ReputationProfileID = 0;
  json::Raw JsonPayloadRaw;
  Status Validate() const;
};

// The raw members keep the JSON of the answer: a name may be a text or a list of texts.
struct ReputationProfileConditionAtomicCondition {
  std::optional<json::Raw> CheckIps;
  std::string ClassName;
  // Left out of the JSON when 0, so index 0 and a missing index read the same here. The record for
  // a created profile always writes it.
  int64_t Index = 0;
  std::optional<json::Raw> PositiveMatch;
  json::List<std::string> Value;
  std::optional<json::Raw> Name;
  bool NameCase = false;
  std::optional<json::Raw> NameWildcard;
  bool ValueCase = false;
  std::optional<json::Raw> ValueWildcard;
  json::List<std::string> Host;
  TIVRAK_JSON_RECORD(ReputationProfileConditionAtomicCondition);
};

// Shared by both reads and, through an alias, by the update answer, so a change here reaches all
// three.
struct ReputationProfileCondition {
  json::List<ReputationProfileConditionAtomicCondition> AtomicConditions;
  std::optional<json::Raw> PositiveMatch;
  TIVRAK_JSON_RECORD(ReputationProfileCondition);
};
using GetReputationProfileResponseCondition = ReputationProfileCondition;

// ContextReadable is never filled by the reads; the description and the switch are read and
// written when set, so a profile's state can hold them.
struct GetReputationProfilesResponseReputationProfile {
  std::optional<ReputationProfileCondition> Condition;
  std::string Context;
  std::string ContextReadable;
  std::string Description;
  // A disabled profile is written without the key, and a missing key reads as false.
  bool Enabled = false;
  // Left out when 0 here, but always written by GetReputationProfileResponse; otherwise the two
  // records describe the same keys.
  int64_t ID = 0;
  std::string Name;
  std::string SharedIPHandling;
  int64_t Threshold = 0;
  TIVRAK_JSON_RECORD(GetReputationProfilesResponseReputationProfile);
};

struct GetReputationProfilesResponse {
  json::List<GetReputationProfilesResponseReputationProfile> ReputationProfiles;
  TIVRAK_JSON_RECORD(GetReputationProfilesResponse);
};

// Must keep the same members as the list's profile record, since both describe one kind of object.
struct GetReputationProfileResponse {
  std::optional<GetReputationProfileResponseCondition> Condition;
  std::string Context;
  std::string ContextReadable;
  std::string Description;
  bool Enabled = false;
  int64_t ID = 0;
  std::string Name;
  std::string SharedIPHandling;
  int64_t Threshold = 0;
  TIVRAK_JSON_RECORD(GetReputationProfileResponse);
};

// The name of a created profile's atomic condition: a text or a list of texts on the wire, a list
// here. Another kind of value fails the answer (unexpected holds its JSON until then).
struct AtomicConditionsName : json::List<std::string> {
  using json::List<std::string>::List;
  // Empty when no value was refused. Decoding fills it but does not clear it, so each answer needs
  // a fresh object; otherwise an earlier refusal would still be seen after a good read.
  std::string unexpected;
};

}  // namespace tivrak::apiclient::appsec

namespace tivrak::json {
// C++ requires this declaration before the first use of the codec for this type in each source
// that includes the header. That is why the namespace is reopened here, ahead of the struct that
// holds the member. The definition stands in one source file.
template <>
const Codec& CodecFor<apiclient::appsec::AtomicConditionsName>();
}  // namespace tivrak::json

namespace tivrak::apiclient::appsec {

// Typed where the read record keeps raw JSON: CheckIps is a text and the switches are booleans, so
// values of other kinds do not fit here.
struct CreateReputationProfileResponseConditionAtomicCondition {
  std::string CheckIps;
  std::string ClassName;
  int64_t Index = 0;
  bool PositiveMatch = false;
  json::List<std::string> Value;
  // The special type is what lets a single text be accepted. A plain list of texts would be
  // decoded by the ordinary list codec, and refused values would have nowhere to go.
  AtomicConditionsName Name;
  bool NameCase = false;
  bool NameWildcard = false;
  bool ValueCase = false;
  bool ValueWildcard = false;
  json::List<std::string> Host;
  TIVRAK_JSON_RECORD(CreateReputationProfileResponseConditionAtomicCondition);
};

// The list is always written, even when empty, while PositiveMatch is left out when unset.
struct CreateReputationProfileResponseCondition {
  json::List<CreateReputationProfileResponseConditionAtomicCondition> AtomicConditions;
  std::optional<json::Raw> PositiveMatch;
  TIVRAK_JSON_RECORD(CreateReputationProfileResponseCondition);
};

// Condition is held by value and always written, so a missing condition looks like an empty one.
// To reach a refused name, a caller goes through each of the atomic conditions to its Name.
struct CreateReputationProfileResponse {
  int64_t ID = 0;
  std::string Name;
  std::string Context;
  std::string Description;
  int64_t Threshold = 0;
  std::string SharedIPHandling;
  CreateReputationProfileResponseCondition Condition;
  bool Enabled = false;
  TIVRAK_JSON_RECORD(CreateReputationProfileResponse);
};

// Serves for removals too. Its optional condition uses the read form with raw names, so the check
// for refused names that a created profile needs does not apply here.
struct UpdateReputationProfileResponse {
  int64_t ID = 0;
  std::string Name;
  std::string Context;
  std::string Description;
  int64_t Threshold = 0;
  std::string SharedIPHandling;
  std::optional<GetReputationProfileResponseCondition> Condition;
  bool Enabled = false;
  TIVRAK_JSON_RECORD(UpdateReputationProfileResponse);
};
using RemoveReputationProfileResponse = UpdateReputationProfileResponse;

// ---- reputation profile actions ----

// Action is not sent.
struct GetReputationProfileActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // Required by Validate, in contrast to the same member of the request for the whole list.
  int64_t ReputationProfileID = 0;
  std::string Action;
  Status Validate() const;
};

// ReputationProfileID narrows the answer when it is set.
struct GetReputationProfileActionsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t ReputationProfileID = 0;
  std::string Action;
  Status Validate() const;
};

struct GetReputationProfileActionResponse {
  std::string Action;
  TIVRAK_JSON_RECORD(GetReputationProfileActionResponse);
};

// Both keys are left out when empty or 0, so an entry without an id reads as ID 0.
struct GetReputationProfileActionsResponseReputationProfile {
  std::string Action;
  int64_t ID = 0;
  TIVRAK_JSON_RECORD(GetReputationProfileActionsResponseReputationProfile);
};

struct GetReputationProfileActionsResponse {
  json::List<GetReputationProfileActionsResponseReputationProfile> ReputationProfiles;
  TIVRAK_JSON_RECORD(GetReputationProfileActionsResponse);
};

// The JSON body holds Action alone, for example {"action":""} when the caller left it unset. The
// other members are identifiers that Validate checks.
struct UpdateReputationProfileActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t ReputationProfileID = 0;
  std::string Action;
  TIVRAK_JSON_RECORD(UpdateReputationProfileActionRequest);
  Status Validate() const;
};
using UpdateReputationProfileActionResponse = GetAIRuleActionResponse;

// ---- reputation analysis ----

using GetReputationAnalysisRequest = PolicyRequest;

// ConfigID, Version and PolicyID are never filled.
struct GetReputationAnalysisResponse {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // Both switches are plain booleans, so a key missing from the answer cannot be told from false.
  bool ForwardToHTTPHeader = false;
  bool ForwardSharedIPToHTTPHeaderAndSIEM = false;
  TIVRAK_JSON_RECORD(GetReputationAnalysisResponse);
};

// Both switches are sent as the caller set them; the removal sends them too.
struct UpdateReputationAnalysisRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // Both are always written, so there is no way to change one and leave the other out. A caller
  // who sets only the second sends
  // {"forwardToHTTPHeader":false,"forwardSharedIPToHTTPHeaderAndSIEM":true}. Read the current
  // values first if one must be kept.
  bool ForwardToHTTPHeader = false;
  bool ForwardSharedIPToHTTPHeaderAndSIEM = false;
  TIVRAK_JSON_RECORD(UpdateReputationAnalysisRequest);
  Status Validate() const;
};
using RemoveReputationAnalysisRequest = UpdateReputationAnalysisRequest;

// Carries the switches without identifiers, so match it to its policy through the request.
struct UpdateReputationAnalysisResponse {
  bool ForwardToHTTPHeader = false;
  bool ForwardSharedIPToHTTPHeaderAndSIEM = false;
  TIVRAK_JSON_RECORD(UpdateReputationAnalysisResponse);
};
using RemoveReputationAnalysisResponse = UpdateReputationAnalysisResponse;

// ---- slow POST protection ----

struct SlowPostProtectionSettingSlowRateThreshold {
  int64_t Rate = 0;    // bytes per second over the period
  int64_t Period = 0;  // seconds
  TIVRAK_JSON_RECORD(SlowPostProtectionSettingSlowRateThreshold);
};

struct SlowPostProtectionSettingDurationThreshold {
  int64_t Timeout = 0;  // seconds for the first 8 KB
  TIVRAK_JSON_RECORD(SlowPostProtectionSettingDurationThreshold);
};

// Action and the thresholds are not sent.
struct GetSlowPostProtectionSettingsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // This and the thresholds below have no effect on Validate, and the struct has no JSON
  // description that could write them.
  std::string Action;
  std::optional<SlowPostProtectionSettingSlowRateThreshold> SlowRateThreshold;
  std::optional<SlowPostProtectionSettingDurationThreshold> DurationThreshold;
  Status Validate() const;
};

// A threshold missing from the answer stays unset, apart from one whose numbers are 0. Test each
// before reading it.
struct GetSlowPostProtectionSettingsResponse {
  std::string Action;
  std::optional<SlowPostProtectionSettingSlowRateThreshold> SlowRateThreshold;
  std::optional<SlowPostProtectionSettingDurationThreshold> DurationThreshold;
  TIVRAK_JSON_RECORD(GetSlowPostProtectionSettingsResponse);
};

// Sent whole, the identifiers in the body too.
struct UpdateSlowPostProtectionSettingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Action;
  // Both thresholds are held by value and always written. Leaving them unset sends a rate and
  // period of 0 and a timeout of 0 instead of omitting the keys, and Validate does not report it.
  SlowPostProtectionSettingSlowRateThreshold SlowRateThreshold;
  SlowPostProtectionSettingDurationThreshold DurationThreshold;
  TIVRAK_JSON_RECORD(UpdateSlowPostProtectionSettingRequest);
  Status Validate() const;
};

// Unlike the read answer, it cannot show that a threshold was missing: absent ones appear as
// zeros.
struct UpdateSlowPostProtectionSettingResponse {
  std::string Action;
  SlowPostProtectionSettingSlowRateThreshold SlowRateThreshold;
  SlowPostProtectionSettingDurationThreshold DurationThreshold;
  TIVRAK_JSON_RECORD(UpdateSlowPostProtectionSettingResponse);
};

}  // namespace tivrak::apiclient::appsec
