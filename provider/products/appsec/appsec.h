// The security-configuration product: configurations, their versions and activations, security
// policies, match targets and the protections built on them, offered through one sub-provider.
// The catalogue is joined from one part per family of types (catalogue.cpp), so each family adds
// its entries in its own file.
#pragma once

#include <chrono>

#include "base/clock.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::appsec {

// The timings of tivrak_appsec_activations.
struct ActivationConfig {
  // The unit of the waits between status polls; 0 means one minute.
  Duration poll_time_unit{0};
  // The default time-out of every operation (its timeouts block may set another).
  Duration appsec_resource_timeout = std::chrono::minutes(90);
  // The first wait before a refused activation request is sent again (it doubles up to five
  // minutes) and the wait after a failed status poll.
  Duration create_activation_retry = std::chrono::seconds(10);
};

struct SubproviderConfig {
  ActivationConfig activation;
};

subprovider::Subprovider NewSubprovider(SubproviderConfig config = {});

// One family's part of the catalogue.
struct Catalogue {
  subprovider::SDKTypes sdk_resources{};
  subprovider::SDKTypes sdk_data_sources{};
  std::vector<tfplugin::framework::ResourceFactory> framework_resources{};
  std::vector<tfplugin::framework::DataSourceFactory> framework_data_sources{};
};

// Gives the schema-map types without a description of their own the words of their row.
void DescribeTypes(subprovider::Subprovider& s);

// The parts, joined in this order.
Catalogue CoreTypes(const SubproviderConfig& config);  // configurations, versions, policies, targets
Catalogue FirewallTypes();                             // rules, attack groups, evaluation, custom rules
Catalogue SettingTypes();                              // advanced settings, rate, reputation, slow POST
Catalogue ProtectionTypes();                           // malware, IP/geo, SIEM, URL, DDoS, API, client side

// ---- the core types ----

tfplugin::sdk::Resource ConfigurationResource();
tfplugin::sdk::Resource ConfigurationRenameResource();
tfplugin::sdk::Resource VersionNotesResource();
tfplugin::sdk::Resource ActivationsResource(ActivationConfig config);
tfplugin::sdk::Resource SecurityPolicyResource();
tfplugin::sdk::Resource SecurityPolicyDefaultProtectionsResource();
tfplugin::sdk::Resource SecurityPolicyRenameResource();
tfplugin::sdk::Resource MatchTargetResource();
tfplugin::sdk::Resource MatchTargetSequenceResource();
tfplugin::sdk::Resource SelectedHostnamesResource();
tfplugin::framework::ResourceFactory SecurityPolicyProtectionsResource();

tfplugin::sdk::Resource ConfigurationDataSource();
tfplugin::sdk::Resource ConfigurationVersionDataSource();
tfplugin::sdk::Resource VersionNotesDataSource();
tfplugin::sdk::Resource ExportConfigurationDataSource();
tfplugin::sdk::Resource SecurityPolicyDataSource();
tfplugin::sdk::Resource MatchTargetsDataSource();
tfplugin::sdk::Resource SelectedHostnamesDataSource();
tfplugin::sdk::Resource SelectableHostnamesDataSource();
tfplugin::sdk::Resource FailoverHostnamesDataSource();
tfplugin::sdk::Resource PolicyProtectionsDataSource();
tfplugin::sdk::Resource ContractsGroupsDataSource();

}  // namespace tivrak::provider::products::appsec
