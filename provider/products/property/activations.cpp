/*
 * Sends activation requests for property versions and follows them until the platform reports an
 * end state. CreatePropertyActivation packs one request into an ActivationSend of callbacks, and
 * SendActivation runs them in a loop that alternates between sending, reading the activation
 * history and waiting. PollPropertyActivation takes an activation and re-reads it by its ID until
 * its status is final. These loops end with the context they are given, and ActivationWaitEnded
 * turns that end into the diagnostic the user sees. Around them stand look-ups over the activation
 * history, the common resource definition, and the conversion and checking of compliance records
 * and rule messages. No function keeps state between calls beyond constant texts and lists built
 * on first use.
 */
#include "provider/products/property/activations.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "apiclient/http/transport.h"
#include "base/json.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "provider/core/common/date/date.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/meta/meta.h"
#include "provider/core/retry/poll.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/property/internal.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
namespace tf = common::tf;
using sdk::Val;
using namespace std::chrono_literals;

PropertyActivationResourceConfig DefaultPropertyActivationResourceConfig() {
  // The first value equals kMinActivationPollInterval, so lowering it has no effect on
  // PollPropertyActivation. The 10s is only the first wait after a failed send, as SendActivation
  // doubles it each time. With 20s between polls and 3min in all, the hostname wait has room for
  // about nine intervals.
  return {.activationPollInterval = 1min,
          .createActivationRetry = 10s,
          .ostrelHostnamesPollInterval = 20s,
          .ostrelHostnamesPollTimeout = 3min};
}

namespace {

constexpr std::string_view kTimeoutsDoc = "https://developer.hashicorp.com/terraform/language/resources/syntax#operation-timeouts";

// Starts with a newline and ends every line with one, so {"a", "", "b"} gives "\na\n\nb\n". The
// views need to live only during the call because their text is copied, which is what lets callers
// pass the temporary string of a fmt::format.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string out = "\n";
  for (std::string_view l : lines) {
    out += l;
    out += "\n";
  }
  return out;
}

const std::string& TimeoutDetail() {
  // Built once, on the first call, and handed out by reference afterwards. The empty entry makes
  // the blank line between the two paragraphs.
  static const std::string kText = Lines(
      {"The activation creation request has been started successfully, however the operation timeout was ",
       "exceeded while waiting for the remote resource to update. You may retry the operation to continue ",
       "to wait for the final status.", "",
       "It is recommended that the timeout for activation resources be set to greater than 90 minutes.",
       fmt::format("See: {}", kTimeoutsDoc)});
  return kText;
}

const std::string& CanceledDetail() {
  static const std::string kText = Lines(
      {"The activation creation request has been started successfully, however the a cancellation was received",
       "while waiting for the remote resource to update. You may retry the operation to continue to wait for ",
       "the final status.", "",
       "It is recommended that the timeout for activation resources be set to greater than 90 minutes.",
       fmt::format("See: {}", kTimeoutsDoc)});
  return kText;
}

sdk::Diagnostics ErrorDiag(std::string summary) {
  sdk::Diagnostics out;
  out.AddError(std::move(summary));
  return out;
}

// Null when the error holds no API error, for instance a transport failure, so callers test the
// pointer before they read StatusCode.
const tumvel::Error* APIError(const Error& err) { return As<tumvel::Error>(err); }


// The API's time stamps sort correctly as text.
void SortByUpdateDateDescending(std::vector<tumvel::Activation>& items) {
  // std::sort is not stable: records with the same UpdateDate may come out in either order, so
  // callers cannot rely on the API's order to break a tie.
  std::sort(items.begin(), items.end(),
            [](const tumvel::Activation& a, const tumvel::Activation& b) { return a.UpdateDate > b.UpdateDate; });
}

bool IsCurrentOrInProgress(std::string_view status) {
  // Matching is exact and case-sensitive. Statuses outside this list, such as FAILED, ABORTED or
  // DEACTIVATED, make LookupActivation pass over the record.
  static constexpr std::string_view kStatuses[] = {"ACTIVE", "NEW",    "PENDING", "PENDING_DEACTIVATION",
                                                   "ZONE_1", "ZONE_2", "ZONE_3"};
  return std::find(std::begin(kStatuses), std::end(kStatuses), status) != std::end(kStatuses);
}

}  // namespace

ActivationOp BeginActivationOp(const Context& ctx, const sdk::Meta& meta, const char* name) {
  auto m = meta::Must(meta);
  // The same logger goes into the returned context and into the result, so steps that get only the
  // context, such as SendActivation through FromContext, write under the operation's name too.
  auto logger = m->Log({"TUMVEL", name});
  return {WithOperationLog(ctx, logger), logger, TUMVELClient(*m)};
}

sdk::Diagnostics ErrorDiagnostic(const Error& err) { return ErrorDiag(err.Message()); }

const std::vector<Error>& ActivationGone() {
  static const std::vector<Error> gone = {tumvel::ErrNotFound};
  return gone;
}

sdk::Resource ActivationResource(sdk::SchemaMap schema, ActivationSteps steps, Duration default_timeout) {
  // The activation base of properties and includes: waits, timeouts and a state upgrade.
  sdk::Resource r;
  r.schema = std::move(schema);
  // States stored with version 0 go through the upgrader below before they are used. A further
  // change to the stored shape needs a higher number here and an upgrader for version 1 beside the
  // present one.
  r.schema_version = 1;
  r.state_upgraders = {{.version = 0, .upgrade = timeouts::MigrateToExplicit()}};
  // The steps are moved out of the by-value parameter, so `steps` must not be read again after its
  // members have been handed over.
  r.create = std::move(steps.create);
  r.read = std::move(steps.read);
  r.update = std::move(steps.update);
  r.delete_ = std::move(steps.delete_);
  r.destroys = tfplugin::value::Destroys::Deactivates("the version on its network, waiting until the "
                                                      "deactivation is done")
                   .Also("Where the version is no longer active on the network, it is only removed from the state.");
  r.importer = sdk::Importer{std::move(steps.import)};
  // The compliance record goes with the activation request alone, the time-outs only to the
  // plug-in: no read gives either back.
  r.import_stores = {
      .stores = "An import cannot read `compliance_record`, which goes with the activation request alone, nor "
                "`timeouts`, which only the plug-in reads: no read of the platform gives them.",
      .apply = "The plan after it stores a configured `compliance_record` or `timeouts` with an update that sends "
               "nothing.",
      .match = "Without `compliance_record` and `timeouts` the plan after the import is empty; the next activation "
               "sends the compliance record configured then.",
      .attributes = {{"compliance_record", tfplugin::value::Stored::kNothing},
                     {"timeouts", tfplugin::value::Stored::kNothing}}};
  // One default covers create, read, update and delete alike. It bounds the waits, since they stop
  // when the operation's context ends.
  r.timeouts = sdk::ResourceTimeout{.default_ = default_timeout};
  return r;
}

bool OnlyTimeoutsOrComplianceRecordChanged(const sdk::ResourceData& d, const apiclient::log::Interface& logger) {
  // One changed attribute outside these two is enough for false, and the caller then has to carry
  // out the update against the platform.
  if (d.HasChangesExcept({"timeouts", "compliance_record"})) return false;
  logger.Debug("Only timeouts and/or compliance_record were updated, update with no API calls");
  return true;
}

std::string ErrorTypeName(const Error& err) {
  // Dereferencing the record makes typeid report its dynamic type instead of the base class.
  // Without a record there is nothing to dereference, so the plain Error type is named.
  const char* mangled = err.record() ? typeid(*err.record()).name() : typeid(Error).name();
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, hence the std::free deleter; passing null for the
  // buffer and its length asks it to allocate one.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  // Status 0 means the name was decoded; otherwise the mangled name is still more useful than
  // none. The text is copied into the returned string before the buffer is freed.
  return status == 0 && name ? name.get() : mangled;
}

sdk::Diagnostics ActivationWaitEnded(const Context& ctx) {
  sdk::Diagnostics out;
  // Meant to be called once the context has ended. A context still running has no error and would
  // yield "activation context terminated: <nil>".
  const std::optional<Error> err = ctx.Err();
  if (err && Is(*err, ErrDeadlineExceeded())) {
    out.AddError("Timeout waiting for activation status", TimeoutDetail());
  } else if (err && Is(*err, ErrCanceled())) {
    out.AddError("Operation canceled while waiting for activation status", CanceledDetail());
  } else {
    out.AddError(fmt::format("activation context terminated: {}", err ? err->Message() : "<nil>"));
  }
  return out;
}

bool IsCreateActivationErrorRetryable(const Error& err) {
  // An EOF leaves open whether the platform took the request, which is why SendActivation looks
  // through the history before it sends again.
  if (const auto* t = As<apiclient::http::TransportError>(err);
      t && t->kind() == apiclient::http::TransportErrorKind::kEof) {
    return true;
  }
  const tumvel::Error* api = APIError(err);
  // A 400 or 404 is therefore final here, while 409, 422, 500 and 503 are not.
  // CreatePropertyActivation gives one kind of 400 its own, limited chance.
  return api && (api->StatusCode >= 500 || api->StatusCode == 422 || api->StatusCode == 409);
}

bool IsActivationErrorOSTRELUnauthorizedCert(const Error& err) {
  const tumvel::Error* api = APIError(err);
  if (!api || api->StatusCode != 400) return false;
  // The problem type is searched for in the raw text of the error list, so it is found in any
  // entry and at any depth. An empty text becomes "null", which cannot match.
  const std::string errors = api->Errors.text.empty() ? "null" : api->Errors.text;
  return errors.find("/tumvel/v0/activation/unauthorized_third_party_cert_for_hostname") != std::string::npos;
}

// `id` is written only on the two successful ways out, a send that worked or an earlier one found
// in the history; when a diagnostic with an error comes back it is left as it was. The spec's
// three callbacks must all be set, because each may be called.
sdk::Diagnostics SendActivation(const Context& ctx, const ActivationSend& spec, std::string* id) {
  auto logger = apiclient::log::FromContext(ctx);
  // Must be above zero to space out the attempts, since doubling zero gives zero.
  Duration wait = spec.first_wait;
  int failures = 0;
  // Waits `wait` and doubles it; the diagnostic of the context's end when it ends first.
  const auto pause = [&]() -> std::optional<sdk::Diagnostics> {
    if (!ctx.Sleep(wait).ok()) return ActivationWaitEnded(ctx);
    // The cap applies after doubling: 10s grows to 20s, 40s, 80s and 160s, then to 5 minutes
    // instead of 320s, and stays there. A first wait longer than the cap would be used once in
    // full.
    wait = std::min(wait * 2, kMaxCreateActivationRetry);
    return std::nullopt;
  };
  for (;;) {
    logger->Debug("creating activation");
    Result<std::string> sent = spec.send(ctx);
    if (sent.ok()) {
      *id = std::move(*sent);
      return {};
    }
    // A request cut short by the end of the context says so, whatever error it gives.
    if (ctx.Done()) return ActivationWaitEnded(ctx);
    logger->Debug("%s: retrying: %w", spec.failure_prefix, sent.error());
    // Counted before the question is put to `retryable`, so the first failure is passed as 1. Only
    // failed sends count; failed reads of the history do not.
    ++failures;
    if (!spec.retryable(sent.error(), failures)) {
      return ErrorDiag(fmt::format("{}: {}", spec.failure_prefix, sent.error().Message()));
    }
    // The failed attempt may have reached the platform: only a history that was read and shows
    // no such request lets the next attempt go out.
    for (;;) {
      // Example: the platform accepts the request but answers 500. The history then shows the
      // activation, its ID is adopted and no second request goes out.
      Result<std::optional<std::string>> found = spec.find_sent(ctx);
      if (found.ok() && found->has_value()) {
        *id = std::move(**found);
        return {};
      }
      if (!found.ok()) logger->Debug("could not read the activation history; reading it again", "error", found.error());
      // Runs after an empty history as well as after a failed read, and both lengthen the same
      // wait. It also catches a context that ended during the read, since the sleep then fails and
      // the loop stops.
      if (auto ended = pause()) return *ended;
      // Leaves only the inner loop, and so leads to the next send. After a failed read `found` is
      // not ok and the history is read once more.
      if (found.ok()) break;
    }
  }
}

Result<std::optional<tumvel::Activation>> LookupActivation(const Context& ctx, tumvel::TUMVEL& client,
                                                           const std::string& property_id, int64_t version,
                                                           const std::string& network,
                                                           const std::set<std::string>& types) {
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetActivationsResponse got,
                          client.GetActivations(ctx, {.PropertyID = property_id, .ContractID = {}, .GroupID = {}}));
  std::optional<tumvel::Activation> best;
  Time best_time;
  for (const tumvel::Activation& a : got.Activations.Items) {
    // The cheap tests come before the date is parsed, so an unreadable SubmitDate on a record that
    // does not match cannot make the look-up fail.
    if (!IsCurrentOrInProgress(a.Status.str()) || !types.count(a.ActivationType.str()) ||
        (version != 0 && a.PropertyVersion != version) || a.Network.str() != network) {
      continue;
    }
    // A matching record whose date cannot be parsed fails the whole look-up, since it could be the
    // newest and skipping it would give a wrong answer.
    TIVRAK_ASSIGN_OR_RETURN(Time submitted, common::date::ParseFormat(common::date::kUTCLayout, a.SubmitDate));
    // The comparison is strict, so of two records submitted at the same time the one listed first
    // is kept.
    if (!best || submitted.After(best_time)) {
      best = a;
      best_time = submitted;
    }
  }
  return best;
}

Result<tumvel::Activation> FindLatestActive(std::vector<tumvel::Activation>& items, const std::string& network) {
  SortByUpdateDateDescending(items);
  for (const tumvel::Activation& a : items) {
    if (a.Network.str() != network || a.Status.str() != kStatusActive) continue;
    // Only the newest ACTIVE record of the network counts. If version 3 was activated and a later
    // DEACTIVATE is ACTIVE too, the deactivation is met first, the loop stops and the result is
    // ErrActivationNotFound; going on would wrongly report version 3 as live.
    if (a.ActivationType.str() == kActivate) return a;
    break;
  }
  return ErrActivationNotFound;
}

Result<std::optional<std::string>> FindPendingOrActivePropertyActivation(const Context& ctx,
                                                                         tumvel::TUMVEL& client,
                                                                         const std::string& property_id,
                                                                         int64_t version,
                                                                         const std::string& network,
                                                                         const std::string& type) {
  auto logger = apiclient::log::FromContext(ctx);
  logger->Debug("getting activation");
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetActivationsResponse got,
                          client.GetActivations(ctx, {.PropertyID = property_id, .ContractID = {}, .GroupID = {}}));
  // The list is moved into a local vector because the sort below reorders it in place.
  std::vector<tumvel::Activation> items = std::move(got.Activations.Items);
  SortByUpdateDateDescending(items);
  // The newest request of the network decides alone. With version 7 sought and a newer request for
  // version 8, the answer is empty even if a PENDING request for 7 stands further down the list.
  auto first = std::find_if(items.begin(), items.end(),
                            [&](const tumvel::Activation& a) { return a.Network.str() == network; });
  if (first == items.end()) {
    logger->Debug("no activation items; retrying");
    // An empty optional is a success meaning "no such request", which lets SendActivation send
    // again. An error from GetActivations is passed on instead, so that a failed read is not
    // mistaken for an empty history.
    return std::optional<std::string>();
  }
  if (first->PropertyVersion != version) {
    logger->Debug("latest version mismatch; retrying");
    return std::optional<std::string>();
  }
  if (first->ActivationType.str() != type) {
    logger->Debug("activation type mismatch; retrying");
    return std::optional<std::string>();
  }
  if (first->Status.str() == kStatusPending || first->Status.str() == kStatusActive) return std::optional<std::string>(first->ActivationID);
  return std::optional<std::string>();
}

sdk::Diagnostics CreatePropertyActivation(const Context& ctx, tumvel::TUMVEL& client,
                                          const tumvel::CreateActivationRequest& req,
                                          const PropertyActivationResourceConfig& cfg, std::string* id) {
  const std::string type = req.Activation.ActivationType.str();
  ActivationSend spec;
  // The prefix opens both the retry log line and the final diagnostic, so a failed deactivation is
  // not reported as a failed activation. Any other type gets the neutral text.
  spec.failure_prefix = type == kActivate     ? "create activation failed"
                        : type == kDeactivate ? "create deactivation failed"
                                              : "create failed";
  // The callbacks capture the client, the request and `type` by reference. That holds because
  // `spec` is used only within the SendActivation call below and is not stored.
  spec.send = [&](const Context& c) -> Result<std::string> {
    TIVRAK_ASSIGN_OR_RETURN(tumvel::CreateActivationResponse made, client.CreateActivation(c, req));
    return made.ActivationID;
  };
  spec.find_sent = [&](const Context& c) {
    return FindPendingOrActivePropertyActivation(c, client, req.PropertyID, req.Activation.PropertyVersion,
                                                 req.Activation.Network.str(), type);
  };
  spec.retryable = [](const Error& err, int failures) {
    // `failures` counts every failed send, whatever its cause. With certificate errors only,
    // failures 1 to 4 lead to another attempt and the fifth ends it, so at most five requests go
    // out. The errors of the first test have no such limit and are tried until the context ends.
    return IsCreateActivationErrorRetryable(err) || (failures <= 4 && IsActivationErrorOSTRELUnauthorizedCert(err));
  };
  spec.first_wait = cfg.createActivationRetry;
  return SendActivation(ctx, spec, id);
}

// `activation` is both input and output: it must hold the ID to poll, and it is overwritten with
// each answer, so on return the caller has the last state read. The status is tested before the
// first sleep, so an activation that is already ACTIVE costs neither a wait nor a request.
sdk::Diagnostics PollPropertyActivation(const Context& ctx, tumvel::TUMVEL& client, tumvel::Activation& activation,
                                        const std::string& property_id, const PropertyActivationResourceConfig& cfg) {
  // A configured 10s is raised to 1 minute, while 2 minutes stay as they are.
  const Duration interval = tf::MaxDuration(cfg.activationPollInterval, kMinActivationPollInterval);
  int server_errors = 0;
  for (;;) {
    const std::string status = activation.Status.str();
    if (status == kStatusActive) return {};
    if (status == kStatusAborted || status == kStatusFailed) RequestCounts::Denied(ctx);
    // Both end states are final, so another poll could not change the outcome. A status not named
    // in these tests, for example PENDING or ZONE_1, simply leads to the next sleep.
    if (status == kStatusAborted) return ErrorDiag("activation request aborted");
    if (status == kStatusFailed) return ErrorDiag("activation request failed in downstream system");
    if (!ctx.Sleep(interval).ok()) return ActivationWaitEnded(ctx);
    Result<tumvel::GetActivationResponse> got = client.GetActivation(
        ctx, {.PropertyID = property_id, .ContractID = {}, .GroupID = {}, .ActivationID = activation.ActivationID});
    if (got.ok()) {
      // An answer without an activation keeps the last known one, so the next round still has an
      // ID and a status to work with.
      if (got->Activation) activation = *got->Activation;
      // One good read clears the count, so only server errors in direct succession add up.
      server_errors = 0;
      continue;
    }
    // Tested before the error is looked at: a request cut off by the deadline may fail with
    // something other than an API error, and would then be reported as an unexpected type instead
    // of a timeout.
    if (ctx.Done()) return ActivationWaitEnded(ctx);
    const tumvel::Error* api = APIError(got.error());
    if (!api) return ErrorDiag(fmt::format("error has unexpected type: {}", ErrorTypeName(got.error())));
    // Errors below 500 end the wait at once, because asking for the same activation again would
    // not be expected to change them.
    if (api->StatusCode < 500) return ErrorDiag(got.error().Message());
    // Errors 1 to 5 in a row go back to the sleep at the top of the loop; the sixth returns, with
    // 6 in its message.
    if (++server_errors > 5) return ErrorDiag(fmt::format("reached max number of 5xx retries: {}", server_errors));
  }
}

bool IsOSTRELDeployedOrDeploying(const tumvel::HostnameResponseItem& item) {
  // Without a certificate status nothing is known to be deployed, so the hostname does not count.
  if (!item.OSTRELCertStatus) return false;
  const tumvel::OSTRELCertStatus& s = *item.OSTRELCertStatus;
  for (const std::string* status :
       {&s.ECDSAStagingStatus, &s.RSAStagingStatus, &s.ECDSAProductionStatus, &s.RSAProductionStatus}) {
    // One match among the four is enough: key type and network make no difference, so a staging
    // certificate counts even when the activation is for production.
    if (*status == "DEPLOYED" || *status == "DEPLOYING") return true;
  }
  return false;
}

Status WaitForOSTRELHostnames(const Context& ctx, tumvel::TUMVEL& client, const std::string& property_id,
                              int64_t version, const PropertyActivationResourceConfig& cfg) {
  auto logger = apiclient::log::FromContext(ctx);
  const auto fields = [&](const tumvel::HostnameResponseItem& h) {
    apiclient::log::Fields f{{"cname_to", h.CnameTo},
                             {"cname_from", h.CnameFrom},
                             {"property_id", property_id},
                             {"property_version", version}};
    // Used only for log lines, so a status that cannot be marshaled becomes an empty text instead
    // of failing the wait.
    if (h.OSTRELCertStatus) f["ostrel_cert_status"] = json::Marshal(*h.OSTRELCertStatus).value_or("");
    return f;
  };
  retry::PollingOpts<tumvel::GetPropertyVersionHostnamesResponse> opts;
  opts.fn = [&](const Context& c) -> retry::Fetched<tumvel::GetPropertyVersionHostnamesResponse> {
    auto got = client.GetPropertyVersionHostnames(c, {.PropertyID = property_id,
                                                      .PropertyVersion = version,
                                                      .ContractID = {},
                                                      .GroupID = {},
                                                      .ValidateHostnames = false,
                                                      .IncludeCertStatus = false});
    if (!got.ok()) return got.error();
    return std::move(*got);
  };
  // Returning true asks for another poll. The first hostname that still needs an ID settles it,
  // and the ones after it are looked at again in the next round. An empty hostname list, or one
  // without OSTREL certificates, returns false and ends the polling on the first answer.
  opts.should_retry_data = [&](const tumvel::GetPropertyVersionHostnamesResponse& r) {
    for (const tumvel::HostnameResponseItem& h : r.Hostnames.Items) {
      if (h.CertProvisioningType != kCertTypeOSTREL) continue;
      if (IsOSTRELDeployedOrDeploying(h) && h.EdgeHostnameID.empty()) {
        logger->Debug("edgehostname of type OSTREL has no assigned edgehostname ID yet, polling needed", fields(h));
        return true;
      }
      logger->Debug("edgehostname of type OSTREL not elligible for polling", fields(h));
    }
    logger->Debug("all OSTREL hostnames have edgehostname ID assigned, exiting polling",
                  apiclient::log::Fields{{"property_id", property_id}, {"property_version", version}});
    return false;
  };
  opts.interval = cfg.ostrelHostnamesPollInterval;
  opts.deadline = cfg.ostrelHostnamesPollTimeout;
  retry::Fetched<tumvel::GetPropertyVersionHostnamesResponse> done = retry::Poll(ctx, opts);
  if (done.ok()) return Ok();
  // A deadline error is replaced by a text that says what was being waited for; other errors go
  // back to the caller unchanged.
  if (Is(*done.error, ErrDeadlineExceeded())) {
    return Error::New("timeout waiting for OSTREL hostnames to be assigned edgehostname ID");
  }
  return *done.error;
}

std::optional<tumvel::ComplianceRecord> ComplianceRecordOf(const std::vector<Val>& block) {
  // No block means no record at all, which differs from a block whose reason is empty. Only the
  // first element is read.
  if (block.empty()) return std::nullopt;
  const Val& record = block[0];
  const auto reason = [&](const char* name) -> std::optional<Val> {
    const Val& list = record[name];
    // A length of zero means this reason was not given, and the next one is tried.
    if (list.Len() == 0) return std::nullopt;
    return list[0];  // a nil element (an empty block) reads as empty fields
  };
  // The order of these tests settles what happens when several reasons are present: with both NONE
  // and emergency given, the NONE record is returned and the other is ignored.
  if (auto r = reason("noncompliance_reason_none")) {
    tumvel::ComplianceRecordNone out;
    out.CustomerEmail = (*r)["customer_email"].String();
    out.PeerReviewedBy = (*r)["peer_reviewed_by"].String();
    out.TicketID = (*r)["ticket_id"].String();
    out.UnitTested = (*r)["unit_tested"].Bool();
    return out;
  }
  if (auto r = reason("noncompliance_reason_other")) {
    tumvel::ComplianceRecordOther out;
    out.TicketID = (*r)["ticket_id"].String();
    out.OtherNoncomplianceReason = (*r)["other_noncompliance_reason"].String();
    return out;
  }
  if (auto r = reason("noncompliance_reason_no_production_traffic")) {
    tumvel::ComplianceRecordNoProductionTraffic out;
    out.TicketID = (*r)["ticket_id"].String();
    return out;
  }
  if (auto r = reason("noncompliance_reason_emergency")) {
    tumvel::ComplianceRecordEmergency out;
    out.TicketID = (*r)["ticket_id"].String();
    return out;
  }
  // A block that names none of the four reasons gives no record, the same result as having no
  // block.
  return std::nullopt;
}

void TieComplianceRecord(const Context& ctx, const std::string& member) {
  // The index 0 at both levels matches ComplianceRecordOf, which reads only the first element of
  // the block and of the reason. For the member "Activation.ComplianceRecord", the first call ties
  // customer_email to "Activation.ComplianceRecord.CustomerEmail". An attribute renamed in one
  // function has to be renamed in the other.
  const std::string none = "compliance_record.0.noncompliance_reason_none.0.";
  Rehearsal::Wrote(ctx, none + "customer_email", member + ".CustomerEmail");
  Rehearsal::Wrote(ctx, none + "peer_reviewed_by", member + ".PeerReviewedBy");
  Rehearsal::Wrote(ctx, "compliance_record.0.noncompliance_reason_other.0.other_noncompliance_reason",
                   member + ".OtherNoncomplianceReason");
  // The record's own check, of a NONE record on the production network: whether it was tested.
  Rehearsal::Wrote(ctx, none + "unit_tested", member);
}

tfplugin::value::Rules ComplianceRecordRules(std::function<bool(const std::string&)> production) {
  using tfplugin::value::Rule;
  // These paths carry no index, unlike those in TieComplianceRecord, because the rules apply to
  // each element of the block.
  static constexpr const char* kNone = "compliance_record.noncompliance_reason_none";
  static constexpr const char* kOther = "compliance_record.noncompliance_reason_other";
  // Ties the rule to the member inside its reason block, so customer_email is asked for only where
  // a NONE reason is given, and a record with another reason passes.
  const auto named = [](const char* block, std::string_view reason, const char* member,
                        std::string_view what) {
    return Rule::Required(member).Within(block).Says(
        fmt::format("{} cannot be blank", member),
        fmt::format("A compliance record of reason {} names {}: the platform refuses the activation "
                    "without it.",
                    reason, what));
  };
  return {named(kNone, "NONE", "customer_email", "the customer"),
          named(kNone, "NONE", "peer_reviewed_by", "who reviewed the change"),
          named(kOther, "OTHER", "other_noncompliance_reason", "why the activation cannot wait"),
          Rule::Check("On the PRODUCTION network, `compliance_record.noncompliance_reason_none` has "
                      "`unit_tested = true`.",
                      [production = std::move(production)](const tfplugin::value::RuleView& v,
                                                           sdk::Diagnostics* out) {
                        const tfplugin::value::Seen network = v.At("network");
                        // A network whose value is not known yet cannot be judged, so the rule
                        // stays silent instead of refusing a configuration that may turn out
                        // valid.
                        if (network.unknown() || !production(network.text)) return;
                        for (const auto& e : v.Elements(kNone)) {
                          const tfplugin::value::Seen tested = e->At("unit_tested");
                          // Known values are compared as text: "true" passes, "false" or any other
                          // text is refused. An unknown one is passed over, as for the network.
                          if (tested.unknown() || tested.text == "true") continue;
                          out->AddError("unit_tested must be true on the PRODUCTION network",
                                        "A compliance record of reason NONE says the version was fully "
                                        "tested: the platform takes no other on the PRODUCTION network. "
                                        "Set `unit_tested = true`, or give another reason.",
                                        e->PathOf("unit_tested"));
                        }
                      })
              .About({std::string(kNone) + ".unit_tested", "network"})};
}

std::string FlattenErrorArray(const std::vector<tumvel::Error>& errors) {
  std::string out;
  for (size_t i = 0; i < errors.size(); ++i) {
    // The separator goes before every entry but the first, so there is no trailing newline and an
    // empty list gives an empty string.
    if (i > 0) out += "\n";
    out += errors[i].Message();
  }
  return out;
}

Status SetErrorsAndWarnings(sdk::ResourceData& d, const std::string& errors, const std::string& warnings) {
  // `errors` is stored first, and a failure returns at once, so `warnings` may be left unwritten.
  // The pairs hold pointers so that the two texts are not copied.
  for (const auto& [key, text] : {std::pair{"errors", &errors}, std::pair{"warnings", &warnings}}) {
    if (Status st = d.Set(key, *text); !st.ok()) return Errorf("{}: {}", tf::ErrValueSet(), Text(st.error()));
  }
  return Ok();
}

sdk::Diagnostics CheckRuleTreeErrorsAndWarnings(const tumvel::GetRuleTreeResponse& tree, sdk::ResourceData& d,
                                                const apiclient::log::Interface& logger) {
  std::vector<Val> errors = RuleMessages(tree.Response.Errors);
  // Stored even when the list is empty, so that errors kept from an earlier run are replaced once
  // the rule tree has none. It comes before the diagnostic is built, so the attribute is set in
  // the failing case too.
  if (Status st = d.Set("rule_errors", Val(errors)); !st.ok()) {
    return ErrorDiag(Errorf("{}: {}", tf::ErrValueSet(), Text(st.error())).Message());
  }
  sdk::Diagnostics out;
  if (!errors.empty()) {
    Result<std::string> text = RuleMessagesText(errors);
    if (!text.ok()) return ErrorDiag(fmt::format("error marshaling API error: {}", text.error().Message()));
    logger.Errorf("Property has rule errors {}", *text);
    // Added to `out` without returning, so the warnings of the same tree are still logged before
    // the caller gets the error.
    out.AddError(fmt::format("activation cannot continue due to rule errors: {}", *text));
  }
  if (!tree.Response.Warnings.empty()) {
    Result<std::string> text = RuleMessagesText(RuleMessages(tree.Response.Warnings));
    if (!text.ok()) return ErrorDiag(fmt::format("error marshaling API warnings: {}", text.error().Message()));
    logger.Warnf("Property has rule warnings {}", *text);
  }
  return out;
}

}  // namespace tivrak::provider::products::property
