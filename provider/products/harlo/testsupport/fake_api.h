// A stateful model of the certificate-provisioning API on the fake platform: enrollments and the
// change each create, update or removal opens. A change advances one status per status read until
// it waits for an input (challenges, warnings, an upload), which the matching request answers.
// An upload to a third-party change is verified, may stop for review of its post-verification
// warnings and for the change-management acknowledgement, then completes: the certificates are
// deployed and the change history lists them, newest first.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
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
  // New changes open at the status where they wait for input, and acknowledged challenges are
  // validated at once, so nothing waits for them: for flows through the plug-in binary, which
  // polls at the real intervals.
  void set_settled(bool on);
  // Off: DNS names are answered as they were sent, none where the enrollment asks for them to be
  // cloned from the SANs (on at first: the cloned names are answered).
  void set_clones_dns_names(bool on);
  // A removal opens a deletion change that waits for its warnings to be acknowledged.
  void set_deletion_warnings(bool on);
  // Verification of an upload stops for review of these warnings (none when empty).
  void set_upload_review_warnings(std::string text);
  // New changes stay at their first status.
  void set_stalled(bool on);
  // While held, no change moves on from one of these statuses it runs in; once ended, each moves
  // on to the status where it waits for input or completes.
  void HoldChanges(std::set<std::string> running);
  void EndChanges();
  // Change answers leave out their status information.
  void set_without_status_info(bool on);

  // An enrollment stored as the service holds it, with no change; its ID.
  int64_t Add(nlohmann::json body, const std::string& contract = "C-1A2B");
  // The ID the next enrollment gets; each goes on counting from there.
  void NumberFrom(int64_t id);
  // A contract the service knows, with no enrollment; one that ever held an enrollment is known
  // too. The enrollment list refuses a contract it does not know with 404.
  void AddContract(const std::string& contract);
  // Opens a new change on the enrollment, as a renewal elsewhere would, waiting for its input.
  void OpenChange(int64_t id);
  // Updated outside Terraform: a new change from its first status, as the enrollment's PUT opens it.
  void UpdateElsewhere(int64_t id);

  bool Has(int64_t id) const;
  // The enrollment as the service would answer it; null when there is none.
  nlohmann::json Enrollment(int64_t id) const;
  // Removed behind Terraform's back.
  void Remove(int64_t id);
  // The current status of the enrollment's change; empty without one.
  std::string ChangeStatus(int64_t id) const;

  int updates() const;
  int uploads() const;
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
    std::string contract;
    nlohmann::json history = nlohmann::json::array();  // changes, newest first
    nlohmann::json uploaded;                           // the last upload's entries
  };
  testing::fakeplatform::Reply Upload(const testing::fakeplatform::RecordedRequest& r, Record& rec,
                                      Change& c);

  // Opens the change of a create or update (lock held).
  int64_t Open(int64_t id);
  nlohmann::json ChangeJSON(const Change& c) const;
  bool Pending(int64_t change) const;

  mutable std::mutex mu_;
  std::map<int64_t, Record> enrollments_;
  std::set<std::string> contracts_;  // every contract the service knows
  std::map<int64_t, Change> changes_;
  int64_t next_enrollment_ = 10000, next_change_ = 500;
  std::string pre_warnings_;
  std::string review_warnings_;
  bool post_warnings_ = false, deletion_warnings_ = false, settled_ = false, stalled_ = false,
       without_status_info_ = false, clones_dns_names_ = true;
  std::set<std::string> held_;
  int updates_ = 0, cancels_ = 0, uploads_ = 0;
  std::map<std::string, int> acks_;
};

// An enrollment as the service stores it.
inline nlohmann::json StoredEnrollment(const std::string& validation_type, bool change_management = true) {
  const nlohmann::json contact = {
      {"firstName", "Ann"}, {"lastName", "Lee"}, {"email", "a@example.com"}, {"phone", "1"}};
  return {{"validationType", validation_type},
          {"certificateType", validation_type == "dv" ? "san" : "third-party"},
          {"ra", validation_type == "dv" ? "lets-encrypt" : "third-party"},
          {"adminContact", contact},
          {"techContact", contact},
          {"org", {{"name", "Example Org"}}},
          {"csr", {{"cn", "example.com"}, {"sans", {"www.example.com"}}}},
          {"networkConfiguration", {{"geography", "core"}, {"secureNetwork", "enhanced-tls"}}},
          {"changeManagement", change_management},
          {"signatureAlgorithm", "SHA-256"}};
}

}  // namespace tivrak::provider::products::harlo::testsupport
