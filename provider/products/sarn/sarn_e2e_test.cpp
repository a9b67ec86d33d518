// The traffic-management types under the test driver, against the fake platform's model of the
// API. Every flow runs on an in-process provider (with 1 ms waits), the binary flow also through
// the plug-in binary (with the real ones); each apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "provider/products/sarn/sarn.h"
#include "provider/products/sarn/testsupport/fake_sarn.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::sarn {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::FakeSARN;
using tivrak::testing::producte2e::Block;
using tivrak::testing::producte2e::Config;

constexpr const char* kDomain = "shop.sarn.net";
constexpr const char* kDomainAddr = "tivrak_sarn_domain.d";
constexpr const char* kDCAddr = "tivrak_sarn_datacenter.dc";

SubproviderConfig Fast() {
  SubproviderConfig c;
  c.domain.sleep_interval = c.domain.default_interval = c.default_interval = std::chrono::milliseconds(1);
  c.property.retry_interval = c.property.default_interval = std::chrono::milliseconds(1);
  c.property.max_retry_timeout = std::chrono::milliseconds(4);
  return c;
}

class SARNE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  SARNE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeSARN>(fp_);
  }

  // The last request to `path` with `method`.
  std::optional<tivrak::testing::fakeplatform::RecordedRequest> Last(const std::string& method,
                                                                     const std::string& path) {
    auto reqs = fp_.Requests();
    for (auto r = reqs.rbegin(); r != reqs.rend(); ++r) {
      if (r->method == method && r->path == path) return *r;
    }
    return std::nullopt;
  }

  bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
    for (const auto& w : r.Warnings()) {
      if (w.summary == summary) return true;
    }
    return false;
  }

  std::unique_ptr<FakeSARN> api_;
};

json DomainBody(json more = json::object()) {
  json body = {{"name", kDomain}, {"type", "weighted"}, {"contract", "ctr_1-ABC"}, {"group", "grp_42"}};
  body.update(more);
  return body;
}

std::string DomainConfig(json body) {
  return Config().Resource("tivrak_sarn_domain", "d", std::move(body)).str();
}

TEST_P(SARNE2E, DomainCreateUpdateImportVanishAndDestroy) {
  auto d = NewDriver();
  std::string cfg = DomainConfig(DomainBody());
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  auto post = Last("POST", "/config-sarn/v1/domains");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->raw_query, "contractId=1-ABC&gid=42") << "prefixes are not sent";
  EXPECT_EQ(d->StateString(kDomainAddr, "id"), kDomain);
  EXPECT_EQ(d->StateString(kDomainAddr, "comment"), "Managed by Terraform");
  EXPECT_EQ(api_->Domain(kDomain)["defaultTimeoutPenalty"], 25);
  EXPECT_EQ(api_->Domain(kDomain)["defaultErrorPenalty"], 75);

  // The prefixes differ from state only in form: no change.
  ExpectEmptyPlan(*d, DomainConfig(DomainBody({{"contract", "1-ABC"}, {"group", "42"}})));

  // Each group of settings, in one update.
  cfg = DomainConfig(DomainBody({{"comment", "edited"},
                                 {"email_notification_list", {"ops@example.com", "noc@example.com"}},
                                 {"default_timeout_penalty", 30},
                                 {"default_error_penalty", 80},
                                 {"load_imbalance_percentage", 12.5},
                                 {"cname_coalescing_enabled", true},
                                 {"load_feedback", true},
                                 {"end_user_mapping_enabled", true},
                                 {"default_ssl_client_certificate", "Y2VydA=="},
                                 {"default_ssl_client_private_key", "a2V5"},
                                 {"sign_and_serve", true},
                                 {"sign_and_serve_algorithm", "ED25519"},
                                 {"type", "WEIGHTED"}}));
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, cfg);
  json stored = api_->Domain(kDomain);
  EXPECT_EQ(stored["modificationComments"], "edited");
  EXPECT_EQ(stored["type"], "WEIGHTED") << "kept as written";
  EXPECT_EQ(stored["defaultTimeoutPenalty"], 30);
  EXPECT_EQ(stored["loadImbalancePercentage"], 12.5);
  EXPECT_EQ(stored["signAndServeAlgorithm"], "ED25519");
  EXPECT_EQ(stored["defaultSslClientPrivateKey"], "a2V5");
  EXPECT_EQ(stored["emailNotificationList"].size(), 2u);
  auto put = Last("PUT", std::string("/config-sarn/v1/domains/") + kDomain);
  ASSERT_TRUE(put);
  EXPECT_EQ(put->raw_query, "contractId=1-ABC&gid=42");
  EXPECT_THAT(put->body, HasSubstr(R"("servermonitorPool":"default")")) << "the whole domain is sent";

  // Removing the list sends it empty; removing the algorithm keeps the platform's.
  cfg = DomainConfig(DomainBody({{"comment", "edited"}, {"sign_and_serve", true}}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  // An empty list is left out of the record, so the platform holds none.
  EXPECT_TRUE(api_->Domain(kDomain).value("emailNotificationList", json::array()).empty());
  EXPECT_EQ(api_->Domain(kDomain)["signAndServeAlgorithm"], "ED25519");

  // Import in each of its three forms, each followed by an empty plan.
  const json now = DomainBody({{"comment", "edited"}, {"sign_and_serve", true}});
  const auto without = [&](std::vector<std::string> keys) {
    json b = now;
    for (const auto& k : keys) b.erase(k);
    return b;
  };
  const std::pair<std::string, json> forms[] = {
      {kDomain, without({"contract", "group"})},
      {std::string(kDomain) + ",grp_42", without({"contract"})},
      {std::string(kDomain) + ",grp_42,ctr_1-ABC", now},
  };
  for (const auto& [id, body] : forms) {
    SCOPED_TRACE(id);
    const std::string icfg = DomainConfig(body);
    auto fresh = NewDriver();
    auto imported = fresh->Import(icfg, kDomainAddr, id);
    ASSERT_TRUE(imported.ok()) << imported.Report();
    EXPECT_EQ(fresh->StateString(kDomainAddr, "id"), kDomain);
    ExpectEmptyPlan(*fresh, icfg);
  }
  auto four = NewDriver()->Import(cfg, kDomainAddr, std::string(kDomain) + ",a,b,c");
  EXPECT_TRUE(four.HasError("An importID must be in the format 'domain[,groupID[,contractID]]'"))
      << four.Report();

  // Gone outside Terraform: the refresh drops it with a warning, the next plan creates it.
  api_->RemoveDomain(kDomain);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "SARN domain not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kDomainAddr));
  auto recreated = d->Apply(cfg);
  ASSERT_TRUE(recreated.ok()) << recreated.Report();
  ExpectEmptyPlan(*d, cfg);

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasDomain(kDomain));
  auto bulk = Last("POST", "/config-sarn/v1/domains/delete-requests");
  ASSERT_TRUE(bulk);
  EXPECT_EQ(json::parse(bulk->body), (json{{"domains", {kDomain}}}));
  EXPECT_EQ(bulk->raw_query, "") << "safety checks are not bypassed";
  ExpectSigned();
}

// An import block with a configuration that says what the platform holds plans no change: the
// written `false` of each switch and the defaults left out included.
TEST_P(SARNE2E, DomainImportOfWhatThePlatformHoldsPlansNoChange) {
  auto d = NewDriver();
  const std::string cfg = DomainConfig(DomainBody({{"cname_coalescing_enabled", false},
                                                   {"load_feedback", false},
                                                   {"end_user_mapping_enabled", false},
                                                   {"sign_and_serve", false}}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  auto fresh = NewDriver();
  ExpectImported(*fresh, cfg, kDomainAddr, std::string(kDomain) + ",grp_42,ctr_1-ABC");
}

TEST_P(SARNE2E, DomainRefusals) {
  auto d = NewDriver();
  // A new domain needs a contract and a group.
  auto plan = d->Plan(DomainConfig({{"name", kDomain}, {"type", "basic"}, {"group", "42"}}));
  EXPECT_TRUE(plan.HasError(
      "`contract` and `group` must be provided when creating new domain or changing its `name`"))
      << plan.Report();
  auto typed = d->Plan(DomainConfig(DomainBody({{"type", "round-robin"}})));
  EXPECT_TRUE(typed.HasError("type must be basic, full, weighted, static, or failover-only"))
      << typed.Report();

  // A name the platform holds is not created but pointed to import.
  api_->AddDomain(kDomain);
  auto exists = d->Apply(DomainConfig(DomainBody()));
  EXPECT_TRUE(exists.HasError("domain already exists error")) << exists.Report();
  EXPECT_TRUE(exists.HasError(std::string("terraform import tivrak_sarn_domain.<your_resource_name> \"") +
                              kDomain + "\""));
  EXPECT_FALSE(Last("POST", "/config-sarn/v1/domains"));

  // A rename replaces the domain.
  api_->RemoveDomain(kDomain);
  ASSERT_TRUE(d->Apply(DomainConfig(DomainBody())).ok());
  auto renamed = d->Plan(DomainConfig(DomainBody({{"name", "other.sarn.net"}})));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  const auto* change = renamed.FindChange(kDomainAddr);
  ASSERT_NE(change, nullptr);
  EXPECT_FALSE(change->requires_replace.empty());

  // A delete whose request deletes nothing keeps the domain.
  api_->FailDelete(kDomain);
  auto kept = d->Destroy(DomainConfig(DomainBody()));
  EXPECT_TRUE(kept.HasError("Domain deletion failed")) << kept.Report();
  EXPECT_TRUE(kept.HasError("No additional details available."));
  EXPECT_TRUE(d->StateValue(kDomainAddr));
}

json DCBody(json more = json::object()) {
  json body = {{"domain", kDomain},
               {"nickname", "Frankfurt"},
               {"city", "Frankfurt"},
               {"country", "DE"},
               {"continent", "EU"},
               {"latitude", 50.11},
               {"longitude", 8.68},
               {"default_load_object",
                {{{"load_object", "/load.xml"},
                  {"load_object_port", 80},
                  {"load_servers", {"b.example.net", "a.example.net"}}}}}};
  body.update(more);
  return body;
}
std::string DCConfig(json body) {
  return Config().Resource("tivrak_sarn_datacenter", "dc", std::move(body)).str();
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(SARNE2E, DatacenterCreateUpdateImportVanishAndDestroy) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  std::string cfg = DCConfig(DCBody());
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The platform keeps the servers in its own order; state keeps the configured one.
  ExpectEmptyPlan(*d, cfg);
  const std::string id = d->StateString(kDCAddr, "id");
  EXPECT_EQ(id, std::string(kDomain) + ":3131");
  EXPECT_EQ(d->StateString(kDCAddr, "servermonitor_pool"), "pool-1");
  auto post = Last("POST", std::string("/config-sarn/v1/domains/") + kDomain + "/datacenters");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->Header("Accept"), "application/vnd.config-sarn.v1.7+json");
  EXPECT_FALSE(json::parse(post->body).contains("datacenterId")) << "the platform assigns it";

  // Every updatable attribute in one update; clearing the city sends it empty.
  json cleared = DCBody({{"nickname", "Frankfurt 2"},
                         {"state_or_province", "HE"},
                         {"country", "FR"},
                         {"clone_of", 3100},
                         {"cloud_server_targeting", true},
                         {"latitude", 49.0}});
  cleared.erase("city");
  cfg = DCConfig(cleared);
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, cfg);
  const json stored = *api_->Datacenter(kDomain, 3131);
  EXPECT_EQ(stored.value("city", "absent"), "absent") << "empty text is not sent";
  EXPECT_EQ(stored["cloneOf"], 3100);
  EXPECT_EQ(stored["nickname"], "Frankfurt 2");
  EXPECT_EQ(stored["country"], "FR");

  // An import takes the platform's order of the servers.
  json sorted = cleared;
  sorted["default_load_object"][0]["load_servers"] = {"a.example.net", "b.example.net"};
  auto fresh = NewDriver();
  auto imported = fresh->Import(DCConfig(sorted), kDCAddr, id);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(kDCAddr, "domain"), kDomain);
  ExpectEmptyPlan(*fresh, DCConfig(sorted));
  if (GetParam() == tivrak::testing::producte2e::Mode::kInProcess) {
    for (const char* id : {"no-colon", ":3131", "shop.sarn.net:x"}) {
      auto bad = NewDriver()->Import(cfg, kDCAddr, id);
      EXPECT_TRUE(bad.HasError("invalid datacenter resource ID")) << id << bad.Report();
    }
  }

  // The imported copy destroys it; to the first state it has vanished: the refresh drops it.
  auto destroyed = fresh->Destroy(DCConfig(sorted));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Datacenter(kDomain, 3131));
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "SARN datacenter not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kDCAddr));
  ExpectSigned();
}

TEST_P(SARNE2E, TenDatacentersAreCreatedOneAtATime) {
  api_->AddDomain(kDomain);
  Config c;
  for (int i = 0; i < 10; ++i) {
    c.Resource("tivrak_sarn_datacenter", "dc" + std::to_string(i),
               {{"domain", kDomain},
                {"nickname", "dc " + std::to_string(i)},
                {"city", "City " + std::to_string(i)}});
  }
  auto d = NewDriver();
  auto created = d->Apply(c.str());
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, c.str());
  EXPECT_EQ(api_->MaxConcurrentDatacenterCreates(), 1);
  std::set<std::string> ids;
  for (int i = 0; i < 10; ++i)
    ids.insert(d->StateString("tivrak_sarn_datacenter.dc" + std::to_string(i), "id"));
  EXPECT_EQ(ids.size(), 10u);
  auto destroyed = d->Destroy(c.str());
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
}

TEST_P(SARNE2E, ARefusedDatacenterUpdateFailsAndIsPlannedAgain) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(DCConfig(DCBody())).ok());
  api_->DenyNextWrite("Datacenter nickname is not unique");
  const std::string cfg = DCConfig(DCBody({{"city", "Mainz"}}));
  auto refused = d->Apply(cfg);
  EXPECT_TRUE(refused.HasError("Datacenter nickname is not unique")) << refused.Report();
  EXPECT_EQ(d->StateString(kDCAddr, "city"), "Frankfurt");
  auto again = d->Plan(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_FALSE(again.Empty()) << "the refused change is planned again";

  // A refused create leaves the datacenter in state (tainted), not orphaned.
  api_->DenyNextWrite("Datacenter refused");
  const std::string two = Config()
                              .Resource("tivrak_sarn_datacenter", "dc", DCBody())
                              .Resource("tivrak_sarn_datacenter", "other", DCBody({{"nickname", "Other"}}))
                              .str();
  auto denied = d->Apply(two);
  EXPECT_TRUE(denied.HasError("Datacenter refused")) << denied.Report();
  EXPECT_EQ(d->StateString("tivrak_sarn_datacenter.other", "id"), std::string(kDomain) + ":3132");
}

TEST_P(SARNE2E, DataSources) {
  api_->AddDomain(kDomain);
  const int64_t first = api_->AddDatacenter(
      kDomain,
      {{"nickname", "first"},
       {"city", "Paris"},
       {"defaultLoadObject", {{"loadObject", "/l"}, {"loadObjectPort", 443}, {"loadServers", {"s1"}}}}});
  api_->AddDatacenter(kDomain, {{"nickname", "second"}});
  api_->AddDomain("empty.sarn.net", "basic");
  const std::string cfg =
      Config()
          .Data("tivrak_sarn_datacenter", "one", {{"domain", kDomain}, {"datacenter_id", first}})
          .Data("tivrak_sarn_datacenters", "all", {{"domain", kDomain}})
          .Data("tivrak_sarn_default_datacenter", "maps", {{"domain", kDomain}})
          .Data("tivrak_sarn_default_datacenter", "v6", {{"domain", kDomain}, {"datacenter", 5402}})
          .Data("tivrak_sarn_domain", "d", {{"name", kDomain}})
          .Data("tivrak_sarn_domains", "all", json::object())
          .str();
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(d->StateString("data.tivrak_sarn_datacenter.one", "id"), std::string(kDomain) + ":3131");
  EXPECT_EQ(d->StateString("data.tivrak_sarn_datacenter.one", "city"), "Paris");
  EXPECT_EQ(d->StateString("data.tivrak_sarn_datacenter.one", "default_load_object[0].load_object"), "/l");
  EXPECT_EQ(d->StateString("data.tivrak_sarn_datacenters.all", "datacenters[1].nickname"), "second");
  EXPECT_EQ(d->StateAttr("data.tivrak_sarn_datacenters.all", "datacenters[1].default_load_object")
                ->Elements()
                .size(),
            0u);
  EXPECT_EQ(d->StateString("data.tivrak_sarn_default_datacenter.maps", "id"),
            std::string(kDomain) + ":default_datcenter:5400");
  EXPECT_EQ(d->StateString("data.tivrak_sarn_default_datacenter.v6", "nickname"), "DC for IPv6");
  EXPECT_EQ(d->StateString("data.tivrak_sarn_domain.d", "id"), kDomain);
  EXPECT_EQ(d->StateString("data.tivrak_sarn_domain.d", "type"), "weighted");
  // Two, and the default one when the default-datacenter read ran first.
  EXPECT_GE(d->StateAttr("data.tivrak_sarn_domain.d", "datacenters")->Elements().size(), 2u);
  EXPECT_EQ(d->StateAttr("data.tivrak_sarn_domains.all", "domains")->Elements().size(), 2u);

  auto invalid =
      d->Plan(Config()
                  .Data("tivrak_sarn_default_datacenter", "x", {{"domain", kDomain}, {"datacenter", 5403}})
                  .str());
  EXPECT_TRUE(invalid.HasError("expected datacenter to be one of [5400 5401 5402], got 5403"))
      << invalid.Report();
  auto zero = d->Plan(
      Config().Data("tivrak_sarn_datacenter", "x", {{"domain", kDomain}, {"datacenter_id", 0}}).str());
  EXPECT_TRUE(zero.HasError("could not get 'datacenter_id' attribute: value not found")) << zero.Report();
  auto unknown = d->Plan(Config().Data("tivrak_sarn_domain", "x", {{"name", "nope.sarn.net"}}).str());
  EXPECT_TRUE(unknown.HasError("fetching domain failed")) << unknown.Report();
  // A default datacenter of a domain the platform does not hold: the domain is what is missing.
  auto no_domain = d->Plan(Config().Data("tivrak_sarn_default_datacenter", "x", {{"domain", "nope.sarn.net"}}).str());
  ASSERT_EQ(no_domain.Errors().size(), 1u) << no_domain.Report();
  EXPECT_EQ(no_domain.Errors()[0].summary,
            "[Error] SARN dataSourceSARNDefaultDatacenterRead: domain nope.sarn.net not found");
  EXPECT_THAT(no_domain.Errors()[0].detail, HasSubstr("domain nope.sarn.net not found"));
}


// ---- properties ----

constexpr const char* kPropAddr = "tivrak_sarn_property.p";

json Target(int dc, double weight, json servers = {"192.0.2.2", "192.0.2.1"}) {
  return {{"datacenter_id", dc}, {"enabled", true}, {"weight", weight}, {"servers", std::move(servers)}};
}

json PropertyBody(json more = json::object()) {
  json body = {{"domain", kDomain},
               {"name", "www"},
               {"type", "weighted-round-robin"},
               {"score_aggregation_type", "worst"},
               {"handout_limit", 5},
               {"handout_mode", "normal"},
               {"backup_ip", "192.0.2.10"},
               {"ipv6", true},
               // The platform answers both lists in another order.
               {"traffic_target", {Target(3131, 50), Target(3132, 50, {"192.0.2.3"})}},
               {"liveness_test",
                {{{"name", "a-tcp"}, {"test_object_protocol", "TCP"}, {"test_interval", 30}, {"test_timeout", 5}},
                 {{"name", "b-http"},
                  {"test_object_protocol", "HTTP"},
                  {"test_object", "/health"},
                  {"test_interval", 60},
                  // Held in 32 bits by the platform: the state keeps 0.1, not its widened double.
                  {"test_timeout", 0.1},
                  {"test_object_password", "s3cret"},
                  {"http_header", {{{"name", "X-Check"}, {"value", "1"}}}},
                  {"alternate_ca_certificates", {"ca-2", "ca-1"}}}}}};
  body.update(more);
  return body;
}

std::string PropertyConfig(json body) {
  return Config().Resource("tivrak_sarn_property", "p", std::move(body)).str();
}

// Properties, resources and maps: one binary flow each.
class SARNPropertyE2E : public SARNE2E {};

TIVRAK_PRODUCT_E2E_BINARY_FLOW(SARNPropertyE2E, PropertyCreateUpdateImportVanishAndDestroy) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  std::string cfg = PropertyConfig(PropertyBody());
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(d->StateString(kPropAddr, "id"), std::string(kDomain) + ":www");
  const std::string path = std::string("/config-sarn/v1/domains/") + kDomain + "/properties/www";
  auto put = Last("PUT", path);
  ASSERT_TRUE(put);
  const json sent = json::parse(put->body);
  EXPECT_EQ(sent["dynamicTTL"], 60) << "the default is sent";
  EXPECT_EQ(sent["trafficTargets"][0]["precedence"], 0);
  EXPECT_EQ(sent["livenessTests"][0]["httpMethod"], nullptr);
  EXPECT_DOUBLE_EQ(sent["livenessTests"][1]["testTimeout"].get<double>(), 0.1);
  json stored = *api_->Object(kDomain, "properties", "www");
  EXPECT_EQ(stored["trafficTargets"][0]["datacenterId"], 3132) << "the platform's own order";
  EXPECT_EQ(d->StateAttr(kPropAddr, "traffic_target[0].datacenter_id")->AsNumber().ToInt64(), 3131)
      << "the state keeps the configured order";
  EXPECT_EQ(d->StateString(kPropAddr, "liveness_test[0].name"), "a-tcp");

  // Scalars: a cleared backup IP is not sent, ipv6 goes false; one target and one test removed,
  // a weight changed and a webhook added.
  json next = PropertyBody({{"ipv6", false},
                            {"comments", "edited"},
                            {"traffic_target", {Target(3131, 80)}},
                            {"state_change_notification_webhook",
                             {{{"url", "https://hooks.example.net/x"}, {"format", "json-pretty"}}}}});
  next.erase("backup_ip");
  next["liveness_test"].erase(0);
  cfg = PropertyConfig(next);
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, cfg);
  stored = *api_->Object(kDomain, "properties", "www");
  EXPECT_FALSE(stored.contains("backupIp"));
  EXPECT_EQ(stored["ipv6"], false);
  EXPECT_EQ(stored["comments"], "edited");
  ASSERT_EQ(stored["trafficTargets"].size(), 1u);
  EXPECT_EQ(stored["trafficTargets"][0]["weight"], 80);
  ASSERT_EQ(stored["livenessTests"].size(), 1u);
  EXPECT_EQ(stored["livenessTests"][0]["name"], "b-http");
  EXPECT_EQ(stored["stateChangeNotificationWebhook"]["format"], "json-pretty");

  // Import by "domain:name".
  auto fresh = NewDriver();
  auto imported = fresh->Import(cfg, kPropAddr, std::string(kDomain) + ":www");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(kPropAddr, "domain"), kDomain);
  ExpectEmptyPlan(*fresh, cfg);

  // A new name replaces the property.
  auto renamed = d->Plan(PropertyConfig(PropertyBody({{"name", "api"}})));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  const auto* change = renamed.FindChange(kPropAddr);
  ASSERT_NE(change, nullptr);
  EXPECT_FALSE(change->requires_replace.empty());

  // Gone outside Terraform: dropped at refresh with a warning.
  api_->RemoveObject(kDomain, "properties", "www");
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "SARN property not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kPropAddr));
  auto recreated = d->Apply(cfg);
  ASSERT_TRUE(recreated.ok()) << recreated.Report();
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Object(kDomain, "properties", "www"));
  ExpectSigned();
}

// ---- resources ----

constexpr const char* kResAddr = "tivrak_sarn_resource.r";

// An import block with a configuration that says what the platform holds plans no change: the
// written `false` of the property's and its test's switches and the defaults left out included.
TEST_P(SARNE2E, PropertyImportOfWhatThePlatformHoldsPlansNoChange) {
  api_->AddDomain(kDomain);
  json body = PropertyBody({{"ipv6", false}});
  body["liveness_test"][0]["disabled"] = false;
  body["liveness_test"][0]["http_error4xx"] = false;
  const std::string cfg = PropertyConfig(body);
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  auto fresh = NewDriver();
  ExpectImported(*fresh, cfg, kPropAddr, std::string(kDomain) + ":www");
}

json Instance(int dc, std::string object, json servers = {"a.example.net", "b.example.net"}) {
  return {{"datacenter_id", dc},
          {"load_object", std::move(object)},
          {"load_object_port", 80},
          {"load_servers", std::move(servers)}};
}

json ResourceBody(json more = json::object()) {
  json body = {{"domain", kDomain},
               {"name", "load"},
               {"type", "XML load object via HTTP"},
               {"aggregation_type", "latest"},
               {"description", "the load"},
               {"upper_bound", 100},
               // The platform answers the instances in another order.
               {"resource_instance", {Instance(3131, "/load.xml"), Instance(3132, "/load2.xml")}}};
  body.update(more);
  return body;
}

std::string ResourceConfig(json body) {
  return Config().Resource("tivrak_sarn_resource", "r", std::move(body)).str();
}

class SARNResourceE2E : public SARNE2E {};

TIVRAK_PRODUCT_E2E_BINARY_FLOW(SARNResourceE2E, ResourceCreateUpdateImportVanishAndDestroy) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  std::string cfg = ResourceConfig(ResourceBody());
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(d->StateString(kResAddr, "id"), std::string(kDomain) + ":load");
  EXPECT_EQ((*api_->Object(kDomain, "resources", "load"))["resourceInstances"][0]["datacenterId"], 3132);
  EXPECT_EQ(d->StateString(kResAddr, "resource_instance[0].load_object"), "/load.xml");

  // Scalars cleared and changed; one instance changed, one removed.
  json next = ResourceBody({{"upper_bound", 200}, {"resource_instance", {Instance(3132, "/other.xml")}}});
  next.erase("description");
  cfg = ResourceConfig(next);
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, cfg);
  json stored = *api_->Object(kDomain, "resources", "load");
  EXPECT_FALSE(stored.contains("description"));
  EXPECT_EQ(stored["upperBound"], 200);
  ASSERT_EQ(stored["resourceInstances"].size(), 1u);
  EXPECT_EQ(stored["resourceInstances"][0]["loadObject"], "/other.xml");

  // Every instance removed: none sent.
  next.erase("resource_instance");
  cfg = ResourceConfig(next);
  auto emptied = d->Apply(cfg);
  ASSERT_TRUE(emptied.ok()) << emptied.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_TRUE(api_->Object(kDomain, "resources", "load")->value("resourceInstances", json::array()).empty());

  // Instances gone on the platform are dropped at refresh; the plan shows the drift.
  cfg = ResourceConfig(ResourceBody());
  ASSERT_TRUE(d->Apply(cfg).ok());
  stored = *api_->Object(kDomain, "resources", "load");
  stored["resourceInstances"].erase(0);
  api_->PutObject(kDomain, "resources", stored);
  auto drifted = d->Refresh(cfg);
  ASSERT_TRUE(drifted.ok()) << drifted.Report();
  EXPECT_FALSE(d->StateAttr(kResAddr, "resource_instance[1]"));
  EXPECT_FALSE(d->Plan(cfg).Empty());
  ASSERT_TRUE(d->Apply(cfg).ok());

  // Import by "domain:name"; a new name replaces.
  auto fresh = NewDriver();
  auto imported = fresh->Import(cfg, kResAddr, std::string(kDomain) + ":load");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*fresh, cfg);
  auto renamed = d->Plan(ResourceConfig(ResourceBody({{"name", "other"}})));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  ASSERT_NE(renamed.FindChange(kResAddr), nullptr);
  EXPECT_FALSE(renamed.FindChange(kResAddr)->requires_replace.empty());

  api_->RemoveObject(kDomain, "resources", "load");
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "SARN resource not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kResAddr));
  ASSERT_TRUE(d->Apply(cfg).ok());
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Object(kDomain, "resources", "load"));
  ExpectSigned();
}

// Values taken out of the configuration are null in state after the apply, and a refresh, which
// reads what the platform left out as empty, keeps them so: a refresh-only plan reports no change.
TEST_P(SARNE2E, ValuesTakenOutStayNullAtRefresh) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(ResourceConfig(ResourceBody({{"host_header", "load.example.com"}}))).ok());
  json next = ResourceBody();
  for (const char* key : {"description", "upper_bound"}) next.erase(key);
  const std::string cfg = ResourceConfig(next);
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  for (const char* key : {"host_header", "description", "upper_bound"}) {
    EXPECT_TRUE(d->StateAttr(kResAddr, key)->IsNull()) << key << ": " << d->StateAttr(kResAddr, key)->DebugString();
  }
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(SARNE2E, ResourceRefusedCreateKeepsTheIDAndAnExistingOneIsNotCreated) {
  api_->AddDomain(kDomain);
  api_->DenyNextWrite("the resource is refused");
  auto d = NewDriver();
  auto refused = d->Apply(ResourceConfig(ResourceBody()));
  EXPECT_TRUE(refused.HasError("the resource is refused")) << refused.Report();
  EXPECT_EQ(d->StateString(kResAddr, "id"), std::string(kDomain) + ":load");
  auto exists = NewDriver()->Apply(ResourceConfig(ResourceBody()));
  EXPECT_TRUE(exists.HasError("resource already exists error")) << exists.Report();
}

// ---- maps: one table over the three kinds ----

struct MapCase {
  std::string type, path, members;
  json one, two;  // the members of two assignments
  bool needs_assignments = false;  // the client refuses an AS map without any
};

const MapCase kMaps[] = {
    {"tivrak_sarn_asmap", "as-maps", "as_numbers", {200, 100}, {300}, true},
    {"tivrak_sarn_cidrmap", "cidr-maps", "blocks", {"198.51.100.0/24", "192.0.2.0/24"}, {"203.0.113.0/24"}},
    {"tivrak_sarn_geomap", "geographic-maps", "countries", {"US", "CA"}, {"DE"}},
};

json MapBody(const MapCase& c, std::string name, bool assigned = true, int dc = 5400) {
  json body = {{"domain", kDomain},
               {"name", std::move(name)},
               {"default_datacenter", {{{"datacenter_id", dc}, {"nickname", "Default Datacenter"}}}}};
  // The platform answers the assignments in another order.
  if (assigned)
    body["assignment"] = {{{"datacenter_id", 3131}, {"nickname", "one"}, {c.members, c.one}},
                          {{"datacenter_id", 3132}, {"nickname", "two"}, {c.members, c.two}}};
  return body;
}

class SARNMapE2E : public SARNE2E {};

TIVRAK_PRODUCT_E2E_BINARY_FLOW(SARNMapE2E, MapsCreateEmptyDriftImportVanishAndDestroy) {
  for (const MapCase& c : kMaps) {
    // Through the binary one kind is enough: the kinds share every step.
    if (GetParam() == tivrak::testing::producte2e::Mode::kBinary && c.type != "tivrak_sarn_geomap") continue;
    SCOPED_TRACE(c.type);
    api_->AddDomain(kDomain);
    api_->AddDatacenter(kDomain, {{"nickname", "one"}});
    api_->AddDatacenter(kDomain, {{"nickname", "two"}});
    const std::string addr = c.type + ".m";
    const std::string path = std::string("/config-sarn/v1/domains/") + kDomain + "/" + c.path + "/m";
    const auto config = [&](json body) { return Config().Resource(c.type, "m", std::move(body)).str(); };
    auto d = NewDriver();
    std::string cfg = config(MapBody(c, "m"));
    auto created = d->Apply(cfg);
    ASSERT_TRUE(created.ok()) << created.Report();
    ExpectEmptyPlan(*d, cfg);
    EXPECT_TRUE(api_->Datacenter(kDomain, 5400)) << "the default datacenter was created";
    EXPECT_EQ((*api_->Object(kDomain, c.path, "m"))["assignments"][0]["datacenterId"], 3132);
    EXPECT_EQ(d->StateAttr(addr, "assignment[0].datacenter_id")->AsNumber().ToInt64(), 3131);

    // Every assignment removed: none sent, none held (an AS map is refused before it is sent).
    cfg = config(MapBody(c, "m", false));
    auto emptied = d->Apply(cfg);
    if (c.needs_assignments) {
      EXPECT_TRUE(emptied.HasError("Assignments: cannot be blank")) << emptied.Report();
      EXPECT_EQ((*api_->Object(kDomain, c.path, "m"))["assignments"].size(), 2u);
    } else {
      ASSERT_TRUE(emptied.ok()) << emptied.Report();
      ExpectEmptyPlan(*d, cfg);
      EXPECT_FALSE(json::parse(Last("PUT", path)->body).contains("assignments"));
      EXPECT_TRUE(api_->Object(kDomain, c.path, "m")->value("assignments", json::array()).empty());
    }

    // Drift: an assignment removed on the platform is dropped at refresh.
    cfg = config(MapBody(c, "m"));
    ASSERT_TRUE(d->Apply(cfg).ok());
    json held = *api_->Object(kDomain, c.path, "m");
    held["assignments"].erase(0);
    api_->PutObject(kDomain, c.path, held);
    auto drifted = d->Refresh(cfg);
    ASSERT_TRUE(drifted.ok()) << drifted.Report();
    EXPECT_FALSE(d->StateAttr(addr, "assignment[1]"));
    EXPECT_FALSE(d->Plan(cfg).Empty());
    ASSERT_TRUE(d->Apply(cfg).ok());

    // Import by "domain:name"; a new name replaces.
    auto fresh = NewDriver();
    auto imported = fresh->Import(cfg, addr, std::string(kDomain) + ":m");
    ASSERT_TRUE(imported.ok()) << imported.Report();
    ExpectEmptyPlan(*fresh, cfg);
    auto renamed = d->Plan(config(MapBody(c, "n")));
    ASSERT_TRUE(renamed.ok()) << renamed.Report();
    ASSERT_NE(renamed.FindChange(addr), nullptr);
    EXPECT_FALSE(renamed.FindChange(addr)->requires_replace.empty());

    // Gone on the platform: dropped with a warning.
    api_->RemoveObject(kDomain, c.path, "m");
    auto refreshed = d->Refresh(cfg);
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    const std::map<std::string, std::string> gone = {{"tivrak_sarn_asmap", "SARN AS map not found"},
                                                     {"tivrak_sarn_cidrmap", "SARN CIDR map not found"},
                                                     {"tivrak_sarn_geomap", "SARN geographic map not found"}};
    EXPECT_TRUE(Warned(refreshed, gone.at(c.type))) << refreshed.Report();
    EXPECT_FALSE(d->StateValue(addr));

    // Created without assignments: none sent; then destroyed.
    if (!c.needs_assignments) {
      cfg = config(MapBody(c, "m", false));
      ASSERT_TRUE(d->Apply(cfg).ok());
      EXPECT_FALSE(json::parse(Last("PUT", path)->body).contains("assignments"));
    } else {
      ASSERT_TRUE(d->Apply(cfg).ok());
    }
    auto destroyed = d->Destroy(cfg);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_FALSE(api_->Object(kDomain, c.path, "m"));
    api_->RemoveDomain(kDomain);
  }
  ExpectSigned();
}

// A map that already exists is not created (the hint names its kind). One gone before its delete
// is where the destroy wants it: the delete succeeds and sends nothing; a read that fails for
// another reason fails the delete with its kind's text and keeps the map.
TEST_P(SARNE2E, AnExistingMapIsNotCreatedAndAMissingOneIsDeletedAlready) {
  const std::map<std::string, std::pair<std::string, std::string>> texts = {
      {"tivrak_sarn_asmap", {"AsMap with provided `name` for specific `domain` already exists. Please import specific "
                             "asmap using following command: terraform import tivrak_sarn_asmap.<your_resource_name> "
                             "\"shop.sarn.net:old\"",
                             "asMap doesn't exist"}},
      {"tivrak_sarn_cidrmap", {"CidrMap with provided `name` for specific `domain` already exists. Please import "
                               "specific cidrmap using following command: terraform import "
                               "tivrak_sarn_cidrmap.<your_resource_name> \"shop.sarn.net:old\"",
                               "cidrMap doesn't exist"}},
      {"tivrak_sarn_geomap", {"GeoMap with provided `name` for specific `domain` already exists. Please import "
                              "specific geomap using following command: terraform import "
                              "tivrak_sarn_geomap.<your_resource_name> \"shop.sarn.net:old\"",
                              "geoMap read error"}},
  };
  api_->AddDomain(kDomain);
  api_->AddDatacenter(kDomain, {{"nickname", "one"}});
  api_->AddDatacenter(kDomain, {{"nickname", "two"}});
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.type);
    const auto& [hint, delete_error] = texts.at(c.type);
    const auto config = [&](const std::string& name) { return Config().Resource(c.type, "m", MapBody(c, name)).str(); };
    auto made = NewDriver();
    ASSERT_TRUE(made->Apply(config("old")).ok());
    auto exists = NewDriver()->Apply(config("old"));
    ASSERT_EQ(exists.Errors().size(), 1u) << exists.Report();
    EXPECT_EQ(exists.Errors()[0].detail, hint);

    // The read before the delete fails on the platform's side: the delete fails and keeps the map.
    const std::string path = std::string("/config-sarn/v1/domains/") + kDomain + "/" + c.path + "/old";
    fp_.ExpectMatching("GET", path).Reply(500, R"({"type":"internal","title":"Server Error","status":500})").Times(1);
    auto failed = DestroyWithoutRefresh(*made);
    ASSERT_EQ(failed.Errors().size(), 1u) << failed.Report();
    EXPECT_EQ(failed.Errors()[0].summary, delete_error);
    EXPECT_TRUE(made->StateValue(c.type + ".m").has_value()) << "a failed delete keeps the map";

    // Gone before a destroy that does not refresh: nothing to delete, and the state lets it go.
    api_->RemoveObject(kDomain, c.path, "old");
    const size_t before = fp_.RequestCount();
    auto removed = DestroyWithoutRefresh(*made);
    ASSERT_TRUE(removed.ok()) << removed.Report();
    EXPECT_FALSE(made->StateValue(c.type + ".m").has_value());
    EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());
  }
}

// The datacenter, property and resource gone before their delete are deleted already.
TEST_P(SARNE2E, ADeleteThatFindsItsObjectGoneSucceeds) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(DCConfig(DCBody())).ok());
  const int64_t dc = d->StateInt(kDCAddr, "datacenter_id");
  auto p = NewDriver();
  ASSERT_TRUE(p->Apply(PropertyConfig(PropertyBody())).ok());
  auto r = NewDriver();
  ASSERT_TRUE(r->Apply(ResourceConfig(ResourceBody())).ok());
  const std::vector<std::pair<tfdriver::Driver*, std::pair<std::string, std::function<void()>>>> cases = {
      {d.get(), {kDCAddr, [&] { api_->RemoveDatacenter(kDomain, dc); }}},
      {p.get(), {kPropAddr, [&] { api_->RemoveObject(kDomain, "properties", "www"); }}},
      {r.get(), {kResAddr, [&] { api_->RemoveObject(kDomain, "resources", "load"); }}},
  };
  for (const auto& [driver, c] : cases) {
    SCOPED_TRACE(c.first);
    c.second();
    const size_t before = fp_.RequestCount();
    auto removed = DestroyWithoutRefresh(*driver);
    ASSERT_TRUE(removed.ok()) << removed.Report();
    EXPECT_FALSE(driver->StateValue(c.first).has_value());
    EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());
  }
}

TEST_P(SARNE2E, FiveMapsCreateTheDefaultDatacenterOnce) {
  api_->AddDomain(kDomain);
  api_->AddDatacenter(kDomain, {{"nickname", "one"}});
  api_->AddDatacenter(kDomain, {{"nickname", "two"}});
  Config cfg;
  for (int i = 0; i < 5; ++i) {
    const MapCase& c = kMaps[i % 3];
    cfg.Resource(c.type, "m" + std::to_string(i), MapBody(c, "m" + std::to_string(i)));
  }
  auto d = NewDriver();
  auto created = d->Apply(cfg.str());
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg.str());
  int posts = 0;
  for (const auto& r : fp_.Requests()) posts += r.method == "POST" && r.path.ends_with("/default-datacenter-for-maps");
  EXPECT_EQ(posts, 1);

  // Present: not created again; another missing datacenter is refused before anything is sent.
  auto again = NewDriver()->Apply(Config().Resource("tivrak_sarn_geomap", "x", MapBody(kMaps[2], "x")).str());
  ASSERT_TRUE(again.ok()) << again.Report();
  auto missing = NewDriver()->Apply(Config().Resource("tivrak_sarn_geomap", "y", MapBody(kMaps[2], "y", true, 3999)).str());
  EXPECT_TRUE(missing.HasError("default datacenter 3999 does not exist")) << missing.Report();
  EXPECT_FALSE(api_->Object(kDomain, "geographic-maps", "y"));
  posts = 0;
  for (const auto& r : fp_.Requests()) posts += r.method == "POST" && r.path.ends_with("/default-datacenter-for-maps");
  EXPECT_EQ(posts, 1);
}

TEST_P(SARNE2E, MapDataSources) {
  api_->AddDomain(kDomain);
  api_->AddDatacenter(kDomain, {{"nickname", "one"}});
  api_->AddDatacenter(kDomain, {{"nickname", "two"}});
  auto d = NewDriver();
  Config maps;
  for (const MapCase& c : kMaps) maps.Resource(c.type, "m", MapBody(c, "m"));
  ASSERT_TRUE(d->Apply(maps.str()).ok());
  Config cfg = maps;
  for (const MapCase& c : kMaps) cfg.Data(c.type, "m", {{"domain", kDomain}, {"map_name", "m"}});
  cfg.Data("tivrak_sarn_geomaps", "all", {{"domain", kDomain}});
  // The AS map's links and each listed map's assignments are lists, so a reference takes an element
  // by its place.
  cfg.Resource("tivrak_sarn_datacenter", "named",
               {{"domain", kDomain},
                {"nickname",
                 "${data.tivrak_sarn_geomaps.all.geo_maps[0].assignments[0].nickname} "
                 "${data.tivrak_sarn_asmap.m.links[0].href}"}});
  auto read = d->Apply(cfg.str());
  ASSERT_TRUE(read.ok()) << read.Report();
  ExpectEmptyPlan(*d, cfg.str());
  EXPECT_EQ(d->StateAttr("data.tivrak_sarn_cidrmap.m", "default_datacenter.datacenter_id")->AsNumber().ToInt64(), 5400);
  EXPECT_EQ(d->StateString("data.tivrak_sarn_geomap.m", "assignments[0].nickname"), "two") << "the platform's order";
  EXPECT_EQ(d->StateAttr("data.tivrak_sarn_asmap.m", "assignments[1].datacenter_id")->AsNumber().ToInt64(), 3131);
  EXPECT_EQ(d->StateString("data.tivrak_sarn_geomaps.all", "geo_maps[0].name"), "m");
  EXPECT_EQ(d->StateString("tivrak_sarn_datacenter.named", "nickname"),
            std::string("two /config-sarn/v1/domains/") + kDomain + "/as-maps/m");

  const struct {
    const char* type;
    json body;
    const char* summary;
  } kMissing[] = {
      {"tivrak_sarn_geomap", {{"domain", kDomain}, {"map_name", "nope"}}, "fetching SARN Geographic map failed: "},
      {"tivrak_sarn_asmap", {{"domain", kDomain}, {"map_name", "nope"}}, "fetching SARN ASMap failed: "},
      {"tivrak_sarn_cidrmap", {{"domain", kDomain}, {"map_name", "nope"}}, "fetching SARN CIDRMap failed: "},
      {"tivrak_sarn_geomaps", {{"domain", "nope.sarn.net"}}, "fetching SARN Geographic maps failed: "},
  };
  for (const auto& c : kMissing) {
    auto missing = d->Plan(Config().Data(c.type, "x", c.body).str());
    ASSERT_EQ(missing.Errors().size(), 1u) << c.type << missing.Report();
    EXPECT_EQ(missing.Errors()[0].summary, c.summary) << c.type;
    EXPECT_THAT(missing.Errors()[0].detail, HasSubstr("not found")) << c.type;
  }
}

// A domain without geographic maps lists none: `geo_maps` is null, not an empty list.
TEST_P(SARNE2E, GeoMapsOfADomainWithoutMapsAreNull) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  const std::string cfg = Config().Data("tivrak_sarn_geomaps", "gs", {{"domain", kDomain}}).str();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  auto maps = d->StateAttr("data.tivrak_sarn_geomaps.gs", "geo_maps");
  ASSERT_TRUE(maps.has_value());
  EXPECT_TRUE(maps->IsKnown());
  EXPECT_TRUE(maps->IsNull());
  ExpectEmptyPlan(*d, cfg);
}

// In the native syntax Terraform holds a configuration to the schema's own split of blocks and
// arguments. The data sources that hold their nested parts as blocks take them written as blocks
// (empty ones, since every attribute inside is computed) and still fill them from the platform; the
// single geographic map holds them as nested attributes and refuses a block.
// Every nested part of the data sources is a computed nested attribute: read at apply (its domain
// known only then, or after a change it depends on), each plans unknown, not empty, and the read
// gives what the platform holds; a configuration that writes one as a block is refused.
TEST_P(SARNE2E, NestedPartsPlanUnknownWhenTheReadWaitsForApply) {
  api_->AddDomain(kDomain);
  api_->AddDatacenter(kDomain, {{"nickname", "one"}});
  api_->AddDatacenter(kDomain, {{"nickname", "two"}});
  auto d = NewDriver();
  Config made = Config().Resource("tivrak_sarn_resource", "r", ResourceBody());
  for (const MapCase& c : kMaps) made.Resource(c.type, "m", MapBody(c, "m"));
  ASSERT_TRUE(d->Apply(made.str()).ok());

  const json later = {{"$unknown", kDomain}};
  const struct {
    const char* type;
    json body;            // with `later` where the domain is named
    const char* filled;   // a part the read fills
    std::string holds;    // a text the read puts there
    const char* block;    // a part written as a block, refused
  } kCases[] = {
      {"tivrak_sarn_asmap", {{"domain", later}, {"map_name", "m"}}, "assignments", "3131", "links"},
      {"tivrak_sarn_cidrmap", {{"domain", later}, {"map_name", "m"}}, "default_datacenter", "5400", "assignments"},
      {"tivrak_sarn_domain", {{"name", later}}, "datacenters", "two", "status"},
      {"tivrak_sarn_domains", {{"depends_on", {"tivrak_sarn_datacenter.late"}}}, "domains", kDomain, "domains"},
      {"tivrak_sarn_resource", {{"domain", later}, {"resource_name", "load"}}, "resource_instances", "/load2.xml",
       "links"},
      {"tivrak_sarn_resources", {{"domain", later}}, "resources", "/load2.xml", "resources"},
  };
  // One configuration holds them all: the datacenter made in the same apply is what the listing
  // of domains waits for.
  // A resource built from a result: an element of a list no read has filled yet.
  Config later_cfg, known_cfg, as_blocks;
  for (Config* cfg : {&later_cfg, &known_cfg}) {
    cfg->Resource("tivrak_sarn_datacenter", "late", {{"domain", kDomain}, {"nickname", "late"}});
    cfg->Resource("tivrak_sarn_datacenter", "built",
                  {{"domain", kDomain}, {"nickname", "${data.tivrak_sarn_asmap.n.links[0].href}"}});
  }
  as_blocks.Native();
  for (const auto& c : kCases) {
    json known = c.body;
    for (auto& [key, value] : known.items()) {
      if (value == later) value = kDomain;
    }
    known.erase("depends_on");
    later_cfg.Data(c.type, "n", c.body);
    known_cfg.Data(c.type, "n", known);
    known[c.block] = Block();
    as_blocks.Data(c.type, "n", known);
  }
  auto reader = NewDriver();
  auto planned = reader->Plan(later_cfg.str());
  ASSERT_TRUE(planned.ok()) << planned.Report();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    const auto* read = planned.FindChange(std::string("data.") + c.type + ".n");
    ASSERT_NE(read, nullptr) << planned.Report();
    EXPECT_EQ(read->action, tfdriver::Action::kRead);
    EXPECT_FALSE(read->after.GetAttr(c.filled).IsKnown()) << read->after.GetAttr(c.filled).DebugString();
  }
  auto applied = reader->Apply(later_cfg.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    auto filled = reader->StateAttr(std::string("data.") + c.type + ".n", c.filled);
    ASSERT_TRUE(filled);
    EXPECT_THAT(filled->DebugString(), HasSubstr(c.holds));
  }
  EXPECT_EQ(reader->StateString("tivrak_sarn_datacenter.built", "nickname"),
            std::string("/config-sarn/v1/domains/") + kDomain + "/as-maps/m");
  ExpectEmptyPlan(*reader, known_cfg.str());
  auto refused = NewDriver()->Validate(as_blocks.str());
  std::set<std::string> unsupported;
  for (const auto& e : refused.Errors()) {
    if (e.summary == "Unsupported block type") unsupported.insert(e.address);
  }
  EXPECT_EQ(unsupported.size(), std::size(kCases)) << refused.Report();
}

TEST_P(SARNE2E, ResourceDataSources) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  const Config res = Config().Resource("tivrak_sarn_resource", "r", ResourceBody());
  ASSERT_TRUE(d->Apply(res.str()).ok());
  Config cfg = res;
  cfg.Data("tivrak_sarn_resource", "one", {{"domain", kDomain}, {"resource_name", "load"}});
  cfg.Data("tivrak_sarn_resources", "all", {{"domain", kDomain}});
  auto read = d->Apply(cfg.str());
  ASSERT_TRUE(read.ok()) << read.Report();
  ExpectEmptyPlan(*d, cfg.str());
  EXPECT_EQ(d->StateString("data.tivrak_sarn_resource.one", "id"), "load");
  EXPECT_EQ(d->StateString("data.tivrak_sarn_resource.one", "aggregation_type"), "latest");
  auto all = d->StateAttr("data.tivrak_sarn_resources.all", "resources");
  ASSERT_TRUE(all);
  EXPECT_THAT(all->DebugString(), HasSubstr("XML load object via HTTP"));
  auto missing =
      d->Plan(Config().Data("tivrak_sarn_resource", "x", {{"domain", kDomain}, {"resource_name", "nope"}}).str());
  EXPECT_TRUE(missing.HasError("fetching SARN resource failed:")) << missing.Report();
}

TEST_P(SARNE2E, PropertyKindsRetryRefusalAndDrift) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  // Failover, answered twice by "no datacenter assigned" before the platform takes it.
  api_->RefuseCreatesWithoutDatacenter(2);
  json failover = PropertyBody({{"type", "ranked-failover"}});
  failover["traffic_target"][0]["precedence"] = 1;
  failover["traffic_target"][1]["precedence"] = 0;
  std::string cfg = PropertyConfig(failover);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  int puts = 0;
  for (const auto& r : fp_.Requests()) puts += r.method == "PUT" && r.path.ends_with("/properties/www");
  EXPECT_EQ(puts, 3);

  // Static: record sets instead of targets; the platform's drift is dropped at refresh, and
  // removing every set sends none.
  json stat = PropertyBody({{"name", "static"},
                            {"type", "static"},
                            {"static_rr_set",
                             {{{"type", "A"}, {"ttl", 300}, {"rdata", {"192.0.2.2", "192.0.2.1"}}},
                              {{"type", "AAAA"}, {"ttl", 300}, {"rdata", {"2001:db8::1"}}}}}});
  stat.erase("traffic_target");
  const std::string addr = "tivrak_sarn_property.p";
  cfg = PropertyConfig(stat);
  auto made = d->Apply(cfg);
  ASSERT_TRUE(made.ok()) << made.Report();
  ExpectEmptyPlan(*d, cfg);
  json held = *api_->Object(kDomain, "properties", "static");
  held["staticRRSets"] = json::array({{{"type", "A"}, {"ttl", 300}, {"rdata", {"192.0.2.1", "192.0.2.2"}}}});
  api_->PutObject(kDomain, "properties", held);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateAttr(addr, "static_rr_set[1]")) << "the set the platform lost is dropped";
  EXPECT_EQ(d->StateString(addr, "static_rr_set[0].rdata[0]"), "192.0.2.2") << "the state's order stays";
  EXPECT_FALSE(d->Plan(cfg).Empty()) << "the drift shows";
  stat.erase("static_rr_set");
  cfg = PropertyConfig(stat);
  auto emptied = d->Apply(cfg);
  ASSERT_TRUE(emptied.ok()) << emptied.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_FALSE(json::parse(Last("PUT", std::string("/config-sarn/v1/domains/") + kDomain + "/properties/static")->body)
                   .contains("staticRRSets"));
  EXPECT_TRUE(api_->Object(kDomain, "properties", "static")->value("staticRRSets", json::array()).empty());

  // A refused create keeps the ID: the property exists and is tainted, not orphaned.
  api_->DenyNextWrite("the property is refused");
  auto denied = NewDriver();
  auto refused = denied->Apply(PropertyConfig(PropertyBody({{"name", "denied"}})));
  EXPECT_TRUE(refused.HasError("the property is refused")) << refused.Report();
  EXPECT_EQ(denied->StateString(addr, "id"), std::string(kDomain) + ":denied");
  // An existing property is not created again.
  auto exists = NewDriver()->Apply(PropertyConfig(PropertyBody({{"name", "denied"}})));
  EXPECT_TRUE(exists.HasError("terraform import tivrak_sarn_property.<your_resource_name> \"shop.sarn.net:denied\""))
      << exists.Report();
}

// Targets written in another order than the state's while a value of one is known only at apply
// (a weight or the servers from another object's output): the final plan agrees with the first,
// the write carries the value and the next plan is empty, whether the value then changes or not.
TEST_P(SARNE2E, TrafficTargetsInAnotherOrderWhileAValueIsKnownOnlyAtApply) {
  api_->AddDomain(kDomain);
  struct Case {
    const char* what;
    json first, second;  // the targets of 3131 and 3132, the config's order reversed
    double weight_3131;
    size_t servers_3132;
  };
  const json servers = {"192.0.2.3"};
  const Case cases[] = {
      {"an unchanged weight", Target(3131, 50), Target(3132, 50, servers), 50, 1},
      {"a changed weight", Target(3131, 70), Target(3132, 50, servers), 70, 1},
      {"changed servers", Target(3131, 50), Target(3132, 50, {"192.0.2.3", "192.0.2.4"}), 50, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(PropertyConfig(PropertyBody())).ok());
    ASSERT_EQ(d->StateAttr(kPropAddr, "traffic_target[0].datacenter_id")->AsNumber().ToInt64(), 3131);
    json known = PropertyBody({{"traffic_target", {c.second, c.first}}});
    json later = known;
    later["traffic_target"][1]["weight"] = {{"$unknown", c.first["weight"]}};
    later["traffic_target"][0]["servers"] = {{"$unknown", c.second["servers"]}};
    auto applied = d->Apply(PropertyConfig(later));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    json stored = *api_->Object(kDomain, "properties", "www");
    for (const json& t : stored["trafficTargets"]) {
      if (t["datacenterId"] == 3131) {
        EXPECT_EQ(t["weight"], c.weight_3131);
      } else {
        EXPECT_EQ(t["servers"].size(), c.servers_3132);
      }
    }
    ExpectEmptyPlan(*d, PropertyConfig(known));
    ASSERT_TRUE(d->Destroy(PropertyConfig(known)).ok());
  }
}

// A datacenter known only at apply (another object's ID) that comes out as one the state holds, or
// as another: the final plan agrees with the first wherever the target stands in the
// configuration, the write carries what the configuration says and the next plan is empty.
TEST_P(SARNE2E, ADatacenterKnownOnlyAtApplyThatTheStateHolds) {
  api_->AddDomain(kDomain);
  struct Case {
    const char* what;
    json targets;  // the unknown datacenter's target first or second
    size_t unknown;
  };
  const json later = Target(3131, 70), kept = Target(3132, 50, {"192.0.2.3"});
  const Case cases[] = {
      {"where the state holds it", {later, kept}, 0},
      {"in another order than the state's", {kept, later}, 1},
      {"another datacenter", {Target(3133, 70), kept}, 0},
      {"another datacenter, written last", {kept, Target(3133, 70)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(PropertyConfig(PropertyBody())).ok());
    const json known = PropertyBody({{"traffic_target", c.targets}});
    json planned = known;
    json& dc = planned["traffic_target"][c.unknown]["datacenter_id"];
    dc = {{"$unknown", dc}};
    auto applied = d->Apply(PropertyConfig(planned));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    std::map<int64_t, double> weights;
    const json stored = *api_->Object(kDomain, "properties", "www");
    for (const json& t : stored["trafficTargets"]) {
      weights[t["datacenterId"].get<int64_t>()] = t["weight"].get<double>();
    }
    const int64_t moved = c.targets[c.unknown]["datacenter_id"].get<int64_t>();
    EXPECT_EQ(weights, (std::map<int64_t, double>{{moved, 70}, {3132, 50}}));
    ExpectEmptyPlan(*d, PropertyConfig(known));
    ASSERT_TRUE(d->Destroy(PropertyConfig(known)).ok());
  }
}

// A liveness test's alternate trust anchors in another order than the state's while a value is
// known only at apply: they compare in any order, so the final plan agrees with the first, and
// the write carries the anchors and the value whether the value then changes or not.
TEST_P(SARNE2E, TrustAnchorsInAnotherOrderWhileAValueIsKnownOnlyAtApply) {
  api_->AddDomain(kDomain);
  struct Case {
    const char* what;
    size_t test;   // the test whose interval is known only at apply
    int interval;  // what it comes out as
  };
  const Case cases[] = {
      {"the same test's interval, unchanged", 1, 60},
      {"the same test's interval, changed", 1, 90},
      {"another test's interval, unchanged", 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(PropertyConfig(PropertyBody())).ok());
    json known = PropertyBody();
    json& anchors = known["liveness_test"][1]["alternate_ca_certificates"];
    anchors = {anchors[1], anchors[0]};
    known["liveness_test"][c.test]["test_interval"] = c.interval;
    json planned = known;
    planned["liveness_test"][c.test]["test_interval"] = {{"$unknown", c.interval}};
    auto applied = d->Apply(PropertyConfig(planned));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    const json stored = *api_->Object(kDomain, "properties", "www");
    for (const json& t : stored["livenessTests"]) {
      if (t["name"] == "b-http") {
        EXPECT_EQ(t["alternateCACertificates"].get<std::set<std::string>>(), (std::set<std::string>{"ca-1", "ca-2"}));
      }
      if (t["name"] == known["liveness_test"][c.test]["name"]) {
        EXPECT_EQ(t["testInterval"], c.interval);
      }
    }
    ExpectEmptyPlan(*d, PropertyConfig(known));
    ASSERT_TRUE(d->Destroy(PropertyConfig(known)).ok());
  }
}

// Precedences known only at apply are not read as 0 at plan: the check runs once they are known,
// at apply, before anything is written.
TEST_P(SARNE2E, PrecedencesKnownOnlyAtApplyAreCheckedOnceKnown) {
  api_->AddDomain(kDomain);
  const auto failover = [](const std::string& name, int first, int second) {
    json body = PropertyBody({{"name", name}, {"type", "ranked-failover"}});
    body["traffic_target"][0]["precedence"] = {{"$unknown", first}};
    body["traffic_target"][1]["precedence"] = {{"$unknown", second}};
    return PropertyConfig(body);
  };
  auto d = NewDriver();
  auto planned = d->Plan(failover("www", 1, 0));
  EXPECT_TRUE(planned.ok()) << planned.Report();
  auto applied = d->Apply(failover("www", 1, 0));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->Object(kDomain, "properties", "www")->at("trafficTargets").size(), 2u);

  auto two = NewDriver();
  EXPECT_TRUE(two->Plan(failover("two", 0, 0)).ok());
  const size_t before = fp_.RequestCount();
  auto refused = two->Apply(failover("two", 0, 0));
  EXPECT_TRUE(refused.HasError("property cannot have multiple primary traffic targets")) << refused.Report();
  EXPECT_EQ(WritesSince(before), std::vector<std::string>{});
}

// What the type takes of traffic targets is refused before anything about the property is asked
// or sent at a create, and before anything is written at an update.
TEST_P(SARNE2E, TrafficTargetsTheTypeTakesAreCheckedFirst) {
  api_->AddDomain(kDomain);
  json untargeted = PropertyBody();
  untargeted.erase("traffic_target");
  json targeted_static = PropertyBody({{"type", "Static"}});
  const std::pair<json, std::string> cases[] = {
      {untargeted, "property create error. Property must have one or more traffic targets"},
      {targeted_static, "property create error. Static property cannot have traffic targets"},
  };
  for (const auto& [body, message] : cases) {
    SCOPED_TRACE(message);
    const size_t before = fp_.RequestCount();
    auto refused = NewDriver()->Apply(PropertyConfig(body));
    EXPECT_TRUE(refused.HasError(message)) << refused.Report();
    const auto sent = fp_.Requests();
    for (size_t i = before; i < sent.size(); ++i) {
      EXPECT_THAT(sent[i].path, ::testing::Not(HasSubstr("/properties/"))) << sent[i].method;
    }
  }
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(PropertyConfig(PropertyBody())).ok());
  const size_t before = fp_.RequestCount();
  auto update = d->Apply(PropertyConfig(untargeted));
  EXPECT_TRUE(update.HasError("Property must have one or more traffic targets")) << update.Report();
  const auto sent = fp_.Requests();
  for (size_t i = before; i < sent.size(); ++i) {
    EXPECT_NE(sent[i].method, "PUT") << sent[i].path;
  }
}

TEST_P(SARNE2E, PropertyPlanChecks) {
  api_->AddDomain(kDomain);
  json twoPrimaries = PropertyBody({{"type", "ranked-failover"}});
  json noTargets = PropertyBody({{"type", "ranked-failover"}});
  noTargets.erase("traffic_target");
  json noObject = PropertyBody();
  noObject["liveness_test"][1].erase("test_object");
  noObject["liveness_test"][1]["test_object_protocol"] = "HTTPS";
  const std::pair<json, std::string> cases[] = {
      {noTargets, "at least one 'traffic_target' has to be defined and enabled"},
      {twoPrimaries, "property cannot have multiple primary traffic targets (targets with lowest precedence)"},
      {noObject, "attribute 'test_object' is required when 'test_object_protocol' is set to 'HTTP', 'HTTPS' or 'FTP'"},
      {PropertyBody({{"dynamic_ttl", 29}}), "dynamic_ttl value must be between 30 and 3600"},
      {PropertyBody({{"state_change_notification_webhook", {{{"url", "u"}, {"format", "JSON-COMPACT"}}}}}),
       "expected format to be one of"},
  };
  for (const auto& [body, message] : cases) {
    SCOPED_TRACE(message);
    auto plan = NewDriver()->Plan(PropertyConfig(body));
    EXPECT_TRUE(plan.HasError(message)) << plan.Report();
  }
  json lowered = noObject;
  lowered["liveness_test"][1]["test_object_protocol"] = "https";
  for (const json& ok : {PropertyBody({{"dynamic_ttl", 3600}}), lowered}) {
    auto plan = NewDriver()->Plan(PropertyConfig(ok));
    EXPECT_TRUE(plan.ok()) << plan.Report();
  }
}

// Under the Terraform CLI: two datacenters and a property whose traffic targets name them by
// reference. The domain is made on the fake: its deletion waits a tick before its first status
// query, which the plug-in keeps at five seconds.
std::string TrafficHCL(int east_weight) {
  const auto datacenter = [](const std::string& name, const std::string& city, const std::string& country) {
    return R"(
resource "tivrak_sarn_datacenter" ")" + name + R"(" {
  domain    = "shop.sarn.net"
  nickname  = ")" + city + R"("
  city      = ")" + city + R"("
  country   = ")" + country + R"("
  continent = "EU"

  default_load_object {
    load_object      = "/load.xml"
    load_object_port = 80
    load_servers     = ["a.example.net", "b.example.net"]
  }
}
)";
  };
  return datacenter("east", "Frankfurt", "DE") + datacenter("west", "Dublin", "IE") + R"(
resource "tivrak_sarn_property" "p" {
  domain                 = "shop.sarn.net"
  name                   = "www"
  type                   = "weighted-round-robin"
  score_aggregation_type = "worst"
  handout_mode           = "normal"
  handout_limit          = 5

  traffic_target {
    datacenter_id = tivrak_sarn_datacenter.east.datacenter_id
    enabled       = true
    weight        = )" + std::to_string(east_weight) + R"(
    servers       = ["192.0.2.1"]
  }

  traffic_target {
    datacenter_id = tivrak_sarn_datacenter.west.datacenter_id
    enabled       = true
    weight        = )" + std::to_string(100 - east_weight) + R"(
    servers       = ["198.51.100.1"]
  }

  liveness_test {
    name                 = "health"
    test_object_protocol = "HTTP"
    test_object          = "/health"
    test_interval        = 60
    test_timeout         = 10
    test_object_password = "s3cret"
  }
}
)";
}

TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(SARNE2E, DatacentersAndPropertyCreateUpdateImportVanishAndDestroy) {
  const std::string east = "tivrak_sarn_datacenter.east", west = "tivrak_sarn_datacenter.west";
  api_->AddDomain(kDomain);
  auto tf = NewPlayer();
  std::string hcl = TrafficHCL(50);
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, kPropAddr, tfdriver::Action::kCreate);
  const auto number = [&](const std::string& addr, const std::string& attr) {
    auto v = tf->StateAttr(addr, attr);
    return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(0) : 0;
  };
  const int64_t east_id = number(east, "datacenter_id"), west_id = number(west, "datacenter_id");
  ASSERT_TRUE(api_->Datacenter(kDomain, east_id));
  ASSERT_TRUE(api_->Datacenter(kDomain, west_id));
  auto stored = api_->Object(kDomain, "properties", "www");
  ASSERT_TRUE(stored);
  std::map<int64_t, double> weights;
  for (const json& t : (*stored)["trafficTargets"]) weights[t["datacenterId"]] = t["weight"];
  EXPECT_EQ(weights, (std::map<int64_t, double>{{east_id, 50}, {west_id, 50}})) << "targets by reference";
  EXPECT_EQ((*stored)["livenessTests"][0]["testObjectPassword"], "s3cret");
  ExpectEmptyPlan(*tf, hcl);

  // The weights change in place; the datacenters stay.
  hcl = TrafficHCL(75);
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kPropAddr, tfdriver::Action::kUpdate);
  ExpectAction(updated, east, tfdriver::Action::kNoOp);
  weights.clear();
  stored = api_->Object(kDomain, "properties", "www");
  ASSERT_TRUE(stored);
  for (const json& t : (*stored)["trafficTargets"]) weights[t["datacenterId"]] = t["weight"];
  EXPECT_EQ(weights, (std::map<int64_t, double>{{east_id, 75}, {west_id, 25}}));
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: only reads reach the platform.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, east, std::string(kDomain) + ":" + std::to_string(east_id));
  EXPECT_EQ(number(east, "datacenter_id"), east_id);
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());

  api_->RemoveObject(kDomain, "properties", "www");
  ExpectPlannedAgain(*tf, hcl, kPropAddr, "SARN property not found");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Datacenter(kDomain, east_id));
  EXPECT_FALSE(api_->Datacenter(kDomain, west_id));
  EXPECT_FALSE(Last("DELETE", std::string("/config-sarn/v1/domains/") + kDomain + "/properties/www"))
      << "the vanished property is forgotten";
  EXPECT_TRUE(api_->HasDomain(kDomain));
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();

  // Terraform's log shows the answers it tolerates with their values: the password is in no
  // command's log (`show -json` prints it by design). The driver fails such an answer itself.
  const auto* cli = dynamic_cast<const tfcli::Runner*>(tf.get());
  if (cli == nullptr) return;
  for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(cli->dir()) / "logs")) {
    if (f.path().extension() != ".log") continue;
    std::ifstream in(f.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << f.path();
  }
}

TIVRAK_PRODUCT_E2E_MODES(SARNE2E);

}  // namespace
}  // namespace tivrak::provider::products::sarn
