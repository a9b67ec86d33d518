#include "provider/products/imaging/testsupport/product_fake.h"

#include "provider/products/imaging/testsupport/fake_api.h"

namespace tivrak::provider::products::imaging::testsupport {

// Its reads need no state of their own, and the model takes no objects from outside.
std::unique_ptr<testing::fakeplatform::ProductFake> NewProductFake(testing::fakeplatform::FakePlatform& fp) {
  return testing::fakeplatform::Modelled<FakeAPI>(fp);
}

}  // namespace tivrak::provider::products::imaging::testsupport
