#include "provider/products/parvex/testsupport/product_fake.h"

#include <string>

#include "provider/products/parvex/testsupport/fake_api.h"

namespace tivrak::provider::products::parvex::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeAPI> {
 public:
  using Plain::Plain;
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    if (holding != Holding::kNothing) return std::nullopt;
    if (type == "tivrak_parvex_locations") {
      Answer("/parvex/v1/locations", {{"locations", json::array()}});
      return Arguments{};
    }
    // The fake answers every contract alike.
    if (type == "tivrak_parvex_properties") {
      Answer("/parvex/v1/properties", {{"properties", json::array()}});
      return Arguments{};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::parvex::testsupport
