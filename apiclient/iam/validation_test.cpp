// Invalid requests: nothing is sent, the text names every offending field, and only the package's
// "struct validation" value can be matched.
#include <gtest/gtest.h>

#include <functional>

#include "apiclient/iam/iam.h"
#include "apiclient/iam/test_records.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::iam {
namespace {

using tivrak::testing::apitest::Platform;

Context Ctx() { return Context::Background(); }

template <typename T>
Status Drop(const Result<T>& r) {
  return r.ok() ? Ok() : Status(r.error());
}

UpdateAPIClientRequestBody ValidUpdateBody() {
  UpdateAPIClientRequestBody b;
  b.ClientName = "n";
  b.AuthorizedUsers = {"jdoe"};
  b.ClientType = kAPIClientClientType;
  b.APIAccess.AllAccessibleAPIs = true;
  b.GroupAccess.CloneAuthorizedUserGroups = true;
  return b;
}

struct Case {
  std::string name;
  std::function<Status(ClientRecord&)> call;
  const tivrak::Error* sentinel;
  std::string text;
};

const std::string kAccessLevels =
    "Must be one of: 'READ-ONLY', 'READ-WRITE', 'READ', 'CREDENTIAL-READ-ONLY' or 'CREDENTIAL-READ-WRITE'";
const std::string kLookupTypes = "Must be one of: 'CLIENT' or 'USER_CLIENT' or 'SERVICE_ACCOUNT'";

std::vector<Case> Cases() {
  const Time expiry = *ParseRFC3339("2026-01-02T03:04:05Z");
  return {
      // API clients and credentials
      {"empty API client",
       [](ClientRecord& c) { return Drop(c.CreateAPIClient(Ctx(), {})); }, &ErrCreateAPIClient,
       "create api client: struct validation:\nAPIAccess: {\n\tAPIs: cannot be blank\n}\nAuthorizedUsers: cannot be "
       "blank\nClientType: cannot be blank\nGroupAccess: {\n\tGroups: cannot be blank\n}"},
      {"API items and groups are checked even when all are granted",
       [](ClientRecord& c) {
         CreateAPIClientRequest r = fixtures::ValidCreateAPIClient();
         r.ClientType = "OWNER";
         r.APIAccess.APIs = {{5, "WRITE"}, {0, kReadLevel}};
         r.GroupAccess.Groups = {{0, 2, {}}};
         return Drop(c.CreateAPIClient(Ctx(), r));
       },
       &ErrCreateAPIClient,
       "create api client: struct validation:\nAPIAccess: {\n\tAPIs[0]: {\n\t\tAccessLevel: value 'WRITE' is invalid. " +
           kAccessLevels +
           "\n\t}\n\tAPIs[1]: {\n\t\tAPIID: cannot be blank\n\t}\n}\nClientType: value 'OWNER' is invalid. Must be one "
           "of: 'CLIENT', 'SERVICE_ACCOUNT' or 'USER_CLIENT'\nGroupAccess: {\n\tGroups[0]: {\n\t\tGroupID: cannot be "
           "blank\n\t}\n}"},
      {"purge by CP code without a list",
       [](ClientRecord& c) {
         CreateAPIClientRequest r = fixtures::ValidCreateAPIClient();
         r.PurgeOptions = PurgeOptions{};
         return Drop(c.CreateAPIClient(Ctx(), r));
       },
       &ErrCreateAPIClient,
       "create api client: struct validation:\nPurgeOptions: {\n\tCPCodeAccess: {\n\t\tCPCodes: is required\n\t}\n}"},
      {"update without a name",
       [](ClientRecord& c) {
         UpdateAPIClientRequest r{"", ValidUpdateBody()};
         r.Body.ClientName.clear();
         return Drop(c.UpdateAPIClient(Ctx(), r));
       },
       &ErrUpdateAPIClient, "update api client: struct validation:\nBody: {\n\tClientName: cannot be blank\n}"},
      {"unlock without a client", [](ClientRecord& c) { return Drop(c.UnlockAPIClient(Ctx(), {""})); },
       &ErrUnlockAPIClient, "unlock api client: struct validation:\nClientID: cannot be blank"},
      {"credential update without status",
       [=](ClientRecord& c) { return Drop(c.UpdateCredential(Ctx(), {9, "", {"", expiry, ""}})); },
       &ErrUpdateCredential, "update credential: struct validation: Body: {\n\tStatus: cannot be blank\n}"},
      {"credential update with nothing",
       [](ClientRecord& c) { return Drop(c.UpdateCredential(Ctx(), {0, "", {"", {}, "OLD"}})); }, &ErrUpdateCredential,
       "update credential: struct validation: Body: {\n\tExpiresOn: cannot be blank\n\tStatus: value 'OLD' is "
       "invalid. Must be one of: 'ACTIVE', 'INACTIVE' or 'DELETED'\n}\nCredentialID: cannot be blank"},
      {"get credential 0", [](ClientRecord& c) { return Drop(c.GetCredential(Ctx(), {0, "c1", false})); },
       &ErrGetCredential, "get credential: struct validation: CredentialID: cannot be blank"},
      {"delete credential 0", [](ClientRecord& c) { return c.DeleteCredential(Ctx(), {0, ""}); }, &ErrDeleteCredential,
       "delete credential: struct validation: CredentialID: cannot be blank"},
      {"deactivate credential 0", [](ClientRecord& c) { return c.DeactivateCredential(Ctx(), {0, ""}); },
       &ErrDeactivateCredential, "deactivate credential: struct validation: CredentialID: cannot be blank"},

      // properties
      {"users of a property", [](ClientRecord& c) { return Drop(c.ListUsersForProperty(Ctx(), {0, "everyone"})); },
       &ErrListUsersForProperty,
       "list users for property: struct validation:\nPropertyID: cannot be blank\nUserType: value 'everyone' is "
       "invalid. Must be one of: 'all', 'assigned' or 'blocked'"},
      {"property without group", [](ClientRecord& c) { return Drop(c.GetProperty(Ctx(), {7, 0})); }, &ErrGetProperty,
       "get property: struct validation:\nGroupID: cannot be blank"},
      {"move without groups", [](ClientRecord& c) { return c.MoveProperty(Ctx(), {0, {0, 0}}); }, &ErrMoveProperty,
       "move property: struct validation: Body: {\n\tDestinationGroupID: cannot be blank\n\tSourceGroupID: cannot be "
       "blank\n}\nPropertyID: cannot be blank"},
      {"block nobody", [](ClientRecord& c) { return Drop(c.BlockUsers(Ctx(), {7, {}})); }, &ErrBlockUsers,
       "block users: struct validation: Body: cannot be blank"},
      {"block a user without ID", [](ClientRecord& c) { return Drop(c.BlockUsers(Ctx(), {7, {{"u1"}, {""}}})); },
       &ErrBlockUsers, "block users: struct validation: Body[1]: {\n\tUIIdentityID: cannot be blank\n}"},
      {"map by id", [](ClientRecord& c) { return Drop(c.MapPropertyIDToName(Ctx(), {0, 0})); }, &ErrMapPropertyIDToName,
       "map property by id: struct validation:\nGroupID: cannot be blank\nPropertyID: cannot be blank"},
      {"map by name", [](ClientRecord& c) { return Drop(c.MapPropertyNameToID(Ctx(), "")); }, &ErrMapPropertyNameToID,
       "map property by name: struct validation:\n name cannot be blank"},
      {"blocked properties", [](ClientRecord& c) { return Drop(c.ListBlockedProperties(Ctx(), {"", 0})); },
       &ErrListBlockedProperties,
       "list blocked properties: struct validation:\nGroupID: cannot be blank\nIdentityID: cannot be blank"},
      {"update blocked properties", [](ClientRecord& c) { return Drop(c.UpdateBlockedProperties(Ctx(), {"", 3, {}})); },
       &ErrUpdateBlockedProperties, "update blocked properties: struct validation:\nIdentityID: cannot be blank"},

      // CIDR blocks
      {"empty block", [](ClientRecord& c) { return Drop(c.CreateCIDRBlock(Ctx(), {"", {}, false})); },
       &ErrCreateCIDRBlock, "create CIDR block: struct validation: CIDRBlock: cannot be blank"},
      {"block without prefix", [](ClientRecord& c) { return Drop(c.CreateCIDRBlock(Ctx(), {"10.0.0.0", {}, false})); },
       &ErrCreateCIDRBlock, "create CIDR block: struct validation: CIDRBlock: invalid CIDR address: 10.0.0.0"},
      {"block ID 0", [](ClientRecord& c) { return Drop(c.GetCIDRBlock(Ctx(), {0, false})); }, &ErrGetCIDRBlock,
       "get CIDR block: struct validation: CIDRBlockID: cannot be blank"},
      {"negative block ID", [](ClientRecord& c) { return c.DeleteCIDRBlock(Ctx(), {-5}); }, &ErrDeleteCIDRBlock,
       "delete CIDR block: struct validation: CIDRBlockID: must be no less than 1"},
      {"bad block in an update",
       [](ClientRecord& c) { return Drop(c.UpdateCIDRBlock(Ctx(), {-5, {"10.0.0.0/33", {}, true}})); },
       &ErrUpdateCIDRBlock,
       "update CIDR block: struct validation: Body: {\n\tCIDRBlock: invalid CIDR address: 10.0.0.0/33\n}\nCIDRBlockID: "
       "must be no less than 1"},
      {"validate a wide IPv6 prefix", [](ClientRecord& c) { return c.ValidateCIDRBlock(Ctx(), {"2001:db8::/129"}); },
       &ErrValidateCIDRBlock, "validate CIDR block: struct validation: CIDRBlock: invalid CIDR address: 2001:db8::/129"},

      // groups and look-ups
      {"group 0", [](ClientRecord& c) { return Drop(c.GetGroup(Ctx(), {0, false})); }, &ErrGetGroup,
       "get group: struct validation:\nGroupID: cannot be blank"},
      {"create group with nothing", [](ClientRecord& c) { return Drop(c.CreateGroup(Ctx(), {0, ""})); },
       &ErrCreateGroup, "create group: struct validation:\nGroupID: cannot be blank; GroupName: cannot be blank."},
      {"rename to nothing", [](ClientRecord& c) { return Drop(c.UpdateGroupName(Ctx(), {11, ""})); },
       &ErrUpdateGroupName, "update group name: struct validation:\nGroupName: cannot be blank."},
      {"remove group 0", [](ClientRecord& c) { return c.RemoveGroup(Ctx(), {0}); }, &ErrRemoveGroup,
       "remove group: struct validation:\nGroupID: cannot be blank"},
      {"move group nowhere", [](ClientRecord& c) { return c.MoveGroup(Ctx(), {0, 0}); }, &ErrMoveGroup,
       "move group: struct validation:\nDestinationGroupID: cannot be blank\nSourceGroupID: cannot be blank"},
      {"affected users of another kind",
       [](ClientRecord& c) { return Drop(c.ListAffectedUsers(Ctx(), {7, 5, "everyone"})); }, &ErrListAffectedUsers,
       "list affected users: struct validation:\nUserType: must be a valid value"},
      {"service account without groups",
       [](ClientRecord& c) { return Drop(c.ListAllowedCPCodes(Ctx(), {"jdoe", {kServiceAccountClientType, {}}})); },
       &ErrListAllowedCPCodes, "list allowed CP codes: struct validation:\nBody: {\n\tGroups: cannot be blank\n}"},
      {"CP codes with nothing", [](ClientRecord& c) { return Drop(c.ListAllowedCPCodes(Ctx(), {})); },
       &ErrListAllowedCPCodes,
       "list allowed CP codes: struct validation:\nBody: {\n\tClientType: cannot be blank\n}\nUserName: cannot be blank"},
      {"CP codes for another client type with a bad group",
       [](ClientRecord& c) { return Drop(c.ListAllowedCPCodes(Ctx(), {"jdoe", {"OWNER", {{0, 0, {}}}}})); },
       &ErrListAllowedCPCodes,
       "list allowed CP codes: struct validation:\nBody: {\n\tClientType: value 'OWNER' is invalid. " + kLookupTypes +
           "\n\tGroups[0]: {\n\t\tGroupID: cannot be blank\n\t\tRoleID: cannot be blank\n\t}\n}"},
      {"allowed APIs", [](ClientRecord& c) { return Drop(c.ListAllowedAPIs(Ctx(), {"", "OWNER", false})); },
       &ErrListAllowedAPIs,
       "list allowed APIs: struct validation:\nClientType: value 'OWNER' is invalid. " + kLookupTypes +
           "\nUserName: cannot be blank"},
      {"accessible groups", [](ClientRecord& c) { return Drop(c.ListAccessibleGroups(Ctx(), {""})); },
       &ErrListAccessibleGroups, "list accessible groups: struct validation:\nUserName: cannot be blank"},

      // users
      {"empty user", [](ClientRecord& c) { return Drop(c.CreateUser(Ctx(), {})); }, &ErrCreateUser,
       "create user: struct validation:\nAdditionalAuthentication: cannot be blank\nAuthGrants: cannot be "
       "blank\nCountry: cannot be blank\nEmail: cannot be blank\nFirstName: cannot be blank\nLastName: cannot be "
       "blank"},
      {"user with SMS and no at sign",
       [](ClientRecord& c) {
         CreateUserRequest r;
         r.FirstName = "Ann";
         r.LastName = "Lee";
         r.Country = "Canada";
         r.Email = "ann.example.com";
         r.AdditionalAuthentication = "SMS";
         r.AuthGrants = {{1, false, 2, {}}};
         return Drop(c.CreateUser(Ctx(), r));
       },
       &ErrCreateUser,
       "create user: struct validation:\nAdditionalAuthentication: value 'SMS' is invalid. Must be one of: 'MFA', "
       "'TFA' or 'NONE'\nEmail: must be a valid email address"},
      {"user without ID", [](ClientRecord& c) { return Drop(c.GetUser(Ctx(), {})); }, &ErrGetUser,
       "get user: struct validation:\nIdentityID: cannot be blank"},
      {"remove nobody", [](ClientRecord& c) { return c.RemoveUser(Ctx(), {""}); }, &ErrRemoveUser,
       "remove user: struct validation:\nuiIdentity: cannot be blank"},
      {"no grants", [](ClientRecord& c) { return Drop(c.UpdateUserAuthGrants(Ctx(), {"u1", {}})); },
       &ErrUpdateUserAuthGrants, "update user auth grants: struct validation:\nAuthGrants: cannot be blank"},
      {"empty profile", [](ClientRecord& c) { return Drop(c.UpdateUserInfo(Ctx(), {})); }, &ErrUpdateUserInfo,
       "update user info: struct validation:\nCountry: cannot be blank\nFirstName: cannot be blank\nIdentityID: cannot "
       "be blank\nLastName: cannot be blank\nPreferredLanguage: cannot be blank\nSessionTimeOut: cannot be "
       "blank\nTimeZone: cannot be blank"},
      {"session time-out zero",
       [](ClientRecord& c) {
         UpdateUserInfoRequest r = fixtures::ValidUserInfo();
         r.User.SessionTimeOut = 0;
         return Drop(c.UpdateUserInfo(Ctx(), r));
       },
       &ErrUpdateUserInfo, "update user info: struct validation:\nSessionTimeOut: cannot be blank"},
      {"no notifications", [](ClientRecord& c) { return Drop(c.UpdateUserNotifications(Ctx(), {"u1", {}})); },
       &ErrUpdateUserNotifications, "update user notifications: struct validation:\nNotifications: cannot be blank"},
      {"no method", [](ClientRecord& c) { return c.UpdateMFA(Ctx(), {"u1", ""}); }, &ErrUpdateMFA,
       "update user's authentication method: struct validation:\nValue: cannot be blank"},
      {"SMS method", [](ClientRecord& c) { return c.UpdateMFA(Ctx(), {"", "SMS"}); }, &ErrUpdateMFA,
       "update user's authentication method: struct validation:\nValue: value 'SMS' is invalid. Must be one of: 'MFA', "
       "'TFA' or 'NONE'"},
      {"lock nobody", [](ClientRecord& c) { return c.LockUser(Ctx(), {""}); }, &ErrLockUser,
       "lock user: struct validation:\nIdentityID: cannot be blank"},
      {"unlock nobody", [](ClientRecord& c) { return c.UnlockUser(Ctx(), {""}); }, &ErrUnlockUser,
       "unlock user: struct validation:\nIdentityID: cannot be blank"},
      {"reset nobody", [](ClientRecord& c) { return Drop(c.ResetUserPassword(Ctx(), {"", true})); },
       &ErrResetUserPassword, "reset user password: struct validation:\nIdentityID: cannot be blank"},
      {"no password", [](ClientRecord& c) { return c.SetUserPassword(Ctx(), {"", ""}); }, &ErrSetUserPassword,
       "set user password: struct validation:\nIdentityID: cannot be blank\nNewPassword: cannot be blank"},

      // roles and look-ups
      {"empty role", [](ClientRecord& c) { return Drop(c.CreateRole(Ctx(), {})); }, &ErrCreateRole,
       "create a role: struct validation:\nDescription: cannot be blank\nGrantedRoles: cannot be blank\nName: cannot "
       "be blank"},
      {"role 0", [](ClientRecord& c) { return Drop(c.GetRole(Ctx(), {})); }, &ErrGetRole,
       "get a role: struct validation:\nID: cannot be blank"},
      {"update role 0", [](ClientRecord& c) { return Drop(c.UpdateRole(Ctx(), {})); }, &ErrUpdateRole,
       "update a role: struct validation:\nID: cannot be blank"},
      {"delete role 0", [](ClientRecord& c) { return c.DeleteRole(Ctx(), {}); }, &ErrDeleteRole,
       "delete a role: struct validation:\nID: cannot be blank"},
      {"states of no country", [](ClientRecord& c) { return Drop(c.ListStates(Ctx(), {})); }, &ErrListStates,
       "list states: struct validation:\nCountry: cannot be blank"},
  };
}

TEST(ValidationTest, InvalidRequestsAreNotSent) {
  Platform p;
  auto client = Client(p.session);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Status st = c.call(*client);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(), c.text);
    EXPECT_TRUE(Is(st.error(), ErrStructValidation));
    EXPECT_FALSE(Is(st.error(), *c.sentinel)) << "only the struct-validation value is matchable";
  }
  EXPECT_EQ(p.fp.RequestCount(), 0u);
}

// Optional parts that are left out, or granted wholesale, need nothing more.
TEST(ValidationTest, WhatMayBeLeftOut) {
  CreateAPIClientRequest r = fixtures::ValidCreateAPIClient();
  r.PurgeOptions = PurgeOptions{};
  r.PurgeOptions->CPCodeAccess.CPCodes = json::List<int64_t>::Empty();
  EXPECT_TRUE(r.Validate().ok()) << "an empty CP-code list is a list";
  r.PurgeOptions->CPCodeAccess.CPCodes.SetNull();
  r.PurgeOptions->CPCodeAccess.AllCurrentAndNewCPCodes = true;
  EXPECT_TRUE(r.Validate().ok()) << "all CP codes need no list";

  UpdateAPIClientRequestBody b = ValidUpdateBody();
  b.AuthorizedUsers.clear();
  EXPECT_FALSE(b.Validate().ok()) << "the update checks what the create checks";

  UpdateUserInfoRequest info = fixtures::ValidUserInfo();
  EXPECT_TRUE(info.Validate().ok()) << "e-mail and authentication are not checked on update";

  AuthGrant g;
  g.GroupID = 1;
  g.RoleID = 0;
  ASSERT_FALSE(g.Validate().ok());
  EXPECT_EQ(g.Validate().error().Message(), "RoleID: cannot be blank.") << "a present zero role is still blank";
}

TEST(ValidationTest, CIDRNotation) {
  for (const char* ok : {"10.1.2.3/8", "0.0.0.0/0", "192.168.0.0/016", "2001:db8::/32", "::/0", "::ffff:10.0.0.0/100",
                         "2001:DB8::1/128"}) {
    EXPECT_TRUE(ValidateCIDR(ok).ok()) << ok;
  }
  for (const char* bad : {"10.0.0.0", "10.0.0.0/", "10.0.0.0/33", "2001:db8::/129", "010.0.0.0/8", "10.0.0/8",
                          "256.0.0.0/8", "10.0.0.0/+8", "10.0.0.0/8 ", " 10.0.0.0/8", "fe80::1%eth0/64",
                          "1:2:3:4:5:6:7::8/64", "2001:db8::g/32", "/8", "10.0.0.0/99999999999"}) {
    Status st = ValidateCIDR(bad);
    ASSERT_FALSE(st.ok()) << bad;
    EXPECT_EQ(st.error().Message(), std::string("invalid CIDR address: ") + bad);
  }
  // The whole address counts, not only what comes before a NUL byte.
  for (std::string_view bad : {std::string_view("10.0.0.0\0x/8", 12), std::string_view("::1\0/64", 7)}) {
    EXPECT_FALSE(ValidateCIDR(bad).ok()) << bad.substr(0, bad.find('\0'));
  }
}

}  // namespace
}  // namespace tivrak::apiclient::iam
