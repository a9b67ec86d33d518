#include "testing/clock/wait_clock.h"

#include <algorithm>
#include <thread>

namespace tivrak::testing {

WaitClock::WaitClock(TimePoint start) : now_(start) {}

TimePoint WaitClock::Now() const {
  std::lock_guard<std::mutex> g(mu_);
  return now_;
}

void WaitClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, TimePoint until,
                          const std::function<bool()>& wake) const {
  if (wake()) return;
  Sleeper self{lock.mutex(), &cv, until};
  {
    std::lock_guard<std::mutex> g(mu_);
    if (until <= now_) return;
    ++waits_;
    if (!hold_) {
      now_ = until;
      return;
    }
    sleepers_.push_back(&self);
  }
  held_cv_.notify_all();
  cv.wait(lock, [&] {
    if (wake()) return true;
    std::lock_guard<std::mutex> g(mu_);
    return self.due;
  });
  std::lock_guard<std::mutex> g(mu_);
  sleepers_.remove(&self);
}

// Wakes every sleeper whose end has come. Each is notified under its context's own lock, so it
// cannot miss the wake-up between its check and its wait. No sleeper leaves while `g` is held;
// a context lock that is taken (its holder may be waiting for `g`) is tried again after a turn.
void WaitClock::MoveTo(TimePoint t, std::unique_lock<std::mutex>& g) {
  now_ = std::max(now_, t);
  for (Sleeper* s : sleepers_) s->due = s->due || s->until <= now_;
  for (;;) {
    bool pending = false;
    for (Sleeper* s : sleepers_) {
      if (!s->due || s->woken) continue;
      if (s->mu->try_lock()) {
        s->cv->notify_all();
        s->mu->unlock();
        s->woken = true;
      } else {
        pending = true;
      }
    }
    if (!pending) return;
    g.unlock();
    std::this_thread::yield();
    g.lock();
  }
}

void WaitClock::Advance(Duration d) {
  std::unique_lock<std::mutex> g(mu_);
  MoveTo(now_ + std::chrono::duration_cast<TimePoint::duration>(d), g);
}

void WaitClock::Hold() {
  std::lock_guard<std::mutex> g(mu_);
  hold_ = true;
}

void WaitClock::Pass() {
  std::unique_lock<std::mutex> g(mu_);
  hold_ = false;
  TimePoint latest = now_;
  for (const Sleeper* s : sleepers_) latest = std::max(latest, s->until);
  MoveTo(latest, g);
}

bool WaitClock::AwaitHeld(size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> g(mu_);
  return held_cv_.wait_for(g, limit, [&] {
    return static_cast<size_t>(std::count_if(sleepers_.begin(), sleepers_.end(),
                                             [](const Sleeper* s) { return !s->due; })) >= n;
  });
}

size_t WaitClock::Held() const {
  std::lock_guard<std::mutex> g(mu_);
  return static_cast<size_t>(
      std::count_if(sleepers_.begin(), sleepers_.end(), [](const Sleeper* s) { return !s->due; }));
}

size_t WaitClock::Waits() const {
  std::lock_guard<std::mutex> g(mu_);
  return waits_;
}

}  // namespace tivrak::testing
