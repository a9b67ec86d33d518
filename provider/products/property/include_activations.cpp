// The platform work of include activations: history searches, the wait for pending work, the
// status poll and the request sent with retries, every wait on the request's context.
#include <algorithm>
#include <cstdlib>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/log/log.h"
#include "provider/products/property/activations.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
using namespace std::chrono_literals;

// The three intervals serve different waits: the first wait between attempts to send a request,
// the pause between status polls, and the pause between reads of a request that is not visible
// yet.
PropertyIncludeActivationResourceConfig DefaultPropertyIncludeActivationResourceConfig() {
  return {.createActivationRetry = 10s, .activationPollInterval = 1min, .getActivationInterval = 5s};
}

// The variable holds whole minutes, so a value of 45 gives 45 minutes. A bad value never stops the
// provider: it is logged and the fallback is used.
Duration ReadTimeoutFromEnvOrDefault(const char* variable, Duration fallback) {
  auto logger = log::Get({"readTimeoutFromEnvOrDefault"});
  Duration timeout = fallback;
  const char* raw = std::getenv(variable);
  // A variable that is unset and one that is set to an empty string are treated alike, and neither
  // logs an error.
  if (raw && *raw) {
    Result<int64_t> minutes = ParseInt(raw);
    if (minutes.ok()) {
      timeout = std::chrono::minutes(*minutes);
    } else {
      logger->Errorf("Provided timeout value {} is not a valid number; using timeout {}: {}", Quote(raw),
                     FormatDuration(fallback), minutes.error().Message());
    }
  }
  logger->Debugf("using activation timeout value of {}", FormatDuration(timeout));
  return timeout;
}

namespace {

sdk::Diagnostics ErrorDiag(std::string summary) {
  sdk::Diagnostics out;
  out.AddError(std::move(summary));
  return out;
}

// Returns the include's whole history, with both networks, all versions and both activations and
// deactivations mixed. Callers must filter by network themselves, or a STAGING record could answer
// a question about PRODUCTION.
Result<std::vector<tumvel::IncludeActivation>> NewestFirst(const Context& ctx, tumvel::TUMVEL& client,
                                                           const IncludeActivationAttrs& attrs) {
  TIVRAK_ASSIGN_OR_RETURN(tumvel::ListIncludeActivationsResponse got,
                          client.ListIncludeActivations(ctx, {.IncludeID = attrs.include_id,
                                                              .ContractID = attrs.contract_id,
                                                              .GroupID = attrs.group_id}));
  std::vector<tumvel::IncludeActivation> items = std::move(got.Activations.Items);
  // The order goes by the last update, not by the position in the answer. Records with equal dates
  // come in no fixed order, since std::sort is not stable.
  std::sort(items.begin(), items.end(), [](const tumvel::IncludeActivation& a, const tumvel::IncludeActivation& b) {
    return a.UpdateDate > b.UpdateDate;
  });
  return items;
}

// Why a wait ended with its context, naming the last status seen.
Error TerminateProcess(const Context& ctx, std::string_view status) {
  // The two usual endings get messages of their own so that a timeout can be told from a
  // cancellation. The status is empty when no poll has succeeded yet.
  const std::optional<Error> err = ctx.Err();
  if (err && Is(*err, ErrDeadlineExceeded())) {
    return Errorf("timeout waiting for activation status: current status: {}", status);
  }
  if (err && Is(*err, ErrCanceled())) {
    return Errorf("operation canceled while waiting for activation status, current status: {}", status);
  }
  return Errorf("activation context terminated: {}", err ? *err : Error::New("<nil>"));
}

// Polls one activation until its status passes `done`. Server errors are asked again at once,
// five times in a row at most; polls are at most a minute apart.
sdk::Diagnostics WaitForCondition(const Context& ctx, tumvel::TUMVEL& client, const std::string& include_id,
                                  const std::string& activation_id, const std::function<bool(std::string_view)>& done,
                                  const PropertyIncludeActivationResourceConfig& cfg) {
  // The constant works as an upper limit: a shorter configured interval is used as it stands, a
  // longer one is cut to it.
  const Duration interval = std::min(cfg.activationPollInterval, kMinActivationPollInterval);
  int server_errors = 0;
  std::string last_status;
  for (;;) {
    Result<tumvel::GetIncludeActivationResponse> got =
        client.GetIncludeActivation(ctx, {.IncludeID = include_id, .ActivationID = activation_id});
    if (!got.ok()) {
      // The context is checked first because its end also makes the client call fail. Otherwise a
      // timeout would be reported as an unexpected error type or as an ordinary API failure.
      if (ctx.Done()) return ErrorDiag(TerminateProcess(ctx, last_status).Message());
      const tumvel::Error* api = As<tumvel::Error>(got.error());
      if (!api) return ErrorDiag("error has unexpected type: " + ErrorTypeName(got.error()));
      // Anything below 500 is an answer about the request itself, so asking again would not help
      // and the wait ends at once.
      if (api->StatusCode < 500) return ErrorDiag(got.error().Message());
      // The counter is raised before the comparison: failures 1 to 5 are asked again, and the
      // sixth ends the wait with a count of 6 in the message.
      if (++server_errors > 5) return ErrorDiag(fmt::format("reached max number of 5xx retries: {}", server_errors));
      continue;
    }
    // Kept outside the loop's own scope so that a context ending during a later failed poll can
    // still name the status of the last good one.
    last_status = got->Activation.Status.str();
    if (done(last_status)) return {};
    if (!ctx.Sleep(interval).ok()) return ErrorDiag(TerminateProcess(ctx, last_status).Message());
    // Only reached after a successful poll, so failures spread over a long wait do not add up; the
    // limit applies to an unbroken run.
    server_errors = 0;
  }
}

// The ID of the newest request of the network when it is a PENDING or ACTIVE request of
// `version` and `type`; a history that cannot be read is an error, not "none".
Result<std::optional<std::string>> FindPendingOrActiveIncludeActivation(const Context& ctx, tumvel::TUMVEL& client,
                                                                        const IncludeActivationData& data,
                                                                        std::string_view type) {
  auto logger = apiclient::log::FromContext(ctx);
  logger->Debug("getting activation");
  // SendActivation gets this method as its find_sent, to learn whether an earlier attempt reached
  // the platform although its answer was an error.
  TIVRAK_ASSIGN_OR_RETURN(std::vector<tumvel::IncludeActivation> items, NewestFirst(ctx, client, data.Attrs()));
  // Only the newest record of the network is judged. An older match is not looked for, because a
  // later request has already superseded it.
  auto first = std::find_if(items.begin(), items.end(),
                            [&](const tumvel::IncludeActivation& a) { return a.Network.str() == data.network; });
  if (first == items.end()) {
    logger->Debug("no activation items; retrying");
    return std::optional<std::string>();
  }
  // For example, while version 4 is being sent, a newest record of version 3 is the previous
  // activation and not the request in question, so the result is empty.
  if (first->IncludeVersion != data.version) {
    logger->Debug("latest version mismatch; retrying");
    return std::optional<std::string>();
  }
  if (first->ActivationType.str() != type) {
    logger->Debug("activation type mismatch; retrying");
    return std::optional<std::string>();
  }
  const std::string status = first->Status.str();
  // A request that has failed or was aborted counts as not found, so its ID is never taken for
  // that of a live request.
  if (status == kStatusPending || status == kStatusActive) return std::optional<std::string>(first->ActivationID);
  return std::optional<std::string>();
}

// Reads a new activation until the platform lists it, `getActivationInterval` apart.
sdk::Diagnostics WaitForActivationCreation(const Context& ctx, tumvel::TUMVEL& client, const std::string& include_id,
                                           const std::string& activation_id,
                                           const PropertyIncludeActivationResourceConfig& cfg) {
  // The loop has no count of its own. It ends when the request can be read, when an error other
  // than "not found" arrives, or when the context ends.
  for (;;) {
    Result<tumvel::GetIncludeActivationResponse> got =
        client.GetIncludeActivation(ctx, {.IncludeID = include_id, .ActivationID = activation_id});
    if (got.ok()) return {};
    if (ctx.Done()) return ActivationWaitEnded(ctx);
    // This error is singled out so that the message names the attribute the user has to add to the
    // configuration.
    if (Is(got.error(), tumvel::ErrMissingComplianceRecord)) {
      return ErrorDiag(fmt::format("for 'PRODUCTION' network, 'compliance_record' must be specified: {}",
                                   got.error().Message()));
    }
    // "Not found" is the one expected error, since a request just accepted may not be readable
    // yet. Every other error ends the wait.
    if (!Is(got.error(), tumvel::ErrNotFound)) return ErrorDiag(got.error().Message());
    if (!ctx.Sleep(cfg.getActivationInterval).ok()) return ActivationWaitEnded(ctx);
  }
}

}  // namespace

// The test sees the records newest first and the search stops at the first match, so the result is
// the newest record that fits. When nothing fits, the error is ErrNoLatestIncludeActivation, which
// callers compare against to tell an empty result from a history that could not be read.
Result<tumvel::IncludeActivation> FindLatestIncludeActivation(
    const Context& ctx, tumvel::TUMVEL& client, const IncludeActivationAttrs& attrs,
    const std::function<bool(const tumvel::IncludeActivation&)>& test) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<tumvel::IncludeActivation> items, NewestFirst(ctx, client, attrs));
  for (const tumvel::IncludeActivation& a : items) {
    if (test(a)) return a;
  }
  return ErrNoLatestIncludeActivation;
}

// Takes two reads: the history gives the ID of the newest ACTIVE record, and a read by that ID
// gives the contract, group and validations that the resource stores. The record may be a
// deactivation, so the caller has to check its type.
Result<tumvel::GetIncludeActivationResponse> GetLatestActiveIncludeActivation(const Context& ctx,
                                                                              tumvel::TUMVEL& client,
                                                                              const IncludeActivationAttrs& attrs) {
  TIVRAK_ASSIGN_OR_RETURN(tumvel::IncludeActivation active,
                          FindLatestIncludeActivation(ctx, client, attrs, [&](const tumvel::IncludeActivation& a) {
                            return a.Network.str() == attrs.network && a.Status.str() == kStatusActive;
                          }));
  Result<tumvel::GetIncludeActivationResponse> got =
      client.GetIncludeActivation(ctx, {.IncludeID = attrs.include_id, .ActivationID = active.ActivationID});
  // Listed a moment ago: its read failing, a 404 too, is neither the include nor the activation gone.
  if (!got.ok()) {
    return common::gone::ListedUnread(
        fmt::format("activation {} of include {}", active.ActivationID, attrs.include_id), got.error());
  }
  return got;
}

// Answers whether the newest ACTIVE record on the network has the given type and, unless
// any_version is set, the version in data. Upsert asks about its own version, Delete about any.
Result<bool> IsLatestActiveIncludeActivation(const Context& ctx, tumvel::TUMVEL& client,
                                             const IncludeActivationData& data, std::string_view type,
                                             bool any_version) {
  const IncludeActivationAttrs attrs = data.Attrs();
  Result<tumvel::IncludeActivation> active =
      FindLatestIncludeActivation(ctx, client, attrs, [&](const tumvel::IncludeActivation& a) {
        return a.Network.str() == attrs.network && a.Status.str() == kStatusActive;
      });
  if (!active.ok()) {
    // An include never activated on this network is a plain "no". Other errors are passed on, so
    // that a failed read is not taken for an inactive include.
    if (Is(active.error(), ErrNoLatestIncludeActivation)) return false;
    return active.error();
  }
  // With an activation of version 3 as the newest active record and version 2 in data, the result
  // is false, or true with any_version. With a deactivation as the newest record, asking for an
  // activation gives false either way.
  return active->ActivationType.str() == type && (any_version || active->IncludeVersion == data.version);
}

namespace {

// The wait of both forms; `nothing_pending` says whether a history that cannot be read is
// nothing to wait for.
sdk::Diagnostics WaitUntilEnded(const Context& ctx, tumvel::TUMVEL& client, const IncludeActivationData& data,
                                const PropertyIncludeActivationResourceConfig& cfg,
                                const std::function<bool(const Error&)>& nothing_pending) {
  const IncludeActivationAttrs attrs = data.Attrs();
  // Only the newest request on the network is waited for, whatever its version or type, so a
  // pending deactivation holds back an activation too.
  Result<tumvel::IncludeActivation> latest = FindLatestIncludeActivation(
      ctx, client, attrs, [&](const tumvel::IncludeActivation& a) { return a.Network.str() == attrs.network; });
  if (!latest.ok()) {
    // No record at all for the network means there is nothing to wait for, as on a first
    // activation.
    if (Is(latest.error(), ErrNoLatestIncludeActivation) || nothing_pending(latest.error())) return {};
    return ErrorDiag(latest.error().Message());
  }
  // FAILED and ABORTED end this wait as well as ACTIVE, so an empty result says that the request
  // is no longer in progress and not that it succeeded.
  return WaitForCondition(
      ctx, client, data.include_id, latest->ActivationID,
      [](std::string_view s) {
        return s == kStatusActive || s == kStatusFailed || s == kStatusAborted || s == kStatusDeactivated;
      },
      cfg);
}

}  // namespace

// For activations a history that cannot be read is always an error, a missing include too, hence
// the predicate that accepts nothing.
sdk::Diagnostics WaitUntilNoPendingIncludeActivation(const Context& ctx, tumvel::TUMVEL& client,
                                                     const IncludeActivationData& data,
                                                     const PropertyIncludeActivationResourceConfig& cfg) {
  return WaitUntilEnded(ctx, client, data, cfg, [](const Error&) { return false; });
}

// Delete calls this form twice with the same object, before and after its request, and
// Destroy::Sent in between changes how a missing include is judged. Capturing by reference is
// sound because the wait finishes before this method returns.
sdk::Diagnostics WaitUntilNoPendingIncludeActivation(const Context& ctx, tumvel::TUMVEL& client,
                                                     const IncludeActivationData& data,
                                                     const PropertyIncludeActivationResourceConfig& cfg,
                                                     const common::gone::Destroy& destroy) {
  // An include gone has nothing pending either: done for a delete that sent nothing yet, a
  // failed read once its request went out.
  return WaitUntilEnded(ctx, client, data, cfg,
                        [&destroy](const Error& err) { return destroy.Gone(err, ActivationGone()); });
}

// Sends one activation or deactivation and returns once the platform can read it back by its ID.
// It does not wait for the request to finish; callers do that with
// WaitUntilNoPendingIncludeActivation.
sdk::Diagnostics SendIncludeActivation(const Context& ctx, tumvel::TUMVEL& client, const IncludeActivationData& data,
                                       std::string_view type, const PropertyIncludeActivationResourceConfig& cfg) {
  // Any type other than kActivate is sent as a deactivation.
  const bool activate = type == kActivate;
  auto logger = log::Get({activate ? "createNewActivation" : "createNewDeactivation"});
  if (activate) logger->Debug("preparing activation request");
  // Converted once, ahead of the send, so every attempt carries the same record.
  const std::optional<tumvel::ComplianceRecord> record = ComplianceRecordOf(data.compliance_record);

  // These pairs name schema attributes and the request fields that fill sets below, so a renamed
  // field has to change in both places.
  Rehearsal::Wrote(ctx, "include_id", "IncludeID");
  Rehearsal::Wrote(ctx, "version", "Version");
  Rehearsal::Wrote(ctx, "network", "Network");
  Rehearsal::Wrote(ctx, "notify_emails", "NotifyEmails");
  TieComplianceRecord(ctx, "ComplianceRecord");
  ActivationSend spec;
  spec.failure_prefix = "create activation failed";
  // Activation and deactivation requests carry the same fields.
  const auto fill = [&](auto& req) {
    // The lambda is generic because the two requests are separate types with the same field names;
    // a field added here must exist in both.
    req.IncludeID = data.include_id;
    req.Version = data.version;
    req.Network = tumvel::ActivationNetwork(data.network);
    req.Note = data.note;
    req.NotifyEmails = data.notify_emails;
    req.AcknowledgeAllWarnings = data.acknowledge;
    req.ComplianceRecord = record;
    return std::move(req);
  };
  // The lambdas capture locals by reference, which holds because SendActivation is called before
  // those locals go out of scope. Each call builds a fresh request, since fill moves its contents
  // out and a repeated attempt could not reuse it.
  spec.send = [&](const Context& c) -> Result<std::string> {
    if (activate) {
      logger->Debug("sending include activation request");
      tumvel::ActivateIncludeRequest req;
      TIVRAK_ASSIGN_OR_RETURN(tumvel::ActivationIncludeResponse made, client.ActivateInclude(c, fill(req)));
      return made.ActivationID;
    }
    tumvel::DeactivateIncludeRequest req;
    TIVRAK_ASSIGN_OR_RETURN(tumvel::DeactivationIncludeResponse made, client.DeactivateInclude(c, fill(req)));
    return made.ActivationID;
  };
  // Looks for a request of the same version and type, so a send whose answer was lost can be
  // recognised by its record and not repeated.
  spec.find_sent = [&](const Context& c) { return FindPendingOrActiveIncludeActivation(c, client, data, type); };
  spec.retryable = [](const Error& err, int) { return IsCreateActivationErrorRetryable(err); };
  spec.first_wait = cfg.createActivationRetry;
  std::string id;
  // The ID comes back through the pointer and is used only after the error check.
  if (sdk::Diagnostics sent = SendActivation(ctx, spec, &id); sent.HasError()) return sent;
  logger->Debug(activate ? "waiting for activation creation" : "waiting for creation of include deactivation");
  // Needed before callers wait for the end of the request: that wait picks the newest record on
  // the network, and without the new one it could settle on the previous, already finished request
  // and return too early.
  return WaitForActivationCreation(ctx, client, data.include_id, id, cfg);
}

}  // namespace tivrak::provider::products::property
