// tivrak_quinby_application under the test driver, against the fake platform's model of the
// access-application API; every apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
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
                         "Removing application " + id +
                             " from state because it no longer exists; it is imported as " + id + ",C-1."))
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

// Whichever step after the creation fails, the new application stays in state by its identity.
TEST_P(ApplicationE2E, EveryStepAfterCreateThatFailsKeepsTheIdentity) {
  struct Row {
    std::string name;
    json body;
    std::string error;
  };
  const std::vector<Row> rows = {
      {"the body: an unknown category", {{"app_category", "Nope"}}, "Failed to Find App Category"},
      {"the body: a region no POP serves", {{"popregion", "mars-1"}}, "Failed to Find POP"},
      {"the connectors: an unknown name", {{"agents", {"nowhere"}}}, "Failed to Find Connector"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto d = NewDriver();
    auto created = d->Apply(AppConfig(row.body));
    ASSERT_FALSE(created.ok());
    EXPECT_TRUE(created.HasError(row.error)) << created.Report();
    const auto* obj = d->state().Find(kApp);
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->tainted);
    const std::string id = d->StateString(kApp, "uuid_url");
    EXPECT_TRUE(api_->GetApplication(id).has_value());
    EXPECT_EQ(d->StateString(kApp, "contract_id"), "C-1");
    ASSERT_TRUE(d->Destroy(AppConfig(row.body)).ok());
    EXPECT_FALSE(api_->GetApplication(id).has_value()) << "destroyed, not orphaned";
  }
  EXPECT_EQ(api_->app_deploys(), 0);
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
  EXPECT_EQ(api_->app_revokes(), 1) << "a new host of an undeployed application needs no revoke";
  EXPECT_FALSE(HasWarning(r, "Application Redeployed")) << r.Report();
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
      // The platform's read drops it, so its apply could never be read back.
      {"tunnel host without its host",
       {{"app_type", "tunnel"}, {"client_app_mode", "tunnel"}, {"tunnel_internal_hosts", {{{"port_range", "22"}}}}},
       "a tunnel host sets no host; the API ignores a tunnel host without one"},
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

// What an update plan leaves to the apply because the platform derives it anew, and what it keeps.
TEST_P(ApplicationE2E, PlanMarksUnknownWhatTheServerDerives) {
  api_->AddPop({{"uuid_url", "pop-9"}, {"region", "us-east"}, {"name", "Ashburn"}});
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(AppConfig({{"host", "ledger"}})).ok());
  ASSERT_EQ(d->StateString(kApp, "domain"), "wapp");
  struct Row {
    std::string name;
    json body;
    std::vector<std::string> unknown, known;
    bool redeploy_warning;
  };
  const std::vector<Row> rows = {
      // On the platform's own domain no certificate is named.
      {"new host of a deployed application",
       {{"host", "ledger-two"}},
       {"cname", "domain_suffix", "cert_type"},
       {"host", "pop", "popname", "cert_name"},
       true},
      {"new domain type, host not configured",
       {{"domain", "custom"}, {"cert_type", "self_signed"}},
       {"cname", "domain_suffix", "cert_name"},
       {"host", "cert_type", "pop"},
       true},
      {"new region only", {{"host", "ledger"}, {"popregion", "us-east"}}, {"pop", "popname"}, {"cname", "host", "domain_suffix"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto plan = d->Plan(AppConfig(row.body));
    ASSERT_TRUE(plan.ok()) << plan.Report();
    const tfdriver::Change* change = plan.FindChange(kApp);
    ASSERT_NE(change, nullptr);
    for (const std::string& a : row.unknown) EXPECT_FALSE(change->after.GetAttr(a).IsKnown()) << a;
    for (const std::string& a : row.known) EXPECT_TRUE(change->after.GetAttr(a).IsKnown()) << a;
    EXPECT_EQ(HasWarning(plan, "Application May Be Redeployed", "revoked from deployment before the update"),
              row.redeploy_warning)
        << plan.Report();
  }
  // The domain type comes from the state when not configured: still the platform's own domain.
  auto dotted = d->Plan(AppConfig({{"host", "shop.example"}}));
  EXPECT_TRUE(dotted.HasError("set host to \"shop-example\", or set domain to custom")) << dotted.Report();
}

TEST_P(ApplicationE2E, TenApplicationsInParallelAndAFailedDelete) {
  tivrak::testing::producte2e::Config c;
  for (int i = 0; i < 10; ++i) {
    c.Resource("tivrak_quinby_application", "a" + std::to_string(i),
               {{"contract_id", "C-1"}, {"name", "app " + std::to_string(i)}, {"app_category", "Finance"}});
  }
  auto d = NewDriver();
  auto applied = d->Apply(c.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  std::set<std::string> ids;
  for (int i = 0; i < 10; ++i) ids.insert(d->StateString("tivrak_quinby_application.a" + std::to_string(i), "uuid_url"));
  EXPECT_EQ(ids.size(), 10u);
  EXPECT_EQ(api_->app_deploys(), 10);
  ExpectEmptyPlan(*d, c.str());

  // A deletion the platform refuses keeps every application in state.
  api_->set_app_delete_failing(true);
  auto refused = d->Destroy(c.str());
  EXPECT_TRUE(refused.HasError("Failed to Delete Application")) << refused.Report();
  EXPECT_TRUE(refused.HasError("deletion failed")) << refused.Report();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(d->StateValue("tivrak_quinby_application.a" + std::to_string(i)).has_value());
  api_->set_app_delete_failing(false);
  ASSERT_TRUE(d->Destroy(c.str()).ok());
  for (const std::string& id : ids) EXPECT_FALSE(api_->GetApplication(id).has_value());
}

// A custom domain takes the uploaded certificate named in the configuration, or a self-signed one
// made for the host.
TEST_P(ApplicationE2E, CustomDomainCertificates) {
  FakeAPI::Certificate uploaded;
  uploaded.contract = "C-1";
  uploaded.name = "shop";
  uploaded.cert = "PEM-shop";
  uploaded.type = 1;
  const std::string shop = api_->AddCertificate(uploaded);
  auto d = NewDriver();
  // Unnamed, it is refused before the application is created.
  auto refused = d->Apply(AppConfig({{"domain", "custom"}, {"host", "shop.example.com"}, {"cert_type", "uploaded"}}));
  EXPECT_TRUE(refused.HasError("cert_name is required when cert_type is \"uploaded\"")) << refused.Report();
  EXPECT_EQ(LastBody(fp_, "POST", "/mgmt-pop/apps"), "") << "nothing created";
  json cfg = {{"domain", "custom"}, {"host", "shop.example.com"}, {"cert_type", "uploaded"}, {"cert_name", "shop"}};
  auto created = d->Apply(AppConfig(cfg));
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kApp, "uuid_url");
  EXPECT_EQ(json::parse(LastBody(fp_, "PUT", "/mgmt-pop/apps/" + id))["cert"], shop);
  EXPECT_EQ(d->StateString(kApp, "cert"), shop);
  EXPECT_EQ(d->StateString(kApp, "cert_body"), "PEM-shop");
  EXPECT_EQ(d->StateString(kApp, "cert_type"), "uploaded");
  ExpectEmptyPlan(*d, AppConfig(cfg));

  // Replaced under the same name: the application is left on the deleted one, which the plan
  // finds gone and answers with the update to the one of that name.
  api_->RemoveCertificate(shop);
  const std::string again = api_->AddCertificate(uploaded);
  auto replan = d->Plan(AppConfig(cfg));
  ASSERT_TRUE(replan.ok()) << replan.Report();
  EXPECT_TRUE(HasWarning(replan, "Certificate Not Found", shop)) << replan.Report();
  ExpectAction(replan, kApp, tfdriver::Action::kUpdate);
  auto followed = d->Apply(AppConfig(cfg));
  ASSERT_TRUE(followed.ok()) << followed.Report();
  EXPECT_EQ(json::parse(LastBody(fp_, "PUT", "/mgmt-pop/apps/" + id))["cert"], again);
  EXPECT_EQ(d->StateString(kApp, "cert"), again);
  EXPECT_EQ(d->StateString(kApp, "cert_name"), "shop");
  ExpectEmptyPlan(*d, AppConfig(cfg));

  // Self-signed: a certificate for the host is made once, then found by its name.
  json self = {{"domain", "custom"}, {"host", "shop.example.com"}, {"cert_type", "self_signed"}};
  auto switched = d->Apply(AppConfig(self));
  ASSERT_TRUE(switched.ok()) << switched.Report();
  const std::string made = d->StateString(kApp, "cert");
  EXPECT_NE(made, shop);
  EXPECT_EQ(d->StateString(kApp, "cert_name"), "shop.example.com");
  EXPECT_EQ(api_->GetCertificate(made)->type, 5);
  ExpectEmptyPlan(*d, AppConfig(self));

  // Back to an uploaded one: its name has to be configured, the self-signed one's does not stand in.
  auto unnamed = d->Apply(AppConfig({{"domain", "custom"}, {"host", "shop.example.com"}, {"cert_type", "uploaded"}}));
  EXPECT_TRUE(unnamed.HasError("cert_name is required when cert_type is \"uploaded\"")) << unnamed.Report();
  const std::string nope = AppConfig(
      {{"domain", "custom"}, {"host", "shop.example.com"}, {"cert_type", "uploaded"}, {"cert_name", "nope"}});
  auto missing = d->Apply(nope);
  EXPECT_TRUE(missing.HasError("Failed to Find Certificate")) << missing.Report();
  EXPECT_TRUE(missing.HasError("uploaded certificate \"nope\" not found")) << missing.Report();
  // A new application is refused before it is created, so nothing is left tainted.
  auto fresh = NewDriver();
  const size_t before = fp_.RequestCount();
  auto refused_create = fresh->Apply(nope);
  EXPECT_TRUE(refused_create.HasError("application \"ledger\": uploaded certificate \"nope\" not found"))
      << refused_create.Report();
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());
  EXPECT_EQ(fresh->state().Find(kApp), nullptr);
}

// An uploaded certificate replaced with create_before_destroy shares its name with its replacement
// until the same apply deletes it: the application its trigger replaces takes the new one.
TEST_P(ApplicationE2E, ACertificateReplacedFirstIsTheOneItsApplicationTakes) {
  const std::string cert = "tivrak_quinby_custom_app_certificate.shop";
  const std::string hcl = R"(
resource "tivrak_quinby_custom_app_certificate" "shop" {
  contract_id = "C-1"
  name        = "shop"
  cert        = "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIUQ1==\n-----END CERTIFICATE-----\n"
  private_key = "-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0B\n-----END PRIVATE KEY-----\n"

  lifecycle {
    create_before_destroy = true
  }
}

resource "tivrak_quinby_application" "a" {
  contract_id = "C-1"
  name        = "ledger"
  domain      = "custom"
  host        = "shop.example.com"
  cert_type   = "uploaded"
  cert_name   = tivrak_quinby_custom_app_certificate.shop.name

  lifecycle {
    replace_triggered_by = [tivrak_quinby_custom_app_certificate.shop.uuid_url]
  }
}
)";
  auto d = NewDriver();
  auto created = d->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string old_cert = d->StateString(cert, "uuid_url");
  EXPECT_EQ(d->StateString(kApp, "cert"), old_cert);

  const size_t before = fp_.RequestCount();
  auto replaced = d->Apply(hcl, {.replace = {cert}});
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  ExpectAction(replaced, cert, tfdriver::Action::kCreateThenDelete);
  ExpectAction(replaced, kApp, tfdriver::Action::kDeleteThenCreate, "its trigger");
  const std::string new_cert = d->StateString(cert, "uuid_url"), app = d->StateString(kApp, "uuid_url");
  ASSERT_NE(new_cert, old_cert);
  EXPECT_FALSE(api_->GetCertificate(old_cert).has_value());
  // The application was written while both were there, the old one deleted after it.
  const std::vector<std::string> writes = WritesSince(before);
  const auto put = std::find(writes.begin(), writes.end(), "PUT /plov/v1/mgmt-pop/apps/" + app);
  const auto deleted =
      std::find(writes.begin(), writes.end(), "DELETE /plov/v1/mgmt-pop/certificates/" + old_cert);
  ASSERT_NE(put, writes.end()) << ::testing::PrintToString(writes);
  EXPECT_LT(put, deleted) << ::testing::PrintToString(writes);
  EXPECT_EQ(json::parse(LastBody(fp_, "PUT", "/mgmt-pop/apps/" + app))["cert"], new_cert);
  EXPECT_EQ((*api_->GetApplication(app))["cert"], new_cert);
  EXPECT_EQ(d->StateString(kApp, "cert"), new_cert);
  auto plan = d->Plan(hcl);
  EXPECT_FALSE(HasWarning(plan, "Certificate Not Found")) << plan.Report();
  ExpectEmptyPlan(*d, hcl);
}

// A refresh takes what the platform reports, in the resource's own forms.
TEST_P(ApplicationE2E, RefreshReadsThePlatformsRecord) {
  FakeAPI::Certificate own;
  own.contract = "C-1";
  own.name = "ledger.example";
  own.cert = "PEM-own";
  own.type = 5;
  const std::string cert = api_->AddCertificate(own);
  auto d = NewDriver();
  const std::string cfg = AppConfig({{"app_bundle", "Back office"}});
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString(kApp, "uuid_url");
  api_->PatchApplication(id, {{"app_bundle", "bundle-gone"},
                              {"app_profile", 42},
                              {"auth_enabled", ""},
                              {"origin_port", 0},
                              {"description", ""},
                              {"cert", cert}});
  auto r = d->Refresh(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_TRUE(HasWarning(r, "App Bundle Not Found",
                         "App bundle bundle-gone of application " + id + " was not found, so app_bundle is null."))
      << r.Report();
  EXPECT_TRUE(d->StateAttr(kApp, "app_bundle")->IsNull());
  EXPECT_EQ(d->StateString(kApp, "app_profile"), "42") << "a number the table lacks, as text";
  EXPECT_EQ(d->StateString(kApp, "auth_enabled"), "false");
  EXPECT_TRUE(d->StateAttr(kApp, "origin_port")->IsNull());
  EXPECT_TRUE(d->StateAttr(kApp, "description")->IsNull());
  EXPECT_EQ(d->StateString(kApp, "cert_type"), "self_signed");
  EXPECT_TRUE(d->StateAttr(kApp, "cert_name")->IsNull()) << "only a custom domain names its certificate";
  EXPECT_EQ(d->StateString(kApp, "cert_body"), "PEM-own");

  // A certificate gone is no failure: the application keeps its place in the state without it.
  api_->RemoveCertificate(cert);
  auto gone = d->Refresh(cfg);
  ASSERT_TRUE(gone.ok()) << gone.Report();
  EXPECT_TRUE(HasWarning(gone, "Certificate Not Found", "Certificate " + cert + " of application " + id))
      << gone.Report();
  EXPECT_TRUE(d->StateAttr(kApp, "cert")->IsNull());
  EXPECT_TRUE(d->StateAttr(kApp, "cert_body")->IsNull());
}

bool StateBool(const tfdriver::Driver& d, const std::string& path) {
  auto v = d.StateAttr(kApp, path);
  return v && v->IsKnown() && !v->IsNull() && v->AsBool();
}

// SAML first, then WS-Federation; the platform's own forms of the advanced settings plan nothing.
TEST_P(ApplicationE2E, SAMLThenWSFederationWithAdvancedSettings) {
  auto d = NewDriver();
  const json headers = json::array({{{"header", "X-A"}, {"attribute", "a"}}, {{"header", "X-B"}, {"attribute", "b"}}});
  json saml = {
      {"advanced_settings",
       {{"keepalive_timeout", "30"}, {"cookie_domain", "shop.example"}, {"custom_headers", headers.dump()}}},
      {"saml_settings",
       {{{"sp", {{{"entity_id", "https://sp.example"}, {"acs_url", "https://sp.example/acs"}}}},
         {"idp", {{{"self_signed", true}}}},
         {"attrmap", {{{"name", "email"}, {"src", "user.email"}}, {{"name", "groups"}, {"src", "user.groups"}}}}}}},
  };
  ASSERT_TRUE(d->Apply(AppConfig(saml)).ok());
  const std::string id = d->StateString(kApp, "uuid_url");
  EXPECT_EQ(api_->app_updates(), 1);
  const std::string body = LastBody(fp_, "PUT", "/mgmt-pop/apps/" + id);
  EXPECT_THAT(body, HasSubstr(R"("saml":true)"));
  EXPECT_THAT(body, HasSubstr(R"("oidc":false)"));
  EXPECT_THAT(body, HasSubstr(R"("entity_id":"https://sp.example","acs_url":"https://sp.example/acs")"));
  EXPECT_THAT(body, HasSubstr(R"("keepalive_timeout":"30")"));
  EXPECT_THAT(body, HasSubstr(R"("cookie_domain":["shop.example"])"));
  EXPECT_THAT(body, HasSubstr(R"("acceleration":"false")")) << "unmanaged settings go back as the server has them";
  EXPECT_TRUE(StateBool(*d, "saml"));
  EXPECT_EQ(d->StateString(kApp, "saml_settings[0].idp[0].entity_id"), "https://idp.example/" + id);
  EXPECT_EQ(d->StateString(kApp, "saml_settings[0].idp[0].sign_cert"), "CERT-" + id);
  EXPECT_EQ(d->StateString(kApp, "saml_settings[0].attrmap[1].name"), "groups");
  EXPECT_EQ(d->StateString(kApp, R"(advanced_settings["custom_headers"])"), headers.dump()) << "the configured text";
  ExpectEmptyPlan(*d, AppConfig(saml));

  json wsfed = saml;
  wsfed.erase("saml_settings");
  wsfed["wsfed_settings"] = {
      {{"idp", {{{"self_signed", false}, {"sign_cert", "MY-CERT"}, {"sign_key", "MY-KEY"}}}},
       {"subject", {{{"fmt", "persistent"}, {"src", "user.id"}}}}}};
  auto switched = d->Apply(AppConfig(wsfed));
  ASSERT_TRUE(switched.ok()) << switched.Report();
  const std::string sent = LastBody(fp_, "PUT", "/mgmt-pop/apps/" + id);
  EXPECT_THAT(sent, HasSubstr(R"("saml":false)"));
  EXPECT_THAT(sent, HasSubstr(R"("wsfed":true)"));
  EXPECT_THAT(sent, HasSubstr(R"("token_life":3600)")) << "defaults for the service provider left out";
  EXPECT_THAT(sent, HasSubstr(R"("sign_cert":"MY-CERT","sign_key":"MY-KEY")"));
  EXPECT_TRUE(StateBool(*d, "wsfed"));
  EXPECT_FALSE(StateBool(*d, "saml"));
  EXPECT_EQ(d->StateString(kApp, "wsfed_settings[0].idp[0].sign_key"), "MY-KEY") << "the key is never read back";
  EXPECT_EQ(d->StateString(kApp, "wsfed_settings[0].subject[0].fmt"), "persistent");
  ExpectEmptyPlan(*d, AppConfig(wsfed));

  json both = wsfed;
  both["saml_settings"] = saml["saml_settings"];
  auto refused = d->Plan(AppConfig(both));
  EXPECT_TRUE(refused.HasError("Conflicting Authentication Settings")) << refused.Report();
  auto unknown = d->Plan(AppConfig({{"advanced_settings", {{"no_such_setting", "1"}}}}));
  EXPECT_TRUE(unknown.HasError("Invalid Advanced Setting")) << unknown.Report();
}

// Edge authentication takes two updates, QELT an update and the key call more, both three.
TEST_P(ApplicationE2E, AdvancedSettingsNeedOneTwoOrThreeUpdates) {
  auto d = NewDriver();
  json cfg = {{"advanced_settings", {{"acceleration", "true"}, {"health_check_type", "HTTPS"}}}};
  ASSERT_TRUE(d->Apply(AppConfig(cfg)).ok());
  const std::string id = d->StateString(kApp, "uuid_url");
  EXPECT_EQ(api_->app_updates(), 1);
  EXPECT_EQ((*api_->GetApplication(id))["advanced_settings"]["health_check_type"], "2");
  EXPECT_EQ(d->StateString(kApp, R"(advanced_settings["health_check_type"])"), "HTTPS");
  ExpectEmptyPlan(*d, AppConfig(cfg));

  cfg["advanced_settings"]["edge_authentication_enabled"] = "true";
  auto edge = d->Apply(AppConfig(cfg));
  ASSERT_TRUE(edge.ok()) << edge.Report();
  EXPECT_EQ(api_->app_updates(), 3);
  EXPECT_THAT(api_->edge_auth_puts(), ::testing::ElementsAre("", "false", "true"));
  EXPECT_EQ(d->StateString(kApp, "advanced_settings_generated.edge_cookie_key"), "cookie-key-" + id);
  ExpectEmptyPlan(*d, AppConfig(cfg));

  cfg["advanced_settings"]["qelt_enabled"] = "true";
  auto qelt = d->Apply(AppConfig(cfg));
  ASSERT_TRUE(qelt.ok()) << qelt.Report();
  EXPECT_EQ(api_->app_updates(), 5);
  EXPECT_EQ(api_->qelt_calls(), 1);
  EXPECT_EQ((*api_->GetApplication(id))["advanced_settings"]["qelt_key"], "key-" + id + "-1");
  EXPECT_EQ(d->StateString(kApp, "advanced_settings_generated.qelt_nonce"), "nonce-" + id + "-1");
  ExpectEmptyPlan(*d, AppConfig(cfg));
  ASSERT_TRUE(d->Apply(AppConfig(cfg)).ok());
  EXPECT_EQ(api_->qelt_calls(), 1) << "already on: no second key";

  // A failed key call ends the sequence: the new application stays in state, tainted, undeployed.
  api_->set_qelt_failing(true);
  auto failing = NewDriver();
  const int deploys = api_->app_deploys();
  auto refused = failing->Apply(AppConfig({{"name", "third"}, {"advanced_settings", {{"qelt_enabled", "true"}}}}));
  EXPECT_TRUE(refused.HasError("Failed to Enable QELT")) << refused.Report();
  EXPECT_FALSE(failing->StateString(kApp, "uuid_url").empty());
  EXPECT_EQ(api_->app_deploys(), deploys);
  api_->set_qelt_failing(false);

  auto both = NewDriver();
  json on = {{"name", "second"},
             {"advanced_settings", {{"qelt_enabled", "true"}, {"edge_authentication_enabled", "true"}}}};
  const int before = api_->app_updates();
  ASSERT_TRUE(both->Apply(AppConfig(on)).ok());
  EXPECT_EQ(api_->app_updates() - before, 3);
  EXPECT_EQ(api_->qelt_calls(), 3);
  ExpectEmptyPlan(*both, AppConfig(on));
}

// Assigning an identity provider makes the platform generate the identity provider's values
// anew: the plan leaves them to the apply, and a WS-Federation application is sent once more.
TEST_P(ApplicationE2E, IdentityProviderAssignedToAWSFederationApplication) {
  api_->AddIDP("C-1", "Corp", "idp-1");
  api_->AddIDP("C-1", "Partners", "idp-2");
  auto d = NewDriver();
  json cfg = {{"auth_enabled", "true"},
              {"app_authentication", {{{"app_idp", "Corp"}}}},
              {"wsfed_settings", {{{"idp", {{{"self_signed", true}}}}}}}};
  ASSERT_TRUE(d->Apply(AppConfig(cfg)).ok());
  EXPECT_EQ(api_->app_updates(), 2) << "the body, then once more after the assignment";
  const std::string id = d->StateString(kApp, "uuid_url");
  EXPECT_EQ(d->StateString(kApp, "wsfed_settings[0].idp[0].entity_id"), "https://idp.example/" + id);
  ExpectEmptyPlan(*d, AppConfig(cfg));

  cfg["app_authentication"][0]["app_idp"] = "Partners";
  auto plan = d->Plan(AppConfig(cfg));
  ASSERT_TRUE(plan.ok()) << plan.Report();
  const tfdriver::Change* change = plan.FindChange(kApp);
  ASSERT_NE(change, nullptr);
  auto idp = change->after.GetAttr("wsfed_settings").Index(0).GetAttr("idp").Index(0);
  EXPECT_FALSE(idp.GetAttr("entity_id").IsKnown()) << "generated again for the new identity provider";
  EXPECT_FALSE(idp.GetAttr("sign_cert").IsKnown());
  EXPECT_TRUE(idp.GetAttr("sign_algo").IsKnown());
  auto moved = d->Apply(AppConfig(cfg));
  ASSERT_TRUE(moved.ok()) << moved.Report();
  EXPECT_EQ(api_->app_updates(), 4);
  ExpectEmptyPlan(*d, AppConfig(cfg));
}

// An import reads the sign-in settings and every advanced setting the platform holds.
TEST_P(ApplicationE2E, ImportReadsSignInAndAdvancedSettings) {
  json cfg = {
      {"advanced_settings",
       {{"acceleration", "false"}, {"health_check_type", "Default"}, {"keepalive_timeout", "30"},
        {"remote_spark_map_clipboard", "true"}}},
      {"saml_settings",
       {{{"sp", {{{"entity_id", "https://sp.example"}}}},
         {"idp", json::array({json::object()})},
         {"subject", json::array({json::object()})},
         {"attrmap", {{{"name", "email"}, {"src", "user.email"}}}}}}},
  };
  auto made = NewDriver();
  ASSERT_TRUE(made->Apply(AppConfig(cfg)).ok());
  const std::string id = made->StateString(kApp, "uuid_url");
  auto d = NewDriver();
  auto imported = d->Import(AppConfig(cfg), kApp, id + ",C-1");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(d->StateString(kApp, R"(advanced_settings["remote_spark_map_clipboard"])"), "true");
  EXPECT_EQ(d->StateString(kApp, R"(advanced_settings["health_check_type"])"), "Default");
  EXPECT_EQ(d->StateString(kApp, "saml_settings[0].subject[0].src"), "user.email");
  EXPECT_EQ(d->StateString(kApp, "saml_settings[0].idp[0].entity_id"), "https://idp.example/" + id);
  ExpectEmptyPlan(*d, AppConfig(cfg));
}

// An import stores every setting the platform holds and its access-control service: a
// configuration that writes fewer settings and no service only stops managing the rest, which
// sends nothing and deploys nothing.
TEST_P(ApplicationE2E, AnImportUnderFewerSettingsAndNoServiceSendsNothing) {
  const std::string cfg = AppConfig({{"advanced_settings", {{"keepalive_timeout", "30"}}}});
  auto made = NewDriver();
  ASSERT_TRUE(made->Apply(cfg).ok());
  const std::string id = made->StateString(kApp, "uuid_url");
  api_->SetServiceStatus(id, "on");
  auto d = NewDriver();
  auto imported = d->Import(cfg, kApp, id + ",C-1");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(d->StateString(kApp, R"(advanced_settings["acceleration"])"), "false") << "the platform's own";
  EXPECT_EQ(d->StateString(kApp, "service[0].status"), "on");
  ExpectAction(d->Plan(cfg), kApp, tfdriver::Action::kUpdate);
  const size_t before = fp_.RequestCount();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(api_->Access(id)["service"]["status"], "on") << "left as the platform holds it";
}

// OpenID Connect sends only its flag; the endpoints are the platform's, the clients the user's.
TEST_P(ApplicationE2E, OpenIDConnectEndpointsComeFromThePlatform) {
  auto d = NewDriver();
  json cfg = {{"oidc_settings", {{{"oidc_clients", {{{"client_name", "portal"}, {"type", "public"}}}}}}}};
  auto created = d->Apply(AppConfig(cfg));
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kApp, "uuid_url");
  const std::string body = LastBody(fp_, "PUT", "/mgmt-pop/apps/" + id);
  EXPECT_THAT(body, HasSubstr(R"("oidc":true)"));
  EXPECT_THAT(body, HasSubstr(R"("oidc_settings":null)"));
  EXPECT_EQ(d->StateString(kApp, "oidc_settings[0].token_endpoint"), "https://oidc.example/" + id + "/token");
  EXPECT_FALSE(d->StateAttr(kApp, "oidc_settings[0].check_session_iframe")->IsKnown() &&
               !d->StateAttr(kApp, "oidc_settings[0].check_session_iframe")->IsNull())
      << "an empty endpoint reads as null";
  EXPECT_EQ(d->StateString(kApp, "oidc_settings[0].oidc_clients[0].client_name"), "portal");
  EXPECT_TRUE(StateBool(*d, "oidc"));
  ExpectEmptyPlan(*d, AppConfig(cfg));
}

// The full-replacement body: the plan's values over the record the server holds, with the
// server's own fields (and, with no protocol configured, its sign-in settings) sent back as read.
TEST_P(ApplicationE2E, UpdateBodyLaysThePlanOverTheServersRecord) {
  api_->AddPop({{"uuid_url", "pop-9"}, {"region", "us-east"}, {"name", "Ashburn"}});
  const json server_side = {{"app_logo", "logo.png"},
                            {"ssl_ca_cert", "CA-1"},
                            {"auth_type", 3},
                            {"app_profile_id", "prof-7"},
                            {"rdp_version", "10"},
                            {"supported_client_version", 2},
                            {"fqdn_bridge_enabled", true},
                            {"saml", true},
                            {"saml_settings", {{{"sp", {{"entity_id", "https://kept.example"}}}}}},
                            {"tls_suite_name", "TLS-Suite-v2"}};
  struct Row {
    std::string name;
    json created, updated;
    json patch;                     // fields changed on the platform between the two applies
    json expected;                  // members of the update body
    std::vector<std::string> absent;  // members the body leaves out
  };
  const std::vector<Row> rows = {
      {"nothing planned: the server's values, nulls and empty lists",
       {{"description", "first"}, {"app_category", "Finance"}, {"app_bundle", "Back office"}},
       json::object(),
       {{"domain", 0}},
       {{"description", nullptr},
        {"app_category", nullptr},
        {"servers", json::array()},
        {"tunnel_internal_hosts", json::array()},
        {"app_logo", "logo.png"},
        {"ssl_ca_cert", "CA-1"},
        {"auth_type", 3},
        {"app_profile_id", "prof-7"},
        {"rdp_version", "10"},
        {"supported_client_version", 2},
        {"fqdn_bridge_enabled", true},
        {"app_profile", 1},
        {"app_type", 1},
        {"client_app_mode", 1},
        {"tls_suite_name", "TLS-Suite-v2"},
        {"pop", "pop-1"},
        {"saml", true},
        {"oidc", false},
        {"wsfed", false},
        {"oidc_settings", nullptr},
        {"domain", "2"},
        {"bookmark_url", ""},
        {"auth_enabled", "false"}},
       {"app_bundle"}},
      {"planned values replace the server's",
       json::object(),
       {{"description", "second"},
        {"host", "ledger-b"},
        {"bookmark_url", "https://ledger.example/start"},
        {"tls_suite_name", "TLS-Suite-v3"},
        {"popregion", "us-east"},
        {"app_category", "Finance"},
        {"app_bundle", "Back office"},
        {"servers", {{{"origin_host", "10.0.0.7"}, {"origin_port", 8443}, {"origin_protocol", "https"}}}}},
       json::object(),
       {{"name", "ledger"},
        {"description", "second"},
        {"host", "ledger-b"},
        {"bookmark_url", "https://ledger.example/start"},
        {"tls_suite_name", "TLS-Suite-v3"},
        {"pop", "pop-9"},
        {"app_category", {{"name", "Finance"}, {"uuid_url", "cat-1"}}},
        {"app_bundle", "bundle-1"},
        {"servers",
         {{{"origin_host", "10.0.0.7"}, {"orig_tls", false}, {"origin_port", 8443}, {"origin_protocol", "https"}}}},
        {"app_logo", "logo.png"},
        {"saml", true},
        {"domain", "2"}},
       {"tlsSuiteType"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(AppConfig(row.created)).ok());
    const std::string id = d->StateString(kApp, "uuid_url");
    json patch = server_side;
    patch.merge_patch(row.patch);
    api_->PatchApplication(id, patch);
    const int pops = testsupport::Calls(fp_, "GET", "/pops");
    auto r = d->Apply(AppConfig(row.updated));
    ASSERT_TRUE(r.ok()) << r.Report();
    const json body = json::parse(LastBody(fp_, "PUT", "/mgmt-pop/apps/" + id));
    for (const auto& [key, want] : row.expected.items()) {
      ASSERT_TRUE(body.contains(key)) << key << " in " << body.dump();
      EXPECT_EQ(body[key], want) << key;
    }
    EXPECT_EQ(body["saml_settings"][0]["sp"]["entity_id"], "https://kept.example") << "the server's SAML settings";
    for (const std::string& key : row.absent) EXPECT_FALSE(body.contains(key)) << key << " in " << body.dump();
    // The region the server already has needs no look-up; a new one does.
    EXPECT_EQ(testsupport::Calls(fp_, "GET", "/pops") - pops, row.updated.contains("popregion") ? 1 : 0);
    ExpectEmptyPlan(*d, AppConfig(row.updated));
  }
}

TIVRAK_PRODUCT_E2E_MODES(ApplicationE2E);

}  // namespace
}  // namespace tivrak::provider::products::quinby
