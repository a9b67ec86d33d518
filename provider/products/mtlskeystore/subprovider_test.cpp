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

}  // namespace
}  // namespace tivrak::provider::products::mtlskeystore
