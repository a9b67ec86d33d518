// The URL protection area of the security model (see fake_url_protection.h).
#include "provider/products/appsec/testsupport/fake_url_protection.h"

#include "provider/products/appsec/testsupport/fake_replies.h"

namespace tivrak::provider::products::appsec::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;
using replies::NotFound;
using replies::OK;
using replies::Problem;

namespace {

// Key of this area's object among a version's documents; each version therefore has policies and
// actions of its own.
constexpr const char* kArea = "urlProtection";

// Creates the area on first use, so callers can index both members without checks. "policies" maps
// a policy ID to its document; "actions" maps a security policy ID to an object that maps a policy
// ID to its actions. IDs are decimal strings in both.
json& Area(FakeAppSec::Version& v) {
  json& area = v.documents[kArea];
  if (!area.is_object()) area = {{"policies", json::object()}, {"actions", json::object()}};
  return area;
}

// The platform keeps no nulls: a member sent as null is absent.
json WithoutNulls(const json& j) {
  // Nested objects are stripped too, and one left with no members stays as {}: {"a": null, "b":
  // {"c": null}} becomes {"b": {}}. A null that is itself an array element stays, so the array
  // keeps its length.
  if (j.is_object()) {
    json out = json::object();
    for (const auto& [k, e] : j.items()) {
      if (!e.is_null()) out[k] = WithoutNulls(e);
    }
    return out;
  }
  if (j.is_array()) {
    json out = json::array();
    for (const auto& e : j) out.push_back(WithoutNulls(e));
    return out;
  }
  return j;
}

// A missing key, a value that is not an array and an empty array all count as not listed.
bool Listed(const json& body, const char* key) { return body.contains(key) && body[key].is_array() && !body[key].empty(); }

// Why the platform refuses a policy body; empty when it takes it.
std::string Refusal(const json& body) {
  // This check has to come first, because value() throws on anything but an object. It also
  // catches a body that did not parse.
  if (!body.is_object()) return "not a policy";
  if (!body.value("name", json()).is_string() || body["name"].get<std::string>().empty()) return "name is required";
  if (!body.value("rateThreshold", json()).is_number_integer()) return "rateThreshold is required";
  // Equal results mean both lists are given or neither is. An empty list counts as not given, so
  // an empty apiDefinitions beside one hostnamePaths entry is accepted.
  if (Listed(body, "apiDefinitions") == Listed(body, "hostnamePaths"))
    return "either apiDefinitions or hostnamePaths is required, not both";
  if (body.value("intelligentLoadShedding", false) && !body.value("sheddingThresholdHitsPerSec", json()).is_number())
    return "sheddingThresholdHitsPerSec is required with intelligent load shedding";
  return "";
}

// Starts from "none" and lays the stored actions over it. With load shedding on and {"action":
// "deny"} stored, the entry has action "deny" and loadSheddingAction "none". A null stored value
// leaves the defaults.
json Entry(const json& policy, const json& stored) {
  json entry = {{"policyId", policy["policyId"]}, {"action", "none"}};
  if (policy.value("intelligentLoadShedding", false)) entry["loadSheddingAction"] = "none";
  if (stored.is_object()) entry.update(stored);
  return entry;
}

// Sets the members the platform owns, over whatever the writer sent for them. An object in before
// marks an update, which keeps the creation date and creator; null marks a creation. The dates are
// constants, so two updates in a row carry the same updateDate.
json Stamp(json policy, int64_t config_id, int64_t version, int64_t id, const json& before) {
  policy["policyId"] = id;
  policy["configId"] = config_id;
  policy["configVersion"] = version;
  policy["used"] = false;
  policy["createDate"] = before.is_object() ? before.value("createDate", "") : "2026-12-01T10:00:00Z";
  policy["createdBy"] = before.is_object() ? before.value("createdBy", "") : "creator";
  policy["updateDate"] = before.is_object() ? "2026-12-02T10:00:00Z" : "2026-12-01T10:00:00Z";
  policy["updatedBy"] = before.is_object() ? "updater" : "creator";
  return policy;
}

}  // namespace

FakeURLProtection::FakeURLProtection(FakeAppSec& api) : api_(api) {
  // The handler captures its own shared_ptr and not this, so the ID counter and the recorded
  // bodies live as long as the handler does.
  std::shared_ptr<Shared> shared = shared_;
  api_.AddArea([shared](int64_t config_id, int64_t version, FakeAppSec::Version& v,
                        const std::vector<std::string>& rest,
                        const fp::RecordedRequest& r) -> std::optional<fp::Reply> {
    const std::string& m = r.method;
    // With exceptions off, malformed JSON gives a discarded value that is not an object, and an
    // empty body gives null. The checks below refuse both with a 400.
    json body = json::parse(r.body.empty() ? "null" : r.body, nullptr, false);
    if (rest.empty()) return std::nullopt;
    if (rest[0] == "url-protections") {
      json& policies = Area(v)["policies"];
      if (rest.size() == 1 && m == "GET") {
        json list = json::array();
        for (const auto& [id, p] : policies.items()) list.push_back(p);
        return OK({{"urlProtectionPolicies", list}});
      }
      if (rest.size() == 1 && m == "POST") {
        {
          std::lock_guard lock(shared->mu);
          // Recorded before the check and before nulls are stripped, so Written() also shows
          // refused bodies, exactly as they were parsed.
          shared->written.push_back(body);
        }
        if (std::string why = Refusal(body); !why.empty()) return Problem(400, "Invalid URL protection policy", why);
        // Taken only once the body is accepted, so a refused one uses up no ID. Add draws on the
        // same counter, which spans all configurations and versions.
        const int64_t id = shared->next++;
        json stored = Stamp(WithoutNulls(body), config_id, version, id, json());
        policies[std::to_string(id)] = stored;
        return OK(stored, 201);
      }
      if (rest.size() != 2) return std::nullopt;
      if (!policies.contains(rest[1])) return NotFound("URL protection policy " + rest[1]);
      json& p = policies[rest[1]];
      if (m == "GET") return OK(p);
      if (m == "PUT") {
        {
          std::lock_guard lock(shared->mu);
          shared->written.push_back(body);
        }
        if (std::string why = Refusal(body); !why.empty()) return Problem(400, "Invalid URL protection policy", why);
        // The body replaces the whole policy, so a member it leaves out is gone. The old document
        // is passed as before and read in full before the assignment overwrites it.
        p = Stamp(WithoutNulls(body), config_id, version, p["policyId"].get<int64_t>(), p);
        return OK(p);
      }
      if (m == "DELETE") {
        policies.erase(rest[1]);
        // The actions go with the policy under every security policy of this version; otherwise
        // Actions() would still return them for the deleted ID.
        for (auto& [sp, actions] : Area(v)["actions"].items()) actions.erase(rest[1]);
        return fp::Reply(204, "");
      }
      return std::nullopt;
    }
    if (rest[0] != "security-policies" || rest.size() < 3 || rest[2] != "url-protections") return std::nullopt;
    if (!v.policies.count(rest[1])) return NotFound("security policy " + rest[1]);
    const json& policies = Area(v)["policies"];
    json& actions = Area(v)["actions"][rest[1]];
    if (!actions.is_object()) actions = json::object();
    if (rest.size() == 3 && m == "GET") {
      json list = json::array();
      // The list runs over the policies, not the stored actions, so a policy whose actions were
      // never set still appears, with "none".
      for (const auto& [id, p] : policies.items()) list.push_back(Entry(p, actions.value(id, json())));
      return OK({{"urlProtectionActions", list}});
    }
    if (rest.size() != 4 || m != "PUT") return std::nullopt;
    if (!policies.contains(rest[3])) return NotFound("URL protection policy " + rest[3]);
    if (!body.is_object() || !body.value("action", json()).is_string())
      return Problem(400, "Bad Request", "action is required");
    // Built anew on each write, so a PUT without loadSheddingAction drops the one stored earlier,
    // and the list shows "none" for it again if the policy sheds load.
    json stored = {{"action", body["action"]}};
    if (body.value("loadSheddingAction", json()).is_string()) stored["loadSheddingAction"] = body["loadSheddingAction"];
    actions[rest[3]] = stored;
    return OK(stored);
  });
}

// Puts a policy in place without a request: the body is not checked, keeps its nulls and does not
// show up in Written(). The version must exist, since at() throws otherwise.
int64_t FakeURLProtection::Add(int64_t config_id, int64_t version, json policy) {
  const int64_t id = shared_->next++;
  api_.Edit(config_id, [&](FakeAppSec::Config& c) {
    Area(c.versions.at(version))["policies"][std::to_string(id)] = Stamp(policy, config_id, version, id, json());
  });
  return id;
}

// Returns a copy, or null when the version holds no policy with this ID.
json FakeURLProtection::Policy(int64_t config_id, int64_t version, int64_t id) const {
  json out;
  api_.Edit(config_id, [&](FakeAppSec::Config& c) {
    out = Area(c.versions.at(version))["policies"].value(std::to_string(id), json());
  });
  return out;
}

// The ID must be one the version holds: indexing an unknown one inserts a null entry and hands
// that to the callback. The result is kept as the callback leaves it, with no new update date.
void FakeURLProtection::Edit(int64_t config_id, int64_t version, int64_t id,
                             const std::function<void(json&)>& edit) {
  api_.Edit(config_id, [&](FakeAppSec::Config& c) { edit(Area(c.versions.at(version))["policies"][std::to_string(id)]); });
}

// Unlike a DELETE request, this leaves the actions stored for the policy in place. The list no
// longer shows them, but Actions() still returns them.
void FakeURLProtection::Remove(int64_t config_id, int64_t version, int64_t id) {
  api_.Edit(config_id, [&](FakeAppSec::Config& c) { Area(c.versions.at(version))["policies"].erase(std::to_string(id)); });
}

// Gives the actions as stored, without the "none" defaults a list answer adds, and null when none
// are set. The contains() check is needed because indexing a const object requires the key to
// exist.
json FakeURLProtection::Actions(int64_t config_id, int64_t version, const std::string& policy_id, int64_t id) const {
  json out;
  api_.Edit(config_id, [&](FakeAppSec::Config& c) {
    const json& actions = Area(c.versions.at(version))["actions"];
    if (actions.contains(policy_id)) out = actions[policy_id].value(std::to_string(id), json());
  });
  return out;
}

// Stores the value unchecked and creates the missing levels on the way. Entry uses it only if it
// is an object, so null makes the list show the defaults again.
void FakeURLProtection::SetActions(int64_t config_id, int64_t version, const std::string& policy_id, int64_t id,
                                   json actions) {
  api_.Edit(config_id, [&](FakeAppSec::Config& c) {
    Area(c.versions.at(version))["actions"][policy_id][std::to_string(id)] = std::move(actions);
  });
}

// Copied under the lock that the handler appends under, so the caller's list does not change with
// later requests. Bodies are in the order they arrived.
std::vector<json> FakeURLProtection::Written() const {
  std::lock_guard lock(shared_->mu);
  return shared_->written;
}

}  // namespace tivrak::provider::products::appsec::testsupport
