/*
 * Answers Terraform's provider protocol calls by routing each one to the resource, data source or
 * action that the provider definition registers. The first call collects the type names into a
 * catalog, and a type's schema is resolved when a call first names it. A typical handler finds the
 * entry, makes a fresh instance, configures it with the data stored by ConfigureProvider, runs it
 * and copies its state and diagnostics into the response. Planning and applying also enforce the
 * type's declared rules and rehearse the write before anything is sent. Lazy steps run under once
 * flags and the provider data under a lock, so handlers can overlap.
 */
#include "tfplugin/framework/provider.h"

#include <type_traits>

#include "base/rehearsal.h"
#include "tfplugin/framework/plan.h"
#include "tfplugin/value/codec.h"
#include "tfplugin/value/plan_judge.h"
#include "tfplugin/value/rehearsed.h"

namespace tivrak::tfplugin::framework {

namespace {

// One registered type: its factory and, after the first Resolved call, its schema with the
// problems found in it. A once_flag can be neither copied nor moved, so keeping it behind a
// pointer leaves the entry itself movable. The schema is null until Resolved has run, so handlers
// reach entries through Find or Resolved.
template <typename F>
struct Entry {
  F factory;
  // Resolved at the first call that names the type: a process serves a few types of many.
  std::shared_ptr<const ResolvedSchema> schema;
  Diagnostics diagnostics;  // the problems found in the schema
  std::unique_ptr<std::once_flag> once = std::make_unique<std::once_flag>();
};

template <typename F>
const Entry<F>& Resolved(const Context& ctx, const std::string& name, Entry<F>& e) {
  // Concurrent first calls for a type wait here until one of them has built the schema; after that
  // the entry is only read. The instance that supplies the schema is a throwaway one and is not
  // configured.
  std::call_once(*e.once, [&] {
    SchemaResponse s;
    e.factory()->Schema(ctx, &s);
    e.diagnostics.Append(s.diagnostics);
    e.diagnostics.Append(s.schema.Check(name));
    if constexpr (std::is_same_v<F, DataSourceFactory>) e.diagnostics.Append(CheckDataSourceResults(s.schema, name));
    // Resolving moves the schema out of the response, so it has to come after the checks above
    // that still read it.
    e.schema = ResolvedSchema::Resolve(std::move(s.schema));
  });
  return e;
}

// List and set blocks are never null in Terraform's model; stored state may say otherwise.
value::Value NormalizeBlocks(const ObjectSchema& os, const value::Value& obj) {
  // These values have nothing to normalize, and returning them here also ends the recursion. A
  // single block that is null therefore stays null, unlike a list or set block.
  if (obj.IsNull() || !obj.IsKnown() || !os.blocks || os.blocks->empty()) return obj;
  std::map<std::string, value::Value> attrs = obj.MapElements();
  bool changed = false;
  for (const Block& b : *os.blocks) {
    value::Value v = obj.GetAttr(b.name);
    ObjectSchema bos = ObjectSchema::Of(b);
    value::Value nv = v;
    if (b.nesting == BlockNesting::kSingle) {
      nv = NormalizeBlocks(bos, v);
    } else if (v.IsNull()) {
      // A stored null becomes an empty collection of the block's own object type. A state with a
      // null list block, for example, comes out with [] in its place, which then matches a
      // configuration that has no such block.
      nv = b.nesting == BlockNesting::kList ? value::Value::List(b.ObjectType(), {})
                                            : value::Value::Set(b.ObjectType(), {});
    } else if (v.IsKnown()) {
      // Nested blocks can hold nulls of their own, so each element is normalized and the
      // collection rebuilt. An unknown collection reaches neither branch and stays unknown.
      std::vector<value::Value> elems;
      for (const value::Value& e : v.Elements()) elems.push_back(NormalizeBlocks(bos, e));
      nv = b.nesting == BlockNesting::kList ? value::Value::List(b.ObjectType(), std::move(elems))
                                            : value::Value::Set(b.ObjectType(), std::move(elems));
    }
    // The object is rebuilt only when some block differs; otherwise the caller gets the value it
    // passed in.
    if (nv != v) {
      attrs[b.name] = std::move(nv);
      changed = true;
    }
  }
  return changed ? value::Value::Object(obj.type(), std::move(attrs)) : obj;
}

// Replaces a null from a request with a null of the schema's type, because the config, plan and
// state wrappers pair the value with that schema. Other values pass through as they are.
value::Value OrNull(const value::Value& v, const value::Type& type) {
  return v.IsNull() ? value::Value::Null(type) : v;
}

// On unreadable bytes this adds an error and returns an empty state. Callers must check the
// diagnostics before going on, since encoding that empty state into a response would wipe the
// stored keys.
PrivateState ReadPrivate(const std::string& bytes, Diagnostics* diags) {
  Result<PrivateState> p = PrivateState::Decode(bytes);
  if (!p.ok()) {
    diags->AddError("Unable to Read Private State",
                    "The private state stored for this resource could not be read: " + p.error().Message());
    return {};
  }
  return std::move(p).value();
}

void CheckDeprecated(const Schema& s, const char* kind, Diagnostics* diags) {
  if (!s.deprecation_message.empty()) diags->AddWarning(std::string(kind) + " Deprecated", s.deprecation_message);
}

// Runs the checks of a configuration from general to specific: the schema, the validators the type
// lists, its declared rules, then its own ValidateConfig. No stage stops the next, so the user
// sees the problems of all of them at once. The requires tests let types without a Rules() method
// share this code.
template <typename T>
void RunValidators(const Context& ctx, T& instance, const Config& config, Diagnostics* diags) {
  ValidateAgainstSchema(ctx, config, diags);
  for (const ConfigValidatorPtr& v : instance.ConfigValidators(ctx)) v->ValidateConfig(ctx, config, diags);
  if constexpr (requires { instance.Rules(); }) {
    // A configuration that is null or unknown as a whole has no attributes to hold the rules
    // against.
    if (!config.Raw().IsNull() && config.Raw().IsKnown()) {
      diags->Append(value::EnforceRules(
          instance.Rules(), value::ValueRuleView(value::RuleStep::kValidate, config.Raw(), config.Raw(), value::Value(),
                                                 /*zero_is_unset=*/false)));
    }
  }
  ValidateConfigResponse resp;
  if constexpr (requires { instance.Rules(); }) {
    // Its refusals that an Asks rule at validate covers are the rule's where the platform answered.
    const value::AskedStep asked(ctx, instance.Rules(), value::RuleStep::kValidate);
    // The call has to receive the context from asked, not ctx, and Mark has to follow it, because
    // it works on the diagnostics the call produced.
    instance.ValidateConfig(asked.ctx(), ValidateConfigRequest{config}, &resp);
    asked.Mark(&resp.diagnostics);
  } else {
    instance.ValidateConfig(ctx, ValidateConfigRequest{config}, &resp);
  }
  diags->Append(resp.diagnostics);
}

}  // namespace

// Everything the provider serves, keyed by type name. The set of entries is fixed once names() has
// built it, so pointers to entries stay valid for the provider's lifetime; only the schemas inside
// are filled in later.
struct Provider::Catalog {
  std::string type_name;
  std::string version;
  std::map<std::string, Entry<ResourceFactory>> resources;
  std::map<std::string, Entry<DataSourceFactory>> data_sources;
  std::map<std::string, Entry<ActionFactory>> actions;
  Diagnostics diagnostics;  // problems in the names, fixed once they are known
  // Filled at the first call that needs it, with the problems found in it.
  std::shared_ptr<const ResolvedSchema> provider_schema;
  Diagnostics provider_diagnostics;
};

Provider::Provider(std::shared_ptr<ProviderDefinition> definition) : definition_(std::move(definition)) {}
Provider::~Provider() = default;

// Builds the catalog on the first call and returns the same one afterwards. It is assembled in a
// local object and stored in catalog_ as the last step. The provider's own type name has to be
// known first, since each type receives it when asked for its name.
Provider::Catalog& Provider::names(const Context& ctx) {
  std::call_once(names_once_, [&] {
    auto c = std::make_unique<Catalog>();
    ProviderMetadataResponse meta;
    definition_->Metadata(ctx, &meta);
    c->type_name = meta.type_name;
    c->version = meta.version;
    // The factories arrive by value, so they can be moved into the catalog. Each one makes a
    // throwaway instance just to learn its name.
    auto collect = [&](auto factories, auto& into, const char* kind) {
      for (auto& factory : factories) {
        MetadataResponse m;
        factory()->Metadata(ctx, MetadataRequest{c->type_name}, &m);
        if (m.type_name.empty()) {
          c->diagnostics.AddError(std::string("Missing ") + kind + " Type Name",
                                  std::string("A ") + kind + " of this provider has no type name. This is a bug in the provider.");
          continue;
        }
        // The first registration of a name wins. If two resources both call themselves x_item, the
        // first stays usable, the second is left out, and the error goes into the diagnostics that
        // GetMetadata and GetProviderSchema return.
        if (into.count(m.type_name)) {
          c->diagnostics.AddError(std::string("Duplicate ") + kind + " Type Defined",
                                  "The " + std::string(kind) + " type name \"" + m.type_name +
                                      "\" is defined more than once. This is a bug in the provider.");
          continue;
        }
        into[m.type_name].factory = std::move(factory);
      }
    };
    collect(definition_->Resources(ctx), c->resources, "Resource");
    collect(definition_->DataSources(ctx), c->data_sources, "Data Source");
    collect(definition_->Actions(ctx), c->actions, "Action");
    catalog_ = std::move(c);
  });
  return *catalog_;
}

// Resolves the provider's own schema under a separate once flag, so calls that need only the names
// do not pay for it. It also fills provider_diagnostics, which must not be read before this has
// run.
const std::shared_ptr<const ResolvedSchema>& Provider::provider_schema(const Context& ctx) {
  Catalog& c = names(ctx);
  std::call_once(provider_once_, [&] {
    SchemaResponse ps;
    definition_->Schema(ctx, &ps);
    c.provider_diagnostics.Append(ps.diagnostics);
    c.provider_diagnostics.Append(ps.schema.Check("provider"));
    c.provider_schema = ResolvedSchema::Resolve(std::move(ps.schema));
  });
  return c.provider_schema;
}

server::ServerCapabilities Provider::Capabilities() {
  server::ServerCapabilities caps;
  // With this set, Terraform asks for a plan of destroys too, so PlanResourceChange must cope with
  // a null configuration and a null proposed state.
  caps.plan_destroy = true;
  // Terraform may then skip GetProviderSchema, which is why each handler resolves the schema it
  // needs instead of counting on an earlier call.
  caps.get_provider_schema_optional = true;
  return caps;
}

// Returns a copy taken under the shared lock. A handler thus works with one consistent set of
// values, and the lock is not held while an instance talks to its API.
Provider::ProviderData Provider::data() const {
  std::shared_lock lock(data_mu_);
  return data_;
}

namespace {

// The entry of a type, its schema resolved.
template <typename Map>
const typename Map::mapped_type* Find(const Context& ctx, Map& m, const std::string& name, const char* kind,
                                      Diagnostics* diags) {
  // A name that is not registered gives an error and nullptr, and callers must test for it.
  // Problems in the schema itself are not added here; GetProviderSchema reports those.
  auto it = m.find(name);
  if (it == m.end()) {
    diags->AddError(std::string(kind) + " Type Not Found",
                    "The " + std::string(kind) + " type \"" + name + "\" is not served by this provider.");
    return nullptr;
  }
  return &Resolved(ctx, name, it->second);
}

// A fresh instance, configured with whatever the provider handed out (nothing before configure).
template <typename E>
auto Instantiate(const Context& ctx, const E& entry, const std::any& data, Diagnostics* diags) {
  // The instance is returned even when Configure reported an error. Validation goes on regardless,
  // while handlers that read or change objects check the diagnostics and stop.
  auto instance = entry.factory();
  ConfigureResponse resp;
  instance->Configure(ctx, ConfigureRequest{data}, &resp);
  diags->Append(resp.diagnostics);
  return instance;
}

// The create or update that `planned` asks for, played through without sending anything
// (base/rehearsal.h) on an instance given the provider's data for rehearsals: what the API clients'
// own validation refuses of the records it would send, at the attributes that wrote them.
template <typename E>
Diagnostics Rehearse(const Context& ctx, const E& entry, const std::any& data, const value::Value& config,
                     const value::Value& planned, const value::Value& prior, const PrivateState& priv) {
  // A provider that gives rehearsals nothing rehearses none; and a configuration its schema
  // refuses is never applied, so there is nothing to play (Terraform validates before it plans).
  if (!data.has_value()) return {};
  // Serves only as a yes or no: the errors found here are not passed on, since validating the
  // configuration reports them itself.
  Diagnostics ignored;
  ValidateAgainstSchema(ctx, Config(entry.schema, config), &ignored);
  if (ignored.HasError()) return {};
  const auto& schema = entry.schema;
  const value::Value playable = value::Playable(planned, config);
  // Both the configuring and the write must use the played context; passing ctx inside this lambda
  // would step outside the rehearsal. The diagnostics of the instance and of its response are not
  // returned, and the result is drawn from the rehearsal object alone.
  const std::shared_ptr<Rehearsal> rehearsal = Rehearsal::Play(ctx, [&](const Context& played) {
    Diagnostics instantiated;
    auto instance = Instantiate(played, entry, data, &instantiated);
    // A null prior selects create. PlanResourceChange makes use of this for replacements, where an
    // object exists but the write will be a create.
    if (prior.IsNull()) {
      CreateRequest creq{Config(schema, config), Plan(schema, playable)};
      CreateResponse cresp{State(schema, value::Value::Null(schema->type)), priv, {}};
      instance->Create(played, creq, &cresp);
    } else {
      UpdateRequest ureq{Config(schema, config), Plan(schema, playable), State(schema, prior), priv};
      UpdateResponse uresp{State(schema, playable), priv, {}};
      instance->Update(played, ureq, &uresp);
    }
  });
  return value::Rehearsed(*rehearsal, planned);
}

}  // namespace

server::GetMetadataResponse Provider::GetMetadata(const Context& ctx, const server::GetMetadataRequest&) {
  // Names only: the schemas wait for the first call that needs one.
  const Catalog& c = names(ctx);
  server::GetMetadataResponse r;
  r.server_capabilities = Capabilities();
  // Only problems with the names are known at this point; those of the schemas come with
  // GetProviderSchema.
  r.diagnostics = c.diagnostics;
  for (const auto& [n, e] : c.resources) r.resources.push_back(n);
  for (const auto& [n, e] : c.data_sources) r.data_sources.push_back(n);
  for (const auto& [n, e] : c.actions) r.actions.push_back(n);
  return r;
}

server::GetProviderSchemaResponse Provider::GetProviderSchema(const Context& ctx,
                                                              const server::GetProviderSchemaRequest&) {
  // Made from the resolved schemas at each call: the server, the one reader, keeps what it needs.
  Catalog& c = names(ctx);
  server::GetProviderSchemaResponse r;
  r.diagnostics = c.diagnostics;
  // The call that builds the schema must come before provider_diagnostics is read on the next
  // line, because it fills them.
  r.provider = provider_schema(ctx)->schema.ToProtocol();
  r.diagnostics.Append(c.provider_diagnostics);
  auto add = [&](auto& entries, auto& into) {
    for (auto& [n, e] : entries) {
      // Resolved fills e.diagnostics as well, so the order of these two lines matters. Calling it
      // for each entry makes this the one handler that resolves every type of the provider.
      into.emplace(n, Resolved(ctx, n, e).schema->schema.ToProtocol());
      r.diagnostics.Append(e.diagnostics);
    }
  };
  add(c.resources, r.resource_schemas);
  add(c.data_sources, r.data_source_schemas);
  add(c.actions, r.action_schemas);
  r.server_capabilities = Capabilities();
  return r;
}

server::ValidateProviderConfigResponse Provider::ValidateProviderConfig(
    const Context& ctx, const server::ValidateProviderConfigRequest& req) {
  const auto& schema = provider_schema(ctx);
  server::ValidateProviderConfigResponse r;
  // The provider has no per-call instance, so the definition itself supplies the validators and
  // the final check. As with the other kinds, all the stages run even if an earlier one found
  // errors.
  Config config(schema, OrNull(req.config, schema->type));
  ValidateAgainstSchema(ctx, config, &r.diagnostics);
  for (const ConfigValidatorPtr& v : definition_->ConfigValidators(ctx)) v->ValidateConfig(ctx, config, &r.diagnostics);
  ValidateConfigResponse vr;
  definition_->ValidateConfig(ctx, ValidateConfigRequest{config}, &vr);
  r.diagnostics.Append(vr.diagnostics);
  return r;
}

server::ConfigureProviderResponse Provider::ConfigureProvider(const Context& ctx,
                                                              const server::ConfigureProviderRequest& req) {
  const auto& schema = provider_schema(ctx);
  server::ConfigureProviderResponse r;
  ProviderConfigureRequest creq{Config(schema, OrNull(req.config, schema->type)), req.terraform_version};
  ProviderConfigureResponse cresp;
  definition_->Configure(ctx, creq, &cresp);
  r.diagnostics = std::move(cresp.diagnostics);
  // Data is stored only after a configure without errors, so a failed one leaves the previous data
  // in place. All four values are replaced under one exclusive lock, and data() can never return a
  // mix of old and new.
  if (!r.diagnostics.HasError()) {
    std::unique_lock lock(data_mu_);
    data_.resource_data = std::move(cresp.resource_data);
    data_.data_source_data = std::move(cresp.data_source_data);
    data_.action_data = std::move(cresp.action_data);
    data_.rehearsal_data = std::move(cresp.rehearsal_data);
  }
  return r;
}

server::StopProviderResponse Provider::StopProvider(const Context&, const server::StopProviderRequest&) { return {}; }

server::ValidateResourceConfigResponse Provider::ValidateResourceConfig(
    const Context& ctx, const server::ValidateResourceConfigRequest& req) {
  server::ValidateResourceConfigResponse r;
  const auto* e = Find(ctx, names(ctx).resources, req.type_name, "Resource", &r.diagnostics);
  if (!e) return r;
  // Validation can come before ConfigureProvider, in which case the data is an empty std::any and
  // the instance's Configure has to accept that. Errors from it do not end the call, so the
  // configuration is still checked.
  auto instance = Instantiate(ctx, *e, data().resource_data, &r.diagnostics);
  CheckDeprecated(e->schema->schema, "Resource", &r.diagnostics);
  RunValidators(ctx, *instance, Config(e->schema, OrNull(req.config, e->schema->type)), &r.diagnostics);
  return r;
}

server::ValidateDataResourceConfigResponse Provider::ValidateDataResourceConfig(
    const Context& ctx, const server::ValidateDataResourceConfigRequest& req) {
  server::ValidateDataResourceConfigResponse r;
  const auto* e = Find(ctx, names(ctx).data_sources, req.type_name, "Data Source", &r.diagnostics);
  if (!e) return r;
  // Data sources get their own value from the provider's configure, separate from the one for
  // resources and actions.
  auto instance = Instantiate(ctx, *e, data().data_source_data, &r.diagnostics);
  CheckDeprecated(e->schema->schema, "Data Source", &r.diagnostics);
  RunValidators(ctx, *instance, Config(e->schema, OrNull(req.config, e->schema->type)), &r.diagnostics);
  return r;
}

server::UpgradeResourceStateResponse Provider::UpgradeResourceState(const Context& ctx,
                                                                    const server::UpgradeResourceStateRequest& req) {
  server::UpgradeResourceStateResponse r;
  const auto* e = Find(ctx, names(ctx).resources, req.type_name, "Resource", &r.diagnostics);
  if (!e) return r;
  const Schema& s = e->schema->schema;
  // The returns below that report an error, and the one for an absent state, all answer with this
  // typed null.
  r.upgraded_state = value::Value::Null(e->schema->type);
  // Only state of the current schema version gets past the two checks. With a current version of
  // 1, stored version 2 fails here as too new, stored version 0 fails below for want of an
  // upgrade, and 1 goes on to decoding.
  if (req.version > s.version) {
    r.diagnostics.AddError("Unable to Upgrade Resource State",
                           "The state of this " + req.type_name + " was written with schema version " +
                               std::to_string(req.version) + " by a newer version of the provider; this version "
                               "understands schema version " + std::to_string(s.version) +
                               " and older. Use a provider version that supports it.");
    return r;
  }
  if (req.version < s.version) {
    r.diagnostics.AddError("Unable to Upgrade Resource State",
                           "This provider has no upgrade of " + req.type_name + " state from schema version " +
                               std::to_string(req.version) + " to " + std::to_string(s.version) + ".");
    return r;
  }
  // Without JSON there are two cases: a filled flatmap is refused with an error, while no stored
  // state at all yields the null set above and no error.
  if (req.raw_state.json.empty()) {
    if (!req.raw_state.flatmap.empty()) {
      r.diagnostics.AddError("Unable to Upgrade Resource State",
                             "The stored state of this " + req.type_name +
                                 " is in the flat format of Terraform before 0.12, which this provider does not read.");
    }
    return r;
  }
  Result<value::Value> v = value::DecodeStateJSON(req.raw_state.json, e->schema->type, /*drop_unknown_attributes=*/true);
  if (!v.ok()) {
    r.diagnostics.AddError("Unable to Read Previously Saved State for UpgradeResourceState",
                           "The stored state of this " + req.type_name + " could not be read: " + v.error().Message());
    return r;
  }
  // Decoding keeps the nulls that stored state may hold for list and set blocks, so they are
  // turned into empty collections before Terraform compares anything with them.
  r.upgraded_state = NormalizeBlocks(ObjectSchema::Of(s), *v);
  return r;
}

server::ReadResourceResponse Provider::ReadResource(const Context& ctx, const server::ReadResourceRequest& req) {
  server::ReadResourceResponse r;
  // The response starts as a copy of what came in, so each early return below leaves the stored
  // state and private data as they were.
  r.private_ = req.private_;
  r.new_state = req.current_state;
  const auto* e = Find(ctx, names(ctx).resources, req.type_name, "Resource", &r.diagnostics);
  if (!e) return r;
  PrivateState priv = ReadPrivate(req.private_, &r.diagnostics);
  if (r.diagnostics.HasError()) return r;
  auto instance = Instantiate(ctx, *e, data().resource_data, &r.diagnostics);
  if (r.diagnostics.HasError()) return r;
  value::Value current = OrNull(req.current_state, e->schema->type);
  ReadRequest rreq{State(e->schema, current), priv};
  // The response begins with the current state, so a Read that changes nothing keeps the object. A
  // Read that clears the state to null reports the object as gone, and the null check below passes
  // that through untouched.
  ReadResponse rresp{State(e->schema, current), priv, {}};
  instance->Read(ctx, rreq, &rresp);
  r.diagnostics.Append(rresp.diagnostics);
  value::Value out = rresp.state.Raw();
  // The value just read is compared with the previous state, and only when there is a state to
  // compare.
  if (!out.IsNull()) out = ApplySemanticEquality(ctx, ObjectSchema::Of(e->schema->schema), current, out, &r.diagnostics);
  r.new_state = std::move(out);
  r.private_ = rresp.private_state.Encode();
  return r;
}

server::PlanResourceChangeResponse Provider::PlanResourceChange(const Context& ctx,
                                                                const server::PlanResourceChangeRequest& req) {
  server::PlanResourceChangeResponse r;
  // As in ReadResource, the response is preset from the request so that early returns hand back
  // the proposal unchanged.
  r.planned_private = req.prior_private;
  r.planned_state = req.proposed_new_state;
  const auto* e = Find(ctx, names(ctx).resources, req.type_name, "Resource", &r.diagnostics);
  if (!e) return r;
  PrivateState priv = ReadPrivate(req.prior_private, &r.diagnostics);
  if (r.diagnostics.HasError()) return r;
  auto instance = Instantiate(ctx, *e, data().resource_data, &r.diagnostics);
  if (r.diagnostics.HasError()) return r;
  const value::Type& type = e->schema->type;
  const value::Value prior = OrNull(req.prior_state, type), config = OrNull(req.config, type);
  const value::plan_judge::StepJudge step_judge;
  // Collected apart from the plan's diagnostics and added further down only if nothing else
  // refused the plan, so a real refusal is not buried under these.
  Diagnostics overwrites;
  const auto judge = [&](const std::string& step, const value::Value& before, const value::Value& after) {
    if (config.IsNull()) return;  // a destroy
    // The schema's protocol form is passed as a function, so it is built only if the judge calls
    // for it. Prior and config stay the same for every step; before and after are the plan on
    // either side of the step named.
    step_judge.Judge(
        req.type_name, step, [&] { return e->schema->schema.ToProtocol().block; }, prior, config, before, after,
        &overwrites);
  };
  // PlanChange runs the planning steps and calls back twice over: the first function runs the
  // type's ModifyPlan, and the second judges what a step did to the plan. Both refer to locals of
  // this method, so they are valid only during this call.
  PlanResult plan = PlanChange(
      ctx, e->schema, prior, config, OrNull(req.proposed_new_state, type), std::move(priv),
      [&](const Context& c, const ModifyPlanRequest& mreq, ModifyPlanResponse* mresp) {
        const value::AskedStep asked(c, instance->Rules(), value::RuleStep::kPlan);
        instance->ModifyPlan(asked.ctx(), mreq, mresp);
        asked.Mark(&mresp->diagnostics);
        // Judged only when ModifyPlan succeeded, as a plan it refused is not going to be used.
        if (!mresp->diagnostics.HasError()) judge("its ModifyPlan", mreq.plan.Raw(), mresp->plan.Raw());
      },
      judge);
  // The type's declared rules judge the plan its own steps made.
  if (!plan.diagnostics.HasError() && !plan.planned.IsNull()) {
    plan.diagnostics.Append(value::EnforceRules(
        instance->Rules(),
        value::ValueRuleView(value::RuleStep::kPlan, config, plan.planned, prior, /*zero_is_unset=*/false)));
  }
  // A configured value a step overwrote, where nothing else refused the plan.
  if (!plan.diagnostics.HasError()) plan.diagnostics.Append(overwrites);
  // What the write would send, held to its API clients' own checks.
  if (!plan.diagnostics.HasError() && !plan.planned.IsNull() && !(plan.planned == prior)) {
    // If any attribute requires replacement, the apply will create a new object, so the rehearsal
    // gets a null prior and plays Create. Otherwise it plays Update against the real prior.
    // Destroys and plans equal to the prior state are skipped above, as they have no write to
    // rehearse.
    const value::Value played_prior = plan.requires_replace.empty() ? prior : value::Value::Null(type);
    plan.diagnostics.Append(
        Rehearse(ctx, *e, data().rehearsal_data, config, plan.planned, played_prior, plan.private_state));
  }
  r.planned_state = std::move(plan.planned);
  r.requires_replace = std::move(plan.requires_replace);
  r.planned_private = plan.private_state.Encode();
  r.diagnostics.Append(plan.diagnostics);
  return r;
}

server::ApplyResourceChangeResponse Provider::ApplyResourceChange(const Context& ctx,
                                                                  const server::ApplyResourceChangeRequest& req) {
  server::ApplyResourceChangeResponse r;
  // Until the write has run, a refusal must leave the object as recorded, so the response starts
  // with the prior state and the planned private data.
  r.private_ = req.planned_private;
  r.new_state = req.prior_state;
  const auto* e = Find(ctx, names(ctx).resources, req.type_name, "Resource", &r.diagnostics);
  if (!e) return r;
  PrivateState priv = ReadPrivate(req.planned_private, &r.diagnostics);
  if (r.diagnostics.HasError()) return r;
  auto instance = Instantiate(ctx, *e, data().resource_data, &r.diagnostics);
  if (r.diagnostics.HasError()) return r;
  const auto& schema = e->schema;
  const value::Type& type = schema->type;
  value::Value prior = OrNull(req.prior_state, type);
  value::Value planned = OrNull(req.planned_state, type);
  value::Value config = OrNull(req.config, type);
  ObjectSchema root = ObjectSchema::Of(schema->schema);

  // A null planned state means destroy. It is handled before the rules and the rehearsal, which
  // concern only creates and updates.
  if (planned.IsNull()) {
    DeleteRequest dreq{State(schema, prior), priv};
    // Starting from the prior state means that a Delete which fails without touching its response
    // keeps the object in state, so Terraform can try again.
    DeleteResponse dresp{State(schema, prior), priv, {}};
    instance->Delete(ctx, dreq, &dresp);
    r.diagnostics.Append(dresp.diagnostics);
    // On success the state becomes null and the private data empty, whatever Delete left in its
    // response. On an error the response's own state and private data are kept, so a partly
    // deleted object stays tracked.
    r.new_state = r.diagnostics.HasError() ? dresp.state.Raw() : value::Value::Null(type);
    r.private_ = r.diagnostics.HasError() ? dresp.private_state.Encode() : std::string();
    return r;
  }

  // The type's rules of the apply step come before anything is sent.
  if (Diagnostics refused = value::EnforceRules(
          instance->Rules(), value::ValueRuleView(value::RuleStep::kApply, config, planned, prior, /*zero_is_unset=*/false));
      refused.HasError()) {
    r.diagnostics.Append(refused);
    return r;
  }
  // And so are the records the write sends, all of them before the first goes out.
  if (Diagnostics refused = Rehearse(ctx, *e, data().rehearsal_data, config, planned, prior, priv);
      refused.HasError()) {
    r.diagnostics.Append(refused);
    return r;
  }
  State out;
  PrivateState out_private;
  if (prior.IsNull()) {
    CreateRequest creq{Config(schema, config), Plan(schema, planned)};
    // The state starts as null, so a Create that reports no error but forgets to set it can be
    // told apart and is turned into an error below. If Create fails after setting a state, that
    // state is still returned, and Terraform keeps track of what was made.
    CreateResponse cresp{State(schema, value::Value::Null(type)), priv, {}};
    const value::AskedStep asked(ctx, instance->Rules(), value::RuleStep::kApply);
    instance->Create(asked.ctx(), creq, &cresp);
    asked.Mark(&cresp.diagnostics);
    r.diagnostics.Append(cresp.diagnostics);
    out = std::move(cresp.state);
    out_private = std::move(cresp.private_state);
    if (!r.diagnostics.HasError() && out.IsNull()) {
      r.diagnostics.AddError("Missing Resource State After Create",
                             "The resource's Create returned no state and no error. This is a bug in the provider.");
    }
  } else {
    UpdateRequest ureq{Config(schema, config), Plan(schema, planned), State(schema, prior), priv};
    UpdateResponse uresp{State(schema, planned), priv, {}};
    const value::AskedStep asked(ctx, instance->Rules(), value::RuleStep::kApply);
    instance->Update(asked.ctx(), ureq, &uresp);
    asked.Mark(&uresp.diagnostics);
    r.diagnostics.Append(uresp.diagnostics);
    out = std::move(uresp.state);
    out_private = std::move(uresp.private_state);
    if (!r.diagnostics.HasError() && out.IsNull()) {
      r.diagnostics.AddError("Missing Resource State After Update",
                             "The resource's Update returned no state and no error. This is a bug in the provider.");
    }
  }
  value::Value nv = out.Raw();
  // The comparison is with the planned values, not the prior ones, because Terraform checks the
  // result of an apply against its plan.
  if (!nv.IsNull()) nv = ApplySemanticEquality(ctx, root, planned, nv, &r.diagnostics);
  r.new_state = std::move(nv);
  r.private_ = out_private.Encode();
  return r;
}

server::ImportResourceStateResponse Provider::ImportResourceState(const Context& ctx,
                                                                  const server::ImportResourceStateRequest& req) {
  server::ImportResourceStateResponse r;
  const auto* e = Find(ctx, names(ctx).resources, req.type_name, "Resource", &r.diagnostics);
  if (!e) return r;
  auto instance = Instantiate(ctx, *e, data().resource_data, &r.diagnostics);
  if (r.diagnostics.HasError()) return r;
  // There is no earlier state to start from, so both the state and the private data begin empty
  // and ImportState has to set at least the state.
  ImportStateResponse iresp{State(e->schema, value::Value::Null(e->schema->type)), PrivateState(), {}};
  instance->ImportState(ctx, ImportStateRequest{req.id}, &iresp);
  r.diagnostics.Append(iresp.diagnostics);
  if (r.diagnostics.HasError()) return r;
  if (iresp.state.IsNull()) {
    r.diagnostics.AddError("Missing Resource Import State",
                           "The resource's import set no state and no error. This is a bug in the provider.");
    return r;
  }
  // Each import yields exactly one object, under the type name that was asked for. Its private
  // data goes along, so the read that follows an import can use keys set here.
  r.imported_resources.push_back({req.type_name, iresp.state.Raw(), iresp.private_state.Encode()});
  return r;
}

server::ReadDataSourceResponse Provider::ReadDataSource(const Context& ctx, const server::ReadDataSourceRequest& req) {
  server::ReadDataSourceResponse r;
  const auto* e = Find(ctx, names(ctx).data_sources, req.type_name, "Data Source", &r.diagnostics);
  if (!e) return r;
  auto instance = Instantiate(ctx, *e, data().data_source_data, &r.diagnostics);
  if (r.diagnostics.HasError()) return r;
  value::Value config = OrNull(req.config, e->schema->type);
  // The response starts out as the configuration, so Read has to fill in only the values it looks
  // up. With a configured name and a null id, for example, setting the id alone gives a complete
  // result.
  DataSourceReadResponse dresp{State(e->schema, config), {}};
  instance->Read(ctx, DataSourceReadRequest{Config(e->schema, config)}, &dresp);
  r.diagnostics.Append(dresp.diagnostics);
  value::Value out = dresp.state.Raw();
  if (!out.IsNull()) out = ApplySemanticEquality(ctx, ObjectSchema::Of(e->schema->schema), config, out, &r.diagnostics);
  r.state = std::move(out);
  return r;
}

server::ValidateActionConfigResponse Provider::ValidateActionConfig(const Context& ctx,
                                                                    const server::ValidateActionConfigRequest& req) {
  server::ValidateActionConfigResponse r;
  const auto* e = Find(ctx, names(ctx).actions, req.type_name, "Action", &r.diagnostics);
  if (!e) return r;
  // Actions are validated like resources, with the action data from the provider's configure,
  // which may still be empty here.
  auto instance = Instantiate(ctx, *e, data().action_data, &r.diagnostics);
  CheckDeprecated(e->schema->schema, "Action", &r.diagnostics);
  RunValidators(ctx, *instance, Config(e->schema, OrNull(req.config, e->schema->type)), &r.diagnostics);
  return r;
}

server::PlanActionResponse Provider::PlanAction(const Context& ctx, const server::PlanActionRequest& req) {
  server::PlanActionResponse r;
  // Only the lookup matters: an unknown action type puts an error into the response. The
  // configuration is not examined and no instance is made.
  Find(ctx, names(ctx).actions, req.action_type, "Action", &r.diagnostics);
  return r;
}

server::InvokeActionResponse Provider::InvokeAction(const Context& ctx, const server::InvokeActionRequest& req,
                                                    const server::InvokeActionProgressFn& progress) {
  server::InvokeActionResponse r;
  const auto* e = Find(ctx, names(ctx).actions, req.action_type, "Action", &r.diagnostics);
  if (!e) return r;
  auto instance = Instantiate(ctx, *e, data().action_data, &r.diagnostics);
  if (r.diagnostics.HasError()) return r;
  InvokeResponse iresp;
  // The callback holds a reference to the caller's progress function, so Invoke may use it only
  // until it returns and must not hand it to work that outlives the call. With no progress
  // function set, messages are dropped.
  iresp.send_progress = [&progress](const std::string& message) {
    if (progress) progress(server::InvokeActionProgress{message});
  };
  instance->Invoke(ctx, InvokeRequest{Config(e->schema, OrNull(req.config, e->schema->type))}, &iresp);
  r.diagnostics.Append(iresp.diagnostics);
  return r;
}

}  // namespace tivrak::tfplugin::framework
