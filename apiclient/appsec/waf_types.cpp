/*
 * Ties the structs for firewall policies, rules, attack groups, penalty boxes and custom denies to
 * their JSON keys, and checks requests before use. The APPSEC_DESCRIBE tables pair each key with a
 * member. The Validate methods gather named checks, with PolicyIDs or VersionIDs supplying those
 * for the identifiers, and hand the list to ListForm or BlockForm, which gives back the Status.
 * Bodies carry a Validate of their own, which the enclosing request pulls into its list. The codec
 * at the end lets a custom deny ID arrive as a text or as a number.
 */
#include <re2/re2.h>

#include <cmath>
#include <string_view>

#include "apiclient/appsec/types.h"
#include "base/json.h"

// Last: it defines short macro names.
#include "apiclient/appsec/check.h"

// clang-format off
namespace tivrak::apiclient::appsec {

using internal::BlockForm;
using internal::ListForm;
using internal::PolicyIDs;
using internal::Required;
using internal::VersionIDs;
namespace v = tivrak::validation;

namespace {

// An action a policy takes: "alert", "deny", "none", or "deny_custom_" and a custom deny ID.
Status ActionRule(const std::string& action) {
  // The three fixed actions are compared whole and with case, so "Alert" and an empty string both
  // go on to the error below.
  if (action == "alert" || action == "deny" || action == "none") return Ok();
  constexpr std::string_view kCustom = "deny_custom_";
  // The strict comparison demands at least one character after the prefix. "deny_custom_" has 12
  // characters, so on its own it is refused, while "deny_custom_7" with 13 is accepted. What
  // follows the prefix is not looked at, so an ID that does not exist still passes here.
  if (action.size() > kCustom.size() && action.starts_with(kCustom)) return Ok();
  // The doubled braces are fmt's escape for literal ones: the text ends up showing
  // {custom_deny_id}, and the single '{}' takes the rejected action.
  return tivrak::Error::New(fmt::format(
      "value '{}' is invalid. Must be one of: alert, deny, deny_custom_{{custom_deny_id}}, none", action));
}

// The same actions as one pattern, compiled once.
const v::Rule& ActionValuePattern() {
  // A function-local static is initialised once, on the first call, even when several threads
  // arrive together. The rule is allocated and not deleted, so the reference stays valid while
  // other statics are destroyed at exit. The anchors tie the pattern to the whole value, and ".+"
  // asks for at least one character after the prefix, just as ActionRule does. A new action has to
  // be added in both places.
  static const v::Rule* const kRule = new v::Rule(v::Match(std::string_view("^(alert|deny|deny_custom_.+|none)$")));
  return *kRule;
}

}  // namespace

// ---- condition exceptions ----

APPSEC_DESCRIBE(AttackGroupCondition, O("type", Type) O("extensions", Extensions) O("filenames", Filenames)
    O("hosts", Hosts) O("ips", Ips) O("methods", Methods) O("paths", Paths) O("header", Header)
    O("caseSensitive", CaseSensitive) O("name", Name) O("nameCase", NameCase) F("positiveMatch", PositiveMatch)
    O("value", Value) O("wildcard", Wildcard) O("valueCase", ValueCase) O("valueWildcard", ValueWildcard)
    O("useHeaders", UseHeaders) O("clientLists", ClientLists))
APPSEC_DESCRIBE(AttackGroupAdvancedCriteriaItem, O("hostnames", Hostnames) O("names", Names) O("paths", Paths)
    O("values", Values))
APPSEC_DESCRIBE(AttackGroupHeaderCookieOrParamValuesAdvancedItem, O("criteria", Criteria)
    F("valueWildcard", ValueWildcard) O("values", Values))
APPSEC_DESCRIBE(AttackGroupSpecificHeaderCookieOrParamNameValAdvancedItemNamesValuesItem, F("names", Names)
    F("values", Values))
APPSEC_DESCRIBE(AttackGroupSpecificHeaderCookieOrParamNameValAdvancedItem, O("criteria", Criteria)
    F("namesValues", NamesValues) F("selector", Selector) F("valueWildcard", ValueWildcard)
    F("wildcard", Wildcard))
APPSEC_DESCRIBE(AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesAdvancedItem, O("criteria", Criteria)
    O("names", Names) O("selector", Selector) O("wildcard", Wildcard))
APPSEC_DESCRIBE(AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesItem, O("names", Names)
    O("selector", Selector) O("wildcard", Wildcard))
APPSEC_DESCRIBE(AttackGroupException,
    O("specificHeaderCookieParamXmlOrJsonNames", SpecificHeaderCookieParamXMLOrJSONNames))
APPSEC_DESCRIBE(AttackGroupAdvancedExceptions, O("conditionOperator", ConditionOperator)
    O("conditions", Conditions) O("headerCookieOrParamValues", HeaderCookieOrParamValues)
    O("specificHeaderCookieOrParamNameValue", SpecificHeaderCookieOrParamNameValue)
    O("specificHeaderCookieParamXmlOrJsonNames", SpecificHeaderCookieParamXMLOrJSONNames))
APPSEC_DESCRIBE(AttackGroupConditionException, O("advancedExceptions", AdvancedExceptionsList)
    O("exception", Exception))
APPSEC_DESCRIBE(SpecificHeaderCookieOrParamNameValuePtr, O("name", Name) O("selector", Selector)
    O("value", Value))
APPSEC_DESCRIBE(SpecificHeaderCookieOrParamNamesPtrItem, O("names", Names) O("selector", Selector))
APPSEC_DESCRIBE(SpecificHeaderCookieOrParamPrefixPtr, O("prefix", Prefix) O("selector", Selector))
APPSEC_DESCRIBE(RuleException, O("anyHeaderCookieOrParam", AnyHeaderCookieOrParam)
    O("headerCookieOrParamValues", HeaderCookieOrParamValues)
    O("specificHeaderCookieOrParamNameValue", SpecificHeaderCookieOrParamNameValue)
    O("specificHeaderCookieOrParamNames", SpecificHeaderCookieOrParamNames)
    O("specificHeaderCookieOrParamPrefix", SpecificHeaderCookieOrParamPrefix)
    O("specificHeaderCookieParamXmlOrJsonNames", SpecificHeaderCookieParamXMLOrJSONNames))
APPSEC_DESCRIBE(RuleConditionException, O("conditions", Conditions) O("exception", Exception)
    O("advancedExceptions", AdvancedExceptionsList))

// ---- rules ----

APPSEC_DESCRIBE(UpdateRuleRequest, F("action", Action) O("conditionException", JsonPayloadRaw))
APPSEC_DESCRIBE(UpdateConditionExceptionRequest, O("conditions", Conditions) O("exception", Exception)
    O("advancedExceptions", AdvancedExceptionsList))
APPSEC_DESCRIBE(GetRuleResponse, O("action", Action) O("conditionException", ConditionException))
APPSEC_DESCRIBE(GetRulesResponseRule, O("id", ID) O("action", Action)
    O("conditionException", ConditionException))
APPSEC_DESCRIBE(GetRulesResponse, O("ruleActions", Rules))
APPSEC_DESCRIBE(GetEvalRulesResponse, O("evalRuleActions", Rules))

Status GetRulesRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }
Status UpdateRuleRequest::Validate() const {
  // The last argument of PolicyIDs adds further checks to the three for the identifiers. Action
  // and JsonPayloadRaw are not in the list, so an unknown action is not caught at this point.
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(RuleID)}));
}
Status UpdateConditionExceptionRequest::Validate() const {
  // The rule must be named, but Conditions, Exception and AdvancedExceptionsList may all be empty
  // as far as this check goes.
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(RuleID)}));
}

// ---- attack groups ----

APPSEC_DESCRIBE(UpdateAttackGroupRequest, F("action", Action) O("conditionException", JsonPayloadRaw))
APPSEC_DESCRIBE(GetAttackGroupResponse, O("action", Action) O("conditionException", ConditionException))
APPSEC_DESCRIBE(AttackGroupItem, O("group", Group) O("action", Action)
    O("conditionException", ConditionException))
APPSEC_DESCRIBE(GetAttackGroupsResponse, O("attackGroupActions", AttackGroups))

Status GetAttackGroupRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }
// Covers the three identifiers; Action and the raw condition exception are passed on as given.
Status UpdateAttackGroupRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }

// ---- evaluation and the firewall mode ----

APPSEC_DESCRIBE(UpdateEvalRequest, F("eval", Eval))
APPSEC_DESCRIBE(GetEvalResponse, O("current", Current) O("mode", Mode) O("eval", Eval)
    O("evaluating", Evaluating) O("expires", Expires))
APPSEC_DESCRIBE(UpdateEvalResponse, F("current", Current) F("eval", Eval) F("mode", Mode))
APPSEC_DESCRIBE(UpdateWAFModeRequest, F("mode", Mode))
APPSEC_DESCRIBE(UpdateWAFModeResponse, F("current", Current) F("mode", Mode))

Status GetEvalRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }
// Eval is not compared with a list of accepted words here.
Status UpdateEvalRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }
// Mode is likewise left unchecked, so a caller passing an unexpected mode gets Ok from this
// method.
Status UpdateWAFModeRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }

// ---- penalty boxes ----

APPSEC_DESCRIBE(UpdatePenaltyBoxRequest, F("action", Action) F("penaltyBoxProtection", PenaltyBoxProtection))
APPSEC_DESCRIBE(GetPenaltyBoxResponse, F("action", Action) O("penaltyBoxProtection", PenaltyBoxProtection))
APPSEC_DESCRIBE(UpdatePenaltyBoxResponse, F("action", Action) F("penaltyBoxProtection", PenaltyBoxProtection))
APPSEC_DESCRIBE(PenaltyBoxConditionsPayload, F("conditionOperator", ConditionOperator)
    F("conditions", Conditions))
APPSEC_DESCRIBE(GetPenaltyBoxConditionsResponse, F("conditionOperator", ConditionOperator)
    F("conditions", Conditions))

Status GetPenaltyBoxRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }
Status UpdatePenaltyBoxRequest::Validate() const {
  // Wraps ActionRule as a rule for the validation library. The lambda reads Action through the
  // captured this, not through an argument, so the rule must not outlive the request; being a
  // local used in the next statement, it does not.
  const v::Rule known = v::By([this] { return ActionRule(Action); }, {"not-an-action"});
  // "deny_custom_42" passes and "block" is refused with the list of actions from ActionRule. An
  // empty Action satisfies neither of the two rules. PenaltyBoxProtection has no check, so true
  // and false are treated alike.
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {TIVRAK_VALIDATE(Action, v::Required(), known)}));
}
Status PenaltyBoxConditionsPayload::Validate() const {
  // The operator must be filled in, while Conditions is held to the weaker v::NotNil(): it has to
  // be set, but this rule does not ask for a condition inside it.
  return ListForm({APPSEC_REQUIRED(ConditionOperator), TIVRAK_VALIDATE(Conditions, v::NotNil())});
}
Status UpdatePenaltyBoxConditionsRequest::Validate() const {
  // No rule is listed for ConditionsPayload because the type brings its own Validate, defined just
  // above. A missing operator there therefore fails the whole request.
  return BlockForm(PolicyIDs(ConfigID, Version, PolicyID, {TIVRAK_VALIDATE(ConditionsPayload)}));
}

// ---- composite rule set ----

APPSEC_DESCRIBE(WAFCompositeAttackGroup, O("group", Group) O("action", Action)
    O("conditionException", ConditionException))
APPSEC_DESCRIBE(WAFCompositeRuleUpdate, O("ruleId", RuleID) O("action", Action)
    O("conditionException", ConditionException))
APPSEC_DESCRIBE(UpdateWAFCompositeRulesetRequest, F("ConfigID", ConfigID) F("Version", Version)
    F("PolicyID", PolicyID) O("attackGroups", AttackGroups) O("rules", Rules))
APPSEC_DESCRIBE(WAFRulesetInfo, O("rulesetVersion", RulesetVersion))
APPSEC_DESCRIBE(AdaptiveIntelligence, O("threatIntel", ThreatIntel))
APPSEC_DESCRIBE(WAFCompositeRule, O("ruleId", RuleID) O("ruleName", RuleName) O("action", Action)
    O("conditionException", ConditionException))
APPSEC_DESCRIBE(CompositeRulesetResponse, O("rulesetInfo", RulesetInfo)
    O("adaptiveIntelligence", AdaptiveIntelligence) O("attackGroups", AttackGroups) O("rules", Rules))

Status UpdateWAFCompositeRulesetRequest::Validate() const {
  // AttackGroups and Rules are not checked, so an update with neither passes. The three
  // identifiers checked here also stand in this type's JSON table under capitalised keys, unlike
  // in the other request tables here.
  return BlockForm(PolicyIDs(ConfigID, Version, PolicyID));
}

// ---- rule upgrade ----

APPSEC_DESCRIBE(RuleDataItem, O("id", ID) O("title", Title))
APPSEC_DESCRIBE(GroupDataItem, O("group", Group) O("groupName", GroupName))
APPSEC_DESCRIBE(RulesetUpdateData, O("deletedRules", DeletedRules) O("newRules", NewRules)
    O("updatedRules", UpdatedRules) O("deletedAttackGroups", DeletedAttackGroups)
    O("updatedAttackGroups", UpdatedAttackGroups) O("newAttackGroups", NewAttackGroups))
APPSEC_DESCRIBE(GetRuleUpgradeResponse, O("current", Current) O("evaluating", Evaluating) O("latest", Latest)
    O("VTQToEvalUpdates", VTQToEvalUpdates) O("EvalToEvalUpdates", EvalToEvalUpdates)
    O("VTQToLatestUpdates", VTQToLatestUpdates))
APPSEC_DESCRIBE(UpdateRuleUpgradeRequest, F("upgrade", Upgrade) O("mode", Mode))
APPSEC_DESCRIBE(UpdateRuleUpgradeResponse, F("current", Current) F("mode", Mode) F("eval", Eval))

Status UpdateRuleUpgradeRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }

// ---- rapid rules ----

APPSEC_DESCRIBE(UpdateRapidRulesStatusRequestBody, F("enabled", Enabled))
APPSEC_DESCRIBE(UpdateRapidRulesDefaultActionRequestBody, F("action", Action))
APPSEC_DESCRIBE(PolicyRapidRule, F("id", ID) F("action", Action) F("lock", Lock) F("title", Name)
    F("version", Version) F("riskScoreGroups", RiskScoreGroups) F("conditionException", ConditionException)
    F("expired", Expired) F("expireInDays", ExpireInDays))
APPSEC_DESCRIBE(GetRapidRulesResponse, F("policyRules", Rules))
APPSEC_DESCRIBE(GetRapidRulesStatusResponse, F("enabled", Enabled))
APPSEC_DESCRIBE(UpdateRapidRuleActionResponse, F("action", Action) F("lock", Lock))
APPSEC_DESCRIBE(RapidRuleDetails, F("id", ID) F("action", Action) F("lock", Lock) F("name", Name)
    O("attack_group", AttackGroup) O("attack_group_exception", AttackGroupException)
    O("condition_exception", ConditionException) O("expired", Expired) O("expire_in_days", ExpireInDays))
APPSEC_DESCRIBE(RuleDefinition, F("id", ID) F("action", Action) F("lock", Lock)
    O("conditionException", ConditionException))

Status GetRapidRulesRequest::Validate() const { return BlockForm(PolicyIDs(ConfigID, Version, PolicyID)); }
// Enabled has to be set, not to be true: v::NotNil() accepts an explicit false, so rapid rules can
// be switched off, and refuses a value that was left unset.
Status UpdateRapidRulesStatusRequestBody::Validate() const { return ListForm({TIVRAK_VALIDATE(Enabled, v::NotNil())}); }
// Asks for some action but does not compare it with the known ones; ActionRule and
// ActionValuePattern are not used for rapid rules.
Status UpdateRapidRulesDefaultActionRequestBody::Validate() const { return ListForm({APPSEC_REQUIRED(Action)}); }
Status UpdateRapidRulesStatusRequest::Validate() const {
  // Body is checked by its own Validate, so a request whose identifiers are fine still fails when
  // Enabled was not set.
  return BlockForm(PolicyIDs(ConfigID, Version, PolicyID, {TIVRAK_VALIDATE(Body)}));
}
Status UpdateRapidRulesDefaultActionRequest::Validate() const {
  // Same shape as the status request: the nested check refuses an empty default action.
  return BlockForm(PolicyIDs(ConfigID, Version, PolicyID, {TIVRAK_VALIDATE(Body)}));
}
Status UpdateRapidRuleActionLockRequest::Validate() const {
  // The lock belongs to one rule, so RuleID is needed besides the policy, which the two
  // policy-wide requests above do without.
  return BlockForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(RuleID), TIVRAK_VALIDATE(Body)}));
}
Status UpdateRapidRuleActionRequest::Validate() const {
  // RuleVersion is a separate value from the Version given to PolicyIDs, and both must be present.
  // Filling in one does not stand in for the other.
  return BlockForm(PolicyIDs(ConfigID, Version, PolicyID,
                             {APPSEC_REQUIRED(RuleID), APPSEC_REQUIRED(RuleVersion), TIVRAK_VALIDATE(Body)}));
}
// The condition exception goes unchecked.
Status UpdateRapidRuleExceptionRequest::Validate() const {
  return BlockForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(RuleID)}));
}

// ---- threat intelligence ----

APPSEC_DESCRIBE(GetThreatIntelResponse, O("threatIntel", ThreatIntel))
APPSEC_DESCRIBE(UpdateThreatIntelRequest, F("threatIntel", ThreatIntel))

Status UpdateThreatIntelRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }

// ---- tuning recommendations ----

APPSEC_DESCRIBE(Evidence, O("hostEvidences", HostEvidences) O("pathEvidences", PathEvidences)
    O("userDataEvidences", UserDataEvidences))
APPSEC_DESCRIBE(AttackGroupRecommendation, O("description", Description) O("evidences", Evidence)
    O("exception", Exception) O("group", Group))
APPSEC_DESCRIBE(RuleRecommendation, O("description", Description) O("evidences", Evidence)
    O("exception", Exception) O("ruleId", RuleId))
APPSEC_DESCRIBE(GetTuningRecommendationsResponse, O("attackGroupRecommendations", AttackGroupRecommendations)
    O("ruleRecommendations", RuleRecommendations) O("evaluationPeriodStart", EvaluationPeriodStart)
    O("evaluationPeriodEnd", EvaluationPeriodEnd))

Status RulesetType::Validate() const {
  // The rule sits on the type itself, so a request holding a RulesetType just lists the field and
  // all of them share one wording. There is no v::Required() here or in those requests, in keeping
  // with the message, which names empty as a valid choice. A value such as "eval" is refused, and
  // {{.value}} is a placeholder for the validation library to fill with it.
  return v::Apply(*this, v::OneOf({"active", "evaluation"})
                             .Error("value '{{.value}}' is invalid. Must be one of: 'active', 'evaluation' or '' (empty)"));
}
Status GetTuningRecommendationsRequest::Validate() const {
  // RulesetType is listed without further rules, which brings in the Validate above.
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {TIVRAK_VALIDATE(RulesetType)}));
}
Status GetAttackGroupRecommendationsRequest::Validate() const {
  // Recommendations for one attack group need the group named as well; the ruleset type stays
  // optional.
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(Group), TIVRAK_VALIDATE(RulesetType)}));
}
Status GetRuleRecommendationsRequest::Validate() const {
  // The counterpart for a single rule, with RuleID in place of Group.
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(RuleID), TIVRAK_VALIDATE(RulesetType)}));
}

// ---- AI rules ----

APPSEC_DESCRIBE(UpdateAIRulesStatusRequestBody, F("aiRuleStatus", AIRuleStatus))
APPSEC_DESCRIBE(UpdateAIRuleActionRequestBody, F("action", Action))
APPSEC_DESCRIBE(GetAIRulesStatusResponse, F("aiRuleStatus", AIRuleStatus))
APPSEC_DESCRIBE(GetAIRuleActionResponse, F("action", Action))
APPSEC_DESCRIBE(AIRuleExceptionSelector, F("names", Names) F("selector", Selector) F("wildcard", Wildcard)
    F("type", Type))
APPSEC_DESCRIBE(AIRuleExceptionBody, F("selectors", Selectors))
APPSEC_DESCRIBE(AIRuleConditionException, F("exception", Exception))
APPSEC_DESCRIBE(PolicyAIRule, F("ruleId", RuleID) F("ruleVersion", RuleVersion) F("title", Title)
    F("riskScoreGroup", RiskScoreGroup) F("ruleDescription", RuleDescription) F("action", Action)
    F("conditionExceptions", ConditionExceptions))
APPSEC_DESCRIBE(ListAIRulesResponse, F("aiRuleStatus", AIRuleStatus) F("aiRules", AIRules))

Status UpdateAIRulesStatusRequestBody::Validate() const {
  // Two rules work together: v::Required() refuses an empty status and v::In limits the rest to
  // the two words, in capitals as written.
  return ListForm({TIVRAK_VALIDATE(AIRuleStatus, v::Required(), v::In({"ENABLED", "DISABLED"}))});
}
Status UpdateAIRulesStatusRequest::Validate() const {
  return BlockForm(PolicyIDs(ConfigID, Version, PolicyID, {TIVRAK_VALIDATE(Body)}));
}
Status GetAIRuleActionRequest::Validate() const {
  // RuleID must be one of the three listed numbers, so 3001003 is refused. The same list is
  // repeated in UpdateAIRuleActionRequest; extend both together, or a rule could be read but not
  // updated.
  return BlockForm(PolicyIDs(ConfigID, Version, PolicyID,
                             {TIVRAK_VALIDATE(RuleID, v::Required(), v::In({3001000, 3001001, 3001002})),
                              APPSEC_REQUIRED(RuleVersion)}));
}
Status UpdateAIRuleActionRequestBody::Validate() const {
  // Accepts the same actions as ActionRule but through the shared pattern, so a refusal does not
  // carry ActionRule's wording.
  return ListForm({TIVRAK_VALIDATE(Action, v::Required(), ActionValuePattern())});
}
Status UpdateAIRuleActionRequest::Validate() const {
  // Adds Body to the checks of the matching get request; the action inside it is tested by the
  // body's own Validate above.
  return BlockForm(PolicyIDs(ConfigID, Version, PolicyID,
                             {TIVRAK_VALIDATE(RuleID, v::Required(), v::In({3001000, 3001001, 3001002})),
                              APPSEC_REQUIRED(RuleVersion), TIVRAK_VALIDATE(Body)}));
}

// ---- custom rules ----

APPSEC_DESCRIBE(CustomRuleCondition, O("name", Name) O("nameCase", NameCase) O("nameWildcard", NameWildcard)
    F("positiveMatch", PositiveMatch) F("type", Type) O("value", Value) O("valueCase", ValueCase)
    O("valueExactMatch", ValueExactMatch) O("valueIgnoreSegment", ValueIgnoreSegment)
    O("valueNormalize", ValueNormalize) O("valueRecursive", ValueRecursive) O("valueWildcard", ValueWildcard)
    O("useXForwardForHeaders", UseXForwardForHeaders))
APPSEC_DESCRIBE(CustomRuleEffectivePeriod, F("endDate", EndDate) F("startDate", StartDate))
APPSEC_DESCRIBE(GetCustomRuleResponse, F("name", Name) O("description", Description) F("tag", Tag)
    F("conditions", Conditions) O("effectiveTimePeriod", EffectiveTimePeriod) O("samplingRate", SamplingRate)
    O("loggingOptions", LoggingOptions) O("operation", Operation) O("stagingOnly", StagingOnly))
APPSEC_DESCRIBE(CreateCustomRuleResponse,
    .Field("id", static_cast<int64_t CreateCustomRuleResponse::*>(&GetCustomRuleResponse::ID), json::kOmitEmpty)
    .Base<GetCustomRuleResponse>())
APPSEC_DESCRIBE(GetCustomRulesResponseCustomRuleItem, F("id", ID) F("link", Link) F("name", Name)
    F("status", Status) F("version", Version) O("effectiveTimePeriod", EffectiveTimePeriod)
    O("samplingRate", SamplingRate) O("stagingOnly", StagingOnly))
APPSEC_DESCRIBE(GetCustomRulesResponse, F("customRules", CustomRules))
APPSEC_DESCRIBE(RuleIDs, F("ruleIds", IDs))
APPSEC_DESCRIBE(Policy, F("policyId", PolicyID) F("policyName", PolicyName))
APPSEC_DESCRIBE(CustomRuleUsage, F("policies", Policies) F("ruleId", RuleID))
APPSEC_DESCRIBE(GetCustomRulesUsageResponse, F("rules", Rules))
APPSEC_DESCRIBE(GetCustomRuleActionResponse, O("action", Action)
    O("canUseAdvancedActions", CanUseAdvancedActions) O("link", Link) O("name", Name) O("ruleId", RuleID))
APPSEC_DESCRIBE(UpdateCustomRuleActionRequest, F("action", Action))
APPSEC_DESCRIBE(UpdateCustomRuleActionResponse, F("action", Action)
    F("canUseAdvancedActions", CanUseAdvancedActions) F("link", Link) F("name", Name) F("ruleId", RuleID))

Status GetCustomRulesRequest::Validate() const { return ListForm({APPSEC_REQUIRED(ConfigID)}); }
// Custom rules are addressed by configuration and rule ID, with no version or policy, so PolicyIDs
// and VersionIDs are not used here.
Status GetCustomRuleRequest::Validate() const { return ListForm({APPSEC_REQUIRED(ConfigID), APPSEC_REQUIRED(ID)}); }
// No ID is asked for on creation, and the content of the new rule is not checked.
Status CreateCustomRuleRequest::Validate() const { return ListForm({APPSEC_REQUIRED(ConfigID)}); }
Status UpdateCustomRuleRequest::Validate() const {
  // An update must name the rule it changes, in contrast to creation.
  return ListForm({APPSEC_REQUIRED(ConfigID), APPSEC_REQUIRED(ID)});
}
// The list needs at least one ID. The upper bound of 0 can only stand for "no limit", since no
// list has a length between 1 and 0.
Status RuleIDs::Validate() const { return ListForm({TIVRAK_VALIDATE(IDs, v::Required(), v::Length(1, 0))}); }
Status GetCustomRulesUsageRequest::Validate() const {
  // The entry is written out as a name and a check because the two differ: the member is
  // RequestBody, but its failures are reported under "RuleIDs". Usage is looked up across
  // policies, so no PolicyID is asked for.
  return BlockForm(VersionIDs(ConfigID, Version, {{"RuleIDs", v::Validate(RequestBody)}}));
}
// The rule is reported as "ID".
Status UpdateCustomRuleActionRequest::Validate() const {
  // Required is called directly so that the reported name can differ from the member RuleID.
  // Action is not part of the check.
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {Required("ID", RuleID)}));
}

// ---- custom deny actions ----

APPSEC_DESCRIBE(CustomDenyParameter, F("name", Name) F("value", Value))
APPSEC_DESCRIBE(GetCustomDenyResponse, O("description", Description) F("name", Name) F("parameters", Parameters))
APPSEC_DESCRIBE(GetCustomDenyListItem, O("description", Description) F("name", Name) F("id", ID)
    F("parameters", Parameters))
APPSEC_DESCRIBE(GetCustomDenyListResponse, F("customDenyList", CustomDenyList))

Status GetCustomDenyRequest::Validate() const { return ListForm(VersionIDs(ConfigID, Version, {APPSEC_REQUIRED(ID)})); }
// Listing needs the configuration and its version, but no policy and no ID.
Status GetCustomDenyListRequest::Validate() const { return ListForm(VersionIDs(ConfigID, Version)); }
// Creation asks for the same two identifiers as listing; there is no ID check, in contrast to the
// update below.
Status CreateCustomDenyRequest::Validate() const { return ListForm(VersionIDs(ConfigID, Version)); }
Status UpdateCustomDenyRequest::Validate() const {
  // The ID selects which custom deny to replace, so it is required here.
  return ListForm(VersionIDs(ConfigID, Version, {APPSEC_REQUIRED(ID)}));
}

}  // namespace tivrak::apiclient::appsec
// clang-format on

namespace tivrak::json {

// Written as a text; read from a text or a whole number (its decimal digits). Any other value
// leaves the identifier as it was.
template <>
const Codec& CodecFor<apiclient::appsec::CustomDenyID>() {
  // Built once, on the first call, and then shared. It starts as a copy of the NamedString codec
  // and replaces just decode, which is why the identifier is still written as a text.
  static const Codec kCodec = [] {
    Codec c = CodecFor<NamedString>();
    c.decode = [](const Codec&, void* v, Decoder& d) {
      // The value is first taken as raw JSON, since its kind is not known yet. Keeping the
      // original characters also lets a long number be stored without a detour through a double.
      const Codec& raw_codec = CodecFor<Raw>();
      Raw raw;
      raw_codec.decode(raw_codec, &raw, d);
      std::string& id = static_cast<apiclient::appsec::CustomDenyID*>(v)->value;
      // null leaves the id as it was, as for any other field.
      if (raw.text.empty() || raw.text == "null") return;
      if (raw.text.front() == '"') {
        (void)Unmarshal(raw.text, id);
        return;
      }
      double number = 0;
      // What is left is a number, true, false, an object or an array. Those that do not read as a
      // number stop here, and so does a fraction: 1.5 truncates to 1, which differs. In both cases
      // the identifier is unchanged and no error is raised.
      if (!Unmarshal(raw.text, number).ok() || number != std::trunc(number)) return;
      // Digits as written keep whole numbers beyond a double's precision.
      const bool digits = raw.text.find_first_not_of("-0123456789") == std::string::npos;
      // 9007199254740993 is made of digits alone and is kept exactly, whereas a double would round
      // it to 9007199254740992. Whole numbers in another notation are rewritten as plain digits:
      // 12.0 becomes "12" and 1e3 becomes "1000".
      id = digits ? raw.text : fmt::format("{}", static_cast<int64_t>(number));
    };
    return c;
  }();
  return kCodec;
}

}  // namespace tivrak::json
