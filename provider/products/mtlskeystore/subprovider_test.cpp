#include <gtest/gtest.h>

#include "provider/products/mtlskeystore/mtlskeystore.h"

namespace tivrak::provider::products::mtlskeystore {
namespace {

template <typename T>
std::string TypeName(T& component) {
  tfplugin::framework::MetadataResponse resp;
  component.Metadata(Context::Background(), {"tivrak"}, &resp);
  return resp.type_name;
}

TEST(SubproviderTest, ListsTheTypedTypesInOrderAndNothingForTheSchemaMapProvider) {
  subprovider::Subprovider sub = NewSubprovider();
  std::vector<std::string> resources, data;
  for (const auto& make : sub.framework_resources) resources.push_back(TypeName(*make()));
  for (const auto& make : sub.framework_data_sources) data.push_back(TypeName(*make()));
  EXPECT_EQ(resources, (std::vector<std::string>{"tivrak_mtlskeystore_client_certificate_third_party",
                                                 "tivrak_mtlskeystore_client_certificate_upload",
                                                 "tivrak_mtlskeystore_client_certificate_tivrak"}));
  EXPECT_EQ(data, (std::vector<std::string>{"tivrak_mtlskeystore_account_ca_certificates",
                                            "tivrak_mtlskeystore_client_certificates",
                                            "tivrak_mtlskeystore_client_certificate"}));
  EXPECT_TRUE(sub.framework_actions.empty());
  EXPECT_TRUE(sub.sdk_resources.empty());
  EXPECT_TRUE(sub.sdk_data_sources.empty());
}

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
