#include "docsgen/lifecycle/refusals.h"

#include <algorithm>
#include <cctype>
#include <utility>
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

namespace {

// A display path's steps: names and "[n]" ("rule[0].name" is "rule", "[0]", "name"), a map's key
// a name of its own.
std::vector<std::string> Steps(const std::string& path) {
  std::vector<std::string> out;
  std::string name;
  for (const char c : path) {
    if (c == '.' || c == '[') {
      if (!name.empty()) out.push_back(std::exchange(name, ""));
      if (c == '[') name = "[";
    } else if (c == ']') {
      out.push_back(std::exchange(name, "") + "]");
    } else {
      name += c;
    }
  }
  if (!name.empty()) out.push_back(std::move(name));
  return out;
}

std::string Displayed(const tfplugin::value::AttributePath& path) {
  std::string out;
  for (const tfplugin::value::PathStep& s : path.steps()) {
    if (s.kind == tfplugin::value::PathStep::Kind::kIntKey) {
      out += "[" + std::to_string(s.index) + "]";
    } else {
      out += (out.empty() ? "" : ".") + s.name;
    }
  }
  return out;
}

// Whether `got` is at `want` or within it, where `got` may leave out a position of `want`.
bool AtOrWithin(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  size_t j = 0;
  for (const std::string& step : got) {
    if (j == want.size()) return true;
    while (j < want.size() && want[j] != step && want[j].starts_with("[") && !step.starts_with("[")) ++j;
    if (j == want.size() || want[j] != step) return false;
    ++j;
  }
  return j == want.size();
}

}  // namespace

bool RefusedAt(const tfdriver::RunResult& r, const Argument& a) {
  const std::vector<std::string> want = Steps(a.path);
  const std::vector<tfdriver::Problem> errors = r.Errors();
  return std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
    return e.address == a.address && e.path && !e.path->empty() && AtOrWithin(Steps(Displayed(*e.path)), want);
  });
}

std::string RefusedWhere(const tfdriver::RunResult& r, const std::string& address) {
  for (const tfdriver::Problem& e : r.Errors()) {
    if (e.address != address) continue;
    if (e.path && !e.path->empty()) return "at " + Displayed(*e.path);
    return "by \"" + e.summary + "\"";
  }
  return "";
}

}  // namespace tivrak::docsgen::lifecycle
