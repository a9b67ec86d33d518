// The rules builder and the rule-tree comparison on a tree of 5,000 rules, each against one JSON
// parse of the same tree; printed as "name value unit" lines.
//
// Every rule has the criteria and behaviors of a typical delivery rule, nested blocks, a list of
// blocks and a value the format writes as an integer among them. "Build" builds the 5,000 rules
// from their configuration values (children attached as records, as a parent attaches the trees
// of its children); "RulesEqual" compares the decoded tree with a copy of itself, every member
// walked; "RulesJSONEqual" compares two texts of the tree that differ in layout, so it decodes both.
// "config_walk" only visits every attribute of the rules' criterion and behavior elements, the
// part of Build that the configuration's shape fixes. "data_source_read" is what the toolkit adds
// for one rule: validating and reading the data source, its configuration as Terraform sends it
// (unwritten blocks as empty lists), up to the state it answers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/json.h"
#include "provider/products/property/property.h"
#include "provider/products/property/ruleformats/builder.h"
#include "provider/products/property/rules/compare.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/value/codec.h"

namespace {

namespace property = tivrak::provider::products::property;
namespace rf = property::ruleformats;
namespace rules = tivrak::provider::products::property::rules;
namespace sdk = tivrak::tfplugin::sdk;
namespace value = tivrak::tfplugin::value;
namespace tumvel = tivrak::apiclient::tumvel;
using Steady = std::chrono::steady_clock;

constexpr int kRules = 5000;
constexpr const char* kFormat = "rules_v2026_09_30";

std::string Rule(int i) {
  const std::string n = std::to_string(i);
  return R"({"name":"rule )" + n + R"(","comments":"rule number )" + n + R"(","criteria_must_satisfy":"all",
    "criterion":[{"path":[{"match_operator":"MATCHES_ONE_OF","values":["/a/)" + n + R"(/*","/b/)" + n + R"(/*"]}]},
                 {"hostname":[{"match_operator":"IS_ONE_OF","values":["h)" + n + R"(.example"]}]}],
    "behavior":[{"caching":[{"behavior":"MAX_AGE","must_revalidate":false,"ttl":"1d"}]},
                {"cp_code":[{"value":[{"id":)" + n + R"(,"name":"cp )" + n + R"(","products":["Site"],
                                      "cp_code_limits":[{"limit":10,"limit_type":"x"}]}]}]},
                {"origin":[{"origin_type":"CUSTOMER","hostname":"o)" + n + R"(.example","http_port":80,
                            "custom_certificates":[{"subject_cn":"c)" + n + R"(","can_be_ca":false,
                                                    "subject_rdns":[{"c":"US","o":"Org","name":"n"}]}]}]},
                {"ad_scaler_circuit_breaker":[{"return_error_response_code_based":"502"}]}]})";
}

// `v` with its unwritten blocks (null lists of objects) empty, as Terraform writes them.
value::Value EmptyBlocks(const value::Value& v) {
  const value::Type& t = v.type();
  if (v.IsNull()) {
    const bool blocks = t.kind() == value::TypeKind::kList && t.Element().kind() == value::TypeKind::kObject;
    return blocks ? value::Value::List(t.Element(), {}) : v;
  }
  if (t.kind() == value::TypeKind::kObject) {
    std::map<std::string, value::Value> attrs;
    for (const auto& [name, a] : v.MapElements()) attrs.emplace(name, EmptyBlocks(a));
    return value::Value::Object(t, std::move(attrs));
  }
  if (t.kind() == value::TypeKind::kList) {
    std::vector<value::Value> elements;
    for (const value::Value& e : v.Elements()) elements.push_back(EmptyBlocks(e));
    return value::Value::List(t.Element(), std::move(elements));
  }
  return v;
}

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The median of `runs` timings of f.
double Median(int runs, const std::function<void()>& f) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto s = Steady::now();
    f();
    t.push_back(Ms(Steady::now() - s));
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main() {
  const rf::RuleFormat& format = *rf::FindRuleFormat(kFormat);
  sdk::Resource r;
  r.schema = {{kFormat, rf::Schemas().at(kFormat)}};
  const value::Type type = value::ImpliedType(sdk::CoreSchema(r).block);
  std::vector<value::Value> configs;
  configs.reserve(kRules);
  for (int i = 0; i < kRules; ++i) {
    auto v = value::DecodeJSON(std::string(R"({")") + kFormat + R"(":[)" + Rule(i) + "]}", type);
    if (!v.ok()) {
      std::fprintf(stderr, "%s\n", v.error().Message().c_str());
      return 1;
    }
    configs.push_back(v->GetAttr(kFormat));
  }

  // Each run's rules are kept until the end, so no run pays for freeing the one before.
  const rf::RulesBuilder builder(format);
  std::vector<std::vector<tumvel::Rules>> runs;
  const double build = Median(5, [&] {
    std::vector<tumvel::Rules>& built = runs.emplace_back();
    built.reserve(kRules);
    for (const value::Value& c : configs) {
      auto b = builder.Build(c);
      if (!b.ok()) {
        std::fprintf(stderr, "%s\n", b.error().Message().c_str());
        std::exit(1);
      }
      built.push_back(std::move(b->Rules));
    }
  });
  rf::RulesUpdateWithFormat tree;
  tree.RuleFormat = rf::FormatName(kFormat);
  tree.Rules = std::move(runs.back().front());
  tree.Rules.Children = std::vector<tumvel::Rules>(std::make_move_iterator(runs.back().begin() + 1),
                                                   std::make_move_iterator(runs.back().end()));
  const std::string text = *tivrak::json::MarshalIndent(tree, "", "  ");
  const std::string compact = *tivrak::json::Marshal(static_cast<const tumvel::RulesUpdate&>(tree));

  // Walking the configuration alone: a rule's value holds every behavior and criterion of the
  // table, most of them null, so this is most of what Build reads.
  size_t given = 0;
  const double walk = Median(5, [&] {
    for (const value::Value& c : configs) {
      const value::Value rule = c.Index(0);
      for (const char* list : {"criterion", "behavior"}) {
        for (const value::Value& e : rule.GetAttr(list).Elements()) {
          for (const auto& [name, v] : e.MapElements()) given += v.IsNull() ? 0 : 1;
        }
      }
    }
  });

  size_t members = 0;
  const double parse = Median(7, [&] { members = nlohmann::json::parse(text).size(); });
  tumvel::RulesUpdate decoded;
  const double decode = Median(7, [&] { (void)tivrak::json::Unmarshal(text, decoded); });
  const tumvel::RulesUpdate copy = decoded;
  bool equal = false;
  const double compare = Median(7, [&] { equal = rules::RulesEqual(decoded.Rules, copy.Rules); });
  bool json_equal = false;
  const double compare_json = Median(5, [&] { json_equal = rules::RulesJSONEqual(compact, text).value_or(false); });
  // The data source's own configuration type holds every format's block.
  const std::string kDataSource = "tivrak_property_rules_builder";
  sdk::Provider::Definition def;
  def.data_sources.emplace(kDataSource, property::DataSourcePropertyRulesBuilder());
  sdk::Provider provider(std::move(def));
  const sdk::Resource& ds = *provider.DataSourceType(kDataSource);
  auto ds_config = value::DecodeJSON(std::string(R"({")") + kFormat + R"(":[)" + Rule(1) + "]}",
                                     value::ImpliedType(sdk::CoreSchema(ds, true).block));
  if (!ds_config.ok()) {
    std::fprintf(stderr, "%s\n", ds_config.error().Message().c_str());
    return 1;
  }
  const value::Value config = EmptyBlocks(*ds_config);
  const tivrak::Context ctx = tivrak::Context::Background();
  bool read_ok = true;
  constexpr int kReads = 20;
  auto reads = [&] {
    for (int i = 0; i < kReads; ++i) {
      const sdk::Diagnostics valid =
          provider.ValidateDataResourceConfig(ctx, {kDataSource, config}).diagnostics;
      read_ok = read_ok && !valid.HasError();
      tivrak::tfplugin::server::ReadDataSourceRequest req;
      req.type_name = kDataSource;
      req.config = config;
      read_ok = read_ok && !provider.ReadDataSource(ctx, req).diagnostics.HasError();
    }
  };
  const double read = Median(7, reads) / kReads;
  if (!read_ok) {
    std::fprintf(stderr, "the data source read failed\n");
    return 1;
  }

  if (!equal || !json_equal || members != 2 || given != 5 * kRules * 6) {
    std::fprintf(stderr, "the tree does not equal itself\n");
    return 1;
  }

  std::printf("tree_rules %d rules\n", kRules);
  std::printf("tree_size %zu bytes\n", text.size());
  std::printf("json_parse %.2f ms\n", parse);
  std::printf("record_decode %.2f ms\n", decode);
  std::printf("build %.2f ms\n", build);
  std::printf("build_vs_parse %.2f ratio\n", build / parse);
  std::printf("config_walk %.2f ms\n", walk);
  std::printf("config_walk_vs_parse %.2f ratio\n", walk / parse);
  std::printf("build_without_walk_vs_parse %.2f ratio\n", (build - walk) / parse);
  std::printf("rules_equal %.2f ms\n", compare);
  std::printf("rules_equal_vs_parse %.2f ratio\n", compare / parse);
  std::printf("rules_json_equal %.2f ms\n", compare_json);
  std::printf("rules_json_equal_vs_parse %.2f ratio\n", compare_json / parse);
  std::printf("data_source_read %.3f ms\n", read);
  return 0;
}
