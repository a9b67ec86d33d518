/*
 * Checks which types the subprovider registers: it builds each component from its factory, asks
 * for its type name through Metadata, and compares the names with the expected ones.
 */
#include <gtest/gtest.h>

#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {
namespace {

template <typename T>
std::string TypeName(T& component) {
  tfplugin::framework::MetadataResponse resp;
  component.Metadata(Context::Background(), {"tivrak"}, &resp);
  return resp.type_name;
}

TEST(SubproviderTest, ListsTypedTypesInOrderAndNothingForTheSchemaMapProvider) {
  subprovider::Subprovider sub = NewSubprovider();
  std::vector<std::string> data;
  for (const auto& make : sub.framework_data_sources) {
    auto ds = make();
    data.push_back(TypeName(*ds));
  }
  // Vectors compare element by element, so reordering the factories fails the test as well.
  EXPECT_EQ(data,
            (std::vector<std::string>{"tivrak_reportinggroups_cp_code", "tivrak_reportinggroups_cp_codes",
                                      "tivrak_reportinggroups_group", "tivrak_reportinggroups_groups"}));
  auto resources = sub.framework_resources;
  // ASSERT ends the test on a wrong count, before resources[0] is read.
  ASSERT_EQ(resources.size(), 1u);
  auto r = resources[0]();
  EXPECT_EQ(TypeName(*r), "tivrak_reportinggroups_group");
  EXPECT_TRUE(sub.framework_actions.empty());
  EXPECT_TRUE(sub.sdk_data_sources.empty());
  EXPECT_TRUE(sub.sdk_resources.empty());
}

}  // namespace
}  // namespace tivrak::provider::products::reportinggroups
