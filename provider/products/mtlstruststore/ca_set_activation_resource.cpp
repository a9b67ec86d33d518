// tivrak_mtlstruststore_ca_set_activation: one version of a CA set kept active on one network.
// Creating it activates the version (or adopts an activation that exists), a `version` change
// activates the new one, and destroying it deactivates the version, repeating the request while
// hostnames still hold the CA set.
#include <fmt/format.h>

#include <algorithm>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/importid/importid.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/retry/poll.h"
#include "provider/core/typed/typed.h"
#include "provider/products/mtlstruststore/internal.h"
#include "provider/products/mtlstruststore/mtlstruststore.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::mtlstruststore {

namespace {

namespace framework = tfplugin::framework;
namespace hostlog = tfplugin::hostlog;
using framework::Int64;
using framework::String;
using typed::Op;
using Activation = api::ActivateCASetVersionResponse;

// A read that finds nothing active on the state's network: the activation is gone.
inline const Error ErrNothingActive = Error::New("no version is active on the network");

// Held to its CA set: one replaced in the same apply replaces the activation, made on the new set.
framework::Attribute CASetIDRules(framework::Attribute a) {
  return typed::NotEmpty(std::move(a)).PlanModifiers({planmodifiers::HeldToItsObject()});
}
framework::Attribute NetworkRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringOneOf({"STAGING", "PRODUCTION"})})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}

const framework::TimeoutsOptions kTimeouts{
    .create = true,
    .update = true,
    .del = true,
    .descriptions = {{"create", "Optional configurable resource create timeout."},
                     {"update", "Optional configurable resource update timeout."},
                     {"delete", "Optional configurable resource delete timeout."}},
    .defaults = {{"create", CASetActivationResourceConfig{}.activationTimeout},
                 {"update", CASetActivationResourceConfig{}.activationTimeout},
                 {"delete", CASetActivationResourceConfig{}.deleteTimeout}}};
std::vector<framework::Attribute> TimeoutEntries() { return framework::TimeoutsAttribute(kTimeouts).attributes; }

struct ActivationModel {
  String ca_set_id;
  Int64 version;
  String network;
  Int64 id;
  String created_by, created_date, modified_by, modified_date;
  framework::Timeouts timeouts;
  TIVRAK_ROWS(
      ActivationModel,
      TIVRAK_ATTR(ca_set_id)
          .Required("The ID of the CA set to activate.")
          .With(CASetIDRules),
      TIVRAK_ATTR(version)
          .Required("The CA set version to keep active; a change activates the new one.")
          .Copy(&Activation::Version),
      TIVRAK_ATTR(network)
          .Required("The network of the activation: STAGING or PRODUCTION.")
          .With(NetworkRules),
      TIVRAK_ATTR(id)
          .Computed("The ID that the truststore gave the activation request.")
          .Copy(&Activation::ActivationID),
      TIVRAK_ATTR(created_by).Computed("Who submitted the activation request.").Copy(&Activation::CreatedBy),
      TIVRAK_ATTR(created_date)
          .Computed("When the activation request was submitted.")
          .Nano()
          .Copy(&Activation::CreatedDate),
      TIVRAK_ATTR(modified_by).Computed("Who completed the activation.").Copy(&Activation::ModifiedBy),
      TIVRAK_ATTR(modified_date)
          .Computed("When the activation request was last modified.")
          .Nano()
          .Copy(&Activation::ModifiedDate),
      TIVRAK_ATTR(timeouts)
          .Optional("Timeouts of the activation and deactivation waits.")
          .Inner(TimeoutEntries))
};

// The activation's own fields; the CA set ID comes from the record too, the network stays.
void SetActivation(ActivationModel& m, const Activation& a) {
  typed::FromAPI(a, m);
  m.ca_set_id = String::Known(a.CASetID);
}

bool OnlyTimeoutChanged(const ActivationModel& prior, const ActivationModel& plan) {
  if (!(prior.version == plan.version)) return false;
  return !(prior.timeouts == plan.timeouts);
}

// What one wait follows: an activation or a deactivation request.
struct Wait {
  std::string_view type;  // "ACTIVATE" or "DEACTIVATE"
  std::string_view word;  // "activation" or "deactivation"
  std::string ca_set_id;
  int64_t version = 0;
  int64_t activation_id = 0;
};

class Steps {
 public:
  explicit Steps(CASetActivationResourceConfig config) : config_(config) {}

  static Result<std::optional<Activation>> FindLatestActivation(const Context& ctx, api::MTLSTruststore& client,
                                                                const std::string& id, int64_t version,
                                                                const std::string& network) {
    auto listed = client.ListCASetVersionActivations(ctx, {id, version});
    if (!listed.ok()) return Errorf("failed to list activations: {}", listed.error());
    for (const Activation& a : listed->Activations) {
      if (a.Network == network && a.ActivationStatus == api::kComplete && a.ActivationType == api::kActivate) return std::optional<Activation>(a);
    }
    return std::optional<Activation>();
  }

  // The version active on the state's network, which the read takes as `version`: a version
  // activated outside Terraform shows as drift and the next apply activates the configured one
  // again.
  static Status Read(Op& op, ActivationModel& m) {
    auto logger = hostlog::FromContext(op.ctx);
    auto client = op.Client(api::Client);
    const std::string id = m.ca_set_id.ValueString(), network = m.network.ValueString();
    auto got = client->GetCASet(op.ctx, {id});
    if (!got.ok()) {
      if (Is(got.error(), api::ErrCASetNotFound)) {
        logger->Warn("Removing resource from state: either missing or inactive");
        return got.error();
      }
      return op.AddError("read CA set activation failed", Errorf("failed to get CA set: {}", got.error()).Message());
    }
    std::optional<int64_t> active;
    if (network == "STAGING") {
      active = got->StagingVersion;
    } else if (network == "PRODUCTION") {
      active = got->ProductionVersion;
    } else {
      return op.AddError("read CA set activation failed", fmt::format("unsupported network: {}", network));
    }
    if (!active) {
      logger->Warn("Removing resource from state: either missing or inactive");
      return ErrNothingActive;
    }
    const int64_t version = *active;
    auto found = FindLatestActivation(op.ctx, *client, id, version, network);
    if (!found.ok()) {
      return op.AddError("read CA set activation failed",
                         Errorf("failed to find activation: {}", found.error()).Message());
    }
    if (!*found) {
      return op.AddError("read CA set activation failed",
                         fmt::format("no activation found for CASetID {}, version {}, network {}", id, version, network));
    }
    SetActivation(m, **found);
    return Ok();
  }

  static const importid::Format& ActivationImportID() {
    static const importid::Format kID =
        importid::Format(
            ":",
            {importid::Part("caSetID")
                 .NotEmpty()
                 .Say({"Invalid CA set ID", "CA set ID cannot be empty."})
                 .Attribute("ca_set_id"),
             importid::Part("network")
                 .OneOf({"STAGING", "PRODUCTION"})
                 .Say({"Invalid network", "Network must be 'STAGING' or 'PRODUCTION', got: {value}"})
                 .Attribute("network")})
            .WrongCount({"Invalid import ID format", "Expected format: '{form}', got: {id:q}"});
    return kID;
  }

  static Status Import(Op& op, std::string_view import_id, ActivationModel& m) {
    auto logger = hostlog::FromContext(op.ctx);
    Result<importid::Parts> parts = ActivationImportID().Parse(import_id);
    if (!parts.ok()) return importid::Report(op, parts.error());
    const std::string& id = parts->Text(0);
    const std::string& network = parts->Text(1);
    auto listed = op.Client(api::Client)->ListCASetActivations(op.ctx, {id});
    if (!listed.ok()) {
      if (Is(listed.error(), api::ErrCASetNotFound)) {
        return op.AddError("CA set not found", fmt::format("CA set with ID {} not found: {}", id, listed.error()));
      }
      return op.AddError("Failed to retrieve activation details",
                         fmt::format("could not retrieve activation details for CA set ID {}: {}", id, listed.error()));
    }
    const Activation* chosen = nullptr;
    for (const Activation& a : listed->Activations) {
      if (a.Network != network) continue;
      if (a.ActivationStatus == api::kInProgress) {
        return op.AddError("Operation in progress",
                           fmt::format("A CA set operation is already in progress: {}. Can only import completed "
                                       "activations.",
                                       id));
      }
      if (a.ActivationStatus == api::kComplete && a.ActivationType == api::kActivate) {
        chosen = &a;
        break;
      }
    }
    if (chosen == nullptr) {
      return op.AddError("No active CA set",
                         fmt::format("CA set with ID {} is not active in the {} network. Only completed activations "
                                     "can be imported.",
                                     id, network));
    }
    m.network = String::Known(network);
    m.timeouts = framework::Timeouts::Null(kTimeouts);
    SetActivation(m, *chosen);
    m.ca_set_id = String::Known(id);
    logger->Info("Successfully imported CA Set Activation",
                 {"ca_set_id", id, "version", std::to_string(chosen->Version), "activation_id",
                  std::to_string(chosen->ActivationID), "network", network});
    return Ok();
  }

  static Status ModifyPlan(Op& op, typed::Change<ActivationModel>& c) {
    if (c.IsCreate() || !op.Configured()) return Ok();
    if (c.IsUpdate()) {
      if (OnlyTimeoutChanged(*c.prior, *c.plan)) {
        op.AddWarning("Update with no API calls", "requested only timeout change; API won't be called");
        // Nothing is sent, so the activation stays as the state holds it.
        framework::Timeouts timeouts = c.plan->timeouts;
        *c.plan = *c.prior;
        c.plan->timeouts = std::move(timeouts);
      }
      return Ok();
    }
    const ActivationModel& m = *c.prior;
    const std::string id = m.ca_set_id.ValueString(), network = m.network.ValueString();
    const int64_t version = m.version.ValueInt64();
    auto client = op.Client(api::Client);
    auto got = client->GetCASetVersion(op.ctx, {id, version});
    if (!got.ok()) {
      // Terraform plans a removed block's destroy before it reads the object: a CA set (or
      // version) that is gone has no associations left to protect.
      if (Is(got.error(), api::ErrCASetNotFound) || Is(got.error(), api::ErrCASetVersionNotFound)) {
        hostlog::FromContext(op.ctx)->Debug("CA set version is not found, no associations to check");
        return Ok();
      }
      op.AddWarning("Failed to get CA set version",
                    fmt::format("Could not check associations for CA set ID {} version {}: {}", id, version, got.error()));
      return Ok();
    }
    const bool active = (network == "STAGING" && got->StagingStatus == api::kActive) ||
                        (network == "PRODUCTION" && got->ProductionStatus == api::kActive);
    if (!active) return Ok();
    auto assoc = client->ListCASetAssociations(op.ctx, {id, {}});
    if (!assoc.ok()) return op.AddAPIError("Listing CA set associations failed", assoc.error());
    if (HasAssociations(*assoc)) {
      hostlog::FromContext(op.ctx)->Warn(
          "CA set with current version is in use and cannot be deleted",
          {"ca_set_id", id, "version", std::to_string(version), "enrollments",
           std::to_string(assoc->Associations.Enrollments.size()), "properties",
           std::to_string(assoc->Associations.Properties.size())});
      op.AddWarning("CA set has active associations", AssociationsWarning(id, *assoc));
    }
    return Ok();
  }

  Status Create(Op& op, ActivationModel& m) const {
    Duration timeout{};
    TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Create(config_.activationTimeout, &timeout)));
    if (Status st = Upsert(op, m, timeout); !st.ok()) return op.AddAPIError("create CA set activation failed", st.error());
    return Ok();
  }

  Status Update(Op& op, ActivationModel& plan, const ActivationModel& prior) const {
    if (OnlyTimeoutChanged(prior, plan)) {
      framework::Timeouts timeouts = plan.timeouts;
      plan = prior;
      plan.timeouts = timeouts;
      return Ok();
    }
    Duration timeout{};
    TIVRAK_RETURN_IF_ERROR(op.Append(plan.timeouts.Update(config_.activationTimeout, &timeout)));
    if (Status st = Upsert(op, plan, timeout); !st.ok()) {
      return op.AddAPIError("update a CA set activation failed", st.error());
    }
    return Ok();
  }

  Status Delete(Op& op, const ActivationModel& m) const {
    auto client = op.Client(api::Client);
    const std::string id = m.ca_set_id.ValueString(), network = m.network.ValueString();
    const int64_t version = m.version.ValueInt64();
    const std::string failed = fmt::format("Failed to deactivate CA set ID {} version {}", id, version);
    auto ongoing = CheckOngoing(op.ctx, *client, id, network);
    if (!ongoing.ok()) return op.AddAPIError(failed, ongoing.error());
    Activation start;
    if (*ongoing) {
      const Activation& o = **ongoing;
      if (o.ActivationType == api::kActivate) {
        return op.AddError("Deactivation Error",
                           fmt::format("activation in progress for version {}, cannot deactivate", o.Version));
      }
      if (o.ActivationType != api::kDeactivate) {
        return op.AddError("Deactivation Error", fmt::format("unsupported activation type {}", o.ActivationType));
      }
      if (o.Version != version) {
        return op.AddError("Deactivation Error", fmt::format("deactivation already in progress for version {}", o.Version));
      }
      start = o;
    } else {
      retry::PollingOpts<Activation> opts;
      opts.fn = [&](const Context& c) -> retry::Fetched<Activation> {
        auto sent = client->DeactivateCASetVersion(c, {id, version, api::ActivationNetwork(network)});
        if (!sent.ok()) return sent.error();
        return *sent;
      };
      // Hostnames detach from the CA set on their own time: the request is repeated meanwhile.
      opts.should_retry_error = [](const Error& e) {
        return Is(e, api::ErrCASetLinkedToHostnamesNotEnrollments) || Is(e, api::ErrCASetNotLinkedToEnrollments);
      };
      opts.interval = config_.ostrelMTLSDetachPollInterval;
      opts.deadline = config_.ostrelMTLSDetachTimeout;
      retry::Fetched<Activation> sent = retry::Poll(op.ctx, opts);
      if (!sent.ok()) {
        if (Is(*sent.error, api::ErrCASetVersionCannotBeDeactivated)) {
          op.AddWarning("Resource Already Deactivated",
                        fmt::format("CA set ID {} (version {}) is already in a deactivated state. No action taken.",
                                    id, version));
          return Ok();
        }
        return op.AddAPIError(failed, *sent.error);
      }
      start = *sent.value;
      // A deactivation of its own, not one found running: a 404 while it is followed is a read
      // that failed, not the CA set gone.
      op.Sent();
    }
    Duration timeout{};
    TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Delete(config_.deleteTimeout, &timeout)));
    auto done = WaitFor(op.ctx, timeout, *client, {api::kDeactivate, "deactivation", id, version, start.ActivationID});
    if (!done.ok()) return op.AddAPIError(failed, done.error());
    return Ok();
  }

 private:
  // The first request running on the network, of whatever type and version.
  static Result<std::optional<Activation>> CheckOngoing(const Context& ctx, api::MTLSTruststore& client,
                                                       const std::string& id, const std::string& network) {
    auto listed = client.ListCASetActivations(ctx, {id});
    if (!listed.ok()) {
      if (Is(listed.error(), api::ErrCASetNotFound)) return Errorf("CA set with ID {} not found: {}", id, listed.error());
      return Errorf("could not retrieve activation details for CA set ID {}: {}", id, listed.error());
    }
    for (const Activation& a : listed->Activations) {
      if (a.Network == network && a.ActivationStatus == api::kInProgress) return std::optional<Activation>(a);
    }
    return std::optional<Activation>();
  }

  // Brings the model's version to the active state on its network and fills the model from the
  // activation that did it.
  Status Upsert(Op& op, ActivationModel& m, Duration timeout) const {
    Rehearsal::Wrote(op.ctx, "ca_set_id", "CASetID");
    Rehearsal::Wrote(op.ctx, "version", "Version");
    Rehearsal::Wrote(op.ctx, "network", "Network");
    auto client = op.Client(api::Client);
    const std::string id = m.ca_set_id.ValueString(), network = m.network.ValueString();
    const int64_t version = m.version.ValueInt64();
    auto got = client->GetCASetVersion(op.ctx, {id, version});
    if (!got.ok()) {
      if (Is(got.error(), api::ErrCASetNotFound)) return Errorf("CA set with ID {} not found: {}", id, got.error());
      if (Is(got.error(), api::ErrCASetVersionNotFound)) {
        return Errorf("CA set version {} not found for CA set ID {}: {}", version, id, got.error());
      }
      return Errorf("failed to get CA set version for ID {} version {}: {}", id, version, got.error());
    }
    const bool active = (EqualFold(network, "STAGING") && got->StagingStatus == api::kActive) ||
                        (EqualFold(network, "PRODUCTION") && got->ProductionStatus == api::kActive);
    if (active) {
      auto found = FindLatestActivation(op.ctx, *client, id, version, network);
      if (!found.ok()) return Errorf("error fetching activations for version {} : {}", version, found.error());
      if (*found) {
        SetActivation(m, **found);
        return Ok();
      }
    }
    TIVRAK_ASSIGN_OR_RETURN(std::optional<Activation> ongoing, CheckOngoing(op.ctx, *client, id, network));
    Activation start;
    if (!ongoing) {
      TIVRAK_ASSIGN_OR_RETURN(start,
                              client->ActivateCASetVersion(op.ctx, {id, version, api::ActivationNetwork(network)}));
    } else if (ongoing->ActivationType == api::kActivate) {
      if (ongoing->Version != version) {
        return Error::New(fmt::format("activation already in progress for version {}", ongoing->Version));
      }
      start = *ongoing;  // the running activation is joined
    } else if (ongoing->ActivationType == api::kDeactivate) {
      return Error::New(fmt::format("deactivation in progress for version {}, cannot activate", ongoing->Version));
    } else {
      return Error::New(fmt::format("unsupported activation type {}", ongoing->ActivationType));
    }
    auto done =
        WaitFor(op.ctx, timeout, *client, {api::kActivate, "activation", start.CASetID, start.Version, start.ActivationID});
    if (!done.ok()) return Errorf("activation polling failed: {}", done.error());
    SetActivation(m, *done);
    return Ok();
  }

  Result<Activation> WaitFor(const Context& parent, Duration timeout, api::MTLSTruststore& client,
                             const Wait& w) const {
    auto bounded = parent.WithTimeout(timeout);
    const Context& ctx = bounded.ctx;
    auto logger = hostlog::FromContext(ctx);
    Duration pause = Duration::zero();
    const auto ended = [&](const Error& why) {
      return Errorf("context cancelled while waiting for {} of CA Set {}, Version {}: {}", w.word, w.ca_set_id,
                    w.version, why);
    };
    while (true) {
      if (Status st = ctx.Sleep(pause); !st.ok()) return ended(ctx.Err().value_or(st.error()));
      auto got = client.GetCASetVersionActivation(ctx, {w.ca_set_id, w.version, w.activation_id});
      if (!got.ok()) {
        // A read the stop or the deadline cut short ends the wait as a pause would have.
        if (std::optional<Error> why = ctx.Err()) return ended(*why);
        return Errorf("error checking {} status for CA Set {}, Version {}, ActivationID {}: {}", w.word, w.ca_set_id,
                      w.version, w.activation_id, got.error());
      }
      if (got->ActivationStatus == api::kFailed) {
        return Error::New(fmt::format("{} failed for CA Set {}, Version {}", w.word, w.ca_set_id, w.version));
      }
      if (got->ActivationStatus == api::kComplete) {
        if (got->ActivationType == w.type) return *got;
        return Error::New(fmt::format("unexpected activation type: {} (expected {})", got->ActivationType, w.type));
      }
      if (got->ActivationStatus != api::kInProgress) {
        return Error::New(fmt::format("unknown activation status: {} for CA Set {}, Version {}", got->ActivationStatus,
                                      w.ca_set_id, w.version));
      }
      logger->Debug(fmt::format("{} of CA set {} version {} in progress", w.word, w.ca_set_id, w.version));
      pause = config_.pollingInterval;
    }
  }

  CASetActivationResourceConfig config_;
};

}  // namespace

framework::ResourceFactory NewCASetActivationResource(const CASetActivationResourceConfig& config) {
  auto steps = std::make_shared<const Steps>(config);
  return typed::NewResource<ActivationModel>(
      {.type_name = "tivrak_mtlstruststore_ca_set_activation",
       .name = "CA Set Activation",
       .identity = {"ca_set_id", "network"},
       .import_id = Steps::ActivationImportID().ImportID(),
       .gone = {api::ErrCASetNotFound, ErrNothingActive},
       .schema =
           [] {
             return typed::SchemaOf<ActivationModel>(
                 "Keeps one version of a CA set active on the staging or the production network.");
           },
       .create = [steps](Op& op, ActivationModel& m) { return steps->Create(op, m); },
       .read = Steps::Read,
       .update = [steps](Op& op, ActivationModel& m,
                         const ActivationModel& prior) { return steps->Update(op, m, prior); },
       .delete_ = [steps](Op& op, const ActivationModel& m) { return steps->Delete(op, m); },
       .destroys = tfplugin::value::Destroys::Deactivates("the version on its network, waiting until the "
                                                          "deactivation is done")
                       .RefusedWhile("an activation of the CA set is in progress on that network"),
       .import = Steps::Import,
       .modify_plan = Steps::ModifyPlan});
}

}  // namespace tivrak::provider::products::mtlstruststore
