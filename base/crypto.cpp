/*
 * Hashing, HMAC, hexadecimal and base64 text, CRC-32 and UUID generation on top of OpenSSL and
 * zlib. Malformed base64 comes back to the caller as an error, while a failing OpenSSL digest or
 * random call aborts the process, so no partial result gets out. HMAC and UUID generation keep
 * their working state per thread, a reused digest context and a batch of random bytes, and so take
 * no lock for it. The batch is tied to a fork counter and is drawn again once that counter has
 * moved.
 */
#include "base/crypto.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace tivrak {
namespace {

// The buffer fits the largest digest OpenSSL has; `len` cuts the result to the real size, 32 bytes
// for SHA-256.
std::string Digest(const EVP_MD* md, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), out, &len, md, nullptr) != 1) std::abort();
  return std::string(reinterpret_cast<const char*>(out), len);
}

constexpr char kStdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

bool IsUrl(Base64Form f) { return f == Base64Form::kUrl || f == Base64Form::kRawUrl; }
bool IsPadded(Base64Form f) { return f == Base64Form::kStd || f == Base64Form::kUrl; }

// Reverse lookup from a character to its 6-bit value. Real values stop at 63, so 0xff can mark a
// character outside the alphabet.
struct DecodeMap {
  uint8_t map[256];
  explicit DecodeMap(const char* alphabet) {
    for (auto& m : map) m = 0xff;
    for (int i = 0; i < 64; ++i) map[static_cast<uint8_t>(alphabet[i])] = static_cast<uint8_t>(i);
  }
};

Error CorruptInput(size_t at) { return Errorf("illegal base64 data at input byte {}", at); }

}  // namespace

std::string Sha256(std::string_view data) { return Digest(EVP_sha256(), data); }
std::string Sha256Hex(std::string_view data) { return HexEncode(Sha256(data)); }
std::string Sha1(std::string_view data) { return Digest(EVP_sha1(), data); }
std::string Sha1Hex(std::string_view data) { return HexEncode(Sha1(data)); }
std::string Md5(std::string_view data) { return Digest(EVP_md5(), data); }
std::string Md5Hex(std::string_view data) { return HexEncode(Md5(data)); }

namespace {

// A one-shot HMAC looks the algorithms up again on every call, which costs several times the
// hashing of a signature's few hundred bytes. HMAC is two hashes over padded keys (RFC 2104): each
// thread keeps one digest context on a SHA-256 fetched once.
EVP_MD_CTX* ThreadSha256() {
  static EVP_MD* const kSha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  struct Holder {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Holder() { EVP_MD_CTX_free(ctx); }
  };
  thread_local Holder holder;
  // Initialising on every call drops whatever the context held. A caller must therefore finish one
  // hash before asking for the context again on the same thread.
  if (!kSha256 || !holder.ctx || EVP_DigestInit_ex(holder.ctx, kSha256, nullptr) != 1) std::abort();
  return holder.ctx;
}

// Hashes `a` followed by `b` as one message, without joining them in memory. `out` must have room
// for the whole digest, and the context needs a new init afterwards.
void HashInto(EVP_MD_CTX* ctx, std::string_view a, std::string_view b, unsigned char* out) {
  unsigned int len = 0;
  if (EVP_DigestUpdate(ctx, a.data(), a.size()) != 1 || EVP_DigestUpdate(ctx, b.data(), b.size()) != 1 ||
      EVP_DigestFinal_ex(ctx, out, &len) != 1) {
    std::abort();
  }
}

}  // namespace

std::string HmacSha256(std::string_view key, std::string_view data) {
  constexpr size_t kBlock = 64, kSize = 32;
  unsigned char hashed_key[kSize];
  // Only a key over 64 bytes is replaced by its 32-byte digest; one of exactly 64 is used as it
  // is. `key` then points into `hashed_key`, which has to live until the pads are built.
  if (key.size() > kBlock) {
    HashInto(ThreadSha256(), key, {}, hashed_key);
    key = std::string_view(reinterpret_cast<const char*>(hashed_key), kSize);
  }
  char ipad[kBlock], opad[kBlock];
  for (size_t i = 0; i < kBlock; ++i) {
    // Shorter keys count as padded with zero bytes up to the block size, so an empty key gives
    // pads of plain 0x36 and 0x5c.
    const char k = i < key.size() ? key[i] : 0;
    ipad[i] = static_cast<char>(k ^ 0x36);
    opad[i] = static_cast<char>(k ^ 0x5c);
  }
  unsigned char inner[kSize], out[kSize];
  // The inner digest must be complete in `inner` before the next line, because both calls share
  // this thread's one context.
  HashInto(ThreadSha256(), std::string_view(ipad, kBlock), data, inner);
  HashInto(ThreadSha256(), std::string_view(opad, kBlock), std::string_view(reinterpret_cast<const char*>(inner), kSize), out);
  OPENSSL_cleanse(ipad, kBlock);
  OPENSSL_cleanse(opad, kBlock);
  return std::string(reinterpret_cast<const char*>(out), kSize);
}

struct Sha256Hasher::State {
  EVP_MD_CTX* ctx = nullptr;
};

Sha256Hasher::Sha256Hasher() : state_(std::make_unique<State>()) {
  state_->ctx = EVP_MD_CTX_new();
  if (!state_->ctx || EVP_DigestInit_ex(state_->ctx, EVP_sha256(), nullptr) != 1) std::abort();
}

// State holds a raw pointer and has no destructor, so the context has to be freed here.
Sha256Hasher::~Sha256Hasher() { EVP_MD_CTX_free(state_->ctx); }

void Sha256Hasher::Update(std::string_view data) {
  if (EVP_DigestUpdate(state_->ctx, data.data(), data.size()) != 1) std::abort();
}

std::string Sha256Hasher::Final() {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(state_->ctx, out, &len) != 1) std::abort();
  return std::string(reinterpret_cast<const char*>(out), len);
}

std::string HexEncode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Reading the bytes as unsigned keeps the shift in 0..15. A signed 0xfb would be negative and
  // index outside the table; here it gives "fb".
  for (unsigned char c : bytes) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0xf]);
  }
  return out;
}

std::string Base64Encode(std::string_view data, Base64Form form) {
  const char* alphabet = IsUrl(form) ? kUrlAlphabet : kStdAlphabet;
  std::string out;
  // Rounds up to whole groups of four: 4 input bytes reserve (4 + 2) / 3 * 4 = 8 characters. The
  // unpadded forms may use fewer.
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  for (; i + 3 <= data.size(); i += 3) {
    uint32_t v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
    out.push_back(alphabet[(v >> 18) & 63]);
    out.push_back(alphabet[(v >> 12) & 63]);
    out.push_back(alphabet[(v >> 6) & 63]);
    out.push_back(alphabet[v & 63]);
  }
  size_t rest = data.size() - i;
  if (rest > 0) {
    // One or two bytes are left, and the missing low bits stay zero. For "f" (0x66) the top twelve
    // bits split into 25 and 32, giving "Zg", then "==" in a padded form.
    uint32_t v = p[i] << 16;
    if (rest == 2) v |= p[i + 1] << 8;
    out.push_back(alphabet[(v >> 18) & 63]);
    out.push_back(alphabet[(v >> 12) & 63]);
    if (rest == 2) out.push_back(alphabet[(v >> 6) & 63]);
    if (IsPadded(form)) out.append(rest == 1 ? "==" : "=");
  }
  return out;
}

// Collects up to four symbols per round and turns them into one to three bytes. Padding, or the
// end of an unpadded text, marks the round as the last.
Result<std::string> Base64Decode(std::string_view src, Base64Form form) {
  static const DecodeMap kStdMap(kStdAlphabet);
  static const DecodeMap kUrlMap(kUrlAlphabet);
  const uint8_t* dmap = IsUrl(form) ? kUrlMap.map : kStdMap.map;
  const bool padded = IsPadded(form);
  auto is_newline = [&](size_t at) { return src[at] == '\n' || src[at] == '\r'; };

  std::string out;
  out.reserve(src.size() / 4 * 3 + 3);
  size_t si = 0;
  while (true) {
    uint8_t quantum[4] = {0, 0, 0, 0};
    size_t got = 0;
    bool last = false;
    while (got < 4) {
      if (si == src.size()) {
        // Input may end cleanly only between groups. Otherwise a lone symbol carries too few bits
        // for a byte, and a padded form lacks its "=". Only an unpadded form with two or three
        // symbols goes on.
        if (got == 0) return out;
        if (got == 1 || padded) return CorruptInput(si - got);
        last = true;
        break;
      }
      char in = src[si++];
      uint8_t v = dmap[static_cast<uint8_t>(in)];
      if (v != 0xff) {
        quantum[got++] = v;
        continue;
      }
      if (in == '\n' || in == '\r') continue;
      // In the unpadded forms "=" is a foreign character like any other. `si` has already moved
      // past it, hence the minus one.
      if (!padded || in != '=') return CorruptInput(si - 1);
      // Padding: only valid after two or three symbols of the final quantum.
      if (got < 2) return CorruptInput(si - 1);
      // Two symbols need two "=" signs, which line breaks may separate. "Zg=" runs out of input
      // and reports byte 3, its length.
      if (got == 2) {
        while (si < src.size() && is_newline(si)) ++si;
        if (si == src.size()) return CorruptInput(src.size());
        if (src[si] != '=') return CorruptInput(si - 1);
        ++si;
      }
      while (si < src.size() && is_newline(si)) ++si;
      // Only line breaks may follow the padding, so "Zg==x" fails at byte 4.
      if (si < src.size()) return CorruptInput(si);
      last = true;
      break;
    }
    // `got` symbols yield `got` - 1 bytes; the unfilled places are zero and are not written out.
    uint32_t v = (quantum[0] << 18) | (quantum[1] << 12) | (quantum[2] << 6) | quantum[3];
    out.push_back(static_cast<char>(v >> 16));
    if (got >= 3) out.push_back(static_cast<char>((v >> 8) & 0xff));
    if (got == 4) out.push_back(static_cast<char>(v & 0xff));
    if (last) return out;
  }
}

uint32_t Crc32(std::string_view data, uint32_t crc) {
  uLong c = crc;
  const auto* p = reinterpret_cast<const Bytef*>(data.data());
  size_t n = data.size();
  while (n > 0) {
    // zlib takes the length as a uInt, which can be narrower than size_t, so long input goes in
    // pieces of at most 1 GiB. Each piece continues from the previous value.
    uInt chunk = n > (1u << 30) ? (1u << 30) : static_cast<uInt>(n);
    c = crc32(c, p, chunk);
    p += chunk;
    n -= chunk;
  }
  return static_cast<uint32_t>(c);
}

std::string UuidFromBytes(const uint8_t (&in)[16]) {
  uint8_t b[16];
  for (int i = 0; i < 16; ++i) b[i] = in[i];
  // Byte 6 keeps its low four bits under version 4, and byte 8 its low six bits under the variant
  // bits 10. So 0x06 becomes 0x46 and 0x08 becomes 0x88.
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 0x0f];
  }
  return out;
}

namespace {
// Bumped in every forked child, so that a child never hands out bytes its parent drew.
std::atomic<uint64_t> g_fork_generation{0};

uint64_t ForkGeneration() {
  // The static makes registration happen once per process. It has to happen before a fork for that
  // child to be counted, which is why the generator calls this before it fills a pool.
  static const bool registered = [] {
    return pthread_atfork(nullptr, nullptr, [] { g_fork_generation.fetch_add(1, std::memory_order_relaxed); }) == 0;
  }();
  (void)registered;
  return g_fork_generation.load(std::memory_order_relaxed);
}

class SecureUuidGenerator final : public UuidGenerator {
 public:
  std::string NewUuid() override {
    // A call of the secure source costs far more than the 16 bytes a UUID takes, so each thread
    // draws a batch at a time. Nonces are sent in the clear: holding a few ahead reveals nothing.
    struct Pool {
      uint8_t bytes[1024];
      // Starts as used up, so a thread's first call draws a batch. 1024 bytes serve 64 UUIDs, and
      // as 16 divides 1024 the equality test below cannot be stepped over.
      size_t used = sizeof bytes;
      uint64_t generation = 0;
    };
    thread_local Pool pool;
    const uint64_t generation = ForkGeneration();
    // A forked child inherits a copy of the pool with bytes still unused; the changed generation
    // makes it discard them.
    if (pool.used == sizeof pool.bytes || pool.generation != generation) {
      // No usable fallback exists for a broken system random source; a predictable nonce would be
      // worse than stopping.
      if (RAND_bytes(pool.bytes, sizeof pool.bytes) != 1) std::abort();
      pool.used = 0;
      pool.generation = generation;
    }
    uint8_t b[16];
    std::memcpy(b, pool.bytes + pool.used, sizeof b);
    pool.used += sizeof b;
    return UuidFromBytes(b);
  }
};
}  // namespace

std::shared_ptr<UuidGenerator> RandomUuidGenerator() {
  // One instance can serve all threads, since the generator has no fields and its pool is
  // thread-local.
  static const std::shared_ptr<UuidGenerator> kGen = std::make_shared<SecureUuidGenerator>();
  return kGen;
}

std::string NewUuid() { return RandomUuidGenerator()->NewUuid(); }

FixedUuidGenerator::FixedUuidGenerator(std::vector<std::string> values) : values_(std::move(values)) {}

std::string FixedUuidGenerator::NewUuid() {
  std::lock_guard lock(mu_);
  if (values_.empty()) return "00000000-0000-4000-8000-000000000000";
  std::string v = values_[next_];
  // Stops at the last index, so that value repeats and `next_` stays in range.
  if (next_ + 1 < values_.size()) ++next_;
  return v;
}

}  // namespace tivrak
