// The objects kept as one JSON text, end to end over the model of the API, one row per member:
// create (an empty plan although the platform adds a member), update, import with a padded ID,
// a refused move, destroy, and a refresh after the object vanished; the platform's numbers as IDs,
// an answer naming no object, a delete of an object already gone, and ten rules of one policy
// written side by side and refreshed through the cached list.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/testsupport/lookup_hcl.h"
#include "provider/products/truvam/testsupport/e2e.h"
#include "testing/tfdriver/config.h"

namespace tivrak::provider::products::truvam {
namespace {

using nlohmann::json;
using testsupport::FakeTruvam;

struct ObjectRow {
  std::string type, attribute, id_attribute, id_key, path;
  bool policy;
  std::string name;  // the object the configuration names; empty: the platform names it
  bool forgotten;    // the platform cannot remove it: a destroy only forgets it
  std::string display;
};

const std::vector<ObjectRow>& Rows() {
  static const std::vector<ObjectRow> rows = {
      {"tivrak_truvam_tivrak_bot_category_action", "tivrak_bot_category_action", "category_id", "categoryId",
       "tivrak-bot-category-actions", true, "cat-scrape", true, "Tivrak Bot Category Action"},
      {"tivrak_truvam_bot_detection_action", "bot_detection_action", "detection_id", "detectionId",
       "bot-detection-actions", true, "det-2", true, "Bot Detection Action"},
      {"tivrak_truvam_custom_bot_category_action", "custom_bot_category_action", "category_id", "categoryId",
       "custom-bot-category-actions", true, "cbc-1", true, "Custom Bot Category Action"},
      {"tivrak_truvam_challenge_action", "challenge_action", "action_id", "actionId",
       "response-actions/challenge-actions", false, "", false, "Challenge Action"},
      {"tivrak_truvam_conditional_action", "conditional_action", "action_id", "actionId",
       "response-actions/conditional-actions", false, "", false, "Conditional Action"},
      {"tivrak_truvam_custom_bot_category", "custom_bot_category", "category_id", "categoryId",
       "custom-bot-categories", false, "", false, "Custom Bot Category"},
      {"tivrak_truvam_content_protection_rule", "content_protection_rule", "content_protection_rule_id",
       "contentProtectionRuleId", "content-protection-rules", true, "", false, "Content Protection Rule"},
      {"tivrak_truvam_content_protection_javascript_injection_rule", "content_protection_javascript_injection_rule",
       "content_protection_javascript_injection_rule_id", "contentProtectionJavaScriptInjectionRuleId",
       "content-protection-javascript-injection-rules", true, "", false,
       "Content Protection JavaScript Injection Rule"},
      {"tivrak_truvam_custom_client", "custom_client", "custom_client_id", "customClientId", "custom-clients", false,
       "", false, "Custom Client"},
      {"tivrak_truvam_custom_defined_bot", "custom_defined_bot", "bot_id", "botId", "custom-defined-bots", false, "",
       false, "Custom Defined Bot"},
      {"tivrak_truvam_custom_deny_action", "custom_deny_action", "action_id", "actionId",
       "response-actions/custom-deny-actions", false, "", false, "Custom Deny Action"},
      {"tivrak_truvam_serve_alternate_action", "serve_alternate_action", "action_id", "actionId",
       "response-actions/serve-alternate-actions", false, "", false, "Serve Alternate Action"},
      {"tivrak_truvam_transactional_endpoint", "transactional_endpoint", "operation_id", "operationId",
       "transactional-endpoints/bot-protection", true, "op-1", false, "Transactional Endpoint"},
  };
  return rows;
}

class TruvamObjectsE2E : public testsupport::TruvamE2E {
 protected:
  void SetUp() override {
    TruvamE2E::SetUp();
    if (IsSkipped()) return;
    // The custom bot category whose action a row writes.
    api_->Put(config_, FakeTruvam::ConfigKey("custom-bot-categories"),
              json::array({{{"categoryId", "cbc-1"}, {"categoryName", "Mine"}}}));
  }
  std::string Key(const ObjectRow& row) const {
    return row.policy ? FakeTruvam::PolicyKey("pol_1", row.path) : FakeTruvam::ConfigKey(row.path);
  }
  // The object the model holds under `id` (a text, or a number of that text).
  std::optional<json> Stored(const ObjectRow& row, const std::string& id) const {
    auto list = api_->Document(config_, Key(row));
    if (!list) return std::nullopt;
    for (const json& o : *list) {
      const json& named = o[row.id_key];
      if ((named.is_string() ? named.get<std::string>() : named.dump()) == id) return o;
    }
    return std::nullopt;
  }
  // The object vanishes on the platform: removed, or, for an action, its category or detection.
  void Vanish(const ObjectRow& row, const std::string& id) {
    if (row.path == "tivrak-bot-category-actions" || row.path == "bot-detection-actions") {
      json& list = api_->catalogue()[row.path == "bot-detection-actions" ? "detections" : "categories"];
      for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)[row.id_key] == id) {
          list.erase(it);
          break;
        }
      }
      return;
    }
    const ObjectRow& of = row.path == "custom-bot-category-actions" ? Rows()[5] : row;
    json kept = json::array();
    for (const json& o : api_->Document(config_, Key(of)).value_or(json::array())) {
      const json& named = o[of.id_key];
      if ((named.is_string() ? named.get<std::string>() : named.dump()) != id) kept.push_back(o);
    }
    api_->Put(config_, Key(of), kept);
  }

  void Lifecycle(const ObjectRow& row);
};

void TruvamObjectsE2E::Lifecycle(const ObjectRow& row) {
  SCOPED_TRACE(row.type);
  const std::string addr = row.type + ".o";
  auto cfg = [&](const std::string& document, int64_t config) {
    json a{{"config_id", config}, {row.attribute, document}};
    if (row.policy) a["security_policy_id"] = "pol_1";
    if (!row.name.empty()) a[row.id_attribute] = row.name;
    return Config({{row.type, {{"o", a}}}});
  };
  // The configuration may carry the object's own ID member: it never counts, and is warned of.
  const std::string first = R"({"enabled":true,"rates":[1,2],")" + row.id_key + R"(":"ignored"})";
  const std::string unused = "The member `" + row.id_key + "` of `" + row.attribute + "` is not used";
  auto d = NewDriver();
  auto created = d->Apply(cfg(first, config_));
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_TRUE(Warned(created, unused)) << created.Report();
  const std::string id = d->StateString(addr, row.id_attribute);
  ASSERT_FALSE(id.empty());
  if (!row.name.empty()) {
    EXPECT_EQ(id, row.name);
  }
  const bool numbered = row.path.find("conditional") != std::string::npos ||
                        row.path.find("javascript") != std::string::npos;
  if (numbered) {
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << "a number's exact decimal text";
  }
  const std::string scope = std::to_string(config_) + (row.policy ? ":pol_1" : "");
  EXPECT_EQ(d->StateString(addr, "id"), scope + ":" + id);
  auto stored = Stored(row, id);
  ASSERT_TRUE(stored.has_value()) << "written to the model";
  EXPECT_EQ((*stored)["enabled"], true);
  EXPECT_EQ((*stored)[row.id_key].is_number(), numbered);
  EXPECT_EQ(d->StateString(addr, row.attribute), first) << "stored as planned";
  ASSERT_TRUE(d->Refresh(cfg(first, config_)).ok());
  EXPECT_EQ(d->StateString(addr, row.attribute), R"({"enabled":true,"rates":[1,2]})")
      << "read without the ID and what the platform adds";
  ExpectEmptyPlan(*d, cfg("{ \"rates\": [1.0, 2],\n \"enabled\": true }", config_));

  const std::string second = R"({"enabled":false})";
  auto updated = d->Apply(cfg(second, config_));
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_FALSE(Warned(updated, unused)) << updated.Report();
  ASSERT_NE(updated.FindChange(addr), nullptr);
  EXPECT_EQ(updated.FindChange(addr)->action, tfdriver::Action::kUpdate);
  stored = Stored(row, id);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ((*stored)["enabled"], false);
  EXPECT_FALSE(stored->contains("rates")) << "replaced whole";
  EXPECT_EQ(d->StateString(addr, row.attribute), second);
  ExpectEmptyPlan(*d, cfg(second, config_));

  // An import keeps the whole answer but the ID; a padded configuration ID is stored as the ID.
  auto imported = NewDriver();
  const std::string whole = R"({"defaults":{"managedBy":"platform"},"enabled":false})";
  auto done = imported->Import(cfg(whole, config_), addr, "0" + scope + ":" + id);
  ASSERT_TRUE(done.ok()) << done.Report();
  EXPECT_EQ(imported->StateString(addr, "id"), scope + ":" + id);
  EXPECT_EQ(imported->StateString(addr, row.attribute), whole);
  ExpectEmptyPlan(*imported, cfg(whole, config_));
  auto malformed = NewDriver()->Import(cfg(second, config_), addr, std::to_string(config_));
  EXPECT_TRUE(malformed.HasError("id '" + std::to_string(config_) + "' is incorrectly formatted: should be of form"))
      << malformed.Report();

  // Another configuration is a refused change, not a replacement.
  auto refused = d->Plan(cfg(second, config_ + 1));
  EXPECT_TRUE(refused.HasError("config_id value " + std::to_string(config_ + 1) +
                               " specified in configuration differs from resource ID's value " +
                               std::to_string(config_)))
      << refused.Report();

  auto destroyed = d->Destroy(cfg(second, config_));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(d->StateValue(addr).has_value());
  EXPECT_EQ(Stored(row, id).has_value(), row.forgotten) << "removed, unless the platform cannot";

  // Gone outside Terraform: the refresh removes it from state with a warning naming it.
  auto kept = row.forgotten ? std::move(imported) : NewDriver();
  if (!row.forgotten) {
    auto again = kept->Apply(cfg(second, config_));
    ASSERT_TRUE(again.ok()) << again.Report();
  }
  Vanish(row, kept->StateString(addr, row.id_attribute));
  auto refreshed = kept->Refresh(cfg(second, config_));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(kept->StateValue(addr).has_value());
  EXPECT_TRUE(Warned(refreshed, row.display + " not found")) << refreshed.Report();
}

// A few members a test. Through the binary the first member runs the flow; the others are the
// same steps over their own rows, run in process.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(TruvamObjectsE2E, ActionsOfAPolicy) {
  for (size_t i : {0, 1, 2}) {
    Lifecycle(Rows()[i]);
    if (GetParam() == tivrak::testing::producte2e::Mode::kBinary) break;
  }
  ExpectSigned();
}
TEST_P(TruvamObjectsE2E, ResponseActionsAndCustomBotCategories) {
  for (size_t i : {3, 4, 5}) Lifecycle(Rows()[i]);
  ExpectSigned();
}
TEST_P(TruvamObjectsE2E, ContentProtectionRulesAndTransactionalEndpoints) {
  for (size_t i : {6, 7, 12}) Lifecycle(Rows()[i]);
  ExpectSigned();
}
TEST_P(TruvamObjectsE2E, CustomObjectsOfAConfiguration) {
  for (size_t i : {8, 9, 10, 11}) Lifecycle(Rows()[i]);
  ExpectSigned();
}

// The policy, or the custom bot category, a written object names is known only at apply, as when
// another resource replaces it in the same apply: the object is replaced, made under the new one
// and taken from the old, where an update in place was refused by the apply's final plan.
TEST_P(TruvamObjectsE2E, AnObjectWhoseParentIsKnownOnlyAtApplyIsReplaced) {
  appsec_->Edit(config_, [](appsec::testsupport::FakeAppSec::Config& c) {
    c.versions[1].policies["pol_2"].name = "Q";
  });
  api_->Put(config_, FakeTruvam::ConfigKey("custom-bot-categories"),
            json::array({{{"categoryId", "cbc-1"}, {"categoryName", "Mine"}}, {{"categoryId", "cbc-2"}}}));
  struct Case {
    size_t row;
    std::string attr, was, now;
  };
  for (const Case& c : {Case{6, "security_policy_id", "pol_1", "pol_2"}, Case{2, "category_id", "cbc-1", "cbc-2"}}) {
    const ObjectRow& row = Rows()[c.row];
    SCOPED_TRACE(row.type);
    const std::string addr = row.type + ".o";
    auto cfg = [&](const json& named) {
      json a{{"config_id", config_}, {row.attribute, R"({"enabled":true})"}, {"security_policy_id", "pol_1"}};
      if (!row.name.empty()) a[row.id_attribute] = row.name;
      a[c.attr] = named;
      return Config({{row.type, {{"o", a}}}});
    };
    auto d = NewDriver();
    auto created = d->Apply(cfg(c.was));
    ASSERT_TRUE(created.ok()) << created.Report();
    const std::string later = cfg(json::parse(tfdriver::Unknown(json(c.now).dump())));
    auto planned = d->Plan(later);
    ASSERT_TRUE(planned.ok()) << planned.Report();
    ExpectAction(planned, addr, tfdriver::Action::kDeleteThenCreate);
    auto replaced = d->Apply(later);
    ASSERT_TRUE(replaced.ok()) << replaced.Report();
    EXPECT_EQ(d->StateString(addr, c.attr), c.now);
    EXPECT_NE(d->StateString(addr, "id").find(":" + c.now), std::string::npos) << d->StateString(addr, "id");
    ExpectEmptyPlan(*d, cfg(c.now));
  }
  ExpectSigned();
}

// The security configuration is gone: the version look-up answers 404 before the object is read,
// and the refresh still removes the object with the warning naming it, so the next plan creates
// it again. One row of each kind: a policy's action on a catalogue entry, a configuration's
// object, a policy's rule, and a policy's action on a custom bot category.
TEST_P(TruvamObjectsE2E, AnObjectOfAGoneConfigurationLeavesTheStateAtRefresh) {
  for (size_t i : {0, 3, 6, 2}) {
    const ObjectRow& row = Rows()[i];
    SCOPED_TRACE(row.type);
    const int64_t config = appsec_->AddConfig("gone-" + row.attribute);
    appsec_->Edit(config, [](appsec::testsupport::FakeAppSec::Config& c) {
      c.versions[1].policies["pol_1"].name = "P";
    });
    api_->Put(config, FakeTruvam::ConfigKey("custom-bot-categories"),
              json::array({{{"categoryId", "cbc-1"}, {"categoryName", "Mine"}}}));
    json a{{"config_id", config}, {row.attribute, R"({"enabled":true})"}};
    if (row.policy) a["security_policy_id"] = "pol_1";
    if (!row.name.empty()) a[row.id_attribute] = row.name;
    const std::string cfg = Config({{row.type, {{"o", a}}}}), addr = row.type + ".o";
    auto d = NewDriver();
    auto created = d->Apply(cfg);
    ASSERT_TRUE(created.ok()) << created.Report();

    appsec_->RemoveConfig(config);
    auto refreshed = d->Refresh(cfg);
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    EXPECT_TRUE(Warned(refreshed, row.display + " not found")) << refreshed.Report();
    EXPECT_FALSE(d->StateValue(addr).has_value());
    auto planned = d->Plan(cfg);
    ASSERT_TRUE(planned.ok()) << planned.Report();
    ExpectAction(planned, addr, tfdriver::Action::kCreate);
  }
  ExpectSigned();
}

TEST_P(TruvamObjectsE2E, AnAnswerNamingNoObjectFailsTheCreate) {
  fp_.Expect("POST", "/appsec/v1/configs/" + std::to_string(config_) + "/versions/1/response-actions/challenge-actions")
      .Reply(201, R"({"name":"x"})")
      .Times(1);
  auto d = NewDriver();
  auto failed = d->Apply(Config({{"tivrak_truvam_challenge_action",
                                  {{"o", {{"config_id", config_}, {"challenge_action", R"({"name":"x"})"}}}}}}));
  EXPECT_TRUE(failed.HasError("the platform's answer to resourceChallengeActionCreateAction names no actionId"))
      << failed.Report();
  EXPECT_FALSE(d->StateValue("tivrak_truvam_challenge_action.o").has_value());
  ExpectSigned();
}

// A document that is no object is refused before the editable version is looked up: with the
// latest version live, nothing is cloned, neither by a create nor by an update.
TEST_P(TruvamObjectsE2E, ARefusedDocumentClonesNoVersion) {
  const ObjectRow& row = Rows()[0];
  auto cfg = [&](const std::string& document) {
    return Config({{row.type,
                    {{"o",
                      {{"config_id", config_},
                       {"security_policy_id", "pol_1"},
                       {row.id_attribute, row.name},
                       {row.attribute, document}}}}}});
  };
  appsec_->SetLive(config_, 1, "STAGING");
  auto d = NewDriver();
  auto refused = d->Apply(cfg("null"));
  EXPECT_TRUE(refused.HasError("json: cannot use null as a JSON object")) << refused.Report();
  ASSERT_FALSE(refused.Errors().empty());
  EXPECT_TRUE(refused.Errors()[0].by_rule) << "a rule of the type, which its page states";
  EXPECT_EQ(appsec_->GetConfig(config_)->versions.size(), 1u) << "a refused create clones nothing";

  auto created = d->Apply(cfg(R"({"action":"deny"})"));
  ASSERT_TRUE(created.ok()) << created.Report();
  ASSERT_EQ(appsec_->GetConfig(config_)->versions.size(), 2u);
  appsec_->SetLive(config_, 2, "STAGING");
  refused = d->Apply(cfg("null"));
  EXPECT_TRUE(refused.HasError("json: cannot use null as a JSON object")) << refused.Report();
  EXPECT_EQ(appsec_->GetConfig(config_)->versions.size(), 2u) << "a refused update clones nothing";
  ExpectSigned();
}

// One bad document is one error at validate: text that is no JSON is the attribute's own check's,
// JSON that is no object the rule's, which names the attribute.
TEST_P(TruvamObjectsE2E, ABadDocumentIsOneErrorNamingItsAttribute) {
  const ObjectRow& row = Rows()[0];
  for (const std::string& document : {std::string("{\"action\":"), std::string("[1]"), std::string("7")}) {
    SCOPED_TRACE(document);
    auto refused = NewDriver()->Validate(Config({{row.type,
                                                  {{"o",
                                                    {{"config_id", config_},
                                                     {"security_policy_id", "pol_1"},
                                                     {row.id_attribute, row.name},
                                                     {row.attribute, document}}}}}}));
    ASSERT_EQ(refused.Errors().size(), 1u) << refused.Report();
    if (document != "{\"action\":") {
      EXPECT_EQ(refused.Errors()[0].summary, "`" + row.attribute + "` is not a JSON object") << refused.Report();
    }
  }
}

// A delete the platform refuses keeps the rule in state; one whose rule is gone already succeeds.
TEST_P(TruvamObjectsE2E, DeletingARuleAlreadyGoneSucceeds) {
  const ObjectRow& row = Rows()[6];
  const std::string cfg = Config({{row.type,
                                   {{"o",
                                     {{"config_id", config_},
                                      {"security_policy_id", "pol_1"},
                                      {row.attribute, R"({"name":"r"})"}}}}}});
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString(row.type + ".o", row.id_attribute);
  fp_.Expect("DELETE", "/appsec/v1/configs/" + std::to_string(config_) +
                           "/versions/1/security-policies/pol_1/content-protection-rules/" + id)
      .Reply(409, R"({"title":"Conflict","detail":"the rule is in use","status":409})")
      .Times(1);
  auto refused = d->Apply(Config(json::object()));
  EXPECT_TRUE(refused.HasError("Title: Conflict; Type: ; Detail: the rule is in use")) << refused.Report();
  EXPECT_TRUE(d->StateValue(row.type + ".o").has_value()) << "kept while the platform has it";

  Vanish(row, id);
  tfdriver::PlanOptions no_refresh;
  no_refresh.refresh = false;
  auto removed = d->Apply(Config(json::object()), no_refresh);
  ASSERT_TRUE(removed.ok()) << removed.Report();
  EXPECT_FALSE(d->StateValue(row.type + ".o").has_value());
  ExpectSigned();
}

// Ten rules of one policy written in one apply, then refreshed from the policy's cached list,
// which every write forgot: none is missing from it.
TEST_P(TruvamObjectsE2E, TenRulesOfAPolicyInParallel) {
  json many = json::object();
  for (int i = 0; i < 10; ++i) {
    many["r" + std::to_string(i)] = {{"config_id", config_},
                                     {"security_policy_id", "pol_1"},
                                     {"content_protection_rule", json{{"n", i}}.dump()}};
  }
  auto d = NewDriver();
  auto first = d->Apply(Config({{"tivrak_truvam_content_protection_rule", {{"r0", many["r0"]}}}}));
  ASSERT_TRUE(first.ok()) << first.Report();
  const std::string cfg = Config({{"tivrak_truvam_content_protection_rule", many}});
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  auto list = api_->Document(config_, FakeTruvam::PolicyKey("pol_1", "content-protection-rules"));
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->size(), 10u);
  ExpectEmptyPlan(*d, cfg);
  for (int i = 0; i < 10; ++i) {
    const std::string written = json{{"n", i}}.dump();
    EXPECT_EQ(d->StateString("tivrak_truvam_content_protection_rule.r" + std::to_string(i), "content_protection_rule"),
              written);
  }
  ExpectSigned();
}

// Two custom bot categories and the policy's action on one, as a user writes them.
std::string CategoriesHCL(const std::string& name) {
  return appsec::testsupport::PolicyLookupHCL("site", "P") + R"(
resource "tivrak_truvam_custom_bot_category" "partners" {
  config_id           = data.tivrak_appsec_configuration.site.config_id
  custom_bot_category = jsonencode({ categoryName = ")" + name + R"(" })
}

resource "tivrak_truvam_custom_bot_category_action" "a" {
  config_id                  = data.tivrak_appsec_configuration.site.config_id
  security_policy_id         = data.tivrak_appsec_security_policy.p.security_policy_id
  category_id                = tivrak_truvam_custom_bot_category.partners.category_id
  custom_bot_category_action = jsonencode({ action = "allow" })
}

resource "tivrak_truvam_custom_bot_category" "crawlers" {
  config_id           = data.tivrak_appsec_configuration.site.config_id
  custom_bot_category = jsonencode({ categoryName = "Crawlers" })
}
)";
}

TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(TruvamObjectsE2E, CategoryAndActionCreateUpdateImportVanishAndDestroy) {
  const std::string partners = "tivrak_truvam_custom_bot_category.partners",
                    crawlers = "tivrak_truvam_custom_bot_category.crawlers",
                    action = "tivrak_truvam_custom_bot_category_action.a";
  const ObjectRow& category = Rows()[5];
  // In process the lookups are served by the security configurations' data sources, as the
  // plug-in serves them.
  ServeInProcess({NewSubprovider(), appsec::NewSubprovider()});
  auto tf = NewPlayer();
  std::string hcl = CategoriesHCL("Partners");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, action, tfdriver::Action::kCreate);
  const std::string p_id = tf->StateString(partners, "category_id"),
                    c_id = tf->StateString(crawlers, "category_id");
  ASSERT_FALSE(p_id.empty());
  EXPECT_NE(p_id, c_id);
  ASSERT_TRUE(Stored(category, p_id).has_value());
  EXPECT_EQ((*Stored(category, p_id))["categoryName"], "Partners");
  ASSERT_TRUE(Stored(category, c_id).has_value());
  EXPECT_EQ(tf->StateString(action, "id"), std::to_string(config_) + ":pol_1:" + p_id);
  auto written = Stored(Rows()[2], p_id);
  ASSERT_TRUE(written.has_value()) << "the action of the category referred to";
  EXPECT_EQ((*written)["action"], "allow");
  ExpectEmptyPlan(*tf, hcl);

  hcl = CategoriesHCL("Partner bots");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, partners, tfdriver::Action::kUpdate);
  ExpectAction(updated, action, tfdriver::Action::kNoOp, "the category keeps its ID");
  EXPECT_EQ((*Stored(category, p_id))["categoryName"], "Partner bots");
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block. The import keeps the whole answer, with the
  // members the platform adds, so the same apply writes the configured document back once.
  const size_t before = fp_.RequestCount();
  auto imported =
      ExpectImportedAgain(*tf, hcl, partners, std::to_string(config_) + ":" + p_id, {.may_differ = {"custom_bot_category"}});
  ExpectAction(imported, partners, tfdriver::Action::kUpdate);
  EXPECT_EQ(tf->StateString(partners, "category_id"), p_id);
  const std::string put =
      "PUT /appsec/v1/configs/" + std::to_string(config_) + "/versions/1/custom-bot-categories/" + p_id;
  EXPECT_EQ(WritesSince(before), std::vector<std::string>{put});
  EXPECT_EQ((*Stored(category, p_id))["categoryName"], "Partner bots");

  Vanish(category, c_id);
  ExpectPlannedAgain(*tf, hcl, crawlers, "Custom Bot Category not found");

  // The category is deleted; the action, which the platform cannot remove, is only forgotten.
  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(Stored(category, p_id).has_value());
  EXPECT_TRUE(Stored(category, "cbc-1").has_value()) << "the category made outside stays";
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(TruvamObjectsE2E);

}  // namespace
}  // namespace tivrak::provider::products::truvam
