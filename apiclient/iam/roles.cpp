// Roles and the roles that may be granted.
#include "apiclient/iam/impl.h"

namespace tivrak::apiclient::iam::internal {

namespace {

std::string RolesPath() { return fmt::format("{}/user-admin/roles", kBase); }
std::string RolePath(int64_t id) { return fmt::format("{}/{}", RolesPath(), id); }

}  // namespace

Result<Role> Impl::CreateRole(const Context& ctx, CreateRoleRequest req) {
  frame::Call c{req.Validate(), RolesPath()};
  c.Body(std::move(req));
  return Run<Role>(ctx, *this, rows::kCreateRole, std::move(c));
}

Result<Role> Impl::GetRole(const Context& ctx, GetRoleRequest req) {
  frame::Call c{req.Validate(), RolePath(req.ID)};
  c.Query("actions", Flag(req.Actions)).Query("grantedRoles", Flag(req.GrantedRoles)).Query("users", Flag(req.Users));
  return Run<Role>(ctx, *this, rows::kGetRole, std::move(c));
}

Result<Role> Impl::UpdateRole(const Context& ctx, UpdateRoleRequest req) {
  frame::Call c{req.Validate(), RolePath(req.ID)};
  c.Body(static_cast<RoleRequest>(std::move(req)));
  return Run<Role>(ctx, *this, rows::kUpdateRole, std::move(c));
}

Status Impl::DeleteRole(const Context& ctx, DeleteRoleRequest req) {
  return RunNoResult(ctx, *this, rows::kDeleteRole, frame::Call{req.Validate(), RolePath(req.ID)});
}

Result<std::vector<Role>> Impl::ListRoles(const Context& ctx, ListRolesRequest req) {
  frame::Call c{Ok(), RolesPath()};
  c.Query("actions", Flag(req.Actions))
      .QueryIf(req.GroupID.has_value(), "groupId", std::to_string(req.GroupID.value_or(0)))
      .Query("ignoreContext", Flag(req.IgnoreContext))
      .Query("users", Flag(req.Users));
  return Run<std::vector<Role>>(ctx, *this, rows::kListRoles, std::move(c));
}

Result<std::vector<RoleGrantedRole>> Impl::ListGrantableRoles(const Context& ctx) {
  return Run<std::vector<RoleGrantedRole>>(ctx, *this, rows::kListGrantableRoles,
                                           frame::Call{Ok(), RolesPath() + "/grantable-roles"});
}

}  // namespace tivrak::apiclient::iam::internal
