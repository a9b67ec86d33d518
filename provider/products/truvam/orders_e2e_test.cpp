// The orders and recategorized bots end to end over the model of the API: an order written whole
// in the order given (duplicates kept), updated, imported with a padded ID, a refused move, a
// destroy that only forgets it, an order whose policy or category is gone; a bot moved into a
// custom category, moved to another, imported, a refused change of bot, gone and removed.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "provider/products/truvam/testsupport/e2e.h"

namespace tivrak::provider::products::truvam {
namespace {

using nlohmann::json;
using testsupport::FakeTruvam;

// Drives the order resources and the recategorized bot resource through a test driver against a
// model of the API, and compares two sides after each step: the state the driver holds and the
// document the model holds. The model is shared by everything in one test, while separate drivers
// keep separate states, so one driver can destroy a resource that another still tracks. The orders
// differ only in a row of names and keys, so one test body walks them all. The custom clients'
// order gets further tests of its own, because its answers carry a report that must surface as
// warnings.
struct OrderRow {
  std::string type, scope, scope_id, list, key, display;
};

// Seeds two categories: cbc-1 scopes the bots' order and cbc-2 is what remains once cbc-1 is taken
// away. The bot test moves its bot from the first to the second.
class TruvamOrdersE2E : public testsupport::TruvamE2E {
 protected:
  void SetUp() override {
    TruvamE2E::SetUp();
    // A skip in the base SetUp returns only from that function, so the derived one has to stop by
    // itself before it uses the model.
    if (IsSkipped()) return;
    api_->Put(config_, FakeTruvam::ConfigKey("custom-bot-categories"),
              json::array({{{"categoryId", "cbc-1"}}, {{"categoryId", "cbc-2"}}}));
  }
};

// The rows share one configuration and run in sequence, and the scoped ones end by removing their
// policy or category. A new row that needs pol_1 or cbc-1 has to come before the row that removes
// it.
TEST_P(TruvamOrdersE2E, OrdersAreWrittenWholeAndOnlyForgotten) {
  // An empty scope means the order belongs to the configuration itself. The display name is needed
  // only by scoped rows, whose "not found" warning is checked at the end.
  const std::vector<OrderRow> rows = {
      {"tivrak_truvam_content_protection_rule_sequence", "security_policy_id", "pol_1", "content_protection_rule_ids",
       FakeTruvam::PolicyKey("pol_1", "content-protection-rule-sequence"), "Content Protection Rule Sequence"},
      {"tivrak_truvam_custom_bot_category_item_sequence", "category_id", "cbc-1", "bot_ids",
       FakeTruvam::ConfigKey("custom-bot-categories/cbc-1/custom-bot-category-item-sequence"),
       "Custom Bot Category Item Sequence"},
      {"tivrak_truvam_custom_bot_category_sequence", "", "", "category_ids",
       FakeTruvam::ConfigKey("custom-bot-category-sequence"), ""},
      {"tivrak_truvam_custom_client_sequence", "", "", "custom_client_ids",
       FakeTruvam::ConfigKey("custom-client-sequence"), ""},
  };
  for (const OrderRow& row : rows) {
    SCOPED_TRACE(row.type);
    const std::string addr = row.type + ".o";
    // The configuration ID is a parameter so that the refused move can pass another one; the scope
    // attribute is left out where the row has none.
    auto cfg = [&](std::vector<std::string> ids, int64_t config) {
      json a{{"config_id", config}, {row.list, ids}};
      if (!row.scope.empty()) a[row.scope] = row.scope_id;
      return Config({{row.type, {{"o", a}}}});
    };
    // With a configuration 5, the policy's order has the ID "5:pol_1" and the custom clients'
    // order has just "5".
    const std::string id = std::to_string(config_) + (row.scope.empty() ? "" : ":" + row.scope_id);
    auto d = NewDriver();
    // Neither sorted nor unique, so sorting the list or treating it as a set anywhere on the way
    // would change it and fail the checks below.
    auto created = d->Apply(cfg({"b", "a", "b"}, config_));
    ASSERT_TRUE(created.ok()) << created.Report();
    EXPECT_EQ(d->StateString(addr, "id"), id);
    EXPECT_EQ(*api_->Document(config_, row.key), json::array({"b", "a", "b"})) << "as written, duplicates kept";
    EXPECT_EQ(Strings(*d, addr, row.list), (std::vector<std::string>{"b", "a", "b"}));
    ExpectEmptyPlan(*d, cfg({"b", "a", "b"}, config_));

    // Shorter than the order before it: a write that merged instead of replacing would leave a
    // third entry behind.
    auto updated = d->Apply(cfg({"a", "b"}, config_));
    ASSERT_TRUE(updated.ok()) << updated.Report();
    ASSERT_NE(updated.FindChange(addr), nullptr);
    EXPECT_EQ(updated.FindChange(addr)->action, tfdriver::Action::kUpdate);
    EXPECT_EQ(*api_->Document(config_, row.key), json::array({"a", "b"}));

    // Changed outside Terraform: a refresh stores the platform's order, and the plan writes it back.
    api_->Put(config_, row.key, json::array({"b", "a"}));
    // The configuration is the one already applied, so an update can be planned only because the
    // refresh read ["b", "a"] from the platform. The apply that follows puts ["a", "b"] back,
    // which the import and destroy checks rely on.
    auto drifted = d->Plan(cfg({"a", "b"}, config_));
    ASSERT_TRUE(drifted.ok()) << drifted.Report();
    ASSERT_NE(drifted.FindChange(addr), nullptr);
    EXPECT_EQ(drifted.FindChange(addr)->action, tfdriver::Action::kUpdate);
    ASSERT_TRUE(d->Apply(cfg({"a", "b"}, config_)).ok());

    auto imported = NewDriver();
    // The padded form, such as "05:pol_1", must end up in state as "5:pol_1", the same ID a create
    // gives.
    auto done = imported->Import(cfg({"a", "b"}, config_), addr, "0" + id);
    ASSERT_TRUE(done.ok()) << done.Report();
    EXPECT_EQ(imported->StateString(addr, "id"), id);
    ExpectEmptyPlan(*imported, cfg({"a", "b"}, config_));
    // Each kind gets the wrong number of parts: two where only the configuration is expected, one
    // where a scope must follow. For scoped rows the expected text stops before the form itself.
    auto malformed = NewDriver()->Import(cfg({"a"}, config_), addr, row.scope.empty() ? "1:2" : "1");
    EXPECT_TRUE(malformed.HasError(row.scope.empty() ? "id '1:2' is incorrectly formatted: should be of form 'configID'"
                                                     : "id '1' is incorrectly formatted: should be of form"))
        << malformed.Report();

    // Only planned, so the driver's state still names the first configuration when it is destroyed
    // below.
    auto refused = d->Plan(cfg({"a", "b"}, config_ + 1));
    EXPECT_TRUE(refused.HasError("config_id value " + std::to_string(config_ + 1) +
                                 " specified in configuration differs from resource ID's value " +
                                 std::to_string(config_)))
        << refused.Report();
    // Counted before the new driver exists, so anything it sends on the way to the refusal would
    // show. The list's validator rejects an empty order while the configuration is validated.
    const size_t asked = fp_.RequestCount();
    auto empty = NewDriver()->Apply(cfg({}, config_));
    EXPECT_TRUE(empty.HasError(row.list + ": attribute supports 1 item as a minimum")) << empty.Report();
    EXPECT_EQ(fp_.RequestCount(), asked) << "refused before anything is sent";

    // Marks where the destroy's own requests begin. Reads are allowed among them, but any other
    // method would mean the destroy tried to change the platform.
    const size_t before = fp_.RequestCount();
    auto destroyed = d->Destroy(cfg({"a", "b"}, config_));
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    for (size_t i = before; i < fp_.Requests().size(); ++i) EXPECT_EQ(fp_.Requests()[i].method, "GET");
    EXPECT_EQ(*api_->Document(config_, row.key), json::array({"a", "b"})) << "the platform keeps the last order";
    EXPECT_FALSE(d->StateValue(addr).has_value());

    // An order whose policy or category is gone leaves the state with a warning.
    if (row.scope.empty()) continue;
    // What is removed is the order's parent, not the order: the policy lives in the application
    // security model, the category in this product's list, rewritten here without cbc-1.
    if (row.scope == "security_policy_id") {
      appsec_->Edit(config_, [](appsec::testsupport::FakeAppSec::Config& c) { c.versions[1].policies.erase("pol_1"); });
    } else {
      api_->Put(config_, FakeTruvam::ConfigKey("custom-bot-categories"), json::array({{{"categoryId", "cbc-2"}}}));
    }
    // The importing driver is used because its state still holds the order; the first driver
    // forgot it in the destroy.
    auto refreshed = imported->Refresh(cfg({"a", "b"}, config_));
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    EXPECT_FALSE(imported->StateValue(addr).has_value());
    EXPECT_TRUE(Warned(refreshed, row.display + " not found")) << refreshed.Report();
  }
  ExpectSigned();
}

// The platform answers the custom clients' order with a report on it. It took the order, so a
// write, a refresh and the data source show every entry as a warning, errors included, and go on:
// only an order the platform refuses fails.
class TruvamCustomClientOrderE2E : public TruvamOrdersE2E {
 protected:
  static constexpr const char* kAddr = "tivrak_truvam_custom_client_sequence.o";
  using Reported = std::vector<std::pair<std::string, std::string>>;
  std::string Order(std::vector<std::string> ids) const {
    return Config({{"tivrak_truvam_custom_client_sequence",
                    {{"o", {{"config_id", config_}, {"custom_client_ids", ids}}}}}});
  }
  // The report stays in the model until the next call replaces it, and answers to writes and reads
  // alike carry it.
  void Report(json errors, json notices, json warnings) {
    api_->Put(
        config_, FakeTruvam::CustomClientReportKey(),
        {{"errors", std::move(errors)}, {"notices", std::move(notices)}, {"warnings", std::move(warnings)}});
  }
  static json Entry(const std::string& title, const std::string& detail) {
    return {{"title", title}, {"type", "/validation/" + title}, {"detail", detail}};
  }
  // Keeps the order and any repeats, so comparing with an expected list also catches a warning
  // shown twice.
  static Reported Of(const std::vector<tfdriver::Problem>& problems) {
    Reported out;
    for (const auto& p : problems) out.emplace_back(p.summary, p.detail);
    return out;
  }
};

TEST_P(TruvamCustomClientOrderE2E, AWriteShowsWhatThePlatformReports) {
  const std::string key = FakeTruvam::ConfigKey("custom-client-sequence");
  struct Case {
    const char* name;
    json errors, notices, warnings;
    Reported shown;  // once each: the read after the write repeats nothing
  };
  // Entries are expected as errors, then notices, then warnings. The untitled one takes the
  // fallback summary that TakeReport passes on.
  const Case cases[] = {
      {"notices_and_warnings", json::array(), json::array({Entry("Unused client", "cc-9 is in no order")}),
       json::array({Entry("Shadowed client", "cc-2 follows a client that matches every request")}),
       {{"Unused client", "cc-9 is in no order"},
        {"Shadowed client", "cc-2 follows a client that matches every request"}}},
      {"an_error", json::array({Entry("Unknown client", "cc-3 does not exist")}), json::array(), json::array(),
       {{"Unknown client", "cc-3 does not exist"}}},
      {"all_kinds", json::array({Entry("Unknown client", "cc-3 does not exist")}), json::array({Entry("Notice", "n")}),
       json::array({{{"detail", "untitled"}}}),
       {{"Unknown client", "cc-3 does not exist"}, {"Notice", "n"}, {"The platform reports on the order", "untitled"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Report(c.errors, c.notices, c.warnings);
    // A create: in state, not tainted, and the next plan has nothing to do.
    auto d = NewDriver();
    const std::string first = Order({"cc-1", "cc-3"});
    auto created = d->Apply(first);
    ASSERT_TRUE(created.ok()) << created.Report();
    // In the last case the write reports three entries. The read after it carries the error and
    // the warning again, so without the refresh check in the resource's read step five would be
    // shown.
    EXPECT_EQ(Of(created.Warnings()), c.shown);
    ASSERT_NE(d->state().Find(kAddr), nullptr);
    // A reported error must not count as a failed create, which would leave the resource tainted
    // and due for replacement.
    EXPECT_FALSE(d->state().Find(kAddr)->tainted);
    EXPECT_EQ(*api_->Document(config_, key), json::array({"cc-1", "cc-3"}));
    ExpectEmptyPlan(*d, first);

    // An update: the state takes the order written.
    tfdriver::PlanOptions no_refresh;
    // A refresh before the plan reports errors and warnings too, which could mix with those of the
    // write being checked.
    no_refresh.refresh = false;
    const std::string second = Order({"cc-3", "cc-2"});
    auto updated = d->Apply(second, no_refresh);
    ASSERT_TRUE(updated.ok()) << updated.Report();
    EXPECT_EQ(Of(updated.Warnings()), c.shown);
    EXPECT_EQ(Strings(*d, kAddr, "custom_client_ids"), (std::vector<std::string>{"cc-3", "cc-2"}));
    EXPECT_EQ(*api_->Document(config_, key), json::array({"cc-3", "cc-2"}));
    ExpectEmptyPlan(*d, second);
  }

  // An order the platform refuses fails, and the state keeps the order it had.
  Report(json::array(), json::array(), json::array());
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Order({"cc-1"})).ok());
  // Set up after the create, which has to succeed so that the state holds an order to keep.
  appsec_->Unavailable("PUT", "custom-client-sequence", 1);
  auto refused = d->Apply(Order({"cc-2"}));
  EXPECT_FALSE(refused.ok()) << refused.Report();
  EXPECT_EQ(Strings(*d, kAddr, "custom_client_ids"), std::vector<std::string>{"cc-1"});
  ExpectSigned();
}

TEST_P(TruvamCustomClientOrderE2E, ARefreshAndTheDataSourceShowWhatThePlatformReports) {
  auto d = NewDriver();
  // Applied before a report is set, so the warnings checked later come from the refresh alone.
  ASSERT_TRUE(d->Apply(Order({"cc-1"})).ok());
  Report(json::array({Entry("Unknown client", "cc-1 does not exist")}), json::array({Entry("Notice", "n")}),
         json::array({Entry("Warning", "w"), {{"detail", "untitled"}}}));
  // Not the notices: they say what the last write did, which every read would show again.
  const Reported all{{"Unknown client", "cc-1 does not exist"},
                     {"Warning", "w"},
                     {"The platform reports on the order", "untitled"}};
  auto refreshed = d->Refresh(Order({"cc-1"}));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(Of(refreshed.Warnings()), all);
  EXPECT_EQ(Strings(*d, kAddr, "custom_client_ids"), std::vector<std::string>{"cc-1"});

  auto reader = NewDriver();
  // No resource is configured and the driver is new, so the warnings can come only from the data
  // source. It reads the order the first driver wrote to the shared model.
  auto read = reader->Apply(
      Config(json::object(), {{"tivrak_truvam_custom_client_sequence", {{"s", {{"config_id", config_}}}}}}));
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(Of(read.Warnings()), all);
  EXPECT_EQ(Strings(*reader, "data.tivrak_truvam_custom_client_sequence.s", "custom_client_ids"),
            std::vector<std::string>{"cc-1"});
  ExpectSigned();
}

TEST_P(TruvamOrdersE2E, ABotMovedIntoACustomCategory) {
  const std::string addr = "tivrak_truvam_recategorized_tivrak_defined_bot.b";
  const std::string key = FakeTruvam::ConfigKey("recategorized-tivrak-defined-bots");
  auto cfg = [&](const std::string& bot, const std::string& category, int64_t config) {
    return Config({{"tivrak_truvam_recategorized_tivrak_defined_bot",
                    {{"b", {{"config_id", config}, {"bot_id", bot}, {"category_id", category}}}}}});
  };
  // The ID holds the configuration and the bot but not the category, which is why a new category
  // is an update in place and a new bot is refused.
  const std::string id = std::to_string(config_) + ":bot-1";
  auto d = NewDriver();
  auto created = d->Apply(cfg("bot-1", "cbc-1", config_));
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(addr, "id"), id);
  EXPECT_EQ(*api_->Document(config_, key), json::array({{{"botId", "bot-1"}, {"customBotCategoryId", "cbc-1"}}}));
  ExpectEmptyPlan(*d, cfg("bot-1", "cbc-1", config_));

  auto moved = d->Apply(cfg("bot-1", "cbc-2", config_));
  ASSERT_TRUE(moved.ok()) << moved.Report();
  EXPECT_EQ(moved.FindChange(addr)->action, tfdriver::Action::kUpdate);
  // Still a single entry: the move replaced the bot's category rather than adding a second record.
  EXPECT_EQ(*api_->Document(config_, key), json::array({{{"botId", "bot-1"}, {"customBotCategoryId", "cbc-2"}}}));
  EXPECT_EQ(d->StateString(addr, "category_id"), "cbc-2");

  auto imported = NewDriver();
  auto done = imported->Import(cfg("bot-1", "cbc-2", config_), addr, "0" + id);
  ASSERT_TRUE(done.ok()) << done.Report();
  EXPECT_EQ(imported->StateString(addr, "id"), id);
  EXPECT_EQ(imported->StateString(addr, "category_id"), "cbc-2");
  ExpectEmptyPlan(*imported, cfg("bot-1", "cbc-2", config_));
  auto malformed = NewDriver()->Import(cfg("bot-1", "cbc-2", config_), addr, std::to_string(config_));
  EXPECT_TRUE(malformed.HasError("id '" + std::to_string(config_) +
                                 "' is incorrectly formatted: should be of form 'configID:botID'"))
      << malformed.Report();

  auto refused = d->Plan(cfg("bot-2", "cbc-2", config_));
  EXPECT_TRUE(refused.HasError("bot_id value bot-2 specified in configuration differs from resource ID's value bot-1"))
      << refused.Report();

  auto destroyed = d->Destroy(cfg("bot-1", "cbc-2", config_));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // Unlike an order, the entry really is removed from the platform. The importing driver still
  // tracks it, so its refresh then finds the bot gone.
  EXPECT_EQ(*api_->Document(config_, key), json::array());

  // Gone outside Terraform.
  auto refreshed = imported->Refresh(cfg("bot-1", "cbc-2", config_));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(imported->StateValue(addr).has_value());
  EXPECT_TRUE(Warned(refreshed, "Recategorized Tivrak Defined Bot not found")) << refreshed.Report();
  ExpectSigned();
}

// Parameterized tests run only for a suite that is instantiated, and a derived fixture is not
// covered by its base, so each needs its own line.
TIVRAK_PRODUCT_E2E_MODES(TruvamOrdersE2E);
TIVRAK_PRODUCT_E2E_MODES(TruvamCustomClientOrderE2E);

}  // namespace
}  // namespace tivrak::provider::products::truvam
