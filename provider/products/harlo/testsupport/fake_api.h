// A stateful model of the certificate-provisioning API on the fake platform: enrollments and the
// change each create, update or removal opens. A change advances one status per status read until
// it waits for an input (challenges, warnings, an upload), which the matching request answers.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::provider::products::harlo::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  // Warnings a new change stops on before verification (none when empty).
  void set_pre_verification_warnings(std::string text);
  // Domain validation stops on post-verification warnings before it completes.
  void set_post_verification_warnings(bool on);
  // New changes open at the status where they wait for input, so nothing waits for them: for
  // flows through the plug-in binary, which polls at the real intervals.
  void set_settled(bool on);
  // A removal opens a deletion change that waits for its warnings to be acknowledged.
  void set_deletion_warnings(bool on);

  bool Has(int64_t id) const;
  // The enrollment as the service would answer it; null when there is none.
  nlohmann::json Enrollment(int64_t id) const;
  // Removed behind Terraform's back.
  void Remove(int64_t id);
  // The current status of the enrollment's change; empty without one.
  std::string ChangeStatus(int64_t id) const;

  int updates() const;
  // Acknowledgements by kind: "pre", "post", "dv", "change-management"; and cancelled changes.
  int acks(const std::string& kind) const;
  int cancels() const;

 private:
  struct Step {
    std::string status, state, input;
    bool stop = false;
  };
  struct Change {
    std::vector<Step> steps;
    size_t at = 0;
    bool deletion = false;
  };
  struct Record {
    nlohmann::json body;
    int64_t change = 0;  // 0: none
  };

  // Opens the change of a create or update (lock held).
  int64_t Open(int64_t id);
  nlohmann::json ChangeJSON(const Change& c) const;
  bool Pending(int64_t change) const;

  mutable std::mutex mu_;
  std::map<int64_t, Record> enrollments_;
  std::map<int64_t, Change> changes_;
  int64_t next_enrollment_ = 10000, next_change_ = 500;
  std::string pre_warnings_;
  bool post_warnings_ = false, deletion_warnings_ = false, settled_ = false;
  int updates_ = 0, cancels_ = 0;
  std::map<std::string, int> acks_;
};

}  // namespace tivrak::provider::products::harlo::testsupport
