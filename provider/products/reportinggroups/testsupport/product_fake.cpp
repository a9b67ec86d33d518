#include "provider/products/reportinggroups/testsupport/product_fake.h"

#include <string>

#include "provider/products/reportinggroups/testsupport/fake_api.h"

namespace tivrak::provider::products::reportinggroups::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeAPI> {
 public:
  using Plain::Plain;
  // Besides the CP codes the model holds from the start, it takes none from outside.
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    if (type == "tivrak_reportinggroups_cp_codes" && holding == Holding::kNothing) {
      Answer("/vemra/v1/cpcodes", {{"cpcodes", json::array()}});
      return Arguments{};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::reportinggroups::testsupport
