// tivrak_fennics_corvane_activation: one load-balancer version made active on a network and
// followed until the platform reports it so. The platform cannot deactivate a version, so
// destroy only forgets.
#include <fmt/format.h>

#include <algorithm>

#include "apiclient/errs/problem.h"
#include "apiclient/fennics/fennics.h"
#include "apiclient/log/log.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/fennics/corvane.h"
#include "provider/products/fennics/operation.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::fennics {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
namespace api = apiclient::fennics;
using sdk::Val;

namespace {

constexpr Duration kDefaultTimeout = std::chrono::minutes(20);
// A read that finds the version no longer active on the network.
const Error ErrNotActive = Error::New("corvane version not active");

// Captured by value in the create and update steps, so the timings live as long as those closures
// and can differ between two built resources.
struct Settings {
  Duration poll;
  Duration retry_limit;
};

// Only the origin is set, so the answer covers every network and version of it. Each caller has to
// filter by both before it trusts an entry.
api::ListLoadBalancerActivationsRequest AllOf(const std::string& origin_id) {
  api::ListLoadBalancerActivationsRequest req;
  req.OriginID = origin_id;
  return req;
}

// Identifies the activation that the configuration asks for. The network is held in the API's own
// spelling, which lets the lookups compare it directly with the text of an answer.
struct Wanted {
  std::string origin_id;
  std::string network;  // STAGING or PRODUCTION
  int64_t version = 0;
};

// Stops at the first attribute that cannot be read. The network is normalised again even when
// state already holds the stored form: "prod" becomes PRODUCTION, and PRODUCTION maps to itself.
Result<Wanted> ReadWanted(const sdk::ResourceData& d) {
  Wanted w;
  TIVRAK_ASSIGN_OR_RETURN(w.origin_id, tf::GetStringValue("origin_id", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string network, tf::GetStringValue("network", d));
  TIVRAK_ASSIGN_OR_RETURN(w.version, tf::GetIntValue("version", d));
  TIVRAK_ASSIGN_OR_RETURN(w.network, LoadBalancerNetwork(network));
  return w;
}

// The newest activation of the version on the network, whatever its status.
Result<api::LoadBalancerActivation> Newest(const Context& ctx, api::Fennics& client, const Wanted& w) {
  TIVRAK_ASSIGN_OR_RETURN(json::List<api::LoadBalancerActivation> all,
                          client.ListLoadBalancerActivations(ctx, AllOf(w.origin_id)));
  std::vector<api::LoadBalancerActivation> kept;
  for (const api::LoadBalancerActivation& a : all) {
    if (a.Version == w.version && a.Network.str() == w.network) kept.push_back(a);
  }
  // Having no match is an error, which also guarantees that front() below has an element.
  if (kept.empty()) return Errorf("{}: corvane activation version not found", ErrCorvaneActivation);
  // The latest date goes first, and entries with equal dates keep the order of the listing. An
  // older activation of the same version on the same network therefore cannot hide the status of a
  // newer one.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const auto& a, const auto& b) { return a.ActivatedDate > b.ActivatedDate; });
  return kept.front();
}

// The end of the context as the end of the activation wait.
Error WaitEnded(const Error& why) {
  // A deadline and a cancellation each become their own fixed error. Any other cause keeps its
  // text behind the "context terminated" error.
  if (Is(why, ErrDeadlineExceeded())) return ErrCorvaneActivationTimeout;
  if (Is(why, ErrCanceled())) return ErrCorvaneActivationCanceled;
  return Errorf("{}: {}", ErrCorvaneActivationContextTerminated, why);
}

// Reads once without a pause, then pauses for `poll` before each further read. Statuses of pending
// and then active, with a poll of 15 s, take two reads and one pause. The loop counts nothing: it
// ends on a status other than pending, on a failed read or when the context ends.
Result<api::LoadBalancerActivation> WaitUntilActive(const Context& ctx, api::Fennics& client, const Wanted& w,
                                                    Duration poll) {
  const auto read = [&]() -> Result<api::LoadBalancerActivation> {
    Result<api::LoadBalancerActivation> got = Newest(ctx, client, w);
    // A read that the end of the context cut short ends the wait as a pause would have.
    if (!got.ok() && ctx.Done()) return WaitEnded(*ctx.Err());
    return got;
  };
  TIVRAK_ASSIGN_OR_RETURN(api::LoadBalancerActivation a, read());
  for (;;) {
    if (a.Status.str() == "active") return a;
    // Only "pending" is worth another poll. Any status besides it and "active" ends the wait at
    // once and is named in the error.
    if (a.Status.str() != "pending") {
      return Errorf("{}: originID: {}, status: {}", ErrCorvaneActivation, a.OriginID, a.Status.str());
    }
    // The pause goes through the context, so a deadline or a cancellation interrupts it and the
    // fake clock of the tests can stand in for real time.
    if (Status slept = ctx.Sleep(poll); !slept.ok()) return WaitEnded(slept.error());
    TIVRAK_ASSIGN_OR_RETURN(a, read());
  }
}

// Sends the activation, again after a doubling pause while the platform answers that the
// version is not yet known on the network; giving up puts the old network and version back.
Status Activate(const Context& ctx, api::Fennics& client, sdk::ResourceData& d, const Wanted& w,
                const Settings& s, apiclient::log::Interface& log) {
  // What wrote the request's members (base/rehearsal.h).
  Rehearsal::Wrote(ctx, "origin_id", "OriginID");
  // These notes map attributes to request members by name, so they have to change together with
  // the request built in the loop below.
  Rehearsal::Wrote(ctx, "network", "Params.Network");
  Rehearsal::Wrote(ctx, "version", "Params.Version");
  Rehearsal::Filled(ctx, "Network", "none: the listing asks for the activations of every network",
                    "ListLoadBalancerActivations");
  // Starts at the poll interval and doubles after each refusal that is retried. It belongs to this
  // call only, so the status polls that follow use the plain interval again.
  Duration delay = s.poll;
  for (;;) {
    // Built anew on each pass because the call below takes the request by move.
    api::ActivateLoadBalancerVersionRequest req;
    req.OriginID = w.origin_id;
    req.Async = true;
    req.Network = api::LoadBalancerActivationNetwork(w.network);
    req.Version = w.version;
    Result<api::LoadBalancerActivation> sent = client.ActivateLoadBalancerVersion(ctx, std::move(req));
    // The activation in the answer is dropped. Acceptance only means that the request was taken,
    // and ActivationChange then follows the status through WaitUntilActive.
    if (sent.ok()) return Ok();
    // Kept before the pause, since the error texts for an interrupted pause and for giving up both
    // quote the platform's last answer.
    const std::string last = sent.error().Message();
    // Sleeps before deciding whether to retry, so every refusal costs one pause, the final one
    // included. If the context ends here, the error says so and carries the last refusal with it
    // for the deadline and cancel cases.
    if (Status slept = ctx.Sleep(delay); !slept.ok()) {
      if (Is(slept.error(), ErrDeadlineExceeded())) {
        return Errorf("timeout waiting for retrying activation: last error: {}", last);
      }
      if (Is(slept.error(), ErrCanceled())) {
        return Errorf("operation canceled while waiting for retrying activation, last error: {}", last);
      }
      return Errorf("operation context terminated: {}", slept.error());
    }
    log.Debugf("retrying CRVN activation after {}", FormatDuration(delay));
    // The limit applies to the next single pause, not to the total time. With 15 s and 10 minutes,
    // the pause of 240 s is followed by one of 480 s, and after that 960 s is too long. The answer
    // is lowered first because its letter case varies, so the text of ErrNotDefinedInTumvel has to
    // stay in lower case to match.
    if (2 * delay > s.retry_limit ||
        ToLowerASCII(last).find(ErrNotDefinedInTumvel.Message()) == std::string::npos) {
      // The resource data holds the planned network and version at this point. Putting the old
      // ones back keeps a refused update from recording a version that was not activated. If the
      // restore fails too, the message carries both errors.
      if (Status restored = tf::RestoreOldValues(d, {"network", "version"}); !restored.ok()) {
        return Errorf(
            "{} failed. No changes were written to the server:\n{}\n\nFailed to restore previous local "
            "schema values. "
            "The schema will remain in a tainted state:\n{}",
            ErrCorvaneActivation, last, restored.error().Message());
      }
      return Errorf("{} failed. No changes were written to server:\n{}", ErrCorvaneActivation, last);
    }
    delay *= 2;
  }
}

// Does the work shared by create and update: list the activations, return early if the wanted one
// is active, otherwise send the request and wait. It returns the active entry, from which
// ChangeStep builds the ID. The early return sets no attributes, since the Read that ChangeStep
// runs afterwards fills in status and version.
Result<api::LoadBalancerActivation> ActivationChange(const Operation& op, sdk::ResourceData& d,
                                                     api::Fennics& client, const Settings& s) {
  TIVRAK_ASSIGN_OR_RETURN(Wanted w, ReadWanted(d));
  op.log().Debugf("Checking if the corvane version {} is active.", w.version);
  TIVRAK_ASSIGN_OR_RETURN(json::List<api::LoadBalancerActivation> all,
                          client.ListLoadBalancerActivations(op.ctx(), AllOf(w.origin_id)));
  for (const api::LoadBalancerActivation& a : all) {
    // The first entry that matches both network and version settles the check. If it is active
    // nothing is sent; with any other status, pending included, the search stops and a request
    // goes out.
    if (a.Network.str() != w.network || a.Version != w.version) continue;
    if (a.Status.str() == "active") {
      op.log().Debugf(
          "The corvane version {} is already active in {}, fetching all details from the servers.", w.version,
          w.network);
      return a;
    }
    break;
  }
  op.log().Debugf("Activating corvane version {}.", w.version);
  TIVRAK_RETURN_IF_ERROR(Activate(op.ctx(), client, d, w, s, op.log()));
  Result<api::LoadBalancerActivation> active = WaitUntilActive(op.ctx(), client, w, s.poll);
  if (!active.ok()) {
    // The wait ended before the activation did: the platform runs it, so it stays in state.
    if (op.ctx().Done()) d.SetId(w.origin_id + ":" + w.network);
    return Errorf("an error occurred while waiting for the load balancer activation status == 'active':\n{}",
                  active.error().Message());
  }
  TIVRAK_RETURN_IF_ERROR(
      tf::SetAttrs(d, {{"status", Val(active->Status.str())}, {"version", Val::Int64(active->Version)}}));
  return active;
}

// The version is not part of the ID, for example "lb_one:STAGING". Activating another version on
// the same network therefore keeps the ID, while changing the network changes it.
std::string IDOf(const api::LoadBalancerActivation& a) { return a.OriginID + ":" + a.Network.str(); }

// Serves both the refresh and the last step of create and update. Only an entry with status
// "active" for the wanted version and network counts; a pending one is treated like a missing one.
// That case carries ErrNotActive, which the refresh turns into removal from state.
Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, d, meta, "resourceCorvaneActivationRead", kDefaultTimeout);
  op.log().Debug("Reading corvane activations.");
  TIVRAK_ASSIGN_OR_RETURN(Wanted w, ReadWanted(d));
  Result<json::List<api::LoadBalancerActivation>> all =
      ClientOf(meta)->ListLoadBalancerActivations(op.ctx(), AllOf(w.origin_id));
  // Takes the error itself rather than its message, because r.read looks for a 404 status behind
  // it to decide on removal.
  if (!all.ok()) return Errorf("{} read: {}", ErrCorvaneActivation, all.error());
  for (const api::LoadBalancerActivation& a : *all) {
    if (a.Version != w.version || a.Network.str() != w.network || a.Status.str() != "active") continue;
    return tf::SetAttrs(d, {{"status", Val(a.Status.str())}, {"version", Val::Int64(a.Version)}});
  }
  // Another version was activated outside Terraform: forgetting this one lets the next plan
  // activate it again.
  return Error::Wrapping(
      fmt::format("{}: cannot find the given corvane activation version '{}' for network '{}'",
                  ErrCorvaneActivation.Message(), w.version, w.network),
      {ErrCorvaneActivation, ErrNotActive});
}

// Builds the create or the update function from one body; the flag changes only the log name, the
// early exits and the word in the error. The activation runs under the Operation's context, while
// the closing Read is given the outer one and opens an Operation of its own.
sdk::CrudFunc ChangeStep(Settings s, bool update) {
  return [s, update](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) -> sdk::Diagnostics {
    Operation op(ctx, d, meta, update ? "resourceCorvaneActivationUpdate" : "resourceCorvaneActivationCreate",
                 kDefaultTimeout);
    if (update) {
      // Timeouts exist only on the Terraform side, so changing them alone needs no request and no
      // refresh.
      if (!d.HasChangesExcept({"timeouts"})) {
        op.log().Debug("Only timeouts were updated, skipping.");
        return {};
      }
      // Without a new version or network there is nothing to activate, so state is only refreshed.
      // A change of origin_id does not come this way, as the schema replaces the resource for it.
      if (!d.HasChanges({"version", "network"})) {
        op.log().Debug("Nothing has changed, nothing to update.");
        return schemamap::Run(Read)(ctx, d, meta);
      }
      op.log().Debug(
          "version number or network has changed: proceeding to update corvane activation version");
    } else {
      op.log().Debug("Creating an corvane activation.");
    }
    Result<api::LoadBalancerActivation> active = ActivationChange(op, d, *ClientOf(meta), s);
    if (!active.ok()) {
      return sdk::DiagFromErr(
          Errorf("{} {}: {}", ErrCorvaneActivation, update ? "update" : "create", active.error().Message()));
    }
    d.SetId(IDOf(*active));
    // Uses plain Run(Read), not the ReadOrRemove of r.read. The errors that let a refresh forget
    // the resource are named only there.
    return schemamap::Run(Read)(ctx, d, meta);
  };
}

// Makes no request to the platform. It answers with a warning instead of an error, so that destroy
// succeeds and the user still learns that the version stays active.
sdk::Diagnostics Forget(const Context&, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = meta::Must(meta)->Log({"Fennics", "resourceCorvaneActivationDelete"});
  log->Debug("Deleting a fennics corvane activation from a local schema only.");
  log->Info(
      "The Fennics API does not support the deletion of corvane activation versions \u2013 the resource will "
      "only be "
      "removed from your state file.");
  d.SetId("");
  return {
      sdk::Diagnostic::Warning("Running `terraform destroy` for the `fennics_corvane_activation` resource "
                               "does not delete your configuration. "
                               "It only removes it from your state file.")};
}

// A network the activation does not take is the shared network-name error, saying which part.
const importid::Format& ActivationImportID() {
  // Built on first use and shared by Import and the resource's import_id, so the parser and the
  // described format come from one definition. The network texts repeat those of NetworkNames and
  // have to be kept equal to them.
  static const importid::Format kID =
      importid::Format(",", {importid::Part("origin_id").Attribute("origin_id"),
                             importid::Part("network")
                                 .OneOf({"STAGING", "staging", "PRODUCTION", "production", "prod"})
                                 .Wrap(ErrNetworkName)
                                 .Attribute("network"),
                             importid::Part("version").Int().Attribute("version")})
          .NoneEmpty({"the originID, network, and version can't be empty"})
          .WrongCount(
              {"the import ID has to be a comma separated list of the origin ID, network, and version"});
  return kID;
}

Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = meta::Must(meta)->Log({"Fennics", "resourceCorvaneActivationImport"});
  log->Debug("Importing an corvane activation.");
  // At this point the ID is the text the user typed, such as "lb_one,prod,3". Parts are then read
  // by position, in the order in which the format declares them.
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, ActivationImportID().Parse(d.Id()));
  Wanted w;
  w.origin_id = parts.Text(0);
  TIVRAK_ASSIGN_OR_RETURN(w.network, LoadBalancerNetwork(parts.Text(1)));
  w.version = parts.Int(2);
  // Newest accepts any status, so import proves that an activation of this version exists on the
  // network, not that it is active. Read makes that second check.
  TIVRAK_ASSIGN_OR_RETURN(api::LoadBalancerActivation a, Newest(ctx, *ClientOf(meta), w));
  TIVRAK_RETURN_IF_ERROR(tf::SetAttrs(d, {{"origin_id", Val(a.OriginID)},
                                          {"network", Val(a.Network.str())},
                                          {"version", Val::Int64(a.Version)}}));
  // Replaces the typed import text with the ID form that create uses.
  d.SetId(IDOf(a));
  return Ok();
}

// The texts a network may be written as, and the network each names.
struct NetworkName {
  std::string_view written, network;
};
const std::vector<NetworkName>& NetworkNames() {
  // Matching against this table is exact, so "Staging" or "PROD" is refused. Each stored form is
  // also listed as a written form, which lets a value from state pass through unchanged.
  static const std::vector<NetworkName> kNames = {{"STAGING", "STAGING"},       {"staging", "STAGING"},
                                                  {"PRODUCTION", "PRODUCTION"}, {"production", "PRODUCTION"},
                                                  {"prod", "PRODUCTION"}};
  return kNames;
}

sdk::Diagnostics ValidateNetwork(const Val& v, const tfplugin::value::AttributePath& path) {
  // The kind is checked first, since the network lookup below is meant for text only.
  if (v.kind() != Val::Kind::kString) {
    return {sdk::Diagnostic::Error(fmt::format("'network' value is not a string: {}", v.String()), {}, path)};
  }
  // Uses the same lookup as ReadWanted, so a value that passes validation cannot fail there later.
  // The list in the message below is written by hand and does not follow the table.
  if (LoadBalancerNetwork(v.String()).ok()) return {};
  return {sdk::Diagnostic::Error(
      fmt::format(
          "'{}' is an invalid network value. It should be 'PRODUCTION', 'STAGING', 'prod', 'production', or "
          "'staging'",
          v.String()),
      {}, path)};
}

// What ValidateNetwork takes, as the page says it.
sdk::ValidateDiagFunc NetworkCheck() {
  // Taken from the table, so a newly accepted spelling shows up in the documentation without a
  // second edit.
  std::vector<std::string> written;
  for (const NetworkName& n : NetworkNames()) written.emplace_back(n.written);
  return sdk::Accepting(std::move(written), "Stored as `STAGING` or `PRODUCTION`.", ValidateNetwork);
}

}  // namespace

// Turns "prod" into PRODUCTION and "staging" into STAGING, and returns ErrNetworkName for a text
// outside the table.
Result<std::string> LoadBalancerNetwork(std::string_view text) {
  for (const NetworkName& n : NetworkNames()) {
    if (text == n.written) return std::string(n.network);
  }
  return ErrNetworkName;
}

sdk::Resource CorvaneActivationResource(Duration poll, Duration retry_limit) {
  const Settings s{poll, retry_limit};
  // Activation steps: a write waits, and a state upgrade moves the timeouts.
  sdk::Resource r;
  // Only origin_id forces a replacement. Changes of network and version are handled in place by
  // the update step, which activates the new pair.
  r.schema = {
      {"origin_id", tf::RequiredText("The conditional origin\u2019s unique identifier").ForceNew()},
      {"network",
       sdk::String()
           .Required()
           .Validate(NetworkCheck())
           .StateFunc([](const Val& v) {
             // State holds the normalised name, so changing "prod" to "production" in the
             // configuration gives the same stored value and no new activation. A StateFunc cannot
             // report an error, so an invalid network falls back to empty text here and is
             // reported by the validator.
             return v.kind() == Val::Kind::kString ? LoadBalancerNetwork(v.String()).value_or("")
                                                   : std::string();
           })
           .Description("The network you want to activate the corvane version on (options are Staging and "
                        "Production)")},
      {"version", sdk::Int().Required().Description("Fennics corvane version you want to activate")},
      {"status", sdk::String().Computed().Description("Activation status for this corvane")},
      {"timeouts", timeouts::Block("Enables to set timeout for processing")},
  };
  r.schema_version = 1;
  // State written at version 0 passes through this step once before it is used, so the schema
  // version and the list of upgraders have to grow together.
  r.state_upgraders = {{.version = 0, .upgrade = timeouts::MigrateToExplicit()}};
  // The toolkit's bound and the operation's own are the same time.
  r.timeouts = sdk::ResourceTimeout{.default_ = kDefaultTimeout};
  r.create = ChangeStep(s, false);
  // Gone with its origin (404) or replaced by another version: either way the next plan activates it.
  r.read =
      schemamap::ReadOrRemove("Corvane Activation", {ErrNotActive, apiclient::errs::StatusTarget(404)}, Read);
  r.update = ChangeStep(s, true);
  r.delete_ = Forget;
  r.destroys = tfplugin::value::Destroys::OnlyForgets("the version stays active on its network");
  r.description =
      "Activates a version of a load-balancing origin (corvane) on the staging or production network.";
  r.importer = sdk::Importer{Import};
  r.import_id = ActivationImportID().ImportID();
  // The ID names the network.
  r.id_unknown_on = {.keys = {"network"}};
  return r;
}

}  // namespace tivrak::provider::products::fennics
