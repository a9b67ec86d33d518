#include "provider/products/cloudcertificates/testsupport/product_fake.h"

#include <string>

#include "provider/products/cloudcertificates/testsupport/fake_api.h"

namespace tivrak::provider::products::cloudcertificates::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeAPI> {
 public:
  using Plain::Plain;
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    if (holding == Holding::kNothing) {
      // A lineage with nothing in its history yet.
      for (const char* t :
           {"tivrak_cloudcertificates_activations", "tivrak_cloudcertificates_activity",
            "tivrak_cloudcertificates_archived_generations", "tivrak_cloudcertificates_bindings"}) {
        if (type == t) return Arguments{{"lineage_id", api.AddLineage("held")}};
      }
      return std::nullopt;
    }
    if (type == "tivrak_cloudcertificates_activation_status") {
      const int64_t lineage = api.AddLineage("held");
      const int64_t activation = api.PromoteHead(lineage);
      return Arguments{{"lineage_id", lineage}, {"activation_id", activation}};
    }
    if (type == "tivrak_cloudcertificates_generation") {
      const int64_t lineage = api.AddLineage("held");
      return Arguments{{"lineage_id", lineage}, {"generation_id", *api.Head(lineage)}};
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::cloudcertificates::testsupport
