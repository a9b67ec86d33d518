/*
 * Seeds a fake DNS service with the states that tests of the DNS resources start from: the zone
 * the examples read, a zone that belongs to others, reads that find nothing, and a name that is
 * already taken. Most states are functions that fill a FakeDNS through its Add, Put and Set calls;
 * the others only name what to read or give the answer for one path. A zone is added before the
 * record set or the DNSSEC status that names it.
 */
#include "provider/products/dns/testsupport/product_fake.h"

#include "provider/products/dns/testsupport/fake_dns.h"

namespace tivrak::provider::products::dns::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;
using nlohmann::json;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeDNS>(
      fp,
      {// The signed zone the examples read, with the addresses of www.
       .example_reads =
           [](FakeDNS& api) {
             api.AddZone("example.com", "PRIMARY", "1-ABCDE");
             // One record set with two values, not two sets: both addresses of www answer under
             // the same name and type.
             api.PutRecordSet("example.com", {"www.example.com", "A", 300, {"192.0.2.10", "192.0.2.11"}});
             api.SetDNSSecStatus("example.com",
                                 {{"zone", "example.com"},
                                  {"alerts", json::array()},
                                  {"currentRecords",
                                   {{"dnskeyRecord", "example.com. 3600 IN DNSKEY 257 3 13 mdsswUyr3DPW132mOi8V9xESWE8j"},
                                    {"dsRecord", "example.com. 86400 IN DS 2371 13 2 1f987cc6583e92df0890718c42"},
                                    {"expectedTtl", 3600},
                                    {"lastModifiedDate", "2024-05-01T10:20:30Z"}}}});
           },
       .others =
           [](FakeDNS& api) {
             // The kOthers read below asks for this zone and its www record by name, so the names
             // must change together.
             api.AddZone("other.example.org");
             api.PutRecordSet("other.example.org", {"www.other.example.org", "A", 300, {"192.0.2.1"}});
           },
       .reads = {
           // The example's zone, with no record in it; the others' zone, with one.
           {"tivrak_dns_record_set", Holding::kNothing,
            [](FakeDNS& api, fake::FakePlatform&) {
              // The zone is there without a record, so the read misses the record set and not the
              // zone.
              api.AddZone("example.com");
              return Arguments{};
            }},
           {"tivrak_dns_record_set", Holding::kOthers,
            fake::Naming{
                {{"zone", "other.example.org"}, {"name", "www.other.example.org"}, {"record_type", "A"}}}},
           // The examples' contract, with no name server.
           {"tivrak_authorities_set", Holding::kNothing,
            fake::Answering{
                "/config-dns/v2/data/authorities",
                {{"contracts", {{{"contractId", "ctr_1-ABCDE"}, {"authorities", json::array()}}}}}}},
       },
       // A zone the account holds already under the name the create gives.
       .asked = {
           {"tivrak_dns_zone", "A create refuses a `zone`",
            [](FakeDNS& api, const json& block) {
              // The name comes from the create's own block, so the two meet whatever the
              // configuration calls its zone.
              api.AddZone(block.value("zone", ""));
              return Arguments{};
            }},
       }});
}

}  // namespace tivrak::provider::products::dns::testsupport
