// The load-balancer activation's retries and polls on a fake clock: the resource called in process
// as the protocol server calls it, against the model of the origins API.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/clock.h"
#include "base/context.h"
#include "provider/core/meta/meta.h"
#include "provider/products/fennics/corvane.h"
#include "provider/products/fennics/testsupport/fake_api.h"
#include "provider/products/fennics/testsupport/test_helpers.h"
#include "testing/apitest/apitest.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::fennics {
namespace {

using nlohmann::json;
using std::chrono::seconds;
using testsupport::FakeAPI;
namespace sdk = tfplugin::sdk;

constexpr const char* kType = "tivrak_fennics_corvane_activation";
constexpr const char* kRetryable = "Version 1 is NOT DEFINED IN TUMVEL FOR THIS NETWORK";

// The fixture runs the real resource against the model API with a first pause of 15 s and a retry
// limit of 10 minutes. Every wait goes through the context's fake clock, so a test reads the total
// pause from Slept() without any real waiting.
class ActivationTest : public ::testing::Test {
 protected:
  // Runs after all members are initialised, so the configure callback, which ConfigureProvider
  // needs to have run before a plan or apply, can read platform_.session.
  ActivationTest() : api_(platform_.fp) {
    api_.AddOrigin("lb_one", {.versions = {json{{"version", 1}}}});
    provider_ = std::make_shared<sdk::Provider>(sdk::Provider::Definition{
        .schema = {},
        .resources = {{kType, CorvaneActivationResource(seconds(15), std::chrono::minutes(10))}},
        .data_sources = {},
        .configure = [this](const Context&, sdk::ResourceData&) {
          auto m = meta::New(platform_.session, tfplugin::hostlog::Default(), "test");
          return std::pair<sdk::Meta, sdk::Diagnostics>{meta::ProviderData(*m), {}};
        }});
    (void)provider_->ConfigureProvider(Context::Background(), {});
  }

  // Plans and applies the creation of the activation of version 1 on staging.
  tfplugin::server::ApplyResourceChangeResponse Create() {
    return testsupport::ApplyCreate(*provider_, ctx_, kType,
                                    {{"origin_id", "lb_one"},
                                     {"network", "staging"},
                                     {"version", 1},
                                     {"status", nullptr},
                                     {"id", nullptr},
                                     {"timeouts", json::array()}});
  }
  // Counts only the POST requests that start an activation. The resource also lists activations,
  // before it sends one and while it polls, and those reads must not raise the count.
  size_t Activations() const {
    size_t n = 0;
    for (const auto& r : platform_.fp.Requests()) {
      n += r.method == "POST" && r.path == "/fennics/api/v2/origins/lb_one/activations";
    }
    return n;
  }
  // Declaration order matters here, because members are initialised from top to bottom: api_ is
  // built on platform_.fp, and ctx_ takes clock_.
  testing::apitest::Platform platform_;
  FakeAPI api_;
  std::shared_ptr<sdk::Provider> provider_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
};

TEST_F(ActivationTest, RefusedTwiceThenAcceptedAndPolledToActive) {
  // The refusal text is in mixed case, so a retry happens only if the resource lowers the case
  // before it compares.
  api_.RefuseOriginActivations(2, kRetryable);
  api_.SetOriginPendingReads(1);
  auto r = Create();
  ASSERT_FALSE(r.diagnostics.HasError()) << testsupport::Summaries(r);
  EXPECT_EQ(Activations(), 3u);
  // 15 s and 30 s before the second and third request, then one 15 s poll while pending.
  EXPECT_EQ(clock_->Slept(), seconds(60));
  EXPECT_EQ(r.new_state.GetAttr("status").AsString(), "active");
}

TEST_F(ActivationTest, GivesUpOnceTheDoubledPausePassesTheLimit) {
  api_.RefuseOriginActivations(100, kRetryable);
  auto r = Create();
  ASSERT_TRUE(r.diagnostics.HasError());
  // The pauses run 15, 30, 60, 120, 240 and 480 s, one after each refused request. The next would
  // be 960 s, over the limit of 600 s, so the sixth refusal is the last.
  EXPECT_EQ(Activations(), 6u);
  EXPECT_EQ(clock_->Slept(), seconds(15 + 30 + 60 + 120 + 240 + 480));
  // "create" comes from ChangeStep and the rest from Activate. The wording "written to server"
  // belongs to the branch where the old values were restored; the other branch says "written to
  // the server".
  EXPECT_NE(testsupport::Summaries(r).find(
                "corvane activation create: corvane activation failed. No changes were written to server:\n"),
            std::string::npos)
      << testsupport::Summaries(r);
}

TEST_F(ActivationTest, AnotherRefusalEndsAfterOnePause) {
  api_.RefuseOriginActivations(1, "origin is locked");
  auto r = Create();
  ASSERT_TRUE(r.diagnostics.HasError());
  EXPECT_EQ(Activations(), 1u);
  // The pause comes before the refusal is judged, so even a text that is not retried costs the
  // first 15 s.
  EXPECT_EQ(clock_->Slept(), seconds(15));
}

}  // namespace
}  // namespace tivrak::provider::products::fennics
