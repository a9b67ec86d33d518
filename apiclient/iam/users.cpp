// Users (UI identities): profiles, grants, notifications, locks, passwords, second factors.
#include "apiclient/iam/impl.h"

namespace tivrak::apiclient::iam::internal {

namespace {

std::string UsersPath() { return fmt::format("{}/user-admin/ui-identities", kBase); }
std::string UserPath(const std::string& id, std::string_view tail = {}) {
  return fmt::format("{}/{}{}", UsersPath(), frame::Segment(id), tail);
}

}  // namespace

Result<User> Impl::CreateUser(const Context& ctx, CreateUserRequest req) {
  frame::Call c{req.Validate(), UsersPath()};
  c.Query("sendEmail", Flag(req.SendEmail));
  c.Body(std::move(req));
  return Run<User>(ctx, *this, rows::kCreateUser, std::move(c));
}

Result<User> Impl::GetUser(const Context& ctx, GetUserRequest req) {
  frame::Call c{req.Validate(), UserPath(req.IdentityID)};
  c.Query("actions", Flag(req.Actions))
      .Query("authGrants", Flag(req.AuthGrants))
      .Query("notifications", Flag(req.Notifications));
  return Run<User>(ctx, *this, rows::kGetUser, std::move(c));
}

Result<std::vector<UserListItem>> Impl::ListUsers(const Context& ctx, ListUsersRequest req) {
  frame::Call c{Ok(), UsersPath()};
  c.Query("actions", Flag(req.Actions))
      .Query("authGrants", Flag(req.AuthGrants))
      .QueryIf(req.GroupID.has_value(), "groupId", std::to_string(req.GroupID.value_or(0)));
  return Run<std::vector<UserListItem>>(ctx, *this, rows::kListUsers, std::move(c));
}

Status Impl::RemoveUser(const Context& ctx, RemoveUserRequest req) {
  return RunNoResult(ctx, *this, rows::kRemoveUser, frame::Call{req.Validate(), UserPath(req.IdentityID)});
}

Result<std::vector<AuthGrant>> Impl::UpdateUserAuthGrants(const Context& ctx, UpdateUserAuthGrantsRequest req) {
  frame::Call c{req.Validate(), UserPath(req.IdentityID, "/auth-grants")};
  c.Body(std::move(req.AuthGrants));
  return Run<std::vector<AuthGrant>>(ctx, *this, rows::kUpdateUserAuthGrants, std::move(c));
}

Result<UserBasicInfo> Impl::UpdateUserInfo(const Context& ctx, UpdateUserInfoRequest req) {
  frame::Call c{req.Validate(), UserPath(req.IdentityID, "/basic-info")};
  c.Body(std::move(req.User));
  return Run<UserBasicInfo>(ctx, *this, rows::kUpdateUserInfo, std::move(c));
}

Result<UserNotifications> Impl::UpdateUserNotifications(const Context& ctx, UpdateUserNotificationsRequest req) {
  frame::Call c{req.Validate(), UserPath(req.IdentityID, "/notifications")};
  c.Body(std::move(req.Notifications));
  return Run<UserNotifications>(ctx, *this, rows::kUpdateUserNotifications, std::move(c));
}

Status Impl::UpdateMFA(const Context& ctx, UpdateMFARequest req) {
  frame::Call c{req.Validate(), UserPath(req.IdentityID, "/additionalAuthentication")};
  c.Body(std::move(req.Value));
  return RunNoResult(ctx, *this, rows::kUpdateMFA, std::move(c));
}

Status Impl::ResetMFA(const Context& ctx, ResetMFARequest req) {
  return RunNoResult(ctx, *this, rows::kResetMFA,
                     frame::Call{Ok(), UserPath(req.IdentityID, "/additionalAuthentication/reset")});
}

Status Impl::LockUser(const Context& ctx, LockUserRequest req) {
  return RunNoResult(ctx, *this, rows::kLockUser, frame::Call{req.Validate(), UserPath(req.IdentityID, "/lock")});
}

Status Impl::UnlockUser(const Context& ctx, UnlockUserRequest req) {
  return RunNoResult(ctx, *this, rows::kUnlockUser,
                     frame::Call{req.Validate(), UserPath(req.IdentityID, "/unlock")});
}

Result<ResetUserPasswordResponse> Impl::ResetUserPassword(const Context& ctx, ResetUserPasswordRequest req) {
  frame::Call c{req.Validate(), UserPath(req.IdentityID, "/reset-password")};
  c.Query("sendEmail", Flag(req.SendEmail));
  return Run<ResetUserPasswordResponse>(ctx, *this, req.SendEmail ? rows::kResetUserPasswordMailed : rows::kResetUserPassword,
                                        std::move(c));
}

Status Impl::SetUserPassword(const Context& ctx, SetUserPasswordRequest req) {
  frame::Call c{req.Validate(), UserPath(req.IdentityID, "/set-password")};
  c.Body(std::move(req));
  return RunNoResult(ctx, *this, rows::kSetUserPassword, std::move(c));
}

}  // namespace tivrak::apiclient::iam::internal
