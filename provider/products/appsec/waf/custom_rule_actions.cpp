// tivrak_appsec_custom_rule_action: the action of one custom rule in one security policy,
// written to the editable version and read from the latest one; destroy sets it back to "none".
// The data source lists a policy's custom rule actions.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/validators.h"
#include "provider/products/appsec/waf/custom.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// Create, Update and Delete pass this same label to Modifiable, so whatever it reports about the
// editable version carries one name for all three writes.
constexpr const char* kLabel = "customRuleAction";

// Describes the three-part ID once, for both ParseActionID and the resource's import format.
// Positions 0 and 2 are the numeric parts and position 1 is text, matching the Int and Text calls
// in ParseActionID and the order in which Create writes the ID. A change to the order must be made
// in all of these places. The static is built on the first call, so the returned reference stays
// valid.
const importid::Format& ActionImportID() {
  static const importid::Format kID = HintedFormat(3, "configID:securityPolicyID:customRuleID", {0, 2},
                                                   {"config_id", "security_policy_id", "custom_rule_id"});
  return kID;
}

// Splits an ID such as "123:abcd_1:45" into ConfigID 123, PolicyID "abcd_1" and RuleID 45. The
// result is already an update request, but Version and Action are not filled in: Update and Delete
// must set both before they send it, while Read takes just the three ID fields from it. A
// malformed ID comes back as the parse error, before any call is made.
Result<api::UpdateCustomRuleActionRequest> ParseActionID(std::string_view id) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, ActionImportID().Parse(id));
  api::UpdateCustomRuleActionRequest r;
  r.ConfigID = parts.Int(0);
  r.PolicyID = parts.Text(1);
  r.RuleID = parts.Int(2);
  return r;
}

// Every input is read before the editable version is looked up: a refused write clones nothing.
Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceCustomRuleActionCreate");
  s.Enter();
  api::UpdateCustomRuleActionRequest req;
  TIVRAK_ASSIGN_OR_RETURN(req.ConfigID, ConfigIDOf(s, d));
  TIVRAK_ASSIGN_OR_RETURN(req.PolicyID, RequiredString(d, "security_policy_id"));
  // As written: a 0 is the record's to refuse, at the attribute.
  TIVRAK_ASSIGN_OR_RETURN(req.RuleID, OptionalInt(d, "custom_rule_id"));
  TIVRAK_ASSIGN_OR_RETURN(req.Action, OptionalString(d, "custom_rule_action"));
  TIVRAK_ASSIGN_OR_RETURN(req.Version, s.Modifiable(req.ConfigID, kLabel));
  Rehearsal::Wrote(s.ctx, "custom_rule_id", "ID");
  TIVRAK_RETURN_IF_ERROR(s.Send("createCustomRuleAction", s.client->UpdateCustomRuleAction(s.ctx, req)));
  // Set only after the write has succeeded, so a failed create returns without an ID. The parts
  // must be joined in the order ParseActionID splits them: 123, "abcd_1" and 45 become
  // "123:abcd_1:45".
  d.SetId(fmt::format("{}:{}:{}", req.ConfigID, req.PolicyID, req.RuleID));
  return Ok();
}

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceCustomRuleActionRead");
  s.Enter();
  // The ID is the sole input of a read, which lets the same function serve an import, where no
  // attribute has a value yet.
  TIVRAK_ASSIGN_OR_RETURN(auto id, ParseActionID(d.Id()));
  // Asks for the latest version and not for the editable one, since a read must not cause a
  // version to be cloned.
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.ConfigID));
  // A rule without an action in the policy reads as the empty action, so the plan sets it again.
  TIVRAK_ASSIGN_OR_RETURN(auto held, s.Call("getCustomRuleAction", s.client->GetCustomRuleAction(
                                                                        s.ctx, {id.ConfigID, version, id.PolicyID, id.RuleID})));
  // The three identifying attributes are written back from the ID and not from the answer; after
  // an import this is what fills them. Only the action comes from the platform.
  return SetAll(d, {{"config_id", sdk::Val::Int64(id.ConfigID)},
                    {"security_policy_id", id.PolicyID},
                    {"custom_rule_id", sdk::Val::Int64(id.RuleID)},
                    {"custom_rule_action", held.Action}});
}

// Policy and rule always come from the ID; a new custom_rule_id replaces the resource.
Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceCustomRuleActionUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(auto req, ParseActionID(d.Id()));
  // With the action and the version set, the parsed request is complete; nothing else of the
  // configuration is sent.
  TIVRAK_ASSIGN_OR_RETURN(req.Action, OptionalString(d, "custom_rule_action"));
  TIVRAK_ASSIGN_OR_RETURN(req.Version, s.Modifiable(req.ConfigID, kLabel));
  Rehearsal::Wrote(s.ctx, "custom_rule_id", "ID");
  return s.Send("updateCustomRuleAction", s.client->UpdateCustomRuleAction(s.ctx, req));
}

// Destroy leaves the rule in the policy with the action "none".
Status Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceCustomRuleActionDelete");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(auto req, ParseActionID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(req.Version, s.Modifiable(req.ConfigID, kLabel));
  // Uses the same call as an update, because "none" is simply another action value. Leaving Action
  // unset here would send the default value instead of switching the rule off.
  req.Action = "none";
  return s.Send("removeCustomRuleAction", s.client->UpdateCustomRuleAction(s.ctx, req));
}

}  // namespace

// The wrapped read is built once and handed to create and update as well as to read, so all three
// fill the state through the same code. Both identifying keys of the rule in the ID have to match
// the schema names given in ActionImportID.
sdk::Resource CustomRuleActionResource() {
  sdk::CrudFunc read = ReadOrRemove("Custom Rule Action", Read);
  return SettingResource({
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg()},
                 {"custom_rule_id",
                  sdk::Int().Required().ForceNew().Description(
                      "Unique identifier of the custom rule whose action is being modified")},
                 {"custom_rule_action", sdk::String()
                                            .Required()
                                            .Validate(ValidateActions())
                                            .Description("Action to be taken when the custom rule is invoked")}},
      .create = schemamap::ThenRead(Create, read),
      .read = read,
      .update = UpdateThenRead(Update, read),
      .delete_ = RunDelete(Delete),
      .destroys = tfplugin::value::Destroys::WritesDefaults("in the editable configuration version it writes "
                                                            "`custom_rule_action = \"none\"`: the rule stays "
                                                            "in the policy"),
      .import_id = ActionImportID().ImportID(),
  });
}

sdk::Resource CustomRuleActionsDataSource() {
  return DataSource({
      .name = "dataSourceCustomRuleActionsRead",
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg()},
                 {"custom_rule_id",
                  sdk::Int().Optional().Description("Unique identifier of the custom rule for which to return information")},
                 {"output_text", OutputTextAttr()}},
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r) -> Result<Output> {
        // The rule number goes into the request as a filter; the answer is not filtered again
        // here.
        TIVRAK_ASSIGN_OR_RETURN(int64_t rule_id, OptionalInt(r.d, "custom_rule_id"));
        TIVRAK_ASSIGN_OR_RETURN(auto actions, r.step.Call("getCustomRuleActions",
                                                          r.step.client->GetCustomRuleActions(
                                                              r.step.ctx, {r.config_id, r.version, r.policy_id, rule_id})));
        // The schema above has no json attribute, so the JSON output is switched off. Adding such
        // an attribute means changing this argument too.
        return Show(std::move(actions), "customRuleAction", /*with_json=*/false);
      },
  });
}

}  // namespace tivrak::provider::products::appsec
