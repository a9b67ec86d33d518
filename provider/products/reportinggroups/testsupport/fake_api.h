// A small stateful model of the reporting-group API on the fake platform, for end-to-end tests
// and the benchmark. Groups keep what was sent; CP code names come from the model's catalogue.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::reportinggroups::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  // The name the API gives a CP code (default "cp-<id>").
  void SetCPCodeName(int64_t id, std::string name);
  // A CP code of the account besides the three it holds from the start (300, 20 and 1000), named so.
  void AddCPCode(int64_t id, std::string name);
  // Every CP code of the account and of its groups renamed, as a change of the CP code does.
  void RenameCPCodes();
  // CP codes of a group answered in descending number order.
  void set_reverse_cp_codes(bool on) { reverse_.store(on); }
  // Updates answered with 400 and this title; empty for none.
  void RefuseUpdates(std::string title);
  // Create answers that carry no contract.
  void set_create_without_contract(bool on) { create_without_contract_.store(on); }
  // Answers carry a second contract after the one sent.
  void set_extra_contract(std::string contract_id);

  // A group created outside Terraform; returns its ID.
  int64_t AddGroup(const std::string& name, const std::string& contract_id, std::optional<int64_t> group_id,
                   const std::set<int64_t>& cp_codes);
  // The same under the reporting group ID given.
  void PutGroup(int64_t id, const std::string& name, const std::string& contract_id, std::optional<int64_t> group_id,
                const std::set<int64_t>& cp_codes);
  // Deletes outside Terraform.
  void RemoveGroup(int64_t id);
  bool HasGroup(int64_t id) const;
  std::string GroupName(int64_t id) const;
  std::set<int64_t> GroupCPCodes(int64_t id) const;
  size_t GroupCount() const;

 private:
  struct Group {
    std::string name, contract_id;
    std::optional<int64_t> group_id;
    std::set<int64_t> cp_codes;
  };
  std::string GroupJSON(int64_t id, const Group& g) const;
  std::string CPCodeName(int64_t id) const;

  mutable std::mutex mu_;
  testing::fakeplatform::Collection<Group> groups_{100};
  std::map<int64_t, std::string> cp_names_;
  std::vector<int64_t> cp_codes_{300, 20, 1000};  // in the API's own order
  std::string refuse_title_;
  std::string extra_contract_;
  std::atomic<bool> reverse_{false};
  std::atomic<bool> create_without_contract_{false};
};

}  // namespace tivrak::provider::products::reportinggroups::testsupport
