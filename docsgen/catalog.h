// Every type the plug-in serves, as its reference pages and the example checks need it: the
// schema from the plug-in's own GetProviderSchema answer (read through the test driver, as
// Terraform reads it), the product family from the sub-provider that declares the type (the
// products' own words on what they are come along), and what
// the toolkits know beyond the protocol schema (defaults, the values a one-of validator accepts,
// the rules across attributes, whether a resource can be imported, what a data source answers
// when nothing matches).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/result.h"
#include "main/products.h"
#include "tfplugin/value/destroys.h"
#include "tfplugin/value/document.h"
#include "tfplugin/value/import_id.h"
#include "tfplugin/value/import_stores.h"
#include "tfplugin/value/nothing_matches.h"
#include "tfplugin/value/rules.h"
#include "tfplugin/value/schema.h"

namespace tivrak::docsgen {

enum class Kind { kResource, kDataSource, kAction };
// One past the last kind: the size of a table by kind.
inline constexpr size_t kKinds = static_cast<size_t>(Kind::kAction) + 1;

// "resources", "data-sources", "actions": the folder of pages and examples.
std::string_view KindFolder(Kind k);
// The folder of the example of the type `name` of kind `k` under `examples_root`
// (examples/resources/tivrak_x): the one place its path is spelt.
std::filesystem::path ExampleDir(const std::filesystem::path& examples_root, Kind k, const std::string& name);
// "resource.tf", "data-source.tf", "action.tf".
std::string_view ExampleFile(Kind k);
// "Resource", "Data Source", "Action".
std::string_view KindTitle(Kind k);

// What the schema does not say about one attribute.
struct AttrFacts {
  std::string default_value;         // as a literal ("\"STAGING\"", "true", "20m"); empty when none
  std::vector<std::string> allowed;  // values a one-of validator accepts
  bool allowed_elements = false;     // `allowed` applies to each element of a collection
  std::string accepts;               // what else a check takes, as its own sentence; empty when nothing
  // The text of a member of an object type, which the protocol schema has no place for: the
  // schema-map toolkit serves a computed-only block as an attribute of an object type.
  std::string description;
  // What its checks and the type's rules about it alone hold it to (a range, a length, a pattern,
  // a rule), each a sentence; a page leaves out one the description already says.
  std::vector<std::string> limits;
  bool required_to_create = false;   // Optional, but a create refuses it left out
  bool required = false;             // Optional in the schema, but refused left out: a required one
  // A change of it replaces the object, as the schema declares (the schema-map toolkit's ForceNew,
  // a typed RequiresReplace): its line says so from that declaration alone.
  bool forces_replacement = false;
  // The value that clears it where leaving it out keeps the platform's (value::Stated::ClearedBy).
  std::string cleared_by;
  // What sends it, never sent on its own (value::Stated::With): a change of these sends the request
  // anew, so where leaving it out keeps the platform's value, it keeps it until then.
  std::vector<std::string> sent_with;
};

// A rule across attributes that decides whether a configuration is valid. Paths are schema
// paths, blocks and nested attributes joined with "." ("rule.port").
struct Rule {
  enum class Kind {
    kConflicting,       // paths[0] is not set together with any of the others
    kAtMostOne,         // at most one of the paths is set
    kExactlyOne,        // exactly one of the paths is set
    kAtLeastOne,        // at least one of the paths is set
    kRequiredTogether,  // all of the paths or none
    kAlsoRequires,      // when paths[0] is set, so is each of the others
    kDeclared,          // a rule the type declares (tfplugin/value/rules.h): it words itself
  };
  Kind kind = Kind::kConflicting;
  std::vector<std::string> paths;
  // kDeclared: the rule's sentence, and what the line of each of its paths says of it.
  std::string sentence{};
  std::map<std::string, std::string> mentions{};
  bool operator==(const Rule&) const = default;
};

// How TypeInfo::unstated names a check of the whole configuration.
inline constexpr std::string_view kWholeConfiguration = "a check of the whole configuration";

struct TypeInfo {
  Kind kind = Kind::kResource;
  std::string name;     // "tivrak_reportinggroups_group"
  std::string family;   // the product family
  std::string package;  // the product's folder
  tfplugin::value::Schema schema;
  // By attribute path, blocks and nested attributes joined with ".": "rule.port".
  std::map<std::string, AttrFacts> facts;
  std::vector<Rule> rules;  // each once, in the order the schema declares them
  // The rules the type declares (tfplugin/value/rules.h), as it declares them, for a walk that
  // breaks each; and whether they read a zero value as not set, as the schema-map toolkit does.
  tfplugin::value::Rules declared;
  // The rules attributes' plan modifiers state (what cannot change once created), which the type's
  // refusals may be placed by beside `declared`.
  tfplugin::value::Rules stated_by_attributes;
  bool zero_is_unset = false;
  bool importable = false;  // resources only
  // Resources only: what an import stores that a configuration must match.
  tfplugin::value::ImportStores import_stores;
  // Resources that import: what the import ID is made of. `import_id.Form()` is the page's
  // import form, `import_id.Of(state)` the ID of the object a state holds (the state as stored,
  // decoded with `schema`), which imports it again; nullopt when that state cannot give one.
  tfplugin::value::ImportID import_id;
  tfplugin::value::NothingMatches nothing_matches;  // data sources only: what the read answers then
  tfplugin::value::Destroys destroys;  // resources only: what a destroy does on the platform
  std::vector<std::string> stated;  // what the type does beyond its schema's checks, each a sentence
  // Resources only: the arguments the platform never receives on their own (value::Stated::NeverSent),
  // as schema paths; the timeouts besides, which no toolkit sends.
  std::vector<std::string> never_sent;
  // The arguments an import stores a value for all the same (value::Stated::StoredByImport), by
  // schema path.
  std::vector<std::string> stored_by_import;
  // Of those, the ones a change of others sends (an activation's note, with its version), by schema
  // path: what sends each (value::Stated::With).
  std::map<std::string, std::vector<std::string>> sent_with;
  // Resources only: the arguments whose change may replace the object, as schema paths: the
  // schema-map toolkit's ForceNew, a typed modifier that replaces (RequiresReplace,
  // RequiresReplaceIf), and what a plan step of the type's replaces (value::Stated::Replaces). A
  // change of any other argument replaces nothing.
  std::vector<std::string> replacing;
  // Resources only: the arguments whose configured value a plan keeps out where the state holds
  // none, as an import that cannot read them back leaves them (value::Stated::Unplanned), as
  // schema paths.
  std::vector<std::string> unplanned;
  // The arguments that hold a JSON document of a record the type declares (value::Stated::Record),
  // by schema path: the members a user may write in it.
  std::map<std::string, std::function<tfplugin::value::Document()>> documents;
  // Resources only: the arguments that name another managed object by what its replacement keeps
  // (value::Stated::NamesByWhatAReplacementKeeps), as schema paths, each with that object's type.
  std::map<std::string, std::string> names_kept;
  // The checks that refuse configuration without saying what they hold it to (an attribute's
  // validator by its path, a check of the whole configuration after kWholeConfiguration), which
  // its page therefore cannot state.
  std::vector<std::string> unstated;

  // The name without "tivrak_": the page's file name.
  std::string ShortName() const;
  // Resources that import: the top-level arguments whose values the configuration Terraform
  // generates from an import (`terraform plan -generate-config-out`) leaves out, which a user fills
  // in: the sensitive ones and those that hold a sensitive argument (written null or empty), and
  // those the platform never returns (never sent and not stored by an import, or what the import
  // stores nothing for), but the timeouts. In name order.
  std::vector<std::string> LeftOutWhenGenerated() const;
  // Of those, the ones an import leaves null because the platform never returns them, but those
  // that are or hold a secret: what that configuration then writes `null`.
  std::vector<std::string> UnreadWhenImported() const;
};

// Whether a block's or nested object's members hold a sensitive attribute, at any depth.
bool HoldsSensitive(const std::vector<tfplugin::value::Attribute>& attributes,
                    const std::vector<tfplugin::value::NestedBlock>& blocks);

struct Catalog {
  tfplugin::value::Schema provider;
  std::map<std::string, AttrFacts> provider_facts;  // the provider block's defaults and ranges
  std::vector<Rule> provider_rules;
  std::vector<TypeInfo> types;  // resources, then data sources, then actions, each by name
  std::vector<entry::Product> products;  // the products served, in their order

  const TypeInfo* Find(Kind kind, std::string_view name) const;
  // What the product of `package` is; empty for none.
  std::string_view Summary(std::string_view package) const;
};

// Serves `products` as the plug-in serves them and reads their answer.
Result<Catalog> BuildCatalog(const std::vector<entry::Product>& products);

// The product that declares each type, from the type names alone (no schema is built).
std::map<std::pair<Kind, std::string>, entry::Product> Owners(const std::vector<entry::Product>& products);

// How the provider's default retry policy spends its time on a GET that never succeeds.
struct RetryTimes {
  int attempts = 0;        // the first and every retry
  Duration waits{};        // all the waits between them together
  Duration connect{};      // an attempt whose connection is never accepted ends after this
  Duration stall{};        // an attempt that receives nothing ends after this
};
RetryTimes DefaultRetryTimes();

}  // namespace tivrak::docsgen
