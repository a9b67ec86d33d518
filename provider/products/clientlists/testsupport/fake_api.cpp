/*
 * Registers handlers that answer the client-list, user-search and activation requests from memory,
 * so tests can run the resources against a platform they control. The constructor builds a few
 * JSON writers and the handlers keep copies of them along with `this`, so the object has to
 * outlive the handlers' use. Handlers take mu_ before they touch the shared lists, users,
 * activations and failure settings. An activation is stored with a number of reads to stay
 * pending; reading it counts that down, and Settle then moves the list's active version. The
 * methods after the constructor let a test prepare state, cause failures and look at the outcome.
 */
#include "provider/products/clientlists/testsupport/fake_api.h"

#include "testing/fakeplatform/kit.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

// What the fake holds requests to, as the platform does:
// - a list needs a name and one of the eight types; a body that is no JSON is refused (400);
// - a list not held answers 404, a deprecated one is left out of the listing;
// - an update of a list takes its name, notes and tags whole, and needs a name;
// - an item change takes "append", "update" and "delete" lists: an update or delete of an item the
//   list does not hold, or an append of one it holds, is refused; items added or removed, or a
//   changed expiry or header values, make a new version, descriptions and tags do not;
// - every write of a list moves its update date on;
// - a USER_ID list keeps the user IDs its names stand for, and names them where asked;
// - an activation or deactivation takes an action and a network, activates the list's latest
//   version, and takes effect when it ends: the network's active version follows it.
namespace tivrak::provider::products::clientlists::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

namespace {

// An activation's ID is this number plus its index in activations_, so the third one is 502 and
// its index is found by subtracting. Entries must therefore keep their positions and not be
// removed.
constexpr int64_t kFirstActivation = 500;
const std::set<std::string> kTypes = {"IP", "GEO", "ASN", "TLS_FINGERPRINT", "FILE_HASH", "USER_ID", "DOMAIN",
                                      "REQUEST_HEADER_NAME_VALUE"};

const fp::Problems Problem({.type_prefix = "/client-list/error-types/", .status_member = false});

// A missing, null or non-array value gives an empty list; an element that is not a string makes
// nlohmann throw.
std::vector<std::string> Strings(const json& j) {
  std::vector<std::string> out;
  if (j.is_array()) {
    for (const auto& e : j) out.push_back(e.get<std::string>());
  }
  return out;
}

// Items of this type are told apart by their key and carry several values; items of the other
// types are told apart by their value.
bool KeyValues(const std::string& type) { return type == "REQUEST_HEADER_NAME_VALUE"; }

// Absent fields become empty, so an item sent without an expiry equals one sent with an empty
// expiry when an update compares them.
FakeAPI::Item ItemFrom(const json& j) {
  FakeAPI::Item i;
  i.value = j.value("value", "");
  i.key = j.value("key", "");
  i.values = Strings(j.value("values", json::array()));
  i.tags = Strings(j.value("tags", json::array()));
  i.description = j.value("description", "");
  i.expiration_date = j.value("expirationDate", "");
  return i;
}

}  // namespace

// Sets up the shared helpers first and the routes after them, since the handlers capture the
// helpers by value.
FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  // A user-ID list keeps IDs: names are stored as the IDs they stand for.
  auto store_value = [this](const std::string& type, Item i) {
    // The count check keeps the lookup from inserting an empty user. A name that was not added
    // with AddUser is stored as written. This reads users_, so callers hold mu_.
    if (type == "USER_ID" && users_.count(i.value)) i.value = users_[i.value];
    return i;
  };
  // Writes an item as the platform answers it. The usernames flag adds the user's name and has an
  // effect for USER_ID lists only.
  auto item_json = [this](const std::string& type, const Item& i, bool usernames) {
    json j = {{"tags", i.tags},
              {"description", i.description},
              {"expirationDate", i.expiration_date},
              {"createDate", "2025-01-02T03:04:05Z"},
              {"createdBy", "tester"},
              {"createdVersion", i.created_version},
              {"productionStatus", "INACTIVE"},
              {"stagingStatus", "INACTIVE"},
              {"type", type},
              {"updateDate", "2025-01-02T03:04:05Z"},
              {"updatedBy", "tester"}};
    if (KeyValues(type)) {
      j["key"] = i.key;
      j["values"] = i.values;
    } else {
      j["value"] = i.value;
    }
    if (usernames && type == "USER_ID") {
      // The map runs from name to ID, so finding the name means walking it. Where two names share
      // an ID, the one visited later overwrites the earlier.
      for (const auto& [name, id] : users_) {
        if (id == i.value) j["username"] = name;
      }
    }
    return j;
  };
  auto list_json = [this, item_json](const std::string& id, const List& l, bool items) {
    auto status = [&](const std::string& network) {
      // A network missing from the map was not activated, and a version of 0 is what Settle writes
      // for a deactivation; both show as INACTIVE.
      return l.active_version.count(network) && l.active_version.at(network) > 0 ? "ACTIVE" : "INACTIVE";
    };
    // The update date is worked out from the number of writes: none gives 306 seconds, or
    // 04:05:06, and 60 writes give 366 seconds, or 04:06:06. The hour is fixed, so the time
    // repeats after 3600 writes.
    json j = {{"name", l.name},
              {"type", l.type},
              {"notes", l.notes},
              {"tags", l.tags},
              {"listId", id},
              {"version", l.version},
              {"itemsCount", l.items.size()},
              {"createDate", "2025-01-02T03:04:05Z"},
              {"createdBy", "tester"},
              {"updateDate", fmt::format("2025-02-03T04:{:02}:{:02}Z", (306 + l.writes) / 60 % 60,
                                         (306 + l.writes) % 60)},
              {"updatedBy", "tester"},
              {"productionActivationStatus", status("PRODUCTION")},
              {"stagingActivationStatus", status("STAGING")},
              {"productionActiveVersion", l.active_version.count("PRODUCTION") ? l.active_version.at("PRODUCTION") : 0},
              {"stagingActiveVersion", l.active_version.count("STAGING") ? l.active_version.at("STAGING") : 0},
              {"listType", "CL"},
              {"shared", false},
              {"readOnly", false},
              {"deprecated", l.deprecated},
              {"contractId", l.contract_id},
              {"groupId", l.group_id},
              {"groupName", "group " + std::to_string(l.group_id)}};
    // Items are written without user names here; a client gets those from the items route.
    if (items) {
      json all = json::array();
      for (const Item& i : l.items) all.push_back(item_json(l.type, i, false));
      j["items"] = all;
    }
    return j;
  };

  const std::string lists = "/client-list/v1/lists";
  platform.Handle("POST", lists, [this, lists, store_value, list_json](const fp::RecordedRequest& r) {
    // With exceptions turned off the parser returns a discarded value for a bad body, which the
    // next line turns into a 400.
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded()) return Problem(400, "Bad Request", "bad body");
    List l;
    l.name = b.value("name", "");
    l.type = b.value("type", "");
    if (l.name.empty() || !kTypes.count(l.type)) return Problem(400, "Invalid list", "name and type are required");
    l.notes = b.value("notes", "");
    // Indexing a missing "tags" yields null, which Strings reads as no tags.
    l.tags = Strings(b["tags"]);
    l.contract_id = b.value("contractId", "");
    l.group_id = b.value("groupId", int64_t{0});
    // Taken before the items are stored, because store_value looks into users_.
    std::lock_guard<std::mutex> lock(mu_);
    for (const json& i : b.value("items", json::array())) l.items.push_back(store_value(l.type, ItemFrom(i)));
    // Lists made over HTTP end in _CL and those a test adds through AddList end in _OUT, so the ID
    // shows where a list came from.
    const std::string id = lists_.Add(l, [](int64_t n) { return std::to_string(n) + "_CL"; });
    return fp::Reply(201, list_json(id, l, true).dump());
  });
  platform.Handle("GET", lists, [this, list_json](const fp::RecordedRequest& r) {
    const std::string name = fp::QueryValue(r.raw_query, "name").value_or("");
    const std::vector<std::string> all_types = fp::QueryAll(r.raw_query, "type");
    // No type in the query leaves this set empty, which below means no filter; several types match
    // a list of any of them.
    const std::set<std::string> types(all_types.begin(), all_types.end());
    std::lock_guard<std::mutex> lock(mu_);
    json content = json::array();
    for (const auto& [id, l] : lists_.All()) {
      if (l.deprecated) continue;
      // The name filter matches a part of the name, with case taken into account.
      if (!name.empty() && l.name.find(name) == std::string::npos) continue;
      if (!types.empty() && !types.count(l.type)) continue;
      json j = list_json(id, l, false);
      // The listing leaves out the contract and group that a read of a single list shows.
      for (const char* owner : {"contractId", "groupId", "groupName"}) j.erase(owner);
      content.push_back(j);
    }
    return fp::Reply(200, json{{"content", content}}.dump());
  });
  // The empty method takes requests of whatever method for this path; the handler sorts them out
  // itself and answers 405 for those it does not know.
  platform.Handle("", lists + "/[^/]+", [this, list_json](const fp::RecordedRequest& r) {
    // The path starts with a slash, so segment 0 is empty and the ID in /client-list/v1/lists/ID
    // is segment 4.
    const std::string id = fp::Segments(r.path)[4];
    std::lock_guard<std::mutex> lock(mu_);
    // Get returns a copy, so the changes a PUT makes below reach the store only through the Put at
    // its end.
    std::optional<List> found = lists_.Get(id);
    if (!found) return Problem(404, "Not Found", "client list " + id);
    List& l = *found;
    // The query must equal this text exactly; another spelling or an added parameter answers
    // without items.
    if (r.method == "GET") return fp::Reply(200, list_json(id, l, r.raw_query == "includeItems=true").dump());
    if (r.method == "DELETE") {
      if (!r.body.empty()) return Problem(400, "Bad Request", "no body is taken here");
      lists_.Remove(id);
      return fp::Reply(204);
    }
    if (r.method != "PUT") return Problem(405, "Method Not Allowed");
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded() || b.value("name", "").empty()) return Problem(400, "Bad Request", "name is required");
    l.name = b["name"];
    // Notes left out of the body are cleared, not kept, and the same goes for tags.
    l.notes = b.value("notes", "");
    l.tags = Strings(b["tags"]);
    // Counts as a write, which moves the update date, but leaves the version alone: name, notes
    // and tags do not make a new one.
    ++l.writes;
    lists_.Put(id, l);
    json out = list_json(id, l, false);
    return fp::Reply(200, out.dump());
  });
  platform.Handle("POST", lists + "/[^/]+/items", [this, store_value, item_json](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path)[4];
    json b = json::parse(r.body, nullptr, false);
    std::lock_guard<std::mutex> lock(mu_);
    // The callback works on the stored list. An empty result means there is no such list and
    // becomes the 404 at the end.
    std::optional<fp::Reply> reply = lists_.Change(id, [&](List& l) -> fp::Reply {
      // The discarded check comes first so that the indexing is not tried on an unparsed body. The
      // three lists must be present even when they are empty.
      if (b.is_discarded() || !b["append"].is_array() || !b["update"].is_array() || !b["delete"].is_array()) {
        return Problem(400, "Bad Request", "append, update and delete are lists");
      }
      // The identity of an item within its list; deletes, updates and appends are matched on
      // nothing else.
      auto ident = [&](const Item& i) { return KeyValues(l.type) ? i.key : i.value; };
      auto find = [&](const std::string& key) {
        return std::find_if(l.items.begin(), l.items.end(), [&](const Item& i) { return ident(i) == key; });
      };
      // A new version for items added or removed, or a changed expiry or header values.
      bool new_version = !b["append"].empty() || !b["delete"].empty();
      json appended = json::array(), updated = json::array(), deleted = json::array();
      // Deletes run before updates and appends, so one request can remove an item and append it
      // anew without a conflict, while an update of an item it deletes is refused as unknown.
      for (const json& j : b["delete"]) {
        // The sent item goes through store_value first, so a delete written with a user's name
        // finds the item stored under the ID.
        auto at = find(ident(store_value(l.type, ItemFrom(j))));
        if (at == l.items.end()) return Problem(400, "Unknown item", j.dump());
        deleted.push_back(item_json(l.type, *at, false));
        l.items.erase(at);
      }
      for (const json& j : b["update"]) {
        Item i = store_value(l.type, ItemFrom(j));
        auto at = find(ident(i));
        if (at == l.items.end()) return Problem(400, "Unknown item", j.dump());
        // Compared before the stored item is overwritten. A new description leaves the flag as it
        // was; a new expiry sets it. The values are compared in order, so the same values in
        // another order count as a change.
        new_version |= at->expiration_date != i.expiration_date || at->values != i.values;
        // An update keeps the version the item was first added in, which the request does not
        // carry.
        i.created_version = at->created_version;
        *at = i;
        updated.push_back(item_json(l.type, i, false));
      }
      for (const json& j : b["append"]) {
        Item i = store_value(l.type, ItemFrom(j));
        // Items appended earlier in the same request are already in the list, so a repeat within
        // one request is refused too, as is a name whose ID is held.
        if (find(ident(i)) != l.items.end()) return Problem(409, "Duplicate item", ident(i));
        // A request with appends always raises the version below, so with the list at version 3
        // the item records 4, the version the list then has.
        i.created_version = l.version + 1;
        l.items.push_back(i);
        appended.push_back(item_json(l.type, i, false));
      }
      // One step for the whole request, however many items it changes.
      if (new_version) ++l.version;
      ++l.writes;
      return fp::Reply(200, json{{"appended", appended}, {"updated", updated}, {"deleted", deleted}}.dump());
    });
    return reply ? *reply : Problem(404, "Not Found", "client list " + id);
  });
  platform.Handle("GET", lists + "/[^/]+/items", [this, item_json](const fp::RecordedRequest& r) {
    // The route answers only the form of the call that asks for names.
    if (r.raw_query != "showUsernames=true") return Problem(400, "Bad Request", "showUsernames expected");
    const std::string id = fp::Segments(r.path)[4];
    std::lock_guard<std::mutex> lock(mu_);
    std::optional<List> l = lists_.Get(id);
    if (!l) return Problem(404, "Not Found", "client list " + id);
    json content = json::array();
    for (const Item& i : l->items) content.push_back(item_json(l->type, i, true));
    return fp::Reply(200, json{{"content", content}}.dump());
  });
  platform.HandleRead("POST", "/appsec/v1/search/user/external-uuid", [this](const fp::RecordedRequest& r) {
    json b = json::parse(r.body, nullptr, false);
    if (!b.is_array() || b.empty()) return Problem(400, "Bad Request", "a list of user names");
    std::lock_guard<std::mutex> lock(mu_);
    json out = json::object();
    for (const std::string& name : Strings(b)) {
      // Names that are not known are left out of the answer and cause no error.
      if (users_.count(name)) out[name] = users_[name];
    }
    return fp::Reply(200, out.dump());
  });

  // Callers hold mu_ and pass an ID that exists, since the index is not checked here.
  auto activation_json = [this](int64_t id) {
    const Activation& a = activations_[static_cast<size_t>(id - kFirstActivation)];
    std::string status = a.action == "ACTIVATE" ? "PENDING_ACTIVATION" : "PENDING_DEACTIVATION";
    // The pending status lasts until the reads are used up; a failure too shows only then.
    if (a.reads_left <= 0) status = a.fails ? "FAILED" : a.action == "ACTIVATE" ? "ACTIVE" : "DEACTIVATED";
    return json{{"action", a.action},
                {"activationId", id},
                {"activationStatus", status},
                {"comments", a.comments},
                {"createDate", "2025-01-02T03:04:05Z"},
                {"createdBy", "tester"},
                {"listId", a.list_id},
                {"network", a.network},
                {"notificationRecipients", a.recipients},
                {"siebelTicketId", a.siebel_ticket_id},
                {"version", a.version}};
  };
  platform.Handle("POST", lists + "/[^/]+/activations", [this, activation_json](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path)[4];
    json b = json::parse(r.body, nullptr, false);
    std::lock_guard<std::mutex> lock(mu_);
    std::optional<List> l = lists_.Get(id);
    if (!l) return Problem(404, "Not Found", "client list " + id);
    // Refusals are used up one per request to an existing list. A refused request stores no
    // activation and leaves a pending FailNextActivation for the next one.
    if (refuse_left_ > 0) {
      --refuse_left_;
      return Problem(refuse_status_, "Activation refused", "try again");
    }
    const std::string action = b.value("action", ""), network = b.value("network", "");
    if ((action != "ACTIVATE" && action != "DEACTIVATE") || (network != "STAGING" && network != "PRODUCTION")) {
      return Problem(400, "Bad Request", "action and network");
    }
    // The version is the list's at this moment, so items changed later do not alter what this
    // activation activates.
    Activation a{id, action, network, b.value("comments", ""), b.value("siebelTicketId", ""),
                 Strings(b["notificationRecipients"]), l->version, pending_reads_, fail_next_};
    // The failure applies to a single activation, so the flag is cleared once it has been copied.
    fail_next_ = false;
    // With no pending reads set the activation takes effect at once; otherwise this does nothing
    // and the read route settles it later.
    Settle(a);
    activations_.push_back(a);
    return fp::Reply(200, activation_json(kFirstActivation + static_cast<int64_t>(activations_.size()) - 1).dump());
  });
  // The two activation reads send a body with their GET, which the local server leaves unread
  // on the connection: their answers close it.
  auto closing = [](fp::Handler h) {
    return [h](const fp::RecordedRequest& r) {
      fp::Reply reply = h(r);
      reply.headers.emplace_back("Connection", "close");
      return reply;
    };
  };
  platform.Handle("GET", "/client-list/v1/activations/\\d+", closing([this, activation_json](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path)[4]);
    std::lock_guard<std::mutex> lock(mu_);
    // An ID outside the stored range must be answered before the index is computed from it: with
    // two activations, 500 and 501 are held and 502 gives a 404.
    if (id < kFirstActivation || id >= kFirstActivation + static_cast<int64_t>(activations_.size())) {
      return Problem(404, "Not Found", "activation");
    }
    Activation& a = activations_[static_cast<size_t>(id - kFirstActivation)];
    // With two pending reads the first answer is still pending and the second settles the
    // activation and shows the final status. Later reads find 0 and skip this, so the effect
    // happens once.
    if (a.reads_left > 0 && --a.reads_left == 0) Settle(a);
    json out = activation_json(id);
    out["fast"] = false;
    out["initialActivation"] = false;
    return fp::Reply(200, out.dump());
  }));
  platform.Handle("GET", lists + "/[^/]+/environments/[^/]+/status", closing([this, activation_json](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path)[4], network = fp::Segments(r.path)[6];
    std::lock_guard<std::mutex> lock(mu_);
    // Walks from the newest entry back, so the latest activation on the network is the one
    // reported. No read is counted here; polling this route alone leaves an activation pending.
    for (size_t i = activations_.size(); i-- > 0;) {
      if (activations_[i].list_id == id && activations_[i].network == network) {
        return fp::Reply(200, activation_json(kFirstActivation + static_cast<int64_t>(i)).dump());
      }
    }
    return Problem(404, "Not Found", "no activation");
  }));
}

// Adding a name again replaces its ID; items already stored keep the old one.
void FakeAPI::AddUser(std::string name, std::string id) {
  std::lock_guard<std::mutex> lock(mu_);
  users_[std::move(name)] = std::move(id);
}

std::string FakeAPI::AddList(List list) {
  return lists_.Add(std::move(list), [](int64_t n) { return std::to_string(n) + "_OUT"; });
}

void FakeAPI::PutList(const std::string& id, List list) { lists_.Put(id, std::move(list)); }

void FakeAPI::RemoveList(const std::string& id) { lists_.Remove(id); }

// The list stays stored: a read by its ID still answers with the deprecated flag set, while the
// listing skips it.
void FakeAPI::Deprecate(const std::string& id) {
  lists_.Change(id, [](List& l) { l.deprecated = true; });
}

// Changes the items as if from outside the provider and raises the version. The items are stored
// as given, without turning names into IDs.
void FakeAPI::SetItems(const std::string& id, std::vector<Item> items) {
  lists_.Change(id, [&](List& l) {
    l.items = std::move(items);
    ++l.version;
  });
}

bool FakeAPI::HasList(const std::string& id) const { return lists_.Has(id); }

// An unknown ID gives a default list instead of an error; HasList tells the two apart.
FakeAPI::List FakeAPI::GetList(const std::string& id) const { return lists_.Get(id).value_or(List{}); }

// Makes a finished activation visible on its list. A pending or failed one changes nothing, and a
// deactivation writes 0, which list_json shows as INACTIVE.
void FakeAPI::Settle(const Activation& a) {
  if (a.reads_left > 0 || a.fails) return;
  lists_.Change(a.list_id, [&](List& l) { l.active_version[a.network] = a.action == "ACTIVATE" ? a.version : 0; });
}

// Stores an activation the test made itself and returns its ID. One that has no reads left and
// does not fail takes effect on its list immediately.
int64_t FakeAPI::AddActivation(Activation a) {
  std::lock_guard<std::mutex> lock(mu_);
  Settle(a);
  activations_.push_back(std::move(a));
  return kFirstActivation + static_cast<int64_t>(activations_.size()) - 1;
}

// Applies to activations requested from now on, as each one copies the number when it is made.
void FakeAPI::set_pending_reads(int n) {
  std::lock_guard<std::mutex> lock(mu_);
  pending_reads_ = n;
}

void FakeAPI::FailNextActivation() {
  std::lock_guard<std::mutex> lock(mu_);
  fail_next_ = true;
}

// The next `times` activation requests on existing lists answer with this status; a new call
// replaces what was left of an earlier one.
void FakeAPI::RefuseActivations(int status, int times) {
  std::lock_guard<std::mutex> lock(mu_);
  refuse_status_ = status;
  refuse_left_ = times;
}

// Returns a copy made under the lock, so a test can look through it while requests go on.
std::vector<FakeAPI::Activation> FakeAPI::Activations() const {
  std::lock_guard<std::mutex> lock(mu_);
  return activations_;
}

}  // namespace tivrak::provider::products::clientlists::testsupport
