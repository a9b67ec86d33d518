// tivrak_appsec_activations: one version of a configuration live on one network. Create and
// update activate (activation.h); refresh follows what is live there; destroy deactivates it.
// A note or new addresses alone are stored and send nothing: they go with the next activation.
#include <fmt/format.h>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/schemamap/activation.h"
#include "provider/products/appsec/activation.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/suppress.h"
#include "provider/products/appsec/validators.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
using sdk::Val;

// What makes an activation; the note and the addresses travel with it.
const std::vector<std::string> kActivating = {"config_id", "version", "network"};

Status Inputs(const sdk::ResourceData& d, bool deactivation, ActivationRun& run) {
  TIVRAK_ASSIGN_OR_RETURN(run.config_id, ConfigIDOf(d));
  // A rehearsal plays a version of 0 on to the records that carry it, which refuse it at `version`.
  if (!deactivation && Rehearsal::Active(run.step.ctx)) {
    TIVRAK_ASSIGN_OR_RETURN(run.version, OptionalInt(d, "version"));
  } else {
    TIVRAK_ASSIGN_OR_RETURN(run.version, RequiredInt(d, "version"));
  }
  if (deactivation) {
    TIVRAK_ASSIGN_OR_RETURN(run.network, RequiredString(d, "network"));
  } else {
    TIVRAK_ASSIGN_OR_RETURN(run.network, OptionalString(d, "network"));
  }
  TIVRAK_ASSIGN_OR_RETURN(run.note, OptionalString(d, "note"));
  if (run.note.empty()) run.note = DefaultActivationNote(deactivation, run.step.ctx.Now());
  TIVRAK_ASSIGN_OR_RETURN(run.emails, RequiredStrings(d, "notification_emails"));
  return Ok();
}

sdk::CrudFunc Activate(ActivationConfig timing, std::string name) {
  return [timing, name = std::move(name)](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    Step s(ctx, meta, name);
    s.Enter();
    const bool create = d.Id().empty();
    ActivationRun run{s, d, timing};
    if (Status st = Inputs(d, false, run); !st.ok()) return sdk::DiagFromErr(st.error());
    // What the activation's records carry, the history's and the host moves' included.
    Rehearsal::Wrote(s.ctx, "config_id", "configId");
    Rehearsal::Wrote(s.ctx, "config_id", "ConfigID");
    Rehearsal::Wrote(s.ctx, "version", "ConfigVersion");
    Rehearsal::Wrote(s.ctx, "network", "Network");
    Rehearsal::Filled(s.ctx, "Action", "the activation's own word");
    sdk::Diagnostics out = ActivateVersion(run);
    // What did not go live leaves the resource as it was before the apply: a create keeps
    // nothing (the next one takes what the platform runs, where a tainted object's replacement
    // would deactivate it first), an update the prior state; but an update the platform still
    // runs keeps what it sent, so no apply sends it again.
    if (out.HasError() && !(run.running && !create)) {
      if (create) {
        d.SetId("");
      } else {
        d.Partial(true);
      }
    }
    return out;
  };
}

sdk::CrudFunc Deactivate(ActivationConfig timing) {
  return [timing](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    Step s(ctx, meta, "resourceActivationsRemove");
    s.log->Debug("in resourceActivationsDelete");
    ActivationRun run{s, d, timing};
    if (Status st = Inputs(d, true, run); !st.ok()) return sdk::DiagFromErr(st.error());
    return DeactivateVersion(run);
  };
}

// What is live on the network now; nothing live there removes the resource.
sdk::Diagnostics Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceActivationsRead");
  s.Enter();
  Result<int64_t> config_id = RequiredInt(d, "config_id");
  if (!config_id.ok()) return sdk::DiagFromErr(config_id.error());
  Result<std::string> network = RequiredString(d, "network");
  if (!network.ok()) return sdk::DiagFromErr(network.error());
  Result<std::optional<api::Activation>> live =
      FindActivation(s.ctx, *s.client, *config_id, *network, {"ACTIVATED"});
  if (!live.ok()) {
    const Error err = s.Calling("findCurrentActiveVersion", live.error());
    // A configuration gone has nothing live either: a refresh error would block every plan.
    if (IsGone(err)) return schemamap::RemoveGone(d, "Activation");
    return sdk::DiagFromErr(err);
  }
  if (!live->has_value()) return schemamap::RemoveGone(d, "Activation");
  const api::Activation& a = **live;
  // The activation the state records keeps the state's addresses, which wait there for the next
  // activation; another one (made outside Terraform) brings its own. The note is never read back.
  const Val emails = std::to_string(a.ActivationID) == d.Id()
                         ? d.Get("notification_emails")
                         : Val(std::vector<std::string>(a.NotificationEmails));
  Status st = SetAll(d, {{"config_id", Val::Int64(*config_id)},
                         {"network", *network},
                         {"version", Val::Int64(a.Version)},
                         {"notification_emails", emails},
                         {"status", a.Status}});
  return st.ok() ? sdk::Diagnostics{} : sdk::DiagFromErr(st.error());
}

const importid::Format& ActivationsImportID() {
  static const importid::Format kID =
      importid::Format(":", {importid::Part("configID").Int().Attribute("config_id"),
                             importid::Part("version").Int().Attribute("version"),
                             importid::Part("network")
                                 .OneOf({"STAGING", "PRODUCTION"})
                                 .Say({"bad network value {value}; must be either STAGING or PRODUCTION"})
                                 .Attribute("network")})
          .Hinted("configID:version:network");
  return kID;
}

Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceActivationsImport");
  s.log->Debug("in appsec_activation resource's resourceImporter");
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, ActivationsImportID().Parse(d.Id()));
  const int64_t config_id = parts.Int(0), version = parts.Int(1);
  const std::string& network = parts.Text(2);
  TIVRAK_ASSIGN_OR_RETURN(api::GetActivationHistoryResponse history,
                          s.client->GetActivationHistory(s.ctx, {config_id}));
  for (const api::Activation& a : history.ActivationHistory) {
    if (a.Version != version || a.Network != network) continue;
    d.SetId(std::to_string(a.ActivationID));
    return SetAll(d, {{"config_id", Val::Int64(config_id)},
                      {"network", network},
                      {"version", Val::Int64(version)},
                      {"notification_emails", std::vector<std::string>(a.NotificationEmails)}});
  }
  return Errorf("no activation found for configId {}, version {}, network {}", config_id, version, network);
}

}  // namespace

sdk::Resource ActivationsResource(ActivationConfig config) {
  // Activation steps: a write waits for the network and ends without a read back.
  sdk::Resource r;
  r.name = "Activation";
  r.schema = {
      {"config_id",
       sdk::Int().Required().Description("Unique identifier of the security configuration to be activated")},
      {"version", sdk::Int().Required().Description("Version of the security configuration to be activated")},
      // Left out, it is the default; the platform knows no other network (nor the empty text, nor
      // another letter case, which the import refuses too), and the activation would fail after
      // the plan took it.
      {"network", sdk::String()
                      .Optional()
                      .Default("STAGING")
                      .Validate(sdk::StringInSlice({"STAGING", "PRODUCTION"}, false))
                      .Description("Network on which to activate the configuration version (STAGING or PRODUCTION)")},
      {"note", sdk::String().Optional().Description("Note describing the activation. Will use timestamp if omitted.")},
      {"notification_emails",
       sdk::SetOf(sdk::String().Validate(sdk::Accepting({}, kNotificationEmail, ValidateNotificationEmail)))
           .Required()
           .Description("List of email addresses to be notified with the results of the activation")},
      {"status", sdk::String().Computed().Description("The results of the activation")},
  };
  // Every activation notifies someone: an empty set is refused before anything starts.
  RefuseEmpty(r.schema, {"notification_emails"});
  r.create = Activate(config, "resourceActivationsCreate");
  r.update = schemamap::ActivatingOn(kActivating, Activate(config, "resourceActivationsUpdate"));
  r.read = Read;
  r.delete_ = Deactivate(config);
  r.destroys = tfplugin::value::Destroys::Deactivates("the version on its network, waiting until the "
                                                      "deactivation is done");
  r.importer = sdk::Importer{Import};
  r.import_id = ActivationsImportID().ImportID();
  // The history gives the addresses back, never the note.
  r.import_stores = {
      .stores = "An import stores no `note`: the platform's history does not give it back.",
      .apply = "A configuration that writes one plans `note` added, an update in place that stores it and "
               "sends nothing; the next activation sends it.",
      .match = "Leave `note` out to plan nothing after the import, or let that apply store it.",
      .attributes = {{"note", tfplugin::value::Stored::kNothing}}};
  // Each activation is a new one with its own ID.
  r.rules = {IDsUnchanged()};
  r.id_unknown_on = {.keys = kActivating};
  r.stated = {schemamap::StoredUntilActivation("note", kActivating),
              schemamap::StoredUntilActivation("notification_emails", kActivating)};
  r.timeouts = sdk::ResourceTimeout{.default_ = config.appsec_resource_timeout};
  return r;
}

}  // namespace tivrak::provider::products::appsec
