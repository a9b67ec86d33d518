/*
 * Ties protection and SIEM records to their JSON keys and checks the matching requests. A typical
 * Validate gathers named errors in one set, first those for the identifiers through VersionIDs,
 * ConfigVersionIDs or PolicyIDs, then those for its own members, and has ListForm or BlockForm
 * turn the set into a Status. Nested bodies are either checked by their own Validate or entered
 * under dotted names such as "Body.Action". SIEM settings work differently: they stop at the first
 * failure and check each exception against fixed tables. Those tables are the only state kept
 * between calls, and they never change.
 */
#include <algorithm>
#include <string_view>
#include <vector>

#include "apiclient/appsec/coverage_types.h"
#include "apiclient/appsec/types.h"

// Last: it defines short macro names.
#include "apiclient/appsec/check.h"

// clang-format off
namespace tivrak::apiclient::appsec {

using internal::BlockForm;
using internal::ConfigVersionIDs;
using internal::ListForm;
using internal::PolicyIDs;
using internal::Required;
using internal::VersionIDs;
namespace v = tivrak::validation;

// ---- API endpoints and hostname coverage ----

APPSEC_DESCRIBE(ApiEndpointVersion, F("status", Status) F("versionNumber", VersionNumber))
APPSEC_DESCRIBE(ApiEndpointItem, F("id", ID) F("name", Name) F("basePath", BasePath)
    F("apiEndPointHosts", APIEndPointHosts) F("stagingVersion", StagingVersion)
    F("productionVersion", ProductionVersion) F("requestConstraintsEnabled", RequestConstraintsEnabled))
APPSEC_DESCRIBE(GetApiEndpointsResponse, F("apiEndpoints", APIEndpoints))
APPSEC_DESCRIBE(ConfigurationHostnameCoverage, O("id", ID) O("name", Name) O("version", Version))
APPSEC_DESCRIBE(HostnameCoverageItem, O("configuration", Configuration) F("status", Status)
    F("hasMatchTarget", HasMatchTarget) F("hostname", Hostname) F("policyNames", PolicyNames))
APPSEC_DESCRIBE(GetApiHostnameCoverageResponse, F("hostnameCoverage", HostnameCoverage))
APPSEC_DESCRIBE(HostnameCoverageMatchTargetBypassNetworkListsItem, F("id", ID) F("name", Name))
APPSEC_DESCRIBE(HostnameCoverageMatchTargetEffectiveSecurityControls,
    F("applyAccountProtectionControls", ApplyAccountProtectionControls)
    F("applyApplicationLayerControls", ApplyApplicationLayerControls)
    F("applyTruvamControls", ApplyTruvamControls) F("applyNetworkLayerControls", ApplyNetworkLayerControls)
    F("applyRateControls", ApplyRateControls) F("applyReputationControls", ApplyReputationControls)
    F("applySlowPostControls", ApplySlowPostControls))
APPSEC_DESCRIBE(HostnameCoverageMatchTargetSecurityPolicy, F("policyId", PolicyID))
APPSEC_DESCRIBE(HostnameCoverageWebsiteTarget, F("type", Type) O("bypassNetworkLists", BypassNetworkLists)
    F("configId", ConfigID) F("configVersion", ConfigVersion) F("defaultFile", DefaultFile)
    O("effectiveSecurityControls", EffectiveSecurityControls) F("filePaths", FilePaths)
    F("hostnames", Hostnames) F("isNegativeFileExtensionMatch", IsNegativeFileExtensionMatch)
    F("isNegativePathMatch", IsNegativePathMatch) F("securityPolicy", SecurityPolicy) F("sequence", Sequence)
    F("targetId", TargetID))
APPSEC_DESCRIBE(HostnameCoverageMatchTargets, F("websiteTargets", WebsiteTargets) F("apiTargets", APITargets))
APPSEC_DESCRIBE(GetApiHostnameCoverageMatchTargetsResponse, F("matchTargets", MatchTargets))
APPSEC_DESCRIBE(HostnameCoverageOverlappingItem, F("configId", ConfigID) F("configName", ConfigName)
    F("configVersion", ConfigVersion) F("contractId", ContractID) F("contractName", ContractName)
    F("versionTags", VersionTags))
APPSEC_DESCRIBE(GetApiHostnameCoverageOverlappingResponse, F("overLappingList", OverLappingList))

Status GetApiEndpointsRequest::Validate() const { return ListForm(VersionIDs(ConfigID, Version)); }
// Asks for the configuration and version only; no other member of the request has an entry, so
// nothing else can make this check fail.
Status GetApiHostnameCoverageMatchTargetsRequest::Validate() const {
  return ListForm(VersionIDs(ConfigID, Version));
}

// ---- API request constraints ----

APPSEC_DESCRIBE(UpdateApiRequestConstraintsRequest, F("action", Action))
APPSEC_DESCRIBE(ApiEndpoint, F("id", ID) F("action", Action))
APPSEC_DESCRIBE(GetApiRequestConstraintsResponse, O("apiEndpoints", APIEndpoints))

Status GetApiRequestConstraintsRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }
// Looks at the three identifiers and not at Action, so a Status of Ok says nothing about whether
// the action is a known one.
Status UpdateApiRequestConstraintsRequest::Validate() const {
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID));
}

// ---- IP/geo firewall ----

APPSEC_DESCRIBE(IPGeoNetworkLists, O("networkList", NetworkList) O("action", Action))
APPSEC_DESCRIBE(IPGeoGeoControls, O("blockedIPNetworkLists", BlockedIPNetworkLists))
APPSEC_DESCRIBE(IPGeoIPControls, O("allowedIPNetworkLists", AllowedIPNetworkLists)
    O("blockedIPNetworkLists", BlockedIPNetworkLists))
APPSEC_DESCRIBE(UkraineGeoControl, F("action", Action))
APPSEC_DESCRIBE(IPGeoFirewall, F("block", Block) O("blockAllAction", BlockAllAction)
    O("geoControls", GeoControls) O("ipControls", IPControls) O("asnControls", ASNControls)
    O("ukraineGeoControl", UkraineGeoControls))
APPSEC_DESCRIBE(UpdateIPGeoRequest, F("block", Block) O("blockAllAction", BlockAllAction)
    O("geoControls", GeoControls) O("ipControls", IPControls) O("asnControls", ASNControls)
    O("ukraineGeoControl", UkraineGeoControls))

Status UpdateIPGeoRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }

// ---- malware policies ----

APPSEC_DESCRIBE(GetMalwareContentTypesResponse, F("malwareContentTypes", ContentTypes))
APPSEC_DESCRIBE(EncodedContentAttribute, F("path", Path) F("encoding", Encoding))
APPSEC_DESCRIBE(ContentType, F("name", Name) O("encodedContentAttributes", EncodedContentAttributes))
APPSEC_DESCRIBE(MalwarePolicyBody, F("id", MalwarePolicyID) F("name", Name) O("description", Description)
    F("hostnames", Hostnames) F("paths", Paths) O("contentTypes", ContentTypes) O("logFilename", LogFilename)
    O("allowListId", AllowListID) O("blockListId", BlockListID))
APPSEC_DESCRIBE(MalwarePoliciesResponse, F("MalwarePolicies", MalwarePolicies))

Status GetMalwarePoliciesRequest::Validate() const { return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion)); }
// The braces pass extra entries to ConfigVersionIDs, which puts them in the same set as the
// identifiers, so a missing configuration and a missing MalwarePolicyID are handed over together.
// Use this helper where the member is called ConfigVersion, and VersionIDs or PolicyIDs where it
// is called Version.
Status GetMalwarePolicyRequest::Validate() const {
  return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(MalwarePolicyID)}));
}
// Policy is required as a whole. There are no entries for the name, hostnames or paths inside it,
// so a policy that is present but incomplete gets past this point.
Status CreateMalwarePolicyRequest::Validate() const {
  return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(Policy)}));
}
// Needs the ID as a member of the request in addition to Policy; an ID written only inside the
// policy does not satisfy the MalwarePolicyID entry.
Status UpdateMalwarePolicyRequest::Validate() const {
  return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(MalwarePolicyID), APPSEC_REQUIRED(Policy)}));
}

// ---- malware policy actions ----

APPSEC_DESCRIBE(MalwarePolicyActionBody, F("id", MalwarePolicyID) F("action", Action)
    F("unscannedAction", UnscannedAction))
APPSEC_DESCRIBE(GetMalwarePolicyActionsResponse, F("malwarePolicyActions", MalwarePolicyActions))
APPSEC_DESCRIBE(UpdateMalwarePolicyActionResponse, F("action", Action) F("unscannedAction", UnscannedAction))
APPSEC_DESCRIBE(UpdateMalwarePolicyActionRequest, F("configID", ConfigID) F("version", Version)
    F("policyID", PolicyID) F("id", MalwarePolicyID) F("action", Action) F("unscannedAction", UnscannedAction))

Status GetMalwarePolicyActionsRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }
// Both actions are required next to the identifiers: a request with Action set to "deny" and no
// UnscannedAction fails with an entry for UnscannedAction alone.
Status UpdateMalwarePolicyActionRequest::Validate() const {
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(MalwarePolicyID), APPSEC_REQUIRED(Action),
                                                          APPSEC_REQUIRED(UnscannedAction)}));
}
// The bulk update requires the MalwarePolicyActions member but does not go through its contents,
// so the two-action rule of the single update is not applied here.
Status UpdateMalwarePolicyActionsRequest::Validate() const {
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(MalwarePolicyActions)}));
}

// ---- URL protection policies ----

APPSEC_DESCRIBE(AtomicCondition, F("className", Type) O("name", Names) O("nameWildcard", NameWildcard)
    F("value", Values) O("valueCase", ValueCase) O("valueWildcard", ValueWildcard))
APPSEC_DESCRIBE(BypassCondition, O("atomicConditions", AtomicConditions))
APPSEC_DESCRIBE(APIDefinition, F("apiDefinitionId", APIDefinitionID) F("definedResources", DefinedResources)
    F("resourceIds", ResourceIDs) F("undefinedResources", UndefinedResources))
APPSEC_DESCRIBE(HostnamePath, F("hostname", Hostname) F("paths", Paths))
APPSEC_DESCRIBE(Category, F("type", Type) F("positiveMatch", PositiveMatch) O("listIds", ListIDs))
APPSEC_DESCRIBE(URLProtectionPolicyRequestBody, F("name", Name) O("description", Description)
    O("bypassCondition", BypassCondition) F("rateThreshold", MaxRateThreshold)
    O("apiDefinitions", APIDefinitions) O("hostnamePaths", HostnamePaths) O("protectionType", ProtectionType)
    F("intelligentLoadShedding", IntelligentLoadShedding)
    O("sheddingThresholdHitsPerSec", SheddingThresholdHitsPerSec) O("categories", Categories))
APPSEC_DESCRIBE(AtomicConditionResp, F("checkIps", CheckIPs) F("className", Type) F("index", Index)
    F("name", Names) F("nameWildcard", NameWildcard) F("positiveMatch", PositiveMatch) F("value", Values)
    F("valueCase", ValueCase) F("valueWildcard", ValueWildcard))
APPSEC_DESCRIBE(BypassConditionResp, F("atomicConditions", AtomicConditions))
APPSEC_DESCRIBE(GetURLProtectionPolicyResponse, F("policyId", URLProtectionPolicyID) F("configId", ConfigID)
    F("configVersion", ConfigVersion) F("name", Name) F("description", Description)
    F("bypassCondition", BypassCondition) F("rateThreshold", MaxRateThreshold)
    F("apiDefinitions", APIDefinitions) F("hostnamePaths", HostnamePaths) F("protectionType", ProtectionType)
    F("intelligentLoadShedding", IntelligentLoadShedding)
    F("sheddingThresholdHitsPerSec", SheddingThresholdHitsPerSec) F("categories", Categories) F("used", Used)
    F("createDate", CreateDate) F("createdBy", CreatedBy) F("updateDate", UpdateDate) F("updatedBy", UpdatedBy))
APPSEC_DESCRIBE(ListURLProtectionPoliciesResponse, F("urlProtectionPolicies", URLProtectionPolicies))

// The rules' own failures, which the requests' block text nests under "Body".
Status URLProtectionPolicyRequestBody::Validate() const {
  // Only the name and the rate threshold are demanded. Other members, among them
  // IntelligentLoadShedding and SheddingThresholdHitsPerSec, are not compared with each other
  // here.
  return ListForm({APPSEC_REQUIRED(Name), APPSEC_REQUIRED(MaxRateThreshold)});
}
// URL protection requests report through BlockForm, whereas their body reports through ListForm.
// The form decides the text of the failure, so swapping one for the other changes messages that
// callers may show or compare.
Status ListURLProtectionPoliciesRequest::Validate() const { return BlockForm(ConfigVersionIDs(ConfigID, ConfigVersion)); }
Status GetURLProtectionPolicyRequest::Validate() const {
  return BlockForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(URLProtectionPolicyID)}));
}
// TIVRAK_VALIDATE runs the body's own Validate and stores its result under "Body". With an empty
// policy name, the failure is thus found inside "Body" and not beside ConfigID. No
// URLProtectionPolicyID is asked for, unlike in the update.
Status CreateURLProtectionPolicyRequest::Validate() const {
  return BlockForm(ConfigVersionIDs(ConfigID, ConfigVersion, {TIVRAK_VALIDATE(Body)}));
}
// Combines the ID rule of the read with the body rule of the create, so a new rule in
// URLProtectionPolicyRequestBody::Validate takes effect for both create and update.
Status UpdateURLProtectionPolicyRequest::Validate() const {
  return BlockForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(URLProtectionPolicyID), TIVRAK_VALIDATE(Body)}));
}

// ---- URL protection policy actions ----

APPSEC_DESCRIBE(URLProtectionPolicyActions, F("action", MaxRateThresholdAction)
    O("loadSheddingAction", LoadSheddingAction))
APPSEC_DESCRIBE(URLProtectionActionResp, F("policyId", URLProtectionPolicyID)
    F("action", MaxRateThresholdAction) F("loadSheddingAction", LoadSheddingAction))
APPSEC_DESCRIBE(ListURLProtectionPoliciesActionsResponse,
    F("urlProtectionActions", URLProtectionPoliciesActions))

Status URLProtectionPolicyActions::Validate() const { return ListForm({APPSEC_REQUIRED(MaxRateThresholdAction)}); }
// PolicyID is added as an extra entry because the version member is ConfigVersion here; the
// PolicyIDs helper is used for requests whose member is Version.
Status ListURLProtectionPoliciesActionsRequest::Validate() const {
  return BlockForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(PolicyID)}));
}
// The two IDs are not interchangeable: PolicyID is the policy whose actions are addressed,
// URLProtectionPolicyID the URL protection policy within it. In the JSON answer the key "policyId"
// maps to URLProtectionPolicyID, so take care when copying an answer back into a request.
Status GetURLProtectionPolicyActionsRequest::Validate() const {
  return BlockForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(PolicyID), APPSEC_REQUIRED(URLProtectionPolicyID)}));
}
// Body goes through URLProtectionPolicyActions::Validate, which requires MaxRateThresholdAction
// only. A body without LoadSheddingAction therefore passes.
Status UpdateURLProtectionPolicyActionsRequest::Validate() const {
  return BlockForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(PolicyID), APPSEC_REQUIRED(URLProtectionPolicyID),
                                                       TIVRAK_VALIDATE(Body)}));
}

// ---- bypass network lists ----

APPSEC_DESCRIBE(NetworkList, F("name", Name) F("id", ID))
APPSEC_DESCRIBE(GetFZQBypassNetworkListsResponse, F("networkLists", NetworkLists))
APPSEC_DESCRIBE(UpdateFZQBypassNetworkListsRequest, F("policyId", PolicyID) F("networkLists", NetworkLists))
APPSEC_DESCRIBE(RemoveFZQBypassNetworkListsResponse, F("networkLists", NetworkLists))
APPSEC_DESCRIBE(IPNetworkListsList, F("networkList", NetworkList))
APPSEC_DESCRIBE(GeoControlsList, F("networkList", BlockedIPNetworkLists))
APPSEC_DESCRIBE(IPControlsLists, F("allowedIPNetworkLists", AllowedIPNetworkLists)
    F("blockedIPNetworkLists", BlockedIPNetworkLists))
APPSEC_DESCRIBE(UpdateFZQBypassNetworkListsResponse, F("block", Block) F("geoControls", GeoControls)
    F("ipControls", IPControls))

Status UpdateFZQBypassNetworkListsRequest::Validate() const {
  // NetworkLists has no entry, so an empty list passes and can be sent. Requiring it would rule
  // out an update that leaves the policy with no bypass lists.
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID));
}

// ---- behavioral DDoS ----

APPSEC_DESCRIBE(BehavioralDDoSException, O("hosts", Hosts) O("paths", Paths))
APPSEC_DESCRIBE(BehavioralDDoSSensitivityOverride, O("host", Host) O("path", Path) O("sensitivity", Sensitivity))
APPSEC_DESCRIBE(BehavioralDDoSSuspend, O("hostnames", Hostnames) O("fromDate", FromDate) O("toDate", ToDate))
APPSEC_DESCRIBE(BehavioralDDoSProfileDetails, O("profileId", ProfileID) O("name", Name)
    O("description", Description) O("used", Used) O("configId", ConfigID) O("configVersion", ConfigVersion)
    O("hostnames", Hostnames) O("sensitivity", Sensitivity) O("bypassCondition", BypassCondition)
    O("exceptions", Exceptions) O("sensitivityOverrides", SensitivityOverrides) O("suspend", Suspend)
    O("createDate", CreateDate) O("createdBy", CreatedBy) O("updateDate", UpdateDate) O("updatedBy", UpdatedBy))
APPSEC_DESCRIBE(ListBehavioralDDoSProfilesResponse, F("behavioralDdosProfiles", BehavioralDdosProfiles))
APPSEC_DESCRIBE(BDEAtomicCondition, O("checkIps", CheckIPs) F("className", Type) O("index", Index)
    O("name", Names) O("nameWildcard", NameWildcard) O("positiveMatch", PositiveMatch) O("value", Values)
    O("valueCase", ValueCase) O("valueWildcard", ValueWildcard))
APPSEC_DESCRIBE(BDEBypassCondition, O("atomicConditions", AtomicConditions))
APPSEC_DESCRIBE(BehavioralDDoSActionDetails, F("action", Action) F("hostnameCount", HostnameCount)
    F("name", Name) F("profileId", ProfileID) F("sensitivity", Sensitivity))
APPSEC_DESCRIBE(ListBehavioralDDoSActionsResponse, F("behavioralDdosActions", BehavioralDdosActions))

Status GetBehavioralDDoSProfileRequest::Validate() const {
  // Uses VersionIDs, as a profile is addressed by configuration and version. The action requests
  // below use PolicyIDs, since an action is also tied to a policy.
  return BlockForm(VersionIDs(ConfigID, Version, {APPSEC_REQUIRED(ProfileID)}));
}
// Checks nothing of the profile itself, not even its name; only the identifiers can fail here.
Status CreateBehavioralDDoSProfileRequest::Validate() const { return BlockForm(VersionIDs(ConfigID, Version)); }
// Same rule as the read: ProfileID selects the profile, and the new contents are not examined.
Status UpdateBehavioralDDoSProfileRequest::Validate() const {
  return BlockForm(VersionIDs(ConfigID, Version, {APPSEC_REQUIRED(ProfileID)}));
}
// A profile's action needs four values: configuration, version, policy and profile. Leaving out
// the policy fails even when ProfileID is right.
Status GetBehavioralDDoSActionRequest::Validate() const {
  return BlockForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(ProfileID)}));
}
// Body.Action is entered through Required with its name written by hand, so the failure is a flat
// entry "Body.Action" beside ProfileID. TIVRAK_VALIDATE(Body), as used for URL protection, would
// call a Validate on the body and nest its result under "Body".
Status UpdateBehavioralDDoSActionRequest::Validate() const {
  return BlockForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(ProfileID), Required("Body.Action", Body.Action)}));
}

// ---- client-side protection ----

APPSEC_DESCRIBE(ClientSideProtectionConditionCriteria, F("condition", Condition) F("values", Values))
APPSEC_DESCRIBE(ClientSideProtectionScriptConditionCriteria, O("scriptType", ScriptType)
    F("condition", Condition) F("values", Values))
APPSEC_DESCRIBE(ClientSideProtectionConditions, F("page", Page) F("script", Script)
    F("activityTypeValues", ActivityTypeValues))
APPSEC_DESCRIBE(ClientSideProtectionRuleBody, O("ruleId", RuleID) F("ruleName", RuleName)
    O("description", Description) F("conditions", Conditions) F("activityType", ActivityType)
    F("action", Action))
APPSEC_DESCRIBE(ClientsideProtectionEdgeInjection,
    O("clientSideProtectionConfigId", ClientsideProtectionConfigID) F("loadScriptAsync", LoadScriptAsync))
APPSEC_DESCRIBE(ClientsideProtectionEdgeInjectionRequest, F("loadScriptAsync", LoadScriptAsync))
APPSEC_DESCRIBE(ClientsideProtectionEdgeTestParameters, F("disableInjectionKey", DisableInjectionKey)
    F("disableInjectionValue", DisableInjectionValue) F("forceInjectionKey", ForceInjectionKey)
    F("forceInjectionValue", ForceInjectionValue))
APPSEC_DESCRIBE(ClientsideProtectionInjectionCriteria, O("injectionPathIncludes", InjectionPathIncludes)
    O("injectionPathExcludes", InjectionPathExcludes) F("injectionPercent", InjectionPercent)
    O("injectionPolicy", InjectionPolicy) O("scriptTagAttributes", ScriptTagAttributes))
APPSEC_DESCRIBE(ClientsideProtectionConfigurationResponse, F("edgeInjection", EdgeInjection)
    F("edgeTestParameters", EdgeTestParameters) F("injectionCriteria", InjectionCriteria))
APPSEC_DESCRIBE(UpdateClientsideProtectionConfigurationRequestBody, F("edgeInjection", EdgeInjection)
    F("edgeTestParameters", EdgeTestParameters) F("injectionCriteria", InjectionCriteria))
// clang-format on

namespace {
// The body's required members, under their dotted names.
v::Errors RuleBody(v::Errors e, const ClientSideProtectionRuleBody& body) {
  // Takes the set by value and returns it with three more entries, so it fits between PolicyIDs
  // and ListForm and the create and update rules stay the same. The names are literals; renaming a
  // body member does not change them, so keep both in step.
  e.Set("Body.RuleName", v::Validate(body.RuleName, v::Required()));
  e.Set("Body.ActivityType", v::Validate(body.ActivityType, v::Required()));
  e.Set("Body.Action", v::Validate(body.Action, v::Required()));
  return e;
}
// A configuration and version that exist: set and at least 1.
v::Errors PositiveVersion(int64_t config_id, int64_t version, const std::string& policy_id) {
  // Required and Min(1) together make 1 the smallest accepted value: 0 and -3 both fail. The
  // policy is entered as "SecurityPolicyID" because these requests use that member name, which is
  // not the one the PolicyIDs helper is given elsewhere.
  return {{"ConfigID", v::Validate(config_id, v::Required(), v::Min(1))},
          {"Version", v::Validate(version, v::Required(), v::Min(1))},
          Required("SecurityPolicyID", policy_id)};
}
}  // namespace

// Identifier and body failures end up in one set: with both ConfigID and the rule name missing,
// ListForm receives "ConfigID" and "Body.RuleName" together. A new rule has no ID yet, so RuleID
// is not asked for.
Status CreateClientSideProtectionRuleRequest::Validate() const {
  return ListForm(RuleBody(PolicyIDs(ConfigID, Version, PolicyID), Body));
}
// RuleID is read from the request itself. The body has an optional "ruleId" key of its own, and
// filling only that one still fails here.
Status UpdateClientSideProtectionRuleRequest::Validate() const {
  return ListForm(RuleBody(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(RuleID)}), Body));
}
// The same identifier check that the update starts from, so a configuration that can be read is
// addressed by exactly the same rules when it is written.
Status GetClientsideProtectionConfigurationRequest::Validate() const {
  return ListForm(PositiveVersion(ConfigID, Version, SecurityPolicyID));
}
// Kept in a local variable because one more entry is added before the set is turned into a Status.
Status UpdateClientsideProtectionConfigurationRequest::Validate() const {
  v::Errors e = PositiveVersion(ConfigID, Version, SecurityPolicyID);
  // Both ends are included: 0 and 100 pass, -1 and 101 fail. Required is not in the rules, so a
  // percentage of 0 is treated as a real value and not as a missing one.
  e.Set("Body.InjectionCriteria.InjectionPercent",
        v::Validate(Body.InjectionCriteria.InjectionPercent, v::Min(0), v::Max(100)));
  // The set is moved because it is not used again; do not read e after this line.
  return ListForm(std::move(e));
}

// ---- SIEM ----

// clang-format off
APPSEC_DESCRIBE(SiemDefinition, F("id", ID) F("name", Name))
APPSEC_DESCRIBE(GetSiemDefinitionsResponse, F("siemDefinitions", SiemDefinitions))
APPSEC_DESCRIBE(Exception, F("protection", Protection) F("actionTypes", ActionTypes))
APPSEC_DESCRIBE(GetSiemSettingsResponse, F("enableForAllPolicies", EnableForAllPolicies)
    F("enableSiem", EnableSiem) F("enabledTruvamSiemEvents", EnabledTruvamSiemEvents)
    F("includeJA4FingerprintToSiem", IncludeJA4FingerprintToSiem) F("siemDefinitionId", SiemDefinitionID)
    F("firewallPolicyIds", FirewallPolicyIDs) F("exceptions", Exceptions) F("usernameToSiem", UsernameToSiem))
APPSEC_DESCRIBE(UpdateSiemSettingsRequest, F("enableForAllPolicies", EnableForAllPolicies)
    F("enableSiem", EnableSiem) O("enabledTruvamSiemEvents", EnabledTruvamSiemEvents)
    O("includeJA4FingerprintToSiem", IncludeJA4FingerprintToSiem) F("siemDefinitionId", SiemDefinitionID)
    F("firewallPolicyIds", FirewallPolicyIDs) O("exceptions", Exceptions) O("usernameToSiem", UsernameToSiem))
APPSEC_DESCRIBE(UpdateSiemSettingsResponse, F("enableForAllPolicies", EnableForAllPolicies)
    F("enableSiem", EnableSiem) F("enabledTruvamSiemEvents", EnabledTruvamSiemEvents)
    F("includeJA4FingerprintToSiem", IncludeJA4FingerprintToSiem) F("siemDefinitionId", SiemDefinitionID)
    F("firewallPolicyIds", FirewallPolicyIDs) F("exceptions", Exceptions) F("usernameToSiem", UsernameToSiem))
APPSEC_DESCRIBE(RemoveSiemSettingsRequest, F("enableSiem", EnableSiem))
APPSEC_DESCRIBE(RemoveSiemSettingsResponse, F("enableForAllPolicies", EnableForAllPolicies)
    F("enableSiem", EnableSiem) F("enabledTruvamSiemEvents", EnabledTruvamSiemEvents)
    F("includeJA4FingerprintToSiem", IncludeJA4FingerprintToSiem) F("siemDefinitionId", SiemDefinitionID)
    F("firewallPolicyIds", FirewallPolicyIDs))
// clang-format on

// The identifiers, then the exceptions in order: the first that fails is the request's failure.
Status UpdateSiemSettingsRequest::Validate() const {
  // Returns before the exceptions are looked at. With a missing version and a bad exception, the
  // caller hears about the version only and sees the exception's failure on the next attempt.
  TIVRAK_RETURN_IF_ERROR(ListForm(VersionIDs(ConfigID, Version)));
  // An empty list skips the loop and the request passes. The exception's Status is returned as it
  // is, without its position in the list, so add the index here if a caller ever needs to know
  // which item failed.
  for (const appsec::Exception& e : Exceptions) TIVRAK_RETURN_IF_ERROR(e.Validate());
  return Ok();
}
// EnableSiem is not checked, so false, the value that turns the feature off, gets through.
Status RemoveSiemSettingsRequest::Validate() const { return ListForm(VersionIDs(ConfigID, Version)); }

// Returns a reference to a static local, which C++ initialises once, on the first call, even if
// several threads arrive together. The reference stays valid afterwards, so callers need no copy.
const std::vector<std::string>& ExceptionActionTypes() {
  // The order is visible to users, because the error text lists the types as they stand here. The
  // "*" is an entry like the others, matched literally and not as a pattern.
  static const std::vector<std::string> types = {"alert", "deny",   "all_custom", "abort",   "allow", "delay",
                                                 "ignore", "monitor", "slow",      "tarpit", "*"};
  return types;
}

// Compares whole strings with letter case: "deny" passes, "Deny" and an empty string fail.
// Exception::Validate calls this for each of its action types.
Status ValidateExceptionActionType(const std::string& type) {
  const std::vector<std::string>& known = ExceptionActionTypes();
  if (std::find(known.begin(), known.end(), type) != known.end()) return Ok();
  // Joined with spaces inside brackets, so "drop" gives: value 'drop' is invalid. Must be one of:
  // [alert deny all_custom abort allow delay ignore monitor slow tarpit *].
  return tivrak::Error::New(fmt::format("value '{}' is invalid. Must be one of: [{}]", type, fmt::join(known, " ")));
}

// One protection of the eleven, and action types of the eleven, the first unknown one reported.
Status Exception::Validate() const {
  // The spelling is mixed, with "urlProtection" and "kelvorProtection" in camel case and the rest
  // in lower case, so copy a name exactly. The views point at string literals, which live as long
  // as the program.
  static const std::vector<std::string_view> kProtections = {
      "botmanagement", "ipgeo", "rate", "urlProtection", "slowpost", "customrules", "waf", "apirequestconstraints",
      "clientrep", "malwareprotection", "kelvorProtection"};
  // fmt turns each doubled brace into a single one, so four braces become two and the text keeps
  // the placeholder {{.value}} for the validation rule. The separator supplies the inner quotes
  // and the format string the outer two, giving 'botmanagement', 'ipgeo' and so on. It reads
  // kProtections and must stay below it.
  static const std::string kProtectionText =
      fmt::format("value '{{{{.value}}}}' is invalid. Must be one of: '{}'", fmt::join(kProtections, "', '"));
  // OneOf takes v::Choice values and not views, so the eleven names are converted on each call.
  // The error text above is built only once, as it does not depend on the exception.
  std::vector<v::Choice> protections(kProtections.begin(), kProtections.end());
  // Stops at the first unknown type: for "alert", "drop", "zap" only "drop" is reported. The
  // lambda captures this and is run while Validate is still active, so it must not be stored for
  // later use.
  const auto known_actions = [this]() -> Status {
    for (const std::string& t : ActionTypes) TIVRAK_RETURN_IF_ERROR(ValidateExceptionActionType(t));
    return Ok();
  };
  // Protection and ActionTypes are both checked, so one result can hold a failure for each.
  // Required is needed before the By rule because the loop in known_actions finds nothing wrong
  // with an empty list. The action type failure sits under the inner key "actionTypes" within
  // "ActionTypes", and callers that search the error by name must follow both levels.
  return ListForm(
      {TIVRAK_VALIDATE(Protection, v::Required(), v::OneOf(protections).Error(kProtectionText)),
       {"ActionTypes", v::Errors{{"actionTypes", v::Validate(ActionTypes, v::Required(),
                                                             v::By(known_actions, {"not-an-action"}))}}
                           .Filter()}});
}

}  // namespace tivrak::apiclient::appsec
