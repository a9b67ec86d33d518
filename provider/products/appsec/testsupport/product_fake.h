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
// the examples name, what `examples` holds of the product's own that they name, and what `reads`
// holds that its data-source examples read by ID (given the IDs of the two configurations).
template <typename F>
class InSecurityConfigurations : public testing::fakeplatform::ProductFake {
 public:
  using Examples = std::function<void(F& api, testing::fakeplatform::Seeds seeds)>;
  using Reads = std::function<void(F& api, const std::vector<int64_t>& storefront)>;
  explicit InSecurityConfigurations(testing::fakeplatform::FakePlatform& fp, Examples examples = {},
                                    Reads reads = {})
      : ProductFake(fp), appsec(fp), api(appsec), examples_(std::move(examples)), reads_(std::move(reads)) {}
  void HoldExamples(testing::fakeplatform::Seeds seeds) override {
    storefront_ = HoldStorefront(appsec, seeds);
    if (examples_) examples_(api, seeds);
  }
  void HoldExampleReads() override {
    if (reads_) reads_(api, storefront_);
  }
  FakeAppSec appsec;
  F api;

 private:
  Examples examples_;
  Reads reads_;
  std::vector<int64_t> storefront_;
};

}  // namespace tivrak::provider::products::appsec::testsupport
