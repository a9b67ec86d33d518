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
// (NothingMatches::UnmatchedFails, UnmatchedEmpty, UnknownParent), and the reads prove both.
#include "tfplugin/value/nothing_matches.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "provider/products/clientlists/testsupport/fake_api.h"
#include "provider/products/cloudaccess/testsupport/fake_api.h"
#include "provider/products/cloudcertificates/testsupport/fake_api.h"
#include "provider/products/dns/testsupport/fake_dns.h"
#include "provider/products/fennics/testsupport/fake_api.h"
#include "provider/products/harlo/testsupport/fake_api.h"
#include "provider/products/iam/testsupport/fake_api.h"
#include "provider/products/morviks/testsupport/fake_morviks.h"
#include "provider/products/mtlskeystore/testsupport/fake_api.h"
#include "provider/products/mtlstruststore/testsupport/fake_api.h"
#include "provider/products/networklists/testsupport/fake_api.h"
#include "provider/products/property/testsupport/fake_api.h"
#include "provider/products/quinby/testsupport/fake_api.h"
#include "provider/products/sarn/testsupport/fake_sarn.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/hcl/terraform_json.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/server/provider.h"

namespace tivrak::docsgen {
namespace {

using nlohmann::json;
using Answer = tfplugin::value::NothingMatches::Answer;
namespace value = tfplugin::value;

namespace products = provider::products;

// ---- the reads of each data source ----

// The product's model of its API that `p`'s fake platform holds.
template <typename F>
F& Model(Planning& p) {
  return *static_cast<F*>(p.fake.get());
}

// An argument that selects, with a value that matches nothing the platform holds.
struct Unmatched {
  std::string argument;
  json value;
  std::string replaces{};  // an argument that may not be set beside it, left out
};

struct Row {
  // The read on a platform that holds nothing for it, in place of the example.
  std::string config{};
  // That read's fake holds no security configurations either.
  bool bare = false;
  // That read is refused by the provider's check of the config, before any read is asked for.
  bool refused_before_read = false;
  // Readies that read's fake: empties what the product's fake always holds (a fixed look-up), or
  // adds the container the read looks in, empty.
  std::function<void(Planning&)> nothing{};
  // In place of `config` and `nothing`: readies that read's fake with the container the read
  // looks in, empty, and returns the read (the IDs are the fake's).
  std::function<std::string(Planning&)> parent{};
  // The arguments that select, beside `config_id` and `security_policy_id`, which select
  // wherever they are taken. Empty: none does, or none the fake can tell apart (it answers every
  // value alike, so no read shows what a miss gives).
  std::vector<Unmatched> unmatched{};
  // The read the selecting arguments are set in, in place of the example (which `config` does not
  // replace here).
  std::string others_config{};
  // In place of `others_config`: readies a platform of the row's own, beside the other objects,
  // with what the read it returns names (the IDs are the fake's).
  std::function<std::string(Planning&)> held{};
};

// A data source whose only arguments are these needs no row.
bool Selecting(const std::string& argument) {
  return argument == "config_id" || argument == "security_policy_id";
}

constexpr int64_t kNoID = 987654;
constexpr const char* kNoUUID = "00000000-0000-0000-0000-000000000000";

// What a fixed look-up answers when the platform holds none: `body` for GET of `path` (a pattern).
std::function<void(Planning&)> Answers(std::string path, json body) {
  return [path = std::move(path), body = std::move(body)](Planning& p) {
    p.fp.ExpectMatching("GET", path).Reply(200, body.dump());
  };
}

// A security configuration with no hostnames and no policies, for the reads that list what a
// configuration holds.
constexpr const char* kBare = "Bare security";
void AddBare(Planning& p) {
  static_cast<provider::products::appsec::testsupport::FakeAppSec*>(p.fake.get())->AddConfig(kBare);
}

// A held object of a SARN domain's `kind` ("as-maps"), read by `type` through its `argument`.
std::function<std::string(Planning&)> SARNObject(std::string type, std::string kind, std::string argument) {
  return [=](Planning& p) {
    Model<products::sarn::testsupport::FakeSARN>(p).PutObject("other.sarn.net", kind, {{"name", "held"}});
    return fmt::format("data \"{}\" \"x\" {{\n  domain = \"other.sarn.net\"\n  {} = \"held\"\n}}\n", type, argument);
  };
}

// A lineage with nothing in its history yet, read by `type`.
std::function<std::string(Planning&)> NewLineage(std::string type) {
  return [=](Planning& p) {
    const int64_t lineage = Model<products::cloudcertificates::testsupport::FakeAPI>(p).AddLineage("held");
    return fmt::format("data \"{}\" \"x\" {{\n  lineage_id = {}\n}}\n", type, lineage);
  };
}

// A SARN domain with nothing in it, read by `type`.
std::function<std::string(Planning&)> EmptyDomain(std::string type) {
  return [=](Planning& p) {
    Model<products::sarn::testsupport::FakeSARN>(p).AddDomain("storefront.sarn.net");
    return fmt::format("data \"{}\" \"x\" {{\n  domain = \"storefront.sarn.net\"\n}}\n", type);
  };
}

// A cloud access key of these key IDs, which no property uses, read by `type` by its name.
std::function<std::string(Planning&)> UnusedKey(std::string type, std::vector<std::optional<std::string>> ids) {
  return [=](Planning& p) {
    products::cloudaccess::testsupport::FakeAPI::Key key;
    key.name = "storefront-s3-origin";
    key.method = "AWS4_HMAC_SHA256";
    Model<products::cloudaccess::testsupport::FakeAPI>(p).AddKey(key, ids);
    return fmt::format("data \"{}\" \"x\" {{\n  access_key_name = \"storefront-s3-origin\"\n}}\n", type);
  };
}

const std::map<std::string, Row>& Rows() {
  static const std::map<std::string, Row> rows{
      // ---- apidefinitions ----
      {"tivrak_apidefinitions_api", {.unmatched = {{"name", "No such API"}}}},
      // What it reads is the file it names: nothing there is no such file, which the check of the
      // path refuses.
      {"tivrak_apidefinitions_openapi",
       {.config = R"(data "tivrak_apidefinitions_openapi" "x" {
  file_path = "no-such-openapi.yaml"
})",
        .refused_before_read = true}},
      {"tivrak_apidefinitions_resource_operations",
       {.unmatched = {{"api_id", kNoID}, {"resource_path", "/no/such/path"}}}},
      // ---- appsec ----
      {"tivrak_appsec_api_endpoints", {.unmatched = {{"api_name", "No such endpoint"}}}},
      {"tivrak_appsec_api_request_constraints", {.unmatched = {{"api_id", kNoID}}}},
      {"tivrak_appsec_attack_groups", {.unmatched = {{"attack_group", "NOSUCH"}}}},
      {"tivrak_appsec_behavioral_ddos_action", {.unmatched = {{"behavioral_ddos_profile_id", kNoID}}}},
      {"tivrak_appsec_behavioral_ddos_profile", {.unmatched = {{"behavioral_ddos_profile_id", kNoID}}}},
      {"tivrak_appsec_configuration",
       {.config = R"(data "tivrak_appsec_configuration" "x" {})",
        .bare = true,
        .unmatched = {{"name", "No such configuration"}}}},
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
      {"tivrak_appsec_security_policy",
       {.config = R"(data "tivrak_appsec_configuration" "bare" {
  name = "Bare security"
}

data "tivrak_appsec_security_policy" "x" {
  config_id = data.tivrak_appsec_configuration.bare.config_id
})",
        .nothing = AddBare,
        .unmatched = {{"security_policy_name", "No such policy"}}}},
      // `contractid` and `groupid` go together, in place of `config_id`. The fake has a host of
      // another configuration to offer any configuration.
      {"tivrak_appsec_selectable_hostnames",
       {.nothing = Answers(".*/selectable-hostnames",
                           {{"configId", 1}, {"configVersion", 3}, {"availableSet", json::array()}})}},
      {"tivrak_appsec_waf_ai_rules",
       {.nothing = Answers(".*/ai-rules", {{"aiRuleStatus", "DISABLED"}, {"aiRules", json::array()}})}},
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
      // The fake answers every contract alike.
      {"tivrak_authorities_set",
       {.nothing =
            Answers("/config-dns/v2/data/authorities",
                    {{"contracts", {{{"contractId", "ctr_1-ABCDE"}, {"authorities", json::array()}}}}})}},
      // The example's zone, with no record in it; the others' zone, with one.
      {"tivrak_dns_record_set",
       {.nothing = [](Planning& p) { Model<products::dns::testsupport::FakeDNS>(p).AddZone("example.com"); },
        .unmatched = {{"zone", "nosuch.example.org"}, {"name", "nosuch.other.example.org"}},
        .others_config = R"(data "tivrak_dns_record_set" "x" {
  zone        = "other.example.org"
  name        = "www.other.example.org"
  record_type = "A"
})"}},
      {"tivrak_zone_dnssec_status", {.unmatched = {{"zone", "nosuch.example.org"}}}},
      // ---- clientlists ----
      {"tivrak_clientlist_list", {.unmatched = {{"list_id", "987654_NOSUCH"}}}},
      {"tivrak_clientlist_lists", {.unmatched = {{"name", "no such list"}, {"type", json::array({"ASN"})}}}},
      // ---- cloudaccess ----
      {"tivrak_cloudaccess_key", {.unmatched = {{"access_key_name", "no-such-key"}}}},
      // A key nothing uses.
      {"tivrak_cloudaccess_key_properties",
       {.parent = UnusedKey("tivrak_cloudaccess_key_properties", {"AKID-1"}),
        .unmatched = {{"access_key_name", "no-such-key"}}}},
      // A key whose version nothing uses.
      {"tivrak_cloudaccess_key_version_associations",
       {.parent =
            [](Planning& p) {
              products::cloudaccess::testsupport::FakeAPI::Key unused;
              unused.name = "unused";
              unused.method = "AWS4_HMAC_SHA256";
              const int64_t key = Model<products::cloudaccess::testsupport::FakeAPI>(p).AddKey(unused, {"AKID-1"});
              return fmt::format(R"(data "tivrak_cloudaccess_key_version_associations" "x" {{
  access_key_uid = {}
  version        = 1
}})",
                                 key);
            },
        .unmatched = {{"access_key_uid", kNoID}, {"version", kNoID}},
        .held = [](Planning& p) {
          auto& api = Model<products::cloudaccess::testsupport::FakeAPI>(p);
          products::cloudaccess::testsupport::FakeAPI::Key held;
          held.name = "held";
          held.method = "AWS4_HMAC_SHA256";
          const int64_t key = api.AddKey(held, {"AKID-1"});
          api.Use(key, 1);
          return fmt::format(R"(data "tivrak_cloudaccess_key_version_associations" "x" {{
  access_key_uid = {}
  version        = 1
}})",
                             key);
        }}},
      // A key with no version.
      {"tivrak_cloudaccess_key_versions",
       {.parent = UnusedKey("tivrak_cloudaccess_key_versions", {}), .unmatched = {{"access_key_name", "no-such-key"}}}},
      // ---- cloudcertificates ----
      {"tivrak_cloudcertificates_activation_status",
       {.unmatched = {{"lineage_id", kNoID}, {"activation_id", kNoID}},
        .held = [](Planning& p) {
          auto& api = Model<products::cloudcertificates::testsupport::FakeAPI>(p);
          const int64_t lineage = api.AddLineage("held");
          const int64_t activation = api.PromoteHead(lineage);
          return fmt::format(R"(data "tivrak_cloudcertificates_activation_status" "x" {{
  lineage_id    = {}
  activation_id = {}
}})",
                             lineage, activation);
        }}},
      {"tivrak_cloudcertificates_activations",
       {.parent = NewLineage("tivrak_cloudcertificates_activations"), .unmatched = {{"lineage_id", kNoID}}}},
      {"tivrak_cloudcertificates_activity",
       {.parent = NewLineage("tivrak_cloudcertificates_activity"), .unmatched = {{"lineage_id", kNoID}}}},
      {"tivrak_cloudcertificates_archived_generations",
       {.parent = NewLineage("tivrak_cloudcertificates_archived_generations"), .unmatched = {{"lineage_id", kNoID}}}},
      {"tivrak_cloudcertificates_bindings",
       {.parent = NewLineage("tivrak_cloudcertificates_bindings"), .unmatched = {{"lineage_id", kNoID}}}},
      {"tivrak_cloudcertificates_generation",
       {.unmatched = {{"lineage_id", kNoID}, {"generation_id", kNoID}},
        .held = [](Planning& p) {
          auto& api = Model<products::cloudcertificates::testsupport::FakeAPI>(p);
          const int64_t lineage = api.AddLineage("held");
          return fmt::format(R"(data "tivrak_cloudcertificates_generation" "x" {{
  lineage_id    = {}
  generation_id = {}
}})",
                             lineage, *api.Head(lineage));
        }}},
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
      // A contract the platform knows, with no enrollment.
      {"tivrak_harlo_enrollments",
       {.nothing = [](Planning& p) { Model<products::harlo::testsupport::FakeAPI>(p).AddContract("ctr_1-ABCDE"); },
        .unmatched = {{"contract_id", "9-NOSUCH"}}}},
      // ---- iam ----
      // A user with no group.
      {"tivrak_iam_accessible_groups",
       {.parent =
            [](Planning& p) {
              Model<products::iam::testsupport::FakeAPI>(p).AddUser(
                  {{"firstName", "J"}, {"lastName", "Doe"}, {"email", "jdoe@example.com"}});
              return std::string(R"(data "tivrak_iam_accessible_groups" "x" {
  username = "jdoe@example.com"
})");
            },
        .unmatched = {{"username", "nosuchuser"}}}},
      {"tivrak_iam_account_switch_keys", {.unmatched = {{"filter", "No such account"}}}},
      // The fake answers every user alike.
      {"tivrak_iam_allowed_apis",
       {.nothing = Answers("/identity-management/v3/users/jdoe/allowed-apis", json::array())}},
      {"tivrak_iam_contact_types",
       {.nothing = Answers("/identity-management/v3/user-admin/common/contact-types", json::array())}},
      {"tivrak_iam_countries",
       {.nothing = Answers("/identity-management/v3/user-admin/common/countries", json::array())}},
      {"tivrak_iam_grantable_roles",
       {.nothing = Answers("/identity-management/v3/user-admin/roles/grantable-roles", json::array())}},
      {"tivrak_iam_supported_langs",
       {.nothing = Answers("/identity-management/v3/user-admin/common/supported-languages", json::array())}},
      {"tivrak_iam_timeout_policies",
       {.nothing = Answers("/identity-management/v3/user-admin/common/timeout-policies", json::array())}},
      {"tivrak_iam_timezones",
       {.nothing = Answers("/identity-management/v3/user-admin/common/timezones", json::array())}},
      {"tivrak_iam_api_client", {.unmatched = {{"client_id", "nosuchclient0000"}}}},
      {"tivrak_iam_blocked_properties",
       {.unmatched = {{"group_id", kNoID}, {"contract_id", "9-NOSUCH"}, {"ui_identity_id", "A-B-NOSUCH"}},
        .held = [](Planning& p) {
          auto& api = Model<products::iam::testsupport::FakeAPI>(p);
          const int64_t group = api.AddGroup(0, "held");
          const std::string user = api.AddUser({{"firstName", "Held"},
                                                {"lastName", "User"},
                                                {"email", "held@example.com"},
                                                {"country", "USA"},
                                                {"phone", "(617) 555-0100"}});
          api.SetBlocked(user, group, {101});
          // The property's name, and its ID by that name among the group's properties.
          p.fp.ExpectMatching("GET", "/identity-management/v3/user-admin/properties/101")
              .Reply(200, json{{"propertyId", 101}, {"propertyName", "www"}, {"groupId", group}}.dump());
          p.fp.Expect("GET", "/tumvel/v1/properties")
              .WithQuery(fmt::format("contractId=ctr_1-ABCDE&groupId=grp_{}", group))
              .Reply(200, json{{"properties", {{"items", {{{"propertyId", "prp_101"}, {"propertyName", "www"}}}}}}}.dump());
          return fmt::format(R"(data "tivrak_iam_blocked_properties" "x" {{
  ui_identity_id = "{}"
  group_id       = {}
  contract_id    = "ctr_1-ABCDE"
}})",
                             user, group);
        }}},
      {"tivrak_iam_cidr_block", {.unmatched = {{"cidr_block_id", kNoID}}}},
      {"tivrak_iam_group", {.unmatched = {{"group_id", kNoID}}}},
      // A property the platform knows, with no user.
      {"tivrak_iam_property_users",
       {.nothing = [](Planning& p) { Model<products::iam::testsupport::FakeAPI>(p).SetPropertyUsers(123456, json::array()); },
        .unmatched = {{"asset_id", "aid_987654"}}}},
      {"tivrak_iam_role", {.unmatched = {{"role_name", "No such role"}}}},
      {"tivrak_iam_states",
       {.nothing = Answers("/identity-management/v3/user-admin/common/countries/USA/states", json::array()),
        .unmatched = {{"country", "Atlantis"}}}},
      {"tivrak_iam_user", {.unmatched = {{"ui_identity_id", "A-B-NOSUCH"}}}},
      {"tivrak_iam_users", {.unmatched = {{"group_id", kNoID}}}},
      // Two groups that exist, neither of whose users a move would affect.
      {"tivrak_iam_users_affected_by_moving_group",
       {.parent = [](Planning& p) {
          auto& api = Model<products::iam::testsupport::FakeAPI>(p);
          return fmt::format(R"(data "tivrak_iam_users_affected_by_moving_group" "x" {{
  source_group_id      = {}
  destination_group_id = {}
}})",
                             api.AddGroup(0, "from"), api.AddGroup(0, "to"));
        },
        .unmatched = {{"source_group_id", kNoID}, {"destination_group_id", kNoID}},
        .held = [](Planning& p) {
          auto& api = Model<products::iam::testsupport::FakeAPI>(p);
          const int64_t root = api.AddGroup(0, "root");
          const int64_t child = api.AddGroup(root, "child");
          const int64_t moved = api.AddGroup(child, "moved");
          const int64_t other = api.AddGroup(root, "other");
          api.AddUser({{"firstName", "Ada"},
                       {"email", "ada@example.com"},
                       {"authGrants", {{{"groupId", child}, {"roleId", 5}}}}});
          return fmt::format(R"(data "tivrak_iam_users_affected_by_moving_group" "x" {{
  source_group_id      = {}
  destination_group_id = {}
}})",
                             moved, other);
        }}},
      // ---- larkflow ----
      {"tivrak_larkflow_activation_history", {.unmatched = {{"stream_id", kNoID}}}},
      // The fake answers every contract and group alike.
      {"tivrak_larkflow_appsec_configs",
       {.nothing = Answers("/larkflow-config-api/v3/log/appsec/groups.*", json::array())}},
      // The fake answers every product alike.
      {"tivrak_larkflow_dataset_fields",
       {.nothing = Answers(".*/datasets-fields", {{"datasetFields", json::array()}})}},
      {"tivrak_larkflow_ondrel_service_ids", {.unmatched = {{"contract_id", "ctr_9-NOSUCH"}}}},
      {"tivrak_larkflows", {.unmatched = {{"group_id", kNoID}}}},
      // ---- morviks ----
      {"tivrak_morvik", {.unmatched = {{"name", "no-such-morvik"}}}},
      {"tivrak_morvik_activation", {.unmatched = {{"morvik_id", kNoID}}}},
      // The fake answers every function, workspace and environment alike.
      {"tivrak_morviks_environment_morvik_locations", {.unmatched = {}}},
      {"tivrak_morviks_environments", {.unmatched = {{"morvik_id", kNoID}}}},
      // It writes the rule from `morvik_id` without a request: no ID matches nothing.
      {"tivrak_morviks_property_rules", {.unmatched = {}}},
      {"tivrak_morviks_resource_tier", {.unmatched = {{"resource_tier_name", "No such tier"}}}},
      {"tivrak_pellor_group_items",
       {.unmatched = {{"namespace_name", "no_such_namespace"}, {"group_name", "nosuch"}},
        .held = [](Planning& p) {
          Model<products::morviks::testsupport::FakeMorviks>(p).PutItem("staging", "other_namespace", "held", "k", "v");
          return std::string(R"(data "tivrak_pellor_group_items" "x" {
  namespace_name = "other_namespace"
  network        = "staging"
  group_name     = "held"
})");
        }}},
      // A namespace with no group.
      {"tivrak_pellor_groups",
       {.parent =
            [](Planning& p) {
              Model<products::morviks::testsupport::FakeMorviks>(p).AddNamespace("staging", "storefront_sessions", {});
              return std::string(R"(data "tivrak_pellor_groups" "x" {
  namespace_name = "storefront_sessions"
  network        = "staging"
})");
            },
        .unmatched = {{"namespace_name", "no_such_namespace"}}}},
      // ---- mtlskeystore ----
      {"tivrak_mtlskeystore_account_ca_certificates", {.unmatched = {{"status", json::array({"EXPIRED"})}}}},
      {"tivrak_mtlskeystore_client_certificate", {.unmatched = {{"certificate_id", kNoID}}}},
      // ---- mtlstruststore ----
      {"tivrak_mtlstruststore_ca_set", {.unmatched = {{"name", "no-such-ca-set"}}}},
      {"tivrak_mtlstruststore_ca_set_activation",
       {.unmatched = {{"ca_set_name", "no-such-ca-set"}, {"id", kNoID}},
        .held = [](Planning& p) {
          auto& api = Model<products::mtlstruststore::testsupport::FakeAPI>(p);
          const std::string set = api.AddCASet("held-ca-set", {});
          return fmt::format(R"(data "tivrak_mtlstruststore_ca_set_activation" "x" {{
  ca_set_name = "held-ca-set"
  id          = {}
}})",
                             api.ActivateOutside(set, 1, "STAGING"));
        }}},
      // A CA set that exists, never activated; one activated, whose activations the arguments are
      // tried on.
      {"tivrak_mtlstruststore_ca_set_activations",
       {.parent =
            [](Planning& p) {
              Model<products::mtlstruststore::testsupport::FakeAPI>(p).AddCASet("storefront-api-clients", {});
              return std::string(R"(data "tivrak_mtlstruststore_ca_set_activations" "x" {
  ca_set_name = "storefront-api-clients"
  network     = "PRODUCTION"
})");
            },
        .unmatched = {{"ca_set_name", "no-such-ca-set"}, {"ca_set_id", "987654", "ca_set_name"}},
        .held = [](Planning& p) {
          auto& api = Model<products::mtlstruststore::testsupport::FakeAPI>(p);
          api.ActivateOutside(api.AddCASet("held-ca-set", {}), 1, "PRODUCTION");
          return std::string(R"(data "tivrak_mtlstruststore_ca_set_activations" "x" {
  ca_set_name = "held-ca-set"
  network     = "PRODUCTION"
})");
        }}},
      {"tivrak_mtlstruststore_ca_set_activities", {.unmatched = {{"name", "no-such-ca-set"}}}},
      // A CA set nothing uses.
      {"tivrak_mtlstruststore_ca_set_associations",
       {.parent =
            [](Planning& p) {
              Model<products::mtlstruststore::testsupport::FakeAPI>(p).AddCASet("storefront-api-clients", {});
              return std::string(R"(data "tivrak_mtlstruststore_ca_set_associations" "x" {
  name = "storefront-api-clients"
})");
            },
        .unmatched = {{"name", "no-such-ca-set"}, {"id", "987654", "name"}},
        .others_config = R"(data "tivrak_mtlstruststore_ca_set_associations" "x" {
  name = "other-ca-set"
})"}},
      {"tivrak_mtlstruststore_ca_set_certificates", {.unmatched = {{"name", "no-such-ca-set"}}}},
      {"tivrak_mtlstruststore_ca_set_versions", {.unmatched = {{"name", "no-such-ca-set"}}}},
      {"tivrak_mtlstruststore_ca_sets", {.unmatched = {{"name_prefix", "no-such-prefix"}}}},
      // ---- networklists ----
      {"tivrak_networklist_network_lists",
       {.unmatched = {{"name", "No such list"}, {"network_list_id", "987654_NOSUCH"}},
        .others_config = R"(data "tivrak_networklist_network_lists" "x" {
  name = "Other list"
  type = "IP"
})"}},
      // ---- parvex ----
      {"tivrak_parvex_capacities", {.unmatched = {{"contract_ids", json::array({"ctr_9-NOSUCH"})}}}},
      {"tivrak_parvex_locations",
       {.nothing = Answers("/parvex/v1/locations", {{"locations", json::array()}})}},
      {"tivrak_parvex_configuration", {.unmatched = {{"id", kNoID}}}},
      {"tivrak_parvex_location", {.unmatched = {{"location_name", "No such location"}}}},
      // The fake answers every contract alike.
      {"tivrak_parvex_properties",
       {.nothing = Answers("/parvex/v1/properties", {{"properties", json::array()}})}},
      // ---- property ----
      {"tivrak_contract", {.unmatched = {{"group_name", "No such group"}}}},
      {"tivrak_contracts",
       {.nothing = Answers("/tumvel/v1/contracts",
                           {{"accountId", "act_1"}, {"contracts", {{"items", json::array()}}}})}},
      {"tivrak_groups",
       {.nothing =
            Answers("/tumvel/v1/groups", {{"accountId", "act_1"}, {"groups", {{"items", json::array()}}}})}},
      {"tivrak_cp_code", {.unmatched = {{"name", "no such cp code"}}}},
      {"tivrak_cp_codes", {.unmatched = {{"filter_by_name", "no such cp code"}}}},
      {"tivrak_edge_hostname", {.unmatched = {{"edge_hostname", "nosuch.example.com.secure.tivrak.net"}}}},
      {"tivrak_edge_hostnames", {.unmatched = {{"group_id", "grp_987654"}}}},
      {"tivrak_group", {.unmatched = {{"group_name", "No such group"}}}},
      {"tivrak_properties", {.unmatched = {{"group_id", "grp_987654"}}}},
      {"tivrak_properties_search", {.unmatched = {{"value", "nosuch.example.com"}}}},
      {"tivrak_property", {.unmatched = {{"name", "nosuch.example.com"}}}},
      {"tivrak_property_account_hostnames", {.unmatched = {{"hostname", "nosuch.example.org"}}}},
      {"tivrak_property_activation", {.unmatched = {{"property_id", "prp_987654"}}}},
      {"tivrak_property_domainownership_domain", {.unmatched = {{"domain_name", "nosuch.example.org"}}}},
      {"tivrak_property_domainownership_search_domains",
       {.unmatched = {{"domains", json::array({{{"domain_name", "nosuch.example.org"},
                                                {"validation_scope", "DOMAIN"}}})}}}},
      {"tivrak_property_hostname_activation", {.unmatched = {{"hostname_activation_id", "hxn_987654"}}}},
      // A property that exists, with no hostname activation.
      {"tivrak_property_hostname_activations",
       {.parent =
            [](Planning& p) {
              const std::string id = Model<products::property::testsupport::FakeAPI>(p).AddProperty(
                  "held.example.com", "grp_100", "prd_Fresca", /*bucket=*/true);
              return fmt::format(R"(data "tivrak_property_hostname_activations" "x" {{
  property_id = "{}"
  network     = "STAGING"
}})",
                                 id);
            },
        .unmatched = {{"property_id", "prp_987654"}}}},
      {"tivrak_property_hostname_audit_history", {.unmatched = {{"hostname", "nosuch.example.org"}}}},
      // A property with no hostname.
      {"tivrak_property_hostnames",
       {.parent =
            [](Planning& p) {
              return fmt::format(R"(data "tivrak_property_hostnames" "x" {{
  property_id = "{}"
  contract_id = "ctr_1-ABC"
  group_id    = "grp_100"
}})",
                                 Model<products::property::testsupport::FakeAPI>(p).AddProperty("held.example.com"));
            },
        .unmatched = {{"property_id", "prp_987654"}}}},
      {"tivrak_property_hostnames_diff", {.unmatched = {{"property_id", "prp_987654"}}}},
      {"tivrak_property_include", {.unmatched = {{"include_id", "inc_987654"}}}},
      {"tivrak_property_include_activation", {.unmatched = {{"include_id", "inc_987654"}}}},
      // An include no property uses.
      {"tivrak_property_include_parents",
       {.parent =
            [](Planning& p) {
              return fmt::format(R"(data "tivrak_property_include_parents" "x" {{
  include_id  = "{}"
  contract_id = "ctr_1-ABC"
  group_id    = "grp_100"
}})",
                                 Model<products::property::testsupport::FakeAPI>(p).AddInclude("held_include"));
            },
        .unmatched = {{"include_id", "inc_987654"}}}},
      {"tivrak_property_include_rules", {.unmatched = {{"include_id", "inc_987654"}}}},
      // A contract and group the platform knows, with no include.
      {"tivrak_property_includes",
       {.config = R"(data "tivrak_property_includes" "x" {
  contract_id = "ctr_1-ABC"
  group_id    = "grp_100"
})",
        .unmatched = {{"group_id", "grp_987654"}, {"contract_id", "ctr_9-NOSUCH"}},
        .others_config = R"(data "tivrak_property_includes" "x" {
  contract_id = "ctr_1-ABC"
  group_id    = "grp_100"
})"}},
      // A contract the platform knows, with no product.
      {"tivrak_property_products",
       {.config = R"(data "tivrak_property_products" "x" {
  contract_id = "ctr_2"
})",
        .unmatched = {{"contract_id", "ctr_9-NOSUCH"}}}},
      {"tivrak_property_rules", {.unmatched = {{"property_id", "prp_987654"}}}},
      {"tivrak_property_rules_template",
       {.unmatched = {{"template_file", "property-snippets/no-such.json"}}}},
      // ---- quinby ----
      {"tivrak_quinby_app_categories", {.unmatched = {{"contract_id", "9-NOSUCH"}}}},
      // A contract the platform knows, with no application.
      {"tivrak_quinby_applications",
       {.nothing = [](Planning& p) { Model<products::quinby::testsupport::FakeAPI>(p).AddContract("1-ABCDE"); },
        .unmatched = {{"contract_id", "9-NOSUCH"}}}},
      {"tivrak_quinby_connectors", {.unmatched = {{"contract_id", "9-NOSUCH"}}}},
      {"tivrak_quinby_idps", {.unmatched = {{"contract_id", "9-NOSUCH"}}}},
      {"tivrak_quinby_tls_cipher_suites", {.unmatched = {{"app_uuid_url", "NOSUCHNOSUCHNOSUCH0000"}}}},
      // ---- reportinggroups ----
      {"tivrak_reportinggroups_cp_code", {.unmatched = {{"cp_code_id", kNoID}}}},
      {"tivrak_reportinggroups_cp_codes",
       {.nothing = Answers("/vemra/v1/cpcodes", {{"cpcodes", json::array()}}),
        .unmatched = {{"cp_code_name", "no such cp code"}}}},
      {"tivrak_reportinggroups_group", {.unmatched = {{"reporting_group_id", kNoID}}}},
      {"tivrak_reportinggroups_groups", {.unmatched = {{"reporting_group_name", "No such group"}}}},
      // ---- sarn ----
      {"tivrak_sarn_asmap",
       {.unmatched = {{"domain", "nosuch.sarn.net"}, {"map_name", "nosuch"}},
        .held = SARNObject("tivrak_sarn_asmap", "as-maps", "map_name")}},
      {"tivrak_sarn_cidrmap",
       {.unmatched = {{"domain", "nosuch.sarn.net"}, {"map_name", "nosuch"}},
        .held = SARNObject("tivrak_sarn_cidrmap", "cidr-maps", "map_name")}},
      {"tivrak_sarn_datacenter",
       {.unmatched = {{"domain", "nosuch.sarn.net"}, {"datacenter_id", kNoID}},
        .held = [](Planning& p) {
          const int64_t dc =
              Model<products::sarn::testsupport::FakeSARN>(p).AddDatacenter("other.sarn.net", {{"nickname", "held"}});
          return fmt::format(R"(data "tivrak_sarn_datacenter" "x" {{
  domain        = "other.sarn.net"
  datacenter_id = {}
}})",
                             dc);
        }}},
      {"tivrak_sarn_datacenters",
       {.parent = EmptyDomain("tivrak_sarn_datacenters"), .unmatched = {{"domain", "nosuch.sarn.net"}}}},
      {"tivrak_sarn_default_datacenter", {.unmatched = {{"domain", "nosuch.sarn.net"}}}},
      {"tivrak_sarn_domain", {.unmatched = {{"name", "nosuch.sarn.net"}}}},
      {"tivrak_sarn_geomap",
       {.unmatched = {{"domain", "nosuch.sarn.net"}, {"map_name", "nosuch"}},
        .held = SARNObject("tivrak_sarn_geomap", "geographic-maps", "map_name")}},
      {"tivrak_sarn_geomaps",
       {.parent = EmptyDomain("tivrak_sarn_geomaps"), .unmatched = {{"domain", "nosuch.sarn.net"}}}},
      {"tivrak_sarn_resource",
       {.unmatched = {{"domain", "nosuch.sarn.net"}, {"resource_name", "nosuch"}},
        .held = SARNObject("tivrak_sarn_resource", "resources", "resource_name")}},
      {"tivrak_sarn_resources",
       {.parent = EmptyDomain("tivrak_sarn_resources"), .unmatched = {{"domain", "nosuch.sarn.net"}}}},
  };
  return rows;
}

// ---- a read and what it answered ----

struct Read {
  enum class Kind { kFailed, kRead, kOther };
  Kind kind = Kind::kOther;
  value::Value after{};  // kRead: what the read wrote
  size_t requests = 0;  // the requests the fake received during the read
  std::string report;   // the run, for messages
};

Read RunRead(Planning& p, const std::string& config, const std::string& address,
             bool refused_before_read = false) {
  tfdriver::Driver d(p.Factory());
  const size_t before = p.fp.RequestCount();
  tfdriver::RunResult r = d.Plan(config);
  Read out;
  out.requests = p.fp.RequestCount() - before;
  out.report = r.Report();
  // The read fails when ReadDataSource answers an error: a diagnostic the provider returned once
  // the read was asked for (an error of the config's validation stops before it), unless the row
  // says the check answers. The driver's own findings on the answer ("Provider produced invalid
  // object") are no answer of the data source.
  const std::string type = address.substr(5, address.find('.', 5) - 5);
  bool read_asked = false;
  for (const tfdriver::Call& c : d.Calls()) read_asked |= c.rpc == "ReadDataSource" && c.type_name == type;
  bool failed = false;
  for (const tfdriver::Problem& e : r.Errors()) {
    if (e.address != address) continue;
    if (!e.from_provider || !(read_asked || refused_before_read)) return out;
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

bool IsEmpty(const value::Value& v) {
  if (v.IsNull()) return true;
  if (!v.IsWhollyKnown()) return false;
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

std::string Said(Answer a, const std::string& empty, bool parent = false) {
  switch (a) {
    case Answer::kError:
      return parent ? "the read fails with the platform's error" : "the read fails";
    case Answer::kEmpty:
      return empty.empty() ? "the read succeeds" : "the read succeeds with `" + empty + "` empty";
    case Answer::kLocal:
      return "the read succeeds without a request";
    case Answer::kUnsaid:
      break;
  }
  return "nothing";
}

// Why the read does not answer as declared; empty when it does. The platform's error is one the
// read got from the platform: it asked.
std::string Differs(Answer a, const std::string& empty, const Read& r, bool parent = false) {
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
  if (a == Answer::kEmpty && !empty.empty() && !IsEmpty(r.after.GetAttr(empty))) {
    return "`" + empty + "` is " + r.after.GetAttr(empty).DebugString();
  }
  return "";
}

// A data source whose config `name` picks what it does: "refused" fails the config's check,
// "missing" fails the read, "null" answers a null object; anything else reads.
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
    r.state = name == "null" ? value::Value::Null(req.config.type())
                             : req.config.WithAttr("value", value::Value::String("v"));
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
  // A row that says the check answers takes its refusal as the read failing.
  const Read refused =
      RunRead(p, R"({"data": {"probe_info": {"x": {"name": "refused"}}}})", "data.probe_info.x",
              /*refused_before_read=*/true);
  EXPECT_EQ(refused.kind, Read::Kind::kFailed) << refused.report;
}

// ---- the fakes the reads run on ----

// The plug-in for the reads on a platform that holds nothing for them, one per set of products
// (a row that changes its fake has one of its own).
Planning& NothingThere(const Packages& packages, bool bare) {
  static std::mutex mu;
  static std::map<std::pair<Packages, bool>, std::unique_ptr<Planning>> made;
  std::lock_guard lock(mu);
  auto& p = made[{packages, bare}];
  if (!p) p = NewPlanning(packages, bare ? Seeded::kNo : Seeded::kStorefront);
  return *p;
}

// Objects other than the ones the examples and the rows name, where the product's model takes them
// from outside. The security products' other configurations and policies are the Storefront ones;
// some models hold objects of their own from the start (property's contracts, groups and
// products, the reporting groups' CP codes); the models of the cloud access keys, cloud
// certificates, certificate enrollments, API definitions and origin-cache wrapper configurations
// take none from outside, so their reads run with none.
void HoldOthers(const std::string& package, Planning& p) {
  if (package == "clientlists") {
    Model<products::clientlists::testsupport::FakeAPI>(p).AddList({.name = "Other list", .type = "IP"});
  } else if (package == "dns") {
    auto& dns = Model<products::dns::testsupport::FakeDNS>(p);
    dns.AddZone("other.example.org");
    dns.PutRecordSet("other.example.org", {"www.other.example.org", "A", 300, {"192.0.2.1"}});
  } else if (package == "fennics") {
    auto& fennics = Model<products::fennics::testsupport::FakeAPI>(p);
    fennics.AddPolicy({.name = "other_policy", .versions = {{}}});
    fennics.AddOrigin("other_origin", {.hostname = "origin.other.example.org"});
  } else if (package == "morviks") {
    auto& morviks = Model<products::morviks::testsupport::FakeMorviks>(p);
    morviks.AddFunction("other-function", 12345, 1);
    morviks.AddNamespace("staging", "other_namespace", {});
  } else if (package == "mtlskeystore") {
    auto& keystore = Model<products::mtlskeystore::testsupport::FakeAPI>(p);
    keystore.AddCertificate("other", "TIVRAK", "/CN=other.example.org");
    keystore.AddCACertificate("Other CA", "CURRENT");
  } else if (package == "mtlstruststore") {
    Model<products::mtlstruststore::testsupport::FakeAPI>(p).AddCASet("other-ca-set", {});
  } else if (package == "networklists") {
    Model<products::networklists::testsupport::FakeAPI>(p).AddList({.name = "Other list", .type = "IP"});
  } else if (package == "property") {
    auto& property = Model<products::property::testsupport::FakeAPI>(p);
    property.AddProperty("other.example.org");
    property.AddCPCode("other", "prd_Web");
    property.AddInclude("other_include");
    property.AddDomain("other.example.org", "DOMAIN", false);
  } else if (package == "quinby") {
    auto& quinby = Model<products::quinby::testsupport::FakeAPI>(p);
    quinby.AddApplication("1-ABCDE", "other", "OtherApplication000000");
    quinby.AddCategory("1-ABCDE", "other", "OtherCategory000000000");
    quinby.AddIDP("1-ABCDE", "other", "OtherIDP00000000000000");
  } else if (package == "sarn") {
    auto& sarn = Model<products::sarn::testsupport::FakeSARN>(p);
    sarn.AddDomain("other.sarn.net");
    sarn.AddDatacenter("other.sarn.net", {{"nickname", "other"}});
  }
}

// The plug-in for the reads whose selecting argument matches nothing: the fake holds other
// objects than the ones the values name.
Planning& OthersThere(const Packages& packages) {
  static std::mutex mu;
  static std::map<Packages, std::unique_ptr<Planning>> made;
  std::lock_guard lock(mu);
  auto& p = made[packages];
  if (!p)
    p = NewPlanning(packages, Seeded::kStorefront, [&](Planning& q) { HoldOthers(packages.front(), q); });
  return *p;
}

// ---- the test ----

std::vector<std::string> DataSources() {
  std::vector<std::string> out;
  for (const auto& [key, product] : TheOwners()) {
    if (key.first == Kind::kDataSource) out.push_back(key.second);
  }
  return out;
}

class NothingMatchesTest : public ::testing::TestWithParam<std::string> {};

// A configuration and the address of the read in it.
struct Config {
  hcl::Configuration hcl;
  std::string address;
};

// `text`, or the type's example when it is empty.
Config Configured(const std::string& text, const TypeInfo& t) {
  const std::string& type = t.name;
  if (text.empty()) {
    auto loaded = LoadExample({Kind::kDataSource, type, Root() / "examples" / "data-sources" / type}, t);
    EXPECT_TRUE(loaded.ok()) << loaded.error().Message();
    if (!loaded.ok() || loaded->main_addresses.empty()) return {};
    return {std::move(loaded->config), loaded->main_addresses.front()};
  }
  auto file = hcl::Parse(text, type + ".tf");
  EXPECT_TRUE(file.ok()) << file.error().Message();
  if (!file.ok()) return {};
  auto config = hcl::ToTerraformJson({*file});
  EXPECT_TRUE(config.ok()) << config.error().Message();
  if (!config.ok()) return {};
  std::string address;
  for (const hcl::Declared& d : config->declared()) {
    if (d.kind == hcl::Declared::Kind::kData && d.type == type && address.empty()) address = d.address;
  }
  return {std::move(*config), address};
}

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
  ASSERT_TRUE(HasFake(t->package)) << t->package << " has no fake platform in docsgen/example_plugins.cpp";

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
  std::unique_ptr<Planning> own;
  std::string nothing_text = row.config;
  if (row.parent) {
    own = NewPlanning({t->package}, row.bare ? Seeded::kNo : Seeded::kStorefront,
                      [&](Planning& q) { nothing_text = row.parent(q); });
  }
  const Config config = Configured(nothing_text, *t);
  ASSERT_FALSE(config.address.empty()) << "no data \"" << type << "\" block";
  const Packages packages = PackagesOf(config.hcl, t->package);
  if (row.nothing) {
    own = NewPlanning(packages, row.bare ? Seeded::kNo : Seeded::kStorefront, row.nothing);
  }
  Planning& empty = own ? *own : NothingThere(packages, row.bare);
  const std::string differs = Differs(
      said.answer, said.empty, RunRead(empty, config.hcl.json(), config.address, row.refused_before_read));
  EXPECT_EQ(differs, "") << type << " says that, with nothing to read, " << Said(said.answer, said.empty);

  // Each selecting argument matching nothing, on a platform that holds other objects.
  std::unique_ptr<Planning> own_holding;
  std::string held_text = row.others_config;
  if (row.held) {
    own_holding = NewPlanning({t->package}, Seeded::kStorefront, [&](Planning& q) {
      HoldOthers(t->package, q);
      held_text = row.held(q);
    });
  }
  const Config others = Configured(held_text, *t);
  ASSERT_FALSE(others.address.empty()) << "no data \"" << type << "\" block";
  Planning& holding = own_holding ? *own_holding : OthersThere(PackagesOf(others.hcl, t->package));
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
    const Read base = RunRead(holding, others.hcl.json(), others.address);
    std::string finds = base.kind == Read::Kind::kRead ? "" : "it does not read:\n" + base.report;
    if (finds.empty() && said.answer == Answer::kEmpty && !said.empty.empty() &&
        IsEmpty(base.after.GetAttr(said.empty))) {
      finds = "`" + said.empty + "` is empty";
    }
    EXPECT_EQ(finds, "") << type << ": the read its arguments are set in one at a time finds nothing on the platform "
                         << "that holds others, so none is tried alone: give the row `held`";
  }
  std::set<std::string> read;
  for (const Unmatched& u : unmatched) {
    read.insert(u.argument);
    Answer a = said.answer;
    std::string attr = said.empty;
    bool parent = false;
    for (const auto& d : said.unmatched) {
      if (std::find(d.arguments.begin(), d.arguments.end(), u.argument) != d.arguments.end()) {
        a = d.answer;
        attr = d.empty;
        parent = d.parent;
      }
    }
    const std::string cfg = WithArgument(others.hcl.json(), others.address, u);
    EXPECT_EQ(Differs(a, attr, RunRead(holding, cfg, others.address), parent), "")
        << type << " says that, with `" << u.argument << "` = " << u.value.dump() << " matching nothing, "
        << Said(a, attr, parent);
  }
  for (const auto& d : said.unmatched) {
    for (const std::string& a : d.arguments) {
      EXPECT_TRUE(read.count(a)) << type << " declares its answer for `" << a
                                 << "` matching nothing, which no read here tries: add it to the row";
    }
  }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(DataSources, NothingMatchesTest, ::testing::ValuesIn(DataSources()), TestName);

}  // namespace
}  // namespace tivrak::docsgen
