/*
 * Default-constructs the sub-provider's config and pins each timing in it, so that a changed
 * default, which would alter how often or how long a real run waits, fails here.
 */
#include <gtest/gtest.h>

#include "provider/products/sarn/sarn.h"

namespace tivrak::provider::products::sarn {
namespace {

TEST(SubproviderTest, FixedTimings) {
  const SubproviderConfig c;
  EXPECT_EQ(c.domain.sleep_interval, std::chrono::seconds(5));
  EXPECT_EQ(c.domain.default_interval, std::chrono::seconds(5));
  EXPECT_EQ(c.property.retry_interval, std::chrono::seconds(10));
  EXPECT_EQ(c.property.max_retry_timeout, std::chrono::minutes(10));
  EXPECT_EQ(c.property.default_interval, std::chrono::seconds(5));
  EXPECT_EQ(c.default_interval, std::chrono::seconds(5));
}

}  // namespace
}  // namespace tivrak::provider::products::sarn
