#include "provider/core/cache/cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "provider/core/log/log.h"
#include "provider/core/log/testing_hooks.h"

namespace tivrak::provider::cache {

struct Version {
  int64_t number = 0;
  std::string note;
  TIVRAK_JSON_RECORD(Version);
};
TIVRAK_JSON_DESCRIBE(Version, .Field("number", &Version::number).Field("note", &Version::note))

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const BucketName kAppsec{"appsec"};
const BucketName kOther{"other"};

class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<FakeClock>();
    auto bytes = ByteCache::New({.background_sweep = false, .clock = clock_});
    ASSERT_TRUE(bytes.ok());
    cache_ = std::make_unique<Cache>(std::move(bytes).value());
  }
  std::shared_ptr<FakeClock> clock_;
  std::unique_ptr<Cache> cache_;
};

TEST_F(CacheTest, DisabledRefusesEverythingAndStoresNothing) {
  Version v{7, "x"};
  for (const Status& st : {cache_->Set(kAppsec, "k", v), cache_->Get(kAppsec, "k", v), cache_->Delete(kAppsec, "k"),
                           cache_->Del(kAppsec, "k")}) {
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error(), ErrDisabled);
  }
  EXPECT_EQ(cache_->bytes().Len(), 0u);
}

TEST_F(CacheTest, SetThenGetDecodesAnEqualValueUnderKeyColonBucket) {
  cache_->Enable(true);
  ASSERT_TRUE(cache_->Set(kAppsec, "latest:7", Version{7, "notes"}).ok());
  Version got;
  ASSERT_TRUE(cache_->Get(kAppsec, "latest:7", got).ok());
  EXPECT_EQ(got, (Version{7, "notes"}));

  auto raw = cache_->bytes().Get("latest:7:appsec");
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ(*raw, R"({"number":7,"note":"notes"})");

  Status other = cache_->Get(kOther, "latest:7", got);
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.error(), ErrEntryNotFound);
}

TEST_F(CacheTest, SoftDeleteHidesUntilTheNextSet) {
  cache_->Enable(true);
  ASSERT_TRUE(cache_->Set(kAppsec, "k", Version{1, ""}).ok());
  ASSERT_TRUE(cache_->Delete(kAppsec, "k").ok());
  EXPECT_EQ(*cache_->bytes().Get("k:appsec"), kDeletedMarker);
  Version got;
  Status st = cache_->Get(kAppsec, "k", got);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error(), ErrEntryNotFound);

  ASSERT_TRUE(cache_->Set(kAppsec, "k", Version{2, ""}).ok());
  ASSERT_TRUE(cache_->Get(kAppsec, "k", got).ok());
  EXPECT_EQ(got.number, 2);
}

TEST_F(CacheTest, HardDeleteOfAMissingKeyFailsSoftDeleteDoesNot) {
  cache_->Enable(true);
  Status del = cache_->Del(kAppsec, "never");
  ASSERT_FALSE(del.ok());
  EXPECT_EQ(del.error(), ErrEntryNotFound);
  EXPECT_TRUE(cache_->Delete(kAppsec, "never").ok());

  ASSERT_TRUE(cache_->Set(kAppsec, "k", Version{}).ok());
  EXPECT_TRUE(cache_->Del(kAppsec, "k").ok());
  EXPECT_FALSE(cache_->bytes().Get("k:appsec").ok());
}

TEST_F(CacheTest, UnencodableValueIsNotStored) {
  cache_->Enable(true);
  Status st = cache_->Set(kAppsec, "k", json::Raw{"{not json"});
  ASSERT_FALSE(st.ok());
  EXPECT_THAT(st.error().Message(), StartsWith("failed to marshal object to cache: "));
  EXPECT_GT(st.error().Message().size(), std::string("failed to marshal object to cache: ").size());
  EXPECT_EQ(cache_->bytes().Len(), 0u);
}

TEST_F(CacheTest, ValueThatDoesNotDecodeIsARealFailure) {
  cache_->Enable(true);
  ASSERT_TRUE(cache_->Set(kAppsec, "k", std::string("text")).ok());
  Version got;
  Status st = cache_->Get(kAppsec, "k", got);
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error(), ErrEntryNotFound);
  EXPECT_NE(st.error(), ErrDisabled);
}

TEST_F(CacheTest, EntriesLiveTenMinutesFromTheirLastWrite) {
  cache_->Enable(true);
  ASSERT_TRUE(cache_->Set(kAppsec, "k", Version{1, ""}).ok());
  Version got;
  clock_->Advance(std::chrono::seconds(600));
  EXPECT_TRUE(cache_->Get(kAppsec, "k", got).ok());
  cache_->bytes().Sweep();
  EXPECT_EQ(cache_->bytes().Len(), 1u);

  clock_->Advance(std::chrono::seconds(1));
  Status st = cache_->Get(kAppsec, "k", got);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error(), ErrEntryNotFound);
  cache_->bytes().Sweep();
  EXPECT_EQ(cache_->bytes().Len(), 0u);
}

TEST_F(CacheTest, RewriteStartsANewLifetime) {
  cache_->Enable(true);
  ASSERT_TRUE(cache_->Set(kAppsec, "k", Version{1, ""}).ok());
  clock_->Advance(std::chrono::seconds(500));
  ASSERT_TRUE(cache_->Set(kAppsec, "k", Version{2, ""}).ok());
  clock_->Advance(std::chrono::seconds(500));
  Version got;
  ASSERT_TRUE(cache_->Get(kAppsec, "k", got).ok());
  EXPECT_EQ(got.number, 2);
}

TEST_F(CacheTest, SwitchingOffKeepsEntries) {
  cache_->Enable(true);
  ASSERT_TRUE(cache_->Set(kAppsec, "k", Version{3, ""}).ok());
  cache_->Enable(false);
  Version got;
  EXPECT_EQ(cache_->Get(kAppsec, "k", got).error(), ErrDisabled);
  cache_->Enable(true);
  ASSERT_TRUE(cache_->Get(kAppsec, "k", got).ok());
  EXPECT_EQ(got.number, 3);
}

TEST_F(CacheTest, LinesNameTheStoredKeyAndTheOperation) {
  const char* saved = std::getenv("TF_LOG");
  std::string saved_value = saved ? saved : "";
  setenv("TF_LOG", "debug", 1);
  std::mutex mu;
  std::vector<std::string> lines;
  log::SetWriterForTesting([&](std::string_view l) {
    std::lock_guard<std::mutex> lock(mu);
    lines.emplace_back(l);
  });
  Version got;
  EXPECT_FALSE(cache_->Get(kAppsec, "k", got).ok());
  cache_->Enable(true);
  EXPECT_TRUE(cache_->Set(kAppsec, "k", Version{1, "a"}).ok());
  EXPECT_TRUE(cache_->Get(kAppsec, "k", got).ok());
  EXPECT_FALSE(cache_->Get(kAppsec, "nope", got).ok());
  EXPECT_TRUE(cache_->Delete(kAppsec, "k").ok());
  EXPECT_FALSE(cache_->Get(kAppsec, "k", got).ok());
  EXPECT_FALSE(cache_->Del(kAppsec, "nope").ok());
  log::SetWriterForTesting(nullptr);
  if (saved) {
    setenv("TF_LOG", saved_value.c_str(), 1);
  } else {
    unsetenv("TF_LOG");
  }
  const std::vector<std::string> want = {
      "[DEBUG] cache disabled: cache=CacheGet\n",
      "[DEBUG] cache set for key k:appsec [23 bytes]: cache=CacheSet\n",
      "[DEBUG] cache get for for key k:appsec: [23 bytes]: cache=CacheGet\n",
      "[DEBUG] cache miss for key nope:appsec: cache=CacheGet\n",
      "[DEBUG] cache soft-delete for key k:appsec: cache=CacheDelete\n",
      "[DEBUG] cache entry deleted for key k:appsec: cache=CacheGet\n",
      "[DEBUG] cache delete for key nope:appsec: cache=CacheDel\n",
  };
  ASSERT_EQ(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_THAT(lines[i], HasSubstr(want[i])) << i;
}

TEST_F(CacheTest, ConcurrentUseKeepsEveryEntry) {
  cache_->Enable(true);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < 200; ++i) {
        const std::string key = std::to_string(t) + "/" + std::to_string(i);
        EXPECT_TRUE(cache_->Set(kAppsec, key, Version{i, key}).ok());
        Version got;
        EXPECT_TRUE(cache_->Get(kAppsec, key, got).ok());
        EXPECT_EQ(got.note, key);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(cache_->bytes().Len(), 1600u);
}

// A fake clock that counts the times other threads read it: the sweeper reads it once as each
// sweep begins, so its second read after an advance means the first sweep that saw the advance
// is over.
class SweepWatch final : public Clock {
 public:
  TimePoint Now() const override {
    if (std::this_thread::get_id() != owner_) {
      std::lock_guard<std::mutex> g(mu_);
      ++reads_;
      cv_.notify_all();
    }
    return time_.Now();
  }
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, TimePoint until,
                 const std::function<bool()>& wake) const override {
    time_.WaitUntil(lock, cv, until, wake);
  }
  void Advance(Duration d) { time_.Advance(d); }
  size_t Reads() const {
    std::lock_guard<std::mutex> g(mu_);
    return reads_;
  }
  void AwaitReads(size_t n) const {
    std::unique_lock<std::mutex> g(mu_);
    cv_.wait(g, [&] { return reads_ >= n; });
  }

 private:
  const std::thread::id owner_ = std::this_thread::get_id();
  FakeClock time_;
  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  mutable size_t reads_ = 0;
};

TEST(ByteCacheTest, BackgroundSweepRemovesExpiredEntries) {
  auto clock = std::make_shared<SweepWatch>();
  auto bytes = ByteCache::New({.clean_window = std::chrono::milliseconds(1), .clock = clock});
  ASSERT_TRUE(bytes.ok());
  (*bytes)->Set("k", "v");
  clock->Advance(std::chrono::seconds(601));
  // The sweeper wakes every millisecond of real time; a sweep begun after the advance removes it.
  clock->AwaitReads(clock->Reads() + 2);
  EXPECT_EQ((*bytes)->Len(), 0u);
}

TEST(ByteCacheTest, ShardCountMustBeAPowerOfTwo) {
  EXPECT_FALSE(ByteCache::New({.shards = 1000, .background_sweep = false}).ok());
  EXPECT_TRUE(ByteCache::New({.shards = 1, .background_sweep = false}).ok());
}

TEST(ByteCacheTest, Fnv1aKnownValues) {
  EXPECT_EQ(Fnv1a64(""), 14695981039346656037ull);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
}

TEST(GlobalCacheTest, StartsSwitchedOff) {
  EXPECT_FALSE(Global()->IsEnabled());
  EXPECT_EQ(Global().get(), Global().get());
}

}  // namespace
}  // namespace tivrak::provider::cache
