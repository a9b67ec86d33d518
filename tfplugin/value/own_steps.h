// A watch over the refusals a type's own plan steps make (the schema-map toolkit's plan
// customisation, the typed toolkit's plan modification): a refusal of configuration is one of the
// type's declared rules, so a plan step of its own refuses only on what the platform answered.
// A test that serves the types against a fake platform installs the watch and fails a refusal
// made without a request; without a watch nothing is checked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tivrak::tfplugin::value {

struct OwnStepWatch {
  // A mark taken before the step: what the platform has been asked so far.
  std::function<uint64_t()> mark;
  // The step refused (`message` its first error) after `mark` was taken.
  std::function<void(uint64_t mark, const std::string& type_name, const std::string& message)> refused;
};

// Installs `watch` process-wide (null removes it).
void WatchOwnSteps(std::shared_ptr<const OwnStepWatch> watch);

// The toolkits' side: Mark() before a type's own plan step, Refused() when it refused.
class OwnPlanStep {
 public:
  OwnPlanStep();
  void Refused(const std::string& type_name, const std::string& message) const;

 private:
  std::shared_ptr<const OwnStepWatch> watch_;
  uint64_t mark_ = 0;
};

}  // namespace tivrak::tfplugin::value
