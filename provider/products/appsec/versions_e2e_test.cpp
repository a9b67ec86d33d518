// Writes to a configuration whose latest version went live, under the test driver: a write clones
// the version first, writers in one apply share one clone, and a refused write clones nothing.
#include <gtest/gtest.h>

#include <string>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::AppSecE2E;
using testsupport::PolicyBody;
using tivrak::testing::producte2e::Config;

TEST_P(AppSecE2E, AWriteAfterTheVersionWentLiveClonesItFirst) {
  const int64_t id = api_->AddConfig("outside", {"a.example.com"});
  api_->SetLive(id, 1, "STAGING");
  auto policy = [&](const std::string& name) {
    return Config().Resource("tivrak_appsec_security_policy", "p", PolicyBody(id, name)).str();
  };
  auto d = NewDriver();
  std::string cfg = policy("Main");
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->Clones(), 1u);
  auto c = api_->GetConfig(id);
  ASSERT_EQ(c->versions.size(), 2u);
  EXPECT_TRUE(c->versions.at(1).policies.empty()) << "the live version is left alone";
  EXPECT_EQ(c->versions.at(2).policies.size(), 1u);
  ExpectEmptyPlan(*d, cfg);

  // Version 2 is editable: a rename goes there, no new clone.
  cfg = policy("Main 2");
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(api_->Clones(), 1u);
  EXPECT_EQ(api_->GetConfig(id)->versions.at(2).policies.begin()->second.name, "Main 2");
  ExpectEmptyPlan(*d, cfg);

  // Destroy while the latest version is live: the policy leaves a new clone, so it is really gone
  // once that clone goes live.
  api_->SetLive(id, 2, "PRODUCTION");
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  c = api_->GetConfig(id);
  EXPECT_EQ(api_->Clones(), 2u);
  ASSERT_EQ(c->versions.size(), 3u);
  EXPECT_EQ(c->versions.at(2).policies.size(), 1u) << "the live version is left alone";
  EXPECT_TRUE(c->versions.at(3).policies.empty());
  ExpectSigned();
}

TEST_P(AppSecE2E, TenPoliciesAtOnceShareOneClone) {
  const int64_t id = api_->AddConfig("outside");
  api_->SetLive(id, 1, "STAGING");
  Config config;
  for (int i = 0; i < 10; ++i) {
    config.Resource("tivrak_appsec_security_policy", "p" + std::to_string(i),
                    PolicyBody(id, "policy " + std::to_string(i), "P" + std::to_string(i) + "XX"));
  }
  auto d = NewDriver();
  auto created = d->Apply(config.str());
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->Clones(), 1u) << "concurrent writers of one configuration clone once";
  EXPECT_EQ(api_->GetConfig(id)->versions.at(2).policies.size(), 10u);
  ExpectEmptyPlan(*d, config.str());
  ASSERT_TRUE(d->Destroy(config.str()).ok());
  EXPECT_TRUE(api_->GetConfig(id)->versions.at(2).policies.empty());
  ExpectSigned();
}

TEST_P(AppSecE2E, ARefusedWriteClonesNothing) {
  const int64_t id = api_->AddConfig("outside");
  api_->SetLive(id, 1, "STAGING");
  const std::string cfg =
      Config()
          .Resource(
              "tivrak_appsec_match_target_sequence", "s",
              {{"config_id", id}, {"match_target_sequence", R"({"type": "website", "targetSequence": "x"})"}})
          .str();
  auto refused = NewDriver()->Apply(cfg);
  EXPECT_FALSE(refused.ok()) << refused.Report();
  EXPECT_EQ(api_->Clones(), 0u) << "the input is checked before a version is cloned";
  EXPECT_EQ(Calls("POST", "/versions"), 0u);
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
