#include "provider/products/imaging/testsupport/product_fake.h"

#include "provider/products/imaging/testsupport/fake_api.h"

namespace tivrak::provider::products::imaging::testsupport {

// Its reads need no state of their own. The examples' account holds a second contract beside
// theirs, under which a policy whose contract_id changes is made again.
std::unique_ptr<testing::fakeplatform::ProductFake> NewProductFake(testing::fakeplatform::FakePlatform& fp) {
  return testing::fakeplatform::Modelled<FakeAPI>(
      fp, {.examples = [](FakeAPI& api, testing::fakeplatform::Seeds) { api.AddContract("2-ABCDE"); }});
}

}  // namespace tivrak::provider::products::imaging::testsupport
