// Policy objects whose parent is replaced in the same apply (taint, -replace): the action names
// the new parent only once it is made, and must follow it there.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using tivrak::testing::producte2e::Config;

class ReplacedParentE2E : public testsupport::AppSecE2E {
 protected:
  ReplacedParentE2E() : AppSecE2E({.url_protection = true, .behavioral_ddos = true}) {}
};

struct Family {
  std::string parent_type, parent_id;  // the parent resource and its ID attribute
  json parent;
  std::string action_type;
  json action;
};

// The parent, the policy or the configuration replaced: the action is replaced with it and ends on
// the new one, where an update in place would be refused once the new parent is made.
TEST_P(ReplacedParentE2E, AnActionFollowsItsReplacedParent) {
  const std::vector<Family> families = {
      {"tivrak_appsec_url_protection_policy", "url_protection_policy_id",
       {{"name", "checkout"}, {"max_rate_threshold", 100},
        {"hostname_paths", {{{"hostname", "a.example.com"}, {"paths", {"/cart"}}}}}},
       "tivrak_appsec_url_protection_action", {{"max_rate_threshold_action", "deny"}}},
      {"tivrak_appsec_behavioral_ddos_profile", "behavioral_ddos_profile_id",
       {{"name", "shop"}, {"sensitivity", "MODERATE"}, {"hostnames", {"a.example.com"}}},
       "tivrak_appsec_behavioral_ddos_action", {{"action", "deny"}}},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.action_type);
    const std::string parent = f.parent_type + ".p", child = f.action_type + ".a";
    json p = f.parent, a = f.action;
    p["config_id"] = "${tivrak_appsec_configuration.c.config_id}";
    a["config_id"] = "${tivrak_appsec_configuration.c.config_id}";
    a["security_policy_id"] = "${tivrak_appsec_security_policy.s.security_policy_id}";
    a[f.parent_id] = "${" + parent + "." + f.parent_id + "}";
    const std::string cfg = Config()
                                .Resource("tivrak_appsec_configuration", "c",
                                          {{"name", "site" + f.parent_id},
                                           {"description", "d"},
                                           {"contract_id", "C-1"},
                                           {"group_id", "grp_12345"},
                                           {"host_names", {"a.example.com"}}})
                                .Resource("tivrak_appsec_security_policy", "s",
                                          {{"config_id", "${tivrak_appsec_configuration.c.config_id}"},
                                           {"security_policy_name", "Main"},
                                           {"security_policy_prefix", "MAIN"}})
                                .Resource(f.parent_type, "p", p)
                                .Resource(f.action_type, "a", a)
                                .str();
    auto d = NewDriver();
    auto created = d->Apply(cfg);
    ASSERT_TRUE(created.ok()) << created.Report();
    for (const std::string& replaced_one : {parent, std::string("tivrak_appsec_security_policy.s"),
                                            std::string("tivrak_appsec_configuration.c")}) {
      SCOPED_TRACE(replaced_one);
      auto planned = d->Plan(cfg, {.replace = {replaced_one}});
      ASSERT_TRUE(planned.ok()) << planned.Report();
      ExpectAction(planned, child, tfdriver::Action::kDeleteThenCreate);
      auto replaced = d->Apply(cfg, {.replace = {replaced_one}});
      ASSERT_TRUE(replaced.ok()) << replaced.Report();
      EXPECT_EQ(d->StateInt(child, f.parent_id), d->StateInt(parent, f.parent_id)) << "not on the removed parent";
      ExpectEmptyPlan(*d, cfg);
    }
    auto destroyed = d->Destroy(cfg);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  }
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(ReplacedParentE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
