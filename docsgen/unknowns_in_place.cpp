// The unknowns walk's plays of a parent updated in place under the type's objects
// (docsgen/unknowns_walk.h): alone, two of its arguments at a time, and with the type's own.
#include <algorithm>

#include "base/text.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/writes.h"
#include "docsgen/unknowns.h"
#include "docsgen/unknowns_walk.h"
#include "tfplugin/value/codec.h"

namespace tivrak::docsgen::lifecycle::unknowns_walk {

namespace {

// The object stored at `address`, as JSON; null where there is none.
Json StoredObject(const tfdriver::Driver& d, const std::string& address) {
  const std::optional<value::Value> v = d.StateValue(address);
  if (!v || v->IsNull()) return Json();
  const Result<std::string> text = value::EncodeJSON(*v, v->type());
  return text.ok() ? Json::parse(*text, nullptr, false) : Json();
}

// The member `key` of an object stored, null where it holds none.
Json MemberOf(const Json& object, const std::string& key) {
  return object.is_object() && object.contains(key) ? object.at(key) : Json();
}

// Whether every error of `r` is a declared rule's, so that nothing was applied.
bool RefusedByARule(const tfdriver::RunResult& r) {
  const std::vector<tfdriver::Problem> errors = r.Errors();
  return !errors.empty() &&
         std::all_of(errors.begin(), errors.end(), [](const tfdriver::Problem& e) { return e.by_rule; });
}

}  // namespace

tfdriver::Driver Unknowns::HoldingToPlan(const std::string& type) {
  tfdriver::Options o = options();
  o.results_held_to_plan = [own = t().name, type](std::string_view x) { return x == own || x == type; };
  return tfdriver::Driver(p().Factory(), o);
}

std::vector<Unknowns::InPlace> Unknowns::InPlaceOf(tfdriver::Driver& d, const Json& cfg,
                                                   const std::string& parent, const TypeInfo& pt) {
  std::vector<InPlace> out;
  // What a declared rule keeps as it was created, which an apply may refuse to change.
  std::set<std::string> kept;
  for (const value::Rule& r : Placing(pt)) {
    if (r.kind() != value::Rule::Kind::kNotChangeable) continue;
    for (const std::string& s : r.Subjects()) kept.insert(s);
  }
  // The values the parent's own second configuration gives where none derives (another country),
  // taken at this block of it.
  std::string problem;
  Given given;
  for (auto& [key, v] : SecondConfiguration(pt.name, &problem)) given[{parent, key.second}] = v;
  for (Arg& a : ChangeablesAt(pt, cfg, parent, given, parent)) {
    if (!a.changed || MayReplace(pt, a.schema) || kept.count(a.schema) || IsTimeouts(a.schema)) continue;
    // One the platform receives only with another's change (a version's note) is quiet as declared.
    if (NeverReceived(pt, a.schema)) {
      out.push_back({std::move(a), true});
      continue;
    }
    const tfdriver::RunResult r = d.Plan(WithChanges(cfg, {&a}).dump(), {.replace = {}, .refresh = false});
    const tfdriver::Change* c = r.FindChange(parent);
    if (!r.ok() || !c || tfdriver::IsReplace(c->action)) continue;
    const bool quiet = c->action == tfdriver::Action::kNoOp;
    out.push_back({std::move(a), quiet});
  }
  ForgetHeard();  // what the parent refuses is its own walk's
  return out;
}

void Unknowns::UpdatedInPlace(tfdriver::Driver& d, std::optional<Json>& cfg, const std::string& parent) {
  const TypeInfo* pt = Served(Kind::kResource, parent.substr(0, parent.find('.')));
  if (!pt) return;
  if (!cfg) cfg = QuietChanged(d);
  if (!cfg) return;
  tfdriver::Driver held = HoldingToPlan(pt->name);
  held.state() = d.state();
  const std::vector<InPlace> args = InPlaceOf(held, *cfg, parent, *pt);
  std::vector<const Arg*> quiet, sent;
  for (const InPlace& a : args) (a.quiet ? quiet : sent).push_back(&a.arg);
  if (sent.empty()) {
    Line(parent, "no literal argument of it updates it in place");
    return;
  }
  const bool kept = UpdatedAlone(held, *cfg, parent, sent) &&
                    ChangedInPairs(held, *cfg, parent, quiet, sent) &&
                    ChangedWithItsOwn(held, *cfg, parent, sent);
  d.state() = held.state();
  if (!kept) cfg.reset();
}

std::string Unknowns::MovedUnder(const tfdriver::Driver& d, const std::string& parent, const Json& was,
                                 const tfdriver::RunResult& r,
                                 const std::vector<fakeplatform::RecordedRequest>& writes,
                                 std::vector<std::string>& moved) {
  const Json now = StoredObject(d, parent);
  for (const Referring& ref : ReferringTo(run_, ex().main_addresses, parent)) {
    const Json old_value = MemberOf(was, ref.attribute), new_value = MemberOf(now, ref.attribute);
    if (old_value == new_value || new_value.is_structured() || new_value.is_null()) continue;
    const std::string what = ref.address + "." + ref.argument + " (" + parent + "." + ref.attribute +
                             " from " + old_value.dump() + " to " + new_value.dump() + ")";
    const tfdriver::Change* c = r.FindChange(ref.address);
    if (!c || c->action == tfdriver::Action::kNoOp ||
        (tfdriver::IsReplace(c->action) && !MayReplace(t(), ref.argument))) {
      return "the change in place moved " + what + ", which the apply " +
             (c ? "plans " + std::string(tfdriver::ActionName(c->action)) : "does not plan") +
             ": a reference changed in place is an update of it\n" + r.Report();
    }
    // An activation may activate what its parent holds without naming it: the result held to its plan
    // and the plan after it say whether it followed.
    moved.push_back(what + (Carries(writes, {new_value, ref.argument}) ? ", carried by a write" : ""));
  }
  return "";
}

bool Unknowns::UpdatedAlone(tfdriver::Driver& d, Json& cfg, const std::string& parent,
                            const std::vector<const Arg*>& sent) {
  const std::vector<std::string>& own = ex().main_addresses;
  const Json from = cfg, to = WithChanges(cfg, sent);
  const size_t read_since = p().fp.RequestCount();
  const tfdriver::RunResult before = d.Plan(cfg.dump());
  const std::vector<fakeplatform::RecordedRequest> reads = p().fp.RequestsSince(read_since);
  // What the type's blocks write that the parent does not hold: what a record of the parent that
  // holds their objects answers of them.
  const Json was = StoredObject(d, parent);
  std::set<std::string> theirs;
  for (const Arg& a : args_) theirs.merge(TextsIn(a.value));
  for (const std::string& s : TextsIn(was)) theirs.erase(s);
  const size_t since = p().fp.RequestCount();
  const tfdriver::RunResult r = d.Apply(to.dump());
  const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since);
  if (!r.ok()) {
    if (!Check(UpdatedAloneStep(parent), FailsAt(r, own) ? "the apply:\n" + r.Report() : "")) {
      ForgetHeard();  // the parent's own failure, its walk's
      Line(parent, "updated alone: its own update fails");
    }
    return false;
  }
  cfg = to;
  std::vector<std::string> moved;
  PlayOutcome o = PlayOutcome::Of(MovedUnder(d, parent, was, r, writes, moved));
  const tfdriver::RunResult next = d.Plan(to.dump());
  const std::vector<std::string> gone = unknowns::NewWarnings(before, next, own);
  const std::string planned = ChangesAt(next, own, "the plan after it");
  // Where none of the type's objects is written, every write is the parent's.
  const bool theirs_unwritten = std::all_of(own.begin(), own.end(), [&](const std::string& a) {
    const tfdriver::Change* c = r.FindChange(a);
    return !c || c->action == tfdriver::Action::kNoOp;
  });
  const std::optional<std::string> whole =
      theirs_unwritten ? TakenWhole(reads, writes, theirs) : std::optional<std::string>();
  bool held = true;
  std::string how = "updated alone under it";
  if (whole) how += ", which the platform takes whole (" + *whole + ")";
  if (!moved.empty()) how += ", changing " + Join(moved, ", ", " and ") + " in place";
  if (o.failed()) {
  } else if (whole && (!planned.empty() || !gone.empty())) {
    o = PlayOutcome::Failed("the platform takes " + parent + " whole (" + *whole +
                            ", a record whose read held " +
                            "what its objects made), and its update alone undid what they made: " +
                            (gone.empty() ? planned : Join(gone, ", ") + "\n" + next.Report()));
  } else if (!planned.empty() && gone.empty()) {
    o = PlayOutcome::Failed(planned);
  } else if (!planned.empty()) {
    how += ": " + Join(gone, ", ") + "; the plan after it restores it";
    const tfdriver::RunResult again = d.Apply(to.dump());
    o = PlayOutcome::Of(again.ok() ? ChangesAt(d.Plan(to.dump()), own, "the plan after its restoring apply")
                                   : "the apply of what restores it:\n" + again.Report());
  } else if (!gone.empty()) {
    const std::optional<std::string> trigger = TriggerOn(parent);
    held = !trigger;  // its play is on fakes of its own
    how += ": " + Join(gone, ", ") + "; its trigger " + trigger.value_or("") + " replaces it with it";
    o = trigger ? UpdatedUnderTrigger(from, to, parent, *trigger)
                : PlayOutcome::Failed("after " + parent + "'s update alone, " + Join(gone, ", ") +
                                      ", and the plan after it plans nothing that restores it, nor "
                                      "does a page name a trigger for it\n" +
                                      next.Report());
  } else {
    how += ": nothing of its own undone";
  }
  if (Check(UpdatedAloneStep(parent), o)) return false;
  Line(parent, how);
  return held;
}

bool Unknowns::ChangedInPairs(tfdriver::Driver& d, Json& cfg, const std::string& parent,
                              const std::vector<const Arg*>& quiet, const std::vector<const Arg*>& sent) {
  std::vector<std::string> own = ex().main_addresses;
  own.push_back(parent);
  const TypeInfo* pt = Served(Kind::kResource, parent.substr(0, parent.find('.')));
  std::set<const Arg*> declared;
  for (const Arg* q : quiet) {
    if (pt && NeverReceived(*pt, q->schema)) declared.insert(q);
  }
  for (const Arg* q : quiet) {
    for (const Arg* s : sent) {
      const Json to = Flipped(cfg, {q, s});
      const std::string pair = q->path + " with " + s->path;
      // A declared rule may refuse the two at plan; an apply its plan took refuses nothing.
      if (const tfdriver::RunResult planned = d.Plan(to.dump()); !planned.ok() && RefusedByARule(planned)) {
        ForgetHeard();  // a declared rule's, as it may
        Line(parent, pair + " in one apply: refused at plan by a declared rule");
        continue;
      }
      const Json was = StoredObject(d, parent);
      const size_t since = p().fp.RequestCount();
      const tfdriver::RunResult r = d.Apply(to.dump());
      std::vector<std::string> moved;
      const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since);
      std::string h = r.ok() ? MovedUnder(d, parent, was, r, writes, moved) : "the apply:\n" + r.Report();
      // The quiet one the pair's plan changed goes out with the other's write, but one declared never
      // sent on its own (a bundle's path, which only the plug-in reads).
      const tfdriver::Change* c = r.FindChange(parent);
      const Needle needle = ChangedPart(cfg.at(q->where), to.at(q->where), q->path);
      if (h.empty() && c && !declared.count(q) &&
          !unknowns::PlannedNothing(*c, {{*q, to.at(q->where)}}).count(q->path) &&
          !needle.value.is_structured() && !needle.value.is_null() && !Carries(writes, needle)) {
        h = "its plan changed " + q->path + ", and no write of the apply carries its " + needle.value.dump() +
            ":\n" + Shown(writes) + r.Report();
      }
      if (h.empty()) h = ChangesAt(d.Plan(to.dump()), own, "the plan after it");
      if (Check(InPairsStep(parent, *q, *s),
                h.empty() ? h
                          : q->path + ", whose change alone plans nothing, and " + s->path +
                                ", whose change alone updates it, changed in one apply: " + h)) {
        return false;
      }
      cfg = to;
      Line(parent, pair + " in one apply, as planned" +
                       (moved.empty() ? "" : ", changing " + Join(moved, ", ", " and ") + " in place"));
    }
  }
  return true;
}

const Arg* Unknowns::OneOfTheirOwn() const {
  for (const Arg& a : args_) {
    const AttrFacts* f = FactsOf(t(), a.schema);
    if (a.changed && updates_.count(a.name) && applied_.count(a.name) && !MayReplace(t(), a.schema) &&
        !NeverReceived(t(), a.schema) && !a.value.is_boolean() && !(f && !f->allowed.empty()))
      return &a;
  }
  return nullptr;
}

bool Unknowns::MoveCopied() {
  bool moved = p().fake && p().fake->MoveCopied(t().name);
  for (const auto& f : p().beside) moved = f->MoveCopied(t().name) || moved;
  return moved;
}

void Unknowns::CopiedMoved() {
  const Arg* one = OneOfTheirOwn();
  if (!one || !MoveCopied()) return;  // what the current fakes copy moved, to ask: the play renews them
  tfdriver::Driver d = NewDriver();
  const std::optional<Json> cfg = QuietChanged(d);
  if (!cfg) return;
  MoveCopied();
  // Planned from the state as the apply that changes what they copy plans it: read before that change.
  const Json to = Flipped(*cfg, {one});
  const tfdriver::RunResult r = d.Apply(to.dump(), {.replace = {}, .refresh = false});
  const std::string h = r.ok() ? ChangesAt(d.Plan(to.dump()), ex().main_addresses, "the plan after it")
                               : "the apply:\n" + r.Report();
  if (!Check(kCopiedMovedStep, h.empty()
                                   ? h
                                   : "what its objects copy of other objects changed before the apply of " +
                                         one->name + "'s change, which its plan did not see: " + h)) {
    Line("", "changed while what its objects copy moved on the platform, as planned");
  }
}

bool Unknowns::ChangedWithItsOwn(tfdriver::Driver& d, Json& cfg, const std::string& parent,
                                 const std::vector<const Arg*>& sent) {
  const Arg* one = OneOfTheirOwn();
  if (!one) return true;
  const std::vector<const Arg*> theirs{one};
  const std::vector<std::string>& own = ex().main_addresses;
  const Json to = Flipped(Flipped(cfg, sent), theirs);
  const Json was = StoredObject(d, parent);
  const size_t since = p().fp.RequestCount();
  const tfdriver::RunResult r = d.Apply(to.dump());
  if (!r.ok() && !FailsAt(r, own)) {
    ForgetHeard();  // the parent's own failure, its walk's
    Line(parent, "changed with it in one apply: the parent's own change fails");
    return false;
  }
  std::string h = r.ok() ? "" : "the apply:\n" + r.Report();
  const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since);
  for (const Arg* a : theirs) {
    if (!h.empty()) break;
    if (!cfg.contains(a->where)) continue;
    const Needle needle = ChangedPart(cfg.at(a->where), to.at(a->where), a->path);
    if (!needle.value.is_structured() && !needle.value.is_null() && !Carries(writes, needle))
      h = "no write of the apply carries " + a->name + "'s " + needle.value.dump() + ":\n" + Shown(writes) +
          r.Report();
  }
  std::vector<std::string> moved;
  if (h.empty()) h = MovedUnder(d, parent, was, r, writes, moved);
  if (h.empty()) h = ChangesAt(d.Plan(to.dump()), own, "the plan after it");
  if (Check(WithItsOwnStep(parent), h.empty() ? h : "its update in place and theirs in one apply: " + h))
    return false;
  cfg = to;
  Line(parent, "changed with it in one apply, as planned");
  return true;
}

}  // namespace tivrak::docsgen::lifecycle::unknowns_walk
