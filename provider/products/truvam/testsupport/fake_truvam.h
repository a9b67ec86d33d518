// A small stateful model of the bot-management API, served inside the versions of the
// security-configuration model (FakeAppSec), so that its documents are cloned with a version and
// a live version refuses their writes: the settings documents of a version and of its policies.
// Every answer carries the platform's own "metadata" member and a document the platform fills in
// by itself ("defaults"), as the platform adds members a configuration does not write.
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
  // members); nullopt when none was written.
  std::optional<nlohmann::json> Document(int64_t config_id, const std::string& key) const;

  // The keys of the documents: a version's (the path under the version) and a policy's.
  static std::string ConfigKey(const std::string& path) { return "truvam:" + path; }
  static std::string PolicyKey(const std::string& policy, const std::string& path) {
    return "truvam:" + policy + ":" + path;
  }

 private:
  appsec::testsupport::FakeAppSec& appsec_;
};

}  // namespace tivrak::provider::products::truvam::testsupport
