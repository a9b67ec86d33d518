/*
 * Drives a WaitClock through the sleeps of contexts built on it. The tests of held waits start the
 * sleep on another thread, block in AwaitHeld until the clock holds it, and then end it by a
 * cancel, Advance or Pass. They collect the sleeper's result before reading the counts or the
 * time. The last test leaves out AwaitHeld on purpose, so that the wait and the advance race.
 */
#include "testing/clock/wait_clock.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "base/context.h"

namespace tivrak::testing {
namespace {

using namespace std::chrono_literals;

TEST(WaitClock, AHeldWaitEndsByItsContextAndTimeStandsStill) {
  auto clock = std::make_shared<WaitClock>();
  const TimePoint start = clock->Now();
  auto [ctx, cancel] = Context::WithClock(clock).WithCancel();
  // `ctx` is a structured binding, which a C++17 lambda cannot capture by name, hence the copy
  // `c`.
  auto slept = std::async(std::launch::async, [&, c = ctx] { return c.Sleep(1h); });
  ASSERT_TRUE(clock->AwaitHeld());
  EXPECT_EQ(clock->Held(), 1u);
  cancel();
  Status st = slept.get();
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error(), ErrCanceled());
  EXPECT_EQ(clock->Held(), 0u);
  EXPECT_EQ(clock->Now(), start);
}

TEST(WaitClock, AdvancePassesTheWaitsItReachesOnly) {
  auto clock = std::make_shared<WaitClock>();
  const Context ctx = Context::WithClock(clock);
  auto short_wait = std::async(std::launch::async, [&] { return ctx.Sleep(10s); });
  auto long_wait = std::async(std::launch::async, [&] { return ctx.Sleep(20s); });
  // Both must be held before time moves; a sleep begun later would count its 20 s from the new
  // time.
  ASSERT_TRUE(clock->AwaitHeld(2));
  clock->Advance(15s);
  EXPECT_TRUE(short_wait.get().ok());
  EXPECT_EQ(clock->Held(), 1u) << "the 20 s wait is not reached";
  // 15 s + 5 s lands exactly on the second end, and an end equal to the current time counts as
  // reached.
  clock->Advance(5s);
  EXPECT_TRUE(long_wait.get().ok());
  EXPECT_EQ(clock->Waits(), 2u);
}

TEST(WaitClock, ADeadlineReachedByAdvanceEndsTheWait) {
  auto clock = std::make_shared<WaitClock>();
  auto [ctx, cancel] = Context::WithClock(clock).WithTimeout(30s);
  auto slept = std::async(std::launch::async, [&, c = ctx] { return c.Sleep(1h); });
  ASSERT_TRUE(clock->AwaitHeld());
  // The sleep's own end is still 59 min 30 s away, so only the deadline can end it.
  clock->Advance(30s);
  Status st = slept.get();
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error(), ErrDeadlineExceeded());
  cancel();
}

TEST(WaitClock, PassedWaitsMoveTheTimeAtOnce) {
  auto clock = std::make_shared<WaitClock>();
  const TimePoint start = clock->Now();
  const Context ctx = Context::WithClock(clock);
  EXPECT_TRUE(ctx.Sleep(0s).ok()) << "a wait already over is not held";
  EXPECT_EQ(clock->Waits(), 0u);
  auto held = std::async(std::launch::async, [&] { return ctx.Sleep(1min); });
  ASSERT_TRUE(clock->AwaitHeld());
  clock->Pass();
  EXPECT_TRUE(held.get().ok());
  EXPECT_EQ(clock->Now(), start + 1min) << "the held wait passed at its end";
  EXPECT_TRUE(ctx.Sleep(2h).ok());
  EXPECT_EQ(clock->Now(), start + 1min + 2h);
  auto [bounded, cancel] = ctx.WithTimeout(5min);
  Status st = bounded.Sleep(1h);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error(), ErrDeadlineExceeded());
  EXPECT_EQ(clock->Now(), start + 1min + 2h + 5min);
  // The held minute, the 2 h and the bounded sleep count; the 0 s sleep returned before the
  // counter.
  EXPECT_EQ(clock->Waits(), 3u);
  cancel();
}

// An advance racing the start of a wait: the wait passes whichever comes first (a lost wake-up
// would leave the join hanging).
TEST(WaitClock, NoWakeUpIsLostToARacingAdvance) {
  auto clock = std::make_shared<WaitClock>();
  const Context ctx = Context::WithClock(clock);
  for (int i = 0; i < 200; ++i) {
    // Fixed before the thread starts, so an advance that comes first leaves the wait already over,
    // and one that comes second wakes it.
    const TimePoint end = clock->Now() + 1s;
    std::thread sleeper([&] { EXPECT_TRUE(ctx.SleepUntil(end).ok()); });
    clock->Advance(1s);
    sleeper.join();
  }
  EXPECT_EQ(clock->Held(), 0u);
}

}  // namespace
}  // namespace tivrak::testing
