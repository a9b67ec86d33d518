// Script behavior rules (the client-side protection rules of a security policy): the resource
// tivrak_appsec_script_behavior_rule and the data sources of one rule and of all, each rule's
// nested conditions flattened into attributes. The platform numbers a rule when it makes it; the
// rule is found again by that number in the policy's list.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/importid/importid.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/typed.h"
#include "provider/core/validators/validators.h"
#include "provider/products/appsec/protections/policy_child.h"
#include "provider/products/appsec/protections/protections.h"
#include "provider/products/appsec/protections/typed_values.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/versions.h"
#include "tfplugin/framework/planmodifiers.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;
namespace value = tfplugin::value;
using framework::Attribute;
using framework::Int64;
using framework::String;
using typed::Op;

// One rule of a policy; the resource and the single data source.
struct RuleModel {
  Int64 config_id;
  String security_policy_id;
  Int64 rule_id;
  String rule_name, rule_description, activity_type, action, page_condition;
  framework::List page_values;
  String script_type, script_condition;
  framework::List script_values;
  String activity_values_condition;
  framework::List activity_values;
  // The names listed here are also the attribute names of the schema that Identified builds, so a
  // member, its entry in this list and its attribute have to be renamed together.
  TIVRAK_MODEL(RuleModel, config_id, security_policy_id, rule_id, rule_name, rule_description, activity_type,
               action, page_condition, page_values, script_type, script_condition, script_values,
               activity_values_condition, activity_values)
};

// The same rule as an element of RulesModel, without the configuration and policy IDs, which the
// list carries once. Fill is a template over both models, so the members they share must keep the
// same names and types. A new rule attribute has to be added to both structs and their
// TIVRAK_MODEL lists, to Fill and to RuleAttributes, and to Body if it is to be sent.
struct RuleItemModel {
  Int64 rule_id;
  String rule_name, rule_description, activity_type, action, page_condition;
  framework::List page_values;
  String script_type, script_condition;
  framework::List script_values;
  String activity_values_condition;
  framework::List activity_values;
  TIVRAK_MODEL(RuleItemModel, rule_id, rule_name, rule_description, activity_type, action, page_condition,
               page_values, script_type, script_condition, script_values, activity_values_condition,
               activity_values)
};

// The two IDs are the lookup's input, from the configuration; rules is its computed result.
struct RulesModel {
  Int64 config_id;
  String security_policy_id;
  framework::Nested<std::vector<RuleItemModel>> rules;
  TIVRAK_MODEL(RulesModel, config_id, security_policy_id, rules)
};

// The rule's attributes from the platform's record. An empty description or script type is
// none; the model's empty text stays, as it means the same.
template <typename M>
void Fill(M& m, const api::ClientSideProtectionRuleBody& r) {
  // There are three outcomes: a text from the platform is stored, an empty answer leaves a known
  // "" as it is, and otherwise the field becomes null. With rule_description = "" and an empty
  // answer the state keeps "" and so equals the configuration, where null would show up as a
  // difference. A stored "old" that the platform now reports as empty becomes null.
  auto optional = [](String& field, const std::string& text) {
    if (!text.empty()) {
      field = String::Known(text);
    } else if (!(field.IsKnown() && field.ValueString().empty())) {
      field = String::Null();
    }
  };
  // The IDs are not touched here: callers set them first, and ReadRule needs rule_id to pick the
  // record in the first place.
  m.rule_name = String::Known(r.RuleName);
  optional(m.rule_description, r.Description);
  m.activity_type = String::Known(r.ActivityType);
  m.action = String::Known(r.Action);
  m.page_condition = String::Known(r.Conditions.Page.Condition);
  m.page_values = TextList(r.Conditions.Page.Values);
  optional(m.script_type, r.Conditions.Script.ScriptType);
  m.script_condition = String::Known(r.Conditions.Script.Condition);
  m.script_values = TextList(r.Conditions.Script.Values);
  m.activity_values_condition = String::Known(r.Conditions.ActivityTypeValues.Condition);
  m.activity_values = TextList(r.Conditions.ActivityTypeValues.Values);
}

// The rule's body; `ctx` learns what wrote the members its record checks.
api::ClientSideProtectionRuleBody Body(const Context& ctx, const RuleModel& m) {
  Rehearsal::Wrote(ctx, "rule_name", "Body.RuleName");
  Rehearsal::Wrote(ctx, "activity_type", "Body.ActivityType");
  Rehearsal::Wrote(ctx, "action", "Body.Action");
  // RuleID stays unset in what this returns. That suits Create, where the platform has yet to give
  // the number; Update adds it to the body afterwards.
  api::ClientSideProtectionRuleBody b;
  b.RuleName = m.rule_name.ValueString();
  b.Description = m.rule_description.ValueString();
  b.ActivityType = m.activity_type.ValueString();
  b.Action = m.action.ValueString();
  // These three are filled by position. Page and activity type values take the condition and then
  // the values, but the script takes its type first. Type and condition are both text, so swapping
  // them would still compile and send each under the other's name.
  b.Conditions.Page = {m.page_condition.ValueString(), TextsOf(m.page_values)};
  b.Conditions.Script = {m.script_type.ValueString(), m.script_condition.ValueString(), TextsOf(m.script_values)};
  b.Conditions.ActivityTypeValues = {m.activity_values_condition.ValueString(), TextsOf(m.activity_values)};
  return b;
}

// Lists the policy's rules in the configuration's latest version. The single lookup in ReadRule
// and the data source of all rules both go through here, so they look at the same version and
// report a failed listing in the same words. If the version cannot be found, no listing is tried.
Result<api::ListClientSideProtectionRulesResponse> List(Op& op, int64_t config_id, const std::string& policy_id) {
  auto client = op.Client(api::Client);
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, LatestVersion(op, *client, config_id, "getting latest config version"));
  auto listed = client->ListClientSideProtectionRules(op.ctx, {config_id, version, policy_id});
  if (!listed.ok()) return op.AddAPIError("listing script behavior rules", listed.error());
  return listed;
}

// The rule of the model's ID; ErrObjectGone when the policy lists none (rules without an ID never
// match).
Status ReadRule(Op& op, RuleModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(api::ListClientSideProtectionRulesResponse rules,
                          List(op, m.config_id.ValueInt64(), m.security_policy_id.ValueString()));
  // The first record whose number equals rule_id fills the model. With rule_id 7 and records
  // numbered 3, none and 7, the second is passed over before its number is dereferenced and the
  // third is used. When nothing matches, the model is left as it was.
  for (const auto& r : rules) {
    if (r.RuleID && *r.RuleID == m.rule_id.ValueInt64()) {
      Fill(m, r);
      return Ok();
    }
  }
  return ErrObjectGone;
}

// Reads the rule again after a write, so that the state holds the platform's record and not just
// what was sent. A missing rule becomes an ordinary error here, because the resource lists
// ErrObjectGone among its `gone` errors and a rule just written must not pass for one removed
// elsewhere. The lookup uses the latest version, so the write must have gone to that version for
// the rule to be found.
Status ReadBack(Op& op, RuleModel& m, const char* summary, const char* when) {
  Status st = ReadRule(op, m);
  if (!st.ok() && Is(st.error(), ErrObjectGone))
    return op.AddError(summary, fmt::format("rule {} not found after {}", m.rule_id.ValueInt64(), when));
  return st;
}

// The version that a write may go to, as opposed to the latest one that List reads. Create, Update
// and Delete each ask for it before their call, so a configuration without such a version fails
// before any rule is changed.
Result<int64_t> Editable(Op& op, api::APPSEC& client, int64_t config_id) {
  Result<int64_t> version = GetModifiableConfigVersion(op.ctx, config_id, "scriptBehaviorRule", client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("getting modifiable config version", version.error());
  return version;
}

// Sends the rule without a number, takes the number from the answer and reads the rule back by it.
// An error before the number is stored leaves rule_id unset in the model.
Status Create(Op& op, RuleModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Editable(op, *client, config_id));
  auto made = client->CreateClientSideProtectionRule(
      op.ctx, {config_id, version, m.security_policy_id.ValueString(), Body(op.ctx, m)});
  if (!made.ok()) return op.AddAPIError("creating script behavior rule", made.error());
  // Without a number the rule could not be found, updated or deleted later, so an answer that
  // lacks one counts as a failure even though the call succeeded.
  if (!made->RuleID) return op.AddError("creating script behavior rule", "API did not return a rule ID");
  // The rule exists from here on: a failure below leaves it in state, tainted.
  m.rule_id = Int64::Known(*made->RuleID);
  return ReadBack(op, m, "reading created rule", "creation");
}

// Rewrites the whole rule under its existing number, then reads it back. The policy is the same as
// in the prior state, since a change of security_policy_id replaces the resource instead of
// updating it.
Status Update(Op& op, RuleModel& m, const RuleModel& prior) {
  // This must come before the request is built and before ReadBack, as both take the number from
  // m.
  m.rule_id = prior.rule_id;
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Editable(op, *client, config_id));
  Rehearsal::Filled(op.ctx, "RuleID", "the rule's number its create gave, in state");
  api::UpdateClientSideProtectionRuleRequest req{config_id, version, m.security_policy_id.ValueString(),
                                                 m.rule_id.ValueInt64(), Body(op.ctx, m)};
  // The number goes out twice, once in the request's own ID and once in the body, and both come
  // from m so that they agree.
  req.Body.RuleID = m.rule_id.ValueInt64();
  auto changed = client->UpdateClientSideProtectionRule(op.ctx, req);
  if (!changed.ok()) return op.AddAPIError("updating script behavior rule", changed.error());
  return ReadBack(op, m, "reading updated rule", "update");
}

// Removes the rule from the editable version by its number. Nothing is read back, so success rests
// on the platform's answer to the call alone.
Status Delete(Op& op, const RuleModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Editable(op, *client, config_id));
  Status deleted = client->DeleteClientSideProtectionRule(
      op.ctx, {config_id, version, m.security_policy_id.ValueString(), m.rule_id.ValueInt64()});
  if (!deleted.ok()) return op.AddAPIError("deleting script behavior rule", deleted.error());
  return Ok();
}

// "configID:policyID:ruleID", both numbers in decimal and nothing after them.
const importid::Format& RuleImportID() {
  // Built once, on first use, and returned by reference: Import parses with it and the resource
  // takes its documented import form from it, so the two cannot drift apart. The order of the
  // parts fixes the indexes that Import reads.
  static const importid::Format kID =
      importid::Format(":", {importid::Part("CONFIG_ID")
                                 .Int()
                                 .Say({"invalid import ID", "config_id must be an integer, got {value:q}"})
                                 .Attribute("config_id"),
                             importid::Part("POLICY_ID").Attribute("security_policy_id"),
                             importid::Part("RULE_ID")
                                 .Int()
                                 .Say({"invalid import ID", "rule_id must be an integer, got {value:q}"})
                                 .Attribute("rule_id")})
          .WrongCount({"invalid import ID", "invalid import ID {id:q}: expected format is '{form}'"});
  return kID;
}

// Sets only the three IDs; the read that follows an import finds the rule by them and fills in the
// rest. "12:pol_1:345" gives configuration 12, policy "pol_1" and rule 345, while "pol_1:345" has
// too few parts and gets the WrongCount message.
Status Import(Op& op, std::string_view id, RuleModel& m) {
  Result<importid::Parts> parts = RuleImportID().Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  m.config_id = Int64::Known(parts->Int(0));
  m.security_policy_id = String::Known(parts->Text(1));
  m.rule_id = Int64::Known(parts->Int(2));
  return Ok();
}

// The rule's attributes: as the resource configures them, or computed (the data sources).
std::vector<Attribute> RuleAttributes(AttributesOf of) {
  const bool resource = of == AttributesOf::kResource;
  // For a data source the attribute is Computed whatever `optional` says, since its value comes
  // from the platform. Only the resource tells optional from required.
  auto attr = [resource](Attribute a, bool optional = false) {
    if (!resource) return std::move(a).Computed();
    return optional ? std::move(a).Optional() : std::move(a).Required();
  };
  auto text = [&](const char* name, const char* description, bool optional = false) {
    return attr(framework::StringAttribute(name).Description(description), optional);
  };
  // What every write of a rule must carry (the client refuses a rule without it).
  auto needed = [&](const char* name, const char* description) {
    // The check is added for the resource only, as it is meant for text that a user writes and a
    // computed attribute has none.
    Attribute a = text(name, description);
    return resource ? std::move(a).Validators({validators::NotEmptyString()}) : a;
  };
  auto texts = [&](const char* name, const char* description) {
    return attr(framework::ListAttribute(name, value::Type::String()).Description(description));
  };
  return {
      needed("rule_name", "A name that tells the rule apart from the policy's other script behavior rules."),
      text("rule_description", "Free text that says what the rule is for; empty when there is none.", true),
      needed("activity_type", "Type of activity the rule controls."),
      needed("action", "Action taken when the rule conditions are matched."),
      text("page_condition", "Condition type for matching page URLs."),
      texts("page_values", "Page URL patterns to match."),
      text("script_type", "Type of script to match.", true),
      text("script_condition", "Condition type for matching scripts."),
      texts("script_values", "Script patterns to match."),
      text("activity_values_condition", "Condition type for matching activity type values."),
      texts("activity_values", "Activity type values to match."),
  };
}

// The rule's attributes after the IDs that name it.
std::vector<Attribute> Identified(AttributesOf of) {
  const bool resource = of == AttributesOf::kResource;
  Attribute config_id = ConfigIDAttribute(resource ? Held::kToItsObject : Held::kNot);
  // The resource's policy is replaced rather than held.
  Attribute policy_id = PolicyIDAttribute(Held::kNot);
  Attribute rule_id = framework::Int64Attribute("rule_id").Description("Unique identifier of the rule.");
  if (resource) {
    // A rule's number is looked up within its policy, so a new policy means deleting the rule and
    // creating another, not updating it in place.
    policy_id = std::move(policy_id).PlanModifiers({framework::RequiresReplace()});
    // An update keeps the number, so the plan can carry it over from state. Without this modifier
    // an update would plan rule_id as unknown, and whatever refers to it would look changed too.
    rule_id = std::move(rule_id).Computed().PlanModifiers({framework::UseStateForUnknown()});
  } else {
    // The single data source is told which rule to look up, so here the number is input.
    rule_id = std::move(rule_id).Required();
  }
  std::vector<Attribute> out = {std::move(config_id), std::move(policy_id), std::move(rule_id)};
  for (Attribute& a : RuleAttributes(of)) out.push_back(std::move(a));
  return out;
}

}  // namespace

// The identity, the import ID and the `gone` list all rest on how a rule is found. ErrObjectGone
// stands for a policy whose list lacks the number, and status 404 for an answer from the platform
// itself.
framework::ResourceFactory ScriptBehaviorRuleResource() {
  return typed::NewResource<RuleModel>({
      .type_name = "tivrak_appsec_script_behavior_rule",
      .name = "Script Behavior Rule",
      .identity = {"config_id", "security_policy_id", "rule_id"},
      .import_id = RuleImportID().ImportID(),
      .gone = {ErrObjectGone, api::StatusError(404)},
      .schema =
          [] {
            return framework::Schema{.description = "Manages a script behavior rule for a security policy.",
                                     .attributes = Identified(AttributesOf::kResource)};
          },
      .create = Create,
      .read = ReadRule,
      .update = Update,
      .delete_ = Delete,
      .destroys = tfplugin::value::Destroys::Deletes("the rule from the editable configuration version"),
      .import = Import,
  });
}

// Shares the model and ReadRule with the resource, but a missing rule is treated differently: the
// configuration asked for that very rule, so its absence is an error that names the rule and the
// policy.
framework::DataSourceFactory ScriptBehaviorRuleDataSource() {
  return typed::NewDataSource<RuleModel>({
      .type_name = "tivrak_appsec_script_behavior_rule",
      .name = "Script Behavior Rule",
      .schema =
          [] {
            return framework::Schema{.markdown_description = "Retrieves a single script behavior rule for a security policy.",
                                     .attributes = Identified(AttributesOf::kDataSource)};
          },
      .nothing_matches = typed::NothingMatches::Error(),
      .read = [](Op& op, RuleModel& m) -> Status {
        // The error has to be told apart before it is returned: only ErrObjectGone gets the new
        // message, and other failures pass through unchanged.
        Status st = ReadRule(op, m);
        if (!st.ok() && Is(st.error(), ErrObjectGone)) {
          return op.AddError("reading script behavior rule",
                             fmt::format("rule {} not found in policy {}", m.rule_id.ValueInt64(),
                                         Quote(m.security_policy_id.ValueString())));
        }
        return st;
      },
  });
}

// Lists a policy's rules in the order the platform gives them. A policy without rules is a valid,
// empty result here, unlike a missing rule in the single data source.
framework::DataSourceFactory ScriptBehaviorRulesDataSource() {
  return typed::NewDataSource<RulesModel>({
      .type_name = "tivrak_appsec_script_behavior_rules",
      .name = "Script Behavior Rules",
      .schema =
          [] {
            // RuleAttributes leaves out the number, because the resource, the single data source
            // and this list each declare it differently. Here it is added in front as a computed
            // member.
            std::vector<Attribute> element = RuleAttributes(AttributesOf::kDataSource);
            element.insert(element.begin(),
                           framework::Int64Attribute("rule_id").Computed().Description("Unique identifier of the rule."));
            return framework::Schema{
                .markdown_description = "Retrieves all script behavior rules for a security policy.",
                .attributes = {ConfigIDAttribute(Held::kNot),
                               PolicyIDAttribute(Held::kNot),
                               framework::ListNestedAttribute("rules", std::move(element))
                                   .Computed()
                                   .Description("List of script behavior rules for the security policy.")}};
          },
      .nothing_matches =
          typed::NothingMatches::Empty("rules").UnknownParent({"config_id", "security_policy_id"}),
      .read = [](Op& op, RulesModel& m) -> Status {
        TIVRAK_ASSIGN_OR_RETURN(api::ListClientSideProtectionRulesResponse rules,
                                List(op, m.config_id.ValueInt64(), m.security_policy_id.ValueString()));
        auto& items = m.rules.emplace();  // empty, not null, for a policy without rules
        for (const auto& r : rules) {
          RuleItemModel item;
          // A record without a number is still listed, with rule_id 0, though ReadRule would pass
          // it over.
          item.rule_id = Int64::Known(r.RuleID.value_or(0));
          Fill(item, r);
          items.push_back(std::move(item));
        }
        return Ok();
      },
  });
}

}  // namespace tivrak::provider::products::appsec
