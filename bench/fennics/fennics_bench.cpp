// Match-rule lists at their largest: 5,000 redirect rules of three criteria each (a plain value,
// an object value with options, a simple list). Prints "name value unit" lines: validating the
// list, printing it indented as the data sources do, decoding it back into typed rules, and one
// generic parse of the same text for comparison; the best of five runs each, and the peak
// resident size of the process.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/fennics/match_rules.h"
#include "base/json.h"

namespace {

namespace fennics = tivrak::apiclient::fennics;
using Steady = std::chrono::steady_clock;

constexpr int kRules = 5000;

double Best(const std::function<void()>& run) {
  double best = 1e300;
  for (int i = 0; i < 5; ++i) {
    const auto s = Steady::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::milli>(Steady::now() - s).count());
  }
  return best;
}

fennics::MatchRules Rules() {
  fennics::MatchRules rules;
  for (int i = 0; i < kRules; ++i) {
    const std::string n = std::to_string(i);
    auto r = std::make_shared<fennics::MatchRuleSKLV>();
    r->Name = "rule " + n;
    r->Type = "sklvMatchRule";
    r->StatusCode = 301;
    r->RedirectURL = "https://www.example.com/new/" + n + "?a=1&b=2";
    r->UseRelativeURL = "copy_scheme_hostname";
    r->UseIncomingSchemeAndHost = true;
    auto& path = r->Matches.emplace_back();
    path.MatchType = "path";
    path.MatchValue = "/old/" + n + "/*";
    path.MatchOperator = "equals";
    auto& header = r->Matches.emplace_back();
    header.MatchType = "header";
    header.MatchOperator = "equals";
    auto object = std::make_shared<fennics::ObjectMatchValueObject>();
    object->Name = "X-Variant";
    object->Type = "object";
    object->Options = std::make_shared<fennics::Options>();
    object->Options->Value = std::vector<std::string>{"a" + n, "b" + n};
    object->Options->ValueCaseSensitive = true;
    header.ObjectMatchValue = object;
    auto& country = r->Matches.emplace_back();
    country.MatchType = "countrycode";
    country.CheckIPs = "CONNECTING_IP XFF_HEADERS";
    auto simple = std::make_shared<fennics::ObjectMatchValueSimple>();
    simple->Type = "simple";
    simple->Value = std::vector<std::string>{"US", "CA", "MX"};
    country.ObjectMatchValue = simple;
    rules.push_back(std::move(r));
  }
  return rules;
}

}  // namespace

int main() {
  const fennics::MatchRules rules = Rules();
  std::string text;
  bool failed = false;
  const double validate = Best([&] { failed |= !rules.Validate().ok(); });
  const double print = Best([&] {
    auto t = tivrak::json::MarshalIndent(rules, "", "  ");
    failed |= !t.ok();
    if (t.ok()) text = std::move(*t);
  });
  const double decode = Best([&] {
    fennics::MatchRules back;
    failed |= !back.FromJson(text).ok() || back.size() != rules.size();
  });
  const double parse = Best([&] { failed |= !tivrak::json::Any::Parse(text).ok(); });
  if (failed) {
    std::fprintf(stderr, "a step failed\n");
    return 1;
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("rules %d rules\n", kRules);
  std::printf("json_size %zu bytes\n", text.size());
  std::printf("validate %.2f ms\n", validate);
  std::printf("print_indented %.2f ms\n", print);
  std::printf("validate_and_print %.2f ms\n", validate + print);
  std::printf("decode_typed %.2f ms\n", decode);
  std::printf("json_parse %.2f ms\n", parse);
  std::printf("validate_and_print_vs_parse %.2f ratio\n", (validate + print) / parse);
  std::printf("peak_rss %ld KiB\n", ru.ru_maxrss);
  return 0;
}
