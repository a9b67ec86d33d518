// The zone resource's waits, in virtual time: they end with the operation's context.
#include <gtest/gtest.h>

#include "provider/core/meta/meta.h"
#include "provider/products/dns/dns.h"
#include "provider/products/dns/testsupport/fake_dns.h"
#include "testing/apitest/apitest.h"
#include "tfplugin/sdk/test_util.h"
#include "tfplugin/value/codec.h"

namespace tivrak::provider::products::dns {
namespace {

namespace sdk = tfplugin::sdk;
using sdk::testutil::OneResource;
using sdk::testutil::Summaries;

constexpr const char* kPrimary =
    R"({"contract":"1-ABC","group":"1","zone":"new.example.org","type":"PRIMARY"})";

class ZoneWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<OneResource>(ZoneResource({}), [this](const Context&, sdk::ResourceData&) {
      auto m = meta::New(platform_.session, tfplugin::hostlog::Default(), "zone-test");
      return std::pair<sdk::Meta, sdk::Diagnostics>{meta::ProviderData(*m), {}};
    });
    tfplugin::server::ConfigureProviderRequest req;
    req.config = *tfplugin::value::DecodeJSON(
        "{}", tfplugin::value::ImpliedType(sdk::CoreSchema(sdk::SchemaMap{}).block));
    ASSERT_FALSE(server_->provider->ConfigureProvider(Context::Background(), req).diagnostics.HasError());
    auto [ctx, cancel] = Context::WithClock(clock_).WithTimeout(std::chrono::minutes(1));
    server_->ctx = ctx;
    cancel_ = cancel;
  }
  void TearDown() override { cancel_(); }

  tfplugin::server::ApplyResourceChangeResponse Create() {
    const auto config = server_->J(kPrimary);
    auto plan = server_->Plan(server_->Null(), config);
    EXPECT_FALSE(plan.diagnostics.HasError()) << Summaries(plan.diagnostics);
    return server_->Apply(server_->Null(), plan.planned_state, config);
  }

  tivrak::testing::apitest::Platform platform_;
  testsupport::FakeDNS api_{platform_.fp};
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  std::unique_ptr<OneResource> server_;
  std::function<void()> cancel_;
};

TEST_F(ZoneWaitTest, PrimaryZoneWaitsBeforeItsChangeList) {
  auto created = Create();
  ASSERT_FALSE(created.diagnostics.HasError()) << Summaries(created.diagnostics);
  EXPECT_EQ(clock_->Slept(), std::chrono::seconds(3));
}

TEST_F(ZoneWaitTest, AWaitCutShortKeepsTheCreatedZoneInState) {
  auto [ctx, cancel] = server_->ctx.WithTimeout(std::chrono::milliseconds(1500));
  server_->ctx = ctx;
  auto created = Create();
  cancel();
  ASSERT_TRUE(created.diagnostics.HasError());
  EXPECT_EQ(created.diagnostics[0].summary, "Zone create failure");
  EXPECT_EQ(
      created.diagnostics[0].detail,
      "stopped while waiting to complete the creation of zone new.example.org: context deadline exceeded");
  EXPECT_TRUE(api_.HasZone("new.example.org"));
  ASSERT_FALSE(created.new_state.IsNull()) << "the zone exists: Terraform keeps it (tainted)";
  EXPECT_EQ(created.new_state.GetAttr("id").AsString(), "#new.example.org#new.example.org");
}

// The first status request comes one interval after the delete request, not at once.
TEST_F(ZoneWaitTest, DeletionAsksForItsStatusOneIntervalAfterTheDelete) {
  auto created = Create();
  ASSERT_FALSE(created.diagnostics.HasError()) << Summaries(created.diagnostics);
  const Duration before = clock_->Slept();
  auto deleted = server_->Apply(created.new_state, server_->Null(), server_->Null());
  ASSERT_FALSE(deleted.diagnostics.HasError()) << Summaries(deleted.diagnostics);
  EXPECT_FALSE(api_.HasZone("new.example.org"));
  EXPECT_EQ(clock_->Slept() - before, std::chrono::seconds(5)) << "complete at the first status request";
  size_t statuses = 0;
  for (const auto& r : platform_.fp.Requests()) {
    statuses += r.method == "GET" && r.path.find("/delete-requests/") != std::string::npos &&
                !r.path.ends_with("/result");
  }
  EXPECT_EQ(statuses, 1u);
}

TEST_F(ZoneWaitTest, DeletionPollsUntilTheContextEnds) {
  auto created = Create();
  ASSERT_FALSE(created.diagnostics.HasError()) << Summaries(created.diagnostics);
  api_.set_delete_polls(1000000);
  const Duration before = clock_->Slept();
  auto deleted = server_->Apply(created.new_state, server_->Null(), server_->Null());
  ASSERT_TRUE(deleted.diagnostics.HasError());
  EXPECT_EQ(deleted.diagnostics[0].summary,
            "failed to complete the deletion of zone new.example.org: retry timeout reached for bulk zone "
            "delete status retrieval: context deadline exceeded");
  EXPECT_FALSE(deleted.new_state.IsNull()) << "a failed delete keeps the zone";
  // Polled every 5 s until the operation's minute was up.
  EXPECT_GE(clock_->Slept() - before, std::chrono::seconds(55));
  EXPECT_LE(clock_->Slept() - before, std::chrono::seconds(60));
}

}  // namespace
}  // namespace tivrak::provider::products::dns
