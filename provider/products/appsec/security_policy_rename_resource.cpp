// tivrak_appsec_security_policy_rename: a new name for an existing security policy, sent to the
// editable version; destroy only forgets the resource.
#include <fmt/format.h>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/step.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

constexpr std::string_view kLabel = "securityPolicyRename";

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceSecurityPolicyRenameRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.config_id));
  TIVRAK_ASSIGN_OR_RETURN(
      api::GetSecurityPolicyResponse p,
      s.Call("getSecurityPolicy", s.client->GetSecurityPolicy(s.ctx, {id.config_id, version, id.policy_id})));
  return SetAll(d, {{"config_id", sdk::Val::Int64(id.config_id)},
                    {"security_policy_id", id.policy_id},
                    {"security_policy_name", p.PolicyName}});
}

Status Rename(const Step& s, int64_t config_id, const std::string& policy_id, const std::string& name) {
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(config_id, kLabel));
  return s.Send("updateSecurityPolicy",
                s.client->UpdateSecurityPolicy(s.ctx, {config_id, version, policy_id, name}));
}

Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceSecurityPolicyRenameCreate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ConfigIDOf(s, d));
  TIVRAK_ASSIGN_OR_RETURN(std::string policy_id, RequiredString(d, "security_policy_id"));
  TIVRAK_ASSIGN_OR_RETURN(std::string name, RequiredString(d, "security_policy_name"));
  TIVRAK_RETURN_IF_ERROR(Rename(s, config_id, policy_id, name));
  d.SetId(fmt::format("{}:{}", config_id, policy_id));
  return Ok();
}

Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceSecurityPolicyRenameUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(std::string name, OptionalString(d, "security_policy_name"));
  return Rename(s, id.config_id, id.policy_id, name);
}

}  // namespace

sdk::Resource SecurityPolicyRenameResource() {
  sdk::CrudFunc read = ReadOrRemove("Security Policy", Read);
  return SettingResource({
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg()},
                 {"security_policy_name",
                  sdk::String().Required().Description("New name to be given to the security policy")}},
      .create = schemamap::ThenRead(Create, read),
      .read = read,
      .update = UpdateThenRead(Update, read),
      .delete_ = Forget(),
      .destroys = tfplugin::value::Destroys::OnlyForgets("the policy keeps the name last written"),
      .import = false,
      .not_empty = {"security_policy_name"},
  });
}

}  // namespace tivrak::provider::products::appsec
