// The activation and deactivation engines over a client double, on virtual time.
#include "provider/products/appsec/activation.h"

#include <gtest/gtest.h>

#include "provider/core/meta/meta.h"
#include "provider/products/appsec/testsupport/double.h"
#include "provider/products/appsec/versions.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::provider::products::appsec {
namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
using api::testing::Double;
using api::testing::Refused;
using std::chrono::minutes;
using std::chrono::seconds;

// The network defaults to STAGING, the one Run() targets, so an entry that names no network counts
// for the run under test.
api::Activation Entry(int64_t id, int64_t version, std::string status, std::string network = "STAGING") {
  api::Activation a;
  a.ActivationID = id;
  a.Version = version;
  a.Status = std::move(status);
  a.Network = std::move(network);
  return a;
}

// The creation, removal and status doubles all answer with this. Its default id 90 is the one
// expected_id_ starts with, so a run that sends a new request is expected to poll 90.
api::GetActivationsResponse Status(std::string status, int64_t id = 90) {
  api::GetActivationsResponse r;
  r.ActivationID = id;
  r.Status = std::move(status);
  return r;
}

// A test scripts the client through history_, hosts_, refusals_ and statuses_, runs the engine,
// then reads what it did from sent_, polls_, data_ and the time slept on clock_. The lambdas read
// these fields when called, so a test may reassign them between two runs. sent_, polls_ and data_
// carry over from run to run within one test.
class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cache shares the virtual clock with the context, so its time moves only with the test's.
    auto bytes = cache::ByteCache::New({.background_sweep = false, .clock = clock_});
    ASSERT_TRUE(bytes.ok());
    cache_ = std::make_shared<cache::Cache>(std::move(*bytes));
    cache_->Enable(true);
    auto factory = std::make_shared<clients::Client>(nullptr);
    factory->Install<api::ClientRecord>(client_);
    auto m = std::make_shared<meta::OperationMeta>("op", tfplugin::hostlog::Default(), nullptr, factory);
    m->SetCache(cache_);
    meta_ = meta::ProviderData(m);
    step_ = std::make_unique<Step>(ctx_, meta_, "test");
    client_->onGetActivationHistory =
        [this](const Context&,
               api::GetActivationHistoryRequest) -> Result<api::GetActivationHistoryResponse> {
      api::GetActivationHistoryResponse r;
      r.ActivationHistory = history_;
      return r;
    };
    client_->onGetHostMoveValidation =
        [this](const Context&,
               api::GetHostMoveValidationRequest r) -> Result<api::GetHostMoveValidationResponse> {
      // Deactivation tests run on PRODUCTION, so a host check made by a deactivation would fail
      // here.
      EXPECT_EQ(r.Network, "STAGING");
      api::GetHostMoveValidationResponse v;
      v.HostsToMove = hosts_;
      return v;
    };
    client_->onCreateActivations = [this](const Context&, api::CreateActivationsRequest r,
                                          bool) -> Result<api::CreateActivationsResponse> {
      // Recorded before the refusal is looked at, so sent_ counts attempts, refused ones included:
      // two refusals and one success make three.
      sent_.push_back(r);
      if (!refusals_.empty()) {
        Error e = refusals_.front();
        // Each refusal answers one attempt; once the list is empty the next attempt is accepted.
        refusals_.erase(refusals_.begin());
        return e;
      }
      return Status("RECEIVED");
    };
    client_->onGetActivations = [this](const Context&,
                                       api::GetActivationsRequest r) -> Result<api::GetActivationsResponse> {
      ++polls_;
      // Checks which activation is followed: 90 for one just requested, or the id from the history
      // for one already under way, in which case the test sets expected_id_ first.
      EXPECT_EQ(r.ActivationID, expected_id_);
      // With no script left the activation stays in progress for good, so only the context can end
      // such a run.
      if (statuses_.empty()) return Status("ACTIVATION_IN_PROGRESS");
      auto next = statuses_.front();
      statuses_.erase(statuses_.begin());
      // A scripted refusal is used up like a status, so a list may mix the two in the order the
      // polls should meet them.
      if (!next.ok()) return next.error();
      return Status(*next, r.ActivationID);
    };
  }

  // A run of config 7, version 3 on STAGING.
  ActivationRun Run(int64_t version = 3) {
    // The run works on the fixture's own data_, which is where tests read the id and status it
    // leaves behind.
    return ActivationRun{*step_, data_, timing_, 7, version, "STAGING", "note", {"ops@example.com"}};
  }
  sdk::Diagnostics Activate() {
    ActivationRun run = Run();
    return ActivateVersion(run);
  }
  std::string Summaries(const sdk::Diagnostics& d) { return sdk::testutil::Summaries(d); }

  // Members are initialised in the order declared: ctx_ is built from clock_, and data_ from
  // resource_, so each has to stay below what it uses.
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
  std::shared_ptr<cache::Cache> cache_;
  std::shared_ptr<Double> client_ = std::make_shared<Double>();
  sdk::Meta meta_;
  std::unique_ptr<Step> step_;
  std::shared_ptr<sdk::Resource> resource_ = std::make_shared<sdk::Resource>(ActivationsResource({}));
  sdk::ResourceData data_ = sdk::ResourceData::ForState(resource_, sdk::testutil::J(*resource_, "{}"));
  ActivationConfig timing_;  // as registered: a one-minute unit, retries from ten seconds

  std::vector<api::Activation> history_;
  std::vector<api::HostToMove> hosts_;
  std::vector<Error> refusals_;
  std::vector<Result<std::string>> statuses_;
  std::vector<api::CreateActivationsRequest> sent_;
  int64_t expected_id_ = 90;
  int polls_ = 0;
};

TEST_F(Engine, WhatTheHistoryHoldsDecides) {
  struct Case {
    std::string name;
    std::vector<api::Activation> history;
    std::string error;
    size_t sent;
    std::string id;
  };
  // The history is listed newest first. In the last case the FAILED entry 42 is passed over and 41
  // behind it is still taken as live, whereas a finished deactivation in front would end the
  // search, as the Deactivation tests show.
  const std::vector<Case> cases = {
      {"the version live already", {Entry(41, 3, "ACTIVATED")}, "", 0, "41"},
      {"live on the other network only", {Entry(41, 3, "ACTIVATED", "PRODUCTION")}, "", 1, "90"},
      {"another version live", {Entry(40, 2, "ACTIVATED")}, "", 1, "90"},
      {"another version on its way",
       {Entry(40, 2, "ACTIVATION_IN_PROGRESS")},
       "cannot activate version 3 while version 2 is ACTIVATION_IN_PROGRESS on STAGING for config 7",
       0,
       ""},
      {"an older live entry behind a newer one that failed",
       {Entry(42, 3, "FAILED"), Entry(41, 3, "ACTIVATED")},
       "",
       0,
       "41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    history_ = c.history;
    // sent_ grows over the whole loop, so each case is judged by the difference.
    const size_t before = sent_.size();
    // Without this the fourth case, which expects no id, would still read the 90 stored by the
    // third.
    data_.SetId("");
    // Assigned rather than appended, since cases that adopt a live version or are refused use up
    // no status. A poll of the adopted id 41 would also fail the check against expected_id_, which
    // is 90 here.
    statuses_ = {std::string("ACTIVATED")};
    sdk::Diagnostics out = Activate();
    EXPECT_EQ(Summaries(out), c.error);
    EXPECT_EQ(sent_.size() - before, c.sent);
    EXPECT_EQ(data_.Id(), c.id);
  }
  ASSERT_FALSE(sent_.empty());
  EXPECT_EQ(sent_.back().Action, "ACTIVATE");
  EXPECT_EQ(sent_.back().ActivationConfigs, json::List<api::ActivationConfigRequestItem>(
                                                std::vector<api::ActivationConfigRequestItem>{{7, 3}}));
}

TEST_F(Engine, AnActivationOnItsWayIsAwaitedOnThePollSchedule) {
  // NEW counts as under way, so entry 41 is followed under its own id and nothing is sent.
  history_ = {Entry(41, 3, "NEW")};
  expected_id_ = 41;
  statuses_ = {std::string("NEW"), std::string("NEW"), std::string("NEW"),
               std::string("NEW"), std::string("NEW"), std::string("NEW"),
               std::string("NEW"), std::string("NEW"), std::string("ACTIVATED")};
  EXPECT_TRUE(Activate().empty());
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(data_.Get("status").String(), "ACTIVATED");
  EXPECT_EQ(polls_, 9);
  // Nine waits for nine polls: an activation found in the history is waited for before its first
  // status read. In one-minute units the waits are 2, 2, 2, 1, 1, 1, 1, 3 and 3, sixteen minutes
  // in all; only the total is checked.
  EXPECT_EQ(clock_->Slept(), seconds(120 + 120 + 120 + 60 + 60 + 60 + 60 + 180 + 180));
}

TEST_F(Engine, RefusedPollsAreRetriedFiveTimes) {
  // RECEIVED is read straight after the creation, without a wait. The refusals then come at 120,
  // 130, 140, 150 and 160 seconds, and ACTIVATED at 170.
  statuses_ = {std::string("RECEIVED"), Refused(500), Refused(502), Refused(500), Refused(504), Refused(500),
               std::string("ACTIVATED")};
  EXPECT_TRUE(Activate().empty());
  // One wait of two units before the first poll; the refused polls are repeated ten seconds apart.
  EXPECT_EQ(clock_->Slept(), seconds(120 + 5 * 10));

  // Six refusals in a row, one more than the run above survives, so the sixth ends it.
  statuses_ = {std::string("RECEIVED"),
               Refused(500),
               Refused(500),
               Refused(500),
               Refused(500),
               Refused(500),
               Refused(500)};
  data_.SetId("");
  sdk::Diagnostics out = Activate();
  ASSERT_TRUE(out.HasError());
  // No status came with the last poll, so the summary ends after the colon and the detail carries
  // the reason.
  EXPECT_EQ(out[0].summary, "activation failed for version 3 on STAGING for config 7 with status: ");
  EXPECT_EQ(out[0].detail, "reached max number of 5xx retries: 6");
}

TEST_F(Engine, FinalStatuses) {
  statuses_ = {std::string("FAILED")};
  sdk::Diagnostics failed = Activate();
  ASSERT_TRUE(failed.HasError()) << "a failed activation is an error";
  EXPECT_EQ(failed[0].summary, "activation failed for version 3 on STAGING for config 7 with status: FAILED");
  EXPECT_EQ(failed[0].detail, "activation failed with status: FAILED");

  statuses_ = {std::string("ABORTED")};
  // ABORTED ends the poll as FAILED does, but it is stored as the status and raises no error.
  EXPECT_TRUE(Activate().empty());
  EXPECT_EQ(data_.Get("status").String(), "ABORTED");

  statuses_ = {Refused(404)};
  sdk::Diagnostics lost = Activate();
  ASSERT_TRUE(lost.HasError()) << "an activation that cannot be followed is an error";
  // polls_ covers all three runs, one poll each, so the 404 ended its run at once instead of being
  // retried as a 5xx is.
  EXPECT_EQ(polls_, 3);
}

TEST_F(Engine, RefusedCreationsAreRetriedWithDoublingWaits) {
  refusals_ = {Refused(503), Refused(422)};
  statuses_ = {std::string("ACTIVATED")};
  EXPECT_TRUE(Activate().empty());
  EXPECT_EQ(sent_.size(), 3u);
  // The waits are ten seconds after the 503 and twenty after the 422. The status read after the
  // accepted request adds none, because it comes at once and already says ACTIVATED.
  EXPECT_EQ(clock_->Slept(), seconds(10 + 20));

  // Unlike 422 and 503, these refusals are final: one attempt, then the error.
  for (int status : {400, 404}) {
    SCOPED_TRACE(status);
    sent_.clear();
    refusals_ = {Refused(status, "Bad")};
    sdk::Diagnostics out = Activate();
    EXPECT_EQ(Summaries(out), "create activation failed: Title: Bad; Type: ; Detail: ");
    EXPECT_EQ(sent_.size(), 1u);
  }
}

TEST_F(Engine, AnActivationAcceptedButNotReadBackIsFollowedNotRequestedAgain) {
  client_->onCreateActivations = [this](const Context&, api::CreateActivationsRequest r,
                                        bool) -> Result<api::CreateActivationsResponse> {
    sent_.push_back(r);
    // The error carries id 90 along with the 503. The engine has to take the id from it and poll;
    // treating it as a plain 503 would send the request a second time.
    return Error::FromRecord(api::ActivationAccepted(90, Refused(503)));
  };
  statuses_ = {std::string("ACTIVATED")};
  EXPECT_TRUE(Activate().empty());
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_EQ(data_.Id(), "90");
}

TEST_F(Engine, WaitsEndWithTheContext) {
  auto limited = ctx_.WithTimeout(minutes(30));
  // The run needs a Step of its own, because step_ was built on ctx_, which has no deadline.
  Step step(limited.ctx, meta_, "test");
  ActivationRun run{step, data_, timing_, 7, 3, "STAGING", "note", {"ops@example.com"}};
  sdk::Diagnostics out = ActivateVersion(run);
  ASSERT_TRUE(out.HasError());
  // statuses_ is empty, so the activation never finishes and the thirty virtual minutes decide.
  EXPECT_EQ(out[0].detail, "activation context terminated: context deadline exceeded");
  EXPECT_LE(clock_->Slept(), minutes(30));

  // Enough refusals that the creation cannot succeed by using them up; the cancelled context has
  // to stop the run. Here its text is the summary, while a stopped poll puts it in the detail.
  refusals_ = std::vector<Error>(100, Refused(503));
  limited.cancel();
  out = ActivateVersion(run);
  EXPECT_EQ(Summaries(out), "activation context terminated: context canceled");
}

// A status read that the stop cuts short ends the poll as one that found it pausing.
TEST_F(Engine, AStatusReadCutShortEndsThePollAsAPauseWould) {
  auto stoppable = ctx_.WithCancel();
  Step step(stoppable.ctx, meta_, "test");
  ActivationRun run{step, data_, timing_, 7, 3, "STAGING", "note", {"ops@example.com"}};
  client_->onGetActivations = [&](const Context&, api::GetActivationsRequest) -> Result<api::GetActivationsResponse> {
    if (++polls_ == 1) return Status("ACTIVATION_IN_PROGRESS");
    // Cancelled before the error is returned, so the engine finds the context done when it handles
    // the failed read and reports the context's reason instead of the client's text.
    stoppable.cancel();
    return Error::New("get activations: request failed: context canceled");
  };
  sdk::Diagnostics out = ActivateVersion(run);
  ASSERT_TRUE(out.HasError());
  EXPECT_EQ(out[0].detail, "activation context terminated: context canceled");
  EXPECT_EQ(polls_, 2);
}

TEST_F(Engine, HostsMoveFromOneConfigurationAtATime) {
  api::HostToMove h;
  h.Host = "h1";
  h.FromConfig.ConfigID = 5;
  hosts_ = {h};
  std::vector<api::CreateActivationsWithHostMoveRequest> moved;
  client_->onCreateActivationsWithHostMove =
      [&](const Context&,
          api::CreateActivationsWithHostMoveRequest r) -> Result<api::CreateActivationsWithHostMoveResponse> {
    moved.push_back(r);
    // The first attempt is recorded and refused, so the second shows both the retry and that the
    // hosts are sent again with it.
    if (moved.size() == 1) return Refused(500);
    api::CreateActivationsWithHostMoveResponse a;
    a.ActivationID = 90;
    a.Status = "RECEIVED";
    return a;
  };
  statuses_ = {std::string("ACTIVATED")};
  sdk::Diagnostics out = Activate();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].severity, tfplugin::value::Severity::kWarning);
  EXPECT_EQ(out[0].summary, "Host Move Detected");
  EXPECT_EQ(out[0].detail,
            "Hostname h1 was moved from config 5 to config 7. Refresh the source config 5 resource(s) to "
            "update state.");
  ASSERT_EQ(moved.size(), 2u) << "retried like the plain request";
  EXPECT_EQ(moved[1].HostsToMove, json::List<api::HostToMove>(hosts_));
  // The host move request replaces the plain one; it is not sent in addition to it.
  EXPECT_TRUE(sent_.empty());

  api::HostToMove other = h;
  other.Host = "h2";
  other.FromConfig.ConfigID = 6;
  // The sources are 5, 5 and 6, two different configurations, so the run is refused before any
  // request goes out.
  hosts_ = {h, h, other};
  moved.clear();
  EXPECT_EQ(Summaries(Activate()),
            "you can't move hostnames from more than one security configuration at a time. Instead, make "
            "successive updates, one for each source security configuration");
  EXPECT_TRUE(moved.empty());
  std::vector<api::HostToMove> two = {h, h};
  two[1].Host = "h3";
  // Called directly to check the plural wording, with 9 as the target to show that the number
  // comes from the argument.
  EXPECT_EQ(
      HostMoveWarning(two, 9)->detail,
      "Hostnames [h1 h3] were moved from config 5 to config 9. Refresh the source config 5 resource(s) to "
      "update state.");
}

TEST_F(Engine, AnActivationDropsTheCachedVersions) {
  api::GetConfigurationResponse c;
  c.LatestVersion = 3;
  ASSERT_TRUE(cache_->Set(Bucket(), "modifiable:7", c).ok());
  ASSERT_TRUE(cache_->Set(Bucket(), "latest:7", c).ok());
  // The version is live already, so this run sends nothing, and the cached entries of config 7
  // must go all the same.
  history_ = {Entry(41, 3, "ACTIVATED")};
  EXPECT_TRUE(Activate().empty());
  EXPECT_FALSE(cache_->Get(Bucket(), "modifiable:7", c).ok()) << "the editable version is live now";
  EXPECT_FALSE(cache_->Get(Bucket(), "latest:7", c).ok());
}

// Adds the removal call to the Engine doubles; polling, history and id checks work as they do
// there.
class Deactivation : public Engine {
 protected:
  void SetUp() override {
    // The test framework calls only the most derived SetUp, so the base one has to be called for
    // the cache, meta_ and step_ to exist.
    Engine::SetUp();
    client_->onRemoveActivations =
        [this](const Context&, api::RemoveActivationsRequest r) -> Result<api::RemoveActivationsResponse> {
      removed_.push_back(r);
      // The refusal stays in the list, unlike in the creation double, so a test that sets one gets
      // it for every removal until it clears refusals_.
      if (!refusals_.empty()) return refusals_.front();
      return Status("RECEIVED");
    };
  }
  // Version 5 matches no entry in these tests' histories, which keeps the resource's version apart
  // from the one that is live.
  sdk::Diagnostics Deactivate(int64_t version = 5, std::string network = "PRODUCTION") {
    ActivationRun run = Run(version);
    run.network = std::move(network);
    return DeactivateVersion(run);
  }
  std::vector<api::RemoveActivationsRequest> removed_;
};

TEST_F(Deactivation, WhatIsLiveOnTheNetworkIsTakenOff) {
  history_ = {Entry(44, 6, "ACTIVATED", "PRODUCTION"), Entry(43, 4, "DEACTIVATED", "PRODUCTION")};
  statuses_ = {std::string("PENDING_DEACTIVATION"), std::string("DEACTIVATED")};
  EXPECT_TRUE(Deactivate().empty());
  ASSERT_EQ(removed_.size(), 1u);
  EXPECT_EQ(removed_[0].Action, "DEACTIVATE");
  // The request names the live activation 44, whose version is 6, together with the version of the
  // resource. What is polled and stored afterwards is the removal's own id, 90.
  EXPECT_EQ(removed_[0].ActivationID, 44);
  EXPECT_EQ(removed_[0].ActivationConfigs[0].ConfigVersion, 5) << "the resource's version";
  EXPECT_EQ(data_.Id(), "90");
  EXPECT_EQ(data_.Get("status").String(), "DEACTIVATED");
  // The first status is read at once and the second a minute later, where an activation would wait
  // two minutes.
  EXPECT_EQ(clock_->Slept(), minutes(1)) << "one poll unit between the status requests";
}

// A finished deactivation first on the network: the activation listed behind it is over, so
// nothing is live and nothing is sent; one on the other network does not count.
TEST_F(Deactivation, NothingIsLiveBehindAFinishedDeactivation) {
  history_ = {Entry(45, 6, "DEACTIVATED", "STAGING"), Entry(44, 6, "DEACTIVATED", "PRODUCTION"),
              Entry(43, 4, "ACTIVATED", "PRODUCTION")};
  statuses_ = {std::string("DEACTIVATED")};
  EXPECT_TRUE(Deactivate().empty());
  EXPECT_TRUE(removed_.empty());
  // With entry 44 gone, the first entry on PRODUCTION is the live 43, and the staging deactivation
  // ahead of it does not hide it.
  history_ = {Entry(45, 6, "DEACTIVATED", "STAGING"), Entry(43, 4, "ACTIVATED", "PRODUCTION")};
  statuses_ = {std::string("DEACTIVATED")};
  EXPECT_TRUE(Deactivate().empty());
  ASSERT_EQ(removed_.size(), 1u);
  EXPECT_EQ(removed_[0].ActivationID, 43);
}

TEST_F(Deactivation, OutcomesAndFailures) {
  history_ = {Entry(43, 4, "DEACTIVATION_IN_PROGRESS", "PRODUCTION")};
  // The deactivation under way keeps its own id, so 43 is polled and stored; the runs below send
  // new removals and go back to 90.
  expected_id_ = 43;
  statuses_ = {std::string("DEACTIVATED")};
  EXPECT_TRUE(Deactivate().empty());
  EXPECT_TRUE(removed_.empty()) << "a deactivation under way is awaited";
  EXPECT_EQ(data_.Id(), "43");

  history_ = {Entry(43, 4, "ACTIVATED", "PRODUCTION")};
  expected_id_ = 90;
  statuses_ = {std::string("ABORTED")};
  EXPECT_TRUE(Deactivate().empty());
  statuses_ = {std::string("FAILED")};
  EXPECT_TRUE(Deactivate().HasError()) << "the version is still live";

  history_ = {Entry(43, 4, "ACTIVATED", "STAGING")};
  // The ABORTED and FAILED runs above each sent a removal, so the list is emptied before checking
  // that this one sends none.
  removed_.clear();
  EXPECT_TRUE(Deactivate().empty()) << "nothing live on the network";
  EXPECT_TRUE(removed_.empty());

  history_ = {Entry(43, 4, "ACTIVATED", "PRODUCTION")};
  refusals_ = {Refused(503)};
  // A refused removal is reported as it came, without the prefix a refused creation gets, and a
  // 503 that a creation would retry ends it.
  EXPECT_EQ(Summaries(Deactivate()), "Title: Refused; Type: ; Detail: ");
  EXPECT_EQ(removed_.size(), 1u) << "not retried";
}

TEST(ActivationNote, TheTimeInUTC) {
  // The first number is midnight UTC, 20804 whole days after the epoch; the rest adds 05:04:05.
  // Single-digit hours, minutes and seconds show that each is padded to two digits.
  const TimePoint t = TimePoint(std::chrono::seconds(1797465600 + 5 * 3600 + 4 * 60 + 5));  // 2026-12-17
  EXPECT_EQ(DefaultActivationNote(false, t), "Activation request Thursday, 17-Dec-26 05:04:05 UTC");
  EXPECT_EQ(DefaultActivationNote(true, t), "Deactivation request Thursday, 17-Dec-26 05:04:05 UTC");
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
