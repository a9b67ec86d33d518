// How the walks where values are known only after apply judge a run, as a user meets those
// values: one object's result passed into another through Terraform's `terraform_data` (whose
// `output` is unknown until applied), a list reordered or a neighbour replaced in the same apply,
// a data source read at apply because what it depends on changes. The configurations they play
// are the library's (lifecycle/late.h, changes.h, lists.h, parents.h); the walks are on the walks'
// runner (docsgen/walk.h): unknowns_walk_test.cpp for a resource type, read_at_apply_walk_test.cpp
// for a data source.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/late.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::docsgen::unknowns {

// ---- judging a run ----

// The display paths of `late`'s arguments that the plan in `run` (a plan's or an apply's changes)
// planned known although they are unknown: an unknown read as a value (a zero, an empty or
// default value, the prior one). A path the change cannot be stepped into (a set's element) is
// not judged.
std::vector<std::string> ReadAsKnown(const tfdriver::RunResult& run, const std::vector<lifecycle::Late>& late);

// The display paths of a data source's results that its plan of a read at apply (`planned`, of
// `config`) knew: a computed attribute that the configuration leaves null planned known, or a
// block the configuration does not write, all of whose attributes are computed (a result served as
// a block, which Terraform plans as the configuration's: none).
std::vector<std::string> KnownResults(const tfplugin::value::Block& schema,
                                      const tfplugin::value::Value& config,
                                      const tfplugin::value::Value& planned);

// The display paths of the values a data source's read (`read`) wrote where its configuration
// (`configured`, ConfiguredValue) leaves them null and its schema does not compute them: read at
// apply, Terraform plans such an attribute as the configuration's null, and what refers to it is
// given null. Within the blocks and nested objects the configuration writes too (a list's elements
// by their place); a block the configuration does not write that the read fills is one.
std::vector<std::string> UncomputedResults(const tfplugin::value::Block& schema,
                                           const tfplugin::value::Value& configured,
                                           const tfplugin::value::Value& read);

// Whether the type's page names `replace_triggered_by`, in a sentence of the type or on the line
// of one of its attributes: what a user replaces its objects with where they do not follow a
// replaced parent.
bool SaysReplaceTriggeredBy(const TypeInfo& t);

// Which of `changed` (each an argument changed to a literal value in one plan, by its display
// path) the change `c` of their block did not plan: its planned value is the prior one although
// the configuration changed it. Only those of `c`'s address are judged.
std::set<std::string> PlannedNothing(const tfdriver::Change& c, const std::vector<lifecycle::Late>& changed);

}  // namespace tivrak::docsgen::unknowns
