// A small stateful model, on the fake platform, of what the edge-hostname, CP-code and
// domain-ownership types talk to: the property API's contracts, groups, products, CP codes, edge
// hostnames and domain challenges, the CP-code details API, the edge-hostname change API and the
// domain-validation API. It answers as the platform does and refuses what the platform refuses,
// so a type that sends the wrong request fails against it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::provider::products::property::testsupport {

class FakeAPI {
 public:
  // Serves account "act_1" with contract "ctr_1" (type "DIRECT"), groups "grp_10" ("top", both
  // contracts) and "grp_11" ("child" of grp_10, contract "ctr_2"), and products "prd_Web" and
  // "prd_Download" on ctr_1.
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  // ---- CP codes ----
  // A CP code made outside Terraform; returns its ID ("cpc_N").
  std::string AddCPCode(const std::string& name, const std::string& product);
  void RemoveCPCode(const std::string& id);
  std::optional<std::string> CPCodeName(const std::string& id) const;
  size_t CPCodeCount() const;
  // The property API shows a rename only after this many reads of the CP code.
  void set_rename_reads(int n);

  // ---- edge hostnames ----
  // Reads of a new edge hostname that answer 404 before it is listed.
  void set_listing_reads(int n);
  // Reads of a change request that answer PENDING before it ends; change requests end "SUCCEEDED".
  void set_pending_reads(int n);
  // Change requests end in `status` with `message` instead of succeeding (empty: they succeed).
  void set_change_failure(std::string status, std::string message);
  // Reads of the edge-hostname record that answer 404 once a change has ended.
  void set_propagation_404s(int n);
  void RemoveEdgeHostname(const std::string& id);
  // The stored record ("ttl", "ipVersionBehavior", "httpsServiceBinding", ...), if any.
  std::optional<nlohmann::json> EdgeHostname(const std::string& id) const;
  size_t EdgeHostnameCount() const;
  // The patch bodies received, in order.
  std::vector<nlohmann::json> Patches() const;

  // ---- domains ----
  // Registrations of these names are refused (in a 207 answer's "errors").
  void RefuseDomain(const std::string& name);
  // Domains added outside Terraform.
  void AddDomain(const std::string& name, const std::string& scope, bool validated);
  void RemoveDomain(const std::string& name, const std::string& scope);
  bool HasDomain(const std::string& name, const std::string& scope) const;
  // Searches after a validation request (or a domain challenge) before the domain is validated;
  // negative: never.
  void set_searches_until_validated(int n);
  void Invalidate(const std::string& name, const std::string& scope);
  // The most domains one page of the domain list holds, whatever the request asks.
  void set_max_page_size(int n);

 private:
  struct CPCode {
    std::string name, pending_name, product, contract, group;
    int reads_until_renamed = 0;
  };
  struct Change {
    std::string edge_hostname_id, action;
    nlohmann::json patch;
    int reads_left = 0;
    bool done = false;
    bool failed = false;
  };
  struct Domain {
    std::string status = "REQUEST_ACCEPTED";
    std::string method;
    bool validated = false;
    int searches_left = -1;  // counting down after a validation request
  };
  using Key = std::pair<std::string, std::string>;  // name, scope

  void ServeProperty(testing::fakeplatform::FakePlatform& fp);
  void ServeCPCodeDetails(testing::fakeplatform::FakePlatform& fp);
  void ServeEdgeHostnames(testing::fakeplatform::FakePlatform& fp);
  void ServeChanges(testing::fakeplatform::FakePlatform& fp);
  void ServeDomains(testing::fakeplatform::FakePlatform& fp);

  nlohmann::json CPCodeJSON(const std::string& id, const CPCode& c) const;
  nlohmann::json DetailsJSON(const std::string& id, const CPCode& c) const;
  nlohmann::json PropertyEdgeHostnameJSON(const nlohmann::json& eh) const;
  nlohmann::json DomainJSON(const Key& k, const Domain& d, bool search) const;
  nlohmann::json ChangeJSON(int64_t id, const Change& c) const;
  void Finish(Change& c);
  std::string FindEdgeHostname(const std::string& zone, const std::string& record) const;

  mutable std::mutex mu_;
  std::map<std::string, CPCode> cp_codes_;
  std::map<std::string, nlohmann::json> edge_hostnames_;  // by "ehn_N"
  std::map<std::string, int> listing_left_;
  std::map<int64_t, Change> changes_;
  std::vector<nlohmann::json> patches_;
  std::map<Key, Domain> domains_;
  std::set<std::string> refused_;
  int64_t next_id_ = 1000;
  std::string failure_status_, failure_message_;
  int rename_reads_ = 0, listing_reads_ = 0, pending_reads_ = 0, propagation_404s_ = 0, propagation_left_ = 0;
  int searches_until_validated_ = 0;
  int max_page_size_ = 1000;
};

}  // namespace tivrak::provider::products::property::testsupport
