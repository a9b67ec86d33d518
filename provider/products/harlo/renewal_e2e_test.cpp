// The forced renewal through Invoke: its request, its progress messages in order, the closing
// warning by validation type, one error per failure, and its end on StopProvider.
#include <gmock/gmock.h>

#include <optional>

#include "provider/products/harlo/testsupport/e2e.h"

namespace tivrak::provider::products::harlo {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

class HarloRenewalE2E : public HarloE2E {
 protected:
  // Builds the configuration as JSON. Members of `more` are merged last and win over the ID:
  // Renew(7, {{"cancel_pending_changes", true}}) gives enrollment_id 7 with the switch set.
  static std::string Renew(int64_t id, json more = json::object()) {
    json config = {{"enrollment_id", id}};
    config.update(more);
    producte2e::Config c;
    c.root["action"]["tivrak_harlo_force_certificate_renewal"]["r"] = {{"config", config}};
    return c.str();
  }
  // Has to match the action type and the label "r" that Renew writes, or the driver is pointed at
  // an action the configuration does not hold.
  static constexpr const char* kAction = "action.tivrak_harlo_force_certificate_renewal.r";

  // Walks all recorded requests and keeps the last PUT, so a test that renews several times in a
  // loop sees the current round's request. Empty when no PUT was sent.
  std::optional<testing::fakeplatform::RecordedRequest> LastPut() const {
    std::optional<testing::fakeplatform::RecordedRequest> last;
    for (const auto& r : fp_.Requests()) {
      if (r.method == "PUT") last = r;
    }
    return last;
  }
};

TEST_P(HarloRenewalE2E, RenewsWithTheEnrollmentsOwnSettingsAndSaysWhatIsLeftToDo) {
  struct Case {
    std::string validation_type;
    std::string warning;
  };
  // One case for each branch of AddPostRenewalWarning.
  const Case cases[] = {{"third-party", "Action required: third-party certificate"},
                        {"dv", "Action required: DV certificate"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.validation_type);
    const int64_t id = api_->Add(StoredEnrollment(c.validation_type));
    auto d = NewDriver();
    auto run = d->Invoke(Renew(id), kAction);
    ASSERT_TRUE(run.ok()) << run.Report();
    const std::string n = std::to_string(id);
    // ElementsAre fixes both order and number, so an extra or repeated message fails too.
    EXPECT_THAT(
        run.progress(),
        ElementsAre(
            "Forcing certificate renewal for enrollment " + n + "...",
            "Successfully sent force renewal request. Waiting for verification for enrollment " + n + "...",
            "Certificate verification completed for enrollment " + n + "."));
    ASSERT_EQ(run.Warnings().size(), 1u) << run.Report();
    EXPECT_EQ(run.Warnings()[0].summary, c.warning);
    // The prefix stops at "is a" because it has to fit both "is a third-party enrollment" and "is
    // a DV enrollment".
    EXPECT_THAT(run.Warnings()[0].detail, ::testing::StartsWith("Enrollment " + n + " is a"));
    const auto put = LastPut();
    ASSERT_TRUE(put.has_value());
    // The whole map is compared, so a further query flag would fail. The first flag is expected as
    // "false" although the configuration leaves the switch out.
    EXPECT_EQ(put->QueryValues(), (std::map<std::string, std::string>{
                                      {"allow-cancel-pending-changes", "false"}, {"force-renewal", "true"}}));
    const json sent = json::parse(put->body);
    EXPECT_EQ(sent["validationType"], c.validation_type);
    EXPECT_EQ(sent["changeManagement"], true) << "the enrollment's settings travel unchanged";
    EXPECT_EQ(sent["csr"]["cn"], "example.com");
    EXPECT_TRUE(d->state().empty()) << "an action writes no state";
  }
}

TEST_P(HarloRenewalE2E, FailuresAreOneErrorWithSummaryAndDetail) {
  const int64_t ov = api_->Add(StoredEnrollment("ov"));
  const int64_t pending = api_->Add(StoredEnrollment("third-party"));
  // Gives the enrollment a pending change, which Invoke refuses as long as cancel_pending_changes
  // is not set.
  api_->OpenChange(pending);
  const std::string p = std::to_string(pending);
  struct Case {
    std::string name;
    int64_t id;
    json more;
    std::string summary, detail;
  };
  // The "ov" case sets cancel_pending_changes, so the refusal can come from the type check alone.
  // An empty detail means that the text is not compared, as for the missing enrollment 999.
  const Case cases[] = {
      {"missing enrollment", 999, json::object(), "Fetching enrollment failed", ""},
      {"unsupported type",
       ov,
       {{"cancel_pending_changes", true}},
       "Forcing certificate renewal failed",
       R"(unsupported enrollment validation type "ov": force renewal supports only "dv" and "third-party")"},
      {"pending changes", pending, json::object(), "Forcing certificate renewal failed",
       "Enrollment " + p +
           " has pending changes. To proceed set cancel_pending_changes to true and invoke the action "
           "again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = NewDriver()->Invoke(Renew(c.id, c.more), kAction);
    ASSERT_EQ(run.Errors().size(), 1u) << run.Report();
    EXPECT_EQ(run.Errors()[0].summary, c.summary);
    if (!c.detail.empty()) {
      EXPECT_EQ(run.Errors()[0].detail, c.detail);
    }
    EXPECT_TRUE(run.progress().empty()) << "nothing was asked of the service";
  }
  // Checked once after the loop: none of the three refusals may have led to an update. The run
  // below then brings the count to 1.
  EXPECT_EQ(api_->updates(), 0);

  // With the pending change cancelled, the request goes out.
  auto run = NewDriver()->Invoke(Renew(pending, {{"cancel_pending_changes", true}}), kAction);
  ASSERT_TRUE(run.ok()) << run.Report();
  EXPECT_EQ(LastPut()->QueryValues().at("allow-cancel-pending-changes"), "true");

  // Zero is the largest value below the limit, so it tests the boundary itself. The count stays at
  // the one update of the run before.
  auto below_one = NewDriver()->Invoke(Renew(0), kAction);
  EXPECT_TRUE(below_one.HasError("value must be at least 1, got: 0")) << below_one.Report();
  EXPECT_EQ(api_->updates(), 1) << "the schema refuses an ID below 1 before anything is sent";
}

// No deadline of its own: a stop ends the wait at once, with the advice to retry.
// Whether the stop finds the wait pausing or with its status read in flight, the user reads the same.
TEST_P(HarloRenewalE2E, StopProviderEndsTheVerificationWait) {
  // Keeps the verification from completing, so that the run is still waiting when Interrupt()
  // comes.
  api_->set_stalled(true);
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "pausing");
    const int64_t id = api_->Add(StoredEnrollment("dv"));  // the first one's renewal stays pending
    auto clock = std::make_shared<testing::WaitClock>();
    UseClock(clock);
    auto d = NewDriver();
    // Takes three steps: the run itself, a condition that tells when it has reached the wait, and
    // the stop to give at that point. Stopping earlier could end the run before the PUT and yield
    // another error.
    auto run = producte2e::WhenThere(
        [&] { return d->Invoke(Renew(id), kAction); },
        [&] {
          if (!clock->AwaitHeld()) return false;
          if (!reading) return true;
          // Paused after the first status read: the next one is held in flight.
          fp_.ExpectMatching("GET", "/harlo/v2/enrollments/" + std::to_string(id) + "/changes/[0-9]+")
              .Reply(testing::fakeplatform::Silence())
              .Times(1);
          // The silent reply is registered before the clock moves on. The other way round, the
          // next status read could go out and be answered before anything held it.
          clock->Pass();
          return fp_.AwaitStalled();
        },
        [&] { d->Interrupt(); });
    ASSERT_EQ(run.Errors().size(), 1u) << run.Report();
    EXPECT_EQ(run.Errors()[0].summary, "Waiting for certificate verification failed");
    // The prefix includes the full stop and space with which Invoke joins its advice to the error,
    // and the next check covers the advice's last sentence. Both appear because the configuration
    // leaves cancel_pending_changes out.
    EXPECT_THAT(run.Errors()[0].detail, ::testing::StartsWith("change status context terminated: context canceled. "));
    EXPECT_THAT(
        run.Errors()[0].detail,
        ::testing::EndsWith("This instructs HARLO to cancel this pending renewal before starting a new one."));
    // Two of the three messages: the start and the sent request.
    EXPECT_EQ(run.progress().size(), 2u) << "the completion message never came";
    EXPECT_TRUE(run.Warnings().empty());
  }
}

// TEST_P bodies run just for the parameters a suite is instantiated with, so a new suite needs
// such a line too.
TIVRAK_PRODUCT_E2E_MODES(HarloRenewalE2E);

}  // namespace
}  // namespace tivrak::provider::products::harlo
