// The waits on a change in virtual time: when they end, what they acknowledge, and that the
// deadline and a cancellation end them.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "apiclient/frame/double.h"
#include "apiclient/harlo/harlo.h"
#include "apiclient/log/log.h"
#include "provider/products/harlo/harlo.h"

namespace tivrak::apiclient::harlo::testdouble {
// The members are generated: TIVRAK_OP is defined first and operations.def, included inside the
// class body, expands it for its operations. This yields the assignable handlers, such as
// onGetEnrollment, that the fixture fills in. The macro must be defined before the include.
class Double final : public HARLO {
 public:
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/harlo/operations.def"
};
}  // namespace tivrak::apiclient::harlo::testdouble

namespace tivrak::provider::products::harlo {
namespace {

namespace api = apiclient::harlo;
using std::chrono::seconds;

// The state is set to "awaiting-input" here, so a test that depends on another state overwrites it
// afterwards. An empty first_input leaves the change without allowed input, and an empty error
// leaves the error unset.
api::Change At(std::string status, std::string first_input = "", std::string error = "") {
  api::Change c;
  c.StatusInfo = api::StatusInfo{};
  c.StatusInfo->Status = std::move(status);
  c.StatusInfo->State = "awaiting-input";
  if (!error.empty()) c.StatusInfo->Error = api::StatusInfoError{"", error, ""};
  if (!first_input.empty()) c.AllowedInput = {api::AllowedInput{"", true, first_input, ""}};
  return c;
}

// A client whose pending change reads as `statuses` in turn (the last one from then on).
struct Fixture {
  // The handlers capture this, so a fixture must stay where it was built; a copy's handlers would
  // still count into the original. The parameter hides the member of the same name and is moved
  // from, which is why the handlers say this->statuses.
  explicit Fixture(std::vector<api::Change> statuses) : statuses(std::move(statuses)) {
    client.onGetEnrollment = [](const Context&, api::GetEnrollmentRequest) -> Result<api::Enrollment> {
      api::Enrollment e;
      // The change is identified only by the last part of this path. The wait has to take the 2
      // from it, which the status handler then checks.
      e.PendingChanges = {api::PendingChange{"new", "/harlo/v2/enrollments/1/changes/2"}};
      return e;
    };
    client.onGetChangeStatus = [this](const Context&, api::GetChangeStatusRequest r) -> Result<api::Change> {
      EXPECT_EQ(r.ChangeID, 2);
      // The index stops at the last entry: two statuses are read as 0, 1, 1 and so on, while reads
      // keeps counting. With an empty list size() - 1 wraps around and the index would be out of
      // range, so such a fixture must not have its status read.
      const size_t i = std::min(reads++, this->statuses.size() - 1);
      return this->statuses[i];
    };
    client.onAcknowledgePreVerificationWarnings = [this](const Context&, api::AcknowledgementRequest r) {
      EXPECT_EQ(r.Value, "acknowledge");
      ++acks;
      return Ok();
    };
    // The text is looked up when the call comes, so a test may still change warnings after
    // building the fixture.
    client.onGetChangePreVerificationWarnings = [this](const Context&, api::GetChangeRequest) {
      return Result<api::PreVerificationWarnings>(api::PreVerificationWarnings{warnings});
    };
  }
  // Runs the wait on enrollment 1 with ten seconds between reads. Slept() in the tests is
  // therefore ten seconds for each pause taken.
  Status Wait(const Context& ctx, bool acknowledge = false, std::vector<std::string> auto_approve = {}) {
    return WaitForVerification(ctx, *apiclient::log::Default(), client, 1, acknowledge, auto_approve,
                               seconds(10));
  }

  std::vector<api::Change> statuses;
  size_t reads = 0;
  int acks = 0;
  std::string warnings = "Action Retry Required";
  api::testdouble::Double client;
};

// The clock must be declared before the context, because members are initialized in order and the
// context is built from it. The one-minute deadline runs on this fake clock, so no test really
// waits.
struct Clocked {
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  Context::Cancelable ctx = Context::WithClock(clock).WithTimeout(std::chrono::minutes(1));
};

TEST(WaitForVerificationTest, AChangeAlreadyFinalIsNotWaitedFor) {
  for (const char* status : {"complete", "wait-review-cert-warning"}) {
    Clocked t;
    Fixture f({At(status)});
    EXPECT_TRUE(f.Wait(t.ctx.ctx).ok());
    // No sleep and a single read show that the status is looked at before the first pause.
    EXPECT_EQ(t.clock->Slept(), Duration(0)) << status;
    EXPECT_EQ(f.reads, 1u);
  }
}

TEST(WaitForVerificationTest, InputStatusesEndTheWaitOnlyWithAnAllowedInput) {
  Clocked t;
  // Both answers have the same status and differ only in the allowed input. The first is passed
  // over, one pause of ten seconds follows, and the second ends the wait.
  Fixture f(
      {At("coodinate-domain-validation"), At("coodinate-domain-validation", "lets-encrypt-challenges")});
  EXPECT_TRUE(f.Wait(t.ctx.ctx).ok());
  EXPECT_EQ(t.clock->Slept(), seconds(10));
  EXPECT_EQ(f.reads, 2u);
}

TEST(WaitForVerificationTest, TheDeadlineEndsAWaitThatNeverFinishes) {
  Clocked t;
  // The single status is repeated for as long as it is asked for, so nothing but the deadline can
  // end this wait.
  Fixture f({At("wait-upload-third-party")});
  Status st = f.Wait(t.ctx.ctx);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "change status context terminated: context deadline exceeded");
  // The text and the identity are checked separately: the wait adds its own prefix, yet callers
  // must still be able to recognize the deadline with Is.
  EXPECT_TRUE(Is(st.error(), ErrDeadlineExceeded()));
  EXPECT_LE(t.clock->Slept(), std::chrono::minutes(1));
}

TEST(WaitForVerificationTest, CancellationEndsTheWaitAtOnce) {
  Clocked t;
  Fixture f({At("running")});
  f.client.onGetChangeStatus = [&](const Context&, api::GetChangeStatusRequest) -> Result<api::Change> {
    // The third read cancels but still succeeds with "running". The wait must then notice the
    // cancellation by itself, without a failed call to tell it, and make no fourth read.
    if (++f.reads == 3) t.ctx.cancel();
    return At("running");
  };
  Status st = f.Wait(t.ctx.ctx);
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(Is(st.error(), ErrCanceled()));
  EXPECT_EQ(f.reads, 3u);
}

TEST(WaitForVerificationTest, PreVerificationWarnings) {
  const api::Change stop =
      At("wait-review-pre-verification-safety-checks", "pre-verification-warnings-acknowledgement");
  const api::Change done = At("complete");
  struct Row {
    std::string name;
    bool acknowledge;
    std::vector<std::string> auto_approve;
    std::string warnings;
    std::string error;  // empty: acknowledged once and done
  };
  // The flag overrides the text, so even "bogus" is acknowledged. Without it, each warning found
  // must be in the approved list: "Trust chain is empty." maps to TRUST_CHAIN_NULL_OR_EMPTY, and
  // approving RETRY_REQUIRED does not cover that. With no flag and no list the error quotes the
  // warnings text itself.
  const Row rows[] = {
      {"acknowledged whatever they say", true, {}, "bogus", ""},
      {"all of them auto-approved", false, {"RETRY_REQUIRED"}, "Action Retry Required", ""},
      {"neither",
       false,
       {},
       "Action Retry Required",
       "enrollment pre-verification returned warnings and the enrollment cannot be validated. Please fix the "
       "issues or "
       "set acknowledge_pre_verification_warnings flag to true then run 'terraform apply' again: Action "
       "Retry "
       "Required"},
      {"one not approved",
       false,
       {"RETRY_REQUIRED"},
       "Trust chain is empty.",
       R"(warnings cannot be approved: "TRUST_CHAIN_NULL_OR_EMPTY")"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Clocked t;
    // The wait goes from "running" to the stop, where the warnings are read and settled, and on to
    // "complete" when they were acknowledged. A refused row never gets as far as the third status.
    Fixture f({At("running"), stop, done});
    f.warnings = r.warnings;
    Status st = f.Wait(t.ctx.ctx, r.acknowledge, r.auto_approve);
    if (r.error.empty()) {
      EXPECT_TRUE(st.ok()) << st.error();
      EXPECT_EQ(f.acks, 1);
    } else {
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error().Message(), r.error);
      EXPECT_EQ(f.acks, 0) << "nothing is acknowledged";
    }
  }
}

TEST(WaitForVerificationTest, NoWarningsToReadOrAnEmptyTextIsNothingToAcknowledge) {
  const api::Change stop =
      At("wait-review-pre-verification-safety-checks", "pre-verification-warnings-acknowledgement");
  for (bool not_found : {true, false}) {
    SCOPED_TRACE(not_found ? "404 Not Found" : "empty text");
    Clocked t;
    Fixture f({At("running"), stop, At("complete")});
    f.warnings = "";
    // A 404 for the warnings is treated like an empty text and not as a failure. The handler is
    // replaced after construction, which leaves the fixture's other handlers in use.
    if (not_found) {
      f.client.onGetChangePreVerificationWarnings = [](const Context&, api::GetChangeRequest) {
        api::Error e;
        e.StatusCode = 404;
        e.Title = "Not Found";
        return Result<api::PreVerificationWarnings>(tivrak::Error::FromRecord(e));
      };
    }
    EXPECT_TRUE(f.Wait(t.ctx.ctx).ok());
    EXPECT_EQ(f.acks, 0);
    // The third read shows that the wait went on past the stop until "complete" and did not end
    // there.
    EXPECT_EQ(f.reads, 3u);
  }
}

TEST(WaitForVerificationTest, AnErrorDescriptionAfterAPollEndsTheWait) {
  Clocked t;
  // Both answers say "running", so it is the error description that ends the wait, and its text
  // becomes the message unchanged.
  Fixture f({At("running"), At("running", "", "CA refused the request")});
  Status st = f.Wait(t.ctx.ctx);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "CA refused the request");
}

TEST(WaitForVerificationTest, NoPendingChangeIsNothingToWaitFor) {
  Clocked t;
  // The empty list is allowed because the enrollment has no pending change, so the status handler
  // is never reached.
  Fixture f({});
  f.client.onGetEnrollment = [](const Context&, api::GetEnrollmentRequest) {
    return Result<api::Enrollment>(api::Enrollment{});
  };
  EXPECT_TRUE(f.Wait(t.ctx.ctx).ok());
  EXPECT_EQ(f.reads, 0u);
}

TEST(WaitForTerminalChangeStatusTest, ATargetCountsInAFinalStateOnly) {
  Clocked t;
  // Both answers have the target status and differ in state. "complete" in state "running" does
  // not count yet, so a second read is needed.
  api::Change running = At("complete");
  running.StatusInfo->State = "running";
  api::Change completed = At("complete");
  completed.StatusInfo->State = "completed";
  Fixture f({running, completed});
  auto got = WaitForTerminalChangeStatus(t.ctx.ctx, f.client, 1, 2, seconds(10), {"complete"});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(f.reads, 2u);

  // The second half takes a new clock and context to have the full minute before it. "verify" is
  // not among the targets, and the timeout message names it as the last status seen.
  Clocked late;
  Fixture never({At("verify")});
  got = WaitForTerminalChangeStatus(late.ctx.ctx, never.client, 1, 2, seconds(10), {"complete"});
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(),
            "retry timeout reached: incorrect status of a change: verify, context deadline exceeded");
}

// A status read that the stop cuts short ends each change wait as a stop in its pause does; a
// stop in the very first read has no status to name yet.
TEST(ChangeStatusWaitsTest, AReadCutShortEndsTheWaitAsAPauseWould) {
  struct Case {
    const char* name;
    size_t cut_at;  // the read the stop cuts short
    // The waits return different result types, so the lambdas below drop the value and keep the
    // error, which gives one signature for all rows.
    std::function<Status(Fixture&, const Context&)> wait;
    std::string want;
  };
  const auto terminal = [](Fixture& f, const Context& c) -> Status {
    auto got = WaitForTerminalChangeStatus(c, f.client, 1, 2, seconds(10), {"complete"});
    return got.ok() ? Ok() : Status(got.error());
  };
  const auto passes = [](Fixture& f, const Context& c) -> Status {
    auto got = WaitUntilStatusPasses(c, f.client, 1, 2, "verify", seconds(10));
    return got.ok() ? Ok() : Status(got.error());
  };
  // The terminal wait changes its message with cut_at: at 2 the first read has already supplied
  // "verify" to name, at 1 there is no status to report. The verification wait gives the same
  // message in both cases.
  const Case cases[] = {
      {"verification", 2, [](Fixture& f, const Context& c) { return f.Wait(c); },
       "change status context terminated: context canceled"},
      {"verification, first read", 1, [](Fixture& f, const Context& c) { return f.Wait(c); },
       "change status context terminated: context canceled"},
      {"terminal status", 2, terminal, "retry timeout reached: incorrect status of a change: verify, context canceled"},
      {"terminal status, first read", 1, terminal, "could not get change status: context canceled"},
      {"status passes", 2, passes, "retry timeout reached: incorrect status of a change: verify, context canceled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clocked t;
    Fixture f({At("verify")});
    // The context is cancelled before the read fails, as in a request cut short. None of the
    // wanted messages contains "request failed", so a wait has to look at its context and not
    // simply pass the read's error on.
    f.client.onGetChangeStatus = [&](const Context&, api::GetChangeStatusRequest) -> Result<api::Change> {
      if (++f.reads < c.cut_at) return At("verify");
      t.ctx.cancel();
      return Error::New("get change status: request failed: context canceled");
    };
    Status st = c.wait(f, t.ctx.ctx);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(), c.want);
    EXPECT_EQ(f.reads, c.cut_at);
  }
}

// An answer without status information is neither a reached nor a passed status.
TEST(ChangeStatusWaitsTest, AnAnswerWithoutStatusInformationIsAnErrorNamingTheChange) {
  const std::string want = "change 2 of enrollment 1 was answered without status information";
  {
    Clocked t;
    // A default Change has no StatusInfo. The wait must report this at the first read, since
    // polling on would turn it into a misleading timeout.
    Fixture f({api::Change{}});
    auto got = WaitForTerminalChangeStatus(t.ctx.ctx, f.client, 1, 2, seconds(10), {"complete"});
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message(), want);
    EXPECT_EQ(f.reads, 1u) << "not polled again";
  }
  {
    Clocked t;
    Fixture f({api::Change{}});
    auto got = WaitUntilStatusPasses(t.ctx.ctx, f.client, 1, 2, "verify-third-party-cert", seconds(10));
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message(), want);
    EXPECT_EQ(t.clock->Slept(), Duration(0));
  }
}

TEST(ChangeStatusWaitsTest, UntilStatusPassesReturnsTheFirstOtherStatusWhateverItsState) {
  Clocked t;
  api::Change review = At("wait-review-third-party-cert");
  // This wait compares the status alone. A state of "running", which the terminal wait would not
  // accept, does not hold it up.
  review.StatusInfo->State = "running";
  Fixture f({At("verify-third-party-cert"), At("verify-third-party-cert"), review});
  auto got = WaitUntilStatusPasses(t.ctx.ctx, f.client, 1, 2, "verify-third-party-cert", seconds(10));
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->Status, "wait-review-third-party-cert");
  EXPECT_EQ(got->State, "running");
  // Three reads have two pauses between them, hence twenty seconds.
  EXPECT_EQ(t.clock->Slept(), seconds(20));
}

// The upload's 2-hour default deadline: one read per 10 s, then the wait gives up.
TEST(ChangeStatusWaitsTest, TheUploadsDefaultDeadlineEndsAWaitAfterTwoHours) {
  const auto r = UploadCertificateResource(seconds(10));
  // Both levels are checked before the default is dereferenced below, here and when the context is
  // built.
  ASSERT_TRUE(r.timeouts && r.timeouts->default_);
  EXPECT_EQ(*r.timeouts->default_, std::chrono::hours(2));
  auto clock = std::make_shared<FakeClock>();
  Context::Cancelable ctx = Context::WithClock(clock).WithTimeout(*r.timeouts->default_);
  Fixture f({At("verify-third-party-cert")});
  auto got = WaitUntilStatusPasses(ctx.ctx, f.client, 1, 2, "verify-third-party-cert", seconds(10));
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(),
            "retry timeout reached: incorrect status of a change: verify-third-party-cert, context deadline "
            "exceeded");
  // Two hours are 7200 seconds, which gives reads at 0, 10 and so on up to 7190, or 720 in all.
  // The last pause runs into the deadline, so there is no read at 7200.
  EXPECT_EQ(f.reads, 720u);
}

TEST(ChallengesTest, OnlyPendingDNSAndHTTPChallengesOfDomainsNotYetValidated) {
  api::DVArray dv;
  api::DV done;
  done.Domain = "done.example.com";
  done.ValidationStatus = "VALIDATED";
  // This challenge would qualify by its own status and type. It is left out because its domain is
  // already validated.
  done.Challenges = {api::Challenge{.FullPath = "x", .Status = "pending", .Type = "dns-01"}};
  api::DV open;
  open.Domain = "open.example.com";
  // Of these four the first two remain, one in each list. The third is dropped for its type, the
  // fourth because it is no longer pending.
  open.Challenges = {
      api::Challenge{.FullPath = "_acme.open", .ResponseBody = "t1", .Status = "pending", .Type = "dns-01"},
      api::Challenge{
          .FullPath = "http://open/x", .ResponseBody = "t2", .Status = "pending", .Type = "http-01"},
      api::Challenge{.Status = "pending", .Type = "tls-alpn-01"},
      api::Challenge{.Status = "valid", .Type = "dns-01"}};
  dv.DV = {done, open};
  Challenges c = SplitChallenges(dv);
  ASSERT_EQ(c.dns.size(), 1u);
  ASSERT_EQ(c.http.size(), 1u);
  EXPECT_EQ(c.dns[0]["full_path"].String(), "_acme.open");
  EXPECT_EQ(c.http[0]["response_body"].String(), "t2");
  EXPECT_EQ(c.http[0]["domain"].String(), "open.example.com");
  // The hash covers the domain alone, so challenges of one domain hash alike whatever their other
  // fields hold.
  EXPECT_EQ(HashFromChallengesMap(c.dns[0]), tfplugin::sdk::HashString("open.example.com"));
  EXPECT_EQ(HashFromChallengesMap(tfplugin::sdk::Val("open.example.com")), 0) << "not a map";
}

}  // namespace
}  // namespace tivrak::provider::products::harlo
