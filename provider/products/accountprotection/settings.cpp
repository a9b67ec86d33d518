// The settings family, one JSON text each: the account-protection settings of a security policy
// (tivrak_kelvor_general_settings), and the user allow list and user risk response strategy of a
// security configuration. Every member reads, writes and reports the same way; a row holds what
// differs.
#include <string>
#include <vector>

#include "apiclient/kelvor/kelvor.h"
#include "provider/products/accountprotection/accountprotection.h"
#include "provider/products/accountprotection/core.h"
#include "provider/products/appsec/document_settings.h"

namespace tivrak::provider::products::accountprotection {

namespace {

namespace kelvor = apiclient::kelvor;
using kelvor::AccountProtection;

using appsec::DocumentPlace;

using Setting = appsec::DocumentSetting<AccountProtection>;

// What every row of the product shares.
Setting Row(Setting s) {
  // The row comes in by value and its own initializers have already run, so an assignment here
  // replaces whatever the row gave for that member. Anything that must differ between rows
  // therefore has to stay out of this function.
  s.product = std::string(kProduct);
  s.step_names = appsec::StepNames::kVerbFirst;
  // Where a setting lives, which the platform adds to every answer.
  s.platform_members = {"metadata"};
  s.log_malformed_id = true;
  s.config_id_description = "Identifies a security configuration.";
  // Filled in for each row, though only the general settings row sets `policy`; the other two are
  // addressed by the configuration alone.
  s.policy_id_description = "Identifies a security policy.";
  return s;
}

// The rows outlive every call: the steps keep references to them.
const std::vector<Setting>& Rows() {
  // Built on the first call and never changed afterwards. Since the vector is const it cannot
  // reallocate, so a reference to an element stays valid until static destruction. A local that is
  // not static would leave the steps with dangling references.
  static const std::vector<Setting> rows = {
      Row({.type = "tivrak_kelvor_general_settings",
           .description = "the account protection general settings of a security policy",
           .name = "GeneralSettings",
           .display = "General Settings",
           .attribute = "general_settings",
           .attribute_description = "JSON-encoded account protection general settings",
           .policy = true,
           .label = "kelvorGeneralSettings",
           .read =
               [](AccountProtection& c, const Context& ctx, const DocumentPlace& w) {
                 // The place supplies the whole read request; the request type is named
                 // explicitly, so it has to match the client method being called.
                 return c.GetGeneralSettings(ctx, appsec::RequestAt<kelvor::GetGeneralSettingsRequest>(w));
               },
           .write =
               [](AccountProtection& c, const Context& ctx, const DocumentPlace& w, std::string payload) {
                 // One upsert serves both create and update, which is why the row has a single
                 // `write` but separate texts for a failed create and a failed update. The payload
                 // is owned by this call and moved into the request.
                 return c.UpsertGeneralSettings(
                     ctx, appsec::RequestAt<kelvor::UpsertGeneralSettingsRequest>(w, std::move(payload)));
               },
           .create_failed = "calling UpsertGeneralSettingsRequest 'request': {}",
           .read_failed = "calling GetGeneralSettings 'request': {}",
           .update_failed = "calling UpsertGeneralSettings 'request': {}",
           .data_source_failed = "calling 'GetGeneralSettings': {}",
           .forgotten =
               "KELVOR API does not support general-settings deletion - resource will only be removed from "
               "state"}),
      Row({.type = "tivrak_kelvor_user_allow_list",
           .description = "the account protection user allow list of a security configuration",
           .name = "UserAllowList",
           .display = "User Allow List",
           .attribute = "user_allow_list",
           .attribute_description = "JSON-encoded user allow list",
           .required = false,
           .label = "kelvorUserAllowList",
           .update_label = "userAllowListId",
           .delete_label = "userAllowListId",
           .read =
               [](AccountProtection& c, const Context& ctx, const DocumentPlace& w) {
                 // The answer can be JSON null when the configuration has no list. A refresh then
                 // leaves the attribute empty in state and keeps the resource, so the next apply
                 // plans an update.
                 return c.GetUserAllowListID(ctx, appsec::RequestAt<kelvor::GetUserAllowListIDRequest>(w));
               },
           .write =
               [](AccountProtection& c, const Context& ctx, const DocumentPlace& w, std::string payload) {
                 // This replaces the configuration's list, so two resources on the same
                 // configuration would overwrite each other.
                 return c.UpsertUserAllowListID(
                     ctx, appsec::RequestAt<kelvor::UpsertUserAllowListIDRequest>(w, std::move(payload)));
               },
           .remove =
               [](AccountProtection& c, const Context& ctx, const DocumentPlace& w) {
                 // The allow list is the one row with a `remove`, so its destroy reaches the
                 // platform and the row carries `destroys` and `delete_failed`. The other two rows
                 // carry `forgotten` instead, because destroying them only drops them from state.
                 return c.DeleteUserAllowListID(ctx,
                                                appsec::RequestAt<kelvor::DeleteUserAllowListIDRequest>(w));
               },
           .destroys = tfplugin::value::Destroys::Deletes("the configuration's user allow list"),
           .create_failed = "calling 'UpsertUserAllowListID': {}",
           .read_failed = "calling 'GetUserAllowListID': {}",
           .update_failed = "calling 'UpsertUserAllowListID': {}",
           .delete_failed = "calling 'DeleteUserAllowListID': {}",
           .data_source_failed = "calling 'GetKelvorUserAllowList': {}"}),
      Row({.type = "tivrak_kelvor_user_risk_response_strategy",
           .description = "the account protection user risk response strategy of a security configuration",
           .name = "UserRiskResponseStrategy",
           .display = "User Risk Response Strategy",
           .attribute = "user_risk_response_strategy",
           .attribute_description = "JSON-encoded user risk response strategy",
           .label = "userRiskResponseStrategy",
           .read =
               [](AccountProtection& c, const Context& ctx, const DocumentPlace& w) {
                 // Without `policy` the place is a configuration only, and so is the resource ID:
                 // "7" here, where the general settings have "7:pol_1".
                 return c.GetUserRiskResponseStrategy(
                     ctx, appsec::RequestAt<kelvor::GetUserRiskResponseStrategyRequest>(w));
               },
           .write =
               [](AccountProtection& c, const Context& ctx, const DocumentPlace& w, std::string payload) {
                 // There is no `remove` to pair with this write, so the last strategy written
                 // stays on the platform after a destroy.
                 return c.UpsertUserRiskResponseStrategy(
                     ctx,
                     appsec::RequestAt<kelvor::UpsertUserRiskResponseStrategyRequest>(w, std::move(payload)));
               },
           .create_failed = "calling 'UpsertUserRiskResponseStrategy': {}",
           .read_failed = "error calling GetUserRiskResponseStrategy: {}",
           .update_failed = "calling 'UpsertUserRiskResponseStrategy': {}",
           .data_source_failed = "calling 'GetUserRiskResponseStrategy': {}",
           .forgotten =
               "KELVOR API does not support user risk response strategy deletion - resource will only be "
               "removed from state"}),
  };
  return rows;
}

}  // namespace

// Registers each row twice under the same type name, once as a resource and once as a data source,
// so a row added to the table needs no change here.
SettingTypes Settings() {
  SettingTypes types;
  // Iterate by reference: the steps built below refer to the row itself, and a loop copy would be
  // gone before they run.
  for (const Setting& s : Rows()) {
    types.resources.emplace_back(s.type, appsec::DocumentSettingResource(s, kelvor::Client, Gone()));
    types.data_sources.emplace_back(s.type, appsec::DocumentSettingDataSource(s, kelvor::Client));
  }
  return types;
}

}  // namespace tivrak::provider::products::accountprotection
