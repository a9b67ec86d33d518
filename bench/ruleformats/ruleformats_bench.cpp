// The whole provider's schema, rule-format tables included, printed as "name value unit" lines.
//
// The providers are built as the plug-in builds them before its handshake (the product list, both
// providers, the multiplexer) and served through the in-process protocol server, so the first
// schema call builds the tables and converts, types and encodes the answer as the plug-in does.
// The answer is received as bytes (bench/server/schema_call.h). Figures: what the providers cost
// before the handshake, the tables' own first build (in a child process, apart from the rest),
// the first and later schema calls against one serialisation of the finished answer, the
// answer's size against the 64 MiB Terraform accepts, a rules-builder read, and resident memory.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/server/schema_call.h"
#include "main/products.h"
#include "provider/core/registry/registry.h"
#include "provider/core/tivrak/provider.h"
#include "provider/products/property/ruleformats/schema.h"
#include "tfplugin/mux/mux.h"
#include "tfplugin/proto/tfplugin6.grpc.pb.h"
#include "tfplugin/server/inprocess.h"

namespace {

namespace rf = tivrak::provider::products::property::ruleformats;
using Steady = std::chrono::steady_clock;

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double RssMB() {
  std::ifstream f("/proc/self/status");
  std::string key;
  while (f >> key) {
    if (key == "VmRSS:") {
      long kib;
      f >> kib;
      return kib / 1024.0;
    }
    f.ignore(1 << 20, '\n');
  }
  return -1;
}

// The tables' first build, in a fresh process: here they are built inside the first schema call.
double TablesFirstBuildMs() {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const auto t0 = Steady::now();
    const size_t formats = rf::FormatSchemas().size();
    const double ms = formats ? Ms(Steady::now() - t0) : -1;
    (void)!::write(fds[1], &ms, sizeof ms);
    ::_exit(0);
  }
  ::close(fds[1]);
  double ms = -1;
  if (::read(fds[0], &ms, sizeof ms) != sizeof ms) ms = -1;
  ::close(fds[0]);
  int status;
  ::waitpid(pid, &status, 0);
  return ms;
}

}  // namespace

int main() {
  namespace core = tivrak::provider::core;
  const double tables_ms = TablesFirstBuildMs();
  const double rss_start = RssMB();

  const auto t0 = Steady::now();
  tivrak::entry::RegisterProducts();
  auto sdk = core::NewProtoV6SDKProvider(tivrak::provider::registry::Subproviders());
  if (!sdk.ok()) return 1;
  auto joined = tivrak::tfplugin::mux::New(tivrak::Context::Background(),
                                           {*sdk, core::NewFrameworkServer(tivrak::provider::registry::Subproviders())});
  if (!joined.ok()) return 1;
  const double providers_ms = Ms(Steady::now() - t0);
  const double rss_providers = RssMB();

  auto srv = tivrak::tfplugin::server::InProcessServer::Start(*joined);
  if (!srv.ok()) {
    std::fprintf(stderr, "%s\n", srv.error().Message().c_str());
    return 1;
  }
  std::vector<double> calls;
  for (int i = 0; i < 6; ++i) calls.push_back(tivrak::bench::SchemaCall((*srv)->channel(), nullptr));
  // What the plug-in holds: the answers received here are let go.
  const double rss_schema = RssMB();
  std::string answer;
  if (*std::min_element(calls.begin(), calls.end()) < 0 || tivrak::bench::SchemaCall((*srv)->channel(), &answer) < 0) {
    std::fprintf(stderr, "schema call failed\n");
    return 1;
  }
  const double serialise = tivrak::bench::SerialiseOnce(answer);

  // A rules-builder read: its configuration and state are converted across every format's blocks.
  auto stub = tfplugin6::Provider::NewStub((*srv)->channel());
  tfplugin6::ReadDataSource::Request read;
  read.set_type_name("tivrak_property_rules_builder");
  read.mutable_config()->set_json("{\"" + rf::FormatSchemas().back().tables->key + "\":[{\"name\":\"default\"}]}");
  std::vector<double> reads;
  for (int i = 0; i < 9; ++i) {
    grpc::ClientContext ctx;
    tfplugin6::ReadDataSource::Response resp;
    const auto r0 = Steady::now();
    if (!stub->ReadDataSource(&ctx, read, &resp).ok() || resp.diagnostics_size() > 0) {
      std::fprintf(stderr, "rules builder read failed\n");
      return 1;
    }
    reads.push_back(Ms(Steady::now() - r0));
  }
  std::sort(reads.begin(), reads.end());
  std::vector<double> later(calls.begin() + 1, calls.end());
  std::sort(later.begin(), later.end());

  std::printf("formats %zu formats\n", rf::FormatSchemas().size());
  std::printf("providers_before_handshake %.2f ms\n", providers_ms);
  std::printf("tables_first_build %.2f ms\n", tables_ms);
  std::printf("schema_first_call %.2f ms\n", calls.front());
  std::printf("schema_later_call_median %.2f ms\n", later[later.size() / 2]);
  std::printf("answer_serialise_once %.2f ms\n", serialise);
  std::printf("first_schema_call_vs_serialise %.2f ratio\n", calls.front() / serialise);
  std::printf("answer_size %zu bytes\n", answer.size());
  std::printf("answer_size_vs_64MiB %.4f ratio\n", static_cast<double>(answer.size()) / (64.0 * 1024 * 1024));
  std::printf("rules_builder_read_median %.2f ms\n", reads[reads.size() / 2]);
  std::printf("rss_start %.1f MB\n", rss_start);
  std::printf("rss_after_providers %.1f MB\n", rss_providers);
  std::printf("rss_after_schema_call %.1f MB\n", rss_schema);
  std::printf("rss_growth_schema_call %.1f MB\n", rss_schema - rss_providers);
  return 0;
}
