/*
 * Describes to the shared fake platform kit how FakeMorviks is filled for the product's examples
 * and reads, and how its slow work is held open and ended. NewProductFake passes these
 * descriptions to Modelled as small functions that act on the model. The seeds depend on each
 * other through IDs and names: the function numbered 4321 uses tier 100, which the examples' tier
 * listing offers, and the group item read uses the namespace that the `others` seed adds.
 */
#include "provider/products/morviks/testsupport/product_fake.h"

#include "provider/products/morviks/testsupport/bundles.h"
#include "provider/products/morviks/testsupport/fake_morviks.h"

namespace tivrak::provider::products::morviks::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;

namespace {

// Returns no arguments, as the seeded function has the number 4321 that the examples already name.
Arguments ExamplesFunction(FakeMorviks& api, fake::FakePlatform&) {
  api.NumberFrom(4321);
  api.AddFunction("storefront-redirects", 12345, 100);
  return {};
}

}  // namespace

// The hooks capture nothing and get the model as a parameter, so they hold no state between calls.
std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeMorviks>(
      fp, {.examples =
               [](FakeMorviks& api, fake::Seeds) {
                 // The tier the examples look up by name, which the platform offers every contract.
                 api.set_resource_tiers(
                     {{"resourceTiers",
                       {{{"resourceTierId", 100},
                         {"resourceTierName", "Basic Compute"},
                         {"morvikLimits",
                          {{{"limitName", "Maximum CPU time during initialization"},
                            {"limitValue", 30},
                            {"limitUnit", "MILLISECOND"}}}}}}}});
               },
           // What the examples read: function 4321 "storefront-redirects" with a version active on
           // production, and the namespace storefront_sessions on staging with its group redirects.
           .example_reads =
               [](FakeMorviks& api) {
                 // Has to come before AddFunction, which takes its ID from this counter; the
                 // function then becomes 4321.
                 api.NumberFrom(4321);
                 const int64_t id = api.AddFunction("storefront-redirects", 12345, 100);
                 // AddVersion runs first, as its result is the version to activate. The status is
                 // left at its default, COMPLETE, so the version is active at once.
                 api.AddActivation(id, api.AddVersion(id, Bundle({{"main.js", "export function onClientRequest() {}"},
                                                                  {"bundle.json", R"({"edgeworker-version": "1.0"})"}})),
                                   "PRODUCTION");
                 // PutItem does not make the namespace, and without it a read of the group would
                 // answer 400.
                 api.AddNamespace("staging", "storefront_sessions", {});
                 api.PutItem("staging", "storefront_sessions", "redirects", "/old-shop", "/store/");
               },
           .others =
               [](FakeMorviks& api) {
                 api.AddFunction("other-function", 12345, 1);
                 api.AddNamespace("staging", "other_namespace", {});
               },
           .reads = {
               // A contract with no tier.
               {"tivrak_morviks_resource_tier", Holding::kNothing,
                [](FakeMorviks& api, fake::FakePlatform&) {
                  // The key stays in the answer with an empty list under it, so a lookup finds a
                  // listing without tiers.
                  api.set_resource_tiers({{"resourceTiers", nlohmann::json::array()}});
                  return Arguments{};
                }},
               // The examples' function, in no environment.
               {"tivrak_morviks_environments", Holding::kNothing, ExamplesFunction},
               {"tivrak_morviks_environment_morvik_locations", Holding::kNothing, ExamplesFunction},
               // A function never activated.
               {"tivrak_morvik_activation", Holding::kNothing,
                [](FakeMorviks& api, fake::FakePlatform&) {
                  // The ID is passed on as AddFunction returns it, so this case does not depend on
                  // the numbering.
                  return Arguments{{"morvik_id", api.AddFunction("storefront", 12345, 1)},
                                   {"network", "PRODUCTION"}};
                }},
               // A namespace with no group.
               {"tivrak_pellor_groups", Holding::kNothing,
                [](FakeMorviks& api, fake::FakePlatform&) {
                  // The namespace must exist for the listing to answer an empty array; without it
                  // the answer would be a 400.
                  api.AddNamespace("staging", "storefront_sessions", {});
                  return Arguments{{"namespace_name", "storefront_sessions"}, {"network", "staging"}};
                }},
               // A group with an item, in the other namespace.
               {"tivrak_pellor_group_items", Holding::kOthers,
                [](FakeMorviks& api, fake::FakePlatform&) {
                  // Only the item is added here; other_namespace itself comes from the `others`
                  // seed above.
                  api.PutItem("staging", "other_namespace", "held", "k", "v");
                  return Arguments{
                      {"namespace_name", "other_namespace"}, {"network", "staging"}, {"group_name", "held"}};
                }},
           },
           // An activation stays in progress, and item writes stay unseen by reads, until ended.
           .work = {{.types = {"tivrak_morviks_activation"},
                     .hold = [](FakeMorviks& api) { api.set_activation_reads(fake::kHeldOpen); },
                     .end =
                         [](FakeMorviks& api) {
                           // The setting applies to new activations and EndActivations to those in
                           // progress, so both are needed. Setting 0 first keeps an activation
                           // that starts between the two calls from being held open.
                           api.set_activation_reads(0);
                           api.EndActivations();
                         }},
                    {.types = {"tivrak_pellor_group_items"},
                     .hold = [](FakeMorviks& api) { api.set_item_lag(fake::kHeldOpen); },
                     .end =
                         [](FakeMorviks& api) {
                           // Each write copies the lag into its item, so 0 here frees only later
                           // writes and EndItemLag frees the earlier ones. In the other order, a
                           // write between the two calls would keep the long lag.
                           api.set_item_lag(0);
                           api.EndItemLag();
                         }}}});
}

}  // namespace tivrak::provider::products::morviks::testsupport
