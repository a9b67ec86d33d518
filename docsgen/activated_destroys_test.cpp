/*
 * Pins WithActivation's merge on small JSON configurations: one where the type's own example can
 * meet the activation's references, and two where the merge must give nothing.
 */
#include "docsgen/activated_destroys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tivrak::docsgen::activated {
namespace {

TEST(ActivatedDestroys, TheActivationActivatesWhatTheTypesExampleMade) {
  const Json own = Json::parse(R"({"resource": {
      "tivrak_api": {"mine": {"name": "a"}},
      "tivrak_ops": {"example": {"api_id": "${tivrak_api.mine.id}"}}}})");
  // storefront differs from own's mine, so a rename shows. Two references to it check that each
  // occurrence is replaced, and the note checks that an escaped one is left alone.
  const Json activation = Json::parse(R"({"resource": {
      "tivrak_api": {"storefront": {"name": "s"}},
      "tivrak_activation": {"example": {"api_id": "${tivrak_api.storefront.id}", "version": "${tivrak_api.storefront.latest_version}",
                                        "contract": "${data.tivrak_contract.c.id}", "note": "$${tivrak_api.storefront.id}"}}},
      "data": {"tivrak_contract": {"c": {"name": "x"}}}})");
  const std::optional<Json> got = WithActivation(own, {"tivrak_ops.example"}, activation, {"tivrak_activation.example"});
  ASSERT_TRUE(got);
  EXPECT_EQ(got->at(Json::json_pointer("/resource/tivrak_activation/example")), Json::parse(R"({
      "api_id": "${tivrak_api.mine.id}", "version": "${tivrak_api.mine.latest_version}",
      "contract": "${data.tivrak_contract.c.id}", "note": "$${tivrak_api.storefront.id}",
      "depends_on": ["tivrak_ops.example"]})"));
  // own reads no data source, so the activation's data block has to come along for its unchanged
  // reference to hold.
  EXPECT_EQ(got->at(Json::json_pointer("/data/tivrak_contract/c")), Json::parse(R"({"name": "x"})"));
  EXPECT_EQ(got->at(Json::json_pointer("/resource/tivrak_ops")), own.at(Json::json_pointer("/resource/tivrak_ops")));

  // Nothing where the example activates already, or where the activation needs what it lacks.
  EXPECT_FALSE(WithActivation(*got, {"tivrak_ops.example"}, activation, {"tivrak_activation.example"}));
  // own holds no tivrak_config, and a managed object is not copied over as a data source would be.
  const Json elsewhere = Json::parse(R"({"resource": {"tivrak_activation": {"example": {"cfg": "${tivrak_config.c.id}"}}}})");
  EXPECT_FALSE(WithActivation(own, {"tivrak_ops.example"}, elsewhere, {"tivrak_activation.example"}));
}

}  // namespace
}  // namespace tivrak::docsgen::activated
