// Every resource type the plug-in serves, taken from the registry, run through its whole life as
// its page shows it, one walk per type (docsgen/walk.h):
//
// - its example (examples/resources/<type>, every use) is applied against its product's fake and
//   planned with nothing to do, before and after a refresh that stores what the platform reads;
// - each of the type's objects is forgotten and imported by the ID its state forms (the type's
//   declared import ID, TypeInfo::import_id), and the plan after that is empty, or differs only
//   in what the type's ImportStores declares; the configuration Terraform generates from what
//   the import stored (lifecycle::GeneratedBody), with what a user fills in there, plans nothing;
//   as Terraform writes it, what the import cannot read null, it plans so too, or is refused only
//   for an argument a configuration must write;
// - each argument its example writes as a literal is changed, one at a time, and applied: the
//   apply sends the platform a write (or replaces the object, or a declared rule refuses the
//   change, or the argument is one the platform never receives), and the next plan is empty;
// - where the changes left other values than the create stored, the objects are refreshed and
//   imported again, held to what the changes stored as the first import is to what the create
//   stored, and their generated configuration planned again;
// - each member of the JSON documents the configuration then writes is removed, changed and added
//   alone (lifecycle/documents.h): each is sent, read back as written and planned empty;
// - each of its switches and numbers that the import reads back, written false and 0 and applied,
//   is imported as false and 0, not null;
// - it is destroyed;
// - the state that apply stored is then played against the same plug-in on a new fake of the
//   product, which holds nothing the apply made and holds the security configurations the examples
//   look up by name under other IDs: so the type's object, or its parent (the configuration, the
//   policy, the zone, the property ...), is gone. A refresh drops each of the type's objects with
//   the gone warning, the next plan creates them again, and a destroy of the stored state
//   succeeds, with its refresh and without one (each delete then meets the platform's 404);
// - each rule the API clients held its writes to, broken at its argument on the changes' last
//   configuration (lifecycle/client_rules.h), is broken again there in a create, planned from
//   empty state: either plan refuses it at the argument.
//
// A step a type cannot pass for good is named in CannotTable() with its reason, and the type must
// fail there: an entry that passes fails the test until it goes, so no entry outlives its reason.
// A fault fails the sweep until it is mended.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "docsgen/activated_destroys.h"
#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/builder.h"
#include "docsgen/lifecycle/client_rules.h"
#include "docsgen/lifecycle/destroys.h"
#include "docsgen/lifecycle/documents.h"
#include "docsgen/lifecycle/exceptions.h"
#include "docsgen/lifecycle/generated.h"
#include "docsgen/lifecycle/gone_names.h"
#include "docsgen/lifecycle/imports.h"
#include "docsgen/lifecycle/moved.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/second_configuration.h"
#include "docsgen/lifecycle/shards.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/lifecycle/writes.h"
#include "docsgen/sweep.h"
#include "docsgen/text.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/command.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle::sweep {
namespace {}  // namespace

std::string_view StepName(Step s) {
  switch (s) {
    case Step::kApply: return "apply";
    case Step::kPlanAgain: return "plan after apply";
    case Step::kImport: return "import";
    case Step::kGenerated: return "generated configuration";
    case Step::kGeneratedAsWritten: return "generated configuration as written";
    case Step::kChange: return "change";
    case Step::kChangeBack: return "change back";
    case Step::kChangeAgain: return "change again";
    case Step::kUnmoved: return "planned unknown";
    case Step::kImportChanged: return "import after the changes";
    case Step::kGeneratedChanged: return "generated configuration after the changes";
    case Step::kGeneratedAsWrittenChanged: return "generated configuration as written after the changes";
    case Step::kImportAtZero: return "import at false and 0";
    case Step::kDestroy: return "destroy";
    case Step::kRefreshGone: return "refresh of the vanished";
    case Step::kGoneNamed: return "gone warning's name";
    case Step::kGoneNamedInFull: return "gone warning's name in full";
    case Step::kPlanGone: return "plan after that refresh";
    case Step::kDestroyGone: return "destroy of the vanished";
    case Step::kDestroyUnread: return "destroy of the vanished without a refresh";
  }
  return "";
}

std::string Name(const At& at) { return StepOf(std::string(StepName(at.step)), at.argument); }

namespace {

// Steps a type cannot pass for good.
const Exceptions& CannotTable() {
  // The causes written for several entries.
  static constexpr const char* kNeverActivated =
      "the platform moves only a property activated before, and the example's property is never "
      "activated";
  static constexpr const char* kNeverMoved = "moving properties that have never been activated is not supported";
  // The keystore's own flows hold the drop; Terraform shows the warning at the resource's address.
  static constexpr const char* kFixedGoneText =
      "its gone warning is the keystore's fixed text (\"Resource Removal\"), which names no object";
  static constexpr const char* kNamesNoObject = "no gone warning (\"... not found\") at its address names it";
  static const Exceptions table{
      {"tivrak_sarn_domain",
       {Name({Step::kImportAtZero}),
        "the schema-map toolkit reads a `load_imbalance_percentage` of 0 as none, and the domain's write "
        "sends the factor only where it is set, so the platform keeps the one it holds: the apply's result "
        "is not the 0 planned, and no import of 0 follows",
        "load_imbalance_percentage: was cty.NumberIntVal(0)"}},
      {"tivrak_mtlskeystore_client_certificate_third_party", {Name({Step::kGoneNamed}), kFixedGoneText, kNamesNoObject}},
      {"tivrak_mtlskeystore_client_certificate_tivrak", {Name({Step::kGoneNamed}), kFixedGoneText, kNamesNoObject}},
      {"tivrak_mtlskeystore_client_certificate_upload",
       {Name({Step::kGoneNamed}),
        "an upload neither imports nor has an `id`: it is one version of a certificate, and no name of it is formed "
        "to look for in its warning (\"Client certificate 1001 not found\" names the certificate)",
        "no name (CLIENT_CERTIFICATE_ID,VERSION_NUMBER) is formed from its state"}},
      {"tivrak_iam_ip_allowlist",
       {Name({Step::kRefreshGone}), "the account's own switch: no platform is without it, so it is never gone",
        "tivrak_iam_ip_allowlist.example: still in state"}},
      {"tivrak_property", {Name({Step::kChange, "group_id"}), kNeverActivated, kNeverMoved}},
      {"tivrak_property_activation",
       {Name({Step::kDestroy}),
        "a change of network activates the version there in place and leaves the first network active, which no "
        "resource then holds, so the platform refuses the property's delete",
        "a property with an active version cannot be removed"}},
      {"tivrak_networklist_subscription",
       {Name({Step::kRefreshGone}),
        "the platform's answer says nothing of whom a list mails, so no read finds a subscription gone; a list "
        "made again has another ID, which plans the subscription's update",
        "tivrak_networklist_subscription.example: still in state"}},
      {"tivrak_property_bootstrap", {Name({Step::kChange, "group_id"}), kNeverActivated, kNeverMoved}},
      {"tivrak_larkflow",
       {Name({Step::kChange, "latency_profile"}),
        "a profile added to a stream whose read gives none plans nothing (the account's default stays): only a new "
        "stream takes one",
        "its diff suppression planned an invalid value for tivrak_larkflow.latency_profile"}},
      {"tivrak_dns_record",
       {Name({Step::kChange, "email_address"}), "a field of SOA records, which the example's A record never sends",
        "sent no write that carries \"ops@example.com\""}},
      {"tivrak_property_include_activation",
       {Name({Step::kChange, "group_id"}),
        "an include is activated under the group that holds it: another group names no include of its own",
        "the include is not in group grp_54321"}},
      {"tivrak_property_include_activation",
       {Name({Step::kChange, "contract_id"}),
        "an include is activated under the contract that holds it: another contract names no include of its own",
        "the include is not in contract ctr_2-ABCDE"}},
      {"tivrak_appsec_rapid_rules",
       {"member of rule_definitions[0].id changed",
        "an entry's `id` names which rapid rule of the policy it sets: another id is another rule, which the "
        "policy holds none of",
        "rapid rule does not exist"}},
      {"tivrak_quinby_application",
       {Name({Step::kChange, "domain"}),
        "the platform takes the domain as its own number for it, which no spelling of the word carries",
        "sent no write that carries \"custom\""}},
      {"tivrak_quinby_application",
       {Name({Step::kChange, "service"}),
        "a service's type picks which of the application's services the write goes to: only its status is sent",
        "sent no write that carries \"access\""}},
  };
  static const Exceptions with_fields = [] {
    Exceptions out = table;
    // Client rules no value of the argument breaks, each with why.
    static constexpr const char* kNoClone =
        "a `create_from_config_id` of 0 asks for no clone: the create makes a configuration of its own and "
        "sends no clone";
    static constexpr const char* kNoPassword =
        "an empty `password` is no password: the create sets none and sends no password change";
    for (const char* at : {"in a create", "unknown in a create"}) {
      out.insert({"tivrak_appsec_configuration",
                  {std::string("client rule CreateConfigurationClone CreateFromConfigID ") + at, kNoClone,
                   "0 at create_from_config_id"}});
      out.insert({"tivrak_iam_user",
                  {std::string("client rule SetUserPassword NewPassword ") + at, kNoPassword, "\"\" at password"}});
      out.insert({"tivrak_morvik",
                  {std::string("client rule ValidateBundle Bundle.Reader ") + at,
                   "left out, `local_bundle` is the default bundle, which the plug-in downloads: a bundle is "
                   "always sent, and the walk's machine reaches no download",
                   "left out at local_bundle"}});
    }
    for (const char* at : {"", " in a create", " unknown", " unknown in a create"}) {
      out.insert({"tivrak_appsec_rapid_rules",
                  {std::string("client rule UpdateRapidRuleActionLock Body.Enabled") + at,
                   "a rule's lock is what its definition says: without `rule_definitions` no lock is written",
                   "left out at rule_definitions"}});
    }
    out.insert({"tivrak_edge_hostname",
                {"import at false and 0 of ttl",
                 "a `ttl` of 0 is none to the toolkit, which reads a number's 0 as unset: the platform's default "
                 "time to live, which the import leaves out as a create without one does",
                 "the import stored null where the platform holds 0"}});
    out.insert({"tivrak_edge_hostname",
                {"client rule CreateEdgeHostname EdgeHostname.ProductID in a create",
                 "`product_id` is optional and computed: the toolkit plans an empty one as known only at apply, "
                 "where the create refuses it before any write",
                 "accepts \"\" at product_id"}});
    out.insert({"tivrak_property_include",
                {"client rule GetIncludeVersion Version",
                 "an update reads the include's latest version twice, the second time the version its first read "
                 "answered, which a rehearsal answers as 0: one tie cannot tell the two reads apart",
                 "held \"1\" in an update and \"0\""}});
    for (const char* op : {"DeleteAccessKeyVersion", "GetAccessKeyVersion", "GetAccessKeyVersionAssociations"}) {
      out.insert({"tivrak_cloudaccess_key",
                  {std::string("client rule ") + op + " Version",
                   "the version is the one the state holds in a slot, and which slot the configuration's "
                   "credentials pick: the state's value moves with the configuration, though no argument writes it",
                   "the version the state holds in the slot"}});
    }
    // A switch changed back where it goes back to nothing that the platform does not hold already.
    static constexpr const char* kStillActive =
        "the version stays active on the network it goes back to, so going back activates nothing";
    for (const char* type : {"tivrak_appsec_activations", "tivrak_fennics_corvane_activation",
                             "tivrak_fennics_policy_activation", "tivrak_morviks_activation",
                             "tivrak_property_activation"}) {
      out.insert({type, {Name({Step::kChangeBack, "network"}), kStillActive, "(back) sent nothing"}});
    }
    for (const char* type : {"tivrak_appsec_activations", "tivrak_fennics_corvane_activation",
                             "tivrak_morviks_activation", "tivrak_property_activation"}) {
      out.insert({type,
                  {Name({Step::kChangeAgain, "network"}),
                   "once the walk changed the network, the version is active on both: changing it again activates "
                   "nothing",
                   "(again) sent nothing"}});
    }
    // The same setting's document, its members each changed or left out.
    for (const char* member : {"enabled changed", "requestBody removed", "requestBody.type changed",
                               "requestBody.type removed", "responseBody removed", "responseBody.type changed",
                               "responseBody.type removed"}) {
      out.insert({"tivrak_appsec_advanced_settings_attack_payload_logging",
                  {std::string("member of attack_payload_logging.") + member,
                   "the walk's changes made it a policy's setting, whose document without `\"override\": true` "
                   "follows the configuration's own setting, as its page says: a member changed or left out then "
                   "plans nothing",
                   "plans no change"}});
    }
    out.insert({"tivrak_appsec_advanced_settings_attack_payload_logging",
                {Name({Step::kChangeAgain, "attack_payload_logging"}),
                 "the walk made it a policy's setting, whose document without an override follows the "
                 "configuration's, as its page says (\"For a security policy, a document without `\"override\": "
                 "true` follows the configuration's own setting: a change of it then plans nothing.\")",
                 "(again) plans no change"}});
    for (const char* type : {"tivrak_imaging_policy_image", "tivrak_imaging_policy_video"}) {
      out.insert({type,
                  {Name({Step::kChangeBack, "activate_on_production"}),
                   "the flag set back to false alone writes nothing: production keeps its version, as its page says "
                   "(\"It is possible to change it back to false only when there are any changes to the policy "
                   "qualifying it for the new version.\")",
                   "the apply of false (back) sent nothing"}});
    }
    // Computed values an update plans unknown that the fake gives back as they were, each with why
    // the platform may move them there.
    static constexpr const char* kStamped =
        "the platform stamps each update with its time and its author, which the fake keeps";
    static constexpr const char* kAuthor =
        "the platform stamps each update with its author, the same for every write of one user";
    static constexpr const char* kNullNotKept =
        "the keep-the-state modifier keeps no null: where the state holds none, every update plans it unknown, "
        "and the read gives null again";
    static constexpr const char* kFrameworkUnknown =
        "the platform's own, which an update may move (a deployment, a certificate's status, a connector's "
        "reach): computed without the keep-the-state modifier, it is planned unknown on every update";
    static constexpr const char* kLockedClone =
        "a write into a locked latest version goes to a clone of it, whose number it then holds";
    static constexpr const char* kNewVersion =
        "a change of the rules goes to a new version where the latest one has been activated";
    static constexpr const char* kConditionsOwn =
        "the platform's own for a condition written without them, which a change of the conditions moves with "
        "their place";
    static constexpr const char* kEvaluationAnew =
        "a change of the evaluation's mode starts it anew on the platform, with its rulesets and its expiry";
    static constexpr const char* kRotated =
        "an update may rotate a slot's credential (a changed key ID or secret), which makes a new version of it";
    static constexpr const char* kParentGroup = "the parent of another group is the platform's";
    static constexpr const char* kOtherNetwork =
        "a change of the flag alone reads the other network's version, which differs where staging moved on alone";
    static constexpr const char* kNewCname =
        "a hostname whose certificate type changes is activated anew, with the CNAME the platform gives it";
    static constexpr const char* kNewCertificate = "a new certificate's own, which the platform reads from it";
    // Each on the changes that may move it: every change applied in place where `on` is null,
    // else the ones it names as the failure does (OnTheChanges).
    struct Moving {
      const char* type;
      std::vector<const char*> attributes;
      const char* why;
      const char* on = nullptr;
    };
    const std::vector<Moving> moving = {
        {"tivrak_apidefinitions_api", {"latest_version"}, kLockedClone},
        {"tivrak_apidefinitions_api", {"production_version", "staging_version"}, kNullNotKept},
        {"tivrak_apidefinitions_resource_operations", {"version"}, kLockedClone},
        {"tivrak_appsec_behavioral_ddos_action", {"hostname_count", "profile_name", "sensitivity"},
         "the profile's own, which its own resource may change in the same apply: the action's read gives them "
         "again"},
        {"tivrak_appsec_behavioral_ddos_profile", {"updated_by"}, kAuthor},
        {"tivrak_appsec_behavioral_ddos_profile", {"used"},
         "whether a policy uses the profile, which the policies' own resources may change in the same apply"},
        {"tivrak_appsec_behavioral_ddos_profile", {"bypass_conditions[0].index"}, kConditionsOwn,
         "on the changes of name, description, sensitivity, hostnames, bypass_conditions[0].type, "
         "bypass_conditions[0].names, sensitivity_overrides[0].host, sensitivity_overrides[0].path, "
         "sensitivity_overrides[0].sensitivity, bypass_conditions[0].values and bypass_conditions[0].check_ips alone"},
        {"tivrak_appsec_behavioral_ddos_profile", {"bypass_conditions[0].positive_match"}, kConditionsOwn,
         "on every change applied in place but bypass_conditions[0].positive_match"},
        {"tivrak_appsec_eval", {"current_ruleset"}, kEvaluationAnew},
        {"tivrak_appsec_eval", {"eval_status", "evaluating_ruleset", "expiration_date"}, kEvaluationAnew,
         "on the change of eval_mode alone"},
        {"tivrak_appsec_rule_upgrade", {"current_ruleset", "eval_status"},
         "a change of the upgrade's mode moves the policy to another ruleset"},
        {"tivrak_appsec_url_protection_policy", {"updated_by"}, kAuthor},
        {"tivrak_appsec_waf_ai_rules", {"rule_description"}, kNullNotKept},
        {"tivrak_cloudaccess_key", {"credentials_a.version", "credentials_a.version_guid"}, kRotated,
         "on every change applied in place but credentials_a.cloud_access_key_id"},
        {"tivrak_cloudaccess_key", {"primary_guid"}, kRotated,
         "on the changes of access_key_name, credentials_b and credentials_b.cloud_access_key_id alone"},
        {"tivrak_cloudaccess_key", {"credentials_b.version", "credentials_b.version_guid"}, kRotated,
         "on the change of access_key_name alone"},
        {"tivrak_cloudcertificates_lineage", {"current_production", "current_staging", "previous_production"},
         kNullNotKept},
        {"tivrak_cloudcertificates_lineage", {"lineage_modified_by"}, kStamped},
        {"tivrak_cloudcertificates_upload",
         {"first_promoted_to_production_at", "generation_modified_by", "generation_modified_time", "generation_status"},
         "an update of only its timeouts or `acknowledge_warnings` reads the generation again, which the platform "
         "moves as it signs and deploys it"},
        {"tivrak_dns_record", {"record_sha"},
         "a hash of the record's data, planned anew on any change: `certificate` belongs to other record types, so "
         "the A record's data and its hash stay",
         "on every change applied in place but target and ttl"},
        {"tivrak_fennics_corvane", {"version"},
         "a change goes to a new version where the stored one has been activated, with its own number",
         "on every change applied in place but origin_description"},
        {"tivrak_fennics_corvane", {"warnings"},
         "a version's write is validated anew, and the platform's warnings are about its data centers",
         "on every change applied in place but origin_description, data_centers[0].origin_id, "
         "data_centers[1].origin_id and data_centers[0].liveness_hosts"},
        {"tivrak_fennics_policy", {"version"},
         "a change of an older-API policy's name or rule format may write a new version, whose number the apply "
         "gives",
         "on the changes of name and match_rule_format alone"},
        {"tivrak_harlo_dv_enrollment", {"dns_challenges", "http_challenges"},
         "a change of the certificate's request starts a new validation, whose challenges the platform issues anew",
         "on every change applied in place but sans and acknowledge_deletion_warnings"},
        {"tivrak_iam_api_client", {"actions.deactivate_all", "actions.delete", "credential.actions"},
         "what the client and its credential allow depends on the credential's status, which the change moves",
         "on the change of credential.status alone"},
        {"tivrak_iam_api_client", {"group_access.groups[0].parent_group_id"}, kParentGroup,
         "on the change of group_access.groups[0].group_id alone"},
        {"tivrak_iam_api_client", {"group_access.groups[0].sub_groups[0].parent_group_id"}, kParentGroup,
         "on the change of group_access.groups[0].sub_groups[0].group_id alone"},
        {"tivrak_imaging_policy_image", {"version"}, kOtherNetwork, "on the change of activate_on_production alone"},
        {"tivrak_imaging_policy_video", {"version"}, kOtherNetwork, "on the change of activate_on_production alone"},
        {"tivrak_larkflow", {"integration_type", "modified_by"},
         "planned anew with each change of the stream's settings, which makes a new version of the stream",
         "on every change applied in place but active"},
        {"tivrak_mtlstruststore_ca_set", {"allow_insecure_sha1"},
         "a change of the set's content makes a new version, which holds the platform's own value where the "
         "configuration writes none",
         "on every change applied in place but allow_insecure_sha1"},
        {"tivrak_mtlstruststore_ca_set", {"version_modified_by"}, kStamped},
        {"tivrak_property", {"latest_version"}, kNewVersion},
        {"tivrak_property_include", {"latest_version"}, kNewVersion},
        {"tivrak_property_hostname_bucket", {"hostnames[\"downloads.example.com\"].cname_to"}, kNewCname,
         "on the change of hostnames.downloads.example.com.cert_provisioning_type alone"},
        {"tivrak_property_hostname_bucket", {"hostnames[\"files.example.com\"].cname_to"}, kNewCname,
         "on the change of hostnames.files.example.com.cert_provisioning_type alone"},
        {"tivrak_quinby_application",
         {"app_deployed", "app_operational", "app_status", "cert", "cert_body", "oidc", "oidcclients", "orig_tls",
          "origin_host", "origin_port", "saml", "wsfed"},
         kFrameworkUnknown},
        {"tivrak_quinby_application",
         {"advanced_settings", "advanced_settings_generated.edge_cookie_key", "advanced_settings_generated.qelt_key",
          "advanced_settings_generated.qelt_nonce", "advanced_settings_generated.sla_object_url"},
         kFrameworkUnknown,
         "on every change applied in place but advanced_settings, app_authentication[0].app_directories[0].enable_mfa "
         "and app_authentication[0].app_directories[0].app_groups[0].enable_mfa"},
        {"tivrak_quinby_application", {"cert_type"}, kFrameworkUnknown,
         "on the changes of name, description and host alone"},
        {"tivrak_quinby_application", {"tls_suite_name"}, kFrameworkUnknown,
         "on every change applied in place but tls_suite_name, advanced_settings, "
         "app_authentication[0].app_directories[0].enable_mfa and "
         "app_authentication[0].app_directories[0].app_groups[0].enable_mfa"},
        {"tivrak_quinby_application", {"domain_suffix"}, "the platform derives it anew from a changed host",
         "on the change of host alone"},
        {"tivrak_quinby_ca_certificate",
         {"app_count", "apps", "cert_idps", "client_cert_idps", "days_left", "dir_count", "expired_at", "idps",
          "issued_at", "issuer", "modified_at", "saml_cert_idps", "saml_custom_sign_cert_idps", "status"},
         kFrameworkUnknown},
        {"tivrak_quinby_custom_app_certificate",
         {"app_count", "apps", "cert_idps", "client_cert_idps", "days_left", "deploy_status", "dir_count", "expired_at",
          "idps", "issued_at", "issuer", "modified_at", "saml_cert_idps", "saml_custom_sign_cert_idps", "status"},
         kFrameworkUnknown},
        {"tivrak_quinby_ca_certificate", {"cn", "subject"}, kNewCertificate, "on the change of cert alone"},
        {"tivrak_quinby_custom_app_certificate", {"cn", "subject"}, kNewCertificate,
         "on every change applied in place but name"},
        {"tivrak_quinby_connector",
         {"download_url", "os_version", "private_ip", "public_ip", "reach", "region", "state"}, kFrameworkUnknown},
    };
    static std::deque<std::string> texts;  // what each entry's failure holds, kept for the entries
    for (const Moving& m : moving) {
      for (const char* a : m.attributes) {
        const std::string on = m.on ? m.on : "on every change applied in place";
        out.insert({m.type, {Name({Step::kUnmoved, a}), m.why,
                             texts.emplace_back(std::string(a) + " was planned unknown " + on + ", and the apply")
                                 .c_str()}});
      }
    }
    for (const char* field : {"algorithm", "digest_type", "expiry", "fingerprint_type", "flags", "iterations", "keytag",
                              "labels", "match_type", "nxdomain_ttl", "order", "original_ttl", "port", "preference",
                              "priority", "priority_increment", "protocol", "refresh", "retry", "selector", "subtype",
                              "svc_priority", "type_value", "usage", "weight"}) {
      out.insert({"tivrak_dns_record",
                  {Name({Step::kChange, field}),
                   "a field of other record types, which the second configuration's TXT record never sends",
                   "sent no write that carries 1:"}});
    }
    // The same fields given to the TXT record: its import reads back what a TXT record holds.
    static constexpr const char* kOtherRecordTypes =
        "a field of other record types, which the second configuration's TXT record does not hold: no import "
        "reads it back";
    out.insert({"tivrak_dns_record",
                {Name({Step::kImportChanged}), kOtherRecordTypes, "certificate (null planned as \"Example\")"}});
    for (const char* field : {"certificate", "digest", "expiration", "fingerprint", "flagsnaptr", "hardware",
                              "inception", "key", "mailbox", "name_server", "next_hashed_owner_name", "regexp",
                              "replacement", "salt", "service", "signature", "signer", "software", "svc_params",
                              "target_name", "txt", "type_bitmaps", "type_covered", "type_mnemonic"}) {
      out.insert({"tivrak_dns_record",
                  {Name({Step::kImportChanged, field}), kOtherRecordTypes,
                   texts.emplace_back(std::string(field) + " (imported null, created \"Example\")").c_str()}});
    }
    // Every argument they take is written as a reference to the example's other objects (the
    // configuration, the policy, the items in their order), whose changes are their own walks'.
    for (const char* type : {"tivrak_appsec_bypass_network_lists", "tivrak_kelvor_user_allow_list",
                             "tivrak_truvam_content_protection_rule_sequence",
                             "tivrak_truvam_custom_bot_category_item_sequence",
                             "tivrak_truvam_custom_bot_category_sequence", "tivrak_truvam_custom_client_sequence"}) {
      out.insert({type,
                  {Name({Step::kChange}),
                   "every argument it takes is a reference to the example's other objects, whose changes are their "
                   "own, and a second configuration cannot refer to them",
                   "no argument a user may write was set or changed"}});
    }
    return out;
  }();
  return with_fields;
}

// Each of the type's objects has left the state.
std::string Dropped(const tfdriver::RunResult& r, const tfdriver::Driver& d,
                    const std::map<std::string, std::string>& names) {
  std::string out;
  for (const auto& [a, name] : names) {
    if (d.state().Find(a)) out += a + ": still in state\n";
  }
  return out.empty() ? "" : out + r.Report();
}

}  // namespace

// ---- the walk ----

void Sweep::Play() {
  const std::string& cfg = config();
  Renew();
  tfdriver::Driver d = NewDriver();
  if (Check({Step::kApply}, Failed(d.Apply(cfg)))) return;
  const tfdriver::State stored = d.state();
  std::map<std::string, value::Value> created;  // what the create stored in each of the type's objects
  for (const std::string& a : ex().main_addresses) {
    if (std::optional<value::Value> v = d.StateValue(a)) created.emplace(a, *std::move(v));
  }
  const std::map<std::string, std::string> names = GoneNames(t(), d, ex().main_addresses);
  const bool steady = PlannedAgain(d, cfg);
  std::string current = cfg;
  if (steady && t().importable) Import(d, cfg, created, Step::kImport);
  if (steady) current = Changes(d, cfg);
  if (steady && t().importable) current = ImportedAfterTheChanges(d, current, created);
  if (steady) Members(d, current);
  if (steady) ClientRules(d, Json::parse(current));
  if (steady && t().importable) ImportedAtZero(d, Json::parse(current));
  Check({Step::kDestroy}, DestroyOwnFirst(d, p().fp, current, t()));
  DestroyedAfterActivation();
  Vanished(cfg, stored, names);
  if (steady) ClientRulesInACreate();
}

bool Sweep::PlannedAgain(tfdriver::Driver& d, const std::string& cfg) {
  return !Check({Step::kPlanAgain}, [&] {
    const size_t since = p().fp.RequestCount();
    std::string h = NotEmpty(d.Plan(cfg), "the plan after the apply");
    if (h.empty()) {
      if (h = Failed(d.Refresh(cfg)); !h.empty()) h = "the refresh after the apply:\n" + h;
    }
    if (h.empty()) h = NotEmpty(d.Plan(cfg), "the plan after the refresh");
    return h + Wrote(p().fp, since, "the plans and the refresh after the apply");
  }());
}

std::string Sweep::ImportedAfterTheChanges(tfdriver::Driver& d, std::string current,
                                           const std::map<std::string, value::Value>& created) {
  std::map<std::string, value::Value> changed;
  if (!refused_switches_.empty()) current = MadeWithRefusedSwitches(d, current);
  for (const std::string& a : ex().main_addresses) {
    if (std::optional<value::Value> v = d.StateValue(a)) changed[a] = *std::move(v);
  }
  if (changed != created && !Check({Step::kImportChanged}, Failed(d.Refresh(current)))) {
    Import(d, current, changed, Step::kImportChanged);
  }
  return current;
}

void Sweep::Import(tfdriver::Driver& d, const std::string& cfg,
                   const std::map<std::string, value::Value>& wanted, Step step) {
  const tfdriver::State before = d.state();
  std::map<std::string, value::Value> imported;
  const bool planned = !Check({step}, [&]() -> std::string {
    const size_t since = p().fp.RequestCount();
    for (const std::string& a : ex().main_addresses) {
      const std::optional<value::Value> state = d.StateValue(a);
      if (!state || !wanted.count(a)) return a + ": not in state";
      const std::optional<std::string> id = t().import_id.Of(*state);
      if (!id) return a + ": no import ID (" + t().import_id.Form() + ") is formed from its state";
      d.StateRm(a);
      if (std::string h = Failed(d.Import(cfg, a, *id)); !h.empty())
        return "importing " + a + " as " + *id + ":\n" + h;
      if (std::string h = Wrote(p().fp, since, "importing " + a + " as " + *id); !h.empty()) return h;
      const std::optional<value::Value> stored = d.StateValue(a);
      if (!stored) return a + ": not in state after its import";
      for (const auto& [name, why] : ImportedOtherwise(wanted.at(a), *state, *stored, t())) {
        Check({step, InBlock(a, name)}, a + ": the import stored otherwise than " +
                                            (step == Step::kImport ? "the create" : "the changes before it") +
                                            ": " + why + ", which its ImportStores does not declare");
      }
      imported.emplace(a, *stored);
    }
    const tfdriver::RunResult r = d.Plan(cfg);
    if (std::string h = Wrote(p().fp, since, "the plan after the import"); !h.empty()) return h;
    return PlannedAfterImport(r, ex().main_addresses, t());
  }());
  if (step == Step::kImport) imported_first_ = imported;
  if (planned)
    Generated(d, cfg, imported, step == Step::kImport ? Step::kGenerated : Step::kGeneratedChanged);
  d.state() = before;
}

void Sweep::Generated(tfdriver::Driver& d, const std::string& cfg,
                      const std::map<std::string, value::Value>& imported, Step step) {
  const std::vector<std::string> left = t().LeftOutWhenGenerated(), unread = t().UnreadWhenImported();
  const std::set<std::string> fill_in(left.begin(), left.end());
  std::set<std::string> secrets = fill_in;  // what a user fills in where the import reads the rest
  for (const std::string& name : unread) secrets.erase(name);
  Json generated = Json::parse(cfg), as_written = generated;
  std::string bodies, named;
  for (const auto& [a, stored] : imported) {
    const Json body = GeneratedBody(t().schema.block, stored);
    named += WrittenThoughLeftOut(body, unread);
    generated = WithGenerated(generated, a, body, fill_in);
    as_written = WithGenerated(as_written, a, body, secrets);
    bodies += a + ": " + body.dump() + "\n";
  }
  const size_t since = p().fp.RequestCount();
  const tfdriver::RunResult r = d.Plan(generated.dump());
  std::string h = Wrote(p().fp, since, "the plan of the generated configuration");
  if (h.empty()) h = PlannedAfterImport(r, ex().main_addresses, t());
  Check({step}, h.empty() && named.empty() ? "" : named + h + "generated:\n" + bodies);
  if (unread.empty()) return;
  // One only the plug-in reads (never sent) that it fills in where it is null plans what its default
  // names, which no walk reaches (a code bundle the plan downloads); its line says the default.
  for (const std::string& name : unread) {
    const AttrFacts* f = FactsOf(t(), name);
    if (f && !f->default_value.empty() && NeverReceived(t(), name)) {
      return Line(std::string(StepName(step == Step::kGenerated ? Step::kGeneratedAsWritten
                                                                : Step::kGeneratedAsWrittenChanged)),
                  "not planned: `" + name + "` left null takes its default, " + f->default_value);
    }
  }
  // As Terraform writes it, before the user fills in what the import cannot read: planned as after
  // the import, or refused only for an argument the page lists as one a configuration must write.
  const size_t before = p().fp.RequestCount();
  const tfdriver::RunResult w = d.Plan(as_written.dump());
  std::string how = Wrote(p().fp, before, "the plan of the generated configuration as written");
  if (how.empty()) {
    how = w.ok() ? PlannedAfterImport(w, ex().main_addresses, t()) : RefusedBeyondRequired(w, t(), unread);
  }
  const Step as = step == Step::kGenerated ? Step::kGeneratedAsWritten : Step::kGeneratedAsWrittenChanged;
  if (!how.empty()) how = "with " + NameList(unread, "and") + " null, as Terraform writes them:\n" + how;
  Check({as}, how);
}

std::string Sweep::MadeWithRefusedSwitches(tfdriver::Driver& d, const std::string& cfg) {
  Json next = Json::parse(cfg);
  std::vector<std::string> names;
  for (const auto& [a, v] : refused_switches_) {
    next[a.where] = v;
    names.push_back(NameOf(a));
  }
  const tfdriver::State before = d.state();
  tfdriver::RunResult made = d.Apply(next.dump(), {.replace = ex().main_addresses});
  if (!made.ok()) {
    // A check of the type's may take a replacement for an update: the objects are destroyed
    // (left out of the configuration) and made anew instead.
    d.state() = before;
    ForgetHeard();
    Json without = next;
    for (const std::string& a : ex().main_addresses) {
      if (const std::optional<Pointer> at = BodyAt(without, a)) {
        Json& parent = without[at->parent_pointer()];
        if (parent.is_object()) parent.erase(at->back());
      }
    }
    made = d.Apply(without.dump());
    if (made.ok()) made = d.Apply(next.dump());
  }
  const tfdriver::RunResult after = made.ok() ? d.Plan(next.dump()) : made;
  if (!after.Empty()) {
    const std::vector<tfdriver::Problem> errors = after.Errors();
    Line(Join(names, ", ", " and "),
         (made.ok() ? "made anew with it, and planned again" : "refused at a create too") +
             (errors.empty() ? std::string() : " (\"" + errors.front().summary + "\")") +
             ", not imported made so");
    Realign(d, before, cfg);
    return cfg;
  }
  Line(Join(names, ", ", " and "), "made anew with it, to be imported so");
  return next.dump();
}

void Sweep::Members(tfdriver::Driver& d, const std::string& cfg) {
  DocumentMembers m(
      t(), ex().main_addresses, d, p().fp, cfg,
      {.check = [this](const std::string& at, std::string how) { return Check(at, std::move(how)); },
       .forget_heard = [this] { ForgetHeard(); }});
  for (const std::string& path : m.Undeclared()) Line("member of " + path, "no record declared: none added");
  InBatches(
      m.Planned(), [&](const std::vector<const MemberCase*>& b) { return m.AtOnce(b); },
      [&](const MemberCase& c) { Check(c.Name(), m.Alone(c)); });
  for (const auto& [what, how] : m.Lines()) Line(what, how);
}

void Sweep::DestroyedAfterActivation() {
  Outcome out;
  activated::DestroysAfterActivation(
      t(), ex(),
      [&] {
        Renew();
        return NewDriver();
      },
      out);
  for (const auto& [what, how] : out.lines) Line(what, how);
  for (auto& [at, how] : out.failed) Check(at, std::move(how));
}

void Sweep::Vanished(const std::string& cfg, const tfdriver::State& stored,
                     const std::map<std::string, std::string>& names) {
  Renew(fakeplatform::Seeds::kOtherIDs);
  tfdriver::Driver gone = NewDriver();
  gone.state() = stored;
  const size_t since = p().fp.RequestCount();
  const tfdriver::RunResult refreshed = gone.Refresh(cfg);
  const bool dropped =
      !Check({Step::kRefreshGone}, (refreshed.ok() ? Dropped(refreshed, gone, names) : refreshed.Report()) +
                                       Wrote(p().fp, since, "the refresh"));
  if (refreshed.ok()) {
    // Each object the refresh dropped says so, naming itself as the user imports it again.
    std::map<std::string, std::string> left;
    for (const auto& [a, name] : names) {
      if (!gone.state().Find(a)) left.emplace(a, name);
    }
    const GoneNaming named = GoneNamed(t(), refreshed.Warnings(), left);
    Check({Step::kGoneNamed}, named.unnamed.empty() ? "" : named.unnamed + refreshed.Report());
    Check({Step::kGoneNamedInFull}, named.partly.empty() ? "" : named.partly + refreshed.Report());
  }
  if (dropped) {  // else the plan after it is not played
    Check({Step::kPlanGone}, [&] {
      const size_t before = p().fp.RequestCount();
      const tfdriver::RunResult r = gone.Plan(cfg);
      if (std::string h = Wrote(p().fp, before, "the plan"); !h.empty()) return h + r.Report();
      if (!r.ok()) return r.Report();
      for (const std::string& a : ex().main_addresses) {
        const tfdriver::Change* c = r.FindChange(a);
        if (!c || c->action != tfdriver::Action::kCreate) return a + ": not created again\n" + r.Report();
      }
      return std::string();
    }());
  }
  for (const Step s : {Step::kDestroyGone, Step::kDestroyUnread}) {
    tfdriver::Driver destroying = NewDriver();
    destroying.state() = stored;
    Check({s}, NothingLeft(destroying.Destroy(cfg, {.replace = {}, .refresh = s == Step::kDestroyGone}),
                           destroying));
  }
}

namespace {

[[maybe_unused]] const bool kSweepTables = RegisterTables("sweep", {Kind::kResource}, &CannotTable);

// ---- every resource type served ----

class ResourceSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(ResourceSweep, ItsExampleLivesItsWholeLife) {
  RunWalk<Sweep>(Kind::kResource, GetParam(), CannotTable(), "change");
}

INSTANTIATE_TEST_SUITE_P(Resources, ResourceSweep, ::testing::ValuesIn(ShardedByProduct()), CaseName());

}  // namespace
}  // namespace tivrak::docsgen::lifecycle::sweep
