// A small stateful model of the cloud-access-key API on the fake platform: keys with their
// versions, and the asynchronous create requests that make them. A request reaches "DONE" after
// a set number of status reads; a deleted version stays "PENDING_DELETION" for a set number of
// list calls.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::cloudaccess::testsupport {

class FakeAPI {
 public:
  struct Version {
    int64_t number = 0;
    std::string guid;
    std::optional<std::string> key_id;
    std::string secret;
    std::string status = "PENDING_ACTIVATION";
    int lists_left = 0;  // while PENDING_DELETION: list calls that still show it
  };
  struct Group {
    int64_t id = 0;
    std::vector<std::string> contracts;
  };
  struct Key {
    std::string name, method;
    std::string security_network = "STANDARD_TLS";
    std::optional<std::string> additional_cdn;
    std::vector<Group> groups;
    std::map<int64_t, Version> versions;
    int64_t next_version = 1;
  };

  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  // Status reads a create request answers "IN_PROGRESS" before "DONE" (default 0), also for the
  // requests under way.
  void set_polls_until_done(int n);
  // The retryAfter of create answers, in milliseconds (default 0).
  void set_retry_after(int64_t ms);
  // The status of the next create requests: "FAILED" instead of "DONE" once done.
  void set_fail_requests(bool on);
  // List calls that still show a deleted version (default 0: the first one no longer does).
  void set_deletion_lists(int n);
  // Version creations refused with 500 from now on.
  void set_refuse_versions(bool on);

  // A key made outside Terraform, with versions of these key IDs (nullopt for none); its ID.
  int64_t AddKey(Key key, const std::vector<std::optional<std::string>>& key_ids);
  // A property uses the version from now on.
  void Use(int64_t key, int64_t version);
  void RemoveKey(int64_t key);
  // Removed elsewhere during a delete: the next version deletion is carried out, and the key
  // vanishes before the `reads`-th later read of its versions (0: the first).
  void VanishAfterVersionDelete(int reads);
  std::optional<Key> GetKey(int64_t key) const;
  size_t KeyCount() const;
  // Every secret the platform has been given, to look for in logs.
  std::vector<std::string> Secrets() const;

 private:
  std::string KeyJSON(int64_t id, const Key& k) const;
  int64_t NewVersion(int64_t key, Key& k, std::optional<std::string> key_id, std::string secret);
  // A read of the key's versions: the key vanishes here when its count runs out (mu_ held).
  void CountDownToVanish(int64_t key);

  struct Request {
    int64_t key = 0, version = 0;
    int polls_left = 0;
    bool fail = false;
  };
  mutable std::mutex mu_;
  testing::fakeplatform::Collection<Key> keys_{100};
  testing::fakeplatform::Collection<Request> key_requests_{500};
  testing::fakeplatform::Collection<Request> version_requests_{900};
  std::set<std::pair<int64_t, int64_t>> used_;
  std::vector<std::string> secrets_;
  int polls_until_done_ = 0;
  int64_t retry_after_ = 0;
  bool fail_ = false;
  int deletion_lists_ = 0;
  bool refuse_versions_ = false;
  std::optional<int> vanish_after_delete_;  // armed: the reads the key survives after a deletion
  std::optional<int> vanish_in_;            // counting down since that deletion
};

}  // namespace tivrak::provider::products::cloudaccess::testsupport
