// The waits after a change: propagation of any change in a domain, and the bulk domain delete.
// Both sleep on the operation's context, so StopProvider or a deadline ends them at once.
#include <fmt/format.h>

#include "apiclient/log/log.h"
#include "apiclient/sarn/sarn.h"
#include "provider/core/retry/poll.h"
#include "provider/products/sarn/sarn.h"

namespace tivrak::provider::products::sarn {

namespace api = apiclient::sarn;

namespace {

int64_t Seconds(Duration d) { return std::chrono::duration_cast<std::chrono::seconds>(d).count(); }

}  // namespace

std::string PendingWarning(std::string_view what) {
  return fmt::format("{}: propagation is still pending", what);
}

Result<Propagation> WaitForCompletion(const Context& ctx, api::SARN& client,
                                      const apiclient::log::Interface& log, std::string_view domain,
                                      Duration interval) {
  log.Debugf("WAIT: Sleep Interval [{}]", Seconds(interval));
  log.Debugf("WAIT: Sleep Timeout [{}]", Seconds(kPropagationLimit));
  Duration remaining = kPropagationLimit;
  bool timed_out = false;
  std::optional<Error> failed;
  retry::Fetched<api::ResponseStatus> out = retry::Poll<api::ResponseStatus>(
      ctx, {.fn = [&](const Context& c) -> retry::Fetched<api::ResponseStatus> {
              Result<api::ResponseStatus> st = client.GetDomainStatus(c, {std::string(domain)});
              if (!st.ok()) {
                // A read the end of the context cut short is reported as the end of the wait.
                if (c.Done()) return st.error();
                failed = Errorf("GetDomainStatus error: {}", st.error().Message());
                return *failed;
              }
              log.Debugf("WAIT: propStat.PropagationStatus [{}]", st->PropagationStatus);
              return *st;
            },
            .should_retry_data =
                [&](const api::ResponseStatus& st) {
                  if (st.PropagationStatus != "PENDING") return false;
                  if (remaining <= Duration::zero()) {
                    log.Debugf("WAIT: Return TIMED OUT");
                    timed_out = true;
                    return false;
                  }
                  remaining -= interval;
                  log.Debugf("WAIT: Sleep Time Remaining [{}]", Seconds(remaining));
                  return true;
                },
            .interval = interval,
            // The limit counts sleeps only; this bounds slow answers as well when the caller's
            // context has no deadline of its own.
            .deadline = ctx.Deadline() ? Duration::zero() : 4 * kPropagationLimit});
  if (failed) return *failed;
  if (!out.ok()) {
    return Errorf("stopped waiting for the change of domain {} to propagate: {}", domain, *out.error);
  }
  if (timed_out) return Propagation::kPending;
  const api::ResponseStatus& st = *out.value;
  if (st.PropagationStatus == "COMPLETE") {
    log.Debugf("WAIT: Return COMPLETE");
    return Propagation::kComplete;
  }
  if (st.PropagationStatus == "DENIED") {
    log.Debugf("WAIT: Return DENIED");
    return Error::New(st.Message);
  }
  return Error::New("unknown propagationStatus while waiting for change completion");
}

Result<api::DeleteDomainsStatusResponse> WaitForDeletion(const Context& ctx, api::SARN& client,
                                                         const apiclient::log::Interface& log,
                                                         std::string_view request_id, Duration tick) {
  Context::Cancelable limited = ctx.WithTimeout(kDeletionLimit);
  struct Release {
    std::function<void()> f;
    ~Release() { f(); }
  } release{limited.cancel};
  const auto ended = [](const Error& why) {
    return Errorf("context cancelled while waiting for domain deletion: {}", why);
  };
  // The first query comes one tick after the start.
  if (Status st = limited.ctx.Sleep(tick); !st.ok()) return ended(st.error());
  std::optional<Error> failed;
  retry::Fetched<api::DeleteDomainsStatusResponse> out = retry::Poll<api::DeleteDomainsStatusResponse>(
      limited.ctx,
      {.fn = [&](const Context& c) -> retry::Fetched<api::DeleteDomainsStatusResponse> {
         Result<api::DeleteDomainsStatusResponse> st =
             client.GetDeleteDomainsStatus(c, {std::string(request_id)});
         if (!st.ok()) {
           if (c.Done()) return st.error();  // the end of the wait, reported as such below
           failed = Errorf("error checking delete domain status for request {}: {}", request_id, st.error());
           return *failed;
         }
         log.Debugf("Delete status for request {}: complete {}, succeeded {}, failed {}", request_id,
                    st->IsComplete, st->SuccessCount, st->FailureCount);
         if (!st->IsComplete) log.Debugf("Waiting for deletion...");
         return *st;
       },
       .should_retry_data = [](const api::DeleteDomainsStatusResponse& st) { return !st.IsComplete; },
       .interval = tick});
  if (failed) return *failed;
  if (!out.ok()) return ended(limited.ctx.Err().value_or(*out.error));
  return *out.value;
}

}  // namespace tivrak::provider::products::sarn
