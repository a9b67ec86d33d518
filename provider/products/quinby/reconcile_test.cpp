// The reconcile steps of the application (connectors, identity provider, access control) called
// directly against the fake platform's model: what each sends for an added, removed or unchanged
// value, and what each reads back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "provider/products/quinby/access_rules.h"
#include "provider/products/quinby/assignments.h"
#include "provider/products/quinby/testsupport/fake_api.h"
#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::quinby {
namespace {

namespace apitest = tivrak::testing::apitest;
namespace framework = tfplugin::framework;
using framework::Nested;
using framework::String;
using J = nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- building values ----

AppGroupModel G(const std::string& name, const std::string& mfa = "inherit") {
  return {String::Known(name), String::Known(mfa)};
}
// Empty `groups` is a directory configured without groups, which the rows below treat as all of
// its groups, not as none of them.
AppDirectoryModel D(const std::string& name, std::vector<AppGroupModel> groups = {},
                    const std::string& mfa = "inherit") {
  return {String::Known(name), String::Known(mfa), std::move(groups)};
}
// `auth_enabled` and one element naming the provider (none: no element).
AuthAssignment A(const std::string& enabled, std::optional<std::string> idp,
                 std::vector<AppDirectoryModel> dirs = {}) {
  // Starts as a known, empty list, so leaving out `idp` gives a block without elements. That
  // differs from the null value the read-back test builds with a default `Nested`.
  AuthAssignment a{String::Known(enabled), std::vector<AppAuthenticationModel>{}};
  if (idp) a.app_authentication->push_back({String::Known(*idp), std::move(dirs)});
  return a;
}
ConditionModel C(const std::string& op, const std::string& type, const std::string& value) {
  return {String::Known(op), String::Known(type), String::Known(value)};
}
AccessRuleModel R(const std::string& name, const std::string& status,
                  std::vector<ConditionModel> conditions = {}) {
  return {String::Known(name), String::Known(status), std::move(conditions)};
}
// A list of exactly one service, named "access"; its status is separate from the status each rule
// has.
ServiceList S(const std::string& status, std::vector<AccessRuleModel> rules) {
  return std::vector<ServiceModel>{{String::Known("access"), String::Known(status), std::move(rules)}};
}
// Known and empty, which is how a plan without the block looks here; it is not a null value.
ServiceList NoService() { return std::vector<ServiceModel>{}; }

// Each test gets its own fixture, and with it a new platform, so rules, refusals and request
// counts do not carry over from one test to the next. Within a test they do, which is why the
// table tests create an application per row or take a request mark first.
class StepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names and ids differ on purpose of the look-ups: configurations say "Corp" or "Staff", so a
    // step has to find "idp-1" or "dir-staff" itself. "Partners" has no directories.
    api.AddIDP("C-1", "Corp", "idp-1");
    api.AddDirectory("idp-1", "Staff", "dir-staff", {{"Engineering", "grp-eng"}, {"Operations", "grp-ops"}});
    api.AddDirectory("idp-1", "Contractors", "dir-con", {{"Vendors", "grp-ven"}});
    api.AddIDP("C-1", "Partners", "idp-2");
    apiclient::quinby::CreateApplicationRequest req;
    req.Name = "ledger";
    req.AppProfile = req.AppType = req.ClientAppMode = 1;
    auto made = client->CreateApplication(apitest::Bg(), req);
    ASSERT_TRUE(made.ok()) << made.error().Message();
    // The contract is the one both providers were added under.
    app = {made->UUIDURL, "C-1"};
  }
  // "METHOD path" of every request from the `from`th on, paths after the API's base.
  std::vector<std::string> Sent(size_t from, bool with_gets = false) const {
    std::vector<std::string> out;
    auto all = p.fp.Requests();
    for (size_t i = from; i < all.size(); ++i) {
      // Look-ups are left out by default, so the expected lists name only the calls that change
      // something. Tests that demand complete silence pass `with_gets`.
      if (!with_gets && all[i].method == "GET") continue;
      // Cuts by length without comparing the text, so it relies on each recorded path starting
      // with the base: "/plov/v1/mgmt-pop/appidp" becomes "/appidp".
      std::string path = all[i].path.substr(std::string("/plov/v1/mgmt-pop").size());
      // Assigning and unassigning a provider are both a POST to the same path; only the `method=`
      // in the query tells them apart, so the mark is added to keep them distinct in the expected
      // lists.
      if (all[i].raw_query.find("method=") != std::string::npos) path += " (unassign)";
      out.push_back(all[i].method + " " + path);
    }
    return out;
  }

  // The order of these members matters, since members are initialised in the order they are
  // declared: `api` and `client` are built from `p`, and `op` takes the address of `diags`.
  apitest::Platform p;
  testsupport::FakeAPI api{p.fp};
  std::unique_ptr<apiclient::quinby::QUINBY> client = apiclient::quinby::Client(p.session);
  framework::Diagnostics diags;
  // Holds a pointer to `diags`, so the steps report into the fixture's own list. Tests that write
  // `diags = {}` empty that same list, and `op` goes on using it.
  typed::Op op{apitest::Bg(), &diags, nullptr, nullptr, nullptr};
  AppRef app;
};

TEST(OrderLikeTest, KnownKeysFirstInTheCallersOrderTheRestInTheAPIs) {
  struct Row {
    std::string name;
    std::vector<std::string> items, order, want;
  };
  // The key is the first letter, so "A1" and "A2" are different items with an equal key, which is
  // what the row on equal keys needs.
  auto first = [](const std::string& s) { return s.substr(0, 1); };
  // For the order {"A", "B", "A"} the second "A" is ignored, so A has place 0 and B place 1. For
  // {"X", "A"} X takes place 0 though no item has it, A has 1, and the unlisted C gets 2, one past
  // the last; sorting compares places only, so the result is {"A", "C"}.
  for (const Row& r : std::vector<Row>{
           {"no order", {"B", "A", "C"}, {}, {"B", "A", "C"}},
           {"known first", {"B", "A", "C"}, {"A", "B"}, {"A", "B", "C"}},
           {"a repeated key keeps its first place", {"B", "A"}, {"A", "B", "A"}, {"A", "B"}},
           {"equal keys keep the API's order", {"A2", "B", "A1"}, {"B", "A"}, {"B", "A2", "A1"}},
           {"a key without item leaves no gap", {"C", "A"}, {"X", "A"}, {"A", "C"}},
       }) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(OrderLike(r.items, r.order, first), r.want);
  }
}

TEST(ReassignTest, WhenTheProviderIsAssignedAgain) {
  // The two directories cover both ways to configure groups: Staff names one explicitly,
  // Contractors names none. The rows then change one thing at a time against this value.
  const AuthAssignment base = A("true", "Corp", {D("Staff", {G("Engineering", "enable")}), D("Contractors")});
  struct Row {
    std::string name;
    AuthAssignment plan;
    bool prior;  // `base` is the prior state
    // `need` is the answer of AuthNeedsReassign, which compares two elements; `may` is that of
    // IDPMayBeReassigned, which sees the whole plan and whether there is a prior state.
    bool need, may;
  };
  AuthAssignment unknown_idp = base;
  unknown_idp.app_authentication->front().app_idp = String::Unknown();
  AuthAssignment unknown_dirs = base;
  unknown_dirs.app_authentication->front().app_directories =
      Nested<std::vector<AppDirectoryModel>>::Unknown();
  // The two answers part in three rows: another provider, no prior state, and a provider not known
  // yet give `need` false but `may` true. Removing a directory or changing its groups sets both,
  // while adding a directory or changing its own setting sets neither. Unknown directories also
  // set both, as they may turn out to differ.
  const std::vector<Row> rows = {
      {"unchanged", base, true, false, false},
      {"a directory's own setting",
       A("true", "Corp", {D("Staff", {G("Engineering", "enable")}, "disable"), D("Contractors")}), true,
       false, false},
      {"a directory added",
       A("true", "Corp", {D("Staff", {G("Engineering", "enable")}), D("Contractors"), D("X")}), true, false,
       false},
      {"a directory removed", A("true", "Corp", {D("Staff", {G("Engineering", "enable")})}), true, true,
       true},
      {"a group's setting", A("true", "Corp", {D("Staff", {G("Engineering")}), D("Contractors")}), true, true,
       true},
      {"explicit groups to all", A("true", "Corp", {D("Staff"), D("Contractors")}), true, true, true},
      {"all groups to explicit",
       A("true", "Corp", {D("Staff", {G("Engineering", "enable")}), D("Contractors", {G("Vendors")})}), true,
       true, true},
      {"another provider",
       A("true", "Partners", {D("Staff", {G("Engineering", "enable")}), D("Contractors")}), true, false,
       true},
      {"no prior state", base, false, false, true},
      {"authentication off", A("false", "Corp", {D("Staff", {G("Engineering", "enable")}), D("Contractors")}),
       true, false, false},
      {"no provider named", A("true", std::nullopt), true, false, false},
      {"provider not known yet", unknown_idp, true, false, true},
      {"directories not known yet", unknown_dirs, true, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto& elems = Elements(r.plan.app_authentication);
    // The row without a provider has no element to compare, so its `need` is not checked.
    if (!elems.empty()) {
      // Compared with `base` even where the row has no prior state; that row's plan is `base`
      // itself, hence its `need` of false.
      EXPECT_EQ(AuthNeedsReassign(elems.front(), base.app_authentication->front()), r.need);
    }
    EXPECT_EQ(IDPMayBeReassigned(r.plan, r.prior ? &base : nullptr), r.may);
  }
}

TEST_F(StepTest, IdentityProviderCallsByChange) {
  const AuthAssignment assigned =
      A("true", "Corp", {D("Staff", {G("Engineering", "enable")}), D("Contractors")});
  struct Row {
    std::string name;
    // Does double duty: it is first applied to the new application as a create, then handed to the
    // step under test as the prior value, so state and platform agree at the start.
    std::optional<AuthAssignment> prior;  // what the platform holds too
    AuthAssignment plan;
    std::vector<std::string> sent;
    bool reassigned;
  };
  // The provider goes first, then one pair of calls for each of the two directories. Contractors
  // gets its "/appgroups" call as well, although the configuration names no groups for it.
  const std::vector<std::string> assign_all = {"POST /appidp", "POST /appdirectories", "POST /appgroups",
                                               "POST /appdirectories", "POST /appgroups"};
  // A reassignment is the unassign call followed by everything a create sends, since the
  // directories and groups have to be sent again after it.
  std::vector<std::string> reassign = {"POST /appidp (unassign)"};
  reassign.insert(reassign.end(), assign_all.begin(), assign_all.end());
  // A changed directory setting leaves the provider assigned but sends both directories again, not
  // just Contractors, and so reports false. Removing a group goes through the unassign call and
  // reports true. Unassigning alone, with the element gone or authentication off, reports false
  // because nothing is assigned anew.
  const std::vector<Row> rows = {
      {"create without authentication", std::nullopt, A("false", "Corp"), {}, false},
      {"create without an element", std::nullopt, A("true", std::nullopt), {}, false},
      {"create", std::nullopt, assigned, assign_all, true},
      {"unchanged", assigned, assigned, {}, false},
      {"a directory's own setting",
       assigned,
       A("true", "Corp", {D("Staff", {G("Engineering", "enable")}), D("Contractors", {}, "enable")}),
       {"POST /appdirectories", "POST /appgroups", "POST /appdirectories", "POST /appgroups"},
       false},
      {"a group removed", assigned, A("true", "Corp", {D("Staff"), D("Contractors")}), reassign, true},
      {"the element removed", assigned, A("true", std::nullopt), {"POST /appidp (unassign)"}, false},
      {"authentication off",
       assigned,
       A("false", "Corp", {D("Staff", {G("Engineering", "enable")}), D("Contractors")}),
       {"POST /appidp (unassign)"},
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Takes the contract from `app` and replaces only the uuid below, so every row starts from an
    // application without assignments.
    AppRef fresh = app;
    apiclient::quinby::CreateApplicationRequest req;
    req.Name = r.name;
    req.AppProfile = req.AppType = req.ClientAppMode = 1;
    fresh.uuid = client->CreateApplication(apitest::Bg(), req)->UUIDURL;
    if (r.prior) {
      ASSERT_TRUE(AuthenticationStep().Reconcile(op, *client, fresh, *r.prior, nullptr).ok());
    }
    // Taken after the application and its prior assignment are in place, so only the requests of
    // the step under test are counted.
    const size_t mark = p.fp.RequestCount();
    auto got = AuthenticationStep().Reconcile(op, *client, fresh, r.plan, r.prior ? &*r.prior : nullptr);
    ASSERT_TRUE(got.ok()) << diags.size();
    EXPECT_EQ(*got, r.reassigned);
    EXPECT_EQ(Sent(mark), r.sent);
    // `Sent(mark)` hides look-ups, so rows that expect no change are checked a second time with
    // them included.
    if (r.sent.empty()) {
      EXPECT_THAT(Sent(mark, true), IsEmpty()) << "not even a look-up";
    }
  }
  EXPECT_FALSE(diags.HasError());
}

TEST_F(StepTest, IdentityProviderNamesAreResolvedBeforeAnyChange) {
  struct Row {
    std::string name;
    AuthAssignment plan;
    std::string detail;
  };
  // In the directory row "Staff" is valid and comes before "Nobody", and in the group row both
  // provider and directory exist. A step that resolved names while assigning would already have
  // sent something by the time it met the bad one. The first row shows that case counts: "corp"
  // does not find "Corp".
  for (const Row& r : std::vector<Row>{
           {"provider in other case", A("true", "corp"), R"(IDP "corp" not found)"},
           {"directory", A("true", "Corp", {D("Staff"), D("Nobody")}),
            R"(directory "Nobody" not found in IDP "Corp")"},
           {"group", A("true", "Corp", {D("Staff", {G("Engineers")})}),
            R"(group "Engineers" not found in directory "Staff")"},
           {"directories without provider", A("true", "", {D("Staff")}),
            "app_authentication.app_idp is required to assign directories"},
       }) {
    SCOPED_TRACE(r.name);
    diags = {};
    const size_t mark = p.fp.RequestCount();
    EXPECT_FALSE(AuthenticationStep().Reconcile(op, *client, app, r.plan, nullptr).ok());
    ASSERT_TRUE(diags.HasError());
    EXPECT_EQ(diags.back().detail, r.detail);
    // Look-ups are allowed here, as names cannot be resolved without them; only changing calls
    // must be missing. This also lets all rows share one application.
    EXPECT_THAT(Sent(mark), IsEmpty());
  }
}

TEST_F(StepTest, IdentityProviderReadBack) {
  ASSERT_TRUE(AuthenticationStep()
                  .Reconcile(op, *client, app,
                             A("true", "Corp",
                               {D("Staff", {G("Operations"), G("Engineering", "enable")}), D("Contractors")}),
                             nullptr)
                  .ok());
  // The configuration's order, a directory configured without groups read without them.
  AuthAssignment cur = A("true", "Corp", {D("Contractors"), D("Staff", {G("Engineering"), G("Operations")})});
  // `cur` lists directories and groups in the opposite order to the one they were assigned in, so
  // a result in the platform's order would fail the checks below.
  ASSERT_TRUE(AuthenticationStep().Read(op, *client, app, cur, false).ok());
  const AppAuthenticationModel& a = cur.app_authentication->front();
  ASSERT_EQ(a.app_directories->size(), 2u);
  EXPECT_EQ((*a.app_directories)[0].name.ValueString(), "Contractors");
  // Contractors was assigned with all its groups, yet reads back without any because the current
  // value names none; listing them would show a difference nobody configured.
  EXPECT_TRUE((*a.app_directories)[0].app_groups->empty());
  const auto& groups = *(*a.app_directories)[1].app_groups;
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name.ValueString(), "Engineering");
  // `cur` said "inherit" for this group, so "enable" can only have come from the platform: the
  // current value decides order, not settings.
  EXPECT_EQ(groups[0].enable_mfa.ValueString(), "enable");

  // After an import: a directory with every group on "inherit" reads as configured without them.
  AuthAssignment imported{String::Known("true"), Nested<std::vector<AppAuthenticationModel>>()};
  ASSERT_TRUE(AuthenticationStep().Read(op, *client, app, imported, true).ok());
  const AppAuthenticationModel& i = imported.app_authentication->front();
  EXPECT_EQ(i.app_idp.ValueString(), "Corp");
  EXPECT_EQ((*i.app_directories)[0].name.ValueString(), "Staff") << "the platform's order";
  // Operations is on "inherit" but is listed too, because Engineering is on "enable": one group
  // with its own setting makes the whole list explicit.
  EXPECT_EQ((*i.app_directories)[0].app_groups->size(), 2u);
  EXPECT_TRUE((*i.app_directories)[1].app_groups->empty());

  // Authentication off on the platform: nothing is read, a null value becomes an empty one.
  const size_t mark = p.fp.RequestCount();
  AuthAssignment off{String::Known("false"), Nested<std::vector<AppAuthenticationModel>>()};
  ASSERT_TRUE(AuthenticationStep().Read(op, *client, app, off, false).ok());
  EXPECT_TRUE(off.app_authentication.IsKnown() && off.app_authentication->empty());
  EXPECT_THAT(Sent(mark, true), IsEmpty());

  // No provider assigned: an import reads none, a configured one reads an element without name.
  ASSERT_TRUE(AuthenticationStep().Reconcile(op, *client, app, A("true", std::nullopt), &cur).ok());
  AuthAssignment none{String::Known("true"), Nested<std::vector<AppAuthenticationModel>>()};
  ASSERT_TRUE(AuthenticationStep().Read(op, *client, app, none, true).ok());
  EXPECT_TRUE(none.app_authentication->empty());
  AuthAssignment configured = A("true", "Corp");
  ASSERT_TRUE(AuthenticationStep().Read(op, *client, app, configured, false).ok());
  // The configured element stays but loses its name, so the state no longer matches the configured
  // "Corp" and the missing assignment shows up as a difference.
  EXPECT_TRUE(configured.app_authentication->front().app_idp.IsNull());
  EXPECT_FALSE(diags.HasError());
}

TEST_F(StepTest, AccessRuleCallsByChange) {
  const AccessRuleModel a = R("a", "on", {C("==", "group", "Engineering")});
  const AccessRuleModel b = R("b", "off");
  struct Row {
    std::string name;
    // Put into the fake directly, not through the step, so a row can start from a platform that
    // differs from `prior`.
    std::vector<AccessRuleModel> platform;  // rules the platform has
    std::string status;                     // of the platform's service
    ServiceList plan;
    std::optional<ServiceList> prior;
    // "APP" stands for the application's uuid and "RULE1", "RULE2" for the ids of the `platform`
    // rules in their order; both are known only once the row runs.
    std::vector<std::string> sent;
  };
  // In the create row the platform already has "b", yet both rules are posted and the old one is
  // left alone, as there is no prior value to compare with. Removing the block sends nothing, so
  // the platform keeps its service status and rules. Where the platform's status is "enabled", a
  // planned "on" sends no PUT for the service, only the new rule. Switching the service off with
  // equal rules touches the service alone.
  const std::vector<Row> rows = {
      {"create: rules made without listing",
       {b},
       "off",
       S("on", {a, b}),
       std::nullopt,
       {"PUT /services/svc-APP", "POST /services/svc-APP/rules", "POST /services/svc-APP/rules"}},
      {"unchanged", {a}, "on", S("on", {a}), S("on", {a}), {}},
      {"block removed", {a}, "on", NoService(), S("on", {a}), {}},
      {"added", {a}, "on", S("on", {a, b}), S("on", {a}), {"POST /services/svc-APP/rules"}},
      {"removed", {a, b}, "on", S("on", {a}), S("on", {a, b}), {"DELETE /services/svc-APP/rules/RULE2"}},
      {"condition changed",
       {a},
       "on",
       S("on", {R("a", "on", {C("==", "group", "Ops")})}),
       S("on", {a}),
       {"PUT /services/svc-APP/rules/RULE1"}},
      {"status changed",
       {a},
       "on",
       S("on", {R("a", "off", {C("==", "group", "Engineering")})}),
       S("on", {a}),
       {"PUT /services/svc-APP/rules/RULE1"}},
      {"enabled counts as on",
       {a},
       "enabled",
       S("on", {a, b}),
       S("on", {a}),
       {"POST /services/svc-APP/rules"}},
      {"service off", {a}, "on", S("off", {a}), S("on", {a}), {"PUT /services/svc-APP"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    apiclient::quinby::CreateApplicationRequest req;
    req.Name = r.name;
    req.AppProfile = req.AppType = req.ClientAppMode = 1;
    AppRef fresh{client->CreateApplication(apitest::Bg(), req)->UUIDURL, "C-1"};
    // Set before the mark and straight on the fake, so the step meets this status without having
    // sent it.
    api.SetServiceStatus(fresh.uuid, r.status);
    std::vector<std::string> ids;
    for (const AccessRuleModel& rule : r.platform) {
      J settings = J::array();
      for (const ConditionModel& c : *rule.rule) {
        settings.push_back({{"operator", c.operator_.ValueString()},
                            {"type", c.type.ValueString()},
                            {"value", c.value.ValueString()}});
      }
      // The platform's status is a number, 1 for "on" and 0 for anything else. The returned id is
      // kept at the rule's position, which the "RULE" numbers refer to.
      ids.push_back(api.AddRule(fresh.uuid, {{"name", rule.name.ValueString()},
                                             {"status", rule.status.ValueString() == "on" ? 1 : 0},
                                             {"settings", settings}}));
    }
    std::vector<std::string> want;
    for (std::string s : r.sent) {
      // Each search starts again from the front of the string, so the loop ends only because a
      // uuid does not itself contain "APP".
      for (size_t at; (at = s.find("APP")) != std::string::npos;) s.replace(at, 3, fresh.uuid);
      for (size_t i = 0; i < ids.size(); ++i) {
        const std::string key = "RULE" + std::to_string(i + 1);
        // Ids are numbered from 1 in the expected text but stored from 0: "RULE2" becomes
        // `ids[1]`, the second rule put on the platform.
        if (auto at = s.find(key); at != std::string::npos) s.replace(at, key.size(), ids[i]);
      }
      want.push_back(s);
    }
    const size_t mark = p.fp.RequestCount();
    ASSERT_TRUE(ServiceStep().Reconcile(op, *client, fresh, r.plan, r.prior ? &*r.prior : nullptr).ok());
    EXPECT_EQ(Sent(mark), want);
    if (want.empty()) {
      EXPECT_THAT(Sent(mark, true), IsEmpty()) << "not even a look-up";
    }
  }
  EXPECT_FALSE(diags.HasError());
}

TEST_F(StepTest, AccessRuleBodyAndReadBack) {
  // Compared as text, so it also pins what is sent for things left unset: no conditions become an
  // empty `settings` list and `description` goes out as null, neither being dropped. The status
  // "off" becomes 0.
  const std::string body = *::tivrak::json::Marshal(AccessRuleBody(R("open", "off")));
  EXPECT_EQ(body, R"({"action":1,"description":null,"global_rule":false,"merge_global":true,"name":"open",)"
                  R"("rule_type":1,"settings":[],"status":0})");

  // "z" is added before "a" and has a status that is neither 0 nor 1, for the checks on order and
  // on unusual statuses below.
  api.AddRule(app.uuid, {{"name", "z"}, {"status", 2}, {"settings", J::array()}});
  api.AddRule(app.uuid, {{"name", "a"},
                         {"status", 1},
                         {"settings",
                          {{{"operator", "=="}, {"type", "url"}, {"value", "/x"}},
                           {{"operator", "=="}, {"type", "time"}, {"value", 42}},
                           {{"operator", "!="}, {"type", "user"}, {"value", nullptr}}}}});
  // Rules in the configured order, then the others; conditions in the configured order.
  ServiceList cur = S("on", {R("a", "on", {C("!=", "user", ""), C("==", "url", "/x")})});
  ASSERT_TRUE(ServiceStep().Read(op, *client, app, cur, false).ok());
  const ServiceModel& s = cur->front();
  // `cur` said "on", so the status read back is the platform's and not the configured one.
  EXPECT_EQ(s.status.ValueString(), "off");
  ASSERT_EQ(s.access_rule->size(), 2u);
  const AccessRuleModel& a = (*s.access_rule)[0];
  EXPECT_EQ(a.name.ValueString(), "a");
  // The configuration names two of the three conditions, user first and then url, so they take
  // places 0 and 1 and the unconfigured time condition comes last. The user condition is matched
  // although the platform holds null where the configuration has an empty string.
  ASSERT_EQ(a.rule->size(), 3u);
  EXPECT_EQ((*a.rule)[0].type.ValueString(), "user");
  EXPECT_EQ((*a.rule)[0].value.ValueString(), "") << "a null value reads as empty";
  EXPECT_EQ((*a.rule)[2].value.ValueString(), "42") << "a number reads as its JSON text";
  EXPECT_EQ((*s.access_rule)[1].status.ValueString(), "off") << "any status but 1 is off";

  // Without the block nothing is read, unless importing.
  const size_t mark = p.fp.RequestCount();
  ServiceList none = NoService();
  ASSERT_TRUE(ServiceStep().Read(op, *client, app, none, false).ok());
  EXPECT_TRUE(none->empty());
  EXPECT_THAT(Sent(mark, true), IsEmpty());
  ASSERT_TRUE(ServiceStep().Read(op, *client, app, none, true).ok());
  ASSERT_EQ(none->size(), 1u) << "off, but with rules";
  EXPECT_EQ((*none->front().access_rule)[0].name.ValueString(), "z") << "the platform's order";
  EXPECT_FALSE(diags.HasError());
}

TEST_F(StepTest, AnApplicationWithoutAccessControlService) {
  // Switched on after SetUp has created `app`, so it is in force when the application of this test
  // is made.
  api.set_without_access_service(true);
  apiclient::quinby::CreateApplicationRequest req;
  req.Name = "bare";
  req.AppProfile = req.AppType = req.ClientAppMode = 1;
  AppRef bare{client->CreateApplication(apitest::Bg(), req)->UUIDURL, "C-1"};
  // The plan has no rules, but its status still has to reach a service, so a missing one is an
  // error and not a step with nothing to do.
  EXPECT_FALSE(ServiceStep().Reconcile(op, *client, bare, S("on", {}), nullptr).ok());
  ASSERT_TRUE(diags.HasError());
  EXPECT_EQ(diags.back().summary, "Failed to Read Access Control Service");
  EXPECT_EQ(diags.back().detail, "application " + bare.uuid + " has no access control service");
}

TEST_F(StepTest, AFailedCallStopsTheStepAndKeepsWhatWasDone) {
  // A third directory, so that something is still to be sent after the refused second one.
  api.AddDirectory("idp-1", "Interns", "dir-int", {{"Summer", "grp-sum"}});
  api.RefuseDirectory("dir-con");
  EXPECT_FALSE(AuthenticationStep()
                   .Reconcile(op, *client, app,
                              A("true", "Corp", {D("Staff"), D("Contractors"), D("Interns")}), nullptr)
                   .ok());
  ASSERT_TRUE(diags.HasError());
  EXPECT_EQ(diags.back().summary, "Failed to Assign Directory");
  // Only the start is compared; what follows the colon is the text of the platform's own error.
  EXPECT_THAT(diags.back().detail,
              ::testing::StartsWith("directory \"Contractors\" to application " + app.uuid + ": "));
  J access = api.Access(app.uuid);
  ASSERT_EQ(access["directories"].size(), 1u) << "the first stays, the third is not sent";
  EXPECT_EQ(access["directories"][0]["directory"]["name"], "Staff");

  api.RefuseRule("b");
  api.AddRule(app.uuid, {{"name", "old"}, {"status", 1}, {"settings", J::array()}});
  diags = {};
  // The refused rule stands in the middle: "a" is made before it and "c" would come after. "old"
  // is in the prior value but not in the plan, so it is due for deletion.
  const ServiceList plan = S("off", {R("a", "on"), R("b", "on"), R("c", "on")});
  const ServiceList prior = S("off", {R("old", "on")});
  EXPECT_FALSE(ServiceStep().Reconcile(op, *client, app, plan, &prior).ok());
  ASSERT_TRUE(diags.HasError());
  EXPECT_EQ(diags.back().summary, "Failed to Update Access Rule");
  EXPECT_THAT(diags.back().detail, ::testing::StartsWith("rule \"b\" of application " + app.uuid + ": "));
  std::vector<std::string> names;
  const J after = api.Access(app.uuid);
  for (const J& r : after["rules"]) names.push_back(r["name"]);
  // "old" survives because deletions run after the planned rules have been sent, so a failure
  // leaves the platform with extra rules and not with missing ones.
  EXPECT_THAT(names, ElementsAre("old", "a")) << "later rules and every deletion are not attempted";
}

TEST_F(StepTest, ConnectorsUnchangedOrNoneSendNothing) {
  const framework::Set none = framework::Set::Null(tfplugin::value::Type::String());
  const framework::Set one =
      framework::Set::Known(tfplugin::value::Type::String(), {tfplugin::value::Value::String("edge")});
  const size_t mark = p.fp.RequestCount();
  // With no prior value the comparison in ReconcileStep::Reconcile is skipped, so the step's own
  // function runs and has to see for itself that a null set needs no call. The next line is the
  // other way to silence: equal values return before that function is reached.
  ASSERT_TRUE(AgentsStep().Reconcile(op, *client, app, none, nullptr).ok());
  ASSERT_TRUE(AgentsStep().Reconcile(op, *client, app, one, &one).ok());
  EXPECT_THAT(Sent(mark, true), IsEmpty());
  framework::Diagnostics v;
  // Four names form two groups that differ only in case, giving one error per group. The "A" group
  // is reported first although "b" is listed first, so errors follow the order of names and not
  // the order given here.
  AgentsStep().Validate(
      framework::Set::Known(tfplugin::value::Type::String(),
                            {tfplugin::value::Value::String("b"), tfplugin::value::Value::String("B"),
                             tfplugin::value::Value::String("A"), tfplugin::value::Value::String("a")}),
      &v);
  ASSERT_EQ(v.size(), 2u) << "one per name";
  EXPECT_EQ(v[0].detail,
            R"(connector names "A", "a" differ only in case and name the same connector; set it once)");
}

}  // namespace
}  // namespace tivrak::provider::products::quinby
