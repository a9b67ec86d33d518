// The key-value resources' waits in virtual time, over a client double: each runs at its own
// interval, ends with the operation's deadline, and ends at once when the operation is cancelled.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "provider/core/clients/clients.h"
#include "provider/core/meta/meta.h"
#include "provider/products/morviks/activations.h"
#include "provider/products/morviks/morviks.h"
#include "provider/products/morviks/testsupport/double.h"
#include "testing/apitest/apitest.h"
#include "tfplugin/hostlog/hostlog.h"
#include "tfplugin/sdk/test_util.h"
#include "tfplugin/value/codec.h"

namespace tivrak::provider::products::morviks {
namespace {

namespace api = apiclient::morviks;
namespace sdk = tfplugin::sdk;
using sdk::testutil::OneResource;
using sdk::testutil::Summaries;
using std::chrono::minutes;
using std::chrono::seconds;

// An API error record as the platform words it.
Error ApiError(int64_t status, std::string detail) {
  api::Error e;
  e.Status = status;
  e.ErrorCode = "PLRX_9000";
  e.Detail = std::move(detail);
  // The "op: " put before the API error's text is why summaries below are matched against "op: API
  // error".
  return Errorf("{}: {}", Text(Error::New("op")), Error::FromRecord(e));
}

api::PellorInitializationStatus Init(std::string account) {
  api::PellorInitializationStatus s;
  s.AccountStatus = std::move(account);
  return s;
}

// Serves one resource whose API calls land in double_ and whose waits run on clock_, so a
// twenty-minute timeout costs no real time. Create and Delete go through server_ and need Serve
// first; tests that call the wait functions directly do without it.
class WaitTest : public ::testing::Test {
 protected:
  // Configures the server first and then gives it the context that the test can cancel. A second
  // call replaces server_, its context and cancel_, which starts a fresh operation while clock_
  // and double_ carry on.
  void Serve(sdk::Resource r) {
    server_ = std::make_unique<OneResource>(std::move(r), [this](const Context&, sdk::ResourceData&) {
      auto m = meta::New(platform_.session, tfplugin::hostlog::Default(), "waits-test");
      auto clients = std::make_shared<clients::Client>(platform_.session);
      // The client shares the double_ that the tests hold, so a handler assigned after Serve is
      // the one the next call reaches.
      clients->Install<api::Morviks>(double_);
      (*m)->SetClient(clients);
      return std::pair<sdk::Meta, sdk::Diagnostics>{meta::ProviderData(*m), {}};
    });
    tfplugin::server::ConfigureProviderRequest req;
    req.config = *tfplugin::value::DecodeJSON("{}", tfplugin::value::ImpliedType(sdk::CoreSchema(sdk::SchemaMap{}).block));
    ASSERT_FALSE(server_->provider->ConfigureProvider(Context::Background(), req).diagnostics.HasError());
    auto [ctx, cancel] = Context::WithClock(clock_).WithCancel();
    server_->ctx = ctx;
    cancel_ = cancel;
  }
  void TearDown() override {
    // cancel_ is empty when a test never called Serve, and calling an empty std::function throws.
    // In the cancel tests this is a second call, after the one from a handler.
    if (cancel_) cancel_();
  }
  // A null prior state makes this a create, and the planned state is what gets applied. The plan
  // is checked with EXPECT because gtest allows ASSERT only in functions that return void.
  tfplugin::server::ApplyResourceChangeResponse Create(const std::string& config_json) {
    const auto config = server_->J(config_json);
    auto plan = server_->Plan(server_->Null(), config);
    EXPECT_FALSE(plan.diagnostics.HasError()) << Summaries(plan.diagnostics);
    return server_->Apply(server_->Null(), plan.planned_state, config);
  }
  // A null planned state and a null config make the apply a destroy. The prior state comes from
  // the JSON alone, so no create has to run before it.
  tfplugin::server::ApplyResourceChangeResponse Delete(const std::string& state_json) {
    return server_->Apply(server_->J(state_json), server_->Null(), server_->Null());
  }
  static std::string Summary(const tfplugin::server::ApplyResourceChangeResponse& r) {
    // Without diagnostics this is an empty string, so a test that expects an error text also fails
    // when the operation succeeds.
    return r.diagnostics.empty() ? "" : r.diagnostics[0].summary;
  }

  tivrak::testing::apitest::Platform platform_;
  std::shared_ptr<api::testing::Double> double_ = std::make_shared<api::testing::Double>();
  // Slept() adds up all pauses, so the totals below are sums over the phases of an operation.
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  std::unique_ptr<OneResource> server_;
  std::function<void()> cancel_;
};

// ---- tivrak_pellor ----

constexpr const char* kNamespace =
    R"({"namespace_name":"ns1","network":"staging","group_id":0,"retention_in_seconds":0})";
constexpr const char* kNamespaceState =
    R"({"id":"ns1:staging","namespace_name":"ns1","network":"staging","group_id":0,"retention_in_seconds":0})";

// By default the create succeeds, the namespace reads as READY without groups, and its deletion is
// accepted. The initialisation and reschedule handlers are left to the tests that reach those
// calls.
class NamespaceWaitTest : public WaitTest {
 protected:
  void SetUp() override {
    Serve(PellorResource({}));
    double_->onCreatePellorNamespace = [](const Context&, api::CreatePellorNamespaceRequest r) -> Result<api::Namespace> {
      return api::Namespace{r.Namespace.Name, "", 0, 0};
    };
    double_->onGetPellorNamespace = [this](const Context&, api::GetPellorNamespaceRequest) -> Result<api::GetNamespaceResponse> {
      if (gone_) return ApiError(400, "The requested namespace does not exist.");
      // Starting from 2, the reads see 2, 1 and 0 and all three still answer; the third sets
      // gone_, so the fourth gets the 400. A start of -1 fails the first test and never counts
      // down.
      if (reads_left_ >= 0 && reads_left_-- == 0) gone_ = true;
      return api::GetNamespaceResponse{"ns1", "", 0, 0, std::nullopt, "READY"};
    };
    double_->onListGroupsWithinNamespace = [](const Context&, api::ListGroupsWithinNamespaceRequest) -> Result<api::ListGroupsResponse> {
      return api::ListGroupsResponse(std::vector<std::string>{});
    };
    double_->onDeletePellorNamespace = [](const Context&, api::DeletePellorNamespaceRequest r) -> Result<api::DeletePellorNamespacesResponse> {
      EXPECT_FALSE(r.Sync) << "the platform schedules the deletion";
      return api::DeletePellorNamespacesResponse{};
    };
  }
  int reads_left_ = -1;  // reads of the namespace before it is gone; -1: never
  bool gone_ = false;
};

// Read 1 says UNINITIALIZED and triggers the initialisation, reads 2 and 3 say PENDING and read 4
// INITIALIZED. Reads 2 to 4 each follow a 10 s pause, hence 30 s.
TEST_F(NamespaceWaitTest, TheStoreIsInitialisedAndItsStatusReadEveryTenSeconds) {
  int reads = 0;
  bool initialised = false;
  double_->onGetPellorInitializationStatus = [&](const Context&) -> Result<api::PellorInitializationStatus> {
    ++reads;
    if (!initialised) return Init("UNINITIALIZED");
    return Init(reads < 4 ? "PENDING" : "INITIALIZED");
  };
  double_->onInitializePellor = [&](const Context&) -> Result<api::PellorInitializationStatus> {
    initialised = true;
    return Init("PENDING");
  };
  auto created = Create(kNamespace);
  ASSERT_FALSE(created.diagnostics.HasError()) << Summaries(created.diagnostics);
  EXPECT_EQ(reads, 4);
  EXPECT_EQ(clock_->Slept(), seconds(30)) << "the first status read after the initialisation waits too";
}

// The reads fall at 0, 10 and 20 s, and the cancel comes during the third. Its PENDING answer
// still reaches the message, but no further pause follows.
TEST_F(NamespaceWaitTest, ACancelEndsTheInitialisationWaitAtOnce) {
  int reads = 0;
  double_->onGetPellorInitializationStatus = [&](const Context&) -> Result<api::PellorInitializationStatus> {
    if (++reads == 3) cancel_();
    return Init("PENDING");
  };
  auto created = Create(kNamespace);
  EXPECT_EQ(Summary(created), "retry timeout reached: incorrect status of pellor: PENDING, context canceled");
  EXPECT_EQ(clock_->Slept(), seconds(20));
}

// The delete passes the group check, repeats the reschedule while the platform knows of no
// scheduled delete, and last polls until the namespace is gone. Two refusals and one success put
// the tries at 5, 10 and 15 s.
TEST_F(NamespaceWaitTest, DeleteReschedulesToFiveAndAHalfMinutesFromNowUntilThePlatformKnowsTheDeletion) {
  std::vector<std::pair<Time, TimePoint>> asked;  // the time asked for, and when
  double_->onRescheduleNamespaceDelete = [&](const Context& ctx, api::RescheduleNamespaceDeleteRequest r)
      -> Result<api::RescheduleNamespaceDeleteResponse> {
    asked.emplace_back(r.Body->ScheduledDeleteTime, ctx.Now());
    if (asked.size() < 3) return ApiError(400, "No current scheduled delete for namespace ns1");
    return api::RescheduleNamespaceDeleteResponse{};
  };
  reads_left_ = 2;
  auto deleted = Delete(kNamespaceState);
  ASSERT_FALSE(deleted.diagnostics.HasError()) << Summaries(deleted.diagnostics);
  EXPECT_TRUE(deleted.new_state.IsNull());
  ASSERT_EQ(asked.size(), 3u);
  // Each try is checked against its own moment: a time worked out once and sent again would fail
  // from the second try on. Equality can be exact because virtual time stands still between the
  // request and its answer.
  for (const auto& [at, when] : asked) EXPECT_EQ(at, Time::FromTimePoint(when + seconds(330)));
  EXPECT_EQ(asked[1].second - asked[0].second, seconds(5));
  // 5 s before the empty-namespace check, 10 s of reschedules, then three reads that still find
  // the namespace and the one that does not, 5 s apart.
  EXPECT_EQ(clock_->Slept(), seconds(30));
}

// The refusals never stop, so only the deadline can end the delete. The 20 minutes include the 5 s
// before the group check: one deadline spans the whole operation and is not started afresh for the
// reschedule.
TEST_F(NamespaceWaitTest, AScheduleThatNeverShowsEndsWithTheDeleteTimeout) {
  double_->onRescheduleNamespaceDelete = [&](const Context&, api::RescheduleNamespaceDeleteRequest)
      -> Result<api::RescheduleNamespaceDeleteResponse> {
    return ApiError(400, "No current scheduled delete for namespace ns1");
  };
  auto deleted = Delete(kNamespaceState);
  EXPECT_EQ(Summary(deleted),
            "timed out waiting for namespace 'ns1' in network 'staging' scheduled delete to become available for "
            "reschedule: context deadline exceeded");
  EXPECT_FALSE(deleted.new_state.IsNull()) << "a failed delete keeps the namespace";
  EXPECT_EQ(clock_->Slept(), minutes(20));
}

// The group check has its own limit of 60 s, far below the 20-minute delete timeout. Looks fall
// every 5 s from 5 to 55 s, which makes 11; the wait ends at 60 s, before a twelfth.
TEST_F(NamespaceWaitTest, ANamespaceThatKeepsItsGroupsIsNotDeleted) {
  int lists = 0;
  double_->onListGroupsWithinNamespace = [&](const Context&, api::ListGroupsWithinNamespaceRequest) -> Result<api::ListGroupsResponse> {
    ++lists;
    return api::ListGroupsResponse(std::vector<std::string>{"g1"});
  };
  double_->onDeletePellorNamespace = nullptr;  // never asked for
  auto deleted = Delete(kNamespaceState);
  EXPECT_EQ(Summary(deleted),
            "namespace 'ns1' in network 'staging' has groups, please remove all items from this namespace before "
            "trying to delete the resource");
  EXPECT_EQ(clock_->Slept(), seconds(60));
  EXPECT_EQ(lists, 11);
}

TEST_F(NamespaceWaitTest, GroupsThatCannotBeReadEndTheWaitWithTheLastError) {
  double_->onListGroupsWithinNamespace = [&](const Context&, api::ListGroupsWithinNamespaceRequest) -> Result<api::ListGroupsResponse> {
    return ApiError(400, "try later");
  };
  auto deleted = Delete(kNamespaceState);
  // rfind with position 0 can match only at the start, so this is a prefix check that leaves the
  // rest of the API error's text open.
  EXPECT_EQ(Summary(deleted).rfind("could not read groups within namespace 'ns1' in network 'staging': op: API error", 0), 0u)
      << Summary(deleted);
}

// Cancelled during the second look, at 10 s, the check reports the groups which that look found
// and not the cancel.
TEST_F(NamespaceWaitTest, ACancelEndsTheGroupAndRescheduleWaitsAtOnce) {
  int lists = 0;
  double_->onListGroupsWithinNamespace = [&](const Context&, api::ListGroupsWithinNamespaceRequest) -> Result<api::ListGroupsResponse> {
    if (++lists == 2) cancel_();
    return api::ListGroupsResponse(std::vector<std::string>{"g1"});
  };
  auto deleted = Delete(kNamespaceState);
  EXPECT_EQ(Summary(deleted).rfind("namespace 'ns1' in network 'staging' has groups", 0), 0u) << Summary(deleted);
  EXPECT_EQ(clock_->Slept(), seconds(10));
}

// The default empty list lets the delete past the group check after 5 s. The first try follows at
// once and the second 5 s later, where the cancel ends the wait. Only the last words of the
// message differ from the deadline case.
TEST_F(NamespaceWaitTest, ACancelEndsTheRescheduleAtOnce) {
  int tries = 0;
  double_->onRescheduleNamespaceDelete = [&](const Context&, api::RescheduleNamespaceDeleteRequest)
      -> Result<api::RescheduleNamespaceDeleteResponse> {
    if (++tries == 2) cancel_();
    return ApiError(400, "No current scheduled delete for namespace ns1");
  };
  auto deleted = Delete(kNamespaceState);
  EXPECT_EQ(Summary(deleted),
            "timed out waiting for namespace 'ns1' in network 'staging' scheduled delete to become available for "
            "reschedule: context canceled");
  EXPECT_EQ(clock_->Slept(), seconds(5 + 5));
}

// The reschedule is accepted at its first try, so the cancel falls into the poll of a namespace
// that never goes away here. It shows as the general retry text, and the state must be kept
// because the namespace still exists.
TEST_F(NamespaceWaitTest, ACancelEndsTheLastPollAtOnce) {
  double_->onRescheduleNamespaceDelete = [](const Context&, api::RescheduleNamespaceDeleteRequest)
      -> Result<api::RescheduleNamespaceDeleteResponse> { return api::RescheduleNamespaceDeleteResponse{}; };
  int reads = 0;
  double_->onGetPellorNamespace = [&](const Context&, api::GetPellorNamespaceRequest) -> Result<api::GetNamespaceResponse> {
    if (++reads == 3) cancel_();
    return api::GetNamespaceResponse{"ns1", "", 0, 0, std::nullopt, "READY"};
  };
  auto polled = Delete(kNamespaceState);
  EXPECT_EQ(Summary(polled).rfind("context terminated while waiting to retry: context canceled", 0), 0u)
      << Summary(polled);
  EXPECT_FALSE(polled.new_state.IsNull());
}

// Vectors compare element by element, so this pins the order of registration as well as the names:
// adding, dropping or moving a type needs the same change here. Of the framework types only the
// counts are checked.
TEST(SubproviderTest, OffersItsTypesInOrder) {
  const subprovider::Subprovider s = NewSubprovider();
  std::vector<std::string> resources, data_sources;
  for (const auto& [name, _] : s.sdk_resources) resources.push_back(name);
  for (const auto& [name, _] : s.sdk_data_sources) data_sources.push_back(name);
  EXPECT_EQ(resources, (std::vector<std::string>{"tivrak_pellor", "tivrak_pellor_group_items",
                                                 "tivrak_morviks_activation", "tivrak_morvik"}));
  EXPECT_EQ(data_sources, (std::vector<std::string>{"tivrak_pellor_group_items", "tivrak_pellor_groups",
                                                    "tivrak_morviks_resource_tier", "tivrak_morviks_property_rules",
                                                    "tivrak_morvik", "tivrak_morvik_activation"}));
  EXPECT_TRUE(s.framework_resources.empty());
  EXPECT_EQ(s.framework_data_sources.size(), 2u);
}

// ---- tivrak_pellor_group_items ----

constexpr const char* kGroup =
    R"({"namespace_name":"ns1","network":"staging","group_name":"g1","items":{"a":"1","b":"2"}})";
constexpr const char* kGroupState =
    R"({"id":"ns1:staging:g1","namespace_name":"ns1","network":"staging","group_name":"g1","items":{"a":"1","b":"2"}})";

// Keeps the platform's items in one map shared by the upsert, delete, list and get handlers, so a
// create reads back what it wrote. A test can fill the map before a delete, or set stale_reads_ to
// delay the moment when written values show.
class GroupWaitTest : public WaitTest {
 protected:
  void SetUp() override {
    Serve(PellorGroupItemsResource({}));
    double_->onUpsertItem = [this](const Context&, api::UpsertItemRequest r) -> Result<std::string> {
      platform_items_[r.ItemID] = r.ItemData.value;
      return std::string("ok");
    };
    double_->onDeleteItem = [this](const Context&, api::DeleteItemRequest r) -> Result<std::string> {
      ++deletes_;
      platform_items_.erase(r.ItemID);
      return std::string("ok");
    };
    double_->onListGroupsWithinNamespace = [this](const Context&, api::ListGroupsWithinNamespaceRequest) -> Result<api::ListGroupsResponse> {
      // The group exists only through its items: once the last is deleted the listing turns into a
      // 404, and that is how a delete sees the group as gone.
      if (platform_items_.empty()) return ApiError(404, "no groups");
      return api::ListGroupsResponse(std::vector<std::string>{"g1"});
    };
    double_->onListItems = [this](const Context&, api::ListItemsRequest) -> Result<api::ListItemsResponse> {
      std::vector<std::string> keys;
      for (const auto& [k, _] : platform_items_) keys.push_back(k);
      return api::ListItemsResponse(keys);
    };
    double_->onGetItem = [this](const Context&, api::GetItemRequest r) -> Result<api::Item> {
      ++reads_;
      // The count is shared by all keys. With 2, the first item read uses up both and the next one
      // reads true at once. "stale" equals neither "1" nor "2", so it cannot pass for a written
      // value.
      if (stale_reads_ > 0) {
        --stale_reads_;
        return api::Item{"stale"};
      }
      auto it = platform_items_.find(r.ItemID);
      if (it == platform_items_.end()) return ApiError(404, "no item");
      return api::Item{it->second};
    };
  }
  std::map<std::string, std::string> platform_items_;
  int stale_reads_ = 0;
  int reads_ = 0;
  int deletes_ = 0;
};

// A pause comes before each read-back and not only between two, so an item that is right at its
// first read still costs 5 s.
TEST_F(GroupWaitTest, EveryWriteIsReadBackEveryFiveSeconds) {
  stale_reads_ = 2;
  auto created = Create(kGroup);
  ASSERT_FALSE(created.diagnostics.HasError()) << Summaries(created.diagnostics);
  // 5 s until the group is listed; a's value twice stale, then a and b read back.
  EXPECT_EQ(clock_->Slept(), seconds(5 + 15 + 5));
}

TEST_F(GroupWaitTest, AValueThatNeverReadsBackEndsWithTheOperationDeadlineAndKeepsTheGroup) {
  // 1 << 30 is over a thousand million reads, while 20 minutes at 5 s leave room for fewer than
  // 240, so the count cannot run out before the deadline.
  stale_reads_ = 1 << 30;
  auto created = Create(kGroup);
  EXPECT_EQ(Summary(created), "waitForConsistentPellorDatabase error: retry timeout reached for get an item");
  EXPECT_EQ(clock_->Slept(), minutes(20));
  ASSERT_FALSE(created.new_state.IsNull()) << "the written group stays in state (tainted), not orphaned";
  EXPECT_EQ(created.new_state.GetAttr("id").AsString(), "ns1:staging:g1");
}

// The group is listed after 5 s and the reads fall at 10, 15 and 20 s, the last one cancelling.
// The text is the same as for the deadline, so only the time tells the two apart.
TEST_F(GroupWaitTest, ACancelEndsTheConsistencyWaitAtOnce) {
  stale_reads_ = 1 << 30;
  double_->onGetItem = [this](const Context&, api::GetItemRequest) -> Result<api::Item> {
    if (++reads_ == 3) cancel_();
    return api::Item{"stale"};
  };
  auto created = Create(kGroup);
  EXPECT_EQ(Summary(created), "waitForConsistentPellorDatabase error: retry timeout reached for get an item");
  EXPECT_EQ(clock_->Slept(), seconds(5 + 15));
}

// A 404 means that the group is not there yet, so the wait goes on after the look at 5 s; the
// cancel during the look at 10 s ends it.
TEST_F(GroupWaitTest, ACancelEndsTheGroupWaitAtOnce) {
  int lists = 0;
  double_->onListGroupsWithinNamespace = [&](const Context&, api::ListGroupsWithinNamespaceRequest) -> Result<api::ListGroupsResponse> {
    if (++lists == 2) cancel_();
    return ApiError(404, "not yet");
  };
  auto created = Create(kGroup);
  EXPECT_EQ(Summary(created), "waitForPellorGroupCreation error: retry timeout reached for list groups");
  EXPECT_EQ(clock_->Slept(), seconds(10));
}

// A read that the cancel cuts short ends either wait as one that found it pausing.
TEST_F(GroupWaitTest, ACancelDuringAReadEndsTheWaitsAsInAPause) {
  // The handler cancels and then fails with a 500, as a call cut off in flight would. Both waits
  // must report their retry timeout and not the 500.
  double_->onListGroupsWithinNamespace = [&](const Context&, api::ListGroupsWithinNamespaceRequest) -> Result<api::ListGroupsResponse> {
    cancel_();
    return ApiError(500, "cut short");
  };
  auto listing = Create(kGroup);
  EXPECT_EQ(Summary(listing), "waitForPellorGroupCreation error: retry timeout reached for list groups");

  // The first half left a cancelled context and a listing handler that cancels. A second SetUp
  // serves a new operation and puts the default handlers back, so this create gets past the group
  // wait to the read-back.
  SetUp();
  double_->onGetItem = [&](const Context&, api::GetItemRequest) -> Result<api::Item> {
    cancel_();
    return ApiError(500, "cut short");
  };
  auto reading = Create(kGroup);
  EXPECT_EQ(Summary(reading), "waitForConsistentPellorDatabase error: retry timeout reached for get an item");
}

// A state that does not match the platform deletes nothing at all.
TEST_F(GroupWaitTest, ARefusedDeleteDeletesNothing) {
  // The counts agree, two in the state and two on the platform, so only the check of the keys can
  // catch this mismatch.
  platform_items_ = {{"a", "1"}, {"c", "3"}};
  auto refused = Delete(kGroupState);
  EXPECT_EQ(Summary(refused), "item with key 'b' does not exist in the remote state of the database");
  EXPECT_EQ(deletes_, 0);
  EXPECT_FALSE(refused.new_state.IsNull());

  // Now both keys of the state exist and only the count differs, three against two. Deleting a and
  // b would leave c behind, and the group with it.
  platform_items_ = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
  auto more = Delete(kGroupState);
  EXPECT_EQ(Summary(more),
            "in order to delete whole group of items, number of items in the configuration and remote state should "
            "be the same");
  EXPECT_EQ(deletes_, 0);
}

TEST_F(GroupWaitTest, DeleteWaitsFiveSecondsForTheGroupToGo) {
  platform_items_ = {{"a", "1"}, {"b", "2"}};
  auto deleted = Delete(kGroupState);
  ASSERT_FALSE(deleted.diagnostics.HasError()) << Summaries(deleted.diagnostics);
  EXPECT_EQ(deletes_, 2);
  EXPECT_TRUE(deleted.new_state.IsNull());
  EXPECT_EQ(clock_->Slept(), seconds(5)) << "a not-found list of groups ends the wait at its first attempt";
}


// ---- function activations: 60 s between reads ----

api::Activation Act(int64_t id, std::string version, std::string network, std::string status, std::string created) {
  api::Activation a;
  a.ActivationID = id;
  a.MorvikID = 7;
  a.Version = std::move(version);
  a.Network = std::move(network);
  a.Status = std::move(status);
  a.CreatedTime = std::move(created);
  return a;
}
api::Deactivation Deact(int64_t id, std::string version, std::string network, std::string status,
                        std::string created) {
  api::Deactivation d;
  d.DeactivationID = id;
  d.MorvikID = 7;
  d.Version = std::move(version);
  d.Network = api::ActivationNetwork(std::move(network));
  d.Status = std::move(status);
  d.CreatedTime = std::move(created);
  return d;
}

class ActivationWaitTest : public WaitTest {
 protected:
  Context Ctx() const { return server_ ? server_->ctx : ctx_; }
  // clock_ belongs to the base class, so it exists before this initialiser runs. The context has
  // no deadline or cancel; tests that need one derive it from here.
  Context ctx_ = Context::WithClock(clock_);
  const ActivationResourceConfig config_{};  // the plug-in's own: 60 s and 60 s
};

// Five reads with a pause between each two give 4 x 60 = 240 s; a pause before the first would
// make it 300 s. DEPLOYED does not end the wait, COMPLETE does.
TEST_F(ActivationWaitTest, AnActivationIsReadAtOnceThenEverySixtySeconds) {
  std::vector<std::string> statuses = {"PRESUBMIT", "PENDING", "IN_PROGRESS", "DEPLOYED", "COMPLETE"};
  size_t reads = 0;
  double_->onGetActivation = [&](const Context&, api::GetActivationRequest r) -> Result<api::Activation> {
    EXPECT_EQ(r.ActivationID, 11);
    return Act(11, "1", "STAGING", statuses[reads++], "2024-01-01T00:00:00Z");
  };
  Result<api::Activation> done = WaitForMorvikActivation(ctx_, *double_, 7, 11, config_);
  ASSERT_TRUE(done.ok()) << done.error().Message();
  EXPECT_EQ(reads, 5u);
  EXPECT_EQ(clock_->Slept(), seconds(240));
}

// Each way out has its own error value, matched with Is and not by text. In the deadline case the
// status stays PENDING for the 5 minutes; in the cancel case no deadline is set and the third read
// cancels.
TEST_F(ActivationWaitTest, WaitsEndWithTheirOwnErrors) {
  struct Case {
    const char* what;
    std::string status;
    Duration timeout;  // zero: none
    bool cancel_on_third_read;
    const Error* want;
  };
  const std::vector<Case> cases = {
      {"a failed status", "FAILED", Duration::zero(), false, &ErrMorvikDeactivationFailure},
      {"the deadline", "PENDING", minutes(5), false, &ErrMorvikDeactivationTimeout},
      {"a cancel", "PENDING", Duration::zero(), true, &ErrMorvikDeactivationCancelled},
  };
  for (const Case& c : cases) {
    int reads = 0;
    auto [ctx, cancel] = c.timeout != Duration::zero() ? ctx_.WithTimeout(c.timeout) : ctx_.WithCancel();
    // cancel is a structured binding, which C++17 does not let a lambda capture directly, hence
    // the copy. The handler is set anew in each round because reads and c belong to the round.
    double_->onGetDeactivation = [&, cancel = cancel](const Context&, api::GetDeactivationRequest) -> Result<api::Deactivation> {
      if (++reads == 3 && c.cancel_on_third_read) cancel();
      return Deact(12, "1", "STAGING", c.status, "2024-01-01T00:00:00Z");
    };
    Result<api::Deactivation> done = WaitForMorvikDeactivation(ctx, *double_, 7, 12, config_);
    ASSERT_FALSE(done.ok()) << c.what;
    EXPECT_TRUE(Is(done.error(), *c.want)) << c.what << ": " << done.error().Message();
    cancel();
  }
}

// A CANCELLED status counts as a failure of the deactivation. ErrMorvikDeactivationCancelled is
// for a wait that the caller's context ended, so the two must stay apart.
TEST_F(ActivationWaitTest, AFailedWaitNamesWhatFailedAndItsStatus) {
  double_->onGetActivation = [&](const Context&, api::GetActivationRequest) -> Result<api::Activation> {
    return Act(11, "1", "STAGING", "FAILED", "2024-01-01T00:00:00Z");
  };
  double_->onGetDeactivation = [&](const Context&, api::GetDeactivationRequest) -> Result<api::Deactivation> {
    return Deact(12, "1", "STAGING", "CANCELLED", "2024-01-01T00:00:00Z");
  };
  Result<api::Activation> activated = WaitForMorvikActivation(ctx_, *double_, 7, 11, config_);
  ASSERT_FALSE(activated.ok());
  EXPECT_TRUE(Is(activated.error(), ErrMorvikActivationFailure));
  EXPECT_EQ(activated.error().Message(),
            "morvik activation failure: activation 11 of morvik with id=7 ended with status 'FAILED'");
  Result<api::Deactivation> deactivated = WaitForMorvikDeactivation(ctx_, *double_, 7, 12, config_);
  ASSERT_FALSE(deactivated.ok());
  EXPECT_TRUE(Is(deactivated.error(), ErrMorvikDeactivationFailure));
  EXPECT_EQ(deactivated.error().Message(),
            "morvik deactivation failure: deactivation 12 of morvik with id=7 ended with status 'CANCELLED'");
}

// The current activation is the newest on the network, and only if it is COMPLETE: a newer FAILED
// one hides an older COMPLETE one. It loses its place to a COMPLETE deactivation of the same
// version on the same network with a later time; an equal time is not later.
TEST_F(ActivationWaitTest, TheCurrentActivationOfANetwork) {
  const std::string t0 = "2024-01-01T00:00:00Z", t1 = "2024-01-01T00:01:00Z", t2 = "2024-01-01T00:02:00Z";
  struct Case {
    const char* what;
    std::vector<api::Activation> activations;
    std::vector<api::Deactivation> deactivations;
    std::string want_version;  // "" : not active
  };
  const std::vector<Case> cases = {
      {"nothing on the network", {Act(1, "1", "PRODUCTION", "COMPLETE", t0)}, {}, ""},
      {"the newest completed", {Act(1, "1", "STAGING", "COMPLETE", t0), Act(2, "2", "STAGING", "COMPLETE", t1)}, {},
       "2"},
      {"the newest failed, an older completed",
       {Act(1, "1", "STAGING", "COMPLETE", t0), Act(2, "2", "STAGING", "FAILED", t1)}, {}, ""},
      {"deactivated later", {Act(1, "1", "STAGING", "COMPLETE", t0)}, {Deact(5, "1", "STAGING", "COMPLETE", t1)}, ""},
      {"deactivated at the same instant", {Act(1, "1", "STAGING", "COMPLETE", t1)},
       {Deact(5, "1", "STAGING", "COMPLETE", t1)}, "1"},
      {"deactivated earlier, activated again", {Act(1, "1", "STAGING", "COMPLETE", t2)},
       {Deact(5, "1", "STAGING", "COMPLETE", t1)}, "1"},
      {"deactivated on the other network", {Act(1, "1", "STAGING", "COMPLETE", t0)},
       {Deact(5, "1", "PRODUCTION", "COMPLETE", t1)}, "1"},
      {"a deactivation still running is passed over", {Act(1, "1", "STAGING", "COMPLETE", t0)},
       {Deact(5, "1", "STAGING", "PENDING", t1)}, "1"},
  };
  for (const Case& c : cases) {
    double_->onListActivations = [&](const Context&, api::ListActivationsRequest r) -> Result<api::ListActivationsResponse> {
      // The request must ask for all activations: a filtered list would hide the failed one that
      // decides the third case.
      EXPECT_TRUE(r.Version.empty());
      EXPECT_FALSE(r.ActiveOnNetwork);
      api::ListActivationsResponse out;
      out.Activations = c.activations;
      return out;
    };
    double_->onListDeactivations = [&](const Context&, api::ListDeactivationsRequest r) -> Result<api::ListDeactivationsResponse> {
      api::ListDeactivationsResponse out;
      for (const auto& d : c.deactivations) {
        // The answer is narrowed by version only, so passing over the other network and the
        // running deactivation is left to the function under test.
        if (d.Version == r.Version) out.Deactivations.push_back(d);
      }
      return out;
    };
    Result<api::Activation> got = GetCurrentActivation(ctx_, *double_, 7, "STAGING", false, config_);
    if (c.want_version.empty()) {
      ASSERT_FALSE(got.ok()) << c.what;
      EXPECT_TRUE(Is(got.error(), ErrMorvikNotActive)) << c.what << ": " << got.error().Message();
    } else {
      ASSERT_TRUE(got.ok()) << c.what << ": " << got.error().Message();
      EXPECT_EQ(got->Version, c.want_version) << c.what;
    }
  }
}

// The deletion's two deactivations run side by side: the first failure cancels the other's wait
// and is the one reported, and nothing is deleted after it.
TEST_F(ActivationWaitTest, AFailedDeactivationCancelsTheOtherAndStopsTheDeletion) {
  Serve(MorvikResource({}, {}));
  double_->onListActivations = [](const Context&, api::ListActivationsRequest) -> Result<api::ListActivationsResponse> {
    api::ListActivationsResponse out;
    out.Activations = std::vector<api::Activation>{Act(1, "1", "STAGING", "COMPLETE", "2024-01-01T00:00:00Z"),
                                                   Act(2, "1", "PRODUCTION", "COMPLETE", "2024-01-01T00:00:00Z")};
    return out;
  };
  double_->onListDeactivations = [](const Context&, api::ListDeactivationsRequest) -> Result<api::ListDeactivationsResponse> {
    return api::ListDeactivationsResponse{};
  };
  // The two deactivations call the double from different threads, so the flags they set or read
  // are atomic.
  std::atomic<bool> production_asked = false;
  double_->onDeactivateVersion = [&](const Context&, api::DeactivateVersionRequest r) -> Result<api::Deactivation> {
    if (r.DeactivateVersion.Network.value == "PRODUCTION") {
      production_asked = true;
      return Deact(9, "1", "PRODUCTION", "PENDING", "2024-01-01T00:01:00Z");
    }
    // The staging task fails only once the other one is under way.
    while (!production_asked) std::this_thread::yield();
    // Reaching this point needs both deactivations to run at the same time, since the loop above
    // waits for the production call.
    return ApiError(500, "staging refused");
  };
  // The production wait only ends when the staging failure cancels it.
  std::atomic<bool> cancelled = false;
  double_->onGetDeactivation = [&](const Context& ctx, api::GetDeactivationRequest) -> Result<api::Deactivation> {
    // This limit is in real time, as virtual time does not move while a handler spins. It turns a
    // cancel that never comes into a failed check at the end, where the loop would otherwise hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ctx.Done() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    cancelled = ctx.Done();
    // IN_PROGRESS is not a final status, so the answer itself cannot end the production wait.
    return Deact(9, "1", "PRODUCTION", "IN_PROGRESS", "2024-01-01T00:01:00Z");
  };
  bool deleted = false;
  // A delete that went on after the failure would list the versions, so a call here means that it
  // did not stop.
  double_->onListMorvikVersions = [&](const Context&, api::ListMorvikVersionsRequest) -> Result<api::ListMorvikVersionsResponse> {
    deleted = true;
    return api::ListMorvikVersionsResponse{};
  };
  auto gone = Delete(R"({"id":"7","name":"fn","group_id":"1","resource_tier_id":2})");
  // "op: API error" comes from the staging 500, so the summary gives the failure that came first
  // and not the cancel it caused.
  EXPECT_EQ(Summary(gone).rfind("error deactivating morvik version: op: API error", 0), 0u) << Summary(gone);
  EXPECT_FALSE(deleted);
  EXPECT_TRUE(cancelled) << "the production wait was cancelled";
}

}  // namespace
}  // namespace tivrak::provider::products::morviks
