// This product's fake as the checks of every served type reach it
// (testing/fakeplatform/product_fake.h): its model inside the security configurations that hold
// what the examples name.
#pragma once

#include <memory>

#include "provider/products/appsec/testsupport/product_fake.h"
#include "provider/products/truvam/testsupport/fake_truvam.h"

namespace tivrak::provider::products::truvam::testsupport {

inline std::unique_ptr<testing::fakeplatform::ProductFake> NewProductFake(
    testing::fakeplatform::FakePlatform& fp) {
  return std::make_unique<appsec::testsupport::InSecurityConfigurations<FakeTruvam>>(fp);
}

}  // namespace tivrak::provider::products::truvam::testsupport
