// This product's fake as the checks of every served type reach it
// (testing/fakeplatform/product_fake.h).
#pragma once

#include <memory>

#include "testing/fakeplatform/product_fake.h"

namespace tivrak::provider::products::reportinggroups::testsupport {

std::unique_ptr<testing::fakeplatform::ProductFake> NewProductFake(testing::fakeplatform::FakePlatform& fp);

}  // namespace tivrak::provider::products::reportinggroups::testsupport
