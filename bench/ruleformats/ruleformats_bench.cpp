// The rule-format tables inside a provider schema, printed as "name value unit" lines.
//
// The data source is the rules builder itself: one optional list of at most one element per
// format key, holding a rule's attributes with its "criterion" and "behavior" lists. It is served
// by the schema-map provider through the in-process protocol server, so the first schema call
// converts and encodes it as the plug-in does. Figures: the first build of the
// tables, the first schema call, both against one serialisation of the finished answer, the
// answer's size against the 64 MiB Terraform accepts, and the memory the tables and the answer
// hold.
#include <grpcpp/grpcpp.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "provider/products/property/property.h"
#include "provider/products/property/ruleformats/schema.h"
#include "tfplugin/proto/tfplugin6.grpc.pb.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/server/inprocess.h"

namespace {

namespace rf = tivrak::provider::products::property::ruleformats;
namespace sdk = tivrak::tfplugin::sdk;
using Steady = std::chrono::steady_clock;

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

long RssKiB() {
  std::ifstream f("/proc/self/status");
  std::string key;
  while (f >> key) {
    if (key == "VmRSS:") {
      long kib;
      f >> kib;
      return kib;
    }
    f.ignore(1 << 20, '\n');
  }
  return -1;
}

// Bytes the allocator hands out and has not had back.
double LiveMB() {
  struct mallinfo2 mi = mallinfo2();
  return static_cast<double>(mi.uordblks + mi.hblkhd) / (1024 * 1024);
}

}  // namespace

int main() {
  const long rss_start = RssKiB();
  const double live_start = LiveMB();

  const auto t0 = Steady::now();
  const auto& formats = rf::FormatSchemas();
  const auto t1 = Steady::now();
  auto provider = std::make_shared<sdk::Provider>(
      sdk::Provider::Definition{.data_sources = {{"tivrak_property_rules_builder",
                                                  tivrak::provider::products::property::DataSourcePropertyRulesBuilder()}}});
  const auto t2 = Steady::now();
  const long rss_tables = RssKiB();
  const double live_tables = LiveMB();

  auto srv = tivrak::tfplugin::server::InProcessServer::Start(provider);
  if (!srv.ok()) {
    std::fprintf(stderr, "%s\n", srv.error().Message().c_str());
    return 1;
  }
  auto stub = tfplugin6::Provider::NewStub((*srv)->channel());
  std::vector<double> calls;
  tfplugin6::GetProviderSchema::Response answer;
  for (int i = 0; i < 5; ++i) {
    grpc::ClientContext ctx;
    tfplugin6::GetProviderSchema::Response resp;
    const auto s = Steady::now();
    if (!stub->GetProviderSchema(&ctx, {}, &resp).ok()) {
      std::fprintf(stderr, "schema call failed\n");
      return 1;
    }
    calls.push_back(Ms(Steady::now() - s));
    if (i == 0) answer = std::move(resp);
  }
  const long rss_schema = RssKiB();

  // One serialisation of the finished answer, the same deterministic encoding the server uses;
  // the median of a few, since a single one is short.
  std::vector<double> encodes;
  size_t size = 0;
  for (int i = 0; i < 7; ++i) {
    std::string bytes;
    const auto s = Steady::now();
    {
      google::protobuf::io::StringOutputStream stream(&bytes);
      google::protobuf::io::CodedOutputStream coded(&stream);
      coded.SetSerializationDeterministic(true);
      answer.SerializeToCodedStream(&coded);
    }
    encodes.push_back(Ms(Steady::now() - s));
    size = bytes.size();
  }
  std::sort(encodes.begin(), encodes.end());
  const double encode = encodes[encodes.size() / 2];
  std::vector<double> later(calls.begin() + 1, calls.end());
  std::sort(later.begin(), later.end());

  const double tables_ms = Ms(t1 - t0);
  const double provider_ms = Ms(t2 - t1);
  std::printf("formats %zu formats\n", formats.size());
  std::printf("tables_first_build %.2f ms\n", tables_ms);
  std::printf("provider_definition %.2f ms\n", provider_ms);
  std::printf("schema_first_call %.2f ms\n", calls.front());
  std::printf("schema_later_call_median %.2f ms\n", later[later.size() / 2]);
  std::printf("answer_serialise_once %.2f ms\n", encode);
  std::printf("first_schema_call_vs_serialise %.2f ratio\n", calls.front() / encode);
  std::printf("tables_and_first_schema_call_vs_serialise %.2f ratio\n",
              (tables_ms + provider_ms + calls.front()) / encode);
  std::printf("answer_size %zu bytes\n", size);
  std::printf("answer_size_vs_64MiB %.4f ratio\n", static_cast<double>(size) / (64.0 * 1024 * 1024));
  // What the plug-in side keeps: the client's decoded copy of the answer is let go first.
  answer = tfplugin6::GetProviderSchema::Response();
  const double live_schema = LiveMB();
  std::printf("rss_start %.1f MB\n", rss_start / 1024.0);
  std::printf("rss_after_tables %.1f MB\n", rss_tables / 1024.0);
  std::printf("rss_after_schema_call %.1f MB\n", rss_schema / 1024.0);
  std::printf("heap_held_by_tables %.1f MB\n", live_tables - live_start);
  std::printf("heap_held_after_schema_call %.1f MB\n", live_schema - live_start);
  return 0;
}
