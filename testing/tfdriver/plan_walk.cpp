// The plan walk: each object's plan (and data source read) in dependency order, with the checks
// of each planned value against prior state and configuration; it also plans destroys and
// refresh-only runs.
#include "testing/tfdriver/command.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "testing/tfdriver/checks.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfdriver {

// Gives the configuration as the plan should see it, with the prior value written over each
// ignored path. Prior {size: 3, name: "a"}, configuration {size: 5, name: "b"} and a rule for
// `size` give {size: 3, name: "b"}. A null prior means a create, where there is nothing to hold on
// to, so the rules are not even parsed. The result is nullopt only for a rule that does not parse,
// after its error is recorded.
std::optional<Value> Command::ApplyIgnoreChanges(const ResourceBlock& r, const Value& config,
                                              const Value& prior) {
  if (prior.IsNull()) return config;
  if (r.ignore_all_changes) return prior;
  Value out = config;
  for (const auto& text : r.ignore_changes) {
    auto path = ParsePath(text);
    if (!path.ok()) {
      Error("Invalid ignore_changes rule", path.error().Message(), r.Address());
      return std::nullopt;
    }
    // A path that leads nowhere in the prior object leaves the configured value in place.
    auto pv = path->Apply(prior);
    if (pv) out = WithValueAt(out, *path, *pv);
  }
  return out;
}

// Validates, plans and checks one object, then derives the action from the null prior, the replace
// paths and the comparison of planned with prior. `out` is written only at the very end, so a
// false return leaves it as the caller filled it. It does not touch `out.prior`,
// `out.prior_private` or `out.tainted`; those stay the caller's.
bool Command::PlanManaged(Proc& p, const ResourceBlock& r, const Value& prior,
                       const std::string& prior_private, const Value& config_in, bool tainted,
                       bool force_replace, Planned& out) {
  const std::string address = r.Address();
  const value::Schema* sc = ResourceSchema(r.type);
  const Type t = TypeOf(sc->block);
  Record(p, "ValidateResourceConfig", r.type);
  // Validation gets the configuration as evaluated, before ignore_changes puts prior values into
  // it.
  auto vr = p.p().ValidateResourceConfig(Context::Background(), {r.type, config_in, caps});
  if (!Diags(vr.diagnostics, address)) return false;

  auto config = ApplyIgnoreChanges(r, config_in, prior);
  if (!config) return false;
  Value proposed = ProposedNew(sc->block, prior, *config);
  server::PlanResourceChangeRequest req;
  req.type_name = r.type;
  req.prior_state = prior;
  req.proposed_new_state = proposed;
  req.config = *config;
  req.prior_private = prior_private;
  req.client_capabilities = caps;
  Record(p, "PlanResourceChange", r.type);
  auto resp = p.p().PlanResourceChange(Context::Background(), req);
  if (!Diags(resp.diagnostics, address)) return false;
  // A deferral leaves no plan to check or list, so the caller sees false just as it does after an
  // error.
  if (resp.deferred) {
    Deferred(address);
    return false;
  }
  Value planned = resp.planned_state;
  if (!PlanChecks(p, sc->block, t, prior, *config, planned, resp.legacy_type_system, address)) return false;

  // requires_replace counts only where the value changes (or may change).
  std::vector<AttributePath> req_rep;
  // With a null prior nothing exists to replace, so the provider's paths are not looked at and
  // `req_rep` stays empty.
  if (!prior.IsNull()) {
    for (const auto& path : resp.requires_replace) {
      auto pv = path.Apply(prior);
      auto nv = path.Apply(planned);
      if (!pv && !nv) {
        Error("Provider produced invalid plan",
              fmt::format("Provider {} has indicated \"requires replacement\" on {} for a non-existent attribute path {}.{}",
                          QuoteJson(Addr()), address, GoString(path), kBug),
              address, path);
        return false;
      }
      // A path found on one side only is compared with a null of the other side's type, so adding
      // or removing a value counts as a change. A map key absent before and "x" after compares
      // null with "x" and asks for replacement. The check above guarantees that at least one side
      // has a value to take the type from.
      Value a = pv ? *pv : Value::Null(nv->type());
      Value b = nv ? *nv : Value::Null(pv->type());
      // Equals has three outcomes, and an unknown planned value does not give kTrue, so it counts
      // as a change. A write-only path is taken at the provider's word: PlanChecks has made sure
      // the planned value there is null, so a comparison could not show the change.
      if (Equals(a, b) != Tri::kTrue || IsWriteOnlyPath(sc->block, path)) req_rep.push_back(path);
    }
  }
  const bool cbd = CreateBeforeDestroy(r);
  // The order of the tests matters. A null prior is a create even under `force_replace`, and a
  // replacement wins over equality, so a forced replacement of an unchanged object is not turned
  // into a no-op.
  Action action;
  if (prior.IsNull()) {
    action = Action::kCreate;
  } else if (force_replace || !req_rep.empty()) {
    action = cbd ? Action::kCreateThenDelete : Action::kDeleteThenCreate;
  } else if (Equals(planned, prior) == Tri::kTrue) {
    // Only a definite equality is a no-op. If one computed attribute is planned as unknown, the
    // comparison is not kTrue and the action is an update.
    action = Action::kNoOp;
  } else {
    action = Action::kUpdate;
  }
  std::string planned_private = resp.planned_private;

  if (IsReplace(action)) {
    // Plan again as a create, so computed values of the new object can be unknown.
    Value null_prior = Value::Null(t);
    server::PlanResourceChangeRequest again;
    again.type_name = r.type;
    again.prior_state = null_prior;
    // `config_in` stands here without the ignore_changes values, in line with ApplyIgnoreChanges,
    // which returns the configuration unchanged for a null prior. A replacement therefore creates
    // the object with the configured value, even on an ignored path.
    again.proposed_new_state = ProposedNew(sc->block, null_prior, config_in);
    again.config = config_in;
    // The private bytes of the first plan go into the second, and those of the second end up in
    // `out`.
    again.prior_private = planned_private;
    again.client_capabilities = caps;
    Record(p, "PlanResourceChange", r.type);
    auto resp2 = p.p().PlanResourceChange(Context::Background(), again);
    // Diags runs only when there is an error, so a second answer that carries warnings alone does
    // not have them passed on.
    if (resp2.diagnostics.HasError()) {
      Diags(resp2.diagnostics, address);
      return false;
    }
    // From here the planned value is that of the new object, while `req_rep` still holds the paths
    // found by comparing the first plan with the prior object.
    planned = resp2.planned_state;
    planned_private = resp2.planned_private;
    auto conf = TestConformance(planned, t);
    for (const auto& e : conf) {
      Error("Provider produced invalid plan",
            fmt::format("Provider {} planned an invalid value for {}{}: {}.{}", QuoteJson(Addr()), address,
                        e.path.ToString(), e.message, kBug),
            address, e.path.ToAttributePath());
    }
    if (!conf.empty()) return false;
  }
  // A tainted object arrives with a null prior, so the tests above made it a create. It still
  // exists and must be deleted, which turns the action into a replacement. This comes after the
  // second plan on purpose: the first one was already made against a null prior and needs no
  // repeat.
  if (tainted && action == Action::kCreate) {
    action = cbd ? Action::kCreateThenDelete : Action::kDeleteThenCreate;
  }
  out.address = address;
  out.type = r.type;
  out.alias = r.provider_alias;
  out.action = action;
  out.after = planned;
  out.config = config_in;
  out.planned_private = planned_private;
  out.requires_replace = req_rep;
  out.create_before_destroy = cbd;
  return true;
}

// Runs three checks from the most basic to the most detailed and stops after the first that finds
// something, having reported all that this check found. Write-only values and type conformance
// bind every provider; only the last check, of the planned values against prior and configuration,
// is relaxed for `legacy`.
bool Command::PlanChecks(const Proc& p, const value::Block& block, const Type& t, const Value& prior,
                      const Value& config, const Value& planned, bool legacy, const std::string& address) {
  auto wo = NonNullWriteOnly(block, planned);
  for (const auto& path : wo) {
    Error("Provider produced invalid plan",
          fmt::format("Provider {} returned a value for the write-only attribute \"{}{}\" during planning. Write-only "
                      "attributes cannot be read back from the provider. This is a bug in the provider, which should be "
                      "reported in the provider's own issue tracker.", QuoteJson(ConfigAddr(p)), address, path.ToString()),
          address, path.ToAttributePath());
  }
  if (!wo.empty()) return false;
  auto conf = TestConformance(planned, t);
  for (const auto& e : conf) {
    Error("Provider produced invalid plan",
          fmt::format("Provider {} planned an invalid value for {}.{}", QuoteJson(Addr()), e.Prefixed(address), kBug),
          address, e.path.ToAttributePath());
  }
  if (!conf.empty()) return false;
  // This runs only on a planned value that already conforms to the schema's type.
  auto errs = AssertPlanValid(block, prior, config, planned);
  if (errs.empty()) return true;
  // All findings go into a single legacy note instead of errors, and the true result lets the plan
  // go on with the value as the provider gave it.
  if (legacy) {
    std::string text = fmt::format(
        "Provider {} produced an invalid plan for {}, but we are tolerating it because it is using the legacy plugin "
        "SDK.\n    The following problems may be the cause of any confusing errors from downstream operations:",
        QuoteJson(Addr()), address);
    for (const auto& e : errs) text += "\n      - " + e.Text();
    Legacy(std::move(text));
    return true;
  }
  for (const auto& e : errs) {
    Error("Provider produced invalid plan",
          fmt::format("Provider {} planned an invalid value for {}.{}", QuoteJson(Addr()), e.Prefixed(address), kBug),
          address, e.path.ToAttributePath());
  }
  return false;
}

// Fills in a delete that needs no provider call, then asks the provider only if it announces
// `plan_destroy` and there is an object to destroy. It sets the action, the after value and the
// planned private bytes; address, type and prior are the caller's to fill. After a false return
// `out` already reads as a delete, so callers must not add it.
bool Command::PlanDestroy(Proc& p, const std::string& address, const std::string& type, const Value& prior,
                       const std::string& prior_private, Planned& out) {
  out.action = Action::kDelete;
  out.after = Value::Null(prior.type());
  out.planned_private = prior_private;
  if (!schema->server_capabilities.plan_destroy || prior.IsNull()) return true;
  server::PlanResourceChangeRequest req;
  req.type_name = type;
  req.prior_state = prior;
  req.proposed_new_state = Value::Null(prior.type());
  req.config = Value::Null(prior.type());
  req.prior_private = prior_private;
  req.client_capabilities = caps;
  Record(p, "PlanResourceChange", type);
  auto resp = p.p().PlanResourceChange(Context::Background(), req);
  if (!Diags(resp.diagnostics, address)) return false;
  // The only valid outcome of a destroy plan is null. A provider that hands back the prior object,
  // for instance to keep it, fails here.
  if (!resp.planned_state.IsNull()) {
    Error("Provider produced invalid plan",
          fmt::format("Provider {} planned a non-null destroy value for {}.{}", QuoteJson(Addr()), address, kBug), address);
    return false;
  }
  // Without the call above, the prior private bytes set at the start remain the planned ones.
  out.planned_private = resp.planned_private;
  return true;
}

// Validates and reads a data source at once, and returns only an object that conforms to the
// schema, is not null and holds no unknowns. Each other outcome gives nullopt with a diagnostic or
// a deferral recorded. The plan walk calls it only with a wholly known configuration.
std::optional<Value> Command::ReadData(Proc& p, const ResourceBlock& r, const Value& config) {
  const value::Schema* sc = DataSchema(r.type);
  const std::string address = r.Address();
  Record(p, "ValidateDataResourceConfig", r.type);
  auto vr = p.p().ValidateDataResourceConfig(Context::Background(), {r.type, config});
  if (!Diags(vr.diagnostics, address)) return std::nullopt;
  server::ReadDataSourceRequest req;
  req.type_name = r.type;
  req.config = config;
  req.client_capabilities = caps;
  Record(p, "ReadDataSource", r.type);
  auto resp = p.p().ReadDataSource(Context::Background(), req);
  if (!Diags(resp.diagnostics, address)) return std::nullopt;
  if (resp.deferred) {
    Deferred(address);
    return std::nullopt;
  }
  Type t = TypeOf(sc->block);
  Value v = Typed(resp.state, t);
  auto conf = TestConformance(v, t);
  for (const auto& e : conf) {
    Error("Provider produced invalid object",
          fmt::format("Provider {} produced an invalid value for {}.{}", QuoteJson(ConfigAddr(p)), e.Prefixed(address), kBug),
          address, e.path.ToAttributePath());
  }
  if (!conf.empty()) return std::nullopt;
  if (v.IsNull()) {
    Error("Provider produced null object",
          fmt::format("Provider {} produced a null value for {}.{}", QuoteJson(ConfigAddr(p)), address, kBug), address);
    return std::nullopt;
  }
  // Nothing later would fill in an unknown here, since the read is already done. The error names
  // the first unknown path.
  if (!v.IsWhollyKnown()) {
    auto unknown = UnknownPaths(v);
    Error("Provider produced invalid object",
          fmt::format("Provider {} produced a value for {} that is not wholly known.{}", QuoteJson(ConfigAddr(p)), address, kBug),
          address, unknown[0].ToAttributePath());
    return std::nullopt;
  }
  return v;
}

// Stands in for a data source whose read has to wait: computed attributes the configuration leaves
// null become unknown, the rest keeps its configured value. With `id` computed, {name: "a", id:
// null} becomes {name: "a", id: unknown}, so objects that refer to `id` are planned with an
// unknown.
Value Command::DataPlaceholder(const value::Block& block, const Value& config) {
  // This also ends the recursion: a nested block that is absent or unknown has no attributes to
  // visit and is passed through.
  if (config.IsNull() || !config.IsKnown()) return config;
  Value out = config;
  for (const auto& a : block.attributes) {
    if (a.computed && config.GetAttr(a.name).IsNull()) out = out.WithAttr(a.name, Value::Unknown(config.GetAttr(a.name).type()));
  }
  for (const auto& nb : block.block_types) {
    Value bv = config.GetAttr(nb.type_name);
    // Only blocks that hold one object are descended into. Blocks of the other nesting modes keep
    // their configured value, with computed attributes inside them left null.
    if (nb.nesting == value::NestingMode::kSingle || nb.nesting == value::NestingMode::kGroup) {
      out = out.WithAttr(nb.type_name, DataPlaceholder(*nb.block, bv));
    }
  }
  return out;
}

namespace {
// What a refresh-only plan reports of a stored object: the change the read found, as Terraform
// compares them (the upgraded object against the one read). Nothing of it is applied.
void Drift(Planned& pl, const Value& stored, const Value& read) {
  // The baseline is the stored object, so this replaces any prior the caller set.
  pl.prior = stored;
  pl.after = read.IsNull() ? Value::Null(stored.type()) : read;
  if (stored == read) {
    pl.action = Action::kNoOp;
    return;
  }
  pl.action = read.IsNull() ? Action::kDelete : Action::kUpdate;
  // The mark keeps the entry out of `pending_changes` and out of Fires, since a change found by
  // reading is not one that will be applied. An unchanged object returns before this and stays
  // unmarked.
  pl.drift = true;
}

// Whether a change planned already fires a `replace_triggered_by` reference, as Terraform judges
// it: an update or a replacement of the object, and, where it names an attribute, one whose
// planned value is not the prior one (an unknown counts as changed).
bool Fires(const std::vector<Planned>& planned, const Trigger& t) {
  for (const Planned& p : planned) {
    if (p.address != t.address || p.drift) continue;
    // A create, delete, read or no-op does not fire, whatever the path says.
    if (p.action != Action::kUpdate && !IsReplace(p.action)) return false;
    if (t.path.empty()) return true;
    auto path = ParsePath(t.path);
    if (!path.ok()) return false;
    auto before = path->Apply(p.prior), after = path->Apply(p.after);
    // When the path exists on one side only, the attribute appeared or vanished and the trigger
    // fires; when it exists on neither, it does not.
    if (!before || !after) return before.has_value() != after.has_value();
    // A planned 3 over a prior 3 does not fire; 4 or an unknown does.
    return !after->IsWhollyKnown() || Equals(*before, *after) != Tri::kTrue;
  }
  return false;
}
}  // namespace

// The plan walk; fills `planned` and `refreshed` (the prior state for the apply walk).
bool PlanWalk(Command& w, const PlanWalkOptions& o, std::vector<Planned>& planned, State& refreshed) {
  if (!w.StartAll(w.Aliases(true))) return false;
  // Guards `planned`, `refreshed`, `pending_changes` and `deposed`, which the nodes share while
  // RunGraph runs them in parallel.
  std::mutex mu;
  std::vector<Node> nodes;
  for (const auto& [alias, proc] : w.procs) {
    // The node runs after this loop, so it takes its own copy of the alias.
    std::string a = alias;
    nodes.push_back(Node{w.ProviderLabel(alias), {}, [&w, a] { return w.Configure(a, false); }});
  }
  std::set<std::string> pending_changes;  // addresses with planned changes, for data sources
  // Records one planned entry. No-ops and drift are listed but not pending, so a data source that
  // depends on such an object can still be read during the plan. The address has to be noted
  // before the entry is moved from.
  auto add = [&](Planned p) {
    std::lock_guard<std::mutex> lock(mu);
    if (p.action != Action::kNoOp && !p.drift) pending_changes.insert(p.address);
    planned.push_back(std::move(p));
  };
  auto keep = [&](ObjectState os) {
    std::lock_guard<std::mutex> lock(mu);
    refreshed.Set(std::move(os));
  };
  auto drop = [&](const std::string& address) {  // read and found gone
    std::lock_guard<std::mutex> lock(mu);
    refreshed.Remove(address);
  };
  Scope scope = w.ValuesScope(false);

  // Objects in configuration.
  for (const auto& r : w.cfg.resources) {
    // The node outlives the loop iteration, so it copies this pointer; the block itself stays in
    // `w.cfg`.
    const ResourceBlock* rb = &r;
    if (r.mode == ResourceBlock::Mode::kData) {
      // A destroy run plans no data source at all.
      if (o.destroy) continue;
      nodes.push_back(Node{r.Address(), w.NodeDeps(r), [&, rb, scope] {
                             Proc* p = w.ProcFor(rb->provider_alias);
                             const value::Schema* sc = w.DataSchema(rb->type);
                             if (!sc) {
                               w.Error("Invalid data source", fmt::format("The provider {} does not support data source {}.", w.Addr(), QuoteJson(rb->type)), rb->Address());
                               return false;
                             }
                             auto config = w.Eval(rb->body, sc->block, scope, rb->Address());
                             if (!config) return false;
                             // A data source may read what a dependency is about to change, so one
                             // pending dependency is enough to put the read off, even if the
                             // configuration is fully known. This relies on the dependencies'
                             // nodes having called `add` before this one starts.
                             bool deps_pending = false;
                             {
                               std::lock_guard<std::mutex> lock(mu);
                               for (const auto& dep : w.Dependencies(*rb)) deps_pending |= pending_changes.count(dep) > 0;
                             }
                             Planned pl;
                             pl.address = rb->Address();
                             pl.type = rb->type;
                             pl.alias = rb->provider_alias;
                             pl.data = true;
                             pl.config = *config;
                             pl.dependencies = w.Dependencies(*rb);
                             // If either condition fails, the entry becomes a kRead with
                             // placeholder values and nothing is stored in `refreshed`. A
                             // configuration that uses the unknown `id` of an object still to be
                             // created is the usual case.
                             if (config->IsWhollyKnown() && !deps_pending) {
                               auto v = w.ReadData(*p, *rb, *config);
                               if (!v) return false;
                               pl.action = Action::kNoOp;
                               pl.after = *v;
                               // Nodes that refer to this data source evaluate against the value
                               // set here, so it must be set before this node returns.
                               w.SetValue(pl.address, *v);
                               keep(w.Store(pl.address, rb->type, rb->provider_alias, *v, "", pl.dependencies, false, true));
                             } else {
                               pl.action = Action::kRead;
                               pl.after = Command::DataPlaceholder(sc->block, *config);
                               w.SetValue(pl.address, pl.after);
                             }
                             // A read that was put off is not drift, so a refresh-only plan leaves
                             // it out.
                             if (!o.refresh_only || pl.action == Action::kNoOp) add(std::move(pl));
                             return true;
                           }});
      continue;
    }
    nodes.push_back(Node{r.Address(), w.NodeDeps(r), [&, rb, scope] {
                           Proc* p = w.ProcFor(rb->provider_alias);
                           const std::string address = rb->Address();
                           const value::Schema* sc = w.ResourceSchema(rb->type);
                           if (!sc) {
                             w.Error("Invalid resource type", fmt::format("The provider {} does not support resource type {}.", w.Addr(), QuoteJson(rb->type)), address);
                             return false;
                           }
                           const Type t = w.TypeOf(sc->block);
                           // `prior` starts as a typed null and moves on in steps: the stored
                           // object upgraded, then the object as read, or else an imported one. If
                           // it is still null after that, there is no object, and a normal plan
                           // gives a create.
                           Value prior = Value::Null(t);
                           std::string prior_private;
                           bool tainted = false;
                           bool importing = false;
                           const ObjectState* stored = w.state.Find(address);
                           // Drift needs this value as its baseline, because `prior` is
                           // overwritten by the read.
                           Value upgraded = prior;  // the stored object, before the read
                           if (stored) {
                             auto up = w.Upgrade(*p, *stored);
                             if (!up) return false;
                             prior = *up;
                             upgraded = *up;
                             prior_private = stored->private_;
                             tainted = stored->tainted;
                             if (o.refresh) {
                               auto rd = w.Refresh(*p, address, rb->type, prior, prior_private);
                               if (!rd) return false;
                               prior = rd->value;
                               prior_private = rd->private_;
                               tainted = tainted && !prior.IsNull();  // gone: a plain create
                             }
                           } else if (!o.destroy) {
                             // Imports are considered only for an address without a stored object,
                             // so an import block left in the configuration does nothing on later
                             // runs.
                             for (const auto& im : w.cfg.imports) {
                               if (im.to != address) continue;
                               auto imported = Import(w, *p, address, rb->type, im.id);
                               if (!imported) return false;
                               prior = imported->value;
                               prior_private = imported->private_;
                               importing = true;
                             }
                           }
                           if (!prior.IsNull() || (stored && stored->tainted)) {
                             ObjectState os = stored ? *stored : ObjectState{};
                             if (!stored) {
                               os = w.Store(address, rb->type, rb->provider_alias, prior, prior_private, w.Dependencies(*rb),
                                            rb->create_before_destroy, false);
                             } else if (!prior.IsNull()) {
                               // Reading an object does not rewrite how it was recorded: alias,
                               // dependencies and create_before_destroy come from the stored
                               // entry, not from the present configuration. Only the new object
                               // above takes them from its block.
                               os = w.Store(address, rb->type, stored->provider_alias, prior, prior_private, stored->dependencies,
                                            stored->create_before_destroy, false);
                               // Store is not given the taint, so it is carried over here; without
                               // this the refreshed state would lose it.
                               os.tainted = stored->tainted;
                             }
                             if (!prior.IsNull()) keep(os);
                           }
                           if (stored && prior.IsNull()) drop(address);
                           Planned pl;
                           pl.address = address;
                           pl.type = rb->type;
                           pl.alias = rb->provider_alias;
                           // This stays the real object even when tainted, although the planning
                           // below then uses a null prior. The change can thus show what is being
                           // replaced.
                           pl.prior = prior;
                           pl.prior_private = prior_private;
                           pl.tainted = tainted;
                           pl.importing = importing;
                           pl.dependencies = w.Dependencies(*rb);
                           // A refresh-only run ends here, before the configuration is evaluated
                           // or the provider is asked to plan. The value read is still published
                           // for the nodes that refer to it.
                           if (o.refresh_only) {
                             if (stored) Drift(pl, upgraded, prior);
                             pl.after = prior;
                             w.SetValue(address, prior);
                             add(std::move(pl));
                             return true;
                           }
                           auto prevent = [&] {
                             w.Error("Instance cannot be destroyed",
                                     fmt::format("Resource {} has lifecycle.prevent_destroy set, but the plan calls for this "
                                                 "resource to be destroyed. To avoid this error and continue with the plan, "
                                                 "either disable lifecycle.prevent_destroy or reduce the scope of the plan "
                                                 "using the -target option.", address),
                                     address);
                             return false;
                           };
                           if (o.destroy) {
                             // An object that is already gone needs no entry.
                             if (prior.IsNull()) return true;
                             if (rb->prevent_destroy) return prevent();
                             if (!w.PlanDestroy(*p, address, rb->type, prior, prior_private, pl)) return false;
                             add(std::move(pl));
                             return true;
                           }
                           auto config = w.Eval(rb->body, sc->block, scope, address);
                           if (!config) return false;
                           // A tainted object is planned as a create, without its private bytes.
                           Value plan_prior = tainted ? Value::Null(t) : prior;
                           // A replacement of another object can carry over to this one. Fires
                           // looks through the entries added so far, so a referenced object must
                           // have been planned before this node runs.
                           bool triggered = false;
                           {
                             std::lock_guard<std::mutex> lock(mu);
                             for (const auto& ref : rb->replace_triggered_by)
                               triggered |= Fires(planned, SplitTrigger(ref));
                           }
                           // Replacement is forced only on an object that exists: `-replace` on an
                           // address not yet created still plans a plain create. For a tainted
                           // object the flag makes no difference, because its null prior leads to
                           // the tainted branch of PlanManaged.
                           if (!w.PlanManaged(
                                   *p, *rb, plan_prior, tainted ? "" : prior_private, *config, tainted,
                                   (o.replace.count(address) > 0 || triggered) && !prior.IsNull(), pl)) {
                             return false;
                           }
                           // Whether the object would be destroyed is known only once the action
                           // is, so this test has to follow the plan. It comes before `add`, which
                           // keeps a refused replacement out of `planned`.
                           if (rb->prevent_destroy && IsReplace(pl.action)) return prevent();
                           // Dependents evaluate against the planned value, including its
                           // unknowns.
                           w.SetValue(address, pl.after);
                           add(std::move(pl));
                           return true;
                         }});
  }

  // Objects only in state. Terraform plans an orphan's destroy before it reads the object (even
  // in a refresh-only plan, which keeps only what the destroy plan said); the change shows the
  // object as stored, and a read that finds it gone drops the change but not what the plan said.
  // A refresh-only plan reports the drift instead.
  for (const auto& [address, os] : w.state.objects()) {
    if (w.cfg.Resource(address)) continue;
    const ObjectState* so = &os;
    // The prefix sets the node's name apart from plain addresses. Its one dependency is the
    // provider's configuration, as no resource block is left to name others.
    nodes.push_back(Node{"orphan " + address, {w.ProviderLabel(os.provider_alias)}, [&, so] {
                           if (so->IsData()) {
                             return true;  // data sources simply leave the state
                           }
                           Proc* p = w.ProcFor(so->provider_alias);
                           auto up = w.Upgrade(*p, *so);
                           if (!up) return false;
                           Planned pl;
                           pl.address = so->address;
                           pl.type = so->type;
                           pl.alias = so->provider_alias;
                           pl.prior = *up;
                           pl.prior_private = so->private_;
                           pl.dependencies = so->dependencies;
                           // The destroy is planned from the upgraded stored object, while the
                           // state below keeps the object as read.
                           if (!w.PlanDestroy(*p, so->address, so->type, *up, so->private_, pl)) return false;
                           auto rd = w.RefreshIf(o.refresh, *p, *so, *up);
                           if (!rd) return false;
                           const Value& prior = rd->value;
                           const std::string& priv = rd->private_;
                           if (prior.IsNull()) {
                             drop(so->address);
                             if (o.refresh_only) {
                               // This overwrites the delete that PlanDestroy put into `pl`. An
                               // object found gone is then reported as a delete marked as drift;
                               // in a normal run it gets no entry.
                               Drift(pl, *up, prior);
                               add(std::move(pl));
                             }
                             return true;
                           }
                           ObjectState kept = w.Store(so->address, so->type, so->provider_alias, prior, priv, so->dependencies,
                                                      so->create_before_destroy, false);
                           kept.tainted = so->tainted;
                           keep(kept);
                           if (o.refresh_only) {
                             // The planned delete gives way to what the read found: a no-op if
                             // nothing changed, an update if something did.
                             Drift(pl, *up, prior);
                             pl.prior_private = priv;
                           }
                           add(std::move(pl));
                           return true;
                         }});
  }
  // Deposed objects are read (Terraform reads them before their destroy plan) and destroyed.
  // What the refreshed state keeps of each: the object as read, nothing once it is gone.
  std::vector<std::optional<ObjectState>> deposed(w.state.deposed().begin(), w.state.deposed().end());
  for (size_t i = 0; i < w.state.deposed().size(); ++i) {
    const ObjectState* so = &w.state.deposed()[i];
    // Several deposed objects can share an address, so the index makes the name unique.
    nodes.push_back(Node{fmt::format("deposed {} {}", so->address, i), {w.ProviderLabel(so->provider_alias)}, [&, so, i] {
                           Proc* p = w.ProcFor(so->provider_alias);
                           auto up = w.Upgrade(*p, *so);
                           if (!up) return false;
                           auto rd = w.RefreshIf(o.refresh, *p, *so, *up);
                           if (!rd) return false;
                           const Value& prior = rd->value;
                           const std::string& priv = rd->private_;
                           {
                             std::lock_guard<std::mutex> lock(mu);
                             if (prior.IsNull()) {
                               deposed[i].reset();
                             } else {
                               deposed[i] = w.Store(so->address, so->type, so->provider_alias, prior, priv, so->dependencies,
                                                    so->create_before_destroy, false);
                             }
                           }
                           // A refresh-only run has already put its result into the slot and lists
                           // no entry for a deposed object.
                           if (prior.IsNull() || o.refresh_only) return true;
                           Planned pl;
                           pl.address = so->address;
                           pl.type = so->type;
                           pl.alias = so->provider_alias;
                           pl.prior = prior;
                           pl.prior_private = priv;
                           pl.deposed = true;
                           if (!w.PlanDestroy(*p, so->address, so->type, prior, priv, pl)) return false;
                           add(std::move(pl));
                           return true;
                         }});
  }
  // The nodes hold references to locals of this function, so all of them must be finished when
  // this returns. The code below also reads `deposed` and `planned` without the lock.
  RunGraph(nodes, w.d.options.parallelism);
  w.CloseAll();
  refreshed.deposed().clear();
  // Empty slots are skipped and the order is kept: of three objects whose second was found gone,
  // the first and third remain.
  for (auto& d : deposed) {
    if (d) refreshed.deposed().push_back(std::move(*d));
  }
  // Nodes add their entries in whatever order they finish; sorting by address makes the listing
  // independent of that.
  std::sort(planned.begin(), planned.end(), [](const Planned& a, const Planned& b) { return a.address < b.address; });
  for (const auto& pl : planned) {
    Change c;
    c.deposed = pl.deposed;
    c.address = pl.address;
    c.action = pl.action;
    c.before = pl.prior;
    c.after = pl.after;
    c.requires_replace = pl.requires_replace;
    c.importing = pl.importing;
    w.AddChange(std::move(c));
  }
  // Terraform orders the changes while it plans them: changes that wait for each other fail the plan.
  if (!o.refresh_only && w.run.ok()) CheckCycles(w, ApplySteps(w, planned, w.state));
  return w.run.ok();
}

}  // namespace tivrak::tfdriver
