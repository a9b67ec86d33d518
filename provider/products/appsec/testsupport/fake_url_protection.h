// URL protection policies and the actions each security policy takes for them, as an area of the
// security model: kept in each version (so cloned with it), refused in a live version, and
// checked as the platform checks them (a name, a threshold, hostnames or API definitions but not
// both). Every security policy has an entry for every URL protection policy of its version; one
// never written answers "none".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/appsec/testsupport/fake_appsec.h"

namespace tivrak::provider::products::appsec::testsupport {

class FakeURLProtection {
 public:
  explicit FakeURLProtection(FakeAppSec& api);

  // A policy made outside Terraform in a version, stored as given with its ID, configuration and
  // version filled in; returns the ID.
  int64_t Add(int64_t config_id, int64_t version, nlohmann::json policy);
  // The stored policy, or null.
  nlohmann::json Policy(int64_t config_id, int64_t version, int64_t id) const;
  // Changes a stored policy as another tool would.
  void Edit(int64_t config_id, int64_t version, int64_t id, const std::function<void(nlohmann::json&)>& edit);
  void Remove(int64_t config_id, int64_t version, int64_t id);
  // The actions of a security policy for a URL protection policy, as stored (null when never
  // written), and a change of them as another tool would make it.
  nlohmann::json Actions(int64_t config_id, int64_t version, const std::string& policy_id, int64_t id) const;
  void SetActions(int64_t config_id, int64_t version, const std::string& policy_id, int64_t id,
                  nlohmann::json actions);
  // The bodies of the policy writes received, in order.
  std::vector<nlohmann::json> Written() const;

 private:
  FakeAppSec& api_;
  struct Shared {
    std::atomic<int64_t> next{300};
    mutable std::mutex mu;
    std::vector<nlohmann::json> written;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace tivrak::provider::products::appsec::testsupport
