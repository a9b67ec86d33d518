/*
 * Implements a small Terraform provider over an in-memory backend, with one resource and one data
 * source that lists the names of stored things. Configuring the provider hands out the shared
 * backend as Meta, and the resource functions get it back through Of. Create and Update turn
 * resource data into a Thing, store it, and finish with Read, which writes the stored values and
 * the computed ones back into the data. The backend's mutex guards all of this and is not
 * recursive, so it must be released before Read is called. Groups are stored without their "grp_"
 * prefix and shown with it. SaveBackend and LoadBackend turn the backend into JSON text and back,
 * so that it can outlive a process.
 */
#include "testing/sdktestprovider/sdk_test_provider.h"

#include <nlohmann/json.hpp>

#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::testing::sdktestprovider {

namespace sdk = tfplugin::sdk;
using sdk::Diagnostics;
using sdk::Meta;
using sdk::ResourceData;
using sdk::Val;

namespace {

// Removes one leading prefix if there is one: "grp_7" and "7" both give "7". A prefix further
// inside the string is left alone.
std::string StripGroup(const std::string& s) { return s.rfind("grp_", 0) == 0 ? s.substr(4) : s; }
// Strips before adding, so a value that already has the prefix does not get a second one: "7" and
// "grp_7" both give "grp_7". An empty value stays empty.
std::string AddGroup(const Val& v) { return v.String().empty() ? "" : "grp_" + StripGroup(v.String()); }

bool GroupPrefixSuppress(std::string_view, std::string_view o, std::string_view n, const ResourceData&) {
  return StripGroup(std::string(o)) == StripGroup(std::string(n));
}

bool CaseInsensitive(std::string_view, std::string_view o, std::string_view n, const ResourceData&) {
  // Strings of different length cannot match, and the check also keeps the index within both
  // strings in the loop.
  if (o.size() != n.size()) return false;
  for (size_t i = 0; i < o.size(); ++i) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    if (std::tolower(static_cast<unsigned char>(o[i])) != std::tolower(static_cast<unsigned char>(n[i]))) return false;
  }
  return true;
}

// Identity of a host is its pair of names; the computed status stays out.
int HashHost(const Val& v) { return sdk::HashString(v["from"].String() + "." + v["to"].String()); }

// Meta must hold exactly a shared_ptr<Backend>, or the cast throws. The reference stays valid
// because meta keeps its own pointer after the temporary copy is gone.
Backend& Of(const Meta& meta) { return *std::any_cast<std::shared_ptr<Backend>>(meta); }

// Collects only what the user can configure. Computed values are left out, so version keeps its
// initial value and Update has to set it.
Thing FromData(const ResourceData& d) {
  Thing t;
  t.name = d.Get("name").String();
  t.group = StripGroup(d.Get("group_id").String());
  t.description = d.Get("description").String();
  for (const Val& r : d.Get("rule").List()) t.rules.push_back({r["port"].Int(), r["proto"].String()});
  for (const Val& h : d.Get("host").List()) t.hosts.push_back({h["from"].String(), h["to"].String()});
  for (const auto& [k, v] : d.Get("tags").Map()) t.tags[k] = v.String();
  t.auto_pin = d.Get("auto_pin").Bool();
  return t;
}

Diagnostics Read(const Context&, ResourceData& d, const Meta& meta) {
  Backend& b = Of(meta);
  // Read takes the lock itself, so a caller that still holds it would deadlock.
  std::lock_guard<std::mutex> lock(b.mu);
  auto it = b.things.find(d.Id());
  if (it == b.things.end()) {
    // Clearing the id is how an SDK read reports that the thing no longer exists; Terraform then
    // drops it from the state and plans a create.
    d.SetId("");
    return {};
  }
  const Thing& t = it->second;
  std::vector<Val> rules, hosts;
  for (const Rule& r : t.rules) {
    // rule_id is derived from the port, for example "r80", and is not stored. The same goes for a
    // host's status below, which is always "ready".
    rules.push_back(std::map<std::string, Val>{
        {"port", Val(r.port)}, {"proto", Val(r.proto)}, {"rule_id", Val("r" + std::to_string(r.port))}});
  }
  for (const Host& h : t.hosts) {
    hosts.push_back(std::map<std::string, Val>{{"from", Val(h.from)}, {"to", Val(h.to)}, {"status", Val("ready")}});
  }
  std::map<std::string, Val> tags;
  for (const auto& [k, v] : t.tags) tags.emplace(k, Val(v));
  for (auto [key, v] : std::vector<std::pair<const char*, Val>>{
           {"name", Val(t.name)},
           {"group_id", Val("grp_" + t.group)},
           {"description", Val(t.description)},
           {"rule", Val(rules)},
           {"host", Val(hosts)},
           {"tags", Val(tags)},
           {"auto_pin", Val(t.auto_pin)},
           {"version", Val(t.version)},
       }) {
    // Stops at the first attribute that the schema does not accept and reports it.
    if (Status st = d.Set(key, v); !st.ok()) return sdk::DiagFromErr(st.error());
  }
  return {};
}

Diagnostics Create(const Context& ctx, ResourceData& d, const Meta& meta) {
  Backend& b = Of(meta);
  {
    // The scope releases the lock before Read takes it again.
    std::lock_guard<std::mutex> lock(b.mu);
    // The counter only goes up, so the id of a deleted thing is not handed out again.
    std::string id = std::to_string(b.next_id++);
    b.things[id] = FromData(d);
    d.SetId(id);
  }
  return Read(ctx, d, meta);
}

Diagnostics Update(const Context& ctx, ResourceData& d, const Meta& meta) {
  Backend& b = Of(meta);
  {
    std::lock_guard<std::mutex> lock(b.mu);
    Thing t = FromData(d);
    // FromData does not carry the version, so the stored one is read before the assignment below
    // overwrites it: 1 becomes 2.
    t.version = b.things[d.Id()].version + 1;
    b.things[d.Id()] = t;
    ++b.updates;
  }
  return Read(ctx, d, meta);
}

Diagnostics Delete(const Context&, ResourceData& d, const Meta& meta) {
  Backend& b = Of(meta);
  std::lock_guard<std::mutex> lock(b.mu);
  // Erasing an id that is not there does nothing, so deleting a thing that is already gone
  // succeeds.
  b.things.erase(d.Id());
  return {};
}

// Any change but a description edit makes a new version.
Status NewVersion(const Context&, sdk::ResourceDiff& d, const Meta&) {
  // Without an id this is a create, and there is no earlier version to count on from.
  if (d.Id().empty()) return Ok();
  for (const std::string& k : d.GetChangedKeysPrefix("")) {
    // The first key that counts is enough. Marking version as computed makes the plan show it as
    // unknown, so the value that Update raises does not contradict the old number. The version key
    // itself must not count as a change.
    if (k != "description" && k != "version") return d.SetNewComputed("version");
  }
  return Ok();
}

sdk::Resource ThingResource() {
  sdk::Resource r;
  r.schema = {
      {"name", sdk::String().Required().ForceNew().Description("The thing's name")},
      {"group_id", sdk::String().Required().Stored({AddGroup, GroupPrefixSuppress})},
      {"description", sdk::String().Optional().DiffSuppress(CaseInsensitive)},
      {"rule", sdk::ListOf(sdk::Block({
                               {"port", sdk::Int().Required().Validate(sdk::IntBetween(1, 65535))},
                               {"proto", sdk::String().Optional().Default("tcp").Validate(
                                             sdk::StringInSlice({"tcp", "udp"}, false))},
                               {"rule_id", sdk::String().Computed()},
                           }))
                   .Optional()
                   .MaxItems(2)},
      {"host", sdk::SetOf(sdk::Block({
                              {"from", sdk::String().Required()},
                              {"to", sdk::String().Required()},
                              {"status", sdk::String().Computed()},
                          }))
                   .Optional()
                   .Hash(HashHost)},
      {"tags", sdk::MapOf(sdk::String()).Optional()},
      {"auto_pin", sdk::Bool().Optional()},
      {"version", sdk::Int().Computed()},
  };
  // Each upgrader is keyed by the version it starts from and raises the state by one, so version 0
  // state passes through both and version 1 state only through the second.
  r.schema_version = 2;
  r.state_upgraders = {
      // Version 0 stored the group without prefix under "group".
      {0, [](const Context&, nlohmann::json raw, const Meta&) -> Result<nlohmann::json> {
         if (raw.contains("group") && raw["group"].is_string()) {
           raw["group_id"] = "grp_" + raw["group"].get<std::string>();
         }
         // Removed even when it was not a string, because the current schema has no attribute of
         // that name.
         raw.erase("group");
         return raw;
       }},
      // Version 2 pins by default.
      {1, [](const Context&, nlohmann::json raw, const Meta&) -> Result<nlohmann::json> {
         // Null counts as absent, but an explicit false is kept.
         if (!raw.contains("auto_pin") || raw["auto_pin"].is_null()) raw["auto_pin"] = true;
         return raw;
       }},
  };
  r.create = Create;
  r.read = Read;
  r.update = Update;
  r.delete_ = Delete;
  // Takes the id given to the import as the resource id and leaves the other attributes to Read.
  r.importer = sdk::PassthroughImporter();
  r.customize_diff = sdk::CustomizeDiffAll({NewVersion});
  // Defaults that a timeouts block in the configuration can override, as in the tests that set
  // create to "5m".
  r.timeouts = sdk::ResourceTimeout{.create = std::chrono::minutes(10), .delete_ = std::chrono::minutes(5)};
  return r;
}

sdk::Resource ThingsDataSource() {
  sdk::Resource r;
  r.schema = {
      {"group_id", sdk::String().Optional()},
      {"names", sdk::ListOf(sdk::String()).Computed()},
  };
  r.read = [](const Context&, ResourceData& d, const Meta& meta) -> Diagnostics {
    Backend& b = Of(meta);
    std::lock_guard<std::mutex> lock(b.mu);
    // Accepts the group with or without the prefix, since things are stored without it.
    std::string group = StripGroup(d.Get("group_id").String());
    std::vector<std::string> names;
    for (const auto& [id, t] : b.things) {
      // An empty group selects everything. Names come out in the order of the ids as strings, so
      // "10" comes before "2".
      if (group.empty() || t.group == group) names.push_back(t.name);
    }
    // The fixed part keeps the id from being empty when no group is given, as an empty id would
    // mean that nothing was found.
    d.SetId("things-" + group);
    if (Status st = d.Set("names", Val(names)); !st.ok()) return sdk::DiagFromErr(st.error());
    return {};
  };
  return r;
}

}  // namespace

// The configure function holds its own pointer, so the backend lives at least as long as the
// provider, and providers made from the same pointer share their things.
std::shared_ptr<sdk::Provider> NewProvider(std::shared_ptr<Backend> backend) {
  return std::make_shared<sdk::Provider>(sdk::Provider::Definition{
      .schema = {{"label", sdk::String().Optional()}},
      .resources = {{kThing, ThingResource()}},
      .data_sources = {{kThings, ThingsDataSource()}},
      .configure = [backend](const Context&, ResourceData&) -> std::pair<Meta, Diagnostics> {
        return {Meta(backend), {}};
      },
  });
}

// Equal contents give equal text, because both the map and the JSON objects are sorted by key. The
// plug-in's main relies on this to see whether anything changed. The parameter is not const
// because the mutex has to be locked.
std::string SaveBackend(Backend& backend) {
  std::lock_guard<std::mutex> lock(backend.mu);
  nlohmann::json things = nlohmann::json::object();
  for (const auto& [id, t] : backend.things) {
    nlohmann::json rules = nlohmann::json::array(), hosts = nlohmann::json::array();
    for (const Rule& r : t.rules) rules.push_back({{"port", r.port}, {"proto", r.proto}});
    for (const Host& h : t.hosts) hosts.push_back({{"from", h.from}, {"to", h.to}});
    // rule_id and status are not saved, as Read derives them again.
    things[id] = {{"name", t.name},   {"group", t.group}, {"description", t.description}, {"rules", rules},
                  {"hosts", hosts},   {"tags", t.tags},   {"auto_pin", t.auto_pin},       {"version", t.version}};
  }
  return nlohmann::json{{"next_id", backend.next_id}, {"updates", backend.updates}, {"things", things}}.dump();
}

// Everything is parsed into locals first, so a failure at any point returns false with the backend
// untouched. A missing key or a wrong type throws and counts as malformed; extra keys are ignored.
bool LoadBackend(std::string_view text, Backend& backend) {
  try {
    auto j = nlohmann::json::parse(text);
    std::map<std::string, Thing> things;
    for (const auto& [id, o] : j.at("things").items()) {
      Thing t;
      o.at("name").get_to(t.name);
      o.at("group").get_to(t.group);
      o.at("description").get_to(t.description);
      for (const auto& r : o.at("rules")) t.rules.push_back({r.at("port").get<int64_t>(), r.at("proto").get<std::string>()});
      for (const auto& h : o.at("hosts")) t.hosts.push_back({h.at("from").get<std::string>(), h.at("to").get<std::string>()});
      o.at("tags").get_to(t.tags);
      o.at("auto_pin").get_to(t.auto_pin);
      o.at("version").get_to(t.version);
      things.emplace(id, std::move(t));
    }
    int next_id = j.at("next_id").get<int>();
    int updates = j.at("updates").get<int>();
    // Locked only once parsing has succeeded, so that the three fields change together for anyone
    // else who takes the lock.
    std::lock_guard<std::mutex> lock(backend.mu);
    backend.things = std::move(things);
    backend.next_id = next_id;
    backend.updates = updates;
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace tivrak::testing::sdktestprovider
