// The web-application-firewall types of the security product: the actions of rules and attack
// groups (and their evaluation twins), the firewall mode and its protection switch. The
// catalogue (catalogue_firewall.cpp) registers them.
#pragma once

#include <cstdint>
#include <string>

#include "apiclient/appsec/appsec.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::appsec {

// Action and condition exception of one rule or attack group of a policy (actions.cpp).
tfplugin::sdk::Resource RuleResource();
tfplugin::sdk::Resource AttackGroupResource();
tfplugin::sdk::Resource EvalRuleResource();
tfplugin::sdk::Resource EvalGroupResource();
tfplugin::sdk::Resource RulesDataSource();
tfplugin::sdk::Resource AttackGroupsDataSource();
tfplugin::sdk::Resource EvalRulesDataSource();
tfplugin::sdk::Resource EvalGroupsDataSource();

// Many rules and attack groups in one composite-ruleset update, and all of them listed (ruleset.cpp).
tfplugin::framework::ResourceFactory WAFRulesetResource();
tfplugin::framework::DataSourceFactory WAFRulesetDataSource();

// The policy's firewall mode and its application-layer switch (mode.cpp).
tfplugin::sdk::Resource WAFModeResource();
tfplugin::sdk::Resource WAFModeDataSource();
tfplugin::sdk::Resource WAFProtectionResource();
// The read of a policy's firewall mode.
apiclient::appsec::GetWAFModeRequest ModeRequest(int64_t config_id, int64_t version, std::string policy_id);

}  // namespace tivrak::provider::products::appsec
