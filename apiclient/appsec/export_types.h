// The export of a configuration version: one record holding the whole version, from which the
// export data source writes it out. Fields marked "never read" are in no JSON, as the data source's
// output and templates expect. Its bot-management parts are free-form JSON, which is why this
// header is apart.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "apiclient/appsec/policy_types.h"
#include "apiclient/appsec/protection_types.h"
#include "apiclient/appsec/rate_types.h"
#include "apiclient/appsec/settings_types.h"
#include "apiclient/appsec/waf_types.h"
#include "base/json.h"
#include "base/time.h"

namespace tivrak::apiclient::appsec {

// A generic JSON object, written back with its keys in order.
using JSONObject = json::Map<json::Any>;

// Both Staging and Production hold this record by value, so one that was given no status shows an
// empty string; there is no optional to test.
struct GetExportConfigurationResponseStatus {
  std::string Status;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseStatus);
};

// ---- rate policies and reputation profiles ----

struct AdditionalMatchOption {
  // False is both the starting value and a real setting, so this field alone cannot tell an unset
  // record from an explicit negative match. The same holds for the other plain bools in this
  // header.
  bool PositiveMatch = false;
  std::string Type;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(AdditionalMatchOption);
};

using RatePoliciesPathValues = json::List<std::string>;
struct RatePoliciesPath {
  bool PositiveMatch = false;
  // The optional keeps "no value list" apart from "a list with no entries". Test it before use, as
  // dereferencing an empty optional is undefined behaviour.
  std::optional<RatePoliciesPathValues> Values;
  TIVRAK_JSON_RECORD(RatePoliciesPath);
};

using RatePoliciesQueryParametersValues = json::List<std::string>;
struct RatePoliciesQueryParametersItem {
  std::string Name;
  bool PositiveMatch = false;
  bool ValueInRange = false;
  std::optional<RatePoliciesQueryParametersValues> Values;
  TIVRAK_JSON_RECORD(RatePoliciesQueryParametersItem);
};
using RatePoliciesQueryParameters = json::List<RatePoliciesQueryParametersItem>;

// CreateDate, UpdateDate and Used are never read.
struct GetExportConfigurationResponseRatePolicy {
  json::List<AdditionalMatchOption> AdditionalMatchOptions;
  bool AllTraffic = false;
  int64_t AverageThreshold = 0;
  int64_t BurstThreshold = 0;
  // Unlike the two thresholds, which start at 0 and cannot show that they were left unset, an
  // unset window is empty here and a window of 0 is a value. Code that collapses it with
  // value_or(0) loses that difference.
  std::optional<int64_t> BurstWindow;
  json::List<std::string> ClientIdentifiers;
  std::optional<RatePolicyCondition> Condition;
  // Holds its initial value after a read, like UpdateDate, so neither can be used to sort or
  // compare policies.
  tivrak::Time CreateDate;
  std::string CounterType;
  std::string Description;
  std::optional<RatePolicyFileExtensions> FileExtensions;
  // A separate field from Hostnames, with a type of its own. The record does not keep the two in
  // step, so a change to one leaves the other as it was.
  std::optional<RatePoliciesHosts> Hosts;
  json::List<std::string> Hostnames;
  int64_t ID = 0;
  std::string MatchType;
  std::string Name;
  // Carries its own PositiveMatch, independent of PathURIPositiveMatch below; setting one does not
  // set the other.
  std::optional<RatePoliciesPath> Path;
  std::string PathMatchType;
  bool PathURIPositiveMatch = false;
  std::string PenaltyBoxDuration;
  // Two levels can be empty: the parameter list as a whole, and the Values of each item in it. A
  // loop over the parameters has to test both.
  std::optional<RatePoliciesQueryParameters> QueryParameters;
  std::string RequestType;
  bool SameActionOnIpv6 = false;
  std::string Type;
  tivrak::Time UpdateDate;
  bool UseXForwardForHeaders = false;
  // Stays false after a read even for a policy that is in use, so no decision can rest on it.
  bool Used = false;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseRatePolicy);
};

using AtomicConditionsexpItem = ReputationProfileConditionAtomicCondition;
using AtomicConditionsexp = json::List<AtomicConditionsexpItem>;

// Only the atomic conditions and the match are read.
struct ConditionReputationProfile {
  std::optional<AtomicConditionsexp> AtomicConditions;
  // CanDelete and the version, ID, name and UUID fields of this record keep their initial values
  // after a read. A false or 0 in them says nothing about the condition itself.
  bool CanDelete = false;
  int64_t ConfigVersionID = 0;
  int64_t ID = 0;
  std::string Name;
  // Kept as raw JSON, not as the bool that PositiveMatch is in the rate policy records, so this
  // header fixes no type for it and code that needs a bool must convert it first.
  std::optional<json::Raw> PositiveMatch;
  std::string UUID;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(ConditionReputationProfile);
};

// The profile holds no action. Each security policy gives its own under ClientReputation, in an
// ExportActionItem whose ID is the profile's number.
struct GetExportConfigurationResponseReputationProfile {
  // Reaching the atomic conditions takes two tests: this optional, then AtomicConditions inside
  // it.
  std::optional<ConditionReputationProfile> Condition;
  std::string Context;
  std::string ContextReadable;
  bool Enabled = false;
  int64_t ID = 0;
  std::string Name;
  std::string SharedIPHandling;
  int64_t Threshold = 0;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseReputationProfile);
};

// ---- custom rules and rule sets ----

struct GetExportConfigurationResponseCustomRule {
  // Defines the rule but not what it does on a match; that is set per policy in CustomRuleActions,
  // by number. With ID 7 here, one policy may list an item with ID 7 and one action, a second
  // policy ID 7 with another, and a third may have no item for 7 at all.
  int64_t ID = 0;
  std::string Name;
  std::string Description;
  int64_t Version = 0;
  bool RuleActivated = false;
  bool Structured = false;
  json::List<std::string> Tag;
  json::List<CustomRuleCondition> Conditions;
  std::optional<CustomRuleEffectivePeriod> EffectiveTimePeriod;
  int64_t SamplingRate = 0;
  // Passed through as raw JSON, so the record neither checks its shape nor offers its members as
  // fields.
  std::optional<json::Raw> LoggingOptions;
  std::string Operation;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseCustomRule);
};

// Describes a rule as the rule set ships it, with no action. The actions are in each policy's
// WebApplicationFirewall, whose items carry a rule ID together with a RulesetVersionID.
struct RulesetsRulesItem {
  int64_t ID = 0;
  bool InspectRequestBody = false;
  bool InspectResponseBody = false;
  bool Outdated = false;
  int64_t RuleVersion = 0;
  int64_t Score = 0;
  // One string here, while the Tag of a custom rule is a list of strings; code shared between the
  // two kinds of rule has to handle both.
  std::string Tag;
  std::string Title;
  json::List<std::string> AttackGroups;
  TIVRAK_JSON_RECORD(RulesetsRulesItem);
};
using RulesetsRules = json::List<RulesetsRulesItem>;

struct GetExportConfigurationResponseRulesetAttackGroup {
  std::string Group;
  std::string GroupName;
  int64_t Threshold = 0;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseRulesetAttackGroup);
};

struct GetExportConfigurationResponseRuleset {
  int64_t ID = 0;
  int64_t RulesetVersionID = 0;
  std::string Type;
  tivrak::Time ReleaseDate;
  // May be absent as a whole, unlike AttackGroups below, which is a plain list and can be looped
  // over without a test.
  std::optional<RulesetsRules> Rules;
  json::List<GetExportConfigurationResponseRulesetAttackGroup> AttackGroups;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseRuleset);
};

// ---- match targets ----

struct GetExportConfigurationResponseMatchTargetsAPITargetAPI {
  int64_t ID = 0;
  std::string Name;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseMatchTargetsAPITargetAPI);
};
using GetExportConfigurationResponseMatchTargetsAPITargetSecurityPolicy = MatchTargetSecurityPolicy;
using GetExportConfigurationResponseMatchTargetsAPITargetBypassNetworkList = MatchTargetBypassNetworkList;

struct GetExportConfigurationResponseMatchTargetsAPITarget {
  // Not among the fields that are never read, unlike the Sequence of a website target.
  int64_t Sequence = 0;
  int64_t ID = 0;
  int64_t TargetID = 0;
  std::string Type;
  json::List<GetExportConfigurationResponseMatchTargetsAPITargetAPI> Apis;
  // API targets use MatchTargetSecurityPolicy and website targets MatchTargetSecurityPolicyID.
  // These are separate types, so a helper written for one does not accept the other unless it is a
  // template.
  GetExportConfigurationResponseMatchTargetsAPITargetSecurityPolicy SecurityPolicy;
  json::List<GetExportConfigurationResponseMatchTargetsAPITargetBypassNetworkList> BypassNetworkLists;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseMatchTargetsAPITarget);
};

// A record of its own, where the API targets use an alias of MatchTargetBypassNetworkList. A field
// added to that shared type therefore reaches the API targets' lists but not these.
struct GetExportConfigurationResponseMatchTargetsWebsiteTargetBypassNetworkList {
  std::string ID;
  std::string Name;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseMatchTargetsWebsiteTargetBypassNetworkList);
};
using GetExportConfigurationResponseMatchTargetsWebsiteTargetSecurityPolicy = MatchTargetSecurityPolicyID;

// Sequence is never read.
struct GetExportConfigurationResponseMatchTargetsWebsiteTarget {
  std::string Type;
  json::List<GetExportConfigurationResponseMatchTargetsWebsiteTargetBypassNetworkList> BypassNetworkLists;
  std::string DefaultFile;
  json::List<std::string> FilePaths;
  json::List<std::string> FileExtensions;
  json::List<std::string> Hostnames;
  int64_t ID = 0;
  bool IsNegativeFileExtensionMatch = false;
  bool IsNegativePathMatch = false;
  GetExportConfigurationResponseMatchTargetsWebsiteTargetSecurityPolicy SecurityPolicy;
  // Remains 0 for every target that was read, so sorting by it gives no order; only the position
  // in WebsiteTargets tells the targets apart in sequence.
  int64_t Sequence = 0;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseMatchTargetsWebsiteTarget);
};

struct GetExportConfigurationResponseMatchTargets {
  json::List<GetExportConfigurationResponseMatchTargetsAPITarget> APITargets;
  json::List<GetExportConfigurationResponseMatchTargetsWebsiteTarget> WebsiteTargets;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseMatchTargets);
};

// ---- SIEM and advanced options ----

struct Siemexp {
  bool EnableForAllPolicies = false;
  bool EnableSiem = false;
  bool EnabledTruvamSiemEvents = false;
  // Has three states: empty, false and true. Testing the optional itself, as in if
  // (IncludeJA4FingerprintToSiem), asks whether a value is present, so a present false passes that
  // test; the value needs a dereference.
  std::optional<bool> IncludeJA4FingerprintToSiem;
  // The record does not tie this list to EnableForAllPolicies: the flag can be true while the list
  // has entries, and a reader has to look at both.
  json::List<std::string> FirewallPolicyIDs;
  int64_t SiemDefinitionID = 0;
  TIVRAK_JSON_RECORD(Siemexp);
};

using LoggingHeaderOrCookie = AdvancedSettingsCookies;
using AttackPayloadLoggingPayloadType = AttackPayloadLoggingRequestBody;
using Prefetch = GetAdvancedSettingsPrefetchResponse;
using RequestBody = GetAdvancedSettingsRequestBodyResponse;

// LoggingOverridesexp repeats these four fields for a single policy and adds Override. The two
// share no base, so a field added here has to be added there as well.
struct Loggingexp {
  bool AllowSampling = false;
  LoggingHeaderOrCookie Cookies;
  LoggingHeaderOrCookie CustomHeaders;
  LoggingHeaderOrCookie StandardHeaders;
  TIVRAK_JSON_RECORD(Loggingexp);
};

struct AttackPayloadLogging {
  bool Enabled = false;
  // Within this struct the member name hides the alias RequestBody declared above, which names a
  // different type. The type used here is AttackPayloadLoggingPayloadType, the same for requests
  // and responses.
  AttackPayloadLoggingPayloadType RequestBody;
  AttackPayloadLoggingPayloadType ResponseBody;
  TIVRAK_JSON_RECORD(AttackPayloadLogging);
};

struct EvasivePathMatchexp {
  bool EnablePathMatch = false;
  TIVRAK_JSON_RECORD(EvasivePathMatchexp);
};

struct JA4Fingerprintexp {
  json::List<std::string> HeaderNames;
  TIVRAK_JSON_RECORD(JA4Fingerprintexp);
};

struct UkwPenaltyBoxexpTivrakManagedExclusions {
  json::List<int64_t> Rules;
  // Kept as text, not as a tivrak::Time, so it goes through the export as it came and is not ready
  // for date arithmetic.
  std::string LastUpdated;
  TIVRAK_JSON_RECORD(UkwPenaltyBoxexpTivrakManagedExclusions);
};

struct UkwPenaltyBoxexpQualificationExclusions {
  json::List<std::string> AttackGroups;
  json::List<int64_t> Rules;
  TIVRAK_JSON_RECORD(UkwPenaltyBoxexpQualificationExclusions);
};

// The two exclusion records are held by value and so exist even when nothing is excluded; look at
// their lists to see whether there is an exclusion. One excludes by rule number only, the other by
// attack group as well.
struct UkwPenaltyBoxexp {
  int64_t RequestCount = 0;
  int64_t BlockDuration = 0;
  json::List<std::string> ClientIdentifiers;
  UkwPenaltyBoxexpTivrakManagedExclusions TivrakManagedExclusions;
  UkwPenaltyBoxexpQualificationExclusions QualificationExclusions;
  TIVRAK_JSON_RECORD(UkwPenaltyBoxexp);
};

struct PIILearningexp {
  bool EnablePIILearning = false;
  TIVRAK_JSON_RECORD(PIILearningexp);
};

// Each group of settings can be absent by itself, and so can this whole record in the export. To
// read AllowSampling, test AdvancedOptions, then Logging, and only then read the bool: an absent
// group is not the same as one whose switches are false.
struct AdvancedOptionsexp {
  std::optional<Loggingexp> Logging;
  // The appsec:: qualifier is needed because the member has the same name as its type.
  // Unqualified, the name would change meaning inside the class, which is ill-formed and which
  // compilers such as GCC reject. The same applies wherever a member below repeats its type's
  // name.
  std::optional<appsec::AttackPayloadLogging> AttackPayloadLogging;
  std::optional<EvasivePathMatchexp> EvasivePathMatch;
  std::optional<JA4Fingerprintexp> JA4Fingerprint;
  std::optional<appsec::Prefetch> Prefetch;
  std::optional<GetAdvancedSettingsPragmaResponse> PragmaHeader;
  std::optional<UkwPenaltyBoxexp> UkwPenaltyBox;
  std::optional<appsec::RequestBody> RequestBody;
  std::optional<PIILearningexp> PIILearning;
  std::optional<GetAdvancedSettingsURLEvasionDefenseResponse> URLEvasionDefense;
  TIVRAK_JSON_RECORD(AdvancedOptionsexp);
};

// ---- custom deny actions and evaluation ----

struct CustomDenyListexpItem {
  std::string Description;
  std::string Name;
  // A string, unlike the int64_t IDs of rules and profiles, so it does not fit ExportActionItem.
  std::string ID;
  json::List<CustomDenyParameter> Parameters;
  TIVRAK_JSON_RECORD(CustomDenyListexpItem);
};
using CustomDenyListexp = json::List<CustomDenyListexpItem>;

// Covers three of the ten switches in a policy's own SecurityControls, under the same names. The
// types are unrelated, so copying from one to the other goes field by field.
struct EvaluatingSecurityPolicyEffectiveSecurityControls {
  bool ApplyApplicationLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplySlowPostControls = false;
  TIVRAK_JSON_RECORD(EvaluatingSecurityPolicyEffectiveSecurityControls);
};

// Its controls are written as "EffectiveSecurityControls" and read from any letter case.
struct EvaluatingSecurityPolicy {
  EvaluatingSecurityPolicyEffectiveSecurityControls EffectiveSecurityControls;
  json::List<std::string> Hostnames;
  std::string SecurityPolicyID;
  TIVRAK_JSON_RECORD(EvaluatingSecurityPolicy);
};

struct GetExportConfigurationResponseEvaluating {
  json::List<EvaluatingSecurityPolicy> SecurityPolicies;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseEvaluating);
};

// ---- bot management and response actions, kept as JSON ----

struct ResponseActions {
  // The entries are open maps, so a key that this header does not know is kept and written back,
  // and a misspelt key in calling code is not caught by the compiler.
  json::List<JSONObject> ChallengeActions;
  json::List<JSONObject> ConditionalActions;
  json::List<JSONObject> CustomDenyActions;
  json::List<JSONObject> ServeAlternateActions;
  JSONObject ChallengeInterceptionRules;
  JSONObject ChallengeInjectionRules;
  TIVRAK_JSON_RECORD(ResponseActions);
};

struct AdvancedSettings {
  JSONObject BotAnalyticsCookieSettings;
  JSONObject BotAnalyticsSettings;
  JSONObject ClientSideSecuritySettings;
  JSONObject TransactionalEndpointProtectionSettings;
  JSONObject UserRiskResponseStrategySettings;
  JSONObject UserAllowListIdSettings;
  TIVRAK_JSON_RECORD(AdvancedSettings);
};

struct AccountProtection {
  JSONObject GeneralSettings;
  // Within this struct the name means this list. The struct TransactionalEndpoints declared below
  // is a separate type, used by BotManagement.
  json::List<JSONObject> TransactionalEndpoints;
  TIVRAK_JSON_RECORD(AccountProtection);
};

struct TransactionalEndpoints {
  json::List<JSONObject> BotProtection;
  JSONObject BotProtectionExceptions;
  TIVRAK_JSON_RECORD(TransactionalEndpoints);
};

struct BotManagement {
  json::List<JSONObject> TivrakBotCategoryActions;
  json::List<JSONObject> BotDetectionActions;
  JSONObject BotManagementSettings;
  json::List<JSONObject> CustomBotCategoryActions;
  JSONObject JavascriptInjectionRules;
  std::optional<appsec::TransactionalEndpoints> TransactionalEndpoints;
  json::List<JSONObject> ContentProtectionRules;
  // A list apart from ContentProtectionRules. Nothing in the record links the two, so adding,
  // removing or reordering rules in one leaves the other unchanged.
  json::List<std::string> ContentProtectionRuleSequence;
  json::List<JSONObject> ContentProtectionJavaScriptInjectionRules;
  TIVRAK_JSON_RECORD(BotManagement);
};

// ---- one security policy ----

struct GetExportConfigurationResponseSecurityPolicySecurityControls {
  bool ApplyAccountProtectionControls = false;
  bool ApplyAPIConstraints = false;
  bool ApplyApplicationLayerControls = false;
  bool ApplyTruvamControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySlowPostControls = false;
  bool ApplyMalwareControls = false;
  bool ApplyURLProtectionControls = false;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseSecurityPolicySecurityControls);
};

// Conditions, advanced exceptions and exception are three separate optionals; having one says
// nothing about the others, and each needs its own test.
struct GetExportConfigurationResponseSecurityPolicyWebApplicationFirewallRuleAction {
  std::string Action;
  int64_t ID = 0;
  int64_t RulesetVersionID = 0;
  std::optional<RuleConditions> Conditions;
  std::optional<AdvancedExceptions> AdvancedExceptionsList;
  std::optional<RuleException> Exception;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseSecurityPolicyWebApplicationFirewallRuleAction);
};

struct GetExportConfigurationResponseSecurityPolicyWebApplicationFirewallAttackGroupAction {
  std::string Action;
  std::string Group;
  int64_t RulesetVersionID = 0;
  std::optional<AttackGroupAdvancedExceptions> AdvancedExceptionsList;
  // Attack groups have exception types of their own here, distinct from those of the rule actions
  // above, so the values cannot be assigned across.
  std::optional<AttackGroupException> Exception;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseSecurityPolicyWebApplicationFirewallAttackGroupAction);
};

struct WebApplicationFirewallEvaluationAttackGroupActionsItem {
  std::string Action;
  std::string Group;
  // Attack groups under evaluation use the rule types RuleException and AdvancedExceptions, not
  // the AttackGroup ones of the active actions. Copying an evaluated group's exceptions into an
  // active action needs a conversion.
  std::optional<RuleException> Exception;
  std::optional<AdvancedExceptions> AdvancedExceptionsList;
  TIVRAK_JSON_RECORD(WebApplicationFirewallEvaluationAttackGroupActionsItem);
};

struct WebApplicationFirewallEvaluationRuleActionsItem {
  std::string Action;
  int64_t ID = 0;
  std::optional<RuleConditions> Conditions;
  std::optional<RuleException> Exception;
  std::optional<AdvancedExceptions> AdvancedExceptionsList;
  TIVRAK_JSON_RECORD(WebApplicationFirewallEvaluationRuleActionsItem);
};

struct WebApplicationFirewallEvaluation {
  json::List<WebApplicationFirewallEvaluationAttackGroupActionsItem> AttackGroupActions;
  int64_t EvaluationID = 0;
  int64_t EvaluationVersion = 0;
  json::List<WebApplicationFirewallEvaluationRuleActionsItem> RuleActions;
  // Given once for the whole evaluation, as its action items carry none, while the active rule and
  // attack group actions each carry their own.
  int64_t RulesetVersionID = 0;
  TIVRAK_JSON_RECORD(WebApplicationFirewallEvaluation);
};

struct GetExportConfigurationResponseSecurityPolicyWebApplicationFirewall {
  json::List<GetExportConfigurationResponseSecurityPolicyWebApplicationFirewallRuleAction> RuleActions;
  json::List<GetExportConfigurationResponseSecurityPolicyWebApplicationFirewallAttackGroupAction> AttackGroupActions;
  // Empty when the policy has no evaluation, which differs from a present evaluation with empty
  // action lists and an EvaluationID of 0.
  std::optional<WebApplicationFirewallEvaluation> Evaluation;
  std::string ThreatIntel;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseSecurityPolicyWebApplicationFirewall);
};

// The action of one object named by a number: a custom rule, an API endpoint, a reputation profile.
struct ExportActionItem {
  std::string Action;
  int64_t ID = 0;
  TIVRAK_JSON_RECORD(ExportActionItem);
};

struct APIRequestConstraintsexp {
  // The action at the level of the policy; each entry of APIEndpoints has a separate Action for
  // the endpoint with its ID.
  std::string Action;
  json::List<ExportActionItem> APIEndpoints;
  TIVRAK_JSON_RECORD(APIRequestConstraintsexp);
};

using ClientReputationReputationProfileActions = json::List<ExportActionItem>;
struct GetExportConfigurationResponseSecurityPolicyClientReputation {
  // The policy holds ClientReputation by value, so this optional is the only place where the
  // absence of profile actions can show.
  std::optional<ClientReputationReputationProfileActions> ReputationProfileActions;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseSecurityPolicyClientReputation);
};

using RatePolicyActionItem = UpdateRatePolicyActionResponse;
using SecurityPoliciesRatePolicyActions = json::List<RatePolicyActionItem>;

// Names its rule by RuleID and RuleVersion together. Code that matches on the ID alone would treat
// two versions of a rule as one.
struct RapidRulesPolicyRule {
  std::string Action;
  bool Lock = false;
  int64_t RuleID = 0;
  int64_t RuleVersion = 0;
  std::string Group;
  int64_t RulesetVersionID = 0;
  // One optional for conditions and exception together, where the firewall's rule actions above
  // have separate fields.
  std::optional<RuleConditionException> ConditionException;
  TIVRAK_JSON_RECORD(RapidRulesPolicyRule);
};

struct RapidRules {
  std::string DefaultAction;
  bool Enabled = false;
  std::string ThreatIntel;
  json::List<RapidRulesPolicyRule> PolicyRules;
  TIVRAK_JSON_RECORD(RapidRules);
};

// Serves both PenaltyBox and EvaluationPenaltyBox, and SecurityPoliciesPenaltyBoxConditions is
// shared in the same way. Nothing inside the record says which it is, so swapping the two fields
// compiles without complaint.
struct SecurityPoliciesPenaltyBox {
  std::string Action;
  bool PenaltyBoxProtection = false;
  TIVRAK_JSON_RECORD(SecurityPoliciesPenaltyBox);
};

struct SecurityPoliciesPenaltyBoxConditions {
  std::string ConditionOperator;
  std::optional<RuleConditions> Conditions;
  TIVRAK_JSON_RECORD(SecurityPoliciesPenaltyBoxConditions);
};

struct SlowRateThresholdExp {
  int64_t Period = 0;
  int64_t Rate = 0;
  TIVRAK_JSON_RECORD(SlowRateThresholdExp);
};
using DurationThresholdExp = SlowPostProtectionSettingDurationThreshold;

// Either threshold can be missing without the other. Period and Rate start at 0, so an empty
// SlowRateThreshold must not be replaced by a default-made one, which would read as a threshold of
// 0 over 0.
struct SlowPostexp {
  std::string Action;
  std::optional<SlowRateThresholdExp> SlowRateThreshold;
  std::optional<DurationThresholdExp> DurationThreshold;
  TIVRAK_JSON_RECORD(SlowPostexp);
};

struct LoggingOverridesexp {
  bool AllowSampling = false;
  LoggingHeaderOrCookie Cookies;
  LoggingHeaderOrCookie CustomHeaders;
  // Separates a policy's own logging settings from mere presence: LoggingOverrides can be set in
  // the policy while this is false, so test the optional first and then this flag.
  bool Override = false;
  LoggingHeaderOrCookie StandardHeaders;
  TIVRAK_JSON_RECORD(LoggingOverridesexp);
};

// Repeats the fields of AttackPayloadLogging and adds Override; keep the two in step by hand when
// the payload settings change.
struct AttackPayloadLoggingOverrides {
  bool Enabled = false;
  AttackPayloadLoggingPayloadType RequestBody;
  AttackPayloadLoggingPayloadType ResponseBody;
  bool Override = false;
  TIVRAK_JSON_RECORD(AttackPayloadLoggingOverrides);
};

struct ExportAIRuleExceptionSelector {
  json::List<std::string> Names;
  std::string Selector;
  bool Wildcard = false;
  std::string RiskScoreGroup;
  TIVRAK_JSON_RECORD(ExportAIRuleExceptionSelector);
};

struct ExportAIRuleException {
  json::List<ExportAIRuleExceptionSelector> Selectors;
  TIVRAK_JSON_RECORD(ExportAIRuleException);
};

// Wraps a single optional exception, so an entry of ConditionExceptions can exist and still hold
// none. The path to a selector is AIRules, ConditionExceptions, Exception, then Selectors, with a
// test at Exception.
struct ExportAIRuleConditionException {
  std::optional<ExportAIRuleException> Exception;
  TIVRAK_JSON_RECORD(ExportAIRuleConditionException);
};

struct ExportPolicyAIRule {
  int64_t RuleID = 0;
  int64_t RuleVersion = 0;
  std::string Title;
  std::string RiskScoreGroup;
  std::string RuleDescription;
  std::string Action;
  json::List<ExportAIRuleConditionException> ConditionExceptions;
  TIVRAK_JSON_RECORD(ExportPolicyAIRule);
};

struct ExportAIRulesResponse {
  std::string AIRuleStatus;
  json::List<ExportPolicyAIRule> AIRules;
  TIVRAK_JSON_RECORD(ExportAIRulesResponse);
};

// Fields held by value exist for every policy and fall back to false, 0 or empty, while the
// optional ones can show that a part is absent. Turning an optional field into a plain one would
// make an absent part look like a present one with default settings.
struct GetExportConfigurationResponseSecurityPolicy {
  std::string ID;
  std::string Name;
  bool HasRatePolicyWithAPIKey = false;
  GetExportConfigurationResponseSecurityPolicySecurityControls SecurityControls;
  GetExportConfigurationResponseSecurityPolicyWebApplicationFirewall WebApplicationFirewall;
  // Links to the export's CustomRules by ID; the items carry only the number and the action, so a
  // rule's name or conditions must be looked up there.
  json::List<ExportActionItem> CustomRuleActions;
  std::optional<APIRequestConstraintsexp> APIRequestConstraints;
  GetExportConfigurationResponseSecurityPolicyClientReputation ClientReputation;
  std::optional<SecurityPoliciesRatePolicyActions> RatePolicyActions;
  json::List<MalwarePolicyActionBody> MalwarePolicyActions;
  json::List<URLProtectionActionResp> URLProtectionPoliciesActions;
  std::optional<appsec::IPGeoFirewall> IPGeoFirewall;
  std::optional<appsec::RapidRules> RapidRules;
  std::optional<SecurityPoliciesPenaltyBox> PenaltyBox;
  // Independent of PenaltyBox: either can be present alone, and each has its conditions in a
  // separate optional below.
  std::optional<SecurityPoliciesPenaltyBox> EvaluationPenaltyBox;
  std::optional<SecurityPoliciesPenaltyBoxConditions> PenaltyBoxConditions;
  std::optional<SecurityPoliciesPenaltyBoxConditions> EvaluationPenaltyBoxConditions;
  std::optional<SlowPostexp> SlowPost;
  std::optional<appsec::AccountProtection> AccountProtection;
  std::optional<LoggingOverridesexp> LoggingOverrides;
  std::optional<appsec::AttackPayloadLoggingOverrides> AttackPayloadLoggingOverrides;
  std::optional<GetAdvancedSettingsPragmaResponse> PragmaHeader;
  std::optional<EvasivePathMatchexp> EvasivePathMatch;
  std::optional<appsec::RequestBody> RequestBody;
  std::optional<appsec::BotManagement> BotManagement;
  std::optional<ExportAIRulesResponse> AIRules;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponseSecurityPolicy);
};

// ---- the export ----

// CreateDate is never read.
struct GetExportConfigurationResponse {
  int64_t ConfigID = 0;
  std::string ConfigName;
  int64_t Version = 0;
  int64_t BasedOn = 0;
  GetExportConfigurationResponseStatus Staging;
  GetExportConfigurationResponseStatus Production;
  std::string TargetProduct;
  tivrak::Time CreateDate;
  std::string CreatedBy;
  // SelectedHosts and SelectableHosts have the same type, so mixing them up is not caught by the
  // compiler.
  json::List<std::string> SelectedHosts;
  json::List<std::string> SelectableHosts;
  json::List<GetExportConfigurationResponseRatePolicy> RatePolicies;
  json::List<GetExportConfigurationResponseReputationProfile> ReputationProfiles;
  json::List<GetExportConfigurationResponseCustomRule> CustomRules;
  json::List<GetExportConfigurationResponseRuleset> Rulesets;
  GetExportConfigurationResponseMatchTargets MatchTargets;
  json::List<GetExportConfigurationResponseSecurityPolicy> SecurityPolicies;
  std::optional<Siemexp> Siem;
  std::optional<AdvancedOptionsexp> AdvancedOptions;
  // An optional list, so test it before looping; an export without the list is distinct from one
  // whose list is empty.
  std::optional<CustomDenyListexp> CustomDenyList;
  GetExportConfigurationResponseEvaluating Evaluating;
  json::List<MalwarePolicyBody> MalwarePolicies;
  json::List<JSONObject> CustomBotCategories;
  json::List<JSONObject> CustomDefinedBots;
  // Names the order apart from CustomBotCategories itself, as CustomClientSequence does for
  // CustomClients. A change to either list has to be carried over to its partner by the caller.
  json::List<std::string> CustomBotCategorySequence;
  json::List<JSONObject> CustomClients;
  json::List<std::string> CustomClientSequence;
  std::optional<appsec::ResponseActions> ResponseActions;
  std::optional<appsec::AdvancedSettings> AdvancedSettings;
  json::List<GetURLProtectionPolicyResponse> URLProtectionPolicies;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponse);
};

}  // namespace tivrak::apiclient::appsec
