#include "provider/products/larkflow/testsupport/product_fake.h"

#include "provider/products/larkflow/testsupport/fake_api.h"

namespace tivrak::provider::products::larkflow::testsupport {

namespace fake = testing::fakeplatform;
using fake::Holding;
using nlohmann::json;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(
      fp, {// What the examples read: CDN stream 12321, active.
           .example_reads =
               [](FakeAPI& api) {
                 api.NumberFrom(12321);
                 api.AddV3({{"streamName", "storefront-logs"},
                            {"groupId", 12345},
                            {"contractId", "1-ABCDE"},
                            {"properties", {{{"propertyId", 123456}}}},
                            {"destination", {{"destinationType", "HTTPS"}, {"displayName", "Log collector"}}}},
                           "ACTIVATED");
               },
           .reads = {
               // The fake answers every contract and group alike.
               {"tivrak_larkflow_appsec_configs", Holding::kNothing,
                fake::Answering{"/larkflow-config-api/v3/log/appsec/groups.*", json::array()}},
               // The fake answers every product alike.
               {"tivrak_larkflow_dataset_fields", Holding::kNothing,
                fake::Answering{".*/datasets-fields", {{"datasetFields", json::array()}}}},
           },
           // A stream stays activating (or deactivating) until ended.
           .work = {{.types = {"tivrak_larkflow"},
                     .hold = [](FakeAPI& api) { api.set_transition_reads(1 << 30); },
                     .end =
                         [](FakeAPI& api) {
                           api.set_transition_reads(0);
                           api.EndTransitions();
                         }}}});
}

}  // namespace tivrak::provider::products::larkflow::testsupport
