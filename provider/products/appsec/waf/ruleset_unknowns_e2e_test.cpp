// The composite ruleset when its entries' values are known only at apply, as when they come from
// another object's result: nothing an unknown could make valid is refused at plan, and the plan at
// apply agrees with the first one whatever order the configuration lists the entries in.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::kPolicyID;
using tivrak::testing::producte2e::Config;

constexpr const char* kAddr = "tivrak_appsec_waf_ruleset.r";

class RulesetUnknownsE2E : public testsupport::AppSecE2E {
 protected:
  RulesetUnknownsE2E() : AppSecE2E(testsupport::FirewallStart()) {}
  json Firewall() const { return Latest().policies.at(kPolicyID).firewall; }
  std::string Cfg(json rules, json groups) const {
    return Config()
        .Resource("tivrak_appsec_waf_ruleset", "r",
                  {{"config_id", config_id_},
                   {"security_policy_id", kPolicyID},
                   {"rules", std::move(rules)},
                   {"attack_groups", std::move(groups)}})
        .str();
  }
};

json Later(const json& v) { return json::parse(tfdriver::Unknown(v.dump())); }

// The keys of the entries known only at apply: checked once they are known, and sent.
TEST_P(RulesetUnknownsE2E, KeysKnownOnlyAtApplyAreCheckedWhenKnown) {
  const json rules = {{{"rule_id", Later(950002)}, {"rule_action", "deny"}}, {{"rule_id", 3000}, {"rule_action", "alert"}}};
  const json groups = {{{"attack_group", Later("SQL")}, {"attack_group_action", "alert"}}};
  auto d = NewDriver();
  auto applied = d->Apply(Cfg(rules, groups));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  const json f = Firewall();
  EXPECT_EQ(f["rules"]["950002"]["action"], "deny");
  EXPECT_EQ(f["rules"]["3000"]["action"], "alert");
  EXPECT_EQ(f["groups"]["SQL"]["action"], "alert");
  const json known = {{{"rule_id", 950002}, {"rule_action", "deny"}}, {{"rule_id", 3000}, {"rule_action", "alert"}}};
  const json known_groups = {{{"attack_group", "SQL"}, {"attack_group_action", "alert"}}};
  ExpectEmptyPlan(*d, Cfg(known, known_groups));

  // What the keys turn out to be is still judged: at apply, before anything is sent.
  const size_t writes = WritesSince(0).size();
  const json twice = {{{"rule_id", Later(3000)}, {"rule_action", "deny"}}, {{"rule_id", 3000}, {"rule_action", "alert"}}};
  auto refused = d->Apply(Cfg(twice, known_groups));
  EXPECT_TRUE(refused.HasError("duplicate rule_id 3000 found at indices")) << refused.Report();
  const json empty = {{{"attack_group", Later("")}, {"attack_group_action", "alert"}}};
  refused = d->Apply(Cfg(known, empty));
  EXPECT_TRUE(refused.HasError("attack_group[0]: attack_group cannot be empty")) << refused.Report();
  EXPECT_EQ(WritesSince(0).size(), writes) << "nothing refused was sent";
  ExpectSigned();
}

// Entries listed in another order than the state while a value of them is known only at apply: the
// plan at apply agrees with the first, and the change is sent.
TEST_P(RulesetUnknownsE2E, EntriesInAnotherOrderWithAValueKnownOnlyAtApply) {
  const json rules = {{{"rule_id", 950002}, {"rule_action", "deny"}}, {{"rule_id", 3000}, {"rule_action", "alert"}},
                      {{"rule_id", 950006}, {"rule_action", "alert"}}};
  const json groups = {{{"attack_group", "SQL"}, {"attack_group_action", "alert"}},
                       {{"attack_group", "XSS"}, {"attack_group_action", "deny"}}};
  auto d = NewDriver();
  auto applied = d->Apply(Cfg(rules, groups));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, Cfg(rules, groups));

  // Each step lists the entries in reverse, sets one value (a key, an action, an exception) to
  // what it is known as only at apply, and changes that entry, so that the change is sent.
  struct Step {
    const char* what;
    const char* set;  // "rules" or "attack_groups"
    size_t at;        // in the reversed list
    const char* attr;
    json later;
    json change;  // the members the step changes
  };
  const std::string exception = R"({"exception":{"headerCookieOrParamValues":["x"]}})";
  json now = {{"rules", {rules[2], rules[1], rules[0]}}, {"attack_groups", {groups[1], groups[0]}}};
  for (const Step& s : {Step{"a rule's action", "rules", 1, "rule_action", "deny", {{"rule_action", "deny"}}},
                        Step{"a rule's key", "rules", 0, "rule_id", 950006, {{"rule_action", "deny"}}},
                        Step{"a rule's exception", "rules", 2, "condition_exception", exception, {}},
                        Step{"a group's action", "attack_groups", 0, "attack_group_action", "alert",
                             {{"attack_group_action", "alert"}}},
                        Step{"a group's key", "attack_groups", 1, "attack_group", "SQL",
                             {{"attack_group_action", "deny"}}},
                        Step{"a rule's key, its exception in another layout", "rules", 2, "rule_id", 950002,
                             {{"condition_exception", "{ \"exception\": {\"headerCookieOrParamValues\": [\"x\"] } }"}}}}) {
    SCOPED_TRACE(s.what);
    json& entry = now[s.set][s.at];
    for (const auto& [k, v] : s.change.items()) entry[k] = v;
    entry[s.attr] = s.later;
    json later = now;
    later[s.set][s.at][s.attr] = Later(s.later);
    auto changed = d->Apply(Cfg(later["rules"], later["attack_groups"]));
    ASSERT_TRUE(changed.ok()) << changed.Report();
    ExpectEmptyPlan(*d, Cfg(now["rules"], now["attack_groups"]));
  }
  const json f = Firewall();
  EXPECT_EQ(f["rules"]["3000"]["action"], "deny");
  EXPECT_EQ(f["rules"]["950006"]["action"], "deny");
  EXPECT_EQ(f["rules"]["950002"]["conditionException"], json::parse(exception));
  EXPECT_EQ(f["groups"]["XSS"]["action"], "alert");
  EXPECT_EQ(f["groups"]["SQL"]["action"], "deny");
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(RulesetUnknownsE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
