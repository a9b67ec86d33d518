// The apply walk over a saved plan: the apply-time re-plan checked against the saved one, each
// change applied in dependency order (deletes in reverse), replacements and deposed objects.
#include "testing/tfdriver/walk.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "testing/tfdriver/builtin.h"
#include "testing/tfdriver/checks.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfdriver {

Walk::Applied Walk::ApplyOne(Proc& p, const std::string& address, const std::string& type, Action action,
                             const Value& prior, const Value& planned, const Value& config,
                             const std::string& planned_private) {
  const value::Schema* sc = ResourceSchema(type);
  const Type t = value::ImpliedType(sc->block);
  server::ApplyResourceChangeRequest req;
  req.type_name = type;
  req.prior_state = prior;
  req.planned_state = planned;
  req.config = config;
  req.planned_private = planned_private;
  Record(p, "ApplyResourceChange", type);
  auto resp = p.p().ApplyResourceChange(Context::Background(), req);
  Applied out;
  bool ok = Diags(resp.diagnostics, address);
  Value v = Typed(resp.new_state, t);
  out.private_ = resp.private_;
  auto conf = TestConformance(v, t);
  for (const auto& e : conf) {
    Error("Provider produced invalid object",
          fmt::format("Provider {} produced an invalid value after apply for {}. The result cannot not be saved in the "
                      "Terraform state.{}", QuoteJson(ConfigAddr(p)), e.Prefixed(address), kBug),
          address, e.path.ToAttributePath());
  }
  if (!conf.empty()) {
    out.value = action == Action::kDelete ? Value::Null(t) : prior;
    return out;
  }
  for (const auto& wo : NonNullWriteOnly(sc->block, v)) {
    ok = false;
    Error("Provider produced invalid object",
          fmt::format("Provider {} returned a value for the write-only attribute \"{}{}\" after apply. Write-only "
                      "attributes cannot be read back from the provider. This is a bug in the provider, which should be "
                      "reported in the provider's own issue tracker.", QuoteJson(ConfigAddr(p)), address, wo.ToString()),
          address, wo.ToAttributePath());
  }
  if (!v.IsWhollyKnown()) {
    ok = false;
    auto unknown = UnknownPaths(v);
    Error("Provider returned invalid result object after apply",
          fmt::format("After the apply operation, the provider still indicated an unknown value for {}. All values must "
                      "be known after apply, so this is always a bug in the provider and should be reported in the "
                      "provider's own repository. Terraform will still save the other known object values in the state.",
                      address + unknown[0].ToString()),
          address, unknown[0].ToAttributePath());
    v = UnknownAsNull(v);
  }
  if (ok && action != Action::kDelete) {
    auto errs = AssertObjectCompatible(sc->block, planned, v);
    if (!errs.empty()) {
      const bool held = d.options.results_held_to_plan && d.options.results_held_to_plan(type);
      if (resp.legacy_type_system) {
        std::string text = fmt::format(
            "Provider {} produced an unexpected new value for {}, but we are tolerating it because it is using the "
            "legacy plugin SDK.\n    The following problems may be the cause of any confusing errors from downstream "
            "operations:", QuoteJson(ConfigAddr(p)), address);
        for (const auto& e : errs) text += "\n      - " + e.Text();
        if (held) {
          Legacy(std::move(text));
        } else if (!Tolerate(sc->block, address, std::move(text))) {
          ok = false;
        }
      }
      if (!resp.legacy_type_system || held) {
        ok = false;
        const std::string_view why =
            resp.legacy_type_system ? "\n\nTerraform tolerates this for a legacy-typed answer, but whatever read the "
                                      "planned value in this apply was given the plan's, not this one."
                                    : "";
        for (const auto& e : errs) {
          Error("Provider produced inconsistent result after apply",
                fmt::format("When applying changes to {}, provider {} produced an unexpected new value: {}.{}{}", address,
                            QuoteJson(ConfigAddr(p)), e.Text(), kBug, why),
                address, e.path.ToAttributePath());
        }
      }
    }
  }
  if (ok) {
    if (action == Action::kDelete && !v.IsNull()) {
      ok = false;
      Error("Provider returned invalid result object after apply",
            fmt::format("After applying a Delete plan, the provider returned a non-null object for {}. Destroying should "
                        "always produce a null value, so this is always a bug in the provider and should be reported in "
                        "the provider's own repository. Terraform will still save this errant object in the state for "
                        "debugging and recovery.", address),
            address);
    }
    if (action != Action::kDelete && v.IsNull()) {
      ok = false;
      Error("Provider returned invalid result object after apply",
            fmt::format("After applying a {} plan, the provider returned a null object for {}. Only destroying should "
                        "always produce a null value, so this is always a bug in the provider and should be reported in "
                        "the provider's own repository.", ActionName(action), address),
            address);
    }
  }
  // With errors and no object, the prior object stays.
  if (!ok && v.IsNull() && action != Action::kDelete && resp.diagnostics.HasError()) v = prior;
  out.value = v;
  out.ok = ok;
  return out;
}

// The apply walk over a saved plan.
bool ApplyWalk(Walk& w, std::vector<Planned>& planned, State& prior_state) {
  if (!w.StartAll(w.Aliases(true))) return false;
  std::mutex mu;
  State& out = prior_state;  // becomes the new state
  std::vector<Node> nodes;
  for (const auto& [alias, proc] : w.procs) {
    std::string a = alias;
    nodes.push_back(Node{w.ProviderLabel(alias), {}, [&w, a] { return w.Configure(a, true); }});
  }
  Scope scope = w.ValuesScope(true);
  // Referenced objects read from the state before anything changes.
  for (const auto& [address, os] : prior_state.objects()) {
    const value::Schema* sc = os.IsData() ? w.DataSchema(os.type) : w.ResourceSchema(os.type);
    if (!sc) continue;
    auto v = value::DecodeJSON(os.attributes_json, value::ImpliedType(sc->block));
    if (v.ok()) w.SetValue(address, *v);
  }
  auto set_state = [&](ObjectState os) {
    std::lock_guard<std::mutex> lock(mu);
    out.Set(std::move(os));
  };
  auto remove_state = [&](const std::string& address) {
    std::lock_guard<std::mutex> lock(mu);
    out.Remove(address);
  };

  // Deletes wait for the deletes of the objects that depend on them.
  std::map<std::string, std::set<std::string>> delete_deps;
  for (const auto& pl : planned) {
    if (pl.action != Action::kDelete || pl.drift) continue;
    for (const auto& dep : pl.dependencies) delete_deps[dep].insert("delete " + pl.address);
  }

  for (auto& pl : planned) {
    Planned* plp = &pl;
    if (pl.action == Action::kNoOp || pl.drift) continue;
    if (pl.action == Action::kDelete) {
      std::set<std::string> deps = delete_deps[pl.address];
      deps.insert(w.ProviderLabel(pl.alias));
      std::string key = pl.deposed ? "delete deposed " + pl.address : "delete " + pl.address;
      nodes.push_back(Node{key, deps, [&, plp] {
                             Proc* p = w.ProcFor(plp->alias);
                             const value::Schema* sc = w.ResourceSchema(plp->type);
                             const ObjectState* so = nullptr;
                             if (!plp->deposed) so = prior_state.Find(plp->address);
                             Value prior = plp->prior;
                             if (so) {
                               auto up = w.Upgrade(*p, *so);
                               if (!up) return false;
                               prior = *up;
                             }
                             auto res = w.ApplyOne(*p, plp->address, plp->type, Action::kDelete, prior,
                                                   Value::Null(value::ImpliedType(sc->block)), Value::Null(value::ImpliedType(sc->block)),
                                                   plp->planned_private);
                             std::lock_guard<std::mutex> lock(mu);
                             if (plp->deposed) {
                               if (res.ok) {
                                 std::erase_if(out.deposed(), [&](const ObjectState& d) { return d.address == plp->address; });
                               }
                             } else if (res.ok) {
                               out.Remove(plp->address);
                             }
                             return res.ok;
                           }});
      continue;
    }
    const ResourceBlock* rb = w.cfg.Resource(pl.address);
    if (!rb) continue;
    std::set<std::string> deps = w.NodeDeps(*rb);
    if (pl.action == Action::kRead) {
      nodes.push_back(Node{pl.address, deps, [&, plp, rb, scope] {
                             Proc* p = w.ProcFor(rb->provider_alias);
                             const value::Schema* sc = w.DataSchema(rb->type);
                             auto config = w.Eval(rb->body, sc->block, scope, rb->Address());
                             if (!config) return false;
                             auto v = w.ReadData(*p, *rb, *config);
                             if (!v) return false;
                             w.SetValue(plp->address, *v);
                             set_state(w.Store(plp->address, rb->type, rb->provider_alias, *v, "", plp->dependencies, false, true));
                             return true;
                           }});
      continue;
    }
    nodes.push_back(Node{pl.address, deps, [&, plp, rb, scope] {
                           Proc* p = w.ProcFor(rb->provider_alias);
                           const std::string& address = plp->address;
                           const value::Schema* sc = w.ResourceSchema(rb->type);
                           const Type t = value::ImpliedType(sc->block);
                           auto config = w.Eval(rb->body, sc->block, scope, address);
                           if (!config) return false;
                           Value current = Value::Null(t);
                           std::string current_private;
                           const ObjectState* so = prior_state.Find(address);
                           bool tainted = so && so->tainted;
                           if (so) {
                             auto up = w.Upgrade(*p, *so);
                             if (!up) return false;
                             current = *up;
                             current_private = so->private_;
                           }
                           if (plp->importing && !so) {
                             current = plp->prior;
                             current_private = plp->prior_private;
                           }
                           bool replace = IsReplace(plp->action);
                           // Terraform names the provider of the object, the built-in one for its types.
                           const std::string provider = IsBuiltinType(rb->type) ? std::string(kBuiltinProvider) : w.Addr();
                           auto final_plan_error = [&](const std::string& what) {
                             w.Error("Provider produced inconsistent final plan",
                                     fmt::format("When expanding the plan for {} to include new values learned so far during "
                                                 "apply, provider {} {}.{}", address, QuoteJson(provider), what, kBug),
                                     address);
                           };
                           // Replacing: the old object goes first unless create_before_destroy.
                           if (replace && plp->action == Action::kDeleteThenCreate && !current.IsNull()) {
                             auto del = w.ApplyOne(*p, address, rb->type, Action::kDelete, current, Value::Null(t), Value::Null(t),
                                                   plp->planned_private);
                             if (!del.ok) return false;
                             remove_state(address);
                           }
                           Value replan_prior = replace || tainted ? Value::Null(t) : current;
                           std::string replan_private = replace ? "" : current_private;
                           Planned again;
                           if (!w.PlanManaged(*p, *rb, replan_prior, replan_private, *config, false, false, again)) return false;
                           // Update may become NoOp; a replace is planned as a create of the new object. Terraform
                           // reports a changed action and the changed values together, and relaxes neither for a
                           // legacy-typed answer.
                           Action want = replace || tainted ? Action::kCreate : plp->action;
                           bool consistent = true;
                           if (again.action != want && !(want == Action::kUpdate && again.action == Action::kNoOp)) {
                             final_plan_error(fmt::format("changed the planned action from {} to {}", ActionName(plp->action),
                                                          ActionName(again.action)));
                             consistent = false;
                           }
                           for (const auto& e : AssertObjectCompatible(sc->block, plp->after, again.after)) {
                             w.Error("Provider produced inconsistent final plan",
                                     fmt::format("When expanding the plan for {} to include new values learned so far during "
                                                 "apply, provider {} produced an invalid new value for {}.{}",
                                                 address, QuoteJson(provider), e.Text(), kBug),
                                     address, e.path.ToAttributePath());
                             consistent = false;
                           }
                           if (!consistent) return false;
                           if (again.action == Action::kNoOp) {
                             w.SetValue(address, current);
                             return true;
                           }
                           auto res = w.ApplyOne(*p, address, rb->type, replace || tainted ? Action::kCreate : again.action,
                                                 replan_prior, again.after, *config, again.planned_private);
                           Value saved = res.value;
                           if (!saved.IsNull()) {
                             ObjectState os = w.Store(address, rb->type, rb->provider_alias, saved, res.private_, w.Dependencies(*rb),
                                                      rb->create_before_destroy, false);
                             // A create that failed after making the object leaves it tainted.
                             os.tainted = !res.ok && replan_prior.IsNull();
                             if (plp->action == Action::kCreateThenDelete && !current.IsNull() && res.ok) {
                               std::lock_guard<std::mutex> lock(mu);
                               ObjectState old = so ? *so : ObjectState{};
                               old.attributes_json = w.Store(address, rb->type, rb->provider_alias, current, current_private,
                                                             old.dependencies, old.create_before_destroy, false).attributes_json;
                               out.deposed().push_back(old);
                             }
                             set_state(std::move(os));
                             w.SetValue(address, saved);
                           } else if (res.ok) {
                             remove_state(address);
                           }
                           if (!res.ok) return false;
                           // create_before_destroy: the old object goes after the new one exists.
                           if (plp->action == Action::kCreateThenDelete && !current.IsNull()) {
                             auto del = w.ApplyOne(*p, address, rb->type, Action::kDelete, current, Value::Null(t), Value::Null(t),
                                                   current_private);
                             if (!del.ok) return false;
                             std::lock_guard<std::mutex> lock(mu);
                             auto& dep = out.deposed();
                             for (auto it = dep.begin(); it != dep.end(); ++it) {
                               if (it->address == address) {
                                 dep.erase(it);
                                 break;
                               }
                             }
                           }
                           return true;
                         }});
  }
  RunGraph(nodes, w.d.options.parallelism);
  w.CloseAll();
  return w.run.ok();
}

}  // namespace tivrak::tfdriver
