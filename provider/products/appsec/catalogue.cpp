/*
 * Assembles the provider's application-security types by joining four partial catalogues: the core
 * types built here, and the firewall, setting and protection types that sibling functions return.
 * A catalogue has four lists, split by resource or data source and by sdk or framework, and lists
 * of the same kind are appended in the order the catalogues are named. The configuration reaches
 * only the core types, where its activation part goes to the activations resource. The two closing
 * calls work on the joined lists, so they must stay after the loop.
 */
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/validators.h"

namespace tivrak::provider::products::appsec {

namespace {

template <typename T>
void Append(std::vector<T>& to, std::vector<T> from) {
  // Nothing is compared here: a type that stands in two catalogues ends up in the joined list
  // twice.
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

subprovider::Subprovider NewSubprovider(SubproviderConfig config) {
  subprovider::Subprovider s;
  // The elements of a braced list are const, so `part` has to be a copy by value for the moves
  // below to take anything from it. With a reference they would still compile, but silently copy.
  for (Catalogue part : {CoreTypes(config), FirewallTypes(), SettingTypes(), ProtectionTypes()}) {
    Append(s.sdk_resources, std::move(part.sdk_resources));
    Append(s.sdk_data_sources, std::move(part.sdk_data_sources));
    Append(s.framework_resources, std::move(part.framework_resources));
    Append(s.framework_data_sources, std::move(part.framework_data_sources));
  }
  DescribeTypes(s);
  ReplacedWithWhatTheyName(s.sdk_resources);
  return s;
}

Catalogue CoreTypes(const SubproviderConfig& config) {
  // `framework_data_sources` is not named, so it stays empty and the joining loop adds nothing for
  // it.
  return {
      .sdk_resources = {{"tivrak_appsec_qzb_selected_hostnames", SelectedHostnamesResource()},
                        {"tivrak_appsec_activations", ActivationsResource(config.activation)},
                        {"tivrak_appsec_configuration", ConfigurationResource()},
                        {"tivrak_appsec_configuration_rename", ConfigurationRenameResource()},
                        {"tivrak_appsec_match_target", MatchTargetResource()},
                        {"tivrak_appsec_match_target_sequence", MatchTargetSequenceResource()},
                        {"tivrak_appsec_security_policy", SecurityPolicyResource()},
                        {"tivrak_appsec_security_policy_default_protections",
                         SecurityPolicyDefaultProtectionsResource()},
                        {"tivrak_appsec_security_policy_rename", SecurityPolicyRenameResource()},
                        {"tivrak_appsec_version_notes", VersionNotesResource()}},
      .sdk_data_sources = {{"tivrak_appsec_qzb_selected_hostnames", SelectedHostnamesDataSource()},
                           {"tivrak_appsec_configuration", ConfigurationDataSource()},
                           {"tivrak_appsec_configuration_version", ConfigurationVersionDataSource()},
                           {"tivrak_appsec_contracts_groups", ContractsGroupsDataSource()},
                           {"tivrak_appsec_export_configuration", ExportConfigurationDataSource()},
                           {"tivrak_appsec_failover_hostnames", FailoverHostnamesDataSource()},
                           {"tivrak_appsec_match_targets", MatchTargetsDataSource()},
                           {"tivrak_appsec_security_policy", SecurityPolicyDataSource()},
                           {"tivrak_appsec_security_policy_protections", PolicyProtectionsDataSource()},
                           {"tivrak_appsec_selectable_hostnames", SelectableHostnamesDataSource()},
                           {"tivrak_appsec_version_notes", VersionNotesDataSource()}},
      .framework_resources = {SecurityPolicyProtectionsResource()},
  };
}

}  // namespace tivrak::provider::products::appsec
