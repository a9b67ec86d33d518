// tivrak_appsec_rule_upgrade: asks the platform to upgrade a policy's rule set (optionally in an
// adaptive upgrade mode) and shows the policy's firewall mode, current rule set and evaluation
// status; an upgrade made stays made, so destroy only forgets it. The data source
// tivrak_appsec_rule_upgrade_details shows what an upgrade would change.
#include <string>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/waf/policy_settings.h"
#include "provider/products/appsec/waf/waf.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::appsec {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
using settings::Send;
using settings::Where;

sdk::Resource RuleUpgradeResource() {
  settings::Built built = settings::Build(settings::Member<api::GetWAFModeResponse>{
      .type = "tivrak_appsec_rule_upgrade",
      .name = "RuleUpgrade",
      .title = "Rule Upgrade",
      .label = "vtqRuleUgrade",  // sic, as the logs name it
      .style = settings::Style::kPolicy,
      .calls = {"createRuleUpgrade", "updateRuleUpgrade", "", "getWAFMode"},
      .attrs = {{"upgrade_mode",
                 sdk::String()
                     .Optional()
                     .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"UKW_MANUAL", "UKW_AUTO"}, false)))
                     .Description("Modifies the upgrade type for organizations running the "
                                  "UKW beta (UKW_AUTO or UKW_MANUAL)")},
                // An upgrade moves the rule set and the mode on: the read after it shows them anew.
                {"mode", sdk::String().Computed().UnknownOnUpdate().Description(
                             "Upgrade mode (VTQ, HDQ, UKW_MANUAL or UKW_AUTO)")},
                {"current_ruleset", sdk::String().Computed().UnknownOnUpdate().Description(
                                        "Versioning information for the current VTQ rule set")},
                {"eval_status", sdk::String().Computed().UnknownOnUpdate().Description(
                                    "Whether an evaluation is currently in progress")}},
      .input = [](const sdk::ResourceData& d, const Where&) -> Result<Send> {
        TIVRAK_ASSIGN_OR_RETURN(std::string mode, OptionalString(d, "upgrade_mode"));
        return Send([mode](const Step& s, const Where& at, std::string_view call) {
          auto req = VersionRequest<api::UpdateRuleUpgradeRequest>(at.config_id, at.version, at.policy_id);
          req.Upgrade = true;
          req.Mode = mode;
          return s.Send(call, s.client->UpdateRuleUpgrade(s.ctx, std::move(req)));
        });
      },
      .get =
          [](const Step& s, const Where& at) {
            return s.client->GetWAFMode(s.ctx, ModeRequest(at.config_id, at.version, at.policy_id));
          },
      .store =
          [](sdk::ResourceData& d, const api::GetWAFModeResponse& r, const Where&) {
            return SetAll(d, {{"mode", r.Mode}, {"current_ruleset", r.Current}, {"eval_status", r.Eval}});
          },
  });
  // The platform answers the policy's mode, never the upgrade mode last asked for.
  built.resource.import_stores = {
      .stores = "An import stores no `upgrade_mode`: the platform keeps no record of the mode an upgrade was "
                "asked in, and `mode` shows where the policy stands now.",
      .apply = "A configured `upgrade_mode` then plans an update in place, whose apply asks for the upgrade "
               "again in that mode and stores it.",
      .match = "Leave `upgrade_mode` out to plan nothing, or write it to ask for the upgrade once more; the "
               "plans after that apply are empty.",
      .attributes = {{"upgrade_mode", tfplugin::value::Stored::kNothing}}};
  return std::move(built.resource);
}

sdk::Resource RuleUpgradeDetailsDataSource() {
  return DataSource({
      .name = "dataSourceRuleUpgradeRead",
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg()},
                 {"json", JSONAttr()},
                 {"output_text", OutputTextAttr()}},
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(
            auto details,
            s.Call("getRuleUpgrade", s.client->GetRuleUpgrade(s.ctx, {r.config_id, r.version, r.policy_id})));
        return Show(std::move(details), "RuleUpgradeDetails");
      },
  });
}

}  // namespace tivrak::provider::products::appsec
