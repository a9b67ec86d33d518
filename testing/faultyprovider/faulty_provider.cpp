/*
 * Answers Terraform's provider calls for a resource, a data source and an action, following the
 * plan and apply rules except where the chosen Fault makes it break one. No objects are stored:
 * ids, digests and values are computed from names, so state and private data passed back by the
 * caller carry everything from import through read, plan and apply. Handlers mostly build the
 * proper answer first and then let a switch on options_.fault spoil one part of it. Plan stores
 * private data starting with "p:", and apply refuses to go on without it. Counters and logs live
 * in a Stats object that several instances may share, with its mutex guarding the non-atomic
 * parts.
 */
#include "testing/faultyprovider/faulty_provider.h"

#include <cstdlib>
#include <random>
#include <utility>

#include "tfplugin/value/codec.h"

namespace tivrak::faultyprovider {

namespace server = tfplugin::server;

using tfplugin::value::AttributePath;
using tfplugin::value::Diagnostic;
using tfplugin::value::NestingMode;
using tfplugin::value::Type;
using tfplugin::value::Value;
namespace value = tfplugin::value;

namespace {

// Pairs a fault with its spelling as text. The name is a view, so it must point at storage that
// outlives the table, as the string literals below do.
struct FaultInfo {
  Fault fault;
  std::string_view name;
};

// The single source for both FaultName and ParseFault. A fault left out of this table cannot be
// chosen by name and is printed as "?", so a new enumerator needs a row here as well as its case
// in a handler.
constexpr FaultInfo kFaults[] = {
    {Fault::kNone, "none"},
    {Fault::kPlanDropsConfigured, "plan_drops_configured"},
    {Fault::kPlanChangesConfigured, "plan_changes_configured"},
    {Fault::kPlanSetsNonComputed, "plan_sets_non_computed"},
    {Fault::kPlanWrongType, "plan_wrong_type"},
    {Fault::kPlanUnknownBlock, "plan_unknown_block"},
    {Fault::kPlanDropsBlock, "plan_drops_block"},
    {Fault::kPlanDropsNested, "plan_drops_nested"},
    {Fault::kPlanUnknownNested, "plan_unknown_nested"},
    {Fault::kPlanWriteOnly, "plan_write_only"},
    {Fault::kPlanDeferred, "plan_deferred"},
    {Fault::kPlanLegacyDiffers, "plan_legacy_differs"},
    {Fault::kRequiresReplaceBadPath, "requires_replace_bad_path"},
    {Fault::kReplaceOnlyWhenKnown, "replace_only_when_known"},
    {Fault::kReplaceOnWriteOnly, "replace_on_write_only"},
    {Fault::kFinalPlanChangesKnown, "final_plan_changes_known"},
    {Fault::kFinalPlanLegacy, "final_plan_legacy"},
    {Fault::kDestroyPlanNonNull, "destroy_plan_non_null"},
    {Fault::kApplyDiffers, "apply_differs"},
    {Fault::kApplyLeavesUnknown, "apply_leaves_unknown"},
    {Fault::kApplyNull, "apply_null"},
    {Fault::kApplyWriteOnly, "apply_write_only"},
    {Fault::kDeleteNonNull, "delete_non_null"},
    {Fault::kPlanNonceInMemory, "plan_nonce_in_memory"},
    {Fault::kReadDropsPrivate, "read_drops_private"},
    {Fault::kPerpetualDiff, "perpetual_diff"},
    {Fault::kRefreshUnknown, "refresh_unknown"},
    {Fault::kRefreshWrongType, "refresh_wrong_type"},
    {Fault::kUpgradeUnknown, "upgrade_unknown"},
    {Fault::kImportNothing, "import_nothing"},
    {Fault::kImportNoType, "import_no_type"},
    {Fault::kImportGone, "import_gone"},
    {Fault::kDataNull, "data_null"},
    {Fault::kDataUnknown, "data_unknown"},
    {Fault::kSchemaInvalid, "schema_invalid"},
    {Fault::kSchemaSetDynamic, "schema_set_dynamic"},
    {Fault::kSchemaRequiredOptional, "schema_required_optional"},
    {Fault::kSchemaRequiredComputed, "schema_required_computed"},
    {Fault::kSchemaBlockName, "schema_block_name"},
    {Fault::kSchemaNameClash, "schema_name_clash"},
    {Fault::kSchemaSingleItems, "schema_single_items"},
    {Fault::kSchemaListItems, "schema_list_items"},
    {Fault::kSchemaMapItems, "schema_map_items"},
    {Fault::kSchemaNegativeVersion, "schema_negative_version"},
    {Fault::kSchemaSetWriteOnly, "schema_set_write_only"},
    {Fault::kPlanNull, "plan_null"},
    {Fault::kUpdateChangesConfigured, "update_changes_configured"},
    {Fault::kApplyWrongType, "apply_wrong_type"},
    {Fault::kApplyNullLegacy, "apply_null_legacy"},
    {Fault::kApplyLegacyDiffers, "apply_legacy_differs"},
    {Fault::kApplyCrash, "apply_crash"},
    {Fault::kRefreshWriteOnly, "refresh_write_only"},
    {Fault::kRefreshDeferred, "refresh_deferred"},
    {Fault::kUpgradeWrongType, "upgrade_wrong_type"},
    {Fault::kUpgradeWriteOnly, "upgrade_write_only"},
    {Fault::kImportMultiple, "import_multiple"},
    {Fault::kImportNull, "import_null"},
    {Fault::kImportWriteOnly, "import_write_only"},
    {Fault::kImportDeferred, "import_deferred"},
    {Fault::kDataWrongType, "data_wrong_type"},
    {Fault::kDataDeferred, "data_deferred"},
};

// The three flags are passed in the order required, optional, computed; swapping two of them still
// compiles but changes the schema. Write-only, sensitive and nested are set by the callers
// afterwards.
value::Attribute Attr(std::string name, Type t, bool required, bool optional, bool computed) {
  value::Attribute a;
  a.name = std::move(name);
  a.type = std::move(t);
  a.required = required;
  a.optional = optional;
  a.computed = computed;
  return a;
}

// Builds the resource's block, in its version 0 form when v0 is true. The two forms differ only in
// one attribute, called "title" in version 0 and "name" now, which is what UpgradeResourceState
// converts.
value::Block ThingBlock(bool v0) {
  value::Block rule;
  // Position matters here: GetProviderSchema marks proto sensitive through attributes[1], and
  // reaches this block as block_types[0].
  rule.attributes = {Attr("port", Type::Number(), true, false, false), Attr("proto", Type::String(), false, true, true)};
  value::Block b;
  value::Attribute secret = Attr("secret", Type::String(), false, true, false);
  // Being write-only, the secret may be read from the configuration but must stay null in plans
  // and states. Several faults break just this rule.
  secret.write_only = true;
  b.attributes = {Attr("id", Type::String(), false, false, true),
                  Attr(v0 ? "title" : "name", Type::String(), true, false, false),
                  Attr("size", Type::Number(), false, true, true),
                  Attr("labels", Type::Map(Type::String()), false, true, false),
                  Attr("region", Type::String(), false, true, false),
                  Attr("digest", Type::String(), false, false, true),
                  secret};
  auto opts = std::make_shared<value::NestedObject>();
  opts->nesting = NestingMode::kSingle;
  opts->attributes = {Attr("a", Type::String(), false, true, false), Attr("b", Type::String(), false, false, true)};
  value::Attribute nested = Attr("opts", Type(), false, true, false);
  // The attribute gets its shape from the nested object, so it is made with an empty Type. Inside
  // it, "a" comes from the configuration and "b" is computed, which lets a plan leave part of a
  // configured object unknown.
  nested.nested = opts;
  b.attributes.push_back(nested);
  value::NestedBlock nb;
  nb.type_name = "rule";
  nb.block = std::make_shared<value::Block>(rule);
  nb.nesting = NestingMode::kList;
  b.block_types = {nb};
  return b;
}

// Derived once from the current block and then shared; initialising a function-local static is
// thread-safe, so concurrent handlers may call this. It reflects the block before
// GetProviderSchema adds any schema fault to it.
const Type& ThingType() {
  static const Type t = value::ImpliedType(ThingBlock(false));
  return t;
}
// The type of one rule, taken out of the list type that the "rule" block implies. Lists of rules
// are built with it so that their element type agrees with ThingType.
const Type& RuleType() {
  static const Type t = ThingType().AttributeType("rule")->Element();
  return t;
}

value::Block InfoBlock() {
  value::Block b;
  b.attributes = {Attr("name", Type::String(), true, false, false), Attr("value", Type::String(), false, false, true)};
  return b;
}

// Null and unknown are tested before the value is used, since neither has a string to hand out.
// Str turns all the other cases into an empty string, so an unknown name with the suffix "-x"
// becomes just "-x".
bool KnownString(const Value& v) { return v.IsKnown() && !v.IsNull() && v.type().kind() == value::TypeKind::kString; }
std::string Str(const Value& v) { return KnownString(v) ? v.AsString() : std::string(); }

Diagnostic Err(std::string summary, std::string detail = {}) { return Diagnostic::Error(std::move(summary), std::move(detail)); }

// The object an ID import finds.
Value Found(const std::string& name) {
  // Uses the same forms as an apply, so an imported object looks like a created one: importing
  // "web" gives id "id-web", name "web" and digest "d-web", with size 1, the default that a plan
  // fills in.
  return Value::Object(ThingType(), {{"id", Value::String("id-" + name)},
                                     {"name", Value::String(name)},
                                     {"size", Value::Int(1)},
                                     {"digest", Value::String("d-" + name)},
                                     {"rule", Value::List(RuleType(), {})}});
}

}  // namespace

std::string_view FaultName(Fault f) {
  for (const auto& fi : kFaults) {
    if (fi.fault == f) return fi.name;
  }
  return "?";
}

// The inverse of FaultName. For a name not in the table it returns false and leaves *out as it
// was, so the caller's earlier value survives.
bool ParseFault(std::string_view name, Fault* out) {
  for (const auto& fi : kFaults) {
    if (fi.name == name) {
      *out = fi.fault;
      return true;
    }
  }
  return false;
}

// A caller passing its own Stats can follow several instances together; with a null pointer the
// instance gets a private one, so the handlers can use stats_ without checking it.
FaultyProvider::FaultyProvider(Options options, std::shared_ptr<Stats> stats)
    : options_(options), stats_(stats ? std::move(stats) : std::make_shared<Stats>()) {
  stats_->instances.fetch_add(1);
  std::random_device rd;
  // Differs from one instance to the next but stays fixed within one. kPlanNonceInMemory puts it
  // into the plan, so planning the same change in another instance gives another digest.
  nonce_ = std::to_string(rd()) + std::to_string(rd());
}

server::GetProviderSchemaResponse FaultyProvider::GetProviderSchema(const Context&, const server::GetProviderSchemaRequest&) {
  server::GetProviderSchemaResponse r;
  r.provider.block.attributes = {Attr("endpoint", Type::String(), false, true, false)};
  value::Schema thing;
  // Must agree with UpgradeResourceState, which takes version 0 as the old form and any other
  // version as this one.
  thing.version = 1;
  thing.block = ThingBlock(false);
  if (options_.sensitive_proto) {
    // The rule block is copied, changed and put back as a new pointer, so the change reaches only
    // this response's block.
    auto rule = std::make_shared<value::Block>(*thing.block.block_types[0].block);
    rule->attributes[1].sensitive = true;
    thing.block.block_types[0].block = rule;
  }
  // An attribute that is neither required, optional nor computed, a combination the protocol does
  // not allow.
  if (options_.fault == Fault::kSchemaInvalid) thing.block.attributes.push_back(Attr("loose", Type::String(), false, false, false));
  // Both faults put something into a set block that sets may not hold: an attribute of dynamic
  // type, or a write-only one. The required "key" is there in either case, so only the second
  // attribute breaks a rule.
  if (options_.fault == Fault::kSchemaSetDynamic || options_.fault == Fault::kSchemaSetWriteOnly) {
    value::Block tag;
    tag.attributes = {Attr("key", Type::String(), true, false, false)};
    if (options_.fault == Fault::kSchemaSetDynamic) {
      tag.attributes.push_back(Attr("any", Type::Dynamic(), false, true, false));
    } else {
      tag.attributes.push_back(Attr("token", Type::String(), false, true, false));
      tag.attributes.back().write_only = true;
    }
    value::NestedBlock nb;
    nb.type_name = "tag";
    nb.block = std::make_shared<value::Block>(tag);
    nb.nesting = NestingMode::kSet;
    thing.block.block_types.push_back(nb);
  }
  // Adds an empty nested block, so that its name, nesting mode or item limits are the only thing
  // at issue.
  auto extra_block = [&](std::string name, NestingMode mode, int64_t min, int64_t max) {
    value::NestedBlock nb;
    nb.type_name = std::move(name);
    nb.block = std::make_shared<value::Block>();
    nb.nesting = mode;
    nb.min_items = min;
    nb.max_items = max;
    thing.block.block_types.push_back(nb);
  };
  // Each case breaks one schema rule: conflicting flags, an uppercase block name, a block named
  // like the existing "name" attribute, or limits that do not fit. A list with at least 3 and at
  // most 2 items can never be satisfied, and single and map blocks take no such item limits.
  switch (options_.fault) {
    case Fault::kSchemaRequiredOptional: thing.block.attributes.push_back(Attr("both", Type::String(), true, true, false)); break;
    case Fault::kSchemaRequiredComputed: thing.block.attributes.push_back(Attr("both", Type::String(), true, false, true)); break;
    case Fault::kSchemaBlockName: extra_block("Extra", NestingMode::kList, 0, 0); break;
    case Fault::kSchemaNameClash: extra_block("name", NestingMode::kList, 0, 0); break;
    case Fault::kSchemaSingleItems: extra_block("one", NestingMode::kSingle, 0, 2); break;
    case Fault::kSchemaListItems: extra_block("many", NestingMode::kList, 3, 2); break;
    case Fault::kSchemaMapItems: extra_block("keyed", NestingMode::kMap, 0, 1); break;
    default: break;
  }
  r.resource_schemas["faulty_thing"] = thing;
  value::Schema info;
  info.block = InfoBlock();
  if (options_.fault == Fault::kSchemaNegativeVersion) info.version = -1;
  r.data_source_schemas["faulty_info"] = info;
  value::Schema ping;
  ping.block.attributes = {Attr("message", Type::String(), false, true, false)};
  r.action_schemas["faulty_ping"] = ping;
  r.server_capabilities.plan_destroy = options_.plan_destroy;
  r.server_capabilities.get_provider_schema_optional = options_.schema_optional;
  return r;
}

server::ValidateProviderConfigResponse FaultyProvider::ValidateProviderConfig(const Context&,
                                                                              const server::ValidateProviderConfigRequest&) {
  return {};
}

server::ConfigureProviderResponse FaultyProvider::ConfigureProvider(const Context&, const server::ConfigureProviderRequest& req) {
  server::ConfigureProviderResponse r;
  // exchange returns the value from before, so the first call passes and a second on the same
  // instance reports an error. The flag is set before the endpoint is looked at, so a refused call
  // counts as configuring too.
  if (configured_.exchange(true)) r.diagnostics.push_back(Err("configured twice"));
  if (req.config.GetAttr("endpoint") == Value::String("refuse")) r.diagnostics.push_back(Err("endpoint refused"));
  stats_->configures.fetch_add(1);
  return r;
}

server::ValidateResourceConfigResponse FaultyProvider::ValidateResourceConfig(const Context&,
                                                                              const server::ValidateResourceConfigRequest& req) {
  server::ValidateResourceConfigResponse r;
  Value size = req.config.GetAttr("size");
  // While validating, size may be unset or not known yet, and then there is no number to compare.
  // Of the known values, -1 is reported at the path of size and 0 is accepted.
  if (size.IsKnown() && !size.IsNull() && size.AsNumber() < value::Number::FromInt64(0)) {
    r.diagnostics.push_back(Diagnostic::Error("Invalid size", "size must not be negative", AttributePath().Attr("size")));
  }
  return r;
}

server::ValidateDataResourceConfigResponse FaultyProvider::ValidateDataResourceConfig(
    const Context&, const server::ValidateDataResourceConfigRequest&) {
  return {};
}

server::UpgradeResourceStateResponse FaultyProvider::UpgradeResourceState(const Context&,
                                                                          const server::UpgradeResourceStateRequest& req) {
  server::UpgradeResourceStateResponse r;
  if (req.version == 0) {
    // Old state has to be decoded with the old type, as it holds "title" where the current type
    // has "name".
    auto old = value::DecodeStateJSON(req.raw_state.json, value::ImpliedType(ThingBlock(true)), true);
    if (!old.ok()) {
      r.diagnostics.push_back(Err("Invalid state", old.error().Message()));
      return r;
    }
    std::map<std::string, Value> attrs = old->MapElements();
    // The value is copied before its old key is erased. A state with title "web" comes out with
    // name "web" and no "title", which is what ThingType expects.
    attrs["name"] = attrs["title"];
    attrs.erase("title");
    r.upgraded_state = Value::Object(ThingType(), std::move(attrs));
  } else {
    auto cur = value::DecodeStateJSON(req.raw_state.json, ThingType(), false);
    if (!cur.ok()) {
      r.diagnostics.push_back(Err("Invalid state", cur.error().Message()));
      return r;
    }
    r.upgraded_state = *cur;
  }
  // The fault is applied after either branch, so it shows both for upgraded state and for state
  // that was current already.
  switch (options_.fault) {
    case Fault::kUpgradeUnknown: r.upgraded_state = r.upgraded_state.WithAttr("id", Value::Unknown(Type::String())); break;
    case Fault::kUpgradeWrongType: r.upgraded_state = r.upgraded_state.WithAttr("name", Value::Int(7)); break;
    case Fault::kUpgradeWriteOnly: r.upgraded_state = r.upgraded_state.WithAttr("secret", Value::String("s3")); break;
    default: break;
  }
  return r;
}

server::ReadResourceResponse FaultyProvider::ReadResource(const Context&, const server::ReadResourceRequest& req) {
  server::ReadResourceResponse r;
  // There is no outside object to ask, so the recorded state and private data are handed back as
  // the result of the refresh.
  r.new_state = req.current_state;
  r.private_ = req.private_;
  // An imported object still lacks what only a read fills in.
  if (r.new_state.GetAttr("digest").IsNull()) r.new_state = r.new_state.WithAttr("digest", Value::String("d-" + Str(r.new_state.GetAttr("name"))));
  // These faults act on each read, whether it follows an import or is a plain refresh. kImportGone
  // returns a null state, which in the protocol means that the object no longer exists.
  switch (options_.fault) {
    case Fault::kReadDropsPrivate: r.private_.clear(); break;
    case Fault::kRefreshUnknown: r.new_state = r.new_state.WithAttr("digest", Value::Unknown(Type::String())); break;
    case Fault::kRefreshWrongType: r.new_state = r.new_state.WithAttr("name", Value::Int(7)); break;
    case Fault::kImportGone: r.new_state = Value::Null(ThingType()); break;
    case Fault::kRefreshWriteOnly: r.new_state = r.new_state.WithAttr("secret", Value::String("s3")); break;
    case Fault::kRefreshDeferred: r.deferred = server::Deferred{server::DeferredReason::kResourceConfigUnknown}; break;
    default: break;
  }
  return r;
}

server::PlanResourceChangeResponse FaultyProvider::PlanResourceChange(const Context&,
                                                                      const server::PlanResourceChangeRequest& req) {
  int active = stats_->active_plans.fetch_add(1) + 1;
  int seen = stats_->max_active_plans.load();
  // Raises the recorded maximum to this count without a lock. A failed exchange reloads seen, so
  // the loop ends once this plan's count is stored or another thread has stored one at least as
  // high.
  while (active > seen && !stats_->max_active_plans.compare_exchange_weak(seen, active)) {
  }
  // Holds plans back until enough of them overlap. With plans_together at 2, the first waits and
  // the second brings the count to 2 and lets both go. After a minute without company a plan goes
  // on alone, so a caller that plans one at a time is slowed but not hung.
  if (options_.plans_together > 0) {
    std::unique_lock<std::mutex> g(stats_->mu);
    stats_->plans_cv.notify_all();
    stats_->plans_cv.wait_for(g, std::chrono::minutes(1), [&] {
      return stats_->plans_met || stats_->active_plans.load() >= options_.plans_together;
    });
    // Needed because released plans lower active_plans again: a waiter that wakes late could find
    // the count below the target and would go back to waiting. It stays set, so later plans
    // sharing these Stats do not wait, even when the meeting ended by timeout.
    stats_->plans_met = true;
    stats_->plans_cv.notify_all();
  }
  stats_->active_plans.fetch_sub(1);

  server::PlanResourceChangeResponse r;
  const Fault f = options_.fault;
  // A null configuration marks a destroy. It must be handled before the code below, which reads
  // attributes from the configuration.
  if (req.config.IsNull()) {  // destroy
    r.planned_state = f == Fault::kDestroyPlanNonNull ? req.prior_state : Value::Null(ThingType());
    r.planned_private = req.prior_private;
    return r;
  }
  const bool create = req.prior_state.IsNull();
  // Starts from the caller's proposal, which merges configuration and prior state. What follows
  // fills in only what the provider decides, so configured values pass through unchanged.
  Value p = req.proposed_new_state;
  const Value name = req.config.GetAttr("name");
  // Nothing computed exists before a create, so id and digest are unknown. An update makes only
  // the digest unknown, and only if the name changes, because apply derives the digest from the
  // name.
  if (create) {
    p = p.WithAttr("id", Value::Unknown(Type::String()));
    p = p.WithAttr("digest", Value::Unknown(Type::String()));
  } else if (name != req.prior_state.GetAttr("name")) {
    p = p.WithAttr("digest", Value::Unknown(Type::String()));
  }
  // Defaults are planned as known values, size 1 here and proto "tcp" below, so that apply has
  // nothing left to decide about them.
  if (p.GetAttr("size").IsNull()) p = p.WithAttr("size", Value::Int(1));
  std::vector<Value> rules;
  for (const Value& rule : p.GetAttr("rule").Elements()) {
    rules.push_back(rule.GetAttr("proto").IsNull() ? rule.WithAttr("proto", Value::String("tcp")) : rule);
  }
  p = p.WithAttr("rule", Value::List(RuleType(), std::move(rules)));
  if (Value opts = p.GetAttr("opts"); opts.IsKnown() && !opts.IsNull() && opts.GetAttr("b").IsNull()) {
    p = p.WithAttr("opts", opts.WithAttr("b", Value::Unknown(Type::String())));
  }
  p = p.WithAttr("secret", Value::Null(Type::String()));  // write-only: never planned
  // Apply checks for the "p:" prefix to tell that the plan's private data reached it. A name not
  // yet known is written as "?", so a plan for "web" stores "p:web" and one with an unknown name
  // "p:?".
  r.planned_private = "p:" + (KnownString(name) ? name.AsString() : std::string("?"));
  // Listed on each update without checking that region changed. A create has no earlier object to
  // replace, so it lists nothing.
  if (!create) r.requires_replace.push_back(AttributePath().Attr("region"));

  // By now the plan is complete and correct, so each case spoils just the part it is about and a
  // caller's complaint can be traced to that fault.
  switch (f) {
    case Fault::kPlanDropsConfigured: p = p.WithAttr("labels", Value::Null(Type::Map(Type::String()))); break;
    case Fault::kPlanChangesConfigured: p = p.WithAttr("name", Value::String(Str(name) + "-x")); break;
    // Labels are optional but not computed, so the provider may not choose a value for them.
    case Fault::kPlanSetsNonComputed:
      p = p.WithAttr("labels", Value::Map(Type::String(), {{"added", Value::String("by provider")}}));
      break;
    case Fault::kPlanWrongType: p = p.WithAttr("size", Value::String("big")); break;
    case Fault::kPlanNull: p = Value::Null(ThingType()); break;
    case Fault::kUpdateChangesConfigured:
      if (!create) p = p.WithAttr("name", Value::String(Str(name) + "-x"));
      break;
    case Fault::kPlanUnknownBlock: p = p.WithAttr("rule", Value::Unknown(Type::List(RuleType()))); break;
    case Fault::kPlanDropsBlock: p = p.WithAttr("rule", Value::List(RuleType(), {})); break;
    case Fault::kPlanDropsNested: p = p.WithAttr("opts", Value::Null(p.GetAttr("opts").type())); break;
    case Fault::kPlanUnknownNested: p = p.WithAttr("opts", Value::Unknown(p.GetAttr("opts").type())); break;
    case Fault::kPlanWriteOnly: p = p.WithAttr("secret", req.config.GetAttr("secret")); break;
    case Fault::kPlanDeferred: r.deferred = server::Deferred{server::DeferredReason::kResourceConfigUnknown}; break;
    case Fault::kPlanLegacyDiffers:
      p = p.WithAttr("name", Value::String(Str(name) + "-x"));
      // The same changed name as under kPlanChangesConfigured, but with the flag by which a
      // provider asks Terraform to tolerate such differences.
      r.legacy_type_system = true;
      break;
    case Fault::kReplaceOnWriteOnly:
      if (!create) r.requires_replace.push_back(AttributePath().Attr("secret"));
      break;
    case Fault::kRequiresReplaceBadPath:
      if (!create) r.requires_replace.push_back(AttributePath().Attr("nope"));
      break;
    case Fault::kReplaceOnlyWhenKnown:
      // Replaces the unconditional entry made above. An unknown region asks for no replacement, so
      // a first plan may show an update and the final plan, with a region now known to differ, a
      // replacement.
      r.requires_replace.clear();
      if (!create && req.config.GetAttr("region").IsKnown() && req.config.GetAttr("region") != req.prior_state.GetAttr("region")) {
        r.requires_replace.push_back(AttributePath().Attr("region"));
      }
      break;
    case Fault::kFinalPlanChangesKnown:
    case Fault::kFinalPlanLegacy:
      // Makes two plans of one change disagree. With size left out, a first plan with unknown
      // labels on a create gives size 1, and the final plan, once the labels are known, gives 2.
      // Null labels leave size alone.
      if (req.config.GetAttr("labels").IsWhollyKnown() && !req.config.GetAttr("labels").IsNull()) p = p.WithAttr("size", Value::Int(2));
      r.legacy_type_system = f == Fault::kFinalPlanLegacy;
      break;
    case Fault::kPlanNonceInMemory:
      p = p.WithAttr("digest", Value::String("n" + nonce_));
      break;
    case Fault::kReadDropsPrivate:
      // Works together with ReadResource, which clears the private data under this fault: an
      // update planned after such a refresh makes the digest unknown, while one that still has its
      // private data does not.
      if (!create && req.prior_private.empty()) p = p.WithAttr("digest", Value::Unknown(Type::String()));
      break;
    case Fault::kPerpetualDiff:
      // With size not configured, each update plans one more than the prior value, so 4 becomes 5
      // and, once applied, 5 becomes 6, and no plan is ever empty. A prior size that is no 64-bit
      // integer starts again at 1.
      if (!create && req.config.GetAttr("size").IsNull()) {
        p = p.WithAttr("size", Value::NumberValue(req.prior_state.GetAttr("size").AsNumber().IsInt64()
                                                      ? value::Number::FromInt64(*req.prior_state.GetAttr("size").AsNumber().ToInt64() + 1)
                                                      : value::Number::FromInt64(1)));
      }
      break;
    default:
      break;
  }
  r.planned_state = p;
  return r;
}

server::ApplyResourceChangeResponse FaultyProvider::ApplyResourceChange(const Context&,
                                                                        const server::ApplyResourceChangeRequest& req) {
  server::ApplyResourceChangeResponse r;
  const Fault f = options_.fault;
  {
    const char* what = req.planned_state.IsNull() ? "delete " : req.prior_state.IsNull() ? "create " : "update ";
    // A delete has no planned state, so its name comes from the prior one. Entries read like
    // "create web", and they are logged before the checks below, so an apply that is then refused
    // is listed too.
    const Value& object = req.planned_state.IsNull() ? req.prior_state : req.planned_state;
    std::lock_guard<std::mutex> lock(stats_->mu);
    stats_->applies.push_back(what + Str(object.GetAttr("name")));
  }
  if (req.planned_state.IsNull()) {  // delete
    r.new_state = f == Fault::kDeleteNonNull ? req.prior_state : Value::Null(ThingType());
    return r;
  }
  // Refusals return the prior state, so a failed update leaves the recorded object as it was and a
  // failed create, whose prior state is null, records none.
  if (req.planned_private.rfind("p:", 0) != 0) {
    r.diagnostics.push_back(Err("Planned private data lost", "ApplyResourceChange did not receive what the plan stored."));
    r.new_state = req.prior_state;
    return r;
  }
  if (!req.config.IsWhollyKnown()) {
    r.diagnostics.push_back(Err("Configuration not known at apply"));
    r.new_state = req.prior_state;
    return r;
  }
  Value v = req.planned_state;
  const std::string name = Str(v.GetAttr("name"));
  // Only what the plan left unknown is filled in, since a known planned value must come back
  // unchanged. After a rename from "web" to "api", an id carried over by the plan stays "id-web"
  // while the digest becomes "d-api".
  if (!v.GetAttr("id").IsKnown()) v = v.WithAttr("id", Value::String("id-" + name));
  if (!v.GetAttr("digest").IsKnown()) v = v.WithAttr("digest", Value::String("d-" + name));
  if (Value opts = v.GetAttr("opts"); opts.IsKnown() && !opts.IsNull() && !opts.GetAttr("b").IsKnown()) {
    v = v.WithAttr("opts", opts.WithAttr("b", Value::String("b-" + Str(opts.GetAttr("a")))));
  }
  // Keeps the "p:" data with the object, so that later reads and plans are given it again.
  r.private_ = req.planned_private;
  switch (f) {
    case Fault::kApplyDiffers: v = v.WithAttr("name", Value::String(name + "-x")); break;
    case Fault::kApplyLeavesUnknown: v = v.WithAttr("digest", Value::Unknown(Type::String())); break;
    case Fault::kApplyNull: v = Value::Null(ThingType()); break;
    case Fault::kApplyNullLegacy:
      v = Value::Null(ThingType());
      r.legacy_type_system = true;
      break;
    case Fault::kApplyLegacyDiffers:
      v = v.WithAttr("name", Value::String(name + "-x"));
      r.legacy_type_system = true;
      break;
    case Fault::kApplyWrongType: v = v.WithAttr("name", Value::Int(7)); break;
    // Ends the whole process, so the caller gets no response and no diagnostic, only a lost
    // connection if the provider runs on its own.
    case Fault::kApplyCrash: std::abort();
    case Fault::kApplyWriteOnly: v = v.WithAttr("secret", req.config.GetAttr("secret")); break;
    default:
      break;
  }
  r.new_state = v;
  return r;
}

server::ImportResourceStateResponse FaultyProvider::ImportResourceState(const Context&,
                                                                        const server::ImportResourceStateRequest& req) {
  server::ImportResourceStateResponse r;
  const Fault f = options_.fault;
  // Succeeds with an empty list and no diagnostic, leaving it to the caller to notice that nothing
  // was imported.
  if (f == Fault::kImportNothing) return r;
  if (f == Fault::kImportDeferred) {
    r.deferred = server::Deferred{server::DeferredReason::kResourceConfigUnknown};
    return r;
  }
  server::ImportedResource im;
  im.type_name = f == Fault::kImportNoType ? "" : req.type_name;
  Value found = Found(req.id);
  // ReadResource fills a null digest from the name, so the imported object is complete only after
  // the read that follows the import.
  im.state = found.WithAttr("digest", Value::Null(Type::String()));  // filled in by the read
  if (f == Fault::kImportNull) im.state = Value::Null(ThingType());
  if (f == Fault::kImportWriteOnly) im.state = im.state.WithAttr("secret", Value::String("s3"));
  im.private_ = "p:" + req.id;
  // The copy is added before the original is moved from below; in the other order the second entry
  // would be made from an emptied object.
  if (f == Fault::kImportMultiple) r.imported_resources.push_back(im);
  r.imported_resources.push_back(std::move(im));
  return r;
}

server::ReadDataSourceResponse FaultyProvider::ReadDataSource(const Context&, const server::ReadDataSourceRequest& req) {
  server::ReadDataSourceResponse r;
  // The result is the configuration with its computed value added, so name "a" reads as "v-a". The
  // fault lines below overwrite that state, except for the deferred one, which leaves it in place.
  r.state = req.config.WithAttr("value", Value::String("v-" + Str(req.config.GetAttr("name"))));
  if (options_.fault == Fault::kDataNull) r.state = Value::Null(value::ImpliedType(InfoBlock()));
  if (options_.fault == Fault::kDataUnknown) r.state = req.config.WithAttr("value", Value::Unknown(Type::String()));
  if (options_.fault == Fault::kDataWrongType) r.state = req.config.WithAttr("value", Value::Int(7));
  if (options_.fault == Fault::kDataDeferred) r.deferred = server::Deferred{server::DeferredReason::kResourceConfigUnknown};
  return r;
}

server::ValidateActionConfigResponse FaultyProvider::ValidateActionConfig(const Context&,
                                                                          const server::ValidateActionConfigRequest&) {
  return {};
}

server::PlanActionResponse FaultyProvider::PlanAction(const Context&, const server::PlanActionRequest&) { return {}; }

server::InvokeActionResponse FaultyProvider::InvokeAction(const Context&, const server::InvokeActionRequest& req,
                                                          const server::InvokeActionProgressFn& progress) {
  std::string message = Str(req.config.GetAttr("message"));
  // Progress is sent and the call counted before the configured check, so an invocation on an
  // unconfigured provider still shows up in both and then ends with an error.
  progress(server::InvokeActionProgress{"ping: " + message});
  {
    std::lock_guard<std::mutex> lock(stats_->mu);
    stats_->invoke_count[message]++;
  }
  server::InvokeActionResponse r;
  if (!configured_) r.diagnostics.push_back(Err("not configured"));
  return r;
}

}  // namespace tivrak::faultyprovider
