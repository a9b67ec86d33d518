// The plan pipeline of a managed resource and the semantic-equality pass after reads and applies.
#pragma once

#include <functional>
#include <vector>

#include "tfplugin/framework/resource.h"

namespace tivrak::tfplugin::framework {

using ModifyPlanFn = std::function<void(const Context&, const ModifyPlanRequest&, ModifyPlanResponse*)>;

struct PlanResult {
  value::Value planned{};
  std::vector<AttributePath> requires_replace{};
  PrivateState private_state{};
  Diagnostics diagnostics{};
};

// Plans one resource change. Create and update: start from Terraform's proposal, apply defaults
// where the configuration is null, mark computed attributes without configuration unknown when
// anything changes, run the attribute plan modifiers top down (nested elements included), then
// the resource's ModifyPlan. Destroy (null proposal): only ModifyPlan, with a null plan.
// `ran`, when given, is told what the attribute plan modifiers made of the plan.
using PlanStepSeen = std::function<void(const std::string& step, const value::Value& before, const value::Value& after)>;
PlanResult PlanChange(const Context& ctx, const std::shared_ptr<const ResolvedSchema>& schema,
                      const value::Value& prior, const value::Value& config, const value::Value& proposed,
                      PrivateState private_state, const ModifyPlanFn& modify_plan, const PlanStepSeen& ran = {});

// Where `proposed` means the same as `prior` by a custom type's semantic equality, keeps the prior
// value. Set elements are paired by content, not position.
value::Value ApplySemanticEquality(const Context& ctx, const ObjectSchema& schema, const value::Value& prior,
                                   const value::Value& proposed, Diagnostics* diags);

// Validates a configuration against the schema's validators and custom types, and warns about
// deprecated attributes and blocks that are set.
void ValidateAgainstSchema(const Context& ctx, const Config& config, Diagnostics* diags);

}  // namespace tivrak::tfplugin::framework
