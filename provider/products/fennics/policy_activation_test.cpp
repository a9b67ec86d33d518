// The policy activation's retries and waits on a fake clock: the resource called in process as the
// protocol server calls it, and the older API's waits over its activation history, against the
// model of both policy APIs.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "apiclient/fennics/fennics.h"
#include "base/clock.h"
#include "base/context.h"
#include "provider/core/meta/meta.h"
#include "provider/products/fennics/activation.h"
#include "provider/products/fennics/fennics.h"
#include "provider/products/fennics/testsupport/fake_api.h"
#include "provider/products/fennics/testsupport/test_helpers.h"
#include "testing/apitest/apitest.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::fennics {
namespace {

using nlohmann::json;
using std::chrono::minutes;
using std::chrono::seconds;
using testsupport::FakeAPI;
namespace older = apiclient::fennics;
namespace sdk = tfplugin::sdk;

// Applies the activation resource through an in-process provider whose pauses run on a fake clock,
// so a test can assert the exact time slept next to the requests sent. The first fixture registers
// one older and one shared policy; its tests queue refusals on the fake API, apply version 2 and
// count the recorded POSTs. The later tests leave the provider out: they call the history filters
// on hand-made entries, and the list and wait functions through an API client on a second fixture
// with a clock of its own.
constexpr const char* kType = "tivrak_fennics_policy_activation";
// The wording matters as well as the status: a 400 with this text is sent again, while the 400
// saying "version is locked" ends the create after one request.
constexpr const char* kMissingProperty = R"(Requested propertyName "shop_1" does not exist)";

class PolicyActivationTest : public ::testing::Test {
 protected:
  PolicyActivationTest() : api_(platform_.fp) {
    older_ =
        api_.AddPolicy({.shared = false, .name = "older", .code = "SKLV", .group = 1, .versions = {{}, {}}});
    shared_ =
        api_.AddPolicy({.shared = true, .name = "shared", .code = "SKLV", .group = 1, .versions = {{}, {}}});
    // The one-minute argument is the status poll and the 15 seconds the first retry pause. The
    // sums expected in the cases below are built from them, so they have to change together.
    provider_ = std::make_shared<sdk::Provider>(sdk::Provider::Definition{
        .schema = {},
        .resources = {{kType, PolicyActivationResource(minutes(1), seconds(15), minutes(10))}},
        .data_sources = {},
        .configure = [this](const Context&, sdk::ResourceData&) {
          auto m = meta::New(platform_.session, tfplugin::hostlog::Default(), "test");
          return std::pair<sdk::Meta, sdk::Diagnostics>{meta::ProviderData(*m), {}};
        }});
    (void)provider_->ConfigureProvider(Context::Background(), {});
  }

  // Plans and applies the creation of the activation of version 2 on staging.
  tfplugin::server::ApplyResourceChangeResponse Create(int64_t policy, json timeouts = json::array()) {
    // The older policy is activated for a list of properties and the shared one for none, hence
    // the null. The values the provider fills in (status, is_shared, id) are null too, as in a
    // configuration that leaves them out.
    return testsupport::ApplyCreate(
        *provider_, ctx_, kType,
        {{"policy_id", policy},
         {"network", "staging"},
         {"version", 2},
         {"associated_properties", policy == older_ ? json{"shop_1"} : json(nullptr)},
         {"status", nullptr},
         {"is_shared", nullptr},
         {"id", nullptr},
         {"timeouts", std::move(timeouts)}});
  }
  // The older API carries the version in its path and the shared API does not, so the shared count
  // takes in activations of any version. Counting starts with the platform's first request; a test
  // that uses a policy twice has to subtract an earlier count.
  size_t Activations(int64_t policy) const {
    const std::string path =
        policy == older_ ? "/fennics/api/v2/policies/" + std::to_string(policy) + "/versions/2/activations"
                         : "/fennics/v3/policies/" + std::to_string(policy) + "/activations";
    size_t n = 0;
    for (const auto& r : platform_.fp.Requests()) n += r.method == "POST" && r.path == path;
    return n;
  }
  // Declaration order is initialization order: api_ is built on platform_.fp, and ctx_ further
  // down takes clock_, so neither pair may be swapped.
  testing::apitest::Platform platform_;
  FakeAPI api_;
  int64_t older_ = 0, shared_ = 0;
  std::shared_ptr<sdk::Provider> provider_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
};

TEST_F(PolicyActivationTest, RefusedTwiceWithARetryableErrorThenAccepted) {
  struct Case {
    bool shared;
    int status;
    const char* detail;
    Duration slept;  // 15 s and 30 s before the second and third request, then the status polls
  };
  const Case cases[] = {
      // The older API reports the batch active on the first look.
      {false, 400, kMissingProperty, seconds(45)},
      // A shared activation is first read one poll after the request, and is in progress once.
      {true, 503, "try again", seconds(45) + minutes(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shared ? "shared" : "older");
    const int64_t policy = c.shared ? shared_ : older_;
    const Duration before = clock_->Slept();
    api_.RefusePolicyActivations(2, c.status, c.detail);
    // The shared case sleeps 15 + 30 s between its three requests, then polls after one minute (in
    // progress) and after two (done): 165 s. The older case has no pending read and stops at 45 s.
    api_.SetPolicyPendingReads(c.shared ? 1 : 0);
    auto r = Create(policy);
    ASSERT_FALSE(r.diagnostics.HasError()) << testsupport::Summaries(r);
    EXPECT_EQ(Activations(policy), 3u);
    EXPECT_EQ(clock_->Slept() - before, c.slept);
    // The ID takes the network in the spelling of the policy's API, while the network attribute
    // keeps the configured one.
    EXPECT_EQ(r.new_state.GetAttr("id").AsString(),
              std::to_string(policy) + (c.shared ? ":STAGING" : ":staging"));
    EXPECT_EQ(r.new_state.GetAttr("is_shared").AsBool(), c.shared);
    EXPECT_EQ(r.new_state.GetAttr("network").AsString(), "staging");
  }
  EXPECT_EQ(api_.ActiveProperties(older_, "staging"), std::vector<std::string>{"shop_1"});
  EXPECT_EQ(api_.ActiveVersion(shared_, "staging"), 2);
}

TEST_F(PolicyActivationTest, RefusalsThatEndTheCreate) {
  struct Case {
    bool shared;
    int times, status;
    const char* detail;
    size_t requests;
    Duration slept;
    std::string error;
  };
  const Case cases[] = {
      // Not worth another request: ends after the first pause.
      {false, 1, 400, "version is locked", 1, seconds(15), "policy activation create: "},
      {true, 1, 404, "no such version", 1, seconds(15), "policy activation create: "},
      // Worth it, but the 16-minute pause after the seventh refusal is past the limit.
      {false, 100, 400, kMissingProperty, 7, seconds(15 + 30 + 60 + 120 + 240 + 480 + 960),
       "policy activation create: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    const int64_t policy = c.shared ? shared_ : older_;
    const size_t sent = Activations(policy);
    const Duration before = clock_->Slept();
    // A count of 100 is more than the seven requests the create sends, so the refusals cannot run
    // out before it gives up. Its seven doubling pauses add up to 1905 s.
    api_.RefusePolicyActivations(c.times, c.status, c.detail);
    auto r = Create(policy);
    ASSERT_TRUE(r.diagnostics.HasError());
    EXPECT_EQ(Activations(policy) - sent, c.requests);
    EXPECT_EQ(clock_->Slept() - before, c.slept);
    EXPECT_TRUE(testsupport::Summaries(r).starts_with(c.error)) << testsupport::Summaries(r);
    EXPECT_NE(testsupport::Summaries(r).find(R"("title": "Activation refused")"), std::string::npos)
        << testsupport::Summaries(r);
  }
}

TEST_F(PolicyActivationTest, DeadlineDuringARetryPause) {
  api_.RefusePolicyActivations(100, 503, "busy");
  // The pauses of 15 s and 30 s fit into the one-minute timeout; the next one would last until 105
  // s.
  auto r = Create(shared_, json::array({{{"default", "1m"}}}));
  ASSERT_TRUE(r.diagnostics.HasError());
  EXPECT_TRUE(
      testsupport::Summaries(r).starts_with("timeout waiting for retrying policy activation: last error: "))
      << testsupport::Summaries(r);
  EXPECT_NE(testsupport::Summaries(r).find("busy"), std::string::npos) << testsupport::Summaries(r);
  EXPECT_EQ(Activations(shared_), 3u);  // at 0 s, 15 s and 45 s; the 60 s pause ends at the deadline
}

// ---- the older API's waits ----

older::PolicyActivation Entry(const std::string& property, int64_t version, const std::string& status,
                              int64_t date) {
  older::PolicyActivation a;
  a.Network = "staging";
  a.PolicyInfo.PolicyID = 7;
  a.PolicyInfo.Version = version;
  a.PolicyInfo.Status = older::PolicyActivationStatus(status);
  a.PolicyInfo.ActivationDate = date;
  a.PropertyInfo.Name = property;
  return a;
}

TEST(FilterActivations, OnlyTheNewestBatchWhenItCoversEveryProperty) {
  // The newest date is 200 and holds a and b at version 2. Property c has an entry at 150 only, so
  // asking for a and c keeps nothing, and the version 1 entries no longer count once the later
  // batch is recorded.
  const History history = {Entry("a", 1, "active", 100), Entry("a", 2, "pending", 200),
                           Entry("b", 2, "pending", 200), Entry("c", 1, "active", 150)};
  struct Case {
    int64_t version;
    std::vector<std::string> associated;
    size_t kept;
  };
  const Case cases[] = {
      {2, {"a", "b"}, 2},
      {2, {"a"}, 2},  // the batch is the newest date's, whatever is associated
      {2, {"a", "c"}, 0},
      {1, {"a"}, 0},  // the older batch does not count
  };
  for (const Case& c : cases) {
    const History kept = FilterActivations(history, c.version, c.associated);
    EXPECT_EQ(kept.size(), c.kept) << c.version << " " << c.associated.size();
    for (const auto& a : kept) EXPECT_EQ(a.PolicyInfo.ActivationDate, 200);
  }
  // The names come back sorted, with duplicates kept and inactive entries dropped: b, a, b, c
  // gives a, b, b.
  EXPECT_EQ(ActiveProperties({Entry("b", 1, "active", 1), Entry("a", 1, "active", 2),
                              Entry("b", 2, "active", 3), Entry("c", 1, "inactive", 4)}),
            (std::vector<std::string>{"a", "b", "b"}));
}

class OlderWaitsTest : public ::testing::Test {
 protected:
  OlderWaitsTest() : api_(platform_.fp), client_(older::Client(platform_.session)) {
    id_ =
        api_.AddPolicy({.shared = false, .name = "waits", .code = "SKLV", .group = 1, .versions = {{}, {}}});
  }
  size_t Lists() const {
    size_t n = 0;
    for (const auto& r : platform_.fp.Requests()) n += r.method == "GET" && r.path.ends_with("/activations");
    return n;
  }

  testing::apitest::Platform platform_;
  FakeAPI api_;
  std::shared_ptr<older::Fennics> client_;
  int64_t id_ = 0;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
};

TEST_F(OlderWaitsTest, AnEmptyListIsAskedFiveTimesMore) {
  older::ListPolicyActivationsRequest req;
  req.PolicyID = id_;
  // The first request and five more, 15 s apart, make 6 lists and 75 s. A list still empty after
  // that is a result, not an error.
  Result<History> listed = WaitForListPolicyActivations(ctx_, *client_, seconds(15), req);
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_TRUE(listed->empty());
  EXPECT_EQ(Lists(), 6u);
  EXPECT_EQ(clock_->Slept(), seconds(75));
}

TEST_F(OlderWaitsTest, PendingOnTheOtherNetworkDelaysOnePollOnly) {
  // A hundred pending reads is far more than the two the wait makes, so the production batch
  // cannot finish by itself and end the wait that way.
  api_.SetPolicyPendingReads(100);
  api_.Activate(id_, 1, "staging", {"shop_1"});  // active at once
  // A pending batch on production, still pending on every read.
  older::ActivatePolicyVersionRequest req;
  req.PolicyID = id_;
  req.Version = 2;
  req.Network = "prod";
  req.AdditionalPropertyNames = tivrak::json::List<std::string>(std::vector<std::string>{"shop_2"});
  ASSERT_TRUE(client_->ActivatePolicyVersion(ctx_, req).ok());
  auto log = (*meta::New(platform_.session, tfplugin::hostlog::Default(), "test"))->Log({"Fennics", "test"});
  Status waited = WaitForNotPendingPolicyActivation(ctx_, *client_, *log, id_, "staging", minutes(1));
  ASSERT_TRUE(waited.ok()) << waited.error();
  EXPECT_EQ(clock_->Slept(), minutes(1));
  // The first list shows the pending production batch and costs one pause; the second still shows
  // it, yet the wait for staging ends without an error.
  EXPECT_EQ(Lists(), 2u);
}

TEST_F(OlderWaitsTest, ABatchMissingAPropertyFailsAtOnce) {
  // The batch covers shop_1 alone while the wait asks for shop_2 too. No time is slept, so the
  // verdict falls on the first look at the history.
  api_.Activate(id_, 2, "staging", {"shop_1"});
  Result<History> waited =
      WaitForPolicyActivation(ctx_, *client_, id_, 2, "staging", {"shop_1", "shop_2"}, {}, minutes(1));
  ASSERT_FALSE(waited.ok());
  EXPECT_EQ(waited.error().Message(),
            "policy activation: policyID " + std::to_string(id_) + ": not all properties are active");
  EXPECT_EQ(clock_->Slept(), Duration(0));
}

}  // namespace
}  // namespace tivrak::provider::products::fennics
