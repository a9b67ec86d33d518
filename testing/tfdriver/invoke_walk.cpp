// Invoking an action: its plan (PlanAction) and the InvokeAction stream.
#include "testing/tfdriver/command.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "testing/tfdriver/checks.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfdriver {

// Runs two provider sessions in turn: the first validates and plans the action, the second invokes
// it. Any failure in the first returns false before the second starts, so InvokeAction is reached
// only after a plan without errors.
bool InvokeWalks(Command& w, const ActionBlock& ab) {
  const value::Schema* sc = w.ActionSchema(ab.type);
  if (!sc) {
    w.Error("Invalid action type", fmt::format("The provider {} does not support action type {}.", w.Addr(), QuoteJson(ab.type)), ab.Address());
    return false;
  }
  // References read the stored objects.
  for (const auto& [address, os] : w.state.objects()) {
    const value::Schema* osc = os.IsData() ? w.DataSchema(os.type) : w.ResourceSchema(os.type);
    if (!osc) continue;
    // An object whose attributes don't decode is passed over without an error, just like one whose
    // type has no schema; no value is set for it here.
    auto v = value::DecodeJSON(os.attributes_json, value::ImpliedType(osc->block));
    if (v.ok()) w.SetValue(address, *v);
  }
  // Plan walk.
  if (!w.StartAll({ab.provider_alias})) return false;
  Proc* p = w.ProcFor(ab.provider_alias);
  bool ok = w.Configure(ab.provider_alias, false);
  if (ok) {
    auto config = w.Eval(ab.config, sc->block, w.ValuesScope(false), ab.Address());
    ok = config.has_value();
    if (ok) {
      w.Record(*p, "ValidateActionConfig", ab.type);
      ok = w.Diags(p->p().ValidateActionConfig(Context::Background(), {ab.type, *config}).diagnostics, ab.Address());
    }
    if (ok) {
      w.Record(*p, "PlanAction", ab.type);
      auto resp = p->p().PlanAction(Context::Background(), {ab.type, *config, w.caps});
      ok = w.Diags(resp.diagnostics, ab.Address());
      // A deferral ends the run as a failure even without error diagnostics, so no change is added
      // and the apply walk never starts.
      if (ok && resp.deferred) {
        w.Deferred(ab.Address());
        ok = false;
      }
    }
  }
  // Reached on failure as well, which is why the steps above chain through ok instead of returning
  // early.
  w.CloseAll();
  if (!ok) return false;
  {
    Change c;
    c.address = ab.Address();
    c.action = Action::kCreate;
    w.AddChange(std::move(c));
  }
  // Apply walk.
  if (!w.StartAll({ab.provider_alias})) return false;
  // CloseAll ended the plan walk, so the pointer fetched there is replaced by one looked up after
  // the second StartAll.
  p = w.ProcFor(ab.provider_alias);
  ok = w.Configure(ab.provider_alias, true);
  if (ok) {
    auto config = w.Eval(ab.config, sc->block, w.ValuesScope(true), ab.Address());
    ok = config.has_value();
    // Planning hands unknown values on to the provider; here they stop the call. The configuration
    // is evaluated afresh rather than carried over from the plan.
    if (ok && !config->IsWhollyKnown()) {
      w.Error("Invalid action configuration", "The configuration of " + ab.Address() + " is not wholly known at apply.", ab.Address());
      ok = false;
    }
    if (ok) {
      w.Record(*p, "InvokeAction", ab.type);
      auto resp = p->p().InvokeAction(Context::Background(), {ab.type, *config, w.caps},
                                      [&](const server::InvokeActionProgress& pr) {
                                        w.AddProgress(pr.message);
                                      });
      ok = w.Diags(resp.diagnostics, ab.Address());
    }
  }
  w.CloseAll();
  return ok;
}

}  // namespace tivrak::tfdriver
