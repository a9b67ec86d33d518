// The web-application-firewall types: rule and attack-group actions, evaluation, penalty boxes, rule
// upgrades, firewall mode and protection, custom rules and deny actions, rapid and AI rules, threat
// intelligence and tuning recommendations. Each type adds one entry to its list, at the place its kind and
// name give it.
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/waf/custom.h"
#include "provider/products/appsec/waf/rapid_rules.h"
#include "provider/products/appsec/waf/waf.h"

namespace tivrak::provider::products::appsec {

Catalogue FirewallTypes() {
  return {
      .sdk_resources = {{"tivrak_appsec_rule", RuleResource()},
                        {"tivrak_appsec_attack_group", AttackGroupResource()},
                        {"tivrak_appsec_waf_mode", WAFModeResource()},
                        {"tivrak_appsec_waf_protection", WAFProtectionResource()},
                        {"tivrak_appsec_eval_rule", EvalRuleResource()},
                        {"tivrak_appsec_eval_group", EvalGroupResource()},
                        {"tivrak_appsec_custom_rule", CustomRuleResource()},
                        {"tivrak_appsec_custom_rule_action", CustomRuleActionResource()},
                        {"tivrak_appsec_custom_deny", CustomDenyResource()}},
      .sdk_data_sources = {{"tivrak_appsec_rules", RulesDataSource()},
                           {"tivrak_appsec_attack_groups", AttackGroupsDataSource()},
                           {"tivrak_appsec_waf_mode", WAFModeDataSource()},
                           {"tivrak_appsec_eval_rules", EvalRulesDataSource()},
                           {"tivrak_appsec_eval_groups", EvalGroupsDataSource()},
                           {"tivrak_appsec_custom_rules", CustomRulesDataSource()},
                           {"tivrak_appsec_custom_rule_actions", CustomRuleActionsDataSource()},
                           {"tivrak_appsec_custom_deny", CustomDenyDataSource()}},
      .framework_resources = {WAFRulesetResource(), RapidRulesResource()},
      .framework_data_sources = {WAFRulesetDataSource(), CustomRulesUsageDataSource(), RapidRulesDataSource()},
  };
}

}  // namespace tivrak::provider::products::appsec
