// The texts of the output templates. Tabular ones write rows separated by "," and cells by "|";
// templates for records with optional parts test them with `with` first, so a record that
// lacks one renders instead of failing. Configuration-text templates write one resource block per
// object, each after a comment with its import command; every text they print goes through the
// hcl* functions, and labels through hcllabel, so no name can change the text around it.
#include "provider/products/appsec/templates.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace tpl = provider::templates;

// Each entry holds views of string literals. Literals live as long as the program, so the views
// stay valid and both tables below can be constexpr; strings are allocated only when Build copies
// them. Text put together at run time does not belong here, because no entry would own it. The
// type has to stay an aggregate: T, Named and TF fill it by position with plain braces, and T and
// Named leave the last member at its default. A new member therefore goes at the end, or all three
// helpers change with it.
struct Entry {
  // All four have the same type and are set by position, so the compiler cannot notice two swapped
  // values. The meaning of `title` depends on the table: in kTabular it is the header row with its
  // cells split by "|", in kConfigurationText a word for what is written. A long `text` is several
  // adjacent literals that the compiler joins with nothing between them, so a separator that falls
  // on a seam must stand in one of the pieces. In apiHostnameCoverageoverLappingDS the "|" after
  // ConfigVersion ends the first piece; without it, the version and the contract ID would run into
  // one cell.
  std::string_view key, name, title, text;
  bool terraform = false;
};

// A tabular template whose title is its key.
constexpr Entry T(std::string_view key, std::string_view title, std::string_view text) {
  // The key also serves as the name, and `title` is the header row, so its cells must agree with
  // those of `text` in number and order; nothing here compares them. A part the record lacks must
  // still leave its cells. In "slowPost", a policy with action "alert" and neither threshold gives
  // "alert", then "|", then "|" from the `else` branch that stands for rate and period, then "|"
  // and an empty timeout. The row is "alert|||", four cells under four columns. Without that
  // `else`, the timeout would move under the period column.
  return {key, key, title, text};
}
// A tabular template with a title of its own.
constexpr Entry Named(std::string_view key, std::string_view name, std::string_view title,
                      std::string_view text) {
  // Entries are looked up by `key`; `name` is carried along and need not be unique. "slowPostDS"
  // is named "slowPost", which is also the key of another entry, so a caller that passes the name
  // gets a different template. The two expect different data: "slowPostDS" reads one slow-post
  // record directly, while "slowPost" walks SecurityPolicies and takes the SlowPost of each. They
  // also fill absent thresholds differently, the first with "null" and the second with empty
  // cells.
  return {key, name, title, text};
}
// A configuration-text template; `base` names what it writes.
constexpr Entry TF(std::string_view key, std::string_view base, std::string_view text) {
  // `base` goes into the title field, where a tabular entry has its column header, so code that
  // reads titles must look at the type first. The key doubles as the name, and in this table it
  // ends in ".tf". Do not derive `base` from the key by cutting that ending: it works for
  // "CustomDeny.tf", but "EvalGroup.tf" has the base "EvaluationGroup" and "EvalPenaltyBox.tf" has
  // "EvaluationPenaltyBox".
  return {key, key, base, text, true};
}

// clang-format off
// Rows of rule and attack-group exceptions: True when the record has that part.
#define APPSEC_PRESENT(rec, part) "{{with ." rec "}}{{if ." part "}}True{{else}}False{{end}}{{else}}False{{end}}"

// Index 0 counts as false, so `{{if $i}},{{end}}` puts a comma before each row but the first: IDs
// 1 and 2 give "1|a,2|b". That fails in nested walks, where the inner index restarts.
// customRuleActions keeps `$sep` outside both loops instead: rule 5 in one policy and rule 7 in
// the next give "5|deny,7|alert", where an index would print "5|deny7|alert". Inside an inner walk
// the dot is the inner item, so "rules" reaches its ruleset through `$r`. It also strips "," and
// "|" from titles, which would otherwise split the row.
constexpr Entry kTabular[] = {
    T("advancedSettingsAttackPayloadLoggingDS", "Enabled|Request Body|Response Body",
      "{{.Enabled}}|{{.RequestBody.Type}}|{{.ResponseBody.Type}}"),
    T("advancedSettingsLoggingDS", "Allow Sampling|Cookies|Custom Headers|Standard Headers",
      "{{.AllowSampling}}|{{with .Cookies}}{{.Type}} {{.Values}}{{end}}|{{with .CustomHeaders}}{{.Type}} "
      "{{.Values}}{{end}}|{{with .StandardHeaders}}{{.Type}} {{.Values}}{{end}}"),
    T("advancedSettingsEvasivePathMatchDS", "Enable Path Match", "{{.EnablePathMatch}}"),
    T("advancedSettingsPIILearningDS", "Enable PII Learning", "{{.EnablePIILearning}}"),
    T("advancedSettingsPrefetchDS", "Enable App Layer|All Extension|Enable Rate Controls|Extensions",
      "{{.EnableAppLayer}}|{{.AllExtensions}}|{{.EnableRateControls}}|{{range .Extensions}}{{.}} {{end}}"),
    Named("advancedSettingsPragmaHeaderDS", "Pragma header excluded conditions",
          "Action|Condition Operator|Exclude Conditions", "{{.Action}}|{{.ConditionOperator}}|{{.ExcludeCondition}}"),
    T("advancedSettingsRequestBodyDS", "Request Body Inspection Limit ", "{{.RequestBodyInspectionLimitInKB}}"),
    T("advancedSettingsUkwPenaltyBoxDS", "Block Duration|Attack Groups|Rules",
      "{{.BlockDuration}}|{{with .QualificationExclusions}}{{range $i, $g := .AttackGroups}}{{if $i}} {{end}}{{$g}}"
      "{{end}}{{end}}|{{with .QualificationExclusions}}{{range $i, $r := .Rules}}{{if $i}} {{end}}{{$r}}{{end}}{{end}}"),
    T("advancedSettingsRequestBodyPolicyDS",
      "Request Body Inspection Limit | Request Body Inspection Limit Override",
      "{{.RequestBodyInspectionLimitInKB}}|{{.Override}}"),
    T("advancedSettingsJA4FingerprintDS", "Header Names",
      "{{range $i, $h := .HeaderNames}}{{if $i}},{{end}}{{$h}}{{end}}"),
    T("apiHostnameCoverageMatchTargetsDS", "Hostnames|Target ID|Type",
      "{{range $i, $t := .MatchTargets.WebsiteTargets}}{{if $i}},{{end}}{{.Hostnames}}|{{.TargetID}}|{{.Type}}{{end}}"),
    T("apiHostnameCoverageoverLappingDS", "ID|Name|Version|Contract ID|Contract Name",
      "{{range $i, $o := .OverLappingList}}{{if $i}},{{end}}{{.ConfigID}}|{{.ConfigName}}|{{.ConfigVersion}}|"
      "{{.ContractID}}|{{.ContractName}}{{end}}"),
    T("QZBSelectedHostsDS", "SecurityPolicyID|Hostname|Status",
      "{{range $i, $h := .}}{{if $i}},{{end}}{{.PolicyID}}|{{.Hostname}}|{{.Status}}{{end}}"),
    T("apiEndpointsDS", "ID|Endpoint Name", "{{range $i, $e := .APIEndpoints}}{{if $i}},{{end}}{{.ID}}|{{.Name}}{{end}}"),
    T("policyApiEndpointsDS", "ID|Endpoint Name",
      "{{range $i, $e := .APIEndpoints}}{{if $i}},{{end}}{{.ID}}|{{.Name}}{{end}}"),
    T("apiHostnameCoverageDS", "Config ID|Config Name|Version|Status|Has Match Target|Hostname",
      "{{range $i, $c := .HostnameCoverage}}{{if $i}},{{end}}{{with .Configuration}}{{.ID}}|{{.Name}}|{{.Version}}"
      "{{else}}||{{end}}|{{.Status}}|{{.HasMatchTarget}}|{{.Hostname}}{{end}}"),
    T("apiRequestConstraintsDS", "ID|Action",
      "{{range $i, $e := .APIEndpoints}}{{if $i}},{{end}}{{.ID}}|{{.Action}}{{end}}"),
    Named("configuration", "Configurations",
          "Config_id|Name|Latest_version|Version_active_in_staging|Version_active_in_production",
          "{{range $i, $c := .Configurations}}{{if $i}},{{end}}{{.ID}}|{{.Name}}|{{.LatestVersion}}|{{.StagingVersion}}|"
          "{{.ProductionVersion}}{{end}}"),
    Named("configurationVersion", "ConfigurationVersion", "Version Number|Staging Status|Production Status",
          "{{range $i, $v := .VersionList}}{{if $i}},{{end}}{{.Version}}|{{.Staging.Status}}|{{.Production.Status}}{{end}}"),
    T("contractsgroupsDS", "ContractID|GroupID|Name",
      "{{range $i, $g := .Contract_groups}}{{if $i}},{{end}}{{.ContractID}}|{{.GroupID}}|{{.DisplayName}}{{end}}"),
    T("failoverHostnamesDS", "Hostname", "{{range $i, $h := .HostnameList}}{{if $i}},{{end}}{{.Hostname}}{{end}}"),
    T("bypassNetworkListsDS", "Network List|ID",
      "{{range $i, $l := .NetworkLists}}{{if $i}},{{end}}{{.Name}}|{{.ID}}{{end}}"),
    T("penaltyBoxDS", "PenaltyBoxProtection|Action", "{{.PenaltyBoxProtection}}|{{.Action}}"),
    T("penaltyBoxConditionsDS", "ConditionsOperator|Conditions",
      "{{.ConditionOperator}}|{{range $index, $element := .Conditions}}{{if $index}},{{end}}True{{else}}False{{end}}"),
    Named("evalPenaltyBoxDS", "EvaluationPenaltyBoxDS", "PenaltyBoxProtection|Action",
          "{{.PenaltyBoxProtection}}|{{.Action}}"),
    T("evalPenaltyBoxConditionsDS", "ConditionsOperator|Conditions",
      "{{.ConditionOperator}}|{{range $index, $element := .Conditions}}{{if $index}},{{end}}True{{else}}False{{end}}"),
    T("selectableHostsDS", "Hostname|ConfigIDInProduction|ConfigNameInProduction",
      "{{range .AvailableSet}}{{.Hostname}}|{{dash .ConfigIDInProduction}}|{{.ConfigNameInProduction}},{{end}}"),
    T("selectedHostsDS", "Hostnames", "{{range $i, $h := .HostnameList}}{{if $i}},{{end}}{{.Hostname}}{{end}}"),
    T("siemsettingsDS",
      "Enable For All Policies|Enable Siem|Enabled Truvam Siem Events|Include JA4 Fingerprint to SIEM|Siem "
      "Definition ID",
      "{{.EnableForAllPolicies}}|{{.EnableSiem}}|{{.EnabledTruvamSiemEvents}}|{{.IncludeJA4FingerprintToSiem}}|"
      "{{.SiemDefinitionID}}"),
    T("siempoliciesDS", "FirewallPolicyIDs",
      "{{range $i, $p := .FirewallPolicyIDs}}{{if $i}},{{end}}{{$p}}{{end}}"),
    T("siemDefinitionsDS", "ID|Name", "{{range $i, $d := .SiemDefinitions}}{{if $i}},{{end}}{{.ID}}|{{.Name}}{{end}}"),
    Named("matchTargetDS", "websiteMatchTarget", "ID|PolicyID|Type",
          "{{range $i, $t := .}}{{if $i}},{{end}}{{.TargetID}}|{{.PolicyID}}|{{.Type}}{{end}}"),
    T("reputationAnalysisDS", "forwardToHTTPHeader|forwardSharedIPToHTTPHeaderAndSIEM",
      "{{.ForwardToHTTPHeader}}|{{.ForwardSharedIPToHTTPHeaderAndSIEM}}"),
    T("reputationProfilesDS", "ID|Name(Title)",
      "{{range $i, $p := .ReputationProfiles}}{{if $i}},{{end}}{{.ID}}|{{.Name}}{{end}}"),
    T("reputationProfilesActions", "ID|Action",
      "{{range $i, $p := .ReputationProfiles}}{{if $i}},{{end}}{{.ID}}| {{.Action}}{{end}}"),
    T("customDenyDS", "ID|Name", "{{range $index, $element := .CustomDenyList}}{{if $index}},{{end}}{{.ID}}|{{.Name}}{{end}}"),
    T("customRuleActions", "ID|Action",
      "{{$sep := \"\"}}{{range .SecurityPolicies}}{{range .CustomRuleActions}}{{$sep}}{{.ID}}|{{.Action}}"
      "{{$sep = \",\"}}{{end}}{{end}}"),
    T("customRuleAction", "ID|Name|Action",
      "{{range $index, $element := .}}{{if $index}},{{end}}{{.RuleID}}|{{.Name}} |{{.Action}}{{end}}"),
    T("AIRulesDS", "Rule ID|Version|Title|Risk Score Group|Action",
      "{{range $index, $element := .}}{{if $index}},{{end}}{{.RuleID}}|{{.RuleVersion}}|{{.Title}}|{{.RiskScoreGroup}}|"
      "{{.Action}}{{end}}"),
    T("RapidRulesWithConditionExceptionDS",
      "ID|Name|Action|Lock|Attack Group|Group Exceptions|Exceptions|Advanced Exceptions|Expired|Expire In Days",
      "{{range $index, $element := .}}{{if $index}},{{end}}{{.ID}}|{{.Name}}|{{.Action}}|{{.Lock}}|{{.Attack_group}}|"
      APPSEC_PRESENT("Attack_group_exception", "Exception") "|" APPSEC_PRESENT("Condition_exception", "Exception")
      "|" APPSEC_PRESENT("Condition_exception", "AdvancedExceptions")
      "|{{with .Expired}}{{if eq . true}}True{{else}}False{{end}}{{else}}{{end}}|{{with .Expire_in_days}}{{.}}{{else}}{{end}}"
      "{{end}}"),
    T("ratePolicyActions", "ID|Ipv4Action|Ipv6Action",
      "{{range $i, $a := .RatePolicyActions}}{{if $i}},{{end}}{{.ID}}| {{.Ipv4Action}}|{{.Ipv6Action}}{{end}}"),
    T("RulesDS", "ID|Action", "{{range $i, $r := .RuleActions}}{{if $i}},{{end}}{{.ID}}|{{.Action}}{{end}}"),
    // Rendered over a list of rules named RuleActions: the rules of GetRules, or the evaluation rules.
    T("RulesWithConditionExceptionDS", "ID|Action|Conditions|Exceptions",
      "{{range $index, $element := .RuleActions}}{{if $index}},{{end}}{{.ID}}|{{.Action}}|"
      APPSEC_PRESENT("ConditionException", "Conditions") "|" APPSEC_PRESENT("ConditionException", "Exception")
      "{{end}}"),
    T("UKWRulesWithConditionExceptionDS", "ID|Action|Conditions|Exceptions|Advanced Exceptions",
      "{{range $index, $element := .RuleActions}}{{if $index}},{{end}}{{.ID}}|{{.Action}}|"
      APPSEC_PRESENT("ConditionException", "Conditions") "|" APPSEC_PRESENT("ConditionException", "Exception")
      "|" APPSEC_PRESENT("ConditionException", "AdvancedExceptions") "{{end}}"),
    T("securityPoliciesDS", "ID|Name",
      "{{range $i, $p := .Policies}}{{if $i}},{{end}}{{.PolicyID}}|{{.PolicyName}}{{end}}"),
    Named("slowPostDS", "slowPost",
          "Action|SLOW_RATE_THRESHOLD RATE|SLOW_RATE_THRESHOLD PERIOD|DURATION_THRESHOLD TIMEOUT",
          "{{.Action}}|{{with .SlowRateThreshold}}{{.Rate}}|{{.Period}}{{else}}null|null{{end}}|"
          "{{with .DurationThreshold}}{{.Timeout}}{{else}}null{{end}}"),
    T("slowPost", "Action|SLOW_RATE_THRESHOLD RATE|SLOW_RATE_THRESHOLD PERIOD|DURATION_THRESHOLD TIMEOUT",
      "{{$sep := \"\"}}{{range .SecurityPolicies}}{{with .SlowPost}}{{$sep}}{{.Action}}|"
      "{{with .SlowRateThreshold}}{{.Rate}}|{{.Period}}{{else}}|{{end}}|{{with .DurationThreshold}}{{.Timeout}}{{end}}"
      "{{$sep = \",\"}}{{end}}{{end}}"),
    Named("wafModesDS", "wafMode", "Current|Mode|Eval", "{{.Current}}|{{.Mode}}|{{.Eval}}"),
    T("versionNotesDS", "Version Notes", "{{.Notes}}"),
    Named("AttackGroupDS", "AttackGroup", "GroupID|Action|Exceptions|Advanced Exceptions",
          "{{range $index, $element := .AttackGroupActions}}{{if $index}},{{end}}{{.Group}}|{{.Action}}|"
          APPSEC_PRESENT("ConditionException", "Exception") "|"
          APPSEC_PRESENT("ConditionException", "AdvancedExceptions") "{{end}}"),
    Named("EvalGroupDS", "EvalGroup", "GroupID|Action|Exceptions|Advanced Exceptions",
          "{{range $index, $element := .AttackGroupActions}}{{if $index}},{{end}}{{.Group}}|{{.Action}}|"
          APPSEC_PRESENT("ConditionException", "Exception") "|"
          APPSEC_PRESENT("ConditionException", "AdvancedExceptions") "{{end}}"),
    // Rendered over ProtectionsValue(record), which has every switch.
    Named("protections", "Security Policy Protections",
          "AccountProtectionControls|APIConstraints|ApplicationLayerControls|TruvamControls|MalwareControls|"
          "NetworkLayerControls|RateControls|ReputationControls|SlowPostControls|UrlProtectionControls",
          "{{.ApplyAccountProtectionControls}}|{{.ApplyAPIConstraints}}|{{.ApplyApplicationLayerControls}}|"
          "{{.ApplyTruvamControls}}|{{.ApplyMalwareControls}}|{{.ApplyNetworkLayerControls}}|{{.ApplyRateControls}}|"
          "{{.ApplyReputationControls}}|{{.ApplySlowPostControls}}|{{.ApplyURLProtectionControls}}"),
    T("RuleUpgradeDetails", "VTQToEvalUpdates|EvalToEvalUpdates|VTQToLatestUpdates", "{{marshalruleupgradedetails .}}"),
    T("FZQSelectedHostsDS", "SecurityPolicyID|Hostname|Status",
      "{{range $i, $h := .}}{{if $i}},{{end}}{{.PolicyID}}|{{.Hostname}}|{{.Status}}{{end}}"),
    T("threatIntelDS", "Threat Intelligence", "{{.ThreatIntel}}"),
    Named("EvalDS", "evalDS", "Current|Eval Status|Evaluation Mode|Mode",
          "{{.Current}}|{{.Eval}}|{{.Evaluating}}|{{.Mode}}"),
    T("malwareContentTypesDS", "Malware Content Types",
      "{{range $i, $t := .MalwareContentTypes}}{{if $i}},{{end}}{{$t}}{{end}}"),
    T("malwarePolicies", "MalwarePolicyID|Name",
      "{{range $i, $p := .MalwarePolicies}}{{if $i}},{{end}}{{.ID}}|{{.Name}}{{end}}"),
    T("malwarePolicy", "MalwarePolicyID|Name|AllowListID|BlockListID|LogFilename",
      "{{.ID}}|{{.Name}}|{{.AllowListID}}|{{.BlockListID}}|{{.LogFilename}}"),
    T("malwarePolicyActions", "ID|Action|UnscannedAction",
      "{{range $i, $a := .MalwarePolicyActions}}{{if $i}},{{end}}{{.ID}}| {{.Action}}|{{.UnscannedAction}}{{end}}"),
    Named("IPGeoDS", "IP/Geo Firewall", "Block", "{{.Block}}"),
    T("attackGroups", "ID|Name|Type|Ruleset Version ID",
      "{{range $i, $r := .Rulesets}}{{if .AttackGroups}}{{if $i}},{{end}}{{range $j, $g := .AttackGroups}}"
      "{{if $j}},{{end}}{{.Group}}|{{.GroupName}}|{{$r.Type}}|{{$r.RulesetVersionID}}{{end}}{{end}}{{end}}"),
    T("customDenyList", "ID|Name",
      "{{with .CustomDenyList}}{{range $i, $d := .}}{{if $i}},{{end}}{{.ID}}|{{.Name}}{{end}}{{end}}"),
    T("customRules", "ID|Name", "{{range $index, $element := .CustomRules}}{{if $index}},{{end}}{{.ID}}|{{.Name}}{{end}}"),
    Named("customRulesUsage", "Custom rules usage", "RULE_ID|POLICY_ID|POLICY_NAME",
          "{{range $index, $element := .}}{{if $index}},{{end}}{{.RuleID}}|{{.PolicyID}}|{{.PolicyName}}{{end}}"),
    T("matchTargets", "ID|PolicyID|Type",
      "{{range $i, $t := .MatchTargets.WebsiteTargets}}{{if $i}},{{end}}{{.ID}}|{{.SecurityPolicy.PolicyID}}|{{.Type}}"
      "{{end}},{{range $i, $t := .MatchTargets.APITargets}}{{if $i}},{{end}}{{.ID}}|{{.SecurityPolicy.PolicyID}}|"
      "{{.Type}}{{end}}"),
    T("ratePolicies", "ID|Policy Name", "{{range $i, $p := .RatePolicies}}{{if $i}},{{end}}{{.ID}}|{{.Name}}{{end}}"),
    T("reputationProfiles", "ID|Name (Title)",
      "{{range $i, $p := .ReputationProfiles}}{{if $i}},{{end}}{{.ID}}|{{.Name}}{{end}}"),
    T("rules", "ID|Name (Title)|Type|Ruleset Version ID",
      "{{range $i, $r := .Rulesets}}{{if .Rules}}{{if $i}},{{end}}{{range $j, $x := .Rules}}{{if $j}},{{end}}{{.ID}}|"
      "{{replace \",\" \"\" (replace \"|\" \" \" (substring 0 100 .Title))}}|{{$r.Type}}|{{$r.RulesetVersionID}}{{end}}"
      "{{end}}{{end}}"),
    T("securityPolicies", "ID|Name",
      "{{range $i, $p := .SecurityPolicies}}{{if $i}},{{end}}{{.ID}}|{{.Name}}{{end}}"),
    T("selectableHosts", "Hostname", "{{range .SelectableHosts}}{{.}},{{end}}"),
    T("selectedHosts", "Hostnames", "{{range $i, $h := .SelectedHosts}}{{if $i}},{{end}}{{$h}}{{end}}"),
};

#undef APPSEC_PRESENT

// One resource block: the import comment, the header, the attribute lines, "}".
#define APPSEC_BLOCK(type, label, import_id, attributes)                                      \
  "\n// terraform import " type "." label " " import_id "\nresource \"" type "\" \"" label \
  "\" {\n" attributes "}\n"
// Writes an attribute whose value is a heredoc, so JSON can be printed with its own quotes and
// line breaks. APPSEC_JSON("logging", "marshal .Logging") becomes the line `logging = <<-EOF`, the
// indented output of `marshal .Logging`, and a closing EOF. The line breaks are part of the
// syntax: the marker must end its line and the closing EOF must stand alone on its own. The dash
// in `<<-` is what allows that EOF to be indented. HCL still reads `${` and `%{` inside a heredoc
// as the start of a template sequence, so `expr` has to print them escaped. Both arguments must be
// string literals, as the macro works by joining adjacent ones.
#define APPSEC_JSON(attr, expr) "  " attr " = <<-EOF\n    {{" expr "}}\n  EOF\n"
// "_<i>" after the first item of a walk.
#define APPSEC_AT(i) "{{if " i "}}_{{" i "}}{{end}}"
// Needs `$config` and `$p` in scope, so it fits only templates that start with `{{$config :=
// .ConfigID}}` and walk the policies as `$p`. The variables are needed because the dot has moved
// on by the time a block is written: inside `{{with .PenaltyBox}}` or a walk over rules, `.ID`
// would be looked up in the setting or the rule, not in the policy. The qzb_selected_hostnames
// template has no `$p`, so it writes the same two lines itself with `.ID`. No quotes surround the
// policy ID here because hclquote returns the literal with its quotes.
#define APPSEC_POLICY_ATTRS "  config_id = {{$config}}\n  security_policy_id = {{hclquote $p.ID}}\n"

// Labels must be unique for each resource type, import IDs must name the object. For config 7 with
// custom denies 10 and 12, the index suffix gives the labels tivrak_appsec_custom_deny and
// tivrak_appsec_custom_deny_1, with imports 7:10 and 7:12. Where the index restarts in each
// policy, as in RatePolicyAction.tf, the label also carries the policy ID, or two policies would
// produce the same one. Policies without a setting are skipped by `with` but still counted, so
// suffixes may have gaps. Changing a label pattern changes the resource address that Terraform
// keeps in its state.
constexpr Entry kConfigurationText[] = {
    TF("QZBSelectedHostnames.tf", "QZBSelectedHostnames",
       "{{$config := .ConfigID}}{{range (collectQZBHostnameInfo .)}}" APPSEC_BLOCK(
           "tivrak_appsec_qzb_selected_hostnames", "qzb_selected_hostnames_{{hcllabel .ID}}", "{{$config}}:{{.ID}}",
           "  config_id = {{$config}}\n  security_policy_id = {{hclquote .ID}}\n"
           "  protected_hosts = {{hclstrings .ProtectedHosts}}\n  evaluated_hosts = {{hclstrings .EvalHosts}}\n")
       "{{end}}"),
    TF("AdvancedSettingsUkwPenaltyBox.tf", "AdvancedSettingsUkwPenaltyBox",
       "{{$config := .ConfigID}}{{with .AdvancedOptions}}{{with .UkwPenaltyBox}}" APPSEC_BLOCK(
           "tivrak_appsec_advanced_settings_ukw_penalty_box", "tivrak_appsec_advanced_settings_ukw_penalty_box",
           "{{$config}}",
           "  config_id = {{$config}}\n  block_duration = {{.BlockDuration}}\n  qualification_exclusions {\n"
           "    attack_groups = {{hclstrings .QualificationExclusions.AttackGroups}}\n"
           "    rules = {{hclnumbers .QualificationExclusions.Rules}}\n  }\n")
       "{{end}}{{end}}"),
    TF("AdvancedSettingsAttackPayloadLogging.tf", "AdvancedSettingsAttackPayloadLogging",
       "{{$config := .ConfigID}}{{with .AdvancedOptions}}" APPSEC_BLOCK(
           "tivrak_appsec_advanced_settings_attack_payload_logging",
           "tivrak_appsec_advanced_settings_attack_payload_logging", "{{$config}}",
           "  config_id = {{$config}}\n" APPSEC_JSON("attack_payload_logging", "marshal .AttackPayloadLogging"))
       "{{end}}{{range $i, $p := .SecurityPolicies}}{{with .AttackPayloadLoggingOverrides}}" APPSEC_BLOCK(
           "tivrak_appsec_advanced_settings_attack_payload_logging",
           "tivrak_appsec_advanced_settings_attack_payload_logging_override" APPSEC_AT("$i"), "{{$config}}:{{$p.ID}}",
           APPSEC_POLICY_ATTRS APPSEC_JSON("attack_payload_logging", "marshal .")) "{{end}}{{end}}"),
    TF("AdvancedSettingsLogging.tf", "AdvancedSettingsLogging",
       "{{$config := .ConfigID}}{{with .AdvancedOptions}}" APPSEC_BLOCK(
           "tivrak_appsec_advanced_settings_logging", "tivrak_appsec_advanced_settings_logging", "{{$config}}",
           "  config_id = {{$config}}\n" APPSEC_JSON("logging", "marshal .Logging"))
       "{{end}}{{range $i, $p := .SecurityPolicies}}{{with .LoggingOverrides}}" APPSEC_BLOCK(
           "tivrak_appsec_advanced_settings_logging", "tivrak_appsec_advanced_settings_logging_override" APPSEC_AT("$i"),
           "{{$config}}:{{$p.ID}}", APPSEC_POLICY_ATTRS APPSEC_JSON("logging", "marshal .")) "{{end}}{{end}}"),
    TF("AdvancedSettingsEvasivePathMatch.tf", "AdvancedSettingsEvasivePathMatch",
       "{{$config := .ConfigID}}{{range $i, $p := .SecurityPolicies}}{{with .EvasivePathMatch}}" APPSEC_BLOCK(
           "tivrak_appsec_advanced_settings_evasive_path_match",
           "tivrak_appsec_advanced_settings_evasive_path_match_policy" APPSEC_AT("$i"), "{{$config}}:{{$p.ID}}",
           APPSEC_POLICY_ATTRS "  enable_path_match = {{.EnablePathMatch}}\n") "{{end}}{{end}}"),
    TF("AdvancedSettingsPragmaHeader.tf", "AdvancedSettingsPragmaHeader",
       "{{$config := .ConfigID}}{{with .AdvancedOptions}}" APPSEC_BLOCK(
           "tivrak_appsec_advanced_settings_pragma_header", "tivrak_appsec_advanced_settings_pragma_header",
           "{{$config}}", "  config_id = {{$config}}\n" APPSEC_JSON("pragma_header", "marshal .PragmaHeader"))
       "{{end}}{{range $i, $p := .SecurityPolicies}}{{with .PragmaHeader}}" APPSEC_BLOCK(
           "tivrak_appsec_advanced_settings_pragma_header", "pragma_header_policy" APPSEC_AT("$i"),
           "{{$config}}:{{$p.ID}}", APPSEC_POLICY_ATTRS APPSEC_JSON("pragma_header", "marshal .")) "{{end}}{{end}}"),
    TF("AdvancedSettingsPrefetch.tf", "AdvancedSettingsPrefetch",
       "{{$config := .ConfigID}}{{with .AdvancedOptions}}{{with .Prefetch}}" APPSEC_BLOCK(
           "tivrak_appsec_advanced_settings_prefetch", "tivrak_appsec_advanced_settings_prefetch", "{{$config}}",
           "  config_id = {{$config}}\n  enable_app_layer = {{.EnableAppLayer}}\n  all_extensions = {{.AllExtensions}}\n"
           "  enable_rate_controls = {{.EnableRateControls}}\n  extensions = {{hclstrings .Extensions}}\n")
       "{{end}}{{end}}"),
    TF("AdvancedSettingsRequestBody.tf", "AdvancedSettingsRequestBody",
       "{{$config := .ConfigID}}{{range $i, $p := .SecurityPolicies}}{{with .RequestBody}}" APPSEC_BLOCK(
           "tivrak_appsec_advanced_settings_request_body",
           "tivrak_appsec_advanced_settings_request_body_policy" APPSEC_AT("$i"), "{{$config}}:{{$p.ID}}",
           APPSEC_POLICY_ATTRS "  request_body_inspection_limit = {{hclquote .RequestBodyInspectionLimitInKB}}\n"
                               "  request_body_inspection_limit_override = {{.Override}}\n") "{{end}}{{end}}"),
    TF("AdvancedSettingsJA4Fingerprint.tf", "AdvancedSettingsJA4Fingerprint",
       "{{$config := .ConfigID}}{{with .AdvancedOptions}}{{with .JA4Fingerprint}}" APPSEC_BLOCK(
           "tivrak_appsec_advanced_settings_ja4_fingerprint", "tivrak_appsec_advanced_settings_ja4_fingerprint",
           "{{$config}}", "  config_id = {{$config}}\n  header_names = {{hclstrings .HeaderNames}}\n")
       "{{end}}{{end}}"),
    TF("ApiRequestConstraints.tf", "ApiRequestConstraints",
       "{{$config := .ConfigID}}{{range $i, $p := .SecurityPolicies}}{{with .APIRequestConstraints}}"
       "{{if .Action}}" APPSEC_BLOCK("tivrak_appsec_api_request_constraints",
                                     "api_request_constraints_{{hcllabel $p.ID}}" APPSEC_AT("$i"), "{{$config}}:{{$p.ID}}",
                                     APPSEC_POLICY_ATTRS "  action = {{hclquote .Action}}\n")
       "{{end}}{{range $j, $e := .APIEndpoints}}" APPSEC_BLOCK(
           "tivrak_appsec_api_request_constraints", "api_request_constraints_override_{{hcllabel .ID}}" APPSEC_AT("$j"),
           "{{$config}}:{{$p.ID}}:{{.ID}}",
           APPSEC_POLICY_ATTRS "  api_endpoint_id = {{hclquote .ID}}\n  action = {{hclquote .Action}}\n")
       "{{end}}{{end}}{{end}}"),
    TF("CustomDeny.tf", "CustomDeny",
       "{{$config := .ConfigID}}{{with .CustomDenyList}}{{range $i, $d := .}}" APPSEC_BLOCK(
           "tivrak_appsec_custom_deny", "tivrak_appsec_custom_deny" APPSEC_AT("$i"), "{{$config}}:{{.ID}}",
           "  config_id = {{$config}}\n" APPSEC_JSON("custom_deny", "jsonwithoutid .")) "{{end}}{{end}}"),
    TF("CustomRule.tf", "CustomRule",
       "{{$config := .ConfigID}}{{range $i, $r := .CustomRules}}" APPSEC_BLOCK(
           "tivrak_appsec_custom_rule", "tivrak_appsec_custom_rule" APPSEC_AT("$i"), "{{$config}}:{{.ID}}",
           "  config_id = {{$config}}\n" APPSEC_JSON("custom_rule", "marshalwithoutid .")) "{{end}}"),
    TF("CustomRuleAction.tf", "CustomRuleAction",
       "{{$config := .ConfigID}}{{range $p := .SecurityPolicies}}{{range $j, $a := .CustomRuleActions}}" APPSEC_BLOCK(
           "tivrak_appsec_custom_rule_action", "tivrak_appsec_custom_rule_action_{{hcllabel $p.ID}}" APPSEC_AT("$j"),
           "{{$config}}:{{$p.ID}}:{{.ID}}",
           APPSEC_POLICY_ATTRS "  custom_rule_id = {{.ID}}\n  custom_rule_action = {{hclquote .Action}}\n")
       "{{end}}{{end}}"),
    TF("MatchTarget.tf", "MatchTarget",
       "{{$config := .ConfigID}}{{range $i, $t := .MatchTargets.WebsiteTargets}}" APPSEC_BLOCK(
           "tivrak_appsec_match_target", "tivrak_appsec_match_target_{{hcllabel .ID}}" APPSEC_AT("$i"),
           "{{$config}}:{{.ID}}", "  config_id = {{$config}}\n" APPSEC_JSON("match_target", "marshalwithoutid ."))
       "{{end}}{{range $i, $t := .MatchTargets.APITargets}}" APPSEC_BLOCK(
           "tivrak_appsec_match_target", "tivrak_appsec_match_target_{{hcllabel .ID}}" APPSEC_AT("$i"),
           "{{$config}}:{{.ID}}", "  config_id = {{$config}}\n" APPSEC_JSON("match_target", "marshalwithoutid ."))
       "{{end}}"),
    TF("PenaltyBox.tf", "PenaltyBox",
       "{{$config := .ConfigID}}{{range $i, $p := .SecurityPolicies}}{{with .PenaltyBox}}" APPSEC_BLOCK(
           "tivrak_appsec_penalty_box", "tivrak_appsec_penalty_box_{{hcllabel $p.ID}}" APPSEC_AT("$i"),
           "{{$config}}:{{$p.ID}}",
           APPSEC_POLICY_ATTRS "  penalty_box_protection = \"{{.PenaltyBoxProtection}}\"\n"
                               "  penalty_box_action = {{hclquote .Action}}\n") "{{end}}{{end}}"),
    TF("PenaltyBoxConditions.tf", "PenaltyBoxConditions",
       "{{$config := .ConfigID}}{{range $i, $p := .SecurityPolicies}}{{with .PenaltyBoxConditions}}" APPSEC_BLOCK(
           "tivrak_appsec_penalty_box_conditions", "tivrak_appsec_penalty_box_conditions_{{hcllabel $p.ID}}" APPSEC_AT("$i"),
           "{{$config}}:{{$p.ID}}", APPSEC_POLICY_ATTRS APPSEC_JSON("penalty_box_conditions", "marshal ."))
       "{{end}}{{end}}"),
    TF("RatePolicy.tf", "RatePolicy",
       "{{$config := .ConfigID}}{{range $i, $r := .RatePolicies}}" APPSEC_BLOCK(
           "tivrak_appsec_rate_policy", "tivrak_appsec_rate_policy" APPSEC_AT("$i"), "{{$config}}:{{.ID}}",
           "  config_id = {{$config}}\n" APPSEC_JSON("rate_policy", "marshalwithoutid .")) "{{end}}"),
    TF("RatePolicyAction.tf", "RatePolicyAction",
       "{{$config := .ConfigID}}{{range $p := .SecurityPolicies}}{{with .RatePolicyActions}}{{range $j, $a := .}}"
       APPSEC_BLOCK("tivrak_appsec_rate_policy_action", "tivrak_appsec_rate_policy_action_{{hcllabel $p.ID}}" APPSEC_AT("$j"),
                    "{{$config}}:{{$p.ID}}:{{.ID}}",
                    APPSEC_POLICY_ATTRS "  rate_policy_id = {{.ID}}\n  ipv4_action = {{hclquote .Ipv4Action}}\n"
                                        "  ipv6_action = {{hclquote .Ipv6Action}}\n")
       "{{end}}{{end}}{{end}}"),
    TF("ReputationProfile.tf", "ReputationProfile",
       "{{$config := .ConfigID}}{{range $i, $r := .ReputationProfiles}}" APPSEC_BLOCK(
           "tivrak_appsec_reputation_profile", "tivrak_appsec_reputation_profile" APPSEC_AT("$i"), "{{$config}}:{{.ID}}",
           "  config_id = {{$config}}\n" APPSEC_JSON("reputation_profile", "marshalwithoutid .")) "{{end}}"),
    TF("ReputationProfileAction.tf", "ReputationProfileAction",
       "{{$config := .ConfigID}}{{range $p := .SecurityPolicies}}{{with .ClientReputation.ReputationProfileActions}}"
       "{{range $j, $a := .}}" APPSEC_BLOCK(
           "tivrak_appsec_reputation_profile_action",
           "tivrak_appsec_reputation_profile_action_{{hcllabel $p.ID}}" APPSEC_AT("$j"), "{{$config}}:{{$p.ID}}:{{.ID}}",
           APPSEC_POLICY_ATTRS "  reputation_profile_id = {{.ID}}\n  action = {{hclquote .Action}}\n")
       "{{end}}{{end}}{{end}}"),
    TF("Rule.tf", "Rule",
       "{{$config := .ConfigID}}{{range $p := .SecurityPolicies}}{{range $j, $r := .WebApplicationFirewall.RuleActions}}"
       APPSEC_BLOCK("tivrak_appsec_rule", "tivrak_appsec_rule_{{hcllabel $p.ID}}" APPSEC_AT("$j"),
                    "{{$config}}:{{$p.ID}}:{{.ID}}",
                    APPSEC_POLICY_ATTRS "  rule_id = {{.ID}}\n  rule_action = {{hclquote .Action}}\n"
                                        "{{if or .Conditions .Exception .AdvancedExceptions}}" APPSEC_JSON(
                                            "condition_exception", "marshalconditionexception .") "{{end}}")
       "{{end}}{{end}}"),
    TF("EvalRule.tf", "EvalRule",
       "{{$config := .ConfigID}}{{range $p := .SecurityPolicies}}{{with .WebApplicationFirewall.Evaluation}}"
       "{{range $j, $r := .RuleActions}}" APPSEC_BLOCK(
           "tivrak_appsec_eval_rule", "tivrak_appsec_eval_rule_{{hcllabel $p.ID}}" APPSEC_AT("$j"),
           "{{$config}}:{{$p.ID}}:{{.ID}}",
           APPSEC_POLICY_ATTRS "  rule_id = {{.ID}}\n  rule_action = {{hclquote .Action}}\n"
                               "{{if or .Conditions .Exception .AdvancedExceptions}}" APPSEC_JSON(
                                   "condition_exception", "marshalconditionexception .") "{{end}}")
       "{{end}}{{end}}{{end}}"),
    TF("AttackGroup.tf", "AttackGroup",
       "{{$config := .ConfigID}}{{range $p := .SecurityPolicies}}"
       "{{range $j, $g := .WebApplicationFirewall.AttackGroupActions}}" APPSEC_BLOCK(
           "tivrak_appsec_attack_group", "tivrak_appsec_attack_group_{{hcllabel $p.ID}}" APPSEC_AT("$j"),
           "{{$config}}:{{$p.ID}}:{{.Group}}",
           APPSEC_POLICY_ATTRS "  attack_group = {{hclquote .Group}}\n  attack_group_action = {{hclquote .Action}}\n"
                               "{{if or .AdvancedExceptions .Exception}}" APPSEC_JSON(
                                   "condition_exception", "marshalconditionexception .") "{{end}}")
       "{{end}}{{end}}"),
    TF("EvalGroup.tf", "EvaluationGroup",
       "{{$config := .ConfigID}}{{range $p := .SecurityPolicies}}{{with .WebApplicationFirewall.Evaluation}}"
       "{{range $j, $g := .AttackGroupActions}}" APPSEC_BLOCK(
           "tivrak_appsec_eval_group", "tivrak_appsec_eval_group_{{hcllabel $p.ID}}" APPSEC_AT("$j"),
           "{{$config}}:{{$p.ID}}:{{.Group}}",
           APPSEC_POLICY_ATTRS "  attack_group = {{hclquote .Group}}\n  attack_group_action = {{hclquote .Action}}\n"
                               "{{if or .AdvancedExceptions .Exception}}" APPSEC_JSON(
                                   "condition_exception", "marshalconditionexception .") "{{end}}")
       "{{end}}{{end}}{{end}}"),
    TF("EvalPenaltyBox.tf", "EvaluationPenaltyBox",
       "{{$config := .ConfigID}}{{range $i, $p := .SecurityPolicies}}{{with .EvaluationPenaltyBox}}" APPSEC_BLOCK(
           "tivrak_appsec_eval_penalty_box", "tivrak_appsec_eval_penalty_box_{{hcllabel $p.ID}}" APPSEC_AT("$i"),
           "{{$config}}:{{$p.ID}}",
           APPSEC_POLICY_ATTRS "  penalty_box_protection = {{.PenaltyBoxProtection}}\n"
                               "  penalty_box_action = {{hclquote .Action}}\n") "{{end}}{{end}}"),
    TF("EvalPenaltyBoxConditions.tf", "EvalPenaltyBoxConditions",
       "{{$config := .ConfigID}}{{range $i, $p := .SecurityPolicies}}{{with .EvaluationPenaltyBoxConditions}}"
       APPSEC_BLOCK("tivrak_appsec_eval_penalty_box_conditions",
                    "tivrak_appsec_eval_penalty_box_conditions_{{hcllabel $p.ID}}" APPSEC_AT("$i"),
                    "{{$config}}:{{$p.ID}}", APPSEC_POLICY_ATTRS APPSEC_JSON("penalty_box_conditions", "marshal ."))
       "{{end}}{{end}}"),
    TF("ThreatIntel.tf", "ThreatIntel",
       "{{$config := .ConfigID}}{{range $i, $p := .SecurityPolicies}}" APPSEC_BLOCK(
           "tivrak_appsec_threat_intel", "threat_intel" APPSEC_AT("$i"), "{{$config}}:{{$p.ID}}",
           APPSEC_POLICY_ATTRS "  threat_intel = {{hclquote .WebApplicationFirewall.ThreatIntel}}\n") "{{end}}"),
    TF("SecurityPolicy.tf", "SecurityPolicy",
       "{{$config := .ConfigID}}{{range $i, $p := .SecurityPolicies}}{{$spx := splitprefix \"_\" .ID}}" APPSEC_BLOCK(
           "tivrak_appsec_security_policy", "tivrak_appsec_security_policy" APPSEC_AT("$i"), "{{$config}}:{{.ID}}",
           "  config_id = {{$config}}\n  security_policy_name = {{hclquote .Name}}\n"
           "  security_policy_prefix = {{hclquote $spx._0}}\n  default_settings = true\n") "{{end}}"),
    TF("SiemSettings.tf", "SiemSettings",
       "{{$config := .ConfigID}}{{with .Siem}}" APPSEC_BLOCK(
           "tivrak_appsec_siem_settings", "siem_settings", "{{$config}}",
           "  config_id = {{$config}}\n  enable_siem = {{.EnableSiem}}\n  enable_for_all_policies = {{.EnableForAllPolicies}}\n"
           "  enable_truvam_siem = {{.EnabledTruvamSiemEvents}}\n"
           "{{with .IncludeJA4FingerprintToSiem}}  include_ja4_fingerprint_to_siem = {{.}}\n{{end}}"
           "  siem_id = {{.SiemDefinitionID}}\n  security_policy_ids = {{hclstrings .FirewallPolicyIDs}}\n")
       "{{end}}"),
    TF("SlowPost.tf", "SlowPost",
       "{{$config := .ConfigID}}{{range $p := .SecurityPolicies}}{{with .SlowPost}}" APPSEC_BLOCK(
           "tivrak_appsec_slow_post", "tivrak_appsec_slow_post_{{hcllabel $p.ID}}", "{{$config}}:{{$p.ID}}",
           APPSEC_POLICY_ATTRS "  slow_rate_action = {{hclquote .Action}}\n"
                               "{{with .SlowRateThreshold}}  slow_rate_threshold_rate = {{.Rate}}\n"
                               "  slow_rate_threshold_period = {{.Period}}\n{{end}}"
                               "{{with .DurationThreshold}}  duration_threshold_timeout = {{.Timeout}}\n{{end}}")
       "{{end}}{{end}}"),
    TF("IPGeoFirewall.tf", "IPGeoFirewall",
       "{{$config := .ConfigID}}{{range $p := .SecurityPolicies}}{{with .IPGeoFirewall}}" APPSEC_BLOCK(
           "tivrak_appsec_ip_geo", "tivrak_appsec_ip_geo_{{hcllabel $p.ID}}", "{{$config}}:{{$p.ID}}",
           APPSEC_POLICY_ATTRS "  mode = {{if eq .Block \"blockSpecificIPGeo\"}}\"block\"{{else}}\"allow\"{{end}}\n"
                               "  geo_network_lists = {{with .GeoControls}}{{with .BlockedIPNetworkLists}}"
                               "{{hclstrings .NetworkList}}{{else}}[]{{end}}{{else}}[]{{end}}\n"
                               "  ip_network_lists = {{with .IPControls}}{{with .BlockedIPNetworkLists}}"
                               "{{hclstrings .NetworkList}}{{else}}[]{{end}}{{else}}[]{{end}}\n"
                               "  exception_ip_network_lists = {{with .IPControls}}{{with .AllowedIPNetworkLists}}"
                               "{{hclstrings .NetworkList}}{{else}}[]{{end}}{{else}}[]{{end}}\n")
       "{{end}}{{end}}"),
};

#undef APPSEC_BLOCK
#undef APPSEC_JSON
#undef APPSEC_AT
#undef APPSEC_POLICY_ATTRS
// clang-format on

tpl::OutputTemplates Build() {
  // The table an entry stands in decides the type it is registered with, so moving an entry from
  // one table to the other changes how it is treated. Both loops fill the same registry, which
  // means tabular and configuration-text templates share one set of keys. Build only copies: it
  // does not parse a template or compare a header with its row, so a mistake in a text does not
  // show up here.
  tpl::OutputTemplates out;
  // This kTabular is the array of entries above. The `tpl::kTabular` in the body is a different
  // thing, the type text defined by the templates library. The qualifier is all that tells them
  // apart, so keep it when moving or copying these lines.
  for (const Entry& e : kTabular) {
    // The order here is name, type, title, text, which is not the order of Entry: the type comes
    // second and the key is passed separately. As the values are strings set by position, a swap
    // would compile and show only in the output. The std::string conversions are written out
    // because a string_view does not turn into a string implicitly. They also give the registry
    // its own copies, so it does not depend on the tables.
    out.emplace(std::string(e.key), tpl::OutputTemplate{std::string(e.name), std::string(tpl::kTabular),
                                                        std::string(e.title), std::string(e.text)});
  }
  // Keys added here must differ from those already added by the first loop. The ".tf" ending sees
  // to that, since the tabular keys do not have it: "customRules" and "CustomRule.tf" stand side
  // by side. The result of emplace is not looked at, so a repeated key would raise no error; a new
  // entry in either table needs a key that neither uses yet.
  for (const Entry& e : kConfigurationText) {
    // kTerraform without a qualifier is the constant from templates.h, the same one by which the
    // export recognises its templates. Registering with that constant rather than a second literal
    // keeps both sides in step if its value changes. The title passed on is the `base` given to
    // TF: for "RatePolicy.tf" the stored record has the name "RatePolicy.tf", the type "TERRAFORM"
    // and the title "RatePolicy".
    out.emplace(std::string(e.key), tpl::OutputTemplate{std::string(e.name), std::string(kTerraform),
                                                        std::string(e.title), std::string(e.text)});
  }
  return out;
}

}  // namespace

// Each call returns a reference to the same object, which lives until the program ends, so callers
// may keep the reference or pointers into it. It is const and this file does not change it after
// Build, so reading it from several threads needs no lock. A caller that assigns the result to a
// plain `auto` copies the whole registry with all its texts; bind it to `const auto&` instead.
const tpl::OutputTemplates& Templates() {
  // A local static is built on the first call, not at program start, so code that runs during the
  // static initialisation of another file can already use it without depending on link order. The
  // language makes this initialisation thread-safe: if several threads arrive first together, one
  // runs Build and the others wait for it. If Build throws, for example when memory runs out, the
  // registry counts as not built and the next call tries again.
  static const tpl::OutputTemplates registry = Build();
  return registry;
}

}  // namespace tivrak::provider::products::appsec
