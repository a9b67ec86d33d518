// The application's advanced settings: one flat map of strings whose keys are the API record's
// JSON keys (three also under a Terraform-friendly alias). The user manages only the keys set;
// the API answers in forms of its own (JSON re-spaced, one cookie domain as a list, numbers as
// text), which the map type's semantic equality accepts as the configured value.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/quinby/quinby.h"
#include "base/error.h"
#include "base/result.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/quinby/protocol.h"
#include "tfplugin/framework/types.h"

namespace tivrak::provider::products::quinby {

using Settings = std::map<std::string, std::string>;

// The API key of a Terraform key (the key itself when it is no alias), and back.
std::string_view WireKey(std::string_view key);
std::string_view AliasKey(std::string_view api_key);
// Every JSON key of the API record, and those carrying a number as text.
bool IsKnownSetting(std::string_view api_key);
bool IsNumericSetting(std::string_view api_key);

// The custom map type of `advanced_settings`.
std::shared_ptr<const tfplugin::framework::MapType> AdvancedSettingsType();
// Whether two texts of one key mean the same setting.
bool AdvancedSettingEqual(std::string_view key, std::string_view a, std::string_view b);
// The elements that are known strings; none of a null or unknown map.
Settings KnownElements(const tfplugin::framework::Map& m);
// A known map of the texts (an empty one for none).
tfplugin::framework::Map NewAdvancedSettingsValue(const Settings& settings);

struct AdvancedSettingError {
  std::string key;  // as configured
  Error err;
};
// Every finding, in key order; empty when all are valid.
std::vector<AdvancedSettingError> ValidateAdvancedSettings(const Settings& configured);
// The record to send: `base` (the API's last answer) with the configured keys laid over it.
Result<apiclient::quinby::AdvancedSettings> OverlayAdvancedSettings(
    const apiclient::quinby::AdvancedSettings& base, const Settings& configured, AuthProtocol protocol);
// The managed keys as the API holds them, in the configured forms where they mean the same; after
// an import every setting the API holds.
Result<Settings> ExtractAdvancedSettings(const apiclient::quinby::AdvancedSettings& record,
                                         const Settings& managed, bool importing, AuthProtocol protocol);

// The four values the server generates.
struct GeneratedSettingsModel {
  tfplugin::framework::String qelt_key, qelt_nonce, edge_cookie_key, sla_object_url;
  TIVRAK_ROWS(GeneratedSettingsModel,
              TIVRAK_ATTR(qelt_key)
                  .Computed("The QELT key.")
                  .Sensitive()
                  .EmptyNull()
                  .Copy(&apiclient::quinby::AdvancedSettings::QELTKey),
              TIVRAK_ATTR(qelt_nonce)
                  .Computed("The QELT nonce.")
                  .Sensitive()
                  .EmptyNull()
                  .Copy(&apiclient::quinby::AdvancedSettings::QELTNonce),
              TIVRAK_ATTR(edge_cookie_key)
                  .Computed("The edge authentication cookie key.")
                  .Sensitive()
                  .EmptyNull()
                  .Copy(&apiclient::quinby::AdvancedSettings::EdgeCookieKey),
              TIVRAK_ATTR(sla_object_url)
                  .Computed("The SLA object URL.")
                  .EmptyNull()
                  .Copy(&apiclient::quinby::AdvancedSettings::SLAObjectURL))
};
GeneratedSettingsModel GeneratedSettings(const apiclient::quinby::AdvancedSettings& record);
// Marks unknown what the coming apply generates anew: the QELT pair when QELT is switched on,
// the edge-authentication pair when that is switched on or the host changes.
void PlanGeneratedSettings(tfplugin::framework::Nested<GeneratedSettingsModel>& planned,
                           const tfplugin::framework::Map& planned_settings,
                           const tfplugin::framework::Map& prior_settings, bool host_changed);

// Sends the body: first with edge authentication off when it is being switched on, then whole,
// then, when QELT is being switched on, once more with the key and nonce the service made.
// `body` ends as finally sent, with the generated values the answers held.
Status UpdateApplicationSettings(typed::Op& op, apiclient::quinby::QUINBY& client, const std::string& uuid,
                                 apiclient::quinby::UpdateApplicationBody& body,
                                 const apiclient::quinby::AdvancedSettings& current);
// One PUT of `send`; the generated values of the answer are copied into `target`.
Status PutApplication(typed::Op& op, apiclient::quinby::QUINBY& client, const std::string& uuid,
                      apiclient::quinby::UpdateApplicationBody& target,
                      const apiclient::quinby::UpdateApplicationBody& send);

}  // namespace tivrak::provider::products::quinby
