// The policy's firewall settings beside its rules (evaluation, penalty boxes and their
// conditions, rule upgrades, threat intelligence, AI rules, tuning recommendations) under the test
// driver, against the fake platform's model of them. Every flow runs on an in-process provider
// (the family's flow through the plug-in binary is in settings/settings_e2e_test.cpp); each apply
// is followed by a plan that must be empty.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::FakeAppSec;
using testsupport::kPolicyID;
using tivrak::testing::producte2e::Config;


// Each test starts from the firewall state that FirewallStart gives and talks to one fake platform
// through `api_`. Drivers are created per test or per case and hold the Terraform state, so a new
// driver means empty state against a platform that keeps what was written before.
class PolicySettingsE2E : public testsupport::AppSecE2E {
 protected:
  PolicySettingsE2E() : AppSecE2E(testsupport::FirewallStart()) {}

  // The policy's firewall record in the latest version.
  json Firewall() const { return Latest().policies.at(kPolicyID).firewall; }
  // Takes the attributes by value and adds the two ids that address the policy. A test that needs
  // one of them left out has to build its attributes without this helper.
  json Attrs(json own) const {
    own["config_id"] = config_id_;
    own["security_policy_id"] = kPolicyID;
    return own;
  }
  // The form that the policy resources use as their id and take on import: the config id, a colon,
  // then the policy id.
  std::string ID() const { return std::to_string(config_id_) + ":" + kPolicyID; }
  // Erases the policy from each version the config has, so a read finds it gone whichever version
  // it looks at.
  void RemovePolicy() {
    api_->Edit(config_id_, [](FakeAppSec::Config& c) {
      for (auto& [n, v] : c.versions) v.policies.erase(kPolicyID);
    });
  }
};

// ---- evaluation ----

TEST_P(PolicySettingsE2E, EvaluationIsStartedCompletedAndStopped) {
  // Walks one evaluation through START, a change of mode, COMPLETE, import and destroy. The steps
  // build on each other: the refusal near the end needs the evaluation completed before it.
  const std::string addr = "tivrak_appsec_eval.e";
  auto cfg = [&](const std::string& op) {
    return Config()
        .Resource("tivrak_appsec_eval", "e", Attrs({{"eval_operation", op}, {"eval_mode", "UKW_AUTO"}}))
        .Data("tivrak_appsec_eval", "e", Attrs({}))
        .str();
  };
  // The operation is matched with its case, so lower-case `start` fails at plan.
  auto refused = NewDriver()->Plan(cfg("start"));
  EXPECT_TRUE(refused.HasError("expected eval_operation to be one of")) << refused.Report();

  auto d = NewDriver();
  const std::string started = cfg("START");
  auto applied = d->Apply(started);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Bodies("POST", "/eval").back(), json({{"eval", "START"}})) << "the operation alone, no mode";
  EXPECT_EQ(d->StateString(addr, "id"), ID());
  EXPECT_EQ(d->StateString(addr, "eval_status"), "enabled");
  EXPECT_EQ(d->StateString(addr, "evaluating_ruleset"), "ASE_Beta 3.2 (2026-02-01)");
  EXPECT_EQ(d->StateString(addr, "expiration_date"), "2026-03-01T00:00:00Z");
  EXPECT_EQ(d->StateString(addr, "eval_mode"), "UKW_AUTO") << "kept as configured";
  // Data sources are read at plan time, before the apply: a refresh shows what it wrote.
  ASSERT_TRUE(d->Refresh(started).ok());
  const std::string table = d->StateString("data.tivrak_appsec_eval.e", "output_text");
  EXPECT_NE(table.find("EVAL STATUS"), std::string::npos) << table;
  EXPECT_NE(table.find("| enabled "), std::string::npos) << table;
  // The data source's id is the config id alone, while the resource above has the policy in its id
  // too.
  EXPECT_EQ(d->StateString("data.tivrak_appsec_eval.e", "id"), std::to_string(config_id_));
  ExpectEmptyPlan(*d, started);
  // The mode is never sent, yet a change of it alone is an update: the operation goes again.
  const auto manual = [&](const std::string& op) {
    return Config()
        .Resource("tivrak_appsec_eval", "e", Attrs({{"eval_operation", op}, {"eval_mode", "UKW_MANUAL"}}))
        .Data("tivrak_appsec_eval", "e", Attrs({}))
        .str();
  };
  // Counted before the apply, because the body sent again is the same START: looking at the last
  // body alone could not tell a new request from the old one.
  const size_t sent = Bodies("POST", "/eval").size();
  applied = d->Apply(manual("START"));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectAction(applied, addr, tfdriver::Action::kUpdate);
  ASSERT_EQ(Bodies("POST", "/eval").size(), sent + 1);
  EXPECT_EQ(Bodies("POST", "/eval").back(), json({{"eval", "START"}}));
  // Puts the mode back to UKW_AUTO, so that the COMPLETE step below changes the operation and
  // nothing else.
  ASSERT_TRUE(d->Apply(started).ok());

  const std::string completed = cfg("COMPLETE");
  applied = d->Apply(completed);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // The whole policy path is given here, which shows that the operation went to this policy and
  // not just to some path ending in /eval.
  EXPECT_EQ(Bodies("POST", "/security-policies/" + std::string(kPolicyID) + "/eval").back(),
            json({{"eval", "COMPLETE"}}));
  EXPECT_EQ(d->StateString(addr, "current_ruleset"), "ASE_Beta 3.2 (2026-02-01)");
  EXPECT_EQ(d->StateString(addr, "evaluating_ruleset"), "") << "absent: empty";
  ExpectEmptyPlan(*d, completed);
  // Once the evaluation has ended, the operation sent again for a mode changed alone is refused.
  auto ended = d->Apply(manual("COMPLETE"));
  EXPECT_TRUE(ended.HasError("no evaluation in progress")) << ended.Report();

  // The operation is not read back: an import plans it, and applying sends it.
  auto fresh = NewDriver();
  // The configuration says START while the platform's evaluation has ended. Import takes what the
  // platform reports, hence `disabled`, and leaves the operation for the plan to show as an
  // update.
  auto imported = fresh->Import(started, addr, ID());
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(addr, "eval_status"), "disabled");
  auto plan = fresh->Plan(started);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  ASSERT_NE(plan.FindChange(addr), nullptr);
  EXPECT_EQ(plan.FindChange(addr)->action, tfdriver::Action::kUpdate);
  // A config id without a policy is not enough to find the setting, and the message states the
  // expected form.
  auto bad = NewDriver()->Import(started, addr, std::to_string(config_id_));
  EXPECT_TRUE(bad.HasError("should be of form 'configID:securityPolicyID'")) << bad.Report();

  // The evaluation was completed earlier and not started again, yet destroy still sends STOP.
  auto destroyed = d->Destroy(completed);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Bodies("POST", "/eval").back(), json({{"eval", "STOP"}}));
  ExpectSigned();
}

// ---- penalty boxes ----

struct Twin {
  // Names the resource and the data source alike, so one entry is enough to write both blocks of a
  // configuration.
  std::string type;
  std::string path;    // below the policy
  std::string member;  // in the fake's firewall record
};
// The lifecycle test loops over these, so both boxes go through identical steps and only the type
// and the path vary.
const std::vector<Twin> kBoxes = {{"tivrak_appsec_penalty_box", "/penalty-box", "penaltyBox"},
                                  {"tivrak_appsec_eval_penalty_box", "/eval-penalty-box", "evalPenaltyBox"}};

// Creates, updates, imports and destroys each box in turn on the same policy. The second box
// starts after the first has been reset, and the closing checks look at both records.
TEST_P(PolicySettingsE2E, PenaltyBoxesThroughTheirLifecycle) {
  for (const Twin& t : kBoxes) {
    SCOPED_TRACE(t.type);
    const std::string addr = t.type + ".b";
    auto cfg = [&](bool on, const std::string& action) {
      return Config()
          .Resource(t.type, "b", Attrs({{"penalty_box_protection", on}, {"penalty_box_action", action}}))
          .Data(t.type, "b", Attrs({}))
          .str();
    };
    auto d = NewDriver();
    // Starts with the switch off on purpose for the checks: `false` must arrive in the body and in
    // state as a value, not vanish as if it had not been set.
    const std::string created = cfg(false, "deny");
    auto applied = d->Apply(created);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(Bodies("PUT", t.path).back(), json({{"action", "deny"}, {"penaltyBoxProtection", false}}));
    EXPECT_EQ(d->StateString(addr, "id"), ID());
    EXPECT_EQ(d->StateAttr(addr, "penalty_box_protection")->DebugString(), "false");
    ASSERT_TRUE(d->Refresh(created).ok());
    const std::string data = "data." + t.type + ".b";
    EXPECT_EQ(d->StateString(data, "action"), "deny");
    EXPECT_EQ(d->StateAttr(data, "enabled")->DebugString(), "false");
    // The box data source is identified by the config id alone, unlike the conditions data source,
    // whose id includes the policy.
    EXPECT_EQ(d->StateString(data, "id"), std::to_string(config_id_));
    EXPECT_FALSE(d->StateAttr(data, "json").has_value()) << "no json attribute";
    EXPECT_NE(d->StateString(data, "output_text").find("| false "), std::string::npos)
        << d->StateString(data, "output_text");
    ExpectEmptyPlan(*d, created);

    // The action alone changes: the unchanged switch travels with it.
    const std::string updated = cfg(false, "deny_custom_12");
    // Only the action differs from the first apply, so the `false` in the next body has to come
    // from the unchanged attribute.
    applied = d->Apply(updated);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(Bodies("PUT", t.path).back(),
              json({{"action", "deny_custom_12"}, {"penaltyBoxProtection", false}}));
    ExpectEmptyPlan(*d, updated);

    // A new driver has no state, so the action it shows after the import can only have been read
    // from the platform.
    auto fresh = NewDriver();
    auto imported = fresh->Import(updated, addr, ID());
    ASSERT_TRUE(imported.ok()) << imported.Report();
    EXPECT_EQ(fresh->StateString(addr, "penalty_box_action"), "deny_custom_12");
    ExpectEmptyPlan(*fresh, updated);
    // Three ways to get the id wrong: one part where two are needed, three parts, and a config id
    // that is no number.
    for (const std::string& id : {std::to_string(config_id_), ID() + ":x", "x:" + std::string(kPolicyID)}) {
      auto bad = NewDriver()->Import(updated, addr, id);
      EXPECT_FALSE(bad.ok()) << id;
    }

    // The count is taken first so that the check can demand exactly one more PUT, not merely a
    // last body that looks right.
    const size_t writes = Bodies("PUT", t.path).size();
    auto destroyed = d->Destroy(updated);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    const auto after = Bodies("PUT", t.path);
    ASSERT_EQ(after.size(), writes + 1) << "one reset";
    // Destroy has no DELETE to send for a box. It writes the off state, and the action goes from
    // `deny_custom_12` to `none`.
    EXPECT_EQ(after.back(), json({{"action", "none"}, {"penaltyBoxProtection", false}}));
  }
  // The twins are independent: each wrote its own path only.
  EXPECT_EQ(Firewall()["penaltyBox"]["action"], "none");
  EXPECT_EQ(Firewall()["evalPenaltyBox"]["action"], "none");
  ExpectSigned();
}

// The pattern must fit the whole value: `deny_custom_` lacks the id, `xdeny_custom_1` has a
// character in front, `Deny` differs in case and `block` is no known action. Nothing is applied,
// since the plan already fails.
TEST_P(PolicySettingsE2E, PenaltyBoxActionsAreCheckedAtPlan) {
  for (const std::string action : {"deny_custom_", "xdeny_custom_1", "Deny", "block"}) {
    auto plan = NewDriver()->Plan(
        Config()
            .Resource("tivrak_appsec_penalty_box", "b",
                      Attrs({{"penalty_box_protection", true}, {"penalty_box_action", action}}))
            .str());
    EXPECT_TRUE(plan.HasError(
        "\"penalty_box_action\" may only contain alert, deny, deny_custom_{custom_deny_id}, none"))
        << action << "\n"
        << plan.Report();
  }
}

// The policy vanishes between the apply and the refresh. The read must then end in a warning and
// drop the resource, because an error would block each later plan until the state was edited by
// hand.
TEST_P(PolicySettingsE2E, APenaltyBoxWhosePolicyIsGoneLeavesStateWithAWarning) {
  const std::string cfg =
      Config()
          .Resource("tivrak_appsec_penalty_box", "b",
                    Attrs({{"penalty_box_protection", true}, {"penalty_box_action", "alert"}}))
          .str();
  auto d = NewDriver();
  // The box must be in state before the policy is removed; otherwise its absence at the end would
  // prove nothing.
  ASSERT_TRUE(d->Apply(cfg).ok());
  RemovePolicy();
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Penalty Box not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue("tivrak_appsec_penalty_box.b").has_value());
}

// State may let go of the box only after the reset was accepted. Were it dropped on failure, the
// box would stay on at the platform with Terraform no longer managing it.
TEST_P(PolicySettingsE2E, AFailingDestroyKeepsThePenaltyBoxInState) {
  const std::string cfg = Config()
                              .Resource("tivrak_appsec_eval_penalty_box", "b",
                                        Attrs({{"penalty_box_protection", true}, {"penalty_box_action", "deny"}}))
                              .str();
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  // The fault is set for one PUT, so the first destroy meets it and the second goes through.
  api_->Unavailable("PUT", "/eval-penalty-box", 1);
  auto failed = d->Destroy(cfg);
  EXPECT_FALSE(failed.ok());
  EXPECT_TRUE(d->StateValue("tivrak_appsec_eval_penalty_box.b").has_value());
  // Looks at the platform's record as well as the state: `deny` shows that the failed reset
  // changed nothing there.
  EXPECT_EQ(Firewall()["evalPenaltyBox"]["action"], "deny");
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Firewall()["evalPenaltyBox"]["action"], "none");
}

// ---- penalty box conditions ----

const json kConditions = json::parse(R"({"conditionOperator": "OR", "conditions": [
    {"type": "ipMatch", "ips": ["1.2.3.4"], "positiveMatch": true},
    {"type": "pathMatch", "paths": ["/a&b"], "positiveMatch": false}]})");
// The same conditions in another key order and layout.
constexpr const char* kConditionsSpaced = R"({
  "conditions" : [ { "positiveMatch" : true, "ips" : [ "1.2.3.4" ], "type" : "ipMatch" },
                   { "paths" : [ "/a&b" ], "type" : "pathMatch", "positiveMatch" : false } ],
  "conditionOperator" : "OR"
})";

// Here `member` matters too: the lifecycle test reads the stored record under that name to see the
// order of the conditions.
const std::vector<Twin> kConditionSets = {
    {"tivrak_appsec_penalty_box_conditions", "/penalty-box/conditions", "penaltyBoxConditions"},
    {"tivrak_appsec_eval_penalty_box_conditions", "/eval-penalty-box/conditions",
     "evalPenaltyBoxConditions"}};

// The JSON text is the difficult part here. The test separates what counts as a change, the order
// of the conditions, from what does not, the key order and white space, and follows both through
// state, refresh and import.
TEST_P(PolicySettingsE2E, PenaltyBoxConditionsThroughTheirLifecycle) {
  for (const Twin& t : kConditionSets) {
    SCOPED_TRACE(t.type);
    const std::string addr = t.type + ".c";
    auto cfg = [&](const std::string& text) {
      return Config()
          .Resource(t.type, "c", Attrs({{"penalty_box_conditions", text}}))
          .Data(t.type, "c", Attrs({}))
          .str();
    };
    auto d = NewDriver();
    // nlohmann's default object sorts its keys, so dump() gives compact text in alphabetical
    // order. That is also the layout expected of the normalised read-back below.
    const std::string created = cfg(kConditions.dump());
    auto applied = d->Apply(created);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(Bodies("PUT", t.path).back(), kConditions);
    EXPECT_EQ(
        d->StateString(addr, "penalty_box_conditions"),
        R"({"conditionOperator":"OR","conditions":[{"ips":["1.2.3.4"],"positiveMatch":true,"type":"ipMatch"},)"
        R"({"paths":["/a&b"],"positiveMatch":false,"type":"pathMatch"}]})")
        << "the normalised read-back";
    ASSERT_TRUE(d->Refresh(created).ok());
    const std::string data = "data." + t.type + ".c";
    EXPECT_EQ(
        d->StateString(data, "json"),
        R"({"conditionOperator":"OR","conditions":[{"type":"ipMatch","ips":["1.2.3.4"],"positiveMatch":true},)"
        R"({"type":"pathMatch","paths":["/a\u0026b"],"positiveMatch":false}]})")
        << "the record's order, HTML escaped";
    // The conditions data source carries the policy in its id, so this expects the full pair.
    EXPECT_EQ(d->StateString(data, "id"), ID());
    EXPECT_NE(d->StateString(data, "output_text").find("| OR "), std::string::npos);
    ExpectEmptyPlan(*d, created);
    // Same content as kConditions, with other spacing and key order. The plan must stay empty
    // although the text differs from the one in state.
    ExpectEmptyPlan(*d, cfg(kConditionsSpaced));

    // Another order of the conditions is a change. Written spaced, it is stored as written, and a
    // refresh right after finds nothing changed outside Terraform.
    json reordered = kConditions;
    // Swaps the two list entries and leaves their content alone. pathMatch now comes first, which
    // the check of the platform's record after the apply confirms.
    std::swap(reordered["conditions"][0], reordered["conditions"][1]);
    auto plan = d->Plan(cfg(reordered.dump(2)));
    ASSERT_TRUE(plan.ok()) << plan.Report();
    ASSERT_NE(plan.FindChange(addr), nullptr);
    EXPECT_EQ(plan.FindChange(addr)->action, tfdriver::Action::kUpdate);
    // dump(2) indents by two blanks, so the text written differs in layout from what the platform
    // gives back. The refresh-only plan below depends on that difference.
    applied = d->Apply(cfg(reordered.dump(2)));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(Firewall()[t.member]["conditions"][0]["type"], "pathMatch");
    // A refresh-only plan reports what changed outside Terraform and proposes no update. It would
    // list the attribute here if the normalised read-back replaced the indented text in state.
    tfdriver::PlanOptions refresh_only;
    refresh_only.refresh_only = true;
    auto drift = d->Plan(cfg(reordered.dump(2)), refresh_only);
    EXPECT_TRUE(drift.Empty()) << drift.Report();
    // The compact form of the same document is planned against the indented one in state, the
    // reverse of the earlier comparison.
    ExpectEmptyPlan(*d, cfg(reordered.dump()));

    // After an import the state holds text read from the platform, with nothing the user wrote to
    // keep. A configuration with the same content must still plan empty.
    auto fresh = NewDriver();
    auto imported = fresh->Import(cfg(reordered.dump()), addr, ID());
    ASSERT_TRUE(imported.ok()) << imported.Report();
    ExpectEmptyPlan(*fresh, cfg(reordered.dump()));

    // The last body is compared as a whole: the operator AND together with an empty array. A null
    // in place of the array would not be equal.
    auto destroyed = d->Destroy(cfg(reordered.dump()));
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_EQ(Bodies("PUT", t.path).back(),
              json({{"conditionOperator", "AND"}, {"conditions", json::array()}}));
  }
  ExpectSigned();
}

// Text that is not a conditions record is refused at plan, naming what is wrong, and nothing is
// cloned or sent.
TEST_P(PolicySettingsE2E, ConditionsThatAreNoRecordAreRefusedAtPlan) {
  // With version 1 live, a write would need a clone of it first. That is what gives the count of
  // zero clones at the end its meaning.
  api_->SetLive(config_id_, 1, "STAGING");
  struct Case {
    std::string text, error;
  };
  // The texts fail at different stages. `{not json` is no JSON at all; `[]` and the number 5 are
  // JSON of the wrong shape; `ipz` and `extra` are unknown members, one deep inside a condition
  // and one at the top; the empty text has its own message.
  const std::vector<Case> cases = {
      {R"({"conditionOperator": "AND", "conditions": [{"type": "ipMatch", "ipz": ["1.2.3.4"]}]})",
       "json: unknown field \"ipz\""},
      {R"({"conditionOperator": "AND", "extra": 1})", "json: unknown field \"extra\""},
      {"", "\"penalty_box_conditions\" cannot be empty"},
      {"[]", "\"penalty_box_conditions\""},
      {R"({"conditionOperator": 5})", "\"penalty_box_conditions\""},
      {"{not json", "contains an invalid JSON"},
  };
  // Both resources are run through all the texts, and a new driver per case keeps one refusal from
  // affecting the next.
  for (const Twin& t : kConditionSets) {
    for (const Case& c : cases) {
      auto plan = NewDriver()->Plan(
          Config().Resource(t.type, "c", Attrs({{"penalty_box_conditions", c.text}})).str());
      EXPECT_TRUE(plan.HasError(c.error)) << t.type << " " << c.text << "\n" << plan.Report();
    }
  }
  // Checked once after the loops, so it covers each case of both resources.
  EXPECT_EQ(api_->Clones(), 0u);
  EXPECT_TRUE(Sent("PUT", "/conditions").empty());
}

// What the client refuses of a conditions record is refused at plan at the document's member, with
// nothing cloned or sent; a document known only at apply is refused then, before any version is
// cloned.
TEST_P(PolicySettingsE2E, ConditionsTheClientRefusesAreRefusedAtTheirMemberBeforeAnyWrite) {
  // Version 1 is made live so that any write would show up as a clone.
  api_->SetLive(config_id_, 1, "STAGING");
  const json ip = {{"type", "ipMatch"}, {"ips", {"1.2.3.4"}}, {"positiveMatch", true}};
  struct Case {
    std::string name;
    json doc;
    std::string refusal;
  };
  // These documents have only known members and decode without error. They are refused later, by
  // the client's check of the request, which the plan rehearses.
  const std::vector<Case> cases = {
      {"a blank operator",
       {{"conditionOperator", ""}, {"conditions", {ip}}},
       R"(member "conditionOperator" cannot be blank)"},
      {"no conditions", {{"conditionOperator", "AND"}}, R"(member "conditions" is required)"},
  };
  for (const Twin& t : kConditionSets) {
    for (const Case& c : cases) {
      SCOPED_TRACE(t.type + " " + c.name);
      auto plan = NewDriver()->Plan(
          Config().Resource(t.type, "c", Attrs({{"penalty_box_conditions", c.doc.dump()}})).str());
      // The error has to sit at the attribute, so that Terraform can point to the right place in
      // the configuration. The detail then names the member inside the document.
      const tfdriver::Problem* at = ErrorAt(plan, "penalty_box_conditions");
      ASSERT_NE(at, nullptr) << plan.Report();
      EXPECT_NE(at->detail.find(c.refusal), std::string::npos) << at->detail;

      // Known only at apply: refused before the clone.
      json late = Attrs({{"penalty_box_conditions", {{"$unknown", c.doc.dump()}}}});
      // The value was wrapped as unknown, so the plan had nothing to check and this apply is the
      // first to see the document. It must be refused all the same, and at the same attribute.
      auto applied = NewDriver()->Apply(Config().Resource(t.type, "c", late).str());
      ASSERT_NE(ErrorAt(applied, "penalty_box_conditions"), nullptr) << applied.Report();
    }
  }
  // The applies count here as well as the plans: an unknown document that turned out wrong may not
  // leave a cloned version behind.
  EXPECT_EQ(api_->Clones(), 0u);
  EXPECT_TRUE(Sent("PUT", "/conditions").empty());
}

// ---- rule upgrade ----

TEST_P(PolicySettingsE2E, RuleUpgradeAndItsDetails) {
  // Reads the details while an upgrade is pending, upgrades, changes the mode, and reads them
  // again. The order matters, because the second reading expects the upgrade to have used up what
  // the first one listed.
  const std::string addr = "tivrak_appsec_rule_upgrade.u";
  const std::string details = Config().Data("tivrak_appsec_rule_upgrade_details", "d", Attrs({})).str();
  auto d = NewDriver();
  // The configuration holds just the data source, so this apply only reads and writes nothing to
  // the platform.
  auto read = d->Apply(details);
  ASSERT_TRUE(read.ok()) << read.Report();
  const std::string ds = "data.tivrak_appsec_rule_upgrade_details.d";
  const json pending = json::parse(d->StateString(ds, "json"));
  EXPECT_EQ(pending["VTQToLatestUpdates"]["newRules"][0]["id"], 3000100);
  EXPECT_FALSE(pending.contains("VTQToEvalUpdates")) << "empty change sets are left out";
  EXPECT_NE(d->StateString(ds, "json").find("New \\u003cscript\\u003e rule"), std::string::npos);
  EXPECT_NE(d->StateString(ds, "output_text").find("| False            | False             | True "),
            std::string::npos)
      << d->StateString(ds, "output_text");
  EXPECT_EQ(d->StateString(ds, "id"), std::to_string(config_id_));

  auto cfg = [&](json own) { return Config().Resource("tivrak_appsec_rule_upgrade", "u", Attrs(own)).str(); };
  // `ukw_auto` fails on case. `VTQ` is a mode the platform reports, as seen further down, yet it
  // cannot be asked for.
  for (const std::string mode : {"ukw_auto", "VTQ"}) {
    auto refused = NewDriver()->Plan(cfg({{"upgrade_mode", mode}}));
    EXPECT_TRUE(refused.HasError("expected upgrade_mode to be one of")) << refused.Report();
  }
  const std::string created = cfg(json::object());
  auto applied = d->Apply(created);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // No upgrade_mode was configured, so the body holds `upgrade` alone, without an empty or null
  // `mode` beside it.
  EXPECT_EQ(Bodies("PUT", "/security-policies/" + std::string(kPolicyID) + "/rules").back(),
            json({{"upgrade", true}}));
  EXPECT_EQ(d->StateString(addr, "mode"), "VTQ");
  EXPECT_EQ(d->StateString(addr, "current_ruleset"), "ASE_Beta 3.3 (2026-04-01)");
  EXPECT_EQ(d->StateString(addr, "eval_status"), "disabled");
  ExpectEmptyPlan(*d, created);

  // Adding the mode is an update that requests the upgrade again, this time with the mode in the
  // body.
  const std::string updated = cfg({{"upgrade_mode", "UKW_AUTO"}});
  applied = d->Apply(updated);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Bodies("PUT", "/rules").back(), json({{"upgrade", true}, {"mode", "UKW_AUTO"}}));
  EXPECT_EQ(d->StateString(addr, "mode"), "UKW_AUTO");
  ExpectEmptyPlan(*d, updated);
  // Nothing pending now: the details hold only what has a value.
  read = d->Apply(details);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(json::parse(d->StateString(ds, "json")),
            json({{"current", "ASE_Beta 3.3 (2026-04-01)"}, {"latest", "ASE_Beta 3.3 (2026-04-01)"}}));

  // The import uses the configuration without a mode. Since upgrade_mode is left empty by the
  // read, the two agree and the plan is empty.
  auto fresh = NewDriver();
  auto imported = fresh->Import(created, addr, ID());
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(addr, "upgrade_mode"), "");
  ExpectEmptyPlan(*fresh, created);
  // A third part is one too many for this id.
  auto bad = NewDriver()->Import(created, addr, ID() + ":1");
  EXPECT_TRUE(bad.HasError("is incorrectly formatted")) << bad.Report();

  // Counts requests of any kind, not just PUTs, so even a read during destroy would fail the
  // check.
  const size_t sent = fp_.Requests().size();
  auto destroyed = d->Destroy(updated);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(fp_.Requests().size(), sent) << "destroy sends nothing";
  ExpectSigned();
}

// ---- threat intelligence ----

TEST_P(PolicySettingsE2E, ThreatIntelSwitch) {
  // The switch has the plain lifecycle, apart from destroy, which takes it out of state and sends
  // nothing.
  const std::string addr = "tivrak_appsec_threat_intel.t";
  auto cfg = [&](const std::string& value) {
    return Config()
        .Resource("tivrak_appsec_threat_intel", "t", Attrs({{"threat_intel", value}}))
        .Data("tivrak_appsec_threat_intel", "t", Attrs({}))
        .str();
  };
  // `On` differs from `on` in case only and is refused, with the accepted values listed in the
  // message.
  auto refused = NewDriver()->Plan(cfg("On"));
  EXPECT_TRUE(refused.HasError(R"(expected threat_intel to be one of ["on" "off"], got On)"))
      << refused.Report();

  auto d = NewDriver();
  const std::string on = cfg("on");
  auto applied = d->Apply(on);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Bodies("PUT", "/threat-intel").back(), json({{"threatIntel", "on"}}));
  EXPECT_EQ(d->StateString(addr, "threat_intel"), "on");
  ExpectEmptyPlan(*d, on);
  ASSERT_TRUE(d->Refresh(on).ok());
  const std::string data = "data.tivrak_appsec_threat_intel.t";
  EXPECT_EQ(d->StateString(data, "json"), R"({"threatIntel":"on"})");
  EXPECT_EQ(d->StateString(data, "threat_intel"), "on");
  EXPECT_NE(d->StateString(data, "output_text").find("THREAT INTELLIGENCE"), std::string::npos);

  const std::string off = cfg("off");
  applied = d->Apply(off);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // Looks at the platform's record this time, which shows that the value was stored and not merely
  // sent.
  EXPECT_EQ(Firewall()["threatIntel"]["threatIntel"], "off");
  ExpectEmptyPlan(*d, off);

  auto fresh = NewDriver();
  ASSERT_TRUE(fresh->Import(off, addr, ID()).ok());
  ExpectEmptyPlan(*fresh, off);

  // The switch is `off` by now, so its value could not reveal a needless write. The number of PUTs
  // can.
  const size_t writes = Bodies("PUT", "/threat-intel").size();
  auto destroyed = d->Destroy(off);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Bodies("PUT", "/threat-intel").size(), writes) << "destroy leaves the switch";
  ExpectSigned();
}

// ---- tuning recommendations ----

TEST_P(PolicySettingsE2E, TuningRecommendationsBySelector) {
  // The values are chosen to show what gets lost or altered on the way: an empty evidences list, a
  // description with angle brackets, and an end time with a fraction and an offset.
  api_->EditFirewall(config_id_, 1, kPolicyID, [](json& f) {
    f["recommendations"] = {
        {"attackGroupRecommendations",
         {{{"group", "SQL"},
           {"description", "d"},
           {"evidences", json::array()},
           {"exception",
            {{"specificHeaderCookieParamXmlOrJsonNames", {{{"names", {"q"}}, {"selector", "ARGS"}}}}}}}}},
        {"ruleRecommendations", {{{"ruleId", 950002}, {"description", "r <1>"}}}},
        {"evaluationPeriodStart", "2026-01-01T00:00:00Z"},
        {"evaluationPeriodEnd", "2026-01-08T12:30:00.5+02:00"}};
  });
  const std::string type = "tivrak_appsec_tuning_recommendations";
  // One data source for each way to select: the whole policy, one attack group, one rule. The
  // group entry also sets rule_id to 0, which must count as no rule; a rule_id of 1 beside a group
  // is refused further down.
  const std::string cfg =
      Config()
          .Data(type, "all", Attrs({}))
          .Data(type, "group",
                Attrs({{"attack_group", "SQL"}, {"rule_id", 0}, {"ruleset_type", "evaluation"}}))
          .Data(type, "rule", Attrs({{"rule_id", 950002}}))
          .str();
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  const json all = json::parse(d->StateString("data." + type + ".all", "json"));
  // The fraction and the +02:00 offset come back as sent. A time converted to UTC would read 10:30
  // here.
  EXPECT_EQ(all["evaluationPeriodEnd"], "2026-01-08T12:30:00.5+02:00");
  EXPECT_EQ(all["ruleRecommendations"][0]["ruleId"], 950002);
  EXPECT_EQ(d->StateString("data." + type + ".all", "id"), std::to_string(config_id_));
  // Parsed on both sides, so the key order does not matter, but the empty `evidences` list still
  // does: a result without it would not be equal.
  EXPECT_EQ(json::parse(d->StateString("data." + type + ".group", "json")),
            json::parse(R"({"description": "d", "evidences": [], "exception":
                {"specificHeaderCookieParamXmlOrJsonNames": [{"names": ["q"], "selector": "ARGS"}]}, "group": "SQL"})"))
      << "an empty list the platform sent is kept";
  // Compared as raw text, since the escaped angle brackets would be lost in parsing.
  EXPECT_EQ(d->StateString("data." + type + ".rule", "json"),
            R"({"description":"r \u003c1\u003e","ruleId":950002})");
  const auto whole = Sent("GET", "/recommendations");
  ASSERT_FALSE(whole.empty());
  // No ruleset_type was given for the whole policy, so this also fixes the default, `active`. The
  // group below asked for `evaluation`.
  EXPECT_EQ(whole.back().raw_query, "standardException=true&type=active");
  const auto group = Sent("GET", "/recommendations/attack-groups/SQL");
  ASSERT_FALSE(group.empty());
  EXPECT_EQ(group.back().raw_query, "standardException=true&type=evaluation");
  ASSERT_FALSE(Sent("GET", "/recommendations/rules/950002").empty());
  ExpectEmptyPlan(*d, cfg);

  // Refused before any call: two selectors, or no policy.
  const size_t sent = fp_.Requests().size();
  // The conflict gives two findings, a summary and an explanation, and both are looked for.
  auto both =
      NewDriver()->Apply(Config().Data(type, "x", Attrs({{"attack_group", "SQL"}, {"rule_id", 1}})).str());
  EXPECT_TRUE(both.HasError("wrong field values specified")) << both.Report();
  EXPECT_TRUE(both.HasError("attack_group and rule_id fields can not be used together")) << both.Report();
  // Built without Attrs, which would have added the policy id.
  auto no_policy = NewDriver()->Apply(Config().Data(type, "x", {{"config_id", config_id_}}).str());
  EXPECT_TRUE(no_policy.HasError("value not found: security_policy_id")) << no_policy.Report();
  // Compares the total before and after both refusals, so neither may have sent even a read.
  EXPECT_EQ(fp_.Requests().size(), sent);
  // Left out or written null, the policy is refused while the configuration is validated, naming it.
  for (const json& policy : {json::object(), json{{"security_policy_id", nullptr}}}) {
    // Names the case in a failure: `{}` for the policy left out, an explicit null for the other.
    SCOPED_TRACE(policy.dump());
    json attrs = {{"config_id", config_id_}};
    // Merging an empty object adds no key, while merging the null one writes `security_policy_id`
    // as null. That gives the two cases from a single body.
    attrs.update(policy);
    auto validated = NewDriver()->Validate(Config().Data(type, "x", attrs).str());
    const auto errors = validated.Errors();
    // Exactly one error is allowed, so the same omission must not be reported twice.
    ASSERT_EQ(errors.size(), 1u) << validated.Report();
    EXPECT_EQ(errors[0].summary, "value not found: security_policy_id");
    ASSERT_TRUE(errors[0].path.has_value()) << errors[0].ToString();
    EXPECT_EQ(errors[0].path->ToString(), "security_policy_id");
  }
  ExpectSigned();
}

// ---- AI rules ----

TEST_P(PolicySettingsE2E, AIRulesStatusMode) {
  // The resource has two modes, and this test covers the one that sets the status for the whole
  // policy.
  const std::string addr = "tivrak_appsec_waf_ai_rules.s";
  auto cfg = [&](const std::string& status) {
    return Config().Resource("tivrak_appsec_waf_ai_rules", "s", Attrs({{"ai_rule_status", status}})).str();
  };
  auto d = NewDriver();
  const std::string enabled = cfg("ENABLED");
  auto applied = d->Apply(enabled);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Bodies("PUT", "/ai-rules/status").back(), json({{"aiRuleStatus", "ENABLED"}}));
  // In status mode the attributes that describe a single rule are null, not empty text.
  EXPECT_TRUE(d->StateAttr(addr, "rule_description")->IsNull());
  ExpectEmptyPlan(*d, enabled);
  const std::string disabled = cfg("DISABLED");
  ASSERT_TRUE(d->Apply(disabled).ok());
  EXPECT_EQ(Firewall()["ai"]["aiRuleStatus"], "DISABLED");
  ExpectEmptyPlan(*d, disabled);

  // The plain `configID:policyID` form selects status mode on import. A third part would select a
  // rule.
  auto fresh = NewDriver();
  auto imported = fresh->Import(disabled, addr, ID());
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(addr, "ai_rule_status"), "DISABLED");
  ExpectEmptyPlan(*fresh, disabled);

  // Deleting what managed "DISABLED" still sends it.
  const size_t writes = Bodies("PUT", "/ai-rules/status").size();
  // The body destroy sends equals the one from the last apply, so only the count taken before it
  // shows that something was sent.
  ASSERT_TRUE(d->Destroy(disabled).ok());
  const auto after = Bodies("PUT", "/ai-rules/status");
  ASSERT_EQ(after.size(), writes + 1);
  EXPECT_EQ(after.back(), json({{"aiRuleStatus", "DISABLED"}}));

  // A policy that left AI rules: the status resource goes with a warning, an import is refused.
  ASSERT_TRUE(fresh->Apply(enabled).ok());
  api_->EditFirewall(config_id_, 1, kPolicyID, [](json& f) { f["ai"]["aiRuleStatus"] = "NOT_ENROLLED"; });
  // NOT_ENROLLED makes the status unmanageable. For a resource already in state that means a
  // warning and removal, not an error.
  auto refreshed = fresh->Refresh(enabled);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "AI rules are no longer enrolled")) << refreshed.Report();
  EXPECT_FALSE(fresh->StateValue(addr).has_value());
  // The other way to be out of AI rules: the record is null altogether. Import has no state to
  // drop, so it has to fail.
  api_->EditFirewall(config_id_, 1, kPolicyID, [](json& f) { f["ai"] = nullptr; });
  auto refused = NewDriver()->Import(enabled, addr, ID());
  EXPECT_TRUE(refused.HasError("policy not enrolled in AI rules")) << refused.Report();
  ExpectSigned();
}

TEST_P(PolicySettingsE2E, AIRuleActionModeFollowsTheRuleVersion) {
  // The other mode, the action of one rule. The path of the write contains a rule version that the
  // configuration does not mention: it comes from the platform's list, 2 at first.
  const std::string addr = "tivrak_appsec_waf_ai_rules.a";
  auto cfg = [&](const std::string& action) {
    return Config()
        .Resource("tivrak_appsec_waf_ai_rules", "a", Attrs({{"rule_id", 3001001}, {"action", action}}))
        .str();
  };
  auto d = NewDriver();
  const std::string denied = cfg("deny");
  auto applied = d->Apply(denied);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Bodies("PUT", "/ai-rules/3001001/versions/2/action").back(), json({{"action", "deny"}}));
  EXPECT_EQ(d->StateString(addr, "rule_description"), "Detects SQL injection");
  // The mirror of status mode: with a rule and an action configured, the status attribute is null.
  EXPECT_TRUE(d->StateAttr(addr, "ai_rule_status")->IsNull());
  ExpectEmptyPlan(*d, denied);

  // The platform moves the rule to a new version; the refresh before the update learns it.
  api_->EditFirewall(config_id_, 1, kPolicyID, [](json& f) { f["ai"]["aiRules"][1]["ruleVersion"] = 3; });
  const std::string alerted = cfg("alert");
  applied = d->Apply(alerted);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // Version 3 in the path shows that the update used the number just read. With the one remembered
  // from the create it would have gone to versions/2.
  EXPECT_EQ(Bodies("PUT", "/ai-rules/3001001/versions/3/action").back(), json({{"action", "alert"}}));
  ExpectEmptyPlan(*d, alerted);

  auto fresh = NewDriver();
  // The third part of the id names the rule and puts the import into action mode.
  auto imported = fresh->Import(alerted, addr, ID() + ":3001001");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(addr, "action"), "alert");
  ExpectEmptyPlan(*fresh, alerted);

  // Another rule cannot be taken over in place.
  auto moved = d->Plan(
      Config()
          .Resource("tivrak_appsec_waf_ai_rules", "a", Attrs({{"rule_id", 3001002}, {"action", "alert"}}))
          .str());
  // A change of rule_id is refused at plan. Carried out in place, it would leave the old rule with
  // its action and no resource to manage it.
  EXPECT_TRUE(moved.HasError("Update not Supported")) << moved.Report();

  // Destroying through the importing driver resets the rule's action to `none`, at the current
  // version. The first driver still has the rule in its state, which the next step needs.
  ASSERT_TRUE(fresh->Destroy(alerted).ok());
  EXPECT_EQ(Bodies("PUT", "/ai-rules/3001001/versions/3/action").back(), json({{"action", "none"}}));

  // A rule the policy no longer lists leaves state with a warning.
  ASSERT_TRUE(d->Refresh(alerted).ok());
  // Index 1 is rule 3001001, the same entry whose version was raised above.
  api_->EditFirewall(config_id_, 1, kPolicyID, [](json& f) { f["ai"]["aiRules"].erase(1); });
  auto refreshed = d->Refresh(alerted);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "WAF AI Rules not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(addr).has_value());
  ExpectSigned();
}

TEST_P(PolicySettingsE2E, AIRulesConfigurationAndImportIDsAreChecked) {
  // `own` is merged with the two ids, so each case lists only what makes it wrong.
  struct Case {
    json own;
    std::string error;
  };
  // A valid resource has either the status alone, or rule_id and action together. The first two
  // cases mix the modes, the next two give half a pair, the empty one gives neither. The rest have
  // the right shape with a bad value, such as `deny ` with a blank at the end.
  const std::vector<Case> configs = {
      {{{"ai_rule_status", "ENABLED"}, {"rule_id", 3001000}}, "Conflicting attributes"},
      {{{"ai_rule_status", "ENABLED"}, {"action", "deny"}},
       "ai_rule_status cannot be set together with rule_id or action."},
      {{{"rule_id", 3001000}}, "Incomplete rule action configuration"},
      {{{"action", "deny"}}, "rule_id and action must be provided together."},
      {json::object(), "Missing required attributes"},
      {{{"ai_rule_status", "NOT_ENROLLED"}}, "NOT_ENROLLED"},
      {{{"rule_id", 3001000}, {"action", "deny_custom_"}}, "must be alert, deny, deny_custom_<id>, or none"},
      {{{"rule_id", 3001000}, {"action", "DENY"}}, "must be alert, deny, deny_custom_<id>, or none"},
      {{{"rule_id", 3001000}, {"action", "deny "}}, "must be alert, deny, deny_custom_<id>, or none"},
  };
  for (const Case& c : configs) {
    auto plan = NewDriver()->Plan(Config().Resource("tivrak_appsec_waf_ai_rules", "x", Attrs(c.own)).str());
    EXPECT_TRUE(plan.HasError(c.error)) << c.own.dump() << "\n" << plan.Report();
  }
  // The accepted counterpart: `deny_custom_7` passes where `deny_custom_` failed, so the refusals
  // above are due to the values and not to the block as such.
  EXPECT_TRUE(NewDriver()
                  ->Plan(Config()
                             .Resource("tivrak_appsec_waf_ai_rules", "x",
                                       Attrs({{"rule_id", 3001000}, {"action", "deny_custom_7"}}))
                             .str())
                  .ok());

  const std::string cfg =
      Config().Resource("tivrak_appsec_waf_ai_rules", "x", Attrs({{"ai_rule_status", "ENABLED"}})).str();
  const std::string c = std::to_string(config_id_);
  // From the form to the content: one part, four parts, a config id that is no number, an empty
  // policy id, a rule id that is no number. The last id is well formed and fails because the
  // policy lists no such rule.
  const std::vector<std::pair<std::string, std::string>> ids = {
      {c, "ID \"" + c + "\" incorrectly formatted"},
      {c + ":a:b:c", "incorrectly formatted"},
      {"x:" + std::string(kPolicyID), "invalid config id \"x\""},
      {c + ":", "invalid security policy id"},
      {ID() + ":x", "invalid rule id \"x\""},
      {ID() + ":3009999", "AI rule 3009999 not found in policy \"ABCD_1\""},
  };
  for (const auto& [id, error] : ids) {
    auto imported = NewDriver()->Import(cfg, "tivrak_appsec_waf_ai_rules.x", id);
    EXPECT_TRUE(imported.HasError(error)) << id << "\n" << imported.Report();
  }
}

// A rule the client does not take as an AI rule is refused at plan at `rule_id`; known only at
// apply, it is refused before a version is cloned for it.
TEST_P(PolicySettingsE2E, AnAIRuleTheClientRefusesIsRefusedBeforeAnyWrite) {
  // Version 1 is live, so a write that got through would have to clone it first.
  api_->SetLive(config_id_, 1, "STAGING");
  const auto cfg = [&](json rule_id) {
    return Config()
        .Resource("tivrak_appsec_waf_ai_rules", "a",
                  Attrs({{"rule_id", std::move(rule_id)}, {"action", "deny"}}))
        .str();
  };
  // 12345 is a valid number for the schema. The refusal comes from the client's check of the
  // request, which is why the detail names UpdateAIRuleAction.
  auto plan = NewDriver()->Plan(cfg(12345));
  const tfdriver::Problem* at = ErrorAt(plan, "rule_id");
  ASSERT_NE(at, nullptr) << plan.Report();
  EXPECT_NE(at->detail.find("UpdateAIRuleAction"), std::string::npos) << at->detail;
  // The lambda takes JSON rather than a number so that the id can be passed wrapped as unknown.
  // The plan then cannot judge it, and the apply has to.
  auto applied = NewDriver()->Apply(cfg({{"$unknown", 12345}}));
  ASSERT_NE(ErrorAt(applied, "rule_id"), nullptr) << applied.Report();
  EXPECT_EQ(api_->Clones(), 0u);
  EXPECT_TRUE(Sent("PUT", "/action").empty());
}

TEST_P(PolicySettingsE2E, AIRulesDataSource) {
  // The first rule has every member this test looks at; the second lacks the risk group and the
  // exceptions, so the reading has to cope with their absence.
  api_->EditFirewall(config_id_, 1, kPolicyID, [](json& f) {
    f["ai"] = {{"aiRuleStatus", "ENABLED"},
               {"aiRules",
                {{{"ruleId", 3001000},
                  {"ruleVersion", 4},
                  {"title", "A&B"},
                  {"riskScoreGroup", "LOW"},
                  {"action", "deny"},
                  {"conditionExceptions",
                   {{{"exception", {{"selectors", {{{"selector", "ARGS"}, {"names", {"x"}}}}}}}}}}},
                 {{"ruleId", 3001001}, {"ruleVersion", 1}, {"title", "Plain"}, {"action", "alert"}}}}};
  });
  const std::string cfg = Config().Data("tivrak_appsec_waf_ai_rules", "r", Attrs({})).str();
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  const std::string addr = "data.tivrak_appsec_waf_ai_rules.r";
  EXPECT_EQ(d->StateString(addr, "id"), ID());
  EXPECT_EQ(d->StateString(addr, "ai_rule_status"), "ENABLED");
  const auto rules = d->StateAttr(addr, "ai_rules");
  ASSERT_TRUE(rules.has_value());
  ASSERT_EQ(rules->Elements().size(), 2u);
  EXPECT_EQ(rules->Elements()[0].GetAttr("rule_version").DebugString(), "4");
  const std::string exception = rules->Elements()[0].GetAttr("condition_exception").AsString();
  // The exceptions are handed out as indented JSON text, so the line breaks and blanks are part of
  // what is checked.
  EXPECT_NE(exception.find("\n  {\n    \"exception\": {"), std::string::npos) << exception;
  // The data above gives no `wildcard`, so the `false` is written by the provider from the
  // record's default.
  EXPECT_NE(exception.find("\"wildcard\": false"), std::string::npos)
      << "every member written: " << exception;
  // The rule without exceptions yields the text of an empty list, not null and not empty text, so
  // it can still be decoded as JSON.
  EXPECT_EQ(rules->Elements()[1].GetAttr("condition_exception").AsString(), "[]");
  const std::string table = d->StateString(addr, "output_text");
  EXPECT_NE(table.find("| 3001000 | 4       | A&B   | LOW "), std::string::npos) << table;
  ExpectEmptyPlan(*d, cfg);

  // Out of AI rules: no rules, and the status the platform gives, or NOT_ENROLLED.
  api_->EditFirewall(config_id_, 1, kPolicyID, [](json& f) { f["ai"] = nullptr; });
  // The same driver reads again after the AI record was set to null. Unlike the resource, the data
  // source does not fail or disappear: it reports NOT_ENROLLED with an empty list.
  read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(d->StateString(addr, "ai_rule_status"), "NOT_ENROLLED");
  EXPECT_TRUE(d->StateAttr(addr, "ai_rules")->Elements().empty());
  ExpectSigned();
}

// ---- all at once ----

TEST_P(PolicySettingsE2E, TenSettingsAtOnceShareOneClone) {
  // A live version has to be cloned before it can be changed. With ten resources in one apply,
  // each could ask for a clone of its own.
  api_->SetLive(config_id_, 1, "PRODUCTION");
  const std::string cfg =
      Config()
          .Resource("tivrak_appsec_eval", "e", Attrs({{"eval_operation", "START"}}))
          .Resource("tivrak_appsec_penalty_box", "b",
                    Attrs({{"penalty_box_protection", true}, {"penalty_box_action", "deny"}}))
          .Resource("tivrak_appsec_eval_penalty_box", "eb",
                    Attrs({{"penalty_box_protection", true}, {"penalty_box_action", "alert"}}))
          .Resource("tivrak_appsec_penalty_box_conditions", "c",
                    Attrs({{"penalty_box_conditions", kConditions.dump()}}))
          .Resource("tivrak_appsec_eval_penalty_box_conditions", "ec",
                    Attrs({{"penalty_box_conditions", kConditions.dump()}}))
          .Resource("tivrak_appsec_rule_upgrade", "u", Attrs({{"upgrade_mode", "UKW_MANUAL"}}))
          .Resource("tivrak_appsec_threat_intel", "t", Attrs({{"threat_intel", "on"}}))
          .Resource("tivrak_appsec_waf_ai_rules", "s", Attrs({{"ai_rule_status", "ENABLED"}}))
          .Resource("tivrak_appsec_waf_ai_rules", "a0", Attrs({{"rule_id", 3001000}, {"action", "deny"}}))
          .Resource("tivrak_appsec_waf_ai_rules", "a2", Attrs({{"rule_id", 3001002}, {"action", "none"}}))
          .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->Clones(), 1u) << "one clone for ten writers";
  // Read from the latest version, which is now the clone, so settings found here show that the
  // writers shared it.
  const json f = Firewall();
  EXPECT_EQ(f["threatIntel"]["threatIntel"], "on");
  EXPECT_EQ(f["ai"]["aiRules"][0]["action"], "deny");
  // The platform adds members to the record that the configuration does not have. The empty plan
  // below shows that they do not count as a difference.
  EXPECT_EQ(f["evalPenaltyBoxConditions"], api_->Kept(kConditions)) << "with the members the platform adds";
  ExpectEmptyPlan(*d, cfg);
  // Destroys all ten together, so the resets also have to get along on the shared version.
  ASSERT_TRUE(d->Destroy(cfg).ok());
  ExpectSigned();
}

// gtest runs a TEST_P body only for an instantiated suite, so the tests above depend on this line
// for their parameters.
TIVRAK_PRODUCT_E2E_MODES(PolicySettingsE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
