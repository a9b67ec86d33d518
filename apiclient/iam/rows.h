// The operation rows of the client, in interface order: the name for the debug line, the
// sentinel, the method, the accepted status or statuses, how failures are worded and, for two,
// that they write no debug line.
#pragma once

#include "apiclient/frame/frame.h"
#include "apiclient/iam/iam.h"

namespace tivrak::apiclient::iam::rows {

// Invalid requests: "%s: %w: %s" or, with the detail on its own lines, "%s: %w:\n%s".
inline constexpr frame::ErrorStyle kSameLine = frame::kOlder;
inline constexpr frame::ErrorStyle kNewLine = frame::kOlder.WithDetailOnNewLine();
// Operations that never validate.
inline constexpr frame::ErrorStyle kNone = frame::kOlder;
// ListUsers puts its build and transport causes on a line of their own.
inline constexpr frame::ErrorStyle kNoneCauseOnNewLine = kNone.WithCauseOnNewLine();
// MoveGroup keeps only the text of the API error behind its own value.
inline constexpr frame::ErrorStyle kNewLineErrorAsText = kNewLine.WithAPIErrorAsText();

// clang-format off
inline const frame::Op kBlockUsers{"BlockUsers", ErrBlockUsers, "PUT", 200, kSameLine};
inline const frame::Op kCreateAPIClient{"CreateAPIClient", ErrCreateAPIClient, "POST", 201, kNewLine};
inline const frame::Op kCreateCIDRBlock{"CreateCIDRBlock", ErrCreateCIDRBlock, "POST", 201, kSameLine};
inline const frame::Op kCreateCredential{"CreateCredential", ErrCreateCredential, "POST", 201, kNone};
inline const frame::Op kCreateGroup{"CreateGroup", ErrCreateGroup, "POST", 201, kNewLine};
inline const frame::Op kCreateRole{"CreateRole", ErrCreateRole, "POST", 201, kNewLine};
inline const frame::Op kCreateUser{"CreateUser", ErrCreateUser, "POST", 201, kNewLine};
inline const frame::Op kDeactivateCredential{"DeactivateCredential", ErrDeactivateCredential, "POST", 204, kSameLine};
inline const frame::Op kDeactivateCredentials{"DeactivateCredentials", ErrDeactivateCredentials, "POST", 204, kNone};
inline const frame::Op kDeleteAPIClient{"DeleteAPIClient", ErrDeleteAPIClient, "DELETE", 204, kNone};
inline const frame::Op kDeleteCIDRBlock{"DeleteCIDRBlock", ErrDeleteCIDRBlock, "DELETE", 204, kSameLine};
inline const frame::Op kDeleteCredential{"DeleteCredential", ErrDeleteCredential, "DELETE", 204, kSameLine};
inline const frame::Op kDeleteRole{"DeleteRole", ErrDeleteRole, "DELETE", 204, kNewLine};
inline const frame::Op kDisableIPAllowlist{"DisableIPAllowlist", ErrDisableIPAllowlist, "POST", 204, kNone};
inline const frame::Op kEnableIPAllowlist{"EnableIPAllowlist", ErrEnableIPAllowlist, "POST", 204, kNone};
inline const frame::Op kGetAPIClient{"GetAPIClient", ErrGetAPIClient, "GET", 200, kNone};
inline const frame::Op kGetCIDRBlock{"GetCIDRBlock", ErrGetCIDRBlock, "GET", 200, kSameLine};
inline const frame::Op kGetCredential{"GetCredential", ErrGetCredential, "GET", 200, kSameLine};
inline const frame::Op kGetGroup{"GetGroup", ErrGetGroup, "GET", 200, kNewLine};
inline const frame::Op kGetIPAllowlistStatus{"GetIPAllowlistStatus", ErrGetIPAllowlistStatus, "GET", 200, kNone};
inline const frame::Op kGetPasswordPolicy{"GetPasswordPolicy", ErrGetPasswordPolicy, "GET", 200, kNone};
inline const frame::Op kGetProperty{"GetProperty", ErrGetProperty, "GET", 200, kNewLine};
inline const frame::Op kGetRole{"GetRole", ErrGetRole, "GET", 200, kNewLine};
inline const frame::Op kGetUser{"GetUser", ErrGetUser, "GET", 200, kNewLine};
inline const frame::Op kListAPIClients{"ListAPIClients", ErrListAPIClients, "GET", 200, kNone};
inline const frame::Op kListAccessibleGroups{"ListAccessibleGroups", ErrListAccessibleGroups, "GET", 200, kNewLine};
inline const frame::Op kListAccountSwitchKeys{"ListAccountSwitchKeys", ErrListAccountSwitchKeys, "GET", 200, kNone};
inline const frame::Op kListAffectedUsers{"ListAffectedUsers", ErrListAffectedUsers, "GET", 200, kNewLine};
inline const frame::Op kListAllowedAPIs{"ListAllowedAPIs", ErrListAllowedAPIs, "GET", 200, kNewLine};
inline const frame::Op kListAllowedCPCodes{"ListAllowedCPCodes", ErrListAllowedCPCodes, "POST", 200, kNewLine};
inline const frame::Op kListAuthorizedUsers{"ListAuthorizedUsers", ErrListAuthorizedUsers, "GET", 200, kNone};
// Writes no debug line.
// ListBlockedProperties and UpdateBlockedProperties write no debug line.
inline const frame::Op kListBlockedProperties{.name = "ListBlockedProperties", .sentinel = ErrListBlockedProperties, .method = "GET", .status = 200,
                                .style = kNewLine, .quiet = true};
inline const frame::Op kListCIDRBlocks{"ListCIDRBlocks", ErrListCIDRBlocks, "GET", 200, kNone};
inline const frame::Op kListCredentials{"ListCredentials", ErrListCredentials, "GET", 200, kNone};
inline const frame::Op kListGrantableRoles{"ListGrantableRoles", ErrListGrantableRoles, "GET", 200, kNone};
inline const frame::Op kListGroups{"ListGroups", ErrListGroups, "GET", 200, kNone};
inline const frame::Op kListProducts{"ListProducts", ErrListProducts, "GET", 200, kNone};
inline const frame::Op kListProperties{"ListProperties", ErrListProperties, "GET", 200, kNone};
inline const frame::Op kListRoles{"ListRoles", ErrListRoles, "GET", 200, kNone};
inline const frame::Op kListStates{"ListStates", ErrListStates, "GET", 200, kNewLine};
inline const frame::Op kListTimeoutPolicies{"ListTimeoutPolicies", ErrListTimeoutPolicies, "GET", 200, kNone};
inline const frame::Op kListUsers{"ListUsers", ErrListUsers, "GET", 200, kNoneCauseOnNewLine};
inline const frame::Op kListUsersForProperty{"ListUsersForProperty", ErrListUsersForProperty, "GET", 200, kNewLine};
inline const frame::Op kLockAPIClient{"LockAPIClient", ErrLockAPIClient, "PUT", 200, kNone};
// RemoveUser, LockUser and UnlockUser accept 200 and 204 alike.
inline const frame::Op kLockUser{.name = "LockUser", .sentinel = ErrLockUser, .method = "POST", .status = 200,
                                .style = kNewLine, .also_status = 204};
// Sends nothing itself: the row words its log line and invalid requests.
inline const frame::Op kMapPropertyIDToName{"MapPropertyIDToName", ErrMapPropertyIDToName, "", 0, kNewLine};
inline const frame::Op kMoveGroup{"MoveGroup", ErrMoveGroup, "POST", 204, kNewLineErrorAsText};
inline const frame::Op kMoveProperty{"MoveProperty", ErrMoveProperty, "PUT", 204, kSameLine};
inline const frame::Op kRemoveGroup{"RemoveGroup", ErrRemoveGroup, "DELETE", 204, kNewLine};
inline const frame::Op kRemoveUser{.name = "RemoveUser", .sentinel = ErrRemoveUser, .method = "DELETE", .status = 200,
                                .style = kNewLine, .also_status = 204};
inline const frame::Op kResetMFA{"ResetMFA", ErrResetMFA, "PUT", 204, kNone};
// The platform answers 200 with the new password, or 204 when it mailed the user instead.
inline const frame::Op kResetUserPassword{"ResetUserPassword", ErrResetUserPassword, "POST", 200, kNewLine};
inline const frame::Op kResetUserPasswordMailed{"ResetUserPassword", ErrResetUserPassword, "POST", 204, kNewLine};
inline const frame::Op kSetUserPassword{"SetUserPassword", ErrSetUserPassword, "POST", 204, kNewLine};
inline const frame::Op kSupportedContactTypes{"SupportedContactTypes", ErrSupportedContactTypes, "GET", 200, kNone};
inline const frame::Op kSupportedCountries{"SupportedCountries", ErrSupportedCountries, "GET", 200, kNone};
inline const frame::Op kSupportedLanguages{"SupportedLanguages", ErrSupportedLanguages, "GET", 200, kNone};
inline const frame::Op kSupportedTimezones{"SupportedTimezones", ErrSupportedTimezones, "GET", 200, kNone};
inline const frame::Op kUnlockAPIClient{"UnlockAPIClient", ErrUnlockAPIClient, "PUT", 200, kNewLine};
inline const frame::Op kUnlockUser{.name = "UnlockUser", .sentinel = ErrUnlockUser, .method = "POST", .status = 200,
                                .style = kNewLine, .also_status = 204};
inline const frame::Op kUpdateAPIClient{"UpdateAPIClient", ErrUpdateAPIClient, "PUT", 200, kNewLine};
// Writes no debug line.
inline const frame::Op kUpdateBlockedProperties{.name = "UpdateBlockedProperties", .sentinel = ErrUpdateBlockedProperties, .method = "PUT", .status = 200,
                                .style = kNewLine, .quiet = true};
inline const frame::Op kUpdateCIDRBlock{"UpdateCIDRBlock", ErrUpdateCIDRBlock, "PUT", 200, kSameLine};
inline const frame::Op kUpdateCredential{"UpdateCredential", ErrUpdateCredential, "PUT", 200, kSameLine};
inline const frame::Op kUpdateGroupName{"UpdateGroupName", ErrUpdateGroupName, "PUT", 200, kNewLine};
inline const frame::Op kUpdateMFA{"UpdateMFA", ErrUpdateMFA, "PUT", 204, kNewLine};
inline const frame::Op kUpdateRole{"UpdateRole", ErrUpdateRole, "PUT", 200, kNewLine};
inline const frame::Op kUpdateUserAuthGrants{"UpdateUserAuthGrants", ErrUpdateUserAuthGrants, "PUT", 200, kNewLine};
inline const frame::Op kUpdateUserInfo{"UpdateUserInfo", ErrUpdateUserInfo, "PUT", 200, kNewLine};
inline const frame::Op kUpdateUserNotifications{"UpdateUserNotifications", ErrUpdateUserNotifications, "PUT", 200, kNewLine};
inline const frame::Op kValidateCIDRBlock{"ValidateCIDRBlock", ErrValidateCIDRBlock, "GET", 204, kSameLine};
inline const frame::Op kMapPropertyNameToID{"MapPropertyNameToID", ErrMapPropertyNameToID, "", 0, kNewLine};
// clang-format on

}  // namespace tivrak::apiclient::iam::rows
