// Objects with per-policy actions as areas of the security model (see fake_policy_objects.h).
#include "provider/products/appsec/testsupport/fake_policy_objects.h"

#include <fmt/format.h>

#include "provider/products/appsec/testsupport/fake_replies.h"

namespace tivrak::provider::products::appsec::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;
using replies::NotFound;
using replies::OK;
using replies::Problem;

namespace {

// Gets the document of one kind inside a version, giving it its two maps on first use, even when
// the use is a read. "policies" maps an object's ID as a string to the object; "actions" maps a
// security policy's ID to a map from object ID to what was written. The reference points into the
// version, so changes through it are stored at once.
json& Area(FakeAppSec::Version& v, const std::string& kind) {
  json& area = v.documents[kind];
  if (!area.is_object()) area = {{"policies", json::object()}, {"actions", json::object()}};
  return area;
}

// The platform keeps no nulls: a member sent as null is absent.
json WithoutNulls(const json& j) {
  // Works at every depth but only drops object members: null elements of an array stay, so
  // positions do not shift. {"a": null, "b": [null, {"c": null}]} becomes {"b": [null, {}]}.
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

// An empty array counts as not listed, the same as an absent member or one of another type.
bool Listed(const json& body, const char* key) { return body.contains(key) && body[key].is_array() && !body[key].empty(); }

std::string URLProtectionRefusal(const json& body) {
  if (!body.is_object()) return "not a policy";
  // The null default lets the type be tested before the value is read; a typed default would throw
  // on a member of another type.
  if (!body.value("name", json()).is_string() || body["name"].get<std::string>().empty()) return "name is required";
  if (!body.value("rateThreshold", json()).is_number_integer()) return "rateThreshold is required";
  // Equal results mean both or neither were given, and either case is refused. An empty
  // apiDefinitions beside a filled hostnamePaths passes.
  if (Listed(body, "apiDefinitions") == Listed(body, "hostnamePaths"))
    return "either apiDefinitions or hostnamePaths is required, not both";
  if (body.value("intelligentLoadShedding", false) && !body.value("sheddingThresholdHitsPerSec", json()).is_number())
    return "sheddingThresholdHitsPerSec is required with intelligent load shedding";
  return "";
}

// Who writes through the API, and who made what a test adds as another tool would.
constexpr const char* kWriter = "api-client";
constexpr const char* kCreator = "creator";

// The time of the n-th write of the model: every write is later than the one before.
std::string WriteTime(int64_t n) {
  // The fixed width makes the times sort as text: n = 1 gives 10:00:01 and n = 3661 gives
  // 11:01:01. The hour stays within the day up to n = 50399, which is 23:59:59.
  return fmt::format("2026-12-01T{:02}:{:02}:{:02}Z", 10 + n / 3600, n / 60 % 60, n % 60);
}

// What the platform stamps on an object it keeps: its place, and the date and author of the write
// that made it and of the write that last changed it (`write`, by `author`), which every write
// moves on.
json Stamp(json policy, const std::string& id_key, int64_t config_id, int64_t version, int64_t id,
           const json& before, int64_t write, const char* author) {
  // These assignments come after the body's members are in place, so an ID, version or date sent
  // by the client is overwritten. A null `before` means the object is being created; otherwise its
  // creation date and author are carried over.
  policy[id_key] = id;
  policy["configId"] = config_id;
  policy["configVersion"] = version;
  policy["used"] = false;
  policy["createDate"] = before.is_object() ? before.value("createDate", "") : WriteTime(write);
  policy["createdBy"] = before.is_object() ? before.value("createdBy", "") : author;
  policy["updateDate"] = WriteTime(write);
  policy["updatedBy"] = author;
  return policy;
}

}  // namespace

FakePolicyObjects::Kind FakePolicyObjects::URLProtection() {
  return {.area = "url-protections",
          .list_key = "urlProtectionPolicies",
          .id_key = "policyId",
          .actions_key = "urlProtectionActions",
          .create_status = 201,
          .refusal = URLProtectionRefusal,
          .entry = [](const json& policy, const json& stored) {
            // loadSheddingAction shows as "none" only for a policy with load shedding on, but a
            // stored one is answered either way. A stored entry must have "action", because it is
            // read by subscript from a const object.
            json entry = {{"policyId", policy["policyId"]}, {"action", "none"}};
            if (policy.value("intelligentLoadShedding", false)) entry["loadSheddingAction"] = "none";
            if (stored.is_object()) {
              entry["action"] = stored["action"];
              if (stored.contains("loadSheddingAction")) entry["loadSheddingAction"] = stored["loadSheddingAction"];
            }
            return entry;
          }};
}

FakePolicyObjects::Kind FakePolicyObjects::BehavioralDDoS() {
  return {.area = "behavioral-ddos",
          .list_key = "behavioralDdosProfiles",
          .id_key = "profileId",
          .actions_key = "behavioralDdosActions",
          .create_status = 200,
          .refusal =
              [](const json& body) -> std::string {
                if (!body.is_object() || !body.value("name", json()).is_string()) return "name is required";
                const std::string sensitivity = body.value("sensitivity", "");
                if (sensitivity != "CONSERVATIVE" && sensitivity != "MODERATE" && sensitivity != "STRICT")
                  return "sensitivity must be CONSERVATIVE, MODERATE or STRICT";
                if (!Listed(body, "hostnames")) return "hostnames are required";
                if (body.contains("bypassCondition") && !body["bypassCondition"].is_object())
                  return "bypassCondition must be an object";
                return "";
              },
          .entry = [](const json& profile, const json& stored) {
            // Only the action comes from what was written for the security policy. The name,
            // sensitivity and count are taken from the profile on each read, so they follow a
            // later change of it; three hostnames give a hostnameCount of 3.
            return json{{"profileId", profile["profileId"]},
                        {"action", stored.is_object() ? stored.value("action", "none") : "none"},
                        {"name", profile.value("name", "")},
                        {"sensitivity", profile.value("sensitivity", "")},
                        {"hostnameCount", profile.value("hostnames", json::array()).size()}};
          }};
}

FakePolicyObjects::Kind FakePolicyObjects::Malware() {
  return {.area = "malware-policies",
          .list_key = "malwarePolicies",
          .id_key = "id",
          .actions_key = "malwarePolicyActions",
          .bulk_actions = true,
          .create_status = 200,
          .refusal =
              [](const json& body) -> std::string {
                if (!body.is_object() || body.value("name", "").empty()) return "name is required";
                if (!Listed(body, "hostnames") || !Listed(body, "paths")) return "hostnames and paths are required";
                return "";
              },
          .entry = [](const json& policy, const json& stored) {
            // Both actions default separately, so an entry written with only "action" still
            // answers "none" for unscannedAction.
            json entry = {{"id", policy["id"]}, {"action", "none"}, {"unscannedAction", "none"}};
            if (stored.is_object()) {
              entry["action"] = stored.value("action", "none");
              entry["unscannedAction"] = stored.value("unscannedAction", "none");
            }
            return entry;
          }};
}

FakePolicyObjects::FakePolicyObjects(FakeAppSec& api, Kind kind)
    : api_(api), shared_(std::make_shared<Shared>()) {
  shared_->kind = std::move(kind);
  // The handler holds its own share of the state, so it keeps working after this object is
  // destroyed. The model is held by plain pointer and must outlive the handler.
  std::shared_ptr<Shared> shared = shared_;
  const FakeAppSec* model = &api_;
  api_.AddArea([shared, model](int64_t config_id, int64_t version, FakeAppSec::Version& v,
                        const std::vector<std::string>& rest,
                        const fp::RecordedRequest& r) -> std::optional<fp::Reply> {
    const Kind& k = shared->kind;
    const std::string& m = r.method;
    // No body parses as null, and malformed JSON gives a discarded value instead of an exception.
    // Neither is an object, so the checks below answer 400.
    json body = json::parse(r.body.empty() ? "null" : r.body, nullptr, false);
    if (rest.empty()) return std::nullopt;
    json& area = Area(v, k.area);
    // Records the body before checking it, so refused writes also show in Written(). The check
    // sees the body as sent, with nulls still in it, so a required name sent as null is refused.
    // The lock is needed because Written() reads the same vector.
    auto write = [&](const json& b) -> std::optional<fp::Reply> {
      std::lock_guard lock(shared->mu);
      shared->written.push_back(b);
      if (std::string why = k.refusal(b); !why.empty()) return Problem(400, "Invalid " + k.area, why);
      return std::nullopt;
    };
    if (rest[0] == k.area) {
      json& objects = area["policies"];
      if (rest.size() == 1 && m == "GET") {
        json list = json::array();
        // Keys are ordered as text, not as numbers: IDs 300, 301 and 1000 are listed as 1000, 300,
        // 301.
        for (const auto& [id, o] : objects.items()) list.push_back(o);
        return OK({{k.list_key, list}});
      }
      if (rest.size() == 1 && m == "POST") {
        if (auto refused = write(body)) return refused;
        // Taken after the refusal check, so a refused create uses up neither an ID nor a write
        // time.
        const int64_t id = shared->next++;
        json stored = Stamp(model->Kept(WithoutNulls(body)), k.id_key, config_id, version, id, json(),
                            ++shared->writes, kWriter);
        objects[std::to_string(id)] = stored;
        return OK(stored, k.create_status);
      }
      // Only numbers name objects ("malware-policies/content-types" is another area).
      if (rest.size() != 2 || rest[1].find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
      if (!objects.contains(rest[1])) return NotFound(k.area + " " + rest[1]);
      json& o = objects[rest[1]];
      if (m == "GET") return OK(o);
      if (m == "PUT") {
        if (auto refused = write(body)) return refused;
        // The ID comes from the stored object, not the body. Stamp builds its result from the old
        // `o` before the assignment replaces it, which is how the creation date and author
        // survive.
        const int64_t id = o[k.id_key].get<int64_t>();
        o = Stamp(model->Kept(WithoutNulls(body)), k.id_key, config_id, version, id, o, ++shared->writes,
                  kWriter);
        return OK(o);
      }
      if (m == "DELETE") {
        objects.erase(rest[1]);
        // Without this, an object added later under the same ID would take over the old actions.
        for (auto& [sp, actions] : area["actions"].items()) actions.erase(rest[1]);
        return fp::Reply(204, "");
      }
      return std::nullopt;
    }
    if (rest[0] != "security-policies" || rest.size() < 3 || rest[2] != k.area) return std::nullopt;
    if (!v.policies.count(rest[1])) return NotFound("security policy " + rest[1]);
    const json& objects = area["policies"];
    json& actions = area["actions"][rest[1]];
    // A policy with nothing written yet starts as null, and value() throws on null, so it is made
    // an object first.
    if (!actions.is_object()) actions = json::object();
    if (rest.size() == 3 && m == "GET") {
      json list = json::array();
      // Walks the objects, not the stored actions, so an object never written for still gets its
      // default entry.
      for (const auto& [id, o] : objects.items()) list.push_back(k.entry(o, actions.value(id, json())));
      return OK({{k.actions_key, list}});
    }
    if (rest.size() == 3 && m == "PUT" && k.bulk_actions) {
      if (!body.is_object() || !body.value(k.actions_key, json()).is_array())
        return Problem(400, "Bad Request", k.actions_key + " is required");
      for (const json& e : body[k.actions_key]) {
        // An entry without an ID becomes "0" and is normally answered 404. Objects the list leaves
        // out keep the actions they had.
        const std::string id = std::to_string(e.value(k.id_key, int64_t{0}));
        if (!objects.contains(id)) return NotFound(k.area + " " + id);
        actions[id] = WithoutNulls(e);
      }
      json list = json::array();
      for (const auto& [id, o] : objects.items()) list.push_back(k.entry(o, actions.value(id, json())));
      return OK({{k.actions_key, list}});
    }
    if (rest.size() != 4 || m != "PUT") return std::nullopt;
    if (!objects.contains(rest[3])) return NotFound(k.area + " " + rest[3]);
    if (!body.is_object() || !body.value("action", json()).is_string())
      return Problem(400, "Bad Request", "action is required");
    // Replaces the whole entry. After {"action": "deny", "loadSheddingAction": "alert"}, a write
    // of {"action": "alert"} puts load shedding back to "none". Action writes neither enter
    // Written() nor move the object's update date.
    actions[rest[3]] = WithoutNulls(body);
    return OK(k.entry(objects[rest[3]], actions[rest[3]]));
  });
}

int64_t FakePolicyObjects::Add(int64_t config_id, int64_t version, json object, std::optional<int64_t> given) {
  // A given ID does not advance the counter, which starts at 300, so pick one that the counter
  // will not reach.
  const int64_t id = given ? *given : shared_->next++;
  const Kind& k = shared_->kind;
  api_.Edit(config_id, [&](FakeAppSec::Config& c) {
    // Skips the kind's refusal and the removal of nulls, and is not recorded in Written(), but
    // does take a write time. A version the configuration lacks makes at() throw.
    Area(c.versions.at(version), k.area)["policies"][std::to_string(id)] =
        Stamp(object, k.id_key, config_id, version, id, json(), ++shared_->writes, kCreator);
  });
  return id;
}

json FakePolicyObjects::Object(int64_t config_id, int64_t version, int64_t id) const {
  json out;
  api_.Edit(config_id, [&](FakeAppSec::Config& c) {
    // Returns a copy, so changing it does not touch the model; use Edit for that.
    out = Area(c.versions.at(version), shared_->kind.area)["policies"].value(std::to_string(id), json());
  });
  return out;
}

void FakePolicyObjects::Edit(int64_t config_id, int64_t version, int64_t id, const std::function<void(json&)>& edit) {
  api_.Edit(config_id, [&](FakeAppSec::Config& c) {
    // The callback gets the stored object itself, valid only during the call. Dates and author
    // stay as they were unless the callback changes them. An unknown ID is created as null and
    // handed over.
    edit(Area(c.versions.at(version), shared_->kind.area)["policies"][std::to_string(id)]);
  });
}

void FakePolicyObjects::Remove(int64_t config_id, int64_t version, int64_t id) {
  api_.Edit(config_id, [&](FakeAppSec::Config& c) {
    // Unlike a DELETE request, this leaves the security policies' entries for the object; policy
    // lists no longer show them, but Actions still returns them.
    Area(c.versions.at(version), shared_->kind.area)["policies"].erase(std::to_string(id));
  });
}

json FakePolicyObjects::Actions(int64_t config_id, int64_t version, const std::string& policy_id, int64_t id) const {
  json out;
  api_.Edit(config_id, [&](FakeAppSec::Config& c) {
    const json& actions = Area(c.versions.at(version), shared_->kind.area)["actions"];
    // The contains check comes first because subscripting a const object with a missing key is
    // undefined.
    if (actions.contains(policy_id)) out = actions[policy_id].value(std::to_string(id), json());
  });
  return out;
}

void FakePolicyObjects::SetActions(int64_t config_id, int64_t version, const std::string& policy_id, int64_t id,
                                   json actions) {
  api_.Edit(config_id, [&](FakeAppSec::Config& c) {
    // Creates the policy's map if needed and checks neither that the policy nor that the object
    // exists. An entry for an absent object is kept but not listed.
    Area(c.versions.at(version), shared_->kind.area)["actions"][policy_id][std::to_string(id)] = std::move(actions);
  });
}

std::vector<json> FakePolicyObjects::Written() const {
  std::lock_guard lock(shared_->mu);
  // Copied under the lock, so the caller can go through it while further requests arrive.
  return shared_->written;
}

}  // namespace tivrak::provider::products::appsec::testsupport
