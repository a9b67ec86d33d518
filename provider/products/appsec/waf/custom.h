// The custom rules of a configuration with their per-policy actions, the custom deny actions, and
// the rapid rules of a policy. The catalogue (catalogue_firewall.cpp) registers them.
#pragma once

#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::appsec {

// A custom rule of the configuration as one JSON document, the rules listed, and the policies
// that use them (custom_rules.cpp).
tfplugin::sdk::Resource CustomRuleResource();
tfplugin::sdk::Resource CustomRulesDataSource();
tfplugin::framework::DataSourceFactory CustomRulesUsageDataSource();

// The action of one custom rule in one policy, and a policy's actions listed (custom_rule_actions.cpp).
tfplugin::sdk::Resource CustomRuleActionResource();
tfplugin::sdk::Resource CustomRuleActionsDataSource();

// A custom deny action of a version as one JSON document, and the actions listed (custom_deny.cpp).
tfplugin::sdk::Resource CustomDenyResource();
tfplugin::sdk::Resource CustomDenyDataSource();

}  // namespace tivrak::provider::products::appsec
