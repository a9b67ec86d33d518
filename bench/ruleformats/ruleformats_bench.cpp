// The whole provider's schema, rule-format tables included, printed as "name value unit" lines.
//
// The provider is made as the plug-in makes it before its handshake (entry::NewProvider, which
// registers the products and builds both providers and the multiplexer at the first call) and
// served through the in-process protocol server, so the first schema call builds everything,
// the tables included, and converts, types and encodes the answer as the plug-in does.
// The answer is received as bytes (bench/server/schema_call.h). A first call happens once per
// process, so each sample is a fresh process and the figures are medians over the samples: what
// the providers cost before the handshake, the tables' own first build (a process of its own),
// the first and later schema calls against one serialisation of the finished answer, the
// answer's size against the 64 MiB Terraform accepts, a rules-builder read, and resident memory.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/server/measure.h"
#include "bench/server/schema_call.h"
#include "main/entry.h"
#include "main/products.h"
#include "provider/products/property/ruleformats/schema.h"
#include "tfplugin/proto/tfplugin6.grpc.pb.h"
#include "tfplugin/server/inprocess.h"

namespace {

namespace rf = tivrak::provider::products::property::ruleformats;
using Steady = std::chrono::steady_clock;
using tivrak::bench::InChild;
using tivrak::bench::Median;
using tivrak::bench::Ms;
using tivrak::bench::RssMB;

constexpr int kSamples = 11;

enum Figure {
  kTables,
  kProviders,
  kFirst,
  kLater,
  kSerialise,
  kRatio,
  kSize,
  kRead,
  kRssStart,
  kRssProviders,
  kRssSchema,
  kFigures
};
using Figures = std::array<double, kFigures>;

bool Tables(Figures& f) {
  const auto t0 = Steady::now();
  if (rf::FormatSchemas().empty()) return false;
  f[kTables] = Ms(Steady::now() - t0);
  return true;
}

bool Provider(Figures& f) {
  f[kRssStart] = RssMB();
  const auto t0 = Steady::now();
  std::shared_ptr<tivrak::tfplugin::server::ProviderServer> provider =
      tivrak::entry::NewProvider(tivrak::entry::RegisterProducts);
  f[kProviders] = Ms(Steady::now() - t0);
  f[kRssProviders] = RssMB();

  auto srv = tivrak::tfplugin::server::InProcessServer::Start(provider);
  if (!srv.ok()) return false;
  std::vector<double> calls;
  for (int i = 0; i < 6; ++i) calls.push_back(tivrak::bench::SchemaCall((*srv)->channel(), nullptr));
  // What the plug-in holds: the answers received here are let go.
  f[kRssSchema] = RssMB();
  std::string answer;
  if (*std::min_element(calls.begin(), calls.end()) < 0 || tivrak::bench::SchemaCall((*srv)->channel(), &answer) < 0) {
    return false;
  }
  f[kFirst] = calls.front();
  f[kLater] = Median(std::vector<double>(calls.begin() + 1, calls.end()));
  f[kSerialise] = tivrak::bench::SerialiseOnce(answer);
  f[kRatio] = f[kFirst] / f[kSerialise];
  f[kSize] = static_cast<double>(answer.size());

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
    if (!stub->ReadDataSource(&ctx, read, &resp).ok() || resp.diagnostics_size() > 0) return false;
    reads.push_back(Ms(Steady::now() - r0));
  }
  f[kRead] = Median(reads);
  return true;
}

}  // namespace

int main() {
  std::vector<Figures> samples;
  for (int i = 0; i < kSamples; ++i) {
    Figures f = InChild<Figures>(Provider);
    f[kTables] = InChild<Figures>(Tables)[kTables];
    if (f[kFirst] < 0 || f[kTables] < 0) {
      std::fprintf(stderr, "sample %d failed\n", i);
      return 1;
    }
    samples.push_back(f);
  }
  auto median = [&](Figure fig) {
    std::vector<double> v;
    for (const Figures& f : samples) v.push_back(f[fig]);
    return Median(v);
  };
  std::printf("formats %zu formats\n", rf::FormatSchemas().size());
  std::printf("samples %d processes\n", kSamples);
  std::printf("providers_before_handshake %.2f ms\n", median(kProviders));
  std::printf("tables_first_build %.2f ms\n", median(kTables));
  std::printf("schema_first_call %.2f ms\n", median(kFirst));
  std::printf("schema_later_call_median %.2f ms\n", median(kLater));
  std::printf("answer_serialise_once %.2f ms\n", median(kSerialise));
  std::printf("first_schema_call_vs_serialise %.2f ratio\n", median(kRatio));
  std::printf("answer_size %.0f bytes\n", median(kSize));
  std::printf("answer_size_vs_64MiB %.4f ratio\n", median(kSize) / (64.0 * 1024 * 1024));
  std::printf("rules_builder_read_median %.2f ms\n", median(kRead));
  std::printf("rss_start %.1f MB\n", median(kRssStart));
  std::printf("rss_after_providers %.1f MB\n", median(kRssProviders));
  std::printf("rss_after_schema_call %.1f MB\n", median(kRssSchema));
  std::printf("rss_growth_schema_call %.1f MB\n", median(kRssSchema) - median(kRssProviders));
  return 0;
}
