#include "provider/products/property/property.h"

namespace tivrak::provider::products::property {

// Types join these lists at their places as they are built; the order is the product's.
subprovider::Subprovider NewSubprovider() {
  return {.sdk_data_sources = {
              {"tivrak_property_rule_formats", DataSourcePropertyRuleFormats()},
              {"tivrak_property_rules", DataSourcePropertyRules()},
              {"tivrak_property_rules_builder", DataSourcePropertyRulesBuilder()},
              {"tivrak_property_rules_template", DataSourcePropertyRulesTemplate()},
          }};
}

}  // namespace tivrak::provider::products::property
