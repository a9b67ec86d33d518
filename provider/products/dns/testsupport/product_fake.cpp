#include "provider/products/dns/testsupport/product_fake.h"

#include <string>

#include "provider/products/dns/testsupport/fake_dns.h"

namespace tivrak::provider::products::dns::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeDNS> {
 public:
  using Plain::Plain;
  void HoldOthers() override {
    api.AddZone("other.example.org");
    api.PutRecordSet("other.example.org", {"www.other.example.org", "A", 300, {"192.0.2.1"}});
  }
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    if (type == "tivrak_dns_record_set") {
      if (holding == Holding::kOthers) {
        return Arguments{
            {"zone", "other.example.org"}, {"name", "www.other.example.org"}, {"record_type", "A"}};
      }
      // The example's zone, with no record in it.
      api.AddZone("example.com");
      return Arguments{};
    }
    // The fake answers every contract alike.
    if (type == "tivrak_authorities_set" && holding == Holding::kNothing) {
      Answer("/config-dns/v2/data/authorities",
             {{"contracts", {{{"contractId", "ctr_1-ABCDE"}, {"authorities", json::array()}}}}});
      return Arguments{};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::dns::testsupport
