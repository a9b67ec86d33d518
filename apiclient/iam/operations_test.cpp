// Every operation against the local platform: what goes on the wire, what comes back decoded, and
// that any answer but the accepted one is an API error.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "apiclient/frame/testing.h"
#include "apiclient/iam/iam.h"
#include "apiclient/iam/test_records.h"

namespace tivrak::apiclient::iam {
namespace {

using tivrak::testing::fakeplatform::RecordedRequest;
using tivrak::testing::fakeplatform::Reply;

Context Ctx() { return Context::Background(); }

template <typename T>
Result<std::string> Enc(const Result<T>& r) {
  if (!r.ok()) return r.error();
  return json::Marshal(*r);
}
Result<std::string> Enc(const Status& s) {
  if (!s.ok()) return s.error();
  return std::string();
}

// Every member of `want` is in `got` with the same value; arrays must match element by element.
// A member the client decodes under the wrong key, or not at all, is lost on the way back out.
::testing::AssertionResult Contains(const nlohmann::json& got, const nlohmann::json& want, const std::string& at = "$") {
  if (want.is_object()) {
    if (!got.is_object()) return ::testing::AssertionFailure() << at << ": not an object: " << got.dump();
    for (const auto& [k, v] : want.items()) {
      if (!got.contains(k)) return ::testing::AssertionFailure() << at << "." << k << " is missing";
      if (auto r = Contains(got[k], v, at + "." + k); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (want.is_array()) {
    if (!got.is_array() || got.size() != want.size()) {
      return ::testing::AssertionFailure() << at << ": want " << want.dump() << ", got " << got.dump();
    }
    for (size_t i = 0; i < want.size(); ++i) {
      if (auto r = Contains(got[i], want[i], at + "[" + std::to_string(i) + "]"); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (got != want) return ::testing::AssertionFailure() << at << ": want " << want.dump() << ", got " << got.dump();
  return ::testing::AssertionSuccess();
}

constexpr const char* kT1 = "2024-01-02T03:04:05Z";
constexpr const char* kT2 = "2024-02-03T04:05:06+01:00";

const std::string kAPIs =
    R"("apiAccess":{"allAccessibleApis":false,"apis":[{"accessLevel":"READ-WRITE","apiId":5,"apiName":"IAM",)"
    R"("description":"d","documentationUrl":"https://doc","endPoint":"/identity-management"}]},)";
const std::string kGroupAccess =
    R"("groupAccess":{"cloneAuthorizedUserGroups":false,"groups":[{"groupId":1,"groupName":"g","isBlocked":true,)"
    R"("parentGroupId":0,"roleDescription":"rd","roleId":2,"roleName":"r","subgroups":[{"groupId":3,)"
    R"("groupName":"sub","isBlocked":false,"parentGroupId":1,"roleDescription":"","roleId":2,"roleName":"r",)"
    R"("subgroups":[]}]}]},)";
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
const std::string kCredential = std::string(R"({"clientToken":"test-ct","createdOn":")") + kT1 +
                                R"(","credentialId":9,"description":"d","expiresOn":")" + kT2 +
                                R"(","status":"INACTIVE","maxAllowedExpiry":"2027-01-02T03:04:05Z","actions":)"
                                R"({"deactivate":false,"delete":true,"activate":true,"editDescription":false,)"
                                R"("editExpiration":true}})";
const std::string kCIDR = std::string(R"({"actions":{"delete":true,"edit":true},"cidrBlock":"10.0.0.0/8",)") +
                          R"("cidrBlockId":12,"comments":"office","createdBy":"jdoe","createdDate":")" + kT1 +
                          R"(","enabled":true,"modifiedBy":"ann","modifiedDate":")" + kT2 + R"("})";
const std::string kGroup = std::string(R"({"actions":{"delete":true,"edit":true},"createdBy":"jdoe","createdDate":")") +
                           kT1 + R"(","groupId":11,"groupName":"Ops","modifiedBy":"ann","modifiedDate":")" + kT2 +
                           R"(","parentGroupId":10,"subGroups":[{"createdBy":"x","createdDate":")" + kT1 +
                           R"(","groupId":12,"groupName":"Sub","modifiedBy":"","modifiedDate":")" + kT1 +
                           R"(","parentGroupId":11}]})";
const std::string kRole =
    std::string(R"({"actions":{"delete":true,"edit":true},"createdBy":"jdoe","createdDate":")") + kT1 +
    R"(","grantedRoles":[{"grantedRoleDescription":"gd","grantedRoleId":3,"grantedRoleName":"g"}],)"
    R"("modifiedBy":"ann","modifiedDate":")" +
    kT2 +
    R"(","roleDescription":"desc","roleId":99,"roleName":"r1","users":[{"accountId":"acc","email":"a@b.c",)"
    R"("firstName":"A","lastLoginDate":")" +
    kT1 + R"(","lastName":"B","uiIdentityId":"u1"}],"type":"custom"})";
const std::string kUserActions =
    R"({"apiClient":true,"delete":true,"edit":true,"isCloneable":true,"resetPassword":true,)"
    R"("thirdPartyAccess":true,"canEditTFA":true,"canEditMFA":true,"canEditNone":true,"editProfile":true,)"
    R"("editRole":true,"canGenerateBypassCode":true})";
const std::string kProfile =
    R"({"firstName":"Ann","lastName":"Lee","uiUserName":"ann","email":"ann@example.com","phone":"1",)"
    R"("timeZone":"GMT","jobTitle":"ops","tfaEnabled":true,"secondaryEmail":"s@example.com","mobilePhone":"2",)"
    R"("address":"st","city":"c","state":"ON","zipCode":"z","country":"Canada","contactType":"Billing",)"
    R"("preferredLanguage":"English","sessionTimeOut":900,"additionalAuthentication":"TFA"})";
const std::string kAuthGrant =
    R"({"groupId":1,"groupName":"g","isBlocked":true,"roleDescription":"rd","roleId":2,"roleName":"r",)"
    R"("subGroups":[{"groupId":3,"groupName":"s","isBlocked":false,"roleDescription":"","roleName":""}]})";
const std::string kNotifications =
    R"({"enableEmailNotifications":true,"options":{"newUserNotification":true,"passwordExpiry":true,)"
    R"("proactive":["p"],"upgrade":["u"],"apiClientCredentialExpiryNotification":true}})";
const std::string kUser = kProfile.substr(0, kProfile.size() - 1) + R"(,"uiIdentityId":"u1","isLocked":true,)" +
                          R"("lastLoginDate":")" + kT1 + R"(","passwordExpiryDate":")" + kT2 +
                          R"(","tfaConfigured":true,"emailUpdatePending":true,"authGrants":[)" + kAuthGrant +
                          R"(],"notifications":)" + kNotifications + R"(,"actions":)" + kUserActions +
                          R"(,"userStatus":"ACTIVE","accountId":"acc","additionalAuthenticationConfigured":true})";
const std::string kProperty = std::string(R"({"arlConfigFile":"a.xml","createdBy":"jdoe","createdDate":")") + kT1 +
                              R"(","groupId":3,"groupName":"g","modifiedBy":"ann","modifiedDate":")" + kT2 +
                              R"(","propertyId":7,"propertyName":"www"})";
const std::string kUsersForProperty =
    R"([{"firstName":"A","isBlocked":true,"lastName":"B","uiIdentityId":"u1","uiUserName":"ab"}])";

constexpr std::string_view kV3 = "/identity-management/v3";
std::string P(std::string_view tail) { return std::string(kV3) + std::string(tail); }

struct Case {
  std::string name;
  std::function<Result<std::string>(ClientRecord&)> call;
  std::string method, path, query, body;
  int status;
  std::string answer;
  std::string decoded;  // what the result encodes to, when it is not the answer itself
  const tivrak::Error* sentinel;
  int wrong = 0;  // an answer that must fail; by default a 2xx next to the accepted one
};

std::vector<Case> Cases() {
  std::vector<Case> v;
  auto add = [&](Case c) { v.push_back(std::move(c)); };

  add({"BlockUsers", [](ClientRecord& c) { return Enc(c.BlockUsers(Ctx(), {7, {{"u1"}}})); }, "PUT",
       P("/user-admin/properties/7/users/block"), "", R"([{"uiIdentityId":"u1"}])", 200, kUsersForProperty, "",
       &ErrBlockUsers});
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
         return Enc(c.CreateAPIClient(Ctx(), r));
       },
       "POST", P("/api-clients"), "",
       R"({"allowAccountSwitch":false,"apiAccess":{"allAccessibleApis":true,"apis":null},"authorizedUsers":["jdoe"],)"
       R"("canAutoCreateCredential":false,"clientDescription":"","clientName":"c1","clientType":"CLIENT",)"
       R"("createCredential":true,"groupAccess":{"cloneAuthorizedUserGroups":true,"groups":null},)"
       R"("notificationEmails":["a@b.c"]})",
       201, APIClient(true), "", &ErrCreateAPIClient});
  add({"CreateCIDRBlock", [](ClientRecord& c) { return Enc(c.CreateCIDRBlock(Ctx(), {"10.0.0.0/8", {}, true})); },
       "POST", P("/user-admin/ip-acl/allowlist"), "", R"({"cidrBlock":"10.0.0.0/8","enabled":true})", 201, kCIDR, "",
       &ErrCreateCIDRBlock});
  add({"CreateCredential", [](ClientRecord& c) { return Enc(c.CreateCredential(Ctx(), {""})); }, "POST",
       P("/api-clients/self/credentials"), "", "", 201,
       std::string(R"({"clientSecret":"s3cr3t","clientToken":"test-ct","createdOn":")") + kT1 +
           R"(","credentialId":9,"description":"d","expiresOn":")" + kT2 + R"(","status":"ACTIVE"})",
       "", &ErrCreateCredential});
  add({"CreateGroup", [](ClientRecord& c) { return Enc(c.CreateGroup(Ctx(), {10, "Ops"})); }, "POST",
       P("/user-admin/groups/10"), "", R"({"groupName":"Ops"})", 201, kGroup, "", &ErrCreateGroup});
  add({"CreateRole", [](ClientRecord& c) { return Enc(c.CreateRole(Ctx(), {"r1", "desc", {{3}}})); }, "POST",
       P("/user-admin/roles"), "", R"({"roleName":"r1","roleDescription":"desc","grantedRoles":[{"grantedRoleId":3}]})",
       201, kRole, "", &ErrCreateRole});
  add({"CreateUser",
       [](ClientRecord& c) {
         CreateUserRequest r;
         r.FirstName = "Ann";
         r.LastName = "Lee";
         r.Email = "ann@example.com";
         r.Country = "Canada";
         r.AdditionalAuthentication = kTFA;
         r.AuthGrants = {{1, false, 2, {}}};
         r.SendEmail = true;
         return Enc(c.CreateUser(Ctx(), r));
       },
       "POST", P("/user-admin/ui-identities"), "sendEmail=true",
       R"({"firstName":"Ann","lastName":"Lee","email":"ann@example.com","jobTitle":"","tfaEnabled":false,)"
       R"("country":"Canada","additionalAuthentication":"TFA","authGrants":[{"groupId":1,"isBlocked":false,"roleId":2}]})",
       201, kUser, "", &ErrCreateUser});
  add({"DeactivateCredential", [](ClientRecord& c) { return Enc(c.DeactivateCredential(Ctx(), {9, "c1"})); }, "POST",
       P("/api-clients/c1/credentials/9/deactivate"), "", "", 204, "", "", &ErrDeactivateCredential});
  add({"DeactivateCredentials", [](ClientRecord& c) { return Enc(c.DeactivateCredentials(Ctx(), {""})); }, "POST",
       P("/api-clients/self/credentials/deactivate"), "", "", 204, "", "", &ErrDeactivateCredentials});
  add({"DeleteAPIClient", [](ClientRecord& c) { return Enc(c.DeleteAPIClient(Ctx(), {"c 1/x"})); }, "DELETE",
       P("/api-clients/c%201%2Fx"), "", "", 204, "", "", &ErrDeleteAPIClient});
  add({"DeleteCIDRBlock", [](ClientRecord& c) { return Enc(c.DeleteCIDRBlock(Ctx(), {12})); }, "DELETE",
       P("/user-admin/ip-acl/allowlist/12"), "", "", 204, "", "", &ErrDeleteCIDRBlock});
  add({"DeleteCredential", [](ClientRecord& c) { return Enc(c.DeleteCredential(Ctx(), {9, ""})); }, "DELETE",
       P("/api-clients/self/credentials/9"), "", "", 204, "", "", &ErrDeleteCredential});
  add({"DeleteRole", [](ClientRecord& c) { return Enc(c.DeleteRole(Ctx(), {12})); }, "DELETE",
       P("/user-admin/roles/12"), "", "", 204, "", "", &ErrDeleteRole});
  add({"DisableIPAllowlist", [](ClientRecord& c) { return Enc(c.DisableIPAllowlist(Ctx())); }, "POST",
       P("/user-admin/ip-acl/allowlist/disable"), "", "", 204, "", "", &ErrDisableIPAllowlist});
  add({"EnableIPAllowlist", [](ClientRecord& c) { return Enc(c.EnableIPAllowlist(Ctx())); }, "POST",
       P("/user-admin/ip-acl/allowlist/enable"), "", "", 204, "", "", &ErrEnableIPAllowlist});
  add({"GetAPIClient",
       [](ClientRecord& c) { return Enc(c.GetAPIClient(Ctx(), {"c1", true, false, true, false, true})); }, "GET",
       P("/api-clients/c1"), "actions=true&apiAccess=true&credentials=false&groupAccess=false&ipAcl=true", "", 200,
       APIClient(false), "", &ErrGetAPIClient});
  add({"GetCIDRBlock", [](ClientRecord& c) { return Enc(c.GetCIDRBlock(Ctx(), {12, true})); }, "GET",
       P("/user-admin/ip-acl/allowlist/12"), "actions=true", "", 200, kCIDR, "", &ErrGetCIDRBlock});
  add({"GetCredential", [](ClientRecord& c) { return Enc(c.GetCredential(Ctx(), {9, "c1", false})); }, "GET",
       P("/api-clients/c1/credentials/9"), "actions=false", "", 200, kCredential, "", &ErrGetCredential});
  add({"GetGroup", [](ClientRecord& c) { return Enc(c.GetGroup(Ctx(), {11, false})); }, "GET",
       P("/user-admin/groups/11"), "actions=false", "", 200, kGroup, "", &ErrGetGroup});
  add({"GetIPAllowlistStatus", [](ClientRecord& c) { return Enc(c.GetIPAllowlistStatus(Ctx())); }, "GET",
       P("/user-admin/ip-acl/allowlist/status"), "", "", 200, R"({"enabled":true})", "", &ErrGetIPAllowlistStatus});
  add({"GetPasswordPolicy", [](ClientRecord& c) { return Enc(c.GetPasswordPolicy(Ctx())); }, "GET",
       P("/user-admin/common/password-policy"), "", "", 200,
       R"({"caseDif":1,"maxRepeating":2,"minDigits":3,"minLength":8,"minLetters":4,"minNonAlpha":5,"minReuse":6,)"
       R"("pwclass":"p90","rotateFrequency":90})",
       "", &ErrGetPasswordPolicy});
  add({"GetProperty", [](ClientRecord& c) { return Enc(c.GetProperty(Ctx(), {7, 3})); }, "GET",
       P("/user-admin/properties/7"), "groupId=3", "", 200, kProperty, "", &ErrGetProperty});
  add({"GetRole", [](ClientRecord& c) { return Enc(c.GetRole(Ctx(), {12, false, true, false})); }, "GET",
       P("/user-admin/roles/12"), "actions=false&grantedRoles=true&users=false", "", 200, kRole, "", &ErrGetRole});
  add({"GetUser", [](ClientRecord& c) { return Enc(c.GetUser(Ctx(), {"u 1", true, false, true})); }, "GET",
       P("/user-admin/ui-identities/u%201"), "actions=true&authGrants=false&notifications=true", "", 200, kUser, "",
       &ErrGetUser});
  add({"ListAPIClients", [](ClientRecord& c) { return Enc(c.ListAPIClients(Ctx(), {true})); }, "GET",
       P("/api-clients"), "actions=true", "", 200, "[" + ShortAPIClient(true) + "]", "", &ErrListAPIClients});
  add({"ListAccessibleGroups", [](ClientRecord& c) { return Enc(c.ListAccessibleGroups(Ctx(), {"jdoe"})); }, "GET",
       P("/users/jdoe/group-access"), "", "", 200,
       R"([{"groupId":1,"roleId":2,"groupName":"g","roleName":"r","isBlocked":true,"roleDescription":"rd",)"
       R"("subGroups":[{"groupId":3,"groupName":"s","parentGroupId":1,"subGroups":[{"groupId":4,"groupName":"t",)"
       R"("parentGroupId":3,"subGroups":[]}]}]}])",
       "", &ErrListAccessibleGroups});
  add({"ListAccountSwitchKeys", [](ClientRecord& c) { return Enc(c.ListAccountSwitchKeys(Ctx(), {"1a2b", "shop"})); },
       "GET", P("/api-clients/1a2b/account-switch-keys"), "search=shop", "", 200,
       R"([{"accountName":"Shop","accountSwitchKey":"1-ABC"}])", "", &ErrListAccountSwitchKeys});
  add({"ListAffectedUsers", [](ClientRecord& c) { return Enc(c.ListAffectedUsers(Ctx(), {7, 5, "gainAccess"})); },
       "GET", P("/user-admin/groups/move/5/7/affected-users"), "userType=gainAccess", "", 200,
       std::string(R"([{"accountId":"acc","email":"a@b.c","firstName":"A","uiIdentityId":"u1","lastLoginDate":")") +
           kT1 + R"(","lastName":"B","uiUserName":"ab"}])",
       "", &ErrListAffectedUsers});
  add({"ListAllowedAPIs",
       [](ClientRecord& c) { return Enc(c.ListAllowedAPIs(Ctx(), {"jdoe", kUserClientClientType, true})); }, "GET",
       P("/users/jdoe/allowed-apis"), "allowAccountSwitch=true&clientType=USER_CLIENT", "", 200,
       R"([{"accessLevels":["READ-ONLY","READ-WRITE"],"apiId":5,"apiName":"IAM","description":"d",)"
       R"("documentationUrl":"https://doc","endpoint":"/iam","hasAccess":true,"serviceProviderId":6}])",
       "", &ErrListAllowedAPIs});
  add({"ListAllowedCPCodes",
       [](ClientRecord& c) {
         return Enc(c.ListAllowedCPCodes(Ctx(), {"jdoe", {kAPIClientClientType, {{1, 2, {}}}}}));
       },
       "POST", P("/users/jdoe/allowed-cpcodes"), "",
       R"({"clientType":"CLIENT","groups":[{"groupId":1,"roleId":2,"subgroups":null}]})", 200,
       R"([{"name":"cp","value":123}])", "", &ErrListAllowedCPCodes});
  add({"ListAuthorizedUsers", [](ClientRecord& c) { return Enc(c.ListAuthorizedUsers(Ctx())); }, "GET", P("/users"),
       "", "", 200, R"([{"firstName":"A","lastName":"B","username":"ab","email":"a@b.c","uiIdentityId":"u1"}])", "",
       &ErrListAuthorizedUsers});
  add({"ListBlockedProperties", [](ClientRecord& c) { return Enc(c.ListBlockedProperties(Ctx(), {"u1", 3})); }, "GET",
       P("/user-admin/ui-identities/u1/groups/3/blocked-properties"), "", "", 200, "[1,2]", "",
       &ErrListBlockedProperties});
  add({"ListCIDRBlocks", [](ClientRecord& c) { return Enc(c.ListCIDRBlocks(Ctx(), {false})); }, "GET",
       P("/user-admin/ip-acl/allowlist"), "actions=false", "", 200, "[" + kCIDR + "]", "", &ErrListCIDRBlocks});
  add({"ListCredentials", [](ClientRecord& c) { return Enc(c.ListCredentials(Ctx(), {"c1", true})); }, "GET",
       P("/api-clients/c1/credentials"), "actions=true", "", 200, "[" + kCredential + "]", "", &ErrListCredentials});
  add({"ListGrantableRoles", [](ClientRecord& c) { return Enc(c.ListGrantableRoles(Ctx())); }, "GET",
       P("/user-admin/roles/grantable-roles"), "", "", 200,
       R"([{"grantedRoleDescription":"gd","grantedRoleId":3,"grantedRoleName":"g"}])", "", &ErrListGrantableRoles});
  add({"ListGroups", [](ClientRecord& c) { return Enc(c.ListGroups(Ctx(), {true})); }, "GET", P("/user-admin/groups"),
       "actions=true", "", 200, "[" + kGroup + "]", "", &ErrListGroups});
  add({"ListProducts", [](ClientRecord& c) { return Enc(c.ListProducts(Ctx())); }, "GET",
       P("/user-admin/common/notification-products"), "", "", 200, R"(["a","b"])", "", &ErrListProducts});
  add({"ListProperties", [](ClientRecord& c) { return Enc(c.ListProperties(Ctx(), {42, true})); }, "GET",
       P("/user-admin/properties"), "actions=true&groupId=42", "", 200,
       R"([{"propertyId":7,"propertyName":"www","propertyTypeDescription":"Site","groupId":42,"groupName":"g",)"
       R"("actions":{"move":true}}])",
       "", &ErrListProperties});
  add({"ListRoles", [](ClientRecord& c) { return Enc(c.ListRoles(Ctx(), {7, false, true, false})); }, "GET",
       P("/user-admin/roles"), "actions=false&groupId=7&ignoreContext=true&users=false", "", 200, "[" + kRole + "]",
       "", &ErrListRoles});
  add({"ListStates", [](ClientRecord& c) { return Enc(c.ListStates(Ctx(), {"Canada"})); }, "GET",
       P("/user-admin/common/countries/Canada/states"), "", "", 200, R"(["ON","QC"])", "", &ErrListStates});
  add({"ListTimeoutPolicies", [](ClientRecord& c) { return Enc(c.ListTimeoutPolicies(Ctx())); }, "GET",
       P("/user-admin/common/timeout-policies"), "", "", 200, R"([{"name":"after 15 minutes","value":900}])", "",
       &ErrListTimeoutPolicies});
  add({"ListUsers", [](ClientRecord& c) { return Enc(c.ListUsers(Ctx(), {12345, false, true})); }, "GET",
       P("/user-admin/ui-identities"), "actions=true&authGrants=false&groupId=12345", "", 200,
       std::string(R"([{"firstName":"A","lastName":"B","uiUserName":"ab","email":"a@b.c","tfaEnabled":true,)") +
           R"("uiIdentityId":"u1","isLocked":true,"lastLoginDate":")" + kT1 +
           R"(","tfaConfigured":true,"accountId":"acc","actions":)" + kUserActions + R"(,"authGrants":[)" + kAuthGrant +
           R"(],"additionalAuthentication":"MFA","additionalAuthenticationConfigured":true}])",
       "", &ErrListUsers});
  add({"ListUsersForProperty", [](ClientRecord& c) { return Enc(c.ListUsersForProperty(Ctx(), {7, kBlockedUsers})); },
       "GET", P("/user-admin/properties/7/users"), "userType=blocked", "", 200, kUsersForProperty, "",
       &ErrListUsersForProperty});
  add({"LockAPIClient", [](ClientRecord& c) { return Enc(c.LockAPIClient(Ctx(), {""})); }, "PUT",
       P("/api-clients/self/lock"), "", "", 200, ShortAPIClient(false), "", &ErrLockAPIClient});
  add({"LockUser", [](ClientRecord& c) { return Enc(c.LockUser(Ctx(), {"u1"})); }, "POST",
       P("/user-admin/ui-identities/u1/lock"), "", "", 200, "", "", &ErrLockUser, 202});
  add({"MapPropertyIDToName", [](ClientRecord& c) { return Enc(c.MapPropertyIDToName(Ctx(), {7, 3})); }, "GET",
       P("/user-admin/properties/7"), "groupId=3", "", 200, kProperty, R"("www")", &ErrMapPropertyIDToName});
  add({"MoveGroup", [](ClientRecord& c) { return Enc(c.MoveGroup(Ctx(), {5, 7})); }, "POST",
       P("/user-admin/groups/move"), "", R"({"sourceGroupId":5,"destinationGroupId":7})", 204, "", "", &ErrMoveGroup});
  add({"MoveProperty", [](ClientRecord& c) { return Enc(c.MoveProperty(Ctx(), {7, {9, 3}})); }, "PUT",
       P("/user-admin/properties/7"), "", R"({"destinationGroupId":9,"sourceGroupId":3})", 204, "", "",
       &ErrMoveProperty});
  add({"RemoveGroup", [](ClientRecord& c) { return Enc(c.RemoveGroup(Ctx(), {11})); }, "DELETE",
       P("/user-admin/groups/11"), "", "", 204, "", "", &ErrRemoveGroup});
  add({"RemoveUser", [](ClientRecord& c) { return Enc(c.RemoveUser(Ctx(), {"u1"})); }, "DELETE",
       P("/user-admin/ui-identities/u1"), "", "", 204, "", "", &ErrRemoveUser, 202});
  add({"ResetMFA", [](ClientRecord& c) { return Enc(c.ResetMFA(Ctx(), {"u1"})); }, "PUT",
       P("/user-admin/ui-identities/u1/additionalAuthentication/reset"), "", "", 204, "", "", &ErrResetMFA});
  add({"ResetUserPassword", [](ClientRecord& c) { return Enc(c.ResetUserPassword(Ctx(), {"u1", false})); }, "POST",
       P("/user-admin/ui-identities/u1/reset-password"), "sendEmail=false", "", 200, R"({"newPassword":"gen-pw"})", "",
       &ErrResetUserPassword, 204});
  add({"SetUserPassword", [](ClientRecord& c) { return Enc(c.SetUserPassword(Ctx(), {"u1", "n3w"})); }, "POST",
       P("/user-admin/ui-identities/u1/set-password"), "", R"({"newPassword":"n3w"})", 204, "", "",
       &ErrSetUserPassword});
  add({"SupportedContactTypes", [](ClientRecord& c) { return Enc(c.SupportedContactTypes(Ctx())); }, "GET",
       P("/user-admin/common/contact-types"), "", "", 200, R"(["Billing"])", "", &ErrSupportedContactTypes});
  add({"SupportedCountries", [](ClientRecord& c) { return Enc(c.SupportedCountries(Ctx())); }, "GET",
       P("/user-admin/common/countries"), "", "", 200, R"(["Canada"])", "", &ErrSupportedCountries});
  add({"SupportedLanguages", [](ClientRecord& c) { return Enc(c.SupportedLanguages(Ctx())); }, "GET",
       P("/user-admin/common/supported-languages"), "", "", 200, R"(["English"])", "", &ErrSupportedLanguages});
  add({"SupportedTimezones", [](ClientRecord& c) { return Enc(c.SupportedTimezones(Ctx())); }, "GET",
       P("/user-admin/common/timezones"), "", "", 200,
       R"([{"description":"GMT+1","offset":"+1","posix":"CET-1","timezone":"Europe/Paris"}])", "",
       &ErrSupportedTimezones});
  add({"UnlockAPIClient", [](ClientRecord& c) { return Enc(c.UnlockAPIClient(Ctx(), {"c1"})); }, "PUT",
       P("/api-clients/c1/unlock"), "", "", 200, ShortAPIClient(false), "", &ErrUnlockAPIClient});
  add({"UnlockUser", [](ClientRecord& c) { return Enc(c.UnlockUser(Ctx(), {"u1"})); }, "POST",
       P("/user-admin/ui-identities/u1/unlock"), "", "", 204, "", "", &ErrUnlockUser, 202});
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
         return Enc(c.UpdateAPIClient(Ctx(), r));
       },
       "PUT", P("/api-clients/self"), "",
       R"({"allowAccountSwitch":false,"apiAccess":{"allAccessibleApis":true,"apis":null},"authorizedUsers":["jdoe"],)"
       R"("canAutoCreateCredential":false,"clientDescription":"","clientName":"n","clientType":"CLIENT",)"
       R"("groupAccess":{"cloneAuthorizedUserGroups":true,"groups":null},"ipAcl":{"cidr":["10.0.0.0/8"],)"
       R"("enable":true},"notificationEmails":null,"purgeOptions":{"canPurgeByCacheTag":true,"canPurgeByCpcode":true,)"
       R"("cpcodeAccess":{"allCurrentAndNewCpcodes":true,"cpcodes":null}}})",
       200, APIClient(false), "", &ErrUpdateAPIClient});
  add({"UpdateBlockedProperties",
       [](ClientRecord& c) { return Enc(c.UpdateBlockedProperties(Ctx(), {"u1", 3, {1, 2}})); }, "PUT",
       P("/user-admin/ui-identities/u1/groups/3/blocked-properties"), "", "[1,2]", 200, "[1,2]", "",
       &ErrUpdateBlockedProperties});
  add({"UpdateCIDRBlock",
       [](ClientRecord& c) { return Enc(c.UpdateCIDRBlock(Ctx(), {12, {"192.168.0.0/16", "c", false}})); }, "PUT",
       P("/user-admin/ip-acl/allowlist/12"), "", R"({"cidrBlock":"192.168.0.0/16","comments":"c","enabled":false})",
       200, kCIDR, "", &ErrUpdateCIDRBlock});
  add({"UpdateCredential",
       [](ClientRecord& c) {
         return Enc(c.UpdateCredential(Ctx(), {9, "c1", {"", *ParseRFC3339("2026-01-02T03:04:05Z"), kCredentialActive}}));
       },
       "PUT", P("/api-clients/c1/credentials/9"), "",
       R"({"expiresOn":"2026-01-02T03:04:05.000000001Z","status":"ACTIVE"})", 200,
       R"({"status":"ACTIVE","expiresOn":"2026-01-02T03:04:05Z","description":"d"})", "", &ErrUpdateCredential});
  add({"UpdateGroupName", [](ClientRecord& c) { return Enc(c.UpdateGroupName(Ctx(), {11, "Ops2"})); }, "PUT",
       P("/user-admin/groups/11"), "", R"({"groupName":"Ops2"})", 200, kGroup, "", &ErrUpdateGroupName});
  add({"UpdateMFA", [](ClientRecord& c) { return Enc(c.UpdateMFA(Ctx(), {"u1", kTFA})); }, "PUT",
       P("/user-admin/ui-identities/u1/additionalAuthentication"), "", R"("TFA")", 204, "", "", &ErrUpdateMFA});
  add({"UpdateRole",
       [](ClientRecord& c) {
         UpdateRoleRequest r;
         r.ID = 12;
         r.Description = "new";
         return Enc(c.UpdateRole(Ctx(), r));
       },
       "PUT", P("/user-admin/roles/12"), "", R"({"roleDescription":"new"})", 200, kRole, "", &ErrUpdateRole});
  add({"UpdateUserAuthGrants",
       [](ClientRecord& c) {
         return Enc(c.UpdateUserAuthGrants(Ctx(), {"u1", {{1, false, 2, {{3, true, std::nullopt, {}}}}}}));
       },
       "PUT", P("/user-admin/ui-identities/u1/auth-grants"), "",
       R"([{"groupId":1,"isBlocked":false,"roleId":2,"subGroups":[{"groupId":3,"isBlocked":true}]}])", 200,
       "[" + kAuthGrant + "]", "", &ErrUpdateUserAuthGrants});
  add({"UpdateUserInfo",
       [](ClientRecord& c) { return Enc(c.UpdateUserInfo(Ctx(), fixtures::ValidUserInfo())); }, "PUT",
       P("/user-admin/ui-identities/u1/basic-info"), "",
       R"({"firstName":"Ann","lastName":"Lee","email":"","timeZone":"GMT","jobTitle":"","tfaEnabled":false,)"
       R"("country":"Canada","preferredLanguage":"English","sessionTimeOut":900,"additionalAuthentication":""})",
       200, kProfile, "", &ErrUpdateUserInfo});
  add({"UpdateUserNotifications",
       [](ClientRecord& c) {
         UserNotifications n;
         n.EnableEmail = true;
         n.Options.NewUser = true;
         n.Options.APIClientCredentialExpiry = true;
         return Enc(c.UpdateUserNotifications(Ctx(), {"u1", n}));
       },
       "PUT", P("/user-admin/ui-identities/u1/notifications"), "",
       R"({"enableEmailNotifications":true,"options":{"newUserNotification":true,"passwordExpiry":false,)"
       R"("proactive":null,"upgrade":null,"apiClientCredentialExpiryNotification":true}})",
       200, kNotifications, "", &ErrUpdateUserNotifications});
  add({"ValidateCIDRBlock", [](ClientRecord& c) { return Enc(c.ValidateCIDRBlock(Ctx(), {"192.168.0.0/16"})); }, "GET",
       P("/user-admin/ip-acl/allowlist/validate"), "cidrblock=192.168.0.0%2F16", "", 204, "", "",
       &ErrValidateCIDRBlock});
  return v;
}

int WrongStatus(const Case& c) {
  if (c.wrong != 0) return c.wrong;
  return c.status == 200 ? 201 : 200;
}

TEST(OperationsTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    frame::testing::Platform p;
    p.fp.Handle("", ".*", [&](const RecordedRequest&) { return Reply(c.status, c.answer); });
    auto client = Client(p.session);
    Result<std::string> got = c.call(*client);
    ASSERT_TRUE(got.ok()) << got.error();
    ASSERT_EQ(p.fp.RequestCount(), 1u);
    RecordedRequest r = p.fp.LastRequest();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.raw_path, c.path);
    EXPECT_EQ(r.raw_query, c.query);
    EXPECT_EQ(r.body, c.body);
    EXPECT_TRUE(r.signature_ok) << r.signature_problem;
    if (!c.decoded.empty()) {
      EXPECT_EQ(*got, c.decoded);
    } else if (!c.answer.empty()) {
      EXPECT_TRUE(Contains(nlohmann::json::parse(*got), nlohmann::json::parse(c.answer))) << *got;
    } else {
      EXPECT_EQ(*got, "");
    }
    const std::string log = p.lines.All();
    if (c.name == "ListBlockedProperties" || c.name == "UpdateBlockedProperties") {
      EXPECT_EQ(log, "") << "these two write no debug line";
    } else {
      EXPECT_NE(log.find(c.name), std::string::npos) << "the debug line names the operation";
    }
  }
}

// An answer with any status but the accepted one, 2xx included, is the API error record behind
// the operation's text; only MoveGroup and MapPropertyIDToName keep the record as text.
TEST(OperationsTest, AnyOtherStatusIsAnAPIError) {
  for (const Case& c : Cases()) {
    for (int status : {WrongStatus(c), 404}) {
      SCOPED_TRACE(c.name + " answered " + std::to_string(status));
      frame::testing::Platform p;
      // A 2xx answer is decoded before its status is looked at, so it carries a well-formed result.
      const bool success_family = status < 300;
      const std::string problem = R"({"type":"t","title":"Nope","detail":"d","statusCode":500,"httpStatus":499})";
      p.fp.Handle("", ".*", [&](const RecordedRequest&) {
        return Reply(status, success_family && !c.answer.empty() ? c.answer : problem);
      });
      auto client = Client(p.session);
      Result<std::string> got = c.call(*client);
      ASSERT_FALSE(got.ok()) << *got;
      const tivrak::Error& err = got.error();
      EXPECT_FALSE(Is(err, ErrStructValidation));
      const Error* rec = As<Error>(err);
      if (c.name == "MoveGroup" || c.name == "MapPropertyIDToName") {
        EXPECT_TRUE(Is(err, *c.sentinel));
        EXPECT_EQ(rec, nullptr) << "the API error survives as text only";
        const std::string inner = c.name == "MoveGroup" ? "move group: " : "map property by id: request failed: get property: ";
        EXPECT_EQ(err.Message().rfind(inner + "API error: \n{", 0), 0u) << err.Message();
        continue;
      }
      ASSERT_NE(rec, nullptr) << err.Message();
      EXPECT_FALSE(Is(err, *c.sentinel)) << "the sentinel is only text here";
      EXPECT_EQ(rec->StatusCode, status);
      if (!success_family || c.answer.empty()) {
        EXPECT_EQ(rec->Title, status == 204 ? "Failed to unmarshal error body. IAM API failed. Check details for more information." : "Nope");
      }
      if (!success_family) {
        EXPECT_EQ(rec->HTTPStatus, 499);
      }
      EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
    }
  }
}

}  // namespace
}  // namespace tivrak::apiclient::iam
