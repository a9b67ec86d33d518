#include "provider/products/appsec/settings/setting_base.h"

namespace tivrak::provider::products::appsec::settings {

namespace sdk = tfplugin::sdk;

std::function<std::string(const Where&)> Template(std::string key) {
  return [key = std::move(key)](const Where&) { return key; };
}

namespace internal {

bool PolicyScope(Style s) { return s != Style::kConfiguration; }

version_object::Layout LayoutOf(Style s) {
  using version_object::Policy;
  switch (s) {
    case Style::kConfiguration:
      return {};
    case Style::kByID:
      return {.policy = Policy::kOptional};
    case Style::kByAttributes:
      return {.policy = Policy::kAttributes};
    case Style::kPolicy:
      break;
  }
  return {.policy = Policy::kRequired};
}

// The ID names the attributes; the read that follows the import fills the rest.
Status ImportAttributes(const Context&, sdk::ResourceData& d, const sdk::Meta&) {
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, ParseConfigPolicyID(d.Id()));
  // No policy is none, as a create that leaves the optional policy out stores it.
  TIVRAK_RETURN_IF_ERROR(
      SetAll(d, {{"config_id", sdk::Val::Int64(id.config_id)},
                 {"security_policy_id", id.policy_id.empty() ? sdk::Val() : sdk::Val(id.policy_id)}}));
  d.SetId(fmt::format("{}:{}", id.config_id, id.policy_id));
  return Ok();
}

// A setting keeps its configuration and policy; one whose policy is optional and that gains or
// loses it changes its target, so it is replaced (the old target reset, the new one written).
sdk::CustomizeDiffFunc PlanCheck(Style s) {
  if (s == Style::kByID || s == Style::kByAttributes) return ReplaceOnPolicyScopeChange;
  return {};
}

tfplugin::value::Destroys Destroys(bool resets, const std::string& writes) {
  using tfplugin::value::Destroys;
  if (!resets) return Destroys::OnlyForgets("the platform keeps the setting as it is");
  return Destroys::WritesDefaults(fmt::format("in the editable configuration version it writes {}",
                                              writes.empty() ? std::string("the setting's default") : writes));
}

std::vector<tfplugin::value::Stated> Stated(Style s) {
  using tfplugin::value::Stated;
  std::vector<Stated> out;
  // ReplaceOnPolicyScopeChange: the configuration's setting and a policy's are two objects.
  if (PlanCheck(s)) {
    out.push_back(Stated::Text("security_policy_id",
                               "Setting it where it was left out, or leaving it out where it was set, replaces the "
                               "resource: the configuration's setting and a policy's are two objects."));
  }
  return out;
}

sdk::SchemaMap Schema(Style s, sdk::SchemaMap attrs) {
  attrs["config_id"] = ConfigIDArg();
  if (PolicyScope(s))
    attrs["security_policy_id"] = s == Style::kPolicy ? PolicyIDArg() : OptionalPolicyIDArg();
  return attrs;
}

sdk::SchemaMap DataSourceSchema(Style s, std::string json_description, std::string text_description) {
  sdk::SchemaMap schema = {{"config_id", ConfigIDArg()},
                           {"json", JSONAttr(std::move(json_description))},
                           {"output_text", OutputTextAttr(std::move(text_description))}};
  if (PolicyScope(s))
    schema["security_policy_id"] = s == Style::kPolicy ? PolicyIDArg() : OptionalPolicyIDArg();
  return schema;
}

}  // namespace internal

Entries Catalogued(std::vector<Built> members) {
  Entries e;
  for (Built& m : members) {
    if (m.data_source) e.data_sources.emplace_back(m.type, std::move(*m.data_source));
    e.resources.emplace_back(std::move(m.type), std::move(m.resource));
  }
  return e;
}

}  // namespace tivrak::provider::products::appsec::settings
