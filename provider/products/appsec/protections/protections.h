// The further protections of a security policy: API endpoints and their request constraints,
// hostname coverage, behavioral DDoS, URL protection, client-side protection and script behavior
// rules, the IP/geo firewall and bypass network lists, malware and SIEM. The catalogue
// (catalogue_protections.cpp) lists these constructors.
#pragma once

#include "base/result.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::apiclient::appsec {
struct IPGeoFirewall;
}

namespace tivrak::provider::products::appsec {

tfplugin::sdk::Resource ApiEndpointsDataSource();
tfplugin::sdk::Resource HostnameCoverageDataSource();
tfplugin::sdk::Resource HostnameCoverageMatchTargetsDataSource();
tfplugin::sdk::Resource HostnameCoverageOverlappingDataSource();

tfplugin::sdk::Resource ApiRequestConstraintsResource();
tfplugin::sdk::Resource ApiRequestConstraintsDataSource();

tfplugin::framework::ResourceFactory BehavioralDDoSProfileResource();
tfplugin::framework::ResourceFactory BehavioralDDoSActionResource();
tfplugin::framework::DataSourceFactory BehavioralDDoSProfileDataSource();
tfplugin::framework::DataSourceFactory BehavioralDDoSProfilesDataSource();
tfplugin::framework::DataSourceFactory BehavioralDDoSActionDataSource();
tfplugin::framework::DataSourceFactory BehavioralDDoSActionsDataSource();

tfplugin::framework::ResourceFactory URLProtectionPolicyResource();
tfplugin::framework::ResourceFactory URLProtectionActionResource();
tfplugin::framework::DataSourceFactory URLProtectionPolicyDataSource();
tfplugin::framework::DataSourceFactory URLProtectionPoliciesDataSource();
tfplugin::framework::DataSourceFactory URLProtectionPolicyActionsDataSource();
tfplugin::framework::DataSourceFactory URLProtectionPoliciesActionsDataSource();

tfplugin::framework::ResourceFactory ClientsideProtectionConfigurationResource();
tfplugin::framework::DataSourceFactory ClientsideProtectionConfigurationDataSource();
tfplugin::framework::ResourceFactory ScriptBehaviorRuleResource();
tfplugin::framework::DataSourceFactory ScriptBehaviorRuleDataSource();
tfplugin::framework::DataSourceFactory ScriptBehaviorRulesDataSource();

tfplugin::sdk::Resource IPGeoResource();
tfplugin::sdk::Resource BypassNetworkListsResource();
tfplugin::sdk::Resource IPGeoDataSource();
tfplugin::sdk::Resource BypassNetworkListsDataSource();
// The IP/geo firewall as the attributes of tivrak_appsec_ip_geo: `mode` "allow" with
// `block_action`, or "block" with the three control blocks and the Ukraine action; the
// exception lists in either mode.
Status SetIPGeoAttributes(tfplugin::sdk::ResourceData& d, const apiclient::appsec::IPGeoFirewall& firewall);

tfplugin::sdk::Resource MalwarePolicyResource();
tfplugin::sdk::Resource MalwarePolicyActionResource();
tfplugin::sdk::Resource MalwarePolicyActionsResource();
tfplugin::sdk::Resource MalwareContentTypesDataSource();
tfplugin::sdk::Resource MalwarePoliciesDataSource();
tfplugin::sdk::Resource MalwarePolicyActionsDataSource();
tfplugin::sdk::Resource SiemSettingsResource();
tfplugin::sdk::Resource SiemDefinitionsDataSource();
tfplugin::sdk::Resource SiemSettingsDataSource();

}  // namespace tivrak::provider::products::appsec
