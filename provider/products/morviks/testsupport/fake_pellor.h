// A stateful model of the key-value store API on the fake platform: the account's
// initialisation, namespaces per network with their scheduled deletion, and groups of items.
// The store is eventually consistent as the test says: a written or deleted item reads back as
// before for a number of reads, a scheduled deletion is first unknown to the reschedule call,
// and a namespace stays readable for some reads after its deletion was asked for.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::provider::products::morviks::testsupport {

class FakePellor {
 public:
  explicit FakePellor(testing::fakeplatform::FakePlatform& fp);

  struct Namespace {
    std::string geo_location{};
    std::optional<int64_t> retention{}, group_id{};
    bool delete_asked = false;
    std::string scheduled_delete{};  // as last set
  };

  // ---- what the test sets ----
  // "UNINITIALIZED", "PENDING" or "INITIALIZED"; after an initialisation the status reads
  // PENDING this many times before it is INITIALIZED.
  void set_account_status(std::string status);
  void set_pending_reads(int n);
  // Item writes and deletions show to reads of the item only after this many reads.
  void set_item_lag(int n);
  // The reschedule call answers "no current scheduled delete" this many times first.
  void set_reschedule_refusals(int n);
  // A namespace whose deletion was asked for is readable this many more times.
  void set_reads_until_gone(int n);
  // Every reschedule answers "no current scheduled delete", and the namespace never goes.
  void set_deletion_stuck(bool on);
  // Reads of this item's value fail with 500.
  void set_broken_item(std::string key);

  // ---- outside Terraform ----
  void AddNamespace(const std::string& network, const std::string& name, Namespace ns);
  void RemoveNamespace(const std::string& network, const std::string& name);
  void PutItem(const std::string& network, const std::string& ns, const std::string& group, const std::string& key,
               const std::string& value);
  void RemoveGroup(const std::string& network, const std::string& ns, const std::string& group);

  // ---- what the platform holds ----
  std::string AccountStatus() const;
  std::optional<Namespace> GetNamespace(const std::string& network, const std::string& name) const;
  // The group's items as they are (not as a lagging read shows them); empty when there is none.
  std::map<std::string, std::string> Items(const std::string& network, const std::string& ns,
                                           const std::string& group) const;
  int ItemDeletes() const;
  // The content type each item write carried, in order.
  std::vector<std::string> WriteTypes() const;

 private:
  struct Item {
    std::optional<std::string> value;  // the truth; nullopt once deleted
    std::optional<std::string> shown;  // what reads see while reads_left > 0
    int reads_left = 0;
  };
  using GroupKey = std::tuple<std::string, std::string, std::string>;
  bool HasItems(const GroupKey& g) const;

  mutable std::mutex mu_;
  std::string account_ = "INITIALIZED";
  int pending_reads_ = 0, pending_left_ = 0;
  int item_lag_ = 0;
  int reschedule_refusals_ = 0;
  int reads_until_gone_ = 0;
  bool stuck_ = false;
  std::string broken_item_;
  std::map<std::pair<std::string, std::string>, Namespace> namespaces_;
  std::map<std::pair<std::string, std::string>, int> gone_reads_;  // per namespace being deleted
  std::map<GroupKey, std::map<std::string, Item>> groups_;
  int item_deletes_ = 0;
  std::vector<std::string> write_types_;
};

}  // namespace tivrak::provider::products::morviks::testsupport
