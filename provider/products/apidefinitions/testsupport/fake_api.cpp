/*
 * Serves an in-memory API definitions service to tests by registering request handlers on a fake
 * platform. Requests under the v0 path write and read documents and operations, those under v2
 * list, clone, activate, hide and delete, and both work on the same stored APIs. Most per-API
 * handlers run inside a Change call on the store, whose empty result becomes a 404. An activation
 * is only started by its request; a later read of the endpoint completes it. The remaining methods
 * let a test seed state, imitate changes made elsewhere, set up failures or fixed answers, and
 * inspect the result.
 */
#include "provider/products/apidefinitions/testsupport/fake_api.h"

#include <algorithm>

// The platform's rules this fake keeps, each where its handler applies it:
// - a registration makes an API with its document as version 1; a version is written whole, only
//   while it is not locked (400: clone it first) and only with the record version it holds (409),
//   which each write moves on;
// - an activation locks its version, and a clone is a new version, the highest, unlocked;
// - a version or an API that is not there answers 404;
// - a verification only reads;
// - the platform keeps a document in its own way: hostnames sorted, an empty base path where none
//   was given, the resources in reverse order, with its own members filled in.
namespace tivrak::provider::products::apidefinitions::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

const fp::Problems Problem({.type_prefix = "/api-definitions/error-types/"});
const std::string kV2 = "/api-definitions/v2/endpoints";
const std::string kV0 = "/api-definitions/v0/endpoints";

// The platform writes what it stores in its own way: hostnames sorted, an empty base path where
// none was given, and the resources in reverse order.
ordered_json AsStored(ordered_json doc) {
  if (doc.contains("hostnames") && doc["hostnames"].is_array()) std::sort(doc["hostnames"].begin(), doc["hostnames"].end());
  // An ordered_json appends new members, so the added base path comes last in the stored document.
  if (!doc.contains("basePath")) doc["basePath"] = "";
  if (doc.contains("resources") && doc["resources"].is_object()) {
    // The copy must be an ordered_json too: plain json sorts its keys, and the reversal would be
    // lost. Resources sent as /a, /b are stored as /b, /a, so a client that compares key order
    // sees a difference.
    ordered_json reversed = ordered_json::object();
    std::vector<std::string> keys;
    for (auto it = doc["resources"].begin(); it != doc["resources"].end(); ++it) keys.push_back(it.key());
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) reversed[*k] = doc["resources"][*k];
    doc["resources"] = reversed;
  }
  // These four belong to the API or version record and not to the document. DocumentAnswer puts
  // current values back on each read, so keeping the sent ones would only store stale copies.
  // Erasing a key that is absent does nothing.
  for (const char* key : {"contractId", "groupId", "id", "recordVersion"}) doc.erase(key);
  return doc;
}

// What the platform keeps of a document it was sent, with its defaults filled in: the resources
// and each request body map the writer's own names.
ordered_json Written(const fp::FakePlatform& platform, ordered_json doc) {
  return AsStored(fp::WithPlatformMembers(platform, std::move(doc), {"resources", "requestBody"}));
}

// An unset version or status is sent as an explicit null, so both members are present even for a
// network that was never used.
json StateJSON(const FakeAPI::NetworkState& s) {
  return {{"versionNumber", s.version ? json(*s.version) : json(nullptr)},
          {"status", s.status ? json(*s.status) : json(nullptr)}};
}

}  // namespace

// The handlers capture this, and some the platform as well, so both objects must stay alive for as
// long as requests can arrive.
FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  // ---- documents (v0) ----
  platform.Handle("POST", kV0, [this, &platform](const fp::RecordedRequest& r) {
    // With exceptions turned off, a malformed body parses to a discarded value, which is answered
    // with 400 instead of throwing out of the handler.
    ordered_json body = ordered_json::parse(r.body, nullptr, false);
    if (body.is_discarded()) return Problem(400, "Bad Request", "malformed document");
    API a;
    // Contract and group are taken from the body here and kept on the API. A later PUT of the
    // document does not change them.
    a.contract = body.value("contractId", "");
    a.group = body.value("groupId", int64_t{0});
    a.versions[1].document = Written(platform, body);
    std::lock_guard lock(mu_);
    // The id exists only once the store has taken the API, so the answer is built after Add, from
    // the local copy.
    const int64_t id = apis_.Add(a);
    return fp::Reply(201, DocumentAnswer(id, a, 1).dump());
  });
  platform.Handle("POST", kV0 + "/openapi", [this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    // An import creates no API. The raw body is kept for LastImport, and the reply is the text set
    // by SetImportAnswer.
    last_import_ = r.body;
    return fp::Reply(200, import_answer_);
  });
  platform.Handle("", kV0 + "/\\d+/versions/\\d+(/operations)?", [this, &platform](const fp::RecordedRequest& r) {
    // A path ending in 12/versions/3/operations gives the segments 12, versions, 3, operations.
    // The id is therefore at 0, the version at 2, and a fourth segment means the operations are
    // wanted rather than the document.
    const auto seg = fp::Segments(r.path, kV0 + "/");
    const int64_t id = std::stoll(seg[0]), version = std::stoll(seg[2]);
    const bool operations = seg.size() > 3;
    std::lock_guard lock(mu_);
    std::optional<fp::Reply> reply = apis_.Change(id, [&](API& a) -> fp::Reply {
      // Looked up with find, since operator[] would create the version that was asked for.
      auto v = a.versions.find(version);
      if (v == a.versions.end()) return Problem(404, "Not Found", "no such version");
      // Reads are answered before the lock check, so a locked version stays readable.
      if (r.method == "GET")
        return fp::Reply(200, operations ? ordered_json{{"operations", v->second.operations}}.dump()
                                         : DocumentAnswer(id, a, version).dump());
      if (r.method != "PUT") return Problem(405, "Method Not Allowed");
      ordered_json body = ordered_json::parse(r.body, nullptr, false);
      if (body.is_discarded()) return Problem(400, "Bad Request", "malformed body");
      if (v->second.locked) return Problem(400, "Version Locked", "the version is locked; clone it first");
      // Operations share the lock check but not the record version: this write neither asks for
      // one nor moves it on. A body without the member stores null, which SearchAnswer then skips.
      if (operations) {
        v->second.operations = body["operations"];
        return fp::Reply(200, ordered_json{{"operations", v->second.operations}}.dump());
      }
      // A body without recordVersion counts as 0. If the version holds 1, a PUT with 1 succeeds
      // and moves it to 2, and a second PUT that still sends 1 gets the 409.
      if (body.value("recordVersion", int64_t{0}) != v->second.lock_version)
        return Problem(409, "Conflict", "stale record version");
      v->second.document = Written(platform, body);
      ++v->second.lock_version;
      return fp::Reply(200, DocumentAnswer(id, a, version).dump());
    });
    return reply ? *reply : Problem(404, "Not Found", "no such API");
  });

  // ---- endpoints and versions (v2) ----
  platform.Handle("GET", kV2, [this](const fp::RecordedRequest& r) {
    auto q = fp::QueryValues(r.raw_query);
    // Both parameters must be given as numbers, because stoll throws on text without one. Pages
    // count from 1.
    const int64_t page = std::stoll(q["page"]), size = std::stoll(q["pageSize"]);
    std::lock_guard lock(mu_);
    json all = json::array();
    for (auto& [id, a] : apis_.All()) {
      // The listed name is the one in the highest version, which may differ from the name in an
      // active one. An API must hold at least one version for rbegin to be valid.
      const std::string name = a.versions.rbegin()->second.document.value("name", "");
      if (q.count("contains") && name.find(q["contains"]) == std::string::npos) continue;
      all.push_back({{"apiEndPointId", id}, {"apiEndPointName", name}});
    }
    json items = json::array();
    // With 25 matches and a page size of 10, page 3 covers indexes 20 to 24, and page 4 is empty
    // because its start lies past the end. The totalSize below counts all matches after the name
    // filter, not those on the page.
    for (int64_t i = (page - 1) * size; i < std::min<int64_t>(page * size, static_cast<int64_t>(all.size())); ++i)
      items.push_back(all[static_cast<size_t>(i)]);
    return fp::Reply(200, json{{"totalSize", all.size()}, {"page", page}, {"pageSize", size}, {"apiEndPoints", items}}.dump());
  });
  platform.Handle("GET", "/api-definitions/v2/search-operations", [this](const fp::RecordedRequest&) {
    std::lock_guard lock(mu_);
    ++searches_;
    // A fixed answer from SetSearch wins over the computed one; the request is counted either way.
    return fp::Reply(200, search_ ? search_->dump() : SearchAnswer().dump());
  });
  // A verification of an activation asks and writes nothing: a read, though sent as a POST.
  platform.HandleRead("POST", kV2 + "/\\d+/versions/\\d+/activate/verify",
                      [this](const fp::RecordedRequest&) { return fp::Reply(200, alerts_.dump()); });
  platform.Handle("", kV2 + "/\\d+(/hide|/versions.*)?", [this](const fp::RecordedRequest& r) {
    const auto seg = fp::Segments(r.path, kV2 + "/");
    const int64_t id = std::stoll(seg[0]);
    std::lock_guard lock(mu_);
    // Deletion is settled before Change, whose callback needs an API to work on. Neither locked
    // nor active versions prevent it.
    if (seg.size() == 1 && r.method == "DELETE") {
      return apis_.Remove(id) ? fp::Reply(204) : Problem(404, "Not Found", "no such API");
    }
    std::optional<fp::Reply> reply = apis_.Change(id, [&](API& a) -> fp::Reply {
      // This answer is not passive: EndpointAnswer may complete a pending activation. Hiding goes
      // through it too.
      if (seg.size() == 1) return fp::Reply(200, EndpointAnswer(id, a).dump());
      if (seg[1] == "hide") {
        a.hidden = true;
        return fp::Reply(200, EndpointAnswer(id, a).dump());
      }
      if (seg.size() == 2) {  // the version list
        json versions = json::array();
        for (const auto& [n, v] : a.versions) {
          json e = {{"versionNumber", n}, {"isVersionLocked", v.locked}, {"lockVersion", v.lock_version}};
          // A network holds one version at a time, so its status appears on that version alone,
          // and an unset version matches none. Listing versions leaves a pending status as it is.
          if (a.staging.version == n) e["stagingStatus"] = a.staging.status ? *a.staging.status : "";
          if (a.production.version == n) e["productionStatus"] = a.production.status ? *a.production.status : "";
          versions.push_back(e);
        }
        return fp::Reply(200, json{{"apiEndPointId", id}, {"totalSize", versions.size()}, {"apiVersions", versions}}.dump());
      }
      const int64_t n = std::stoll(seg[2]);
      auto v = a.versions.find(n);
      if (v == a.versions.end()) return Problem(404, "Not Found", "no such version");
      const std::string action = seg.size() > 3 ? seg[3] : "";
      if (action == "resources-detail" || action == "cloneVersion") {
        int64_t shown = n;
        if (action == "cloneVersion") {
          // The number follows the highest version, not the cloned one: cloning 1 when 1, 2 and 3
          // exist gives 4. The copy carries document and operations over, but starts unlocked with
          // lock version 1.
          shown = a.versions.rbegin()->first + 1;
          Version copy = v->second;
          copy.locked = false;
          copy.lock_version = 1;
          a.versions[shown] = copy;
        }
        // The version shown was either found above or just inserted, so operator[] creates nothing
        // here.
        const Version& s = a.versions[shown];
        return fp::Reply(200, json{{"apiEndPointId", id}, {"versionNumber", shown}, {"contractId", a.contract},
                                   {"groupId", a.group}, {"locked", s.locked}, {"lockVersion", s.lock_version}}
                                  .dump());
      }
      json body = json::parse(r.body, nullptr, false);
      if (body.is_discarded()) return Problem(400, "Bad Request", "malformed body");
      if (action == "activate" || action == "deactivate") {
        // Checked before any network is touched, so a refused start changes no status and locks
        // nothing. Activations and deactivations draw on the same count: after FailStarts(2, 503)
        // two starts get 503 and the third goes through.
        if (fail_starts_ > 0) {
          --fail_starts_;
          return Problem(fail_status_, "Try Again", "the network is busy");
        }
        for (const auto& network : body["networks"]) {
          NetworkState& s = StateOf(a, network.get<std::string>());
          // The network is pointed at this version at once, for a deactivation as well, and what
          // it held before is overwritten.
          s.version = n;
          s.status = action == "activate" ? "PENDING" : "PENDING_DEACTIVATION";
        }
        // The lock is set when the activation starts, not when it becomes active. A deactivation
        // does not release it, so further edits need a clone.
        if (action == "activate") v->second.locked = true;
        // The reply echoes the request, with the network list under both spellings of the key.
        body["Networks"] = body["networks"];
        return fp::Reply(200, body.dump());
      }
      return Problem(404, "Not Found", "no such operation");
    });
    return reply ? *reply : Problem(404, "Not Found", "no such API");
  });
}

// The match is exact: any name other than STAGING selects production.
FakeAPI::NetworkState& FakeAPI::StateOf(API& a, const std::string& network) {
  return network == "STAGING" ? a.staging : a.production;
}

// The version must exist, as at() throws otherwise; the handlers check or create it first. The
// recordVersion given out here is the one a following PUT has to send back.
ordered_json FakeAPI::DocumentAnswer(int64_t id, const API& a, int64_t version) const {
  ordered_json doc = a.versions.at(version).document;
  doc["contractId"] = a.contract;
  doc["groupId"] = a.group;
  doc["id"] = id;
  doc["recordVersion"] = a.versions.at(version).lock_version;
  return doc;
}

// Reading the endpoint finishes what was started.
json FakeAPI::EndpointAnswer(int64_t id, API& a) {
  // Statuses move on before the answer is built, so the first read after an activation already
  // shows ACTIVE. While hold_ is set the loop stops at once and PENDING stays visible. Other
  // statuses, such as FAILED, are left alone.
  for (NetworkState* s : {&a.staging, &a.production}) {
    if (hold_) break;
    if (s->status == "PENDING") s->status = "ACTIVE";
    if (s->status == "PENDING_DEACTIVATION") s->status = "DEACTIVATED";
  }
  const ordered_json& latest = a.versions.rbegin()->second.document;
  return {{"apiEndPointId", id},
          {"apiEndPointName", latest.value("name", "")},
          {"contractId", a.contract},
          {"groupId", a.group},
          {"versionNumber", a.versions.rbegin()->first},
          {"endpointHidden", a.hidden},
          {"stagingVersion", StateJSON(a.staging)},
          {"productionVersion", StateJSON(a.production)}};
}

json FakeAPI::SearchAnswer() const {
  json endpoints = json::array(), resources = json::array(), operations = json::array();
  // One counter runs across all APIs, so resource ids are unique in the answer: if the first API
  // has two resources they get 1 and 2, and the next API starts at 3. The ids are recomputed on
  // each call and can shift when resources change.
  int64_t logic = 0;
  for (const auto& [id, a] : apis_.All()) {
    const Version& latest = a.versions.rbegin()->second;
    json e = {{"apiEndPointId", id},
              {"apiEndPointName", latest.document.value("name", "")},
              {"basePath", latest.document.value("basePath", "")},
              {"apiEndPointHosts", latest.document.value("hostnames", nlohmann::ordered_json::array())}};
    if (a.staging.version)
      e["stagingVersion"] = {{"versionNumber", *a.staging.version},
                             {"status", a.staging.status.value_or("")}};
    if (a.production.version)
      e["productionVersion"] = {{"versionNumber", *a.production.version},
                                {"status", a.production.status.value_or("")}};
    endpoints.push_back(e);
    // The map is made anew for each API, so the same path in two APIs does not mix up their ids.
    std::map<std::string, int64_t> logic_of;
    if (latest.document.contains("resources") && latest.document["resources"].is_object()) {
      for (const auto& [path, r] : latest.document["resources"].items()) {
        logic_of[path] = ++logic;
        resources.push_back({{"apiEndPointId", id},
                             {"apiResourceId", logic},
                             {"apiResourceLogicId", logic},
                             {"resourcePath", path},
                             {"apiResourceName", r.is_object() ? r.value("name", "") : ""}});
      }
    }
    // Skipped only after the resources were added, so an API without operations still appears with
    // its endpoint and resources.
    if (!latest.operations.is_object()) continue;
    for (const auto& [path, named] : latest.operations.items()) {
      if (!named.is_object()) continue;
      for (const auto& [name, op] : named.items()) {
        // An operation written without its method or purpose holds them null.
        const auto text = [&op = op](const char* key) {
          // The contains check must come before op[key], because indexing a const json object with
          // an absent key is undefined. Null and other non-string values become an empty string.
          return op.is_object() && op.contains(key) && op[key].is_string() ? op[key].get<std::string>() : "";
        };
        // An operation whose path has no resource in the document is still listed, with 0 for both
        // resource ids. Its operationId joins API id, path and name, for example 7:/a:login.
        operations.push_back({{"apiEndPointId", id},
                              {"apiResourceId", logic_of.count(path) ? logic_of[path] : 0},
                              {"apiResourceLogicId", logic_of.count(path) ? logic_of[path] : 0},
                              {"operationId", std::to_string(id) + ":" + path + ":" + name},
                              {"operationName", name},
                              {"operationPurpose", text("purpose")},
                              {"method", text("method")},
                              {"metadata", {{"isActive", true}}}});
      }
    }
  }
  return {{"apiEndPoints", endpoints}, {"resources", resources}, {"operations", operations}};
}

int64_t FakeAPI::AddAPI(const ordered_json& document, const std::string& contract, int64_t group) {
  API a;
  a.contract = contract;
  a.group = group;
  // A seeded document is stored in the platform's form but does not pass through Written, so the
  // extra platform members are not filled in.
  a.versions[1].document = AsStored(document);
  std::lock_guard lock(mu_);
  return apis_.Add(a);
}

void FakeAPI::RemoveAPI(int64_t id) {
  std::lock_guard lock(mu_);
  apis_.Remove(id);
}

bool FakeAPI::HasAPI(int64_t id) const { return apis_.Has(id); }

// An API that is not there also gives false, so combine this with HasAPI where the difference
// matters.
bool FakeAPI::Hidden(int64_t id) const {
  auto a = apis_.Get(id);
  return a && a->hidden;
}

std::vector<int64_t> FakeAPI::Versions(int64_t id) const {
  std::vector<int64_t> out;
  if (auto a = apis_.Get(id))
    for (const auto& [n, v] : a->versions) out.push_back(n);
  return out;
}

// Gives the stored form, without the contract, group, id and record version a GET would add. An
// unknown API or version yields a null value.
ordered_json FakeAPI::Document(int64_t id, int64_t version) const {
  auto a = apis_.Get(id);
  return a && a->versions.count(version) ? a->versions.at(version).document : ordered_json();
}

ordered_json FakeAPI::Operations(int64_t id, int64_t version) const {
  auto a = apis_.Get(id);
  return a && a->versions.count(version) ? a->versions.at(version).operations : ordered_json();
}

// Writes directly, without the handler's lock check. For a new version only the newest document is
// copied; lock and operations do not carry over. The right side of that assignment is evaluated
// before the left inserts the entry, so rbegin still finds the previous newest version. An unknown
// id changes nothing.
void FakeAPI::SetOperations(int64_t id, int64_t version, ordered_json operations) {
  apis_.Change(id, [&](API& a) {
    // A new version starts as a copy of the newest.
    if (!a.versions.count(version)) a.versions[version] = Version{a.versions.rbegin()->second.document};
    a.versions[version].operations = std::move(operations);
  });
}

bool FakeAPI::Locked(int64_t id, int64_t version) const {
  auto a = apis_.Get(id);
  return a && a->versions.count(version) && a->versions.at(version).locked;
}

FakeAPI::NetworkState FakeAPI::Network(int64_t id, const std::string& network) const {
  auto a = apis_.Get(id);
  if (!a) return {};
  return network == "STAGING" ? a->staging : a->production;
}

// Imitates an activation made by someone else: the network is ACTIVE at once, with no pending step
// and no effect on the planned failures. Name a version that exists, as operator[] would otherwise
// create an empty one.
void FakeAPI::ActivateOutside(int64_t id, const std::string& network, int64_t version) {
  apis_.Change(id, [&](API& a) {
    StateOf(a, network) = {version, "ACTIVE"};
    a.versions[version].locked = true;
  });
}

// Only the status changes; the network keeps the number of the version it last held.
void FakeAPI::DeactivateOutside(int64_t id, const std::string& network) {
  apis_.Change(id, [&](API& a) { StateOf(a, network).status = "DEACTIVATED"; });
}

// Reading the endpoint does not move a FAILED status on, so it stays until another start or one of
// these setters replaces it. The version is locked as after a real activation.
void FakeAPI::FailOnNetwork(int64_t id, const std::string& network, int64_t version) {
  apis_.Change(id, [&](API& a) {
    StateOf(a, network) = {version, "FAILED"};
    a.versions[version].locked = true;
  });
}

void FakeAPI::FailStarts(int n, int status) {
  std::lock_guard lock(mu_);
  fail_starts_ = n;
  fail_status_ = status;
}

// Releasing the hold finishes nothing by itself; the next read of the endpoint does.
void FakeAPI::HoldActivations(bool on) {
  std::lock_guard lock(mu_);
  hold_ = on;
}

void FakeAPI::SetAlerts(json alerts) {
  std::lock_guard lock(mu_);
  alerts_ = std::move(alerts);
}

void FakeAPI::SetSearch(json answer) {
  std::lock_guard lock(mu_);
  search_ = std::move(answer);
}

// Counts requests to the search handler, which lets a test see whether a client reused an earlier
// answer.
int FakeAPI::SearchCount() const {
  std::lock_guard lock(mu_);
  return searches_;
}

// Turned into text here, so the import handler can send it unchanged.
void FakeAPI::SetImportAnswer(json answer) {
  std::lock_guard lock(mu_);
  import_answer_ = answer.dump();
}

std::string FakeAPI::LastImport() const {
  std::lock_guard lock(mu_);
  return last_import_;
}

}  // namespace tivrak::provider::products::apidefinitions::testsupport
