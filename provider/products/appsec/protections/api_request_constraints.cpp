// tivrak_appsec_api_request_constraints: what a security policy does with a request that breaks
// an API endpoint's constraints, for one endpoint ("configID:policyID:endpointID") or for the
// policy as a whole ("configID:policyID"). Destroy sets the endpoint's action to "none", or turns
// the policy's API constraints protection off. The data source of that name lists the actions.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/protections/protections.h"
#include "provider/products/appsec/validators.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

constexpr std::string_view kLabel = "apirequestconstraints";

struct ConstraintID {
  int64_t config_id = 0;
  std::string policy_id;
  int64_t endpoint = 0;  // 0: the whole policy
};

// Cut at every ":"; parts past the third are not read.
const importid::Format& ConstraintImportID() {
  static const importid::Format kID =
      importid::Format(":", {importid::Part("configID").Int().Attribute("config_id"),
                             importid::Part("securityPolicyID").Attribute("security_policy_id"),
                             importid::Part("apiEndpointID").Int().Attribute("api_endpoint_id"),
                             importid::Part("rest")})
          .Optional(2)
          .WrongCount({"id '{id}' is incorrectly formatted: should be of form 'configID:securityPolicyID' or "
                       "'configID:securityPolicyID:apiEndpointID'"})
          .SplitWith([](std::string_view whole) -> Result<std::vector<std::string>> {
            return SplitN(whole, ":", 4);
          })
          .Noun("ID");
  return kID;
}

Result<ConstraintID> ParseConstraintID(std::string_view id) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, ConstraintImportID().Parse(id));
  return ConstraintID{parts.Int(0), parts.Text(1), parts.Has(2) ? parts.Int(2) : 0};
}

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceAPIRequestConstraintsRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConstraintID id, ParseConstraintID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.config_id));
  TIVRAK_ASSIGN_OR_RETURN(
      api::GetApiRequestConstraintsResponse constraints,
      s.Call("getAPIRequestConstraints",
             s.client->GetApiRequestConstraints(s.ctx, {id.config_id, version, id.policy_id, id.endpoint})));
  // The answer lists the policy's endpoints with their actions.
  std::optional<std::string> action;
  bool differ = false;
  for (const auto& e : constraints.APIEndpoints) {
    if (id.endpoint != 0 && e.ID != id.endpoint) continue;
    differ = differ || (action && *action != e.Action);
    action = e.Action;
  }
  if (id.endpoint != 0 && !action) {
    return Errorf("API endpoint {} of policy {}: {}", id.endpoint, id.policy_id, ErrObjectGone);
  }
  TIVRAK_RETURN_IF_ERROR(
      SetAll(d, {{"config_id", sdk::Val::Int64(id.config_id)}, {"security_policy_id", id.policy_id}}));
  // The policy as a whole has no endpoint: none, as a create that leaves it out stores it.
  if (id.endpoint != 0) TIVRAK_RETURN_IF_ERROR(Set(d, "api_endpoint_id", sdk::Val::Int64(id.endpoint)));
  // A policy-wide action stays what was written: the write sets every endpoint, and endpoints
  // given their own action after it (endpoint resources) differ from it without its having
  // changed. Only an import, which holds none yet, takes the action the endpoints carry; where
  // they disagree there is none to take, and none is stored (an empty one is no action its check
  // takes). A policy without endpoints has nothing to read back.
  if (id.endpoint == 0) {
    TIVRAK_ASSIGN_OR_RETURN(std::string held, OptionalString(d, "action"));
    if (!held.empty()) return Ok();
    if (differ) return Set(d, "action", sdk::Val());
  }
  if (action) TIVRAK_RETURN_IF_ERROR(Set(d, "action", *action));
  return Ok();
}

Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceAPIRequestConstraintsCreate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ConfigIDOf(s, d));
  TIVRAK_ASSIGN_OR_RETURN(std::string policy_id, RequiredString(d, "security_policy_id"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t endpoint, OptionalInt(d, "api_endpoint_id"));
  TIVRAK_ASSIGN_OR_RETURN(std::string action, RequiredString(d, "action"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(config_id, kLabel));
  TIVRAK_RETURN_IF_ERROR(s.Send(
      "createAPIRequestConstraints",
      s.client->UpdateApiRequestConstraints(s.ctx, {config_id, version, policy_id, endpoint, action})));
  d.SetId(endpoint != 0 ? fmt::format("{}:{}:{}", config_id, policy_id, endpoint)
                        : fmt::format("{}:{}", config_id, policy_id));
  return Ok();
}

Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceAPIRequestConstraintsUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConstraintID id, ParseConstraintID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(std::string action, OptionalString(d, "action"));
  // Imported while its endpoints carry different actions, the policy holds none: those that carry
  // the configured one carry the policy's, the others actions of their own, which a write would
  // override. Only where none carries it is it written, as a create writes it.
  const sdk::Val was = d.GetChange("action").first;
  if (id.endpoint == 0 && (was.kind() != sdk::Val::Kind::kString || was.String().empty())) {
    TIVRAK_ASSIGN_OR_RETURN(int64_t latest, s.Latest(id.config_id));
    TIVRAK_ASSIGN_OR_RETURN(
        api::GetApiRequestConstraintsResponse held,
        s.Call("getAPIRequestConstraints",
               s.client->GetApiRequestConstraints(s.ctx, {id.config_id, latest, id.policy_id, 0})));
    for (const auto& e : held.APIEndpoints) {
      if (e.Action == action) return Ok();
    }
  }
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(id.config_id, kLabel));
  return s.Send("updateAPIRequestConstraints",
                s.client->UpdateApiRequestConstraints(
                    s.ctx, {id.config_id, version, id.policy_id, id.endpoint, action}));
}

Status Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceAPIRequestConstraintsDelete");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConstraintID id, ParseConstraintID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(id.config_id, kLabel));
  if (id.endpoint != 0) {
    return s.Send("removeApiRequestConstraints",
                  s.client->RemoveApiRequestConstraints(
                      s.ctx, {id.config_id, version, id.policy_id, id.endpoint, "none"}));
  }
  auto off = VersionRequest<api::UpdateAPIConstraintsProtectionRequest>(id.config_id, version, id.policy_id);
  return s.Send("UpdateAPIConstraintsProtection", s.client->UpdateAPIConstraintsProtection(s.ctx, off));
}

}  // namespace

sdk::Resource ApiRequestConstraintsResource() {
  sdk::CrudFunc read = ReadOrRemove("API Request Constraints", Read);
  sdk::Resource r = SettingResource({
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg()},
                 // Another endpoint is another object: the update writes to the one in the ID.
                 {"api_endpoint_id",
                  sdk::Int().Optional().ForceNew().Description(
                      "Unique identifier of the API endpoint to which the constraint will be assigned")},
                 {"action",
                  sdk::String()
                      .Required()
                      .Validate(ValidateActions())
                      .Description("Action to be taken when the API request constraint is triggered")}},
      .create = schemamap::ThenRead(Create, read),
      .read = read,
      .update = UpdateThenRead(Update, read),
      .delete_ = RunDelete(Delete),
      .destroys = tfplugin::value::Destroys::WritesDefaults(
          "in the editable configuration version it writes the endpoint's action `none`, or, for the policy "
          "as a whole, switches its API request constraints off"),
      .import_id = ConstraintImportID().ImportID(),
  });
  // Update writes the policy-wide action to every endpoint, as create does.
  r.stated = {tfplugin::value::Stated::Text(
      "", "Changing the policy-wide action writes it to every endpoint of the policy again, those with a resource "
          "of their own too: they hold the policy's action until their next apply writes their own back."),
              // The action the endpoints carry, where they carry one.
              tfplugin::value::Stated::StoredByImport("action")};
  r.import_stores = {
      .stores = "An import of the policy-wide action stores the action the policy's endpoints carry, and no "
                "action (null) where they carry different ones (endpoints with actions of their own).",
      .apply = "The apply after such an import stores the configured action without writing it where an endpoint "
               "carries it already, so no endpoint's own action is overridden, and writes it to every endpoint, as a "
               "create does, where none carries it.",
      .match = "Where the endpoints carry different actions the plan after the import shows the configured action "
               "added whatever the configuration writes, and the configuration `terraform plan "
               "-generate-config-out` writes holds `action = null`: write the policy-wide action there. "
               "The plans after that apply are empty.",
      .attributes = {{"action", tfplugin::value::Stored::kNothing}}};
  return r;
}

sdk::Resource ApiRequestConstraintsDataSource() {
  return DataSource({
      .name = "dataSourceAPIRequestConstraintsRead",
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg()},
                 {"api_id", sdk::Int().Optional().Description("Unique identifier of the API endpoint")},
                 {"json", JSONAttr()},
                 {"output_text", OutputTextAttr()}},
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(std::string policy_id, RequiredString(r.d, "security_policy_id"));
        TIVRAK_ASSIGN_OR_RETURN(int64_t api_id, OptionalInt(r.d, "api_id"));
        TIVRAK_ASSIGN_OR_RETURN(
            api::GetApiRequestConstraintsResponse constraints,
            s.Call("getApiRequestConstraints",
                   s.client->GetApiRequestConstraints(s.ctx, {r.config_id, r.version, policy_id, api_id})));
        return Show(std::move(constraints), "apiRequestConstraintsDS");
      },
  });
}

}  // namespace tivrak::provider::products::appsec
