// Every served type fed the text a careless or hostile configuration holds: JSON nested far deeper
// than any document, text that is neither JSON nor ASCII, numbers no integer holds, and import IDs
// that are not numbers. One plug-in process takes the whole walk; it must answer each call with
// diagnostics Terraform can show (valid UTF-8, in the system's own words) and stay up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "base/text.h"
#include "base/utf8.h"
#include "main/e2e_fixture.h"
#include "testing/tfdriver/checks.h"
#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/json.h"
#include "testing/tfdriver/process.h"

namespace tivrak::entry {
namespace {

using namespace e2e;
namespace tv = tivrak::tfplugin::value;
namespace ts = tivrak::tfplugin::server;

// A settable string or number attribute somewhere in a schema, and how to build the whole
// configuration that sets only it.
struct Probe {
  std::string name;  // a.b.c
  tv::Type type;
  std::function<tv::Value(const tv::Value&)> config;
};

using Wrap = std::function<tv::Value(const tv::Value&)>;

tv::Value OneOf(tv::NestingMode nesting, const tv::Type& element, const tv::Value& v) {
  switch (nesting) {
    case tv::NestingMode::kList: return tv::Value::List(element, {v});
    case tv::NestingMode::kSet: return tv::Value::Set(element, {v});
    case tv::NestingMode::kMap: return tv::Value::Map(element, {{"k", v}});
    default: return v;
  }
}

void Collect(const tv::Block& block, const Wrap& wrap, const std::string& prefix, std::vector<Probe>& out) {
  const tv::Value empty = td::EmptyBlockValue(block);
  for (const tv::Attribute& a : block.attributes) {
    if (!a.optional && !a.required) continue;
    if (a.nested) {
      auto inner = std::make_shared<tv::Block>();
      inner->attributes = a.nested->attributes;
      const tv::Type element = tv::ImpliedType(*inner);
      const tv::NestingMode nesting = a.nested->nesting;
      Collect(*inner,
              [=](const tv::Value& obj) { return wrap(empty.WithAttr(a.name, OneOf(nesting, element, obj))); },
              prefix + a.name + ".", out);
    } else if (a.type == tv::Type::String() || a.type == tv::Type::Number()) {
      const std::string name = a.name;
      out.push_back({prefix + a.name, a.type, [=](const tv::Value& v) { return wrap(empty.WithAttr(name, v)); }});
    }
  }
  for (const tv::NestedBlock& nb : block.block_types) {
    const tv::Type element = tv::ImpliedType(*nb.block);
    const tv::NestingMode nesting = nb.nesting;
    const std::string name = nb.type_name;
    Collect(*nb.block,
            [=](const tv::Value& obj) { return wrap(empty.WithAttr(name, OneOf(nesting, element, obj))); },
            prefix + name + ".", out);
  }
}

// Every settable leaf; a schema with more (the rule builder holds thousands, format after format
// of the same options) is sampled evenly, so the walk stays within minutes.
std::vector<Probe> Probes(const tv::Block& block) {
  constexpr size_t kMaxPerType = 60;
  std::vector<Probe> all;
  Collect(block, [](const tv::Value& v) { return v; }, "", all);
  if (all.size() <= kMaxPerType) return all;
  std::vector<Probe> out;
  for (size_t i = 0; i < kMaxPerType; ++i) out.push_back(all[i * all.size() / kMaxPerType]);
  return out;
}

// What no answer may hold: text Terraform cannot show, or the wording of a library underneath.
std::vector<std::string> Faults(const tv::Diagnostics& diags) {
  std::vector<std::string> out;
  for (const tv::Diagnostic& d : diags) {
    for (const std::string* text : {&d.summary, &d.detail}) {
      if (!ValidUtf8(*text)) out.push_back("invalid UTF-8: " + Quote(*text));
      for (const char* internal : {"json.exception", "parse_error", "strconv.", "type_error", "out_of_range."}) {
        if (text->find(internal) != std::string::npos) out.push_back(fmt::format("{}: {}", internal, text->substr(0, 300)));
      }
    }
    if (d.summary == "Plugin error" || d.summary == "Plugin did not respond") out.push_back(d.summary + ": " + d.detail.substr(0, 300));
  }
  return out;
}

// Data-source fields travel in query strings, so the deep text makes request lines of a few hundred
// kilobytes; the fake's server library drops those only after its read wait, 5 s each by default.
// What a read answers is not what the walk checks, so the wait is short.
class HostileWalk : public E2ETest {
 protected:
  HostileWalk() : E2ETest(QuickReads()) {}
  static FakePlatform::Options QuickReads() {
    FakePlatform::Options o;
    o.read_timeout = std::chrono::milliseconds(200);
    return o;
  }
};

TEST_F(HostileWalk, EveryTypeAnswersHostileTextWithAClearDiagnostic) {
  td::BinaryOptions o;
  // Another build of the plug-in may be walked the same way (an older one, to see what it did).
  const char* other = std::getenv("HOSTILE_WALK_PLUGIN");
  o.path = other != nullptr ? other : PLUGIN_BINARY;
  o.env = {{"HOME", home_.string()}, {"SSL_CERT_FILE", FakePlatform::ca_file()}};
  o.logs = std::make_shared<td::LogSink>();
  auto started = td::StartBinary(o);
  ASSERT_TRUE(started.ok()) << started.error().Message();
  td::Instance& plugin = **started;
  ts::ProviderServer& p = plugin.provider();
  const Context ctx = Context::Background();

  const ts::GetProviderSchemaResponse schema = p.GetProviderSchema(ctx, {});
  ASSERT_FALSE(schema.diagnostics.HasError());
  tv::Diagnostics decode;
  // Reads that fail are not retried: the walk makes thousands of them.
  auto provider_json = td::ParseJson("{" + Block() + R"(, "retry_disabled": true})");
  ASSERT_TRUE(provider_json.ok());
  const tv::Value provider_config = td::DecodeBlock(*provider_json, schema.provider.block, {}, decode);
  ASSERT_TRUE(decode.empty());
  ts::ConfigureProviderRequest configure;
  configure.config = provider_config;
  ASSERT_FALSE(p.ConfigureProvider(ctx, configure).diagnostics.HasError());

  const std::string deep = std::string(50000, '[') + std::string(50000, ']');
  const std::vector<tv::Value> strings = {tv::Value::String(deep), tv::Value::String("é"),
                                          tv::Value::String("{\"a\": \"\xc3\xa9\xc3"), tv::Value::String("1e308")};
  const std::vector<tv::Value> numbers = {tv::Value::NumberValue(*tv::Number::Parse("1e308")),
                                          tv::Value::NumberValue(*tv::Number::Parse("-1e19"))};

  std::mutex mu;
  std::vector<std::string> faults;
  std::atomic<size_t> calls = 0;
  std::atomic<bool> enough = false;  // enough to see what broke, and the plug-in may be gone
  auto check = [&](const std::string& where, const tv::Diagnostics& diags) {
    ++calls;
    std::vector<std::string> found = Faults(diags);
    if (found.empty()) return;
    std::lock_guard<std::mutex> lock(mu);
    for (const std::string& f : found) faults.push_back(where + ": " + f);
    if (faults.size() > 40) enough = true;
  };
  auto walk = [&](const std::string& type, const tv::Block& block, bool resource) {
    const tv::Value prior = tv::Value::Null(tv::ImpliedType(block));
    for (const Probe& probe : Probes(block)) {
      for (const tv::Value& v : probe.type == tv::Type::String() ? strings : numbers) {
        if (enough) return;
        const std::string where = fmt::format("{}.{} = {}", type, probe.name,
                                              v.type() == tv::Type::String() ? Quote(v.AsString().substr(0, 12))
                                                                             : v.AsNumber().ToString());
        const tv::Value config = probe.config(v);
        if (resource) {
          ts::ValidateResourceConfigRequest validate;
          validate.type_name = type;
          validate.config = config;
          check(where + " (validate)", p.ValidateResourceConfig(ctx, validate).diagnostics);
          ts::PlanResourceChangeRequest plan;
          plan.type_name = type;
          plan.prior_state = prior;
          plan.proposed_new_state = td::ProposedNew(block, plan.prior_state, config);
          plan.config = config;
          check(where + " (plan)", p.PlanResourceChange(ctx, plan).diagnostics);
        } else {
          ts::ValidateDataResourceConfigRequest validate;
          validate.type_name = type;
          validate.config = config;
          check(where + " (validate)", p.ValidateDataResourceConfig(ctx, validate).diagnostics);
          ts::ReadDataSourceRequest read;
          read.type_name = type;
          read.config = config;
          check(where + " (read)", p.ReadDataSource(ctx, read).diagnostics);
        }
      }
    }
  };
  // Terraform calls a plug-in from several goroutines at once; so does the walk, which also keeps
  // it short as the number of types grows.
  struct Type {
    const std::string* name;
    const tv::Block* block;
    bool resource;
  };
  std::vector<Type> types;
  for (const auto& [type, s] : schema.resource_schemas) types.push_back({&type, &s.block, true});
  for (const auto& [type, s] : schema.data_source_schemas) types.push_back({&type, &s.block, false});
  std::atomic<size_t> next = 0;
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      for (size_t t = next++; t < types.size(); t = next++) walk(*types[t].name, *types[t].block, types[t].resource);
    });
  }
  for (std::thread& w : workers) w.join();
  for (const auto& [type, s] : schema.resource_schemas) {
    if (enough) break;
    for (const char* id : {"abc", "abc:def:ghi", "é"}) {
      ts::ImportResourceStateRequest import;
      import.type_name = type;
      import.id = id;
      check(fmt::format("import {} {}", type, Quote(id)), p.ImportResourceState(ctx, import).diagnostics);
    }
  }
  EXPECT_GT(calls, 1000u);
  EXPECT_THAT(faults, ::testing::IsEmpty());
  if (!faults.empty()) {
    // What the plug-in wrote as it failed (a sanitizer's report, an abort's message).
    for (const std::string& line : o.logs->Lines()) {
      if (line.find("\"@level\"") == std::string::npos) std::cerr << line << "\n";
    }
  }
  // Still up and answering.
  EXPECT_FALSE(p.GetMetadata(ctx, {}).diagnostics.HasError());
  plugin.Close();
  ASSERT_EQ(o.logs->Exits().size(), 1u);
  EXPECT_TRUE(o.logs->Exits()[0].stop_answered);
}

}  // namespace
}  // namespace tivrak::entry
