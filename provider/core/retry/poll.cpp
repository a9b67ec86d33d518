/*
 * Polls a type-erased fetch until its record is accepted, its error is final or the context ends.
 * Options are checked first, so a bad one is reported before any fetch. The boolean returned is
 * true only when a fetch settled the matter, by an accepted record or a non-retriable error; bad
 * options, an ended context and a missing record give false.
 */
#include "provider/core/retry/poll.h"

#include "base/text.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::retry {

namespace hostlog = tfplugin::hostlog;

// The time left, which is negative once the deadline has passed.
std::optional<Duration> GetDeadlineOrNil(const Context& ctx) {
  std::optional<TimePoint> d = ctx.Deadline();
  if (!d) return std::nullopt;
  return std::chrono::duration_cast<Duration>(*d - ctx.Now());
}

std::string FormatDurationPtr(const std::optional<Duration>& d) {
  return d ? FormatDuration(*d) : std::string("<nil>");
}

namespace detail {

namespace {

// Released on every way out of the loop, so the child deadline's context never outlives Poll.
struct CancelOnExit {
  // Stays empty when polling runs on the caller's own deadline; calling an empty std::function
  // would throw, hence the test.
  std::function<void()> cancel;
  ~CancelOnExit() {
    if (cancel) cancel();
  }
};

}  // namespace

ErasedFetched RunPoll(const Context& caller, const ErasedPoll& opts) {
  std::optional<Duration> original = GetDeadlineOrNil(caller);
  if (!opts.fn) return {false, Error::New("retry function cannot be nil")};
  Duration interval = opts.interval;
  if (interval < Duration::zero()) {
    return {false, Error::New(fmt::format("interval {} cannot be negative", FormatDuration(interval)))};
  }
  // Zero means "not set" and takes the default, so the loop does not spin without a pause.
  if (interval == Duration::zero()) interval = kDefaultPollInterval;
  if (opts.deadline < Duration::zero()) {
    return {false, Error::New(fmt::format("deadline {} cannot be negative", FormatDuration(opts.deadline)))};
  }

  CancelOnExit release;
  Context poll_ctx = caller;
  // A zero deadline falls back on the caller's. If there is none either, polling is refused, since
  // nothing would bound the wait.
  if (opts.deadline > Duration::zero()) {
    Context::Cancelable child = caller.WithTimeout(opts.deadline);
    poll_ctx = child.ctx;
    release.cancel = std::move(child.cancel);
  } else if (!caller.Deadline()) {
    return {false, Error::New("either provide a context with deadline or set Deadline in polling options")};
  }

  std::shared_ptr<const hostlog::Logger> base_log = hostlog::FromContext(poll_ctx);
  base_log->Debug("Starting polling loop", {"interval", FormatDurationPtr(interval), "deadline",
                                            FormatDurationPtr(opts.deadline), "effectiveDeadline",
                                            FormatDurationPtr(GetDeadlineOrNil(poll_ctx)), "originalDeadline",
                                            FormatDurationPtr(original)});

  for (int64_t attempt = 1;; ++attempt) {
    // Each attempt derives from the same base so the line carries one "attempt" field.
    std::shared_ptr<const hostlog::Logger> log = base_log->With({"attempt", attempt});
    Context ctx = hostlog::WithLogger(poll_ctx, log);

    // Tested before the fetch, so a context that has already ended costs no call.
    if (std::optional<Error> err = ctx.Err()) {
      log->Debug("Context terminated before function execution", {"error", err->Message()});
      return {false, Errorf("context terminated before function execution: {}", *err)};
    }

    log->Debug("Executing the polling function");
    // Only the error comes back here; the record is judged through `has_record` and
    // `should_retry_data`.
    std::optional<Error> fetch_err = opts.fn(ctx);
    // A fetch that the end of the context cut short (a stop, the deadline) ends the polling as a
    // pause would have: the caller sees the wait stopped, not the transfer's own failure.
    if (std::optional<Error> ended = fetch_err ? ctx.Err() : std::nullopt) {
      log->Debug("Context terminated while waiting to retry", {"error", ended->Message()});
      return {false, Errorf("context terminated while waiting to retry: {}", *ended)};
    }
    if (fetch_err) {
      // A predicate that is not set means no retry: the first error is then final, and below, the
      // first record is accepted.
      if (!opts.should_retry_error || !opts.should_retry_error(*fetch_err)) {
        log->Debug("Not retrying due to non-retriable error", {"error", fetch_err->Message()});
        return {true, Errorf("not retrying due to non-retriable error: {}", *fetch_err)};
      }
      log->Debug("Retrying due to retriable error", {"error", fetch_err->Message()});
    } else if (!opts.has_record()) {
      log->Debug("Received nil response without error");
      return {false, Error::New("received nil response without error")};
    } else if (!opts.should_retry_data || !opts.should_retry_data()) {
      log->Debug("Not retrying as no error and response is acceptable");
      return {true, std::nullopt};
    } else {
      log->Debug("Retrying due to ShouldRetryData condition");
    }

    // The pause starts after the fetch returns: with a 10s interval, a fetch taking 2s puts 12s
    // between two starts.
    if (Status s = ctx.Sleep(interval); !s.ok()) {
      log->Debug("Context terminated while waiting to retry", {"error", s.error().Message()});
      return {false, Errorf("context terminated while waiting to retry: {}", s.error())};
    }
    log->Debug("Retrying after interval", {"interval", FormatDurationPtr(interval)});
  }
}

}  // namespace detail

}  // namespace tivrak::provider::retry
