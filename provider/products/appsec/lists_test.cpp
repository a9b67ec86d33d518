// The cached list look-ups over a client double.
#include "provider/products/appsec/lists.h"

#include <gtest/gtest.h>

#include "provider/core/cache/cache.h"
#include "provider/products/appsec/testsupport/double.h"

namespace tivrak::provider::products::appsec {
namespace {

namespace api = apiclient::appsec;
using api::testing::Double;
using api::testing::Refused;

// Target 4 is in both lists under different policies, which shows the list an answer was taken
// from; target 3 is a website target only.
api::GetMatchTargetsResponse Targets() {
  api::GetMatchTargetsResponse r;
  api::GetMatchTargetsResponseMatchTargetsWebsiteTargetsItem web;
  web.TargetID = 3;
  web.Hostnames = std::vector<std::string>{"www.example.com"};
  web.SecurityPolicy.PolicyID = "web_1";
  r.MatchTargets.WebsiteTargets.push_back(web);
  // The record is reused, so target 4 keeps the hostname and the policy web_1 of target 3.
  web.TargetID = 4;
  r.MatchTargets.WebsiteTargets.push_back(web);
  api::GetMatchTargetsResponseMatchTargetsAPITargetsItem apis;
  apis.TargetID = 4;
  apis.SecurityPolicy.PolicyID = "api_1";
  r.MatchTargets.APITargets.push_back(apis);
  return r;
}

// Runs the look-ups against a real cache and a client double that counts list calls and single
// calls apart.
class Lists : public ::testing::Test {
 protected:
  void SetUp() override {
    // No background sweep runs and the time comes from a fake clock, so the tests do not hang on
    // the machine's time.
    auto bytes = cache::ByteCache::New({.background_sweep = false, .clock = std::make_shared<FakeClock>()});
    ASSERT_TRUE(bytes.ok());
    cache_ = std::make_unique<cache::Cache>(std::move(*bytes));
    cache_->Enable(true);
    client_.onGetMatchTargets =
        [this](const Context&, api::GetMatchTargetsRequest r) -> Result<api::GetMatchTargetsResponse> {
      ++lists_;
      EXPECT_EQ(r.TargetID, 0) << "the whole list";
      // Reads answer_ at the time of the call, so a test can change what the next fetch brings.
      return answer_;
    };
    client_.onGetMatchTarget = [this](const Context&,
                                      api::GetMatchTargetRequest r) -> Result<api::GetMatchTargetResponse> {
      ++singles_;
      // Target 3 is the one ID the single call knows; others are refused as the platform would
      // refuse an absent target.
      if (r.TargetID != 3) return Refused(404);
      api::GetMatchTargetResponse t;
      t.TargetID = 3;
      return t;
    };
  }
  // Configuration 7, version 2 throughout, so repeated calls in a test meet the same cache entry.
  Result<api::GetMatchTargetResponse> Get(int64_t id) {
    return GetMatchTarget(ctx_, {client_, *cache_}, 7, 2, id);
  }

  Context ctx_ = Context::Background();
  std::unique_ptr<cache::Cache> cache_;
  Double client_;
  api::GetMatchTargetsResponse answer_ = Targets();
  int lists_ = 0, singles_ = 0;
};

// Two look-ups of different IDs make one list call, as the second is answered from the entry the
// first stored.
TEST_F(Lists, OneListCallServesEveryTargetOfTheVersion) {
  auto web = Get(3);
  ASSERT_TRUE(web.ok()) << web.error();
  EXPECT_EQ(web->Hostnames, json::List<std::string>(std::vector<std::string>{"www.example.com"}));
  EXPECT_EQ(web->SecurityPolicy.PolicyID, "web_1");
  auto both = Get(4);
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(both->SecurityPolicy.PolicyID, "api_1") << "an API target wins over a website target of that ID";
  EXPECT_EQ(lists_, 1);
  EXPECT_EQ(singles_, 0);
}

TEST_F(Lists, AnAbsentTargetIsTheWrappedNotFound) {
  auto missing = Get(7);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(), "match target with id: 7 does not exist: match target not found");
  // The identity of the cause survives the wrapping, so callers need not compare texts.
  EXPECT_TRUE(Is(missing.error(), ErrMatchTargetNotFound));
}

TEST_F(Lists, AWritersInvalidationMakesTheNextReadFetchAgain) {
  ASSERT_TRUE(Get(3).ok());
  // Changes what the client would answer but not what is cached, which makes a stale answer tell
  // itself apart from a fresh one.
  answer_.MatchTargets.WebsiteTargets.front().SecurityPolicy.PolicyID = "web_2";
  EXPECT_EQ(Get(3)->SecurityPolicy.PolicyID, "web_1") << "still cached";
  InvalidateMatchTargetCache(ctx_, 7, 2, *cache_);
  EXPECT_EQ(Get(3)->SecurityPolicy.PolicyID, "web_2");
  // One fetch for the first read and one after the invalidation; the read between them made none.
  EXPECT_EQ(lists_, 2);
  // Another version is another entry.
  ASSERT_TRUE(GetMatchTarget(ctx_, {client_, *cache_}, 7, 3, 3).ok());
  // Version 3 has its own key, so its first read is the third fetch although version 2 is cached.
  EXPECT_EQ(lists_, 3);
}

TEST_F(Lists, AFailedListCallIsReturnedAndNotStored) {
  client_.onGetMatchTargets = [this](const Context&,
                                     api::GetMatchTargetsRequest) -> Result<api::GetMatchTargetsResponse> {
    ++lists_;
    return Refused(503);
  };
  EXPECT_FALSE(Get(3).ok());
  EXPECT_FALSE(Get(3).ok());
  // Each failed read made its own list call; a stored failure would have left the count at 1.
  EXPECT_EQ(lists_, 2);
}

TEST_F(Lists, WithTheCacheOffEachReadIsTheSingleCall) {
  cache_->Enable(false);
  ASSERT_TRUE(Get(3).ok());
  ASSERT_TRUE(Get(3).ok());
  auto missing = Get(7);
  ASSERT_FALSE(missing.ok());
  // The error is the 404 of the single call and not the "does not exist" wrapping, which is made
  // when a list is searched.
  EXPECT_EQ(As<api::Error>(missing.error())->StatusCode, 404) << "the client's own error";
  // Two reads of target 3 and the refused one of target 7: with the cache off nothing is
  // remembered between reads.
  EXPECT_EQ(singles_, 3);
  EXPECT_EQ(lists_, 0);
  InvalidateMatchTargetCache(ctx_, 7, 2, *cache_);  // does nothing, fails nothing
}

// Covers the other two kinds, whose keys, searches and error texts are set up separately from
// those of the match targets.
TEST_F(Lists, RatePoliciesAndReputationProfilesArePickedTheSameWay) {
  int rate_lists = 0, profile_lists = 0;
  client_.onGetRatePolicies = [&](const Context&,
                                  api::GetRatePoliciesRequest) -> Result<api::GetRatePoliciesResponse> {
    ++rate_lists;
    api::GetRatePoliciesResponse r;
    api::GetRatePoliciesResponseRatePoliciesItem p;
    p.ID = 11;
    p.Name = "burst";
    r.RatePolicies.push_back(p);
    return r;
  };
  client_.onGetReputationProfiles =
      [&](const Context&, api::GetReputationProfilesRequest) -> Result<api::GetReputationProfilesResponse> {
    ++profile_lists;
    api::GetReputationProfilesResponse r;
    api::GetReputationProfilesResponseReputationProfile p;
    p.ID = 21;
    p.Name = "scrapers";
    r.ReputationProfiles.push_back(p);
    return r;
  };
  const ListSource src{client_, *cache_};
  EXPECT_EQ(GetRatePolicy(ctx_, src, 7, 2, 11)->Name, "burst");
  EXPECT_EQ(GetReputationProfile(ctx_, src, 7, 2, 21)->Name, "scrapers");
  // ID 12 is missing from the list cached by the look-up of 11, so the error comes without another
  // call.
  auto rate = GetRatePolicy(ctx_, src, 7, 2, 12);
  EXPECT_EQ(rate.error().Message(), "rate policy with id: 12 does not exist: rate policy not found");
  EXPECT_TRUE(Is(GetReputationProfile(ctx_, src, 7, 2, 22).error(), ErrReputationProfileNotFound));
  // A found and a missing ID of each kind together cost one list call.
  EXPECT_EQ(rate_lists, 1);
  EXPECT_EQ(profile_lists, 1);
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
