#include "provider/products/larkflow/testsupport/product_fake.h"

#include "provider/products/larkflow/testsupport/fake_api.h"

namespace tivrak::provider::products::larkflow::testsupport {

namespace fake = testing::fakeplatform;
using fake::Holding;
using nlohmann::json;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(
      fp, {.reads = {
               // The fake answers every contract and group alike.
               {"tivrak_larkflow_appsec_configs", Holding::kNothing,
                fake::Answering{"/larkflow-config-api/v3/log/appsec/groups.*", json::array()}},
               // The fake answers every product alike.
               {"tivrak_larkflow_dataset_fields", Holding::kNothing,
                fake::Answering{".*/datasets-fields", {{"datasetFields", json::array()}}}},
           }});
}

}  // namespace tivrak::provider::products::larkflow::testsupport
