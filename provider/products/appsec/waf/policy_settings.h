// The firewall settings of a security policy beside its rules: the evaluation of a newer rule
// set, the penalty boxes and their conditions, rule-set upgrades, AI rules, threat intelligence
// and tuning recommendations. The catalogue (catalogue_firewall.cpp) registers them.
#pragma once

#include "provider/products/appsec/settings/setting_base.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::appsec {

// tivrak_appsec_eval, resource and data source (evaluation.cpp).
settings::Built Evaluation();
// The penalty box and the evaluation one, and the conditions of each, each resource and data
// source (penalty_box.cpp).
settings::Built PenaltyBox();
settings::Built EvalPenaltyBox();
settings::Built PenaltyBoxConditions();
settings::Built EvalPenaltyBoxConditions();
// tivrak_appsec_rule_upgrade, and the details of a pending upgrade (rule_upgrade.cpp).
tfplugin::sdk::Resource RuleUpgradeResource();
tfplugin::sdk::Resource RuleUpgradeDetailsDataSource();
// The AI rules' status or one AI rule's action, and the policy's AI rules (ai_rules.cpp).
tfplugin::framework::ResourceFactory WAFAIRulesResource();
tfplugin::framework::DataSourceFactory WAFAIRulesDataSource();
// tivrak_appsec_threat_intel, resource and data source (threat_intel.cpp).
settings::Built ThreatIntel();
// Tuning recommendations of a policy, an attack group or a rule (tuning_recommendations.cpp).
tfplugin::sdk::Resource TuningRecommendationsDataSource();

}  // namespace tivrak::provider::products::appsec
