// tivrak_property_activation: one version of a property activated on one network, followed to its
// final status; a destroy deactivates it. A request that may have reached the platform is looked
// for in the activation history before it is sent again, so a retry never activates twice.
#include <map>

#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/meta/meta.h"
#include "provider/core/retry/poll.h"
#include "provider/core/schemamap/activation.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/property/activations.h"
#include "provider/products/property/internal.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
namespace tf = common::tf;
using common::str::AddPrefix;
using sdk::Val;

namespace {

// Prefixes the cause with the text of tf::ErrValueSet. The cause goes in as text, so a caller that
// tests the result with Is() can't count on finding the original error in it.
Error SetFailed(const Error& cause) { return Errorf("{}: {}", tf::ErrValueSet(), Text(cause)); }

// Sets one attribute and turns a failure into the SetFailed form. Places that write several
// attributes at once go through tf::SetAttrs instead.
Status Store(sdk::ResourceData& d, std::string_view key, const Val& v) {
  if (Status st = d.Set(key, v); !st.ok()) return SetFailed(st.error());
  return Ok();
}

// What makes an activation. The note, the contacts and the compliance record travel with it: a
// change of them alone is stored and sends nothing, and the next activation sends the stored ones.
const std::vector<std::string> kReactivating = {"version", "network", "property_id"};
// Read drops these keys when the activation it finds is the one in state, and
// ResourcePropertyActivation registers the same keys as stored until the next activation. The two
// uses must agree, which is why they share this list. compliance_record is registered on its own
// further down, as Read doesn't set it and so has nothing to drop.
const std::vector<std::string> kStored = {"note", "contact"};

// A network written as a short form is the network the platform names.
bool SameNetwork(std::string_view, std::string_view old_value, std::string_view new_value,
                 const sdk::ResourceData&) {
  // Both spellings are resolved before they are compared, and both must resolve. A value that
  // NetworkAlias rejects, such as a missing old one, doesn't count as the same network, so the
  // difference stays visible in the plan.
  Result<std::string> a = NetworkAlias(old_value), b = NetworkAlias(new_value);
  return a.ok() && b.ok() && *a == *b;
}

// Describes the attributes and blocks. What a change does to an activation is added in
// ResourcePropertyActivation, so a new attribute may need an entry there too: in the keys that
// activate, or among those merely stored.
sdk::SchemaMap Schema() {
  return {
      {"property_id", RequiredID(kPropertyPrefix)
                          .Description("Your property's ID, including the prp_ prefix.")},
      // Another property, version or network is another activation.
      {"activation_id", sdk::String()
                            .Optional()
                            .Computed()
                            .Validate(tf::NotBlank())
                            .UnknownOnChange({"property_id", "version", "network"})
                            .Description("The ID given to the activation event while it's in progress.")},
      {"errors", sdk::String().Computed().Description("Errors returned during activation.")},
      {"warnings", sdk::String().Computed().Description("Warnings returned during activation.")},
      {"rule_errors",
       sdk::ListOf(RuleMessageBlock()).Computed().Description("Any errors returned by the API about rules.")},
      {"auto_acknowledge_rule_warnings",
       sdk::Bool().Optional().Default(false).Description(
           "Automatically acknowledge all rule warnings for activation to continue. Default is false")},
      {"version", sdk::Int()
                      .Required()
                      .Validate(tf::NotZero())
                      .Description("Your property's version number.")},
      {"network", sdk::String()
                      .Optional()
                      .Default("STAGING")
                      .Validate(ValidateNetworkAlias())
                      .DiffSuppress(SameNetwork)
                      .Description("Tivrak network in which to activate your property, either STAGING or "
                                   "PRODUCTION. The default is STAGING.")},
      {"contact", sdk::SetOf(sdk::String())
                      .Required()
                      .MinItems(1)
                      .Description("One or more email addresses to which to send activation status changes.")},
      {"status",
       sdk::String().Computed().Description("The property version's activation status on the given network.")},
      {"note", sdk::String().Optional().Description("Assigns a log message to the activation request.")},
      {"compliance_record", sdk::ListOf(ComplianceRecordBlock())
                                .Optional()
                                .MaxItems(1)
                                .Description("Provides an audit record when activating on a production network.")},
      {"timeouts", timeouts::Block("Enables to set timeout for processing.")},
  };
}

}  // namespace

// Gives the property ID in its prefixed form. ResolveTarget and Read both write the result back to
// state, so later requests and the resource ID are built from one spelling.
Result<std::string> ResolveActivationPropertyID(const sdk::ResourceData& d) {
  Result<std::string> id = tf::GetStringValue("property_id", d);
  if (!id.ok()) return id.error();
  return AddPrefix(*id, kPropertyPrefix);
}

// Gives the network under the name the platform uses. ResolveVersionStatus and the request in Send
// compare or send that name as it stands, so they depend on this step having run.
Result<std::string> ResolveActivationNetwork(const sdk::ResourceData& d) {
  Result<std::string> network = tf::GetStringValue("network", d);
  if (!network.ok()) {
    // A missing network falls back to the same value as the schema's default. Another read error
    // is passed on, so a value that couldn't be read isn't taken for staging.
    if (Is(network.error(), tf::ErrNotFound())) return std::string("STAGING");
    return network.error();
  }
  return NetworkAlias(*network);
}

// Returns the configured version, or else asks the platform for the latest one active on the
// network. The look-up is keyed by property and network, so both must be resolved before this is
// called.
Result<int64_t> ResolveActivationVersion(const Context& ctx, const sdk::ResourceData& d, tumvel::TUMVEL& client,
                                         const std::string& property_id, const std::string& network) {
  if (Result<int64_t> v = tf::GetIntValue("version", d); v.ok()) {
    for (const char* member : {"PropertyVersion", "Activation.PropertyVersion"})
      Rehearsal::Wrote(ctx, "version", member);
    // A configured version needs no request: the look-up below is reached when tf::GetIntValue
    // gives no value.
    return *v;
  }
  // A version of 0 is the latest one active on the network.
  for (const char* member : {"PropertyVersion", "Activation.PropertyVersion"}) {
    Rehearsal::Filled(ctx, member, "the latest version active on the network, which its look-up gives");
  }
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetPropertyVersionsResponse latest,
                          client.GetLatestVersion(ctx, {.PropertyID = property_id,
                                                        .ActivatedOn = network,
                                                        .ContractID = {},
                                                        .GroupID = {}}));
  return latest.Version.PropertyVersion;
}

namespace {

// Reads the version's own status on one network, which is separate from the status of an entry in
// the activation history. Update and Delete need both: the history says which request came last,
// this says what holds now.
Result<std::string> ResolveVersionStatus(const Context& ctx, tumvel::TUMVEL& client, const std::string& property_id,
                                         int64_t version, const std::string& network) {
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetPropertyVersionsResponse got,
                          client.GetPropertyVersion(ctx, {.PropertyID = property_id,
                                                          .PropertyVersion = version,
                                                          .ContractID = {},
                                                          .GroupID = {}}));
  // Any network other than the exact text PRODUCTION reads the staging status. A short form passed
  // in here would therefore quietly give the status of the wrong network, so callers pass the
  // network from ResolveTarget.
  return network == "PRODUCTION" ? got.Version.ProductionStatus.str() : got.Version.StagingStatus.str();
}

// What create, update and delete resolve first.
struct Target {
  // Both are in resolved form: the ID with its prefix, the network by its platform name. Finish
  // joins them into the resource ID.
  std::string property_id, network;
  int64_t version = 0;
  // Stays empty when the configuration has no record; the same goes for the note below.
  std::vector<Val> compliance_record;
  bool acknowledge = false;
  std::string note;
};

// Collects the inputs in an order that matters: the version look-up needs the property and the
// network. It also changes the state, as the prefixed property_id is stored before the later
// steps, which may still fail.
Result<Target> ResolveTarget(const ActivationOp& op, sdk::ResourceData& d) {
  Target t;
  TIVRAK_ASSIGN_OR_RETURN(t.property_id, ResolveActivationPropertyID(d));
  TIVRAK_RETURN_IF_ERROR(Store(d, "property_id", t.property_id));
  TIVRAK_ASSIGN_OR_RETURN(t.network, ResolveActivationNetwork(d));
  TIVRAK_ASSIGN_OR_RETURN(t.version, ResolveActivationVersion(op.ctx, d, *op.client, t.property_id, t.network));
  t.acknowledge = d.Get("auto_acknowledge_rule_warnings").Bool();
  if (Result<std::vector<Val>> record = tf::GetListValue("compliance_record", d); record.ok()) {
    // An absent block isn't an error and leaves the record empty, while any other failure stops
    // the operation before a request goes out. The note is handled the same way.
    t.compliance_record = std::move(*record);
  } else if (!Is(record.error(), tf::ErrNotFound())) {
    return record.error();
  }
  if (Result<std::string> note = tf::GetStringValue("note", d); note.ok()) {
    t.note = std::move(*note);
  } else if (!Is(note.error(), tf::ErrNotFound())) {
    return note.error();
  }
  return t;
}

// Reads the version's rule tree with validation: rule errors stop here, before anything is sent.
sdk::Diagnostics CheckRules(const ActivationOp& op, sdk::ResourceData& d, const Target& t) {
  Rehearsal::Filled(op.ctx, "RuleFormat", "none: the tree in the format the version holds", "GetRuleTree");
  Rehearsal::Filled(op.ctx, "ValidateMode", "none: the platform's own", "GetRuleTree");
  // ValidateRules asks the platform to check the tree as it reads it, so the answer carries the
  // rule errors and warnings that CheckRuleTreeErrorsAndWarnings looks at. The empty contract and
  // group leave the property to be found by its ID and version.
  Result<tumvel::GetRuleTreeResponse> tree = op.client->GetRuleTree(op.ctx, {.PropertyID = t.property_id,
                                                                             .PropertyVersion = t.version,
                                                                             .ContractID = {},
                                                                             .GroupID = {},
                                                                             .ValidateMode = {},
                                                                             .ValidateRules = true,
                                                                             .RuleFormat = {},
                                                                             .OriginalInput = std::nullopt});
  // A failed request and a tree with errors both end up as diagnostics here, so the single check
  // below covers the two cases.
  sdk::Diagnostics diags = tree.ok() ? CheckRuleTreeErrorsAndWarnings(*tree, d, *op.logger) : ErrorDiagnostic(tree.error());
  // Partial mode tells the SDK that the planned values weren't applied. Without it, a failed
  // update could record the new version in state although nothing was activated, and the next plan
  // would show no difference.
  if (diags.HasError()) d.Partial(true);
  return diags;
}

// The contacts as written in the configuration, or as stored when there is none (a delete).
Result<std::vector<std::string>> ConfiguredContacts(const sdk::ResourceData& d) {
  // Reads the raw configuration, where Create reads the resource data. Update and Delete go
  // through here because a changed contact may have been stored without being sent.
  TIVRAK_ASSIGN_OR_RETURN(std::vector<Val> contacts, tf::GetRawSetValue("contact", d, tf::NewRawConfig(d)));
  return tf::InterfaceSliceToStringSlice(contacts);
}

// Sends an activation or deactivation, reads it back and stores the history's texts; `out` is
// the request as the platform shows it.
sdk::Diagnostics Send(const ActivationOp& op, sdk::ResourceData& d, const Target& t, std::string_view type,
                      std::vector<std::string> contacts, const PropertyActivationResourceConfig& cfg,
                      tumvel::Activation* out, std::string* id) {
  Rehearsal::Wrote(op.ctx, "property_id", "PropertyID");
  Rehearsal::Wrote(op.ctx, "network", "Activation.Network");
  Rehearsal::Wrote(op.ctx, "contact", "Activation.NotifyEmails");
  Rehearsal::Filled(op.ctx, "Activation.Type", "an activation, or the destroy's deactivation");
  for (const char* member : {"AccountID", "ActivationID", "FallbackInfo", "FMAActivationState", "GroupID",
                             "PropertyID", "PropertyName", "Status", "SubmitDate", "UpdateDate"}) {
    Rehearsal::Filled(op.ctx, std::string("Activation.") + member, "left for the platform to fill");
  }
  TieComplianceRecord(op.ctx, "Activation.ComplianceRecord");
  tumvel::CreateActivationRequest req;
  // The target is copied as it stands, without further resolving or checking. Callers run
  // ResolveTarget first and, when activating, CheckRules as well.
  req.PropertyID = t.property_id;
  req.Activation.ActivationType = tumvel::ActivationType(std::string(type));
  req.Activation.Network = tumvel::ActivationNetwork(t.network);
  req.Activation.PropertyVersion = t.version;
  req.Activation.NotifyEmails = std::move(contacts);
  // With this set, the platform goes on with the activation despite rule warnings. Rule errors are
  // a different matter: CheckRules stops those before Create or Update gets here.
  req.Activation.AcknowledgeAllWarnings = t.acknowledge;
  req.Activation.Note = t.note;
  req.Activation.ComplianceRecord = ComplianceRecordOf(t.compliance_record);
  // This is the point after which the platform may hold the request. The ID is handed out through
  // the pointer, so it is available for the read-back below and for the caller.
  if (sdk::Diagnostics sent = CreatePropertyActivation(op.ctx, *op.client, req, cfg, id); sent.HasError()) {
    return sent;
  }
  Rehearsal::Filled(op.ctx, "ActivationID", "the activation's ID its create answers", "GetActivation");
  // The create answers with an ID, but the callers go on from a whole activation with its status,
  // so it is fetched at once. If this read fails the request still stands, and the next run can
  // find it with LookupActivation instead of sending a second one.
  Result<tumvel::GetActivationResponse> got = op.client->GetActivation(
      op.ctx, {.PropertyID = t.property_id, .ContractID = {}, .GroupID = {}, .ActivationID = *id});
  if (!got.ok()) return ErrorDiagnostic(got.error());
  const tumvel::Response& r = got->GetActivationsResponse.Response;
  // Stores the messages that came with the read-back, so state shows them even while the
  // activation is still in progress.
  if (Status st = SetErrorsAndWarnings(d, FlattenErrorArray(r.Errors), FlattenErrorArray(r.Warnings)); !st.ok()) {
    return ErrorDiagnostic(st.error());
  }
  // The output is assigned when the answer holds an activation; otherwise the caller's object
  // keeps what it had.
  if (got->Activation) *out = *got->Activation;
  return {};
}

// Polls to ACTIVE, waits for the certificate hostnames and stores the outcome.
sdk::Diagnostics Finish(const ActivationOp& op, sdk::ResourceData& d, const Target& t, tumvel::Activation activation,
                        const PropertyActivationResourceConfig& cfg) {
  // Create and Update both end here, whether they sent a request or took up an earlier one. A
  // failed or interrupted poll returns before any of the writes below, so state doesn't claim an
  // outcome that wasn't reached.
  sdk::Diagnostics diags = PollPropertyActivation(op.ctx, *op.client, activation, t.property_id, cfg);
  if (diags.HasError()) return diags;
  // By now the version is active, so a failure of this wait becomes a warning and the steps below
  // still run. Returning it as an error would keep a successful activation from being recorded.
  if (Status st = WaitForOSTRELHostnames(op.ctx, *op.client, t.property_id, t.version, cfg); !st.ok()) {
    diags.AddWarning(
        "Received error from polling function during wait for all OSTREL hostnames to have edge hostname ID "
        "assigned.",
        "Property activation was successful, but some OSTREL hostnames might not have edge hostname ID "
        "assigned yet. " +
            fmt::format("Error details: {}", st.error().Message()));
  }
  // The version is stored from the target and not from the configuration, because it may have come
  // from the look-up of the latest active one.
  if (Status st = tf::SetAttrs(d, {{"status", activation.Status.str()},
                                   {"activation_id", activation.ActivationID},
                                   {"version", Val::Int64(t.version)}});
      !st.ok()) {
    diags.Append(ErrorDiagnostic(st.error()));
    return diags;
  }
  // Property prp_123 on STAGING gives the ID prp_123:STAGING, the same form Import parses and Read
  // writes. In a create this comes last: after an earlier error no ID is set, and the next apply
  // runs Create again, which looks for the request already made.
  d.SetId(t.property_id + ":" + t.network);
  return diags;
}

// Activates the version unless the history shows that the same activation was already requested.
// The order is resolve, check the rules, look in the history, send if needed, then follow to the
// end.
sdk::Diagnostics Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                        const PropertyActivationResourceConfig& cfg) {
  const ActivationOp op = BeginActivationOp(ctx, meta, "resourcePropertyActivationCreate");
  op.logger->Debug("resourcePropertyActivationCreate call");
  // The deadline is just logged here; the waiting further down ends through the context.
  if (auto left = retry::GetDeadlineOrNil(op.ctx)) {
    op.logger->Debugf("activation create with deadline in {}", retry::FormatDurationPtr(left));
  }
  Result<Target> t = ResolveTarget(op, d);
  if (!t.ok()) return ErrorDiagnostic(t.error());
  if (sdk::Diagnostics rules = CheckRules(op, d, *t); rules.HasError()) return rules;

  // Asks with version 0 and for both types, in place of the target's version and activations
  // alone. That way a later deactivation, or a later activation of another version, comes to light
  // and keeps an older matching entry from being followed.
  Result<std::optional<tumvel::Activation>> current =
      LookupActivation(op.ctx, *op.client, t->property_id, 0, t->network,
                       {std::string(kActivate), std::string(kDeactivate)});
  if (!current.ok()) return ErrorDiagnostic(current.error());
  tumvel::Activation activation;
  // All three conditions are needed. Say version 3 is wanted: a latest entry that activates
  // version 3 is followed, while one that deactivates version 3 or activates version 4 leads to a
  // new request, as does an empty history.
  if (*current && (*current)->ActivationType.str() == kActivate && (*current)->PropertyVersion == t->version) {
    activation = **current;  // an earlier create that ended early: follow the same request
  } else {
    Result<sdk::Set> contacts = tf::GetSetValue("contact", d);
    if (!contacts.ok()) return ErrorDiagnostic(contacts.error());
    op.logger->Debug("creating activation");
    std::string id;
    if (sdk::Diagnostics sent = Send(op, d, *t, kActivate, tf::SetToStringSlice(*contacts), cfg, &activation, &id);
        sent.HasError()) {
      return sent;
    }
  }
  return Finish(op, d, *t, std::move(activation), cfg);
}

// Activates the planned version, or follows an activation of it that exists already. Changes that
// need no request are filtered out at two levels: by the ActivatingOn wrapper at registration and
// by the check at the top of this function.
sdk::Diagnostics Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                        const PropertyActivationResourceConfig& cfg) {
  const ActivationOp op = BeginActivationOp(ctx, meta, "resourcePropertyActivationUpdate");
  op.logger->Debug("resourcePropertyActivationUpdate call");
  // Returns before anything is resolved, so a change of just the timeouts or the compliance record
  // makes no request to the platform.
  if (OnlyTimeoutsOrComplianceRecordChanged(d, *op.logger)) return {};
  Result<Target> t = ResolveTarget(op, d);
  if (!t.ok()) return ErrorDiagnostic(t.error());
  if (sdk::Diagnostics rules = CheckRules(op, d, *t); rules.HasError()) return rules;

  // Unlike Create, this looks for activations of the target version alone. A later deactivation
  // therefore doesn't show in the result, and the version's status has to be fetched separately.
  Result<std::optional<tumvel::Activation>> current =
      LookupActivation(op.ctx, *op.client, t->property_id, t->version, t->network, {std::string(kActivate)});
  if (!current.ok()) return ErrorDiagnostic(current.error());
  Result<std::string> status = ResolveVersionStatus(op.ctx, *op.client, t->property_id, t->version, t->network);
  if (!status.ok()) return ErrorDiagnostic(status.error());
  // The flag is part of the request that made the activation, so it can't be changed on one that
  // is already active. The same change is allowed together with a version that isn't active yet,
  // because a new request carries it.
  if (*status == kStatusActive && d.HasChange("auto_acknowledge_rule_warnings")) {
    // Keeps the refused flag out of state, so the next plan shows the change again.
    d.Partial(true);
    return ErrorDiagnostic(Error::New(
        "Cannot update 'auto_acknowledge_rule_warnings' field(s) while property version is ACTIVE. Deactivate "
        "the current version to update, or create a new property version activation."));
  }
  tumvel::Activation activation;
  // There are two reasons to send. Either the version has no activation in the history, or it had
  // one and was deactivated since. In the second case the look-up still returns the old
  // activation, and following that would report success for a version that is no longer active.
  if (!*current || *status == kStatusDeactivated) {
    Result<std::vector<std::string>> contacts = ConfiguredContacts(d);
    if (!contacts.ok()) return ErrorDiagnostic(contacts.error());
    std::string id;
    if (sdk::Diagnostics sent = Send(op, d, *t, kActivate, std::move(*contacts), cfg, &activation, &id);
        sent.HasError()) {
      return sent;
    }
  } else {
    // The activation is pending or already active, so a retry after an interrupted update picks it
    // up here and sends nothing.
    activation = **current;
  }
  return Finish(op, d, *t, std::move(activation), cfg);
}

// Deactivates the version if it is active and waits until the platform confirms it. The ID is
// cleared, which drops the resource from state, when the deactivation is complete or when there is
// nothing to deactivate.
sdk::Diagnostics Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                        const PropertyActivationResourceConfig& cfg) {
  const ActivationOp op = BeginActivationOp(ctx, meta, "resourcePropertyActivationDelete");
  op.logger->Debug("resourcePropertyActivationDelete call");
  // The deactivation it sends: before it goes out, a property gone has nothing left active.
  common::gone::Destroy destroy;
  // Decides whether an error means the property has gone, in which case the destroy has succeeded,
  // or is a real failure. The answer depends on the destroy object, which learns through Sent()
  // that a deactivation is on its way, so that call must stay ahead of the request.
  const auto failed = [&](const Error& err) -> sdk::Diagnostics {
    if (!destroy.Gone(err, ActivationGone())) return ErrorDiagnostic(err);
    op.logger->Debug("property not found, nothing to deactivate");
    d.SetId("");
    return {};
  };
  Result<Target> t = ResolveTarget(op, d);
  if (!t.ok()) return failed(t.error());
  Result<std::string> status = ResolveVersionStatus(op.ctx, *op.client, t->property_id, t->version, t->network);
  if (!status.ok()) return failed(status.error());
  // A version that isn't active on this network needs no deactivation, so the destroy ends without
  // sending one.
  if (*status != kStatusActive) {
    d.SetId("");
    return {};
  }
  // Asks for both types so that the latest request shows which case applies: an activation means
  // the deactivation has yet to be sent, a deactivation means an earlier destroy already sent it
  // while the version still counts as active.
  Result<std::optional<tumvel::Activation>> current =
      LookupActivation(op.ctx, *op.client, t->property_id, t->version, t->network,
                       {std::string(kDeactivate), std::string(kActivate)});
  if (!current.ok()) return failed(current.error());

  tumvel::Activation activation;
  if (!*current || (*current)->ActivationType.str() == kActivate) {
    Result<std::vector<std::string>> contacts = ConfiguredContacts(d);
    if (!contacts.ok()) return ErrorDiagnostic(contacts.error());
    std::string id;
    // Marked before the call and not after it, because a call that returns an error may still have
    // reached the platform.
    destroy.Sent();
    if (sdk::Diagnostics sent = Send(op, d, *t, kDeactivate, std::move(*contacts), cfg, &activation, &id);
        sent.HasError()) {
      return sent;
    }
    // From here on a failed delete leaves the deactivation's ID in state.
    d.SetId(id);
    // Stored before the wait starts, so a timeout during polling doesn't lose track of which
    // request is under way.
    if (Status st = Store(d, "activation_id", id); !st.ok()) return ErrorDiagnostic(st.error());
  } else {
    activation = **current;  // an earlier destroy's deactivation, followed to its end
    destroy.Sent();
  }

  // The configured interval has a lower bound: anything shorter than kMinActivationPollInterval is
  // raised to it, which keeps a small or zero setting from turning the loop into a stream of
  // requests.
  const Duration interval = tf::MaxDuration(cfg.activationPollInterval, kMinActivationPollInterval);
  for (;;) {
    const std::string s = activation.Status.str();
    // The status belongs to the deactivation request, not to the property version. ACTIVE
    // therefore means the deactivation has taken effect, and the resource can leave the state.
    if (s == kStatusActive) {
      d.SetId("");
      return {};
    }
    // Aborted and failed are both final, so the loop ends with an error for either and the ID
    // stays in state. Any other status is taken as still in progress.
    if (s == kStatusAborted || s == kStatusFailed) RequestCounts::Denied(op.ctx);
    if (s == kStatusAborted) return ErrorDiagnostic(Error::New("deactivation request aborted"));
    if (s == kStatusFailed) return ErrorDiagnostic(Error::New("deactivation request failed in downstream system"));
    // The sleep comes after the status checks, so a deactivation that is already complete returns
    // without waiting. It also ends the loop: a cancelled or expired context makes Sleep fail.
    if (Status slept = op.ctx.Sleep(interval); !slept.ok()) {
      return ErrorDiagnostic(Errorf("activation context terminated: {}", slept.error()));
    }
    Result<tumvel::GetActivationResponse> got = op.client->GetActivation(op.ctx, {.PropertyID = t->property_id,
                                                                                 .ContractID = {},
                                                                                 .GroupID = {},
                                                                                 .ActivationID = activation.ActivationID});
    if (!got.ok()) {
      // A request cut off by the context also comes back as an error. Testing the context first
      // reports it as a termination and keeps it from being judged as an answer about the
      // property.
      if (op.ctx.Done()) return ErrorDiagnostic(Errorf("activation context terminated: {}", *op.ctx.Err()));
      return failed(got.error());
    }
    const tumvel::Response& r = got->GetActivationsResponse.Response;
    if (Status st = SetErrorsAndWarnings(d, FlattenErrorArray(r.Errors), FlattenErrorArray(r.Warnings)); !st.ok()) {
      return ErrorDiagnostic(st.error());
    }
    // An answer without an activation leaves the previous one in place, so the loop asks again
    // with the same ID.
    if (got->Activation) activation = *got->Activation;
  }
}

// Refreshes the state from the property's list of activations, taking the latest active one on the
// network. This is how a version activated outside Terraform is noticed: its version replaces the
// stored one, and the next plan shows the difference.
sdk::Diagnostics Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  const ActivationOp op = BeginActivationOp(ctx, meta, "resourcePropertyActivationRead");
  op.logger->Debug("resourcePropertyActivationRead call");
  Result<std::string> property_id = ResolveActivationPropertyID(d);
  if (!property_id.ok()) return ErrorDiagnostic(property_id.error());
  if (Status st = Store(d, "property_id", *property_id); !st.ok()) return ErrorDiagnostic(st.error());
  Result<std::string> network = ResolveActivationNetwork(d);
  if (!network.ok()) return ErrorDiagnostic(network.error());

  // Nothing holds the network any more, or the property is gone: the next plan activates again.
  const auto gone = [&](std::string_view why) {
    // Copied before the ID is cleared, because the warning has to name what was removed.
    const std::string id = d.Id();
    d.SetId("");
    sdk::Diagnostics out;
    out.AddWarning("Property Activation not found", fmt::format("{} is removed from state: {}", id, why));
    return out;
  };
  Result<tumvel::GetActivationsResponse> got =
      op.client->GetActivations(op.ctx, {.PropertyID = *property_id, .ContractID = {}, .GroupID = {}});
  if (!got.ok()) {
    // A missing property removes the resource with a warning, and other failures are errors that
    // leave the state alone. Without that distinction, a brief outage would make Terraform forget
    // a live activation.
    if (common::gone::Matches(got.error(), ActivationGone())) return gone("the property does not exist");
    return ErrorDiagnostic(Errorf("failed to get activations for property: {}", got.error()));
  }
  const tumvel::Response& r = got->Response;
  if (Status st = SetErrorsAndWarnings(d, FlattenErrorArray(r.Errors), FlattenErrorArray(r.Warnings)); !st.ok()) {
    return ErrorDiagnostic(st.error());
  }
  Result<tumvel::Activation> active = FindLatestActive(got->Activations.Items, *network);
  if (!active.ok()) {
    // The same split as above: finding no active activation on the network is an expected outcome,
    // while any other search error is reported.
    if (Is(active.error(), ErrActivationNotFound)) {
      return gone(fmt::format("the property has no active activation on {}", *network));
    }
    return ErrorDiagnostic(Errorf("unexpected error searching for latest activation: {}", Text(active.error())));
  }
  // compliance_record isn't among these values, so the one in state stays as it is. The network is
  // written in its resolved form, which replaces a short form given to an import.
  std::map<std::string, Val> found = {
      {"status", active->Status.str()},
      {"version", Val::Int64(active->PropertyVersion)},
      {"network", *network},
      {"activation_id", active->ActivationID},
      {"note", active->Note},
      {"contact", Val(std::vector<Val>(active->NotifyEmails.begin(), active->NotifyEmails.end()))},
      // The record says whether the activation acknowledged the rule warnings: an import takes
      // what the activation was made with, which the platform keeps while it is active.
      {"auto_acknowledge_rule_warnings", active->AcknowledgeAllWarnings}};
  // The activation the state records keeps the state's note and contacts, which wait there for
  // the next activation; another one (made outside Terraform, or the first read of an import)
  // brings its own.
  if (active->ActivationID == d.Get("activation_id").String()) {
    for (const std::string& key : kStored) found.erase(key);
  }
  if (Status st = tf::SetAttrs(d, found); !st.ok()) {
    return ErrorDiagnostic(st.error());
  }
  // Rebuilt on each successful read, in the same property and network form that Finish sets.
  d.SetId(active->PropertyID + ":" + *network);
  return {};
}

// One definition serves both Import, which parses with it, and the registration, which publishes
// the form, so the two can't drift apart. It is built on first use and shared afterwards.
const importid::Format& ActivationImportID() {
  static const importid::Format kID =
      importid::Format(":", {importid::Part("property_id").Attribute("property_id"),
                             importid::Part("network").Attribute("network")})
          .WrongCount({"invalid property activation identifier: {id}: it must be {form}"})
          .Whole("id");
  return kID;
}

// Sets no more than is needed to find the activation. The read that Terraform runs after an import
// fills in the version, status, note, contacts and the rest.
Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  const ActivationOp op = BeginActivationOp(ctx, meta, "resourcePropertyActivationImport");
  op.logger->Debug("Importing property activation");
  const std::string id = d.Id();
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts id_parts, ActivationImportID().Parse(id));
  const std::vector<std::string>& parts = id_parts.Texts();
  // The parts come in the order declared in ActivationImportID: for prp_123:STAGING, the first is
  // prp_123 and the second is STAGING. Reordering the format means changing the indexes here.
  TIVRAK_RETURN_IF_ERROR(tf::SetAttrs(d, {{"property_id", parts[0]}, {"network", parts[1]}}));
  // Read doesn't set rule_errors, so an unset value would stay null after the import. An empty
  // list is stored in its place, and a value already there is kept.
  if (auto [v, ok] = d.GetOkExists("rule_errors"); !ok || v.IsNil()) {
    TIVRAK_RETURN_IF_ERROR(Store(d, "rule_errors", Val(std::vector<Val>{})));
  }
  return Ok();
}

}  // namespace

// Ties the schema to the operations and adds what the schema alone can't express: which changes
// activate, which are stored for later, and which are refused. The config holds the polling
// settings and is bound to create, update and delete; read and import don't wait, so they take
// none.
sdk::Resource ResourcePropertyActivation(PropertyActivationResourceConfig config) {
  sdk::Resource r = ActivationResource(Schema(),
                                       {.create = WithTiming(config, Create),
                                        .read = Read,
                                        // An update that only stores the note or contacts calls nothing.
                                        .update = schemamap::ActivatingOn(
                                            {"version", "network", "property_id", "auto_acknowledge_rule_warnings"},
                                            WithTiming(config, Update)),
                                        .delete_ = WithTiming(config, Delete),
                                        .import = Import},
                                       std::chrono::minutes(90));
  r.description = "Activates a version of a property on the STAGING or PRODUCTION network.";
  // The ID names the property and the network.
  r.id_unknown_on = {.keys = {"property_id", "network"}};
  r.import_id = ActivationImportID().ImportID();
  // A property replaced in the same apply takes its activation along: the old version is
  // deactivated before the property goes, which the platform keeps while a version is active.
  schemamap::HeldToWhatTheyName(r, {"property_id"});
  // Uses the same key list that Read consults, so an edited note or contact that is merely stored
  // isn't overwritten by the next refresh of the same activation.
  for (const std::string& key : kStored) r.stated.push_back(schemamap::StoredUntilActivation(key, kReactivating));
  r.stated.push_back(schemamap::StoredUntilActivation("compliance_record", kReactivating));
  using tfplugin::value::Rule;
  // The first two rules depend on answers from the platform, so they are placed at apply. The text
  // given to Says for the acknowledge flag repeats the start of the error in Update, so a change
  // of wording there belongs here too. The third rule needs just the configuration and the state,
  // and is checked at plan.
  r.rules = {Rule::Asks("A version whose rule tree the platform finds errors in is not activated.")
                 .Says("activation cannot continue due to rule errors")
                 .About({"version"})
                 .At(tfplugin::value::RuleStep::kApply),
             Rule::Asks("`auto_acknowledge_rule_warnings` cannot change while the version is active on the network.")
                 .Says("Cannot update 'auto_acknowledge_rule_warnings'")
                 .About({"auto_acknowledge_rule_warnings"})
                 .At(tfplugin::value::RuleStep::kApply),
             // The platform names each activation: no request sends an ID, and the read stores the
             // platform's in place of a written one.
             Rule::Check("`activation_id` is the platform's: where written, it is the ID the state holds, on an "
                         "activation whose `version`, `network` and `property_id` stay.",
                         [](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
                           const tfplugin::value::Seen written = v.Configured("activation_id");
                           if (!written.set()) return;
                           // On a create there is no earlier ID to match, so a written one can't
                           // pass here. On an existing activation it has to equal the ID in state.
                           bool stays = !v.creating() && v.Prior("activation_id").text == written.text;
                           for (const std::string& key : kReactivating) {
                             const tfplugin::value::Seen now = v.At(key);
                             // A value not known until apply leaves open whether the activation
                             // changes, so the check raises nothing instead of refusing a plan
                             // that may be fine.
                             if (now.unknown()) return;
                             // Take a state with ID A and version 3, and a configuration that
                             // still writes A but asks for version 4. The ID matches, but the
                             // version doesn't, so the plan is refused: the new activation will
                             // get another ID.
                             stays = stays && now.text == v.Prior(key).text;
                           }
                           if (stays) return;
                           out->AddError("activation_id is given by the platform",
                                         "No request sends an activation ID: leave `activation_id` out, and it holds "
                                         "the ID of the latest activation.",
                                         v.PathOf("activation_id"));
                         })
                 .About({"activation_id"})
                 .At(tfplugin::value::RuleStep::kPlan)};
  // The shared compliance rules get a test for the production network. It resolves the name first,
  // so a short form counts as well, and a network that can't be resolved counts as not production.
  for (Rule& rule : ComplianceRecordRules([](const std::string& network) {
         Result<std::string> named = NetworkAlias(network);
         return named.ok() && *named == "PRODUCTION";
       })) {
    r.rules.push_back(std::move(rule));
  }
  return r;
}

}  // namespace tivrak::provider::products::property
