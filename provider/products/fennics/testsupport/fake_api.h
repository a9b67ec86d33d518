// A small stateful model of both edge-policy APIs on the fake platform: older-API policies (which
// come with version 1) and shared policies (which come with none), their versions with match
// rules, and activations. Stored rules gain the members the platform adds ("location",
// "tivrakRuleId"), as the platform's answers carry them.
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
  };
  struct Policy {
    bool shared = false;
    std::string name{}, code{};
    int64_t group = 0;
    int64_t fennic_id = 0;
    std::vector<Version> versions{};  // version n at n-1
    // Removal of an older-API policy is refused this many times because an activation is pending.
    int pending_removals = 0;
    // Shared API: reads that still show a requested deactivation as in progress.
    int deactivation_reads = 0;
  };

  // A policy made outside Terraform; returns its ID.
  int64_t AddPolicy(Policy p);
  void RemovePolicy(int64_t id);
  bool HasPolicy(int64_t id) const;
  Policy GetPolicy(int64_t id) const;
  // A version activated outside Terraform.
  void Activate(int64_t id, int64_t version, const std::string& network);
  void SetPendingRemovals(int64_t id, int times);

  // Load-balancing origins with their versions (as the API's JSON) and activations.
  struct Origin {
    std::string description{}, hostname{}, type = "CUSTOMER";
    bool tivrakized = false;
    std::vector<nlohmann::json> versions{};  // each with its "version"
    std::vector<nlohmann::json> activations{};
  };
  void AddOrigin(const std::string& id, Origin o);
  void RemoveOrigin(const std::string& id);
  bool HasOrigin(const std::string& id) const;
  Origin GetOrigin(const std::string& id) const;
  // A version activated outside Terraform ("STAGING", "PRODUCTION"); the one active before on that
  // network is no longer.
  void ActivateOrigin(const std::string& id, int64_t version, const std::string& network);
  // The next `times` activation requests are refused with a 400 whose detail is `detail`.
  void RefuseOriginActivations(int times, std::string detail);
  // New activations are listed as pending this many times before they are active.
  void SetOriginPendingReads(int reads);

 private:
  mutable std::mutex mu_;
  std::map<int64_t, Policy> policies_;
  std::map<std::string, Origin> origins_;
  int64_t next_id_ = 1001;
  int refuse_activations_ = 0;
  std::string refuse_detail_;
  int pending_reads_ = 0;
  int activation_clock_ = 0;
};

}  // namespace tivrak::provider::products::fennics::testsupport
