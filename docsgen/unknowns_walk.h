// The walk where values are known only after apply, of every resource type (docs/dev/examples.md,
// item 9): on the walks' runner (docsgen/walk.h), its plays of the type's own arguments in
// unknowns_walk_test.cpp, which holds its tables, and those of its parents in unknowns_parents.cpp.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "docsgen/lifecycle/changes.h"
#include "docsgen/lifecycle/parents.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/command.h"

namespace tivrak::docsgen::lifecycle::unknowns_walk {

namespace value = tfplugin::value;

namespace value = tfplugin::value;

// The terraform_data that holds the values a change moves to.
inline constexpr const char* kMoved = "terraform_data.moved";

// A plan's changes at `addresses` that do something, as a failure's text; empty when none.
inline std::string ChangesAt(const tfdriver::RunResult& r, const std::vector<std::string>& addresses,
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
inline bool FailsAt(const tfdriver::RunResult& r, const std::vector<std::string>& addresses) {
  const std::vector<tfdriver::Problem> errors = r.Errors();
  return std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
    return std::find(addresses.begin(), addresses.end(), e.address) != addresses.end();
  });
}

inline bool Replaces(const tfdriver::Change* c) { return c && tfdriver::IsReplace(c->action); }

// A literal argument of the type's own blocks (Changeable).
using Arg = Changeable;

// ---- the steps, as the tables name them ----

inline std::string CreateStep(const Arg& a) { return StepOf("unknown at create", a.name); }
inline std::string ChangeStep(const Arg& a) { return StepOf("unknown at change", a.name); }
inline std::string AloneStep(const Arg& a) { return StepOf("unknown alone at change", a.name); }
inline std::string StoredStep(const Arg& a) { return StepOf("unknown with its stored value", a.name); }
// The steps whose names read as a sentence of what they play.
inline std::string SentStep(const Arg& a) { return "sent unknown after " + a.name + " planned nothing"; }
inline std::string StoredWhileStep(const std::string& what, const Arg& a) {
  return "unknown " + what + " with its stored value while " + a.name + " changes";
}
inline std::string ReversedStep(const std::string& list) { return "reordered while unknown at " + list; }
inline std::string ReorderedStep(const std::string& key, const std::string& list) {
  return "reordered with " + key + " known at " + list;
}
inline std::string ParentChangedStep(const std::string& parent, const Arg& a) {
  return "parent " + parent + " changed at " + a.path;
}
inline std::string ParentReplacedStep(const std::string& parent) { return "parent " + parent + " replaced"; }
inline std::string PageSilentStep(const std::string& parent) {
  return "page silent on parent " + parent + " replaced";
}
inline std::string ChangedWithStep(const std::string& parent) { return "changed with " + parent; }
inline std::string UpdatedAloneStep(const std::string& parent) {
  return "parent " + parent + " updated alone";
}
inline std::string InPairsStep(const std::string& parent, const Arg& quiet, const Arg& sent) {
  return "parent " + parent + " changed at " + quiet.path + " with " + sent.path;
}
inline std::string WithItsOwnStep(const std::string& parent) {
  return "parent " + parent + " changed with it";
}
inline std::string ReplacedFirstStep(const std::string& parent) {
  return "parent " + parent + " replaced first";
}
inline constexpr const char* kBesideStep = "parents beside it";
inline constexpr const char* kCopiedMovedStep = "changed while what it copies moves";

// ---- the walk ----

class Unknowns : public Walk {
 public:
  Unknowns(const Walked& w, const Exceptions& tables) : Walk(w, tables), run_(Json::parse(config())) {
    options().results_held_to_plan = [name = t().name](std::string_view type) { return type == name; };
    for (const std::string& address : ex().main_addresses) {
      for (Arg& a : ChangeablesAt(t(), run_, address, walked().given, ex().main_addresses.front())) {
        args_.push_back(std::move(a));
      }
    }
  }

  void Play() override;

 private:
  // ---- the pieces every step plays with ----

  // Every literal argument, which each step plays whatever an earlier one found.
  std::vector<const Arg*> Every() const;

  // A driver on new fakes of the type's products: the create's driver no longer holds what they do.
  tfdriver::Driver Fresh();

  // Plays `step` on the create's driver `d` while its state holds the literal configuration
  // `held_` (nothing played on new fakes since, and a play that failed wrote nothing), else on a
  // new create, whose state holds the example: `step(driver, now, next)` gives how it ended, and
  // sets `next` to the configuration the state holds after it where it passed.
  using Step = std::function<PlayOutcome(tfdriver::Driver&, const Json& now, Json& next)>;
  PlayOutcome Played(tfdriver::Driver& d, const Step& step);

  // A change of `group` to their other values (Flipped) unknown at plan, the others known as `now`
  // holds them: Change, on whatever Played gives.
  PlayOutcome Moved(tfdriver::Driver& d, const std::vector<const Arg*>& group);
  // Whether `a`'s element in `cfg` is another element of its list again: no configuration writes
  // one entry twice (two attack groups of one name and action).
  static bool ElementTwice(const Json& cfg, const Arg& a);

  // A batch failed: what its play heard is dropped, since its halves are played again.
  bool BatchFailed();

  // Whether the example applies and plans empty, with the arguments of `literal` changed, a write
  // of that change carrying each value the platform receives: where it does not, a failure with
  // those arguments unknown is not the unknowns'.
  bool LiteralApplies(const std::vector<const Arg*>& literal);

  // Whether the example applies and plans empty with its results held to the plan; where it does
  // only without, that failure ("results held to plan at create") is kept and the steps from then
  // on tolerate the results as Terraform does. False where the example does not apply at all: the
  // sweep's to judge, and no step is played.
  bool Steady();

  // ---- at create ----

  // The create of `group` unknown, and the plan after it, on `d`: a failure's text, empty when none.
  std::string Create(tfdriver::Driver& d, const std::vector<const Arg*>& group);

  // Every argument unknown at once at create on `d`, a failing batch in halves down to the argument,
  // and those that passed then created together on `d` again: whether `d` holds a create the
  // steps after it play on (those together, else the largest batch that passed, else the example
  // as written, so that a failure here excuses no later step). Not where the example itself fails.
  bool CreatedUnknown(tfdriver::Driver& d);

  // ---- at change ----

  // What a literal change of each of `changing` plans from the state `d` holds: planned together
  // where their block plans an update, a group whose block plans a replacement or is refused again
  // in halves (a replacement plans every value).
  void LookAtLiteralChanges(tfdriver::Driver& d, const std::vector<const Arg*>& changing);

  // `group` moved from the values `now` writes to those `to` writes (at each argument's place),
  // unknown at plan through terraform_data.moved, on `on`, every other argument as `now` writes it
  // (known): the apply refuses none, plans none known, replaces nothing (no argument it plays
  // declares a replacement), its writes carry each value the platform receives, and the plan after
  // it is empty. Not the walk's where a declared rule refused a value once known.
  PlayOutcome Change(tfdriver::Driver& on, const Json& now, const std::vector<const Arg*>& group,
                     const Json& to);

  // A replacement of the type's objects that no argument of `group` declares, as a failure's text:
  // a change replaces an object only where the changed argument declares it (MayReplace).
  std::string Replaced(const tfdriver::RunResult& r, const std::vector<const Arg*>& group) const;

  // The values a change derives (or the second configuration gives) unknown at plan, the others
  // known as created, on the state the create with every one unknown left; a failing batch in
  // halves, each on a new create. What declares a replacement is not played: its change unknown
  // replaces the object, a create, which the create played.
  void ChangedUnknown(tfdriver::Driver& d);

  // ---- each alone where a check reads another ----

  // What each rule of the type reads, as schema paths: the catalog's (a conflict, a requirement of
  // the schema's, a declared rule by what its page names it by), and each declared rule with a
  // condition by its attributes and its condition's, within its scope, which a page's line does
  // not all name. A rule the platform's answer decides (Rule::Asks) reads no value beside another.
  std::vector<std::vector<std::string>> RulesRead() const;

  // The rules of the type that read `a` (by their place in RulesRead): each of its paths is
  // `a`'s, holds it or is held by it.
  std::set<size_t> RulesReading(const Arg& a) const;

  // Each argument the walk changed unknown that a rule reads, changed unknown alone, the others
  // known: a check that reads one where another is known runs only so, and one that reads it
  // alone is not left to what the others' unknowns made of it. Those whose rules are disjoint go
  // together: one change for each batch, on the state the change before left, back to the values
  // it moved them from; a failing batch in halves, each on a new create.
  void EachAloneUnknown(tfdriver::Driver& d);

  // ---- unknown with the stored value ----

  // A play of `cfg` on `d` that is to do nothing for the type's objects: it refuses nothing,
  // replaces none of them, writes nothing, and the plan after it is empty. A failure's text,
  // empty when none.
  std::string NothingDone(tfdriver::Driver& d, const Json& cfg);

  // After the changes, every argument that declares no replacement given by a terraform_data whose
  // input changes, so that it is unknown at plan and the stored value at apply: nothing refused,
  // also where a value cannot change (its check waits for the value), nothing replaced or written,
  // and the plan after it empty; a failing batch in halves, each on a new create. Then each
  // argument sent only with another's change (an activation's note) changed while what sends it
  // is so unknown: its change alone still sends nothing.
  void UnknownWithItsStoredValue(tfdriver::Driver& d);

  // ---- sent by another's change ----

  // The arguments whose literal change alone plans nothing (their plan keeps the prior, or they
  // are declared never sent on their own), changed so, then sent by a change of another argument
  // unknown at plan: the final plan agrees, and the write carries those their plan found.
  void QuietSentUnknown();

  // ---- lists and parents ----

  // Each list of two or more blocks or objects the example writes, reversed while a member of its
  // first element is unknown at plan: its first, which may be what the elements are matched by;
  // then, where the element has more of its own, the last of them, the first known, as the list
  // goes back to the example's order. The apply's final plan agrees and the plan after it is empty.
  void ReorderedWhileUnknown();

  // `cfg`, the example with a list reordered, with `a` (of the list's first element) known only
  // after apply, applied on `d`; `reversed` is the list where `cfg` holds it reversed, so that `a`
  // is in its last element. A failure's text, empty when it applied and planned empty after it.
  std::string Reordered(tfdriver::Driver& d, const Json& cfg, const Arg& a,
                        const std::optional<Pointer>& reversed);

  // The example applied and the quiet arguments changed alone on `d`, from a new platform: the
  // configuration it leaves.
  std::optional<Json> QuietChanged(tfdriver::Driver& d);

  // `cfg` with `group` of the parent's arguments changed, the parent replaced where `replace`
  // says, applied on `d`: a failure at the type's own objects, or what their plan after it still
  // does; unplayed where the parent's own failure (its walk's) left them unplayed. A parent the
  // type names by what a replacement keeps leaves its objects as Terraform planned nothing for
  // them: the plan after the replacement never fails, and the apply of what it plans leaves the
  // plan empty.
  PlayOutcome ParentPlay(tfdriver::Driver& d, Json& cfg, const std::string& parent,
                         const std::vector<const Arg*>& group, bool replace);

  // The same on a platform of its own: passed where it was not played.
  PlayOutcome ParentApart(const std::string& parent, const std::vector<const Arg*>& group, bool replace);

  // Each managed object the type's blocks refer to, after the quiet arguments changed alone:
  // changed together with the arguments a rule the platform's answer decides at plan reads
  // (ChangedWithParents), then updated in place under them (UpdatedInPlace), then its literal
  // arguments changed and it replaced in one apply (apart, in halves, only where that fails): the
  // type's objects plan what applies, no error is theirs, a write carries the quiet values, and
  // their plan after it is empty. One the type names by what a replacement keeps is replaced first
  // too (ReplacedFirst). The parents are played on one create while each leaves it as its play
  // planned.
  void ParentsChanged();

  // One parent of ParentsChanged, from `cfg` on `d`, which holds it, or none: reset where `d`
  // holds it no longer.
  void ParentChanged(tfdriver::Driver& d, std::optional<Json>& cfg, const std::string& parent,
                     const std::vector<Arg>& args);

  // `cfg` with the `replace_triggered_by` `trigger` (TriggerOn) in each of the type's blocks, `own`.
  static Json WithTrigger(Json cfg, const std::string& trigger, const std::vector<std::string>& own);
  std::optional<std::string> TriggerOn(const std::string& parent) const;

  // `from` and then `to` (the parent's update alone) on new fakes, the type's objects under
  // `trigger`: they are replaced with the parent's update in the same apply, and the plan after it
  // is empty and gives no warning of theirs that the plan before it did not.
  PlayOutcome UpdatedUnderTrigger(const Json& from, const Json& to, const std::string& parent,
                                  const std::string& trigger);

  // A parent the type names by what a replacement keeps, replaced from `cfg` on `d`, which holds
  // it, with `create_before_destroy` on it (two objects of its name while the apply runs), the
  // type's objects (`own`) under the trigger a page writes for it: they are written with the new
  // one in the same apply, and the plan after it is empty; without a trigger, the plan after it
  // follows the replacement and the apply of what it plans leaves the plan empty. Not the type's
  // where the parent's own create refuses a second object of its name. Whether `d` still holds `cfg`.
  bool ReplacedFirst(tfdriver::Driver& d, const Json& cfg, const std::string& parent,
                     const std::vector<std::string>& own);

  // ---- a parent updated in place (unknowns_in_place.cpp) ----

  // A parent's literal argument whose change declares no replacement, with the value the parent's
  // own checks derive, and whether its change alone plans nothing for the parent (a description
  // that a version the type's objects activated cannot take; one declared sent only with another's
  // change) rather than an update.
  struct InPlace {
    Arg arg;
    bool quiet = false;
  };
  // Those of the parent at `parent` (of type `pt`) in `cfg`, each planned alone on `d`, which holds
  // `cfg`, nothing refreshed: those the parent refuses or replaces left out.
  std::vector<InPlace> InPlaceOf(tfdriver::Driver& d, const Json& cfg, const std::string& parent,
                                 const TypeInfo& pt);

  // A driver that holds the results of the parent's type `type` to their plan as well as the
  // type's: its objects read what the parent's plan said in the same apply.
  tfdriver::Driver HoldingToPlan(const std::string& type);

  // The parent updated in place under the type's objects, from `cfg` on `d` (a new create where
  // there is none), as a user changes it: those of its arguments that update it, in one apply
  // (UpdatedAlone); then each that plans nothing alone with each that updates, in one apply
  // (ChangedInPairs); then those that update it with the type's own that update it, in one apply
  // (ChangedWithItsOwn). The parent's results are held to their plan too. `cfg` is reset where `d`
  // no longer holds it.
  void UpdatedInPlace(tfdriver::Driver& d, std::optional<Json>& cfg, const std::string& parent);

  // The parent's `sent` arguments changed in one apply from `cfg` on `d`, which holds it: an
  // argument of the type's that is one reference to an attribute of the parent that the update
  // moved (a version) is changed in place by the same apply, its result held to the plan. Where
  // it leaves a sign that what the type's objects made on the platform is gone (a warning their
  // read gives that it did not give before), the plan after it plans the write that restores it,
  // whose apply leaves the plan empty, or the trigger a page writes for it does, played as written
  // (UpdatedUnderTrigger); but where the platform takes the parent whole (TakenWhole: its update,
  // which writes nothing of theirs, PUTs a record whose read held what their blocks write), any
  // sign or change of theirs fails. With no
  // sign, the plan after it is empty. Whether `d` holds `cfg` as the update leaves it.
  bool UpdatedAlone(tfdriver::Driver& d, Json& cfg, const std::string& parent,
                    const std::vector<const Arg*>& sent);

  // Where a change of the parent in place moved an attribute that an argument of the type's is one
  // reference to (a version: ReferringTo), from what the parent stored before it (`was`), as the
  // apply `r` with its `writes` left it on `d`: the type's objects are changed in place by the same
  // apply (an activation may activate what the parent holds without naming it, so a write that
  // carries the value is said, not asked). A failure's text, empty when each was; `moved` gets what
  // moved.
  std::string MovedUnder(const tfdriver::Driver& d, const std::string& parent, const Json& was,
                         const tfdriver::RunResult& r,
                         const std::vector<fakeplatform::RecordedRequest>& writes,
                         std::vector<std::string>& moved);

  // Each of `quiet` with each of `sent` changed in one apply from `cfg` on `d`, which holds it: two
  // arguments whose writes together differ from either alone (a description a new group carries
  // into a new version) apply as planned, a write carrying the quiet one where their plan changed
  // it, or a declared rule refuses them at plan (the apply its plan took refuses nothing), and the
  // plan after it is empty. Whether `d` holds `cfg` after them.
  bool ChangedInPairs(tfdriver::Driver& d, Json& cfg, const std::string& parent,
                      const std::vector<const Arg*>& quiet, const std::vector<const Arg*>& sent);

  // The parent's `sent` arguments and one of the type's own literal arguments whose change applied
  // in place (not a switch, which changes what the others mean), changed in one apply from `cfg` on
  // `d`, which holds it: what the type's objects
  // copy of the parent (a name) may change in the apply that changes them, so they apply as
  // planned, a write carries each of their values, and the plan after it is empty. Whether `d`
  // holds `cfg` after it.
  bool ChangedWithItsOwn(tfdriver::Driver& d, Json& cfg, const std::string& parent,
                         const std::vector<const Arg*>& sent);

  // One of the type's own literal arguments whose change applied in place, not a switch (a mode
  // changes what the others mean); none where it has none.
  const Arg* OneOfTheirOwn() const;

  // What the type's objects copy of other objects of the platform (a CP code's name), changed on
  // every fake that holds such a copy (ProductFake::MoveCopied): whether one did.
  bool MoveCopied();

  // Where they copy such a value: on a new create, the value changed on the platform, then one of
  // the type's own arguments (OneOfTheirOwn) changed in an apply planned from the state as it was,
  // as the apply that also changes that other object plans it: the apply holds to its plan and the
  // plan after it is empty.
  void CopiedMoved();

  // ---- parents the example does not declare ----

  static bool OfType(const std::vector<std::string>& addresses, const std::string& type);
  // The configuration beside the example (ParentsBesideOf), read once; empty where the type has
  // none, or it does not read (the step "parents beside it" says why).
  const ParentsBeside& Beside();

  // The parents of the configuration beside the example, of a type the example writes none of,
  // each replaced first (ReplacedFirst) on its create, on new fakes; a create that fails or plans
  // again after it fails the step "parents beside it".
  void ReplacedFirstBeside();

  // A parent whose replacement the type's objects do not follow (they name it by what the
  // replacement keeps) is one a user names in their `replace_triggered_by`, and the page says so:
  // whether `replaced` failed.
  bool ReplacedFails(const std::string& parent, const PlayOutcome& replaced);

  // ---- a parent changed with it ----

  // The rules the type declares that the platform's answer decides (value::Rule::Asks): one
  // checked at plan reads another object as the platform holds it, before the apply that changes
  // both. One declared at apply is played too: its play passes where the check reads the other
  // object once its change is made, which Terraform applies first, and fails where the check runs
  // at plan all the same.
  std::vector<const value::Rule*> Asked() const;

  // The type's literal arguments that those rules are about.
  std::vector<const Arg*> AskedArguments() const;

  // Where the type declares a rule that reads another object on the platform at plan (Asked):
  // each parent and the arguments that rule reads changed together in one apply from `cfg` (which
  // `d` holds) and back, as a user changes two objects at once (ChangedWithParent). A refusal at
  // the type's objects, where the same values apply when the parent's change is applied first and
  // theirs after it, is a check that reads the parent as it was before the apply. Whether `d`
  // holds `cfg` after it.
  bool ChangedWithParents(tfdriver::Driver& d, const Json& cfg, const std::vector<std::string>& parents);

  // `x` played on `d`, which holds `cfg`: to its configuration in one apply, and back. Unplayed
  // where the parent's own failure left the type's objects unplayed; not the walk's where the same
  // values are refused in two applies as well (InTwoApplies).
  PlayOutcome ChangedWith(tfdriver::Driver& d, const Json& cfg, const std::string& parent,
                          const Pointer& body, const ParentChange& x);

  // `to` in two applies on a new platform that holds the quiet change (QuietChanged) and then each
  // of `reach`: the parent's change first (its body as `to` writes it, at `body`), then the rest.
  // A failure's text, empty where both applied.
  std::string InTwoApplies(const std::vector<const Json*>& reach, const Pointer& body, const Json& to);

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

}  // namespace tivrak::docsgen::lifecycle::unknowns_walk
