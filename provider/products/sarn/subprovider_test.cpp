#include <gtest/gtest.h>

#include "provider/products/sarn/sarn.h"
#include "tfplugin/framework/resource.h"

namespace tivrak::provider::products::sarn {
namespace {

TEST(SubproviderTest, OffersTheTrafficManagementTypesInOrder) {
  subprovider::Subprovider sub = NewSubprovider();
  std::vector<std::string> resources, data, typed;
  for (const auto& [name, r] : sub.sdk_resources) resources.push_back(name);
  for (const auto& [name, r] : sub.sdk_data_sources) data.push_back(name);
  EXPECT_EQ(resources, (std::vector<std::string>{"tivrak_sarn_domain", "tivrak_sarn_datacenter"}));
  EXPECT_EQ(data, (std::vector<std::string>{"tivrak_sarn_datacenter", "tivrak_sarn_datacenters",
                                            "tivrak_sarn_default_datacenter"}));
  EXPECT_TRUE(sub.framework_resources.empty());
  for (const auto& make : sub.framework_data_sources) {
    tfplugin::framework::MetadataResponse meta;
    make()->Metadata(Context::Background(), {"another_provider"}, &meta);
    typed.push_back(meta.type_name);
  }
  EXPECT_EQ(typed, (std::vector<std::string>{"tivrak_sarn_domain", "tivrak_sarn_domains"}));
}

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
