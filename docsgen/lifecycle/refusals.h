// Whose a refusal is: a declared rule's refusal of a changed argument, where a plan refused, what a
// rule is about, and whether a rule's refusal is where its declaration says it refuses.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/value/rules_heard.h"

namespace tivrak::docsgen::lifecycle {

// The top-level attributes a rule is about: its paths, and what its sentence names in backticks.
std::set<std::string> RuleIsAbout(const Rule& rule);
// Whether a refused change is a declared rule's refusal of the changed argument: nothing sent
// (`sent` false), every error the provider's, at the argument's object, marked as a declared
// rule's (tfdriver::Problem::by_rule) and where a rule of `declared` says it refuses
// (PlacedByNoRule).
bool RefusedByRule(const tfdriver::RunResult& r, const Argument& a, bool sent,
                   const std::vector<tfplugin::value::Rule>& declared);
// Whether `r` refused the argument `a`: an error at its block, at its path or within it (a
// declared rule's, the attribute's own check, or Terraform's, a required one left out). A path
// may leave out an element of a set, which it cannot name by position.
bool RefusedAt(const tfdriver::RunResult& r, const Argument& a);
// Where `r` refused the block at `address`: "at <path>" of its first error there, or "by
// \"<summary>\"" of one at no path; empty where none.
std::string RefusedWhere(const tfdriver::RunResult& r, const std::string& address);

// The attribute names along `at`, joined with "." as a rule's paths name them: "items.value" for
// items[1].value; empty at the block.
std::string NamesAlong(const std::optional<tfplugin::value::AttributePath>& at);
// Why a refusal `r` made at `at` is not where its declaration says it refuses, which its page
// states: at or within one of its subjects (Rule::Subjects, within its scope; a check's, what it
// is About), or at what holds one (the block, a list's element); empty where it is. A check that
// names nothing refuses at the block.
std::string Misplaced(const tfplugin::value::Rule& r,
                      const std::optional<tfplugin::value::AttributePath>& at);
// Why `e`, marked as a declared rule's, is where no rule of `declared` says it refuses, a line;
// empty where one does, or where `e` is no rule's.
std::string PlacedByNoRule(const tfdriver::Problem& e, const std::vector<tfplugin::value::Rule>& declared);
// The same of each error of `r`.
std::string PlacedByNoRule(const tfdriver::RunResult& r, const std::vector<tfplugin::value::Rule>& declared);
// What may place a refusal of `t`'s: the rules it declares and those its attributes state.
std::vector<tfplugin::value::Rule> Placing(const TypeInfo& t);

// Whether `got` holds an error the type's own rule made like `want`: at the type's block
// `address`, at its path (a list's elements aside: a toolkit names the element of a block of one,
// "network[0].port", where the rule's view names the block), with its summary (or, `leading`,
// beginning with it, for words read from a stored value the walk could not read).
bool RefusesAsItsRule(const std::vector<tfdriver::Problem>& got, const std::string& address,
                      const tfplugin::value::Diagnostic& want, bool leading = false);

// The summaries each declared rule refuses with while it lives, by the rule's sentence, as the
// plug-in's rules say whose each refusal is (tfplugin/value/rules_heard.h).
class HeardRefusals {
 public:
  HeardRefusals();
  ~HeardRefusals();
  HeardRefusals(const HeardRefusals&) = delete;
  HeardRefusals& operator=(const HeardRefusals&) = delete;
  std::set<std::string> Of(const std::string& sentence) const;

 private:
  mutable std::mutex mu_;
  std::map<std::string, std::set<std::string>> by_;
  const tfplugin::value::RefusalHearer before_;
};

}  // namespace tivrak::docsgen::lifecycle
