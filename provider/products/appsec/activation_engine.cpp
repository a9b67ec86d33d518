/*
 * Brings a configuration version live on a network, or takes the live one off, and waits for the
 * outcome. Both entry points read the activation history first, and the entry found there decides
 * whether to adopt, wait, refuse or send a request. A new activation goes through Create, one
 * status read and then polling with varying waits; a deactivation is read at a fixed interval. The
 * resource ID is set before any waiting, so a wait that fails still leaves the operation's ID on
 * the resource. A scope guard drops the cached versions on the way out, and run.running tells the
 * caller that an accepted activation was not seen to end.
 */
#include <fmt/format.h>

#include <algorithm>
#include <ctime>

#include "apiclient/appsec/appsec.h"
#include "base/request_counts.h"
#include "base/text.h"
#include "provider/products/appsec/activation.h"
#include "provider/products/appsec/versions.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

constexpr std::string_view kActivated = "ACTIVATED";
constexpr std::string_view kAborted = "ABORTED";
constexpr std::string_view kDeactivated = "DEACTIVATED";
constexpr std::string_view kFailed = "FAILED";
constexpr Duration kMaxRetryWait = std::chrono::minutes(5);
constexpr int kMaxPollFailures = 5;

// FAILED and ABORTED are left out on purpose of the search: FindActivation steps over such entries
// to an older one that may still be live.
const std::vector<std::string_view>& ActiveOrPending() {
  static const std::vector<std::string_view> s = {kActivated, "RECEIVED", "ACTIVATION_IN_PROGRESS", "NEW"};
  return s;
}
// DeactivateVersion splits this list in two: ACTIVATED leads to a new request, the other three to
// waiting for the deactivation already under way.
const std::vector<std::string_view>& LiveOrDeactivating() {
  static const std::vector<std::string_view> s = {kActivated, "PENDING_DEACTIVATION",
                                                  "DEACTIVATION_IN_PROGRESS", "DEACTIVATION_PENDING"};
  return s;
}
bool IsDeactivationFinal(std::string_view s) { return s == kDeactivated || s == kAborted || s == kFailed; }

// A zero unit means one minute, so the waits of both polling loops scale with this value, and a
// short unit shortens them all.
Duration PollUnit(const ActivationConfig& t) {
  return t.poll_time_unit == Duration::zero() ? std::chrono::minutes(1) : t.poll_time_unit;
}

sdk::Diagnostics Fail(const Error& err) { return sdk::DiagFromErr(err); }

// The cached versions of the configuration are stale once it was activated or deactivated.
struct DropVersionsOnExit {
  const ActivationRun& run;
  // Runs on each return after the guard is declared, errors included, because a request that
  // failed or a wait that was cut short may still have changed what is live. It reads the run
  // through a reference, so the run must outlive the guard.
  ~DropVersionsOnExit() { InvalidateConfigCache(run.config_id, *run.step.cache); }
};

Status SetStatus(const ActivationRun& run, std::string_view status) {
  return Set(run.d, "status", std::string(status));
}

api::ActivationConfigRequestItem Item(const ActivationRun& run) { return {run.config_id, run.version}; }

// A new activation, through the host move the platform asks for. Returns the accepted
// activation and the hosts that move.
Result<std::pair<api::CreateActivationsResponse, std::vector<api::HostToMove>>> Create(
    const ActivationRun& run) {
  const Step& s = run.step;
  // This has to come before the request, since its answer picks the call: no hosts to move means a
  // plain activation, otherwise the request must carry the hosts.
  Result<api::GetHostMoveValidationResponse> validation =
      s.client->GetHostMoveValidation(s.ctx, {run.config_id, run.version, run.network});
  if (!validation.ok()) return Errorf("calling 'GetHostMoveValidation': {}", Text{validation.error()});
  std::vector<api::HostToMove> hosts = validation->HostsToMove;

  api::CreateActivationsResponse answer;
  // Accepted by the platform but not read back: the activation is followed by its ID, never
  // requested a second time.
  auto accepted = [&answer](const Error& err) {
    // Such an error supplies just the ID, so the answer's status keeps its default.
    // StartActivation copes with that by reading the status by ID before it starts polling.
    const api::ActivationAccepted* a = As<api::ActivationAccepted>(err);
    if (a != nullptr) answer.ActivationID = a->ActivationID;
    return a != nullptr;
  };
  if (hosts.empty()) {
    api::CreateActivationsRequest req{"ACTIVATE", run.network, run.note, run.emails, {{Item(run)}}};
    TIVRAK_RETURN_IF_ERROR(RetryActivationRequest(
        s.ctx, "create activation failed",
        [&]() -> Status {
          Result<api::CreateActivationsResponse> r = s.client->CreateActivations(s.ctx, req, true);
          if (r.ok()) {
            answer = std::move(*r);
            return Ok();
          }
          // Reporting success here ends the retry loop with the ID already stored in the answer.
          if (accepted(r.error())) return Ok();
          return r.error();
        },
        run.timing));
    return std::pair{std::move(answer), std::move(hosts)};
  }

  // The list is not empty here, so front() is valid. With hosts coming from configurations 10, 10
  // and 12 the source is 10, the third host differs, and the run ends before any activation is
  // requested.
  const int64_t source = hosts.front().FromConfig.ConfigID;
  if (std::any_of(hosts.begin(), hosts.end(),
                  [source](const auto& h) { return h.FromConfig.ConfigID != source; })) {
    return Error::New(
        "you can't move hostnames from more than one security configuration at a time. Instead, make "
        "successive "
        "updates, one for each source security configuration");
  }
  auto req = VersionRequest<api::CreateActivationsWithHostMoveRequest>(run.config_id, run.version);
  req.Action = "ACTIVATE";
  req.Network = run.network;
  req.Note = run.note;
  req.NotificationEmails = run.emails;
  req.HostsToMove = hosts;
  TIVRAK_RETURN_IF_ERROR(RetryActivationRequest(
      s.ctx, "create activation with host move failed",
      [&]() -> Status {
        Result<api::CreateActivationsWithHostMoveResponse> r =
            s.client->CreateActivationsWithHostMove(s.ctx, req);
        if (!r.ok()) return r.error();
        // The two calls have different response types; copying these fields lets StartActivation
        // treat both paths alike.
        answer.ActivationID = r->ActivationID;
        answer.Status = r->Status;
        answer.Network = r->Network;
        return Ok();
      },
      run.timing));
  return std::pair{std::move(answer), std::move(hosts)};
}

// An activation that did not end live: an error, whose detail says why.
sdk::Diagnostics ActivationFailed(const ActivationRun& run, std::string_view status, const Error& why) {
  sdk::Diagnostics d;
  d.AddError(fmt::format("activation failed for version {} on {} for config {} with status: {}", run.version,
                         run.network, run.config_id, status),
             why.Message());
  return d;
}

// Follows the activation from `status` to its end and writes that status.
sdk::Diagnostics Follow(ActivationRun& run, int64_t activation_id, std::string status) {
  const Step& s = run.step;
  PollResult end = PollActivationWithBackoff(s.ctx, *s.client, std::move(status), activation_id, run.timing);
  if (end.error) {
    // An empty status means that polling stopped without learning the outcome, so the activation
    // may still be going on. FAILED arrives with its status filled in and leaves the flag false.
    run.running = end.status.empty();
    s.log->Warnf("activation polling failed for version {} on {} for config {}: {}", run.version, run.network,
                 run.config_id, end.error->Message());
    return ActivationFailed(run, end.status, *end.error);
  }
  if (Status st = SetStatus(run, end.status); !st.ok()) return Fail(st.error());
  return {};
}

sdk::Diagnostics StartActivation(ActivationRun& run) {
  const Step& s = run.step;
  // Declared before the request so that the cache is dropped even when Create returns an error.
  DropVersionsOnExit drop{run};
  Result<std::pair<api::CreateActivationsResponse, std::vector<api::HostToMove>>> made = Create(run);
  if (!made.ok()) return Fail(made.error());
  const api::CreateActivationsResponse& answer = made->first;
  // Set as soon as the platform has accepted the activation: the steps below can fail, and the ID
  // is needed to find the activation again.
  run.d.SetId(std::to_string(answer.ActivationID));
  if (Status st = SetStatus(run, answer.Status); !st.ok()) return Fail(st.error());
  // If this read already shows a final status, Follow returns without a pause. A failed read is
  // not retried: the activation exists but its outcome is unknown, hence running is set and an
  // error returned.
  Result<api::GetActivationsResponse> now = s.client->GetActivations(s.ctx, {answer.ActivationID});
  if (!now.ok()) {
    s.log->Warnf("failed to lookup activation {}: {}", answer.ActivationID, now.error().Message());
    run.running = true;
    return ActivationFailed(run, answer.Status, now.error());
  }
  sdk::Diagnostics out = Follow(run, answer.ActivationID, now->Status);
  if (out.HasError()) return out;
  // Reached after a successful follow, so the warning about moved hosts is not added to a failed
  // activation.
  if (auto warning = HostMoveWarning(made->second, run.config_id)) out.push_back(*warning);
  return out;
}

// Waits for an activation or deactivation at a fixed interval until a final status.
Result<std::string> AwaitDeactivation(const ActivationRun& run, int64_t activation_id,
                                      std::string_view terminated) {
  const Step& s = run.step;
  const auto read = [&]() -> Result<api::GetActivationsResponse> {
    Result<api::GetActivationsResponse> got = s.client->GetActivations(s.ctx, {activation_id});
    // A read that the end of the operation cut short ends the wait as a pause would have.
    if (!got.ok() && s.ctx.Done()) return Errorf("{}: {}", terminated, Text{*s.ctx.Err()});
    return got;
  };
  // The first read comes before any pause, so a deactivation that is already over returns at once.
  // A failed read ends the wait with its error; unlike the activation polling, this loop has no
  // retries.
  TIVRAK_ASSIGN_OR_RETURN(api::GetActivationsResponse now, read());
  while (!IsDeactivationFinal(now.Status)) {
    if (Status st = s.ctx.Sleep(PollUnit(run.timing)); !st.ok()) {
      return Errorf("{}: {}", terminated, Text{st.error()});
    }
    TIVRAK_ASSIGN_OR_RETURN(now, read());
  }
  return now.Status;
}

sdk::Diagnostics EndDeactivation(const ActivationRun& run, const Result<std::string>& end) {
  if (!end.ok()) return Fail(end.error());
  // The status is written before the check for failure, so a failed deactivation leaves FAILED on
  // the resource together with the error.
  if (Status st = SetStatus(run, *end); !st.ok()) return Fail(st.error());
  // A deactivation that failed leaves the version live: the resource stays.
  if (*end == kFailed) {
    return Fail(Errorf("deactivation failed for config {} on {}: the version is still active", run.config_id,
                       run.network));
  }
  return {};
}

std::string UTCRFC850(TimePoint now) {
  static constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // TimePoint may have another resolution than the system clock, and to_time_t takes the clock's
  // own, hence the cast.
  const std::time_t t = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(now));
  std::tm tm{};
  // gmtime_r fills the caller's buffer, so concurrent operations do not share the static one that
  // gmtime uses.
  gmtime_r(&t, &tm);
  // The tables follow the numbering of tm: weekday 0 is Sunday and month 0 is January. tm_year
  // counts from 1900, so 2026 is 126 and prints as 26. Fixed English names keep the text
  // independent of the locale.
  return fmt::format("{}, {:02}-{}-{:02} {:02}:{:02}:{:02} UTC", kDays[tm.tm_wday], tm.tm_mday,
                     kMonths[tm.tm_mon], tm.tm_year % 100, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

}  // namespace

Result<std::optional<api::Activation>> FindActivation(const Context& ctx, api::APPSEC& client,
                                                      int64_t config_id, std::string_view network,
                                                      const std::vector<std::string_view>& statuses) {
  Result<api::GetActivationHistoryResponse> history = client.GetActivationHistory(ctx, {config_id});
  if (!history.ok())
    return Errorf("failed to get activation history for config {}: {}", config_id, history.error());
  // The first match wins, so this relies on the history listing the newest entry first. For one
  // network, FAILED for version 4 followed by ACTIVATED for version 3 gives version 3 when
  // ACTIVATED is wanted; DEACTIVATED for version 4 followed by the same entry gives none.
  for (const api::Activation& a : history->ActivationHistory) {
    // Skipping comes before the check for a deactivation, so one finished on production does not
    // end a search for staging.
    if (a.Network != network) continue;
    if (std::find(statuses.begin(), statuses.end(), a.Status) != statuses.end()) {
      return std::optional<api::Activation>(a);
    }
    // A finished deactivation leaves nothing live: the activations listed behind it are over.
    if (a.Status == kDeactivated) break;
  }
  return std::optional<api::Activation>();
}

bool IsCreateActivationErrorRetryable(const Error& err) {
  // The platform has already taken this request, and sending it again could start a second
  // activation, so this test comes before the status codes.
  if (As<api::ActivationAccepted>(err) != nullptr) return false;
  const api::Error* rec = As<api::Error>(err);
  // A 503 or a 422 is retried and a 409 is not. An error that is not the API's own type, and so
  // has no status code, is not retried either.
  return rec != nullptr && (rec->StatusCode >= 500 || rec->StatusCode == 422);
}

Status RetryActivationRequest(const Context& ctx, std::string_view label,
                              const std::function<Status()>& attempt, const ActivationConfig& timing) {
  const auto log = tfplugin::hostlog::FromContext(ctx);
  Duration wait = timing.create_activation_retry;
  // The number of attempts has no limit: the loop ends on success, on an error not worth retrying,
  // or when the context ends.
  while (true) {
    log->Debug("attempting activation request");
    Status st = attempt();
    if (st.ok()) return Ok();
    log->Debug(fmt::format("{}: retrying: {}", label, st.error().Message()));
    if (!IsCreateActivationErrorRetryable(st.error())) return Errorf("{}: {}", label, Text{st.error()});
    if (Status slept = ctx.Sleep(wait); !slept.ok())
      return Errorf("activation context terminated: {}", slept.error());
    // Starting from 30 seconds the waits are 30, 60, 120, 240 and then 300 seconds. The cap
    // applies from the second wait on; the first is used as configured.
    wait = std::min(wait * 2, kMaxRetryWait);
  }
}

PollResult PollActivationWithBackoff(const Context& ctx, api::APPSEC& client, std::string status,
                                     int64_t activation_id, const ActivationConfig& timing) {
  const auto log = tfplugin::hostlog::FromContext(ctx);
  const Duration unit = PollUnit(timing);
  int polls = 0, failures = 0;
  bool skip_wait = false;
  while (true) {
    // The status is checked before any wait or read, so a caller that passes in a final one gets
    // it back at once.
    if (status == kActivated || status == kAborted) return {status, std::nullopt};
    if (status == kFailed) {
      RequestCounts::Denied(ctx);
      return {status, Errorf("activation failed with status: {}", status)};
    }
    if (!skip_wait) {
      // The counter holds successful reads: 0 to 2 wait two units, 3 to 6 wait one, and from 7 on
      // three. With a unit of one minute the first seven reads are spread over 2+2+2+1+1+1+1 = 10
      // minutes.
      const Duration wait = polls <= 2 ? unit * 2 : polls <= 6 ? unit : unit * 3;
      log->Debug(fmt::format("activation poll attempt {}: waiting {} before next status check (status: {})",
                             polls, FormatDuration(wait), status));
      if (Status st = ctx.Sleep(wait); !st.ok()) {
        return {"", Errorf("activation context terminated: {}", Text{st.error()})};
      }
    }
    Result<api::GetActivationsResponse> now = client.GetActivations(ctx, {activation_id});
    if (now.ok()) {
      status = now->Status;
      ++polls;
      // One good read clears the count, so the limit applies to failures in a row and not to the
      // whole wait.
      failures = 0;
      skip_wait = false;
      continue;
    }
    // A read that the end of the operation cut short ends the wait as a pause would have.
    if (std::optional<Error> ended = ctx.Err()) {
      return {"", Errorf("activation context terminated: {}", Text{*ended})};
    }
    // An error such as a 404 ends the polling at once. The empty status tells Follow that the
    // outcome is unknown.
    if (As<api::Error>(now.error()) == nullptr || !IsCreateActivationErrorRetryable(now.error())) {
      return {"", now.error()};
    }
    // The count is raised before the comparison: failures 1 to 5 go on to the pause below, and the
    // sixth returns with 6 in the message.
    if (++failures > kMaxPollFailures) return {"", Errorf("reached max number of 5xx retries: {}", failures)};
    if (Status st = ctx.Sleep(timing.create_activation_retry); !st.ok()) {
      return {"", Errorf("activation context terminated: {}", Text{st.error()})};
    }
    // The retry pause has already been served, so the next round reads straight away. The flag
    // stays set through further failures until a read succeeds.
    skip_wait = true;
  }
}

sdk::Diagnostics ActivateVersion(ActivationRun& run) {
  const Step& s = run.step;
  Result<std::optional<api::Activation>> found =
      FindActivation(s.ctx, *s.client, run.config_id, run.network, ActiveOrPending());
  // An unreadable history does not block the activation: it is logged, and the platform's answer
  // to the request decides.
  if (!found.ok()) {
    s.log->Warnf("unable to check current version: {}", found.error().Message());
    return StartActivation(run);
  }
  if (!found->has_value()) return StartActivation(run);
  const api::Activation& entry = **found;
  // With version 5 wanted, version 4 being ACTIVATED leads to a new activation that replaces it,
  // while version 4 still in progress is an error and nothing is sent.
  if (entry.Version != run.version) {
    if (entry.Status != kActivated) {
      return Fail(Errorf("cannot activate version {} while version {} is {} on {} for config {}", run.version,
                         entry.Version, entry.Status, run.network, run.config_id));
    }
    s.log->Infof("current active version on {} for config {} is {}, will activate version {}", run.network,
                 run.config_id, entry.Version, run.version);
    return StartActivation(run);
  }
  // From here the entry is for the wanted version, so its activation is adopted and no second one
  // is requested.
  run.d.SetId(std::to_string(entry.ActivationID));
  DropVersionsOnExit drop{run};
  if (entry.Status == kActivated) {
    s.log->Infof("version {} is already active on {} for config {}, using existing activation", run.version,
                 run.network, run.config_id);
    if (Status st = SetStatus(run, entry.Status); !st.ok()) return Fail(st.error());
    return {};
  }
  s.log->Infof(
      "version {} is already being activated on {} for config {} (status: {}), waiting for completion",
      run.version, run.network, run.config_id, entry.Status);
  return Follow(run, entry.ActivationID, entry.Status);
}

sdk::Diagnostics DeactivateVersion(ActivationRun& run) {
  const Step& s = run.step;
  Result<std::optional<api::Activation>> found =
      FindActivation(s.ctx, *s.client, run.config_id, run.network, LiveOrDeactivating());
  // A configuration that no longer exists has nothing live, so destroy succeeds. This must be
  // tested before the general error below, which would make destroy fail.
  if (!found.ok() && IsGone(found.error())) {
    s.log->Infof("config {} not found, nothing to deactivate", run.config_id);
    return {};
  }
  if (!found.ok()) {
    s.log->Errorf("unable to check current version status: {}", found.error().Message());
    return Fail(found.error());
  }
  if (!found->has_value()) {
    s.log->Infof("no active version found for config {} on {}, nothing to deactivate", run.config_id,
                 run.network);
    return {};
  }
  const api::Activation& entry = **found;
  // Placed after the returns that found nothing to do, which leave the cache as it is.
  DropVersionsOnExit drop{run};
  if (entry.Status != kActivated) {
    s.log->Infof("deactivation already in progress for version {} on {} (status: {}), waiting for completion",
                 entry.Version, run.network, entry.Status);
    // The resource takes the ID of the deactivation under way, and that one is awaited instead of
    // sending another request.
    run.d.SetId(std::to_string(entry.ActivationID));
    return EndDeactivation(run,
                           AwaitDeactivation(run, entry.ActivationID, "deactivation context terminated"));
  }
  api::RemoveActivationsRequest req;
  // This names the live activation found in the history, which can belong to another version than
  // the resource's.
  req.ActivationID = entry.ActivationID;
  req.Action = "DEACTIVATE";
  req.Network = run.network;
  req.Note = run.note;
  req.NotificationEmails = run.emails;
  // The platform takes the resource's version, not the entry's.
  req.ActivationConfigs = std::vector<api::ActivationConfigRequestItem>{Item(run)};
  Result<api::RemoveActivationsResponse> answer = s.client->RemoveActivations(s.ctx, req);
  // The configuration went between the look-up and the request: nothing is live any more.
  if (!answer.ok() && IsGone(answer.error())) return {};
  if (!answer.ok()) return Fail(answer.error());
  // The answer's ID replaces the one on the resource, and the wait below follows this ID, not that
  // of the activation being removed.
  run.d.SetId(std::to_string(answer->ActivationID));
  if (Status st = SetStatus(run, answer->Status); !st.ok()) return Fail(st.error());
  return EndDeactivation(run, AwaitDeactivation(run, answer->ActivationID, "activation context terminated"));
}

std::string DefaultActivationNote(bool deactivation, TimePoint now) {
  return fmt::format("{} request {}", deactivation ? "Deactivation" : "Activation", UTCRFC850(now));
}

std::optional<sdk::Diagnostic> HostMoveWarning(const std::vector<api::HostToMove>& hosts, int64_t config_id) {
  if (hosts.empty()) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& h : hosts) names.push_back(h.Host);
  // One host gives "Hostname a.example.com was"; two give "Hostnames [a.example.com b.example.com]
  // were".
  const std::string subject = names.size() == 1 ? fmt::format("Hostname {} was", names[0])
                                                : fmt::format("Hostnames [{}] were", Join(names, " "));
  // Any element would do, since Create refuses hosts from more than one source; the list is known
  // not to be empty here.
  const int64_t source = hosts.back().FromConfig.ConfigID;
  return sdk::Diagnostic::Warning(
      "Host Move Detected",
      fmt::format(
          "{} moved from config {} to config {}. Refresh the source config {} resource(s) to update state.",
          subject, source, config_id, source));
}

}  // namespace tivrak::provider::products::appsec
