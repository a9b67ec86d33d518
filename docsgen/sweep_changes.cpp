// The sweep's change of every argument a user may write (docsgen/sweep.h): set or changed in turn,
// applied and judged one of the four ways a change may end.
#include <algorithm>
#include <set>

#include "docsgen/lifecycle/moved.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/sweep.h"

namespace tivrak::docsgen::lifecycle::sweep {

namespace {

// The changes that planned a value unknown (`on`) among every change applied in place, as its
// failure names them: all of them, all but a few, or the few alone.
std::string OnTheChanges(const std::vector<std::string>& on, const std::vector<std::string>& in_place) {
  if (on.size() == in_place.size()) return "on every change applied in place";
  if (on.size() * 2 > in_place.size()) {
    std::vector<std::string> others;
    for (const std::string& c : in_place) {
      if (std::find(on.begin(), on.end(), c) == on.end()) others.push_back(c);
    }
    return "on every change applied in place but " + Join(others, ", ", " and ");
  }
  return (on.size() == 1 ? "on the change of " : "on the changes of ") + Join(on, ", ", " and ") + " alone";
}

void AddOnce(std::vector<std::string>& to, const std::string& name) {
  if (std::find(to.begin(), to.end(), name) == to.end()) to.push_back(name);
}

}  // namespace

std::map<std::string, Json> Sweep::GivenWithin(const Argument& a) const {
  std::map<std::string, Json> out;
  for (const auto& [key, v] : given_) {
    if (key.first == a.address &&
        (key.second.starts_with(a.path + ".") || key.second.starts_with(a.path + "["))) {
      out.emplace(key.second, v);
    }
  }
  return out;
}

Sweep::Chosen Sweep::Choose(const Argument& a, const Json& current, const tfdriver::Driver& d,
                            std::set<std::pair<std::string, std::string>>& used) const {
  const AttrFacts* facts = FactsOf(t(), a.schema);
  const Json now = current.contains(a.where) ? current.at(a.where) : Json();
  Chosen c{.from = a.written ? "derived" : "set", .stored = now.is_null() ? StoredAt(d, a) : now};
  const auto declared = given_.find({a.address, a.path});
  if (declared != given_.end()) used.insert(declared->first);
  if (declared != given_.end() && declared->second != now) {
    c.value = declared->second;
    c.from = "second configuration";
  } else if (!now.is_null() && !(now.is_structured() && now.empty()) && IsLiteral(now)) {
    c.value = Derived(now, facts);
  } else if (!now.is_null() && !IsLiteral(now)) {
    c.value = DerivedAround(now, facts);
    if (!c.value)
      c.unchanged = "written as a reference to another object, whose change in place the unknowns walk plays";
  } else {
    const std::map<std::string, Json> within = GivenWithin(a);
    for (const auto& [path, v] : within) used.insert({a.address, path});
    c.value = Made(a, t(), c.stored, within, &c.guessed);
  }
  return c;
}

Sweep::Applied Sweep::Apply(tfdriver::Driver& d, const Argument& a, const Json& current,
                            const Containers& made, const Json& value) {
  std::vector<Container> within;
  if (const auto c = made.find({a.address, a.within}); c != made.end()) within.push_back(c->second);
  Applied out{.next = Edited(current, Writing(t(), current, a, value, within))};
  const size_t since = p().fp.RequestCount();
  out.run = d.Apply(out.next.dump());
  out.writes = WritesOf(p().fp, since);
  if (const tfdriver::Change* c = out.run.FindChange(a.address)) out.action = c->action;
  out.replaces = tfdriver::IsReplace(out.action);
  return out;
}

PlayOutcome Sweep::HowItEnded(tfdriver::Driver& d, const Argument& a, const Chosen& c,
                              const Applied& applied) {
  const std::string leaf = a.schema.substr(a.schema.rfind('.') + 1);
  const std::optional<Needle> needle = Leaf(c.stored, *c.value, leaf);
  const std::string value = c.value->dump() + " (" + c.from + ")";
  if (!applied.run.ok()) {
    // A refusal of a guess (a word where a pattern is asked) says nothing of the argument; one
    // of what it is set beside does.
    const std::vector<tfdriver::Problem> errors = applied.run.Errors();
    const std::string top = a.schema.substr(0, a.schema.find('.'));
    // A rule across attributes refuses the argument beside another, whatever its value.
    const bool across = std::any_of(t().rules.begin(), t().rules.end(), [&](const Rule& r) {
      const std::set<std::string> about = RuleIsAbout(r);
      return r.kind == Rule::Kind::kDeclared && about.count(top) && about.size() > 1;
    });
    // One that refuses any change of it refuses the guess as a change, whatever its value.
    const std::vector<value::Rule> placing = Placing(t());
    const bool unchangeable = std::any_of(placing.begin(), placing.end(), [&](const value::Rule& r) {
      const std::vector<std::string> s = r.Subjects();
      return r.kind() == value::Rule::Kind::kNotChangeable &&
             std::find(s.begin(), s.end(), a.schema) != s.end();
    });
    const bool at_guess = c.guessed && !across && !unchangeable &&
                          std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
                            return e.path && !e.path->steps().empty() && e.path->steps().front().name == top;
                          });
    if (!at_guess && RefusedByRule(applied.run, a, !applied.writes.empty(), placing)) {
      return PlayOutcome::Refused("refused by a declared rule");
    }
    return PlayOutcome::Failed(
        (applied.replaces ? "the replacement's apply failed for " : "applying ") + value +
        (c.guessed
             ? ", a value of its kind alone: give one the type takes in docsgen/changes/" + t().name + ".tf"
             : "") +
        ":\n" + PlacedByNoRule(applied.run, placing) + applied.run.Report());
  }
  // A replacement deletes the object and what it holds: only a change declared to replace may.
  if (applied.replaces && !MayReplace(t(), a.schema)) {
    return PlayOutcome::Failed(
        value + " replaces the object, which nothing declares of " + a.path +
        " (ForceNew, RequiresReplace, value::Stated::Replaces): its change is to update it in place\n" +
        applied.run.Report());
  }
  const bool never_sent = NeverReceived(t(), a.schema);
  std::string did;
  if (applied.action == tfdriver::Action::kNoOp) {
    if (never_sent) {
      did = "plans nothing (never sent on its own)";
    } else if (!needle) {
      did = "adds nothing of its own";  // a block or object with nothing in it to send
    } else {
      return PlayOutcome::Failed(
          value + " plans no change: the type declares it never sent on its own, or docsgen/changes/" +
          t().name + ".tf gives a value that differs\n" + applied.run.Report());
    }
  } else if (applied.action == tfdriver::Action::kUpdate || applied.replaces) {
    if (never_sent) {
      did = "never sent";
    } else if (needle && !Carries(applied.writes, *needle)) {
      return PlayOutcome::Failed(
          "the apply of " + value + (applied.replaces ? ", which replaces the object," : "") +
          (applied.writes.empty() ? " sent nothing" : " sent no write that carries " + needle->value.dump()) +
          ":\n" + Shown(applied.writes) + applied.run.Report());
    } else {
      did = applied.replaces ? "replaces" : "sent";
    }
  } else {
    return PlayOutcome::Failed(value + " plans " + std::string(tfdriver::ActionName(applied.action)) + "\n" +
                               applied.run.Report());
  }
  if (applied.action == tfdriver::Action::kUpdate) Unmoved(d, a, applied.run);
  const size_t since = p().fp.RequestCount();
  if (std::string h =
          NotEmpty(d.Plan(applied.next.dump()), "the plan after changing " + a.path + " to " + value) +
          Wrote(p().fp, since, "the plan after changing " + a.path);
      !h.empty()) {
    return PlayOutcome::Failed(std::move(h));
  }
  return PlayOutcome::Passed(std::move(did));
}

void Sweep::Unmoved(const tfdriver::Driver& d, const Argument& a, const tfdriver::RunResult& run) {
  const tfdriver::Change* c = run.FindChange(a.address);
  const std::optional<value::Value> now = d.StateValue(a.address);
  if (!c || !now) return;
  const std::string name = NameOf(a);
  AddOnce(in_place_, name);
  for (const UnmovedValue& u : lifecycle::UnmovedValues(t().schema.block, c->before, c->after, *now)) {
    Unmoving& kept = unmoved_[InBlock(a.address, u.path)];
    AddOnce(kept.on, name);
    kept.value = u.value;
  }
}

void Sweep::SayUnmoved() {
  for (const auto& [at, u] : unmoved_) {
    Check({Step::kUnmoved, at}, at + " was planned unknown " + OnTheChanges(u.on, in_place_) +
                                    ", and the apply gave it back as it was (" + u.value +
                                    "): where nothing moves it, the plan keeps the stored value");
  }
}

std::string Sweep::Changes(tfdriver::Driver& d, const std::string& cfg) {
  Json current = Json::parse(cfg);
  std::set<std::pair<std::string, std::string>> used;  // the second configuration's entries taken
  size_t taken = 0, failed = 0;  // the changes that ended one of the four ways, or failed
  // One with nothing of its own to send (no required member) goes in with the first of its
  // members that the walk sets, and one an alternative took away (exactly one of them) comes
  // back with its member.
  Containers made;
  // Whether an argument's change was applied in place on the object since its create or its
  // last replacement; the arguments whose change was the first so, and the last one changed so.
  bool updated = false;
  std::vector<const Argument*> first_in_place;
  const Argument* last_in_place = nullptr;
  const std::vector<Argument> arguments = InWalkOrder(EveryArgument(ex(), t()));
  for (const Argument& a : arguments) {
    const std::string name = NameOf(a);
    const At at{Step::kChange, name};
    // A member of a block or object whose adding failed: that failure says why.
    if (!a.within.empty() && !made.count({a.address, a.within})) continue;
    // The toolkits' own timeouts, which no platform receives, are changed where the example
    // writes them (each typed type's example does), not added to every type; nor is what the
    // schema calls deprecated, which its page tells the user to leave out.
    if (!a.written && (a.schema == "timeouts" || a.schema.starts_with("timeouts."))) continue;
    if (!a.written && a.shape.deprecated) {
      Line(name, "deprecated, not set");
      continue;
    }
    const Chosen c = Choose(a, current, d, used);
    if (!c.unchanged.empty()) {
      Line(name, c.unchanged);
      continue;
    }
    if (!c.value) {
      const Json now = current.contains(a.where) ? current.at(a.where) : Json();
      failed += Check(at, "no value of its kind and checks derives from " + now.dump() +
                              ": give one in docsgen/changes/" + t().name + ".tf");
      continue;
    }
    const bool container = a.shape.form != Shape::Form::kValue && !a.written;
    if (container && !Leaf(Json(), *c.value, "")) {
      made[{a.address, a.path}] = {a.where, *c.value, a.schema};
      continue;
    }
    const tfdriver::State before = d.state();
    ChangeApplied played = PlayChange(d, a, c, current, made, at, before);
    if (played.outcome.failed()) {
      ++failed;
      continue;
    }
    Line(name, c.from + ", " + played.outcome.how);
    ++taken;
    if (played.outcome.refused()) {
      // A switch an update may not change, which a create takes (an activation's
      // acknowledgement): the import after the changes plays it made so.
      if (!a.written && a.shape.form == Shape::Form::kValue &&
          a.shape.type.kind() == value::TypeKind::kBool && a.within.empty()) {
        refused_switches_.push_back({a, *c.value});
      }
      continue;
    }
    if (container) made[{a.address, a.path}] = {a.where, *c.value, a.schema};
    if (played.applied.replaces) {
      updated = false;
    } else if (played.applied.action == tfdriver::Action::kUpdate && a.shape.form == Shape::Form::kValue &&
               !NeverReceived(t(), a.schema)) {
      if (!updated) first_in_place.push_back(&a);
      updated = true;
      last_in_place = &a;
    }
    failed += Kept(d, a, c, played.applied, current, made, before);
  }
  // Each argument whose change was the first in place on its object (after the create or a
  // replacement) is changed again, after another's change was applied, as every other is: where
  // the walk ended on a replacement, after the last argument changed in place played first.
  if (!first_in_place.empty()) {
    std::vector<const Argument*> again = first_in_place;
    if (!updated)
      again.insert(again.begin(), last_in_place != first_in_place.front() ? last_in_place : again.back());
    for (const Argument* a : again) failed += Again(d, *a, current, made);
  }
  for (const auto& [key, v] : given_) {
    if (used.count(key)) continue;
    failed +=
        Check({Step::kChange, InBlock(key.first, key.second)},
              "docsgen/changes/" + t().name + ".tf gives " + key.first + "." + key.second + " = " + v.dump() +
                  ", which no change of the walk takes: an argument the type does not serve, or one it sets "
                  "otherwise");
  }
  SayUnmoved();
  // A type whose walk took no change at all says nothing of its arguments.
  if (taken == 0 && failed == 0) {
    Check({Step::kChange},
          "no argument a user may write was set or changed: give values in docsgen/changes/" + t().name +
              ".tf, or an entry that says why");
  }
  return current.dump();
}

Sweep::ChangeApplied Sweep::PlayChange(tfdriver::Driver& d, const Argument& a, const Chosen& c,
                                       const Json& current, const Containers& made, const At& at,
                                       const tfdriver::State& before) {
  ChangeApplied out{.applied = Apply(d, a, current, made, *c.value)};
  out.outcome = HowItEnded(d, a, c, out.applied);
  if (out.outcome.failed()) {
    Check(at, out.outcome);
    Realign(d, before, current.dump());
  }
  return out;
}

bool Sweep::Kept(tfdriver::Driver& d, const Argument& a, const Chosen& c, Applied& applied, Json& current,
                 const Containers& made, const tfdriver::State& before) {
  if (applied.replaces || !a.written || !Switch(a)) {
    current = std::move(applied.next);
    return false;
  }
  if (applied.action != tfdriver::Action::kUpdate || NeverReceived(t(), a.schema)) return false;
  return Back(d, a, c, current, made, before);
}

bool Sweep::Back(tfdriver::Driver& d, const Argument& a, const Chosen& changed, const Json& current,
                 const Containers& made, const tfdriver::State& before) {
  const Chosen back{.value = current.at(a.where), .from = "back", .stored = *changed.value};
  const ChangeApplied played = PlayChange(d, a, back, current, made, {Step::kChangeBack, NameOf(a)}, before);
  if (!played.outcome.failed()) Line(NameOf(a), "back, " + played.outcome.how);
  return played.outcome.failed();
}

bool Sweep::Again(tfdriver::Driver& d, const Argument& a, Json& current, const Containers& made) {
  const Json now = current.contains(a.where) ? current.at(a.where) : Json();
  Chosen c{.from = "again", .stored = now};
  c.value = a.written && a.literal && now != a.value ? std::optional<Json>(a.value)
                                                     : Derived(now, FactsOf(t(), a.schema));
  if (!c.value) return false;
  const tfdriver::State before = d.state();
  ChangeApplied played = PlayChange(d, a, c, current, made, {Step::kChangeAgain, NameOf(a)}, before);
  if (played.outcome.failed()) return true;
  Line(NameOf(a), "again, " + played.outcome.how);
  return !played.outcome.refused() && Kept(d, a, c, played.applied, current, made, before);
}

bool Sweep::Switch(const Argument& a) const {
  const AttrFacts* f = FactsOf(t(), a.schema);
  return a.value.is_boolean() || (f && !f->allowed.empty() && !f->allowed_elements);
}

std::vector<Argument> Sweep::InWalkOrder(std::vector<Argument> args) {
  const auto rank = [](const Argument& a) {
    if (a.written) return 0;
    return a.shape.form == Shape::Form::kValue && a.shape.type.kind() == value::TypeKind::kBool ? 2 : 1;
  };
  std::stable_sort(args.begin(), args.end(),
                   [&](const Argument& x, const Argument& y) { return rank(x) < rank(y); });
  return args;
}

std::optional<Needle> Sweep::Leaf(const Json& before, const Json& changed, const std::string& name) {
  Needle n = ChangedPart(before, changed, name);
  if (n.value.is_structured() || n.value.is_null()) return std::nullopt;
  return n;
}

void Sweep::Realign(tfdriver::Driver& d, const tfdriver::State& before, const std::string& cfg) {
  d.state() = before;
  d.Apply(cfg);
  ForgetHeard();  // the failure before it said what went wrong
}

}  // namespace tivrak::docsgen::lifecycle::sweep
