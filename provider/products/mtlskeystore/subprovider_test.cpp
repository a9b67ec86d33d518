#include <gtest/gtest.h>

#include "provider/products/mtlskeystore/mtlskeystore.h"

namespace tivrak::provider::products::mtlskeystore {
namespace {

// What the registered sub-provider waits with: the maker-signed resource polls every 30 s, the
// upload resource every 60 s, and both give create and update 30 minutes by default.
TEST(SubproviderTest, DefaultTiming) {
  const Timing t;
  EXPECT_EQ(t.tivrak_poll, std::chrono::seconds(30));
  EXPECT_EQ(t.upload_poll, std::chrono::seconds(60));
  EXPECT_EQ(t.timeout, std::chrono::minutes(30));
}

}  // namespace
}  // namespace tivrak::provider::products::mtlskeystore
