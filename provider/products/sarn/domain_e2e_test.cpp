// The domain under the test driver, against the fake platform's model of the API: created,
// updated, imported, vanished and destroyed, an import of what the platform holds, and what is
// refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "provider/products/sarn/testsupport/e2e.h"

namespace tivrak::provider::products::sarn {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::SARNE2E;
using tivrak::testing::producte2e::Config;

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

// A datacenter that names its domain's `id` in its `replace_triggered_by`, as its page advises,
// follows the domain's replacement and nothing else: a comment edited in place leaves it.
// The platform takes a domain's update whole: what the domain holds (its datacenters, properties)
// goes back with it, and an update of its own settings leaves them all there.
TEST_P(SARNE2E, ADomainUpdateKeepsWhatTheDomainHolds) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(DomainConfig(DomainBody())).ok());
  const int64_t dc = api_->AddDatacenter(kDomain, {{"nickname", "Frankfurt"}, {"city", "Frankfurt"}});
  api_->PutObject(kDomain, "properties", {{"name", "www"}, {"type", "failover"}});
  const json before = api_->Domain(kDomain);
  const std::string cfg = DomainConfig(DomainBody({{"comment", "edited"}}));
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, cfg);
  const json after = api_->Domain(kDomain);
  EXPECT_EQ(after["modificationComments"], "edited");
  ASSERT_TRUE(api_->Datacenter(kDomain, dc).has_value());
  EXPECT_EQ(api_->Datacenter(kDomain, dc)->value("city", ""), "Frankfurt");
  ASSERT_TRUE(api_->Object(kDomain, "properties", "www").has_value());
  EXPECT_EQ(api_->Object(kDomain, "properties", "www")->value("type", ""), "failover");
  EXPECT_NE(after["lastModified"], before["lastModified"]);
}

TEST_P(SARNE2E, AReplacementTriggerOnTheDomainFollowsOnlyItsReplacement) {
  const auto cfg = [](const std::string& comment) {
    return Config()
        .Resource("tivrak_sarn_domain", "d", DomainBody({{"comment", comment}}))
        .Resource("tivrak_sarn_datacenter", "dc",
                  DCBody({{"domain", "${tivrak_sarn_domain.d.name}"},
                          {"lifecycle", {{"replace_triggered_by", {"tivrak_sarn_domain.d.id"}}}}}))
        .str();
  };
  ExpectReplacedOnlyWithItsParent(*NewDriver(), cfg, kDomainAddr, kDCAddr);
}

// A domain is found by its name: an update without a contract or a group (left out after the
// create, or imported by the name alone) sends neither, and still applies.
TEST_P(SARNE2E, AnUpdateWithoutContractOrGroupSendsNeither) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(DomainConfig(DomainBody())).ok());
  json bare = DomainBody({{"comment", "edited"}});
  bare.erase("contract");
  bare.erase("group");
  auto updated = d->Apply(DomainConfig(bare));
  ASSERT_TRUE(updated.ok()) << updated.Report();
  auto put = Last("PUT", std::string("/config-sarn/v1/domains/") + kDomain);
  ASSERT_TRUE(put);
  EXPECT_EQ(put->raw_query, "");
  EXPECT_EQ(api_->Domain(kDomain)["modificationComments"], "edited");
  ExpectEmptyPlan(*d, DomainConfig(bare));

  auto fresh = NewDriver();
  auto imported = fresh->Import(DomainConfig(bare), kDomainAddr, kDomain);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  bare["comment"] = "again";
  auto changed = fresh->Apply(DomainConfig(bare));
  ASSERT_TRUE(changed.ok()) << changed.Report();
  EXPECT_EQ(api_->Domain(kDomain)["modificationComments"], "again");
  ExpectEmptyPlan(*fresh, DomainConfig(bare));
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

}  // namespace
}  // namespace tivrak::provider::products::sarn
