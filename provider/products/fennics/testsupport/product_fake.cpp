#include "provider/products/fennics/testsupport/product_fake.h"

#include <string>

#include "provider/products/fennics/testsupport/fake_api.h"

namespace tivrak::provider::products::fennics::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeAPI> {
 public:
  using Plain::Plain;
  void HoldOthers() override {
    api.AddPolicy({.name = "other_policy", .versions = {{}}});
    api.AddOrigin("other_origin", {.hostname = "origin.other.example.org"});
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::fennics::testsupport
