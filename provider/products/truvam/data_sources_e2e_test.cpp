// The lists, orders and catalogues read by data sources, end to end over the model of the API:
// a list read whole, narrowed to one ID and narrowed to an ID no entry has, with each row's data
// source ID; orders in the platform's order; the account's catalogues narrowed by name.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "provider/core/common/hash/hash.h"
#include "provider/products/truvam/testsupport/e2e.h"

namespace tivrak::provider::products::truvam {
namespace {

using nlohmann::json;
using testsupport::FakeTruvam;

using TruvamDataE2E = testsupport::TruvamE2E;

// One row for each data source that returns a list. The same row seeds the model, builds the three
// data blocks and names the keys the checks look up, so a new list data source needs only a new
// row if it follows one of the three ID forms below.
struct ListRow {
  std::string type, filter, list_key, id_key;
  std::string path;  // where the model keeps the objects; empty: a policy's actions on the catalogue
  // Decides two things together: the entries are stored under policy pol_1 instead of the
  // configuration, and the data blocks carry security_policy_id.
  bool policy;
  // The form of the data source's ID. kConfig is the configuration's ID for every read;
  // kConfigPolicy is "<config>:pol_1" for every read; kConfigFilter is "<config>:<entry ID>" when
  // narrowed to one entry and the bare configuration ID when not.
  enum { kConfig, kConfigFilter, kConfigPolicy } id;
};

// All reads share one apply: 13 rows with three blocks each, plus four blocks added by hand, make
// 43 data sources. The lists are therefore seeded in the model before the driver runs, and the
// checks work from the state afterwards.
TEST_P(TruvamDataE2E, FilteredListsOfAConfigurationAndAPolicy) {
  const std::vector<ListRow> rows = {
      {"tivrak_truvam_challenge_action", "action_id", "challengeActions", "actionId",
       "response-actions/challenge-actions", false, ListRow::kConfigFilter},
      {"tivrak_truvam_conditional_action", "action_id", "conditionalActions", "actionId",
       "response-actions/conditional-actions", false, ListRow::kConfigFilter},
      {"tivrak_truvam_custom_deny_action", "action_id", "customDenyActions", "actionId",
       "response-actions/custom-deny-actions", false, ListRow::kConfigFilter},
      {"tivrak_truvam_serve_alternate_action", "action_id", "serveAlternateActions", "actionId",
       "response-actions/serve-alternate-actions", false, ListRow::kConfigFilter},
      {"tivrak_truvam_custom_bot_category", "category_id", "categories", "categoryId", "custom-bot-categories", false,
       ListRow::kConfig},
      {"tivrak_truvam_custom_client", "custom_client_id", "customClients", "customClientId", "custom-clients", false,
       ListRow::kConfig},
      {"tivrak_truvam_custom_defined_bot", "bot_id", "bots", "botId", "custom-defined-bots", false, ListRow::kConfig},
      {"tivrak_truvam_recategorized_tivrak_defined_bot", "bot_id", "recategorizedBots", "botId",
       "recategorized-tivrak-defined-bots", false, ListRow::kConfig},
      {"tivrak_truvam_content_protection_rule", "content_protection_rule_id", "contentProtectionRules",
       "contentProtectionRuleId", "content-protection-rules", true, ListRow::kConfigPolicy},
      {"tivrak_truvam_content_protection_javascript_injection_rule", "content_protection_javascript_injection_rule_id",
       "contentProtectionJavaScriptInjectionRules", "contentProtectionJavaScriptInjectionRuleId",
       "content-protection-javascript-injection-rules", true, ListRow::kConfigPolicy},
      {"tivrak_truvam_transactional_endpoint", "operation_id", "operations", "operationId",
       "transactional-endpoints/bot-protection", true, ListRow::kConfigPolicy},
      {"tivrak_truvam_tivrak_bot_category_action", "category_id", "actions", "categoryId", "", true,
       ListRow::kConfigPolicy},
      {"tivrak_truvam_bot_detection_action", "detection_id", "actions", "detectionId", "", true,
       ListRow::kConfigPolicy},
  };
  const std::string config = std::to_string(config_);
  json data = json::object();
  // The first pass seeds the model and collects the blocks; a second pass over the same rows,
  // after the apply, checks them. Both rely on the IDs "first-<id_key>" and "second-<id_key>", or
  // on the model's own for rows without a path.
  for (const ListRow& row : rows) {
    // Two entries of each kind, the second with a value that must be escaped.
    std::string first = "first-" + row.id_key, second = "second-" + row.id_key;
    // Nothing is stored for these rows, so the IDs have to be ones the model's catalogue already
    // holds, and in its order: `second` must be the list's second entry, because the narrowed read
    // is later compared with element 1.
    if (row.path.empty()) {
      first = row.id_key == "detectionId" ? "det-1" : "cat-search";
      second = row.id_key == "detectionId" ? "det-2" : "cat-scrape";
    } else if (row.list_key == "recategorizedBots") {
      // This kind is read through a typed record, so its entries hold just the two members that
      // record has, and the value to escape sits in customBotCategoryId.
      api_->Put(config_, FakeTruvam::ConfigKey(row.path),
                json::array({{{"botId", first}, {"customBotCategoryId", "c1"}},
                             {{"botId", second}, {"customBotCategoryId", "<c2>"}}}));
    } else {
      const std::string key = row.policy ? FakeTruvam::PolicyKey("pol_1", row.path) : FakeTruvam::ConfigKey(row.path);
      // The four response action rows share the id_key "actionId", so each of their lists gets an
      // entry called "first-actionId". The response action checks below count on that overlap.
      api_->Put(config_, key,
                json::array({{{row.id_key, first}, {"zeta", 1}, {"alpha", "a"}},
                             {{row.id_key, second}, {"name", "<b>&"}}}));
    }
    // An empty filter leaves the argument out altogether instead of sending an empty string, so
    // "all" is a read with no narrowing.
    auto args = [&](std::string filter) {
      json a{{"config_id", config_}};
      if (row.policy) a["security_policy_id"] = "pol_1";
      if (!filter.empty()) a[row.filter] = filter;
      return a;
    };
    // "one" asks for the second entry, so a read that ignored the filter and took the first would
    // be caught.
    data[row.type] = {{"all", args("")}, {"one", args(second)}, {"none", args("NOPE")}};
  }
  // A policy's custom bot category actions: one for each custom bot category of the version.
  data["tivrak_truvam_custom_bot_category_action"] = {
      {"all", {{"config_id", config_}, {"security_policy_id", "pol_1"}}},
      {"one", {{"config_id", config_}, {"security_policy_id", "pol_1"}, {"category_id", "second-categoryId"}}}};
  // "first-actionId" exists once in each of the four response action lists, so this one ID should
  // match four entries.
  data["tivrak_truvam_response_action"] = {{"all", {{"config_id", config_}}},
                                           {"one", {{"config_id", config_}, {"action_id", "first-actionId"}}}};

  auto d = NewDriver();
  auto read = d->Apply(Config({}, data));
  // Fatal on purpose: every check after it reads state that a failed apply would not have filled.
  ASSERT_TRUE(read.ok()) << read.Report();
  for (const ListRow& row : rows) {
    SCOPED_TRACE(row.type);
    const std::string addr = "data." + row.type;
    const std::string all_text = d->StateString(addr + ".all", "json");
    json all = json::parse(all_text);
    // Must stop the test on failure, since element 1 is read below. A missing list is null, whose
    // size is 0, so it fails here too.
    ASSERT_EQ(all[row.list_key].size(), 2u) << all;
    EXPECT_EQ(all.size(), 1u) << "one member, the list";
    json one = json::parse(d->StateString(addr + ".one", "json"));
    ASSERT_EQ(one[row.list_key].size(), 1u) << one;
    // Narrowing must hand back the whole entry unchanged, not only its ID.
    EXPECT_EQ(one[row.list_key][0], all[row.list_key][1]);
    // No match gives null, not an empty array: for custom defined bots the text is exactly
    // {"bots":null}.
    EXPECT_EQ(d->StateString(addr + ".none", "json"), R"({")" + row.list_key + R"(":null})");
    if (row.list_key == "recategorizedBots") {
      EXPECT_EQ(all_text, R"({"recategorizedBots":[{"botId":"first-botId","customBotCategoryId":"c1"},)"
                          R"({"botId":"second-botId","customBotCategoryId":"\u003cc2\u003e"}]})")
          << "the typed record's two members, in their order";
    } else if (!row.path.empty()) {
      // Only entries seeded above have these members, which is why rows without a path are left
      // out of this branch.
      EXPECT_LT(all_text.find(R"("alpha":"a")"), all_text.find(R"("zeta":1)")) << "keys sorted: " << all_text;
      EXPECT_NE(all_text.find(R"("name":"\u003cb\u003e\u0026")"), std::string::npos) << all_text;
    }
    const std::string policy_id = config + ":pol_1";
    const std::string one_id = one[row.list_key][0][row.id_key];
    // For challenge actions this is "<config>:second-actionId", for custom clients "<config>", and
    // for transactional endpoints "<config>:pol_1".
    const std::string expect_one = row.id == ListRow::kConfigFilter ? config + ":" + one_id
                                   : row.id == ListRow::kConfigPolicy ? policy_id
                                                                      : config;
    EXPECT_EQ(d->StateString(addr + ".one", "id"), expect_one);
    EXPECT_EQ(d->StateString(addr + ".all", "id"), row.id == ListRow::kConfigPolicy ? policy_id : config);
  }
  // Although the block names a policy, the ID is the configuration's alone, unlike the policy
  // lists in the table; that is one reason this data source is checked apart from the rows.
  EXPECT_EQ(d->StateString("data.tivrak_truvam_custom_bot_category_action.all", "id"), config);
  // The two custom bot categories seeded by the table's row give two actions, though this test
  // stores no action for either.
  EXPECT_EQ(json::parse(d->StateString("data.tivrak_truvam_custom_bot_category_action.all", "json"))["actions"].size(),
            2u);
  EXPECT_EQ(json::parse(d->StateString("data.tivrak_truvam_custom_bot_category_action.one", "json"))["actions"][0]
                ["action"],
            "monitor");
  json responses = json::parse(d->StateString("data.tivrak_truvam_response_action.all", "json"));
  // Four lists of two seeded entries each.
  EXPECT_EQ(responses["responseActions"].size(), 8u) << "the four kinds of action side by side";
  // Every entry with the ID, whatever its kind.
  json named = json::parse(d->StateString("data.tivrak_truvam_response_action.one", "json"))["responseActions"];
  EXPECT_EQ(named.size(), 4u);
  for (const json& a : named) EXPECT_EQ(a["actionId"], "first-actionId");
  ExpectSigned();
}

// The platform names some objects by number: a list narrowed to the ID the resource stores (its
// digits) finds the object, whether the resource made it in the same apply or it was there.
TEST_P(TruvamDataE2E, AnIDThePlatformGivesAsANumberFindsItsObject) {
  // One list mixes a numeric ID with a string one, so the filter has to compare both sorts with
  // the text it is given.
  api_->Put(config_, FakeTruvam::ConfigKey("custom-bot-categories"),
            json::array({{{"categoryId", 7001}, {"categoryName", "Mine"}}, {{"categoryId", "c2"}}}));
  const json config{{"config_id", config_}};
  json category = config, action = config;
  category["category_id"] = "7001";
  // The reference makes the data source wait for the resource, so the ID is known and the object
  // exists before the list is read.
  action["action_id"] = "${tivrak_truvam_conditional_action.made.action_id}";
  json made = config;
  made["conditional_action"] = R"({"actionName":"step up","conditionalActionRules":[]})";
  const std::string cfg = Config({{"tivrak_truvam_conditional_action", {{"made", made}}}},
                                 {{"tivrak_truvam_custom_bot_category", {{"one", category}}},
                                  {"tivrak_truvam_conditional_action", {{"one", action}}}});
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  const json category_read = json::parse(d->StateString("data.tivrak_truvam_custom_bot_category.one", "json"));
  ASSERT_EQ(category_read["categories"].size(), 1u) << category_read;
  // Compared with a number: the filter matches on digits, but the entry keeps its numeric ID, and
  // the string "7001" would not be equal here.
  EXPECT_EQ(category_read["categories"][0]["categoryId"], 7001);
  EXPECT_EQ(category_read["categories"][0]["categoryName"], "Mine");
  const std::string id = d->StateString("tivrak_truvam_conditional_action.made", "action_id");
  ASSERT_FALSE(id.empty());
  const json found = json::parse(d->StateString("data.tivrak_truvam_conditional_action.one", "json"));
  // A search that found nothing would leave null here, so the type is checked before the entry is
  // indexed.
  ASSERT_TRUE(found["conditionalActions"].is_array()) << found;
  ASSERT_EQ(found["conditionalActions"].size(), 1u) << found;
  // dump() writes a number as bare digits and a string with quotes, so equality with the stored ID
  // also proves that the ID is a number in the list.
  EXPECT_EQ(found["conditionalActions"][0]["actionId"].dump(), id) << "a number, found by its digits";
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(TruvamDataE2E, OrdersInThePlatformsOrder) {
  api_->Put(config_, FakeTruvam::ConfigKey("custom-bot-categories"), json::array({{{"categoryId", "c1"}}}));
  // c2 appears twice and is no category of this version, so the read must neither sort, drop
  // repeats nor check the IDs against the categories.
  api_->Put(config_, FakeTruvam::ConfigKey("custom-bot-category-sequence"), json::array({"c2", "c1", "c2"}));
  // Reverse alphabetical, so a sorted result would show.
  api_->Put(config_, FakeTruvam::ConfigKey("custom-client-sequence"), json::array({"z", "a"}));
  api_->Put(config_, FakeTruvam::ConfigKey("custom-bot-categories/c1/custom-bot-category-item-sequence"),
            json::array({"bot-2", "bot-1"}));
  api_->Put(config_, FakeTruvam::PolicyKey("pol_1", "content-protection-rule-sequence"), json::array({"r2", "r1"}));
  const json c{{"config_id", config_}};
  json item = c, policy = c;
  item["category_id"] = "c1";
  policy["security_policy_id"] = "pol_1";
  const std::string cfg = Config({}, {{"tivrak_truvam_custom_bot_category_sequence", {{"s", c}}},
                                  {"tivrak_truvam_custom_client_sequence", {{"s", c}}},
                                  {"tivrak_truvam_custom_bot_category_item_sequence", {{"s", item}}},
                                  {"tivrak_truvam_content_protection_rule_sequence", {{"s", policy}}}});
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  const std::string config = std::to_string(config_);
  EXPECT_EQ(Strings(*d, "data.tivrak_truvam_custom_bot_category_sequence.s", "category_ids"),
            (std::vector<std::string>{"c2", "c1", "c2"}));
  EXPECT_EQ(Strings(*d, "data.tivrak_truvam_custom_client_sequence.s", "custom_client_ids"),
            (std::vector<std::string>{"z", "a"}));
  EXPECT_EQ(Strings(*d, "data.tivrak_truvam_custom_bot_category_item_sequence.s", "bot_ids"),
            (std::vector<std::string>{"bot-2", "bot-1"}));
  EXPECT_EQ(Strings(*d, "data.tivrak_truvam_content_protection_rule_sequence.s", "content_protection_rule_ids"),
            (std::vector<std::string>{"r2", "r1"}));
  // The category is part of this ID, while the rule sequence below keeps the bare configuration ID
  // even though it is read for a policy.
  EXPECT_EQ(d->StateString("data.tivrak_truvam_custom_bot_category_item_sequence.s", "id"), config + ":c1");
  EXPECT_EQ(d->StateString("data.tivrak_truvam_content_protection_rule_sequence.s", "id"), config);

  // An order of a category the version lacks fails with the platform's error.
  item["category_id"] = "missing";
  // A new driver starts without the state of the successful read. Changing `item` does not touch
  // `cfg`, which was built from a copy.
  auto failed = NewDriver()->Apply(Config({}, {{"tivrak_truvam_custom_bot_category_item_sequence", {{"s", item}}}}));
  EXPECT_TRUE(failed.HasError("custom bot category missing does not exist")) << failed.Report();
  ExpectSigned();
}

// Nothing is stored here: the expected texts are what the model answers by itself. Only the
// coverage report's "config" block names a configuration.
TEST_P(TruvamDataE2E, TheAccountsCataloguesAndReports) {
  const std::string cfg = Config({}, {
      {"tivrak_truvam_tivrak_bot_category", {{"all", json::object()}, {"one", {{"category_name", "Web Scrapers"}}}}},
      {"tivrak_truvam_tivrak_defined_bot", {{"none", {{"bot_name", "crawler one"}}}}},
      {"tivrak_truvam_bot_detection", {{"one", {{"detection_name", "Headless Browser"}}}}},
      {"tivrak_truvam_bot_analytics_cookie_values", {{"v", json::object()}}},
      {"tivrak_truvam_bot_analytics_settings_values", {{"v", json::object()}}},
      {"tivrak_truvam_bot_endpoint_coverage_report",
       {{"account", json::object()}, {"config", {{"config_id", config_}, {"operation_id", "op-other"}}}}},
  });
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  // These reads have no configuration to take an ID from, so the ID is the hash of the JSON text.
  // Any change in spacing, member order or escaping therefore changes the ID as well as the text.
  auto expect = [&](const std::string& addr, const std::string& text) {
    EXPECT_EQ(d->StateString(addr, "json"), text) << addr;
    EXPECT_EQ(d->StateString(addr, "id"), common::hash::GetSHAString(text)) << addr;
  };
  expect("data.tivrak_truvam_tivrak_bot_category.all",
         R"({"categories":[{"categoryId":"cat-search","categoryName":"Web Search Engine Bots"},)"
         R"({"categoryId":"cat-scrape","categoryName":"Web Scrapers"}]})");
  expect("data.tivrak_truvam_tivrak_bot_category.one",
         R"({"categories":[{"categoryId":"cat-scrape","categoryName":"Web Scrapers"}]})");
  // A name without a match still gives an ID, the hash of this null document.
  expect("data.tivrak_truvam_tivrak_defined_bot.none", R"({"bots":null})");
  expect("data.tivrak_truvam_bot_detection.one",
         R"({"detections":[{"detectionId":"det-2","detectionName":"Headless Browser"}]})");
  expect("data.tivrak_truvam_bot_analytics_cookie_values.v", R"({"cookieValues":["a","b"]})");
  expect("data.tivrak_truvam_bot_analytics_settings_values.v", R"({"settingsValues":["\u003cx\u003e"]})");
  expect("data.tivrak_truvam_bot_endpoint_coverage_report.account",
         R"({"operations":[{"coverage":0.25,"operationId":"acct-op"}]})");
  // Checked without `expect` because a report narrowed to a configuration takes that
  // configuration's ID, not a hash of its text.
  EXPECT_EQ(d->StateString("data.tivrak_truvam_bot_endpoint_coverage_report.config", "json"),
            R"({"operations":[{"coverage":0.5,"operationId":"op-other"}]})");
  EXPECT_EQ(d->StateString("data.tivrak_truvam_bot_endpoint_coverage_report.config", "id"), std::to_string(config_));
  ExpectSigned();
}

// TEST_P bodies run only once their suite is instantiated with parameters; without this line none
// of the tests above would run.
TIVRAK_PRODUCT_E2E_MODES(TruvamDataE2E);

}  // namespace
}  // namespace tivrak::provider::products::truvam
