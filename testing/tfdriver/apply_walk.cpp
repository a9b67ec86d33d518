// The apply walk over a saved plan: the apply-time re-plan checked against the saved one, and each
// change applied as the apply graph orders it (ApplySteps: what an object depends on created first
// and deleted last, a create_before_destroy replacement's or a deposed object's delete after the
// creates that took its place), replacements and deposed objects included.
#include "testing/tfdriver/command.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "testing/tfdriver/builtin.h"
#include "testing/tfdriver/checks.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfdriver {

// Sends one ApplyResourceChange and judges the answer in stages: diagnostics, conformance to the
// type, write-only values, unknowns, agreement with the plan, then null or non-null as the action
// demands. Once a stage has failed, the last two are skipped, so one bad answer does not set off a
// string of follow-on errors. The create, update and delete steps of ApplyWalk go through here, a
// delete with null as planned and config.
Command::Applied Command::ApplyOne(Proc& p, const std::string& address, const std::string& type, Action action,
                             const Value& prior, const Value& planned, const Value& config,
                             const std::string& planned_private) {
  const value::Schema* sc = ResourceSchema(type);
  const Type t = TypeOf(sc->block);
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
  // A value that does not fit the schema cannot be stored or inspected further, so the later
  // checks are skipped. The caller gets the prior object back, or null when the action was a
  // delete.
  if (!conf.empty()) {
    out.value = action == Action::kDelete ? Value::Null(t) : prior;
    return out;
  }
  // A write-only value fails the apply but does not end the checks, so unknowns in the same answer
  // are still reported.
  for (const auto& wo : NonNullWriteOnly(sc->block, v)) {
    ok = false;
    Error("Provider produced invalid object",
          fmt::format("Provider {} returned a value for the write-only attribute \"{}{}\" after apply. Write-only "
                      "attributes cannot be read back from the provider. This is a bug in the provider, which should be "
                      "reported in the provider's own issue tracker.", QuoteJson(ConfigAddr(p)), address, wo.ToString()),
          address, wo.ToAttributePath());
  }
  // One error is raised, for the first unknown path, however many there are. The unknowns then
  // become null, because the known rest of the object is still handed back for saving.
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
  // A delete is left out because its planned value is null and there are no attributes to compare.
  if (ok && action != Action::kDelete) {
    auto errs = AssertObjectCompatible(sc->block, planned, v);
    if (!errs.empty()) {
      // The option is a callable that may be unset, so it is tested before it is called with the
      // type.
      const bool held = d.options.results_held_to_plan && d.options.results_held_to_plan(type);
      if (resp.legacy_type_system) {
        std::string text = fmt::format(
            "Provider {} produced an unexpected new value for {}, but we are tolerating it because it is using the "
            "legacy plugin SDK.\n    The following problems may be the cause of any confusing errors from downstream "
            "operations:", QuoteJson(ConfigAddr(p)), address);
        for (const auto& e : errs) text += "\n      - " + e.Text();
        // A legacy-typed mismatch takes one of two routes. When the type is held to its plan, the
        // text is noted through Legacy and the errors below fail the apply; otherwise Tolerate
        // decides, and the apply fails only if it returns false.
        if (held) {
          Legacy(std::move(text));
        } else if (!Tolerate(sc->block, address, std::move(text))) {
          ok = false;
        }
      }
      // Reached by answers that are not legacy-typed and by legacy ones held to the plan. Here
      // every mismatch becomes its own error with its own attribute path, unlike the single joined
      // text above.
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
  // Null has to match the action in both directions: a delete must end in null and anything else
  // must not. For example, an update answered with null and no diagnostics fails here, and its
  // value stays null, so the caller leaves the stored object as it was.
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
  // The value is returned even when ok is false. A create that failed halfway can therefore still
  // have its partial object saved, so callers must look at both fields.
  out.value = v;
  out.ok = ok;
  return out;
}

namespace {

// Whether the step `from` waits for `to`, through any chain of steps.
bool Waits(const std::map<std::string, ApplyStep*>& by_key, const std::string& from, const std::string& to) {
  // The set of seen keys makes the search end even when the steps already form a cycle, which is
  // possible because CheckCycles runs later.
  std::set<std::string> seen;
  std::vector<std::string> todo{from};
  while (!todo.empty()) {
    std::string key = std::move(todo.back());
    todo.pop_back();
    // The key is compared before its step is looked up, so a step counts as waiting for itself,
    // and a target that has no step, such as a provider label, can still be found.
    if (key == to) return true;
    if (!seen.insert(key).second) continue;
    auto it = by_key.find(key);
    if (it != by_key.end()) todo.insert(todo.end(), it->second->deps.begin(), it->second->deps.end());
  }
  return false;
}

}  // namespace

// Builds the steps in two passes: first the steps themselves, then the edges between them, where a
// key in deps means "wait for this one". The result points into `planned`, so that vector must not
// be resized or destroyed while the steps are in use.
std::vector<ApplyStep> ApplySteps(const Command& w, std::vector<Planned>& planned, const State& prior) {
  std::vector<ApplyStep> steps;
  std::map<std::string, int> deposed_seen;
  auto destroyer = [&](Planned& pl, bool deposed) {
    ApplyStep s;
    // The counter runs per address and keeps the keys unique when several old objects share one.
    // The first two deposed objects of x get "x (destroy deposed 00000001)" and "x (destroy
    // deposed 00000002)", while its current object gets "x (destroy)".
    s.key = deposed ? fmt::format("{} (destroy deposed {:08x})", pl.address, ++deposed_seen[pl.address])
                    : pl.address + " (destroy)";
    s.planned = &pl;
    s.destroys = true;
    s.deposed = deposed;
    steps.push_back(std::move(s));
  };
  for (auto& pl : planned) {
    // Unchanged objects and drift entries get no step, so another step's deps may name an address
    // that no step has. CheckCycles and Waits both pass over such keys.
    if (pl.action == Action::kNoOp || pl.drift) continue;
    if (pl.action == Action::kDelete) {
      destroyer(pl, pl.deposed);
      continue;
    }
    const ResourceBlock* rb = w.cfg.Resource(pl.address);
    if (!rb) continue;
    ApplyStep s;
    s.key = pl.address;
    s.planned = &pl;
    s.deps = w.NodeDeps(*rb);
    steps.push_back(std::move(s));
    // A replacement yields two steps that share one Planned: the create under the plain address
    // and a delete beside it. With create-then-delete the delete is keyed and flagged as deposed,
    // which is what later turns its edges round.
    if (IsReplace(pl.action)) destroyer(pl, pl.action == Action::kCreateThenDelete);
  }
  std::map<std::string, std::vector<size_t>> creators, destroyers;  // by the address they change
  auto of = [](const std::map<std::string, std::vector<size_t>>& m, const std::string& address) -> const std::vector<size_t>& {
    // The function returns a reference, so an address without steps needs an empty vector that
    // outlives the call.
    static const std::vector<size_t> kNone;
    auto it = m.find(address);
    return it == m.end() ? kNone : it->second;
  };
  std::map<std::string, ApplyStep*> by_key;
  for (size_t i = 0; i < steps.size(); ++i) {
    (steps[i].destroys ? destroyers : creators)[steps[i].planned->address].push_back(i);
    // Every step waits for its provider's label, the key under which ApplyWalk adds the node that
    // configures that provider.
    steps[i].deps.insert(w.ProviderLabel(steps[i].planned->alias));
    // These pointers stay valid because no step is added after this loop. A push_back further down
    // could reallocate the vector and leave by_key dangling.
    by_key[steps[i].key] = &steps[i];
  }
  // A create waits for the deletes of its own old objects and of the objects it depends on.
  for (const auto& [address, cs] : creators) {
    // The block is dereferenced unchecked because an address gets into creators only after the
    // first loop found its block.
    const ResourceBlock* rb = w.cfg.Resource(address);
    std::set<std::string> deps = w.AllDependencies(w.Dependencies(*rb), &prior);
    // Adding the address itself makes the create wait for its own old object. If a depends on b
    // and both are replaced delete-first, a waits for "a (destroy)" and for "b (destroy)".
    deps.insert(address);
    for (const auto& dep : deps) {
      for (size_t d : of(destroyers, dep)) {
        for (size_t c : cs) steps[c].deps.insert(steps[d].key);
      }
    }
  }
  // A delete goes before the deletes, creates and updates of what the object at its address
  // depends on: what the current object recorded and what its block refers to now (Terraform's
  // refresh merges the two); a deposed object goes by the current one's, and by none without one.
  // Across provider configurations Terraform leaves out such an edge where it would close a cycle.
  for (const auto& [address, ds] : destroyers) {
    const ObjectState* current = prior.Find(address);
    // Without a current object no edges are added here, not even for an address whose block is
    // still in the configuration.
    if (!current) continue;
    std::vector<std::string> direct = current->dependencies;
    if (const ResourceBlock* rb = w.cfg.Resource(address)) {
      for (auto& dep : w.Dependencies(*rb)) direct.push_back(std::move(dep));
    }
    const std::set<std::string> deps = w.AllDependencies(direct, &prior);
    for (size_t d : ds) {
      const Planned& pl = *steps[d].planned;
      auto first = [&](size_t from) {
        // Asks whether this delete already waits for the other step, in which case the new edge
        // would close a cycle. The test applies only across different aliases; under the same
        // alias the edge goes in regardless and CheckCycles reports any cycle. Waits reads the
        // live deps, so edges added earlier in this loop count.
        if (steps[from].planned->alias != pl.alias && Waits(by_key, steps[d].key, steps[from].key)) return;
        steps[from].deps.insert(steps[d].key);
      };
      for (const auto& dep : deps) {
        // An object is not ordered against itself here. The create's wait for its own old object
        // was already set above, and several deletes at one address get no order among themselves.
        if (dep == address) continue;
        // If a depends on b and both are deleted, "b (destroy)" waits for "a (destroy)", so the
        // dependent goes first. The next loop does the same for a b that is merely updated or
        // created.
        for (size_t from : of(destroyers, dep)) first(from);
        for (size_t from : of(creators, dep)) first(from);
      }
    }
  }
  // The delete of an object replaced with create_before_destroy, or deposed before, waits instead
  // for the creates and updates that waited for it (as does an orphan's that recorded the flag).
  for (const auto& [address, ds] : destroyers) {
    for (size_t d : ds) {
      ApplyStep& v = steps[d];
      const ObjectState* o = prior.Find(address);
      // A delete-then-create replacement fails both tests and keeps its edges, since its old
      // object must be gone before the new one is made.
      if (!v.deposed && !(v.planned->action == Action::kDelete && o && o->create_before_destroy)) continue;
      for (const auto& [other, cs] : creators) {
        for (size_t c : cs) {
          // erase returns 1 only when the edge existed, so exactly the existing waits are
          // reversed. For a replaced create-first, "a" no longer waits for "a (destroy deposed
          // 00000001)"; that delete now waits for "a", and also for an updated b that depends on
          // a. This must follow the passes that add the edges, or there would be nothing to turn
          // round.
          if (steps[c].deps.erase(v.key)) v.deps.insert(steps[c].key);
        }
      }
    }
  }
  return steps;
}

bool CheckCycles(Command& w, const std::vector<ApplyStep>& steps) {
  // Tarjan's strongly connected components: one of more than one step is a cycle.
  std::map<std::string, size_t> at;
  for (size_t i = 0; i < steps.size(); ++i) at[steps[i].key] = i;
  const int n = static_cast<int>(steps.size());
  // An index of -1 marks a step not yet visited. low holds the smallest index found reachable from
  // a step within the part of the graph still on the stack.
  std::vector<int> index(n, -1), low(n, 0);
  std::vector<bool> on_stack(n, false);
  std::vector<size_t> stack;
  int next = 0;
  bool ok = true;
  std::function<void(size_t)> visit = [&](size_t v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    on_stack[v] = true;
    for (const auto& key : steps[v].deps) {
      auto it = at.find(key);
      // Provider labels and addresses without a change are not steps and cannot be part of a
      // cycle.
      if (it == at.end()) continue;
      const size_t u = it->second;
      if (index[u] < 0) {
        visit(u);
        low[v] = std::min(low[v], low[u]);
      } else if (on_stack[u]) {
        low[v] = std::min(low[v], index[u]);
      }
    }
    // Equality means nothing earlier on the stack can be reached, so this step is the root and
    // everything above it on the stack is its component. With a waiting for b and b for a, a has
    // index 0 and b ends with low 0, so b returns here and a collects both.
    if (low[v] != index[v]) return;
    std::vector<std::string> names;
    size_t u;
    do {
      u = stack.back();
      stack.pop_back();
      on_stack[u] = false;
      names.push_back(steps[u].key);
    } while (u != v);
    if (names.size() < 2) return;
    // Sorting makes the message independent of the order in which the steps were visited.
    std::sort(names.begin(), names.end());
    std::string text = "Cycle: ";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
    w.Error(std::move(text), "");
    ok = false;
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    // Starting from each unvisited step covers unconnected parts too, so several separate cycles
    // are all reported in one run.
    if (index[i] < 0) visit(i);
  }
  return ok;
}

// The apply walk over a saved plan.
bool ApplyWalk(Command& w, std::vector<Planned>& planned, State& prior_state) {
  std::vector<ApplyStep> steps = ApplySteps(w, planned, prior_state);
  // Cycles are ruled out before any provider is started, so a bad graph changes nothing.
  if (!CheckCycles(w, steps)) return false;
  if (!w.StartAll(w.Aliases(true))) return false;
  std::mutex mu;
  // An alias, not a copy: steps edit the caller's state as they finish, so what was done before a
  // failure remains recorded.
  State& out = prior_state;  // becomes the new state
  std::vector<Node> nodes;
  for (const auto& [alias, proc] : w.procs) {
    // The alias is copied so that the node's closure owns its string. The node has no deps of its
    // own, and its label is the one that ApplySteps put into every step.
    std::string a = alias;
    nodes.push_back(Node{w.ProviderLabel(alias), {}, [&w, a] { return w.Configure(a, true); }});
  }
  Scope scope = w.ValuesScope(true);
  // Referenced objects read from the state before anything changes.
  for (const auto& [address, os] : prior_state.objects()) {
    const value::Schema* sc = os.IsData() ? w.DataSchema(os.type) : w.ResourceSchema(os.type);
    // Objects whose type has no schema, or whose JSON does not decode, are passed over without an
    // error and simply get no starting value.
    if (!sc) continue;
    auto v = value::DecodeJSON(os.attributes_json, w.TypeOf(sc->block));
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
  // Returns a copy because another step may change the state as soon as the lock is released; a
  // pointer into it would not be protected.
  auto find_state = [&](const std::string& address) -> std::optional<ObjectState> {
    std::lock_guard<std::mutex> lock(mu);
    const ObjectState* so = out.Find(address);
    return so ? std::optional<ObjectState>(*so) : std::nullopt;
  };
  // Once deleted, a deposed object leaves the state: the one stored as `json`, else the first of its
  // address.
  auto forget_deposed = [&](const std::string& address, const std::string& json) {
    // Several deposed objects can share an address, so the stored JSON picks out the one just
    // deleted. The fallback covers a JSON that matches no entry, such as an empty one left by a
    // failed encoding.
    std::lock_guard<std::mutex> lock(mu);
    auto& dep = out.deposed();
    auto it = std::find_if(dep.begin(), dep.end(),
                           [&](const ObjectState& d) { return d.address == address && d.attributes_json == json; });
    if (it == dep.end()) {
      it = std::find_if(dep.begin(), dep.end(), [&](const ObjectState& d) { return d.address == address; });
    }
    if (it != dep.end()) dep.erase(it);
  };
  // What a create_before_destroy replacement deposed, for the delete that follows.
  struct Deposed {
    std::string json;
    Value value;
    std::string private_;
  };
  // Filled by the create step and read by the delete step of the same address. This relies on the
  // reversed edge from ApplySteps, which makes that delete wait for the create.
  std::map<std::string, Deposed> deposed_by;  // with mu

  for (const auto& step : steps) {
    Planned* plp = step.planned;
    if (step.destroys) {
      // plp is captured by value because it changes with each turn of the loop. Everything else is
      // captured by reference to locals of ApplyWalk, so the nodes must not run after this
      // function returns.
      nodes.push_back(Node{step.key, step.deps, [&, plp] {
                             Proc* p = w.ProcFor(plp->alias);
                             const std::string& address = plp->address;
                             const Type t = w.TypeOf(w.ResourceSchema(plp->type)->block);
                             Value prior = plp->prior;  // as read, for an object only in state or deposed
                             std::string priv = plp->planned_private;
                             std::string deposed_json;
                             // The object to delete comes from what the create step set aside, not
                             // from the plan. The state entry at this address may already hold the
                             // new object, so reading it here would delete the replacement.
                             if (plp->action == Action::kCreateThenDelete) {
                               std::lock_guard<std::mutex> lock(mu);
                               auto it = deposed_by.find(address);
                               if (it == deposed_by.end()) return true;  // there was no old object
                               prior = it->second.value;
                               priv = it->second.private_;
                               deposed_json = it->second.json;
                             } else if (plp->deposed) {
                               // The plan's prior value is encoded again to find the matching
                               // entry in the state. If that fails the string stays empty and
                               // forget_deposed takes the first entry of the address.
                               auto json = value::EncodeJSON(UnknownAsNull(prior), t);
                               if (json.ok()) deposed_json = std::move(json).value();
                             } else {
                               std::optional<ObjectState> so = find_state(address);
                               // A replacement whose object is not in the state deletes the plan's
                               // prior when it is an import; otherwise it has null and ends below
                               // with nothing to do. A plain delete without a state entry keeps
                               // the plan's prior.
                               if (IsReplace(plp->action) && !so) prior = plp->importing ? plp->prior : Value::Null(t);
                               if (so) {
                                 auto up = w.Upgrade(*p, *so);
                                 if (!up) return false;
                                 prior = *up;
                               }
                               if (prior.IsNull()) return true;
                             }
                             auto res = w.ApplyOne(*p, address, plp->type, Action::kDelete, prior, Value::Null(t),
                                                   Value::Null(t), priv);
                             // On failure the state entry is left in place, so the object is not
                             // lost from the record.
                             if (!res.ok) return false;
                             // For a create-first replacement the address now belongs to the new
                             // object, so only the deposed entry may go. Calling remove_state here
                             // would drop the replacement from the state.
                             if (plp->deposed || plp->action == Action::kCreateThenDelete) {
                               forget_deposed(address, deposed_json);
                             } else {
                               remove_state(address);
                             }
                             return true;
                           }});
      continue;
    }
    const ResourceBlock* rb = w.cfg.Resource(plp->address);
    if (plp->action == Action::kRead) {
      nodes.push_back(Node{step.key, step.deps, [&, plp, rb, scope] {
                             Proc* p = w.ProcFor(rb->provider_alias);
                             const value::Schema* sc = w.DataSchema(rb->type);
                             // The configuration is evaluated only now, when the steps this one
                             // waits for have published their values.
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
    nodes.push_back(Node{step.key, step.deps, [&, plp, rb, scope] {
                           Proc* p = w.ProcFor(rb->provider_alias);
                           const std::string& address = plp->address;
                           const value::Schema* sc = w.ResourceSchema(rb->type);
                           const Type t = w.TypeOf(sc->block);
                           auto config = w.Eval(rb->body, sc->block, scope, address);
                           if (!config) return false;
                           // A delete-then-create replacement's old object is gone by now.
                           Value current = Value::Null(t);
                           std::string current_private;
                           std::optional<ObjectState> so = find_state(address);
                           bool tainted = so && so->tainted;
                           if (so) {
                             auto up = w.Upgrade(*p, *so);
                             if (!up) return false;
                             current = *up;
                             current_private = so->private_;
                           }
                           // An imported object that is not yet in the state has just the plan's
                           // prior to start from, so an update has something to be planned
                           // against.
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
                           // A replacement or a tainted object is planned again from null, as a
                           // create. That matters for create-first, where the old object is still
                           // in the state at this point and would otherwise turn the plan into an
                           // update or another replacement.
                           Value replan_prior = replace || tainted ? Value::Null(t) : current;
                           std::string replan_private = replace ? "" : current_private;
                           Planned again;
                           if (!w.PlanManaged(*p, *rb, replan_prior, replan_private, *config, false, false, again)) return false;
                           // Update may become NoOp; a replace is planned as a create of the new object. Terraform
                           // reports a changed action and the changed values together, and relaxes neither for a
                           // legacy-typed answer.
                           Action want = replace || tainted ? Action::kCreate : plp->action;
                           bool consistent = true;
                           // An update whose late values turn out equal to the current ones may
                           // shrink to NoOp. Any other change of action is refused, for example a
                           // planned create that comes back as an update.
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
                           // Nothing is sent to the provider and the state is untouched, but the
                           // current value is still published for the steps that refer to this
                           // object.
                           if (again.action == Action::kNoOp) {
                             w.SetValue(address, current);
                             return true;
                           }
                           // The fresh plan and its private data are applied, not the saved ones,
                           // so ApplyOne holds the result to values worked out with what is known
                           // by now.
                           auto res = w.ApplyOne(*p, address, rb->type, replace || tainted ? Action::kCreate : again.action,
                                                 replan_prior, again.after, *config, again.planned_private);
                           Value saved = res.value;
                           // Decided by the object and not by res.ok, so a failed apply that still
                           // returned an object is saved as well.
                           if (!saved.IsNull()) {
                             ObjectState os = w.Store(address, rb->type, rb->provider_alias, saved, res.private_, w.Dependencies(*rb),
                                                      w.CreateBeforeDestroy(*rb), false);
                             // A create that failed after making the object leaves it tainted.
                             os.tainted = !res.ok && replan_prior.IsNull();
                             // create_before_destroy: the old object is deposed, for its delete to follow (and kept
                             // so when the new one failed).
                             if (plp->action == Action::kCreateThenDelete && !current.IsNull()) {
                               ObjectState old = so ? *so : os;
                               // The JSON is written again from the upgraded value, and the same
                               // string goes into both the deposed list and deposed_by. That gives
                               // forget_deposed an exact match later.
                               old.attributes_json = w.Store(address, rb->type, rb->provider_alias, current, current_private,
                                                             old.dependencies, old.create_before_destroy, false).attributes_json;
                               old.private_ = current_private;
                               // The lock ends with this block. set_state below takes the same
                               // mutex, which is not recursive, so holding it any longer would
                               // deadlock.
                               std::lock_guard<std::mutex> lock(mu);
                               out.deposed().push_back(old);
                               deposed_by[address] = Deposed{old.attributes_json, current, current_private};
                             }
                             set_state(std::move(os));
                             w.SetValue(address, saved);
                           } else if (res.ok) {
                             remove_state(address);
                           }
                           return res.ok;
                         }});
  }
  RunGraph(nodes, w.d.options.parallelism);
  w.CloseAll();
  // The verdict comes from the run as a whole, after the providers are closed.
  return w.run.ok();
}

}  // namespace tivrak::tfdriver
