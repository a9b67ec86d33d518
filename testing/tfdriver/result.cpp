/*
 * Answers a test's questions about a finished command and renders its outcome as text. Each query
 * scans the problems or changes gathered so far and keeps no result, so it reflects whatever has
 * been added up to that call. Severity alone decides success, and the check for an empty plan
 * builds on that. The report joins problems, legacy warnings, changes with their attribute
 * differences, and log lines into one string.
 */
#include "testing/tfdriver/result.h"

#include <fmt/format.h>

namespace tivrak::tfdriver {

namespace value = tfplugin::value;

using value::Severity;
using value::Value;

// The switch has no default, so a compiler can warn when a new Action lacks a name. The "?" is
// reached only by a value outside the enum.
std::string_view ActionName(Action a) {
  switch (a) {
    case Action::kNoOp: return "NoOp";
    case Action::kCreate: return "Create";
    case Action::kRead: return "Read";
    case Action::kUpdate: return "Update";
    case Action::kDeleteThenCreate: return "DeleteThenCreate";
    case Action::kCreateThenDelete: return "CreateThenDelete";
    case Action::kDelete: return "Delete";
  }
  return "?";
}

// An error with summary "Bad", address "t.a" and no path gives "Error: Bad [t.a]", with any detail
// indented on the next line. The path is printed only together with an address.
std::string Problem::ToString() const {
  std::string s = severity == Severity::kError ? "Error: " : "Warning: ";
  s += summary;
  if (by_rule) s += " (a declared rule)";
  if (!address.empty()) s += " [" + address + (path && !path->empty() ? " " + path->ToString() : "") + "]";
  if (!detail.empty()) s += "\n  " + detail;
  return s;
}

bool RunResult::ok() const {
  return std::none_of(problems_.begin(), problems_.end(), [](const Problem& p) { return p.severity == Severity::kError; });
}

// A run that recorded no changes at all also counts as empty, provided it has no errors.
bool RunResult::Empty() const {
  return ok() && std::all_of(changes_.begin(), changes_.end(), [](const Change& c) { return c.action == Action::kNoOp; });
}

std::vector<Problem> RunResult::Errors() const {
  std::vector<Problem> out;
  for (const auto& p : problems_) {
    if (p.severity == Severity::kError) out.push_back(p);
  }
  return out;
}

std::vector<Problem> RunResult::Warnings() const {
  std::vector<Problem> out;
  for (const auto& p : problems_) {
    if (p.severity == Severity::kWarning) out.push_back(p);
  }
  return out;
}

namespace {
// Matches a case-sensitive substring of the summary or the detail separately, so text spanning
// both is not found. An empty text matches any problem of that severity.
bool HasProblem(const std::vector<Problem>& problems, Severity severity, std::string_view text) {
  for (const auto& p : problems) {
    if (p.severity != severity) continue;
    if (p.summary.find(text) != std::string::npos || p.detail.find(text) != std::string::npos) return true;
  }
  return false;
}
}  // namespace

bool RunResult::HasError(std::string_view text) const { return HasProblem(problems_, Severity::kError, text); }

bool RunResult::HasWarning(std::string_view text) const { return HasProblem(problems_, Severity::kWarning, text); }

// Returns nullptr when nothing matches. The pointer goes into the changes vector, so adding or
// clearing changes can invalidate it.
const Change* RunResult::FindChange(std::string_view address) const {
  for (const auto& c : changes_) {
    if (c.address == address && !c.deposed) return &c;
  }
  return nullptr;
}

namespace {
// Attribute-level differences of a change, for reports.
void Diff(const Value& before, const Value& after, const std::string& path, std::string& out) {
  if (before == after) return;
  // Only two known, non-null objects are compared attribute by attribute. Anything else, such as a
  // list or a create's null before value, is printed whole on one line.
  bool objects = before.IsKnown() && after.IsKnown() && !before.IsNull() && !after.IsNull() &&
                 before.type().kind() == value::TypeKind::kObject && after.type().kind() == value::TypeKind::kObject;
  if (objects) {
    for (const auto& [k, av] : after.MapElements()) Diff(before.GetAttr(k), av, path.empty() ? k : path + "." + k, out);
    return;
  }
  out += fmt::format("      {}: {} -> {}\n", path.empty() ? "(object)" : path, before.DebugString(), after.DebugString());
}
}  // namespace

std::string RunResult::Report() const {
  std::string out;
  for (const auto& p : problems_) out += p.ToString() + "\n";
  for (const auto& w : legacy_warnings_) out += "[legacy] " + w + "\n";
  for (const auto& c : changes_) {
    if (c.action == Action::kNoOp) continue;
    out += fmt::format("  {} {}{}\n", ActionName(c.action), c.address,
                       c.importing ? " (import)" : c.deposed ? " (deposed object)" : "");
    Diff(c.before, c.after, "", out);
    for (const auto& rr : c.requires_replace) out += fmt::format("      # forces replacement: {}\n", rr.ToString());
  }
  if (!log_tail_.empty()) {
    out += "plug-in log (last lines):\n";
    for (const auto& l : log_tail_) out += "  " + l + "\n";
  }
  // Gives a quiet run visible text, so the report is never an empty string.
  if (out.empty()) out = "(no problems, no changes)\n";
  return out;
}

}  // namespace tivrak::tfdriver
