// The identity provider, directories and groups and the access-control rules of
// tivrak_quinby_application under the test driver, against the fake platform; every apply is
// followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "provider/products/quinby/quinby.h"
#include "provider/products/quinby/testsupport/app_e2e.h"
#include "provider/products/quinby/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::quinby {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testsupport::AppConfig;
using testsupport::Calls;
using testsupport::FakeAPI;
using testsupport::kApp;
using testsupport::LastBody;
using testsupport::Writes;

class AccessE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  AccessE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
    api_->AddIDP("C-1", "Corp", "idp-1");
    api_->AddDirectory("idp-1", "Staff", "dir-staff",
                       {{"Engineering", "grp-eng"}, {"Operations", "grp-ops"}});
    api_->AddDirectory("idp-1", "Contractors", "dir-con", {{"Vendors", "grp-ven"}, {"Temps", "grp-tmp"}});
    api_->AddIDP("C-1", "Partners", "idp-2");
    api_->AddDirectory("idp-2", "Guests", "dir-guest", {{"Visitors", "grp-vis"}});
  }
  std::unique_ptr<FakeAPI> api_;
};

// Requests from the `from`th on that assign or unassign identity providers, directories or groups.
int AssignmentWrites(const tivrak::testing::fakeplatform::FakePlatform& fp, size_t from) {
  int n = 0;
  for (const std::string& w : Writes(fp, from)) {
    for (const char* part : {"/appidp", "/appdirectories", "/appgroups"})
      n += w.find(part) != std::string::npos;
  }
  return n;
}

json Auth(json directories, const std::string& idp = "Corp") {
  return {{"auth_enabled", "true"},
          {"app_authentication", {{{"app_idp", idp}, {"app_directories", directories}}}}};
}

// Staff with Engineering enforcing MFA (Operations left out), Contractors with all its groups.
const json kDirectories = {
    {{"name", "Staff"}, {"app_groups", {{{"name", "Engineering"}, {"enable_mfa", "enable"}}}}},
    {{"name", "Contractors"}},
};

TEST_P(AccessE2E, IdentityProviderWithDirectoriesAndGroups) {
  auto d = NewDriver();
  const std::string cfg = AppConfig(Auth(kDirectories));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(Calls(fp_, "GET", "/idp_membership"), 2) << "the create's own check, then the read-back";
  ExpectEmptyPlan(*d, cfg);
  const std::string id = d->StateString(kApp, "uuid_url");
  json access = api_->Access(id);
  ASSERT_EQ(access["idps"].size(), 1u);
  EXPECT_EQ(access["idps"][0]["idp"]["idp_uuid_url"], "idp-1");
  ASSERT_EQ(access["directories"].size(), 2u);
  EXPECT_EQ(access["directories"][0]["directory"]["name"], "Staff");
  EXPECT_EQ(access["directories"][0]["enable_mfa"], "inherit") << "the schema default";
  ASSERT_EQ(access["groups"].size(), 3u) << access.dump();
  EXPECT_EQ(access["groups"][0]["group"]["name"], "Engineering");
  EXPECT_EQ(access["groups"][0]["enable_mfa"], "enable");
  EXPECT_EQ(access["groups"][1]["group"]["name"], "Vendors")
      << "a directory without groups assigns all of them";
  EXPECT_EQ(access["groups"][2]["enable_mfa"], "inherit");
  EXPECT_EQ(d->StateString(kApp, "app_authentication[0].app_directories[1].name"), "Contractors");

  // Unrelated change: nothing assigned or unassigned.
  size_t mark = fp_.RequestCount();
  json changed = Auth(kDirectories);
  changed["description"] = "moved";
  ASSERT_TRUE(d->Apply(AppConfig(changed)).ok());
  EXPECT_EQ(AssignmentWrites(fp_, mark), 0);

  // A directory's own setting: assigned again over what is there, nothing unassigned.
  json dirs = kDirectories;
  dirs[1]["enable_mfa"] = "disable";
  mark = fp_.RequestCount();
  auto redone = d->Apply(AppConfig(Auth(dirs)));
  ASSERT_TRUE(redone.ok()) << redone.Report();
  EXPECT_EQ(Calls(fp_, "POST", "/appidp"), 1) << "no unassignment, no new assignment";
  EXPECT_EQ(AssignmentWrites(fp_, mark), 4) << "each directory and its groups again";
  EXPECT_EQ(api_->Access(id)["directories"][1]["enable_mfa"], "disable");
  ExpectEmptyPlan(*d, AppConfig(Auth(dirs)));

  // A group's setting: the provider is unassigned and everything assigned again.
  dirs[0]["app_groups"][0]["enable_mfa"] = "disable";
  mark = fp_.RequestCount();
  auto reassigned = d->Apply(AppConfig(Auth(dirs)));
  ASSERT_TRUE(reassigned.ok()) << reassigned.Report();
  auto w = Writes(fp_, mark);
  ASSERT_GE(w.size(), 3u);
  EXPECT_THAT(w[0], HasSubstr("PUT /plov/v1/mgmt-pop/apps/"));
  EXPECT_EQ(w[1], "POST /plov/v1/mgmt-pop/appidp?contractId=C-1&method=DELETE");
  EXPECT_EQ(w[2], "POST /plov/v1/mgmt-pop/appidp");
  EXPECT_EQ(api_->Access(id)["groups"][0]["enable_mfa"], "disable");
  ExpectEmptyPlan(*d, AppConfig(Auth(dirs)));

  // Another provider.
  const std::string other = AppConfig(Auth({{{"name", "Guests"}}}, "Partners"));
  ASSERT_TRUE(d->Apply(other).ok());
  access = api_->Access(id);
  ASSERT_EQ(access["idps"].size(), 1u);
  EXPECT_EQ(access["idps"][0]["idp"]["name"], "Partners");
  EXPECT_EQ(access["directories"].size(), 1u);
  ExpectEmptyPlan(*d, other);

  // Names are exact: another letter case is not found, and nothing changes.
  mark = fp_.RequestCount();
  auto missing = d->Apply(AppConfig(Auth({{{"name", "guests"}}}, "Partners")));
  EXPECT_TRUE(missing.HasError("directory \"guests\" not found in IDP \"Partners\"")) << missing.Report();
  auto wrong_idp = d->Apply(AppConfig(Auth({}, "partners")));
  EXPECT_TRUE(wrong_idp.HasError("IDP \"partners\" not found")) << wrong_idp.Report();
  EXPECT_EQ(AssignmentWrites(fp_, mark), 0) << "every name is resolved before anything changes";

  // Directories without a provider are refused before any call.
  auto no_idp = d->Apply(AppConfig(
      {{"auth_enabled", "true"}, {"app_authentication", {{{"app_directories", {{{"name", "Guests"}}}}}}}}));
  EXPECT_TRUE(no_idp.HasError("app_authentication.app_idp is required to assign directories"))
      << no_idp.Report();

  // Without the block the provider is unassigned.
  auto dropped = d->Apply(AppConfig({{"auth_enabled", "true"}}));
  ASSERT_TRUE(dropped.ok()) << dropped.Report();
  EXPECT_TRUE(api_->Access(id)["idps"].empty());
  ExpectEmptyPlan(*d, AppConfig({{"auth_enabled", "true"}}));
}

TEST_P(AccessE2E, ImportReadsTheAssignmentAndTheRules) {
  json body = Auth(kDirectories);
  body["service"] = {{{"service_type", "access"},
                      {"status", "on"},
                      {"access_rule",
                       {{{"name", "engineers"},
                         {"status", "on"},
                         {"rule", {{{"operator", "=="}, {"type", "group"}, {"value", "Engineering"}}}}}}}}};
  auto d = NewDriver();
  const std::string cfg = AppConfig(body);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const std::string id = d->StateString(kApp, "uuid_url");

  // Only the identity is imported; the read fills the rest. Contractors has every group with
  // "inherit", so it reads back without groups as configured.
  auto fresh = NewDriver();
  auto imp = fresh->Import(cfg, kApp, id + ",C-1");
  ASSERT_TRUE(imp.ok()) << imp.Report();
  EXPECT_EQ(fresh->StateString(kApp, "app_authentication[0].app_idp"), "Corp");
  EXPECT_EQ(fresh->StateString(kApp, "service[0].access_rule[0].rule[0].value"), "Engineering");
  ExpectEmptyPlan(*fresh, cfg);

  // One group of a directory configured without groups leaves: every assigned one is listed.
  json dirs = kDirectories;
  dirs[1]["app_groups"] = {{{"name", "Vendors"}}};
  json narrowed = Auth(dirs);
  narrowed["service"] = body["service"];  // the platform keeps its rules: an import reads them
  const std::string one = AppConfig(narrowed);
  ASSERT_TRUE(d->Apply(one).ok());
  auto again = NewDriver();
  ASSERT_TRUE(again->Import(one, kApp, id + ",C-1").ok());
  EXPECT_EQ(again->StateString(kApp, "app_authentication[0].app_directories[1].app_groups[0].name"),
            "Vendors");
  ExpectEmptyPlan(*again, one);
}

// The platform regenerates a WS-Federation application's identity-provider values when the
// provider is assigned anew: the plan says so, and the settings are sent once more after it.
TEST_P(AccessE2E, WSFederationSettingsFollowANewIdentityProvider) {
  json body = Auth(kDirectories);
  body["wsfed_settings"] = {{{"idp", {{{"self_signed", false}, {"sign_cert", "MY-CERT"}}}}}};
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(AppConfig(body)).ok());
  const std::string id = d->StateString(kApp, "uuid_url");
  const std::string app_path = "/mgmt-pop/apps/" + id;
  EXPECT_EQ(Calls(fp_, "PUT", app_path), 2) << "the body, then again once the provider is assigned";
  ExpectEmptyPlan(*d, AppConfig(body));

  // Same provider and assignments: one PUT, nothing planned unknown.
  body["description"] = "moved";
  auto same = d->Plan(AppConfig(body));
  ASSERT_TRUE(same.ok()) << same.Report();
  EXPECT_TRUE(same.FindChange(kApp)
                  ->after.GetAttr("wsfed_settings")
                  .Index(0)
                  .GetAttr("idp")
                  .Index(0)
                  .GetAttr("entity_id")
                  .IsKnown());
  ASSERT_TRUE(d->Apply(AppConfig(body)).ok());
  EXPECT_EQ(Calls(fp_, "PUT", app_path), 3);

  // A group's setting changes: reassigned, so the provider's entity ID is not known until applied.
  body["app_authentication"][0]["app_directories"][0]["app_groups"][0]["enable_mfa"] = "disable";
  auto plan = d->Plan(AppConfig(body));
  ASSERT_TRUE(plan.ok()) << plan.Report();
  EXPECT_FALSE(plan.FindChange(kApp)
                   ->after.GetAttr("wsfed_settings")
                   .Index(0)
                   .GetAttr("idp")
                   .Index(0)
                   .GetAttr("entity_id")
                   .IsKnown());
  auto applied = d->Apply(AppConfig(body));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Calls(fp_, "PUT", app_path), 5);
  ExpectEmptyPlan(*d, AppConfig(body));
}

const json kRules = {
    {{"name", "engineers"},
     {"status", "on"},
     {"rule",
      {{{"operator", "=="}, {"type", "group"}, {"value", "Engineering"}},
       {{"operator", "!="}, {"type", "country"}, {"value", "XX"}}}}},
    {{"name", "night"},
     {"status", "off"},
     {"rule", {{{"operator", "=="}, {"type", "time"}, {"value", "22-06"}}}}},
    {{"name", "open"}, {"status", "on"}},
};

json Service(json rules, const std::string& status = "on") {
  return {{"service", {{{"service_type", "access"}, {"status", status}, {"access_rule", rules}}}}};
}

// Everything an application can hold in one create: the steps run in their order (the body,
// connectors, identity provider, access control, then one deployment), and nothing is left to plan.
TEST_P(AccessE2E, CreateWithEveryPartThenAnEmptyPlan) {
  for (const char* name : {"Edge-One", "edge-two"}) {
    FakeAPI::Connector c;
    c.contract = "C-1";
    c.name = name;
    api_->AddConnector(c);
  }
  json cfg = Auth(kDirectories);
  cfg.update(Service(kRules));
  cfg["agents"] = {"edge-one", "EDGE-TWO"};
  cfg["servers"] = {{{"origin_host", "10.0.0.5"}, {"origin_port", 443}, {"origin_protocol", "https"}}};
  cfg["advanced_settings"] = {{"keepalive_timeout", "30"}, {"edge_authentication_enabled", "true"}};
  cfg["saml_settings"] = {{{"sp", {{{"entity_id", "https://sp.example"}}}},
                           {"idp", {{{"self_signed", true}}}},
                           {"attrmap", {{{"name", "email"}, {"src", "user.email"}}}}}};
  auto d = NewDriver();
  const size_t mark = fp_.RequestCount();
  auto created = d->Apply(AppConfig(cfg));
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kApp, "uuid_url");
  // Where each kind of write first and last happens, in request order.
  std::vector<std::string> kinds;
  for (const std::string& w : Writes(fp_, mark)) {
    std::string kind = w.find("/deploy") != std::string::npos        ? "deploy"
                       : w.find("/agents") != std::string::npos      ? "agents"
                       : w.find("/appidp") != std::string::npos ||
                               w.find("/appdirectories") != std::string::npos ||
                               w.find("/appgroups") != std::string::npos
                           ? "idp"
                       : w.find("/services") != std::string::npos    ? "access"
                       : w.rfind("PUT /plov/v1/mgmt-pop/apps/", 0) == 0 ? "body"
                       : w.rfind("POST /plov/v1/mgmt-pop/apps", 0) == 0 ? "create"
                                                                     : w;
    if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
  }
  EXPECT_THAT(kinds, ::testing::ElementsAre("create", "body", "agents", "idp", "access", "deploy"));
  EXPECT_EQ(api_->app_updates(), 2) << "edge authentication: off first, then on";
  EXPECT_EQ(api_->app_deploys(), 1);
  json access = api_->Access(id);
  EXPECT_EQ(access["idps"].size(), 1u);
  EXPECT_EQ(access["groups"].size(), 3u);
  EXPECT_EQ(access["rules"].size(), 3u);
  EXPECT_EQ(d->StateString(kApp, "saml_settings[0].idp[0].entity_id"), "https://idp.example/" + id);
  EXPECT_EQ(d->StateString(kApp, "advanced_settings_generated.edge_cookie_key"), "cookie-key-" + id);
  ExpectEmptyPlan(*d, AppConfig(cfg));
}

TEST_P(AccessE2E, AccessRulesAddedChangedAndDeleted) {
  auto d = NewDriver();
  auto created = d->Apply(AppConfig(Service(kRules)));
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kApp, "uuid_url");
  const std::string rules = "/services/svc-" + id + "/rules";
  EXPECT_EQ(Calls(fp_, "GET", rules), 1) << "a create lists no rules before making them: only the read-back";
  ExpectEmptyPlan(*d, AppConfig(Service(kRules)));
  json access = api_->Access(id);
  EXPECT_EQ(access["service"]["status"], "on");
  ASSERT_EQ(access["rules"].size(), 3u);
  EXPECT_EQ(access["rules"][1]["status"], 0);
  EXPECT_EQ(access["rules"][2]["settings"], json::array()) << "a rule without conditions";
  EXPECT_EQ(Calls(fp_, "POST", rules), 3);
  EXPECT_THAT(
      LastBody(fp_, "POST", rules),
      HasSubstr(R"({"action":1,"description":null,"global_rule":false,"merge_global":true,"name":"open",)"
                R"("rule_type":1,"settings":[],"status":1})"));

  // The platform reports "enabled" for a service that is on: no change.
  api_->SetServiceStatus(id, "enabled");
  ExpectEmptyPlan(*d, AppConfig(Service(kRules)));

  // One condition changes, one rule is renamed, one is dropped; a rule made outside Terraform
  // goes too.
  api_->AddRule(id, {{"name", "legacy"}, {"status", 1}, {"settings", json::array()}});
  json next = kRules;
  next[0]["rule"][1]["value"] = "YY";
  next[1]["name"] = "late";
  next.erase(2);
  size_t mark = fp_.RequestCount();
  auto changed = d->Apply(AppConfig(Service(next)));
  ASSERT_TRUE(changed.ok()) << changed.Report();
  std::vector<std::string> calls;
  for (const std::string& w : Writes(fp_, mark)) {
    if (w.find("/services/") != std::string::npos) calls.push_back(w.substr(0, w.find(' ')));
  }
  EXPECT_THAT(calls, ElementsAre("PUT", "POST", "DELETE", "DELETE", "DELETE"))
      << "modify, create the new name, then delete the old name, the dropped rule and the stray one";
  access = api_->Access(id);
  ASSERT_EQ(access["rules"].size(), 2u);
  EXPECT_EQ(access["rules"][0]["settings"][1]["value"], "YY");
  EXPECT_EQ(access["rules"][1]["name"], "late");
  ExpectEmptyPlan(*d, AppConfig(Service(next)));

  // Conditions reordered: the platform compares them by position, so the rule is changed.
  json swapped = next;
  std::swap(swapped[0]["rule"][0], swapped[0]["rule"][1]);
  ASSERT_TRUE(d->Apply(AppConfig(Service(swapped))).ok());
  EXPECT_EQ(Calls(fp_, "PUT", rules + "/"), 2);
  ExpectEmptyPlan(*d, AppConfig(Service(swapped)));

  // The service off, rules unchanged: one call on the service.
  mark = fp_.RequestCount();
  ASSERT_TRUE(d->Apply(AppConfig(Service(swapped, "off"))).ok());
  auto w = Writes(fp_, mark);
  EXPECT_EQ(std::count_if(w.begin(), w.end(),
                          [](const std::string& x) { return x.find("/services/") != std::string::npos; }),
            1);
  EXPECT_EQ(api_->Access(id)["service"]["status"], "off");
  ExpectEmptyPlan(*d, AppConfig(Service(swapped, "off")));

  // Without the block nothing is sent, and the platform keeps its rules.
  mark = fp_.RequestCount();
  ASSERT_TRUE(d->Apply(AppConfig({})).ok());
  for (const std::string& x : Writes(fp_, mark)) EXPECT_THAT(x, ::testing::Not(HasSubstr("/services/"))) << x;
  EXPECT_EQ(api_->Access(id)["rules"].size(), 2u);
  ExpectEmptyPlan(*d, AppConfig({}));
}

TEST_P(AccessE2E, RefusalsAndFailures) {
  // Two rules of one name would both change the first platform rule of that name.
  json dup = kRules;
  dup[2]["name"] = "engineers";
  auto plan = NewDriver()->Plan(AppConfig(Service(dup)));
  EXPECT_TRUE(plan.HasError("access rule \"engineers\" is configured more than once")) << plan.Report();
  EXPECT_EQ(fp_.RequestCount(), 0u);
  struct Row {
    std::string name;
    json body;
    std::string text;
  };
  const std::vector<Row> rows = {
      {"two services", {{"service", {Service({})["service"][0], Service({})["service"][0]}}}, "service"},
      {"service type", {{"service", {{{"service_type", "web"}, {"status", "on"}}}}}, "service_type"},
      {"condition type",
       Service({{{"name", "x"},
                 {"status", "on"},
                 {"rule", {{{"operator", "=="}, {"type", "os"}, {"value", "v"}}}}}}),
       "type"},
      {"operator",
       Service({{{"name", "x"},
                 {"status", "on"},
                 {"rule", {{{"operator", "<"}, {"type", "url"}, {"value", "v"}}}}}}),
       "operator"},
      {"mfa setting", Auth({{{"name", "Staff"}, {"enable_mfa", "always"}}}), "enable_mfa"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto p = NewDriver()->Plan(AppConfig(r.body));
    EXPECT_FALSE(p.ok());
    EXPECT_TRUE(p.HasError(r.text)) << p.Report();
  }

  // An application without an access-control service: the apply fails after the create, which
  // leaves the application in state, tainted.
  api_->set_without_access_service(true);
  auto d = NewDriver();
  auto created = d->Apply(AppConfig(Service(kRules)));
  EXPECT_TRUE(created.HasError("Failed to Read Access Control Service")) << created.Report();
  const std::string id = d->StateString(kApp, "uuid_url");
  EXPECT_TRUE(created.HasError("application " + id + " has no access control service")) << created.Report();
  ASSERT_NE(d->state().Find(kApp), nullptr);
  EXPECT_TRUE(d->state().Find(kApp)->tainted);
}

// A name the account does not hold is refused at plan, before the application is made; on an
// update, before anything is written.
TEST_P(AccessE2E, NamesTheAccountDoesNotHoldAreRefusedAtPlan) {
  struct Row {
    std::string name;
    json body;
    std::string path, error;
  };
  const std::vector<Row> rows = {
      {"identity provider", Auth(kDirectories, "Nobody"), "app_authentication[0].app_idp",
       "IDP \"Nobody\" not found"},
      {"directory", Auth({{{"name", "Staff"}}, {{"name", "Nowhere"}}}), "app_authentication[0].app_directories[1].name",
       "directory \"Nowhere\" not found in IDP \"Corp\""},
      {"group", Auth({{{"name", "Staff"}, {"app_groups", {{{"name", "Nobody"}}}}}}),
       "app_authentication[0].app_directories[0].app_groups[0].name",
       "group \"Nobody\" not found in directory \"Staff\""},
  };
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(AppConfig(Auth(kDirectories))).ok());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const size_t from = fp_.Requests().size();
    for (tfdriver::RunResult run : {NewDriver()->Apply(AppConfig(r.body)), d->Apply(AppConfig(r.body))}) {
      EXPECT_FALSE(run.ok());
      EXPECT_TRUE(run.HasError(r.error)) << run.Report();
      bool ruled = false;
      for (const auto& e : run.Errors()) ruled |= e.by_rule && e.path && e.path->ToString() == r.path;
      EXPECT_TRUE(ruled) << "a declared rule's refusal at " << r.path << "\n" << run.Report();
    }
    EXPECT_TRUE(Writes(fp_, from).empty()) << "nothing written";
  }
}

TIVRAK_PRODUCT_E2E_MODES(AccessE2E);

}  // namespace
}  // namespace tivrak::provider::products::quinby
