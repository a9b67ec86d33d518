// A zone of 5,000 record sets of five types refreshed through the plug-in binary with 10 calls in
// parallel (Terraform's default), then planned. The record sets are on the platform and in the
// state already, so the refresh walk is measured alone. Prints the total time, the refresh calls
// per second and the plug-in's peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/dns/testsupport/fake_dns.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/tfdriver/driver.h"

namespace {

namespace fp = tivrak::testing::fakeplatform;
using nlohmann::json;
using tivrak::provider::products::dns::testsupport::FakeDNS;
using tivrak::provider::products::dns::testsupport::RecordSet;

constexpr int kRecordSets = 5000;
constexpr const char* kZone = "bench.example.com";

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The largest resident set of any plug-in process that has ended so far.
long PeakChildKiB() {
  rusage ru{};
  getrusage(RUSAGE_CHILDREN, &ru);
  return ru.ru_maxrss;
}

// Record set `i`: its configuration, and the record set as the platform holds it.
std::pair<json, RecordSet> Record(int i) {
  const std::string n = std::to_string(i);
  const std::string name = "host" + n + "." + kZone;
  json cfg = {{"zone", kZone}, {"name", name}, {"ttl", 300}};
  RecordSet set{name, "", 300, {}};
  switch (i % 5) {
    case 0:
      cfg["recordtype"] = set.type = "A";
      cfg["target"] = {"192.0.2." + std::to_string(i % 250), "198.51.100." + std::to_string(i % 250)};
      set.rdata = cfg["target"].get<std::vector<std::string>>();
      break;
    case 1:
      cfg["recordtype"] = set.type = "AAAA";
      cfg["target"] = {"2001:db8::" + std::to_string(i % 9000)};
      set.rdata = cfg["target"].get<std::vector<std::string>>();
      break;
    case 2:
      cfg["recordtype"] = set.type = "TXT";
      cfg["target"] = {"v=spf1 include:_spf.example.net ~all", "record " + n};
      set.rdata = {R"("record" ")" + n + R"(")", R"("v=spf1" "include:_spf.example.net" "~all")"};
      break;
    case 3:
      cfg["recordtype"] = set.type = "CNAME";
      cfg["target"] = {"target" + n + ".example.net"};
      set.rdata = {"target" + n + ".example.net."};
      break;
    default:
      cfg["recordtype"] = set.type = "MX";
      cfg["priority"] = 10;
      cfg["priority_increment"] = 10;
      cfg["target"] = {"mx1.example.net.", "mx2.example.net."};
      set.rdata = {"10 mx1.example.net.", "20 mx2.example.net."};
      break;
  }
  return {cfg, set};
}

}  // namespace

int main() {
  fp::FakePlatform platform;
  FakeDNS api(platform);
  api.AddZone(kZone);
  tivrak::tfdriver::Options options;
  options.parallelism = 10;
  tivrak::tfdriver::Driver d(PLUGIN_BINARY, options);
  d.Env("TIVRAK_HOST", platform.host())
      .Env("TIVRAK_CLIENT_TOKEN", platform.credentials().client_token)
      .Env("TIVRAK_CLIENT_SECRET", platform.credentials().client_secret)
      .Env("TIVRAK_ACCESS_TOKEN", platform.credentials().access_token)
      .Env("SSL_CERT_FILE", fp::FakePlatform::ca_file());

  json resources = json::object();
  for (int i = 0; i < kRecordSets; ++i) {
    auto [cfg, set] = Record(i);
    const std::string key = "r" + std::to_string(i);
    json state = cfg;
    state["id"] = std::string(kZone) + "#" + set.name + "#" + set.type;
    tivrak::tfdriver::ObjectState object;
    object.address = "tivrak_dns_record." + key;
    object.type = "tivrak_dns_record";
    object.attributes_json = state.dump();
    d.state().Set(std::move(object));
    api.PutRecordSet(kZone, std::move(set));
    resources[key] = std::move(cfg);
  }
  const std::string config =
      json{{"provider", {{"tivrak", json::object()}}}, {"resource", {{"tivrak_dns_record", resources}}}}
          .dump();

  const size_t before = platform.RequestCount();
  auto t0 = std::chrono::steady_clock::now();
  auto refreshed = d.Refresh(config);
  auto t1 = std::chrono::steady_clock::now();
  if (!refreshed.ok()) {
    std::fprintf(stderr, "%s\n", refreshed.Report().c_str());
    return 1;
  }
  const size_t requests = platform.RequestCount() - before;
  auto planned = d.Plan(config);
  auto t2 = std::chrono::steady_clock::now();
  if (!planned.Empty()) {
    std::fprintf(stderr, "%s\n", planned.Report().c_str());
    return 1;
  }
  const double refresh = Seconds(t1 - t0);
  std::printf("refresh_5000_record_sets_total %.0f ms\n", refresh * 1000);
  std::printf("refresh_calls_per_second %.0f calls/s\n", kRecordSets / refresh);
  std::printf("refresh_api_requests %zu requests\n", requests);
  std::printf("plan_5000_record_sets_total %.0f ms\n", Seconds(t2 - t1) * 1000);
  std::printf("plugin_peak_rss %ld KiB\n", PeakChildKiB());
  return 0;
}
