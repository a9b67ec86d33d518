// The steps of the walks where values are known only after apply, as a user meets them: one
// object's result passed into another through Terraform's `terraform_data` (whose `output` is
// unknown until applied), a neighbour replaced or changed in the same apply, a data source read at
// apply because what it depends on changes. Each is a unit over a type's example: what it writes
// into the configuration, and how it judges a run. The walks that play them are on the walks'
// runner (docsgen/walk.h): unknowns_walk_test.cpp for a resource type, read_at_apply_walk_test.cpp
// for a data source.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"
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

// Whether a schema path is of the toolkits' own timeouts, which no walk here gives unknown.
bool IsTimeouts(const std::string& schema);
// The data source at `address` as the configuration names it: "data.tivrak_x.name".
std::string DataAddress(const std::string& address);
// The literal arguments of the block at `address` in `run` (lifecycle::ArgumentsOf), its timeouts
// aside.
std::vector<Argument> ArgumentsAt(const Json& run, const std::string& address);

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
Json WithReadAtApply(Json cfg, const std::string& address, const std::vector<Late>& args,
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

// The value `cfg` gives the block at `address` ("tivrak_x.name", "data.tivrak_x.name") of schema
// `block`, each reference in it unknown: the configuration a plan sends the plug-in. Null where
// `cfg` holds no such block.
tfplugin::value::Value ConfiguredValue(const Json& cfg, const std::string& address, const tfplugin::value::Block& block);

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
std::set<std::string> PlannedNothing(const tfdriver::Change& c, const std::vector<Late>& changed);

}  // namespace tivrak::docsgen::unknowns
