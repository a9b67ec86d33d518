/*
 * Turns the difference between the planned and the stored hostnames of a bucket into patch
 * requests, and waits for the resulting activations. BuildRequests compares the two maps, and
 * PatchRequests sorts the operations and cuts them into requests of limited size, which depend on
 * the order they are returned in. The two wait functions poll through Poll and Get and sleep in
 * Pause, so that a context that ends is reported the same way in each of them. The paged listing
 * also serves the data source for activations. Nothing is kept between calls: target, identifiers
 * and time limits come in as arguments.
 */
#include "provider/products/property/hostname_bucket.h"

#include <fmt/format.h>

#include <algorithm>

#include "apiclient/log/log.h"
#include "base/rehearsal.h"
#include "provider/core/common/str/str.h"
#include "provider/products/property/internal.h"

namespace tivrak::provider::products::property::bucket {

namespace framework = tfplugin::framework;
namespace tumvel = apiclient::tumvel;
using common::str::AddPrefix;

namespace {

constexpr std::string_view kEdgeHostnamePrefix = "ehn_";

// Removes the prefix once if it is there: `ehn_12` gives `12`, and `12` stays as it is. A value
// shorter than the prefix is fine, since `substr` clamps the length. The result points into `v`
// and must not outlive it.
std::string_view WithoutPrefix(std::string_view v, std::string_view prefix) {
  return v.substr(0, prefix.size()) == prefix ? v.substr(prefix.size()) : v;
}

// An identifier that was not given stays empty, so the request does not carry a bare prefix in its
// place.
std::string PrefixedOrEmpty(const std::string& v, std::string_view prefix) {
  return v.empty() ? v : AddPrefix(v, prefix);
}

enum class Action { kAdd, kRemove };

// One addition or removal of a hostname. A removal is sent by name alone; its certificate type and
// edge hostname are only there for the log.
struct Op {
  std::string cname_from, cert_provisioning_type, edge_hostname_id;
  Action action = Action::kAdd;

  apiclient::log::Fields Log() const {
    return apiclient::log::Fields{{"cname_from", cname_from},
                                  {"edge_hostname_id", edge_hostname_id},
                                  {"cert_provisioning_type", cert_provisioning_type},
                                  {"action", action == Action::kAdd ? "ADD" : "REMOVE"}};
  }
};

Op MakeOp(const std::string& name, const Hostname& h, Action action) {
  return {name, h.cert_provisioning_type.ValueString(), h.edge_hostname_id.ValueString(), action};
}

// Additions in hostname order, then removals in hostname order.
void SortOps(std::vector<Op>& ops) {
  // The second sort relies on being stable to keep the name order made by the first. Add b, remove
  // a, add a becomes remove a, add a, add b, and then add a, add b, remove a.
  std::stable_sort(ops.begin(), ops.end(),
                   [](const Op& a, const Op& b) { return a.cname_from < b.cname_from; });
  std::stable_sort(ops.begin(), ops.end(),
                   [](const Op& a, const Op& b) { return a.action != b.action && a.action == Action::kAdd; });
}

// Takes the operations by value, as it sorts them. If the limit were 2, five operations would give
// requests of 2, 2 and 1; no operations give no requests.
std::vector<tumvel::PatchPropertyHostnameBucketRequest> PatchRequests(const Context& ctx,
                                                                      const Target& target,
                                                                      std::vector<Op> ops) {
  auto logger = apiclient::log::FromContext(ctx);
  logger->Debugf("in 'buildPatchRequests' method with {} remaining operations", ops.size());
  SortOps(ops);
  std::vector<tumvel::PatchPropertyHostnameBucketRequest> out;
  for (size_t from = 0; from < ops.size(); from += kMaxOperations) {
    const size_t to = std::min(ops.size(), from + kMaxOperations);
    tumvel::PatchPropertyHostnameBucketRequest req;
    req.PropertyID = PrefixedOrEmpty(target.property_id, kPropertyPrefix);
    req.ContractID = PrefixedOrEmpty(target.contract_id, kContractPrefix);
    req.GroupID = PrefixedOrEmpty(target.group_id, kGroupPrefix);
    for (size_t i = from; i < to; ++i) {
      const Op& op = ops[i];
      if (op.action == Action::kRemove) {
        req.Body.Remove.push_back(op.cname_from);
        continue;
      }
      tumvel::PatchPropertyHostnameBucketAdd add;
      add.EdgeHostnameID = PrefixedOrEmpty(op.edge_hostname_id, kEdgeHostnamePrefix);
      add.CertProvisioningType = tumvel::CertType(op.cert_provisioning_type);
      add.CnameType = tumvel::HostnameCnameType("EDGE_HOSTNAME");
      add.CnameFrom = op.cname_from;
      req.Body.Add.push_back(std::move(add));
    }
    // Network, addresses and note are repeated in every request, because each one is a patch of
    // its own.
    req.Body.Network = tumvel::ActivationNetwork(target.network);
    req.Body.NotifyEmails = target.emails;
    req.Body.Note = target.note;
    out.push_back(std::move(req));
    logger->Debug("buildPatchRequests: request built",
                  apiclient::log::Fields{{"request_index", static_cast<int64_t>(out.size() - 1)},
                                         {"remaining_operations", static_cast<int64_t>(ops.size() - to)}});
  }
  return out;
}

// The end of the context as the operation's error.
Error WaitEnded(const Context& ctx, const Wait& w) {
  // An expired deadline is told apart from a cancellation. The message names the activation
  // originally waited for, even while the activation returned by a cancel request is being polled.
  const bool timed_out = ctx.Err() && Is(*ctx.Err(), ErrDeadlineExceeded());
  return Errorf("{} while waiting for hostname activation {}", timed_out ? "timeout" : "operation canceled",
                w.activation_id);
}

// The ID is a separate parameter because WaitForActivation goes on to poll a different one after
// cancelling.
Result<tumvel::GetPropertyHostnameActivationResponse> Get(const Context& ctx, tumvel::TUMVEL& client,
                                                          const Wait& w, const std::string& activation_id) {
  tumvel::GetPropertyHostnameActivationRequest req;
  req.PropertyID = w.property_id;
  req.HostnameActivationID = activation_id;
  req.ContractID = w.contract_id;
  req.GroupID = w.group_id;
  Result<tumvel::GetPropertyHostnameActivationResponse> got =
      client.GetPropertyHostnameActivation(ctx, std::move(req));
  // A call the end of the context cut short reports that end, not a transport error.
  if (!got.ok() && ctx.Done()) return WaitEnded(ctx, w);
  return got;
}

// The status of a poll, or the error that ends the wait.
Result<std::string> Poll(const Context& ctx, tumvel::TUMVEL& client, const Wait& w,
                         const std::string& activation_id) {
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetPropertyHostnameActivationResponse got,
                          Get(ctx, client, w, activation_id));
  const std::string& status = got.HostnameActivation.Status;
  // Only FAILED ends the wait here; the callers interpret the other statuses themselves.
  if (status == "FAILED") return Errorf("hostname activation {} failed", activation_id);
  return status;
}

Status Pause(const Context& ctx, const Wait& w) {
  if (!ctx.Sleep(w.interval).ok()) return WaitEnded(ctx, w);
  return Ok();
}

// What wrote the members of the patches (base/rehearsal.h). A hostname's name is its key in the
// map, which holds dots: what its entry writes is placed on the map.
void TieRequests(const Context& ctx) {
  Rehearsal::Wrote(ctx, "property_id", "PropertyID");
  Rehearsal::Wrote(ctx, "contract_id", "ContractID");
  Rehearsal::Wrote(ctx, "group_id", "GroupID");
  Rehearsal::Filled(ctx, "HostnameActivationID", "the hostname activation's ID the patch answers");
  Rehearsal::Wrote(ctx, "network", "Body.Network");
  Rehearsal::Filled(ctx, "Body", "the hostnames the change adds or removes");
  Rehearsal::Filled(ctx, "Body.Add.*.CnameType", "every hostname points to an edge hostname");
  for (const char* member : {"CnameFrom", "EdgeHostnameID", "CertProvisioningType"}) {
    Rehearsal::Wrote(ctx, "hostnames", std::string("Body.Add.*.") + member);
  }
}

}  // namespace

// Ignores `cname_to` and the prefix of the edge hostname ID, so `ehn_5` and `5` count as equal and
// cause no patch.
bool Hostname::Equal(const Hostname& other) const {
  return cert_provisioning_type == other.cert_provisioning_type &&
         WithoutPrefix(edge_hostname_id.ValueString(), kEdgeHostnamePrefix) ==
             WithoutPrefix(other.edge_hostname_id.ValueString(), kEdgeHostnamePrefix);
}

// Has to match the fields of Hostname, since the plan modifier converts its map back with this
// type.
tfplugin::value::Type HostnameType() {
  return tfplugin::value::Type::Object({{"cert_provisioning_type", tfplugin::value::Type::String()},
                                        {"edge_hostname_id", tfplugin::value::Type::String()},
                                        {"cname_to", tfplugin::value::Type::String()}});
}

// With a changed, b dropped and c new, the first group is remove a, and the second is add a, add
// c, remove b. Equal maps give an empty result.
std::vector<tumvel::PatchPropertyHostnameBucketRequest> BuildRequests(const Context& ctx,
                                                                      const Target& target,
                                                                      const Hostnames& plan,
                                                                      const Hostnames& state) {
  auto logger = apiclient::log::FromContext(ctx);
  std::vector<Op> first, main;
  for (const auto& [name, planned] : plan) {
    auto prior = state.find(name);
    if (prior != state.end()) {
      if (planned.Equal(prior->second)) continue;
      // A changed hostname is removed in an earlier patch than the one that adds it again.
      first.push_back(MakeOp(name, prior->second, Action::kRemove));
      logger->Debug("buildRequests: removing existing hostname", first.back().Log());
    }
    main.push_back(MakeOp(name, planned, Action::kAdd));
    logger->Debug("buildRequests: adding new hostname", main.back().Log());
  }
  for (const auto& [name, prior] : state) {
    if (plan.count(name)) continue;
    main.push_back(MakeOp(name, prior, Action::kRemove));
    logger->Debug("buildRequests: removing old hostname", main.back().Log());
  }
  // The groups are split into requests separately. In a single list, SortOps would put the
  // addition of a changed hostname before its removal.
  std::vector<tumvel::PatchPropertyHostnameBucketRequest> out = PatchRequests(ctx, target, std::move(first));
  for (auto& req : PatchRequests(ctx, target, std::move(main))) out.push_back(std::move(req));
  TieRequests(ctx);
  return out;
}

framework::PlanModifierPtr HostnamesPlanModifier() {
  return framework::MakePlanModifier<framework::Map>(
      "The hostnamesPlanModifier populates the `cname_to` attribute from the state value, in order to limit "
      "the diff "
      "for that field.",
      [](const Context&, const framework::TypedPlanModifierRequest<framework::Map>& req,
         framework::TypedPlanModifierResponse<framework::Map>* resp) {
        // There is nothing to carry over on creation, on deletion or while the planned map is
        // unknown.
        if (req.state_value.IsNull() || req.plan_value.IsNull() || req.plan_value.IsUnknown()) return;
        Hostnames plan, state;
        resp->diagnostics.Append(framework::ElementsAs(req.plan_value, &plan));
        resp->diagnostics.Append(framework::ElementsAs(req.state_value, &state));
        if (resp->diagnostics.HasError()) return;
        for (auto& [name, planned] : plan) {
          auto prior = state.find(name);
          // Only an unchanged hostname keeps its stored `cname_to`; for a changed one the old
          // value may no longer apply.
          if (prior != state.end() && planned.Equal(prior->second)) planned.cname_to = prior->second.cname_to;
        }
        framework::Map out;
        framework::Diagnostics d = framework::MapValueFrom(HostnameType(), plan, &out);
        resp->diagnostics.Append(d);
        if (!d.HasError()) resp->plan_value = out;
      });
}

// Collects the items of every page, but leaves the total in the result unset, so callers should
// count the items.
Result<tumvel::ListPropertyHostnameActivationsResponse> ListHostnameActivations(
    const Context& ctx, tumvel::TUMVEL& client, const std::string& property_id,
    const std::string& contract_id, const std::string& group_id) {
  constexpr int64_t kPage = 999;
  tumvel::ListPropertyHostnameActivationsResponse out;
  for (int64_t offset = 0;; offset += kPage) {
    tumvel::ListPropertyHostnameActivationsRequest req;
    req.PropertyID = property_id;
    req.Offset = offset;
    req.Limit = kPage;
    req.ContractID = contract_id;
    req.GroupID = group_id;
    TIVRAK_ASSIGN_OR_RETURN(tumvel::ListPropertyHostnameActivationsResponse page,
                            client.ListPropertyHostnameActivations(ctx, std::move(req)));
    out.AccountID = page.AccountID;
    out.ContractID = page.ContractID;
    out.GroupID = page.GroupID;
    for (auto& a : page.HostnameActivations.Items) out.HostnameActivations.Items.push_back(std::move(a));
    // With 2000 activations the offsets are 0, 999 and 1998, and the loop ends as 2000 <= 2997. An
    // empty list still takes one call.
    if (page.HostnameActivations.TotalItems <= offset + kPage) return out;
  }
}

// Polls before looking at the clock, so an activation that is already active succeeds even with a
// zero time-out.
Status WaitForActivation(const Context& ctx, tumvel::TUMVEL& client, const Wait& w) {
  TimePoint deadline = ctx.Now() + w.timeout;
  while (true) {
    TIVRAK_ASSIGN_OR_RETURN(std::string status, Poll(ctx, client, w, w.activation_id));
    if (status == "ACTIVE") return Ok();
    if (ctx.Now() < deadline) {
      TIVRAK_RETURN_IF_ERROR(Pause(ctx, w));
      continue;
    }
    tumvel::CancelPropertyHostnameActivationRequest cancel;
    cancel.PropertyID = w.property_id;
    cancel.HostnameActivationID = w.activation_id;
    cancel.ContractID = w.contract_id;
    cancel.GroupID = w.group_id;
    Result<tumvel::CancelPropertyHostnameActivationResponse> cancelled =
        client.CancelPropertyHostnameActivation(ctx, std::move(cancel));
    // The new time limit serves both outcomes: further waiting if the cancellation was refused, or
    // waiting for ABORTED if it was accepted.
    deadline = ctx.Now() + w.timeout;
    if (!cancelled.ok()) {
      if (ctx.Done()) return WaitEnded(ctx, w);
      // Too far along to cancel: it may still end well, so it gets another time-out.
      if (Is(cancelled.error(), tumvel::ErrActivationTooFar) ||
          Is(cancelled.error(), tumvel::ErrActivationAlreadyActive)) {
        continue;
      }
      return cancelled.error();
    }
    const std::string cancelled_id = cancelled->HostnameActivation.HostnameActivationID;
    while (true) {
      TIVRAK_ASSIGN_OR_RETURN(std::string after, Poll(ctx, client, w, cancelled_id));
      // A successful cancellation is still an error for the caller, because the hostnames were not
      // activated.
      if (after == "ABORTED") return Error::New("timeout has been reached; activation has been cancelled");
      if (ctx.Now() >= deadline) {
        return Errorf(
            "sent cancel request for the activation: {}, but reached the timeout for waiting until the "
            "change is "
            "active. Please remove local state and import the resource",
            cancelled_id);
      }
      TIVRAK_RETURN_IF_ERROR(Pause(ctx, w));
    }
  }
}

// Removing hostnames is an activation too, so ACTIVE means that the removal is done. Unlike
// WaitForActivation, this sends no cancel request when time runs out, and reports the last status
// instead.
Status WaitForDeletion(const Context& ctx, tumvel::TUMVEL& client, const Wait& w) {
  const TimePoint deadline = ctx.Now() + w.timeout;
  while (true) {
    TIVRAK_ASSIGN_OR_RETURN(std::string status, Poll(ctx, client, w, w.activation_id));
    if (status == "ACTIVE") return Ok();
    if (ctx.Now() >= deadline) {
      return Errorf(
          "timeout has been reached while waiting for hostname activation {} to remove hostnames, "
          "current status: {}",
          w.activation_id, status);
    }
    TIVRAK_RETURN_IF_ERROR(Pause(ctx, w));
  }
}

}  // namespace tivrak::provider::products::property::bucket
