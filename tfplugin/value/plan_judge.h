// A judge over a type's own plan steps (the schema-map toolkit's plan customisation, the typed
// toolkit's plan modifiers and plan modification): a step keeps a configured value as written (or
// a declared rule refuses it), so no plan it makes is one Terraform calls invalid. A test that
// serves the types installs Terraform's check: the judge then turns a configured value a step
// overwrote into the provider's own error, also for a schema-map type, whose plans Terraform lets
// pass. Without a check nothing is judged. (Refusals are told apart per call, by the rule marks;
// see productprovider::Options::heard.)
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tfplugin/value/path.h"
#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value::plan_judge {

// What Terraform finds wrong with a planned value: where (`where` as its messages print the
// path, ".hostname_count") and what, with the planned, configured and prior values.
struct Problem {
  AttributePath path;
  std::string where;
  std::string message;
};

// Terraform's check of a planned object against the prior one and the configuration.
using PlanCheck = std::function<std::vector<Problem>(const Block& schema, const Value& prior, const Value& config,
                                                     const Value& planned)>;

// Installs `check` process-wide as the judge's (an empty one removes it).
void Install(PlanCheck check);

// The judge of a type's own plan steps, as the toolkits hold it: the check installed when it is
// made.
class StepJudge {
 public:
  StepJudge();
  // A check is installed: what a step planned is worth keeping for Judge.
  bool Judging() const;
  // The problems `after` (the plan once `step` ran) has that `before` (the plan it was given)
  // had not, where the configuration writes a value (not null; an absent block, an empty
  // collection, is none), each an error in `diags` naming the type, the step and the attribute.
  // `schema` is made only when the step changed the plan and a check is installed.
  void Judge(const std::string& type_name, const std::string& step, const std::function<Block()>& schema,
             const Value& prior, const Value& config, const Value& before, const Value& after,
             Diagnostics* diags) const;

 private:
  std::shared_ptr<const PlanCheck> check_;
};

}  // namespace tivrak::tfplugin::value::plan_judge
