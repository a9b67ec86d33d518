// What the security policy takes only when it is made: default_settings and the policy it is cloned
// from go out with the create alone, and the page says what a later change of them does.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using tivrak::testing::producte2e::Config;

constexpr const char* kPolicy = "tivrak_appsec_security_policy.p";

class SecurityPolicyCreateOnlyE2E : public testsupport::AppSecE2E {
 protected:
  SecurityPolicyCreateOnlyE2E() : AppSecE2E({.site = testsupport::Site{{"a.example.com"}, {}}}) {}
  std::string Cfg(json name, bool defaults) const {
    return Config()
        .Resource("tivrak_appsec_security_policy", "p",
                  {{"config_id", config_id_},
                   {"security_policy_name", std::move(name)},
                   {"security_policy_prefix", "MAIN"},
                   {"default_settings", defaults}})
        .str();
  }
  // The bodies of the writes to the policy since the `from`th request.
  std::vector<json> PolicyWrites(size_t from) const {
    std::vector<json> out;
    const auto& all = fp_.Requests();
    for (size_t i = from; i < all.size(); ++i) {
      if (all[i].method != "GET" && all[i].path.find("/security-policies") != std::string::npos && !all[i].body.empty())
        out.push_back(json::parse(all[i].body));
    }
    return out;
  }
};

// The declaration of `attr`'s line, as the page states it.
std::string Stated(const std::string& attr) {
  for (const auto& [name, r] : NewSubprovider().sdk_resources) {
    if (name != "tivrak_appsec_security_policy") continue;
    for (const auto& s : r.stated) {
      if (s.path == attr && s.never_sent) return s.text;
    }
  }
  return "";
}

// default_settings goes out with the create; a change of it later plans nothing, also beside a
// change known only at apply, and no write carries it: what the page says.
TEST_P(SecurityPolicyCreateOnlyE2E, DefaultSettingsGoOutWithTheCreateAlone) {
  EXPECT_NE(Stated("default_settings").find("a change of it alone plans nothing"), std::string::npos)
      << Stated("default_settings");
  EXPECT_NE(Stated("create_from_security_policy_id").find("a change of it alone sends nothing"), std::string::npos)
      << Stated("create_from_security_policy_id");

  auto d = NewDriver();
  size_t from = fp_.Requests().size();
  auto created = d->Apply(Cfg("Main", false));
  ASSERT_TRUE(created.ok()) << created.Report();
  std::vector<json> writes = PolicyWrites(from);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0]["defaultSettings"], false);
  ExpectEmptyPlan(*d, Cfg("Main", false));
  ExpectEmptyPlan(*d, Cfg("Main", true));

  from = fp_.Requests().size();
  const std::string renamed = Cfg(json::parse(tfdriver::Unknown(R"("Checkout")")), true);
  auto planned = d->Plan(renamed);
  ExpectAction(planned, kPolicy, tfdriver::Action::kUpdate);
  auto applied = d->Apply(renamed);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  writes = PolicyWrites(from);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0]["policyName"], "Checkout");
  EXPECT_FALSE(writes[0].contains("defaultSettings")) << writes[0].dump();
  ExpectEmptyPlan(*d, Cfg("Checkout", false));
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(SecurityPolicyCreateOnlyE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
