// Attributes to enrollment records and back, on a DV enrollment's state.
#include <gtest/gtest.h>

#include "apiclient/harlo/harlo.h"
#include "provider/products/harlo/harlo.h"
#include "provider/products/harlo/shared.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::provider::products::harlo {
namespace {

namespace api = apiclient::harlo;
namespace sdk = tfplugin::sdk;

// A resource and the state data read through it. The member order matters: res is initialised
// first because the construction of d uses it.
struct State {
  explicit State(const std::string& json)
      : res(std::make_shared<sdk::Resource>(DVEnrollmentResource(Duration(1), Duration(1)))),
        d(sdk::ResourceData::ForState(res, sdk::testutil::J(*res, json))) {}
  std::shared_ptr<sdk::Resource> res;
  sdk::ResourceData d;
};

// Wraps one network_configuration block in a minimal enrollment state. The block is pasted in
// verbatim, so it must be a valid JSON object.
std::string Network(bool sni_only, const std::string& block) {
  return R"({"id":"1","common_name":"example.com","secure_network":"enhanced-tls","sni_only":)" +
         std::string(sni_only ? "true" : "false") + R"(,"network_configuration":[)" + block + "]}";
}

// Checks that DNS name settings exist only with SNI, and that enable_for_all_sans turns into
// CloneDNSNames and empties the names. The same a.example.com is in the state of each row, so the
// flags alone make the difference.
TEST(GetNetworkConfigTest, DNSNameSettingsFollowSNIOnly) {
  const std::string names =
      R"({"geography":"core","enable_for_all_sans":false,"dns_names":["a.example.com"]})";
  const std::string all = R"({"geography":"core","enable_for_all_sans":true,"dns_names":["a.example.com"]})";
  struct Row {
    std::string name, state;
    bool settings, clone;
    std::vector<std::string> dns_names;
  };
  const Row rows[] = {
      {"no SNI: names ignored", Network(false, names), false, false, {}},
      {"SNI, explicit names", Network(true, names), true, false, {"a.example.com"}},
      {"SNI, all SANs: no names whatever the list holds", Network(true, all), true, true, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    State s(r.state);
    Result<api::NetworkConfiguration> nc = GetNetworkConfig(s.d);
    ASSERT_TRUE(nc.ok()) << nc.error();
    EXPECT_EQ(nc->SecureNetwork, "enhanced-tls");
    ASSERT_EQ(nc->DNSNameSettings.has_value(), r.settings);
    // The assertion above has already stopped the test on a mismatch, so the optional holds a
    // value wherever the row expects settings.
    if (r.settings) {
      EXPECT_EQ(nc->DNSNameSettings->CloneDNSNames, r.clone);
      EXPECT_EQ(std::vector<std::string>(nc->DNSNameSettings->DNSNames), r.dns_names);
    }
  }
  // A state without any network_configuration block must give an error, not an empty
  // configuration.
  State none(R"({"id":"1","common_name":"example.com","secure_network":"x","sni_only":true})");
  EXPECT_FALSE(GetNetworkConfig(none.d).ok()) << "no block";
}

// The service's SANs repeat the common name example.com. It must be left out of the attributes
// when the state's own list is null or lacks it, and kept when the state lists it, in the
// service's order.
TEST(ReadAttrsTest, TheCommonNameTheServiceAddsStaysOutUnlessConfigured) {
  api::Enrollment e;
  e.CSR = api::CSR{};
  e.CSR->CN = "example.com";
  e.CSR->SANS = {"example.com", "www.example.com"};
  struct Row {
    std::string sans;  // the state's
    std::vector<sdk::Val> want;
  };
  const Row rows[] = {
      {"null", {sdk::Val("www.example.com")}},
      {R"(["www.example.com"])", {sdk::Val("www.example.com")}},
      {R"(["example.com","www.example.com"])", {sdk::Val("example.com"), sdk::Val("www.example.com")}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.sans);
    // The text goes in unquoted, so the first row becomes a JSON null and the others become lists.
    State s(R"({"id":"1","sans":)" + r.sans + "}");
    Result<AttrMap> attrs = ReadAttrs(e, s.d);
    ASSERT_TRUE(attrs.ok()) << attrs.error();
    EXPECT_EQ(attrs->at("sans").List(), r.want);
    // Parts the service left out read as empty blocks rather than failing.
    EXPECT_EQ(attrs->at("admin_contact")[0]["email"].String(), "");
  }
}

// The ID is the last path segment, so a trailing slash or an empty location must fail instead of
// yielding a number.
TEST(IDsTest, ChangeIDsFromLocations) {
  EXPECT_EQ(*GetChangeIDFromLocation("/harlo/v2/enrollments/1/changes/20"), 20);
  EXPECT_FALSE(GetChangeIDFromLocation("/harlo/v2/enrollments/1/changes/20/").ok());
  EXPECT_FALSE(GetChangeIDFromLocation("").ok());
  Result<int64_t> none = GetChangeIDFromPendingChanges({});
  ASSERT_FALSE(none.ok());
  EXPECT_TRUE(Is(none.error(), ErrNoPendingChanges));
  EXPECT_EQ(*GetChangeIDFromPendingChanges({{"a", "/x/changes/7"}, {"b", "/x/changes/8"}}), 7)
      << "the first one";
}

}  // namespace
}  // namespace tivrak::provider::products::harlo
