// A small stateful model of the identity and access management API on the fake platform:
// users, groups, roles, blocked properties, CIDR blocks, API clients, the allowlist switch, the
// users of properties and the account's fixed look-up lists. Objects keep
// what was sent, with the names and dates the platform adds; tests change or remove them
// "outside Terraform" and make single steps fail.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::iam::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);
  // The role whose holders may also use API 4.
  static constexpr int64_t kAPIRole = 9;

  // Users: the stored record (basic info, "authGrants", "notifications", "isLocked").
  std::optional<nlohmann::json> User(const std::string& id) const;
  // A user made outside Terraform from its stored record; its ID and sign-in name are the record's
  // "uiIdentityId" and "uiUserName" where it holds them, else a new ID and its e-mail address.
  std::string AddUser(nlohmann::json user);
  void ChangeUser(const std::string& id, const nlohmann::json& patch);
  bool RemoveUser(const std::string& id) { return users_.Remove(id); }
  size_t UserCount() const { return users_.size(); }
  // The passwords set, in order (the model's own record; never logged).
  std::vector<std::string> Passwords() const;
  // The next password or lock request fails with 400.
  void FailPasswords(bool on) { fail_passwords_ = on; }
  void FailLocks(bool on) { fail_locks_ = on; }

  int64_t AddGroup(int64_t parent, const std::string& name);
  // A group under the ID the account gave it.
  void PutGroup(int64_t id, int64_t parent, const std::string& name);
  std::optional<nlohmann::json> Group(int64_t id) const { return groups_.Get(id); }
  bool RemoveGroup(int64_t id) { return groups_.Remove(id); }

  std::optional<nlohmann::json> Role(int64_t id) const { return roles_.Get(id); }
  // A role made outside Terraform ("standard" or "custom").
  int64_t AddRole(const std::string& name, const std::string& type = "custom",
                  const std::vector<int64_t>& granted = {});
  bool RemoveRole(int64_t id) { return roles_.Remove(id); }

  std::vector<int64_t> Blocked(const std::string& identity, int64_t group) const;
  void SetBlocked(const std::string& identity, int64_t group, std::vector<int64_t> properties);
  // Lists answered in descending order.
  void set_reverse_blocked(bool on) { reverse_blocked_ = on; }

  std::optional<nlohmann::json> CIDRBlock(int64_t id) const { return cidr_.Get(id); }
  // A block added outside Terraform (under `id`, or the next the platform gives), never modified
  // since.
  int64_t AddCIDRBlock(const std::string& cidr, std::optional<std::string> comments = std::nullopt,
                       std::optional<int64_t> id = std::nullopt);
  bool RemoveCIDRBlock(int64_t id) { return cidr_.Remove(id); }
  // Reading a block back answers 500.
  void FailCIDRReads(bool on) { fail_cidr_reads_ = on; }

  // API clients: the stored record as the platform answers it, credentials included.
  std::optional<nlohmann::json> APIClient(const std::string& id) const { return clients_.Get(id); }
  bool RemoveAPIClient(const std::string& id) { return clients_.Remove(id); }
  size_t APIClientCount() const { return clients_.size(); }
  // The client's group access changed outside Terraform: `groups` as a create sends them.
  void SetAPIClientGroups(const std::string& id, nlohmann::json groups) {
    clients_.Change(id, [&](nlohmann::json& c) { c["groupAccess"]["groups"] = std::move(groups); });
  }
  // The number of body updates, credential updates and deactivations each client received.
  int ClientCalls(const std::string& id, const std::string& what) const;
  // A client made outside Terraform with one active credential, from its stored body ("clientName",
  // "apiAccess", "groupAccess", ...).
  void AddAPIClient(const std::string& id, nlohmann::json client);
  // A second credential, created before the first, as another tool would add it.
  void AddOlderCredential(const std::string& id, int64_t credential_id);
  // Every credential of the client deleted outside Terraform.
  void RemoveCredentials(const std::string& id);

  // The users of a property as the platform lists them ("uiIdentityId", "isBlocked", names).
  void SetPropertyUsers(int64_t property, nlohmann::json users);

  bool AllowlistEnabled() const { return allowlist_.load(); }
  void SetAllowlist(bool on) { allowlist_ = on; }

 private:
  nlohmann::json UserAnswer(const nlohmann::json& u) const;
  nlohmann::json GroupAnswer(int64_t id, const nlohmann::json& g) const;
  nlohmann::json RoleAnswer(int64_t id, const nlohmann::json& r) const;
  // The users whose grants give them the role (a stored user with "neverSignedIn" has no date).
  nlohmann::json RoleUsers(int64_t role) const;
  nlohmann::json SubgroupAccess(int64_t parent) const;
  // The reads of lists and look-ups.
  void ServeReads(testing::fakeplatform::FakePlatform& platform);
  // Whether a user of that user name is held.
  bool HoldsUserName(const std::string& name) const;
  // Whether the user of that user name is granted the role in some group.
  bool HoldsRole(const std::string& name, int64_t role) const;

  testing::fakeplatform::Collection<nlohmann::json, std::string> users_;
  testing::fakeplatform::Collection<nlohmann::json> groups_{1000};
  testing::fakeplatform::Collection<nlohmann::json> roles_{500};
  testing::fakeplatform::Collection<nlohmann::json> cidr_{7000};
  testing::fakeplatform::Collection<std::vector<int64_t>, std::string> blocked_;
  testing::fakeplatform::Collection<nlohmann::json, std::string> clients_;
  testing::fakeplatform::Collection<nlohmann::json> property_users_;
  std::map<std::string, int> client_calls_;
  std::atomic<int> next_client_{1};
  mutable std::mutex mu_;
  std::vector<std::string> passwords_;
  std::atomic<int> next_user_{1};
  std::atomic<bool> fail_passwords_{false}, fail_locks_{false}, reverse_blocked_{false},
      fail_cidr_reads_{false};
  std::atomic<bool> allowlist_{false};
};

}  // namespace tivrak::provider::products::iam::testsupport
