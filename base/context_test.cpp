#include "base/context.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/request_counts.h"

namespace tivrak {
namespace {

using namespace std::chrono_literals;

// The real clock, saying when a wait has begun on it.
class SignallingClock final : public Clock {
 public:
  TimePoint Now() const override { return RealClock()->Now(); }
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, TimePoint until,
                 const std::function<bool()>& wake) const override {
    {
      std::lock_guard<std::mutex> g(mu_);
      waiting_ = true;
    }
    waiting_cv_.notify_all();
    RealClock()->WaitUntil(lock, cv, until, wake);
  }
  void AwaitWaiting() const {
    std::unique_lock<std::mutex> g(mu_);
    waiting_cv_.wait(g, [&] { return waiting_; });
  }

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable waiting_cv_;
  mutable bool waiting_ = false;
};

TEST(ContextTest, CancelReachesChildrenAndEndsTheirWaits) {
  auto clock = std::make_shared<SignallingClock>();
  auto root = Context::WithClock(clock).WithCancel();
  auto child = root.ctx.WithTimeout(1h);
  Context valued = child.ctx.WithValue(std::make_shared<const int>(5));
  // The cancel comes once the hour's wait on the real clock has begun.
  std::thread t([&] {
    clock->AwaitWaiting();
    root.cancel();
  });
  Status s = valued.Sleep(1h);
  t.join();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), ErrCanceled());
  EXPECT_EQ(child.ctx.Err(), ErrCanceled());
  ASSERT_NE(valued.Value<int>(), nullptr);
  EXPECT_EQ(*valued.Value<int>(), 5);
  EXPECT_EQ(root.ctx.Value<int>(), nullptr);
}

TEST(ContextTest, DeadlineInVirtualTime) {
  auto clock = std::make_shared<FakeClock>();
  Context ctx = Context::WithClock(clock);
  auto limited = ctx.WithTimeout(10s);
  EXPECT_TRUE(limited.ctx.Sleep(4s).ok());
  EXPECT_EQ(clock->Slept(), Duration(4s));
  Status s = limited.ctx.Sleep(30s);  // the deadline comes first
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), ErrDeadlineExceeded());
  EXPECT_EQ(clock->Slept(), Duration(10s));
  EXPECT_FALSE(ctx.Done());
  // A child's deadline never extends its parent's.
  auto inner = limited.ctx.WithTimeout(1h);
  EXPECT_EQ(inner.ctx.Deadline(), limited.ctx.Deadline());
}

// A context that counts what a call asks (base/request_counts.h) counts each wait it ended, by its
// deadline or by a cancel, in its children too; a wait that ran its course is no end.
TEST(ContextTest, AWaitTheContextEndsIsCounted) {
  auto clock = std::make_shared<FakeClock>();
  auto counts = std::make_shared<RequestCounts>();
  auto limited = RequestCounts::Counting(Context::WithClock(clock), counts).WithTimeout(10s);
  EXPECT_TRUE(limited.ctx.Sleep(4s).ok());
  EXPECT_EQ(counts->ended(), 0);
  EXPECT_FALSE(limited.ctx.WithCancel().ctx.Sleep(30s).ok());
  EXPECT_EQ(counts->ended(), 1);
  limited.cancel();
  EXPECT_FALSE(limited.ctx.Sleep(1s).ok());
  EXPECT_EQ(counts->ended(), 2);
  RequestCounts::Denied(limited.ctx);
  EXPECT_EQ(counts->refused(), 1);
  EXPECT_EQ(counts->sent(), 0);
}

TEST(ContextTest, ChildOfEndedContextStartsEnded) {
  auto root = Context::Background().WithCancel();
  root.cancel();
  auto child = root.ctx.WithCancel();
  EXPECT_EQ(child.ctx.Err(), ErrCanceled());
}

}  // namespace
}  // namespace tivrak
