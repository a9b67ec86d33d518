// A property whose rule tree is a JSON text of about 5 MB with about 5,000 rules. Prints, as
// "name value unit" lines:
// - the time to decode that text once with the project's JSON records (the yardstick);
// - the plug-in's own work for one plan of an unchanged property whose configuration writes the
//   tree in another layout and key order than the state holds (diff suppression,
//   canonicalisation, the new-version test, the hostnames' set identity), with the provider
//   called in process so that no transport is counted, and its ratio to the yardstick;
// - the same for a plan that changes one rule, without and with the update rehearsed (its records
//   built and validated as the apply would send them), and their ratio;
// - plan and apply through the plug-in binary against a model of the property API: the wall time
//   (most of it the test driver and the model, which run in this process) and the CPU time of the
//   plug-in processes alone.
// Each measured plan sees texts it has not decoded before, as a fresh plug-in process does.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apiclient/tumvel/types.h"
#include "base/json.h"
#include "bench/support/one_resource.h"
#include "provider/products/property/property.h"
#include "provider/products/property/testsupport/fake_api.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/value/codec.h"

namespace {

namespace property = tivrak::provider::products::property;
namespace sdk = tivrak::tfplugin::sdk;
namespace value = tivrak::tfplugin::value;
using Json = nlohmann::json;
using Steady = std::chrono::steady_clock;

constexpr int kTop = 50;      // children of the top rule
constexpr int kPerTop = 100;  // rules under each of them
constexpr int kRounds = 7;

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the plug-in processes that have ended so far.
double ChildCPUMs() {
  rusage ru{};
  getrusage(RUSAGE_CHILDREN, &ru);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(ru.ru_utime) + ms(ru.ru_stime);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

Json Behavior(int i) {
  return {{"name", "caching"},
          {"options",
           {{"behavior", "MAX_AGE"},
            {"ttl", std::to_string(i % 30 + 1) + "d"},
            {"mustRevalidate", i % 2 == 0},
            {"defaultTtl", nullptr}}}};
}

Json Rule(int i) {
  return {{"name", "rule " + std::to_string(i)},
          {"criteria",
           Json::array(
               {{{"name", "path"},
                 {"options",
                  {{"matchOperator", "MATCHES_ONE_OF"},
                   {"values", {"/static/" + std::to_string(i) + "/*", "/assets/" + std::to_string(i) + "/*"}},
                   {"matchCaseSensitive", false}}}}})},
          {"behaviors", Json::array({Behavior(i),
                                     {{"name", "origin"},
                                      {"options",
                                       {{"hostname", "origin-" + std::to_string(i % 7) + ".example.com"},
                                        {"httpPort", 80},
                                        {"originType", "CUSTOMER"}}}}})},
          {"children", Json::array()},
          {"options", Json::object()}};
}

// The tree as written in the configuration: pretty, rules and members in the writer's order.
Json Tree(int* rules) {
  Json top = {{"name", "default"}, {"options", Json::object()}, {"behaviors", Json::array({Behavior(0)})}};
  Json children = Json::array();
  int n = 1;
  for (int t = 0; t < kTop; ++t) {
    Json group = Rule(n++);
    for (int c = 0; c < kPerTop; ++c) group["children"].push_back(Rule(n++));
    children.push_back(std::move(group));
  }
  top["children"] = std::move(children);
  *rules = n;
  return {{"rules", top}};
}

// The text the state holds: the tree as the platform gives it back and the read stores it.
std::string Stored(const std::string& written) {
  tivrak::apiclient::tumvel::RulesUpdate tree;
  (void)tivrak::json::Unmarshal(written, tree);
  return *tivrak::json::Marshal(tree);
}

Json Hostnames() {
  Json list = Json::array();
  for (int i = 0; i < 20; ++i) {
    const std::string n = std::to_string(i);
    list.push_back({{"cname_from", "h" + n + ".example.com"},
                    {"cname_to", "h" + n + ".example.com.edge.tivrak.net"},
                    {"cert_provisioning_type", "HARLO_MANAGED"}});
  }
  return list;
}

// The plug-in's work for one plan, called in process: prior state and configuration as the
// protocol server hands them over. A plan of a change (`written` differs from `stored` by more
// than its form) rehearses the update where `rehearsing`.
double PlanWork(const std::string& written, const std::string& stored, bool change = false,
                bool rehearsing = true) {
  static const auto made = [](bool on) {
    return tivrak::bench::OneResourceProvider("tivrak_property", property::PropertyResource(), on);
  };
  static const auto with = made(true), without = made(false);
  const std::shared_ptr<sdk::Provider>& provider = rehearsing ? with : without;
  const value::Type type =
      value::ImpliedType(sdk::CoreSchema(*provider->ResourceType("tivrak_property")).block);
  // Texts no plan has seen: the same tree with trailing white space of its own.
  const std::string pad = tivrak::bench::FreshPad();
  Json config = {{"name", "big"},          {"contract_id", "1-ABC"}, {"group_id", "100"},
                 {"product_id", "Fresca"}, {"rules", written + pad}, {"hostnames", Hostnames()}};
  Json state = config;
  state["id"] = "prp_1";
  state["contract_id"] = "ctr_1-ABC";
  state["group_id"] = "grp_100";
  state["product_id"] = "prd_Fresca";
  state["rules"] = stored + pad;
  state["latest_version"] = 1;
  state["rule_format"] = "latest";
  tivrak::tfplugin::server::PlanResourceChangeRequest req;
  req.type_name = "tivrak_property";
  req.prior_state = *value::DecodeJSON(state.dump(), type);
  req.config = *value::DecodeJSON(config.dump(), type);
  req.proposed_new_state = req.config;
  const auto t0 = Steady::now();
  auto resp = provider->PlanResourceChange(tivrak::Context::Background(), req);
  const double ms = Ms(Steady::now() - t0);
  if (resp.diagnostics.HasError() ||
      change == (resp.planned_state.GetAttr("rules") == req.prior_state.GetAttr("rules"))) {
    std::fprintf(stderr, "the plan is not %s\n", change ? "a change" : "empty");
    std::exit(1);
  }
  return ms;
}

}  // namespace

int main() {
  int rules = 0;
  const std::string written = Tree(&rules).dump(2);
  const std::string stored = Stored(written);
  std::printf("property_rules_text %zu bytes\n", written.size());
  std::printf("property_rules %d rules\n", rules);

  std::vector<double> parse, plan;
  for (int i = 0; i < kRounds; ++i) {
    tivrak::apiclient::tumvel::RulesUpdate tree;
    const auto t0 = Steady::now();
    tivrak::Status st = tivrak::json::Unmarshal(written, tree);
    parse.push_back(Ms(Steady::now() - t0));
    if (!st.ok()) return 1;
  }
  for (int i = 0; i < kRounds; ++i) plan.push_back(PlanWork(written, stored));
  const double p = Median(parse), w = Median(plan);
  std::printf("property_parse_once %.1f ms\n", p);
  std::printf("property_plan_work %.1f ms\n", w);
  std::printf("property_plan_work_per_parse %.2f x\n", w / p);

  // A plan that changes one rule's behavior, with the update rehearsed and without.
  int n = 0;
  Json tree = Tree(&n);
  tree["rules"]["children"][0]["behaviors"][0]["options"]["ttl"] = "99d";
  const std::string changed = tree.dump(2);
  std::vector<double> bare, rehearsed;
  for (int i = 0; i < kRounds; ++i) {
    bare.push_back(PlanWork(changed, stored, true, false));
    rehearsed.push_back(PlanWork(changed, stored, true, true));
  }
  const double b = Median(bare), r = Median(rehearsed);
  std::printf("property_plan_change_work %.1f ms\n", b);
  std::printf("property_plan_change_rehearsed_work %.1f ms\n", r);
  std::printf("property_plan_change_rehearsed_per_bare %.2f x\n", r / b);

  // Plan and apply through the plug-in binary.
  namespace fp = tivrak::testing::fakeplatform;
  fp::FakePlatform platform;
  property::testsupport::FakeAPI api(platform);
  tivrak::tfdriver::Driver d(PLUGIN_BINARY);
  d.Env("TIVRAK_HOST", platform.host())
      .Env("TIVRAK_CLIENT_TOKEN", platform.credentials().client_token)
      .Env("TIVRAK_CLIENT_SECRET", platform.credentials().client_secret)
      .Env("TIVRAK_ACCESS_TOKEN", platform.credentials().access_token)
      .Env("SSL_CERT_FILE", fp::FakePlatform::ca_file());
  const std::string cfg = Json{{"provider", {{"tivrak", Json::object()}}},
                               {"resource",
                                {{"tivrak_property",
                                  {{"big",
                                    {{"name", "big"},
                                     {"contract_id", "1-ABC"},
                                     {"group_id", "100"},
                                     {"product_id", "Fresca"},
                                     {"rules", written},
                                     {"hostnames", Hostnames()}}}}}}}}
                              .dump();
  const double c0 = ChildCPUMs();
  auto t0 = Steady::now();
  auto applied = d.Apply(cfg);
  auto t1 = Steady::now();
  const double c1 = ChildCPUMs();
  auto planned = d.Plan(cfg);
  auto t2 = Steady::now();
  const double c2 = ChildCPUMs();
  if (!applied.ok() || !planned.Empty()) {
    std::fprintf(stderr, "%s\n%s\n", applied.Report().c_str(), planned.Report().c_str());
    return 1;
  }
  std::printf("property_apply_binary %.0f ms\n", Ms(t1 - t0));
  std::printf("property_apply_binary_plugin_cpu %.0f ms\n", c1 - c0);
  std::printf("property_plan_binary %.0f ms\n", Ms(t2 - t1));
  std::printf("property_plan_binary_plugin_cpu %.0f ms\n", c2 - c1);
  return 0;
}
