/*
 * Keeps the rows of types that belong together, finds the rows a page's type is in, and holds both
 * the rows and the catalog's own declarations to what is really served. The rows name types as
 * strings, and both the lookup and the check read them through ParseRef, so a type is compared by
 * kind and name in one way. A name that matches no type simply never turns up in a lookup;
 * CheckTables is what makes it visible. The check gathers its problems as text instead of stopping
 * at the first, so an empty result means it found nothing to report.
 */
#include "docsgen/related.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "docsgen/text.h"

namespace tivrak::docsgen {

// Takes the kind from the prefix and leaves the bare type name: "data.tivrak_cp_code" is a data
// source and "tivrak_cp_code" a resource, both named tivrak_cp_code, so only the kind tells them
// apart. Nothing is refused here. An unknown prefix stays in the name of a resource, as
// "dat.tivrak_x" would, and CheckTables reports it when the catalog has no such resource.
TypeRef ParseRef(std::string_view ref) {
  // The number cut off is the length of the prefix, 5 for "data." and 7 for "action."; the two
  // must change together.
  if (ref.starts_with("data.")) return {Kind::kDataSource, std::string(ref.substr(5))};
  if (ref.starts_with("action.")) return {Kind::kAction, std::string(ref.substr(7))};
  return {Kind::kResource, std::string(ref)};
}

// Built at the first call and kept until the program ends, so references and pointers into it stay
// good between calls. The rows hold string views, which is sound because they view literals; text
// put together at run time would need an owner that lives as long.
const std::vector<Relation>& Relations() {
  // A row is its sentence, then its types with their prefixes. A type may be in several rows but
  // only once in each; a resource and a data source of the same name count as two types, as
  // tivrak_cp_code and data.tivrak_cp_code do in the row on CP codes.
  static const std::vector<Relation> kRelations{
      // Properties
      {"A property serves its hostnames through edge hostnames, with rules built from blocks or templates; an "
       "activation puts one of its versions live on a network.",
       {"tivrak_property", "tivrak_property_activation", "tivrak_edge_hostname", "data.tivrak_property_rules_builder",
        "data.tivrak_property_rules_template", "data.tivrak_property_rules", "data.tivrak_property"}},
      {"A bootstrap creates the bare property that a property resource then gives versions, hostnames and rules.",
       {"tivrak_property_bootstrap", "tivrak_property"}},
      {"An include holds rules that properties share; an activation puts one of its versions live, and the "
       "properties that use it are its parents.",
       {"tivrak_property_include", "tivrak_property_include_activation", "data.tivrak_property_include_parents",
        "data.tivrak_property_include_rules", "data.tivrak_property_rules_template"}},
      {"A hostname bucket changes a property's hostnames on one network without new versions; its activations are "
       "listed by the hostname activation data sources.",
       {"tivrak_property_hostname_bucket", "tivrak_property", "data.tivrak_property_hostname_activations",
        "data.tivrak_property_hostname_activation"}},
      {"A CP code is named in a property's rules and reported on through reporting groups.",
       {"tivrak_cp_code", "tivrak_property", "tivrak_reportinggroups_group", "data.tivrak_cp_code"}},
      {"Domains are registered for ownership validation and then validated, before or after their hostnames are in "
       "use.",
       {"tivrak_property_domainownership_domains", "tivrak_property_domainownership_validation",
        "tivrak_property_domainownership_late_validation", "data.tivrak_property_domainownership_domains"}},
      // Certificates
      {"A DV enrollment's domains are proven by its validation; the enrollment and its deployments can be read "
       "back, and a renewal can be forced.",
       {"tivrak_harlo_dv_enrollment", "tivrak_harlo_dv_validation", "data.tivrak_harlo_enrollment",
        "data.tivrak_harlo_deployments", "action.tivrak_harlo_force_certificate_renewal"}},
      {"A third-party enrollment's CSR is signed outside the platform and the signed certificate uploaded back; "
       "the enrollment's warnings can be read first.",
       {"tivrak_harlo_third_party_enrollment", "data.tivrak_harlo_csr", "tivrak_harlo_upload_certificate",
        "data.tivrak_harlo_warnings", "action.tivrak_harlo_force_certificate_renewal"}},
      {"A certificate lineage's generations take uploaded certificates and are promoted by its activation; the "
       "actions renew, replace on staging, roll back and delete generations.",
       {"tivrak_cloudcertificates_lineage", "tivrak_cloudcertificates_upload", "tivrak_cloudcertificates_activation",
        "action.tivrak_cloudcertificates_renew", "action.tivrak_cloudcertificates_replace_staging",
        "action.tivrak_cloudcertificates_rollback", "action.tivrak_cloudcertificates_delete_generation",
        "data.tivrak_cloudcertificates_lineage", "data.tivrak_cloudcertificates_activation_status"}},
      {"A CA set's versions are put live by its activation, and read with their certificates.",
       {"tivrak_mtlstruststore_ca_set", "tivrak_mtlstruststore_ca_set_activation", "data.tivrak_mtlstruststore_ca_set",
        "data.tivrak_mtlstruststore_ca_set_versions", "data.tivrak_mtlstruststore_ca_set_activations"}},
      {"Client certificates of the mutual-TLS keystore are signed by the platform, uploaded signed by a third party, "
       "or read back with their versions.",
       {"tivrak_mtlskeystore_client_certificate_tivrak", "tivrak_mtlskeystore_client_certificate_third_party",
        "tivrak_mtlskeystore_client_certificate_upload", "data.tivrak_mtlskeystore_client_certificate",
        "data.tivrak_mtlskeystore_account_ca_certificates"}},
      // Security
      {"A security configuration holds security policies, the hostnames it protects and match targets; an "
       "activation puts a version of it live.",
       {"tivrak_appsec_configuration", "tivrak_appsec_security_policy", "tivrak_appsec_activations",
        "tivrak_appsec_match_target", "tivrak_appsec_version_notes", "data.tivrak_appsec_configuration",
        "data.tivrak_appsec_security_policy"}},
      {"A security policy's firewall runs in a mode with a ruleset, whose rules and attack groups take actions.",
       {"tivrak_appsec_waf_mode", "tivrak_appsec_waf_ruleset", "tivrak_appsec_rule", "tivrak_appsec_attack_group",
        "tivrak_appsec_security_policy"}},
      {"IP and GEO network lists are used by a policy's IP/geo firewall, after an activation puts them live.",
       {"tivrak_networklist_network_list", "tivrak_networklist_activations", "tivrak_appsec_ip_geo",
        "data.tivrak_networklist_network_lists"}},
      {"A network list's description and its notification subscriptions are managed apart from its elements.",
       {"tivrak_networklist_network_list", "tivrak_networklist_description", "tivrak_networklist_subscription"}},
      {"A client list is put live on a network by its activation.",
       {"tivrak_clientlist_list", "tivrak_clientlist_activation", "data.tivrak_clientlist_lists"}},
      {"Account protection and bot management are settings of a security configuration and its policies.",
       {"tivrak_kelvor_general_settings", "tivrak_truvam_bot_management_settings", "tivrak_appsec_configuration",
        "tivrak_appsec_security_policy"}},
      // Edge policies and edge compute
      {"An edge policy's versions carry match rules, which the match-rule data sources build; an activation puts "
       "a version live.",
       {"tivrak_fennics_policy", "tivrak_fennics_policy_activation", "data.tivrak_fennics_policy",
        "data.tivrak_fennics_shared_policy"}},
      {"A load-balancing origin's versions are put live by its activation.",
       {"tivrak_fennics_corvane", "tivrak_fennics_corvane_activation", "data.tivrak_fennics_corvane"}},
      {"An edge-compute function runs on a resource tier; each version of its code is put live by an activation.",
       {"tivrak_morvik", "tivrak_morviks_activation", "data.tivrak_morvik", "data.tivrak_morviks_resource_tier",
        "data.tivrak_morvik_activation"}},
      {"A key-value namespace of the edge-compute store holds groups of items.",
       {"tivrak_pellor", "tivrak_pellor_group_items", "data.tivrak_pellor_groups", "data.tivrak_pellor_group_items"}},
      // Others
      {"An API definition's resource operations and its activation are managed beside it.",
       {"tivrak_apidefinitions_api", "tivrak_apidefinitions_resource_operations", "tivrak_apidefinitions_activation",
        "data.tivrak_apidefinitions_openapi"}},
      {"An origin-cache wrapper configuration is put live by its activation, at a location with capacity.",
       {"tivrak_parvex_configuration", "tivrak_parvex_activation", "data.tivrak_parvex_locations",
        "data.tivrak_parvex_capacities"}},
      {"A DNS zone holds the record sets.", {"tivrak_dns_zone", "tivrak_dns_record", "data.tivrak_dns_record_set"}},
      {"A SARN domain holds the datacenters, properties, resources and maps that decide where traffic goes.",
       {"tivrak_sarn_domain", "tivrak_sarn_datacenter", "tivrak_sarn_property", "tivrak_sarn_resource",
        "tivrak_sarn_geomap", "tivrak_sarn_cidrmap", "tivrak_sarn_asmap"}},
      {"A log stream sends the data set fields it names, of the properties or security configurations it "
       "monitors.",
       {"tivrak_larkflow", "data.tivrak_larkflow_dataset_fields", "data.tivrak_larkflow_appsec_configs",
        "data.tivrak_larkflow_activation_history"}},
      {"An image or video policy belongs to a policy set.",
       {"tivrak_imaging_policy_set", "tivrak_imaging_policy_image", "tivrak_imaging_policy_video",
        "data.tivrak_imaging_policy_image", "data.tivrak_imaging_policy_video"}},
      {"An access application reaches its origin through connectors, with certificates of its own.",
       {"tivrak_quinby_application", "tivrak_quinby_connector", "tivrak_quinby_ca_certificate",
        "tivrak_quinby_custom_app_certificate"}},
      {"Users hold roles on groups; API clients have group and API access of their own.",
       {"tivrak_iam_user", "tivrak_iam_group", "tivrak_iam_role", "tivrak_iam_api_client",
        "data.tivrak_iam_grantable_roles"}},
      {"A reporting group collects CP codes of a contract.",
       {"tivrak_reportinggroups_group", "data.tivrak_reportinggroups_cp_codes", "tivrak_cp_code"}},
      {"A cloud access key is used by properties, whose use of each version can be read.",
       {"tivrak_cloudaccess_key", "data.tivrak_cloudaccess_key_properties",
        "data.tivrak_cloudaccess_key_version_associations"}},
  };
  return kRelations;
}

// Goes through the whole table and returns the matching rows in table order, or an empty list for
// a type in none. The resource tivrak_cp_code gets two rows, the one on CP codes and the one on
// reporting groups, while the data source of that name gets only the first.
std::vector<const Relation*> RelationsOf(const TypeInfo& t) {
  std::vector<const Relation*> out;
  const TypeRef self{t.kind, t.name};
  for (const Relation& r : Relations()) {
    for (std::string_view ref : r.types) {
      if (ParseRef(ref) == self) {
        // Points into the static table, which owns the row. The outer loop must go on taking its
        // rows by reference: the address of a copy would dangle after the iteration.
        out.push_back(&r);
        // One match settles the row; going on would list it again if it named the type twice.
        break;
      }
    }
  }
  return out;
}

namespace {

using Answer = tfplugin::value::NothingMatches::Answer;

// Whether the type has a top-level attribute or block of that name.
bool Has(const TypeInfo& t, const std::string& name) {
  // A schema keeps attributes and nested blocks in separate lists, and a declared name may be in
  // either. Names inside a block are not searched, so a nested name counts as missing.
  for (const auto& a : t.schema.block.attributes) {
    if (a.name == name) return true;
  }
  for (const auto& b : t.schema.block.block_types) {
    if (b.type_name == name) return true;
  }
  return false;
}

}  // namespace

std::string NoMatchText(const TypeInfo& t) { return t.nothing_matches.Text(t.schema.block); }

// Works in three passes: the relation rows, then the types, then the products, which need the
// package names the second pass collects. The checks are mostly independent, so one entry can give
// several messages. The tests match the messages word for word, so a change of wording here has to
// be made there too.
std::vector<std::string> CheckTables(const Catalog& c) {
  std::vector<std::string> out;
  for (const Relation& r : Relations()) {
    // Starts empty for each row, since only a repeat within one row is a problem. It compares the
    // references as written, prefix included.
    std::set<std::string_view> seen;
    for (std::string_view ref : r.types) {
      const TypeRef t = ParseRef(ref);
      // A repeat does not hide a type that is not served: such a type named twice in a row gives
      // three messages, two for not being served and one for the repeat.
      if (!c.Find(t.kind, t.name)) out.push_back(fmt::format("related types: {} is not served", ref));
      if (!seen.insert(ref).second) out.push_back(fmt::format("related types: {} is named twice in one row", ref));
    }
  }
  std::set<std::string> packages;
  for (const TypeInfo& t : c.types) {
    // Has to come before the `continue` for other kinds below, so that a product serving only
    // resources or actions still counts as serving a type.
    packages.insert(t.package);
    // A type that declares nothing here is passed over, even if it can be imported; once anything
    // is declared, all of it must be there.
    if (const tfplugin::value::ImportStores& s = t.import_stores; !s.empty()) {
      if (!t.importable) out.push_back(fmt::format("resource {} says what its import stores but imports nothing", t.name));
      for (const std::string* part : {&s.stores, &s.apply, &s.match}) {
        // Each part must be a sentence with its full stop. The test for an empty part comes first
        // because back() may not be called on an empty string; an empty part is reported with ("")
        // in its message.
        if (part->empty() || part->back() != '.') {
          out.push_back(fmt::format("resource {}: what its import stores lacks a sentence (\"{}\")", t.name, *part));
        }
      }
      // The lifecycle sweep holds the plan after an import to the attributes it names.
      if (s.attributes.empty()) {
        out.push_back(fmt::format("resource {}: what its import stores names no attribute the plan after it "
                                  "may update", t.name));
      }
    }
    // Resources and actions are done at this point. A check meant for them has to stand above this
    // line, as everything below it in the loop concerns data sources.
    if (t.kind != Kind::kDataSource) continue;
    const tfplugin::value::NothingMatches& m = t.nothing_matches;
    // A declaration left at its default ends here with this one message; its parts, the unmatched
    // answers among them, are not looked at.
    if (m.answer == Answer::kUnsaid) {
      out.push_back(fmt::format("data source {} does not say what it answers when nothing matches", t.name));
      continue;
    }
    // Each kind of answer needs its own parts: null an attribute, a text both an attribute and the
    // text, a creating read the text, and kept entries an attribute and a member. These checks ask
    // only that the parts are filled in; whether the schema has the attribute is looked up further
    // down.
    if (m.answer == Answer::kNull && m.attribute.empty()) {
      out.push_back(fmt::format("data source {}: its answer of null names no attribute", t.name));
    }
    if (m.answer == Answer::kText && (m.attribute.empty() || m.text.empty())) {
      out.push_back(fmt::format("data source {}: its answer of a text names no attribute or text", t.name));
    }
    if (m.answer == Answer::kCreates && m.text.empty()) {
      out.push_back(fmt::format("data source {}: its read creates, but says not what", t.name));
    }
    if (m.answer == Answer::kKept && (m.attribute.empty() || m.member.empty())) {
      out.push_back(fmt::format("data source {}: its kept entries name no list or member", t.name));
    }
    // Collects the top-level names the declaration uses, to look them up together at the end.
    // Empty attributes are left out, because a check has already reported them where the answer
    // needs one, and looking them up would add a second message with a blank name.
    std::vector<std::string> named;
    if (!m.attribute.empty()) named.push_back(m.attribute);
    for (const auto& u : m.unmatched) {
      if (u.arguments.empty()) {
        out.push_back(fmt::format("data source {}: an unmatched answer names no argument", t.name));
      }
      if (u.answer == Answer::kNull && u.attribute.empty()) {
        out.push_back(fmt::format("data source {}: an unmatched answer of null names no attribute", t.name));
      }
      // Arguments are looked up like attributes, which is how a misspelled one is found. A name
      // used by several answers is collected once for each, so if the schema lacks it, it is
      // reported as many times.
      named.insert(named.end(), u.arguments.begin(), u.arguments.end());
      if (!u.attribute.empty()) named.push_back(u.attribute);
    }
    for (const std::string& n : named) {
      if (!Has(t, n)) out.push_back(fmt::format("data source {} has no attribute {}", t.name, n));
    }
  }
  for (const entry::Product& p : c.products) {
    // Both texts are C strings, and reading the first character finds an empty one. The pointers
    // themselves must not be null.
    if (!*p.summary) out.push_back(fmt::format("product {} has no summary", p.package));
    if (!*p.manages) out.push_back(fmt::format("product {} does not say what its types manage", p.package));
    // Types and products are tied only by equal package names, so a product whose types carry
    // another spelling is reported here as serving none.
    if (!packages.count(p.package)) out.push_back(fmt::format("product {} serves no type", p.package));
  }
  return out;
}

}  // namespace tivrak::docsgen
