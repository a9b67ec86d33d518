// Hashes, HMAC, base64, CRC-32 and random UUIDs. Digests come back as raw bytes in a std::string;
// the *Hex forms give lower-case hexadecimal.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tivrak {

std::string Sha256(std::string_view data);
std::string Sha256Hex(std::string_view data);
std::string Sha1(std::string_view data);
std::string Sha1Hex(std::string_view data);
std::string Md5(std::string_view data);
std::string Md5Hex(std::string_view data);
std::string HmacSha256(std::string_view key, std::string_view data);

// Incremental SHA-256 for bodies that arrive in pieces (bundles, files).
class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;
  void Update(std::string_view data);
  // The digest of everything written so far; the hasher is then spent.
  std::string Final();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

std::string HexEncode(std::string_view bytes);

enum class Base64Form {
  kStd,     // RFC 4648 alphabet with "=" padding
  kRawStd,  // same alphabet, no padding
  kUrl,     // "-" and "_" alphabet with padding
  kRawUrl,  // "-" and "_" alphabet, no padding
};

std::string Base64Encode(std::string_view data, Base64Form form = Base64Form::kStd);
// Strict decoding: padding must match the form, line breaks (\r, \n) are skipped, anything else
// fails with "illegal base64 data at input byte N".
Result<std::string> Base64Decode(std::string_view text, Base64Form form = Base64Form::kStd);

// CRC-32 with the IEEE 802.3 polynomial (as gzip and PNG use it).
uint32_t Crc32(std::string_view data, uint32_t crc = 0);

// Source of version 4 UUID texts, injectable so tests get deterministic nonces.
class UuidGenerator {
 public:
  virtual ~UuidGenerator() = default;
  // 36 lower-case characters, 8-4-4-4-12 hexadecimal digits with dashes.
  virtual std::string NewUuid() = 0;
};

// The process-wide generator drawing from the system's secure random source.
std::shared_ptr<UuidGenerator> RandomUuidGenerator();

// A random UUID from the secure random source.
std::string NewUuid();

// The version 4 UUID text formed from 16 bytes (version and variant bits are forced).
std::string UuidFromBytes(const uint8_t (&bytes)[16]);

// Hands out the given texts in order, then repeats the last one. For tests.
class FixedUuidGenerator final : public UuidGenerator {
 public:
  explicit FixedUuidGenerator(std::vector<std::string> values);
  std::string NewUuid() override;

 private:
  std::mutex mu_;
  std::vector<std::string> values_;
  size_t next_ = 0;
};

}  // namespace tivrak
