/*
 * Checks the hashes, encodings and UUIDs against known vectors and hand-made edge cases. Base64 is
 * tested in both directions, with exact error positions for bad input. The UUID tests cover
 * format, freshness over several batches, and a real fork whose child reports back through a pipe.
 * Fixed inputs pin the forced version and variant bits.
 */
#include "base/crypto.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

namespace tivrak {
namespace {

TEST(CryptoTest, DigestsMatchPublishedVectors) {
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Sha256("abc").size(), 32u);
  // RFC 4231, test case 2.
  EXPECT_EQ(HexEncode(HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // An empty key, a key longer than the block (RFC 4231, test case 6), then the first again.
  EXPECT_EQ(HexEncode(HmacSha256("", "")), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
  // 131 bytes exceed the 64-byte block, so this takes the path that hashes the key first.
  EXPECT_EQ(HexEncode(HmacSha256(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  // Repeating the first case shows that the reused per-thread context carries nothing over from
  // the calls between.
  EXPECT_EQ(HexEncode(HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32("6789", Crc32("12345")), 0xCBF43926u) << "CRC continues across pieces";
}

TEST(CryptoTest, IncrementalHashEqualsOneShot) {
  Sha256Hasher h;
  h.Update("hello ");
  // An empty piece must leave the running hash unchanged.
  h.Update("");
  h.Update("world");
  EXPECT_EQ(h.Final(), Sha256("hello world"));
}

TEST(CryptoTest, Base64EncodesAllForms) {
  struct Case {
    std::string in, std, raw;
  };
  // Lengths 0 to 6 cover each remainder modulo three twice or more, and so every padding length.
  for (const Case& c : std::vector<Case>{{"", "", ""},
                                         {"f", "Zg==", "Zg"},
                                         {"fo", "Zm8=", "Zm8"},
                                         {"foo", "Zm9v", "Zm9v"},
                                         {"foob", "Zm9vYg==", "Zm9vYg"},
                                         {"fooba", "Zm9vYmE=", "Zm9vYmE"},
                                         {"foobar", "Zm9vYmFy", "Zm9vYmFy"}}) {
    EXPECT_EQ(Base64Encode(c.in), c.std) << c.in;
    EXPECT_EQ(Base64Encode(c.in, Base64Form::kRawStd), c.raw) << c.in;
    EXPECT_EQ(*Base64Decode(c.std), c.in) << c.std;
    EXPECT_EQ(*Base64Decode(c.raw, Base64Form::kRawStd), c.in) << c.raw;
  }
  // These bits split into the values 62, 63 and 60. The first two are exactly where the alphabets
  // differ, "+/" against "-_".
  const std::string bytes("\xfb\xff", 2);
  EXPECT_EQ(Base64Encode(bytes), "+/8=");
  EXPECT_EQ(Base64Encode(bytes, Base64Form::kUrl), "-_8=");
  EXPECT_EQ(Base64Encode(bytes, Base64Form::kRawUrl), "-_8");
  EXPECT_EQ(*Base64Decode("-_8=", Base64Form::kUrl), bytes);
}

TEST(CryptoTest, Base64DecodeIsStrictAndNamesTheOffendingByte) {
  struct Case {
    std::string in;
    Base64Form form;
    std::string want;  // decoded text, or the error message
    bool ok;
  };
  // The positions are zero-based. A missing symbol is reported at the start of its unfinished
  // group, as in "Zm9vYg", and a bad character at its own place.
  for (const Case& c : std::vector<Case>{
           {"Zm9v\r\nYmFy", Base64Form::kStd, "foobar", true},
           {"Zm9vYg", Base64Form::kStd, "illegal base64 data at input byte 4", false},
           {"Zm9v!", Base64Form::kStd, "illegal base64 data at input byte 4", false},
           {"Zg=", Base64Form::kStd, "illegal base64 data at input byte 3", false},
           {"Zg==x", Base64Form::kStd, "illegal base64 data at input byte 4", false},
           {"Z===", Base64Form::kStd, "illegal base64 data at input byte 1", false},
           {"Zg==", Base64Form::kRawStd, "illegal base64 data at input byte 2", false},
           {"Z", Base64Form::kRawStd, "illegal base64 data at input byte 0", false},
           {"-_8=", Base64Form::kStd, "illegal base64 data at input byte 0", false},
       }) {
    auto got = Base64Decode(c.in, c.form);
    // Stops here on a mismatch, because the next line reads either the value or the error
    // depending on `c.ok`.
    ASSERT_EQ(got.ok(), c.ok) << c.in;
    EXPECT_EQ(c.ok ? *got : got.error().Message(), c.want) << c.in;
  }
}

// Fork copies the parent's memory, the partly used pool included. Without the generation check,
// parent and child would both take the same next 16 bytes.
TEST(CryptoTest, ForkedChildNeverRepeatsItsParentsUuids) {
  (void)NewUuid();  // the parent now holds a batch
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    std::string u = NewUuid();
    (void)!::write(fds[1], u.data(), u.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  char buf[64] = {};
  ssize_t n = ::read(fds[0], buf, sizeof buf);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Also catches a child that died or wrote nothing, which would leave `buf` without a UUID to
  // compare.
  ASSERT_EQ(n, 36);
  // The parent draws only now, from the batch it held before the fork, so this is the very value a
  // stale child would have sent.
  EXPECT_NE(std::string(buf, 36), NewUuid());
}

TEST(CryptoTest, UuidsAreVersion4LowerCaseAndFresh) {
  std::set<std::string> seen;
  // More than one batch of the secure source.
  for (int i = 0; i < 200; ++i) {
    std::string u = NewUuid();
    ASSERT_EQ(u.size(), 36u);
    EXPECT_EQ(u[8], '-');
    EXPECT_EQ(u[14], '4') << u;
    // Character 19 opens the fourth group. Its top two bits are forced to 10, leaving only 8, 9, a
    // or b.
    EXPECT_NE(std::string("89ab").find(u[19]), std::string::npos) << u;
    for (char c : u) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << u;
    seen.insert(u);
  }
  EXPECT_EQ(seen.size(), 200u);

  uint8_t zero[16] = {};
  EXPECT_EQ(UuidFromBytes(zero), "00000000-0000-4000-8000-000000000000");
  uint8_t counting[16];
  for (int i = 0; i < 16; ++i) counting[i] = static_cast<uint8_t>(i);
  // Only bytes 6 and 8 differ from the input: 06 turns into 46 and 08 into 88.
  EXPECT_EQ(UuidFromBytes(counting), "00010203-0405-4607-8809-0a0b0c0d0e0f");
  FixedUuidGenerator fixed({"a", "b"});
  EXPECT_EQ(fixed.NewUuid(), "a");
  EXPECT_EQ(fixed.NewUuid(), "b");
  // The list is used up, so its last text comes again.
  EXPECT_EQ(fixed.NewUuid(), "b");
}

}  // namespace
}  // namespace tivrak
