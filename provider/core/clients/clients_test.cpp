/*
 * Checks how the client factory turns a constructor function into an API client. Each test hands
 * the factory a shared RecordingSession, gets clients from it, calls their methods and compares
 * the request lines the session collected, in call order, with the expected ones. The assertions
 * therefore show which session a client really uses, without a network. A small Pinger client with
 * its own constructor shows the plain path from constructor to session, and FakePinger shows an
 * installed object taking the place of a constructed one.
 */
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
  // Exec builds its answer itself and never asks for an HTTP client, so null is enough.
  std::shared_ptr<http::Client> Client() const override { return nullptr; }
  Result<http::Response> Exec(http::Request& req, session::JsonOut out,
                              std::vector<session::JsonIn>) const override {
    {
      // The lock covers only the recording; the response below is a local and needs no protection.
      std::lock_guard<std::mutex> lock(mu_);
      paths_.push_back(req.method + " " + req.url.path);
      // Only requests that carry the header leave an entry, so prefixes_ can be shorter than
      // paths_ and does not line up with it by index.
      if (std::string p = req.header.Get("TUMVEL-Use-Prefixes"); !p.empty()) prefixes_.push_back(p);
    }
    http::Response resp;
    resp.status_code = 200;
    resp.status = "200 OK";
    resp.body = http::MakeBody("{}");
    // The empty object goes to the caller's output as well as into the body; a decode failure
    // becomes the result of Exec.
    if (out) TIVRAK_RETURN_IF_ERROR(out.decode("{}"));
    return resp;
  }
  std::shared_ptr<apiclient::log::Interface> Log(const Context&) const override {
    return apiclient::log::Default();
  }
  Status Sign(http::Request&) const override { return Ok(); }

  // Returns a copy made under the lock, so the caller's list does not change when later requests
  // are recorded.
  std::vector<std::string> paths() const {
    std::lock_guard<std::mutex> lock(mu_);
    return paths_;
  }
  std::vector<std::string> prefixes() const {
    std::lock_guard<std::mutex> lock(mu_);
    return prefixes_;
  }

 private:
  // Exec is const yet has to record, so the mutex and both lists are mutable.
  mutable std::mutex mu_;
  mutable std::vector<std::string> paths_;
  mutable std::vector<std::string> prefixes_;
};

TEST(ClientFactoryTest, EachCallMakesANewClientOverTheSameSession) {
  auto sess = std::make_shared<RecordingSession>();
  Client factory(sess);
  EXPECT_EQ(factory.session(), sess);

  auto a = factory.Get(apiclient::domainownership::Client),
       b = factory.Get(apiclient::domainownership::Client);
  ASSERT_TRUE(a && b);
  // Distinct addresses while both clients are alive show that two calls with the same constructor
  // share no client.
  EXPECT_NE(a.get(), b.get());
  auto c = factory.Get(apiclient::dorvu::Client), d = factory.Get(apiclient::dorvu::Client);
  ASSERT_TRUE(c && d);
  EXPECT_NE(c.get(), d.get());

  ASSERT_TRUE(a->ListDomains(Context::Background(), {}).ok());
  ASSERT_TRUE(b->ListDomains(Context::Background(), {}).ok());
  apiclient::dorvu::GetEdgeHostnameRequest get;
  get.EdgeHostnameID = 5;
  ASSERT_TRUE(c->GetEdgeHostname(Context::Background(), get).ok());
  EXPECT_THAT(sess->paths(),
              ElementsAre("GET /domain-validation/v1/domains", "GET /domain-validation/v1/domains",
                          "GET /dorvu/v1/edge-hostnames/5"));
}

TEST(ClientFactoryTest, SettingsAfterTheSessionReachTheConstructor) {
  auto sess = std::make_shared<RecordingSession>();
  Client factory(sess);
  // Arguments after the constructor are passed on to it behind the session; their effect shows in
  // the header that the session records.
  auto a = factory.Get(apiclient::tumvel::Client, /*use_prefixes=*/true);
  auto b = factory.Get(apiclient::tumvel::Client, /*use_prefixes=*/true);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  ASSERT_TRUE(a->GetContracts(Context::Background()).ok());
  ASSERT_TRUE(b->GetGroups(Context::Background()).ok());
  EXPECT_THAT(sess->paths(), ElementsAre("GET /tumvel/v1/contracts", "GET /tumvel/v1/groups"));
  EXPECT_THAT(sess->prefixes(), ElementsAre("true", "true"));
  // This request adds a path but no prefix entry, so the list below grows by one, not two.
  ASSERT_TRUE(
      factory.Get(apiclient::dorvu::Client)->GetEdgeHostname(Context::Background(), {5, std::nullopt}).ok());
  ASSERT_TRUE(factory.Get(apiclient::tumvel::Client, false)->GetGroups(Context::Background()).ok());
  // False is sent as the text "false"; a header left out would have recorded nothing.
  EXPECT_THAT(sess->prefixes(), ElementsAre("true", "true", "false"))
      << "only the property client sends the switch";
}

TEST(ClientFactoryTest, IdentityClientsAreNewOverTheSameSession) {
  auto sess = std::make_shared<RecordingSession>();
  Client factory(sess);
  auto a = factory.Get(apiclient::iam::Client), b = factory.Get(apiclient::iam::Client);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->session(), sess);
  ASSERT_TRUE(a->GetIPAllowlistStatus(Context::Background()).ok());
  ASSERT_TRUE(b->GetPasswordPolicy(Context::Background()).ok());
  EXPECT_THAT(sess->paths(), ElementsAre("GET /identity-management/v3/user-admin/ip-acl/allowlist/status",
                                         "GET /identity-management/v3/user-admin/common/password-policy"));
  EXPECT_TRUE(sess->prefixes().empty());
}

// A client package in miniature: an interface and its constructor over the session.
class Pinger {
 public:
  virtual ~Pinger() = default;
  virtual std::string Ping() = 0;
};
class SessionPinger final : public Pinger {
 public:
  explicit SessionPinger(std::shared_ptr<session::Session> s) : s_(std::move(s)) {}
  std::string Ping() override { return s_ ? "session" : "none"; }

 private:
  std::shared_ptr<session::Session> s_;
};
// Get is called with this function while a double is installed under Pinger, the type the returned
// pointer holds, so the two must agree for the double to be found.
std::unique_ptr<Pinger> NewPinger(std::shared_ptr<session::Session> s) {
  return std::make_unique<SessionPinger>(s);
}

class FakePinger final : public Pinger {
 public:
  std::string Ping() override { return "double"; }
};

// A double stands in for its client type only; every other client still goes to the session.
TEST(ClientFactoryTest, AnInstalledDoubleAnswersForItsTypeOnly) {
  auto sess = std::make_shared<RecordingSession>();
  Client factory(sess);
  EXPECT_EQ(factory.Get(NewPinger)->Ping(), "session");
  auto fake = std::make_shared<FakePinger>();
  // Installing follows an ordinary Get, so the test also shows that a double takes effect on a
  // factory already in use.
  factory.Install<Pinger>(fake);
  EXPECT_EQ(factory.Get(NewPinger).get(), fake.get());
  EXPECT_EQ(factory.Get(NewPinger)->Ping(), "double");
  ASSERT_TRUE(factory.Get(apiclient::domainownership::Client)->ListDomains(Context::Background(), {}).ok());
  EXPECT_THAT(sess->paths(), ElementsAre("GET /domain-validation/v1/domains"));
}

}  // namespace
}  // namespace tivrak::provider::clients
