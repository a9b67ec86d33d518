// The property's create retry in virtual time, and the shared ID split, list merge and
// order-insensitive comparisons.
#include "provider/products/sarn/property.h"

#include <gtest/gtest.h>

#include "apiclient/log/log.h"
#include "apiclient/sarn/sarn.h"
#include "provider/products/sarn/blocks.h"
#include "provider/products/sarn/operation.h"
#include "provider/products/sarn/testsupport/fake_sarn.h"
#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::sarn {
namespace {

namespace api = apiclient::sarn;
using tfplugin::sdk::Val;
using namespace std::chrono_literals;

// Drives the property create retry through a fake clock, so waits of up to an hour cost no real
// time and can be added up exactly. The fixture's Create puts that clock and a deadline into the
// context, while the fake platform is told how many creates to refuse before one passes. The
// remaining tests need no platform: they build Val lists by hand and check the ID split, the list
// merge, the block comparisons and the precedence rule directly.
constexpr const char* kDomain = "example.sarn.net";

class CreateRetryTest : public ::testing::Test {
 protected:
  void SetUp() override { api_.AddDomain(kDomain); }

  Result<api::CreatePropertyResponse> Create(Duration limit) {
    // The timeout is set on a context that carries the fake clock, so the limit is used up by
    // virtual sleeping and not by real time.
    auto [ctx, cancel] = Context::WithClock(clock_).WithTimeout(limit);
    api::Property p;
    p.Name = "www";
    p.Type = "static";
    p.HandoutMode = "normal";
    p.ScoreAggregationType = "worst";
    auto out = CreatePropertyWithRetry(ctx, *client_, *apiclient::log::Default(), p, kDomain, {});
    cancel();
    return out;
  }

  // Declaration order matters here: members are built from top to bottom, and both api_ and
  // client_ are constructed from platform_.
  tivrak::testing::apitest::Platform platform_;
  testsupport::FakeSARN api_{platform_.fp};
  std::shared_ptr<api::SARN> client_ = api::Client(platform_.session);
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
};

TEST_F(CreateRetryTest, WaitsDoubleFromTenSecondsUpToTenMinutes) {
  // Eight refusals mean eight waits, 1830 s in all. That stays within the hour given to Create, so
  // the ninth attempt is reached and succeeds.
  api_.RefuseCreatesWithoutDatacenter(8);
  auto made = Create(1h);
  ASSERT_TRUE(made.ok()) << made.error().Message();
  // 10, 20, 40, 80, 160, 320, then the 600 s cap twice.
  EXPECT_EQ(clock_->Slept(), std::chrono::seconds(10 + 20 + 40 + 80 + 160 + 320 + 600 + 600));
  EXPECT_TRUE(api_.Object(kDomain, "properties", "www"));
}

TEST_F(CreateRetryTest, EndsWithTheDeadlineAndOnOtherErrors) {
  api_.RefuseCreatesWithoutDatacenter(1000);
  auto timed_out = Create(20min);
  ASSERT_FALSE(timed_out.ok());
  // A search with rfind from position 0 can match only at the start, so a result of 0 means that
  // the message begins with this text.
  EXPECT_EQ(timed_out.error().Message().rfind("timeout waiting for property creation: last error: ", 0), 0u)
      << timed_out.error().Message();
  // The first six waits come to 630 s. A full seventh wait of 600 s would end at 1230 s, past the
  // limit of 1200 s, so the total has to stop short of it.
  EXPECT_LE(clock_->Slept(), Duration(20min));

  // Both calls share one clock and its total keeps growing, so the second call is judged against
  // the total noted here.
  const Duration before = clock_->Slept();
  api_.RemoveDomain(kDomain);
  auto other = Create(1h);
  ASSERT_FALSE(other.ok());
  EXPECT_TRUE(Is(other.error(), api::ErrNotFound)) << other.error().Message();
  EXPECT_EQ(clock_->Slept(), before) << "no retry on another error";
}

TEST(ResourceID, SplitsAtTheFirstColon) {
  const std::tuple<std::string, std::string, std::string> good[] = {{"dom1:prop1", "dom1", "prop1"},
                                                                    {"dom1:a:b", "dom1", "a:b"}};
  for (const auto& [id, domain, name] : good) {
    auto got = ParseResourceStringID(id);
    ASSERT_TRUE(got.ok()) << id;
    EXPECT_EQ(got->domain, domain);
    EXPECT_EQ(got->name, name);
  }
  // An ID without a colon fails, as does one with nothing before or after it, and the message
  // repeats the ID as it was given.
  for (const char* id : {"dom1", ":prop1", "dom1:", ""}) {
    auto got = ParseResourceStringID(id);
    ASSERT_FALSE(got.ok()) << id;
    EXPECT_EQ(got.error().Message(), std::string("invalid resource ID: ") + id + ": it must be domain:name");
  }
}

std::vector<Val> L(std::vector<std::string> s) { return ConvertStringToInterfaceList(s); }

TEST(Reconcile, KeepsTheStateOrderAndDropsWhatIsGone) {
  // Each row is held, read, want. Held {b, a} against read {a, b, c} gives {b, a, c}: survivors
  // keep the held order and newcomers follow. A held value that was not read is dropped, and a
  // repeated value comes out once.
  const std::tuple<std::vector<std::string>, std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"b", "a"}, {"a", "b", "c"}, {"b", "a", "c"}},
      {{"a", "x"}, {"a"}, {"a"}},
      {{}, {"a", "b"}, {"a", "b"}},
      {{"a", "a"}, {"a", "a"}, {"a"}},
      {{"a"}, {}, {}},
  };
  for (const auto& [held, read, want] : cases) EXPECT_EQ(ReconcileTerraformLists(L(held), L(read)), L(want));
}

Val Target(int dc, double weight, std::vector<std::string> servers) {
  return Val(std::map<std::string, Val>{
      {"datacenter_id", Val::Int64(dc)}, {"weight", Val(weight)}, {"servers", Val(servers)}});
}
Val LTest(std::string name, std::vector<std::string> certs,
          std::vector<std::pair<std::string, std::string>> headers = {}) {
  std::vector<Val> h;
  for (auto& [n, v] : headers)
    h.push_back(Val(std::map<std::string, Val>{{"name", Val(n)}, {"value", Val(v)}}));
  return Val(std::map<std::string, Val>{
      {"name", Val(name)}, {"alternate_ca_certificates", Val(certs)}, {"http_header", Val(h)}});
}

TEST(OrderInsensitive, TargetsAndTests) {
  const Val a = Target(1, 50, {"x", "y"}), b = Target(2, 50, {"z"});
  EXPECT_TRUE(TrafficTargetsEqual(Val({b, a}), Val({a, b})));
  EXPECT_TRUE(TrafficTargetsEqual(Val({a}), Val({Target(1, 50, {"y", "x"})}))) << "servers are a set";
  // The order differs as well, but what makes these unequal is the weight of datacenter 1: 60
  // against 50.
  EXPECT_FALSE(TrafficTargetsEqual(Val({b, a}), Val({Target(1, 60, {"x", "y"}), b})));
  EXPECT_FALSE(TrafficTargetsEqual(Val({a}), Val({Target(1, 50, {"x"})})));
  EXPECT_FALSE(TrafficTargetsEqual(Val({a}), Val(std::vector<Val>{}))) << "no configured blocks";

  const Val t1 = LTest("a", {"c1", "c2"}), t2 = LTest("b", {});
  EXPECT_TRUE(LivenessTestsEqual(Val({t2, t1}), Val({t1, t2})));
  EXPECT_TRUE(LivenessTestsEqual(Val({t1}), Val({LTest("a", {"c2", "c1"})})));
  // Both lists have three entries and the same distinct values, so the comparison must count
  // repeats: a twice and b once differs from a once and b twice.
  EXPECT_FALSE(LivenessTestsEqual(Val({LTest("a", {"a", "a", "b"})}), Val({LTest("a", {"a", "b", "b"})})));
  EXPECT_FALSE(LivenessTestsEqual(Val({LTest("a", {}, {{"h1", "1"}, {"h2", "2"}})}),
                                  Val({LTest("a", {}, {{"h2", "2"}, {"h1", "1"}})})))
      << "header order counts";
}

TEST(OrderInsensitive, SetMembersOfEitherKind) {
  struct Case {
    const char* what;
    Val a, b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"texts in another order", Val({Val("x"), Val("y")}), Val({Val("y"), Val("x")}), true},
      {"another text", Val({Val("x"), Val("y")}), Val({Val("x"), Val("z")}), false},
      {"numbers in another order", Val({Val(64496), Val(64497)}), Val({Val(64497), Val(64496)}), true},
      {"another number, as many", Val({Val(64496), Val(64497)}), Val({Val(64496), Val(64498)}), false},
      {"one number fewer", Val({Val(64496), Val(64497)}), Val({Val(64496)}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ServersEqual(c.a, c.b), c.equal) << c.what;
}

TEST(Precedence, OnePrimaryTarget) {
  const auto with = [](std::vector<std::optional<int>> ps) {
    std::vector<Val> out;
    for (auto p : ps) {
      std::map<std::string, Val> m;
      // An absent optional leaves the key out of the block altogether, which is how a target
      // without a precedence is modelled.
      if (p) m["precedence"] = Val::Int64(*p);
      out.push_back(Val(m));
    }
    return ValidatePrecedence(out).ok();
  };
  EXPECT_FALSE(with({std::nullopt, std::nullopt}));
  // A tie above the lowest value passes, as with 5 and 5 over a single 1, while the tie at the
  // lowest value -1 below is refused. The shared 300 passes even though it is the lowest in its
  // list.
  EXPECT_TRUE(with({1, 5, 5}));
  EXPECT_TRUE(with({300, 300}));
  EXPECT_FALSE(with({-1, -1, 0}));
}

}  // namespace
}  // namespace tivrak::provider::products::sarn
