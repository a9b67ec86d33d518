// The settings family, one JSON text each: the account-protection settings of a security policy
// (tivrak_kelvor_general_settings), and the user allow list and user risk response strategy of a
// security configuration. Every member reads, writes and reports the same way; a row holds what
// differs.
#include <fmt/format.h>

#include <functional>

#include "apiclient/kelvor/kelvor.h"
#include "base/text.h"
#include "provider/products/accountprotection/accountprotection.h"
#include "provider/products/accountprotection/core.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/document_settings.h"
#include "provider/products/appsec/documents.h"
#include "provider/products/appsec/validators.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::accountprotection {

namespace {

namespace kelvor = apiclient::kelvor;
namespace sdk = tfplugin::sdk;
using kelvor::AccountProtection;
using kelvor::Object;

using appsec::DocumentPlace;

struct Setting {
  std::string type{};       // the type name
  std::string name{};       // in the steps' names: "createResource<name>", "readDataSource<name>"
  std::string display{};    // in the warning of a read that finds it gone
  std::string attribute{};  // the JSON attribute
  bool policy = false;      // a security policy's setting, else the configuration's
  // An optional attribute may be absent on the platform too: an answer without an object then
  // clears it (and the data source writes no `json`). A required one stores the text null.
  bool required = true;
  std::string create_label{}, update_label{}, delete_label{};
  std::function<Result<Object>(AccountProtection&, const Context&, const DocumentPlace&)> read{};
  std::function<Result<Object>(AccountProtection&, const Context&, const DocumentPlace&, std::string)> write{};
  std::function<Status(AccountProtection&, const Context&, const DocumentPlace&)>
      remove{};  // none: kept on the platform
  // The error-level lines of failed calls, "{}" taking the error's text.
  std::string create_failed{}, read_failed{}, update_failed{}, delete_failed{}, data_source_failed{};
  // The info line of a delete that only forgets the resource.
  std::string forgotten{};
};

// A read logs a policy setting's malformed ID before failing on it.
Result<DocumentPlace> PlaceOf(const Setting& s, const Frame& f, std::string_view id, bool log) {
  if (log && s.policy && !appsec::SplitID(id, 2, "configID:securityPolicyID").ok()) {
    f.log->Errorf("invalid ID format for resource {}: expected format 'configID:securityPolicyID'", Quote(id));
  }
  return appsec::document_settings::ParsePlace(s.policy, id);
}

schemamap::Step Read(const Setting& s) {
  return [&s](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) -> Status {
    Frame f(ctx, meta, "readResource" + s.name);
    TIVRAK_ASSIGN_OR_RETURN(DocumentPlace w, PlaceOf(s, f, d.Id(), true));
    TIVRAK_ASSIGN_OR_RETURN(w.version, f.Latest(w.config_id));
    TIVRAK_ASSIGN_OR_RETURN(Object got, f.Call(s.read_failed, s.read(*f.kelvor, f.ctx, w)));
    std::string text;
    if (!got.IsNull() || s.required) {
      TIVRAK_ASSIGN_OR_RETURN(text, appsec::DocumentText(std::move(got), {"metadata"}));
    }
    TIVRAK_RETURN_IF_ERROR(appsec::Set(d, "config_id", sdk::Val::Int64(w.config_id)));
    if (s.policy) TIVRAK_RETURN_IF_ERROR(appsec::Set(d, "security_policy_id", w.policy_id));
    return appsec::Set(d, s.attribute, text);
  };
}

// Create and update send the attribute as written; they differ in where the IDs come from.
Status Write(const Setting& s, const Frame& f, const sdk::ResourceData& d, const DocumentPlace& w,
             const std::string& line) {
  TIVRAK_ASSIGN_OR_RETURN(std::string text, appsec::RequiredString(d, s.attribute));
  TIVRAK_RETURN_IF_ERROR(f.Call(line, s.write(*f.kelvor, f.ctx, w, std::move(text))));
  return Ok();
}

schemamap::Step Create(const Setting& s) {
  return [&s](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) -> Status {
    Frame f(ctx, meta, "createResource" + s.name);
    DocumentPlace w;
    TIVRAK_ASSIGN_OR_RETURN(w.config_id, appsec::RequiredInt(d, "config_id"));
    TIVRAK_ASSIGN_OR_RETURN(w.version, f.Modifiable(w.config_id, s.create_label));
    if (s.policy) {
      TIVRAK_ASSIGN_OR_RETURN(w.policy_id, appsec::RequiredString(d, "security_policy_id"));
    }
    TIVRAK_RETURN_IF_ERROR(Write(s, f, d, w, s.create_failed));
    d.SetId(appsec::document_settings::IDOf(s.policy, w));
    return Ok();
  };
}

schemamap::Step Update(const Setting& s) {
  return [&s](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) -> Status {
    Frame f(ctx, meta, "updateResource" + s.name);
    TIVRAK_ASSIGN_OR_RETURN(DocumentPlace w, PlaceOf(s, f, d.Id(), false));
    TIVRAK_ASSIGN_OR_RETURN(w.version, f.Modifiable(w.config_id, s.update_label));
    return Write(s, f, d, w, s.update_failed);
  };
}

schemamap::Step Delete(const Setting& s) {
  return [&s](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) -> Status {
    Frame f(ctx, meta, "deleteResource" + s.name);
    if (s.remove) {
      TIVRAK_ASSIGN_OR_RETURN(DocumentPlace w, PlaceOf(s, f, d.Id(), false));
      TIVRAK_ASSIGN_OR_RETURN(w.version, f.Modifiable(w.config_id, s.delete_label));
      TIVRAK_RETURN_IF_ERROR(f.Call(s.delete_failed, s.remove(*f.kelvor, f.ctx, w)));
    } else {
      f.log->Info(s.forgotten);
    }
    d.SetId("");
    return Ok();
  };
}

sdk::Resource Resource(const Setting& s) {
  sdk::Resource r;
  r.schema = {{"config_id", ConfigID()}};
  if (s.policy) r.schema.emplace("security_policy_id", PolicyID());
  sdk::Schema document = appsec::JSONDocumentAttr();
  r.schema.emplace(s.attribute, s.required ? std::move(document).Required() : std::move(document).Optional());
  sdk::CrudFunc read = schemamap::Run(Read(s));
  r.read = schemamap::ReadOrRemove(s.display, Gone(), Read(s));
  r.create = schemamap::ThenRead(Create(s), read);
  r.update = appsec::UpdateThenRead(Update(s), read);
  r.delete_ = schemamap::Run(Delete(s));
  r.importer = sdk::PassthroughImporter();
  std::vector<sdk::CustomizeDiffFunc> checks = {appsec::VerifyUnchanged(std::string(kProduct), "config_id")};
  if (s.policy) checks.push_back(appsec::VerifyUnchanged(std::string(kProduct), "security_policy_id"));
  r.customize_diff = appsec::PlanChecks(std::move(checks));
  return r;
}

sdk::Resource DataSource(const Setting& s) {
  sdk::SchemaMap schema = {{"config_id", ConfigID()}, {"json", sdk::String().Computed()}};
  if (s.policy) schema.emplace("security_policy_id", PolicyID());
  return appsec::DataSource({
      .name = "readDataSource" + s.name,
      .product = std::string(kProduct),
      .schema = std::move(schema),
      .read = [&s](appsec::Reading& r) -> Result<appsec::Output> {
        r.step.Enter();
        auto client = r.step.meta->Client()->Get(kelvor::Client);
        const DocumentPlace w{r.config_id, r.version, r.policy_id};
        Result<Object> got = s.read(*client, r.step.ctx, w);
        if (!got.ok()) {
          r.step.log->Error(fmt::format(fmt::runtime(s.data_source_failed), got.error().Message()));
          return got.error();
        }
        appsec::Output out{.id = appsec::document_settings::IDOf(s.policy, w)};
        if (!got->IsNull() || s.required) {
          TIVRAK_ASSIGN_OR_RETURN(out.json, appsec::DocumentText(std::move(*got)));
        }
        return out;
      },
  });
}

// The rows outlive every call: the steps keep references to them.
const std::vector<Setting>& Rows() {
  static const std::vector<Setting> rows = {
      {.type = "tivrak_kelvor_general_settings",
       .name = "GeneralSettings",
       .display = "General Settings",
       .attribute = "general_settings",
       .policy = true,
       .create_label = "kelvorGeneralSettings",
       .update_label = "kelvorGeneralSettings",
       .read =
           [](AccountProtection& c, const Context& ctx, const DocumentPlace& w) {
             return c.GetGeneralSettings(ctx, appsec::RequestAt<kelvor::GetGeneralSettingsRequest>(w));
           },
       .write =
           [](AccountProtection& c, const Context& ctx, const DocumentPlace& w, std::string payload) {
             return c.UpsertGeneralSettings(ctx,
                                            appsec::RequestAt<kelvor::UpsertGeneralSettingsRequest>(w, std::move(payload)));
           },
       .create_failed = "calling UpsertGeneralSettingsRequest 'request': {}",
       .read_failed = "calling GetGeneralSettings 'request': {}",
       .update_failed = "calling UpsertGeneralSettings 'request': {}",
       .data_source_failed = "calling 'GetGeneralSettings': {}",
       .forgotten =
           "KELVOR API does not support general-settings deletion - resource will only be removed from "
           "state"},
      {.type = "tivrak_kelvor_user_allow_list",
       .name = "UserAllowList",
       .display = "User Allow List",
       .attribute = "user_allow_list",
       .required = false,
       .create_label = "kelvorUserAllowList",
       .update_label = "userAllowListId",
       .delete_label = "userAllowListId",
       .read =
           [](AccountProtection& c, const Context& ctx, const DocumentPlace& w) {
             return c.GetUserAllowListID(ctx, appsec::RequestAt<kelvor::GetUserAllowListIDRequest>(w));
           },
       .write =
           [](AccountProtection& c, const Context& ctx, const DocumentPlace& w, std::string payload) {
             return c.UpsertUserAllowListID(ctx,
                                            appsec::RequestAt<kelvor::UpsertUserAllowListIDRequest>(w, std::move(payload)));
           },
       .remove =
           [](AccountProtection& c, const Context& ctx, const DocumentPlace& w) {
             return c.DeleteUserAllowListID(ctx, appsec::RequestAt<kelvor::DeleteUserAllowListIDRequest>(w));
           },
       .create_failed = "calling 'UpsertUserAllowListID': {}",
       .read_failed = "calling 'GetUserAllowListID': {}",
       .update_failed = "calling 'UpsertUserAllowListID': {}",
       .delete_failed = "calling 'DeleteUserAllowListID': {}",
       .data_source_failed = "calling 'GetKelvorUserAllowList': {}"},
      {.type = "tivrak_kelvor_user_risk_response_strategy",
       .name = "UserRiskResponseStrategy",
       .display = "User Risk Response Strategy",
       .attribute = "user_risk_response_strategy",
       .create_label = "userRiskResponseStrategy",
       .update_label = "userRiskResponseStrategy",
       .read =
           [](AccountProtection& c, const Context& ctx, const DocumentPlace& w) {
             return c.GetUserRiskResponseStrategy(ctx, appsec::RequestAt<kelvor::GetUserRiskResponseStrategyRequest>(w));
           },
       .write =
           [](AccountProtection& c, const Context& ctx, const DocumentPlace& w, std::string payload) {
             return c.UpsertUserRiskResponseStrategy(
                 ctx, appsec::RequestAt<kelvor::UpsertUserRiskResponseStrategyRequest>(w, std::move(payload)));
           },
       .create_failed = "calling 'UpsertUserRiskResponseStrategy': {}",
       .read_failed = "error calling GetUserRiskResponseStrategy: {}",
       .update_failed = "calling 'UpsertUserRiskResponseStrategy': {}",
       .data_source_failed = "calling 'GetUserRiskResponseStrategy': {}",
       .forgotten =
           "KELVOR API does not support user risk response strategy deletion - resource will only be "
           "removed from state"},
  };
  return rows;
}

}  // namespace

SettingTypes Settings() {
  SettingTypes types;
  for (const Setting& s : Rows()) {
    types.resources.emplace_back(s.type, Resource(s));
    types.data_sources.emplace_back(s.type, DataSource(s));
  }
  return types;
}

}  // namespace tivrak::provider::products::accountprotection
