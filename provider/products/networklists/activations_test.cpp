// The activation steps on virtual time: retries of the request, the lock around it, and polling.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "apiclient/networklists/networklists.h"
#include "apiclient/frame/double.h"
#include "provider/products/networklists/networklists.h"
#include "testing/clock/wait_clock.h"

// The client's own namespace, where the table's record names resolve.
namespace tivrak::apiclient::networklists::testing {
// The operation table is expanded with the double's macro in place of TIVRAK_OP. The tests below
// script the platform through the hooks onCreateActivations and onGetActivation, so no request
// leaves the process.
class Double final : public NetworkList {
 public:
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/networklists/operations.def"
};
}  // namespace tivrak::apiclient::networklists::testing

namespace tivrak::provider::products::networklists {
namespace {

namespace nl = apiclient::networklists;
using nl::testing::Double;
using std::chrono::seconds;

// Wraps an nl::Error record, which Retryable looks for with As. The status then decides: 409, 422
// and 500 upwards are tried again, while 400, 403 or 404 ends the request or the poll.
Error API(int status, std::string title = "Refused") {
  nl::Error e;
  e.StatusCode = status;
  e.Title = std::move(title);
  return Error::FromRecord(e);
}

// RequestActivation hands this answer back without looking at its status, so the pending default
// does not matter to the retry tests.
nl::CreateActivationsResponse Activation(int64_t id, std::string status = "PENDING_ACTIVATION") {
  nl::CreateActivationsResponse r;
  r.ActivationID = id;
  r.ActivationStatus = std::move(status);
  return r;
}

// The ID matches the 9 that the polling tests pass in. PollActivation takes only the status from
// an answer and keeps asking for the ID it was given.
nl::GetActivationResponse Answer(std::string status) {
  nl::GetActivationResponse r;
  r.ActivationID = 9;
  r.ActivationStatus = std::move(status);
  return r;
}

// The expected sums rest on these defaults: a first retry pause of 10 s, a retry cap of 300 s and
// a polling floor of 60 s. Changing a default means working the sums out again.
const ActivationSettings kSettings{};

// GoogleTest builds a new fixture for each test, so the clock and calls_ start afresh there.
// Within one test the slept time adds up over all calls on clock_, and a test that runs several
// scripts resets calls_ itself.
class Steps : public ::testing::Test {
 protected:
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
  Double client_;
  int calls_ = 0;
};

TEST_F(Steps, RetryableRefusalsArePausedWithDoublingCappedWaits) {
  // Seven refusals lead to eight calls and seven pauses. After 160 s the doubling gives 320 s,
  // which the cap cuts to 300 s; the next doubling, to 600 s, is cut the same way.
  const std::vector<int> refusals = {409, 422, 500, 503, 409, 500, 409};
  client_.onCreateActivations = [&](const Context&, nl::CreateActivationsRequest) -> Result<nl::CreateActivationsResponse> {
    const int n = calls_++;
    if (n < static_cast<int>(refusals.size())) return API(refusals[static_cast<size_t>(n)]);
    return Activation(5);
  };
  auto got = RequestActivation(ctx_, client_, {}, kSettings);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->ActivationID, 5);
  EXPECT_EQ(calls_, 8);
  EXPECT_EQ(clock_->Slept(), seconds(10 + 20 + 40 + 80 + 160 + 300 + 300));
}

TEST_F(Steps, OtherFailuresEndTheRequestAtOnce) {
  // The first two carry an API record whose status is not retryable. The third carries none, so
  // Retryable finds nothing to judge and answers false.
  for (const Error& err : {API(400, "Bad"), API(404), Error::New("connection refused")}) {
    calls_ = 0;
    client_.onCreateActivations = [&](const Context&, nl::CreateActivationsRequest) -> Result<nl::CreateActivationsResponse> {
      ++calls_;
      return err;
    };
    auto got = RequestActivation(ctx_, client_, {}, kSettings);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message(), "create activation failed: " + err.Message());
    EXPECT_EQ(calls_, 1);
  }
  // Checked after the loop because the clock adds up: zero here means that none of the three
  // errors led to a pause.
  EXPECT_EQ(clock_->Slept(), Duration(0));
}

TEST_F(Steps, TheContextEndsTheRetries) {
  client_.onCreateActivations = [&](const Context&, nl::CreateActivationsRequest) -> Result<nl::CreateActivationsResponse> {
    ++calls_;
    return API(503);
  };
  auto bounded = ctx_.WithTimeout(seconds(25));
  auto got = RequestActivation(bounded.ctx, client_, {}, kSettings);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "activation context terminated: context deadline exceeded");
  EXPECT_EQ(calls_, 2) << "at 0 s and 10 s; the next pause would pass the deadline";

  auto stopped = ctx_.WithCancel();
  stopped.cancel();
  // The context is looked at only in the pause, so even a cancelled one sends a request first.
  // That request gets the 503, and the Sleep after it reports the cancellation.
  got = RequestActivation(stopped.ctx, client_, {}, kSettings);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "activation context terminated: context canceled");
}

TEST_F(Steps, AnActivationWhoseStatusCannotBeReadIsKeptNotRepeated) {
  client_.onCreateActivations = [&](const Context&, nl::CreateActivationsRequest) -> Result<nl::CreateActivationsResponse> {
    ++calls_;
    // RequestActivation looks for this record before it asks whether the error is retryable. In
    // the other order the 503 inside could lead to a second activation.
    return Error::FromRecord(nl::ActivationRequested(77, API(503)));
  };
  auto got = RequestActivation(ctx_, client_, {}, kSettings);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->ActivationID, 77);
  // Only the ID is filled in on this path. Activate reads the status with GetActivation before it
  // polls, so the empty one never decides whether to wait.
  EXPECT_EQ(got->ActivationStatus, "");
  EXPECT_EQ(calls_, 1);
}

TEST_F(Steps, OneListsPauseDoesNotHoldUpAnotherListsRequest) {
  auto gate = std::make_shared<tivrak::testing::WaitClock>();
  // Atomic because the hook runs on both threads. The && below tests the ID first, so B's request
  // is not counted.
  std::atomic<int> a_calls{0};
  client_.onCreateActivations = [&](const Context&, nl::CreateActivationsRequest req) -> Result<nl::CreateActivationsResponse> {
    if (req.UniqueID == "A" && a_calls++ == 0) return API(409);
    return Activation(req.UniqueID == "A" ? 1 : 2);
  };
  nl::CreateActivationsRequest a, b;
  a.UniqueID = "A";
  b.UniqueID = "B";
  auto first = std::async(std::launch::async,
                          [&] { return RequestActivation(Context::WithClock(gate), client_, a, kSettings); });
  // Without this wait B might go out before A was refused, and the test would show nothing about
  // the pause.
  const bool pausing = gate->AwaitHeld();  // A is pausing after its refusal
  // B's request goes out and is answered while A's pause is still held (were B to wait for it,
  // this would never return).
  auto second = RequestActivation(ctx_, client_, b, kSettings);
  EXPECT_EQ(gate->Held(), 1u) << "A is still pausing";
  // The gate opens before the first ASSERT. A failed ASSERT returns from the test, and the
  // destructor of a std::async future waits for its thread, which would still be held in the
  // pause.
  gate->Pass();
  ASSERT_TRUE(pausing);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second->ActivationID, 2);
  auto a_result = first.get();
  ASSERT_TRUE(a_result.ok());
  EXPECT_EQ(a_result->ActivationID, 1);
  EXPECT_EQ(a_calls.load(), 2);
}

TEST_F(Steps, PollingWaitsAtLeastTheFloorAndStopsWhenActivated) {
  // The poll pauses before each read: 60 s, still pending, 60 s, activated. That makes the 120 s
  // expected below.
  std::vector<Result<nl::GetActivationResponse>> answers = {Answer("PENDING_ACTIVATION"), Answer("ACTIVATED")};
  client_.onGetActivation = [&](const Context&, nl::GetActivationRequest req) -> Result<nl::GetActivationResponse> {
    EXPECT_EQ(req.ActivationID, 9);
    return answers[static_cast<size_t>(calls_++)];
  };
  ActivationSettings short_interval;
  short_interval.poll_interval = seconds(1);
  ASSERT_TRUE(PollActivation(ctx_, client_, "PENDING_ACTIVATION", 9, short_interval).ok());
  EXPECT_EQ(clock_->Slept(), seconds(120)) << "60 s pauses, not 1 s";

  // Reset so the count is this poll's own. It stays at 0, so the one-answer script further down is
  // read from its start as well.
  calls_ = 0;
  ASSERT_TRUE(PollActivation(ctx_, client_, "ACTIVATED", 9, kSettings).ok());
  EXPECT_EQ(calls_, 0) << "already active: no pause, no read";

  ActivationSettings long_interval;
  long_interval.poll_interval = seconds(90);
  answers = {Answer("ACTIVATED")};
  // The clock already stands at 120 s from the first poll, so only the difference counts. An
  // interval of 90 s lies above the floor and is kept as it is.
  const Duration before = clock_->Slept();
  ASSERT_TRUE(PollActivation(ctx_, client_, "PENDING_ACTIVATION", 9, long_interval).ok());
  EXPECT_EQ(clock_->Slept() - before, seconds(90));
}

TEST_F(Steps, PollingToleratesFiveRetryableFailuresInARow) {
  auto run = [&](std::vector<Result<nl::GetActivationResponse>> answers) {
    calls_ = 0;
    // The script is captured by copy because the hook stays in client_ after run returns, when the
    // parameter is gone. Each script must end in an answer that stops the poll, or the index would
    // run past its end.
    client_.onGetActivation = [&, answers](const Context&, nl::GetActivationRequest) {
      return answers[static_cast<size_t>(calls_++)];
    };
    return PollActivation(ctx_, client_, "PENDING_ACTIVATION", 9, kSettings);
  };
  using R = Result<nl::GetActivationResponse>;
  const R busy = API(503), ok = Answer("ACTIVATED"), pending = Answer("PENDING_ACTIVATION");
  EXPECT_TRUE(run({busy, busy, busy, busy, busy, ok}).ok());
  EXPECT_TRUE(run({busy, busy, busy, busy, busy, pending, busy, busy, busy, busy, busy, ok}).ok())
      << "a success in between starts the count again";
  // The limit is tested after counting: the fifth failure gives 5 > 5 and the poll goes on, the
  // sixth gives 6 > 5 and ends it, hence the 6 in the message.
  Status six = run({busy, busy, busy, busy, busy, busy});
  ASSERT_FALSE(six.ok());
  EXPECT_EQ(six.error().Message(), "reached max number of 5xx retries: 6");

  // An API error that is not retryable comes back from the poll unwrapped, whereas
  // RequestActivation puts its own prefix before the message.
  const Error forbidden = API(403);
  Status refused = run({R(forbidden)});
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error() == forbidden) << "returned as it is";

  // This error has no record at all, so TypeName answers with the plain class name, which the
  // message then shows.
  Status transport = run({R(Error::New("getactivation request failed: connection reset"))});
  ASSERT_FALSE(transport.ok());
  EXPECT_EQ(transport.error().Message(),
            "error has unexpected type: tivrak::Error: getactivation request failed: connection reset");

  // The pause precedes the read, so a cancelled context ends the poll there and the hook left from
  // the last run is not called.
  auto stopped = ctx_.WithCancel();
  stopped.cancel();
  Status cancelled = PollActivation(stopped.ctx, client_, "PENDING_ACTIVATION", 9, kSettings);
  ASSERT_FALSE(cancelled.ok());
  EXPECT_EQ(cancelled.error().Message(), "activation context terminated: context canceled");

  // A read that the stop cuts short reads as a stop in the pause, not as the read's own failure.
  auto cut = ctx_.WithCancel();
  // The pause succeeds, since the cancellation comes only during the read. The error has no API
  // record, so PollActivation must check the context before the error's type; otherwise this would
  // be reported as an unexpected type.
  client_.onGetActivation = [&](const Context&, nl::GetActivationRequest) -> R {
    cut.cancel();
    return R(Error::New("getactivation request failed: context canceled"));
  };
  Status in_flight = PollActivation(cut.ctx, client_, "PENDING_ACTIVATION", 9, kSettings);
  ASSERT_FALSE(in_flight.ok());
  EXPECT_EQ(in_flight.error().Message(), "activation context terminated: context canceled");
}

}  // namespace
}  // namespace tivrak::provider::products::networklists
