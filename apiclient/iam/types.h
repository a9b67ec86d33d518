// Request and answer records of the identity and access management API. Records that are sent
// as a body list their JSON keys once in types.cpp; the others only carry path and query values.
// Field names follow the API's own names so that validation failures name them as users expect.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::iam {

// A name and its number: a CP code the user may use, a session time-out policy.
struct NamedValue {
  std::string Name;
  int64_t Value = 0;
  TIVRAK_JSON_RECORD(NamedValue);
};

// ---- API clients and credentials ----

// Who owns an API client and manages its credentials.
struct ClientType : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
inline const ClientType kAPIClientClientType{"CLIENT"};
inline const ClientType kServiceAccountClientType{"SERVICE_ACCOUNT"};
inline const ClientType kUserClientClientType{"USER_CLIENT"};

struct AccessLevel : json::NamedString {
  using NamedString::NamedString;
};
inline const AccessLevel kReadOnlyLevel{"READ-ONLY"};
inline const AccessLevel kReadWriteLevel{"READ-WRITE"};
inline const AccessLevel kReadLevel{"READ"};
inline const AccessLevel kCredentialReadOnlyLevel{"CREDENTIAL-READ-ONLY"};
inline const AccessLevel kCredentialReadWriteLevel{"CREDENTIAL-READ-WRITE"};

struct CredentialStatus : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
inline const CredentialStatus kCredentialActive{"ACTIVE"};
inline const CredentialStatus kCredentialInactive{"INACTIVE"};
inline const CredentialStatus kCredentialDeleted{"DELETED"};

// An empty client ID stands for the API client that signs the request ("self").
struct LockAPIClientRequest {
  std::string ClientID;
};
using DeleteAPIClientRequest = LockAPIClientRequest;
using CreateCredentialRequest = LockAPIClientRequest;
using DeactivateCredentialsRequest = LockAPIClientRequest;
struct UnlockAPIClientRequest {
  std::string ClientID;  // required
  Status Validate() const;
};
struct ListAPIClientsRequest {
  bool Actions = false;
};
struct GetAPIClientRequest {
  std::string ClientID;
  bool Actions = false;
  bool GroupAccess = false;
  bool APIAccess = false;
  bool Credentials = false;
  bool IPACL = false;
};
struct ListCredentialsRequest {
  std::string ClientID;
  bool Actions = false;
};
struct GetCredentialRequest {
  int64_t CredentialID = 0;
  std::string ClientID;
  bool Actions = false;
  Status Validate() const;
};
struct DeleteCredentialRequest {
  int64_t CredentialID = 0;
  std::string ClientID;
  Status Validate() const;
};
using DeactivateCredentialRequest = DeleteCredentialRequest;

struct APIRequestItem {
  int64_t APIID = 0;
  iam::AccessLevel AccessLevel;
  TIVRAK_JSON_RECORD(APIRequestItem);
  Status Validate() const;
};
struct APIAccessRequest {
  bool AllAccessibleAPIs = false;
  json::List<APIRequestItem> APIs;
  TIVRAK_JSON_RECORD(APIAccessRequest);
  Status Validate() const;
};
struct ClientGroupRequestItem {
  int64_t GroupID = 0;
  int64_t RoleID = 0;
  json::List<ClientGroupRequestItem> Subgroups;
  TIVRAK_JSON_RECORD(ClientGroupRequestItem);
  Status Validate() const;
};
struct GroupAccessRequest {
  bool CloneAuthorizedUserGroups = false;
  json::List<ClientGroupRequestItem> Groups;
  TIVRAK_JSON_RECORD(GroupAccessRequest);
  Status Validate() const;
};
struct IPACL {
  json::List<std::string> CIDR;
  bool Enable = false;
  TIVRAK_JSON_RECORD(IPACL);
};
struct CPCodeAccess {
  bool AllCurrentAndNewCPCodes = false;
  json::List<int64_t> CPCodes;
  TIVRAK_JSON_RECORD(CPCodeAccess);
  Status Validate() const;
};
struct PurgeOptions {
  bool CanPurgeByCacheTag = false;
  bool CanPurgeByCPCode = false;
  iam::CPCodeAccess CPCodeAccess;
  TIVRAK_JSON_RECORD(PurgeOptions);
  Status Validate() const;
};

struct CreateAPIClientRequest {
  bool AllowAccountSwitch = false;
  APIAccessRequest APIAccess;
  json::List<std::string> AuthorizedUsers;
  bool CanAutoCreateCredential = false;
  std::string ClientDescription;
  std::string ClientName;
  iam::ClientType ClientType;
  bool CreateCredential = false;
  GroupAccessRequest GroupAccess;
  std::optional<iam::IPACL> IPACL;
  json::List<std::string> NotificationEmails;
  std::optional<iam::PurgeOptions> PurgeOptions;
  TIVRAK_JSON_RECORD(CreateAPIClientRequest);
  Status Validate() const;
};

struct UpdateAPIClientRequestBody {
  bool AllowAccountSwitch = false;
  APIAccessRequest APIAccess;
  json::List<std::string> AuthorizedUsers;
  bool CanAutoCreateCredential = false;
  std::string ClientDescription;
  std::string ClientName;
  iam::ClientType ClientType;
  GroupAccessRequest GroupAccess;
  std::optional<iam::IPACL> IPACL;
  json::List<std::string> NotificationEmails;
  std::optional<iam::PurgeOptions> PurgeOptions;
  TIVRAK_JSON_RECORD(UpdateAPIClientRequestBody);
  Status Validate() const;
};
struct UpdateAPIClientRequest {
  std::string ClientID;
  UpdateAPIClientRequestBody Body;
  Status Validate() const;
};

struct UpdateCredentialRequestBody {
  std::string Description;
  Time ExpiresOn;
  CredentialStatus Status;
  TIVRAK_JSON_RECORD(UpdateCredentialRequestBody);
  tivrak::Status Validate() const;
};
struct UpdateCredentialRequest {
  int64_t CredentialID = 0;
  std::string ClientID;
  UpdateCredentialRequestBody Body;
  Status Validate() const;
};

struct APIClientActions {
  bool Delete = false, DeactivateAll = false, Edit = false, EditAPIs = false, EditAuth = false,
       EditGroups = false, EditIPACL = false, EditSwitchAccount = false, Lock = false, Transfer = false,
       Unlock = false;
  TIVRAK_JSON_RECORD(APIClientActions);
};
struct ListAPIClientsActions {
  bool Delete = false, DeactivateAll = false, Edit = false, Lock = false, Transfer = false, Unlock = false;
  TIVRAK_JSON_RECORD(ListAPIClientsActions);
};
struct API {
  std::string AccessLevel;
  int64_t APIID = 0;
  std::string APIName;
  std::string Description;
  std::string DocumentationURL;
  std::string Endpoint;
  TIVRAK_JSON_RECORD(API);
};
struct APIAccess {
  bool AllAccessibleAPIs = false;
  json::List<API> APIs;
  TIVRAK_JSON_RECORD(APIAccess);
};
struct ClientGroup {
  int64_t GroupID = 0;
  std::string GroupName;
  bool IsBlocked = false;
  int64_t ParentGroupID = 0;
  std::string RoleDescription;
  int64_t RoleID = 0;
  std::string RoleName;
  json::List<ClientGroup> Subgroups;
  TIVRAK_JSON_RECORD(ClientGroup);
};
struct GroupAccess {
  bool CloneAuthorizedUserGroups = false;
  json::List<ClientGroup> Groups;
  TIVRAK_JSON_RECORD(GroupAccess);
};
struct CredentialActions {
  bool Deactivate = false, Delete = false, Activate = false, EditDescription = false, EditExpiration = false;
  TIVRAK_JSON_RECORD(CredentialActions);
};
// A credential as the creation of its API client returns it, secret included.
struct CreateAPIClientCredential {
  CredentialActions Actions;
  std::string ClientToken;
  std::string ClientSecret;
  Time CreatedOn;
  int64_t CredentialID = 0;
  std::string Description;
  Time ExpiresOn;
  CredentialStatus Status;
  TIVRAK_JSON_RECORD(CreateAPIClientCredential);
};
struct APIClientCredential {
  CredentialActions Actions;
  std::string ClientToken;
  Time CreatedOn;
  int64_t CredentialID = 0;
  std::string Description;
  Time ExpiresOn;
  CredentialStatus Status;
  TIVRAK_JSON_RECORD(APIClientCredential);
};

struct CreateAPIClientResponse {
  std::string AccessToken;
  std::optional<APIClientActions> Actions;
  int64_t ActiveCredentialCount = 0;
  bool AllowAccountSwitch = false;
  iam::APIAccess APIAccess;
  json::List<std::string> AuthorizedUsers;
  std::string BaseURL;
  bool CanAutoCreateCredential = false;
  std::string ClientDescription;
  std::string ClientID;
  std::string ClientName;
  iam::ClientType ClientType;
  std::string CreatedBy;
  Time CreatedDate;
  json::List<CreateAPIClientCredential> Credentials;
  iam::GroupAccess GroupAccess;
  std::optional<iam::IPACL> IPACL;
  bool IsLocked = false;
  json::List<std::string> NotificationEmails;
  std::optional<iam::PurgeOptions> PurgeOptions;
  TIVRAK_JSON_RECORD(CreateAPIClientResponse);
};
struct GetAPIClientResponse {
  std::string AccessToken;
  std::optional<APIClientActions> Actions;
  int64_t ActiveCredentialCount = 0;
  bool AllowAccountSwitch = false;
  iam::APIAccess APIAccess;
  json::List<std::string> AuthorizedUsers;
  std::string BaseURL;
  bool CanAutoCreateCredential = false;
  std::string ClientDescription;
  std::string ClientID;
  std::string ClientName;
  iam::ClientType ClientType;
  std::string CreatedBy;
  Time CreatedDate;
  json::List<APIClientCredential> Credentials;
  iam::GroupAccess GroupAccess;
  std::optional<iam::IPACL> IPACL;
  bool IsLocked = false;
  json::List<std::string> NotificationEmails;
  std::optional<iam::PurgeOptions> PurgeOptions;
  TIVRAK_JSON_RECORD(GetAPIClientResponse);
};
using UpdateAPIClientResponse = GetAPIClientResponse;

struct LockAPIClientResponse {
  std::string AccessToken;
  int64_t ActiveCredentialCount = 0;
  bool AllowAccountSwitch = false;
  json::List<std::string> AuthorizedUsers;
  bool CanAutoCreateCredential = false;
  std::string ClientDescription;
  std::string ClientID;
  std::string ClientName;
  iam::ClientType ClientType;
  std::string CreatedBy;
  Time CreatedDate;
  bool IsLocked = false;
  json::List<std::string> NotificationEmails;
  std::string ServiceConsumerToken;
  TIVRAK_JSON_RECORD(LockAPIClientResponse);
};
using UnlockAPIClientResponse = LockAPIClientResponse;
struct ListAPIClientsItem {
  std::string AccessToken;
  std::optional<ListAPIClientsActions> Actions;
  int64_t ActiveCredentialCount = 0;
  bool AllowAccountSwitch = false;
  json::List<std::string> AuthorizedUsers;
  bool CanAutoCreateCredential = false;
  std::string ClientDescription;
  std::string ClientID;
  std::string ClientName;
  iam::ClientType ClientType;
  std::string CreatedBy;
  Time CreatedDate;
  bool IsLocked = false;
  json::List<std::string> NotificationEmails;
  std::string ServiceConsumerToken;
  TIVRAK_JSON_RECORD(ListAPIClientsItem);
};
using ListAPIClientsResponse = std::vector<ListAPIClientsItem>;

struct CreateCredentialResponse {
  std::string ClientSecret;
  std::string ClientToken;
  Time CreatedOn;
  int64_t CredentialID = 0;
  std::string Description;
  Time ExpiresOn;
  CredentialStatus Status;
  TIVRAK_JSON_RECORD(CreateCredentialResponse);
};
struct Credential {
  std::string ClientToken;
  Time CreatedOn;
  int64_t CredentialID = 0;
  std::string Description;
  Time ExpiresOn;
  CredentialStatus Status;
  Time MaxAllowedExpiry;
  std::optional<CredentialActions> Actions;
  TIVRAK_JSON_RECORD(Credential);
};
using ListCredentialsResponse = std::vector<Credential>;
using GetCredentialResponse = Credential;
struct UpdateCredentialResponse {
  CredentialStatus Status;
  Time ExpiresOn;
  std::optional<std::string> Description;
  TIVRAK_JSON_RECORD(UpdateCredentialResponse);
};

// ---- properties ----

// Which users of a property to list.
struct PropertyUserType : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
inline const PropertyUserType kAllUsers{"all"};
inline const PropertyUserType kAssignedUsers{"assigned"};
inline const PropertyUserType kBlockedUsers{"blocked"};

// A property's name to look up.
struct MapPropertyNameToIDRequest : json::NamedString {
  using NamedString::NamedString;
};

struct ListPropertiesRequest {
  int64_t GroupID = 0;  // 0: all groups
  bool Actions = false;
};
struct ListUsersForPropertyRequest {
  int64_t PropertyID = 0;
  PropertyUserType UserType;
  Status Validate() const;
};
struct GetPropertyRequest {
  int64_t PropertyID = 0;
  int64_t GroupID = 0;
  Status Validate() const;
};
using MapPropertyIDToNameRequest = GetPropertyRequest;
struct MovePropertyRequestBody {
  int64_t DestinationGroupID = 0;
  int64_t SourceGroupID = 0;
  TIVRAK_JSON_RECORD(MovePropertyRequestBody);
  Status Validate() const;
};
struct MovePropertyRequest {
  int64_t PropertyID = 0;
  MovePropertyRequestBody Body;
  Status Validate() const;
};
struct BlockUserItem {
  std::string UIIdentityID;
  TIVRAK_JSON_RECORD(BlockUserItem);
  Status Validate() const;
};
using BlockUsersRequestBody = json::List<BlockUserItem>;
struct BlockUsersRequest {
  int64_t PropertyID = 0;
  BlockUsersRequestBody Body;
  Status Validate() const;
};
struct ListBlockedPropertiesRequest {
  std::string IdentityID;
  int64_t GroupID = 0;
  Status Validate() const;
};
struct UpdateBlockedPropertiesRequest {
  std::string IdentityID;
  int64_t GroupID = 0;
  json::List<int64_t> Properties;  // never set: sent as null
  Status Validate() const;
};

struct PropertyActions {
  bool Move = false;
  TIVRAK_JSON_RECORD(PropertyActions);
};
struct Property {
  int64_t PropertyID = 0;
  std::string PropertyName;
  std::string PropertyTypeDescription;
  int64_t GroupID = 0;
  std::string GroupName;
  PropertyActions Actions;
  TIVRAK_JSON_RECORD(Property);
};
using ListPropertiesResponse = std::vector<Property>;
struct GetPropertyResponse {
  std::string ARLConfigFile;
  std::string CreatedBy;
  Time CreatedDate;
  int64_t GroupID = 0;
  std::string GroupName;
  std::string ModifiedBy;
  Time ModifiedDate;
  int64_t PropertyID = 0;
  std::string PropertyName;
  TIVRAK_JSON_RECORD(GetPropertyResponse);
};
struct UsersForProperty {
  std::string FirstName;
  bool IsBlocked = false;
  std::string LastName;
  std::string UIIdentityID;
  std::string UIUserName;
  TIVRAK_JSON_RECORD(UsersForProperty);
};
using ListUsersForPropertyResponse = std::vector<UsersForProperty>;
using BlockUsersResponse = std::vector<UsersForProperty>;

// ---- CIDR blocks and the IP allowlist ----

using ListCIDRBlocksRequest = ListAPIClientsRequest;
struct CreateCIDRBlockRequest {
  std::string CIDRBlock;
  std::optional<std::string> Comments;  // absent: left out; present: sent even when empty
  bool Enabled = false;
  TIVRAK_JSON_RECORD(CreateCIDRBlockRequest);
  Status Validate() const;
};
struct GetCIDRBlockRequest {
  int64_t CIDRBlockID = 0;
  bool Actions = false;
  Status Validate() const;
};
struct UpdateCIDRBlockRequestBody {
  std::string CIDRBlock;
  std::optional<std::string> Comments;
  bool Enabled = false;
  TIVRAK_JSON_RECORD(UpdateCIDRBlockRequestBody);
  Status Validate() const;
};
struct UpdateCIDRBlockRequest {
  int64_t CIDRBlockID = 0;
  UpdateCIDRBlockRequestBody Body;
  Status Validate() const;
};
struct DeleteCIDRBlockRequest {
  int64_t CIDRBlockID = 0;
  Status Validate() const;
};
struct ValidateCIDRBlockRequest {
  std::string CIDRBlock;
  Status Validate() const;
};

// What the caller may do with a CIDR block, a group or a role.
struct EditActions {
  bool Delete = false;
  bool Edit = false;
  TIVRAK_JSON_RECORD(EditActions);
};
using CIDRActions = EditActions;
// One block of the allowlist.
struct CIDRBlockItem {
  std::optional<CIDRActions> Actions;
  std::string CIDRBlock;
  int64_t CIDRBlockID = 0;
  std::optional<std::string> Comments;
  std::string CreatedBy;
  Time CreatedDate;
  bool Enabled = false;
  std::string ModifiedBy;
  Time ModifiedDate;
  TIVRAK_JSON_RECORD(CIDRBlockItem);
};
using ListCIDRBlocksResponse = std::vector<CIDRBlockItem>;
using CreateCIDRBlockResponse = CIDRBlockItem;
using GetCIDRBlockResponse = CIDRBlockItem;
using UpdateCIDRBlockResponse = CIDRBlockItem;

struct GetIPAllowlistStatusResponse {
  bool Enabled = false;
  TIVRAK_JSON_RECORD(GetIPAllowlistStatusResponse);
};

// Checks CIDR notation ("10.0.0.0/8", "2001:db8::/32"); bits past the prefix are allowed. The
// failure reads "invalid CIDR address: <value>".
Status ValidateCIDR(std::string_view value);

// ---- groups and access look-ups ----

struct GetGroupRequest {
  int64_t GroupID = 0;
  bool Actions = false;
  Status Validate() const;
};
using ListGroupsRequest = ListAPIClientsRequest;
// GroupID is the parent group for CreateGroup and the group itself for UpdateGroupName; only
// the name goes into the body.
struct GroupRequest {
  int64_t GroupID = 0;
  std::string GroupName;
  TIVRAK_JSON_RECORD(GroupRequest);
  Status Validate() const;
};
struct RemoveGroupRequest {
  int64_t GroupID = 0;
  Status Validate() const;
};
struct MoveGroupRequest {
  int64_t SourceGroupID = 0;
  int64_t DestinationGroupID = 0;
  TIVRAK_JSON_RECORD(MoveGroupRequest);
  Status Validate() const;
};
struct ListAffectedUsersRequest {
  int64_t DestinationGroupID = 0;
  int64_t SourceGroupID = 0;
  std::string UserType;  // "", "lostAccess" or "gainAccess"
  Status Validate() const;
};
struct ListAllowedCPCodesRequestBody {
  iam::ClientType ClientType;
  json::List<ClientGroupRequestItem> Groups;
  TIVRAK_JSON_RECORD(ListAllowedCPCodesRequestBody);
  Status Validate() const;
};
struct ListAllowedCPCodesRequest {
  std::string UserName;
  ListAllowedCPCodesRequestBody Body;
  Status Validate() const;
};
struct ListAllowedAPIsRequest {
  std::string UserName;
  iam::ClientType ClientType;
  bool AllowAccountSwitch = false;
  Status Validate() const;
};
struct ListAccessibleGroupsRequest {
  std::string UserName;
  Status Validate() const;
};

using GroupActions = EditActions;
struct Group {
  std::optional<GroupActions> Actions;
  std::string CreatedBy;
  Time CreatedDate;
  int64_t GroupID = 0;
  std::string GroupName;
  std::string ModifiedBy;
  Time ModifiedDate;
  int64_t ParentGroupID = 0;
  json::List<Group> SubGroups;
  TIVRAK_JSON_RECORD(Group);
};
struct GroupUser {
  std::string AccountID;
  std::string Email;
  std::string FirstName;
  std::string IdentityID;
  Time LastLoginDate;
  std::string LastName;
  std::string UserName;
  TIVRAK_JSON_RECORD(GroupUser);
};
using ListAllowedCPCodesResponseItem = NamedValue;
using ListAllowedCPCodesResponse = std::vector<ListAllowedCPCodesResponseItem>;
struct AuthorizedUser {
  std::string FirstName;
  std::string LastName;
  std::string Username;
  std::string Email;
  std::string UIIdentityID;
  TIVRAK_JSON_RECORD(AuthorizedUser);
};
using ListAuthorizedUsersResponse = std::vector<AuthorizedUser>;
struct AllowedAPI {
  json::List<AccessLevel> AccessLevels;
  int64_t APIID = 0;
  std::string APIName;
  std::string Description;
  std::string DocumentationURL;
  std::string Endpoint;
  bool HasAccess = false;
  int64_t ServiceProviderID = 0;
  TIVRAK_JSON_RECORD(AllowedAPI);
};
using ListAllowedAPIsResponse = std::vector<AllowedAPI>;
struct AccessibleSubGroup {
  int64_t GroupID = 0;
  std::string GroupName;
  int64_t ParentGroupID = 0;
  json::List<AccessibleSubGroup> SubGroups;
  TIVRAK_JSON_RECORD(AccessibleSubGroup);
};
struct AccessibleGroup {
  int64_t GroupID = 0;
  int64_t RoleID = 0;
  std::string GroupName;
  std::string RoleName;
  bool IsBlocked = false;
  std::string RoleDescription;
  json::List<AccessibleSubGroup> SubGroups;
  TIVRAK_JSON_RECORD(AccessibleGroup);
};
using ListAccessibleGroupsResponse = std::vector<AccessibleGroup>;

// ---- users ----

// A user's additional authentication method.
struct Authentication : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
inline const Authentication kTFA{"TFA"};
inline const Authentication kMFA{"MFA"};
inline const Authentication kNoAuthentication{"NONE"};

struct UserBasicInfo {
  std::string FirstName;
  std::string LastName;
  std::string UserName;
  std::string Email;
  std::string Phone;
  std::string TimeZone;
  std::string JobTitle;
  bool TFAEnabled = false;
  std::optional<std::string> SecondaryEmail;
  std::string MobilePhone;
  std::string Address;
  std::string City;
  std::string State;
  std::string ZipCode;
  std::string Country;
  std::string ContactType;
  std::string PreferredLanguage;
  std::optional<int64_t> SessionTimeOut;  // seconds
  Authentication AdditionalAuthentication;
  TIVRAK_JSON_RECORD(UserBasicInfo);
};

struct UserActions {
  bool APIClient = false, Delete = false, Edit = false, IsCloneable = false, ResetPassword = false,
       ThirdPartyAccess = false, CanEditTFA = false, CanEditMFA = false, CanEditNone = false, EditProfile = false,
       EditRole = false, CanGenerateBypassCode = false;
  TIVRAK_JSON_RECORD(UserActions);
};
struct UserNotificationOptions {
  bool NewUser = false;
  bool PasswordExpiry = false;
  json::List<std::string> Proactive;
  json::List<std::string> Upgrade;
  bool APIClientCredentialExpiry = false;
  TIVRAK_JSON_RECORD(UserNotificationOptions);
};
struct UserNotifications {
  bool EnableEmail = false;
  UserNotificationOptions Options;
  TIVRAK_JSON_RECORD(UserNotifications);
};
// A role the user holds in one group, as the API reports it.
struct AuthGrant {
  int64_t GroupID = 0;
  std::string GroupName;
  bool IsBlocked = false;
  std::string RoleDescription;
  std::optional<int64_t> RoleID;
  std::string RoleName;
  json::List<AuthGrant> Subgroups;
  TIVRAK_JSON_RECORD(AuthGrant);
  Status Validate() const;
};
// The same grant as a caller sends it.
struct AuthGrantRequest {
  int64_t GroupID = 0;
  bool IsBlocked = false;
  std::optional<int64_t> RoleID;
  json::List<AuthGrantRequest> Subgroups;
  TIVRAK_JSON_RECORD(AuthGrantRequest);
};

struct User : UserBasicInfo {
  std::string IdentityID;
  bool IsLocked = false;
  Time LastLoginDate;
  Time PasswordExpiryDate;
  bool TFAConfigured = false;
  bool EmailUpdatePending = false;
  json::List<AuthGrant> AuthGrants;
  UserNotifications Notifications;
  std::optional<UserActions> Actions;
  std::string UserStatus;
  std::string AccountID;
  bool AdditionalAuthenticationConfigured = false;
  TIVRAK_JSON_RECORD(User);
};
struct UserListItem {
  std::string FirstName;
  std::string LastName;
  std::string UserName;
  std::string Email;
  bool TFAEnabled = false;
  std::string IdentityID;
  bool IsLocked = false;
  Time LastLoginDate;
  bool TFAConfigured = false;
  std::string AccountID;
  std::optional<UserActions> Actions;
  json::List<AuthGrant> AuthGrants;
  Authentication AdditionalAuthentication;
  bool AdditionalAuthenticationConfigured = false;
  TIVRAK_JSON_RECORD(UserListItem);
};

// The profile's members stand at the top level of the body.
struct CreateUserRequest : UserBasicInfo {
  json::List<AuthGrantRequest> AuthGrants;
  std::optional<UserNotifications> Notifications;
  bool SendEmail = false;  // a query flag, never in the body
  TIVRAK_JSON_RECORD(CreateUserRequest);
  Status Validate() const;
};
struct GetUserRequest {
  std::string IdentityID;
  bool Actions = false;
  bool AuthGrants = false;
  bool Notifications = false;
  Status Validate() const;
};
struct ListUsersRequest {
  std::optional<int64_t> GroupID;
  bool AuthGrants = false;
  bool Actions = false;
};
struct RemoveUserRequest {
  std::string IdentityID;
  Status Validate() const;
};
struct UpdateUserAuthGrantsRequest {
  std::string IdentityID;
  json::List<AuthGrantRequest> AuthGrants;
  Status Validate() const;
};
struct UpdateUserInfoRequest {
  std::string IdentityID;
  UserBasicInfo User;
  Status Validate() const;
};
struct UpdateUserNotificationsRequest {
  std::string IdentityID;
  std::optional<UserNotifications> Notifications;
  Status Validate() const;
};
struct UpdateMFARequest {
  std::string IdentityID;
  Authentication Value;
  Status Validate() const;
};
struct ResetMFARequest {
  std::string IdentityID;
};
struct LockUserRequest {
  std::string IdentityID;
  Status Validate() const;
};
using UnlockUserRequest = LockUserRequest;
struct ResetUserPasswordRequest {
  std::string IdentityID;
  bool SendEmail = false;
  Status Validate() const;
};
struct ResetUserPasswordResponse {
  std::string NewPassword;  // filled only when no e-mail was sent
  TIVRAK_JSON_RECORD(ResetUserPasswordResponse);
};
struct SetUserPasswordRequest {
  std::string IdentityID;  // path only
  std::string NewPassword;
  TIVRAK_JSON_RECORD(SetUserPasswordRequest);
  Status Validate() const;
};

// ---- roles ----

// "standard" (defined by the platform) or "custom"; not checked.
struct RoleType : json::NamedString {
  using NamedString::NamedString;
};
inline const RoleType kStandardRole{"standard"};
inline const RoleType kCustomRole{"custom"};

using RoleAction = EditActions;
struct RoleGrantedRole {
  std::string Description;
  int64_t RoleID = 0;
  std::string RoleName;
  TIVRAK_JSON_RECORD(RoleGrantedRole);
};
struct RoleUser {
  std::string AccountID;
  std::string Email;
  std::string FirstName;
  Time LastLoginDate;
  std::string LastName;
  std::string UIIdentityID;
  TIVRAK_JSON_RECORD(RoleUser);
};
struct Role {
  std::optional<RoleAction> Actions;
  std::string CreatedBy;
  Time CreatedDate;
  json::List<RoleGrantedRole> GrantedRoles;
  std::string ModifiedBy;
  Time ModifiedDate;
  std::string RoleDescription;
  int64_t RoleID = 0;
  std::string RoleName;
  json::List<RoleUser> Users;
  iam::RoleType RoleType;
  TIVRAK_JSON_RECORD(Role);
};
struct GrantedRoleID {
  int64_t ID = 0;
  TIVRAK_JSON_RECORD(GrantedRoleID);
};
struct CreateRoleRequest {
  std::string Name;
  std::string Description;
  json::List<GrantedRoleID> GrantedRoles;
  TIVRAK_JSON_RECORD(CreateRoleRequest);
  Status Validate() const;
};
struct RoleRequest {
  std::string Name;
  std::string Description;
  json::List<GrantedRoleID> GrantedRoles;
  TIVRAK_JSON_RECORD(RoleRequest);
};
// The role's members alone form the body; the ID goes into the path.
struct UpdateRoleRequest : RoleRequest {
  int64_t ID = 0;
  Status Validate() const;
};
struct GetRoleRequest {
  int64_t ID = 0;
  bool Actions = false;
  bool GrantedRoles = false;
  bool Users = false;
  Status Validate() const;
};
struct DeleteRoleRequest {
  int64_t ID = 0;
  Status Validate() const;
};
struct ListRolesRequest {
  std::optional<int64_t> GroupID;
  bool Actions = false;
  bool IgnoreContext = false;
  bool Users = false;
};

// ---- account look-up lists ----

struct GetPasswordPolicyResponse {
  int64_t CaseDiff = 0;
  int64_t MaxRepeating = 0;
  int64_t MinDigits = 0;
  int64_t MinLength = 0;
  int64_t MinLetters = 0;
  int64_t MinNonAlpha = 0;
  int64_t MinReuse = 0;
  std::string PwClass;
  int64_t RotateFrequency = 0;  // days
  TIVRAK_JSON_RECORD(GetPasswordPolicyResponse);
};
using TimeoutPolicy = NamedValue;
struct Timezone {
  std::string Description;
  std::string Offset;
  std::string Posix;
  std::string Zone;  // the zone's identifier ("timezone")
  TIVRAK_JSON_RECORD(Timezone);
};
struct AccountSwitchKey {
  std::string AccountName;
  std::string Key;  // "accountSwitchKey"
  TIVRAK_JSON_RECORD(AccountSwitchKey);
};
using ListAccountSwitchKeysResponse = std::vector<AccountSwitchKey>;

struct ListStatesRequest {
  std::string Country;
  Status Validate() const;
};
struct ListAccountSwitchKeysRequest {
  std::string ClientID;  // empty: "self"
  std::string Search;
};

}  // namespace tivrak::apiclient::iam
