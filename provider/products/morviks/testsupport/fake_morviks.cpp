/*
 * Answers the key-value store's calls from maps in memory, so that a flow under test meets a store
 * that lags and refuses as the test asks. The constructor registers the routes; the handlers here
 * take mu_ and work on the same maps that the seeding methods fill and the getters copy out. Lag
 * is counted in reads, not time: a setter stores a number, a later write or deletion copies it
 * into a counter, and GETs use that counter up. An item keeps its true value beside the one
 * lagging reads see, and listings go by the true one.
 */
#include "provider/products/morviks/testsupport/fake_morviks.h"

#include <nlohmann/json.hpp>

#include "testing/fakeplatform/kit.h"

// The platform's rules this fake keeps (the key-value store here, the functions in
// fake_functions.cpp), each where its handler applies it:
// - the store is initialised once per account (a second initialisation is refused, 409), and a
//   namespace is made only in an initialised store, its name held once per network (409);
// - a namespace that is not there answers 400 ("does not exist"); an update takes its retention
//   and group; a namespace that holds groups is not deleted (409), and a deletion is scheduled, the
//   namespace gone some reads later, its schedule pulled forward only while one is set;
// - a group is listed while it holds items; an item not there answers 404;
// - a function is deleted only without versions (409), and a version only while it is active on
//   neither network (409); a version is named after the number of earlier ones, and a listing
//   answers the newest first;
// - a deactivation is refused while one of that version and network is under way (MVX1031) and
//   where the version is not active there (MVX1032); a change under way completes after reads;
// - a bundle's validation only reads.
namespace tivrak::provider::products::morviks::testsupport {

namespace fp = tivrak::testing::fakeplatform;
using fp::RecordedRequest;
using fp::Reply;
using nlohmann::json;

namespace {

constexpr const char* kCode = "PLRX_9000";

const fp::Problems kProblems({.type_prefix = "/pellor/error-types/"});
// An empty `code` leaves errorCode out of the answer altogether; left to its default, the answer
// carries kCode.
Reply Problem(int status, const std::string& title, const std::string& detail, const std::string& code = kCode) {
  return kProblems(status, title, detail, code.empty() ? json::object() : json{{"errorCode", code}});
}
Reply NoNamespace() { return Problem(400, "Bad Request", "The requested namespace does not exist."); }
Reply NotFound(const std::string& what) { return Problem(404, "Not Found", what + " does not exist"); }

// An unset retention or group is written as null, so both keys are present either way.
json NamespaceJSON(const std::string& name, const FakeMorviks::Namespace& ns) {
  json j{{"namespace", name}, {"geoLocation", ns.geo_location}, {"namespaceStatus", "READY"}};
  j["retentionInSeconds"] = ns.retention ? json(*ns.retention) : json(nullptr);
  j["groupId"] = ns.group_id ? json(*ns.group_id) : json(nullptr);
  return j;
}

}  // namespace

// The handlers capture `this`, so the fake has to outlive any request the platform still passes to
// them.
FakeMorviks::FakeMorviks(fp::FakePlatform& platform) {
  ServeFunctions(platform);
  const std::string base = "/pellor/v1";
  const std::string ns_path = base + "/networks/[^/]+/namespaces";
  // Handlers find the network at index 0, the namespace at 2 and the group at 4:
  // staging/namespaces/shop/groups/g gives "staging", "shop" and "g". `base` is captured by value
  // because the handlers run after the constructor has returned.
  auto parts = [base](const RecordedRequest& r) { return fp::Segments(r.path, base + "/networks/"); };

  platform.Handle("GET", base + "/initialize", [this](const RecordedRequest&) {
    std::lock_guard lock(mu_);
    // The count goes down only while the account is PENDING: with pending_left_ at 2, two reads
    // answer PENDING and the third INITIALIZED.
    if (account_ == "PENDING" && pending_left_-- <= 0) account_ = "INITIALIZED";
    return Reply(200, json{{"accountStatus", account_}, {"cpcode", "123456"}}.dump());
  });
  platform.Handle("PUT", base + "/initialize", [this](const RecordedRequest&) {
    std::lock_guard lock(mu_);
    // A PENDING account is refused too, so a repeated call cannot restart the count.
    if (account_ != "UNINITIALIZED") return Problem(409, "Conflict", "already initialized");
    account_ = "PENDING";
    pending_left_ = pending_reads_;
    return Reply(201, json{{"accountStatus", account_}}.dump());
  });

  platform.Handle("POST", ns_path, [this, parts](const RecordedRequest& r) {
    const std::string network = parts(r)[0];
    json body = json::parse(r.body);
    std::lock_guard lock(mu_);
    if (account_ != "INITIALIZED") return Problem(400, "Bad Request", "the store is not initialized");
    const std::string name = body["namespace"];
    // The key is the pair of network and name, so the same name can be held on staging and on
    // production at once.
    if (namespaces_.contains({network, name})) return Problem(409, "Conflict", "namespace exists");
    Namespace ns;
    // Left out, the platform stores the namespace in its default location.
    ns.geo_location = body.value("geoLocation", "US");
    if (body.contains("retentionInSeconds")) ns.retention = body["retentionInSeconds"].get<int64_t>();
    if (body.contains("groupId")) ns.group_id = body["groupId"].get<int64_t>();
    namespaces_[{network, name}] = ns;
    return Reply(200, NamespaceJSON(name, ns).dump());
  });
  platform.Handle("", ns_path + "/[^/]+", [this, parts](const RecordedRequest& r) {
    const auto p = parts(r);
    const std::pair<std::string, std::string> key{p[0], p[2]};
    std::lock_guard lock(mu_);
    auto it = namespaces_.find(key);
    if (it == namespaces_.end()) return NoNamespace();
    if (r.method == "GET") {
      // The order of the tests matters: a stuck deletion uses up no reads. With a count of 2, two
      // GETs still show the namespace and the third erases it and answers 400.
      if (it->second.delete_asked && !stuck_ && gone_reads_[key]-- <= 0) {
        namespaces_.erase(it);
        return NoNamespace();
      }
      return Reply(200, NamespaceJSON(p[2], it->second).dump());
    }
    if (r.method == "PUT") {
      json body = json::parse(r.body);
      // Both fields are replaced together, and the body must carry both as numbers: get throws on
      // a missing or null one. The location stays as it was created.
      it->second.retention = body["retentionInSeconds"].get<int64_t>();
      it->second.group_id = body["groupId"].get<int64_t>();
      return Reply(200, NamespaceJSON(p[2], it->second).dump());
    }
    if (r.method == "DELETE") {
      // Only groups with a live item block the deletion; one whose items were all deleted may
      // still have an entry in groups_, which HasItems sees through.
      for (const auto& [g, items] : groups_) {
        if (std::get<0>(g) == p[0] && std::get<1>(g) == p[2] && HasItems(g)) {
          return Problem(409, "Conflict", "the namespace holds groups");
        }
      }
      it->second.delete_asked = true;
      // The setting is copied here, so changing it later leaves this deletion's count alone, while
      // asking for the deletion again starts the count afresh.
      gone_reads_[key] = reads_until_gone_;
      return Reply(202, json{{"scheduledDeleteTime", "2030-01-01T00:00:00Z"}}.dump());
    }
    return Problem(405, "Method Not Allowed", r.method);
  });
  platform.Handle("PUT", ns_path + "/[^/]+/status/scheduled-delete", [this, parts](const RecordedRequest& r) {
    const auto p = parts(r);
    std::lock_guard lock(mu_);
    auto it = namespaces_.find({p[0], p[2]});
    if (it == namespaces_.end()) return NoNamespace();
    // Refusals are used up only once a deletion was asked for and is not stuck, since the
    // decrement comes last: with 2 set, the first two such calls fail and the third goes through.
    if (!it->second.delete_asked || stuck_ || reschedule_refusals_-- > 0) {
      return Problem(400, "Bad Request", "No current scheduled delete for namespace " + p[2]);
    }
    // Only the time is recorded; how soon the namespace goes still depends on gone_reads_.
    it->second.scheduled_delete = json::parse(r.body)["scheduledDeleteTime"];
    return Reply(200, json{{"scheduledDeleteTime", it->second.scheduled_delete}}.dump());
  });

  platform.Handle("GET", ns_path + "/[^/]+/groups", [this, parts](const RecordedRequest& r) {
    const auto p = parts(r);
    std::lock_guard lock(mu_);
    if (!namespaces_.contains({p[0], p[2]})) return NoNamespace();
    json names = json::array();
    for (const auto& [g, items] : groups_) {
      if (std::get<0>(g) == p[0] && std::get<1>(g) == p[2] && HasItems(g)) names.push_back(std::get<2>(g));
    }
    return Reply(200, names.dump());
  });
  platform.Handle("GET", ns_path + "/[^/]+/groups/[^/]+", [this, parts](const RecordedRequest& r) {
    const auto p = parts(r);
    std::lock_guard lock(mu_);
    const GroupKey g{p[0], p[2], p[4]};
    if (!namespaces_.contains({p[0], p[2]})) return NoNamespace();
    if (!HasItems(g)) return NotFound("group " + p[4]);
    json keys = json::array();
    // A fresh item is listed at once, even while its own GET still answers 404 because of the lag.
    for (const auto& [k, item] : groups_[g]) {
      if (item.value) keys.push_back(k);
    }
    return Reply(200, keys.dump());
  });
  // An item's key is the rest of the path: a key may hold "/", which the client sends escaped.
  platform.Handle("", ns_path + "/[^/]+/groups/[^/]+/items/.+", [this, base, parts](const RecordedRequest& r) {
    const auto p = parts(r);
    std::lock_guard lock(mu_);
    const GroupKey g{p[0], p[2], p[4]};
    const std::string key =
        r.path.substr((base + "/networks/" + p[0] + "/namespaces/" + p[2] + "/groups/" + p[4] + "/items/").size());
    if (!namespaces_.contains({p[0], p[2]})) return NoNamespace();
    // This makes the group and an item without a value where there was none, even for a GET. Such
    // entries count as absent, which is why presence is judged by `value` and not by the key being
    // in the map.
    Item& item = groups_[g][key];
    if (r.method == "GET") {
      // The match is on the item's key alone, in any group, namespace or network, and the failed
      // read uses up no lag.
      if (key == broken_item_) return Problem(500, "Internal Server Error", "cannot read " + key, "PLRX_5000");
      std::optional<std::string> seen = item.value;
      // With a lag of 2, an item changed from "a" to "b" reads "a", "a", then "b"; a new item
      // answers 404 twice first, as its `shown` is empty.
      if (item.reads_left > 0) {
        --item.reads_left;
        seen = item.shown;
      }
      if (!seen) return NotFound("item " + key);
      return Reply(200, *seen, {}, "text/plain");
    }
    if (r.method == "PUT" || r.method == "DELETE") {
      // A count is spent only on an item that is there; clearing it makes the next check answer
      // 404, and item_deletes_ does not count it.
      if (r.method == "DELETE" && items_vanish_ > 0 && item.value) {
        --items_vanish_;
        item.value.reset();
      }
      if (r.method == "DELETE" && !item.value) return NotFound("item " + key);
      // The old value has to be saved before it is replaced below, and after the 404 check, so
      // that a refused delete starts no new lag. A second write during a lag shows the first
      // write's value, not the one before it.
      item.shown = item.value;
      item.reads_left = item_lag_;
      if (r.method == "PUT") {
        item.value = r.body;
        write_types_.push_back(r.Header("Content-Type"));
        return Reply(200, "Item was upserted in database, namespace: " + p[2], {}, "text/plain");
      }
      // The entry stays in the map without its value, because lagging reads still need its
      // `shown`.
      item.value.reset();
      ++item_deletes_;
      return Reply(200, "Item was marked for deletion from database", {}, "text/plain");
    }
    return Problem(405, "Method Not Allowed", r.method);
  });
}

// Takes no lock, as the handlers call it with mu_ held and a std::mutex must not be locked twice
// by one thread.
bool FakeMorviks::HasItems(const GroupKey& g) const {
  auto it = groups_.find(g);
  if (it == groups_.end()) return false;
  for (const auto& [k, item] : it->second) {
    if (item.value) return true;
  }
  return false;
}

void FakeMorviks::set_account_status(std::string status) {
  std::lock_guard lock(mu_);
  account_ = std::move(status);
}
// Sets the running count as well, so it also holds for an account the test puts into PENDING
// directly.
void FakeMorviks::set_pending_reads(int n) {
  std::lock_guard lock(mu_);
  pending_reads_ = pending_left_ = n;
}
void FakeMorviks::set_items_vanish_before_delete(int n) {
  std::lock_guard lock(mu_);
  items_vanish_ = n;
}
void FakeMorviks::set_item_lag(int n) {
  std::lock_guard lock(mu_);
  item_lag_ = n;
}
// Ends only the lags under way; item_lag_ stays, so later writes lag again unless it is set to 0.
void FakeMorviks::EndItemLag() {
  std::lock_guard lock(mu_);
  for (auto& [g, items] : groups_) {
    for (auto& [key, item] : items) item.reads_left = 0;
  }
}
void FakeMorviks::set_reschedule_refusals(int n) {
  std::lock_guard lock(mu_);
  reschedule_refusals_ = n;
}
void FakeMorviks::set_reads_until_gone(int n) {
  std::lock_guard lock(mu_);
  reads_until_gone_ = n;
}
void FakeMorviks::set_deletion_stuck(bool on) {
  std::lock_guard lock(mu_);
  stuck_ = on;
}

void FakeMorviks::set_broken_item(std::string key) {
  std::lock_guard lock(mu_);
  broken_item_ = std::move(key);
}

// Replaces a namespace of the same name and works whatever the account's status.
void FakeMorviks::AddNamespace(const std::string& network, const std::string& name, Namespace ns) {
  std::lock_guard lock(mu_);
  namespaces_[{network, name}] = std::move(ns);
}
// Items under the name stay in groups_ and are listed again if the namespace is added back.
void FakeMorviks::RemoveNamespace(const std::string& network, const std::string& name) {
  std::lock_guard lock(mu_);
  namespaces_.erase({network, name});
}
// The namespace is not created here; without it the routes answer 400 although Items returns the
// value. The write is not recorded in write_types_.
void FakeMorviks::PutItem(const std::string& network, const std::string& ns, const std::string& group,
                         const std::string& key, const std::string& value, int unread_for) {
  std::lock_guard lock(mu_);
  groups_[{network, ns, group}][key] = Item{value, std::nullopt, unread_for};
}
void FakeMorviks::RemoveGroup(const std::string& network, const std::string& ns, const std::string& group) {
  std::lock_guard lock(mu_);
  groups_.erase({network, ns, group});
}

// Unlike a GET of the status, this uses up no pending read.
std::string FakeMorviks::AccountStatus() const {
  std::lock_guard lock(mu_);
  return account_;
}
std::optional<FakeMorviks::Namespace> FakeMorviks::GetNamespace(const std::string& network,
                                                              const std::string& name) const {
  std::lock_guard lock(mu_);
  auto it = namespaces_.find({network, name});
  if (it == namespaces_.end()) return std::nullopt;
  return it->second;
}
std::map<std::string, std::string> FakeMorviks::Items(const std::string& network, const std::string& ns,
                                                     const std::string& group) const {
  std::lock_guard lock(mu_);
  std::map<std::string, std::string> out;
  auto it = groups_.find({network, ns, group});
  if (it == groups_.end()) return out;
  for (const auto& [k, item] : it->second) {
    if (item.value) out[k] = *item.value;
  }
  return out;
}
// Counts the DELETE requests that removed an item, not those answered 404 nor a RemoveGroup.
int FakeMorviks::ItemDeletes() const {
  std::lock_guard lock(mu_);
  return item_deletes_;
}
std::vector<std::string> FakeMorviks::WriteTypes() const {
  std::lock_guard lock(mu_);
  return write_types_;
}

}  // namespace tivrak::provider::products::morviks::testsupport
