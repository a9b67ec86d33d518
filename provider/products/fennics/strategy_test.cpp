// The policy strategies' waits on a fake clock, against the model of both policy APIs.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "apiclient/fennics/fennics.h"
#include "apiclient/fennics/v3/v3.h"
#include "base/clock.h"
#include "base/context.h"
#include "provider/core/meta/meta.h"
#include "provider/products/fennics/fennics.h"
#include "provider/products/fennics/policy.h"
#include "provider/products/fennics/testsupport/fake_api.h"
#include "provider/products/fennics/testsupport/test_helpers.h"
#include "testing/apitest/apitest.h"
#include "testing/clock/wait_clock.h"

namespace tivrak::provider::products::fennics {
namespace {

using std::chrono::seconds;
using testsupport::FakeAPI;

// Members are built in declaration order, which matters twice: platform_ must exist before api_
// registers its handlers on it, and clock_ before ctx_ is made from it.
class StrategyTest : public ::testing::Test {
 protected:
  StrategyTest() : api_(platform_.fp) {}
  // Paths are compared in full, so a request to a policy's versions does not count towards the
  // policy itself. Each comparison adds 0 or 1.
  size_t Count(const std::string& method, const std::string& path) const {
    size_t n = 0;
    for (const auto& r : platform_.fp.Requests()) n += r.method == method && r.path == path;
    return n;
  }

  testing::apitest::Platform platform_;
  FakeAPI api_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
  common::gone::Destroy destroy;  // the delete's own request
};

// Two armed refusals and one success make three DELETE requests. With a ten-second pause before
// each of them, the fake clock has slept 30 seconds in total.
TEST_F(StrategyTest, OlderRemovalRetriedEveryPollWhileAnActivationIsPending) {
  FakeAPI::Policy p{.shared = false, .name = "p", .code = "SKLV", .group = 1};
  // Two versions that were never activated. The model refuses to remove an older-API policy that
  // still has versions, so the strategy must delete these before its removal can succeed.
  p.versions = {{}, {}};
  const int64_t id = api_.AddPolicy(p);
  api_.SetPendingRemovals(id, 2);
  auto strategy = OlderPolicyStrategy(apiclient::fennics::Client(platform_.session));
  Status st = strategy->DeletePolicy(ctx_, id, seconds(10), destroy);
  ASSERT_TRUE(st.ok()) << st.error();
  // The first removal one interval after the versions are gone, then one each interval.
  EXPECT_EQ(clock_->Slept(), seconds(30));
  EXPECT_EQ(Count("DELETE", "/fennics/api/v2/policies/" + std::to_string(id)), 3u);
  EXPECT_FALSE(api_.HasPolicy(id));
}

TEST_F(StrategyTest, OlderRemovalEndsWithTheOperationsDeadline) {
  FakeAPI::Policy p{.shared = false, .name = "p", .code = "SKLV", .group = 1};
  const int64_t id = api_.AddPolicy(p);
  // At one attempt every ten seconds, 1000 refusals far outlast the 35-second limit below, so only
  // the deadline can end the wait.
  api_.SetPendingRemovals(id, 1000);
  auto [limited, cancel] = ctx_.WithTimeout(seconds(35));
  Status st = OlderPolicyStrategy(apiclient::fennics::Client(platform_.session))
                  ->DeletePolicy(limited, id, seconds(10), destroy);
  cancel();
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().Message().starts_with("retry timeout reached: ")) << st.error();
  // The wait gives up without the removal having gone through, so the policy must still be there.
  EXPECT_TRUE(api_.HasPolicy(id));
}

// A stop that finds a delete wait's request in flight ends the wait as a stop in its pause does.
TEST_F(StrategyTest, AStopDuringARequestOfTheDeleteWaitsEndsThemAsInAPause) {
  namespace fp = tivrak::testing::fakeplatform;
  struct Case {
    bool shared;
    std::string held;  // the request the stop finds in flight
  };
  FakeAPI::Policy older{.shared = false, .name = "p", .code = "SKLV", .group = 1};
  older.versions = {{}};
  FakeAPI::Policy shared{.shared = true, .name = "s", .code = "SKLV", .group = 1};
  // Active on staging, so the delete has to request a deactivation and then poll the policy, which
  // gives the stop a read to interrupt.
  shared.versions = {{.active_on = {"staging"}}};
  const int64_t older_id = api_.AddPolicy(older), shared_id = api_.AddPolicy(shared);
  api_.SetPendingRemovals(older_id, 1000);
  // Counts across both cases, because the platform is shared between them: the first case waits
  // for the first stalled request and the second for the second.
  size_t stalled = 0;
  for (const Case& c : {Case{false, "/fennics/api/v2/policies/" + std::to_string(older_id)},
                        Case{true, "/fennics/v3/policies/" + std::to_string(shared_id)}}) {
    SCOPED_TRACE(c.held);
    // Each case needs its own clock and context, since stop() cancels the context for good.
    auto clock = std::make_shared<tivrak::testing::WaitClock>();
    auto [ctx, stop] = Context::WithClock(clock).WithCancel();
    auto strategy = c.shared ? SharedPolicyStrategy(apiclient::fennics::v3::Client(platform_.session))
                             : OlderPolicyStrategy(apiclient::fennics::Client(platform_.session));
    // The delete blocks while it waits, so it runs on another thread and this one steers the
    // clock, the held request and the stop.
    auto deleting = std::async(std::launch::async, [&, run = ctx] {
      return strategy->DeletePolicy(run, c.shared ? shared_id : older_id, seconds(10), destroy);
    });
    // Pausing between two requests of the wait: the next one is held in flight.
    const bool pausing = clock->AwaitHeld();
    // The silent reply is set up while the wait is paused, so the next request is the one that
    // takes it: a read of the policy for the shared strategy, a repeated removal for the older
    // one.
    platform_.fp.Expect(c.shared ? "GET" : "DELETE", c.held).Reply(fp::Silence()).Times(1);
    clock->Pass();
    const bool reading = platform_.fp.AwaitStalled(++stalled);
    stop();
    // The delete is stopped and joined before anything is asserted. An assertion that returned
    // earlier would block in the future's destructor, which waits for a task started by
    // std::async.
    Status st = deleting.get();
    ASSERT_TRUE(pausing && reading);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(), "retry timeout reached: context canceled");
  }
}

TEST_F(StrategyTest, SharedPolicyWithoutActivationsIsDeletedWithoutWaiting) {
  // With no versions, nothing can be active, so there is no deactivation to request and no reason
  // to pause.
  const int64_t id = api_.AddPolicy({.shared = true, .name = "s", .code = "SKLV", .group = 1});
  Status st = SharedPolicyStrategy(apiclient::fennics::v3::Client(platform_.session))
                  ->DeletePolicy(ctx_, id, seconds(10), destroy);
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(clock_->Slept(), seconds(0));
  EXPECT_FALSE(api_.HasPolicy(id));
}

TEST_F(StrategyTest, SharedDeactivationsWaitedForAtEachPoll) {
  FakeAPI::Policy p{.shared = true, .name = "s", .code = "SKLV", .group = 1};
  // One version active on both networks needs two deactivations, which is why two POST requests
  // are expected below. The model runs both on one countdown, so they end together after two polls
  // of ten seconds.
  p.versions = {{.active_on = {"staging", "production"}}};
  const int64_t id = api_.AddPolicy(p);
  Status st = SharedPolicyStrategy(apiclient::fennics::v3::Client(platform_.session))
                  ->DeletePolicy(ctx_, id, seconds(10), destroy);
  ASSERT_TRUE(st.ok()) << st.error();
  // The model ends a deactivation on the second read after it: two polls.
  EXPECT_EQ(clock_->Slept(), seconds(20));
  EXPECT_EQ(Count("POST", "/fennics/v3/policies/" + std::to_string(id) + "/activations"), 2u);
  EXPECT_FALSE(api_.HasPolicy(id));
}

// A plan made while the stored version could take the change, applied once it no longer can (it
// was activated in between): the apply writes no version the plan did not show, nor anything else.
TEST_F(StrategyTest, AVersionActivatedAfterThePlanIsRefusedBeforeAnyWrite) {
  constexpr const char* kType = "tivrak_fennics_policy";
  namespace sdk = tfplugin::sdk;
  // The resource is wrapped in a provider so that create, plan and apply take the same route as in
  // use. Its configure step ignores the configuration and hands over the session of the fake
  // platform.
  auto provider = std::make_shared<sdk::Provider>(sdk::Provider::Definition{
      .schema = {},
      .resources = {{kType, PolicyResource(seconds(1))}},
      .data_sources = {},
      .configure = [this](const Context&, sdk::ResourceData&) {
        auto m = meta::New(platform_.session, tfplugin::hostlog::Default(), "test");
        return std::pair<sdk::Meta, sdk::Diagnostics>{meta::ProviderData(*m), {}};
      }});
  (void)provider->ConfigureProvider(Context::Background(), {});
  nlohmann::json cfg = {{"name", "held"},        {"fennic_code", "SKLV"}, {"group_id", "42"},
                        {"is_shared", true},     {"description", "first"}, {"match_rules", nullptr},
                        {"fennic_id", nullptr},  {"version", nullptr},     {"match_rule_format", nullptr},
                        {"warnings", nullptr},   {"id", nullptr}};
  cfg["timeouts"] = nlohmann::json::array();
  const Context ctx = Context::Background();
  auto created = testsupport::ApplyCreate(*provider, ctx, kType, cfg);
  ASSERT_FALSE(created.diagnostics.HasError()) << testsupport::Summaries(created);
  const int64_t id = std::stoll(created.new_state.GetAttr("id").AsString());

  cfg["description"] = "second";
  // The group changes along with the description, so that a policy update sent ahead of the
  // version check would show up; the test later expects the group to be 42 still.
  cfg["group_id"] = "43";
  auto planned = testsupport::PlanUpdate(*provider, ctx, kType, created.new_state, cfg);
  ASSERT_FALSE(planned.diagnostics.HasError());
  // A known version number shows that the plan edits version 1 in place. Were it unknown, the plan
  // would already announce a new version and the refusal below would not be tested.
  ASSERT_TRUE(planned.planned_state.GetAttr("version").IsKnown()) << "the version could take it in place";

  // Acts on the model directly, as someone else activating the version would. It makes version 1
  // immutable after the plan has been made.
  api_.Activate(id, 1, "staging");
  // Taken just before the apply, so that the requests of the create and the plan are left out of
  // the check for writes.
  const size_t before = platform_.fp.RequestCount();
  auto applied = testsupport::ApplyPlanned(*provider, ctx, kType, created.new_state, planned, cfg);
  EXPECT_NE(testsupport::Summaries(applied).find("can no longer be edited since the plan was made"),
            std::string::npos)
      << testsupport::Summaries(applied);
  for (const auto& r : platform_.fp.RequestsSince(before)) EXPECT_EQ(r.method, "GET") << r.path;
  EXPECT_EQ(api_.GetPolicy(id).group, 42);
  EXPECT_EQ(api_.GetPolicy(id).versions.size(), 1u);
}

}  // namespace
}  // namespace tivrak::provider::products::fennics
