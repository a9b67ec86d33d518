// tivrak_fennics_policy under the test driver, against the fake platform's model of both policy
// APIs. In process the deletion waits are short; the binary flow (a shared policy, which waits for
// nothing) runs with the plug-in's own timings. Every apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/fennics/fennics.h"
#include "provider/products/fennics/testsupport/fake_api.h"
#include "provider/products/fennics/testsupport/test_helpers.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::fennics {
namespace {

using nlohmann::json;
using testsupport::ErrorAt;
using testsupport::FakeAPI;
using testsupport::Warned;
namespace producte2e = tivrak::testing::producte2e;
using producte2e::Block;
using producte2e::Config;
using ::testing::HasSubstr;
namespace tfdriver = tivrak::tfdriver;

// Takes the policy resource and its data sources through plan, apply, import, refresh and destroy,
// and checks three views against each other: the driver's state, the request log of the fake
// platform and the policies held by FakeAPI. Small helpers build the configurations, and Sent and
// Count read the log from a start index that cuts off earlier steps. Through api_ the tests
// activate, move or remove policies behind the provider's back, to reach situations the
// configuration alone does not bring about. Two longer flows near the end follow shared policies
// from create to destroy.
constexpr const char* kPolicy = "tivrak_fennics_policy.p";

// Five milliseconds keep the polling and retry loops running as loops without slowing the suite. A
// timing not set here keeps its default.
Timings Fast() {
  Timings t;
  t.deletion_poll = std::chrono::milliseconds(5);
  t.activation_poll = std::chrono::milliseconds(5);
  t.activation_retry = std::chrono::milliseconds(5);
  return t;
}

// Redirect rules as the match-rule data source writes them.
json RulesData(const std::string& path) {
  // The brace depth decides the JSON: nlohmann turns a list of string-keyed pairs into an object,
  // and the extra level around it makes an array. So match_rules and matches are each an array
  // holding one object.
  return {{"match_rules",
           {{{"name", "r1"},
             {"status_code", 301},
             {"redirect_url", "https://example.com/new"},
             {"matches", {{{"match_type", "path"}, {"match_value", path}, {"match_operator", "equals"}}}}}}}};
}

// Empty rules or an empty description leave the attribute out of the body altogether, which is not
// the same configuration as an empty string. The group is written with its prefix, so that nearly
// every test also goes through the conversion to the stored number.
json PolicyBody(const std::string& name, bool shared, const std::string& rules,
                const std::string& description = "") {
  json body = {{"name", name}, {"fennic_code", "SKLV"}, {"group_id", "grp_42"}, {"is_shared", shared}};
  if (!rules.empty()) body["match_rules"] = rules;
  if (!description.empty()) body["description"] = description;
  return body;
}

// The policy's match_rules is overwritten with a reference to the data source, so rules given in
// the body are lost; callers pass an empty string for them. The data source and the policy land in
// one configuration and are applied together.
std::string WithRules(const std::string& path, json policy) {
  Config c;
  c.Data("tivrak_fennics_skelvar_match_rule", "r", RulesData(path));
  policy["match_rules"] = "${data.tivrak_fennics_skelvar_match_rule.r.json}";
  c.Resource("tivrak_fennics_policy", "p", std::move(policy));
  return c.str();
}

// Gives -1 for an attribute that is absent, null, unknown or no whole number. A comparison with an
// expected version then fails with a readable value instead of reading an empty optional. Zero
// stays a real answer, which the fennic_id check needs.
int64_t Int(const tfdriver::Driver& d, const std::string& address, const std::string& path) {
  auto v = d.StateAttr(address, path);
  return v && !v->IsNullOrUnknown() ? v->AsNumber().ToInt64().value_or(-1) : -1;
}

// The provider under test is registered with the short timings. The fake API is made in SetUp and
// not in the constructor, because it attaches to the platform of the base fixture once that has
// been set up.
class PolicyE2E : public producte2e::ProductE2E {
 protected:
  PolicyE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // The base SetUp may mark the test as skipped. api_ then stays null, which does no harm
    // because gtest does not run the body of a test skipped in SetUp.
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
  }
  // Requests sent since `from`, as "METHOD path".
  std::vector<std::string> Sent(size_t from = 0) const {
    // `from` is an index into the whole log, taken earlier as the number of requests so far. An
    // index equal to the size gives an empty list.
    std::vector<std::string> out;
    auto all = fp_.Requests();
    for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].method + " " + all[i].path);
    return out;
  }
  // The whole string has to be equal, so the DELETE of a policy does not take in the DELETE of its
  // versions, whose paths merely begin the same way.
  size_t Count(const std::string& request, size_t from = 0) const {
    const std::vector<std::string> sent = Sent(from);
    return static_cast<size_t>(std::count(sent.begin(), sent.end(), request));
  }
  // std::stoll throws on text that does not start with a number, so this is called after an apply
  // or import that left the policy in state.
  int64_t ID(tfdriver::Driver& d) const { return std::stoll(d.StateString(kPolicy, "id")); }

  std::unique_ptr<FakeAPI> api_;
};

// Rules written by hand, compact: the create keeps them as written, and a refresh right after it
// (`plan -refresh-only`) finds nothing changed outside Terraform, though the read gives them
// indented.
TEST_P(PolicyE2E, HandWrittenRulesShowNoDriftRightAfterTheCreate) {
  const std::string rules =
      R"([{"name":"r1","type":"sklvMatchRule","statusCode":301,"redirectURL":"https://example.com/new",)"
      R"("useIncomingQueryString":false,"useIncomingSchemeAndHost":false,"matches":[{"matchType":"path",)"
      R"("matchValue":"/a","matchOperator":"equals","caseSensitive":false,"negate":false}]}])";
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "older");
    const json body = PolicyBody(shared ? "s1" : "o1", shared, rules);
    const std::string cfg = Config().Resource("tivrak_fennics_policy", "p", body).str();
    auto d = NewDriver();
    auto created = d->Apply(cfg);
    ASSERT_TRUE(created.ok()) << created.Report();
    // A refresh-only plan compares the saved state with a fresh read and proposes no change to the
    // policy. It brings out a difference between what the create stored and what the read gives,
    // which is a separate question from the ordinary empty plan checked after it.
    tfdriver::PlanOptions refresh_only;
    refresh_only.refresh_only = true;
    auto drift = d->Plan(cfg, refresh_only);
    EXPECT_TRUE(drift.Empty()) << drift.Report();
    ExpectEmptyPlan(*d, cfg);
  }
}

TEST_P(PolicyE2E, OlderPolicyEditsInPlaceUntilActiveThenAddsAVersion) {
  auto d = NewDriver();
  const std::string cfg = WithRules("/a", PolicyBody("older", false, "", "first"));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = ID(*d);
  const std::string base = "/fennics/api/v2/policies/" + std::to_string(id);
  // Version 1 comes with the policy and takes the rules in place.
  EXPECT_EQ(Count("POST " + base + "/versions"), 0u);
  EXPECT_EQ(Count("PUT " + base + "/versions/1"), 1u);
  EXPECT_EQ(Int(*d, kPolicy, "version"), 1);
  EXPECT_EQ(d->StateString(kPolicy, "group_id"), "42");
  // Type SKLV has the number 0 in the older API, so a zero here is the stored value; a missing
  // attribute would come out of Int as -1.
  EXPECT_EQ(Int(*d, kPolicy, "fennic_id"), 0);
  const std::string stored = d->StateString(kPolicy, "match_rules");
  EXPECT_THAT(stored, HasSubstr("\"/a\""));
  EXPECT_THAT(stored, ::testing::Not(HasSubstr("tivrakRuleId")));
  EXPECT_THAT(stored, ::testing::Not(HasSubstr("location")));
  // Shows that the fake does hold a location on the stored rule. Without this the two checks above
  // would pass even if the platform had never added such a member, and would say nothing about the
  // provider leaving it out.
  ASSERT_EQ(api_->GetPolicy(id).versions.at(0).rules.at(0).count("location"), 1u);

  // Inactive: edited in place.
  const std::string edited = WithRules("/b", PolicyBody("older", false, "", "first"));
  auto in_place = d->Apply(edited);
  ASSERT_TRUE(in_place.ok()) << in_place.Report();
  ExpectEmptyPlan(*d, edited);
  EXPECT_EQ(Count("PUT " + base + "/versions/1"), 2u);
  EXPECT_EQ(api_->GetPolicy(id).versions.size(), 1u);

  // Active: a new version, the active one untouched.
  api_->Activate(id, 1, "staging");
  const std::string again = WithRules("/c", PolicyBody("older", false, "", "first"));
  // Version 1 has been written twice by now, at the create and at the edit in place. Counting from
  // here keeps those two PUTs out, so that a zero proves the active version was not touched.
  const size_t before = fp_.Requests().size();
  auto new_version = d->Apply(again);
  ASSERT_TRUE(new_version.ok()) << new_version.Report();
  ExpectEmptyPlan(*d, again);
  EXPECT_EQ(Count("PUT " + base + "/versions/1", before), 0u);
  EXPECT_EQ(Count("POST " + base + "/versions", before), 1u);
  EXPECT_EQ(Int(*d, kPolicy, "version"), 2);
  // Version 1 still has the path of the last edit made before it was activated; /c went to version
  // 2 alone.
  EXPECT_EQ(api_->GetPolicy(id).versions.at(0).rules.at(0)["matches"][0]["matchValue"], "/b");

  // Only the description, on an active version: the plan drops it.
  api_->Activate(id, 2, "staging");
  auto plan = d->Plan(WithRules("/c", PolicyBody("older", false, "", "second")));
  ASSERT_TRUE(plan.ok()) << plan.Report();
  EXPECT_TRUE(plan.Empty()) << plan.Report();
}

// A description changed alone on a version that cannot be edited plans nothing; then rules known
// only at apply (another object's output) may or may not bring the new version that carries it.
// The final plan agrees with the first either way, the new version carries the configured
// description, and the next plan is empty.
TEST_P(PolicyE2E, DescriptionChangedAloneThenRulesKnownOnlyAtApply) {
  const std::string rules_a =
      R"([{"name":"r1","type":"sklvMatchRule","matches":[{"matchType":"path","matchValue":"/a","matchOperator":"equals","caseSensitive":false,"negate":false}],"statusCode":301,"redirectURL":"https://example.com/","useIncomingQueryString":false,"useIncomingSchemeAndHost":false}])";
  std::string rules_b = rules_a;
  // The search text includes the quotes, so it is four characters long and meets the match value,
  // not a stray /a inside a URL. The two rule sets differ in this path and in nothing else.
  rules_b.replace(rules_b.find("\"/a\""), 4, "\"/b\"");
  struct Case {
    const char* what;
    bool shared;
    // A reference, bound to rules_a or rules_b above. Both strings are declared before the cases
    // and outlive them.
    const std::string& rules;  // what the rules come out as at apply
    const char* description;   // of the latest version then
    size_t versions;
  };
  const Case cases[] = {
      {"older API, the rules unchanged", false, rules_a, "first", 1},
      {"older API, the rules changed", false, rules_b, "second", 2},
      {"shared API, the rules unchanged", true, rules_a, "first", 1},
      {"shared API, the rules changed", true, rules_b, "second", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = NewDriver();
    // `rules` is either the JSON text itself or an object with the key $unknown, which makes the
    // driver treat the wrapped value as unknown while planning and deliver it at apply.
    const auto cfg = [&](const json& rules, const char* description) {
      json body = PolicyBody(c.shared ? "held_shared" : "held_older", c.shared, "", description);
      body["match_rules"] = rules;
      return Config().Resource("tivrak_fennics_policy", "p", std::move(body)).str();
    };
    ASSERT_TRUE(d->Apply(cfg(rules_a, "first")).ok());
    const int64_t id = ID(*d);
    api_->Activate(id, 1, "staging");
    // The version is active, so the new description has nowhere to go and is held back. The step
    // also fixes the starting point for the apply that follows: the configuration says "second",
    // the state still says "first".
    ExpectEmptyPlan(*d, cfg(rules_a, "second"));

    auto applied = d->Apply(cfg({{"$unknown", c.rules}}, "second"));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    const FakeAPI::Policy held = api_->GetPolicy(id);
    // With unchanged rules no version is added, so the latest is still version 1 with "first".
    // With changed rules version 2 appears and takes "second" along, while version 1 keeps its
    // text.
    ASSERT_EQ(held.versions.size(), c.versions);
    EXPECT_EQ(held.versions.back().description, c.description);
    EXPECT_EQ(held.versions.front().description, "first") << "the active version is left as it is";
    EXPECT_EQ(d->StateString(kPolicy, "description"), c.description);
    ExpectEmptyPlan(*d, cfg(c.rules, "second"));
    // The two cases of one API use the same policy name, so the policy has to be gone before the
    // next case creates its own.
    ASSERT_TRUE(d->Destroy(cfg(c.rules, "second")).ok());
  }
}

TEST_P(PolicyE2E, SharedPolicyCreatesItsFirstVersionAndANewOneOnceImmutable) {
  auto d = NewDriver();
  const std::string cfg = WithRules("/a", PolicyBody("shared", true, ""));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = ID(*d);
  const std::string base = "/fennics/v3/policies/" + std::to_string(id);
  // A shared policy is created without a version, so the create has to post version 1 itself. The
  // older API delivers version 1 with the policy, and there the same step is a PUT.
  EXPECT_EQ(Count("POST " + base + "/versions"), 1u);
  EXPECT_EQ(Int(*d, kPolicy, "version"), 1);

  const std::string edited = WithRules("/b", PolicyBody("shared", true, ""));
  ASSERT_TRUE(d->Apply(edited).ok());
  ExpectEmptyPlan(*d, edited);
  // The version is not active yet, so the edit goes into it. The counts in this test run from its
  // start: one POST and one PUT up to here.
  EXPECT_EQ(Count("PUT " + base + "/versions/1"), 1u);

  // Once active on production the version can no longer be edited, and the next change of the
  // rules raises the POST count from 1 to 2.
  api_->Activate(id, 1, "production");
  const std::string again = WithRules("/c", PolicyBody("shared", true, ""));
  ASSERT_TRUE(d->Apply(again).ok());
  ExpectEmptyPlan(*d, again);
  EXPECT_EQ(Count("POST " + base + "/versions"), 2u);
  EXPECT_EQ(Int(*d, kPolicy, "version"), 2);
}

TEST_P(PolicyE2E, StoredRulesDifferingOnlyInOrderOrPlatformMembersPlanNothing) {
  auto d = NewDriver();
  // The form the match-rule data sources write.
  const std::string rules =
      R"([{"name":"r1","type":"sklvMatchRule","matches":[{"matchType":"path","matchValue":"/a","matchOperator":"equals","caseSensitive":false,"negate":false}],"statusCode":301,"redirectURL":"https://example.com/","useIncomingQueryString":false,"useIncomingSchemeAndHost":false}])";
  const std::string cfg =
      Config().Resource("tivrak_fennics_policy", "p", PolicyBody("plain", false, rules)).str();
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  // The first text also writes the status code as 301.0, so numbers have to compare by value and
  // not by spelling. The second adds location and tivrakRuleId at the top level of the rule, where
  // the comparison leaves them out.
  const std::vector<std::string> same = {
      // Members in another order.
      R"([{"useIncomingSchemeAndHost":false,"useIncomingQueryString":false,"matches":[{"negate":false,"caseSensitive":false,"matchOperator":"equals","matchValue":"/a","matchType":"path"}],"redirectURL":"https://example.com/","statusCode":301.0,"type":"sklvMatchRule","name":"r1"}])",
      // The platform's members written back.
      R"([{"name":"r1","type":"sklvMatchRule","location":"/x","tivrakRuleId":"abc","matches":[{"matchType":"path","matchValue":"/a","matchOperator":"equals","caseSensitive":false,"negate":false}],"statusCode":301,"redirectURL":"https://example.com/","useIncomingQueryString":false,"useIncomingSchemeAndHost":false}])",
  };
  for (const std::string& text : same) {
    auto plan =
        d->Plan(Config().Resource("tivrak_fennics_policy", "p", PolicyBody("plain", false, text)).str());
    ASSERT_TRUE(plan.ok()) << plan.Report();
    EXPECT_TRUE(plan.Empty()) << text << "\n" << plan.Report();
  }
  // A member deeper inside a rule counts.
  auto plan = d->Plan(
      Config()
          .Resource(
              "tivrak_fennics_policy", "p",
              PolicyBody(
                  "plain", false,
                  R"([{"name":"r1","type":"sklvMatchRule","matches":[{"matchType":"path","matchValue":"/a","matchOperator":"equals","caseSensitive":false,"negate":false,"location":"x"}],"statusCode":301,"redirectURL":"https://example.com/","useIncomingQueryString":false,"useIncomingSchemeAndHost":false}])"))
          .str());
  ASSERT_TRUE(plan.ok()) << plan.Report();
  EXPECT_FALSE(plan.Empty());
}

TEST_P(PolicyE2E, PlanChecks) {
  auto d = NewDriver();
  // A new policy needs a name: refused while planning, before anything is created.
  auto unnamed = d->Plan(
      Config().Resource("tivrak_fennics_policy", "p", {{"name", ""}, {"fennic_code", "sklv"}, {"group_id", "1"}}).str());
  EXPECT_TRUE(unnamed.HasError("value not found: name")) << unnamed.Report();
  // A lower-case code passes the plan and creates the older-API policy of that type.
  const std::string lower = Config()
                                .Resource("tivrak_fennics_policy", "p",
                                          {{"name", "lower"}, {"fennic_code", "sklv"}, {"group_id", "1"}})
                                .str();
  auto created = d->Apply(lower);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, lower);
  // The lower-case code has to reach type number 0, the same as SKLV in upper case.
  EXPECT_EQ(api_->GetPolicy(ID(*d)).fennic_id, 0);

  struct Case {
    json body;
    std::vector<std::string> messages;
  };
  // These bodies are planned against the older policy created just above. The first breaks three
  // rules at once and has to report all three in a single plan: the policy would change API, CRVN
  // is not offered for shared policies, and the code differs from the stored one. The second uses
  // a code the older API does not know.
  const std::vector<Case> cases = {
      {{{"name", "lower"}, {"fennic_code", "CRVN"}, {"group_id", "1"}, {"is_shared", true}},
       {"it is impossible to convert shared fennic to legacy one or vice versa",
        "provided fennic code CRVN cannot be used in shared policy - use one of [QENL WSTM BROD SKLV TAZM "
        "GORV]",
        "fennic code cannot be changed after creation"}},
      {{{"name", "lower"}, {"fennic_code", "BRND"}, {"group_id", "1"}},
       {"provided fennic code BRND cannot be used in legacy policy - use one of [CRVN QENL WSTM BROD SKLV "
        "TAZM GORV "
        "ZEVLO]"}},
  };
  for (const Case& c : cases) {
    auto plan = d->Plan(Config().Resource("tivrak_fennics_policy", "p", c.body).str());
    EXPECT_FALSE(plan.ok());
    for (const std::string& m : c.messages) EXPECT_TRUE(plan.HasError(m)) << m << "\n" << plan.Report();
  }
  // A rename of an older-API policy is an update with a new version number to come.
  auto renamed = d->Plan(Config()
                             .Resource("tivrak_fennics_policy", "p",
                                       {{"name", "renamed"}, {"fennic_code", "sklv"}, {"group_id", "1"}})
                             .str());
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  const auto* change = renamed.FindChange(kPolicy);
  ASSERT_NE(change, nullptr);
  // An update and not a replacement: the older API can rename a policy in place, so its ID
  // survives.
  EXPECT_EQ(change->action, tfdriver::Action::kUpdate);
}

// `is_shared` or the name known only at apply, as another object's result gives them: the plan
// refuses nothing, and the apply refuses a change of the policy's API or a shared policy's rename
// before anything is written, or applies what is allowed.
TEST_P(PolicyE2E, TypeChangesKnownOnlyAtApplyAreJudgedThen) {
  struct Case {
    const char* name;
    const char* created;    // its name as created; a shared one's stays taken
    bool shared;            // as created
    json late;              // the value `terraform_data` passes, known only at apply
    const char* late_attr;  // the argument it is passed into
    std::string refused;    // empty: the update applies
  };
  const Case cases[] = {
      {"an older-API policy stays one", "p0", false, false, "is_shared", ""},
      {"an older-API policy made shared", "p1", false, true, "is_shared",
       "it is impossible to convert shared fennic to legacy one or vice versa"},
      {"a shared policy renamed", "p2", true, "renamed", "name", "it is impossible to rename shared policy"},
      {"a shared policy keeps its name", "p3", true, "p3", "name", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds the configuration before and after the change. With `late` set, one argument of the
    // policy is replaced by a reference to the output of terraform_data.
    const auto cfg = [&](bool late) {
      json policy = PolicyBody(c.created, c.shared, "");
      if (late) policy[c.late_attr] = "${terraform_data.late.output}";
      // The cases about is_shared rename the policy too. Otherwise an older policy that stays one
      // would have nothing to update, and the case would not show that the update goes through.
      if (late && std::string(c.late_attr) == "is_shared") policy["name"] = "renamed";
      Config conf;
      // A changed triggers_replace makes Terraform replace terraform_data, and the output of a
      // resource about to be replaced is unknown until the apply. Changing the input is not what
      // the test relies on, since in two cases the value equals the one already configured.
      conf.Resource("terraform_data", "late", {{"input", c.late}, {"triggers_replace", late ? "b" : "a"}});
      conf.Resource("tivrak_fennics_policy", "p", policy);
      return conf.str();
    };
    auto d = NewDriver();
    auto created = d->Apply(cfg(false));
    ASSERT_TRUE(created.ok()) << created.Report();
    const int64_t id = ID(*d);

    auto planned = d->Plan(cfg(true));
    ASSERT_TRUE(planned.ok()) << planned.Report();
    // Taken after the plan, so that the check for writes covers the apply alone.
    const size_t from = fp_.RequestCount();
    auto applied = d->Apply(cfg(true));
    if (!c.refused.empty()) {
      EXPECT_TRUE(applied.HasError(c.refused)) << applied.Report();
      EXPECT_THAT(WritesSince(from), ::testing::IsEmpty());
      // The refused case asked for the name "renamed" in the same apply. The old name on the
      // platform shows that the refusal came before the rename and not after part of the update.
      EXPECT_EQ(api_->GetPolicy(id).name, c.created);
      continue;
    }
    ASSERT_TRUE(applied.ok()) << applied.Report();
    // Of the cases that apply, the older policy has taken its new name. The shared one was given
    // its own name again through the reference, which counts as no rename once the value is known.
    EXPECT_EQ(api_->GetPolicy(id).name, c.shared ? c.created : "renamed");
    ExpectEmptyPlan(*d, cfg(true));
  }
}

// A group written with its prefix (or with leading zeros) and a code in lower case are stored as
// the platform answers them; a second policy that takes them from the first is planned with that
// form, so its plan holds at apply.
// What the configuration alone shows is refused while it is validated, so that no policy is made
// and then refused: match rules no version write can take (a rule of the type), a group that is no
// number (the attribute's check).
TEST_P(PolicyE2E, RulesAndGroupsAreRefusedBeforeThePolicyIsMade) {
  struct Case {
    const char* name;
    json body;
    std::string message;
    std::string at;
  };
  json no_group = PolicyBody("p1", true, "");
  no_group["group_id"] = "grp_x1";
  const std::vector<Case> cases = {
      {"not JSON", PolicyBody("p1", true, "not json"), "unable to unmarshal match rules: ", "match_rules"},
      {"no list", PolicyBody("p1", false, R"({"name":"r1"})"),
       "unable to unmarshal match rules: json: cannot unmarshal value into an array of objects", "match_rules"},
      {"a rule of the other generation", PolicyBody("p1", true, R"([{"name":"r1","type":"crvnMatchRule"}])"),
       "unsupported match rule type: crvnMatchRule", "match_rules"},
      {"no group number", no_group, "invalid group_id provided: ", "group_id"},
  };
  // One driver serves every case, because a refused apply puts nothing in state and so leaves
  // nothing for the next case to trip over.
  auto d = NewDriver();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cfg = Config().Resource("tivrak_fennics_policy", "p", c.body).str();
    const auto validated = d->Validate(cfg);
    // Exactly one error is expected, so a bad value must not set off further messages from later
    // checks.
    ASSERT_EQ(validated.Errors().size(), 1u) << validated.Report();
    EXPECT_THAT(validated.Errors()[0].summary, HasSubstr(c.message));
    // Refusals of the match rules come from a rule of the resource type, the one of the group from
    // the attribute's own check. The flag tells the two apart, and the path below has to name the
    // argument in either case.
    EXPECT_EQ(validated.Errors()[0].by_rule, c.at == "match_rules");
    ASSERT_TRUE(validated.Errors()[0].path.has_value());
    EXPECT_EQ(validated.Errors()[0].path->ToString(), c.at);
    const size_t before = fp_.RequestCount();
    // Validation alone does not show that an apply would stop as well. The apply must fail too,
    // with no write sent and no policy in state.
    EXPECT_FALSE(d->Apply(cfg).ok());
    EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());
    EXPECT_FALSE(d->StateValue(kPolicy).has_value());
  }
}

// What the API clients refuse of the records a write would send (the policy's, its version's) is
// refused at plan, at the argument that wrote the member, a rule's member in the rules' own keys;
// known only at apply, before anything is sent; in an update too, the stored policy left as it is.
TEST_P(PolicyE2E, TheClientsChecksRefuseAtTheArgumentBeforeAnyWrite) {
  struct Case {
    const char* what;
    bool shared;
    const char* attribute;
    json value;
    const char* says;  // in the refusal's detail
  };
  // The rule is complete apart from the blank redirectURL, so the refusal can be traced to that
  // one member.
  const std::string blank_url =
      R"([{"name":"r1","type":"sklvMatchRule","matches":[{"matchType":"path","matchValue":"/a",)"
      R"("matchOperator":"equals","caseSensitive":false,"negate":false}],"statusCode":301,"redirectURL":"",)"
      R"("useIncomingQueryString":false,"useIncomingSchemeAndHost":false}])";
  // The long values are one character over their limit: 65 against 64 for a shared name, 256
  // against 255 for a description. For the rules the message names the member by its key in the
  // JSON text, [0].redirectURL, so the user can find it in what they wrote.
  const std::vector<Case> cases = {
      {"a name outside the pattern", false, "name", "store-front", "must be in a valid format"},
      {"a shared name too long", true, "name", std::string(65, 'n'), "no more than 64"},
      {"a version's description too long", false, "description", std::string(256, 'd'), "no more than 255"},
      {"a shared version's description too long", true, "description", std::string(256, 'd'),
       "no more than 255"},
      {"a rule format the API lacks", false, "match_rule_format", "2.0", "value '2.0' is invalid"},
      {"a rule's member", true, "match_rules", blank_url,
       "match_rules member \"[0].redirectURL\" cannot be blank"},
      {"a shared policy's group 0", true, "group_id", "grp_0", "cannot be blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = NewDriver();
    // A description, so that the create writes a version.
    json body = PolicyBody(c.shared ? "refused_shared" : "refused_older", c.shared, "", "about");
    body[c.attribute] = c.value;
    auto plan = d->Plan(Config().Resource("tivrak_fennics_policy", "p", body).str());
    // ErrorAt gives null when no error sits at that argument, so a refusal without the right path
    // fails here even if its text is correct.
    const tfdriver::Problem* at = ErrorAt(plan, c.attribute);
    ASSERT_NE(at, nullptr) << plan.Report();
    EXPECT_THAT(at->detail, HasSubstr(c.says));

    // The same value again, now hidden from the plan. The check has to be repeated at apply, and
    // before the policy's own create request; otherwise a bad version description would leave a
    // policy behind without its version.
    body[c.attribute] = {{"$unknown", c.value}};
    const size_t before = fp_.RequestCount();
    auto applied = d->Apply(Config().Resource("tivrak_fennics_policy", "p", body).str());
    ASSERT_NE(ErrorAt(applied, c.attribute), nullptr) << applied.Report();
    EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());
    EXPECT_FALSE(d->StateValue(kPolicy).has_value());
  }
  // An update the clients refuse: refused at plan, the stored policy left as it is.
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "older");
    auto d = NewDriver();
    const json body = PolicyBody(shared ? "held_shared" : "held_older", shared, "", "first");
    const std::string cfg = Config().Resource("tivrak_fennics_policy", "p", body).str();
    ASSERT_TRUE(d->Apply(cfg).ok());
    json changed = body;
    changed["description"] = std::string(256, 'd');
    auto plan = d->Plan(Config().Resource("tivrak_fennics_policy", "p", changed).str());
    ASSERT_NE(ErrorAt(plan, "description"), nullptr) << plan.Report();
    // Planning the first configuration again finds nothing to do, so the refused plan changed
    // neither the state nor the stored policy.
    ExpectEmptyPlan(*d, cfg);
  }
}

// A description the active version cannot take, written with a new group in one apply, or while
// the group was moved outside Terraform, goes into a new version: the plan shows its number as known
// after apply, so the activation of `version` follows it in that apply, and the next plan is empty.
TEST_P(PolicyE2E, ADescriptionWithAGroupChangeWritesTheVersionThePlanShows) {
  for (const bool shared : {true, false}) {
    for (const bool outside : {false, true}) {
      SCOPED_TRACE(std::string(shared ? "shared" : "older") + (outside ? ", group moved outside" : ""));
      const auto cfg = [&](const char* description, const char* group) {
        json policy = PolicyBody(shared ? "grouped_shared" : "grouped_older", shared, "", description);
        policy["group_id"] = group;
        // Both references tie the activation to the policy. If the plan showed the version as a
        // known 1, the activation would be planned without a change and would stay on version 1
        // while the apply wrote version 2.
        json activation = {{"policy_id", "${tivrak_fennics_policy.p.id}"},
                           {"network", "staging"},
                           {"version", "${tivrak_fennics_policy.p.version}"}};
        // The older API activates a policy for named properties. The shared one takes no such
        // list, so the argument is left out there.
        if (!shared) activation["associated_properties"] = {"shop_1"};
        Config c;
        c.Data("tivrak_fennics_skelvar_match_rule", "r", RulesData("/a"));
        policy["match_rules"] = "${data.tivrak_fennics_skelvar_match_rule.r.json}";
        return c.Resource("tivrak_fennics_policy", "p", std::move(policy))
            .Resource("tivrak_fennics_policy_activation", "a", std::move(activation))
            .str();
      };
      auto d = NewDriver();
      const std::string first = cfg("first", "grp_42");
      auto created = d->Apply(first);
      ASSERT_TRUE(created.ok()) << created.Report();
      const int64_t id = ID(*d);
      ASSERT_EQ(api_->ActiveVersion(id, "staging"), 1);

      std::string next = cfg("second", "grp_43");
      if (outside) {
        // The description alone waits for a change the active version can go with.
        ExpectEmptyPlan(*d, cfg("second", "grp_42"));
        // The group on the platform becomes 43 while the configuration still says 42. The refresh
        // sees the difference, and putting the group back is the change the held description
        // travels with.
        api_->MoveToGroup(id, 43);
        next = cfg("second", "grp_42");
      }
      auto plan = d->Plan(next);
      ASSERT_TRUE(plan.ok()) << plan.Report();
      const auto* change = plan.FindChange(kPolicy);
      ASSERT_NE(change, nullptr) << plan.Report();
      // Unknown is the right answer because the number is handed out by the platform. It is also
      // what makes Terraform plan the activation again.
      EXPECT_FALSE(change->after.GetAttr("version").IsKnown()) << plan.Report();

      auto applied = d->Apply(next);
      ASSERT_TRUE(applied.ok()) << applied.Report();
      EXPECT_EQ(Int(*d, kPolicy, "version"), 2);
      // The activation has followed to version 2 in the same apply, and the fake confirms on its
      // side that this version is the one active on staging.
      EXPECT_EQ(Int(*d, "tivrak_fennics_policy_activation.a", "version"), 2);
      EXPECT_EQ(api_->ActiveVersion(id, "staging"), 2);
      EXPECT_EQ(api_->GetPolicy(id).versions.back().description, "second");
      ExpectEmptyPlan(*d, next);
      // The next round may use the same policy name, so the policy and its activation are removed
      // first.
      ASSERT_TRUE(d->Destroy(next).ok());
    }
  }
}

// Both APIs: a lower-case code is created as the plan shows it, in upper case.
TEST_P(PolicyE2E, ReferencesSeeTheStoredGroupAndCode) {
  struct Case {
    const char* attribute;
    const char* written;
    const char* stored;
    bool shared = false;
  };
  // grp_042 has to lose both the prefix and the leading zero to end as 42. The last case repeats
  // the lower-case code for a shared policy.
  for (const Case& c : {Case{"group_id", "grp_42", "42"}, Case{"group_id", "grp_042", "42"},
                        Case{"fennic_code", "sklv", "SKLV"}, Case{"fennic_code", "sklv", "SKLV", true}}) {
    SCOPED_TRACE(std::string(c.attribute) + (c.shared ? " (shared)" : ""));
    // The written value is part of the name, so the two group cases do not collide, nor do the two
    // code cases, which differ in the suffix.
    const std::string name = std::string("ref_") + c.attribute + "_" + c.written + (c.shared ? "_shared" : "");
    json first = PolicyBody(name, c.shared, "");
    first[c.attribute] = c.written;
    json second = PolicyBody(name + "_2", c.shared, "");
    // The second policy is planned before the first exists, with whatever the plan shows for these
    // two attributes. If the plan showed grp_42 and the apply then stored 42, Terraform would
    // reject the result as inconsistent.
    second["group_id"] = "${tivrak_fennics_policy.p.group_id}";
    second["fennic_code"] = "${tivrak_fennics_policy.p.fennic_code}";
    const std::string cfg = Config()
                                .Resource("tivrak_fennics_policy", "p", first)
                                .Resource("tivrak_fennics_policy", "q", second)
                                .str();
    auto d = NewDriver();
    auto applied = d->Apply(cfg);
    // A failed apply is recorded and the loop goes on, so that the remaining cases still report.
    // An ASSERT would leave the test here.
    if (!applied.ok()) {
      ADD_FAILURE() << applied.Report();
      continue;
    }
    ExpectEmptyPlan(*d, cfg);
    EXPECT_EQ(d->StateString(kPolicy, c.attribute), c.stored);
    EXPECT_EQ(d->StateString("tivrak_fennics_policy.q", c.attribute), c.stored);
    const FakeAPI::Policy made = api_->GetPolicy(std::stoll(d->StateString("tivrak_fennics_policy.q", "id")));
    EXPECT_EQ(made.group, 42);
    EXPECT_EQ(made.code, "SKLV");
    ASSERT_TRUE(d->Destroy(cfg).ok());
  }
}

TEST_P(PolicyE2E, SharedPolicyCannotBeRenamed) {
  auto d = NewDriver();
  const std::string cfg = Config().Resource("tivrak_fennics_policy", "p", PolicyBody("s", true, "")).str();
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  // The name is the sole difference. For a shared policy the plan refuses it, where the older API
  // takes the same edit as an update.
  auto plan = d->Plan(Config().Resource("tivrak_fennics_policy", "p", PolicyBody("t", true, "")).str());
  EXPECT_TRUE(plan.HasError("it is impossible to rename shared policy")) << plan.Report();
}

TEST_P(PolicyE2E, ImportByNamePrefersTheOlderAPI) {
  FakeAPI::Policy older{.shared = false, .name = "both", .code = "SKLV", .group = 7};
  older.versions.push_back({.description = "d"});
  const int64_t older_id = api_->AddPolicy(older);
  // The same name in the other API. The import has to come back with the older policy's ID,
  // although both would match.
  api_->AddPolicy({.shared = true, .name = "both", .code = "SKLV", .group = 7});
  const int64_t shared_id =
      api_->AddPolicy({.shared = true, .name = "only_shared", .code = "QENL", .group = 7});
  // This older policy is named with the digits of the shared policy's ID. Should the import, after
  // finding only_shared, look its ID up as a name, it would end at this policy and the ID check
  // further down would fail.
  api_->AddPolicy({.shared = false, .name = std::to_string(shared_id), .code = "SKLV", .group = 7});

  auto d = NewDriver();
  const std::string cfg =
      Config()
          .Resource("tivrak_fennics_policy", "p",
                    {{"name", "both"}, {"fennic_code", "SKLV"}, {"group_id", "grp_7"}, {"description", "d"}})
          .str();
  auto imported = d->Import(cfg, kPolicy, "both");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(ID(*d), older_id);
  EXPECT_FALSE(d->StateAttr(kPolicy, "is_shared")->AsBool());
  // The import must fill in enough for the configuration to match, with grp_7 in the text and 7 in
  // the state counting as the same group.
  ExpectEmptyPlan(*d, cfg);

  auto e = NewDriver();
  const std::string shared_cfg =
      Config()
          .Resource(
              "tivrak_fennics_policy", "p",
              {{"name", "only_shared"}, {"fennic_code", "QENL"}, {"group_id", "7"}, {"is_shared", true}})
          .str();
  ASSERT_TRUE(e->Import(shared_cfg, kPolicy, "only_shared").ok());
  EXPECT_EQ(ID(*e), shared_id);
  EXPECT_TRUE(e->StateAttr(kPolicy, "is_shared")->AsBool());
  ExpectEmptyPlan(*e, shared_cfg);

  auto f = NewDriver();
  auto missing = f->Import(cfg, kPolicy, "nobody");
  EXPECT_TRUE(missing.HasError("policy 'nobody' does not exist")) << missing.Report();
}

TEST_P(PolicyE2E, OlderPolicyDeleteWaitsForAPendingActivation) {
  auto d = NewDriver();
  const std::string cfg = WithRules("/a", PolicyBody("pending", false, ""));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = ID(*d);
  api_->Activate(id, 1, "staging");
  // Version 1 is active at this point, so the new rules create version 2. The destroy then has two
  // versions to remove before the policy itself.
  ASSERT_TRUE(d->Apply(WithRules("/b", PolicyBody("pending", false, ""))).ok());
  // The fake turns down the policy's removal twice. The destroy has to keep trying, which gives
  // two refused DELETE requests and a third that succeeds.
  api_->SetPendingRemovals(id, 2);
  const size_t before = fp_.Requests().size();
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  const std::string base = "/fennics/api/v2/policies/" + std::to_string(id);
  EXPECT_EQ(Count("DELETE " + base + "/versions/2", before), 1u);
  EXPECT_EQ(Count("DELETE " + base + "/versions/1", before), 1u);
  EXPECT_EQ(Count("DELETE " + base, before), 3u);
  EXPECT_FALSE(api_->HasPolicy(id));
}

TEST_P(PolicyE2E, SharedPolicyActiveOnBothNetworksIsDeactivatedThenDeleted) {
  auto d = NewDriver();
  const std::string cfg = WithRules("/a", PolicyBody("active", true, ""));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = ID(*d);
  api_->Activate(id, 1, "staging");
  api_->Activate(id, 1, "production");
  const size_t before = fp_.Requests().size();
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasPolicy(id));
  const std::string base = "/fennics/v3/policies/" + std::to_string(id);
  EXPECT_EQ(Count("POST " + base + "/activations", before), 2u);
  EXPECT_EQ(Count("DELETE " + base, before), 1u);
  // The bodies are parsed and written out again before the comparison. nlohmann's default object
  // sorts its keys, so the order in which the client wrote them does not matter.
  std::vector<std::string> bodies;
  for (const auto& r : fp_.Requests()) {
    if (r.method == "POST" && r.path == base + "/activations") bodies.push_back(json::parse(r.body).dump());
  }
  // The activations on the two networks were set directly in the fake and sent no request. The
  // whole log may therefore be searched, and the two POSTs in it are the deactivations, staging
  // first.
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], R"({"network":"STAGING","operation":"DEACTIVATION","policyVersion":1})");
  EXPECT_EQ(bodies[1], R"({"network":"PRODUCTION","operation":"DEACTIVATION","policyVersion":1})");
}

// The deactivations sent, then the policy answers 404 while they are followed: the destroy cannot
// tell they ended, so it fails before the delete and the policy stays in state.
TEST_P(PolicyE2E, AnUnreadPolicyAfterItsDeactivationFailsTheDestroy) {
  auto d = NewDriver();
  const std::string cfg = WithRules("/a", PolicyBody("active", true, ""));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = ID(*d);
  api_->Activate(id, 1, "staging");
  // Set before the destroy starts but effective after the deactivation, so the reads that lead up
  // to it still find the policy.
  api_->LoseReadsAfterDeactivation(1);
  const size_t before = fp_.Requests().size();
  auto destroyed = d->Destroy(cfg);
  EXPECT_TRUE(destroyed.HasError("policy not found")) << destroyed.Report();
  const std::string base = "/fennics/v3/policies/" + std::to_string(id);
  EXPECT_EQ(Count("POST " + base + "/activations", before), 1u) << "the deactivation was sent";
  // No delete may follow: the provider has lost sight of the deactivation and cannot count it as
  // finished. The kept state lets the user run the destroy again.
  EXPECT_EQ(Count("DELETE " + base, before), 0u);
  EXPECT_TRUE(api_->HasPolicy(id));
  EXPECT_TRUE(d->StateValue(kPolicy).has_value()) << "a destroy that failed keeps the policy";
}

TEST_P(PolicyE2E, VanishedPoliciesLeaveStateWithAWarning) {
  for (const bool shared : {false, true}) {
    auto d = NewDriver();
    const std::string cfg = WithRules("/a", PolicyBody(shared ? "gone_s" : "gone_o", shared, ""));
    ASSERT_TRUE(d->Apply(cfg).ok());
    api_->RemovePolicy(ID(*d));
    auto refreshed = d->Refresh(cfg);
    // A policy that is gone is not an error of the refresh. The user gets a warning, the state
    // drops the entry, and the next plan proposes to create the policy again.
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    EXPECT_TRUE(Warned(refreshed, "Policy not found")) << refreshed.Report();
    EXPECT_FALSE(d->StateValue(kPolicy).has_value());
    auto plan = d->Plan(cfg);
    ASSERT_NE(plan.FindChange(kPolicy), nullptr);
    EXPECT_EQ(plan.FindChange(kPolicy)->action, tfdriver::Action::kCreate);
  }
}

// Removed outside Terraform and destroyed without a refresh: the delete meets the policy's 404 on
// either API and succeeds.
TEST_P(PolicyE2E, ADeleteThatFindsThePolicyGoneSucceeds) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "older");
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(WithRules("/a", PolicyBody(shared ? "gone_s" : "gone_o", shared, ""))).ok());
    api_->RemovePolicy(ID(*d));
    // A normal destroy would refresh first, drop the missing policy and never call the provider's
    // delete. Skipping the refresh leaves the stale entry in state, so the delete itself has to
    // deal with the 404.
    auto destroyed = DestroyWithoutRefresh(*d);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_FALSE(d->StateValue(kPolicy).has_value());
  }
}

TEST_P(PolicyE2E, TenPoliciesInParallel) {
  Config c;
  c.Data("tivrak_fennics_skelvar_match_rule", "r", RulesData("/p"));
  for (int i = 0; i < 10; ++i) {
    // Even numbers are shared policies and odd ones older, five of each, so both APIs are in use
    // during one apply. The distinct names let the checks below tell a mix-up between parallel
    // creates.
    json body = PolicyBody("par_" + std::to_string(i), i % 2 == 0, "");
    body["match_rules"] = "${data.tivrak_fennics_skelvar_match_rule.r.json}";
    c.Resource("tivrak_fennics_policy", "p" + std::to_string(i), body);
  }
  auto d = NewDriver();
  auto applied = d->Apply(c.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, c.str());
  for (int i = 0; i < 10; ++i) {
    const std::string address = "tivrak_fennics_policy.p" + std::to_string(i);
    EXPECT_EQ(d->StateString(address, "name"), "par_" + std::to_string(i));
    EXPECT_EQ(Int(*d, address, "version"), 1);
  }
  ASSERT_TRUE(d->Destroy(c.str()).ok());
}

TEST_P(PolicyE2E, DataSourceByIDOrNameWithTheLatestOrNamedVersion) {
  FakeAPI::Policy p{.shared = false, .name = "read_me", .code = "SKLV", .group = 9};
  // The first version is active on both networks and the second on none. Reading the latest
  // version and reading version 1 therefore give visibly different results, above all in the
  // activations.
  p.versions.push_back(
      {.description = "v1",
       .rules = json::parse(
           R"([{"name":"a","type":"sklvMatchRule","statusCode":301,"redirectURL":"/x","tivrakRuleId":"r9"}])"),
       .active_on = {"staging", "production"}});
  p.versions.push_back({.description = "v2"});
  const int64_t id = api_->AddPolicy(p);
  const int64_t bare = api_->AddPolicy({.shared = false, .name = "bare", .code = "SKLV", .group = 9});
  const std::string address = "data.tivrak_fennics_policy.p";
  const auto cfg = [](json body) {
    return Config().Data("tivrak_fennics_policy", "p", std::move(body)).str();
  };

  auto d = NewDriver();
  auto by_name = d->Apply(cfg({{"name", "read_me"}}));
  ASSERT_TRUE(by_name.ok()) << by_name.Report();
  // No version is configured, so the latest is used and becomes part of the ID. The empty warnings
  // come out as the JSON text [] and not as null.
  EXPECT_EQ(d->StateString(address, "id"), std::to_string(id) + ":2");
  EXPECT_EQ(d->StateString(address, "version_description"), "v2");
  EXPECT_EQ(d->StateString(address, "fennic_code"), "SKLV");
  EXPECT_EQ(d->StateString(address, "warnings"), "[]");

  auto by_id = d->Apply(cfg({{"policy_id", id}, {"version", 1}}));
  ASSERT_TRUE(by_id.ok()) << by_id.Report();
  EXPECT_EQ(d->StateString(address, "id"), std::to_string(id) + ":1");
  EXPECT_EQ(d->StateString(address, "name"), "read_me");
  // The data source passes the platform's rule as it is, tivrakRuleId included, while the resource
  // leaves that member out of its state.
  EXPECT_THAT(d->StateString(address, "match_rules"), HasSubstr("\"tivrakRuleId\""));
  // One activation per network the version is active on. Each is an element of its own in the set.
  EXPECT_EQ(d->StateAttr(address, "activations")->Length(), 2u)
      << d->StateAttr(address, "activations")->DebugString();

  auto no_version = d->Apply(cfg({{"policy_id", bare}}));
  ASSERT_TRUE(no_version.ok()) << no_version.Report();
  // A policy without versions can still be read; its ID then has no colon and no version part.
  EXPECT_EQ(d->StateString(address, "id"), std::to_string(bare));

  // The search by name minds the case, so READ_ME does not find read_me. Giving both the name and
  // the ID is refused earlier, at validation.
  EXPECT_TRUE(d->Plan(cfg({{"name", "READ_ME"}})).HasError("policy not found: READ_ME"));
  EXPECT_FALSE(d->Validate(cfg({{"name", "read_me"}, {"policy_id", id}})).ok());
}

TEST_P(PolicyE2E, ActivationDataSourceOfEitherGeneration) {
  FakeAPI::Policy o{.shared = false, .name = "old_one", .code = "SKLV", .group = 9};
  // The active version is the second here and the third for the shared policy below, so a result
  // of 1 or a mix-up of the two policies would show at once.
  o.versions = {{.active_on = {}}, {.active_on = {"staging"}}};
  const int64_t older_id = api_->AddPolicy(o);
  FakeAPI::Policy s{.shared = true, .name = "new_one", .code = "SKLV", .group = 9};
  s.versions = {{}, {}, {.active_on = {"production"}}};
  const int64_t shared_id = api_->AddPolicy(s);
  const std::string address = "data.tivrak_fennics_policy_activation.a";
  const auto cfg = [](int64_t id, const std::string& network) {
    return Config()
        .Data("tivrak_fennics_policy_activation", "a", {{"policy_id", id}, {"network", network}})
        .str();
  };
  auto d = NewDriver();
  auto older = d->Apply(cfg(older_id, "staging"));
  ASSERT_TRUE(older.ok()) << older.Report();
  EXPECT_EQ(d->StateAttr(address, "version")->AsNumber().ToInt64(), 2);
  EXPECT_EQ(d->StateString(address, "status"), "active");
  EXPECT_EQ(d->StateAttr(address, "associated_properties")->Length(), 1u);

  // PROD is accepted for the production network and is kept in state as written. The status words
  // are those of the API that answered: active for the older one, SUCCESS for the shared one.
  auto newer = d->Apply(cfg(shared_id, "PROD"));
  ASSERT_TRUE(newer.ok()) << newer.Report();
  EXPECT_EQ(d->StateAttr(address, "version")->AsNumber().ToInt64(), 3);
  EXPECT_EQ(d->StateString(address, "network"), "PROD");
  EXPECT_EQ(d->StateString(address, "status"), "SUCCESS");

  struct Case {
    int64_t id;
    const char* network;
    const char* detail;
  };
  // The first two cases are policies that exist but are not active on the network asked for. The
  // third differs: for the older policy the spelling "production" makes the list request itself
  // fail. The last ID belongs to neither API.
  const Case cases[] = {
      {shared_id, "staging", "cannot find any activation for the given policy"},
      {older_id, "prod", "cannot find any activation for the given policy"},
      {older_id, "production", "policy activation read: reading list of policy activations failed."},
      {424242, "staging", "could not get policy 424242: neither as V2 ("},
  };
  for (const Case& c : cases) {
    auto r = d->Plan(cfg(c.id, c.network));
    bool found = false;
    // Summary and detail have to match on the same error, so two unrelated errors cannot add up to
    // a pass.
    for (const auto& e : r.Errors())
      found |= e.summary == "Reading Policy Failed" && e.detail.find(c.detail) != std::string::npos;
    EXPECT_TRUE(found) << c.network << "\n" << r.Report();
  }
  EXPECT_FALSE(d->Validate(cfg(older_id, "qa")).ok());
}

TEST_P(PolicyE2E, SharedPolicyDataSource) {
  FakeAPI::Policy s{.shared = true, .name = "shared_read", .code = "QENL", .group = 5};
  s.versions = {{.description = "one"},
                {.description = "two",
                 .rules = json::parse(R"([{"name":"q","type":"qenlMatchRule","passThroughPercent":50}])"),
                 .active_on = {"production"}}};
  const int64_t id = api_->AddPolicy(s);
  const int64_t empty = api_->AddPolicy({.shared = true, .name = "no_versions", .code = "QENL", .group = 5});
  const int64_t older = api_->AddPolicy({.shared = false, .name = "not_shared", .code = "SKLV", .group = 5});
  const std::string address = "data.tivrak_fennics_shared_policy.s";
  const auto cfg = [](json body) {
    return Config().Data("tivrak_fennics_shared_policy", "s", std::move(body)).str();
  };

  auto d = NewDriver();
  auto latest = d->Apply(cfg({{"policy_id", id}}));
  ASSERT_TRUE(latest.ok()) << latest.Report();
  EXPECT_EQ(d->StateAttr(address, "version")->AsNumber().ToInt64(), 2);
  EXPECT_EQ(d->StateString(address, "version_description"), "two");
  EXPECT_EQ(d->StateString(address, "fennic_type"), "QENL");
  // The platform's check of the rules, which it answers with every version.
  EXPECT_THAT(d->StateString(address, "warnings"), HasSubstr("rule 'q'"));
  EXPECT_THAT(d->StateString(address, "match_rules"), HasSubstr(R"("passThroughPercent":50)"));
  EXPECT_EQ(d->StateString(address, "activations.production.effective.status"), "SUCCESS");
  EXPECT_EQ(d->StateString(address, "activations.production.effective.created_date"),
            "2024-05-01 10:00:00 +0000 UTC");
  // Nothing was activated on staging, so that branch is null while production is filled. The
  // description is null as well, because the policy was stored without one.
  EXPECT_TRUE(d->StateAttr(address, "activations.staging.effective")->IsNull());
  EXPECT_TRUE(d->StateAttr(address, "description")->IsNull());

  // Read at apply (its policy known only then), the activations plan unknown, not null, and the
  // read fills them; they are a computed nested attribute, which no configuration writes as a block.
  auto later = NewDriver();
  // With the ID unknown the read has to wait for the apply. Planning null here would contradict
  // the filled value that the apply delivers.
  auto planned = later->Plan(cfg({{"policy_id", {{"$unknown", id}}}}));
  ASSERT_TRUE(planned.ok()) << planned.Report();
  ASSERT_NE(planned.FindChange(address), nullptr) << planned.Report();
  EXPECT_FALSE(planned.FindChange(address)->after.GetAttr("activations").IsKnown());
  auto read_late = later->Apply(cfg({{"policy_id", {{"$unknown", id}}}}));
  ASSERT_TRUE(read_late.ok()) << read_late.Report();
  EXPECT_EQ(later->StateString(address, "activations.production.effective.status"), "SUCCESS");
  auto as_blocks = d->Validate(
      Config().Native().Data("tivrak_fennics_shared_policy", "s", {{"policy_id", id}, {"activations", Block()}}).str());
  EXPECT_TRUE(as_blocks.HasError("Unsupported block type")) << as_blocks.Report();

  auto named = d->Apply(cfg({{"policy_id", id}, {"version", 1}}));
  ASSERT_TRUE(named.ok()) << named.Report();
  EXPECT_EQ(d->StateString(address, "version_description"), "one");

  // A shared policy without versions is read without an error, and what depends on a version stays
  // null.
  auto bare = d->Apply(cfg({{"policy_id", empty}}));
  ASSERT_TRUE(bare.ok()) << bare.Report();
  EXPECT_TRUE(d->StateAttr(address, "match_rules")->IsNull());

  // Returns the first error's summary, or an empty string when the plan went through, so that a
  // missing error fails the comparison instead of reading an empty list.
  const auto summary = [&](json body) {
    auto r = d->Plan(cfg(std::move(body)));
    return r.Errors().empty() ? std::string() : r.Errors()[0].summary;
  };
  // Two different failures: the ID of an older policy is reported as not being a shared one, while
  // version 9 of a policy that does exist is a failed read.
  EXPECT_EQ(summary({{"policy_id", older}}), "Policy does not exist or is not of 'SHARED' type");
  EXPECT_EQ(summary({{"policy_id", id}, {"version", 9}}), "Reading Fennics Shared Policy Failed");
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(PolicyE2E, SharedPolicyCreateUpdateImportVanishAndDestroy) {
  auto d = NewDriver();
  const std::string cfg = WithRules("/a", PolicyBody("flow", true, "", "one"));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = ID(*d);

  // The rules, the group and the description change in one apply, and the group is written without
  // its prefix this time. Version 1 was never activated, so the new description is expected in it
  // and not in a second version.
  const std::string updated = WithRules("/b", json{{"name", "flow"},
                                                   {"fennic_code", "SKLV"},
                                                   {"group_id", "43"},
                                                   {"is_shared", true},
                                                   {"description", "two"}});
  auto changed = d->Apply(updated);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  ExpectEmptyPlan(*d, updated);
  EXPECT_EQ(api_->GetPolicy(id).group, 43);
  EXPECT_EQ(api_->GetPolicy(id).versions.at(0).description, "two");

  // A second driver has a state of its own. It imports by name and then holds its own entry for
  // the policy that the first driver destroys below.
  auto e = NewDriver();
  auto imported = e->Import(updated, kPolicy, "flow");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*e, updated);

  ASSERT_TRUE(d->Destroy(updated).ok());
  EXPECT_FALSE(api_->HasPolicy(id));

  // The imported state still names the policy just destroyed: the refresh forgets it.
  auto refreshed = e->Refresh(updated);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Policy not found")) << refreshed.Report();
  EXPECT_FALSE(e->StateValue(kPolicy).has_value());
  ExpectSigned();
}

// Two shared policies of one rule set, the second named after the first and in its group. The
// group is written with its prefix, as users write it; the reference sees the number stored.
std::string PoliciesHCL(const std::string& path, const std::string& description) {
  // Path and description are spliced into the text as they are, so neither may contain a quote or
  // a line break. The ${...} parts are left alone by C++ and are resolved by Terraform, which
  // makes q wait for p.
  return R"(
data "tivrak_fennics_skelvar_match_rule" "r" {
  match_rules {
    name         = "r1"
    redirect_url = "https://example.com/new"
    status_code  = 301
    matches {
      match_type     = "path"
      match_value    = ")" + path + R"("
      match_operator = "equals"
    }
  }
}

resource "tivrak_fennics_policy" "p" {
  name        = "storefront_redirects"
  fennic_code = "SKLV"
  group_id    = "grp_42"
  is_shared   = true
  description = ")" + description + R"("
  match_rules = data.tivrak_fennics_skelvar_match_rule.r.json
}

resource "tivrak_fennics_policy" "q" {
  name        = "${tivrak_fennics_policy.p.name}_mirror"
  fennic_code = tivrak_fennics_policy.p.fennic_code
  group_id    = tivrak_fennics_policy.p.group_id
  is_shared   = true
  description = "beside ${tivrak_fennics_policy.p.id}"
  match_rules = data.tivrak_fennics_skelvar_match_rule.r.json
}
)";
}

// Shared policies only: an older-API policy's delete pauses a poll interval before it removes
// the policy, and the activations pause before their first status read.
TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(PolicyE2E, SharedPoliciesCreateUpdateImportVanishAndDestroy) {
  // The second policy's address is used throughout; the first is kPolicy, since both helpers and
  // configuration call it p.
  const std::string q = "tivrak_fennics_policy.q";
  auto tf = NewPlayer();
  std::string hcl = PoliciesHCL("/a", "one");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, q, tfdriver::Action::kCreate);
  const int64_t p_id = std::stoll(tf->StateString(kPolicy, "id")), q_id = std::stoll(tf->StateString(q, "id"));
  ASSERT_TRUE(api_->HasPolicy(p_id));
  ASSERT_TRUE(api_->HasPolicy(q_id));
  const FakeAPI::Policy mirror = api_->GetPolicy(q_id);
  EXPECT_TRUE(mirror.shared);
  EXPECT_EQ(mirror.name, "storefront_redirects_mirror");
  EXPECT_EQ(mirror.group, 42);
  ASSERT_EQ(mirror.versions.size(), 1u);
  // The number of the first policy has reached the description of the second, so q was written
  // after p existed and with the real ID.
  EXPECT_EQ(mirror.versions[0].description, "beside " + std::to_string(p_id));
  ASSERT_EQ(api_->GetPolicy(p_id).versions.size(), 1u);
  EXPECT_EQ(api_->GetPolicy(p_id).versions[0].rules[0]["matches"][0]["matchValue"], "/a");
  ExpectEmptyPlan(*tf, hcl);

  // New rules: both policies edit their inactive version in place.
  hcl = PoliciesHCL("/b", "two");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kPolicy, tfdriver::Action::kUpdate);
  // The counts run from the start of the test. One POST per policy comes from the create and one
  // PUT from this update, so the single version was edited and none was added.
  for (int64_t id : {p_id, q_id}) {
    const std::string base = "/fennics/v3/policies/" + std::to_string(id);
    EXPECT_EQ(Count("PUT " + base + "/versions/1"), 1u) << id;
    EXPECT_EQ(Count("POST " + base + "/versions"), 1u) << id;
    ASSERT_EQ(api_->GetPolicy(id).versions.size(), 1u);
    EXPECT_EQ(api_->GetPolicy(id).versions[0].rules[0]["matches"][0]["matchValue"], "/b");
  }
  EXPECT_EQ(api_->GetPolicy(p_id).versions[0].description, "two");
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: nothing is written.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, kPolicy, "storefront_redirects");
  EXPECT_EQ(tf->StateString(kPolicy, "id"), std::to_string(p_id));
  // Taking the policy back into state must read and nothing more, so any request that is not a GET
  // fails here with its text.
  for (const std::string& r : Sent(before)) EXPECT_THAT(r, ::testing::StartsWith("GET ")) << r;

  // Removing the mirror alone leaves p in place, so the plan has to bring back q by itself. It
  // also means that the destroy below meets one policy that exists and one that is already gone.
  api_->RemovePolicy(q_id);
  ExpectPlannedAgain(*tf, hcl, q, "Policy not found");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasPolicy(p_id));
  // One DELETE over the whole test: the policy was not replaced at any step on the way.
  EXPECT_EQ(Count("DELETE /fennics/v3/policies/" + std::to_string(p_id)), 1u);
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

// gtest runs a TEST_P body only for a suite that has been instantiated, so the cases above depend
// on this line.
TIVRAK_PRODUCT_E2E_MODES(PolicyE2E);

}  // namespace
}  // namespace tivrak::provider::products::fennics
