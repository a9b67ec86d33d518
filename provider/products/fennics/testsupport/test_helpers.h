// What the product's tests share: a warning looked up by its summary, and a creation planned and
// applied in process as the protocol server runs it, for tests on a fake clock.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "base/context.h"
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

// Every diagnostic's summary, one a line.
inline std::string Summaries(const tfplugin::server::ApplyResourceChangeResponse& r) {
  std::string out;
  for (const auto& d : r.diagnostics) out += d.summary + "\n";
  return out;
}

}  // namespace tivrak::provider::products::fennics::testsupport
