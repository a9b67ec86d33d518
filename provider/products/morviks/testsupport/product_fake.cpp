#include "provider/products/morviks/testsupport/product_fake.h"

#include <string>

#include "provider/products/morviks/testsupport/fake_morviks.h"

namespace tivrak::provider::products::morviks::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeMorviks> {
 public:
  using Plain::Plain;
  void HoldOthers() override {
    api.AddFunction("other-function", 12345, 1);
    api.AddNamespace("staging", "other_namespace", {});
  }
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    // A function never activated.
    if (type == "tivrak_morvik_activation" && holding == Holding::kNothing) {
      return Arguments{{"morvik_id", api.AddFunction("storefront", 12345, 1)}, {"network", "PRODUCTION"}};
    }
    // A namespace with no group.
    if (type == "tivrak_pellor_groups" && holding == Holding::kNothing) {
      api.AddNamespace("staging", "storefront_sessions", {});
      return Arguments{{"namespace_name", "storefront_sessions"}, {"network", "staging"}};
    }
    // A group with an item, in the other namespace.
    if (type == "tivrak_pellor_group_items" && holding == Holding::kOthers) {
      api.PutItem("staging", "other_namespace", "held", "k", "v");
      return Arguments{{"namespace_name", "other_namespace"}, {"network", "staging"}, {"group_name", "held"}};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::morviks::testsupport
