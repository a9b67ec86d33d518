#include "provider/products/property/property.h"

namespace tivrak::provider::products::property {

std::vector<tfplugin::framework::DataSourceFactory> Subprovider::FrameworkDataSources() { return {}; }

std::vector<tfplugin::framework::ResourceFactory> Subprovider::FrameworkResources() { return {}; }

std::map<std::string, sdk::Resource> Subprovider::SDKDataSources() {
  return {
      {"tivrak_property_rule_formats", DataSourcePropertyRuleFormats()},
      {"tivrak_property_rules", DataSourcePropertyRules()},
      {"tivrak_property_rules_builder", DataSourcePropertyRulesBuilder()},
      {"tivrak_property_rules_template", DataSourcePropertyRulesTemplate()},
  };
}

std::map<std::string, sdk::Resource> Subprovider::SDKResources() { return {}; }

std::shared_ptr<subprovider::Subprovider> NewSubprovider() { return std::make_shared<Subprovider>(); }

}  // namespace tivrak::provider::products::property
