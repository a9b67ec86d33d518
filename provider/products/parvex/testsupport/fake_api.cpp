/*
 * Plays the platform's HTTP API in memory: the constructor registers a handler for each route, and
 * the handlers answer from stored JSON. Creates and updates go through Store. An activation or
 * deletion only marks a configuration and sets a read count; Answer, run when a single
 * configuration is read, counts it down and then finishes the change, so progress depends on reads
 * and not on time. The remaining members let a test arrange and inspect the same state. Handlers
 * and those members take mu_ first, while Answer relies on its caller holding it.
 */
#include "provider/products/parvex/testsupport/fake_api.h"

#include <fmt/format.h>

#include <atomic>
#include <set>

// The platform's rules this fake keeps, each where its handler applies it:
// - a create and an update are sent with activation off ("activate=false"), and a configuration
//   that is not there answers 404;
// - an update takes the configuration whole: comments, properties, idle objects, addresses, alert
//   threshold and locations are all what the body says; it saves the configuration (SAVED) and
//   moves its last update date;
// - the platform keeps a contract without its prefix and gives each location the map of its
//   traffic type;
// - an activation puts each configuration in progress, active after a number of reads;
// - a deletion goes on in the background (202), done after a number of reads; where the platform
//   does not allow it, it is refused (403);
// - the property list leaves out, when asked for unused ones, those a configuration serves.
namespace tivrak::provider::products::parvex::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

namespace {

const std::string kBase = "/parvex/v1";

const fp::Problems Problem({.type_prefix = "/parvex/error-types/", .instance = "/parvex/error-instances/1"});

fp::Reply NotFound(int64_t id) {
  return Problem.Typed(404, "not-found", "Not Found", "configuration " + std::to_string(id) + " does not exist");
}

// The platform keeps contract IDs without their prefix.
std::string Unprefixed(std::string contract) {
  return contract.rfind("ctr_", 0) == 0 ? contract.substr(4) : contract;
}

// What a saved body becomes on the platform.
void Store(const json& sent, json& to) {
  // A key the body leaves out becomes null rather than keeping its old value, because an update
  // replaces the whole. The checks below turn null into an empty list or false; comments stay
  // null.
  for (const char* key : {"comments", "propertyIds", "retainIdleObjects", "notificationEmails"}) {
    to[key] = sent.contains(key) ? sent[key] : json();
  }
  if (!to["propertyIds"].is_array()) to["propertyIds"] = json::array();
  if (!to["notificationEmails"].is_array()) to["notificationEmails"] = json::array();
  if (!to["retainIdleObjects"].is_boolean()) to["retainIdleObjects"] = false;
  // Without a threshold in the body the key is removed, so an answer shows no threshold instead of
  // an old one.
  if (sent.contains("capacityAlertsThreshold")) {
    to["capacityAlertsThreshold"] = sent["capacityAlertsThreshold"];
  } else {
    to.erase("capacityAlertsThreshold");
  }
  json locations = json::array();
  for (const json& l : sent.value("locations", json::array())) {
    json stored = l;
    // Traffic type 7 gives "map-7", the same name the built-in locations list for it. A map name
    // in the body is overwritten.
    stored["mapName"] = "map-" + std::to_string(l.value("trafficTypeId", int64_t{0}));
    locations.push_back(stored);
  }
  to["locations"] = locations;
  to["status"] = "SAVED";
  to["lastUpdatedBy"] = "tf-user";
  // The counter is shared by all instances in the process, whose separate locks do not guard it,
  // hence the atomic.
  static std::atomic<int> writes{0};
  const int n = ++writes;
  // Each write moves the time by one second so that a test can see the date change: write 1 gives
  // 07:00:01 and write 75 gives 07:01:15. The remainder keeps the hour between 7 and 22.
  to["lastUpdatedDate"] =
      fmt::format("2024-05-06T{:02}:{:02}:{:02}Z", 7 + n / 3600 % 16, n / 60 % 60, n % 60);
}

}  // namespace

// The count is used up before the status moves. With 2 reads left, two reads still answer
// IN_PROGRESS and the third answers ACTIVE; with 0 the first read does. A deletion runs the same
// way, ending in 404.
fp::Reply FakeAPI::Answer(int64_t id) {
  std::optional<Config> c = configs_.Get(id);
  if (!c) return NotFound(id);
  if (c->reads_left > 0) {
    configs_.Change(id, [](Config& x) { --x.reads_left; });
  } else if (c->body["status"] == "IN_PROGRESS") {
    configs_.Change(id, [](Config& x) {
      x.body["status"] = "ACTIVE";
      x.body["lastActivatedBy"] = "tf-user";
      x.body["lastActivatedDate"] = "2024-05-07T07:08:09Z";
    });
    // c is a copy taken before the change, so it is fetched again for the answer to show the new
    // status.
    c = configs_.Get(id);
  } else if (c->body["status"] == "DELETE_IN_PROGRESS") {
    configs_.Remove(id);
    return NotFound(id);
  }
  return fp::Reply(200, c->body.dump());
}

// Starts with one capacity, two locations and one property, which the setters can replace, and
// with no configurations. The handlers capture this, so the object must stay in place for as long
// as the platform may call them.
FakeAPI::FakeAPI(fp::FakePlatform& platform)
    : capacities_(json::array({{{"locationId", 1},
                                {"locationName", "US East"},
                                {"contractId", "C-1"},
                                {"type", "MEDIA"},
                                {"approvedCapacity", {{"value", 100}, {"unit", "TB"}}},
                                {"assignedCapacity", {{"value", 10}, {"unit", "TB"}}},
                                {"unassignedCapacity", {{"value", 90}, {"unit", "TB"}}}}})),
      locations_(json::array(
          {{{"locationId", 1},
            {"locationName", "US East"},
            {"multiCdnLocationId", "us-east"},
            {"trafficTypes",
             {{{"trafficTypeId", 7}, {"trafficType", "LIVE"}, {"mapName", "map-7"}},
              {{"trafficTypeId", 8}, {"trafficType", "LIVE_VOD"}, {"mapName", "map-8"}}}}},
           {{"locationId", 2},
            {"locationName", "US West"},
            {"multiCdnLocationId", "us-west"},
            {"trafficTypes", {{{"trafficTypeId", 9}, {"trafficType", "LIVE"}, {"mapName", "map-9"}}}}}})),
      properties_(json::array({{{"propertyId", 100},
                                {"type", "MEDIA"},
                                {"propertyName", "media.example.com"},
                                {"contractId", "C-1"},
                                {"groupId", 11}}})) {
  const std::string all = kBase + "/configurations";
  platform.Handle("POST", all, [this](const fp::RecordedRequest& r) {
    if (fp::QueryValue(r.raw_query, "activate") != "false") return Problem.Typed(400, "bad-request", "Bad Request", "activate");
    // With exceptions turned off, a body that is not JSON comes back as a discarded value and can
    // be answered with 400.
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded()) return Problem.Typed(400, "bad-request", "Bad Request", "not JSON");
    std::lock_guard lock(mu_);
    json c{{"configName", b.value("configName", "")}, {"contractId", Unprefixed(b.value("contractId", ""))}};
    Store(b, c);
    // The body has to carry its own ID, so an empty record is added first to obtain one and then
    // replaced. Both steps run under one lock, so no other request sees the empty record.
    const int64_t id = configs_.Add({});
    c["configId"] = id;
    configs_.Put(id, {c, 0});
    return fp::Reply(201, c.dump());
  });
  platform.Handle("GET", all, [this](const fp::RecordedRequest&) {
    std::lock_guard lock(mu_);
    json list = json::array();
    // A listing does not count as a read: it shows each body as it stands and moves no activation
    // or deletion forward.
    for (const auto& [id, c] : configs_.All()) list.push_back(c.body);
    return fp::Reply(200, json{{"configurations", list}}.dump());
  });
  platform.Handle("GET", all + "/\\d+", [this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    return Answer(std::stoll(fp::Segments(r.path, kBase + "/configurations/")[0]));
  });
  platform.Handle("PUT", all + "/\\d+", [this](const fp::RecordedRequest& r) {
    if (fp::QueryValue(r.raw_query, "activate") != "false") return Problem.Typed(400, "bad-request", "Bad Request", "activate");
    const int64_t id = std::stoll(fp::Segments(r.path, kBase + "/configurations/")[0]);
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded()) return Problem.Typed(400, "bad-request", "Bad Request", "not JSON");
    std::lock_guard lock(mu_);
    std::optional<Config> c = configs_.Get(id);
    if (!c) return NotFound(id);
    // Store leaves the name, contract and ID alone, so these survive an update whatever the body
    // says. The status returns to SAVED even for an active configuration.
    Store(b, c->body);
    configs_.Put(id, *c);
    return fp::Reply(200, c->body.dump());
  });
  platform.Handle("DELETE", all + "/\\d+", [this](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, kBase + "/configurations/")[0]);
    std::lock_guard lock(mu_);
    // A configuration that does not exist answers 404 even while deletions are refused, and a
    // refusal leaves the record unchanged.
    if (!configs_.Has(id)) return NotFound(id);
    if (refuse_deletion_) return Problem.Typed(403, "forbidden", "Forbidden", "deletion not allowed");
    // The record stays, and still counts in size(), until a later read in Answer removes it.
    configs_.Change(id, [this](Config& c) {
      c.body["status"] = "DELETE_IN_PROGRESS";
      c.reads_left = deletion_reads_;
    });
    return fp::Reply(202, "");
  });
  platform.Handle("POST", all + "/activate", [this](const fp::RecordedRequest& r) {
    json b = json::parse(r.body, nullptr, false);
    // Looking up a missing key in a JSON object yields null, so a body without the list is
    // answered with 400 too.
    if (b.is_discarded() || !b["configurationIds"].is_array()) {
      return Problem.Typed(400, "bad-request", "Bad Request", "configurationIds");
    }
    std::lock_guard lock(mu_);
    std::vector<int64_t> ids = b["configurationIds"].get<std::vector<int64_t>>();
    // Every ID is checked before the first change. A request for a known and an unknown ID answers
    // 404, activates neither and is not recorded.
    for (int64_t id : ids) {
      if (!configs_.Has(id)) return NotFound(id);
    }
    for (int64_t id : ids) {
      configs_.Change(id, [this](Config& c) {
        c.body["status"] = "IN_PROGRESS";
        c.reads_left = activation_reads_;
      });
    }
    // One entry for each accepted request, so a test can tell one activation of two configurations
    // from two activations of one.
    activations_.push_back(ids);
    return fp::Reply(204, "");
  });
  platform.Handle("GET", kBase + "/capacity", [this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    json out = json::array();
    const std::string q = r.raw_query;
    for (const json& c : capacities_) {
      // Only the contracts asked for, when any are.
      if (q.find("contractIds=") == std::string::npos ||
          q.find("contractIds=" + c.value("contractId", "")) != std::string::npos) {
        out.push_back(c);
      }
    }
    return fp::Reply(200, json{{"capacities", out}}.dump());
  });
  platform.Handle("GET", kBase + "/locations", [this](const fp::RecordedRequest&) {
    std::lock_guard lock(mu_);
    return fp::Reply(200, json{{"locations", locations_}}.dump());
  });
  platform.Handle("GET", kBase + "/properties", [this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    json out = json::array();
    const bool unused = fp::QueryValue(r.raw_query, "unused") == "true";
    // Only the contracts asked for, when any are, with or without their prefix.
    const auto bare = [](std::string id) { return id.rfind("ctr_", 0) == 0 ? id.substr(4) : id; };
    std::set<std::string> contracts;
    for (const std::string& c : fp::QueryAll(r.raw_query, "contractIds")) contracts.insert(bare(c));
    for (const json& p : properties_) {
      if (!contracts.empty() && !contracts.count(bare(p.value("contractId", "")))) continue;
      bool taken = false;
      for (const auto& [id, c] : configs_.All()) {
        // Configurations hold property IDs as strings while the property list holds numbers, so
        // 100 is compared as "100". The body is read as const here, so each stored one must have
        // the key propertyIds; Store writes it, but a body passed to Add has to bring it.
        for (const json& pid : c.body["propertyIds"]) taken = taken || pid == std::to_string(p.value("propertyId", 0));
      }
      // A configuration whose deletion is still going on keeps its properties taken until its
      // record is gone.
      if (!unused || !taken) out.push_back(p);
    }
    return fp::Reply(200, json{{"properties", out}}.dump());
  });
}

// Applies to later activations and also resets those in progress, so a test can hold one back with
// a high number and then let it finish on the next read with 0.
void FakeAPI::set_activation_reads(int n) {
  std::lock_guard lock(mu_);
  activation_reads_ = n;
  for (const auto& [id, c] : configs_.All()) {
    if (c.body["status"] == "IN_PROGRESS") configs_.Change(id, [n](Config& x) { x.reads_left = n; });
  }
}
void FakeAPI::set_deletion_reads(int n) {
  std::lock_guard lock(mu_);
  deletion_reads_ = n;
  for (const auto& [id, c] : configs_.All()) {
    if (c.body["status"] == "DELETE_IN_PROGRESS") configs_.Change(id, [n](Config& x) { x.reads_left = n; });
  }
}
// Only new deletion requests are refused; one already in progress still runs to its end.
void FakeAPI::set_refuse_deletion(bool on) {
  std::lock_guard lock(mu_);
  refuse_deletion_ = on;
}
void FakeAPI::set_capacities(json capacities) {
  std::lock_guard lock(mu_);
  capacities_ = std::move(capacities);
}
void FakeAPI::set_locations(json locations) {
  std::lock_guard lock(mu_);
  locations_ = std::move(locations);
}
void FakeAPI::set_properties(json properties) {
  std::lock_guard lock(mu_);
  properties_ = std::move(properties);
}

// The type is added to every location of that name, and a name that matches none changes nothing.
void FakeAPI::AddTrafficType(const std::string& location, json traffic_type) {
  std::lock_guard lock(mu_);
  for (json& l : locations_) {
    if (l.value("locationName", "") == location) l["trafficTypes"].push_back(traffic_type);
  }
}

// Stores the body as given apart from its ID, without passing it through Store: no defaults, map
// names or status are filled in. The read count starts at 0, so a body given as IN_PROGRESS turns
// ACTIVE on its first read.
int64_t FakeAPI::Add(json configuration, std::optional<int64_t> given) {
  std::lock_guard lock(mu_);
  const int64_t id = given ? *given : configs_.Add({});
  configuration["configId"] = id;
  configs_.Put(id, {std::move(configuration), 0});
  return id;
}
// Unlike a read through the API, this uses up no read count, so a test can look at a configuration
// without moving it forward.
std::optional<json> FakeAPI::Get(int64_t id) const {
  std::lock_guard lock(mu_);
  std::optional<Config> c = configs_.Get(id);
  return c ? std::optional<json>(c->body) : std::nullopt;
}
// The callback runs with mu_ held, so it should work on the JSON it gets and not call back into
// this object.
void FakeAPI::Change(int64_t id, const std::function<void(json&)>& change) {
  std::lock_guard lock(mu_);
  configs_.Change(id, [&](Config& c) { change(c.body); });
}
// Takes the record away at once, with no deletion in progress, as if it had vanished outside the
// provider.
void FakeAPI::Remove(int64_t id) {
  std::lock_guard lock(mu_);
  configs_.Remove(id);
}
size_t FakeAPI::size() const {
  std::lock_guard lock(mu_);
  return configs_.size();
}
// Returns a copy, in the order the requests were accepted, which later activations do not alter.
std::vector<std::vector<int64_t>> FakeAPI::Activations() const {
  std::lock_guard lock(mu_);
  return activations_;
}

}  // namespace tivrak::provider::products::parvex::testsupport
