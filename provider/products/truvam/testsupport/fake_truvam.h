// A small stateful model of the bot-management API, served inside the versions of the
// security-configuration model (FakeAppSec), so that its objects are cloned with a version and
// a live version refuses their writes:
//   - the settings documents of a version and of its policies;
//   - the object kinds of a version or a policy, each a list of JSON objects under an ID key:
//     created (the platform names most of them; a transactional endpoint and a recategorized bot
//     are named by the body), read, listed, replaced and removed;
//   - a policy's actions on each predefined bot category, bot detection and custom bot category,
//     which exist for every entry of the catalogue (or of the version's custom categories) and are
//     only read and replaced;
//   - the orders (custom bot categories, the bots of one, custom clients, content protection rules);
//   - the account's catalogues, value lists and endpoint coverage reports.
// Every answer carries a member the platform fills in by itself ("defaults"), and settings
// documents and custom bot categories also where they live ("metadata"), as the platform adds
// members a configuration does not write. Conditional actions and JavaScript injection rules are
// named by numbers, as some of the platform's kinds are.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "provider/products/appsec/testsupport/fake_appsec.h"

namespace tivrak::provider::products::truvam::testsupport {

class FakeTruvam {
 public:
  explicit FakeTruvam(appsec::testsupport::FakeAppSec& appsec);

  // The document the latest version holds under `key` (as stored, without the platform's
  // members); nullopt when none was written. An object kind's key holds the array of its objects,
  // an order's the array of its IDs.
  std::optional<nlohmann::json> Document(int64_t config_id, const std::string& key) const;
  // Writes `value` under `key` in the latest version, as another tool would.
  void Put(int64_t config_id, const std::string& key, nlohmann::json value);

  // The keys: a version's (the path under the version) and a policy's.
  static std::string ConfigKey(const std::string& path) { return "truvam:" + path; }
  static std::string PolicyKey(const std::string& policy, const std::string& path) {
    return "truvam:" + policy + ":" + path;
  }
  // What the answers to the custom clients' order report of it ("validation": "errors", "notices"
  // and "warnings"); none written: empty lists.
  static std::string CustomClientReportKey() { return ConfigKey("custom-client-sequence:validation"); }

  // The account's catalogues: "categories" (categoryId, categoryName), "bots" (botId, botName),
  // "detections" (detectionId, detectionName), each listed in this order.
  nlohmann::json& catalogue() { return catalogue_; }

 private:
  appsec::testsupport::FakeAppSec& appsec_;
  nlohmann::json catalogue_;
  int64_t next_id_ = 1234567;
};

}  // namespace tivrak::provider::products::truvam::testsupport
