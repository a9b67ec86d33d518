// A small stateful model of both edge-policy APIs on the fake platform: older-API policies (which
// come with version 1) and shared policies (which come with none), their versions with match
// rules, and activations (the older API's as a history of one entry a property and request, with
// the policy's properties; the shared API's as status records). Stored rules gain the members the platform
// adds ("location", "tivrakRuleId"), as the platform's answers carry them.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::provider::products::fennics::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  struct Version {
    std::string description{};
    std::string match_rule_format{};
    nlohmann::json rules = nlohmann::json::array();
    // Networks the version is active on ("staging", "production").
    std::vector<std::string> active_on{};
    // Shared API: made immutable by its first activation.
    bool immutable = false;
    // The writes that made and last changed it.
    int created = 0, modified = 0;
    bool deleted = false;  // its number stays taken
  };
  struct Policy {
    bool shared = false;
    std::string name{}, code{};
    int64_t group = 0;
    int64_t fennic_id = 0;
    std::vector<Version> versions{};  // version n at n-1
    int created = 0, modified = 0;    // the writes that made and last changed the policy
    // Removal of an older-API policy is refused this many times because an activation is pending.
    int pending_removals = 0;
    // Shared API: reads that still show a requested deactivation as in progress, and the networks
    // it leaves.
    int deactivation_reads = 0;
    std::vector<std::string> leaving{};
    // Shared API: by network ("staging", "production"), the version whose finished deactivation is
    // the network's effective record, as the platform shows it until the next activation.
    std::map<std::string, int64_t> deactivated{};
    // Older API: the activation history ("network" "staging" or "prod") and the properties by name
    // with their IDs.
    std::vector<nlohmann::json> history{};
    std::map<std::string, int64_t> properties{};
  };

  // A policy made outside Terraform; returns its ID.
  int64_t AddPolicy(Policy p);
  // The ID the next policy gets; each goes on counting from there.
  void NumberFrom(int64_t id);
  void RemovePolicy(int64_t id);
  // The policy moved to another group outside Terraform.
  void MoveToGroup(int64_t id, int64_t group);
  bool HasPolicy(int64_t id) const;
  Policy GetPolicy(int64_t id) const;
  // A version activated outside Terraform ("staging", "production"); on the older API with these
  // properties ("prop_staging" or "prop_prod" when none are named).
  void Activate(int64_t id, int64_t version, const std::string& network,
                std::vector<std::string> properties = {});
  // The policy's activation on a network ("staging", "production") ended outside Terraform; the
  // older API then lists no activation there, the shared API shows the deactivation as effective.
  void Deactivate(int64_t id, const std::string& network);
  // Older API: the properties active on a network ("staging", "prod"), sorted.
  std::vector<std::string> ActiveProperties(int64_t id, const std::string& network) const;
  // Shared API: the version whose activation is effective on a network ("staging", "production"),
  // 0 for none.
  int64_t ActiveVersion(int64_t id, const std::string& network) const;
  // The next `times` policy activation requests of either API are refused with `status` and a
  // problem whose detail is `detail`.
  void RefusePolicyActivations(int times, int status, std::string detail);
  // The next `times` accepted policy activations of either API end failed once they are no longer
  // pending: the older API's entries with `detail` as their status detail.
  void FailPolicyActivations(int times, std::string detail);
  // New policy activations and deactivations are reported pending (in progress) this many reads:
  // on the older API reads of the network's list, on the shared API reads of the request's record.
  void SetPolicyPendingReads(int reads);
  // Every pending policy or origin activation ends now, as the platform ends it.
  void EndPending();
  // Shared API: once a deactivation was asked for, this many reads of the policy and of the
  // deactivation's record answer 404, as a read that failed.
  void LoseReadsAfterDeactivation(int reads);
  void SetPendingRemovals(int64_t id, int times);

  // Load-balancing origins with their versions (as the API's JSON) and activations. The platform
  // deletes no origin: one made stays, with or without a version, and answers an empty list of
  // versions while it has none.
  struct Origin {
    std::string description{}, hostname{}, type = "CUSTOMER";
    bool tivrakized = false;
    std::vector<nlohmann::json> versions{};  // each with its "version"
    std::vector<nlohmann::json> activations{};
  };
  void AddOrigin(const std::string& id, Origin o);
  // The origin no longer answers (as another account's would): every read of it is a 404.
  void RemoveOrigin(const std::string& id);
  bool HasOrigin(const std::string& id) const;
  Origin GetOrigin(const std::string& id) const;
  // A version activated outside Terraform ("STAGING", "PRODUCTION"); the one active before on that
  // network is no longer.
  void ActivateOrigin(const std::string& id, int64_t version, const std::string& network);
  // The next `times` version creates of any origin are refused with a 400 whose detail is
  // `detail`, as the platform refuses a version its own checks find wrong.
  void RefuseVersionCreates(int times, std::string detail);
  // The next `times` activation requests are refused with a 400 whose detail is `detail`.
  void RefuseOriginActivations(int times, std::string detail);
  // New activations are listed as pending this many times before they are active.
  void SetOriginPendingReads(int reads);

 private:
  // A shared-API record in progress ends: FAILED when it is to fail, else SUCCESS with its effect.
  void EndShared(nlohmann::json& record);

  mutable std::mutex mu_;
  std::map<int64_t, Policy> policies_;
  std::map<std::string, Origin> origins_;
  int64_t next_id_ = 1001;
  int refuse_activations_ = 0;
  int refuse_versions_ = 0;
  std::string refuse_versions_detail_;
  std::string refuse_detail_;
  int pending_reads_ = 0;
  int activation_clock_ = 0;
  int refuse_policy_activations_ = 0;
  int refuse_policy_status_ = 400;
  std::string refuse_policy_detail_;
  int policy_pending_reads_ = 0;
  int lost_reads_after_deactivation_ = 0, lost_reads_ = 0;
  int fail_policy_activations_ = 0;
  std::string fail_policy_detail_;
  int64_t next_record_ = 1;
  std::map<int64_t, nlohmann::json> shared_records_;
  int writes_ = 0;  // every write counts one, and dates what it changed
};

}  // namespace tivrak::provider::products::fennics::testsupport
