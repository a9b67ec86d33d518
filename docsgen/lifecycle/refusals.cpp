#include "docsgen/lifecycle/refusals.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "docsgen/lifecycle/sentences.h"

namespace tivrak::docsgen::lifecycle {

std::set<std::string> RuleIsAbout(const Rule& rule) {
  std::set<std::string> out;
  for (const std::string& p : rule.paths) out.insert(p.substr(0, p.find('.')));
  // What its sentence names (the condition of a refusal, a check's own words).
  for (const InBackticks& b : Backticked(rule.sentence)) {
    const std::string& name = b.text;
    if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
          return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
                 c == '_' || c == '.';
        })) {
      out.insert(name.substr(0, name.find('.')));
    }
  }
  return out;
}

bool RefusedByRule(const tfdriver::RunResult& r, const Argument& a, bool sent) {
  const std::vector<tfdriver::Problem> errors = r.Errors();
  if (errors.empty() || sent) return false;
  // The change alone made the configuration refused, so a rule's refusal at any of the object's
  // attributes is of it (a zone's type refused by what its masters then must be).
  return std::all_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
    return e.by_rule && e.from_provider && e.address == a.address;
  });
}

}  // namespace tivrak::docsgen::lifecycle
