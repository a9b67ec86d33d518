#include "provider/products/quinby/testsupport/product_fake.h"

#include "provider/products/quinby/testsupport/fake_api.h"

namespace tivrak::provider::products::quinby::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(fp, {.others =
                                          [](FakeAPI& api) {
                                            api.AddApplication("1-ABCDE", "other", "OtherApplication000000");
                                            api.AddCategory("1-ABCDE", "other", "OtherCategory000000000");
                                            api.AddIDP("1-ABCDE", "other", "OtherIDP00000000000000");
                                          },
                                      .reads = {
                                          // A contract the platform knows, with no application.
                                          {"tivrak_quinby_applications", Holding::kNothing,
                                           [](FakeAPI& api, fake::FakePlatform&) {
                                             api.AddContract("1-ABCDE");
                                             return Arguments{};
                                           }},
                                      }});
}

}  // namespace tivrak::provider::products::quinby::testsupport
