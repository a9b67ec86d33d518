// 100 reporting groups read through the test driver against the plug-in binary, with Terraform's
// default parallelism of 10: the refresh walk (one ReadResource per group), the plan walk (refresh
// and plan), and 100 group data sources. Prints total times and the plug-in's peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "provider/products/reportinggroups/testsupport/fake_api.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/tfdriver/driver.h"

namespace {

namespace fp = tivrak::testing::fakeplatform;
using tivrak::provider::products::reportinggroups::testsupport::FakeAPI;

// The names printed at the end spell out 100 as text, so a new count here has to be carried over
// to them by hand.
constexpr int kGroups = 100;

double Millis(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The largest resident set of any plug-in process that has ended so far.
long PeakChildKiB() {
  rusage ru{};
  // With RUSAGE_CHILDREN, ru_maxrss is the maximum over the children already waited for, not their
  // sum, and Linux gives it in KiB. One figure therefore covers the apply, refresh, plan and data
  // source runs together.
  getrusage(RUSAGE_CHILDREN, &ru);
  return ru.ru_maxrss;
}

}  // namespace

int main() {
  fp::FakePlatform platform;
  FakeAPI api(platform);
  tivrak::tfdriver::Options options;
  options.parallelism = 10;
  tivrak::tfdriver::Driver d(PLUGIN_BINARY, options);
  d.Env("TIVRAK_HOST", platform.host())
      .Env("TIVRAK_CLIENT_TOKEN", platform.credentials().client_token)
      .Env("TIVRAK_CLIENT_SECRET", platform.credentials().client_secret)
      .Env("TIVRAK_ACCESS_TOKEN", platform.credentials().access_token)
      .Env("SSL_CERT_FILE", fp::FakePlatform::ca_file());

  std::string resources, data;
  for (int i = 0; i < kGroups; ++i) {
    const std::string n = std::to_string(i);
    // JSON allows no trailing comma, so the separator goes before each entry but the first. The
    // two code ids come from ranges that do not meet below 4,000 groups, one with the cpc_ prefix
    // and one bare: i = 7 gives "cpc_1007" and "5007".
    resources += std::string(i ? "," : "") + R"("g)" + n + R"(":{"reporting_group_name":"group )" + n +
                 R"(","access_group":{"contract_id":"ctr_1-ABC","group_id":"grp_18385"},)"
                 R"("contract":{"contract_id":"ctr_1-ABC","cp_codes":[{"cp_code_id":"cpc_)" + std::to_string(1000 + i) +
                 R"("},{"cp_code_id":")" + std::to_string(5000 + i) + R"("}]}})";
    // The ids are computed as 100 to 199, not taken from the apply's result, so the data sources
    // depend on the created groups being numbered from 100.
    data += std::string(i ? "," : "") + R"("d)" + n + R"(":{"reporting_group_id":)" + std::to_string(100 + i) + "}";
  }
  const std::string cfg = R"({"provider":{"tivrak":{}},"resource":{"tivrak_reportinggroups_group":{)" + resources + "}}}";
  const std::string data_cfg = R"({"provider":{"tivrak":{}},"data":{"tivrak_reportinggroups_group":{)" + data + "}}}";

  auto t0 = std::chrono::steady_clock::now();
  // The apply has to come first: it creates the groups that the later steps read.
  auto created = d.Apply(cfg);
  auto t1 = std::chrono::steady_clock::now();
  if (!created.ok()) {
    std::fprintf(stderr, "%s\n", created.Report().c_str());
    return 1;
  }
  auto refreshed = d.Refresh(cfg);
  auto t2 = std::chrono::steady_clock::now();
  auto planned = d.Plan(cfg);
  auto t3 = std::chrono::steady_clock::now();
  // An unchanged configuration must plan to nothing; a leftover change would mean the timed plan
  // did other work than intended.
  if (!refreshed.ok() || !planned.Empty()) {
    std::fprintf(stderr, "%s\n%s\n", refreshed.Report().c_str(), planned.Report().c_str());
    return 1;
  }
  // Taken after the plan, so that the difference printed below counts the data source run's
  // requests alone.
  size_t before = platform.RequestCount();
  // A driver of its own keeps the groups out of this run's state; applying a configuration without
  // them through the first driver would plan their removal.
  tivrak::tfdriver::Driver reader(PLUGIN_BINARY, options);
  reader.Env("TIVRAK_HOST", platform.host())
      .Env("TIVRAK_CLIENT_TOKEN", platform.credentials().client_token)
      .Env("TIVRAK_CLIENT_SECRET", platform.credentials().client_secret)
      .Env("TIVRAK_ACCESS_TOKEN", platform.credentials().access_token)
      .Env("SSL_CERT_FILE", fp::FakePlatform::ca_file());
  auto t4 = std::chrono::steady_clock::now();
  auto read = reader.Apply(data_cfg);
  auto t5 = std::chrono::steady_clock::now();
  if (!read.ok()) {
    std::fprintf(stderr, "%s\n", read.Report().c_str());
    return 1;
  }
  std::printf("create_100_groups_total %.1f ms\n", Millis(t1 - t0));
  std::printf("refresh_100_groups_total %.1f ms\n", Millis(t2 - t1));
  // This is a share of wall time, not the latency of one read: 500 ms in total prints 5.00 ms,
  // though with ten reads at once each may take about 50 ms.
  std::printf("refresh_per_group %.2f ms\n", Millis(t2 - t1) / kGroups);
  std::printf("plan_100_groups_total %.1f ms\n", Millis(t3 - t2));
  std::printf("data_source_100_groups_total %.1f ms\n", Millis(t5 - t4));
  std::printf("data_source_requests %zu requests\n", platform.RequestCount() - before);
  std::printf("plugin_peak_rss %ld KiB\n", PeakChildKiB());
  return 0;
}
