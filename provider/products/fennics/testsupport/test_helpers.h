// What the product's tests share: a warning or an error looked up, and writes planned and applied
// in process as the protocol server runs them, for tests on a fake clock.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "base/context.h"
#include "testing/producte2e/error_at.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/value/codec.h"

namespace tivrak::provider::products::fennics::testsupport {

inline bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
  for (const auto& w : r.Warnings()) {
    if (w.summary == summary) return true;
  }
  return false;
}

using tivrak::testing::producte2e::ErrorAt;

// The creation of a `type` with every attribute in `config` (null where unset).
inline tfplugin::server::ApplyResourceChangeResponse ApplyCreate(tfplugin::sdk::Provider& provider,
                                                                 const Context& ctx, const std::string& type,
                                                                 const nlohmann::json& config) {
  namespace value = tfplugin::value;
  const value::Type t = value::ImpliedType(tfplugin::sdk::CoreSchema(*provider.ResourceType(type)).block);
  tfplugin::server::PlanResourceChangeRequest plan;
  plan.type_name = type;
  plan.prior_state = value::Value::Null(t);
  plan.config = *value::DecodeJSON(config.dump(), t);
  plan.proposed_new_state = plan.config;
  auto planned = provider.PlanResourceChange(ctx, plan);
  if (planned.diagnostics.HasError()) {
    tfplugin::server::ApplyResourceChangeResponse failed;
    failed.diagnostics = planned.diagnostics;
    return failed;
  }
  tfplugin::server::ApplyResourceChangeRequest apply;
  apply.type_name = type;
  apply.prior_state = plan.prior_state;
  apply.planned_state = planned.planned_state;
  apply.config = plan.config;
  apply.planned_private = planned.planned_private;
  return provider.ApplyResourceChange(ctx, apply);
}

// An update of the stored `prior` to `config` (its computed attributes null), planned as Terraform
// plans it: the proposal keeps what the configuration leaves null as `prior` holds it.
inline tfplugin::server::PlanResourceChangeResponse PlanUpdate(tfplugin::sdk::Provider& provider,
                                                               const Context& ctx, const std::string& type,
                                                               const tfplugin::value::Value& prior,
                                                               const nlohmann::json& config) {
  namespace value = tfplugin::value;
  const value::Type t = value::ImpliedType(tfplugin::sdk::CoreSchema(*provider.ResourceType(type)).block);
  nlohmann::json proposed = nlohmann::json::parse(*value::EncodeJSON(prior, t));
  for (const auto& [key, v] : config.items()) {
    if (!v.is_null()) proposed[key] = v;
  }
  tfplugin::server::PlanResourceChangeRequest plan;
  plan.type_name = type;
  plan.prior_state = prior;
  plan.config = *value::DecodeJSON(config.dump(), t);
  plan.proposed_new_state = *value::DecodeJSON(proposed.dump(), t);
  return provider.PlanResourceChange(ctx, plan);
}

// The apply of what `planned` planned for `prior` under `config`.
inline tfplugin::server::ApplyResourceChangeResponse ApplyPlanned(
    tfplugin::sdk::Provider& provider, const Context& ctx, const std::string& type,
    const tfplugin::value::Value& prior, const tfplugin::server::PlanResourceChangeResponse& planned,
    const nlohmann::json& config) {
  namespace value = tfplugin::value;
  const value::Type t = value::ImpliedType(tfplugin::sdk::CoreSchema(*provider.ResourceType(type)).block);
  tfplugin::server::ApplyResourceChangeRequest apply;
  apply.type_name = type;
  apply.prior_state = prior;
  apply.planned_state = planned.planned_state;
  apply.config = *value::DecodeJSON(config.dump(), t);
  apply.planned_private = planned.planned_private;
  return provider.ApplyResourceChange(ctx, apply);
}

// Every diagnostic's summary, one a line.
inline std::string Summaries(const tfplugin::server::ApplyResourceChangeResponse& r) {
  std::string out;
  for (const auto& d : r.diagnostics) out += d.summary + "\n";
  return out;
}

}  // namespace tivrak::provider::products::fennics::testsupport
