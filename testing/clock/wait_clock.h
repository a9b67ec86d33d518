// A virtual clock for tests that must know the code under test is pausing. Time starts at the
// real time of construction and moves only when a wait passes or the test advances it, so no
// test races the code against the real clock:
//
//   auto clock = std::make_shared<WaitClock>();         // waits are held
//   ... start the operation on a context built on `clock` ...
//   ASSERT_TRUE(clock->AwaitHeld());                     // it is pausing between two reads
//   cancel();                                            // only the cancel can end that pause
//
// A held wait lasts until its context ends or Advance reaches its end. With Pass(), waits pass
// at once and move the time to their end, as FakeClock's do, so a deadline of minutes is reached
// in no real time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>

#include "base/clock.h"

namespace tivrak::testing {

class WaitClock final : public Clock {
 public:
  explicit WaitClock(TimePoint start = std::chrono::time_point_cast<TimePoint::duration>(
                         std::chrono::system_clock::now()));

  TimePoint Now() const override;
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, TimePoint until,
                 const std::function<bool()>& wake) const override;

  // Moves the time on; the held waits it reaches pass.
  void Advance(Duration d);
  // Waits from now on are held (the default).
  void Hold();
  // Waits from now on pass at once; those held now pass too, the time moving to the latest end.
  void Pass();

  // Blocks until at least `n` waits are held at once. False when `limit` of real time passed
  // first: a bound for a test that went wrong, never a state the test relies on.
  [[nodiscard]] bool AwaitHeld(size_t n = 1, std::chrono::milliseconds limit = std::chrono::minutes(5)) const;
  // The waits held now.
  size_t Held() const;
  // The waits that were held or passed since construction; waits already over when they began
  // are not counted.
  size_t Waits() const;

 private:
  struct Sleeper {
    std::mutex* mu;
    std::condition_variable* cv;
    TimePoint until;
    bool due = false;
    bool woken = false;
  };
  void MoveTo(TimePoint t, std::unique_lock<std::mutex>& g);

  mutable std::mutex mu_;
  mutable std::condition_variable held_cv_;
  mutable std::list<Sleeper*> sleepers_;
  mutable TimePoint now_;
  mutable size_t waits_ = 0;
  bool hold_ = true;
};

}  // namespace tivrak::testing
