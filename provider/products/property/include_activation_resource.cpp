// tivrak_property_include_activation: one version of an include activated on one network; a
// change of version activates the new one and a destroy deactivates the include there.
#include <algorithm>
#include <cctype>
#include <map>

#include "base/json.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/log/log.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/activation.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/property/activations.h"
#include "provider/products/property/internal.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
namespace tf = common::tf;
using common::str::AddPrefix;
using sdk::Val;

namespace {

// The same prefix serves the schema check in Schema and the AddPrefix call in Populate, so an
// include written as 123 is sent as inc_123.
constexpr std::string_view kIncludePrefix = "inc_";

// What makes an activation. The note, the recipients and the compliance record travel with it: a
// change of them alone is stored and sends nothing, and the next activation sends the stored ones.
const std::vector<std::string> kReactivating = {"version"};
// Read leaves these attributes alone while the version matches, and the resource declares each of
// them stored until the next activation. Both places loop over this list, so a new name here
// changes both. The compliance record is not in it because Read never writes that attribute.
const std::vector<std::string> kStored = {"note", "notify_emails"};

// An include's activation records do not say whether the warnings were acknowledged, so an
// import stores nothing here: the configured value stands for it without a change until the
// next activation, a change of `version`, sends it and stores it.
bool UnreadAcknowledgement(std::string_view, std::string_view old_value, std::string_view,
                           const sdk::ResourceData& d) {
  // All three tests must hold. On create the ID is empty, so the configured value is planned as
  // usual. With an old value of "false" and a configured "true" the difference shows, and the plan
  // rule and Update then judge it. With no old value, a change of version from 3 to 4 lets the
  // configured value through.
  return !d.Id().empty() && old_value.empty() && !d.HasChange("version");
}

// The four attributes that form the resource ID (contract, group, include, network) are all
// ForceNew, so an update in place never has to change the ID. The version is not ForceNew:
// changing it runs Update, which activates the new version under the same ID.
sdk::SchemaMap Schema() {
  return {
      {"include_id", RequiredID(kIncludePrefix)
                         .ForceNew()
                         .Description("The unique identifier of the include")},
      {"contract_id", RequiredID(kContractPrefix)
                          .ForceNew()
                          .Description("The contract under which the include is activated")},
      {"group_id", RequiredID(kGroupPrefix)
                       .ForceNew()
                       .Description("The group under which the include is activated")},
      {"version",
       sdk::Int().Required().Description("The unique identifier of the include")},
      {"network", sdk::String()
                      .Required()
                      .ForceNew()
                      .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"STAGING", "PRODUCTION"}, false)))
                      .Description("The network for which the activation will be performed")},
      {"notify_emails", sdk::SetOf(sdk::String())
                            .Required()
                            .MinItems(1)
                            .Description("The list of email addresses to notify about an activation status")},
      {"note", sdk::String()
                   .Optional()
                   .Default("")
                   .Description("The note to assign to a log message of the activation request")},
      {"auto_acknowledge_rule_warnings",
       sdk::Bool()
           .Optional()
           .Default(false)
           .DiffSuppress(UnreadAcknowledgement)
           .Description("Automatically acknowledge all rule warnings for activation and continue")},
      {"validations", sdk::String().Computed().Description("The validation information in JSON format")},
      {"compliance_record", sdk::ListOf(ComplianceRecordBlock())
                                .Optional()
                                .MaxItems(1)
                                .Description("Provides an audit record when activating on a production network")},
      {"timeouts", timeouts::Block("Enables to set timeout for processing")},
  };
}

// Collects what the activation and deactivation requests need from the configuration or state.
// Upsert and Delete both start here, so a required value that cannot be read stops them before any
// platform call.
Result<IncludeActivationData> Populate(const sdk::ResourceData& d) {
  IncludeActivationData data;
  TIVRAK_ASSIGN_OR_RETURN(std::string include, tf::GetStringValue("include_id", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string contract, tf::GetStringValue("contract_id", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string group, tf::GetStringValue("group_id", d));
  // The three IDs are brought to their prefixed form before anything uses them, because they go
  // into history searches, requests and the resource ID alike.
  data.include_id = AddPrefix(include, kIncludePrefix);
  data.contract_id = AddPrefix(contract, kContractPrefix);
  data.group_id = AddPrefix(group, kGroupPrefix);
  TIVRAK_ASSIGN_OR_RETURN(data.network, tf::GetStringValue("network", d));
  // A version that is not found leaves the field at its initial value, while any other error ends
  // the method. The note and the compliance record below follow the same pattern.
  if (Result<int64_t> v = tf::GetIntValue("version", d); v.ok()) {
    data.version = *v;
  } else if (!Is(v.error(), tf::ErrNotFound())) {
    return v.error();
  }
  // Unlike the version or the note, the recipients have no tolerated "not found": any error from
  // this read is returned.
  TIVRAK_ASSIGN_OR_RETURN(std::vector<Val> emails, tf::GetRawSetValue("notify_emails", d, tf::NewRawConfig(d)));
  data.notify_emails = tf::InterfaceSliceToStringSlice(emails);
  if (Result<std::string> note = tf::GetStringValue("note", d); note.ok()) {
    data.note = *note;
  } else if (!Is(note.error(), tf::ErrNotFound())) {
    return note.error();
  }
  data.acknowledge = d.Get("auto_acknowledge_rule_warnings").Bool();
  if (Result<std::vector<Val>> record = tf::GetListValue("compliance_record", d); record.ok()) {
    data.compliance_record = std::move(*record);
  } else if (!Is(record.error(), tf::ErrNotFound())) {
    return record.error();
  }
  return data;
}

// The one definition of the ID's form, shared by ParseID, Delete and the resource's import help.
// The order of the parts is a contract: ParseID and Delete pick them by position, and IDOf writes
// them in the same order.
const importid::Format& IncludeActivationImportID() {
  static const importid::Format kID =
      importid::Format(":", {importid::Part("contractID").Attribute("contract_id"),
                             importid::Part("groupID").Attribute("group_id"),
                             importid::Part("includeID").Attribute("include_id"),
                             importid::Part("network").Attribute("network")})
          .WrongCount({"invalid include activation identifier: {id}: it must be {form}"})
          .Whole("id");
  return kID;
}

// The position decides the meaning: in C:G:inc_3:STAGING, part 0 is the contract, 1 the group, 2
// the include and 3 the network. An ID that does not parse is returned as an error.
Result<IncludeActivationAttrs> ParseID(const std::string& id) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, IncludeActivationImportID().Parse(id));
  return IncludeActivationAttrs{parts.Text(0), parts.Text(1), parts.Text(2), parts.Text(3)};
}

// Must stay the inverse of ParseID, since Read takes its search keys from this string and not from
// the attributes. The version is left out, so activating another version keeps the ID.
std::string IDOf(const IncludeActivationData& data) {
  return fmt::format("{}:{}:{}:{}", data.contract_id, data.group_id, data.include_id, data.network);
}

// Shared by Create and Update. It waits out work in progress, looks for the version among the
// active records, sends a request only if needed, and waits again. Any diagnostic on the way ends
// it before the ID is set.
sdk::Diagnostics Upsert(const ActivationOp& op, sdk::ResourceData& d, const PropertyIncludeActivationResourceConfig& cfg) {
  auto logger = log::Get({"resourcePropertyIncludeActivationUpsert"});
  Result<IncludeActivationData> data = Populate(d);
  if (!data.ok()) return ErrorDiagnostic(data.error());
  logger->Debug("waiting for pending activations");
  // This wait has to come before the check below: a request still pending is not ACTIVE yet, so
  // the check would miss it and a second activation of the same version would go out.
  if (sdk::Diagnostics w = WaitUntilNoPendingIncludeActivation(op.ctx, *op.client, *data, cfg); !w.empty()) return w;
  logger->Debug("checking if include version is already active");
  Result<bool> active = IsLatestActiveIncludeActivation(op.ctx, *op.client, *data, kActivate);
  if (!active.ok()) return ErrorDiagnostic(active.error());
  // A version that is already live is adopted without a request. This also lets a create that was
  // interrupted after sending be run again: the next run waits for the pending request, finds the
  // version active and only sets the ID.
  if (*active) {
    logger->Debug("include version already active");
    d.SetId(IDOf(*data));
    return {};
  }
  logger->Debug("creating new activation");
  if (sdk::Diagnostics sent = SendIncludeActivation(op.ctx, *op.client, *data, kActivate, cfg); !sent.empty()) {
    return sent;
  }
  logger->Debug("waiting for pending activations");
  if (sdk::Diagnostics w = WaitUntilNoPendingIncludeActivation(op.ctx, *op.client, *data, cfg); !w.empty()) return w;
  // The ID is set only after the second wait has ended without a diagnostic, so a create that
  // fails or times out there does not record the resource as made.
  d.SetId(IDOf(*data));
  return {};
}

// Refreshes the state from the newest ACTIVE record of the include on its network. It runs on its
// own and also as the last step of Create and Update, which leave filling the computed attributes
// to it.
sdk::Diagnostics Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  const ActivationOp op = BeginActivationOp(ctx, meta, "resourcePropertyIncludeActivationRead");
  op.logger->Debug("Reading property include activation");
  // The search keys come from the ID alone, so a refresh does not depend on the other attributes
  // being present in the state.
  Result<IncludeActivationAttrs> attrs = ParseID(d.Id());
  if (!attrs.ok()) return ErrorDiagnostic(attrs.error());
  // No active record on the network, or no include any more: the next plan activates again.
  const auto gone = [&](std::string_view why) {
    // The ID is copied first because the next line clears it and the warning still has to name it.
    const std::string id = d.Id();
    d.SetId("");
    sdk::Diagnostics out;
    out.AddWarning("Property Include Activation not found", fmt::format("{} is removed from state: {}", id, why));
    return out;
  };
  Result<tumvel::GetIncludeActivationResponse> got = GetLatestActiveIncludeActivation(op.ctx, *op.client, *attrs);
  // Three outcomes are kept apart: no active record and a missing include both clear the ID with a
  // warning, while any other failure is an error that leaves the state as it was. Folding the last
  // case into the first two would plan a new activation after a mere failed read.
  if (!got.ok()) {
    if (Is(got.error(), ErrNoLatestIncludeActivation)) return gone(got.error().Message());
    if (common::gone::Matches(got.error(), ActivationGone())) return gone("the include does not exist");
    return ErrorDiagnostic(got.error());
  }
  const tumvel::IncludeActivation& a = got->Activation;
  // A deactivation that completed is itself an ACTIVE record. If version 3 was activated and then
  // deactivated, the newest active record is the deactivation, which means nothing is live on the
  // network.
  if (a.ActivationType.str() == kDeactivate) {
    op.logger->Info("include is deactivated, needs recreation");
    return gone(fmt::format("the include was deactivated on {}", attrs->network));
  }
  std::string validations;
  // Validations may be absent from the answer. The attribute is then stored as an empty string,
  // which replaces the text of an earlier version.
  if (got->Validations) {
    Result<std::string> text = json::Marshal(*got->Validations);
    if (!text.ok()) return ErrorDiagnostic(text.error());
    validations = std::move(*text);
  }
  // A note of nothing but white space is stored as "", the schema's default, so it makes no
  // difference against a configuration without a note. An empty note passes too, as all_of is true
  // for an empty range. The unsigned char parameter matters: isspace is undefined for negative
  // values other than EOF.
  const bool blank_note = std::all_of(a.Note.begin(), a.Note.end(), [](unsigned char c) { return std::isspace(c); });
  // The acknowledgement and the compliance record are not among these, so a read keeps whatever
  // the state holds for them.
  std::map<std::string, Val> found = {
      {"include_id", a.IncludeID},
      {"contract_id", got->ContractID},
      {"group_id", got->GroupID},
      {"version", Val::Int64(a.IncludeVersion)},
      {"network", a.Network.str()},
      {"notify_emails", Val(std::vector<Val>(a.NotifyEmails.begin(), a.NotifyEmails.end()))},
      {"note", blank_note ? std::string() : a.Note},
      {"validations", validations}};
  // The activation of the state's version keeps the state's note and recipients, which wait there
  // for the next activation (the state names no activation of its own); another version (made
  // outside Terraform, or the first read of an import) brings its own.
  if (a.IncludeVersion == d.Get("version").Int()) {
    for (const std::string& key : kStored) found.erase(key);
  }
  if (Status st = tf::SetAttrs(d, found); !st.ok()) {
    return ErrorDiagnostic(st.error());
  }
  return {};
}

// Read gets the caller's context rather than op.ctx because it begins an operation of its own.
sdk::Diagnostics Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                        const PropertyIncludeActivationResourceConfig& cfg) {
  const ActivationOp op = BeginActivationOp(ctx, meta, "resourcePropertyIncludeActivationCreate");
  op.logger->Debug("Create property include activation");
  if (sdk::Diagnostics up = Upsert(op, d, cfg); !up.empty()) return up;
  return Read(ctx, d, meta);
}

sdk::Diagnostics Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                        const PropertyIncludeActivationResourceConfig& cfg) {
  const ActivationOp op = BeginActivationOp(ctx, meta, "resourcePropertyIncludeActivationUpdate");
  op.logger->Debug("Updating property include activation");
  // This test comes first so that such a change ends without a platform call; returning no
  // diagnostics lets the new values be stored.
  if (OnlyTimeoutsOrComplianceRecordChanged(d, *op.logger)) return {};
  // The acknowledgement is only ever sent as part of an activation request, so a new value without
  // a new version would have no request to travel in. It is refused before Upsert, which would
  // otherwise find the version active and send nothing.
  if (d.HasChange("auto_acknowledge_rule_warnings") && !d.HasChange("version")) {
    d.Partial(true);
    return ErrorDiagnostic(Error::New("'auto_acknowledge_rule_warnings' attribute cannot be updated after resource creation "
                           "without 'version' attribute modification"));
  }
  if (sdk::Diagnostics up = Upsert(op, d, cfg); !up.empty()) return up;
  return Read(ctx, d, meta);
}

// Sends a deactivation only if some version is live, then waits for it to end. The destroy object
// carries one fact through the steps, whether the request has gone out, and that decides how a
// missing include is read.
sdk::Diagnostics Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                        const PropertyIncludeActivationResourceConfig& cfg) {
  const ActivationOp op = BeginActivationOp(ctx, meta, "resourcePropertyIncludeActivationDelete");
  // The deactivation it sends: before it goes out, an include gone has nothing left to deactivate.
  common::gone::Destroy destroy;
  op.logger->Debug("Deactivating property include");
  // The whole set of values is needed, not just the identifiers, because a deactivation request
  // carries the version, note, recipients, acknowledgement and compliance record as well.
  Result<IncludeActivationData> data = Populate(d);
  if (!data.ok()) return ErrorDiagnostic(data.error());
  // Its own ID read back, in the shared splitter's words.
  static const importid::Format kID = importid::Format(IncludeActivationImportID()).Hinted().Noun("ID");
  Result<importid::Parts> parts = kID.Parse(d.Id());
  if (!parts.ok()) return ErrorDiagnostic(parts.error());
  // The include comes from the ID, while contract, group and network stay as Populate read them
  // from the attributes.
  data->include_id = parts->Text(2);
  op.logger->Debug("waiting for pending (de)activations");
  if (sdk::Diagnostics w = WaitUntilNoPendingIncludeActivation(op.ctx, *op.client, *data, cfg, destroy);
      !w.empty()) {
    return w;
  }
  // Nothing live on the network (the latest active record a deactivation of any version, or none):
  // nothing to deactivate.
  Result<bool> live = IsLatestActiveIncludeActivation(op.ctx, *op.client, *data, kActivate, /*any_version=*/true);
  // The test for a missing include has to precede the general error return below, or destroying an
  // activation whose include was already removed would fail.
  if (!live.ok() && destroy.Gone(live.error(), ActivationGone())) {
    op.logger->Debug("include not found, nothing to deactivate");
    return {};
  }
  if (!live.ok()) return ErrorDiagnostic(live.error());
  // The version is ignored in this check: if the state names version 2 but version 3 was activated
  // elsewhere, the include still counts as live and the deactivation is sent.
  if (!*live) {
    op.logger->Debug("include version already deactivated");
    return {};
  }
  op.logger->Debug("creating new deactivation");
  if (sdk::Diagnostics sent = SendIncludeActivation(op.ctx, *op.client, *data, kDeactivate, cfg); !sent.empty()) {
    return sent;
  }
  // The deactivation went out: a history that answers 404 now is a read that failed, and the
  // deactivation may still be pending.
  destroy.Sent();
  op.logger->Debug("waiting for pending deactivation");
  return WaitUntilNoPendingIncludeActivation(op.ctx, *op.client, *data, cfg, destroy);
}

// Fills only what the ID holds. The version stays unset, so the Read that follows sees a different
// version on the platform and takes the note and recipients from there.
Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  const ActivationOp op = BeginActivationOp(ctx, meta, "resourcePropertyIncludeActivationImport");
  op.logger->Debug("Importing property include activation");
  TIVRAK_ASSIGN_OR_RETURN(IncludeActivationAttrs attrs, ParseID(d.Id()));
  return tf::SetAttrs(d, {{"contract_id", attrs.contract_id},
                          {"group_id", attrs.group_id},
                          {"include_id", attrs.include_id},
                          {"network", attrs.network}});
}

}  // namespace

// Joins the schema and the operations, then adds what the plan and the import help must say about
// attributes the platform cannot report. The config is handed to Create, Update and Delete through
// WithTiming; Read needs no intervals because it never waits.
sdk::Resource ResourcePropertyIncludeActivation(PropertyIncludeActivationResourceConfig config) {
  sdk::Resource r =
      ActivationResource(Schema(),
                         {.create = WithTiming(config, Create),
                          .read = Read,
                          // An update that only stores the note or recipients calls nothing.
                          .update = schemamap::ActivatingOn({"version", "auto_acknowledge_rule_warnings"},
                                                            WithTiming(config, Update)),
                          .delete_ = WithTiming(config, Delete),
                          .import = Import},
                         ReadTimeoutFromEnvOrDefault("TIVRAK_ACTIVATION_TIMEOUT", std::chrono::minutes(30)));
  r.description = "Activates a version of an include on the STAGING or PRODUCTION network.";
  r.import_id = IncludeActivationImportID().ImportID();
  for (const std::string& key : kStored) r.stated.push_back(schemamap::StoredUntilActivation(key, kReactivating));
  // Listed separately because the compliance record follows the same rule as the note and
  // recipients without being in kStored.
  r.stated.push_back(schemamap::StoredUntilActivation("compliance_record", kReactivating));
  for (auto& st : ReplacedOnChange(r.schema, "the activation")) r.stated.push_back(std::move(st));
  r.stated.push_back(tfplugin::value::Stated::Unplanned(
      "auto_acknowledge_rule_warnings",
      "An include's activation records do not say whether the warnings were acknowledged: where the state "
      "holds none, as after an import, a configured value plans no change, and the next activation (a "
      "change of `version`) sends it and stores it."));
  // Both import texts are extended with += and not assigned, so whatever ActivationResource put
  // there is kept.
  r.import_stores.stores +=
      " Nor can it read `auto_acknowledge_rule_warnings`: an include's activation records do not say "
      "whether the warnings were acknowledged, so the import stores none.";
  r.import_stores.apply +=
      " A configured `auto_acknowledge_rule_warnings` plans no change; the next activation (a change of "
      "`version`) sends it and stores it.";
  r.import_stores.attributes.push_back({"auto_acknowledge_rule_warnings", tfplugin::value::Stored::kNothing});
  // The update refuses it as well; the plan already knows.
  r.rules = {tfplugin::value::Rule::Check(
                 "An update changes `auto_acknowledge_rule_warnings` only together with `version`.",
                 [](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
                   // On create there is no earlier value to compare with, and any acknowledgement
                   // is allowed.
                   if (v.creating()) return;
                   const tfplugin::value::Seen was = v.Prior("auto_acknowledge_rule_warnings");
                   const tfplugin::value::Seen is = v.At("auto_acknowledge_rule_warnings");
                   const tfplugin::value::Seen version = v.At("version");
                   // A value known only at apply cannot be compared yet, so the plan lets it pass
                   // and Update makes the same check with the real values.
                   if (is.unknown() || version.unknown() || was.text == is.text) return;
                   // A changed version makes the new acknowledgement legitimate. For example,
                   // false to true with version 3 to 4 passes, while false to true with version 3
                   // kept reaches the error.
                   if (v.Prior("version").text != version.text) return;
                   out->AddError("'auto_acknowledge_rule_warnings' attribute cannot be updated after resource "
                                 "creation without 'version' attribute modification",
                                 "", v.PathOf("auto_acknowledge_rule_warnings"));
                 })
                 .About({"auto_acknowledge_rule_warnings", "version"})
                 .At(tfplugin::value::RuleStep::kPlan)};
  // These are appended after the assignment to r.rules above, which replaces the whole list and
  // would drop them if the order were reversed. The predicate tells the shared rules that
  // PRODUCTION is the network they concern here.
  for (tfplugin::value::Rule& rule :
       ComplianceRecordRules([](const std::string& network) { return network == "PRODUCTION"; })) {
    r.rules.push_back(std::move(rule));
  }
  return r;
}

}  // namespace tivrak::provider::products::property
