// A plan of one resource's change, measured without and with its write rehearsed (its records
// built and validated as the apply would send them): what the plan benchmarks of a heavy type
// print as "<name>_plan_change_work", "<name>_plan_change_rehearsed_work" and their ratio
// "<name>_plan_change_rehearsed_per_bare", the median of seven rounds each.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/support/one_resource.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/value/codec.h"

namespace tivrak::bench {

// `values` as a value of `type`, every attribute it leaves out null.
inline tfplugin::value::Value ObjectOf(nlohmann::json values, const tfplugin::value::Type& type) {
  for (const auto& [name, attribute] : type.Attributes()) {
    if (!values.contains(name)) values[name] = nullptr;
  }
  Result<tfplugin::value::Value> v = tfplugin::value::DecodeJSON(values.dump(), type);
  if (!v.ok()) {
    std::fprintf(stderr, "not a value of the type: %s\n", v.error().Message().c_str());
    std::exit(1);
  }
  return *v;
}

// The state a change starts from and the configuration it plans, given trailing white space
// (FreshPad) to put in its large texts, so that each plan decodes them anew.
struct Change {
  std::function<nlohmann::json(const std::string& pad)> prior;
  std::function<nlohmann::json(const std::string& pad)> config;
};

inline double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Prints the three lines; exits where a plan fails or plans no change.
inline void PlanChangeFigures(const std::string& name, const std::string& type_name,
                              const std::function<tfplugin::sdk::Resource()>& resource,
                              const Change& change) {
  using Steady = std::chrono::steady_clock;
  constexpr int kRounds = 7;
  const auto without = OneResourceProvider(type_name, resource(), false);
  const auto with = OneResourceProvider(type_name, resource(), true);
  const tfplugin::value::Type type =
      tfplugin::value::ImpliedType(tfplugin::sdk::CoreSchema(*with->ResourceType(type_name)).block);
  const auto plan = [&](tfplugin::sdk::Provider& provider) {
    tfplugin::server::PlanResourceChangeRequest req;
    req.type_name = type_name;
    req.prior_state = ObjectOf(change.prior(FreshPad()), type);
    req.config = ObjectOf(change.config(FreshPad()), type);
    req.proposed_new_state = req.config;
    const auto t0 = Steady::now();
    auto resp = provider.PlanResourceChange(Context::Background(), req);
    const double ms = std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
    if (resp.diagnostics.HasError() || resp.planned_state == req.prior_state) {
      std::fprintf(stderr, "%s: the plan is not a change\n", name.c_str());
      for (const auto& d : resp.diagnostics)
        std::fprintf(stderr, "  %s: %s\n", d.summary.c_str(), d.detail.c_str());
      std::exit(1);
    }
    return ms;
  };
  std::vector<double> bare, rehearsed;
  for (int i = 0; i < kRounds; ++i) {
    bare.push_back(plan(*without));
    rehearsed.push_back(plan(*with));
  }
  const double b = MedianOf(bare), r = MedianOf(rehearsed);
  std::printf("%s_plan_change_work %.1f ms\n", name.c_str(), b);
  std::printf("%s_plan_change_rehearsed_work %.1f ms\n", name.c_str(), r);
  std::printf("%s_plan_change_rehearsed_per_bare %.2f x\n", name.c_str(), r / b);
}

}  // namespace tivrak::bench
