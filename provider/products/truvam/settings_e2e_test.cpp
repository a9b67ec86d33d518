// The settings documents end to end, one row per member: create, an empty plan although the
// platform adds members, update, import (a padded ID stored normalised), a refused ID change,
// the data source, destroy that only forgets, and a policy's document gone with its policy.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "provider/products/truvam/testsupport/e2e.h"

namespace tivrak::provider::products::truvam {
namespace {

using nlohmann::json;
using testsupport::FakeTruvam;

struct SettingRow {
  std::string type, attribute, path;
  bool policy;
};
const std::vector<SettingRow>& Rows() {
  static const std::vector<SettingRow> rows = {
      {"tivrak_truvam_bot_analytics_cookie", "bot_analytics_cookie", "advanced-settings/bot-analytics-cookie", false},
      {"tivrak_truvam_bot_analytics_settings", "bot_analytics_settings", "advanced-settings/bot-analytics-settings",
       false},
      {"tivrak_truvam_challenge_injection_rules", "challenge_injection_rules",
       "response-actions/challenge-injection-rules", false},
      {"tivrak_truvam_client_side_security", "client_side_security", "advanced-settings/client-side-security",
       false},
      {"tivrak_truvam_bot_category_exception", "bot_category_exception",
       "transactional-endpoints/bot-protection-exceptions", true},
      {"tivrak_truvam_bot_management_settings", "bot_management_settings", "bot-management-settings", true},
      {"tivrak_truvam_custom_code", "custom_code", "advanced-settings/transactional-endpoint-protection/custom-code",
       false},
      {"tivrak_truvam_transactional_endpoint_protection", "transactional_endpoint_protection",
       "advanced-settings/transactional-endpoint-protection", false},
      {"tivrak_truvam_javascript_injection", "javascript_injection", "javascript-injection", true},
  };
  return rows;
}

class TruvamSettingsE2E : public testsupport::TruvamE2E {
 protected:
  // A member's life: create, the empty plans, update, the data source, import, a refused move
  // and a destroy that only forgets.
  void Lifecycle(const SettingRow& row);
};

void TruvamSettingsE2E::Lifecycle(const SettingRow& row) {
  SCOPED_TRACE(row.type);
  const std::string addr = row.type + ".s";
  const std::string key =
      row.policy ? FakeTruvam::PolicyKey("pol_1", row.path) : FakeTruvam::ConfigKey(row.path);
  const std::string id = std::to_string(config_) + (row.policy ? ":pol_1" : "");
  auto args = [&](json a) {
    a["config_id"] = config_;
    if (row.policy) a["security_policy_id"] = "pol_1";
    return a;
  };
  auto cfg = [&](const std::string& document) {
    return Config({{row.type, {{"s", args({{row.attribute, document}})}}}},
                  {{row.type, {{"s", args(json::object())}}}});
  };
  const std::string first = R"({"enabled":true,"rates":[1,2],"limit":1.5})";
  auto d = NewDriver();
  auto created = d->Apply(cfg(first));
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(addr, "id"), id);
  EXPECT_EQ(*api_->Document(config_, key), json::parse(first)) << "sent as written";
  EXPECT_EQ(d->StateString(addr, row.attribute), first) << "stored as planned";
  ASSERT_TRUE(d->Refresh(cfg(first)).ok());
  EXPECT_EQ(d->StateString(addr, row.attribute), R"({"enabled":true,"limit":1.5,"rates":[1,2]})")
      << "read without what the platform adds";
  // Key order, white space and 1.0 for 1 plan nothing; list order does.
  ExpectEmptyPlan(*d, cfg("{ \"rates\": [1.0, 2], \"limit\": 1.5,\n \"enabled\": true }"));
  auto reordered = d->Plan(cfg(R"({"enabled":true,"rates":[2,1],"limit":1.5})"));
  ASSERT_TRUE(reordered.ok()) << reordered.Report();
  ASSERT_NE(reordered.FindChange(addr), nullptr);
  EXPECT_EQ(reordered.FindChange(addr)->action, tfdriver::Action::kUpdate);

  const std::string second = R"({"enabled":false})";
  auto updated = d->Apply(cfg(second));
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(updated.FindChange(addr)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(*api_->Document(config_, key), json::parse(second)) << "replaced whole";
  // The data source was read before the update; a refresh reads it again.
  ASSERT_TRUE(d->Refresh(cfg(second)).ok());
  json shown = json::parse(d->StateString("data." + addr, "json"));
  EXPECT_EQ(shown["enabled"], false);
  EXPECT_EQ(shown["metadata"]["configId"], config_) << "the data source shows the whole answer";
  EXPECT_EQ(d->StateString("data." + addr, "id"), id);
  ExpectEmptyPlan(*d, cfg(second));

  // The whole answer but the metadata is imported; a padded ID is stored as the object's ID.
  const std::string whole = R"({"defaults":{"managedBy":"platform"},"enabled":false})";
  auto imported = NewDriver();
  auto done = imported->Import(cfg(whole), addr, "0" + id);
  ASSERT_TRUE(done.ok()) << done.Report();
  EXPECT_EQ(imported->StateString(addr, "id"), id);
  EXPECT_EQ(imported->StateString(addr, row.attribute), whole);
  ExpectEmptyPlan(*imported, cfg(whole));
  auto bad = NewDriver()->Import(cfg(second), addr, row.policy ? std::to_string(config_) : "x:1");
  EXPECT_TRUE(bad.HasError(row.policy ? "id '" + std::to_string(config_) +
                                            "' is incorrectly formatted: should be of form "
                                            "'configID:securityPolicyID'"
                                      : "id 'x:1' is incorrectly formatted: should be of form 'configID'"))
      << bad.Report();

  // Another configuration is a refused change, not a replacement.
  json moved = args({{row.attribute, second}});
  moved["config_id"] = config_ + 1;
  auto refused = d->Plan(Config({{row.type, {{"s", moved}}}}));
  EXPECT_TRUE(refused.HasError("config_id value " + std::to_string(config_ + 1) +
                               " specified in configuration differs from resource ID's value " +
                               std::to_string(config_)))
      << refused.Report();

  // The platform cannot remove them: a destroy only forgets them.
  const size_t before = fp_.RequestCount();
  auto destroyed = d->Destroy(cfg(second));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  for (size_t i = before; i < fp_.Requests().size(); ++i) EXPECT_EQ(fp_.Requests()[i].method, "GET");
  EXPECT_TRUE(api_->Document(config_, key).has_value());
  EXPECT_FALSE(d->StateValue(addr).has_value());
}

// Three members a test, so that the shards share them.
TEST_P(TruvamSettingsE2E, SettingsDocumentsOfAConfiguration) {
  for (size_t i : {0, 1, 2}) Lifecycle(Rows()[i]);
  ExpectSigned();
}
TEST_P(TruvamSettingsE2E, MoreSettingsDocumentsOfAConfiguration) {
  for (size_t i : {3, 6, 7}) Lifecycle(Rows()[i]);
  ExpectSigned();
}
TEST_P(TruvamSettingsE2E, SettingsDocumentsOfAPolicy) {
  for (size_t i : {4, 5, 8}) Lifecycle(Rows()[i]);
  ExpectSigned();
}

TEST_P(TruvamSettingsE2E, PolicyDocumentGoneWithItsPolicyLeavesTheState) {
  const std::string addr = "tivrak_truvam_bot_management_settings.s";
  const std::string cfg = Config({{"tivrak_truvam_bot_management_settings",
                                   {{"s",
                                     {{"config_id", config_},
                                      {"security_policy_id", "pol_1"},
                                      {"bot_management_settings", R"({"enableBotManagement":true})"}}}}}});
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  appsec_->Edit(config_,
                [](appsec::testsupport::FakeAppSec::Config& c) { c.versions[1].policies.erase("pol_1"); });
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(addr).has_value());
  EXPECT_TRUE(Warned(refreshed, "Bot Management Settings not found")) << refreshed.Report();
  ExpectSigned();
}

// Every document is read back as an object: JSON that is no object is refused at validate, naming
// the attribute, where the platform refused it at apply. A written `id` counts for nothing and is
// warned of.
TEST_P(TruvamSettingsE2E, ADocumentThatIsNoObjectIsRefusedAndAWrittenIDWarned) {
  for (const SettingRow& row : Rows()) {
    SCOPED_TRACE(row.type);
    for (const char* document : {"[1]", "7", "null", R"({"enabled":true})"}) {
      json a = {{"config_id", config_}, {row.attribute, document}, {"id", "12345"}};
      if (row.policy) a["security_policy_id"] = "pol_1";
      auto checked = NewDriver()->Validate(Config({{row.type, {{"s", a}}}}));
      const bool object = document[0] == '{';
      ASSERT_EQ(checked.Errors().size(), object ? 0u : 1u) << document << checked.Report();
      if (!object) {
        EXPECT_EQ(checked.Errors()[0].summary, "`" + row.attribute + "` is not a JSON object");
        ASSERT_TRUE(checked.Errors()[0].path.has_value());
        EXPECT_EQ(checked.Errors()[0].path->ToString(), row.attribute);
      }
      EXPECT_TRUE(Warned(checked, "The argument `id` is not used")) << document << checked.Report();
    }
  }
}

// Ten policies' documents written in one apply, side by side, each to its own policy.
TEST_P(TruvamSettingsE2E, TenDocumentsInParallel) {
  appsec_->Edit(config_, [](appsec::testsupport::FakeAppSec::Config& c) {
    for (int i = 0; i < 10; ++i) c.versions[1].policies["p" + std::to_string(i)].name = "P";
  });
  json many = json::object();
  for (int i = 0; i < 10; ++i) {
    many["s" + std::to_string(i)] = {{"config_id", config_},
                                     {"security_policy_id", "p" + std::to_string(i)},
                                     {"javascript_injection", json{{"injectJavaScript", "AROUND_PROTECTED_OPERATIONS"},
                                                                   {"n", i}}.dump()}};
  }
  const std::string cfg = Config({{"tivrak_truvam_javascript_injection", many}});
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  for (int i = 0; i < 10; ++i) {
    auto doc = api_->Document(config_, FakeTruvam::PolicyKey("p" + std::to_string(i), "javascript-injection"));
    ASSERT_TRUE(doc.has_value()) << i;
    EXPECT_EQ((*doc)["n"], i);
  }
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(TruvamSettingsE2E);

}  // namespace
}  // namespace tivrak::provider::products::truvam
