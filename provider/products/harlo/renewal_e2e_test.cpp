// The forced renewal through Invoke: its request, its progress messages in order, the closing
// warning by validation type, one error per failure, and its end on StopProvider.
#include <gmock/gmock.h>

#include <future>
#include <optional>
#include <thread>

#include "provider/products/harlo/e2e_fixture.h"

namespace tivrak::provider::products::harlo {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

class HarloRenewalE2E : public HarloE2E {
 protected:
  static std::string Renew(int64_t id, json more = json::object()) {
    json config = {{"enrollment_id", id}};
    config.update(more);
    producte2e::Config c;
    c.root["action"]["tivrak_harlo_force_certificate_renewal"]["r"] = {{"config", config}};
    return c.str();
  }
  static constexpr const char* kAction = "action.tivrak_harlo_force_certificate_renewal.r";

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
  const Case cases[] = {{"third-party", "Action required: third-party certificate"},
                        {"dv", "Action required: DV certificate"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.validation_type);
    const int64_t id = api_->Add(StoredEnrollment(c.validation_type));
    auto d = NewDriver();
    auto run = d->Invoke(Renew(id), kAction);
    ASSERT_TRUE(run.ok()) << run.Report();
    const std::string n = std::to_string(id);
    EXPECT_THAT(
        run.progress(),
        ElementsAre(
            "Forcing certificate renewal for enrollment " + n + "...",
            "Successfully sent force renewal request. Waiting for verification for enrollment " + n + "...",
            "Certificate verification completed for enrollment " + n + "."));
    ASSERT_EQ(run.Warnings().size(), 1u) << run.Report();
    EXPECT_EQ(run.Warnings()[0].summary, c.warning);
    EXPECT_THAT(run.Warnings()[0].detail, ::testing::StartsWith("Enrollment " + n + " is a"));
    const auto put = LastPut();
    ASSERT_TRUE(put.has_value());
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
  api_->OpenChange(pending);
  const std::string p = std::to_string(pending);
  struct Case {
    std::string name;
    int64_t id;
    json more;
    std::string summary, detail;
  };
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
  EXPECT_EQ(api_->updates(), 0);

  // With the pending change cancelled, the request goes out.
  auto run = NewDriver()->Invoke(Renew(pending, {{"cancel_pending_changes", true}}), kAction);
  ASSERT_TRUE(run.ok()) << run.Report();
  EXPECT_EQ(LastPut()->QueryValues().at("allow-cancel-pending-changes"), "true");

  auto below_one = NewDriver()->Invoke(Renew(0), kAction);
  EXPECT_TRUE(below_one.HasError("value must be at least 1, got: 0")) << below_one.Report();
  EXPECT_EQ(api_->updates(), 1) << "the schema refuses an ID below 1 before anything is sent";
}

// No deadline of its own: a stop ends the wait at once, with the advice to retry.
TEST_P(HarloRenewalE2E, StopProviderEndsTheVerificationWait) {
  const int64_t id = api_->Add(StoredEnrollment("dv"));
  api_->set_stalled(true);
  auto d = NewDriver();
  auto invoked = std::async(std::launch::async, [&] { return d->Invoke(Renew(id), kAction); });
  auto reads = [&] {
    size_t n = 0;
    for (const auto& r : fp_.Requests())
      n += r.method == "GET" && r.path.find("/changes/") != std::string::npos;
    return n;
  };
  for (int i = 0; i < 600 && reads() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  d->Interrupt();
  ASSERT_EQ(invoked.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  auto run = invoked.get();
  ASSERT_EQ(run.Errors().size(), 1u) << run.Report();
  EXPECT_EQ(run.Errors()[0].summary, "Waiting for certificate verification failed");
  // Cancelled in the pause or in the status read itself.
  EXPECT_THAT(run.Errors()[0].detail, ::testing::ContainsRegex("context (terminated|canceled)"));
  EXPECT_THAT(
      run.Errors()[0].detail,
      ::testing::EndsWith("This instructs HARLO to cancel this pending renewal before starting a new one."));
  EXPECT_EQ(run.progress().size(), 2u) << "the completion message never came";
  EXPECT_TRUE(run.Warnings().empty());
}

TIVRAK_PRODUCT_E2E_MODES(HarloRenewalE2E);

}  // namespace
}  // namespace tivrak::provider::products::harlo
