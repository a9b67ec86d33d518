// tivrak_morviks_activation: one version of a function kept live on one network. A create or
// update activates unless that version already is the network's current activation; a destroy
// deactivates and waits. A network found with nothing live leaves the state, so the next plan
// activates again.
#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/activation.h"
#include "provider/core/schemamap/resource.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/morviks/activations.h"
#include "provider/products/morviks/morviks.h"
#include "provider/products/morviks/shared.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/rules.h"

namespace tivrak::provider::products::morviks {

namespace {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// What makes a new activation, with which the note travels: a note changed alone is stored and
// sends nothing.
const std::vector<std::string> kActivating = {"version", "network"};

const schemamap::Attrs& Rows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("morvik_id", sdk::Int().Required().ForceNew().Description("Id of the Morvik to activate")),
      schemamap::Attr("version", tf::RequiredText("The version of Morvik to activate"))
          .From(&api::Activation::Version),
      schemamap::Attr("network", sdk::String()
                                     .Required()
                                     .Validate(tf::ValidateStringInSlice({"STAGING", "PRODUCTION"}))
                                     .Description("The network on which the version will be activated")),
      // Another version or network is another activation.
      schemamap::Attr("activation_id", sdk::Int()
                                           .Computed()
                                           .UnknownOnChange({"version", "network"})
                                           .Description("A unique identifier of the activation"))
          .From(&api::Activation::ActivationID),
      schemamap::Attr("note", sdk::String()
                                  .Optional()
                                  .Description("Assigns a log message to the activation request"))
          .From(&api::Activation::Note),
      schemamap::Attr("auto_pin",
                      sdk::Bool().Optional().Default(sdk::Val(true)).Description(
                          "Automatically pin the initial revision during parent Morvik activation.")),
      schemamap::Attr("timeouts", timeouts::Block("Enables to set timeout for processing", {"default", "delete"})),
  }};
  return rows;
}

std::string ResourceID(int64_t id, const std::string& network) { return fmt::format("{}:{}", id, network); }

Result<std::string> OptionalString(std::string_view key, const sdk::Fetcher& d) {
  Result<std::string> v = tf::GetStringValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return std::string();
  return v;
}

Error Wrapped(const Error& sentinel, const Error& cause) { return Errorf("{}: {}", sentinel, cause); }

struct Target {
  int64_t id = 0;
  std::string network;
};
Result<Target> TargetOf(const sdk::ResourceData& d) {
  // A zero ID goes on to the requests, whose own check refuses it at `morvik_id`, at plan.
  const int64_t id = d.Get("morvik_id").Int();
  TIVRAK_ASSIGN_OR_RETURN(std::string network, tf::GetStringValue("network", d));
  return Target{id, network};
}

Status Read(schemamap::Op& op, const ActivationResourceConfig& config) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Reading morvik activations");
  TIVRAK_ASSIGN_OR_RETURN(Target t, TargetOf(op.d));
  Result<api::Activation> current = GetCurrentActivation(c.ctx, *c.client, t.id, t.network, false, config);
  if (!current.ok()) {
    if (Is(current.error(), ErrMorvikNotActive)) {
      // Matchable as not active, so a refresh removes it.
      return Error::Wrapping(fmt::format("{} read: no version active on network '{}' for morvik with id={}",
                                         ErrMorvikActivation.Message(), t.network, t.id),
                             {ErrMorvikActivation, current.error()});
    }
    return Errorf("{} read: {}", ErrMorvikActivation, current.error());
  }
  // The activation the state records keeps the state's note, which waits there for the next
  // activation; another one (made outside Terraform, or the first read of an import) brings its own.
  api::Activation shown = *current;
  if (current->ActivationID == op.d.Get("activation_id").Int()) {
    TIVRAK_ASSIGN_OR_RETURN(shown.Note, OptionalString("note", op.d));
  }
  return op.Write(shown);
}

Status Upsert(schemamap::Op& op, const ActivationResourceConfig& config) {
  Calls c(op.ctx, op.meta, op.logger());
  // What wrote each member of the activation (base/rehearsal.h).
  Rehearsal::Wrote(c.ctx, "morvik_id", "MorvikID");
  Rehearsal::Wrote(c.ctx, "network", "ActivateVersion.Network");
  Rehearsal::Wrote(c.ctx, "version", "ActivateVersion.Version");
  Rehearsal::Filled(c.ctx, "Network", "none: the listing asks for the activations of every network",
                    "ListActivations");
  Rehearsal::Filled(c.ctx, "ActivationID", "the ID the platform gave the activation", "GetActivation");
  TIVRAK_ASSIGN_OR_RETURN(Target t, TargetOf(op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string version, tf::GetStringValue("version", op.d));
  Result<api::ListMorvikVersionsResponse> versions = c.client->ListMorvikVersions(c.ctx, {t.id});
  if (!versions.ok()) return Wrapped(ErrMorvikActivation, versions.error());
  const bool known = std::any_of(versions->MorvikVersions.begin(), versions->MorvikVersions.end(),
                                 [&](const api::MorvikVersion& v) { return v.Version == version; });
  // A rehearsal's listing answers no version: the activation it would send is checked all the same.
  if (!known && !Rehearsal::Active(c.ctx)) {
    return Errorf("{}: version '{}' is not valid for morvik with id={}", ErrMorvikActivation, version, t.id);
  }
  Result<api::Activation> current = GetCurrentActivation(c.ctx, *c.client, t.id, t.network, true, config);
  if (!current.ok() && !Is(current.error(), ErrMorvikNotActive)) return Wrapped(ErrMorvikActivation, current.error());
  if (!current.ok() || current->Version != version) {
    TIVRAK_ASSIGN_OR_RETURN(std::string note, OptionalString("note", op.d));
    const sdk::Val pin = op.d.Get("auto_pin");
    api::ActivateVersionRequest req;
    req.MorvikID = t.id;
    req.ActivateVersion.Network = api::ActivationNetwork(t.network);
    req.ActivateVersion.Version = version;
    req.ActivateVersion.Note = note;
    // Sent either way: an unset value is the schema's true.
    req.ActivateVersion.AutoPin = pin.kind() != sdk::Val::Kind::kBool || pin.Bool();
    Result<api::Activation> asked = c.client->ActivateVersion(c.ctx, req);
    if (!asked.ok()) return Wrapped(ErrMorvikActivation, asked.error());
    // Accepted: from here a failed wait keeps it in state (a create's tainted, an update's as
    // planned), so a destroy deactivates it and no apply activates it again.
    op.d.SetId(ResourceID(t.id, t.network));
    op.Accepted();
    Result<api::Activation> done = WaitForMorvikActivation(c.ctx, *c.client, t.id, asked->ActivationID, config);
    if (!done.ok()) return Wrapped(ErrMorvikActivation, done.error());
  } else {
    // Nothing sent: the configured note stays for the next activation.
    TIVRAK_RETURN_IF_ERROR(op.Set({{"activation_id", sdk::Val::Int64(current->ActivationID)}}));
  }
  op.d.SetId(ResourceID(t.id, t.network));
  return Ok();
}

Status Delete(schemamap::Op& op, const ActivationResourceConfig& config) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Deactivating morvik");
  TIVRAK_ASSIGN_OR_RETURN(Target t, TargetOf(op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string version, tf::GetStringValue("version", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string note, OptionalString("note", op.d));

  api::DeactivateVersionRequest req;
  req.MorvikID = t.id;
  req.DeactivateVersion.Network = api::ActivationNetwork(t.network);
  req.DeactivateVersion.Version = version;
  req.DeactivateVersion.Note = note;
  Result<api::Deactivation> asked = c.client->DeactivateVersion(c.ctx, req);
  int64_t deactivation_id = 0;
  if (asked.ok()) {
    deactivation_id = asked->DeactivationID;
    // Only a deactivation of its own is followed as sent; one already running is waited for as
    // any pending work before a request, where the function gone leaves nothing to deactivate.
    op.Sent();
  } else if (Is(asked.error(), api::ErrVersionAlreadyDeactivated)) {
    c.log->Infof("Version '{}' has already been deactivated on network '{}' for morvik with id={}. Removing from state",
                 version, t.network, t.id);
    return Ok();
  } else if (Is(asked.error(), api::ErrVersionBeingDeactivated)) {
    Result<std::vector<api::Deactivation>> running =
        GetDeactivationsByVersionAndNetwork(c.ctx, *c.client, t.id, version, t.network);
    if (!running.ok()) return Wrapped(ErrMorvikDeactivation, running.error());
    if (running->empty()) {
      return Errorf("{}: version '{}' is being deactivated on network '{}' but no deactivation is listed",
                    ErrMorvikDeactivation, version, t.network);
    }
    deactivation_id = running->front().DeactivationID;
  } else {
    return Wrapped(ErrMorvikDeactivation, asked.error());
  }

  Result<api::Deactivation> done = WaitForMorvikDeactivation(c.ctx, *c.client, t.id, deactivation_id, config);
  if (done.ok()) return Ok();
  if (!Is(done.error(), ErrMorvikDeactivationTimeout)) return Wrapped(ErrMorvikDeactivation, done.error());
  // Still running on the platform: the resource goes, with the user told why.
  op.d.SetId("");
  op.AddWarning(Wrapped(ErrMorvikDeactivation, done.error()).Message());
  op.AddWarning("Resource has been removed from the state, but deactivation is still ongoing on the server");
  return Ok();
}

// An import without `auto_pin` takes it as true.
const importid::Format& ActivationImportID() {
  static const importid::Format kID =
      importid::Format(
          ":", {importid::Part("morvik_id")
                    .Int()
                    .Say({"morvik id must be an integer, got '{value}'"})
                    .Attribute("morvik_id"),
                importid::Part("network")
                    .OneOf({"STAGING", "PRODUCTION"})
                    .Say({"network must be 'STAGING' or 'PRODUCTION', got '{value}'"})
                    .Attribute("network"),
                importid::Part("auto_pin")
                    .Bool()
                    .Say({"auto_pin must be a boolean, got '{value}'"})
                    .Attribute("auto_pin")
                    .Implied("true")})
          .Optional(2)
          .WrongCount(
              {"invalid import id '{id}' - colon-separated list of morvik ID, network, and optionally "
               "auto_pin has to be supplied"});
  return kID;
}

Status Import(const Context&, sdk::ResourceData& d, const sdk::Meta& meta) {
  meta::Must(meta)->Log({"Morviks", "resourceMorviksActivationImport"})->Debug("Importing morvik");
  const std::string id = d.Id();
  Result<importid::Parts> parts = ActivationImportID().Parse(id);
  if (!parts.ok()) return Errorf("{} import: {}", ErrMorvikActivation, Text(parts.error()));
  const int64_t morvik = parts->Int(0);
  const std::string& network = parts->Text(1);
  const bool auto_pin = parts->Has(2) ? parts->Bool(2) : true;
  TIVRAK_RETURN_IF_ERROR(schemamap::SetAttrs(d, {{"morvik_id", sdk::Val::Int64(morvik)},
                                                 {"network", sdk::Val(network)},
                                                 {"auto_pin", sdk::Val(auto_pin)}}));
  d.SetId(ResourceID(morvik, network));
  return Ok();
}

Status CheckMorvikExistsOnDiff(const Context& ctx, sdk::ResourceDiff& d, const sdk::Meta& meta) {
  auto log = meta::Must(meta)->Log({"Morviks", "checkMorvikExistsOnDiff"});
  log->Debug("Reading morvik activations");
  // A function still to be created in the same run has no ID yet: nothing to look for.
  if (!d.HasChange("morvik_id") || !d.NewValueKnown("morvik_id")) return Ok();
  // Zero names no function: the write's own check refuses it at `morvik_id`.
  const int64_t id = d.Get("morvik_id").Int();
  if (id == 0) return Ok();
  Calls c(ctx, meta, log);
  Result<api::ListMorviksIDResponse> all = c.client->ListMorviksID(c.ctx, {});
  if (!all.ok()) return Wrapped(ErrMorvikActivation, all.error());
  for (const api::MorvikID& f : all->Morviks) {
    if (f.MorvikId == id) return Ok();
  }
  return Errorf("{}: morvik with id={} was not found", ErrMorvikActivation, id);
}

// A change of `auto_pin` alone is refused; one known only at apply, or beside a change of what
// makes another activation that is known only then, is judged at apply, before anything is sent.
void ValidateAutoPinChanged(const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
  if (!tfplugin::value::Changes(v, "auto_pin").value_or(false)) return;
  for (const char* with : {"version", "network", "morvik_id"}) {
    if (tfplugin::value::Changes(v, with).value_or(true)) return;
  }
  out->AddError(
      fmt::format("{}: 'auto_pin' can only be changed together with 'version', 'network', or 'morvik_id'",
                  ErrMorvikActivation.Message()));
}

// Version 1 had no auto_pin: what it activated was pinned.
Result<nlohmann::json> UpgradeMorviksActivationV1(const Context&, nlohmann::json raw, const sdk::Meta&) {
  if (raw.is_object() && !raw.contains("auto_pin")) raw["auto_pin"] = true;
  return raw;
}

}  // namespace

sdk::Resource MorviksActivationResource(ActivationResourceConfig config) {
  sdk::Resource r = schemamap::NewResource(
      {.log_key = "Morviks",
       .name = "Morviks Activation",
       // Nothing live on the network, or no such function any more.
       .gone = {ErrMorvikNotActive, api::StatusError(404)},
       .import_id = ActivationImportID().ImportID(),
       .attrs = &Rows(),
       .create =
           [config](schemamap::Op& op) {
             op.log().Debug("Activating morvik");
             return Upsert(op, config);
           },
       .read = [config](schemamap::Op& op) { return Read(op, config); },
       .update = schemamap::ActivatingOn(kActivating,
                                          [config](schemamap::Op& op) {
                                            op.log().Debug("Updating morvik activation");
                                            return Upsert(op, config);
                                          }),
       .delete_ = [config](schemamap::Op& op) { return Delete(op, config); },
       .destroys = tfplugin::value::Destroys::Deactivates("the version on its network, waiting until the "
                                                          "deactivation is done")
                       .Also("A deactivation still running when the wait ends leaves the state with a warning.")});
  // A change of the timeouts alone asks nothing of the platform, not even the read back.
  r.update = [write = std::move(r.update)](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    if (d.HasChangesExcept({"timeouts"})) return write(ctx, d, meta);
    meta::Must(meta)->Log({"Morviks", "resourceMorviksActivationUpdate"})->Debug("Only timeouts were updated, skipping");
    return sdk::Diagnostics{};
  };
  r.description = "Activates a version of an edge-compute function on the STAGING or PRODUCTION network.";
  r.importer = sdk::Importer{Import};
  r.customize_diff = CheckMorvikExistsOnDiff;
  using tfplugin::value::Rule;
  using tfplugin::value::RuleStep;
  r.rules = {Rule::Check("`auto_pin` changes only together with `version`, `network` or `morvik_id`.",
                         ValidateAutoPinChanged)
                 .About({"auto_pin"})
                 .At({RuleStep::kPlan, RuleStep::kApply}),
             // The plan asks the platform for the function (CheckMorvikExistsOnDiff), the apply for its
             // versions.
             Rule::Asks("`morvik_id` is a function the platform holds.")
                 .Says(std::string(ErrMorvikActivation.Message()) + ": morvik with id=")
                 .About({"morvik_id"})
                 .At(RuleStep::kPlan),
             Rule::Asks("`version` is one of the function's versions on the platform.")
                 .Says(std::string(ErrMorvikActivation.Message()) + ": version '")
                 .About({"version"})
                 .At(RuleStep::kApply)};
  // The ID names the network.
  r.id_unknown_on = {.keys = {"network"}};
  r.stated = {schemamap::StoredUntilActivation("note", kActivating),
              tfplugin::value::Stated::Text("network", "A change activates the version on the new network and "
                                                       "leaves the old network's activation live: nothing "
                                                       "deactivates it there, and the resource follows the new "
                                                       "network only."),
              // The plan's look-up of the function (CheckMorvikExistsOnDiff) runs in every plan of the
              // configuration, the one `terraform destroy` makes to refresh first among them.
              tfplugin::value::Stated::Text(
                  "morvik_id", "Once the function is gone, every plan of a configuration that names it is "
                               "refused, also the one `terraform destroy` makes to refresh first: destroy with "
                               "`-refresh=false` (the deactivation then takes the function gone as nothing left "
                               "to deactivate), or take the activation out of the configuration.")};
  r.timeouts = sdk::ResourceTimeout{.delete_ = std::chrono::minutes(60), .default_ = std::chrono::minutes(30)};
  r.schema_version = 2;
  r.state_upgraders = {{.version = 0, .upgrade = timeouts::MigrateToExplicit()},
                       {.version = 1, .upgrade = UpgradeMorviksActivationV1}};
  return r;
}

}  // namespace tivrak::provider::products::morviks
