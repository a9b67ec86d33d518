// The outcome of one Terraform command as a test reads it: diagnostics, planned changes, the checks
// Terraform relaxed. The driver fills it from its own checks, the CLI runner from Terraform's output.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tfplugin/value/path.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfdriver {

enum class Action { kNoOp, kCreate, kRead, kUpdate, kDeleteThenCreate, kCreateThenDelete, kDelete };
// Terraform's names: "NoOp", "Create", "Read", "Update", "DeleteThenCreate", ...
std::string_view ActionName(Action a);

// A diagnostic as Terraform would show it: from the provider, or from Terraform's own checks.
struct Problem {
  tfplugin::value::Severity severity = tfplugin::value::Severity::kError;
  std::string summary;
  std::string detail;
  std::string address;                        // the object or provider it concerns
  std::optional<tfplugin::value::AttributePath> path;   // attribute the problem points at
  bool from_provider = false;                 // a diagnostic the provider returned
  // A refusal one of the type's declared rules made (tfplugin/value/rules.h), as the provider
  // marks it; the driver knows it, the Terraform CLI runner never does.
  bool by_rule = false;
  std::string ToString() const;
};

struct Change {
  std::string address;
  Action action = Action::kNoOp;
  tfplugin::value::Value before;
  tfplugin::value::Value after;
  std::vector<tfplugin::value::AttributePath> requires_replace;
  bool importing = false;
  bool deposed = false;  // the destroy of a deposed object of `address`
};

// The outcome of one command.
class RunResult {
 public:
  // No error diagnostics and no failed checks.
  bool ok() const;
  // A plan with nothing to do: ok() and every change a no-op.
  bool Empty() const;
  const std::vector<Problem>& problems() const { return problems_; }
  std::vector<Problem> Errors() const;
  std::vector<Problem> Warnings() const;
  // Whether an error's summary or detail contains `text`.
  bool HasError(std::string_view text) const;
  // Whether a warning's summary or detail contains `text`.
  bool HasWarning(std::string_view text) const;
  // Checks Terraform relaxed because the answer set legacy_type_system; it logs them as warnings.
  const std::vector<std::string>& legacy_warnings() const { return legacy_warnings_; }
  const std::vector<Change>& changes() const { return changes_; }
  // The change of the current object at `address` (not of a deposed one).
  const Change* FindChange(std::string_view address) const;
  // Progress messages of invoked actions.
  const std::vector<std::string>& progress() const { return progress_; }
  // Everything above, plus the plug-in's recent log lines when something failed.
  std::string Report() const;

  // What a player (the driver, the CLI runner) found, as it finds it.
  void AddProblem(Problem p) { problems_.push_back(std::move(p)); }
  // Drops the problems after the first `n` (a step whose diagnostics Terraform throws away).
  void KeepProblems(size_t n) { problems_.resize(std::min(n, problems_.size())); }
  void AddChange(Change c) { changes_.push_back(std::move(c)); }
  void ClearChanges() { changes_.clear(); }
  void AddLegacyWarning(std::string text) { legacy_warnings_.push_back(std::move(text)); }
  void AddProgress(std::string message) { progress_.push_back(std::move(message)); }
  // The lines a report shows under the plug-in's log.
  void AddLogLine(std::string line) { log_tail_.push_back(std::move(line)); }

 private:
  std::vector<Problem> problems_;
  std::vector<std::string> legacy_warnings_;
  std::vector<Change> changes_;
  std::vector<std::string> progress_;
  std::vector<std::string> log_tail_;
};

}  // namespace tivrak::tfdriver
