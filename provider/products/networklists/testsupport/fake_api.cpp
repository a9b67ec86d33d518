/*
 * Answers network-list requests on a fake platform from memory, including the error cases a caller
 * has to cope with. The constructor registers the handlers; each takes mu_, checks the request
 * against the held lists, then reports or changes state. Lists sit in lists_, pairs of recipient
 * and list in subscriptions_, and activations in a vector whose positions give their IDs. An
 * activation request appends a record, which reads by ID then count down to ACTIVATED. The methods
 * after the constructor reach the same state directly, for changes made elsewhere and for
 * switching on refusals.
 */
#include "provider/products/networklists/testsupport/fake_api.h"

#include <nlohmann/json.hpp>

#include <regex>

// What the fake holds requests to, as the platform does:
// - the listing takes no query: the client narrows it;
// - a list needs a name and the type IP or GEO; a list not held answers 404;
// - an update takes the list whole (name, type, description, elements), with its own ID in the
//   body and a name, and moves its sync point on; the details' update takes name and description;
// - a (un)subscription names lists that are held, and a removed list takes its subscriptions along;
// - an activation names STAGING or PRODUCTION, in the path and the body alike, and is ACTIVATED
//   once its reads are done; a deactivation shows on the network's status at once.
namespace tivrak::provider::products::networklists::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

namespace {

// The gap between an activation's ID and its index in activations_: the first is 1000, the third
// 1002. Records may only be appended, since removing or reordering one would make issued IDs point
// at another.
constexpr int64_t kFirstActivation = 1000;

const fp::Problems Problem({.type_prefix = "/network-list/error-types/", .status_member = false, .instance = "/network-list/error-instances/1"});

fp::Reply NotFound(const std::string& what) { return Problem(404, "Not Found", what + " not found"); }

// Anything but an array gives an empty result. The handlers rely on this: indexing a parsed object
// by an absent key puts a null there, so a body without "list" counts as one with no elements. The
// elements must be strings, as get throws on other types.
std::vector<std::string> Strings(const json& j) {
  std::vector<std::string> out;
  if (j.is_array()) {
    for (const auto& e : j) out.push_back(e.get<std::string>());
  }
  return out;
}

}  // namespace

// The handlers capture `this`, so the object has to live as long as the platform can call them.
// Local strings and helper lambdas are captured by copy, because the constructor has returned by
// the time a request arrives.
FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  const std::string lists = "/network-list/v2/network-lists";
  platform.Handle("GET", lists, [this](const fp::RecordedRequest& r) {
    if (!r.raw_query.empty()) return Problem(400, "Bad Request", "no query is taken here");
    std::lock_guard<std::mutex> lock(mu_);
    json all = json::array();
    for (const auto& [id, l] : lists_.All()) {
      all.push_back({{"elementCount", l.elements.size()}, {"name", l.name}, {"networkListType", "networkListType"},
                     {"readOnly", false}, {"shared", false}, {"syncPoint", l.sync_point}, {"type", l.type},
                     {"uniqueId", id}, {"description", l.description},
                     {"links", {{"retrieve", {{"href", "/network-list/v2/network-lists/" + id}}}}}});
    }
    return fp::Reply(200, json{{"links", {{"create", {{"href", "/network-list/v2/network-lists/"}, {"method", "POST"}}}}},
                               {"networkLists", all}}
                              .dump());
  });
  platform.Handle("POST", lists, [this](const fp::RecordedRequest& r) {
    // With exceptions turned off, a malformed body becomes a discarded value instead of throwing,
    // and the handler turns that into a 400.
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded() || !b.contains("name") || !b.contains("type")) return Problem(400, "Bad Request", "bad body");
    List l;
    l.name = b["name"];
    l.type = b["type"];
    if (l.type != "IP" && l.type != "GEO") return Problem(400, "Invalid type", l.type);
    l.description = b.value("description", "");
    // The owner is stored here but left out of the 201 answer; it shows only in a later GET of the
    // single list.
    l.contract_id = b.value("contractId", "");
    l.group_id = b.value("groupId", int64_t{0});
    l.elements = Strings(b["list"]);
    std::lock_guard<std::mutex> lock(mu_);
    const std::string suffix = l.type == "IP" ? "_IPLIST" : "_GEOLIST";
    // The collection supplies the number and the lambda makes the ID from it: 7 becomes 7_IPLIST
    // for an IP list and 7_GEOLIST for a GEO one.
    const std::string id = lists_.Add(l, [&](int64_t n) { return std::to_string(n) + suffix; });
    return fp::Reply(201, ListJSON(id, l, false));
  });
  platform.Handle("", lists + "/[^/]+", [this, lists](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, lists + "/")[0];
    std::lock_guard<std::mutex> lock(mu_);
    std::optional<List> found = lists_.Get(id);
    if (!found) return NotFound("network list " + id);
    // This refers to a copy, so edits below stay invisible until Put stores them, and a rejected
    // PUT leaves the held list as it was.
    List& l = *found;
    if (r.method == "GET") return fp::Reply(200, ListJSON(id, l, true));
    if (r.method == "DELETE") {
      // Refused before anything is removed, so both the list and its subscriptions survive the
      // 409.
      if (refuse_removal_) return Problem(409, "Conflict", "the list is in use by a security configuration");
      lists_.Remove(id);
      DropSubscriptions(id);
      return fp::Reply(200, json{{"status", 200}, {"uniqueId", id}, {"syncPoint", l.sync_point}}.dump());
    }
    if (r.method != "PUT") return Problem(405, "Method Not Allowed");
    json b = json::parse(r.body, nullptr, false);
    // The discarded test has to come first, since value() throws on anything but an object. A
    // missing uniqueId reads as empty and so never matches the path's ID.
    if (b.is_discarded() || b.value("uniqueId", "") != id) return Problem(400, "Bad Request", "uniqueId must match");
    if (b.value("name", "").empty()) return Problem(400, "Bad Request", "name is required");
    l.name = b["name"];
    // An omitted type keeps the old one, while an omitted description or list clears it. A PUT of
    // only uniqueId and name on a new list with three elements leaves none and moves the sync
    // point from 1 to 2.
    l.type = b.value("type", l.type);
    l.description = b.value("description", "");
    l.elements = Strings(b["list"]);
    ++l.sync_point;
    lists_.Put(id, l);
    json item = json::parse(ListJSON(id, l, false));
    item.erase("list");
    return fp::Reply(200, json{{"links", {{"create", {{"href", "/c"}, {"method", "POST"}}}}},
                               {"networkLists", json::array({item})}}
                              .dump());
  });
  platform.Handle("PUT", lists + "/[^/]+/details", [this, lists](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, lists + "/")[0];
    json b = json::parse(r.body, nullptr, false);
    std::lock_guard<std::mutex> lock(mu_);
    if (!lists_.Has(id)) return NotFound("network list " + id);
    if (b.is_discarded() || b.value("name", "").empty()) return Problem(400, "Bad Request", "name is required");
    // Unlike the PUT of the whole list, this leaves the type, elements and sync point alone. An
    // omitted description is still cleared.
    lists_.Change(id, [&](List& l) {
      l.name = b["name"];
      l.description = b.value("description", "");
    });
    return fp::Reply(204);
  });

  const std::string notifications = "/network-list/v2/notifications";
  platform.Handle("GET", notifications + "/subscriptions", [this](const fp::RecordedRequest& r) {
    if (!r.body.empty()) return Problem(400, "Bad Request", "no body is taken here");
    std::lock_guard<std::mutex> lock(mu_);
    json items = json::array();
    // One item per pair, not per list: a list with two recipients appears twice, and nothing says
    // whose subscription it is.
    for (const auto& [who, id] : subscriptions_) items.push_back({{"uniqueId", id}, {"name", lists_.Get(id).value_or(List{}).name}});
    return fp::Reply(200, json{{"networkLists", items}}.dump());
  });
  auto subscribe = [this](const fp::RecordedRequest& r, bool on) {
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded()) return Problem(400, "Bad Request", "bad body");
    std::lock_guard<std::mutex> lock(mu_);
    // The lists are checked before any pair changes, so one missing ID refuses the whole request:
    // with A held and B gone, the answer is 404 and A's pairs stay. The resource's Unsubscribe
    // meets this by retrying list by list.
    for (const std::string& id : Strings(b["uniqueIds"])) {
      if (!lists_.Has(id)) return NotFound("network list " + id);
    }
    // Two recipients and three lists make six pairs. In a set, adding a pair twice or erasing an
    // absent one changes nothing, and the answer is still 200.
    for (const std::string& who : Strings(b["recipients"])) {
      for (const std::string& id : Strings(b["uniqueIds"])) {
        if (on) {
          subscriptions_.insert({who, id});
        } else {
          subscriptions_.erase({who, id});
        }
      }
    }
    return fp::Reply(200, "{}");
  };
  platform.Handle("POST", notifications + "/subscribe",
                  [subscribe](const fp::RecordedRequest& r) { return subscribe(r, true); });
  platform.Handle("POST", notifications + "/unsubscribe",
                  [subscribe](const fp::RecordedRequest& r) { return subscribe(r, false); });

  auto activation_json = [](int64_t id, const Activation& a, const std::string& status) {
    return json{{"activationId", id},
                {"activationComments", a.comments},
                {"activationStatus", status},
                {"syncPoint", a.sync_point},
                {"uniqueId", a.list_id},
                {"fast", false},
                {"dispatchCount", 1},
                {"links", {{"activationDetails", {{"href", "/network-list/v2/activations/" + std::to_string(id)}}}}}};
  };
  platform.Handle("POST", lists + "/[^/]+/environments/[^/]+/activate", [this, lists, activation_json](
                                                                            const fp::RecordedRequest& r) {
    const auto parts = fp::Segments(r.path, lists + "/");
    json b = json::parse(r.body, nullptr, false);
    std::lock_guard<std::mutex> lock(mu_);
    std::optional<List> list = lists_.Get(parts[0]);
    if (!list) return NotFound("network list " + parts[0]);
    if (parts[2] != "STAGING" && parts[2] != "PRODUCTION") return Problem(400, "Invalid network", parts[2]);
    if (b.is_discarded() || b.value("network", "") != parts[2]) return Problem(400, "Bad Request", "network must match");
    // Reached only by requests that passed the checks above, so a malformed one does not use up a
    // refusal. A refused request adds no record and takes no ID.
    if (refuse_left_ > 0) {
      --refuse_left_;
      return Problem(refuse_status_, "Activation refused", "try again later");
    }
    // The sync point and the pending count are copied now; later edits to the list or calls to
    // set_pending_reads do not touch this activation.
    Activation a{parts[0], parts[2], b.value("comments", ""), Strings(b["notificationRecipients"]),
                 list->sync_point, pending_reads_};
    activations_.push_back(a);
    const int64_t id = kFirstActivation + static_cast<int64_t>(activations_.size()) - 1;
    return fp::Reply(200, activation_json(id, a, "PENDING_ACTIVATION").dump());
  });
  platform.Handle("GET", lists + "/[^/]+/environments/[^/]+/status", [this, lists, activation_json](
                                                                          const fp::RecordedRequest& r) {
    const auto parts = fp::Segments(r.path, lists + "/");
    std::lock_guard<std::mutex> lock(mu_);
    // A list that is gone has no status, whatever it was activated with.
    if (!lists_.Has(parts[0])) return NotFound("network list " + parts[0]);
    // Walks from newest to oldest, so the latest record for this list and network decides.
    // Decrementing inside the condition lets the unsigned index reach 0 and stop, and skips the
    // loop when there are no records.
    for (size_t i = activations_.size(); i-- > 0;) {
      const Activation& a = activations_[i];
      if (a.list_id == parts[0] && a.network == parts[2]) {
        // Reading here does not lower reads_left; only a read by activation ID does, so polling
        // this path alone never gets past PENDING_ACTIVATION.
        const std::string status = a.deactivation ? "INACTIVE" : a.reads_left > 0 ? "PENDING_ACTIVATION" : "ACTIVATED";
        return fp::Reply(200, activation_json(kFirstActivation + static_cast<int64_t>(i), a, status).dump());
      }
    }
    return NotFound("activation of " + parts[0]);
  });
  platform.Handle("GET", "/network-list/v2/activations/\\d+", [this](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, "/network-list/v2/activations/")[0]);
    std::lock_guard<std::mutex> lock(mu_);
    if (id < kFirstActivation || id >= kFirstActivation + static_cast<int64_t>(activations_.size())) {
      return NotFound("activation " + std::to_string(id));
    }
    Activation& a = activations_[static_cast<size_t>(id - kFirstActivation)];
    // The status is taken before the count drops: with reads_left at 2, two reads say
    // PENDING_ACTIVATION and the third ACTIVATED.
    const std::string status = a.reads_left > 0 ? "PENDING_ACTIVATION" : "ACTIVATED";
    if (a.reads_left > 0) --a.reads_left;
    // The list as it stands on the network now: a later deactivation shows here.
    std::string list_status = status;
    // Visits only records newer than this one, newest first: for ID 1000 among three records,
    // index 2 and then 1. If none shares the list and network, the activation's own status stands.
    for (size_t i = activations_.size(); i-- > static_cast<size_t>(id - kFirstActivation) + 1;) {
      const Activation& later = activations_[i];
      if (later.list_id != a.list_id || later.network != a.network) continue;
      list_status = later.deactivation ? "INACTIVE" : later.reads_left > 0 ? "PENDING_ACTIVATION" : "ACTIVATED";
      break;
    }
    return fp::Reply(200, json{{"activationId", id},
                               {"createDate", "2025-01-02T03:04:05Z"},
                               {"createdBy", "tester"},
                               {"environment", a.network},
                               {"fast", false},
                               {"status", status},
                               {"networkList", {{"activationComments", a.comments},
                                                {"activationStatus", list_status},
                                                {"syncPoint", a.sync_point},
                                                {"uniqueId", a.list_id}}}}
                              .dump());
  });
}

std::string FakeAPI::ListJSON(const std::string& id, const List& l, bool with_owner) const {
  json j = {{"name", l.name},
            {"uniqueId", id},
            {"syncPoint", l.sync_point},
            {"type", l.type},
            {"networkListType", "networkListType"},
            {"elementCount", l.elements.size()},
            {"readOnly", false},
            {"shared", false},
            {"list", l.elements},
            {"links", {{"update", {{"href", "/network-list/v2/network-lists/" + id}, {"method", "PUT"}}}}}};
  if (!l.description.empty()) j["description"] = l.description;
  // The group is shown only along with a contract; a list with a group but no contract shows
  // neither.
  if (with_owner && !l.contract_id.empty()) {
    j["contractId"] = l.contract_id;
    j["groupId"] = l.group_id;
  }
  return j.dump();
}

std::string FakeAPI::AddList(List list) {
  return lists_.Add(std::move(list), [](int64_t n) { return std::to_string(n) + "_OUTSIDE"; });
}

void FakeAPI::PutList(const std::string& id, List list) { lists_.Put(id, std::move(list)); }

void FakeAPI::RemoveList(const std::string& id) {
  std::lock_guard<std::mutex> lock(mu_);
  lists_.Remove(id);
  DropSubscriptions(id);
}

void FakeAPI::DropSubscriptions(const std::string& id) {
  // The callers already hold mu_, and std::mutex is not recursive, so locking here would deadlock.
  std::erase_if(subscriptions_, [&](const auto& s) { return s.second == id; });
}

bool FakeAPI::HasList(const std::string& id) const { return lists_.Has(id); }

// An unknown ID gives a default list with no name and sync point 1; HasList tells the two apart.
FakeAPI::List FakeAPI::GetList(const std::string& id) const { return lists_.Get(id).value_or(List{}); }

void FakeAPI::SetElements(const std::string& id, std::vector<std::string> elements) {
  lists_.Change(id, [&](List& l) {
    l.elements = std::move(elements);
    // Moved on as a PUT would, so an activation made earlier keeps a lower sync point than the
    // list.
    ++l.sync_point;
  });
}

void FakeAPI::set_pending_reads(int n) {
  std::lock_guard<std::mutex> lock(mu_);
  pending_reads_ = n;
}

void FakeAPI::RefuseActivations(int status, int times) {
  std::lock_guard<std::mutex> lock(mu_);
  refuse_status_ = status;
  // Replaces what was left of an earlier call instead of adding to it; 0 ends the refusals.
  refuse_left_ = times;
}

void FakeAPI::set_refuse_removal(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  refuse_removal_ = on;
}

void FakeAPI::Deactivate(const std::string& list_id, const std::string& network) {
  std::lock_guard<std::mutex> lock(mu_);
  // Being the newest record for its list and network, it makes the status path answer INACTIVE at
  // once. It also takes up the next activation ID.
  Activation a{list_id, network, "by hand", {}, 0, 0};
  a.deactivation = true;
  activations_.push_back(std::move(a));
}

std::vector<FakeAPI::Activation> FakeAPI::Activations() const {
  std::lock_guard<std::mutex> lock(mu_);
  return activations_;
}

std::set<std::pair<std::string, std::string>> FakeAPI::Subscriptions() const {
  std::lock_guard<std::mutex> lock(mu_);
  return subscriptions_;
}

}  // namespace tivrak::provider::products::networklists::testsupport
