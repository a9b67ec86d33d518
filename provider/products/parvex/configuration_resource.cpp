// tivrak_parvex_configuration: an origin-cache wrapper configuration, always sent with activation
// off (tivrak_parvex_activation activates it). Its revision is planned from the model, so that a
// change shows in the same plan as the activation it calls for.
#include <fmt/format.h>

#include "apiclient/log/log.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/replacer/replacer.h"
#include "provider/core/common/str/str.h"
#include "provider/core/importid/importid.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/retry/poll.h"
#include "provider/products/parvex/configuration.h"
#include "provider/products/parvex/parvex.h"
#include "provider/products/parvex/revision.h"
#include "provider/products/parvex/waits.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::parvex {

namespace value = tfplugin::value;
using framework::Int64;
using framework::String;
using retry::Limited;
using typed::Op;

framework::Attribute UnitRules(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"GB", "TB"})});
}
framework::Attribute ContractRules(framework::Attribute a) {
  // The row's StoredAsWritten comes first: adding or dropping the prefix is no replacement.
  return typed::NotEmpty(std::move(a)).PlanModifiers({framework::RequiresReplace()});
}
// The update body has no row for the name, so Update could not carry a rename; the replacement
// goes through Delete and Create.
framework::Attribute NameRules(framework::Attribute a) {
  return typed::NotEmpty(std::move(a)).PlanModifiers({framework::RequiresReplace()});
}
// The platform serves a configuration for one property at least.
framework::Attribute PropertyIDsRules(framework::Attribute a) {
  return std::move(a).Validators({framework::SizeAtLeast(1)});
}
// With the default, an attribute that is left out is planned as false instead of unknown, so
// HasUnknown need not hold the revision back for it.
framework::Attribute RetainRules(framework::Attribute a) { return std::move(a).Default(framework::StaticBool(false)); }
framework::Attribute ThresholdRules(framework::Attribute a) {
  return std::move(a).Validators({framework::Int64Between(50, 100)});
}
// The default given here comes from a default-built Timings, while Delete falls back on the
// Timings passed to NewConfigurationResource. The two agree as long as the factory gets the same
// deletion_timeout.
std::vector<framework::Attribute> DeleteTimeout() {
  return framework::TimeoutsAttribute(
             {.del = true,
              .descriptions = {{"delete", "How long a deletion may take."}},
              .defaults = {{"delete", Timings{}.deletion_timeout}}})
      .attributes;
}

namespace {

// Null and unknown sets both give an empty list, so a caller that must tell them apart, as
// HasUnknown does, looks at the set itself.
std::vector<std::string> Texts(const framework::Set& s) {
  std::vector<std::string> out;
  if (s.IsNull() || s.IsUnknown()) return out;
  (void)framework::ElementsAs(s, &out);
  return out;
}

// Serves the request bodies and the revision alike, so the revision is calculated from the IDs as
// they are sent. "prp_42" and "42" both give "42".
std::vector<std::string> PropertyIDs(const ConfigurationModel& m) {
  std::vector<std::string> ids = Texts(m.property_ids);
  for (std::string& id : ids) id = std::string(common::str::TrimPrefix(id, kPropertyPrefix));
  return ids;
}

bool Unknown(const auto& v) { return v.IsUnknown(); }

}  // namespace

// Gates ModifyPlan: a revision calculated from a half-known model could differ from the one
// Populate gets after the apply, and Terraform rejects a result that departs from a known planned
// value. The revision itself is not checked, being the result, and timeouts play no part in it.
bool HasUnknown(const ConfigurationModel& m) {
  if (m.location.IsUnknown()) return true;
  for (const LocationModel& l : m.location.ValueOrEmpty()) {
    if (Unknown(l.traffic_type_id) || Unknown(l.comments) || l.capacity.IsUnknown()) return true;
    // Capacity is dereferenced only when known; a null one has no unit or value to ask about.
    if (l.capacity.IsKnown() && (Unknown(l.capacity->unit) || Unknown(l.capacity->value))) return true;
  }
  // During a create the id is not assigned yet, so that alone leaves the revision to be settled
  // after the apply.
  return Unknown(m.id) || Unknown(m.config_name) || Unknown(m.contract_id) || Unknown(m.property_ids) ||
         Unknown(m.comments) || Unknown(m.retain_idle_objects) || Unknown(m.notification_emails) ||
         Unknown(m.capacity_alerts_threshold);
}

// Builds the same API type that Populate receives, so plan and answer go through one
// CalculateRevision. ContractID is not filled here: were the calculation to draw on it, the
// planned revision and the one from the answer would disagree.
std::string RevisionOf(const ConfigurationModel& m) {
  api::Configuration c;
  typed::ToAPI(m, c);
  // ToAPI leaves these two lists empty for want of a Copy; without these lines a changed property
  // or address would not reach the calculation.
  c.PropertyIDs = PropertyIDs(m);
  c.NotificationEmails = Texts(m.notification_emails);
  return CalculateRevision(std::move(c));
}

namespace {

void Debug(const Op& op, const char* line) { apiclient::log::FromContext(op.ctx)->Debug(line); }

// The platform's configuration in the model, keeping the user's spelling of the contract and
// property IDs where it means the same.
Status Populate(Op& op, const api::Configuration& c, ConfigurationModel& m) {
  // Runs first and leaves contract_id and property_ids alone, so the steps below still see the
  // user's spelling in the model.
  typed::FromAPI(c, m);
  const auto same_contract = planmodifiers::EqualUpToPrefixFunc(std::string(kContractPrefix));
  // A stored "ctr_7" is kept when the answer is "7"; a null value, as on import, or a different
  // contract is overwritten with the platform's spelling.
  if (!m.contract_id.IsKnown() || !same_contract(m.contract_id.ValueString(), c.ContractID)) {
    m.contract_id = String::Known(c.ContractID);
  }
  // Has to be built before property_ids is written, for that set is where the user's spelling
  // comes from: the platform's "42", matched by "prp_42" in the model, is stored as "prp_42".
  common::replacer::Replacer r{std::vector<std::string>(c.PropertyIDs.begin(), c.PropertyIDs.end()),
                               Texts(m.property_ids), planmodifiers::EqualUpToPrefixFunc(std::string(kPropertyPrefix))};
  TIVRAK_RETURN_IF_ERROR(op.Append(framework::SetValueFrom(value::Type::String(), r.Replace(), &m.property_ids)));
  TIVRAK_RETURN_IF_ERROR(op.Append(framework::SetValueFrom(
      value::Type::String(), std::vector<std::string>(c.NotificationEmails.begin(), c.NotificationEmails.end()),
      &m.notification_emails)));
  // Calculated from the answer and not from the model, so a change made outside Terraform can show
  // up on Read as a different revision.
  m.revision = String::Known(CalculateRevision(c));
  return Ok();
}

// A template because create and update have separate body types. ToAPI copies just the rows that
// name a member of Body, which is how the name reaches a create and not an update.
template <typename Body>
void FillBody(const ConfigurationModel& m, Body& body) {
  typed::ToAPI(m, body);
  body.PropertyIDs = PropertyIDs(m);
  body.NotificationEmails = Texts(m.notification_emails);
  body.MultiCDNSettings.reset();
}

// What wrote each member of the body a create or an update sends (base/rehearsal.h).
void TieBody(const Context& ctx) {
  // Left is the attribute path, right the request member it ends up in, with * for an element of
  // the list. The name and the contract are missing because Create alone sends them and adds them
  // itself.
  static const std::pair<const char*, const char*> kMembers[] = {
      {"comments", "Body.Comments"},
      {"property_ids", "Body.PropertyIDs"},
      {"capacity_alerts_threshold", "Body.CapacityAlertsThreshold"},
      {"location", "Body.Locations"},
      {"location.*.comments", "Body.Locations.*.Comments"},
      {"location.*.traffic_type_id", "Body.Locations.*.TrafficTypeID"},
      {"location.*.capacity", "Body.Locations.*.Capacity"},
      {"location.*.capacity.unit", "Body.Locations.*.Capacity.Unit"},
      {"location.*.capacity.value", "Body.Locations.*.Capacity.Value"},
  };
  for (const auto& [attribute, member] : kMembers) Rehearsal::Wrote(ctx, attribute, member);
}

// Equal revisions stand for equal content, which spares a comparison field by field. A null prior,
// as on a create, gives false. ModifyPlan must set the plan's revision before it calls this.
bool OnlyTimeoutsChanged(const ConfigurationModel* prior, const ConfigurationModel* plan) {
  return prior && plan && prior->revision == plan->revision && !(prior->timeouts == plan->timeouts);
}

Status Create(Op& op, ConfigurationModel& m) {
  Debug(op, "Creating Configuration Resource");
  TieBody(op.ctx);
  Rehearsal::Wrote(op.ctx, "config_name", "Body.ConfigName");
  Rehearsal::Wrote(op.ctx, "contract_id", "Body.ContractID");
  api::CreateConfigurationRequest req;
  req.Activate = false;
  FillBody(m, req.Body);
  // The contract goes as configured, prefix and all.
  req.Body.ContractID = m.contract_id.ValueString();
  auto made = op.Client(api::Client)->CreateConfiguration(op.ctx, std::move(req));
  if (!made.ok()) return op.AddError("Create Failed", made.error().Message());
  m.id = Int64::Known(made->ConfigID);
  return Populate(op, *made, m);
}

Status Read(Op& op, ConfigurationModel& m) {
  Debug(op, "Reading Configuration Resource");
  auto got = op.Client(api::Client)->GetConfiguration(op.ctx, {m.id.ValueInt64()});
  if (!got.ok()) {
    if (Is(got.error(), api::ErrConfigurationNotFound)) return got.error();  // gone: out of state
    return op.AddError("Reading Configuration Failed", got.error().Message());
  }
  // The model has no attribute for these settings and FillBody clears them from the request, so
  // reading stops here instead of storing a state that hides them.
  if (got->MultiCDNSettings) {
    return op.AddError("Configuration Contains Multi CDN Settings",
                       "Parvex Configuration resource does not currently support Mutli CDN settings. This error is "
                       "caused by a configuration drift. Make sure to remove Mutli CDN settings before continuing.");
  }
  return Populate(op, *got, m);
}

Status Update(Op& op, ConfigurationModel& m, const ConfigurationModel& prior) {
  Debug(op, "Updating Configuration Resource");
  if (OnlyTimeoutsChanged(&prior, &m)) {
    // The new timeouts are set aside before the prior state overwrites the whole model, then put
    // back; the other values stay as stored.
    framework::Timeouts timeouts = m.timeouts;
    m = prior;
    m.timeouts = std::move(timeouts);
    return Ok();
  }
  TieBody(op.ctx);
  Rehearsal::Filled(op.ctx, "ConfigID", "the configuration's ID in state");
  api::UpdateConfigurationRequest req;
  req.ConfigID = prior.id.ValueInt64();
  req.Activate = false;
  FillBody(m, req.Body);
  auto updated = op.Client(api::Client)->UpdateConfiguration(op.ctx, std::move(req));
  if (!updated.ok()) return op.AddError("Update Failed", updated.error().Message());
  return Populate(op, *updated, m);
}

Status Delete(const Timings& t, Op& op, const ConfigurationModel& m) {
  Debug(op, "Deleting Configuration Resource");
  Duration limit{};
  TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Delete(t.deletion_timeout, &limit)));
  // One deadline spans the lookup, the deletion call and the wait, since all three use this
  // context. The limit is the configured delete timeout, or the factory's when none is set.
  Limited limited(op.ctx, limit);
  const int64_t id = m.id.ValueInt64();
  auto client = op.Client(api::Client);
  auto got = client->GetConfiguration(limited.ctx(), {id});
  if (!got.ok()) return op.AddAPIError("Error retrieving configuration", got.error());
  // A deletion already under way, for instance from an earlier destroy that ran out of time, is
  // not requested again but only waited for.
  if (got->Status != api::kStatusDeleteInProgress) {
    Status deleted = client->DeleteConfiguration(limited.ctx(), {id});
    // A refusal counts as success, so Terraform drops the resource from the state while the
    // configuration remains on the platform; ModifyPlan warns of this beforehand.
    if (!deleted.ok() && Is(deleted.error(), api::ErrDeletionNotAllowed)) {
      op.AddWarning("Deletion Unsuccessful",
                    fmt::format("Configuration only removed from state. To completely remove this configuration "
                                "[id={}], contact your tivrak representative.",
                                id));
      return Ok();
    }
    if (!deleted.ok()) return op.AddAPIError("Deletion Failed", deleted.error());
  }
  return WaitForDeletion(op, limited.ctx(), *client, id, t.deletion_interval);
}

// Built once on first use and shared by the factory and Import, so the form that is announced and
// the form that is parsed cannot drift apart.
const importid::Format& ConfigurationImportID() {
  static const importid::Format kID =
      importid::Format(",", {importid::Part("configuration_id").Int().Attribute("id", "CONFIGURATION_ID")})
          .Summary("Incorrect ID");
  return kID;
}

Status Import(Op& op, std::string_view id, ConfigurationModel& m) {
  Debug(op, "Importing Configuration Resource");
  Result<importid::Parts> parts = ConfigurationImportID().Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  // The single part is declared with Int, which is what the unchecked use of this result below
  // relies on.
  const Result<int64_t> number = parts->Int(0);
  auto got = op.Client(api::Client)->GetConfiguration(op.ctx, {*number});
  if (!got.ok()) return op.AddError("Cannot Find Configuration", got.error().Message());
  if (got->MultiCDNSettings) return op.AddError("Cannot Import", "Importing configuration with Multi CDN is not supported");
  // The platform's answer has no timeouts, so they start as null. The ID needs no line here, as
  // Populate's FromAPI copies it from the answer.
  m.timeouts = framework::Timeouts::Null({.del = true});
  return Populate(op, *got, m);
}

Status ModifyPlan(Op& op, typed::Change<ConfigurationModel>& c) {
  // Has to come first: a destroy has no planned model to dereference.
  if (c.IsDestroy()) {
    op.AddWarning("Deletion May Not Succeed",
                  "Only Tivrak internal users can delete configurations. If you are not internal user, the "
                  "configuration will only be removed from state");
    return Ok();
  }
  if (HasUnknown(*c.plan)) return Ok();
  c.plan->revision = String::Known(RevisionOf(*c.plan));
  if (OnlyTimeoutsChanged(c.prior, c.plan)) {
    op.AddWarning("Update with no API calls", "requested only timeout change; API won't be called");
  }
  return Ok();
}

}  // namespace

// The timings are captured by value because the factory outlives this call; deletion is the one
// operation that uses them.
framework::ResourceFactory NewConfigurationResource(Timings t) {
  return typed::NewResource<ConfigurationModel>(
      {.type_name = "tivrak_parvex_configuration",
       .name = "Configuration",
       .identity = {"id"},
       .import_id = ConfigurationImportID().ImportID(),
       .gone = {api::ErrConfigurationNotFound},
       .schema = [] { return typed::SchemaOf<ConfigurationModel>("Manages an origin-cache wrapper configuration."); },
       .create = Create,
       .read = Read,
       .update = Update,
       .delete_ = [t](Op& op, const ConfigurationModel& m) { return Delete(t, op, m); },
       .destroys = tfplugin::value::Destroys::Deletes("the configuration, waiting until the deletion is done")
                       .Also("Where the platform does not allow the deletion, the destroy only removes it from the "
                             "state, with a warning."),
       .import = Import,
       .import_stores = {.stores = "An import stores `contract_id` and each of `property_ids` as the platform "
                                   "answers them, without \"ctr_\" and \"prp_\".",
                         .apply = "A configuration that writes them with the prefixes plans no change, and the "
                                  "state keeps the stored form.",
                         .match = "Either form plans nothing.",
                         .attributes = {{"contract_id", tfplugin::value::Stored::kUnprefixed},
                                        {"property_ids", tfplugin::value::Stored::kUnprefixed}}},
       .modify_plan = ModifyPlan});
}

}  // namespace tivrak::provider::products::parvex
