/*
 * Answers HTTP requests on a fake platform from in-memory collections, so a client can be run
 * against keys whose versions and create requests change over time. The constructor ties each
 * route to a lambda, and nothing runs in the background: a status read, a versions list or a
 * version read is itself what moves the state on. Creates store the key or version first, then a
 * request that points at it by number. The setters and helpers at the end change the same members
 * from the test's side, under the same mutex. That mutex is not recursive, so NewVersion and
 * CountDownToVanish expect it held.
 */
#include "provider/products/cloudaccess/testsupport/fake_api.h"

#include <nlohmann/json.hpp>

// What the fake holds requests to, as the platform does:
// - a body that is no JSON is refused (400); a key or version not held answers 404;
// - a key's create and a version's create are requests the platform carries out on its own: their
//   status reads IN_PROGRESS until they are DONE (or FAILED), and the version is ACTIVE then;
// - a key holds two versions at most;
// - a version a property or an environment uses is not deleted (409), and stays as it is; a deleted
//   one is PENDING_DELETION until it leaves the list;
// - a key is deleted only once it holds no version;
// - a rename answers the new name; the versions list answers newest first.
namespace tivrak::provider::products::cloudaccess::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

namespace {

const std::string kBase = "/quessar/v1";
constexpr const char* kCreated = "2024-05-06T07:08:09Z";

const fp::Problems Problem({.type_prefix = "/quessar/error-types/"});

// Only a missing key gets the typed problem with its uid; missing requests and versions get the
// plain form. All are 404, so the body is what tells them apart.
fp::Reply KeyNotFound(int64_t id) {
  return Problem.Typed(404, "access-key-does-not-exist", "Access key not found",
                       "access key " + std::to_string(id) + " does not exist", {{"accessKeyUid", id}});
}

// Answers 0 when the path has fewer segments. std::stoll throws on text that is no number, so a
// route that uses this must match the segment with \d+, as those below do.
int64_t Number(const std::vector<std::string>& parts, size_t i) {
  return i < parts.size() ? std::stoll(parts[i]) : 0;
}

// The secret is not part of any answer; a test finds it through GetKey or Secrets. A version
// without a key ID has no cloudAccessKeyId member at all, rather than a null one.
json VersionJSON(int64_t key, const FakeAPI::Version& v) {
  json j{{"accessKeyUid", key},          {"createdBy", "fake"},   {"createdTime", kCreated},
         {"deploymentStatus", v.status}, {"version", v.number}, {"versionGuid", v.guid}};
  if (v.key_id) j["cloudAccessKeyId"] = *v.key_id;
  return j;
}

}  // namespace

std::string FakeAPI::KeyJSON(int64_t id, const Key& k) const {
  json groups = json::array();
  for (const Group& g : k.groups) groups.push_back({{"contractIds", g.contracts}, {"groupId", g.id}, {"groupName", "group " + std::to_string(g.id)}});
  json net{{"securityNetwork", k.security_network}};
  if (k.additional_cdn) net["additionalCdn"] = *k.additional_cdn;
  // latestVersion is the last number handed out, not the highest still held: once versions 1 and 2
  // are made and 2 is gone, next_version is 3 and this still answers 2. A key that never had a
  // version answers 0.
  return json{{"accessKeyUid", id},
              {"accessKeyName", k.name},
              {"authenticationMethod", k.method},
              {"networkConfiguration", net},
              {"latestVersion", k.next_version - 1},
              {"groups", groups},
              {"createdBy", "fake"},
              {"createdTime", kCreated}}
      .dump();
}

// Works on the Key passed in, not on the collection, so the caller must store that key afterwards.
// Numbers come from next_version and are not reused after a deletion.
int64_t FakeAPI::NewVersion(int64_t key, Key& k, std::optional<std::string> key_id, std::string secret) {
  Version v;
  v.number = k.next_version++;
  v.guid = "guid-" + std::to_string(key) + "-" + std::to_string(v.number);
  v.key_id = std::move(key_id);
  // Copied before the move below and not erased later, so a secret can still be looked for after
  // its version or key is gone.
  secrets_.push_back(secret);
  v.secret = std::move(secret);
  k.versions[v.number] = v;
  return v.number;
}

// The handlers capture `this`, so the object must outlive the platform's serving of requests.
// Those that need `keys` copy it, since it is a local of this constructor.
FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  const std::string keys = kBase + "/access-keys";
  platform.Handle("POST", keys, [this](const fp::RecordedRequest& r) {
    // With exceptions off, the parser returns a discarded value for malformed text. The check
    // comes before any change, so a refused body leaves no key behind.
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded()) return Problem(400, "Bad request", "not JSON");
    std::lock_guard lock(mu_);
    Key k;
    k.name = b.value("accessKeyName", "");
    k.method = b.value("authenticationMethod", "");
    k.groups = {{b.value("groupId", int64_t{0}), {b.value("contractId", "")}}};
    const json& net = b["networkConfiguration"];
    k.security_network = net.value("securityNetwork", "");
    if (net.contains("additionalCdn")) k.additional_cdn = net["additionalCdn"].get<std::string>();
    const json& c = b["credentials"];
    std::optional<std::string> key_id;
    if (c.contains("cloudAccessKeyId")) key_id = c["cloudAccessKeyId"].get<std::string>();
    // The guid contains the key's id, which only Add gives out, so an empty key is stored first
    // and replaced by Put below. The lock is held throughout, so no other request sees the empty
    // one. For id 7 the first guid is guid-7-1.
    const int64_t id = keys_.Add(Key{});
    const int64_t version = NewVersion(id, k, key_id, c.value("cloudSecretAccessKey", ""));
    keys_.Put(id, k);
    // The poll count and the fail flag are copied into the request: a later set_fail_requests does
    // not reach it, while set_polls_until_done can still shorten it.
    const int64_t request = key_requests_.Add({id, version, polls_until_done_, fail_});
    return fp::Reply(202, json{{"requestId", request}, {"retryAfter", retry_after_}}.dump(),
                     {{"Location", kBase + "/access-key-create-requests/" + std::to_string(request)}});
  });
  platform.Handle("GET", kBase + "/access-key-create-requests/\\d+", [this](const fp::RecordedRequest& r) {
    const int64_t id = Number(fp::Segments(r.path, kBase + "/access-key-create-requests/"), 0);
    std::lock_guard lock(mu_);
    std::optional<Request> q = key_requests_.Get(id);
    if (!q) return Problem(404, "Not Found", "no such request");
    json out{{"requestId", id}, {"requestDate", kCreated}, {"requestedBy", "fake"}};
    // q is a copy, so the count is lowered in the collection through Change. With 2 polls left,
    // two reads answer IN_PROGRESS and the third gives the final status.
    if (q->polls_left > 0) {
      key_requests_.Change(id, [](Request& x) { --x.polls_left; });
      out["processingStatus"] = "IN_PROGRESS";
      return fp::Reply(200, out.dump());
    }
    // A failed request removes nothing: the key and its version stay held, and the answer names
    // neither.
    out["processingStatus"] = q->fail ? "FAILED" : "DONE";
    if (!q->fail) {
      // The version turns ACTIVE in this read, not at the moment the polls run out. A client that
      // stops polling early keeps seeing PENDING_ACTIVATION.
      keys_.Change(q->key, [&](Key& k) { k.versions[q->version].status = "ACTIVE"; });
      out["accessKey"] = {{"accessKeyUid", q->key}, {"link", kBase + "/access-keys/" + std::to_string(q->key)}};
      out["accessKeyVersion"] = {{"accessKeyUid", q->key}, {"version", q->version}, {"link", ""}};
    }
    return fp::Reply(200, out.dump());
  });
  platform.Handle("GET", kBase + "/access-key-version-create-requests/\\d+", [this](const fp::RecordedRequest& r) {
    const int64_t id = Number(fp::Segments(r.path, kBase + "/access-key-version-create-requests/"), 0);
    std::lock_guard lock(mu_);
    std::optional<Request> q = version_requests_.Get(id);
    if (!q) return Problem(404, "Not Found", "no such request");
    json out{{"requestDate", kCreated}, {"requestedBy", "fake"}};
    if (q->polls_left > 0) {
      version_requests_.Change(id, [](Request& x) { --x.polls_left; });
      out["processingStatus"] = "IN_PROGRESS";
      return fp::Reply(200, out.dump());
    }
    out["processingStatus"] = q->fail ? "FAILED" : "DONE";
    if (!q->fail) {
      keys_.Change(q->key, [&](Key& k) { k.versions[q->version].status = "ACTIVE"; });
      out["accessKeyVersion"] = {{"accessKeyUid", q->key}, {"version", q->version}, {"link", ""}};
    }
    return fp::Reply(200, out.dump());
  });
  platform.Handle("GET", keys, [this](const fp::RecordedRequest& r) {
    const std::optional<std::string> guid = fp::QueryValue(r.raw_query, "versionGuid");
    std::lock_guard lock(mu_);
    json list = json::array();
    for (const auto& [id, k] : keys_.All()) {
      // With a versionGuid in the query, only keys that hold such a version are listed. No match
      // is an empty list with 200, not a 404.
      if (guid) {
        bool has = false;
        for (const auto& [n, v] : k.versions) has = has || v.guid == *guid;
        if (!has) continue;
      }
      list.push_back(json::parse(KeyJSON(id, k)));
    }
    return fp::Reply(200, json{{"accessKeys", list}}.dump());
  });
  platform.Handle("GET", keys + "/\\d+", [this, keys](const fp::RecordedRequest& r) {
    const int64_t id = Number(fp::Segments(r.path, keys + "/"), 0);
    std::lock_guard lock(mu_);
    std::optional<Key> k = keys_.Get(id);
    if (!k) return KeyNotFound(id);
    return fp::Reply(200, KeyJSON(id, *k));
  });
  platform.Handle("PUT", keys + "/\\d+", [this, keys](const fp::RecordedRequest& r) {
    const int64_t id = Number(fp::Segments(r.path, keys + "/"), 0);
    json b = json::parse(r.body, nullptr, false);
    std::lock_guard lock(mu_);
    const std::string name = b.is_discarded() ? "" : b.value("accessKeyName", "");
    if (!keys_.Change(id, [&](Key& k) { k.name = name; })) return KeyNotFound(id);
    return fp::Reply(200, json{{"accessKeyUid", id}, {"accessKeyName", name}}.dump());
  });
  platform.Handle("DELETE", keys + "/\\d+", [this, keys](const fp::RecordedRequest& r) {
    const int64_t id = Number(fp::Segments(r.path, keys + "/"), 0);
    std::lock_guard lock(mu_);
    std::optional<Key> k = keys_.Get(id);
    if (!k) return KeyNotFound(id);
    // A version pending deletion still counts here, since only a versions list erases it. After
    // deleting the last version, a client must list the versions before the key can go.
    if (!k->versions.empty()) return Problem(409, "Conflict", "the key still has versions");
    keys_.Remove(id);
    return fp::Reply(204, "");
  });
  platform.Handle("POST", keys + "/\\d+/versions", [this, keys](const fp::RecordedRequest& r) {
    const int64_t id = Number(fp::Segments(r.path, keys + "/"), 0);
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded()) return Problem(400, "Bad request", "not JSON");
    std::lock_guard lock(mu_);
    // Checked before the key is looked up, so while this is on even an unknown key answers 500. No
    // version is stored and no secret recorded.
    if (refuse_versions_) return Problem(500, "Internal Server Error", "versions cannot be made now");
    std::optional<Key> k = keys_.Get(id);
    if (!k) return KeyNotFound(id);
    // Versions pending deletion count towards the two until a list drops them.
    if (k->versions.size() >= 2) return Problem(409, "Conflict", "a key holds two versions at most");
    std::optional<std::string> key_id;
    if (b.contains("cloudAccessKeyId")) key_id = b["cloudAccessKeyId"].get<std::string>();
    const int64_t version = NewVersion(id, *k, key_id, b.value("cloudSecretAccessKey", ""));
    // k is a local copy that NewVersion has changed; without this the version and the raised
    // next_version would be lost.
    keys_.Put(id, *k);
    const int64_t request = version_requests_.Add({id, version, polls_until_done_, fail_});
    return fp::Reply(202, json{{"requestId", request}, {"retryAfter", retry_after_}}.dump());
  });
  platform.Handle("GET", keys + "/\\d+/versions", [this, keys](const fp::RecordedRequest& r) {
    const int64_t id = Number(fp::Segments(r.path, keys + "/"), 0);
    std::lock_guard lock(mu_);
    // Runs before the lookup, so that the read in which the count runs out already answers 404.
    CountDownToVanish(id);
    json list = json::array();
    const bool found = keys_.Change(id, [&](Key& k) {
      for (auto it = k.versions.begin(); it != k.versions.end();) {
        Version& v = it->second;
        // The && keeps the count from moving for versions that are not pending. With lists_left at
        // 2, two lists still show the version and the third erases it; at 0 the first one does.
        if (v.status == "PENDING_DELETION" && v.lists_left-- <= 0) {
          it = k.versions.erase(it);
          continue;
        }
        list.push_back(VersionJSON(id, v));
        ++it;
      }
    });
    if (!found) return KeyNotFound(id);
    // Newest first, so that readers must sort.
    std::reverse(list.begin(), list.end());
    return fp::Reply(200, json{{"accessKeyVersions", list}}.dump());
  });
  platform.Handle("GET", keys + "/\\d+/versions/\\d+", [this, keys](const fp::RecordedRequest& r) {
    const auto parts = fp::Segments(r.path, keys + "/");
    // A path ending in 7/versions/2 splits into "7", "versions" and "2", hence index 2 for the
    // version.
    const int64_t id = Number(parts, 0), number = Number(parts, 2);
    std::lock_guard lock(mu_);
    CountDownToVanish(id);
    std::optional<Key> k = keys_.Get(id);
    if (!k) return KeyNotFound(id);
    auto it = k->versions.find(number);
    if (it == k->versions.end()) return Problem(404, "Not Found", "no such version");
    return fp::Reply(200, VersionJSON(id, it->second).dump());
  });
  platform.Handle("DELETE", keys + "/\\d+/versions/\\d+", [this, keys](const fp::RecordedRequest& r) {
    const auto parts = fp::Segments(r.path, keys + "/");
    const int64_t id = Number(parts, 0), number = Number(parts, 2);
    std::lock_guard lock(mu_);
    // A version in use stays as it is.
    if (used_.contains({id, number}) && keys_.Has(id)) return Problem(409, "Conflict", "the version is in use");
    // Tells the two misses apart: found is false without the key, while out stays empty when the
    // key is there but the version is not.
    std::optional<json> out;
    const bool found = keys_.Change(id, [&](Key& k) {
      auto it = k.versions.find(number);
      if (it == k.versions.end()) return;
      it->second.status = "PENDING_DELETION";
      it->second.lists_left = deletion_lists_;
      out = VersionJSON(id, it->second);
    });
    if (!found) return KeyNotFound(id);
    if (!out) return Problem(404, "Not Found", "no such version");
    // Reached only by a deletion that went through. The exchange clears the setting, so one
    // VanishAfterVersionDelete serves one deletion.
    vanish_in_ = std::exchange(vanish_after_delete_, std::nullopt);
    return fp::Reply(202, out->dump());
  });
  platform.Handle("GET", keys + "/\\d+/versions/\\d+/associations", [this, keys](const fp::RecordedRequest& r) {
    const auto parts = fp::Segments(r.path, keys + "/");
    const int64_t id = Number(parts, 0), number = Number(parts, 2);
    std::lock_guard lock(mu_);
    std::optional<Key> k = keys_.Get(id);
    if (!k) return KeyNotFound(id);
    if (!k->versions.contains(number)) return Problem(404, "Not Found", "no such version");
    json assoc = json::array();
    if (used_.contains({id, number})) {
      assoc.push_back({{"properties", json::array({{{"propertyId", "prp_1"}, {"propertyName", "site"}, {"stagingVersion", 3}}})},
                       {"environments", json::array()}});
    }
    return fp::Reply(200, json{{"accessKeyUid", id}, {"version", number}, {"associations", assoc}}.dump());
  });
  platform.Handle("GET", keys + "/\\d+/versions/\\d+/properties", [this, keys](const fp::RecordedRequest& r) {
    const auto parts = fp::Segments(r.path, keys + "/");
    const int64_t id = Number(parts, 0), number = Number(parts, 2);
    std::lock_guard lock(mu_);
    std::optional<Key> k = keys_.Get(id);
    if (!k) return KeyNotFound(id);
    if (!k->versions.contains(number)) return Problem(404, "Not Found", "no such version");
    json props = json::array();
    if (used_.contains({id, number})) {
      props.push_back({{"accessKeyUid", id}, {"version", number}, {"propertyId", "prp_1"}, {"propertyName", "site"},
                       {"productionVersion", 4}});
      // Carries no productionVersion, unlike the entry above, so a reader has to handle the absent
      // field.
      props.push_back({{"accessKeyUid", id}, {"version", number}, {"propertyId", "prp_2"}, {"propertyName", "idle"}});
    }
    return fp::Reply(200, json{{"properties", props}}.dump());
  });
}

void FakeAPI::CountDownToVanish(int64_t key) {
  // With a count of 1, the first read lowers it to 0 and the key stays; the second read removes
  // the key.
  if (!vanish_in_ || (*vanish_in_)-- > 0) return;
  vanish_in_.reset();
  keys_.Remove(key);
}

void FakeAPI::set_polls_until_done(int n) {
  std::lock_guard lock(mu_);
  polls_until_done_ = n;
  for (auto* requests : {&key_requests_, &version_requests_}) {
    for (const auto& [id, q] : requests->All()) {
      // Only lowers a count: with n at 0 a held request ends at its next read, while one with 1
      // left stays at 1 when n is 5.
      if (q.polls_left > n) requests->Change(id, [n](Request& x) { x.polls_left = n; });
    }
  }
}
void FakeAPI::set_retry_after(int64_t ms) {
  std::lock_guard lock(mu_);
  retry_after_ = ms;
}
void FakeAPI::set_fail_requests(bool on) {
  std::lock_guard lock(mu_);
  fail_ = on;
}
void FakeAPI::set_deletion_lists(int n) {
  std::lock_guard lock(mu_);
  deletion_lists_ = n;
}
void FakeAPI::set_refuse_versions(bool on) {
  std::lock_guard lock(mu_);
  refuse_versions_ = on;
}

// The versions are ACTIVE at once, with no create request, and the limit of two is not applied.
int64_t FakeAPI::AddKey(Key key, const std::vector<std::optional<std::string>>& key_ids) {
  std::lock_guard lock(mu_);
  const int64_t id = keys_.Add(Key{});
  for (const auto& k : key_ids) {
    // The argument is built before NewVersion raises next_version, so the numbers agree: version 1
    // gets outside-secret-1.
    const int64_t v = NewVersion(id, key, k, "outside-secret-" + std::to_string(key.next_version));
    key.versions[v].status = "ACTIVE";
  }
  keys_.Put(id, std::move(key));
  return id;
}

// Nothing takes a pair out again, so the version cannot be deleted through its route while the key
// is held.
void FakeAPI::Use(int64_t key, int64_t version) {
  std::lock_guard lock(mu_);
  used_.insert({key, version});
}

// Drops the key with whatever versions it holds, without the check the DELETE route makes.
void FakeAPI::RemoveKey(int64_t key) {
  std::lock_guard lock(mu_);
  keys_.Remove(key);
}

void FakeAPI::VanishAfterVersionDelete(int reads) {
  std::lock_guard lock(mu_);
  vanish_after_delete_ = reads;
}

std::optional<FakeAPI::Key> FakeAPI::GetKey(int64_t key) const {
  std::lock_guard lock(mu_);
  return keys_.Get(key);
}

size_t FakeAPI::KeyCount() const {
  std::lock_guard lock(mu_);
  return keys_.size();
}

std::vector<std::string> FakeAPI::Secrets() const {
  std::lock_guard lock(mu_);
  return secrets_;
}

}  // namespace tivrak::provider::products::cloudaccess::testsupport
