// The security-configuration fake as the checks of every served type reach it
// (testing/fakeplatform/product_fake.h), and the fake of a product whose model lives inside the
// versions of a security configuration (account protection, bot management) on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "testing/fakeplatform/product_fake.h"

namespace tivrak::provider::products::appsec::testsupport {

// The configurations "Storefront security" and "Storefront", each with the policies "Storefront
// policy", "Storefront", "Storefront checkout" and "Storefront catalog" and the API endpoint
// "Orders API", which the examples look up by name, and the objects they name by ID: the policy
// shop_54321, rapid rule 3000013 in every policy and, under the first IDs, configuration 12345;
// returns the IDs of the two.
std::vector<int64_t> HoldStorefront(FakeAppSec& appsec, testing::fakeplatform::Seeds seeds);

std::unique_ptr<testing::fakeplatform::ProductFake> NewProductFake(testing::fakeplatform::FakePlatform& fp);

// A product's model `F`, made on the security-configuration model, which holds the configurations
// the examples name, and what `examples` holds of the product's own that they name.
template <typename F>
class InSecurityConfigurations : public testing::fakeplatform::ProductFake {
 public:
  using Examples = std::function<void(F& api, testing::fakeplatform::Seeds seeds)>;
  explicit InSecurityConfigurations(testing::fakeplatform::FakePlatform& fp, Examples examples = {})
      : ProductFake(fp), appsec(fp), api(appsec), examples_(std::move(examples)) {}
  void HoldExamples(testing::fakeplatform::Seeds seeds) override {
    HoldStorefront(appsec, seeds);
    if (examples_) examples_(api, seeds);
  }
  FakeAppSec appsec;
  F api;

 private:
  Examples examples_;
};

}  // namespace tivrak::provider::products::appsec::testsupport
