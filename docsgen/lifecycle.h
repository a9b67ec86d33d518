// The pieces of the registry-driven walks of a resource type's life (the lifecycle sweep and the
// walks beside it): what a walk checks of a run, the arguments of a type's own blocks in its
// example, the values a changed argument takes, the plug-in a walk plays against, and the tables of
// the steps a type cannot pass, which fail once an entry no longer applies.
#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "testing/productprovider/product_provider.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle {

using Json = nlohmann::ordered_json;
// A path into a configuration's JSON.
using Pointer = Json::json_pointer;

// ---- what the walks check ----

// A run's report when it failed; empty when it did not.
std::string Failed(const tfdriver::RunResult& r);
// No object is left in state.
std::string NothingLeft(const tfdriver::RunResult& r, const tfdriver::Driver& d);
// A plan with nothing to do, as a failure's text.
std::string NotEmpty(const tfdriver::RunResult& r, std::string_view what);
// Whether `path` (a schema path) is an argument the platform never receives: the timeouts, and
// what the type declares so.
bool NeverSent(const TypeInfo& t, const std::string& path);

// ---- the arguments of the type's own blocks ----

// Meta-arguments of a resource block: not the type's.
bool IsMeta(const std::string& key);
// Whether a value of the configuration as written is a literal: no reference ("${...}", as
// opposed to "$${"), no unknown input variable, no call left to evaluate.
bool IsLiteral(const Json& v);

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
// Every argument a user may write in the example's blocks of its own type (required, optional,
// optional and computed, at the top level and within blocks and nested attributes), in the
// schema's order: those the example writes (`literal` false where written as a reference or an
// unknown input), and every other (`written` false) where the walk writes it: in the first element
// of a list or of blocks the example writes, and in an object or block it does not write, which
// then comes first as an argument of its own (`shape.form` not kValue) and names itself as `within`
// of its members.
std::vector<Argument> EveryArgument(const LoadedExample& ex, const TypeInfo& t);
// The arguments that a rule of the type's across attributes (conflicting, at most or exactly one
// of them) says are not set together with `schema`, as schema paths.
std::vector<std::string> ConflictingWith(const TypeInfo& t, const std::string& schema);
// A schema path's facts, if the catalog knows any.
const AttrFacts* FactsOf(const TypeInfo& t, const std::string& schema);
// The value a state holds at an argument (null when it holds none there), as JSON.
Json StoredAt(const tfdriver::Driver& d, const Argument& a);

// ---- the changed values ----

// A value other than `v` that the attribute's kind and the checks the catalog knows of take.
std::optional<Json> Derived(const Json& v, const AttrFacts* f);
// A value other than `v` of a text that holds references or inputs ("${...}"): its literal part
// changed as Derived changes a text (a JSON document's member, a word of a name), the references
// kept where they stand. None when the text is nothing but references.
std::optional<Json> DerivedAround(const Json& v, const AttrFacts* f);
// A JSON document's text parsed, its references ("${...}") standing as texts of marks that no
// change touches; discarded when it is no document.
Json DocumentOf(const std::string& text);
// A value for an argument the example does not write, from its kind and the catalog's facts:
// another than the one the platform stored (`stored`, null for none); an object or block with its
// required members made so, each given by `given` where it names the member's display path.
// None where the kind and facts give none. `guessed` is set where a part of it came from the kind
// alone (a word, the number 1), not from the platform's value, the allowed values or `given`: a
// refusal of such a value says only that the guess was wrong.
std::optional<Json> Made(const Argument& a, const TypeInfo& t, const Json& stored,
                         const std::map<std::string, Json>& given = {}, bool* guessed = nullptr);

// What a change changes: the first value of `changed` (a text, number or bool, at any depth, a
// JSON document's members included) that differs from `before`, with the name it goes by there
// (the member's key, else `name`, the argument's).
struct Needle {
  Json value;
  std::string name;
  Json was{};  // the text it replaces, where it replaces one: its changed word is what a write carries
};
Needle ChangedPart(const Json& before, const Json& changed, const std::string& name);
// Whether a write carries the changed value: in its body (a JSON document's member, or its text),
// its path, its query or its headers (a contract, a media type's version), in the forms a type
// sends a value in: a text in any letter case, or without its platform prefix ("grp_12345" as
// 12345), or where it replaces a text only its changed word ("downloads2" of
// "downloads2.example.com", sent as a prefix and a suffix), a time in any of its RFC 3339
// spellings; a number as a number, or as a text, a path's segment or a query's value of its
// digits (a platform prefix before them); a bool as a member of the body, or a query's value, named as the argument or the
// document's member is (in any spelling: `enable_mfa`, `enableMfa`, `isEnableMfa`), since a body
// holds many a bool, or any of that value where none is named so, or as the request it picks (a
// write to a path named as it, "/lock").
bool Carries(const std::vector<fakeplatform::RecordedRequest>& writes, const Needle& needle);
// The requests since the `since`-th that wrote: every one but the reads.
std::vector<fakeplatform::RecordedRequest> WritesOf(const fakeplatform::FakePlatform& fp, size_t since);

// The values a type's second configuration (docsgen/changes/<type>.tf) gives its arguments where
// no derived value is valid or meaningful, by the block's address and the argument's display path.
using Given = std::map<std::pair<std::string, std::string>, Json>;
Given SecondConfiguration(const std::string& type, std::string* problem);
// The same by the paths EveryArgument gives the type's arguments, every argument the file writes
// (one the schema does not hold too, by its name).
Given SecondConfiguration(const TypeInfo& t, std::string* problem);

// ---- a type to walk ----

// A served resource type's example, loaded as a walk plays it (the input variables given by
// InputFor), with its second configuration.
struct Walked {
  const TypeInfo* type = nullptr;
  Example example;
  LoadedExample loaded;
  Given given;
};
// The type ready to walk, or why it is not: not served, its product without a fake, no example,
// or an example or second configuration that does not load.
Result<Walked> LoadForWalk(const std::string& type);

// ---- the platform ----

// One plug-in and platform per set of products for the process: its schema is built once, and
// each type gets a new model of its product on it (Renew).
Planning& SweepPlanning(const Packages& packages);
// The requests since the `since`-th that wrote: every one but the reads.
size_t WritesSince(const fakeplatform::FakePlatform& fp, size_t since);
// One plug-in and platform per set of products, as SweepPlanning's, that fails no test on a
// refusal no declared rule made, of a plan, a create, an update or a data source's read: it
// keeps it for TakeHeard.
Planning& HeardPlanning(const Packages& packages);
// The refusals the HeardPlanning plug-ins kept since the last call.
std::vector<testing::productprovider::Refusal> TakeHeard();
// Why the first of `heard` that the configuration alone explains was refused (Refusal::
// Unexplained, with its type, step and message); empty when none.
std::string UnexplainedOf(const std::vector<testing::productprovider::Refusal>& heard);
// The top-level attributes a rule is about: its paths, and what its sentence names in backticks.
std::set<std::string> RuleIsAbout(const Rule& rule);
// Whether what a destroy of the type's own objects sent (`sent`, in order) is what the type
// declares its destroy does: nothing that writes where it only forgets, a DELETE where it deletes
// (a write where it deletes by a request of the platform's own), a write where it deactivates or
// writes defaults. How it differs, as a failure's text; empty when it does not.
std::string DestroyedAsDeclared(const tfplugin::value::Destroys& declared,
                                const std::vector<fakeplatform::RecordedRequest>& sent);
// The destroy of what `d` holds under `cfg`: the type's own objects first, alone, with what that
// sent held to the declaration (DestroyedAsDeclared), then the other objects of its example (the
// parents it makes). A failure's text; empty when both succeed and leave nothing in the state.
std::string DestroyOwnFirst(tfdriver::Driver& d, const fakeplatform::FakePlatform& fp, const std::string& cfg,
                            const TypeInfo& t);
// Whether a refused change is a declared rule's refusal of the changed argument: nothing sent,
// every error the provider's, at the argument's object, marked as a declared rule's
// (tfdriver::Problem::by_rule).
bool RefusedByRule(const tfdriver::RunResult& r, const Argument& a, const TypeInfo& t, bool sent);

// ---- the gone warning's name ----

// An import ID ("prp_1:STAGING:ctr_C-1", its parts split at ":", "," and "#") cut after its first
// `parts` parts; the whole ID where it has no more.
std::string Leading(const std::string& id, size_t parts);
// How many parts of an import ID's form ("PROPERTY_ID:NETWORK[:CONTRACT_ID]") lead before the
// first one an ID may leave out.
size_t RequiredParts(const std::string& form);
// The spellings of an import ID that name its object: each part with or without its platform
// prefix ("prp_1:STAGING" also as "1:STAGING").
std::vector<std::string> Spellings(const std::string& id);
// Whether `text` holds `id` whole: not inside a longer ID ("v-2#example.com#example.com" does not
// name "example.com"), though a sentence may end after it.
bool HoldsWhole(std::string_view text, const std::string& id);
// A warning that says an object is gone: "not found", in any letter case, in its summary or
// detail, as every base's gone warning (common::gone::Warning) and some types' own texts say.
bool SaysGone(const tfdriver::Problem& w);
// What the gone warning names each of the objects at `addresses` in `d`'s state by: the import ID
// its type's declaration forms from that state (the `id` of a type that is not imported); empty
// where none is formed.
std::map<std::string, std::string> GoneNames(const TypeInfo& t, const tfdriver::Driver& d,
                                             const std::vector<std::string>& addresses);
// Whether each object (`names`, by address: GoneNames) has, among `warnings` (a refresh's on a
// platform that no longer holds it), one at its address that says it is gone and names it as the
// user imports it again, the name whole in any of its spellings. The types whose warning names
// less, for good, are judged against their entries in a table of their own (Judge): a failure's
// text, an entry that no longer applies among them; empty when it holds or fails as an entry says.
std::string GoneNamed(const TypeInfo& t, const std::vector<tfdriver::Problem>& warnings,
                      const std::map<std::string, std::string>& names);

// ---- the steps a type cannot pass ----

// A step a type fails, and why; `at` names the step as the walk does ("change of name").
struct Exception {
  std::string at;
  const char* reason;
};
using Exceptions = std::multimap<std::string, Exception>;

// A type's failures, by the step's name, judged against its entries in `cannot` (for good) and
// `pending` (a fault still to mend): `wrong` holds what fails without an entry and every entry
// that no longer fails ("passes ... now: remove its ... entry"), `excepted` what the entries
// cover, with how each fails, for whoever mends it.
struct Judged {
  std::string wrong, excepted;
};
Judged Judge(const std::string& type, std::map<std::string, std::string> failed, const Exceptions& cannot,
             const Exceptions& pending);

// The served resource types in an order that gives each of gtest's shards the types of few
// products: shards take every n-th case, and each product set's plug-in is built once per process,
// so the types of one product go to one shard as far as they fill it.
std::vector<std::string> ShardedByProduct();
// The same over the served types of every kind in `kinds`, the types of one product together
// whatever their kind.
std::vector<std::pair<Kind, std::string>> ShardedByProduct(const std::vector<Kind>& kinds);

}  // namespace tivrak::docsgen::lifecycle
