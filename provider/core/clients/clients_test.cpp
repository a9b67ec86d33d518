#include "provider/core/clients/clients.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

#include "apiclient/domainownership/domainownership.h"
#include "apiclient/dorvu/dorvu.h"
#include "apiclient/iam/iam.h"
#include "apiclient/session/session.h"
#include "apiclient/tumvel/tumvel.h"

namespace tivrak::provider::clients {
namespace {

namespace session = apiclient::session;
namespace http = apiclient::http;
using ::testing::ElementsAre;

// A substitute session that answers every request with 200 and "{}" and records the paths.
class RecordingSession final : public session::Session {
 public:
  std::shared_ptr<http::Client> Client() const override { return nullptr; }
  Result<http::Response> Exec(http::Request& req, session::JsonOut out, std::vector<session::JsonIn>) const override {
    {
      std::lock_guard<std::mutex> lock(mu_);
      paths_.push_back(req.method + " " + req.url.path);
      if (std::string p = req.header.Get("TUMVEL-Use-Prefixes"); !p.empty()) prefixes_.push_back(p);
    }
    http::Response resp;
    resp.status_code = 200;
    resp.status = "200 OK";
    resp.body = http::MakeBody("{}");
    if (out) TIVRAK_RETURN_IF_ERROR(out.decode("{}"));
    return resp;
  }
  std::shared_ptr<apiclient::log::Interface> Log(const Context&) const override { return apiclient::log::Default(); }
  Status Sign(http::Request&) const override { return Ok(); }

  std::vector<std::string> paths() const {
    std::lock_guard<std::mutex> lock(mu_);
    return paths_;
  }
  std::vector<std::string> prefixes() const {
    std::lock_guard<std::mutex> lock(mu_);
    return prefixes_;
  }

 private:
  mutable std::mutex mu_;
  mutable std::vector<std::string> paths_;
  mutable std::vector<std::string> prefixes_;
};

TEST(ClientFactoryTest, EachCallMakesANewClientOverTheSameSession) {
  auto sess = std::make_shared<RecordingSession>();
  auto factory = NewClientImpl(sess);
  EXPECT_EQ(factory->session(), sess);

  auto a = factory->GetDomainOwnership(), b = factory->GetDomainOwnership();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  auto c = factory->GetDORVU(), d = factory->GetDORVU();
  ASSERT_TRUE(c && d);
  EXPECT_NE(c.get(), d.get());

  ASSERT_TRUE(a->ListDomains(Context::Background(), {}).ok());
  ASSERT_TRUE(b->ListDomains(Context::Background(), {}).ok());
  apiclient::dorvu::GetEdgeHostnameRequest get;
  get.EdgeHostnameID = 5;
  ASSERT_TRUE(c->GetEdgeHostname(Context::Background(), get).ok());
  EXPECT_THAT(sess->paths(), ElementsAre("GET /domain-validation/v1/domains", "GET /domain-validation/v1/domains",
                                         "GET /dorvu/v1/edge-hostnames/5"));
}

TEST(ClientFactoryTest, ThePropertyClientAsksForPrefixedIdentifiers) {
  auto sess = std::make_shared<RecordingSession>();
  auto factory = NewClientImpl(sess);
  auto a = factory->GetTUMVEL(), b = factory->GetTUMVEL();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  ASSERT_TRUE(a->GetContracts(Context::Background()).ok());
  ASSERT_TRUE(b->GetGroups(Context::Background()).ok());
  EXPECT_THAT(sess->paths(), ElementsAre("GET /tumvel/v1/contracts", "GET /tumvel/v1/groups"));
  EXPECT_THAT(sess->prefixes(), ElementsAre("true", "true"));
  ASSERT_TRUE(factory->GetDORVU()->GetEdgeHostname(Context::Background(), {5, std::nullopt}).ok());
  EXPECT_EQ(sess->prefixes().size(), 2u) << "no other client sends the switch";
}

TEST(ClientFactoryTest, IdentityClientsAreNewOverTheSameSession) {
  auto sess = std::make_shared<RecordingSession>();
  auto factory = NewClientImpl(sess);
  auto a = factory->GetIAM(), b = factory->GetIAM();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  ASSERT_TRUE(a->GetIPAllowlistStatus(Context::Background()).ok());
  ASSERT_TRUE(b->GetPasswordPolicy(Context::Background()).ok());
  EXPECT_THAT(sess->paths(), ElementsAre("GET /identity-management/v3/user-admin/ip-acl/allowlist/status",
                                         "GET /identity-management/v3/user-admin/common/password-policy"));
  EXPECT_TRUE(sess->prefixes().empty());
}

}  // namespace
}  // namespace tivrak::provider::clients
