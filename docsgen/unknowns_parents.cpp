// The unknowns walk's plays of a type's parents (docsgen/unknowns_walk.h): each changed and
// replaced under it, replaced first, and changed with it where a rule asks the platform; its
// updates in place are unknowns_in_place.cpp's.
#include <algorithm>
#include <deque>

#include "base/text.h"
#include "docsgen/lifecycle/late.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/lifecycle/writes.h"
#include "docsgen/unknowns.h"
#include "docsgen/unknowns_walk.h"

namespace tivrak::docsgen::lifecycle::unknowns_walk {

// `cfg` is overwritten with the changed configuration before the apply, so on any outcome it holds
// what was tried, and a caller whose play did not pass has to drop it. Errors at the type's own
// addresses are looked for first: where the parent and the type's objects both fail, the outcome
// is a failure, and it is unplayed only where none of the errors is theirs.
PlayOutcome Unknowns::ParentPlay(tfdriver::Driver& d, Json& cfg, const std::string& parent,
                                 const std::vector<const Arg*>& group, bool replace) {
  const std::vector<std::string>& own = ex().main_addresses;
  cfg = WithChanges(std::move(cfg), group);
  tfdriver::PlanOptions options;
  if (replace) options.replace = {parent};
  // Marks where this apply's requests begin, since the fakes still hold those of the create and
  // the quiet change that came before it.
  const size_t since = p().fp.RequestCount();
  const tfdriver::RunResult r = d.Apply(cfg.dump(), options);
  if (FailsAt(r, own)) return PlayOutcome::Failed("the apply:\n" + r.Report());
  if (!r.ok()) {
    ForgetHeard();  // the parent's own failure, its walk's
    return PlayOutcome::Unplayed();
  }
  const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since);
  // A quiet argument owes a write only where its own plan showed it planning nothing and this
  // apply did something to its object. One quiet merely by declaration, or on an object left as a
  // no-op, is passed over.
  for (const Quiet& q : quiet_) {
    const tfdriver::Change* c = r.FindChange(q.arg->address);
    if (!q.planned || !c || c->action == tfdriver::Action::kNoOp) continue;
    const Needle needle = ChangedPart(run_.at(q.arg->where), *q.arg->changed, q.arg->path);
    if (!Carries(writes, needle)) {
      return PlayOutcome::Failed("after " + q.arg->path + " changed alone, the write does not carry its " +
                                 needle.value.dump() + "\n" + r.Report());
    }
  }
  const tfdriver::RunResult next = d.Plan(cfg.dump());
  // The plain verdict is the plan after the apply, and a plan that fails or changes nothing ends
  // here. Only a good plan that still changes the type's objects, after a replacement of a parent
  // they name by what it keeps, goes on to be applied.
  if (!replace || !lifecycle::NamesKept(t(), parent) || !next.ok() || ChangesAt(next, own, "").empty()) {
    return PlayOutcome::Of(ChangesAt(next, own, "the plan after it"));
  }
  // Applied without `options`: passing them again would replace the parent a second time, and the
  // plan after it would say nothing about whether the objects had caught up.
  const tfdriver::RunResult again = d.Apply(cfg.dump());
  if (!again.ok())
    return PlayOutcome::Failed("the apply of what the plan after it planned:\n" + again.Report());
  return PlayOutcome::Of(ChangesAt(d.Plan(cfg.dump()), own, "the plan after the apply of what it planned"));
}

PlayOutcome Unknowns::ParentApart(const std::string& parent, const std::vector<const Arg*>& group,
                                  bool replace) {
  tfdriver::Driver d = NewDriver();
  std::optional<Json> cfg = QuietChanged(d);
  if (!cfg) return {};
  const PlayOutcome o = ParentPlay(d, *cfg, parent, group, replace);
  // Anything short of a failure is turned into a pass, as is an example that could not be set up
  // above, so callers may read `passed()` as "nothing here is the type's to answer for".
  return o.failed() ? o : PlayOutcome{};
}

// `cfg` tracks what `d` holds through the whole loop: a step that leaves the state elsewhere
// resets it, and the next step that needs it creates anew. The order matters, since the gentler
// plays come first and can share one create, while a replacement changes what the later ones would
// start from.
void Unknowns::ParentsChanged() {
  const std::vector<std::string> parents = Parents(run_, ex().main_addresses);
  // Said before the return for no parents, so that a type whose example writes no parent at all
  // still gets its line.
  for (const auto& [path, type] : t().names_kept) {
    if (!OfType(parents, type) && !OfType(Beside().parents, type))
      Line(path, "names a " + type + " by what a replacement keeps, which the example does not write");
  }
  if (parents.empty()) return;
  tfdriver::Driver d = NewDriver();
  std::optional<Json> cfg = QuietChanged(d);
  if (cfg && !Asked().empty() && !ChangedWithParents(d, *cfg, parents)) return;
  for (const std::string& parent : parents) {
    UpdatedInPlace(d, cfg, parent);
    // ParentChanged dereferences `cfg`, so it has to be filled again where the update in place
    // dropped it. If even that create fails, the remaining parents have nothing to start from and
    // the walk of them ends.
    if (!cfg) cfg = QuietChanged(d);
    if (!cfg) return;
    ParentChanged(d, cfg, parent, ParentArguments(run_, parent));
    if (!lifecycle::NamesKept(t(), parent)) continue;
    if (!cfg) cfg = QuietChanged(d);
    // A reset here is made good by the next parent's UpdatedInPlace, which accepts an empty `cfg`.
    if (cfg && !ReplacedFirst(d, *cfg, parent, ex().main_addresses)) cfg.reset();
  }
}

void Unknowns::ParentChanged(tfdriver::Driver& d, std::optional<Json>& cfg, const std::string& parent,
                             const std::vector<Arg>& args) {
  // Pointers into `args`, which the caller keeps alive for the length of this call; the outcomes
  // below are matched to arguments through them.
  std::vector<const Arg*> all;
  for (const Arg& a : args) all.push_back(&a);
  // Changed and replaced in one apply; where that fails, the changes (in place, a failing
  // batch in halves) and the replacement apart.
  const PlayOutcome both = ParentPlay(d, *cfg, parent, all, true);
  if (both.passed()) {
    Line(parent, "changed and replaced under it, in one apply");
    return;
  }
  // ParentPlay has already rewritten `cfg`, and the failed apply may have written part of it, so
  // neither still describes the other.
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
  // A failing group is only marked as failed and what it heard dropped; a failure is recorded
  // under a step's name once it is down to a single argument, so the table names the argument and
  // not the batch.
  InBatches(
      all, changed_at,
      [&](const std::vector<const Arg*>& group) {
        if (!ParentApart(parent, group, false).passed()) return BatchFailed();
        return true;
      },
      [&](const Arg& a) { Check(changed_at(a), ParentApart(parent, {&a}, false)); });
  ReplacedFails(parent, ParentApart(parent, {}, true));
}

// Works on its own copy of `cfg`. The whole `replace_triggered_by` list is overwritten with the
// one trigger, other `lifecycle` settings stay, and an address without a block in `cfg` is
// skipped.
Json Unknowns::WithTrigger(Json cfg, const std::string& trigger, const std::vector<std::string>& own) {
  for (const std::string& address : own) {
    if (const std::optional<Pointer> body = BodyAt(cfg, address)) {
      cfg[*body]["lifecycle"]["replace_triggered_by"] = Json::array({trigger});
    }
  }
  return cfg;
}

std::optional<std::string> Unknowns::TriggerOn(const std::string& parent) const {
  const TypeInfo* pt = Served(Kind::kResource, parent.substr(0, parent.find('.')));
  return pt ? unknowns::TriggerOn(t(), *pt, parent) : std::nullopt;
}

PlayOutcome Unknowns::UpdatedUnderTrigger(const Json& from, const Json& to, const std::string& parent,
                                          const std::string& trigger) {
  Renew();
  tfdriver::Driver d = NewDriver();
  const std::vector<std::string>& own = ex().main_addresses;
  // The trigger is in both configurations, so the parent's update is the only difference between
  // them; added only in the second, it would be a change of its own.
  const Json created = WithTrigger(from, trigger, own), updated = WithTrigger(to, trigger, own);
  const std::string under = "under its trigger " + trigger + ", ";
  if (std::string h = Failed(d.Apply(created.dump())); !h.empty())
    return PlayOutcome::Failed(under + "the create:\n" + h);
  // The baseline for the warnings: one that the objects' read already gave before the update is
  // not held against the trigger.
  const tfdriver::RunResult before = d.Plan(created.dump());
  const tfdriver::RunResult r = d.Apply(updated.dump());
  if (!r.ok()) return PlayOutcome::Failed(under + "the parent's update:\n" + r.Report());
  const tfdriver::RunResult next = d.Plan(updated.dump());
  if (std::string h = ChangesAt(next, own, under + "the plan after it"); !h.empty())
    return PlayOutcome::Failed(std::move(h));
  const std::vector<std::string> gone = unknowns::NewWarnings(before, next, own);
  if (gone.empty()) return {};
  return PlayOutcome::Failed(under + "after " + parent + "'s update alone, " + Join(gone, ", ") + "\n" +
                             next.Report());
}

bool Unknowns::ReplacedFirst(tfdriver::Driver& d, const Json& cfg, const std::string& parent,
                             const std::vector<std::string>& own) {
  const std::optional<Pointer> body = BodyAt(cfg, parent);
  // Nothing was played, so `d` still holds `cfg`.
  if (!body) return true;
  Json played = cfg;
  played[*body]["lifecycle"]["create_before_destroy"] = true;
  const std::optional<std::string> trigger = TriggerOn(parent);
  if (trigger) played = WithTrigger(std::move(played), *trigger, own);
  PlayOutcome o;
  std::string how = "replaced first under it";
  const tfdriver::RunResult r = d.Apply(played.dump(), {.replace = {parent}});
  // The branches go from the most telling sign to the least: an error of the type's objects, then
  // an error of the parent alone, then a trigger that moved nothing, and only after a good apply
  // the plan that follows it.
  if (FailsAt(r, own)) {
    o = PlayOutcome::Failed("the apply with create_before_destroy on " + parent + ":\n" + r.Report());
  } else if (!r.ok()) {
    ForgetHeard();  // the parent's own, its walk's
    Line(parent, how + ": the parent's own create fails while the first of its name is there");
    return false;
  } else if (const bool written = std::any_of(own.begin(), own.end(),
                                              [&](const std::string& a) {
                                                // One written object is enough, and an address the
                                                // result has no change for counts as unwritten.
                                                const tfdriver::Change* c = r.FindChange(a);
                                                return c && c->action != tfdriver::Action::kNoOp;
                                              });
             trigger && !written) {
    o = PlayOutcome::Failed("under its trigger " + *trigger +
                            ", nothing of its own is written in the apply that replaces " + parent +
                            " first\n" + r.Report());
  } else {
    const tfdriver::RunResult next = d.Plan(played.dump());
    std::string h = ChangesAt(next, own, "the plan after it");
    // Without a trigger a plan that follows the replacement is expected, so it is applied and
    // judged by what is left after it. With one, the objects should have been written already, and
    // any change still planned stands as the failure.
    if (!trigger && !h.empty() && next.ok()) {
      const tfdriver::RunResult again = d.Apply(played.dump());
      h = again.ok() ? ChangesAt(d.Plan(played.dump()), own, "the plan after the apply of what it planned")
                     : "the apply of what the plan after it planned:\n" + again.Report();
    }
    o = PlayOutcome::Of(std::move(h));
    how += trigger ? ", written with the new one in the same apply under " + *trigger
                   : ", followed by the plan after it";
  }
  if (!Check(ReplacedFirstStep(parent), o)) {
    Line(parent, how);
    return true;  // its lifecycle changes nothing on the platform
  }
  return false;
}

// Compares the text before the first dot, so `tivrak_x.a` is of type `tivrak_x` and not of
// `tivrak`. An empty list has none of any type.
bool Unknowns::OfType(const std::vector<std::string>& addresses, const std::string& type) {
  return std::any_of(addresses.begin(), addresses.end(),
                     [&](const std::string& a) { return a.substr(0, a.find('.')) == type; });
}

const ParentsBeside& Unknowns::Beside() {
  // Read once even where the read fails: an empty configuration is stored then, so the failure is
  // recorded a single time and later callers see a type with no parents beside it.
  if (!beside_) {
    Result<std::optional<ParentsBeside>> read = ParentsBesideOf(t(), walked().packages);
    if (!read.ok()) Check(kBesideStep, read.error().Message());
    beside_ = read.ok() && *read ? std::move(**read) : ParentsBeside{};
  }
  return *beside_;
}

void Unknowns::ReplacedFirstBeside() {
  const std::vector<std::string> example = Parents(run_, ex().main_addresses);
  const ParentsBeside& beside = Beside();
  if (beside.parents.empty()) return;
  tfdriver::Driver d = NewDriver();
  // Whether `d` holds the configuration beside the example. It starts false, so the create waits
  // for the first parent that is not skipped, and is repeated only after a play that moved the
  // state.
  bool held = false;
  for (const std::string& parent : beside.parents) {
    if (OfType(example, parent.substr(0, parent.find('.')))) continue;
    if (!held) {
      Renew();
      // The state is cleared together with the fakes: kept, it would name objects that the new
      // fakes do not hold.
      d.state() = {};
      const tfdriver::RunResult r = d.Apply(beside.run.dump());
      const std::string h = r.ok() ? NotEmpty(d.Plan(beside.run.dump()), "the plan after its create")
                                   : "its create:\n" + r.Report();
      if (Check(kBesideStep, h.empty() ? h : beside.file + ", " + h)) return;
    }
    held = ReplacedFirst(d, beside.run, parent, beside.own);
  }
}

// True means the replacement failed, whatever the page says; the page decides only whether a
// second step fails beside the first.
bool Unknowns::ReplacedFails(const std::string& parent, const PlayOutcome& replaced) {
  if (!Check(ParentReplacedStep(parent), replaced)) return false;
  if (!unknowns::SaysReplaceTriggeredBy(t())) {
    Check(PageSilentStep(parent),
          "its objects do not follow a replaced " + parent +
              ", and neither its page's sentences nor its attributes' lines name `replace_triggered_by`");
  }
  return true;
}

std::vector<const value::Rule*> Unknowns::Asked() const {
  std::vector<const value::Rule*> out;
  for (const value::Rule& r : t().declared) {
    if (r.asks()) out.push_back(&r);
  }
  return out;
}

std::vector<const Arg*> Unknowns::AskedArguments() const {
  std::vector<const Arg*> out;
  for (const value::Rule* r : Asked()) {
    for (const std::string& p : r->Subjects()) {
      for (const Arg& a : args_) {
        // The dot keeps whole path segments: a subject `rule` takes `rule` and `rule.port`, but
        // not `rules`.
        const bool reads = a.schema == p || a.schema.starts_with(p + ".");
        // Two rules may share a subject, so each argument is taken once. The comparison is by
        // address, which keeps two elements' arguments of the same schema path apart.
        if (reads && std::find(out.begin(), out.end(), &a) == out.end()) out.push_back(&a);
      }
    }
  }
  return out;
}

bool Unknowns::ChangedWithParents(tfdriver::Driver& d, const Json& cfg,
                                  const std::vector<std::string>& parents) {
  const std::vector<const Arg*> theirs = AskedArguments();
  for (const std::string& parent : parents) {
    const std::optional<Pointer> body = BodyAt(cfg, parent);
    const TypeInfo* pt = Served(Kind::kResource, parent.substr(0, parent.find('.')));
    if (!body || !pt) continue;
    const std::vector<Arg> args = ParentArguments(run_, parent);
    const auto with = [&](const std::vector<Edit>& left_out) {
      return ChangedWithParent(t(), cfg, *body, args, theirs, left_out);
    };
    // A deque because plays are added at the back while `x` still refers to the front one;
    // `push_back` leaves references to a deque's elements valid, where a vector could move them.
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
      // Only a play that left out two or more is split. One that left out a single edit, or none,
      // is reported instead, so the queue runs out.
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
      // A play that did not pass stopped somewhere between `cfg` and its change, so `d` is created
      // again for the next one. A passing play skips this, having come back to `cfg` itself.
      if (!QuietChanged(d)) return false;
    }
  }
  return true;
}

PlayOutcome Unknowns::ChangedWith(tfdriver::Driver& d, const Json& cfg, const std::string& parent,
                                  const Pointer& body, const ParentChange& x) {
  // The way out goes first and the way back starts from what it left; the first apply that fails
  // decides the outcome, so a pass means that both went through.
  for (const bool back : {false, true}) {
    const Json& to = back ? cfg : x.to;
    const tfdriver::RunResult r = d.Apply(to.dump());
    if (r.ok()) continue;
    const std::string how = std::string(back ? "back from " : "") + parent + " with " + x.what;
    if (!FailsAt(r, ex().main_addresses)) return PlayOutcome::Unplayed();
    // The comparison has to start where the refused apply did: the way out from the quiet change
    // alone, the way back from `x.to`, which is therefore applied before it. Only values that do
    // apply in two steps make the refusal in one the type's failure.
    if (!InTwoApplies(back ? std::vector{&x.to} : std::vector<const Json*>(), body, to).empty())
      return PlayOutcome::NotTheWalks(how + ": refused in two applies as well");
    return PlayOutcome::Failed(how + ", is refused in one apply; applied to " + parent +
                               " first and to it after, the same values apply:\n" + r.Report());
  }
  return {};
}

std::string Unknowns::InTwoApplies(const std::vector<const Json*>& reach, const Pointer& body,
                                   const Json& to) {
  tfdriver::Driver d = NewDriver();
  std::optional<Json> from = QuietChanged(d);
  // Any text counts as a refusal for the caller, so an example that cannot be set up is not
  // charged to the type.
  if (!from) return "the example does not apply";
  for (const Json* r : reach) {
    if (std::string h = Failed(d.Apply(r->dump())); !h.empty()) return "the configuration before it: " + h;
    from = *r;
  }
  // An intermediate configuration: the last one reached, with only the parent's body taken from
  // `to`. The type's own arguments keep their old values until the second apply, so their check
  // meets a parent that has already changed.
  Json first = *from;
  first[body] = to.at(body);
  if (std::string h = Failed(d.Apply(first.dump())); !h.empty()) return h;
  return Failed(d.Apply(to.dump()));
}

}  // namespace tivrak::docsgen::lifecycle::unknowns_walk
