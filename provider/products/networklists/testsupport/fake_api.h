// A small stateful model of the network-list API on the fake platform: lists with their
// elements and sync points, descriptions, subscriptions, and activations that become ACTIVATED
// after a number of status reads. Faults are switched on per test.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"
#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::networklists::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  struct List {
    std::string name{}, type{}, description{}, contract_id{};
    int64_t group_id = 0;
    int64_t sync_point = 1;
    std::vector<std::string> elements{};
  };
  struct Activation {
    std::string list_id, network, comments;
    std::vector<std::string> recipients;
    int64_t sync_point = 0;
    int reads_left = 0;  // status reads before it is ACTIVATED
    bool deactivation = false;  // a deactivation: the list's status on the network is then INACTIVE
  };

  // A list made outside Terraform; returns its ID.
  std::string AddList(List list);
  // A list under the ID the platform gave it.
  void PutList(const std::string& id, List list);
  void RemoveList(const std::string& id);
  bool HasList(const std::string& id) const;
  List GetList(const std::string& id) const;
  // Elements changed outside Terraform.
  void SetElements(const std::string& id, std::vector<std::string> elements);

  // Activations read back this many times as PENDING before they are ACTIVATED.
  void set_pending_reads(int n);
  // The next `times` activation requests are refused with `status`.
  void RefuseActivations(int status, int times);
  // Removals answered with 409 while on.
  void set_refuse_removal(bool on);

  std::vector<Activation> Activations() const;
  // The list deactivated on `network` outside Terraform.
  void Deactivate(const std::string& list_id, const std::string& network);
  // Pairs of recipient and list ID.
  std::set<std::pair<std::string, std::string>> Subscriptions() const;

 private:
  std::string ListJSON(const std::string& id, const List& l, bool with_owner) const;
  // A removed list takes its subscriptions with it (mu_ held).
  void DropSubscriptions(const std::string& id);

  mutable std::mutex mu_;  // the handlers' and the switches' state; lists_ guards itself
  testing::fakeplatform::Collection<List, std::string> lists_;
  std::vector<Activation> activations_;  // ID = 1000 + position
  std::set<std::pair<std::string, std::string>> subscriptions_;
  int pending_reads_ = 0;
  int refuse_status_ = 0, refuse_left_ = 0;
  bool refuse_removal_ = false;
};

}  // namespace tivrak::provider::products::networklists::testsupport
