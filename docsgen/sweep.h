// The lifecycle sweep of every resource type (docs/dev/examples.md, item 6): a walk on the walks'
// runner (docsgen/walk.h), its steps in order in Play (resource_sweep_test.cpp, which holds its
// tables), the change of every argument in sweep_changes.cpp, and the API clients' rules broken at
// what wrote their members in sweep_client_rules.cpp.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/builder.h"
#include "docsgen/lifecycle/client_rules.h"
#include "docsgen/lifecycle/exceptions.h"
#include "docsgen/lifecycle/writes.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/command.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle::sweep {

namespace value = tfplugin::value;
namespace fakeplatform = testing::fakeplatform;

// The walks, in the order they are played.
enum class Step {
  kApply,          // the example applied
  kPlanAgain,      // a plan after it, a refresh and a plan from what the refresh stored: nothing to do
  kImport,         // the type's objects forgotten, imported by the ID their state forms, and planned
  kGenerated,      // the configuration Terraform generates from that import, planned
  kGeneratedAsWritten,  // the same as Terraform writes it, what an import cannot read null
  kChange,         // one argument changed, applied and planned
  kChangeBack,     // a switch the example writes, changed in place, set back as it was written
  kChangeAgain,    // an argument whose change was the first in place on its object, changed after another's
  kUnmoved,        // a computed value that change planned unknown, given back as it was
  kImportChanged,  // the objects imported again, with what the changes left
  kGeneratedChanged,  // the configuration Terraform generates from that import, planned
  kGeneratedAsWrittenChanged,  // the same as Terraform writes it
  kImportAtZero,      // the objects at false and 0 where an import read another value, imported again
  kDestroy,           // its destroy
  kRefreshGone,       // the stored state refreshed on the platform that no longer holds it
  kGoneNamed,         // that refresh's gone warnings name each object dropped, as it is imported again
  kGoneNamedInFull,   // by the whole import ID, not its leading parts only
  kPlanGone,          // the plan after that refresh
  kDestroyGone,       // a destroy of the stored state
  kDestroyUnread,     // a destroy of the stored state without a refresh
};
std::string_view StepName(Step s);

// Where a type fails: a step, and for a change the argument changed, in Terraform's display form
// within its block ("timeouts[0].default").
struct At {
  Step step = Step::kApply;
  std::string argument{};
};
std::string Name(const At& at);

class Sweep : public Walk {
 public:
  // Every apply's result of the type is held to its plan: Terraform only logs a legacy-typed
  // result that differs, and whatever read the planned value in the same apply was given another.
  Sweep(const Walked& w, const Exceptions& tables) : Walk(w, tables) {
    options().results_held_to_plan = [name = t().name](std::string_view type) { return type == name; };
  }

  // The steps, in order.
  void Play() override;

 private:
  using Walk::Check;
  bool Check(const At& at, std::string how) { return Walk::Check(Name(at), std::move(how)); }
  bool Check(const At& at, const PlayOutcome& o) { return Walk::Check(Name(at), o); }

  // A plan after the apply, a refresh and a plan from what the refresh stored, each with nothing to
  // do and nothing written: whether the steps after it are played.
  bool PlannedAgain(tfdriver::Driver& d, const std::string& cfg);
  // Imported again where the changes left other values than the create stored, after a refresh
  // as the first import is: what a user who changed the object and imports it meets. The
  // configuration the changes left, with the switches an update refused set where they are.
  std::string ImportedAfterTheChanges(tfdriver::Driver& d, std::string current,
                                      const std::map<std::string, value::Value>& created);

  // Each of the type's objects imported by the ID its state forms, at `step`: the import writes
  // nothing and stores what `wanted` holds for it (what the create stored, or what the changes
  // left) or what the state held before it (the refresh after the create), and the plan of `cfg`
  // after it writes nothing and is empty, but for what the type's ImportStores declares. Then the
  // configuration Terraform generates from what it stored (Generated). The state is put back
  // after.
  void Import(tfdriver::Driver& d, const std::string& cfg, const std::map<std::string, value::Value>& wanted,
              Step step);

  // The configuration `terraform plan -generate-config-out` writes from what the import stored
  // (GeneratedBody) in place of each of the type's blocks, what the user fills in there
  // (TypeInfo::LeftOutWhenGenerated) written as `cfg` writes it: accepted, and planned as the plan
  // after the import is, nothing written.
  void Generated(tfdriver::Driver& d, const std::string& cfg,
                 const std::map<std::string, value::Value>& imported, Step step);

  // The literal bools and numbers of the type's blocks in `current` that the first import stored a
  // value for (so the import reads them back), but those the platform never receives or the import
  // cannot read.
  std::vector<Argument> ReadBackSwitchesAndNumbers(const Json& current) const;
  // Of `zeroed`, those a plan of `current` takes at false and 0 together: all where it takes them,
  // else what it takes of each half, down to one.
  std::vector<const Argument*> TakenAtZero(tfdriver::Driver& d, const Json& current,
                                           const std::vector<const Argument*>& zeroed);
  // Those written false and 0 (but what a plan refuses so), applied, and each object imported
  // again: each stores false or 0 where the platform holds it, not null. The platform is put back
  // to `current` after (sweep_zero_imports.cpp).
  void ImportedAtZero(tfdriver::Driver& d, const Json& current);

  // `cfg` with the switches an update refused set, its objects made anew with them (a
  // replacement), so that the import after the changes holds what a create with them stored; `cfg`
  // as it was where a create refuses them too, and the state and platform put back.
  std::string MadeWithRefusedSwitches(tfdriver::Driver& d, const std::string& cfg);

  // What a step names within the type's blocks: a path within the block, and for a block of
  // another use than the first its address before it.
  std::string InBlock(const std::string& address, const std::string& path) const {
    return address == ex().main_addresses.front() ? path : address + "." + path;
  }
  // How an argument's change is named.
  std::string NameOf(const Argument& a) const { return InBlock(a.address, a.path); }

  // The second configuration's values within `a` (a container it adds), by display path.
  std::map<std::string, Json> GivenWithin(const Argument& a) const;

  // The value a change gives an argument, where it came from, and what the platform held there.
  struct Chosen {
    std::optional<Json> value{};  // none: no value derives
    std::string from{};           // "derived", "set", "second configuration"
    bool guessed = false;         // a part of it came from its kind alone (Made)
    Json stored{};                // what the platform holds there before the change
    std::string unchanged{};      // why the argument is not changed at all, where it is not
  };
  // The value for `a` on the configuration `current`: the second configuration's where it gives
  // one that differs, else one derived from the written value (around its references), else one
  // made for it. The second configuration's entries it looked at go to `used`.
  Chosen Choose(const Argument& a, const Json& current, const tfdriver::Driver& d,
                std::set<std::pair<std::string, std::string>>& used) const;

  // The containers the walk made, by the block's address and the container's display path.
  using Containers = std::map<std::pair<std::string, std::string>, Container>;

  // What an apply of a change did.
  struct Applied {
    Json next{};  // the configuration applied
    tfdriver::RunResult run{};
    std::vector<fakeplatform::RecordedRequest> writes{};
    tfdriver::Action action =
        tfdriver::Action::kNoOp;  // of the argument's object, kNoOp where none is planned
    bool replaces = false;
  };
  // `current` with `a` set to `value` (Writing: in the container the walk made for it, which comes
  // back where an alternative took it away), applied.
  Applied Apply(tfdriver::Driver& d, const Argument& a, const Json& current, const Containers& made,
                const Json& value);

  // How a change ended: one of the four ways it may, its line's text (refused by a declared rule,
  // which leaves the configuration as it was), or its failure, after which the state and the
  // platform are put back.
  PlayOutcome HowItEnded(tfdriver::Driver& d, const Argument& a, const Chosen& c, const Applied& applied);

  // Each member of the documents the configuration writes removed, changed and added alone
  // (lifecycle/documents.h), in batches, on the configuration the changes left.
  void Members(tfdriver::Driver& d, const std::string& cfg);

  // Each computed value of the changed object that the update planned unknown and the platform
  // gave back as it was, kept with the change that did so (SayUnmoved says them).
  void Unmoved(const tfdriver::Driver& d, const Argument& a, const tfdriver::RunResult& run);

  // Each value kept by Unmoved fails under its own path, naming the changes that planned it
  // unknown: where nothing moves a value the plan keeps it, and where the platform may move one
  // that the fake keeps, an entry says why, and on which changes.
  void SayUnmoved();

  // Every argument a user may write, set or changed in turn on the configuration the changes
  // before it left (an argument the example does not write is set, one it writes changed); the
  // configuration at the end.
  std::string Changes(tfdriver::Driver& d, const std::string& cfg);

  // What a value applied came to, and how that ended (a failure said under its step).
  struct ChangeApplied {
    Applied applied{};
    PlayOutcome outcome{};
  };
  // `c`'s value of `a` applied on `current` and judged; where it fails, under `at`, the state
  // goes back to `before` and the platform is made to hold `current` again.
  ChangeApplied PlayChange(tfdriver::Driver& d, const Argument& a, const Chosen& c, const Json& current,
                           const Containers& made, const At& at, const tfdriver::State& before);

  // After a change of `a` that `applied` and did not fail: it stays in `current`, but a switch
  // the example writes (a bool, one of a few values: a mode), changed in place, goes back, since
  // left changed it would change what the arguments after it mean. Whether that failed.
  bool Kept(tfdriver::Driver& d, const Argument& a, const Chosen& c, Applied& applied, Json& current,
            const Containers& made, const tfdriver::State& before);

  // A switch changed in place goes back in an apply of its own, so that the argument after it is
  // changed alone, after another's change was applied, as every other is: `current` holds it as
  // it was, and `before` the state before its change. Whether that failed.
  bool Back(tfdriver::Driver& d, const Argument& a, const Chosen& changed, const Json& current,
            const Containers& made, const tfdriver::State& before);

  // `a` changed again on `current`: an argument the example writes as a literal back to the
  // example's value (a switch, which went back already, on to another), any other on to another.
  // Whether that failed.
  bool Again(tfdriver::Driver& d, const Argument& a, Json& current, const Containers& made);

  // Whether an argument is a switch: a bool, or one of the values its check allows.
  bool Switch(const Argument& a) const;

  // The example's own arguments first, then those it leaves out, their bools last: what the walk
  // sets stays set for the changes after it, and a switch (a lock, an object turned off) may
  // refuse them.
  static std::vector<Argument> InWalkOrder(std::vector<Argument> args);

  // What changes, as ChangedPart finds it; none where a block or object adds nothing to look for.
  static std::optional<Needle> Leaf(const Json& before, const Json& changed, const std::string& name);

  // After a change that failed: the state before it, and the platform made to hold that
  // configuration again, so the next argument's change starts from both agreeing.
  void Realign(tfdriver::Driver& d, const tfdriver::State& before, const std::string& cfg);

  // The example again with each activation of its product that activates what it made, destroyed
  // in Terraform's order: an activation locks what it activated, and the destroy still finishes.
  void DestroyedAfterActivation();

  void Vanished(const std::string& cfg, const tfdriver::State& stored,
                const std::map<std::string, std::string>& names);

  // ---- the API clients' rules (sweep_client_rules.cpp) ----

  // Each rule the API clients apply to a member of a write of the type, as the type's rehearsed
  // plans say what wrote it (lifecycle/client_rules.h), broken there on the configuration the
  // changes left, on the update and in a create, known and unknown at plan.
  void ClientRules(tfdriver::Driver& d, const Json& current);
  // What the explained rehearsals of the writes `cfg` plans on `d` say of the block at `address`,
  // added to `learned` as the play `play`: nothing where the plan fails.
  bool Learn(tfdriver::Driver& d, const Json& cfg, const std::string& address, bool create,
             const std::string& play, lifecycle::Learned& learned);
  // A plan and the explained rehearsals of the block at `address` it played.
  struct RehearsedPlan {
    tfdriver::RunResult plan;
    std::vector<std::shared_ptr<const Rehearsal>> played;
  };
  RehearsedPlan Rehearsed(tfdriver::Driver& d, const Json& cfg, const std::string& address);
  // Where the rehearsal of a plan of the break `b` sends its member and its rules take it (the
  // plug-in writes a value of its own there, whatever the break wrote), a line saying so; empty
  // where its record refuses it or is not sent, which leaves the break's verdict as it is.
  std::string Taken(tfdriver::Driver& d, const Json& current, const ClientBreak& b);
  // The update's writes, learned from `current` with `edits` (a change of each of the block's
  // literal arguments), and the same changed again; in halves where a declared rule refuses a change.
  void LearnUpdates(tfdriver::Driver& d, const Json& current, const std::vector<Edit>& edits,
                    const std::string& address);
  // The breaks of `breaks` on `d` (the update's state, or none for a create) with their values known
  // at plan: in batches, each refused at plan at its argument, or a failure of its step.
  void KnownBreaks(tfdriver::Driver& d, const Json& current, const std::vector<const ClientBreak*>& breaks,
                   bool create);
  // The same with their values known only at apply (on `d`'s state, or, none, in a create on new
  // fakes): nothing refused at plan, the apply refusing each at its argument before any write of the
  // type.
  void UnknownBreaks(tfdriver::Driver* d, const Json& current, const std::vector<const ClientBreak*>& breaks);
  // What the type's page says its API clients hold each argument to (docsgen/client_rules/) is
  // what the rehearsed writes say: written so under TIVRAK_UPDATE_CLIENT_RULES.
  void OnItsPage();
  // Last of all: the breaks of a create with their values known only at apply, on new fakes.
  void ClientRulesInACreate();
  // What ClientRules found, for ClientRulesInACreate.
  lifecycle::Learned learned_;
  std::vector<ClientBreak> creates_;
  Json current_;
  int late_round_ = 0;

  const Given& given_ = walked().given_every;
  // What updates planned unknown and gave back as it was, by path (Unmoved): the changes that did
  // so, and the value; and each change applied in place, by name.
  struct Unmoving {
    std::vector<std::string> on;
    std::string value;
  };
  std::map<std::string, Unmoving> unmoved_;
  std::vector<std::string> in_place_;
  // What the first import stored in each of the type's objects, by address.
  std::map<std::string, value::Value> imported_first_;
  // The switches the example leaves out that an update refused, with the value refused.
  std::vector<std::pair<Argument, Json>> refused_switches_;
};

}  // namespace tivrak::docsgen::lifecycle::sweep
