#include "provider/products/fennics/testsupport/product_fake.h"

#include "provider/products/fennics/testsupport/fake_api.h"

namespace tivrak::provider::products::fennics::testsupport {

namespace fake = testing::fakeplatform;

namespace {

// What the examples read: policy 123456 "storefront_redirects", active on production, the shared
// policy 234567, active on staging, and the load balancer "storefront_lb".
void HoldExampleReads(FakeAPI& api) {
  // The number has to be set before the policy that takes it: 123456 goes to storefront_redirects,
  // and the second call moves the numbering to 234567 for storefront_shared.
  api.NumberFrom(123456);
  api.AddPolicy({.name = "storefront_redirects",
                 .code = "SKLV",
                 .group = 12345,
                 .versions = {{.description = "Redirects of the storefront", .active_on = {"production"}}}});
  api.NumberFrom(234567);
  // The ID is kept because the activation below needs it, and the one empty entry in versions is
  // the version 1 which that call activates.
  const int64_t shared =
      api.AddPolicy({.shared = true, .name = "storefront_shared", .group = 12345, .versions = {{}}});
  api.Activate(shared, 1, "staging");
  api.AddOrigin("storefront_lb",
                {.description = "The storefront's data centers",
                 .versions = {nlohmann::json{{"version", 1},
                                             {"originID", "storefront_lb"},
                                             {"description", "The storefront's data centers"},
                                             {"balancingType", "WEIGHTED"},
                                             {"dataCenters",
                                              {{{"originId", "storefront_eu"},
                                                {"percent", 100},
                                                {"continent", "EU"},
                                                {"country", "DE"},
                                                {"latitude", 50.1},
                                                {"longitude", 8.6},
                                                {"livenessHosts", {"eu.origin.example.com"}}}}}}}});
}

}  // namespace

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(
      fp, {.example_reads = HoldExampleReads,
           .others =
               [](FakeAPI& api) {
                 api.AddPolicy({.name = "other_policy", .versions = {{}}});
                 api.AddOrigin("other_origin", {.hostname = "origin.other.example.org"});
               },
           // A policy's or an origin's activation stays pending until ended.
           .work = {{.types = {"tivrak_fennics_policy_activation", "tivrak_fennics_corvane_activation"},
                     .hold =
                         [](FakeAPI& api) {
                           // One work entry covers both activation types, so both settings are
                           // raised together here and both are lowered together in the end
                           // callback.
                           api.SetPolicyPendingReads(fake::kHeldOpen);
                           api.SetOriginPendingReads(fake::kHeldOpen);
                         },
                     .end =
                         [](FakeAPI& api) {
                           api.SetPolicyPendingReads(0);
                           api.SetOriginPendingReads(0);
                           api.EndPending();
                         }}}});
}

}  // namespace tivrak::provider::products::fennics::testsupport
