// The one ordered list of the products' fakes, in the order of Products(), for the tests that run
// every served type against its product's fake (testing/fakeplatform/product_fake.h): they reach
// the fakes through it and include no product header.
#pragma once

#include <string>
#include <vector>

#include "testing/fakeplatform/product_fake.h"

namespace tivrak::entry {

const std::vector<testing::fakeplatform::ProductFakeMaker>& ProductFakes();

// The fake of that package; null when it has none.
const testing::fakeplatform::ProductFakeMaker* ProductFakeOf(const std::string& package);

}  // namespace tivrak::entry
