// Version selection over a client double and a cache on virtual time.
#include "provider/products/appsec/versions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "provider/products/appsec/testsupport/double.h"

namespace tivrak::provider::products::appsec {
namespace {

namespace api = apiclient::appsec;
using api::testing::Double;
using api::testing::Refused;

// Runs version selection against a scripted client and a real cache on a fake clock, with no
// network. The fixture's three handlers answer from one Platform value and count their calls, so a
// test sets that value, calls a look-up, and checks both the version it gives and how many reads
// and clones it cost. A clone raises the platform's latest version, so later reads see it. Answers
// stay in the cache, so a test that changes the platform must invalidate configuration 7 before a
// stored answer can change.
struct Platform {
  int64_t latest = 5, staging = 0, production = 0;
  std::string staging_status, production_status;
};

class Versions : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bytes = cache::ByteCache::New({.background_sweep = false, .clock = clock_});
    ASSERT_TRUE(bytes.ok());
    cache_ = std::make_unique<cache::Cache>(std::move(*bytes));
    // The tests that compare read counts need the cache on; one test below turns it off again.
    cache_->Enable(true);
    client_.onGetConfiguration =
        [this](const Context&, api::GetConfigurationRequest r) -> Result<api::GetConfigurationResponse> {
      ++reads_;
      api::GetConfigurationResponse c;
      c.ID = r.ConfigID;
      c.LatestVersion = platform_.latest;
      c.StagingVersion = platform_.staging;
      c.ProductionVersion = platform_.production;
      return c;
    };
    client_.onGetConfigurationVersion =
        [this](const Context&,
               api::GetConfigurationVersionRequest r) -> Result<api::GetConfigurationVersionResponse> {
      ++version_reads_;
      api::GetConfigurationVersionResponse v;
      v.Version = r.Version;
      v.Staging.Status = platform_.staging_status;
      v.Production.Status = platform_.production_status;
      return v;
    };
    client_.onCreateConfigurationVersionClone = [this](const Context&,
                                                       api::CreateConfigurationVersionCloneRequest r)
        -> Result<api::CreateConfigurationVersionCloneResponse> {
      ++clones_;
      // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in
      // a lambda that returns a result.
      EXPECT_EQ(r.CreateFromVersion, platform_.latest);
      EXPECT_FALSE(r.RuleUpdate);
      api::CreateConfigurationVersionCloneResponse v;
      // Raised before it is answered: with latest 5 the clone is version 6, and the next read of
      // the configuration reports 6 as well.
      v.Version = ++platform_.latest;
      return v;
    };
  }

  Result<int64_t> Modifiable() { return GetModifiableConfigVersion(ctx_, 7, "test", client_, *cache_); }
  Result<int64_t> Latest() { return GetLatestConfigVersion(ctx_, 7, client_, *cache_); }

  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
  std::unique_ptr<cache::Cache> cache_;
  Double client_;
  Platform platform_;
  // Atomic because the last test reaches the handlers from ten threads.
  std::atomic<int> reads_ = 0, version_reads_ = 0, clones_ = 0;
};

TEST_F(Versions, TheLatestVersionIsClonedWhenItIsOrWasLive) {
  struct Case {
    std::string name;
    Platform platform;
    int64_t want;
    int clones;
  };
  // Each platform lists latest, staging, production, then the status of the version read on each
  // network. In {5, 4, 3, "Deactivated", ""} version 5 is live nowhere, but its status says it
  // once was, so the write goes to clone 6.
  const std::vector<Case> cases = {
      {"live on staging", {5, 5, 3, "", ""}, 6, 1},
      {"live on production", {5, 4, 5, "", ""}, 6, 1},
      {"deactivated on staging", {5, 4, 3, "Deactivated", ""}, 6, 1},
      {"deactivated on production", {5, 0, 0, "", "Deactivated"}, 6, 1},
      {"a status word in other letter case", {5, 4, 3, "deactivated", ""}, 6, 1},
      {"never live", {5, 0, 0, "", ""}, 5, 0},
      {"an older version live", {5, 4, 3, "Inactive", "Inactive"}, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the second case would be given the 6 stored by the first, and would count no
    // clone.
    InvalidateConfigCache(7, *cache_);
    platform_ = c.platform;
    clones_ = 0;
    auto got = Modifiable();
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, c.want);
    EXPECT_EQ(clones_, c.clones);
  }
}

TEST_F(Versions, AnswersComeFromTheCacheUntilInvalidated) {
  platform_ = {5, 5, 0, "", ""};
  ASSERT_EQ(*Modifiable(), 6);
  // Taken after the first look-up, so the checks below do not depend on how many reads the cloning
  // itself needed.
  const int reads = reads_;
  // The clone is also the latest version now, and the live versions are those read before it.
  EXPECT_EQ(*Modifiable(), 6);
  EXPECT_EQ(*Latest(), 6);
  auto active = GetActiveConfigVersions(ctx_, 7, client_, *cache_);
  ASSERT_TRUE(active.ok());
  EXPECT_EQ(active->staging, 5);
  EXPECT_EQ(active->production, 0);
  EXPECT_EQ(reads_, reads) << "all from the cache";
  EXPECT_EQ(clones_, 1);

  InvalidateConfigCache(7, *cache_);
  EXPECT_EQ(*Latest(), 6);
  EXPECT_EQ(reads_, reads + 1);
}

TEST_F(Versions, AnEditableVersionIsNotStoredAsTheLatest) {
  ASSERT_EQ(*Modifiable(), 5);
  // Only the editable entry holds 5 now, so the next latest look-up has to ask the platform and
  // finds 9.
  platform_.latest = 9;
  EXPECT_EQ(*Latest(), 9) << "the latest entry was not written";
  EXPECT_EQ(*Modifiable(), 5) << "the editable entry was";
}

TEST_F(Versions, FailuresAreReturnedAndNothingIsStored) {
  platform_ = {5, 4, 3, "", ""};
  client_.onGetConfigurationVersion = [](const Context&, api::GetConfigurationVersionRequest)
      -> Result<api::GetConfigurationVersionResponse> { return Refused(500); };
  auto unread = Modifiable();
  ASSERT_FALSE(unread.ok()) << "a version that cannot be read is not taken for editable";
  EXPECT_NE(As<api::Error>(unread.error()), nullptr);

  // Version 5 is now live on staging, which is reason enough to clone. The version read still
  // refuses with 500, yet the error expected below is the clone's, so that read must not come
  // first.
  platform_ = {5, 5, 3, "", ""};
  client_.onCreateConfigurationVersionClone = [this](const Context&,
                                                     api::CreateConfigurationVersionCloneRequest)
      -> Result<api::CreateConfigurationVersionCloneResponse> {
    ++clones_;
    return Refused(409, "Busy");
  };
  auto refused = Modifiable();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().Message(), "Title: Busy; Type: ; Detail: ");
  EXPECT_FALSE(Modifiable().ok());
  EXPECT_EQ(clones_, 2) << "the next call tries again";

  // A stored answer would hide this refusal, so both look-ups below also show that the failures
  // above left nothing in the cache.
  client_.onGetConfiguration = [](const Context&,
                                  api::GetConfigurationRequest) -> Result<api::GetConfigurationResponse> {
    return Refused(404);
  };
  EXPECT_FALSE(Latest().ok());
  EXPECT_FALSE(GetActiveConfigVersions(ctx_, 7, client_, *cache_).ok());
}

TEST_F(Versions, WithTheCacheOffEveryLookUpAsksThePlatform) {
  cache_->Enable(false);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(*Modifiable(), 5);
    ASSERT_EQ(*Latest(), 5);
  }
  // Three rounds of two look-ups, with one configuration read each.
  EXPECT_EQ(reads_, 6);
}

TEST_F(Versions, ConcurrentWritersOfOneConfigurationCloneOnce) {
  platform_ = {5, 0, 5, "", ""};
  std::vector<std::thread> threads;
  std::vector<int64_t> got(10);
  for (size_t i = 0; i < got.size(); ++i) {
    // Each thread writes only its own element of a vector that is already full size, so no lock is
    // needed. A failed look-up becomes 0, which the comparison with 6 catches.
    threads.emplace_back([this, &got, i] { got[i] = Modifiable().value_or(0); });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(clones_, 1);
  for (int64_t v : got) EXPECT_EQ(v, 6);
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
