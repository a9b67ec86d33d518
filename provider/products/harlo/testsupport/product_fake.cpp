#include "provider/products/harlo/testsupport/product_fake.h"

#include "provider/products/harlo/testsupport/fake_api.h"

namespace tivrak::provider::products::harlo::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;

namespace {

// What the examples read: third-party enrollment 12345 of ctr_1-ABCDE, with a change waiting
// for its certificates to be signed.
void HoldExampleReads(FakeAPI& api) {
  api.NumberFrom(12345);
  api.OpenChange(api.Add(StoredEnrollment("third-party", false), "ctr_1-ABCDE"));
}

}  // namespace

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(fp, {.example_reads = HoldExampleReads,
                                      .reads = {
                                          // A contract the platform knows, with no enrollment.
                                          {"tivrak_harlo_enrollments", Holding::kNothing,
                                           [](FakeAPI& api, fake::FakePlatform&) {
                                             api.AddContract("ctr_1-ABCDE");
                                             return Arguments{};
                                           }},
                                      }});
}

}  // namespace tivrak::provider::products::harlo::testsupport
