#include "provider/products/clientlists/testsupport/product_fake.h"

#include "provider/products/clientlists/testsupport/fake_api.h"

namespace tivrak::provider::products::clientlists::testsupport {

namespace fake = testing::fakeplatform;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(
      fp, {.others = [](FakeAPI& api) { api.AddList({.name = "Other list", .type = "IP"}); }});
}

}  // namespace tivrak::provider::products::clientlists::testsupport
