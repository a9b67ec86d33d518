// The switches of one protection of a policy: each resource turns its own switch of the policy's
// protections on or off and leaves the others; destroy turns it off.
#include <string>

#include "apiclient/appsec/appsec.h"
#include "provider/core/common/tf/tf.h"
#include "provider/products/appsec/settings/settings.h"
#include "provider/products/appsec/templates.h"

namespace tivrak::provider::products::appsec::settings {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// The write and the read of one switch; `Req` holds the policy and the member's switch alone.
template <typename Req>
struct SwitchDef {
  // The texts go to Member as they stand, with `type` as the resource's type in a configuration.
  // An empty description leaves `enabled` without one.
  std::string type, name, title, label, description;
  // Names of the calls, kept apart from the functions that send them. Create and update share the
  // one `update` function yet may go by different names: API constraints are created under
  // UpdateAPIConstraints and updated under UpdateAPIConstraintsProtection.
  std::string get_call, create_call, update_call;
  // Where the switch sits in the request. It pairs with `flag` below: both must stand for the same
  // protection, or the resource would write one switch and read back another.
  bool Req::*request_flag;
  // Where the same switch sits in the reply, which carries the policy's other switches too; store
  // compares and saves through this pointer.
  bool api::ProtectionSwitches::*flag;
  // A plain function pointer, so the lambda given for it can capture nothing: the client and the
  // context reach it through Step.
  Result<api::ProtectionSwitches> (*update)(const Step&, const Req&);
  Result<api::ProtectionSwitches> (*get)(const Step&, const Req&);
};

// Fills a request for the policy at `w`, with the switch behind the member pointer set to `on`.
// Writing, resetting and reading all build their request here; the last two pass false.
template <typename Req>
Req Request(const Where& w, bool Req::*flag, bool on) {
  Req r;
  r.ConfigID = w.config_id;
  r.Version = w.version;
  r.PolicyID = w.policy_id;
  // The member pointer lets one template set a field whose name differs by request type, such as
  // ApplyRateControls or ApplyMalwareControls.
  r.*flag = on;
  return r;
}

// Turns a definition into a resource. Create, update and destroy all end in `def.update`: the
// first two with the configured value, destroy with false, since a switch has no delete of its
// own.
template <typename Req>
Built Switch(SwitchDef<Req> def) {
  sdk::Schema enabled = sdk::Bool().Required();
  if (!def.description.empty()) enabled = std::move(enabled).Description(def.description);
  // The lambdas below copy `def`, because it is a parameter of this function and they may be
  // called after it has returned. In `.calls`, update_call fills two of the four slots, as
  // SwitchDef has no separate name for switching off.
  Built b = Build(Member<api::ProtectionSwitches>{
      .type = def.type,
      .name = def.name,
      .title = def.title,
      .label = def.label,
      .style = Style::kPolicy,
      .calls = {def.create_call, def.update_call, def.update_call, def.get_call},
      .attrs = {{"enabled", std::move(enabled)}, {"output_text", OutputTextAttr()}},
      .input = [def](const sdk::ResourceData& d, const Where&) -> Result<Send> {
        // A value that cannot be read ends here, before there is a Send, so no write follows from
        // it.
        TIVRAK_ASSIGN_OR_RETURN(bool on, common::tf::GetBoolValue("enabled", d));
        // Reading the value and sending it are two steps. The returned function carries `on` by
        // copy and takes the place to write to from `at` when it is called; the Where given to
        // `input` itself stays unused.
        return Send([def, on](const Step& s, const Where& at, std::string_view call) {
          return s.Send(call, def.update(s, Request(at, def.request_flag, on)));
        });
      },
      .reset = [def](const Step& s, const Where& w,
                     std::string_view call) { return s.Send(call, def.update(s, Request(w, def.request_flag, false))); },
      .reset_writes = "`enabled = false`, switching the protection off",
      .get = [def](const Step& s, const Where& w) { return def.get(s, Request(w, def.request_flag, false)); },
      .store = [def](sdk::ResourceData& d, const api::ProtectionSwitches& r, const Where&) -> Status {
        // The text shows every switch of the policy, which other resources turn: a read that finds
        // this switch as stored keeps the text of its own last write, so another switch's apply is
        // no change of this one. A write plans the text unknown and renders it anew.
        const bool kept = d.Get("enabled").Bool() == r.*def.flag && !d.Get("output_text").String().empty();
        // `kept` has to be worked out before this line: afterwards the stored value equals the
        // reply's, and the comparison would hold even for a switch turned elsewhere. With true
        // stored and false in the reply, kept is false, so false is stored and the text is
        // renewed.
        TIVRAK_RETURN_IF_ERROR(Set(d, "enabled", r.*def.flag));
        if (kept) return Ok();
        // Reached when the switch differs from the state or the state has no text yet. The text is
        // rendered from the whole reply, so it shows the other protections as they stood at that
        // moment.
        TIVRAK_ASSIGN_OR_RETURN(std::string text, RenderTemplate("protections", ProtectionsValue(r)));
        return Set(d, "output_text", text);
      },
  });
  // Goes with the `kept` rule in store. If rate protection is applied and another resource then
  // turns reputation protection on, a refresh of the rate switch still shows reputation as it was
  // before.
  b.resource.stated.push_back(tfplugin::value::Stated::Text(
      "output_text",
      "The policy's protections as this resource's last write left them: a refresh keeps the text "
      "while the switch is as stored, whatever other switches of the policy turned since."));
  return b;
}

}  // namespace

// Inside this namespace the bare name means this function; the struct holding the switches needs
// its `api::` prefix. The remaining switches come from FurtherProtectionSwitches, so a caller that
// wants the full set needs both.
Entries ProtectionSwitches() {
  // Each Switch names its request type outright, because a braced initializer gives template
  // deduction nothing to work from.
  return Catalogued({
      Switch<api::RateProtectionRequest>({
          .type = "tivrak_appsec_rate_protection",
          .name = "RateProtection",
          .title = "Rate Protection",
          .label = "rateProtection",
          .description = "Whether to enable rate protection",
          .get_call = "GetRateProtection",
          .create_call = "UpdateRateProtection",
          .update_call = "UpdateRateProtection",
          .request_flag = &api::RateProtectionRequest::ApplyRateControls,
          .flag = &api::ProtectionSwitches::ApplyRateControls,
          .update = [](const Step& s, const api::RateProtectionRequest& r) {
            // The request carries the rate switch alone, but the result is the policy's set of
            // switches, from which store picks the one behind `.flag`.
            return s.client->UpdateRateProtection(s.ctx, r);
          },
          .get = [](const Step& s, const api::RateProtectionRequest& r) {
            return s.client->GetRateProtection(s.ctx, r);
          },
      }),
      Switch<api::ReputationProtectionRequest>({
          .type = "tivrak_appsec_reputation_protection",
          .name = "ReputationProtection",
          .title = "Reputation Protection",
          .label = "reputationProtection",
          .description = "Whether to enable reputation protection",
          .get_call = "GetReputationProtection",
          .create_call = "UpdateReputationProtection",
          .update_call = "UpdateReputationProtection",
          .request_flag = &api::ReputationProtectionRequest::ApplyReputationControls,
          .flag = &api::ProtectionSwitches::ApplyReputationControls,
          .update = [](const Step& s, const api::ReputationProtectionRequest& r) {
            return s.client->UpdateReputationProtection(s.ctx, r);
          },
          .get = [](const Step& s, const api::ReputationProtectionRequest& r) {
            return s.client->GetReputationProtection(s.ctx, r);
          },
      }),
      Switch<api::SlowPostProtectionRequest>({
          .type = "tivrak_appsec_slowpost_protection",
          .name = "SlowPostProtection",
          .title = "Slow Post Protection",
          .label = "slowpostProtection",
          .description = "Whether to enable slow POST protection",
          .get_call = "GetSlowPostProtection",
          .create_call = "UpdateSlowPostProtection",
          .update_call = "UpdateSlowPostProtection",
          .request_flag = &api::SlowPostProtectionRequest::ApplySlowPostControls,
          .flag = &api::ProtectionSwitches::ApplySlowPostControls,
          .update = [](const Step& s, const api::SlowPostProtectionRequest& r) {
            return s.client->UpdateSlowPostProtection(s.ctx, r);
          },
          .get = [](const Step& s, const api::SlowPostProtectionRequest& r) {
            return s.client->GetSlowPostProtection(s.ctx, r);
          },
      }),
      Switch<api::APIConstraintsProtectionRequest>({
          .type = "tivrak_appsec_api_constraints_protection",
          .name = "APIConstraintsProtection",
          .title = "API Constraints Protection",
          .label = "apiConstraintsProtection",
          .description = "Whether to enable API constraints protection",
          .get_call = "GetAPIConstraintsProtection",
          .create_call = "UpdateAPIConstraints",
          .update_call = "UpdateAPIConstraintsProtection",
          .request_flag = &api::APIConstraintsProtectionRequest::ApplyAPIConstraints,
          .flag = &api::ProtectionSwitches::ApplyAPIConstraints,
          .update = [](const Step& s, const api::APIConstraintsProtectionRequest& r) {
            // Serves create as well as update; the differing create_call above changes the name
            // passed along, not the request sent.
            return s.client->UpdateAPIConstraintsProtection(s.ctx, r);
          },
          .get = [](const Step& s, const api::APIConstraintsProtectionRequest& r) {
            return s.client->GetAPIConstraintsProtection(s.ctx, r);
          },
      }),
  });
}

// Built in the same way as the entries of ProtectionSwitches, so a new protection needs a request
// type, the two member pointers and the two client calls.
Entries FurtherProtectionSwitches() {
  return Catalogued({
      Switch<api::IPGeoProtectionRequest>({
          .type = "tivrak_appsec_ip_geo_protection",
          .name = "IPGeoProtection",
          .title = "IPGeo Protection",
          .label = "ipgeoProtection",
          .description = "Whether to enable IP/Geo protection",
          .get_call = "GetIPGeoProtection",
          .create_call = "UpdateIPGeoProtection",
          .update_call = "UpdateIPGeoProtection",
          .request_flag = &api::IPGeoProtectionRequest::ApplyNetworkLayerControls,
          .flag = &api::ProtectionSwitches::ApplyNetworkLayerControls,
          .update = [](const Step& s, const api::IPGeoProtectionRequest& r) {
            // The switch behind this protection is called ApplyNetworkLayerControls in both
            // request and reply, so a search for "IPGeo" does not find the field.
            return s.client->UpdateIPGeoProtection(s.ctx, r);
          },
          .get = [](const Step& s, const api::IPGeoProtectionRequest& r) {
            return s.client->GetIPGeoProtection(s.ctx, r);
          },
      }),
      Switch<api::MalwareProtectionRequest>({
          .type = "tivrak_appsec_malware_protection",
          .name = "MalwareProtection",
          .title = "Malware Protection",
          .label = "malwareProtection",
          .description = "Whether to enable malware protection",
          .get_call = "GetMalwareProtection",
          .create_call = "UpdateMalwareProtection",
          .update_call = "UpdateMalwareProtection",
          .request_flag = &api::MalwareProtectionRequest::ApplyMalwareControls,
          .flag = &api::ProtectionSwitches::ApplyMalwareControls,
          .update = [](const Step& s, const api::MalwareProtectionRequest& r) {
            return s.client->UpdateMalwareProtection(s.ctx, r);
          },
          .get = [](const Step& s, const api::MalwareProtectionRequest& r) {
            return s.client->GetMalwareProtection(s.ctx, r);
          },
      }),
  });
}

}  // namespace tivrak::provider::products::appsec::settings
