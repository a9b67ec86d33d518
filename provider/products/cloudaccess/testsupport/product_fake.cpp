#include "provider/products/cloudaccess/testsupport/product_fake.h"

#include <string>

#include "provider/products/cloudaccess/testsupport/fake_api.h"

namespace tivrak::provider::products::cloudaccess::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

namespace {

class Fake final : public fakeplatform::Plain<FakeAPI> {
 public:
  using Plain::Plain;
  // The model takes no keys from outside but these: a read misses among none.
  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    if (holding == Holding::kNothing) {
      // A key nothing uses.
      if (type == "tivrak_cloudaccess_key_properties") return ByName(Add("storefront-s3-origin", {"AKID-1"}));
      // A key with no version.
      if (type == "tivrak_cloudaccess_key_versions") return ByName(Add("storefront-s3-origin", {}));
      // A key whose version nothing uses.
      if (type == "tivrak_cloudaccess_key_version_associations")
        return Version(Add("unused", {"AKID-1"}).second);
    } else if (type == "tivrak_cloudaccess_key_version_associations") {
      // A key whose version a property uses.
      const int64_t key = Add("held", {"AKID-1"}).second;
      api.Use(key, 1);
      return Version(key);
    }
    return std::nullopt;
  }

 private:
  std::pair<std::string, int64_t> Add(const std::string& name,
                                      const std::vector<std::optional<std::string>>& ids) {
    FakeAPI::Key key;
    key.name = name;
    key.method = "AWS4_HMAC_SHA256";
    return {name, api.AddKey(key, ids)};
  }
  static Arguments ByName(const std::pair<std::string, int64_t>& key) {
    return {{"access_key_name", key.first}};
  }
  static Arguments Version(int64_t key) { return {{"access_key_uid", key}, {"version", 1}}; }
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::cloudaccess::testsupport
