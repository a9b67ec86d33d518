// Context: cancellation, deadline, clock and per-call values of one operation. Copies share
// state; children see their parent's cancellation. Waits observe it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>

#include "base/clock.h"
#include "base/result.h"

namespace tivrak {

// "context canceled" and "context deadline exceeded", as callers match them.
const Error& ErrCanceled();
const Error& ErrDeadlineExceeded();

class Context {
 public:
  // A root context on the real clock: never cancelled, no deadline, no values.
  static Context Background();
  // A root context on the given clock (tests pass a FakeClock).
  static Context WithClock(std::shared_ptr<const Clock> clock);

  // A child that ends when `cancel` is called or the parent ends.
  struct Cancelable;
  Cancelable WithCancel() const;
  // A child that also ends at `deadline` (the earlier of it and the parent's deadline wins).
  Cancelable WithDeadline(TimePoint deadline) const;
  Cancelable WithTimeout(Duration timeout) const;

  // A child carrying `value` under its type; Value<T>() finds the nearest one.
  template <typename T>
  Context WithValue(std::shared_ptr<const T> value) const {
    return WithValueErased(std::type_index(typeid(T)), std::static_pointer_cast<const void>(std::move(value)));
  }
  template <typename T>
  const T* Value() const {
    return static_cast<const T*>(ValueErased(std::type_index(typeid(T))));
  }
  template <typename T>
  std::shared_ptr<const T> ValuePtr() const {
    return std::static_pointer_cast<const T>(ValuePtrErased(std::type_index(typeid(T))));
  }

  // Nothing when the context is live; ErrCanceled or ErrDeadlineExceeded once it has ended.
  std::optional<Error> Err() const;
  bool Done() const { return Err().has_value(); }
  std::optional<TimePoint> Deadline() const;
  const Clock& clock() const;
  std::shared_ptr<const Clock> clock_ptr() const;
  TimePoint Now() const { return clock().Now(); }

  // Waits `d` on the context's clock. Returns the context's error when it ends first.
  Status Sleep(Duration d) const;
  Status SleepUntil(TimePoint t) const;

  struct State;

 private:
  explicit Context(std::shared_ptr<State> state) : state_(std::move(state)) {}
  Context WithValueErased(std::type_index key, std::shared_ptr<const void> value) const;
  const void* ValueErased(std::type_index key) const;
  std::shared_ptr<const void> ValuePtrErased(std::type_index key) const;
  Cancelable MakeChild(std::optional<TimePoint> deadline) const;

  std::shared_ptr<State> state_;
};

// A cancelable child and the function that ends it. Calling cancel more than once is harmless.
struct Context::Cancelable {
  Context ctx;
  std::function<void()> cancel;
};

}  // namespace tivrak
