// The rules walk's plays with a break's inputs known only at apply (docsgen/rules_walk.h): each
// unknown, each alone, from the parent it is wired to, and replaced at apply.
#include <algorithm>

#include "base/text.h"
#include "docsgen/lifecycle/failures.h"
#include "docsgen/lifecycle/late.h"
#include "docsgen/lifecycle/parents.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/references.h"
#include "docsgen/rules_walk.h"
#include "testing/tfdriver/command.h"

namespace tivrak::docsgen::rules_walk {

// Plays breaks whose inputs the plan sees as unknown and judges at which step each is refused or
// replaced. Defer picks the plays and records in deferrals_ how each is judged; the others read
// that through DeferralOf, so Defer has to run before them. KnownOf builds the concrete
// configuration, applying the base first for an update, and WithInputsLate then hides the inputs.
// PlayUnknown carries that on to an apply, or hands breaks that the known values decide to
// PlayDecided, which expects the plan to refuse them. PlayReplaced expects a replacement instead,
// and FromParents repeats decided breaks with a changed parent.
std::optional<Broken::Known> Broken::KnownOf(const std::vector<const Break*>& group, tfdriver::Driver& d,
                                             std::string* why) {
  Candidate c = *Breaker::Combined(group);
  const Json made = Edited(run_, c.edits);
  if (group.front()->update()) {
    if (std::string h = Failed(d.Apply(made.dump())); !h.empty()) {
      *why = "the configuration it is changed from does not apply:\n" + h;
      return std::nullopt;
    }
    // This has to follow the apply: the changes may write values as stored, and those exist only
    // once the driver holds the object.
    c = Resolved(c, d);  // what is written as stored, as this create stored it
  }
  return Known{made, Edited(made, c.changes)};
}

// Collects each input still present in `next` with its value there, then has WithLate rewrite them
// all in one pass. The arguments outside the group's inputs stay known to the plan.
Json Broken::WithInputsLate(const std::vector<const Break*>& group, const Json& next) const {
  std::vector<Late> late;
  for (const Break* b : group) {
    for (const Pointer& p : b->inputs) {
      if (!next.contains(p)) continue;  // stored as nothing by this create
      // Its shape, where the walk knows it, so that an object's value names every member.
      const std::vector<Argument>& every = breaker_.builder().every();
      const auto known =
          std::find_if(every.begin(), every.end(), [&](const Argument& e) { return e.where == p; });
      // An input with no known argument still goes late, described by its pointer alone.
      late.push_back({known != every.end() ? *known : Argument{.where = p}, next.at(p)});
    }
  }
  return WithLate(next, late);
}

// For callers that need only the final configuration. PlayUnknown calls the two halves itself
// because PlayDecided also needs `made`.
std::optional<Json> Broken::WithInputsLate(const std::vector<const Break*>& group, tfdriver::Driver& d,
                                           std::string* why) {
  const std::optional<Known> known = KnownOf(group, d, why);
  if (!known) return std::nullopt;
  return WithInputsLate(group, known->next);
}

// The plan must accept the unknown inputs and the apply must then refuse them, which Judge decides
// from the run and the recorded writes. An update's base is already applied to `d` by KnownOf, so
// the same driver has to serve the whole play.
bool Broken::PlayUnknown(const std::vector<const Break*>& group, bool alone) {
  Renew();
  tfdriver::Driver d = WatchedDriver();
  std::string why;
  const std::optional<Known> known = KnownOf(group, d, &why);
  if (!known) return Fail(group, alone, false, why);
  const Json next = WithInputsLate(group, known->next);
  // The first break can speak for the group, as PlayInGroups never puts decided and undecided
  // breaks together.
  if (DeferralOf(group.front()).decided) return PlayDecided(group, alone, d, *known, next);
  const HeardRefusals heard;
  const tfdriver::RunResult planned = d.Plan(next.dump());
  if (!planned.ok()) {
    // One input unknown alone, the others known may be what another rule refuses, where the break
    // could take nothing that rule takes: its inputs all unknown are played.
    const Break& b = *group.front();
    // Counts as a pass only for a break played alone with one of several inputs unknown; with all
    // its inputs unknown, a refusal at plan is a failure.
    if (const std::string by = RefusedByAnother(planned, b, heard);
        alone && group.size() == 1 && DeferralOf(&b).one_of_several && !by.empty()) {
      Line(b.sentence,
           DeferralOf(&b).what + ": not played, another rule refuses what it knows (\"" + by + "\")");
      return true;
    }
    return Fail(group, alone, false, "refused at plan, its inputs unknown:\n" + planned.Report());
  }
  // For an update, the apply of its base has already written through the watched plug-in. Without
  // clearing, those writes would be taken for writes made before the refusal.
  writes_->Clear();
  const tfdriver::RunResult r = d.Apply(next.dump());
  return Judge(group, r, writes_->seen(), alone, false, "at apply");
}

// One plan serves the whole group, but each break is checked against its own rule, so `failed`
// keeps one entry per break in group order. Settled turns those entries into the result.
bool Broken::PlayDecided(const std::vector<const Break*>& group, bool alone, tfdriver::Driver& d,
                         const Known& known, const Json& next) {
  const HeardRefusals heard;
  writes_->Clear();
  const tfdriver::RunResult r = d.Plan(next.dump());
  std::vector<std::string> failed(group.size());
  for (size_t i = 0; i < group.size(); ++i) {
    const Break& b = *group[i];
    if (!RefusedByItsRule(r, b, heard)) {
      std::vector<std::string> values;
      for (const Json& v : breaker_.ValuesAt(b, b.inputs.front())) values.push_back(v.dump());
      failed[i] = "not refused at plan by the rule, which refuses it in process whatever value " +
                  NameOf(b, b.inputs.front()) + " takes of " + Join(values, ", ") + "\n" + r.Report();
    } else if (!writes_->seen().empty()) {
      failed[i] = "writes of the type reached the platform before the refusal:\n" + Lines(writes_->seen()) +
                  r.Report();
    }
  }
  // The refusal holds whatever value the unknown takes: known as the one it breaks with, and as the one
  // the configuration it is broken from holds there, the plan refuses it alike.
  for (size_t i = 0; i < group.size(); ++i) {
    // Only a break that passed so far is planned again with known values, so the first failure
    // found is the one reported.
    if (failed[i].empty()) failed[i] = RefusedKnownBothWays(*group[i], d, known);
  }
  return Settled(group, failed, alone, false, "at plan");
}

// The passing value comes first. If the base holds 5 and the break writes 0, the result is {5, 0}.
// If both hold 0 and ValuesAt offers 0 and 5, it is again {5, 0}; if it offers nothing but 0, the
// result is {0} alone. An input missing on either side counts as null.
std::vector<Json> Broken::BothWays(const Break& b, const Known& known) const {
  const Pointer& input = b.inputs.front();
  const Json& from = b.update() ? known.made : run_;
  const Json breaking = known.next.contains(input) ? known.next.at(input) : Json();
  Json passing = from.contains(input) ? from.at(input) : Json();
  if (passing == breaking) {
    // Written as it breaks already: another value it may take.
    const std::vector<Json> values = breaker_.ValuesAt(b, input);
    const auto other =
        std::find_if(values.begin(), values.end(), [&](const Json& v) { return v != breaking; });
    if (other == values.end()) return {breaking};
    passing = *other;
  }
  return {passing, breaking};
}

// Stops at the first value that fails, so known_as is recorded only when each value was refused
// properly.
std::string Broken::RefusedKnownBothWays(const Break& b, tfdriver::Driver& d, const Known& known) {
  const Pointer& input = b.inputs.front();
  bool parents_applied = false;
  std::vector<std::string> shown;
  for (const Json& v : BothWays(b, known)) {
    // A null means the argument is left out, so it is passed as no value rather than written as a
    // literal null.
    const Json with = Edited(known.next, {{input, v.is_null() ? std::nullopt : std::optional<Json>(v)}});
    // A create's value that names a parent is known at plan once the parent is there.
    if (!b.update() && !parents_applied && !ReferencesIn(v.dump()).empty()) {
      parents_applied = true;
      if (std::string h = Failed(d.Apply(lifecycle::WithoutBlock(with, address_).dump())); !h.empty())
        return "its parents, applied so that " + NameOf(b, input) + " is known at plan, fail:\n" + h;
    }
    const HeardRefusals heard;
    // Cleared for each value, after the parents' apply, so that only writes made by the plan below
    // count against it.
    writes_->Clear();
    const tfdriver::RunResult r = d.Plan(with.dump());
    if (!RefusedByItsRule(r, b, heard)) {
      return "refused at plan with " + NameOf(b, input) + " unknown, but with it known as " + v.dump() +
             " the plan does not refuse it by the rule: the values the plan knows do not decide it, so the "
             "refusal waits for the apply\n" +
             r.Report();
    }
    if (!writes_->seen().empty()) {
      return "writes of the type reached the platform before the refusal, with " + NameOf(b, input) +
             " known as " + v.dump() + ":\n" + Lines(writes_->seen()) + r.Report();
    }
    shown.push_back(v.dump());
  }
  deferrals_[&b].known_as = ", and so known as " + Join(shown, " and as ");
  return "";
}

// All four conditions must hold on the same error: made by the provider, by a rule, at the walked
// object, and with a summary heard for this break's sentence. A failed run alone proves nothing
// about which rule refused it.
bool Broken::RefusedByItsRule(const tfdriver::RunResult& r, const Break& b,
                              const HeardRefusals& heard) const {
  const std::set<std::string> refused = heard.Of(b.sentence);
  const std::vector<tfdriver::Problem> errors = r.Errors();
  return std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& p) {
    return p.from_provider && p.by_rule && p.address == address_ && refused.count(p.summary);
  });
}

// Errors at other addresses are skipped. At the walked object, a single error that is no rule's,
// or is this rule's own, empties the answer even if another rule's error came first.
std::string Broken::RefusedByAnother(const tfdriver::RunResult& r, const Break& b,
                                     const HeardRefusals& heard) const {
  const std::set<std::string> own = heard.Of(b.sentence);
  std::string first;
  for (const tfdriver::Problem& p : r.Errors()) {
    if (p.address != address_) continue;
    if (!p.by_rule || own.count(p.summary)) return "";
    if (first.empty()) first = p.summary;
  }
  return first;
}

// Looks up by the break's address, not its content, so a copy of a break finds no entry and gets
// the default: all inputs unknown, refused at apply.
const Broken::Deferral& Broken::DeferralOf(const Break* b) const {
  static const Deferral kAll;
  const auto it = deferrals_.find(b);
  return it == deferrals_.end() ? kAll : it->second;
}

std::string Broken::StepFor(const Break& b, bool known) const {
  return StepOf(known ? kRefusal : DeferralOf(&b).step, keys_.at(b.rule));
}

// A break of one input gives one play. A break of three gives four: all unknown together, then
// each input alone. Only the single-input plays can be marked decided.
void Broken::Defer(const Break& b, std::vector<const Break*>& out) {
  static constexpr const char* kDeciding = ", the values it knows deciding it";
  if (b.inputs.size() == 1 && breaker_.DecidedWithout(b, b.inputs.front())) {
    deferrals_[&b] = {kRefusalDecided, NameOf(b, b.inputs.front()) + " unknown at plan" + kDeciding, true};
  }
  out.push_back(&b);
  if (b.inputs.size() == 1) return;
  for (const Pointer& input : b.inputs) {
    // A deque keeps references to its elements valid when more are added at the end. That matters
    // here, as both `out` and the keys of deferrals_ hold the addresses of these copies.
    Break& one = alone_.emplace_back(b);
    one.inputs = {input};
    const std::string name = NameOf(b, input);
    const bool decided = breaker_.DecidedWithout(b, input);
    deferrals_[&one] = {AloneStep(name), name + " alone unknown at plan" + (decided ? kDeciding : ""),
                        decided, true};
    out.push_back(&one);
  }
}

// Searches the configuration with the break's edits and changes made, since an input may exist
// only there. The raw pointer text is the fallback.
std::string Broken::NameOf(const Break& b, const Pointer& input) const {
  for (const Argument& a :
       lifecycle::ArgumentsAt(Edited(Edited(run_, b.how.edits), b.how.changes), address_)) {
    if (a.where == input) return a.path;
  }
  return input.to_string();
}

void Broken::FromParents(const std::vector<const Break*>& deferred) {
  const std::vector<std::string> parents = lifecycle::Parents(run_, {address_});
  for (const Break* b : deferred) {
    if (!DeferralOf(b).decided || b->inputs.size() != 1) continue;
    const Pointer& input = b->inputs.front();
    if (!run_.contains(input) || !run_.at(input).is_string()) continue;
    const std::string wired = run_.at(input).get<std::string>();
    const std::vector<std::string> named = ReferencesIn(wired);
    // Exactly one reference is required, and to a parent the example manages; with several, no
    // single parent could be named as the source.
    if (named.size() != 1 || std::find(parents.begin(), parents.end(), named.front()) == parents.end())
      continue;
    const std::string& parent = named.front();
    // The type is the part of the address before the first dot: "type.name" gives "type".
    const TypeInfo* pt = Served(Kind::kResource, parent.substr(0, parent.find('.')));
    if (!pt) continue;
    const std::string name = NameOf(*b, input);
    std::string line;
    const PlayOutcome o =
        FromParent(*b, input, parent, lifecycle::ChangesUnder(run_, parent, input, wired, *pt), &line);
    // A failed play leaves `line` empty, so no line of success is written beside its failure.
    if (!Check(StepOf(FromParentStep(name, parent), keys_.at(b->rule)),
               o.failed() ? b->sentence + "\n" + o.how : "") &&
        !line.empty())
      Line(b->sentence, line);
  }
}

PlayOutcome Broken::FromParent(const Break& b, const Pointer& input, const std::string& parent,
                               const std::vector<Rewired>& changes, std::string* line) {
  const std::string from = NameOf(b, input) + " from " + parent;
  for (const Rewired& x : changes) {
    Renew();
    // A plain driver is enough, because writes are read from the platform's request log, which
    // also shows those of the parent.
    tfdriver::Driver d = NewDriver();
    const Json made = Edited(run_, b.how.edits);
    // A create's parent is changed in the apply that creates it.
    if (!d.Apply((b.update() ? made : lifecycle::WithoutBlock(made, address_)).dump()).ok()) {
      ForgetHeard();  // the sweep's and the known play's to judge
      *line = "with " + from + ": what it is changed from does not apply";
      return {};
    }
    Json next = b.update() ? Edited(made, Resolved(b.how, d).changes) : made;
    // The break may have put a literal here. The example's reference goes back in before the
    // parent's edits, so that the value again depends on the parent.
    next[input] = run_.at(input);
    next = Edited(std::move(next), x.edits);
    const HeardRefusals heard;
    // Marks the log after the setup apply, so that only requests of the apply under test are
    // counted.
    const size_t since = p().fp.RequestCount();
    const tfdriver::RunResult r = d.Apply(next.dump());
    const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since);
    if (!RefusedByItsRule(r, b, heard)) {
      ForgetHeard();  // left known, the change breaks nothing of this rule
      continue;
    }
    if (!writes.empty()) {
      return PlayOutcome::Failed("refused by the rule only after writes reached the platform, with " + from +
                                 " (" + x.what + "), though the values the plan knows decide it:\n" +
                                 lifecycle::Shown(writes) + r.Report());
    }
    *line = "refused at plan with " + from + " (" + x.what + "), nothing written";
    return {};
  }
  *line = "with " + from + ": no change of it the walk makes leaves it unknown at plan";
  return {};
}

// Needs `d` to hold the existing object, and plans before applying, since the planned action is
// what shows a replacement.
std::string Broken::Replacement(tfdriver::Driver& d, const Json& next) {
  const tfdriver::RunResult planned = d.Plan(next.dump());
  if (!planned.ok())
    return "refused at plan, its inputs unknown, where the rule says a replacement:\n" + planned.Report();
  const tfdriver::Change* change = planned.FindChange(address_);
  if (!change || !tfdriver::IsReplace(change->action)) {
    return "not replaced at plan, its inputs unknown, as the rule says:\n" + planned.Report();
  }
  // The value names what the fake may not hold, so the create may fail; not by a rule.
  const tfdriver::RunResult r = d.Apply(next.dump());
  const std::vector<tfdriver::Problem> errors = r.Errors();
  const bool refused = std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& p) {
    return p.by_rule && p.address == address_;
  });
  return refused
             ? "the replacement, its inputs unknown at plan, is refused by a rule at apply:\n" + r.Report()
             : "";
}

// A group that fails returns without a word, so that PlayInGroups can play each break alone and
// report the one at fault.
bool Broken::PlayReplaced(const std::vector<const Break*>& group, bool alone) {
  Renew();
  tfdriver::Driver d = WatchedDriver();
  std::string how;
  const std::optional<Json> next = WithInputsLate(group, d, &how);
  if (next) how = Replacement(d, *next);
  if (!how.empty() && !alone) return false;
  for (const Break* b : group) {
    if (how.empty()) {
      Line(b->sentence, "replaced at apply, its inputs unknown at plan, as it declares");
    } else {
      Check(StepOf(kReplacementAtApply, keys_.at(b->rule)), b->sentence + "\n" + how);
    }
  }
  return how.empty();
}

}  // namespace tivrak::docsgen::rules_walk
