// tivrak_sarn_datacenter: one datacenter of a traffic-management domain, its ID "domain:id" with
// the number the platform assigns. Creates are serialised across the process: the platform
// numbers a domain's datacenters one create at a time.
#include <fmt/format.h>

#include <mutex>
#include <variant>

#include "apiclient/sarn/sarn.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/products/sarn/operation.h"
#include "provider/products/sarn/sarn.h"

namespace tivrak::provider::products::sarn {

namespace {

namespace api = apiclient::sarn;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
using schemamap::Attr;
using sdk::Diagnostics;
using sdk::Val;
using DC = api::Datacenter;

// One table drives both directions: DatacenterResource takes the schema from it and
// PopulateTerraformDCState writes a fetched record to state through it. A row with From names the
// record field that fills the attribute. Three rows have none: default_load_object is built by
// LoadObjectBlocks and handed to Write, while domain and wait_on_complete are no part of the
// record as read here, so Import sets those two itself. A new attribute needs a row here and, if
// it is to be sent, a line in PopulateDatacenterObject.
const schemamap::Attrs& Rows() {
  using sdk::Bool;
  using sdk::Float;
  using sdk::Int;
  using sdk::String;
  static const schemamap::Attrs rows{{
      Attr("domain", tf::RequiredText("The name of the domain that holds the datacenter.").ForceNew()),
      Attr("wait_on_complete", Bool().Optional().Default(true).Description(kWaitOnCompleteText)),
      // An update without one keeps the platform's nickname, which the plan then keeps too.
      Attr("nickname", String().Optional().Computed().Description("A descriptive label for the datacenter."))
          .From(&DC::Nickname),
      Attr("datacenter_id",
           Int().Computed().Description(
               "A unique identifier for the datacenter in the domain, assigned when it is created."))
          .From(&DC::DatacenterID),
      Attr("city", String().Optional().Description("The name of the city where the data center is located."))
          .From(&DC::City),
      Attr("clone_of", Int().Optional().Description(
                           "Identifies the data center's ID of which this data center is a clone."))
          .From(&DC::CloneOf),
      Attr("cloud_server_host_header_override",
           Bool().Optional().Description("Balances load between two or more servers in a cloud environment."))
          .From(&DC::CloudServerHostHeaderOverride),
      Attr("cloud_server_targeting",
           Bool().Optional().Description("Balances load between two or more servers in a cloud environment."))
          .From(&DC::CloudServerTargeting),
      Attr("default_load_object",
           sdk::ListOf(
               sdk::Block(
                   {{"load_servers", sdk::ListOf(String()).Optional().Description(
                                         "Specifies the list of servers to requests the load object from.")},
                    {"load_object", String().Optional().Default("").Description(
                                        "Specifies the load object that SARN requests.")},
                    {"load_object_port",
                     Int().Optional().Description(
                         "Specifies the TCP port to connect to when requesting the load object.")}}))
               .Optional()
               .MaxItems(1)
               .Description("Specifies the load reporting interface between you and the SARN system.")),
      Attr("continent", String().Optional().Description(
                            "A two-letter code that specifies the continent where the data center maps to."))
          .From(&DC::Continent),
      Attr("country", String().Optional().Description("A two-letter ISO 3166 country code that specifies the "
                                                      "country where the data center is located."))
          .From(&DC::Country),
      Attr("latitude",
           Float().Optional().Description("Specifies the geographic latitude of the data center's position."))
          .From(&DC::Latitude),
      Attr("longitude", Float().Optional().Description(
                            "Specifies the geographic longitude of the data center's position."))
          .From(&DC::Longitude),
      Attr("ping_interval",
           Int().Computed().Description("The interval between pings of the datacenter, as SARN reports it."))
          .From(&DC::PingInterval),
      Attr("ping_packet_size",
           Int().Computed().Description(
               "The size of the ping packets sent to the datacenter, as SARN reports it."))
          .From(&DC::PingPacketSize),
      Attr("score_penalty", Int().Computed().Description("Influences the score for a datacenter."))
          .From(&DC::ScorePenalty),
      Attr("servermonitor_liveness_count",
           Int().Computed().Description(
               "The number of server monitors that run liveness tests for the datacenter."))
          .From(&DC::ServermonitorLivenessCount),
      Attr("servermonitor_load_count",
           Int().Computed().Description(
               "The number of server monitors that request load objects for the datacenter."))
          .From(&DC::ServermonitorLoadCount),
      Attr("servermonitor_pool",
           String().Computed().Description("The name of the pool from which servermonitors are drawn for "
                                           "liveness tests in this datacenter."))
          .From(&DC::ServermonitorPool),
      Attr("state_or_province",
           String().Optional().Description("The state or province where the data center is located."))
          .From(&DC::StateOrProvince),
      Attr("virtual",
           Bool().Computed().Description("Indicates whether or not the data center is virtual or physical."))
          .From(&DC::Virtual),
  }};
  return rows;
}

// The two halves of the resource ID: "example.test:3131" gives domain "example.test" and id 3131.
// The number alone does not suffice for a request, since each call on an existing datacenter
// passes the domain with it.
struct DatacenterID {
  std::string domain;
  int id = 0;
};

// Declared ahead because ParsedID calls it, while its definition has to follow DatacenterImportID,
// whose format it parses with.
Result<DatacenterID> ParseID(std::string_view id);

// The resource's ID parsed; a malformed one is logged with `line` and worded as every step words it.
std::variant<DatacenterID, Diagnostics> ParsedID(const sdk::ResourceData& d,
                                                 const apiclient::log::Interface& log,
                                                 std::string_view line = "Invalid datacenter resource ID") {
  // Callers test the variant for Diagnostics first and take the DatacenterID only when that fails.
  // The full ID goes into the summary and the parser's reason into the detail. Import calls
  // ParseID directly, because it returns a Status and not Diagnostics.
  Result<DatacenterID> id = ParseID(d.Id());
  if (id.ok()) return *id;
  log.Errorf("{}", line);
  return Fail(fmt::format("Invalid Datacenter ID: {}", d.Id()), id.error().Message());
}

// The one definition of the ID's form, used by ParseID for the ID held in state and by
// DatacenterResource for the import ID. Sharing it means that whatever an import accepts can be
// parsed by the later read, update and delete. Changing it also affects resources already in
// state, whose IDs were written by Create in the form "domain:number".
const importid::Format& DatacenterImportID() {
  static const importid::Words kInvalid{"datacenter ID, {id}, is invalid"};
  // Split at the first ":"; the platform's datacenter IDs are 32-bit.
  static const importid::Format kID =
      importid::Format(":", {importid::Part("domain").NotEmpty().Say(kInvalid).Attribute("domain"),
                             importid::Part("datacenterID")
                                 .Int()
                                 .Must("must fit in 32 bits",
                                       [](std::string_view v) { return ParseInt(v, 10, 32).ok(); })
                                 .Attribute("datacenter_id")})
          .WrongCount(kInvalid)
          .SplitWith([](std::string_view whole) -> Result<std::vector<std::string>> {
            // The limit of 2 leaves later colons in the second part: "a:1:2" splits into "a" and
            // "1:2", and the latter is refused because it is no integer. Without the limit it
            // would be three parts.
            return SplitN(whole, ":", 2);
          })
          .Noun("ID")
          .Whole("id");
  return kID;
}

// Parts are taken by position, so 0 and 1 have to match the order in which DatacenterImportID
// lists them. The cast to int loses nothing, as the format has already refused a number beyond 32
// bits: 2147483648 fails in Parse and does not wrap to a negative ID.
Result<DatacenterID> ParseID(std::string_view id) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, DatacenterImportID().Parse(id));
  return DatacenterID{parts.Text(0), static_cast<int>(parts.Int(1))};
}

// ---- configuration -> record ----

void PopulateDatacenterObject(const sdk::ResourceData& d, DC& dc) {
  // The record passed in is blank in Create but freshly fetched in Update, so whatever this
  // function leaves alone goes back to the platform as it was. That is how a nickname left out of
  // an update survives.
  Put(d, "nickname", dc.Nickname);
  // Same as a plain Put but for the last argument. The fields below are divided between the two
  // forms, so moving one from rule_a to Put, or back, can change what is sent for it.
  const auto rule_a = [&](std::string_view key, auto& out) { Put(d, key, out, true); };
  rule_a("city", dc.City);
  rule_a("clone_of", dc.CloneOf);
  // Assigned outright, as are cloud_server_targeting and virtual: on an update the value just
  // fetched is replaced by the one d holds, even when that is false.
  dc.CloudServerHostHeaderOverride = d.Get("cloud_server_host_header_override").Bool();
  dc.CloudServerTargeting = d.Get("cloud_server_targeting").Bool();
  rule_a("continent", dc.Continent);
  rule_a("country", dc.Country);
  const Val blocks = d.Get("default_load_object");
  if (blocks.Len() == 0) {
    // Needed for updates: the fetched record may still hold a load object, and without the reset a
    // block removed from the configuration would be sent back unchanged.
    dc.DefaultLoadObject.reset();
  } else {
    // The schema allows at most one block, so the first is the whole list. A new LoadObject is
    // filled and then replaces the fetched one entirely; no field of the old one is merged in.
    const Val b = blocks[0];
    api::LoadObject lo;
    lo.Object = b["load_object"].String();
    lo.LoadObjectPort = static_cast<int>(b["load_object_port"].Int());
    for (const Val& s : b["load_servers"].List()) lo.LoadServers.push_back(s.String());
    // Runs whether or not the loop added anything, so a block without load_servers has its empty
    // list marked as well.
    lo.LoadServers.MarkSet();
    dc.DefaultLoadObject = std::move(lo);
  }
  rule_a("latitude", dc.Latitude);
  rule_a("longitude", dc.Longitude);
  // The attributes from here to servermonitor_pool are computed only: a configuration cannot set
  // them, and on an update d supplies what an earlier read stored.
  Put(d, "ping_interval", dc.PingInterval);
  Put(d, "ping_packet_size", dc.PingPacketSize);
  Put(d, "datacenter_id", dc.DatacenterID);
  Put(d, "score_penalty", dc.ScorePenalty);
  rule_a("servermonitor_liveness_count", dc.ServermonitorLivenessCount);
  rule_a("servermonitor_load_count", dc.ServermonitorLoadCount);
  rule_a("servermonitor_pool", dc.ServermonitorPool);
  rule_a("state_or_province", dc.StateOrProvince);
  dc.Virtual = d.Get("virtual").Bool();
}

// ---- record -> state ----

bool EmptyLoadObject(const std::optional<api::LoadObject>& lo) {
  // A port of zero or below counts as not given. A record with no object, no servers and port 0 is
  // therefore empty, while one with only port 80 set is not. LoadObjectBlocks turns an empty one
  // into no block at all, which agrees with a configuration that leaves the block out.
  return !lo || (lo->Object.empty() && lo->LoadServers.empty() && lo->LoadObjectPort <= 0);
}

// Builds the state value of default_load_object from the platform's record, using the blocks d
// already holds only for their number and their server lists. Object and port come from the record
// in every case.
Val LoadObjectBlocks(const sdk::ResourceData& d, const DC& dc) {
  if (EmptyLoadObject(dc.DefaultLoadObject)) return Val(std::vector<Val>{});
  const api::LoadObject& lo = *dc.DefaultLoadObject;
  std::vector<Val> held = d.Get("default_load_object").List();
  if (held.empty()) held.push_back(Val(std::map<std::string, Val>{}));
  std::vector<Val> out;
  for (const Val& b : held) {
    // A held block that is not a map is not indexed; it counts as having no servers.
    const std::vector<Val> servers =
        b.kind() == Val::Kind::kMap ? b["load_servers"].List() : std::vector<Val>{};
    std::vector<Val> list;
    // Servers already in state are reconciled with the platform's list. When there are none to
    // compare with, the platform's list is taken in its own order.
    if (!servers.empty()) {
      list = ReconcileTerraformLists(servers, ConvertStringToInterfaceList(lo.LoadServers));
    } else {
      for (const std::string& s : lo.LoadServers) list.emplace_back(s);
    }
    out.push_back(Val(std::map<std::string, Val>{{"load_object", Val(lo.Object)},
                                                 {"load_object_port", Val::Int64(lo.LoadObjectPort)},
                                                 {"load_servers", Val(list)}}));
  }
  return Val(out);
}

Status PopulateTerraformDCState(sdk::ResourceData& d, const DC& dc) {
  // LoadObjectBlocks is an argument and so is evaluated before Write starts: it still sees the
  // block from the previous state, which it needs for reconciling the servers.
  return Rows().Write(d, dc, {{"default_load_object", LoadObjectBlocks(d, dc)}});
}

// ---- steps ----

Diagnostics ReadWith(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, bool remove_gone) {
  // Shared by the refresh and by the read-back that ends Create and Update. It works from the ID
  // alone, so it needs d.Id() to be set but no other attribute.
  Operation op(ctx, meta, "resourceSARNv1DatacenterRead");
  op.log->Debugf("Reading Datacenter: {}", d.Id());
  auto parsed = ParsedID(d, *op.log);
  if (auto* failed = std::get_if<Diagnostics>(&parsed)) return *failed;
  // Points into `parsed`, which therefore has to stay alive and unchanged until the last use of
  // `id`. Update and Delete rely on the same arrangement.
  const DatacenterID* id = &std::get<DatacenterID>(parsed);
  Result<DC> dc = op.client->GetDatacenter(op.ctx, {id->id, id->domain});
  if (!dc.ok()) {
    // Only a refresh may treat a missing datacenter as gone and drop it from state. Straight after
    // a create or update the same answer is reported as an error, because dropping the resource
    // there would lose track of one that was just written.
    if (remove_gone && Is(dc.error(), api::ErrNotFound)) return RemoveGone(d, "SARN datacenter");
    return Failed(op, "Datacenter read error", dc.error());
  }
  if (Status st = PopulateTerraformDCState(d, *dc); !st.ok()) return Fail(st.error());
  op.log->Debugf("READ {}", json::Marshal(*dc).value_or(""));
  return {};
}

Diagnostics Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  return ReadWith(ctx, d, meta, true);
}

Diagnostics Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const Duration& interval) {
  // Taken before anything else and held until the function returns, so it also covers the wait for
  // propagation and the read-back. Another datacenter create in this process starts only after
  // that; updates and deletes do not take this lock.
  std::lock_guard lock(DatacenterCreateLock());
  Operation op(ctx, meta, "resourceSARNv1DatacenterCreate");
  TieObject(op, true, "Datacenter", {});
  // Domain and nickname are both checked before any request goes out, so a failure here leaves
  // nothing created and no ID set.
  Result<std::string> domain = tf::GetStringValue("domain", d);
  if (!domain.ok()) {
    op.log->Errorf("Domain not initialized");
    return Fail(domain.error());
  }
  Result<std::string> nickname = tf::GetStringValue("nickname", d);
  if (!nickname.ok()) {
    op.log->Errorf("nickname not initialized");
    return Fail(nickname.error());
  }
  op.log->Infof("Creating datacenter [{}] in domain [{}]", *nickname, *domain);
  DC dc;
  PopulateDatacenterObject(d, dc);
  op.log->Debugf("Proposed New Datacenter: [{}]", json::Marshal(dc).value_or(""));
  Result<api::CreateDatacenterResponse> made = op.client->CreateDatacenter(op.ctx, {dc, *domain});
  if (!made.ok()) return Failed(op, "Datacenter create error", made.error());
  // The ID is made from the number in the answer, so without a datacenter in it there is nothing
  // to call SetId with.
  if (!made->Resource) return Fail("Datacenter create error", "the answer holds no datacenter");
  // From here the datacenter exists: a refusal or a failed wait leaves it in state (tainted).
  const std::string id = fmt::format("{}:{}", *domain, made->Resource->DatacenterID);
  op.log->Debugf("Generated DC resource ID: {}", id);
  // Domain "example.test" and number 3131 give "example.test:3131", which ParseID takes apart
  // again. ReadWith below finds the datacenter through this ID, so it has to be set first.
  d.SetId(id);
  if (auto refused = Refused(op, made->Status)) return *refused;
  // Stays empty when wait_on_complete is off. Otherwise an error ends the create here, while
  // anything milder is carried along and joined to the result of the read.
  Diagnostics waited;
  if (d.Get("wait_on_complete").Bool()) {
    waited = AwaitPropagation(op, *domain, interval, "Datacenter create", "Datacenter create error",
                              fmt::format("SARN datacenter {}", id));
    if (waited.HasError()) return waited;
  }
  return Then(std::move(waited), ReadWith(ctx, d, meta, false));
}

Diagnostics Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const Duration& interval) {
  Operation op(ctx, meta, "resourceSARNv1DatacenterUpdate");
  TieObject(op, false, "Datacenter", {});
  Rehearsal::Filled(op.ctx, "DatacenterID", "the datacenter of the object's ID", "GetDatacenter");
  op.log->Debugf("Updating Datacenter: {}", d.Id());
  // Partial mode is on until the platform has accepted the change, so that an early return does
  // not save the planned values as if they had been applied.
  d.Partial(true);
  auto parsed = ParsedID(d, *op.log);
  if (auto* failed = std::get_if<Diagnostics>(&parsed)) return *failed;
  const DatacenterID* id = &std::get<DatacenterID>(parsed);
  // The update sends a whole record, so it starts from the platform's current one and lays the
  // configuration over it. Sending a blank record with just the configured fields would lose what
  // Terraform does not manage.
  Result<DC> dc = op.client->GetDatacenter(op.ctx, {id->id, id->domain});
  if (!dc.ok()) return Failed(op, "Datacenter read error", dc.error());
  op.log->Debugf("Updating Datacenter BEFORE: {}", json::Marshal(*dc).value_or(""));
  PopulateDatacenterObject(d, *dc);
  op.log->Debugf("Updating Datacenter PROPOSED: {}", json::Marshal(*dc).value_or(""));
  api::UpdateDatacenterRequest req;
  req.Datacenter = *dc;
  // Taken from the ID, not the attribute. The two agree, because a changed domain forces a new
  // resource and does not come through Update.
  req.DomainName = id->domain;
  Result<api::UpdateDatacenterResponse> updated = op.client->UpdateDatacenter(op.ctx, req);
  if (!updated.ok()) return Failed(op, "Datacenter update error", updated.error());
  // Refused like a refused create or delete: the change did not happen.
  if (auto refused = Refused(op, updated->Status)) return *refused;
  // Switched off before the wait: the change has been accepted by now, so a wait that fails
  // reports an error but the new values are still saved.
  d.Partial(false);
  Diagnostics waited;
  if (d.Get("wait_on_complete").Bool()) {
    // The wait has three outcomes: an error fails the update, a change still pending becomes a
    // warning, and a finished one is only logged. After the last two the datacenter is read back.
    Result<Propagation> done = WaitForCompletion(op.ctx, *op.client, *op.log, id->domain, interval);
    if (!done.ok()) {
      op.log->Errorf("Datacenter update error: {}", done.error().Message());
      return Fail(fmt::format("datacenter update error: {}", done.error().Message()));
    }
    if (*done == Propagation::kPending) {
      op.log->Infof("Datacenter update pending");
      waited.AddWarning(PendingWarning(fmt::format("SARN datacenter {}", d.Id())));
    } else {
      op.log->Infof("Datacenter update completed");
    }
  }
  return Then(std::move(waited), ReadWith(ctx, d, meta, false));
}

Diagnostics Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const Duration& interval) {
  Operation op(ctx, meta, "resourceSARNv1DatacenterDelete");
  op.log->Debugf("Deleting Datacenter: {}", d.Id());
  auto parsed = ParsedID(d, *op.log, "Invalid Datacenter resource ID");
  if (auto* failed = std::get_if<Diagnostics>(&parsed)) return *failed;
  const DatacenterID* id = &std::get<DatacenterID>(parsed);
  // Lookup and delete errors share this handler, so a datacenter that is already missing is
  // treated alike whichever of the two requests finds out.
  const auto failed = [&](const Error& err) {
    return FailedAtDelete(op, d, "Datacenter delete error", "SARN datacenter", err);
  };
  // The record itself is not used; the lookup has to succeed before the delete is sent.
  Result<DC> dc = op.client->GetDatacenter(op.ctx, {id->id, id->domain});
  if (!dc.ok()) return failed(dc.error());
  Result<api::DeleteDatacenterResponse> deleted = op.client->DeleteDatacenter(op.ctx, {id->id, id->domain});
  if (!deleted.ok()) return failed(deleted.error());
  if (auto refused = Refused(op, deleted->Status)) return *refused;
  Diagnostics waited;
  if (d.Get("wait_on_complete").Bool()) {
    waited = AwaitPropagation(op, id->domain, interval, "Datacenter delete", "Datacenter delete error",
                              fmt::format("SARN datacenter {}", d.Id()));
    // Returning here, or on a refusal above, keeps the ID, so the resource stays in state and a
    // later destroy can try again.
    if (waited.HasError()) return waited;
  }
  // An empty ID tells the SDK that the resource is gone. `waited` may still carry a warning, which
  // is returned with the success.
  d.SetId("");
  return waited;
}

Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, "resourceSARNv1DatacenterImport", "Tivrak SARNv1");
  op.log->Debugf("Importing Datacenter: {}", d.Id());
  Result<DatacenterID> id = ParseID(d.Id());
  if (!id.ok()) return Errorf("invalid datacenter resource ID: {}", Text{id.error()});
  Result<DC> dc = op.client->GetDatacenter(op.ctx, {id->id, id->domain});
  // No special case for a missing datacenter: there is no state to drop yet, so the import fails
  // with the platform's error.
  if (!dc.ok()) {
    op.log->Errorf("Datacenter Import error: {}", dc.error().Message());
    return dc.error();
  }
  TIVRAK_RETURN_IF_ERROR(PopulateTerraformDCState(d, *dc));
  // The table has no source for the domain, so it comes from the import ID. Left unset, it would
  // differ from the configuration, and as the attribute forces a new resource the next plan would
  // replace the datacenter.
  TIVRAK_RETURN_IF_ERROR(d.Set("domain", Val(id->domain)));
  // A setting of Terraform's that the platform does not hold. True is the schema's default, so a
  // configuration that leaves it out shows no change after an import.
  TIVRAK_RETURN_IF_ERROR(d.Set("wait_on_complete", Val(true)));
  return Ok();
}

}  // namespace

tfplugin::sdk::Resource DatacenterResource(Duration interval) {
  // `interval` is handed on to Create, Update and Delete, which use it while waiting for
  // propagation; Read and Import do not wait and take none.
  sdk::Resource r = NewResource<Duration>(Rows().Schema(), interval, Create, Read, Update, Delete, Import);
  r.import_id = DatacenterImportID().ImportID();
  // A datacenter is made with a nickname, as written (the plan of one left out is unknown); an
  // update without one keeps the platform's.
  r.rules = {tfplugin::value::Rule::RequiredWhen("nickname", tfplugin::value::When::Creating())
                 .AsWritten()
                 .Missing([](const std::string& nickname) { return nickname.empty(); })};
  r.destroys = tfplugin::value::Destroys::Deletes("the datacenter from its domain, waiting, with "
                                                  "`wait_on_complete`, until the change has propagated");
  r.stated.push_back(HeldByDomain());
  r.description = "Manages a datacenter of a SARN domain: where it is and how SARN reads its load.";
  return r;
}

}  // namespace tivrak::provider::products::sarn
