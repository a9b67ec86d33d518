#include "provider/products/clientlists/testsupport/product_fake.h"

#include <string>

#include "provider/products/clientlists/testsupport/fake_api.h"

namespace tivrak::provider::products::clientlists::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeAPI> {
 public:
  using Plain::Plain;
  void HoldOthers() override { api.AddList({.name = "Other list", .type = "IP"}); }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::clientlists::testsupport
