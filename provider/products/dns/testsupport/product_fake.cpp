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
      {.others =
           [](FakeDNS& api) {
             api.AddZone("other.example.org");
             api.PutRecordSet("other.example.org", {"www.other.example.org", "A", 300, {"192.0.2.1"}});
           },
       .reads = {
           // The example's zone, with no record in it; the others' zone, with one.
           {"tivrak_dns_record_set", Holding::kNothing,
            [](FakeDNS& api, fake::FakePlatform&) {
              api.AddZone("example.com");
              return Arguments{};
            }},
           {"tivrak_dns_record_set", Holding::kOthers,
            fake::Naming{
                {{"zone", "other.example.org"}, {"name", "www.other.example.org"}, {"record_type", "A"}}}},
           // The fake answers every contract alike.
           {"tivrak_authorities_set", Holding::kNothing,
            fake::Answering{
                "/config-dns/v2/data/authorities",
                {{"contracts", {{{"contractId", "ctr_1-ABCDE"}, {"authorities", json::array()}}}}}}},
       }});
}

}  // namespace tivrak::provider::products::dns::testsupport
