// The bundle hash over fixtures built in memory, and the helpers that pick a function's latest
// version and word its validation results.
#include "provider/products/morviks/bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "apiclient/morviks/types.h"
#include "apiclient/http/message.h"
#include "base/crypto.h"
#include "provider/products/morviks/testsupport/bundles.h"

namespace tivrak::provider::products::morviks {
namespace {

namespace api = apiclient::morviks;
using testsupport::Bundle;
using testsupport::Gzip;
using testsupport::Tar;
using testsupport::TarEntry;

// Listed out of name order, so a hash that skipped the sorting would not match the expected
// digest.
const std::vector<TarEntry> kAB = {{"main.js", "export function onClientRequest() {}"}, {"bundle.json", "{}"}};

// A failed hash is recorded without stopping the test, and "" is returned so that the comparison
// at the call can still run.
std::string Hash(const std::string& bytes) {
  Result<std::string> h = GetSHAFromBundleBytes(bytes);
  EXPECT_TRUE(h.ok()) << h.error().Message();
  return h.ok() ? *h : "";
}

// The expected text puts bundle.json before main.js although the archive stores them the other way
// round. An archive without entries feeds nothing to the outer digest, which leaves the digest of
// no bytes.
TEST(BundleHash, IsTheDigestOverSortedNamesAndEntryDigests) {
  // Spelled out once, so the format itself is pinned: name bytes, then the raw entry digest.
  const std::string expected =
      Sha256Hex("bundle.json" + Sha256("{}") + "main.js" + Sha256("export function onClientRequest() {}"));
  EXPECT_EQ(Hash(Bundle(kAB)), expected);
  EXPECT_EQ(Hash(Bundle({})), Sha256Hex("")) << "an archive of only its end marker";
}

// Bundles that must hash alike, and bundles that must not.
TEST(BundleHash, EqualAndDifferentBundles) {
  const std::string base = Hash(Bundle(kAB));
  // The bare archive is the common input for the compression cases, so those differ from the base
  // only in what surrounds the same tar bytes.
  const std::string tar = Tar(kAB);
  struct Case {
    const char* what;
    std::string bundle;
    bool same;
  };
  // The split at byte 700 is no multiple of tar's 512-byte block (512 + 188), so one block has to
  // be put together from both members. The extra-member case is the opposite one: a complete
  // archive followed by another, whose entry must count.
  const std::vector<Case> cases = {
      {"entries in another order", Bundle({kAB[1], kAB[0]}), true},
      {"another compression level", Gzip(tar, 1), true},
      {"no compression at all", Gzip(tar, 0), true},
      {"bytes after the end marker", Gzip(tar + std::string("trailing bytes that are no tar header")), true},
      {"the tar archive split over two gzip members",
       Gzip(tar.substr(0, 700)) + Gzip(tar.substr(700)), true},
      {"one entry's content changed", Bundle({kAB[0], {"bundle.json", "{ }"}}), false},
      {"an empty directory added", Bundle({kAB[0], kAB[1], {"lib/", "", true}}), false},
      {"a name given a leading ./", Bundle({{"./main.js", kAB[0].data}, kAB[1]}), false},
      {"a second gzip member with one more entry", Bundle(kAB) + Bundle({{"extra.js", "1"}}), false},
  };
  for (const Case& c : cases) {
    if (c.same) {
      EXPECT_EQ(Hash(c.bundle), base) << c.what;
    } else {
      EXPECT_NE(Hash(c.bundle), base) << c.what;
    }
  }
}

TEST(BundleHash, EveryGzipMemberCounts) {
  // Two bundles joined: the same entries as one bundle holding both, whatever the order.
  const std::string joined = Bundle({kAB[0]}) + Bundle({kAB[1]});
  // Entries from all members are gathered before the sort, so the way they are spread over members
  // leaves no trace in the hash.
  EXPECT_EQ(Hash(joined), Hash(Bundle(kAB)));
  EXPECT_EQ(Hash(Bundle({kAB[1]}) + Bundle({kAB[0]})), Hash(joined));
  // A change in the second member is a change of the bundle.
  EXPECT_NE(Hash(Bundle({kAB[0]}) + Bundle({{"bundle.json", "{\"v\":2}"}})), Hash(joined));
}

// The two entries named a.js can be told apart only by digest, so sorting by name alone could
// leave them in archive order. The last check shows that both contents count: "1" with "2" differs
// from "1" twice.
TEST(BundleHash, DuplicateNamesHashAlikeInAnyOrder) {
  const std::string one = Bundle({{"a.js", "1"}, {"a.js", "2"}, {"b.js", "3"}});
  const std::string other = Bundle({{"b.js", "3"}, {"a.js", "2"}, {"a.js", "1"}});
  EXPECT_EQ(Hash(one), Hash(other));
  EXPECT_NE(Hash(one), Hash(Bundle({{"a.js", "1"}, {"a.js", "1"}, {"b.js", "3"}})));
}

TEST(BundleHash, UnreadableBundlesAreErrorsNeverHashes) {
  const std::string tar = Tar(kAB);
  const std::string gz = Gzip(tar);
  struct Case {
    const char* what;
    std::string bundle;
    std::string message;
  };
  // The prefix of each message tells which layer must refuse the bundle: "gzip:" for the wrapper,
  // "archive/tar:" for what it contains. The cut at byte 600 (512 + 88) ends the tar archive
  // inside a block while its gzip wrapper stays whole, so only the tar layer can notice.
  const std::vector<Case> cases = {
      {"not gzip", "plain text, not gzip", "gzip: invalid header"},
      {"an uncompressed tar archive", tar, "gzip: invalid header"},
      {"empty input", "", "gzip: unexpected EOF"},
      {"gzip of plain text", Gzip("just some text that is not a tar archive\n"), "archive/tar:"},
      {"a truncated tar archive", Gzip(tar.substr(0, 600)), "archive/tar:"},
      {"a truncated gzip stream", gz.substr(0, gz.size() / 2), "gzip: unexpected EOF"},
      {"a second member that is not gzip", gz + "garbage", "gzip: invalid header"},
      {"a second member that is no tar archive", gz + Gzip("text\n"), "archive/tar:"},
  };
  for (const Case& c : cases) {
    Result<std::string> h = GetSHAFromBundleBytes(c.bundle);
    // Stops the test at an unexpected hash, because the next line reads an error that would not be
    // there.
    ASSERT_FALSE(h.ok()) << c.what << " hashed as " << *h;
    EXPECT_NE(h.error().Message().find(c.message), std::string::npos) << c.what << ": " << h.error().Message();
  }
}

// A source that fails part-way, as a file on a failing disk does.
class FailingReader final : public apiclient::http::Reader {
 public:
  // `good` must not exceed the length of `bytes`, since the copy in `Read` is bounded by `good`
  // alone.
  FailingReader(std::string bytes, size_t good) : bytes_(std::move(bytes)), good_(good) {}
  Result<size_t> Read(char* buf, size_t n) override {
    if (pos_ >= good_) return Error::New("read error: input/output error");
    // At most 100 bytes a call, so the code under test has to refill its input instead of getting
    // the bundle in one piece. With `good` at 250 the calls give 100, 100 and 50 bytes, and then
    // the error.
    const size_t k = std::min({n, good_ - pos_, size_t{100}});
    std::memcpy(buf, bytes_.data() + pos_, k);
    pos_ += k;
    return k;
  }

 private:
  std::string bytes_;
  size_t good_, pos_ = 0;
};

TEST(BundleHash, AFailingSourceIsItsErrorAtAnyPoint) {
  const std::string bundle = Bundle({{"main.js", std::string(5000, 'x')}, {"lib/a.js", "a"}});
  // Each point stops a different step. After 0 bytes the very first fill fails; after 1 byte the
  // second magic byte is missing and the read for it fails; after 10 the magic has passed and
  // decompression runs dry. One byte short of the end, the gzip trailer is still incomplete, so
  // even a fully read tar archive gives no hash.
  for (size_t good : {size_t{0}, size_t{1}, size_t{10}, bundle.size() / 2, bundle.size() - 1}) {
    FailingReader r(bundle, good);
    Result<std::string> h = GetSHAFromBundle(r);
    ASSERT_FALSE(h.ok()) << "failing after " << good << " bytes hashed as " << *h;
    // Compared whole, not searched for a part: the source's message must come through the gzip and
    // tar layers without a prefix.
    EXPECT_EQ(h.error().Message(), "read error: input/output error") << good;
  }
}

TEST(BundleHash, HashTarFilesKeepsArchiveOrderAndEveryEntry) {
  // Neither sorted nor limited to files, so sorting inside `HashTarFiles` or dropping the
  // directory would show.
  apiclient::http::BytesReader r(Tar({{"z.js", "z"}, {"dir/", "", true}, {"a.js", "a"}}));
  Result<std::vector<BundleFile>> files = HashTarFiles(r);
  ASSERT_TRUE(files.ok()) << files.error().Message();
  // Must hold before the entries are indexed below.
  ASSERT_EQ(files->size(), 3u);
  EXPECT_EQ((*files)[0].name, "z.js");
  EXPECT_EQ((*files)[1].name, "dir/");
  EXPECT_EQ((*files)[1].digest, Sha256(""));
  EXPECT_EQ((*files)[2].digest, Sha256("a"));
}

// Builds a response from pairs of version and creation time, keeping their order, which the case
// of equal times depends on.
api::ListMorvikVersionsResponse Versions(std::vector<std::pair<std::string, std::string>> list) {
  api::ListMorvikVersionsResponse r;
  for (auto& [version, created] : list) {
    api::MorvikVersion v;
    v.Version = version;
    v.CreatedTime = created;
    r.MorvikVersions.push_back(v);
  }
  return r;
}

TEST(LatestVersion, ByCreationTime) {
  struct Case {
    const char* what;
    api::ListMorvikVersionsResponse versions;
    std::string want;
  };
  // In the zone case 11:30 at +02:00 is 09:30 UTC, earlier than 10:00 UTC, so "utc" wins;
  // comparing the texts would have picked "east". With equal times "a" stays, because a later
  // entry replaces it only when strictly newer.
  const std::vector<Case> cases = {
      {"none", Versions({}), ""},
      {"latest is not last", Versions({{"1", "2024-01-01T00:00:00Z"}, {"3", "2024-03-01T00:00:00Z"},
                                        {"2", "2024-02-01T00:00:00Z"}}), "3"},
      {"equal times: first listed", Versions({{"a", "2024-01-01T00:00:00Z"}, {"b", "2024-01-01T00:00:00Z"}}), "a"},
      {"zones compared as instants",
       Versions({{"utc", "2024-01-01T10:00:00Z"}, {"east", "2024-01-01T11:30:00+02:00"}}), "utc"},
  };
  for (const Case& c : cases) {
    Result<std::string> got = GetLatestMorvikIDBundleVersion(c.versions);
    ASSERT_TRUE(got.ok()) << c.what;
    EXPECT_EQ(*got, c.want) << c.what;
  }
  // The malformed time sits between two good ones, and the last is the newest: the call must fail
  // rather than skip the entry and answer "3".
  EXPECT_FALSE(GetLatestMorvikIDBundleVersion(
                   Versions({{"1", "2024-01-01T00:00:00Z"}, {"2", "yesterday"}, {"3", "2025-01-01T00:00:00Z"}}))
                   .ok());
}

TEST(ValidationTexts, WarningsAsJSONAndErrorsAsAList) {
  api::ValidateBundleResponse r;
  r.Warnings = std::vector<api::ValidationIssue>{{"W", "a<b"}, {"X", "m & n"}};
  Result<std::vector<std::string>> texts = ConvertWarningsToListOfStrings(r);
  ASSERT_TRUE(texts.ok());
  EXPECT_EQ(*texts, (std::vector<std::string>{R"({"type":"W","message":"a\u003cb"})",
                                              R"({"type":"X","message":"m \u0026 n"})"}));
  // No warnings is an empty list, not an error.
  EXPECT_TRUE(ConvertWarningsToListOfStrings(api::ValidateBundleResponse{})->empty());
  EXPECT_EQ(FormatIssues({{"t1", "m1"}, {"t2", "m2"}}), "[{t1 m1} {t2 m2}]");
}

}  // namespace
}  // namespace tivrak::provider::products::morviks
