// tivrak_sarn_resource: one load-feedback resource of a traffic-management domain, ID
// "domain:name", with one instance per datacenter. Instances are matched by datacenter when the
// platform's answer is written back, so a refresh keeps their order and a plan that only reorders
// them (or their load servers) shows nothing.
#include <fmt/format.h>

#include <variant>

#include "apiclient/sarn/sarn.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/products/sarn/blocks.h"
#include "provider/products/sarn/operation.h"
#include "provider/products/sarn/sarn.h"

namespace tivrak::provider::products::sarn {

namespace {

namespace api = apiclient::sarn;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
using schemamap::Attr;
using sdk::Diagnostics;
using R = api::Resource;
using RI = api::ResourceInstance;

// Manages the life of one resource in a SARN domain by translating between Terraform state and the
// API object. This table pairs each instance key with a getter and a setter, so the same list
// serves writing state and building requests. Create and Update fill an API object from the
// configuration, send it, optionally wait for propagation and then read the platform's answer back
// into state. Read and Import share that last step, and Merged keeps the instances in the order
// state already has. The ID, "domain:name", is the only link between the steps: Create sets it,
// the others split it, and an empty one marks the resource as gone.
const std::vector<Field<RI>>& InstanceFields() {
  static const std::vector<Field<RI>> f{
      F("datacenter_id", &RI::DatacenterID),
      F("use_default_load_object", &RI::UseDefaultLoadObject),
      {"load_object", [](const RI& i) { return Val(i.Load.Object); },
       [](const Val& v, RI& i) { schemamap::detail::FromVal(v, i.Load.Object); }},
      {"load_object_port", [](const RI& i) { return Val::Int64(i.Load.LoadObjectPort); },
       [](const Val& v, RI& i) { schemamap::detail::FromVal(v, i.Load.LoadObjectPort); }},
      {"load_servers",
       [](const RI& i) { return Val(static_cast<const std::vector<std::string>&>(i.Load.LoadServers)); },
       [](const Val& v, RI& i) {
         // Clearing first makes the setter replace the list; otherwise servers already in the
         // instance would stay in front of the new ones.
         i.Load.LoadServers.clear();
         for (std::string& s : Strings(v)) i.Load.LoadServers.push_back(std::move(s));
       }},
  };
  return f;
}

// The per-attribute arguments are ignored and the whole block list is compared, so every attribute
// of every block gets the same answer. Swapping two datacenters suppresses all the differences;
// swapping them and also changing one port suppresses none.
bool ResourceInstanceDiffSuppress(std::string_view, std::string_view, std::string_view,
                                  const sdk::ResourceData& d) {
  auto [prior, planned] = d.GetChange("resource_instance");
  return SameBlocks(prior, planned, "datacenter_id", [](const std::string& k, const Val& a, const Val& b) {
    // Servers are compared without regard to order, so {x, y} equals {y, x}. Every other key must
    // match exactly.
    return k == "load_servers" ? ServersEqual(a, b) : a == b;
  });
}

const schemamap::Attrs& Rows() {
  using sdk::Bool;
  using sdk::Float;
  using sdk::Int;
  using sdk::String;
  // The table is built once, on first use, and serves both the schema and the writing of state.
  // Rows with From are tied to an API member. The domain and wait_on_complete have none, as they
  // come from configuration or import, and resource_instance has none because its value is merged
  // separately.
  static const schemamap::Attrs rows{{
      Attr("domain", tf::RequiredText("The name of the domain that holds the resource.").ForceNew()),
      Attr("wait_on_complete", Bool().Optional().Default(true).Description(kWaitOnCompleteText)),
      // A new name is a new object: an update would leave the old one behind, untracked.
      Attr("name",
           tf::RequiredText("The name that identifies the resource within the domain; a change replaces the resource.")
               .ForceNew())
          .From(&R::Name),
      Attr("type", tf::RequiredText("The kind of load-object format.")).From(&R::Type),
      Attr("aggregation_type", tf::RequiredText("How load numbers of several load servers are combined."))
          .From(&R::AggregationType),
      Attr("host_header", String().Optional().Description("The host header used to fetch the load object."))
          .From(&R::HostHeader),
      Attr("least_squares_decay",
           Float().Optional().Description("A decay factor of the load estimate; for internal use."))
          .From(&R::LeastSquaresDecay),
      Attr("upper_bound",
           Int().Optional().Description("The largest value allowed for any component of the load object."))
          .From(&R::UpperBound),
      Attr("description", String().Optional().Description("A descriptive note.")).From(&R::Description),
      Attr("leader_string", String().Optional().Description("Text that comes before the load object."))
          .From(&R::LeaderString),
      Attr("constrained_property", String().Optional().Description("The property the resource constrains."))
          .From(&R::ConstrainedProperty),
      Attr("load_imbalance_percentage", Float().Optional().Description("The load imbalance factor."))
          .From(&R::LoadImbalancePercentage),
      Attr("max_u_multiplicative_increment",
           Float().Optional().Description("A limit on the growth of the load estimate; for internal use."))
          .From(&R::MaxUMultiplicativeIncrement),
      Attr("decay_rate",
           Float().Optional().Description("The decay rate of the load estimate; for internal use."))
          .From(&R::DecayRate),
      Attr("resource_instance",
           sdk::ListOf(
               sdk::Block(
                   {{"datacenter_id", Int().Required().Description(
                                          "The ID of the datacenter that the instance reads load for.")},
                    {"use_default_load_object",
                     Bool().Optional().Description("Whether the datacenter's default load object is used.")},
                    {"load_object",
                     String().Optional().Description(
                         "The load object file that reports current, maximum and target load.")},
                    {"load_servers",
                     sdk::SetOf(String()).Optional().Description("The servers asked for the load object.")},
                    {"load_object_port",
                     Int().Optional().Description("The TCP port that the load object is requested on.")}}))
               .Optional()
               .MatchedBy("datacenter_id")
               .DiffSuppress(ResourceInstanceDiffSuppress)
               .Description("The resource's instance in one datacenter: where its load object is read.")),
  }};
  return rows;
}

// Copies the configuration into r, which is empty on a create but holds the platform's current
// values on an update. That is why removed values matter here: an optional attribute taken out of
// the configuration must not survive from the earlier object.
void PopulateResourceObject(const sdk::ResourceData& d, R& r) {
  for (auto [key, out] :
       {std::pair{"name", &r.Name}, {"type", &r.Type}, {"aggregation_type", &r.AggregationType}})
    Put(d, key, *out);
  Put(d, "host_header", r.HostHeader, true);
  Put(d, "least_squares_decay", r.LeastSquaresDecay, true);
  Put(d, "upper_bound", r.UpperBound, true);
  Put(d, "description", r.Description, true);
  Put(d, "leader_string", r.LeaderString, true);
  Put(d, "constrained_property", r.ConstrainedProperty, true);
  Put(d, "load_imbalance_percentage", r.LoadImbalancePercentage, true);
  Put(d, "max_u_multiplicative_increment", r.MaxUMultiplicativeIncrement, true);
  Put(d, "decay_rate", r.DecayRate, true);
  const std::vector<Val> blocks = d.Get("resource_instance").List();
  // No blocks and no change means that the configuration does not manage instances, so those read
  // from the platform stay in r and are sent back as they were. If the last block was just
  // removed, HasChange is true and the code goes on to empty the list.
  if (blocks.empty() && !d.HasChange("resource_instance")) return;
  // On an update r already holds the platform's instances. Without this, datacenter 3132 would
  // appear twice, once as read and once as configured.
  r.ResourceInstances.clear();
  for (const Val& b : blocks) {
    RI i;
    for (const Field<RI>& f : InstanceFields()) f.put(At(b, f.key), i);
    r.ResourceInstances.push_back(std::move(i));
  }
}

// Writes the platform's answer into state without needless reordering. Each instance is matched to
// the block in state with the same datacenter, and that earlier block guides the order of its
// servers.
Status PopulateTerraformResourceState(sdk::ResourceData& d, const R& r) {
  const Val instances = Merged<RI>(
      d.Get("resource_instance"), r.ResourceInstances, "datacenter_id",
      [](const RI& i) { return std::to_string(i.DatacenterID); },
      [](const Val& was, const RI& i) {
        Block b;
        for (const Field<RI>& f : InstanceFields()) b[f.key] = f.get(i);
        const Val& servers = At(was, "load_servers");
        // With servers already in state, their order wins: state {b, a} and an answer of {a, b, c}
        // give {b, a, c}. Without them, the platform's list from the loop above stands.
        if (!servers.IsNil())
          b["load_servers"] = Val(ReconcileTerraformLists(ConvertStringToInterfaceList(Strings(servers)),
                                                          ConvertStringToInterfaceList(i.Load.LoadServers)));
        return b;
      });
  // The merged instances are passed in by hand, since the resource_instance row has no API member
  // to be read from.
  return Rows().Write(d, r, {{"resource_instance", instances}});
}

// Returns either the two halves of the ID or the diagnostics to report, so callers must test for
// the failure before they take the ObjectID.
std::variant<ObjectID, Diagnostics> SplitID(const sdk::ResourceData& d,
                                            const apiclient::log::Interface& log) {
  Result<ObjectID> id = ParseResourceStringID(d.Id());
  if (id.ok()) return *id;
  log.Errorf("Invalid resource ID");
  return Fail(id.error());
}

// The flag remove_gone decides what a missing object means. On a refresh it was deleted elsewhere
// and is dropped from state. Right after a create or an update it is an error, because dropping it
// would lose track of an object that was just written.
Diagnostics ReadWith(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, bool remove_gone) {
  Operation op(ctx, meta, "resourceSARNv1ResourceRead");
  op.log->Debugf("Reading Resource: {}", d.Id());
  auto parsed = SplitID(d, *op.log);
  if (auto* failed = std::get_if<Diagnostics>(&parsed)) return *failed;
  const ObjectID id = std::get<ObjectID>(parsed);
  Result<R> r = op.client->GetResource(op.ctx, {id.domain, id.name});
  if (!r.ok()) {
    if (remove_gone && Is(r.error(), api::ErrNotFound)) return RemoveGone(d, "SARN resource");
    return Failed(op, "Resource read error", r.error());
  }
  // A failure to store a value is reported as an error, so a partly written state does not pass
  // for a complete read.
  if (Status st = PopulateTerraformResourceState(d, *r); !st.ok())
    return Fail("Resource read populate state", st.error().Message());
  op.log->Debugf("READ {}", json::Marshal(*r).value_or(""));
  return {};
}

Diagnostics Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  return ReadWith(ctx, d, meta, true);
}

// The propagation wait of `verb` ("Resource create") when the configuration asks for it.
Diagnostics Waited(const Operation& op, const sdk::ResourceData& d, std::string_view domain,
                   Duration interval, std::string_view verb) {
  // Empty diagnostics count as success for the callers, which then carry on as if the wait had
  // finished.
  if (!d.Get("wait_on_complete").Bool()) return {};
  return AwaitPropagation(op, domain, interval, verb, fmt::format("{} error", verb),
                          fmt::format("SARN resource {}", d.Id()));
}

// What wrote each member of the resource a create or an update sends.
void TieResource(const Operation& op, bool create) {
  TieObject(op, create, "Resource",
            {{"name", "Name"}, {"type", "Type"}, {"aggregation_type", "AggregationType"}});
  TieNamedRead(op, create, "GetResource", "ResourceName");
}

// Looks for an existing object first, then creates, records the ID, checks for a refusal, waits
// and reads back. The ID must be recorded before the later checks, as each of them can return
// early.
Diagnostics Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const Duration& interval) {
  Operation op(ctx, meta, "resourceSARNv1ResourceCreate");
  TieResource(op, true);
  Result<std::string> domain = tf::GetStringValue("domain", d);
  if (!domain.ok()) return Fail(domain.error());
  Result<std::string> name = tf::GetStringValue("name", d);
  if (!name.ok()) return Fail(name.error());
  // This lookup has three outcomes. A found object stops the create with an import hint, a read
  // that failed to settle the question stops it with an error, and only what is left goes on to
  // create. Skipping it could overwrite an object that someone else manages.
  Result<R> held = op.client->GetResource(op.ctx, {*domain, *name});
  if (FoundHeld(op, held)) {
    const std::string hint = fmt::format(
        "Resource with provided `name` for specific `domain` already exists. Please import specific resource "
        "using following command: terraform import tivrak_sarn_resource.<your_resource_name> \"{}:{}\"",
        *domain, *name);
    op.log->Errorf("{}", hint);
    return Fail("resource already exists error", hint);
  }
  if (UnreadHeld(op, held)) return Failed(op, "Resource read error", held.error());
  op.log->Infof("Creating resource [{}] in domain [{}]", *name, *domain);
  R r;
  r.Name = *name;
  // The resource starts out empty here, so it carries only what the configuration supplies.
  PopulateResourceObject(d, r);
  op.log->Debugf("Proposed New Resource: [{}]", json::Marshal(r).value_or(""));
  Result<api::CreateResourceResponse> made = op.client->CreateResource(op.ctx, {r, *domain});
  if (!made.ok()) return Failed(op, "Resource create error", made.error());
  // From here the resource exists: a refusal or a failed wait leaves it in state (tainted).
  const std::string id = fmt::format("{}:{}", *domain, made->Resource ? made->Resource->Name : *name);
  op.log->Debugf("Generated Resource. Resource ID: {}", id);
  d.SetId(id);
  if (auto refused = Refused(op, made->Status)) return *refused;
  Diagnostics waited = Waited(op, d, *domain, interval, "Resource create");
  // Only errors end the create here. Warnings from the wait are passed on by Then, along with the
  // result of the read.
  if (waited.HasError()) return waited;
  return Then(std::move(waited), ReadWith(ctx, d, meta, false));
}

// Reads the object, lays the configuration over it and sends the whole result back, so members
// that the schema does not cover keep their values from the platform.
Diagnostics Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const Duration& interval) {
  Operation op(ctx, meta, "resourceSARNv1ResourceUpdate");
  TieResource(op, false);
  op.log->Infof("Updating Resource {}", d.Id());
  // Partial mode covers every early return up to the accepted update. A failure in that stretch
  // must not record the planned values as applied, or the next plan would show no difference.
  d.Partial(true);
  auto parsed = SplitID(d, *op.log);
  if (auto* failed = std::get_if<Diagnostics>(&parsed)) return *failed;
  const ObjectID id = std::get<ObjectID>(parsed);
  Result<R> held = op.client->GetResource(op.ctx, {id.domain, id.name});
  // A missing object is an error here and does not clear the state; only a refresh removes it.
  if (!held.ok()) return Failed(op, "Resource read error", held.error());
  op.log->Debugf("Updating Resource BEFORE: {}", json::Marshal(*held).value_or(""));
  R r = *held;
  PopulateResourceObject(d, r);
  op.log->Debugf("Updating Resource PROPOSED: {}", json::Marshal(r).value_or(""));
  Result<api::UpdateResourceResponse> updated = op.client->UpdateResource(op.ctx, {r, id.domain});
  if (!updated.ok()) return Failed(op, "Resource update error", updated.error());
  if (auto refused = Refused(op, updated->Status)) return *refused;
  // The platform has accepted the change by now, so the new values belong in state even if the
  // wait below fails.
  d.Partial(false);
  Diagnostics waited = Waited(op, d, id.domain, interval, "Resource update");
  if (waited.HasError()) return waited;
  return Then(std::move(waited), ReadWith(ctx, d, meta, false));
}

// Reads the object before deleting it. Failures of either call go through FailedAtDelete, which
// also receives the state, while a refused delete is reported as it is in the other operations.
Diagnostics Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const Duration& interval) {
  Operation op(ctx, meta, "resourceSARNv1ResourceDelete");
  op.log->Debugf("Deleting Resource: {}", d.Id());
  auto parsed = SplitID(d, *op.log);
  if (auto* failed = std::get_if<Diagnostics>(&parsed)) return *failed;
  const ObjectID id = std::get<ObjectID>(parsed);
  Result<R> held = op.client->GetResource(op.ctx, {id.domain, id.name});
  if (!held.ok()) return FailedAtDelete(op, d, "Resource read error", "SARN resource", held.error());
  Result<api::DeleteResourceResponse> deleted = op.client->DeleteResource(op.ctx, {id.domain, id.name});
  if (!deleted.ok()) return FailedAtDelete(op, d, "Resource delete error", "SARN resource", deleted.error());
  if (auto refused = Refused(op, deleted->Status)) return *refused;
  Diagnostics waited = Waited(op, d, id.domain, interval, "Resource delete");
  if (waited.HasError()) return waited;
  // The ID is cleared last, so a refusal or a failed wait leaves the resource in state and the
  // destroy can be run again. Without wait_on_complete the wait returns at once and this line
  // follows directly.
  d.SetId("");
  return waited;
}

// Starts from nothing but the ID. A malformed ID or an object that cannot be read fails the
// import, and nothing is treated as gone.
Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, "resourceSARNv1ResourceImport");
  op.log->Infof("Resource [{}] Import", d.Id());
  TIVRAK_ASSIGN_OR_RETURN(ObjectID id, ParseResourceStringID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(R r, op.client->GetResource(op.ctx, {id.domain, id.name}));
  // The domain is taken from the ID because no row ties it to the API object. Left unset, it would
  // differ from the configuration and, being ForceNew, plan a replacement.
  TIVRAK_RETURN_IF_ERROR(d.Set("domain", Val(id.domain)));
  // This matches the schema default, so a configuration that leaves the setting out shows no
  // change after an import.
  TIVRAK_RETURN_IF_ERROR(d.Set("wait_on_complete", Val(true)));
  TIVRAK_RETURN_IF_ERROR(PopulateTerraformResourceState(d, r));
  op.log->Infof("Resource [{}] [{}] Imported", d.Id(), d.Get("name").String());
  return Ok();
}

}  // namespace

// Assembles the resource from the row table and the operations above. The interval reaches Create,
// Update and Delete, which pass it to the propagation wait; Read and Import do not wait and take
// no interval.
tfplugin::sdk::Resource ResourceResource(Duration interval) {
  sdk::Resource r = NewResource<Duration>(Rows().Schema(), interval, Create, Read, Update, Delete, Import);
  r.import_id = ObjectImportID("RESOURCE_NAME").ImportID();
  // Names datacenter_id as the key of the imported instances, the same key that the diff and the
  // state merge match on.
  r.import_stores =
      tfplugin::value::ImportStores::InOwnOrder("resource_instance", "instances", "datacenter_id");
  r.destroys = tfplugin::value::Destroys::Deletes("the resource from its domain, waiting, with "
                                                  "`wait_on_complete`, until the change has propagated");
  r.description =
      "Manages a resource of a SARN domain: a measure of load that its datacenters report and that steers "
      "load balancing.";
  r.stated.push_back(HeldByDomain());
  // The text is the same as the summary that Create reports when the name is already held, so the
  // two have to be changed together.
  r.rules = {AlreadyHeld("resource already exists error", "the domain")};
  return r;
}

}  // namespace tivrak::provider::products::sarn
