// The name tables and the look-ups, against recorded answers of the fake platform.
#include "provider/products/quinby/lookups.h"

#include <gtest/gtest.h>

#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::quinby {
namespace {

namespace apitest = tivrak::testing::apitest;
using tfplugin::framework::String;

TEST(EnumTest, NamesNumbersAndTheUnknown) {
  EXPECT_EQ(AppProfileEnum().ToID("rdp"), (std::pair<int64_t, bool>{4, true}));
  EXPECT_EQ(AppProfileEnum().ToID("HTTP"), (std::pair<int64_t, bool>{0, false})) << "names are case-sensitive";
  EXPECT_EQ(AppProfileEnum().ToName(10), "smb");
  EXPECT_EQ(AppProfileEnum().ToName(42), "42");
  EXPECT_EQ(DomainEnum().ToName(0), "0");
  EXPECT_EQ(AppTypeEnum().Names(), (std::vector<std::string>{"enterprise", "saas", "bookmark", "tunnel"}));
  EXPECT_EQ(ClientAppModeEnum().ToID("tunnel").first, 2);
}

TEST(EnumTest, HealthCheckTypes) {
  struct Row {
    std::string in, wire, name;
  };
  for (const Row& r : std::vector<Row>{{"HTTPS", "2", "HTTPS"}, {"None", "6", "None"}, {"7", "7", "7"},
                                        {"-1", "-1", "-1"}, {"0", "0", "Default"}}) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(*HealthCheckWire(r.in), r.wire);
    EXPECT_EQ(HealthCheckName(r.in), r.name);
  }
  EXPECT_EQ(HealthCheckName("TCP"), "TCP");
  auto bad = HealthCheckWire("https");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(),
            R"(unknown health check type "https"; use one of Default, HTTP, HTTPS, TLS, SSLv3, TCP, None, or its number)");
}

TEST(LookupTest, NothingIsAskedWithoutAName) {
  apitest::Platform p;
  auto client = apiclient::quinby::Client(p.session);
  auto none = ResolveAppCategory(apitest::Bg(), *client, "C-1", String::Null());
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  auto no_host = CustomDomainCert(apitest::Bg(), *client, "C-1", String::Known("self_signed"), String::Null(), "");
  ASSERT_TRUE(no_host.ok());
  EXPECT_FALSE(no_host->has_value());
  EXPECT_EQ(p.fp.RequestCount(), 0u);
}

TEST(LookupTest, MatchesExactlyOverEveryPage) {
  apitest::Platform p;
  p.fp.Expect("GET", "/plov/v1/mgmt-pop/pops")
      .WithQuery("limit=1000&shared=true")
      .Reply(200, R"({"meta":{"limit":500,"next":"/n"},"objects":[{"region":"US-East","uuid_url":"p1"}]})");
  p.fp.Expect("GET", "/plov/v1/mgmt-pop/pops")
      .WithQuery("limit=1000&offset=500&shared=true")
      .Reply(200, R"({"meta":{"limit":500,"next":null},"objects":[{"region":"us-east","uuid_url":"p2"}]})");
  p.fp.Expect("GET", "/plov/v1/mgmt-pop/appcategories")
      .Reply(200, R"({"meta":{},"objects":[{"name":"Finance","uuid_url":"c1"}]})");
  p.fp.Expect("GET", "/plov/v1/mgmt-pop/certificates/thin")
      .Reply(200, R"({"meta":{"limit":1000},"objects":[{"name":"other.example","uuid_url":"x"}]})");
  p.fp.Expect("POST", "/plov/v1/mgmt-pop/certificates")
      .WithQuery("contractId=C-1")
      .Reply(200, R"({"uuid_url":"made","cert_type":5})");
  auto client = apiclient::quinby::Client(p.session);
  EXPECT_EQ(*ResolvePOP(apitest::Bg(), *client, "us-east"), "p2") << "the region matches exactly, on the second page";
  auto cat = ResolveAppCategory(apitest::Bg(), *client, "C-1", String::Known("finance"));
  ASSERT_FALSE(cat.ok());
  EXPECT_EQ(cat.error().Message(), R"(app category "finance" not found)");
  auto host = CustomDomainCert(apitest::Bg(), *client, "C-1", String::Null(), String::Null(), "app.example");
  ASSERT_TRUE(host.ok()) << host.error();
  EXPECT_EQ(host->value_or(""), "made") << "a host without a certificate gets one";
  EXPECT_EQ(p.fp.LastRequest().body, R"({"host_name":"app.example","cert_type":5})");
}

}  // namespace
}  // namespace tivrak::provider::products::quinby
