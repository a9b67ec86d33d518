#include "provider/products/appsec/protections/policy_child.h"

#include <fmt/format.h>

#include "base/text.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/validators/validators.h"

namespace tivrak::provider::products::appsec {

namespace framework = tfplugin::framework;

std::vector<framework::Attribute> PolicyChildAttributes(const char* child_attr, const char* child_description) {
  return {framework::Int64Attribute("config_id")
              .Required()
              .PlanModifiers({planmodifiers::PreventInt64Update()})
              .Description("Unique identifier of the security configuration."),
          framework::StringAttribute("security_policy_id")
              .Required()
              .Validators({validators::NotEmptyString()})
              .PlanModifiers({planmodifiers::PreventStringUpdate()})
              .Description("Unique identifier of the security policy."),
          framework::Int64Attribute(child_attr)
              .Required()
              .PlanModifiers({planmodifiers::PreventInt64Update()})
              .Description(child_description)};
}

Result<PolicyChildID> ParsePolicyChildID(typed::Op& op, std::string_view id, const std::string& malformed,
                                         std::string_view child) {
  const std::vector<std::string> parts = Split(id, ":");
  if (parts.size() != 3) return op.AddError(malformed);
  PolicyChildID out;
  Result<int64_t> config_id = ParseInt(parts[0], 10, 64);
  if (!config_id.ok()) return op.AddError(fmt::format("invalid configuration id '{}'", parts[0]));
  if (parts[1].empty()) return op.AddError(fmt::format("invalid security policy id '{}'", parts[1]));
  Result<int64_t> child_id = ParseInt(parts[2], 10, 64);
  if (!child_id.ok()) return op.AddError(fmt::format("invalid {} id '{}'", child, parts[2]));
  out.config_id = *config_id;
  out.policy_id = parts[1];
  out.child_id = *child_id;
  return out;
}

}  // namespace tivrak::provider::products::appsec
