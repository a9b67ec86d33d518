// The identity and access management types under the test driver, against the fake platform's
// model of the API. Each step is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "provider/products/iam/iam.h"
#include "provider/products/iam/testsupport/fake_api.h"
#include "testing/producte2e/error_at.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::iam {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::FakeAPI;
using tivrak::testing::producte2e::Config;
using tivrak::testing::producte2e::ErrorAt;

constexpr const char* kUser = "tivrak_iam_user.u";
constexpr const char* kSecret = "s3cr3t-Passw0rd!";

class IAME2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  IAME2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // The flows check the grants the platform holds member by member.
    AnswerDocumentsAsSent();
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }

  static bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
    for (const auto& w : r.Warnings()) {
      if (w.summary == summary) return true;
    }
    return false;
  }
  static tfdriver::Action ActionOf(const tfdriver::RunResult& r, const std::string& address) {
    const tfdriver::Change* c = r.FindChange(address);
    return c ? c->action : tfdriver::Action::kNoOp;
  }
  // Removed with the warning at refresh, and planned again.
  void ExpectVanishedRemoved(tfdriver::Driver& d, const std::string& cfg, const std::string& address,
                             const std::string& warning) {
    auto refreshed = d.Refresh(cfg);
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    EXPECT_TRUE(Warned(refreshed, warning)) << refreshed.Report();
    EXPECT_FALSE(d.StateValue(address).has_value());
    EXPECT_EQ(ActionOf(d.Plan(cfg), address), tfdriver::Action::kCreate);
  }
  // Any stored attribute as text ("true", "42", "abc").
  static std::string Text(tfdriver::Driver& d, const std::string& address, const std::string& path) {
    std::optional<tfplugin::value::Value> v = d.StateAttr(address, path);
    if (!v || v->IsNull()) return "";
    std::string text = v->DebugString();
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
  }
  // The plug-in's lines: its stderr through the binary, this process's in process.
  void CaptureLogs() { ::testing::internal::CaptureStderr(); }
  // Returns what this process printed.
  std::string ExpectNoSecretLogged(tfdriver::Driver& d, const std::vector<std::string>& secrets) {
    const std::string printed = ::testing::internal::GetCapturedStderr();
    for (const std::string& secret : secrets) {
      EXPECT_EQ(printed.find(secret), std::string::npos) << secret;
      for (const std::string& line : d.Logs()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    return printed;
  }

  std::unique_ptr<FakeAPI> api_;
};

// The typed resources, with their own flow through the binary; the account holds jdoe, the user of
// the API clients, whose allowed APIs and CP codes their plans check.
class IAMTypedE2E : public IAME2E {
 protected:
  void SetUp() override {
    IAME2E::SetUp();
    if (!IsSkipped())
      api_->AddUser({{"uiUserName", "jdoe"}, {"firstName", "Jane"}, {"email", "jdoe@example.com"}});
  }
};

json UserBody(json more = json::object()) {
  json u = {
      {"first_name", "Ada"},
      {"last_name", "Lovelace"},
      {"email", "Ada.Lovelace@Example.com"},
      {"country", "USA"},
      {"phone", "617.555.1234"},
      {"auth_grants_json",
       R"([{"groupId":2,"roleId":5,"isBlocked":false,"subGroups":[{"groupId":4,"roleId":6},{"groupId":3,"roleId":6}]}])"}};
  u.merge_patch(more);
  return u;
}

std::string UserConfig(json more = json::object()) {
  return Config().Resource("tivrak_iam_user", "u", UserBody(std::move(more))).str();
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(IAME2E, UserCreateUpdateImportVanishAndDestroy) {
  CaptureLogs();
  auto d = NewDriver();
  std::string cfg = UserConfig({{"password", kSecret}});
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kUser, "id");
  ASSERT_FALSE(id.empty());
  std::optional<json> stored = api_->User(id);
  ASSERT_TRUE(stored.has_value());
  // The platform receives the state forms.
  EXPECT_EQ((*stored)["email"], "ada.lovelace@example.com");
  EXPECT_EQ((*stored)["phone"], "(617) 555-1234");
  EXPECT_EQ((*stored)["additionalAuthentication"], "NONE");
  EXPECT_EQ((*stored)["notifications"]["enableEmailNotifications"], true) << "the default block";
  EXPECT_EQ(api_->Passwords(), std::vector<std::string>{kSecret});
  EXPECT_EQ(d->StateString(kUser, "user_name"), "ada.lovelace@example.com");
  EXPECT_EQ(d->StateString(kUser, "time_zone"), "GMT");
  EXPECT_EQ(Text(*d, kUser, "session_timeout"), "64800");
  ExpectEmptyPlan(*d, cfg);

  // Formatting, letter case and grant order plan nothing.
  ExpectEmptyPlan(
      *d,
      UserConfig(
          {{"password", kSecret},
           {"email", "ADA.LOVELACE@example.com"},
           {"phone", "(617)555-1234"},
           {"auth_grants_json",
            R"([{"groupId":2,"roleId":5,"subGroups":[{"groupId":3,"roleId":6},{"groupId":4,"roleId":6}]}])"}}));

  // Basic information, grants, notifications, lock and password, in groups.
  struct Step {
    const char* name;
    json more;
    std::function<void(const json&)> check;
    bool read_back = true;  // the user is read after the step's calls
  };
  const std::vector<Step> steps = {
      {"basic info",
       {{"first_name", "Augusta"}, {"mobile_phone", "+44 20 7946 0958"}, {"enable_mfa", true}},
       [](const json& u) {
         EXPECT_EQ(u["firstName"], "Augusta");
         EXPECT_EQ(u["mobilePhone"], "+44 20 7946 0958");
         EXPECT_EQ(u["additionalAuthentication"], "MFA");
       }},
      {"grants",
       {{"auth_grants_json", R"([{"groupId":9,"roleId":1}])"}},
       [](const json& u) {
         EXPECT_EQ(u["authGrants"], json::parse(R"([{"groupId":9,"isBlocked":false,"roleId":1}])"));
       }},
      {"notifications",
       {{"user_notifications", json::array({{{"enable_email_notifications", true},
                                             {"password_expiry", false},
                                             {"proactive", {"NetStorage"}},
                                             {"upgrade", json::array()}}})}},
       [](const json& u) {
         EXPECT_EQ(u["notifications"]["options"]["proactive"], json::array({"NetStorage"}));
         EXPECT_EQ(u["notifications"]["options"]["passwordExpiry"], false);
       }},
      {"lock", {{"lock", true}}, [](const json& u) { EXPECT_EQ(u["isLocked"], true); }, false},
      {"password", {{"password", "an0ther-S3cret"}}, [](const json&) {}},
  };
  json more = {{"password", kSecret}};
  for (const Step& s : steps) {
    more.merge_patch(s.more);
    cfg = UserConfig(more);
    auto updated = d->Apply(cfg);
    ASSERT_TRUE(updated.ok()) << s.name << ": " << updated.Report();
    EXPECT_EQ(ActionOf(updated, kUser), tfdriver::Action::kUpdate) << s.name;
    const auto sent = fp_.Requests();
    const auto last_write =
        std::find_if(sent.rbegin(), sent.rend(), [](const auto& r) { return r.method != "GET"; });
    EXPECT_EQ(std::any_of(sent.rbegin(), last_write,
                          [&](const auto& r) {
                            return r.method == "GET" && r.path.ends_with("/ui-identities/" + id);
                          }),
              s.read_back)
        << s.name;
    s.check(*api_->User(id));
    ExpectEmptyPlan(*d, cfg);
  }
  EXPECT_EQ(api_->Passwords().back(), "an0ther-S3cret");

  // A lock set outside Terraform is planned away.
  api_->ChangeUser(id, {{"isLocked", false}});
  auto relock = d->Apply(cfg);
  ASSERT_TRUE(relock.ok()) << relock.Report();
  EXPECT_EQ((*api_->User(id))["isLocked"], true);

  // Import by identity ID, without a password, plans nothing.
  json imported_body = UserBody(more);
  imported_body.erase("password");
  const std::string import_cfg = Config().Resource("tivrak_iam_user", "u", imported_body).str();
  auto fresh = NewDriver();
  auto imported = fresh->Import(import_cfg, kUser, id);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(kUser, "password"), "");
  EXPECT_EQ(fresh->StateString(kUser, "auth_grants_json"), R"([{"groupId":9,"isBlocked":false,"roleId":1}])");
  ExpectEmptyPlan(*fresh, import_cfg);

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->User(id).has_value());
  ExpectVanishedRemoved(*fresh, import_cfg, kUser, "IAM User not found");
  ExpectNoSecretLogged(*d, {kSecret, "an0ther-S3cret"});
  ExpectSigned();
}

// An import block with a configuration that says what the platform holds plans no change: a
// written `false` (enable_tfa) and a default left out (lock) included.
TEST_P(IAME2E, UserImportOfWhatThePlatformHoldsPlansNoChange) {
  auto d = NewDriver();
  const std::string cfg = UserConfig({{"enable_tfa", false}});
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kUser, "id");
  auto fresh = NewDriver();
  ExpectImported(*fresh, cfg, kUser, id);
}

// The platform answers the grants in an order of its own: the same grants keep the stored text,
// so a refresh records no change made outside Terraform.
TEST_P(IAME2E, UserGrantsAnsweredInAnotherOrderKeepTheStoredText) {
  auto d = NewDriver();
  const std::string cfg = UserConfig();
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString(kUser, "id");
  const std::string stored = d->StateString(kUser, "auth_grants_json");
  json grants = (*api_->User(id))["authGrants"];
  std::reverse(grants[0]["subGroups"].begin(), grants[0]["subGroups"].end());
  api_->ChangeUser(id, {{"authGrants", grants}});
  ASSERT_TRUE(d->Refresh(cfg).ok());
  EXPECT_EQ(d->StateString(kUser, "auth_grants_json"), stored);
  // Other grants are a change.
  grants[0]["roleId"] = 7;
  api_->ChangeUser(id, {{"authGrants", grants}});
  ASSERT_TRUE(d->Refresh(cfg).ok());
  EXPECT_NE(d->StateString(kUser, "auth_grants_json"), stored);
}

TEST_P(IAME2E, UserDestroyAndRefusals) {
  CaptureLogs();
  auto d = NewDriver();
  const std::string cfg = UserConfig();
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString(kUser, "id");

  // Another address is refused when applied; the prior state stays.
  auto refused = d->Apply(UserConfig({{"email", "grace@example.com"}, {"first_name", "Grace"}}));
  EXPECT_TRUE(refused.HasError("failed to update user: cannot change email address")) << refused.Report();
  EXPECT_EQ(d->StateString(kUser, "email"), "ada.lovelace@example.com");
  EXPECT_EQ(d->StateString(kUser, "first_name"), "Ada");
  EXPECT_EQ((*api_->User(id))["firstName"], "Ada");

  struct Bad {
    const char* name;
    json more;
    const char* text;
  };
  const Bad bad[] = {
      {"phone", {{"phone", "017-555-1234"}}, R"("phone" contains invalid phone number: "017-555-1234")"},
      {"grants", {{"auth_grants_json", "[]"}}, "auth_grants_json must contain at least one entry"},
      // The client sends the address as written, and takes no blank around it.
      {"blank after the address", {{"email", "ada.lovelace@example.com "}}, "must be a valid email address"},
      {"both methods",
       {{"enable_tfa", true}, {"enable_mfa", true}},
       "only one of 'enable_tfa' or 'enable_mfa' can be set"},
  };
  // Each is the configuration's alone: the plan refuses it.
  for (const Bad& b : bad) {
    auto r = d->Plan(UserConfig(b.more));
    EXPECT_TRUE(r.HasError(b.text)) << b.name << ": " << r.Report();
  }
  ExpectEmptyPlan(*d, cfg);

  // The password cannot be removed once set.
  ASSERT_TRUE(d->Apply(UserConfig({{"password", kSecret}})).ok());
  auto removed = d->Plan(cfg);
  EXPECT_TRUE(removed.HasError(
      "deleting the password field or setting the password to an empty string is not allowed"))
      << removed.Report();

  // A refusal about the country carries the tip.
  auto atlantis = NewDriver()->Apply(UserConfig({{"country", "Atlantis"}}));
  EXPECT_TRUE(atlantis.HasError("failed to create user: ")) << atlantis.Report();
  EXPECT_TRUE(
      atlantis.HasError("\nTip: Use the \"tivrak_iam_countries\" data source to get possible values for "
                        "\"country\""))
      << atlantis.Report();

  auto destroyed = d->Destroy(UserConfig({{"password", kSecret}}));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->User(id).has_value());
  ExpectNoSecretLogged(*d, {kSecret});
}

TEST_P(IAME2E, FailedPasswordAfterCreateLeavesATaintedUser) {
  CaptureLogs();
  api_->FailPasswords(true);
  auto d = NewDriver();
  const std::string cfg = UserConfig({{"password", kSecret}});
  auto created = d->Apply(cfg);
  EXPECT_TRUE(created.HasError("failed to set user password: ")) << created.Report();
  ASSERT_EQ(api_->UserCount(), 1u);
  const tfdriver::ObjectState* s = d->state().Find(kUser);
  ASSERT_NE(s, nullptr) << "the created user is in state";
  EXPECT_TRUE(s->tainted);
  api_->FailPasswords(false);
  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_EQ(api_->UserCount(), 1u) << "the tainted user was replaced, not orphaned";
  ExpectEmptyPlan(*d, cfg);
  // The failure is logged, the password is not.
  EXPECT_THAT(ExpectNoSecretLogged(*d, {kSecret}), HasSubstr("failed to set user password"));
}

TEST_P(IAME2E, FailedLockKeepsThePriorLock) {
  auto d = NewDriver();
  const std::string cfg = UserConfig();
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->FailLocks(true);
  const std::string locked = UserConfig({{"lock", true}, {"job_title", "Analyst"}});
  auto failed = d->Apply(locked);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(Text(*d, kUser, "lock"), "false");
  EXPECT_EQ(d->StateString(kUser, "job_title"), "") << "no failed step is recorded as applied";
  api_->FailLocks(false);
  auto retried = d->Apply(locked);
  ASSERT_TRUE(retried.ok()) << retried.Report();
  EXPECT_EQ(Text(*d, kUser, "lock"), "true");
  ExpectEmptyPlan(*d, locked);
}

TEST_P(IAME2E, GroupRenameMoveImportVanishAndDestroy) {
  const int64_t root = api_->AddGroup(0, "root");
  const int64_t other = api_->AddGroup(root, "other");
  auto cfg = [&](const std::string& name, int64_t parent) {
    return Config().Resource("tivrak_iam_group", "g", {{"name", name}, {"parent_group_id", parent}}).str();
  };
  // A group without sub-groups holds an empty list, made or imported alike.
  const auto none_below = [](tfdriver::Driver& d) {
    auto v = d.StateAttr("tivrak_iam_group.g", "sub_groups");
    return v && v->IsKnown() && !v->IsNull() && v->Length() == 0;
  };
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg("team", root)).ok());
  EXPECT_TRUE(none_below(*d)) << d->StateValue("tivrak_iam_group.g")->DebugString();
  const int64_t id = std::stoll(d->StateString("tivrak_iam_group.g", "id"));
  api_->AddGroup(id, "child");
  ExpectEmptyPlan(*d, cfg("team", root));  // the new sub-group is computed
  auto read_back = d->Refresh(cfg("team", root));
  ASSERT_TRUE(read_back.ok());
  EXPECT_THAT(d->StateAttr("tivrak_iam_group.g", "sub_groups")->DebugString(), HasSubstr("1003"));

  ASSERT_TRUE(d->Apply(cfg("squad", other)).ok());
  EXPECT_EQ((*api_->Group(id))["groupName"], "squad");
  EXPECT_EQ((*api_->Group(id))["parentGroupId"], other);
  ExpectEmptyPlan(*d, cfg("squad", other));

  // A move the platform refuses keeps the prior state, rename included.
  auto refused = d->Apply(cfg("crew", 99999));
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(Text(*d, "tivrak_iam_group.g", "parent_group_id"), std::to_string(other));
  EXPECT_EQ(d->StateString("tivrak_iam_group.g", "name"), "squad");
  EXPECT_EQ(ActionOf(d->Plan(cfg("squad", other)), "tivrak_iam_group.g"), tfdriver::Action::kUpdate)
      << "the rename that did happen is planned back";

  auto fresh = NewDriver();
  ASSERT_TRUE(fresh->Import(cfg("crew", other), "tivrak_iam_group.g", std::to_string(id)).ok());
  ExpectEmptyPlan(*fresh, cfg("crew", other));
  auto not_a_number = NewDriver()->Import(cfg("crew", other), "tivrak_iam_group.g", "abc");
  EXPECT_TRUE(not_a_number.HasError("abc")) << not_a_number.Report();

  ASSERT_TRUE(d->Apply(cfg("crew", other)).ok());
  ASSERT_TRUE(d->Destroy(cfg("crew", other)).ok());
  EXPECT_FALSE(api_->Group(id).has_value());
  auto leaf = NewDriver();
  ASSERT_TRUE(leaf->Import(cfg("other", root), "tivrak_iam_group.g", std::to_string(other)).ok());
  EXPECT_TRUE(none_below(*leaf)) << leaf->StateValue("tivrak_iam_group.g")->DebugString();
  ExpectEmptyPlan(*leaf, cfg("other", root));
  const std::string other_cfg = cfg("root", 0);
  auto imported_root = NewDriver();
  ASSERT_TRUE(imported_root->Import(other_cfg, "tivrak_iam_group.g", std::to_string(root)).ok());
  api_->RemoveGroup(root);
  // Gone, a top-level group is dropped as any other; under no parent it cannot be made again, which
  // the plan says rather than an apply.
  auto refreshed = imported_root->Refresh(other_cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "IAM Group not found")) << refreshed.Report();
  EXPECT_FALSE(imported_root->StateValue("tivrak_iam_group.g").has_value());
  EXPECT_TRUE(imported_root->Plan(other_cfg).HasError("value not found: parent_group_id"));
  ExpectSigned();
}

TEST_P(IAME2E, RoleUpdateImportVanishAndDestroy) {
  auto cfg = [](const std::string& description, json granted) {
    return Config()
        .Resource("tivrak_iam_role", "r",
                  {{"name", "auditors"}, {"description", description}, {"granted_roles", granted}})
        .str();
  };
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg("read only", {12, 9007199254740993LL})).ok());
  const int64_t id = std::stoll(d->StateString("tivrak_iam_role.r", "id"));
  EXPECT_EQ(d->StateString("tivrak_iam_role.r", "type"), "custom");
  ExpectEmptyPlan(*d, cfg("read only", {9007199254740993LL, 12}));

  ASSERT_TRUE(d->Apply(cfg("read mostly", {12, 9007199254740993LL})).ok());
  const json stored = *api_->Role(id);
  EXPECT_EQ(stored["roleDescription"], "read mostly");
  EXPECT_EQ(stored["roleName"], "auditors") << "every attribute is sent";
  EXPECT_EQ(stored["grantedRoles"].size(), 2u);
  EXPECT_THAT(stored["grantedRoles"].dump(), HasSubstr("9007199254740993")) << "64-bit IDs keep every digit";
  ExpectEmptyPlan(*d, cfg("read mostly", {12, 9007199254740993LL}));

  auto fresh = NewDriver();
  ASSERT_TRUE(
      fresh->Import(cfg("read mostly", {12, 9007199254740993LL}), "tivrak_iam_role.r", std::to_string(id))
          .ok());
  ExpectEmptyPlan(*fresh, cfg("read mostly", {12, 9007199254740993LL}));
  EXPECT_TRUE(NewDriver()
                  ->Import(cfg("x", {1}), "tivrak_iam_role.r", "abc")
                  .HasError("value must be of the specified type"));

  api_->RemoveRole(id);
  ExpectVanishedRemoved(*fresh, cfg("read mostly", {12, 9007199254740993LL}), "tivrak_iam_role.r",
                        "IAM Role not found");
  auto other = NewDriver();
  ASSERT_TRUE(other->Apply(cfg("again", {3})).ok());
  const int64_t again = std::stoll(other->StateString("tivrak_iam_role.r", "id"));
  ASSERT_TRUE(other->Destroy(cfg("again", {3})).ok());
  EXPECT_FALSE(api_->Role(again).has_value());
}

// No write carries a role's type, and the platform answers `custom` for every role this resource
// makes: another configured type is refused while the configuration is validated.
TEST_P(IAME2E, ARolesTypeIsTheOnePlatformAnswers) {
  auto cfg = [](const std::string& type) {
    return Config()
        .Resource("tivrak_iam_role", "r",
                  {{"name", "auditors"}, {"description", "reads"}, {"granted_roles", {12}}, {"type", type}})
        .str();
  };
  auto d = NewDriver();
  auto refused = d->Validate(cfg("standard"));
  EXPECT_TRUE(refused.HasError("type must be \"custom\"")) << refused.Report();
  ASSERT_FALSE(refused.Errors().empty());
  EXPECT_TRUE(refused.Errors().front().by_rule);
  auto applied = d->Apply(cfg("custom"));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, cfg("custom"));
}

TEST_P(IAME2E, BlockedPropertiesOrderReplacementImportAndForget) {
  constexpr const char* kAddr = "tivrak_iam_blocked_user_properties.b";
  auto cfg = [](const std::string& identity, int64_t group, json properties) {
    return Config()
        .Resource("tivrak_iam_blocked_user_properties", "b",
                  {{"identity_id", identity}, {"group_id", group}, {"blocked_properties", properties}})
        .str();
  };
  // The identities whose lists the platform keeps: users of the account.
  auto user = [&](const std::string& name) {
    return api_->AddUser({{"firstName", name}, {"lastName", "Roe"}, {"email", name + "@example.com"}});
  };
  const std::string a = user("ann"), b = user("bob"), held = user("cid"), ordered_user = user("dee");
  api_->set_reverse_blocked(true);
  auto d = NewDriver();
  std::string c = cfg(a, 10, {1, 3, 2});
  auto created = d->Apply(c);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(kAddr, "id"), a + ":10");
  EXPECT_EQ(Text(*d, kAddr, "blocked_properties[0]"), "1") << "the configured order stays";
  ExpectEmptyPlan(*d, c);

  c = cfg(a, 10, {1, 3, 2, 7});
  ASSERT_TRUE(d->Apply(c).ok());
  EXPECT_EQ(api_->Blocked(a, 10), (std::vector<int64_t>{1, 3, 2, 7}));
  ExpectEmptyPlan(*d, c);

  // Another identity is another list.
  c = cfg(b, 10, {1, 3, 2, 7});
  auto moved = d->Plan(c);
  EXPECT_EQ(ActionOf(moved, kAddr), tfdriver::Action::kDeleteThenCreate) << moved.Report();
  auto replaced = d->Apply(c);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_EQ(d->StateString(kAddr, "id"), b + ":10");
  EXPECT_EQ(api_->Blocked(b, 10), (std::vector<int64_t>{1, 3, 2, 7}));
  ExpectEmptyPlan(*d, c);

  // A list already on the platform must be imported first.
  api_->SetBlocked(held, 20, {5});
  const std::string existing = cfg(held, 20, {5});
  EXPECT_TRUE(NewDriver()->Apply(existing).HasError(
      "there are already blocked properties on server, please import resource first"));
  auto fresh = NewDriver();
  ASSERT_TRUE(fresh->Import(existing, kAddr, held + ":20").ok());
  ExpectEmptyPlan(*fresh, existing);
  // Imported in the platform's order: a configuration in another order plans nothing, one with
  // other properties an update.
  api_->SetBlocked(ordered_user, 20, {5, 8, 6});
  auto ordered = NewDriver();
  ASSERT_TRUE(ordered->Import(cfg(ordered_user, 20, {6, 5, 8}), kAddr, ordered_user + ":20").ok());
  ExpectEmptyPlan(*ordered, cfg(ordered_user, 20, {6, 5, 8}));
  ExpectEmptyPlan(*ordered, cfg(ordered_user, 20, {8, 6, 5}));
  EXPECT_EQ(ActionOf(ordered->Plan(cfg(ordered_user, 20, {6, 5, 9})), kAddr), tfdriver::Action::kUpdate);
  EXPECT_EQ(ActionOf(ordered->Plan(cfg(ordered_user, 20, {6, 5, 8, 8})), kAddr), tfdriver::Action::kUpdate);
  EXPECT_TRUE(
      NewDriver()
          ->Import(existing, kAddr, held)
          .HasError("id '" + held + "' is incorrectly formatted: should be of form 'identityID:groupID'"));

  // A user who is gone takes the list along: the platform knows no list of an identity it does not
  // hold (404).
  ASSERT_TRUE(api_->RemoveUser(held));
  ExpectVanishedRemoved(*fresh, existing, kAddr, "IAM Blocked User Properties not found");

  auto destroyed = d->Destroy(c);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(Warned(destroyed,
                     "IAM API does not support deletion of blocked properties - resource will only be "
                     "removed from state."));
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  EXPECT_EQ(api_->Blocked(b, 10).size(), 4u) << "the platform's list stays";
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(IAMTypedE2E, CIDRBlockCreateUpdateImportVanishAndDestroy) {
  constexpr const char* kAddr = "tivrak_iam_cidr_block.c";
  auto cfg = [](json body) { return Config().Resource("tivrak_iam_cidr_block", "c", std::move(body)).str(); };
  auto d = NewDriver();
  std::string c = cfg({{"cidr_block", "10.0.0.0/24"}, {"enabled", true}});
  auto created = d->Apply(c);
  ASSERT_TRUE(created.ok()) << created.Report();
  const int64_t id = std::stoll(Text(*d, kAddr, "cidr_block_id"));
  EXPECT_FALSE(api_->CIDRBlock(id)->contains("comments")) << "no comments sent";
  EXPECT_EQ(d->StateString(kAddr, "created_date"), "2026-01-02T03:04:05.5Z");
  EXPECT_EQ(Text(*d, kAddr, "actions.edit"), "true");
  const std::string made_on = d->StateString(kAddr, "modified_date");
  EXPECT_EQ(made_on, (*api_->CIDRBlock(id))["modifiedDate"]);
  ExpectEmptyPlan(*d, c);

  c = cfg({{"cidr_block", "10.0.1.0/24"}, {"enabled", false}, {"comments", ""}});
  auto updated = d->Apply(c);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ((*api_->CIDRBlock(id))["comments"], "") << "a set empty comment is sent";
  EXPECT_EQ((*api_->CIDRBlock(id))["enabled"], false);
  EXPECT_EQ(d->StateString(kAddr, "modified_date"), made_on) << "until the next read";
  ExpectEmptyPlan(*d, c);

  auto fresh = NewDriver();
  ASSERT_TRUE(fresh->Import(c, kAddr, std::to_string(id)).ok());
  EXPECT_EQ(fresh->StateString(kAddr, "modified_date"), (*api_->CIDRBlock(id))["modifiedDate"]);
  EXPECT_NE(fresh->StateString(kAddr, "modified_date"), made_on) << "the update moved it on";
  ExpectEmptyPlan(*fresh, c);
  EXPECT_TRUE(NewDriver()->Import(c, kAddr, "ten").HasError("could not convert import ID to int"));

  auto destroyed = d->Destroy(c);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->CIDRBlock(id).has_value());
  ExpectVanishedRemoved(*fresh, c, kAddr, "CIDR Block not found");
  ExpectSigned();
}

// A block the client could not send is refused at `cidr_block`: at plan, or, known only at apply,
// before anything is sent.
TEST_P(IAMTypedE2E, AMalformedCIDRBlockIsRefusedBeforeAnyWrite) {
  auto d = NewDriver();
  const auto cfg = [](json block) {
    return Config()
        .Resource("tivrak_iam_cidr_block", "c", {{"cidr_block", std::move(block)}, {"enabled", true}})
        .str();
  };
  for (const char* block : {"10.0.0.0", "10.0.0.0/33", "10.0.0.300/8", "2001:db8::/129"}) {
    SCOPED_TRACE(block);
    const size_t before = fp_.RequestCount();
    for (const auto& r : {d->Plan(cfg(block)), d->Apply(cfg({{"$unknown", block}}))}) {
      const tfdriver::Problem* at = ErrorAt(r, "cidr_block");
      ASSERT_NE(at, nullptr) << r.Report();
      EXPECT_THAT(at->detail, HasSubstr(std::string("invalid CIDR address: ") + block));
    }
    EXPECT_EQ(fp_.RequestCount(), before);
  }
  EXPECT_TRUE(d->Plan(cfg("2001:db8::/32")).ok());
}

TEST_P(IAMTypedE2E, FailedReadBackLeavesATaintedBlock) {
  api_->FailCIDRReads(true);
  auto d = NewDriver();
  const std::string c =
      Config()
          .Resource("tivrak_iam_cidr_block", "c", {{"cidr_block", "10.1.0.0/16"}, {"enabled", true}})
          .str();
  auto created = d->Apply(c);
  EXPECT_TRUE(created.HasError("create cidr block failed")) << created.Report();
  const tfdriver::ObjectState* s = d->state().Find("tivrak_iam_cidr_block.c");
  ASSERT_NE(s, nullptr) << "the created block is in state";
  EXPECT_TRUE(s->tainted);
  api_->FailCIDRReads(false);
  ASSERT_TRUE(d->Apply(c).ok());
  EXPECT_FALSE(api_->CIDRBlock(7000).has_value()) << "the tainted block was replaced";
  ExpectEmptyPlan(*d, c);
}

TEST_P(IAMTypedE2E, AllowlistSwitchImportAndDestroy) {
  constexpr const char* kAddr = "tivrak_iam_ip_allowlist.a";
  auto cfg = [](bool on) {
    return Config().Resource("tivrak_iam_ip_allowlist", "a", {{"enable", on}}).str();
  };
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg(true)).ok());
  EXPECT_TRUE(api_->AllowlistEnabled());
  ExpectEmptyPlan(*d, cfg(true));

  // Switched off elsewhere: planned back on.
  api_->SetAllowlist(false);
  EXPECT_EQ(ActionOf(d->Plan(cfg(true)), kAddr), tfdriver::Action::kUpdate);
  ASSERT_TRUE(d->Apply(cfg(false)).ok());
  EXPECT_FALSE(api_->AllowlistEnabled());
  ExpectEmptyPlan(*d, cfg(false));

  auto fresh = NewDriver();
  ASSERT_TRUE(fresh->Import(cfg(false), kAddr, "anything").ok());
  ExpectEmptyPlan(*fresh, cfg(false));

  ASSERT_TRUE(d->Apply(cfg(true)).ok());
  ASSERT_TRUE(d->Destroy(cfg(true)).ok());
  EXPECT_FALSE(api_->AllowlistEnabled()) << "destroying an enabled switch turns it off";
  ExpectSigned();
}

json ClientBody(json more = json::object()) {
  json c = {
      {"authorized_users", {"jdoe"}},
      {"client_name", "ci"},
      {"client_type", "CLIENT"},
      {"api_access",
       {{"all_accessible_apis", false},
        {"apis", json::array({{{"api_id", 5801}, {"access_level", "READ-WRITE"}}})}}},
      {"group_access",
       {{"clone_authorized_user_groups", false},
        {"groups", json::array({{{"group_id", 123},
                                 {"role_id", 340},
                                 {"sub_groups", json::array({{{"group_id", 124}, {"role_id", 341}}})}}})}}},
      {"purge_options",
       {{"can_purge_by_cache_tag", true},
        {"can_purge_by_cp_code", false},
        {"cp_code_access", {{"all_current_and_new_cp_codes", false}, {"cp_codes", {101}}}}}},
      {"notification_emails", {"ops@example.com"}},
      {"credential", {{"description", "first"}}}};
  c.merge_patch(more);
  return c;
}

std::string ClientConfig(json more = json::object()) {
  return Config().Resource("tivrak_iam_api_client", "a", ClientBody(std::move(more))).str();
}

TEST_P(IAMTypedE2E, APIClientSecretLockCredentialImportVanishAndDestroy) {
  CaptureLogs();
  constexpr const char* kAddr = "tivrak_iam_api_client.a";
  const std::string secret = "secret-of-client-1";
  auto d = NewDriver();
  std::string cfg = ClientConfig();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kAddr, "client_id");
  ASSERT_EQ(id, "client-1");
  EXPECT_EQ(d->StateString(kAddr, "id"), id);
  EXPECT_EQ(d->StateString(kAddr, "credential.client_secret"), secret) << "kept from the create answer";
  EXPECT_EQ(d->StateString(kAddr, "credential.description"), "first") << "set by the credential update";
  EXPECT_EQ(d->StateString(kAddr, "created_date"), "2026-03-04T05:06:07+02:00");
  EXPECT_EQ(d->StateString(kAddr, "group_access.groups[0].sub_groups[0].group_name"), "group-124");
  EXPECT_THAT(d->StateAttr(kAddr, "api_access.apis")->DebugString(), HasSubstr("/klendo"));
  EXPECT_EQ(api_->ClientCalls(id, "credential"), 1);
  EXPECT_EQ(api_->ClientCalls(id, "body"), 0) << "notification e-mails were given";
  ExpectEmptyPlan(*d, cfg);

  // Refreshes and updates carry the secret over.
  ASSERT_TRUE(d->Refresh(cfg).ok());
  EXPECT_EQ(d->StateString(kAddr, "credential.client_secret"), secret);
  cfg = ClientConfig(
      {{"client_description", "builds"}, {"notification_emails", {"ops@example.com", "dev@example.com"}}});
  auto described = d->Apply(cfg);
  ASSERT_TRUE(described.ok()) << described.Report();
  EXPECT_EQ((*api_->APIClient(id))["clientDescription"], "builds");
  EXPECT_EQ(api_->ClientCalls(id, "body"), 1);
  EXPECT_EQ(d->StateString(kAddr, "credential.client_secret"), secret);
  ExpectEmptyPlan(*d, cfg);

  // A new credential status is a credential update only.
  cfg = ClientConfig({{"client_description", "builds"},
                      {"notification_emails", {"ops@example.com", "dev@example.com"}},
                      {"credential", {{"description", "first"}, {"status", "INACTIVE"}}}});
  auto inactive = d->Apply(cfg);
  ASSERT_TRUE(inactive.ok()) << inactive.Report();
  EXPECT_EQ((*api_->APIClient(id))["credentials"][0]["status"], "INACTIVE");
  EXPECT_EQ(api_->ClientCalls(id, "credential"), 2);
  EXPECT_EQ(api_->ClientCalls(id, "body"), 1);
  ExpectEmptyPlan(*d, cfg);

  // Lock; a locked client refuses other changes until the same plan unlocks it.
  json locked_more = {{"client_description", "builds"},
                      {"notification_emails", {"ops@example.com", "dev@example.com"}},
                      {"credential", {{"description", "first"}, {"status", "INACTIVE"}}},
                      {"lock", true}};
  cfg = ClientConfig(locked_more);
  auto locked = d->Apply(cfg);
  ASSERT_TRUE(locked.ok()) << locked.Report();
  EXPECT_EQ((*api_->APIClient(id))["isLocked"], true);
  EXPECT_EQ(Text(*d, kAddr, "lock"), "true");
  ExpectEmptyPlan(*d, cfg);
  json edit = locked_more;
  edit["client_description"] = "other";
  auto refused = d->Plan(ClientConfig(edit));
  ASSERT_EQ(refused.Errors().size(), 1u) << refused.Report();
  EXPECT_EQ(refused.Errors()[0].detail, "You cannot change API client without unlocking it first.");
  EXPECT_TRUE(refused.Errors()[0].by_rule) << "one of the type's rules, which its page states";
  edit["lock"] = false;
  cfg = ClientConfig(edit);
  auto unlocked = d->Apply(cfg);
  ASSERT_TRUE(unlocked.ok()) << unlocked.Report();
  EXPECT_EQ((*api_->APIClient(id))["isLocked"], false);
  EXPECT_EQ((*api_->APIClient(id))["clientDescription"], "other");
  ExpectEmptyPlan(*d, cfg);

  auto renamed = d->Plan(ClientConfig({{"client_name", "renamed"}}));
  EXPECT_TRUE(renamed.HasError("Update not Supported")) << renamed.Report();

  // Import tracks the oldest credential, without a secret.
  api_->AddOlderCredential(id, 7);
  json imported_more = edit;
  imported_more["credential"] = {{"description", nullptr}, {"status", nullptr}};  // removed by the merge
  const std::string import_cfg = ClientConfig(imported_more);
  auto fresh = NewDriver();
  auto imported = fresh->Import(import_cfg, kAddr, " " + id + " ");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(Text(*fresh, kAddr, "credential.credential_id"), "7");
  EXPECT_EQ(Text(*fresh, kAddr, "credential.client_secret"), "");
  ExpectEmptyPlan(*fresh, import_cfg);

  // Destroy deactivates an active tracked credential first: the platform deletes a client only
  // once none of its credentials is active.
  auto destroyed = fresh->Destroy(import_cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->ClientCalls(id, "deactivate"), 1);
  EXPECT_FALSE(api_->APIClient(id).has_value());
  ExpectVanishedRemoved(*d, cfg, kAddr, "API Client not found");
  ExpectNoSecretLogged(*d, {secret});
  ExpectSigned();
}

TEST_P(IAMTypedE2E, APIClientChecks) {
  // What the platform's lists for the user decide is refused at apply, before the client is made.
  struct Bad {
    const char* name;
    json more;
    const char* text;
    bool at_apply = false;
  };
  const Bad bad[] = {
      {"two users", {{"authorized_users", {"a", "b"}}}, "authorized_users"},
      {"no groups",
       {{"group_access", {{"clone_authorized_user_groups", false}, {"groups", json::array()}}}},
       "You must specify at least one group when 'clone_authorized_user_groups' is false"},
      {"groups and clone",
       {{"group_access", {{"clone_authorized_user_groups", true}}}},
       "You cannot specify any group when 'clone_authorized_user_groups' is true"},
      {"no apis",
       {{"api_access", {{"all_accessible_apis", false}, {"apis", json::array()}}}},
       "You must specify at least one API when 'all_accessible_apis' is false"},
      {"apis and all",
       {{"api_access", {{"all_accessible_apis", true}}}},
       "You cannot specify any API when 'all_accessible_apis' is true"},
      {"level",
       {{"api_access", {{"apis", json::array({{{"api_id", 1}, {"access_level", "READ"}}})}}}},
       "access_level"},
      {"cp codes and all",
       {{"purge_options", {{"cp_code_access", {{"all_current_and_new_cp_codes", true}, {"cp_codes", {1}}}}}}},
       "You cannot specify any CP Code when 'all_current_and_new_cp_codes' is true"},
      {"empty description", {{"client_description", ""}}, "client_description"},
      // The client refuses an ID of 0 in a create: the plan does before it, at the argument.
      {"api of 0",
       {{"api_access", {{"apis", json::array({{{"api_id", 0}, {"access_level", "READ-ONLY"}}})}}}},
       "api_access.apis.api_id cannot be blank: the API client refuses CreateAPIClient"},
      {"group of 0",
       {{"group_access", {{"groups", json::array({{{"group_id", 0}, {"role_id", 340}}})}}}},
       "group_access.groups[0].group_id cannot be blank: the API client refuses CreateAPIClient"},
      {"role of 0",
       {{"group_access", {{"groups", json::array({{{"group_id", 123}, {"role_id", 0}}})}}}},
       "group_access.groups[0].role_id cannot be blank: the API client refuses CreateAPIClient"},
      // The platform sets a credential's status to ACTIVE or INACTIVE only.
      {"deleted credential",
       {{"credential", {{"status", "DELETED"}}}},
       "can be set to \"ACTIVE\" or \"INACTIVE\" only"},
      {"expiry no time",
       {{"credential", {{"expires_on", "2027-13-01"}}}},
       "\"2027-13-01\" is not a time in RFC 3339 form"},
      {"empty cidr", {{"ip_acl", {{"enable", true}, {"cidr", json::array()}}}}, "cidr"},
      {"api not allowed",
       {{"api_access", {{"apis", json::array({{{"api_id", 777}, {"access_level", "READ-ONLY"}}})}}}},
       "the following API IDs are configured but not allowed for the user 'jdoe': 777",
       true},
      {"purge without its API",
       {{"api_access", {{"apis", json::array({{{"api_id", 2}, {"access_level", "READ-ONLY"}}})}}}},
       "'purge_options' can only be specified when either 'all_accessible_apis' is set to true or the 'apis' "
       "list "
       "contains KLENDO API.",
       true},
      {"cp code not allowed",
       {{"purge_options", {{"cp_code_access", {{"cp_codes", {101, 5, 6}}}}}}},
       "cp codes provided in 'purge_options.cp_code_access.cp_codes' are not available for "
       "'authorized_users' [jdoe] "
       "for given groups",
       true},
  };
  auto d = NewDriver();
  for (const Bad& b : bad) {
    auto r = d->Plan(ClientConfig(b.more));
    if (b.at_apply) {
      EXPECT_TRUE(r.ok()) << b.name << ": " << r.Report();
      r = d->Apply(ClientConfig(b.more));
      EXPECT_EQ(api_->APIClientCount(), 0u) << b.name << ": nothing made";
    }
    EXPECT_TRUE(r.HasError(b.text)) << b.name << ": " << r.Report();
  }
  // A refusal inside an element of the `apis` set is shown at the set: Terraform resolves no path
  // into a set's element, and one that tries is shown at the resource.
  auto level = d->Plan(ClientConfig(bad[5].more));
  const auto errors = level.Errors();
  ASSERT_FALSE(errors.empty()) << level.Report();
  ASSERT_TRUE(errors[0].path.has_value()) << level.Report();
  EXPECT_EQ(errors[0].path->ToString(), "api_access.apis") << level.Report();
  // With every API allowed and an empty list of e-mails: the body goes again with "[]".
  json all = {{"api_access", {{"all_accessible_apis", true}, {"apis", nullptr}}},
              {"notification_emails", json::array()},
              {"credential", {{"description", nullptr}}}};
  const std::string cfg = ClientConfig(all);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString("tivrak_iam_api_client.a", "client_id");
  EXPECT_EQ(api_->ClientCalls(id, "body"), 1);
  EXPECT_EQ(api_->ClientCalls(id, "credential"), 0) << "no credential setting given";
  EXPECT_EQ((*api_->APIClient(id))["notificationEmails"], json::array());
  EXPECT_TRUE((*api_->APIClient(id))["apiAccess"]["apis"].is_null());
  ExpectEmptyPlan(*d, cfg);
}

// What the configuration alone decides of a client's records is refused at its argument: at plan,
// or, known only at apply, before the client is made. A client made first and then refused would
// be tainted, and every later apply would make another and be refused again.
TEST_P(IAMTypedE2E, APIClientRefusalsComeBeforeTheClientIsMade) {
  auto d = NewDriver();
  const auto at_plan = d->Plan(ClientConfig({{"credential", {{"status", "DELETED"}}}}));
  const tfdriver::Problem* status = ErrorAt(at_plan, "credential.status");
  ASSERT_NE(status, nullptr) << at_plan.Report();
  EXPECT_EQ(status->summary, "Invalid credential status");

  struct Late {
    const char* name;
    json more;
    const char* at;
  };
  const Late late[] = {
      {"status", {{"credential", {{"status", {{"$unknown", "DELETED"}}}}}}, "credential.status"},
      {"expiry", {{"credential", {{"expires_on", {{"$unknown", "soon"}}}}}}, "credential.expires_on"},
      {"group",
       {{"group_access", {{"groups", json::array({{{"group_id", {{"$unknown", 0}}}, {"role_id", 340}}})}}}},
       "group_access.groups[0].group_id"},
  };
  for (const Late& l : late) {
    const size_t before = fp_.RequestCount();
    auto applied = d->Apply(ClientConfig(l.more));
    EXPECT_NE(ErrorAt(applied, l.at), nullptr) << l.name << ": " << applied.Report();
    EXPECT_EQ(WritesSince(before), std::vector<std::string>{}) << l.name;
    EXPECT_EQ(api_->APIClientCount(), 0u) << l.name;
  }
  // An update the client refuses is refused at plan too, and the client stays as it is.
  const std::string cfg = ClientConfig();
  ASSERT_TRUE(d->Apply(cfg).ok());
  auto update = d->Plan(
      ClientConfig({{"group_access", {{"groups", json::array({{{"group_id", 123}, {"role_id", 0}}})}}}}));
  EXPECT_NE(ErrorAt(update, "group_access.groups[0].role_id"), nullptr) << update.Report();
  ExpectEmptyPlan(*d, cfg);
}

// A user granted the role that allows an API, and their client given that API, in one apply: the
// client is checked against the grants the user's update leaves. Without the grant the apply is
// refused before the client sends anything.
TEST_P(IAMTypedE2E, APIClientAndItsUsersGrantsChangeTogether) {
  constexpr const char* kAddr = "tivrak_iam_api_client.a";
  const auto cfg = [](int64_t role, const char* description) {
    json client = ClientBody(
        {{"authorized_users", {"${tivrak_iam_user.u.email}"}}, {"client_description", description}});
    client["api_access"]["apis"].push_back({{"api_id", 4}, {"access_level", "READ-ONLY"}});
    const std::string grants = R"([{"groupId":2,"roleId":)" + std::to_string(role) + "}]";
    return Config()
        .Resource("tivrak_iam_user", "u",
                  UserBody({{"email", "builder@example.com"}, {"auth_grants_json", grants}}))
        .Resource("tivrak_iam_api_client", "a", client)
        .str();
  };
  auto d = NewDriver();
  // Made together: the user is granted before the client is checked.
  const std::string granted = cfg(testsupport::FakeAPI::kAPIRole, "builds");
  auto created = d->Apply(granted);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kAddr, "client_id");
  ExpectEmptyPlan(*d, granted);

  // The grant taken away and the client changed with it: refused at apply, before the client
  // sends anything.
  auto refused = d->Apply(cfg(5, "other"));
  EXPECT_TRUE(refused.HasError("not allowed for the user 'builder@example.com': 4")) << refused.Report();
  ASSERT_FALSE(refused.Errors().empty());
  EXPECT_EQ(refused.Errors()[0].path ? refused.Errors()[0].path->ToString() : "", "api_access");
  EXPECT_EQ((*api_->APIClient(id))["clientDescription"], "builds");

  // Granted again with the change: accepted in one apply.
  auto together = d->Apply(cfg(testsupport::FakeAPI::kAPIRole, "other"));
  ASSERT_TRUE(together.ok()) << together.Report();
  EXPECT_EQ((*api_->APIClient(id))["clientDescription"], "other");
  const json held = *api_->APIClient(id);
  json apis = json::array();
  for (const json& a : held["apiAccess"]["apis"]) apis.push_back(a["apiId"]);
  EXPECT_EQ(apis, json({5801, 4}));
}

// A group or a role changed in place is named by what the apply reads: the plan leaves the names
// of each changed one unknown, and those of the groups below a changed group their parent.
TEST_P(IAMTypedE2E, APIClientGroupAndRoleChangedInPlaceAreNamedAnew) {
  constexpr const char* kAddr = "tivrak_iam_api_client.a";
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(ClientConfig()).ok());
  const struct {
    const char* name;
    json group;
    const char* group_name;
    const char* role_name;
  } steps[] = {
      {"role", {{"group_id", 123}, {"role_id", 342}}, "group-123", "role-342"},
      {"group", {{"group_id", 125}, {"role_id", 342}}, "group-125", "role-342"},
  };
  for (const auto& s : steps) {
    json group = s.group;
    group["sub_groups"] = json::array({{{"group_id", 124}, {"role_id", 341}}});
    const std::string cfg = ClientConfig({{"group_access", {{"groups", json::array({group})}}}});
    auto changed = d->Apply(cfg);
    ASSERT_TRUE(changed.ok()) << s.name << ": " << changed.Report();
    EXPECT_EQ(d->StateString(kAddr, "group_access.groups[0].group_name"), s.group_name) << s.name;
    EXPECT_EQ(d->StateString(kAddr, "group_access.groups[0].role_name"), s.role_name) << s.name;
    EXPECT_EQ(d->StateString(kAddr, "group_access.groups[0].role_description"),
              std::string("role ") + (s.role_name + 5))
        << s.name;
    EXPECT_EQ(Text(*d, kAddr, "group_access.groups[0].sub_groups[0].parent_group_id"),
              Text(*d, kAddr, "group_access.groups[0].group_id"))
        << s.name;
    EXPECT_EQ((*api_->APIClient(d->StateString(kAddr, "client_id")))["groupAccess"]["groups"][0]["groupId"],
              group["group_id"])
        << s.name;
    ExpectEmptyPlan(*d, cfg);
  }
}

// A group renamed and a role described anew by their own resources in the apply that also changes
// the client: the client's write is accepted, and what it stores is what its plan said; the next
// refresh takes up the new names.
TEST_P(IAMTypedE2E, APIClientKeepsTheNamesItsPlanGaveWhileNeighboursRenameThem) {
  constexpr const char* kAddr = "tivrak_iam_api_client.a";
  const int64_t root = api_->AddGroup(0, "root");
  const auto cfg = [&](const std::string& group_name, const std::string& role_description,
                       const std::string& credential) {
    json client = ClientBody({{"purge_options", nullptr}, {"credential", {{"description", credential}}}});
    client["group_access"]["groups"] =
        json::array({{{"group_id", "${tivrak_iam_group.g.id}"}, {"role_id", "${tivrak_iam_role.r.id}"}}});
    return Config()
        .Resource("tivrak_iam_group", "g", {{"name", group_name}, {"parent_group_id", root}})
        .Resource("tivrak_iam_role", "r",
                  {{"name", "auditors"}, {"description", role_description}, {"granted_roles", {12}}})
        .Resource("tivrak_iam_api_client", "a", client)
        .str();
  };
  auto d = NewDriver();
  auto created = d->Apply(cfg("team", "reads", "first"));
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(kAddr, "group_access.groups[0].group_name"), "team");
  EXPECT_EQ(d->StateString(kAddr, "group_access.groups[0].role_description"), "reads");

  const std::string renamed = cfg("squad", "reads more", "second");
  auto changed = d->Apply(renamed);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  EXPECT_EQ(d->StateString(kAddr, "credential.description"), "second");
  EXPECT_EQ(d->StateString(kAddr, "group_access.groups[0].group_name"), "team") << "as planned";
  ExpectEmptyPlan(*d, renamed);
  ASSERT_TRUE(d->Refresh(renamed).ok());
  EXPECT_EQ(d->StateString(kAddr, "group_access.groups[0].group_name"), "squad");
  EXPECT_EQ(d->StateString(kAddr, "group_access.groups[0].role_description"), "reads more");
  ExpectEmptyPlan(*d, renamed);
}

// An expiry in whole seconds goes out a nanosecond later, and a platform that echoes what it was
// sent answers that: the state keeps the configured text, at create, update and refresh, and an
// import, which has no text to keep, stores the whole second that was sent.
TEST_P(IAMTypedE2E, APIClientKeepsTheConfiguredExpiry) {
  constexpr const char* kAddr = "tivrak_iam_api_client.a";
  auto d = NewDriver();
  for (const char* expiry : {"2027-06-01T00:00:00Z", "2027-07-01T12:30:00Z"}) {
    SCOPED_TRACE(expiry);
    const std::string cfg =
        ClientConfig({{"credential", {{"description", "first"}, {"expires_on", expiry}}}});
    auto applied = d->Apply(cfg);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(d->StateString(kAddr, "credential.expires_on"), expiry);
    ExpectEmptyPlan(*d, cfg);

    auto fresh = NewDriver();
    auto imported = fresh->Import(cfg, kAddr, d->StateString(kAddr, "client_id"));
    ASSERT_TRUE(imported.ok()) << imported.Report();
    EXPECT_EQ(fresh->StateString(kAddr, "credential.expires_on"), expiry);
    ExpectEmptyPlan(*fresh, cfg);
  }
}

// A group tree of `levels` levels as a create sends it: group 1, its sub-group 2, ...
json GroupChain(int levels, int64_t group = 1) {
  json g = {{"groupId", group}, {"roleId", 5}};
  if (levels > 1) g["subgroups"] = GroupChain(levels - 1, group + 1);
  return json::array({g});
}

// The client's group tree as deep as the schema holds reads whole; one level more is refused with
// the attribute and its limit, by the resource's refresh and by the data source.
TEST_P(IAMTypedE2E, APIClientGroupTreeDeeperThanTheSchemaIsRefused) {
  auto d = NewDriver();
  const std::string cfg = ClientConfig();
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString("tivrak_iam_api_client.a", "client_id");
  const std::string both = Config()
                               .Resource("tivrak_iam_api_client", "a", ClientBody())
                               .Data("tivrak_iam_api_client", "x", {{"client_id", id}})
                               .str();
  const struct {
    int levels;
    bool fits;
  } cases[] = {{50, true}, {51, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    api_->SetAPIClientGroups(id, GroupChain(c.levels));
    auto read = d->Refresh(both);
    if (c.fits) {
      ASSERT_TRUE(read.ok()) << read.Report();
      std::string path = "group_access.groups[0]";
      for (int i = 1; i < c.levels; ++i) path += ".sub_groups[0]";
      EXPECT_EQ(Text(*d, "data.tivrak_iam_api_client.x", path + ".group_id"), "50");
      continue;
    }
    const std::string limit =
        "group_access.groups: group 50 has sub-groups below the deepest of the 50 levels the attribute holds";
    ASSERT_EQ(read.Errors().size(), 2u) << read.Report();
    for (const auto& e : read.Errors()) {
      EXPECT_THAT(e.detail, ::testing::HasSubstr(limit)) << read.Report();
      EXPECT_THAT(e.summary + e.detail, ::testing::Not(::testing::HasSubstr("bug in the provider")));
    }
  }
}

// Under the Terraform CLI: a group, a role and a user granted that role in that group by
// reference.
std::string AccessHCL(int64_t root, int64_t standard_role, const std::string& group_name) {
  return R"(
resource "tivrak_iam_group" "g" {
  name            = ")" +
         group_name + R"("
  parent_group_id = )" +
         std::to_string(root) + R"(
}

resource "tivrak_iam_role" "r" {
  name          = "auditors"
  description   = "read only"
  granted_roles = [)" +
         std::to_string(standard_role) + R"(]
}

resource "tivrak_iam_user" "u" {
  first_name = "Ada"
  last_name  = "Lovelace"
  email      = "ada.lovelace@example.com"
  country    = "USA"
  phone      = "(617) 555-1234"
  enable_tfa = false

  auth_grants_json = jsonencode([{
    groupId   = tonumber(tivrak_iam_group.g.id)
    roleId    = tonumber(tivrak_iam_role.r.id)
    isBlocked = false
  }])
}
)";
}

TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(IAME2E, GroupRoleAndUserCreateUpdateImportVanishAndDestroy) {
  const std::string g = "tivrak_iam_group.g", r = "tivrak_iam_role.r";
  const int64_t root = api_->AddGroup(0, "root");
  const int64_t viewer = api_->AddRole("viewer", "standard");
  auto tf = NewPlayer();
  std::string hcl = AccessHCL(root, viewer, "team");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, kUser, tfdriver::Action::kCreate);
  const int64_t group_id = std::stoll(tf->StateString(g, "id")),
                role_id = std::stoll(tf->StateString(r, "id"));
  const std::string user_id = tf->StateString(kUser, "id");
  ASSERT_TRUE(api_->User(user_id).has_value());
  EXPECT_EQ((*api_->User(user_id))["authGrants"],
            json::parse(R"([{"groupId":)" + std::to_string(group_id) + R"(,"isBlocked":false,"roleId":)" +
                        std::to_string(role_id) + "}]"));
  EXPECT_EQ((*api_->Group(group_id))["parentGroupId"], root);
  EXPECT_EQ((*api_->Role(role_id))["grantedRoles"].size(), 1u);
  ExpectEmptyPlan(*tf, hcl);

  hcl = AccessHCL(root, viewer, "squad");
  auto renamed = tf->Apply(hcl);
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  ExpectAction(renamed, g, tfdriver::Action::kUpdate);
  ExpectAction(renamed, kUser, tfdriver::Action::kNoOp, "the group keeps its ID");
  EXPECT_EQ((*api_->Group(group_id))["groupName"], "squad");
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: no group is made.
  const size_t groups = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, g, std::to_string(group_id));
  EXPECT_EQ(tf->StateString(g, "id"), std::to_string(group_id));
  EXPECT_THAT(WritesSince(groups), ::testing::IsEmpty());
  // The user, with its written `enable_tfa = false` and `lock` left to its default, imports with
  // nothing to change.
  const size_t users = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, kUser, user_id);
  EXPECT_THAT(WritesSince(users), ::testing::IsEmpty());

  ASSERT_TRUE(api_->RemoveUser(user_id));
  ExpectPlannedAgain(*tf, hcl, kUser, "IAM User not found");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Group(group_id).has_value());
  EXPECT_FALSE(api_->Role(role_id).has_value());
  EXPECT_TRUE(api_->Group(root).has_value());
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

// Removed outside Terraform and then destroyed without a refresh: each delete meets the 404
// itself, the object is where the destroy wants it, and the destroy succeeds. A refusal other than
// 404 still fails and keeps the object.
TEST_P(IAMTypedE2E, ADeleteThatFindsItsObjectGoneSucceeds) {
  const int64_t root = api_->AddGroup(0, "root");
  struct Case {
    const char* type;
    json body;
    std::function<bool(const std::string& id)> remove;
    const char* id = "id";
  };
  const std::vector<Case> cases = {
      {"tivrak_iam_user", UserBody(), [&](const std::string& id) { return api_->RemoveUser(id); }},
      {"tivrak_iam_group",
       {{"name", "team"}, {"parent_group_id", root}},
       [&](const std::string& id) { return api_->RemoveGroup(std::stoll(id)); }},
      {"tivrak_iam_role",
       {{"name", "auditors"}, {"description", "read only"}, {"granted_roles", {12}}},
       [&](const std::string& id) { return api_->RemoveRole(std::stoll(id)); }},
      {"tivrak_iam_cidr_block",
       {{"cidr_block", "10.0.0.0/24"}, {"enabled", true}},
       [&](const std::string& id) { return api_->RemoveCIDRBlock(std::stoll(id)); },
       "cidr_block_id"},
      {"tivrak_iam_api_client", ClientBody(),
       [&](const std::string& id) { return api_->RemoveAPIClient(id); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string addr = std::string(c.type) + ".x";
    auto d = NewDriver();
    auto created = d->Apply(Config().Resource(c.type, "x", c.body).str());
    ASSERT_TRUE(created.ok()) << created.Report();
    ASSERT_TRUE(c.remove(Text(*d, addr, c.id)));
    auto destroyed = DestroyWithoutRefresh(*d);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_FALSE(d->StateValue(addr).has_value());
  }

  // A credential gone already needs no deactivation: the client itself is still deleted.
  auto d = NewDriver();
  const std::string cfg = ClientConfig();
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string client = d->StateString("tivrak_iam_api_client.a", "client_id");
  api_->RemoveCredentials(client);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->APIClient(client).has_value()) << "the client is deleted, not orphaned";

  const std::string block =
      Config()
          .Resource("tivrak_iam_cidr_block", "c", {{"cidr_block", "10.9.0.0/24"}, {"enabled", true}})
          .str();
  ASSERT_TRUE(d->Apply(block).ok());
  fp_.ExpectMatching("DELETE", "/identity-management/v3/user-admin/ip-acl/allowlist/[0-9]+")
      .Reply(403, R"({"title":"Forbidden","detail":"not allowed here"})")
      .Times(1);
  auto refused = d->Destroy(block);
  EXPECT_TRUE(refused.HasError("not allowed here")) << refused.Report();
  EXPECT_TRUE(d->StateValue("tivrak_iam_cidr_block.c").has_value());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(IAME2E);
TIVRAK_PRODUCT_E2E_MODES(IAMTypedE2E);

}  // namespace
}  // namespace tivrak::provider::products::iam
