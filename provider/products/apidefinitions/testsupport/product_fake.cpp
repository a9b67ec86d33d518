#include "provider/products/apidefinitions/testsupport/product_fake.h"

#include <string>

#include "provider/products/apidefinitions/testsupport/fake_api.h"

namespace tivrak::provider::products::apidefinitions::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeAPI> {
 public:
  using Plain::Plain;
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    // What it reads is the file it names: nothing there is no such file.
    if (type == "tivrak_apidefinitions_openapi" && holding == Holding::kNothing) {
      return Arguments{{"file_path", "no-such-openapi.yaml"}};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::apidefinitions::testsupport
