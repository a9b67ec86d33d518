#include "provider/products/parvex/testsupport/product_fake.h"

#include "provider/products/parvex/testsupport/fake_api.h"

namespace tivrak::provider::products::parvex::testsupport {

namespace fake = testing::fakeplatform;
using fake::Holding;
using nlohmann::json;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(
      fp, {.reads = {
               {"tivrak_parvex_locations", Holding::kNothing,
                fake::Answering{"/parvex/v1/locations", {{"locations", json::array()}}}},
               // The fake answers every contract alike.
               {"tivrak_parvex_properties", Holding::kNothing,
                fake::Answering{"/parvex/v1/properties", {{"properties", json::array()}}}},
           }});
}

}  // namespace tivrak::provider::products::parvex::testsupport
