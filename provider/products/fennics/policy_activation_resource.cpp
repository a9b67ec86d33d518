// tivrak_fennics_policy_activation: one version of a policy of either API generation kept active
// on a network. The generation is found when the resource is created or imported and kept in
// `is_shared`; every exchange with the platform is the generation's strategy.
#include <fmt/format.h>

#include "apiclient/errs/problem.h"
#include "apiclient/fennics/v3/v3.h"
#include "apiclient/log/log.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/fennics/activation.h"
#include "provider/products/fennics/fennics.h"
#include "provider/products/fennics/operation.h"
#include "provider/products/fennics/policy.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::fennics {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
using sdk::Val;

namespace {

constexpr Duration kDefaultTimeout = std::chrono::minutes(90);
// A read that finds no activation of the policy on the network.
const Error ErrNoActivation = Error::New("no policy activation on the network");

struct Settings {
  Duration poll;         // status reads while an activation or deactivation completes
  Duration retry;        // the first pause before a refused activation is sent again
  Duration retry_limit;  // no request follows a pause longer than this
};

std::unique_ptr<ActivationStrategy> StrategyOf(const sdk::ResourceData& d, const sdk::Meta& meta,
                                               const Operation& op) {
  const Val shared = d.Get("is_shared");
  return ActivationStrategyFor(shared.kind() == Val::Kind::kBool && shared.Bool(), meta, op.log());
}

struct Wanted {
  int64_t policy_id = 0;
  std::string network;
  int64_t version = 0;
};

// The IDs as written, 0 included: the requests' own checks refuse what names nothing.
Result<Wanted> ReadWanted(const sdk::ResourceData& d, bool with_version) {
  const auto number = [&](const char* key) {
    const Val v = d.Get(key);
    return v.kind() == Val::Kind::kInt || v.kind() == Val::Kind::kInt64 ? v.Int() : int64_t{0};
  };
  Wanted w;
  w.policy_id = number("policy_id");
  TIVRAK_ASSIGN_OR_RETURN(w.network, tf::GetStringValue("network", d));
  if (with_version) w.version = number("version");
  return w;
}

Status SetShared(sdk::ResourceData& d, bool shared) {
  if (Status st = d.Set("is_shared", Val(shared)); !st.ok()) {
    return Errorf("was not able to set `is_shared` computed field: {}", Text{st.error()});
  }
  return Ok();
}

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, const Settings& s) {
  Operation op(ctx, d, meta, "resourcePolicyActivationRead", kDefaultTimeout);
  std::unique_ptr<ActivationStrategy> strategy = StrategyOf(d, meta, op);
  op.log().Debug("Reading policy activations");
  TIVRAK_ASSIGN_OR_RETURN(Wanted w, ReadWanted(d, false));
  Result<std::optional<AttrMap>> found =
      strategy->ReadActivationFromServer(op.ctx(), w.policy_id, w.network, s.retry);
  if (!found.ok()) return Errorf("policy activation read: {}", found.error());
  // Nothing left on the network: forgetting the activation lets the next plan make it again.
  if (!*found) {
    return Error::Wrapping(
        fmt::format("policy activation read: {} read: cannot find any activation for the given "
                    "policy ({}) and network ('{}')",
                    ErrPolicyActivation.Message(), w.policy_id, w.network),
        {ErrPolicyActivation, ErrNoActivation});
  }
  return tf::SetAttrs(d, **found);
}

// The create's activation request, sent again after a doubling pause while the strategy finds
// the refusal worth it.
Status ActivateWithRetry(const Operation& op, ActivationStrategy& strategy, const Wanted& w,
                         const Settings& s) {
  Duration pause = s.retry;
  for (;;) {
    Status sent = strategy.ActivateVersion(op.ctx(), w.policy_id, w.version);
    if (sent.ok()) return Ok();
    const Error last = sent.error();
    if (Status slept = op.ctx().Sleep(pause); !slept.ok()) {
      if (Is(slept.error(), ErrCanceled())) {
        return Errorf("operation canceled while waiting for retrying policy activation, last error: {}",
                      Text{last});
      }
      return Errorf("timeout waiting for retrying policy activation: last error: {}", Text{last});
    }
    op.log().Debugf("retrying policy activation after {}", FormatDuration(pause));
    if (pause > s.retry_limit || !strategy.ShouldRetryActivation(last)) {
      return Errorf("{} create: {}", Text{ErrPolicyActivation}, Text{last});
    }
    pause *= 2;
  }
}

sdk::CrudFunc Create(Settings s) {
  return [s](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) -> sdk::Diagnostics {
    Operation op(ctx, d, meta, "resourcePolicyActivationCreate", kDefaultTimeout);
    const auto fail = [](const Error& err) { return sdk::DiagFromErr(err); };
    const auto read_back = [&] {
      return schemamap::Run([&s](const Context& c, sdk::ResourceData& rd, const sdk::Meta& m) {
        return Read(c, rd, m, s);
      })(ctx, d, meta);
    };
    op.log().Debug("Creating policy activation");
    Result<Wanted> w = ReadWanted(d, true);
    if (!w.ok()) return fail(w.error());
    Result<Discovered> found = DiscoverActivationStrategy(op.ctx(), meta, w->policy_id, op.log());
    if (!found.ok()) return fail(found.error());
    ActivationStrategy& strategy = *found->strategy;
    if (Status st = strategy.SetupFennicSpecificData(d, w->network); !st.ok()) return fail(st.error());
    Result<Found> active = strategy.IsVersionAlreadyActive(op.ctx(), w->policy_id, w->version);
    if (!active.ok()) return fail(active.error());
    std::string id = active->id;
    if (!active->yes) {
      if (Status st = ActivateWithRetry(op, strategy, *w, s); !st.ok()) return fail(st.error());
      Result<std::string> done = strategy.WaitForActivation(op.ctx(), w->policy_id, w->version, s.poll);
      if (!done.ok()) return fail(Errorf("{} create: {}", Text{ErrPolicyActivation}, Text{done.error()}));
      id = *done;
    }
    d.SetId(id);
    if (Status st = SetShared(d, found->shared); !st.ok()) return fail(st.error());
    const Val planned = d.Get("associated_properties");
    sdk::Diagnostics read = read_back();
    // The apply answers the properties it was planned with; one left active beside them (a
    // version already active for more) is the next plan's to take off.
    if (!read.HasError() && planned.kind() == Val::Kind::kSet) {
      if (Status st = d.Set("associated_properties", planned); !st.ok()) return fail(st.error());
    }
    return read;
  };
}

// Puts the state's version and properties back, so a reactivation that did not happen is
// planned again; the diagnostics of `err` after those of a failed restore.
sdk::Diagnostics Restored(sdk::ResourceData& d, const Error& err) {
  sdk::Diagnostics out;
  if (Status st = tf::RestoreOldValues(d, {"version", "associated_properties"}); !st.ok()) {
    out = sdk::DiagFromErr(st.error());
  }
  sdk::Diagnostics failed = sdk::DiagFromErr(err);
  out.insert(out.end(), failed.begin(), failed.end());
  return out;
}

sdk::CrudFunc Update(Settings s) {
  return [s](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) -> sdk::Diagnostics {
    Operation op(ctx, d, meta, "resourcePolicyActivationUpdate", kDefaultTimeout);
    const auto fail = [](const Error& err) { return sdk::DiagFromErr(err); };
    if (!d.HasChangesExcept({"timeouts"})) {
      op.log().Debug("Only timeouts were updated, skipping");
      return {};
    }
    Result<Wanted> w = ReadWanted(d, true);
    if (!w.ok()) return fail(w.error());
    // Which API holds the policy, and so what it takes, the platform tells, as at create.
    Result<Discovered> found = DiscoverActivationStrategy(op.ctx(), meta, w->policy_id, op.log());
    if (!found.ok()) return fail(found.error());
    std::unique_ptr<ActivationStrategy> strategy = std::move(found->strategy);
    if (Status st = strategy->SetupFennicSpecificData(d, w->network); !st.ok()) return fail(st.error());
    Result<Found> not_needed =
        strategy->IsReactivationNotNeeded(op.ctx(), w->policy_id, w->version, d.HasChange("version"), s.poll);
    if (!not_needed.ok()) return Restored(d, not_needed.error());
    std::string id = not_needed->id;
    if (not_needed->yes) {
      op.log().Debugf("This policy (ID={}, version={}) is already active.", w->policy_id, w->version);
    } else {
      if (Status st = strategy->ReactivateVersion(op.ctx(), w->policy_id, w->version, s.poll); !st.ok()) {
        return Restored(d, Errorf("{} update: {}", Text{ErrPolicyActivation}, Text{st.error()}));
      }
      Result<std::string> done = strategy->WaitForActivation(op.ctx(), w->policy_id, w->version, s.poll);
      if (!done.ok()) return fail(Errorf("{} update: {}", Text{ErrPolicyActivation}, Text{done.error()}));
      id = *done;
    }
    d.SetId(id);
    return schemamap::Run([&s](const Context& c, sdk::ResourceData& rd, const sdk::Meta& m) {
      return Read(c, rd, m, s);
    })(ctx, d, meta);
  };
}

schemamap::DeleteStep Delete(Settings s) {
  return [s](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
             common::gone::Destroy& destroy) -> Status {
    Operation op(ctx, d, meta, "resourcePolicyActivationDelete", kDefaultTimeout);
    op.log().Debug("Deleting fennics policy activation");
    std::unique_ptr<ActivationStrategy> strategy = StrategyOf(d, meta, op);
    TIVRAK_ASSIGN_OR_RETURN(Wanted w, ReadWanted(d, true));
    TIVRAK_RETURN_IF_ERROR(
        strategy->DeactivatePolicy(op.ctx(), w.policy_id, w.version, w.network, s.poll, destroy));
    op.log().Debugf("All properties have been removed from policy ID {}", w.policy_id);
    d.SetId("");
    return Ok();
  };
}

// The network as typed: each strategy takes its own spellings.
const importid::Format& ActivationImportID() {
  static const importid::Format kID =
      importid::Format(":", {importid::Part("policy_id").Int().Attribute("policy_id"),
                             importid::Part("network").Attribute("network")})
          .WrongCount({"import id should be of format: <policy_id>:<network>, for example: 1234:staging"});
  return kID;
}

Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, "resourcePolicyActivationImport");
  op.log().Debug("Import Policy Activation");
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, ActivationImportID().Parse(d.Id()));
  const int64_t id = parts.Int(0);
  TIVRAK_ASSIGN_OR_RETURN(Discovered found, DiscoverActivationStrategy(op.ctx(), meta, id, op.log()));
  TIVRAK_ASSIGN_OR_RETURN(auto values, found.strategy->FetchValuesForImport(op.ctx(), id, parts.Text(1)));
  TIVRAK_RETURN_IF_ERROR(tf::SetAttrs(d, values.first));
  d.SetId(values.second);
  return Ok();
}

// "staging" stays, "production" is stored as "prod"; any other text as the network check left it.
std::string StateNetwork(const Val& v) {
  const std::string n = tf::StateNetwork(v);
  return n == "production" ? "prod" : n;
}

}  // namespace

sdk::Resource PolicyActivationResource(Duration poll, Duration retry, Duration retry_limit) {
  const Settings s{poll, retry, retry_limit};
  // Activation steps: a write waits and a failed one restores the prior state its own way.
  sdk::Resource r;
  r.schema = {
      {"policy_id",
       sdk::Int()
           .Required()
           .ForceNew()
           .Description("ID of the Fennics policy you want to activate")},
      {"network",
       sdk::String()
           .Required()
           .Validate(tf::ValidateNetwork())
           .StateFunc(StateNetwork)
           .Description("The network you want to activate the policy version on (options are Staging "
                        "and Production)")},
      {"version", sdk::Int().Required().Description("Fennics policy version you want to activate")},
      {"associated_properties",
       sdk::SetOf(sdk::String())
           .Optional()
           .MinItems(1)
           .Description("Set of property IDs to link to this Fennics policy. It is required for non-shared "
                        "policies")},
      {"status", sdk::String().Computed().Description("Activation status for this Fennics policy")},
      {"is_shared",
       sdk::Bool().Computed().Description("Indicates if policy that is being activated is a shared policy")},
      {"timeouts", timeouts::Block("Enables to set timeout for processing")},
  };
  // The host's bound of each step, beside the `timeouts` block that may shorten it.
  r.timeouts = sdk::ResourceTimeout{.default_ = kDefaultTimeout};
  r.schema_version = 1;
  r.state_upgraders = {{.version = 0, .upgrade = timeouts::MigrateToExplicit()}};
  // An activation whose policy is gone, or that finds nothing on the network, leaves state.
  r.read = schemamap::ReadOrRemove(
      "Policy Activation",
      {ErrNoActivation, apiclient::errs::StatusTarget(404), apiclient::fennics::v3::ErrPolicyNotFound},
      [s](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) { return Read(ctx, d, meta, s); });
  r.create = Create(s);
  r.update = Update(s);
  r.delete_ = schemamap::RunDelete(PolicyGone(), Delete(s));
  r.destroys = tfplugin::value::Destroys::Deactivates("the policy on its network, taking its properties off "
                                                      "it, and waits until that is done");
  r.description =
      "Activates a version of an edge policy on the staging or production network and keeps it active.";
  r.importer = sdk::Importer{Import};
  r.import_id = ActivationImportID().ImportID();
  // The ID names the network.
  r.id_unknown_on = {.keys = {"network"}};
  // Which API holds the policy, and so which kind it is, only the platform tells.
  r.rules = {tfplugin::value::Rule::Asks("`associated_properties` is required for a policy of the older API and "
                                         "cannot be set for a shared one.")
                 .Says("'associated_properties' is required for non-shared policies")
                 .About({"associated_properties"})
                 .At(tfplugin::value::RuleStep::kApply)};
  return r;
}

}  // namespace tivrak::provider::products::fennics
