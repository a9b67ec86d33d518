/*
 * Checks what the subprovider registers by building each component from its factory and asking it
 * for its type name. The names are compared as whole lists, so a missing, extra or reordered
 * component fails the test.
 */
#include <gtest/gtest.h>

#include "provider/products/parvex/parvex.h"

namespace tivrak::provider::products::parvex {
namespace {

// A component puts its full name together from the provider's name, given here as "tivrak", and
// writes it into the response.
template <typename T>
std::string TypeName(T& component) {
  tfplugin::framework::MetadataResponse resp;
  component.Metadata(Context::Background(), {"tivrak"}, &resp);
  return resp.type_name;
}

TEST(SubproviderTest, ListsTypedTypesInOrderAndNothingForTheSchemaMapProvider) {
  subprovider::Subprovider sub = NewSubprovider();
  std::vector<std::string> resources, data;
  for (const auto& make : sub.framework_resources) resources.push_back(TypeName(*make()));
  for (const auto& make : sub.framework_data_sources) data.push_back(TypeName(*make()));
  // The name tivrak_parvex_configuration is expected here and among the data sources too, as the
  // two kinds are listed apart.
  EXPECT_EQ(resources, (std::vector<std::string>{"tivrak_parvex_activation", "tivrak_parvex_configuration"}));
  EXPECT_EQ(data, (std::vector<std::string>{"tivrak_parvex_capacities", "tivrak_parvex_configuration",
                                            "tivrak_parvex_configurations", "tivrak_parvex_location",
                                            "tivrak_parvex_locations", "tivrak_parvex_properties"}));
  EXPECT_TRUE(sub.framework_actions.empty());
  EXPECT_TRUE(sub.sdk_data_sources.empty());
  EXPECT_TRUE(sub.sdk_resources.empty());
}

}  // namespace
}  // namespace tivrak::provider::products::parvex
