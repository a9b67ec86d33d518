// tivrak_apidefinitions_activation: one version of an API kept active on one network, and the
// activation and deactivation steps (starts retried on server errors with growing waits, status
// polls) that the API resource reuses.
#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/importid/importid.h"
#include "provider/core/log/log.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/validators/validators.h"
#include "provider/products/apidefinitions/apidefinitions.h"

namespace tivrak::provider::products::apidefinitions {

namespace {

using framework::Int64;
using framework::String;
using typed::Op;

// NetworkState reads every string other than "STAGING" as production, so this validator is what
// keeps a mistyped network from acting on PRODUCTION.
framework::Attribute NetworkRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringOneOf({"STAGING", "PRODUCTION"})})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}
// The notes reach the platform only in the body of an activation request, so the length is held
// here, before a plan can start one.
framework::Attribute NotesRules(framework::Attribute a) {
  return std::move(a).Validators({framework::StringLengthAtMost(1000)});
}
// An address as the client sends it is held at validate: the activation's own record is not
// reached while its API is made in the same apply.
framework::Attribute RecipientsRules(framework::Attribute a) {
  // An empty set passes. HandleActivation treats it like a null one, since both leave its
  // recipient list empty.
  return std::move(a).Validators(
      {framework::SetSizeBetween(0, 30), framework::ValuesAre({validators::BareEmail()})});
}
// With the default in place, a verification that finds warnings stops the activation unless the
// configuration says otherwise. Import stores the same false, so an imported resource agrees with
// a configuration that leaves the attribute out.
framework::Attribute AutoAckRules(framework::Attribute a) { return std::move(a).Default(framework::StaticBool(false)); }
// Shared by the schema and by Import's null set, so that both name the same element type.
tfplugin::value::Type StringElement() { return tfplugin::value::Type::String(); }

// The configuration and state of one activation. A change of version is handled in place by
// HandleActivation. Status is filled from what the network shows, by PopulateFrom after an
// activation or a read, and by Import once it has seen the version active.
struct ActivationModel {
  Int64 api_id, version;
  String network, notes;
  framework::Set notification_recipients;
  String status;
  framework::Bool auto_acknowledge_warnings;
  TIVRAK_ROWS(ActivationModel,
              TIVRAK_ATTR(api_id).Required("Unique identifier of the API").KeepState(),
              TIVRAK_ATTR(version).Required("Version of the API to be activated"),
              TIVRAK_ATTR(network)
                  .Required("Network on which to activate the API version (STAGING or PRODUCTION)")
                  .With(NetworkRules),
              TIVRAK_ATTR(notes).Optional("Notes describing the activation").With(NotesRules),
              TIVRAK_ATTR(notification_recipients)
                  .Optional("List of email addresses to be notified with the results of the activation")
                  .Of(StringElement)
                  .With(RecipientsRules),
              TIVRAK_ATTR(status).Computed("The results of the activation").KeepState(),
              TIVRAK_ATTR(auto_acknowledge_warnings)
                  .OptionalComputed(
                      "Automatically acknowledge all warnings for activation to continue. Default is false")
                  .With(AutoAckRules))
};

// True when a version number is present and equal to `version` and the status is "ACTIVE".
bool ShowsActive(const api::VersionState& s, int64_t version) {
  return s.VersionNumber && *s.VersionNumber == version && s.IsActive();
}
// Drops the value of an answer, so that activation and deactivation calls, whose responses differ
// in type, can both be passed to StartWithRetries as a plain Status.
template <typename T>
Status StatusOf(const Result<T>& r) {
  if (r.ok()) return Ok();
  return r.error();
}

// A network without a status matches nothing, so a missing status counts neither as failed nor as
// deactivated.
bool HasStatus(const api::VersionState& s, const char* status) { return s.Status && *s.Status == status; }

// Only server errors of the platform are worth another try.
bool Retryable(const Error& err) {
  // As finds the record inside wrapped errors too. A 503 is retried and a 499 is not, and an error
  // that carries no api::Error, such as a refused connection, ends the start at once.
  const api::Error* rec = As<api::Error>(err);
  return rec != nullptr && rec->Status >= 500;
}

// Reads the endpoint every `interval` until `done` says so; read errors only mean another read.
Result<api::GetEndpointResponse> Poll(Op& op, api::APIDefinitions& client, int64_t id, Duration interval,
                                      std::string_view what,
                                      const std::function<Result<bool>(const api::GetEndpointResponse&)>& done) {
  // There is no limit on the number of reads. The loop ends when done answers true or returns an
  // error, or when the context's deadline or cancellation breaks the sleep.
  while (true) {
    // Sleeping before the read also spaces out failed reads, because the continue below comes back
    // here. Without it a failing endpoint would be read in a tight loop.
    if (Status slept = op.ctx.Sleep(interval); !slept.ok()) {
      return op.AddError(fmt::format("{} context terminated: {}", what, slept.error().Message()),
                         slept.error().Message());
    }
    Result<api::GetEndpointResponse> e = client.GetEndpoint(op.ctx, {id});
    if (!e.ok()) continue;
    // An error from done ends the poll and goes to the caller as it is. The callbacks in this file
    // have already reported it through op.AddError.
    TIVRAK_ASSIGN_OR_RETURN(bool finished, done(*e));
    if (finished) return e;
  }
}

bool Listed(const std::vector<std::string>& networks, std::string_view n) {
  return std::find(networks.begin(), networks.end(), n) != networks.end();
}

// Expects networks to hold at least one name: an empty list would fall to the last line and judge
// production. DeactivateOnNetworks returns before polling when it started nothing, which keeps to
// this.
bool DeactivationFinished(const api::Endpoint& e, const std::vector<std::string>& networks) {
  if (Listed(networks, "STAGING") && Listed(networks, "PRODUCTION"))
    return HasStatus(e.StagingVersion, api::kStatusDeactivated) && HasStatus(e.ProductionVersion, api::kStatusDeactivated);
  // Exactly one network was asked for here, so the other one's status is ignored and may still be
  // active.
  return HasStatus(Listed(networks, "STAGING") ? e.StagingVersion : e.ProductionVersion, api::kStatusDeactivated);
}

// Reads m.network to choose the side, so the network must be set before the call. A missing
// version number or status gives a known empty string, because a computed attribute may not stay
// unknown after an apply. The model's version is left alone, which lets a clone run under the
// configured number.
void PopulateFrom(const api::Endpoint& e, ActivationModel& m) {
  const api::VersionState& s = NetworkState(e, m.network.ValueString());
  m.status = String::Known(s.VersionNumber && s.Status ? *s.Status : "");
}

// The notes and the recipients travel only with an activation, which only a change of what is
// activated starts: a network that already shows the version active is left as it is.
tfplugin::value::Stated SentWithActivation(std::string path) {
  // One list feeds both the sentence and the With call, so the wording cannot drift from the
  // attributes it speaks of.
  const std::vector<std::string> activating = {"api_id", "version"};
  return tfplugin::value::Stated::NeverSent(std::move(path),
                                            "Sent only with the activation that a change of " +
                                                tfplugin::value::NameList(activating, "or") + " starts",
                                            {.alone = "is stored without a call"})
      .With(activating);
}

// A read that finds nothing on the state's network: the activation is gone.
const Error ErrNothingActive = Error::New("the API holds no activation on the network");

// A failed version is activated through a clone, and the network then shows the clone's number.
// Private state keeps which clone stood in for which configured version, so that clone is not
// taken for an activation made outside Terraform.
constexpr const char* kCloneKey = "clone";

// True when the clone recorded for the model's API and configured version is `active`.
bool StandsIn(const Op& op, const ActivationModel& m, std::optional<int64_t> active) {
  // The record holds three numbers and all must match. With {api_id 7, version 3, clone 4} stored,
  // a model of API 7 version 3 and a network showing 4 give true. Once the configuration moves to
  // version 5, the same record no longer applies.
  std::optional<std::string> stored = op.private_state->GetKey(kCloneKey);
  if (!stored || !active) return false;
  // Parsing with exceptions off turns malformed or empty text into a discarded value, which is not
  // an object, so a damaged record reads as no clone instead of throwing.
  nlohmann::json rec = nlohmann::json::parse(*stored, nullptr, false);
  if (!rec.is_object()) return false;
  // A missing or non-integer member becomes nullopt, which equals no number, so an incomplete
  // record makes the comparison below false.
  auto number = [&](const char* key) {
    auto it = rec.find(key);
    return it != rec.end() && it->is_number_integer() ? std::optional<int64_t>(it->get<int64_t>()) : std::nullopt;
  };
  return number("api_id") == m.api_id.ValueInt64() && number("version") == m.version.ValueInt64() &&
         number("clone") == *active;
}

// Records the clone, or overwrites an earlier record with empty text when the configured version
// itself is active. StandsIn reads that text as no clone, so a stale record cannot hide a later
// change made outside Terraform.
Status KeepClone(Op& op, const ActivationModel& m, std::optional<int64_t> clone) {
  std::string rec;
  if (clone)
    rec = nlohmann::json{{"api_id", m.api_id.ValueInt64()}, {"version", m.version.ValueInt64()}, {"clone", *clone}}
              .dump();
  return op.Append(op.private_state->SetKey(kCloneKey, rec));
}

// Joins the details of the alerts of one severity, a blank line after each: two warnings "a" and
// "b" give "a\n\nb\n\n". An empty result means there were none with any text, which is how
// HandleActivation decides whether to go on.
std::string Details(const api::VerifyVersionResponse& alerts, std::string_view severity) {
  std::string out;
  for (const api::VerifyVersionAlert& a : alerts)
    if (a.Severity == severity) out += a.Detail + "\n\n";
  return out;
}

// Serves both create and update. It reads the network first, settles which version number to
// activate (the configured one or a clone), returns early if that one is already active, and
// otherwise verifies, starts and polls. The model's version keeps the configured number even when
// a clone is activated; the clone's number goes to private state through KeepClone.
Status HandleActivation(Op& op, ActivationModel& m, const Settings& settings) {
  log::FromContext(op.ctx)->Debug("handleActivation");
  // What wrote each member of the reads, the verification and the activation (base/rehearsal.h).
  Rehearsal::Wrote(op.ctx, "api_id", "APIEndpointID");
  Rehearsal::Wrote(op.ctx, "version", "VersionNumber");
  Rehearsal::Wrote(op.ctx, "network", "Body.Networks");
  Rehearsal::Wrote(op.ctx, "notification_recipients.*", "Body.NotificationRecipients.*");
  const int64_t id = m.api_id.ValueInt64();
  const std::string network = m.network.ValueString();
  auto client = op.Client(api::Client);
  Result<api::GetEndpointResponse> endpoint = client->GetEndpoint(op.ctx, {id});
  if (!endpoint.ok()) return op.AddAPIError("Unable to read Endpoint", endpoint.error());
  std::vector<std::string> recipients;
  if (!m.notification_recipients.IsNull() && !m.notification_recipients.IsUnknown())
    TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.notification_recipients, &recipients)));
  const api::VersionState& state = NetworkState(*endpoint, network);
  // From here on, version is the number sent to the platform and may differ from m.version, while
  // clone remembers whether it does. Each later step must use this local, or it would verify or
  // wait for the wrong version.
  int64_t version = m.version.ValueInt64();
  std::optional<int64_t> clone;
  // A failed version cannot be activated again; a copy of it can.
  if (HasStatus(state, api::kStatusFailed)) {
    // The request takes the version first and the API id second. Both are int64_t, so the compiler
    // would not notice a swap; the verify and activate requests below use the same order.
    Result<api::CloneEndpointVersionResponse> cloned = client->CloneEndpointVersion(op.ctx, {version, id});
    if (!cloned.ok()) return op.AddAPIError("Unable to clone an API Version", cloned.error());
    version = cloned->VersionNumber;
    clone = version;
  } else if (StandsIn(op, m, state.VersionNumber)) {
    // The clone made for this version is what the network runs.
    version = *state.VersionNumber;
    clone = version;
  }
  // Example: version 3 is configured, clone 4 is recorded and the network runs 4. An update that
  // changes only the notes sets version to 4 above and ends here without a call. If the
  // configuration is then changed to 4, StandsIn is false, 4 is active anyway, and the record is
  // cleared because clone is empty.
  if (ShowsActive(state, version)) {
    PopulateFrom(*endpoint, m);
    return KeepClone(op, m, clone);
  }
  log::FromContext(op.ctx)->Debug(
      fmt::format("API Activation: Activating API {} Version {} on network {}", id, version, network));
  // Verification runs on the number about to be activated, so for a failed version it checks the
  // fresh clone.
  api::VerifyVersionRequest verify{version, id, {{api::NetworkType{network}}}};
  Result<api::VerifyVersionResponse> alerts = client->VerifyVersion(op.ctx, verify);
  if (!alerts.ok()) return op.AddAPIError("Activation Verification Failed", alerts.error());
  // Errors are tested before warnings and stop the activation whatever auto_acknowledge_warnings
  // says.
  if (std::string errors = Details(*alerts, "ERROR"); !errors.empty())
    return op.AddError("Unable to proceed due to Activation Errors, fix errors to proceed", errors);
  // A null or unknown setting counts as not acknowledged. When it is true the warnings are passed
  // over and not shown.
  if (std::string warnings = Details(*alerts, "WARNING");
      !warnings.empty() && !(m.auto_acknowledge_warnings.IsKnown() && m.auto_acknowledge_warnings.ValueBool())) {
    return op.AddError(
        "Unable to proceed due to Activation Warnings, set auto_acknowledge_warnings to acknowledge warnings and "
        "proceed",
        warnings);
  }
  api::ActivateVersionRequest req{version, id, {{api::NetworkType{network}}, m.notes.ValueString(), {}}};
  req.Body.NotificationRecipients = recipients;
  if (recipients.empty()) req.Body.NotificationRecipients = json::List<std::string>::Empty();
  // The request is built once and captured by reference, so a retry sends the same version and
  // notes. StartWithRetries has no Op to report through, so its error becomes a diagnostic here.
  Status started = StartWithRetries(
      op.ctx, [&] { return StatusOf(client->ActivateVersion(op.ctx, req)); }, settings.activation_retry, "activation");
  if (!started.ok()) return op.AddError("Activation Failed", started.error().Message());
  Result<api::GetEndpointResponse> active =
      Poll(op, *client, id, settings.poll_interval, "activation", [&](const api::GetEndpointResponse& e) -> Result<bool> {
        const api::VersionState& s = NetworkState(e, network);
        // Matching the number as well as the status matters: a network still showing the previous
        // version as active must not end the wait.
        if (ShowsActive(s, version)) return true;
        // Without this check a failed activation would be polled until the context ended.
        if (HasStatus(s, api::kStatusFailed))
          return op.AddError("Activation Failed", fmt::format("Activation for version {} failed", version));
        return false;
      });
  // Poll or its callback has already added the diagnostic, so adding another here would report the
  // same failure twice.
  if (!active.ok()) return active.error();
  PopulateFrom(*active, m);
  // The clone is recorded after the network shows it active, which is the state StandsIn later
  // compares it with.
  return KeepClone(op, m, clone);
}

// Refreshes the status and, where needed, the version. Notes, recipients and the warning setting
// are left as stored, since nothing here reads them back.
Status Read(Op& op, ActivationModel& m) {
  log::FromContext(op.ctx)->Debug("Reading API Definitions Activation");
  Result<api::GetEndpointResponse> endpoint = op.Client(api::Client)->GetEndpoint(op.ctx, {m.api_id.ValueInt64()});
  if (!endpoint.ok()) {
    // The error is returned without a diagnostic so that the resource's gone list, which names
    // status 404, can match it. ErrNothingActive below takes the same way.
    if (Vanished(endpoint.error())) return endpoint.error();
    return op.AddAPIError("Unable to read Endpoint", endpoint.error());
  }
  // A network taken off (deactivated outside Terraform) holds no activation: the next plan
  // activates again.
  const api::VersionState& s = NetworkState(*endpoint, m.network.ValueString());
  // A failed version still counts as present: it passes this test, and its status is stored while
  // the version stays as configured. With version 3 configured and 5 active, the code below stores
  // 5, and the next plan shows the difference.
  if (!s.VersionNumber || HasStatus(s, api::kStatusDeactivated)) return ErrNothingActive;
  PopulateFrom(*endpoint, m);
  // A version activated outside Terraform shows as a change of `version`, not only of `status`;
  // the clone that stands in for the configured version does not.
  if (s.IsActive() && s.VersionNumber && *s.VersionNumber != m.version.ValueInt64() &&
      !StandsIn(op, m, s.VersionNumber))
    m.version = Int64::Known(*s.VersionNumber);
  return Ok();
}

// Reads the endpoint afresh, because the version to deactivate is the one the network shows now,
// which may be a clone and not m.version.
Status Delete(Op& op, const ActivationModel& m, const Settings& settings) {
  log::FromContext(op.ctx)->Debug("Deleting API Definitions Activation");
  auto client = op.Client(api::Client);
  Result<api::GetEndpointResponse> endpoint = client->GetEndpoint(op.ctx, {m.api_id.ValueInt64()});
  if (!endpoint.ok()) return op.AddAPIError("Unable to read Endpoint", endpoint.error());
  return DeactivateOnNetworks(op, *client, *endpoint, {m.network.ValueString()}, settings);
}

// Import reads the parts by position, API id at 0 and network at 1, so their order here and there
// must change together. "123:STAGING" gives 123 and STAGING.
const importid::Format& ActivationImportID() {
  static const importid::Format kID =
      importid::Format(":",
                       {importid::Part("API_ID").Int().Say({"invalid API id '{value}'"}).Attribute("api_id"),
                        importid::Part("NETWORK")
                            .OneOf({"STAGING", "PRODUCTION"})
                            .Say({"invalid network value {value}; must be either STAGING or PRODUCTION"})
                            .Attribute("network")})
          .WrongCount({"ID '{id}' incorrectly formatted: should be '{form}'"});
  return kID;
}

Status Import(Op& op, std::string_view import_id, ActivationModel& m) {
  log::FromContext(op.ctx)->Debug("Importing API Definitions Activation resource");
  Result<importid::Parts> parts = ActivationImportID().Parse(import_id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  const int64_t id = parts->Int(0);
  const std::string& network = parts->Text(1);
  Result<api::GetEndpointResponse> endpoint = op.Client(api::Client)->GetEndpoint(op.ctx, {id});
  if (!endpoint.ok()) return op.AddAPIError("Unable to read Endpoint", endpoint.error());
  const api::VersionState& s = NetworkState(*endpoint, network);
  // An activation that is pending, failed or deactivated cannot be imported, which is why the
  // status below can be written as a constant.
  if (!s.IsActive() || !s.VersionNumber) return op.AddError(fmt::format("API is not active on the network {}", network));
  m.api_id = Int64::Known(id);
  m.version = Int64::Known(*s.VersionNumber);
  m.network = String::Known(network);
  // Notes and recipients are not taken from the endpoint, so they are stored as null; a
  // configuration that sets them shows a difference after the import.
  m.notes = String::Null();
  m.notification_recipients = framework::Set::Null(StringElement());
  m.status = String::Known(api::kStatusActive);
  m.auto_acknowledge_warnings = framework::Bool::Known(false);
  return Ok();
}

}  // namespace

// The first try is made without a wait, and there is no limit on tries. The loop ends on success,
// on an error that is not a server error, or when the context ends during a wait. The wait is a
// copy, so each start begins again from the caller's value.
Status StartWithRetries(const Context& ctx, const std::function<Status()>& call, Duration wait, std::string_view what) {
  auto logger = log::FromContext(ctx);
  while (true) {
    logger->Debug(fmt::format("starting {}", what));
    Status st = call();
    if (st.ok()) return Ok();
    // Text flattens the cause, so callers cannot recover the api::Error or its status from the
    // result. A caller that needs them must keep the call's own answer, as DeactivateOnNetworks
    // does.
    if (!Retryable(st.error())) return Errorf("{} failed: {}", what, Text{st.error()});
    logger->Debug(fmt::format("retrying {}", what));
    if (Status slept = ctx.Sleep(wait); !slept.ok()) return Errorf("{} context terminated: {}", what, slept.error());
    // The cap applies from the second wait on. Starting at 5 s, the waits run 5, 10, 20, 40, 80,
    // 160 and then stay at 300.
    wait = std::min(wait * 2, Duration(kMaxRetryWait));
  }
}

// Returns a reference into the endpoint, so the endpoint must outlive its use. Other strings than
// "STAGING" mean production.
const api::VersionState& NetworkState(const api::Endpoint& e, std::string_view network) {
  return network == "STAGING" ? e.StagingVersion : e.ProductionVersion;
}

// Works from the snapshot e the caller has read: it starts a deactivation on each listed network
// active there, staging first whatever the list's order, then waits for them together in one poll.
// A start that fails returns at once, without waiting for one already started.
Status DeactivateOnNetworks(Op& op, api::APIDefinitions& client, const api::Endpoint& e,
                            const std::vector<std::string>& networks, const Settings& settings) {
  std::vector<std::string> deactivated;
  for (const char* network : {"STAGING", "PRODUCTION"}) {
    const api::VersionState& s = NetworkState(e, network);
    if (!Listed(networks, network) || !s.VersionNumber || !s.IsActive()) continue;
    api::DeactivateVersionRequest req{*s.VersionNumber, e.APIEndpointID, {{api::NetworkType{network}}, "", {}}};
    // Keeps the last raw answer of the platform beside the flattened error, since the 404 test
    // below needs the api::Error that StartWithRetries turns into text.
    Status answered;
    Status st = StartWithRetries(
        op.ctx, [&] { return answered = StatusOf(client.DeactivateVersion(op.ctx, req)); },
        settings.activation_retry, "deactivation");
    // The API is gone (404), so nothing is left active: the delete's base takes it as done.
    if (!st.ok() && !answered.ok() && Vanished(answered.error())) return answered.error();
    if (!st.ok()) {
      return op.AddError(network == std::string_view("STAGING") ? "Deactivation on Staging Failed"
                                                                : "Deactivation on Production Failed",
                         st.error().Message());
    }
    deactivated.push_back(network);
  }
  // Nothing was active, so there is nothing to wait for. A poll would also wait without end on a
  // network that never had a version, as its status would not become deactivated.
  if (deactivated.empty()) return Ok();
  Result<api::GetEndpointResponse> done = Poll(
      op, client, e.APIEndpointID, settings.poll_interval, "deactivation",
      [&](const api::GetEndpointResponse& now) -> Result<bool> {
        if (DeactivationFinished(now, deactivated)) return true;
        // Looks only at networks deactivated here, so an old failure on the other network does not
        // fail this one.
        for (const std::string& n : deactivated) {
          if (HasStatus(NetworkState(now, n), api::kStatusFailed))
            return op.AddError("Deactivation Failed", fmt::format("Deactivation for endpoint {} failed", e.APIEndpointID));
        }
        return false;
      });
  return StatusOf(done);
}

// Settings are captured by value in each callback, so the factory does not depend on the caller's
// object staying alive.
framework::ResourceFactory ActivationResource(Settings settings) {
  return typed::NewResource<ActivationModel>(
      {.type_name = "tivrak_apidefinitions_activation",
       .name = "API activation",
       .identity = {"api_id", "network"},
       .import_id = ActivationImportID().ImportID(),
       .gone = {api::StatusError(404), ErrNothingActive},
       .schema = [] { return typed::SchemaOf<ActivationModel>("API Definition configuration activation"); },
       .create =
           [settings](Op& op, ActivationModel& m) {
             log::FromContext(op.ctx)->Debug("Creating API Definitions Activation Resource");
             return HandleActivation(op, m, settings);
           },
       .read = Read,
       .update =
           [settings](Op& op, ActivationModel& m, const ActivationModel&) {
             log::FromContext(op.ctx)->Debug("Updating API Definitions Activation");
             // The prior model is not needed: HandleActivation compares the plan with what the
             // network shows, and so also covers changes made since the last apply.
             return HandleActivation(op, m, settings);
           },
       .delete_ = [settings](Op& op, const ActivationModel& m) { return Delete(op, m, settings); },
       .destroys = tfplugin::value::Destroys::Deactivates("the API on its network, waiting until the "
                                                          "deactivation is done"),
       .import = Import,
       .stated = {SentWithActivation("notes"), SentWithActivation("notification_recipients"),
                  SentWithActivation("auto_acknowledge_warnings"),
                  tfplugin::value::Stated::Text(
                      "version",
                      "Given `tivrak_apidefinitions_api`'s `latest_version`, it follows a change of "
                      "`tivrak_apidefinitions_resource_operations` alone one apply later: that change writes "
                      "into a copy of a version an activation locked, which the API reads as its latest "
                      "version only at its next refresh, so the apply after it activates the copy."),
                  tfplugin::value::Stated::StoredByImport("auto_acknowledge_warnings")},
       // The platform's verification of the version decides.
       .rules = {tfplugin::value::Rule::Asks("A version the platform's verification finds errors in is not "
                                             "activated, nor one it finds warnings in unless "
                                             "`auto_acknowledge_warnings` is true.")
                     .Says("Unable to proceed due to Activation")
                     .About({"auto_acknowledge_warnings"})
                     .At(tfplugin::value::RuleStep::kApply)}});
}

}  // namespace tivrak::provider::products::apidefinitions
