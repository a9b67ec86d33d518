// tivrak_property_hostnames and tivrak_property_hostnames_diff under the test driver, in process
// (the flows through the plug-in binary are the resources'), against the model of the property API: the hostnames of a
// version, and the active hostnames of a hostname-bucket property read page by page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "provider/products/property/property.h"
#include "provider/products/property/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::property {
namespace {

using Json = nlohmann::json;
using testsupport::FakeAPI;

// The address of the single instance that Config() declares. The trailing `h` must match the key
// used there.
constexpr const char* kData = "data.tivrak_property_hostnames.h";

// Runs the provider against a fake property API. The tests are parameterised, and the modes they
// run in come from the macro at the end.
class HostnamesE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  HostnamesE2E() : ProductE2E({NewSubprovider()}) {}
  // The base goes first because it prepares `fp_`, which the fake API is built on. A skip raised
  // in the base only returns from the base's own SetUp, so it has to be checked here before going
  // on.
  void SetUp() override {
    ProductE2E::SetUp();
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }
  // Contract and group are written without their prefixes, so the tests that use this also
  // exercise the adding of prefixes in Read. The given attributes are merged last and can replace
  // these defaults.
  std::string Config(Json attrs) const {
    Json h = {{"contract_id", "1-ABC"}, {"group_id", "100"}};
    h.update(attrs);
    return Json{{"provider", {{"tivrak", Json::object()}}}, {"data", {{"tivrak_property_hostnames", {{"h", h}}}}}}
        .dump();
  }
  std::unique_ptr<FakeAPI> api_;
};

TEST_P(HostnamesE2E, TheHostnamesOfTheLatestOrAGivenVersion) {
  const std::string id = api_->AddProperty("site");
  // The property already has version 1, so this makes version 2 the latest.
  api_->AddVersion(id);
  // The two versions carry different hostnames, so that reading the wrong version cannot go
  // unnoticed.
  api_->SetHostnames(id, 1, Json::array({{{"cnameFrom", "old.example.com"},
                                          {"cnameTo", "old.example.com.edge.tivrak.net"},
                                          {"cnameType", "EDGE_HOSTNAME"},
                                          {"certProvisioningType", "HARLO_MANAGED"},
                                          {"edgeHostnameId", "ehn_1"}}}));
  api_->SetHostnames(id, 2, Json::array({{{"cnameFrom", "www.example.com"},
                                          {"cnameTo", "www.example.com.edge.tivrak.net"},
                                          {"cnameType", "EDGE_HOSTNAME"},
                                          {"certProvisioningType", "DEFAULT"},
                                          {"edgeHostnameId", "ehn_2"}}}));
  auto d = NewDriver();
  // Cuts the four-character prefix off the ID and names no version. The state must nevertheless
  // show the full property ID and the hostnames of version 2.
  auto latest = d->Apply(Config({{"property_id", id.substr(4)}}));
  ASSERT_TRUE(latest.ok()) << latest.Report();
  EXPECT_EQ(d->StateString(kData, "id"), id + "2") << "the property ID with the version appended";
  EXPECT_EQ(d->StateString(kData, "property_id"), id);
  EXPECT_EQ(d->StateString(kData, "hostnames[0].cname_from"), "www.example.com");
  // The hostname was set up without any certificate status, so the PENDING seen here is supplied
  // by the fake API.
  EXPECT_EQ(d->StateString(kData, "hostnames[0].cert_status[0].staging_status"), "PENDING")
      << "certificate statuses are asked for";

  // This time the ID is passed with its prefix. The expected ID below shows that the prefix is not
  // added twice.
  auto first = d->Apply(Config({{"property_id", id}, {"version", 1}}));
  ASSERT_TRUE(first.ok()) << first.Report();
  EXPECT_EQ(d->StateString(kData, "id"), id + "1");
  EXPECT_EQ(d->StateString(kData, "hostnames[0].cname_from"), "old.example.com");
  // For a property with versions the bucket list is not written. Null and an empty list are both
  // accepted as the sign of that.
  auto bucket = d->StateAttr(kData, "hostname_bucket");
  EXPECT_TRUE(bucket && (bucket->IsNull() || bucket->Length() == 0));
  ExpectSigned();
}

// The challenge token of a hostname's domain validation is stored as the platform gave it and
// Terraform hides it: the schema marks it sensitive deep inside the read-only hostnames.
TEST_P(HostnamesE2E, TheChallengeTokenIsStoredAndHidden) {
  const std::string id = api_->AddProperty("site");
  api_->SetHostnames(id, 1, Json::array({{{"cnameFrom", "www.example.com"},
                                          {"cnameTo", "www.example.com.edge.tivrak.net"},
                                          {"cnameType", "EDGE_HOSTNAME"},
                                          {"certProvisioningType", "DEFAULT"},
                                          {"domainOwnershipVerification",
                                           {{"status", "PENDING"},
                                            {"validationTxt",
                                             {{"hostname", "_tivrak-challenge.www.example.com"},
                                              {"challengeToken", "tok-secret"}}}}}}}));
  auto d = NewDriver();
  auto read = d->Apply(Config({{"property_id", id}}));
  ASSERT_TRUE(read.ok()) << read.Report();
  const std::string token = "hostnames[0].domain_ownership_verification[0].validation_txt[0].challenge_token";
  EXPECT_EQ(d->StateString(kData, token), "tok-secret");
  // The match is exact: the test also fails if a second attribute becomes sensitive, or if the
  // mark moves up to a whole enclosing list.
  EXPECT_THAT(d->SensitivePaths(kData), ::testing::ElementsAre(token));
}

// Adding 1000 gives names of equal length for `i` from 0 to 999, so 40 becomes h1040. The
// production statuses are empty, which takes the filter through its empty-list case, and no
// production edge hostname is set, which the diff test relies on.
Json BucketHostname(int i, bool pending_default) {
  return {{"cnameFrom", "h" + std::to_string(1000 + i) + ".example.com"},
          {"cnameType", "EDGE_HOSTNAME"},
          {"stagingCertType", pending_default ? "DEFAULT" : "HARLO_MANAGED"},
          {"stagingEdgeHostnameId", "ehn_" + std::to_string(i)},
          {"stagingCnameTo", "h.edge.tivrak.net"},
          {"productionCertType", "HARLO_MANAGED"},
          {"certStatus",
           {{"staging", Json::array({{{"status", pending_default ? "PENDING" : "DEPLOYED"}}})},
            {"production", Json::array()}}}};
}

TEST_P(HostnamesE2E, ABucketIsReadInPagesOfFiftyAndMayKeepOnlyPendingDefaultCertificates) {
  const std::string id = api_->AddProperty("bucket", "grp_100", "prd_Fresca", true);
  Json items = Json::array();
  // Hostnames 0, 40 and 80 are pending. The first page holds two of them, the second one and the
  // third none, so the filter only finds all three if full pages with few matches do not end the
  // paging.
  for (int i = 0; i < 120; ++i) items.push_back(BucketHostname(i, i % 40 == 0));
  api_->SetBucketHostnames(id, items);
  auto d = NewDriver();
  // This test adds no version 3. The read succeeds all the same, because the version is ignored
  // for a bucket and only leads to the warning checked below.
  auto all = d->Apply(Config({{"property_id", id}, {"version", 3}}));
  ASSERT_TRUE(all.ok()) << all.Report();
  ASSERT_EQ(all.Warnings().size(), 1u) << all.Report();
  EXPECT_EQ(all.Warnings()[0].summary, "provided `version` for HOSTNAME_BUCKET property, ignoring provided value");
  EXPECT_EQ(d->StateString(kData, "id"), id);
  auto bucket = d->StateAttr(kData, "hostname_bucket");
  ASSERT_TRUE(bucket);
  EXPECT_EQ(bucket->Length(), 120u);
  // Collected before the second Apply, whose requests would otherwise be added to the list. The
  // expected offsets follow from 120 hostnames: two full pages and one of 20.
  std::vector<std::string> offsets;
  for (const auto& r : fp_.Requests()) {
    if (r.path != "/tumvel/v1/properties/" + id + "/hostnames") continue;
    const std::string offset = r.QueryValues()["offset"];  // left out when 0
    offsets.push_back(offset.empty() ? "0" : offset);
  }
  EXPECT_EQ(offsets, (std::vector<std::string>{"0", "50", "100"}));

  auto pending = d->Apply(Config({{"property_id", id}, {"filter_pending_default_certs", true}}));
  ASSERT_TRUE(pending.ok()) << pending.Report();
  bucket = d->StateAttr(kData, "hostname_bucket");
  ASSERT_TRUE(bucket);
  ASSERT_EQ(bucket->Length(), 3u);
  // Index 1 is the second pending hostname, number 40, which shows that filtering keeps the order.
  EXPECT_EQ(d->StateString(kData, "hostname_bucket[1].cname_from"), "h1040.example.com");
  ExpectSigned();
}

TEST_P(HostnamesE2E, TheDiffIsReadInPagesOf999AndNamesTheContractAndGroup) {
  const std::string id = api_->AddProperty("bucket", "grp_100", "prd_Fresca", true);
  Json items = Json::array();
  // One more than a page of 999, the smallest number that forces a second request.
  for (int i = 0; i < 1000; ++i) items.push_back(BucketHostname(i, false));
  // Marks the only hostname on the second page. Finding the mark at index 999 later proves that
  // the page was appended in order.
  items[999]["productionEdgeHostnameId"] = "ehn_77";
  api_->SetBucketHostnames(id, items);
  auto d = NewDriver();
  // Written out here because Config() builds the other data source. No contract or group is given,
  // so the values expected below can only come from the platform's answer.
  const std::string cfg =
      Json{{"provider", {{"tivrak", Json::object()}}},
           {"data", {{"tivrak_property_hostnames_diff", {{"d", {{"property_id", id}}}}}}}}
          .dump();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  const char* ds = "data.tivrak_property_hostnames_diff.d";
  EXPECT_EQ(d->StateString(ds, "contract_id"), "ctr_1-ABC");
  EXPECT_EQ(d->StateString(ds, "group_id"), "grp_100");
  EXPECT_EQ(d->StateString(ds, "account_id"), "act_1");
  auto hostnames = d->StateAttr(ds, "hostnames");
  ASSERT_TRUE(hostnames);
  EXPECT_EQ(hostnames->Length(), 1000u);
  EXPECT_EQ(d->StateString(ds, "hostnames[999].production_edge_hostname_id"), "ehn_77");
  EXPECT_EQ(d->StateString(ds, "hostnames[0].staging_cert_provisioning_type"), "HARLO_MANAGED");
  EXPECT_EQ(d->StateString(ds, "hostnames[0].production_edge_hostname_id"), "") << "absent: the empty text";
  std::vector<std::string> offsets;
  for (const auto& r : fp_.Requests()) {
    // Only requests to the diff path are counted. The second offset is 999, not 1000, because
    // offsets start at zero and advance by a whole page.
    if (r.path != "/tumvel/v1/properties/" + id + "/hostnames/diff") continue;
    const std::string offset = r.QueryValues()["offset"];
    offsets.push_back(offset.empty() ? "0" : offset);
  }
  EXPECT_EQ(offsets, (std::vector<std::string>{"0", "999"}));
  ExpectSigned();
}

// Supplies the parameters for the TEST_P cases above, which have nothing to run with until they
// are instantiated.
TIVRAK_PRODUCT_E2E_MODES(HostnamesE2E);

}  // namespace
}  // namespace tivrak::provider::products::property
