// The propagation and delete waits in virtual time, against the API model: how many queries a
// wait makes, how long it sleeps, what ends it, and what the resources make of each outcome.
#include <gtest/gtest.h>

#include <future>

#include "apiclient/log/log.h"
#include "apiclient/sarn/sarn.h"
#include "provider/core/meta/meta.h"
#include "provider/products/sarn/sarn.h"
#include "provider/products/sarn/testsupport/fake_sarn.h"
#include "testing/apitest/apitest.h"
#include "testing/clock/wait_clock.h"
#include "tfplugin/sdk/test_util.h"
#include "tfplugin/value/codec.h"

namespace tivrak::provider::products::sarn {
namespace {

namespace api = apiclient::sarn;
namespace sdk = tfplugin::sdk;
using sdk::testutil::OneResource;
using sdk::testutil::Summaries;
using testsupport::FakeSARN;
using namespace std::chrono_literals;

// SetUp adds this domain to the model, so the direct wait tests query a domain that exists. The
// create tests use new.sarn.net, which the model does not hold until they create it.
constexpr const char* kDomain = "example.sarn.net";

// Gives each test its own platform, API model, client and fake clock. The context carries that
// clock, so a wait of five minutes sleeps in virtual time and its length can be read from
// `clock_->Slept()`.
class WaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api_.AddDomain(kDomain);
    // One hour is far beyond the five-minute limit of the waits. A wait that stops at 300 s was
    // therefore stopped by its own limit and not by this context.
    auto [ctx, cancel] = Context::WithClock(clock_).WithTimeout(1h);
    ctx_ = ctx;
    cancel_ = cancel;
  }
  void TearDown() override { cancel_(); }

  // `r` on a provider configured with the platform's session.
  std::unique_ptr<OneResource> Configured(sdk::Resource r) {
    // The callback captures the fixture, so the server must not be configured again after the
    // fixture is gone. It hands the resources the same session that `api_` is modelled behind.
    auto server = std::make_unique<OneResource>(std::move(r), [this](const Context&, sdk::ResourceData&) {
      auto m = meta::New(platform_.session, tfplugin::hostlog::Default(), "sarn-test");
      return std::pair<sdk::Meta, sdk::Diagnostics>{meta::ProviderData(*m), {}};
    });
    tfplugin::server::ConfigureProviderRequest req;
    // The provider has no attributes of its own here, so its configuration is an empty object
    // decoded against the type of an empty schema.
    req.config = *tfplugin::value::DecodeJSON(
        "{}", tfplugin::value::ImpliedType(sdk::CoreSchema(sdk::SchemaMap{}).block));
    EXPECT_FALSE(server->provider->ConfigureProvider(Context::Background(), req).diagnostics.HasError());
    // Configuring ran on the background context. From here the resource operations run on the
    // fixture's clock and deadline, so their sleeps are virtual too.
    server->ctx = ctx_;
    return server;
  }

  // The 5 s interval is what the counts below rest on: the propagation wait queries first and
  // sleeps between queries, so n queries mean n - 1 sleeps.
  Result<Propagation> Wait(const Context& ctx) {
    return WaitForCompletion(ctx, *client_, *apiclient::log::Default(), kDomain, 5s);
  }

  // Declared first because the initialisers of `api_` and `client_` read it; members are built in
  // order of declaration and destroyed in reverse.
  tivrak::testing::apitest::Platform platform_;
  FakeSARN api_{platform_.fp};
  std::shared_ptr<api::SARN> client_ = api::Client(platform_.session);
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::Background();
  std::function<void()> cancel_;
};

TEST_F(WaitTest, PropagationEndsAtTheFirstFinalStatus) {
  // An empty `result` means the wait must fail with exactly the text in `error`. Otherwise `error`
  // is unused.
  struct Case {
    std::vector<std::string> statuses;
    std::optional<Propagation> result;
    std::string error;
    int queries;
  };
  // With no status queued the wait completes at its first query. The lower-case "complete" and the
  // empty text both count as unknown, so statuses are compared exactly, and an unknown one ends
  // the wait with an error instead of another round.
  const Case cases[] = {
      {{}, Propagation::kComplete, "", 1},
      {{"PENDING", "PENDING", "COMPLETE"}, Propagation::kComplete, "", 3},
      {{"PENDING", "DENIED"}, std::nullopt, "the change was refused", 2},
      {{"complete"}, std::nullopt, "unknown propagationStatus while waiting for change completion", 1},
      {{""}, std::nullopt, "unknown propagationStatus while waiting for change completion", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.statuses));
    api_.QueueStatuses(c.statuses);
    // The query counter and the clock run on through all the cases, so each case is measured from
    // where the last one left them.
    const int before = api_.StatusQueries(kDomain);
    const Duration slept = clock_->Slept();
    Result<Propagation> got = Wait(ctx_);
    if (c.result) {
      ASSERT_TRUE(got.ok()) << got.error().Message();
      EXPECT_EQ(*got, *c.result);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Message(), c.error);
    }
    EXPECT_EQ(api_.StatusQueries(kDomain) - before, c.queries);
    // Three queries sleep twice, 10 s in all; a final status at the first query means no sleep.
    EXPECT_EQ(clock_->Slept() - slept, (c.queries - 1) * 5s);
  }
}

TEST_F(WaitTest, AStatusStillPendingAfterFiveMinutesOfSleepsIsPendingAfter61Queries) {
  // Far more statuses than the wait can use up, so the queue cannot run dry and let the change
  // complete.
  api_.QueueStatuses(std::vector<std::string>(1000, "PENDING"));
  Result<Propagation> got = Wait(ctx_);
  ASSERT_TRUE(got.ok()) << got.error().Message();
  // Running out of time is a result here and not an error, which lets the domain resource turn it
  // into a warning.
  EXPECT_EQ(*got, Propagation::kPending);
  // 300 s at 5 s each make 60 sleeps, with one query before the first sleep and one after each: 60
  // + 1 = 61.
  EXPECT_EQ(api_.StatusQueries(kDomain), 61);
  EXPECT_EQ(clock_->Slept(), 300s);
}

TEST_F(WaitTest, AFailedStatusQueryEndsTheWait) {
  // With the domain gone from the model, the first status query fails.
  api_.RemoveDomain(kDomain);
  Result<Propagation> got = Wait(ctx_);
  ASSERT_FALSE(got.ok());
  // `rfind` with position 0 tests for a prefix; the rest of the message comes from the API's
  // answer and is left open.
  EXPECT_EQ(got.error().Message().rfind("GetDomainStatus error: API error: ", 0), 0u)
      << got.error().Message();
}

TEST_F(WaitTest, TheEndOfTheContextEndsASleepAtOnce) {
  api_.QueueStatuses(std::vector<std::string>(1000, "PENDING"));
  // Cancelled 12 s in, mid-way through the third sleep.
  auto [ctx, cancel] = ctx_.WithTimeout(12s);
  // The queries fall at 0, 5 and 10 s. The deadline at 12 s then cuts the sleep that would have
  // lasted until 15 s, so a fourth query must not happen.
  Result<Propagation> got = Wait(ctx);
  cancel();
  ASSERT_FALSE(got.ok());
  EXPECT_NE(
      got.error().Message().find("stopped waiting for the change of domain example.sarn.net to propagate"),
      std::string::npos)
      << got.error().Message();
  EXPECT_EQ(api_.StatusQueries(kDomain), 3);
  // The two whole sleeps make 10 s. The bound leaves open how much of the cut one is counted, but
  // rules out that it ran to its end.
  EXPECT_LE(clock_->Slept(), 12s);
}

TEST_F(WaitTest, TheDeleteWaitQueriesOneTickAfterTheStartUntilComplete) {
  api::DeleteDomainsRequest req;
  req.Body.DomainNames = {kDomain};
  // The deletion reports itself complete at the third status query.
  api_.set_delete_polls(3);
  Result<api::DeleteDomainsResponse> submitted = client_->DeleteDomains(ctx_, req);
  ASSERT_TRUE(submitted.ok()) << submitted.error().Message();
  Result<api::DeleteDomainsStatusResponse> done =
      WaitForDeletion(ctx_, *client_, *apiclient::log::Default(), submitted->RequestID, 5s);
  ASSERT_TRUE(done.ok()) << done.error().Message();
  EXPECT_TRUE(done->IsComplete);
  EXPECT_EQ(done->SuccessCount, 1);
  EXPECT_EQ(clock_->Slept(), 15s) << "first query after one tick, complete at the third";
}

TEST_F(WaitTest, TheDeleteWaitEndsAfterFiveMinutes) {
  api::DeleteDomainsRequest req;
  req.Body.DomainNames = {kDomain};
  // Five minutes hold at most 60 ticks of 5 s, so a million polls keep the deletion incomplete to
  // the end.
  api_.set_delete_polls(1000000);
  Result<api::DeleteDomainsResponse> submitted = client_->DeleteDomains(ctx_, req);
  ASSERT_TRUE(submitted.ok());
  Result<api::DeleteDomainsStatusResponse> done =
      WaitForDeletion(ctx_, *client_, *apiclient::log::Default(), submitted->RequestID, 5s);
  // A deletion that runs out of time is an error, whereas a propagation that does so is reported
  // as pending.
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().Message(),
            "context cancelled while waiting for domain deletion: context deadline exceeded");
  EXPECT_LE(clock_->Slept(), 300s);
  // The tick at 300 s falls on the deadline itself. The two bounds accept a wait that ends with
  // the 59th tick, at 295 s, as well as one that sleeps the full time.
  EXPECT_GE(clock_->Slept(), 295s);
}

// ---- what the resources make of the outcomes ----

constexpr const char* kDomainConfig =
    R"({"name":"new.sarn.net","type":"weighted","contract":"ctr_1-ABC","group":"grp_42"})";

// Runs the same waits through the domain resource, to check what they become in diagnostics and
// state.
class DomainWaitTest : public WaitTest {
 protected:
  void SetUp() override {
    // The base must run first: `Configured` copies `ctx_` into the server, and before this call
    // that is still the plain background context.
    WaitTest::SetUp();
    server_ = Configured(DomainResource({}));
  }

  // Plans from a null prior state and applies the planned state, as Terraform does for a new
  // resource. The plan is checked with EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  tfplugin::server::ApplyResourceChangeResponse Create(const std::string& cfg = kDomainConfig) {
    const auto config = server_->J(cfg);
    auto plan = server_->Plan(server_->Null(), config);
    EXPECT_FALSE(plan.diagnostics.HasError()) << Summaries(plan.diagnostics);
    return server_->Apply(server_->Null(), plan.planned_state, config);
  }

  std::unique_ptr<OneResource> server_;
};

TEST_F(DomainWaitTest, ACreateStillPendingSucceedsWithAWarningNamingTheDomain) {
  api_.QueueStatuses(std::vector<std::string>(1000, "PENDING"));
  auto created = Create();
  ASSERT_FALSE(created.diagnostics.HasError()) << Summaries(created.diagnostics);
  ASSERT_EQ(created.diagnostics.size(), 1u) << Summaries(created.diagnostics);
  EXPECT_EQ(created.diagnostics[0].summary, "SARN domain new.sarn.net: propagation is still pending");
  EXPECT_EQ(created.new_state.GetAttr("id").AsString(), "new.sarn.net");
  // The resource waits with the same limits as the direct test: 60 sleeps and 61 queries before it
  // gives up.
  EXPECT_EQ(api_.StatusQueries("new.sarn.net"), 61);
}

TEST_F(DomainWaitTest, ADeniedOrFailedCreateKeepsTheDomainInState) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string summary;
  };
  // The first case is refused in the answer to the create itself, so that answer's text becomes
  // the summary. The other two are accepted and fail in the wait, which gives them a common
  // summary.
  const Case cases[] = {
      {"denied answer", [&] { api_.DenyNextWrite("Validation failed: no datacenters"); },
       "Validation failed: no datacenters"},
      {"denied in the wait",
       [&] {
         api_.QueueStatuses({"PENDING", "DENIED"});
       },
       "Domain create error"},
      {"unknown status", [&] { api_.QueueStatuses({"FAILED"}); }, "Domain create error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case leaves the domain in the model, so it is removed before the next create. On the
    // first pass there is nothing to remove.
    api_.RemoveDomain("new.sarn.net");
    c.arrange();
    auto created = Create();
    ASSERT_TRUE(created.diagnostics.HasError());
    EXPECT_EQ(created.diagnostics[0].summary, c.summary);
    EXPECT_TRUE(api_.HasDomain("new.sarn.net"));
    ASSERT_FALSE(created.new_state.IsNull()) << "the domain exists: Terraform keeps it (tainted)";
    EXPECT_EQ(created.new_state.GetAttr("id").AsString(), "new.sarn.net");
  }
}

// The stop finds the wait in the 5 s sleep after its first query (held on the test's clock, so only
// the stop can end it) or with that query in flight: the user reads the same either way.
TEST_F(DomainWaitTest, StopProviderEndsTheSleepAtOnceAndTheDomainStaysInState) {
  api_.QueueStatuses(std::vector<std::string>(1000, "PENDING"));
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "pausing");
    api_.RemoveDomain("new.sarn.net");
    // A new clock for each pass, since the previous one belonged to a context that was cancelled.
    auto clock = std::make_shared<tivrak::testing::WaitClock>();
    auto [ctx, cancel] = Context::WithClock(clock).WithCancel();
    server_->ctx = ctx;
    if (reading) {
      // The expectation takes the status query before the model sees it and leaves it unanswered.
      // The model's counter therefore stays where it was, which is why 0 queries are expected for
      // this pass.
      platform_.fp.Expect("GET", "/config-sarn/v1/domains/new.sarn.net/status/current")
          .Reply(tivrak::testing::fakeplatform::Silence())
          .Times(1);
    }
    const int queries = api_.StatusQueries("new.sarn.net");
    // The create blocks until the stop, so it runs on a second thread while this one waits for it
    // to arrive.
    auto creating = std::async(std::launch::async, [&] { return Create(); });
    // The stop comes after the create is known to be in its sleep or in its query; cancelling
    // sooner could end it at an earlier step, with another message.
    const bool there = reading ? platform_.fp.AwaitStalled() : clock->AwaitHeld();
    cancel();
    auto created = creating.get();
    // Checked after the cancel and `get`. Returning while the create still ran would block in the
    // future's destructor, which waits for a task started with `std::async`.
    ASSERT_TRUE(there);
    ASSERT_TRUE(created.diagnostics.HasError());
    EXPECT_EQ(created.diagnostics[0].summary, "Domain create error");
    EXPECT_EQ(created.diagnostics[0].detail,
              "stopped waiting for the change of domain new.sarn.net to propagate: context terminated while "
              "waiting to retry: context canceled");
    EXPECT_EQ(api_.StatusQueries("new.sarn.net") - queries, reading ? 0 : 1) << "no query after the stop";
    EXPECT_FALSE(created.new_state.IsNull());
  }
}

// An absent contract is refused at plan time, but an unknown one, such as the output of a resource
// not yet created, must pass because its value arrives at apply.
TEST_F(DomainWaitTest, APlanWhoseContractIsKnownOnlyAtApplyIsNotRefused) {
  const auto config = server_->J(R"({"name":"new.sarn.net","type":"weighted","group":"grp_42"})");
  auto refused = server_->Plan(server_->Null(), config);
  ASSERT_TRUE(refused.diagnostics.HasError());
  EXPECT_EQ(refused.diagnostics[0].summary,
            "`contract` and `group` must be provided when creating new domain or changing its `name`");
  std::map<std::string, tfplugin::value::Value> attrs;
  for (const auto& [k, v] : config.MapElements()) attrs.emplace(k, v);
  // `insert_or_assign` sets the value whether or not the decoded configuration already holds an
  // entry for the absent attribute; `emplace` would leave an existing one as it is.
  attrs.insert_or_assign("contract", tfplugin::value::Value::Unknown(tfplugin::value::Type::String()));
  auto later = server_->Plan(server_->Null(), tfplugin::value::Value::Object(config.type(), attrs));
  EXPECT_FALSE(later.diagnostics.HasError()) << Summaries(later.diagnostics);
}

TEST_F(DomainWaitTest, ADeleteOfADomainAlreadyGoneEndsWithoutAnError) {
  auto created = Create();
  ASSERT_FALSE(created.diagnostics.HasError()) << Summaries(created.diagnostics);
  api_.RemoveDomain("new.sarn.net");
  // A null planned state with a prior state is a delete.
  auto deleted = server_->Apply(created.new_state, server_->Null(), server_->Null());
  EXPECT_FALSE(deleted.diagnostics.HasError()) << Summaries(deleted.diagnostics);
  EXPECT_TRUE(deleted.new_state.IsNull());
}

TEST_F(DomainWaitTest, ADeleteWaitThatEndsKeepsTheDomain) {
  auto created = Create();
  ASSERT_FALSE(created.diagnostics.HasError()) << Summaries(created.diagnostics);
  // Set after the create, so the delete is what runs into the five-minute limit, well before the
  // fixture's hour is over.
  api_.set_delete_polls(1000000);
  auto deleted = server_->Apply(created.new_state, server_->Null(), server_->Null());
  ASSERT_TRUE(deleted.diagnostics.HasError());
  EXPECT_EQ(deleted.diagnostics[0].summary, "Domain delete error");
  EXPECT_EQ(deleted.diagnostics[0].detail,
            "context cancelled while waiting for domain deletion: context deadline exceeded");
  EXPECT_FALSE(deleted.new_state.IsNull()) << "a failed delete keeps the domain";
  EXPECT_TRUE(api_.HasDomain("new.sarn.net"));
}

TEST_F(WaitTest, AMalformedDatacenterIDIsNamedWithWhatIsWrong) {
  auto server = Configured(DatacenterResource(5s));
  // Without a colon, or with nothing before it, the ID as a whole is invalid. Otherwise the text
  // after the first colon is the number, so "shop.sarn.net:1:2" fails on "1:2". 99999999999 is a
  // whole number but exceeds 2147483647, and gets its own message.
  const std::pair<std::string, std::string> cases[] = {
      {"no-colon", "datacenter ID, no-colon, is invalid"},
      {":3131", "datacenter ID, :3131, is invalid"},
      {"shop.sarn.net:x", R"(ID "shop.sarn.net:x": part 2 (datacenterID) is "x", it must be a whole number)"},
      {"shop.sarn.net:1:2",
       R"(ID "shop.sarn.net:1:2": part 2 (datacenterID) is "1:2", it must be a whole number)"},
      {"shop.sarn.net:99999999999",
       R"(ID "shop.sarn.net:99999999999": part 2 (datacenterID) is "99999999999", it must fit in 32 bits)"},
  };
  for (const auto& [id, detail] : cases) {
    SCOPED_TRACE(id);
    // The ID is spliced into the JSON unescaped, so a new case must not contain a quote or a
    // backslash.
    auto read = server->Read(server->J(R"({"id":")" + id + R"(","domain":"shop.sarn.net","nickname":"n"})"));
    ASSERT_TRUE(read.diagnostics.HasError());
    EXPECT_EQ(read.diagnostics[0].summary, "Invalid Datacenter ID: " + id);
    EXPECT_EQ(read.diagnostics[0].detail, detail);
  }
}

}  // namespace
}  // namespace tivrak::provider::products::sarn
