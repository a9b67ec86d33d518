// A stateful model of the edge-compute APIs on the fake platform. Functions: identities, versions
// with their bundles, validation, activations and deactivations that complete after a number of
// reads, environments and resource tiers. The key-value store: the account's initialisation,
// namespaces per network with their scheduled deletion, and groups of items.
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

#include <nlohmann/json.hpp>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::provider::products::morviks::testsupport {

class FakeMorviks {
 public:
  explicit FakeMorviks(testing::fakeplatform::FakePlatform& fp);

  struct Namespace {
    std::string geo_location{};
    std::optional<int64_t> retention{}, group_id{};
    bool delete_asked = false;
    std::string scheduled_delete{};  // as last set
  };

  // ---- functions ----
  struct Version {
    std::string version, content, created;
  };
  struct Function {
    std::string name;
    int64_t group_id = 0, resource_tier_id = 0;
    std::vector<Version> versions{};
  };
  // An activation or a deactivation.
  struct Change {
    int64_t id = 0;
    std::string version, network, status, note, created;
    std::optional<bool> auto_pin{};
    int reads_left = 0;
  };

  // What validation answers: lists of {"type","message"}.
  void set_validation(nlohmann::json errors, nlohmann::json warnings);
  // New activations and deactivations read "PENDING" this many times before "COMPLETE".
  void set_activation_reads(int n);
  void set_deactivation_reads(int n);
  // Every activation in progress completes now.
  void EndActivations();
  // Deactivations never complete. One asked for while another of the same version runs on the
  // network is refused as being deactivated (MVX1031).
  void set_deactivations_stuck(bool on);
  // The next `n` reads of one activation are answered with `status` (503, or a 404 of an
  // activation the list still names); the activation goes on meanwhile.
  void set_activation_read_failures(int n, int status = 503);
  // A deactivation stays "IN_PROGRESS" until this many have been asked for: only deactivations
  // asked for side by side complete.
  void set_hold_deactivations_until(int n);
  // Reads of the version content fail with this status.
  void set_content_status(int status);
  // Version uploads fail with this status.
  void set_upload_status(int status);
  // Someone else deletes a version just before a delete of it arrives, which then answers 404.
  void set_versions_vanish_before_delete(bool on);

  // Outside Terraform: a function, a version with its bundle, a change as another tool makes it.
  int64_t AddFunction(const std::string& name, int64_t group_id, int64_t resource_tier_id);
  // The ID the next function gets; each goes on counting from there.
  void NumberFrom(int64_t id);
  std::string AddVersion(int64_t id, const std::string& content);
  void RemoveFunction(int64_t id);
  int64_t AddActivation(int64_t id, const std::string& version, const std::string& network,
                        const std::string& status = "COMPLETE");
  int64_t AddDeactivation(int64_t id, const std::string& version, const std::string& network,
                          const std::string& status = "COMPLETE");
  // Environments and resource tiers as the listing calls answer them.
  void set_environments(nlohmann::json answer);
  void set_locations(nlohmann::json answer);
  void set_resource_tiers(nlohmann::json answer);

  std::optional<Function> GetFunction(int64_t id) const;
  std::vector<Change> Activations(int64_t id) const;
  std::vector<Change> Deactivations(int64_t id) const;
  // The bodies of the activation requests, in order.
  std::vector<nlohmann::json> ActivationBodies() const;
  int Validations() const;

  // ---- what the test sets ----
  // "UNINITIALIZED", "PENDING" or "INITIALIZED"; after an initialisation the status reads
  // PENDING this many times before it is INITIALIZED.
  void set_account_status(std::string status);
  void set_pending_reads(int n);
  // Item writes and deletions show to reads of the item only after this many reads.
  void set_item_lag(int n);
  // Every item write and deletion shows to reads now.
  void EndItemLag();
  // The next `n` item deletes find their item deleted by someone else just before: 404.
  void set_items_vanish_before_delete(int n);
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
  // `unread_for`: the listing names the key at once, and its first reads answer 404 as the store
  // catches up.
  void PutItem(const std::string& network, const std::string& ns, const std::string& group, const std::string& key,
               const std::string& value, int unread_for = 0);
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
  void ServeFunctions(testing::fakeplatform::FakePlatform& fp);
  std::string NextTime();
  // The version active on the network, "" for none.
  std::string ActiveVersion(int64_t id, const std::string& network) const;
  nlohmann::json ChangeJSON(int64_t id, const Change& c, bool activation) const;
  static bool InProgressStatus(const std::string& s);

  std::map<int64_t, Function> functions_;
  std::map<int64_t, std::vector<Change>> activations_, deactivations_;
  int64_t next_function_ = 1, next_change_ = 100;
  int tick_ = 0;
  nlohmann::json validation_errors_ = nlohmann::json::array(), validation_warnings_ = nlohmann::json::array();
  int activation_reads_ = 0, deactivation_reads_ = 0, hold_until_ = 0, deactivations_asked_ = 0;
  bool deactivations_stuck_ = false;
  int activation_read_failures_ = 0, activation_read_status_ = 503;
  int content_status_ = 200, upload_status_ = 201;
  bool versions_vanish_ = false;
  int items_vanish_ = 0;
  int validations_ = 0;
  std::vector<nlohmann::json> activation_bodies_;
  nlohmann::json environments_, locations_, resource_tiers_;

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
