#include "provider/products/networklists/testsupport/product_fake.h"

#include <string>

#include "provider/products/networklists/testsupport/fake_api.h"

namespace tivrak::provider::products::networklists::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeAPI> {
 public:
  using Plain::Plain;
  void HoldOthers() override { api.AddList({.name = "Other list", .type = "IP"}); }
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    if (type == "tivrak_networklist_network_lists" && holding == Holding::kOthers) {
      return Arguments{{"name", "Other list"}, {"type", "IP"}};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::networklists::testsupport
