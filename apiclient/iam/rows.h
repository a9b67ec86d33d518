// The operation rows of the client, in interface order: the name for the debug line, the
// sentinel, the method, the accepted status and how failures are worded. Rows that depart from
// the shared frame say so in `also` (a second accepted status) or `quiet` (no debug line).
#pragma once

#include "apiclient/frame/frame.h"
#include "apiclient/iam/iam.h"

namespace tivrak::apiclient::iam::rows {

struct Row {
  frame::Op op;
  int also = 0;
  bool quiet = false;
};

// Invalid requests: "%s: %w: %s" or, with the detail on its own lines, "%s: %w:\n%s".
inline constexpr frame::ErrorStyle kSameLine = frame::kOlder;
inline constexpr frame::ErrorStyle kNewLine = frame::kOlder.WithDetailOnNewLine();
// Operations that never validate.
inline constexpr frame::ErrorStyle kNone = frame::kOlder;
// MoveGroup keeps only the text of the API error behind its own value (see MoveGroup).
inline constexpr frame::ErrorStyle kBareStatus = [] {
  frame::ErrorStyle s = kNewLine;
  s.status_bare = true;
  return s;
}();

// clang-format off
inline const Row kBlockUsers{{"BlockUsers", ErrBlockUsers, "PUT", 200, kSameLine}};
inline const Row kCreateAPIClient{{"CreateAPIClient", ErrCreateAPIClient, "POST", 201, kNewLine}};
inline const Row kCreateCIDRBlock{{"CreateCIDRBlock", ErrCreateCIDRBlock, "POST", 201, kSameLine}};
inline const Row kCreateCredential{{"CreateCredential", ErrCreateCredential, "POST", 201, kNone}};
inline const Row kCreateGroup{{"CreateGroup", ErrCreateGroup, "POST", 201, kNewLine}};
inline const Row kCreateRole{{"CreateRole", ErrCreateRole, "POST", 201, kNewLine}};
inline const Row kCreateUser{{"CreateUser", ErrCreateUser, "POST", 201, kNewLine}};
inline const Row kDeactivateCredential{{"DeactivateCredential", ErrDeactivateCredential, "POST", 204, kSameLine}};
inline const Row kDeactivateCredentials{{"DeactivateCredentials", ErrDeactivateCredentials, "POST", 204, kNone}};
inline const Row kDeleteAPIClient{{"DeleteAPIClient", ErrDeleteAPIClient, "DELETE", 204, kNone}};
inline const Row kDeleteCIDRBlock{{"DeleteCIDRBlock", ErrDeleteCIDRBlock, "DELETE", 204, kSameLine}};
inline const Row kDeleteCredential{{"DeleteCredential", ErrDeleteCredential, "DELETE", 204, kSameLine}};
inline const Row kDeleteRole{{"DeleteRole", ErrDeleteRole, "DELETE", 204, kNewLine}};
inline const Row kDisableIPAllowlist{{"DisableIPAllowlist", ErrDisableIPAllowlist, "POST", 204, kNone}};
inline const Row kEnableIPAllowlist{{"EnableIPAllowlist", ErrEnableIPAllowlist, "POST", 204, kNone}};
inline const Row kGetAPIClient{{"GetAPIClient", ErrGetAPIClient, "GET", 200, kNone}};
inline const Row kGetCIDRBlock{{"GetCIDRBlock", ErrGetCIDRBlock, "GET", 200, kSameLine}};
inline const Row kGetCredential{{"GetCredential", ErrGetCredential, "GET", 200, kSameLine}};
inline const Row kGetGroup{{"GetGroup", ErrGetGroup, "GET", 200, kNewLine}};
inline const Row kGetIPAllowlistStatus{{"GetIPAllowlistStatus", ErrGetIPAllowlistStatus, "GET", 200, kNone}};
inline const Row kGetPasswordPolicy{{"GetPasswordPolicy", ErrGetPasswordPolicy, "GET", 200, kNone}};
inline const Row kGetProperty{{"GetProperty", ErrGetProperty, "GET", 200, kNewLine}};
inline const Row kGetRole{{"GetRole", ErrGetRole, "GET", 200, kNewLine}};
inline const Row kGetUser{{"GetUser", ErrGetUser, "GET", 200, kNewLine}};
inline const Row kListAPIClients{{"ListAPIClients", ErrListAPIClients, "GET", 200, kNone}};
inline const Row kListAccessibleGroups{{"ListAccessibleGroups", ErrListAccessibleGroups, "GET", 200, kNewLine}};
inline const Row kListAccountSwitchKeys{{"ListAccountSwitchKeys", ErrListAccountSwitchKeys, "GET", 200, kNone}};
inline const Row kListAffectedUsers{{"ListAffectedUsers", ErrListAffectedUsers, "GET", 200, kNewLine}};
inline const Row kListAllowedAPIs{{"ListAllowedAPIs", ErrListAllowedAPIs, "GET", 200, kNewLine}};
inline const Row kListAllowedCPCodes{{"ListAllowedCPCodes", ErrListAllowedCPCodes, "POST", 200, kNewLine}};
inline const Row kListAuthorizedUsers{{"ListAuthorizedUsers", ErrListAuthorizedUsers, "GET", 200, kNone}};
inline const Row kListBlockedProperties{{"ListBlockedProperties", ErrListBlockedProperties, "GET", 200, kNewLine}, 0, true};
inline const Row kListCIDRBlocks{{"ListCIDRBlocks", ErrListCIDRBlocks, "GET", 200, kNone}};
inline const Row kListCredentials{{"ListCredentials", ErrListCredentials, "GET", 200, kNone}};
inline const Row kListGrantableRoles{{"ListGrantableRoles", ErrListGrantableRoles, "GET", 200, kNone}};
inline const Row kListGroups{{"ListGroups", ErrListGroups, "GET", 200, kNone}};
inline const Row kListProducts{{"ListProducts", ErrListProducts, "GET", 200, kNone}};
inline const Row kListProperties{{"ListProperties", ErrListProperties, "GET", 200, kNone}};
inline const Row kListRoles{{"ListRoles", ErrListRoles, "GET", 200, kNone}};
inline const Row kListStates{{"ListStates", ErrListStates, "GET", 200, kNewLine}};
inline const Row kListTimeoutPolicies{{"ListTimeoutPolicies", ErrListTimeoutPolicies, "GET", 200, kNone}};
inline const Row kListUsers{{"ListUsers", ErrListUsers, "GET", 200, kNone}};
inline const Row kListUsersForProperty{{"ListUsersForProperty", ErrListUsersForProperty, "GET", 200, kNewLine}};
inline const Row kLockAPIClient{{"LockAPIClient", ErrLockAPIClient, "PUT", 200, kNone}};
inline const Row kLockUser{{"LockUser", ErrLockUser, "POST", 200, kNewLine}, 204};
// Sends nothing itself: the row words its log line and invalid requests.
inline const Row kMapPropertyIDToName{{"MapPropertyIDToName", ErrMapPropertyIDToName, "", 0, kNewLine}};
inline const Row kMoveGroup{{"MoveGroup", ErrMoveGroup, "POST", 204, kBareStatus}};
inline const Row kMoveProperty{{"MoveProperty", ErrMoveProperty, "PUT", 204, kSameLine}};
inline const Row kRemoveGroup{{"RemoveGroup", ErrRemoveGroup, "DELETE", 204, kNewLine}};
inline const Row kRemoveUser{{"RemoveUser", ErrRemoveUser, "DELETE", 200, kNewLine}, 204};
inline const Row kResetMFA{{"ResetMFA", ErrResetMFA, "PUT", 204, kNone}};
// The platform answers 200 with the new password, or 204 when it mailed the user instead.
inline const Row kResetUserPassword{{"ResetUserPassword", ErrResetUserPassword, "POST", 200, kNewLine}};
inline const Row kResetUserPasswordMailed{{"ResetUserPassword", ErrResetUserPassword, "POST", 204, kNewLine}};
inline const Row kSetUserPassword{{"SetUserPassword", ErrSetUserPassword, "POST", 204, kNewLine}};
inline const Row kSupportedContactTypes{{"SupportedContactTypes", ErrSupportedContactTypes, "GET", 200, kNone}};
inline const Row kSupportedCountries{{"SupportedCountries", ErrSupportedCountries, "GET", 200, kNone}};
inline const Row kSupportedLanguages{{"SupportedLanguages", ErrSupportedLanguages, "GET", 200, kNone}};
inline const Row kSupportedTimezones{{"SupportedTimezones", ErrSupportedTimezones, "GET", 200, kNone}};
inline const Row kUnlockAPIClient{{"UnlockAPIClient", ErrUnlockAPIClient, "PUT", 200, kNewLine}};
inline const Row kUnlockUser{{"UnlockUser", ErrUnlockUser, "POST", 200, kNewLine}, 204};
inline const Row kUpdateAPIClient{{"UpdateAPIClient", ErrUpdateAPIClient, "PUT", 200, kNewLine}};
inline const Row kUpdateBlockedProperties{{"UpdateBlockedProperties", ErrUpdateBlockedProperties, "PUT", 200, kNewLine}, 0, true};
inline const Row kUpdateCIDRBlock{{"UpdateCIDRBlock", ErrUpdateCIDRBlock, "PUT", 200, kSameLine}};
inline const Row kUpdateCredential{{"UpdateCredential", ErrUpdateCredential, "PUT", 200, kSameLine}};
inline const Row kUpdateGroupName{{"UpdateGroupName", ErrUpdateGroupName, "PUT", 200, kNewLine}};
inline const Row kUpdateMFA{{"UpdateMFA", ErrUpdateMFA, "PUT", 204, kNewLine}};
inline const Row kUpdateRole{{"UpdateRole", ErrUpdateRole, "PUT", 200, kNewLine}};
inline const Row kUpdateUserAuthGrants{{"UpdateUserAuthGrants", ErrUpdateUserAuthGrants, "PUT", 200, kNewLine}};
inline const Row kUpdateUserInfo{{"UpdateUserInfo", ErrUpdateUserInfo, "PUT", 200, kNewLine}};
inline const Row kUpdateUserNotifications{{"UpdateUserNotifications", ErrUpdateUserNotifications, "PUT", 200, kNewLine}};
inline const Row kValidateCIDRBlock{{"ValidateCIDRBlock", ErrValidateCIDRBlock, "GET", 204, kSameLine}};
inline const Row kMapPropertyNameToID{{"MapPropertyNameToID", ErrMapPropertyNameToID, "", 0, kNewLine}};
// clang-format on

}  // namespace tivrak::apiclient::iam::rows
