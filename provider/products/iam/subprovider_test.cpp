/*
 * Checks that the IAM subprovider offers at least one SDK data source and that each has a read
 * set.
 */
#include <gtest/gtest.h>

#include "provider/products/iam/iam.h"

namespace tivrak::provider::products::iam {
namespace {

TEST(SubproviderTest, EverySchemaMapDataSourceReads) {
  subprovider::Subprovider sub = NewSubprovider();
  ASSERT_FALSE(sub.sdk_data_sources.empty());
  for (const auto& [name, r] : sub.sdk_data_sources) EXPECT_TRUE(r.read) << name;
}

}  // namespace
}  // namespace tivrak::provider::products::iam
