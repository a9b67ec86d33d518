#include "apiclient/appsec/types.h"

// Last: it defines short macro names.
#include "apiclient/appsec/check.h"

// clang-format off
namespace tivrak::apiclient::appsec {

using internal::BlockForm;
using internal::ConfigVersionIDs;
using internal::ListForm;
using internal::PolicyIDs;
using internal::VersionIDs;

// ---- security policies ----

APPSEC_DESCRIBE(SecurityControls, O("applyApiConstraints", ApplyAPIConstraints)
    O("applyApplicationLayerControls", ApplyApplicationLayerControls)
    O("applyAccountProtectionControls", ApplyAccountProtectionControls)
    O("applyTruvamControls", ApplyTruvamControls) O("applyMalwareControls", ApplyMalwareControls)
    O("applyNetworkLayerControls", ApplyNetworkLayerControls) O("applyRateControls", ApplyRateControls)
    O("applyReputationControls", ApplyReputationControls) O("applySlowPostControls", ApplySlowPostControls))
APPSEC_DESCRIBE(GetSecurityPoliciesResponsePolicy, O("policyId", PolicyID) O("policyName", PolicyName)
    O("hasRatePolicyWithApiKey", HasRatePolicyWithAPIKey) O("policySecurityControls", PolicySecurityControls))
APPSEC_DESCRIBE(GetSecurityPoliciesResponse, O("configId", ConfigID) O("version", Version)
    O("policies", Policies))
APPSEC_DESCRIBE(GetSecurityPolicyResponse, O("configId", ConfigID) O("policyId", PolicyID)
    O("policyName", PolicyName) O("defaultSettings", DefaultSettings)
    O("policySecurityControls", PolicySecurityControls) O("version", Version))
APPSEC_DESCRIBE(CreateSecurityPolicyRequest, F("policyName", PolicyName) F("policyPrefix", PolicyPrefix)
    F("defaultSettings", DefaultSettings))
APPSEC_DESCRIBE(CreateSecurityPolicyWithDefaultProtectionsRequest, F("ConfigID", ConfigID) F("Version", Version)
    F("policyName", PolicyName) F("policyPrefix", PolicyPrefix))
APPSEC_DESCRIBE(CreateSecurityPolicyResponse, F("configId", ConfigID) F("policyId", PolicyID)
    F("policyName", PolicyName) O("defaultSettings", DefaultSettings)
    O("policySecurityControls", PolicySecurityControls) F("version", Version))
APPSEC_DESCRIBE(UpdateSecurityPolicyRequest, F("policyName", PolicyName))
APPSEC_DESCRIBE(RemoveSecurityPolicyResponse, F("configId", ConfigID) F("policyId", PolicyID)
    F("policyName", PolicyName) O("policySecurityControls", PolicySecurityControls) F("version", Version))

// The reads check what goes into their paths.
Status GetSecurityPoliciesRequest::Validate() const { return BlockForm(VersionIDs(ConfigID, Version)); }
Status CreateSecurityPolicyRequest::Validate() const {
  return BlockForm(VersionIDs(ConfigID, Version, {APPSEC_REQUIRED(PolicyName), APPSEC_REQUIRED(PolicyPrefix)}));
}
Status CreateSecurityPolicyWithDefaultProtectionsRequest::Validate() const {
  return BlockForm(VersionIDs(ConfigID, Version, {APPSEC_REQUIRED(PolicyName), APPSEC_REQUIRED(PolicyPrefix)}));
}
Status UpdateSecurityPolicyRequest::Validate() const { return BlockForm(PolicyIDs(ConfigID, Version, PolicyID)); }

// ---- security policy clones ----

APPSEC_DESCRIBE(PolicySecurityControls, F("applyApiConstraints", ApplyAPIConstraints)
    F("applyApplicationLayerControls", ApplyApplicationLayerControls)
    F("applyTruvamControls", ApplyTruvamControls) F("applyNetworkLayerControls", ApplyNetworkLayerControls)
    F("applyRateControls", ApplyRateControls) F("applyReputationControls", ApplyReputationControls)
    F("applySlowPostControls", ApplySlowPostControls))
APPSEC_DESCRIBE(CreateSecurityPolicyCloneRequest, F("configId", ConfigID) F("version", Version)
    F("createFromSecurityPolicy", CreateFromSecurityPolicy) F("policyName", PolicyName)
    F("policyPrefix", PolicyPrefix))
APPSEC_DESCRIBE(GetSecurityPolicyCloneResponse, O("configId", ConfigID) O("policyId", PolicyID)
    O("policyName", PolicyName) F("policySecurityControls", PolicySecurityControls) O("version", Version))
APPSEC_DESCRIBE(GetSecurityPolicyClonesResponsePoliciesItem, F("policyId", PolicyID) F("policyName", PolicyName)
    F("hasRatePolicyWithApiKey", HasRatePolicyWithAPIKey) F("policySecurityControls", PolicySecurityControls))
APPSEC_DESCRIBE(GetSecurityPolicyClonesResponse, F("configId", ConfigID) F("version", Version)
    F("policies", Policies))
APPSEC_DESCRIBE(CreateSecurityPolicyCloneResponse, F("hasRatePolicyWithApiKey", HasRatePolicyWithAPIKey)
    F("policyId", PolicyID) F("policyName", PolicyName) F("PolicySecurityControls", PolicySecurityControls))

Status GetSecurityPolicyCloneRequest::Validate() const { return ListForm(VersionIDs(ConfigID, Version)); }
Status CreateSecurityPolicyCloneRequest::Validate() const { return ListForm(VersionIDs(ConfigID, Version)); }

// ---- match targets ----

APPSEC_DESCRIBE(MatchTargetItem, F("sequence", Sequence) F("targetId", TargetID))
APPSEC_DESCRIBE(UpdateMatchTargetSequenceRequest, F("targetSequence", TargetSequence) F("type", Type))
APPSEC_DESCRIBE(GetMatchTargetSequenceResponse, F("targetSequence", TargetSequence) F("type", Type))
APPSEC_DESCRIBE(MatchTargetAPIItem, F("id", ID) F("name", Name))
APPSEC_DESCRIBE(MatchTargetSecurityPolicy, O("policyId", PolicyID))
APPSEC_DESCRIBE(MatchTargetSecurityPolicyID, F("policyId", PolicyID))
APPSEC_DESCRIBE(MatchTargetBypassNetworkList, O("name", Name) O("id", ID))
APPSEC_DESCRIBE(BypassNetworkList, F("name", Name) F("id", ID))
APPSEC_DESCRIBE(GetMatchTargetResponse, O("type", Type) O("apis", Apis) O("defaultFile", DefaultFile)
    O("hostnames", Hostnames) O("isNegativeFileExtensionMatch", IsNegativeFileExtensionMatch)
    O("isNegativePathMatch", IsNegativePathMatch) O("filePaths", FilePaths) O("fileExtensions", FileExtensions)
    F("securityPolicy", SecurityPolicy) F("sequence", Sequence) F("targetId", TargetID)
    O("bypassNetworkLists", BypassNetworkLists))
APPSEC_DESCRIBE(CreateMatchTargetResponse, F("type", MType) O("apis", Apis) F("defaultFile", DefaultFile)
    F("hostnames", Hostnames) F("isNegativeFileExtensionMatch", IsNegativeFileExtensionMatch)
    O("isNegativePathMatch", IsNegativePathMatch) F("filePaths", FilePaths) F("fileExtensions", FileExtensions)
    F("securityPolicy", SecurityPolicy) F("sequence", Sequence) F("targetId", TargetID)
    F("bypassNetworkLists", BypassNetworkLists))
APPSEC_DESCRIBE(UpdateMatchTargetResponse, F("type", Type) F("configId", ConfigID)
    F("configVersion", ConfigVersion) F("defaultFile", DefaultFile) F("hostnames", Hostnames)
    F("isNegativeFileExtensionMatch", IsNegativeFileExtensionMatch)
    O("isNegativePathMatch", IsNegativePathMatch) F("filePaths", FilePaths) F("fileExtensions", FileExtensions)
    F("securityPolicy", SecurityPolicy) F("sequence", Sequence) F("targetId", TargetID)
    F("bypassNetworkLists", BypassNetworkLists))
APPSEC_DESCRIBE(RemoveMatchTargetResponse, F("type", Type) F("configId", ConfigID)
    F("configVersion", ConfigVersion) F("defaultFile", DefaultFile) F("hostnames", Hostnames)
    F("isNegativeFileExtensionMatch", IsNegativeFileExtensionMatch)
    F("isNegativePathMatch", IsNegativePathMatch) F("filePaths", FilePaths) F("fileExtensions", FileExtensions)
    F("securityPolicy", SecurityPolicy) F("sequence", Sequence) F("targetId", TargetID)
    F("bypassNetworkLists", BypassNetworkLists))
APPSEC_DESCRIBE(GetMatchTargetsResponseMatchTargetsAPITargetsItem, O("type", Type) F("apis", Apis)
    F("sequence", Sequence) F("targetId", TargetID) O("configId", ConfigID) O("configVersion", ConfigVersion)
    F("securityPolicy", SecurityPolicy) O("bypassNetworkLists", BypassNetworkLists))
APPSEC_DESCRIBE(GetMatchTargetsResponseMatchTargetsWebsiteTargetsItem, O("configId", ConfigID)
    O("configVersion", ConfigVersion) O("defaultFile", DefaultFile)
    O("isNegativeFileExtensionMatch", IsNegativeFileExtensionMatch)
    O("isNegativePathMatch", IsNegativePathMatch) F("sequence", Sequence) O("targetId", TargetID)
    O("type", Type) O("fileExtensions", FileExtensions) O("filePaths", FilePaths) O("hostnames", Hostnames)
    F("securityPolicy", SecurityPolicy) O("bypassNetworkLists", BypassNetworkLists))
APPSEC_DESCRIBE(GetMatchTargetsResponseMatchTargets, O("apiTargets", APITargets)
    O("websiteTargets", WebsiteTargets))
APPSEC_DESCRIBE(GetMatchTargetsResponse, F("matchTargets", MatchTargets))

Status GetMatchTargetRequest::Validate() const {
  return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(TargetID)}));
}
Status GetMatchTargetsRequest::Validate() const { return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion)); }
Status CreateMatchTargetRequest::Validate() const { return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion)); }
Status UpdateMatchTargetRequest::Validate() const {
  return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(TargetID)}));
}
Status GetMatchTargetSequenceRequest::Validate() const {
  return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(Type)}));
}
Status UpdateMatchTargetSequenceRequest::Validate() const {
  return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(Type)}));
}

// ---- protection switches ----

APPSEC_DESCRIBE(PolicyProtectionsResponse, F("applyApiConstraints", ApplyAPIConstraints)
    F("applyAccountProtectionControls", ApplyAccountProtectionControls)
    F("applyApplicationLayerControls", ApplyApplicationLayerControls)
    F("applyTruvamControls", ApplyTruvamControls) F("applyMalwareControls", ApplyMalwareControls)
    F("applyNetworkLayerControls", ApplyNetworkLayerControls) F("applyRateControls", ApplyRateControls)
    F("applyReputationControls", ApplyReputationControls) F("applySlowPostControls", ApplySlowPostControls)
    F("applyUrlProtectionControls", ApplyURLProtectionControls))
APPSEC_DESCRIBE(UpdatePolicyProtectionsRequest, F("applyApiConstraints", ApplyAPIConstraints)
    F("applyAccountProtectionControls", ApplyAccountProtectionControls)
    F("applyApplicationLayerControls", ApplyApplicationLayerControls)
    F("applyTruvamControls", ApplyTruvamControls) F("applyNetworkLayerControls", ApplyNetworkLayerControls)
    F("applyRateControls", ApplyRateControls) F("applyReputationControls", ApplyReputationControls)
    F("applySlowPostControls", ApplySlowPostControls)
    F("applyUrlProtectionControls", ApplyURLProtectionControls) F("applyMalwareControls", ApplyMalwareControls))
APPSEC_DESCRIBE(ProtectionSwitches, O("applyApiConstraints", ApplyAPIConstraints)
    O("applyApplicationLayerControls", ApplyApplicationLayerControls)
    O("applyTruvamControls", ApplyTruvamControls) O("applyMalwareControls", ApplyMalwareControls)
    O("applyNetworkLayerControls", ApplyNetworkLayerControls) O("applyRateControls", ApplyRateControls)
    O("applyReputationControls", ApplyReputationControls) O("applySlowPostControls", ApplySlowPostControls))

Status UpdatePolicyProtectionsRequest::Validate() const {
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID));
}

#define APPSEC_SWITCH_REQUEST(Name, key, Switch)                                                     \
  APPSEC_DESCRIBE(Name, F(key, Switch))                                                      \
  Status Name::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }
APPSEC_SWITCH_REQUEST(APIConstraintsProtectionRequest, "applyApiConstraints", ApplyAPIConstraints)
APPSEC_SWITCH_REQUEST(IPGeoProtectionRequest, "applyNetworkLayerControls", ApplyNetworkLayerControls)
APPSEC_SWITCH_REQUEST(MalwareProtectionRequest, "applyMalwareControls", ApplyMalwareControls)
APPSEC_SWITCH_REQUEST(RateProtectionRequest, "applyRateControls", ApplyRateControls)
APPSEC_SWITCH_REQUEST(ReputationProtectionRequest, "applyReputationControls", ApplyReputationControls)
APPSEC_SWITCH_REQUEST(SlowPostProtectionRequest, "applySlowPostControls", ApplySlowPostControls)
APPSEC_SWITCH_REQUEST(WAFProtectionRequest, "applyApplicationLayerControls", ApplyApplicationLayerControls)
#undef APPSEC_SWITCH_REQUEST

}  // namespace tivrak::apiclient::appsec
// clang-format on
