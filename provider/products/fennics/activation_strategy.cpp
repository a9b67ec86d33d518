// The policy activation strategies of both API generations, and the older API's waits over its
// activation history.
#include <fmt/format.h>

#include <algorithm>

#include "apiclient/errs/problem.h"
#include "apiclient/fennics/fennics.h"
#include "apiclient/fennics/v3/v3.h"
#include "apiclient/log/log.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "base/text.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/meta/meta.h"
#include "provider/products/fennics/activation.h"
#include "provider/products/fennics/corvane.h"
#include "provider/products/fennics/fennics.h"
#include "provider/products/fennics/policy.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::fennics {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
namespace older = apiclient::fennics;
namespace shared = apiclient::fennics::v3;
using apiclient::log::Interface;
using sdk::Val;

namespace {

// Counts the repeats after the first read, so a history that stays empty is read six times with
// five pauses between them.
constexpr int kListActivationsRetries = 5;

// The end of the operation as the end of a wait, in the activation's own words.
Error WaitEnded(const Error& why) {
  // The two known endings become plain sentinel errors that callers can match with Is; any other
  // reason keeps its own text behind the general one.
  if (Is(why, ErrDeadlineExceeded())) return ErrPolicyActivationTimeout;
  if (Is(why, ErrCanceled())) return ErrPolicyActivationCanceled;
  return Errorf("{}: {}", ErrPolicyActivationContextTerminated, why);
}

// One pause of the waits.
Status Pause(const Context& ctx, Duration poll) {
  Status slept = ctx.Sleep(poll);
  if (slept.ok()) return Ok();
  return WaitEnded(slept.error());
}

// A read of a wait: one that the end of the operation cut short ends the wait as a pause would
// have.
template <typename T>
Result<T> WaitRead(const Context& ctx, Result<T> got) {
  // Three cases: a success is passed on even when the context has ended meanwhile, a failure under
  // a live context keeps its own error, and a failure under an ended context is replaced by the
  // context's reason. ctx.Err() is dereferenced only after Done() has answered true.
  if (!got.ok() && ctx.Done()) return WaitEnded(*ctx.Err());
  return got;
}

// The ID of the activation resource. The network goes in as the caller spells it: policy 12 gives
// "12:prod" from the older strategy and "12:PRODUCTION" from the shared one.
std::string FormatID(int64_t id, std::string_view network) { return fmt::format("{}:{}", id, network); }

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// With no network given the request carries an empty one, which WaitForNotPendingPolicyActivation
// uses for its first look over every network.
older::ListPolicyActivationsRequest ListOf(int64_t id, std::string network = {}) {
  older::ListPolicyActivationsRequest req;
  req.PolicyID = id;
  req.Network = older::PolicyActivationNetwork(std::move(network));
  return req;
}

// What wrote the members of an activation's records on either API (base/rehearsal.h): the
// arguments, the network in the API's own spelling, and the IDs the platform gave.
void TieActivation(const Context& ctx) {
  Rehearsal::Wrote(ctx, "policy_id", "PolicyID");
  Rehearsal::Wrote(ctx, "version", "Version");
  Rehearsal::Wrote(ctx, "version", "PolicyVersion");
  Rehearsal::Wrote(ctx, "network", "Network");
  Rehearsal::Wrote(ctx, "network", "RequestBody.Network");
  Rehearsal::Wrote(ctx, "associated_properties", "RequestBody.AdditionalPropertyNames");
  Rehearsal::Filled(ctx, "PropertyID", "the ID of a property the platform lists on the policy");
  Rehearsal::Filled(ctx, "ActivationID", "the ID the platform gave the activation request");
}

// ---- the older API ----

// "staging" or "prod" for any alias of the two networks.
Result<std::string> OlderNetwork(const std::string& text) {
  // The result is compared directly with the network of activation records and sent in requests,
  // so it has to be the older API's own spelling.
  const std::string n = tf::StateNetwork(Val(text));
  if (n == "staging") return std::string("staging");
  if (n == "production") return std::string("prod");
  return ErrNetworkName;
}

// Activation through the older API, where a policy is activated together with a list of
// properties. SetupFennicSpecificData has to run before the methods that take no network argument,
// as they work from network_ and associated_. An update adds a second order:
// IsReactivationNotNeeded notes what is active, ReactivateVersion detaches what is no longer
// wanted, and WaitForActivation waits until those properties are gone from the newest records.
class OlderActivation final : public ActivationStrategy {
 public:
  OlderActivation(std::shared_ptr<older::Fennics> client, const Interface& log)
      : client_(std::move(client)), log_(log) {}

  Status SetupFennicSpecificData(const sdk::ResourceData& d, const std::string& network) override {
    TIVRAK_ASSIGN_OR_RETURN(network_, OlderNetwork(network));
    Result<sdk::Set> props = tf::GetSetValue("associated_properties", d);
    if (!props.ok()) {
      // An absent attribute gets a message naming the requirement; any other failure to read it is
      // passed on unchanged.
      if (Is(props.error(), tf::ErrNotFound())) {
        return Error::New("'associated_properties' is required for non-shared policies");
      }
      return props.error();
    }
    associated_ = tf::SetToStringSlice(*props);
    // The sort is needed by the comparisons in IsVersionAlreadyActive and IsReactivationNotNeeded,
    // which test whole lists for equality against names sorted the same way.
    std::sort(associated_.begin(), associated_.end());
    return Ok();
  }

  // Already active means that the version's active records on this network name exactly the wanted
  // properties. With [a, b] wanted and only a active, or with a, b and c active, the answer is
  // false. The ID is filled in either way.
  Result<Found> IsVersionAlreadyActive(const Context& ctx, int64_t id, int64_t version) override {
    log_.Debugf("checking if policy version {} is active", version);
    TIVRAK_ASSIGN_OR_RETURN(older::PolicyVersion v, GetVersion(ctx, id, version));
    std::vector<std::string> names;
    for (const older::PolicyActivation& a : v.Activations) {
      if (a.Network.value == network_ && a.PolicyInfo.Status.str() == "active")
        names.push_back(a.PropertyInfo.Name);
    }
    std::sort(names.begin(), names.end());
    const bool active = names == associated_;
    if (active) {
      log_.Debugf(
          "policy {}, with version {} and properties [{}], is already active in {}. Fetching all details "
          "from "
          "server",
          id, version, Join(associated_, ", "), network_);
    }
    return Found{active, FormatID(id, network_)};
  }

  // Only sends the request. The records in the answer are dropped, since WaitForActivation reads
  // the history afresh to follow the outcome.
  Status ActivateVersion(const Context& ctx, int64_t id, int64_t version) override {
    log_.Debugf("activating policy {} version {}, network {} and properties [{}]", id, version, network_,
                Join(associated_, ", "));
    TieActivation(ctx);
    older::ActivatePolicyVersionRequest req;
    req.PolicyID = id;
    req.Async = true;
    req.Version = version;
    req.Network = older::PolicyActivationNetwork(network_);
    req.AdditionalPropertyNames = json::List<std::string>(associated_);
    Result<json::List<older::PolicyActivation>> sent = client_->ActivatePolicyVersion(ctx, req);
    return sent.ok() ? Ok() : Status(sent.error());
  }

  // Activates first and detaches afterwards. With active_props_ [a, b, c] and associated_ [a, c],
  // the version is activated on a and c and then b is deleted from the policy. It relies on
  // IsReactivationNotNeeded having run on this same object; with active_props_ empty, nothing is
  // detached.
  Status ReactivateVersion(const Context& ctx, int64_t id, int64_t version, Duration poll) override {
    TIVRAK_RETURN_IF_ERROR(ActivateVersion(ctx, id, version));
    Result<std::vector<std::string>> removed =
        SyncToServerRemovedProperties(ctx, *client_, log_, id, network_, active_props_, associated_, poll);
    // Set on failure too, to an empty list, so that names from an earlier call cannot linger and
    // hold up a later WaitForActivation.
    removed_props_ = removed.ok() ? *removed : std::vector<std::string>{};
    return removed.ok() ? Ok() : Status(removed.error());
  }

  // A successful WaitForPolicyActivation returns at least one record, which is what allows front()
  // here. The ID is built from that record rather than from the arguments.
  Result<std::string> WaitForActivation(const Context& ctx, int64_t id, int64_t version,
                                        Duration poll) override {
    TIVRAK_ASSIGN_OR_RETURN(History done, WaitForPolicyActivation(ctx, *client_, id, version, network_,
                                                                  associated_, removed_props_, poll));
    return FormatID(done.front().PolicyInfo.PolicyID, done.front().Network.value);
  }

  // Status and version come from the newest record whatever its status, while the properties come
  // from all the active records. If the newest is a pending version 4 and an older one is active
  // for a, the result is "pending", 4 and [a]. A history still empty after the repeated reads
  // gives no value rather than an error.
  Result<std::optional<AttrMap>> ReadActivationFromServer(const Context& ctx, int64_t id,
                                                          const std::string& network,
                                                          Duration poll) override {
    TIVRAK_ASSIGN_OR_RETURN(std::string net, OlderNetwork(network));
    Result<History> listed = WaitForListPolicyActivations(ctx, *client_, poll, ListOf(id, net));
    if (!listed.ok()) return Errorf("{} read: {}", Text{ErrPolicyActivation}, listed.error());
    if (listed->empty()) return std::optional<AttrMap>();
    SortPolicyActivationsByDate(*listed);
    return std::optional<AttrMap>(AttrMap{{"status", Val(listed->front().PolicyInfo.Status.str())},
                                          {"version", Val::Int64(listed->front().PolicyInfo.Version)},
                                          {"associated_properties", Val(ActiveProperties(*listed))}});
  }

  // Besides answering, this records active_props_ for ReactivateVersion, so it must come first in
  // an update.
  Result<Found> IsReactivationNotNeeded(const Context& ctx, int64_t id, int64_t version, bool version_changed,
                                        Duration poll) override {
    TieActivation(ctx);
    // The version itself is not used; the read makes a version that cannot be found fail here,
    // before anything is activated.
    TIVRAK_RETURN_IF_ERROR(GetVersion(ctx, id, version));
    Result<History> listed = WaitForListPolicyActivations(ctx, *client_, poll, ListOf(id, network_));
    if (!listed.ok()) return Errorf("{} update: {}", Text{ErrPolicyActivation}, Text{listed.error()});
    SortPolicyActivationsByDate(*listed);
    active_props_ = ActiveProperties(*listed);
    // All four conditions must hold. The same properties with a newest record of version 3 while 4
    // is wanted still need a reactivation. The emptiness test has to stand before front().
    const bool not_needed = active_props_ == associated_ && !version_changed && !listed->empty() &&
                            listed->front().PolicyInfo.Version == version;
    return Found{not_needed, FormatID(id, network_)};
  }

  // The older API's deactivation here is the removal of the policy's properties, one by one, on
  // the given network. The network is taken from the argument and not from network_, so no setup
  // is needed. The version and the destroy tracker play no part.
  Status DeactivatePolicy(const Context& ctx, int64_t id, int64_t, const std::string& network, Duration poll,
                          common::gone::Destroy&) override {
    TIVRAK_ASSIGN_OR_RETURN(std::string net, OlderNetwork(network));
    Result<older::PolicyProperties> props = client_->GetPolicyProperties(ctx, {.PolicyID = id});
    // A policy gone (404) has nothing left active to take its properties off.
    if (!props.ok() && common::gone::Matches(props.error(), PolicyGone())) return Ok();
    if (!props.ok()) {
      return Errorf("{}: cannot find policy {} properties: {}", Text{ErrPolicyActivation}, id,
                    Text{props.error()});
    }
    TIVRAK_ASSIGN_OR_RETURN(History listed,
                            WaitForListPolicyActivations(ctx, *client_, poll, ListOf(id, net)));
    log_.Debugf("Removing all policy (ID={}) properties", id);
    for (const auto& [name, property] : *props) {
      // A record in any status counts, not only an active one: a pending or inactive record on
      // this network is enough for the property to be removed.
      const bool listed_here =
          std::any_of(listed.begin(), listed.end(),
                      [&, n = std::string(name)](const auto& a) { return a.PropertyInfo.Name == n; });
      if (!listed_here) continue;  // not on this network: left on the policy
      // Repeated for each property, so that a delete goes out only once the history shows nothing
      // pending, including whatever the previous delete set in motion. A failed record found on
      // the way ends the deactivation.
      TIVRAK_RETURN_IF_ERROR(WaitForNotPendingPolicyActivation(ctx, *client_, log_, id, net, poll));
      older::DeletePolicyPropertyRequest req;
      req.PolicyID = id;
      req.PropertyID = property.ID;
      req.Network = older::PolicyActivationNetwork(net);
      Status gone = client_->DeletePolicyProperty(ctx, req);
      // A property the policy no longer has (404) is detached already.
      if (!gone.ok() && !Is(gone.error(), apiclient::errs::StatusTarget(404))) {
        return Errorf(
            "{}: cannot delete property '{}' from policy ID {} and network '{}'. Please, try once again "
            "later.\n{}",
            Text{ErrPolicyActivation}, name, id, net, Text{gone.error()});
      }
    }
    return Ok();
  }

  // Judged by the message alone, so wrapping an error on its way here must keep the API's text in
  // it.
  bool ShouldRetryActivation(const Error& err) const override {
    return IsMissingPropertyError(err.Message());
  }

  // Takes the first active record in the order the API lists them. The network is compared as
  // given, with no alias handling, so it must already be in the API's spelling. The list is read
  // once, without the repeats of WaitForListPolicyActivations, and an empty one ends in the error
  // below.
  Result<std::pair<AttrMap, std::string>> FetchValuesForImport(const Context& ctx, int64_t id,
                                                               const std::string& network) override {
    TIVRAK_ASSIGN_OR_RETURN(json::List<older::PolicyActivation> listed,
                            client_->ListPolicyActivations(ctx, ListOf(id, network)));
    for (const older::PolicyActivation& a : listed) {
      if (a.Network.value != network || a.PolicyInfo.Status.str() != "active") continue;
      return std::pair<AttrMap, std::string>{{{"network", Val(a.Network.value)},
                                              {"policy_id", Val::Int64(a.PolicyInfo.PolicyID)},
                                              {"is_shared", Val(false)}},
                                             FormatID(id, a.Network.value)};
    }
    return Errorf("no active activation has been found for policy_id: '{}' and network: '{}'", id, network);
  }

 private:
  // Rules are left out of the answer because the callers need only the version's activations or
  // the fact that it exists.
  Result<older::PolicyVersion> GetVersion(const Context& ctx, int64_t id, int64_t version) {
    Result<older::PolicyVersion> v =
        client_->GetPolicyVersion(ctx, {.PolicyID = id, .Version = version, .OmitRules = true});
    if (!v.ok()) {
      return Errorf("{}: cannot find the given policy version ({}): {}", Text{ErrPolicyActivation}, version,
                    Text{v.error()});
    }
    return v;
  }

  std::shared_ptr<older::Fennics> client_;
  // Held by reference: the logger has to outlive the strategy.
  const Interface& log_;
  std::string network_;
  // In order: the wanted names, sorted by the setup; the names found active by
  // IsReactivationNotNeeded; the names ReactivateVersion has detached. The last stays empty on a
  // first activation, so nothing is then waited for to disappear.
  std::vector<std::string> associated_, active_props_, removed_props_;
};

// ---- shared policies ----

Result<std::string> SharedNetwork(const std::string& text) {
  // Lowercased first, so the API's own upper-case spelling is accepted as well as the aliases:
  // "PRODUCTION" and "p" both give "PRODUCTION".
  const std::string n = tf::StateNetwork(Val(ToLowerASCII(text)));
  if (n == "staging") return std::string("STAGING");
  if (n == "production") return std::string("PRODUCTION");
  return Errorf(
      "'{}' is an invalid network value: should be 'production', 'prod', 'p', 'staging', 'stag' or 's'",
      text);
}

// Anything but exactly "STAGING" selects production, so the network must come from SharedNetwork.
// The reference points into p, which has to stay alive while it is used.
const std::optional<shared::PolicyActivation>& Effective(const shared::Policy& p,
                                                         const std::string& network) {
  return network == "STAGING" ? p.CurrentActivations.Staging.Effective
                              : p.CurrentActivations.Production.Effective;
}

// The network's effective record when it is an activation: a finished deactivation stays the
// effective record until the next activation, and leaves nothing active.
const shared::PolicyActivation* Live(const shared::Policy& p, const std::string& network) {
  // Bound by reference on purpose: the returned pointer refers into p, and a local copy would
  // leave it dangling. Status is not looked at, so an activation that has not succeeded counts as
  // live too.
  const std::optional<shared::PolicyActivation>& e = Effective(p, network);
  return e && e->Operation.str() == "ACTIVATION" ? &*e : nullptr;
}

// Activation through the v3 API, which tracks each request by an ID instead of by a list of
// properties. ActivateVersion and DeactivatePolicy store that ID in activation_id_, and
// WaitForActivation polls it, so the wait makes sense only after one of them.
class SharedActivation final : public ActivationStrategy {
 public:
  explicit SharedActivation(std::shared_ptr<shared::Fennics> client) : client_(std::move(client)) {}

  Status SetupFennicSpecificData(const sdk::ResourceData& d, const std::string& network) override {
    if (d.HasChange("associated_properties")) {
      return Error::New("cannot provide 'associated_properties' for shared policy");
    }
    TIVRAK_ASSIGN_OR_RETURN(network_, SharedNetwork(network));
    return Ok();
  }

  Result<Found> IsVersionAlreadyActive(const Context& ctx, int64_t id, int64_t version) override {
    TIVRAK_ASSIGN_OR_RETURN(shared::Policy p, client_->GetPolicy(ctx, {.PolicyID = id}));
    const std::optional<shared::PolicyActivation>& e = Effective(p, network_);
    // The operation is tested as well as the status, because a finished deactivation of the same
    // version also reads "SUCCESS". An effective record of version 5, "DEACTIVATION", "SUCCESS"
    // therefore answers false for version 5.
    const bool active = e && e->PolicyVersion == version && e->Status.str() == "SUCCESS" &&
                        e->Operation.str() == "ACTIVATION";
    return Found{active, FormatID(id, network_)};
  }

  Status ActivateVersion(const Context& ctx, int64_t id, int64_t version) override {
    TieActivation(ctx);
    shared::ActivatePolicyRequest req{
        .PolicyID = id, .Network = shared::Network(network_), .PolicyVersion = version};
    Result<shared::PolicyActivation> sent = client_->ActivatePolicy(ctx, req);
    if (!sent.ok()) return sent.error();
    // Kept only when the request was accepted; a refused one returns above and leaves the previous
    // ID in place.
    activation_id_ = sent->ID;
    return Ok();
  }

  // No properties to bring in line here, so an update is the same request as a first activation.
  Status ReactivateVersion(const Context& ctx, int64_t id, int64_t version, Duration) override {
    return ActivateVersion(ctx, id, version);
  }

  // Follows whichever request activation_id_ names, a deactivation included. It pauses before the
  // first read, and every status other than "FAILED" and "SUCCESS" means another round. There is
  // no limit on the rounds: otherwise only a failed read or the end of the context stops it.
  Result<std::string> WaitForActivation(const Context& ctx, int64_t id, int64_t, Duration poll) override {
    for (;;) {
      TIVRAK_RETURN_IF_ERROR(Pause(ctx, poll));
      TIVRAK_ASSIGN_OR_RETURN(
          shared::PolicyActivation a,
          WaitRead(ctx, client_->GetPolicyActivation(ctx, {.PolicyID = id, .ActivationID = activation_id_})));
      if (a.Status.str() == "FAILED") return Errorf("activation failed for policy {}", id);
      if (a.Status.str() == "SUCCESS") return FormatID(id, network_);
    }
  }

  // Reports a live record with its status, finished or not, and gives no value after a
  // deactivation. The network is turned back into the short spelling, "staging" or "prod".
  Result<std::optional<AttrMap>> ReadActivationFromServer(const Context& ctx, int64_t id,
                                                          const std::string& network, Duration) override {
    TIVRAK_ASSIGN_OR_RETURN(shared::Policy p, client_->GetPolicy(ctx, {.PolicyID = id}));
    TIVRAK_ASSIGN_OR_RETURN(std::string net, SharedNetwork(network));
    const shared::PolicyActivation* e = Live(p, net);
    if (e == nullptr) return std::optional<AttrMap>();
    return std::optional<AttrMap>(
        AttrMap{{"policy_id", Val::Int64(e->PolicyID)},
                {"network", Val(e->Network.str() == "STAGING" ? "staging" : "prod")},
                {"version", Val::Int64(e->PolicyVersion)},
                {"status", Val(e->Status.str())}});
  }

  // The version_changed flag is not needed: the effective record carries its version, and
  // IsVersionAlreadyActive compares it with the wanted one.
  Result<Found> IsReactivationNotNeeded(const Context& ctx, int64_t id, int64_t version, bool,
                                        Duration) override {
    TieActivation(ctx);
    Result<Found> found = IsVersionAlreadyActive(ctx, id, version);
    if (!found.ok()) return Errorf("policy activation update: {}", found.error());
    return found;
  }

  Status DeactivatePolicy(const Context& ctx, int64_t id, int64_t version, const std::string& network,
                          Duration poll, common::gone::Destroy& destroy) override {
    // Stored in the member and not in a local, since WaitForActivation builds its ID from network_
    // and a destroy need not have gone through the setup.
    TIVRAK_ASSIGN_OR_RETURN(network_, SharedNetwork(network));
    // Nothing active on the network (deactivated outside, or never active): nothing to deactivate.
    TIVRAK_ASSIGN_OR_RETURN(shared::Policy p, client_->GetPolicy(ctx, {.PolicyID = id}));
    if (Live(p, network_) == nullptr) return Ok();
    shared::DeactivatePolicyRequest req{
        .PolicyID = id, .Network = shared::Network(network_), .PolicyVersion = version};
    TIVRAK_ASSIGN_OR_RETURN(shared::PolicyActivation sent, client_->DeactivatePolicy(ctx, req));
    activation_id_ = sent.ID;
    // The deactivation went out: a 404 while it is followed is a read that failed.
    destroy.Sent();
    Result<std::string> done = WaitForActivation(ctx, id, version, poll);
    // The ID from the wait is of no use here; only its error is passed on.
    return done.ok() ? Ok() : Status(done.error());
  }

  // Only the platform's own failures are worth another request.
  bool ShouldRetryActivation(const Error& err) const override {
    // An error that is not the v3 API's own, such as the end of a wait, gives a null pointer and
    // no retry. A status of 503 is retried, 404 is not.
    const shared::Error* api = As<shared::Error>(err);
    return api != nullptr && api->Status >= 500;
  }

  // Stricter than Live: the record must also have succeeded, so an activation still under way
  // cannot be imported. The network attribute keeps the API's upper-case spelling.
  Result<std::pair<AttrMap, std::string>> FetchValuesForImport(const Context& ctx, int64_t id,
                                                               const std::string& network) override {
    TIVRAK_ASSIGN_OR_RETURN(std::string net, SharedNetwork(network));
    TIVRAK_ASSIGN_OR_RETURN(shared::Policy p, client_->GetPolicy(ctx, {.PolicyID = id}));
    const std::optional<shared::PolicyActivation>& e = Effective(p, net);
    if (!e || e->Operation.str() != "ACTIVATION" || e->Status.str() != "SUCCESS") {
      return Errorf("no active activation has been found for policy_id: '{}' and network: '{}'", id, network);
    }
    return std::pair<AttrMap, std::string>{
        {{"network", Val(e->Network.str())}, {"policy_id", Val::Int64(p.ID)}, {"is_shared", Val(true)}},
        FormatID(id, net)};
  }

 private:
  std::shared_ptr<shared::Fennics> client_;
  std::string network_;
  // Zero until a request has been accepted.
  int64_t activation_id_ = 0;
};

}  // namespace

// For callers that already know the kind of policy. The older strategy keeps a reference to log,
// so log must live at least as long as the returned object.
std::unique_ptr<ActivationStrategy> ActivationStrategyFor(bool is_shared, const sdk::Meta& meta,
                                                          const Interface& log) {
  auto clients = meta::Must(meta)->Client();
  if (is_shared) return std::make_unique<SharedActivation>(clients->Get(shared::Client));
  return std::make_unique<OlderActivation>(clients->Get(older::Client), log);
}

// For callers that have only the policy's ID: both clients are needed to find out which API the
// policy belongs to. The flag in the result repeats the choice, as the strategy itself does not
// reveal it. The rule about the life of log holds here too.
Result<Discovered> DiscoverActivationStrategy(const Context& ctx, const sdk::Meta& meta, int64_t id,
                                              const Interface& log) {
  auto clients = meta::Must(meta)->Client();
  std::shared_ptr<older::Fennics> v2 = clients->Get(older::Client);
  std::shared_ptr<shared::Fennics> v3 = clients->Get(shared::Client);
  TIVRAK_ASSIGN_OR_RETURN(bool is_shared, DiscoverSharedPolicy(ctx, *v2, *v3, id));
  if (is_shared) return Discovered{std::make_unique<SharedActivation>(v3), true};
  return Discovered{std::make_unique<OlderActivation>(v2, log), false};
}

// ---- the older API's history ----

void SortPolicyActivationsByDate(History& list) {
  // Newest first. The sort is stable, so records with equal dates, as those of one activation
  // have, keep the order the API gave them.
  std::stable_sort(list.begin(), list.end(),
                   [](const older::PolicyActivation& a, const older::PolicyActivation& b) {
                     return a.PolicyInfo.ActivationDate > b.PolicyInfo.ActivationDate;
                   });
}

// Looks at the whole history, not just the newest date. The result is sorted for comparison with
// associated_, and a name with two active records appears twice.
std::vector<std::string> ActiveProperties(const History& list) {
  std::vector<std::string> names;
  for (const older::PolicyActivation& a : list) {
    if (a.PolicyInfo.Status.str() == "active") names.push_back(a.PropertyInfo.Name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Returns the records of the newest date, provided each associated property has one there with the
// given version. With a and b dated 10 at version 3 and a dated 8 at version 2, asking for version
// 3 and [a, b] gives the two records dated 10; asking for [a, c] gives none. An empty result thus
// means either no history or an incomplete newest batch.
History FilterActivations(History list, int64_t version, const std::vector<std::string>& associated) {
  SortPolicyActivationsByDate(list);
  History batch;
  for (const older::PolicyActivation& a : list) {
    // Stopping at the first other date is enough because the list is sorted. An empty list never
    // enters the loop, so front() is not reached.
    if (a.PolicyInfo.ActivationDate != list.front().PolicyInfo.ActivationDate) break;
    batch.push_back(a);
  }
  // Only checks; it does not filter. Records in the batch for other properties or versions are
  // returned too, and WaitForPolicyActivation needs them to spot removed properties that are still
  // there.
  for (const std::string& name : associated) {
    const bool held = std::any_of(batch.begin(), batch.end(), [&](const older::PolicyActivation& a) {
      return a.PropertyInfo.Name == name && a.PolicyInfo.Version == version;
    });
    if (!held) return {};
  }
  return batch;
}

// An empty history is treated as one that may not have appeared yet and is read again after a
// pause. Errors are not retried. When the repeats run out the empty list is returned as a success,
// so callers have to handle it.
Result<History> WaitForListPolicyActivations(const Context& ctx, older::Fennics& client, Duration poll,
                                             const older::ListPolicyActivationsRequest& req) {
  TIVRAK_ASSIGN_OR_RETURN(json::List<older::PolicyActivation> listed,
                          WaitRead(ctx, client.ListPolicyActivations(ctx, req)));
  for (int repeat = 0; listed.empty() && repeat < kListActivationsRetries; ++repeat) {
    TIVRAK_RETURN_IF_ERROR(Pause(ctx, poll));
    TIVRAK_ASSIGN_OR_RETURN(listed, WaitRead(ctx, client.ListPolicyActivations(ctx, req)));
  }
  return History(listed.begin(), listed.end());
}

// Returns once no listed record is pending, and at once if there are no records. A failed record
// anywhere in the history read, however old, ends the wait with an error.
Status WaitForNotPendingPolicyActivation(const Context& ctx, older::Fennics& client, const Interface& log,
                                         int64_t id, const std::string& network, Duration poll) {
  log.Debugf("waiting until there none of the policy (ID={}) activations are in pending state", id);
  // Adds the policy to a failed read's message, but leaves the end of the context bare so that
  // callers can still match it as a timeout or a cancellation.
  const auto list = [&](older::ListPolicyActivationsRequest req) -> Result<History> {
    Result<History> listed = WaitForListPolicyActivations(ctx, client, poll, req);
    if (!listed.ok() && ctx.Done()) return listed;  // the end of the wait, in its own words
    if (!listed.ok()) {
      return Errorf("{}: failed to list policy activations for policy {}: {}", ErrPolicyActivation, id,
                    Text{listed.error()});
    }
    return listed;
  };
  // The first look covers every network.
  TIVRAK_ASSIGN_OR_RETURN(History listed, list(ListOf(id)));
  for (;;) {
    bool pending = false;
    for (const older::PolicyActivation& a : listed) {
      if (a.PolicyInfo.Status.str() == "failed") {
        return Errorf("{}: policyID {}: {}", Text{ErrPolicyActivation}, a.PolicyInfo.PolicyID,
                      a.PolicyInfo.StatusDetail);
      }
      if (a.PolicyInfo.Status.str() == "pending") {
        pending = true;
        // One pending record settles this round. A failed record listed after it is seen in a
        // later round, when the pending one no longer comes first.
        break;
      }
    }
    if (!pending) return Ok();
    TIVRAK_RETURN_IF_ERROR(Pause(ctx, poll));
    // From the second look on, only records of the given network can prolong the wait.
    TIVRAK_ASSIGN_OR_RETURN(listed, list(ListOf(id, network)));
  }
}

// Follows the newest batch until each of its records of the given version is active and no removed
// property is left in it. Every round reads and filters again, so a batch that stops covering all
// associated properties ends the wait with the error at the bottom. That also happens without a
// pause if the first history read lacks one of them.
Result<History> WaitForPolicyActivation(const Context& ctx, older::Fennics& client, int64_t id,
                                        int64_t version, const std::string& network,
                                        const std::vector<std::string>& associated,
                                        const std::vector<std::string>& removed, Duration poll) {
  TIVRAK_ASSIGN_OR_RETURN(History listed,
                          WaitForListPolicyActivations(ctx, client, poll, ListOf(id, network)));
  History batch = FilterActivations(std::move(listed), version, associated);
  while (!batch.empty()) {
    bool complete = true;
    for (const older::PolicyActivation& a : batch) {
      if (a.PolicyInfo.Version == version) {
        // The detail text is searched as well, so a record whose detail mentions "fail" ends the
        // wait even if its status is still pending or active.
        if (a.PolicyInfo.Status.str() == "failed" ||
            a.PolicyInfo.StatusDetail.find("fail") != std::string::npos) {
          RequestCounts::Denied(ctx);
          return Errorf("{}: policyID {} activation failure: {}", Text{ErrPolicyActivation},
                        a.PolicyInfo.PolicyID, a.PolicyInfo.StatusDetail);
        }
        if (a.PolicyInfo.Status.str() != "active") {
          complete = false;
          break;
        }
      }
      // Applies to records of any version. With b removed, a batch of a and b is not complete even
      // if both are active: the wait goes on until b is gone from the newest records.
      if (Contains(removed, a.PropertyInfo.Name)) {
        complete = false;
        break;
      }
    }
    if (complete) return batch;
    TIVRAK_RETURN_IF_ERROR(Pause(ctx, poll));
    TIVRAK_ASSIGN_OR_RETURN(listed, WaitForListPolicyActivations(ctx, client, poll, ListOf(id, network)));
    batch = FilterActivations(std::move(listed), version, associated);
  }
  return Errorf("{}: policyID {}: not all properties are active", Text{ErrPolicyActivation}, id);
}

// Detaches the properties that are active but no longer associated, and returns the names it
// deleted. With active [a, b, c] and associated [a], b and c are deleted in turn. An error part
// way returns no names, although earlier deletes have already been made.
Result<std::vector<std::string>> SyncToServerRemovedProperties(
    const Context& ctx, older::Fennics& client, const Interface& log, int64_t id, const std::string& network,
    const std::vector<std::string>& active, const std::vector<std::string>& associated, Duration poll) {
  Result<older::PolicyProperties> props = client.GetPolicyProperties(ctx, {.PolicyID = id});
  if (!props.ok()) {
    return Errorf("{}: cannot find policy {} properties: {}", ErrPolicyActivation, id, Text{props.error()});
  }
  std::vector<std::string> removed;
  for (const std::string& name : active) {
    if (Contains(associated, name)) continue;
    auto property = props->find(name);
    // Without an entry there is no property ID to delete by. The name is also kept out of the
    // result, so WaitForPolicyActivation will not wait for it to disappear.
    if (property == props->end()) {
      log.Warnf("Policy {} server side discrepancies: '{}' is not present in GetPolicyProperties response",
                id, name);
      continue;
    }
    // Also covers the activation ReactivateVersion has just sent: no property is deleted while
    // that is still pending.
    TIVRAK_RETURN_IF_ERROR(WaitForNotPendingPolicyActivation(ctx, client, log, id, network, poll));
    log.Debugf("proceeding to delete property '{}' from policy (ID={})", name, id);
    older::DeletePolicyPropertyRequest req;
    req.PolicyID = id;
    req.PropertyID = property->second.ID;
    req.Network = older::PolicyActivationNetwork(network);
    if (Status gone = client.DeletePolicyProperty(ctx, req); !gone.ok()) {
      return Errorf(
          "{}: cannot remove policy {} property {} and network '{}'. Please, try once again later.\n{}",
          ErrPolicyActivation, id, property->second.ID, network, Text{gone.error()});
    }
    removed.push_back(name);
  }
  // Covers the last delete, which no round of the loop waits for. It runs as well when nothing was
  // removed.
  TIVRAK_RETURN_IF_ERROR(WaitForNotPendingPolicyActivation(ctx, client, log, id, network, poll));
  return removed;
}

}  // namespace tivrak::provider::products::fennics
