#include "base/clock.h"

namespace tivrak {

namespace {
class SystemClock final : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::system_clock::now(); }
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, TimePoint until,
                 const std::function<bool()>& wake) const override {
    cv.wait_until(lock, until, wake);
  }
};
}  // namespace

const std::shared_ptr<const Clock>& RealClock() {
  static const std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
  return clock;
}

FakeClock::FakeClock(TimePoint start) : now_(start) {}

TimePoint FakeClock::Now() const {
  std::lock_guard<std::mutex> g(mu_);
  return now_;
}

void FakeClock::Advance(Duration d) {
  std::lock_guard<std::mutex> g(mu_);
  now_ += std::chrono::duration_cast<TimePoint::duration>(d);
}

void FakeClock::Set(TimePoint t) {
  std::lock_guard<std::mutex> g(mu_);
  now_ = t;
}

void FakeClock::WaitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, TimePoint until,
                          const std::function<bool()>& wake) const {
  if (wake()) return;
  std::lock_guard<std::mutex> g(mu_);
  if (until > now_) {
    slept_ += until - now_;
    now_ = until;
  }
}

Duration FakeClock::Slept() const {
  std::lock_guard<std::mutex> g(mu_);
  return slept_;
}

}  // namespace tivrak
