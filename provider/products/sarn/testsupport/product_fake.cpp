#include "provider/products/sarn/testsupport/product_fake.h"

#include <string>

#include "provider/products/sarn/testsupport/fake_sarn.h"

namespace tivrak::provider::products::sarn::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

// The data sources that read one object of a domain's kind by its name.
constexpr struct {
  const char* type;
  const char* kind;
  const char* argument;
} kNamed[] = {
    {"tivrak_sarn_asmap", "as-maps", "map_name"},
    {"tivrak_sarn_cidrmap", "cidr-maps", "map_name"},
    {"tivrak_sarn_geomap", "geographic-maps", "map_name"},
    {"tivrak_sarn_resource", "resources", "resource_name"},
};

class Fake final : public fakeplatform::Plain<FakeSARN> {
 public:
  using Plain::Plain;
  void HoldOthers() override {
    api.AddDomain("other.sarn.net");
    api.AddDatacenter("other.sarn.net", {{"nickname", "other"}});
  }
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    if (holding == Holding::kNothing) {
      // A domain with nothing in it.
      for (const char* t : {"tivrak_sarn_datacenters", "tivrak_sarn_geomaps", "tivrak_sarn_resources"}) {
        if (type != t) continue;
        api.AddDomain("storefront.sarn.net");
        return Arguments{{"domain", "storefront.sarn.net"}};
      }
      return std::nullopt;
    }
    for (const auto& n : kNamed) {
      if (type != n.type) continue;
      api.PutObject("other.sarn.net", n.kind, {{"name", "held"}});
      return Arguments{{"domain", "other.sarn.net"}, {n.argument, "held"}};
    }
    if (type == "tivrak_sarn_datacenter") {
      return Arguments{{"domain", "other.sarn.net"},
                       {"datacenter_id", api.AddDatacenter("other.sarn.net", {{"nickname", "held"}})}};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::sarn::testsupport
