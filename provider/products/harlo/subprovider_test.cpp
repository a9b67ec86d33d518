/*
 * Pins the type names the package registers and their order, so that a renamed, dropped or added
 * type fails here.
 */
#include <gtest/gtest.h>

#include "provider/products/harlo/harlo.h"

namespace tivrak::provider::products::harlo {
namespace {

std::vector<std::string> Names(const subprovider::SDKTypes& types) {
  std::vector<std::string> out;
  for (const auto& [name, r] : types) out.push_back(name);
  return out;
}

TEST(SubproviderTest, ListsItsTypesInOrder) {
  subprovider::Subprovider sub = NewSubprovider();
  EXPECT_EQ(
      Names(sub.sdk_resources),
      (std::vector<std::string>{"tivrak_harlo_dv_enrollment", "tivrak_harlo_dv_validation",
                                "tivrak_harlo_third_party_enrollment", "tivrak_harlo_upload_certificate"}));
  EXPECT_EQ(
      Names(sub.sdk_data_sources),
      (std::vector<std::string>{"tivrak_harlo_csr", "tivrak_harlo_deployments", "tivrak_harlo_enrollment",
                                "tivrak_harlo_enrollments", "tivrak_harlo_warnings"}));
  // ASSERT stops the test on an empty list, since the next lines call element 0.
  ASSERT_EQ(sub.framework_actions.size(), 1u);
  tfplugin::framework::MetadataResponse m;
  // The action is listed without a name: element 0 is a factory, and the object it makes answers
  // its name when given the provider prefix tivrak.
  sub.framework_actions[0]()->Metadata(Context::Background(), {"tivrak"}, &m);
  EXPECT_EQ(m.type_name, "tivrak_harlo_force_certificate_renewal");
  EXPECT_TRUE(sub.framework_resources.empty());
  EXPECT_TRUE(sub.framework_data_sources.empty());
}

}  // namespace
}  // namespace tivrak::provider::products::harlo
