// tivrak_parvex_activation: keeps one configuration active at the revision it is given. A new
// revision activates again; the platform has no deactivation, so destroying only forgets it.
#include <fmt/format.h>

#include "apiclient/log/log.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/importid/importid.h"
#include "provider/core/retry/poll.h"
#include "provider/core/typed/attrs.h"
#include "provider/products/parvex/configuration.h"
#include "provider/products/parvex/parvex.h"
#include "provider/products/parvex/revision.h"
#include "provider/products/parvex/waits.h"
#include "tfplugin/framework/planmodifiers.h"

namespace tivrak::provider::products::parvex {

namespace {

using framework::Int64;
using framework::String;
using retry::Limited;
using typed::Op;

// The same ID for every instance of the resource; the configuration is told apart by config_id,
// which is also what an import takes.
constexpr const char* kID = "tivrak_parvex_activation";

// A changed config_id becomes a destroy and a create. As the destroy only forgets, the
// configuration named before stays active on the platform.
framework::Attribute Replaces(framework::Attribute a) {
  return std::move(a).PlanModifiers({framework::RequiresReplace()});
}
// Only attaches the deprecation notice; the value itself is set by Upsert and Import.
framework::Attribute AlwaysTheTypeName(framework::Attribute a) {
  return std::move(a).Deprecated(
      "Required by the terraform plugin testing framework, always set to `tivrak_parvex_activation`.");
}
// These defaults come from a default-built Timings, while Create and Update fall back on the
// Timings given to the factory. The two agree only if the factory gets the same activation
// timeout.
std::vector<framework::Attribute> CreateUpdateTimeouts() {
  return framework::TimeoutsAttribute(
             {.create = true,
              .update = true,
              .descriptions = {{"create", "How long an activation may take."},
                               {"update", "How long an activation may take."}},
              .defaults = {{"create", Timings{}.activation_timeout},
                           {"update", Timings{}.activation_timeout}}})
      .attributes;
}

struct ActivationModel {
  Int64 config_id;
  String revision, id;
  framework::Timeouts timeouts;
  TIVRAK_ROWS(
      ActivationModel,
      TIVRAK_ATTR(config_id)
          .Required("The ID of the configuration to activate; changing it replaces the activation.")
          .With(Replaces),
      TIVRAK_ATTR(revision)
          .Required("Revision of the configuration to activate, from tivrak_parvex_configuration; a change "
                    "activates again.")
          .With(typed::NotEmpty),
      TIVRAK_ATTR(id).Computed("Always tivrak_parvex_activation.").KeepState().With(AlwaysTheTypeName),
      TIVRAK_ATTR(timeouts)
          .Optional("How long the activation of a create or an update may wait for the configuration.")
          .AsBlock()
          .Inner(CreateUpdateTimeouts))
};

void Debug(const Op& op, const char* line) { apiclient::log::FromContext(op.ctx)->Debug(line); }

// The platform's view: the configuration and its revision while active, nulls otherwise.
Result<ActivationModel> FromPlatform(Op& op, const ActivationModel& m, int64_t id) {
  // Starting from a copy carries the ID and timeouts over, as the platform knows neither; only
  // config_id and revision are replaced.
  ActivationModel out = m;
  TIVRAK_ASSIGN_OR_RETURN(api::Configuration c, op.Client(api::Client)->GetConfiguration(op.ctx, {id}));
  // Any status but active gives nulls, not an error, so callers have to test config_id for null
  // before using the result.
  if (c.Status == api::kStatusActive) {
    // Taken before `c` is moved into CalculateRevision on the next line; the order matters.
    out.config_id = Int64::Known(c.ConfigID);
    out.revision = String::Known(CalculateRevision(std::move(c)));
  } else {
    out.config_id = Int64::Null();
    out.revision = String::Null();
  }
  return out;
}

// Either pointer may be null, as when a plan creates or destroys, and the answer is then false.
// For configuration 42 at an unchanged revision with a new update timeout it is true; if the
// revision changes too, it is false and a full activation follows.
bool OnlyTimeoutsChanged(const ActivationModel* prior, const ActivationModel* plan) {
  return prior && plan && prior->config_id == plan->config_id && prior->revision == plan->revision &&
         !(prior->timeouts == plan->timeouts);
}

// Shared by Create and Update: sends the activation, saves the model, waits, then reads the
// configuration back so that state holds the platform's revision. `limit` bounds the wait alone,
// as the other calls run on op.ctx.
Status Upsert(const Timings& t, Op& op, ActivationModel& m, Duration limit) {
  const int64_t id = m.config_id.ValueInt64();
  auto client = op.Client(api::Client);
  // The list is never blank: it holds the one configuration `config_id` names.
  Rehearsal::Filled(op.ctx, "ConfigurationIDs", "a list of one, the configuration `config_id` names");
  Rehearsal::Wrote(op.ctx, "config_id", "ConfigurationIDs.*");
  api::ActivateConfigurationRequest req;
  req.ConfigurationIDs = std::vector<int64_t>{id};
  // A refusal returns before KeepModel, so an activation the platform did not take is not saved as
  // if it had been.
  if (Status sent = client->ActivateConfiguration(op.ctx, std::move(req)); !sent.ok()) {
    return op.AddError("Activating Configuration Failed", sent.error().Message());
  }
  // The platform took the activation: a wait that ends first keeps what was sent in state.
  m.id = String::Known(kID);
  op.KeepModel();
  Limited limited(op.ctx, limit);
  TIVRAK_RETURN_IF_ERROR(WaitForActivation(op, limited.ctx(), *client, id, t.activation_interval));
  Result<ActivationModel> now = FromPlatform(op, m, id);
  if (!now.ok()) return op.AddError("could not read Config from API", now.error().Message());
  framework::Timeouts timeouts = m.timeouts;
  m = *std::move(now);
  m.id = String::Known(kID);
  m.timeouts = std::move(timeouts);
  return Ok();
}

Status Create(const Timings& t, Op& op, ActivationModel& m) {
  Debug(op, "Creating Activation Resource");
  Duration limit{};
  // Fills `limit` from the configured timeout or the default; a failure here returns before
  // anything is sent.
  TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Create(t.activation_timeout, &limit)));
  return Upsert(t, op, m, limit);
}

Status Read(Op& op, ActivationModel& m) {
  Debug(op, "Reading Activation Resource");
  // Kept apart because the warnings below still need the number when the platform's answer carries
  // no configuration.
  const int64_t id = m.config_id.ValueInt64();
  Result<ActivationModel> now = FromPlatform(op, m, id);
  if (!now.ok()) {
    // Gone with its configuration: the next plan activates whatever takes its place.
    if (Is(now.error(), api::ErrConfigurationNotFound)) {
      auto [summary, detail] = common::gone::Warning("Configuration", std::to_string(id));
      return op.RemoveWithWarning(std::move(summary), std::move(detail));
    }
    return op.AddError("could not read Config from API", now.error().Message());
  }
  // Null means the configuration exists but is not active; removing the object makes the next plan
  // create it, which activates it.
  if (now->config_id.IsNull()) {
    return op.RemoveWithWarning(
        "Configuration not active",
        fmt::format("configuration {} is not active on the platform; the next plan activates it again", id));
  }
  // The revision may now differ from the configured one, for instance after a change made
  // elsewhere; the plan then shows an update, which activates again.
  m = *std::move(now);
  return Ok();
}

Status Update(const Timings& t, Op& op, ActivationModel& m, const ActivationModel& prior) {
  Debug(op, "Updating Activation Resource");
  if (OnlyTimeoutsChanged(&prior, &m)) {
    framework::Timeouts timeouts = m.timeouts;
    // Takes the prior state whole and puts back only the new timeouts, without calling the
    // platform.
    m = prior;
    m.timeouts = std::move(timeouts);
    return Ok();
  }
  Duration limit{};
  TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Update(t.activation_timeout, &limit)));
  return Upsert(t, op, m, limit);
}

// Built once, on the first call, and shared by Import and the resource's import_id. Inside this
// function kID is the format and hides the string of that name. The ID is a single integer, so
// "42" imports configuration 42.
const importid::Format& ActivationImportID() {
  static const importid::Format kID =
      importid::Format(",",
                       {importid::Part("configuration_id").Int().Attribute("config_id", "CONFIGURATION_ID")})
          .Summary("Activation Resource ID has incorrect Value");
  return kID;
}

Status Import(Op& op, std::string_view id, ActivationModel& m) {
  Debug(op, "Importing Activation Resource");
  Result<importid::Parts> parts = ActivationImportID().Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  const Result<int64_t> number = parts->Int(0);
  // An import has no configured timeouts, so they are set to null, with both members declared,
  // before FromPlatform copies the model.
  m.timeouts = framework::Timeouts::Null({.create = true, .update = true});
  Result<ActivationModel> now = FromPlatform(op, m, *number);
  if (!now.ok()) return op.AddError("could not read Config from API", now.error().Message());
  // Read drops an inactive configuration with a warning, but an import has no state to drop, so
  // here it is an error.
  if (now->config_id.IsNull()) {
    return op.AddError("Import Failed", "configuration must be active prior to import; activate configuration instead");
  }
  m = *std::move(now);
  m.id = String::Known(kID);
  return Ok();
}

// Adds warnings and leaves the plan itself unchanged. The timeout case uses the same test as
// Update, so the warning appears just when Update will skip the platform.
Status ModifyPlan(Op& op, typed::Change<ActivationModel>& c) {
  if (c.IsDestroy()) {
    op.AddWarning("Deactivation is not Available",
                  "currently it's not possible to deactivate configuration; removing only local state");
    return Ok();
  }
  if (OnlyTimeoutsChanged(c.prior, c.plan)) {
    op.AddWarning("Update with no API calls", "requested only timeout change; API won't be called");
  }
  return Ok();
}

}  // namespace

// The lambdas hold their own copy of the timings, since they run after this function returns. Read
// and Import take none because they do not wait. Deleting only logs and succeeds, in line with
// what `destroys` declares.
framework::ResourceFactory NewActivationResource(Timings t) {
  return typed::NewResource<ActivationModel>(
      {.type_name = "tivrak_parvex_activation",
       .name = "Activation",
       .identity = {"config_id"},
       .import_id = ActivationImportID().ImportID(),
       .schema = [] { return typed::SchemaOf<ActivationModel>("Activates an origin-cache wrapper configuration."); },
       .create = [t](Op& op, ActivationModel& m) { return Create(t, op, m); },
       .read = Read,
       .update = [t](Op& op, ActivationModel& m, const ActivationModel& prior) { return Update(t, op, m, prior); },
       .delete_ = [](Op& op, const ActivationModel&) {
         Debug(op, "Deleting Activation Resource");
         return Ok();
       },
       .destroys = tfplugin::value::Destroys::OnlyForgets("the configuration stays active"),
       .import = Import,
       .modify_plan = ModifyPlan});
}

}  // namespace tivrak::provider::products::parvex
