#include "base/request_counts.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <tuple>
#include <vector>

namespace tivrak {
namespace {

// An answer's status decides whether its request was refused: 400 or more, or no answer at all.
TEST(RequestCountsTest, AnAnswersStatusDecidesARefusal) {
  const struct {
    int status, answered, refused;
  } cases[] = {{200, 1, 0}, {204, 1, 0}, {399, 1, 0}, {400, 1, 1}, {404, 1, 1}, {503, 1, 1}, {0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    auto counts = std::make_shared<RequestCounts>();
    RequestCounts::Answered(RequestCounts::Counting(Context::Background(), counts), c.status);
    EXPECT_EQ(counts->sent(), 1);
    EXPECT_EQ(counts->answered(), c.answered);
    EXPECT_EQ(counts->refused(), c.refused);
    EXPECT_EQ(counts->invalid(), 0);
    EXPECT_EQ(counts->ended(), 0);
  }
}

// A count made within another (a step's within its call's) counts into both; the outer one also
// keeps what was counted beside the inner one.
TEST(RequestCountsTest, CountsNest) {
  auto call = std::make_shared<RequestCounts>(), step = std::make_shared<RequestCounts>();
  const Context outer = RequestCounts::Counting(Context::Background(), call);
  const Context inner = RequestCounts::Counting(outer.WithCancel().ctx, step);
  RequestCounts::Answered(inner, 200);
  RequestCounts::Answered(inner, 0);
  RequestCounts::Invalid(inner);
  RequestCounts::Answered(outer, 404);
  for (const auto& [name, a, sent, answered, refused, invalid] :
       {std::tuple{"the step", step, 2, 1, 1, 1}, std::tuple{"the call", call, 3, 2, 2, 1}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(a->sent(), sent);
    EXPECT_EQ(a->answered(), answered);
    EXPECT_EQ(a->refused(), refused);
    EXPECT_EQ(a->invalid(), invalid);
  }
}

// Steps counted side by side within one call count into the call, never into each other; a
// context that carries no count counts nothing.
TEST(RequestCountsTest, StepsSideBySideCountApart) {
  auto call = std::make_shared<RequestCounts>(), first = std::make_shared<RequestCounts>(),
       second = std::make_shared<RequestCounts>();
  const Context outer = RequestCounts::Counting(Context::Background(), call);
  const Context in_first = RequestCounts::Counting(outer, first);
  const Context in_second = RequestCounts::Counting(outer, second);
  RequestCounts::Answered(in_first, 200);
  RequestCounts::Denied(in_first);
  RequestCounts::Answered(in_second, 200);
  RequestCounts::Ended(in_second);
  RequestCounts::Answered(Context::Background(), 500);
  for (const auto& [name, a, sent, refused, ended] :
       {std::tuple{"the first", first, 1, 1, 0}, std::tuple{"the second", second, 1, 0, 1},
        std::tuple{"the call", call, 2, 1, 1}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(a->sent(), sent);
    EXPECT_EQ(a->refused(), refused);
    EXPECT_EQ(a->ended(), ended);
  }
}

// Calls that run at once each count their own requests, and the count they share counts all.
TEST(RequestCountsTest, CallsAtOnceLoseNoRequest) {
  constexpr int kCalls = 8, kRequests = 500;
  auto all = std::make_shared<RequestCounts>();
  const Context shared = RequestCounts::Counting(Context::Background(), all);
  std::vector<std::shared_ptr<RequestCounts>> own;
  std::vector<std::thread> calls;
  for (int i = 0; i < kCalls; ++i) {
    own.push_back(std::make_shared<RequestCounts>());
    calls.emplace_back([ctx = RequestCounts::Counting(shared, own.back())] {
      for (int r = 0; r < kRequests; ++r) RequestCounts::Answered(ctx, r % 2 == 0 ? 200 : 500);
    });
  }
  for (std::thread& t : calls) t.join();
  for (const auto& counts : own) {
    EXPECT_EQ(counts->sent(), kRequests);
    EXPECT_EQ(counts->refused(), kRequests / 2);
  }
  EXPECT_EQ(all->sent(), kCalls * kRequests);
  EXPECT_EQ(all->refused(), kCalls * kRequests / 2);
}

}  // namespace
}  // namespace tivrak
