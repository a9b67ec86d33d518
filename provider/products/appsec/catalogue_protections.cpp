// The further protections: malware, IP/geo, bypass network lists, SIEM, URL protection, behavioral DDoS, API
// endpoints and constraints, client-side protection and script behavior rules. Each type adds one entry to
// its list, at the place its kind and name give it.
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/protections/protections.h"
#include "provider/products/appsec/settings/settings.h"

namespace tivrak::provider::products::appsec {

// Builds the catalogue in two steps: the initializer takes the types named here, then the loop
// appends the resources of the protection-switch family, whose entries bring their own names. That
// is why a local is filled and returned instead of a braced list. A switch added to that family
// shows up without a change here; naming it in the initializer as well would list it twice, since
// appending compares no names.
Catalogue ProtectionTypes() {
  // `tivrak_appsec_malware_policy_action` and `tivrak_appsec_malware_policy_actions` are two
  // separate resources, and only the plural name also has a data source. The singular and plural
  // forms are therefore not interchangeable when an entry is edited. The hostname coverage names,
  // like the API endpoints and the SIEM definitions, appear only as data sources, so they can be
  // read but not managed through this catalogue.
  Catalogue c{
      .sdk_resources = {{"tivrak_appsec_api_request_constraints", ApiRequestConstraintsResource()},
                        {"tivrak_appsec_siem_settings", SiemSettingsResource()},
                        {"tivrak_appsec_ip_geo", IPGeoResource()},
                        {"tivrak_appsec_bypass_network_lists", BypassNetworkListsResource()},
                        {"tivrak_appsec_malware_policy", MalwarePolicyResource()},
                        {"tivrak_appsec_malware_policy_action", MalwarePolicyActionResource()},
                        {"tivrak_appsec_malware_policy_actions", MalwarePolicyActionsResource()}},
      .sdk_data_sources = {{"tivrak_appsec_api_endpoints", ApiEndpointsDataSource()},
                           {"tivrak_appsec_hostname_coverage", HostnameCoverageDataSource()},
                           {"tivrak_appsec_hostname_coverage_match_targets",
                            HostnameCoverageMatchTargetsDataSource()},
                           {"tivrak_appsec_hostname_coverage_overlapping",
                            HostnameCoverageOverlappingDataSource()},
                           {"tivrak_appsec_api_request_constraints", ApiRequestConstraintsDataSource()},
                           {"tivrak_appsec_ip_geo", IPGeoDataSource()},
                           {"tivrak_appsec_bypass_network_lists", BypassNetworkListsDataSource()},
                           {"tivrak_appsec_malware_content_types", MalwareContentTypesDataSource()},
                           {"tivrak_appsec_malware_policies", MalwarePoliciesDataSource()},
                           {"tivrak_appsec_malware_policy_actions", MalwarePolicyActionsDataSource()},
                           {"tivrak_appsec_siem_definitions", SiemDefinitionsDataSource()},
                           {"tivrak_appsec_siem_settings", SiemSettingsDataSource()}},
      .framework_resources = {URLProtectionPolicyResource(), URLProtectionActionResource(),
                              BehavioralDDoSProfileResource(), BehavioralDDoSActionResource(),
                              ClientsideProtectionConfigurationResource(), ScriptBehaviorRuleResource()},
      .framework_data_sources = {BehavioralDDoSProfileDataSource(), BehavioralDDoSProfilesDataSource(),
                                 BehavioralDDoSActionDataSource(), BehavioralDDoSActionsDataSource(),
                                 URLProtectionPolicyDataSource(), URLProtectionPoliciesDataSource(),
                                 URLProtectionPolicyActionsDataSource(), URLProtectionPoliciesActionsDataSource(),
                                 ClientsideProtectionConfigurationDataSource(), ScriptBehaviorRuleDataSource(),
                                 ScriptBehaviorRulesDataSource()},
  };
  // The IP/geo and malware switches are members of the protection-switch family.
  for (auto& e : settings::FurtherProtectionSwitches().resources) c.sdk_resources.push_back(std::move(e));
  // By now `sdk_resources` holds the seven entries of the initializer followed by the switches in
  // their family's order; two switches, for example, would make nine. The other three lists are
  // still as the initializer left them, because the loop takes only the family's resources.
  return c;
}

}  // namespace tivrak::provider::products::appsec
