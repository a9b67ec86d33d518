#include "provider/products/cloudaccess/testsupport/product_fake.h"

#include "provider/products/cloudaccess/testsupport/fake_api.h"

namespace tivrak::provider::products::cloudaccess::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  // A key of `name` with versions of these key IDs, which no property uses.
  const auto key = [](FakeAPI& api, const std::string& name,
                      const std::vector<std::optional<std::string>>& ids) {
    FakeAPI::Key k;
    k.name = name;
    k.method = "AWS4_HMAC_SHA256";
    return api.AddKey(k, ids);
  };
  // The model takes no keys from outside but these: a read misses among none.
  return fake::Modelled<FakeAPI>(
      fp, {// The key the examples read, whose version a property uses.
           .example_reads = [=](FakeAPI& api) { api.Use(key(api, "storefront-s3-origin", {"AKID-1"}), 1); },
           .reads = {
               // A key nothing uses.
               {"tivrak_cloudaccess_key_properties", Holding::kNothing,
                [=](FakeAPI& api, fake::FakePlatform&) {
                  key(api, "storefront-s3-origin", {"AKID-1"});
                  return Arguments{{"access_key_name", "storefront-s3-origin"}};
                }},
               // A key with no version.
               {"tivrak_cloudaccess_key_versions", Holding::kNothing,
                [=](FakeAPI& api, fake::FakePlatform&) {
                  key(api, "storefront-s3-origin", {});
                  return Arguments{{"access_key_name", "storefront-s3-origin"}};
                }},
               // A key whose version nothing uses, and one whose version a property uses.
               {"tivrak_cloudaccess_key_version_associations", Holding::kNothing,
                [=](FakeAPI& api, fake::FakePlatform&) {
                  return Arguments{{"access_key_uid", key(api, "unused", {"AKID-1"})}, {"version", 1}};
                }},
               {"tivrak_cloudaccess_key_version_associations", Holding::kOthers,
                [=](FakeAPI& api, fake::FakePlatform&) {
                  const int64_t held = key(api, "held", {"AKID-1"});
                  api.Use(held, 1);
                  return Arguments{{"access_key_uid", held}, {"version", 1}};
                }},
           },
           // A key's or a version's create request stays in progress until ended.
           .work = {{.types = {"tivrak_cloudaccess_key"},
                     .hold = [](FakeAPI& api) { api.set_polls_until_done(fake::kHeldOpen); },
                     .end = [](FakeAPI& api) { api.set_polls_until_done(0); }}}});
}

}  // namespace tivrak::provider::products::cloudaccess::testsupport
