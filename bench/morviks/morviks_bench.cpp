// Plan-time hashing of a 200 MB code bundle of 20,000 entries. The bundle is written to disk
// once, streamed; the hash is then taken in this process, and by the plug-in binary while it
// plans a function whose stored hash differs. A plan of a small bundle, run first, is the
// baseline the plug-in's start costs. Prints the times, the throughput and the peak memory of
// both: streaming keeps either far below the bundle's size. Under the sanitizers, freed memory
// waits in the allocator's quarantine (ASAN_OPTIONS=quarantine_size_mb=0 shows the live figure).
#include <archive.h>
#include <archive_entry.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/morviks/bundle.h"
#include "provider/products/morviks/testsupport/bundles.h"
#include "provider/products/morviks/testsupport/fake_morviks.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/tfdriver/driver.h"

namespace {

namespace fp = tivrak::testing::fakeplatform;
namespace morviks = tivrak::provider::products::morviks;
using nlohmann::json;

constexpr int kEntries = 20000;
constexpr size_t kEntrySize = 10 * 1024 * 1024 / 1024;  // 10 KiB: 20,000 of them make 200 MB

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

long PeakKiB(int who) {
  rusage ru{};
  getrusage(who, &ru);
  return ru.ru_maxrss;
}

// Incompressible content, so the bundle on disk is as large as its entries.
void Fill(std::string& buf, uint64_t& state) {
  for (size_t i = 0; i + 8 <= buf.size(); i += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::memcpy(&buf[i], &state, 8);
  }
}

bool WriteBundle(const std::string& path) {
  struct archive* a = archive_write_new();
  archive_write_add_filter_gzip(a);
  archive_write_set_filter_option(a, "gzip", "compression-level", "1");
  archive_write_set_format_pax_restricted(a);
  if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) return false;
  std::string data(kEntrySize, '\0');
  uint64_t state = 88172645463325252ull;
  for (int i = 0; i < kEntries; ++i) {
    Fill(data, state);
    struct archive_entry* e = archive_entry_new();
    const std::string name = "lib/module" + std::to_string(i % 97) + "/file" + std::to_string(i) + ".js";
    archive_entry_set_pathname(e, name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
    archive_write_header(a, e);
    archive_write_data(a, data.data(), data.size());
    archive_entry_free(e);
  }
  const bool ok = archive_write_close(a) == ARCHIVE_OK;
  archive_write_free(a);
  return ok;
}

}  // namespace

int main() {
  const std::string dir = (std::filesystem::temp_directory_path() / ("morviks-bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  const std::string big = dir + "/big.tgz", small = dir + "/small.tgz";
  if (!WriteBundle(big)) {
    std::fprintf(stderr, "cannot write %s\n", big.c_str());
    return 1;
  }
  {
    std::FILE* f = std::fopen(small.c_str(), "wb");
    const std::string bytes = morviks::testsupport::Bundle({{"main.js", "export function onClientRequest() {}"}});
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  const double size_mb = static_cast<double>(std::filesystem::file_size(big)) / 1e6;

  // In this process.
  const long rss_before = PeakKiB(RUSAGE_SELF);
  auto t0 = std::chrono::steady_clock::now();
  auto file = morviks::OpenFile(big);
  auto hash = file.ok() ? morviks::GetSHAFromBundle(**file) : tivrak::Result<std::string>(file.error());
  const double in_process = Seconds(std::chrono::steady_clock::now() - t0);
  const long rss_growth = PeakKiB(RUSAGE_SELF) - rss_before;
  if (!hash.ok()) {
    std::fprintf(stderr, "hash failed: %s\n", hash.error().Message().c_str());
    return 1;
  }

  // Through the plug-in: a function whose platform version is the small bundle, planned against
  // the small file (baseline) and then against the big one.
  fp::FakePlatform platform;
  morviks::testsupport::FakeMorviks api(platform);
  const int64_t id = api.AddFunction("bench", 42, 100);
  api.AddVersion(id, morviks::testsupport::Bundle({{"main.js", "export function onClientRequest() {}"}}));
  tivrak::tfdriver::Driver d(PLUGIN_BINARY);
  d.Env("TIVRAK_HOST", platform.host())
      .Env("TIVRAK_CLIENT_TOKEN", platform.credentials().client_token)
      .Env("TIVRAK_CLIENT_SECRET", platform.credentials().client_secret)
      .Env("TIVRAK_ACCESS_TOKEN", platform.credentials().access_token)
      .Env("SSL_CERT_FILE", fp::FakePlatform::ca_file());
  auto config = [&](const std::string& bundle) {
    json fn{{"name", "bench"}, {"group_id", "42"}, {"resource_tier_id", 100}, {"local_bundle", bundle}};
    return json{{"provider", {{"tivrak", json::object()}}}, {"resource", {{"tivrak_morvik", {{"fn", fn}}}}}}.dump();
  };
  auto imported = d.Import(config(small), "tivrak_morvik.fn", std::to_string(id));
  if (!imported.ok()) {
    std::fprintf(stderr, "%s\n", imported.Report().c_str());
    return 1;
  }
  auto t1 = std::chrono::steady_clock::now();
  auto baseline = d.Plan(config(small));
  auto t2 = std::chrono::steady_clock::now();
  const long plugin_before = PeakKiB(RUSAGE_CHILDREN);
  auto planned = d.Plan(config(big));
  auto t3 = std::chrono::steady_clock::now();
  if (!baseline.ok() || !planned.ok() || planned.FindChange("tivrak_morvik.fn") == nullptr) {
    std::fprintf(stderr, "%s\n%s\n", baseline.Report().c_str(), planned.Report().c_str());
    return 1;
  }
  const double plugin = Seconds(t3 - t2) - Seconds(t2 - t1);
  std::printf("bundle %.0f MB, %d entries\n", size_mb, kEntries);
  std::printf("hash_in_process %.2f s, %.0f MB/s, peak rss growth %ld KiB\n", in_process, size_mb / in_process,
              rss_growth);
  std::printf("plan_small_bundle %.2f s\n", Seconds(t2 - t1));
  std::printf("plan_200mb_bundle %.2f s (hashing %.2f s, %.0f MB/s)\n", Seconds(t3 - t2), plugin,
              plugin > 0 ? size_mb / plugin : 0.0);
  // The largest plug-in process: the plans of the small bundle, then with the 200 MB one.
  std::printf("plugin_peak_rss_small_bundle %ld KiB\n", plugin_before);
  std::printf("plugin_peak_rss %ld KiB\n", PeakKiB(RUSAGE_CHILDREN));
  std::filesystem::remove_all(dir);
  return 0;
}
