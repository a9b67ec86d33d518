// Whose a refusal is: a declared rule's refusal of a changed argument, and what a rule is about.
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

}  // namespace tivrak::docsgen::lifecycle
