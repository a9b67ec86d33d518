/*
 * Serves policy sets and their policies from memory through three routes set up in the
 * constructor: creating a set, working on one set, and working on the policies of a network. A
 * request passes its checks in order and is answered with the first problem met; what gets through
 * changes the maps, and reads are shaped by SetAnswer and PolicyAnswer from the stored values.
 * Tests reach the same state through the public methods, which skip the request checks. mu_ is not
 * recursive, so code that holds it must not call a method that locks it.
 */
#include "provider/products/imaging/testsupport/fake_api.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "testing/fakeplatform/kit.h"

// The platform's rules this fake keeps, each where its handler applies it:
// - a policy set has a type, IMAGE or VIDEO, and belongs to the contract its requests name (else
//   404); an update takes its name and region, and moves its last modification;
// - a set is made with its ".auto" policy on both networks;
// - a policy is written to one network ("staging" or "production") whole, each write a new version
//   of a new creation date; an image set takes no video members and a video set no image ones;
// - a policy the set never held is unknown to a delete (404), one never published to the network
//   is deleted there without complaint, and a deleted set takes its policies with it;
// - a read answers the policy's hosts in the platform's own order, leaves out the durations it
//   never answers and adds its version and rollout.
namespace tivrak::provider::products::imaging::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

namespace {

constexpr const char* kBase = "/imaging/v2";

const fp::Problems Problem({.type_prefix = "https://problems.example.net/imaging/",
                            .instance = "/imaging/error-instances/1",
                            .content_type = "application/problem+json"});

// The match is exact and case-sensitive: "Staging" is refused, so it cannot start a third set of
// keys in the maps.
bool ValidNetwork(const std::string& n) { return n == "staging" || n == "production"; }

}  // namespace

// The handlers capture this, so the object has to stay alive for as long as the platform may call
// them.
FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  const std::string base = kBase;
  platform.Handle("POST", base + "/policysets", [this](const fp::RecordedRequest& r) {
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded() || !b.is_object()) return Problem(400, "Bad Request", "body is not an object");
    const std::string type = b.value("type", "");
    if (type != "IMAGE" && type != "VIDEO") return Problem(400, "Bad Request", "invalid type");
    if (r.Header("Contract").empty()) return Problem(400, "Bad Request", "Contract header missing");
    // The set keeps the contract of the request that made it; later requests for the set are
    // compared with that value.
    Set s{r.Header("Contract"), b.value("name", ""), b.value("region", ""), type};
    // AddSet locks mu_ itself, so it has to run before the lock below; the other order would
    // deadlock. It gets a copy of s, which leaves s intact for the answer.
    const std::string id = AddSet(s);
    std::lock_guard<std::mutex> lock(mu_);
    return fp::Reply(201, SetAnswer(id, s).dump());
  });
  platform.Handle("", base + "/policysets/[^/]+", [this, base](const fp::RecordedRequest& r) {
    // The ID is what follows the fixed prefix of 11 + 12 characters: "/imaging/v2/policysets/ps_7"
    // gives "ps_7".
    const std::string id = r.path.substr(base.size() + std::string("/policysets/").size());
    std::lock_guard<std::mutex> lock(mu_);
    std::optional<Set> set = sets_.Get(id);
    // A set of another contract is answered like a missing one. Contracts added with AddContract
    // do not count here, unlike on the policy route.
    if (!set || set->contract != r.Header("Contract")) {
      return Problem(404, "Not Found", "policy set " + id + " does not exist");
    }
    if (r.method == "GET") return fp::Reply(200, SetAnswer(id, *set).dump());
    if (r.method == "PUT") {
      json b = json::parse(r.body, nullptr, false);
      // contains is false for a body that is not an object, so an array or a bare string ends here
      // as well.
      if (b.is_discarded() || !b.contains("name") || !b.contains("region")) {
        return Problem(400, "Bad Request", "name and region are required");
      }
      // Contract and type keep their values whatever the body says.
      set->name = b["name"];
      set->region = b["region"];
      // SetAnswer derives lastModified from this count, so each update shows a later time than the
      // one before, until the clock wraps.
      ++set->writes;
      // set is a copy taken out of the collection; without this the update would show in the
      // answer and then be lost.
      sets_.Put(id, *set);
      return fp::Reply(200, SetAnswer(id, *set).dump());
    }
    if (r.method == "DELETE") {
      sets_.Remove(id);
      // erase returns the next element, so the loop steps forward only when nothing was removed;
      // using p after its erase would be undefined.
      for (auto p = policies_.begin(); p != policies_.end();) {
        p = std::get<0>(p->first) == id ? policies_.erase(p) : std::next(p);
      }
      return fp::Reply(204, "");
    }
    return Problem(405, "Method Not Allowed", r.method);
  });
  platform.Handle("", base + "/network/[^/]+/policies(/[^/]+)?", [this, &platform](const fp::RecordedRequest& r) {
    const std::vector<std::string> parts = fp::Segments(r.path);  // "", imaging, v2, network, <n>, policies[, <id>]
    const std::string network = parts[4];
    const std::string set = r.Header("Policy-Set");
    if (!ValidNetwork(network)) return Problem(400, "Bad Request", "unknown network " + network);
    std::lock_guard<std::mutex> lock(mu_);
    const std::optional<Set> s = sets_.Get(set);
    // Access needs the set's own contract or one added with AddContract: with "A" as the set's
    // contract and "B" added, both get in and "C" gets the 404 of a missing set.
    if (!s || (s->contract != r.Header("Contract") && contracts_.count(r.Header("Contract")) == 0)) {
      return Problem(404, "Not Found", "policy set " + set + " does not exist");
    }
    // A path without a policy ID splits into 6 parts, the list; with one there are 7 and the ID is
    // parts[6].
    if (parts.size() == 6) {
      if (r.method != "GET") return Problem(405, "Method Not Allowed", r.method);
      json items = json::array();
      // The map is ordered by set, network and policy, so the items come out sorted by policy ID.
      for (const auto& [key, p] : policies_) {
        if (std::get<0>(key) == set && std::get<1>(key) == network) items.push_back(PolicyAnswer(key, p));
      }
      return fp::Reply(200, json{{"itemKind", "POLICY"}, {"items", items}, {"totalItems", items.size()}}.dump());
    }
    const Key key{set, network, parts[6]};
    auto p = policies_.find(key);
    if (r.method == "GET") {
      if (p == policies_.end()) return Problem(404, "Not Found", "policy " + parts[6] + " does not exist");
      return fp::Reply(200, PolicyAnswer(key, p->second).dump());
    }
    if (r.method == "DELETE") {
      // A policy never published to this network is deleted there without complaint; one the
      // set never held is unknown.
      if (known_.count({set, parts[6]}) == 0) return Problem(404, "Not Found", "policy " + parts[6] + " does not exist");
      // p may be the end here, which erase does not accept. known_ keeps the pair, so deleting the
      // same policy again still answers 200.
      if (p != policies_.end()) policies_.erase(p);
      return fp::Reply(200, json{{"description", "Policy " + parts[6] + " deleted."},
                                 {"id", parts[6]},
                                 {"operationPerformed", "DELETED"}}
                                .dump());
    }
    if (r.method != "PUT") return Problem(405, "Method Not Allowed", r.method);
    // Counted before the planned fault and the body checks, so a write that then fails is included
    // in Writes.
    ++writes_[network];
    // The reference lets the decrement reach the map: after FailWrites("staging", 2) two writes
    // get 500 and the third goes on. A failed write leaves the stored policy and its version
    // alone.
    if (int& left = fail_writes_[network]; left > 0) {
      --left;
      return Problem(500, "Internal Server Error", "the network could not take the policy");
    }
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded() || !b.is_object()) return Problem(400, "Bad Request", "body is not an object");
    // An image set takes no video members and the other way round.
    const bool video = s->type == "VIDEO";
    // This check stands before the insertion below, so a refused body neither creates an empty
    // policy nor raises a version.
    if (video && (b.contains("transformations") || b.contains("serveStaleDuration"))) {
      return Problem(400, "Bad Request", "not a video policy");
    }
    const bool created = p == policies_.end();
    // Inserts an empty policy of version 0 when there is none, so the first write ends as version
    // 1. A policy deleted and written again starts over at 1 and is reported as created.
    Policy& stored = policies_[key];
    known_.insert({set, parts[6]});
    // The new body replaces the old one whole; members left out of this write are gone.
    stored.body = fp::WithPlatformMembers(platform, b);
    ++stored.version;
    return fp::Reply(200, json{{"description", "Policy " + parts[6] + (created ? " created." : " updated.")},
                               {"id", parts[6]},
                               {"operationPerformed", created ? "CREATED" : "UPDATED"}}
                              .dump());
  });
}

json FakeAPI::SetAnswer(const std::string& id, const Set& s) const {
  json environments = json::array();
  // The name acts as a switch: a set whose name contains "deployed" reports one environment with
  // an activation, others an empty list.
  if (s.name.find("deployed") != std::string::npos) {
    // The activation ID is 2^53 + 1, which a double cannot hold exactly; a client that reads it as
    // one gets a number ending in 992.
    environments.push_back({{"workspaceName", "ws"},
                            {"environmentName", "prod"},
                            {"environmentLink", "/env/1"},
                            {"activations",
                             json::array({{{"network", "TIVRAK_PRODUCTION"},
                                           {"activationId", 9007199254740993LL},
                                           {"activationLink", "/act/1"},
                                           {"workspaceName", "ws"}}})}});
  }
  // The time is made from the update count, not a clock, so it is repeatable: 0 updates give
  // 09:26:00, 61 give 09:27:01, and 1800 wrap to the start.
  return {{"id", id},
          {"name", s.name},
          {"region", s.region},
          {"type", s.type},
          {"user", "jdoe"},
          {"properties", json::array()},
          {"environments", environments},
          {"lastModified",
           fmt::format("2026-03-14 09:{:02}:{:02}+0000", 26 + s.writes / 60 % 30, s.writes % 60)}};
}

json FakeAPI::PolicyAnswer(const Key& key, const Policy& p) const {
  // Works on a copy, so the stored body keeps its durations and host order, and repeated reads
  // agree.
  json out = p.body;
  // Must be read before the erase below; without a duration 3600 stands in, giving an endTime 3600
  // after startTime.
  const int64_t rollout = out.value("rolloutDuration", int64_t{3600});
  out.erase("rolloutDuration");
  out.erase("serveStaleDuration");
  if (out.contains("hosts") && out["hosts"].is_array()) std::reverse(out["hosts"].begin(), out["hosts"].end());
  out["id"] = std::get<2>(key);
  out["version"] = p.version;
  out["previousVersion"] = p.version - 1;
  out["dateCreated"] =
      fmt::format("2026-03-14 09:{:02}:{:02}+0000", 26 + p.version / 60 % 30, p.version % 60);
  out["user"] = "jdoe";
  out["rolloutInfo"] = {{"startTime", 1773476813}, {"endTime", 1773476813 + rollout}, {"rolloutDuration", rollout}};
  // A set that is no longer there yields an empty type and so false.
  out["video"] = sets_.Get(std::get<0>(key)).value_or(Set{}).type == "VIDEO";
  return out;
}

// Shared by the POST handler and tests. The type is read before set is moved into the collection,
// as it decides the form of the ".auto" policy.
std::string FakeAPI::AddSet(Set set) {
  std::lock_guard<std::mutex> lock(mu_);
  const bool video = set.type == "VIDEO";
  const std::string id = sets_.Add(std::move(set), [](int64_t n) { return "ps_" + std::to_string(n); });
  json auto_policy = video ? json{{"output", {{"perceptualQuality", "mediumHigh"}}}}
                           : json{{"output", {{"perceptualQuality", "mediumHigh"}}},
                                  {"transformations", json::array()}};
  for (const char* network : {"staging", "production"}) policies_[{id, network, ".auto"}] = {auto_policy, 1};
  known_.insert({id, ".auto"});
  return id;
}

bool FakeAPI::HasSet(const std::string& id) const { return sets_.Has(id); }

// An unknown ID gives a Set of empty strings, not an error; HasSet tells the two apart.
FakeAPI::Set FakeAPI::GetSet(const std::string& id) const { return sets_.Get(id).value_or(Set{}); }

// Later requests for the ID get 404, since the handlers look the set up before anything else.
void FakeAPI::RemoveSet(const std::string& id) { sets_.Remove(id); }

// Bypasses the handler: the set need not exist, planned faults do not apply and Writes does not
// move. The version still grows, so ".auto" of a new set goes from 1 to 2.
void FakeAPI::PutPolicy(const std::string& set, const std::string& network, const std::string& id, json body) {
  std::lock_guard<std::mutex> lock(mu_);
  Policy& p = policies_[{set, network, id}];
  known_.insert({set, id});
  p.body = std::move(body);
  ++p.version;
}

bool FakeAPI::HasPolicy(const std::string& set, const std::string& network, const std::string& id) const {
  std::lock_guard<std::mutex> lock(mu_);
  return policies_.count({set, network, id}) > 0;
}

// A missing policy comes back with version 0 and a null body; a stored one has at least version 1.
FakeAPI::Policy FakeAPI::GetPolicy(const std::string& set, const std::string& network, const std::string& id) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = policies_.find({set, network, id});
  return it == policies_.end() ? Policy{} : it->second;
}

// The pair stays in known_, so a read answers 404 afterwards while a delete through the API still
// succeeds.
void FakeAPI::RemovePolicy(const std::string& set, const std::string& network, const std::string& id) {
  std::lock_guard<std::mutex> lock(mu_);
  policies_.erase({set, network, id});
}

void FakeAPI::AddContract(const std::string& contract) {
  std::lock_guard<std::mutex> lock(mu_);
  contracts_.insert(contract);
}

// Replaces what is left of an earlier call instead of adding to it; 0 switches the fault off.
void FakeAPI::FailWrites(const std::string& network, int times) {
  std::lock_guard<std::mutex> lock(mu_);
  fail_writes_[network] = times;
}

// Counts policy PUTs that got past the network and set checks, whatever their outcome; a network
// without any gives 0.
int FakeAPI::Writes(const std::string& network) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = writes_.find(network);
  return it == writes_.end() ? 0 : it->second;
}

}  // namespace tivrak::provider::products::imaging::testsupport
