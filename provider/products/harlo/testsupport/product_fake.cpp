#include "provider/products/harlo/testsupport/product_fake.h"

#include <string>

#include "provider/products/harlo/testsupport/fake_api.h"

namespace tivrak::provider::products::harlo::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeAPI> {
 public:
  using Plain::Plain;
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    // A contract the platform knows, with no enrollment.
    if (type == "tivrak_harlo_enrollments" && holding == Holding::kNothing) {
      api.AddContract("ctr_1-ABCDE");
      return Arguments{};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::harlo::testsupport
