// A small stateful model of the traffic-management API on the fake platform, for end-to-end
// tests: domains with their datacenters, properties, resources and maps and their change status,
// the bulk domain delete and its status, and the default datacenters created on demand. The
// platform's rules it keeps are listed at the top of fake_sarn.cpp; it answers each write with a
// change status that tests can script.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"
#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::sarn::testsupport {

class FakeSARN {
 public:
  explicit FakeSARN(testing::fakeplatform::FakePlatform& fp);

  // ---- the platform's state, changed outside Terraform ----
  void AddDomain(const std::string& name, const std::string& type = "weighted");
  bool HasDomain(const std::string& name) const;
  nlohmann::json Domain(const std::string& name) const;  // null when absent
  void RemoveDomain(const std::string& name);
  // The new datacenter's ID: the one `dc` names ("datacenterId"), or the next the platform gives.
  int64_t AddDatacenter(const std::string& domain, nlohmann::json dc);
  std::optional<nlohmann::json> Datacenter(const std::string& domain, int64_t id) const;
  void RemoveDatacenter(const std::string& domain, int64_t id);

  // Properties, resources and maps: `kind` is the path segment ("properties", "resources",
  // "as-maps", "cidr-maps", "geographic-maps"). The platform answers a property's traffic targets
  // by descending datacenter and its liveness tests by descending name, a resource's instances by
  // descending datacenter with their load servers in descending order: not as written.
  std::optional<nlohmann::json> Object(const std::string& domain, const std::string& kind,
                                       const std::string& name) const;
  void PutObject(const std::string& domain, const std::string& kind, nlohmann::json object);
  void RemoveObject(const std::string& domain, const std::string& kind, const std::string& name);
  // The next `n` property creates fail with the platform's "no datacenter assigned" answer.
  void RefuseCreatesWithoutDatacenter(int n);

  // ---- scripted answers ----
  // The propagation statuses the next status queries answer, in order; "COMPLETE" after them.
  void QueueStatuses(std::vector<std::string> statuses);
  // The next write is answered with the status DENIED and this message; a create is stored all
  // the same (the platform holds what it refused to propagate), an update is not.
  void DenyNextWrite(std::string message);
  // Bulk deletes complete at this status query (1: the first).
  void set_delete_polls(int n);
  // The bulk delete of this domain completes without deleting it.
  void FailDelete(const std::string& name);
  // How many status queries each domain received.
  int StatusQueries(const std::string& name) const;
  // The most datacenter creates that were in progress at once.
  int MaxConcurrentDatacenterCreates() const;

 private:
  using Reply = testing::fakeplatform::Reply;
  using Request = testing::fakeplatform::RecordedRequest;
  struct DeleteRequest {
    std::vector<std::string> names;
    int polls = 0;
  };

  Reply Domains(const Request& r);
  Reply DomainCall(const Request& r);
  Reply DeleteRequests(const Request& r);
  Reply Datacenters(const Request& r);
  Reply Objects(const Request& r);
  nlohmann::json Status(bool write);
  nlohmann::json WholeDomain(const std::string& name) const;
  // What the domain `d` carries, taken as all the domain `name` holds.
  void TakeHeld(const std::string& name, const nlohmann::json& d);

  testing::fakeplatform::Collection<nlohmann::json, std::string> domains_;
  testing::fakeplatform::Collection<nlohmann::json, std::pair<std::string, int64_t>> datacenters_;
  mutable std::mutex mu_;
  int64_t next_datacenter_ = 3131;
  std::deque<std::string> statuses_;
  std::optional<std::string> deny_;
  int delete_polls_ = 1;
  std::set<std::string> fail_delete_;
  std::map<std::string, DeleteRequest> delete_requests_;
  int next_request_ = 1;
  std::map<std::string, int> status_queries_;
  int creating_ = 0, max_creating_ = 0;
  // (domain, "kind/name")
  testing::fakeplatform::Collection<nlohmann::json, std::pair<std::string, std::string>> objects_;
  int refuse_creates_ = 0;
};

}  // namespace tivrak::provider::products::sarn::testsupport
