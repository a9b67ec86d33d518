// The fixture of a product's end-to-end tests: every TEST_P runs once on the in-process product
// provider and once through the real plug-in binary, both against `fp_`.
//
//   class GroupE2E : public producte2e::ProductE2E {
//    protected:
//     GroupE2E() : ProductE2E({example::NewSubprovider()}) {}
//   };
//   TEST_P(GroupE2E, CreateAndDestroy) { auto d = NewDriver(); ... ExpectEmptyPlan(*d, cfg); ExpectSigned();
//   } TIVRAK_PRODUCT_E2E_MODES(GroupE2E);
//
// The test target comes from tivrak_product_e2e_test (cmake/product_test.cmake), which defines
// PLUGIN_BINARY; without it the binary runs are skipped.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "provider/core/registry/registry.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/productprovider/product_provider.h"
#include "testing/tfdriver/driver.h"

#ifdef PLUGIN_BINARY
#define TIVRAK_PLUGIN_BINARY PLUGIN_BINARY
#else
#define TIVRAK_PLUGIN_BINARY ""
#endif

namespace tivrak::testing::producte2e {

enum class Mode { kInProcess, kBinary };

class ProductE2E : public ::testing::TestWithParam<Mode> {
 protected:
  // `subproviders` serve the in-process runs; the binary serves its own product list.
  explicit ProductE2E(provider::registry::SubproviderList subproviders, productprovider::Options options = {},
                      std::string binary = TIVRAK_PLUGIN_BINARY);

  // Skips the binary run when the plug-in is not built; a derived SetUp returns when IsSkipped().
  void SetUp() override;

  // In process: through the gRPC adapter, as the plug-in is reached. Binary: the credentials of
  // `fp_` in the environment, its CA trusted, retries off.
  std::unique_ptr<tfdriver::Driver> NewDriver();
  // Every request the fake saw carried a valid signature, and every one was answered.
  void ExpectSigned();
  void ExpectEmptyPlan(tfdriver::Driver& d, const std::string& cfg);

  fakeplatform::FakePlatform fp_;

 private:
  provider::registry::SubproviderList subproviders_;
  productprovider::Options options_;
  std::string binary_;
};

// A configuration in Terraform's JSON syntax, built by type and name:
//   Config().Resource("tivrak_x", "a", {{"name", "n"}}).Data("tivrak_y", "b", {}).str()
struct Config {
  nlohmann::json root = {{"provider", {{"tivrak", nlohmann::json::object()}}}};
  Config& Resource(const std::string& type, const std::string& name, nlohmann::json body) {
    root["resource"][type][name] = std::move(body);
    return *this;
  }
  Config& Data(const std::string& type, const std::string& name, nlohmann::json body) {
    root["data"][type][name] = std::move(body);
    return *this;
  }
  std::string str() const { return root.dump(); }
};

}  // namespace tivrak::testing::producte2e

// Runs every TEST_P of `Suite` in process ("InProcess") and through the binary ("Binary").
#define TIVRAK_PRODUCT_E2E_MODES(Suite)                                                                \
  INSTANTIATE_TEST_SUITE_P(                                                                            \
      Modes, Suite,                                                                                    \
      ::testing::Values(::tivrak::testing::producte2e::Mode::kInProcess,                               \
                        ::tivrak::testing::producte2e::Mode::kBinary),                                 \
      [](const auto& info) {                                                                           \
        return info.param == ::tivrak::testing::producte2e::Mode::kInProcess ? "InProcess" : "Binary"; \
      })
