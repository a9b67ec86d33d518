#include "provider/products/larkflow/testsupport/product_fake.h"

#include <string>

#include "provider/products/larkflow/testsupport/fake_api.h"

namespace tivrak::provider::products::larkflow::testsupport {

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
    // The fake answers every contract and group alike.
    if (type == "tivrak_larkflow_appsec_configs") {
      Answer("/larkflow-config-api/v3/log/appsec/groups.*", json::array());
      return Arguments{};
    }
    // The fake answers every product alike.
    if (type == "tivrak_larkflow_dataset_fields") {
      Answer(".*/datasets-fields", {{"datasetFields", json::array()}});
      return Arguments{};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::larkflow::testsupport
