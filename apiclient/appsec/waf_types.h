// Records of the web-application firewall: condition exceptions, rules, attack groups, evaluation,
// penalty boxes, the firewall mode and composite rule set, rule upgrades, rapid rules, threat
// intelligence, tuning recommendations, AI rules, custom rules and custom deny actions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apiclient/appsec/config_types.h"
#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::appsec {

// ---- condition exceptions ----

// One match condition of a condition exception; rules and attack groups share it.
struct AttackGroupCondition {
  // Nothing in the struct ties Type to the fields that go with it: lists of hosts, paths or
  // methods stand beside a single Header and a Name with a Value. Code that builds a condition has
  // to fill the fields that match its Type.
  std::string Type;
  json::List<std::string> Extensions;
  json::List<std::string> Filenames;
  json::List<std::string> Hosts;
  json::List<std::string> Ips;
  json::List<std::string> Methods;
  json::List<std::string> Paths;
  std::string Header;
  // A plain bool has no absent state, so a flag that was false and one that was never given look
  // the same here. CustomRuleCondition keeps most of its flags in std::optional<bool>, where the
  // difference survives.
  bool CaseSensitive = false;
  std::string Name;
  bool NameCase = false;
  bool PositiveMatch = false;
  std::string Value;
  bool Wildcard = false;
  bool ValueCase = false;
  bool ValueWildcard = false;
  bool UseHeaders = false;
  json::List<std::string> ClientLists;
  TIVRAK_JSON_RECORD(AttackGroupCondition);
};
using AttackGroupConditions = json::List<AttackGroupCondition>;
using RuleCondition = AttackGroupCondition;
using RuleConditions = json::List<RuleCondition>;

// The innermost level of the advanced exceptions: Criteria of the three item types that follow is
// an optional list of these.
struct AttackGroupAdvancedCriteriaItem {
  json::List<std::string> Hostnames;
  json::List<std::string> Names;
  json::List<std::string> Paths;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(AttackGroupAdvancedCriteriaItem);
};
using AttackGroupAdvancedCriteria = json::List<AttackGroupAdvancedCriteriaItem>;

struct AttackGroupHeaderCookieOrParamValuesAdvancedItem {
  // Two states are kept apart: std::nullopt means that the item has no criteria, an empty list
  // that it has criteria without entries.
  std::optional<AttackGroupAdvancedCriteria> Criteria;
  bool ValueWildcard = false;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(AttackGroupHeaderCookieOrParamValuesAdvancedItem);
};
using AttackGroupHeaderCookieOrParamValuesAdvanced = json::List<AttackGroupHeaderCookieOrParamValuesAdvancedItem>;

// Names and Values are independent lists. Nothing here demands equal lengths, so do not walk both
// with a shared index.
struct AttackGroupSpecificHeaderCookieOrParamNameValAdvancedItemNamesValuesItem {
  json::List<std::string> Names;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(AttackGroupSpecificHeaderCookieOrParamNameValAdvancedItemNamesValuesItem);
};

// Excepts by name together with value. Names and values therefore have a wildcard flag each,
// Wildcard and ValueWildcard, and either can be set without the other.
struct AttackGroupSpecificHeaderCookieOrParamNameValAdvancedItem {
  std::optional<AttackGroupAdvancedCriteria> Criteria;
  json::List<AttackGroupSpecificHeaderCookieOrParamNameValAdvancedItemNamesValuesItem> NamesValues;
  std::string Selector;
  bool ValueWildcard = false;
  bool Wildcard = false;
  TIVRAK_JSON_RECORD(AttackGroupSpecificHeaderCookieOrParamNameValAdvancedItem);
};
using AttackGroupSpecificHeaderCookieOrParamNameValAdvanced =
    json::List<AttackGroupSpecificHeaderCookieOrParamNameValAdvancedItem>;

// The short form without Criteria is the next item type. AttackGroupException and RuleException
// hold that short form, so a field added here does not reach them.
struct AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesAdvancedItem {
  std::optional<AttackGroupAdvancedCriteria> Criteria;
  json::List<std::string> Names;
  std::string Selector;
  bool Wildcard = false;
  TIVRAK_JSON_RECORD(AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesAdvancedItem);
};
using AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesAdvanced =
    json::List<AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesAdvancedItem>;

// Rules and attack groups share this type through the alias
// SpecificHeaderCookieParamXMLOrJSONNames; a field added here appears in RuleException as well as
// in AttackGroupException.
struct AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesItem {
  json::List<std::string> Names;
  std::string Selector;
  bool Wildcard = false;
  TIVRAK_JSON_RECORD(AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesItem);
};
using AttackGroupSpecificHeaderCookieParamXMLOrJSONNames =
    json::List<AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesItem>;
using SpecificHeaderCookieParamXMLOrJSONNames = AttackGroupSpecificHeaderCookieParamXMLOrJSONNames;

struct AttackGroupException {
  // The member has the same name as the alias declared just before. Its type is spelled with the
  // AttackGroup prefix, which the member does not hide, so the appsec:: qualifier that
  // RuleException needs is not needed here.
  std::optional<AttackGroupSpecificHeaderCookieParamXMLOrJSONNames> SpecificHeaderCookieParamXMLOrJSONNames;
  TIVRAK_JSON_RECORD(AttackGroupException);
};

// Rules use this type too, as AdvancedExceptions. Four of its parts are optional and can be absent
// independently; ConditionOperator is plain text, so an empty string is its only way to show that
// none was given.
struct AttackGroupAdvancedExceptions {
  std::string ConditionOperator;
  std::optional<AttackGroupConditions> Conditions;
  // RuleException has a field of the same name but another type: plain texts there, items with
  // Values, a wildcard flag and Criteria here. One cannot be assigned to the other.
  std::optional<AttackGroupHeaderCookieOrParamValuesAdvanced> HeaderCookieOrParamValues;
  std::optional<AttackGroupSpecificHeaderCookieOrParamNameValAdvanced> SpecificHeaderCookieOrParamNameValue;
  std::optional<AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesAdvanced> SpecificHeaderCookieParamXMLOrJSONNames;
  TIVRAK_JSON_RECORD(AttackGroupAdvancedExceptions);
};
using AdvancedExceptions = AttackGroupAdvancedExceptions;

// Unlike RuleConditionException this has no Conditions of its own. Conditions on an attack group
// sit one level deeper, in AdvancedExceptionsList->Conditions, so code that serves both types has
// to look in both places. Despite its name, AdvancedExceptionsList is one optional record and not
// a list.
struct AttackGroupConditionException {
  std::optional<AttackGroupAdvancedExceptions> AdvancedExceptionsList;
  std::optional<AttackGroupException> Exception;
  TIVRAK_JSON_RECORD(AttackGroupConditionException);
};

// One name with one value. The advanced form of this exception is a list whose entries take
// several names and values, so an advanced exception does not fit in here without loss.
struct SpecificHeaderCookieOrParamNameValuePtr {
  std::string Name;
  std::string Selector;
  std::string Value;
  TIVRAK_JSON_RECORD(SpecificHeaderCookieOrParamNameValuePtr);
};

// RuleException takes a list of these, so each entry can pair its own Selector with several Names.
// The prefix form that follows is held as a single record, which gives a rule one prefix and one
// selector.
struct SpecificHeaderCookieOrParamNamesPtrItem {
  json::List<std::string> Names;
  std::string Selector;
  TIVRAK_JSON_RECORD(SpecificHeaderCookieOrParamNamesPtrItem);
};
using SpecificHeaderCookieOrParamNamesPtr = json::List<SpecificHeaderCookieOrParamNamesPtrItem>;

struct SpecificHeaderCookieOrParamPrefixPtr {
  std::string Prefix;
  std::string Selector;
  TIVRAK_JSON_RECORD(SpecificHeaderCookieOrParamPrefixPtr);
};

// Headers, cookies and parameters excepted by name, value, prefix or XML/JSON name.
struct RuleException {
  // The first two fields are bare lists. The four after them are std::optional and need a presence
  // test before use, since dereferencing an empty optional is undefined behaviour.
  json::List<std::string> AnyHeaderCookieOrParam;
  json::List<std::string> HeaderCookieOrParamValues;
  std::optional<SpecificHeaderCookieOrParamNameValuePtr> SpecificHeaderCookieOrParamNameValue;
  std::optional<SpecificHeaderCookieOrParamNamesPtr> SpecificHeaderCookieOrParamNames;
  std::optional<SpecificHeaderCookieOrParamPrefixPtr> SpecificHeaderCookieOrParamPrefix;
  // The appsec:: qualifier is required: the member has the name of its own type, and a class may
  // not use an unqualified name that one of its members then gives another meaning.
  std::optional<appsec::SpecificHeaderCookieParamXMLOrJSONNames> SpecificHeaderCookieParamXMLOrJSONNames;
  TIVRAK_JSON_RECORD(RuleException);
};

// The condition exception of one rule.
struct RuleConditionException {
  // The three parts are independent, and a record in which all of them are absent is still a
  // value. The type is also the body of UpdateRapidRuleExceptionRequest and the answer to a
  // condition exception update, so a change here reaches those calls too.
  std::optional<RuleConditions> Conditions;
  std::optional<RuleException> Exception;
  std::optional<AdvancedExceptions> AdvancedExceptionsList;
  TIVRAK_JSON_RECORD(RuleConditionException);
};

// ---- rules ----

// A rule of a policy; GetRules narrows to RuleID when it is set.
using GetRuleRequest = PolicyRuleRequest;
using GetEvalRuleRequest = GetRuleRequest;

struct GetRulesRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // 0 stands for not set. Custom rule actions use this same struct through their aliases, so the
  // convention has to hold for them as well.
  int64_t RuleID = 0;
  // One check serves rules, evaluation rules and custom rule actions, because the aliases all name
  // this type. A demand for a non-zero RuleID added here would also hit the list reads, for which
  // 0 is a legal value.
  Status Validate() const;
};
using GetEvalRulesRequest = GetRulesRequest;

// JsonPayloadRaw, when set, is sent as "conditionException" as it stands.
struct UpdateRuleRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  std::string Action;
  // The type gives this JSON no shape. UpdateConditionExceptionRequest holds the same kind of data
  // in typed fields, which is the form to use when the exception is built in code.
  json::Raw JsonPayloadRaw;
  TIVRAK_JSON_RECORD(UpdateRuleRequest);
  Status Validate() const;
};
using UpdateEvalRuleRequest = UpdateRuleRequest;

// The three parts of RuleConditionException lie flat beside the identifiers here instead of in one
// nested member. The answer is a RuleConditionException, so it can be compared with the request
// part by part.
struct UpdateConditionExceptionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  std::optional<RuleConditions> Conditions;
  std::optional<RuleException> Exception;
  std::optional<AdvancedExceptions> AdvancedExceptionsList;
  TIVRAK_JSON_RECORD(UpdateConditionExceptionRequest);
  Status Validate() const;
};
using UpdateConditionExceptionResponse = RuleConditionException;

struct GetRuleResponse {
  std::string Action;
  // Presence alone counts for IsEmptyConditionException. If this holds a RuleConditionException
  // whose Conditions, Exception and AdvancedExceptionsList are all absent, the function still
  // returns false; code that asks whether anything is excepted has to look at the parts.
  std::optional<RuleConditionException> ConditionException;
  TIVRAK_JSON_RECORD(GetRuleResponse);
  // Whether the answer carried no condition exception at all.
  bool IsEmptyConditionException() const { return !ConditionException.has_value(); }
};
using UpdateRuleResponse = GetRuleResponse;
using GetEvalRuleResponse = GetRuleResponse;
using UpdateEvalRuleResponse = GetRuleResponse;

// An entry of a list has to say which rule it describes, hence ID. GetRuleResponse has none, so
// after a single read the caller must keep the RuleID it asked for.
struct GetRulesResponseRule {
  int64_t ID = 0;
  std::string Action;
  std::optional<RuleConditionException> ConditionException;
  TIVRAK_JSON_RECORD(GetRulesResponseRule);
};
using GetEvalRulesResponseRule = GetRulesResponseRule;

struct GetRulesResponse {
  json::List<GetRulesResponseRule> Rules;
  TIVRAK_JSON_RECORD(GetRulesResponse);
};

// A distinct type although its entries are those of GetRulesResponse. Neither converts to the
// other, whereas most evaluation types in this section are mere aliases.
struct GetEvalRulesResponse {
  json::List<GetEvalRulesResponseRule> Rules;
  TIVRAK_JSON_RECORD(GetEvalRulesResponse);
};

// ---- attack groups and eval groups ----

// A group of a policy; GetAttackGroups and GetEvalGroups narrow to Group when it is set.
struct GetAttackGroupRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // An empty text means not set, and the list reads then cover the policy's groups without
  // narrowing.
  std::string Group;
  // The single and the list read of attack groups share this check, as both names mean one type.
  // It cannot tell from the type which call is coming, so a rule about Group applies to both.
  Status Validate() const;
};
using GetAttackGroupsRequest = GetAttackGroupRequest;

// JsonPayloadRaw, when set, is sent as "conditionException" as it stands.
struct UpdateAttackGroupRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Group;
  std::string Action;
  // JSON written for a rule need not fit here: an attack group exception has no counterpart to the
  // top-level Conditions of a rule exception. AttackGroupConditionException shows the typed shape.
  json::Raw JsonPayloadRaw;
  TIVRAK_JSON_RECORD(UpdateAttackGroupRequest);
  Status Validate() const;
};

struct GetAttackGroupResponse {
  std::string Action;
  std::optional<AttackGroupConditionException> ConditionException;
  TIVRAK_JSON_RECORD(GetAttackGroupResponse);
  // Whether the answer carried no condition exception at all.
  bool IsEmptyConditionException() const { return !ConditionException.has_value(); }
};
using UpdateAttackGroupResponse = GetAttackGroupResponse;

// Group is text here but a whole number in GroupDataItem of the rule upgrade answer, so matching
// entries of the two needs a conversion.
struct AttackGroupItem {
  std::string Group;
  std::string Action;
  std::optional<AttackGroupConditionException> ConditionException;
  TIVRAK_JSON_RECORD(AttackGroupItem);
};

struct GetAttackGroupsResponse {
  json::List<AttackGroupItem> AttackGroups;
  TIVRAK_JSON_RECORD(GetAttackGroupsResponse);
};

// ---- evaluation and the firewall mode ----

// Current, Mode and Eval are not sent.
struct GetEvalRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Current;
  std::string Mode;
  std::string Eval;
  // Three names mean this one type, so a demand added here applies to the evaluation read, the
  // evaluations read and the firewall mode read together.
  Status Validate() const;
};
using GetEvalsRequest = GetEvalRequest;
using GetWAFModeRequest = GetEvalRequest;

// Only Eval is sent: the evaluation to perform ("START", "STOP", ...).
struct UpdateEvalRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Current;
  std::string Mode;
  // RemoveEvalRequest is this same type, so for a removal too this is the one field that is sent,
  // and the caller has to fill it.
  std::string Eval;
  TIVRAK_JSON_RECORD(UpdateEvalRequest);
  Status Validate() const;
};
using RemoveEvalRequest = UpdateEvalRequest;

// The evaluation state of a policy, its texts as the API gives them.
struct GetEvalResponse {
  std::string Current;
  std::string Mode;
  std::string Eval;
  std::string Evaluating;
  // Kept as text, unlike the evaluation period of the tuning recommendations, which is held as
  // tivrak::Time. Comparing it with a clock needs parsing first.
  std::string Expires;
  TIVRAK_JSON_RECORD(GetEvalResponse);
};
using GetEvalsResponse = GetEvalResponse;
using GetWAFModeResponse = GetEvalResponse;

struct UpdateEvalResponse {
  std::string Current;
  std::string Eval;
  std::string Mode;
  TIVRAK_JSON_RECORD(UpdateEvalResponse);
};
using RemoveEvalResponse = UpdateEvalResponse;

// Only Mode is sent.
struct UpdateWAFModeRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Current;
  std::string Mode;
  std::string Eval;
  // UpdateEvalRequest has the same six fields, yet the two must stay separate types: this one
  // sends Mode, the other sends Eval. Turning one into an alias of the other would send the wrong
  // field.
  TIVRAK_JSON_RECORD(UpdateWAFModeRequest);
  Status Validate() const;
};

struct UpdateWAFModeResponse {
  std::string Current;
  std::string Mode;
  TIVRAK_JSON_RECORD(UpdateWAFModeResponse);
};

// ---- penalty boxes ----

// Action and PenaltyBoxProtection are not sent.
struct GetPenaltyBoxRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Action;
  bool PenaltyBoxProtection = false;
  Status Validate() const;
};

struct UpdatePenaltyBoxRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Action;  // "alert", "deny", "none" or "deny_custom_<id>"
  // Starts as false, so code that only means to change Action still has to set this to the current
  // state, or the request holds false.
  bool PenaltyBoxProtection = false;
  TIVRAK_JSON_RECORD(UpdatePenaltyBoxRequest);
  Status Validate() const;
};

struct GetPenaltyBoxResponse {
  std::string Action;
  bool PenaltyBoxProtection = false;
  TIVRAK_JSON_RECORD(GetPenaltyBoxResponse);
};

struct UpdatePenaltyBoxResponse {
  std::string Action;
  bool PenaltyBoxProtection = false;
  TIVRAK_JSON_RECORD(UpdatePenaltyBoxResponse);
};

using GetPenaltyBoxConditionsRequest = PolicyBlockRequest;

// "AND" with an empty (present) list clears the conditions.
struct PenaltyBoxConditionsPayload {
  std::string ConditionOperator;
  // Absent and empty differ in effect. With ConditionOperator "AND", a Conditions that holds
  // RuleConditions{} clears what is stored, while std::nullopt is no list at all. Replacing the
  // optional with a bare list would make that difference disappear.
  std::optional<RuleConditions> Conditions;
  TIVRAK_JSON_RECORD(PenaltyBoxConditionsPayload);
  Status Validate() const;
};

struct UpdatePenaltyBoxConditionsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // The identifiers stay outside the payload: the payload type declares a JSON record and this
  // struct does not. A new field that is to travel in the body belongs in
  // PenaltyBoxConditionsPayload.
  PenaltyBoxConditionsPayload ConditionsPayload;
  Status Validate() const;
};

// These are the two fields of PenaltyBoxConditionsPayload, so a state that was read can be copied
// into an update. Copy the optional itself and do not fill in an empty list for an absent one,
// since an empty list has a meaning of its own there.
struct GetPenaltyBoxConditionsResponse {
  std::string ConditionOperator;
  std::optional<RuleConditions> Conditions;
  TIVRAK_JSON_RECORD(GetPenaltyBoxConditionsResponse);
};
using UpdatePenaltyBoxConditionsResponse = GetPenaltyBoxConditionsResponse;

// ---- composite rule set ----

using GetWAFCompositeRulesetRequest = GetPenaltyBoxConditionsRequest;

// Used in both directions: as an entry of CompositeRulesetResponse and, by its alias, as an entry
// of the update. A group that was read can go into an update without conversion, which is not so
// for rules.
struct WAFCompositeAttackGroup {
  std::string Group;
  std::string Action;
  std::optional<AttackGroupConditionException> ConditionException;
  TIVRAK_JSON_RECORD(WAFCompositeAttackGroup);
};
using WAFCompositeAttackGroupUpdate = WAFCompositeAttackGroup;

// WAFCompositeRule, the form that is read, also has RuleName, which has no place here. To send a
// rule back, copy RuleID, Action and ConditionException.
struct WAFCompositeRuleUpdate {
  int64_t RuleID = 0;
  std::string Action;
  std::optional<RuleConditionException> ConditionException;
  TIVRAK_JSON_RECORD(WAFCompositeRuleUpdate);
};

// A partial update: the listed groups and rules change. The identifiers travel in the body too, as
// "ConfigID", "Version" and "PolicyID".
struct UpdateWAFCompositeRulesetRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  json::List<WAFCompositeAttackGroupUpdate> AttackGroups;
  // Leaving an entry out is not a way to remove it. If a policy has rules 1, 2 and 3 and this list
  // holds only an entry for rule 2, rules 1 and 3 keep their settings.
  json::List<WAFCompositeRuleUpdate> Rules;
  TIVRAK_JSON_RECORD(UpdateWAFCompositeRulesetRequest);
  Status Validate() const;
};

struct WAFRulesetInfo {
  int64_t RulesetVersion = 0;
  TIVRAK_JSON_RECORD(WAFRulesetInfo);
};

// ThreatIntel is a flag here, while the threat intelligence calls hold it as text, so the two
// cannot be compared directly.
struct AdaptiveIntelligence {
  bool ThreatIntel = false;
  TIVRAK_JSON_RECORD(AdaptiveIntelligence);
};

struct WAFCompositeRule {
  int64_t RuleID = 0;
  std::string RuleName;
  std::string Action;
  std::optional<RuleConditionException> ConditionException;
  TIVRAK_JSON_RECORD(WAFCompositeRule);
};

struct CompositeRulesetResponse {
  std::optional<WAFRulesetInfo> RulesetInfo;
  // Qualified because the member has the name of its type; without appsec:: the name would change
  // its meaning within the class.
  std::optional<appsec::AdaptiveIntelligence> AdaptiveIntelligence;
  json::List<WAFCompositeAttackGroup> AttackGroups;
  json::List<WAFCompositeRule> Rules;
  TIVRAK_JSON_RECORD(CompositeRulesetResponse);
};

// ---- rule upgrade ----

using GetRuleUpgradeRequest = PolicyRequest;

struct RuleDataItem {
  int64_t ID = 0;
  std::string Title;
  TIVRAK_JSON_RECORD(RuleDataItem);
};
using RuleData = json::List<RuleDataItem>;

struct GroupDataItem {
  int64_t Group = 0;
  std::string GroupName;
  TIVRAK_JSON_RECORD(GroupDataItem);
};
using GroupData = json::List<GroupDataItem>;

// The changes between two rule sets, as three lists of rules and three of attack groups. Any of
// the six can be absent, so test each one before walking it.
struct RulesetUpdateData {
  std::optional<RuleData> DeletedRules;
  std::optional<RuleData> NewRules;
  std::optional<RuleData> UpdatedRules;
  std::optional<GroupData> DeletedAttackGroups;
  std::optional<GroupData> UpdatedAttackGroups;
  std::optional<GroupData> NewAttackGroups;
  TIVRAK_JSON_RECORD(RulesetUpdateData);
};

struct GetRuleUpgradeResponse {
  std::string Current;
  std::string Evaluating;
  std::string Latest;
  // The three comparisons share one shape and are optional one by one: EvalToEvalUpdates can be
  // absent while VTQToLatestUpdates is present, so finding one says nothing about the others.
  std::optional<RulesetUpdateData> VTQToEvalUpdates;
  std::optional<RulesetUpdateData> EvalToEvalUpdates;
  std::optional<RulesetUpdateData> VTQToLatestUpdates;
  TIVRAK_JSON_RECORD(GetRuleUpgradeResponse);
};

struct UpdateRuleUpgradeRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // Starts as false, so a caller who wants the upgrade has to set it.
  bool Upgrade = false;
  std::string Mode;
  TIVRAK_JSON_RECORD(UpdateRuleUpgradeRequest);
  Status Validate() const;
};

struct UpdateRuleUpgradeResponse {
  std::string Current;
  std::string Mode;
  std::string Eval;
  TIVRAK_JSON_RECORD(UpdateRuleUpgradeResponse);
};

// ---- rapid rules ----

// RuleID, when present, narrows the answer to that rule; the default-action and status reads use
// only the three identifiers.
struct GetRapidRulesRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // Presence decides here, unlike in GetRulesRequest, where 0 means not set. A RuleID that is
  // present with the value 0 asks for rule 0, not for the whole list.
  std::optional<int64_t> RuleID;
  bool IncludeExpiryDetails = false;
  Status Validate() const;
};
using GetRapidRulesDefaultActionRequest = GetRapidRulesRequest;
using GetRapidRulesStatusRequest = GetRapidRulesRequest;

struct UpdateRapidRulesStatusRequestBody {
  // The optional keeps "not given" apart from false, so a forgotten value does not turn into a
  // request to disable. Test the value with care: when Enabled holds false, "if (Enabled)" is
  // still true, because it asks for presence; "*Enabled" gives the setting.
  std::optional<bool> Enabled;
  TIVRAK_JSON_RECORD(UpdateRapidRulesStatusRequestBody);
  Status Validate() const;
};
using UpdateRapidRuleActionLockRequestBody = UpdateRapidRulesStatusRequestBody;

// The default action and the action of a single rapid rule share this body, and with it one
// Validate. A change to the accepted actions takes effect for both.
struct UpdateRapidRulesDefaultActionRequestBody {
  std::string Action;
  TIVRAK_JSON_RECORD(UpdateRapidRulesDefaultActionRequestBody);
  Status Validate() const;
};
using UpdateRapidRuleActionRequestBody = UpdateRapidRulesDefaultActionRequestBody;

// The five rapid rule updates are built alike: identifiers in the outer struct, which declares no
// JSON record, and the data in Body, whose type does declare one.
struct UpdateRapidRulesStatusRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  UpdateRapidRulesStatusRequestBody Body;
  Status Validate() const;
};

struct UpdateRapidRulesDefaultActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  UpdateRapidRulesDefaultActionRequestBody Body;
  Status Validate() const;
};

struct UpdateRapidRuleActionLockRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  // The body type is shared with the status update, but Enabled means the rule's lock here and not
  // whether rapid rules are on.
  UpdateRapidRuleActionLockRequestBody Body;
  Status Validate() const;
};

struct UpdateRapidRuleActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  // Version goes with ConfigID, RuleVersion with RuleID. Both are int64_t, so the compiler does
  // not notice a swap; setting them by name avoids it.
  int64_t RuleVersion = 0;
  UpdateRapidRuleActionRequestBody Body;
  Status Validate() const;
};

struct UpdateRapidRuleExceptionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  // Held without std::optional, so there is always an exception record to send. A default-built
  // one has none of its three parts set.
  RuleConditionException Body;
  Status Validate() const;
};

// One rapid rule of a policy; its name travels as "title".
struct PolicyRapidRule {
  int64_t ID = 0;
  std::string Action;
  bool Lock = false;
  std::string Name;
  int64_t Version = 0;
  json::List<std::string> RiskScoreGroups;
  std::optional<RuleConditionException> ConditionException;
  // Absent does not mean "not expired". Reading this with value_or(false) would merge the two
  // answers.
  std::optional<bool> Expired;
  std::optional<int64_t> ExpireInDays;
  TIVRAK_JSON_RECORD(PolicyRapidRule);
};

struct GetRapidRulesResponse {
  json::List<PolicyRapidRule> Rules;
  TIVRAK_JSON_RECORD(GetRapidRulesResponse);
};

// Through an alias this is also the answer to a lock update. Enabled then gives the state of the
// lock, which PolicyRapidRule calls Lock.
struct GetRapidRulesStatusResponse {
  bool Enabled = false;
  TIVRAK_JSON_RECORD(GetRapidRulesStatusResponse);
};
using UpdateRapidRulesStatusResponse = GetRapidRulesStatusResponse;
using UpdateRapidRuleActionLockResponse = GetRapidRulesStatusResponse;

struct UpdateRapidRuleActionResponse {
  std::string Action;
  bool Lock = false;
  TIVRAK_JSON_RECORD(UpdateRapidRuleActionResponse);
};
using UpdateRapidRuleExceptionResponse = RuleConditionException;

// One rapid rule as the rapid-rule data source writes it (snake-case keys).
struct RapidRuleDetails {
  int64_t ID = 0;
  std::string Action;
  bool Lock = false;
  std::string Name;
  std::string AttackGroup;
  // The type is AttackGroupConditionException, although the member has the name of the smaller
  // type AttackGroupException. Within this struct the unqualified name AttackGroupException means
  // the member.
  std::optional<AttackGroupConditionException> AttackGroupException;
  std::optional<RuleConditionException> ConditionException;
  std::optional<bool> Expired;
  std::optional<int64_t> ExpireInDays;
  TIVRAK_JSON_RECORD(RapidRuleDetails);
};

// One entry of the rapid-rule resource's rule definitions.
struct RuleDefinition {
  // The fields are optional so that an entry can leave a setting open: a Lock holding false asks
  // for an unlocked rule, an absent Lock says nothing about it. PolicyRapidRule has plain values
  // for ID, Action and Lock and cannot express this.
  std::optional<int64_t> ID;
  std::optional<std::string> Action;
  std::optional<bool> Lock;
  std::optional<RuleConditionException> ConditionException;
  TIVRAK_JSON_RECORD(RuleDefinition);
};

// ---- threat intelligence ----

using GetThreatIntelRequest = GetRuleUpgradeRequest;

struct GetThreatIntelResponse {
  std::string ThreatIntel;
  TIVRAK_JSON_RECORD(GetThreatIntelResponse);
};
using UpdateThreatIntelResponse = GetThreatIntelResponse;

struct UpdateThreatIntelRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string ThreatIntel;  // "on" or "off"
  TIVRAK_JSON_RECORD(UpdateThreatIntelRequest);
  Status Validate() const;
};

// ---- tuning recommendations ----

// The rule set the recommendations are for: "active", "evaluation", or empty.
struct RulesetType : json::NamedString {
  using NamedString::NamedString;
  // The type is open text with named constants and not an enum, so a misspelt rule set still
  // compiles and has to be caught at run time.
  Status Validate() const;
};
// Being inline, the constant can be defined in a header that many translation units include and is
// still a single object.
inline const RulesetType kRulesetTypeActive{"active"};
inline const RulesetType kRulesetTypeEvaluation{"evaluation"};

struct GetTuningRecommendationsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // The member hides its type's name, hence the qualifier here and in the two requests that
  // follow.
  appsec::RulesetType RulesetType;
  Status Validate() const;
};

// Naming a Group changes the shape of the answer: it is one AttackGroupRecommendation and not the
// two lists of GetTuningRecommendationsResponse.
struct GetAttackGroupRecommendationsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Group;
  appsec::RulesetType RulesetType;
  Status Validate() const;
};

struct GetRuleRecommendationsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  appsec::RulesetType RulesetType;
  Status Validate() const;
};

struct Evidence {
  json::List<std::string> HostEvidences;
  json::List<std::string> PathEvidences;
  json::List<std::string> UserDataEvidences;
  TIVRAK_JSON_RECORD(Evidence);
};
using Evidences = json::List<appsec::Evidence>;

struct AttackGroupRecommendation {
  std::string Description;
  // The alias Evidences is declared before this struct, which lets the member be called Evidence
  // without clashing with the record of that name.
  std::optional<Evidences> Evidence;
  std::optional<AttackGroupException> Exception;
  std::string Group;
  TIVRAK_JSON_RECORD(AttackGroupRecommendation);
};
using GetAttackGroupRecommendationsResponse = AttackGroupRecommendation;

struct RuleRecommendation {
  std::string Description;
  std::optional<Evidences> Evidence;
  // A recommendation for a rule carries the attack group form, not a RuleException. Its only
  // field, SpecificHeaderCookieParamXMLOrJSONNames, has the same type in RuleException, so it can
  // be assigned there directly when the recommendation is applied.
  std::optional<AttackGroupException> Exception;
  // Spelled RuleId, unlike the RuleID of the requests, so templates or macros that go by the
  // member name do not cover this one.
  int64_t RuleId = 0;
  TIVRAK_JSON_RECORD(RuleRecommendation);
};
using GetRuleRecommendationsResponse = RuleRecommendation;

struct GetTuningRecommendationsResponse {
  json::List<AttackGroupRecommendation> AttackGroupRecommendations;
  json::List<RuleRecommendation> RuleRecommendations;
  // Neither time is optional, so a missing date cannot be told from a default-built one by type.
  tivrak::Time EvaluationPeriodStart;
  tivrak::Time EvaluationPeriodEnd;
  TIVRAK_JSON_RECORD(GetTuningRecommendationsResponse);
};

// ---- AI rules ----

using ListAIRulesRequest = GetPenaltyBoxConditionsRequest;
using GetAIRulesStatusRequest = ListAIRulesRequest;

struct UpdateAIRulesStatusRequestBody {
  std::string AIRuleStatus;  // "ENABLED" or "DISABLED"
  TIVRAK_JSON_RECORD(UpdateAIRulesStatusRequestBody);
  Status Validate() const;
};

struct UpdateAIRulesStatusRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  UpdateAIRulesStatusRequestBody Body;
  Status Validate() const;
};

// RuleID is one of 3001000, 3001001 and 3001002.
struct GetAIRuleActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  // PolicyAIRule gives RuleID and RuleVersion side by side, so an entry of the AI rule listing
  // supplies the pair that reading or changing its action takes.
  int64_t RuleVersion = 0;
  Status Validate() const;
};

struct UpdateAIRuleActionRequestBody {
  std::string Action;  // "alert", "deny", "none" or "deny_custom_<id>"
  TIVRAK_JSON_RECORD(UpdateAIRuleActionRequestBody);
  Status Validate() const;
};

struct UpdateAIRuleActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  int64_t RuleVersion = 0;
  UpdateAIRuleActionRequestBody Body;
  Status Validate() const;
};

struct GetAIRulesStatusResponse {
  std::string AIRuleStatus;
  TIVRAK_JSON_RECORD(GetAIRulesStatusResponse);
};
using UpdateAIRulesStatusResponse = GetAIRulesStatusResponse;

// The answer that is an action alone.
struct GetAIRuleActionResponse {
  // Reads and updates of AI rule actions and of the rapid rules' default action all use this type
  // by alias; a field added for one call shows up in the others.
  std::string Action;
  TIVRAK_JSON_RECORD(GetAIRuleActionResponse);
};
using UpdateAIRuleActionResponse = GetAIRuleActionResponse;
using GetRapidRulesDefaultActionResponse = GetAIRuleActionResponse;
using UpdateRapidRulesDefaultActionResponse = GetAIRuleActionResponse;

// Has the three fields of the selector item that rules and attack groups use, plus Type. The types
// are unrelated, so conversion goes field by field and has to supply Type.
struct AIRuleExceptionSelector {
  json::List<std::string> Names;
  std::string Selector;
  bool Wildcard = false;
  std::string Type;
  TIVRAK_JSON_RECORD(AIRuleExceptionSelector);
};

struct AIRuleExceptionBody {
  json::List<AIRuleExceptionSelector> Selectors;
  TIVRAK_JSON_RECORD(AIRuleExceptionBody);
};

// Holds an exception only, without the conditions and advanced exceptions of
// RuleConditionException. PolicyAIRule has a list of these, where a rule of GetRulesResponse has
// at most one condition exception.
struct AIRuleConditionException {
  std::optional<AIRuleExceptionBody> Exception;
  TIVRAK_JSON_RECORD(AIRuleConditionException);
};

struct PolicyAIRule {
  int64_t RuleID = 0;
  int64_t RuleVersion = 0;
  std::string Title;
  std::string RiskScoreGroup;
  std::string RuleDescription;
  std::string Action;
  json::List<AIRuleConditionException> ConditionExceptions;
  TIVRAK_JSON_RECORD(PolicyAIRule);
};

struct ListAIRulesResponse {
  std::string AIRuleStatus;
  json::List<PolicyAIRule> AIRules;
  TIVRAK_JSON_RECORD(ListAIRulesResponse);
};

// ---- custom rules ----

// GetCustomRules narrows to ID when it is set.
struct GetCustomRulesRequest {
  int64_t ConfigID = 0;
  // 0 means not set, and the list is then not narrowed.
  int64_t ID = 0;
  Status Validate() const;
};

// The same fields as GetCustomRulesRequest, but a separate type with its own Validate: here ID
// picks the rule to read or remove, so 0 cannot stand for the whole list.
struct GetCustomRuleRequest {
  int64_t ConfigID = 0;
  int64_t ID = 0;
  Status Validate() const;
};
using RemoveCustomRuleRequest = GetCustomRuleRequest;

// The rule is the caller's JSON, sent as it is.
struct CreateCustomRuleRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  json::Raw JsonPayloadRaw;
  Status Validate() const;
};

struct UpdateCustomRuleRequest {
  // ID stands between ConfigID and Version, unlike in UpdateCustomDenyRequest, where it follows
  // Version. Positional initialisation with {10, 3, 7} therefore gives configuration 10, rule 3,
  // version 7; passing the version second compiles and addresses another rule.
  int64_t ConfigID = 0;
  int64_t ID = 0;
  int64_t Version = 0;
  json::Raw JsonPayloadRaw;
  Status Validate() const;
};

// One match condition of a custom rule. Name and Value hold the JSON the rule carries there.
struct CustomRuleCondition {
  // The optional tells whether the rule has the key at all; the raw JSON within keeps the value in
  // the form it came in. A reader has to look at that form before treating it as one text.
  std::optional<json::Raw> Name;
  // Optional, so that a flag the rule leaves out is not turned into an explicit false.
  std::optional<bool> NameCase;
  std::optional<bool> NameWildcard;
  bool PositiveMatch = false;
  std::string Type;
  std::optional<json::Raw> Value;
  std::optional<bool> ValueCase;
  std::optional<bool> ValueExactMatch;
  std::optional<bool> ValueIgnoreSegment;
  std::optional<bool> ValueNormalize;
  std::optional<bool> ValueRecursive;
  std::optional<bool> ValueWildcard;
  std::optional<bool> UseXForwardForHeaders;
  TIVRAK_JSON_RECORD(CustomRuleCondition);
};

struct CustomRuleEffectivePeriod {
  std::string EndDate;
  std::string StartDate;
  // This member hides the type Status within the struct. A member function that returns the type,
  // as the Validate methods do elsewhere, would need a qualified name here.
  std::string Status;
  TIVRAK_JSON_RECORD(CustomRuleEffectivePeriod);
};

// A custom rule as read, changed or removed; ID, Version, RuleActivated and Structured are never
// read from an answer.
struct GetCustomRuleResponse {
  // Keeps its default 0 after a read, so the caller has to remember the ID it asked for. In the
  // same way a false RuleActivated says nothing about the rule.
  int64_t ID = 0;
  std::string Name;
  std::string Description;
  int64_t Version = 0;
  bool RuleActivated = false;
  bool Structured = false;
  json::List<std::string> Tag;
  json::List<CustomRuleCondition> Conditions;
  std::optional<CustomRuleEffectivePeriod> EffectiveTimePeriod;
  // No absent state here: 0 is also what an answer without a rate leaves. List entries hold
  // SamplingRate as an optional and can tell the two apart.
  int64_t SamplingRate = 0;
  std::optional<json::Raw> LoggingOptions;
  std::string Operation;
  std::optional<bool> StagingOnly;
  TIVRAK_JSON_RECORD(GetCustomRuleResponse);
};
using UpdateCustomRuleResponse = GetCustomRuleResponse;
using RemoveCustomRuleResponse = GetCustomRuleResponse;

// The created rule: its ID is read from "id".
struct CreateCustomRuleResponse : GetCustomRuleResponse {
  // Declared again for the derived type, which gives it a mapping of its own, the one that reads
  // ID; the fields themselves are inherited.
  TIVRAK_JSON_RECORD(CreateCustomRuleResponse);
};

struct GetCustomRulesResponseCustomRuleItem {
  int64_t ID = 0;
  std::string Link;
  std::string Name;
  std::string Status;
  int64_t Version = 0;
  std::optional<CustomRuleEffectivePeriod> EffectiveTimePeriod;
  std::optional<int64_t> SamplingRate;
  std::optional<bool> StagingOnly;
  TIVRAK_JSON_RECORD(GetCustomRulesResponseCustomRuleItem);
};

struct GetCustomRulesResponse {
  json::List<GetCustomRulesResponseCustomRuleItem> CustomRules;
  TIVRAK_JSON_RECORD(GetCustomRulesResponse);
};

// Only this part is a JSON record; ConfigID and Version stay outside it, in
// GetCustomRulesUsageRequest.
struct RuleIDs {
  json::List<int64_t> IDs;
  TIVRAK_JSON_RECORD(RuleIDs);
  Status Validate() const;
};

struct GetCustomRulesUsageRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  RuleIDs RequestBody;
  Status Validate() const;
};

struct Policy {
  std::string PolicyID;
  std::string PolicyName;
  TIVRAK_JSON_RECORD(Policy);
};

// Goes from a rule to the policies that use it. Finding the rules of one policy means walking the
// entries and searching Policies in each.
struct CustomRuleUsage {
  json::List<Policy> Policies;
  int64_t RuleID = 0;
  TIVRAK_JSON_RECORD(CustomRuleUsage);
};

struct GetCustomRulesUsageResponse {
  json::List<CustomRuleUsage> Rules;
  TIVRAK_JSON_RECORD(GetCustomRulesUsageResponse);
};

// The action of custom rules in a policy; GetCustomRuleActions narrows to RuleID when it is set,
// GetCustomRuleAction picks it.
using GetCustomRuleActionRequest = GetRulesRequest;
using GetCustomRuleActionsRequest = GetCustomRuleActionRequest;

struct GetCustomRuleActionResponse {
  std::string Action;
  bool CanUseAdvancedActions = false;
  std::string Link;
  std::string Name;
  int64_t RuleID = 0;
  TIVRAK_JSON_RECORD(GetCustomRuleActionResponse);
};
// The API answers with a JSON array.
using GetCustomRuleActionsResponse = json::List<GetCustomRuleActionResponse>;

// Only Action is sent.
struct UpdateCustomRuleActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  std::string Action;
  TIVRAK_JSON_RECORD(UpdateCustomRuleActionRequest);
  Status Validate() const;
};

// Field for field the same as GetCustomRuleActionResponse, but a type of its own: neither converts
// to the other, and a field added to one has to be added to both if it is to stay that way.
struct UpdateCustomRuleActionResponse {
  std::string Action;
  bool CanUseAdvancedActions = false;
  std::string Link;
  std::string Name;
  int64_t RuleID = 0;
  TIVRAK_JSON_RECORD(UpdateCustomRuleActionResponse);
};

// ---- custom deny actions ----

// The identifier of a custom deny action; an answer may give it as a text or a whole number.
struct CustomDenyID : json::NamedString {
  using NamedString::NamedString;
};

}  // namespace tivrak::apiclient::appsec

namespace tivrak::json {
// This has to stand after CustomDenyID and before the records that use it: an explicit
// specialisation must be declared before the first use that would instantiate the general
// template. It must also sit in a namespace enclosing that template, which is why the appsec
// namespace is closed and reopened around it. Without it the ID would not get the codec that takes
// both a text and a whole number.
template <>
const Codec& CodecFor<apiclient::appsec::CustomDenyID>();
}  // namespace tivrak::json

namespace tivrak::apiclient::appsec {

// GetCustomDenyList narrows to ID when it is set.
struct GetCustomDenyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  // Requests hold the ID as plain text, while answers hold a CustomDenyID.
  std::string ID;
  Status Validate() const;
};
using RemoveCustomDenyRequest = GetCustomDenyRequest;

struct GetCustomDenyListRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string ID;
  Status Validate() const;
};

// The action is the caller's JSON, sent as it is.
struct CreateCustomDenyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  json::Raw JsonPayloadRaw;
  Status Validate() const;
};

struct UpdateCustomDenyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string ID;
  json::Raw JsonPayloadRaw;
  Status Validate() const;
};

// DisplayName is never read from an answer.
struct CustomDenyParameter {
  // Stays empty after a read, so comparing it with the name that was sent would report a change
  // where there is none. Compare parameters by Name and Value.
  std::string DisplayName;
  std::string Name;
  std::string Value;
  TIVRAK_JSON_RECORD(CustomDenyParameter);
};

// A custom deny action as read or changed: its ID is not read.
struct GetCustomDenyResponse {
  std::string Description;
  std::string Name;
  // Empty after a read or an update; take the ID from the request, or from a list entry.
  CustomDenyID ID;
  json::List<CustomDenyParameter> Parameters;
  TIVRAK_JSON_RECORD(GetCustomDenyResponse);
};
using UpdateCustomDenyResponse = GetCustomDenyResponse;

// A custom deny action with its ID: a list entry, or the one just created.
struct GetCustomDenyListItem {
  std::string Description;
  std::string Name;
  // Filled from the answer here. GetCustomDenyResponse has the same fields but leaves ID out, so
  // making one type an alias of the other would lose the ID of an action just created.
  CustomDenyID ID;
  json::List<CustomDenyParameter> Parameters;
  TIVRAK_JSON_RECORD(GetCustomDenyListItem);
};
using CreateCustomDenyResponse = GetCustomDenyListItem;

struct GetCustomDenyListResponse {
  json::List<GetCustomDenyListItem> CustomDenyList;
  TIVRAK_JSON_RECORD(GetCustomDenyListResponse);
};
using RemoveCustomDenyResponse = EmptyResponse;

}  // namespace tivrak::apiclient::appsec
