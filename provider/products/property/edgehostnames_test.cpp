// The edge-hostname name rules, the domain-list identity and the waits (on a fake clock).
#include "provider/products/property/edgehostnames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "provider/products/property/domainownership.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::provider::products::property {
namespace {

using namespace std::chrono_literals;
namespace sdk = tfplugin::sdk;

// A known suffix counts only when a dot and at least one label stand before it. "edge.tivrak.net"
// alone is therefore treated as a plain name and stored as "edge.tivrak.net.edge.tivrak.net",
// while "abcd.shared.tivrak.net" stays as it is.
TEST(EdgeHostnameNames, DefaultSuffixOnlyWhereNoSuffixEndsTheName) {
  struct Case {
    const char* configured;
    const char* stored;
  } cases[] = {
      {"www.example.com", "www.example.com.edge.tivrak.net"},
      {"www.example.com.edge.tivrak.net", "www.example.com.edge.tivrak.net"},
      {"abcd.shared.tivrak.net", "abcd.shared.tivrak.net"},
      {"pay.secure.tivrak.net", "pay.secure.tivrak.net"},
      // A suffix counts only after a dot.
      {"myedge.tivrak.net", "myedge.tivrak.net.edge.tivrak.net"},
      {"edge.tivrak.net", "edge.tivrak.net.edge.tivrak.net"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppendDefaultSuffixToEdgeHostname(sdk::Val(c.configured)), c.stored) << c.configured;
  }
  // Splitting removes the dot between the two parts, so the prefix keeps its own inner dots but no
  // trailing one.
  const EdgeHostnameParts parts = SplitEdgeHostname("www.example.com.shared.tivrak.net");
  EXPECT_EQ(parts.prefix, "www.example.com");
  EXPECT_EQ(parts.suffix, "shared.tivrak.net");
  // With no known suffix in the name, the split reports the default one, in line with what
  // appending would store.
  EXPECT_EQ(SplitEdgeHostname("www.example.com").suffix, "edge.tivrak.net");
}

// Both suppressors answer true when the change should be hidden from the plan, so a wrong true
// would silently drop a real edit.
TEST(EdgeHostnameNames, DiffSuppressions) {
  const auto d = sdk::ResourceData::ForState(std::make_shared<sdk::Resource>(), tfplugin::value::Value());
  EXPECT_TRUE(
      DiffSuppressEdgeHostname("edge_hostname", "www.example.com.edge.tivrak.net", "www.example.com", d));
  EXPECT_FALSE(
      DiffSuppressEdgeHostname("edge_hostname", "www.example.com.shared.tivrak.net", "www.example.com", d));

  // Use cases are compared as parsed JSON lists. The order of entries, the order of keys and
  // spacing don't matter, but the number of entries does, so one entry against the same entry
  // twice is a change. Text that doesn't parse, or isn't a list, is never the same, even when both
  // sides are identical.
  struct Case {
    const char *old_value, *new_value;
    bool same;
  } cases[] = {
      {R"([{"option":"A","type":"GLOBAL","useCase":"X"},{"option":"B","type":"GLOBAL","useCase":"Y"}])",
       R"([{"useCase":"Y","type":"GLOBAL","option":"B"}, {"option":"A","type":"GLOBAL","useCase":"X"}])",
       true},
      {R"([{"option":"A","type":"GLOBAL","useCase":"X"}])",
       R"([{"option":"B","type":"GLOBAL","useCase":"X"}])", false},
      {R"([{"option":"A","type":"GLOBAL","useCase":"X"}])",
       R"([{"option":"A","type":"GLOBAL","useCase":"X"},{"option":"A","type":"GLOBAL","useCase":"X"}])",
       false},
      {R"([{"option":"A"}])", R"([{"option":"A"})", false},  // not JSON
      {R"({"option":"A"})", R"({"option":"A"})", false},     // not a list
      {"", "[]", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SuppressEdgeHostnameUseCases("use_cases", c.old_value, c.new_value, d), c.same) << c.new_value;
  }
}

// The rules depend on the suffix. Under shared.tivrak.net a prefix needs 4 to 63 letters, digits
// or hyphens and may hold no dot; under the default suffix one character, inner dots, an
// underscore and a trailing dot all pass. A name with no suffix, such as "a-", is judged under the
// default one, which the message then names.
TEST(EdgeHostnameNames, PrefixCheckedAgainstItsSuffix) {
  struct Case {
    std::string name;
    std::string error;  // empty: passes
  } cases[] = {
      {"abc.shared.tivrak.net",
       "at least 4 character(s) and no more than 63 characters for \"shared.tivrak.net\""},
      {"abcd.shared.tivrak.net", ""},
      {"ab-d.shared.tivrak.net", ""},
      {"-abc.shared.tivrak.net", "contain only letters, digits, and hyphens"},
      {"ab.cd.shared.tivrak.net", "contain only letters, digits, and hyphens"},
      {"a", ""},
      {"my_site.example.com.", ""},
      {"1a.2b.edge.tivrak.net", ""},
      {"a..b", "suffix must begin with a letter or digit"},
      {"a-", "\"edge.tivrak.net\" suffix must begin"},
      {std::string(64, 'a') + ".secure.tivrak.net", "you provided 64 character(s)"},
      {std::string(63, 'a') + ".secure.tivrak.net", ""},
  };
  for (const Case& c : cases) {
    Status s = ValidateDomainPrefix(c.name);
    if (c.error.empty()) {
      EXPECT_TRUE(s.ok()) << c.name << ": " << s.error().Message();
    } else {
      // The assertion leaves the test here if the name passed, because the next line reads an
      // error that exists only on failure.
      ASSERT_FALSE(s.ok()) << c.name;
      EXPECT_NE(s.error().Message().find(c.error), std::string::npos)
          << c.name << ": " << s.error().Message();
    }
  }
}

// Splitting and joining are inverses that keep the order of the entries, so a list can serve as a
// stable identity.
TEST(DomainLists, JoinAndSplit) {
  auto domains = domainownership::SplitDomains("a.example.com:HOST,*.b.example.com:WILDCARD");
  ASSERT_TRUE(domains.ok()) << domains.error().Message();
  // The size must be settled before the second entry is indexed below.
  ASSERT_EQ(domains->size(), 2u);
  EXPECT_EQ((*domains)[1].DomainName, "*.b.example.com");
  EXPECT_EQ(std::string((*domains)[1].ValidationScope), "WILDCARD");
  EXPECT_EQ(domainownership::JoinDomains(*domains), "a.example.com:HOST,*.b.example.com:WILDCARD");
  // Each entry needs both a name and a scope. The empty string and a stray comma at either end
  // count as an entry with neither, and fail the whole list instead of being skipped.
  for (const char* bad : {"", "a.example.com", ":HOST", "a.example.com:", "a.example.com:HOST,", ",a:HOST"}) {
    EXPECT_FALSE(domainownership::SplitDomains(bad).ok()) << bad;
  }
}

// Time moves only through the fake clock, so waits of hours finish at once and the attempt times
// can be compared exactly.
class Waits : public ::testing::Test {
 protected:
  // Must stay declared before ctx_ and start_: members are initialised in declaration order, and
  // both are built from this clock.
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
  std::vector<Duration> at_;  // when each attempt ran, from the start
  TimePoint start_ = clock_->Now();

  // Builds a check that notes the time of each attempt and succeeds from `when` on, that moment
  // included. It captures the fixture, so it must not outlive the test.
  std::function<Result<bool>(const Context&)> DoneAfter(Duration when) {
    return [this, when](const Context&) -> Result<bool> {
      at_.push_back(clock_->Now() - start_);
      return clock_->Now() - start_ >= when;
    };
  }
};

TEST_F(Waits, FixedIntervalUntilDone) {
  auto bounded = ctx_.WithTimeout(1h);
  ASSERT_TRUE(WaitUntil(bounded.ctx, {.interval = 1min}, DoneAfter(3min)).ok());
  // The first attempt runs at once, not after one interval, so success at 3 minutes takes four
  // attempts.
  EXPECT_EQ(at_, (std::vector<Duration>{0min, 1min, 2min, 3min}));
}

TEST_F(Waits, IntervalChangesAfterTheThreshold) {
  auto bounded = ctx_.WithTimeout(2h);
  ASSERT_TRUE(
      WaitUntil(bounded.ctx, {.interval = 1min, .after = 3min, .after_interval = 5min}, DoneAfter(12min))
          .ok());
  // Every minute for three minutes, then every five.
  ASSERT_GE(at_.size(), 5u);
  // The fourth attempt sits on the threshold and its time is left open here; only the gaps after
  // it must be 5 minutes. If it runs at 3 minutes, the next ones run at 8 and 13, and 13 is the
  // first at or past 12.
  EXPECT_EQ(std::vector<Duration>(at_.begin(), at_.begin() + 3), (std::vector<Duration>{0min, 1min, 2min}));
  for (size_t i = 4; i < at_.size(); ++i) EXPECT_EQ(at_[i] - at_[i - 1], 5min) << i;
  EXPECT_GE(at_.back(), 12min);
  EXPECT_LT(at_.back(), 18min);
}

TEST_F(Waits, EndAtTheDeadlineOrCancellation) {
  auto bounded = ctx_.WithTimeout(10min);
  // The check can't succeed within the 10 minutes, so only the deadline can end this wait, and it
  // falls in the second phase.
  Status late =
      WaitUntil(bounded.ctx, {.interval = 1min, .after = 3min, .after_interval = 2min}, DoneAfter(24h));
  ASSERT_FALSE(late.ok());
  EXPECT_TRUE(Is(late.error(), ErrDeadlineExceeded())) << late.error().Message();
  // The pause before the deadline has to be cut short: the clock may not run past the 10 minutes.
  EXPECT_LE(clock_->Now() - start_, 10min);

  // Derived from ctx_ and not from the expired context, so the first deadline has no effect on
  // this wait.
  auto stoppable = ctx_.WithTimeout(1h);
  int attempts = 0;
  Status stopped = WaitUntil(stoppable.ctx, {.interval = 1min}, [&](const Context&) -> Result<bool> {
    // Cancelling inside the third check, which itself reports "not yet", must end the wait without
    // a fourth attempt.
    if (++attempts == 3) stoppable.cancel();
    return false;
  });
  ASSERT_FALSE(stopped.ok());
  EXPECT_TRUE(Is(stopped.error(), ErrCanceled())) << stopped.error().Message();
  EXPECT_EQ(attempts, 3);
}

// The first phase's checks run under the caller's context: one that fails just as the phase ends
// fails in its own words, and no second phase follows.
TEST_F(Waits, ACheckFailingAsTheFirstPhaseEndsKeepsItsFailure) {
  const Error boom = Error::New("boom");
  auto bounded = ctx_.WithTimeout(1h);
  int attempts = 0;
  Status s = WaitUntil(bounded.ctx, {.interval = 1min, .after = 1min, .after_interval = 1min},
                       [&](const Context&) -> Result<bool> {
                         ++attempts;
                         // Moves the clock by exactly the length of the first phase, so the phase
                         // runs out while the check is still running.
                         clock_->Advance(1min);
                         return boom;
                       });
  ASSERT_FALSE(s.ok());
  // The failure wins over the phase's end: its text is kept behind a fixed lead-in, and the
  // identity check below still finds the original error.
  EXPECT_EQ(s.error().Message(), "not retrying due to non-retriable error: boom");
  EXPECT_TRUE(Is(s.error(), boom));
  EXPECT_EQ(attempts, 1);
}

TEST_F(Waits, AFailedCheckEndsTheWait) {
  const Error boom = Error::New("boom");
  auto bounded = ctx_.WithTimeout(1h);
  int attempts = 0;
  Status s = WaitUntil(bounded.ctx, {.interval = 1min, .after = 1min, .after_interval = 1min},
                       [&](const Context&) -> Result<bool> {
                         // The first attempt asks for another try and the second fails. A count of
                         // exactly two shows that an error, unlike false, is not retried.
                         if (++attempts == 2) return boom;
                         return false;
                       });
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(Is(s.error(), boom));
  EXPECT_EQ(attempts, 2);
}

}  // namespace
}  // namespace tivrak::provider::products::property
