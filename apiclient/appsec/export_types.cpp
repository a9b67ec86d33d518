/*
 * Ties the records of a configuration export to their JSON form: each entry pairs a JSON name with
 * a member, and the same description serves reading the answer and writing the record out. Entries
 * marked F are written even when empty, as null for a missing list, while those marked O are left
 * out when unset. A member without an entry is neither read nor written, so a website target's
 * sequence stays 0 whatever the answer holds. Small records are nested in larger ones up to
 * GetExportConfigurationResponse, so changing one entry changes the output wherever that record is
 * used.
 */
#include "apiclient/appsec/export_types.h"

// Last: it defines short macro names.
#include "apiclient/appsec/check.h"

// clang-format off
namespace tivrak::apiclient::appsec {

// Both staging and production use this record, and as an F entry the status is written even if the
// answer lacked it. Turning an F into an O, or the reverse, in these descriptions changes what is
// written out, not just what is read. Names are matched without regard to case on reading but
// written exactly as spelled here: EvaluatingSecurityPolicy takes in effectiveSecurityControls and
// writes EffectiveSecurityControls, the spelling the data source's templates read, so its capital
// E has to stay. The order of the entries is the order of the keys in the output.
APPSEC_DESCRIBE(GetExportConfigurationResponseStatus, F("status", Status))

// ---- rate policies and reputation profiles ----

APPSEC_DESCRIBE(AdditionalMatchOption, F("positiveMatch", PositiveMatch) F("type", Type) F("values", Values))
APPSEC_DESCRIBE(RatePoliciesPath, F("positiveMatch", PositiveMatch) O("values", Values))
APPSEC_DESCRIBE(RatePoliciesQueryParametersItem, F("name", Name) F("positiveMatch", PositiveMatch)
    F("valueInRange", ValueInRange) O("values", Values))
APPSEC_DESCRIBE(GetExportConfigurationResponseRatePolicy, O("additionalMatchOptions", AdditionalMatchOptions)
    O("allTraffic", AllTraffic) F("averageThreshold", AverageThreshold) F("burstThreshold", BurstThreshold)
    O("burstWindow", BurstWindow) O("clientIdentifiers", ClientIdentifiers) O("condition", Condition)
    F("counterType", CounterType) O("description", Description) O("fileExtensions", FileExtensions)
    O("hosts", Hosts) O("hostnames", Hostnames) F("id", ID) F("matchType", MatchType) F("name", Name)
    O("path", Path) O("pathMatchType", PathMatchType) F("pathUriPositiveMatch", PathURIPositiveMatch)
    F("penaltyBoxDuration", PenaltyBoxDuration) O("queryParameters", QueryParameters)
    F("requestType", RequestType) F("sameActionOnIpv6", SameActionOnIpv6) F("type", Type)
    F("useXForwardForHeaders", UseXForwardForHeaders))
APPSEC_DESCRIBE(ConditionReputationProfile, O("atomicConditions", AtomicConditions)
    O("positiveMatch", PositiveMatch))
APPSEC_DESCRIBE(GetExportConfigurationResponseReputationProfile, O("condition", Condition) O("context", Context)
    F("id", ID) F("name", Name) F("sharedIpHandling", SharedIPHandling) F("threshold", Threshold))

// ---- custom rules and rule sets ----

APPSEC_DESCRIBE(GetExportConfigurationResponseCustomRule, F("id", ID) F("name", Name)
    O("description", Description) O("tag", Tag) O("conditions", Conditions)
    O("effectiveTimePeriod", EffectiveTimePeriod) O("samplingRate", SamplingRate)
    O("loggingOptions", LoggingOptions) O("operation", Operation))
APPSEC_DESCRIBE(RulesetsRulesItem, F("id", ID) F("inspectRequestBody", InspectRequestBody)
    F("inspectResponseBody", InspectResponseBody) F("outdated", Outdated) F("ruleVersion", RuleVersion)
    F("score", Score) F("tag", Tag) F("title", Title) O("attackGroups", AttackGroups))
APPSEC_DESCRIBE(GetExportConfigurationResponseRulesetAttackGroup, F("group", Group) F("groupName", GroupName)
    O("threshold", Threshold))
APPSEC_DESCRIBE(GetExportConfigurationResponseRuleset, F("id", ID) F("rulesetVersionId", RulesetVersionID)
    F("type", Type) F("releaseDate", ReleaseDate) O("rules", Rules) O("attackGroups", AttackGroups))

// ---- match targets ----

APPSEC_DESCRIBE(GetExportConfigurationResponseMatchTargetsAPITargetAPI, O("id", ID) O("name", Name))
APPSEC_DESCRIBE(GetExportConfigurationResponseMatchTargetsAPITarget, F("sequence", Sequence) O("id", ID)
    F("targetId", TargetID) O("type", Type) O("apis", Apis) F("securityPolicy", SecurityPolicy)
    O("bypassNetworkLists", BypassNetworkLists))
APPSEC_DESCRIBE(GetExportConfigurationResponseMatchTargetsWebsiteTargetBypassNetworkList, F("id", ID)
    F("name", Name))
APPSEC_DESCRIBE(GetExportConfigurationResponseMatchTargetsWebsiteTarget, F("type", Type)
    O("bypassNetworkLists", BypassNetworkLists) F("defaultFile", DefaultFile) O("filePaths", FilePaths)
    O("fileExtensions", FileExtensions) O("hostnames", Hostnames) F("id", ID)
    F("isNegativeFileExtensionMatch", IsNegativeFileExtensionMatch)
    F("isNegativePathMatch", IsNegativePathMatch) F("securityPolicy", SecurityPolicy))
APPSEC_DESCRIBE(GetExportConfigurationResponseMatchTargets, O("apiTargets", APITargets)
    F("websiteTargets", WebsiteTargets))

// ---- SIEM and advanced options ----

APPSEC_DESCRIBE(Siemexp, O("enableForAllPolicies", EnableForAllPolicies) F("enableSiem", EnableSiem)
    O("enabledTruvamSiemEvents", EnabledTruvamSiemEvents)
    O("includeJA4FingerprintToSiem", IncludeJA4FingerprintToSiem) O("firewallPolicyIds", FirewallPolicyIDs)
    O("siemDefinitionId", SiemDefinitionID))
APPSEC_DESCRIBE(Loggingexp, F("allowSampling", AllowSampling) F("cookies", Cookies)
    F("customHeaders", CustomHeaders) F("standardHeaders", StandardHeaders))
APPSEC_DESCRIBE(AttackPayloadLogging, F("enabled", Enabled) F("requestBody", RequestBody)
    F("responseBody", ResponseBody))
APPSEC_DESCRIBE(EvasivePathMatchexp, F("enabled", EnablePathMatch))
APPSEC_DESCRIBE(JA4Fingerprintexp, O("headerNames", HeaderNames))
APPSEC_DESCRIBE(UkwPenaltyBoxexpTivrakManagedExclusions, F("rules", Rules) O("lastUpdated", LastUpdated))
APPSEC_DESCRIBE(UkwPenaltyBoxexpQualificationExclusions, F("attackGroups", AttackGroups) F("rules", Rules))
APPSEC_DESCRIBE(UkwPenaltyBoxexp, F("requestCount", RequestCount) F("blockDuration", BlockDuration)
    F("clientIdentifiers", ClientIdentifiers) F("tivrakManagedExclusions", TivrakManagedExclusions)
    F("qualificationExclusions", QualificationExclusions))
APPSEC_DESCRIBE(PIILearningexp, F("enabled", EnablePIILearning))
APPSEC_DESCRIBE(AdvancedOptionsexp, F("logging", Logging) F("attackPayloadLogging", AttackPayloadLogging)
    O("evasivePathMatch", EvasivePathMatch) O("ja4Fingerprint", JA4Fingerprint) F("prefetch", Prefetch)
    O("pragmaHeader", PragmaHeader) O("ukwPenaltyBox", UkwPenaltyBox) O("requestBody", RequestBody)
    O("piiLearning", PIILearning) O("urlEvasion", URLEvasionDefense))

// ---- custom deny actions and evaluation ----

APPSEC_DESCRIBE(CustomDenyListexpItem, O("description", Description) F("name", Name) F("id", ID)
    F("parameters", Parameters))
APPSEC_DESCRIBE(EvaluatingSecurityPolicyEffectiveSecurityControls,
    O("applyApplicationLayerControls", ApplyApplicationLayerControls) O("applyRateControls", ApplyRateControls)
    O("applySlowPostControls", ApplySlowPostControls))
APPSEC_DESCRIBE(EvaluatingSecurityPolicy, F("EffectiveSecurityControls", EffectiveSecurityControls)
    O("hostnames", Hostnames) F("id", SecurityPolicyID))
APPSEC_DESCRIBE(GetExportConfigurationResponseEvaluating, O("securityPolicies", SecurityPolicies))

// ---- bot management and response actions ----

APPSEC_DESCRIBE(ResponseActions, O("challengeActions", ChallengeActions)
    O("conditionalActions", ConditionalActions) O("customDenyActions", CustomDenyActions)
    O("serveAlternateActions", ServeAlternateActions)
    O("challengeInterceptionRules", ChallengeInterceptionRules)
    O("challengeInjectionRules", ChallengeInjectionRules))
APPSEC_DESCRIBE(AdvancedSettings, O("botAnalyticsCookieSettings", BotAnalyticsCookieSettings)
    O("botAnalyticsSettings", BotAnalyticsSettings) O("clientSideSecuritySettings", ClientSideSecuritySettings)
    O("transactionalEndpointProtectionSettings", TransactionalEndpointProtectionSettings)
    O("userRiskResponseStrategySettings", UserRiskResponseStrategySettings)
    O("userAllowListIdSettings", UserAllowListIdSettings))
APPSEC_DESCRIBE(AccountProtection, O("generalSettings", GeneralSettings)
    O("transactionalEndpoints", TransactionalEndpoints))
APPSEC_DESCRIBE(TransactionalEndpoints, O("botProtection", BotProtection)
    O("botProtectionExceptions", BotProtectionExceptions))
APPSEC_DESCRIBE(BotManagement, O("tivrakBotCategoryActions", TivrakBotCategoryActions)
    O("botDetectionActions", BotDetectionActions) O("botManagementSettings", BotManagementSettings)
    O("customBotCategoryActions", CustomBotCategoryActions)
    O("javascriptInjectionRules", JavascriptInjectionRules) O("transactionalEndpoints", TransactionalEndpoints)
    O("contentProtectionRules", ContentProtectionRules)
    O("contentProtectionRuleSequence", ContentProtectionRuleSequence)
    O("contentProtectionJavaScriptInjectionRules", ContentProtectionJavaScriptInjectionRules))

// ---- one security policy ----

APPSEC_DESCRIBE(GetExportConfigurationResponseSecurityPolicySecurityControls,
    F("applyAccountProtectionControls", ApplyAccountProtectionControls)
    F("applyApiConstraints", ApplyAPIConstraints)
    F("applyApplicationLayerControls", ApplyApplicationLayerControls)
    F("applyTruvamControls", ApplyTruvamControls) F("applyNetworkLayerControls", ApplyNetworkLayerControls)
    F("applyRateControls", ApplyRateControls) F("applyReputationControls", ApplyReputationControls)
    F("applySlowPostControls", ApplySlowPostControls) F("applyMalwareControls", ApplyMalwareControls)
    F("applyUrlProtectionControls", ApplyURLProtectionControls))
APPSEC_DESCRIBE(GetExportConfigurationResponseSecurityPolicyWebApplicationFirewallRuleAction,
    F("action", Action) F("id", ID) F("rulesetVersionId", RulesetVersionID) O("conditions", Conditions)
    O("advancedExceptions", AdvancedExceptionsList) O("exception", Exception))
APPSEC_DESCRIBE(GetExportConfigurationResponseSecurityPolicyWebApplicationFirewallAttackGroupAction,
    F("action", Action) F("group", Group) F("rulesetVersionId", RulesetVersionID)
    O("advancedExceptions", AdvancedExceptionsList) O("exception", Exception))
APPSEC_DESCRIBE(WebApplicationFirewallEvaluationAttackGroupActionsItem, F("action", Action) F("group", Group)
    O("exception", Exception) O("advancedExceptions", AdvancedExceptionsList))
APPSEC_DESCRIBE(WebApplicationFirewallEvaluationRuleActionsItem, F("action", Action) F("id", ID)
    O("conditions", Conditions) O("exception", Exception) O("advancedExceptions", AdvancedExceptionsList))
APPSEC_DESCRIBE(WebApplicationFirewallEvaluation, O("attackGroupActions", AttackGroupActions)
    F("evaluationId", EvaluationID) F("evaluationVersion", EvaluationVersion) O("ruleActions", RuleActions)
    F("rulesetVersionId", RulesetVersionID))
APPSEC_DESCRIBE(GetExportConfigurationResponseSecurityPolicyWebApplicationFirewall,
    O("ruleActions", RuleActions) O("attackGroupActions", AttackGroupActions) O("evaluation", Evaluation)
    F("threatIntel", ThreatIntel))
APPSEC_DESCRIBE(ExportActionItem, F("action", Action) F("id", ID))
APPSEC_DESCRIBE(APIRequestConstraintsexp, O("action", Action) O("apiEndpoints", APIEndpoints))
APPSEC_DESCRIBE(GetExportConfigurationResponseSecurityPolicyClientReputation,
    O("reputationProfileActions", ReputationProfileActions))
APPSEC_DESCRIBE(RapidRulesPolicyRule, F("action", Action) F("lock", Lock) F("ruleId", RuleID)
    F("ruleVersion", RuleVersion) F("group", Group) F("rulesetVersionId", RulesetVersionID)
    O("conditionException", ConditionException))
APPSEC_DESCRIBE(RapidRules, F("defaultAction", DefaultAction) F("enabled", Enabled)
    F("threatIntel", ThreatIntel) O("policyRules", PolicyRules))
APPSEC_DESCRIBE(SecurityPoliciesPenaltyBox, O("action", Action) O("penaltyBoxProtection", PenaltyBoxProtection))
APPSEC_DESCRIBE(SecurityPoliciesPenaltyBoxConditions, O("conditionOperator", ConditionOperator)
    O("conditions", Conditions))
APPSEC_DESCRIBE(SlowRateThresholdExp, F("period", Period) F("rate", Rate))
APPSEC_DESCRIBE(SlowPostexp, F("action", Action) O("slowRateThreshold", SlowRateThreshold)
    O("durationThreshold", DurationThreshold))
APPSEC_DESCRIBE(LoggingOverridesexp, F("allowSampling", AllowSampling) F("cookies", Cookies)
    F("customHeaders", CustomHeaders) F("override", Override) F("standardHeaders", StandardHeaders))
APPSEC_DESCRIBE(AttackPayloadLoggingOverrides, F("enabled", Enabled) F("requestBody", RequestBody)
    F("responseBody", ResponseBody) F("override", Override))
APPSEC_DESCRIBE(ExportAIRuleExceptionSelector, F("names", Names) F("selector", Selector) F("wildcard", Wildcard)
    F("riskScoreGroup", RiskScoreGroup))
APPSEC_DESCRIBE(ExportAIRuleException, F("selectors", Selectors))
APPSEC_DESCRIBE(ExportAIRuleConditionException, F("exception", Exception))
APPSEC_DESCRIBE(ExportPolicyAIRule, F("ruleId", RuleID) F("ruleVersion", RuleVersion) F("title", Title)
    F("riskScoreGroup", RiskScoreGroup) F("ruleDescription", RuleDescription) F("action", Action)
    F("conditionExceptions", ConditionExceptions))
APPSEC_DESCRIBE(ExportAIRulesResponse, F("aiRuleStatus", AIRuleStatus) F("aiRules", AIRules))
APPSEC_DESCRIBE(GetExportConfigurationResponseSecurityPolicy, F("id", ID) F("name", Name)
    F("hasRatePolicyWithApiKey", HasRatePolicyWithAPIKey) F("securityControls", SecurityControls)
    F("webApplicationFirewall", WebApplicationFirewall) O("customRuleActions", CustomRuleActions)
    O("apiRequestConstraints", APIRequestConstraints) F("clientReputation", ClientReputation)
    O("ratePolicyActions", RatePolicyActions) O("malwarePolicyActions", MalwarePolicyActions)
    O("urlProtectionPolicyActions", URLProtectionPoliciesActions) O("ipGeoFirewall", IPGeoFirewall)
    O("rapidRules", RapidRules) O("penaltyBox", PenaltyBox) O("evaluationPenaltyBox", EvaluationPenaltyBox)
    O("penaltyBoxConditions", PenaltyBoxConditions)
    O("evaluationPenaltyBoxConditions", EvaluationPenaltyBoxConditions) O("slowPost", SlowPost)
    O("accountProtection", AccountProtection) O("loggingOverrides", LoggingOverrides)
    O("attackPayloadLoggingOverrides", AttackPayloadLoggingOverrides) O("pragmaHeader", PragmaHeader)
    O("evasivePathMatch", EvasivePathMatch) O("requestBody", RequestBody) O("botManagement", BotManagement)
    O("aiRules", AIRules))

// ---- the export ----

APPSEC_DESCRIBE(GetExportConfigurationResponse, F("configId", ConfigID) F("configName", ConfigName)
    F("version", Version) F("basedOn", BasedOn) F("staging", Staging) F("production", Production)
    F("targetProduct", TargetProduct) F("createdBy", CreatedBy) F("selectedHosts", SelectedHosts)
    F("selectableHosts", SelectableHosts) F("ratePolicies", RatePolicies)
    F("reputationProfiles", ReputationProfiles) F("customRules", CustomRules) F("rulesets", Rulesets)
    F("matchTargets", MatchTargets) F("securityPolicies", SecurityPolicies) O("siem", Siem)
    O("advancedOptions", AdvancedOptions) O("customDenyList", CustomDenyList) F("evaluating", Evaluating)
    O("malwarePolicies", MalwarePolicies) O("customBotCategories", CustomBotCategories)
    O("customDefinedBots", CustomDefinedBots) O("customBotCategorySequence", CustomBotCategorySequence)
    O("customClients", CustomClients) O("customClientSequence", CustomClientSequence)
    O("responseActions", ResponseActions) O("advancedSettings", AdvancedSettings)
    O("urlProtectionPolicies", URLProtectionPolicies))

}  // namespace tivrak::apiclient::appsec
// clang-format on
