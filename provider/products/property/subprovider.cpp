/*
 * Assembles the property product's subprovider: which resources and data sources it offers, and
 * with which polling settings. NewSubprovider takes the default settings and hands them to
 * NewSubproviderWithConfig, which does the actual registration; a caller that needs other
 * intervals or timeouts calls the latter directly. Types go into separate lists for the framework
 * and the SDK, and SDK types are registered under an explicit name while framework types are added
 * without one here.
 */
#include "provider/products/property/property.h"

namespace tivrak::provider::products::property {

using namespace std::chrono_literals;

// Durations not set here come from the Default...Config functions of the resources concerned. The
// designated initializers have to follow the order in which the struct declares its members.
// Validation is polled each 30 seconds for up to 30 minutes by default; late validation sets an
// interval alone.
SubproviderConfig DefaultSubproviderConfig() {
  return {.cpCode = DefaultCPCodeResourceConfig(),
          .domainValidation = {.searchInterval = 30s, .defaultPollTimeout = 30min},
          .lateValidation = {.searchInterval = 30s},
          .edgeHostName = DefaultSecureEdgeHostNameResourceConfig(),
          .hostnameBucket = {.getHostnameBucketActivationInterval = 30s, .forceTimeoutDuration = Duration::zero()},
          .includeActivation = DefaultPropertyIncludeActivationResourceConfig(),
          .propertyActivation = DefaultPropertyActivationResourceConfig()};
}

// Has no settings of its own, so a changed default belongs in DefaultSubproviderConfig.
subprovider::Subprovider NewSubprovider() { return NewSubproviderWithConfig(DefaultSubproviderConfig()); }

// Types join these lists at their places as they are built; the order is the product's.
subprovider::Subprovider NewSubproviderWithConfig(const SubproviderConfig& config) {
  // Each of the seven config members goes to exactly one resource, and no data source takes any.
  // Resources and data sources have separate lists, which is why names such as `tivrak_cp_code`
  // and `tivrak_property` can stand in both. A new type has to be added to the list that matches
  // its kind and its framework.
  return {.framework_resources = {BootstrapResource(), NewDomainsResource(),
                                  NewDomainOwnershipLateValidationResource(config.lateValidation),
                                  NewDomainOwnershipValidationResource(config.domainValidation),
                                  NewHostnameBucketResource(config.hostnameBucket)},
          .framework_data_sources = {NewAccountHostnamesDataSource(), NewCPCodesDataSource(),
                                     NewDomainOwnershipDomainDataSource(), NewDomainOwnershipDomainsDataSource(),
                                     NewDomainOwnershipSearchDomains(), NewEdgeHostnameDataSource(),
                                     NewEdgeHostnamesDataSource(), NewHostnameActivationDataSource(),
                                     NewHostnameActivationsDataSource(), NewHostnameAuditHistoryDataSource(),
                                     NewHostnamesDiffDataSource(), NewIncludeDataSource()},
          .sdk_resources = {{"tivrak_cp_code", ResourceCPCode(config.cpCode)},
                            {"tivrak_edge_hostname", ResourceSecureEdgeHostName(config.edgeHostName)},
                            {"tivrak_property", PropertyResource()},
                            {"tivrak_property_activation", ResourcePropertyActivation(config.propertyActivation)},
                            {"tivrak_property_include", ResourcePropertyInclude()},
                            {"tivrak_property_include_activation",
                             ResourcePropertyIncludeActivation(config.includeActivation)}},
          .sdk_data_sources = {
              {"tivrak_contract", DataSourcePropertyContract()},
              {"tivrak_contracts", DataSourceContracts()},
              {"tivrak_cp_code", DataSourceCPCode()},
              {"tivrak_group", DataSourcePropertyGroup()},
              {"tivrak_groups", DataSourcePropertyMultipleGroups()},
              {"tivrak_properties", DataSourceProperties()},
              {"tivrak_properties_search", DataSourcePropertiesSearch()},
              {"tivrak_property", DataSourceProperty()},
              {"tivrak_property_activation", DataSourcePropertyActivation()},
              {"tivrak_property_hostnames", DataSourcePropertyHostnames()},
              {"tivrak_property_include_activation", DataSourcePropertyIncludeActivation()},
              {"tivrak_property_include_parents", DataSourcePropertyIncludeParents()},
              {"tivrak_property_include_rules", DataSourcePropertyIncludeRules()},
              {"tivrak_property_includes", DataSourcePropertyIncludes()},
              {"tivrak_property_products", DataSourcePropertyProducts()},
              {"tivrak_property_rule_formats", DataSourcePropertyRuleFormats()},
              {"tivrak_property_rules", DataSourcePropertyRules()},
              {"tivrak_property_rules_builder", DataSourcePropertyRulesBuilder()},
              {"tivrak_property_rules_template", DataSourcePropertyRulesTemplate()},
          }};
}

}  // namespace tivrak::provider::products::property
