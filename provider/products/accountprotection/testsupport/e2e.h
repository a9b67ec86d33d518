// The fixture of the account-protection end-to-end tests: each flow runs in process and through
// the plug-in binary against the security-configuration model with the account-protection API in
// its versions, on a configuration with one policy; every apply is followed by an empty plan.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/accountprotection/accountprotection.h"
#include "provider/products/accountprotection/testsupport/fake_kelvor.h"
#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::accountprotection::testsupport {

class AccountProtectionE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  AccountProtectionE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    // The flows check the documents the platform holds and gives back member by member.
    AnswerDocumentsAsSent();
    appsec_ = std::make_unique<appsec::testsupport::FakeAppSec>(fp_);
    api_ = std::make_unique<FakeAccountProtection>(*appsec_);
    config_ = appsec_->AddConfig("site");
    policy_ = "pol_1";
    appsec_->Edit(config_, [this](appsec::testsupport::FakeAppSec::Config& c) {
      c.versions[1].policies[policy_].name = "P";
    });
  }

  // A configuration of `resources` (type -> name -> attributes) and `data` sources.
  std::string Config(nlohmann::json resources, nlohmann::json data = nlohmann::json::object()) const {
    nlohmann::json cfg{{"provider", {{"tivrak", nlohmann::json::object()}}},
                       {"resource", std::move(resources)}};
    if (!data.empty()) cfg["data"] = std::move(data);
    return cfg.dump();
  }
  nlohmann::json Operation(const std::string& id, const std::string& document) const {
    return {{"config_id", config_},
            {"security_policy_id", policy_},
            {"operation_id", id},
            {"protected_operation", document}};
  }
  std::string OperationConfig(const std::string& document, const std::string& id = "op1") const {
    return Config({{"tivrak_kelvor_protected_operations", {{"op", Operation(id, document)}}}});
  }
  std::string Path() const {
    return "/appsec/v1/configs/" + std::to_string(config_) + "/versions/1/security-policies/" + policy_;
  }

  std::unique_ptr<appsec::testsupport::FakeAppSec> appsec_;
  std::unique_ptr<FakeAccountProtection> api_;
  int64_t config_ = 0;
  std::string policy_;
};

inline bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
  for (const auto& w : r.Warnings()) {
    if (w.summary == summary) return true;
  }
  return false;
}

}  // namespace tivrak::provider::products::accountprotection::testsupport
