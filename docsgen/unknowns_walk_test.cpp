// Every resource type the plug-in serves, taken from the registry, with its values known only
// after apply (docsgen/unknowns.h), one walk per type on the walks' runner (docsgen/walk.h): its
// arguments unknown at create and at change, the arguments whose change alone plans nothing sent by
// a change unknown at plan, its lists reversed while a value is unknown, its parents changed and
// replaced under it; its own apply results held to their plan.
//
// What a type cannot pass for good is named in CannotTable(), with the reason its page or platform
// gives, and must fail there: an entry that passes fails the test until it goes. A fault fails the
// walk until it is mended.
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

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

// The terraform_data that holds the values a change moves to.
constexpr const char* kMoved = "terraform_data.moved";

// A plan's changes at `addresses` that do something, as a failure's text; empty when none.
std::string ChangesAt(const tfdriver::RunResult& r, const std::vector<std::string>& addresses,
                      const std::string& what) {
  if (!r.ok()) return what + ":\n" + r.Report();
  for (const std::string& a : addresses) {
    const tfdriver::Change* c = r.FindChange(a);
    if (c && c->action != tfdriver::Action::kNoOp) {
      return what + ": " + a + " plans " + std::string(tfdriver::ActionName(c->action)) + "\n" + r.Report();
    }
  }
  return "";
}

// Whether an error of `r` is at one of `addresses`.
bool FailsAt(const tfdriver::RunResult& r, const std::vector<std::string>& addresses) {
  const std::vector<tfdriver::Problem> errors = r.Errors();
  return std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
    return std::find(addresses.begin(), addresses.end(), e.address) != addresses.end();
  });
}

bool Replaces(const tfdriver::Change* c) { return c && tfdriver::IsReplace(c->action); }

// A literal argument of the type's own blocks (Changeable).
using Arg = Changeable;

// ---- the steps, as the tables name them ----

std::string CreateStep(const Arg& a) { return StepOf("unknown at create", a.name); }
std::string ChangeStep(const Arg& a) { return StepOf("unknown at change", a.name); }
std::string AloneStep(const Arg& a) { return StepOf("unknown alone at change", a.name); }
std::string StoredStep(const Arg& a) { return StepOf("unknown with its stored value", a.name); }
// The steps whose names read as a sentence of what they play.
std::string SentStep(const Arg& a) { return "sent unknown after " + a.name + " planned nothing"; }
std::string StoredWhileStep(const std::string& what, const Arg& a) {
  return "unknown " + what + " with its stored value while " + a.name + " changes";
}
std::string ReversedStep(const std::string& list) { return "reordered while unknown at " + list; }
std::string ReorderedStep(const std::string& key, const std::string& list) {
  return "reordered with " + key + " known at " + list;
}
std::string ParentChangedStep(const std::string& parent, const Arg& a) {
  return "parent " + parent + " changed at " + a.path;
}
std::string ParentReplacedStep(const std::string& parent) { return "parent " + parent + " replaced"; }
std::string PageSilentStep(const std::string& parent) {
  return "page silent on parent " + parent + " replaced";
}
std::string ChangedWithStep(const std::string& parent) { return "changed with " + parent; }
std::string UpdatedAloneStep(const std::string& parent) { return "parent " + parent + " updated alone"; }
std::string ReplacedFirstStep(const std::string& parent) { return "parent " + parent + " replaced first"; }
constexpr const char* kBesideStep = "parents beside it";

// ---- the walk ----

class Unknowns : public Walk {
 public:
  Unknowns(const Walked& w, const Tables& tables) : Walk(w, tables), run_(Json::parse(config())) {
    options().results_held_to_plan = [name = t().name](std::string_view type) { return type == name; };
    for (const std::string& address : ex().main_addresses) {
      for (Arg& a : ChangeablesAt(t(), run_, address, walked().given, ex().main_addresses.front())) {
        args_.push_back(std::move(a));
      }
    }
  }

  void Play() override {
    if (args_.empty()) {
      Line("", "no literal argument to give unknown");
    } else if (tfdriver::Driver d = Fresh(); CreatedUnknown(d)) {
      held_ = run_;
      ChangedUnknown(d);
      EachAloneUnknown(d);
      UnknownWithItsStoredValue(d);
      QuietSentUnknown();
    }
    if (!steady_) return;
    ReorderedWhileUnknown();
    ParentsChanged();
    ReplacedFirstBeside();
  }

 private:
  // ---- the pieces every step plays with ----

  // Every literal argument, which each step plays whatever an earlier one found.
  std::vector<const Arg*> Every() const {
    std::vector<const Arg*> out;
    for (const Arg& a : args_) out.push_back(&a);
    return out;
  }

  // A driver on new fakes of the type's products: the create's driver no longer holds what they do.
  tfdriver::Driver Fresh() {
    held_.reset();
    Renew();
    return NewDriver();
  }

  // Plays `step` on the create's driver `d` while its state holds the literal configuration
  // `held_` (nothing played on new fakes since, and a play that failed wrote nothing), else on a
  // new create, whose state holds the example: `step(driver, now, next)` gives how it ended, and
  // sets `next` to the configuration the state holds after it where it passed.
  using Step = std::function<PlayOutcome(tfdriver::Driver&, const Json& now, Json& next)>;
  PlayOutcome Played(tfdriver::Driver& d, const Step& step) {
    if (held_) {
      const Json now = *std::exchange(held_, std::nullopt);
      const tfdriver::State before = d.state();
      const size_t since = p().fp.RequestCount();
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
    tfdriver::Driver on = Fresh();
    if (std::string h = Create(on, created_); !h.empty()) return PlayOutcome::Failure(std::move(h));
    Json next = run_;
    return step(on, run_, next);
  }

  // A change of `group` to their other values (Flipped) unknown at plan, the others known as `now`
  // holds them: Change, on whatever Played gives.
  PlayOutcome Moved(tfdriver::Driver& d, const std::vector<const Arg*>& group) {
    return Played(d, [&](tfdriver::Driver& on, const Json& now, Json& next) {
      next = Flipped(now, group);
      return Change(on, now, group, next);
    });
  }
  // Whether `a`'s element in `cfg` is another element of its list again: no configuration writes
  // one entry twice (two attack groups of one name and action).
  static bool ElementTwice(const Json& cfg, const Arg& a) {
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

  // A batch failed: what its play heard is dropped, since its halves are played again.
  bool BatchFailed() {
    ForgetHeard();
    return false;
  }

  // Whether the example applies and plans empty, with the arguments of `literal` changed, a write
  // of that change carrying each value the platform receives: where it does not, a failure with
  // those arguments unknown is not the unknowns'.
  bool LiteralApplies(const std::vector<const Arg*>& literal) {
    std::string key;
    for (const Arg* a : literal) key += a->name + ";";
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
    const size_t since = p().fp.RequestCount();
    if (ok && changed != run_) ok = steady(changed);
    const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since);
    ok = ok && std::all_of(literal.begin(), literal.end(), [&](const Arg* a) {
           return !a->changed || NeverReceived(t(), a->schema) ||
                  Carries(writes, ChangedPart(a->value, *a->changed, a->path));
         });
    known->second = ok;
    return ok;
  }

  // Whether the example applies and plans empty with its results held to the plan; where it does
  // only without, that failure ("results held to plan at create") is kept and the steps from then
  // on tolerate the results as Terraform does. False where the example does not apply at all: the
  // sweep's to judge, and no step is played.
  bool Steady() {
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
    literal_.clear();
    if (!LiteralApplies({})) return unplayable();
    Check("results held to plan at create", held);
    return true;
  }

  // ---- at create ----

  // The create of `group` unknown, and the plan after it, on `d`: a failure's text, empty when none.
  std::string Create(tfdriver::Driver& d, const std::vector<const Arg*>& group) {
    const std::vector<Late> made = AsCreated(group);
    const Json cfg = WithLate(run_, made);
    const tfdriver::RunResult r = d.Apply(cfg.dump());
    if (!r.ok()) return "the create with them unknown:\n" + r.Report();
    if (const std::vector<std::string> known = unknowns::ReadAsKnown(r, made); !known.empty()) {
      return "unknown at plan, planned known: " + Join(known, ", ");
    }
    return NotEmpty(d.Plan(cfg.dump()), "the plan after the create");
  }

  // Every argument unknown at once at create on `d`, a failing batch in halves down to the argument,
  // and those that passed then created together on `d` again: whether `d` holds a create the
  // steps after it play on (those together, else the largest batch that passed, else the example
  // as written, so that a failure here excuses no later step). Not where the example itself fails.
  bool CreatedUnknown(tfdriver::Driver& d) {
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
      Renew();
      d.state() = {};
      // Each passes alone or in its batch: all of them together are to pass as well.
      if (!Check("unknown at create", Create(d, created_))) return true;
    }
    for (std::vector<const Arg*> on : {largest, std::vector<const Arg*>()}) {
      created_ = std::move(on);
      Renew();
      d.state() = {};
      if (Create(d, created_).empty()) return true;
      ForgetHeard();  // it passed in its batch: the steps play on the example as written instead
    }
    return false;
  }

  // ---- at change ----

  // What a literal change of each of `changing` plans from the state `d` holds: planned together
  // where their block plans an update, a group whose block plans a replacement or is refused again
  // in halves (a replacement plans every value).
  void LookAtLiteralChanges(tfdriver::Driver& d, const std::vector<const Arg*>& changing) {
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

  // `group` moved from the values `now` writes to those `to` writes (at each argument's place),
  // unknown at plan through terraform_data.moved, on `on`, every other argument as `now` writes it
  // (known): the apply refuses none, plans none known, replaces nothing (no argument it plays
  // declares a replacement), its writes carry each value the platform receives, and the plan after
  // it is empty. Not the walk's where a declared rule refused a value once known.
  PlayOutcome Change(tfdriver::Driver& on, const Json& now, const std::vector<const Arg*>& group,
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
      const bool applied = std::any_of(
          calls.begin(), calls.end(), [](const tfdriver::Call& k) { return k.rpc == "ApplyResourceChange"; });
      const std::vector<tfdriver::Problem> errors = c.Errors();
      const std::string misplaced = PlacedByNoRule(c, lifecycle::Placing(t()));
      const bool ruled =
          !errors.empty() && misplaced.empty() &&
          std::all_of(errors.begin(), errors.end(), [](const tfdriver::Problem& e) { return e.by_rule; });
      std::string how = "the change to other values unknown at plan:\n" + misplaced + c.Report();
      if (ruled && applied) return PlayOutcome::NotTheWalks(std::move(how));
      return PlayOutcome::Failure(std::move(how));
    }
    // Planned as the prior: what a literal change of keeps so too (a value fixed once stored).
    std::vector<Late> judged;
    for (const Late& l : moved) {
      const auto it = std::find_if(group.begin(), group.end(),
                                   [&](const Arg* a) { return a->where == l.argument.where; });
      if (it == group.end() || !nothing_.count((*it)->name)) judged.push_back(l);
    }
    if (const std::vector<std::string> known = unknowns::ReadAsKnown(c, judged); !known.empty()) {
      return PlayOutcome::Failure("unknown at plan, planned known: " + Join(known, ", "));
    }
    if (std::string h = Replaced(c, group); !h.empty()) return PlayOutcome::Failure(std::move(h));
    const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since);
    for (const Arg* a : group) {
      if (NeverReceived(t(), a->schema) || nothing_.count(a->name)) continue;
      const Needle needle = ChangedPart(now.at(a->where), to.at(a->where), a->path);
      if (!Carries(writes, needle)) {
        return PlayOutcome::Failure("no write of the change carries " + a->name + "'s " +
                                    needle.value.dump() + "\n" + c.Report());
      }
    }
    return PlayOutcome::Failure(NotEmpty(on.Plan(cfg.dump()), "the plan after the change"));
  }

  // A replacement of the type's objects that no argument of `group` declares, as a failure's text:
  // a change replaces an object only where the changed argument declares it (MayReplace).
  std::string Replaced(const tfdriver::RunResult& r, const std::vector<const Arg*>& group) const {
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

  // The values a change derives (or the second configuration gives) unknown at plan, the others
  // known as created, on the state the create with every one unknown left; a failing batch in
  // halves, each on a new create. What declares a replacement is not played: its change unknown
  // replaces the object, a create, which the create played.
  void ChangedUnknown(tfdriver::Driver& d) {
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
            Line(a.name,
                 "its change fails with literal values too, or sends it in no write (the sweep's to judge)");
            ForgetHeard();
          } else {
            Check(ChangeStep(a), o);
          }
        });
  }

  // ---- each alone where a check reads another ----

  // What each rule of the type reads, as schema paths: the catalog's (a conflict, a requirement of
  // the schema's, a declared rule by what its page names it by), and each declared rule with a
  // condition by its attributes and its condition's, within its scope, which a page's line does
  // not all name. A rule the platform's answer decides (Rule::Asks) reads no value beside another.
  std::vector<std::vector<std::string>> RulesRead() const {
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

  // The rules of the type that read `a` (by their place in RulesRead): each of its paths is
  // `a`'s, holds it or is held by it.
  std::set<size_t> RulesReading(const Arg& a) const {
    std::set<size_t> out;
    const std::vector<std::vector<std::string>> read = RulesRead();
    for (size_t i = 0; i < read.size(); ++i) {
      for (const std::string& p : read[i]) {
        if (p == a.schema || a.schema.starts_with(p + ".") || p.starts_with(a.schema + ".")) out.insert(i);
      }
    }
    return out;
  }

  // Each argument the walk changed unknown that a rule reads, changed unknown alone, the others
  // known: a check that reads one where another is known runs only so, and one that reads it
  // alone is not left to what the others' unknowns made of it. Those whose rules are disjoint go
  // together: one change for each batch, on the state the change before left, back to the values
  // it moved them from; a failing batch in halves, each on a new create.
  void EachAloneUnknown(tfdriver::Driver& d) {
    std::vector<std::vector<const Arg*>> batches;
    std::vector<std::set<size_t>> batch_rules;
    for (const Arg* a : changing_) {
      if (!applied_.count(a->name)) continue;
      const std::set<size_t> rules = RulesReading(*a);
      if (rules.empty()) continue;
      size_t b = 0;
      for (; b < batches.size(); ++b) {
        if (std::none_of(rules.begin(), rules.end(), [&](size_t r) { return batch_rules[b].count(r); }))
          break;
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

  // ---- unknown with the stored value ----

  // A play of `cfg` on `d` that is to do nothing for the type's objects: it refuses nothing,
  // replaces none of them, writes nothing, and the plan after it is empty. A failure's text,
  // empty when none.
  std::string NothingDone(tfdriver::Driver& d, const Json& cfg) {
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

  // After the changes, every argument that declares no replacement given by a terraform_data whose
  // input changes, so that it is unknown at plan and the stored value at apply: nothing refused,
  // also where a value cannot change (its check waits for the value), nothing replaced or written,
  // and the plan after it empty; a failing batch in halves, each on a new create. Then each
  // argument sent only with another's change (an activation's note) changed while what sends it
  // is so unknown: its change alone still sends nothing.
  void UnknownWithItsStoredValue(tfdriver::Driver& d) {
    std::vector<const Arg*> kept;
    for (const Arg* a : Every()) {
      if (!MayReplace(t(), a->schema)) kept.push_back(a);
    }
    const auto stored = [&](const std::vector<const Arg*>& group) {
      return Played(d, [&](tfdriver::Driver& on, const Json& now, Json&) {
        std::vector<Late> late;
        for (const Arg* a : group) late.push_back({*a, now.at(a->where)});
        return PlayOutcome::Failure(NothingDone(on, WithLate(now, late, ++round_, kMoved)));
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
            if (!literal && body && now.at(*body).contains(k)) {
              activating.push_back({Argument{.where = *body / k}, now.at(*body / k)});
            }
          }
          next = Flipped(now, {a});
          return PlayOutcome::Failure(NothingDone(on, WithLate(next, activating, ++round_, kMoved)));
        });
        const std::string what = Join(sending, ", ");
        if (!Check(StoredWhileStep(what, *a), o)) {
          Line(a->name, "changed alone while " + what + " unknown with its stored value, nothing done");
        }
      }
    }
  }

  // ---- sent by another's change ----

  // The arguments whose literal change alone plans nothing (their plan keeps the prior, or they
  // are declared never sent on their own), changed so, then sent by a change of another argument
  // unknown at plan: the final plan agrees, and the write carries those their plan found.
  void QuietSentUnknown() {
    std::vector<const Arg*> quiet;
    const Arg* sender = nullptr;
    for (const Arg* a : changing_) {
      const bool declared = NeverReceived(t(), a->schema) && !IsTimeouts(a->schema);
      if (nothing_.count(a->name) || declared) {
        quiet.push_back(a);
        quiet_.push_back({a, nothing_.count(a->name) > 0});
      } else if (!sender && updates_.count(a->name) && applied_.count(a->name)) {
        sender = a;
      }
    }
    if (quiet.empty()) return;
    if (!sender) {
      std::vector<std::string> names;
      for (const Arg* a : quiet) names.push_back(a->name);
      Line("",
           Join(names, ", ") + ": plan nothing alone, and no other change that applies unknown sends them");
      return;
    }
    const auto sent = [&](const std::vector<const Arg*>& group) -> std::string {
      tfdriver::Driver q = Fresh();
      if (!q.Apply(run_.dump()).ok()) return "";
      const Json now = WithChanges(run_, group);
      if (std::string h = Failed(q.Apply(now.dump())); !h.empty())
        return "the change that plans nothing:\n" + h;
      const Json next = WithLate(now, {sender->AsChanged()});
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

  // ---- lists and parents ----

  // Each list of two or more blocks or objects the example writes, reversed while a member of its
  // first element is unknown at plan: its first, which may be what the elements are matched by;
  // then, where the element has more of its own, the last of them, the first known, as the list
  // goes back to the example's order. The apply's final plan agrees and the plan after it is empty.
  void ReorderedWhileUnknown() {
    for (const Pointer& where : Lists(run_, ex().main_addresses)) {
      const std::string first = (where / 0).to_string(), list = where.to_string();
      const Arg* key = nullptr;    // the first literal argument of its first element
      const Arg* other = nullptr;  // the last of the element's own beside it
      for (const Arg& a : args_) {
        const std::string at = a.where.to_string();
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
      const Json to = reversed ? run_ : Reversed(run_, where);
      const std::string h = Reordered(d, to, *other, reversed ? std::optional<Pointer>() : where);
      if (!Check(ReorderedStep(key->path, list), h)) {
        Line("", list + ": reordered with " + other->path + " unknown and " + key->path + " known");
      }
    }
  }

  // `cfg`, the example with a list reordered, with `a` (of the list's first element) known only
  // after apply, applied on `d`; `reversed` is the list where `cfg` holds it reversed, so that `a`
  // is in its last element. A failure's text, empty when it applied and planned empty after it.
  std::string Reordered(tfdriver::Driver& d, const Json& cfg, const Arg& a,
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

  // The example applied and the quiet arguments changed alone on `d`, from a new platform: the
  // configuration it leaves.
  std::optional<Json> QuietChanged(tfdriver::Driver& d) {
    Renew();
    d.state() = {};
    if (!d.Apply(run_.dump()).ok()) return std::nullopt;
    std::vector<const Arg*> quiet;
    for (const Quiet& q : quiet_) quiet.push_back(q.arg);
    const Json cfg = WithChanges(run_, quiet);
    if (!quiet_.empty() && !d.Apply(cfg.dump()).ok()) return std::nullopt;  // the quiet step's to judge
    return cfg;
  }

  // Whether the type declares that its objects name `parent` by what a replacement keeps
  // (value::Stated::NamesByWhatAReplacementKeeps), told by the parent's type.
  bool NamesKept(const std::string& parent) const {
    const std::string type = parent.substr(0, parent.find('.'));
    return std::any_of(t().names_kept.begin(), t().names_kept.end(),
                       [&](const auto& k) { return k.second == type; });
  }

  // `cfg` with `group` of the parent's arguments changed, the parent replaced where `replace`
  // says, applied on `d`: a failure at the type's own objects, or what their plan after it still
  // does; unplayed where the parent's own failure (its walk's) left them unplayed. A parent the
  // type names by what a replacement keeps leaves its objects as Terraform planned nothing for
  // them: the plan after the replacement never fails, and the apply of what it plans leaves the
  // plan empty.
  PlayOutcome ParentPlay(tfdriver::Driver& d, Json& cfg, const std::string& parent,
                         const std::vector<const Arg*>& group, bool replace) {
    const std::vector<std::string>& own = ex().main_addresses;
    cfg = WithChanges(std::move(cfg), group);
    tfdriver::PlanOptions options;
    if (replace) options.replace = {parent};
    const size_t since = p().fp.RequestCount();
    const tfdriver::RunResult r = d.Apply(cfg.dump(), options);
    if (FailsAt(r, own)) return PlayOutcome::Failure("the apply:\n" + r.Report());
    if (!r.ok()) {
      ForgetHeard();  // the parent's own failure, its walk's
      return PlayOutcome::Unplayed();
    }
    const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since);
    for (const Quiet& q : quiet_) {
      const tfdriver::Change* c = r.FindChange(q.arg->address);
      if (!q.planned || !c || c->action == tfdriver::Action::kNoOp) continue;
      const Needle needle = ChangedPart(run_.at(q.arg->where), *q.arg->changed, q.arg->path);
      if (!Carries(writes, needle)) {
        return PlayOutcome::Failure("after " + q.arg->path + " changed alone, the write does not carry its " +
                                    needle.value.dump() + "\n" + r.Report());
      }
    }
    const tfdriver::RunResult next = d.Plan(cfg.dump());
    if (!replace || !NamesKept(parent) || !next.ok() || ChangesAt(next, own, "").empty()) {
      return PlayOutcome::Failure(ChangesAt(next, own, "the plan after it"));
    }
    const tfdriver::RunResult again = d.Apply(cfg.dump());
    if (!again.ok())
      return PlayOutcome::Failure("the apply of what the plan after it planned:\n" + again.Report());
    return PlayOutcome::Failure(
        ChangesAt(d.Plan(cfg.dump()), own, "the plan after the apply of what it planned"));
  }

  // The same on a platform of its own: passed where it was not played.
  PlayOutcome ParentApart(const std::string& parent, const std::vector<const Arg*>& group, bool replace) {
    tfdriver::Driver d = NewDriver();
    std::optional<Json> cfg = QuietChanged(d);
    if (!cfg) return {};
    const PlayOutcome o = ParentPlay(d, *cfg, parent, group, replace);
    return o.failed() ? o : PlayOutcome{};
  }

  // Each managed object the type's blocks refer to, after the quiet arguments changed alone:
  // changed together with the arguments a rule the platform's answer decides at plan reads
  // (ChangedWithParents), then its literal arguments changed and it replaced in one apply (apart,
  // in halves, only where that fails): the type's objects plan what applies, no error is theirs, a
  // write carries the quiet values, and their plan after it is empty; where that passes, its update
  // alone (UpdatedAlone). One the type names by what a replacement keeps is replaced first too
  // (ReplacedFirst). The parents are played on one create while each leaves it as its play planned.
  void ParentsChanged() {
    const std::vector<std::string> parents = Parents(run_, ex().main_addresses);
    for (const auto& [path, type] : t().names_kept) {
      if (!OfType(parents, type) && !OfType(Beside().parents, type))
        Line(path, "names a " + type + " by what a replacement keeps, which the example does not write");
    }
    if (parents.empty()) return;
    tfdriver::Driver d = NewDriver();
    std::optional<Json> cfg = QuietChanged(d);
    if (cfg && !Asked().empty() && !ChangedWithParents(d, *cfg, parents)) return;
    for (const std::string& parent : parents) {
      if (!cfg) cfg = QuietChanged(d);
      if (!cfg) return;
      ParentChanged(d, cfg, parent, ParentArguments(run_, parent));
      if (!NamesKept(parent)) continue;
      if (!cfg) cfg = QuietChanged(d);
      if (cfg && !ReplacedFirst(d, *cfg, parent, ex().main_addresses)) cfg.reset();
    }
  }

  // One parent of ParentsChanged, from `cfg` on `d`, which holds it, or none: reset where `d`
  // holds it no longer.
  void ParentChanged(tfdriver::Driver& d, std::optional<Json>& cfg, const std::string& parent,
                     const std::vector<Arg>& args) {
    std::vector<const Arg*> all;
    for (const Arg& a : args) all.push_back(&a);
    // Changed and replaced in one apply; where that fails, the changes (in place, a failing
    // batch in halves) and the replacement apart.
    const PlayOutcome both = ParentPlay(d, *cfg, parent, all, true);
    if (both.passed()) {
      Line(parent, "changed and replaced under it, in one apply");
      if (!UpdatedAlone(d, *cfg, parent, args)) cfg.reset();
      return;
    }
    cfg.reset();
    if (both.ended == PlayOutcome::Ended::kUnplayed) {
      // The parent's own change fails (its walk's): its replacement alone.
      if (!ReplacedFails(parent, ParentApart(parent, {}, true))) {
        Line(parent, "its own change fails, replaced under it");
      }
      return;
    }
    ForgetHeard();  // the changes and the replacement apart say which fails
    const auto changed_at = [&](const Arg& a) { return ParentChangedStep(parent, a); };
    InBatches(
        all, changed_at,
        [&](const std::vector<const Arg*>& group) {
          if (!ParentApart(parent, group, false).passed()) return BatchFailed();
          return true;
        },
        [&](const Arg& a) { Check(changed_at(a), ParentApart(parent, {&a}, false)); });
    ReplacedFails(parent, ParentApart(parent, {}, true));
  }

  // `cfg` with the `replace_triggered_by` `trigger` (TriggerOn) in each of the type's blocks, `own`.
  static Json WithTrigger(Json cfg, const std::string& trigger, const std::vector<std::string>& own) {
    for (const std::string& address : own) {
      if (const std::optional<Pointer> body = BodyAt(cfg, address)) {
        cfg[*body]["lifecycle"]["replace_triggered_by"] = Json::array({trigger});
      }
    }
    return cfg;
  }
  std::optional<std::string> TriggerOn(const std::string& parent) const {
    const TypeInfo* pt = Served(Kind::kResource, parent.substr(0, parent.find('.')));
    return pt ? unknowns::TriggerOn(t(), *pt, parent) : std::nullopt;
  }

  // The parent's update alone, from `cfg` on `d`, which holds it: its literal arguments that
  // replace nothing back to the example's values. Where it leaves a sign that what the type's
  // objects made on the platform is gone (a warning their read gives that it did not give before),
  // the plan after it plans the write that restores it, whose apply leaves the plan empty, or the
  // trigger a page writes for it does, played as written (UpdatedUnderTrigger); with no sign, the
  // plan after it is empty. Whether `d` holds `cfg` as the update leaves it.
  bool UpdatedAlone(tfdriver::Driver& d, Json& cfg, const std::string& parent, const std::vector<Arg>& args) {
    const TypeInfo* pt = Served(Kind::kResource, parent.substr(0, parent.find('.')));
    if (!pt) return true;
    Json back = cfg;
    for (const Arg& a : args) {
      if (!MayReplace(*pt, a.schema)) back[a.where] = a.value;
    }
    if (back == cfg) return true;
    const std::vector<std::string>& own = ex().main_addresses;
    const Json from = cfg;
    const tfdriver::RunResult before = d.Plan(cfg.dump());
    const tfdriver::RunResult r = d.Apply(back.dump());
    if (!r.ok()) {
      if (!Check(UpdatedAloneStep(parent), FailsAt(r, own) ? "the apply:\n" + r.Report() : "")) {
        ForgetHeard();  // the parent's own failure, its walk's
        Line(parent, "updated alone: its own update fails");
      }
      return false;
    }
    cfg = back;
    const tfdriver::RunResult next = d.Plan(back.dump());
    const std::vector<std::string> gone = unknowns::NewWarnings(before, next, own);
    const std::string planned = ChangesAt(next, own, "the plan after it");
    PlayOutcome o;
    bool held = true;
    std::string how = "updated alone under it: nothing of its own undone";
    if (!planned.empty() && gone.empty()) {
      o = PlayOutcome::Failure(planned);
    } else if (!planned.empty()) {
      how = "updated alone under it: " + Join(gone, ", ") + "; the plan after it restores it";
      const tfdriver::RunResult again = d.Apply(back.dump());
      o = PlayOutcome::Failure(again.ok()
                                   ? ChangesAt(d.Plan(back.dump()), own, "the plan after its restoring apply")
                                   : "the apply of what restores it:\n" + again.Report());
    } else if (!gone.empty()) {
      const std::optional<std::string> trigger = TriggerOn(parent);
      held = !trigger;  // its play is on fakes of its own
      how = "updated alone under it: " + Join(gone, ", ") + "; its trigger " + trigger.value_or("") +
            " replaces it with it";
      o = trigger ? UpdatedUnderTrigger(from, back, parent, *trigger)
                  : PlayOutcome::Failure("after " + parent + "'s update alone, " + Join(gone, ", ") +
                                         ", and the plan after it plans nothing that restores it, nor "
                                         "does a page name a trigger for it\n" + next.Report());
    }
    if (!Check(UpdatedAloneStep(parent), o)) Line(parent, how);
    return held;
  }

  // `from` and then `to` (the parent's update alone) on new fakes, the type's objects under
  // `trigger`: they are replaced with the parent's update in the same apply, and the plan after it
  // is empty and gives no warning of theirs that the plan before it did not.
  PlayOutcome UpdatedUnderTrigger(const Json& from, const Json& to, const std::string& parent,
                                  const std::string& trigger) {
    Renew();
    tfdriver::Driver d = NewDriver();
    const std::vector<std::string>& own = ex().main_addresses;
    const Json created = WithTrigger(from, trigger, own), updated = WithTrigger(to, trigger, own);
    const std::string under = "under its trigger " + trigger + ", ";
    if (std::string h = Failed(d.Apply(created.dump())); !h.empty())
      return PlayOutcome::Failure(under + "the create:\n" + h);
    const tfdriver::RunResult before = d.Plan(created.dump());
    const tfdriver::RunResult r = d.Apply(updated.dump());
    if (!r.ok()) return PlayOutcome::Failure(under + "the parent's update:\n" + r.Report());
    const tfdriver::RunResult next = d.Plan(updated.dump());
    if (std::string h = ChangesAt(next, own, under + "the plan after it"); !h.empty())
      return PlayOutcome::Failure(std::move(h));
    const std::vector<std::string> gone = unknowns::NewWarnings(before, next, own);
    if (gone.empty()) return {};
    return PlayOutcome::Failure(under + "after " + parent + "'s update alone, " + Join(gone, ", ") + "\n" +
                                next.Report());
  }

  // A parent the type names by what a replacement keeps, replaced from `cfg` on `d`, which holds
  // it, with `create_before_destroy` on it (two objects of its name while the apply runs), the
  // type's objects (`own`) under the trigger a page writes for it: they are written with the new
  // one in the same apply, and the plan after it is empty; without a trigger, the plan after it
  // follows the replacement and the apply of what it plans leaves the plan empty. Not the type's
  // where the parent's own create refuses a second object of its name. Whether `d` still holds `cfg`.
  bool ReplacedFirst(tfdriver::Driver& d, const Json& cfg, const std::string& parent,
                     const std::vector<std::string>& own) {
    const std::optional<Pointer> body = BodyAt(cfg, parent);
    if (!body) return true;
    Json played = cfg;
    played[*body]["lifecycle"]["create_before_destroy"] = true;
    const std::optional<std::string> trigger = TriggerOn(parent);
    if (trigger) played = WithTrigger(std::move(played), *trigger, own);
    PlayOutcome o;
    std::string how = "replaced first under it";
    const tfdriver::RunResult r = d.Apply(played.dump(), {.replace = {parent}});
    if (FailsAt(r, own)) {
      o = PlayOutcome::Failure("the apply with create_before_destroy on " + parent + ":\n" + r.Report());
    } else if (!r.ok()) {
      ForgetHeard();  // the parent's own, its walk's
      Line(parent, how + ": the parent's own create fails while the first of its name is there");
      return false;
    } else if (const bool written = std::any_of(own.begin(), own.end(),
                                                [&](const std::string& a) {
                                                  const tfdriver::Change* c = r.FindChange(a);
                                                  return c && c->action != tfdriver::Action::kNoOp;
                                                });
               trigger && !written) {
      o = PlayOutcome::Failure("under its trigger " + *trigger +
                               ", nothing of its own is written in the apply that replaces " + parent +
                               " first\n" + r.Report());
    } else {
      const tfdriver::RunResult next = d.Plan(played.dump());
      std::string h = ChangesAt(next, own, "the plan after it");
      if (!trigger && !h.empty() && next.ok()) {
        const tfdriver::RunResult again = d.Apply(played.dump());
        h = again.ok() ? ChangesAt(d.Plan(played.dump()), own, "the plan after the apply of what it planned")
                       : "the apply of what the plan after it planned:\n" + again.Report();
      }
      o = PlayOutcome::Failure(std::move(h));
      how += trigger ? ", written with the new one in the same apply under " + *trigger
                     : ", followed by the plan after it";
    }
    if (!Check(ReplacedFirstStep(parent), o)) {
      Line(parent, how);
      return true;  // its lifecycle changes nothing on the platform
    }
    return false;
  }

  // ---- parents the example does not declare ----

  static bool OfType(const std::vector<std::string>& addresses, const std::string& type) {
    return std::any_of(addresses.begin(), addresses.end(),
                       [&](const std::string& a) { return a.substr(0, a.find('.')) == type; });
  }
  // The configuration beside the example (ParentsBesideOf), read once; empty where the type has
  // none, or it does not read (the step "parents beside it" says why).
  const ParentsBeside& Beside() {
    if (!beside_) {
      Result<std::optional<ParentsBeside>> read = ParentsBesideOf(t(), walked().packages);
      if (!read.ok()) Check(kBesideStep, read.error().Message());
      beside_ = read.ok() && *read ? std::move(**read) : ParentsBeside{};
    }
    return *beside_;
  }

  // The parents of the configuration beside the example, of a type the example writes none of,
  // each replaced first (ReplacedFirst) on its create, on new fakes; a create that fails or plans
  // again after it fails the step "parents beside it".
  void ReplacedFirstBeside() {
    const std::vector<std::string> example = Parents(run_, ex().main_addresses);
    const ParentsBeside& beside = Beside();
    if (beside.parents.empty()) return;
    tfdriver::Driver d = NewDriver();
    bool held = false;
    for (const std::string& parent : beside.parents) {
      if (OfType(example, parent.substr(0, parent.find('.')))) continue;
      if (!held) {
        Renew();
        d.state() = {};
        const tfdriver::RunResult r = d.Apply(beside.run.dump());
        const std::string h = r.ok() ? NotEmpty(d.Plan(beside.run.dump()), "the plan after its create")
                                     : "its create:\n" + r.Report();
        if (Check(kBesideStep, h.empty() ? h : beside.file + ", " + h)) return;
      }
      held = ReplacedFirst(d, beside.run, parent, beside.own);
    }
  }

  // A parent whose replacement the type's objects do not follow (they name it by what the
  // replacement keeps) is one a user names in their `replace_triggered_by`, and the page says so:
  // whether `replaced` failed.
  bool ReplacedFails(const std::string& parent, const PlayOutcome& replaced) {
    if (!Check(ParentReplacedStep(parent), replaced)) return false;
    if (!unknowns::SaysReplaceTriggeredBy(t())) {
      Check(PageSilentStep(parent),
            "its objects do not follow a replaced " + parent +
                ", and neither its page's sentences nor its attributes' lines name `replace_triggered_by`");
    }
    return true;
  }

  // ---- a parent changed with it ----

  // The rules the type declares that the platform's answer decides (value::Rule::Asks): one
  // checked at plan reads another object as the platform holds it, before the apply that changes
  // both. One declared at apply is played too: its play passes where the check reads the other
  // object once its change is made, which Terraform applies first, and fails where the check runs
  // at plan all the same.
  std::vector<const value::Rule*> Asked() const {
    std::vector<const value::Rule*> out;
    for (const value::Rule& r : t().declared) {
      if (r.asks()) out.push_back(&r);
    }
    return out;
  }

  // The type's literal arguments that those rules are about.
  std::vector<const Arg*> AskedArguments() const {
    std::vector<const Arg*> out;
    for (const value::Rule* r : Asked()) {
      for (const std::string& p : r->Subjects()) {
        for (const Arg& a : args_) {
          const bool reads = a.schema == p || a.schema.starts_with(p + ".");
          if (reads && std::find(out.begin(), out.end(), &a) == out.end()) out.push_back(&a);
        }
      }
    }
    return out;
  }

  // Where the type declares a rule that reads another object on the platform at plan (Asked):
  // each parent and the arguments that rule reads changed together in one apply from `cfg` (which
  // `d` holds) and back, as a user changes two objects at once (ChangedWithParent). A refusal at
  // the type's objects, where the same values apply when the parent's change is applied first and
  // theirs after it, is a check that reads the parent as it was before the apply. Whether `d`
  // holds `cfg` after it.
  bool ChangedWithParents(tfdriver::Driver& d, const Json& cfg, const std::vector<std::string>& parents) {
    const std::vector<const Arg*> theirs = AskedArguments();
    for (const std::string& parent : parents) {
      const std::optional<Pointer> body = BodyAt(cfg, parent);
      const TypeInfo* pt = Served(Kind::kResource, parent.substr(0, parent.find('.')));
      if (!body || !pt) continue;
      const std::vector<Arg> args = ParentArguments(run_, parent);
      const auto with = [&](const std::vector<Edit>& left_out) {
        return ChangedWithParent(t(), cfg, *body, args, theirs, left_out);
      };
      std::deque<ParentChange> plays;
      const std::vector<Edit> optional = LeavingOutOptional(cfg, *body, pt->schema.block);
      for (const std::vector<Edit>& left_out : {std::vector<Edit>(), optional}) {
        if (&left_out != &optional || !optional.empty()) {
          if (std::optional<ParentChange> x = with(left_out)) plays.push_back(std::move(*x));
        }
      }
      for (; !plays.empty(); plays.pop_front()) {
        const ParentChange& x = plays.front();
        const PlayOutcome o = ChangedWith(d, cfg, parent, *body, x);
        if (o.passed()) {
          Line(parent, "changed with it in one apply and back (" + x.what + ")");
          continue;
        }
        Check(ChangedWithStep(parent), o);
        ForgetHeard();
        if (o.ended == PlayOutcome::Ended::kUnplayed && x.left_out.size() > 1) {
          // Refused by the parent all left out: each left out alone.
          for (const Edit& e : x.left_out) {
            if (std::optional<ParentChange> y = with({e})) plays.push_back(std::move(*y));
          }
        } else if (o.ended == PlayOutcome::Ended::kUnplayed) {
          Line(parent, parent + " with " + x.what + ": the parent's own change fails (its walk's)");
        } else if (!o.failed()) {
          Line(parent, parent + " with " + x.what + ": refused in two applies as well");
        }
        if (!QuietChanged(d)) return false;
      }
    }
    return true;
  }

  // `x` played on `d`, which holds `cfg`: to its configuration in one apply, and back. Unplayed
  // where the parent's own failure left the type's objects unplayed; not the walk's where the same
  // values are refused in two applies as well (InTwoApplies).
  PlayOutcome ChangedWith(tfdriver::Driver& d, const Json& cfg, const std::string& parent,
                          const Pointer& body, const ParentChange& x) {
    for (const bool back : {false, true}) {
      const Json& to = back ? cfg : x.to;
      const tfdriver::RunResult r = d.Apply(to.dump());
      if (r.ok()) continue;
      const std::string how = std::string(back ? "back from " : "") + parent + " with " + x.what;
      if (!FailsAt(r, ex().main_addresses)) return PlayOutcome::Unplayed();
      if (!InTwoApplies(back ? std::vector{&x.to} : std::vector<const Json*>(), body, to).empty())
        return PlayOutcome::NotTheWalks(how + ": refused in two applies as well");
      return PlayOutcome::Failure(how + ", is refused in one apply; applied to " + parent +
                                  " first and to it after, the same values apply:\n" + r.Report());
    }
    return {};
  }

  // `to` in two applies on a new platform that holds the quiet change (QuietChanged) and then each
  // of `reach`: the parent's change first (its body as `to` writes it, at `body`), then the rest.
  // A failure's text, empty where both applied.
  std::string InTwoApplies(const std::vector<const Json*>& reach, const Pointer& body, const Json& to) {
    tfdriver::Driver d = NewDriver();
    std::optional<Json> from = QuietChanged(d);
    if (!from) return "the example does not apply";
    for (const Json* r : reach) {
      if (std::string h = Failed(d.Apply(r->dump())); !h.empty()) return "the configuration before it: " + h;
      from = *r;
    }
    Json first = *from;
    first[body] = to.at(body);
    if (std::string h = Failed(d.Apply(first.dump())); !h.empty()) return h;
    return Failed(d.Apply(to.dump()));
  }

  const Json run_;
  std::vector<Arg> args_;
  // Those created unknown on the create's driver, whose state the changes start from; those
  // changed unknown.
  std::vector<const Arg*> created_, changing_;
  // By display path: the arguments whose literal change alone plans nothing, plans an update, is
  // refused or replaces the object; and those whose change applied unknown at plan.
  std::set<std::string> nothing_, updates_, refused_, replaced_, applied_;
  // The literal configuration whose values the state of the create's driver holds, while its
  // plays pass on it.
  std::optional<Json> held_;
  // The rounds of terraform_data.moved, one a play, so that its output is unknown at each plan.
  int round_ = 0;
  // The arguments whose literal change alone plans nothing (as their plan shows, or as declared:
  // never sent on their own), each with its changed value, which ParentsChanged changes before a
  // parent's change makes a value unknown.
  struct Quiet {
    const Arg* arg;
    bool planned = false;  // found by its plan: a write is to carry it
  };
  std::vector<Quiet> quiet_;
  // False once the example itself does not apply or plan empty: the later steps are not played.
  bool steady_ = true;
  std::map<std::string, bool> literal_;
  std::string literal_why_;
  std::optional<ParentsBeside> beside_;
};

// ---- what a resource type cannot take ----

// Steps a type cannot pass for good, each with the reason its platform gives.
const Exceptions& CannotTable() {
  static constexpr const char* kConditionTypeKnown =
      "each condition is judged at plan with an unknown `type` counted as an empty one, so a "
      "condition's type must be known at plan, as its page says";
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

const Tables& UnknownsTables() {
  static const Tables tables{CannotTable()};
  return tables;
}
[[maybe_unused]] const bool kUnknownsTables = RegisterTables("unknowns", {Kind::kResource}, &UnknownsTables);

// ---- every resource type served ----

class KnownAfterApply : public ::testing::TestWithParam<std::string> {};

TEST_P(KnownAfterApply, IsTakenAsTheValueItWillBe) {
  RunWalk<Unknowns>(Kind::kResource, GetParam(), UnknownsTables(), "unknowns");
}

INSTANTIATE_TEST_SUITE_P(Resources, KnownAfterApply, ::testing::ValuesIn(ShardedByProduct()), CaseName());

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
