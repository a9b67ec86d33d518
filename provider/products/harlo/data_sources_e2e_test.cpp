// The enrollment data sources under the test driver against the enrollment model.
#include <gmock/gmock.h>

#include "provider/products/harlo/testsupport/e2e.h"

namespace tivrak::provider::products::harlo {
namespace {

using nlohmann::json;

class HarloDataE2E : public HarloE2E {
 protected:
  static std::string Data(const std::string& type, json body) {
    return producte2e::Config().Data(type, "d", std::move(body)).str();
  }
  // Reads the data source; its state address is "data.<type>.d".
  std::unique_ptr<tfdriver::Driver> Read(const std::string& type, json body) {
    auto d = NewDriver();
    const std::string cfg = Data(type, std::move(body));
    auto r = d->Apply(cfg);
    EXPECT_TRUE(r.ok()) << r.Report();
    ExpectEmptyPlan(*d, cfg);
    return d;
  }
  static std::optional<std::string> Attr(tfdriver::Driver& d, const std::string& type,
                                         const std::string& path) {
    auto v = d.StateAttr("data." + type + ".d", path);
    if (!v || v->IsNull()) return std::nullopt;
    return v->AsString();
  }
  // Uploads both certificates to the enrollment's waiting change until it completes.
  void Upload(int64_t id) {
    auto d = NewDriver();
    auto r = d->Apply(producte2e::Config()
                          .Resource("tivrak_harlo_upload_certificate", "u",
                                    {{"enrollment_id", id},
                                     {"certificate_rsa_pem", "RSA-PEM"},
                                     {"certificate_ecdsa_pem", "ECDSA-PEM"}})
                          .str());
    ASSERT_TRUE(r.ok()) << r.Report();
  }
};

TEST_P(HarloDataE2E, CSRsFromTheWaitingChangeOrFromTheHistory) {
  const std::string type = "tivrak_harlo_csr";
  const int64_t waiting = api_->Add(StoredEnrollment("third-party", false));
  api_->OpenChange(waiting);
  auto d = Read(type, {{"enrollment_id", waiting}});
  const std::string change =
      d->StateString("data." + type + ".d", "id").substr(std::to_string(waiting).size() + 1);
  EXPECT_EQ(Attr(*d, type, "csr_rsa"), "csr-rsa-" + change);
  EXPECT_EQ(Attr(*d, type, "csr_ecdsa"), "csr-ecdsa-" + change);

  // Uploaded and deployed: no pending change, so the history answers and the change ID is 0.
  Upload(waiting);
  d = Read(type, {{"enrollment_id", waiting}});
  EXPECT_EQ(d->StateString("data." + type + ".d", "id"), std::to_string(waiting) + ":0");
  EXPECT_EQ(Attr(*d, type, "csr_rsa"), "csr-RSA");
  EXPECT_EQ(Attr(*d, type, "csr_ecdsa"), "csr-ECDSA");

  // Nothing in the history: both stay unset.
  const int64_t blank = api_->Add(StoredEnrollment("third-party"));
  d = Read(type, {{"enrollment_id", blank}});
  EXPECT_EQ(Attr(*d, type, "csr_rsa"), std::nullopt);
  EXPECT_EQ(Attr(*d, type, "csr_ecdsa"), std::nullopt);

  const int64_t dv = api_->Add(StoredEnrollment("dv"));
  const size_t before = fp_.RequestCount();
  auto refused = NewDriver()->Apply(Data(type, {{"enrollment_id", dv}}));
  EXPECT_TRUE(refused.HasError(
      "given enrollment has non third-party certificate type which is not supported by this data source"))
      << refused.Report();
  EXPECT_EQ(fp_.RequestCount() - before, 1u) << "only the enrollment was read";
}

TEST_P(HarloDataE2E, DeploymentsByNetworkAndKeyAlgorithm) {
  const std::string type = "tivrak_harlo_deployments";
  const int64_t id = api_->Add(StoredEnrollment("third-party", false));
  auto none = Read(type, {{"enrollment_id", id}});
  EXPECT_EQ(Attr(*none, type, "production_certificate_rsa"), std::nullopt);
  EXPECT_EQ(Attr(*none, type, "staging_certificate_ecdsa"), std::nullopt);
  EXPECT_EQ(none->StateString("data." + type + ".d", "id"), std::to_string(id));

  api_->OpenChange(id);
  Upload(id);
  auto d = Read(type, {{"enrollment_id", id}});
  for (const std::string network : {"production", "staging"}) {
    EXPECT_EQ(Attr(*d, type, network + "_certificate_rsa"), "RSA-PEM") << network;
    EXPECT_EQ(Attr(*d, type, network + "_certificate_ecdsa"), "ECDSA-PEM") << network;
  }
  EXPECT_EQ(Attr(*d, type, "expiry_date"), "2027-12-31T00:00:00Z");

  auto missing = NewDriver()->Apply(Data(type, {{"enrollment_id", 999}}));
  EXPECT_TRUE(missing.HasError("could not fetch enrollment by id 999: ")) << missing.Report();
}

TEST_P(HarloDataE2E, OneEnrollmentWithItsPendingChangesChallenges) {
  const std::string type = "tivrak_harlo_enrollment";
  const std::string addr = "data." + type + ".d";
  const int64_t id = api_->Add(StoredEnrollment("dv"));
  auto settled = Read(type, {{"enrollment_id", id}});
  EXPECT_FALSE(settled->StateAttr(addr, "pending_changes")->AsBool());
  EXPECT_EQ(Attr(*settled, type, "validation_type"), "dv");
  const auto network = settled->StateAttr(addr, "network_configuration");
  ASSERT_TRUE(network && network->Elements().size() == 1u);
  EXPECT_EQ(network->Elements()[0].GetAttr("geography").AsString(), "core");
  EXPECT_EQ(settled->StateAttr(addr, "sans")->Elements().size(), 2u)
      << "the common name stays among the SANs";

  api_->OpenChange(id);
  auto d = Read(type, {{"enrollment_id", id}});
  EXPECT_TRUE(d->StateAttr(addr, "pending_changes")->AsBool());
  EXPECT_EQ(Domains(*d, addr, "dns_challenges"), (std::set<std::string>{"example.com", "www.example.com"}));
  EXPECT_EQ(Domains(*d, addr, "http_challenges"), (std::set<std::string>{"example.com", "www.example.com"}));
  EXPECT_EQ(Attr(*d, type, "pre_verification_warnings"), std::nullopt) << "a 404 leaves the key out";
  EXPECT_EQ(d->StateString(addr, "id"), std::to_string(id));
}

TEST_P(HarloDataE2E, TheEnrollmentsOfAContract) {
  const std::string type = "tivrak_harlo_enrollments";
  const std::string addr = "data." + type + ".d";
  const int64_t a = api_->Add(StoredEnrollment("dv"), "C-9");
  api_->Add(StoredEnrollment("third-party"), "C-9");
  api_->Add(StoredEnrollment("dv"), "C-other");
  api_->OpenChange(a);
  auto d = Read(type, {{"contract_id", "C-9"}});
  auto list = d->StateAttr(addr, "enrollments");
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->Elements().size(), 2u);
  std::set<std::string> types;
  int pending = 0;
  for (const auto& e : list->Elements()) {
    types.insert(e.GetAttr("validation_type").AsString());
    pending += e.GetAttr("pending_changes").AsBool();
  }
  EXPECT_EQ(types, (std::set<std::string>{"dv", "third-party"}));
  EXPECT_EQ(pending, 1);
  EXPECT_EQ(d->StateString(addr, "id"), "tivrak_harlo_enrollments");

  api_->AddContract("C-none");
  auto empty = Read(type, {{"contract_id", "C-none"}});
  EXPECT_EQ(empty->StateAttr(addr, "enrollments")->Elements().size(), 0u);
}

TEST_P(HarloDataE2E, TheWarningsTableWithoutARequest) {
  const std::string type = "tivrak_harlo_warnings";
  auto d = Read(type, json::object());
  auto warnings = d->StateAttr("data." + type + ".d", "warnings");
  ASSERT_TRUE(warnings.has_value());
  EXPECT_EQ(warnings->MapElements().size(), KnownWarnings().size());
  std::string retry;
  for (const auto& [id, text] : warnings->MapElements()) {
    if (id == "RETRY_REQUIRED") retry = text.AsString();
  }
  EXPECT_EQ(retry, KnownWarnings().at("RETRY_REQUIRED"));
  EXPECT_EQ(fp_.RequestCount(), 0u);
  EXPECT_EQ(d->StateString("data." + type + ".d", "id"), "tivrak_harlo_warnings");
}

TIVRAK_PRODUCT_E2E_MODES(HarloDataE2E);

}  // namespace
}  // namespace tivrak::provider::products::harlo
