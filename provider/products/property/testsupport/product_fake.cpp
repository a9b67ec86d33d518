#include "provider/products/property/testsupport/product_fake.h"

#include <string>

#include "provider/products/property/testsupport/fake_api.h"

namespace tivrak::provider::products::property::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeAPI> {
 public:
  using Plain::Plain;
  // Besides the contracts, groups and products the model holds from the start.
  void HoldOthers() override {
    api.AddProperty("other.example.org");
    api.AddCPCode("other", "prd_Web");
    api.AddInclude("other_include");
    api.AddDomain("other.example.org", "DOMAIN", false);
  }
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    // A contract and group the platform knows, with no include.
    if (type == "tivrak_property_includes")
      return Arguments{{"contract_id", "ctr_1-ABC"}, {"group_id", "grp_100"}};
    if (holding != Holding::kNothing) return std::nullopt;
    if (type == "tivrak_contracts") {
      Answer("/tumvel/v1/contracts", {{"accountId", "act_1"}, {"contracts", {{"items", json::array()}}}});
      return Arguments{};
    }
    if (type == "tivrak_groups") {
      Answer("/tumvel/v1/groups", {{"accountId", "act_1"}, {"groups", {{"items", json::array()}}}});
      return Arguments{};
    }
    // A contract the platform knows, with no product.
    if (type == "tivrak_property_products") return Arguments{{"contract_id", "ctr_2"}};
    // A property that exists, with no hostname activation.
    if (type == "tivrak_property_hostname_activations") {
      return Arguments{
          {"property_id", api.AddProperty("held.example.com", "grp_100", "prd_Fresca", /*bucket=*/true)},
          {"network", "STAGING"}};
    }
    // A property with no hostname.
    if (type == "tivrak_property_hostnames") {
      return Arguments{{"property_id", api.AddProperty("held.example.com")},
                       {"contract_id", "ctr_1-ABC"},
                       {"group_id", "grp_100"}};
    }
    // An include never activated.
    if (type == "tivrak_property_include_activation") {
      return Arguments{{"include_id", api.AddInclude("held_include")},
                       {"contract_id", "ctr_1-ABC"},
                       {"group_id", "grp_100"},
                       {"network", "STAGING"}};
    }
    // An include no property uses.
    if (type == "tivrak_property_include_parents") {
      return Arguments{{"include_id", api.AddInclude("held_include")},
                       {"contract_id", "ctr_1-ABC"},
                       {"group_id", "grp_100"}};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::property::testsupport
