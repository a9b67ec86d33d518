// Every operation against the local platform: what goes on the wire, what comes back decoded, and
// that any answer but the accepted one is an API error.
#include <gtest/gtest.h>

#include "apiclient/iam/iam.h"
#include "apiclient/iam/test_records.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::iam {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Encoded;

Context Ctx() { return Context::Background(); }

// The two times differ in form: this one is UTC with Z, while kT2 has a +01:00 offset and stands
// for 03:05:06Z. The sample answers mix them, so both forms pass through decoding and encoding.
constexpr const char* kT1 = "2024-01-02T03:04:05Z";
constexpr const char* kT2 = "2024-02-03T04:05:06+01:00";

// A fragment, not a document: one member with its trailing comma and no outer braces. Whatever is
// joined after it must be another member, as authorizedUsers is in APIClient.
const std::string kAPIs =
    R"("apiAccess":{"allAccessibleApis":false,"apis":[{"accessLevel":"READ-WRITE","apiId":5,"apiName":"IAM",)"
    R"("description":"d","documentationUrl":"https://doc","endPoint":"/identity-management"}]},)";
// Also a bare member ending in a comma, so another member has to follow. The nesting shows both
// ends of the recursion: group 1 holds subgroup 3, whose parentGroupId is 1 and whose own
// subgroups list is present but empty.
const std::string kGroupAccess =
    R"("groupAccess":{"cloneAuthorizedUserGroups":false,"groups":[{"groupId":1,"groupName":"g","isBlocked":true,)"
    R"("parentGroupId":0,"roleDescription":"rd","roleId":2,"roleName":"r","subgroups":[{"groupId":3,)"
    R"("groupName":"sub","isBlocked":false,"parentGroupId":1,"roleDescription":"","roleId":2,"roleName":"r",)"
    R"("subgroups":[]}]}]},)";
// Builds the full API client answer. with_secret adds clientSecret to the one credential and
// changes nothing else: CreateAPIClient is answered with it, GetAPIClient and UpdateAPIClient
// without it. When it is false the member is absent, not empty. The leading std::string matters,
// because two raw character pointers can't be added.
std::string APIClient(bool with_secret) {
  return std::string(R"({"accessToken":"test-at","actions":{"delete":true,"deactivateAll":true,"edit":true,)") +
         R"("editApis":true,"editAuth":true,"editGroups":true,"editIpAcl":true,"editSwitchAccount":true,)"
         R"("lock":true,"transfer":true,"unlock":true},"activeCredentialCount":1,"allowAccountSwitch":true,)" +
         kAPIs + R"("authorizedUsers":["jdoe"],"baseURL":"https://host","canAutoCreateCredential":true,)"
                 R"("clientDescription":"desc","clientId":"c1id","clientName":"c1","clientType":"CLIENT",)"
                 R"("createdBy":"jdoe","createdDate":")" +
         kT1 +
         R"(","credentials":[{"actions":{"deactivate":true,"delete":true,"activate":true,"editDescription":true,)"
         R"("editExpiration":true},"clientToken":"test-ct",)" +
         (with_secret ? R"("clientSecret":"s3cr3t",)" : "") + R"("createdOn":")" + kT1 +
         R"(","credentialId":9,"description":"cred","expiresOn":")" + kT2 + R"(","status":"ACTIVE"}],)" +
         kGroupAccess +
         R"("ipAcl":{"cidr":["10.0.0.0/8"],"enable":true},"isLocked":true,"notificationEmails":["a@b.c"],)"
         R"("purgeOptions":{"canPurgeByCacheTag":true,"canPurgeByCpcode":true,"cpcodeAccess":)"
         R"({"allCurrentAndNewCpcodes":false,"cpcodes":[101]}}})";
}
// The shorter client record, with no credentials, apiAccess or groupAccess. ListAPIClients uses it
// with actions, LockAPIClient and UnlockAPIClient without. The optional text carries its own
// trailing comma, so the JSON is valid either way.
std::string ShortAPIClient(bool actions) {
  return std::string(R"({"accessToken":"at",)") +
         (actions ? R"("actions":{"delete":true,"deactivateAll":true,"edit":true,"lock":true,"transfer":true,)"
                    R"("unlock":true},)"
                  : "") +
         R"("activeCredentialCount":2,"allowAccountSwitch":true,"authorizedUsers":["jdoe"],)"
         R"("canAutoCreateCredential":true,"clientDescription":"d","clientId":"c1","clientName":"n",)"
         R"("clientType":"USER_CLIENT","createdBy":"jdoe","createdDate":")" +
         kT1 + R"(","isLocked":true,"notificationEmails":["a@b.c"],"serviceConsumerToken":"sct"})";
}
// Serves GetCredential as it stands and ListCredentials inside brackets. It has maxAllowedExpiry
// but no clientSecret, and two of its five actions are false, so the flags are not all alike.
const std::string kCredential = std::string(R"({"clientToken":"test-ct","createdOn":")") + kT1 +
                                R"(","credentialId":9,"description":"d","expiresOn":")" + kT2 +
                                R"(","status":"INACTIVE","maxAllowedExpiry":"2027-01-02T03:04:05Z","actions":)"
                                R"({"deactivate":false,"delete":true,"activate":true,"editDescription":false,)"
                                R"("editExpiration":true}})";
// A single object, so the same text answers the create, get and update calls and, wrapped in
// brackets, the list call. A change here alters what all of those rows expect.
const std::string kCIDR = std::string(R"({"actions":{"delete":true,"edit":true},"cidrBlock":"10.0.0.0/8",)") +
                          R"("cidrBlockId":12,"comments":"office","createdBy":"jdoe","createdDate":")" + kT1 +
                          R"(","enabled":true,"modifiedBy":"ann","modifiedDate":")" + kT2 + R"("})";
// Group 11 sits under parent 10 and holds group 12, whose parentGroupId is 11. The inner group has
// no actions and no subGroups member and an empty modifiedBy, so absent members and empty strings
// are both covered.
const std::string kGroup = std::string(R"({"actions":{"delete":true,"edit":true},"createdBy":"jdoe","createdDate":")") +
                           kT1 + R"(","groupId":11,"groupName":"Ops","modifiedBy":"ann","modifiedDate":")" + kT2 +
                           R"(","parentGroupId":10,"subGroups":[{"createdBy":"x","createdDate":")" + kT1 +
                           R"(","groupId":12,"groupName":"Sub","modifiedBy":"","modifiedDate":")" + kT1 +
                           R"(","parentGroupId":11}]})";
// Holds every optional part at once: actions, grantedRoles and users. It answers GetRole too,
// whatever flags that request sends, because the text is fixed.
const std::string kRole =
    std::string(R"({"actions":{"delete":true,"edit":true},"createdBy":"jdoe","createdDate":")") + kT1 +
    R"(","grantedRoles":[{"grantedRoleDescription":"gd","grantedRoleId":3,"grantedRoleName":"g"}],)"
    R"("modifiedBy":"ann","modifiedDate":")" +
    kT2 +
    R"(","roleDescription":"desc","roleId":99,"roleName":"r1","users":[{"accountId":"acc","email":"a@b.c",)"
    R"("firstName":"A","lastLoginDate":")" +
    kT1 + R"(","lastName":"B","uiIdentityId":"u1"}],"type":"custom"})";
// Shared by kUser and the ListUsers answer, so a new action flag added here reaches both rows.
const std::string kUserActions =
    R"({"apiClient":true,"delete":true,"edit":true,"isCloneable":true,"resetPassword":true,)"
    R"("thirdPartyAccess":true,"canEditTFA":true,"canEditMFA":true,"canEditNone":true,"editProfile":true,)"
    R"("editRole":true,"canGenerateBypassCode":true})";
// Has to end in exactly one closing brace with nothing after it, because kUser cuts off the last
// character to append more members.
const std::string kProfile =
    R"({"firstName":"Ann","lastName":"Lee","uiUserName":"ann","email":"ann@example.com","phone":"1",)"
    R"("timeZone":"GMT","jobTitle":"ops","tfaEnabled":true,"secondaryEmail":"s@example.com","mobilePhone":"2",)"
    R"("address":"st","city":"c","state":"ON","zipCode":"z","country":"Canada","contactType":"Billing",)"
    R"("preferredLanguage":"English","sessionTimeOut":900,"additionalAuthentication":"TFA"})";
// The outer grant has roleId 2, while its subgroup has no roleId at all. That is the answer side
// of the std::nullopt role sent by UpdateUserAuthGrants.
const std::string kAuthGrant =
    R"({"groupId":1,"groupName":"g","isBlocked":true,"roleDescription":"rd","roleId":2,"roleName":"r",)"
    R"("subGroups":[{"groupId":3,"groupName":"s","isBlocked":false,"roleDescription":"","roleName":""}]})";
const std::string kNotifications =
    R"({"enableEmailNotifications":true,"options":{"newUserNotification":true,"passwordExpiry":true,)"
    R"("proactive":["p"],"upgrade":["u"],"apiClientCredentialExpiryNotification":true}})";
// Extends the profile to a full user: substr drops the closing brace of kProfile and the appended
// text opens with a comma. These strings are built at start-up in order of definition, so
// kProfile, kAuthGrant, kNotifications and kUserActions must stay above this one.
const std::string kUser = kProfile.substr(0, kProfile.size() - 1) + R"(,"uiIdentityId":"u1","isLocked":true,)" +
                          R"("lastLoginDate":")" + kT1 + R"(","passwordExpiryDate":")" + kT2 +
                          R"(","tfaConfigured":true,"emailUpdatePending":true,"authGrants":[)" + kAuthGrant +
                          R"(],"notifications":)" + kNotifications + R"(,"actions":)" + kUserActions +
                          R"(,"userStatus":"ACTIVE","accountId":"acc","additionalAuthenticationConfigured":true})";
// Answers both GetProperty, which returns the whole record, and MapPropertyIDToName, which returns
// only the propertyName, "www".
const std::string kProperty = std::string(R"({"arlConfigFile":"a.xml","createdBy":"jdoe","createdDate":")") + kT1 +
                              R"(","groupId":3,"groupName":"g","modifiedBy":"ann","modifiedDate":")" + kT2 +
                              R"(","propertyId":7,"propertyName":"www"})";
const std::string kUsersForProperty =
    R"([{"firstName":"A","isBlocked":true,"lastName":"B","uiIdentityId":"u1","uiUserName":"ab"}])";

constexpr std::string_view kV3 = "/identity-management/v3";
// Puts the common version prefix before a path, so P("/users") gives
// "/identity-management/v3/users". Both views are turned into strings first because + doesn't join
// two string_views.
std::string P(std::string_view tail) { return std::string(kV3) + std::string(tail); }

using Case = apitest::Operation<ClientRecord>;

// Builds the table that both tests run. A row reads: name, call, method, path, query, request
// body, accepted status, answer, a separate expected result, and the address of the operation's
// sentinel. BlockUsers, for example, is a PUT to properties/7/users/block with one user id in the
// body, accepted with 200. The expected result is filled in only for MapPropertyIDToName, and four
// rows end with one more status. Values are positional, so a swapped pair of strings still
// compiles.
std::vector<Case> Cases() {
  std::vector<Case> v;
  // The parameter has the concrete type Case, which lets each row be written as a bare braced
  // list. The row is taken by value and moved into the vector.
  auto add = [&](Case c) { v.push_back(std::move(c)); };

  add({"BlockUsers", [](ClientRecord& c) { return Encoded(c.BlockUsers(Ctx(), {7, {{"u1"}}})); }, "PUT",
       P("/user-admin/properties/7/users/block"), "", R"([{"uiIdentityId":"u1"}])", 200, kUsersForProperty, "",
       &ErrBlockUsers});
  // Only some fields are set, which shows how unset ones are sent: false for allowAccountSwitch
  // and canAutoCreateCredential, an empty string for clientDescription, and null, not [], for the
  // unset apis and groups lists. ipAcl and purgeOptions are left out altogether.
  add({"CreateAPIClient",
       [](ClientRecord& c) {
         CreateAPIClientRequest r;
         r.APIAccess.AllAccessibleAPIs = true;
         r.AuthorizedUsers = {"jdoe"};
         r.ClientName = "c1";
         r.ClientType = kAPIClientClientType;
         r.CreateCredential = true;
         r.GroupAccess.CloneAuthorizedUserGroups = true;
         r.NotificationEmails = {"a@b.c"};
         return Encoded(c.CreateAPIClient(Ctx(), r));
       },
       "POST", P("/api-clients"), "",
       R"({"allowAccountSwitch":false,"apiAccess":{"allAccessibleApis":true,"apis":null},"authorizedUsers":["jdoe"],)"
       R"("canAutoCreateCredential":false,"clientDescription":"","clientName":"c1","clientType":"CLIENT",)"
       R"("createCredential":true,"groupAccess":{"cloneAuthorizedUserGroups":true,"groups":null},)"
       R"("notificationEmails":["a@b.c"]})",
       201, APIClient(true), "", &ErrCreateAPIClient});
  // The empty middle value is the comment, and the body has no comments member for it.
  // UpdateCIDRBlock sets the comment to "c" and shows it being sent.
  add({"CreateCIDRBlock", [](ClientRecord& c) { return Encoded(c.CreateCIDRBlock(Ctx(), {"10.0.0.0/8", {}, true})); },
       "POST", P("/user-admin/ip-acl/allowlist"), "", R"({"cidrBlock":"10.0.0.0/8","enabled":true})", 201, kCIDR, "",
       &ErrCreateCIDRBlock});
  // An empty client id selects the caller's own client: the path gets "self" in its place. The
  // request has no body, and the secret comes back in the answer.
  add({"CreateCredential", [](ClientRecord& c) { return Encoded(c.CreateCredential(Ctx(), {""})); }, "POST",
       P("/api-clients/self/credentials"), "", "", 201,
       std::string(R"({"clientSecret":"s3cr3t","clientToken":"test-ct","createdOn":")") + kT1 +
           R"(","credentialId":9,"description":"d","expiresOn":")" + kT2 + R"(","status":"ACTIVE"})",
       "", &ErrCreateCredential});
  // The parent group, 10, goes into the path and only the name into the body. The created group in
  // the answer therefore has parentGroupId 10.
  add({"CreateGroup", [](ClientRecord& c) { return Encoded(c.CreateGroup(Ctx(), {10, "Ops"})); }, "POST",
       P("/user-admin/groups/10"), "", R"({"groupName":"Ops"})", 201, kGroup, "", &ErrCreateGroup});
  add({"CreateRole", [](ClientRecord& c) { return Encoded(c.CreateRole(Ctx(), {"r1", "desc", {{3}}})); }, "POST",
       P("/user-admin/roles"), "", R"({"roleName":"r1","roleDescription":"desc","grantedRoles":[{"grantedRoleId":3}]})",
       201, kRole, "", &ErrCreateRole});
  // SendEmail travels in the query, not in the body. Of the unset fields, jobTitle and tfaEnabled
  // are still sent as "" and false, while phone, timeZone and others are left out. Setting
  // additionalAuthentication to TFA does not turn tfaEnabled on.
  add({"CreateUser",
       [](ClientRecord& c) {
         CreateUserRequest r;
         r.FirstName = "Ann";
         r.LastName = "Lee";
         r.Email = "ann@example.com";
         r.Country = "Canada";
         r.AdditionalAuthentication = kTFA;
         // Group 1, not blocked, role 2, no subgroups. The empty subgroup list is left out of the
         // body here, unlike the null that ListAllowedCPCodes sends for its own.
         r.AuthGrants = {{1, false, 2, {}}};
         r.SendEmail = true;
         return Encoded(c.CreateUser(Ctx(), r));
       },
       "POST", P("/user-admin/ui-identities"), "sendEmail=true",
       R"({"firstName":"Ann","lastName":"Lee","email":"ann@example.com","jobTitle":"","tfaEnabled":false,)"
       R"("country":"Canada","additionalAuthentication":"TFA","authGrants":[{"groupId":1,"isBlocked":false,"roleId":2}]})",
       201, kUser, "", &ErrCreateUser});
  // The credential id comes first in the request and the client id second, the reverse of their
  // order in the path.
  add({"DeactivateCredential", [](ClientRecord& c) { return Encoded(c.DeactivateCredential(Ctx(), {9, "c1"})); }, "POST",
       P("/api-clients/c1/credentials/9/deactivate"), "", "", 204, "", "", &ErrDeactivateCredential});
  add({"DeactivateCredentials", [](ClientRecord& c) { return Encoded(c.DeactivateCredentials(Ctx(), {""})); }, "POST",
       P("/api-clients/self/credentials/deactivate"), "", "", 204, "", "", &ErrDeactivateCredentials});
  // The id holds a space and a slash on purpose. They must become %20 and %2F, so that "c 1/x"
  // stays one path segment; an unescaped slash would split it in two.
  add({"DeleteAPIClient", [](ClientRecord& c) { return Encoded(c.DeleteAPIClient(Ctx(), {"c 1/x"})); }, "DELETE",
       P("/api-clients/c%201%2Fx"), "", "", 204, "", "", &ErrDeleteAPIClient});
  add({"DeleteCIDRBlock", [](ClientRecord& c) { return Encoded(c.DeleteCIDRBlock(Ctx(), {12})); }, "DELETE",
       P("/user-admin/ip-acl/allowlist/12"), "", "", 204, "", "", &ErrDeleteCIDRBlock});
  // With an empty client id after credential 9, the path falls back to "self", just as in
  // CreateCredential.
  add({"DeleteCredential", [](ClientRecord& c) { return Encoded(c.DeleteCredential(Ctx(), {9, ""})); }, "DELETE",
       P("/api-clients/self/credentials/9"), "", "", 204, "", "", &ErrDeleteCredential});
  add({"DeleteRole", [](ClientRecord& c) { return Encoded(c.DeleteRole(Ctx(), {12})); }, "DELETE",
       P("/user-admin/roles/12"), "", "", 204, "", "", &ErrDeleteRole});
  add({"DisableIPAllowlist", [](ClientRecord& c) { return Encoded(c.DisableIPAllowlist(Ctx())); }, "POST",
       P("/user-admin/ip-acl/allowlist/disable"), "", "", 204, "", "", &ErrDisableIPAllowlist});
  add({"EnableIPAllowlist", [](ClientRecord& c) { return Encoded(c.EnableIPAllowlist(Ctx())); }, "POST",
       P("/user-admin/ip-acl/allowlist/enable"), "", "", 204, "", "", &ErrEnableIPAllowlist});
  // Flags that are false are sent as well as true ones. The answer still holds credentials and
  // groupAccess although both were turned off, because it is fixed text that doesn't react to the
  // query.
  add({"GetAPIClient",
       [](ClientRecord& c) { return Encoded(c.GetAPIClient(Ctx(), {"c1", true, false, true, false, true})); }, "GET",
       P("/api-clients/c1"), "actions=true&apiAccess=true&credentials=false&groupAccess=false&ipAcl=true", "", 200,
       APIClient(false), "", &ErrGetAPIClient});
  add({"GetCIDRBlock", [](ClientRecord& c) { return Encoded(c.GetCIDRBlock(Ctx(), {12, true})); }, "GET",
       P("/user-admin/ip-acl/allowlist/12"), "actions=true", "", 200, kCIDR, "", &ErrGetCIDRBlock});
  add({"GetCredential", [](ClientRecord& c) { return Encoded(c.GetCredential(Ctx(), {9, "c1", false})); }, "GET",
       P("/api-clients/c1/credentials/9"), "actions=false", "", 200, kCredential, "", &ErrGetCredential});
  add({"GetGroup", [](ClientRecord& c) { return Encoded(c.GetGroup(Ctx(), {11, false})); }, "GET",
       P("/user-admin/groups/11"), "actions=false", "", 200, kGroup, "", &ErrGetGroup});
  add({"GetIPAllowlistStatus", [](ClientRecord& c) { return Encoded(c.GetIPAllowlistStatus(Ctx())); }, "GET",
       P("/user-admin/ip-acl/allowlist/status"), "", "", 200, R"({"enabled":true})", "", &ErrGetIPAllowlistStatus});
  add({"GetPasswordPolicy", [](ClientRecord& c) { return Encoded(c.GetPasswordPolicy(Ctx())); }, "GET",
       P("/user-admin/common/password-policy"), "", "", 200,
       R"({"caseDif":1,"maxRepeating":2,"minDigits":3,"minLength":8,"minLetters":4,"minNonAlpha":5,"minReuse":6,)"
       R"("pwclass":"p90","rotateFrequency":90})",
       "", &ErrGetPasswordPolicy});
  // Property 7 goes into the path and group 3 into the query.
  add({"GetProperty", [](ClientRecord& c) { return Encoded(c.GetProperty(Ctx(), {7, 3})); }, "GET",
       P("/user-admin/properties/7"), "groupId=3", "", 200, kProperty, "", &ErrGetProperty});
  add({"GetRole", [](ClientRecord& c) { return Encoded(c.GetRole(Ctx(), {12, false, true, false})); }, "GET",
       P("/user-admin/roles/12"), "actions=false&grantedRoles=true&users=false", "", 200, kRole, "", &ErrGetRole});
  // The space in the user id checks path escaping for users too: "u 1" becomes u%201.
  add({"GetUser", [](ClientRecord& c) { return Encoded(c.GetUser(Ctx(), {"u 1", true, false, true})); }, "GET",
       P("/user-admin/ui-identities/u%201"), "actions=true&authGrants=false&notifications=true", "", 200, kUser, "",
       &ErrGetUser});
  add({"ListAPIClients", [](ClientRecord& c) { return Encoded(c.ListAPIClients(Ctx(), {true})); }, "GET",
       P("/api-clients"), "actions=true", "", 200, "[" + ShortAPIClient(true) + "]", "", &ErrListAPIClients});
  // Groups nest three deep, 1 over 3 over 4, to exercise the recursive decoding. The subgroups
  // carry a parentGroupId but no role members, unlike the top group.
  add({"ListAccessibleGroups", [](ClientRecord& c) { return Encoded(c.ListAccessibleGroups(Ctx(), {"jdoe"})); }, "GET",
       P("/users/jdoe/group-access"), "", "", 200,
       R"([{"groupId":1,"roleId":2,"groupName":"g","roleName":"r","isBlocked":true,"roleDescription":"rd",)"
       R"("subGroups":[{"groupId":3,"groupName":"s","parentGroupId":1,"subGroups":[{"groupId":4,"groupName":"t",)"
       R"("parentGroupId":3,"subGroups":[]}]}]}])",
       "", &ErrListAccessibleGroups});
  add({"ListAccountSwitchKeys", [](ClientRecord& c) { return Encoded(c.ListAccountSwitchKeys(Ctx(), {"1a2b", "shop"})); },
       "GET", P("/api-clients/1a2b/account-switch-keys"), "search=shop", "", 200,
       R"([{"accountName":"Shop","accountSwitchKey":"1-ABC"}])", "", &ErrListAccountSwitchKeys});
  // The ids change places: the request holds 7 then 5, but the path is move/5/7. MoveGroup takes
  // its source, 5, first, so the two requests can't be filled in the same order.
  add({"ListAffectedUsers", [](ClientRecord& c) { return Encoded(c.ListAffectedUsers(Ctx(), {7, 5, "gainAccess"})); },
       "GET", P("/user-admin/groups/move/5/7/affected-users"), "userType=gainAccess", "", 200,
       std::string(R"([{"accountId":"acc","email":"a@b.c","firstName":"A","uiIdentityId":"u1","lastLoginDate":")") +
           kT1 + R"(","lastName":"B","uiUserName":"ab"}])",
       "", &ErrListAffectedUsers});
  // The user name goes into the path, and the client type and the switch flag into the query.
  // kUserClientClientType appears there as USER_CLIENT.
  add({"ListAllowedAPIs",
       [](ClientRecord& c) { return Encoded(c.ListAllowedAPIs(Ctx(), {"jdoe", kUserClientClientType, true})); }, "GET",
       P("/users/jdoe/allowed-apis"), "allowAccountSwitch=true&clientType=USER_CLIENT", "", 200,
       R"([{"accessLevels":["READ-ONLY","READ-WRITE"],"apiId":5,"apiName":"IAM","description":"d",)"
       R"("documentationUrl":"https://doc","endpoint":"/iam","hasAccess":true,"serviceProviderId":6}])",
       "", &ErrListAllowedAPIs});
  // A read sent as a POST, since the filter is a nested object in the body. Group 1 with role 2
  // has no subgroups, and this type sends that as null.
  add({"ListAllowedCPCodes",
       [](ClientRecord& c) {
         return Encoded(c.ListAllowedCPCodes(Ctx(), {"jdoe", {kAPIClientClientType, {{1, 2, {}}}}}));
       },
       "POST", P("/users/jdoe/allowed-cpcodes"), "",
       R"({"clientType":"CLIENT","groups":[{"groupId":1,"roleId":2,"subgroups":null}]})", 200,
       R"([{"name":"cp","value":123}])", "", &ErrListAllowedCPCodes});
  add({"ListAuthorizedUsers", [](ClientRecord& c) { return Encoded(c.ListAuthorizedUsers(Ctx())); }, "GET", P("/users"),
       "", "", 200, R"([{"firstName":"A","lastName":"B","username":"ab","email":"a@b.c","uiIdentityId":"u1"}])", "",
       &ErrListAuthorizedUsers});
  // The answer is a bare array of property ids, not an array of objects.
  add({"ListBlockedProperties", [](ClientRecord& c) { return Encoded(c.ListBlockedProperties(Ctx(), {"u1", 3})); }, "GET",
       P("/user-admin/ui-identities/u1/groups/3/blocked-properties"), "", "", 200, "[1,2]", "",
       &ErrListBlockedProperties});
  add({"ListCIDRBlocks", [](ClientRecord& c) { return Encoded(c.ListCIDRBlocks(Ctx(), {false})); }, "GET",
       P("/user-admin/ip-acl/allowlist"), "actions=false", "", 200, "[" + kCIDR + "]", "", &ErrListCIDRBlocks});
  add({"ListCredentials", [](ClientRecord& c) { return Encoded(c.ListCredentials(Ctx(), {"c1", true})); }, "GET",
       P("/api-clients/c1/credentials"), "actions=true", "", 200, "[" + kCredential + "]", "", &ErrListCredentials});
  add({"ListGrantableRoles", [](ClientRecord& c) { return Encoded(c.ListGrantableRoles(Ctx())); }, "GET",
       P("/user-admin/roles/grantable-roles"), "", "", 200,
       R"([{"grantedRoleDescription":"gd","grantedRoleId":3,"grantedRoleName":"g"}])", "", &ErrListGrantableRoles});
  add({"ListGroups", [](ClientRecord& c) { return Encoded(c.ListGroups(Ctx(), {true})); }, "GET", P("/user-admin/groups"),
       "actions=true", "", 200, "[" + kGroup + "]", "", &ErrListGroups});
  add({"ListProducts", [](ClientRecord& c) { return Encoded(c.ListProducts(Ctx())); }, "GET",
       P("/user-admin/common/notification-products"), "", "", 200, R"(["a","b"])", "", &ErrListProducts});
  add({"ListProperties", [](ClientRecord& c) { return Encoded(c.ListProperties(Ctx(), {42, true})); }, "GET",
       P("/user-admin/properties"), "actions=true&groupId=42", "", 200,
       R"([{"propertyId":7,"propertyName":"www","propertyTypeDescription":"Site","groupId":42,"groupName":"g",)"
       R"("actions":{"move":true}}])",
       "", &ErrListProperties});
  // The four values are group 7, then three flags of which only the middle one is true, and that
  // one appears as ignoreContext=true.
  add({"ListRoles", [](ClientRecord& c) { return Encoded(c.ListRoles(Ctx(), {7, false, true, false})); }, "GET",
       P("/user-admin/roles"), "actions=false&groupId=7&ignoreContext=true&users=false", "", 200, "[" + kRole + "]",
       "", &ErrListRoles});
  add({"ListStates", [](ClientRecord& c) { return Encoded(c.ListStates(Ctx(), {"Canada"})); }, "GET",
       P("/user-admin/common/countries/Canada/states"), "", "", 200, R"(["ON","QC"])", "", &ErrListStates});
  add({"ListTimeoutPolicies", [](ClientRecord& c) { return Encoded(c.ListTimeoutPolicies(Ctx())); }, "GET",
       P("/user-admin/common/timeout-policies"), "", "", 200, R"([{"name":"after 15 minutes","value":900}])", "",
       &ErrListTimeoutPolicies});
  // The expected query is in alphabetical order, not in the order of the request fields: {12345,
  // false, true} is group, authGrants, actions, but appears as actions=true, authGrants=false,
  // groupId=12345.
  add({"ListUsers", [](ClientRecord& c) { return Encoded(c.ListUsers(Ctx(), {12345, false, true})); }, "GET",
       P("/user-admin/ui-identities"), "actions=true&authGrants=false&groupId=12345", "", 200,
       std::string(R"([{"firstName":"A","lastName":"B","uiUserName":"ab","email":"a@b.c","tfaEnabled":true,)") +
           R"("uiIdentityId":"u1","isLocked":true,"lastLoginDate":")" + kT1 +
           R"(","tfaConfigured":true,"accountId":"acc","actions":)" + kUserActions + R"(,"authGrants":[)" + kAuthGrant +
           R"(],"additionalAuthentication":"MFA","additionalAuthenticationConfigured":true}])",
       "", &ErrListUsers});
  // The user filter is a constant whose text goes straight into the query: kBlockedUsers becomes
  // userType=blocked.
  add({"ListUsersForProperty", [](ClientRecord& c) { return Encoded(c.ListUsersForProperty(Ctx(), {7, kBlockedUsers})); },
       "GET", P("/user-admin/properties/7/users"), "userType=blocked", "", 200, kUsersForProperty, "",
       &ErrListUsersForProperty});
  // The empty id stands for the caller's own client again, giving api-clients/self/lock.
  // UnlockAPIClient below covers the path with an explicit id.
  add({"LockAPIClient", [](ClientRecord& c) { return Encoded(c.LockAPIClient(Ctx(), {""})); }, "PUT",
       P("/api-clients/self/lock"), "", "", 200, ShortAPIClient(false), "", &ErrLockAPIClient});
  // The main status is 200 with an empty answer, so no body is there to decode. The number after
  // the sentinel, 202, is a second status for this row, as it is in RemoveUser and UnlockUser.
  add({"LockUser", [](ClientRecord& c) { return Encoded(c.LockUser(Ctx(), {"u1"})); }, "POST",
       P("/user-admin/ui-identities/u1/lock"), "", "", 200, "", "", &ErrLockUser, 202});
  // Sends the same request as GetProperty and receives the same record, but returns just the name.
  // Its result can't be compared with the answer, so the row states it: the JSON string "www",
  // quotes included.
  add({"MapPropertyIDToName", [](ClientRecord& c) { return Encoded(c.MapPropertyIDToName(Ctx(), {7, 3})); }, "GET",
       P("/user-admin/properties/7"), "groupId=3", "", 200, kProperty, R"("www")", &ErrMapPropertyIDToName});
  add({"MoveGroup", [](ClientRecord& c) { return Encoded(c.MoveGroup(Ctx(), {5, 7})); }, "POST",
       P("/user-admin/groups/move"), "", R"({"sourceGroupId":5,"destinationGroupId":7})", 204, "", "", &ErrMoveGroup});
  // Property 7 goes into the path. The nested pair is destination 9, then source 3, the opposite
  // order to the source-first MoveGroup.
  add({"MoveProperty", [](ClientRecord& c) { return Encoded(c.MoveProperty(Ctx(), {7, {9, 3}})); }, "PUT",
       P("/user-admin/properties/7"), "", R"({"destinationGroupId":9,"sourceGroupId":3})", 204, "", "",
       &ErrMoveProperty});
  add({"RemoveGroup", [](ClientRecord& c) { return Encoded(c.RemoveGroup(Ctx(), {11})); }, "DELETE",
       P("/user-admin/groups/11"), "", "", 204, "", "", &ErrRemoveGroup});
  add({"RemoveUser", [](ClientRecord& c) { return Encoded(c.RemoveUser(Ctx(), {"u1"})); }, "DELETE",
       P("/user-admin/ui-identities/u1"), "", "", 204, "", "", &ErrRemoveUser, 202});
  add({"ResetMFA", [](ClientRecord& c) { return Encoded(c.ResetMFA(Ctx(), {"u1"})); }, "PUT",
       P("/user-admin/ui-identities/u1/additionalAuthentication/reset"), "", "", 204, "", "", &ErrResetMFA});
  // With sendEmail=false the new password comes back in a 200 answer. The row also names 204, a
  // status that has no body and so can't carry a password.
  add({"ResetUserPassword", [](ClientRecord& c) { return Encoded(c.ResetUserPassword(Ctx(), {"u1", false})); }, "POST",
       P("/user-admin/ui-identities/u1/reset-password"), "sendEmail=false", "", 200, R"({"newPassword":"gen-pw"})", "",
       &ErrResetUserPassword, 204});
  add({"SetUserPassword", [](ClientRecord& c) { return Encoded(c.SetUserPassword(Ctx(), {"u1", "n3w"})); }, "POST",
       P("/user-admin/ui-identities/u1/set-password"), "", R"({"newPassword":"n3w"})", 204, "", "",
       &ErrSetUserPassword});
  add({"SupportedContactTypes", [](ClientRecord& c) { return Encoded(c.SupportedContactTypes(Ctx())); }, "GET",
       P("/user-admin/common/contact-types"), "", "", 200, R"(["Billing"])", "", &ErrSupportedContactTypes});
  add({"SupportedCountries", [](ClientRecord& c) { return Encoded(c.SupportedCountries(Ctx())); }, "GET",
       P("/user-admin/common/countries"), "", "", 200, R"(["Canada"])", "", &ErrSupportedCountries});
  add({"SupportedLanguages", [](ClientRecord& c) { return Encoded(c.SupportedLanguages(Ctx())); }, "GET",
       P("/user-admin/common/supported-languages"), "", "", 200, R"(["English"])", "", &ErrSupportedLanguages});
  add({"SupportedTimezones", [](ClientRecord& c) { return Encoded(c.SupportedTimezones(Ctx())); }, "GET",
       P("/user-admin/common/timezones"), "", "", 200,
       R"([{"description":"GMT+1","offset":"+1","posix":"CET-1","timezone":"Europe/Paris"}])", "",
       &ErrSupportedTimezones});
  add({"UnlockAPIClient", [](ClientRecord& c) { return Encoded(c.UnlockAPIClient(Ctx(), {"c1"})); }, "PUT",
       P("/api-clients/c1/unlock"), "", "", 200, ShortAPIClient(false), "", &ErrUnlockAPIClient});
  add({"UnlockUser", [](ClientRecord& c) { return Encoded(c.UnlockUser(Ctx(), {"u1"})); }, "POST",
       P("/user-admin/ui-identities/u1/unlock"), "", "", 204, "", "", &ErrUnlockUser, 202});
  // No client id is set, so the update goes to "self". Unset fields are sent, not skipped:
  // clientDescription as "", notificationEmails and cpcodes as null. ipAcl and purgeOptions appear
  // because they are given here, whereas the create row leaves both out.
  add({"UpdateAPIClient",
       [](ClientRecord& c) {
         UpdateAPIClientRequest r;
         r.Body.ClientName = "n";
         r.Body.AuthorizedUsers = {"jdoe"};
         r.Body.ClientType = kAPIClientClientType;
         r.Body.APIAccess.AllAccessibleAPIs = true;
         r.Body.GroupAccess.CloneAuthorizedUserGroups = true;
         r.Body.IPACL = IPACL{{"10.0.0.0/8"}, true};
         r.Body.PurgeOptions = PurgeOptions{true, true, {true, {}}};
         return Encoded(c.UpdateAPIClient(Ctx(), r));
       },
       "PUT", P("/api-clients/self"), "",
       R"({"allowAccountSwitch":false,"apiAccess":{"allAccessibleApis":true,"apis":null},"authorizedUsers":["jdoe"],)"
       R"("canAutoCreateCredential":false,"clientDescription":"","clientName":"n","clientType":"CLIENT",)"
       R"("groupAccess":{"cloneAuthorizedUserGroups":true,"groups":null},"ipAcl":{"cidr":["10.0.0.0/8"],)"
       R"("enable":true},"notificationEmails":null,"purgeOptions":{"canPurgeByCacheTag":true,"canPurgeByCpcode":true,)"
       R"("cpcodeAccess":{"allCurrentAndNewCpcodes":true,"cpcodes":null}}})",
       200, APIClient(false), "", &ErrUpdateAPIClient});
  // The request body is the bare list of ids, [1,2], with no object around it. User u1 and group 3
  // appear only in the path.
  add({"UpdateBlockedProperties",
       [](ClientRecord& c) { return Encoded(c.UpdateBlockedProperties(Ctx(), {"u1", 3, {1, 2}})); }, "PUT",
       P("/user-admin/ui-identities/u1/groups/3/blocked-properties"), "", "[1,2]", 200, "[1,2]", "",
       &ErrUpdateBlockedProperties});
  add({"UpdateCIDRBlock",
       [](ClientRecord& c) { return Encoded(c.UpdateCIDRBlock(Ctx(), {12, {"192.168.0.0/16", "c", false}})); }, "PUT",
       P("/user-admin/ip-acl/allowlist/12"), "", R"({"cidrBlock":"192.168.0.0/16","comments":"c","enabled":false})",
       200, kCIDR, "", &ErrUpdateCIDRBlock});
  // The time sent is one nanosecond later than the one given: 03:04:05Z goes out as
  // 03:04:05.000000001Z, so it is written with a fraction. The empty description is left out of
  // the body.
  add({"UpdateCredential",
       [](ClientRecord& c) {
         return Encoded(c.UpdateCredential(Ctx(), {9, "c1", {"", *ParseRFC3339("2026-01-02T03:04:05Z"), kCredentialActive}}));
       },
       "PUT", P("/api-clients/c1/credentials/9"), "",
       R"({"expiresOn":"2026-01-02T03:04:05.000000001Z","status":"ACTIVE"})", 200,
       R"({"status":"ACTIVE","expiresOn":"2026-01-02T03:04:05Z","description":"d"})", "", &ErrUpdateCredential});
  add({"UpdateGroupName", [](ClientRecord& c) { return Encoded(c.UpdateGroupName(Ctx(), {11, "Ops2"})); }, "PUT",
       P("/user-admin/groups/11"), "", R"({"groupName":"Ops2"})", 200, kGroup, "", &ErrUpdateGroupName});
  // The body is a single JSON string, "TFA" with its quotes, not an object.
  add({"UpdateMFA", [](ClientRecord& c) { return Encoded(c.UpdateMFA(Ctx(), {"u1", kTFA})); }, "PUT",
       P("/user-admin/ui-identities/u1/additionalAuthentication"), "", R"("TFA")", 204, "", "", &ErrUpdateMFA});
  // Just the description is set, and just that is sent: the unset name and granted roles are left
  // out, so the body doesn't blank them. The id is used for the path alone.
  add({"UpdateRole",
       [](ClientRecord& c) {
         UpdateRoleRequest r;
         r.ID = 12;
         r.Description = "new";
         return Encoded(c.UpdateRole(Ctx(), r));
       },
       "PUT", P("/user-admin/roles/12"), "", R"({"roleDescription":"new"})", 200, kRole, "", &ErrUpdateRole});
  // The subgroup's role is std::nullopt, so its roleId is left out instead of being sent as 0. Its
  // own empty subgroup list is left out too.
  add({"UpdateUserAuthGrants",
       [](ClientRecord& c) {
         return Encoded(c.UpdateUserAuthGrants(Ctx(), {"u1", {{1, false, 2, {{3, true, std::nullopt, {}}}}}}));
       },
       "PUT", P("/user-admin/ui-identities/u1/auth-grants"), "",
       R"([{"groupId":1,"isBlocked":false,"roleId":2,"subGroups":[{"groupId":3,"isBlocked":true}]}])", 200,
       "[" + kAuthGrant + "]", "", &ErrUpdateUserAuthGrants});
  // The request comes from the shared fixture, so the user id in the path and every value in the
  // body depend on it. Changing ValidUserInfo means changing this row. The empty email, jobTitle
  // and additionalAuthentication are still sent.
  add({"UpdateUserInfo",
       [](ClientRecord& c) { return Encoded(c.UpdateUserInfo(Ctx(), fixtures::ValidUserInfo())); }, "PUT",
       P("/user-admin/ui-identities/u1/basic-info"), "",
       R"({"firstName":"Ann","lastName":"Lee","email":"","timeZone":"GMT","jobTitle":"","tfaEnabled":false,)"
       R"("country":"Canada","preferredLanguage":"English","sessionTimeOut":900,"additionalAuthentication":""})",
       200, kProfile, "", &ErrUpdateUserInfo});
  // Unset options are sent as well: passwordExpiry as false, and the proactive and upgrade lists
  // as null. The JSON names are longer than the field names, for instance EnableEmail becomes
  // enableEmailNotifications.
  add({"UpdateUserNotifications",
       [](ClientRecord& c) {
         UserNotifications n;
         n.EnableEmail = true;
         n.Options.NewUser = true;
         n.Options.APIClientCredentialExpiry = true;
         return Encoded(c.UpdateUserNotifications(Ctx(), {"u1", n}));
       },
       "PUT", P("/user-admin/ui-identities/u1/notifications"), "",
       R"({"enableEmailNotifications":true,"options":{"newUserNotification":true,"passwordExpiry":false,)"
       R"("proactive":null,"upgrade":null,"apiClientCredentialExpiryNotification":true}})",
       200, kNotifications, "", &ErrUpdateUserNotifications});
  // The block is a query value here, so its slash must be escaped: /16 becomes %2F16. A 204 has no
  // body, so the status alone says that the block was accepted.
  add({"ValidateCIDRBlock", [](ClientRecord& c) { return Encoded(c.ValidateCIDRBlock(Ctx(), {"192.168.0.0/16"})); }, "GET",
       P("/user-admin/ip-acl/allowlist/validate"), "cidrblock=192.168.0.0%2F16", "", 204, "", "",
       &ErrValidateCIDRBlock});
  return v;
}

TEST(OperationsTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  // The two operations named here are the ones whose answer is a bare array of numbers. They are
  // given by name, so renaming either row in Cases means changing the name here as well.
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client), {"ListBlockedProperties", "UpdateBlockedProperties"});
}

// An answer with any status but the accepted one, 2xx included, is the API error record behind
// the operation's text; only MoveGroup and MapPropertyIDToName keep the record as text.
TEST(OperationsTest, AnyOtherStatusIsAnAPIError) {
  // The two status members are given different values so that the checks below can tell where each
  // field of the error comes from.
  const std::string problem = R"({"type":"t","title":"Nope","detail":"d","statusCode":500,"httpStatus":499})";
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation, problem,
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        // A null result means that no API error record can be reached from this error.
        const Error* rec = As<Error>(err);
        // These two operations report failure the other way round: the sentinel can be matched and
        // the record can't. Both names must agree with the rows in Cases, or the general checks
        // below would run for them and fail.
        if (c.name == "MoveGroup" || c.name == "MapPropertyIDToName") {
          EXPECT_TRUE(Is(err, *c.sentinel));
          EXPECT_EQ(rec, nullptr) << "the API error survives as text only";
          // The text shows the layers that the failure passed through. MapPropertyIDToName calls
          // GetProperty inside, so its message names both steps before the record.
          const std::string inner =
              c.name == "MoveGroup" ? "move group: " : "map property by id: request failed: get property: ";
          // rfind with position 0 can match only at the very start, so this tests for a prefix.
          // The JSON after the opening brace is not compared.
          EXPECT_EQ(err.Message().rfind(inner + "API error: \n{", 0), 0u) << err.Message();
          return;
        }
        // This has to be an ASSERT: it leaves the lambda when the record is null, before the lines
        // below dereference it.
        ASSERT_NE(rec, nullptr) << err.Message();
        // For all the other operations a caller can't recognise the failure by its sentinel and
        // has to look for the Error record instead.
        EXPECT_FALSE(Is(err, *c.sentinel)) << "the sentinel is only text here";
        // The body claims statusCode 500, but the record must hold the status that was actually
        // answered.
        EXPECT_EQ(rec->StatusCode, r.status);
        if (r.problem) {
          // A 204 can't carry a body, so nothing is there to parse and the record gets the fixed
          // unmarshal title. Other statuses take "Nope" from the problem text.
          EXPECT_EQ(rec->Title, r.status == 204
                                    ? "Failed to unmarshal error body. IAM API failed. Check details for more information."
                                    : "Nope");
        }
        // httpStatus, unlike StatusCode, does come from the body, hence 499 whatever the real
        // status is. Below 300 it is not checked.
        if (r.status >= 300) {
          EXPECT_EQ(rec->HTTPStatus, 499);
        }
        // The whole message is compared, not just a prefix: the sentinel's text, a colon and a
        // space, then the record's own text. Rewording any of them changes what callers see.
        EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
      });
}

}  // namespace
}  // namespace tivrak::apiclient::iam
