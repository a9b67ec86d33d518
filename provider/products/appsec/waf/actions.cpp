// The action family: the action and condition exception of one rule or attack group of a policy,
// in force (tivrak_appsec_rule, _attack_group) or under evaluation (_eval_rule, _eval_group), and
// the data sources that list them. Each member is a row of names, texts and its two calls on the
// action family's shared steps (child_actions.h).
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "apiclient/appsec/appsec.h"
#include "base/json.h"
#include "provider/core/common/tf/validators.h"
#include "provider/products/appsec/child_actions.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/normalize.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/suppress.h"
#include "provider/products/appsec/validators.h"
#include "provider/products/appsec/waf/waf.h"
#include "tfplugin/value/rules.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// What the platform holds for the child: its action and its condition exception, the canonical
// text (empty when it has none).
template <typename R>
Result<ChildValues> HeldOf(const R& r) {
  std::string exception;
  // With no record the text stays empty, which equals both the schema's default and the reset
  // value, so a child without an exception reads back as a configuration that leaves it out.
  if (r.ConditionException) {
    TIVRAK_ASSIGN_OR_RETURN(exception, MarshalNormalize(*r.ConditionException));
  }
  return ChildValues{r.Action, std::move(exception)};
}

// The calls of a rule member (UpdateRule/GetRule or their evaluation twins).
template <auto Update, auto Get>
void RuleCalls(ChildAction& m, std::string get_call) {
  // `call` is only the name handed to Send; the method that runs is fixed by the template
  // argument. A create, an update and a removal therefore all go through the same Update, under
  // whichever name the shared steps pass.
  m.put = [](const Step& s, std::string_view call, const ChildTarget& t, const ChildValues& v) {
    auto req = PolicyRequest<api::UpdateRuleRequest>(t);
    req.RuleID = t.number;
    // The positions are those of `.values` in FirewallAction: 0 is the action, 1 the condition
    // exception. HeldOf, the reset values and the check use the same order, so a change to one
    // must be made in all of them.
    req.Action = v[0];
    // The exception travels as JSON text and is not parsed into a record here; it is empty when
    // there is none.
    req.JsonPayloadRaw.text = v[1];
    return s.Send(call, (s.client.get()->*Update)(s.ctx, std::move(req)));
  };
  // The name is moved into the closure because the closure outlives the factory function whose
  // local Member supplied it. `put` needs no such capture, as its caller passes the name.
  m.get = [call = std::move(get_call)](const Step& s, const ChildTarget& t) -> Result<ChildValues> {
    // The request is filled by position: configuration, version, policy, rule number. Three of
    // these are plain identifiers or numbers, so the order has to follow the request's fields.
    TIVRAK_ASSIGN_OR_RETURN(auto r, s.Call(call, (s.client.get()->*Get)(
                                                     s.ctx, {t.config_id, t.version, t.policy_id, t.number})));
    return HeldOf(r);
  };
}

// The calls of an attack group member or its evaluation twin. They follow RuleCalls step for step,
// but the child is addressed by its name, so the Member they go with must have `by_group` set.
template <auto Update, auto Get>
void GroupCalls(ChildAction& m, std::string get_call) {
  m.put = [](const Step& s, std::string_view call, const ChildTarget& t, const ChildValues& v) {
    auto req = PolicyRequest<api::UpdateAttackGroupRequest>(t);
    // `t.name` identifies the group here, where a rule uses `t.number`; `by_name` in the
    // ChildAction is what marks the child as named.
    req.Group = t.name;
    req.Action = v[0];
    req.JsonPayloadRaw.text = v[1];
    return s.Send(call, (s.client.get()->*Update)(s.ctx, std::move(req)));
  };
  m.get = [call = std::move(get_call)](const Step& s, const ChildTarget& t) -> Result<ChildValues> {
    TIVRAK_ASSIGN_OR_RETURN(auto r, s.Call(call, (s.client.get()->*Get)(
                                                     s.ctx, {t.config_id, t.version, t.policy_id, t.name})));
    return HeldOf(r);
  };
}

// The texts and calls of one firewall member; the action and the condition exception are its two
// values, "none" cannot carry a condition exception, and destroy sends "none" alone.
struct Member {
  // `gone` becomes the ChildAction's title; the other two keep their names.
  std::string name, gone, label;
  // Chooses `attack_group` over `rule_id` as the child's attribute and marks the child as named.
  // It has to agree with the helper the factory calls next: GroupCalls when true, RuleCalls when
  // false. Nothing in FirewallAction checks the pair.
  bool by_group = false;
  std::string action_attr;
  // Makes the action optional and computed instead of required, and adds the rule that a create
  // still needs one.
  bool action_computed = false;
  bool rule_plan_check = false;  // the rule's own words for "none" with a condition exception
  // Decides when two texts of the condition exception count as equal, so that a difference in
  // writing alone plans no change.
  sdk::DiffSuppressFunc suppress;
  std::string child_text, action_text, exception_text;
  // These are names passed along with a call, not the choice of the call. `put_call` serves both
  // create and update, since the child is written by the same request either way.
  std::string put_call, get_call, remove_call;
};

// Builds everything a firewall member shares: schema, reset values, checks and import notes. The
// result has no `put` or `get` yet; RuleCalls or GroupCalls must add them before it is handed to
// ChildActionResource.
ChildAction FirewallAction(const Member& m) {
  sdk::Schema action = sdk::String().Validate(ValidateActions()).Description(m.action_text);
  action = m.action_computed ? std::move(action).Optional().Computed() : std::move(action).Required();
  // The order of `.values` fixes the indices used throughout: v[0] is the action, v[1] the
  // condition exception. For a rule the child attribute is `rule_id`, with the member name
  // "RuleID" and no group name; for a group it is `attack_group`, with `by_name` true and the
  // member name empty. `.reset` pairs "none" with an empty exception because the check beside it
  // covers exactly that combination of the two values. The exception's default of "" matches what
  // HeldOf gives for a child without one.
  ChildAction a{
      .name = m.name,
      .title = m.gone,
      .label = m.label,
      .child_attr = m.by_group ? "attack_group" : "rule_id",
      .child_text = m.child_text,
      .child_member = m.by_group ? "" : "RuleID",
      .by_name = m.by_group,
      .child_name = m.by_group ? "group" : "",
      .values = {{m.action_attr, std::move(action)},
                 {"condition_exception", sdk::String()
                                             .Optional()
                                             .Default("")
                                             .Validate(common::tf::JSONOrEmpty(
                                                 "then only the action is sent, with no condition exception."))
                                             .DiffSuppress(m.suppress)
                                             .Description(m.exception_text),
                  false}},
      .reset = {"none", ""},
      .check = [](const ChildValues& v) { return ValidateActionAndConditionException(v[0], v[1]); },
      .create_call = m.put_call,
      .update_call = m.put_call,
      .remove_call = m.remove_call,
  };
  // "none" with a condition exception is refused at validate where both are written, at plan
  // whatever else is still unknown, and again before anything is written.
  a.rules = {IDsUnchanged(), m.rule_plan_check ? RuleActionWithConditionException()
                                               : ActionWithConditionException(m.action_attr)};
  // The read goes through the platform's record of a condition exception, which a configuration's
  // text need not match member for member; the two compare by that record.
  a.import_stores = {
      .stores = "An import, as every refresh, stores the condition exception as the platform's record of it "
                "reads: a member the record does not have (a `selector` in an entry of "
                "`advancedExceptions.headerCookieOrParamValues`) is left out, and a flag the record always "
                "holds that the platform left out is written `false` (that entry's `valueWildcard`).",
      .apply = "A configuration that writes the same record otherwise plans no change.",
      .match = "Write the condition exception as it was written; the plan after the import is empty.",
      .attributes = {{"condition_exception", tfplugin::value::Stored::kOwnForm}}};
  // An action the schema leaves optional (an update keeps the stored one) is still needed to
  // create: refused at plan as the create refuses it, before a version is cloned.
  if (m.action_computed) {
    namespace value = tfplugin::value;
    // Appended after `a.rules` is assigned, since that assignment replaces the whole list. It
    // applies to creating only, so an update may still leave the action out. For `rule_action` the
    // message reads "value not found: rule_action".
    a.rules.push_back(value::Rule::RequiredWhen(m.action_attr, value::When::Creating())
                          .AsWritten()
                          .At({value::RuleStep::kPlan, value::RuleStep::kApply})
                          .Says("value not found: " + m.action_attr));
  }
  return a;
}

// ---- data sources ----

// The one listed entry's action and condition exception (the JSON null when it has none).
template <typename Item>
Status WriteSingle(sdk::ResourceData& d, std::string_view action_attr, const Item& item) {
  TIVRAK_RETURN_IF_ERROR(Set(d, action_attr, item.Action));
  // Plain marshalling, unlike the normalized text in HeldOf: this attribute is computed only, so
  // there is no configured text it has to match. An absent exception is therefore written as null
  // here, and as an empty string in the resources.
  TIVRAK_ASSIGN_OR_RETURN(std::string ce, json::Marshal(item.ConditionException));
  return Set(d, "condition_exception", ce);
}

// What sets one listing data source apart from another; ListingDataSource adds the arguments and
// outputs they share.
struct Listing {
  std::string name;
  // Decides the name and type of the optional filter, `attack_group` as a string or `rule_id` as
  // an integer, and with it which argument of `read` is filled.
  bool by_group = false;
  std::string action_attr;
  std::string child_text, action_text, exception_text;
  NothingMatches nothing_matches{};
  // Sends the listing and writes the outputs. Just one of the last two arguments carries the
  // filter, as `by_group` says; the other stays 0 or empty, and each listing below leaves that one
  // unnamed.
  std::function<Result<Output>(Reading&, int64_t rule_id, const std::string& group)> read;
};

// Turns a Listing into a data source, and puts a step before its `read` that fetches the one
// filter attribute the schema declares.
sdk::Resource ListingDataSource(Listing l) {
  const bool by_group = l.by_group;
  // Only this member is moved out, so the name and texts of `l` can still be used in the schema
  // below. The inner closure then keeps its own copies of `read` and `by_group`, because `l` ends
  // with this call.
  auto read = std::move(l.read);
  return DataSource({
      .name = l.name,
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg()},
                 {by_group ? "attack_group" : "rule_id",
                  (by_group ? sdk::String() : sdk::Int()).Optional().Description(l.child_text)},
                 {l.action_attr, sdk::String().Computed().Description(l.action_text)},
                 {"condition_exception", sdk::String().Computed().Description(l.exception_text)},
                 {"json", JSONAttr()},
                 {"output_text", OutputTextAttr()}},
      .nothing_matches = std::move(l.nothing_matches),
      .read = [by_group, read](Reading& r) -> Result<Output> {
        // Both start at their zero values and only one is assigned. Asking for the other attribute
        // would name one that this schema does not have.
        int64_t rule_id = 0;
        std::string group;
        if (by_group) {
          TIVRAK_ASSIGN_OR_RETURN(group, OptionalString(r.d, "attack_group"));
        } else {
          TIVRAK_ASSIGN_OR_RETURN(rule_id, OptionalInt(r.d, "rule_id"));
        }
        return read(r, rule_id, group);
      },
  });
}

}  // namespace

// Of the four resources here, this is the one whose action may be left out of a configuration, and
// the one that uses the rule's own check for "none" with a condition exception.
sdk::Resource RuleResource() {
  const Member m{.name = "Rule",
           .gone = "Rule",
           .label = "rule",
           .action_attr = "rule_action",
           .action_computed = true,
           .rule_plan_check = true,
           .suppress = SuppressEquivalentJSONDiffsConditionException,
           .child_text = "Unique identifier of the rule",
           .action_text = "Action to be taken when the rule is triggered",
           .exception_text = "JSON-formatted condition and exception information for the rule",
           .put_call = "UpdateRule",
           .get_call = "GetRule",
           .remove_call = "UpdateRule"};
  ChildAction a = FirewallAction(m);
  // Must run before the move below: until then `a` has no way to write or read a rule.
  RuleCalls<&api::APPSEC::UpdateRule, &api::APPSEC::GetRule>(a, m.get_call);
  return ChildActionResource(std::move(a));
}

// The action is required here, unlike for a rule in force. The attribute is still `rule_action`,
// although the matching data source calls its own `eval_rule_action`.
sdk::Resource EvalRuleResource() {
  const Member m{.name = "EvalRule",
           .gone = "Evaluation Rule",
           .label = "evalRule",
           .action_attr = "rule_action",
           .suppress = SuppressEquivalentJSONDiffsConditionException,
           .child_text = "Unique identifier of the evaluation rule being modified",
           .action_text = "Action to be taken when the evaluation rule is triggered",
           .exception_text = "JSON-formatted condition and exception information for the evaluation rule",
           .put_call = "UpdateEvalRule",
           .get_call = "GetEvalRule",
           .remove_call = "UpdateEvalRule"};
  ChildAction a = FirewallAction(m);
  // The two template arguments pick the evaluation endpoints. The names in `m` do not, so a change
  // of endpoint has to be made in both places to keep the reported name true.
  RuleCalls<&api::APPSEC::UpdateEvalRule, &api::APPSEC::GetEvalRule>(a, m.get_call);
  return ChildActionResource(std::move(a));
}

// The child is a named group, so `by_group` and GroupCalls go together. Removal is reported as
// "RemoveAttackGroup" but runs UpdateAttackGroup with the action "none" and an empty exception.
sdk::Resource AttackGroupResource() {
  const Member m{.name = "AttackGroup",
           .gone = "Attack Group",
           .label = "attackGroup",
           .by_group = true,
           .action_attr = "attack_group_action",
           .suppress = SuppressEquivalentRecordDiffs<api::AttackGroupConditionException>,
           .child_text = "Unique name of the attack group to be modified",
           .action_text = "Action to be taken when the attack group is triggered",
           .exception_text = "JSON-formatted condition and exception information for the attack group",
           .put_call = "updateAttackGroup",
           .get_call = "getAttackGroup",
           .remove_call = "RemoveAttackGroup"};
  ChildAction a = FirewallAction(m);
  GroupCalls<&api::APPSEC::UpdateAttackGroup, &api::APPSEC::GetAttackGroup>(a, m.get_call);
  return ChildActionResource(std::move(a));
}

// Compares condition exceptions by the same record type as the group in force, so two texts equal
// for one are equal for the other. Its removal is likewise an update, sent through UpdateEvalGroup
// under the name "RemoveEvalGroup".
sdk::Resource EvalGroupResource() {
  const Member m{.name = "EvalGroup",
           .gone = "Evaluation Attack Group",
           .label = "evalGroup",
           .by_group = true,
           .action_attr = "attack_group_action",
           .suppress = SuppressEquivalentRecordDiffs<api::AttackGroupConditionException>,
           .child_text = "Unique identifier of the evaluation attack group being modified",
           .action_text = "Action to be taken when the attack group is triggered",
           .exception_text = "JSON-formatted condition and exception information for the evaluation attack group",
           .put_call = "updateEvalGroup",
           .get_call = "getEvalGroup",
           .remove_call = "RemoveEvalGroup"};
  ChildAction a = FirewallAction(m);
  // Both method pointers have to be of the evaluation pair: reading from the other pair would
  // compare the group under evaluation with the values of the one in force.
  GroupCalls<&api::APPSEC::UpdateEvalGroup, &api::APPSEC::GetEvalGroup>(a, m.get_call);
  return ChildActionResource(std::move(a));
}

// The rules, in the table of the policy's firewall mode: the adaptive modes add the advanced
// exceptions. Action, condition exception and JSON only when one rule is listed.
sdk::Resource RulesDataSource() {
  return ListingDataSource({
      .name = "dataSourceRulesRead",
      .action_attr = "rule_action",
      .child_text = "Unique identifier of a specific rule for which to retrieve information",
      .action_text = "The action to take when the specified rule is triggered",
      .exception_text = "The condition and exception information for the specific rule if one was specified",
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r, int64_t rule_id, const std::string&) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(auto rules, s.Call("getRules", s.client->GetRules(
                                                                   s.ctx, {r.config_id, r.version, r.policy_id, rule_id})));
        // The mode serves only to choose the table below, but a failure to read it still fails the
        // whole data source, even when the rules were listed.
        TIVRAK_ASSIGN_OR_RETURN(auto mode,
                                s.Call("getWAFMode", s.client->GetWAFMode(s.ctx, ModeRequest(r.config_id, r.version, r.policy_id))));
        // Any other mode, including one not known here, falls back to the plain rules table.
        const bool ukw = mode.Mode == "UKW_AUTO" || mode.Mode == "UKW_MANUAL";
        // Counted before `rules` is moved into Show. With no rule or several, the action and
        // condition exception are not written.
        const bool one = rules.Rules.size() == 1;
        if (one) TIVRAK_RETURN_IF_ERROR(WriteSingle(r.d, "rule_action", rules.Rules[0]));
        // The last argument asks for the JSON output, so two listed rules give a table and no
        // JSON.
        return Show(std::move(rules), ukw ? "UKWRulesWithConditionExceptionDS" : "RulesWithConditionExceptionDS", one);
      },
  });
}

// Shows evaluation rules through the table made for rules in force, while the JSON keeps the
// evaluation response's own form. That is why the JSON is built apart from the table.
sdk::Resource EvalRulesDataSource() {
  return ListingDataSource({
      .name = "dataSourceEvalRulesRead",
      .action_attr = "eval_rule_action",
      .child_text = "Unique identifier of the evaluation rule for which to retrieve information",
      .action_text = "Action to be taken for the evaluation rule if one was specified",
      .exception_text = "JSON-formatted condition and exception information for the rule if one was specified",
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r, int64_t rule_id, const std::string&) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(auto rules, s.Call("getEvalRules", s.client->GetEvalRules(
                                                                       s.ctx, {r.config_id, r.version, r.policy_id, rule_id})));
        const bool one = rules.Rules.size() == 1;
        std::optional<std::string> text;
        if (one) {
          TIVRAK_RETURN_IF_ERROR(WriteSingle(r.d, "eval_rule_action", rules.Rules[0]));
          // Marshalled before the entries are moved out below; afterwards the response would no
          // longer hold the listed rule.
          TIVRAK_ASSIGN_OR_RETURN(text, json::Marshal(rules));
        }
        // The table is the rules table over the same entries.
        api::GetRulesResponse as_rules;
        as_rules.Rules = std::move(rules.Rules);
        // False keeps Show from producing JSON out of the borrowed rules response.
        TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(as_rules), "RulesWithConditionExceptionDS", false));
        // Still without a value unless exactly one rule was listed, so several rules leave the
        // JSON unset.
        out.json = std::move(text);
        return out;
      },
  });
}

// The attack groups; JSON whatever the number listed.
sdk::Resource AttackGroupsDataSource() {
  return ListingDataSource({
      .name = "dataSourceAttackGroupsRead",
      .by_group = true,
      .action_attr = "attack_group_action",
      .child_text = "Unique identifier of the attack group for which to retrieve information",
      .action_text = "The action to be taken for the attack group if one was specified",
      .exception_text = "The condition and exception information for the attack group if one was specified",
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r, int64_t, const std::string& group) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(auto groups, s.Call("getAttackGroups", s.client->GetAttackGroups(
                                                                           s.ctx, {r.config_id, r.version, r.policy_id, group})));
        // The size is checked while `groups` still owns its entries; the next statement moves them
        // away.
        if (groups.AttackGroups.size() == 1)
          TIVRAK_RETURN_IF_ERROR(WriteSingle(r.d, "attack_group_action", groups.AttackGroups[0]));
        return Show(std::move(groups), "AttackGroupDS", true);
      },
  });
}

// Differs from the listing of groups in force in its JSON, which is given only when exactly one
// group is listed.
sdk::Resource EvalGroupsDataSource() {
  return ListingDataSource({
      .name = "dataSourceEvalGroupsRead",
      .by_group = true,
      .action_attr = "attack_group_action",
      .child_text = "Unique identifier of the evaluation group for which to retrieve information",
      .action_text = "Action to be taken for the evaluation group if one was specified",
      .exception_text = "JSON-formatted condition and exception information for the evaluation group if one was specified",
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r, int64_t, const std::string& group) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(auto groups, s.Call("getEvalGroups", s.client->GetEvalGroups(
                                                                         s.ctx, {r.config_id, r.version, r.policy_id, group})));
        // The evaluation response also keeps its entries in `AttackGroups`. The count is taken
        // here because the last line both moves the response and needs the answer.
        const bool one = groups.AttackGroups.size() == 1;
        if (one) TIVRAK_RETURN_IF_ERROR(WriteSingle(r.d, "attack_group_action", groups.AttackGroups[0]));
        return Show(std::move(groups), "EvalGroupDS", one);
      },
  });
}

}  // namespace tivrak::provider::products::appsec
