// The settings family end to end: the general settings' life, the two configuration settings as
// rows of one table, and an allow list the platform answers as null.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "provider/products/accountprotection/testsupport/e2e.h"

namespace tivrak::provider::products::accountprotection {
namespace {

using nlohmann::json;
using testsupport::AccountProtectionE2E;
using testsupport::FakeAccountProtection;
using testsupport::Warned;

// One driver carries its state from step to step, so the order matters: create, reformat, update,
// read through the data source, destroy, write again, then lose the policy. The import checks use
// drivers of their own.
TEST_P(AccountProtectionE2E, GeneralSettingsLifecycle) {
  const std::string addr = "tivrak_kelvor_general_settings.s";
  auto settings = [this](const std::string& document) {
    return Config(
        {{"tivrak_kelvor_general_settings",
          {{"s",
            {{"config_id", config_}, {"security_policy_id", policy_}, {"general_settings", document}}}}}});
  };
  const std::string cfg = settings(R"({"enabled":true,"bypassNetworkLists":["1_A"]})");
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The ID joins both parts with a colon, so configuration 7 gives "7:pol_1". The same text is
  // used for the import further down.
  const std::string id = std::to_string(config_) + ":" + policy_;
  EXPECT_EQ(d->StateString(addr, "id"), id);
  EXPECT_EQ(d->StateString(addr, "general_settings"), R"({"enabled":true,"bypassNetworkLists":["1_A"]})")
      << "stored as planned";
  ASSERT_TRUE(d->Refresh(cfg).ok());
  // The refresh replaces the planned text with the one read back. Keys now come in sorted order,
  // which puts "bypassNetworkLists" before "enabled", and the metadata the model adds has been
  // taken out.
  EXPECT_EQ(d->StateString(addr, "general_settings"), R"({"bypassNetworkLists":["1_A"],"enabled":true})")
      << "read without the answer's metadata";
  // Parsed values are compared, so key order has no effect. The model also drops metadata on a
  // write, which is why the document equals exactly what was sent.
  EXPECT_EQ(*api_->Document(config_, FakeAccountProtection::SettingsKey(policy_)),
            json::parse(R"({"enabled":true,"bypassNetworkLists":["1_A"]})"));
  // Only whitespace and key order differ from what was applied, so an empty plan shows that
  // documents are compared as JSON and not as text.
  ExpectEmptyPlan(*d, settings("{\n \"bypassNetworkLists\": [ \"1_A\" ],\n \"enabled\": true\n}"));
  // The platform's own member, which state leaves out, does not count either.
  ExpectEmptyPlan(*d, settings(R"({"enabled":true,"bypassNetworkLists":["1_A"],"metadata":{"configId":1}})"));

  const std::string changed = settings(R"({"enabled":false,"bypassNetworkLists":[]})");
  auto updated = d->Apply(changed);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // A changed document must be written in place; a replacement would show up as a different
  // action.
  EXPECT_EQ(updated.FindChange(addr)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ((*api_->Document(config_, FakeAccountProtection::SettingsKey(policy_)))["enabled"], false);
  ExpectEmptyPlan(*d, changed);

  auto imported = NewDriver();
  // The new driver has no earlier state, so the empty plan that follows depends only on what the
  // import read from the platform.
  ASSERT_TRUE(imported->Import(changed, addr, id).ok());
  ExpectEmptyPlan(*imported, changed);
  // With the policy part left out, the import has to fail and name the expected form instead of
  // reading some other place.
  auto short_id = NewDriver()->Import(changed, addr, std::to_string(config_));
  EXPECT_TRUE(short_id.HasError("id '" + std::to_string(config_) +
                                "' is incorrectly formatted: should be of form 'configID:securityPolicyID'"))
      << short_id.Report();

  // The data source shows the whole answer, metadata included.
  const std::string with_data =
      Config({{"tivrak_kelvor_general_settings",
               {{"s",
                 {{"config_id", config_},
                  {"security_policy_id", policy_},
                  {"general_settings", R"({"enabled":false,"bypassNetworkLists":[]})"}}}}}},
             {{"tivrak_kelvor_general_settings",
               {{"s", {{"config_id", config_}, {"security_policy_id", policy_}}}}}});
  // The resource is repeated with the document it already has. Leaving it out of the configuration
  // would plan its destruction, and repeating it means the data source is the only addition.
  ASSERT_TRUE(d->Apply(with_data).ok());
  EXPECT_EQ(d->StateString("data.tivrak_kelvor_general_settings.s", "id"), id);
  EXPECT_EQ(json::parse(d->StateString("data.tivrak_kelvor_general_settings.s",
                                       "json"))["metadata"]["securityPolicyId"],
            policy_);

  // The platform cannot remove them: a destroy only forgets them.
  const size_t before = fp_.RequestCount();
  auto destroyed = d->Destroy(changed);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // Requests made before the destroy are skipped by starting at `before`. The destroy may still
  // read, but a PUT or DELETE among its requests fails the test.
  for (size_t i = before; i < fp_.Requests().size(); ++i) EXPECT_EQ(fp_.Requests()[i].method, "GET");
  EXPECT_TRUE(api_->Document(config_, FakeAccountProtection::SettingsKey(policy_)).has_value());

  // Written again over what the platform kept; gone with its policy, they leave the state.
  ASSERT_TRUE(d->Apply(changed).ok());
  // Only the policy is erased; its settings document stays in the version. The model looks for the
  // policy first, so the read gets a 404 and not the leftover document.
  appsec_->Edit(
      config_, [this](appsec::testsupport::FakeAppSec::Config& c) { c.versions[1].policies.erase(policy_); });
  auto refreshed = d->Refresh(changed);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  // A missing policy is no error on refresh: the run succeeds, the resource leaves the state and a
  // warning tells the user.
  EXPECT_FALSE(d->StateValue(addr).has_value());
  EXPECT_TRUE(Warned(refreshed, "General Settings not found")) << refreshed.Report();
  ExpectSigned();
}

// The two settings of a whole configuration, one row each.
TEST_P(AccountProtectionE2E, ConfigurationSettings) {
  // `first` is the document created and `second` the one it is updated to; `key` is where the
  // model keeps it.
  struct Row {
    std::string type, attribute, key, first, second;
    bool removed;  // a destroy removes it from the platform
  };
  const std::vector<Row> rows = {
      {"tivrak_kelvor_user_allow_list", "user_allow_list", FakeAccountProtection::kAllowList,
       R"({"userAllowListId":"12_LIST"})", R"({"userAllowListId":"34_OTHER"})", true},
      {"tivrak_kelvor_user_risk_response_strategy", "user_risk_response_strategy",
       FakeAccountProtection::kStrategy, R"({"traffic":{"cautiousRisk":"alert","strongRisk":"deny"}})",
       R"({"traffic":{"cautiousRisk":"deny"}})", false},
  };
  for (const Row& row : rows) {
    // Names the row in failure messages, since both share the same assertions. A failed ASSERT
    // still ends the whole test, so a fault in the first row hides the second.
    SCOPED_TRACE(row.type);
    const std::string addr = row.type + ".s";
    // Each configuration holds the resource and a data source of the same type and place, so each
    // apply exercises both.
    auto cfg = [&](const std::string& document) {
      return Config({{row.type, {{"s", {{"config_id", config_}, {row.attribute, document}}}}}},
                    {{row.type, {{"s", {{"config_id", config_}}}}}});
    };
    // A fresh driver per row keeps the states apart. The model is shared, but the rows use
    // different keys in it.
    auto d = NewDriver();
    auto created = d->Apply(cfg(row.first));
    ASSERT_TRUE(created.ok()) << created.Report();
    EXPECT_EQ(d->StateString(addr, "id"), std::to_string(config_));
    EXPECT_EQ(*api_->Document(config_, row.key), json::parse(row.first));
    EXPECT_EQ(json::parse(d->StateString(addr, row.attribute)), json::parse(row.first)) << "without metadata";
    ExpectEmptyPlan(*d, cfg(json::parse(row.first).dump(2)));

    auto updated = d->Apply(cfg(row.second));
    ASSERT_TRUE(updated.ok()) << updated.Report();
    EXPECT_EQ(updated.FindChange(addr)->action, tfdriver::Action::kUpdate);
    EXPECT_EQ(*api_->Document(config_, row.key), json::parse(row.second));
    // Metadata appears in the data source's `json` only, while the resource's attribute leaves it
    // out.
    EXPECT_EQ(json::parse(d->StateString("data." + addr, "json"))["metadata"]["configId"], config_);
    ExpectEmptyPlan(*d, cfg(row.second));

    auto imported = NewDriver();
    ASSERT_TRUE(imported->Import(cfg(row.second), addr, std::to_string(config_)).ok());
    ExpectEmptyPlan(*imported, cfg(row.second));
    // The ID has the right number of parts here, so what gets refused is the part that is not a
    // number.
    auto bad = NewDriver()->Import(cfg(row.second), addr, "abc");
    EXPECT_TRUE(bad.HasError("part 1 (configID) is \"abc\", it must be a whole number")) << bad.Report();

    auto destroyed = d->Destroy(cfg(row.second));
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    // For the allow list `removed` is true and the document must be gone; for the strategy it is
    // false and the document must still be there. The state is cleared in both cases.
    EXPECT_EQ(api_->Document(config_, row.key).has_value(), !row.removed);
    EXPECT_FALSE(d->StateValue(addr).has_value());
  }
  ExpectSigned();
}

// Covers a read that succeeds with null, as opposed to the 404 that makes a resource leave the
// state.
TEST_P(AccountProtectionE2E, AllowListGoneOnThePlatformIsPlannedAgain) {
  const std::string addr = "tivrak_kelvor_user_allow_list.s";
  const std::string cfg =
      Config({{"tivrak_kelvor_user_allow_list",
               {{"s", {{"config_id", config_}, {"user_allow_list", R"({"userAllowListId":"12_LIST"})"}}}}}});
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Removed outside Terraform, the platform answers null: the state no longer holds the list, so
  // the next apply writes it again.
  api_->SetDocument(config_, FakeAccountProtection::kAllowList, nullptr);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  // The resource is still in state with an empty attribute, and that difference from the
  // configuration is what makes the next plan write the list.
  EXPECT_EQ(d->StateString(addr, "user_allow_list"), "");
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  // An update and not a create, because the refresh kept the resource in state.
  EXPECT_EQ(again.FindChange(addr)->action, tfdriver::Action::kUpdate);
  EXPECT_TRUE(api_->Document(config_, FakeAccountProtection::kAllowList).has_value());
  ExpectEmptyPlan(*d, cfg);

  // Without the list there is nothing to write: the argument is required, as its page says.
  auto empty =
      NewDriver()->Validate(Config({{"tivrak_kelvor_user_allow_list", {{"t", {{"config_id", config_}}}}}}));
  EXPECT_TRUE(empty.HasError("Missing required argument")) << empty.Report();
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(AccountProtectionE2E);

}  // namespace
}  // namespace tivrak::provider::products::accountprotection
