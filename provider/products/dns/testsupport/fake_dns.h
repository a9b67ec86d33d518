// A small stateful model of the authoritative DNS API on the fake platform, for end-to-end tests
// and the benchmark. It keeps zones, change lists and record sets, refuses what the platform
// refuses (a record set that exists, RDATA that is not of its type, an SOA serial that does not
// rise, a contract ID with its prefix) and answers RDATA in the platform's own form: closing dots
// on names, TXT strings quoted, IPv6 addresses compressed, DS digests in upper case, CERT types
// as numbers, and the texts of most types sorted.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::provider::products::dns::testsupport {

struct RecordSet {
  std::string name, type;
  int64_t ttl = 0;
  std::vector<std::string> rdata;
};

class FakeDNS {
 public:
  struct Options {
    // The contract's authoritative name servers, in answer order.
    std::vector<std::string> authorities = {"a1-1.dns.example.net.", "a2-2.dns.example.net."};
    // Groups the credentials can see.
    std::vector<int64_t> groups = {18385};
    // The account's contracts, whose authorities the platform answers (the examples' among them);
    // it answers none for a contract it does not know.
    std::vector<std::string> contracts = {"1-ABC", "1-ABCDE"};
  };

  explicit FakeDNS(testing::fakeplatform::FakePlatform& fp) : FakeDNS(fp, Options{}) {}
  FakeDNS(testing::fakeplatform::FakePlatform& fp, Options options);

  // ---- the platform's state, changed outside Terraform ----
  void AddZone(const std::string& zone, const std::string& type = "PRIMARY",
               const std::string& contract = "1-ABC");
  bool HasZone(const std::string& zone) const;
  nlohmann::json Zone(const std::string& zone) const;
  void RemoveZone(const std::string& zone);
  // Stored as given (no canonical form applied).
  void PutRecordSet(const std::string& zone, RecordSet set);
  std::optional<RecordSet> GetRecordSet(const std::string& zone, const std::string& name,
                                        const std::string& type) const;
  void RemoveRecordSet(const std::string& zone, const std::string& name, const std::string& type);
  size_t RecordSetCount(const std::string& zone) const;
  void SetDNSSecStatus(const std::string& zone, nlohmann::json status);

  // ---- faults ----
  // The next `n` record writes (create, update, delete) are refused with 409.
  void ConflictNextWrites(int n);
  // The next `n` record creates or updates are refused as an SOA serial that must rise.
  void RefuseSerialNextWrites(int n);
  // Bulk deletes complete only after this many status polls.
  void set_delete_polls(int n);
  // The bulk delete of this zone fails with this reason. A bulk delete of a zone the service does
  // not hold is accepted too, and fails with "ZONE_NOT_FOUND".
  void FailDelete(const std::string& zone, const std::string& reason);

 private:
  struct Zone_ {
    nlohmann::json meta;
    bool change_list = false;
    std::map<std::pair<std::string, std::string>, RecordSet> sets;  // (name, type)
  };
  struct DeleteRequest {
    std::vector<std::string> zones;
    std::map<std::string, std::string> failed;  // zone, reason
    int polls = 0;
  };
  using Reply = testing::fakeplatform::Reply;
  using Request = testing::fakeplatform::RecordedRequest;

  Reply ZoneCall(const Request& r);
  Reply CreateZone(const Request& r);
  Reply RecordCall(const Request& r);
  Reply RecordSets(const Request& r);
  Reply ChangeList(const Request& r);
  Reply BulkDelete(const Request& r);
  Reply DeleteStatus(const Request& r);
  void NewVersion(Zone_& z);

  Options options_;
  mutable std::mutex mu_;
  std::map<std::string, Zone_> zones_;
  std::map<std::string, DeleteRequest> deletes_;
  std::map<std::string, std::string> failing_deletes_;
  std::map<std::string, nlohmann::json> dnssec_;
  int conflicts_ = 0;
  int serial_refusals_ = 0;
  int delete_polls_ = 0;
  int next_id_ = 1;
};

}  // namespace tivrak::provider::products::dns::testsupport
