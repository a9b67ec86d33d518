// The arguments of a type's own blocks in its example, as the walks change or empty them: what
// the example writes (Arguments), every argument a user may write (EveryArgument), what the schema
// says of each (Shape), and what the state holds at one (StoredAt).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/examples.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle {

using Json = nlohmann::ordered_json;
// A path into a configuration's JSON.
using Pointer = Json::json_pointer;

// Meta-arguments of a resource block: not the type's.
bool IsMeta(const std::string& key);
// Whether a value of the configuration as written is a literal: no reference ("${...}", as
// opposed to "$${"), no unknown input variable, no call left to evaluate.
bool IsLiteral(const Json& v);
// Whether `path` (a schema path) is an argument the platform never receives: the timeouts, and
// what the type declares so.
bool NeverReceived(const TypeInfo& t, const std::string& path);
// Whether a change of the argument at `path` (a schema path) may replace the object: the type
// declares so of it, of what holds it or of what it holds (TypeInfo::replacing), and it is not one
// the platform never receives on its own (NeverReceived), whose change sends nothing. A
// replacement of any other change is a fault.
bool MayReplace(const TypeInfo& t, const std::string& path);

// What the schema says of an argument's value: a value of its own, or what holds arguments of its
// own (a nested object, a list, set or map of them, or blocks), with its members.
struct Member;
struct Shape {
  enum class Form {
    kValue,    // a text, number, bool, or a collection of them
    kObject,   // nested attributes of one object, or an attribute of an object type
    kObjects,  // a list or set of such objects
    kMap,      // a map of them, by key
    kBlocks,   // blocks, written {"$blocks": [...]}, one element a block
  };
  Form form = Form::kValue;
  tfplugin::value::Type type{};  // kValue: the value's type
  bool required = false;         // a configuration must write it (the schema, or the catalog's facts)
  bool optional = false;
  bool computed = false;         // the platform fills it in when left out
  bool deprecated = false;       // the schema says to leave it out
  int64_t min_items = 0;         // kBlocks: how many a configuration must write
  // kObject, kObjects, kMap of an object type rather than nested attributes: a value writes every
  // member, null where it leaves one out.
  bool every_member = false;
  std::vector<Member> members{};  // the arguments of one object or block
};
struct Member {
  std::string name;
  Shape shape;
};

// Where the members of a container the example does not write go: under this key of a map the
// walk makes (its one object and first element need none).
inline constexpr const char* kMadeKey = "example";

// One argument of the type's own block, as its example writes it, or, from EveryArgument, as the
// walk writes it where the example does not.
struct Argument {
  std::string address{};  // "tivrak_x.example"
  Pointer where{};        // in the configuration's JSON
  std::string path{};     // Terraform's display form within the block: "timeouts[0].default"
  std::string schema{};   // the schema path the catalog's facts use: "timeouts.default"
  Json value{};           // as the configuration run holds it; null where the example does not write it
  bool written = true;    // the example writes it
  bool literal = true;    // written as a literal (IsLiteral): no reference, no input left unknown
  // The display path of the object or block that holds it, which the example does not write, so
  // that the walk adds it before it; empty when none.
  std::string within{};
  Shape shape{};          // EveryArgument: what the schema says of it
  Pointer in_block{};     // EveryArgument: where it is within the block's value as a state holds it
};

// Where a resource block's body is in a configuration's JSON, whichever of Terraform's JSON
// forms (objects or lists of them) holds it.
std::optional<Pointer> BodyOf(const Json& cfg, const std::string& type, const std::string& name);
// The same for a block of any kind, by its address ("tivrak_x.name", "data.tivrak_x.name").
std::optional<Pointer> BodyAt(const Json& cfg, const std::string& address);
// The literal arguments at every depth of a body (blocks, and attributes of objects or of lists
// of objects: the arguments within them), each whole where it is a value of its own (a text, a
// number, a list of them).
void ArgumentsOf(const Json& written, const Json& run, const Pointer& where, const std::string& path,
                 const std::string& schema, const std::string& address, std::vector<Argument>& out);
// The literal arguments of the example's blocks of its own type.
std::vector<Argument> Arguments(const LoadedExample& ex);
// Whether a schema path is of the toolkits' own timeouts, which the platform never receives.
bool IsTimeouts(const std::string& schema);
// The literal arguments of the block at `address` in `run` (ArgumentsOf), its timeouts aside.
std::vector<Argument> ArgumentsAt(const Json& run, const std::string& address);
// Every argument a user may write in the example's blocks of its own type (required, optional,
// optional and computed, at the top level and within blocks and nested attributes), in the
// schema's order: those the example writes (`literal` false where written as a reference or an
// unknown input), and every other (`written` false) where the walk writes it: in the first element
// of a list or of blocks the example writes, and in an object or block it does not write, which
// then comes first as an argument of its own (`shape.form` not kValue) and names itself as `within`
// of its members.
std::vector<Argument> EveryArgument(const LoadedExample& ex, const TypeInfo& t);
// The arguments a block's `body` (at `where`, of the block at `address`) writes, by the paths
// EveryArgument gives them: none that it leaves out.
std::vector<Argument> WrittenArguments(const TypeInfo& t, const Json& body, const Pointer& where,
                                       const std::string& address);
// Whether the type's schema has a top-level argument (an attribute or a block) named `name`.
bool Serves(const TypeInfo& t, const std::string& name);
// The arguments that a rule of the type's across attributes (conflicting, at most or exactly one
// of them) says are not set together with `schema`, as schema paths.
std::vector<std::string> ConflictingWith(const TypeInfo& t, const std::string& schema);
// A schema path's facts, if the catalog knows any.
const AttrFacts* FactsOf(const TypeInfo& t, const std::string& schema);
// The value a state holds at an argument (null when it holds none there), as JSON.
Json StoredAt(const tfdriver::Driver& d, const Argument& a);
// The same in an object's value (a plan's prior, as its refresh read it).
Json StoredAt(const tfplugin::value::Value& object, const Argument& a);
// Whether an object's value (as a plan holds it) holds `a`, or anything within it, unknown.
bool UnknownAt(const tfplugin::value::Value& object, const Argument& a);

}  // namespace tivrak::docsgen::lifecycle
