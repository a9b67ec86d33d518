#include "provider/products/property/property.h"

namespace tivrak::provider::products::property {

subprovider::Subprovider NewSubprovider() { return NewSubproviderWithConfig(SubproviderConfig{}); }

// Types join these lists at their places as they are built; the order is the product's. The
// long-running ones take their timing record from `config`.
subprovider::Subprovider NewSubproviderWithConfig([[maybe_unused]] const SubproviderConfig& config) {
  return {.framework_resources = {BootstrapResource()},
          .sdk_resources = {{"tivrak_property", PropertyResource()}},
          .sdk_data_sources = {
              {"tivrak_properties", DataSourceProperties()},
              {"tivrak_properties_search", DataSourcePropertiesSearch()},
              {"tivrak_property", DataSourceProperty()},
              {"tivrak_property_rule_formats", DataSourcePropertyRuleFormats()},
              {"tivrak_property_rules", DataSourcePropertyRules()},
              {"tivrak_property_rules_builder", DataSourcePropertyRulesBuilder()},
              {"tivrak_property_rules_template", DataSourcePropertyRulesTemplate()},
          }};
}

}  // namespace tivrak::provider::products::property
