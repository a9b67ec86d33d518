#include "apiclient/iam/types.h"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <string>

#include "base/validate.h"

namespace tivrak::apiclient::iam {

namespace v = tivrak::validation;
using json::kOmitEmpty;

// ---- JSON field lists ----

TIVRAK_JSON_DESCRIBE(NamedValue, .Field("name", &NamedValue::Name).Field("value", &NamedValue::Value))
TIVRAK_JSON_DESCRIBE(EditActions, .Field("delete", &EditActions::Delete).Field("edit", &EditActions::Edit))
TIVRAK_JSON_DESCRIBE(APIRequestItem, .Field("apiId", &APIRequestItem::APIID)
                                         .Field("accessLevel", &APIRequestItem::AccessLevel))
TIVRAK_JSON_DESCRIBE(APIAccessRequest, .Field("allAccessibleApis", &APIAccessRequest::AllAccessibleAPIs)
                                           .Field("apis", &APIAccessRequest::APIs))
TIVRAK_JSON_DESCRIBE(ClientGroupRequestItem, .Field("groupId", &ClientGroupRequestItem::GroupID)
                                                 .Field("roleId", &ClientGroupRequestItem::RoleID)
                                                 .Field("subgroups", &ClientGroupRequestItem::Subgroups))
TIVRAK_JSON_DESCRIBE(GroupAccessRequest,
                     .Field("cloneAuthorizedUserGroups", &GroupAccessRequest::CloneAuthorizedUserGroups)
                         .Field("groups", &GroupAccessRequest::Groups))
TIVRAK_JSON_DESCRIBE(IPACL, .Field("cidr", &IPACL::CIDR).Field("enable", &IPACL::Enable))
TIVRAK_JSON_DESCRIBE(CPCodeAccess, .Field("allCurrentAndNewCpcodes", &CPCodeAccess::AllCurrentAndNewCPCodes)
                                       .Field("cpcodes", &CPCodeAccess::CPCodes))
TIVRAK_JSON_DESCRIBE(PurgeOptions, .Field("canPurgeByCacheTag", &PurgeOptions::CanPurgeByCacheTag)
                                       .Field("canPurgeByCpcode", &PurgeOptions::CanPurgeByCPCode)
                                       .Field("cpcodeAccess", &PurgeOptions::CPCodeAccess))

TIVRAK_JSON_DESCRIBE(CreateAPIClientRequest,
                     .Field("allowAccountSwitch", &CreateAPIClientRequest::AllowAccountSwitch)
                         .Field("apiAccess", &CreateAPIClientRequest::APIAccess)
                         .Field("authorizedUsers", &CreateAPIClientRequest::AuthorizedUsers)
                         .Field("canAutoCreateCredential", &CreateAPIClientRequest::CanAutoCreateCredential)
                         .Field("clientDescription", &CreateAPIClientRequest::ClientDescription)
                         .Field("clientName", &CreateAPIClientRequest::ClientName)
                         .Field("clientType", &CreateAPIClientRequest::ClientType)
                         .Field("createCredential", &CreateAPIClientRequest::CreateCredential)
                         .Field("groupAccess", &CreateAPIClientRequest::GroupAccess)
                         .Field("ipAcl", &CreateAPIClientRequest::IPACL, kOmitEmpty)
                         .Field("notificationEmails", &CreateAPIClientRequest::NotificationEmails)
                         .Field("purgeOptions", &CreateAPIClientRequest::PurgeOptions, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(UpdateAPIClientRequestBody,
                     .Field("allowAccountSwitch", &UpdateAPIClientRequestBody::AllowAccountSwitch)
                         .Field("apiAccess", &UpdateAPIClientRequestBody::APIAccess)
                         .Field("authorizedUsers", &UpdateAPIClientRequestBody::AuthorizedUsers)
                         .Field("canAutoCreateCredential", &UpdateAPIClientRequestBody::CanAutoCreateCredential)
                         .Field("clientDescription", &UpdateAPIClientRequestBody::ClientDescription)
                         .Field("clientName", &UpdateAPIClientRequestBody::ClientName)
                         .Field("clientType", &UpdateAPIClientRequestBody::ClientType)
                         .Field("groupAccess", &UpdateAPIClientRequestBody::GroupAccess)
                         .Field("ipAcl", &UpdateAPIClientRequestBody::IPACL, kOmitEmpty)
                         .Field("notificationEmails", &UpdateAPIClientRequestBody::NotificationEmails)
                         .Field("purgeOptions", &UpdateAPIClientRequestBody::PurgeOptions, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(UpdateCredentialRequestBody,
                     .Field("description", &UpdateCredentialRequestBody::Description, kOmitEmpty)
                         .Field("expiresOn", &UpdateCredentialRequestBody::ExpiresOn)
                         .Field("status", &UpdateCredentialRequestBody::Status))

TIVRAK_JSON_DESCRIBE(APIClientActions, .Field("delete", &APIClientActions::Delete)
                                           .Field("deactivateAll", &APIClientActions::DeactivateAll)
                                           .Field("edit", &APIClientActions::Edit)
                                           .Field("editApis", &APIClientActions::EditAPIs)
                                           .Field("editAuth", &APIClientActions::EditAuth)
                                           .Field("editGroups", &APIClientActions::EditGroups)
                                           .Field("editIpAcl", &APIClientActions::EditIPACL)
                                           .Field("editSwitchAccount", &APIClientActions::EditSwitchAccount)
                                           .Field("lock", &APIClientActions::Lock)
                                           .Field("transfer", &APIClientActions::Transfer)
                                           .Field("unlock", &APIClientActions::Unlock))
TIVRAK_JSON_DESCRIBE(ListAPIClientsActions, .Field("delete", &ListAPIClientsActions::Delete)
                                                .Field("deactivateAll", &ListAPIClientsActions::DeactivateAll)
                                                .Field("edit", &ListAPIClientsActions::Edit)
                                                .Field("lock", &ListAPIClientsActions::Lock)
                                                .Field("transfer", &ListAPIClientsActions::Transfer)
                                                .Field("unlock", &ListAPIClientsActions::Unlock))
TIVRAK_JSON_DESCRIBE(API, .Field("accessLevel", &API::AccessLevel)
                              .Field("apiId", &API::APIID)
                              .Field("apiName", &API::APIName)
                              .Field("description", &API::Description)
                              .Field("documentationUrl", &API::DocumentationURL)
                              .Field("endPoint", &API::Endpoint))
TIVRAK_JSON_DESCRIBE(APIAccess,
                     .Field("allAccessibleApis", &APIAccess::AllAccessibleAPIs).Field("apis", &APIAccess::APIs))
TIVRAK_JSON_DESCRIBE(ClientGroup, .Field("groupId", &ClientGroup::GroupID)
                                      .Field("groupName", &ClientGroup::GroupName)
                                      .Field("isBlocked", &ClientGroup::IsBlocked)
                                      .Field("parentGroupId", &ClientGroup::ParentGroupID)
                                      .Field("roleDescription", &ClientGroup::RoleDescription)
                                      .Field("roleId", &ClientGroup::RoleID)
                                      .Field("roleName", &ClientGroup::RoleName)
                                      .Field("subgroups", &ClientGroup::Subgroups))
TIVRAK_JSON_DESCRIBE(GroupAccess, .Field("cloneAuthorizedUserGroups", &GroupAccess::CloneAuthorizedUserGroups)
                                      .Field("groups", &GroupAccess::Groups))
TIVRAK_JSON_DESCRIBE(CredentialActions, .Field("deactivate", &CredentialActions::Deactivate)
                                            .Field("delete", &CredentialActions::Delete)
                                            .Field("activate", &CredentialActions::Activate)
                                            .Field("editDescription", &CredentialActions::EditDescription)
                                            .Field("editExpiration", &CredentialActions::EditExpiration))
TIVRAK_JSON_DESCRIBE(CreateAPIClientCredential, .Field("actions", &CreateAPIClientCredential::Actions)
                                                    .Field("clientToken", &CreateAPIClientCredential::ClientToken)
                                                    .Field("clientSecret", &CreateAPIClientCredential::ClientSecret)
                                                    .Field("createdOn", &CreateAPIClientCredential::CreatedOn)
                                                    .Field("credentialId", &CreateAPIClientCredential::CredentialID)
                                                    .Field("description", &CreateAPIClientCredential::Description)
                                                    .Field("expiresOn", &CreateAPIClientCredential::ExpiresOn)
                                                    .Field("status", &CreateAPIClientCredential::Status))
TIVRAK_JSON_DESCRIBE(APIClientCredential, .Field("actions", &APIClientCredential::Actions)
                                              .Field("clientToken", &APIClientCredential::ClientToken)
                                              .Field("createdOn", &APIClientCredential::CreatedOn)
                                              .Field("credentialId", &APIClientCredential::CredentialID)
                                              .Field("description", &APIClientCredential::Description)
                                              .Field("expiresOn", &APIClientCredential::ExpiresOn)
                                              .Field("status", &APIClientCredential::Status))

namespace {

// The two full API-client answers share one field list.
template <typename R>
const json::RecordType* DescribeAPIClient(const char* name) {
  return json::Describe<R>(name)
      .Field("accessToken", &R::AccessToken)
      .Field("actions", &R::Actions)
      .Field("activeCredentialCount", &R::ActiveCredentialCount)
      .Field("allowAccountSwitch", &R::AllowAccountSwitch)
      .Field("apiAccess", &R::APIAccess)
      .Field("authorizedUsers", &R::AuthorizedUsers)
      .Field("baseURL", &R::BaseURL)
      .Field("canAutoCreateCredential", &R::CanAutoCreateCredential)
      .Field("clientDescription", &R::ClientDescription)
      .Field("clientId", &R::ClientID)
      .Field("clientName", &R::ClientName)
      .Field("clientType", &R::ClientType)
      .Field("createdBy", &R::CreatedBy)
      .Field("createdDate", &R::CreatedDate)
      .Field("credentials", &R::Credentials)
      .Field("groupAccess", &R::GroupAccess)
      .Field("ipAcl", &R::IPACL)
      .Field("isLocked", &R::IsLocked)
      .Field("notificationEmails", &R::NotificationEmails)
      .Field("purgeOptions", &R::PurgeOptions)
      .Build();
}

// Lock and unlock answer with the short form; list items add the actions.
template <typename R>
json::Describe<R> ShortAPIClientTail(json::Describe<R> d) {
  return std::move(d)
      .Field("activeCredentialCount", &R::ActiveCredentialCount)
      .Field("allowAccountSwitch", &R::AllowAccountSwitch)
      .Field("authorizedUsers", &R::AuthorizedUsers)
      .Field("canAutoCreateCredential", &R::CanAutoCreateCredential)
      .Field("clientDescription", &R::ClientDescription)
      .Field("clientId", &R::ClientID)
      .Field("clientName", &R::ClientName)
      .Field("clientType", &R::ClientType)
      .Field("createdBy", &R::CreatedBy)
      .Field("createdDate", &R::CreatedDate)
      .Field("isLocked", &R::IsLocked)
      .Field("notificationEmails", &R::NotificationEmails)
      .Field("serviceConsumerToken", &R::ServiceConsumerToken);
}

}  // namespace

const json::RecordType& CreateAPIClientResponse::JsonType() {
  static const json::RecordType* const t = DescribeAPIClient<CreateAPIClientResponse>("CreateAPIClientResponse");
  return *t;
}
const json::RecordType& GetAPIClientResponse::JsonType() {
  static const json::RecordType* const t = DescribeAPIClient<GetAPIClientResponse>("GetAPIClientResponse");
  return *t;
}
const json::RecordType& LockAPIClientResponse::JsonType() {
  static const json::RecordType* const t =
      ShortAPIClientTail(json::Describe<LockAPIClientResponse>("LockAPIClientResponse")
                             .Field("accessToken", &LockAPIClientResponse::AccessToken))
          .Build();
  return *t;
}
const json::RecordType& ListAPIClientsItem::JsonType() {
  static const json::RecordType* const t =
      ShortAPIClientTail(json::Describe<ListAPIClientsItem>("ListAPIClientsItem")
                             .Field("accessToken", &ListAPIClientsItem::AccessToken)
                             .Field("actions", &ListAPIClientsItem::Actions))
          .Build();
  return *t;
}
TIVRAK_JSON_DESCRIBE(Credential, .Field("clientToken", &Credential::ClientToken)
                                     .Field("createdOn", &Credential::CreatedOn)
                                     .Field("credentialId", &Credential::CredentialID)
                                     .Field("description", &Credential::Description)
                                     .Field("expiresOn", &Credential::ExpiresOn)
                                     .Field("status", &Credential::Status)
                                     .Field("maxAllowedExpiry", &Credential::MaxAllowedExpiry)
                                     .Field("actions", &Credential::Actions))

TIVRAK_JSON_DESCRIBE(CreateCredentialResponse, .Field("clientSecret", &CreateCredentialResponse::ClientSecret)
                                                   .Field("clientToken", &CreateCredentialResponse::ClientToken)
                                                   .Field("createdOn", &CreateCredentialResponse::CreatedOn)
                                                   .Field("credentialId", &CreateCredentialResponse::CredentialID)
                                                   .Field("description", &CreateCredentialResponse::Description)
                                                   .Field("expiresOn", &CreateCredentialResponse::ExpiresOn)
                                                   .Field("status", &CreateCredentialResponse::Status))
TIVRAK_JSON_DESCRIBE(UpdateCredentialResponse, .Field("status", &UpdateCredentialResponse::Status)
                                                   .Field("expiresOn", &UpdateCredentialResponse::ExpiresOn)
                                                   .Field("description", &UpdateCredentialResponse::Description))

TIVRAK_JSON_DESCRIBE(MovePropertyRequestBody,
                     .Field("destinationGroupId", &MovePropertyRequestBody::DestinationGroupID)
                         .Field("sourceGroupId", &MovePropertyRequestBody::SourceGroupID))
TIVRAK_JSON_DESCRIBE(BlockUserItem, .Field("uiIdentityId", &BlockUserItem::UIIdentityID))
TIVRAK_JSON_DESCRIBE(PropertyActions, .Field("move", &PropertyActions::Move))
TIVRAK_JSON_DESCRIBE(Property, .Field("propertyId", &Property::PropertyID)
                                   .Field("propertyName", &Property::PropertyName)
                                   .Field("propertyTypeDescription", &Property::PropertyTypeDescription)
                                   .Field("groupId", &Property::GroupID)
                                   .Field("groupName", &Property::GroupName)
                                   .Field("actions", &Property::Actions))
TIVRAK_JSON_DESCRIBE(GetPropertyResponse, .Field("arlConfigFile", &GetPropertyResponse::ARLConfigFile)
                                              .Field("createdBy", &GetPropertyResponse::CreatedBy)
                                              .Field("createdDate", &GetPropertyResponse::CreatedDate)
                                              .Field("groupId", &GetPropertyResponse::GroupID)
                                              .Field("groupName", &GetPropertyResponse::GroupName)
                                              .Field("modifiedBy", &GetPropertyResponse::ModifiedBy)
                                              .Field("modifiedDate", &GetPropertyResponse::ModifiedDate)
                                              .Field("propertyId", &GetPropertyResponse::PropertyID)
                                              .Field("propertyName", &GetPropertyResponse::PropertyName))
TIVRAK_JSON_DESCRIBE(UsersForProperty, .Field("firstName", &UsersForProperty::FirstName)
                                           .Field("isBlocked", &UsersForProperty::IsBlocked)
                                           .Field("lastName", &UsersForProperty::LastName)
                                           .Field("uiIdentityId", &UsersForProperty::UIIdentityID)
                                           .Field("uiUserName", &UsersForProperty::UIUserName))

TIVRAK_JSON_DESCRIBE(CreateCIDRBlockRequest, .Field("cidrBlock", &CreateCIDRBlockRequest::CIDRBlock)
                                                 .Field("comments", &CreateCIDRBlockRequest::Comments, kOmitEmpty)
                                                 .Field("enabled", &CreateCIDRBlockRequest::Enabled))
TIVRAK_JSON_DESCRIBE(UpdateCIDRBlockRequestBody,
                     .Field("cidrBlock", &UpdateCIDRBlockRequestBody::CIDRBlock)
                         .Field("comments", &UpdateCIDRBlockRequestBody::Comments, kOmitEmpty)
                         .Field("enabled", &UpdateCIDRBlockRequestBody::Enabled))
TIVRAK_JSON_DESCRIBE(CIDRBlockItem, .Field("actions", &CIDRBlockItem::Actions)
                                        .Field("cidrBlock", &CIDRBlockItem::CIDRBlock)
                                        .Field("cidrBlockId", &CIDRBlockItem::CIDRBlockID)
                                        .Field("comments", &CIDRBlockItem::Comments)
                                        .Field("createdBy", &CIDRBlockItem::CreatedBy)
                                        .Field("createdDate", &CIDRBlockItem::CreatedDate)
                                        .Field("enabled", &CIDRBlockItem::Enabled)
                                        .Field("modifiedBy", &CIDRBlockItem::ModifiedBy)
                                        .Field("modifiedDate", &CIDRBlockItem::ModifiedDate))
TIVRAK_JSON_DESCRIBE(GetIPAllowlistStatusResponse, .Field("enabled", &GetIPAllowlistStatusResponse::Enabled))

TIVRAK_JSON_DESCRIBE(GroupRequest, .Field("groupName", &GroupRequest::GroupName))
TIVRAK_JSON_DESCRIBE(MoveGroupRequest, .Field("sourceGroupId", &MoveGroupRequest::SourceGroupID)
                                           .Field("destinationGroupId", &MoveGroupRequest::DestinationGroupID))
TIVRAK_JSON_DESCRIBE(ListAllowedCPCodesRequestBody, .Field("clientType", &ListAllowedCPCodesRequestBody::ClientType)
                                                        .Field("groups", &ListAllowedCPCodesRequestBody::Groups))
TIVRAK_JSON_DESCRIBE(Group, .Field("actions", &Group::Actions, kOmitEmpty)
                                .Field("createdBy", &Group::CreatedBy)
                                .Field("createdDate", &Group::CreatedDate)
                                .Field("groupId", &Group::GroupID)
                                .Field("groupName", &Group::GroupName)
                                .Field("modifiedBy", &Group::ModifiedBy)
                                .Field("modifiedDate", &Group::ModifiedDate)
                                .Field("parentGroupId", &Group::ParentGroupID)
                                .Field("subGroups", &Group::SubGroups, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(GroupUser, .Field("accountId", &GroupUser::AccountID)
                                    .Field("email", &GroupUser::Email)
                                    .Field("firstName", &GroupUser::FirstName)
                                    .Field("uiIdentityId", &GroupUser::IdentityID)
                                    .Field("lastLoginDate", &GroupUser::LastLoginDate)
                                    .Field("lastName", &GroupUser::LastName)
                                    .Field("uiUserName", &GroupUser::UserName))
TIVRAK_JSON_DESCRIBE(AuthorizedUser, .Field("firstName", &AuthorizedUser::FirstName)
                                         .Field("lastName", &AuthorizedUser::LastName)
                                         .Field("username", &AuthorizedUser::Username)
                                         .Field("email", &AuthorizedUser::Email)
                                         .Field("uiIdentityId", &AuthorizedUser::UIIdentityID))
TIVRAK_JSON_DESCRIBE(AllowedAPI, .Field("accessLevels", &AllowedAPI::AccessLevels)
                                     .Field("apiId", &AllowedAPI::APIID)
                                     .Field("apiName", &AllowedAPI::APIName)
                                     .Field("description", &AllowedAPI::Description)
                                     .Field("documentationUrl", &AllowedAPI::DocumentationURL)
                                     .Field("endpoint", &AllowedAPI::Endpoint)
                                     .Field("hasAccess", &AllowedAPI::HasAccess)
                                     .Field("serviceProviderId", &AllowedAPI::ServiceProviderID))
TIVRAK_JSON_DESCRIBE(AccessibleSubGroup, .Field("groupId", &AccessibleSubGroup::GroupID)
                                             .Field("groupName", &AccessibleSubGroup::GroupName)
                                             .Field("parentGroupId", &AccessibleSubGroup::ParentGroupID)
                                             .Field("subGroups", &AccessibleSubGroup::SubGroups))
TIVRAK_JSON_DESCRIBE(AccessibleGroup, .Field("groupId", &AccessibleGroup::GroupID)
                                          .Field("roleId", &AccessibleGroup::RoleID)
                                          .Field("groupName", &AccessibleGroup::GroupName)
                                          .Field("roleName", &AccessibleGroup::RoleName)
                                          .Field("isBlocked", &AccessibleGroup::IsBlocked)
                                          .Field("roleDescription", &AccessibleGroup::RoleDescription)
                                          .Field("subGroups", &AccessibleGroup::SubGroups))

TIVRAK_JSON_DESCRIBE(UserBasicInfo, .Field("firstName", &UserBasicInfo::FirstName)
                                        .Field("lastName", &UserBasicInfo::LastName)
                                        .Field("uiUserName", &UserBasicInfo::UserName, kOmitEmpty)
                                        .Field("email", &UserBasicInfo::Email)
                                        .Field("phone", &UserBasicInfo::Phone, kOmitEmpty)
                                        .Field("timeZone", &UserBasicInfo::TimeZone, kOmitEmpty)
                                        .Field("jobTitle", &UserBasicInfo::JobTitle)
                                        .Field("tfaEnabled", &UserBasicInfo::TFAEnabled)
                                        .Field("secondaryEmail", &UserBasicInfo::SecondaryEmail, kOmitEmpty)
                                        .Field("mobilePhone", &UserBasicInfo::MobilePhone, kOmitEmpty)
                                        .Field("address", &UserBasicInfo::Address, kOmitEmpty)
                                        .Field("city", &UserBasicInfo::City, kOmitEmpty)
                                        .Field("state", &UserBasicInfo::State, kOmitEmpty)
                                        .Field("zipCode", &UserBasicInfo::ZipCode, kOmitEmpty)
                                        .Field("country", &UserBasicInfo::Country)
                                        .Field("contactType", &UserBasicInfo::ContactType, kOmitEmpty)
                                        .Field("preferredLanguage", &UserBasicInfo::PreferredLanguage, kOmitEmpty)
                                        .Field("sessionTimeOut", &UserBasicInfo::SessionTimeOut, kOmitEmpty)
                                        .Field("additionalAuthentication", &UserBasicInfo::AdditionalAuthentication))
TIVRAK_JSON_DESCRIBE(UserActions, .Field("apiClient", &UserActions::APIClient)
                                      .Field("delete", &UserActions::Delete)
                                      .Field("edit", &UserActions::Edit)
                                      .Field("isCloneable", &UserActions::IsCloneable)
                                      .Field("resetPassword", &UserActions::ResetPassword)
                                      .Field("thirdPartyAccess", &UserActions::ThirdPartyAccess)
                                      .Field("canEditTFA", &UserActions::CanEditTFA)
                                      .Field("canEditMFA", &UserActions::CanEditMFA)
                                      .Field("canEditNone", &UserActions::CanEditNone)
                                      .Field("editProfile", &UserActions::EditProfile)
                                      .Field("editRole", &UserActions::EditRole)
                                      .Field("canGenerateBypassCode", &UserActions::CanGenerateBypassCode))
TIVRAK_JSON_DESCRIBE(UserNotificationOptions,
                     .Field("newUserNotification", &UserNotificationOptions::NewUser)
                         .Field("passwordExpiry", &UserNotificationOptions::PasswordExpiry)
                         .Field("proactive", &UserNotificationOptions::Proactive)
                         .Field("upgrade", &UserNotificationOptions::Upgrade)
                         .Field("apiClientCredentialExpiryNotification",
                                &UserNotificationOptions::APIClientCredentialExpiry))
TIVRAK_JSON_DESCRIBE(UserNotifications, .Field("enableEmailNotifications", &UserNotifications::EnableEmail)
                                            .Field("options", &UserNotifications::Options))
TIVRAK_JSON_DESCRIBE(AuthGrant, .Field("groupId", &AuthGrant::GroupID)
                                    .Field("groupName", &AuthGrant::GroupName)
                                    .Field("isBlocked", &AuthGrant::IsBlocked)
                                    .Field("roleDescription", &AuthGrant::RoleDescription)
                                    .Field("roleId", &AuthGrant::RoleID, kOmitEmpty)
                                    .Field("roleName", &AuthGrant::RoleName)
                                    .Field("subGroups", &AuthGrant::Subgroups, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(AuthGrantRequest, .Field("groupId", &AuthGrantRequest::GroupID)
                                           .Field("isBlocked", &AuthGrantRequest::IsBlocked)
                                           .Field("roleId", &AuthGrantRequest::RoleID, kOmitEmpty)
                                           .Field("subGroups", &AuthGrantRequest::Subgroups, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(User, .Base<UserBasicInfo>()
                               .Field("uiIdentityId", &User::IdentityID)
                               .Field("isLocked", &User::IsLocked)
                               .Field("lastLoginDate", &User::LastLoginDate)
                               .Field("passwordExpiryDate", &User::PasswordExpiryDate)
                               .Field("tfaConfigured", &User::TFAConfigured)
                               .Field("emailUpdatePending", &User::EmailUpdatePending)
                               .Field("authGrants", &User::AuthGrants, kOmitEmpty)
                               .Field("notifications", &User::Notifications)
                               .Field("actions", &User::Actions, kOmitEmpty)
                               .Field("userStatus", &User::UserStatus)
                               .Field("accountId", &User::AccountID)
                               .Field("additionalAuthenticationConfigured", &User::AdditionalAuthenticationConfigured))
TIVRAK_JSON_DESCRIBE(UserListItem, .Field("firstName", &UserListItem::FirstName)
                                       .Field("lastName", &UserListItem::LastName)
                                       .Field("uiUserName", &UserListItem::UserName, kOmitEmpty)
                                       .Field("email", &UserListItem::Email)
                                       .Field("tfaEnabled", &UserListItem::TFAEnabled)
                                       .Field("uiIdentityId", &UserListItem::IdentityID)
                                       .Field("isLocked", &UserListItem::IsLocked)
                                       .Field("lastLoginDate", &UserListItem::LastLoginDate)
                                       .Field("tfaConfigured", &UserListItem::TFAConfigured)
                                       .Field("accountId", &UserListItem::AccountID)
                                       .Field("actions", &UserListItem::Actions, kOmitEmpty)
                                       .Field("authGrants", &UserListItem::AuthGrants, kOmitEmpty)
                                       .Field("additionalAuthentication", &UserListItem::AdditionalAuthentication)
                                       .Field("additionalAuthenticationConfigured",
                                              &UserListItem::AdditionalAuthenticationConfigured))
TIVRAK_JSON_DESCRIBE(CreateUserRequest, .Base<UserBasicInfo>()
                                            .Field("authGrants", &CreateUserRequest::AuthGrants, kOmitEmpty)
                                            .Field("notifications", &CreateUserRequest::Notifications, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ResetUserPasswordResponse, .Field("newPassword", &ResetUserPasswordResponse::NewPassword))
TIVRAK_JSON_DESCRIBE(SetUserPasswordRequest, .Field("newPassword", &SetUserPasswordRequest::NewPassword))

TIVRAK_JSON_DESCRIBE(RoleGrantedRole, .Field("grantedRoleDescription", &RoleGrantedRole::Description, kOmitEmpty)
                                          .Field("grantedRoleId", &RoleGrantedRole::RoleID)
                                          .Field("grantedRoleName", &RoleGrantedRole::RoleName))
TIVRAK_JSON_DESCRIBE(RoleUser, .Field("accountId", &RoleUser::AccountID)
                                   .Field("email", &RoleUser::Email)
                                   .Field("firstName", &RoleUser::FirstName)
                                   .Field("lastLoginDate", &RoleUser::LastLoginDate)
                                   .Field("lastName", &RoleUser::LastName)
                                   .Field("uiIdentityId", &RoleUser::UIIdentityID))
TIVRAK_JSON_DESCRIBE(Role, .Field("actions", &Role::Actions, kOmitEmpty)
                               .Field("createdBy", &Role::CreatedBy)
                               .Field("createdDate", &Role::CreatedDate)
                               .Field("grantedRoles", &Role::GrantedRoles, kOmitEmpty)
                               .Field("modifiedBy", &Role::ModifiedBy)
                               .Field("modifiedDate", &Role::ModifiedDate)
                               .Field("roleDescription", &Role::RoleDescription)
                               .Field("roleId", &Role::RoleID)
                               .Field("roleName", &Role::RoleName)
                               .Field("users", &Role::Users, kOmitEmpty)
                               .Field("type", &Role::RoleType))
TIVRAK_JSON_DESCRIBE(GrantedRoleID, .Field("grantedRoleId", &GrantedRoleID::ID))
TIVRAK_JSON_DESCRIBE(CreateRoleRequest, .Field("roleName", &CreateRoleRequest::Name, kOmitEmpty)
                                            .Field("roleDescription", &CreateRoleRequest::Description, kOmitEmpty)
                                            .Field("grantedRoles", &CreateRoleRequest::GrantedRoles, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(RoleRequest, .Field("roleName", &RoleRequest::Name, kOmitEmpty)
                                      .Field("roleDescription", &RoleRequest::Description, kOmitEmpty)
                                      .Field("grantedRoles", &RoleRequest::GrantedRoles, kOmitEmpty))

TIVRAK_JSON_DESCRIBE(GetPasswordPolicyResponse, .Field("caseDif", &GetPasswordPolicyResponse::CaseDiff)
                                                    .Field("maxRepeating", &GetPasswordPolicyResponse::MaxRepeating)
                                                    .Field("minDigits", &GetPasswordPolicyResponse::MinDigits)
                                                    .Field("minLength", &GetPasswordPolicyResponse::MinLength)
                                                    .Field("minLetters", &GetPasswordPolicyResponse::MinLetters)
                                                    .Field("minNonAlpha", &GetPasswordPolicyResponse::MinNonAlpha)
                                                    .Field("minReuse", &GetPasswordPolicyResponse::MinReuse)
                                                    .Field("pwclass", &GetPasswordPolicyResponse::PwClass)
                                                    .Field("rotateFrequency",
                                                           &GetPasswordPolicyResponse::RotateFrequency))
TIVRAK_JSON_DESCRIBE(Timezone, .Field("description", &Timezone::Description)
                                   .Field("offset", &Timezone::Offset)
                                   .Field("posix", &Timezone::Posix)
                                   .Field("timezone", &Timezone::Zone))
TIVRAK_JSON_DESCRIBE(AccountSwitchKey, .Field("accountName", &AccountSwitchKey::AccountName)
                                           .Field("accountSwitchKey", &AccountSwitchKey::Key))

// ---- validation ----

namespace {

v::Rule CIDR(const std::string& value) {
  return v::By([&value] { return ValidateCIDR(value); });
}

// The client-type check of the look-ups, whose message lists the values in another order.
v::Rule LookupClientType() { return v::OneOf({"CLIENT", "USER_CLIENT", "SERVICE_ACCOUNT"}, " or "); }

// The APIs and groups of an API client's access, and its purge options, on create and update.
template <typename R>
void AccessErrors(v::Errors& e, const R& r) {
  e.Set("APIAccess", v::Validate(r.APIAccess));
  e.Set("AuthorizedUsers", v::Validate(r.AuthorizedUsers, v::Required()));
  e.Set("ClientType", v::Validate(r.ClientType, v::Required()));
  e.Set("GroupAccess", v::Validate(r.GroupAccess));
  e.Set("PurgeOptions", v::Validate(r.PurgeOptions));
}

bool ParseIPv4(const std::string& s) {
  in_addr a;
  return inet_pton(AF_INET, s.c_str(), &a) == 1;
}
bool ParseIPv6(const std::string& s) {
  in6_addr a;
  return inet_pton(AF_INET6, s.c_str(), &a) == 1;
}

}  // namespace

Status ValidateCIDR(std::string_view value) {
  auto fail = [&] { return tivrak::Error::New(fmt::format("invalid CIDR address: {}", value)); };
  size_t slash = value.find('/');
  if (slash == std::string_view::npos) return fail();
  const std::string addr(value.substr(0, slash));
  // inet_pton stops at a NUL, which would let "10.0.0.0\0junk/8" through.
  if (addr.find('\0') != std::string::npos) return fail();
  const std::string_view bits = value.substr(slash + 1);
  int max;
  if (ParseIPv4(addr)) {
    max = 32;
  } else if (ParseIPv6(addr)) {  // an IPv4 address written inside IPv6 counts as IPv6
    max = 128;
  } else {
    return fail();
  }
  if (bits.empty()) return fail();
  int n = 0;
  for (char c : bits) {
    if (c < '0' || c > '9') return fail();
    n = n * 10 + (c - '0');
    if (n > max) return fail();
  }
  return Ok();
}

Status ClientType::Validate() const {
  return v::Apply(*this, v::OneOf({kAPIClientClientType, kServiceAccountClientType, kUserClientClientType}));
}
Status CredentialStatus::Validate() const {
  return v::Apply(*this, v::OneOf({kCredentialActive, kCredentialInactive, kCredentialDeleted}));
}
Status PropertyUserType::Validate() const {
  return v::Apply(*this, v::OneOf({kAllUsers, kAssignedUsers, kBlockedUsers}));
}
Status Authentication::Validate() const { return v::Apply(*this, v::OneOf({kMFA, kTFA, kNoAuthentication})); }

Status UnlockAPIClientRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(ClientID, v::Required())});
}
Status GetCredentialRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(CredentialID, v::Required())});
}
Status DeleteCredentialRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(CredentialID, v::Required())});
}

Status APIRequestItem::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(APIID, v::Required()),
                   TIVRAK_VALIDATE(AccessLevel, v::Required(),
                                   v::OneOf({kReadOnlyLevel, kReadWriteLevel, kReadLevel, kCredentialReadOnlyLevel,
                                             kCredentialReadWriteLevel}))}
      .Filter();
}
Status APIAccessRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(APIs, v::When(!AllAccessibleAPIs, {v::Required()}))}.Filter();
}
Status ClientGroupRequestItem::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(GroupID, v::Required()), TIVRAK_VALIDATE(RoleID, v::Required())}.Filter();
}
Status GroupAccessRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Groups, v::When(!CloneAuthorizedUserGroups, {v::Required()}))}.Filter();
}
Status CPCodeAccess::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(CPCodes, v::When(!AllCurrentAndNewCPCodes, {v::NotNil()}))}.Filter();
}
Status PurgeOptions::Validate() const { return v::Errors{TIVRAK_VALIDATE(CPCodeAccess)}.Filter(); }
Status CreateAPIClientRequest::Validate() const {
  v::Errors e;
  AccessErrors(e, *this);
  return v::ParseValidationErrors(std::move(e));
}
Status UpdateAPIClientRequestBody::Validate() const {
  v::Errors e{TIVRAK_VALIDATE(ClientName, v::Required())};
  AccessErrors(e, *this);
  return e.Filter();
}
Status UpdateAPIClientRequest::Validate() const { return v::ParseValidationErrors({TIVRAK_VALIDATE(Body)}); }
tivrak::Status UpdateCredentialRequestBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ExpiresOn, v::Required()), TIVRAK_VALIDATE(Status, v::Required())}.Filter();
}
Status UpdateCredentialRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(CredentialID, v::Required()), TIVRAK_VALIDATE(Body)});
}

Status ListUsersForPropertyRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(PropertyID, v::Required()), TIVRAK_VALIDATE(UserType)});
}
Status GetPropertyRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(PropertyID, v::Required()), TIVRAK_VALIDATE(GroupID, v::Required())});
}
Status MovePropertyRequestBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(DestinationGroupID, v::Required()), TIVRAK_VALIDATE(SourceGroupID, v::Required())}
      .Filter();
}
Status MovePropertyRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(PropertyID, v::Required()), TIVRAK_VALIDATE(Body)});
}
Status BlockUserItem::Validate() const { return v::Errors{TIVRAK_VALIDATE(UIIdentityID, v::Required())}.Filter(); }
Status BlockUsersRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(PropertyID, v::Required()), TIVRAK_VALIDATE(Body, v::Required())});
}
Status ListBlockedPropertiesRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(IdentityID, v::Required()), TIVRAK_VALIDATE(GroupID, v::Required())});
}
Status UpdateBlockedPropertiesRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(IdentityID, v::Required()), TIVRAK_VALIDATE(GroupID, v::Required())});
}

Status CreateCIDRBlockRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(CIDRBlock, v::Required(), CIDR(CIDRBlock))});
}
Status GetCIDRBlockRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(CIDRBlockID, v::Required(), v::Min(1))});
}
Status UpdateCIDRBlockRequestBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(CIDRBlock, v::Required(), CIDR(CIDRBlock))}.Filter();
}
Status UpdateCIDRBlockRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(CIDRBlockID, v::Required(), v::Min(1)), TIVRAK_VALIDATE(Body)});
}
Status DeleteCIDRBlockRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(CIDRBlockID, v::Required(), v::Min(1))});
}
Status ValidateCIDRBlockRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(CIDRBlock, v::Required(), CIDR(CIDRBlock))});
}

Status GetGroupRequest::Validate() const { return v::ParseValidationErrors({TIVRAK_VALIDATE(GroupID, v::Required())}); }
Status GroupRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(GroupID, v::Required()), TIVRAK_VALIDATE(GroupName, v::Required())}.Filter();
}
Status RemoveGroupRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(GroupID, v::Required())});
}
Status MoveGroupRequest::Validate() const {
  return v::ParseValidationErrors(
      {TIVRAK_VALIDATE(DestinationGroupID, v::Required()), TIVRAK_VALIDATE(SourceGroupID, v::Required())});
}
Status ListAffectedUsersRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(DestinationGroupID, v::Required()),
                                   TIVRAK_VALIDATE(SourceGroupID, v::Required()),
                                   TIVRAK_VALIDATE(UserType, v::In({"lostAccess", "gainAccess"}))});
}
Status ListAllowedCPCodesRequestBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ClientType, v::Required(), LookupClientType()),
                   TIVRAK_VALIDATE(Groups, v::When(ClientType == kServiceAccountClientType, {v::Required()}))}
      .Filter();
}
Status ListAllowedCPCodesRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(UserName, v::Required()), TIVRAK_VALIDATE(Body)});
}
Status ListAllowedAPIsRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(UserName, v::Required()), TIVRAK_VALIDATE(ClientType, LookupClientType())});
}
Status ListAccessibleGroupsRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(UserName, v::Required())});
}

Status AuthGrant::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(GroupID, v::Required()), TIVRAK_VALIDATE(RoleID, v::Required())}.Filter();
}
Status CreateUserRequest::Validate() const {
  return v::ParseValidationErrors({
      TIVRAK_VALIDATE(Country, v::Required()),
      TIVRAK_VALIDATE(Email, v::Required(), v::EmailFormat()),
      TIVRAK_VALIDATE(FirstName, v::Required()),
      TIVRAK_VALIDATE(LastName, v::Required()),
      TIVRAK_VALIDATE(AuthGrants, v::Required()),
      TIVRAK_VALIDATE(AdditionalAuthentication, v::Required()),
  });
}
Status GetUserRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(IdentityID, v::Required())});
}
Status RemoveUserRequest::Validate() const {
  return v::ParseValidationErrors({{"uiIdentity", v::Validate(IdentityID, v::Required())}});
}
Status UpdateUserAuthGrantsRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(IdentityID, v::Required()), TIVRAK_VALIDATE(AuthGrants, v::Required())});
}
// The profile's own fields are named without the record that holds them.
Status UpdateUserInfoRequest::Validate() const {
  return v::ParseValidationErrors({
      TIVRAK_VALIDATE(IdentityID, v::Required()),
      {"FirstName", v::Validate(User.FirstName, v::Required())},
      {"LastName", v::Validate(User.LastName, v::Required())},
      {"Country", v::Validate(User.Country, v::Required())},
      {"TimeZone", v::Validate(User.TimeZone, v::Required())},
      {"PreferredLanguage", v::Validate(User.PreferredLanguage, v::Required())},
      {"SessionTimeOut", v::Validate(User.SessionTimeOut, v::Required())},
  });
}
Status UpdateUserNotificationsRequest::Validate() const {
  return v::ParseValidationErrors(
      {TIVRAK_VALIDATE(IdentityID, v::Required()), TIVRAK_VALIDATE(Notifications, v::Required())});
}
Status UpdateMFARequest::Validate() const { return v::ParseValidationErrors({TIVRAK_VALIDATE(Value, v::Required())}); }
Status LockUserRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(IdentityID, v::Required())});
}
Status ResetUserPasswordRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(IdentityID, v::Required())});
}
Status SetUserPasswordRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(IdentityID, v::Required()), TIVRAK_VALIDATE(NewPassword, v::Required())});
}

Status CreateRoleRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Description, v::Required()),
                                   TIVRAK_VALIDATE(GrantedRoles, v::Required())});
}
Status UpdateRoleRequest::Validate() const { return v::ParseValidationErrors({TIVRAK_VALIDATE(ID, v::Required())}); }
Status GetRoleRequest::Validate() const { return v::ParseValidationErrors({TIVRAK_VALIDATE(ID, v::Required())}); }
Status DeleteRoleRequest::Validate() const { return v::ParseValidationErrors({TIVRAK_VALIDATE(ID, v::Required())}); }

Status ListStatesRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(Country, v::Required())});
}

}  // namespace tivrak::apiclient::iam
