// tivrak_sarn_asmap, tivrak_sarn_cidrmap and tivrak_sarn_geomap: the three kinds of map of a
// traffic-management domain, ID "domain:name". They share one shape (a name, a default
// datacenter, assignments of zone members to datacenters) and one implementation; a kind is a row
// naming its records, its member attribute and its API calls.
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

namespace api = apiclient::sarn;
namespace sdk = tfplugin::sdk;

namespace {

namespace tf = common::tf;
using sdk::Diagnostics;

}  // namespace

// Checks the configured default datacenter; the domain's default datacenter for maps (5400) is
// created when it is asked for and missing.
Status ValidateDefaultDC(const Operation& op, const std::vector<Val>& dcs, std::string_view domain);

namespace {

// ---- the rows: what differs between the kinds ----

template <typename M>
struct MapKind;

// The one row that declares `kNeedsAssignments`. `Map::New` tests whether the name exists, not
// what it holds, so a row opts out by leaving the member out; declaring it false would still add
// the rule.
template <>
struct MapKind<api::ASMap> {
  static constexpr const char* kRecord = "ASMap";  // the write's member that holds the map
  static constexpr const char* kRead = "GetASMap";  // the read of a map by its name
  // The other two rows say `MapName`, so `Tie` takes this from the row rather than from a shared
  // literal.
  static constexpr const char* kReadName = "ASMapName";
  using Assignment = api::ASAssignment;
  using Change = api::ASMapChange;
  static constexpr const char* kType = "tivrak_sarn_asmap";
  static constexpr const char* kLabel = "asMap";
  static constexpr const char* kTitle = "AsMap";  // the hint's first word
  static constexpr const char* kImportName = "asmap";
  // Appended to `kLabel`, giving the summary "asMap doesn't exist". `Delete` hands it to
  // `FailedAtDelete`, and the test expects that text even when the read fails with a 500.
  static constexpr const char* kGoneAtDelete = "doesn't exist";  // a read that fails before the delete
  static constexpr const char* kWhat = "SARN AS map";
  static constexpr const char* kMembers = "as_numbers";
  // True makes `default_datacenter` an optional, list-valued attribute in `Rows`. `New` then adds
  // the rule that requires it, since the schema no longer does.
  static constexpr bool kAttrMode = true;
  // The client refuses an AS map without assignments before sending it.
  static constexpr bool kNeedsAssignments = true;
  static constexpr const char* kDescription =
      "Manages an autonomous-system map of a SARN domain: the datacenter that answers the clients of each "
      "group of autonomous systems.";
  static sdk::Schema Members() {
    return sdk::SetOf(sdk::Int()).Required().Description("Autonomous-system numbers.");
  }
  // Two overloads over one member: `Populate` fills the list through the mutable one, `WriteState`
  // reads it through the const one. Both return references, so nothing is copied.
  static auto& Of(Assignment& a) { return a.ASNumbers; }
  static const auto& Of(const Assignment& a) { return a.ASNumbers; }
  // These four are pointers to client methods. `Map::Call` applies them to the operation's client,
  // which lets one body of code serve all three kinds.
  static constexpr auto kGet = &api::SARN::GetASMap;
  static constexpr auto kCreate = &api::SARN::CreateASMap;
  static constexpr auto kUpdate = &api::SARN::UpdateASMap;
  static constexpr auto kDelete = &api::SARN::DeleteASMap;
};

// The one row with `kAttrMode` false: here `default_datacenter` is a plain required block, and
// `New` adds no rule of its own for it.
template <>
struct MapKind<api::CIDRMap> {
  static constexpr const char* kRecord = "CIDRMap";  // the write's member that holds the map
  static constexpr const char* kRead = "GetCIDRMap";  // the read of a map by its name
  static constexpr const char* kReadName = "MapName";
  using Assignment = api::CIDRAssignment;
  using Change = api::CIDRMapChange;
  static constexpr const char* kType = "tivrak_sarn_cidrmap";
  static constexpr const char* kLabel = "cidrMap";
  static constexpr const char* kTitle = "CidrMap";
  static constexpr const char* kImportName = "cidrmap";
  static constexpr const char* kGoneAtDelete = "doesn't exist";
  static constexpr const char* kWhat = "SARN CIDR map";
  static constexpr const char* kMembers = "blocks";
  static constexpr bool kAttrMode = false;
  static constexpr const char* kDescription =
      "Manages a CIDR map of a SARN domain: the datacenter that answers the clients of each group of CIDR "
      "blocks.";
  // Optional, so an assignment may name a datacenter and no blocks; `PutMembers` then produces an
  // empty list that is still marked as set.
  static sdk::Schema Members() {
    return sdk::SetOf(sdk::String())
        .Optional()
        .Description("The CIDR blocks whose clients the datacenter answers, such as `192.0.2.0/24`.");
  }
  static auto& Of(Assignment& a) { return a.Blocks; }
  static const auto& Of(const Assignment& a) { return a.Blocks; }
  static constexpr auto kGet = &api::SARN::GetCIDRMap;
  static constexpr auto kCreate = &api::SARN::CreateCIDRMap;
  static constexpr auto kUpdate = &api::SARN::UpdateCIDRMap;
  static constexpr auto kDelete = &api::SARN::DeleteCIDRMap;
};

template <>
struct MapKind<api::GeoMap> {
  static constexpr const char* kRecord = "GeoMap";  // the write's member that holds the map
  static constexpr const char* kRead = "GetGeoMap";  // the read of a map by its name
  static constexpr const char* kReadName = "MapName";
  using Assignment = api::GeoAssignment;
  using Change = api::GeoMapChange;
  static constexpr const char* kType = "tivrak_sarn_geomap";
  static constexpr const char* kLabel = "geoMap";
  static constexpr const char* kTitle = "GeoMap";
  static constexpr const char* kImportName = "geomap";
  // Gives "geoMap read error" at delete, the same summary that a failed `ReadWith` or `Update`
  // read reports for this kind.
  static constexpr const char* kGoneAtDelete = "read error";
  static constexpr const char* kWhat = "SARN geographic map";
  static constexpr const char* kMembers = "countries";
  static constexpr bool kAttrMode = true;
  static constexpr const char* kDescription =
      "Manages a geographic map of a SARN domain: the datacenter that answers the clients of each group of "
      "countries.";
  static sdk::Schema Members() {
    return sdk::SetOf(sdk::String()).Optional().Description("ISO 3166 two-letter country codes.");
  }
  static auto& Of(Assignment& a) { return a.Countries; }
  static const auto& Of(const Assignment& a) { return a.Countries; }
  static constexpr auto kGet = &api::SARN::GetGeoMap;
  static constexpr auto kCreate = &api::SARN::CreateGeoMap;
  static constexpr auto kUpdate = &api::SARN::UpdateGeoMap;
  static constexpr auto kDelete = &api::SARN::DeleteGeoMap;
};

// ---- what every kind shares ----

template <typename T>
Val MembersVal(const json::List<T>& in) {
  // The result is a list in the platform's order, although the schema declares a set. `WriteState`
  // relies on that: it calls `List()` on it to reconcile it with the members already held.
  std::vector<Val> out;
  for (const T& v : in) {
    if constexpr (std::is_same_v<T, std::string>) {
      out.emplace_back(v);
    } else {
      out.push_back(Val::Int64(v));
    }
  }
  return Val(out);
}

// The reverse of `MembersVal`. It accepts a set or a list; a value of another kind, nil included,
// counts as no members. Whatever `out` held before is discarded.
template <typename T>
void PutMembers(const Val& v, json::List<T>& out) {
  out.clear();
  const std::vector<Val> items = v.AsSet()                      ? v.AsSet()->List()
                                 : v.kind() == Val::Kind::kList ? v.List()
                                                                : std::vector<Val>{};
  for (const Val& e : items) {
    if constexpr (std::is_same_v<T, std::string>) {
      // An element of the wrong kind becomes an empty string rather than being skipped, so the
      // output has as many elements as the input.
      out.push_back(e.kind() == Val::Kind::kString ? e.String() : std::string());
    } else {
      // A nil number becomes 0 for the same reason, and `Int()` is not called on it.
      out.push_back(e.IsNil() ? 0 : e.Int());
    }
  }
  // Runs for an empty result too, so an assignment without members carries a list marked as set,
  // not one merely left untouched.
  out.MarkSet();
}

// Stateless: the functions are static and work on the `ResourceData` passed in. `New` hands them
// to the SDK. Create, update and delete each read the map first, then write, check the change's
// status and wait for propagation; create and update finish with a read that refreshes the state.
template <typename M>
struct Map {
  using K = MapKind<M>;
  using A = typename K::Assignment;

  // Returns a `std::string` so that callers can write `Label() + " read error"`; adding two C
  // strings would not compile.
  static std::string Label() { return K::kLabel; }

  // The key and the old and new text are ignored: the answer comes from the whole `assignment`
  // lists, so it is the same for whichever nested attribute is asked about. Blocks are matched by
  // `datacenter_id`; only the member attribute goes through `ServersEqual`, while a nickname must
  // be equal as it stands.
  static bool AssignmentDiffSuppress(std::string_view, std::string_view, std::string_view,
                                     const sdk::ResourceData& d) {
    auto [prior, planned] = d.GetChange("assignment");
    return SameBlocks(prior, planned, "datacenter_id", [](const std::string& k, const Val& a, const Val& b) {
      return k == K::kMembers ? ServersEqual(a, b) : a == b;
    });
  }

  static const schemamap::Attrs& Rows() {
    using sdk::Int;
    using sdk::String;
    // Built once for each kind, on first use, and shared from then on; the returned reference
    // stays valid because the object is a function-local static.
    static const schemamap::Attrs rows = [] {
      sdk::Schema dc =
          sdk::ListOf(
              sdk::Block(
                  {{"datacenter_id",
                    Int().Required().Description(
                        "The ID of the datacenter that answers every client no assignment covers.")},
                   {"nickname", String().Optional().Description("A label for that datacenter, for people to "
                                                                "read; routing follows `datacenter_id`.")}}))
              .MaxItems(1);
      // Written as a list too, it may be written empty: the type's rule refuses that (New).
      dc = K::kAttrMode ? std::move(dc).Optional().AttrMode() : std::move(dc).Required();
      // Only `name` is linked to a record member with `From`. `WriteState` supplies
      // `default_datacenter` and `assignment` itself, and `domain` and `wait_on_complete` are not
      // part of the map's record, which is why `Import` has to set them.
      return schemamap::Attrs{{
          schemamap::Attr("domain", tf::RequiredText("The name of the domain that holds the map.").ForceNew()),
          schemamap::Attr("wait_on_complete",
                          sdk::Bool().Optional().Default(true).Description(kWaitOnCompleteText)),
          // A new name is a new map: an update would leave the old one behind, untracked.
          schemamap::Attr(
              "name",
              tf::RequiredText("The name that identifies the map within the domain; a change replaces the map.").ForceNew())
              .From(&M::Name),
          schemamap::Attr("default_datacenter",
                          std::move(dc).Description("The datacenter of every zone no assignment covers.")),
          schemamap::Attr(
              "assignment",
              sdk::ListOf(sdk::Block({{"datacenter_id",
                                       Int().Required().Description(
                                           "The ID of the datacenter that the assignment routes to.")},
                                      {"nickname", String().Required().Description(
                                                       "A label for that datacenter, for people to read; "
                                                       "routing follows `datacenter_id`.")},
                                      {K::kMembers, K::Members()}}))
                  .Optional()
                  .MatchedBy("datacenter_id")
                  .DiffSuppress(AssignmentDiffSuppress)
                  .Description("Datacenters and the zones assigned to them.")),
      }};
    }();
    return rows;
  }

  // What wrote each member of the map a create or an update sends.
  static void Tie(const Operation& op, bool create) {
    // Attribute names stand on the left, the record's member names on the right. The list covers
    // what `Populate` fills, so an attribute added there needs its pair here.
    TieObject(op, create, K::kRecord,
              {{"name", "Name"}, {"default_datacenter", "DefaultDatacenter"}, {"assignment", "Assignments"}});
    TieNamedRead(op, create, K::kRead, K::kReadName);
  }

  // The configuration decides the assignments sent: none configured, none sent.
  static void Populate(const sdk::ResourceData& d, M& m) {
    Put(d, "name", m.Name);
    // `Update` passes in a copy of the platform's map, so the old assignments must go first. With
    // two held and one configured, appending alone would send three.
    m.Assignments.clear();
    for (const Val& b : d.Get("assignment").List()) {
      A a;
      schemamap::detail::FromVal(At(b, "datacenter_id"), a.DatacenterID);
      schemamap::detail::FromVal(At(b, "nickname"), a.Nickname);
      PutMembers(At(b, K::kMembers), K::Of(a));
      m.Assignments.push_back(std::move(a));
    }
    // The default datacenter is replaced even when none is configured, so an update does not carry
    // over the one the platform held. For a create, `ValidateDefaultDC` has already refused an
    // empty list.
    const std::vector<Val> dcs = d.Get("default_datacenter").List();
    api::DatacenterBase dc;
    if (!dcs.empty()) {
      schemamap::detail::FromVal(At(dcs[0], "datacenter_id"), dc.DatacenterID);
      schemamap::detail::FromVal(At(dcs[0], "nickname"), dc.Nickname);
    }
    m.DefaultDatacenter = dc;
  }

  // The platform may list assignments in another order than the configuration: the test sees 3132
  // first on the platform and 3131 first in state. Pairing the blocks by `datacenter_id` instead
  // of by position keeps such a difference out of the plan.
  static Status WriteState(sdk::ResourceData& d, const M& m) {
    const Val assignments = Merged<A>(
        d.Get("assignment"), m.Assignments, "datacenter_id",
        [](const A& a) { return std::to_string(a.DatacenterID); },
        [](const Val& was, const A& a) {
          Val members = MembersVal(K::Of(a));
          // Members already in state guide the order of those just read. The held value may be a
          // set or a list, so both are turned into a vector; with nothing held, the platform's
          // members are taken as they come.
          const Val& held = At(was, K::kMembers);
          if (!held.IsNil()) {
            std::vector<Val> h = held.AsSet() ? held.AsSet()->List() : held.List();
            members = Val(ReconcileTerraformLists(h, members.List()));
          }
          return Block{{"datacenter_id", Val::Int64(a.DatacenterID)},
                       {"nickname", Val(a.Nickname)},
                       {K::kMembers, members}};
        });
    // Stays empty when the platform reports no default datacenter, and an empty list is then
    // written.
    std::vector<Val> dc;
    if (m.DefaultDatacenter) {
      dc.push_back(Val(Block{{"datacenter_id", Val::Int64(m.DefaultDatacenter->DatacenterID)},
                             {"nickname", Val(m.DefaultDatacenter->Nickname)}}));
    }
    return Rows().Write(d, m, {{"assignment", assignments}, {"default_datacenter", Val(dc)}});
  }

  // One of the kind's calls; every kind names a map by {name, domain} and writes one as {map, domain}.
  template <typename F>
  static auto Call(const Operation& op, F call, const ObjectID& id) {
    // The name comes first here, while the resource ID is written "domain:name".
    return ((*op.client).*call)(op.ctx, {id.name, id.domain});
  }
  template <typename F>
  static auto Call(const Operation& op, F call, const M& m, const std::string& domain) {
    // Serves create and update, which send the whole map; the overload above serves get and
    // delete, which need only its ID.
    return ((*op.client).*call)(op.ctx, {m, domain});
  }

  // The failure comes back as ready diagnostics, so `ReadWith`, `Update` and `Delete` can return
  // it directly. `Import` returns a `Status` and parses the ID itself.
  static std::variant<ObjectID, Diagnostics> SplitID(const sdk::ResourceData& d) {
    Result<ObjectID> id = ParseResourceStringID(d.Id());
    if (!id.ok()) return Fail(id.error());
    return *id;
  }

  // `remove_gone` decides what a missing map means. On a refresh it is dropped from state;
  // straight after a create or update it is an error, since a map just written should be there.
  static Diagnostics ReadWith(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                              bool remove_gone) {
    Operation op(ctx, meta, fmt::format("resourceSARNv1{}Read", Label()));
    op.log->Debugf("Reading {}: {}", Label(), d.Id());
    auto parsed = SplitID(d);
    if (auto* failed = std::get_if<Diagnostics>(&parsed)) return *failed;
    Result<M> m = Call(op, K::kGet, std::get<ObjectID>(parsed));
    if (!m.ok()) {
      // Only a not-found answer removes the map. Another failure, such as a 500, is reported and
      // leaves the state alone.
      if (remove_gone && Is(m.error(), api::ErrNotFound)) return RemoveGone(d, K::kWhat);
      return Failed(op, Label() + " read error", m.error());
    }
    if (Status st = WriteState(d, *m); !st.ok()) return Fail(st.error());
    op.log->Debugf("READ {}", json::Marshal(*m).value_or(""));
    return {};
  }

  static Diagnostics Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    return ReadWith(ctx, d, meta, true);
  }

  // With `wait_on_complete` false this returns empty diagnostics at once, and the caller carries
  // on as if the wait had succeeded. Otherwise the step names the wait: for an AS map, "create"
  // gives "asMap create" and the summary "asMap create error".
  static Diagnostics Waited(const Operation& op, const sdk::ResourceData& d, std::string_view domain,
                            Duration interval, std::string_view step) {
    if (!d.Get("wait_on_complete").Bool()) return {};
    const std::string verb = fmt::format("{} {}", Label(), step);
    return AwaitPropagation(op, domain, interval, verb, verb + " error",
                            fmt::format("{} {}", K::kWhat, d.Id()));
  }

  // The order matters: look for an existing map, make sure the default datacenter exists, send the
  // map, store its ID, and only then judge the status and wait.
  static Diagnostics Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                            const Duration& interval) {
    Operation op(ctx, meta, fmt::format("resourceSARNv1{}Create", Label()));
    Tie(op, true);
    Result<std::string> domain = tf::GetStringValue("domain", d);
    if (!domain.ok()) return Fail(domain.error());
    Result<std::string> name = tf::GetStringValue("name", d);
    if (!name.ok()) return Fail(name.error());
    // Here a missing map is the good case. A map that is found ends the create with the import
    // hint, and a read that failed for another reason ends it with an error, so nothing is created
    // while it is unknown whether the name is taken.
    Result<M> held = Call(op, K::kGet, {*domain, *name});
    if (FoundHeld(op, held)) {
      const std::string hint = fmt::format(
          "{} with provided `name` for specific `domain` already exists. Please import specific {} using "
          "following command: terraform import {}.<your_resource_name> \"{}:{}\"",
          K::kTitle, K::kImportName, K::kType, *domain, *name);
      op.log->Errorf("{}", hint);
      return Fail(Label() + " already exists error", hint);
    }
    if (UnreadHeld(op, held)) return Failed(op, Label() + " read error", held.error());
    op.log->Infof("Creating {} [{}] in domain [{}]", Label(), *name, *domain);
    // Comes before the create because the map refers to this datacenter by its ID, and because
    // 5400 may have to be made first.
    if (Status st = ValidateDefaultDC(op, d.Get("default_datacenter").List(), *domain); !st.ok())
      return Failed(op, "Default datacenter validation error", st.error());
    M m;
    Populate(d, m);
    op.log->Debugf("Proposed New {}: [{}]", Label(), json::Marshal(m).value_or(""));
    Result<typename K::Change> made = Call(op, K::kCreate, m, *domain);
    if (!made.ok()) return Failed(op, Label() + " create error", made.error());
    // From here the map exists: a refusal or a failed wait leaves it in state (tainted).
    const std::string id = fmt::format("{}:{}", *domain, made->Resource ? made->Resource->Name : *name);
    op.log->Debugf("Generated {} Id: {}", Label(), id);
    d.SetId(id);
    if (auto refused = Refused(op, made->Status)) return *refused;
    // An error ends the create here, with the ID already set. Otherwise the wait's diagnostics are
    // passed on together with those of the final read.
    Diagnostics waited = Waited(op, d, *domain, interval, "create");
    if (waited.HasError()) return waited;
    return Then(std::move(waited), ReadWith(ctx, d, meta, false));
  }

  static Diagnostics Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                            const Duration& interval) {
    Operation op(ctx, meta, fmt::format("resourceSARNv1{}Update", Label()));
    Tie(op, false);
    op.log->Debugf("UPDATE {}: {}", Label(), d.Id());
    // Set before the first step that can fail and lifted only once the platform has accepted the
    // change. As in Terraform's plugin SDK, an early return in between keeps the planned values
    // out of state; a wait that fails later does not undo them.
    d.Partial(true);
    auto parsed = SplitID(d);
    if (auto* failed = std::get_if<Diagnostics>(&parsed)) return *failed;
    const ObjectID id = std::get<ObjectID>(parsed);
    Result<M> held = Call(op, K::kGet, id);
    if (!held.ok()) return Failed(op, Label() + " read error", held.error());
    // Starts from the platform's map, so record members that `Populate` does not touch are sent
    // back as they were read.
    M m = *held;
    Populate(d, m);
    op.log->Debugf("{} PROPOSED: {}", Label(), json::Marshal(m).value_or(""));
    Result<typename K::Change> updated = Call(op, K::kUpdate, m, id.domain);
    if (!updated.ok()) return Failed(op, Label() + " update error", updated.error());
    if (auto refused = Refused(op, updated->Status)) return *refused;
    d.Partial(false);
    Diagnostics waited = Waited(op, d, id.domain, interval, "update");
    if (waited.HasError()) return waited;
    return Then(std::move(waited), ReadWith(ctx, d, meta, false));
  }

  // The state lets go of the map only at the end or through `FailedAtDelete`, so a refused change
  // or a failed wait keeps it there and the destroy can be run again.
  static Diagnostics Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                            const Duration& interval) {
    Operation op(ctx, meta, fmt::format("resourceSARNv1{}Delete", Label()));
    op.log->Debugf("Deleting {}: {}", Label(), d.Id());
    auto parsed = SplitID(d);
    if (auto* failed = std::get_if<Diagnostics>(&parsed)) return *failed;
    const ObjectID id = std::get<ObjectID>(parsed);
    Result<M> held = Call(op, K::kGet, id);
    if (!held.ok()) {
      // The test shows both outcomes: a map already gone makes the delete succeed with no write
      // sent, while a 500 fails it with this summary and keeps the map in state.
      return FailedAtDelete(op, d, fmt::format("{} {}", Label(), K::kGoneAtDelete), K::kWhat, held.error());
    }
    Result<typename K::Change> deleted = Call(op, K::kDelete, id);
    // Takes the same path as the read, which also covers a map that disappears between the two
    // calls.
    if (!deleted.ok()) return FailedAtDelete(op, d, Label() + " delete error", K::kWhat, deleted.error());
    if (auto refused = Refused(op, deleted->Status)) return *refused;
    Diagnostics waited = Waited(op, d, id.domain, interval, "delete");
    if (waited.HasError()) return waited;
    d.SetId("");
    return waited;
  }

  static Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    Operation op(ctx, meta, fmt::format("resourceSARNv1{}Import", Label()));
    op.log->Infof("{} [{}] Import", Label(), d.Id());
    TIVRAK_ASSIGN_OR_RETURN(ObjectID id, ParseResourceStringID(d.Id()));
    TIVRAK_ASSIGN_OR_RETURN(M m, Call(op, K::kGet, id));
    // For "shop.sarn.net:m" this stores "shop.sarn.net". The domain comes from the ID because
    // `WriteState` does not write it.
    TIVRAK_RETURN_IF_ERROR(d.Set("domain", Val(id.domain)));
    // The platform does not know this setting, so import stores the schema's default, and a
    // configuration that leaves it out plans no change afterwards.
    TIVRAK_RETURN_IF_ERROR(d.Set("wait_on_complete", Val(true)));
    TIVRAK_RETURN_IF_ERROR(WriteState(d, m));
    op.log->Infof("{} [{}] [{}] Imported", Label(), d.Id(), d.Get("name").String());
    return Ok();
  }

  static sdk::Resource New(Duration interval) {
    // The interval reaches `Create`, `Update` and `Delete`, which wait for propagation; `Read` and
    // `Import` take none.
    sdk::Resource r = NewResource<Duration>(Rows().Schema(), interval, Create, Read, Update, Delete, Import);
    r.import_id = ObjectImportID("MAP_NAME").ImportID();
    r.destroys = tfplugin::value::Destroys::Deletes("the map from its domain, waiting, with "
                                                    "`wait_on_complete`, until the change has propagated");
    r.stated.push_back(HeldByDomain());
    r.description = K::kDescription;
    using tfplugin::value::Rule;
    // The summaries quoted in these rules repeat those that `Create` reports, so a change of
    // wording has to be made in both places.
    r.rules = {AlreadyHeld(Label() + " already exists error", "the domain"),
               Rule::Asks("A create refuses a `default_datacenter` that the domain does not hold, but for the "
                          "domain's default datacenter for maps (5400), which it creates.")
                   .Says("Default datacenter validation error")
                   .About({"default_datacenter"})
                   .At(tfplugin::value::RuleStep::kApply)};
    if constexpr (K::kAttrMode) {
      r.rules.push_back(Rule::Required("default_datacenter").Says("\"default_datacenter\": required field is not set"));
    }
    // Checks at compile time whether the row declares the name, which only the AS row does. The
    // test finds the two assignments still on the platform after an apply that removed them all is
    // refused.
    if constexpr (requires { K::kNeedsAssignments; }) {
      r.rules.push_back(Rule::Required("assignment").Says("ASMap: Assignments: cannot be blank"));
    }
    return r;
  }
};

}  // namespace

// Expects the raw `default_datacenter` list and looks at its first element only, which suffices
// because the schema allows one block at most.
Status ValidateDefaultDC(const Operation& op, const std::vector<Val>& dcs, std::string_view domain) {
  if (dcs.empty()) return Error::New("default Datacenter invalid");
  if (dcs[0].kind() != Val::Kind::kMap) return Error::New("invalid default_datacenter configuration");
  const Val& id = At(dcs[0], "datacenter_id");
  // The kind is tested before `Int()` is called, so a nil or textual ID is refused without being
  // read as a number. An ID of 0 is refused as well.
  if ((id.kind() != Val::Kind::kInt && id.kind() != Val::Kind::kInt64) || id.Int() == 0)
    return Error::New("default Datacenter ID invalid");
  // Three outcomes: present, missing, or an error. Keeping the error apart from "missing" means a
  // failed lookup does not lead to a datacenter being created.
  const auto exists = [&]() -> Result<bool> {
    Result<api::Datacenter> dc =
        op.client->GetDatacenter(op.ctx, {static_cast<int>(id.Int()), std::string(domain)});
    if (dc.ok()) return true;
    if (Is(dc.error(), api::ErrNotFound)) return false;
    return Errorf("MapCreate Unexpected error verifying Default Datacenter exists: {}", dc.error().Message());
  };
  // This first lookup takes no lock, so maps whose datacenter already exists do not queue behind
  // one another.
  TIVRAK_ASSIGN_OR_RETURN(bool found, exists());
  if (found) return Ok();
  // Only the maps' default datacenter may be created on demand. An ID such as 3999 stops here with
  // "default datacenter 3999 does not exist", before the map is sent.
  if (id.Int() != api::MapsDefaultDatacenterID)
    return Errorf("default datacenter {} does not exist", id.Int());
  // Under the datacenter-create lock, and looked up again: of several map creates in one domain,
  // only the first creates it.
  std::lock_guard lock(DatacenterCreateLock());
  // Another create may have made the datacenter while this one waited for the lock. The test
  // applies five maps at once and counts a single POST.
  TIVRAK_ASSIGN_OR_RETURN(found, exists());
  if (found) return Ok();
  Result<api::Datacenter> made = op.client->CreateMapsDefaultDatacenter(op.ctx, std::string(domain));
  if (!made.ok()) return Errorf("MapCreate failed on Default Datacenter check: {}", made.error().Message());
  return Ok();
}

// `Map` sits in an unnamed namespace, so these three functions are how other source files obtain
// the resources.
tfplugin::sdk::Resource ASMapResource(Duration interval) { return Map<api::ASMap>::New(interval); }
tfplugin::sdk::Resource CIDRMapResource(Duration interval) { return Map<api::CIDRMap>::New(interval); }
tfplugin::sdk::Resource GeoMapResource(Duration interval) { return Map<api::GeoMap>::New(interval); }

}  // namespace tivrak::provider::products::sarn
