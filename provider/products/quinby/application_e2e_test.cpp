// tivrak_quinby_application under the test driver, against the fake platform's model of the
// access-application API; every apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "provider/products/quinby/quinby.h"
#include "provider/products/quinby/testsupport/app_e2e.h"
#include "provider/products/quinby/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::quinby {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::AppConfig;
using testsupport::FakeAPI;
using testsupport::HasWarning;
using testsupport::kApp;
using testsupport::LastBody;

class ApplicationE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  ApplicationE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
    api_->AddCategory("C-1", "Finance", "cat-1");
    api_->AddBundle("C-1", "Back office", "bundle-1");
  }
  std::unique_ptr<FakeAPI> api_;
};

const json kFull = {
    {"description", "general ledger"},
    {"app_type", "tunnel"},
    {"client_app_mode", "tunnel"},
    {"host", "ledger-internal"},
    {"app_category", "Finance"},
    {"app_bundle", "Back office"},
    {"tunnel_internal_hosts",
     {{{"host", "db.internal"}, {"port_range", "5432"}, {"proto_type", 1}},
      {{"host", "cache.internal"}, {"port_range", "6379-6380"}, {"proto_type", 1}}}},
    {"servers",
     {{{"origin_host", "10.0.0.5"}, {"origin_port", 443}, {"origin_protocol", "https"}, {"orig_tls", true}},
      {{"origin_host", "10.0.0.6"}, {"origin_port", 80}, {"origin_protocol", "http"}}}},
};

TEST_P(ApplicationE2E, CreateChangeHostImportVanishAndDestroy) {
  auto d = NewDriver();
  const std::string cfg = AppConfig(kFull);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const std::string id = d->StateString(kApp, "uuid_url");
  auto rec = api_->GetApplication(id);
  ASSERT_TRUE(rec.has_value());
  EXPECT_EQ((*rec)["app_type"], 4);
  EXPECT_EQ((*rec)["app_bundle"], "bundle-1");
  EXPECT_EQ((*rec)["app_category"]["uuid_url"], "cat-1");
  EXPECT_EQ((*rec)["tunnel_internal_hosts"].size(), 2u);
  EXPECT_TRUE((*rec)["app_deployed"].get<bool>());
  EXPECT_EQ(api_->app_deploys(), 1);
  EXPECT_EQ(api_->app_revokes(), 0) << "a create never revokes";
  EXPECT_THAT(LastBody(fp_, "POST", "/mgmt-pop/apps"),
              HasSubstr(R"("name":"ledger","description":"general ledger","app_profile":1,"app_type":4,"client_app_mode":2)"));
  const std::string body = LastBody(fp_, "PUT", "/mgmt-pop/apps/" + id);
  EXPECT_THAT(body, HasSubstr(R"("domain":"2")"));
  EXPECT_THAT(body, HasSubstr(R"("oidc_settings":null)"));
  EXPECT_EQ(d->StateString(kApp, "app_profile"), "http");
  EXPECT_EQ(d->StateString(kApp, "auth_enabled"), "false");
  EXPECT_EQ(d->StateString(kApp, "app_bundle"), "Back office");
  EXPECT_EQ(d->StateString(kApp, "domain"), "wapp");
  EXPECT_EQ(d->StateString(kApp, "cname"), "ledger-internal.cdn.example");
  EXPECT_EQ(d->StateString(kApp, "tunnel_internal_hosts[0].host"), "db.internal") << "configured order kept";

  // A new host on a deployed application: revoke, update, deploy, and say so.
  json moved = kFull;
  moved["host"] = "ledger-new";
  auto changed = d->Apply(AppConfig(moved));
  ASSERT_TRUE(changed.ok()) << changed.Report();
  EXPECT_EQ(api_->app_revokes(), 1);
  EXPECT_EQ(api_->app_deploys(), 2);
  EXPECT_TRUE(HasWarning(changed, "Application Redeployed", id)) << changed.Report();
  EXPECT_FALSE(HasWarning(changed, "Application Not Deployed"));
  EXPECT_EQ((*api_->GetApplication(id))["host"], "ledger-new");
  ExpectEmptyPlan(*d, AppConfig(moved));

  // A change of anything else: no revoke, one more deployment.
  moved["description"] = "ledger two";
  ASSERT_TRUE(d->Apply(AppConfig(moved)).ok());
  EXPECT_EQ(api_->app_revokes(), 1);
  EXPECT_EQ(api_->app_deploys(), 3);

  // Import: only the identity is given; the read fills every reported value. The platform does
  // not report the servers' deprecated TLS flag, so the imported configuration leaves it out.
  json imported = moved;
  imported["servers"][0].erase("orig_tls");
  auto fresh = NewDriver();
  auto imp = fresh->Import(AppConfig(imported), kApp, " " + id + " , C-1 ");
  ASSERT_TRUE(imp.ok()) << imp.Report();
  EXPECT_EQ(fresh->StateString(kApp, "host"), "ledger-new");
  EXPECT_EQ(fresh->StateString(kApp, "app_category"), "Finance");
  EXPECT_EQ(fresh->StateString(kApp, "app_bundle"), "Back office");
  ExpectEmptyPlan(*fresh, AppConfig(imported));

  // Gone behind Terraform's back.
  api_->RemoveApplication(id);
  auto refreshed = fresh->Refresh(AppConfig(moved));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(HasWarning(refreshed, "Application Not Found",
                         "Removing application " + id + " from state because it no longer exists."))
      << refreshed.Report();
  EXPECT_FALSE(fresh->StateValue(kApp).has_value());
  auto destroyed = d->Destroy(AppConfig(moved));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(d->StateValue(kApp).has_value());
}

TEST_P(ApplicationE2E, AFailureAfterCreateKeepsTheIdentityAndTaints) {
  api_->set_app_deploy_failing(true);
  auto d = NewDriver();
  auto created = d->Apply(AppConfig(kFull));
  ASSERT_FALSE(created.ok());
  EXPECT_TRUE(created.HasError("Failed to Deploy Application")) << created.Report();
  const auto* obj = d->state().Find(kApp);
  ASSERT_NE(obj, nullptr) << "the application exists on the platform";
  EXPECT_TRUE(obj->tainted);
  const std::string id = d->StateString(kApp, "uuid_url");
  EXPECT_TRUE(api_->GetApplication(id).has_value());
  EXPECT_EQ(d->StateString(kApp, "contract_id"), "C-1");

  // Replaced on the next apply: the old one is deleted.
  api_->set_app_deploy_failing(false);
  auto again = d->Apply(AppConfig(kFull));
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_FALSE(api_->GetApplication(id).has_value());
  EXPECT_NE(d->StateString(kApp, "uuid_url"), id);
}

TEST_P(ApplicationE2E, FailuresAroundTheRevokeAndANotReadyDeployment) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(AppConfig(kFull)).ok());
  const std::string id = d->StateString(kApp, "uuid_url");

  // A bundle that does not exist stops the apply after the revoke.
  json bad = kFull;
  bad["host"] = "elsewhere";
  bad["app_bundle"] = "Nope";
  auto failed = d->Apply(AppConfig(bad));
  EXPECT_TRUE(failed.HasError("Failed to Find App Bundle")) << failed.Report();
  EXPECT_EQ(api_->app_revokes(), 0) << "the body is built before anything is sent";

  // A deployment refused after the revoke: the error, and the notice that it stays undeployed.
  api_->set_app_deploy_failing(true);
  bad["app_bundle"] = "Back office";
  auto undeployed = d->Apply(AppConfig(bad));
  EXPECT_TRUE(undeployed.HasError("Failed to Deploy Application")) << undeployed.Report();
  EXPECT_TRUE(HasWarning(undeployed, "Application Not Deployed", id + " was revoked from deployment to change its host"))
      << undeployed.Report();
  EXPECT_EQ(api_->app_revokes(), 1);
  api_->set_app_deploy_failing(false);

  api_->set_app_deploy_not_ready(true);
  json moved = kFull;
  moved["host"] = "elsewhere-two";
  auto r = d->Apply(AppConfig(moved));
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_TRUE(HasWarning(r, "Application Not Deployed", "not ready")) << r.Report();
  EXPECT_EQ((*api_->GetApplication(id))["host"], "elsewhere-two");

  // The changes wait for a deployment: the next plan says so and its apply deploys.
  api_->set_app_deploy_not_ready(false);
  auto pending = d->Plan(AppConfig(moved));
  ASSERT_TRUE(pending.ok()) << pending.Report();
  EXPECT_TRUE(HasWarning(pending, "Application Changes Not Deployed", id + " has changes that aren't deployed (app_status 2)"))
      << pending.Report();
  ASSERT_NE(pending.FindChange(kApp), nullptr);
  EXPECT_EQ(pending.FindChange(kApp)->action, tfdriver::Action::kUpdate);
  const int deploys = api_->app_deploys();
  ASSERT_TRUE(d->Apply(AppConfig(moved)).ok());
  EXPECT_EQ(api_->app_deploys(), deploys + 1);
  ExpectEmptyPlan(*d, AppConfig(moved));
}

TEST_P(ApplicationE2E, ConnectorsMatchedWithoutCaseAndChangedOnlyWhenTheSetChanges) {
  auto add = [&](const std::string& name) {
    FakeAPI::Connector c;
    c.contract = "C-1";
    c.name = name;
    return api_->AddConnector(c);
  };
  const std::string one = add("Edge-One"), two = add("edge-two");
  add("edge-three");
  auto d = NewDriver();
  json cfg = {{"agents", {"edge-one", "EDGE-TWO"}}};
  auto created = d->Apply(AppConfig(cfg));
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->agent_assigns(), 1) << "one call for both";
  EXPECT_EQ(api_->agent_unassigns(), 0);
  EXPECT_THAT(LastBody(fp_, "POST", "/agents"), HasSubstr(one));
  EXPECT_THAT(LastBody(fp_, "POST", "/agents"), HasSubstr(two));
  ExpectEmptyPlan(*d, AppConfig(cfg));
  EXPECT_THAT(d->StateAttr(kApp, "agents")->DebugString(), HasSubstr("EDGE-TWO")) << "the configured spelling";

  // Another letter case of the same connectors: the state takes the new spelling, the platform
  // is asked for nothing.
  json recased = {{"agents", {"EDGE-ONE", "edge-two"}}};
  auto renamed = d->Apply(AppConfig(recased));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  EXPECT_EQ(api_->agent_assigns(), 1);
  EXPECT_EQ(api_->agent_unassigns(), 0);
  ExpectEmptyPlan(*d, AppConfig(recased));

  // Replace one: assign the new one, then unassign the old one.
  json swapped = {{"agents", {"edge-one", "Edge-Three"}}};
  auto r = d->Apply(AppConfig(swapped));
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(api_->agent_assigns(), 2);
  EXPECT_EQ(api_->agent_unassigns(), 1);
  EXPECT_THAT(LastBody(fp_, "POST", "/agents"), HasSubstr(two));
  ExpectEmptyPlan(*d, AppConfig(swapped));

  // A change elsewhere sends no connector call.
  swapped["description"] = "moved";
  ASSERT_TRUE(d->Apply(AppConfig(swapped)).ok());
  EXPECT_EQ(api_->agent_assigns(), 2);
  EXPECT_EQ(api_->agent_unassigns(), 1);

  // An unknown name stops before any change.
  json unknown = {{"agents", {"edge-one", "nowhere"}}};
  auto missing = d->Apply(AppConfig(unknown));
  EXPECT_TRUE(missing.HasError("connector \"nowhere\" not found")) << missing.Report();
  EXPECT_EQ(api_->agent_unassigns(), 1);

  // Dropping the attribute unassigns every connector in one call.
  auto dropped = d->Apply(AppConfig({}));
  ASSERT_TRUE(dropped.ok()) << dropped.Report();
  EXPECT_EQ(api_->agent_unassigns(), 2);
  ExpectEmptyPlan(*d, AppConfig({}));

  // One connector named twice.
  auto dup = NewDriver()->Plan(AppConfig({{"agents", {"conn-a", "Conn-A"}}}));
  EXPECT_TRUE(dup.HasError("connector names \"Conn-A\", \"conn-a\" differ only in case")) << dup.Report();
}

TEST_P(ApplicationE2E, Refusals) {
  struct Row {
    std::string name;
    json body;
    std::string text;
  };
  const std::vector<Row> rows = {
      {"blank contract", {{"contract_id", "  "}}, "must not be blank"},
      {"capital in host", {{"host", "Ledger"}}, "must be lower case"},
      {"names are case-sensitive", {{"app_type", "Tunnel"}}, "app_type"},
      {"server port 0", {{"servers", {{{"origin_host", "h"}, {"origin_port", 0}, {"origin_protocol", "http"}}}}}, "at least 1"},
      {"tunnel protocol 0",
       {{"app_type", "tunnel"}, {"client_app_mode", "tunnel"}, {"tunnel_internal_hosts", {{{"host", "h"}, {"proto_type", 0}}}}},
       "at least 1"},
      {"domain type", {{"domain", "other"}}, "domain"},
      {"dotted host on the platform's domain", {{"domain", "wapp"}, {"host", "shop.example"}}, "set host to \"shop-example\""},
      {"server without protocol",
       {{"servers", {{{"origin_host", "10.1.2.3"}, {"origin_port", 443}}}}},
       "server 10.1.2.3 sets no origin_protocol; the API ignores a server unless"},
      {"server with nothing but TLS",
       {{"servers", {{{"orig_tls", true}}}}},
       "a server sets no origin_host and no origin_port and no origin_protocol"},
      {"tunnel hosts of an enterprise application",
       {{"tunnel_internal_hosts", {{{"host", "h"}}}}},
       "applies only to tunnel applications, but app_type is \"enterprise\""},
      {"tunnel hosts without tunnel mode",
       {{"app_type", "tunnel"}, {"tunnel_internal_hosts", {{{"host", "h"}}}}},
       "applies only to applications with client_app_mode \"tunnel\""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto plan = NewDriver()->Plan(AppConfig(r.body));
    EXPECT_FALSE(plan.ok());
    EXPECT_TRUE(plan.HasError(r.text)) << plan.Report();
  }
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(AppConfig({})).ok());
  auto plan = d->Plan(AppConfig({{"app_profile", "ssh"}}));
  EXPECT_TRUE(plan.HasError("updating field `app_profile` is not possible")) << plan.Report();
  auto moved = d->Plan(AppConfig({{"contract_id", "C-2"}}));
  ASSERT_TRUE(moved.ok()) << moved.Report();
  ASSERT_NE(moved.FindChange(kApp), nullptr);
  EXPECT_EQ(moved.FindChange(kApp)->action, tfdriver::Action::kDeleteThenCreate);
  // The platform keeps at least one tunnel host once there are some.
  auto t = NewDriver();
  ASSERT_TRUE(t->Apply(AppConfig(kFull)).ok());
  json none = kFull;
  none.erase("tunnel_internal_hosts");
  auto emptied = t->Plan(AppConfig(none));
  EXPECT_TRUE(emptied.HasError("Invalid Tunnel Hosts")) << emptied.Report();
  json one = kFull;
  one["tunnel_internal_hosts"].erase(1);
  EXPECT_TRUE(t->Plan(AppConfig(one)).ok());

  auto bad_import = NewDriver()->Import(AppConfig({}), kApp, "app-1,");
  EXPECT_TRUE(bad_import.HasError("Incorrect Import ID")) << bad_import.Report();
}

TIVRAK_PRODUCT_E2E_MODES(ApplicationE2E);

}  // namespace
}  // namespace tivrak::provider::products::quinby
