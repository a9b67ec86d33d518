// Bot-management objects that name a custom bot category replaced in the same apply (taint,
// -replace): they name the new category only once it is made, and must follow it there.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/truvam/testsupport/e2e.h"

namespace tivrak::provider::products::truvam {
namespace {

using nlohmann::json;

class TruvamReplacedParentE2E : public testsupport::TruvamE2E {};

TEST_P(TruvamReplacedParentE2E, ObjectsOfACategoryFollowItsReplacement) {
  const std::string category = "tivrak_truvam_custom_bot_category.c";
  const std::string ref = "${" + category + ".category_id}";
  const json children = {
      {"tivrak_truvam_custom_bot_category_action",
       {{"a",
         {{"config_id", config_},
          {"security_policy_id", "pol_1"},
          {"category_id", ref},
          {"custom_bot_category_action", R"({"action":"allow"})"}}}}},
      {"tivrak_truvam_custom_bot_category_item_sequence",
       {{"s", {{"config_id", config_}, {"category_id", ref}, {"bot_ids", {"b1", "b2"}}}}}},
  };
  json resources = children;
  resources["tivrak_truvam_custom_bot_category"] = {
      {"c", {{"config_id", config_}, {"custom_bot_category", R"({"categoryName":"Partners"})"}}}};
  const std::string cfg = Config(resources);
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const std::string old_category = d->StateString(category, "category_id");

  auto planned = d->Plan(cfg, {.replace = {category}});
  ASSERT_TRUE(planned.ok()) << planned.Report();
  auto replaced = d->Apply(cfg, {.replace = {category}});
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  const std::string new_category = d->StateString(category, "category_id");
  EXPECT_NE(new_category, old_category);
  for (const char* child : {"tivrak_truvam_custom_bot_category_action.a",
                            "tivrak_truvam_custom_bot_category_item_sequence.s"}) {
    EXPECT_EQ(d->StateString(child, "category_id"), new_category) << child << ": not on the removed category";
  }
  ExpectEmptyPlan(*d, cfg);
  auto destroyed = d->Destroy(cfg);
  EXPECT_TRUE(destroyed.ok()) << destroyed.Report();
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(TruvamReplacedParentE2E);

}  // namespace
}  // namespace tivrak::provider::products::truvam
