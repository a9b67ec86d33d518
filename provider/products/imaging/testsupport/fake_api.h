// A small stateful model of the image and video policy API on the fake platform: policy sets of
// contracts, each holding policies per network (a new set holds ".auto" on both), versions that
// grow with each write, and answers in the platform's own form: members in another order, hosts
// reversed, the rollout information in place of the durations. Faults are switched on per test.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <set>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "testing/fakeplatform/fakeplatform.h"
#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::imaging::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  struct Set {
    std::string contract, name, region, type;
    int64_t writes = 0;  // updates since it was made
  };
  struct Policy {
    nlohmann::json body;  // as last written
    int64_t version = 0;
  };

  // A set made outside Terraform; returns its ID.
  std::string AddSet(Set set);
  bool HasSet(const std::string& id) const;
  Set GetSet(const std::string& id) const;
  void RemoveSet(const std::string& id);

  // A policy written outside Terraform (also the platform's own answer to a write).
  void PutPolicy(const std::string& set, const std::string& network, const std::string& id, nlohmann::json body);
  bool HasPolicy(const std::string& set, const std::string& network, const std::string& id) const;
  Policy GetPolicy(const std::string& set, const std::string& network, const std::string& id) const;
  void RemovePolicy(const std::string& set, const std::string& network, const std::string& id);

  // A contract of the account besides the one a set was made under: the policies of the
  // account's sets are written, read and deleted under it as well.
  void AddContract(const std::string& contract);

  // The next `times` writes of policies to `network` fail with 500.
  void FailWrites(const std::string& network, int times);
  // Writes seen per network.
  int Writes(const std::string& network) const;

 private:
  using Key = std::tuple<std::string, std::string, std::string>;  // set, network, policy
  nlohmann::json PolicyAnswer(const Key& key, const Policy& p) const;
  nlohmann::json SetAnswer(const std::string& id, const Set& s) const;

  mutable std::mutex mu_;  // the policies, the faults and the counts; sets_ guards itself
  testing::fakeplatform::Collection<Set, std::string> sets_;
  std::map<Key, Policy> policies_;
  std::set<std::pair<std::string, std::string>> known_;  // set, policy: every policy a set held
  std::map<std::string, int> fail_writes_, writes_;
  std::set<std::string> contracts_;  // the account's other contracts
};

}  // namespace tivrak::provider::products::imaging::testsupport
