// The hostname bucket's patches from plan and state, and its activation waits against scripted
// answers on a fake clock.
#include "provider/products/property/hostname_bucket.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/clock.h"
#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::property::bucket {
namespace {

namespace tumvel = apiclient::tumvel;
using tfplugin::framework::String;
using Json = nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// Leaving out cname_to makes it unknown, not an empty known string, which is how a planned entry
// looks before a target has been filled in.
Hostname H(const std::string& type, const std::string& edge, const std::string& cname_to = "") {
  return {String::Known(type), String::Known(edge),
          cname_to.empty() ? String::Unknown() : String::Known(cname_to)};
}

// Padding to five digits makes text order match number order: h00999 sorts before h01000, where
// h999 would sort after h1000. The checks on the first and last hostname of a patch rely on this,
// so keep indexes from 0 to 99999.
std::string Name(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "h%05d.example.com", i);
  return buf;
}

// The range is half open, so Many(5000, 5300) gives 300 entries, and each edge hostname ID is its
// index in bare digits. Calls with ranges that don't overlap share no hostname, which makes one
// side pure additions and the other pure removals.
Hostnames Many(int from, int to) {
  Hostnames out;
  for (int i = from; i < to; ++i) out[Name(i)] = H("DEFAULT", std::to_string(i));
  return out;
}

// The IDs are written without their prefixes and the group is left empty, so the requests show
// both that prefixes are added and that an empty ID gets none.
const Target kTarget{"1", "C-1", "", "STAGING", "note", {"ops@example.com"}};

std::vector<std::string> Adds(const tumvel::PatchPropertyHostnameBucketRequest& r) {
  std::vector<std::string> out;
  for (const auto& a : r.Body.Add) out.push_back(a.CnameFrom);
  return out;
}

// BuildRequests takes the planned hostnames before the stored ones. An empty last argument
// therefore stands for creation, and an empty third one for removal of everything.
TEST(HostnameBucketRequestsTest, ChangesBecomeOrderedPatchesOfAtMostAThousand) {
  const Context ctx = Context::Background();
  // The same entry with and without "ehn_": no change.
  EXPECT_TRUE(BuildRequests(ctx, kTarget, {{"a.example.com", H("DEFAULT", "ehn_7")}},
                            {{"a.example.com", H("DEFAULT", "7", "a.edge.example")}})
                  .empty());

  // A changed edge hostname: removed in a patch of its own before it is added again.
  auto changed = BuildRequests(ctx, kTarget, {{"a.example.com", H("DEFAULT", "8")}},
                               {{"a.example.com", H("DEFAULT", "7")}});
  // The size is asserted, not just expected, because the lines below index into the vector and
  // would read past its end if a patch were missing.
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_THAT(changed[0].Body.Remove, ElementsAre("a.example.com"));
  EXPECT_TRUE(changed[0].Body.Add.empty());
  EXPECT_THAT(Adds(changed[1]), ElementsAre("a.example.com"));
  EXPECT_TRUE(changed[1].Body.Remove.empty());
  EXPECT_EQ(changed[1].Body.Add[0].EdgeHostnameID, "ehn_8") << "digits only are sent with the prefix";
  // The "DEFAULT" passed to H is the certificate type; the CNAME type is a separate field of the
  // request with a value of its own.
  EXPECT_EQ(changed[1].Body.Add[0].CnameType.str(), "EDGE_HOSTNAME");

  // 2,500 new hostnames: 1,000, 1,000 and 500, in hostname order across the three.
  auto created = BuildRequests(ctx, kTarget, Many(0, 2500), {});
  ASSERT_EQ(created.size(), 3u);
  EXPECT_EQ(created[0].Body.Add.size(), 1000u);
  EXPECT_EQ(created[1].Body.Add.size(), 1000u);
  EXPECT_EQ(created[2].Body.Add.size(), 500u);
  // The boundary names show that no hostname is skipped or repeated between patches: the second
  // begins at 1000, right after the 0 to 999 of the first.
  EXPECT_EQ(created[0].Body.Add.front().CnameFrom, Name(0));
  EXPECT_EQ(created[1].Body.Add.front().CnameFrom, Name(1000));
  EXPECT_EQ(created[2].Body.Add.back().CnameFrom, Name(2499));
  // Each patch is a request of its own, so the target, note and addresses have to be repeated in
  // all three.
  for (const auto& r : created) {
    EXPECT_EQ(r.PropertyID, "prp_1");
    EXPECT_EQ(r.ContractID, "ctr_C-1");
    EXPECT_EQ(r.GroupID, "") << "an empty ID stays empty";
    EXPECT_EQ(r.Body.Network.str(), "STAGING");
    EXPECT_THAT(r.Body.NotifyEmails, ElementsAre("ops@example.com"));
    EXPECT_EQ(r.Body.Note, "note");
  }

  // 1,200 added and 300 dropped: additions first, the removals after the last of them.
  auto mixed = BuildRequests(ctx, kTarget, Many(0, 1200), Many(5000, 5300));
  // The 1,500 changes fit in two patches: 1,000 additions, then the other 200 together with the
  // 300 removals, 500 entries in all.
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0].Body.Add.size(), 1000u);
  EXPECT_TRUE(mixed[0].Body.Remove.empty());
  EXPECT_EQ(mixed[1].Body.Add.size(), 200u);
  ASSERT_EQ(mixed[1].Body.Remove.size(), 300u);
  EXPECT_EQ(mixed[1].Body.Remove.front(), Name(5000));

  // Everything removed, as on destroy.
  auto removed = BuildRequests(ctx, kTarget, {}, Many(0, 1001));
  // 1,001 is the smallest count that needs a second patch, so an error of one at the limit would
  // show here.
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_EQ(removed[0].Body.Remove.size(), 1000u);
  EXPECT_THAT(removed[1].Body.Remove, ElementsAre(Name(1000)));
}

TEST(HostnameBucketRequestsTest, PlanModifierKeepsTheStoredTargetOfUnchangedEntriesOnly) {
  // The check inside is EXPECT because gtest's ASSERT macros return without a value and can't be
  // used in a lambda that returns one.
  const auto map = [](const Hostnames& h) {
    tfplugin::framework::Map out;
    EXPECT_FALSE(tfplugin::framework::MapValueFrom(HostnameType(), h, &out).HasError());
    return out;
  };
  const Hostnames state = {{"a.example.com", H("DEFAULT", "1", "a.edge.example")},
                           {"b.example.com", H("DEFAULT", "2", "b.edge.example")}};
  const Hostnames plan = {{"a.example.com", H("DEFAULT", "ehn_1")},
                          {"b.example.com", H("HARLO_MANAGED", "2")},
                          {"c.example.com", H("DEFAULT", "3")}};
  auto modifier = HostnamesPlanModifier();
  // The response starts out holding the plan, as the modifier changes it in place; an entry it
  // leaves alone comes back as planned.
  const auto run = [&](const tfplugin::framework::Map& s, const tfplugin::framework::Map& p) {
    tfplugin::framework::PlanModifierRequest req;
    req.config_value = p.ToTerraform();
    req.plan_value = p.ToTerraform();
    req.state_value = s.ToTerraform();
    tfplugin::framework::PlanModifierResponse resp;
    resp.plan_value = req.plan_value;
    modifier->Modify(Context::Background(), req, &resp);
    EXPECT_FALSE(resp.diagnostics.HasError());
    Hostnames out;
    EXPECT_FALSE(
        tfplugin::framework::ElementsAs(*tfplugin::framework::Map::FromTerraform(resp.plan_value), &out)
            .HasError());
    return out;
  };
  Hostnames got = run(map(state), map(plan));
  // The stored ID is "1" and the planned one "ehn_1". They count as the same entry, so the known
  // target is carried over.
  EXPECT_EQ(got["a.example.com"].cname_to.ValueString(), "a.edge.example");
  EXPECT_TRUE(got["b.example.com"].cname_to.IsUnknown()) << "its certificate type changes";
  EXPECT_TRUE(got["c.example.com"].cname_to.IsUnknown());
  // Creation: no prior state, the plan is left alone.
  Hostnames created = run(tfplugin::framework::Map::Null(HostnameType()), map(plan));
  EXPECT_TRUE(created["a.example.com"].cname_to.IsUnknown());
}

const std::string kActivation = "/tumvel/v1/properties/prp_1/hostname-activations/act_1";

std::string StatusBody(const std::string& id, const std::string& status) {
  return Json{
      {"hostnameActivation", {{"hostnameActivationId", id}, {"status", status}, {"network", "STAGING"}}}}
      .dump();
}

// Member order matters: platform_ must exist before client_ is built on its session, and clock_
// before ctx_ is made from it.
class HostnameBucketWaitTest : public ::testing::Test {
 protected:
  HostnameBucketWaitTest() : client_(tumvel::Client(platform_.session, true)) {}
  size_t Count(const std::string& method, const std::string& path) const {
    size_t n = 0;
    for (const auto& r : platform_.fp.Requests()) n += r.method == method && r.path == path;
    return n;
  }
  testing::apitest::Platform platform_;
  std::unique_ptr<tumvel::TUMVEL> client_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
  // The last two values are the deadline and the pause between reads. Ten minutes of 30-second
  // pauses is 20 pauses, hence 21 reads counting the one made at once. The IDs must agree with the
  // path in kActivation.
  Wait wait_{"prp_1", "ctr_1", "grp_1", "act_1", 10min, 30s};
};

TEST_F(HostnameBucketWaitTest, PollsUntilActive) {
  platform_.fp.Expect("GET", kActivation).Reply(200, StatusBody("act_1", "PENDING")).Times(3);
  platform_.fp.Expect("GET", kActivation).Reply(200, StatusBody("act_1", "ACTIVE"));
  ASSERT_TRUE(WaitForActivation(ctx_, *client_, wait_).ok());
  // Three PENDING answers cost three pauses of 30 seconds. The first read comes before any pause
  // and ACTIVE ends the wait without another.
  EXPECT_EQ(clock_->Slept(), 90s);
}

TEST_F(HostnameBucketWaitTest, AtTheDeadlineTheActivationIsCancelled) {
  platform_.fp.Handle("GET", kActivation, [](const auto&) {
    return testing::fakeplatform::Reply(200, StatusBody("act_1", "PENDING"));
  });
  platform_.fp.Expect("DELETE", kActivation)
      .Reply(200,
             Json{{"hostnameActivation", {{"hostnameActivationId", "act_2"}, {"status", "PENDING"}}}}.dump());
  // The cancellation is an activation with its own ID, act_2, and it is this one that is followed
  // to ABORTED. The wait still returns an error, since the hostnames never became active.
  platform_.fp.Expect("GET", "/tumvel/v1/properties/prp_1/hostname-activations/act_2")
      .Reply(200, StatusBody("act_2", "ABORTED"));
  tivrak::Status st = WaitForActivation(ctx_, *client_, wait_);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "timeout has been reached; activation has been cancelled");
  EXPECT_EQ(Count("DELETE", kActivation), 1u);
}

TEST_F(HostnameBucketWaitTest, AFailedActivationEndsTheWaitsEvenAfterARefusedCancel) {
  // Too far along to cancel: the wait goes on with a new deadline, and ends when it fails.
  platform_.fp.Expect("GET", kActivation).Reply(200, StatusBody("act_1", "PENDING")).Times(21);
  platform_.fp.Expect("DELETE", kActivation)
      .Reply(400, Json{{"type", "https://problems.example/cancel"},
                       {"title", "Error canceling Activation"},
                       {"detail", "cancellation_failed.error.activation.toofar"},
                       {"status", 400}}
                      .dump());
  // This is read 22, after the 21 that use up the first deadline. The refused cancel yields no new
  // ID, so act_1 is still the one polled.
  platform_.fp.Expect("GET", kActivation).Reply(200, StatusBody("act_1", "FAILED"));
  tivrak::Status st = WaitForActivation(ctx_, *client_, wait_);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "hostname activation act_1 failed");

  platform_.fp.Reset();
  platform_.fp.Expect("GET", kActivation).Reply(200, StatusBody("act_1", "FAILED"));
  tivrak::Status deletion = WaitForDeletion(ctx_, *client_, wait_);
  ASSERT_FALSE(deletion.ok());
  EXPECT_EQ(deletion.error().Message(), "hostname activation act_1 failed");
}

TEST_F(HostnameBucketWaitTest, TheDeletionWaitHasADeadline) {
  platform_.fp.Handle("GET", kActivation, [](const auto&) {
    return testing::fakeplatform::Reply(200, StatusBody("act_1", "PENDING"));
  });
  tivrak::Status st = WaitForDeletion(ctx_, *client_, wait_);
  ASSERT_FALSE(st.ok());
  EXPECT_THAT(st.error().Message(),
              HasSubstr("timeout has been reached while waiting for hostname activation act_1"));
  // Exactly 20 pauses of 30 seconds: the wait neither gives up early nor sleeps past its deadline.
  EXPECT_EQ(clock_->Slept(), 10min);
  EXPECT_EQ(Count("DELETE", kActivation), 0u) << "a removal is not cancelled";
}

TEST_F(HostnameBucketWaitTest, TheEndOfTheContextEndsEitherWaitAtOnce) {
  platform_.fp.Handle("GET", kActivation, [](const auto&) {
    return testing::fakeplatform::Reply(200, StatusBody("act_1", "PENDING"));
  });
  // Both waits share one signature, so the same checks run on each through a function pointer.
  for (auto wait : {WaitForActivation, WaitForDeletion}) {
    auto [ctx, cancel] = ctx_.WithCancel();
    cancel();
    tivrak::Status st = wait(ctx, *client_, wait_);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(), "operation canceled while waiting for hostname activation act_1");
    // One minute is shorter than the ten in wait_, so the context ends first. Its message differs
    // from the one given when the wait's own deadline passes.
    auto [timed, stop] = ctx_.WithTimeout(1min);
    tivrak::Status late = wait(timed, *client_, wait_);
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().Message(), "timeout while waiting for hostname activation act_1");
    stop();
  }
}

}  // namespace
}  // namespace tivrak::provider::products::property::bucket
