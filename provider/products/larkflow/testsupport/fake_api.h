// A stateful model of both log-streaming APIs on the fake platform. Streams made through the
// per-log-type API live under their log type; streams made through the stream API are "CDN"
// streams with Zimbrel configurations, which the per-log-type API refuses to read. Activations
// and deactivations pass through their transitional status for a number of status reads.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::provider::products::larkflow::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  struct Stream {
    int64_t id = 0;
    bool v4 = false;          // made through the stream API
    std::string log_type;     // upper case
    nlohmann::json body;      // the last body sent (create or update)
    std::string status;       // in the per-log-type words ("ACTIVATED", ...)
    int reads_left = 0;       // status reads before a transitional status settles
    int64_t version = 1;
  };

  // Reads before ACTIVATING or DEACTIVATING settles (0: the final status at once).
  void set_transition_reads(int n);
  // Every stream in a transitional status settles now.
  void EndTransitions();
  // The next delete requests are refused with `status` (0: accepted).
  void set_refuse_deletes(int status);
  // Once a deactivation was asked for, this many reads of the stream answer 404, as reads that
  // failed.
  void LoseReadsAfterDeactivation(int n);
  // A stream page holds at most this many streams.
  void set_page_size(int n);
  // Ondrel service IDs: the pages each contract of the account answers, in order.
  void set_service_pages(std::vector<std::vector<int64_t>> pages);
  // A contract of the account, with its groups (without prefixes): the platform answers the
  // security configurations and Ondrel services of the contracts and groups it holds alone.
  void AddContract(const std::string& contract, std::set<int64_t> groups);

  bool Has(int64_t id) const;
  Stream Get(int64_t id) const;
  // Changes outside Terraform; a transitional status settles after the transition reads (one at
  // least).
  void Remove(int64_t id);
  void SetStatus(int64_t id, std::string status);
  // A CDN stream made outside Terraform through the stream API, or through the older one; returns
  // its ID.
  int64_t AddV4(nlohmann::json body, std::string status);
  int64_t AddV3(nlohmann::json body, std::string status);
  // The ID the next stream gets; each goes on counting from there.
  void NumberFrom(int64_t id);
  // The stream gains Zimbrel configurations: only the stream API reads it from now on.
  void MarkV4(int64_t id);
  size_t Count() const;

 private:
  testing::fakeplatform::Reply V3(const testing::fakeplatform::RecordedRequest& r);
  testing::fakeplatform::Reply V4(const testing::fakeplatform::RecordedRequest& r);
  nlohmann::json V3Answer(const Stream& s) const;
  nlohmann::json V4Answer(const Stream& s) const;
  void Read(Stream& s);
  int64_t AddCDN(nlohmann::json body, std::string status, bool v4);

  mutable std::mutex mu_;
  std::map<int64_t, Stream> streams_;
  int64_t next_id_ = 7001;
  int transition_reads_ = 0;
  int refuse_deletes_ = 0;
  int lost_reads_after_deactivation_ = 0, lost_reads_ = 0;
  int page_size_ = 100;
  std::vector<std::vector<int64_t>> service_pages_ = {{}};
  std::map<std::string, std::set<int64_t>> contracts_;
};

}  // namespace tivrak::provider::products::larkflow::testsupport
