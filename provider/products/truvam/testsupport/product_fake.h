// This product's fake as the checks of every served type reach it
// (testing/fakeplatform/product_fake.h): its model inside the security configurations that hold
// what the examples name.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "provider/products/appsec/testsupport/product_fake.h"
#include "provider/products/truvam/testsupport/fake_truvam.h"

namespace tivrak::provider::products::truvam::testsupport {

// The catalogue entries the examples name by ID are the platform's own, under the same IDs
// whatever the examples made.
inline std::unique_ptr<testing::fakeplatform::ProductFake> NewProductFake(
    testing::fakeplatform::FakePlatform& fp) {
  return std::make_unique<appsec::testsupport::InSecurityConfigurations<FakeTruvam>>(
      fp, [](FakeTruvam& api, testing::fakeplatform::Seeds) {
        api.catalogue()["categories"].push_back(
            {{"categoryId", "0c508e1d-73a4-4366-9e48-3c4a080f1c5d"}, {"categoryName", "Site Monitoring Services"}});
        api.catalogue()["detections"].push_back(
            {{"detectionId", "4ab7e51a-2f89-4c6e-8bd5-e2b7c0a8f1d3"}, {"detectionName", "Declared Bots"}});
      },
      // The custom bot category of "Storefront" whose bots an example reads in their order.
      [](FakeTruvam& api, const std::vector<int64_t>& storefront) {
        api.Put(storefront.back(), FakeTruvam::ConfigKey("custom-bot-categories"),
                nlohmann::json::array({{{"categoryId", "c5e0d5a1-0e36-4b4b-9b38-7a0a6f4f2f1e"},
                                        {"categoryName", "Partner bots"},
                                        {"description", "Price comparison and affiliate crawlers of our partners"}}}));
      });
}

}  // namespace tivrak::provider::products::truvam::testsupport
