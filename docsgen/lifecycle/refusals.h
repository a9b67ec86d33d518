// Whose a refusal is: a declared rule's refusal of a changed argument, where a plan refused, and
// what a rule is about.
#pragma once

#include <set>
#include <string>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle {

// The top-level attributes a rule is about: its paths, and what its sentence names in backticks.
std::set<std::string> RuleIsAbout(const Rule& rule);
// Whether a refused change is a declared rule's refusal of the changed argument: nothing sent
// (`sent` false), every error the provider's, at the argument's object, marked as a declared
// rule's (tfdriver::Problem::by_rule).
bool RefusedByRule(const tfdriver::RunResult& r, const Argument& a, bool sent);
// Whether `r` refused the argument `a`: an error at its block, at its path or within it (a
// declared rule's, the attribute's own check, or Terraform's, a required one left out). A path
// may leave out an element of a set, which it cannot name by position.
bool RefusedAt(const tfdriver::RunResult& r, const Argument& a);
// Where `r` refused the block at `address`: "at <path>" of its first error there, or "by
// \"<summary>\"" of one at no path; empty where none.
std::string RefusedWhere(const tfdriver::RunResult& r, const std::string& address);

}  // namespace tivrak::docsgen::lifecycle
