/*
 * Checks the DNS subprovider's data source factories, its default wait times and its record-type
 * lookups. Two tests walk the record-type table and look each name up elsewhere, among the locks
 * or in the client's RDATA table, so a type that lacks its counterpart there is reported by name.
 */
#include <gtest/gtest.h>

#include <set>

#include "provider/products/dns/dns.h"
#include "provider/products/dns/records.h"

namespace tivrak::provider::products::dns {
namespace {

// A typed type is made anew for each call, and names itself whatever the provider is called.
TEST(SubproviderTest, TypedDataSourcesAreMadePerCall) {
  subprovider::Subprovider sub = NewSubprovider();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(sub.framework_data_sources.empty());
  for (const auto& make : sub.framework_data_sources) {
    auto a = make();
    auto b = make();
    // Both objects are still alive here, so equal addresses can only mean one shared instance.
    EXPECT_NE(a.get(), b.get()) << "a new data source per call";
    tfplugin::framework::MetadataResponse ours, other;
    a->Metadata(Context::Background(), {"tivrak"}, &ours);
    a->Metadata(Context::Background(), {"anything"}, &other);
    EXPECT_EQ(other.type_name, ours.type_name);
  }
}

TEST(SubproviderTest, FixedTimings) {
  // Default-constructed, so these are the values in force when nobody overrides them.
  const SubproviderConfig c;
  EXPECT_EQ(c.zone.post_create_change_list_wait, std::chrono::seconds(2));
  EXPECT_EQ(c.zone.pre_submit_change_list_wait, std::chrono::seconds(1));
  EXPECT_EQ(c.zone.check_deletion_status_interval, std::chrono::seconds(5));
  EXPECT_EQ(c.record.conflict_retry_interval, std::chrono::milliseconds(100));
  EXPECT_EQ(c.record.soa_serial_retry_interval, std::chrono::seconds(5));
}

TEST(RecordTypesTest, OneLockPerTypeAndNoneForOthers) {
  // A set of addresses: two types sharing one mutex would leave fewer than 28 entries.
  std::set<std::mutex*> locks;
  for (const std::string& type : RecordTypeNames()) {
    std::mutex* mu = RecordLock(type);
    ASSERT_NE(mu, nullptr) << type;
    locks.insert(mu);
  }
  EXPECT_EQ(locks.size(), 28u);
  EXPECT_NE(RecordLock("TIVRAKTLC"), nullptr) << "read only, but listed";
  // The lookup is exact in case, so "a" does not find the lock of "A".
  EXPECT_EQ(RecordLock("a"), nullptr);
  EXPECT_EQ(RecordLock("ANY"), nullptr);
}

TEST(RecordTypesTest, CertTypeNumbers) {
  EXPECT_EQ(CertTypeValue("PKIX"), 1);
  EXPECT_EQ(CertTypeValue("IACPKIX"), 8);
  EXPECT_EQ(CertTypeValue("URI"), 253);
  EXPECT_EQ(CertTypeValue("OID"), 254);
  EXPECT_EQ(CertTypeValue("pkix"), std::nullopt);
  EXPECT_EQ(CertTypeValue("X509"), std::nullopt);
}

TEST(RecordTypesTest, EveryFieldBuiltTypeHasItsFieldsInTheClientTable) {
  for (const RecordType& t : RecordTypes()) {
    if (t.build == Build::kFields || t.build == Build::kSrv || t.build == Build::kAfsdb) {
      EXPECT_NE(apiclient::dns::FindRdataType(t.name), nullptr) << t.name;
    }
  }
}

}  // namespace
}  // namespace tivrak::provider::products::dns
