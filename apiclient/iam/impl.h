// The client record behind IAM, shared by the files that implement its operations.
#pragma once

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/iam/iam.h"
#include "apiclient/iam/rows.h"

namespace tivrak::apiclient::iam::internal {

inline constexpr std::string_view kBase = "/identity-management/v3";

inline const char* Flag(bool b) { return b ? "true" : "false"; }
// An API client's ID as one path segment; empty names the signing client itself.
inline std::string ClientSegment(const std::string& id) { return frame::Segment(id.empty() ? "self" : id); }

using frame::Run;
using frame::RunNoResult;

class Impl final : public ClientRecord, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override;
  const std::shared_ptr<session::Session>& session() const override { return SessionClient::session(); }

  Result<int64_t> MapPropertyNameToID(const Context& ctx, MapPropertyNameToIDRequest name) override;

  // API clients and credentials
  Result<ListAPIClientsResponse> ListAPIClients(const Context& ctx, ListAPIClientsRequest req) override;
  Result<GetAPIClientResponse> GetAPIClient(const Context& ctx, GetAPIClientRequest req) override;
  Result<CreateAPIClientResponse> CreateAPIClient(const Context& ctx, CreateAPIClientRequest req) override;
  Result<UpdateAPIClientResponse> UpdateAPIClient(const Context& ctx, UpdateAPIClientRequest req) override;
  Status DeleteAPIClient(const Context& ctx, DeleteAPIClientRequest req) override;
  Result<LockAPIClientResponse> LockAPIClient(const Context& ctx, LockAPIClientRequest req) override;
  Result<UnlockAPIClientResponse> UnlockAPIClient(const Context& ctx, UnlockAPIClientRequest req) override;
  Result<CreateCredentialResponse> CreateCredential(const Context& ctx, CreateCredentialRequest req) override;
  Result<ListCredentialsResponse> ListCredentials(const Context& ctx, ListCredentialsRequest req) override;
  Result<GetCredentialResponse> GetCredential(const Context& ctx, GetCredentialRequest req) override;
  Result<UpdateCredentialResponse> UpdateCredential(const Context& ctx, UpdateCredentialRequest req) override;
  Status DeleteCredential(const Context& ctx, DeleteCredentialRequest req) override;
  Status DeactivateCredential(const Context& ctx, DeactivateCredentialRequest req) override;
  Status DeactivateCredentials(const Context& ctx, DeactivateCredentialsRequest req) override;

  // properties
  Result<ListPropertiesResponse> ListProperties(const Context& ctx, ListPropertiesRequest req) override;
  Result<ListUsersForPropertyResponse> ListUsersForProperty(const Context& ctx,
                                                            ListUsersForPropertyRequest req) override;
  Result<GetPropertyResponse> GetProperty(const Context& ctx, GetPropertyRequest req) override;
  Status MoveProperty(const Context& ctx, MovePropertyRequest req) override;
  Result<BlockUsersResponse> BlockUsers(const Context& ctx, BlockUsersRequest req) override;
  Result<std::string> MapPropertyIDToName(const Context& ctx, MapPropertyIDToNameRequest req) override;
  Result<std::vector<int64_t>> ListBlockedProperties(const Context& ctx, ListBlockedPropertiesRequest req) override;
  Result<std::vector<int64_t>> UpdateBlockedProperties(const Context& ctx,
                                                       UpdateBlockedPropertiesRequest req) override;

  // CIDR blocks and the IP allowlist
  Result<ListCIDRBlocksResponse> ListCIDRBlocks(const Context& ctx, ListCIDRBlocksRequest req) override;
  Result<CreateCIDRBlockResponse> CreateCIDRBlock(const Context& ctx, CreateCIDRBlockRequest req) override;
  Result<GetCIDRBlockResponse> GetCIDRBlock(const Context& ctx, GetCIDRBlockRequest req) override;
  Result<UpdateCIDRBlockResponse> UpdateCIDRBlock(const Context& ctx, UpdateCIDRBlockRequest req) override;
  Status DeleteCIDRBlock(const Context& ctx, DeleteCIDRBlockRequest req) override;
  Status ValidateCIDRBlock(const Context& ctx, ValidateCIDRBlockRequest req) override;
  Status EnableIPAllowlist(const Context& ctx) override;
  Status DisableIPAllowlist(const Context& ctx) override;
  Result<GetIPAllowlistStatusResponse> GetIPAllowlistStatus(const Context& ctx) override;

  // groups and access look-ups
  Result<Group> CreateGroup(const Context& ctx, GroupRequest req) override;
  Result<Group> GetGroup(const Context& ctx, GetGroupRequest req) override;
  Result<std::vector<Group>> ListGroups(const Context& ctx, ListGroupsRequest req) override;
  Result<Group> UpdateGroupName(const Context& ctx, GroupRequest req) override;
  Status RemoveGroup(const Context& ctx, RemoveGroupRequest req) override;
  Status MoveGroup(const Context& ctx, MoveGroupRequest req) override;
  Result<std::vector<GroupUser>> ListAffectedUsers(const Context& ctx, ListAffectedUsersRequest req) override;
  Result<ListAllowedCPCodesResponse> ListAllowedCPCodes(const Context& ctx, ListAllowedCPCodesRequest req) override;
  Result<ListAuthorizedUsersResponse> ListAuthorizedUsers(const Context& ctx) override;
  Result<ListAllowedAPIsResponse> ListAllowedAPIs(const Context& ctx, ListAllowedAPIsRequest req) override;
  Result<ListAccessibleGroupsResponse> ListAccessibleGroups(const Context& ctx,
                                                            ListAccessibleGroupsRequest req) override;

  // users
  Result<User> CreateUser(const Context& ctx, CreateUserRequest req) override;
  Result<User> GetUser(const Context& ctx, GetUserRequest req) override;
  Result<std::vector<UserListItem>> ListUsers(const Context& ctx, ListUsersRequest req) override;
  Status RemoveUser(const Context& ctx, RemoveUserRequest req) override;
  Result<std::vector<AuthGrant>> UpdateUserAuthGrants(const Context& ctx, UpdateUserAuthGrantsRequest req) override;
  Result<UserBasicInfo> UpdateUserInfo(const Context& ctx, UpdateUserInfoRequest req) override;
  Result<UserNotifications> UpdateUserNotifications(const Context& ctx, UpdateUserNotificationsRequest req) override;
  Status UpdateMFA(const Context& ctx, UpdateMFARequest req) override;
  Status ResetMFA(const Context& ctx, ResetMFARequest req) override;
  Status LockUser(const Context& ctx, LockUserRequest req) override;
  Status UnlockUser(const Context& ctx, UnlockUserRequest req) override;
  Result<ResetUserPasswordResponse> ResetUserPassword(const Context& ctx, ResetUserPasswordRequest req) override;
  Status SetUserPassword(const Context& ctx, SetUserPasswordRequest req) override;

  // roles
  Result<Role> CreateRole(const Context& ctx, CreateRoleRequest req) override;
  Result<Role> GetRole(const Context& ctx, GetRoleRequest req) override;
  Result<Role> UpdateRole(const Context& ctx, UpdateRoleRequest req) override;
  Status DeleteRole(const Context& ctx, DeleteRoleRequest req) override;
  Result<std::vector<Role>> ListRoles(const Context& ctx, ListRolesRequest req) override;
  Result<std::vector<RoleGrantedRole>> ListGrantableRoles(const Context& ctx) override;

  // account look-up lists
  Result<GetPasswordPolicyResponse> GetPasswordPolicy(const Context& ctx) override;
  Result<std::vector<std::string>> ListProducts(const Context& ctx) override;
  Result<std::vector<std::string>> ListStates(const Context& ctx, ListStatesRequest req) override;
  Result<std::vector<TimeoutPolicy>> ListTimeoutPolicies(const Context& ctx) override;
  Result<ListAccountSwitchKeysResponse> ListAccountSwitchKeys(const Context& ctx,
                                                              ListAccountSwitchKeysRequest req) override;
  Result<std::vector<std::string>> SupportedContactTypes(const Context& ctx) override;
  Result<std::vector<std::string>> SupportedCountries(const Context& ctx) override;
  Result<std::vector<std::string>> SupportedLanguages(const Context& ctx) override;
  Result<std::vector<Timezone>> SupportedTimezones(const Context& ctx) override;
};

}  // namespace tivrak::apiclient::iam::internal
