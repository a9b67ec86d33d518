// The start of an activation or deactivation: which failures are tried again, the growing waits
// between tries, and the end of the wait at a deadline or a stop, all on virtual time.
#include <gtest/gtest.h>

#include "base/clock.h"
#include "provider/products/apidefinitions/apidefinitions.h"

namespace tivrak::provider::products::apidefinitions {
namespace {

// Wraps the record in another error, as a client would, so the cases also prove that the retry
// test sees through the wrapping.
Error APIError(int status) {
  api::Error e;
  e.Status = status;
  return Errorf("activate version: {}", Error::FromRecord(e));
}

// A call that fails with `status` `failures` times, then succeeds.
std::function<Status()> Failing(int failures, int status, int* calls) {
  // The lambda copies the pointer, not the count, so the test sees each call. With failures at 2,
  // calls 1 and 2 fail and call 3 succeeds.
  return [=]() -> Status {
    if ((*calls)++ < failures) return APIError(status);
    return Ok();
  };
}

TEST(StartWithRetriesTest, ServerErrorsAreTriedAgainAfterDoublingWaits) {
  struct C {
    std::string name;
    int failures, status;
    bool ok;
    int calls;
    Duration slept;
  };
  using std::chrono::seconds;
  // In the capped case nine failures cause nine waits: 5 to 160 s add up to 315 s, and three of
  // 300 s make 1215 s, before the tenth call succeeds.
  const std::vector<C> cases = {
      {"at once", 0, 503, true, 1, seconds(0)},
      {"two 503 answers: 5 s, then 10 s", 2, 503, true, 3, seconds(15)},
      {"capped at 300 s", 9, 500, true, 10, seconds(5 + 10 + 20 + 40 + 80 + 160 + 300 + 300 + 300)},
      {"a 400 ends at once", 3, 400, false, 1, seconds(0)},
      {"a 499 ends at once", 3, 499, false, 1, seconds(0)},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    // A new clock for each case keeps the slept time of one from adding to the next.
    auto clock = std::make_shared<FakeClock>();
    int calls = 0;
    Status st = StartWithRetries(Context::WithClock(clock), Failing(c.failures, c.status, &calls), seconds(5),
                                 "activation");
    EXPECT_EQ(st.ok(), c.ok);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(clock->Slept(), c.slept);
    if (!c.ok) {
      // Searching backwards from position 0 can match only at the start, so this checks a prefix.
      EXPECT_EQ(st.error().Message().rfind("activation failed: activate version: API error: ", 0), 0u) << st.error();
      EXPECT_EQ(As<api::Error>(st.error()), nullptr) << "the cause is kept as text";
    }
  }
  int calls = 0;
  // This error holds no api::Error, so it must end the start on the first call even though it has
  // no status to judge.
  Status other = StartWithRetries(Context::WithClock(std::make_shared<FakeClock>()),
                                  [&]() -> Status { return ++calls, Error::New("connection refused"); },
                                  std::chrono::seconds(5), "deactivation");
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.error().Message(), "deactivation failed: connection refused");
  EXPECT_EQ(calls, 1) << "only the platform's server errors are retried";
}

TEST(StartWithRetriesTest, ADeadlineOrAStopEndsTheWaits) {
  auto clock = std::make_shared<FakeClock>();
  // The tries fall at 0 s and 5 s. The following wait of 10 s would end at 15 s, past the 12 s
  // deadline.
  auto timed = Context::WithClock(clock).WithTimeout(std::chrono::seconds(12));
  int calls = 0;
  // A thousand failures are far more than the deadline allows, so success cannot be what ends the
  // loop.
  Status st = StartWithRetries(timed.ctx, Failing(1000, 503, &calls), std::chrono::seconds(5), "activation");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message().rfind("activation context terminated: ", 0), 0u) << st.error();
  EXPECT_EQ(calls, 2) << "tries at 0 s and 5 s; the next wait passes the deadline";

  auto stopped = Context::WithClock(std::make_shared<FakeClock>()).WithCancel();
  calls = 0;
  st = StartWithRetries(
      stopped.ctx,
      [&]() -> Status {
        ++calls;
        // Cancelling inside the call while answering 503 shows that the wait, not the kind of
        // error, ends the loop: a 503 alone would be tried again.
        stopped.cancel();
        return APIError(503);
      },
      std::chrono::seconds(5), "deactivation");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message().rfind("deactivation context terminated: ", 0), 0u) << st.error();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tivrak::provider::products::apidefinitions
