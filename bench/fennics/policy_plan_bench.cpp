// The plan of an unchanged edge policy holding 5,000 match rules, whose configured JSON has every
// rule's members in another order than the state holds them. Prints "name value unit" lines: one
// parse of that JSON (the yardstick), the plug-in's own work for the plan (the provider called in
// process, no transport), and their ratio; then a plan that changes one rule, without and with its
// update rehearsed (its records built and validated as the apply would send them); the median of
// seven rounds each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/json.h"
#include "bench/support/one_resource.h"
#include "provider/products/fennics/fennics.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/value/codec.h"

namespace {

namespace fennics = tivrak::provider::products::fennics;
namespace sdk = tivrak::tfplugin::sdk;
namespace value = tivrak::tfplugin::value;
using Json = nlohmann::json;
using Steady = std::chrono::steady_clock;

constexpr int kRules = 5000;
constexpr int kRounds = 7;

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The rules as the state holds them (members in the records' order) and as configured (sorted).
std::pair<std::string, std::string> Rules() {
  std::string stored = "[";
  Json configured = Json::array();
  for (int i = 0; i < kRules; ++i) {
    const std::string n = std::to_string(i);
    const std::string rule =
        R"({"name":"r)" + n + R"(","type":"sklvMatchRule","matches":[{"matchType":"path","matchValue":"/p/)" +
        n +
        R"(","matchOperator":"equals","caseSensitive":false,"negate":false}],"statusCode":301,)"
        R"("redirectURL":"https://example.com/)" +
        n + R"(","useIncomingQueryString":false,"useIncomingSchemeAndHost":true})";
    stored += (i ? "," : "") + rule;
    configured.push_back(Json::parse(rule));
  }
  stored += "]";
  return {stored, configured.dump()};
}

// The plug-in's work for one plan. A plan of a change (`configured` holds other rules than
// `stored`) rehearses the update where `rehearsing`.
double PlanWork(const std::string& stored, const std::string& configured, bool change = false,
                bool rehearsing = true) {
  static const auto made = [](bool on) {
    return tivrak::bench::OneResourceProvider("tivrak_fennics_policy",
                                              fennics::PolicyResource(std::chrono::seconds(10)), on);
  };
  static const auto with = made(true), without = made(false);
  const std::shared_ptr<sdk::Provider>& provider = rehearsing ? with : without;
  const value::Type type =
      value::ImpliedType(sdk::CoreSchema(*provider->ResourceType("tivrak_fennics_policy")).block);
  // Texts no plan has seen: the same rules with trailing white space of their own.
  const std::string pad = tivrak::bench::FreshPad();
  Json config = {{"name", "big"},
                 {"fennic_code", "SKLV"},
                 {"group_id", "42"},
                 {"description", "d"},
                 {"match_rules", configured + pad}};
  Json state = config;
  state["id"] = "1001";
  state["match_rules"] = stored + pad;
  state["is_shared"] = false;
  state["fennic_id"] = 0;
  state["version"] = 1;
  state["warnings"] = "";
  state["match_rule_format"] = "";
  state["timeouts"] = Json::array();
  tivrak::tfplugin::server::PlanResourceChangeRequest req;
  req.type_name = "tivrak_fennics_policy";
  req.prior_state = *value::DecodeJSON(state.dump(), type);
  config["is_shared"] = false;
  config["id"] = "1001";
  config["fennic_id"] = nullptr;
  config["version"] = nullptr;
  config["warnings"] = nullptr;
  config["match_rule_format"] = nullptr;
  config["timeouts"] = Json::array();
  req.config = *value::DecodeJSON(config.dump(), type);
  req.proposed_new_state = req.prior_state;
  const auto t0 = Steady::now();
  auto resp = provider->PlanResourceChange(tivrak::Context::Background(), req);
  const double ms = Ms(Steady::now() - t0);
  if (resp.diagnostics.HasError() ||
      change == (resp.planned_state.GetAttr("match_rules") == req.prior_state.GetAttr("match_rules"))) {
    std::fprintf(stderr, "the plan is not %s\n", change ? "a change" : "empty");
    std::exit(1);
  }
  return ms;
}

}  // namespace

int main() {
  const auto [stored, configured] = Rules();
  std::printf("policy_rules %d rules\n", kRules);
  std::printf("policy_rules_text %zu bytes\n", configured.size());
  std::vector<double> parse, plan;
  for (int i = 0; i < kRounds; ++i) {
    const auto t0 = Steady::now();
    tivrak::Result<tivrak::json::Any> parsed = tivrak::json::Any::Parse(configured);
    parse.push_back(Ms(Steady::now() - t0));
    if (!parsed.ok()) return 1;
  }
  for (int i = 0; i < kRounds; ++i) plan.push_back(PlanWork(stored, configured));
  const double p = Median(parse), w = Median(plan);
  std::printf("policy_parse_once %.1f ms\n", p);
  std::printf("policy_plan_work %.1f ms\n", w);
  std::printf("policy_plan_work_per_parse %.2f x\n", w / p);

  // A plan that changes one rule, with the update rehearsed and without.
  Json changed = Json::parse(configured);
  changed[0]["statusCode"] = 302;
  std::vector<double> bare, rehearsed;
  for (int i = 0; i < kRounds; ++i) {
    bare.push_back(PlanWork(stored, changed.dump(), true, false));
    rehearsed.push_back(PlanWork(stored, changed.dump(), true, true));
  }
  const double b = Median(bare), r = Median(rehearsed);
  std::printf("policy_plan_change_work %.1f ms\n", b);
  std::printf("policy_plan_change_rehearsed_work %.1f ms\n", r);
  std::printf("policy_plan_change_rehearsed_per_bare %.2f x\n", r / b);
  return 0;
}
