// The platform's rules this model holds, as Serve applies them (the areas' own rules are in
// their files):
// - a version that is or was live on a network (either status other than "Inactive") refuses
//   every write below it, 400, but the activation that moves hosts into it (Locked);
// - a configuration any version of which is or was live is not deleted, 400;
// - a version is cloned only from one the configuration has, 404; a clone starts inactive on both
//   networks and holds what its source held;
// - a policy's name is held once in a version: a second create of it is refused, 409;
// - a policy's protections write changes the switches it names and leaves the others;
// - a match target is a JSON object, 400 otherwise; the platform adds its ID, its place in the
//   sequence and what it keeps of its own, and answers the hostnames in its own order (as it
//   answers a policy's selected hostnames);
// - an activation goes through the statuses it is given, then ends: activated, its version is live
//   and the version live before on that network is deactivated; deactivated, nothing is live there.
#include "provider/products/appsec/testsupport/fake_appsec.h"

#include <fmt/format.h>

#include <algorithm>

#include "provider/products/appsec/testsupport/fake_replies.h"
#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::appsec::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

using replies::kBase;
using replies::NotFound;
using replies::OK;
using replies::Problem;
using replies::QueryValues;
using replies::Segments;

namespace {

// "Deactivated" locks as "Active" does, so taking a version off the network does not make it
// writable again: staging "Deactivated" with production "Inactive" is still locked.
bool Locked(const FakeAppSec::Version& v) { return v.staging != "Inactive" || v.production != "Inactive"; }

// A value that is not an array gives an empty list; an element that is not a string makes get
// throw.
std::vector<std::string> Strings(const json& j) {
  std::vector<std::string> out;
  if (j.is_array()) {
    for (const auto& e : j) out.push_back(e.get<std::string>());
  }
  return out;
}

// Advance moves an activation no further once it has one of these statuses, and EndActivations
// passes it over.
bool Final(std::string_view s) {
  return s == "ACTIVATED" || s == "ABORTED" || s == "FAILED" || s == "DEACTIVATED";
}

// The names a protections write looks for and its answer lists. A name in the body that is not
// here is ignored.
const char* kSwitches[] = {
    "applyApiConstraints",       "applyAccountProtectionControls", "applyApplicationLayerControls",
    "applyTruvamControls",       "applyMalwareControls",           "applyNetworkLayerControls",
    "applyRateControls",         "applyReputationControls",        "applySlowPostControls",
    "applyUrlProtectionControls"};

}  // namespace

FakeAppSec::FakeAppSec(fp::FakePlatform& platform) : platform_(platform) {
  // The custom rules' usage is asked with a POST that changes nothing: a read.
  platform.HandleRead("POST", "/appsec/v1/configs/[0-9]+/versions/[0-9]+/custom-rules/usage",
                      [this](const fp::RecordedRequest& r) { return Serve(r); });
  // The handlers hold a bare this, so the object must stay at its address as long as the platform
  // may call them.
  platform.Handle("", "/appsec/v1/.*", [this](const fp::RecordedRequest& r) { return Serve(r); });
}

json FakeAppSec::Kept(json doc) const { return fp::WithPlatformMembers(platform_, std::move(doc)); }

// An id of 0 takes the next number from the counter; another id is used as given and leaves the
// counter alone. For an id that exists, the name, contract, group and version 1's hostnames are
// overwritten and the rest stays.
int64_t FakeAppSec::AddConfig(const std::string& name, std::vector<std::string> hostnames, int64_t id) {
  std::lock_guard lock(mu_);
  if (id == 0) id = next_config_++;
  Config& c = configs_[id];
  c.name = name;
  c.contract = "C-1";
  c.group = 12345;
  c.versions[1].hostnames = std::move(hostnames);
  return id;
}

// The counter is shared with the configurations created by POST: after NumberConfigsFrom(500) the
// next one is 500, then 501, whichever way they are made.
void FakeAppSec::NumberConfigsFrom(int64_t first) {
  std::lock_guard lock(mu_);
  next_config_ = first;
}

// Writes straight into the version, past the lock and name checks of Serve. The configuration and
// version must exist, or at throws; a policy_id already there is renamed and keeps its other
// settings.
void FakeAppSec::AddPolicy(int64_t config_id, int64_t version, const std::string& policy_id,
                           const std::string& name) {
  std::lock_guard lock(mu_);
  configs_.at(config_id).versions.at(version).policies[policy_id].name = name;
}

// Makes a version live at once, with a history entry but no entry in activations_, so asking for
// this activation by its ID is answered 404. A network other than "STAGING" counts as production.
void FakeAppSec::SetLive(int64_t config_id, int64_t version, const std::string& network) {
  std::lock_guard lock(mu_);
  Config& c = configs_.at(config_id);
  (network == "STAGING" ? c.versions.at(version).staging : c.versions.at(version).production) = "Active";
  (network == "STAGING" ? c.staging_version : c.production_version) = version;
  const int64_t id = next_activation_++;
  // The history is kept newest first, hence the insert at the front. Its entries spell the member
  // "Network", while an activation spells it "network".
  c.history.insert(c.history.begin(), json{{"activationId", id},
                                           {"version", version},
                                           {"status", "ACTIVATED"},
                                           {"Network", network},
                                           {"notificationEmails", json::array({"someone@example.com"})}});
}

void FakeAppSec::TakeOff(int64_t config_id, const std::string& network) {
  std::lock_guard lock(mu_);
  Config& c = configs_.at(config_id);
  // Read before Deactivated runs, since that sets the live number to 0 and the history entry needs
  // the version that was taken off.
  const int64_t live = network == "STAGING" ? c.staging_version : c.production_version;
  Deactivated(c, network);
  c.history.insert(c.history.begin(), json{{"activationId", next_activation_++},
                                           {"version", live},
                                           {"status", "DEACTIVATED"},
                                           {"Network", network},
                                           {"notificationEmails", json::array({"someone@example.com"})}});
}

// Unlike the DELETE request, this removes a configuration even if a version of it is or was live.
// Its activations stay, and Advance copes with their configuration being gone.
void FakeAppSec::RemoveConfig(int64_t id) {
  std::lock_guard lock(mu_);
  configs_.erase(id);
}

// The script is copied when an activation is made, so a change here reaches only later ones. With
// {"PENDING", "ACTIVATED"} the first status request answers PENDING and the second ACTIVATED. An
// empty list means ACTIVATED at the first request; deactivations do not use the script.
void FakeAppSec::SetActivationStatuses(std::vector<std::string> statuses) {
  std::lock_guard lock(mu_);
  statuses_ = std::move(statuses);
}

void FakeAppSec::EndActivations() {
  std::lock_guard lock(mu_);
  for (auto& [id, a] : activations_) {
    if (Final(a["status"].get<std::string>())) continue;
    // What is left of the script is replaced by the one closing status, so a single Advance
    // reaches it and updates the live version and the history.
    pending_[id] = {a["action"] == "DEACTIVATE" ? "DEACTIVATED" : "ACTIVATED"};
    Advance(a);
  }
}

// Sets what the "network" read of a version lists as hosts to move. The list lasts until an
// activation with host move clears it.
void FakeAppSec::SetHostsToMove(std::vector<std::string> hosts, int64_t from_config) {
  std::lock_guard lock(mu_);
  hosts_to_move_ = std::move(hosts);
  move_from_ = from_config;
}

// A body set here is answered as it stands to export requests, whichever configuration they name;
// an empty one brings back the export built from the stored version.
void FakeAppSec::SetExport(std::string body) {
  std::lock_guard lock(mu_);
  export_ = std::move(body);
}

// The next n requests with this method and with part somewhere in their path get a 503 and change
// nothing else. Outages add up: one of 1 and one of 2 for the same requests give three refusals.
void FakeAppSec::Unavailable(std::string method, std::string part, int n) {
  std::lock_guard lock(mu_);
  outages_.push_back({std::move(method), std::move(part), n});
}

// Areas are asked in the order they were added, and the first that returns a reply wins; an empty
// optional passes the request on. They run with mu_ held, so they should work on the version they
// are handed.
void FakeAppSec::AddArea(Area serve) {
  std::lock_guard lock(mu_);
  areas_.push_back(std::move(serve));
}

// Asked with the whole path's segments before Serve looks for a configuration, so these areas can
// answer paths that do not start with "configs".
void FakeAppSec::AddAccountArea(AccountArea serve) {
  std::lock_guard lock(mu_);
  account_areas_.push_back(std::move(serve));
}

// Runs the edit with mu_ held, so requests see it whole. The reference is good only during the
// call, and the edit can make states that requests would refuse. An unknown configuration makes at
// throw.
void FakeAppSec::Edit(int64_t config_id, const std::function<void(Config&)>& edit) {
  std::lock_guard lock(mu_);
  edit(configs_.at(config_id));
}

// Returns a copy taken under the lock, so the caller can read it while requests go on; later
// changes do not show in it.
std::optional<FakeAppSec::Config> FakeAppSec::GetConfig(int64_t id) const {
  std::lock_guard lock(mu_);
  auto it = configs_.find(id);
  if (it == configs_.end()) return std::nullopt;
  return it->second;
}

int64_t FakeAppSec::LatestVersion(int64_t id) const {
  std::lock_guard lock(mu_);
  auto it = configs_.find(id);
  // The || stops at a missing configuration, so its iterator is not followed. Otherwise the map's
  // last key is the highest version; 0 stands for none.
  return it == configs_.end() || it->second.versions.empty() ? 0 : it->second.versions.rbegin()->first;
}

size_t FakeAppSec::ConfigCount() const {
  std::lock_guard lock(mu_);
  return configs_.size();
}

size_t FakeAppSec::Clones() const {
  std::lock_guard lock(mu_);
  // Counts versions cloned within a configuration; a configuration created from another one's
  // version is not counted.
  return clones_;
}

// Takes no lock: the caller must hold mu_, and must not use the pointer once the configuration is
// erased.
FakeAppSec::Config* FakeAppSec::Find(int64_t id) {
  auto it = configs_.find(id);
  return it == configs_.end() ? nullptr : &it->second;
}

json FakeAppSec::ConfigJSON(int64_t id, const Config& c) const {
  return json{{"id", id},
              {"name", c.name},
              {"description", c.description},
              {"latestVersion", c.versions.empty() ? 0 : c.versions.rbegin()->first},
              {"stagingVersion", c.staging_version},
              {"productionVersion", c.production_version},
              {"targetProduct", c.target_product.empty() ? "WAP" : c.target_product},
              {"fileType", "CONFIGURATION"}};
}

json FakeAppSec::TargetsJSON(const Version& v) const {
  json website = json::array(), apis = json::array();
  // Only "api" goes to the API list; any other type, or none, counts as a website target. Types
  // website, api and none give two website targets and one API target.
  for (const auto& [id, t] : v.targets) (t.value("type", "") == "api" ? apis : website).push_back(t);
  json targets = json::object();
  // A kind without targets is left out rather than answered as an empty list.
  if (!website.empty()) targets["websiteTargets"] = website;
  if (!apis.empty()) targets["apiTargets"] = apis;
  return json{{"matchTargets", targets}};
}

// One status request of an activation: the next status of its script.
void FakeAppSec::Advance(json& a) {
  // The caller holds mu_. Indexing creates an empty script for an activation that has none, and
  // its status then stays as it is.
  std::deque<std::string>& left = pending_[a["activationId"].get<int64_t>()];
  if (!left.empty() && !Final(a["status"].get<std::string>())) {
    a["status"] = left.front();
    // The last status is kept, so a script that ends in "PENDING" answers PENDING at each request
    // until EndActivations replaces it.
    if (left.size() > 1) left.pop_front();
  }
  const std::string status = a["status"];
  const std::string network = a["network"];
  const int64_t config_id = a["activationConfigs"][0]["configId"];
  const int64_t version = a["activationConfigs"][0]["configVersion"];
  Config* c = Find(config_id);
  // The configuration may have been removed since; the activation has its new status by then, and
  // there is nothing else to update.
  if (c == nullptr) return;
  for (json& h : c->history) {
    if (h["activationId"] == a["activationId"]) h["status"] = status;
  }
  if (status == "ACTIVATED") {
    // A reference, so the assignment below writes the configuration's own number for this network;
    // the other network is untouched.
    int64_t& live = network == "STAGING" ? c->staging_version : c->production_version;
    // With 3 live on staging and 5 activated, version 3 becomes "Deactivated" on staging, 5
    // "Active", and staging_version 5. The count matters because indexing an absent version would
    // create it.
    if (live != 0 && live != version && c->versions.count(live)) {
      (network == "STAGING" ? c->versions[live].staging : c->versions[live].production) = "Deactivated";
    }
    live = version;
    if (c->versions.count(version)) {
      (network == "STAGING" ? c->versions[version].staging : c->versions[version].production) = "Active";
    }
  } else if (status == "DEACTIVATED") {
    Deactivated(*c, network);
  }
}

void FakeAppSec::Deactivated(Config& c, const std::string& network) {
  int64_t& live = network == "STAGING" ? c.staging_version : c.production_version;
  // Must come before live is set to 0, as live still names the version to mark. With nothing live
  // the lookup finds no version and no status changes.
  if (c.versions.count(live)) {
    (network == "STAGING" ? c.versions[live].staging : c.versions[live].production) = "Deactivated";
  }
  // The history is a log: the activations before keep their own statuses.
  live = 0;
}

// One lock covers the whole request, so helpers called from here must not expect to take it
// themselves. The steps run from general to particular, and the first to match answers: outages,
// account paths, the configuration, its version, then the areas below the version.
fp::Reply FakeAppSec::Serve(const fp::RecordedRequest& r) {
  std::lock_guard lock(mu_);
  for (Outage& o : outages_) {
    // The first outage with refusals left that fits is spent; used-up ones stay in the list at 0
    // and are skipped.
    if (o.left > 0 && o.method == r.method && r.path.find(o.part) != std::string::npos) {
      --o.left;
      return Problem(503, "Service Unavailable");
    }
  }
  // Later checks go by position: configs/7/versions/3/match-targets/9 has the configuration in
  // s[1], the version in s[3], the area in s[4] and the target in s[5].
  const std::vector<std::string> s = Segments(std::string_view(r.path).substr(kBase.size()));
  // An absent body gives null, and text that is not JSON gives a discarded value instead of an
  // exception.
  const json body = r.body.empty() ? json() : json::parse(r.body, nullptr, false);
  const std::string& m = r.method;
  // A segment the path does not have reads as 0; one that does not begin with a number makes stoll
  // throw.
  auto num = [&s](size_t i) { return i < s.size() ? std::stoll(s[i]) : 0; };

  // ---- activations ----
  if (s[0] == "activations") {
    if (s.size() == 1 && m == "POST") {
      const int64_t config_id = body["activationConfigs"][0]["configId"];
      Config* c = Find(config_id);
      if (c == nullptr) return NotFound("configuration");
      const int64_t id = next_activation_++;
      const bool activate = body["action"] == "ACTIVATE";
      json a{{"activationId", id},
             {"action", body["action"]},
             {"status", "RECEIVED"},
             {"network", body["network"]},
             {"activationConfigs", body["activationConfigs"]}};
      activations_[id] = a;
      // Only an activation follows the script that was set; a deactivation gets an empty one and
      // so ends at its first status request.
      std::vector<std::string> script = activate ? statuses_ : std::vector<std::string>{};
      if (script.empty()) script = {activate ? "ACTIVATED" : "DEACTIVATED"};
      pending_[id] = std::deque<std::string>(script.begin(), script.end());
      c->history.insert(c->history.begin(), json{{"activationId", id},
                                                 {"version", body["activationConfigs"][0]["configVersion"]},
                                                 {"status", "RECEIVED"},
                                                 {"Network", body["network"]},
                                                 {"notes", body.value("note", "")},
                                                 {"notificationEmails", body["notificationEmails"]}});
      // Answers RECEIVED; the live versions change only when Advance reaches a closing status.
      return OK(a);
    }
    if (s.size() == 2 && m == "GET") {
      auto it = activations_.find(num(1));
      if (it == activations_.end()) return NotFound("activation");
      // Reading is what moves the activation on: each GET takes one step of the script before it
      // answers.
      Advance(it->second);
      return OK(it->second);
    }
  }

  // The account's contracts and groups.
  static const json kContractGroups =
      json::array({{{"contractId", "C-1"}, {"groupId", 12345}, {"displayName", "Group A"}},
                   {{"contractId", "C-1"}, {"groupId", 67890}, {"displayName", "Group B"}}});
  if (s[0] == "contracts-groups" && m == "GET") return OK({{"contract_groups", kContractGroups}});

  // The path is export/configs/{id}/versions/{version}, hence num(2) and num(4).
  if (s[0] == "export" && s.size() == 5 && m == "GET") {
    if (!export_.empty()) return fp::Reply(200, export_);
    Config* c = Find(num(2));
    if (c == nullptr || !c->versions.count(num(4))) return NotFound("configuration version");
    const Version& v = c->versions[num(4)];
    json policies = json::array();
    for (const auto& [id, p] : v.policies) policies.push_back({{"id", id}, {"name", p.name}});
    json out{{"configId", num(2)},
             {"configName", c->name},
             {"version", num(4)},
             {"securityPolicies", policies},
             {"selectedHosts", v.hostnames}};
    // The export names a target's ID "id".
    out["matchTargets"] = TargetsJSON(v)["matchTargets"];
    // This works on a copy, so the stored targets keep "targetId", which the other answers use.
    for (auto& [kind, list] : out["matchTargets"].items()) {
      for (json& t : list) {
        t["id"] = t["targetId"];
        t.erase("targetId");
      }
    }
    return OK(out);
  }

  if (s[0] == "contracts" && s.size() == 5 && s[4] == "selectable-hostnames" && m == "GET") {
    // The group's number is compared as text with the path's segment, so
    // contracts/C-1/groups/12345 is held and an unknown pair gets the 404 below.
    const bool held = std::any_of(kContractGroups.begin(), kContractGroups.end(), [&](const json& g) {
      return g["contractId"] == s[1] && std::to_string(g["groupId"].get<int64_t>()) == s[3];
    });
    if (!held) return NotFound("contract " + s[1] + " or group " + s[3]);
    return OK({{"availableSet", json::array({{{"hostname", "free.example.com"},
                                              {"activeInStaging", false},
                                              {"activeInProduction", false}}})}});
  }
  // The built-in account paths are asked before the added ones, so an added area cannot replace an
  // answer given here.
  if (auto reply = ServeAccount(s)) return *reply;
  for (const AccountArea& serve : account_areas_) {
    if (std::optional<fp::Reply> reply = serve(s, r)) return *reply;
  }
  if (s[0] != "configs") return NotFound("path");

  // ---- configurations ----
  if (s.size() == 1 || (s.size() == 2 && s[1].empty())) {
    // The list answers with or without a closing slash, which leaves an empty second segment.
    if (m == "GET") {
      json list = json::array();
      for (const auto& [id, c] : configs_) list.push_back(ConfigJSON(id, c));
      return OK({{"configurations", list}});
    }
    if (m == "POST") {
      // The number is taken before the source is checked, so a create refused for its source still
      // uses one up.
      const int64_t id = next_config_++;
      Config c;
      c.name = body.value("name", "");
      c.description = body.value("description", "");
      c.contract = body.value("contractId", "");
      c.group = body.value("groupId", int64_t{0});
      Version v;
      v.hostnames = Strings(body["hostnames"]);
      if (body.contains("createFrom")) {
        Config* from = Find(body["createFrom"]["configId"]);
        const int64_t version = body["createFrom"]["version"];
        if (from == nullptr || !from->versions.count(version)) return NotFound("configuration to clone");
        // The source's content replaces v whole, hostnames included.
        v = from->versions[version];
        // The copy brings the source's statuses along; left in place, they would lock the new
        // version and keep the configuration from being deleted.
        v.staging = v.production = "Inactive";
      }
      c.versions[1] = v;
      configs_[id] = c;
      return OK({{"configId", id}, {"version", 1}, {"name", c.name}, {"description", c.description}});
    }
  }
  Config* c = Find(num(1));
  if (c == nullptr) return NotFound("configuration");
  if (s.size() == 2) {
    if (m == "GET") return OK(ConfigJSON(num(1), *c));
    if (m == "PUT") {
      // Both members are replaced: one that the body leaves out becomes empty.
      c->name = body.value("name", "");
      c->description = body.value("description", "");
      return OK({{"name", c->name}, {"description", c->description}});
    }
    if (m == "DELETE") {
      // The platform deletes no configuration a version of which is or was live.
      for (const auto& [number, v] : c->versions) {
        if (Locked(v)) {
          return Problem(400, "Bad Request",
                         fmt::format("configuration {} cannot be deleted: version {} is or was active", num(1), number));
        }
      }
      // c points into the erased entry, so nothing may use it after this.
      configs_.erase(num(1));
      return fp::Reply(204, "");
    }
  }
  if (s.size() == 3 && s[2] == "activations" && m == "GET") {
    return OK({{"configId", num(1)}, {"activationHistory", c->history}});
  }
  if (s.size() == 3 && s[2] == "failover-hostnames" && m == "GET")
    return OK({{"hostnameList", json::array()}});
  if (s.size() == 3 && s[2] == "versions") {
    if (m == "GET") {
      json list = json::array();
      // Walks the map backwards to list the newest version first.
      for (auto it = c->versions.rbegin(); it != c->versions.rend(); ++it) {
        list.push_back({{"configId", num(1)},
                        {"version", it->first},
                        {"staging", {{"status", it->second.staging}}},
                        {"production", {{"status", it->second.production}}}});
      }
      return OK({{"configId", num(1)},
                 {"configName", c->name},
                 {"lastCreatedVersion", c->versions.rbegin()->first},
                 {"page", 1},
                 {"versionList", list}});
    }
    if (m == "POST") {
      const int64_t from = body.value("createFromVersion", int64_t{0});
      // Versions are numbered from 1, so a body without createFromVersion asks for 0 and gets the
      // 404.
      if (!c->versions.count(from)) return NotFound("version to clone");
      // One above the highest, whatever the source: with versions 1 to 4, a clone of 2 becomes 5.
      const int64_t next = c->versions.rbegin()->first + 1;
      Version v = c->versions[from];
      // Without this reset the clone of a live version would be locked from the start.
      v.staging = v.production = "Inactive";
      c->versions[next] = v;
      ++clones_;
      return OK({{"configId", num(1)}, {"version", next}, {"basedOn", from}});
    }
  }
  // Asked before the version check because these paths belong to the configuration; the helper is
  // handed no version.
  if (auto reply = ServeCustomRules(s, m, body, *c)) return *reply;
  if (s.size() < 4 || s[2] != "versions" || !c->versions.count(num(3)))
    return NotFound("configuration version");
  // A reference to the stored version: writes made through v land in the configuration directly.
  // The check above keeps this indexing from creating a version.
  Version& v = c->versions[num(3)];
  // The custom rules' usage is asked with a POST, and changes nothing: a live version answers it.
  const bool query = s.size() == 6 && s[4] == "custom-rules" && s[5] == "usage";
  const bool write = m != "GET" && !query;
  // Checked before the areas are asked, so none of them sees a write to a locked version.
  if (write && Locked(v) && s.size() > 4 && s[4] != "activations-with-host-move") {
    return Problem(400, "Version is locked", "an active or deactivated version cannot be changed");
  }
  if (s.size() == 4 && m == "GET") {
    return OK({{"configId", num(1)},
               {"version", num(3)},
               {"staging", {{"status", v.staging}}},
               {"production", {{"status", v.production}}}});
  }
  // Areas get only what follows the version number: configs/7/versions/3/match-targets/9 leaves
  // "match-targets" and "9".
  const std::vector<std::string> rest(s.begin() + 4, s.end());
  // Added areas come before the built-in ones and can therefore take over a path that is also
  // handled below.
  for (const Area& serve : areas_) {
    if (std::optional<fp::Reply> reply = serve(num(1), num(3), v, rest, r)) return *reply;
  }
  if (auto reply = ServeFurther(s, m, r.raw_query, body, num(1), v)) return *reply;
  if (auto reply = ServeRates(s, m, r.raw_query, body, num(1), num(3), v)) return *reply;
  if (auto reply = ServeCustom(s, m, body, *c, v)) return *reply;
  if (auto reply = ServeRapidRules(s, m, r.raw_query, body, v)) return *reply;
  const std::string& area = s[4];
  if (std::optional<fp::Reply> setting = ServeSetting(v, s, m, body)) return *setting;
  if (area == "selected-hostnames") {
    if (write) {
      // A write replaces the whole list, and the answer is read back from what was stored, in the
      // order it was sent.
      v.hostnames.clear();
      for (const auto& h : body["hostnameList"]) v.hostnames.push_back(h["hostname"]);
    }
    json list = json::array();
    for (const auto& h : v.hostnames) list.push_back({{"hostname", h}});
    return OK({{"hostnameList", list}});
  }
  if (area == "selectable-hostnames") {
    json set = json::array();
    for (const auto& h : v.hostnames)
      set.push_back({{"hostname", h}, {"activeInStaging", true}, {"activeInProduction", false}});
    // Besides the version's own hostnames, one fixed host that another configuration holds in
    // production.
    set.push_back({{"hostname", "spare.example.com"},
                   {"configIdInProduction", 77},
                   {"configNameInProduction", "other"}});
    return OK({{"configId", num(1)}, {"configVersion", num(3)}, {"availableSet", set}});
  }
  if (area == "version-notes") {
    if (write) v.notes = body.value("notes", "");
    return OK({{"notes", v.notes}});
  }
  if (area == "network" && s.size() == 7) {
    json hosts = json::array();
    // The hosts come from SetHostsToMove, and the configuration in the path is where they go.
    for (const auto& h : hosts_to_move_) {
      hosts.push_back({{"host", h},
                       {"allowed", true},
                       {"fromConfig", {{"configId", move_from_}}},
                       {"toConfig", {{"configId", num(1)}}}});
    }
    return OK({{"hostsToMove", hosts}, {"network", s[5]}});
  }
  // Follows the same course as a POST to activations, but the version comes from the path and the
  // action is always ACTIVATE. Status requests then find it under its ID like any other.
  if (area == "activations-with-host-move" && m == "POST") {
    const int64_t id = next_activation_++;
    json configs = json::array({{{"configId", num(1)}, {"configVersion", num(3)}}});
    json a{{"activationId", id},
           {"action", "ACTIVATE"},
           {"status", "RECEIVED"},
           {"network", body["network"]},
           {"activationConfigs", configs}};
    activations_[id] = a;
    std::vector<std::string> script = statuses_.empty() ? std::vector<std::string>{"ACTIVATED"} : statuses_;
    pending_[id] = std::deque<std::string>(script.begin(), script.end());
    c->history.insert(c->history.begin(), json{{"activationId", id},
                                               {"version", num(3)},
                                               {"status", "RECEIVED"},
                                               {"Network", body["network"]},
                                               {"notificationEmails", body["notificationEmails"]}});
    // The move counts as done once asked for, so a later read lists no hosts, even if the
    // activation has not ended.
    hosts_to_move_.clear();
    return OK(a);
  }
  if (area == "security-policies") {
    // A policy can also be created at security-policies/protections. That path must be caught
    // here, or "protections" would be looked up below as a policy's ID.
    if (s.size() == 5 || (s.size() == 6 && s[5] == "protections" && m == "POST")) {
      if (m == "GET") {
        json list = json::array();
        for (const auto& [id, p] : v.policies) list.push_back({{"policyId", id}, {"policyName", p.name}});
        return OK({{"configId", num(1)}, {"version", num(3)}, {"policies", list}});
      }
      if (m == "POST") {
        const std::string prefix = body.value("policyPrefix", "");
        const std::string name = body.value("policyName", "");
        for (const auto& [id, p] : v.policies) {
          if (p.name == name) return Problem(409, "Conflict", "name in use");
        }
        // The number is counted per configuration and does not go back on a delete. With
        // last_policy 0 and two policies added directly, prefix "AB" gives AB_100003; after a
        // delete the next is still AB_100004.
        c->last_policy = std::max<int64_t>(c->last_policy, static_cast<int64_t>(v.policies.size())) + 1;
        const std::string id = fmt::format("{}_{}", prefix, 100000 + c->last_policy);
        Policy p;
        p.name = name;
        if (body.contains("createFromSecurityPolicy")) {
          // The source is looked up in this same version, and only its protections are copied.
          auto from = v.policies.find(body["createFromSecurityPolicy"]);
          if (from == v.policies.end()) return NotFound("security policy to clone");
          p.protections = from->second.protections;
        } else if (s.size() == 6 || body.value("defaultSettings", false)) {
          // Without a source, the protections path or defaultSettings turns on this one switch;
          // otherwise the policy starts with none set, and all of them read false.
          p.protections = {{"applyApplicationLayerControls", true}};
        }
        v.policies[id] = p;
        return OK({{"configId", num(1)}, {"version", num(3)}, {"policyId", id}, {"policyName", name}});
      }
    }
    auto pol = v.policies.find(s.size() > 5 ? s[5] : "");
    if (pol == v.policies.end()) return NotFound("security policy");
    Policy& p = pol->second;
    if (auto reply = ServeFirewall(m, s, body, p)) return *reply;
    if (s.size() == 6) {
      if (m == "GET")
        return OK(
            {{"configId", num(1)}, {"version", num(3)}, {"policyId", pol->first}, {"policyName", p.name}});
      if (m == "PUT") {
        p.name = body.value("policyName", "");
        return OK({{"policyId", pol->first}, {"policyName", p.name}});
      }
      if (m == "DELETE") {
        // p and pol refer to the erased entry, so the reply must not use them.
        v.policies.erase(pol);
        return fp::Reply(204, "");
      }
    }
    if (s.size() == 7 && s[6] == "protections") {
      if (m == "PUT") {
        // A write changes the switches it names and leaves the others.
        for (const char* k : kSwitches) {
          if (body.contains(k)) p.protections[k] = body.value(k, false);
        }
      }
      json out = json::object();
      // Switches never set read false. With applyRateControls stored as true, a write of only
      // applyMalwareControls true answers both as true and the others false.
      for (const char* k : kSwitches) out[k] = p.protections.value(k, false);
      return OK(out);
    }
    if (s.size() == 7 && s[6] == "fzq-selected-hostnames") {
      if (m == "PUT") {
        p.protected_hosts = Strings(body["protectedHostnames"]);
        p.evaluated_hosts = Strings(body["evalHostnames"]);
      }
      // The platform answers its hosts in its own order.
      json out = json::object();
      // Copies are sorted, so the policy keeps its hosts in the order they were written.
      std::vector<std::string> prot = p.protected_hosts, eval = p.evaluated_hosts;
      std::sort(prot.begin(), prot.end());
      std::sort(eval.begin(), eval.end());
      if (!prot.empty()) out["protectedHostnames"] = prot;
      if (!eval.empty()) out["evalHostnames"] = eval;
      return OK(out);
    }
  }
  if (area == "match-targets") {
    if (s.size() == 5) {
      if (m == "GET") return OK(TargetsJSON(v));
      if (m == "POST") {
        if (body.is_discarded() || !body.is_object())
          return Problem(400, "Bad Request", "not a match target");
        const int64_t id = next_target_++;
        // Kept comes first, so the ID, the place and the controls set below win over any the body
        // carries.
        json t = Kept(body);
        t["targetId"] = id;
        // The new target goes last: with two targets held, it gets 3.
        t["sequence"] = static_cast<int64_t>(v.targets.size() + 1);
        // The platform answers hostnames in its own order and adds what it keeps of its own.
        if (t.contains("hostnames")) std::sort(t["hostnames"].begin(), t["hostnames"].end());
        t["effectiveSecurityControls"] = {{"applyApplicationLayerControls", true}};
        v.targets[id] = t;
        return OK(t, 201);
      }
    }
    if (s.size() == 6 && s[5] == "sequence") {
      // A read names the type in the query, a write in the body.
      const std::string type = QueryValues(r.raw_query)["type"];
      if (m == "PUT") {
        // One order is held per type and a new write replaces it. The targets' own "sequence"
        // members do not follow it.
        v.sequences[body.value("type", "")] = Kept({{"type", body["type"]}, {"targetSequence", body["targetSequence"]}});
        return OK(v.sequences[body.value("type", "")]);
      }
      auto it = v.sequences.find(type);
      if (it == v.sequences.end()) return NotFound("match target sequence");
      return OK(it->second);
    }
    auto t = v.targets.find(num(5));
    if (t == v.targets.end()) return NotFound("match target");
    if (m == "GET") return OK(t->second);
    if (m == "PUT") {
      // The new document replaces the old one whole, so members the body leaves out are gone. The
      // ID, the place and the controls are carried over from the stored target.
      json next = Kept(body);
      next["targetId"] = t->first;
      next["sequence"] = t->second["sequence"];
      if (next.contains("hostnames")) std::sort(next["hostnames"].begin(), next["hostnames"].end());
      next["effectiveSecurityControls"] = t->second["effectiveSecurityControls"];
      t->second = next;
      return OK(next);
    }
    if (m == "DELETE") {
      v.targets.erase(t);
      return fp::Reply(204, "");
    }
  }
  // Also reached by a known path with a method that nothing above handles, so that is a 404 too.
  return NotFound("path " + r.path);
}

}  // namespace tivrak::provider::products::appsec::testsupport
