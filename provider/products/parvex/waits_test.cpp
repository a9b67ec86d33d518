// The deletion and activation waits on a fake clock: the intervals of the resources, their
// limits, and a stop from the host.
#include "provider/products/parvex/waits.h"

#include <gtest/gtest.h>

#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::parvex {
namespace {

using namespace std::chrono_literals;
namespace api = apiclient::parvex;
namespace fp = tivrak::testing::fakeplatform;
namespace framework = tfplugin::framework;

// The 5 in the path is the ID the tests pass to the waits; a different ID would not reach this
// handler.
constexpr const char* kPath = "/parvex/v1/configurations/5";
constexpr const char* kNotFound = R"({"type":"/parvex/error-types/not-found","status":404,"title":"Not Found"})";

// Serves scripted statuses to a real client over the fake platform. A test sets the script with
// Reads(), builds a context on `clock_` and an Op on `diags_`, runs one wait, then checks the
// reads made, the time slept and the first diagnostic.
class WaitTest : public ::testing::Test {
 protected:
  WaitTest() : client_(api::Client(platform_.session)) {
    platform_.fp.Handle("GET", kPath, [this](const fp::RecordedRequest&) {
      // The index stops at the last entry: with two statuses the third read takes min(2, 1) = 1.
      // The list must not be empty, since size() - 1 would wrap around. `reads_` is already raised
      // when the next line runs.
      const std::string s = statuses_[std::min(reads_++, statuses_.size() - 1)];
      // Fires while the read is being answered, before the reply goes back, so with `stop_after_`
      // at 3 the wait still receives its third answer, on a context that has already ended.
      if (reads_ == stop_after_ && stop_) stop_();
      if (s.empty()) return fp::Reply(404, kNotFound);
      if (s == "500") return fp::Reply(500, R"({"title":"Internal","status":500})");
      return fp::Reply(200, R"({"configId":5,"status":")" + s + R"("})");
    });
  }
  // Answers the reads in turn with these statuses ("" for not found, "500" for a server error),
  // the last one for good.
  void Reads(std::vector<std::string> statuses) { statuses_ = std::move(statuses); }
  // Shows the first diagnostic only, which is why tests that run several waits clear `diags_` in
  // between.
  std::string Error() const { return diags_.empty() ? "" : diags_.front().summary + ": " + diags_.front().detail; }

  tivrak::testing::apitest::Platform platform_;
  std::unique_ptr<api::Parvex> client_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  framework::Diagnostics diags_;
  std::vector<std::string> statuses_{""};
  size_t reads_ = 0;
  // Zero means no stop, because `reads_` is at least 1 when the handler compares them.
  size_t stop_after_ = 0;
  std::function<void()> stop_;
};

TEST_F(WaitTest, DeletionWaitsThroughAnyAnswerUntilNotFound) {
  Reads({"DELETE_IN_PROGRESS", "500", "ACTIVE", ""});
  auto [ctx, cancel] = Context::WithClock(clock_).WithTimeout(120min);
  typed::Op op(ctx, &diags_, nullptr, nullptr, nullptr);
  EXPECT_TRUE(WaitForDeletion(op, ctx, *client_, 5, 30s).ok()) << Error();
  cancel();
  EXPECT_EQ(reads_, 4u) << "the first read at once, a server error waits again";
  // Four reads have three pauses between them: 3 x 30s = 90s.
  EXPECT_EQ(clock_->Slept(), 90s);
}

TEST_F(WaitTest, DeletionEndsAtItsLimitOrAStop) {
  Reads({"DELETE_IN_PROGRESS"});
  {
    auto [ctx, cancel] = Context::WithClock(clock_).WithTimeout(120min);
    typed::Op op(ctx, &diags_, nullptr, nullptr, nullptr);
    EXPECT_FALSE(WaitForDeletion(op, ctx, *client_, 5, 30s).ok());
    cancel();
    EXPECT_EQ(Error(), "Deletion Terminated: context terminated the wait for deletion to finish");
    // The status never changes, so the wait sleeps right up to the 120 minute limit and no
    // further.
    EXPECT_EQ(clock_->Slept(), 120min);
  }
  // The second half starts over: old diagnostics would satisfy Error() by themselves, and `reads_`
  // drives both the script and the stop.
  diags_ = {};
  reads_ = 0;
  auto [ctx, stop] = Context::WithClock(clock_).WithTimeout(120min);
  stop_ = stop;
  stop_after_ = 3;
  typed::Op op(ctx, &diags_, nullptr, nullptr, nullptr);
  EXPECT_FALSE(WaitForDeletion(op, ctx, *client_, 5, 30s).ok());
  EXPECT_EQ(reads_, 3u) << "no read after the stop";
  EXPECT_EQ(Error(), "Deletion Terminated: context terminated the wait for deletion to finish");
}

TEST_F(WaitTest, ActivationPollsEveryMinuteUntilActive) {
  Reads({"IN_PROGRESS", "IN_PROGRESS", "ACTIVE"});
  auto [ctx, cancel] = Context::WithClock(clock_).WithTimeout(240min);
  typed::Op op(ctx, &diags_, nullptr, nullptr, nullptr);
  EXPECT_TRUE(WaitForActivation(op, ctx, *client_, 5, 1min).ok()) << Error();
  cancel();
  EXPECT_EQ(reads_, 3u);
  // Three reads, two pauses of one minute; nothing is slept after the read that finds "ACTIVE".
  EXPECT_EQ(clock_->Slept(), 2min);
}

TEST_F(WaitTest, ActivationEndsOnAFailedReadItsLimitOrAStop) {
  struct Row {
    std::string name;
    std::vector<std::string> reads;
    bool stop;
    std::string error;
    Duration slept;
  };
  // In the first row the second read, one minute in, gets a 404: not found is a failure here,
  // though it is success for a deletion. The second row sleeps out the whole limit. The third is
  // cancelled before the wait starts, so it never pauses.
  const std::vector<Row> rows = {
      {"a failed read", {"IN_PROGRESS", ""}, false, "could not read Config from API: get configuration", 1min},
      {"the limit", {"IN_PROGRESS"}, false, "Reached Activation Timeout: context deadline exceeded", 240min},
      {"a stop", {"IN_PROGRESS"}, true, "Reached Activation Timeout: context canceled", 0s},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    diags_ = {};
    reads_ = 0;
    // A new clock for each row makes the time slept count from zero.
    clock_ = std::make_shared<FakeClock>();
    Reads(r.reads);
    auto [ctx, cancel] = Context::WithClock(clock_).WithTimeout(240min);
    if (r.stop) cancel();
    typed::Op op(ctx, &diags_, nullptr, nullptr, nullptr);
    EXPECT_FALSE(WaitForActivation(op, ctx, *client_, 5, 1min).ok());
    cancel();
    // Compares only the beginning, so a row can leave out the rest of a read error's text.
    EXPECT_EQ(Error().substr(0, r.error.size()), r.error);
    EXPECT_EQ(clock_->Slept(), r.slept);
  }

  // A stop that cuts the second read short ends the wait as a stop in the pause does.
  diags_ = {};
  reads_ = 0;
  // Without the stop, the "500" would be reported as "could not read Config from API".
  Reads({"IN_PROGRESS", "500"});
  auto [ctx, stop] = Context::WithClock(clock_).WithTimeout(240min);
  stop_ = stop;
  stop_after_ = 2;
  // The Op shares the stopped context, so by the time the 500 arrives op.ctx is done, the read
  // error is not recorded, and the message comes from the context instead.
  typed::Op op(ctx, &diags_, nullptr, nullptr, nullptr);
  EXPECT_FALSE(WaitForActivation(op, ctx, *client_, 5, 1min).ok());
  EXPECT_EQ(Error(), "Reached Activation Timeout: context canceled");
  EXPECT_EQ(reads_, 2u);
}

}  // namespace
}  // namespace tivrak::provider::products::parvex
