#include "docsgen/lifecycle/breaker.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "docsgen/lifecycle/configured.h"
#include "testing/tfdriver/config.h"

namespace tivrak::docsgen::lifecycle {

namespace value = tfplugin::value;
using value::RuleStep;

namespace {

// The first step a rule runs at, of `steps`.
std::optional<RuleStep> FirstStep(const value::Rule& r, std::initializer_list<RuleStep> steps) {
  for (RuleStep s : steps) {
    if (r.RunsAt(s)) return s;
  }
  return std::nullopt;
}

// What `r` refuses of `read` (a candidate's block before its update and after) at `step`: its
// errors.
value::Diagnostics RefusalsOf(const value::Rule& r, RuleStep step, const Breaker::Read& read,
                              bool zero_is_unset) {
  value::Diagnostics found, out;
  r.Enforce(value::ValueRuleView(step, read.second, read.second, read.first, zero_is_unset), &found);
  for (value::Diagnostic& d : found) {
    if (d.severity == value::Severity::kError) out.push_back(std::move(d));
  }
  return out;
}

// What the other rules are asked of, for the part of `c` they judge.
Candidate Asked(const Candidate& c, Breaker::Part part) {
  return part == Breaker::Part::kCreate ? Candidate{c.edits} : c;
}
std::vector<RuleStep> StepsOf(Breaker::Part part) {
  if (part == Breaker::Part::kCreate) return {RuleStep::kValidate, RuleStep::kPlan};
  return {RuleStep::kValidate, RuleStep::kPlan, RuleStep::kApply};
}

}  // namespace

Breaker::Breaker(const TypeInfo& t, Json run, std::string address, std::vector<Argument> every,
                 std::map<std::string, Json> given)
    : b_(t, std::move(run), std::move(address), std::move(every), std::move(given)), ways_(b_) {}

std::vector<Candidate> Breaker::InPlayOrder(const value::Rule& r) const {
  return lifecycle::InPlayOrder(ways_.Of(r), run());
}

const Breaker::Read& Breaker::ReadOf(const Candidate& c) const {
  std::string key;
  for (const std::vector<Edit>* each : {&c.edits, &c.changes}) {
    for (const Edit& e : *each) key += e.where.to_string() + "=" + (e.value ? e.value->dump() : "-") + "\n";
    key += "then\n";
  }
  if (const auto known = reads_.find(key); known != reads_.end()) return known->second;
  const value::Block& block = t().schema.block;
  const Json made = Edited(run(), c.edits);
  return reads_[key] = {c.update() ? ConfiguredValue(made, address(), block) : value::Value(),
                        ConfiguredValue(c.update() ? Edited(made, c.changes) : made, address(), block)};
}

value::Diagnostics Breaker::Refusals(const value::Rule& r, RuleStep step, const Candidate& c) const {
  return RefusalsOf(r, step, ReadOf(c), t().zero_is_unset);
}

std::optional<Break> Breaker::BreakOf(const value::Rule& r, std::string* why, const Admits& admits) const {
  const std::vector<Candidate>& candidates = Candidates(r);
  if (candidates.empty()) {
    *why = kNoConfiguration;
    return std::nullopt;
  }
  struct Found {
    Break b;
    bool alone;
  };
  size_t unadmitted = 0;
  const std::optional<Found> found = FirstBreak<Found>(candidates, [&](const Candidate& tried, bool held) {
    std::optional<Found> none;
    // What the state holds is not known in process.
    if (std::any_of(tried.changes.begin(), tried.changes.end(), [](const Edit& e) { return e.as_stored; }))
      return none;
    const std::optional<RuleStep> step =
        tried.update() ? FirstStep(r, {RuleStep::kPlan, RuleStep::kApply})
                       : FirstStep(r, {RuleStep::kValidate, RuleStep::kPlan, RuleStep::kApply});
    if (!step || Refusals(r, *step, tried).empty()) return none;
    const Candidate c = tried.update() ? Satisfied(r, *step, tried, Part::kCreate).value_or(tried) : tried;
    // An update from a create the rule itself refuses is never played: that create is refused first.
    if (c.update() && RefusesAt(r, StepsOf(Part::kCreate), Asked(c, Part::kCreate))) return none;
    // Where the rule refuses at its step only while nothing before it refuses; the validate, the
    // dearest, asked last and only of what may be taken.
    const bool before = RefusedBefore(r, *step, c);
    if (before && held) return none;
    if (*step != RuleStep::kValidate && admits && !admits(c)) {
      ++unadmitted;
      return none;
    }
    Candidate how = c;
    if (!before) {
      if (std::optional<Candidate> taken = Satisfied(r, *step, c, Part::kWhole);
          taken && (*step == RuleStep::kValidate || !admits || admits(*taken)))
        how = std::move(*taken);
    }
    Break b{
        .rule = &r, .sentence = r.Sentence(), .step = *step, .how = how, .expected = Refusals(r, *step, how)};
    b.reads_references = how.update() && !ReadOf(how).first.IsWhollyKnown();
    // What the other rules take is given unknown with the break's own inputs, so that they do not
    // refuse it at plan; a break by what it leaves out alone is refused whatever they are.
    if (!InputsOf(c).empty()) b.inputs = InputsOf(how);
    return std::optional<Found>(Found{std::move(b), !before});
  });
  if (found) return found->b;
  *why = NoneRefused(candidates.size(), unadmitted);
  return std::nullopt;
}

std::string NoneRefused(size_t tried, bool unadmitted) {
  return std::to_string(tried) + " " + (unadmitted ? kRefusedAtValidate : kNoneRefused);
}

std::vector<Json> Breaker::ValuesAt(const Break& b, const Pointer& input) const {
  std::vector<Json> out;
  // A reference is no value: it stands for one unknown.
  const auto add = [&](Json v) {
    if (IsLiteral(v) && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(std::move(v));
  };
  const Json next = Edited(Edited(run(), b.how.edits), b.how.changes);
  add(next.contains(input) ? next.at(input) : Json());
  // What a condition of the rule names there, which may make it hold no longer (`type` `STATIC`).
  const std::function<void(const value::When&)> named = [&](const value::When& w) {
    for (const value::When& part : w.parts()) named(part);
    const bool is = w.kind() == value::When::Kind::kIs || w.kind() == value::When::Kind::kIsNot;
    if (!is || w.path().empty()) return;
    const std::string path = b.rule->Qualified(w.path());
    const Argument* a = b_.ArgumentAt(path);
    if (a && b_.WhereOf(path) == input) {
      for (const std::string& v : w.values()) add(Builder::Typed(*a, v));
    }
  };
  if (const value::When* w = b.rule->when()) named(*w);
  // The rule's own candidates, and the ways to set the argument or leave it out, which a rule that
  // does not read it never tries.
  std::vector<Candidate> ways = Candidates(*b.rule);
  const auto a =
      std::find_if(b_.every().begin(), b_.every().end(), [&](const Argument& x) { return x.where == input; });
  if (a != b_.every().end()) {
    for (std::vector<Candidate> more : {b_.Setting(a->schema), b_.LeavingOut(a->schema)})
      ways.insert(ways.end(), more.begin(), more.end());
    if (!b_.SchemaRequires(a->schema)) add(Json());  // left out where the example leaves it out
  }
  for (const Candidate& c : ways) {
    for (const std::vector<Edit>* each : {&c.edits, &c.changes}) {
      for (const Edit& e : *each) {
        if (e.as_stored || !Within(input, e.where)) continue;
        if (!e.value) {
          add(Json());
        } else if (e.where == input) {
          add(*e.value);
        } else if (const Pointer within(input.to_string().substr(e.where.to_string().size()));
                   e.value->contains(within)) {
          add(e.value->at(within));
        }
      }
    }
  }
  return out;
}

bool Breaker::DecidedWithout(const Break& b, const Pointer& input) const {
  size_t refused = 0;
  for (const Json& v : ValuesAt(b, input)) {
    Candidate with = b.how;
    std::vector<Edit>& at = b.update() ? with.changes : with.edits;
    std::erase_if(at, [&](const Edit& e) { return e.where == input; });
    at.push_back({input, v.is_null() ? std::nullopt : std::optional<Json>(v)});
    if (Refusals(*b.rule, b.step, with).empty()) return false;
    ++refused;
  }
  return refused > 1;
}

std::vector<Pointer> InputsOf(const Candidate& c) {
  std::vector<Pointer> out;
  for (const Edit& e : c.update() ? c.changes : c.edits) {
    // Blocks are no value to give: only what they hold is.
    const bool blocks = !e.where.empty() && e.where.back() == tfdriver::kBlocksMarker;
    if (e.value && !e.value->is_object() && !blocks) out.push_back(e.where);
  }
  // A list made to hold what is written within it is no value to give either.
  std::erase_if(out, [&](const Pointer& p) {
    return std::any_of(out.begin(), out.end(), [&](const Pointer& q) { return q != p && Within(q, p); });
  });
  return out;
}

Candidate Breaker::Resolved(const Candidate& c, const value::Value& stored) const {
  Candidate out = c;
  for (Edit& e : out.changes) {
    if (!e.as_stored) continue;
    const auto a = std::find_if(b_.every().begin(), b_.every().end(),
                                [&](const Argument& x) { return x.where == e.where; });
    const Json held = a == b_.every().end() ? Json() : StoredAt(stored, *a);
    e.value = held.is_null() ? std::nullopt : std::optional<Json>(held);
  }
  return out;
}

std::optional<Candidate> Breaker::Combined(const std::vector<const Break*>& group) {
  Candidate all;
  for (const Break* b : group) {
    std::optional<Candidate> m = Merged(all, b->how);
    if (!m) return std::nullopt;
    all = std::move(*m);
  }
  return all;
}

bool Breaker::StillRefused(const std::vector<const Break*>& group) const {
  const std::optional<Candidate> c = Combined(group);
  if (!c) return false;
  return std::all_of(group.begin(), group.end(), [&](const Break* b) {
    const value::Diagnostics now = Refusals(*b->rule, b->step, *c);
    return std::all_of(b->expected.begin(), b->expected.end(), [&](const value::Diagnostic& want) {
      return std::any_of(now.begin(), now.end(), [&](const value::Diagnostic& d) {
        return d.summary == want.summary && d.attribute == want.attribute;
      });
    });
  });
}

std::vector<const value::Rule*> Breaker::Refusing(const value::Rule& broken, const Candidate& c,
                                                  const std::vector<RuleStep>& steps, size_t at_most) const {
  std::vector<const value::Rule*> out;
  for (const value::Rule& r : t().declared) {
    if (out.size() == at_most) break;
    if (&r != &broken && !r.asks() && RefusesAt(r, steps, c)) out.push_back(&r);
  }
  return out;
}

bool Breaker::RefusesAt(const value::Rule& r, const std::vector<RuleStep>& steps, const Candidate& c) const {
  return std::any_of(steps.begin(), steps.end(),
                     [&](RuleStep s) { return r.RunsAt(s) && !Refusals(r, s, c).empty(); });
}

bool Breaker::RefusedBefore(const value::Rule& broken, RuleStep step, const Candidate& c) const {
  std::vector<RuleStep> before;
  for (RuleStep s : {RuleStep::kValidate, RuleStep::kPlan}) {
    if (s < step) before.push_back(s);
  }
  return !before.empty() && !Refusing(broken, c, before, 1).empty();
}

const value::Rule* Breaker::RefusedByAnother(const value::Rule& broken, const Candidate& c) const {
  const std::vector<const value::Rule*> first = Refusing(broken, c, StepsOf(Part::kWhole), 1);
  return first.empty() ? nullptr : first.front();
}

std::optional<Candidate> Breaker::Satisfied(const value::Rule& broken, RuleStep step, const Candidate& c,
                                            Part part, int depth) const {
  const std::vector<RuleStep> steps = StepsOf(part);
  const std::vector<const value::Rule*> refusing = Refusing(broken, Asked(c, part), steps, 1);
  if (refusing.empty()) return c;
  if (depth == 0) return std::nullopt;
  const value::Rule& other = *refusing.front();
  for (const Candidate& way : ways_.Taking(other)) {
    std::optional<Candidate> m = Merged(c, way);
    if (!m || Refusals(broken, step, *m).empty()) continue;
    // A way after which that rule still refuses is none it takes.
    if (RefusesAt(other, steps, Asked(*m, part))) continue;
    if (std::optional<Candidate> done = Satisfied(broken, step, *m, part, depth - 1)) return done;
  }
  return std::nullopt;
}

}  // namespace tivrak::docsgen::lifecycle
