#include "base/context.h"

#include <gtest/gtest.h>

#include <thread>

namespace tivrak {
namespace {

using namespace std::chrono_literals;

TEST(ContextTest, CancelReachesChildrenAndEndsTheirWaits) {
  auto root = Context::Background().WithCancel();
  auto child = root.ctx.WithTimeout(1h);
  Context valued = child.ctx.WithValue(std::make_shared<const int>(5));
  std::thread t([&] { std::this_thread::sleep_for(20ms); root.cancel(); });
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

TEST(ContextTest, ChildOfEndedContextStartsEnded) {
  auto root = Context::Background().WithCancel();
  root.cancel();
  auto child = root.ctx.WithCancel();
  EXPECT_EQ(child.ctx.Err(), ErrCanceled());
}

}  // namespace
}  // namespace tivrak
