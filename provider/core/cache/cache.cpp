#include "provider/core/cache/cache.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "provider/core/log/log.h"

namespace tivrak::provider::cache {

uint64_t Fnv1a64(std::string_view data) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : data) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

namespace {

int64_t WholeSeconds(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

struct Entry {
  std::string value;
  int64_t written = 0;  // whole seconds
};

struct Shard {
  mutable std::mutex mu;
  std::unordered_map<std::string, Entry> entries;
};

}  // namespace

struct ByteCache::Impl {
  ByteCacheOptions opts;
  int64_t life_seconds = 0;
  std::vector<Shard> shards;
  uint64_t mask = 0;

  std::mutex stop_mu;
  std::condition_variable_any stop_cv;
  std::jthread sweeper;

  Shard& ShardFor(std::string_view key) { return shards[Fnv1a64(key) & mask]; }
  const Shard& ShardFor(std::string_view key) const { return shards[Fnv1a64(key) & mask]; }
  int64_t Now() const { return WholeSeconds(opts.clock->Now()); }
  bool Expired(const Entry& e, int64_t now) const { return now - e.written > life_seconds; }
};

Result<std::unique_ptr<ByteCache>> ByteCache::New(ByteCacheOptions options) {
  if (options.shards <= 0 || (options.shards & (options.shards - 1)) != 0) {
    return Error::New("Shards number must be power of two");
  }
  if (options.life <= Duration::zero()) return Error::New("entry life must be positive");
  if (!options.clock) options.clock = RealClock();
  auto impl = std::make_unique<Impl>();
  impl->opts = options;
  impl->life_seconds = std::chrono::duration_cast<std::chrono::seconds>(options.life).count();
  impl->shards = std::vector<Shard>(static_cast<size_t>(options.shards));
  impl->mask = static_cast<uint64_t>(options.shards - 1);
  std::unique_ptr<ByteCache> c(new ByteCache(std::move(impl)));
  if (options.background_sweep && options.clean_window > Duration::zero()) {
    Impl* raw = c->impl_.get();
    raw->sweeper = std::jthread([raw](std::stop_token stop) {
      std::unique_lock<std::mutex> lock(raw->stop_mu);
      while (!stop.stop_requested()) {
        if (raw->stop_cv.wait_for(lock, stop, raw->opts.clean_window, [] { return false; })) break;
        lock.unlock();
        // The sweep works shard by shard; it needs none of the stop lock.
        ByteCache::SweepImpl(*raw);
        lock.lock();
      }
    });
  }
  return c;
}

ByteCache::ByteCache(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ByteCache::~ByteCache() {
  if (impl_ && impl_->sweeper.joinable()) {
    impl_->sweeper.request_stop();
    impl_->sweeper.join();
  }
}

void ByteCache::Set(std::string_view key, std::string value) {
  Shard& s = impl_->ShardFor(key);
  const int64_t now = impl_->Now();
  std::lock_guard<std::mutex> lock(s.mu);
  Entry& e = s.entries[std::string(key)];
  e.value = std::move(value);
  e.written = now;
}

Result<std::string> ByteCache::Get(std::string_view key) const {
  const Shard& s = impl_->ShardFor(key);
  const int64_t now = impl_->Now();
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.entries.find(std::string(key));
  if (it == s.entries.end() || impl_->Expired(it->second, now)) return ErrEntryNotFound;
  return it->second.value;
}

Status ByteCache::Delete(std::string_view key) {
  Shard& s = impl_->ShardFor(key);
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.entries.erase(std::string(key)) == 0) return ErrEntryNotFound;
  return Ok();
}

void ByteCache::SweepImpl(Impl& impl) {
  const int64_t now = impl.Now();
  for (Shard& s : impl.shards) {
    std::lock_guard<std::mutex> lock(s.mu);
    std::erase_if(s.entries, [&](const auto& kv) { return impl.Expired(kv.second, now); });
  }
}

void ByteCache::Sweep() { SweepImpl(*impl_); }

size_t ByteCache::Len() const {
  size_t n = 0;
  for (const Shard& s : impl_->shards) {
    std::lock_guard<std::mutex> lock(s.mu);
    n += s.entries.size();
  }
  return n;
}

std::string StoredKey(const Bucket& bucket, std::string_view key) { return fmt::format("{}:{}", key, bucket.Name()); }

namespace {

// The logger of one cache operation, tagged with its name; disabled operations log and refuse.
std::shared_ptr<log::Logger> OpLogger(const char* tag) { return log::Get({"cache", tag}); }

}  // namespace

Status Cache::SetEncoded(const Bucket& bucket, std::string_view key,
                         const std::function<Result<std::string>()>& encode) {
  auto logger = OpLogger("CacheSet");
  if (!IsEnabled()) {
    logger->Debug("cache disabled");
    return ErrDisabled;
  }
  const std::string stored = StoredKey(bucket, key);
  Result<std::string> data = encode();
  if (!data.ok()) return Errorf("failed to marshal object to cache: {}", data.error());
  logger->Debugf("cache set for key {} [{} bytes]", stored, data->size());
  bytes_->Set(stored, std::move(data).value());
  return Ok();
}

Status Cache::GetEncoded(const Bucket& bucket, std::string_view key,
                         const std::function<Status(std::string_view)>& decode) const {
  auto logger = OpLogger("CacheGet");
  if (!IsEnabled()) {
    logger->Debug("cache disabled");
    return ErrDisabled;
  }
  const std::string stored = StoredKey(bucket, key);
  Result<std::string> data = bytes_->Get(stored);
  if (!data.ok()) {
    if (data.error() == ErrEntryNotFound) logger->Debugf("cache miss for key {}", stored);
    return data.error();
  }
  if (*data == kDeletedMarker) {
    logger->Debugf("cache entry deleted for key {}", stored);
    return ErrEntryNotFound;
  }
  logger->Debugf("cache get for for key {}: [{} bytes]", stored, data->size());
  return decode(*data);
}

Status Cache::Delete(const Bucket& bucket, std::string_view key) {
  auto logger = OpLogger("CacheDelete");
  if (!IsEnabled()) {
    logger->Debug("cache disabled");
    return ErrDisabled;
  }
  const std::string stored = StoredKey(bucket, key);
  logger->Debugf("cache soft-delete for key {}", stored);
  bytes_->Set(stored, std::string(kDeletedMarker));
  return Ok();
}

Status Cache::Del(const Bucket& bucket, std::string_view key) {
  auto logger = OpLogger("CacheDel");
  if (!IsEnabled()) {
    logger->Debug("cache disabled");
    return ErrDisabled;
  }
  const std::string stored = StoredKey(bucket, key);
  logger->Debugf("cache delete for key {}", stored);
  return bytes_->Delete(stored);
}

const std::shared_ptr<Cache>& Global() {
  // Never destroyed: its sweeper runs for the life of the process.
  static const std::shared_ptr<Cache>* const kGlobal = [] {
    auto bytes = ByteCache::New(ByteCacheOptions{});
    if (!bytes.ok()) {
      std::fprintf(stderr, "%s\n", bytes.error().Message().c_str());
      std::exit(1);
    }
    return new std::shared_ptr<Cache>(std::make_shared<Cache>(std::move(bytes).value()));
  }();
  return *kGlobal;
}

const std::shared_ptr<Cache>& Off() {
  static const std::shared_ptr<Cache>* const kOff = [] {
    auto bytes = ByteCache::New(ByteCacheOptions{.shards = 1, .background_sweep = false});
    if (!bytes.ok()) {
      std::fprintf(stderr, "%s\n", bytes.error().Message().c_str());
      std::exit(1);
    }
    return new std::shared_ptr<Cache>(std::make_shared<Cache>(std::move(bytes).value()));
  }();
  return *kOff;
}

}  // namespace tivrak::provider::cache
