// tivrak_appsec_reputation_profile_analysis: whether a policy passes its client-reputation
// findings on in the headers of requests forwarded to the origin, and marks shared IP addresses
// there and in the SIEM integration. Destroy switches both off.
#include <string>

#include "apiclient/appsec/appsec.h"
#include "provider/core/common/tf/tf.h"
#include "provider/products/appsec/settings/settings.h"
#include "provider/products/appsec/step.h"

namespace tivrak::provider::products::appsec::settings {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

namespace {

// What the analysis adds to the requests forwarded to the origin; a reset adds neither.
struct Forwards {
  // Both default to false, so an empty Forwards{} is exactly what destroy sends.
  bool header = false, shared = false;
};

// The write and the reset both build their request here, so they address the configuration,
// version and policy of the same Where and differ only in the two flags.
api::UpdateReputationAnalysisRequest Request(const Where& w, Forwards forwards) {
  auto r = VersionRequest<api::UpdateReputationAnalysisRequest>(w.config_id, w.version, w.policy_id);
  r.ForwardToHTTPHeader = forwards.header;
  r.ForwardSharedIPToHTTPHeaderAndSIEM = forwards.shared;
  return r;
}

}  // namespace

// The kPolicy style makes security_policy_id required and the ID "config:policy". Since
// template_key is set, Build adds a data source, which reads through the same get as the resource.
Entries ReputationAnalysis() {
  return Catalogued({Build(Member<api::GetReputationAnalysisResponse>{
      .type = "tivrak_appsec_reputation_profile_analysis",
      .name = "ReputationAnalysis",
      .title = "Reputation Analysis",
      .label = "reputationProfileAnalysis",
      .style = Style::kPolicy,
      .calls = {"createReputationAnalysis", "updateReputationAnalysis", "RemoveReputationAnalysis",
                "getReputationAnalysis"},
      .attrs = {{"forward_to_http_header",
                 sdk::Bool().Required().Description(
                     "Whether to add client reputation details to requests forwarded to the origin server")},
                {"forward_shared_ip_to_http_header_siem",
                 sdk::Bool().Required().Description(
                     "Whether to add a value indicating that shared IPs are included "
                     "in HTTP header and SIEM integration")}},
      .input = [](const sdk::ResourceData& d, const Where&) -> Result<Send> {
        // Both flags are read before the editable version is looked up, so a failure here returns
        // before anything is cloned or sent.
        TIVRAK_ASSIGN_OR_RETURN(bool header, common::tf::GetBoolValue("forward_to_http_header", d));
        TIVRAK_ASSIGN_OR_RETURN(bool shared,
                                common::tf::GetBoolValue("forward_shared_ip_to_http_header_siem", d));
        // The flags are captured by value because the lambda runs later, without the resource
        // data. Create and update share this one API call; call carries whichever of the two names
        // Build picked, for the log.
        return Send([header, shared](const Step& s, const Where& at, std::string_view call) {
          return s.Send(call, s.client->UpdateReputationAnalysis(
                                  s.ctx, Request(at, {.header = header, .shared = shared})));
        });
      },
      .reset =
          [](const Step& s, const Where& w, std::string_view call) {
            // Removing sends a full request with both flags false. As reset_writes is left empty,
            // the destroy text speaks of the setting's default.
            return s.Send(call, s.client->RemoveReputationAnalysis(s.ctx, Request(w, Forwards{})));
          },
      .get =
          [](const Step& s, const Where& w) {
            // The request is filled by position: configuration, version, policy.
            return s.client->GetReputationAnalysis(s.ctx, {w.config_id, w.version, w.policy_id});
          },
      .store =
          [](sdk::ResourceData& d, const api::GetReputationAnalysisResponse& r, const Where&) {
            // Both attributes come from the platform's answer, so a flag changed outside Terraform
            // shows up as drift.
            return SetAll(d,
                          {{"forward_to_http_header", r.ForwardToHTTPHeader},
                           {"forward_shared_ip_to_http_header_siem", r.ForwardSharedIPToHTTPHeaderAndSIEM}});
          },
      .template_key = Template("reputationAnalysisDS"),
  })});
}

}  // namespace tivrak::provider::products::appsec::settings
