#include "provider/products/networklists/testsupport/product_fake.h"

#include "provider/products/networklists/testsupport/fake_api.h"

namespace tivrak::provider::products::networklists::testsupport {

namespace fake = testing::fakeplatform;
using fake::Holding;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(
      fp, {.others = [](FakeAPI& api) { api.AddList({.name = "Other list", .type = "IP"}); },
           .reads = {{"tivrak_networklist_network_lists", Holding::kOthers,
                      fake::Naming{{{"name", "Other list"}, {"type", "IP"}}}}}});
}

}  // namespace tivrak::provider::products::networklists::testsupport
