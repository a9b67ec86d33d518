// What each data source declares it answers when nothing matches (its page says it) is what its
// read answers, in two kinds of read on the in-process plug-in backed by its product's fake:
//
// - its example's read on a platform that holds nothing for it (the security products' fake holds
//   the configurations the examples look up by name, with their policies);
// - for each argument that selects (a name, an ID, a filter), its example's read with that
//   argument alone set to a value that matches nothing, on a platform that holds other objects.
//   Alone: where two or more arguments are tried, the read they are set in finds what it names
//   on that platform, so each miss is that argument's own.
//
// Where the second answers otherwise than the first, the declaration names the argument
// (NothingMatches::UnmatchedFails, UnmatchedEmpty, UnknownParent), and the reads prove both. A value
// that matches nothing is nothing the fake holds: a read of the platform that it answered with
// success naming that value is an object the fake made up, and fails the read's case.
#include "tfplugin/value/nothing_matches.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/text.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/hcl/terraform_json.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/server/provider.h"

namespace tivrak::docsgen {
namespace {

using nlohmann::json;
using Answer = tfplugin::value::NothingMatches::Answer;
namespace value = tfplugin::value;

// ---- the reads of each data source ----

// An argument that selects, with a value that matches nothing the platform holds.
struct Unmatched {
  std::string argument;
  json value;
  std::string replaces{};  // an argument that may not be set beside it, left out
};

// What its product's fake holds for a read (the container it reads in, empty; the objects it names
// among others) is the fake's own (ProductFake::Hold); a row gives what is tried on it.
struct Row {
  // The arguments that select, beside `config_id` and `security_policy_id`, which select
  // wherever they are taken. Empty: none does, or none the fake can tell apart (it answers every
  // value alike, so no read shows what a miss gives).
  std::vector<Unmatched> unmatched{};
};

// A data source whose only arguments are these needs no row.
bool Selecting(const std::string& argument) {
  return argument == "config_id" || argument == "security_policy_id";
}

constexpr int64_t kNoID = 987654;
constexpr const char* kNoUUID = "00000000-0000-0000-0000-000000000000";

const std::map<std::string, Row>& Rows() {
  static const std::map<std::string, Row> rows{
      // ---- apidefinitions ----
      {"tivrak_apidefinitions_api", {.unmatched = {{"name", "No such API"}}}},
      // It reads the local file it names, which no platform object matches.
      {"tivrak_apidefinitions_openapi", {}},
      {"tivrak_apidefinitions_resource_operations",
       {.unmatched = {{"api_id", kNoID}, {"resource_path", "/no/such/path"}}}},
      // ---- appsec ----
      {"tivrak_appsec_api_endpoints", {.unmatched = {{"api_name", "No such endpoint"}}}},
      {"tivrak_appsec_api_request_constraints", {.unmatched = {{"api_id", kNoID}}}},
      {"tivrak_appsec_attack_groups", {.unmatched = {{"attack_group", "NOSUCH"}}}},
      {"tivrak_appsec_behavioral_ddos_action", {.unmatched = {{"behavioral_ddos_profile_id", kNoID}}}},
      {"tivrak_appsec_behavioral_ddos_profile", {.unmatched = {{"behavioral_ddos_profile_id", kNoID}}}},
      {"tivrak_appsec_configuration", {.unmatched = {{"name", "No such configuration"}}}},
      {"tivrak_appsec_configuration_version", {.unmatched = {{"version", kNoID}}}},
      {"tivrak_appsec_contracts_groups", {.unmatched = {{"contractid", "9-NOSUCH"}, {"groupid", kNoID}}}},
      {"tivrak_appsec_custom_deny", {.unmatched = {{"custom_deny_id", "deny_custom_987654"}}}},
      {"tivrak_appsec_custom_rule_actions", {.unmatched = {{"custom_rule_id", kNoID}}}},
      {"tivrak_appsec_custom_rules", {.unmatched = {{"custom_rule_id", kNoID}}}},
      {"tivrak_appsec_custom_rules_usage", {.unmatched = {{"rule_ids", json::array({kNoID})}}}},
      {"tivrak_appsec_eval_groups", {.unmatched = {{"attack_group", "NOSUCH"}}}},
      {"tivrak_appsec_eval_rules", {.unmatched = {{"rule_id", kNoID}}}},
      {"tivrak_appsec_export_configuration", {.unmatched = {{"version", kNoID}}}},
      {"tivrak_appsec_hostname_coverage_match_targets", {.unmatched = {{"hostname", "nosuch.example.org"}}}},
      {"tivrak_appsec_hostname_coverage_overlapping", {.unmatched = {{"hostname", "nosuch.example.org"}}}},
      {"tivrak_appsec_malware_policies", {.unmatched = {{"malware_policy_id", kNoID}}}},
      {"tivrak_appsec_malware_policy_actions", {.unmatched = {{"malware_policy_id", kNoID}}}},
      {"tivrak_appsec_match_targets", {.unmatched = {{"match_target_id", kNoID}}}},
      {"tivrak_appsec_rapid_rules", {.unmatched = {{"rule_id", kNoID}}}},
      {"tivrak_appsec_rate_policies", {.unmatched = {{"rate_policy_id", kNoID}}}},
      {"tivrak_appsec_rate_policy_actions", {.unmatched = {{"rate_policy_id", kNoID}}}},
      {"tivrak_appsec_reputation_profile_actions", {.unmatched = {{"reputation_profile_id", kNoID}}}},
      {"tivrak_appsec_reputation_profiles", {.unmatched = {{"reputation_profile_id", kNoID}}}},
      {"tivrak_appsec_rules", {.unmatched = {{"rule_id", kNoID}}}},
      {"tivrak_appsec_script_behavior_rule", {.unmatched = {{"rule_id", kNoID}}}},
      {"tivrak_appsec_security_policy", {.unmatched = {{"security_policy_name", "No such policy"}}}},
      // `contractid` and `groupid` go together, in place of `config_id`.
      {"tivrak_appsec_selectable_hostnames", {}},
      {"tivrak_appsec_siem_definitions", {.unmatched = {{"siem_definition_name", "No such definition"}}}},
      {"tivrak_appsec_tuning_recommendations",
       {.unmatched = {{"attack_group", "NOSUCH"}, {"rule_id", kNoID}}}},
      {"tivrak_appsec_url_protection_policy", {.unmatched = {{"url_protection_policy_id", kNoID}}}},
      {"tivrak_appsec_url_protection_policy_actions", {.unmatched = {{"url_protection_policy_id", kNoID}}}},
      // ---- accountprotection ----
      {"tivrak_kelvor_protected_operations", {.unmatched = {{"operation_id", "no-such-operation"}}}},
      // ---- truvam ----
      {"tivrak_truvam_bot_detection", {.unmatched = {{"detection_name", "No such detection"}}}},
      {"tivrak_truvam_bot_detection_action", {.unmatched = {{"detection_id", kNoUUID}}}},
      {"tivrak_truvam_bot_endpoint_coverage_report", {.unmatched = {{"operation_id", "no-such-operation"}}}},
      {"tivrak_truvam_challenge_action", {.unmatched = {{"action_id", "987654"}}}},
      {"tivrak_truvam_conditional_action", {.unmatched = {{"action_id", "987654"}}}},
      {"tivrak_truvam_content_protection_javascript_injection_rule",
       {.unmatched = {{"content_protection_javascript_injection_rule_id", kNoUUID}}}},
      {"tivrak_truvam_content_protection_rule", {.unmatched = {{"content_protection_rule_id", kNoUUID}}}},
      {"tivrak_truvam_custom_bot_category", {.unmatched = {{"category_id", kNoUUID}}}},
      {"tivrak_truvam_custom_bot_category_action", {.unmatched = {{"category_id", kNoUUID}}}},
      {"tivrak_truvam_custom_bot_category_item_sequence", {.unmatched = {{"category_id", kNoUUID}}}},
      {"tivrak_truvam_custom_client", {.unmatched = {{"custom_client_id", kNoUUID}}}},
      {"tivrak_truvam_custom_defined_bot", {.unmatched = {{"bot_id", kNoUUID}}}},
      {"tivrak_truvam_custom_deny_action", {.unmatched = {{"action_id", "987654"}}}},
      {"tivrak_truvam_recategorized_tivrak_defined_bot", {.unmatched = {{"bot_id", kNoUUID}}}},
      {"tivrak_truvam_response_action", {.unmatched = {{"action_id", "987654"}}}},
      {"tivrak_truvam_serve_alternate_action", {.unmatched = {{"action_id", "987654"}}}},
      {"tivrak_truvam_tivrak_bot_category", {.unmatched = {{"category_name", "No such category"}}}},
      {"tivrak_truvam_tivrak_bot_category_action", {.unmatched = {{"category_id", kNoUUID}}}},
      {"tivrak_truvam_tivrak_defined_bot", {.unmatched = {{"bot_name", "No such bot"}}}},
      {"tivrak_truvam_transactional_endpoint", {.unmatched = {{"operation_id", "no-such-operation"}}}},
      // ---- dns ----
      {"tivrak_authorities_set", {.unmatched = {{"contract", "9-NOSUCH"}}}},
      {"tivrak_dns_record_set",
       {.unmatched = {{"zone", "nosuch.example.org"}, {"name", "nosuch.other.example.org"}}}},
      {"tivrak_zone_dnssec_status", {.unmatched = {{"zone", "nosuch.example.org"}}}},
      // ---- clientlists ----
      {"tivrak_clientlist_list", {.unmatched = {{"list_id", "987654_NOSUCH"}}}},
      {"tivrak_clientlist_lists", {.unmatched = {{"name", "no such list"}, {"type", json::array({"ASN"})}}}},
      // ---- cloudaccess ----
      {"tivrak_cloudaccess_key", {.unmatched = {{"access_key_name", "no-such-key"}}}},
      {"tivrak_cloudaccess_key_properties", {.unmatched = {{"access_key_name", "no-such-key"}}}},
      {"tivrak_cloudaccess_key_version_associations",
       {.unmatched = {{"access_key_uid", kNoID}, {"version", kNoID}}}},
      {"tivrak_cloudaccess_key_versions", {.unmatched = {{"access_key_name", "no-such-key"}}}},
      // ---- cloudcertificates ----
      {"tivrak_cloudcertificates_activation_status",
       {.unmatched = {{"lineage_id", kNoID}, {"activation_id", kNoID}}}},
      {"tivrak_cloudcertificates_activations", {.unmatched = {{"lineage_id", kNoID}}}},
      {"tivrak_cloudcertificates_activity", {.unmatched = {{"lineage_id", kNoID}}}},
      {"tivrak_cloudcertificates_archived_generations", {.unmatched = {{"lineage_id", kNoID}}}},
      {"tivrak_cloudcertificates_bindings", {.unmatched = {{"lineage_id", kNoID}}}},
      {"tivrak_cloudcertificates_generation",
       {.unmatched = {{"lineage_id", kNoID}, {"generation_id", kNoID}}}},
      {"tivrak_cloudcertificates_lineage", {.unmatched = {{"lineage_id", kNoID}}}},
      {"tivrak_cloudcertificates_lineages", {.unmatched = {{"contract_id", "ctr_9-NOSUCH"}}}},
      // ---- fennics ----
      {"tivrak_fennics_corvane", {.unmatched = {{"origin_id", "no_such_origin"}}}},
      {"tivrak_fennics_policy", {.unmatched = {{"name", "no_such_policy"}}}},
      {"tivrak_fennics_policy_activation", {.unmatched = {{"policy_id", kNoID}}}},
      {"tivrak_fennics_shared_policy", {.unmatched = {{"policy_id", kNoID}}}},
      // ---- harlo ----
      {"tivrak_harlo_csr", {.unmatched = {{"enrollment_id", kNoID}}}},
      {"tivrak_harlo_deployments", {.unmatched = {{"enrollment_id", kNoID}}}},
      {"tivrak_harlo_enrollment", {.unmatched = {{"enrollment_id", kNoID}}}},
      {"tivrak_harlo_enrollments", {.unmatched = {{"contract_id", "9-NOSUCH"}}}},
      // ---- iam ----
      {"tivrak_iam_accessible_groups", {.unmatched = {{"username", "nosuchuser"}}}},
      {"tivrak_iam_account_switch_keys", {.unmatched = {{"filter", "No such account"}}}},
      {"tivrak_iam_allowed_apis", {.unmatched = {{"username", "nosuchuser"}}}},
      {"tivrak_iam_api_client", {.unmatched = {{"client_id", "nosuchclient0000"}}}},
      {"tivrak_iam_blocked_properties",
       {.unmatched = {{"group_id", kNoID}, {"contract_id", "9-NOSUCH"}, {"ui_identity_id", "A-B-NOSUCH"}}}},
      {"tivrak_iam_cidr_block", {.unmatched = {{"cidr_block_id", kNoID}}}},
      {"tivrak_iam_group", {.unmatched = {{"group_id", kNoID}}}},
      {"tivrak_iam_property_users", {.unmatched = {{"asset_id", "aid_987654"}}}},
      {"tivrak_iam_role", {.unmatched = {{"role_name", "No such role"}}}},
      {"tivrak_iam_states", {.unmatched = {{"country", "Atlantis"}}}},
      {"tivrak_iam_user", {.unmatched = {{"ui_identity_id", "A-B-NOSUCH"}}}},
      {"tivrak_iam_users", {.unmatched = {{"group_id", kNoID}}}},
      {"tivrak_iam_users_affected_by_moving_group",
       {.unmatched = {{"source_group_id", kNoID}, {"destination_group_id", kNoID}}}},
      // ---- larkflow ----
      {"tivrak_larkflow_activation_history", {.unmatched = {{"stream_id", kNoID}}}},
      {"tivrak_larkflow_appsec_configs",
       {.unmatched = {{"contract_id", "ctr_9-NOSUCH"}, {"group_id", "grp_987654"}}}},
      // The fake answers every product alike.
      {"tivrak_larkflow_dataset_fields", {}},
      {"tivrak_larkflow_ondrel_service_ids", {.unmatched = {{"contract_id", "ctr_9-NOSUCH"}}}},
      {"tivrak_larkflows", {.unmatched = {{"group_id", kNoID}}}},
      // ---- morviks ----
      {"tivrak_morvik", {.unmatched = {{"name", "no-such-morvik"}}}},
      {"tivrak_morvik_activation", {.unmatched = {{"morvik_id", kNoID}}}},
      // The fake answers every workspace and environment of a function alike.
      {"tivrak_morviks_environment_morvik_locations", {.unmatched = {{"morvik_id", kNoID}}}},
      {"tivrak_morviks_environments", {.unmatched = {{"morvik_id", kNoID}}}},
      // It writes the rule from `morvik_id` without a request: no ID matches nothing.
      {"tivrak_morviks_property_rules", {}},
      {"tivrak_morviks_resource_tier", {.unmatched = {{"resource_tier_name", "No such tier"}}}},
      {"tivrak_pellor_group_items",
       {.unmatched = {{"namespace_name", "no_such_namespace"}, {"group_name", "nosuch"}}}},
      {"tivrak_pellor_groups", {.unmatched = {{"namespace_name", "no_such_namespace"}}}},
      // ---- mtlskeystore ----
      {"tivrak_mtlskeystore_account_ca_certificates", {.unmatched = {{"status", json::array({"EXPIRED"})}}}},
      {"tivrak_mtlskeystore_client_certificate", {.unmatched = {{"certificate_id", kNoID}}}},
      // ---- mtlstruststore ----
      {"tivrak_mtlstruststore_ca_set", {.unmatched = {{"name", "no-such-ca-set"}}}},
      {"tivrak_mtlstruststore_ca_set_activation",
       {.unmatched = {{"ca_set_name", "no-such-ca-set"}, {"id", kNoID}}}},
      {"tivrak_mtlstruststore_ca_set_activations",
       {.unmatched = {{"ca_set_name", "no-such-ca-set"}, {"ca_set_id", "987654", "ca_set_name"}}}},
      {"tivrak_mtlstruststore_ca_set_activities", {.unmatched = {{"name", "no-such-ca-set"}}}},
      {"tivrak_mtlstruststore_ca_set_associations",
       {.unmatched = {{"name", "no-such-ca-set"}, {"id", "987654", "name"}}}},
      {"tivrak_mtlstruststore_ca_set_certificates", {.unmatched = {{"name", "no-such-ca-set"}}}},
      {"tivrak_mtlstruststore_ca_set_versions",
       {.unmatched = {{"name", "no-such-ca-set"}, {"id", "987654", "name"}}}},
      {"tivrak_mtlstruststore_ca_sets", {.unmatched = {{"name_prefix", "no-such-prefix"}}}},
      // ---- networklists ----
      {"tivrak_networklist_network_lists",
       {.unmatched = {{"name", "No such list"}, {"network_list_id", "987654_NOSUCH"}}}},
      // ---- parvex ----
      {"tivrak_parvex_capacities", {.unmatched = {{"contract_ids", json::array({"ctr_9-NOSUCH"})}}}},
      {"tivrak_parvex_configuration", {.unmatched = {{"id", kNoID}}}},
      {"tivrak_parvex_location", {.unmatched = {{"location_name", "No such location"}}}},
      {"tivrak_parvex_properties", {.unmatched = {{"contract_ids", json::array({"ctr_9-NOSUCH"})}}}},
      // ---- property ----
      {"tivrak_contract", {.unmatched = {{"group_name", "No such group"}}}},
      {"tivrak_cp_code", {.unmatched = {{"name", "no such cp code"}}}},
      {"tivrak_cp_codes",
       {.unmatched = {{"filter_by_name", "no such cp code"},
                      {"contract_id", "ctr_9-NOSUCH"},
                      {"group_id", "grp_987654"}}}},
      {"tivrak_edge_hostname", {.unmatched = {{"edge_hostname", "nosuch.example.com.secure.tivrak.net"}}}},
      {"tivrak_edge_hostnames", {.unmatched = {{"contract_id", "ctr_9-NOSUCH"}, {"group_id", "grp_987654"}}}},
      {"tivrak_group", {.unmatched = {{"group_name", "No such group"}}}},
      {"tivrak_properties", {.unmatched = {{"contract_id", "ctr_9-NOSUCH"}, {"group_id", "grp_987654"}}}},
      {"tivrak_properties_search", {.unmatched = {{"value", "nosuch.example.com"}}}},
      {"tivrak_property", {.unmatched = {{"name", "nosuch.example.com"}}}},
      {"tivrak_property_account_hostnames", {.unmatched = {{"hostname", "nosuch.example.org"}}}},
      {"tivrak_property_activation", {.unmatched = {{"property_id", "prp_987654"}}}},
      {"tivrak_property_domainownership_domain", {.unmatched = {{"domain_name", "nosuch.example.org"}}}},
      {"tivrak_property_domainownership_search_domains",
       {.unmatched = {{"domains", json::array({{{"domain_name", "nosuch.example.org"},
                                                {"validation_scope", "DOMAIN"}}})}}}},
      {"tivrak_property_hostname_activation", {.unmatched = {{"hostname_activation_id", "hxn_987654"}}}},
      {"tivrak_property_hostname_activations", {.unmatched = {{"property_id", "prp_987654"}}}},
      {"tivrak_property_hostname_audit_history", {.unmatched = {{"hostname", "nosuch.example.org"}}}},
      {"tivrak_property_hostnames", {.unmatched = {{"property_id", "prp_987654"}}}},
      {"tivrak_property_hostnames_diff", {.unmatched = {{"property_id", "prp_987654"}}}},
      {"tivrak_property_include", {.unmatched = {{"include_id", "inc_987654"}}}},
      {"tivrak_property_include_activation", {.unmatched = {{"include_id", "inc_987654"}}}},
      {"tivrak_property_include_parents", {.unmatched = {{"include_id", "inc_987654"}}}},
      {"tivrak_property_include_rules", {.unmatched = {{"include_id", "inc_987654"}}}},
      {"tivrak_property_includes",
       {.unmatched = {{"group_id", "grp_987654"}, {"contract_id", "ctr_9-NOSUCH"}}}},
      {"tivrak_property_products", {.unmatched = {{"contract_id", "ctr_9-NOSUCH"}}}},
      {"tivrak_property_rules", {.unmatched = {{"property_id", "prp_987654"}}}},
      {"tivrak_property_rules_template",
       {.unmatched = {{"template_file", "property-snippets/no-such.json"}}}},
      // ---- quinby ----
      {"tivrak_quinby_app_categories", {.unmatched = {{"contract_id", "9-NOSUCH"}}}},
      {"tivrak_quinby_applications", {.unmatched = {{"contract_id", "9-NOSUCH"}}}},
      {"tivrak_quinby_connectors", {.unmatched = {{"contract_id", "9-NOSUCH"}}}},
      {"tivrak_quinby_idps", {.unmatched = {{"contract_id", "9-NOSUCH"}}}},
      {"tivrak_quinby_tls_cipher_suites", {.unmatched = {{"app_uuid_url", "NOSUCHNOSUCHNOSUCH0000"}}}},
      // ---- reportinggroups ----
      {"tivrak_reportinggroups_cp_code", {.unmatched = {{"cp_code_id", kNoID}}}},
      {"tivrak_reportinggroups_cp_codes", {.unmatched = {{"cp_code_name", "no such cp code"}}}},
      {"tivrak_reportinggroups_group", {.unmatched = {{"reporting_group_id", kNoID}}}},
      {"tivrak_reportinggroups_groups", {.unmatched = {{"reporting_group_name", "No such group"}}}},
      // ---- sarn ----
      {"tivrak_sarn_asmap", {.unmatched = {{"domain", "nosuch.sarn.net"}, {"map_name", "nosuch"}}}},
      {"tivrak_sarn_cidrmap", {.unmatched = {{"domain", "nosuch.sarn.net"}, {"map_name", "nosuch"}}}},
      {"tivrak_sarn_datacenter", {.unmatched = {{"domain", "nosuch.sarn.net"}, {"datacenter_id", kNoID}}}},
      {"tivrak_sarn_datacenters", {.unmatched = {{"domain", "nosuch.sarn.net"}}}},
      {"tivrak_sarn_default_datacenter", {.unmatched = {{"domain", "nosuch.sarn.net"}}}},
      {"tivrak_sarn_domain", {.unmatched = {{"name", "nosuch.sarn.net"}}}},
      {"tivrak_sarn_geomap", {.unmatched = {{"domain", "nosuch.sarn.net"}, {"map_name", "nosuch"}}}},
      {"tivrak_sarn_geomaps", {.unmatched = {{"domain", "nosuch.sarn.net"}}}},
      {"tivrak_sarn_resource", {.unmatched = {{"domain", "nosuch.sarn.net"}, {"resource_name", "nosuch"}}}},
      {"tivrak_sarn_resources", {.unmatched = {{"domain", "nosuch.sarn.net"}}}},
  };
  return rows;
}

// ---- a read and what it answered ----

struct Read {
  enum class Kind { kFailed, kRead, kOther };
  Kind kind = Kind::kOther;
  value::Value after{};  // kRead: what the read wrote
  size_t requests = 0;  // the requests the fake received during the read
  std::vector<fakeplatform::RecordedRequest> asked{};  // those requests, with what they were answered
  std::string report{};                                // the run, for messages
};

Read RunRead(Planning& p, const std::string& config, const std::string& address) {
  tfdriver::Driver d(p.Factory());
  const size_t before = p.fp.RequestCount();
  tfdriver::RunResult r = d.Plan(config);
  Read out;
  out.asked = p.fp.RequestsSince(before);
  out.requests = out.asked.size();
  out.report = r.Report();
  // The read fails when ReadDataSource answers an error: a diagnostic the provider returned once
  // the read was asked for (an error of the config's validation stops before it). The driver's own
  // findings on the answer ("Provider produced invalid object") are no answer of the data source.
  const std::string type = address.substr(5, address.find('.', 5) - 5);
  bool read_asked = false;
  for (const tfdriver::Call& c : d.Calls()) read_asked |= c.rpc == "ReadDataSource" && c.type_name == type;
  bool failed = false;
  for (const tfdriver::Problem& e : r.Errors()) {
    if (e.address != address) continue;
    if (!e.from_provider || !read_asked) return out;
    failed = true;
  }
  if (failed) {
    out.kind = Read::Kind::kFailed;
    return out;
  }
  if (!r.ok()) return out;
  const tfdriver::Change* c = r.FindChange(address);
  if (c && c->action == tfdriver::Action::kNoOp) {
    out.kind = Read::Kind::kRead;
    out.after = c->after;
  }
  return out;
}

// Whether `v` is known and holds nothing: no element, or the empty text. Null is not empty: a
// configuration that takes `length()` of it fails.
bool IsEmpty(const value::Value& v) {
  if (v.IsNull() || !v.IsWhollyKnown()) return false;
  switch (v.type().kind()) {
    case value::TypeKind::kList:
    case value::TypeKind::kSet:
    case value::TypeKind::kTuple:
      return v.Elements().empty();
    case value::TypeKind::kMap:
    case value::TypeKind::kObject:
      return v.MapElements().empty();
    case value::TypeKind::kString:
      return v.AsString().empty();
    default:
      return false;
  }
}

std::string Said(Answer a, const std::string& attribute, bool parent = false) {
  switch (a) {
    case Answer::kError:
      return parent ? "the read fails with the platform's error" : "the read fails";
    case Answer::kEmpty:
      return attribute.empty() ? "the read succeeds" : "the read succeeds with `" + attribute + "` empty";
    case Answer::kNull:
      return "the read succeeds with `" + attribute + "` null";
    case Answer::kText:
      return "the read succeeds with `" + attribute + "` holding its text of nothing";
    case Answer::kLocal:
      return "the read succeeds without a request";
    case Answer::kCreates:
      return "the read creates what it reads, the platform accepting a write";
    case Answer::kKept:
      return "the read succeeds with each entry of `" + attribute +
             "` as written, its values from the platform null";
    case Answer::kUnsaid:
      break;
  }
  return "nothing";
}

// Why the read does not answer as declared; empty when it does. The platform's error is one the
// read got from the platform: it asked.
// `text`: what kText declares the attribute holds; `member`: what kKept declares null in each entry.
std::string Differs(Answer a, const std::string& attribute, const Read& r, bool parent = false,
                    const std::string& text = "", const std::string& member = "") {
  if (r.kind == Read::Kind::kOther) return "the read gave no answer of its own:\n" + r.report;
  const bool failed = r.kind == Read::Kind::kFailed;
  if (a == Answer::kError && failed && parent) {
    static const std::regex kStatus(R"(\b4[0-9][0-9]\b)");
    if (r.requests == 0) return "the read failed without asking the platform";
    if (!std::regex_search(r.report, kStatus)) return "the read failed without the platform's status:\n" + r.report;
  }
  if (a == Answer::kError) return failed ? "" : "the read succeeded";
  if (failed) return "the read failed:\n" + r.report;
  if (a == Answer::kLocal && r.requests > 0)
    return std::to_string(r.requests) + " requests reached the platform";
  if (a == Answer::kCreates) {
    const bool wrote = std::any_of(
        r.asked.begin(), r.asked.end(),
        [](const fakeplatform::RecordedRequest& q) { return !q.read && q.status >= 200 && q.status < 300; });
    return wrote ? "" : "the read wrote nothing the platform accepted";
  }
  if (a == Answer::kKept) {
    const value::Value got = r.after.GetAttr(attribute);
    if (got.IsNull() || !got.IsWhollyKnown() || got.Elements().empty()) {
      return "`" + attribute +
             "` holds no entry: " + (got.IsNull() ? std::string("null") : got.DebugString());
    }
    for (const value::Value& e : got.Elements()) {
      if (!e.GetAttr(member).IsNull())
        return "an entry of `" + attribute + "` holds `" + member + "`: " + e.DebugString();
    }
    return "";
  }
  if (attribute.empty() || (a != Answer::kEmpty && a != Answer::kNull && a != Answer::kText)) return "";
  const value::Value got = r.after.GetAttr(attribute);
  if (a == Answer::kText) {
    const bool holds = !got.IsNull() && got.IsKnown() && got.type().kind() == value::TypeKind::kString &&
                       got.AsString() == text;
    return holds ? "" : "`" + attribute + "` is " + (got.IsNull() ? std::string("null") : got.DebugString());
  }
  if (a == Answer::kEmpty ? !IsEmpty(got) : !got.IsNull()) {
    return "`" + attribute + "` is " + (got.IsNull() ? std::string("null") : got.DebugString());
  }
  return "";
}

// The texts an answer names `value` by: a text as it stands and without a platform prefix
// ("ctr_9-X" also as "9-X", which a read may send), a number in decimal, each element of a list.
std::vector<std::string> Texts(const json& value) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    if (HasPlatformPrefix(text)) return {text, std::string(WithoutPlatformPrefix(text))};
    return {text};
  }
  if (value.is_number()) return {value.dump()};
  std::vector<std::string> out;
  if (value.is_array()) {
    for (const json& e : value) {
      for (std::string& t : Texts(e)) out.push_back(std::move(t));
    }
  }
  return out;
}

// Whether `body` holds `text` whole: not as a piece of a longer name or number.
bool Names(const std::string& body, const std::string& text) {
  const auto part = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
  };
  for (size_t at = body.find(text); !text.empty() && at != std::string::npos; at = body.find(text, at + 1)) {
    const size_t end = at + text.size();
    if ((at == 0 || !part(body[at - 1])) && (end == body.size() || !part(body[end]))) return true;
  }
  return false;
}

// The reads of the platform that answered with success for what `value` names, which no object
// the platform holds has: a fake that made an object up (from the ID in the path, the request's
// own body, a record of defaults) where the platform answers its not-found. Empty when none did.
std::string MadeUp(const std::vector<fakeplatform::RecordedRequest>& asked, const json& value) {
  std::string out;
  for (const fakeplatform::RecordedRequest& r : asked) {
    if (!r.read || r.status < 200 || r.status >= 300) continue;
    for (const std::string& text : Texts(value)) {
      if (!Names(r.answer, text)) continue;
      out += r.method + " " + r.Target() + " answered " + std::to_string(r.status) + " naming " + text +
             ": " + r.answer.substr(0, 300) + "\n";
      break;
    }
  }
  return out;
}

// A data source whose config `name` picks what it does: "refused" fails the config's check,
// "missing" fails the read, "null" answers a null object, "blank" and "unset" read with `value` ""
// and null; anything else reads "v".
class Probe final : public tfplugin::server::ProviderServer {
 public:
  tfplugin::server::GetProviderSchemaResponse GetProviderSchema(
      const Context&, const tfplugin::server::GetProviderSchemaRequest&) override {
    tfplugin::server::GetProviderSchemaResponse r;
    value::Attribute name, out;
    name.name = "name";
    name.type = value::Type::String();
    name.required = true;
    out.name = "value";
    out.type = value::Type::String();
    out.computed = true;
    r.data_source_schemas["probe_info"].block.attributes = {name, out};
    return r;
  }
  tfplugin::server::ValidateProviderConfigResponse ValidateProviderConfig(
      const Context&, const tfplugin::server::ValidateProviderConfigRequest&) override {
    return {};
  }
  tfplugin::server::ConfigureProviderResponse ConfigureProvider(
      const Context&, const tfplugin::server::ConfigureProviderRequest&) override {
    return {};
  }
  tfplugin::server::ValidateDataResourceConfigResponse ValidateDataResourceConfig(
      const Context&, const tfplugin::server::ValidateDataResourceConfigRequest& req) override {
    tfplugin::server::ValidateDataResourceConfigResponse r;
    if (Name(req.config) == "refused") r.diagnostics.push_back(value::Diagnostic::Error("refused"));
    return r;
  }
  tfplugin::server::ReadDataSourceResponse ReadDataSource(
      const Context&, const tfplugin::server::ReadDataSourceRequest& req) override {
    tfplugin::server::ReadDataSourceResponse r;
    const std::string name = Name(req.config);
    if (name == "missing") r.diagnostics.push_back(value::Diagnostic::Error("not found"));
    const value::Value v = name == "blank"   ? value::Value::String("")
                           : name == "unset" ? value::Value::Null(value::Type::String())
                                             : value::Value::String("v");
    r.state = name == "null" ? value::Value::Null(req.config.type()) : req.config.WithAttr("value", v);
    return r;
  }

 private:
  static std::string Name(const value::Value& config) {
    const value::Value v = config.GetAttr("name");
    return v.IsKnown() && !v.IsNull() ? v.AsString() : "";
  }
};

// Only the provider's answer to the read is the read failing: the config's check refusing it and
// the driver's finding on a null answer are outcomes of their own, which no declaration passes.
TEST(NothingMatchesReadTest, OnlyTheProvidersAnswerToTheReadIsTheReadFailing) {
  Planning p;
  p.server = std::make_shared<Probe>();
  const auto read = [&](const std::string& name) {
    return RunRead(p, R"({"data": {"probe_info": {"x": {"name": ")" + name + R"("}}}})", "data.probe_info.x");
  };
  EXPECT_EQ(read("missing").kind, Read::Kind::kFailed) << read("missing").report;
  EXPECT_EQ(read("found").kind, Read::Kind::kRead) << read("found").report;
  const struct {
    const char* name;
    const char* says;
  } others[] = {{"refused", "Error: refused [data.probe_info.x]"},
                {"null", "Error: Provider produced null object [data.probe_info.x]"}};
  for (const auto& o : others) {
    const Read r = read(o.name);
    EXPECT_EQ(r.kind, Read::Kind::kOther) << o.name << ": " << r.report;
    EXPECT_THAT(r.report, ::testing::HasSubstr(o.says));
    EXPECT_THAT(Differs(Answer::kError, "", r), ::testing::StartsWith("the read gave no answer of its own"))
        << o.name;
  }
  // The platform's error is one the platform gave: the read asked, and its answer's status is in it.
  const Read asked{.kind = Read::Kind::kFailed, .requests = 1, .report = "Error: list: API error: 404 Not Found"};
  EXPECT_EQ(Differs(Answer::kError, "", asked, /*parent=*/true), "");
  EXPECT_EQ(Differs(Answer::kError, "", {.kind = Read::Kind::kFailed, .report = asked.report}, /*parent=*/true),
            "the read failed without asking the platform");
  EXPECT_THAT(Differs(Answer::kError, "", {.kind = Read::Kind::kFailed, .requests = 1, .report = "Lineage Not Found"},
                      /*parent=*/true),
              ::testing::StartsWith("the read failed without the platform's status"));
}

// A value left null is not an empty one: a declaration of either is held to what the read writes.
TEST(NothingMatchesReadTest, NullAndEmptyAreToldApart) {
  Planning p;
  p.server = std::make_shared<Probe>();
  const auto read = [&](const std::string& name) {
    return RunRead(p, R"({"data": {"probe_info": {"x": {"name": ")" + name + R"("}}}})", "data.probe_info.x");
  };
  const struct {
    const char* name;  // what the probe writes to `value`: "" (blank), null (unset) or "v"
    Answer declared;
    const char* differs;
  } cases[] = {
      {"blank", Answer::kEmpty, ""},
      {"blank", Answer::kNull, "`value` is \"\""},
      {"unset", Answer::kNull, ""},
      {"unset", Answer::kEmpty, "`value` is null"},
      {"found", Answer::kEmpty, "`value` is \"v\""},
      {"found", Answer::kNull, "`value` is \"v\""},
  };
  for (const auto& c : cases) {
    const Read r = read(c.name);
    ASSERT_EQ(r.kind, Read::Kind::kRead) << c.name << ": " << r.report;
    EXPECT_EQ(Differs(c.declared, "value", r), c.differs) << c.name << " declared " << Said(c.declared, "value");
  }
}

// A read that creates what it lacks must have written, and one that keeps its entries must keep
// each, with what the platform fills in null.
TEST(NothingMatchesReadTest, ACreatingReadWritesAndKeptEntriesHoldNothingOfThePlatform) {
  fakeplatform::RecordedRequest get, post;
  get.method = "GET";
  get.read = true;
  get.status = 404;
  post.method = "POST";
  post.status = 201;
  const Read looked{.kind = Read::Kind::kRead, .requests = 1, .asked = {get}};
  const Read made{.kind = Read::Kind::kRead, .requests = 2, .asked = {get, post}};
  EXPECT_EQ(Differs(Answer::kCreates, "", looked), "the read wrote nothing the platform accepted");
  EXPECT_EQ(Differs(Answer::kCreates, "", made), "");

  const auto entry = [](std::optional<std::string> status) {
    return value::Value::ObjectOf(
        {{"name", value::Value::String("a.example.org")},
         {"status", status ? value::Value::String(*status) : value::Value::Null(value::Type::String())}});
  };
  const auto reading = [&](std::vector<value::Value> entries) {
    const value::Type element = entry(std::nullopt).type();
    return Read{
        .kind = Read::Kind::kRead,
        .after = value::Value::ObjectOf({{"domains", value::Value::List(element, std::move(entries))}})};
  };
  EXPECT_EQ(Differs(Answer::kKept, "domains", reading({entry(std::nullopt)}), false, "", "status"), "");
  EXPECT_THAT(Differs(Answer::kKept, "domains", reading({entry(std::nullopt), entry("VALIDATED")}), false, "",
                      "status"),
              ::testing::StartsWith("an entry of `domains` holds `status`"));
  EXPECT_THAT(Differs(Answer::kKept, "domains", reading({}), false, "", "status"),
              ::testing::StartsWith("`domains` holds no entry"));
}

// A read's answer of success that names what matches nothing is a made-up object; a not-found, a
// write's answer, a list without it and a longer name or number that holds its text are not.
TEST(NothingMatchesReadTest, AnAnswerOfSuccessNamingWhatMatchesNothingIsMadeUp) {
  const auto asked = [](int status, std::string answer, std::string method = "GET") {
    fakeplatform::RecordedRequest r;
    r.method = std::move(method);
    r.raw_path = "/x/987654";
    r.read = r.method == "GET";
    r.status = status;
    r.answer = std::move(answer);
    return r;
  };
  const struct {
    fakeplatform::RecordedRequest request;
    json value;
    bool made_up;
  } cases[] = {
      {asked(200, R"({"cpcodeId":987654,"cpcodeName":"cp-987654"})"), kNoID, true},
      {asked(200, R"({"contracts":[{"contractId":"ctr_9-NOSUCH","authorities":[]}]})"), "ctr_9-NOSUCH", true},
      {asked(200, R"({"associations":[],"version":987654})"), json::array({kNoID}), true},
      {asked(200, R"({"contractId":"9-NOSUCH","serviceSubletterIds":[]})"), "ctr_9-NOSUCH", true},
      {asked(404, R"({"title":"Not Found","detail":"cp code 987654 not found"})"), kNoID, false},
      {asked(201, R"({"id":987654})", "POST"), kNoID, false},
      {asked(200, R"({"cpcodes":[]})"), kNoID, false},
      {asked(200, R"({"id":9876540,"name":"nosuch.example.org.other"})"), kNoID, false},
      {asked(200, R"({"name":"nosuch.example.org.other"})"), "nosuch.example.org", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MadeUp({c.request}, c.value).empty(), !c.made_up)
        << c.request.answer << " for " << c.value.dump();
  }
}

// ---- the fakes the reads run on ----

using fakeplatform::Arguments;
using fakeplatform::Holding;

// The fake a read of nothing (kNothing) or of others (kOthers) runs on when it needs no state of
// its own: one per set of products, holding what the examples name (and the others).
Planning& Shared(const Packages& packages, Holding holding) {
  return *Kept<Planning>(packages, holding == Holding::kOthers ? "nothing matches, others" : "nothing matches",
                         [&] {
                           std::shared_ptr<Planning> p = NewFake(packages.front(), fakeplatform::Seeds::kFirst);
                           if (holding == Holding::kOthers && p->fake) p->fake->HoldOthers();
                           p->Serve(packages);
                           return p;
                         });
}

// A configuration, the address of the read in it and the products it declares types of.
struct Config {
  std::string json;
  std::string address;
  Packages packages;
};

// The type's example.
Config Example(const TypeInfo& t) {
  auto loaded = LoadExample({Kind::kDataSource, t.name, ExampleDir(Root() / "examples", Kind::kDataSource, t.name)}, t);
  EXPECT_TRUE(loaded.ok()) << loaded.error().Message();
  if (!loaded.ok() || loaded->main_addresses.empty()) return {};
  return {loaded->config.json(), loaded->main_addresses.front(), PackagesOf(loaded->config, t.package)};
}

// The type's block alone with `arguments` (a null one left out).
Config Block(const TypeInfo& t, const Arguments& arguments) {
  json block = json::object();
  for (const auto& [name, v] : arguments) {
    if (!v.is_null()) block[name] = v;
  }
  return {json{{"data", {{t.name, {{"x", block}}}}}}.dump(), "data." + t.name + ".x", {t.package}};
}

// A read on a fake: the product's own state for it, or the shared one with the example.
struct Reading {
  std::unique_ptr<Planning> own;
  Planning* on = nullptr;
  Config config;
};

// A fake of the product holding what the examples name (and the others), not served yet: one that
// a read needing no state of its own left as it was, or a new one.
std::unique_ptr<Planning> Unserved(const std::string& package, Holding holding,
                                   std::unique_ptr<Planning> left = nullptr) {
  static std::mutex mu;
  static std::map<std::pair<std::string, Holding>, std::unique_ptr<Planning>> idle;
  std::lock_guard lock(mu);
  auto& kept = idle[{package, holding}];
  if (left) {
    kept = std::move(left);
    return nullptr;
  }
  if (kept) return std::move(kept);
  auto p = NewFake(package, fakeplatform::Seeds::kFirst);
  if (holding == Holding::kOthers && p->fake) p->fake->HoldOthers();
  return p;
}

Reading Ready(const TypeInfo& t, Holding holding) {
  Reading r;
  r.own = Unserved(t.package, holding);
  std::optional<Arguments> with = r.own->fake ? r.own->fake->Hold(t.name, holding) : std::nullopt;
  r.config = with && !with->empty() ? Block(t, *with) : Example(t);
  if (with) {
    r.own->Serve(r.config.packages);
    r.on = r.own.get();
  } else {
    Unserved(t.package, holding, std::move(r.own));
    if (!r.config.address.empty()) r.on = &Shared(r.config.packages, holding);
  }
  return r;
}

// ---- the test ----

class NothingMatchesTest : public ::testing::TestWithParam<std::string> {};

// `config` with the argument of the data block at `address` set to `u`'s value.
std::string WithArgument(const std::string& config, const std::string& address, const Unmatched& u) {
  json j = json::parse(config);
  // "data.<type>.<name>"
  const std::string rest = address.substr(5);
  const size_t dot = rest.find('.');
  json& block = j["data"][rest.substr(0, dot)][rest.substr(dot + 1)];
  block[u.argument] = u.value;
  if (!u.replaces.empty()) block.erase(u.replaces);
  return j.dump();
}

TEST_P(NothingMatchesTest, TheReadAnswersAsDeclared) {
  const std::string& type = GetParam();
  const TypeInfo* t = Served(Kind::kDataSource, type);
  ASSERT_NE(t, nullptr);
  const value::NothingMatches& said = t->nothing_matches;
  ASSERT_NE(said.answer, Answer::kUnsaid) << type << " does not declare its answer when nothing matches";
  ASSERT_TRUE(HasFake(t->package)) << t->package << " has no fake in main/product_fakes.cpp";

  const auto row_it = Rows().find(type);
  const Row row = row_it == Rows().end() ? Row{} : row_it->second;
  std::vector<std::string> arguments;
  for (const auto& a : t->schema.block.attributes) {
    if ((a.required || a.optional) && a.name != "id") arguments.push_back(a.name);
  }
  if (row_it == Rows().end()) {
    for (const std::string& a : arguments) {
      EXPECT_TRUE(Selecting(a)) << type << " takes `" << a
                                << "`: say in Rows() which of its arguments select";
    }
  }

  // Nothing there for it.
  const Reading empty = Ready(*t, Holding::kNothing);
  ASSERT_FALSE(empty.config.address.empty()) << "no data \"" << type << "\" block";
  const std::string differs =
      Differs(said.answer, said.attribute, RunRead(*empty.on, empty.config.json, empty.config.address), false,
              said.text, said.member);
  EXPECT_EQ(differs, "") << type << " says that, with nothing to read, " << Said(said.answer, said.attribute);

  // Each selecting argument matching nothing, on a platform that holds other objects.
  const Reading holding = Ready(*t, Holding::kOthers);
  const Config& others = holding.config;
  ASSERT_FALSE(others.address.empty()) << "no data \"" << type << "\" block";
  std::vector<Unmatched> unmatched;
  for (const std::string& a : arguments) {
    if (a == "config_id") unmatched.push_back({a, kNoID});
    if (a == "security_policy_id") unmatched.push_back({a, "zz99_99999"});
  }
  unmatched.insert(unmatched.end(), row.unmatched.begin(), row.unmatched.end());
  // Alone: the read they are set in finds what it names, so a miss is the one argument's. The
  // security configurations and policies match wherever they are taken (the Storefront ones).
  const auto beside = std::count_if(unmatched.begin(), unmatched.end(),
                                    [](const Unmatched& u) { return !Selecting(u.argument); });
  if (beside >= 2) {
    const Read base = RunRead(*holding.on, others.json, others.address);
    std::string finds = base.kind == Read::Kind::kRead ? "" : "it does not read:\n" + base.report;
    if (finds.empty() && !said.attribute.empty() &&
        (base.after.GetAttr(said.attribute).IsNull() || IsEmpty(base.after.GetAttr(said.attribute)) ||
         (said.answer == Answer::kText &&
          Differs(Answer::kText, said.attribute, base, false, said.text).empty()))) {
      finds = "`" + said.attribute + "` holds nothing";
    }
    EXPECT_EQ(finds, "") << type << ": the read its arguments are set in one at a time finds nothing on the platform "
                         << "that holds others, so none is tried alone: give the product's fake a state for it "
                         << "(ProductFake::Hold, Holding::kOthers)";
  }
  std::set<std::string> read;
  for (const Unmatched& u : unmatched) {
    read.insert(u.argument);
    Answer a = said.answer;
    std::string attr = said.attribute;
    bool parent = false;
    for (const auto& d : said.unmatched) {
      if (std::find(d.arguments.begin(), d.arguments.end(), u.argument) != d.arguments.end()) {
        a = d.answer;
        attr = d.attribute;
        parent = d.parent;
      }
    }
    const std::string cfg = WithArgument(others.json, others.address, u);
    const Read got = RunRead(*holding.on, cfg, others.address);
    EXPECT_EQ(Differs(a, attr, got, parent, said.text, said.member), "")
        << type << " says that, with `" << u.argument << "` = " << u.value.dump() << " matching nothing, "
        << Said(a, attr, parent);
    // What matches nothing is nothing the platform holds: its fake answers as the platform does.
    EXPECT_EQ(MadeUp(got.asked, u.value), "")
        << type << ": with `" << u.argument << "` = " << u.value.dump()
        << " matching nothing, the product's fake "
        << "answered a read with an object of that name; it answers what it does not hold with the "
           "platform's "
        << "not-found (provider/products/" << t->package << "/testsupport)";
  }
  for (const auto& d : said.unmatched) {
    for (const std::string& a : d.arguments) {
      EXPECT_TRUE(read.count(a)) << type << " declares its answer for `" << a
                                 << "` matching nothing, which no read here tries: add it to the row";
    }
  }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(DataSources, NothingMatchesTest, ::testing::ValuesIn(ServedNames(Kind::kDataSource)), TestName);

}  // namespace
}  // namespace tivrak::docsgen
