// tivrak_cloudcertificates_activation: the generation wanted on staging and on production, each
// network promoted and awaited on its own, and the last activation of each kept in state.
// Activations are history on the platform: deleting the resource only forgets it.
#include <fmt/format.h>

#include <optional>
#include <tuple>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/products/cloudcertificates/cloudcertificates.h"
#include "provider/products/cloudcertificates/internal.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/timeouts.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::cloudcertificates {

namespace {

namespace hostlog = tfplugin::hostlog;
using framework::Int64;
using Tracked = framework::Nested<networkActivationModel>;
using Network = std::optional<networkActivationModel>;

// A change of lineage replaces the resource instead of updating it, so Update can compare the
// prior activations with the new wishes knowing that both belong to one lineage.
framework::Attribute LineageRules(framework::Attribute a) {
  return std::move(a).Validators({framework::Int64AtLeast(1)}).PlanModifiers({framework::RequiresReplace()});
}
// Carries no replace rule, unlike LineageRules: a new generation number is an ordinary update that
// promotes again.
framework::Attribute AtLeastOne(framework::Attribute a) {
  return std::move(a).Validators({framework::Int64AtLeast(1)});
}
// Schema builds the timeouts block from these options and Import makes its null value from them,
// so both have the same shape. The defaults given here come from a default-constructed config,
// while Create and Update fall back to the config handed to the factory.
const framework::TimeoutsOptions kTimeouts{
    .create = true,
    .update = true,
    .descriptions =
        {{"create", "Time allowed for the promotions and their waits, polling every 15s."},
         {"update", "Time allowed for the promotions and their waits, polling every 15s."}},
    .defaults = {{"create", activationResourceConfig{}.defaultTimeout},
                 {"update", activationResourceConfig{}.defaultTimeout}}};

// Keeps wish and record apart: the two generation IDs are what the user wants, staging and
// production are what was last activated. NeedsPromotion compares the two sides, and the record
// outlives a wish that is removed.
struct activationResourceModel {
  Int64 lineage_id, staging_generation_id, production_generation_id;
  // Unknown in a plan marks a network about to be promoted, a known value is the tracked
  // activation, and an empty one means that nothing is tracked.
  Tracked staging, production;
  framework::Timeouts timeouts;
  TIVRAK_ROWS(
      activationResourceModel,
      TIVRAK_ATTR(lineage_id).Required("Lineage whose head generation is promoted.").With(LineageRules),
      TIVRAK_ATTR(staging_generation_id)
          .Optional("Generation wanted on STAGING; it must be the lineage's head when first activated there.")
          .With(AtLeastOne),
      TIVRAK_ATTR(production_generation_id)
          .Optional("Generation wanted on PRODUCTION; it must be the lineage's head when first activated there.")
          .With(AtLeastOne),
      TIVRAK_ATTR(staging)
          .Computed("Last activation tracked for STAGING; null when the resource never managed one. Its "
                    "generation_id can differ from staging_generation_id once that attribute is removed."),
      TIVRAK_ATTR(production)
          .Computed("Last activation tracked for PRODUCTION; null when the resource never managed one. Its "
                    "generation_id can differ from production_generation_id once that attribute is removed."),
      TIVRAK_ATTR(timeouts).Optional("Create and update timeouts."))
};

framework::Schema Schema() {
  framework::Schema s = typed::SchemaOf<activationResourceModel>(
      "Promotes a certificate lineage's head generation to the STAGING network, the PRODUCTION network or both, "
      "and waits until each promotion ends.");
  // The model needs its timeouts member to read the value, but users write it as a block. The
  // generated attribute is dropped by name and the block put in its place, so that the name is not
  // declared twice.
  std::erase_if(s.attributes, [](const framework::Attribute& a) { return a.name == "timeouts"; });
  s.blocks.push_back(framework::TimeoutsBlock(kTimeouts));
  return s;
}

// Whether a network needs a fresh promotion.
bool NeedsPromotion(const Int64& desired, const Network& tracked) {
  // A value not known yet may turn out to be another generation, so the plan must not promise that
  // the tracked activation stays.
  if (desired.IsUnknown()) return true;
  // Removing the attribute asks for nothing: the network keeps its generation and the resource
  // keeps its record.
  if (desired.IsNull()) return false;
  // With nothing tracked, any wanted generation counts as new, which is also how a network cleared
  // by Read gets promoted again.
  if (!tracked) return true;
  // Only the generation counts, not the status of the activation. With 5 tracked, wanting 5 needs
  // nothing and wanting 6 needs a promotion.
  return desired.ValueInt64() != tracked->generation_id.ValueInt64();
}

// Null and unknown both become an empty optional, so callers have a single case for "no activation
// to compare with".
Network Decoded(const Tracked& t) {
  if (!t.IsKnown()) return std::nullopt;
  return *t;
}
// The reverse of Decoded for storing a result; an empty optional becomes the same default value
// that Read uses to clear a network.
Tracked Encoded(const Network& n) { return n ? Tracked(*n) : Tracked(); }

// Adds an error only if both networks need a promotion and name different generations. Wanting 5
// on staging and 6 on production is refused when both are new, but passes when staging already
// tracks 5, because then only production is promoted.
void conflictingPromotionTargetsDiagnostics(const Int64& staging, const Int64& production, bool staging_needs,
                                            bool production_needs, Diagnostics& d) {
  // An unknown target cannot be compared at plan time. Reconcile runs the same check during the
  // apply, when the values are there.
  if (!staging_needs || !production_needs || !staging.IsKnown() || !production.IsKnown()) return;
  if (staging.ValueInt64() == production.ValueInt64()) return;
  d.AddError("Conflicting Promotion Targets",
             fmt::format("staging_generation_id ({}) and production_generation_id ({}) both need a fresh promotion "
                         "in this apply, but PROMOTE always targets the lineage's current head generation - only one "
                         "of them can actually be the head at a time. Apply one network's change first, then the "
                         "other's in a later apply, or set both to the same generation_id to promote them together.",
                         staging.ValueInt64(), production.ValueInt64()));
}

// Turns a refused promotion into one worded error. The refusals shared with the other activation
// actions are tried first, then those specific to promoting, and the first match wins. The last
// two branches append the error's message because their own words do not give the cause.
Diagnostics promoteLineageErrorDiagnostics(const Error& err, int64_t lineage, int64_t generation) {
  Diagnostics d = sharedActivationErrorDiagnostics(err, lineage, "activation");
  // An error here means the shared wording has matched; going on would report the same refusal a
  // second time.
  if (d.HasError()) return d;
  if (Is(err, api::ErrLineageNoHeadGeneration)) {
    d.AddError("No Head Generation", fmt::format("Lineage {} has no head generation to activate.", lineage));
  } else if (Is(err, api::ErrIncompleteCertMaterial)) {
    d.AddError("Incomplete Certificate Material",
               fmt::format("Generation {} of lineage {} has no algorithm instance ready for use; upload a signed "
                           "certificate before activating.",
                           generation, lineage));
  } else if (Is(err, api::ErrLineageBadRequest)) {
    d.AddError("Invalid Activation Request",
               fmt::format("Generation {} is not a valid promotion target for lineage {} - it must be the lineage's "
                           "head generation. {}",
                           generation, lineage, err.Message()));
  } else {
    d.AddError("Failed to promote lineage",
               fmt::format("Failed to promote generation {} of lineage {}: {}", generation, lineage, err.Message()));
  }
  return d;
}

// The steps behind the resource's handlers. The config is the only member and is not changed after
// construction, so one const instance serves both Create and Update. Those two differ in what they
// start from and leave the promoting to Reconcile; the steps that need no config are static.
class Steps {
 public:
  explicit Steps(activationResourceConfig config) : config_(config) {}

  static void ValidateConfig(const typed::Checked<activationResourceModel>& c, Diagnostics* diags) {
    const activationResourceModel& m = c.m;
    // An unknown ID may still get a value, so the missing-target error waits until both are
    // settled.
    if (m.staging_generation_id.IsUnknown() || m.production_generation_id.IsUnknown()) return;
    // One network is enough; the other may stay unset.
    if (!m.staging_generation_id.IsNull() || !m.production_generation_id.IsNull()) return;
    diags->AddError("Missing Activation Target", "At least one of staging_generation_id or production_generation_id must be set.");
  }

  // Both networks needing a promotion in one apply must name one generation.
  static void CheckPromotionTargets(const typed::Checked<activationResourceModel>& c, Diagnostics* d) {
    const activationResourceModel& plan = c.m;
    // On a create nothing is tracked, so each network with a wanted generation needs a promotion.
    // That is the answer NeedsPromotion gives for an empty record.
    if (!c.prior) {
      conflictingPromotionTargetsDiagnostics(plan.staging_generation_id, plan.production_generation_id,
                                             !plan.staging_generation_id.IsNull(),
                                             !plan.production_generation_id.IsNull(), *d);
      return;
    }
    // Against a prior state, a network whose generation is unchanged drops out, so the two IDs may
    // differ as long as just one of them is new.
    const bool s = NeedsPromotion(plan.staging_generation_id, Decoded(c.prior->staging));
    const bool p = NeedsPromotion(plan.production_generation_id, Decoded(c.prior->production));
    conflictingPromotionTargetsDiagnostics(plan.staging_generation_id, plan.production_generation_id, s, p, *d);
  }

  // Decides which networks will be promoted, checks their targets against the lineage, and marks
  // their computed values. It uses the same NeedsPromotion test as Reconcile, so what the plan
  // shows as unchanged is what the apply leaves alone.
  static Status ModifyPlan(Op& op, typed::Change<activationResourceModel>& c) {
    // A destroy has no planned model, and the dereference below needs one.
    if (c.IsDestroy()) return Ok();
    activationResourceModel& plan = *c.plan;
    const Network staging = c.prior ? Decoded(c.prior->staging) : std::nullopt;
    const Network production = c.prior ? Decoded(c.prior->production) : std::nullopt;
    const bool s = NeedsPromotion(plan.staging_generation_id, staging);
    const bool p = NeedsPromotion(plan.production_generation_id, production);
    TIVRAK_RETURN_IF_ERROR(CheckPromotionTarget(op, plan, s, p));
    // Only an update has prior activations to carry over, and the lines below read c.prior without
    // a further check.
    if (!c.IsUpdate()) return Ok();
    // A new activation's ID and status exist only after the apply, so the value is planned as
    // unknown. The other network repeats its prior value and shows no change, and Reconcile must
    // hand back that same value, since Terraform rejects an apply that departs from a known plan.
    plan.staging = s ? Tracked::Unknown() : c.prior->staging;
    plan.production = p ? Tracked::Unknown() : c.prior->production;
    return Ok();
  }

  // A promotion makes the lineage's head live, and one of the generation live on the network
  // already starts nothing: any other generation the platform refuses after the request, so the
  // plan asks the lineage first.
  static Status CheckPromotionTarget(Op& op, const activationResourceModel& plan, bool staging, bool production) {
    // Narrows each flag to a generation that can be compared now; an unknown one is left to the
    // platform during the apply.
    const bool s = staging && plan.staging_generation_id.IsKnown();
    const bool p = production && plan.production_generation_id.IsKnown();
    // Without a target, a known lineage or a configured provider there is nothing to ask or no
    // client to ask with, so the plan goes ahead unchecked.
    if ((!s && !p) || !plan.lineage_id.IsKnown() || !op.Configured()) return Ok();
    // Two different targets are refused by their own rule, with nothing asked.
    if (s && p && plan.staging_generation_id.ValueInt64() != plan.production_generation_id.ValueInt64()) return Ok();
    const int64_t lineage = plan.lineage_id.ValueInt64();
    // One request brings the head and both live generations, enough to judge either network.
    auto got = op.Client(api::Client)->GetLineage(op.ctx, {lineage, {"HEAD", "CURRENT_STAGING", "CURRENT_PRODUCTION"}});
    // The apply still meets the platform's own refusal.
    if (!got.ok()) return Ok();
    // A lineage may lack any of these generations; an absent one becomes an empty optional instead
    // of being dereferenced.
    const auto id = [](const auto& pointer) -> std::optional<int64_t> {
      if (!pointer) return std::nullopt;
      return pointer->ID();
    };
    const std::optional<int64_t> head = id(got->Head);
    // Pairs each wanted generation with the one live on its own network. A null pointer marks a
    // network that is not being promoted or whose target is unknown, and the loop skips it.
    for (const auto& [wanted, live, attribute] :
         {std::tuple{s ? &plan.staging_generation_id : nullptr, id(got->CurrentStaging), "staging_generation_id"},
          std::tuple{p ? &plan.production_generation_id : nullptr, id(got->CurrentProduction),
                     "production_generation_id"}}) {
      if (wanted == nullptr) continue;
      const int64_t generation = wanted->ValueInt64();
      // An empty optional equals no number, so a lineage without a head or a live generation
      // matches nothing here. With head 6 and 5 live on staging, staging accepts 6 or 5 and
      // refuses 4, while production accepts 5 only if it is live there too.
      if (generation == head || generation == live) continue;
      // Stops at the first mismatch and ties the error to the attribute that holds the number.
      // When both networks are checked they name the same generation, so one message is enough.
      return op.AddError("Invalid Activation Request",
                         fmt::format("Generation {} is not a valid promotion target for lineage {} - it must be the "
                                     "lineage's head generation ({}).",
                                     generation, lineage, head ? fmt::format("now {}", *head) : "it has none"),
                         framework::AttributePath::Root().Attr(attribute));
    }
    return Ok();
  }

  Status Create(Op& op, activationResourceModel& m) const {
    hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage Activation Resource Create");
    Duration timeout{};
    // An unreadable timeout ends the step before any request, while nothing has been promoted yet.
    TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Create(config_.defaultTimeout, &timeout)));
    // Nothing is tracked before a create, so each network that names a generation is promoted.
    auto [staging, production] = Reconcile(op, m, std::nullopt, std::nullopt, timeout);
    // Returns before KeepModel when neither network has an activation, since there is nothing to
    // record. Any errors are already in the diagnostics, and ErrReported only signals the failure.
    if (!staging && !production) return op.diagnostics().HasError() ? typed::ErrReported : Ok();
    m.staging = Encoded(staging);
    m.production = Encoded(production);
    // A promotion that finished stays recorded although the other network failed.
    op.KeepModel();
    return op.diagnostics().HasError() ? typed::ErrReported : Ok();
  }

  // Unlike Create, this stores the model whatever happened, because the resource exists already.
  // If moving staging from 5 to 6 is refused, the record still says 5 while the wish says 6, so
  // the next plan sees that a promotion is needed. A network whose attribute was removed keeps its
  // record in the same way.
  Status Update(Op& op, activationResourceModel& m, const activationResourceModel& prior) const {
    hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage Activation Resource Update");
    Duration timeout{};
    TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Update(config_.defaultTimeout, &timeout)));
    auto [staging, production] = Reconcile(op, m, Decoded(prior.staging), Decoded(prior.production), timeout);
    m.staging = Encoded(staging);
    m.production = Encoded(production);
    op.KeepModel();
    return op.diagnostics().HasError() ? typed::ErrReported : Ok();
  }

  // Makes no request, so the promoted generations stay active after the resource is gone from
  // state.
  static Status Delete(Op& op, const activationResourceModel&) {
    hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage Activation Resource Delete");
    return Ok();
  }

  // Refreshes each tracked network by its own activation ID. It does not look at which generation
  // is live now, so a later activation made elsewhere leaves the record as it is.
  static Status Read(Op& op, activationResourceModel& m) {
    hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage Activation Resource Read");
    auto client = op.Client(api::Client);
    const int64_t lineage = m.lineage_id.ValueInt64();
    // Pairs each network's name with a pointer into the model, so that one loop body can replace
    // or clear the right field.
    for (auto [network, tracked] : {std::pair{"STAGING", &m.staging}, std::pair{"PRODUCTION", &m.production}}) {
      if (!tracked->IsKnown()) continue;
      const int64_t id = (*tracked)->activation_id.ValueInt64();
      auto got = client->GetActivationStatus(op.ctx, {lineage, id});
      if (!got.ok()) {
        // Every activation went with the lineage: the resource leaves the state, named as it is imported.
        if (Is(got.error(), api::ErrLineageNotFound)) return got.error();
        // Only this network lost its activation, so it alone is cleared. The wanted generation
        // stays in the model, and NeedsPromotion is true for a wish with no record.
        if (Is(got.error(), api::ErrActivationNotFound)) {
          op.AddWarning(fmt::format("{} Activation No Longer Found", network),
                        fmt::format("Activation {} for lineage {} (network {}) no longer exists; it may have been "
                                    "deleted or rolled back outside Terraform. This network's tracked activation has "
                                    "been cleared from state; the next plan will automatically re-promote it.",
                                    id, lineage, network));
          *tracked = Tracked();
        } else {
          // Any other failure says nothing about the activation itself, so the record is left
          // alone instead of being cleared, which would cause a needless promotion.
          op.AddError(fmt::format("Failed To Read {} Activation Status", network),
                      fmt::format("Activation {} for lineage {} (network {}) could not be read; this shouldn't "
                                  "normally happen since activations are immutable historical records, so it's likely "
                                  "transient: {}. State is unchanged; running plan or apply again will simply retry "
                                  "the read.",
                                  id, lineage, network, got.error().Message()));
        }
        // The other network is still read; a failure here must not cost it its refresh.
        continue;
      }
      // Describes how the activation ended, if it ended badly. What happens next depends on
      // whether the stored status was already a final one.
      Diagnostics ended = activationTerminalStatusDiagnostics(*got);
      // A promotion kept while it ran that then failed made nothing live: the network is untracked
      // again, so the next plan promotes it afresh.
      if (ended.HasError() && !activationEnded((*tracked)->activation_status.ValueString())) {
        // The errors are lowered to warnings because an error during a refresh would stop the very
        // plan that is to promote the network again.
        for (const auto& d : ended) {
          op.AddWarning(d.summary, d.detail + " The network is no longer tracked; the next plan promotes it again.");
        }
        *tracked = Tracked();
        continue;
      }
      // Reached while the activation runs, after it succeeded, or when the stored status was
      // already final. The record is kept and brought up to date, with the findings passed on as
      // they are.
      op.diagnostics().Append(ended);
      *tracked = mapActivationCore(*got);
    }
    // What was read is written even next to a failed read; the failed network stays as it was.
    return Ok();
  }

  // The lineage, then the activation of each network it tracks, in either order.
  static const importid::Format& ActivationImportID() {
    // Built once and shared by the factory, which publishes the format, and Import, which parses
    // it. The second activation may be left out, as in "7,31" next to "7,31,32".
    static const importid::Format kID =
        importid::Format(",",
                         {ImportedID("lineage_id"), ImportedID("activation_id"), ImportedID("activation_id")})
            .Optional(2)
            .Listed("lineageID,activationID[,activationID]", "Incorrect import ID")
            .Formed("LINEAGE_ID,ACTIVATION_ID[,ACTIVATION_ID]",
                    [](const tfplugin::value::Value& state) -> std::optional<std::string> {
                      // Writes the import ID back from a state: the lineage, then the tracked
                      // activations, staging first. Lineage 7 with nothing on staging and
                      // activation 32 on production gives "7,32".
                      std::optional<std::string> id = tfplugin::value::PartText(state.GetAttr("lineage_id"));
                      if (!id) return std::nullopt;
                      size_t parts = 0;
                      for (const char* network : {"staging", "production"}) {
                        const tfplugin::value::Value tracked = state.GetAttr(network);
                        if (tracked.IsNull() || !tracked.IsKnown()) continue;
                        if (auto activation = tfplugin::value::PartText(tracked.GetAttr("activation_id"))) {
                          *id += "," + *activation;
                          ++parts;
                        }
                      }
                      // The format needs at least one activation, so a state that tracks none has
                      // no import ID.
                      return parts > 0 ? id : std::nullopt;
                    });
    return kID;
  }

  // Rebuilds the model from the ID alone. The activation IDs do not say which network they belong
  // to, so each one is looked up and placed by the target environment in the answer.
  static Status Import(Op& op, std::string_view id, activationResourceModel& m) {
    Result<importid::Parts> parts = ActivationImportID().Parse(id);
    if (!parts.ok()) return importid::Report(op, parts.error());
    const int64_t lineage = parts->Int(0);
    m.lineage_id = Int64::Known(lineage);
    // The ID carries no timeouts, yet the model needs a null value of the right shape for the
    // block.
    m.timeouts = framework::Timeouts::Null(kTimeouts);
    auto client = op.Client(api::Client);
    bool staging = false, production = false;
    // Part 0 is the lineage, so the activations start at index 1, and there are one or two of
    // them.
    for (size_t i = 1; i < parts->size(); ++i) {
      const int64_t activation = parts->Int(i);
      auto got = client->GetActivationStatus(op.ctx, {lineage, activation});
      if (!got.ok()) return op.AddError("Failed to read activation status", got.error().Message());
      const std::string& network = got->TargetEnvironment;
      // A second activation for a network would overwrite the first without notice. If 31 and 32
      // are both on staging, "7,31,32" is refused at 32.
      if ((network == "STAGING" && staging) || (network == "PRODUCTION" && production)) {
        return op.AddError("Duplicate Network In Import ID",
                           fmt::format("Activation {} is also on the {} network, which was already imported from an "
                                       "earlier activation ID.",
                                       activation, network));
      }
      if (network == "STAGING") {
        staging = true;
        // The wanted generation is taken from the activation as well, so a configuration naming
        // the same generation plans no promotion after the import.
        m.staging_generation_id = Int64::Known(got->GenerationID);
        m.staging = mapActivationCore(*got);
      } else if (network == "PRODUCTION") {
        production = true;
        m.production_generation_id = Int64::Known(got->GenerationID);
        m.production = mapActivationCore(*got);
      } else {
        // The model has a place for just two networks, so an activation on any other one cannot be
        // stored.
        return op.AddError("Unexpected Network",
                           fmt::format("Activation {} has an unrecognized target network {}.", activation, Quote(network)));
      }
    }
    return Ok();
  }

 private:
  // The result per network: the new activation, or the tracked one where none was made.
  std::pair<Network, Network> Reconcile(Op& op, const activationResourceModel& m, const Network& staging,
                                        const Network& production, Duration timeout) const {
    const Int64 &s_want = m.staging_generation_id, &p_want = m.production_generation_id;
    const bool s = NeedsPromotion(s_want, staging), p = NeedsPromotion(p_want, production);
    Diagnostics d;
    // Repeats the plan's check because a generation unknown at that time has its value by now. It
    // runs before the first request, so a conflict changes nothing on the platform.
    conflictingPromotionTargetsDiagnostics(s_want, p_want, s, p, d);
    op.diagnostics().Append(d);
    // Hands the tracked activations back untouched: Update stores what it already had, and Create
    // gets two empty results.
    if (d.HasError()) return {staging, production};
    const int64_t lineage = m.lineage_id.ValueInt64();
    // Starts from the tracked activations and replaces an entry only when a promotion gave one, so
    // a failed promotion does not erase the earlier record.
    std::pair<Network, Network> out{staging, production};
    if (s) {
      if (p && s_want.ValueInt64() == p_want.ValueInt64()) {
        // The head moves on once a network is promoted: both go in one request.
        auto both = Promote(op, lineage, s_want.ValueInt64(), {api::kStaging, api::kProduction}, timeout);
        // Results come back in the order the networks were passed. A network without one falls
        // back to its tracked activation, so one network can move on while the other keeps its
        // record.
        return {both[0] ? both[0] : staging, both[1] ? both[1] : production};
      }
      auto one = Promote(op, lineage, s_want.ValueInt64(), {api::kStaging}, timeout);
      if (one[0]) out.first = one[0];
    }
    // Two known targets have either been refused as different or handled together above, so
    // production is promoted here on its own.
    if (p) {
      auto one = Promote(op, lineage, p_want.ValueInt64(), {api::kProduction}, timeout);
      if (one[0]) out.second = one[0];
    }
    return out;
  }

  // promoteNetworksAndWait: one request and a wait per network, all under the timeout. A network
  // whose wait did not see its activation end (the time ran out, a status read failed) keeps the
  // activation as the platform accepted it, so that the state holds what runs there.
  std::vector<Network> Promote(Op& op, int64_t lineage, int64_t generation, std::vector<api::TargetNetwork> networks,
                               Duration timeout) const {
    // Entry i belongs to networks[i]. An empty entry means there is no new activation to record,
    // and Reconcile then keeps the tracked one.
    std::vector<Network> out(networks.size());
    // One deadline covers the request and all the waits. With two networks, the time spent waiting
    // for the first is no longer there for the second.
    auto bounded = op.ctx.WithTimeout(timeout);
    auto client = op.Client(api::Client);
    // One promotion an apply: the generation wanted on the first network it names.
    Rehearsal::Wrote(op.ctx, "lineage_id", "LineageID");
    Rehearsal::Wrote(
        op.ctx,
        networks.front().value == api::kStaging.value ? "staging_generation_id" : "production_generation_id",
        "GenerationID");
    for (const char* member : {"Networks", "Networks.*"})
      Rehearsal::Filled(op.ctx, member, "the networks whose wanted generation changed");
    // The networks go in a single request, so both are promoted from the same head.
    auto promoted = client->PromoteLineage(bounded.ctx, {lineage, generation, networks});
    if (!promoted.ok()) {
      op.diagnostics().Append(promoteLineageErrorDiagnostics(promoted.error(), lineage, generation));
      return out;
    }
    // Success without a value means that nothing was started, so there is nothing to wait for;
    // Done looks for the earlier activation under the same deadline.
    if (!promoted->has_value()) return Done(op, bounded.ctx, *client, lineage, generation, networks);
    // Reported before the waits, so the warnings are there even if a wait then fails.
    addValidationWarnings(op, (*promoted)->ValidationResults);
    const std::vector<api::GetActivationStatusResponse>& accepted = (*promoted)->Items;
    // Waits for the networks one after the other. A failed wait does not end the loop, because the
    // platform has accepted the other activation too and its outcome must be recorded.
    for (size_t i = 0; i < networks.size(); ++i) {
      AwaitResult r = awaitNetworkActivation(bounded.ctx, *client, lineage, networks[i].value, accepted,
                                             config_.pollInterval);
      op.diagnostics().Append(r.diagnostics);
      if (r.activation) {
        // The end was seen. An activation that failed is not recorded, so the entry stays empty
        // and the next plan finds the promotion still needed.
        if (!r.diagnostics.HasError()) out[i] = mapActivationCore(*r.activation);
        continue;
      }
      // The end was not seen, so the accepted activation is looked up by its network's name; its
      // position in the answer need not match that in networks.
      const auto running = std::find_if(accepted.begin(), accepted.end(), [&](const auto& a) {
        return a.TargetEnvironment == networks[i].value;
      });
      // Stored with the status the platform first answered. Read later recognises that status as
      // not final and untracks the network if the activation turns out to have failed.
      if (running != accepted.end()) out[i] = mapActivationCore(*running);
    }
    return out;
  }

  // The platform started nothing: the generation is live on the networks already. The activation
  // that made it so is the work done; where a network has none, the promotion is refused.
  static std::vector<Network> Done(Op& op, const Context& ctx, api::CloudCertificates& client, int64_t lineage,
                                   int64_t generation, const std::vector<api::TargetNetwork>& networks) {
    std::vector<Network> out(networks.size());
    std::vector<std::string> names;
    for (size_t i = 0; i < networks.size(); ++i) {
      names.push_back(networks[i].value);
      // Looks in the lineage's activations for the one that put this generation on this network. A
      // failed lookup and a lookup that finds nothing are separate outcomes, and both are handled
      // below.
      auto found = doneActivation(ctx, client, lineage, generation, networks[i].value);
      if (!found.ok()) {
        op.AddError("Failed to read lineage activations",
                    fmt::format("Generation {} of lineage {} is already active on {}, but its activations could not "
                                "be read: {}",
                                generation, lineage, networks[i].value, found.error().Message()));
        // Drops what was found for an earlier network as well: the step either accounts for all
        // its networks or records none.
        return std::vector<Network>(networks.size());
      }
      if (*found) out[i] = mapActivationCore(**found);
    }
    // Each network must have its activation. If staging has one and production does not, the whole
    // promotion is refused and the staging entry is dropped too.
    if (std::all_of(out.begin(), out.end(), [](const Network& n) { return n.has_value(); })) return out;
    op.AddError("Generation Already Active",
                fmt::format("Generation {} of lineage {} is already active on {}; there is nothing new to activate. "
                            "If you want to manage the existing activation(s) in Terraform, find their activation "
                            "IDs (e.g. via the tivrak_cloudcertificates_activation_status data source) and import "
                            "them.",
                            generation, lineage, fmt::join(names, " and ")));
    return std::vector<Network>(networks.size());
  }

  // defaultTimeout applies when the timeouts block gives none, and pollInterval is handed to the
  // wait for each network.
  activationResourceConfig config_;
};

}  // namespace

// Binds the steps to the resource's handlers. Read returns ErrLineageNotFound as it is, and the
// gone list names that same error as the sign that the resource no longer exists, so the two must
// stay in step.
framework::ResourceFactory NewActivationResource(activationResourceConfig config) {
  // The create and update lambdas each hold a copy of this pointer, so the steps and their config
  // live as long as the handlers do.
  auto steps = std::make_shared<const Steps>(config);
  // The two checks run code from Steps, while the Asks rules put into words what
  // CheckPromotionTarget, the platform's refusals and Done enforce. Their Says texts repeat the
  // error summaries used there, so a changed summary has to be changed in both places.
  return typed::NewResource<activationResourceModel>(
      {.type_name = "tivrak_cloudcertificates_activation",
       .name = "Lineage Activation",
       .identity = {"lineage_id"},
       .import_id = Steps::ActivationImportID().ImportID(),
       .gone = {api::ErrLineageNotFound},
       .schema = Schema,
       .create = [steps](Op& op, activationResourceModel& m) { return steps->Create(op, m); },
       .read = Steps::Read,
       .update = [steps](Op& op, activationResourceModel& m,
                         const activationResourceModel& prior) { return steps->Update(op, m, prior); },
       .delete_ = Steps::Delete,
       .destroys = tfplugin::value::Destroys::OnlyForgets("no call is made, and every promotion it made "
                                                          "stays active on its network"),
       .import = Steps::Import,
       .stated = {tfplugin::value::Stated::Text(
                      "", "A wait that runs out, or a status read that fails, keeps the activation the platform "
                          "accepted in state as the promotion answered it; each refresh reads it again. One that then "
                          "fails leaves its network untracked, so the next plan promotes it again."),
                  tfplugin::value::Stated::Text(
                      "", "A rollback or replace-staging done outside Terraform is not seen: the tracked "
                          "activations stay as they are and the plan shows no change.")},
       .modify_plan = Steps::ModifyPlan,
       .rules = {typed::Check<activationResourceModel>(
                     "At least one of `staging_generation_id` and `production_generation_id` is set.",
                     Steps::ValidateConfig),
                 typed::Check<activationResourceModel>(
                     "When both networks need a promotion in one apply, `staging_generation_id` and "
                     "`production_generation_id` name the same generation: a promotion always makes the "
                     "lineage's head generation active.",
                     Steps::CheckPromotionTargets)
                     .At(tfplugin::value::RuleStep::kPlan),
                 tfplugin::value::Rule::Asks("Each generation a network needs promoted to is the lineage's "
                                             "head generation, or the one live on that network already.")
                     .Says("Invalid Activation Request")
                     .About({"staging_generation_id", "production_generation_id"})
                     .At({tfplugin::value::RuleStep::kPlan, tfplugin::value::RuleStep::kApply}),
                 tfplugin::value::Rule::Asks("A promotion the platform answers with nothing to start (the "
                                             "generation is live on the networks already) takes the activation "
                                             "that made it live there; where a network's history shows none, the "
                                             "apply is refused.")
                     .Says("Generation Already Active")
                     .At(tfplugin::value::RuleStep::kApply)}});
}

}  // namespace tivrak::provider::products::cloudcertificates
