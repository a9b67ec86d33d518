#include "provider/products/fennics/testsupport/product_fake.h"

#include "provider/products/fennics/testsupport/fake_api.h"

namespace tivrak::provider::products::fennics::testsupport {

namespace fake = testing::fakeplatform;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(fp, {.others = [](FakeAPI& api) {
                                   api.AddPolicy({.name = "other_policy", .versions = {{}}});
                                   api.AddOrigin("other_origin", {.hostname = "origin.other.example.org"});
                                 }});
}

}  // namespace tivrak::provider::products::fennics::testsupport
