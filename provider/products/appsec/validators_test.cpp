/*
 * Pins the checks and plan rules by the exact text they report, so rewording a message in the code
 * breaks these tests. The value checks are called directly through Checked, with a made-up
 * attribute path. The plan rules run on a small resource that PlanCheck builds, where a prior
 * state and a configuration go through a plan and the resulting summaries are compared. In both,
 * an empty string stands for acceptance.
 */
#include "provider/products/appsec/validators.h"

#include <gtest/gtest.h>

#include "tfplugin/sdk/facts.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::provider::products::appsec {
namespace {

namespace sdk = tfplugin::sdk;
using tfplugin::value::AttributePath;

// The path defaults to `rule_action` because the action checks take the attribute name in their
// message from it; tests of the naming pass their own path.
std::string Checked(const sdk::ValidateDiagFunc& f, const sdk::Val& v,
                    const AttributePath& path = AttributePath().Attr("rule_action")) {
  return sdk::testutil::Summaries(f(v, path));
}

TEST(Validators, ActionWords) {
  const std::string firewall =
      "\"rule_action\" may only contain alert, deny, deny_custom_{custom_deny_id}, none";
  const std::string rate =
      "\"rule_action\" may only contain alert, cond_action_{action_id}, delay, deny, "
      "deny_custom_{action_id}, "
      "monitor, none, serve_alt_{action_id}, slow, tarpit, challenge_{action_id}";
  // `firewall` and `rate` hold the message expected from ValidateActions and
  // ValidateWithTruvamActions for the same value. "tarpit", for instance, is refused by the first
  // and accepted by the second.
  struct Case {
    std::string value, firewall, rate;
  };
  const std::vector<Case> cases = {
      {"alert", "", ""},
      {"none", "", ""},
      {"deny_custom_622918", "", ""},
      {"Deny", firewall, rate},
      {"block", firewall, rate},
      {"", firewall, rate},
      // A word that merely holds a prefix is no action.
      {"deny_custom_", firewall, rate},
      {"xdeny_custom_1", firewall, rate},
      {"tarpit", firewall, ""},
      {"challenge_12", firewall, ""},
      {"serve_alt_3", firewall, ""},
      {"cond_action_", firewall, rate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Checked(ValidateActions(), c.value), c.firewall);
    EXPECT_EQ(Checked(ValidateWithTruvamActions(), c.value), c.rate);
  }
  // "deny" is an allowed word, so these two refusals come from the path alone: one has no steps,
  // the other ends in an index instead of an attribute name.
  EXPECT_EQ(Checked(ValidateActions(), "deny", AttributePath()), "path cannot be empty");
  EXPECT_EQ(Checked(ValidateActions(), "deny", AttributePath().Attr("x").Index(0)),
            "value must be of the specified type");
  // A number is refused for its kind, before any comparison with the words, and the message
  // carries the attribute of the path given here.
  EXPECT_EQ(Checked(ValidateWithTruvamActions(), sdk::Val(3), AttributePath().Attr("ipv4_action")),
            "\"ipv4_action\" is not a string");
}

// What the pages list is what the checks take: every listed word passes, and so does each form.
TEST(Validators, ActionWordsAreTheOnesThePagesList) {
  using V = std::vector<std::string>;
  EXPECT_EQ(sdk::AllowedValues(ValidateActions()), (V{"alert", "deny", "none"}));
  // One prefix and, further down, four cover both ways the forms are joined: a lone item without a
  // separator, and commas with a final "or".
  EXPECT_EQ(sdk::AcceptedText(ValidateActions()), "Or `deny_custom_` followed by a custom deny ID.");
  EXPECT_EQ(sdk::AllowedValues(ValidateWithTruvamActions()),
            (V{"alert", "delay", "deny", "monitor", "none", "slow", "tarpit"}));
  EXPECT_EQ(sdk::AcceptedText(ValidateWithTruvamActions()),
            "Or `deny_custom_`, `cond_action_`, `serve_alt_` or `challenge_` followed by an action ID.");
  // Feeds the published words back into the check, so the page's list and the accepted words
  // cannot drift apart unnoticed.
  for (const std::string& w : sdk::AllowedValues(ValidateWithTruvamActions())) {
    EXPECT_EQ(Checked(ValidateWithTruvamActions(), w), "") << w;
  }
  for (const char* p : {"deny_custom_", "cond_action_", "serve_alt_", "challenge_"}) {
    // The added "7" matters: a prefix with nothing after it is refused.
    EXPECT_EQ(Checked(ValidateWithTruvamActions(), std::string(p) + "7"), "") << p;
  }
}

TEST(Validators, ListElementsAndAddresses) {
  // The path points at the second element, yet the message expected below names only the list.
  const AttributePath lists = AttributePath().Attr("exception_ip_network_lists").Index(1);
  EXPECT_EQ(Checked(ValidateEmptyElementsInList, "1234_LIST", lists), "");
  EXPECT_EQ(Checked(ValidateEmptyElementsInList, "", lists),
            "empty or invalid string value for config parameter exception_ip_network_lists");

  const AttributePath mails = AttributePath().Attr("notification_emails");
  struct Case {
    sdk::Val value;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"ops@example.com", ""},
      {"first.last+tag@mail-1.example.co", ""},
      {"   ", "email must not be empty"},
      {" ops@example.com", "invalid email format  ops@example.com"},
      {"ops@example.c", "invalid email format ops@example.c"},
      {"ops.example.com", "invalid email format ops.example.com"},
      {sdk::Val(true), "email must be a string for config parameter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.ToString());
    EXPECT_EQ(Checked(ValidateNotificationEmail, c.value, mails), c.want);
  }
}

TEST(Validators, ActionAndConditionException) {
  EXPECT_TRUE(ValidateActionAndConditionException("none", "").ok());
  // The comparison is case-sensitive, so "NONE" is not the refused action even with an exception
  // present.
  EXPECT_TRUE(ValidateActionAndConditionException("NONE", "{}").ok());
  EXPECT_TRUE(ValidateActionAndConditionException("deny", "{}").ok());
  auto refused = ValidateActionAndConditionException("none", "{}");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().Message(),
            "action cannot be 'none' if non-empty condition/exception is supplied");
}

// The plan rules on a small resource of the usual shape.
class PlanCheck : public ::testing::Test {
 protected:
  // Both IDs can be set in this schema, so a rule on `config_id` alone is enough for NameTheIDs to
  // add the one on `security_policy_id`.
  static sdk::Resource Shape(tfplugin::value::Rules rules) {
    sdk::Resource r;
    r.schema = {{"config_id", sdk::Int().Required()},
                {"security_policy_id", sdk::String().Optional()},
                {"rule_action", sdk::String().Optional()},
                {"condition_exception", sdk::String().Optional()}};
    r.rules = std::move(rules);
    // As a setting whose policy is optional plans a policy given or taken away.
    r.customize_diff = ReplaceOnPolicyScopeChange;
    // Has to come after the rules are assigned: NameTheIDs looks for the `config_id` rule in them
    // and does nothing when it is absent.
    NameTheIDs(r);
    return r;
  }
  // An empty `prior` is planned as a null state, which makes the plan a create. The result joins
  // several refusals with " | ".
  static std::string Planned(sdk::testutil::OneResource& t, const std::string& prior,
                             const std::string& config) {
    auto resp = t.Plan(prior.empty() ? t.Null() : t.J(prior), t.J(config));
    return sdk::testutil::Summaries(resp.diagnostics);
  }
};

TEST_F(PlanCheck, AnExistingResourceKeepsItsConfigurationAndPolicy) {
  // Only the `config_id` rule is passed in, so the refusal of "pol_2" below also proves that
  // NameTheIDs added the second rule.
  sdk::testutil::OneResource t(Shape({IDsUnchanged()}));
  const std::string prior = R"({"id":"10:pol_1","config_id":10,"security_policy_id":"pol_1"})";
  EXPECT_EQ(Planned(t, prior, R"({"config_id":20,"security_policy_id":"pol_1"})"),
            "config_id value 20 specified in configuration differs from resource ID's value 10");
  EXPECT_EQ(
      Planned(t, prior, R"({"config_id":10,"security_policy_id":"pol_2"})"),
      "security_policy_id value pol_2 specified in configuration differs from resource ID's value pol_1");
  EXPECT_EQ(Planned(t, prior, R"({"config_id":10,"security_policy_id":"pol_1"})"), "");
  // With no prior state there is no ID to differ from, so the same values that would be refused on
  // an existing resource are accepted.
  EXPECT_EQ(Planned(t, "", R"({"config_id":20,"security_policy_id":"pol_2"})"), "") << "a create passes";
  // Giving a policy to a setting that had none passes.
  EXPECT_EQ(Planned(t, R"({"id":"10","config_id":10})", R"({"config_id":10,"security_policy_id":"pol_2"})"),
            "");
}

TEST_F(PlanCheck, EveryRuleRunsAndEachRefusalIsItsOwn) {
  sdk::testutil::OneResource t(Shape({IDsUnchanged(), RuleActionWithConditionException()}));
  const std::string prior = R"({"id":"10:p:1","config_id":10,"security_policy_id":"p"})";
  // Moving from 10 to 20 and combining "none" with an exception break two separate rules; both
  // sentences must appear, so the first refusal does not stop the second rule.
  EXPECT_EQ(
      Planned(t, prior,
              R"({"config_id":20,"security_policy_id":"p","rule_action":"none","condition_exception":"{}"})"),
      "config_id value 20 specified in configuration differs from resource ID's value 10 | "
      "`rule_action` cannot be 'none' if non-empty `condition_exception` is supplied");
  // The IDs are unchanged and "NONE" is not "none", so neither rule has anything to refuse.
  EXPECT_EQ(
      Planned(t, prior,
              R"({"config_id":10,"security_policy_id":"p","rule_action":"NONE","condition_exception":"{}"})"),
      "");
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
