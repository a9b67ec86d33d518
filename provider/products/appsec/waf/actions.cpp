// The action family: the action and condition exception of one rule or attack group of a policy,
// in force (tivrak_appsec_rule, _attack_group) or under evaluation (_eval_rule, _eval_group), and
// the data sources that list them. Each member is a row of names, texts and its two calls; the
// steps are shared.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "apiclient/appsec/appsec.h"
#include "base/json.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/normalize.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/suppress.h"
#include "provider/products/appsec/validators.h"
#include "provider/products/appsec/waf/waf.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// The child a member acts on: a rule by number or an attack group by name.
struct Target {
  int64_t config_id = 0;
  int64_t version = 0;
  std::string policy_id{};
  int64_t rule_id = 0;
  std::string group{};
};

// What the platform holds for the child.
struct Held {
  std::string action;
  std::optional<std::string> condition_exception;  // canonical text; none when it has none
};

struct Member {
  std::string name;   // the steps' names: resource<name>Create ...
  std::string gone;   // the warning's "<gone> not found"
  std::string label;  // the version look-up's label
  bool by_group = false;
  std::string action_attr;
  bool action_computed = false;
  bool rule_plan_check = false;  // refuse "none" with a condition exception at plan time too
  sdk::DiffSuppressFunc suppress;
  std::string child_text, action_text, exception_text;
  std::string put_call, get_call, remove_call;
  std::function<Status(const Step&, std::string_view call, const Target&, std::string action, std::string ce)>
      put{};
  std::function<Result<Held>(const Step&, const Target&)> get{};
};

std::string_view ChildAttr(const Member& m) { return m.by_group ? "attack_group" : "rule_id"; }

template <typename R>
Result<Held> HeldOf(const R& r) {
  Held h{r.Action, std::nullopt};
  if (r.ConditionException) {
    TIVRAK_ASSIGN_OR_RETURN(std::string text, MarshalNormalize(*r.ConditionException));
    h.condition_exception = std::move(text);
  }
  return h;
}

// The calls of a rule member (UpdateRule/GetRule or their evaluation twins).
template <auto Update, auto Get>
void RuleCalls(Member& m) {
  m.put = [](const Step& s, std::string_view call, const Target& t, std::string action, std::string ce) {
    api::UpdateRuleRequest req;
    req.ConfigID = t.config_id;
    req.Version = t.version;
    req.PolicyID = t.policy_id;
    req.RuleID = t.rule_id;
    req.Action = std::move(action);
    req.JsonPayloadRaw.text = std::move(ce);
    return s.Send(call, (s.client.get()->*Update)(s.ctx, std::move(req)));
  };
  m.get = [call = m.get_call](const Step& s, const Target& t) -> Result<Held> {
    TIVRAK_ASSIGN_OR_RETURN(auto r, s.Call(call, (s.client.get()->*Get)(
                                                     s.ctx, {t.config_id, t.version, t.policy_id, t.rule_id})));
    return HeldOf(r);
  };
}

template <auto Update, auto Get>
void GroupCalls(Member& m) {
  m.put = [](const Step& s, std::string_view call, const Target& t, std::string action, std::string ce) {
    api::UpdateAttackGroupRequest req;
    req.ConfigID = t.config_id;
    req.Version = t.version;
    req.PolicyID = t.policy_id;
    req.Group = t.group;
    req.Action = std::move(action);
    req.JsonPayloadRaw.text = std::move(ce);
    return s.Send(call, (s.client.get()->*Update)(s.ctx, std::move(req)));
  };
  m.get = [call = m.get_call](const Step& s, const Target& t) -> Result<Held> {
    TIVRAK_ASSIGN_OR_RETURN(auto r, s.Call(call, (s.client.get()->*Get)(
                                                     s.ctx, {t.config_id, t.version, t.policy_id, t.group})));
    return HeldOf(r);
  };
}

std::string IDOf(const Member& m, const Target& t) {
  return m.by_group ? fmt::format("{}:{}:{}", t.config_id, t.policy_id, t.group)
                    : fmt::format("{}:{}:{}", t.config_id, t.policy_id, t.rule_id);
}

Result<Target> ParseTarget(const Member& m, std::string_view id) {
  TIVRAK_ASSIGN_OR_RETURN(
      std::vector<std::string> parts,
      SplitID(id, 3, m.by_group ? "configID:securityPolicyID:group" : "configID:securityPolicyID:ruleID"));
  Target t;
  TIVRAK_ASSIGN_OR_RETURN(t.config_id, ParseID(parts[0]));
  t.policy_id = parts[1];
  if (m.by_group) {
    t.group = parts[2];
  } else {
    TIVRAK_ASSIGN_OR_RETURN(t.rule_id, ParseID(parts[2]));
  }
  return t;
}

struct Wanted {
  std::string action, condition_exception;
};

// The configured pair, checked: "none" cannot carry a condition exception.
Result<Wanted> ReadWanted(const Member& m, const sdk::ResourceData& d) {
  Wanted w;
  TIVRAK_ASSIGN_OR_RETURN(w.action, RequiredString(d, m.action_attr));
  TIVRAK_ASSIGN_OR_RETURN(w.condition_exception, OptionalString(d, "condition_exception"));
  TIVRAK_RETURN_IF_ERROR(ValidateActionAndConditionException(w.action, w.condition_exception));
  return w;
}

// Every input is read and checked before the editable version is looked up: a refused write
// clones no version.
Status Create(const Member& m, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, fmt::format("resource{}Create", m.name));
  s.Enter();
  Target t;
  TIVRAK_ASSIGN_OR_RETURN(t.config_id, RequiredInt(d, "config_id"));
  TIVRAK_ASSIGN_OR_RETURN(t.policy_id, RequiredString(d, "security_policy_id"));
  if (m.by_group) {
    TIVRAK_ASSIGN_OR_RETURN(t.group, RequiredString(d, "attack_group"));
  } else {
    TIVRAK_ASSIGN_OR_RETURN(t.rule_id, RequiredInt(d, "rule_id"));
  }
  TIVRAK_ASSIGN_OR_RETURN(Wanted w, ReadWanted(m, d));
  TIVRAK_ASSIGN_OR_RETURN(t.version, s.Modifiable(t.config_id, m.label));
  TIVRAK_RETURN_IF_ERROR(m.put(s, m.put_call, t, std::move(w.action), std::move(w.condition_exception)));
  d.SetId(IDOf(m, t));
  return Ok();
}

Status Read(const Member& m, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, fmt::format("resource{}Read", m.name));
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(Target t, ParseTarget(m, d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(t.version, s.Latest(t.config_id));
  TIVRAK_ASSIGN_OR_RETURN(Held h, m.get(s, t));
  TIVRAK_RETURN_IF_ERROR(SetAll(d, {{"config_id", sdk::Val::Int64(t.config_id)},
                                    {"security_policy_id", t.policy_id},
                                    {ChildAttr(m), m.by_group ? sdk::Val(t.group) : sdk::Val::Int64(t.rule_id)},
                                    {m.action_attr, h.action}}));
  // A condition exception removed on the platform shows as drift, not as the stored text.
  return Set(d, "condition_exception", h.condition_exception.value_or(""));
}

// The child always comes from the ID: changing it in the configuration replaces the resource.
Status Update(const Member& m, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, fmt::format("resource{}Update", m.name));
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(Target t, ParseTarget(m, d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(Wanted w, ReadWanted(m, d));
  TIVRAK_ASSIGN_OR_RETURN(t.version, s.Modifiable(t.config_id, m.label));
  return m.put(s, m.put_call, t, std::move(w.action), std::move(w.condition_exception));
}

// Destroy leaves the child on the platform with the action "none" and no condition exception.
Status Delete(const Member& m, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, fmt::format("resource{}Delete", m.name));
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(Target t, ParseTarget(m, d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(t.version, s.Modifiable(t.config_id, m.label));
  return m.put(s, m.remove_call, t, "none", "");
}

sdk::Resource MemberResource(Member row) {
  auto m = std::make_shared<const Member>(std::move(row));
  auto step = [m](auto f) {
    return [m, f](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) { return f(*m, ctx, d, meta); };
  };
  sdk::Schema child = m->by_group ? sdk::String() : sdk::Int();
  sdk::Schema action = sdk::String().Validate(ValidateActions).Description(m->action_text);
  action = m->action_computed ? std::move(action).Optional().Computed() : std::move(action).Required();
  sdk::CrudFunc read = ReadOrRemove(m->gone, step(Read));
  sdk::Resource r = SettingResource({
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg(true)},
                 {std::string(ChildAttr(*m)), std::move(child).Required().ForceNew().Description(m->child_text)},
                 {m->action_attr, std::move(action)},
                 {"condition_exception", sdk::String()
                                             .Optional()
                                             .Default("")
                                             .Validate(JSONText())
                                             .DiffSuppress(m->suppress)
                                             .Description(m->exception_text)}},
      .create = schemamap::ThenRead(step(Create), read),
      .read = read,
      .update = UpdateThenRead(step(Update), read),
      .delete_ = schemamap::Run(step(Delete)),
  });
  if (m->rule_plan_check) r.customize_diff = PlanChecks({VerifyIDUnchanged, ValidateRuleActionAndConditionException});
  return r;
}

// ---- data sources ----

// The one listed entry's action and condition exception (the JSON null when it has none).
template <typename Item>
Status WriteSingle(sdk::ResourceData& d, std::string_view action_attr, const Item& item) {
  TIVRAK_RETURN_IF_ERROR(Set(d, action_attr, item.Action));
  TIVRAK_ASSIGN_OR_RETURN(std::string ce, json::Marshal(item.ConditionException));
  return Set(d, "condition_exception", ce);
}

struct Listing {
  std::string name;
  bool by_group = false;
  std::string action_attr;
  std::string child_text, action_text, exception_text;
  std::function<Result<Output>(Reading&, int64_t rule_id, const std::string& group)> read;
};

sdk::Resource ListingDataSource(Listing l) {
  const bool by_group = l.by_group;
  auto read = std::move(l.read);
  return DataSource({
      .name = l.name,
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg(true)},
                 {by_group ? "attack_group" : "rule_id",
                  (by_group ? sdk::String() : sdk::Int()).Optional().Description(l.child_text)},
                 {l.action_attr, sdk::String().Computed().Description(l.action_text)},
                 {"condition_exception", sdk::String().Computed().Description(l.exception_text)},
                 {"json", JSONAttr()},
                 {"output_text", OutputTextAttr()}},
      .read = [by_group, read](Reading& r) -> Result<Output> {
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

sdk::Resource RuleResource() {
  Member m{.name = "Rule",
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
  RuleCalls<&api::APPSEC::UpdateRule, &api::APPSEC::GetRule>(m);
  return MemberResource(std::move(m));
}

sdk::Resource EvalRuleResource() {
  Member m{.name = "EvalRule",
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
  RuleCalls<&api::APPSEC::UpdateEvalRule, &api::APPSEC::GetEvalRule>(m);
  return MemberResource(std::move(m));
}

sdk::Resource AttackGroupResource() {
  Member m{.name = "AttackGroup",
           .gone = "Attack Group",
           .label = "attackGroup",
           .by_group = true,
           .action_attr = "attack_group_action",
           .suppress = SuppressEquivalentJSONDiffsGeneric,
           .child_text = "Unique name of the attack group to be modified",
           .action_text = "Action to be taken when the attack group is triggered",
           .exception_text = "JSON-formatted condition and exception information for the attack group",
           .put_call = "updateAttackGroup",
           .get_call = "getAttackGroup",
           .remove_call = "RemoveAttackGroup"};
  GroupCalls<&api::APPSEC::UpdateAttackGroup, &api::APPSEC::GetAttackGroup>(m);
  return MemberResource(std::move(m));
}

sdk::Resource EvalGroupResource() {
  Member m{.name = "EvalGroup",
           .gone = "Evaluation Attack Group",
           .label = "evalGroup",
           .by_group = true,
           .action_attr = "attack_group_action",
           .suppress = SuppressEquivalentJSONDiffsGeneric,
           .child_text = "Unique identifier of the evaluation attack group being modified",
           .action_text = "Action to be taken when the attack group is triggered",
           .exception_text = "JSON-formatted condition and exception information for the evaluation attack group",
           .put_call = "updateEvalGroup",
           .get_call = "getEvalGroup",
           .remove_call = "RemoveEvalGroup"};
  GroupCalls<&api::APPSEC::UpdateEvalGroup, &api::APPSEC::GetEvalGroup>(m);
  return MemberResource(std::move(m));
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
      .read = [](Reading& r, int64_t rule_id, const std::string&) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(auto rules, s.Call("getRules", s.client->GetRules(
                                                                   s.ctx, {r.config_id, r.version, r.policy_id, rule_id})));
        TIVRAK_ASSIGN_OR_RETURN(auto mode,
                                s.Call("getWAFMode", s.client->GetWAFMode(s.ctx, ModeRequest(r.config_id, r.version, r.policy_id))));
        const bool ukw = mode.Mode == "UKW_AUTO" || mode.Mode == "UKW_MANUAL";
        const bool one = rules.Rules.size() == 1;
        if (one) TIVRAK_RETURN_IF_ERROR(WriteSingle(r.d, "rule_action", rules.Rules[0]));
        return Show(std::move(rules), ukw ? "UKWRulesWithConditionExceptionDS" : "RulesWithConditionExceptionDS", one);
      },
  });
}

sdk::Resource EvalRulesDataSource() {
  return ListingDataSource({
      .name = "dataSourceEvalRulesRead",
      .action_attr = "eval_rule_action",
      .child_text = "Unique identifier of the evaluation rule for which to retrieve information",
      .action_text = "Action to be taken for the evaluation rule if one was specified",
      .exception_text = "JSON-formatted condition and exception information for the rule if one was specified",
      .read = [](Reading& r, int64_t rule_id, const std::string&) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(auto rules, s.Call("getEvalRules", s.client->GetEvalRules(
                                                                       s.ctx, {r.config_id, r.version, r.policy_id, rule_id})));
        const bool one = rules.Rules.size() == 1;
        std::optional<std::string> text;
        if (one) {
          TIVRAK_RETURN_IF_ERROR(WriteSingle(r.d, "eval_rule_action", rules.Rules[0]));
          TIVRAK_ASSIGN_OR_RETURN(text, json::Marshal(rules));
        }
        // The table is the rules table over the same entries.
        api::GetRulesResponse as_rules;
        as_rules.Rules = std::move(rules.Rules);
        TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(as_rules), "RulesWithConditionExceptionDS", false));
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
      .read = [](Reading& r, int64_t, const std::string& group) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(auto groups, s.Call("getAttackGroups", s.client->GetAttackGroups(
                                                                           s.ctx, {r.config_id, r.version, r.policy_id, group})));
        if (groups.AttackGroups.size() == 1)
          TIVRAK_RETURN_IF_ERROR(WriteSingle(r.d, "attack_group_action", groups.AttackGroups[0]));
        return Show(std::move(groups), "AttackGroupDS", true);
      },
  });
}

sdk::Resource EvalGroupsDataSource() {
  return ListingDataSource({
      .name = "dataSourceEvalGroupsRead",
      .by_group = true,
      .action_attr = "attack_group_action",
      .child_text = "Unique identifier of the evaluation group for which to retrieve information",
      .action_text = "Action to be taken for the evaluation group if one was specified",
      .exception_text = "JSON-formatted condition and exception information for the evaluation group if one was specified",
      .read = [](Reading& r, int64_t, const std::string& group) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(auto groups, s.Call("getEvalGroups", s.client->GetEvalGroups(
                                                                         s.ctx, {r.config_id, r.version, r.policy_id, group})));
        const bool one = groups.AttackGroups.size() == 1;
        if (one) TIVRAK_RETURN_IF_ERROR(WriteSingle(r.d, "attack_group_action", groups.AttackGroups[0]));
        return Show(std::move(groups), "EvalGroupDS", one);
      },
  });
}

}  // namespace tivrak::provider::products::appsec
