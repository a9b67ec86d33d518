// What the first schema answer of the whole provider costs, step by step, printed as "name value
// unit" lines: the products' registration, both providers and the multiplexer, the schemas they
// build, the value types the server derives and the encoding of the answer. Each sample is a
// fresh process (a first build happens once per process); the figures are medians. The costs
// that grow with the types are also given per attribute of the answer.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bench/server/measure.h"
#include "main/products.h"
#include "provider/core/registry/registry.h"
#include "provider/core/tivrak/provider.h"
#include "tfplugin/mux/mux.h"
#include "tfplugin/server/schema_wire.h"

namespace {

using namespace tivrak;
namespace server = tfplugin::server;
namespace value = tfplugin::value;
using Steady = std::chrono::steady_clock;
using tivrak::bench::InChild;
using tivrak::bench::Median;
using tivrak::bench::Ms;
using tivrak::bench::RssMB;

constexpr int kSamples = 7;

enum Figure { kRegister, kProviders, kSchema, kTypes, kEncode, kTotal, kAttributes, kTypesServed, kBytes, kHeld, kPieces, kRssStart, kRssProviders, kRssSchemas, kRss, kFigures };
using Figures = std::array<double, kFigures>;

// Attributes as the answer spells them out: a shared block counts wherever it appears.
double Attributes(const value::Block& b);
double Attributes(const std::vector<value::Attribute>& attrs) {
  double n = 0;
  for (const auto& a : attrs) n += 1 + (a.nested ? Attributes(a.nested->attributes) : 0);
  return n;
}
double Attributes(const value::Block& b) {
  double n = Attributes(b.attributes);
  for (const auto& nb : b.block_types) n += nb.block ? Attributes(*nb.block) : 0;
  return n;
}

bool Sample(Figures& f) {
  f[kRssStart] = RssMB();
  const auto t0 = Steady::now();
  entry::RegisterProducts();
  const auto t1 = Steady::now();
  // As the plug-in builds them (entry::NewProvider).
  auto subs = provider::registry::TakeSubproviders();
  auto typed = provider::core::NewFrameworkServer(subs);
  auto sdk = provider::core::NewProtoV6SDKProvider(std::move(subs));
  if (!sdk.ok()) return false;
  auto joined = tfplugin::mux::New(Context::Background(), {*sdk, std::move(typed)});
  if (!joined.ok()) return false;
  const auto t2 = Steady::now();
  f[kRssProviders] = RssMB();
  const server::GetProviderSchemaResponse s = (*joined)->GetProviderSchema(Context::Background(), {});
  const auto t3 = Steady::now();
  f[kRssSchemas] = RssMB();
  value::ImpliedTypes types;
  std::vector<value::Type> kept;
  for (const auto* m : {&s.resource_schemas, &s.data_source_schemas, &s.action_schemas}) {
    for (const auto& [name, sc] : *m) kept.push_back(types.Of(sc.block));
  }
  const auto t4 = Steady::now();
  const server::WireBytes wire = server::EncodeSchemaAnswer(s);
  const auto t5 = Steady::now();
  f[kRegister] = Ms(t1 - t0);
  f[kProviders] = Ms(t2 - t1);
  f[kSchema] = Ms(t3 - t2);
  f[kTypes] = Ms(t4 - t3);
  f[kEncode] = Ms(t5 - t4);
  f[kTotal] = Ms(t5 - t0);
  f[kAttributes] = 0;
  for (const auto* m : {&s.resource_schemas, &s.data_source_schemas, &s.action_schemas}) {
    for (const auto& [name, sc] : *m) f[kAttributes] += Attributes(sc.block);
  }
  f[kTypesServed] = static_cast<double>(s.resource_schemas.size() + s.data_source_schemas.size() + s.action_schemas.size());
  f[kBytes] = static_cast<double>(wire.size);
  // What the kept answer holds: a piece that appears many times is held once.
  std::set<const std::string*> pieces;
  f[kHeld] = 0;
  for (const auto& p : wire.pieces) {
    if (pieces.insert(p.get()).second) f[kHeld] += static_cast<double>(p->size());
  }
  f[kPieces] = static_cast<double>(wire.pieces.size());
  f[kRss] = RssMB();
  return true;
}

}  // namespace

int main() {
  std::vector<Figures> samples;
  for (int i = 0; i < kSamples; ++i) {
    samples.push_back(InChild<Figures>(Sample));
    if (samples.back()[kTotal] < 0) {
      std::fprintf(stderr, "sample %d failed\n", i);
      return 1;
    }
  }
  auto median = [&](Figure fig) {
    std::vector<double> v;
    for (const Figures& f : samples) v.push_back(f[fig]);
    return Median(v);
  };
  const double attrs = median(kAttributes);
  std::printf("schema_types %.0f types\n", median(kTypesServed));
  std::printf("schema_attributes %.0f attributes\n", attrs);
  std::printf("schema_register_products %.2f ms\n", median(kRegister));
  std::printf("schema_build_providers %.2f ms\n", median(kProviders));
  std::printf("schema_provider_schemas %.2f ms\n", median(kSchema));
  std::printf("schema_value_types %.2f ms\n", median(kTypes));
  std::printf("schema_encode %.2f ms\n", median(kEncode));
  std::printf("schema_first_answer_total %.2f ms\n", median(kTotal));
  std::printf("schema_us_per_attribute %.3f us\n", median(kTotal) * 1000 / attrs);
  std::printf("schema_answer_size %.0f bytes\n", median(kBytes));
  std::printf("schema_answer_held %.0f bytes\n", median(kHeld));
  std::printf("schema_answer_pieces %.0f pieces\n", median(kPieces));
  std::printf("schema_bytes_per_attribute %.1f bytes\n", median(kBytes) / attrs);
  std::printf("schema_rss_start %.1f MB\n", median(kRssStart));
  std::printf("schema_rss_after_providers %.1f MB\n", median(kRssProviders));
  std::printf("schema_rss_after_schemas %.1f MB\n", median(kRssSchemas));
  std::printf("schema_rss_after %.1f MB\n", median(kRss));
  std::printf("schema_rss_growth_per_type %.1f KB\n", (median(kRss) - median(kRssStart)) * 1024 / median(kTypesServed));
  return 0;
}
