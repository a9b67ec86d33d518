// Every resource type the plug-in serves, taken from the registry, with its values known only
// after apply (docsgen/unknowns.h), one walk per type on the walks' runner (docsgen/walk.h): its
// arguments unknown at create and at change, the arguments whose change alone plans nothing sent by
// a change unknown at plan, its lists reversed while a value is unknown, its parents changed and
// replaced under it; its own apply results held to their plan.
//
// What a type cannot pass for good is named in CannotTable(), with the reason its page or platform
// gives, and must fail there: an entry that passes fails the test until it goes. A fault fails the
// walk until it is mended.
#include "docsgen/unknowns_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "docsgen/lifecycle/changes.h"
#include "docsgen/lifecycle/late.h"
#include "docsgen/lifecycle/lists.h"
#include "docsgen/lifecycle/parents.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/lifecycle/writes.h"
#include "docsgen/unknowns.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/command.h"

namespace tivrak::docsgen::lifecycle::unknowns_walk {

// The order matters. ChangedUnknown fills `changing_`, `nothing_`, `updates_` and `applied_`,
// which EachAloneUnknown and QuietSentUnknown read, and QuietSentUnknown leaves `quiet_` for
// QuietChanged. A failed CreatedUnknown skips the change steps, yet the steps below still play
// unless Steady found that the example itself cannot be played.
void Unknowns::Play() {
  if (args_.empty()) {
    Line("", "no literal argument to give unknown");
  } else if (tfdriver::Driver d = Fresh(); CreatedUnknown(d)) {
    // From here on `held_` is the configuration whose values the state in `d` stores. It is `run_`
    // whichever arguments were unknown at create, because they resolved to the values written
    // there.
    held_ = run_;
    ChangedUnknown(d);
    EachAloneUnknown(d);
    UnknownWithItsStoredValue(d);
    QuietSentUnknown();
  }
  if (!steady_) return;
  ReorderedWhileUnknown();
  ParentsChanged();
  CopiedMoved();
  ReplacedFirstBeside();
}

std::vector<const Arg*> Unknowns::Every() const {
  std::vector<const Arg*> out;
  for (const Arg& a : args_) out.push_back(&a);
  return out;
}

// Renewing makes any state an earlier driver holds stale, so `held_` is dropped along with it.
// Whoever calls this in the middle of the change steps makes the next Played create an object of
// its own.
tfdriver::Driver Unknowns::Fresh() {
  held_.reset();
  Renew();
  return NewDriver();
}

// Plays a step on the object `d` already holds, which saves a create, or else on one made for this
// step alone. Once `held_` is lost nothing here sets it again, so each later step pays for its own
// create and `d` is left as it was.
PlayOutcome Unknowns::Played(tfdriver::Driver& d, const Step& step) {
  if (held_) {
    // Emptied before the step runs: a step that fails after writing leaves an object of unclear
    // content, and the next step must not start from it.
    const Json now = *std::exchange(held_, std::nullopt);
    const tfdriver::State before = d.state();
    const size_t since = p().fp.RequestCount();
    // A step that changes no stored value leaves `next` alone, and what is held stays the same.
    // One that changes values assigns it, and that becomes what is held if the step passes.
    Json next = now;
    PlayOutcome o = step(d, now, next);
    if (o.passed()) {
      held_ = std::move(next);
    } else if (WritesSince(p().fp, since) == 0) {
      // Refused before anything reached the platform: the state as it was holds it still.
      d.state() = before;
      held_ = now;
    }
    return o;
  }
  // Created with the same arguments unknown as the create that passed in CreatedUnknown, so the
  // step meets a state made the same way as the held one.
  tfdriver::Driver on = Fresh();
  if (std::string h = Create(on, created_); !h.empty()) return PlayOutcome::Failed(std::move(h));
  Json next = run_;
  return step(on, run_, next);
}

// The target is worked out from what is held now and not from `run_`, so changes that earlier
// steps left in the state stay in the configuration and do not show up as further differences.
PlayOutcome Unknowns::Moved(tfdriver::Driver& d, const std::vector<const Arg*>& group) {
  return Played(d, [&](tfdriver::Driver& on, const Json& now, Json& next) {
    next = Flipped(now, group);
    return Change(on, now, group, next);
  });
}

// Tells whether the list element that directly holds the argument equals another element of the
// same list. For /x/rules/0/port the element is /x/rules/0 and the list /x/rules, and element 0 is
// compared whole with each of the others. An argument whose parent is not an element of an array
// gives false.
bool Unknowns::ElementTwice(const Json& cfg, const Arg& a) {
  const Pointer element = a.where.parent_pointer();
  if (element.empty() || !cfg.contains(element)) return false;
  const Pointer list = element.parent_pointer();
  if (!cfg.contains(list) || !cfg.at(list).is_array()) return false;
  const Json& all = cfg.at(list);
  for (size_t i = 0; i < all.size(); ++i) {
    if (std::to_string(i) != element.back() && all[i] == cfg.at(element)) return true;
  }
  return false;
}

// The failure of a batch does not say which argument is at fault, so what was heard of it is
// dropped and false is returned. The findings then come from the calls made with a single
// argument.
bool Unknowns::BatchFailed() {
  ForgetHeard();
  return false;
}

// Answers whether the example, and then the change of these arguments, works with known values:
// both applies succeed, both plan empty afterwards, and the changed values reach the platform.
// Callers use it to tell a fault of the unknowns from one the type has anyway. With an empty group
// only the example itself is tried.
bool Unknowns::LiteralApplies(const std::vector<const Arg*>& literal) {
  std::string key;
  for (const Arg* a : literal) key += a->name + ";";
  // The answer is kept by the joined names, "a;b;" for a and b and an empty key for the bare
  // example. Steady has to clear the map before it can ask the same question under other options.
  const auto [known, fresh] = literal_.emplace(key, false);
  if (!fresh) return known->second;
  tfdriver::Driver d = Fresh();
  const auto steady = [&](const Json& cfg) {
    const tfdriver::RunResult r = d.Apply(cfg.dump());
    if (!r.ok()) {
      literal_why_ = r.Report();
      return false;
    }
    const tfdriver::RunResult p = d.Plan(cfg.dump());
    if (!p.Empty()) literal_why_ = p.Report();
    return p.Empty();
  };
  bool ok = steady(run_);
  const Json changed = WithChanges(run_, literal);
  // Counted after the create, so a value the create already sent cannot pass for one the change
  // sent.
  const size_t since = p().fp.RequestCount();
  if (ok && changed != run_) ok = steady(changed);
  const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since);
  // Arguments without a changed value, and those the platform is declared not to receive, have
  // nothing to look for in the writes and count as carried.
  ok = ok && std::all_of(literal.begin(), literal.end(), [&](const Arg* a) {
         return !a->changed || NeverReceived(t(), a->schema) ||
                Carries(writes, ChangedPart(a->value, *a->changed, a->path));
       });
  known->second = ok;
  return ok;
}

// True means the example works with literal values, so the failure that led here belongs to the
// unknowns. Where it works only once apply results are no longer held to their plan, that one
// fault is recorded and the walk goes on with the check off, or it would fail each later step for
// the same reason.
bool Unknowns::Steady() {
  if (LiteralApplies({})) return true;
  const std::string held = literal_why_;
  const auto unplayable = [&] {
    Line("", "the example does not apply or plans again: the sweep's to judge");
    ForgetHeard();
    steady_ = false;
    return false;
  };
  if (!options().results_held_to_plan) return unplayable();
  options().results_held_to_plan = nullptr;
  // Without this the second LiteralApplies would return the failure cached by the first.
  literal_.clear();
  if (!LiteralApplies({})) return unplayable();
  Check("results held to plan at create", held);
  return true;
}

// An empty string means success. Three things are asked: the apply succeeds, no argument given
// unknown was planned with a known value, and the same configuration then plans nothing.
std::string Unknowns::Create(tfdriver::Driver& d, const std::vector<const Arg*>& group) {
  const std::vector<Late> made = AsCreated(group);
  const Json cfg = WithLate(run_, made);
  const tfdriver::RunResult r = d.Apply(cfg.dump());
  if (!r.ok()) return "the create with them unknown:\n" + r.Report();
  if (const std::vector<std::string> known = unknowns::ReadAsKnown(r, made); !known.empty()) {
    return "unknown at plan, planned known: " + Join(known, ", ");
  }
  return NotEmpty(d.Plan(cfg.dump()), "the plan after the create");
}

// Tries all arguments at once, which is the cheap case, and falls back to halves and single ones
// to name those that fail. On true, `d` holds an object created with `created_` unknown, the
// starting point of the change steps. On false, no usable object was made.
bool Unknowns::CreatedUnknown(tfdriver::Driver& d) {
  const std::vector<const Arg*> all = Every();
  if (Create(d, all).empty()) {
    created_ = all;
    return true;
  }
  ForgetHeard();  // each half says which of them fails
  // A failure the example has with its values known is not the unknowns'.
  if (!Steady()) return false;
  std::vector<const Arg*> largest;
  InBatches(
      all, CreateStep,
      [&](const std::vector<const Arg*>& group) {
        tfdriver::Driver on = Fresh();
        if (!Create(on, group).empty()) return BatchFailed();
        created_.insert(created_.end(), group.begin(), group.end());
        // The largest group that passed is kept as a fallback, since arguments that pass in
        // separate batches may still fail when they are unknown together.
        if (group.size() > largest.size()) largest = group;
        return true;
      },
      [&](const Arg& a) {
        tfdriver::Driver on = Fresh();
        if (std::string h = Create(on, {&a}); h.empty()) {
          created_.push_back(&a);
        } else {
          Check(CreateStep(a), std::move(h));
        }
      });
  // In the arguments' order, as the create of every one was.
  std::sort(created_.begin(), created_.end());
  if (!created_.empty()) {
    // The batches ran on drivers and platforms of their own, so `d` needs a renewed platform and
    // an empty state before it creates again.
    Renew();
    d.state() = {};
    // Each passes alone or in its batch: all of them together are to pass as well.
    if (!Check("unknown at create", Create(d, created_))) return true;
  }
  // First the largest group that passed, then no unknowns at all. `created_` is left at the group
  // that worked, because later steps rebuild the configuration of the create from it.
  for (std::vector<const Arg*> on : {largest, std::vector<const Arg*>()}) {
    created_ = std::move(on);
    Renew();
    d.state() = {};
    if (Create(d, created_).empty()) return true;
    ForgetHeard();  // it passed in its batch: the steps play on the example as written instead
  }
  return false;
}

// Sorts the arguments by what a change to a known value plans: refused, replacing the object,
// nothing, or an update. It only plans and applies nothing, so the state in `d` and `held_` remain
// good for the steps after it.
void Unknowns::LookAtLiteralChanges(tfdriver::Driver& d, const std::vector<const Arg*>& changing) {
  // The configuration exactly as it was created, unknown arguments included. Planned against the
  // state in `d`, it differs by the literal changes alone.
  const Json made = WithLate(run_, AsCreated(created_));
  const auto plan = [&](const std::vector<const Arg*>& group) {
    std::vector<Late> literal;
    for (const Arg* a : group) literal.push_back(a->AsChanged());
    const tfdriver::RunResult r = d.Plan(WithChanges(made, group).dump());
    bool replaced = false;
    for (const std::string& address : ex().main_addresses) {
      replaced = replaced || Replaces(r.FindChange(address));
    }
    return std::make_tuple(r, literal, replaced);
  };
  const auto judged = [&](const std::vector<const Arg*>& group, const tfdriver::RunResult& r,
                          const std::vector<Late>& literal) {
    for (const std::string& address : ex().main_addresses) {
      const tfdriver::Change* c = r.FindChange(address);
      if (!c) continue;
      const std::set<std::string> kept = unknowns::PlannedNothing(*c, literal);
      for (const Arg* a : group) {
        // Paths are relative to their resource, so the address is compared too; otherwise an
        // argument of one main resource could be marked for the same path in another.
        if (a->address == address && kept.count(a->path)) nothing_.insert(a->name);
      }
    }
    for (const Arg* a : group) {
      if (!nothing_.count(a->name)) updates_.insert(a->name);
    }
  };
  Settle(
      changing,
      [&](const std::vector<const Arg*>& group) {
        const auto [r, literal, replaced] = plan(group);
        // A refused plan says nothing about its members, and a replacement hides whether each of
        // them would have planned an update, so such a batch is split further.
        if (replaced || !r.ok()) return BatchFailed();
        judged(group, r, literal);
        return true;
      },
      [&](const Arg& a) {
        const auto [r, literal, replaced] = plan({&a});
        if (!r.ok()) {
          refused_.insert(a.name);
        } else if (replaced) {
          replaced_.insert(a.name);
        } else {
          judged({&a}, r, literal);
        }
      });
}

// Applies the group's new values as unknown at plan and judges the result in order: the apply
// succeeds or is refused by a rule, nothing was planned known, nothing was replaced without cause,
// each new value is in a write, and the plan afterwards is empty.
PlayOutcome Unknowns::Change(tfdriver::Driver& on, const Json& now, const std::vector<const Arg*>& group,
                             const Json& to) {
  std::vector<Late> moved;
  for (const Arg* a : group) moved.push_back({*a, to.at(a->where)});
  // A new round each time: its output is unknown at plan whatever its input.
  const Json cfg = WithLate(now, moved, ++round_, kMoved);
  const size_t since = p().fp.RequestCount();
  on.ClearCalls();
  const tfdriver::RunResult c = on.Apply(cfg.dump());
  if (!c.ok()) {
    // A declared rule's refusal once the values are known (an apply went out) is of the value; at
    // plan, while they are unknown, it refuses what they could make valid.
    const std::vector<tfdriver::Call> calls = on.Calls();
    const bool applied = std::any_of(calls.begin(), calls.end(),
                                     [](const tfdriver::Call& k) { return k.rpc == "ApplyResourceChange"; });
    const std::vector<tfdriver::Problem> errors = c.Errors();
    const std::string misplaced = PlacedByNoRule(c, lifecycle::Placing(t()));
    // An empty error list must not count as ruled, as all_of is true for no elements. Where each
    // error comes from a declared rule and an apply had begun, the changed value itself is at
    // fault, which is neither a pass nor a failure of this step.
    const bool ruled =
        !errors.empty() && misplaced.empty() &&
        std::all_of(errors.begin(), errors.end(), [](const tfdriver::Problem& e) { return e.by_rule; });
    std::string how = "the change to other values unknown at plan:\n" + misplaced + c.Report();
    if (ruled && applied) return PlayOutcome::NotTheWalks(std::move(how));
    return PlayOutcome::Failed(std::move(how));
  }
  // Planned as the prior: what a literal change of keeps so too (a value fixed once stored).
  std::vector<Late> judged;
  for (const Late& l : moved) {
    const auto it =
        std::find_if(group.begin(), group.end(), [&](const Arg* a) { return a->where == l.argument.where; });
    if (it == group.end() || !nothing_.count((*it)->name)) judged.push_back(l);
  }
  if (const std::vector<std::string> known = unknowns::ReadAsKnown(c, judged); !known.empty()) {
    return PlayOutcome::Failed("unknown at plan, planned known: " + Join(known, ", "));
  }
  if (std::string h = Replaced(c, group); !h.empty()) return PlayOutcome::Failed(std::move(h));
  const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since);
  for (const Arg* a : group) {
    // Values that are not sent on their own are skipped here; QuietSentUnknown looks for them in
    // the write of another argument's change.
    if (NeverReceived(t(), a->schema) || nothing_.count(a->name)) continue;
    const Needle needle = ChangedPart(now.at(a->where), to.at(a->where), a->path);
    if (!Carries(writes, needle)) {
      // CannotTable quotes this wording. For `network` changed to PRODUCTION it reads: no write of
      // the change carries network's "PRODUCTION". A new wording here needs the same change in
      // that entry.
      return PlayOutcome::Failed("no write of the change carries " + a->name + "'s " + needle.value.dump() +
                                 "\n" + c.Report());
    }
  }
  return PlayOutcome::Of(NotEmpty(on.Plan(cfg.dump()), "the plan after the change"));
}

// Returns a complaint when a main resource is replaced although none of its changed arguments may
// cause it. One argument that may replace is explanation enough for the whole group, and arguments
// of other resources are no explanation.
std::string Unknowns::Replaced(const tfdriver::RunResult& r, const std::vector<const Arg*>& group) const {
  for (const std::string& address : ex().main_addresses) {
    if (!Replaces(r.FindChange(address))) continue;
    std::vector<std::string> changed;
    for (const Arg* a : group) {
      if (a->address != address) continue;
      if (MayReplace(t(), a->schema)) return "";
      changed.push_back(a->name);
    }
    return address + " is replaced for a change of " + Join(changed, ", ") +
           ", none of which declares a replacement (ForceNew, RequiresReplace, value::Stated::Replaces): a "
           "change that is to replace nothing plans an update\n" +
           r.Report();
  }
  return "";
}

void Unknowns::ChangedUnknown(tfdriver::Driver& d) {
  // An alias of the member, not a copy: the arguments erased below must be gone for
  // EachAloneUnknown and QuietSentUnknown as well.
  std::vector<const Arg*>& changing = changing_;
  for (const Arg* a : Every()) {
    if (!a->changed) continue;
    if (MayReplace(t(), a->schema)) {
      Line(a->name, "declares a replacement: unknown, it replaces the object, which the create played");
    } else {
      changing.push_back(a);
    }
  }
  LookAtLiteralChanges(d, changing);
  std::erase_if(changing, [&](const Arg* a) {
    if (refused_.count(a->name)) {
      Line(a->name, "its change refused at plan with its value known, not played unknown");
    } else if (replaced_.count(a->name)) {
      Line(a->name, "its change replaces the object with its value known (the sweep's to judge)");
    } else {
      return false;
    }
    ForgetHeard();  // the sweep's to judge
    return true;
  });
  const auto passed = [&](const Arg& a) {
    Line(a.name, "unknown at create and at change");
    // Marks the argument as one whose unknown change works. EachAloneUnknown plays only such
    // arguments, and QuietSentUnknown picks its sender from them.
    applied_.insert(a.name);
  };
  InBatches(
      changing, ChangeStep,
      [&](const std::vector<const Arg*>& group) {
        if (!Moved(d, group).passed()) return BatchFailed();
        for (const Arg* a : group) passed(*a);
        return true;
      },
      [&](const Arg& a) {
        const PlayOutcome o = Moved(d, {&a});
        if (o.passed()) {
          passed(a);
        } else if (!o.failed()) {
          Line(a.name, "its changed value refused by a declared rule at apply");
        } else if (!LiteralApplies({&a})) {
          // LiteralApplies called Fresh, so the object held in `d` is gone by now and the next
          // step creates its own.
          Line(a.name,
               "its change fails with literal values too, or sends it in no write (the sweep's to judge)");
          ForgetHeard();
        } else {
          Check(ChangeStep(a), o);
        }
      });
}

// One entry for each rule that limits values, holding the paths it reads, its condition's paths
// included. Declared rules that only ask, or that have no condition, are left out. RulesReading
// uses the position in this list as the rule's identity, so the order must be the same on every
// call.
std::vector<std::vector<std::string>> Unknowns::RulesRead() const {
  std::vector<std::vector<std::string>> out;
  for (const Rule& r : t().rules) out.push_back(r.paths);
  for (const value::Rule& r : t().declared) {
    if (r.asks() || !r.when()) continue;
    std::vector<std::string> paths = r.paths();
    r.when()->Paths(paths);
    for (std::string& p : paths) p = r.Qualified(p);
    out.push_back(std::move(paths));
  }
  return out;
}

std::set<size_t> Unknowns::RulesReading(const Arg& a) const {
  std::set<size_t> out;
  const std::vector<std::vector<std::string>> read = RulesRead();
  for (size_t i = 0; i < read.size(); ++i) {
    for (const std::string& p : read[i]) {
      // Matches the path itself, anything below it and anything above it. A rule on `origin` reads
      // `origin.port` and the other way round, while the added dot keeps `origin_port` out.
      if (p == a.schema || a.schema.starts_with(p + ".") || p.starts_with(a.schema + ".")) out.insert(i);
    }
  }
  return out;
}

// In the joint change a rule may have had several of its values unknown at once. Here each rule
// sees at most one unknown argument while the others are known, which is where a rule that counts
// an unknown value as empty would show. Arguments no rule reads have nothing new to show and are
// skipped.
void Unknowns::EachAloneUnknown(tfdriver::Driver& d) {
  std::vector<std::vector<const Arg*>> batches;
  std::vector<std::set<size_t>> batch_rules;
  for (const Arg* a : changing_) {
    if (!applied_.count(a->name)) continue;
    const std::set<size_t> rules = RulesReading(*a);
    if (rules.empty()) continue;
    size_t b = 0;
    for (; b < batches.size(); ++b) {
      // The first batch that shares no rule with the argument takes it. With a read by rule 0, b
      // by rules 0 and 1, and c by rule 1, a opens batch 0, b opens batch 1 because of rule 0, and
      // c joins a in batch 0.
      if (std::none_of(rules.begin(), rules.end(), [&](size_t r) { return batch_rules[b].count(r); })) break;
    }
    if (b == batches.size()) {
      batches.emplace_back();
      batch_rules.emplace_back();
    }
    batches[b].push_back(a);
    batch_rules[b].insert(rules.begin(), rules.end());
  }
  const std::string passed = "unknown alone at change, where a rule reads it";
  for (std::vector<const Arg*>& batch : batches) {
    // Changed alone, a member may make its element another one again, as the change before left
    // that one: a configuration no user writes, so it is not played.
    std::erase_if(batch, [&](const Arg* a) {
      // Looks at the same configuration Moved will flip: what is held, or `run_` where Played has
      // to create anew.
      if (!ElementTwice(Flipped(held_ ? *held_ : run_, {a}), *a)) return false;
      Line(a->name, "alone: not played, it makes its element another of its list again");
      return true;
    });
    InBatches(
        batch, AloneStep,
        [&](const std::vector<const Arg*>& group) {
          if (!Moved(d, group).passed()) return BatchFailed();
          for (const Arg* a : group) Line(a->name, passed);
          return true;
        },
        [&](const Arg& a) {
          if (const PlayOutcome o = Moved(d, {&a}); o.passed()) {
            Line(a.name, passed);
          } else if (!o.failed()) {
            Line(a.name, "alone, its changed value refused by a declared rule at apply");
          } else {
            Check(AloneStep(a), o);
          }
        });
  }
}

// The plan may show an update, as the values are unknown then, but once they resolve to what is
// stored the apply must send no write. A replacement is looked for first, so that it is reported
// as such and not as a list of writes.
std::string Unknowns::NothingDone(tfdriver::Driver& d, const Json& cfg) {
  const size_t since = p().fp.RequestCount();
  const tfdriver::RunResult r = d.Apply(cfg.dump());
  if (!r.ok()) return "the apply:\n" + r.Report();
  for (const std::string& address : ex().main_addresses) {
    if (Replaces(r.FindChange(address))) return address + " is replaced\n" + r.Report();
  }
  if (const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since); !writes.empty()) {
    return "the apply wrote, where every value was the stored one:\n" + Shown(writes) + r.Report();
  }
  return NotEmpty(d.Plan(cfg.dump()), "the plan after it");
}

void Unknowns::UnknownWithItsStoredValue(tfdriver::Driver& d) {
  std::vector<const Arg*> kept;
  for (const Arg* a : Every()) {
    // Arguments that may replace are left out: while one is unknown, the plan has to allow for a
    // replacement, and the step would fail by design.
    if (!MayReplace(t(), a->schema)) kept.push_back(a);
  }
  const auto stored = [&](const std::vector<const Arg*>& group) {
    return Played(d, [&](tfdriver::Driver& on, const Json& now, Json&) {
      std::vector<Late> late;
      for (const Arg* a : group) late.push_back({*a, now.at(a->where)});
      // `next` is left alone since no stored value changes, so the same object serves each of
      // these steps in turn.
      return PlayOutcome::Of(NothingDone(on, WithLate(now, late, ++round_, kMoved)));
    });
  };
  const std::string passed = "unknown at plan with its stored value, nothing done";
  InBatches(
      kept, StoredStep,
      [&](const std::vector<const Arg*>& group) {
        if (!stored(group).passed()) return BatchFailed();
        for (const Arg* a : group) Line(a->name, passed);
        return true;
      },
      [&](const Arg& a) {
        if (!Check(StoredStep(a), stored({&a}))) Line(a.name, passed);
      });
  // The second half concerns arguments that are sent only together with certain others. Such an
  // argument is changed while those others are unknown but resolve to their stored values, so
  // nothing that would send it has really changed and no write may go out.
  for (const auto& [note, keys] : t().sent_with) {
    for (const Arg* a : Every()) {
      if (a->schema != note || !a->changed) continue;
      // What sends it that may be unknown without a replacement: its literal values each, or
      // what it is written as (a reference).
      std::vector<std::string> sending;
      std::vector<const Arg*> leaves;
      for (const std::string& k : keys) {
        if (MayReplace(t(), k)) continue;
        sending.push_back(k);
        for (const Arg* b : Every()) {
          if (b->address == a->address && (b->schema == k || b->schema.starts_with(k + ".")))
            leaves.push_back(b);
        }
      }
      if (sending.empty()) continue;
      const PlayOutcome o = Played(d, [&](tfdriver::Driver& on, const Json& now, Json& next) {
        std::vector<Late> activating;
        for (const Arg* b : leaves) activating.push_back({*b, now.at(b->where)});
        const std::optional<Pointer> body = BodyAt(now, a->address);
        for (const std::string& k : sending) {
          const bool literal = std::any_of(leaves.begin(), leaves.end(), [&](const Arg* b) {
            return b->schema == k || b->schema.starts_with(k + ".");
          });
          // A key with no literal argument under it is written some other way, so its value is
          // taken whole from the resource's body, provided it is set there.
          if (!literal && body && now.at(*body).contains(k)) {
            activating.push_back({Argument{.where = *body / k}, now.at(*body / k)});
          }
        }
        // The argument's new value is now in the configuration and the state though no write
        // carried it, so the steps that follow must start from it.
        next = Flipped(now, {a});
        return PlayOutcome::Of(NothingDone(on, WithLate(next, activating, ++round_, kMoved)));
      });
      const std::string what = Join(sending, ", ");
      if (!Check(StoredWhileStep(what, *a), o)) {
        Line(a->name, "changed alone while " + what + " unknown with its stored value, nothing done");
      }
    }
  }
}

// Changes that plan nothing on their own must not get lost. Each is applied first, then another
// argument is changed while unknown, and its write has to carry the quiet value too. These runs
// use drivers of their own.
void Unknowns::QuietSentUnknown() {
  std::vector<const Arg*> quiet;
  const Arg* sender = nullptr;
  for (const Arg* a : changing_) {
    // Timeouts also stay off the platform, but they are not counted as quiet for that reason
    // alone.
    const bool declared = NeverReceived(t(), a->schema) && !IsTimeouts(a->schema);
    if (nothing_.count(a->name) || declared) {
      quiet.push_back(a);
      // Recorded before the returns below, so QuietChanged can rely on it even where no sender is
      // found.
      quiet_.push_back({a, nothing_.count(a->name) > 0});
    } else if (!sender && updates_.count(a->name) && applied_.count(a->name)) {
      // The first argument that plans an update and applied well while unknown. Standing in the
      // else branch, it cannot be one of the quiet ones.
      sender = a;
    }
  }
  if (quiet.empty()) return;
  if (!sender) {
    std::vector<std::string> names;
    for (const Arg* a : quiet) names.push_back(a->name);
    Line("", Join(names, ", ") + ": plan nothing alone, and no other change that applies unknown sends them");
    return;
  }
  const auto sent = [&](const std::vector<const Arg*>& group) -> std::string {
    tfdriver::Driver q = Fresh();
    if (!q.Apply(run_.dump()).ok()) return "";
    const Json now = WithChanges(run_, group);
    if (std::string h = Failed(q.Apply(now.dump())); !h.empty())
      return "the change that plans nothing:\n" + h;
    const Json next = WithLate(now, {sender->AsChanged()});
    // Counted after the quiet change, so only the write of the sender's change is searched.
    const size_t since = p().fp.RequestCount();
    const tfdriver::RunResult r = q.Apply(next.dump());
    if (!r.ok()) return sender->name + " changed unknown at plan after it:\n" + r.Report();
    const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since);
    for (const Arg* a : group) {
      if (!nothing_.count(a->name)) continue;  // declared never sent on its own
      const Needle needle = ChangedPart(a->value, *a->changed, a->path);
      if (!Carries(writes, needle)) {
        return "the write of " + sender->name + "'s change does not carry " + a->name + "'s " +
               needle.value.dump() + "\n" + r.Report();
      }
    }
    return NotEmpty(q.Plan(next.dump()), "the plan after it");
  };
  const auto passed = [&](const Arg& a) { Line(a.name, "plans nothing alone, sent with " + sender->name); };
  InBatches(
      quiet, SentStep,
      [&](const std::vector<const Arg*>& group) {
        if (!sent(group).empty()) return BatchFailed();
        for (const Arg* a : group) passed(*a);
        return true;
      },
      [&](const Arg& a) {
        if (std::string h = sent({&a}); !h.empty()) {
          Check(SentStep(a), std::move(h));
        } else {
          passed(a);
        }
      });
}

// Once the order changes, elements may have to be matched by their values, and here one of those
// is unknown at plan. Each list is reordered twice where it can be: with the first argument of its
// first element unknown, then with another argument unknown and the first one known.
void Unknowns::ReorderedWhileUnknown() {
  for (const Pointer& where : Lists(run_, ex().main_addresses)) {
    const std::string first = (where / 0).to_string(), list = where.to_string();
    const Arg* key = nullptr;    // the first literal argument of its first element
    const Arg* other = nullptr;  // the last of the element's own beside it
    for (const Arg& a : args_) {
      const std::string at = a.where.to_string();
      // The added slash asks for an argument inside the element, so a list of plain values gives
      // no key and is reported as such.
      if (!at.starts_with(first + "/")) continue;
      if (!key) {
        key = &a;
      } else if (at.rfind('/') == first.size()) {
        other = &a;
      }
    }
    if (!key) {
      Line("", list + ": no literal argument in its first element to give unknown");
      continue;
    }
    tfdriver::Driver d = Fresh();
    if (!d.Apply(run_.dump()).ok()) return;  // the sweep's to judge
    const bool reversed = !Check(ReversedStep(list), Reordered(d, Reversed(run_, where), *key, where));
    if (reversed) Line("", list + ": reversed with " + key->path + " unknown");
    if (!other) continue;
    // Back on the state the reversal left; where it failed, reversed on a new create.
    if (!reversed) {
      Renew();
      d.state() = {};
      if (!d.Apply(run_.dump()).ok()) continue;
    }
    // After a good reversal the state holds the reversed list, so applying the order as written is
    // a reordering too and needs no new create. The first element is then back at index 0, hence
    // no list to pass on for moving the argument.
    const Json to = reversed ? run_ : Reversed(run_, where);
    const std::string h = Reordered(d, to, *other, reversed ? std::optional<Pointer>() : where);
    if (!Check(ReorderedStep(key->path, list), h)) {
      Line("", list + ": reordered with " + other->path + " unknown and " + key->path + " known");
    }
  }
}

// The unknown argument must stay with its own element. When the list is reversed, the element at
// index 0 moves to the end: in a list /r of three, /r/0/name becomes /r/2/name, the tail of the
// path being kept. The list may not be empty, as the last index is its size minus one.
std::string Unknowns::Reordered(tfdriver::Driver& d, const Json& cfg, const Arg& a,
                                const std::optional<Pointer>& reversed) {
  Argument at = a;
  if (reversed) {
    const std::string first = (*reversed / 0).to_string();
    const size_t last = run_.at(*reversed).size() - 1;
    at.where = Pointer((*reversed / last).to_string() + a.where.to_string().substr(first.size()));
  }
  const Json played = WithLate(cfg, {Late{at, a.value}}, ++round_);
  const tfdriver::RunResult r = d.Apply(played.dump());
  return r.ok() ? NotEmpty(d.Plan(played.dump()), "the plan after it") : "the apply:\n" + r.Report();
}

// Brings the platform and `d` to the state after all the quiet changes and returns the
// configuration that matches it, or nothing if an apply fails. It needs `quiet_` from
// QuietSentUnknown; with none recorded the result is simply the example as created.
std::optional<Json> Unknowns::QuietChanged(tfdriver::Driver& d) {
  Renew();
  d.state() = {};
  if (!d.Apply(run_.dump()).ok()) return std::nullopt;
  std::vector<const Arg*> quiet;
  for (const Quiet& q : quiet_) quiet.push_back(q.arg);
  const Json cfg = WithChanges(run_, quiet);
  if (!quiet_.empty() && !d.Apply(cfg.dump()).ok()) return std::nullopt;  // the quiet step's to judge
  return cfg;
}

namespace {

// ---- what a resource type cannot take ----

// Steps a type cannot pass for good, each with the reason its platform gives.
const Exceptions& CannotTable() {
  static constexpr const char* kConditionTypeKnown =
      "each condition is judged at plan with an unknown `type` counted as an empty one, so a "
      "condition's type must be known at plan, as its page says";
  // A type may have several entries, one for each step. An entry holds the step's name with its
  // argument, the reason, and a piece of the failure's text, such as the messages Change and
  // QuietSentUnknown build, so steps and messages must keep their wording or the entries have to
  // follow.
  static const Exceptions table{
      {"tivrak_appsec_advanced_settings_url_evasion_defense",
       {"unknown at create of rules[0].conditions[0].type", kConditionTypeKnown,
        "Invalid condition at index 0: Type: cannot be blank."}},
      {"tivrak_appsec_advanced_settings_url_evasion_defense",
       {"unknown with its stored value of rules[0].conditions[0].type", kConditionTypeKnown,
        "Invalid condition at index 0: Type: cannot be blank."}},
      {"tivrak_property_activation",
       {"unknown alone at change of network",
        "the version stays active on the network it goes back to, so going back activates nothing",
        "no write of the change carries network's \"PRODUCTION\""}},
      {"tivrak_appsec_security_policy",
       {"sent unknown after default_settings planned nothing",
        "`default_settings` has effect only when the policy is created: a change of it is suppressed once the state "
        "holds a value, so no later write carries it, as its page says",
        "does not carry default_settings's false"}},
      {"tivrak_pellor",
       {"sent unknown after group_id planned nothing",
        "`group_id` is not used by the platform yet and its difference is suppressed once the state holds a value, "
        "so no later write carries it, as its page says",
        "does not carry group_id's 12346"}},
  };
  return table;
}

// Registered while static objects are initialised, before main runs. The table is passed as a
// function and built on its first call, so the order in which source files are initialised does
// not matter.
[[maybe_unused]] const bool kUnknownsTables = RegisterTables("unknowns", {Kind::kResource}, &CannotTable);

// ---- every resource type served ----

class KnownAfterApply : public ::testing::TestWithParam<std::string> {};

// The parameter is the name of a resource type, and each test plays one whole walk for it.
TEST_P(KnownAfterApply, IsTakenAsTheValueItWillBe) {
  RunWalk<Unknowns>(Kind::kResource, GetParam(), CannotTable(), "unknowns");
}

// Each type becomes a test case of its own, so a failure is reported under that type and a single
// one can be run with a test filter.
INSTANTIATE_TEST_SUITE_P(Resources, KnownAfterApply, ::testing::ValuesIn(ShardedByProduct()), CaseName());

}  // namespace
}  // namespace tivrak::docsgen::lifecycle::unknowns_walk
