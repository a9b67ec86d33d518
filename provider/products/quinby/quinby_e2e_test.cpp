// The access-application types under the test driver, against the fake platform's model of the
// API. Every flow runs on an in-process provider, the binary flow also through the plug-in binary
// when it is built; each apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "provider/products/quinby/quinby.h"
#include "provider/products/quinby/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::quinby {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::FakeAPI;
using tivrak::testing::producte2e::Config;

constexpr const char* kConnector = "tivrak_quinby_connector.c";

class QuinbyE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  QuinbyE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }
  std::unique_ptr<FakeAPI> api_;
};

std::string ConnectorConfig(json body) {
  json base = {{"contract_id", "C-1"}, {"name", "edge one"}, {"package", "vmware"}};
  if (body.is_object()) base.update(body);
  return Config().Resource("tivrak_quinby_connector", "c", base).str();
}

std::string LastBody(const tivrak::testing::fakeplatform::FakePlatform& fp, const std::string& method,
                     const std::string& path_part) {
  auto sent = fp.Requests();
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    if (it->method == method && it->path.find(path_part) != std::string::npos) return it->body;
  }
  return "";
}

// The refresh warned that the object is gone, naming it.
void ExpectGoneWarning(const tfdriver::RunResult& r, const std::string& summary, const std::string& id) {
  auto warnings = r.Warnings();
  auto it = std::find_if(warnings.begin(), warnings.end(), [&](const auto& w) { return w.summary == summary; });
  ASSERT_NE(it, warnings.end()) << r.Report();
  EXPECT_THAT(it->detail, HasSubstr("\"" + id + "\""));
  EXPECT_THAT(it->detail, HasSubstr("so it has been removed from state"));
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(QuinbyE2E, ConnectorCreateUpdateApproveImportVanishAndDestroy) {
  auto d = NewDriver();
  const std::string cfg = ConnectorConfig({});
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const std::string id = d->StateString(kConnector, "uuid_url");
  ASSERT_TRUE(api_->GetConnector(id).has_value());
  EXPECT_THAT(LastBody(fp_, "POST", "/agents"),
              HasSubstr(R"("status":1,"advanced_settings":{"network_info":["0.0.0.0/0"]},"auth_service":true)"));
  EXPECT_EQ(d->StateString(kConnector, "state"), "created");
  EXPECT_EQ(api_->approvals(), 0) << "not asked to approve";
  EXPECT_EQ(d->StateString(kConnector, "download_url"), "https://download.example/" + id);

  // Every updatable attribute at once.
  const std::string changed = ConnectorConfig({{"name", "edge two"},
                                               {"description", "lab"},
                                               {"debug_channel_permitted", true},
                                               {"advanced_settings", {{{"network_info", {"10.0.0.0/16"}}}}}});
  auto update = d->Apply(changed);
  ASSERT_TRUE(update.ok()) << update.Report();
  ASSERT_NE(update.FindChange(kConnector), nullptr);
  EXPECT_EQ(update.FindChange(kConnector)->action, tfdriver::Action::kUpdate);
  auto c = api_->GetConnector(id);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->name, "edge two");
  EXPECT_EQ(c->description.value_or(""), "lab");
  EXPECT_TRUE(c->debug);
  EXPECT_EQ(c->networks, (std::vector<std::string>{"10.0.0.0/16"}));
  ExpectEmptyPlan(*d, changed);

  // Approving a pending connector: one request, then nothing more to do.
  json approve = {{"name", "edge two"},
                  {"description", "lab"},
                  {"debug_channel_permitted", true},
                  {"approve", true},
                  {"advanced_settings", {{{"network_info", {"10.0.0.0/16"}}}}}};
  const int updates = api_->connector_updates();
  auto approved = d->Apply(ConnectorConfig(approve));
  ASSERT_TRUE(approved.ok()) << approved.Report();
  EXPECT_EQ(api_->approvals(), 1);
  EXPECT_EQ(api_->connector_updates(), updates) << "only approve changed: no update request";
  EXPECT_EQ(d->StateString(kConnector, "state"), "verified");
  EXPECT_EQ(d->StateString(kConnector, "public_ip"), "203.0.113.7");
  ExpectEmptyPlan(*d, ConnectorConfig(approve));
  EXPECT_EQ(api_->approvals(), 1);

  // Dropping the block resets the default network.
  approve.erase("advanced_settings");
  auto reset = d->Apply(ConnectorConfig(approve));
  ASSERT_TRUE(reset.ok()) << reset.Report();
  EXPECT_EQ(api_->GetConnector(id)->networks, (std::vector<std::string>{"0.0.0.0/0"}));
  ExpectEmptyPlan(*d, ConnectorConfig(approve));

  // Import with blanks around the parts, then an empty plan (approve comes back false).
  json imported = approve;
  imported["approve"] = false;
  auto fresh = NewDriver();
  auto imp = fresh->Import(ConnectorConfig(imported), kConnector, " " + id + " , C-1 ");
  ASSERT_TRUE(imp.ok()) << imp.Report();
  EXPECT_EQ(fresh->StateString(kConnector, "uuid_url"), id);
  EXPECT_EQ(fresh->StateString(kConnector, "contract_id"), "C-1");
  ExpectEmptyPlan(*fresh, ConnectorConfig(imported));

  // Gone behind Terraform's back: a warning, out of state, planned again.
  api_->RemoveConnector(id);
  auto refreshed = fresh->Refresh(ConnectorConfig(imported));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  ExpectGoneWarning(refreshed, "Connector not found", id);
  EXPECT_FALSE(fresh->StateValue(kConnector).has_value());
  auto plan = fresh->Plan(ConnectorConfig(imported));
  ASSERT_NE(plan.FindChange(kConnector), nullptr);
  EXPECT_EQ(plan.FindChange(kConnector)->action, tfdriver::Action::kCreate);

  // The first driver's object is gone too: destroying it succeeds.
  auto destroyed = d->Destroy(ConnectorConfig(approve));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(d->StateValue(kConnector).has_value());
  ExpectSigned();
}

// The platform names an application's connectors as they are now: one renamed in place in the
// apply that assigns it by its new name is read back under that name, as the plan said.
TEST_P(QuinbyE2E, AConnectorRenamedInTheApplyThatNamesItIsReadUnderItsNewName) {
  const auto cfg = [](const std::string& name) {
    return Config()
        .Resource("tivrak_quinby_connector", "c",
                  {{"contract_id", "C-1"}, {"name", name}, {"package", "vmware"}})
        .Resource(
            "tivrak_quinby_application", "a",
            {{"contract_id", "C-1"}, {"name", "ledger"}, {"agents", {"${tivrak_quinby_connector.c.name}"}}})
        .str();
  };
  auto d = NewDriver();
  auto created = d->Apply(cfg("edge one"));
  ASSERT_TRUE(created.ok()) << created.Report();
  auto renamed = d->Apply(cfg("edge two"));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  EXPECT_THAT(d->StateAttr("tivrak_quinby_application.a", "agents")->DebugString(), HasSubstr("edge two"));
  ExpectEmptyPlan(*d, cfg("edge two"));
}

TEST_P(QuinbyE2E, ConnectorCreatedWithApproveIsApprovedOnce) {
  auto d = NewDriver();
  const std::string cfg = ConnectorConfig({{"approve", true}, {"advanced_settings", {{{"network_info", {"0.0.0.0/0"}}}}}});
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->approvals(), 1);
  EXPECT_EQ(d->StateString(kConnector, "state"), "verified");
  EXPECT_TRUE(d->StateAttr(kConnector, "advanced_settings").has_value());
  EXPECT_THAT(d->StateAttr(kConnector, "advanced_settings")->DebugString(), HasSubstr("0.0.0.0/0"))
      << "a configured default network stays in the block";
  ExpectEmptyPlan(*d, cfg);

  // A connector whose machine checks in again later is approved on the next apply.
  api_->SetConnectorState(d->StateString(kConnector, "uuid_url"), 3);
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_EQ(api_->approvals(), 2);
  ExpectEmptyPlan(*d, cfg);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
}

TEST_P(QuinbyE2E, ConnectorRefusals) {
  struct Row {
    std::string name;
    json body;
    std::string text;
  };
  const std::vector<Row> rows = {
      {"aws_classic is for existing connectors", {{"package", "aws_classic"}}, "Unsupported package"},
      {"aws names", {{"package", "aws"}, {"name", "9lives"}}, "can't start with a digit"},
      {"name characters", {{"name", "a/b"}}, "must contain only letters, digits, spaces, hyphens, and underscores"},
      {"blank contract", {{"contract_id", "  "}}, "must not be blank"},
      {"not a CIDR", {{"advanced_settings", {{{"network_info", {"10.0.0.0/16", "10.0.0.0/33"}}}}}}, "Invalid CIDR Block"},
      {"no address", {{"advanced_settings", {{{"network_info", {"any"}}}}}}, "\"any\" must be a valid CIDR block"},
      {"empty network list", {{"advanced_settings", {{{"network_info", json::array()}}}}}, "at least 1"},
      {"two blocks",
       {{"advanced_settings", {{{"network_info", {"10.0.0.0/8"}}}, {{"network_info", {"10.0.0.1/16"}}}}}},
       "at most 1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto d = NewDriver();
    auto plan = d->Plan(ConnectorConfig(r.body));
    EXPECT_FALSE(plan.ok());
    EXPECT_TRUE(plan.HasError(r.text)) << plan.Report();
  }
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(ConnectorConfig({{"advanced_settings", {{{"network_info", {"10.0.0.1/16", "2001:db8::/32"}}}}}}))
                  .ok());
  auto plan = d->Plan(ConnectorConfig({{"package", "kvm"}}));
  EXPECT_TRUE(plan.HasError("updating field `package` is not possible")) << plan.Report();
  auto moved = d->Plan(ConnectorConfig({{"package", "aws"}, {"contract_id", "C-2"}, {"name", "1st"}}));
  EXPECT_TRUE(moved.HasError("can't start with a digit")) << "a replacement runs the new-connector checks";
  auto bad_import = NewDriver()->Import(ConnectorConfig({}), kConnector, "abc");
  EXPECT_TRUE(bad_import.HasError("Incorrect Import ID")) << bad_import.Report();
  EXPECT_TRUE(bad_import.HasError("uuid_url,contract_id")) << bad_import.Report();
}

size_t ListSize(tfdriver::Driver& d, const std::string& address, const std::string& path) {
  auto v = d.StateAttr(address, path);
  return v && !v->IsNull() ? v->Elements().size() : 0;
}

TEST_P(QuinbyE2E, ListDataSourcesReadEveryPageInOrder) {
  for (int i = 0; i < 1205; ++i) {
    FakeAPI::Connector c;
    c.contract = "C-1";
    c.name = "c" + std::to_string(i);
    c.state = i == 0 ? 3 : 4;
    c.networks = {"0.0.0.0/0"};
    api_->AddConnector(c);
    api_->AddApplication("C-1", "app" + std::to_string(i), "app-" + std::to_string(i));
  }
  api_->AddIDP("C-1", "", "idp-1");
  api_->AddIDP("C-1", "okta", "idp-2");
  for (int i = 0; i < 1001; ++i) api_->AddDirectory("idp-2", "dir" + std::to_string(i), "d-" + std::to_string(i), {{"g", "g-1"}});
  for (int i = 0; i < 1002; ++i) {
    api_->AddPop({{"name", "pop" + std::to_string(i)}, {"region", "us-east"}, {"uuid_url", "p-" + std::to_string(i)},
                  {"created_at", "2024-05-06T07:08:09+02:00"}, {"description", ""}, {"pop_category", {"shared"}}});
  }
  api_->AddCategory("C-1", "Finance", "cat-1");
  api_->AddContract("C-9");  // known, with nothing in it
  const std::string cfg = Config()
                              .Data("tivrak_quinby_connectors", "all", {{"contract_id", "C-1"}})
                              .Data("tivrak_quinby_applications", "all", {{"contract_id", "C-1"}})
                              .Data("tivrak_quinby_idps", "all", {{"contract_id", "C-1"}})
                              .Data("tivrak_quinby_pops", "all", json::object())
                              .Data("tivrak_quinby_app_categories", "all", {{"contract_id", "C-1"}})
                              .Data("tivrak_quinby_app_categories", "none", {{"contract_id", "C-9"}})
                              .Data("tivrak_quinby_connectors", "none", {{"contract_id", "C-9"}})
                              .str();
  auto applied = NewDriver();
  auto r = applied->Apply(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  auto& d = *applied;
  EXPECT_EQ(ListSize(d, "data.tivrak_quinby_connectors.all", "connectors"), 1205u);
  EXPECT_EQ(d.StateString("data.tivrak_quinby_connectors.all", "connectors[1204].name"), "c1204");
  EXPECT_EQ(d.StateAttr("data.tivrak_quinby_connectors.all", "connectors[0].state")->DebugString(), "3")
      << "the number, no name";
  EXPECT_TRUE(d.StateAttr("data.tivrak_quinby_connectors.all", "connectors[0].os_version")->IsNull());
  EXPECT_EQ(ListSize(d, "data.tivrak_quinby_applications.all", "apps"), 1205u);
  EXPECT_EQ(d.StateString("data.tivrak_quinby_applications.all", "apps[1000].uuid_url"), "app-1000");
  EXPECT_EQ(ListSize(d, "data.tivrak_quinby_idps.all", "idps"), 2u);
  EXPECT_TRUE(d.StateAttr("data.tivrak_quinby_idps.all", "idps[0].name")->IsNull()) << "an empty name is null";
  EXPECT_EQ(ListSize(d, "data.tivrak_quinby_idps.all", "idps[0].directories"), 0u);
  EXPECT_FALSE(d.StateAttr("data.tivrak_quinby_idps.all", "idps[0].directories")->IsNull()) << "empty, not null";
  EXPECT_EQ(ListSize(d, "data.tivrak_quinby_idps.all", "idps[1].directories"), 1001u);
  EXPECT_EQ(d.StateString("data.tivrak_quinby_idps.all", "idps[1].directories[1000].uuid"), "d-1000");
  EXPECT_EQ(d.StateString("data.tivrak_quinby_idps.all", "idps[1].directories[0].groups[0].uuid_url"), "g-1");
  EXPECT_EQ(ListSize(d, "data.tivrak_quinby_pops.all", "pops"), 1002u);
  EXPECT_EQ(d.StateString("data.tivrak_quinby_pops.all", "pops[0].created_at"), "2024-05-06T05:08:09Z");
  EXPECT_TRUE(d.StateAttr("data.tivrak_quinby_pops.all", "pops[0].modified_at")->IsNull());
  EXPECT_TRUE(d.StateAttr("data.tivrak_quinby_pops.all", "pops[0].description")->IsNull());
  EXPECT_EQ(d.StateString("data.tivrak_quinby_app_categories.all", "appcategories[0].name"), "Finance");
  EXPECT_EQ(ListSize(d, "data.tivrak_quinby_app_categories.none", "appcategories"), 0u);
  EXPECT_FALSE(d.StateAttr("data.tivrak_quinby_connectors.none", "connectors")->IsNull()) << "empty, not null";
  ExpectEmptyPlan(d, cfg);
  // The pops were asked for shared ones, the first page without an offset and the next at 1000.
  std::vector<std::string> pop_queries;
  for (const auto& req : fp_.Requests()) {
    if (req.path == "/plov/v1/mgmt-pop/pops") pop_queries.push_back(req.raw_query);
  }
  ASSERT_GE(pop_queries.size(), 2u);
  EXPECT_EQ(pop_queries[0], "limit=1000&shared=true");
  EXPECT_EQ(pop_queries[1], "limit=1000&offset=1000&shared=true");
}

TEST_P(QuinbyE2E, APageThatCannotMoveOnEndsTheReadWithAnError) {
  for (int i = 0; i < 1001; ++i) api_->AddApplication("C-1", "a" + std::to_string(i), "u" + std::to_string(i));
  api_->AddIDP("C-1", "okta", "idp-1");
  for (int i = 0; i < 1001; ++i) api_->AddDirectory("idp-1", "d", "d" + std::to_string(i), {});
  api_->set_reported_limit(0);
  auto d = NewDriver();
  auto apps = d->Plan(Config().Data("tivrak_quinby_applications", "a", {{"contract_id", "C-1"}}).str());
  EXPECT_TRUE(apps.HasError("Unable to list applications")) << apps.Report();
  EXPECT_TRUE(apps.HasError("the page at offset 0 names a next page but reports a limit of 0")) << apps.Report();
  auto idps = d->Plan(Config().Data("tivrak_quinby_idps", "i", {{"contract_id", "C-1"}}).str());
  EXPECT_TRUE(idps.HasError("Unable to list IDP directories")) << idps.Report();
  size_t app_pages = 0;
  for (const auto& req : fp_.Requests()) app_pages += req.path == "/plov/v3/mgmt-pop/apps";
  EXPECT_EQ(app_pages, 1u) << "the same page is not asked again";
}

TEST_P(QuinbyE2E, CipherSuitesSortedWithTheLastDefault) {
  api_->AddApplication("C-1", "portal", "app-1",
                       {{"b-suite", {{"default", true}, {"selected", false}, {"ssl_cipher", "B"}, {"ssl_protocols", "TLSv1.2;"}, {"weak_cipher", false}}},
                        {"a-suite", {{"default", false}, {"selected", true}, {"ssl_cipher", ""}, {"ssl_protocols", ""}, {"weak_cipher", true}}},
                        {"Z-suite", {{"default", true}, {"selected", false}, {"ssl_cipher", "Z"}, {"ssl_protocols", ""}, {"weak_cipher", false}}}});
  api_->AddApplication("C-1", "bare", "app-2");
  const std::string ds = "data.tivrak_quinby_tls_cipher_suites.";
  const std::string cfg =
      Config()
          .Data("tivrak_quinby_tls_cipher_suites", "s", {{"app_uuid_url", "app-1"}, {"contract_id", "C-1"}})
          .Data("tivrak_quinby_tls_cipher_suites", "bare", {{"app_uuid_url", "app-2"}, {"contract_id", "C-1"}})
          .str();
  auto d = NewDriver();
  auto r = d->Apply(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(d->StateString(ds + "s", "cipher_suite_names[0]"), "Z-suite") << "byte order: capitals first";
  EXPECT_EQ(d->StateString(ds + "s", "cipher_suites[1].name"), "a-suite");
  EXPECT_EQ(d->StateString(ds + "s", "cipher_suites[1].ssl_cipher"), "") << "an empty text stays empty";
  EXPECT_EQ(d->StateString(ds + "s", "default_suite_name"), "b-suite");
  EXPECT_EQ(ListSize(*d, ds + "bare", "cipher_suites"), 0u);
  EXPECT_TRUE(d->StateAttr(ds + "bare", "default_suite_name")->IsNull());
  ExpectEmptyPlan(*d, cfg);
  auto missing = d->Plan(
      Config().Data("tivrak_quinby_tls_cipher_suites", "m", {{"app_uuid_url", "nope"}, {"contract_id", "C-1"}}).str());
  EXPECT_TRUE(missing.HasError("Application Not Found")) << missing.Report();
  auto blank = d->Plan(Config().Data("tivrak_quinby_connectors", "b", {{"contract_id", "   "}}).str());
  EXPECT_TRUE(blank.HasError("must not be blank")) << blank.Report();
}

constexpr const char* kCA = "tivrak_quinby_ca_certificate.ca";
constexpr const char* kCustom = "tivrak_quinby_custom_app_certificate.app";
const std::string kPEM1 = "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIUQ1==\n-----END CERTIFICATE-----\n";
const std::string kPEM2 = "-----BEGIN CERTIFICATE-----\nMIIBtDCCAVqgAwIBAgIURx==\n-----END CERTIFICATE-----\n";
const std::string kKeyBody = "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7secretkeybody";
const std::string kKey = "-----BEGIN ENCRYPTED PRIVATE KEY-----\n" + kKeyBody + "\n-----END ENCRYPTED PRIVATE KEY-----\n";
const std::string kPassword = "s3cr3t-pass-phrase";

std::string CAConfig(json more = json::object()) {
  json body = {{"contract_id", "C-1"}, {"name", "root"}, {"cert", kPEM1}};
  body.update(more);
  return Config().Resource("tivrak_quinby_ca_certificate", "ca", body).str();
}
std::string CustomConfig(json more = json::object()) {
  json body = {{"contract_id", "C-1"}, {"name", "portal"}, {"cert", kPEM1}, {"private_key", kKey}};
  body.update(more);
  for (auto it = body.begin(); it != body.end();) it = it->is_null() ? body.erase(it) : std::next(it);
  return Config().Resource("tivrak_quinby_custom_app_certificate", "app", body).str();
}

TEST_P(QuinbyE2E, CACertificateCreateUpdateLocalChangesImportVanishAndDestroy) {
  auto d = NewDriver();
  auto created = d->Apply(CAConfig());
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, CAConfig());
  const std::string id = d->StateString(kCA, "uuid_url");
  EXPECT_THAT(LastBody(fp_, "POST", "/certificates"),
              HasSubstr(R"({"cert_type":6,"name":"root","cert":"-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIUQ1==\n-----END CERTIFICATE-----\n","password":""})"));
  EXPECT_EQ(d->StateString(kCA, "cert_type"), "6");
  EXPECT_EQ(d->StateString(kCA, "expired_at"), "2026-01-01T00:00:00Z") << "Unix seconds";
  EXPECT_EQ(d->StateString(kCA, "created_at"), "2024-01-02T03:04:05.25Z") << "no zone: UTC";
  EXPECT_EQ(d->StateString(kCA, "issued_at"), "2023-12-31T23:00:00Z");
  EXPECT_EQ(ListSize(*d, kCA, "client_cert_idps"), 0u);
  EXPECT_FALSE(d->StateAttr(kCA, "saml_cert_idps")->IsNull()) << "an absent list is empty, not null";

  auto renamed = d->Apply(CAConfig({{"name", "root two"}, {"cert", kPEM2}}));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  EXPECT_EQ(api_->GetCertificate(id)->name, "root two");
  EXPECT_EQ(api_->GetCertificate(id)->cert, kPEM2);
  ExpectEmptyPlan(*d, CAConfig({{"name", "root two"}, {"cert", kPEM2}}));

  // A password or white space around the PEM is kept in state only.
  const int writes = api_->certificate_writes();
  const std::string local = CAConfig({{"name", "root two"}, {"cert", "\n  " + kPEM2 + "\n\n"}, {"password", "x"}});
  auto kept = d->Apply(local);
  ASSERT_TRUE(kept.ok()) << kept.Report();
  EXPECT_EQ(api_->certificate_writes(), writes) << "no call for a local change";
  EXPECT_EQ(d->StateString(kCA, "password"), "x");
  ExpectEmptyPlan(*d, local);

  auto fresh = NewDriver();
  const std::string plain = CAConfig({{"name", "root two"}, {"cert", kPEM2}});
  auto imp = fresh->Import(plain, kCA, " " + id + " ,C-1");
  ASSERT_TRUE(imp.ok()) << imp.Report();
  EXPECT_EQ(fresh->StateString(kCA, "password"), "");
  ExpectEmptyPlan(*fresh, plain);
  // The platform's own line breaks around the PEM are no change after an import either.
  FakeAPI::Certificate held;
  held.contract = "C-1";
  held.name = "held";
  held.cert = "\n" + kPEM1.substr(0, kPEM1.size() - 1);
  const std::string held_id = api_->AddCertificate(held);
  auto held_import = NewDriver();
  ASSERT_TRUE(held_import->Import(CAConfig({{"name", "held"}}), kCA, held_id + ",C-1").ok());
  ExpectEmptyPlan(*held_import, CAConfig({{"name", "held"}}));

  // A custom application certificate is no CA certificate: the read fails and keeps it.
  FakeAPI::Certificate other;
  other.contract = "C-1";
  other.name = "srv";
  other.cert = kPEM1;
  other.type = 1;
  const std::string custom_id = api_->AddCertificate(other);
  auto wrong = NewDriver();
  auto wrong_import = wrong->Import(CAConfig({{"name", "srv"}}), kCA, custom_id + ",C-1");
  EXPECT_TRUE(wrong_import.HasError("not a CA certificate: certificate \"" + custom_id + "\" has cert_type=1, expected=6"))
      << wrong_import.Report();

  api_->RemoveCertificate(id);
  auto refreshed = fresh->Refresh(plain);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  ExpectGoneWarning(refreshed, "CA certificate not found", id);
  EXPECT_FALSE(fresh->StateValue(kCA).has_value());
  auto destroyed = d->Destroy(local);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report() << " a delete answered 404 is done";
}

TEST_P(QuinbyE2E, CustomCertificateKeyChecksRedeployImportVanishAndDestroy) {
  auto d = NewDriver();
  struct Refusal {
    std::string name;
    json more;
    std::string text;
  };
  const std::vector<Refusal> refusals = {
      {"no key", {{"private_key", nullptr}}, "Missing private key"},
      {"a certificate as the key", {{"private_key", kPEM1}}, "unsupported PEM type; only private keys"},
      {"no PEM header", {{"private_key", kKeyBody}}, "private key must be PEM-encoded"},
      {"name with blanks around", {{"name", " portal"}}, "must not have leading or trailing whitespace"},
      {"not PEM", {{"cert", "MIIB"}}, "must be in PEM format: '^\\s*(?:-----BEGIN CERTIFICATE-----"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    auto plan = d->Plan(CustomConfig(r.more));
    EXPECT_TRUE(plan.HasError(r.text)) << plan.Report();
  }

  auto traced = NewDriver();
  const std::string cfg = CustomConfig({{"password", kPassword}});
  auto created = traced->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = traced->StateString(kCustom, "uuid_url");
  EXPECT_EQ(api_->GetCertificate(id)->private_key, kKey) << "sent as configured";
  EXPECT_EQ(api_->GetCertificate(id)->password, kPassword);
  EXPECT_EQ(traced->StateString(kCustom, "private_key"), kKey) << "kept from the plan";
  EXPECT_EQ(ListSize(*traced, kCustom, "deploy_status"), 0u);
  ExpectEmptyPlan(*traced, cfg);

  // White space around the PEM alone plans nothing.
  ExpectEmptyPlan(*traced, CustomConfig({{"password", kPassword}, {"cert", kPEM1 + "\n\n"}}));
  // A new password with the same certificate is warned about.
  auto same_cert = traced->Plan(CustomConfig({{"password", "other"}}));
  const auto plan_warnings = same_cert.Warnings();
  EXPECT_TRUE(std::any_of(plan_warnings.begin(), plan_warnings.end(),
                          [](const auto& w) { return w.summary == "Certificate Unchanged"; }))
      << same_cert.Report();

  // In use by two applications, on a tenant that does not deploy certificates: warned, not failed.
  api_->SetAssociated(id, true, {"app one", "app two"});
  api_->set_deployment_disabled(true);
  const std::string rotated = CustomConfig({{"password", kPassword}, {"cert", kPEM2}});
  auto rotate = traced->Apply(rotated);
  ASSERT_TRUE(rotate.ok()) << rotate.Report();
  auto warnings = rotate.Warnings();
  auto w = std::find_if(warnings.begin(), warnings.end(),
                        [](const auto& w) { return w.summary == "Applications need to be re-deployed"; });
  ASSERT_NE(w, warnings.end()) << rotate.Report();
  EXPECT_EQ(w->detail, "The following applications need to be re-deployed for the new certificate to take effect: "
                       "[app one, app two].");
  EXPECT_EQ(api_->deployments(), 0);
  ExpectEmptyPlan(*traced, rotated);

  // Where the tenant deploys, the update redeploys and shows the status.
  api_->set_deployment_disabled(false);
  auto back = traced->Apply(CustomConfig({{"password", kPassword}}));
  ASSERT_TRUE(back.ok()) << back.Report();
  EXPECT_EQ(api_->deployments(), 1);
  EXPECT_EQ(traced->StateString(kCustom, "deploy_status[0].pop_name"), "US-East");
  ExpectEmptyPlan(*traced, CustomConfig({{"password", kPassword}}));

  // An import leaves the key unset; a CA certificate is refused.
  auto fresh = NewDriver();
  const std::string imported = CustomConfig({{"private_key", nullptr}});
  auto imp = fresh->Import(imported, kCustom, id + ",C-1");
  ASSERT_TRUE(imp.ok()) << imp.Report();
  EXPECT_TRUE(fresh->StateAttr(kCustom, "private_key")->IsNull());
  ExpectEmptyPlan(*fresh, imported);
  FakeAPI::Certificate ca;
  ca.contract = "C-1";
  ca.name = "root";
  ca.cert = kPEM1;
  const std::string ca_id = api_->AddCertificate(ca);
  auto wrong = NewDriver()->Import(imported, kCustom, ca_id + ",C-1");
  EXPECT_TRUE(wrong.HasError("is not a custom app certificate: cert_type=6, expected=1")) << wrong.Report();
  // A state that names the CA certificate: the read refuses it too, and keeps the object.
  auto named = NewDriver();
  tfdriver::ObjectState other = *fresh->state().Find(kCustom);
  json attrs = json::parse(other.attributes_json);
  attrs["uuid_url"] = ca_id;
  other.attributes_json = attrs.dump();
  named->state().Set(other);
  auto refused = named->Refresh(imported);
  EXPECT_TRUE(refused.HasError("Failed to read custom app certificate \"" + ca_id +
                               "\" for contract \"C-1\": not a custom app certificate: certificate \"" + ca_id +
                               "\" has cert_type=6, expected=1"))
      << refused.Report();
  EXPECT_TRUE(named->StateValue(kCustom).has_value());

  api_->RemoveCertificate(id);
  auto refreshed = fresh->Refresh(imported);
  ExpectGoneWarning(refreshed, "Custom app certificate not found", id);
  auto destroyed = traced->Destroy(CustomConfig({{"password", kPassword}}));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
}

TEST_P(QuinbyE2E, TenConnectorsAtOnceAndAnIDPGoneMidRead) {
  Config cfg;
  for (int i = 0; i < 10; ++i) {
    cfg.Resource("tivrak_quinby_connector", "c" + std::to_string(i),
                 {{"contract_id", "C-1"}, {"name", "edge " + std::to_string(i)}, {"package", "docker"},
                  {"approve", i % 2 == 0}});
  }
  auto d = NewDriver();
  auto applied = d->Apply(cfg.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->approvals(), 5);
  ExpectEmptyPlan(*d, cfg.str());
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(d->StateString("tivrak_quinby_connector.c" + std::to_string(i), "name"), "edge " + std::to_string(i));
  }
  ASSERT_TRUE(d->Destroy(cfg.str()).ok());

  api_->AddIDP("C-1", "okta", "idp-1");
  api_->DropIDPDirectories("idp-1");
  auto plan = d->Plan(Config().Data("tivrak_quinby_idps", "i", {{"contract_id", "C-1"}}).str());
  EXPECT_TRUE(plan.HasError("IDP No Longer Exists")) << plan.Report();
  EXPECT_TRUE(plan.HasError(R"(IDP "okta" (uuid: "idp-1") was deleted while its directories were being read.)"))
      << plan.Report();
}

// An application reached through one of two connectors, named as a user names it, and replaced
// with the first as its page advises.
std::string AccessHCL(const std::string& description, const std::string& connector = "first") {
  return R"(
resource "tivrak_quinby_connector" "c" {
  contract_id = "C-1"
  name        = "edge-one"
  description = ")" + connector + R"("
  package     = "vmware"
}

resource "tivrak_quinby_connector" "d" {
  contract_id = "C-1"
  name        = "edge-two"
  package     = "vmware"
}

resource "tivrak_quinby_application" "a" {
  contract_id = "C-1"
  name        = "ledger"
  description = ")" + description + R"("
  agents      = [tivrak_quinby_connector.c.name]

  lifecycle {
    replace_triggered_by = [tivrak_quinby_connector.c.uuid_url]
  }
}
)";
}

TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(QuinbyE2E, ApplicationAndConnectorsCreateUpdateImportVanishAndDestroy) {
  const std::string app = "tivrak_quinby_application.a", other = "tivrak_quinby_connector.d";
  auto tf = NewPlayer();
  std::string hcl = AccessHCL("general ledger");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, app, tfdriver::Action::kCreate);
  const std::string c_id = tf->StateString(kConnector, "uuid_url"), d_id = tf->StateString(other, "uuid_url");
  std::string a_id = tf->StateString(app, "uuid_url");
  ASSERT_TRUE(api_->GetConnector(c_id).has_value());
  ASSERT_TRUE(api_->GetConnector(d_id).has_value());
  auto rec = api_->GetApplication(a_id);
  ASSERT_TRUE(rec.has_value());
  EXPECT_EQ((*rec)["description"], "general ledger");
  EXPECT_TRUE((*rec)["app_deployed"].get<bool>());
  EXPECT_EQ(api_->agent_assigns(), 1);
  const std::string assigned = LastBody(fp_, "POST", "/apps/" + a_id + "/agents");
  EXPECT_THAT(assigned, HasSubstr(c_id)) << "the connector referred to";
  EXPECT_THAT(assigned, ::testing::Not(HasSubstr(d_id)));
  ExpectEmptyPlan(*tf, hcl);

  // The connector changed in place with it: the application is updated, not replaced.
  hcl = AccessHCL("ledger two", "second");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kConnector, tfdriver::Action::kUpdate);
  ExpectAction(updated, app, tfdriver::Action::kUpdate, "an in-place change of the connector");
  EXPECT_EQ(tf->StateString(app, "uuid_url"), a_id);
  EXPECT_EQ((*api_->GetApplication(a_id))["description"], "ledger two");
  EXPECT_EQ(api_->app_deploys(), 2);
  EXPECT_EQ(api_->agent_assigns(), 1) << "the connectors did not change";
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: nothing is written.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, app, a_id + ",C-1");
  EXPECT_EQ(tf->StateString(app, "uuid_url"), a_id);
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());

  // The connector replaced takes the application with it, which is made with the new connector.
  auto replaced = tf->Apply(hcl, {.replace = {kConnector}});
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  ExpectAction(replaced, kConnector, tfdriver::Action::kDeleteThenCreate);
  ExpectAction(replaced, app, tfdriver::Action::kDeleteThenCreate, "the connector replaced");
  const std::string new_c = tf->StateString(kConnector, "uuid_url");
  a_id = tf->StateString(app, "uuid_url");
  EXPECT_NE(new_c, c_id);
  EXPECT_THAT(LastBody(fp_, "POST", "/apps/" + a_id + "/agents"), HasSubstr(new_c));
  ExpectEmptyPlan(*tf, hcl);

  api_->RemoveConnector(d_id);
  ExpectPlannedAgain(*tf, hcl, other, "Connector not found");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->GetApplication(a_id).has_value());
  EXPECT_FALSE(api_->GetConnector(new_c).has_value());
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(QuinbyE2E);

}  // namespace
}  // namespace tivrak::provider::products::quinby
