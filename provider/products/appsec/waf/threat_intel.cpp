// tivrak_appsec_threat_intel: a policy's threat-intelligence switch, "on" or "off". Destroy only
// forgets it: the policy keeps the value it has. The data source of that name reads it.
#include <string>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/waf/policy_settings.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::appsec {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
using settings::Send;
using settings::Where;

// One description drives both the resource and the data source of this type: input and store serve
// the resource, while template_key, data_attrs and data_store serve the data source. The empty
// entry among the calls goes with a destroy that only forgets.
settings::Built ThreatIntel() {
  return settings::Build(settings::Member<api::GetThreatIntelResponse>{
      .type = "tivrak_appsec_threat_intel",
      .name = "ThreatIntel",
      .title = "Threat Intel",
      .label = "threatIntel",
      .style = settings::Style::kPolicy,
      .calls = {"createThreatIntel", "updateThreatIntel", "", "getThreatIntel"},
      .attrs = {{"threat_intel",
                 sdk::String()
                     .Required()
                     .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"on", "off"}, false)))
                     .Description("Whether threat intelligence protection should be on or off")}},
      .input = [](const sdk::ResourceData& d, const Where&) -> Result<Send> {
        // A value that cannot be read ends here with an error, so no Send is returned and no
        // update request is built.
        TIVRAK_ASSIGN_OR_RETURN(std::string value, RequiredString(d, "threat_intel"));
        // The returned Send is run after this lambda has ended, so it captures the string by value
        // and leaves d alone. The configuration, version and policy reach it only then, through
        // at.
        return Send([value](const Step& s, const Where& at, std::string_view call) {
          auto req = VersionRequest<api::UpdateThreatIntelRequest>(at.config_id, at.version, at.policy_id);
          req.ThreatIntel = value;
          return s.Send(call, s.client->UpdateThreatIntel(s.ctx, std::move(req)));
        });
      },
      .get =
          [](const Step& s, const Where& at) {
            // The braces fill the request by position, so configuration, version and policy must
            // keep this order.
            return s.client->GetThreatIntel(s.ctx, {at.config_id, at.version, at.policy_id});
          },
      .store = [](sdk::ResourceData& d, const api::GetThreatIntelResponse& r,
                  const Where&) { return Set(d, "threat_intel", r.ThreatIntel); },
      .template_key = settings::Template("threatIntelDS"),
      .data_attrs = {{"threat_intel",
                      sdk::String().Computed().Description(
                          "Reports the threat Intelligence setting, either \"on\" or \"off\"")}},
      .data_store =
          [](sdk::ResourceData& d, const api::GetThreatIntelResponse& r) {
            return Set(d, "threat_intel", r.ThreatIntel);
          },
  });
}

}  // namespace tivrak::provider::products::appsec
