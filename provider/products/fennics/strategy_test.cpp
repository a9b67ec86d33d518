// The policy strategies' waits on a fake clock, against the model of both policy APIs.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "apiclient/fennics/fennics.h"
#include "apiclient/fennics/v3/v3.h"
#include "base/clock.h"
#include "base/context.h"
#include "provider/products/fennics/policy.h"
#include "provider/products/fennics/testsupport/fake_api.h"
#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::fennics {
namespace {

using std::chrono::seconds;
using testsupport::FakeAPI;

class StrategyTest : public ::testing::Test {
 protected:
  StrategyTest() : api_(platform_.fp) {}
  size_t Count(const std::string& method, const std::string& path) const {
    size_t n = 0;
    for (const auto& r : platform_.fp.Requests()) n += r.method == method && r.path == path;
    return n;
  }

  testing::apitest::Platform platform_;
  FakeAPI api_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
};

TEST_F(StrategyTest, OlderRemovalRetriedEveryPollWhileAnActivationIsPending) {
  FakeAPI::Policy p{.shared = false, .name = "p", .code = "SKLV", .group = 1};
  p.versions = {{}, {}};
  const int64_t id = api_.AddPolicy(p);
  api_.SetPendingRemovals(id, 2);
  auto strategy = OlderPolicyStrategy(apiclient::fennics::Client(platform_.session));
  Status st = strategy->DeletePolicy(ctx_, id, seconds(10));
  ASSERT_TRUE(st.ok()) << st.error();
  // The first removal one interval after the versions are gone, then one each interval.
  EXPECT_EQ(clock_->Slept(), seconds(30));
  EXPECT_EQ(Count("DELETE", "/fennics/api/v2/policies/" + std::to_string(id)), 3u);
  EXPECT_FALSE(api_.HasPolicy(id));
}

TEST_F(StrategyTest, OlderRemovalEndsWithTheOperationsDeadline) {
  FakeAPI::Policy p{.shared = false, .name = "p", .code = "SKLV", .group = 1};
  const int64_t id = api_.AddPolicy(p);
  api_.SetPendingRemovals(id, 1000);
  auto [limited, cancel] = ctx_.WithTimeout(seconds(35));
  Status st = OlderPolicyStrategy(apiclient::fennics::Client(platform_.session))
                  ->DeletePolicy(limited, id, seconds(10));
  cancel();
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().Message().starts_with("retry timeout reached: ")) << st.error();
  EXPECT_TRUE(api_.HasPolicy(id));
}

TEST_F(StrategyTest, SharedPolicyWithoutActivationsIsDeletedWithoutWaiting) {
  const int64_t id = api_.AddPolicy({.shared = true, .name = "s", .code = "SKLV", .group = 1});
  Status st = SharedPolicyStrategy(apiclient::fennics::v3::Client(platform_.session))
                  ->DeletePolicy(ctx_, id, seconds(10));
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(clock_->Slept(), seconds(0));
  EXPECT_FALSE(api_.HasPolicy(id));
}

TEST_F(StrategyTest, SharedDeactivationsWaitedForAtEachPoll) {
  FakeAPI::Policy p{.shared = true, .name = "s", .code = "SKLV", .group = 1};
  p.versions = {{.active_on = {"staging", "production"}}};
  const int64_t id = api_.AddPolicy(p);
  Status st = SharedPolicyStrategy(apiclient::fennics::v3::Client(platform_.session))
                  ->DeletePolicy(ctx_, id, seconds(10));
  ASSERT_TRUE(st.ok()) << st.error();
  // The model ends a deactivation on the second read after it: two polls.
  EXPECT_EQ(clock_->Slept(), seconds(20));
  EXPECT_EQ(Count("POST", "/fennics/v3/policies/" + std::to_string(id) + "/activations"), 2u);
  EXPECT_FALSE(api_.HasPolicy(id));
}

}  // namespace
}  // namespace tivrak::provider::products::fennics
