#include "provider/products/mtlstruststore/testsupport/product_fake.h"

#include <string>

#include "provider/products/mtlstruststore/testsupport/fake_api.h"

namespace tivrak::provider::products::mtlstruststore::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeAPI> {
 public:
  using Plain::Plain;
  void HoldOthers() override { api.AddCASet("other-ca-set", {}); }
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    return holding == Holding::kNothing ? Nothing(type) : Held(type);
  }

 private:
  std::optional<Arguments> Nothing(const std::string& type) {
    // A CA set that exists, never activated.
    if (type == "tivrak_mtlstruststore_ca_set_activations") {
      api.AddCASet("storefront-api-clients", {});
      return Arguments{{"ca_set_name", "storefront-api-clients"}, {"network", "PRODUCTION"}};
    }
    // A CA set that exists, whose only version was never active.
    if (type == "tivrak_mtlstruststore_ca_set_versions") {
      api.AddCASet("storefront-api-clients", {});
      return Arguments{{"name", "storefront-api-clients"}, {"active_versions_only", true}};
    }
    // A CA set nothing uses.
    if (type == "tivrak_mtlstruststore_ca_set_associations") {
      api.AddCASet("storefront-api-clients", {});
      return Arguments{{"name", "storefront-api-clients"}};
    }
    return std::nullopt;
  }

  std::optional<Arguments> Held(const std::string& type) {
    if (type == "tivrak_mtlstruststore_ca_set_activation") {
      const std::string set = api.AddCASet("held-ca-set", {});
      return Arguments{{"ca_set_name", "held-ca-set"}, {"id", api.ActivateOutside(set, 1, "STAGING")}};
    }
    // One activated, whose activations the arguments are tried on.
    if (type == "tivrak_mtlstruststore_ca_set_activations") {
      api.ActivateOutside(api.AddCASet("held-ca-set", {}), 1, "PRODUCTION");
      return Arguments{{"ca_set_name", "held-ca-set"}, {"network", "PRODUCTION"}};
    }
    for (const char* t :
         {"tivrak_mtlstruststore_ca_set_associations", "tivrak_mtlstruststore_ca_set_versions"}) {
      if (type == t) return Arguments{{"name", "other-ca-set"}};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::mtlstruststore::testsupport
