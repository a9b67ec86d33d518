// What each schema-map type of the security product says of itself on its reference page. Most
// of these types are built by shared bases (settings, version objects, data sources) that do not
// know what their member is for, so the words live here, one row per type name.
#include <string_view>

#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/validators.h"

namespace tivrak::provider::products::appsec {

namespace {

// Fills in the reference-page text of the security product's resources and data sources from one
// table. Each row is keyed by the full type name and carries two texts, because one name can be
// registered as both a resource and a data source and needs different words for each.
// DescribeTypes walks the two maps of a subprovider, and Describe looks up each registered name in
// the table, taking the column that belongs to that map. The maps must be filled first: a type
// registered after the call gets no text from here.
struct Described {
  // The key, compared for exact equality with the name a type is registered under, prefix
  // included. A row whose key matches no registered name has no effect and raises no error, so a
  // renamed type needs its row renamed along with it.
  std::string_view type;
  // Used for the resource map alone. For "tivrak_appsec_rules" it is empty and only the data
  // source column has words; "tivrak_appsec_rule" is the other way round.
  std::string_view resource;     // empty: the type is no resource
  // Used for the data source map alone. As the last member it also becomes empty when a row gives
  // only two values, which still compiles.
  std::string_view data_source;  // empty: the type is no data source
};

// The views point at string literals, which live as long as the program, so the table can be a
// compile-time constant that owns nothing. Values are matched to members by position: name,
// resource text, data source text, with "" holding the place of a missing one. Neighbouring
// literals with no comma between them join into one text, which is how long sentences are split,
// so the space at the break must be inside a literal. Dropping the comma between the two texts
// would merge them into the resource text and leave the data source text empty, without a compile
// error.
constexpr Described kTypes[] = {
    // Configurations, versions, policies and match targets.
    {"tivrak_appsec_activations",
     "Activates a version of a security configuration on the STAGING or PRODUCTION network.",
     ""},
    {"tivrak_appsec_configuration",
     "Manages a security configuration: its name, description, contract, group and protected hostnames.",
     "Reads a security configuration by its name, or lists every configuration of the account."},
    {"tivrak_appsec_configuration_rename",
     "Manages the name and description of an existing security configuration.", ""},
    {"tivrak_appsec_configuration_version", "",
     "Reads the versions of a security configuration, or one of them, with their activation status."},
    {"tivrak_appsec_version_notes",
     "Manages the version notes of a security configuration's editable version.",
     "Reads the version notes of a security configuration's latest version."},
    {"tivrak_appsec_contracts_groups", "",
     "Lists the contract and group pairs that security configurations can be created in."},
    {"tivrak_appsec_export_configuration", "",
     "Exports a version of a security configuration as JSON, with the Terraform configuration of its parts."},
    {"tivrak_appsec_security_policy", "Manages a security policy of a security configuration.",
     "Reads the security policies of a security configuration, or the one of a name."},
    {"tivrak_appsec_security_policy_default_protections",
     "Manages a security policy created with the platform's default protections.", ""},
    {"tivrak_appsec_security_policy_rename", "Manages the name of an existing security policy.", ""},
    {"tivrak_appsec_security_policy_protections", "",
     "Reads which protections of a security policy are switched on."},
    {"tivrak_appsec_match_target",
     "Manages a match target, which sends matching requests to a security policy.", ""},
    {"tivrak_appsec_match_target_sequence",
     "Manages the order in which a security configuration evaluates its match targets.", ""},
    {"tivrak_appsec_match_targets", "",
     "Lists the match targets of a security configuration, or one of them."},
    {"tivrak_appsec_qzb_selected_hostnames",
     "Manages which hostnames a security policy protects and which it only evaluates.",
     "Reads which hostnames a security policy protects and which it only evaluates."},
    {"tivrak_appsec_selectable_hostnames", "",
     "Lists the hostnames that a security configuration, or a contract and group, can protect."},
    {"tivrak_appsec_failover_hostnames", "", "Lists the failover hostnames of a security configuration."},

    // The web application firewall.
    {"tivrak_appsec_waf_mode", "Manages how a security policy's firewall rules are kept up to date.",
     "Reads how a security policy's firewall rules are kept up to date, with the rule set in use."},
    {"tivrak_appsec_waf_protection", "Switches the web application firewall of a security policy on or off.",
     ""},
    {"tivrak_appsec_rule",
     "Manages the action a security policy takes on one firewall rule, and its conditions "
     "and exceptions.",
     ""},
    {"tivrak_appsec_rules", "",
     "Reads the actions a security policy takes on its firewall rules, or on one rule."},
    {"tivrak_appsec_attack_group",
     "Manages the action a security policy takes on one attack group, and its conditions and exceptions.",
     ""},
    {"tivrak_appsec_attack_groups", "",
     "Reads the actions a security policy takes on its attack groups, or on one attack group."},
    {"tivrak_appsec_rule_upgrade", "Upgrades the firewall rule set of a security policy.", ""},
    {"tivrak_appsec_rule_upgrade_details", "",
     "Reads what an upgrade of a security policy's firewall rule set would change."},
    {"tivrak_appsec_eval",
     "Starts, stops, restarts or completes the evaluation of a new rule set in a security "
     "policy.",
     "Reads the state of the rule-set evaluation of a security policy."},
    {"tivrak_appsec_eval_rule",
     "Manages the action a security policy takes on one rule of the rule set under evaluation.", ""},
    {"tivrak_appsec_eval_rules", "",
     "Reads the actions a security policy takes on the rules of the rule set under evaluation, or on one "
     "rule."},
    {"tivrak_appsec_eval_group",
     "Manages the action a security policy takes on one attack group of the rule set under evaluation.", ""},
    {"tivrak_appsec_eval_groups", "",
     "Reads the actions a security policy takes on the attack groups under evaluation, or on one of them."},
    {"tivrak_appsec_penalty_box",
     "Manages the penalty box of a security policy: whether it is on and its action.",
     "Reads the penalty box settings of a security policy."},
    {"tivrak_appsec_eval_penalty_box",
     "Manages the penalty box of a security policy's evaluation mode: whether it is on and its action.",
     "Reads the penalty box settings of a security policy's evaluation mode."},
    {"tivrak_appsec_penalty_box_conditions",
     "Manages the conditions that put clients in a security policy's "
     "penalty box.",
     "Reads the conditions that put clients in a security policy's penalty box."},
    {"tivrak_appsec_eval_penalty_box_conditions",
     "Manages the conditions that put clients in the penalty box of a security policy's evaluation mode.",
     "Reads the conditions that put clients in the penalty box of a security policy's evaluation mode."},
    {"tivrak_appsec_custom_rule", "Manages a custom rule of a security configuration.", ""},
    {"tivrak_appsec_custom_rules", "", "Reads the custom rules of a security configuration, or one of them."},
    {"tivrak_appsec_custom_rule_action", "Manages the action a security policy takes on one custom rule.",
     ""},
    {"tivrak_appsec_custom_rule_actions", "",
     "Reads the actions a security policy takes on its custom rules, or on one of them."},
    {"tivrak_appsec_custom_deny",
     "Manages a custom deny action, the response to requests a security policy denies.",
     "Reads the custom deny actions of a security configuration, or one of them."},
    {"tivrak_appsec_threat_intel", "Switches a security policy's use of threat intelligence on or off.",
     "Reads whether a security policy uses threat intelligence."},
    {"tivrak_appsec_tuning_recommendations", "",
     "Reads the tuning recommendations for a security policy, one of its attack groups or one rule."},

    // Advanced settings.
    {"tivrak_appsec_advanced_settings_attack_payload_logging",
     "Manages whether the attack payloads of requests and responses are logged, for a configuration or a "
     "security policy.",
     "Reads the attack payload logging settings of a configuration or a security policy."},
    {"tivrak_appsec_advanced_settings_evasive_path_match",
     "Manages whether paths are matched in their evasive forms too, for a configuration or a security "
     "policy.",
     "Reads the evasive path match setting of a configuration or a security policy."},
    {"tivrak_appsec_advanced_settings_ja4_fingerprint",
     "Manages the headers from which the JA4 client fingerprint of a configuration is taken.",
     "Reads the JA4 client fingerprint settings of a configuration."},
    {"tivrak_appsec_advanced_settings_logging",
     "Manages which HTTP headers are logged, for a configuration or a security policy.",
     "Reads the HTTP header logging settings of a configuration or a security policy."},
    {"tivrak_appsec_advanced_settings_pii_learning",
     "Manages whether a configuration learns which parameters hold personal data.",
     "Reads the personal data learning setting of a configuration."},
    {"tivrak_appsec_advanced_settings_pragma_header",
     "Manages which pragma headers are taken out of responses, for a configuration or a security policy.",
     "Reads the pragma header settings of a configuration or a security policy."},
    {"tivrak_appsec_advanced_settings_prefetch",
     "Manages which prefetched requests and file extensions a configuration inspects.",
     "Reads the prefetch settings of a configuration."},
    {"tivrak_appsec_advanced_settings_request_body",
     "Manages how much of a request body is inspected, for a configuration or a security policy.",
     "Reads the request body inspection limit of a configuration or a security policy."},
    {"tivrak_appsec_advanced_settings_ukw_penalty_box",
     "Manages the UKW penalty box of a configuration: after how many requests and for how long clients are "
     "blocked.",
     "Reads the UKW penalty box settings of a configuration."},

    // Rate, reputation and slow POST controls.
    {"tivrak_appsec_rate_policy", "Manages a rate policy of a security configuration.", ""},
    {"tivrak_appsec_rate_policies", "",
     "Reads the rate policies of a security configuration, or one of them."},
    {"tivrak_appsec_rate_policy_action", "Manages the action a security policy takes on one rate policy.",
     ""},
    {"tivrak_appsec_rate_policy_actions", "",
     "Reads the actions a security policy takes on its rate policies."},
    {"tivrak_appsec_reputation_profile", "Manages a client reputation profile of a security configuration.",
     ""},
    {"tivrak_appsec_reputation_profiles", "",
     "Reads the client reputation profiles of a security configuration, or one of them."},
    {"tivrak_appsec_reputation_profile_action",
     "Manages the action a security policy takes on one client reputation profile.", ""},
    {"tivrak_appsec_reputation_profile_actions", "",
     "Reads the actions a security policy takes on its client reputation profiles, or on one of them."},
    {"tivrak_appsec_reputation_profile_analysis",
     "Manages how a security policy analyses client reputation: from forwarded headers and shared addresses.",
     "Reads how a security policy analyses client reputation."},
    {"tivrak_appsec_slow_post", "Manages the slow POST protection settings of a security policy.",
     "Reads the slow POST protection settings of a security policy."},

    // Protections switched on or off per policy.
    {"tivrak_appsec_api_constraints_protection",
     "Switches the API request constraints protection of a security policy on or off.", ""},
    {"tivrak_appsec_ip_geo_protection",
     "Switches the IP/geo firewall protection of a security policy on or off.", ""},
    {"tivrak_appsec_malware_protection", "Switches the malware protection of a security policy on or off.",
     ""},
    {"tivrak_appsec_rate_protection", "Switches the rate controls of a security policy on or off.", ""},
    {"tivrak_appsec_reputation_protection",
     "Switches the client reputation controls of a security policy on or off.", ""},
    {"tivrak_appsec_slowpost_protection", "Switches the slow POST protection of a security policy on or off.",
     ""},

    // Further protections.
    {"tivrak_appsec_api_request_constraints",
     "Manages the action a security policy takes on requests that break an API's constraints, for one API "
     "endpoint or for the whole policy. A policy-wide action is written to every endpoint of the policy, so a "
     "resource of one of its endpoints with an action of its own is written after the policy's (`depends_on`); "
     "the policy-wide resource keeps the action it wrote, whatever its endpoints carry.",
     "Reads the actions a security policy takes on requests that break API constraints."},
    {"tivrak_appsec_api_endpoints", "",
     "Lists the API endpoints of a security configuration, or those of a security policy or of an API name."},
    {"tivrak_appsec_hostname_coverage", "",
     "Lists the account's hostnames and how security configurations cover "
     "them."},
    {"tivrak_appsec_hostname_coverage_match_targets", "",
     "Lists the match targets of a security configuration that cover a hostname."},
    {"tivrak_appsec_hostname_coverage_overlapping", "",
     "Lists the other security configurations that cover a hostname as well."},
    {"tivrak_appsec_ip_geo",
     "Manages the IP/geo firewall of a security policy: the network lists it blocks or allows.",
     "Reads the IP/geo firewall settings of a security policy."},
    {"tivrak_appsec_bypass_network_lists",
     "Manages the bypass list of a security policy: the network lists that make up its FZQ bypass network "
     "lists.",
     "Reads the bypass list of a security policy: the network lists that make up its FZQ bypass network "
     "lists."},
    {"tivrak_appsec_malware_policy", "Manages a malware policy of a security configuration.", ""},
    {"tivrak_appsec_malware_policies", "",
     "Reads the malware policies of a security configuration, or one of them."},
    {"tivrak_appsec_malware_policy_action",
     "Manages the action a security policy takes on one malware policy.", ""},
    {"tivrak_appsec_malware_policy_actions",
     "Manages the actions a security policy takes on its malware policies.",
     "Reads the actions a security policy takes on its malware policies, or on one of them."},
    {"tivrak_appsec_malware_content_types", "", "Lists the content types that malware protection can scan."},
    {"tivrak_appsec_siem_settings",
     "Manages the SIEM settings of a security configuration: which security events "
     "are sent to a SIEM.",
     "Reads the SIEM settings of a security configuration."},
    {"tivrak_appsec_siem_definitions", "", "Lists the SIEM definitions, or the one of a name."},
};

// Gives each type in the map its text from the table. The pointer to member picks the column, so
// one loop serves both maps: with &Described::resource, "tivrak_appsec_siem_settings" gets the
// sentence that starts with "Manages", and with &Described::data_source the one that starts with
// "Reads". Any string_view member of the row would compile here, even the name itself, so the
// caller has to pair map and column correctly. A type with no row keeps its empty description, and
// nothing reports it.
void Describe(subprovider::SDKTypes& types, std::string_view Described::*text) {
  // The walk goes over the registered types rather than the table, so a row never adds a type to
  // the map. The reference matters: r is the map's own entry, and writing to a copy would lose the
  // description at the end of each pass.
  for (auto& [name, r] : types) {
    // Words a type already brought with it win over the table, so a row for such a type has no
    // effect in this map. The check also means a second run leaves the texts set by the first one
    // as they are.
    if (!r.description.empty()) continue;
    // A linear search through the whole table for each type still without words. The order of the
    // rows does not matter as long as each name occurs once, so they can be grouped by subject for
    // the reader.
    for (const Described& d : kTypes) {
      // Makes an owned string from the view in the chosen column. The search does not stop at a
      // match, and the check for an existing description was made before it began, so if two rows
      // had the same name the later one would overwrite the earlier, even with an empty text. If
      // the chosen column is empty, the description simply stays empty: a resource registered
      // under a name whose row has only a data source text would end up without words.
      if (d.type == name) r.description = std::string(d.*text);
    }
  }
}

}  // namespace

// Changes the subprovider's registered types in place, so it belongs after the last of them has
// been added and before their descriptions are read.
void DescribeTypes(subprovider::Subprovider& s) {
  // Runs for every resource, including those that already have a description and those with no row
  // in the table. The data sources are not passed through this step.
  for (auto& [name, r] : s.sdk_resources) NameTheIDs(r);
  // The map and the column go together. Passing the data source column here would put "Reads"
  // sentences on resources, and would leave those with no data source text, such as
  // "tivrak_appsec_match_target", with an empty description.
  Describe(s.sdk_resources, &Described::resource);
  // A separate pass over a separate map, so a name found in both, such as
  // "tivrak_appsec_configuration", is described twice: as managing a configuration in the pass
  // above, and here as reading one by its name or listing them all.
  Describe(s.sdk_data_sources, &Described::data_source);
}

}  // namespace tivrak::provider::products::appsec
