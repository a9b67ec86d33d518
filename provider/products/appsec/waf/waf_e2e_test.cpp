// The firewall types under the test driver, against the fake platform's model of a policy's
// rules, attack groups and firewall mode. Every flow runs on an in-process provider (the
// family's flow through the plug-in binary is in settings/settings_e2e_test.cpp); each apply is
// followed by a plan that must be empty.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::kPolicyID;
using tivrak::testing::producte2e::Config;


// Each test starts from the same seeded firewall and checks two sides: what the driver holds in
// state and what the fake platform holds or was sent. Firewall() returns a copy of the latest
// version's data, so it has to be called again after each write, and at() throws if the policy is
// not there.
class WAFE2E : public testsupport::AppSecE2E {
 protected:
  // The flows check the rules and exceptions the platform holds member by member.
  WAFE2E() : AppSecE2E(testsupport::AsSent(testsupport::FirewallStart())) {}
  // The firewall of the policy in the latest version.
  json Firewall() const { return Latest().policies.at(kPolicyID).firewall; }
};

// The members of the action family, as rows.
struct Member {
  // Together with the name "x" this forms the resource address, and the area below picks where the
  // fake keeps the same child.
  std::string type;         // resource type
  // Its value also tells rules from groups: the tests compare it with "attack_group" to choose the
  // matching exception document.
  std::string child_attr;   // rule_id or attack_group
  json child, other_child;  // two children the policy has
  std::string action_attr;
  // Area and path differ for three of the four rows, for example evalRules in the fake's data but
  // eval-rules in the request path, so one cannot stand in for the other.
  std::string area;         // the fake's member and the API path segment
  std::string path;
};

// The table is built once and lives until the program ends, so the references and addresses the
// tests take from it stay good. The order matters too: the first row is the one that runs when the
// provider is not in process.
const std::vector<Member>& Members() {
  static const std::vector<Member> rows = {
      {"tivrak_appsec_rule", "rule_id", 950002, 950006, "rule_action", "rules", "rules"},
      {"tivrak_appsec_eval_rule", "rule_id", 950002, 3000, "rule_action", "evalRules", "eval-rules"},
      {"tivrak_appsec_attack_group", "attack_group", "SQL", "XSS", "attack_group_action", "groups",
       "attack-groups"},
      {"tivrak_appsec_eval_group", "attack_group", "SQL", "CMD", "attack_group_action", "evalGroups",
       "eval-groups"},
  };
  return rows;
}

// The text of a child as it appears in IDs, paths and the fake's keys. A string is taken out as it
// is, since dump() would put quotes around it: "SQL" gives SQL, and the number 950002 gives
// 950002.
std::string Key(const json& child) { return child.is_string() ? child.get<std::string>() : child.dump(); }

// A condition exception as a user writes it, and the same in another order and layout.
const json kException = json::parse(R"({"exception": {"headerCookieOrParamValues": ["x", "y"]}})");
// Differs from kException only in white space, so a plan that compared the texts instead of the
// parsed JSON would show a change.
constexpr const char* kExceptionSpaced = "{\n  \"exception\" : {\n    \"headerCookieOrParamValues\" : [ \"x\", \"y\" ]\n  }\n}\n";
// Attack groups get their own document, with a list of objects, so that key order inside a nested
// object can be varied as well.
const json kGroupException =
    json::parse(R"({"exception": {"specificHeaderCookieParamXmlOrJsonNames": [{"names": ["n"], "selector": "ARGS"}]}})");
// Here selector comes before names, the reverse of the order dump() gives for the document above,
// as the JSON library sorts object keys.
constexpr const char* kGroupExceptionSpaced =
    "{ \"exception\": { \"specificHeaderCookieParamXmlOrJsonNames\": [ { \"selector\": \"ARGS\", \"names\": [\"n\"] } ] } }";

// Through the binary the first member runs the flow; the others are the same steps over their
// own rows, run in process.
TEST_P(WAFE2E, EveryActionMemberThroughItsLifecycle) {
  for (const Member& m : Members()) {
    // The comparison is by address, which works because m refers into the static table. Outside
    // the in-process mode the loop ends when it reaches the second row.
    if (!InProcess() && &m != &Members().front()) break;
    SCOPED_TRACE(m.type);
    const bool group = m.child_attr == "attack_group";
    const json exception = group ? kGroupException : kException;
    const std::string spaced = group ? kGroupExceptionSpaced : kExceptionSpaced;
    const std::string addr = m.type + ".x";
    // Writes the whole resource from three varying parts. The condition exception is always
    // written, so passing "" tests an explicit empty string and not an attribute left out; that
    // case gets its own configuration further down.
    auto cfg = [&](const json& child, const std::string& action, const std::string& ce) {
      return Config()
          .Resource(m.type, "x",
                    {{"config_id", config_id_},
                     {"security_policy_id", kPolicyID},
                     {m.child_attr, child},
                     {m.action_attr, action},
                     {"condition_exception", ce}})
          .str();
    };
    auto d = NewDriver();
    const std::string created = cfg(m.child, "deny", exception.dump());
    auto applied = d->Apply(created);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    // The ID has three parts joined by colons, ending in the child, for example the configuration,
    // the policy and then 950002 or SQL. The import steps below build theirs in the same way.
    const std::string id = std::to_string(config_id_) + ":" + kPolicyID + ":" + Key(m.child);
    EXPECT_EQ(d->StateString(addr, "id"), id);
    // Read from the fake and not from state, so this proves that the write arrived in the right
    // area under the right key.
    json held = Firewall()[m.area][Key(m.child)];
    EXPECT_EQ(held["action"], "deny");
    EXPECT_EQ(held["conditionException"], exception) << "the user's JSON sent as it stands";
    ExpectEmptyPlan(*d, created);
    // The same document in another key order and layout plans nothing.
    ExpectEmptyPlan(*d, cfg(m.child, "deny", spaced));

    // Update of the action with the condition exception dropped.
    const std::string updated = cfg(m.child, "alert", "");
    // The same driver is used on purpose: its state still has the exception, so this apply has to
    // go through an update.
    applied = d->Apply(updated);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    held = Firewall()[m.area][Key(m.child)];
    // Comparing the whole object also shows that conditionException is gone and was not left
    // behind empty.
    EXPECT_EQ(held, json({{"action", "alert"}}));
    ExpectEmptyPlan(*d, updated);
    // Made without a condition exception, and imported then, it stores the same.
    const std::string omitted = Config()
                                    .Resource(m.type, "x",
                                              {{"config_id", config_id_},
                                               {"security_policy_id", kPolicyID},
                                               {m.child_attr, m.child},
                                               {m.action_attr, "alert"}})
                                    .str();
    // A driver with its own state sees no resource yet, so this apply is a create on the same
    // platform, with the attribute missing from the configuration.
    auto made = NewDriver();
    ASSERT_TRUE(made->Apply(omitted).ok());
    auto plain = NewDriver();
    auto taken = plain->Import(omitted, addr, id);
    ASSERT_TRUE(taken.ok()) << taken.Report();
    // The full state values are compared as text, so any attribute that create and import store
    // differently fails here, such as an empty string on one side and a null on the other.
    EXPECT_EQ(plain->StateValue(addr)->DebugString(), made->StateValue(addr)->DebugString());

    // Another child replaces the resource: the old one is reset, the new one set.
    const std::string moved = cfg(m.other_child, "deny", exception.dump());
    // The plan is looked at on its own first, because the state after the apply could not tell a
    // replacement from an update in place.
    auto plan = d->Plan(moved);
    ASSERT_TRUE(plan.ok()) << plan.Report();
    const auto* change = plan.FindChange(addr);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->action, tfdriver::Action::kDeleteThenCreate);
    applied = d->Apply(moved);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    // The old child stays in the platform's data with the action none: a policy's rules and groups
    // are switched off by a destroy, not deleted.
    EXPECT_EQ(Firewall()[m.area][Key(m.child)], json({{"action", "none"}}));
    EXPECT_EQ(Firewall()[m.area][Key(m.other_child)]["action"], "deny");
    ExpectEmptyPlan(*d, moved);

    // A condition exception removed on the platform is drift the next plan puts back.
    api_->EditFirewall(config_id_, 1, kPolicyID, [&](json& f) { f[m.area][Key(m.other_child)].erase("conditionException"); });
    // The refresh takes in the change made on the platform. The missing exception is stored as an
    // empty string, which then differs from the document in the configuration.
    auto refreshed = d->Refresh(moved);
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    EXPECT_EQ(d->StateString(addr, "condition_exception"), "");
    plan = d->Plan(moved);
    ASSERT_TRUE(plan.ok()) << plan.Report();
    ASSERT_NE(plan.FindChange(addr), nullptr);
    // An exception that differs is put back in place; only a change of child, as tested above,
    // calls for a replacement.
    EXPECT_EQ(plan.FindChange(addr)->action, tfdriver::Action::kUpdate);
    applied = d->Apply(moved);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(Firewall()[m.area][Key(m.other_child)]["conditionException"], exception);

    // Import in its one ID form reads everything back.
    const std::string moved_id = std::to_string(config_id_) + ":" + kPolicyID + ":" + Key(m.other_child);
    // An empty state makes sure that the values checked next come from the platform and not from
    // the earlier applies.
    auto fresh = NewDriver();
    auto imported = fresh->Import(moved, addr, moved_id);
    ASSERT_TRUE(imported.ok()) << imported.Report();
    EXPECT_EQ(fresh->StateString(addr, m.action_attr), "deny");
    ExpectEmptyPlan(*fresh, moved);
    // This ID lacks its third part, the child, so the import must fail and tell the user the
    // expected form.
    auto bad = NewDriver()->Import(moved, addr, std::to_string(config_id_) + ":" + kPolicyID);
    EXPECT_TRUE(bad.HasError("should be of form")) << bad.Report();

    // Destroy resets the child: action none, no condition exception.
    auto destroyed = d->Destroy(moved);
    // The last apply left this child with deny and an exception, so the reset below cannot have
    // been true already.
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_EQ(Firewall()[m.area][Key(m.other_child)], json({{"action", "none"}}));
    const auto resets = Bodies("PUT", "/" + m.path + "/" + Key(m.other_child) + "/action-condition-exception");
    // The list must have an entry before back() is called on it, which is why this check is an
    // ASSERT and not an EXPECT.
    ASSERT_FALSE(resets.empty());
    // Earlier writes of the same child are in the list as well, so only the last body, the one
    // sent by the destroy, is judged.
    EXPECT_EQ(resets.back(), json({{"action", "none"}})) << "only the action travels";
  }
  ExpectSigned();
}

// An attack group's condition that leaves out its flags: the read stores them false, which is
// what the configuration means, so nothing is planned; a changed value still is.
TEST_P(WAFE2E, AGroupConditionWithoutItsFlagsPlansNothing) {
  for (const Member& m : Members()) {
    // Only the two attack group rows are tried here; the rule rows are skipped.
    if (m.child_attr != "attack_group") continue;
    SCOPED_TRACE(m.type);
    const std::string addr = m.type + ".x";
    auto cfg = [&](const std::string& host) {
      // The innermost braces make a list with one host, and the ones around the condition make a
      // list with one condition. No positiveMatch is written, which is the point of the test.
      const json exception = {
          {"advancedExceptions", {{"conditions", {{{"type", "hostMatch"}, {"hosts", {host}}}}}}}};
      return Config()
          .Resource(m.type, "x",
                    {{"config_id", config_id_},
                     {"security_policy_id", kPolicyID},
                     {m.child_attr, m.child},
                     {m.action_attr, "deny"},
                     {"condition_exception", exception.dump()}})
          .str();
    };
    auto d = NewDriver();
    auto applied = d->Apply(cfg("a.example.com"));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    // A read stores the platform's form, with the flag it fills in.
    ASSERT_TRUE(d->Refresh(cfg("a.example.com")).ok());
    // The state now holds a member the configuration never wrote, so the empty plan that follows
    // depends on a missing flag and a false one being treated as equal.
    const json held = json::parse(d->StateString(addr, "condition_exception"));
    EXPECT_EQ(held["advancedExceptions"]["conditions"][0]["positiveMatch"], false) << held;
    ExpectEmptyPlan(*d, cfg("a.example.com"));

    // The counterpart to the empty plan: with only the host changed from a to b, the comparison
    // must still see a difference. This shows that it ignores the flag and not the whole
    // condition.
    auto changed = d->Apply(cfg("b.example.com"));
    ASSERT_TRUE(changed.ok()) << changed.Report();
    // The action is checked on the result of the apply, so no separate plan is needed to see that
    // the resource was updated in place.
    ExpectAction(changed, addr, tfdriver::Action::kUpdate);
    EXPECT_EQ(Firewall()[m.area][Key(m.child)]["conditionException"]["advancedExceptions"]["conditions"][0]
                        ["hosts"],
              json({"b.example.com"}));
    ExpectEmptyPlan(*d, cfg("b.example.com"));
  }
  ExpectSigned();
}

// A member the platform's record of a condition exception lacks is not imported, and a flag it
// always holds is imported false: both as the page says, and the plan after the import is empty.
TEST_P(WAFE2E, AnImportedConditionExceptionIsTheRecordsForm) {
  // The first row, tivrak_appsec_rule, stands for the family here; the test does not loop over the
  // others.
  const Member& m = Members().front();
  const std::string addr = m.type + ".x";
  // The selector is the member that does not come back. The expected document below has no
  // selector but does have valueWildcard as false, which is not written here.
  const json entry = {{"selector", "REQUEST_HEADERS"}, {"values", {"x"}}};
  const json written = {{"advancedExceptions", {{"headerCookieOrParamValues", {entry}}}}};
  const std::string cfg = Config()
                              .Resource(m.type, "x",
                                        {{"config_id", config_id_},
                                         {"security_policy_id", kPolicyID},
                                         {m.child_attr, m.child},
                                         {m.action_attr, "deny"},
                                         {"condition_exception", written.dump()}})
                              .str();
  // This driver only puts the rule on the platform. Its state goes away with it, so the import
  // below starts from nothing.
  ASSERT_TRUE(NewDriver()->Apply(cfg).ok());
  auto d = NewDriver();
  auto imported = d->Import(cfg, addr, std::to_string(config_id_) + ":" + kPolicyID + ":" + Key(m.child));
  ASSERT_TRUE(imported.ok()) << imported.Report();
  // Both sides are parsed JSON, so the layout and key order of the stored text play no part.
  EXPECT_EQ(json::parse(d->StateString(addr, "condition_exception")),
            json({{"advancedExceptions",
                   {{"headerCookieOrParamValues", {{{"valueWildcard", false}, {"values", {"x"}}}}}}}}));
  // State and configuration now differ in two members, the lost selector and the added flag, and
  // neither may show up as a change.
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// Uses the clone counter to show how early the refusal comes. Eight configurations, four types
// with a known and an unknown configuration ID, are planned and validated without a single clone;
// then one accepted write shows that the counter does move.
TEST_P(WAFE2E, NoneWithAConditionExceptionIsRefusedBeforeAnythingIsCloned) {
  // With version 1 live, a write needs a new version, so a write that got too far would show up as
  // a clone.
  api_->SetLive(config_id_, 1, "STAGING");
  // Every member refuses the pair at plan, also while its configuration's ID is still unknown,
  // and again when it would write, before the editable version is looked up, so the live version
  // is not cloned for nothing.
  struct Case {
    // The rows carry their own attribute names and expected text and do not use the member table,
    // since the message is not the same for each type.
    const char* type;
    const char* child;
    json child_id;
    const char* action;
    // Compared with the reported errors as it stands, so rewording a message in the provider means
    // changing it here too.
    const char* error;
  };
  // The first row's message names its attributes in backticks; the other three share one wording.
  const Case cases[] = {
      {"tivrak_appsec_rule", "rule_id", 950002, "rule_action",
       "`rule_action` cannot be 'none' if non-empty `condition_exception` is supplied"},
      {"tivrak_appsec_eval_rule", "rule_id", 950002, "rule_action",
       "action cannot be 'none' if non-empty condition/exception is supplied"},
      {"tivrak_appsec_attack_group", "attack_group", "SQL", "attack_group_action",
       "action cannot be 'none' if non-empty condition/exception is supplied"},
      {"tivrak_appsec_eval_group", "attack_group", "SQL", "attack_group_action",
       "action cannot be 'none' if non-empty condition/exception is supplied"},
  };
  for (const Case& c : cases) {
    // The second value refers to a configuration that is still to be created, so its ID is unknown
    // while planning. The refusal must not depend on that ID.
    for (const json& config : {json(config_id_), json("${tivrak_appsec_configuration.new.config_id}")}) {
      SCOPED_TRACE(std::string(c.type) + " " + config.dump());
      // The configuration resource is written in both rounds, although only the second refers to
      // it, so the two differ in config_id alone. The exception "{}" counts as non-empty: it is an
      // empty object, not an empty string.
      const std::string cfg =
          Config()
              .Resource("tivrak_appsec_configuration", "new",
                        {{"name", "new"}, {"description", "new"}, {"contract_id", "C-1"}, {"group_id", "grp_12345"},
                         {"host_names", {"a.example.com"}}})
              .Resource(c.type, "x",
                        {{"config_id", config},
                         {"security_policy_id", kPolicyID},
                         {c.child, c.child_id},
                         {c.action, "none"},
                         {"condition_exception", "{}"}})
              .str();
      auto planned = NewDriver()->Plan(cfg);
      EXPECT_TRUE(planned.HasError(c.error)) << planned.Report();
      // Written in the configuration, the pair is refused while Terraform validates it.
      auto validated = NewDriver()->Validate(cfg);
      EXPECT_TRUE(validated.HasError(c.error)) << validated.Report();
    }
  }
  // Checked after the loop, so one number covers all eight rounds.
  EXPECT_EQ(api_->Clones(), 0u);
  // An unknown action is a separate check: there is no condition exception here, and the word
  // "block" alone is what gets refused.
  auto wrong = NewDriver()->Plan(Config()
                                     .Resource("tivrak_appsec_eval_group", "g",
                                               {{"config_id", config_id_},
                                                {"security_policy_id", kPolicyID},
                                                {"attack_group", "SQL"},
                                                {"attack_group_action", "block"}})
                                     .str());
  EXPECT_TRUE(wrong.HasError("may only contain alert, deny, deny_custom_{custom_deny_id}, none")) << wrong.Report();
  // A write after the version went live goes to a clone.
  auto d = NewDriver();
  const std::string cfg = Config()
                              .Resource("tivrak_appsec_attack_group", "g",
                                        {{"config_id", config_id_},
                                         {"security_policy_id", kPolicyID},
                                         {"attack_group", "SQL"},
                                         {"attack_group_action", "alert"}})
                              .str();
  // The first write in this test that is allowed to reach the platform.
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->Clones(), 1u);
  // Firewall() looks at the latest version, which is now the clone, so the change is found there.
  EXPECT_EQ(Firewall()["groups"]["SQL"]["action"], "alert");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// A rule's action may be left out of an update (the stored one stays), but a create needs one:
// left out or written null, it is refused at plan, naming it, before a version is cloned.
TEST_P(WAFE2E, ARuleCreatedWithoutItsActionIsRefusedAtPlan) {
  // As the version is live, a create that reached the write would have to clone it; the zero count
  // at the end rules that out.
  api_->SetLive(config_id_, 1, "STAGING");
  // Two rounds: the first leaves the attribute out of the configuration, the second writes it as
  // null. Both must give the same error.
  for (const bool written_null : {false, true}) {
    SCOPED_TRACE(written_null ? "written null" : "left out");
    json rule = {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"rule_id", 950002}};
    // Assigning nullptr keeps the key with a JSON null, unlike the first round, where the key is
    // missing altogether.
    if (written_null) rule["rule_action"] = nullptr;
    auto planned = NewDriver()->Plan(Config().Resource("tivrak_appsec_rule", "r", rule).str());
    const auto errors = planned.Errors();
    // Exactly one error is expected, so the schema and the resource's own check must not both
    // complain. The ASSERT also protects the access to errors[0] below.
    ASSERT_EQ(errors.size(), 1u) << planned.Report();
    EXPECT_EQ(errors[0].summary, "value not found: rule_action");
    // The path is optional, so it has to be tested before it is dereferenced on the next line.
    ASSERT_TRUE(errors[0].path.has_value()) << errors[0].ToString();
    EXPECT_EQ(errors[0].path->ToString(), "rule_action");
  }
  EXPECT_EQ(api_->Clones(), 0u);
}

// Covers a rule that vanishes outside the provider. The refresh must succeed, warn and drop the
// resource from state, so that the entry does not block later runs with an error.
TEST_P(WAFE2E, ARuleGoneOnThePlatformLeavesStateWithAWarning) {
  auto d = NewDriver();
  const std::string cfg = Config()
                              .Resource("tivrak_appsec_rule", "r",
                                        {{"config_id", config_id_},
                                         {"security_policy_id", kPolicyID},
                                         {"rule_id", 3000},
                                         {"rule_action", "deny"}})
                              .str();
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Removes the whole entry, not just its action. The fake keys rules by text, hence "3000" in
  // quotes although rule_id is a number above.
  api_->EditFirewall(config_id_, 1, kPolicyID, [](json& f) { f["rules"].erase("3000"); });
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  bool warned = false;
  // The other warnings are passed over; it is enough that one of them has this summary.
  for (const auto& w : refreshed.Warnings()) warned = warned || w.summary == "Rule not found";
  EXPECT_TRUE(warned) << refreshed.Report();
  // No value at the address means that the resource has left the state, so a later plan would
  // create it anew.
  EXPECT_FALSE(d->StateValue("tivrak_appsec_rule.r").has_value());
}

// Many resources of one configuration are applied in a single run while its version is live. Each
// of them needs an editable version, and they must end up sharing one clone and not make one each,
// which would spread the changes over several versions.
TEST_P(WAFE2E, TenMembersAtOnceShareTheEditableVersion) {
  // Makes version 1 read-only for the writers, so that the first of them forces a clone.
  api_->SetLive(config_id_, 1, "PRODUCTION");
  Config c;
  int n = 0;
  for (const Member& m : Members()) {
    // Four rows with two children each give the resources m0 to m7; n keeps their names apart.
    for (const json& child : {m.child, m.other_child}) {
      c.Resource(m.type, "m" + std::to_string(n++),
                 {{"config_id", config_id_},
                  {"security_policy_id", kPolicyID},
                  {m.child_attr, child},
                  {m.action_attr, "alert"}});
    }
  }
  // Rule 699989 and the group CMD below are not among the children these two types get from the
  // table, so no two resources manage the same entry. They bring the count from eight to ten.
  c.Resource("tivrak_appsec_rule", "m8", {{"config_id", config_id_}, {"security_policy_id", kPolicyID},
                                         {"rule_id", 699989}, {"rule_action", "deny"}});
  c.Resource("tivrak_appsec_attack_group", "m9", {{"config_id", config_id_}, {"security_policy_id", kPolicyID},
                                                 {"attack_group", "CMD"}, {"attack_group_action", "deny"}});
  const std::string cfg = c.str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // Whichever resource writes first, the count must be 1 once all of them are done.
  EXPECT_EQ(api_->Clones(), 1u) << "one clone for ten writers";
  const json f = Firewall();
  // One entry written with deny and one with alert are picked out, from different areas, to show
  // that writes made side by side did not overwrite each other in the shared version.
  EXPECT_EQ(f["rules"]["699989"]["action"], "deny");
  EXPECT_EQ(f["evalGroups"]["CMD"]["action"], "alert");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// Runs the firewall mode and its protection switch together, since both belong to one policy.
// Their ends differ: destroying the mode sends nothing, while destroying the protection writes
// false.
TEST_P(WAFE2E, ModeAndProtection) {
  const std::string ref = std::to_string(config_id_);
  // Both resources always appear together, so one apply changes the mode and the switch at the
  // same time.
  auto cfg = [&](const std::string& mode, bool enabled) {
    return Config()
        .Resource("tivrak_appsec_waf_mode", "m",
                  {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"mode", mode}})
        .Resource("tivrak_appsec_waf_protection", "p",
                  {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"enabled", enabled}})
        .str();
  };
  // The mode is checked against a fixed list at plan, before this test has written anything.
  auto refused = NewDriver()->Plan(cfg("vtq", true));
  EXPECT_TRUE(refused.HasError("expected mode to be one of")) << refused.Report();

  auto d = NewDriver();
  // Starts with the switch off, because a false value is easily lost as a default when a request
  // is put together; the check of the body below needs it to be sent.
  const std::string created = cfg("UKW_AUTO", false);
  auto applied = d->Apply(created);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // These resources have one instance per policy, so the ID has two parts and no child.
  EXPECT_EQ(d->StateString("tivrak_appsec_waf_mode.m", "id"), ref + ":" + kPolicyID);
  // A computed attribute: the configuration sets only the mode, and the rest is read back from the
  // platform.
  EXPECT_EQ(d->StateString("tivrak_appsec_waf_mode.m", "current_ruleset"), "ASE_Beta 3.1 (2026-01-01)");
  EXPECT_EQ(d->StateString("tivrak_appsec_waf_mode.m", "eval_ruleset"), "") << "absent: empty";
  EXPECT_EQ(Firewall()["mode"]["mode"], "UKW_AUTO");
  EXPECT_EQ(Bodies("PUT", "/protections").back(), json({{"applyApplicationLayerControls", false}}))
      << "false is sent, alone";
  // The protections table renders, with every switch.
  const std::string table = d->StateString("tivrak_appsec_waf_protection.p", "output_text");
  // The table is searched for pieces instead of being compared whole, so column widths and the
  // other switches can change without failing the test.
  EXPECT_NE(table.find("APPLICATIONLAYERCONTROLS"), std::string::npos) << table;
  EXPECT_NE(table.find("| false "), std::string::npos) << table;
  ExpectEmptyPlan(*d, created);

  // Both values change, the mode to HDQ and the switch from false to true. The later check of the
  // destroy relies on the switch being on here.
  const std::string updated = cfg("HDQ", true);
  applied = d->Apply(updated);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Firewall()["mode"]["mode"], "HDQ");
  EXPECT_EQ(d->StateAttr("tivrak_appsec_waf_protection.p", "enabled")->DebugString(), "true");
  ExpectEmptyPlan(*d, updated);

  // Both imports go into one driver, so its state holds the two resources and a single plan can be
  // checked for the whole configuration.
  auto fresh = NewDriver();
  ASSERT_TRUE(fresh->Import(updated, "tivrak_appsec_waf_mode.m", ref + ":" + kPolicyID).ok());
  auto imported = fresh->Import(updated, "tivrak_appsec_waf_protection.p", ref + ":" + kPolicyID);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*fresh, updated);
  // The first part must be a number; "x" is not, so the import fails before a configuration could
  // be found.
  auto bad = NewDriver()->Import(updated, "tivrak_appsec_waf_mode.m", "x:" + std::string(kPolicyID));
  EXPECT_FALSE(bad.ok());

  // Moving to another policy is refused, not planned.
  auto moved = d->Plan(Config()
                           .Resource("tivrak_appsec_waf_mode", "m",
                                     {{"config_id", config_id_}, {"security_policy_id", "OTHER"}, {"mode", "HDQ"}})
                           .str());
  EXPECT_TRUE(moved.HasError("differs from resource ID's value")) << moved.Report();

  // Counted before the destroy, because the earlier applies have already written the mode and only
  // new writes matter.
  const size_t mode_writes = Bodies("PUT", "/mode").size();
  auto destroyed = d->Destroy(updated);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Bodies("PUT", "/mode").size(), mode_writes) << "destroy leaves the mode";
  // The update left the switch on, so a last body with false can only come from the destroy.
  EXPECT_EQ(Bodies("PUT", "/protections").back(), json({{"applyApplicationLayerControls", false}}));
  ExpectSigned();
}

// Seeds the fake with known actions and exceptions and then reads four kinds of listing with and
// without a filter, plus the mode. What is compared is which attributes each query fills in and
// which it leaves null.
TEST_P(WAFE2E, DataSourcesWithTheirFilters) {
  // The edit is made on the fake directly, so the data sources are tested without depending on the
  // resources' writes.
  api_->EditFirewall(config_id_, 1, kPolicyID, [](json& f) {
    // Only advancedExceptions is set, so exactly one of the rule's three flags in the table below
    // is True.
    f["rules"]["950002"] = {{"action", "deny"}, {"conditionException", {{"advancedExceptions", {{"conditionOperator", "AND"}}}}}};
    f["groups"]["SQL"]["conditionException"] = kGroupException;
    f["mode"]["mode"] = "UKW_MANUAL";
  });
  // Two queries are meant to find nothing: rule 1, which the policy does not have, and the group
  // "sql", which differs from SQL in case.
  const std::string cfg =
      Config()
          .Data("tivrak_appsec_rules", "all", {{"config_id", config_id_}, {"security_policy_id", kPolicyID}})
          .Data("tivrak_appsec_rules", "one",
                {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"rule_id", 950002}})
          .Data("tivrak_appsec_rules", "none",
                {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"rule_id", 1}})
          .Data("tivrak_appsec_eval_rules", "one",
                {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"rule_id", 3000}})
          .Data("tivrak_appsec_attack_groups", "all", {{"config_id", config_id_}, {"security_policy_id", kPolicyID}})
          .Data("tivrak_appsec_attack_groups", "sql",
                {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"attack_group", "SQL"}})
          .Data("tivrak_appsec_attack_groups", "lower",
                {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"attack_group", "sql"}})
          .Data("tivrak_appsec_eval_groups", "all", {{"config_id", config_id_}, {"security_policy_id", kPolicyID}})
          .Data("tivrak_appsec_eval_groups", "xss",
                {{"config_id", config_id_}, {"security_policy_id", kPolicyID}, {"attack_group", "XSS"}})
          .Data("tivrak_appsec_waf_mode", "m", {{"config_id", config_id_}, {"security_policy_id", kPolicyID}})
          .str();
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  auto attr = [&](const std::string& addr, const std::string& name) { return d->StateString("data." + addr, name); };
  // An attribute that is missing and one that is present but null both count as null here, as
  // either means that the query gave no value.
  auto null = [&](const std::string& addr, const std::string& name) {
    auto v = d->StateAttr("data." + addr, name);
    return !v || v->IsNull();
  };
  // Several rules: the table alone, in the adaptive mode's five columns.
  EXPECT_TRUE(null("tivrak_appsec_rules.all", "rule_action"));
  EXPECT_TRUE(null("tivrak_appsec_rules.all", "json"));
  const std::string table = attr("tivrak_appsec_rules.all", "output_text");
  EXPECT_NE(table.find("ADVANCED EXCEPTIONS"), std::string::npos) << table;
  // The three flags follow the action. The last is True because of the advanced exception seeded
  // above, and the first two are False.
  EXPECT_NE(table.find("| 950002 | deny   | False      | False      | True "), std::string::npos) << table;
  // One rule: its action, condition exception and the listing's JSON.
  EXPECT_EQ(attr("tivrak_appsec_rules.one", "rule_action"), "deny");
  EXPECT_EQ(json::parse(attr("tivrak_appsec_rules.one", "condition_exception")),
            json::parse(R"({"advancedExceptions": {"conditionOperator": "AND"}})"));
  // The one-rule query keeps the shape of a listing, an object with an array, so the rule is found
  // at index 0.
  EXPECT_EQ(json::parse(attr("tivrak_appsec_rules.one", "json"))["ruleActions"][0]["id"], 950002);
  // A rule that is not there is no error for this data source: the apply above succeeded and the
  // action is simply null.
  EXPECT_TRUE(null("tivrak_appsec_rules.none", "rule_action"));
  EXPECT_EQ(attr("tivrak_appsec_eval_rules.one", "eval_rule_action"), "alert");
  EXPECT_EQ(attr("tivrak_appsec_eval_rules.one", "condition_exception"), "null") << "none held";
  // One entry shows that the rule_id filter was applied to the JSON and not only to the action.
  EXPECT_EQ(json::parse(attr("tivrak_appsec_eval_rules.one", "json"))["evalRuleActions"].size(), 1u);
  // Attack groups: JSON whatever the count; names compared exactly.
  EXPECT_EQ(json::parse(attr("tivrak_appsec_attack_groups.all", "json"))["attackGroupActions"].size(), 3u);
  // With several groups there is no single action to give, so the attribute stays null although
  // the JSON is filled.
  EXPECT_TRUE(null("tivrak_appsec_attack_groups.all", "attack_group_action"));
  EXPECT_EQ(attr("tivrak_appsec_attack_groups.sql", "attack_group_action"), "deny");
  EXPECT_EQ(json::parse(attr("tivrak_appsec_attack_groups.sql", "condition_exception")), kGroupException);
  // The seeded group exception has an "exception" member and nothing advanced, which gives True
  // and then False.
  EXPECT_NE(attr("tivrak_appsec_attack_groups.sql", "output_text").find("| SQL     | deny   | True       | False "), std::string::npos)
      << attr("tivrak_appsec_attack_groups.sql", "output_text");
  // A group filter without a match gives an empty JSON object, while the action stays null.
  EXPECT_EQ(attr("tivrak_appsec_attack_groups.lower", "json"), "{}");
  EXPECT_TRUE(null("tivrak_appsec_attack_groups.lower", "attack_group_action"));
  EXPECT_TRUE(null("tivrak_appsec_eval_groups.all", "json")) << "eval groups: JSON only for one group";
  EXPECT_EQ(attr("tivrak_appsec_eval_groups.xss", "attack_group_action"), "deny");
  EXPECT_EQ(attr("tivrak_appsec_waf_mode.m", "mode"), "UKW_MANUAL");
  // The data source uses the configuration alone as its ID, unlike the resource of the same name,
  // whose ID also has the policy.
  EXPECT_EQ(attr("tivrak_appsec_waf_mode.m", "id"), std::to_string(config_id_));
  EXPECT_EQ(json::parse(attr("tivrak_appsec_waf_mode.m", "json"))["mode"], "UKW_MANUAL");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// ---- the composite ruleset ----

json RulesetBody(int64_t config_id, json rules, json groups = nullptr) {
  // Writes a ruleset's attributes as JSON. A null for rules or groups leaves the attribute out
  // altogether, while an empty array would still be written, so a caller can test a ruleset with
  // only one of the two sets.
  json body = {{"config_id", config_id}, {"security_policy_id", kPolicyID}};
  if (!rules.is_null()) body["rules"] = std::move(rules);
  if (!groups.is_null()) body["attack_groups"] = std::move(groups);
  return body;
}

// Follows one ruleset from create to destroy and counts the PATCH requests on the way. The rules
// it holds the resource to are that only entries that differ are sent, that entries dropped from
// the configuration are set to none, and that entries never listed are left alone.
TEST_P(WAFE2E, RulesetLifecycle) {
  const std::string addr = "tivrak_appsec_waf_ruleset.r";
  auto cfg = [&](json rules, json groups) {
    return Config().Resource("tivrak_appsec_waf_ruleset", "r", RulesetBody(config_id_, rules, groups)).str();
  };
  // The second rule has no condition exception, so one apply covers an entry with and one without
  // it.
  const json rules = {{{"rule_id", 950002}, {"rule_action", "deny"}, {"condition_exception", kException.dump()}},
                      {{"rule_id", 3000}, {"rule_action", "alert"}}};
  const json groups = {{{"attack_group", "SQL"}, {"attack_group_action", "alert"},
                        {"condition_exception", kGroupException.dump()}}};
  auto d = NewDriver();
  const std::string created = cfg(rules, groups);
  auto applied = d->Apply(created);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // A copy of the firewall at this moment; it is fetched again after the destroy.
  json f = Firewall();
  EXPECT_EQ(f["rules"]["950002"], json({{"action", "deny"}, {"conditionException", kException}}));
  EXPECT_EQ(f["rules"]["3000"], json({{"action", "alert"}, {"conditionException", json::object()}}))
      << "an entry without a condition exception is sent with an empty one";
  EXPECT_EQ(f["groups"]["SQL"]["conditionException"], kGroupException);
  EXPECT_EQ(f["rules"]["699989"]["action"], "alert") << "entries not listed are not touched";
  ExpectEmptyPlan(*d, created);
  // The same documents in another key order and layout plan nothing.
  json spaced_rules = rules, spaced_groups = groups;
  spaced_rules[0]["condition_exception"] = kExceptionSpaced;
  spaced_groups[0]["condition_exception"] = kGroupExceptionSpaced;
  ExpectEmptyPlan(*d, cfg(spaced_rules, spaced_groups));

  // One rule changed, one removed: one request with the change and the reset.
  const size_t before = Bodies("PATCH", "/web-application-firewall/ruleset").size();
  // Built as an array of one entry by name, so 950002 stays and 3000 is dropped. Only the action
  // of the entry kept is then changed.
  json changed = json::array({rules[0]});
  changed[0]["rule_action"] = "alert";
  const std::string updated = cfg(changed, groups);
  applied = d->Apply(updated);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  const auto patches = Bodies("PATCH", "/web-application-firewall/ruleset");
  ASSERT_EQ(patches.size(), before + 1);
  // The changed rule travels with its whole exception, although only its action is new. The
  // dropped rule follows as none, without a conditionException member.
  EXPECT_EQ(patches.back()["rules"], json::parse(R"([{"ruleId": 950002, "action": "alert",
      "conditionException": {"exception": {"headerCookieOrParamValues": ["x", "y"]}}},
      {"ruleId": 3000, "action": "none"}])"));
  EXPECT_FALSE(patches.back().contains("attackGroups")) << "the unchanged group is not sent";
  EXPECT_EQ(Firewall()["rules"]["3000"], json({{"action", "none"}}));
  ExpectEmptyPlan(*d, updated);

  // A rule the ruleset lacks is refused before anything is sent.
  json extra = changed;
  // Rule 123 is not among the rules the fake holds, so the ruleset cannot set it.
  extra.push_back({{"rule_id", 123}, {"rule_action", "deny"}});
  auto refused = d->Apply(cfg(extra, groups));
  EXPECT_TRUE(refused.HasError("Rule 123 does not exist in the WAF ruleset")) << refused.Report();
  // Still one more than before the update: the refused apply sent nothing, not even the entries
  // that were fine.
  EXPECT_EQ(Bodies("PATCH", "/web-application-firewall/ruleset").size(), before + 1);

  // Import takes every entry that is not "none".
  auto fresh = NewDriver();
  auto imported = fresh->Import(updated, addr, std::to_string(config_id_) + ":" + kPolicyID);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  auto listed = fresh->StateAttr(addr, "rules");
  // Checked first because the optional is dereferenced on the next line.
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->Elements().size(), 3u) << "950002 now alert and two untouched rules; 3000 is none";
  // The configuration that lists only what it changed would set the others to `none`; one that
  // lists every imported entry as stored plans nothing.
  // Those it would set to `none` are named in a warning, as a resource of one rule or group may
  // manage them; the listed ones are not.
  auto fewer = fresh->Plan(updated);
  ASSERT_NE(fewer.FindChange(addr), nullptr) << fewer.Report();
  EXPECT_EQ(fewer.FindChange(addr)->action, tfdriver::Action::kUpdate);
  std::string warned;
  // The details of all warnings with this summary are joined, so the search works however they are
  // divided up.
  for (const auto& w : fewer.Warnings()) {
    if (w.summary == "WAF ruleset entries set to none") warned += w.detail;
  }
  // The expected text has the rules in rising order, 699989 before 950006, and the groups by name,
  // so the order is part of what is tested.
  EXPECT_NE(warned.find("sets rules 699989, 950006 and attack groups CMD, XSS to `none`"), std::string::npos)
      << fewer.Report();
  EXPECT_NE(warned.find("`tivrak_appsec_rule`"), std::string::npos) << warned;
  EXPECT_EQ(warned.find("950002"), std::string::npos) << warned;
  // Turns the imported state back into configuration entries, for rules or for groups depending on
  // the names passed in.
  const auto entries = [&](const char* set, const char* id, const char* action) {
    json out = json::array();
    const std::optional<tivrak::tfplugin::value::Value> stored = fresh->StateAttr(addr, set);
    for (const auto& e : stored->Elements()) {
      // The identifier goes through its debug text and the JSON parser, so one line serves both
      // sets: a rule's number stays a number and a group's quoted name becomes a string.
      json entry = {{id, json::parse(e.GetAttr(id).DebugString())}, {action, e.GetAttr(action).AsString()}};
      // A null exception is left out of the entry, as a user without one would write it; AsString
      // is called only on a value that is there.
      if (!e.GetAttr("condition_exception").IsNull()) {
        entry["condition_exception"] = e.GetAttr("condition_exception").AsString();
      }
      out.push_back(std::move(entry));
    }
    return out;
  };
  // With each imported entry listed as stored, nothing is left to be set to none and the plan is
  // empty.
  ExpectEmptyPlan(*fresh, cfg(entries("rules", "rule_id", "rule_action"),
                              entries("attack_groups", "attack_group", "attack_group_action")));
  // The colon is there but the policy after it is empty, which gives an error about the policy and
  // not about the form of the ID.
  auto bad = NewDriver()->Import(updated, addr, std::to_string(config_id_) + ":");
  EXPECT_TRUE(bad.HasError("invalid security policy id ''")) << bad.Report();

  // Uses the first driver, whose state lists only 950002 and SQL. Those two are reset, while
  // 699989 keeps its alert, since this resource never managed it.
  auto destroyed = d->Destroy(updated);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  f = Firewall();
  EXPECT_EQ(f["rules"]["950002"], json({{"action", "none"}}));
  EXPECT_EQ(f["groups"]["SQL"], json({{"action", "none"}}));
  EXPECT_EQ(f["rules"]["699989"]["action"], "alert");
  ExpectSigned();
}

// Puts several mistakes into one configuration and expects them all in one plan, so that a user
// can correct them together. The groups are held back until the rules pass, so a second plan
// without rules is needed to reach them.
TEST_P(WAFE2E, RulesetChecksEveryEntryBeforeThePlan) {
  // The first two entries share an ID; the third has both an empty exception and the action none;
  // the fourth has a capital letter in its action and an unknown member in its exception.
  const json rules = {{{"rule_id", 950002}, {"rule_action", "deny"}},
                      {{"rule_id", 950002}, {"rule_action", "alert"}},
                      {{"rule_id", 3000}, {"rule_action", "none"}, {"condition_exception", "{}"}},
                      {{"rule_id", 950006}, {"rule_action", "Deny"},
                       {"condition_exception", R"({"exception": {"madeUp": []}})"}}};
  const json groups = {{{"attack_group", "SQL"}, {"attack_group_action", "block"}}};
  auto plan = NewDriver()->Plan(
      Config().Resource("tivrak_appsec_waf_ruleset", "r", RulesetBody(config_id_, rules, groups)).str());
  ASSERT_FALSE(plan.ok());
  std::string detail;
  // Only errors with this summary are collected; the complete report is printed when a text is
  // missing.
  for (const auto& e : plan.Errors()) {
    if (e.summary == "Invalid configuration attribute") detail += e.detail + "\n";
  }
  // The texts are searched for one by one, so their order in the report does not matter.
  for (const char* want : {"duplicate rule_id 950002 found at indices", "Each rule_id must be unique",
                           "condition_exception cannot be empty or an empty object",
                           "condition exceptions cannot be applied when action is 'none'",
                           "invalid rule_action 'Deny'", "json: unknown field \"madeUp\""}) {
    EXPECT_NE(detail.find(want), std::string::npos) << want << "\n" << plan.Report();
  }
  EXPECT_EQ(detail.find("attack_group"), std::string::npos) << "the groups are judged once the rules pass";
  // Passing null leaves the rules out, so the checks go straight to the groups. The message gives
  // the position in the list, here 0.
  auto groups_only = NewDriver()->Plan(
      Config().Resource("tivrak_appsec_waf_ruleset", "r", RulesetBody(config_id_, nullptr, groups)).str());
  EXPECT_TRUE(groups_only.HasError("attack_group[0]: invalid attack_group_action 'block'")) << groups_only.Report();
}

// Shows that the size of an update follows the size of the change: with 500 rules listed and one
// altered, the request has one rule in it.
TEST_P(WAFE2E, ARulesetOf500EntriesChangedInOnePlaceSendsOneChange) {
  // The rules must exist on the platform first, since a ruleset naming an unknown rule is refused.
  api_->EditFirewall(config_id_, 1, kPolicyID, [](json& f) {
    for (int i = 0; i < 500; ++i) f["rules"][std::to_string(100000 + i)] = {{"action", "alert"}};
  });
  json rules = json::array();
  // IDs run from 100000 to 100499. Odd positions get deny and even ones alert, so the first apply
  // already differs from the seeded data, which is alert throughout.
  for (int i = 0; i < 500; ++i) rules.push_back({{"rule_id", 100000 + i}, {"rule_action", i % 2 ? "deny" : "alert"}});
  // The lambda refers to rules itself, so each call writes the list as it is at that time,
  // including the later change to entry 250.
  auto cfg = [&] {
    return Config().Resource("tivrak_appsec_waf_ruleset", "r", RulesetBody(config_id_, rules)).str();
  };
  auto d = NewDriver();
  auto applied = d->Apply(cfg());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, cfg());
  // Position 250 is even, so its action was alert and deny is a real change. Its ID is 100000 +
  // 250 = 100250, the one expected in the request.
  rules[250]["rule_action"] = "deny";
  rules[250]["condition_exception"] = kException.dump();
  const size_t before = Bodies("PATCH", "/web-application-firewall/ruleset").size();
  applied = d->Apply(cfg());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  const auto patches = Bodies("PATCH", "/web-application-firewall/ruleset");
  // One request, and its rules are compared as a whole array below, so a second entry sent without
  // need would fail the test.
  ASSERT_EQ(patches.size(), before + 1);
  EXPECT_EQ(patches.back()["rules"],
            json::array({{{"ruleId", 100250}, {"action", "deny"}, {"conditionException", kException}}}));
  ExpectEmptyPlan(*d, cfg());
  ExpectSigned();
}

// Checks that the ruleset data source lists rules by number and groups by name, and how it writes
// a condition exception out as text.
TEST_P(WAFE2E, RulesetDataSourceListsEverythingInOrder) {
  api_->EditFirewall(config_id_, 1, kPolicyID, [](json& f) {
    // The seven-digit ID tells the two orders apart: sorted as text, 1000000 would come before
    // 3000, but as a number it comes last.
    f["rules"]["1000000"] = {{"action", "deny"}, {"conditionException", {{"conditions", {{{"type", "ipMatch"}, {"ips", {"1.2.3.4"}}}}}}}};
  });
  const std::string cfg = Config()
                              .Data("tivrak_appsec_waf_ruleset", "all",
                                    {{"config_id", config_id_}, {"security_policy_id", kPolicyID}})
                              .str();
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  const std::string addr = "data.tivrak_appsec_waf_ruleset.all";
  std::vector<std::string> ids;
  const auto listed = d->StateAttr(addr, "rules");
  ASSERT_TRUE(listed.has_value());
  // The IDs are taken as text only for the comparison; their order is the one the data source
  // gave.
  for (const auto& r : listed->Elements()) ids.push_back(r.GetAttr("rule_id").DebugString());
  EXPECT_EQ(ids, (std::vector<std::string>{"3000", "699989", "950002", "950006", "1000000"}));
  // A rule without an exception gives the four letters null as a string, not a null attribute.
  EXPECT_EQ(listed->Elements()[0].GetAttr("condition_exception").AsString(), "null");
  // Position 4 is rule 1000000, the last in the order checked above and the one seeded with a
  // condition.
  const std::string shown = listed->Elements()[4].GetAttr("condition_exception").AsString();
  // The line breaks and the two spaces are part of what is expected: the text is laid out for
  // reading and not on one line.
  EXPECT_NE(shown.find("\n  \"conditions\": [\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\"positiveMatch\": false"), std::string::npos) << "present even when false: " << shown;
  const auto groups = d->StateAttr(addr, "attack_groups");
  ASSERT_TRUE(groups.has_value());
  ASSERT_EQ(groups->Elements().size(), 3u);
  // CMD sorts before SQL and XSS, so its place at the front shows the order by name.
  EXPECT_EQ(groups->Elements()[0].GetAttr("attack_group").AsString(), "CMD");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// Tests written with TEST_P run only once their suite is instantiated with parameters, so this
// line must stay with the fixture.
TIVRAK_PRODUCT_E2E_MODES(WAFE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
