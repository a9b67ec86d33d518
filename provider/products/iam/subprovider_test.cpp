#include <gtest/gtest.h>

#include "provider/products/iam/iam.h"

namespace tivrak::provider::products::iam {
namespace {

template <typename T>
std::string TypeName(T& component) {
  tfplugin::framework::MetadataResponse resp;
  component.Metadata(Context::Background(), {"other"}, &resp);
  return resp.type_name;
}

TEST(SubproviderTest, ListsEveryTypeInItsOrder) {
  subprovider::Subprovider sub = NewSubprovider();
  std::vector<std::string> data;
  for (const auto& make : sub.framework_data_sources) {
    auto ds = make();
    data.push_back(TypeName(*ds));
  }
  EXPECT_EQ(data, (std::vector<std::string>{
                      "tivrak_iam_accessible_groups", "tivrak_iam_account_switch_keys", "tivrak_iam_allowed_apis",
                      "tivrak_iam_api_client", "tivrak_iam_api_clients", "tivrak_iam_authorized_users",
                      "tivrak_iam_blocked_properties", "tivrak_iam_cidr_block", "tivrak_iam_cidr_blocks",
                      "tivrak_iam_group", "tivrak_iam_password_policy", "tivrak_iam_property_users",
                      "tivrak_iam_role", "tivrak_iam_user", "tivrak_iam_users_affected_by_moving_group",
                      "tivrak_iam_users"}));
  std::vector<std::string> lookups;
  for (const auto& [name, r] : sub.sdk_data_sources) {
    lookups.push_back(name);
    EXPECT_TRUE(r.read) << name;
  }
  EXPECT_EQ(lookups, (std::vector<std::string>{"tivrak_iam_contact_types", "tivrak_iam_countries",
                                               "tivrak_iam_grantable_roles", "tivrak_iam_groups", "tivrak_iam_roles",
                                               "tivrak_iam_states", "tivrak_iam_supported_langs",
                                               "tivrak_iam_timeout_policies", "tivrak_iam_timezones"}));
  EXPECT_EQ(sub.framework_resources.size(), 3u);
  EXPECT_EQ(sub.sdk_resources.size(), 4u);
}

}  // namespace
}  // namespace tivrak::provider::products::iam
