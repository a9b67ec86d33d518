// The property product's schema-map types that read and build rule trees: the rule-format list,
// the rules of a property's latest version, the rules builder and the rule-tree template.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;

// tivrak_property_rule_formats
sdk::Resource DataSourcePropertyRuleFormats();
// tivrak_property_rules
sdk::Resource DataSourcePropertyRules();
// tivrak_property_rules_builder
sdk::Resource DataSourcePropertyRulesBuilder();
// tivrak_property_rules_template
sdk::Resource DataSourcePropertyRulesTemplate();

// The stored form of an identifier attribute: empty stays empty, anything else gains `prefix`
// unless it already starts with it.
sdk::StateFunc AddPrefixToState(std::string prefix);

// The one sub-provider of the property product: every type of properties, activations, includes,
// edge hostnames, CP codes, domain ownership and rule trees, each at its place in the lists.
class Subprovider final : public subprovider::Subprovider {
 public:
  std::vector<tfplugin::framework::DataSourceFactory> FrameworkDataSources() override;
  std::vector<tfplugin::framework::ResourceFactory> FrameworkResources() override;
  std::map<std::string, sdk::Resource> SDKDataSources() override;
  std::map<std::string, sdk::Resource> SDKResources() override;
};

std::shared_ptr<subprovider::Subprovider> NewSubprovider();

}  // namespace tivrak::provider::products::property
