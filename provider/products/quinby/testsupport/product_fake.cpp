#include "provider/products/quinby/testsupport/product_fake.h"

#include <string>

#include "provider/products/quinby/testsupport/fake_api.h"

namespace tivrak::provider::products::quinby::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeAPI> {
 public:
  using Plain::Plain;
  void HoldOthers() override {
    api.AddApplication("1-ABCDE", "other", "OtherApplication000000");
    api.AddCategory("1-ABCDE", "other", "OtherCategory000000000");
    api.AddIDP("1-ABCDE", "other", "OtherIDP00000000000000");
  }
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    // A contract the platform knows, with no application.
    if (type == "tivrak_quinby_applications" && holding == Holding::kNothing) {
      api.AddContract("1-ABCDE");
      return Arguments{};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::quinby::testsupport
