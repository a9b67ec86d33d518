// The fixture of the package's flows under the test driver: the fake platform's model of the
// certificate-provisioning API, waits of a millisecond, and the configurations the flows share.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "provider/products/harlo/harlo.h"
#include "provider/products/harlo/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::harlo {

namespace producte2e = tivrak::testing::producte2e;

// Addresses have the form type.name, and the e must be the name that DVConfig and ThirdPartyConfig
// give their resource, or state lookups miss it.
inline constexpr const char* kDV = "tivrak_harlo_dv_enrollment.e";
inline constexpr const char* kThirdParty = "tivrak_harlo_third_party_enrollment.e";
inline constexpr const char* kValidation = "tivrak_harlo_dv_validation.v";

// Joins a driver that runs NewSubprovider to a FakeAPI on the platform fp_: tests shape the
// service's behaviour through api_ and count what was sent through fp_.
class HarloE2E : public producte2e::ProductE2E {
 protected:
  HarloE2E()
      : ProductE2E({NewSubprovider({.change_status = std::chrono::milliseconds(1),
                                    .get_enrollment = std::chrono::milliseconds(1)})}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // The base SetUp may skip the test, and a skip there does not end this function; api_ then
    // stays null.
    if (!IsSkipped()) api_ = std::make_unique<testsupport::FakeAPI>(fp_);
  }
  int64_t Id(tfdriver::Driver& d, const std::string& addr) { return std::stoll(d.StateString(addr, "id")); }
  // Requests with this method whose path ends the enrollments' base or one enrollment.
  int Sent(const std::string& method) const {
    // Any path with /changes in it is left out, which drops polls, acknowledgements and history
    // reads: a create followed by one acknowledgement sends two POSTs and counts 1.
    int n = 0;
    for (const auto& r : fp_.Requests())
      n += r.method == method && r.path.find("/changes") == std::string::npos;
    return n;
  }

  // The handlers in fp_ point to this object, so it must stay alive while requests can arrive.
  std::unique_ptr<testsupport::FakeAPI> api_;
};

inline nlohmann::json Contact(const std::string& email) {
  return nlohmann::json::array(
      {{{"first_name", "Ann"}, {"last_name", "Lee"}, {"email", email}, {"phone", "+1-555-0100"}}});
}

inline nlohmann::json Enrollment(std::vector<std::string> sans = {"www.example.com"}) {
  return {{"common_name", "example.com"},
          {"sans", sans},
          {"secure_network", "enhanced-tls"},
          {"sni_only", true},
          {"admin_contact", Contact("admin@example.com")},
          {"tech_contact", Contact("tech@tivrak.example")},
          {"csr", nlohmann::json::array(
                      {{{"country_code", "US"}, {"city", "Cambridge"}, {"organization", "Example Org"}}})},
          {"network_configuration", nlohmann::json::array({{{"geography", "core"}}})},
          {"organization", nlohmann::json::array({{{"name", "Example Org"},
                                                   {"phone", "+1-555-0101"},
                                                   {"address_line_one", "1 Main St"},
                                                   {"city", "Cambridge"},
                                                   {"region", "MA"},
                                                   {"postal_code", "02142"},
                                                   {"country_code", "US"}}})},
          {"contract_id", "ctr_C-1A2B"}};
}

// Takes the body by value, so the caller's copy gains no signature_algorithm and can still go to
// ThirdPartyConfig.
inline nlohmann::json DV(nlohmann::json body = Enrollment()) {
  body["signature_algorithm"] = "SHA-256";
  return body;
}

inline std::string DVConfig(nlohmann::json body = DV()) {
  return producte2e::Config().Resource("tivrak_harlo_dv_enrollment", "e", body).str();
}
inline std::string ThirdPartyConfig(nlohmann::json body) {
  return producte2e::Config().Resource("tivrak_harlo_third_party_enrollment", "e", body).str();
}

// A missing or null attribute gives an empty set, and a domain listed twice counts once; the
// elements must be objects with a string domain.
inline std::set<std::string> Domains(tfdriver::Driver& d, const std::string& addr, const std::string& attr) {
  std::set<std::string> out;
  auto v = d.StateAttr(addr, attr);
  if (!v || v->IsNull()) return out;
  for (const auto& e : v->Elements()) out.insert(e.GetAttr("domain").AsString());
  return out;
}

// Compares the whole summary, not a part of it, and ignores the rest of the warning.
inline bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
  for (const auto& w : r.Warnings()) {
    if (w.summary == summary) return true;
  }
  return false;
}

using testsupport::StoredEnrollment;

}  // namespace tivrak::provider::products::harlo
