// The sweep's import of an object that holds false and 0 (docsgen/sweep.h): the import before read
// each of those arguments back while the platform held another value, so it reads them; holding
// false or 0, it stores false or 0, not null.
#include <algorithm>
#include <set>

#include "base/text.h"
#include "docsgen/lifecycle/refusals.h"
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

// `current` with each of `zeroed` at false or 0.
Json Zeroed(const Json& current, const std::vector<const Argument*>& zeroed) {
  Json out = current;
  for (const Argument* a : zeroed) out[a->where] = *ZeroOf(a->value);
  return out;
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

std::vector<const Argument*> Sweep::TakenAtZero(tfdriver::Driver& d, const Json& current,
                                                const std::vector<const Argument*>& zeroed) {
  if (zeroed.empty()) return zeroed;
  const bool taken = d.Plan(Zeroed(current, zeroed).dump()).ok();
  ForgetHeard();  // a value a check refuses, not the import's to judge
  if (taken) return zeroed;
  if (zeroed.size() == 1) return {};
  const auto half = zeroed.begin() + static_cast<std::ptrdiff_t>(zeroed.size() / 2);
  std::vector<const Argument*> out = TakenAtZero(d, current, {zeroed.begin(), half});
  const std::vector<const Argument*> second = TakenAtZero(d, current, {half, zeroed.end()});
  if (out.empty() || second.empty()) return out.empty() ? second : out;
  std::vector<const Argument*> both = out;
  both.insert(both.end(), second.begin(), second.end());
  // Each half alone may be taken where both together are not (one needs the other's value).
  const bool together = d.Plan(Zeroed(current, both).dump()).ok();
  ForgetHeard();
  return together ? both : out;
}

void Sweep::ImportedAtZero(tfdriver::Driver& d, const Json& current) {
  const std::vector<Argument> read_back = ReadBackSwitchesAndNumbers(current);
  if (read_back.empty()) return;
  std::vector<const Argument*> all;
  for (const Argument& a : read_back) all.push_back(&a);
  std::vector<const Argument*> zeroed = TakenAtZero(d, current, all);
  // A declared rule that refuses one of them at apply (a switch an active version locks) takes
  // it out, as its words or its path name it.
  for (int round = 0; !zeroed.empty(); ++round) {
    const tfdriver::RunResult applied = d.Apply(Zeroed(current, zeroed).dump());
    if (applied.ok()) break;
    const std::vector<tfdriver::Problem> errors = applied.Errors();
    const bool by_rules =
        std::all_of(errors.begin(), errors.end(), [](const tfdriver::Problem& e) { return e.by_rule; });
    if (!by_rules || round == 1) {
      Check({Step::kImportAtZero},
            "the apply of what the plan takes at false and 0 fails:\n" + Failed(applied));
      return Realign(d, d.state(), current.dump());
    }
    Realign(d, d.state(), current.dump());
    std::erase_if(zeroed, [&](const Argument* a) {
      return std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
        const std::string words = e.summary + " " + e.detail;
        return e.address == a->address &&
               (NamesAlong(e.path) == a->schema || words.find(a->schema) != std::string::npos);
      });
    });
  }
  if (zeroed.empty())
    return Line("import at false and 0", "nothing at false or 0 that a plan and its apply take");
  const tfdriver::State at_zero = d.state();
  const size_t since = p().fp.RequestCount();
  std::vector<std::string> names;
  bool lost = false;
  for (const std::string& address : ex().main_addresses) {
    const std::optional<value::Value> state = d.StateValue(address);
    const std::optional<std::string> id = state ? t().import_id.Of(*state) : std::nullopt;
    if (!id) continue;  // the import step says why
    d.StateRm(address);
    if (Check({Step::kImportAtZero}, Failed(d.Import(Zeroed(current, zeroed).dump(), address, *id)))) break;
    const std::optional<value::Value> stored = d.StateValue(address);
    for (const Argument* a : zeroed) {
      if (a->address != address) continue;
      names.push_back(NameOf(*a));
      if (stored && !StoredAt(*stored, *a).is_null()) continue;
      lost = true;
      Check({Step::kImportAtZero, NameOf(*a)},
            address + ": the import stored null where the platform holds " + ZeroOf(a->value)->dump() +
                ", as the configuration wrote it; an import of it holding " +
                StoredAt(imported_first_.at(address), *a).dump() + " stored that");
    }
  }
  lost = Check({Step::kImportAtZero}, Wrote(p().fp, since, "the imports at false and 0")) || lost;
  Realign(d, at_zero, current.dump());  // the platform back as `current` writes it
  if (!lost)
    Line("import at false and 0", "stored " + Join(names, ", ", " and ") + " as the platform holds them");
}

}  // namespace tivrak::docsgen::lifecycle::sweep
