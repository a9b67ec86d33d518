// The property product: its sub-provider, the property resources and data sources, and the
// schema-map types that read and build rule trees (the rule-format list, the rules of a
// property's latest version, the rules builder and the rule-tree template).
#pragma once

#include "provider/core/subprovider/subprovider.h"
#include "provider/products/property/activations.h"
#include "provider/products/property/edgehostnames.h"
#include "provider/products/property/hostname_bucket.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::property {

// tivrak_property: a property with the hostnames and rule tree of the version it edits
tfplugin::sdk::Resource PropertyResource();
// tivrak_property_bootstrap: a bare property that a tivrak_property takes over by ID
tfplugin::framework::ResourceFactory BootstrapResource();
// tivrak_properties
tfplugin::sdk::Resource DataSourceProperties();
// tivrak_properties_search
tfplugin::sdk::Resource DataSourcePropertiesSearch();
// tivrak_property (data source)
tfplugin::sdk::Resource DataSourceProperty();
// tivrak_property_hostnames
tfplugin::sdk::Resource DataSourcePropertyHostnames();
// tivrak_property_include: an include and the rule tree of its editable version
tfplugin::sdk::Resource ResourcePropertyInclude();
// tivrak_property_include (data source)
tfplugin::framework::DataSourceFactory NewIncludeDataSource();
// tivrak_property_include_rules
tfplugin::sdk::Resource DataSourcePropertyIncludeRules();
// tivrak_property_includes
tfplugin::sdk::Resource DataSourcePropertyIncludes();
// tivrak_property_hostnames_diff
tfplugin::framework::DataSourceFactory NewHostnamesDiffDataSource();
// tivrak_property_hostname_activation
tfplugin::framework::DataSourceFactory NewHostnameActivationDataSource();
// tivrak_property_hostname_activations
tfplugin::framework::DataSourceFactory NewHostnameActivationsDataSource();
// tivrak_property_hostname_audit_history
tfplugin::framework::DataSourceFactory NewHostnameAuditHistoryDataSource();
// tivrak_property_account_hostnames
tfplugin::framework::DataSourceFactory NewAccountHostnamesDataSource();

// tivrak_property_rule_formats
tfplugin::sdk::Resource DataSourcePropertyRuleFormats();
// tivrak_property_rules
tfplugin::sdk::Resource DataSourcePropertyRules();
// tivrak_property_rules_builder
tfplugin::sdk::Resource DataSourcePropertyRulesBuilder();
// tivrak_property_rules_template
tfplugin::sdk::Resource DataSourcePropertyRulesTemplate();

// The timing settings of the product's long-running resources, one record per resource.
struct SubproviderConfig {
  CPCodeResourceConfig cpCode;
  DomainOwnershipValidationResourceConfig domainValidation;
  DomainOwnershipLateValidationResourceConfig lateValidation;
  SecureEdgeHostNameResourceConfig edgeHostName;
  HostnameBucketResourceConfig hostnameBucket;
  PropertyIncludeActivationResourceConfig includeActivation;
  PropertyActivationResourceConfig propertyActivation;
};

SubproviderConfig DefaultSubproviderConfig();

// The one sub-provider of the property product: every type of properties, activations, includes,
// edge hostnames, CP codes, domain ownership and rule trees, each at its place in the lists.
subprovider::Subprovider NewSubprovider();
// The same with other timings (tests run the waits on short ones).
subprovider::Subprovider NewSubproviderWithConfig(const SubproviderConfig& config);

}  // namespace tivrak::provider::products::property
