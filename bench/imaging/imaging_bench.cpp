// The image policy model on a realistic 190-line policy, printed as "name value unit" lines: the
// tables' first build (once per process), then reading the policy answer, writing it and
// validating it, each the median of several runs of many calls.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apiclient/imaging/model.h"
#include "base/json.h"

namespace {

namespace imaging = tivrak::apiclient::imaging;
using Steady = std::chrono::steady_clock;

constexpr int kRuns = 9;
constexpr int kCalls = 2000;

template <typename F>
double MedianMicros(F&& f) {
  std::vector<double> runs;
  for (int r = 0; r < kRuns; ++r) {
    Steady::time_point start = Steady::now();
    for (int i = 0; i < kCalls; ++i) f();
    runs.push_back(std::chrono::duration<double, std::micro>(Steady::now() - start).count() / kCalls);
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

}  // namespace

int main() {
  std::ifstream in(IMAGING_POLICY);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();

  Steady::time_point start = Steady::now();
  const imaging::Tables& tables = imaging::Model();
  std::printf("imaging_tables_first_build %.1f us\n",
              std::chrono::duration<double, std::micro>(Steady::now() - start).count());
  std::printf("imaging_tables_records %zu count\n", tables.records.size());

  tivrak::Result<tivrak::json::Any> parsed = tivrak::json::Any::Parse(text);
  tivrak::Result<imaging::PolicyOutput> policy = imaging::UnmarshallPolicyOutput(*parsed);
  if (!policy.ok()) {
    std::fprintf(stderr, "%s\n", policy.error().Message().c_str());
    return 1;
  }
  size_t bytes = policy->ToJson()->size();
  std::printf("imaging_policy_bytes %zu bytes\n", bytes);
  std::printf("imaging_policy_read %.1f us\n", MedianMicros([&] {
                imaging::PolicyOutputs list;
                (void)list.FromJson("[" + text + "]");
              }));
  std::printf("imaging_policy_write %.1f us\n", MedianMicros([&] { (void)policy->ToJson(); }));
  std::printf("imaging_policy_validate %.1f us\n", MedianMicros([&] { (void)policy->Validate(); }));
  return 0;
}
