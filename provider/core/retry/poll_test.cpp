/*
 * Exercises the polling loop and the scoped limit on a fake clock, so pauses and deadlines come
 * out as exact durations without real waiting. The fixture builds a root context that carries the
 * clock and a JSON logger writing to an in-memory sink. A polling test hands Poll a fetch lambda,
 * usually one that counts its calls, then compares the returned record and error, the time the
 * clock moved and, in some tests, the captured log lines. The last test leaves the loop aside and
 * checks how a limited child context ends.
 */
#include "provider/core/retry/poll.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <vector>

#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::retry {
namespace {

namespace hostlog = tfplugin::hostlog;
using std::chrono::seconds;

class CaptureSink : public hostlog::Sink {
 public:
  // Parsing on arrival makes malformed output fail at the write that caused it: json::parse throws
  // when the line is not one complete JSON value.
  void WriteLine(std::string_view line) override {
    std::lock_guard<std::mutex> g(mu_);
    lines_.push_back(nlohmann::json::parse(line));
  }
  // Hands out a copy made under the lock, so callers can walk the lines without holding it while
  // further lines arrive.
  std::vector<nlohmann::json> lines() {
    std::lock_guard<std::mutex> g(mu_);
    return lines_;
  }
  // Takes no lock itself, since lines() does: std::mutex is not recursive, and locking it around
  // that call would deadlock.
  std::vector<nlohmann::json> WithMessage(const std::string& m) {
    std::vector<nlohmann::json> out;
    for (auto& l : lines()) {
      // `l` refers to an element of the copy, so operator[] on a line without "@message" adds a
      // null there and leaves the stored lines alone. A null does not equal the text, so that line
      // is skipped.
      if (l["@message"] == m) out.push_back(l);
    }
    return out;
  }

 private:
  std::mutex mu_;
  std::vector<nlohmann::json> lines_;
};

struct Rec {
  int n = 0;
};

class PollTest : public ::testing::Test {
 protected:
  // The context and the logger share one clock. The level is trace, the lowest, so that the loop's
  // debug lines reach the sink; the tests that count lines depend on it.
  PollTest() {
    clock = std::make_shared<FakeClock>();
    sink = std::make_shared<CaptureSink>();
    hostlog::Options o;
    o.level = hostlog::Level::kTrace;
    o.format = hostlog::Format::kJSON;
    o.output = sink;
    o.clock = clock;
    root = hostlog::WithLogger(Context::WithClock(clock), hostlog::Logger::New(o));
  }
  // A context with `d` left.
  Context WithDeadline(Duration d) {
    auto c = root.WithTimeout(d);
    cancels.push_back(c.cancel);
    return c.ctx;
  }

  std::shared_ptr<FakeClock> clock;
  std::shared_ptr<CaptureSink> sink;
  // Only a starting value: the constructor replaces it with the context that carries the fake
  // clock and the logger. That one has no deadline, so a test must bring its own through the
  // options or WithDeadline.
  Context root = Context::Background();
  std::vector<std::function<void()>> cancels;
};

// Each case breaks one rule and keeps the others, so its message can come from that rule alone.
// The negative deadline runs under a context with 60 s left, which rules out the complaint about a
// missing deadline; the last case leaves the interval at 0, which is allowed, and has no deadline
// on either side.
TEST_F(PollTest, PreparationRefusalsNeverCallTheFetch) {
  int calls = 0;
  auto fn = [&](const Context&) -> Fetched<Rec> {
    ++calls;
    return Rec{};
  };
  struct Case {
    PollingOpts<Rec> opts;
    bool ctx_deadline;
    std::string want;
  };
  std::vector<Case> cases = {
      {{.fn = nullptr, .deadline = seconds(5)}, false, "retry function cannot be nil"},
      {{.fn = fn, .interval = seconds(-5), .deadline = seconds(5)}, false, "interval -5s cannot be negative"},
      {{.fn = fn, .deadline = std::chrono::milliseconds(-1500)}, true, "deadline -1.5s cannot be negative"},
      {{.fn = fn}, false, "either provide a context with deadline or set Deadline in polling options"},
  };
  for (const Case& c : cases) {
    Fetched<Rec> r = Poll(c.ctx_deadline ? WithDeadline(seconds(60)) : root, c.opts);
    ASSERT_TRUE(r.error) << c.want;
    EXPECT_EQ(r.error->Message(), c.want);
    // A refusal wraps nothing, so callers can't mistake it for a fetch error or for the end of the
    // context.
    EXPECT_TRUE(r.error->Causes().empty());
    EXPECT_FALSE(r.value);
  }
  EXPECT_EQ(calls, 0);
}

// With no predicates both outcomes are final after one attempt: a success is accepted and an error
// is returned. The two polls share the counter, hence 1 and then 2.
TEST_F(PollTest, WithoutPredicatesTheFetchRunsOnce) {
  int calls = 0;
  Fetched<Rec> ok = Poll<Rec>(root, {.fn = [&](const Context&) -> Fetched<Rec> {
                                       ++calls;
                                       return Rec{7};
                                     },
                                     .deadline = seconds(30)});
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(ok.ok());
  ASSERT_TRUE(ok.value);
  EXPECT_EQ(ok.value->n, 7);

  const Error not_found = Error::New("resource not found");
  Fetched<Rec> bad = Poll<Rec>(root, {.fn = [&](const Context&) -> Fetched<Rec> {
                                        ++calls;
                                        return {Rec{3}, not_found};
                                      },
                                      .deadline = seconds(30)});
  EXPECT_EQ(calls, 2);
  ASSERT_TRUE(bad.error);
  EXPECT_EQ(bad.error->Message(), "not retrying due to non-retriable error: resource not found");
  // The prefix changes the message but the original error stays in the chain, so callers can still
  // test for it with Is.
  EXPECT_TRUE(Is(*bad.error, not_found));
  ASSERT_TRUE(bad.value) << "a final error keeps the fetch's record";
  EXPECT_EQ(bad.value->n, 3);
  // Neither poll paused, so the fake clock never slept.
  EXPECT_EQ(clock->Slept(), Duration::zero());
}

TEST_F(PollTest, RetriesOnDataWithTheIntervalUntilAccepted) {
  int calls = 0;
  std::vector<int> seen;
  TimePoint start = clock->Now();
  Fetched<Rec> r = Poll<Rec>(root, {.fn = [&](const Context&) -> Fetched<Rec> { return Rec{++calls}; },
                                    .should_retry_data =
                                        [&](Rec rec) {
                                          seen.push_back(rec.n);
                                          return rec.n < 3;
                                        },
                                    .interval = seconds(2),
                                    .deadline = seconds(60)});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value->n, 3);
  // The predicate is also asked about the record that ends the loop, which is why 3 is in the
  // list.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  // Fetches run at 0 s, 2 s and 4 s: three attempts have two pauses between them, and none follows
  // the accepted record.
  EXPECT_EQ(clock->Now() - start, seconds(4));
}

TEST_F(PollTest, ZeroIntervalPausesTenSeconds) {
  int calls = 0;
  TimePoint start = clock->Now();
  Fetched<Rec> r = Poll<Rec>(root, {.fn = [&](const Context&) -> Fetched<Rec> { return Rec{++calls}; },
                                    .should_retry_data = [](Rec rec) { return rec.n < 2; },
                                    .deadline = seconds(60)});
  ASSERT_TRUE(r.ok());
  // Record 1 is retried and record 2 accepted, so exactly one pause of the default length passes.
  EXPECT_EQ(clock->Now() - start, seconds(10));
}

// Poll's wrapper dereferences the stored record to ask should_retry_data, so an empty result has
// to end the loop before the predicate is reached. Here the predicate would say yes each time, and
// the single call shows it had no say.
TEST_F(PollTest, NilRecordWithoutErrorEndsEvenWhenDataWouldRetry) {
  int calls = 0;
  Fetched<Rec> r = Poll<Rec>(root, {.fn = [&](const Context&) -> Fetched<Rec> {
                                      ++calls;
                                      return {};
                                    },
                                    .should_retry_data = [](Rec) { return true; },
                                    .deadline = seconds(60)});
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->Message(), "received nil response without error");
}

TEST_F(PollTest, DeadlineDuringThePauseEndsWithTheContextError) {
  const Error busy = Error::New("busy");
  int calls = 0;
  Fetched<Rec> r = Poll<Rec>(root, {.fn = [&](const Context&) -> Fetched<Rec> {
                                      ++calls;
                                      return {Rec{calls}, busy};
                                    },
                                    .should_retry_error = [&](const Error& e) { return Is(e, busy); },
                                    .interval = seconds(4),
                                    .deadline = seconds(10)});
  EXPECT_EQ(calls, 3);  // at 0s, 4s, 8s; the pause from 8s hits the deadline at 10s
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->Message(), "context terminated while waiting to retry: context deadline exceeded");
  EXPECT_TRUE(Is(*r.error, ErrDeadlineExceeded()));
  // The third fetch did store Rec{3} beside its error, but the end of the context drops the
  // record, unlike a final fetch error, which keeps it.
  EXPECT_FALSE(r.value);
}

TEST_F(PollTest, CallerDeadlineGovernsWhenEarlier) {
  Context ctx = WithDeadline(seconds(5));
  int calls = 0;
  TimePoint start = clock->Now();
  Fetched<Rec> r = Poll<Rec>(ctx, {.fn = [&](const Context&) -> Fetched<Rec> { return Rec{++calls}; },
                                   .should_retry_data = [](Rec) { return true; },
                                   .interval = seconds(2),
                                   .deadline = std::chrono::hours(1)});
  ASSERT_TRUE(r.error);
  EXPECT_TRUE(Is(*r.error, ErrDeadlineExceeded()));
  // Fetches run at 0 s, 2 s and 4 s; the next pause would last until 6 s but is cut at 5 s, where
  // the caller's deadline falls.
  EXPECT_EQ(clock->Now() - start, seconds(5));
  auto start_lines = sink->WithMessage("Starting polling loop");
  ASSERT_EQ(start_lines.size(), 1u);
  EXPECT_EQ(start_lines[0]["interval"], "2s");
  // "deadline" repeats the option as given, "originalDeadline" is what the caller's context had
  // left, and "effectiveDeadline" is the earlier of the two: 5 s against 1 h gives 5 s.
  EXPECT_EQ(start_lines[0]["deadline"], "1h0m0s");
  EXPECT_EQ(start_lines[0]["effectiveDeadline"], "5s");
  EXPECT_EQ(start_lines[0]["originalDeadline"], "5s");
}

TEST_F(PollTest, ContextDeadlineAloneSuffices) {
  Context ctx = WithDeadline(seconds(30));
  Fetched<Rec> r = Poll<Rec>(ctx, {.fn = [](const Context&) -> Fetched<Rec> { return Rec{1}; }});
  ASSERT_TRUE(r.ok());
  auto start_lines = sink->WithMessage("Starting polling loop");
  ASSERT_EQ(start_lines.size(), 1u);
  // The unset deadline is logged as it was given, while the interval is logged after 0 has been
  // replaced by the default.
  EXPECT_EQ(start_lines[0]["deadline"], "0s");
  EXPECT_EQ(start_lines[0]["interval"], "10s");
}

TEST_F(PollTest, CancelledContextLogsStartThenStopsBeforeTheFetch) {
  auto c = root.WithCancel();
  c.cancel();
  int calls = 0;
  Fetched<Rec> r = Poll<Rec>(c.ctx, {.fn = [&](const Context&) -> Fetched<Rec> {
                                       ++calls;
                                       return Rec{};
                                     },
                                     .deadline = seconds(30)});
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->Message(), "context terminated before function execution: context canceled");
  EXPECT_TRUE(Is(*r.error, ErrCanceled()));
  auto lines = sink->lines();
  // The count is exact and the sink takes every level, so any further line logged on this path
  // fails the test.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["@message"], "Starting polling loop");
  // WithCancel adds no deadline, so the caller's context has none to report, although the options
  // set 30 s.
  EXPECT_EQ(lines[0]["originalDeadline"], "<nil>");
  EXPECT_EQ(lines[1]["@message"], "Context terminated before function execution");
  EXPECT_EQ(lines[1]["error"], "context canceled");
}

TEST_F(PollTest, CancellationDuringThePauseEndsItAtOnce) {
  auto c = root.WithCancel();
  Fetched<Rec> r = Poll<Rec>(c.ctx, {.fn = [&](const Context&) -> Fetched<Rec> {
                                       c.cancel();  // the host stops while the fetch runs
                                       return Rec{};
                                     },
                                     .should_retry_data = [](Rec) { return true; },
                                     .interval = std::chrono::minutes(5),
                                     .deadline = std::chrono::hours(1)});
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->Message(), "context terminated while waiting to retry: context canceled");
  // The fetch succeeds and the predicate asks for more, so the loop reaches the pause with its
  // context already ended. None of the 5 minutes may be slept.
  EXPECT_EQ(clock->Slept(), Duration::zero());
}

// A stop or the deadline that cuts a fetch short reads as one that found the loop pausing: the
// fetch's own failure (a transfer's text) is not what the caller reports.
TEST_F(PollTest, AnEndThatCutsAFetchShortEndsThePollingAsAPauseWould) {
  struct Case {
    const char* name;
    bool deadline;
    const char* want;
  };
  for (const Case& c : {Case{"stop", false, "context terminated while waiting to retry: context canceled"},
                        Case{"deadline", true, "context terminated while waiting to retry: context deadline exceeded"}}) {
    SCOPED_TRACE(c.name);
    // The options below set no deadline, so this limit is the only one in force and Advance(30 s)
    // lands exactly on it.
    auto ctx = root.WithTimeout(seconds(30));
    int calls = 0;
    Fetched<Rec> r = Poll<Rec>(ctx.ctx, {.fn = [&](const Context& f) -> Fetched<Rec> {
                                           ++calls;
                                           if (c.deadline) {
                                             clock->Advance(seconds(30));
                                           } else {
                                             ctx.cancel();
                                           }
                                           // Dereferencing f.Err() relies on the end having
                                           // already reached the context the loop passed in, which
                                           // derives from ctx.
                                           return {Rec{1}, Errorf("request failed: {}", *f.Err())};
                                         },
                                         .should_retry_error = [](const Error&) { return false; }});
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->Message(), c.want);
    EXPECT_TRUE(Is(*r.error, c.deadline ? ErrDeadlineExceeded() : ErrCanceled()));
    EXPECT_FALSE(r.value) << "the cut-short fetch's record is not kept";
    ctx.cancel();
  }
}

TEST_F(PollTest, EveryLineOfAnAttemptCarriesItsNumber) {
  int calls = 0;
  Fetched<Rec> r = Poll<Rec>(root, {.fn = [&](const Context& ctx) -> Fetched<Rec> {
                                      // Logs through the context the loop passes in, not through
                                      // root: only the former's logger carries the attempt number.
                                      hostlog::FromContext(ctx)->Info("fetching");
                                      return Rec{++calls};
                                    },
                                    .should_retry_data = [](Rec rec) { return rec.n < 3; },
                                    .interval = seconds(1),
                                    .deadline = seconds(60)});
  ASSERT_TRUE(r.ok());
  auto fetching = sink->WithMessage("fetching");
  ASSERT_EQ(fetching.size(), 3u);
  // Attempts count from 1, so index 0 holds attempt 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fetching[i]["attempt"], i + 1);
  auto executing = sink->WithMessage("Executing the polling function");
  ASSERT_EQ(executing.size(), 3u);
  EXPECT_EQ(executing[2]["attempt"], 3);
  EXPECT_EQ(sink->WithMessage("Retrying due to ShouldRetryData condition").size(), 2u);
  auto after = sink->WithMessage("Retrying after interval");
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0]["interval"], "1s");
  // The retry line carries the number of the attempt just finished, not of the one to come.
  EXPECT_EQ(after[0]["attempt"], 1);
  EXPECT_EQ(sink->WithMessage("Not retrying as no error and response is acceptable").size(), 1u);
  // The loop's own lines are all debug; info appears only on the line the fetch wrote.
  for (auto& l : sink->lines()) EXPECT_EQ(l["@level"], l["@message"] == "fetching" ? "info" : "debug");
}

TEST(LimitedTest, TheChildHasTheLimitAndEndsWithItsScope) {
  auto clock = std::make_shared<FakeClock>();
  const Context parent = Context::WithClock(clock);
  // Declared outside the scope so that the child can still be asked after `limited` is gone.
  Context kept = parent;
  {
    Limited limited(parent, seconds(90));
    kept = limited.ctx();
    std::optional<Duration> left = GetDeadlineOrNil(kept);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(*left, seconds(90));
    EXPECT_FALSE(kept.Done());
  }
  // The clock has not moved, so the child ended through the destructor's cancel and not because 90
  // s ran out. The parent is untouched by it.
  EXPECT_TRUE(kept.Done()) << "the limit's child ends with the scope";
  EXPECT_FALSE(parent.Done());
}

}  // namespace
}  // namespace tivrak::provider::retry
