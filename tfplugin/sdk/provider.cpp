#include "tfplugin/sdk/provider.h"

#include <fmt/format.h>

#include <algorithm>
#include <future>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/rehearsal.h"
#include "tfplugin/sdk/engine.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/value/codec.h"
#include "tfplugin/value/plan_judge.h"
#include "tfplugin/value/rehearsed.h"

namespace tivrak::tfplugin::sdk {

using internal::Engine;
using internal::Layers;

Diagnostics DiagFromErr(const Error& err) {
  Diagnostics d;
  d.AddError(err.Message());
  return d;
}

Diagnostics DiagWarning(std::string summary) {
  Diagnostics d;
  d.AddWarning(std::move(summary));
  return d;
}

namespace {

bool DeclaresTimeoutsBlock(const Resource& r) { return r.timeouts && !r.schema.count("timeouts"); }

value::Type TimeoutsType(const Resource& r) {
  std::map<std::string, value::Type> attrs;
  const auto& t = *r.timeouts;
  if (t.create) attrs.emplace("create", value::Type::String());
  if (t.default_) attrs.emplace("default", value::Type::String());
  if (t.delete_) attrs.emplace("delete", value::Type::String());
  if (t.read) attrs.emplace("read", value::Type::String());
  if (t.update) attrs.emplace("update", value::Type::String());
  return value::Type::Object(std::move(attrs));
}

value::Type ObjectType(const Resource& r) {
  std::map<std::string, value::Type> attrs = internal::ObjectTypeOf(r.schema).Attributes();
  if (!r.schema.count("id")) attrs.emplace("id", value::Type::String());
  if (DeclaresTimeoutsBlock(r)) attrs.emplace("timeouts", TimeoutsType(r));
  return value::Type::Object(std::move(attrs));
}

std::string IdOf(const value::Value& obj) {
  if (obj.IsNull() || !obj.IsKnown()) return "";
  value::Value id = obj.GetAttr("id");
  if (id.IsNull() || !id.IsKnown() || id.type().kind() != value::TypeKind::kString) return "";
  return id.AsString();
}

value::Value TimeoutsOf(const Resource& r, const value::Value& obj) {
  if (!DeclaresTimeoutsBlock(r)) return value::Value();
  value::Type t = TimeoutsType(r);
  if (obj.IsNull() || !obj.IsKnown()) return value::Value::Null(t);
  value::Value v = obj.GetAttr("timeouts");
  if (v.IsNull() || !v.IsKnown()) return value::Value::Null(t);
  std::map<std::string, value::Value> attrs;
  for (const auto& [name, at] : t.Attributes()) attrs.emplace(name, v.GetAttr(name));
  return value::Value::Object(t, std::move(attrs));
}

// Configured durations of both forms: the toolkit's block (an object) and an explicit
// `timeouts` list of one block.
std::map<std::string, Duration> ResolveTimeouts(const value::Value& obj) {
  std::map<std::string, Duration> out;
  if (obj.IsNull() || !obj.IsKnown() || obj.type().kind() != value::TypeKind::kObject) return out;
  if (!obj.type().AttributeType("timeouts")) return out;
  value::Value t = obj.GetAttr("timeouts");
  if (t.IsNull() || !t.IsKnown()) return out;
  if (t.type().kind() == value::TypeKind::kList || t.type().kind() == value::TypeKind::kSet) {
    if (t.Length() == 0) return out;
    t = t.Elements()[0];
    if (t.IsNull() || !t.IsKnown()) return out;
  }
  if (t.type().kind() != value::TypeKind::kObject) return out;
  for (const auto& [name, v] : t.MapElements()) {
    if (v.IsNull() || !v.IsKnown() || v.type().kind() != value::TypeKind::kString) continue;
    auto d = ParseDuration(v.AsString());
    if (d.ok()) out[name] = *d;
  }
  return out;
}

// Keeps null where the reference is null and the result an empty collection (a block list written
// as an attribute too), and the reverse, so that "no tags" never flips between [] and null. With
// `zeros` a primitive (in blocks too) also keeps the reference's form where one side is null and
// the other its zero value.
Val NormaliseLike(const Val& v, const Val& like, const SchemaMap& m, bool zeros, bool fresh = false);

// `fresh`: nothing is stored yet (the read after an import), so a computed attribute keeps what
// the read wrote, as a create's apply answer does, whose plan left it unknown.
Val NormaliseAttr(const Val& v, const Val& like, const Schema& s, bool zeros, bool fresh) {
  if (v.IsUnknown() || like.IsUnknown() || (fresh && s.computed)) return v;
  if (!s.IsCollection()) {
    return zeros && v != like && v.IsZero() && like.IsZero() ? like : v;
  }
  if (!v.IsNil() && v.Len() == 0 && like.IsNil()) return Val();
  if (v.IsNil() && !like.IsNil() && like.Len() == 0) return like;
  if (s.IsBlock()) {
    if (v.kind() != like.kind()) return v;
    if (s.type == Type::kList) {
      if (v.kind() != Val::Kind::kList || v.Len() != like.Len()) return v;
      std::vector<Val> out;
      for (size_t i = 0; i < v.Len(); ++i) {
        out.push_back(NormaliseLike(v[i], like[i], s.elem_resource->schema, zeros, fresh));
      }
      return Val(std::move(out));
    }
    const Set* vs = v.AsSet();
    const Set* ls = like.AsSet();
    if (!zeros || vs == nullptr || ls == nullptr) return v;
    // Elements pair by identity, which null and zero fields share.
    Set out(vs->hash());
    for (const auto& [code, e] : vs->items()) {
      auto it = ls->items().find(code);
      out.Add(it == ls->items().end() ? e : NormaliseLike(e, it->second, s.elem_resource->schema, zeros, fresh));
    }
    return out.Len() == vs->Len() ? Val(out) : v;
  }
  return v;
}

Val NormaliseLike(const Val& v, const Val& like, const SchemaMap& m, bool zeros, bool fresh) {
  if (v.kind() != Val::Kind::kMap) return v;
  std::map<std::string, Val> out;
  for (const auto& [name, s] : m) out.emplace(name, NormaliseAttr(v[name], like[name], s, zeros, fresh));
  return Val(std::move(out));
}

// The private bytes of an object an import just made. Nothing is stored for it yet, so the read
// that follows keeps the zero values it reads instead of the stored form of a state that holds
// none: a configured or defaulted `false` then plans no change after the import.
constexpr std::string_view kImported = R"({"imported":true})";

// `t` is the resource's ObjectType.
value::Value StateValue(const Resource& r, const value::Type& t, const Val& tree, const value::Value& id,
                        const value::Value& timeouts) {
  std::map<std::string, value::Value> attrs;
  for (const auto& [name, s] : r.schema)
    attrs.emplace(name, internal::ToValue(tree[name], s, *t.AttributeType(name)));
  if (!r.schema.count("id")) attrs["id"] = id;
  if (DeclaresTimeoutsBlock(r)) attrs["timeouts"] = timeouts;
  return value::Value::Object(t, std::move(attrs));
}

value::Value IdValue(const std::string& id) {
  return id.empty() ? value::Value::Null(value::Type::String()) : value::Value::String(id);
}

std::unique_ptr<Layers> NewLayers(const std::shared_ptr<const Resource>& r) {
  auto l = std::make_unique<Layers>();
  l->res = r;
  return l;
}

template <typename Fn>
Diagnostics RunWithTimeout(const Context& ctx, Duration budget, Fn&& fn) {
  auto [op_ctx, cancel] = ctx.WithTimeout(budget);
  Diagnostics d = fn(op_ctx);
  cancel();
  return d;
}

// A create or update that ended without an ID and without an error: the object it wrote is kept
// (by the last ID it had) and the apply fails, so Terraform neither forgets nor trusts it. A
// warning of the write that the object is not found told the user it left the state, which it
// did not: the error takes its place.
Diagnostics NullAfterWrite(const Resource& r, const std::string& type, const std::string& id, bool create,
                           Diagnostics written) {
  Diagnostics out;
  for (Diagnostic& diag : written) {
    if (diag.severity == value::Severity::kWarning && diag.summary.ends_with(" not found")) continue;
    out.push_back(std::move(diag));
  }
  const std::string name = r.name.empty() ? type : r.name;
  auto [summary, detail] = value::NotReadBack(name, id, create);
  if (id.empty()) {
    detail = fmt::format("The create of {} reported no error but gave the object no ID, so Terraform cannot keep "
                         "track of it. Look on the platform for an object this apply made.",
                         name);
  }
  out.AddError(std::move(summary), std::move(detail));
  return out;
}

// What a create (`prior` null) or an update of `planned` reads and writes.
ResourceData WriteData(const std::shared_ptr<const Resource>& res, const value::Value& prior,
                       const value::Value& planned, const value::Value& config) {
  auto l = NewLayers(res);
  const bool create = prior.IsNull();
  l->old = create ? Val() : internal::ObjectFromValue(prior, res->schema, false);
  l->next = internal::ObjectFromValue(planned, res->schema, false);
  l->cfg = internal::ObjectFromValue(config, res->schema, true);
  l->raw_config = config;
  l->id = l->old_id = l->last_id = IdOf(prior);
  l->new_resource = create;
  l->writing = true;
  l->timeouts = ResolveTimeouts(config.IsNull() ? planned : config);
  return Engine::Data(std::move(l));
}

Diagnostics TimeoutDiagnostics(const Resource& r, const value::Value& config) {
  Diagnostics out;
  if (!DeclaresTimeoutsBlock(r) || config.IsNull() || !config.IsKnown()) return out;
  value::Value t = config.GetAttr("timeouts");
  if (t.IsNull() || !t.IsKnown()) return out;
  for (const auto& [name, v] : t.MapElements()) {
    if (v.IsNull() || !v.IsKnown()) continue;
    auto d = ParseDuration(v.AsString());
    if (!d.ok()) out.AddError(d.error().Message(), "", value::AttributePath().Attr("timeouts").Attr(name));
  }
  return out;
}

// The type's rules of the validate step, on the configuration as written (the toolkit's reading:
// a zero value is not set).
Diagnostics ValidateRules(const Resource& r, const value::Value& config) {
  if (r.rules.empty() || config.IsNull() || !config.IsKnown()) return {};
  return value::EnforceRules(r.rules, value::ValueRuleView(value::RuleStep::kValidate, config, config, value::Value(),
                                                           /*zero_is_unset=*/true));
}

}  // namespace

Provider::Provider(Definition def)
    : configure_(std::move(def.configure)), rehearsing_(std::move(def.rehearsing)) {
  RefuseMisdeclaredRows(def.schema, "the provider block");
  auto block = std::make_shared<Resource>();
  block->schema = std::move(def.schema);
  provider_block_ = std::move(block);
  for (auto& [name, r] : def.resources) {
    resources_.emplace(name, std::make_unique<Declared>(name, std::move(r)));
  }
  for (auto& [name, r] : def.data_sources) {
    data_sources_.emplace(name, std::make_unique<Declared>(name, std::move(r)));
  }
  for (const auto* types : {&resources_, &data_sources_}) {
    for (const auto& [name, t] : *types) {
      state_types_.try_emplace(t->resource.get());
      if (!t->from_func) RefuseMisdeclaredRows(t->resource->schema, name);
    }
  }
}

std::shared_ptr<const Resource> Provider::Ready(Declared& t) {
  std::call_once(t.once, [&t, &r = *t.resource] {
    if (r.schema_func) {
      r.schema = r.schema_func();
      r.schema_func = nullptr;
      RefuseMisdeclaredRows(r.schema, t.name);
    }
  });
  return t.resource;
}

std::shared_ptr<const Resource> Provider::Find(const Types& types, const std::string& name) {
  auto it = types.find(name);
  return it == types.end() ? nullptr : Ready(*it->second);
}

const value::Type& Provider::StateType(const Resource& r) const {
  const StateTypeSlot& slot = state_types_.at(&r);
  std::call_once(slot.once, [&] { slot.type = ObjectType(r); });
  return slot.type;
}

std::string Provider::TerraformVersion() const {
  std::lock_guard<std::mutex> lock(mu_);
  return terraform_version_;
}

Meta Provider::meta() const {
  std::lock_guard<std::mutex> lock(mu_);
  return meta_ ? *meta_ : Meta();
}

const Resource* Provider::ResourceType(const std::string& name) const { return Find(resources_, name).get(); }
const Resource* Provider::DataSourceType(const std::string& name) const { return Find(data_sources_, name).get(); }

// Terraform may reuse one schema answer for the other instances of the provider in a command.
server::ServerCapabilities Provider::Capabilities() {
  server::ServerCapabilities caps;
  caps.get_provider_schema_optional = true;
  return caps;
}

server::GetMetadataResponse Provider::GetMetadata(const Context&, const server::GetMetadataRequest&) {
  server::GetMetadataResponse r;
  r.server_capabilities = Capabilities();
  for (const auto& [name, t] : resources_) r.resources.push_back(name);
  for (const auto& [name, t] : data_sources_) r.data_sources.push_back(name);
  return r;
}

server::GetProviderSchemaResponse Provider::GetProviderSchema(const Context&, const server::GetProviderSchemaRequest&) {
  // Blocks the types share are converted once among them. The answer is not kept: its one
  // reader, the server, keeps what it needs of it, and a copy held here would be the size of
  // every schema again.
  // The schemas built by functions (tables) are the long ones: they are built side by side first.
  std::vector<std::future<std::shared_ptr<const Resource>>> built;
  for (const Types* types : {&resources_, &data_sources_}) {
    for (const auto& [name, t] : *types) {
      if (t->from_func) built.push_back(std::async(std::launch::async, [d = t.get()] { return Ready(*d); }));
    }
  }
  for (auto& b : built) b.get();

  server::GetProviderSchemaResponse out;
  CoreSchemas convert;
  out.provider = convert.OfProviderBlock(provider_block_->schema);
  for (const auto& [name, t] : resources_) out.resource_schemas.emplace(name, convert.Of(*Ready(*t)));
  for (const auto& [name, t] : data_sources_) out.data_source_schemas.emplace(name, convert.Of(*Ready(*t), true));
  out.server_capabilities = Capabilities();
  return out;
}

server::ValidateProviderConfigResponse Provider::ValidateProviderConfig(const Context&,
                                                                        const server::ValidateProviderConfigRequest& req) {
  server::ValidateProviderConfigResponse resp;
  resp.diagnostics = ValidateConfig(provider_block_->schema, req.config);
  return resp;
}

server::ConfigureProviderResponse Provider::ConfigureProvider(const Context& ctx,
                                                              const server::ConfigureProviderRequest& req) {
  server::ConfigureProviderResponse resp;
  {
    std::lock_guard<std::mutex> lock(mu_);
    terraform_version_ = req.terraform_version;
  }
  if (!configure_) return resp;
  auto l = NewLayers(provider_block_);
  l->cfg = internal::ObjectFromValue(req.config, provider_block_->schema, true);
  l->next = l->cfg;
  l->raw_config = req.config;
  ResourceData d = Engine::Data(std::move(l));
  auto [meta, diags] = configure_(ctx, d);
  resp.diagnostics = std::move(diags);
  if (!resp.diagnostics.HasError()) {
    std::lock_guard<std::mutex> lock(mu_);
    meta_ = std::make_shared<const Meta>(std::move(meta));
  }
  return resp;
}

server::ValidateResourceConfigResponse Provider::ValidateResourceConfig(const Context& ctx,
                                                                        const server::ValidateResourceConfigRequest& req) {
  server::ValidateResourceConfigResponse resp;
  const std::shared_ptr<const Resource> res = Find(resources_, req.type_name);
  if (!res) {
    resp.diagnostics.AddError("unknown resource type " + req.type_name);
    return resp;
  }
  const Resource& r = *res;
  resp.diagnostics = ValidateConfig(r.schema, req.config);
  resp.diagnostics.Append(TimeoutDiagnostics(r, req.config));
  for (const auto& f : r.validate_raw_resource_config_funcs) {
    if (f) resp.diagnostics.Append(f(ctx, req.config));
  }
  for (const auto& f : r.warn_raw_resource_config_funcs) {
    if (!f) continue;
    for (Diagnostic d : f(ctx, req.config)) {
      d.severity = value::Severity::kWarning;
      resp.diagnostics.push_back(std::move(d));
    }
  }
  resp.diagnostics.Append(ValidateRules(r, req.config));
  return resp;
}

server::ValidateDataResourceConfigResponse Provider::ValidateDataResourceConfig(
    const Context&, const server::ValidateDataResourceConfigRequest& req) {
  server::ValidateDataResourceConfigResponse resp;
  const std::shared_ptr<const Resource> res = Find(data_sources_, req.type_name);
  if (!res) {
    resp.diagnostics.AddError("unknown data source type " + req.type_name);
    return resp;
  }
  resp.diagnostics = ValidateConfig(res->schema, req.config);
  resp.diagnostics.Append(ValidateRules(*res, req.config));
  return resp;
}

server::UpgradeResourceStateResponse Provider::UpgradeResourceState(const Context& ctx,
                                                                    const server::UpgradeResourceStateRequest& req) {
  server::UpgradeResourceStateResponse resp;
  const std::shared_ptr<const Resource> res = Find(resources_, req.type_name);
  if (!res) {
    resp.diagnostics.AddError("unknown resource type " + req.type_name);
    return resp;
  }
  const Resource& r = *res;
  if (req.raw_state.json.empty()) {
    if (!req.raw_state.flatmap.empty()) {
      resp.diagnostics.AddError("Unsupported state format",
                                "This provider cannot upgrade state written by Terraform versions before 0.12.");
    } else {
      resp.upgraded_state = value::Value::Null(StateType(r));
    }
    return resp;
  }
  nlohmann::json raw = nlohmann::json::parse(req.raw_state.json, nullptr, false);
  if (raw.is_discarded() || !raw.is_object()) {
    resp.diagnostics.AddError("Invalid stored state", "The stored state is not a JSON object.");
    return resp;
  }
  std::vector<const StateUpgrader*> steps;
  for (const auto& u : r.state_upgraders) steps.push_back(&u);
  std::sort(steps.begin(), steps.end(), [](const StateUpgrader* a, const StateUpgrader* b) { return a->version < b->version; });
  const Meta m = meta();
  for (const StateUpgrader* u : steps) {
    if (u->version < req.version || u->version >= r.schema_version || !u->upgrade) continue;
    Result<nlohmann::json> next = u->upgrade(ctx, std::move(raw), m);
    if (!next.ok()) {
      resp.diagnostics.AddError(next.error().Message());
      return resp;
    }
    raw = std::move(*next);
  }
  Result<value::Value> decoded =
      value::DecodeStateJSON(raw.dump(), StateType(r), /*drop_unknown_attributes=*/true);
  if (!decoded.ok()) {
    resp.diagnostics.AddError(decoded.error().Message());
    return resp;
  }
  Val tree = internal::ObjectFromValue(*decoded, r.schema, false);
  resp.upgraded_state = StateValue(r, StateType(r), tree, IdValue(IdOf(*decoded)), TimeoutsOf(r, *decoded));
  return resp;
}

server::ReadResourceResponse Provider::ReadResource(const Context& ctx, const server::ReadResourceRequest& req) {
  server::ReadResourceResponse resp;
  const bool imported = req.private_ == kImported;
  if (!imported) resp.private_ = req.private_;
  resp.new_state = req.current_state;
  const std::shared_ptr<const Resource> res = Find(resources_, req.type_name);
  if (!res) {
    resp.diagnostics.AddError("unknown resource type " + req.type_name);
    return resp;
  }
  if (req.current_state.IsNull() || !res->read) return resp;
  auto l = NewLayers(res);
  l->old = internal::ObjectFromValue(req.current_state, res->schema, false);
  l->next = l->old;
  l->id = l->old_id = IdOf(req.current_state);
  l->timeouts = ResolveTimeouts(req.current_state);
  ResourceData d = Engine::Data(std::move(l));
  const Meta m = meta();
  resp.diagnostics = RunWithTimeout(ctx, d.Timeout("read"), [&](const Context& c) { return res->read(c, d, m); });
  if (resp.diagnostics.HasError()) return resp;
  if (d.Id().empty()) {
    resp.new_state = value::Value::Null(StateType(*res));
    return resp;
  }
  const Val& old = Engine::Of(d).old;
  Val tree = Engine::SuppressOnRefresh(d, old, Engine::ResultTree(d));
  // The stored form of a value the toolkit reads alike (null and the zero value) stays, so a refresh
  // reports no change where nothing changed; after an import nothing is stored yet.
  tree = NormaliseLike(tree, old, res->schema, !imported, imported);
  resp.new_state =
      StateValue(*res, StateType(*res), tree, IdValue(d.Id()), TimeoutsOf(*res, req.current_state));
  return resp;
}

server::PlanResourceChangeResponse Provider::PlanResourceChange(const Context& ctx,
                                                                const server::PlanResourceChangeRequest& req) {
  server::PlanResourceChangeResponse resp;
  resp.legacy_type_system = true;
  resp.planned_private = req.prior_private;
  const std::shared_ptr<const Resource> res = Find(resources_, req.type_name);
  if (!res) {
    resp.diagnostics.AddError("unknown resource type " + req.type_name);
    return resp;
  }
  if (req.config.IsNull()) {
    // Destroy: plan customisation does not run.
    resp.planned_state = value::Value::Null(StateType(*res));
    return resp;
  }
  const bool create = req.prior_state.IsNull();
  Val old = create ? Val() : internal::ObjectFromValue(req.prior_state, res->schema, false);
  std::string old_id = IdOf(req.prior_state);
  Val cfg = internal::ObjectFromValue(req.config, res->schema, true);
  const value::plan_judge::StepJudge step_judge;
  internal::PlanResult plan = Engine::Plan(ctx, res, old, old_id, cfg, req.config, meta(),
                                           ResolveTimeouts(req.config), step_judge.Judging());
  resp.diagnostics = std::move(plan.diagnostics);
  // A configured value a step overwrote, where nothing else refused the plan.
  if (!resp.diagnostics.HasError() && !plan.own_steps.empty()) {
    const value::Value id = IdValue(old_id), timeouts = TimeoutsOf(*res, req.config);
    const auto planned = [&](const Val& tree) { return StateValue(*res, StateType(*res), tree, id, timeouts); };
    for (const internal::OwnStep& s : plan.own_steps) {
      step_judge.Judge(
          req.type_name, s.name, [&] { return CoreSchema(*res).block; }, req.prior_state, req.config,
          planned(s.before), planned(s.after), &resp.diagnostics);
    }
  }
  if (resp.diagnostics.HasError()) {
    resp.planned_state = create ? value::Value::Null(StateType(*res)) : req.prior_state;
    return resp;
  }
  value::Value timeouts = TimeoutsOf(*res, req.config);
  if (!create && plan.requires_new.empty() && !plan.id_unknown &&
      internal::ChangedKeys(res->schema, old, plan.planned).empty()) {
    // Nothing the toolkit considers a change: answer the prior state itself so that no
    // null-versus-empty difference shows as an update.
    resp.planned_state = StateValue(*res, StateType(*res), old, IdValue(old_id), timeouts);
    return resp;
  }
  const bool fresh = create || !plan.requires_new.empty();
  value::Value id = fresh || plan.id_unknown ? value::Value::Unknown(value::Type::String()) : IdValue(old_id);
  resp.planned_state = StateValue(*res, StateType(*res), plan.planned, id, timeouts);
  for (const std::string& k : plan.requires_new) {
    value::AttributePath p = internal::KeyToPath(res->schema, k);
    if (std::find(resp.requires_replace.begin(), resp.requires_replace.end(), p) == resp.requires_replace.end()) {
      resp.requires_replace.push_back(std::move(p));
    }
  }
  // What the write would send, held to its API clients' own checks.
  resp.diagnostics.Append(
      Rehearse(ctx, res, fresh ? value::Value::Null(StateType(*res)) : req.prior_state, resp.planned_state,
               req.config));
  return resp;
}

Diagnostics Provider::Rehearse(const Context& ctx, const std::shared_ptr<const Resource>& res,
                               const value::Value& prior, const value::Value& planned,
                               const value::Value& config) const {
  const bool create = prior.IsNull();
  const CrudFunc& write = create ? res->create : res->update;
  // Before the provider is configured nothing can be played.
  const Meta configured = meta();
  const Meta given = rehearsing_ && configured.has_value() ? rehearsing_(configured) : Meta();
  if (!write || !given.has_value()) return {};
  // A configuration its schema refuses is never applied (Terraform validates before it plans).
  if (ValidateConfig(res->schema, config).HasError()) return {};
  const value::Value playable = value::Playable(planned, config);
  const std::shared_ptr<Rehearsal> rehearsal = Rehearsal::Play(ctx, [&](const Context& rehearsing) {
    ResourceData d = WriteData(res, prior, playable, config);
    (void)write(rehearsing, d, given);
  });
  return value::Rehearsed(*rehearsal, planned);
}

server::ApplyResourceChangeResponse Provider::ApplyResourceChange(const Context& ctx,
                                                                  const server::ApplyResourceChangeRequest& req) {
  server::ApplyResourceChangeResponse resp;
  resp.legacy_type_system = true;
  resp.private_ = req.planned_private;
  const std::shared_ptr<const Resource> res = Find(resources_, req.type_name);
  if (!res) {
    resp.diagnostics.AddError("unknown resource type " + req.type_name);
    resp.new_state = req.prior_state;
    return resp;
  }
  const Meta m = meta();
  auto l = NewLayers(res);

  if (req.planned_state.IsNull()) {
    l->old = internal::ObjectFromValue(req.prior_state, res->schema, false);
    l->next = l->old;
    l->id = l->old_id = IdOf(req.prior_state);
    l->timeouts = ResolveTimeouts(req.prior_state);
    ResourceData d = Engine::Data(std::move(l));
    if (res->delete_) {
      resp.diagnostics =
          RunWithTimeout(ctx, d.Timeout("delete"), [&](const Context& c) { return res->delete_(c, d, m); });
    }
    resp.new_state = resp.diagnostics.HasError() ? req.prior_state : value::Value::Null(StateType(*res));
    return resp;
  }

  const bool create = req.prior_state.IsNull();
  ResourceData d = WriteData(res, req.prior_state, req.planned_state, req.config);
  const Layers& layers = Engine::Of(d);
  const value::Value timeouts = TimeoutsOf(*res, req.planned_state);

  // The type's rules of the apply step come before anything is sent.
  if (Diagnostics refused = value::EnforceRules(res->rules, ReaderRuleView(d, value::RuleStep::kApply, &m));
      refused.HasError()) {
    resp.diagnostics = std::move(refused);
    resp.new_state = create ? value::Value::Null(StateType(*res)) : req.prior_state;
    return resp;
  }
  // And so are the records the write sends, all of them before the first goes out.
  if (create || !internal::ChangedKeys(res->schema, layers.old, layers.next).empty()) {
    if (Diagnostics refused = Rehearse(ctx, res, req.prior_state, req.planned_state, req.config);
        refused.HasError()) {
      resp.diagnostics = std::move(refused);
      resp.new_state = create ? value::Value::Null(StateType(*res)) : req.prior_state;
      return resp;
    }
  }
  const value::AskedStep asked(ctx, res->rules, value::RuleStep::kApply);
  if (create) {
    if (res->create) {
      resp.diagnostics =
          RunWithTimeout(asked.ctx(), d.Timeout("create"), [&](const Context& c) { return res->create(c, d, m); });
    }
  } else if (!internal::ChangedKeys(res->schema, layers.old, layers.next).empty()) {
    if (res->update) {
      resp.diagnostics =
          RunWithTimeout(asked.ctx(), d.Timeout("update"), [&](const Context& c) { return res->update(c, d, m); });
    }
  }
  asked.Mark(&resp.diagnostics);
  if (d.Id().empty()) {
    const bool failed = resp.diagnostics.HasError();
    if (!failed) {
      resp.diagnostics = NullAfterWrite(*res, req.type_name, layers.last_id, create, std::move(resp.diagnostics));
    }
    if (failed || layers.last_id.empty()) {
      // No ID, and an error that says why: nothing was created (or the object vanished during update).
      resp.new_state = value::Value::Null(StateType(*res));
      return resp;
    }
    // A null object without an error: Terraform would forget what the write made.
    d.SetId(layers.last_id);
  }
  // Whatever read a planned value in this apply was given it, so the answer keeps the plan's form
  // of what the result says alike: a value the attribute's own comparison finds the same as the
  // planned one (a document in the platform's order), and null for a zero value written.
  Val tree = NormaliseLike(Engine::HeldToPlan(d, Engine::ResultTree(d)), layers.next, res->schema, true);
  resp.new_state = StateValue(*res, StateType(*res), tree, IdValue(d.Id()), timeouts);
  return resp;
}

server::ImportResourceStateResponse Provider::ImportResourceState(const Context& ctx,
                                                                  const server::ImportResourceStateRequest& req) {
  server::ImportResourceStateResponse resp;
  const std::shared_ptr<const Resource> res = Find(resources_, req.type_name);
  if (!res) {
    resp.diagnostics.AddError("unknown resource type " + req.type_name);
    return resp;
  }
  if (!res->importer) {
    resp.diagnostics.AddError("resource " + req.type_name + " doesn't support import");
    return resp;
  }
  auto l = NewLayers(res);
  l->next = Val(std::map<std::string, Val>{});
  l->id = req.id;
  ResourceData d = Engine::Data(std::move(l));
  if (res->importer->state_context) {
    const Meta m = meta();
    resp.diagnostics = RunWithTimeout(ctx, kDefaultTimeout, [&](const Context& c) {
      Status st = res->importer->state_context(c, d, m);
      return st.ok() ? Diagnostics{} : DiagFromErr(st.error());
    });
    if (resp.diagnostics.HasError()) return resp;
  }
  server::ImportedResource out;
  out.type_name = req.type_name;
  out.state = StateValue(*res, StateType(*res), Engine::ResultTree(d), IdValue(d.Id()),
                         TimeoutsOf(*res, value::Value()));
  out.private_ = std::string(kImported);
  resp.imported_resources.push_back(std::move(out));
  return resp;
}

server::ReadDataSourceResponse Provider::ReadDataSource(const Context& ctx, const server::ReadDataSourceRequest& req) {
  server::ReadDataSourceResponse resp;
  const std::shared_ptr<const Resource> res = Find(data_sources_, req.type_name);
  if (!res) {
    resp.diagnostics.AddError("unknown data source type " + req.type_name);
    return resp;
  }
  auto l = NewLayers(res);
  l->cfg = internal::ObjectFromValue(req.config, res->schema, true);
  l->next = l->cfg;
  l->raw_config = req.config;
  l->timeouts = ResolveTimeouts(req.config);
  ResourceData d = Engine::Data(std::move(l));
  if (res->read) {
    const Meta m = meta();
    resp.diagnostics = RunWithTimeout(ctx, d.Timeout("read"), [&](const Context& c) { return res->read(c, d, m); });
  }
  if (resp.diagnostics.HasError()) return resp;
  if (d.Id().empty()) {
    // Terraform would store nothing; say so instead of answering a null object.
    resp.diagnostics.AddError("data source " + req.type_name + " did not set an ID");
    return resp;
  }
  resp.state =
      StateValue(*res, StateType(*res), Engine::ResultTree(d), IdValue(d.Id()), TimeoutsOf(*res, req.config));
  return resp;
}

}  // namespace tivrak::tfplugin::sdk
