/*
 * Plays the platform's API from in-memory stores: domains by name, datacenters by domain and ID,
 * and the other objects by domain and a "kind/name" key. A request passes the header check set up
 * in the constructor, then a handler that refuses what the platform would, fills in defaults,
 * stores the result and answers with a change status. A domain's record is kept without what it
 * holds: TakeHeld splits a written domain into the stores and WholeDomain joins it again. Tests
 * seed the stores and arm refusals or delays through the functions at the end; mu_ guards the
 * counters and those settings.
 */
#include "provider/products/sarn/testsupport/fake_sarn.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// The platform's rules this fake keeps, each where its handler applies it:
// - every request but a bulk delete's status names the versioned media type (Accept, and
//   Content-Type with a body), else 406 or 415;
// - a domain is made with a contract and a group, each without its prefix, and its name is held
//   once (409); a domain, a datacenter or an object it holds that is not there answers 404;
// - a domain is read and written whole: its GET carries its datacenters, properties, resources and
//   maps, and its PUT takes the domain whole, the lists it carries being all the domain then holds;
// - every write of a domain or a property changes its lastModified;
// - a datacenter is made with a nickname; the three default datacenters are made at their fixed
//   IDs, by a POST of an empty JSON text;
// - a map's default datacenter exists in its domain;
// - a write answered DENIED leaves an object as it was (a create stays made);
// - a deleted domain takes what it holds with it;
// - lists come back in the platform's own order (load servers, targets, tests, instances,
//   assignments), with what it fills in.
namespace tivrak::provider::products::sarn::testsupport {

namespace {

// The domain record's lists of what it holds, by the path segment of each kind.
const std::vector<std::pair<std::string, std::string>>& HeldLists() {
  // The first of each pair is the path segment, which also begins the object's key in objects_;
  // the second is the field in the domain's JSON. They differ for the maps, as in as-maps and
  // asMaps. A kind left out here would neither show in a domain's GET nor go away with the domain.
  static const std::vector<std::pair<std::string, std::string>> kLists = {
      {"properties", "properties"},
      {"resources", "resources"},
      {"as-maps", "asMaps"},
      {"cidr-maps", "cidrMaps"},
      {"geographic-maps", "geographicMaps"}};
  return kLists;
}

// A write's time of change, later at each write.
std::string NextModified() {
  // Shared by all fakes in the process. Write n is stamped n seconds after 10:00:00, so the 75th
  // gives 10:01:15; the hour stays within 10 to 23, and the times start over after 14 hours' worth
  // of writes.
  static std::atomic<int> writes{0};
  const int n = ++writes;
  return fmt::format("2026-12-27T{:02}:{:02}:{:02}.000+00:00", 10 + n / 3600 % 14, n / 60 % 60, n % 60);
}

namespace fp = testing::fakeplatform;
using nlohmann::json;

constexpr const char* kBase = "/config-sarn/v1/domains";
constexpr const char* kMediaType = "application/vnd.config-sarn.v1.7+json";

const fp::Problems Problem({.type_prefix = "https://problems.sarn.example.net/"});

fp::Reply Answer(int status, const json& body) { return fp::Reply(status, body.dump(), {}, kMediaType); }

// One self link; the flows read it back as links[0].href.
json Links(const std::string& href) { return json::array({{{"rel", "self"}, {"href", href}}}); }

// What the platform fills in on a domain it stores.
void DomainDefaults(json& d) {
  const json defaults = {{"servermonitorLivenessCount", 2},
                         {"servermonitorLoadCount", 1},
                         {"roundRobinPrefix", ""},
                         {"pingInterval", 60},
                         {"maxTTL", 3600},
                         {"minTTL", 0},
                         {"defaultHealthMax", 0},
                         {"mapUpdateInterval", 600},
                         {"maxProperties", 100},
                         {"maxResources", 9999},
                         {"maxTestTimeout", 60},
                         {"defaultHealthMultiplier", 0},
                         {"servermonitorPool", "default"},
                         {"defaultMaxUnreachablePenalty", 0},
                         {"defaultHealthThreshold", 0},
                         {"minTestInterval", 0},
                         {"pingPacketSize", 56},
                         {"defaultUnreachableThreshold", 0.1},
                         {"minPingableRegionFraction", 0.2}};
  // Only an absent field is filled: one sent as null stays null, unlike in DatacenterDefaults.
  for (const auto& [k, v] : defaults.items()) {
    if (!d.contains(k)) d[k] = v;
  }
  d["lastModified"] = NextModified();
  d["lastModifiedBy"] = "terraform";
  // What the domain holds lives in its own stores, and WholeDomain puts it back at each read. A
  // list left in the record would still be answered after its last object was removed, because
  // WholeDomain sets a list only when it has items. A caller that needs these lists must take them
  // before this call.
  d.erase("datacenters");
  for (const auto& [kind, list] : HeldLists()) d.erase(list);
  d.erase("status");
  d.erase("links");
}

void DatacenterDefaults(json& dc) {
  const json defaults = {{"pingInterval", 30},
                         {"pingPacketSize", 56},
                         {"scorePenalty", 0},
                         {"servermonitorLivenessCount", 2},
                         {"servermonitorLoadCount", 1},
                         {"servermonitorPool", "pool-1"},
                         {"virtual", true}};
  // A null counts as absent here, so a field the client sends as null comes back with the
  // platform's value.
  for (const auto& [k, v] : defaults.items()) {
    if (!dc.contains(k) || dc[k].is_null()) dc[k] = v;
  }
  // The platform keeps load servers in its own order.
  if (dc.contains("defaultLoadObject") && dc["defaultLoadObject"].contains("loadServers")) {
    // Ascending order: servers sent as b.example.net, a.example.net come back a first, which the
    // provider must not take for a change.
    auto& servers = dc["defaultLoadObject"]["loadServers"];
    if (servers.is_array()) std::sort(servers.begin(), servers.end());
  }
  // A client's links are not kept; each caller sets the stored ones after this call.
  dc.erase("links");
}

}  // namespace

// The registered handlers hold this, so the fake must stay alive while the platform can still pass
// it requests. Each handler tells the methods apart itself.
FakeSARN::FakeSARN(fp::FakePlatform& fp) {
  const std::string base = kBase;
  const auto checked = [this](auto handler) {
    return [this, handler](const Request& r) -> Reply {
      // Every request but the bulk-delete status names the API version it speaks.
      const bool status_of_delete = r.path.find("/delete-requests/") != std::string::npos;
      // The search includes the closing slash, so only a path with a request ID is exempt; the
      // POST to /delete-requests that starts a bulk delete is still checked.
      if (!status_of_delete && r.Header("Accept") != kMediaType)
        return Problem(406, "Not Acceptable", "Accept must be " + std::string(kMediaType));
      if (!status_of_delete && !r.body.empty() && r.Header("Content-Type") != kMediaType)
        return Problem(415, "Unsupported Media Type", "Content-Type must be " + std::string(kMediaType));
      return (this->*handler)(r);
    };
  };
  // The patterns overlap: /delete-requests also fits the last one, as if it were a domain's name.
  // Keep the general pattern last.
  fp.Handle("", base, checked(&FakeSARN::Domains));
  fp.Handle("", base + "/delete-requests(/[^/]+)?", checked(&FakeSARN::DeleteRequests));
  fp.Handle("", base + "/[^/]+/datacenters(/.*)?", checked(&FakeSARN::Datacenters));
  fp.Handle("", base + "/[^/]+/(properties|resources|as-maps|cidr-maps|geographic-maps)(/[^/]*)?",
            checked(&FakeSARN::Objects));
  fp.Handle("", base + "/[^/]+(/status/current)?", checked(&FakeSARN::DomainCall));
}

// Builds the status that goes with an answer: a write starts out PENDING, a read finds COMPLETE.
// It locks mu_ itself, so handlers call it outside their own locked blocks. Change IDs and
// bulk-delete request IDs draw on the same counter, so neither series is without gaps.
json FakeSARN::Status(bool write) {
  std::lock_guard lock(mu_);
  json st = {{"changeId", "c-" + std::to_string(next_request_++)},
             {"message", "Current configuration has been propagated to all SARN name servers"},
             {"passingValidation", true},
             {"propagationStatus", write ? "PENDING" : "COMPLETE"},
             {"propagationStatusDate", "2026-12-27T10:00:00.000+00:00"}};
  // A refusal armed by DenyNextWrite is used up by the first write that gets this far; reads leave
  // it armed. The handlers decide from the DENIED status whether to store the change.
  if (write && deny_) {
    st["propagationStatus"] = "DENIED";
    st["message"] = *deny_;
    st["passingValidation"] = false;
    deny_.reset();
  }
  return st;
}

// Joins the domain's record with what the stores hold for it. An unknown domain gives a JSON null,
// which DomainCall turns into 404.
json FakeSARN::WholeDomain(const std::string& name) const {
  std::optional<json> d = domains_.Get(name);
  if (!d) return nullptr;
  json out = *d;
  // The datacenters are an array even when there are none, while the other lists are left out when
  // empty.
  out["datacenters"] = json::array();
  for (const auto& [id, dc] : datacenters_.All()) {
    if (id.first == name) out["datacenters"].push_back(dc);
  }
  for (const auto& [kind, list] : HeldLists()) {
    json items = json::array();
    for (const auto& [id, o] : objects_.All()) {
      // rfind at position 0 is a prefix test: "resources/load" belongs to the kind "resources".
      if (id.first == name && id.second.rfind(kind + "/", 0) == 0) items.push_back(o);
    }
    if (!items.empty()) out[list] = std::move(items);
  }
  out["links"] = Links(std::string(kBase) + "/" + name);
  return out;
}

// Makes the lists in d all that the domain holds: the old entries are removed first, then those of
// d are stored. A list that d lacks counts as empty, so an empty object clears the domain, which
// RemoveDomain relies on. d must be a JSON object, since value() throws on anything else.
void FakeSARN::TakeHeld(const std::string& name, const json& d) {
  for (const auto& [id, dc] : datacenters_.All()) {
    if (id.first == name) datacenters_.Remove(id);
  }
  for (json dc : d.value("datacenters", json::array())) {
    if (!dc.is_object()) continue;
    // DatacenterDefaults erases the links, so they are saved before it and put back after; an
    // entry without any gets an empty array.
    const json links = dc.value("links", json::array());
    DatacenterDefaults(dc);
    dc["links"] = links;
    datacenters_.Put({name, dc.value("datacenterId", int64_t{0})}, dc);
  }
  for (const auto& [kind, list] : HeldLists()) {
    for (const auto& [id, o] : objects_.All()) {
      if (id.first == name && id.second.rfind(kind + "/", 0) == 0) objects_.Remove(id);
    }
    for (const json& o : d.value(list, json::array())) {
      // These objects are stored as the domain's body gives them, without the reordering that
      // Stored applies to an object written by itself.
      if (o.is_object()) objects_.Put({name, kind + "/" + o.value("name", "")}, o);
    }
  }
}

fp::Reply FakeSARN::Domains(const Request& r) {
  if (r.method == "GET") {
    json items = json::array();
    for (const auto& [name, d] : domains_.All()) {
      items.push_back({{"name", name},
                       {"status", "2026-12-27 10:00 GMT: Current configuration has been propagated"},
                       {"acgId", "1-ABC"},
                       {"lastModified", d.value("lastModified", "")},
                       {"lastModifiedBy", d.value("lastModifiedBy", "")},
                       {"changeId", "c-1"},
                       {"activationState", "COMPLETE"},
                       {"modificationComments", d.value("modificationComments", "")},
                       {"signAndServe", d.value("signAndServe", false)},
                       {"links", Links(std::string(kBase) + "/" + name)}});
    }
    return Answer(200, {{"items", items}});
  }
  if (r.method != "POST") return Problem(405, "Method Not Allowed");
  const std::optional<std::string> contract = fp::QueryValue(r.raw_query, "contractId");
  const std::optional<std::string> group = fp::QueryValue(r.raw_query, "gid");
  if (!contract || !group) return Problem(400, "Bad Request", "contractId and gid are required");
  // A configuration may write ctr_1-ABC and grp_42, but the query must carry 1-ABC and 42.
  if (contract->rfind("ctr_", 0) == 0 || group->rfind("grp_", 0) == 0)
    return Problem(400, "Bad Request", "contractId and gid take no prefix");
  // With exceptions switched off, a malformed body parses to a discarded value, which is no object
  // and so ends in the 400 below instead of a throw.
  json d = json::parse(r.body, nullptr, false);
  if (!d.is_object() || !d.contains("name")) return Problem(400, "Bad Request", "no domain");
  const std::string name = d["name"];
  if (domains_.Has(name)) return Problem(409, "Conflict", "domain " + name + " exists");
  // This drops any datacenters and objects named in the body: a new domain starts with none of its
  // own from the request.
  DomainDefaults(d);
  domains_.Put(name, d);
  return Answer(201, {{"resource", WholeDomain(name)}, {"status", Status(true)}});
}

fp::Reply FakeSARN::DomainCall(const Request& r) {
  // The segments after the base are the name alone, or the name, "status" and "current", so a
  // count of three marks a status query.
  const std::vector<std::string> parts = fp::Segments(r.path, std::string(kBase) + "/");
  const std::string& name = parts[0];
  if (parts.size() == 3) {  // status/current
    {
      // Counted before the domain is looked up, so a query for a missing domain counts too. The
      // block ends here because Status locks mu_ again.
      std::lock_guard lock(mu_);
      ++status_queries_[name];
    }
    if (!domains_.Has(name)) return Problem(404, "Not Found", "domain " + name + " not found");
    json st = Status(false);
    std::lock_guard lock(mu_);
    // Queued statuses replace the usual COMPLETE one query at a time, whichever domain is asked
    // about. With PENDING, PENDING queued, the first two queries give PENDING and the third
    // COMPLETE. A query answered 404 uses none up.
    if (!statuses_.empty()) {
      st["propagationStatus"] = statuses_.front();
      if (statuses_.front() == "DENIED") st["message"] = "the change was refused";
      statuses_.pop_front();
    }
    return Answer(200, st);
  }
  if (r.method == "GET") {
    json d = WholeDomain(name);
    if (d.is_null()) return Problem(404, "Not Found", "domain " + name + " not found");
    return Answer(200, d);
  }
  if (r.method == "PUT") {
    if (!domains_.Has(name)) return Problem(404, "Not Found", "domain " + name + " not found");
    json d = json::parse(r.body, nullptr, false);
    if (!d.is_object()) return Problem(400, "Bad Request", "no domain");
    // A refused change is not stored.
    json st = Status(true);
    if (st["propagationStatus"] == "DENIED")
      return Answer(200, {{"resource", WholeDomain(name)}, {"status", st}});
    // TakeHeld must come before DomainDefaults, which erases the lists it reads; in the other
    // order every domain PUT would empty the domain. A body without "properties" removes all of
    // the domain's properties.
    TakeHeld(name, d);
    DomainDefaults(d);
    domains_.Put(name, d);
    return Answer(200, {{"resource", WholeDomain(name)}, {"status", st}});
  }
  return Problem(405, "Method Not Allowed");
}

fp::Reply FakeSARN::DeleteRequests(const Request& r) {
  if (r.method == "POST") {
    json body = json::parse(r.body, nullptr, false);
    std::vector<std::string> names;
    for (const auto& n : body.value("domains", json::array())) names.push_back(n);
    // All names are checked before a request is made, so one unknown domain refuses the whole
    // delete. Nothing is removed yet: that happens when a status query finds the request complete.
    for (const std::string& n : names) {
      if (!domains_.Has(n)) return Problem(400, "Bad Request", "Some domains could not be found: " + n);
    }
    std::lock_guard lock(mu_);
    const std::string id = "req-" + std::to_string(next_request_++);
    delete_requests_[id] = {names, 0};
    return Answer(200, {{"requestId", id}, {"expirationDate", "2026-12-28T10:00:00Z"}});
  }
  const std::string id = fp::Segments(r.path, std::string(kBase) + "/delete-requests/")[0];
  std::vector<std::string> names;
  bool complete = false;
  {
    std::lock_guard lock(mu_);
    auto it = delete_requests_.find(id);
    if (it == delete_requests_.end()) return Problem(404, "Not Found", "request " + id + " not found");
    // Each status query counts as a poll. With delete_polls_ at 2 the first query answers
    // incomplete and the second completes the request.
    complete = ++it->second.polls >= delete_polls_;
    names = it->second.names;
  }
  int deleted = 0;
  if (complete) {
    // Later queries run this again and count the same names as deleted, since the count does not
    // depend on whether the domain was still there. A domain made again under such a name would be
    // removed by the next query.
    for (const std::string& n : names) {
      if (fail_delete_.contains(n)) continue;
      RemoveDomain(n);
      ++deleted;
    }
  }
  // Both counts stay 0 until completion. Of three domains with one set to fail, the final answer
  // has a successCount of 2 and a failureCount of 1.
  return fp::Reply(200, json{{"requestId", id},
                             {"domainsSubmitted", names.size()},
                             {"successCount", deleted},
                             {"failureCount", complete ? static_cast<int>(names.size()) - deleted : 0},
                             {"isComplete", complete},
                             {"expirationDate", "2026-12-28T10:00:00Z"}}
                            .dump());
}

fp::Reply FakeSARN::Datacenters(const Request& r) {
  const std::vector<std::string> parts = fp::Segments(r.path, std::string(kBase) + "/");
  const std::string& domain = parts[0];
  if (!domains_.Has(domain)) return Problem(404, "Not Found", "domain " + domain + " not found");
  // The route allows a trailing slash, so an empty third segment also means the whole collection.
  if (parts.size() == 2 || (parts.size() == 3 && parts[2].empty())) {
    if (r.method == "GET") {
      json items = json::array();
      for (const auto& [id, dc] : datacenters_.All()) {
        if (id.first == domain) items.push_back(dc);
      }
      return Answer(200, {{"items", items}});
    }
    if (r.method != "POST") return Problem(405, "Method Not Allowed");
    {
      // Tracks how many creates are in progress and the highest number seen. The lock is released
      // before the sleep: held through it, the fake would serialise the creates itself and the
      // peak could never pass 1.
      std::lock_guard lock(mu_);
      max_creating_ = std::max(max_creating_, ++creating_);
    }
    // Long enough for a second create to overlap, were creates not serialised.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    json dc = json::parse(r.body, nullptr, false);
    Reply out;
    if (!dc.is_object() || dc.value("nickname", "").empty()) {
      out = Problem(400, "Bad Request", "nickname is required");
    } else {
      const int64_t id = AddDatacenter(domain, dc);
      out = Answer(201, {{"status", Status(true)}, {"resource", *Datacenter(domain, id)}});
    }
    // Both outcomes of the create come through here. A return added between the increment and this
    // point would leave creating_ raised and spoil the later peaks.
    std::lock_guard lock(mu_);
    --creating_;
    return out;
  }
  const std::string& tail = parts[2];
  static const std::map<std::string, std::pair<int64_t, std::string>> kDefaults = {
      {"default-datacenter-for-maps", {5400, "Default Datacenter"}},
      {"datacenter-for-ip-version-selector-ipv4", {5401, "DC for IPv4"}},
      {"datacenter-for-ip-version-selector-ipv6", {5402, "DC for IPv6"}}};
  if (auto it = kDefaults.find(tail); it != kDefaults.end()) {
    if (r.method != "POST" || r.body != "\"\"")
      return Problem(400, "Bad Request", "an empty JSON text is expected");
    json dc = {{"datacenterId", it->second.first}, {"nickname", it->second.second}};
    DatacenterDefaults(dc);
    dc["links"] = Links(r.path);
    // A repeated POST overwrites the entry and answers 201 again, so making a default datacenter
    // that exists is no error.
    datacenters_.Put({domain, it->second.first}, dc);
    return Answer(201, {{"status", Status(true)}, {"resource", dc}});
  }
  int64_t id = 0;
  // stoll throws on text that does not start with a number and on a value beyond 64 bits; both
  // become a 400.
  try {
    id = std::stoll(tail);
  } catch (...) {
    return Problem(400, "Bad Request", "bad datacenter ID " + tail);
  }
  std::optional<json> dc = Datacenter(domain, id);
  if (!dc) return Problem(404, "Not Found", "datacenter " + tail + " not found");
  if (r.method == "GET") return Answer(200, *dc);
  if (r.method == "DELETE") {
    RemoveDatacenter(domain, id);
    return Answer(200, {{"status", Status(true)}, {"resource", *dc}});
  }
  if (r.method == "PUT") {
    json next = json::parse(r.body, nullptr, false);
    if (!next.is_object()) return Problem(400, "Bad Request", "no datacenter");
    // The status is drawn before storing, because a DENIED update must answer with the held
    // datacenter and leave it in place.
    json st = Status(true);
    if (st["propagationStatus"] == "DENIED") return Answer(200, {{"status", st}, {"resource", *dc}});
    // The body replaces the datacenter whole: the ID comes from the path whatever the body says,
    // the links are carried over, and a field left out gets its default, not its former value.
    next["datacenterId"] = id;
    DatacenterDefaults(next);
    next["links"] = (*dc)["links"];
    datacenters_.Put({domain, id}, next);
    return Answer(200, {{"status", st}, {"resource", next}});
  }
  return Problem(405, "Method Not Allowed");
}

namespace {

// The platform's own order of a property's lists, and what it fills in.
void Stored(const std::string& kind, json& o) {
  // Sorts the list under key, and leaves a missing field or one that is no array alone.
  const auto by = [&o](const char* key, auto before) {
    if (o.contains(key) && o[key].is_array()) std::sort(o[key].begin(), o[key].end(), before);
  };
  if (kind == "resources") {
    by("resourceInstances", [](const json& a, const json& b) {
      // Highest ID first: instances sent as 3131, 3132 come back as 3132, 3131. An entry without
      // an ID counts as 0 and goes last.
      return a.value("datacenterId", 0) > b.value("datacenterId", 0);
    });
    if (o.contains("resourceInstances") && o["resourceInstances"].is_array()) {
      for (json& i : o["resourceInstances"]) {
        // Sorting through reverse iterators gives descending order, the opposite of a datacenter's
        // load servers: a, b comes back as b, a.
        if (i.contains("loadServers")) std::sort(i["loadServers"].rbegin(), i["loadServers"].rend());
      }
    }
    return;
  }
  if (kind.ends_with("-maps")) {
    by("assignments", [](const json& a, const json& b) {
      return a.value("datacenterId", 0) > b.value("datacenterId", 0);
    });
    return;
  }
  if (kind != "properties") return;
  by("trafficTargets", [](const json& a, const json& b) {
    return a.value("datacenterId", 0) > b.value("datacenterId", 0);
  });
  by("livenessTests", [](const json& a, const json& b) { return a.value("name", "") > b.value("name", ""); });
  // An absent or zero width becomes 32 for IPv4 and 64 for IPv6; any other value is kept.
  o["weightedHashBitsForIPv4"] = o.value("weightedHashBitsForIPv4", 0) ? o["weightedHashBitsForIPv4"] : json(32);
  o["weightedHashBitsForIPv6"] = o.value("weightedHashBitsForIPv6", 0) ? o["weightedHashBitsForIPv6"] : json(64);
  o["lastModified"] = NextModified();
}

}  // namespace

fp::Reply FakeSARN::Objects(const Request& r) {
  const std::vector<std::string> parts = fp::Segments(r.path, std::string(kBase) + "/");
  const std::string& domain = parts[0];
  const std::string& kind = parts[1];
  if (!domains_.Has(domain)) return Problem(404, "Not Found", "domain " + domain + " not found");
  if (parts.size() < 3 || parts[2].empty()) {
    if (r.method != "GET") return Problem(405, "Method Not Allowed");
    json items = json::array();
    for (const auto& [id, o] : objects_.All()) {
      if (id.first == domain && id.second.rfind(kind + "/", 0) == 0) items.push_back(o);
    }
    return Answer(200, {{"items", items}});
  }
  const std::string& name = parts[2];
  const std::pair<std::string, std::string> key{domain, kind + "/" + name};
  // Looked up once, before any change: whether the object was held decides between a create and an
  // update, and so between 201 and 200.
  std::optional<json> held = objects_.Get(key);
  if (r.method == "GET") {
    if (!held) return Problem(404, "Not Found", kind + " " + name + " not found");
    return Answer(200, *held);
  }
  if (r.method == "DELETE") {
    if (!held) return Problem(404, "Not Found", kind + " " + name + " not found");
    objects_.Remove(key);
    return Answer(200, {{"status", Status(true)}, {"resource", *held}});
  }
  if (r.method != "PUT") return Problem(405, "Method Not Allowed");
  json o = json::parse(r.body, nullptr, false);
  // The store's key comes from the path, so a body with another name would leave an object filed
  // under a name it does not carry.
  if (!o.is_object() || o.value("name", "") != name)
    return Problem(400, "Bad Request", "the body must name the " + kind + " of the path");
  // Applies to new properties only. After RefuseCreatesWithoutDatacenter(2) two creates fail and
  // the third goes through. The refusal comes before Status, so an armed DENIED waits for the next
  // write.
  if (!held && kind == "properties") {
    std::lock_guard lock(mu_);
    if (refuse_creates_ > 0) {
      --refuse_creates_;
      return Problem(400, "Bad Request", "no datacenter is assigned to map target (all others)");
    }
  }
  if (kind.ends_with("-maps")) {
    // A missing default datacenter reads as ID 0, which the lookup below refuses unless a
    // datacenter is stored under 0. For the usual 5400, the domain must first have been given that
    // datacenter.
    const int64_t dc = o.contains("defaultDatacenter") && o["defaultDatacenter"].is_object()
                           ? o["defaultDatacenter"].value("datacenterId", int64_t{0})
                           : 0;
    if (!Datacenter(domain, dc)) return Problem(400, "Bad Request", "default datacenter does not exist");
  }
  json st = Status(true);
  // A refused update is not stored; a refused create is.
  if (held && st["propagationStatus"] == "DENIED") return Answer(200, {{"status", st}, {"resource", *held}});
  Stored(kind, o);
  o["links"] = Links(r.path);
  objects_.Put(key, o);
  return Answer(held ? 200 : 201, {{"status", st}, {"resource", o}});
}

std::optional<json> FakeSARN::Object(const std::string& domain, const std::string& kind,
                                     const std::string& name) const {
  return objects_.Get({domain, kind + "/" + name});
}
// Stores the object as given, with no reordering, links or lastModified added, and without
// checking that the domain exists.
void FakeSARN::PutObject(const std::string& domain, const std::string& kind, json object) {
  const std::string name = object.value("name", "");
  objects_.Put({domain, kind + "/" + name}, std::move(object));
}
// Removes the object without a request, as if someone had deleted it outside Terraform.
void FakeSARN::RemoveObject(const std::string& domain, const std::string& kind, const std::string& name) {
  objects_.Remove({domain, kind + "/" + name});
}
void FakeSARN::RefuseCreatesWithoutDatacenter(int n) {
  std::lock_guard lock(mu_);
  refuse_creates_ = n;
}

// Skips the contract and group that a POST needs. For a name already in use it replaces the record
// but leaves the held objects in place.
void FakeSARN::AddDomain(const std::string& name, const std::string& type) {
  json d = {{"name", name}, {"type", type}, {"modificationComments", "made elsewhere"}};
  DomainDefaults(d);
  domains_.Put(name, d);
}
bool FakeSARN::HasDomain(const std::string& name) const { return domains_.Has(name); }
json FakeSARN::Domain(const std::string& name) const { return WholeDomain(name); }
void FakeSARN::RemoveDomain(const std::string& name) {
  domains_.Remove(name);
  // Without this, a domain added again under the same name would show the old one's datacenters
  // and objects.
  TakeHeld(name, json::object());
}

// Serves both the tests and the POST handler. A nonzero ID in dc is kept and replaces any
// datacenter already there; 0 or none draws the next free number. Only the counter needs the lock.
int64_t FakeSARN::AddDatacenter(const std::string& domain, json dc) {
  int64_t id = dc.value("datacenterId", int64_t{0});
  if (id == 0) {
    std::lock_guard lock(mu_);
    id = next_datacenter_++;
  }
  dc["datacenterId"] = id;
  DatacenterDefaults(dc);
  dc["links"] = Links(std::string(kBase) + "/" + domain + "/datacenters/" + std::to_string(id));
  datacenters_.Put({domain, id}, dc);
  return id;
}
std::optional<json> FakeSARN::Datacenter(const std::string& domain, int64_t id) const {
  return datacenters_.Get({domain, id});
}
void FakeSARN::RemoveDatacenter(const std::string& domain, int64_t id) { datacenters_.Remove({domain, id}); }

// Replaces what is still queued instead of adding to it.
void FakeSARN::QueueStatuses(std::vector<std::string> statuses) {
  std::lock_guard lock(mu_);
  statuses_.assign(statuses.begin(), statuses.end());
}
// Calling this again before a write replaces the message; it does not refuse a second write.
void FakeSARN::DenyNextWrite(std::string message) {
  std::lock_guard lock(mu_);
  deny_ = std::move(message);
}
// With 1 or less, the first status query already completes the delete.
void FakeSARN::set_delete_polls(int n) {
  std::lock_guard lock(mu_);
  delete_polls_ = n;
}
void FakeSARN::FailDelete(const std::string& name) {
  std::lock_guard lock(mu_);
  fail_delete_.insert(name);
}
int FakeSARN::StatusQueries(const std::string& name) const {
  std::lock_guard lock(mu_);
  auto it = status_queries_.find(name);
  return it == status_queries_.end() ? 0 : it->second;
}
// 1 means that no two creates overlapped, 0 that none was made.
int FakeSARN::MaxConcurrentDatacenterCreates() const {
  std::lock_guard lock(mu_);
  return max_creating_;
}

}  // namespace tivrak::provider::products::sarn::testsupport
