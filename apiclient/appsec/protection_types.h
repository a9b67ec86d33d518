// Records of the further protections: API endpoints and hostname coverage, API request
// constraints, the IP/geo firewall, malware policies and their actions, URL protection policies
// and their actions, bypass network lists, behavioral DDoS, client-side protection and SIEM.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apiclient/appsec/waf_types.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::appsec {

// ---- API endpoints and hostname coverage ----

// Name narrows the answer to the endpoints of that name; a PolicyID selects the policy's endpoints.
struct GetApiEndpointsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string Name;
  std::string PolicyID;
  int64_t ID = 0;
  Status Validate() const;
};

struct ApiEndpointVersion {
  std::string Status;
  int64_t VersionNumber = 0;
  TIVRAK_JSON_RECORD(ApiEndpointVersion);
};

struct ApiEndpointItem {
  int64_t ID = 0;
  std::string Name;
  std::string BasePath;
  json::List<std::string> APIEndPointHosts;
  ApiEndpointVersion StagingVersion;
  ApiEndpointVersion ProductionVersion;
  bool RequestConstraintsEnabled = false;
  TIVRAK_JSON_RECORD(ApiEndpointItem);
};

struct GetApiEndpointsResponse {
  json::List<ApiEndpointItem> APIEndpoints;
  TIVRAK_JSON_RECORD(GetApiEndpointsResponse);
};

// Nothing of it is sent.
struct GetApiHostnameCoverageRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string Hostname;
};

struct ConfigurationHostnameCoverage {
  int64_t ID = 0;
  std::string Name;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(ConfigurationHostnameCoverage);
};

struct HostnameCoverageItem {
  std::optional<ConfigurationHostnameCoverage> Configuration;
  std::string Status;
  bool HasMatchTarget = false;
  std::string Hostname;
  json::List<std::string> PolicyNames;
  TIVRAK_JSON_RECORD(HostnameCoverageItem);
};

struct GetApiHostnameCoverageResponse {
  json::List<HostnameCoverageItem> HostnameCoverage;
  TIVRAK_JSON_RECORD(GetApiHostnameCoverageResponse);
};

// Hostname is always sent as a query value.
struct GetApiHostnameCoverageMatchTargetsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string Hostname;
  Status Validate() const;
};
using GetApiHostnameCoverageOverlappingRequest = GetApiHostnameCoverageMatchTargetsRequest;

struct HostnameCoverageOverlappingItem {
  int64_t ConfigID = 0;
  std::string ConfigName;
  int64_t ConfigVersion = 0;
  std::string ContractID;
  std::string ContractName;
  json::List<std::string> VersionTags;
  TIVRAK_JSON_RECORD(HostnameCoverageOverlappingItem);
};

struct GetApiHostnameCoverageOverlappingResponse {
  json::List<HostnameCoverageOverlappingItem> OverLappingList;
  TIVRAK_JSON_RECORD(GetApiHostnameCoverageOverlappingResponse);
};

// ---- API request constraints ----

// ApiID narrows the answer when it is set.
struct GetApiRequestConstraintsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t ApiID = 0;
  Status Validate() const;
};

// ApiID 0 addresses every endpoint of the policy; only Action is sent.
struct UpdateApiRequestConstraintsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t ApiID = 0;
  std::string Action;
  TIVRAK_JSON_RECORD(UpdateApiRequestConstraintsRequest);
  Status Validate() const;
};
using RemoveApiRequestConstraintsRequest = UpdateApiRequestConstraintsRequest;
using UpdateApiRequestConstraintsResponse = GetAIRuleActionResponse;
using RemoveApiRequestConstraintsResponse = GetAIRuleActionResponse;

struct ApiEndpoint {
  int64_t ID = 0;
  std::string Action;
  TIVRAK_JSON_RECORD(ApiEndpoint);
};

struct GetApiRequestConstraintsResponse {
  json::List<ApiEndpoint> APIEndpoints;
  TIVRAK_JSON_RECORD(GetApiRequestConstraintsResponse);
};

// ---- IP/geo firewall ----

using GetIPGeoRequest = PolicyRequest;

// Network lists with one action.
struct IPGeoNetworkLists {
  json::List<std::string> NetworkList;
  std::string Action;
  TIVRAK_JSON_RECORD(IPGeoNetworkLists);
};

struct IPGeoGeoControls {
  std::optional<IPGeoNetworkLists> BlockedIPNetworkLists;
  TIVRAK_JSON_RECORD(IPGeoGeoControls);
};
using IPGeoASNControls = IPGeoGeoControls;

struct IPGeoIPControls {
  std::optional<IPGeoNetworkLists> AllowedIPNetworkLists;
  std::optional<IPGeoNetworkLists> BlockedIPNetworkLists;
  TIVRAK_JSON_RECORD(IPGeoIPControls);
};

struct UkraineGeoControl {
  std::string Action;
  TIVRAK_JSON_RECORD(UkraineGeoControl);
};

// The firewall settings of a policy (also its entry in the export).
struct IPGeoFirewall {
  std::string Block;  // "blockSpecificIPGeo" or "blockAllTrafficExceptAllowedIPs"
  std::string BlockAllAction;
  std::optional<IPGeoGeoControls> GeoControls;
  std::optional<IPGeoIPControls> IPControls;
  std::optional<IPGeoASNControls> ASNControls;
  std::optional<UkraineGeoControl> UkraineGeoControls;
  TIVRAK_JSON_RECORD(IPGeoFirewall);
};
using GetIPGeoResponse = IPGeoFirewall;
using UpdateIPGeoResponse = IPGeoFirewall;

// Sends the firewall settings alone.
struct UpdateIPGeoRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Block;
  std::string BlockAllAction;
  std::optional<IPGeoGeoControls> GeoControls;
  std::optional<IPGeoIPControls> IPControls;
  std::optional<IPGeoASNControls> ASNControls;
  std::optional<UkraineGeoControl> UkraineGeoControls;
  TIVRAK_JSON_RECORD(UpdateIPGeoRequest);
  Status Validate() const;
};

// ---- malware policies ----

using GetMalwareContentTypesRequest = VersionRequest;

struct GetMalwareContentTypesResponse {
  json::List<std::string> ContentTypes;
  TIVRAK_JSON_RECORD(GetMalwareContentTypesResponse);
};

struct EncodedContentAttribute {
  std::string Path;
  json::List<std::string> Encoding;
  TIVRAK_JSON_RECORD(EncodedContentAttribute);
};

struct ContentType {
  std::string Name;
  json::List<EncodedContentAttribute> EncodedContentAttributes;
  TIVRAK_JSON_RECORD(ContentType);
};

// A malware policy as sent and as returned (also an entry of the export).
struct MalwarePolicyBody {
  int64_t MalwarePolicyID = 0;
  std::string Name;
  std::string Description;
  json::List<std::string> Hostnames;
  json::List<std::string> Paths;
  json::List<ContentType> ContentTypes;
  bool LogFilename = false;
  std::string AllowListID;
  std::string BlockListID;
  TIVRAK_JSON_RECORD(MalwarePolicyBody);
};
using MalwarePolicyResponse = MalwarePolicyBody;

// The list has no key of its own: written as "MalwarePolicies", read from any letter case.
struct MalwarePoliciesResponse {
  json::List<MalwarePolicyResponse> MalwarePolicies;
  TIVRAK_JSON_RECORD(MalwarePoliciesResponse);
};

// GetMalwarePolicies narrows to MalwarePolicyID when it is set.
struct GetMalwarePoliciesRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t MalwarePolicyID = 0;
  Status Validate() const;
};

struct GetMalwarePolicyRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t MalwarePolicyID = 0;
  Status Validate() const;
};
using RemoveMalwarePolicyRequest = GetMalwarePolicyRequest;

struct CreateMalwarePolicyRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::optional<MalwarePolicyBody> Policy;
  Status Validate() const;
};

struct UpdateMalwarePolicyRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t MalwarePolicyID = 0;
  std::optional<MalwarePolicyBody> Policy;
  Status Validate() const;
};

// ---- malware policy actions ----

struct MalwarePolicyActionBody {
  int64_t MalwarePolicyID = 0;
  std::string Action;
  std::string UnscannedAction;
  TIVRAK_JSON_RECORD(MalwarePolicyActionBody);
};

struct GetMalwarePolicyActionsResponse {
  json::List<MalwarePolicyActionBody> MalwarePolicyActions;
  TIVRAK_JSON_RECORD(GetMalwarePolicyActionsResponse);
};
using UpdateMalwarePolicyActionsResponse = GetMalwarePolicyActionsResponse;

struct UpdateMalwarePolicyActionResponse {
  std::string Action;
  std::string UnscannedAction;
  TIVRAK_JSON_RECORD(UpdateMalwarePolicyActionResponse);
};

// MalwarePolicyID narrows the answer when it is set.
struct GetMalwarePolicyActionsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t MalwarePolicyID = 0;
  Status Validate() const;
};

// Sent whole, the identifiers in the body too.
struct UpdateMalwarePolicyActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t MalwarePolicyID = 0;
  std::string Action;
  std::string UnscannedAction;
  TIVRAK_JSON_RECORD(UpdateMalwarePolicyActionRequest);
  Status Validate() const;
};

// The actions of every malware policy, the caller's JSON sent as it is.
struct UpdateMalwarePolicyActionsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  json::Raw MalwarePolicyActions;
  Status Validate() const;
};

// ---- URL protection policies ----

struct AtomicCondition {
  std::string Type;
  json::List<std::string> Names;
  std::optional<bool> NameWildcard;
  json::List<std::string> Values;
  std::optional<bool> ValueCase;
  std::optional<bool> ValueWildcard;
  TIVRAK_JSON_RECORD(AtomicCondition);
};

struct BypassCondition {
  json::List<AtomicCondition> AtomicConditions;
  TIVRAK_JSON_RECORD(BypassCondition);
};

struct APIDefinition {
  int64_t APIDefinitionID = 0;
  bool DefinedResources = false;
  json::List<int64_t> ResourceIDs;
  bool UndefinedResources = false;
  TIVRAK_JSON_RECORD(APIDefinition);
};

struct HostnamePath {
  std::string Hostname;
  json::List<std::string> Paths;
  TIVRAK_JSON_RECORD(HostnamePath);
};

struct Category {
  std::string Type;
  std::optional<bool> PositiveMatch;
  json::List<std::string> ListIDs;
  TIVRAK_JSON_RECORD(Category);
};

// A policy as created or changed. Any rule between its fields is the caller's.
struct URLProtectionPolicyRequestBody {
  std::string Name;
  std::optional<std::string> Description;
  std::optional<appsec::BypassCondition> BypassCondition;
  int64_t MaxRateThreshold = 0;
  json::List<APIDefinition> APIDefinitions;
  json::List<HostnamePath> HostnamePaths;
  std::optional<std::string> ProtectionType;
  bool IntelligentLoadShedding = false;
  std::optional<int64_t> SheddingThresholdHitsPerSec;
  json::List<Category> Categories;
  TIVRAK_JSON_RECORD(URLProtectionPolicyRequestBody);
  Status Validate() const;
};

struct AtomicConditionResp {
  std::optional<std::string> CheckIPs;
  std::string Type;
  int64_t Index = 0;
  json::List<std::string> Names;
  std::optional<bool> NameWildcard;
  bool PositiveMatch = false;
  json::List<std::string> Values;
  std::optional<bool> ValueCase;
  std::optional<bool> ValueWildcard;
  TIVRAK_JSON_RECORD(AtomicConditionResp);
};

struct BypassConditionResp {
  json::List<AtomicConditionResp> AtomicConditions;
  TIVRAK_JSON_RECORD(BypassConditionResp);
};

// A policy as returned (also an entry of the export).
struct GetURLProtectionPolicyResponse {
  int64_t URLProtectionPolicyID = 0;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string Name;
  std::optional<std::string> Description;
  std::optional<BypassConditionResp> BypassCondition;
  int64_t MaxRateThreshold = 0;
  json::List<APIDefinition> APIDefinitions;
  json::List<HostnamePath> HostnamePaths;
  std::optional<std::string> ProtectionType;
  bool IntelligentLoadShedding = false;
  std::optional<int64_t> SheddingThresholdHitsPerSec;
  json::List<Category> Categories;
  bool Used = false;
  std::string CreateDate;
  std::string CreatedBy;
  std::string UpdateDate;
  std::string UpdatedBy;
  TIVRAK_JSON_RECORD(GetURLProtectionPolicyResponse);
};
using CreateURLProtectionPolicyResponse = GetURLProtectionPolicyResponse;
using UpdateURLProtectionPolicyResponse = GetURLProtectionPolicyResponse;

struct ListURLProtectionPoliciesResponse {
  json::List<GetURLProtectionPolicyResponse> URLProtectionPolicies;
  TIVRAK_JSON_RECORD(ListURLProtectionPoliciesResponse);
};

struct ListURLProtectionPoliciesRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  Status Validate() const;
};

struct GetURLProtectionPolicyRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t URLProtectionPolicyID = 0;
  Status Validate() const;
};
using RemoveURLProtectionPolicyRequest = GetURLProtectionPolicyRequest;

struct CreateURLProtectionPolicyRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  URLProtectionPolicyRequestBody Body;
  Status Validate() const;
};

struct UpdateURLProtectionPolicyRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t URLProtectionPolicyID = 0;
  URLProtectionPolicyRequestBody Body;
  Status Validate() const;
};

// ---- URL protection policy actions ----

struct URLProtectionPolicyActions {
  std::string MaxRateThresholdAction;
  std::string LoadSheddingAction;
  TIVRAK_JSON_RECORD(URLProtectionPolicyActions);
  Status Validate() const;
};
using GetURLProtectionPolicyActionsResponse = URLProtectionPolicyActions;
using UpdateURLProtectionPolicyActionsResponse = URLProtectionPolicyActions;

// The actions of one URL protection policy in a security policy (also an entry of the export).
struct URLProtectionActionResp {
  int64_t URLProtectionPolicyID = 0;
  std::string MaxRateThresholdAction;
  std::string LoadSheddingAction;
  TIVRAK_JSON_RECORD(URLProtectionActionResp);
};

struct ListURLProtectionPoliciesActionsResponse {
  json::List<URLProtectionActionResp> URLProtectionPoliciesActions;
  TIVRAK_JSON_RECORD(ListURLProtectionPoliciesActionsResponse);
};

struct ListURLProtectionPoliciesActionsRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string PolicyID;
  Status Validate() const;
};

// Picked from the security policy's list; the URL protection policy is not sent.
struct GetURLProtectionPolicyActionsRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string PolicyID;
  int64_t URLProtectionPolicyID = 0;
  Status Validate() const;
};

struct UpdateURLProtectionPolicyActionsRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string PolicyID;
  int64_t URLProtectionPolicyID = 0;
  URLProtectionPolicyActions Body;
  Status Validate() const;
};

// ---- bypass network lists ----

struct NetworkList {
  std::string Name;
  std::string ID;
  TIVRAK_JSON_RECORD(NetworkList);
};

using GetFZQBypassNetworkListsRequest = GetIPGeoRequest;

struct GetFZQBypassNetworkListsResponse {
  json::List<NetworkList> NetworkLists;
  TIVRAK_JSON_RECORD(GetFZQBypassNetworkListsResponse);
};

// Sends the policy and the list IDs; an empty list clears them.
struct UpdateFZQBypassNetworkListsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  json::List<std::string> NetworkLists;
  TIVRAK_JSON_RECORD(UpdateFZQBypassNetworkListsRequest);
  Status Validate() const;
};
using RemoveFZQBypassNetworkListsRequest = UpdateFZQBypassNetworkListsRequest;

struct RemoveFZQBypassNetworkListsResponse {
  json::List<std::string> NetworkLists;
  TIVRAK_JSON_RECORD(RemoveFZQBypassNetworkListsResponse);
};

struct IPNetworkListsList {
  json::List<std::string> NetworkList;
  TIVRAK_JSON_RECORD(IPNetworkListsList);
};

struct GeoControlsList {
  IPNetworkListsList BlockedIPNetworkLists;
  TIVRAK_JSON_RECORD(GeoControlsList);
};

struct IPControlsLists {
  IPNetworkListsList AllowedIPNetworkLists;
  IPNetworkListsList BlockedIPNetworkLists;
  TIVRAK_JSON_RECORD(IPControlsLists);
};

struct UpdateFZQBypassNetworkListsResponse {
  std::string Block;
  GeoControlsList GeoControls;
  IPControlsLists IPControls;
  TIVRAK_JSON_RECORD(UpdateFZQBypassNetworkListsResponse);
};

// ---- behavioral DDoS ----

struct BehavioralDDoSException {
  json::List<std::string> Hosts;
  json::List<std::string> Paths;
  TIVRAK_JSON_RECORD(BehavioralDDoSException);
};

struct BehavioralDDoSSensitivityOverride {
  std::string Host;
  std::string Path;
  std::string Sensitivity;
  TIVRAK_JSON_RECORD(BehavioralDDoSSensitivityOverride);
};

struct BehavioralDDoSSuspend {
  json::List<std::string> Hostnames;
  std::string FromDate;
  std::string ToDate;
  TIVRAK_JSON_RECORD(BehavioralDDoSSuspend);
};

// A profile as sent and returned. BypassCondition is JSON the client never reads; callers build
// it from BDEBypassCondition and read it into BDEBypassConditionResp.
struct BehavioralDDoSProfileDetails {
  int64_t ProfileID = 0;
  std::string Name;
  std::string Description;
  std::optional<bool> Used;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  json::List<std::string> Hostnames;
  std::string Sensitivity;
  json::Raw BypassCondition;
  json::List<BehavioralDDoSException> Exceptions;
  json::List<BehavioralDDoSSensitivityOverride> SensitivityOverrides;
  std::optional<BehavioralDDoSSuspend> Suspend;
  std::string CreateDate;
  std::string CreatedBy;
  std::string UpdateDate;
  std::string UpdatedBy;
  TIVRAK_JSON_RECORD(BehavioralDDoSProfileDetails);
};

struct ListBehavioralDDoSProfilesResponse {
  json::List<BehavioralDDoSProfileDetails> BehavioralDdosProfiles;
  TIVRAK_JSON_RECORD(ListBehavioralDDoSProfilesResponse);
};

struct BDEAtomicCondition {
  std::optional<std::string> CheckIPs;
  std::string Type;
  std::optional<int64_t> Index;
  json::List<std::string> Names;
  std::optional<bool> NameWildcard;
  std::optional<bool> PositiveMatch;
  json::List<std::string> Values;
  std::optional<bool> ValueCase;
  std::optional<bool> ValueWildcard;
  TIVRAK_JSON_RECORD(BDEAtomicCondition);
};

struct BDEBypassCondition {
  json::List<BDEAtomicCondition> AtomicConditions;
  TIVRAK_JSON_RECORD(BDEBypassCondition);
};
using BDEAtomicConditionResp = AtomicConditionResp;
using BDEBypassConditionResp = BypassConditionResp;

using ListBehavioralDDoSProfilesRequest = VersionBlockRequest;

struct GetBehavioralDDoSProfileRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  int64_t ProfileID = 0;
  Status Validate() const;
};
using DeleteBehavioralDDoSProfileRequest = GetBehavioralDDoSProfileRequest;

// The body is sent as the caller filled it.
struct CreateBehavioralDDoSProfileRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  BehavioralDDoSProfileDetails Body;
  Status Validate() const;
};

struct UpdateBehavioralDDoSProfileRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  int64_t ProfileID = 0;
  BehavioralDDoSProfileDetails Body;
  Status Validate() const;
};

// The action of one profile in a policy.
struct BehavioralDDoSActionDetails {
  std::string Action;
  int64_t HostnameCount = 0;
  std::string Name;
  int64_t ProfileID = 0;
  std::string Sensitivity;
  TIVRAK_JSON_RECORD(BehavioralDDoSActionDetails);
};

struct ListBehavioralDDoSActionsResponse {
  json::List<BehavioralDDoSActionDetails> BehavioralDdosActions;
  TIVRAK_JSON_RECORD(ListBehavioralDDoSActionsResponse);
};

using UpdateBehavioralDDoSActionBody = GetAIRuleActionResponse;

using ListBehavioralDDoSActionsRequest = PolicyBlockRequest;

struct GetBehavioralDDoSActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t ProfileID = 0;
  Status Validate() const;
};

struct UpdateBehavioralDDoSActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t ProfileID = 0;
  UpdateBehavioralDDoSActionBody Body;
  Status Validate() const;
};

// ---- client-side protection ----

struct ClientSideProtectionConditionCriteria {
  std::string Condition;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(ClientSideProtectionConditionCriteria);
};

struct ClientSideProtectionScriptConditionCriteria {
  std::string ScriptType;
  std::string Condition;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(ClientSideProtectionScriptConditionCriteria);
};

struct ClientSideProtectionConditions {
  ClientSideProtectionConditionCriteria Page;
  ClientSideProtectionScriptConditionCriteria Script;
  ClientSideProtectionConditionCriteria ActivityTypeValues;
  TIVRAK_JSON_RECORD(ClientSideProtectionConditions);
};

// A rule as sent and returned; the platform assigns RuleID.
struct ClientSideProtectionRuleBody {
  std::optional<int64_t> RuleID;
  std::string RuleName;
  std::string Description;
  ClientSideProtectionConditions Conditions;
  std::string ActivityType;
  std::string Action;
  TIVRAK_JSON_RECORD(ClientSideProtectionRuleBody);
};
// The API answers with a JSON array.
using ListClientSideProtectionRulesResponse = json::List<ClientSideProtectionRuleBody>;

using ListClientSideProtectionRulesRequest = GetIPGeoRequest;

struct CreateClientSideProtectionRuleRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  ClientSideProtectionRuleBody Body;
  Status Validate() const;
};

// The body is sent as the caller filled it: the path's RuleID is not copied into it.
struct UpdateClientSideProtectionRuleRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  ClientSideProtectionRuleBody Body;
  Status Validate() const;
};

using DeleteClientSideProtectionRuleRequest = PolicyRuleRequest;

struct ClientsideProtectionEdgeInjection {
  int64_t ClientsideProtectionConfigID = 0;
  bool LoadScriptAsync = false;
  TIVRAK_JSON_RECORD(ClientsideProtectionEdgeInjection);
};

// The configuration's ID is never sent.
struct ClientsideProtectionEdgeInjectionRequest {
  bool LoadScriptAsync = false;
  TIVRAK_JSON_RECORD(ClientsideProtectionEdgeInjectionRequest);
};

struct ClientsideProtectionEdgeTestParameters {
  std::string DisableInjectionKey;
  std::string DisableInjectionValue;
  std::string ForceInjectionKey;
  std::string ForceInjectionValue;
  TIVRAK_JSON_RECORD(ClientsideProtectionEdgeTestParameters);
};

struct ClientsideProtectionInjectionCriteria {
  std::optional<std::string> InjectionPathIncludes;
  std::optional<std::string> InjectionPathExcludes;
  int64_t InjectionPercent = 0;  // 0 to 100
  std::optional<std::string> InjectionPolicy;
  json::List<std::string> ScriptTagAttributes;
  TIVRAK_JSON_RECORD(ClientsideProtectionInjectionCriteria);
};

struct ClientsideProtectionConfigurationResponse {
  ClientsideProtectionEdgeInjection EdgeInjection;
  ClientsideProtectionEdgeTestParameters EdgeTestParameters;
  ClientsideProtectionInjectionCriteria InjectionCriteria;
  TIVRAK_JSON_RECORD(ClientsideProtectionConfigurationResponse);
};

struct UpdateClientsideProtectionConfigurationRequestBody {
  ClientsideProtectionEdgeInjectionRequest EdgeInjection;
  ClientsideProtectionEdgeTestParameters EdgeTestParameters;
  ClientsideProtectionInjectionCriteria InjectionCriteria;
  TIVRAK_JSON_RECORD(UpdateClientsideProtectionConfigurationRequestBody);
};

struct GetClientsideProtectionConfigurationRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string SecurityPolicyID;
  Status Validate() const;
};

struct UpdateClientsideProtectionConfigurationRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string SecurityPolicyID;
  UpdateClientsideProtectionConfigurationRequestBody Body;
  Status Validate() const;
};

// ---- SIEM ----

struct SiemDefinition {
  int64_t ID = 0;
  std::string Name;
  TIVRAK_JSON_RECORD(SiemDefinition);
};

struct GetSiemDefinitionsResponse {
  json::List<SiemDefinition> SiemDefinitions;
  TIVRAK_JSON_RECORD(GetSiemDefinitionsResponse);
};

// SiemDefinitionName narrows the answer when it is set; nothing is sent.
struct GetSiemDefinitionsRequest {
  int64_t ID = 0;
  std::string SiemDefinitionName;
};

// The action types an exception may name, as its check holds them, and that check of one:
// "value 'x' is invalid. Must be one of: [alert deny ...]".
const std::vector<std::string>& ExceptionActionTypes();
Status ValidateExceptionActionType(const std::string& type);

// Events of one protection left out of the SIEM, by the action types taken.
struct Exception {
  std::string Protection;
  json::List<std::string> ActionTypes;
  TIVRAK_JSON_RECORD(Exception);
  Status Validate() const;
};

using GetSiemSettingsRequest = GetMalwareContentTypesRequest;

struct GetSiemSettingsResponse {
  bool EnableForAllPolicies = false;
  bool EnableSiem = false;
  bool EnabledTruvamSiemEvents = false;
  std::optional<bool> IncludeJA4FingerprintToSiem;
  int64_t SiemDefinitionID = 0;
  json::List<std::string> FirewallPolicyIDs;
  json::List<appsec::Exception> Exceptions;
  bool UsernameToSiem = false;
  TIVRAK_JSON_RECORD(GetSiemSettingsResponse);
};

struct UpdateSiemSettingsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  bool EnableForAllPolicies = false;
  bool EnableSiem = false;
  std::optional<bool> EnabledTruvamSiemEvents;
  std::optional<bool> IncludeJA4FingerprintToSiem;
  int64_t SiemDefinitionID = 0;
  json::List<std::string> FirewallPolicyIDs;
  json::List<appsec::Exception> Exceptions;
  std::optional<bool> UsernameToSiem;
  TIVRAK_JSON_RECORD(UpdateSiemSettingsRequest);
  Status Validate() const;
};

struct UpdateSiemSettingsResponse {
  bool EnableForAllPolicies = false;
  bool EnableSiem = false;
  std::optional<bool> EnabledTruvamSiemEvents;
  std::optional<bool> IncludeJA4FingerprintToSiem;
  int64_t SiemDefinitionID = 0;
  json::List<std::string> FirewallPolicyIDs;
  json::List<appsec::Exception> Exceptions;
  bool UsernameToSiem = false;
  TIVRAK_JSON_RECORD(UpdateSiemSettingsResponse);
};

// Only EnableSiem is sent.
struct RemoveSiemSettingsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  bool EnableForAllPolicies = false;
  bool EnableSiem = false;
  std::optional<bool> EnabledTruvamSiemEvents;
  std::optional<bool> IncludeJA4FingerprintToSiem;
  int64_t SiemDefinitionID = 0;
  json::List<std::string> FirewallPolicyIDs;
  TIVRAK_JSON_RECORD(RemoveSiemSettingsRequest);
  Status Validate() const;
};

struct RemoveSiemSettingsResponse {
  bool EnableForAllPolicies = false;
  bool EnableSiem = false;
  std::optional<bool> EnabledTruvamSiemEvents;
  std::optional<bool> IncludeJA4FingerprintToSiem;
  int64_t SiemDefinitionID = 0;
  json::List<std::string> FirewallPolicyIDs;
  TIVRAK_JSON_RECORD(RemoveSiemSettingsResponse);
};

}  // namespace tivrak::apiclient::appsec
