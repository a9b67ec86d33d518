// A generic polling loop for asynchronous platform operations: fetch at once, then again after a
// fixed interval for as long as the caller's predicates ask, until an acceptable record, a final
// error, or the end of the context (host cancellation or deadline).
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "base/context.h"
#include "base/result.h"

namespace tivrak::provider::retry {

// What one fetch (and the whole polling) produced: a record, an error, both or neither.
template <typename T>
struct Fetched {
  std::optional<T> value;
  std::optional<Error> error;

  Fetched() = default;
  Fetched(T v) : value(std::move(v)) {}      // NOLINT: implicit by design
  Fetched(Error e) : error(std::move(e)) {}  // NOLINT
  Fetched(std::optional<T> v, std::optional<Error> e) : value(std::move(v)), error(std::move(e)) {}
  bool ok() const { return !error.has_value(); }
};

template <typename T>
struct PollingOpts {
  // The fetch; required. It receives the polling context (deadline in force, the host's
  // cancellation, and the log field "attempt").
  std::function<Fetched<T>(const Context&)> fn{};
  // True asks for another attempt although the fetch succeeded. Absent: never.
  std::function<bool(T)> should_retry_data{};
  // True treats the fetch error as passing and asks for another attempt. Absent: every error is
  // final.
  std::function<bool(const Error&)> should_retry_error{};
  // Pause between attempts; 0 means 10 s, negative is refused.
  Duration interval{0};
  // Longest total running time from the start; 0 means none (the context must then carry a
  // deadline), negative is refused.
  Duration deadline{0};
};

inline constexpr Duration kDefaultPollInterval = std::chrono::seconds(10);

// The time left until the context's deadline, measured now (negative once passed); nullopt when
// it has none.
std::optional<Duration> GetDeadlineOrNil(const Context& ctx);
// "<nil>" for nullopt, else the compact duration text ("1h0m0s", "10s", "1.5s").
std::string FormatDurationPtr(const std::optional<Duration>& d);

namespace detail {
// The loop without the record type: the template below keeps the record in its own slot.
struct ErasedPoll {
  std::function<std::optional<Error>(const Context&)> fn;  // runs the fetch, stores the record
  std::function<bool()> has_record;
  std::function<bool()> should_retry_data;  // asked about the stored record
  std::function<bool(const Error&)> should_retry_error;
  Duration interval{0};
  Duration deadline{0};
};
struct ErasedFetched {
  bool keep_record = false;
  std::optional<Error> error;
};
ErasedFetched RunPoll(const Context& ctx, const ErasedPoll& opts);
}  // namespace detail

// Runs the loop. Returns the accepted record; on a final fetch error the fetch's record (if any)
// with "not retrying due to non-retriable error: %w"; on the end of the context no record and
// "context terminated ...: %w" wrapping the context's error, also when the end cut a fetch short.
template <typename T>
Fetched<T> Poll(const Context& ctx, const PollingOpts<T>& opts) {
  std::optional<T> last;
  detail::ErasedPoll e;
  if (opts.fn) {
    e.fn = [&](const Context& c) -> std::optional<Error> {
      Fetched<T> o = opts.fn(c);
      last = std::move(o.value);
      return std::move(o.error);
    };
  }
  e.has_record = [&] { return last.has_value(); };
  if (opts.should_retry_data) e.should_retry_data = [&] { return opts.should_retry_data(*last); };
  e.should_retry_error = opts.should_retry_error;
  e.interval = opts.interval;
  e.deadline = opts.deadline;
  detail::ErasedFetched r = detail::RunPoll(ctx, e);
  Fetched<T> out;
  if (r.keep_record) out.value = std::move(last);
  out.error = std::move(r.error);
  return out;
}

// The operation's context under a limit for one scope: what a wait and the calls around it run
// under. Leaving the scope ends the child, so its deadline does not outlive the operation.
class Limited {
 public:
  Limited(const Context& parent, Duration limit) : c_(parent.WithTimeout(limit)) {}
  ~Limited() { c_.cancel(); }
  Limited(const Limited&) = delete;
  Limited& operator=(const Limited&) = delete;
  const Context& ctx() const { return c_.ctx; }

 private:
  Context::Cancelable c_;
};

}  // namespace tivrak::provider::retry
