// The steps of the walks where values are known only after apply, as a user meets them: one
// object's result passed into another through Terraform's `terraform_data` (whose `output` is
// unknown until applied), a neighbour replaced or changed in the same apply, a data source read at
// apply because what it depends on changes. Each step is a unit over a type's example: what it
// writes into the configuration, what it plays on the driver, and how it judges the run.
//
// A type's arguments are played together where they can be: one configuration gives every one
// of them unknown at once, and only a batch that fails is played again, a half at a time, down to
// the argument that fails (the walks' lifecycle::Settle); an argument the walk's tables name is
// played alone.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/second_configuration.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/lifecycle/writes.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::docsgen::unknowns {

using lifecycle::Argument;
using lifecycle::Json;
using lifecycle::Pointer;

// The terraform_data block that holds the values known only after apply.
inline constexpr const char* kLate = "terraform_data.late";
// The terraform_data block built from a data source's results.
inline constexpr const char* kBuilt = "terraform_data.built";

// ---- the configurations ----

// An argument written as a value known only after apply, and the value it is once applied.
struct Late {
  Argument argument;
  Json value;
};

// `cfg` with each of `late` written as a reference to terraform_data.late's output, whose input
// holds their values by their place in `late` ("a0", "a1", ...); `round` is its triggers_replace,
// so that a new round makes every output unknown at plan even where the value stays the same.
// `cfg` as it is where `late` is empty.
// `block` names another terraform_data ("terraform_data.moved"), for values that change apart.
Json WithLate(Json cfg, const std::vector<Late>& late, int round = 0, const std::string& block = kLate);

// `cfg` with `block` (a body) added as the resource at `address` ("terraform_data.x").
Json WithResource(Json cfg, const std::string& address, Json block);

// `cfg` where the data source at `address` is read at apply: its literal arguments (`args`) known
// only after apply through terraform_data.late, and a dependency on it besides, since a data
// source without arguments is read at apply once what it depends on changes; and
// terraform_data.built built from every result it computes (each computed attribute and every
// block the configuration does not write), as a resource that uses them would be.
Json ReadAtApply(Json cfg, const std::string& address, const std::vector<Late>& args,
                 const tfplugin::value::Block& schema, int round = 0);

// The managed blocks of `cfg` that the blocks at `addresses` refer to, each once in the order of
// the first reference (terraform_data, data sources and input variables aside).
std::vector<std::string> Parents(const Json& cfg, const std::vector<std::string>& addresses);

// Where the blocks at `addresses` write a list of two or more blocks or objects: each such list's
// pointer in `cfg`, outermost first.
std::vector<Pointer> Lists(const Json& cfg, const std::vector<std::string>& addresses);
// `cfg` with the elements of the list at `where` in reverse order.
Json Reversed(Json cfg, const Pointer& where);

// ---- judging a run ----

// The display paths of `late`'s arguments that the plan in `run` (a plan's or an apply's changes)
// planned known although they are unknown: an unknown read as a value (a zero, an empty or
// default value, the prior one). A path the change cannot be stepped into (a set's element) is
// not judged.
std::vector<std::string> ReadAsKnown(const tfdriver::RunResult& run, const std::vector<Late>& late);

// The display paths of a data source's results that its plan of a read at apply (`planned`, of
// `config`) knew: a computed attribute that the configuration leaves null planned known, or a
// block the configuration does not write, all of whose attributes are computed (a result served as
// a block, which Terraform plans as the configuration's: none).
std::vector<std::string> KnownResults(const tfplugin::value::Block& schema, const tfplugin::value::Value& config,
                                      const tfplugin::value::Value& planned);

// Which of `changed` (each an argument changed to a literal value in one plan, by its display
// path) the change `c` of their block did not plan: its planned value is the prior one although
// the configuration changed it. Only those of `c`'s address are judged.
std::set<std::string> PlannedNothing(const tfdriver::Change& c, const std::vector<Late>& changed);

// ---- the steps over a type ----

// What the steps found: failures by the step's name ("unknown at create of name"), and a line
// for each step that passed.
struct Outcome {
  std::map<std::string, std::string> failed;
  std::vector<std::string> lines;
  // ArgumentsUnknown's: the arguments whose literal change alone plans nothing (as their plan
  // shows, or as declared: never sent on their own), each with its changed value, which
  // ParentsChanged changes before the parent's change makes a value unknown.
  struct Quiet {
    Late changed;
    bool planned = false;  // found by its plan: a write is to carry it
  };
  std::vector<Quiet> quiet;
  // False once the example itself does not apply or plan empty: the other steps are not played.
  bool steady = true;
};

// What the steps play a type's example on.
struct Bench {
  const TypeInfo& type;
  const LoadedExample& example;
  const lifecycle::Given& given;
  Planning& planning;
  const Packages& packages;
  // With results_held_to_plan naming the type: its every apply's result is held to its plan.
  tfdriver::Options options;
  // Whether the walk's tables name the step `at` of the type (lifecycle::Walk::Excepted): what is
  // played there is played alone, since a batch it fails would be played again in halves.
  std::function<bool(const std::string& at)> excepted = [](const std::string&) { return false; };
  // Whether the change of the argument at `path` (its display path within its block) fails with
  // its values known, as the sweep's tables list it: the sweep's to mend, not played unknown.
  std::function<bool(const std::string& path)> listed = [](const std::string&) { return false; };
};

// Whether the type's example applies and plans empty with its results held to the plan; where it
// does only without, that failure ("results held to plan at create") is kept and the steps from
// then on tolerate the results as Terraform does. False (and Outcome::steady false) where the
// example does not apply at all: the sweep's to judge, and no step is played. ArgumentsUnknown asks
// it where its first create fails.
bool Steady(Bench& b, Outcome& out);
// A resource type's literal arguments given as values known only after apply, at create and then
// at a change to other values (derived, or from the second configuration): validate and plan
// refuse none, none is planned known, the final plan agrees with the first, the change's writes
// carry each changed value the platform receives, and the plan after each apply is empty. The
// arguments whose literal change alone plans nothing are then changed alone and sent by a change of
// another argument unknown at plan: the final plan agrees and the write carries them.
void ArgumentsUnknown(Bench& b, Outcome& out);
// Each list of two or more blocks or objects the example writes, reversed while a value within it
// is unknown at plan: the apply's final plan agrees and the plan after it is empty.
void ReorderedWhileUnknown(const Bench& b, Outcome& out);
// Whether the type's page names `replace_triggered_by`, in a sentence of the type or on the line
// of one of its attributes: what a user replaces its objects with where they do not follow a
// replaced parent.
bool SaysReplaceTriggeredBy(const TypeInfo& t);
// Each managed parent the type's blocks refer to, replaced, then changed (its literal arguments,
// derived), in the same apply as the type's own objects, after the arguments whose change alone
// plans nothing (Outcome::quiet) changed: the type's objects plan a replacement or an update that
// applies, a write carries those found by their plan, and the plan after it is empty at them.
// Where the replacement fails at them, the type's page names `replace_triggered_by`.
void ParentsChanged(const Bench& b, Outcome& out);
// A data source read at apply (ReadAtApply): validate and plan refuse none of its arguments
// unknown, every result it computes is planned unknown (KnownResults), the read gives what a read
// at plan gives, terraform_data.built applies, and the plan after the apply is empty.
void ReadAtApplyStep(const Bench& b, Outcome& out);

}  // namespace tivrak::docsgen::unknowns
