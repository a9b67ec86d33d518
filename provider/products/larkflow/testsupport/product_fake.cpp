#include "provider/products/larkflow/testsupport/product_fake.h"

#include "provider/products/larkflow/testsupport/fake_api.h"

namespace tivrak::provider::products::larkflow::testsupport {

namespace fake = testing::fakeplatform;
using fake::Holding;
using nlohmann::json;

namespace {

fake::Arguments ExamplesContract(FakeAPI& api, fake::FakePlatform&) {
  api.AddContract("1-ABCDE", {12345});
  return {};
}

}  // namespace

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(
      fp, {// What the examples read: CDN stream 12321, active, and the contract and group whose
           // security configurations and Ondrel services they list.
           .example_reads =
               [](FakeAPI& api) {
                 api.AddContract("1-ABCDE", {12345});
                 api.NumberFrom(12321);
                 api.AddV3({{"streamName", "storefront-logs"},
                            {"groupId", 12345},
                            {"contractId", "1-ABCDE"},
                            {"properties", {{{"propertyId", 123456}}}},
                            {"destination", {{"destinationType", "HTTPS"}, {"displayName", "Log collector"}}}},
                           "ACTIVATED");
               },
           .reads = {
               // The examples' contract and group, with no security configuration; the same with the
               // fake's one, so that a contract or group it does not know is each one's own miss.
               {"tivrak_larkflow_appsec_configs", Holding::kNothing,
                [](FakeAPI& api, fake::FakePlatform& fp) {
                  api.AddContract("1-ABCDE", {12345});
                  return fake::Answering{
                      "/larkflow-config-api/v3/log/appsec/groups/12345/contracts/1-ABCDE/configs",
                      json::array()}(api, fp);
                }},
               {"tivrak_larkflow_appsec_configs", Holding::kOthers, ExamplesContract},
               // The examples' contract, with no Ondrel service.
               {"tivrak_larkflow_ondrel_service_ids", Holding::kNothing, ExamplesContract},
               // The fake answers every product alike.
               {"tivrak_larkflow_dataset_fields", Holding::kNothing,
                fake::Answering{".*/datasets-fields", {{"datasetFields", json::array()}}}},
           },
           // A stream stays activating (or deactivating) until ended.
           .work = {{.types = {"tivrak_larkflow"},
                     .hold = [](FakeAPI& api) { api.set_transition_reads(fake::kHeldOpen); },
                     .end =
                         [](FakeAPI& api) {
                           api.set_transition_reads(0);
                           api.EndTransitions();
                         }}}});
}

}  // namespace tivrak::provider::products::larkflow::testsupport
