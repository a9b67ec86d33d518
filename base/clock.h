// Injectable time: every wait, deadline, cache lifetime and signing timestamp reads the clock of
// its Context, so tests run in virtual time instead of sleeping.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tivrak {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
  // Blocks until `until` is reached on this clock or `wake` says to stop. `wake` is checked under
  // `mu`, and `cv` is notified whenever its answer may have changed.
  virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, TimePoint until,
                         const std::function<bool()>& wake) const = 0;
};

// The process's real clock.
const std::shared_ptr<const Clock>& RealClock();

// A clock that only moves when a wait asks it to: waiting advances it at once to the wake-up
// time, so a 30 s backoff in a test takes no real time. Safe for concurrent use.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(TimePoint start = TimePoint(std::chrono::seconds(1700000000)));
  TimePoint Now() const override;
  void Advance(Duration d);
  void Set(TimePoint t);
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, TimePoint until,
                 const std::function<bool()>& wake) const override;
  // Total virtual time spent waiting, for tests that assert on backoff waits.
  Duration Slept() const;

 private:
  mutable std::mutex mu_;
  mutable TimePoint now_;
  mutable Duration slept_{0};
};

}  // namespace tivrak
