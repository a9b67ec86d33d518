// The activation request's retries and the wait for its end, on virtual time.
#include <gtest/gtest.h>

#include "apiclient/clientlists/clientlists.h"
#include "apiclient/frame/double.h"
#include "provider/core/log/log.h"
#include "provider/products/clientlists/clientlists.h"

// The client's own namespace, where the table's record names resolve.
namespace tivrak::apiclient::clientlists::testing {
// Gets its members from the .def file, expanded once per operation with the macro set here. The
// tests below need just one of them, the hook onGetActivation, which they replace to script what a
// read answers.
class Double final : public ClientLists {
 public:
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/clientlists/operations.def"
};
}  // namespace tivrak::apiclient::clientlists::testing

namespace tivrak::provider::products::clientlists {
namespace {

namespace cl = apiclient::clientlists;
using std::chrono::minutes;
using std::chrono::seconds;

// An API answer as an error. Type and Detail stay empty, which is why the wait's message further
// down ends in "Type: ; Detail: ".
Error API(int status) {
  cl::Error e;
  e.StatusCode = status;
  e.Title = "Refused";
  return Error::FromRecord(e);
}

class Steps : public ::testing::Test {
 protected:
  // Answers attempt n with answers[n]. The index is not clamped, so `answers` must hold one entry
  // for each attempt the settings let through.
  Status RunRetry(const Context& ctx, std::vector<Status> answers, const ActivationSettings& settings = {}) {
    calls_ = 0;
    return Retry(ctx, *log::Get(), "CreateActivation", settings, [&](const Context&) {
      return answers[static_cast<size_t>(calls_++)];
    });
  }
  Result<cl::GetActivationResponse> RunWait(const Context& ctx, std::vector<std::string> statuses) {
    calls_ = 0;
    // The hook outlives this call inside client_, so it keeps its own copy of `statuses`.
    client_.onGetActivation = [&, statuses](const Context&, cl::GetActivationRequest req) -> Result<cl::GetActivationResponse> {
      EXPECT_EQ(req.ActivationID, 7);
      cl::GetActivationResponse r;
      // Past the end the last status repeats: one PENDING_ACTIVATION serves a whole wait. The list
      // must not be empty.
      r.ActivationStatus = statuses[std::min(static_cast<size_t>(calls_++), statuses.size() - 1)];
      return r;
    };
    return WaitForActivation(ctx, client_, 7, "ACTIVE", {});
  }

  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
  cl::testing::Double client_;
  int calls_ = 0;
};

TEST_F(Steps, OnlyInternalErrorsAndFailuresWithoutAnAnswerAreTriedAgain) {
  EXPECT_TRUE(RunRetry(ctx_, {API(500), Ok()}).ok());
  EXPECT_EQ(calls_, 2);
  EXPECT_EQ(clock_->Slept(), seconds(3));

  // One answer each: a 503 counts as an answer too, although it is a server error, and ends the
  // request at the first attempt.
  for (int status : {503, 409, 400}) {
    Status st = RunRetry(ctx_, {API(status)});
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(As<cl::Error>(st.error())->StatusCode, status);
    EXPECT_EQ(calls_, 1) << status;
  }

  // The clock adds up over the whole test, so the 3 s slept above are taken off below.
  const Duration before = clock_->Slept();
  Status st = RunRetry(ctx_, {Error::New("reset 1"), Error::New("reset 2"), Error::New("reset 3")});
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "reset 3") << "the last error";
  EXPECT_EQ(calls_, 3);
  // Three attempts have two pauses between them, 3 s and 9 s; none follows the last.
  EXPECT_EQ(clock_->Slept() - before, seconds(3 + 9));
}

TEST_F(Steps, TheRetriesShareOneTimeLimit) {
  ActivationSettings slow;
  slow.retry_base_delay = seconds(30);  // 30 s, then 90 s: past the 45 s limit
  Status st = RunRetry(ctx_, {Error::New("a"), Error::New("b"), Error::New("c")}, slow);
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(Is(st.error(), ErrDeadlineExceeded())) << st.error();
  // The second attempt goes out at 30 s; the third would be due at 120 s, so the limit at 45 s
  // ends the pause before it.
  EXPECT_EQ(calls_, 2);

  auto stopped = ctx_.WithCancel();
  stopped.cancel();
  st = RunRetry(stopped.ctx, {Ok()});
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(Is(st.error(), ErrCanceled()));
  EXPECT_EQ(calls_, 0) << "nothing is sent once the context has ended";
}

TEST_F(Steps, TheWaitReadsAfterEachIntervalUntilTheStatusComes) {
  auto done = RunWait(ctx_, {"ACTIVE"});
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(clock_->Slept(), seconds(30)) << "never a read at once";

  done = RunWait(ctx_, {"PENDING_ACTIVATION", "PENDING_ACTIVATION", "ACTIVE"});
  ASSERT_TRUE(done.ok());
  EXPECT_EQ(calls_, 3);

  done = RunWait(ctx_, {"PENDING_ACTIVATION", "FAILED"});
  ASSERT_FALSE(done.ok());
  EXPECT_TRUE(done.error() == ErrActivationFailed);

  done = RunWait(ctx_, {"PENDING_ACTIVATION"});
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().Message(), "activation polling timed out for activation ID: 7");
  // Pauses end at 30 s, 60 s and so on; the 59th read is at 29 min 30 s, and the 60th pause meets
  // the limit at 30 min.
  EXPECT_EQ(calls_, 59) << "30 minutes of 30-second pauses, the last one cut by the limit";

  auto stopped = ctx_.WithCancel();
  stopped.cancel();
  done = RunWait(stopped.ctx, {"ACTIVE"});
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().Message(), "activation context terminated: context canceled");
  EXPECT_TRUE(Is(done.error(), ErrCanceled()));

  // Takes the place of the hook that RunWait left behind. A failing read ends the wait at once
  // here.
  client_.onGetActivation = [](const Context&, cl::GetActivationRequest) -> Result<cl::GetActivationResponse> {
    return API(403);
  };
  done = WaitForActivation(ctx_, client_, 7, "ACTIVE", {});
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().Message(), "polling activation failed: Title: Refused; Type: ; Detail: ");
}

// A read that the stop or the limit cuts short ends the wait as one that found it pausing.
TEST_F(Steps, AReadCutShortEndsTheWaitAsAPauseWould) {
  struct Case {
    const char* name;
    bool deadline;
    const char* want;
  };
  for (const Case& c : {Case{"stop", false, "activation context terminated: context canceled"},
                        Case{"limit", true, "activation polling timed out for activation ID: 7"}}) {
    SCOPED_TRACE(c.name);
    // A context for each case, so the stop of the first does not reach the second.
    auto stoppable = ctx_.WithCancel();
    // The read fails with the same text in both cases, even where the limit passed. The wait must
    // therefore look at what ended, not at the error it was given.
    client_.onGetActivation = [&](const Context&, cl::GetActivationRequest) -> Result<cl::GetActivationResponse> {
      if (c.deadline) {
        clock_->Advance(minutes(30));
      } else {
        stoppable.cancel();
      }
      return Error::New("get activation request failed: request failed: context canceled");
    };
    auto done = WaitForActivation(stoppable.ctx, client_, 7, "ACTIVE", {});
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().Message(), c.want);
  }
}

}  // namespace
}  // namespace tivrak::provider::products::clientlists
