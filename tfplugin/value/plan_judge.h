// A judge over a type's own plan steps (the schema-map toolkit's plan customisation, the typed
// toolkit's plan modifiers and plan modification): a step keeps a configured value as written (or
// a declared rule refuses it), so no plan it makes is one Terraform calls invalid. A test that
// serves the types installs the watch: its judge turns a configured value a step overwrote into
// the provider's own error, also for a schema-map type, whose plans Terraform lets pass. Without a
// watch nothing is judged. (Refusals are told apart per call, by the rule marks; see
// productprovider::Options::refused.)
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

// Terraform's rule for a planned object against the prior one and the configuration.
using Judge = std::function<std::vector<Problem>(const Block& schema, const Value& prior, const Value& config,
                                                 const Value& planned)>;

struct Watch {
  // Judges what a step planned; unset, no plan is judged.
  plan_judge::Judge judge;
};

// Installs `watch` process-wide (null removes it).
void Install(std::shared_ptr<const Watch> watch);

// The toolkits' side: Judge() on what a type's own plan steps planned, with the watch installed
// when it is made.
class OwnSteps {
 public:
  OwnSteps();
  // A judge is installed: what a step planned is worth keeping for Judge.
  bool Judging() const;
  // The problems `after` (the plan once `step` ran) has that `before` (the plan it was given)
  // had not, where the configuration writes a value (not null; an absent block, an empty
  // collection, is none), each an error in `diags` naming the type, the step and the attribute.
  // `schema` is made only when the step changed the plan and a judge is installed.
  void Judge(const std::string& type_name, const std::string& step, const std::function<Block()>& schema,
             const Value& prior, const Value& config, const Value& before, const Value& after,
             Diagnostics* diags) const;

 private:
  std::shared_ptr<const Watch> watch_;
};

}  // namespace tivrak::tfplugin::value::plan_judge
