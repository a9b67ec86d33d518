// Client of the identity and access management API: users and their grants, groups, roles, API
// clients and their credentials, the IP allowlist and its CIDR blocks, properties and the users
// blocked from them, and the account's look-up lists. Every list comes back whole; nothing pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/iam/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::iam {

// The cause a caller can match after an invalid request.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");

// One value per operation. A caller can match it after a build or transport failure; an
// invalid request matches ErrStructValidation and an unexpected answer the Error record instead.
inline const tivrak::Error ErrBlockUsers = tivrak::Error::New("block users");
inline const tivrak::Error ErrCreateAPIClient = tivrak::Error::New("create api client");
inline const tivrak::Error ErrCreateCIDRBlock = tivrak::Error::New("create CIDR block");
inline const tivrak::Error ErrCreateCredential = tivrak::Error::New("create credential");
inline const tivrak::Error ErrCreateGroup = tivrak::Error::New("create group");
inline const tivrak::Error ErrCreateRole = tivrak::Error::New("create a role");
inline const tivrak::Error ErrCreateUser = tivrak::Error::New("create user");
inline const tivrak::Error ErrDeactivateCredential = tivrak::Error::New("deactivate credential");
inline const tivrak::Error ErrDeactivateCredentials = tivrak::Error::New("deactivate credentials");
inline const tivrak::Error ErrDeleteAPIClient = tivrak::Error::New("delete api client");
inline const tivrak::Error ErrDeleteCIDRBlock = tivrak::Error::New("delete CIDR block");
inline const tivrak::Error ErrDeleteCredential = tivrak::Error::New("delete credential");
inline const tivrak::Error ErrDeleteRole = tivrak::Error::New("delete a role");
inline const tivrak::Error ErrDisableIPAllowlist = tivrak::Error::New("disable ip allowlist");
inline const tivrak::Error ErrEnableIPAllowlist = tivrak::Error::New("enable ip allowlist");
inline const tivrak::Error ErrGetAPIClient = tivrak::Error::New("get api client");
inline const tivrak::Error ErrGetCIDRBlock = tivrak::Error::New("get CIDR block");
inline const tivrak::Error ErrGetCredential = tivrak::Error::New("get credential");
inline const tivrak::Error ErrGetGroup = tivrak::Error::New("get group");
inline const tivrak::Error ErrGetIPAllowlistStatus = tivrak::Error::New("get ip allowlist status");
inline const tivrak::Error ErrGetPasswordPolicy = tivrak::Error::New("get password policy");
inline const tivrak::Error ErrGetProperty = tivrak::Error::New("get property");
inline const tivrak::Error ErrGetRole = tivrak::Error::New("get a role");
inline const tivrak::Error ErrGetUser = tivrak::Error::New("get user");
inline const tivrak::Error ErrListAPIClients = tivrak::Error::New("list api clients");
inline const tivrak::Error ErrListAccessibleGroups = tivrak::Error::New("list accessible groups");
inline const tivrak::Error ErrListAccountSwitchKeys = tivrak::Error::New("list account switch keys");
inline const tivrak::Error ErrListAffectedUsers = tivrak::Error::New("list affected users");
inline const tivrak::Error ErrListAllowedAPIs = tivrak::Error::New("list allowed APIs");
inline const tivrak::Error ErrListAllowedCPCodes = tivrak::Error::New("list allowed CP codes");
inline const tivrak::Error ErrListAuthorizedUsers = tivrak::Error::New("list authorized users");
inline const tivrak::Error ErrListBlockedProperties = tivrak::Error::New("list blocked properties");
inline const tivrak::Error ErrListCIDRBlocks = tivrak::Error::New("list CIDR blocks");
inline const tivrak::Error ErrListCredentials = tivrak::Error::New("list credentials");
inline const tivrak::Error ErrListGrantableRoles = tivrak::Error::New("list grantable roles");
inline const tivrak::Error ErrListGroups = tivrak::Error::New("list groups");
inline const tivrak::Error ErrListProducts = tivrak::Error::New("list products");
inline const tivrak::Error ErrListProperties = tivrak::Error::New("list properties");
inline const tivrak::Error ErrListRoles = tivrak::Error::New("list roles");
inline const tivrak::Error ErrListStates = tivrak::Error::New("list states");
inline const tivrak::Error ErrListTimeoutPolicies = tivrak::Error::New("list timeout policies");
inline const tivrak::Error ErrListUsers = tivrak::Error::New("list users");
inline const tivrak::Error ErrListUsersForProperty = tivrak::Error::New("list users for property");
inline const tivrak::Error ErrLockAPIClient = tivrak::Error::New("lock api client");
inline const tivrak::Error ErrLockUser = tivrak::Error::New("lock user");
inline const tivrak::Error ErrMapPropertyIDToName = tivrak::Error::New("map property by id");
inline const tivrak::Error ErrMoveGroup = tivrak::Error::New("move group");
inline const tivrak::Error ErrMoveProperty = tivrak::Error::New("move property");
inline const tivrak::Error ErrRemoveGroup = tivrak::Error::New("remove group");
inline const tivrak::Error ErrRemoveUser = tivrak::Error::New("remove user");
inline const tivrak::Error ErrResetMFA = tivrak::Error::New("reset user's authentication method");
inline const tivrak::Error ErrResetUserPassword = tivrak::Error::New("reset user password");
inline const tivrak::Error ErrSetUserPassword = tivrak::Error::New("set user password");
inline const tivrak::Error ErrSupportedContactTypes = tivrak::Error::New("supported contact types");
inline const tivrak::Error ErrSupportedCountries = tivrak::Error::New("supported countries");
inline const tivrak::Error ErrSupportedLanguages = tivrak::Error::New("supported languages");
inline const tivrak::Error ErrSupportedTimezones = tivrak::Error::New("supported timezones");
inline const tivrak::Error ErrUnlockAPIClient = tivrak::Error::New("unlock api client");
inline const tivrak::Error ErrUnlockUser = tivrak::Error::New("unlock user");
inline const tivrak::Error ErrUpdateAPIClient = tivrak::Error::New("update api client");
inline const tivrak::Error ErrUpdateBlockedProperties = tivrak::Error::New("update blocked properties");
inline const tivrak::Error ErrUpdateCIDRBlock = tivrak::Error::New("update CIDR block");
inline const tivrak::Error ErrUpdateCredential = tivrak::Error::New("update credential");
inline const tivrak::Error ErrUpdateGroupName = tivrak::Error::New("update group name");
inline const tivrak::Error ErrUpdateMFA = tivrak::Error::New("update user's authentication method");
inline const tivrak::Error ErrUpdateRole = tivrak::Error::New("update a role");
inline const tivrak::Error ErrUpdateUserAuthGrants = tivrak::Error::New("update user auth grants");
inline const tivrak::Error ErrUpdateUserInfo = tivrak::Error::New("update user info");
inline const tivrak::Error ErrUpdateUserNotifications = tivrak::Error::New("update user notifications");
inline const tivrak::Error ErrValidateCIDRBlock = tivrak::Error::New("validate CIDR block");

// MapPropertyNameToID's own value, and the cause it returns when no property has the name.
inline const tivrak::Error ErrMapPropertyNameToID = tivrak::Error::New("map property by name");
inline const tivrak::Error ErrNoSuchProperty = tivrak::Error::New("no such property");

// The API error record, decoded from any answer whose status an operation does not accept.
// StatusCode is always the HTTP status, whatever the body said; HTTPStatus is the body's own
// "httpStatus". It matches the very same record or one with the same status and text, and no
// sentinel.
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int64_t StatusCode = 0;
  json::Raw Errors;
  json::Raw Warnings;
  int64_t HTTPStatus = 0;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

// The operations, in name order. Each returns its result or an error, never both.
class IAM {
 public:
  virtual ~IAM() = default;
  virtual Result<BlockUsersResponse> BlockUsers(const Context& ctx, BlockUsersRequest req) = 0;
  virtual Result<CreateAPIClientResponse> CreateAPIClient(const Context& ctx, CreateAPIClientRequest req) = 0;
  virtual Result<CreateCIDRBlockResponse> CreateCIDRBlock(const Context& ctx, CreateCIDRBlockRequest req) = 0;
  virtual Result<CreateCredentialResponse> CreateCredential(const Context& ctx, CreateCredentialRequest req) = 0;
  virtual Result<Group> CreateGroup(const Context& ctx, GroupRequest req) = 0;
  virtual Result<Role> CreateRole(const Context& ctx, CreateRoleRequest req) = 0;
  virtual Result<User> CreateUser(const Context& ctx, CreateUserRequest req) = 0;
  virtual Status DeactivateCredential(const Context& ctx, DeactivateCredentialRequest req) = 0;
  virtual Status DeactivateCredentials(const Context& ctx, DeactivateCredentialsRequest req) = 0;
  virtual Status DeleteAPIClient(const Context& ctx, DeleteAPIClientRequest req) = 0;
  virtual Status DeleteCIDRBlock(const Context& ctx, DeleteCIDRBlockRequest req) = 0;
  virtual Status DeleteCredential(const Context& ctx, DeleteCredentialRequest req) = 0;
  virtual Status DeleteRole(const Context& ctx, DeleteRoleRequest req) = 0;
  virtual Status DisableIPAllowlist(const Context& ctx) = 0;
  virtual Status EnableIPAllowlist(const Context& ctx) = 0;
  virtual Result<GetAPIClientResponse> GetAPIClient(const Context& ctx, GetAPIClientRequest req) = 0;
  virtual Result<GetCIDRBlockResponse> GetCIDRBlock(const Context& ctx, GetCIDRBlockRequest req) = 0;
  virtual Result<GetCredentialResponse> GetCredential(const Context& ctx, GetCredentialRequest req) = 0;
  virtual Result<Group> GetGroup(const Context& ctx, GetGroupRequest req) = 0;
  virtual Result<GetIPAllowlistStatusResponse> GetIPAllowlistStatus(const Context& ctx) = 0;
  virtual Result<GetPasswordPolicyResponse> GetPasswordPolicy(const Context& ctx) = 0;
  virtual Result<GetPropertyResponse> GetProperty(const Context& ctx, GetPropertyRequest req) = 0;
  virtual Result<Role> GetRole(const Context& ctx, GetRoleRequest req) = 0;
  virtual Result<User> GetUser(const Context& ctx, GetUserRequest req) = 0;
  virtual Result<ListAPIClientsResponse> ListAPIClients(const Context& ctx, ListAPIClientsRequest req) = 0;
  virtual Result<ListAccessibleGroupsResponse> ListAccessibleGroups(const Context& ctx,
                                                                    ListAccessibleGroupsRequest req) = 0;
  virtual Result<ListAccountSwitchKeysResponse> ListAccountSwitchKeys(const Context& ctx,
                                                                      ListAccountSwitchKeysRequest req) = 0;
  virtual Result<std::vector<GroupUser>> ListAffectedUsers(const Context& ctx, ListAffectedUsersRequest req) = 0;
  virtual Result<ListAllowedAPIsResponse> ListAllowedAPIs(const Context& ctx, ListAllowedAPIsRequest req) = 0;
  virtual Result<ListAllowedCPCodesResponse> ListAllowedCPCodes(const Context& ctx, ListAllowedCPCodesRequest req) = 0;
  virtual Result<ListAuthorizedUsersResponse> ListAuthorizedUsers(const Context& ctx) = 0;
  virtual Result<std::vector<int64_t>> ListBlockedProperties(const Context& ctx, ListBlockedPropertiesRequest req) = 0;
  virtual Result<ListCIDRBlocksResponse> ListCIDRBlocks(const Context& ctx, ListCIDRBlocksRequest req) = 0;
  virtual Result<ListCredentialsResponse> ListCredentials(const Context& ctx, ListCredentialsRequest req) = 0;
  virtual Result<std::vector<RoleGrantedRole>> ListGrantableRoles(const Context& ctx) = 0;
  virtual Result<std::vector<Group>> ListGroups(const Context& ctx, ListGroupsRequest req) = 0;
  virtual Result<std::vector<std::string>> ListProducts(const Context& ctx) = 0;
  virtual Result<ListPropertiesResponse> ListProperties(const Context& ctx, ListPropertiesRequest req) = 0;
  virtual Result<std::vector<Role>> ListRoles(const Context& ctx, ListRolesRequest req) = 0;
  virtual Result<std::vector<std::string>> ListStates(const Context& ctx, ListStatesRequest req) = 0;
  virtual Result<std::vector<TimeoutPolicy>> ListTimeoutPolicies(const Context& ctx) = 0;
  virtual Result<std::vector<UserListItem>> ListUsers(const Context& ctx, ListUsersRequest req) = 0;
  virtual Result<ListUsersForPropertyResponse> ListUsersForProperty(const Context& ctx,
                                                                    ListUsersForPropertyRequest req) = 0;
  virtual Result<LockAPIClientResponse> LockAPIClient(const Context& ctx, LockAPIClientRequest req) = 0;
  virtual Status LockUser(const Context& ctx, LockUserRequest req) = 0;
  virtual Result<std::string> MapPropertyIDToName(const Context& ctx, MapPropertyIDToNameRequest req) = 0;
  virtual Status MoveGroup(const Context& ctx, MoveGroupRequest req) = 0;
  virtual Status MoveProperty(const Context& ctx, MovePropertyRequest req) = 0;
  virtual Status RemoveGroup(const Context& ctx, RemoveGroupRequest req) = 0;
  virtual Status RemoveUser(const Context& ctx, RemoveUserRequest req) = 0;
  virtual Status ResetMFA(const Context& ctx, ResetMFARequest req) = 0;
  virtual Result<ResetUserPasswordResponse> ResetUserPassword(const Context& ctx, ResetUserPasswordRequest req) = 0;
  virtual Status SetUserPassword(const Context& ctx, SetUserPasswordRequest req) = 0;
  virtual Result<std::vector<std::string>> SupportedContactTypes(const Context& ctx) = 0;
  virtual Result<std::vector<std::string>> SupportedCountries(const Context& ctx) = 0;
  virtual Result<std::vector<std::string>> SupportedLanguages(const Context& ctx) = 0;
  virtual Result<std::vector<Timezone>> SupportedTimezones(const Context& ctx) = 0;
  virtual Result<UnlockAPIClientResponse> UnlockAPIClient(const Context& ctx, UnlockAPIClientRequest req) = 0;
  virtual Status UnlockUser(const Context& ctx, UnlockUserRequest req) = 0;
  virtual Result<UpdateAPIClientResponse> UpdateAPIClient(const Context& ctx, UpdateAPIClientRequest req) = 0;
  virtual Result<std::vector<int64_t>> UpdateBlockedProperties(const Context& ctx,
                                                               UpdateBlockedPropertiesRequest req) = 0;
  virtual Result<UpdateCIDRBlockResponse> UpdateCIDRBlock(const Context& ctx, UpdateCIDRBlockRequest req) = 0;
  virtual Result<UpdateCredentialResponse> UpdateCredential(const Context& ctx, UpdateCredentialRequest req) = 0;
  virtual Result<Group> UpdateGroupName(const Context& ctx, GroupRequest req) = 0;
  virtual Status UpdateMFA(const Context& ctx, UpdateMFARequest req) = 0;
  virtual Result<Role> UpdateRole(const Context& ctx, UpdateRoleRequest req) = 0;
  virtual Result<std::vector<AuthGrant>> UpdateUserAuthGrants(const Context& ctx, UpdateUserAuthGrantsRequest req) = 0;
  virtual Result<UserBasicInfo> UpdateUserInfo(const Context& ctx, UpdateUserInfoRequest req) = 0;
  virtual Result<UserNotifications> UpdateUserNotifications(const Context& ctx, UpdateUserNotificationsRequest req) = 0;
  virtual Status ValidateCIDRBlock(const Context& ctx, ValidateCIDRBlockRequest req) = 0;
};

// The client record: the operations of IAM over one shared session, plus a look-up by property
// name that the interface leaves out.
class ClientRecord : public IAM {
 public:
  // The ID of the first property of the account, in the API's order, whose name is exactly
  // `name`; fails with ErrNoSuchProperty when there is none.
  virtual Result<int64_t> MapPropertyNameToID(const Context& ctx, MapPropertyNameToIDRequest name) = 0;
  virtual const std::shared_ptr<session::Session>& session() const = 0;
};

// A new client over the shared session. Clients keep no state, so any number may run at once.
std::unique_ptr<ClientRecord> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::iam
