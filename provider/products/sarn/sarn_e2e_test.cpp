// The traffic-management types under the test driver, against the fake platform's model of the
// API. Every flow runs on an in-process provider (with 1 ms waits), the binary flow also through
// the plug-in binary (with the real ones); each apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "provider/products/sarn/sarn.h"
#include "provider/products/sarn/testsupport/fake_sarn.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::sarn {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::FakeSARN;
using tivrak::testing::producte2e::Config;

constexpr const char* kDomain = "shop.sarn.net";
constexpr const char* kDomainAddr = "tivrak_sarn_domain.d";
constexpr const char* kDCAddr = "tivrak_sarn_datacenter.dc";

SubproviderConfig Fast() {
  SubproviderConfig c;
  c.domain.sleep_interval = c.domain.default_interval = c.default_interval = std::chrono::milliseconds(1);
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
}

TIVRAK_PRODUCT_E2E_MODES(SARNE2E);

}  // namespace
}  // namespace tivrak::provider::products::sarn
