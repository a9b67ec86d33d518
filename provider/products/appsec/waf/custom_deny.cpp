// tivrak_appsec_custom_deny: a custom deny action of the editable version as the user's JSON
// document, stored as the canonical text of what the latest version holds. Policies name it in
// their actions as its ID, "deny_custom_...". The data source of that name lists them.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/suppress.h"
#include "provider/products/appsec/validators.h"
#include "provider/products/appsec/waf/custom.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

constexpr const char* kLabel = "customDeny";

struct DenyID {
  int64_t config_id = 0;
  std::string id{};
};

Result<DenyID> ParseDenyID(std::string_view id) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> parts, SplitID(id, 2, "configID:customDenyID"));
  DenyID r;
  TIVRAK_ASSIGN_OR_RETURN(r.config_id, ParseID(parts[0]));
  r.id = parts[1];
  return r;
}

Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceCustomDenyCreate");
  s.Enter();
  api::CreateCustomDenyRequest req;
  TIVRAK_ASSIGN_OR_RETURN(req.ConfigID, RequiredInt(d, "config_id"));
  req.JsonPayloadRaw.text = d.Get("custom_deny").String();
  TIVRAK_ASSIGN_OR_RETURN(req.Version, s.Modifiable(req.ConfigID, kLabel));
  TIVRAK_ASSIGN_OR_RETURN(auto made, s.Call("createCustomDeny", s.client->CreateCustomDeny(s.ctx, req)));
  // The action exists from here on: its ID goes to state before anything else can fail.
  d.SetId(fmt::format("{}:{}", req.ConfigID, made.ID.value));
  for (const auto& p : made.Parameters) s.log->Debugf("{} = {}", p.Name, p.Value);
  return Ok();
}

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceCustomDenyRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(DenyID id, ParseDenyID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.config_id));
  TIVRAK_ASSIGN_OR_RETURN(auto deny, s.Call("getCustomDeny", s.client->GetCustomDeny(s.ctx, {id.config_id, version, id.id})));
  TIVRAK_RETURN_IF_ERROR(SetAll(d, {{"config_id", sdk::Val::Int64(id.config_id)}, {"custom_deny_id", id.id}}));
  return SetNormalized(d, "custom_deny", deny);
}

Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceCustomDenyUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(DenyID id, ParseDenyID(d.Id()));
  api::UpdateCustomDenyRequest req;
  req.ConfigID = id.config_id;
  req.ID = id.id;
  req.JsonPayloadRaw.text = d.Get("custom_deny").String();
  TIVRAK_ASSIGN_OR_RETURN(req.Version, s.Modifiable(id.config_id, kLabel));
  return s.Send("updateCustomDeny", s.client->UpdateCustomDeny(s.ctx, req));
}

Status Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceCustomDenyDelete");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(DenyID id, ParseDenyID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(id.config_id, kLabel));
  return s.Send("removeCustomDeny", s.client->RemoveCustomDeny(s.ctx, {id.config_id, version, id.id}));
}

}  // namespace

sdk::Resource CustomDenyResource() {
  sdk::CrudFunc read = ReadOrRemove("Custom Deny", Read);
  return SettingResource({
      .schema = {{"config_id", ConfigIDArg()},
                 {"custom_deny_id", sdk::String().Computed().Description("custom_deny_id")},
                 {"custom_deny", sdk::String()
                                     .Required()
                                     .Validate(JSONText())
                                     .DiffSuppress(SuppressCustomDenyJSONDiffs)
                                     .Description("JSON-formatted information about the properties and property "
                                                  "values for the custom deny")}},
      .create = schemamap::ThenRead(Create, read),
      .read = read,
      .update = UpdateThenRead(Update, read),
      .delete_ = schemamap::Run(Delete),
  });
}

// The ID is that of the first action listed; the configuration's when none is.
sdk::Resource CustomDenyDataSource() {
  return DataSource({
      .name = "dataSourceCustomDenyRead",
      .schema = {{"config_id", ConfigIDArg()},
                 {"custom_deny_id",
                  sdk::String().Optional().Description("Unique identifier of the custom deny for which to return information")},
                 {"json", JSONAttr()},
                 {"output_text", OutputTextAttr()}},
      .read = [](Reading& r) -> Result<Output> {
        TIVRAK_ASSIGN_OR_RETURN(std::string id, OptionalString(r.d, "custom_deny_id"));
        TIVRAK_ASSIGN_OR_RETURN(auto list, r.step.Call("getCustomDeny", r.step.client->GetCustomDenyList(
                                                                            r.step.ctx, {r.config_id, r.version, id})));
        std::string first = list.CustomDenyList.empty() ? "" : list.CustomDenyList.front().ID.value;
        TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(list), "customDenyDS"));
        out.id = std::move(first);
        return out;
      },
  });
}

}  // namespace tivrak::provider::products::appsec
