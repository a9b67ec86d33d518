#include "provider/products/mtlskeystore/testsupport/product_fake.h"

#include "provider/products/mtlskeystore/testsupport/fake_api.h"

namespace tivrak::provider::products::mtlskeystore::testsupport {

namespace fake = testing::fakeplatform;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(fp, {.others = [](FakeAPI& api) {
                                   api.AddCertificate("other", "TIVRAK", "/CN=other.example.org");
                                   api.AddCACertificate("Other CA", "CURRENT");
                                 }});
}

}  // namespace tivrak::provider::products::mtlskeystore::testsupport
