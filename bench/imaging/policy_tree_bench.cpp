// The image policy data source's schema: its attribute tree built for depth 7 from the model's
// tables, converted and encoded in the provider's schema answer as the plug-in serves it. Printed
// as "name value unit" lines: the attributes of the tree as the answer spells it out, the build
// time, the first and later schema calls of a provider serving only this product, the answer's
// size and the peak resident memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "apiclient/imaging/model.h"
#include "bench/server/schema_call.h"
#include "provider/core/tivrak/provider.h"
#include "provider/products/imaging/imaging.h"
#include "provider/products/imaging/tree.h"
#include "tfplugin/mux/mux.h"
#include "tfplugin/proto/tfplugin6.pb.h"
#include "tfplugin/server/inprocess.h"

namespace {

namespace imaging = tivrak::provider::products::imaging;
using Steady = std::chrono::steady_clock;

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

double StatusMB(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string key;
  while (f >> key) {
    if (key == field) {
      long kib;
      f >> kib;
      return kib / 1024.0;
    }
    f.ignore(1 << 20, '\n');
  }
  return -1;
}

// Attributes of a block as the answer spells them out, nested blocks counted with their content.
size_t Attributes(const tfplugin6::Schema::Block& b) {
  size_t n = static_cast<size_t>(b.attributes_size());
  for (const auto& nested : b.block_types()) n += 1 + Attributes(nested.block());
  return n;
}

}  // namespace

int main() {
  const auto& kind = *tivrak::apiclient::imaging::FindRecord("PolicyInputImage");
  std::vector<double> builds;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = Steady::now();
    auto tree = imaging::RecordTree(kind, imaging::kPolicyDepth);
    builds.push_back(Ms(Steady::now() - t0));
    if (tree.empty()) return 1;
  }

  namespace core = tivrak::provider::core;
  const tivrak::provider::registry::SubproviderList subs = {imaging::NewSubprovider()};
  auto sdk = core::NewProtoV6SDKProvider(subs);
  if (!sdk.ok()) return 1;
  auto joined = tivrak::tfplugin::mux::New(tivrak::Context::Background(), {*sdk, core::NewFrameworkServer(subs)});
  if (!joined.ok()) return 1;
  auto srv = tivrak::tfplugin::server::InProcessServer::Start(*joined);
  if (!srv.ok()) return 1;
  std::vector<double> calls;
  std::string answer;
  for (int i = 0; i < 6; ++i) calls.push_back(tivrak::bench::SchemaCall((*srv)->channel(), &answer));
  if (*std::min_element(calls.begin(), calls.end()) < 0) return 1;
  tfplugin6::GetProviderSchema::Response message;
  if (!message.ParseFromString(answer)) return 1;
  const auto& ds = message.data_source_schemas().at("tivrak_imaging_policy_image");

  std::printf("tree_depth %d levels\n", imaging::kPolicyDepth);
  std::printf("tree_attributes %zu attributes\n", Attributes(ds.block()));
  std::printf("tree_build_median %.2f ms\n", Median(builds));
  std::printf("schema_first_call %.2f ms\n", calls.front());
  std::printf("schema_later_call_median %.2f ms\n", Median(std::vector<double>(calls.begin() + 1, calls.end())));
  std::printf("image_data_source_encoded %zu bytes\n", ds.ByteSizeLong());
  std::printf("answer_size %zu bytes\n", answer.size());
  std::printf("rss_peak %.1f MB\n", StatusMB("VmHWM:"));
  return 0;
}
