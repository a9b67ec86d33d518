/*
 * Decides which activation of a function is in force on a network, and polls single activations or
 * deactivations until they settle. The decision filters and sorts the listed activations, looks at
 * the newest alone, and then sets its creation time against that of the newest completed
 * deactivation of the same version. Both public waits run one polling template, which differs
 * between them only in the read it is given and in the set of errors it reports. Nothing is kept
 * between calls: what passes between the steps is the lists fetched from the client and the
 * context that bounds the waiting.
 */
#include "provider/products/morviks/activations.h"

#include <fmt/format.h>

#include <algorithm>

#include "apiclient/morviks/morviks.h"
#include "base/time.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/common/tf/tf.h"

namespace tivrak::provider::products::morviks {

namespace api = apiclient::morviks;

namespace {

// Holds references, not copies, so the errors named here must outlive each wait; the two sets
// below bind to namespace-scope constants.
struct WaitErrors {
  const char* noun;  // what is waited for, as its failure names it
  const Error& failure;
  const Error& timeout;
  const Error& cancelled;
  const Error& terminated;
};
const WaitErrors kActivationWait{"activation", ErrMorvikActivationFailure, ErrMorvikActivationTimeout,
                                 ErrMorvikActivationCancelled, ErrMorvikActivationContextTerminated};
const WaitErrors kDeactivationWait{"deactivation", ErrMorvikDeactivationFailure, ErrMorvikDeactivationTimeout,
                                   ErrMorvikDeactivationCancelled, ErrMorvikDeactivationContextTerminated};

// Maps the reason the context ended to the wait's own error. Deadline and cancellation give the
// bare error, without the text of `why`; any other reason is appended to the terminated error's
// text.
Error Ended(const Error& why, const WaitErrors& errors) {
  if (Is(why, ErrDeadlineExceeded())) return errors.timeout;
  if (Is(why, ErrCanceled())) return errors.cancelled;
  return Errorf("{}: {}", errors.terminated, why);
}

// `id` names what is waited for in its failure, beside the status it ended in.
template <typename R, typename Read>
Result<R> WaitUntilComplete(const Context& ctx, const ActivationResourceConfig& config, const WaitErrors& errors,
                            int64_t morvik_id, int64_t id, Read read) {
  // A read cut short by the end of the wait ends it as the wait's end, not as a failed read.
  auto read_once = [&]() -> Result<R> {
    // A read that succeeds counts even if the context has ended meanwhile; only a failed one is
    // checked against the context.
    Result<R> got = read();
    if (!got.ok() && ctx.Done()) return Ended(*ctx.Err(), errors);
    return got;
  };
  // The first read comes before any pause, so something already complete costs one request and no
  // waiting.
  TIVRAK_ASSIGN_OR_RETURN(R got, read_once());
  // With a minimum of 60 seconds and an interval of 10, the pause is 60 seconds; with an interval
  // of 90 it is 90.
  const Duration pause = common::tf::MaxDuration(config.poll_minimum, config.poll_interval);
  while (got.Status != "COMPLETE") {
    // A status that is neither "COMPLETE" nor in progress, an empty or unknown one included, ends
    // the loop as a failure instead of being polled until the deadline.
    if (!InProgress(got.Status)) {
      return Error::Wrapping(fmt::format("{}: {} {} of morvik with id={} ended with status '{}'", errors.failure,
                                         errors.noun, id, morvik_id, got.Status),
                             {errors.failure});
    }
    if (Status slept = ctx.Sleep(pause); !slept.ok()) return Ended(slept.error(), errors);
    TIVRAK_ASSIGN_OR_RETURN(got, read_once());
  }
  return got;
}

// Those on `network`, newest first; a creation time that does not parse is the error.
template <typename R>
Result<std::vector<R>> NewestFirst(const std::vector<R>& all, const std::string& network) {
  std::vector<std::pair<Time, R>> kept;
  for (const R& r : all) {
    // The network is checked before the time is parsed, so a malformed time on another network
    // does not fail the call.
    if (std::string_view(r.Network) != network) continue;
    TIVRAK_ASSIGN_OR_RETURN(Time at, ParseRFC3339(r.CreatedTime));
    kept.emplace_back(at, r);
  }
  // Stable, so entries created at the same instant keep the order in which they were listed.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first.After(b.first); });
  std::vector<R> out;
  for (auto& [at, r] : kept) out.push_back(std::move(r));
  return out;
}

Result<api::Deactivation> GetLatestCompletedDeactivation(const Context& ctx, api::Morviks& client, int64_t morvik_id,
                                                         const std::string& version, const std::string& network,
                                                         bool wait_for_deactivations,
                                                         const ActivationResourceConfig& config) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<api::Deactivation> list,
                          GetDeactivationsByVersionAndNetwork(ctx, client, morvik_id, version, network));
  // Going from newest to oldest makes the first "COMPLETE" entry the latest one. Without waiting,
  // an entry in progress is passed over and an older completed one may be returned; with waiting,
  // a wait that fails ends the search with its error.
  for (api::Deactivation& d : list) {
    if (wait_for_deactivations && InProgress(d.Status)) {
      TIVRAK_ASSIGN_OR_RETURN(d, WaitForMorvikDeactivation(ctx, client, morvik_id, d.DeactivationID, config));
    }
    if (d.Status == "COMPLETE") return d;
  }
  // Also the answer when deactivations exist but none is "COMPLETE"; the caller takes it as a
  // finding, not as a failure.
  return ErrMorvikNoDeactivations;
}

// Strictly later: a deactivation created at the same instant as the activation gives false, and
// the activation stands.
Result<bool> WasDeactivationLater(const api::Activation& a, const api::Deactivation& d) {
  Result<Time> activated = ParseRFC3339(a.CreatedTime);
  if (!activated.ok()) return Error::New("failed to parse activation time");
  Result<Time> deactivated = ParseRFC3339(d.CreatedTime);
  if (!deactivated.ok()) return Error::New("failed to parse deactivation time");
  return deactivated->After(*activated);
}

}  // namespace

// An exact, case-sensitive match. Adding a status here makes the waits keep polling on it, where
// they would otherwise fail.
bool InProgress(const std::string& status) {
  return status == "PRESUBMIT" || status == "PENDING" || status == "IN_PROGRESS" || status == "DEPLOYED";
}

Result<api::Activation> WaitForMorvikActivation(const Context& ctx, api::Morviks& client, int64_t morvik_id,
                                                int64_t activation_id, const ActivationResourceConfig& config) {
  return WaitUntilComplete<api::Activation>(ctx, config, kActivationWait, morvik_id, activation_id, [&] {
    return client.GetActivation(ctx, {morvik_id, activation_id});
  });
}

Result<api::Deactivation> WaitForMorvikDeactivation(const Context& ctx, api::Morviks& client, int64_t morvik_id,
                                                    int64_t deactivation_id, const ActivationResourceConfig& config) {
  return WaitUntilComplete<api::Deactivation>(ctx, config, kDeactivationWait, morvik_id, deactivation_id, [&] {
    return client.GetDeactivation(ctx, {morvik_id, deactivation_id});
  });
}

Result<std::vector<api::Deactivation>> GetDeactivationsByVersionAndNetwork(const Context& ctx, api::Morviks& client,
                                                                           int64_t morvik_id,
                                                                           const std::string& version,
                                                                           const std::string& network) {
  api::ListDeactivationsRequest req;
  req.MorvikID = morvik_id;
  req.Version = version;
  // The request narrows by version only; the network is filtered from the answer afterwards.
  TIVRAK_ASSIGN_OR_RETURN(api::ListDeactivationsResponse list, client.ListDeactivations(ctx, req));
  return NewestFirst<api::Deactivation>(list.Deactivations, network);
}

Result<api::Activation> GetCurrentActivation(const Context& ctx, api::Morviks& client, int64_t morvik_id,
                                             const std::string& network, bool wait_for_deactivations,
                                             const ActivationResourceConfig& config) {
  api::ListActivationsRequest req;
  req.MorvikID = morvik_id;
  TIVRAK_ASSIGN_OR_RETURN(api::ListActivationsResponse list, client.ListActivations(ctx, req));
  TIVRAK_ASSIGN_OR_RETURN(std::vector<api::Activation> on_network,
                          NewestFirst<api::Activation>(list.Activations, network));
  if (on_network.empty()) return ErrMorvikNotActive;
  // Only the newest activation counts: if it failed, an older "COMPLETE" one is not considered.
  const api::Activation& newest = on_network.front();
  if (InProgress(newest.Status)) {
    // Listed, so it and its function are there: a 404 of its read fails the read, and is never
    // the activation gone (which would plan it again).
    Result<api::Activation> got = WaitForMorvikActivation(ctx, client, morvik_id, newest.ActivationID, config);
    if (!got.ok() && Is(got.error(), api::StatusError(404))) {
      return common::gone::ListedUnread(
          fmt::format("activation {} of function {}", newest.ActivationID, morvik_id), got.error());
    }
    return got;
  }
  if (newest.Status != "COMPLETE") return ErrMorvikNotActive;
  // An activation of version 3 created at 10:00 is not current if version 3 has a completed
  // deactivation created at 11:00. One created at 09:00 belongs to an earlier activation and
  // changes nothing.
  Result<api::Deactivation> deactivation = GetLatestCompletedDeactivation(
      ctx, client, morvik_id, newest.Version, network, wait_for_deactivations, config);
  if (!deactivation.ok()) {
    // No completed deactivation means nothing has ended the activation, so it is current; other
    // errors are passed on.
    if (Is(deactivation.error(), ErrMorvikNoDeactivations)) return newest;
    return deactivation.error();
  }
  TIVRAK_ASSIGN_OR_RETURN(bool later, WasDeactivationLater(newest, *deactivation));
  if (later) return ErrMorvikNotActive;
  return newest;
}

}  // namespace tivrak::provider::products::morviks
