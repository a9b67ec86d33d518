// The process-wide response cache: API answers kept as JSON bytes for ten minutes, in named
// buckets, behind one on/off switch that every configure call sets.
//
//   inline const cache::BucketName kVersions{"appsec_versions"};
//   Versions v;
//   if (auto st = meta.Cache()->Get(kVersions, key, v); st.ok()) return v;   // hit
//   // "cache disabled" and "cache entry not found" are misses; anything else is a failure.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::provider::cache {

inline const Error ErrDisabled = Error::New("cache disabled");
inline const Error ErrEntryNotFound = Error::New("cache entry not found");

// What a soft-deleted entry holds.
inline constexpr std::string_view kDeletedMarker = "__deleted__";
inline constexpr Duration kEntryLife = std::chrono::seconds(600);

// The name space of a group of entries.
class Bucket {
 public:
  virtual ~Bucket() = default;
  virtual std::string Name() const = 0;
};

// A bucket that is just its name; products declare theirs as constants.
class BucketName final : public Bucket {
 public:
  explicit BucketName(std::string name) : name_(std::move(name)) {}
  std::string Name() const override { return name_; }

 private:
  std::string name_;
};

struct ByteCacheOptions {
  Duration life = kEntryLife;
  // A power of two; keys pick their shard by the 64-bit FNV-1a hash.
  int shards = 1024;
  // How often expired entries are swept.
  Duration clean_window = std::chrono::seconds(1);
  // Whether a background thread sweeps; tests call Sweep themselves.
  bool background_sweep = true;
  std::shared_ptr<const Clock> clock = nullptr;  // null: the real clock
};

// Text keys, byte values, a fixed lifetime counted in whole seconds from the last write, locks per
// shard. Safe for concurrent use.
class ByteCache {
 public:
  static Result<std::unique_ptr<ByteCache>> New(ByteCacheOptions options);
  ~ByteCache();

  void Set(std::string_view key, std::string value);
  // ErrEntryNotFound when absent or expired.
  Result<std::string> Get(std::string_view key) const;
  // ErrEntryNotFound when absent.
  Status Delete(std::string_view key);
  // Removes every entry whose lifetime has ended.
  void Sweep();
  size_t Len() const;

  struct Impl;

 private:
  explicit ByteCache(std::unique_ptr<Impl> impl);
  static void SweepImpl(Impl& impl);
  std::unique_ptr<Impl> impl_;
};

// 64-bit FNV-1a.
uint64_t Fnv1a64(std::string_view data);

class Cache {
 public:
  explicit Cache(std::unique_ptr<ByteCache> bytes) : bytes_(std::move(bytes)) {}

  void Enable(bool enabled) { enabled_.store(enabled); }
  bool IsEnabled() const { return enabled_.load(); }

  // Stores the JSON encoding of `value` under key and bucket, with a new lifetime.
  template <typename T>
  Status Set(const Bucket& bucket, std::string_view key, const T& value) {
    return SetEncoded(bucket, key, [&value]() { return json::Marshal(value); });
  }
  // Decodes the stored value into `out`; ErrEntryNotFound for a miss or a soft-deleted entry.
  template <typename T>
  Status Get(const Bucket& bucket, std::string_view key, T& out) const {
    return GetEncoded(bucket, key, [&out](std::string_view text) { return json::Unmarshal(text, out); });
  }
  // Soft delete: later reads miss until a Set replaces the marker or it expires.
  Status Delete(const Bucket& bucket, std::string_view key);
  // Hard delete; ErrEntryNotFound when there was no entry.
  Status Del(const Bucket& bucket, std::string_view key);

  Status SetEncoded(const Bucket& bucket, std::string_view key, const std::function<Result<std::string>()>& encode);
  Status GetEncoded(const Bucket& bucket, std::string_view key,
                    const std::function<Status(std::string_view)>& decode) const;

  ByteCache& bytes() { return *bytes_; }

 private:
  std::unique_ptr<ByteCache> bytes_;
  std::atomic<bool> enabled_{false};
};

// "key:bucket", the key entries are stored under.
std::string StoredKey(const Bucket& bucket, std::string_view key);

// The one instance of the process: made on first use, switched off, never replaced.
const std::shared_ptr<Cache>& Global();
// A cache that is always off: every read misses and nothing is kept (a write rehearsed at plan,
// whose answers are no platform's, must leave nothing for later calls).
const std::shared_ptr<Cache>& Off();

}  // namespace tivrak::provider::cache
