// Values an update gives anew, and values a read at apply gives, under the test driver: an object
// that refers to one is planned with it unknown, so its apply is consistent and the next plan is
// empty.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/fennics/fennics.h"
#include "provider/products/fennics/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::fennics {
namespace {

using nlohmann::json;
using testsupport::FakeAPI;
namespace producte2e = tivrak::testing::producte2e;
using producte2e::Config;

Timings Fast() {
  Timings t;
  t.activation_poll = std::chrono::milliseconds(5);
  t.activation_retry = std::chrono::milliseconds(5);
  t.lb_activation_poll = std::chrono::milliseconds(5);
  t.deletion_poll = std::chrono::milliseconds(5);
  return t;
}

// A load-balancing origin of the one data center `center`, described by `description`.
json Corvane(const std::string& origin, const std::string& description, const std::string& center = "dc_a") {
  return {{"origin_id", origin},
          {"description", description},
          {"balancing_type", "WEIGHTED"},
          {"data_centers",
           {{{"origin_id", center},
             {"percent", 100},
             {"continent", "NA"},
             {"country", "US"},
             {"city", "Boston"},
             {"latitude", 42.25},
             {"longitude", -71}}}}};
}

class UpdatedValuesE2E : public producte2e::ProductE2E {
 protected:
  UpdatedValuesE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
    older_ = api_->AddPolicy({.shared = false, .name = "older", .code = "SKLV", .group = 1, .versions = {{}, {}}});
    shared_ = api_->AddPolicy({.shared = true, .name = "shared", .code = "SKLV", .group = 1, .versions = {{}, {}}});
    api_->AddOrigin("lb_one", {.versions = {json{{"version", 1}}}});
  }

  std::unique_ptr<FakeAPI> api_;
  int64_t older_ = 0, shared_ = 0;
};

// The IDs of activations name the network, so moving one to production gives a new ID; a new
// version of a load balancer is validated anew, which gives its warnings anew.
TEST_P(UpdatedValuesE2E, ReachReferringObjects) {
  struct Case {
    const char* name;
    std::string type;
    json before, after;
    const char* attr;
  } cases[] = {
      {"an older policy's activation", "tivrak_fennics_policy_activation",
       {{"policy_id", older_}, {"network", "staging"}, {"version", 1}, {"associated_properties", {"shop_1"}}},
       {{"policy_id", older_}, {"network", "production"}, {"version", 1}, {"associated_properties", {"shop_1"}}},
       "id"},
      {"a shared policy's activation", "tivrak_fennics_policy_activation",
       {{"policy_id", shared_}, {"network", "staging"}, {"version", 1}},
       {{"policy_id", shared_}, {"network", "production"}, {"version", 1}},
       "id"},
      {"a load balancer's activation", "tivrak_fennics_corvane_activation",
       {{"origin_id", "lb_one"}, {"network", "staging"}, {"version", 1}},
       {{"origin_id", "lb_one"}, {"network", "production"}, {"version", 1}},
       "id"},
      {"a load balancer's warnings", "tivrak_fennics_corvane", Corvane("lb_two", "one"),
       Corvane("lb_two", "two", "dc_b"), "warnings"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A load balancer is never deleted, so each case refers from an origin of its own.
    const std::string referring = "lb_ref_" + std::to_string(++n);
    auto d = NewDriver();
    const auto cfg = [&](const std::string& words, bool updated) {
      return Config()
          .Resource(c.type, "x", updated ? c.after : c.before)
          .Resource("tivrak_fennics_corvane", "ref", Corvane(referring, words))
          .str();
    };
    ExpectReferenceFollowsUpdate(*d, cfg, c.type + ".x", c.attr, "tivrak_fennics_corvane.ref", "description");
    auto destroyed = d->Destroy(cfg("", true));
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  }
}

// A data source whose object is made in the same configuration reads at apply: what its read
// writes where the configuration leaves it out is planned unknown, not null, so an activation that
// takes it plans (a null there is refused as a required value not set) and activates what was read.
TEST_P(UpdatedValuesE2E, ReadAtApplyReachesReferringObjects) {
  const json staging = {{"policy_id", older_}, {"network", "staging"}, {"version", 1}, {"associated_properties", {"shop_1"}}};
  struct Case {
    const char* name;
    Config cfg;
    const char* referring;
    const char* attr;
    int64_t expected;
  } cases[] = {
      {"a policy's latest version",
       Config()
           .Resource("tivrak_fennics_policy", "p",
                     {{"name", "late"}, {"fennic_code", "SKLV"}, {"group_id", "grp_42"}, {"is_shared", false}})
           .Data("tivrak_fennics_policy", "p", {{"policy_id", "${tivrak_fennics_policy.p.id}"}})
           .Resource("tivrak_fennics_policy_activation", "a",
                     {{"policy_id", "${data.tivrak_fennics_policy.p.policy_id}"},
                      {"network", "staging"},
                      {"version", "${data.tivrak_fennics_policy.p.version}"},
                      {"associated_properties", {"shop_1"}}}),
       "tivrak_fennics_policy_activation.a", "version", 1},
      {"a load balancer's highest version",
       Config()
           .Resource("tivrak_fennics_corvane", "lb", Corvane("lb_late", "late"))
           .Data("tivrak_fennics_corvane", "lb", {{"origin_id", "${tivrak_fennics_corvane.lb.origin_id}"}})
           .Resource("tivrak_fennics_corvane_activation", "a",
                     {{"origin_id", "${data.tivrak_fennics_corvane.lb.origin_id}"},
                      {"network", "staging"},
                      {"version", "${data.tivrak_fennics_corvane.lb.version}"}}),
       "tivrak_fennics_corvane_activation.a", "version", 1},
      {"an activation's properties",
       Config()
           .Resource("tivrak_fennics_policy_activation", "staging", staging)
           .Data("tivrak_fennics_policy_activation", "s",
                 {{"policy_id", "${tivrak_fennics_policy_activation.staging.policy_id}"}, {"network", "staging"}})
           .Resource("tivrak_fennics_policy_activation", "production",
                     {{"policy_id", older_},
                      {"network", "production"},
                      {"version", "${data.tivrak_fennics_policy_activation.s.version}"},
                      {"associated_properties", "${data.tivrak_fennics_policy_activation.s.associated_properties}"}}),
       "tivrak_fennics_policy_activation.production", "associated_properties", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = NewDriver();
    const std::string cfg = c.cfg.str();
    auto applied = d->Apply(cfg);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    auto got = d->StateAttr(c.referring, c.attr);
    ASSERT_TRUE(got && got->IsKnown() && !got->IsNull()) << d->StateValue(c.referring)->DebugString();
    if (c.expected >= 0) {
      EXPECT_EQ(got->AsNumber().ToInt64(), c.expected);
    } else {
      ASSERT_EQ(got->Length(), 1u);
      EXPECT_EQ(got->Elements()[0].AsString(), "shop_1");
    }
    ExpectEmptyPlan(*d, cfg);
    auto destroyed = d->Destroy(cfg);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  }
}

TIVRAK_PRODUCT_E2E_MODES(UpdatedValuesE2E);

}  // namespace
}  // namespace tivrak::provider::products::fennics
