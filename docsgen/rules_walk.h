// The walk of every rule a resource type declares, broken on purpose (docs/dev/examples.md, item
// 10): on the walks' runner (docsgen/walk.h), the search for each rule's break and its known play
// in rules_walk_test.cpp, which holds its tables, and the plays with its inputs known only at apply
// in rules_unknown_plays.cpp.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "docsgen/lifecycle/breaker.h"
#include "docsgen/lifecycle/late.h"
#include "docsgen/lifecycle/parents.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/lifecycle/refused_writes.h"
#include "docsgen/walk.h"
#include "tfplugin/value/rules.h"

namespace tivrak::docsgen::rules_walk {

namespace value = tfplugin::value;
namespace server = tfplugin::server;
using lifecycle::Argument;
using lifecycle::Break;
using lifecycle::Breaker;
using lifecycle::Candidate;
using lifecycle::CaseName;
using lifecycle::Edited;
using lifecycle::EveryArgument;
using lifecycle::Exception;
using lifecycle::Exceptions;
using lifecycle::Failed;
using lifecycle::HeardRefusals;
using lifecycle::Json;
using lifecycle::Late;
using lifecycle::PlayOutcome;
using lifecycle::Pointer;
using lifecycle::RefusedWrites;
using lifecycle::RefusesAsItsRule;
using lifecycle::RegisterTables;
using lifecycle::RequestText;
using lifecycle::Rewired;
using lifecycle::RunWalk;
using lifecycle::ShardedByProduct;
using lifecycle::StepOf;
using lifecycle::Unheld;
using lifecycle::Walk;
using lifecycle::Walked;
using lifecycle::WithLate;
using lifecycle::WritesOf;
using value::RuleStep;

inline std::string Expected(const value::Diagnostics& d) {
  std::string out;
  for (const value::Diagnostic& e : d) {
    out += "  \"" + e.summary + "\" at " +
           (e.attribute ? e.attribute->ToString() : std::string("the block")) + "\n";
  }
  return out;
}

// ---- the walk ----

// The walk's steps of a rule, as its tables name them: broken by no configuration it builds, or
// refused known, with its inputs known only after apply, and replaced at apply.
inline constexpr const char* kRule = "rule";
inline constexpr const char* kRefusal = "refusal";
inline constexpr const char* kRefusalAtApply = "refusal at apply";
inline constexpr const char* kClauses = "clauses";

inline constexpr const char* kReplacementAtApply = "replacement at apply";
// A rule the platform's answer decides, played on its fake's answer that refuses it.
inline constexpr const char* kRefusalAsked = "refusal on the platform's answer";
// Refused at plan with its input unknown, where the values the plan knows decide it.
inline constexpr const char* kRefusalDecided = "refusal at plan of what the known values decide";
// Of a break of several inputs, with the one named unknown alone; and with the one named coming
// from the parent it is wired to.
inline std::string AloneStep(const std::string& input) { return "refusal with " + input + " alone unknown"; }
inline std::string FromParentStep(const std::string& input, const std::string& parent) {
  return "refusal with " + input + " from " + parent;
}

// What the tables name a rule by: what declares it (its kind, what it is about, within which
// block, and what its condition reads), so that its sentence is written only where it is declared.
// A check about nothing in particular goes by the arguments its sentence names; one about more
// than three by the first of them, so that a path more or less keeps its name. Rules of a type that
// come to one name are told apart by their order: "check of port (2)".
inline std::string RuleKey(const value::Rule& r, const Breaker& b) {
  using K = value::Rule::Kind;
  std::string out;
  switch (r.kind()) {
    case K::kRequiredWith:
      out = "required with";
      break;
    case K::kTogether:
      out = "together";
      break;
    case K::kRequiredWhen:
      out = "required";
      break;
    case K::kRefusedWhen:
      out = "refused";
      break;
    case K::kNotChangeable:
      out = "not changeable";
      break;
    case K::kCheck:
      out = "check of";
      break;
  }
  std::vector<std::string> about = b.candidates().About(r);
  if (about.size() > 3) about = {about.front() + " and more"};
  if (r.kind() == K::kCheck && about.empty()) out = "check";
  for (size_t i = 0; i < about.size(); ++i) out += (i ? ", " : " ") + about[i];
  if (const value::When* w = r.when()) {
    std::vector<std::string> read;
    w->Paths(read);
    if (w->IsCreating()) out += " to create";
    for (size_t i = 0; i < read.size(); ++i) out += (i ? ", " : " when ") + r.Qualified(read[i]);
  }
  return out;
}

class Broken : public Walk {
 public:
  Broken(const Walked& w, const Exceptions& tables)
      : Walk(w, tables),
        breaker_(t(), Json::parse(config()), ex().main_addresses.front(), EveryArgument(ex(), t()),
                 lifecycle::GivenAt(w.given_every, ex().main_addresses.front())),
        run_(breaker_.run()),
        address_(breaker_.address()) {
    options().parallelism = 1;
  }

  // A named check of the schema-map toolkit's plan or apply reads the toolkit's own plan (the
  // change it plans, the stored ID), which no view of values outside it has.
  bool ReadsTheToolkitsPlan(const value::Rule& r) const {
    return t().zero_is_unset && r.kind() == value::Rule::Kind::kCheck && !r.RunsAt(RuleStep::kValidate);
  }

  static std::string NothingToPlay(const TypeInfo& t) {
    const bool any =
        std::any_of(t.declared.begin(), t.declared.end(), [](const value::Rule& r) { return !r.asks(); });
    return any ? "" : "declares no rule a configuration breaks";
  }

  void Play() override;

 private:
  // ---- a check of the schema-map toolkit's plan, under the driver ----

  // The candidates of such a check played at most, creates and updates apart: each a plan of the
  // example on a driver kept for them, or, for a check of the apply step, an apply on new fakes.
  // A create of a check of the apply step is planned first on the kept driver, as many as a check
  // of the plan step plays: one refused there never reaches the check, and costs no apply.
  static constexpr size_t kPlansPerCheck = 6, kAppliesPerCheck = 2;

  // A check of the schema-map toolkit's plan or apply reads what only that step holds (the change
  // it plans, the stored object), so its candidates are played under the driver, where it runs:
  // each that the plug-in validates and that no other rule refuses in process, until the check
  // refuses one there (UnderPlan). Its known play is that one.
  std::optional<Break> BreakUnderPlan(const value::Rule& r, const Breaker::Admits& validates,
                                      std::string* why);

  // Whether the plan of the create `c` on the kept driver goes through.
  bool PlanAccepts(const Candidate& c);

  // A driver kept for the plans of candidates of one kind, and the writes its plug-in keeps.
  struct Kept {
    std::unique_ptr<tfdriver::Driver> driver;
    std::shared_ptr<RefusedWrites> writes;
  };

  // The driver `c` is played on: for a plan of a create, one on the platform as the walk began,
  // and of an update of the example, one that applied it, each kept for the next such plan; a new
  // one on new fakes for anything else, which the kept update's driver does not outlive. None
  // where the example does not apply.
  tfdriver::Driver* DriverFor(const Candidate& c, bool applies);

  // `c` played at `step` under the driver (an update from the example applied): a break of `r`
  // where `r` itself refuses it there (as the plug-in's rules say whose refusal each is), with
  // that play, and whether `r` alone refused it.
  struct Tried {
    Break b;
    tfdriver::RunResult run;
    std::vector<std::string> writes;
    bool alone;  // no other check refused it
  };
  std::optional<Tried> UnderPlan(const value::Rule& r, RuleStep step, const Candidate& candidate);
  // `c` writing what it writes as stored as `d` holds the walked object.
  Candidate Resolved(const Candidate& c, const tfdriver::Driver& d) const;
  // Judged known (refused before any write of the type) by its play.
  Break Judged(Tried p);

  // ---- the plays ----

  // Breaks played together where they touch different arguments and each still refuses in
  // process; a group that fails is played again one break at a time.
  template <typename PlayFn>
  void PlayInGroups(const std::vector<const Break*>& breaks, const PlayFn& play) {
    std::vector<std::vector<const Break*>> groups;
    for (const Break* b : breaks) {
      bool placed = false;
      for (std::vector<const Break*>& g : groups) {
        if (g.front()->update() != b->update() || g.front()->step != b->step ||
            DeferralOf(g.front()).decided != DeferralOf(b).decided)
          continue;
        if (!std::all_of(g.begin(), g.end(), [&](const Break* o) { return Disjoint(o->how, b->how); }))
          continue;
        std::vector<const Break*> with = g;
        with.push_back(b);
        if (!breaker_.StillRefused(with)) continue;
        g = std::move(with);
        placed = true;
        break;
      }
      if (!placed) groups.push_back({b});
    }
    for (const std::vector<const Break*>& g : groups) {
      if (g.size() == 1) {
        play(g, true);
      } else if (!play(g, false)) {
        ForgetHeard();  // played again alone, each says how it fails
        for (const Break* b : g) play({b}, true);
      }
    }
  }

  // The plug-in watched, as a driver makes it: writes_ holds its writes from now on.
  std::function<std::shared_ptr<server::ProviderServer>()> WatchedServer();
  tfdriver::Driver WatchedDriver() { return tfdriver::Driver(WatchedServer(), options()); }

  // Whether the run refused each break of `group` as its rule does; each that it did not, or that
  // a write reached the platform before, fails at `step` (alone) or makes the group fail.
  bool Judge(const std::vector<const Break*>& group, const tfdriver::RunResult& r,
             const std::vector<std::string>& writes, bool alone, bool known, const std::string& at);

  // Each break of the group passed (refused `at`, its failure empty) or failed as `failed` says;
  // where one failed of a group played together, none is said yet. Whether all passed.
  bool Settled(const std::vector<const Break*>& group, const std::vector<std::string>& failed, bool alone,
               bool known, const std::string& at);

  // Fails each break of the group (alone) with `how`, or says the group failed.
  bool Fail(const std::vector<const Break*>& group, bool alone, bool known, const std::string& how);

  // The group known: refused at its step (validated only, for the validate step), not before it.
  bool PlayKnown(const std::vector<const Break*>& group, bool alone);

  // The group's configuration as the plan knows it (`next`), and the one an update is changed from
  // (`made`), which `d` then holds applied; none, saying why, where that does not apply.
  struct Known {
    Json made;
    Json next;
  };
  std::optional<Known> KnownOf(const std::vector<const Break*>& group, tfdriver::Driver& d, std::string* why);
  // `next` with the group's inputs given through terraform_data.
  Json WithInputsLate(const std::vector<const Break*>& group, const Json& next) const;
  // Both at once, on `d`.
  std::optional<Json> WithInputsLate(const std::vector<const Break*>& group, tfdriver::Driver& d,
                                     std::string* why);

  // The group with its inputs known only after apply: nothing refused at plan, the apply refuses
  // before the type writes; where the values the plan knows decide it, the plan refuses it.
  bool PlayUnknown(const std::vector<const Break*>& group, bool alone);

  // The group, each with an input unknown that the values the plan knows decide (DecidedWithout),
  // in `next` on `d`, which holds `known.made` for an update: the plan refuses each by its rule, and
  // nothing is written; and so it does with that input known both ways (BothWays).
  bool PlayDecided(const std::vector<const Break*>& group, bool alone, tfdriver::Driver& d,
                   const Known& known, const Json& next);
  // The values `b`'s one unknown input is played known at, as its refusal at plan must hold whatever
  // it takes: the one the configuration it is broken from holds there (what the example writes, or
  // for an update what its create wrote; null where it leaves it out), which passes unless the values
  // the plan knows decide it, and the one it breaks with. Where those are one, another of ValuesAt.
  std::vector<Json> BothWays(const Break& b, const Known& known) const;
  // Why `b`, refused at plan with its input unknown, is not refused so with the input known both
  // ways (each planned on `d`; a create's parents applied first where the value names one): the
  // first value the plan does not refuse by its rule, or with writes before the refusal. Empty
  // where each is refused so, its line then naming them.
  std::string RefusedKnownBothWays(const Break& b, tfdriver::Driver& d, const Known& known);

  // Whether an error of `r` at the walked object is one `b`'s rule made, as `heard` heard it.
  bool RefusedByItsRule(const tfdriver::RunResult& r, const Break& b, const HeardRefusals& heard) const;

  // The summary of an error of `r` at the walked object where each is a declared rule's but none
  // `b`'s rule's, as `heard` heard them; empty where one is not.
  std::string RefusedByAnother(const tfdriver::RunResult& r, const Break& b,
                               const HeardRefusals& heard) const;

  // A rule the platform's answer decides (value::Rule::Asks), where its fake gives the answer that
  // refuses it (ProductFake::RefuseAsked): the example's create, with the arguments the fake gives,
  // refused at the rule's step as the rule's, at the walked block, before any write of the type
  // reaches the platform. Where the fake gives none, its line says it is left out.
  void PlayAsked(const value::Rule& r);

  // ---- with its inputs unknown ----

  // How a break is played with its inputs unknown: the step its failure is kept under, what its line
  // says of them, and whether the values the plan knows decide it.
  struct Deferral {
    std::string step = kRefusalAtApply;
    std::string what = "its inputs unknown at plan";
    bool decided = false;
    bool one_of_several = false;  // one input unknown alone, the others known
    std::string known_as{};       // of one the plan knows decides: what the plan refused it known as
  };
  const Deferral& DeferralOf(const Break* b) const;
  std::string StepFor(const Break& b, bool known) const;

  // `b` played with its inputs unknown (to `out`): all at once, and, of several, each alone with the
  // others known (a break of its own); with one unknown, refused at plan where the values the plan
  // knows decide it whatever value that one takes (Breaker::DecidedWithout).
  void Defer(const Break& b, std::vector<const Break*>& out);

  // The display path of `input` in `b`'s configuration ("traffic_target[1].precedence").
  std::string NameOf(const Break& b, const Pointer& input) const;

  // Each break of `deferred` the known values decide with one input unknown, where the example
  // wires that input to a parent (a managed block it declares): played with the input so wired and
  // the parent changed in the same apply (ChangesUnder), as a user changes both.
  void FromParents(const std::vector<const Break*>& deferred);

  // `b` with `input` as the example wires it to `parent` and the parent changed in one apply by each
  // of `changes` in turn, on new fakes, until one leaves the input unknown at plan so that the rule
  // refuses it: refused at plan, nothing of the parent's or the type's written. What its line says
  // (`line`) where it passed or no change left the input unknown.
  PlayOutcome FromParent(const Break& b, const Pointer& input, const std::string& parent,
                         const std::vector<Rewired>& changes, std::string* line);

  // How the plan and apply of `next` fail to replace the walked object; empty where they do.
  std::string Replacement(tfdriver::Driver& d, const Json& next);

  // The group of rules whose value known only at apply replaces the object (ReplacedWhileUnknown),
  // with their inputs so: the plan replaces it, and no rule refuses the apply.
  bool PlayReplaced(const std::vector<const Break*>& group, bool alone);

  const Breaker breaker_;
  const Json& run_;
  const std::string& address_;
  std::map<const value::Rule*, std::string> keys_;  // RuleKey of each rule, told apart
  std::deque<Break> alone_;                         // of several inputs, one unknown alone
  std::map<const Break*, Deferral> deferrals_;      // Defer's, where not of all inputs undecided
  Kept creating_, updating_, fresh_;                // DriverFor's
  std::shared_ptr<RefusedWrites> writes_ = std::make_shared<RefusedWrites>();
};

}  // namespace tivrak::docsgen::rules_walk
