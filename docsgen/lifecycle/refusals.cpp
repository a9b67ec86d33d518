#include "docsgen/lifecycle/refusals.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "base/text.h"
#include "docsgen/lifecycle/sentences.h"
#include "tfplugin/value/rehearsed.h"

namespace tivrak::docsgen::lifecycle {

namespace value = tfplugin::value;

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

bool RefusedByRule(const tfdriver::RunResult& r, const Argument& a, bool sent,
                   const std::vector<tfplugin::value::Rule>& declared) {
  const std::vector<tfdriver::Problem> errors = r.Errors();
  if (errors.empty() || sent || !PlacedByNoRule(r, declared).empty()) return false;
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

std::string NamesAlong(const std::optional<tfplugin::value::AttributePath>& at) {
  std::string out;
  if (!at) return out;
  for (const tfplugin::value::PathStep& s : at->steps()) {
    if (s.kind != tfplugin::value::PathStep::Kind::kAttribute) continue;
    out += (out.empty() ? "" : ".") + s.name;
  }
  return out;
}

namespace {

// Whether `names` (NamesAlong) is on the way to one of `r`'s subjects or within it: at it, within
// it (an element's member), or at what holds it (the element of a list whose member it is, the
// block); at the block, where it names none.
bool Declared(const tfplugin::value::Rule& r, const std::string& names) {
  if (names.empty()) return true;
  const std::vector<std::string> subjects = r.Subjects();
  return std::any_of(subjects.begin(), subjects.end(), [&](const std::string& s) {
    return names == s || names.starts_with(s + ".") || s.starts_with(names + ".");
  });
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

std::string Misplaced(const tfplugin::value::Rule& r,
                      const std::optional<tfplugin::value::AttributePath>& at) {
  if (Declared(r, NamesAlong(at))) return "";
  std::vector<std::string> subjects = r.Subjects();
  const std::string where = "refused at `" + at->ToString() + "`";
  if (subjects.empty())
    return where + ", which its declaration does not name: it says where it refuses (About)";
  for (std::string& s : subjects) s = "`" + s + "`";
  return where + ", where its declaration and page name " + Join(subjects, ", ", " or ");
}

std::string PlacedByNoRule(const tfdriver::Problem& e, const std::vector<tfplugin::value::Rule>& declared) {
  const std::string names = NamesAlong(e.path);
  const auto names_it = [&](const tfplugin::value::Rule& r) { return Declared(r, names); };
  if (!e.by_rule || std::any_of(declared.begin(), declared.end(), names_it)) return "";
  // An API client's own rule, found by rehearsing the write: placed where its record's builder
  // says the member came from.
  if (e.summary == tfplugin::value::kRefusedByTheClient) return "";
  return "a declared rule's refusal at `" + e.path->ToString() +
         "`, where no declared rule of the type says it refuses: " + e.summary + "\n";
}

std::string PlacedByNoRule(const tfdriver::RunResult& r, const std::vector<tfplugin::value::Rule>& declared) {
  std::string out;
  for (const tfdriver::Problem& e : r.Errors()) out += PlacedByNoRule(e, declared);
  return out;
}

std::vector<tfplugin::value::Rule> Placing(const TypeInfo& t) {
  std::vector<tfplugin::value::Rule> out = t.declared;
  out.insert(out.end(), t.stated_by_attributes.begin(), t.stated_by_attributes.end());
  return out;
}

namespace {

std::optional<value::AttributePath> Unindexed(const std::optional<value::AttributePath>& p) {
  if (!p) return p;
  value::AttributePath out;
  for (const value::PathStep& s : p->steps()) {
    if (s.kind == value::PathStep::Kind::kAttribute) out = out.Attr(s.name);
    if (s.kind == value::PathStep::Kind::kStringKey) out = out.Key(s.name);
  }
  return out;
}

}  // namespace

bool RefusesAsItsRule(const std::vector<tfdriver::Problem>& got, const std::string& address,
                      const value::Diagnostic& want, bool leading) {
  return std::any_of(got.begin(), got.end(), [&](const tfdriver::Problem& p) {
    const bool words = leading ? p.summary.starts_with(want.summary) : p.summary == want.summary;
    return p.from_provider && p.by_rule && p.address == address && words &&
           Unindexed(p.path) == Unindexed(want.attribute);
  });
}

HeardRefusals::HeardRefusals()
    : before_(value::HearRefusals([this](const value::Rule& by, const value::Diagnostic& e) {
        std::lock_guard hold(mu_);
        by_[by.Sentence()].insert(e.summary);
      })) {}

HeardRefusals::~HeardRefusals() { value::HearRefusals(before_); }

std::set<std::string> HeardRefusals::Of(const std::string& sentence) const {
  std::lock_guard hold(mu_);
  const auto it = by_.find(sentence);
  return it == by_.end() ? std::set<std::string>() : it->second;
}

}  // namespace tivrak::docsgen::lifecycle
