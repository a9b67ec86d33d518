// A small stateful model of the client-list API on the fake platform: lists with versioned items,
// user names that the platform knows by ID, and activations that reach their final status after
// a number of reads. Faults are switched on per test.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"
#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::clientlists::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  struct Item {
    std::string value{}, key{};
    std::vector<std::string> values{}, tags{};
    std::string description{}, expiration_date{};
    int64_t created_version = 1;
  };
  struct List {
    std::string name{}, type{}, notes{}, contract_id{};
    int64_t group_id = 0;
    std::vector<std::string> tags{};
    std::vector<Item> items{};
    int64_t version = 1;
    bool deprecated = false;
    std::map<std::string, int64_t> active_version{};  // by network
    int writes = 0;  // every write of the list moves its update date on
  };
  struct Activation {
    std::string list_id, action, network, comments, siebel_ticket_id;
    std::vector<std::string> recipients;
    int64_t version = 0;
    int reads_left = 0;
    bool fails = false;
  };

  // A user the platform knows: the name translates to the ID.
  void AddUser(std::string name, std::string id);
  // A list made outside Terraform; returns its ID.
  std::string AddList(List list);
  // The same under the ID given.
  void PutList(const std::string& id, List list);
  void RemoveList(const std::string& id);
  void Deprecate(const std::string& id);
  // Items changed outside Terraform: a new version.
  void SetItems(const std::string& id, std::vector<Item> items);
  bool HasList(const std::string& id) const;
  List GetList(const std::string& id) const;

  // An activation made outside Terraform; returns its ID.
  int64_t AddActivation(Activation a);
  // Activations are read this many times as pending before they end.
  void set_pending_reads(int n);
  // The next activation ends FAILED.
  void FailNextActivation();
  // The next `times` activation or deactivation requests are answered with `status`.
  void RefuseActivations(int status, int times);
  std::vector<Activation> Activations() const;

 private:
  // An activation that has ended successfully sets the version active on its network.
  void Settle(const Activation& a);

  mutable std::mutex mu_;  // the handlers' and the switches' state; lists_ guards itself
  testing::fakeplatform::Collection<List, std::string> lists_;
  std::map<std::string, std::string> users_;  // name -> ID
  std::vector<Activation> activations_;       // ID = 500 + position
  int pending_reads_ = 0;
  bool fail_next_ = false;
  int refuse_status_ = 0, refuse_left_ = 0;
};

}  // namespace tivrak::provider::products::clientlists::testsupport
