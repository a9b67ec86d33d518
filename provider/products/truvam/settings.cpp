// The settings documents: six of a configuration version (bot analytics cookie and settings,
// challenge injection rules, client-side security, custom code, transactional endpoint
// protection) and three of a security policy (bot category exceptions, bot management settings,
// JavaScript injection). The platform can neither create nor remove them: create
// and update replace the document, delete only forgets the resource.
#include <vector>

#include "apiclient/errs/problem.h"
#include "apiclient/truvam/truvam.h"
#include "provider/products/appsec/document_settings.h"
#include "provider/products/truvam/truvam.h"

namespace tivrak::provider::products::truvam {

namespace {

namespace api = apiclient::truvam;
using appsec::DocumentPlace;
using appsec::RequestAt;
using Setting = appsec::DocumentSetting<api::Truvam>;

// A row's read and write through the client's get and update operations of its document; each
// takes its own request record (the member pointer's parameter), filled from the place.
template <typename G, typename U, typename A, typename B>
void Calls(Setting& s, A (api::Truvam::*get)(const Context&, G), B (api::Truvam::*put)(const Context&, U)) {
  s.read = [get](api::Truvam& c, const Context& ctx, const DocumentPlace& p) -> Result<api::Object> {
    return (c.*get)(ctx, RequestAt<G>(p));
  };
  s.write = [put](api::Truvam& c, const Context& ctx, const DocumentPlace& p,
                  std::string payload) -> Result<api::Object> {
    return (c.*put)(ctx, RequestAt<U>(p, std::move(payload)));
  };
}

Setting Row(Setting s, auto get, auto put) {
  s.product = std::string(kProduct);
  // A failed call whose operation the row does not name is worded as the client words any request.
  for (Wording<std::string>* failed : {&s.create_failed, &s.read_failed, &s.update_failed}) {
    if (failed->empty()) *failed = "calling 'request': {}";
  }
  // Where a document lives, which the platform adds to every answer.
  s.platform_members = {"metadata"};
  Calls(s, get, put);
  return s;
}

// The rows outlive every call: the steps keep references to them.
const std::vector<Setting>& Rows() {
  static const std::vector<Setting> rows = {
      Row({.type = "tivrak_truvam_bot_analytics_cookie",
           .description = "the bot analytics cookie settings of a security configuration",
           .name = "BotAnalyticsCookie",
           .delete_name = "resourceBotAnalyticsDelete",
           .display = "Bot Analytics Cookie",
           .attribute = "bot_analytics_cookie",
           .attribute_description = "JSON-encoded bot analytics cookie settings",
           .label = "botAnalyticsCookie",
           .data_source_failed = "calling 'GetBotAnalyticsCookie': {}",
           .forgotten = "Truvam API does not support bot analytics cookie settings deletion - resource will "
                        "only be removed from state"},
          &api::Truvam::GetBotAnalyticsCookie, &api::Truvam::UpdateBotAnalyticsCookie),
      Row({.type = "tivrak_truvam_bot_analytics_settings",
           .description = "the bot analytics settings of a security configuration",
           .name = "BotAnalyticsSettings",
           .display = "Bot Analytics Settings",
           .attribute = "bot_analytics_settings",
           .attribute_description = "JSON-encoded bot analytics settings",
           .label = "botAnalyticsSettings",
           .create_failed = "calling 'UpdateBotAnalyticsSettings': {}",
           .read_failed = "calling 'GetBotAnalyticsSettings': {}",
           .update_failed = "calling 'UpdateBotAnalyticsSettings': {}",
           .data_source_failed = "calling 'GetBotAnalyticsSettings': {}",
           .forgotten = "Truvam API does not support bot analytics settings deletion - resource will only be "
                        "removed from state"},
          &api::Truvam::GetBotAnalyticsSettings, &api::Truvam::UpdateBotAnalyticsSettings),
      Row({.type = "tivrak_truvam_challenge_injection_rules",
           .description = "the challenge injection rules of a security configuration",
           .name = "ChallengeInjectionRules",
           .display = "Challenge Injection Rules",
           .attribute = "challenge_injection_rules",
           .attribute_description = "JSON-encoded challenge injection rules",
           .label = "challengeInjectionRules",
           .update_failed = "calling 'UpdateChallengeInjectionRules': {}",
           .data_source_failed = "calling 'GetChallengeInjectionRules': {}",
           .forgotten = "Truvam API does not support challenge injection rules deletion - resource will only "
                        "be removed from state"},
          &api::Truvam::GetChallengeInjectionRules, &api::Truvam::UpdateChallengeInjectionRules),
      Row({.type = "tivrak_truvam_client_side_security",
           .description = "the client-side security settings of a security configuration",
           .name = "ClientSideSecurity",
           .display = "Client Side Security",
           .attribute = "client_side_security",
           .attribute_description = "JSON-encoded client-side security settings",
           .label = "clientSideSecurity",
           .update_failed = "calling 'UpdateClientSideSecurity': {}",
           .data_source_failed = "calling 'GetClientSideSecurity': {}",
           .forgotten = "Truvam API does not support client side security settings deletion - resource will "
                        "only be removed from state"},
          &api::Truvam::GetClientSideSecurity, &api::Truvam::UpdateClientSideSecurity),
      Row({.type = "tivrak_truvam_bot_category_exception",
           .description = "the bot category exceptions of a security policy",
           .name = "BotCategoryException",
           .display = "Bot Category Exception",
           .attribute = "bot_category_exception",
           .attribute_description = "JSON-encoded bot category exceptions",
           .policy = true,
           .label = "botCategoryException",
           .data_source_failed = "calling 'GetBotCategoryException': {}",
           .forgotten = "Truvam API does not support bot category exception deletion - resource will only be "
                        "removed from state"},
          &api::Truvam::GetBotCategoryException, &api::Truvam::UpdateBotCategoryException),
      Row({.type = "tivrak_truvam_bot_management_settings",
           .description = "the bot management settings of a security policy",
           .name = "BotManagementSettings",
           .display = "Bot Management Settings",
           .attribute = "bot_management_settings",
           .attribute_description = "JSON-encoded bot management settings",
           .policy = true,
           .label = "botManagementSettings",
           .data_source_failed = "calling 'GetBotManagementSetting': {}",
           .forgotten = "Truvam API does not support bot management settings deletion - resource will only "
                        "be removed from state"},
          &api::Truvam::GetBotManagementSetting, &api::Truvam::UpdateBotManagementSetting),
      Row({.type = "tivrak_truvam_custom_code",
           .description = "the custom code settings of a security configuration",
           .name = "CustomCode",
           .display = "Custom Code",
           .attribute = "custom_code",
           .attribute_description = "JSON-encoded custom code settings",
           .label = "customCode",
           .update_failed = "calling 'UpdateCustomCode': {}",
           .data_source_failed = "calling 'GetCustomCode': {}",
           .forgotten = "Truvam API does not support custom code deletion - resource will only be removed from "
                        "state"},
          &api::Truvam::GetCustomCode, &api::Truvam::UpdateCustomCode),
      Row({.type = "tivrak_truvam_transactional_endpoint_protection",
           .description = "the transactional endpoint protection settings of a security configuration",
           .name = "TransactionalEndpointProtection",
           .delete_name = "resourceTransactionEndpointProtectionDelete",
           .display = "Transactional Endpoint Protection",
           .attribute = "transactional_endpoint_protection",
           .attribute_description = "JSON-encoded transactional endpoint protection settings",
           .label = "transactionalEndpointProtection",
           .create_failed = "calling 'UpdateTransactionalEndpointProtection': {}",
           .read_failed = "calling 'GetTransactionalEndpointProtection': {}",
           .update_failed = "calling 'UpdateTransactionalEndpointProtection': {}",
           .data_source_failed = "calling 'GetTransactionalEndpointProtection': {}",
           .forgotten = "Truvam API does not support transactional endpoint protection deletion - resource "
                        "will only be removed from state"},
          &api::Truvam::GetTransactionalEndpointProtection, &api::Truvam::UpdateTransactionalEndpointProtection),
      Row({.type = "tivrak_truvam_javascript_injection",
           .description = "the JavaScript injection settings of a security policy",
           .name = "JavascriptInjection",
           .display = "Javascript Injection",
           .attribute = "javascript_injection",
           .attribute_description = "JSON-encoded JavaScript injection settings",
           .policy = true,
           .label = "javascriptInjection",
           .create_failed = "calling 'UpdateJavascriptInjection': {}",
           .read_failed = "calling 'GetJavascriptInjection': {}",
           .update_failed = "calling 'UpdateJavascriptInjection': {}",
           .data_source_failed = "calling 'GetJavascriptInjection': {}",
           .forgotten = "Truvam API does not support javascript injection deletion - resource will only be "
                        "removed from state"},
          &api::Truvam::GetJavascriptInjection, &api::Truvam::UpdateJavascriptInjection),
  };
  return rows;
}

}  // namespace

Types Settings() {
  Types types;
  const std::vector<Error> gone = {apiclient::errs::StatusTarget(404)};
  for (const Setting& s : Rows()) {
    types.resources.emplace_back(s.type, appsec::DocumentSettingResource(s, api::Client, gone));
    types.data_sources.emplace_back(s.type, appsec::DocumentSettingDataSource(s, api::Client));
  }
  return types;
}

}  // namespace tivrak::provider::products::truvam
