// The web-application-firewall types: rule and attack-group actions, evaluation, penalty boxes, rule
// upgrades, firewall mode and protection, custom rules and deny actions, rapid and AI rules, threat
// intelligence and tuning recommendations. Each type adds one entry to its list, at the place its kind and
// name give it.
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/waf/policy_settings.h"
#include "provider/products/appsec/waf/custom.h"
#include "provider/products/appsec/waf/rapid_rules.h"
#include "provider/products/appsec/waf/waf.h"

namespace tivrak::provider::products::appsec {

// Joins two sources of entries: types whose name is written out beside the call that builds them,
// and six `settings::Built` values that bring their own name. A literal name and its builder are
// tied only by standing in the same braces, so a mismatched pair would still compile and register
// the type under the wrong name. Framework types are listed without a name, as their entry is the
// builder's result alone.
Catalogue FirewallTypes() {
  // Each of these is built once and used twice below, so its resource and its data source take
  // their name from the same `type` and cannot drift apart. `data_source` is dereferenced without
  // a test, so a value may stand among the data sources only if it carries one; one with a
  // resource alone belongs in the first list only.
  const settings::Built eval = Evaluation(), box = PenaltyBox(), eval_box = EvalPenaltyBox(),
                        conditions = PenaltyBoxConditions(), eval_conditions = EvalPenaltyBoxConditions(),
                        threat_intel = ThreatIntel();
  // The same name may stand in both sdk lists, as `tivrak_appsec_waf_mode` does, because resources
  // and data sources are kept apart. Not every type has both sides: `tivrak_appsec_waf_protection`
  // is only a resource here, and `tivrak_appsec_tuning_recommendations` only a data source.
  // Elsewhere the two names differ in number, as with `tivrak_appsec_rule` and
  // `tivrak_appsec_rules`, so a name cannot be derived from its counterpart.
  return {
      .sdk_resources = {{"tivrak_appsec_rule", RuleResource()},
                        {"tivrak_appsec_attack_group", AttackGroupResource()},
                        {"tivrak_appsec_waf_mode", WAFModeResource()},
                        {"tivrak_appsec_waf_protection", WAFProtectionResource()},
                        {eval.type, eval.resource},
                        {"tivrak_appsec_eval_rule", EvalRuleResource()},
                        {"tivrak_appsec_eval_group", EvalGroupResource()},
                        {box.type, box.resource},
                        {eval_box.type, eval_box.resource},
                        {conditions.type, conditions.resource},
                        {eval_conditions.type, eval_conditions.resource},
                        {"tivrak_appsec_rule_upgrade", RuleUpgradeResource()},
                        {"tivrak_appsec_custom_rule", CustomRuleResource()},
                        {"tivrak_appsec_custom_rule_action", CustomRuleActionResource()},
                        {"tivrak_appsec_custom_deny", CustomDenyResource()},
                        {threat_intel.type, threat_intel.resource}},
      .sdk_data_sources = {{"tivrak_appsec_rules", RulesDataSource()},
                           {"tivrak_appsec_attack_groups", AttackGroupsDataSource()},
                           {"tivrak_appsec_waf_mode", WAFModeDataSource()},
                           {eval.type, *eval.data_source},
                           {"tivrak_appsec_eval_rules", EvalRulesDataSource()},
                           {"tivrak_appsec_eval_groups", EvalGroupsDataSource()},
                           {box.type, *box.data_source},
                           {eval_box.type, *eval_box.data_source},
                           {conditions.type, *conditions.data_source},
                           {eval_conditions.type, *eval_conditions.data_source},
                           {"tivrak_appsec_rule_upgrade_details", RuleUpgradeDetailsDataSource()},
                           {"tivrak_appsec_custom_rules", CustomRulesDataSource()},
                           {"tivrak_appsec_custom_rule_actions", CustomRuleActionsDataSource()},
                           {"tivrak_appsec_custom_deny", CustomDenyDataSource()},
                           {threat_intel.type, *threat_intel.data_source},
                           {"tivrak_appsec_tuning_recommendations", TuningRecommendationsDataSource()}},
      .framework_resources = {WAFRulesetResource(), RapidRulesResource(), WAFAIRulesResource()},
      .framework_data_sources = {WAFRulesetDataSource(), CustomRulesUsageDataSource(), RapidRulesDataSource(),
                                 WAFAIRulesDataSource()},
  };
}

}  // namespace tivrak::provider::products::appsec
