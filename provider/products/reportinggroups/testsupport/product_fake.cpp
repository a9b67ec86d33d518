#include "provider/products/reportinggroups/testsupport/product_fake.h"

#include "provider/products/reportinggroups/testsupport/fake_api.h"

namespace tivrak::provider::products::reportinggroups::testsupport {

namespace fake = testing::fakeplatform;
using fake::Holding;
using nlohmann::json;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  // Besides the CP codes the model holds from the start, it takes none from outside.
  return fake::Modelled<FakeAPI>(
      fp, {// The reporting group and the CP code the examples read.
           .example_reads =
               [](FakeAPI& api) {
                 api.PutGroup(98765, "Storefront traffic", "1-ABC", 12345, {300, 20});
                 api.AddCPCode(123456, "storefront-images");
               },
           .reads = {{"tivrak_reportinggroups_cp_codes", Holding::kNothing,
                      fake::Answering{"/vemra/v1/cpcodes", {{"cpcodes", json::array()}}}}},
           // A group names its CP codes as the platform does: a CP code renamed elsewhere.
           .copied = {{{"tivrak_reportinggroups_group"}, [](FakeAPI& api) { api.RenameCPCodes(); }}}});
}

}  // namespace tivrak::provider::products::reportinggroups::testsupport
