// Records of security policies and their clones, match targets, and the protection switches of a
// policy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apiclient/appsec/config_types.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::appsec {

// ---- security policies ----

// PolicyName narrows the answer to the policies of that name.
struct GetSecurityPoliciesRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyName;
  Status Validate() const;
};

// The protections switched on for a policy.
struct SecurityControls {
  // Nine switches, each false until set: the seven of PolicySecurityControls plus account
  // protection and malware. ApplyURLProtectionControls is not among them, so code that needs it
  // has to go through the ten-switch records, PolicyProtectionsResponse and
  // UpdatePolicyProtectionsRequest.
  bool ApplyAPIConstraints = false;
  bool ApplyApplicationLayerControls = false;
  bool ApplyAccountProtectionControls = false;
  bool ApplyTruvamControls = false;
  bool ApplyMalwareControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySlowPostControls = false;
  TIVRAK_JSON_RECORD(SecurityControls);
};

// One element of GetSecurityPoliciesResponse::Policies. ConfigID and Version stand once on the
// enclosing response, so code that passes a single element on must carry them along itself.
struct GetSecurityPoliciesResponsePolicy {
  std::string PolicyID;
  std::string PolicyName;
  bool HasRatePolicyWithAPIKey = false;
  // The optional keeps "no switches given" apart from "all nine switches off"; a plain member
  // would read as false in both cases. Test it before dereferencing, since an empty optional has
  // no record behind it.
  std::optional<SecurityControls> PolicySecurityControls;
  TIVRAK_JSON_RECORD(GetSecurityPoliciesResponsePolicy);
};

struct GetSecurityPoliciesResponse {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  json::List<GetSecurityPoliciesResponsePolicy> Policies;
  TIVRAK_JSON_RECORD(GetSecurityPoliciesResponse);
};

// One policy of a configuration version.
using GetSecurityPolicyRequest = PolicyBlockRequest;
using RemoveSecurityPolicyRequest = GetSecurityPolicyRequest;

// Carries its own configuration and version, so it can be used alone, unlike an element of the
// policy list. It has DefaultSettings where the list element has HasRatePolicyWithAPIKey.
struct GetSecurityPolicyResponse {
  int64_t ConfigID = 0;
  std::string PolicyID;
  std::string PolicyName;
  bool DefaultSettings = false;
  std::optional<SecurityControls> PolicySecurityControls;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(GetSecurityPolicyResponse);
};

// Here the caller can give PolicyID and DefaultSettings;
// CreateSecurityPolicyWithDefaultProtectionsRequest has no members for either.
struct CreateSecurityPolicyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string PolicyName;
  std::string PolicyPrefix;
  bool DefaultSettings = false;
  TIVRAK_JSON_RECORD(CreateSecurityPolicyRequest);
  Status Validate() const;
};

// The configuration and version travel in the body too, as "ConfigID" and "Version".
struct CreateSecurityPolicyWithDefaultProtectionsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyName;
  std::string PolicyPrefix;
  TIVRAK_JSON_RECORD(CreateSecurityPolicyWithDefaultProtectionsRequest);
  Status Validate() const;
};

// Serves as the update's answer as well, through the alias below. A member added or retyped here
// changes both answers, and two overloads that differ only in these names would collide, because
// an alias makes no new type.
struct CreateSecurityPolicyResponse {
  int64_t ConfigID = 0;
  std::string PolicyID;
  std::string PolicyName;
  bool DefaultSettings = false;
  std::optional<SecurityControls> PolicySecurityControls;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(CreateSecurityPolicyResponse);
};
using UpdateSecurityPolicyResponse = CreateSecurityPolicyResponse;

// Besides the three identifiers there is only PolicyName, so a rename is all this request can
// express. Switches are changed through UpdatePolicyProtectionsRequest or the one-switch requests
// further down.
struct UpdateSecurityPolicyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string PolicyName;
  TIVRAK_JSON_RECORD(UpdateSecurityPolicyRequest);
  Status Validate() const;
};

struct RemoveSecurityPolicyResponse {
  int64_t ConfigID = 0;
  std::string PolicyID;
  std::string PolicyName;
  std::optional<SecurityControls> PolicySecurityControls;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(RemoveSecurityPolicyResponse);
};

// ---- security policy clones ----

// The seven switches of a policy, always written.
struct PolicySecurityControls {
  // Account protection, malware and URL protection have no member here, so a clone's answer says
  // nothing about them. The records that hold this type embed it without an optional: one that was
  // never filled looks the same as one with all seven switches off.
  bool ApplyAPIConstraints = false;
  bool ApplyApplicationLayerControls = false;
  bool ApplyTruvamControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySlowPostControls = false;
  TIVRAK_JSON_RECORD(PolicySecurityControls);
};

struct GetSecurityPolicyCloneRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  Status Validate() const;
};

using GetSecurityPolicyClonesRequest = VersionRequest;

// CreateFromSecurityPolicy is the policy to copy. There is no member for the ID of the new policy;
// it comes back as PolicyID in CreateSecurityPolicyCloneResponse.
struct CreateSecurityPolicyCloneRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string CreateFromSecurityPolicy;
  std::string PolicyName;
  std::string PolicyPrefix;
  TIVRAK_JSON_RECORD(CreateSecurityPolicyCloneRequest);
  Status Validate() const;
};

struct GetSecurityPolicyCloneResponse {
  int64_t ConfigID = 0;
  std::string PolicyID;
  std::string PolicyName;
  // The type is qualified because the member has the same name. Unqualified, the name would mean
  // the type at the start of the declaration and the member afterwards, a change of meaning within
  // a class that C++ does not allow and that compilers may reject.
  appsec::PolicySecurityControls PolicySecurityControls;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(GetSecurityPolicyCloneResponse);
};

struct GetSecurityPolicyClonesResponsePoliciesItem {
  std::string PolicyID;
  std::string PolicyName;
  bool HasRatePolicyWithAPIKey = false;
  appsec::PolicySecurityControls PolicySecurityControls;
  TIVRAK_JSON_RECORD(GetSecurityPolicyClonesResponsePoliciesItem);
};

// Repeats the layout of GetSecurityPoliciesResponse with a different element type: the switches of
// a clone element are a plain seven-switch record rather than an optional nine-switch one, so code
// for one list does not compile unchanged for the other.
struct GetSecurityPolicyClonesResponse {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  json::List<GetSecurityPolicyClonesResponsePoliciesItem> Policies;
  TIVRAK_JSON_RECORD(GetSecurityPolicyClonesResponse);
};

// Its switches are written as "PolicySecurityControls" and read from any letter case.
struct CreateSecurityPolicyCloneResponse {
  // Has neither ConfigID nor Version, unlike GetSecurityPolicyCloneResponse. A caller that goes on
  // to work with the new policy has to keep both from the request it sent.
  bool HasRatePolicyWithAPIKey = false;
  std::string PolicyID;
  std::string PolicyName;
  appsec::PolicySecurityControls PolicySecurityControls;
  TIVRAK_JSON_RECORD(CreateSecurityPolicyCloneResponse);
};

// ---- match targets ----

// One target of a version; GetMatchTargets narrows to TargetID when it is set.
struct GetMatchTargetRequest {
  // Match target records call the version ConfigVersion, while the policy records above call it
  // Version. Shared helpers or templates must allow for both names.
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t TargetID = 0;
  Status Validate() const;
};
using RemoveMatchTargetRequest = GetMatchTargetRequest;

// Has the same members as GetMatchTargetRequest but is a type of its own, so the two can have
// different validation rules. RemoveMatchTargetRequest, in contrast, is an alias and shares the
// rules of the single read.
struct GetMatchTargetsRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  // The default of 0 leaves the filter unset, which asks for the targets of the version without
  // narrowing. In GetMatchTargetRequest the same member picks the one target to read.
  int64_t TargetID = 0;
  Status Validate() const;
};

// The target is the caller's JSON, sent as it is.
struct CreateMatchTargetRequest {
  // This struct is not declared as a JSON record, because JsonPayloadRaw already is the JSON to
  // send. Setting Type or the identifiers therefore does not alter the payload, and the caller has
  // to keep the two in agreement.
  std::string Type;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  json::Raw JsonPayloadRaw;
  Status Validate() const;
};

// Takes raw JSON like the create request, but has TargetID where that one has Type. A target's ID
// inside the raw payload does not fill in this member.
struct UpdateMatchTargetRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  json::Raw JsonPayloadRaw;
  int64_t TargetID = 0;
  Status Validate() const;
};

// One place in a target sequence.
struct MatchTargetItem {
  // The position is carried as a value beside the target's ID. When reordering, change the
  // Sequence values and do not rely on moving items within the list alone.
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  TIVRAK_JSON_RECORD(MatchTargetItem);
};

struct GetMatchTargetSequenceRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string Type;
  Status Validate() const;
};

// Holds the sequence of one Type as a full list of items, so a caller that moves one target starts
// from the list read with GetMatchTargetSequenceRequest and sends it back with new positions.
struct UpdateMatchTargetSequenceRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  json::List<MatchTargetItem> TargetSequence;
  std::string Type;
  TIVRAK_JSON_RECORD(UpdateMatchTargetSequenceRequest);
  Status Validate() const;
};

// Used for both the read and the update. It names the Type but not the configuration or version,
// so answers for several versions can only be told apart by the requests they belong to.
struct GetMatchTargetSequenceResponse {
  json::List<MatchTargetItem> TargetSequence;
  std::string Type;
  TIVRAK_JSON_RECORD(GetMatchTargetSequenceResponse);
};
using UpdateMatchTargetSequenceResponse = GetMatchTargetSequenceResponse;

// One API endpoint of an API target.
struct MatchTargetAPIItem {
  int64_t ID = 0;
  std::string Name;
  TIVRAK_JSON_RECORD(MatchTargetAPIItem);
};

// Used by the answers that read targets, single or listed. MatchTargetSecurityPolicyID below has
// the same member but is a separate type used by the create, update and remove answers, and the
// two do not convert into each other.
struct MatchTargetSecurityPolicy {
  std::string PolicyID;
  TIVRAK_JSON_RECORD(MatchTargetSecurityPolicy);
};

struct MatchTargetSecurityPolicyID {
  std::string PolicyID;
  TIVRAK_JSON_RECORD(MatchTargetSecurityPolicyID);
};

struct MatchTargetBypassNetworkList {
  std::string Name;
  std::string ID;
  TIVRAK_JSON_RECORD(MatchTargetBypassNetworkList);
};

// The same two members as MatchTargetBypassNetworkList, split along the same line: this type is
// for the create, update and remove answers, the other for reads. Copying between them has to go
// member by member.
struct BypassNetworkList {
  std::string Name;
  std::string ID;
  TIVRAK_JSON_RECORD(BypassNetworkList);
};

// IsNegativePathMatch keeps the JSON the answer holds there.
struct GetMatchTargetResponse {
  // One record covers both kinds of target. Apis is what the API item of the list answer has,
  // while DefaultFile, Hostnames, FilePaths and FileExtensions are found on its website item, so
  // look at Type before relying on either group.
  std::string Type;
  json::List<MatchTargetAPIItem> Apis;
  std::string DefaultFile;
  json::List<std::string> Hostnames;
  bool IsNegativeFileExtensionMatch = false;
  // An engaged optional only means that some JSON was there, not that the match is negative: JSON
  // of false still makes it engaged. Parse the raw value before using it in a condition.
  std::optional<json::Raw> IsNegativePathMatch;
  json::List<std::string> FilePaths;
  json::List<std::string> FileExtensions;
  MatchTargetSecurityPolicy SecurityPolicy;
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  json::List<MatchTargetBypassNetworkList> BypassNetworkLists;
  TIVRAK_JSON_RECORD(GetMatchTargetResponse);
};

struct CreateMatchTargetResponse {
  // Named MType here but Type in the other match target answers, so code shared between create and
  // update cannot read the kind through one member name.
  std::string MType;
  json::List<MatchTargetAPIItem> Apis;
  std::string DefaultFile;
  json::List<std::string> Hostnames;
  bool IsNegativeFileExtensionMatch = false;
  std::optional<json::Raw> IsNegativePathMatch;
  json::List<std::string> FilePaths;
  json::List<std::string> FileExtensions;
  MatchTargetSecurityPolicyID SecurityPolicy;
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  json::List<BypassNetworkList> BypassNetworkLists;
  TIVRAK_JSON_RECORD(CreateMatchTargetResponse);
};

// Adds ConfigID and ConfigVersion to what the create answer holds but has no Apis. After updating
// an API target, read the target again to see its endpoints.
struct UpdateMatchTargetResponse {
  std::string Type;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string DefaultFile;
  json::List<std::string> Hostnames;
  bool IsNegativeFileExtensionMatch = false;
  std::optional<json::Raw> IsNegativePathMatch;
  json::List<std::string> FilePaths;
  json::List<std::string> FileExtensions;
  MatchTargetSecurityPolicyID SecurityPolicy;
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  json::List<BypassNetworkList> BypassNetworkLists;
  TIVRAK_JSON_RECORD(UpdateMatchTargetResponse);
};

// Returned empty: the removal's answer is not read.
struct RemoveMatchTargetResponse {
  std::string Type;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string DefaultFile;
  json::List<std::string> Hostnames;
  bool IsNegativeFileExtensionMatch = false;
  // A plain bool here, though the other answers keep raw JSON in an optional. As this record is
  // returned empty, false only means that nothing was filled in.
  bool IsNegativePathMatch = false;
  json::List<std::string> FilePaths;
  json::List<std::string> FileExtensions;
  MatchTargetSecurityPolicyID SecurityPolicy;
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  json::List<BypassNetworkList> BypassNetworkLists;
  TIVRAK_JSON_RECORD(RemoveMatchTargetResponse);
};

// The API half of the list answer. It has no hostnames, paths or file extensions; those belong to
// the website item that follows.
struct GetMatchTargetsResponseMatchTargetsAPITargetsItem {
  std::string Type;
  json::List<MatchTargetAPIItem> Apis;
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  MatchTargetSecurityPolicy SecurityPolicy;
  json::List<MatchTargetBypassNetworkList> BypassNetworkLists;
  TIVRAK_JSON_RECORD(GetMatchTargetsResponseMatchTargetsAPITargetsItem);
};

struct GetMatchTargetsResponseMatchTargetsWebsiteTargetsItem {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string DefaultFile;
  bool IsNegativeFileExtensionMatch = false;
  std::optional<json::Raw> IsNegativePathMatch;
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  std::string Type;
  json::List<std::string> FileExtensions;
  json::List<std::string> FilePaths;
  json::List<std::string> Hostnames;
  MatchTargetSecurityPolicy SecurityPolicy;
  json::List<MatchTargetBypassNetworkList> BypassNetworkLists;
  TIVRAK_JSON_RECORD(GetMatchTargetsResponseMatchTargetsWebsiteTargetsItem);
};

// Adds one level between the answer and its lists, so website targets are reached as
// response.MatchTargets.WebsiteTargets. A full walk over a version's targets has to visit both
// lists.
struct GetMatchTargetsResponseMatchTargets {
  json::List<GetMatchTargetsResponseMatchTargetsAPITargetsItem> APITargets;
  json::List<GetMatchTargetsResponseMatchTargetsWebsiteTargetsItem> WebsiteTargets;
  TIVRAK_JSON_RECORD(GetMatchTargetsResponseMatchTargets);
};

struct GetMatchTargetsResponse {
  GetMatchTargetsResponseMatchTargets MatchTargets;
  TIVRAK_JSON_RECORD(GetMatchTargetsResponse);
};

// ---- protection switches ----

// The policy whose switches are read; every switch request starts with these three.
using GetPolicyProtectionsRequest = PolicyRequest;

// All ten switches of a policy, always written.
struct PolicyProtectionsResponse {
  // The widest set of switches: the seven of PolicySecurityControls plus account protection,
  // malware and URL protection. Being always written, a false here is an explicit "off" in the
  // JSON.
  bool ApplyAPIConstraints = false;
  bool ApplyAccountProtectionControls = false;
  bool ApplyApplicationLayerControls = false;
  bool ApplyTruvamControls = false;
  bool ApplyMalwareControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySlowPostControls = false;
  bool ApplyURLProtectionControls = false;
  TIVRAK_JSON_RECORD(PolicyProtectionsResponse);
};

// Writes all ten switches, malware last.
struct UpdatePolicyProtectionsRequest {
  // The request replaces the whole set, and each switch starts false. A caller that sets just
  // ApplyRateControls to true sends the other nine as false, so read PolicyProtectionsResponse
  // first and copy over the switches that should stay on.
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  bool ApplyAPIConstraints = false;
  bool ApplyAccountProtectionControls = false;
  bool ApplyApplicationLayerControls = false;
  bool ApplyTruvamControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySlowPostControls = false;
  bool ApplyURLProtectionControls = false;
  // Malware is the tenth switch here but the fifth in PolicyProtectionsResponse, where this record
  // has the network layer in fifth place. Copy between the two by member name; by position, values
  // would land on the wrong switches.
  bool ApplyMalwareControls = false;
  TIVRAK_JSON_RECORD(UpdatePolicyProtectionsRequest);
  Status Validate() const;
};

// What a one-switch read or write returns: eight of the policy's switches, the true ones written.
struct ProtectionSwitches {
  // Has no members for account protection and URL protection. As only true switches are written,
  // one missing from the JSON stands for false, while the state of those two has to be read
  // through PolicyProtectionsResponse.
  bool ApplyAPIConstraints = false;
  bool ApplyApplicationLayerControls = false;
  bool ApplyTruvamControls = false;
  bool ApplyMalwareControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySlowPostControls = false;
  TIVRAK_JSON_RECORD(ProtectionSwitches);
};

// A one-switch request: the policy and the member's switch, which a write sends alone.
#define APPSEC_SWITCH_REQUEST(Name, Switch) \
  struct Name {                             \
    int64_t ConfigID = 0;                   \
    int64_t Version = 0;                    \
    std::string PolicyID;                   \
    bool Switch = false;                    \
    TIVRAK_JSON_RECORD(Name);               \
    Status Validate() const;                \
  };
// Each line makes a separate struct with its own JSON record and Validate, so a new line needs
// both defined as well. The switch does not always follow the request's name: IP/geo uses
// ApplyNetworkLayerControls and WAF uses ApplyApplicationLayerControls. The Get and Update names
// below are aliases of one struct, so a read request has the switch member too. The macro is
// undefined right after use so that it does not leak into files that include this header.
APPSEC_SWITCH_REQUEST(APIConstraintsProtectionRequest, ApplyAPIConstraints)
APPSEC_SWITCH_REQUEST(IPGeoProtectionRequest, ApplyNetworkLayerControls)
APPSEC_SWITCH_REQUEST(MalwareProtectionRequest, ApplyMalwareControls)
APPSEC_SWITCH_REQUEST(RateProtectionRequest, ApplyRateControls)
APPSEC_SWITCH_REQUEST(ReputationProtectionRequest, ApplyReputationControls)
APPSEC_SWITCH_REQUEST(SlowPostProtectionRequest, ApplySlowPostControls)
APPSEC_SWITCH_REQUEST(WAFProtectionRequest, ApplyApplicationLayerControls)
#undef APPSEC_SWITCH_REQUEST

using GetAPIConstraintsProtectionRequest = APIConstraintsProtectionRequest;
using UpdateAPIConstraintsProtectionRequest = APIConstraintsProtectionRequest;
using GetIPGeoProtectionRequest = IPGeoProtectionRequest;
using GetIPGeoProtectionsRequest = IPGeoProtectionRequest;
using UpdateIPGeoProtectionRequest = IPGeoProtectionRequest;
using GetMalwareProtectionRequest = MalwareProtectionRequest;
using GetMalwareProtectionsRequest = MalwareProtectionRequest;
using UpdateMalwareProtectionRequest = MalwareProtectionRequest;
using GetRateProtectionRequest = RateProtectionRequest;
using GetRateProtectionsRequest = RateProtectionRequest;
using UpdateRateProtectionRequest = RateProtectionRequest;
using GetReputationProtectionRequest = ReputationProtectionRequest;
using GetReputationProtectionsRequest = ReputationProtectionRequest;
using UpdateReputationProtectionRequest = ReputationProtectionRequest;
using RemoveReputationProtectionRequest = ReputationProtectionRequest;
using GetSlowPostProtectionRequest = SlowPostProtectionRequest;
using GetSlowPostProtectionsRequest = SlowPostProtectionRequest;
using UpdateSlowPostProtectionRequest = SlowPostProtectionRequest;
using GetWAFProtectionRequest = WAFProtectionRequest;
using GetWAFProtectionsRequest = WAFProtectionRequest;
using UpdateWAFProtectionRequest = WAFProtectionRequest;

using GetAPIConstraintsProtectionResponse = ProtectionSwitches;
using UpdateAPIConstraintsProtectionResponse = ProtectionSwitches;
using GetIPGeoProtectionResponse = ProtectionSwitches;
using GetIPGeoProtectionsResponse = ProtectionSwitches;
using UpdateIPGeoProtectionResponse = ProtectionSwitches;
using GetMalwareProtectionResponse = ProtectionSwitches;
using GetMalwareProtectionsResponse = ProtectionSwitches;
using UpdateMalwareProtectionResponse = ProtectionSwitches;
using GetRateProtectionResponse = ProtectionSwitches;
using GetRateProtectionsResponse = ProtectionSwitches;
using UpdateRateProtectionResponse = ProtectionSwitches;
using GetReputationProtectionResponse = ProtectionSwitches;
using GetReputationProtectionsResponse = ProtectionSwitches;
using UpdateReputationProtectionResponse = ProtectionSwitches;
using RemoveReputationProtectionResponse = ProtectionSwitches;
using GetSlowPostProtectionResponse = ProtectionSwitches;
using GetSlowPostProtectionsResponse = ProtectionSwitches;
using UpdateSlowPostProtectionResponse = ProtectionSwitches;
using GetWAFProtectionResponse = ProtectionSwitches;
using GetWAFProtectionsResponse = ProtectionSwitches;
using UpdateWAFProtectionResponse = ProtectionSwitches;

}  // namespace tivrak::apiclient::appsec
