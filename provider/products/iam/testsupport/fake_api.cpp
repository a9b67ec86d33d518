/*
 * Plays the identity-management v3 HTTP API in memory: users, groups, roles, API clients, blocked
 * properties and CIDR blocks. The constructor registers the handlers on a FakePlatform by method
 * and path pattern, and ServeReads adds the lists and lookups. A handler parses the request, asks
 * the refusal rule where one applies, changes plain JSON in a keyed collection and answers through
 * a helper that adds derived names, counts and dates to a copy. The remaining methods seed or
 * inspect the same collections directly, without those rules, so a test can set up state that a
 * request could not, such as a standard role.
 */
#include "provider/products/iam/testsupport/fake_api.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>

namespace tivrak::provider::products::iam::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

namespace {

// Handlers cut this prefix plus the collection's own path from the request path to reach the IDs,
// so a route's pattern and the prefix it gives to Segments must change together.
const std::string kBase = "/identity-management/v3";
const fp::Problems Problem({.type_prefix = "/identity-management/error-types/"});

// Has a fraction of a second, while Modified writes whole seconds and NewClient uses a +02:00
// offset, so a client of this API meets several forms of date.
constexpr const char* kDate = "2026-01-02T03:04:05.5Z";

// Does not throw on bad input: the result is then a discarded value. Check is_discarded() or the
// expected type before reading members, because value() throws on anything but an object.
json Parse(const std::string& body) { return json::parse(body, nullptr, false); }

fp::Reply NotFound(const std::string& what) { return Problem(404, "Not Found", what + " not found"); }

// The countries a user's profile takes (the account's supported-countries list).
const json kCountries = {"Canada", "USA", "Poland"};

// ---- The platform's rules: what it refuses and what it changes on every write ----
//
// Each refusal answers the request it refuses and changes nothing; every handler below asks
// these before it stores anything.

// A user's country is one of the supported countries.
std::optional<fp::Reply> RefusedCountry(const json& user) {
  // A body without a country passes, so an update that leaves the field out is not refused for it.
  // The comparison is exact: "USA" passes, "usa" answers 400.
  if (!user.contains("country")) return std::nullopt;
  const std::string country = user.value("country", "");
  if (std::find(kCountries.begin(), kCountries.end(), country) != kCountries.end()) return std::nullopt;
  return Problem(400, "Bad Request", "country " + country + " is not supported");
}

// A credential's status is set to ACTIVE or INACTIVE only.
std::optional<fp::Reply> RefusedCredentialUpdate(const json& body) {
  // The status is asked on every update, so a caller that only wants to change the description
  // must send the current status along with it.
  const std::string status = body.value("status", "");
  if (status == "ACTIVE" || status == "INACTIVE") return std::nullopt;
  return Problem(400, "Bad Request", "a credential's status can be updated to ACTIVE or INACTIVE only");
}

// An API client is deleted only once none of its credentials is active.
std::optional<fp::Reply> RefusedClientDelete(const json& client) {
  // Only the exact status ACTIVE stands in the way, so a client with an empty list or with
  // INACTIVE credentials only can go. A new client starts with one active credential and must have
  // it deactivated first.
  for (const json& c : client.value("credentials", json::array())) {
    if (c.value("status", "") == "ACTIVE")
      return Problem(409, "Conflict", "the API client has active credentials: deactivate them first");
  }
  return std::nullopt;
}

// A standard role, one the platform defines, is neither changed nor deleted.
std::optional<fp::Reply> RefusedRoleWrite(const json& role) {
  // Only a stored type of "standard" protects a role. Roles made by POST are always "custom", so a
  // protected one comes from AddRole.
  if (role.value("type", "") != "standard") return std::nullopt;
  return Problem(403, "Forbidden", "a standard role cannot be modified or deleted");
}

// A group, a role and a CIDR block say who changed them last and when: every write moves the date on.
void Modified(json& object) {
  // The counter is static and so shared by every FakeAPI in the process. A test can rely on the
  // date differing between two neighbouring writes, not on a particular value.
  static std::atomic<int> writes{0};
  const int n = ++writes;
  object["modifiedBy"] = "editor";
  // Minutes and seconds come from the write count: write 61 gives 04:01:01. Both are taken modulo
  // 60, so the dates start over after 3600 writes.
  object["modifiedDate"] = fmt::format("2026-02-03T04:{:02}:{:02}Z", (n / 60) % 60, n % 60);
}

// The grants as the API answers them: with the group and role names it adds.
json NamedGrants(const json& grants) {
  // Each grant is copied before it is named, so the derived names never reach the stored user. A
  // grants value that is not a list answers an empty one.
  json out = json::array();
  if (!grants.is_array()) return out;
  for (json g : grants) {
    // The name is always made from the ID, group 12 giving "group-12", even when the account holds
    // that group under another name. GroupsAnswer differs here: it looks the name up.
    g["groupName"] = "group-" + std::to_string(g.value("groupId", 0));
    // A grant may come without a role or with a null one, and then gets no roleName. The null test
    // has to come first, since get<int64_t>() throws on null.
    if (g.contains("roleId") && !g["roleId"].is_null())
      g["roleName"] = "role-" + std::to_string(g["roleId"].get<int64_t>());
    // Grants nest to any depth, and each level is named in the same way.
    if (g.contains("subGroups")) g["subGroups"] = NamedGrants(g["subGroups"]);
    out.push_back(std::move(g));
  }
  return out;
}

// Names, descriptions and endpoints the platform knows per API.
json APIAnswer(const json& a) {
  // Only the ID and the access level are taken from the input; the rest is derived. ID 7 gives
  // "API 7" with endpoint "/api-7", while 5801 has a name and endpoint of its own.
  const int64_t id = a.value("apiId", int64_t{0});
  const std::string name = id == 5801 ? "KLENDO API" : "API " + std::to_string(id);
  return {{"apiId", id},
          {"accessLevel", a.value("accessLevel", "")},
          {"apiName", name},
          {"description", name + " description"},
          {"documentationUrl", "https://docs.example.com/" + std::to_string(id)},
          {"endPoint", id == 5801 ? "/klendo" : "/api-" + std::to_string(id)}};
}

// A client's groups with the names the account gives them: a group or role the account holds
// answers its own name (renamed, renamed here too), any other one made up from its ID.
json GroupsAnswer(const json& groups, int64_t parent, const fp::Collection<json>& held_groups,
                  const fp::Collection<json>& held_roles) {
  // Runs down the client's own group tree, passing each group's ID as the parent of the level
  // below; the top level is called with parent 0. The nested key here is "subgroups", whereas user
  // grants and the group tree spell it "subGroups".
  json out = json::array();
  if (!groups.is_array()) return out;
  for (const json& g : groups) {
    const int64_t id = g.value("groupId", int64_t{0});
    const int64_t role = g.value("roleId", int64_t{0});
    // Looked up when the answer is made, not when the client is stored, so renaming a group or
    // role shows in the next read of each client that names it.
    const std::optional<json> group = held_groups.Get(id);
    const std::optional<json> named_role = held_roles.Get(role);
    out.push_back(
        {{"groupId", id},
         {"groupName", group ? group->value("groupName", "") : "group-" + std::to_string(id)},
         {"isBlocked", false},
         {"parentGroupId", parent},
         {"roleId", role},
         {"roleName", named_role ? named_role->value("roleName", "") : "role-" + std::to_string(role)},
         {"roleDescription",
          named_role ? named_role->value("roleDescription", "") : "role " + std::to_string(role)},
         {"subgroups", GroupsAnswer(g.value("subgroups", json::array()), id, held_groups, held_roles)}});
  }
  return out;
}

// A client as the platform stores it once made from `c`: its ID, what the platform adds, and one
// active credential; `tag` tells its tokens apart.
json NewClient(json c, const std::string& id, const std::string& tag, int64_t credential_id) {
  // These assignments overwrite whatever the caller sent under the same keys. The rest of the
  // body, such as apiAccess and groupAccess, is kept as it came.
  c["clientId"] = id;
  c["accessToken"] = "akab-access-" + tag;
  c["baseURL"] = "https://akab-" + tag + ".example.net";
  c["createdBy"] = "admin";
  c["createdDate"] = "2026-03-04T05:06:07+02:00";
  c["isLocked"] = false;
  // Replaces any credentials in the body with exactly one. The POST handler counts on this when it
  // writes the secret to index 0 and answers an active count of 1.
  c["credentials"] = json::array({{{"credentialId", credential_id},
                                   {"clientToken", "akab-token-" + tag},
                                   {"createdOn", "2026-03-04T05:06:07Z"},
                                   {"expiresOn", "2028-03-04T05:06:07Z"},
                                   {"status", "ACTIVE"},
                                   {"description", ""},
                                   {"actions",
                                    {{"delete", false},
                                     {"activate", false},
                                     {"deactivate", true},
                                     {"editDescription", true},
                                     {"editExpiration", true}}}}});
  return c;
}

}  // namespace

// The handlers capture this, and some the platform by reference, so the object must stay alive at
// the same address while the platform serves requests. Handlers registered for several methods
// tell them apart through r.method themselves.
FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  // ---- users ----
  const std::string users = kBase + "/user-admin/ui-identities";
  platform.Handle("POST", users, [this, &platform](const fp::RecordedRequest& r) {
    json u = Parse(r.body);
    if (u.is_discarded()) return Problem(400, "Bad Request", "invalid JSON");
    // What is stored is the helper's result, not the list as it was sent.
    if (u.contains("authGrants")) u["authGrants"] = fp::WithPlatformMembers(platform, u["authGrants"]);
    // Asked before next_user_ moves and before Put, so a refused creation stores no user and uses
    // up no ID.
    if (auto refused = RefusedCountry(u)) return *refused;
    const std::string id = "ID-" + std::to_string(next_user_++);
    u["uiIdentityId"] = id;
    // The /users/{name} routes find a user by this name. It is set from the email at creation, and
    // a later change of the email alone leaves it as it was.
    u["uiUserName"] = u.value("email", "");
    u["isLocked"] = false;
    // A default is given only when the key is absent. A null that was sent counts as present and
    // is stored.
    if (!u.contains("timeZone")) u["timeZone"] = "GMT";
    if (!u.contains("preferredLanguage")) u["preferredLanguage"] = "English";
    if (!u.contains("sessionTimeOut")) u["sessionTimeOut"] = 64800;
    users_.Put(id, u);
    return fp::Reply(201, UserAnswer(u).dump());
  });
  platform.Handle("GET", users + "/[^/]+", [this, users](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, users + "/")[0];
    std::optional<json> u = users_.Get(id);
    if (!u) return NotFound("user " + id);
    json answer = UserAnswer(*u);
    // QueryValue gives an optional, so a missing parameter simply compares unequal. The actions go
    // on the answer only and are not stored.
    if (fp::QueryValue(r.raw_query, "actions") == "true") {
      answer["actions"] = {{"delete", true}, {"apiClient", true}, {"edit", true}, {"isCloneable", false}};
    }
    return fp::Reply(200, answer.dump());
  });
  platform.Handle("DELETE", users + "/[^/]+", [this, users](const fp::RecordedRequest& r) {
    if (!users_.Remove(fp::Segments(r.path, users + "/")[0])) return NotFound("user");
    return fp::Reply(204);
  });
  platform.Handle("", users + "/[^/]+/[^/]+", [this, users, &platform](const fp::RecordedRequest& r) {
    const std::vector<std::string> parts = fp::Segments(r.path, users + "/");
    const std::string& id = parts[0];
    const std::string& step = parts[1];
    // Asked before the step and the method are looked at, so an unknown user answers 404 whatever
    // was requested of it.
    if (!users_.Has(id)) return NotFound("user " + id);
    // May be a discarded value at this point: lock and unlock do not read the body, so they work
    // with an empty one. Validity is asked further down, before the steps that store it.
    const json body = Parse(r.body);
    if ((step == "lock" || step == "unlock") && r.method == "POST") {
      // With fail_locks_ set, both directions are refused before Change runs, so isLocked keeps
      // its value.
      if (fail_locks_) return Problem(400, "Bad Request", "the user cannot be " + step + "ed now");
      users_.Change(id, [&](json& u) { u["isLocked"] = step == "lock"; });
      return fp::Reply(204);
    }
    if (step == "set-password" && r.method == "POST") {
      // A refused password is not recorded, so Passwords() lists accepted ones only.
      if (fail_passwords_) return Problem(400, "Bad Request", "the password does not meet the policy");
      // passwords_ is a plain vector, so this append and the copy made in Passwords() must hold
      // the same mutex.
      std::lock_guard lock(mu_);
      passwords_.push_back(body.value("newPassword", ""));
      return fp::Reply(204);
    }
    // The remaining steps store the body, so they are reached only by a PUT whose body parsed as
    // JSON; anything else answers 405.
    if (r.method != "PUT" || body.is_discarded()) return Problem(405, "Method Not Allowed");
    if (step == "basic-info") {
      if (auto refused = RefusedCountry(body)) return *refused;
      users_.Change(id, [&](json& u) {
        // Merges at the top level only: a key that was sent replaces the stored value whole, and
        // keys left out, such as authGrants, stay. A null is stored as null, unlike in ChangeUser,
        // where it removes the key.
        for (auto it = body.begin(); it != body.end(); ++it) u[it.key()] = it.value();
        // The exception to the merge: leaving secondaryEmail out removes it from the user.
        if (!body.contains("secondaryEmail")) u.erase("secondaryEmail");
      });
      return fp::Reply(200, body.dump());
    }
    if (step == "auth-grants") {
      users_.Change(id, [&](json& u) { u["authGrants"] = fp::WithPlatformMembers(platform, body); });
      // Names the grants as they were sent, while a later GET names the stored ones, which have
      // passed through WithPlatformMembers.
      return fp::Reply(200, NamedGrants(body).dump());
    }
    if (step == "notifications") {
      // Replaces the whole object without merging. Once it is stored, UserAnswer no longer
      // supplies its default settings.
      users_.Change(id, [&](json& u) { u["notifications"] = body; });
      return fp::Reply(200, body.dump());
    }
    return NotFound("step " + step);
  });

  // ---- groups ----
  const std::string groups = kBase + "/user-admin/groups";
  platform.Handle("POST", groups + "/move", [this](const fp::RecordedRequest& r) {
    const json body = Parse(r.body);
    const int64_t source = body.value("sourceGroupId", int64_t{0});
    const int64_t destination = body.value("destinationGroupId", int64_t{0});
    // Asked before the source is touched, so a move to an unknown group leaves the source under
    // its old parent.
    if (!groups_.Has(destination)) return NotFound("group " + std::to_string(destination));
    if (!groups_.Change(source, [&](json& g) {
          g["parentGroupId"] = destination;
          Modified(g);
        }))
      return NotFound("group");
    return fp::Reply(204);
  });
  platform.Handle("POST", groups + "/\\d+", [this, groups](const fp::RecordedRequest& r) {
    // The route's pattern lets only digits through, so stoll finds a number here and in the other
    // ID routes.
    const int64_t parent = std::stoll(fp::Segments(r.path, groups + "/")[0]);
    if (!groups_.Has(parent)) return NotFound("group " + std::to_string(parent));
    const json body = Parse(r.body);
    // AddGroup also serves tests as a seeding method and sets no change date. The handler
    // therefore stamps the group afterwards and reads it back, so that the reply shows the stamped
    // form.
    const int64_t id = AddGroup(parent, body.value("groupName", ""));
    groups_.Change(id, [](json& g) { Modified(g); });
    return fp::Reply(201, GroupAnswer(id, *groups_.Get(id)).dump());
  });
  platform.Handle("GET", groups + "/\\d+", [this, groups](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, groups + "/")[0]);
    std::optional<json> g = groups_.Get(id);
    if (!g) return NotFound("group " + std::to_string(id));
    json answer = GroupAnswer(id, *g);
    if (fp::QueryValue(r.raw_query, "actions") == "true")
      answer["actions"] = {{"delete", false}, {"edit", true}};
    return fp::Reply(200, answer.dump());
  });
  platform.Handle("PUT", groups + "/\\d+", [this, groups](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, groups + "/")[0]);
    const json body = Parse(r.body);
    if (!groups_.Change(id, [&](json& g) {
          // Changes the name only. The parent is changed through the move route.
          g["groupName"] = body.value("groupName", "");
          Modified(g);
        }))
      return NotFound("group");
    return fp::Reply(200, GroupAnswer(id, *groups_.Get(id)).dump());
  });
  platform.Handle("DELETE", groups + "/\\d+", [this, groups](const fp::RecordedRequest& r) {
    // Subgroups are not removed with it. Their parent ID then names no held group, so the group
    // list shows them at the top level.
    if (!groups_.Remove(std::stoll(fp::Segments(r.path, groups + "/")[0]))) return NotFound("group");
    return fp::Reply(204);
  });

  // ---- roles ----
  const std::string roles = kBase + "/user-admin/roles";
  // Shared by creation and update, so a PUT replaces name, description and granted roles together
  // and must send all three. The type is left alone, so a request cannot turn a role into a
  // standard one.
  auto store_role = [](json& role, const json& body) {
    Modified(role);
    role["roleName"] = body.value("roleName", "");
    role["roleDescription"] = body.value("roleDescription", "");
    role["grantedRoles"] = body.value("grantedRoles", json::array());
  };
  platform.Handle("POST", roles, [this, store_role](const fp::RecordedRequest& r) {
    json role = {{"type", "custom"}};
    // Stamps and fills the role before Add stores it, so the reply built from the local copy
    // matches what a later read gives.
    store_role(role, Parse(r.body));
    const int64_t id = roles_.Add(role);
    return fp::Reply(201, RoleAnswer(id, role).dump());
  });
  platform.Handle("GET", roles + "/\\d+", [this, roles](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, roles + "/")[0]);
    std::optional<json> role = roles_.Get(id);
    if (!role) return NotFound("role " + std::to_string(id));
    json answer = RoleAnswer(id, *role);
    if (fp::QueryValue(r.raw_query, "actions") == "true")
      answer["actions"] = {{"delete", true}, {"edit", true}};
    // Worked out from the current users on each read. A change of a user's grants is seen here
    // without any change to the role.
    if (fp::QueryValue(r.raw_query, "users") == "true") answer["users"] = RoleUsers(id);
    return fp::Reply(200, answer.dump());
  });
  platform.Handle("PUT", roles + "/\\d+", [this, roles, store_role](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, roles + "/")[0]);
    const json body = Parse(r.body);
    std::optional<json> held = roles_.Get(id);
    if (!held) return NotFound("role");
    // Comes after the existence check, so an unknown role answers 404 and a standard one 403.
    if (auto refused = RefusedRoleWrite(*held)) return *refused;
    // The result is checked again because Get and Change are separate calls, and the role could be
    // deleted between them.
    if (!roles_.Change(id, [&](json& role) { store_role(role, body); })) return NotFound("role");
    return fp::Reply(200, RoleAnswer(id, *roles_.Get(id)).dump());
  });
  platform.Handle("DELETE", roles + "/\\d+", [this, roles](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, roles + "/")[0]);
    std::optional<json> held = roles_.Get(id);
    if (!held) return NotFound("role");
    if (auto refused = RefusedRoleWrite(*held)) return *refused;
    if (!roles_.Remove(id)) return NotFound("role");
    return fp::Reply(204);
  });

  // ---- blocked properties ----
  platform.Handle("", users + "/[^/]+/groups/\\d+/blocked-properties",
                  [this, users](const fp::RecordedRequest& r) {
                    // For ".../ID-7/groups/12/blocked-properties" the parts are "ID-7", "groups",
                    // "12" and "blocked-properties", so the identity is at index 0 and the group
                    // at index 2.
                    const std::vector<std::string> parts = fp::Segments(r.path, users + "/");
                    // The identity is a user's or an API client's; the platform knows no list of
                    // any other.
                    if (!users_.Has(parts[0]) && !clients_.Has(parts[0]))
                      return NotFound("identity " + parts[0]);
                    // The same "identity:group" key, such as "ID-7:12", is built in Blocked and
                    // SetBlocked. All three must agree, or tests and requests would see different
                    // lists.
                    const std::string key = parts[0] + ":" + parts[2];
                    if (r.method == "PUT") {
                      const json body = Parse(r.body);
                      // A body that is not valid JSON fails this test too, since a discarded value
                      // is not an array.
                      if (!body.is_array())
                        return Problem(400, "Bad Request", "a list of properties is required");
                      blocked_.Put(key, body.get<std::vector<int64_t>>());
                    } else if (r.method != "GET") {
                      return Problem(405, "Method Not Allowed");
                    }
                    // PUT and GET both end here, so a PUT answers the list just stored. An
                    // identity without a stored list answers an empty one, not 404.
                    std::vector<int64_t> list = blocked_.Get(key).value_or(std::vector<int64_t>{});
                    // Sorting through reverse iterators gives descending order: 1, 3, 2 is
                    // answered as 3, 2, 1. Only the local list is sorted; the stored one keeps the
                    // order it was sent in.
                    if (reverse_blocked_) std::sort(list.rbegin(), list.rend());
                    return fp::Reply(200, json(list).dump());
                  });

  // ---- API clients ----
  const std::string clients = kBase + "/api-clients";
  // The stored body with what the platform adds; credentials keep no secret after creation.
  auto answer = [this](const json& c) {
    // Works on a copy, so derived members are not written back. A stored client must hold
    // apiAccess and groupAccess objects, because operator[] on a const json does not create a
    // missing key.
    json a = c;
    a.erase("createCredential");
    json apis = json::array();
    for (const json& api : c["apiAccess"].value("apis", json::array())) apis.push_back(APIAnswer(api));
    a["apiAccess"]["apis"] = apis;
    a["groupAccess"]["groups"] =
        GroupsAnswer(c["groupAccess"].value("groups", json::array()), 0, groups_, roles_);
    // Most of these are fixed. Only lock and unlock follow the state and are opposites: a locked
    // client answers lock false and unlock true.
    a["actions"] = {{"delete", true},
                    {"deactivateAll", true},
                    {"edit", true},
                    {"editApis", true},
                    {"editAuth", true},
                    {"editGroups", true},
                    {"editIpAcl", true},
                    {"editSwitchAccount", true},
                    {"lock", !c.value("isLocked", false)},
                    {"transfer", true},
                    {"unlock", c.value("isLocked", false)}};
    int active = 0;
    for (json& cred : a["credentials"]) {
      // Removed from the copy on each answer; the stored credential still has it.
      cred.erase("clientSecret");
      active += cred.value("status", "") == "ACTIVE";
    }
    a["activeCredentialCount"] = active;
    return a;
  };
  // Counts requests under a key such as "client-1/body", which ClientCalls reads back. Handlers
  // count before they look the client up or refuse, so failed attempts are included.
  auto count = [this](const std::string& id, const std::string& what) {
    std::lock_guard lock(mu_);
    ++client_calls_[id + "/" + what];
  };
  platform.Handle("POST", clients, [this](const fp::RecordedRequest& r) {
    json c = Parse(r.body);
    if (c.is_discarded()) return Problem(400, "Bad Request", "invalid JSON");
    const int n = next_client_++;
    const std::string id = "client-" + std::to_string(n);
    // One number gives all the identifiers: client number 3 becomes "client-3" with tokens ending
    // in "3" and credential ID 301.
    c = NewClient(std::move(c), id, std::to_string(n), 100 * n + 1);
    // This reply is built without the answer helper, which strips secrets, so it is the one place
    // where a caller can read the secret.
    c["credentials"][0]["clientSecret"] = "secret-of-" + id;
    clients_.Put(id, c);
    // A second copy, so that the count goes into the reply and not into the store. Reads count the
    // active credentials afresh.
    json made = c;
    made["activeCredentialCount"] = 1;
    return fp::Reply(201, made.dump());
  });
  platform.Handle("", clients + "/[^/]+", [this, clients, answer, count](const fp::RecordedRequest& r) {
    std::string id = fp::Segments(r.path, clients + "/")[0];
    // "self" is turned into client-1 on this route only. The lock and credential routes take the
    // ID as written.
    if (id == "self") id = "client-1";
    if (r.method == "DELETE") {
      std::optional<json> held = clients_.Get(id);
      if (!held) return NotFound("API client " + id);
      if (auto refused = RefusedClientDelete(*held)) return *refused;
      clients_.Remove(id);
      return fp::Reply(204);
    }
    if (r.method == "PUT") {
      const json body = Parse(r.body);
      count(id, "body");
      std::optional<json> updated = clients_.Change(id, [&](json& c) {
        for (auto it = body.begin(); it != body.end(); ++it) c[it.key()] = it.value();
        // Leaving either of these two keys out of a PUT removes it. Other keys left out,
        // credentials among them, keep their stored values.
        if (!body.contains("ipAcl")) c.erase("ipAcl");
        if (!body.contains("purgeOptions")) c.erase("purgeOptions");
        // Returning the object makes Change hand back the new state, so the answer is built from
        // exactly what this update left, without a second lookup.
        return c;
      });
      return updated ? fp::Reply(200, answer(*updated).dump()) : NotFound("API client " + id);
    }
    std::optional<json> c = clients_.Get(id);
    if (!c) return NotFound("API client " + id);
    return fp::Reply(200, answer(*c).dump());
  });
  platform.Handle("PUT", clients + "/[^/]+/(lock|unlock)",
                  [this, clients, answer](const fp::RecordedRequest& r) {
                    const std::vector<std::string> parts = fp::Segments(r.path, clients + "/");
                    std::optional<json> c = clients_.Change(parts[0], [&](json& c) {
                      // The pattern admits only the two words, so whatever is not "lock" is
                      // "unlock". Locking a locked client succeeds and changes nothing.
                      c["isLocked"] = parts[1] == "lock";
                      return c;
                    });
                    return c ? fp::Reply(200, answer(*c).dump()) : NotFound("API client " + parts[0]);
                  });
  platform.Handle("", clients + "/[^/]+/credentials/\\d+(/deactivate)?",
                  [this, clients, count](const fp::RecordedRequest& r) {
                    const std::vector<std::string> parts = fp::Segments(r.path, clients + "/");
                    const int64_t credential = std::stoll(parts[2]);
                    // The path gives three parts, client, "credentials" and number, and a fourth
                    // only when it ends in /deactivate.
                    const bool deactivate = parts.size() > 3;
                    if (r.method != (deactivate ? "POST" : "PUT")) return Problem(405, "Method Not Allowed");
                    const json body = Parse(r.body);
                    count(parts[0], deactivate ? "deactivate" : "credential");
                    if (!deactivate) {
                      if (auto refused = RefusedCredentialUpdate(body)) return *refused;
                    }
                    // Stays null when no credential matches. This tells a client without that
                    // credential from a change that was made, since Change reports only whether
                    // the client was found.
                    json changed;
                    const bool found = clients_.Change(parts[0], [&](json& c) {
                      for (json& cred : c["credentials"]) {
                        if (cred.value("credentialId", int64_t{0}) != credential) continue;
                        if (deactivate) {
                          cred["status"] = "INACTIVE";
                        } else {
                          // The three fields are replaced together, so an update has to send the
                          // values it wants to keep. Deactivation touches the status alone.
                          cred["status"] = body.value("status", "");
                          cred["expiresOn"] = body.value("expiresOn", "");
                          cred["description"] = body.value("description", "");
                        }
                        changed = cred;
                      }
                    });
                    if (!found || changed.is_null()) return NotFound("credential " + parts[2]);
                    if (deactivate) return fp::Reply(204);
                    return fp::Reply(200, json{{"status", changed["status"]},
                                               {"expiresOn", changed["expiresOn"]},
                                               {"description", changed["description"]}}
                                              .dump());
                  });

  // The APIs and CP codes every user of the account may use: 5801 (content purge) and 1..99; CP
  // codes 100..199. API 4 only for a user granted role 9, so that a change of the user's grants
  // changes what a client of theirs may use.
  platform.Handle("GET", kBase + "/users/[^/]+/allowed-apis", [this](const fp::RecordedRequest& r) {
    const std::string name = fp::Segments(r.path, kBase + "/users/")[0];
    if (!HoldsUserName(name)) return NotFound("user " + name);
    std::vector<int64_t> ids = {5801, 1, 2, 3};
    // HoldsRole looks at top-level grants only, so holding the role within a subgroup does not add
    // API 4.
    if (HoldsRole(name, kAPIRole)) ids.push_back(4);
    json apis = json::array();
    for (int64_t id : ids) {
      json a = APIAnswer({{"apiId", id}});
      // APIAnswer spells the key "endPoint"; this route also gives it as "endpoint", so both are
      // in the answer.
      a["endpoint"] = a["endPoint"];
      a["accessLevels"] = {"READ-ONLY", "READ-WRITE"};
      a["hasAccess"] = true;
      apis.push_back(a);
    }
    return fp::Reply(200, apis.dump());
  });
  // The CP codes are asked with a POST that only reads: the platform keeps nothing of it.
  platform.HandleRead("POST", kBase + "/users/[^/]+/allowed-cpcodes", [this](const fp::RecordedRequest& r) {
    const std::string name = fp::Segments(r.path, kBase + "/users/")[0];
    if (!HoldsUserName(name)) return NotFound("user " + name);
    json codes = json::array();
    for (int64_t c = 100; c < 200; ++c) codes.push_back({{"name", "cp-" + std::to_string(c)}, {"value", c}});
    return fp::Reply(200, codes.dump());
  });

  // ---- CIDR blocks and the allowlist ----
  const std::string allowlist = kBase + "/user-admin/ip-acl/allowlist";
  platform.Handle("GET", allowlist + "/status", [this](const fp::RecordedRequest&) {
    return fp::Reply(200, json{{"enabled", allowlist_.load()}}.dump());
  });
  platform.Handle("POST", allowlist + "/(enable|disable)", [this](const fp::RecordedRequest& r) {
    // The pattern lets only enable and disable through, so any path that does not end in /enable
    // switches the list off. Repeating a request leaves the state as it is.
    allowlist_ = r.path.ends_with("/enable");
    return fp::Reply(204);
  });
  platform.Handle("POST", allowlist, [this](const fp::RecordedRequest& r) {
    json b = Parse(r.body);
    if (b.is_discarded()) return Problem(400, "Bad Request", "invalid JSON");
    b["createdBy"] = "admin";
    b["createdDate"] = kDate;
    Modified(b);
    // The ID is known only once Add returns, so the block is stored a second time with its own ID
    // in it. Reads answer the stored block as it is; groups and roles get their ID added on each
    // answer instead.
    const int64_t id = cidr_.Add(b);
    b["cidrBlockId"] = id;
    cidr_.Put(id, b);
    return fp::Reply(201, b.dump());
  });
  platform.Handle("", allowlist + "/\\d+", [this, allowlist](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, allowlist + "/")[0]);
    if (r.method == "DELETE") return cidr_.Remove(id) ? fp::Reply(204) : NotFound("CIDR block");
    if (r.method == "PUT") {
      const json body = Parse(r.body);
      std::optional<json> updated = cidr_.Change(id, [&](json& b) {
        b["cidrBlock"] = body.value("cidrBlock", "");
        b["enabled"] = body.value("enabled", false);
        // Leaving the comment out removes it, so a caller clears it by omission.
        if (body.contains("comments")) {
          b["comments"] = body["comments"];
        } else {
          b.erase("comments");
        }
        Modified(b);
        return b;
      });
      return updated ? fp::Reply(200, updated->dump()) : NotFound("CIDR block");
    }
    // Asked before the lookup, so an unknown ID answers 500 as well. It affects only reads of a
    // single block: the list, updates and deletions still work.
    if (fail_cidr_reads_) return Problem(500, "Internal Server Error", "try later");
    std::optional<json> b = cidr_.Get(id);
    if (!b) return NotFound("CIDR block " + std::to_string(id));
    json answer = *b;
    if (fp::QueryValue(r.raw_query, "actions") == "true")
      answer["actions"] = {{"delete", true}, {"edit", true}};
    return fp::Reply(200, answer.dump());
  });

  ServeReads(platform);
}

json FakeAPI::UserAnswer(const json& u) const {
  json answer = u;
  // A user without grants answers an empty list, so the key is always present.
  answer["authGrants"] = NamedGrants(u.value("authGrants", json::array()));
  if (!answer.contains("notifications")) {
    answer["notifications"] = {{"enableEmailNotifications", false}, {"options", json::object()}};
  }
  // These three are set on every answer and overwrite whatever the stored user holds. Only
  // RoleUsers heeds a stored neverSignedIn.
  answer["lastLoginDate"] = kDate;
  answer["tfaConfigured"] = false;
  answer["emailUpdatePending"] = false;
  return answer;
}

std::optional<json> FakeAPI::User(const std::string& id) const { return users_.Get(id); }

void FakeAPI::ChangeUser(const std::string& id, const json& patch) {
  // Follows merge-patch rules: a null removes its key, objects merge member by member and arrays
  // are replaced whole. A patch of {"secondaryEmail": null} drops the address. The country rule is
  // not asked here.
  users_.Change(id, [&](json& u) { u.merge_patch(patch); });
}

std::vector<std::string> FakeAPI::Passwords() const {
  std::lock_guard lock(mu_);
  return passwords_;
}

int64_t FakeAPI::AddGroup(int64_t parent, const std::string& name) {
  // The parent is not checked. One that the account does not hold, such as 0, makes this a
  // top-level group.
  return groups_.Add(json{{"groupName", name}, {"parentGroupId", parent}});
}

void FakeAPI::PutGroup(int64_t id, int64_t parent, const std::string& name) {
  // For tests that need a particular ID. Like AddGroup, it sets no modifiedDate.
  groups_.Put(id, json{{"groupName", name}, {"parentGroupId", parent}});
}

json FakeAPI::GroupAnswer(int64_t id, const json& g) const {
  json answer = g;
  answer["groupId"] = id;
  answer["createdBy"] = "admin";
  answer["createdDate"] = kDate;
  // The API nests the whole tree below the group.
  json subs = json::array();
  // Goes through all groups once for each group in the tree: with 2 under 1 and 3 under 2, group 1
  // answers 2, which in turn holds 3. Parent links must form a tree, since a cycle would keep the
  // recursion from ending.
  for (const auto& [sub, s] : groups_.All()) {
    if (s.value("parentGroupId", int64_t{0}) == id) subs.push_back(GroupAnswer(sub, s));
  }
  // A group without children has no subGroups key at all, so a reader must not expect an empty
  // list.
  if (!subs.empty()) answer["subGroups"] = subs;
  return answer;
}

json FakeAPI::RoleAnswer(int64_t id, const json& r) const {
  json answer = r;
  answer["roleId"] = id;
  json granted = json::array();
  // Each granted role is cut down to its ID and a name made from it, so other members that were
  // sent are not answered. ID 5 gives "role-5" whatever name role 5 holds.
  for (const json& g : r.value("grantedRoles", json::array())) {
    const int64_t gid = g.value("grantedRoleId", int64_t{0});
    granted.push_back({{"grantedRoleId", gid}, {"grantedRoleName", "role-" + std::to_string(gid)}});
  }
  answer["grantedRoles"] = granted;
  return answer;
}

int FakeAPI::ClientCalls(const std::string& id, const std::string& what) const {
  std::lock_guard lock(mu_);
  auto it = client_calls_.find(id + "/" + what);
  // A pair that was never counted gives 0, so a test can assert that no such call was made.
  return it == client_calls_.end() ? 0 : it->second;
}

void FakeAPI::AddOlderCredential(const std::string& id, int64_t credential_id) {
  clients_.Change(id, [&](json& c) {
    // Appended last although its createdOn is earlier than that of the first credential, so the
    // list is not in date order. Being active, it raises the active count and must be deactivated
    // too before the client can be deleted.
    c["credentials"].push_back({{"credentialId", credential_id},
                                {"clientToken", "akab-older"},
                                {"createdOn", "2025-01-01T00:00:00Z"},
                                {"expiresOn", "2027-01-01T00:00:00Z"},
                                {"status", "ACTIVE"},
                                {"description", "older"},
                                {"actions", json::object()}});
  });
}

void FakeAPI::RemoveCredentials(const std::string& id) {
  // Leaves the client in place with an empty list, which also lets it be deleted at once.
  clients_.Change(id, [](json& c) { c["credentials"] = json::array(); });
}

std::vector<int64_t> FakeAPI::Blocked(const std::string& identity, int64_t group) const {
  // Gives the stored order, which reverse_blocked_ does not touch. An unknown identity gives an
  // empty list here, while the route answers 404.
  return blocked_.Get(identity + ":" + std::to_string(group)).value_or(std::vector<int64_t>{});
}

void FakeAPI::SetBlocked(const std::string& identity, int64_t group, std::vector<int64_t> properties) {
  blocked_.Put(identity + ":" + std::to_string(group), std::move(properties));
}

}  // namespace tivrak::provider::products::iam::testsupport

namespace tivrak::provider::products::iam::testsupport {

namespace {

// The fixed reference lists of the account.
const json kContactTypes = {"Billing", "Technical", "Security"};
// Poland is a supported country without an entry here, so asking for its states answers 404 and
// not an empty list.
const std::map<std::string, json> kStates = {{"USA", {"MA", "NY", "TX"}}, {"Canada", {"ON", "QC"}}};
const json kLanguages = {"English", "Deutsch", "Polski"};
const json kTimeoutPolicies = json::array(
    {{{"name", "after15Minutes"}, {"value", 900}}, {{"name", "after30Minutes"}, {"value", 1800}}});
const json kTimezones =
    json::array({{{"timezone", "GMT"}, {"description", "GMT 0"}, {"offset", "0"}, {"posix", "Etc/GMT"}},
                 {{"timezone", "Europe/Warsaw"},
                  {"description", "Central European Time"},
                  {"offset", "+1"},
                  {"posix", "Europe/Warsaw"}}});
// The second role has no description, so a reader must treat that field as optional.
const json kGrantableRoles = json::array(
    {{{"grantedRoleId", 1}, {"grantedRoleName", "role-1"}, {"grantedRoleDescription", "reads everything"}},
     {{"grantedRoleId", 2}, {"grantedRoleName", "role-2"}}});
const json kPasswordPolicy = {{"caseDif", 1},    {"maxRepeating", 2},  {"minDigits", 1},
                              {"minLength", 12}, {"minLetters", 2},    {"minNonAlpha", 1},
                              {"minReuse", 4},   {"pwclass", "aka90"}, {"rotateFrequency", 90}};
const json kSwitchKeys =
    json::array({{{"accountName", "Example Retail"}, {"accountSwitchKey", "1-ABCD:1-2345"}},
                 {{"accountName", "Example Media"}, {"accountSwitchKey", "1-EFGH:1-6789"}}});

// Whether a grant tree names `group`.
bool Grants(const json& grants, int64_t group) {
  // Searches depth first and stops at the first match, so a group named only inside another
  // grant's subGroups counts as well.
  if (!grants.is_array()) return false;
  for (const json& g : grants) {
    if (g.value("groupId", int64_t{0}) == group || Grants(g.value("subGroups", json::array()), group))
      return true;
  }
  return false;
}

}  // namespace

json FakeAPI::RoleUsers(int64_t role) const {
  json out = json::array();
  for (const auto& [id, u] : users_.All()) {
    bool holds = false;
    // Looks at top-level grants only, as HoldsRole does; a role held within subGroups does not
    // list the user.
    for (const json& g : u.value("authGrants", json::array())) holds |= g.value("roleId", int64_t{0}) == role;
    if (!holds) continue;
    json user = {{"uiIdentityId", id},
                 {"firstName", u.value("firstName", "")},
                 {"lastName", u.value("lastName", "")},
                 {"email", u.value("email", "")},
                 {"accountId", "1-ACCOUNT"}};
    // A test stores neverSignedIn on a user to get an answer without lastLoginDate.
    if (!u.value("neverSignedIn", false)) user["lastLoginDate"] = kDate;
    out.push_back(std::move(user));
  }
  return out;
}

// Lists the groups below a parent, without the parent itself and without the dates that
// GroupAnswer adds. It follows the same parent links and so needs them free of cycles too.
json FakeAPI::SubgroupAccess(int64_t parent) const {
  json out = json::array();
  for (const auto& [id, g] : groups_.All()) {
    if (g.value("parentGroupId", int64_t{0}) != parent) continue;
    json sub = {{"groupId", id}, {"groupName", g.value("groupName", "")}, {"parentGroupId", parent}};
    json below = SubgroupAccess(id);
    if (!below.empty()) sub["subGroups"] = below;
    out.push_back(std::move(sub));
  }
  return out;
}

void FakeAPI::ServeReads(fp::FakePlatform& platform) {
  const std::string common = kBase + "/user-admin/common";
  const auto fixed = [&platform](const std::string& path, const json& body) {
    // The body is captured by value because the handler outlives the call that registers it.
    platform.Handle("GET", path, [body](const fp::RecordedRequest&) { return fp::Reply(200, body.dump()); });
  };
  fixed(common + "/contact-types", kContactTypes);
  fixed(common + "/countries", kCountries);
  fixed(common + "/supported-languages", kLanguages);
  fixed(common + "/timeout-policies", kTimeoutPolicies);
  fixed(common + "/timezones", kTimezones);
  fixed(common + "/password-policy", kPasswordPolicy);
  fixed(kBase + "/user-admin/roles/grantable-roles", kGrantableRoles);
  platform.Handle("GET", common + "/countries/[^/]+/states", [common](const fp::RecordedRequest& r) {
    const std::string country = fp::Segments(r.path, common + "/countries/")[0];
    auto it = kStates.find(country);
    if (it == kStates.end()) return NotFound("country " + country);
    return fp::Reply(200, it->second.dump());
  });

  // ---- groups ----
  platform.Handle("GET", kBase + "/user-admin/groups", [this](const fp::RecordedRequest&) {
    json out = json::array();
    for (const auto& [id, g] : groups_.All()) {
      // A group is at the top when its parent is not held. GroupAnswer nests all the others below
      // these, so each group is answered once.
      if (!groups_.Has(g.value("parentGroupId", int64_t{0}))) out.push_back(GroupAnswer(id, g));
    }
    return fp::Reply(200, out.dump());
  });
  platform.Handle("GET", kBase + "/user-admin/groups/move/\\d+/\\d+/affected-users",
                  [this](const fp::RecordedRequest& r) {
                    const std::vector<std::string> parts =
                        fp::Segments(r.path, kBase + "/user-admin/groups/move/");
                    const int64_t source = std::stoll(parts[0]);
                    const int64_t destination = std::stoll(parts[1]);
                    std::optional<json> moved = groups_.Get(source);
                    if (!moved || !groups_.Has(destination)) return NotFound("group");
                    const int64_t parent = moved->value("parentGroupId", int64_t{0});
                    const std::string type = fp::QueryValue(r.raw_query, "userType").value_or("");
                    json out = json::array();
                    for (const auto& [id, u] : users_.All()) {
                      const json grants = u.value("authGrants", json::array());
                      // Access to the group comes from a grant on it or above it.
                      const bool gains = Grants(grants, destination) && !Grants(grants, source);
                      const bool loses =
                          Grants(grants, parent) && !Grants(grants, destination) && !Grants(grants, source);
                      // "gainAccess" leaves the losers out and "lostAccess" the gainers; any other
                      // value, or none, lists both. A user cannot be both, because gaining needs a
                      // grant on the destination and losing needs its absence.
                      if (!((gains && type != "lostAccess") || (loses && type != "gainAccess"))) continue;
                      out.push_back({{"uiIdentityId", id},
                                     {"uiUserName", u.value("email", "")},
                                     {"firstName", u.value("firstName", "")},
                                     {"lastName", u.value("lastName", "")},
                                     {"email", u.value("email", "")},
                                     {"accountId", "1-ACCOUNT"},
                                     {"lastLoginDate", kDate}});
                    }
                    return fp::Reply(200, out.dump());
                  });

  // ---- users ----
  platform.Handle("GET", kBase + "/users/[^/]+/group-access", [this](const fp::RecordedRequest& r) {
    const std::string name = fp::Segments(r.path, kBase + "/users/")[0];
    for (const auto& [id, u] : users_.All()) {
      if (u.value("uiUserName", "") != name) continue;
      json out = json::array();
      for (const json& g : NamedGrants(u.value("authGrants", json::array()))) {
        const int64_t group = g.value("groupId", int64_t{0});
        json a = {{"groupId", group},
                  {"groupName", g.value("groupName", "")},
                  {"roleId", g.value("roleId", int64_t{0})},
                  {"roleName", g.value("roleName", "")},
                  {"roleDescription", "role " + std::to_string(g.value("roleId", int64_t{0}))},
                  {"isBlocked", g.value("isBlocked", false)}};
        // The groups below come from the account's current tree and not from the grant's own
        // subGroups, so a group added or moved later is shown.
        json subs = SubgroupAccess(group);
        if (!subs.empty()) a["subGroups"] = subs;
        out.push_back(std::move(a));
      }
      return fp::Reply(200, out.dump());
    }
    return NotFound("user " + name);
  });
  platform.Handle("GET", kBase + "/user-admin/ui-identities", [this](const fp::RecordedRequest& r) {
    const std::optional<std::string> group = fp::QueryValue(r.raw_query, "groupId");
    const bool with_actions = fp::QueryValue(r.raw_query, "actions") == "true";
    json out = json::array();
    for (const auto& [id, stored] : users_.All()) {
      // Nested grants count too, so a user is listed when the group appears anywhere in the grant
      // tree.
      if (group && !Grants(stored.value("authGrants", json::array()), std::stoll(*group))) continue;
      // Built first because lastLoginDate and tfaConfigured, which are picked below, exist only on
      // the answer.
      const json u = UserAnswer(stored);
      json item;
      for (const char* key :
           {"uiIdentityId", "firstName", "lastName", "uiUserName", "email", "tfaEnabled", "isLocked",
            "lastLoginDate", "tfaConfigured", "authGrants", "additionalAuthentication"}) {
        // List items carry only the keys named above. One that the user lacks is left out, not
        // answered as null.
        if (u.contains(key)) item[key] = u[key];
      }
      item["accountId"] = "1-ACCOUNT";
      if (with_actions) item["actions"] = {{"delete", true}, {"edit", true}, {"canEditMFA", true}};
      out.push_back(std::move(item));
    }
    return fp::Reply(200, out.dump());
  });
  platform.Handle("GET", kBase + "/users", [this](const fp::RecordedRequest&) {
    json out = json::array();
    for (const auto& [id, u] : users_.All()) {
      out.push_back({{"uiIdentityId", id},
                     {"username", u.value("uiUserName", "")},
                     {"firstName", u.value("firstName", "")},
                     {"lastName", u.value("lastName", "")},
                     {"email", u.value("email", "")}});
    }
    return fp::Reply(200, out.dump());
  });
  platform.Handle("GET", kBase + "/user-admin/properties/\\d+/users", [this](const fp::RecordedRequest& r) {
    const int64_t property = std::stoll(fp::Segments(r.path, kBase + "/user-admin/properties/")[0]);
    const std::string type = fp::QueryValue(r.raw_query, "userType").value_or("all");
    std::optional<json> users = property_users_.Get(property);
    // Known properties are those seeded through SetPropertyUsers. One seeded with an empty list
    // answers an empty list, an unseeded one 404.
    if (!users) return NotFound("property " + std::to_string(property));
    json out = json::array();
    for (const json& u : *users) {
      const bool blocked = u.value("isBlocked", false);
      // "blocked" keeps blocked users and "assigned" the others; any other type keeps everyone. A
      // user without isBlocked counts as assigned.
      if ((type == "blocked" && !blocked) || (type == "assigned" && blocked)) continue;
      out.push_back(u);
    }
    return fp::Reply(200, out.dump());
  });

  // ---- roles, CIDR blocks, API clients ----
  platform.Handle("GET", kBase + "/user-admin/roles", [this](const fp::RecordedRequest&) {
    json out = json::array();
    for (const auto& [id, role] : roles_.All()) out.push_back(RoleAnswer(id, role));
    return fp::Reply(200, out.dump());
  });
  platform.Handle("GET", kBase + "/user-admin/ip-acl/allowlist", [this](const fp::RecordedRequest& r) {
    json out = json::array();
    for (const auto& [id, b] : cidr_.All()) {
      json item = b;
      if (fp::QueryValue(r.raw_query, "actions") == "true")
        item["actions"] = {{"delete", true}, {"edit", false}};
      out.push_back(std::move(item));
    }
    return fp::Reply(200, out.dump());
  });
  platform.Handle("GET", kBase + "/api-clients", [this](const fp::RecordedRequest& r) {
    json out = json::array();
    for (const auto& [id, c] : clients_.All()) {
      json item;
      // The list shows a summary: credentials, apiAccess and groupAccess are left out, and only
      // the number of active credentials is given.
      for (const char* key : {"accessToken", "allowAccountSwitch", "authorizedUsers",
                              "canAutoCreateCredential", "clientDescription", "clientId", "clientName",
                              "clientType", "createdBy", "createdDate", "isLocked", "notificationEmails"}) {
        if (c.contains(key)) item[key] = c[key];
      }
      int active = 0;
      for (const json& cred : c.value("credentials", json::array()))
        active += cred.value("status", "") == "ACTIVE";
      item["activeCredentialCount"] = active;
      item["serviceConsumerToken"] = "akab-consumer-" + id;
      if (fp::QueryValue(r.raw_query, "actions") == "true") {
        // Fixed values, so a locked client still answers lock true here, unlike the read of a
        // single client.
        item["actions"] = {{"delete", true}, {"deactivateAll", true}, {"edit", true},
                           {"lock", true},   {"transfer", false},     {"unlock", false}};
      }
      out.push_back(std::move(item));
    }
    return fp::Reply(200, out.dump());
  });
  platform.Handle("GET", kBase + "/api-clients/[^/]+/account-switch-keys",
                  [this](const fp::RecordedRequest& r) {
                    std::string id = fp::Segments(r.path, kBase + "/api-clients/")[0];
                    // "self" is accepted even when no client is held; any other ID must exist. The
                    // keys answered are the same for all clients.
                    if (id != "self" && !clients_.Has(id)) return NotFound("API client " + id);
                    const std::string search = fp::QueryValue(r.raw_query, "search").value_or("");
                    json out = json::array();
                    for (const json& k : kSwitchKeys) {
                      // Matches any part of the name or the key and respects case: "Media" finds
                      // Example Media, and "1-AB" finds Example Retail by its key.
                      if (k["accountName"].get<std::string>().find(search) != std::string::npos ||
                          k["accountSwitchKey"].get<std::string>().find(search) != std::string::npos) {
                        out.push_back(k);
                      }
                    }
                    return fp::Reply(200, out.dump());
                  });
}

int64_t FakeAPI::AddRole(const std::string& name, const std::string& type,
                         const std::vector<int64_t>& granted) {
  json grants = json::array();
  // Only the IDs are stored, as RoleAnswer makes the names.
  for (int64_t g : granted) grants.push_back({{"grantedRoleId", g}});
  return roles_.Add(
      {{"roleName", name}, {"roleDescription", name + " role"}, {"type", type}, {"grantedRoles", grants}});
}

std::string FakeAPI::AddUser(json user) {
  // The fallback is worked out even when the user brings an ID, so next_user_ moves on each call:
  // with the counter at 5, adding a user with its own ID makes the next generated one "ID-6".
  const std::string id = user.value("uiIdentityId", "ID-" + std::to_string(next_user_++));
  user["uiIdentityId"] = id;
  // Fills in less than the POST route: time zone, language and session timeout stay absent unless
  // the test gives them, and the country is not checked.
  if (!user.contains("uiUserName")) user["uiUserName"] = user.value("email", "");
  if (!user.contains("isLocked")) user["isLocked"] = false;
  users_.Put(id, user);
  return id;
}

int64_t FakeAPI::AddCIDRBlock(const std::string& cidr, std::optional<std::string> comments,
                              std::optional<int64_t> given) {
  json b = {{"cidrBlock", cidr}, {"enabled", true}, {"createdBy", "admin"}, {"createdDate", kDate}};
  if (comments) b["comments"] = *comments;
  int64_t id = 0;
  if (given) {
    id = *given;
    cidr_.Put(id, b);
  } else {
    id = cidr_.Add(b);
  }
  // Needed on both paths, since reads and the list answer the stored block as it is and would
  // otherwise lack cidrBlockId.
  cidr_.Change(id, [id](json& stored) { stored["cidrBlockId"] = id; });
  return id;
}

bool FakeAPI::HoldsUserName(const std::string& name) const {
  for (const auto& [id, u] : users_.All()) {
    if (u.value("uiUserName", "") == name) return true;
  }
  return false;
}

bool FakeAPI::HoldsRole(const std::string& name, int64_t role) const {
  for (const auto& [id, u] : users_.All()) {
    // Goes on to the next user after a mismatch and also after a match without the role, so the
    // answer is true if any user of that name holds it.
    if (u.value("uiUserName", "") != name) continue;
    for (const json& g : u.value("authGrants", json::array())) {
      if (g.value("roleId", int64_t{0}) == role) return true;
    }
  }
  return false;
}

void FakeAPI::AddAPIClient(const std::string& id, json c) {
  // The ID also serves as the token tag, and the credential always has ID 1. The body must bring
  // apiAccess and groupAccess, which later reads of the client depend on.
  clients_.Put(id, NewClient(std::move(c), id, id, 1));
}

void FakeAPI::SetPropertyUsers(int64_t property, json users) {
  property_users_.Put(property, std::move(users));
}

}  // namespace tivrak::provider::products::iam::testsupport
