// This product's fake as the checks of every served type reach it
// (testing/fakeplatform/product_fake.h): its model inside the security configurations that hold
// what the examples name.
#pragma once

#include <memory>

#include "provider/products/accountprotection/testsupport/fake_kelvor.h"
#include "provider/products/appsec/testsupport/product_fake.h"

namespace tivrak::provider::products::accountprotection::testsupport {

inline std::unique_ptr<testing::fakeplatform::ProductFake> NewProductFake(
    testing::fakeplatform::FakePlatform& fp) {
  return std::make_unique<appsec::testsupport::InSecurityConfigurations<FakeAccountProtection>>(fp);
}

}  // namespace tivrak::provider::products::accountprotection::testsupport
