// A small stateful model of the account-protection API, served inside the versions of the
// security-configuration model (FakeAppSec), so that its documents are cloned with a version and
// a live version refuses their writes: a policy's settings and protected operations, a version's
// user allow list and user risk response strategy.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "provider/products/appsec/testsupport/fake_appsec.h"

namespace tivrak::provider::products::accountprotection::testsupport {

class FakeAccountProtection {
 public:
  explicit FakeAccountProtection(appsec::testsupport::FakeAppSec& appsec);

  // The settings a policy has before anyone writes them.
  static nlohmann::json DefaultSettings();
  static nlohmann::json DefaultStrategy();

  // What the latest version holds: a policy's operation (as stored, with the platform's members),
  // its settings, the allow list and the strategy; nullopt when absent.
  std::optional<nlohmann::json> Operation(int64_t config_id, const std::string& policy,
                                          const std::string& id) const;
  std::optional<nlohmann::json> Document(int64_t config_id, const std::string& key) const;
  // Removes an operation from the latest version, as another tool would.
  void RemoveOperation(int64_t config_id, const std::string& policy, const std::string& id);
  // Sets or (with null) removes a document of the latest version.
  void SetDocument(int64_t config_id, const std::string& key, nlohmann::json value);

  // The document keys.
  static std::string SettingsKey(const std::string& policy) { return "kelvor:settings:" + policy; }
  static std::string OperationsKey(const std::string& policy) { return "kelvor:operations:" + policy; }
  static constexpr const char* kAllowList = "kelvor:user-allow-list-id";
  static constexpr const char* kStrategy = "kelvor:user-risk-response-strategy";

 private:
  appsec::testsupport::FakeAppSec& appsec_;
};

}  // namespace tivrak::provider::products::accountprotection::testsupport
