// A reputation profile's update over a client double and the response cache: a read of the
// version's list that lands while the write is under way must not be what the update reads back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "provider/core/clients/clients.h"
#include "provider/core/meta/meta.h"
#include "provider/products/appsec/lists.h"
#include "provider/products/appsec/settings/settings.h"
#include "provider/products/appsec/testsupport/double.h"
#include "testing/apitest/apitest.h"
#include "tfplugin/hostlog/hostlog.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::provider::products::appsec::settings {
namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// All but the description is fixed, so the description alone tells whether a list was taken before
// or after the write. The ID 9 has to match the one in the test's state and look-up.
api::GetReputationProfilesResponseReputationProfile Profile(const std::string& description) {
  api::GetReputationProfilesResponseReputationProfile p;
  p.ID = 9;
  p.Name = "scrapers";
  p.Context = "WEBSCRP";
  p.Threshold = 5;
  p.Description = description;
  return p;
}

// Plays the race in one thread: the update clears the list and calls the double, the double's
// handler reads the list and so caches "before", and only then does the platform's copy turn to
// "after". The read-back shows "after" only if the list is cleared again once the write is done.
TEST(ReputationProfileUpdate, ReadsBackTheProfileItWrote) {
  tivrak::testing::apitest::Platform platform;
  auto bytes = cache::ByteCache::New({.background_sweep = false});
  ASSERT_TRUE(bytes.ok());
  auto cache = std::make_shared<cache::Cache>(std::move(*bytes));
  // The cache has to be on, or no old list would be kept and the test could not tell the two
  // orders apart.
  cache->Enable(true);
  auto client = std::make_shared<api::testing::Double>();
  client->onGetConfiguration = [](const Context&,
                                  api::GetConfigurationRequest r) -> Result<api::GetConfigurationResponse> {
    api::GetConfigurationResponse c;
    c.ID = r.ConfigID;
    // Version 3 is the latest and, as the next handler answers, inactive on both networks. It is
    // also the version the look-up inside the write names, so both touch the same cached list.
    c.LatestVersion = 3;
    return c;
  };
  client->onGetConfigurationVersion =
      [](const Context&,
         api::GetConfigurationVersionRequest r) -> Result<api::GetConfigurationVersionResponse> {
    api::GetConfigurationVersionResponse v;
    v.Version = r.Version;
    v.Staging.Status = v.Production.Status = "Inactive";
    return v;
  };
  // Stands for the platform's stored description; the handlers share it by reference.
  std::string held = "before";
  client->onGetReputationProfiles =
      [&](const Context&, api::GetReputationProfilesRequest) -> Result<api::GetReputationProfilesResponse> {
    api::GetReputationProfilesResponse all;
    all.ReputationProfiles = {Profile(held)};
    return all;
  };
  client->onUpdateReputationProfile =
      [&](const Context& ctx,
          api::UpdateReputationProfileRequest r) -> Result<api::UpdateReputationProfileResponse> {
    EXPECT_EQ(nlohmann::json::parse(r.JsonPayloadRaw.text)["description"], "after");
    // Another read of the version's profiles, while the write is under way, keeps the old list.
    auto seen = GetReputationProfile(ctx, {*client, *cache}, 7, 3, 9);
    EXPECT_TRUE(seen.ok());
    // Must come after the look-up above; set earlier, the cached list would already hold the new
    // text and prove nothing.
    held = "after";
    return api::UpdateReputationProfileResponse{};
  };

  auto m = meta::New(platform.session, tfplugin::hostlog::Default(), "reputation-test");
  ASSERT_TRUE(m.ok());
  auto clients = std::make_shared<clients::Client>(platform.session);
  clients->Install<api::ClientRecord>(client);
  (*m)->SetClient(clients);
  (*m)->SetCache(cache);

  Entries entries = ReputationProfiles();
  ASSERT_EQ(entries.resources.size(), 1u);
  auto res = std::make_shared<const sdk::Resource>(entries.resources[0].second);
  const std::string doc = R"({"name":"scrapers","context":"WEBSCRP","threshold":5,"description":"after"})";
  // The ID is configuration 7 and profile 9. The version is not part of it and is looked up during
  // the update.
  sdk::ResourceData d = sdk::ResourceData::ForState(
      res, sdk::testutil::J(
               *res, nlohmann::json({{"id", "7:9"}, {"config_id", 7}, {"reputation_profile", doc}}).dump()));
  sdk::Diagnostics diags = res->update(Context::Background(), d, meta::ProviderData(*m));
  ASSERT_TRUE(diags.empty()) << sdk::testutil::Summaries(diags);
  // Compares the parsed field, since the stored text is the canonical form and need not match the
  // input's bytes.
  EXPECT_EQ(nlohmann::json::parse(d.Get("reputation_profile").String())["description"], "after");
}

}  // namespace
}  // namespace tivrak::provider::products::appsec::settings
