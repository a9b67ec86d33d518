// tivrak_appsec_waf_mode: how the policy's rule set is upgraded, with the rule-set and evaluation
// details the platform reports beside it; tivrak_appsec_waf_protection: the policy's
// application-layer switch. Both write the editable version and read the latest one.
#include <fmt/format.h>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/templates.h"
#include "provider/products/appsec/waf/waf.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// Handed to every SplitConfigPolicyID call here as the expected form of the ID. It must name the
// parts in the order PolicyID joins them.
constexpr std::string_view kPolicyHint = "configID:securityPolicyID";

// Joins 123 and "abcd_1" into "123:abcd_1". Mode and protection share this form, so the ID alone
// does not tell which of the two resources it belongs to.
std::string PolicyID(int64_t config_id, std::string_view policy_id) {
  return fmt::format("{}:{}", config_id, policy_id);
}

// ---- firewall mode ----

Status SendMode(const Step& s, std::string_view call, int64_t config_id, std::string policy_id, std::string mode,
                std::string_view label) {
  // The editable version is looked up here, after the callers have read their inputs, so a missing
  // value ends the operation before any version is cloned. Create and update both pass through
  // this function and differ only in the call name and in where the policy comes from.
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(config_id, label));
  auto req = VersionRequest<api::UpdateWAFModeRequest>(config_id, version, std::move(policy_id));
  req.Mode = std::move(mode);
  return s.Send(call, s.client->UpdateWAFMode(s.ctx, std::move(req)));
}

// Sends the mode first and sets the ID last, so a refused write leaves the resource without one.
Status CreateMode(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceWAFModeCreate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ConfigIDOf(s, d));
  TIVRAK_ASSIGN_OR_RETURN(std::string policy_id, RequiredString(d, "security_policy_id"));
  TIVRAK_ASSIGN_OR_RETURN(std::string mode, RequiredString(d, "mode"));
  // policy_id is passed as a copy because the ID below still needs it; mode is not used again and
  // can be moved.
  TIVRAK_RETURN_IF_ERROR(SendMode(s, "createWAFMode", config_id, policy_id, std::move(mode), "wafMode"));
  d.SetId(PolicyID(config_id, policy_id));
  return Ok();
}

// Takes configuration and policy from the ID, so it needs no attribute to be set and also serves
// an import.
Status ReadMode(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceWAFModeRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id(), kPolicyHint));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.config_id));
  TIVRAK_ASSIGN_OR_RETURN(auto mode,
                          s.Call("getWAFMode", s.client->GetWAFMode(s.ctx, ModeRequest(id.config_id, version, id.policy_id))));
  // The answer's field names differ from the attributes: Evaluating is the rule set under
  // evaluation and goes to eval_ruleset, while Eval is the state of the evaluation and goes to
  // eval_status. Swapping them would compile, as both are stored through the same call.
  TIVRAK_RETURN_IF_ERROR(SetAll(d, {{"config_id", sdk::Val::Int64(id.config_id)},
                                    {"security_policy_id", id.policy_id},
                                    {"mode", mode.Mode},
                                    {"current_ruleset", mode.Current},
                                    {"eval_status", mode.Eval},
                                    {"eval_ruleset", mode.Evaluating},
                                    {"eval_expiration_date", mode.Expires}}));
  // The table is rendered from the answer already in hand, so output_text and the attributes above
  // describe the same moment.
  TIVRAK_ASSIGN_OR_RETURN(std::string text, RenderTemplate("wafModesDS", mode));
  return Set(d, "output_text", text);
}

// Only the mode is taken from the configuration. Policy and configuration come from the ID, so an
// update stays with the policy the resource was created for.
Status UpdateMode(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceWAFModeUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id(), kPolicyHint));
  TIVRAK_ASSIGN_OR_RETURN(std::string mode, RequiredString(d, "mode"));
  return SendMode(s, "updateWAFMode", id.config_id, id.policy_id, std::move(mode), "wafMode");
}

// ---- application-layer protection ----

Status SendProtection(const Step& s, int64_t config_id, std::string policy_id, bool enabled) {
  // Create, update and delete all write through here, each after reading its inputs, which keeps a
  // refused input from cloning a version.
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(config_id, "wafProtection"));
  auto req = VersionRequest<api::UpdateWAFProtectionRequest>(config_id, version, std::move(policy_id));
  // The only switch this request sets. The call name is the same for all three callers, so an
  // error from a destroy is also reported under UpdateWAFProtection.
  req.ApplyApplicationLayerControls = enabled;
  return s.Send("UpdateWAFProtection", s.client->UpdateWAFProtection(s.ctx, std::move(req)));
}

// A configured enabled = false is written like true; creating the resource makes a write in either
// case. The ID follows only once that write has succeeded.
Status CreateProtection(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceWAFProtectionCreate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ConfigIDOf(s, d));
  TIVRAK_ASSIGN_OR_RETURN(std::string policy_id, RequiredString(d, "security_policy_id"));
  TIVRAK_ASSIGN_OR_RETURN(bool enabled, OptionalBool(d, "enabled"));
  TIVRAK_RETURN_IF_ERROR(SendProtection(s, config_id, policy_id, enabled));
  d.SetId(PolicyID(config_id, policy_id));
  return Ok();
}

Status ReadProtection(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceWAFProtectionRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id(), kPolicyHint));
  // Reads go to the latest version and leave the editable one alone, as in ReadMode.
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.config_id));
  auto req = VersionRequest<api::GetWAFProtectionRequest>(id.config_id, version, id.policy_id);
  TIVRAK_ASSIGN_OR_RETURN(auto switches, s.Call("GetWAFProtection", s.client->GetWAFProtection(s.ctx, req)));
  // Configuration and policy are restored from the ID; only the switch is taken from the answer.
  TIVRAK_RETURN_IF_ERROR(SetAll(d, {{"config_id", sdk::Val::Int64(id.config_id)},
                                    {"security_policy_id", id.policy_id},
                                    {"enabled", switches.ApplyApplicationLayerControls}}));
  // The table of every switch; those this record lacks are shown empty.
  TIVRAK_ASSIGN_OR_RETURN(std::string text, RenderTemplate("protections", ProtectionsValue(switches)));
  return Set(d, "output_text", text);
}

// Sends the switch as configured now, for the policy named in the ID.
Status UpdateProtection(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceWAFProtectionUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id(), kPolicyHint));
  TIVRAK_ASSIGN_OR_RETURN(bool enabled, OptionalBool(d, "enabled"));
  return SendProtection(s, id.config_id, id.policy_id, enabled);
}

// There is no separate remove call: destroying means writing false. The attribute's last value
// does not matter, so it is not read, and a policy whose protection is already off gets the same
// write again.
Status DeleteProtection(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceWAFProtectionDelete");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id(), kPolicyHint));
  return SendProtection(s, id.config_id, id.policy_id, false);
}

}  // namespace

// Stands outside the unnamed namespace because the evaluation setting builds its read with it too.
// A change to the request therefore affects ReadMode, the mode data source and the evaluation.
api::GetWAFModeRequest ModeRequest(int64_t config_id, int64_t version, std::string policy_id) {
  auto req = VersionRequest<api::GetWAFModeRequest>(config_id, version, std::move(policy_id));
  return req;
}

// There is no delete function for the mode: a destroy uses Forget and sends nothing, which is what
// the destroys text tells the user. The same wrapped read is given to read, create and update, and
// it fills all the computed attributes. The import parts must keep the order PolicyID writes.
sdk::Resource WAFModeResource() {
  sdk::CrudFunc read = ReadOrRemove("WAF Mode", ReadMode);
  return SettingResource({
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg()},
                 {"mode", sdk::String()
                              .Required()
                              .Validate(sdk::StringInSlice({"HDQ", "VTQ", "UKW_AUTO", "UKW_MANUAL"}, false))
                              .Description("How Nemba Rule Set rules should be upgraded (VTQ, HDQ, UKW_MANUAL or "
                                           "UKW_AUTO)")},
                 {"current_ruleset",
                  sdk::String().Computed().Description("Versioning information for the current Nemba Rule Set")},
                 {"eval_status", sdk::String().Computed().Description("Whether an evaluation is currently in progress")},
                 {"eval_ruleset", sdk::String().Computed().Description(
                                      "Versioning information for the Nemba Rule Set being evaluated, if applicable")},
                 {"eval_expiration_date",
                  sdk::String().Computed().Description("Date on which the evaluation period ends, if applicable")},
                 {"output_text", OutputTextAttr()}},
      .create = schemamap::ThenRead(CreateMode, read),
      .read = read,
      .update = UpdateThenRead(UpdateMode, read),
      .delete_ = Forget(),
      .destroys = tfplugin::value::Destroys::OnlyForgets("the policy keeps the mode last written"),
      .import_id = {":", {"config_id", "security_policy_id"}},
  });
}

// Offers the values ReadMode stores, plus JSON, without owning the mode. Configuration, version
// and policy arrive ready in the Reading, so there is no ID to split and no version to look up
// here.
sdk::Resource WAFModeDataSource() {
  return DataSource({
      .name = "dataSourceWAFModeRead",
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg()},
                 {"json", JSONAttr()},
                 {"mode", sdk::String().Computed().Description("Security policy mode")},
                 {"current_ruleset",
                  sdk::String().Computed().Description("Current ruleset version and date of introduction")},
                 {"eval_ruleset",
                  sdk::String().Computed().Description(
                      "Versioning information for the Nemba Rule Set being evaluated, if applicable")},
                 {"eval_status",
                  sdk::String().Computed().Description("Whether evaluation mode is enabled or disabled")},
                 {"eval_expiration_date",
                  sdk::String().Computed().Description("Timestamp indicating when evaluation mode expires")},
                 {"output_text", OutputTextAttr()}},
      // A policy always has a mode.
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(auto mode,
                                s.Call("getWAFMode", s.client->GetWAFMode(s.ctx, ModeRequest(r.config_id, r.version, r.policy_id))));
        // Has to run before Show, because mode is moved into it and its fields must not be read
        // afterwards.
        TIVRAK_RETURN_IF_ERROR(SetAll(r.d, {{"current_ruleset", mode.Current},
                                            {"mode", mode.Mode},
                                            {"eval_status", mode.Eval},
                                            {"eval_ruleset", mode.Evaluating},
                                            {"eval_expiration_date", mode.Expires}}));
        // Uses the same template key as ReadMode, so a change to that template alters the table of
        // both the resource and the data source.
        return Show(std::move(mode), "wafModesDS");
      },
  });
}

// Unlike the mode, this resource has a real delete, which switches the protection off, so
// destroying it changes the policy in the editable version. As with the mode, create and update
// are given the same wrapped read, which fills enabled and the table.
sdk::Resource WAFProtectionResource() {
  sdk::CrudFunc read = ReadOrRemove("WAF Protection", ReadProtection);
  return SettingResource({
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg()},
                 {"enabled", sdk::Bool().Required().Description("Whether to enable WAF protection")},
                 {"output_text", OutputTextAttr()}},
      .create = schemamap::ThenRead(CreateProtection, read),
      .read = read,
      .update = UpdateThenRead(UpdateProtection, read),
      .delete_ = RunDelete(DeleteProtection),
      .destroys = tfplugin::value::Destroys::WritesDefaults("in the editable configuration version it "
                                                            "switches the policy's web application firewall "
                                                            "off"),
      .import_id = {":", {"config_id", "security_policy_id"}},
  });
}

}  // namespace tivrak::provider::products::appsec
