// Objects a configuration version holds in a list of its own, with the action each security
// policy takes for each of them (URL protection policies, behavioral DDoS profiles, malware
// policies), as an area of the security model: kept in each version (so cloned with it) and
// refused in a live version. The platform's rules it holds:
// - a write of an object the kind refuses is a 400 (Kind::refusal: the members the platform
//   requires, of their types and values);
// - an object is written whole: what a write leaves out is gone, a member sent null is absent;
// - every write stamps the object: its ID, configuration and version, "used", and the date and
//   author of the write that made it and of the last one, which every write moves on;
// - every security policy has an entry for every object of its version, "none" until written;
//   an action write needs its action and names an object the version has (404 otherwise);
// - a delete removes the object and every policy's entry for it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "provider/products/appsec/testsupport/fake_appsec.h"

namespace tivrak::provider::products::appsec::testsupport {

class FakePolicyObjects {
 public:
  // How one kind of object is served.
  struct Kind {
    std::string area;                // path segment below the version and below a policy
    std::string list_key, id_key;    // the list answer's member, an object's ID member
    std::string actions_key;         // a policy's list of actions
    bool bulk_actions = false;       // a PUT of that list writes the actions of each entry
    int create_status = 201;
    // Why the platform refuses a body; empty when it takes it.
    std::function<std::string(const nlohmann::json& body)> refusal;
    // A policy's entry for an object: `stored` is what was written for it (null when nothing).
    std::function<nlohmann::json(const nlohmann::json& object, const nlohmann::json& stored)> entry;
  };
  static Kind URLProtection();
  static Kind BehavioralDDoS();
  static Kind Malware();

  FakePolicyObjects(FakeAppSec& api, Kind kind);

  // An object made outside Terraform in a version, stored as given with its ID (`id`, or the next
  // the platform gives), configuration and version filled in; returns the ID.
  int64_t Add(int64_t config_id, int64_t version, nlohmann::json object, std::optional<int64_t> id = std::nullopt);
  // The stored object, or null.
  nlohmann::json Object(int64_t config_id, int64_t version, int64_t id) const;
  // Changes a stored object as another tool would.
  void Edit(int64_t config_id, int64_t version, int64_t id, const std::function<void(nlohmann::json&)>& edit);
  void Remove(int64_t config_id, int64_t version, int64_t id);
  // What a security policy holds for an object as written (null when never written), and a change
  // of it as another tool would make it.
  nlohmann::json Actions(int64_t config_id, int64_t version, const std::string& policy_id, int64_t id) const;
  void SetActions(int64_t config_id, int64_t version, const std::string& policy_id, int64_t id,
                  nlohmann::json actions);
  // The bodies of the object writes received, in order.
  std::vector<nlohmann::json> Written() const;

 private:
  FakeAppSec& api_;
  struct Shared {
    Kind kind;
    std::atomic<int64_t> next{300};
    std::atomic<int64_t> writes{0};  // the writes the objects took, made outside Terraform included
    mutable std::mutex mu;
    std::vector<nlohmann::json> written;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace tivrak::provider::products::appsec::testsupport
