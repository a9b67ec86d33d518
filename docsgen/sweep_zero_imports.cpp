// The sweep's import of an object that holds false and 0 (docsgen/sweep.h): the import before read
// each of those arguments back while the platform held another value, so it reads them; holding
// false or 0, it stores false or 0, not null.
#include <algorithm>
#include <set>

#include "base/text.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/sweep.h"

namespace tivrak::docsgen::lifecycle::sweep {

namespace {

// False for a bool, 0 for a number; none for any other value.
std::optional<Json> ZeroOf(const Json& v) {
  if (v.is_boolean()) return Json(false);
  if (v.is_number()) return Json(0);
  return std::nullopt;
}

}  // namespace

std::vector<Argument> Sweep::ReadBackSwitchesAndNumbers(const Json& current) const {
  std::vector<Argument> out;
  const std::vector<std::string> unread = t().UnreadWhenImported();
  for (const std::string& address : ex().main_addresses) {
    const auto first = imported_first_.find(address);
    const std::optional<Pointer> body = BodyAt(current, address);
    if (first == imported_first_.end() || !body) continue;
    for (Argument& a : WrittenArguments(t(), current.at(*body), *body, address)) {
      const std::string top = a.schema.substr(0, a.schema.find('.'));
      if (a.shape.form != Shape::Form::kValue || !a.literal || !ZeroOf(a.value) ||
          NeverReceived(t(), a.schema) || std::find(unread.begin(), unread.end(), top) != unread.end() ||
          StoredAt(first->second, a).is_null())
        continue;
      out.push_back(std::move(a));
    }
  }
  return out;
}

void Sweep::ImportedAtZero(tfdriver::Driver& d, const Json& current) {
  std::vector<Argument> zeroed = ReadBackSwitchesAndNumbers(current);
  if (zeroed.empty()) return;
  // What a check refuses at false or 0 is left as it is, a round each for what the refusals name.
  Json next = current;
  for (int round = 0; round < 3 && !zeroed.empty(); ++round) {
    next = current;
    for (const Argument& a : zeroed) next[a.where] = *ZeroOf(a.value);
    const tfdriver::RunResult planned = d.Plan(next.dump());
    if (planned.ok()) break;
    ForgetHeard();  // a value a check refuses, not the import's to judge
    std::set<std::string> refused;
    for (const tfdriver::Problem& p : planned.Errors()) {
      if (p.path) refused.insert(p.path->ToString());
    }
    const size_t before = zeroed.size();
    std::erase_if(zeroed, [&](const Argument& a) {
      return std::any_of(refused.begin(), refused.end(), [&](const std::string& r) {
        return r == a.path || a.path.starts_with(r + ".") || a.path.starts_with(r + "[");
      });
    });
    if (zeroed.size() == before) zeroed.clear();  // refused for none of them in particular
  }
  if (zeroed.empty()) return Line("import at false and 0", "nothing at false or 0 that a plan takes");
  const tfdriver::State before = d.state();
  if (Check({Step::kImportAtZero}, Failed(d.Apply(next.dump())))) {
    Realign(d, before, current.dump());
    return;
  }
  const size_t since = p().fp.RequestCount();
  std::vector<std::string> names;
  bool lost = false;
  for (const std::string& address : ex().main_addresses) {
    const std::optional<value::Value> state = d.StateValue(address);
    const std::optional<std::string> id = state ? t().import_id.Of(*state) : std::nullopt;
    if (!id) continue;  // the import step says why
    d.StateRm(address);
    if (Check({Step::kImportAtZero}, Failed(d.Import(next.dump(), address, *id)))) break;
    const std::optional<value::Value> stored = d.StateValue(address);
    for (const Argument& a : zeroed) {
      if (a.address != address) continue;
      names.push_back(NameOf(a));
      if (stored && !StoredAt(*stored, a).is_null()) continue;
      lost = true;
      Check({Step::kImportAtZero, NameOf(a)},
            address + ": the import stored null where the platform holds " + ZeroOf(a.value)->dump() +
                ", as the configuration wrote it; an import of it holding " +
                StoredAt(imported_first_.at(address), a).dump() + " stored that");
    }
  }
  lost = Check({Step::kImportAtZero}, Wrote(p().fp, since, "the imports at false and 0")) || lost;
  Realign(d, before, current.dump());
  if (!lost)
    Line("import at false and 0", "stored " + Join(names, ", ", " and ") + " as the platform holds them");
}

}  // namespace tivrak::docsgen::lifecycle::sweep
