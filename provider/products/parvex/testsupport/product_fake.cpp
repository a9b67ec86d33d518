/*
 * Describes the product's fake to the test kit as a model built on FakeAPI, with three parts: a
 * hook that fills the model with what the examples read, a fixed answer for the locations list,
 * and a pair of hooks that hold activations open and end them. The hooks capture nothing and reach
 * state only through the FakeAPI reference they are given.
 */
#include "provider/products/parvex/testsupport/product_fake.h"

#include "provider/products/parvex/testsupport/fake_api.h"

namespace tivrak::provider::products::parvex::testsupport {

namespace fake = testing::fakeplatform;
using fake::Holding;
using nlohmann::json;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(
      fp, {// What the examples read: configuration 1234, web traffic over enhanced TLS in US East, and
           // a property of the examples' contract.
           .example_reads =
               [](FakeAPI& api) {
                 // The property ID is a number here but the string "123456" in the configuration's
                 // propertyIds below; the two have to name the same property.
                 api.set_properties(json::array({{{"propertyId", 123456},
                                                  {"type", "MEDIA"},
                                                  {"propertyName", "media.example.com"},
                                                  {"contractId", "1-ABCDE"},
                                                  {"groupId", 12345}}}));
                 // Traffic type 4 and "map-4" are repeated in the configuration's location below,
                 // so a change to either belongs in both places.
                 api.AddTrafficType("US East",
                                    {{"trafficTypeId", 4}, {"trafficType", "WEB_ENHANCED_TLS"}, {"mapName", "map-4"}});
                 // The body has no "configId" because Add sets it; passing 1234 explicitly keeps
                 // the ID from being the next free one. The extra braces around the location make
                 // "locations" an array of one object instead of an object.
                 api.Add({{"configName", "storefront-wrapper"},
                          {"contractId", "ctr_1-ABCDE"},
                          {"comments", "Origin cache for the storefront properties"},
                          {"propertyIds", {"123456"}},
                          {"retainIdleObjects", false},
                          {"notificationEmails", {"ops@example.com"}},
                          {"status", "ACTIVE"},
                          {"locations", {{{"comments", "North America"},
                                          {"trafficTypeId", 4},
                                          {"capacity", {{"value", 2}, {"unit", "TB"}}},
                                          {"mapName", "map-4"}}}}},
                         1234);
               },
           .reads = {
               {"tivrak_parvex_locations", Holding::kNothing,
                fake::Answering{"/parvex/v1/locations", {{"locations", json::array()}}}},
           },
           // An activation stays in progress until ended.
           .work = {{.types = {"tivrak_parvex_activation"},
                     .hold = [](FakeAPI& api) { api.set_activation_reads(fake::kHeldOpen); },
                     .end = [](FakeAPI& api) { api.set_activation_reads(0); }}}});
}

}  // namespace tivrak::provider::products::parvex::testsupport
