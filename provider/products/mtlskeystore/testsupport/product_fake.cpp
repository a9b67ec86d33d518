/*
 * Wires the keystore model into the shared product fake through callbacks: one seeds the
 * certificate the examples read, one adds unrelated objects, and a hold and end pair keeps signed
 * versions pending and later releases them.
 */
#include "provider/products/mtlskeystore/testsupport/product_fake.h"

#include "provider/products/mtlskeystore/testsupport/fake_api.h"

namespace tivrak::provider::products::mtlskeystore::testsupport {

namespace fake = testing::fakeplatform;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(fp, {// The certificate the examples read, whose version two properties use.
                                      .example_reads =
                                          [](FakeAPI& api) {
                                            api.AddCertificate("storefront-origin", "TIVRAK",
                                                               "/CN=storefront-origin/O=Example Corp", 123456);
                                            // Needs the certificate above to exist, whose one
                                            // version has number 1. With 2 properties on it, a
                                            // request to delete that version is answered with 409.
                                            api.Associate(123456, 1, 2, 0);
                                          },
                                      .others =
                                          [](FakeAPI& api) {
                                            // No ID is given, so the collection assigns one.
                                            api.AddCertificate("other", "TIVRAK", "/CN=other.example.org");
                                            api.AddCACertificate("Other CA", "CURRENT");
                                          },
                                      // A signed version stays pending deployment until ended.
                                      .work = {{.types = {"tivrak_mtlskeystore_client_certificate_tivrak",
                                                          "tivrak_mtlskeystore_client_certificate_upload"},
                                                .hold = [](FakeAPI& api) { api.set_deploy_after(fake::kHeldOpen); },
                                                .end =
                                                    [](FakeAPI& api) {
                                                      // Both calls are needed: the first makes versions
                                                      // signed from now on deploy at once, the second
                                                      // releases those already pending, which carry their
                                                      // own listing count.
                                                      api.set_deploy_after(0);
                                                      api.DeployPending();
                                                    }}}});
}

}  // namespace tivrak::provider::products::mtlskeystore::testsupport
