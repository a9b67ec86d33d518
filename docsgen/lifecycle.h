// The pieces of the registry-driven walks of a resource type's life (the lifecycle sweep and the
// walks beside it): what a walk checks of a run, the arguments of a type's own blocks in its
// example, the values a changed argument takes, the plug-in a walk plays against, and the tables of
// the steps a type cannot pass, which fail once an entry no longer applies.
#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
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

// One argument of the type's own block, as its example writes it.
struct Argument {
  std::string address;    // "tivrak_x.example"
  Pointer where;          // in the configuration's JSON
  std::string path;       // Terraform's display form within the block: "timeouts[0].default"
  std::string schema;     // the schema path the catalog's facts use: "timeouts.default"
  Json value;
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

// ---- the changed values ----

// A value other than `v` that the attribute's kind and the checks the catalog knows of take.
std::optional<Json> Derived(const Json& v, const AttrFacts* f);

// The values a type's second configuration (docsgen/changes/<type>.tf) gives its arguments where
// no derived value is valid or meaningful, by the block's address and the argument's display path.
using Given = std::map<std::pair<std::string, std::string>, Json>;
Given SecondConfiguration(const std::string& type, std::string* problem);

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
// every error the provider's, at the argument or at the object, on a type that declares a rule
// about it.
bool RefusedByRule(const tfdriver::RunResult& r, const Argument& a, const TypeInfo& t, bool sent);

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
