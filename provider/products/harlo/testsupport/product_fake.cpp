#include "provider/products/harlo/testsupport/product_fake.h"

#include "provider/products/harlo/testsupport/fake_api.h"

namespace tivrak::provider::products::harlo::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(fp, {.reads = {
                                          // A contract the platform knows, with no enrollment.
                                          {"tivrak_harlo_enrollments", Holding::kNothing,
                                           [](FakeAPI& api, fake::FakePlatform&) {
                                             api.AddContract("ctr_1-ABCDE");
                                             return Arguments{};
                                           }},
                                      }});
}

}  // namespace tivrak::provider::products::harlo::testsupport
