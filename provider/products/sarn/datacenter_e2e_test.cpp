// Datacenters under the test driver, against the fake platform's model of the API: the binary
// flow (created, updated, imported, vanished and destroyed), ten created one at a time, a refused
// update, and the datacenter and domain data sources.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "provider/products/sarn/testsupport/e2e.h"

namespace tivrak::provider::products::sarn {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::SARNE2E;
using tivrak::testing::producte2e::Config;

// Two drivers work on one fake platform, each with its own state: `d` creates and updates the
// datacenter, `fresh` imports and destroys it. That split lets the end of the test show how `d`
// copes with an object deleted behind its back.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(SARNE2E, DatacenterCreateUpdateImportVanishAndDestroy) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  std::string cfg = DCConfig(DCBody());
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The platform keeps the servers in its own order; state keeps the configured one.
  ExpectEmptyPlan(*d, cfg);
  // The model numbers datacenters from 3131 on, so the first one in a new domain has a predictable
  // ID.
  const std::string id = d->StateString(kDCAddr, "id");
  EXPECT_EQ(id, std::string(kDomain) + ":3131");
  EXPECT_EQ(d->StateString(kDCAddr, "servermonitor_pool"), "pool-1");
  // State alone can't show what went over the wire, so the recorded request is checked for its
  // media type and body.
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
  // The city is taken out of the configuration altogether, not set to an empty text.
  cleared.erase("city");
  cfg = DCConfig(cleared);
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, cfg);
  // Reads the model directly, so the checks below concern what the platform holds and not what
  // state claims. `value` returns its fallback only when the key is missing: a stored empty city
  // would yield "" and fail the comparison with "absent".
  const json stored = *api_->Datacenter(kDomain, 3131);
  EXPECT_EQ(stored.value("city", "absent"), "absent") << "empty text is not sent";
  EXPECT_EQ(stored["cloneOf"], 3100);
  EXPECT_EQ(stored["nickname"], "Frankfurt 2");
  EXPECT_EQ(stored["country"], "FR");
  // A nickname written null keeps the platform's: the plan keeps it too, so nothing is planned.
  json nulled = cleared;
  // Only the nickname differs from the configuration just applied, so a non-empty plan could come
  // from nothing but the null.
  nulled["nickname"] = nullptr;
  ExpectEmptyPlan(*d, DCConfig(nulled));
  EXPECT_EQ(d->StateString(kDCAddr, "nickname"), "Frankfurt 2");

  // An import takes the platform's order of the servers.
  json sorted = cleared;
  sorted["default_load_object"][0]["load_servers"] = {"a.example.net", "b.example.net"};
  // A new driver starts with empty state, so the import has only the ID to go by and must recover
  // the domain from it.
  auto fresh = NewDriver();
  auto imported = fresh->Import(DCConfig(sorted), kDCAddr, id);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(kDCAddr, "domain"), kDomain);
  ExpectEmptyPlan(*fresh, DCConfig(sorted));
  // The three IDs break the "domain:number" form in different ways: no separator, an empty domain,
  // and a number that is not numeric. They are tried in only one of the test's modes. The loop's
  // `id` hides the outer one, which is used no more after this.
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
  // `d` still holds the datacenter in state at this point. The refresh has to succeed with a
  // warning, not an error, and remove the entry, so that a later apply could create it again.
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "SARN datacenter not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kDCAddr));
  ExpectSigned();
}

// The ten resources do not refer to one another, so Terraform is free to create them in parallel.
// A peak of one create at a time in the model therefore shows that the provider itself puts them
// in a queue.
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
  // A set drops duplicates, so its size is 10 only if each resource got an ID of its own.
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
  // The datacenter must exist first, so that the denial set up next meets the update and not this
  // create.
  ASSERT_TRUE(d->Apply(DCConfig(DCBody())).ok());
  api_->DenyNextWrite("Datacenter nickname is not unique");
  const std::string cfg = DCConfig(DCBody({{"city", "Mainz"}}));
  auto refused = d->Apply(cfg);
  EXPECT_TRUE(refused.HasError("Datacenter nickname is not unique")) << refused.Report();
  // After the refusal, state must still hold the old city. Had it taken "Mainz", the next plan
  // would compare equal and the change would be lost without notice.
  EXPECT_EQ(d->StateString(kDCAddr, "city"), "Frankfurt");
  auto again = d->Plan(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_FALSE(again.Empty()) << "the refused change is planned again";

  // A refused create leaves the datacenter in state (tainted), not orphaned.
  api_->DenyNextWrite("Datacenter refused");
  // `dc` goes back to its first body, which matches what the platform holds after the refused
  // update. It needs no write, and the denial is left for the create of `other`.
  const std::string two = Config()
                              .Resource("tivrak_sarn_datacenter", "dc", DCBody())
                              .Resource("tivrak_sarn_datacenter", "other", DCBody({{"nickname", "Other"}}))
                              .str();
  auto denied = d->Apply(two);
  EXPECT_TRUE(denied.HasError("Datacenter refused")) << denied.Report();
  // 3132 follows the 3131 of `dc`: the refused create still left a number to record, and with it
  // in state a later run can find and remove the datacenter.
  EXPECT_EQ(d->StateString("tivrak_sarn_datacenter.other", "id"), std::string(kDomain) + ":3132");
}

// A destroy that fails names the datacenter it could not delete, and keeps it.
TEST_P(SARNE2E, AFailedDatacenterDeleteNamesTheDatacenter) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  const std::string cfg = DCConfig(DCBody());
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString(kDCAddr, "id");
  // The scripted answer takes the place of the model's for this one path, which makes the delete
  // fail while the datacenter still exists.
  fp_.Expect("DELETE", "/config-sarn/v1/domains/" + std::string(kDomain) + "/datacenters/3131")
      .Reply(500, R"({"type":"internal","title":"Server Error","status":500})")
      .Times(1);
  auto destroyed = d->Destroy(cfg);
  ASSERT_FALSE(destroyed.ok());
  const auto errors = destroyed.Errors();
  // Exactly one error is asserted before the list is indexed; with none, `errors[0]` would be out
  // of bounds.
  ASSERT_EQ(errors.size(), 1u) << destroyed.Report();
  EXPECT_EQ(errors[0].summary, "Datacenter delete error");
  EXPECT_THAT(errors[0].detail, ::testing::StartsWith("SARN datacenter " + id + ": ")) << errors[0].detail;
  // State keeps the entry, so the destroy can be tried again.
  EXPECT_EQ(d->StateString(kDCAddr, "id"), id);
}

TEST_P(SARNE2E, DataSources) {
  api_->AddDomain(kDomain);
  // This one becomes 3131 and has a load object; the second is given only a nickname, so that the
  // list also covers a datacenter without one. The extra domain brings the number of domains to
  // two.
  const int64_t first = api_->AddDatacenter(
      kDomain,
      {{"nickname", "first"},
       {"city", "Paris"},
       {"defaultLoadObject", {{"loadObject", "/l"}, {"loadObjectPort", 443}, {"loadServers", {"s1"}}}}});
  api_->AddDatacenter(kDomain, {{"nickname", "second"}});
  api_->AddDomain("empty.sarn.net", "basic");
  // All six reads share one configuration and none refers to another, so their order is not fixed.
  // The checks below have to hold for any order.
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
  // A datacenter without a load object must show an empty list.
  EXPECT_EQ(d->StateAttr("data.tivrak_sarn_datacenters.all", "datacenters[1].default_load_object")
                ->Elements()
                .size(),
            0u);
  // No `datacenter` is configured for this one, so the 5400 in the ID comes from the schema
  // default.
  EXPECT_EQ(d->StateString("data.tivrak_sarn_default_datacenter.maps", "id"),
            std::string(kDomain) + ":default_datcenter:5400");
  EXPECT_EQ(d->StateString("data.tivrak_sarn_default_datacenter.v6", "nickname"), "DC for IPv6");
  EXPECT_EQ(d->StateString("data.tivrak_sarn_domain.d", "id"), kDomain);
  EXPECT_EQ(d->StateString("data.tivrak_sarn_domain.d", "type"), "weighted");
  // Two, and the default one when the default-datacenter read ran first.
  EXPECT_GE(d->StateAttr("data.tivrak_sarn_domain.d", "datacenters")->Elements().size(), 2u);
  EXPECT_EQ(d->StateAttr("data.tivrak_sarn_domains.all", "domains")->Elements().size(), 2u);

  // 5403 is one past the last accepted number, and the message lists the accepted ones in the
  // order of DefaultIDs.
  auto invalid =
      d->Plan(Config()
                  .Data("tivrak_sarn_default_datacenter", "x", {{"domain", kDomain}, {"datacenter", 5403}})
                  .str());
  EXPECT_TRUE(invalid.HasError("expected datacenter to be one of [5400 5401 5402], got 5403"))
      << invalid.Report();
  // Zero is a valid integer for the schema but counts as unset in the lookup, so the error is
  // about the argument and not about a datacenter the platform lacks.
  auto zero = d->Plan(
      Config().Data("tivrak_sarn_datacenter", "x", {{"domain", kDomain}, {"datacenter_id", 0}}).str());
  EXPECT_TRUE(zero.HasError("could not get 'datacenter_id' attribute: value not found")) << zero.Report();
  auto unknown = d->Plan(Config().Data("tivrak_sarn_domain", "x", {{"name", "nope.sarn.net"}}).str());
  EXPECT_TRUE(unknown.HasError("fetching domain failed")) << unknown.Report();
  // A default datacenter of a domain the platform does not hold: the domain is what is missing.
  auto no_domain = d->Plan(Config().Data("tivrak_sarn_default_datacenter", "x", {{"domain", "nope.sarn.net"}}).str());
  // The read makes two requests here, the refused creation and the domain lookup, yet must report
  // a single error. The summary comes from the lookup's outcome, the detail from the creation's
  // own error.
  ASSERT_EQ(no_domain.Errors().size(), 1u) << no_domain.Report();
  EXPECT_EQ(no_domain.Errors()[0].summary,
            "[Error] SARN dataSourceSARNDefaultDatacenterRead: domain nope.sarn.net not found");
  EXPECT_THAT(no_domain.Errors()[0].detail, HasSubstr("domain nope.sarn.net not found"));
}

}  // namespace
}  // namespace tivrak::provider::products::sarn
