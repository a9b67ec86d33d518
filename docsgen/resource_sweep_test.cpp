// Every resource type the plug-in serves, taken from the registry, run through its whole life as
// its page shows it, one walk per type (docsgen/walk.h):
//
// - its example (examples/resources/<type>, every use) is applied against its product's fake and
//   planned with nothing to do, before and after a refresh that stores what the platform reads;
// - each of the type's objects is forgotten and imported by the ID its state forms (the type's
//   declared import ID, TypeInfo::import_id), and the plan after that is empty, or differs only
//   in what the type's ImportStores declares; the configuration Terraform generates from what
//   the import stored (lifecycle::GeneratedBody), with what a user fills in there, plans nothing;
// - each argument its example writes as a literal is changed, one at a time, and applied: the
//   apply sends the platform a write (or replaces the object, or a declared rule refuses the
//   change, or the argument is one the platform never receives), and the next plan is empty;
// - where the changes left other values than the create stored, the objects are refreshed and
//   imported again, held to what the changes stored as the first import is to what the create
//   stored, and their generated configuration planned again;
// - each member of the JSON documents the configuration then writes is removed, changed and added
//   alone (lifecycle/documents.h): each is sent, read back as written and planned empty;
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
#include "docsgen/walk.h"
#include "testing/tfdriver/command.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

// The walks, in the order they are played.
enum class Step {
  kApply,          // the example applied
  kPlanAgain,      // a plan after it, a refresh and a plan from what the refresh stored: nothing to do
  kImport,         // the type's objects forgotten, imported by the ID their state forms, and planned
  kGenerated,      // the configuration Terraform generates from that import, planned
  kChange,         // one argument changed, applied and planned
  kChangeBack,     // a switch the example writes, changed in place, set back as it was written
  kChangeAgain,    // an argument whose change was the first in place on its object, changed after another's
  kUnmoved,        // a computed value that change planned unknown, given back as it was
  kImportChanged,  // the objects imported again, with what the changes left
  kGeneratedChanged,  // the configuration Terraform generates from that import, planned
  kDestroy,           // its destroy
  kRefreshGone,       // the stored state refreshed on the platform that no longer holds it
  kGoneNamed,         // that refresh's gone warnings name each object dropped, as it is imported again
  kGoneNamedInFull,   // by the whole import ID, not its leading parts only
  kPlanGone,          // the plan after that refresh
  kDestroyGone,       // a destroy of the stored state
  kDestroyUnread,     // a destroy of the stored state without a refresh
};

std::string_view StepName(Step s) {
  switch (s) {
    case Step::kApply: return "apply";
    case Step::kPlanAgain: return "plan after apply";
    case Step::kImport: return "import";
    case Step::kGenerated: return "generated configuration";
    case Step::kChange: return "change";
    case Step::kChangeBack: return "change back";
    case Step::kChangeAgain: return "change again";
    case Step::kUnmoved: return "planned unknown";
    case Step::kImportChanged: return "import after the changes";
    case Step::kGeneratedChanged: return "generated configuration after the changes";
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

// Where a type fails: a step, and for a change the argument changed, in Terraform's display form
// within its block ("timeouts[0].default").
struct At {
  Step step = Step::kApply;
  std::string argument{};
};

std::string Name(const At& at) { return StepOf(std::string(StepName(at.step)), at.argument); }

// The changes that planned a value unknown (`on`) among every change applied in place, as its
// failure names them: all of them, all but a few, or the few alone.
std::string OnTheChanges(const std::vector<std::string>& on, const std::vector<std::string>& in_place) {
  if (on.size() == in_place.size()) return "on every change applied in place";
  if (on.size() * 2 > in_place.size()) {
    std::vector<std::string> others;
    for (const std::string& c : in_place) {
      if (std::find(on.begin(), on.end(), c) == on.end()) others.push_back(c);
    }
    return "on every change applied in place but " + Join(others, ", ", " and ");
  }
  return (on.size() == 1 ? "on the change of " : "on the changes of ") + Join(on, ", ", " and ") + " alone";
}

void AddOnce(std::vector<std::string>& to, const std::string& name) {
  if (std::find(to.begin(), to.end(), name) == to.end()) to.push_back(name);
}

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

// ---- the walk ----

class Sweep : public Walk {
 public:
  // Every apply's result of the type is held to its plan: Terraform only logs a legacy-typed
  // result that differs, and whatever read the planned value in the same apply was given another.
  Sweep(const Walked& w, const Tables& tables) : Walk(w, tables) {
    options().results_held_to_plan = [name = t().name](std::string_view type) { return type == name; };
  }

  void Play() override {
    const std::string& cfg = config();
    Renew();
    tfdriver::Driver d = NewDriver();
    client_rules_.Record(p(), t().name);
    if (Check({Step::kApply}, Failed(d.Apply(cfg)))) return;
    client_rules_.Saw(Json::parse(cfg), WrittenValues(WrittenByExample(ex(), t()), d));
    const tfdriver::State stored = d.state();
    std::map<std::string, value::Value> created;  // what the create stored in each of the type's objects
    for (const std::string& a : ex().main_addresses) {
      if (std::optional<value::Value> v = d.StateValue(a)) created.emplace(a, *std::move(v));
    }
    const std::map<std::string, std::string> names = GoneNames(t(), d, ex().main_addresses);
    const bool steady = !Check({Step::kPlanAgain}, [&] {
      const size_t since = p().fp.RequestCount();
      std::string h = NotEmpty(d.Plan(cfg), "the plan after the apply");
      if (h.empty()) {
        if (h = Failed(d.Refresh(cfg)); !h.empty()) h = "the refresh after the apply:\n" + h;
      }
      if (h.empty()) h = NotEmpty(d.Plan(cfg), "the plan after the refresh");
      return h + Wrote(p().fp, since, "the plans and the refresh after the apply");
    }());
    std::string current = cfg;
    if (steady && t().importable) Import(d, cfg, created, Step::kImport);
    if (steady) current = Changes(d, cfg);
    client_rules_.Stop();
    // Imported again where the changes left other values than the create stored, after a refresh
    // as the first import is: what a user who changed the object and imports it meets.
    if (steady && t().importable) {
      std::map<std::string, value::Value> changed;
      if (!refused_switches_.empty()) current = MadeWithRefusedSwitches(d, current);
      for (const std::string& a : ex().main_addresses) {
        if (std::optional<value::Value> v = d.StateValue(a)) changed[a] = *std::move(v);
      }
      if (changed != created && !Check({Step::kImportChanged}, Failed(d.Refresh(current)))) {
        Import(d, current, changed, Step::kImportChanged);
      }
    }
    if (steady) Members(d, current);
    if (steady) BrokenClientRules(d, Json::parse(current));
    Check({Step::kDestroy}, DestroyOwnFirst(d, p().fp, current, t()));
    DestroyedAfterActivation();
    Vanished(cfg, stored, names);
    if (steady) FreshClientRules(Json::parse(current));
  }

 private:
  using Walk::Check;
  bool Check(const At& at, std::string how) { return Walk::Check(Name(at), std::move(how)); }

  // Each of the type's objects imported by the ID its state forms, at `step`: the import writes
  // nothing and stores what `wanted` holds for it (what the create stored, or what the changes
  // left) or what the state held before it (the refresh after the create), and the plan of `cfg`
  // after it writes nothing and is empty, but for what the type's ImportStores declares. Then the
  // configuration Terraform generates from what it stored (Generated). The state is put back
  // after.
  void Import(tfdriver::Driver& d, const std::string& cfg, const std::map<std::string, value::Value>& wanted,
              Step step) {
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
          Check({step, InBlock(a, name)},
                a + ": the import stored otherwise than " +
                    (step == Step::kImport ? "the create" : "the changes before it") + ": " + why +
                    ", which its ImportStores does not declare");
        }
        imported.emplace(a, *stored);
      }
      const tfdriver::RunResult r = d.Plan(cfg);
      if (std::string h = Wrote(p().fp, since, "the plan after the import"); !h.empty()) return h;
      return PlannedAfterImport(r, ex().main_addresses, t());
    }());
    if (planned)
      Generated(d, cfg, imported, step == Step::kImport ? Step::kGenerated : Step::kGeneratedChanged);
    d.state() = before;
  }

  // The configuration `terraform plan -generate-config-out` writes from what the import stored
  // (GeneratedBody) in place of each of the type's blocks, what the user fills in there
  // (TypeInfo::LeftOutWhenGenerated) written as `cfg` writes it: accepted, and planned as the plan
  // after the import is, nothing written.
  void Generated(tfdriver::Driver& d, const std::string& cfg,
                 const std::map<std::string, value::Value>& imported, Step step) {
    const std::vector<std::string> left = t().LeftOutWhenGenerated();
    const std::set<std::string> fill_in(left.begin(), left.end());
    Json generated = Json::parse(cfg);
    std::string bodies, named;
    for (const auto& [a, stored] : imported) {
      const Json body = GeneratedBody(t().schema.block, stored);
      named += WrittenThoughLeftOut(body, t().UnreadWhenImported());
      generated = WithGenerated(generated, a, body, fill_in);
      bodies += a + ": " + body.dump() + "\n";
    }
    const size_t since = p().fp.RequestCount();
    const tfdriver::RunResult r = d.Plan(generated.dump());
    std::string h = Wrote(p().fp, since, "the plan of the generated configuration");
    if (h.empty()) h = PlannedAfterImport(r, ex().main_addresses, t());
    Check({step}, h.empty() && named.empty() ? "" : named + h + "generated:\n" + bodies);
  }

  // `cfg` with the switches an update refused set, its objects made anew with them (a
  // replacement), so that the import after the changes holds what a create with them stored; `cfg`
  // as it was where a create refuses them too, and the state and platform put back.
  std::string MadeWithRefusedSwitches(tfdriver::Driver& d, const std::string& cfg) {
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

  // What a step names within the type's blocks: a path within the block, and for a block of
  // another use than the first its address before it.
  std::string InBlock(const std::string& address, const std::string& path) const {
    return address == ex().main_addresses.front() ? path : address + "." + path;
  }
  // How an argument's change is named.
  std::string NameOf(const Argument& a) const { return InBlock(a.address, a.path); }

  // The second configuration's values within `a` (a container it adds), by display path.
  std::map<std::string, Json> GivenWithin(const Argument& a) const {
    std::map<std::string, Json> out;
    for (const auto& [key, v] : given_) {
      if (key.first == a.address &&
          (key.second.starts_with(a.path + ".") || key.second.starts_with(a.path + "["))) {
        out.emplace(key.second, v);
      }
    }
    return out;
  }

  // The value a change gives an argument, where it came from, and what the platform held there.
  struct Chosen {
    std::optional<Json> value{};  // none: no value derives
    std::string from{};           // "derived", "set", "second configuration"
    bool guessed = false;         // a part of it came from its kind alone (Made)
    Json stored{};                // what the platform holds there before the change
    std::string unchanged{};      // why the argument is not changed at all, where it is not
  };
  // The value for `a` on the configuration `current`: the second configuration's where it gives
  // one that differs, else one derived from the written value (around its references), else one
  // made for it. The second configuration's entries it looked at go to `used`.
  Chosen Choose(const Argument& a, const Json& current, const tfdriver::Driver& d,
                std::set<std::pair<std::string, std::string>>& used) const {
    const AttrFacts* facts = FactsOf(t(), a.schema);
    const Json now = current.contains(a.where) ? current.at(a.where) : Json();
    Chosen c{.from = a.written ? "derived" : "set", .stored = now.is_null() ? StoredAt(d, a) : now};
    const auto declared = given_.find({a.address, a.path});
    if (declared != given_.end()) used.insert(declared->first);
    if (declared != given_.end() && declared->second != now) {
      c.value = declared->second;
      c.from = "second configuration";
    } else if (!now.is_null() && !(now.is_structured() && now.empty()) && IsLiteral(now)) {
      c.value = Derived(now, facts);
    } else if (!now.is_null() && !IsLiteral(now)) {
      c.value = DerivedAround(now, facts);
      if (!c.value) c.unchanged = "written as a reference to another object, whose change is its own";
    } else {
      const std::map<std::string, Json> within = GivenWithin(a);
      for (const auto& [path, v] : within) used.insert({a.address, path});
      c.value = Made(a, t(), c.stored, within, &c.guessed);
    }
    return c;
  }

  // The containers the walk made, by the block's address and the container's display path.
  using Containers = std::map<std::pair<std::string, std::string>, Container>;

  // What an apply of a change did.
  struct Applied {
    Json next{};  // the configuration applied
    tfdriver::RunResult run{};
    std::vector<fakeplatform::RecordedRequest> writes{};
    tfdriver::Action action =
        tfdriver::Action::kNoOp;  // of the argument's object, kNoOp where none is planned
    bool replaces = false;
  };
  // `current` with `a` set to `value` (Writing: in the container the walk made for it, which comes
  // back where an alternative took it away), applied.
  Applied Apply(tfdriver::Driver& d, const Argument& a, const Json& current, const Containers& made,
                const Json& value) {
    std::vector<Container> within;
    if (const auto c = made.find({a.address, a.within}); c != made.end()) within.push_back(c->second);
    Applied out{.next = Edited(current, Writing(t(), current, a, value, within))};
    const size_t since = p().fp.RequestCount();
    client_rules_.Skip();
    out.run = d.Apply(out.next.dump());
    out.writes = WritesOf(p().fp, since);
    client_rules_.Saw(out.next, WrittenValues(a, value, current.contains(a.where) ? current.at(a.where) : Json()));
    if (const tfdriver::Change* c = out.run.FindChange(a.address)) out.action = c->action;
    out.replaces = tfdriver::IsReplace(out.action);
    return out;
  }

  // How a change ended: one of the four ways it may (`did`, what the line says; `refused` by a
  // declared rule, which leaves the configuration as it was), or its failure, after which the
  // state and the platform are put back where `realign` says so.
  struct Ended {
    std::string did{}, failure{};
    bool refused = false, realign = false;
  };
  Ended HowItEnded(tfdriver::Driver& d, const Argument& a, const Chosen& c, const Applied& applied) {
    const std::string leaf = a.schema.substr(a.schema.rfind('.') + 1);
    const std::optional<Needle> needle = Leaf(c.stored, *c.value, leaf);
    const std::string value = c.value->dump() + " (" + c.from + ")";
    if (!applied.run.ok()) {
      // A refusal of a guess (a word where a pattern is asked) says nothing of the argument; one
      // of what it is set beside does.
      const std::vector<tfdriver::Problem> errors = applied.run.Errors();
      const std::string top = a.schema.substr(0, a.schema.find('.'));
      // A rule across attributes refuses the argument beside another, whatever its value.
      const bool across = std::any_of(t().rules.begin(), t().rules.end(), [&](const Rule& r) {
        const std::set<std::string> about = RuleIsAbout(r);
        return r.kind == Rule::Kind::kDeclared && about.count(top) && about.size() > 1;
      });
      // One that refuses any change of it refuses the guess as a change, whatever its value.
      const std::vector<value::Rule> placing = Placing(t());
      const bool unchangeable = std::any_of(placing.begin(), placing.end(), [&](const value::Rule& r) {
        const std::vector<std::string> s = r.Subjects();
        return r.kind() == value::Rule::Kind::kNotChangeable &&
               std::find(s.begin(), s.end(), a.schema) != s.end();
      });
      const bool at_guess =
          c.guessed && !across && !unchangeable &&
          std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
            return e.path && !e.path->steps().empty() && e.path->steps().front().name == top;
          });
      if (!at_guess && RefusedByRule(applied.run, a, !applied.writes.empty(), placing)) {
        return {.did = "refused by a declared rule", .refused = true};
      }
      return {
          .failure = (applied.replaces ? "the replacement's apply failed for " : "applying ") + value +
                     (c.guessed ? ", a value of its kind alone: give one the type takes in docsgen/changes/" +
                                      t().name + ".tf"
                                : "") +
                     ":\n" + PlacedByNoRule(applied.run, placing) + applied.run.Report(),
          .realign = true};
    }
    // A replacement deletes the object and what it holds: only a change declared to replace may.
    if (applied.replaces && !MayReplace(t(), a.schema)) {
      return {
          .failure =
              value + " replaces the object, which nothing declares of " + a.path +
              " (ForceNew, RequiresReplace, value::Stated::Replaces): its change is to update it in place\n" +
              applied.run.Report(),
          .realign = true};
    }
    const bool never_sent = NeverReceived(t(), a.schema);
    std::string did;
    if (applied.action == tfdriver::Action::kNoOp) {
      if (never_sent) {
        did = "plans nothing (never sent on its own)";
      } else if (!needle) {
        did = "adds nothing of its own";  // a block or object with nothing in it to send
      } else {
        return {.failure =
                    value +
                    " plans no change: the type declares it never sent on its own, or docsgen/changes/" +
                    t().name + ".tf gives a value that differs\n" + applied.run.Report()};
      }
    } else if (applied.action == tfdriver::Action::kUpdate || applied.replaces) {
      if (never_sent) {
        did = "never sent";
      } else if (needle && !Carries(applied.writes, *needle)) {
        return {.failure = "the apply of " + value +
                           (applied.replaces ? ", which replaces the object," : "") +
                           (applied.writes.empty() ? " sent nothing"
                                                   : " sent no write that carries " + needle->value.dump()) +
                           ":\n" + Shown(applied.writes) + applied.run.Report(),
                .realign = true};
      } else {
        did = applied.replaces ? "replaces" : "sent";
      }
    } else {
      return {.failure = value + " plans " + std::string(tfdriver::ActionName(applied.action)) + "\n" +
                         applied.run.Report(),
              .realign = true};
    }
    if (applied.action == tfdriver::Action::kUpdate) Unmoved(d, a, applied.run);
    const size_t since = p().fp.RequestCount();
    if (std::string h =
            NotEmpty(d.Plan(applied.next.dump()), "the plan after changing " + a.path + " to " + value) +
            Wrote(p().fp, since, "the plan after changing " + a.path);
        !h.empty()) {
      return {.failure = std::move(h), .realign = true};
    }
    return {.did = std::move(did)};
  }

  // Each rule the API clients applied to a write of the type, broken at the argument it was traced
  // to and planned on the configuration the changes left (lifecycle/client_rules.h): the breaks
  // together, a failing batch in halves, each refused at its argument.
  void BrokenClientRules(tfdriver::Driver& d, const Json& current) {
    const ClientBreaks cb = BreaksOf(client_rules_, current);
    PlayBreaks(
        d, current, cb, [](const ClientBreak& b) { return b.Name(); }, "",
        [&](const ClientBreak& b) { return ClientBreakAlone(d, current, b); });
    for (const auto& [what, how] : cb.lines) Line("client rule " + what, how);
  }
  // The breaks of `cb` planned on `d`: those on `current` in batches (a batch whose plan refuses
  // each at its argument settles it), each other alone by `alone`. Each ends in a line (the rule's
  // key and `in`) or a failure of the step `name_of` names.
  void PlayBreaks(tfdriver::Driver& d, const Json& current, const ClientBreaks& cb,
                  const std::function<std::string(const ClientBreak&)>& name_of, const std::string& in,
                  const std::function<BreakEnd(const ClientBreak&)>& alone) {
    const auto told = [&](const ClientBreak& b, const BreakEnd& e) {
      if (!e.fault) return Line("client rule " + b.traced->rule.Key() + in, e.how);
      Check(name_of(b), e.how);
    };
    std::vector<const ClientBreak*> on_current, lone;
    for (const ClientBreak& b : cb.breaks) (b.on_current ? on_current : lone).push_back(&b);
    const auto settle = [&](const ClientBreak& b) { told(b, alone(b)); };
    InBatches(
        on_current, name_of,
        [&](const std::vector<const ClientBreak*>& group) {
          const tfdriver::RunResult planned = d.Plan(WithBreaks(current, group).dump());
          ForgetHeard();
          if (!RefusedEach(planned, group)) return false;
          for (const ClientBreak* b : group) told(*b, *AtPlan(planned, *b));
          return true;
        },
        settle);
    for (const ClientBreak* b : lone) settle(*b);
  }
  // A break planned alone and, where the plan accepts it, applied, to show what the client does
  // with it; the configuration the changes left applied again after it, on what it made.
  BreakEnd ClientBreakAlone(tfdriver::Driver& d, const Json& current, const ClientBreak& b) {
    return BreakAlone(
        d, current, b, b.Name(), [] {},
        [&] {
          const tfdriver::RunResult back = d.Apply(current.dump());
          ForgetHeard();
          Check("client rules", back.ok() ? "" : "the apply after a break failed:\n" + back.Report());
        });
  }
  // `b` planned alone on `d` and, where the plan accepts it and the tables name not its `step`,
  // applied between `before` and `after`.
  BreakEnd BreakAlone(tfdriver::Driver& d, const Json& current, const ClientBreak& b, const std::string& step,
                      const std::function<void()>& before, const std::function<void()>& after) {
    const Json broken = WithBreaks(current, {&b});
    const tfdriver::RunResult planned = d.Plan(broken.dump());
    ForgetHeard();
    if (std::optional<BreakEnd> e = AtPlan(planned, b)) return *e;
    if (Excepted(step)) return Unapplied(b);
    before();
    const size_t since = p().fp.RequestCount();
    const tfdriver::RunResult applied = d.Apply(broken.dump());
    const bool wrote = WritesSince(p().fp, since);
    const std::string client = ClientRefusal(TakeHeard());
    after();
    return AtApply(applied, wrote, client, b);
  }

  // Each break again in a configuration whose objects do not exist yet: a plan from empty state
  // refuses it at its argument as the update's does. One it accepts is applied alone on new fakes,
  // to show what the client does with it in a create. Played last: the applies leave the fakes
  // holding what no other step expects.
  void FreshClientRules(const Json& current) {
    tfdriver::Driver fresh = NewDriver();
    PlayBreaks(
        fresh, current, BreaksOf(client_rules_, current), [](const ClientBreak& b) { return b.FreshName(); },
        " in a create", [&](const ClientBreak& b) { return FreshBreakAlone(fresh, current, b); });
  }
  // A break planned alone from empty state and, where the plan accepts it, applied there on new
  // fakes.
  BreakEnd FreshBreakAlone(tfdriver::Driver& fresh, const Json& current, const ClientBreak& b) {
    return BreakAlone(
        fresh, current, b, b.FreshName(), [this] { Renew(); }, [&] { fresh.state() = tfdriver::State(); });
  }

  // Each member of the documents the configuration writes removed, changed and added alone
  // (lifecycle/documents.h), in batches, on the configuration the changes left.
  void Members(tfdriver::Driver& d, const std::string& cfg) {
    DocumentMembers m(
        t(), ex().main_addresses, d, p().fp, cfg,
        {.check = [this](const std::string& at, std::string how) { return Check(at, std::move(how)); },
         .forget_heard = [this] { ForgetHeard(); }});
    for (const std::string& path : m.Undeclared())
      Line("member of " + path, "no record declared: none added");
    InBatches(
        m.Planned(), [&](const std::vector<const MemberCase*>& b) { return m.AtOnce(b); },
        [&](const MemberCase& c) { Check(c.Name(), m.Alone(c)); });
    for (const auto& [what, how] : m.Lines()) Line(what, how);
  }

  // Each computed value of the changed object that the update planned unknown and the platform
  // gave back as it was, kept with the change that did so (SayUnmoved says them).
  void Unmoved(const tfdriver::Driver& d, const Argument& a, const tfdriver::RunResult& run) {
    const tfdriver::Change* c = run.FindChange(a.address);
    const std::optional<value::Value> now = d.StateValue(a.address);
    if (!c || !now) return;
    const std::string name = NameOf(a);
    AddOnce(in_place_, name);
    for (const UnmovedValue& u : lifecycle::UnmovedValues(t().schema.block, c->before, c->after, *now)) {
      Unmoving& kept = unmoved_[InBlock(a.address, u.path)];
      AddOnce(kept.on, name);
      kept.value = u.value;
    }
  }

  // Each value kept by Unmoved fails under its own path, naming the changes that planned it
  // unknown: where nothing moves a value the plan keeps it, and where the platform may move one
  // that the fake keeps, an entry says why, and on which changes.
  void SayUnmoved() {
    for (const auto& [at, u] : unmoved_) {
      Check({Step::kUnmoved, at}, at + " was planned unknown " + OnTheChanges(u.on, in_place_) +
                                      ", and the apply gave it back as it was (" + u.value +
                                      "): where nothing moves it, the plan keeps the stored value");
    }
  }

  // Every argument a user may write, set or changed in turn on the configuration the changes
  // before it left (an argument the example does not write is set, one it writes changed); the
  // configuration at the end.
  std::string Changes(tfdriver::Driver& d, const std::string& cfg) {
    Json current = Json::parse(cfg);
    std::set<std::pair<std::string, std::string>> used;  // the second configuration's entries taken
    size_t taken = 0, failed = 0;  // the changes that ended one of the four ways, or failed
    // One with nothing of its own to send (no required member) goes in with the first of its
    // members that the walk sets, and one an alternative took away (exactly one of them) comes
    // back with its member.
    Containers made;
    // Whether an argument's change was applied in place on the object since its create or its
    // last replacement; the arguments whose change was the first so, and the last one changed so.
    bool updated = false;
    std::vector<const Argument*> first_in_place;
    const Argument* last_in_place = nullptr;
    const std::vector<Argument> arguments = InWalkOrder(EveryArgument(ex(), t()));
    for (const Argument& a : arguments) {
      const std::string name = NameOf(a);
      const At at{Step::kChange, name};
      // A member of a block or object whose adding failed: that failure says why.
      if (!a.within.empty() && !made.count({a.address, a.within})) continue;
      // The toolkits' own timeouts, which no platform receives, are changed where the example
      // writes them (each typed type's example does), not added to every type; nor is what the
      // schema calls deprecated, which its page tells the user to leave out.
      if (!a.written && (a.schema == "timeouts" || a.schema.starts_with("timeouts."))) continue;
      if (!a.written && a.shape.deprecated) {
        Line(name, "deprecated, not set");
        continue;
      }
      const Chosen c = Choose(a, current, d, used);
      if (!c.unchanged.empty()) {
        Line(name, c.unchanged);
        continue;
      }
      if (!c.value) {
        const Json now = current.contains(a.where) ? current.at(a.where) : Json();
        failed += Check(at, "no value of its kind and checks derives from " + now.dump() +
                                ": give one in docsgen/changes/" + t().name + ".tf");
        continue;
      }
      const bool container = a.shape.form != Shape::Form::kValue && !a.written;
      if (container && !Leaf(Json(), *c.value, "")) {
        made[{a.address, a.path}] = {a.where, *c.value, a.schema};
        continue;
      }
      const tfdriver::State before = d.state();
      Played played = Play(d, a, c, current, made, at, before);
      if (played.failed) {
        ++failed;
        continue;
      }
      Line(name, c.from + ", " + played.ended.did);
      ++taken;
      if (played.ended.refused) {
        // A switch an update may not change, which a create takes (an activation's
        // acknowledgement): the import after the changes plays it made so.
        if (!a.written && a.shape.form == Shape::Form::kValue &&
            a.shape.type.kind() == value::TypeKind::kBool && a.within.empty()) {
          refused_switches_.push_back({a, *c.value});
        }
        continue;
      }
      if (container) made[{a.address, a.path}] = {a.where, *c.value, a.schema};
      if (played.applied.replaces) {
        updated = false;
      } else if (played.applied.action == tfdriver::Action::kUpdate && a.shape.form == Shape::Form::kValue &&
                 !NeverReceived(t(), a.schema)) {
        if (!updated) first_in_place.push_back(&a);
        updated = true;
        last_in_place = &a;
      }
      failed += Kept(d, a, c, played.applied, current, made, before);
    }
    // Each argument whose change was the first in place on its object (after the create or a
    // replacement) is changed again, after another's change was applied, as every other is: where
    // the walk ended on a replacement, after the last argument changed in place played first.
    if (!first_in_place.empty()) {
      std::vector<const Argument*> again = first_in_place;
      if (!updated)
        again.insert(again.begin(), last_in_place != first_in_place.front() ? last_in_place : again.back());
      for (const Argument* a : again) failed += Again(d, *a, current, made);
    }
    for (const auto& [key, v] : given_) {
      if (used.count(key)) continue;
      failed += Check(
          {Step::kChange, InBlock(key.first, key.second)},
          "docsgen/changes/" + t().name + ".tf gives " + key.first + "." + key.second + " = " + v.dump() +
              ", which no change of the walk takes: an argument the type does not serve, or one it sets "
              "otherwise");
    }
    SayUnmoved();
    // A type whose walk took no change at all says nothing of its arguments.
    if (taken == 0 && failed == 0) {
      Check({Step::kChange},
            "no argument a user may write was set or changed: give values in docsgen/changes/" + t().name +
                ".tf, or an entry that says why");
    }
    return current.dump();
  }

  // What a value applied came to: how it ended, and whether it failed (said under its step).
  struct Played {
    Applied applied{};
    Ended ended{};
    bool failed = false;
  };
  // `c`'s value of `a` applied on `current` and judged; where it fails, under `at`, the state
  // goes back to `before` and the platform is made to hold `current` again.
  Played Play(tfdriver::Driver& d, const Argument& a, const Chosen& c, const Json& current,
              const Containers& made, const At& at, const tfdriver::State& before) {
    Played out{.applied = Apply(d, a, current, made, *c.value)};
    out.ended = HowItEnded(d, a, c, out.applied);
    if (!out.ended.failure.empty()) {
      Check(at, out.ended.failure);
      if (out.ended.realign) Realign(d, before, current.dump());
      out.failed = true;
    }
    return out;
  }

  // After a change of `a` that `applied` and did not fail: it stays in `current`, but a switch
  // the example writes (a bool, one of a few values: a mode), changed in place, goes back, since
  // left changed it would change what the arguments after it mean. Whether that failed.
  bool Kept(tfdriver::Driver& d, const Argument& a, const Chosen& c, Applied& applied, Json& current,
            const Containers& made, const tfdriver::State& before) {
    if (applied.replaces || !a.written || !Switch(a)) {
      current = std::move(applied.next);
      return false;
    }
    if (applied.action != tfdriver::Action::kUpdate || NeverReceived(t(), a.schema)) return false;
    return Back(d, a, c, current, made, before);
  }

  // A switch changed in place goes back in an apply of its own, so that the argument after it is
  // changed alone, after another's change was applied, as every other is: `current` holds it as
  // it was, and `before` the state before its change. Whether that failed.
  bool Back(tfdriver::Driver& d, const Argument& a, const Chosen& changed, const Json& current,
            const Containers& made, const tfdriver::State& before) {
    const Chosen back{.value = current.at(a.where), .from = "back", .stored = *changed.value};
    const Played played = Play(d, a, back, current, made, {Step::kChangeBack, NameOf(a)}, before);
    if (!played.failed) Line(NameOf(a), "back, " + played.ended.did);
    return played.failed;
  }

  // `a` changed again on `current`: an argument the example writes as a literal back to the
  // example's value (a switch, which went back already, on to another), any other on to another.
  // Whether that failed.
  bool Again(tfdriver::Driver& d, const Argument& a, Json& current, const Containers& made) {
    const Json now = current.contains(a.where) ? current.at(a.where) : Json();
    Chosen c{.from = "again", .stored = now};
    c.value = a.written && a.literal && now != a.value ? std::optional<Json>(a.value)
                                                       : Derived(now, FactsOf(t(), a.schema));
    if (!c.value) return false;
    const tfdriver::State before = d.state();
    Played played = Play(d, a, c, current, made, {Step::kChangeAgain, NameOf(a)}, before);
    if (played.failed) return true;
    Line(NameOf(a), "again, " + played.ended.did);
    return !played.ended.refused && Kept(d, a, c, played.applied, current, made, before);
  }

  // Whether an argument is a switch: a bool, or one of the values its check allows.
  bool Switch(const Argument& a) const {
    const AttrFacts* f = FactsOf(t(), a.schema);
    return a.value.is_boolean() || (f && !f->allowed.empty() && !f->allowed_elements);
  }

  // The example's own arguments first, then those it leaves out, their bools last: what the walk
  // sets stays set for the changes after it, and a switch (a lock, an object turned off) may
  // refuse them.
  static std::vector<Argument> InWalkOrder(std::vector<Argument> args) {
    const auto rank = [](const Argument& a) {
      if (a.written) return 0;
      return a.shape.form == Shape::Form::kValue && a.shape.type.kind() == value::TypeKind::kBool ? 2 : 1;
    };
    std::stable_sort(args.begin(), args.end(),
                     [&](const Argument& x, const Argument& y) { return rank(x) < rank(y); });
    return args;
  }

  // What changes, as ChangedPart finds it; none where a block or object adds nothing to look for.
  static std::optional<Needle> Leaf(const Json& before, const Json& changed, const std::string& name) {
    Needle n = ChangedPart(before, changed, name);
    if (n.value.is_structured() || n.value.is_null()) return std::nullopt;
    return n;
  }

  // After a change that failed: the state before it, and the platform made to hold that
  // configuration again, so the next argument's change starts from both agreeing.
  void Realign(tfdriver::Driver& d, const tfdriver::State& before, const std::string& cfg) {
    d.state() = before;
    d.Apply(cfg);
    ForgetHeard();  // the failure before it said what went wrong
  }

  // The example again with each activation of its product that activates what it made, destroyed
  // in Terraform's order: an activation locks what it activated, and the destroy still finishes.
  void DestroyedAfterActivation() {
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

  void Vanished(const std::string& cfg, const tfdriver::State& stored,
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

  const Given& given_ = walked().given_every;
  // The client's rules traced from what the writes of the apply and the changes validated.
  lifecycle::ClientRules client_rules_;
  // What updates planned unknown and gave back as it was, by path (Unmoved): the changes that did
  // so, and the value; and each change applied in place, by name.
  struct Unmoving {
    std::vector<std::string> on;
    std::string value;
  };
  std::map<std::string, Unmoving> unmoved_;
  std::vector<std::string> in_place_;
  // The switches the example leaves out that an update refused, with the value refused.
  std::vector<std::pair<Argument, Json>> refused_switches_;
};

const Tables& SweepTables() {
  static const Tables tables{CannotTable()};
  return tables;
}
[[maybe_unused]] const bool kSweepTables = RegisterTables("sweep", {Kind::kResource}, &SweepTables);

// ---- every resource type served ----

class ResourceSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(ResourceSweep, ItsExampleLivesItsWholeLife) {
  RunWalk<Sweep>(Kind::kResource, GetParam(), SweepTables(), "change");
}

INSTANTIATE_TEST_SUITE_P(Resources, ResourceSweep, ::testing::ValuesIn(ShardedByProduct()), CaseName());

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
