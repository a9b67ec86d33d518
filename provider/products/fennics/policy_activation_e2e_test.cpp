// tivrak_fennics_policy_activation under the test driver, against the fake platform's model of
// both policy APIs. Every apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/fennics/fennics.h"
#include "provider/products/fennics/testsupport/fake_api.h"
#include "provider/products/fennics/testsupport/test_helpers.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::fennics {
namespace {

using nlohmann::json;
using testsupport::ErrorAt;
using testsupport::FakeAPI;
using testsupport::Warned;
namespace producte2e = tivrak::testing::producte2e;
namespace tfdriver = tivrak::tfdriver;
using producte2e::Config;

// The names after the dot are resource labels, not networks: the tests that move one activation to
// production keep it at the address kStaging, so an assertion on kStaging says nothing by itself
// about which network is meant.
constexpr const char* kType = "tivrak_fennics_policy_activation";
constexpr const char* kStaging = "tivrak_fennics_policy_activation.staging";
constexpr const char* kProduction = "tivrak_fennics_policy_activation.production";
constexpr const char* kMissingProperty = R"(Requested propertyName "shop_2" does not exist)";

// Cuts the pauses between status reads and before a refused activation is sent again to 5 ms, so
// tests that plant refusals or pending reads still end quickly. Whatever else Timings holds keeps
// its default.
Timings Fast() {
  Timings t;
  t.activation_poll = std::chrono::milliseconds(5);
  t.activation_retry = std::chrono::milliseconds(5);
  return t;
}

// A null `properties` leaves the key out altogether, which is how a shared policy must be
// configured; an empty list would be a different thing and falls under the schema's MinItems(1). A
// braced argument such as {"shop_1"} becomes a JSON array of one string.
json Body(int64_t policy, const std::string& network, int64_t version, json properties = nullptr) {
  json body = {{"policy_id", policy}, {"network", network}, {"version", version}};
  if (!properties.is_null()) body["associated_properties"] = std::move(properties);
  return body;
}

// Gives each test a fake platform holding one policy of each API generation, both with versions 1
// and 2, so a test can activate one version and then move to the other. The IDs are set in SetUp,
// so the helpers that build on them work only after it.
class PolicyActivationE2E : public producte2e::ProductE2E {
 protected:
  // The timings go into the subprovider while the base is constructed, so a derived fixture that
  // wants others has to hand them to this constructor; changing them in SetUp would come too late.
  explicit PolicyActivationE2E(Timings timings = Fast()) : ProductE2E({NewSubprovider(timings)}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // A skip raised in the base SetUp ends only that function. Without this check the code below
    // would go on to build the fake API for a test that is not going to run.
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
    older_ =
        api_->AddPolicy({.shared = false, .name = "older", .code = "SKLV", .group = 1, .versions = {{}, {}}});
    shared_ =
        api_->AddPolicy({.shared = true, .name = "shared", .code = "SKLV", .group = 1, .versions = {{}, {}}});
  }
  // Activation requests of the policy since request `from`.
  size_t Activations(int64_t policy, size_t from = 0) const {
    // The "/versions/" after the ID keeps policy 12 from matching requests of policy 123, and
    // leaves the version open, so activations of versions 1 and 2 both count.
    const std::string older = "/fennics/api/v2/policies/" + std::to_string(policy) + "/versions/";
    const std::string shared = "/fennics/v3/policies/" + std::to_string(policy) + "/activations";
    size_t n = 0;
    auto all = fp_.Requests();
    for (size_t i = from; i < all.size(); ++i) {
      const auto& r = all[i];
      if (r.method != "POST") continue;
      // The older API is told by its path alone. For the shared one the body decides, and the
      // quotes matter: "DEACTIVATION" contains the word ACTIVATION but not with a quote directly
      // before it, so a deactivation adds nothing. Refused requests count as well, because the
      // request is looked at and not its answer.
      n += (r.path.starts_with(older) && r.path.ends_with("/activations")) ||
           (r.path == shared && r.body.find("\"ACTIVATION\"") != std::string::npos);
    }
    return n;
  }
  // Counts what is not a GET, for any policy, from index `from` on. Take `from` right before the
  // step under test, or earlier applies are counted too; reads made by a refresh do not disturb a
  // count of zero.
  size_t Writes(size_t from) const {
    size_t n = 0;
    auto all = fp_.Requests();
    for (size_t i = from; i < all.size(); ++i) n += all[i].method != "GET";
    return n;
  }

  // Each generation's policy with the properties its activations take.
  struct Generation {
    // Picks the policy and also the spelling a test expects: IDs end in ":STAGING" for a shared
    // policy and ":staging" for an older one, and the finished status is "SUCCESS" or "active".
    bool shared;
    json properties;
  };
  static std::vector<Generation> Generations() { return {{false, {"shop_1"}}, {true, nullptr}}; }
  int64_t PolicyOf(const Generation& g) const { return g.shared ? shared_ : older_; }
  // The activation "staging" of version 1 of the generation's policy on `network`.
  std::string ActivationOf(const Generation& g, const std::string& network = "staging") const {
    // The resource label stays "staging" whatever `network` is. Two configurations that differ
    // only in the network therefore share an address, and the plan compares them instead of seeing
    // one resource go and another come.
    return Config().Resource(kType, "staging", Body(PolicyOf(g), network, 1, g.properties)).str();
  }

  // Built in SetUp and not in the constructor, since it is made from fp_ after the base has set
  // itself up.
  std::unique_ptr<FakeAPI> api_;
  int64_t older_ = 0, shared_ = 0;
};

// One activation per network of the same policy, taken through create, a change of timeouts only,
// a change of version and properties, and destroy. The steps share one driver and build on each
// other's state, so their order matters.
TEST_P(PolicyActivationE2E, OlderPolicyOnBothNetworksRetriedUpdatedAndDestroyed) {
  auto d = NewDriver();
  api_->RefusePolicyActivations(2, 400, kMissingProperty);
  // Each network's new entries stay pending for two of its reads, so the create must wait them out.
  api_->SetPolicyPendingReads(2);
  // Production is written "Production" here, while the state is expected to hold "prod". The empty
  // plans after each apply thus also show that the spelling alone is no difference. Only the
  // staging resource gets the timeouts block, and only when one is passed.
  const auto cfg = [&](int64_t version, json properties, json timeouts = json::array()) {
    json staging = Body(older_, "staging", version, properties);
    json production = Body(older_, "Production", version, properties);
    if (!timeouts.empty()) staging["timeouts"] = timeouts;
    return Config().Resource(kType, "staging", staging).Resource(kType, "production", production).str();
  };
  const std::string first = cfg(1, {"shop_1", "shop_2"});
  auto created = d->Apply(first);
  ASSERT_TRUE(created.ok()) << created.Report();
  // "active" is this API's word for a finished activation; seeing it right after the apply shows
  // that the create outlasted the pending reads.
  EXPECT_EQ(d->StateString(kStaging, "status"), "active");
  EXPECT_EQ(d->StateString(kProduction, "status"), "active");
  ExpectEmptyPlan(*d, first);
  // Two refusals between the two networks, then one accepted request each.
  EXPECT_EQ(Activations(older_), 4u);
  EXPECT_EQ(d->StateString(kStaging, "id"), std::to_string(older_) + ":staging");
  EXPECT_EQ(d->StateString(kProduction, "id"), std::to_string(older_) + ":prod");
  EXPECT_EQ(d->StateString(kProduction, "network"), "prod");
  EXPECT_FALSE(d->StateAttr(kStaging, "is_shared")->AsBool());
  EXPECT_EQ(api_->ActiveProperties(older_, "prod"), (std::vector<std::string>{"shop_1", "shop_2"}));

  // A new timeout alone calls nothing.
  size_t before = fp_.Requests().size();
  // The braces nest to a list with one block, [{"default": "2h"}].
  const std::string timed = cfg(1, {"shop_1", "shop_2"}, json::array({{{"default", "2h"}}}));
  ASSERT_TRUE(d->Apply(timed).ok());
  ExpectEmptyPlan(*d, timed);
  // Update returns early when nothing but `timeouts` changed, before it asks which API holds the
  // policy. The refresh around the apply may still read, which is why only writes are counted.
  EXPECT_EQ(Writes(before), 0u);

  // Version 2 without shop_2: activated, and shop_2 taken off the policy on both networks.
  api_->SetPolicyPendingReads(2);
  before = fp_.Requests().size();
  const std::string second = cfg(2, {"shop_1"});
  auto updated = d->Apply(second);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, second);
  // Counted from `before`, so the four requests of the create are left out: one activation for
  // each network.
  EXPECT_EQ(Activations(older_, before), 2u);
  EXPECT_EQ(d->StateAttr(kStaging, "version")->AsNumber().ToInt64(), 2);
  EXPECT_EQ(api_->ActiveProperties(older_, "staging"), std::vector<std::string>{"shop_1"});
  EXPECT_EQ(api_->ActiveProperties(older_, "prod"), std::vector<std::string>{"shop_1"});

  auto destroyed = d->Destroy(second);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(api_->ActiveProperties(older_, "staging").empty());
  EXPECT_TRUE(api_->ActiveProperties(older_, "prod").empty());
  ExpectSigned();
}

// The policy removed outside Terraform, then destroyed without a refresh: nothing is left active,
// so the deactivation succeeds on either API.
TEST_P(PolicyActivationE2E, ADeactivationThatFindsThePolicyGoneSucceeds) {
  for (const Generation& g : Generations()) {
    SCOPED_TRACE(g.shared ? "shared" : "older");
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(ActivationOf(g)).ok());
    api_->RemovePolicy(PolicyOf(g));
    // The refresh has to be skipped. It would find the policy gone and drop the activation from
    // state, and the delete step, which is what this test is about, would have nothing to do.
    auto destroyed = DestroyWithoutRefresh(*d);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_FALSE(d->StateValue(std::string(kType) + ".staging").has_value());
  }
}

// The shared policy's deactivation sent, then its record answers 404: the destroy cannot tell the
// deactivation ended, so it fails and the activation stays in state.
TEST_P(PolicyActivationE2E, AnUnreadDeactivationFailsTheDestroy) {
  // Compare the test before: a policy that is gone ends a destroy with success, but a missing
  // activation record does not, because it leaves open whether the policy is still active.
  const Generation shared{true, nullptr};
  auto d = NewDriver();
  const std::string cfg = ActivationOf(shared);
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->LoseReadsAfterDeactivation(1);
  auto destroyed = DestroyWithoutRefresh(*d);
  EXPECT_TRUE(destroyed.HasError("activation not found")) << destroyed.Report();
  // Checked on the fake itself: the deactivation is still under way there, so the error cannot
  // stem from a request that was not sent.
  EXPECT_FALSE(api_->GetPolicy(shared_).leaving.empty()) << "the deactivation was sent and is still running";
  EXPECT_TRUE(d->StateValue(kStaging).has_value()) << "a destroy that failed keeps the activation";
  ExpectSigned();
}

// Deactivated outside Terraform: the shared API then shows the finished deactivation as the
// network's effective record. The plan makes the activation again, and a destroy that was not
// refreshed finds nothing active and sends nothing.
TEST_P(PolicyActivationE2E, DeactivatedOutsideIsNoActivation) {
  for (const Generation& g : Generations()) {
    SCOPED_TRACE(g.shared ? "shared" : "older");
    const std::string cfg = ActivationOf(g);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(cfg).ok());
    api_->Deactivate(PolicyOf(g), "staging");
    auto plan = d->Plan(cfg);
    ASSERT_TRUE(plan.ok()) << plan.Report();
    ASSERT_NE(plan.FindChange(kStaging), nullptr) << plan.Report();
    // A create and not an update, because the plan's refresh already dropped the activation from
    // state: Read reports that nothing is on the network, and the resource's read turns that into
    // a removal with a warning.
    EXPECT_EQ(plan.FindChange(kStaging)->action, tfdriver::Action::kCreate);
    EXPECT_TRUE(Warned(plan, "Policy Activation not found")) << plan.Report();

    // Taken after the plan, so the zero below covers the destroy alone.
    const size_t before = fp_.Requests().size();
    auto destroyed = DestroyWithoutRefresh(*d);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_EQ(Writes(before), 0u);
    EXPECT_FALSE(d->StateValue(kStaging).has_value());
    // The fake answers 0 when no version is active on the network.
    EXPECT_EQ(api_->ActiveVersion(PolicyOf(g), "staging"), 0);
  }
}

TEST_P(PolicyActivationE2E, SharedPolicyOnBothNetworksRetriedUpdatedAndDestroyed) {
  auto d = NewDriver();
  // The shared counterpart of the older policy's retry, with a 503 as the refusal worth repeating.
  // Two refusals and two accepted requests make the four expected below, however the refusals fall
  // between the two networks.
  api_->RefusePolicyActivations(2, 503, "try again later");
  api_->SetPolicyPendingReads(1);
  const auto cfg = [&](int64_t version) {
    return Config()
        .Resource(kType, "staging", Body(shared_, "s", version))
        .Resource(kType, "production", Body(shared_, "prod", version))
        .str();
  };
  auto created = d->Apply(cfg(1));
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg(1));
  EXPECT_EQ(Activations(shared_), 4u);
  // Three spellings meet here: "s" in the configuration, "staging" in the `network` attribute and
  // "STAGING" in the ID. For production they are "prod", "prod" and "PRODUCTION".
  EXPECT_EQ(d->StateString(kStaging, "id"), std::to_string(shared_) + ":STAGING");
  EXPECT_EQ(d->StateString(kProduction, "id"), std::to_string(shared_) + ":PRODUCTION");
  EXPECT_EQ(d->StateString(kStaging, "network"), "staging");
  EXPECT_EQ(d->StateString(kStaging, "status"), "SUCCESS");
  EXPECT_TRUE(d->StateAttr(kStaging, "is_shared")->AsBool());

  // A refused reactivation keeps the version in state, so the next plan asks for it again.
  api_->RefusePolicyActivations(2, 409, "version is locked");
  auto refused = d->Apply(cfg(2));
  EXPECT_TRUE(refused.HasError("policy activation update: ")) << refused.Report();
  // Restored puts the old version and properties back before the error is returned. Were version 2
  // kept in state, the state would match the configuration although the platform still runs
  // version 1.
  EXPECT_EQ(d->StateAttr(kStaging, "version")->AsNumber().ToInt64(), 1);
  EXPECT_EQ(d->StateAttr(kProduction, "version")->AsNumber().ToInt64(), 1);
  ASSERT_NE(d->Plan(cfg(2)).FindChange(kStaging), nullptr);

  // Both refusals are used up by now, so the same configuration goes through.
  auto updated = d->Apply(cfg(2));
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, cfg(2));
  EXPECT_EQ(api_->ActiveVersion(shared_, "staging"), 2);
  EXPECT_EQ(api_->ActiveVersion(shared_, "production"), 2);

  auto destroyed = d->Destroy(cfg(2));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->ActiveVersion(shared_, "staging"), 0);
  EXPECT_EQ(api_->ActiveVersion(shared_, "production"), 0);
  ExpectSigned();
}

// Create first asks whether the wanted version is already active. If so, it takes the ID from that
// answer and skips both the activation request and the wait.
TEST_P(PolicyActivationE2E, AVersionAlreadyActiveIsTakenWithoutARequest) {
  struct Case {
    const char* name;
    bool shared;
    // What the fake has active beforehand, against `properties`, which is what the configuration
    // asks for; `requests` is the number of activations the create should then send.
    std::vector<std::string> active;
    json properties;
    size_t requests;
  };
  // The first case lists the same two properties in opposite order, so it passes only if they are
  // compared as a set.
  const Case cases[] = {
      {"older", false, {"shop_1", "shop_2"}, {"shop_2", "shop_1"}, 0},
      {"shared", true, {}, nullptr, 0},
      // One more property is active than configured: not the same activation.
      {"older, one more property", false, {"shop_1", "shop_2"}, {"shop_1"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built from generation and expected requests, the names come out as "active_o0", "active_s0"
    // and "active_o1", so no two cases share one.
    const int64_t policy = api_->AddPolicy({.shared = c.shared,
                                            .name = std::string("active_") + (c.shared ? "s" : "o") +
                                                    std::to_string(c.requests),
                                            .code = "SKLV",
                                            .group = 1,
                                            .versions = {{}, {}}});
    api_->Activate(policy, 2, "staging", c.active);
    auto d = NewDriver();
    const std::string cfg = Config().Resource(kType, "staging", Body(policy, "staging", 2, c.properties)).str();
    const size_t before = fp_.Requests().size();
    auto created = d->Apply(cfg);
    ASSERT_TRUE(created.ok()) << created.Report();
    EXPECT_EQ(Activations(policy, before), c.requests);
    EXPECT_EQ(d->StateString(kStaging, "id"), std::to_string(policy) + (c.shared ? ":STAGING" : ":staging"));
    EXPECT_EQ(d->StateAttr(kStaging, "is_shared")->AsBool(), c.shared);
    // With one property too many, no empty plan can be expected yet: Create puts the planned
    // {shop_1} into state, while shop_2 is still active on the platform. The next refresh reads
    // both back, and the plan shows the difference.
    if (c.requests == 0) {
      ExpectEmptyPlan(*d, cfg);
      continue;
    }
    // The property left active outside the configuration is taken off by the next apply.
    auto plan = d->Plan(cfg);
    ASSERT_NE(plan.FindChange(kStaging), nullptr) << plan.Report();
    EXPECT_EQ(plan.FindChange(kStaging)->action, tfdriver::Action::kUpdate);
    ASSERT_TRUE(d->Apply(cfg).ok());
    ExpectEmptyPlan(*d, cfg);
    EXPECT_EQ(api_->ActiveProperties(policy, "staging"), std::vector<std::string>{"shop_1"});
  }
}

TEST_P(PolicyActivationE2E, ActivationThatFailsOnThePlatform) {
  for (const Generation& g : Generations()) {
    SCOPED_TRACE(g.shared ? "shared" : "older");
    // Both messages open with the prefix Create adds; the rest is each generation's own wording,
    // and only the older one carries the platform's reason.
    const std::string error =
        g.shared ? "policy activation create: activation failed for policy " + std::to_string(shared_)
                 : "policy activation create: policy activation: policyID " + std::to_string(older_) +
                       " activation failure: deployment failed on the edge";
    auto d = NewDriver();
    const std::string cfg = ActivationOf(g);
    api_->SetPolicyPendingReads(1);
    // Only one failure is planted, so the second apply below can succeed with the same
    // configuration.
    api_->FailPolicyActivations(1, "deployment failed on the edge");
    auto failed = d->Apply(cfg);
    EXPECT_TRUE(failed.HasError(error)) << failed.Report();
    // Create sets the ID only after the wait has succeeded. A failed activation therefore leaves
    // no entry in state, and the next apply is a create again.
    EXPECT_FALSE(d->StateValue(kStaging).has_value());
    // The next apply asks again, since nothing is active.
    auto again = d->Apply(cfg);
    ASSERT_TRUE(again.ok()) << again.Report();
    ExpectEmptyPlan(*d, cfg);
    EXPECT_EQ(d->StateString(kStaging, "status"), g.shared ? "SUCCESS" : "active");
  }
}

TEST_P(PolicyActivationE2E, ANetworkChangeIsInPlaceAPolicyChangeReplaces) {
  for (const Generation& g : Generations()) {
    SCOPED_TRACE(g.shared ? "shared" : "older");
    const int64_t policy = PolicyOf(g);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(ActivationOf(g)).ok());
    auto plan = d->Plan(ActivationOf(g, "production"));
    ASSERT_NE(plan.FindChange(kStaging), nullptr) << plan.Report();
    // `network` is not marked ForceNew in the schema while `policy_id` is, hence an update here
    // and a replacement further down.
    EXPECT_EQ(plan.FindChange(kStaging)->action, tfdriver::Action::kUpdate);
    auto moved = d->Apply(ActivationOf(g, "production"));
    ASSERT_TRUE(moved.ok()) << moved.Report();
    ExpectEmptyPlan(*d, ActivationOf(g, "production"));
    // The ID changes although the resource is updated in place, because the network is part of it.
    EXPECT_EQ(d->StateString(kStaging, "id"), std::to_string(policy) + (g.shared ? ":PRODUCTION" : ":prod"));
    EXPECT_EQ(d->StateString(kStaging, "network"), "prod");
    // Another policy is another activation.
    auto other = d->Plan(
        Config().Resource(kType, "staging", Body(g.shared ? older_ : shared_, "prod", 1, g.properties)).str());
    ASSERT_NE(other.FindChange(kStaging), nullptr) << other.Report();
    EXPECT_EQ(other.FindChange(kStaging)->action, tfdriver::Action::kDeleteThenCreate);
    // The activation on the old network stays.
    if (g.shared) {
      EXPECT_EQ(api_->ActiveVersion(policy, "staging"), 1);
      EXPECT_EQ(api_->ActiveVersion(policy, "production"), 1);
    } else {
      EXPECT_EQ(api_->ActiveProperties(policy, "staging"), std::vector<std::string>{"shop_1"});
      EXPECT_EQ(api_->ActiveProperties(policy, "prod"), std::vector<std::string>{"shop_1"});
    }
  }
}

// Three kinds of drift in a row on one driver, each starting from an applied configuration.
// Removing the policy has to come last, since the steps before it activate the policy again.
TEST_P(PolicyActivationE2E, ActivatedOutsideThenGone) {
  struct Case {
    bool shared;
    json properties;
  };
  const Case cases[] = {{false, {"shop_1"}}, {true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shared ? "shared" : "older");
    const int64_t policy = c.shared ? shared_ : older_;
    auto d = NewDriver();
    const std::string cfg =
        Config().Resource(kType, "staging", Body(policy, "staging", 1, c.properties)).str();
    ASSERT_TRUE(d->Apply(cfg).ok());
    ExpectEmptyPlan(*d, cfg);

    // Another version activated outside: the refresh takes it in, the plan activates the configured one
    // again.
    api_->Activate(policy, 2, "staging", {"shop_1"});
    auto refreshed = d->Refresh(cfg);
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    EXPECT_EQ(d->StateAttr(kStaging, "version")->AsNumber().ToInt64(), 2);
    auto plan = d->Plan(cfg);
    ASSERT_NE(plan.FindChange(kStaging), nullptr) << plan.Report();
    EXPECT_EQ(plan.FindChange(kStaging)->action, tfdriver::Action::kUpdate);
    auto again = d->Apply(cfg);
    ASSERT_TRUE(again.ok()) << again.Report();
    ExpectEmptyPlan(*d, cfg);
    // Going back from version 2 to 1 is an ordinary reactivation; the configured version wins even
    // when it is the lower one.
    EXPECT_EQ(api_->ActiveVersion(policy, "staging"), 1);

    // Nothing left on the network: the refresh forgets it, the plan makes it again.
    api_->Deactivate(policy, "staging");
    auto forgotten = d->Refresh(cfg);
    ASSERT_TRUE(forgotten.ok()) << forgotten.Report();
    EXPECT_TRUE(Warned(forgotten, "Policy Activation not found")) << forgotten.Report();
    EXPECT_FALSE(d->StateValue(kStaging).has_value());
    auto plan_again = d->Plan(cfg);
    ASSERT_NE(plan_again.FindChange(kStaging), nullptr);
    EXPECT_EQ(plan_again.FindChange(kStaging)->action, tfdriver::Action::kCreate);
    ASSERT_TRUE(d->Apply(cfg).ok());
    ExpectEmptyPlan(*d, cfg);

    // The policy itself gone.
    api_->RemovePolicy(policy);
    auto vanished = d->Refresh(cfg);
    ASSERT_TRUE(vanished.ok()) << vanished.Report();
    // The warning is the same as for a network with no activation: the read treats a missing
    // policy and a missing activation alike and drops the resource.
    EXPECT_TRUE(Warned(vanished, "Policy Activation not found")) << vanished.Report();
    EXPECT_FALSE(d->StateValue(kStaging).has_value());
  }
}

TEST_P(PolicyActivationE2E, ImportOfBothGenerations) {
  api_->Activate(older_, 2, "staging", {"shop_1", "shop_2"});
  api_->Activate(shared_, 1, "production");
  // The properties are listed in the opposite order to the one they were activated in, which must
  // not show in the plan after the import.
  const std::string older =
      Config().Resource(kType, "staging", Body(older_, "staging", 2, {"shop_2", "shop_1"})).str();
  auto d = NewDriver();
  auto imported = d->Import(older, kStaging, std::to_string(older_) + ":staging");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(d->StateString(kStaging, "id"), std::to_string(older_) + ":staging");
  ExpectEmptyPlan(*d, older);

  const std::string shared = Config().Resource(kType, "production", Body(shared_, "production", 1)).str();
  auto e = NewDriver();
  // The short ":p" is accepted for a shared policy, but it is not kept: the import replaces the ID
  // with the full ":PRODUCTION" form, the same one a create would store.
  auto shared_import = e->Import(shared, kProduction, std::to_string(shared_) + ":p");
  ASSERT_TRUE(shared_import.ok()) << shared_import.Report();
  EXPECT_EQ(e->StateString(kProduction, "id"), std::to_string(shared_) + ":PRODUCTION");
  EXPECT_EQ(e->StateString(kProduction, "network"), "prod");
  EXPECT_TRUE(e->StateAttr(kProduction, "is_shared")->AsBool());
  ExpectEmptyPlan(*e, shared);

  struct Case {
    std::string id;
    std::string error;
  };
  const std::string format =
      "import id should be of format: <policy_id>:<network>, for example: 1234:staging";
  // The first three IDs fail on their form, before the platform is asked. "production" fails
  // because the import passes the network as typed, and the older API takes other spellings there
  // than the configuration does. ":prod" is well formed, but version 2 was activated on staging
  // only. The last names a policy that does not exist.
  const Case cases[] = {
      {"1234", format},
      {"1234:staging:x", format},
      {"abc:staging", R"(import ID "abc:staging": part 1 (policy_id) is "abc", it must be a whole number)"},
      {std::to_string(older_) + ":production",
       "value 'production' is invalid. Must be one of: 'staging', 'prod' or '' (empty)"},
      {std::to_string(older_) + ":prod", "no active activation has been found for policy_id: '" +
                                             std::to_string(older_) + "' and network: 'prod'"},
      {"424242:staging", "could not get policy 424242: neither as V2 ("},
  };
  for (const Case& c : cases) {
    auto f = NewDriver();
    EXPECT_TRUE(f->Import(older, kStaging, c.id).HasError(c.error)) << c.id;
  }
}

TEST_P(PolicyActivationE2E, PropertiesBelongToOlderPoliciesOnly) {
  auto d = NewDriver();
  // Whether properties are needed depends on which API holds the policy, and only the platform can
  // tell. Both mistakes therefore surface at apply.
  auto shared = d->Apply(Config().Resource(kType, "staging", Body(shared_, "staging", 1, {"shop_1"})).str());
  EXPECT_TRUE(shared.HasError("cannot provide 'associated_properties' for shared policy")) << shared.Report();
  auto older = d->Apply(Config().Resource(kType, "staging", Body(older_, "staging", 1)).str());
  EXPECT_TRUE(older.HasError("'associated_properties' is required for non-shared policies"))
      << older.Report();
  EXPECT_EQ(Activations(shared_) + Activations(older_), 0u);
  // An unknown network needs no answer from the platform, so validation alone refuses it.
  EXPECT_FALSE(
      d->Validate(Config().Resource(kType, "staging", Body(older_, "qa", 1, {"shop_1"})).str()).ok());
}

TEST_P(PolicyActivationE2E, TenInParallel) {
  Config cfg;
  std::vector<int64_t> ids;
  for (int i = 0; i < 10; ++i) {
    // Odd numbers are shared and the first five go to staging, which mixes all four combinations:
    // 1 is shared on staging, 2 older on staging, 7 shared on production and 8 older on
    // production.
    const bool shared = i % 2 == 1;
    ids.push_back(api_->AddPolicy(
        {.shared = shared, .name = "p" + std::to_string(i), .code = "SKLV", .group = 1, .versions = {{}}}));
    // Braces and parentheses differ here: json{"shop_0"} is an array of one string, json(nullptr)
    // is null, and Body leaves null out of the configuration.
    cfg.Resource(kType, "a" + std::to_string(i),
                 Body(ids.back(), i < 5 ? "staging" : "prod", 1,
                      shared ? json(nullptr) : json{"shop_" + std::to_string(i)}));
  }
  auto d = NewDriver();
  auto created = d->Apply(cfg.str());
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg.str());
  for (int i = 0; i < 10; ++i) {
    // Both kinds are configured as "prod", but the fake is asked for a shared policy's network as
    // "production" and for an older one's as "prod".
    const std::string network = i < 5 ? "staging" : (i % 2 == 1 ? "production" : "prod");
    if (i % 2 == 1) {
      EXPECT_EQ(api_->ActiveVersion(ids[i], network), 1) << i;
    } else {
      EXPECT_EQ(api_->ActiveProperties(ids[i], network),
                std::vector<std::string>{"shop_" + std::to_string(i)})
          << i;
    }
  }
  ASSERT_TRUE(d->Destroy(cfg.str()).ok());
}

// What the activation's record refuses (a policy or a version of 0) is refused at plan, at the
// argument; known only at apply, before anything is sent.
TEST_P(PolicyActivationE2E, TheClientsChecksRefuseAtTheArgumentBeforeAnyWrite) {
  for (const char* attribute : {"policy_id", "version"}) {
    SCOPED_TRACE(attribute);
    auto d = NewDriver();
    // The rest of the body is valid, so the error can only come from the one attribute set to 0.
    json body = Body(older_, "staging", 1, {"shop_1"});
    body[attribute] = 0;
    auto plan = d->Plan(Config().Resource(kType, "staging", body).str());
    const tfdriver::Problem* at = ErrorAt(plan, attribute);
    ASSERT_NE(at, nullptr) << plan.Report();
    EXPECT_THAT(at->detail, ::testing::HasSubstr("cannot be blank"));
    // Now the same 0 is unknown until apply. The plan has nothing to check, and the refusal has to
    // come during the apply, still before a write. Unknown yields JSON text, hence the parse.
    body[attribute] = json::parse(tfdriver::Unknown("0"));
    const size_t before = fp_.Requests().size();
    auto applied = d->Apply(Config().Resource(kType, "staging", body).str());
    ASSERT_NE(ErrorAt(applied, attribute), nullptr) << applied.Report();
    EXPECT_EQ(Writes(before), 0u);
  }
}

// Without an instantiation the TEST_P bodies above would not run. The derived fixture below is a
// suite of its own and needs its own line.
TIVRAK_PRODUCT_E2E_MODES(PolicyActivationE2E);

// The product's own minute-long polls, so that only a stop ends a status wait.
class PolicyActivationStopE2E : public PolicyActivationE2E {
 protected:
  PolicyActivationStopE2E() : PolicyActivationE2E(Timings{}) {}
};

// Whether the stop finds the wait pausing or with a status read in flight, the user reads the same.
TEST_P(PolicyActivationStopE2E, StopProviderEndsTheStatusWaitAtOnce) {
  // Far more pending reads than the test makes, so the activation does not finish by itself and
  // the interrupt is what ends the wait.
  api_->SetPolicyPendingReads(1000);
  // Counts across all rounds, because the fake platform outlives each of them: the older policy's
  // reading round waits for the first stalled request, the shared one's for the second. The
  // pausing rounds leave it alone.
  size_t stalled = 0;
  for (const Generation& g : Generations()) {
    for (const bool reading : {false, true}) {
      SCOPED_TRACE(std::string(g.shared ? "shared" : "older") + (reading ? ", reading" : ", pausing"));
      const int64_t policy = PolicyOf(g);
      auto clock = std::make_shared<tivrak::testing::WaitClock>();
      if (reading) {
        // The pauses pass; the wait's first status read is held in flight.
        clock->Pass();
        const std::string id = std::to_string(policy);
        fp_.ExpectMatching("GET", g.shared ? "/fennics/v3/policies/" + id + "/activations/[0-9]+"
                                           : "/fennics/api/v2/policies/" + id + "/activations")
            .Reply(tivrak::testing::fakeplatform::Silence())
            .Times(1);
      }
      UseClock(clock);
      auto d = NewDriver();
      // Both rounds of a generation use the same policy, so the earlier round's request has to be
      // subtracted.
      const size_t before = Activations(policy);
      // The interrupt is sent only once the apply has reached the point under test, a held pause
      // or a stalled read. Sent earlier, it could stop the create before its activation request,
      // and the count of one below would fail.
      auto r = producte2e::WhenThere([&] { return d->Apply(ActivationOf(g)); },
                                     [&] { return reading ? fp_.AwaitStalled(++stalled) : clock->AwaitHeld(); },
                                     [&] { d->Interrupt(); });
      EXPECT_EQ(Activations(policy) - before, 1u);
      ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
      // Compares the whole summary, not a part of it, since both ways of being stopped must read
      // exactly the same.
      EXPECT_EQ(r.Errors()[0].summary,
                "policy activation create: operation canceled while waiting for policy activation status");
      // No pause may still be waiting on the clock once the apply has returned.
      EXPECT_EQ(clock->Held(), 0u);
      // The request was sent, yet nothing is stored: the stop came before Create set the ID.
      EXPECT_FALSE(d->StateValue(kStaging).has_value());
    }
  }
}

TIVRAK_PRODUCT_E2E_MODES(PolicyActivationStopE2E);

}  // namespace
}  // namespace tivrak::provider::products::fennics
