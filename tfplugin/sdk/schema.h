// Schema maps: attributes and nested blocks of schema-map resources, data sources and the provider
// block, declared as tables; an attribute's plan-time rules sit on its row:
//
//   {"contract_id", sdk::String().Required().ForceNew().Stored(WithPrefix("ctr_"))
//                       .Description("The contract ID")},   // WithPrefix: provider/core/common/tf
//   {"version", sdk::Int().Computed().UnknownOnChange({"rules", "name"})},
//   {"rule", sdk::ListOf(sdk::Block({{"port", sdk::Int().Optional().Default(80)}})).Optional().MaxItems(1)},
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/clock.h"
#include "base/context.h"
#include "base/result.h"
#include "tfplugin/sdk/val.h"
#include "tfplugin/value/nothing_matches.h"
#include "tfplugin/value/path.h"
#include "tfplugin/value/rules.h"
#include "tfplugin/value/schema.h"
#include "tfplugin/value/import_id.h"
#include "tfplugin/value/destroys.h"
#include "tfplugin/value/import_stores.h"
#include "tfplugin/value/stated.h"

namespace tivrak::tfplugin::sdk {

using Diagnostics = value::Diagnostics;
using Diagnostic = value::Diagnostic;

class ResourceData;
class ResourceDiff;
struct Resource;

enum class Type { kInvalid, kBool, kInt, kFloat, kString, kList, kSet, kMap };

// How a nested-block list or set appears in configuration.
enum class ConfigMode { kAuto, kBlock, kAttr };

// The stored form of a configured value (prefixes added, names normalised).
using StateFunc = std::function<std::string(const Val&)>;
// Called once per differing flattened key beneath the attribute; true keeps the old value.
using DiffSuppressFunc =
    std::function<bool(std::string_view key, std::string_view old_value, std::string_view new_value, const ResourceData& d)>;

// The stored form of a configured text (an ID without or with its prefix, a code in upper case):
// what the state keeps, and the comparison under which a prior text in another form plans no
// change. The helpers that make them are in provider/core/common/tf; a form may carry a
// comparison of its own (`f.same = ...`). A row states its form once: `.Stored(form)`, or the
// half of one that `.StateFunc(f)` or `.DiffSuppress(f)` is; a second one on the row, at any
// depth, is refused when the provider is made, since it would silently replace half of the first.
struct StoredForm {
  sdk::StateFunc state{};  // empty: the text as written
  DiffSuppressFunc same{};
};

// When an update plans a computed attribute (or the ID) as known only after apply, because the
// apply gives it anew: a change of any of `keys`, or, with `any_update`, of any attribute the
// configuration sets other than `keys`. A create plans it unknown anyway.
struct UnknownOn {
  std::vector<std::string> keys{};
  bool any_update = false;
  bool empty() const { return keys.empty() && !any_update; }
};

struct ValidateResult {
  std::vector<std::string> warnings;
  std::vector<Error> errors;
};
// A value validator: `key` names the attribute in messages.
using ValidateFunc = std::function<ValidateResult(const Val& v, std::string_view key)>;
using ValidateDiagFunc = std::function<Diagnostics(const Val& v, const value::AttributePath& path)>;
// What a schema stores from either kind.
using Validator =
    std::function<Diagnostics(const Val& v, const std::string& key, const value::AttributePath& path)>;

struct Schema {
  Type type = Type::kInvalid;
  bool optional = false;
  bool required = false;
  bool computed = false;
  bool force_new = false;
  bool sensitive = false;
  bool diff_suppress_on_refresh = false;
  std::string description;
  std::string deprecated;  // deprecation message; empty when not deprecated
  std::optional<Val> default_value;
  sdk::StateFunc state_func;
  DiffSuppressFunc diff_suppress_func;
  Validator validator;  // from Validate
  // Element of a list, set or map: a primitive schema or a nested block.
  std::shared_ptr<const Schema> elem_schema;
  std::shared_ptr<const Resource> elem_resource;
  int max_items = 0;
  int min_items = 0;
  HashFunc set_func;  // custom set identity; the default hashes the element's contents
  std::vector<std::string> conflicts_with;
  std::vector<std::string> exactly_one_of;
  std::vector<std::string> at_least_one_of;
  ConfigMode config_mode = ConfigMode::kAuto;
  // Top-level computed attributes of a resource: when an update plans them unknown. A value the
  // configuration sets is left as planned.
  UnknownOn unknown_on;
  // A list of blocks whose blocks stand in the prior's order by a key: the attribute that pairs a
  // configured block with the prior block it stands for (MatchedBy).
  std::string matched_by;
  // A list of primitive values whose order means nothing (InAnyOrder).
  bool any_order = false;
  // A diff suppression that holds whatever the new value is, so it holds for a value known only
  // at apply too (FixedOnceStored).
  bool suppresses_unknown = false;
  // Set when the row states a second stored form: the setter that did.
  const char* stored_twice = nullptr;

  // Fluent setters for table-like declarations. On a temporary (the usual chain) each moves the
  // schema on; on a named schema it returns a changed copy.
  Schema Required() && { required = true; return std::move(*this); }
  Schema Required() const& { return Schema(*this).Required(); }
  Schema Optional() && { optional = true; return std::move(*this); }
  Schema Optional() const& { return Schema(*this).Optional(); }
  Schema Computed() && { computed = true; return std::move(*this); }
  Schema Computed() const& { return Schema(*this).Computed(); }
  Schema ForceNew() && { force_new = true; return std::move(*this); }
  Schema ForceNew() const& { return Schema(*this).ForceNew(); }
  Schema Sensitive() && { sensitive = true; return std::move(*this); }
  Schema Sensitive() const& { return Schema(*this).Sensitive(); }
  Schema Description(std::string d) && { description = std::move(d); return std::move(*this); }
  Schema Description(std::string d) const& { return Schema(*this).Description(std::move(d)); }
  Schema Deprecated(std::string msg) && { deprecated = std::move(msg); return std::move(*this); }
  Schema Deprecated(std::string msg) const& { return Schema(*this).Deprecated(std::move(msg)); }
  Schema Default(Val v) && { default_value = std::move(v); return std::move(*this); }
  Schema Default(Val v) const& { return Schema(*this).Default(std::move(v)); }
  // The stored form of the row (StoredForm): its state func and its comparison together, or one
  // of the two alone.
  Schema Stored(StoredForm f) && {
    Stating(".Stored");
    state_func = std::move(f.state);
    diff_suppress_func = std::move(f.same);
    return std::move(*this);
  }
  Schema Stored(StoredForm f) const& { return Schema(*this).Stored(std::move(f)); }
  Schema StateFunc(sdk::StateFunc f) && {
    Stating(".StateFunc");
    state_func = std::move(f);
    return std::move(*this);
  }
  Schema StateFunc(sdk::StateFunc f) const& { return Schema(*this).StateFunc(std::move(f)); }
  Schema DiffSuppress(DiffSuppressFunc f) && {
    Stating(".DiffSuppress");
    diff_suppress_func = std::move(f);
    return std::move(*this);
  }
  Schema DiffSuppress(DiffSuppressFunc f) const& { return Schema(*this).DiffSuppress(std::move(f)); }
  Schema UnknownOnChange(std::vector<std::string> keys) && {
    unknown_on = {std::move(keys), false};
    return std::move(*this);
  }
  Schema UnknownOnChange(std::vector<std::string> keys) const& { return Schema(*this).UnknownOnChange(std::move(keys)); }
  // On any update, or any but one that changes only `except`.
  Schema UnknownOnUpdate(std::vector<std::string> except = {}) && {
    unknown_on = {std::move(except), true};
    return std::move(*this);
  }
  Schema UnknownOnUpdate(std::vector<std::string> except = {}) const& {
    return Schema(*this).UnknownOnUpdate(std::move(except));
  }
  Schema DiffSuppressOnRefresh() && { diff_suppress_on_refresh = true; return std::move(*this); }
  Schema DiffSuppressOnRefresh() const& { return Schema(*this).DiffSuppressOnRefresh(); }
  // The one validator slot takes either kind: a value validator sees the flattened key
  // ("rule.0.port"), a diagnostics validator the attribute path.
  Schema Validate(ValidateFunc f) && { validator = WithKey(std::move(f)); return std::move(*this); }
  Schema Validate(ValidateFunc f) const& { return Schema(*this).Validate(std::move(f)); }
  Schema Validate(ValidateDiagFunc f) && { validator = WithPath(std::move(f)); return std::move(*this); }
  Schema Validate(ValidateDiagFunc f) const& { return Schema(*this).Validate(std::move(f)); }
  Schema MaxItems(int n) && { max_items = n; return std::move(*this); }
  Schema MaxItems(int n) const& { return Schema(*this).MaxItems(n); }
  Schema MinItems(int n) && { min_items = n; return std::move(*this); }
  Schema MinItems(int n) const& { return Schema(*this).MinItems(n); }
  Schema Hash(HashFunc f) && { set_func = std::move(f); return std::move(*this); }
  Schema Hash(HashFunc f) const& { return Schema(*this).Hash(std::move(f)); }
  Schema ConflictsWith(std::vector<std::string> k) && { conflicts_with = std::move(k); return std::move(*this); }
  Schema ConflictsWith(std::vector<std::string> k) const& { return Schema(*this).ConflictsWith(std::move(k)); }
  Schema ExactlyOneOf(std::vector<std::string> k) && { exactly_one_of = std::move(k); return std::move(*this); }
  Schema ExactlyOneOf(std::vector<std::string> k) const& { return Schema(*this).ExactlyOneOf(std::move(k)); }
  Schema AtLeastOneOf(std::vector<std::string> k) && { at_least_one_of = std::move(k); return std::move(*this); }
  Schema AtLeastOneOf(std::vector<std::string> k) const& { return Schema(*this).AtLeastOneOf(std::move(k)); }
  // A block list whose order means nothing: the plan holds the configured blocks in the prior
  // value's order, each where the prior block with the same `key` stood, and those the prior lacks
  // after them in the configuration's order. The arrangement rests on the keys alone, so the plan
  // at apply, with every value known, arranges them as the first plan did (a block whose key is
  // not yet known pairs with none).
  //
  // Where a key is known only at apply and the prior holds a key the configuration does not (the
  // unknown one may be it), where each block then stands is not known either: from the first place
  // that could change on, each block is planned with every value known only at apply, which
  // agrees with whichever arrangement the plan at apply gives.
  // Only a list of blocks is matched so (RefuseMisdeclaredRows refuses it elsewhere).
  Schema MatchedBy(std::string key) && {
    matched_by = std::move(key);
    return std::move(*this);
  }
  Schema MatchedBy(std::string key) const& { return Schema(*this).MatchedBy(std::move(key)); }
  // The same for a list of texts or numbers whose order means nothing (compared as a set by the
  // attribute's diff suppression): each configured element is planned where the same element
  // stood in the prior value.
  Schema InAnyOrder() && { any_order = true; return std::move(*this); }
  Schema InAnyOrder() const& { return Schema(*this).InAnyOrder(); }
  // Taken from the configuration only when the object is made: once the state holds a value, a
  // change of the configured one plans nothing, a value known only at apply neither (it is never
  // read as a change, which a replacement would follow).
  Schema FixedOnceStored() && {
    Stating(".FixedOnceStored");
    diff_suppress_func = [](std::string_view, std::string_view old_value, std::string_view, const ResourceData&) {
      return !old_value.empty();
    };
    suppresses_unknown = true;
    return std::move(*this);
  }
  Schema FixedOnceStored() const& { return Schema(*this).FixedOnceStored(); }
  // Lets a block list also be written as a list of objects (`x = [{...}]`).
  Schema AttrMode() && { config_mode = ConfigMode::kAttr; return std::move(*this); }
  Schema AttrMode() const& { return Schema(*this).AttrMode(); }

  static Validator WithKey(ValidateFunc f);
  static Validator WithPath(ValidateDiagFunc f);

  bool IsBlock() const { return elem_resource != nullptr; }
  bool IsCollection() const { return type == Type::kList || type == Type::kSet || type == Type::kMap; }
  // The set identity used for this list/set: the custom one or the default content hash.
  HashFunc SetHash() const;
  // The zero value Get returns for an unset attribute.
  Val Zero() const;

 private:
  void Stating(const char* setter) {
    if ((state_func || diff_suppress_func) && stored_twice == nullptr) stored_twice = setter;
  }
};

using SchemaMap = std::map<std::string, Schema>;

Schema String();
Schema Int();
Schema Bool();
Schema Float();
Schema ListOf(Schema elem);
Schema ListOf(Resource block);
Schema SetOf(Schema elem);
Schema SetOf(Resource block);
Schema MapOf(Schema elem);  // map of strings unless the element says otherwise
Resource Block(SchemaMap fields);

// Resource code receives the provider's meta value (set by the provider's configure step).
using Meta = std::any;
using CrudFunc = std::function<Diagnostics(const Context& ctx, ResourceData& d, const Meta& meta)>;
using CustomizeDiffFunc = std::function<Status(const Context& ctx, ResourceDiff& d, const Meta& meta)>;
// Raw stored state (a JSON object) of one schema version to the next.
using StateUpgradeFunc = std::function<Result<nlohmann::json>(const Context& ctx, nlohmann::json raw, const Meta& meta)>;
using RawConfigValidateFunc = std::function<Diagnostics(const Context& ctx, const value::Value& config)>;
// Fills `d` (whose ID is the import ID) for the Read that follows the import.
using ImportFunc = std::function<Status(const Context& ctx, ResourceData& d, const Meta& meta)>;

struct StateUpgrader {
  int version = 0;  // the version this step upgrades from
  StateUpgradeFunc upgrade{};
};

struct Importer {
  ImportFunc state_context{};  // empty = pass-through: the import ID becomes the ID
};
Importer PassthroughImporter();

// Declared operation timeouts; declaring any adds the `timeouts` block with exactly these keys.
struct ResourceTimeout {
  std::optional<Duration> create{}, read{}, update{}, delete_{}, default_{};
};

inline constexpr Duration kDefaultTimeout = std::chrono::minutes(20);

struct Resource {
  SchemaMap schema{};
  // Builds `schema` at the first call that needs it, in place of declaring it up front: a large
  // schema then costs nothing before the handshake. For the types a provider serves; nested
  // blocks declare `schema`.
  std::function<SchemaMap()> schema_func{};
  int schema_version = 0;
  std::vector<StateUpgrader> state_upgraders{};
  CrudFunc create{};
  CrudFunc read{};
  CrudFunc update{};
  CrudFunc delete_{};
  std::optional<Importer> importer{};
  // Runs first; then the attributes' UnknownOn rules and `id_unknown_on` are applied to what it
  // planned.
  CustomizeDiffFunc customize_diff{};
  // When an update plans a new implicit ID (one made from attributes an update changes, or the
  // number of a new activation).
  UnknownOn id_unknown_on{};
  std::optional<ResourceTimeout> timeouts{};
  std::vector<RawConfigValidateFunc> validate_raw_resource_config_funcs{};
  // Run beside them, but what they report is only ever a warning: they refuse nothing, so no rule
  // of them is the page's to state.
  std::vector<RawConfigValidateFunc> warn_raw_resource_config_funcs{};
  std::string description{};
  std::string deprecation_message{};
  // How messages name an object of the type ("Stream"); the type name when empty.
  std::string name{};
  // A data source's answer when nothing matches; not served.
  value::NothingMatches nothing_matches{};
  // What the type holds a configuration to beyond its attributes' own checks: each rule refuses at
  // its step and states itself on the reference page (tfplugin/sdk/rules.h); not served.
  value::Rules rules{};
  // What the type does beyond refusing configuration, for its reference page; not served.
  std::vector<value::Stated> stated{};
  // What a destroy does on the platform (deletes, deactivates, writes defaults, only forgets), for
  // its reference page and the sweep's check of what the delete sends; not served.
  value::Destroys destroys{};
  // What an import stores that a configuration must match, for the page's import section; not
  // served.
  value::ImportStores import_stores{};
  // What the import ID is made of (nothing declared: the `id` attribute): the page's import form,
  // and how messages that say an object is gone name it (ResourceData::ImportID); not served.
  value::ImportID import_id{};
};

// Ends the process when a row of `m`, of any block below it or an element schema at any depth
// states its stored form twice, or is matched by a key (MatchedBy) without being a list of blocks: a
// mistake in the provider's own tables, named with its path and `owner` ("attribute rule.code of
// tivrak_x"). The provider walks every type's schema so when it is made (a schema a function
// builds, when it is built).
void RefuseMisdeclaredRows(const SchemaMap& m, std::string_view owner);

// Plan customisation steps composed: All runs every step and joins the errors one per line;
// Sequence stops at the first error.
CustomizeDiffFunc CustomizeDiffAll(std::vector<CustomizeDiffFunc> steps);
CustomizeDiffFunc CustomizeDiffSequence(std::vector<CustomizeDiffFunc> steps);

// The protocol schema of a resource or data source (`id` added, `timeouts` when declared) and of
// the provider block.
value::Schema CoreSchema(const Resource& r, bool is_data_source = false);
value::Schema CoreSchema(const SchemaMap& provider_block);

// Protocol schemas of many types at once. A block object that several attributes share (one
// Resource behind many ListOf or SetOf, at any depth and in any type) is converted once and its
// protocol block shared, so later steps can type and encode it once too. Blocks are known by
// address: convert only while the resources live.
class CoreSchemas {
 public:
  value::Schema Of(const Resource& r, bool is_data_source = false);
  value::Schema OfProviderBlock(const SchemaMap& m);

 private:
  void Convert(const SchemaMap& m, value::Block& out);
  void ConvertOne(const std::string& name, const Schema& s, value::Block& out);
  // A nested block takes its description and deprecation from the attribute, so they are part of
  // the key, and so is whether it is a data source's where that makes it differ (data_source_).
  std::map<std::tuple<const Resource*, std::string, std::string, bool>, std::shared_ptr<const value::Block>> blocks_;
  // A data source's: what its read writes of its own where the configuration leaves it null (a
  // default) is computed, so that a read at apply plans it unknown.
  bool data_source_ = false;
};

// Go's duration syntax ("1h30m", "90s", "0"). Errors read as Go's parser writes them.
Result<Duration> ParseDuration(std::string_view text);

}  // namespace tivrak::tfplugin::sdk
