// The fixture of the bot-management end-to-end tests: each flow runs in process and through the
// plug-in binary against the security-configuration model with the bot-management API in its
// versions, on a configuration with the policy "pol_1".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "provider/products/truvam/testsupport/fake_truvam.h"
#include "provider/products/truvam/truvam.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::truvam::testsupport {

class TruvamE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  TruvamE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    // The flows write documents as the platform answers them and check what it holds.
    AnswerDocumentsAsSent();
    appsec_ = std::make_unique<appsec::testsupport::FakeAppSec>(fp_);
    api_ = std::make_unique<FakeTruvam>(*appsec_);
    config_ = appsec_->AddConfig("site");
    appsec_->Edit(config_, [](appsec::testsupport::FakeAppSec::Config& c) {
      c.versions[1].policies["pol_1"].name = "P";
    });
  }

  // A configuration of `resources` (type -> name -> attributes) and `data` sources.
  static std::string Config(nlohmann::json resources, nlohmann::json data = nlohmann::json::object()) {
    nlohmann::json cfg{{"provider", {{"tivrak", nlohmann::json::object()}}}};
    if (!resources.empty()) cfg["resource"] = std::move(resources);
    if (!data.empty()) cfg["data"] = std::move(data);
    return cfg.dump();
  }
  // The texts of a list attribute of a stored object.
  static std::vector<std::string> Strings(tfdriver::Driver& d, const std::string& addr, const std::string& attr) {
    std::vector<std::string> out;
    auto v = d.StateAttr(addr, attr);
    if (!v || v->IsNullOrUnknown()) return out;
    for (const auto& e : v->Elements()) out.push_back(e.AsString());
    return out;
  }
  // Whether a run warned with `summary`.
  static bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
    for (const auto& w : r.Warnings()) {
      if (w.summary == summary) return true;
    }
    return false;
  }

  std::unique_ptr<appsec::testsupport::FakeAppSec> appsec_;
  std::unique_ptr<FakeTruvam> api_;
  int64_t config_ = 0;
};

}  // namespace tivrak::provider::products::truvam::testsupport
