#include "apiclient/iam/types.h"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <string>

#include "base/validate.h"

namespace tivrak::apiclient::iam {

namespace v = tivrak::validation;
using json::kOmitEmpty;

// ---- JSON field lists ----

TIVRAK_JSON_DESCRIBE(NamedValue, .Fields(TIVRAK_JSON_MEMBERS(Name, Value)))
TIVRAK_JSON_DESCRIBE(EditActions, .Fields(TIVRAK_JSON_MEMBERS(Delete, Edit)))
TIVRAK_JSON_DESCRIBE(APIRequestItem, .Fields(TIVRAK_JSON_MEMBERS(APIID, AccessLevel)))
TIVRAK_JSON_DESCRIBE(APIAccessRequest, .Field("allAccessibleApis", &APIAccessRequest::AllAccessibleAPIs)
                                           .Field("apis", &APIAccessRequest::APIs))
TIVRAK_JSON_DESCRIBE(ClientGroupRequestItem, .Fields(TIVRAK_JSON_MEMBERS(GroupID, RoleID, Subgroups)))
TIVRAK_JSON_DESCRIBE(GroupAccessRequest, .Fields(TIVRAK_JSON_MEMBERS(CloneAuthorizedUserGroups, Groups)))
TIVRAK_JSON_DESCRIBE(IPACL, .Fields(TIVRAK_JSON_MEMBERS(CIDR, Enable)))
TIVRAK_JSON_DESCRIBE(CPCodeAccess, .Field("allCurrentAndNewCpcodes", &CPCodeAccess::AllCurrentAndNewCPCodes)
                                       .Field("cpcodes", &CPCodeAccess::CPCodes))
TIVRAK_JSON_DESCRIBE(PurgeOptions, .Fields(TIVRAK_JSON_MEMBERS(CanPurgeByCacheTag))
                                       .Field("canPurgeByCpcode", &PurgeOptions::CanPurgeByCPCode)
                                       .Field("cpcodeAccess", &PurgeOptions::CPCodeAccess))

TIVRAK_JSON_DESCRIBE(CreateAPIClientRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(AllowAccountSwitch, APIAccess, AuthorizedUsers,
                                                 CanAutoCreateCredential, ClientDescription, ClientName,
                                                 ClientType, CreateCredential, GroupAccess))
                         .Field("ipAcl", &CreateAPIClientRequest::IPACL, kOmitEmpty)
                         .Fields(TIVRAK_JSON_MEMBERS(NotificationEmails))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(PurgeOptions)))
TIVRAK_JSON_DESCRIBE(UpdateAPIClientRequestBody,
                     .Fields(TIVRAK_JSON_MEMBERS(AllowAccountSwitch, APIAccess, AuthorizedUsers,
                                                 CanAutoCreateCredential, ClientDescription, ClientName,
                                                 ClientType, GroupAccess))
                         .Field("ipAcl", &UpdateAPIClientRequestBody::IPACL, kOmitEmpty)
                         .Fields(TIVRAK_JSON_MEMBERS(NotificationEmails))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(PurgeOptions)))
TIVRAK_JSON_DESCRIBE(UpdateCredentialRequestBody, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Description))
                                                      .Fields(TIVRAK_JSON_MEMBERS(ExpiresOn, Status)))

TIVRAK_JSON_DESCRIBE(APIClientActions,
                     .Fields(TIVRAK_JSON_MEMBERS(Delete, DeactivateAll, Edit))
                         .Field("editApis", &APIClientActions::EditAPIs)
                         .Fields(TIVRAK_JSON_MEMBERS(EditAuth, EditGroups))
                         .Field("editIpAcl", &APIClientActions::EditIPACL)
                         .Fields(TIVRAK_JSON_MEMBERS(EditSwitchAccount, Lock, Transfer, Unlock)))
TIVRAK_JSON_DESCRIBE(ListAPIClientsActions,
                     .Fields(TIVRAK_JSON_MEMBERS(Delete, DeactivateAll, Edit, Lock, Transfer, Unlock)))
TIVRAK_JSON_DESCRIBE(API, .Fields(TIVRAK_JSON_MEMBERS(AccessLevel, APIID, APIName, Description))
                              .Field("documentationUrl", &API::DocumentationURL)
                              .Field("endPoint", &API::Endpoint))
TIVRAK_JSON_DESCRIBE(APIAccess,
                     .Field("allAccessibleApis", &APIAccess::AllAccessibleAPIs).Field("apis", &APIAccess::APIs))
TIVRAK_JSON_DESCRIBE(ClientGroup, .Fields(TIVRAK_JSON_MEMBERS(GroupID, GroupName, IsBlocked, ParentGroupID,
                                                              RoleDescription, RoleID, RoleName, Subgroups)))
TIVRAK_JSON_DESCRIBE(GroupAccess, .Fields(TIVRAK_JSON_MEMBERS(CloneAuthorizedUserGroups, Groups)))
TIVRAK_JSON_DESCRIBE(CredentialActions, .Fields(TIVRAK_JSON_MEMBERS(Deactivate, Delete, Activate,
                                                                    EditDescription, EditExpiration)))
TIVRAK_JSON_DESCRIBE(CreateAPIClientCredential,
                     .Fields(TIVRAK_JSON_MEMBERS(Actions, ClientToken, ClientSecret, CreatedOn, CredentialID,
                                                 Description, ExpiresOn, Status)))
TIVRAK_JSON_DESCRIBE(APIClientCredential,
                     .Fields(TIVRAK_JSON_MEMBERS(Actions, ClientToken, CreatedOn, CredentialID, Description,
                                                 ExpiresOn, Status)))

namespace {

// The two full API-client answers share one field list.
template <typename R>
const json::RecordType* DescribeAPIClient(const char* name) {
  return json::Describe<R>(name)
      .Fields(TIVRAK_JSON_MEMBERS_OF(R, AccessToken, Actions, ActiveCredentialCount, AllowAccountSwitch,
                                     APIAccess, AuthorizedUsers, BaseURL, CanAutoCreateCredential,
                                     ClientDescription, ClientID, ClientName, ClientType, CreatedBy,
                                     CreatedDate, Credentials, GroupAccess))
      .Field("ipAcl", &R::IPACL)
      .Fields(TIVRAK_JSON_MEMBERS_OF(R, IsLocked, NotificationEmails, PurgeOptions))
      .Build();
}

// Lock and unlock answer with the short form; list items add the actions.
template <typename R>
json::Describe<R> ShortAPIClientTail(json::Describe<R> d) {
  return std::move(d).Fields(
      TIVRAK_JSON_MEMBERS_OF(R, ActiveCredentialCount, AllowAccountSwitch, AuthorizedUsers,
                             CanAutoCreateCredential, ClientDescription, ClientID, ClientName, ClientType,
                             CreatedBy, CreatedDate, IsLocked, NotificationEmails, ServiceConsumerToken));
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
                             .Fields(TIVRAK_JSON_MEMBERS_OF(LockAPIClientResponse, AccessToken)))
          .Build();
  return *t;
}
const json::RecordType& ListAPIClientsItem::JsonType() {
  static const json::RecordType* const t =
      ShortAPIClientTail(json::Describe<ListAPIClientsItem>("ListAPIClientsItem")
                             .Fields(TIVRAK_JSON_MEMBERS_OF(ListAPIClientsItem, AccessToken, Actions)))
          .Build();
  return *t;
}
TIVRAK_JSON_DESCRIBE(Credential,
                     .Fields(TIVRAK_JSON_MEMBERS(ClientToken, CreatedOn, CredentialID, Description, ExpiresOn,
                                                 Status, MaxAllowedExpiry, Actions)))

TIVRAK_JSON_DESCRIBE(CreateCredentialResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ClientSecret, ClientToken, CreatedOn, CredentialID,
                                                 Description, ExpiresOn, Status)))
TIVRAK_JSON_DESCRIBE(UpdateCredentialResponse, .Fields(TIVRAK_JSON_MEMBERS(Status, ExpiresOn, Description)))

TIVRAK_JSON_DESCRIBE(MovePropertyRequestBody, .Fields(TIVRAK_JSON_MEMBERS(DestinationGroupID, SourceGroupID)))
TIVRAK_JSON_DESCRIBE(BlockUserItem, .Fields(TIVRAK_JSON_MEMBERS(UIIdentityID)))
TIVRAK_JSON_DESCRIBE(PropertyActions, .Fields(TIVRAK_JSON_MEMBERS(Move)))
TIVRAK_JSON_DESCRIBE(Property, .Fields(TIVRAK_JSON_MEMBERS(PropertyID, PropertyName, PropertyTypeDescription,
                                                           GroupID, GroupName, Actions)))
TIVRAK_JSON_DESCRIBE(GetPropertyResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ARLConfigFile, CreatedBy, CreatedDate, GroupID, GroupName,
                                                 ModifiedBy, ModifiedDate, PropertyID, PropertyName)))
TIVRAK_JSON_DESCRIBE(UsersForProperty,
                     .Fields(TIVRAK_JSON_MEMBERS(FirstName, IsBlocked, LastName, UIIdentityID, UIUserName)))

TIVRAK_JSON_DESCRIBE(CreateCIDRBlockRequest, .Fields(TIVRAK_JSON_MEMBERS(CIDRBlock))
                                                 .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Comments))
                                                 .Fields(TIVRAK_JSON_MEMBERS(Enabled)))
TIVRAK_JSON_DESCRIBE(UpdateCIDRBlockRequestBody, .Fields(TIVRAK_JSON_MEMBERS(CIDRBlock))
                                                     .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Comments))
                                                     .Fields(TIVRAK_JSON_MEMBERS(Enabled)))
TIVRAK_JSON_DESCRIBE(CIDRBlockItem,
                     .Fields(TIVRAK_JSON_MEMBERS(Actions, CIDRBlock, CIDRBlockID, Comments, CreatedBy,
                                                 CreatedDate, Enabled, ModifiedBy, ModifiedDate)))
TIVRAK_JSON_DESCRIBE(GetIPAllowlistStatusResponse, .Fields(TIVRAK_JSON_MEMBERS(Enabled)))

TIVRAK_JSON_DESCRIBE(GroupRequest, .Fields(TIVRAK_JSON_MEMBERS(GroupName)))
TIVRAK_JSON_DESCRIBE(MoveGroupRequest, .Fields(TIVRAK_JSON_MEMBERS(SourceGroupID, DestinationGroupID)))
TIVRAK_JSON_DESCRIBE(ListAllowedCPCodesRequestBody, .Fields(TIVRAK_JSON_MEMBERS(ClientType, Groups)))
TIVRAK_JSON_DESCRIBE(Group, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Actions))
                                .Fields(TIVRAK_JSON_MEMBERS(CreatedBy, CreatedDate, GroupID, GroupName,
                                                            ModifiedBy, ModifiedDate, ParentGroupID))
                                .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(SubGroups)))
TIVRAK_JSON_DESCRIBE(GroupUser, .Fields(TIVRAK_JSON_MEMBERS(AccountID, Email, FirstName))
                                    .Field("uiIdentityId", &GroupUser::IdentityID)
                                    .Fields(TIVRAK_JSON_MEMBERS(LastLoginDate, LastName))
                                    .Field("uiUserName", &GroupUser::UserName))
TIVRAK_JSON_DESCRIBE(AuthorizedUser,
                     .Fields(TIVRAK_JSON_MEMBERS(FirstName, LastName, Username, Email, UIIdentityID)))
TIVRAK_JSON_DESCRIBE(AllowedAPI, .Fields(TIVRAK_JSON_MEMBERS(AccessLevels, APIID, APIName, Description))
                                     .Field("documentationUrl", &AllowedAPI::DocumentationURL)
                                     .Fields(TIVRAK_JSON_MEMBERS(Endpoint, HasAccess, ServiceProviderID)))
TIVRAK_JSON_DESCRIBE(AccessibleSubGroup,
                     .Fields(TIVRAK_JSON_MEMBERS(GroupID, GroupName, ParentGroupID, SubGroups)))
TIVRAK_JSON_DESCRIBE(AccessibleGroup, .Fields(TIVRAK_JSON_MEMBERS(GroupID, RoleID, GroupName, RoleName,
                                                                  IsBlocked, RoleDescription, SubGroups)))

TIVRAK_JSON_DESCRIBE(
    UserBasicInfo,
    .Fields(TIVRAK_JSON_MEMBERS(FirstName, LastName))
        .Field("uiUserName", &UserBasicInfo::UserName, kOmitEmpty)
        .Fields(TIVRAK_JSON_MEMBERS(Email))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Phone, TimeZone))
        .Fields(TIVRAK_JSON_MEMBERS(JobTitle, TFAEnabled))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(SecondaryEmail, MobilePhone, Address, City, State, ZipCode))
        .Fields(TIVRAK_JSON_MEMBERS(Country))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(ContactType, PreferredLanguage, SessionTimeOut))
        .Fields(TIVRAK_JSON_MEMBERS(AdditionalAuthentication)))
TIVRAK_JSON_DESCRIBE(UserActions,
                     .Fields(TIVRAK_JSON_MEMBERS(APIClient, Delete, Edit, IsCloneable, ResetPassword,
                                                 ThirdPartyAccess, CanEditTFA, CanEditMFA, CanEditNone,
                                                 EditProfile, EditRole, CanGenerateBypassCode)))
TIVRAK_JSON_DESCRIBE(UserNotificationOptions,
                     .Field("newUserNotification", &UserNotificationOptions::NewUser)
                         .Fields(TIVRAK_JSON_MEMBERS(PasswordExpiry, Proactive, Upgrade))
                         .Field("apiClientCredentialExpiryNotification",
                                &UserNotificationOptions::APIClientCredentialExpiry))
TIVRAK_JSON_DESCRIBE(UserNotifications, .Field("enableEmailNotifications", &UserNotifications::EnableEmail)
                                            .Fields(TIVRAK_JSON_MEMBERS(Options)))
TIVRAK_JSON_DESCRIBE(AuthGrant, .Fields(TIVRAK_JSON_MEMBERS(GroupID, GroupName, IsBlocked, RoleDescription))
                                    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(RoleID))
                                    .Fields(TIVRAK_JSON_MEMBERS(RoleName))
                                    .Field("subGroups", &AuthGrant::Subgroups, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(AuthGrantRequest, .Fields(TIVRAK_JSON_MEMBERS(GroupID, IsBlocked))
                                           .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(RoleID))
                                           .Field("subGroups", &AuthGrantRequest::Subgroups, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(User, .Base<UserBasicInfo>()
                               .Field("uiIdentityId", &User::IdentityID)
                               .Fields(TIVRAK_JSON_MEMBERS(IsLocked, LastLoginDate, PasswordExpiryDate,
                                                           TFAConfigured, EmailUpdatePending))
                               .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(AuthGrants))
                               .Fields(TIVRAK_JSON_MEMBERS(Notifications))
                               .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Actions))
                               .Fields(TIVRAK_JSON_MEMBERS(UserStatus, AccountID,
                                                           AdditionalAuthenticationConfigured)))
TIVRAK_JSON_DESCRIBE(UserListItem,
                     .Fields(TIVRAK_JSON_MEMBERS(FirstName, LastName))
                         .Field("uiUserName", &UserListItem::UserName, kOmitEmpty)
                         .Fields(TIVRAK_JSON_MEMBERS(Email, TFAEnabled))
                         .Field("uiIdentityId", &UserListItem::IdentityID)
                         .Fields(TIVRAK_JSON_MEMBERS(IsLocked, LastLoginDate, TFAConfigured, AccountID))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Actions, AuthGrants))
                         .Fields(TIVRAK_JSON_MEMBERS(AdditionalAuthentication,
                                                     AdditionalAuthenticationConfigured)))
TIVRAK_JSON_DESCRIBE(CreateUserRequest,
                     .Base<UserBasicInfo>().Fields(kOmitEmpty,
                                                   TIVRAK_JSON_MEMBERS(AuthGrants, Notifications)))
TIVRAK_JSON_DESCRIBE(ResetUserPasswordResponse, .Fields(TIVRAK_JSON_MEMBERS(NewPassword)))
TIVRAK_JSON_DESCRIBE(SetUserPasswordRequest, .Fields(TIVRAK_JSON_MEMBERS(NewPassword)))

TIVRAK_JSON_DESCRIBE(RoleGrantedRole, .Field("grantedRoleDescription", &RoleGrantedRole::Description, kOmitEmpty)
                                          .Field("grantedRoleId", &RoleGrantedRole::RoleID)
                                          .Field("grantedRoleName", &RoleGrantedRole::RoleName))
TIVRAK_JSON_DESCRIBE(RoleUser, .Fields(TIVRAK_JSON_MEMBERS(AccountID, Email, FirstName, LastLoginDate,
                                                           LastName, UIIdentityID)))
TIVRAK_JSON_DESCRIBE(Role, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Actions))
                               .Fields(TIVRAK_JSON_MEMBERS(CreatedBy, CreatedDate))
                               .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(GrantedRoles))
                               .Fields(TIVRAK_JSON_MEMBERS(ModifiedBy, ModifiedDate, RoleDescription, RoleID,
                                                           RoleName))
                               .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Users))
                               .Field("type", &Role::RoleType))
TIVRAK_JSON_DESCRIBE(GrantedRoleID, .Field("grantedRoleId", &GrantedRoleID::ID))
TIVRAK_JSON_DESCRIBE(CreateRoleRequest,
                     .Field("roleName", &CreateRoleRequest::Name, kOmitEmpty)
                         .Field("roleDescription", &CreateRoleRequest::Description, kOmitEmpty)
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(GrantedRoles)))
TIVRAK_JSON_DESCRIBE(RoleRequest, .Field("roleName", &RoleRequest::Name, kOmitEmpty)
                                      .Field("roleDescription", &RoleRequest::Description, kOmitEmpty)
                                      .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(GrantedRoles)))

TIVRAK_JSON_DESCRIBE(GetPasswordPolicyResponse,
                     .Field("caseDif", &GetPasswordPolicyResponse::CaseDiff)
                         .Fields(TIVRAK_JSON_MEMBERS(MaxRepeating, MinDigits, MinLength, MinLetters,
                                                     MinNonAlpha, MinReuse))
                         .Field("pwclass", &GetPasswordPolicyResponse::PwClass)
                         .Fields(TIVRAK_JSON_MEMBERS(RotateFrequency)))
TIVRAK_JSON_DESCRIBE(
    Timezone, .Fields(TIVRAK_JSON_MEMBERS(Description, Offset, Posix)).Field("timezone", &Timezone::Zone))
TIVRAK_JSON_DESCRIBE(AccountSwitchKey, .Fields(TIVRAK_JSON_MEMBERS(AccountName))
                                           .Field("accountSwitchKey", &AccountSwitchKey::Key))

// ---- validation ----

namespace {

v::Rule CIDR(const std::string& value) {
  return v::By([&value] { return ValidateCIDR(value); }, {"192.0.2.0/33"});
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
