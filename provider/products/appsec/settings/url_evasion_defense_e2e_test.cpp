// The URL evasion defense under the test driver against the model: the rules named by the
// platform at plan, the conditions routed by type on the way out and read back by type, the lock
// version carried by every write, import, a refused move, the checks of the conditions, destroy.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using tivrak::testing::producte2e::Config;

constexpr const char* kType = "tivrak_appsec_advanced_settings_url_evasion_defense";
// The address of the resource block that Cfg writes under the label "d". State lookups, change
// lookups and the import target all use it, so the label in Cfg and this suffix must change
// together.
const std::string kAddr = std::string(kType) + ".d";

// Adds two views of the platform side to the shared fixture: what the model holds now, and which
// writes reached it. The tests compare these with the driver's state, so a value must be right at
// both ends.
class URLEvasionDefenseE2E : public testsupport::AppSecE2E {
 protected:
  // Returns a JSON null when the configuration does not exist. The result is returned by value, so
  // a test may sort or index into it without altering what the model holds.
  json Stored(int64_t config_id) {
    if (!api_->GetConfig(config_id)) return nullptr;
    return Latest(config_id).rates["urlEvasionDefense"];
  }
  std::vector<testing::fakeplatform::RecordedRequest> Writes() const {
    return Sent("PUT", "/advanced-settings/url-evasion-defense");
  }
};

// Takes the attributes by value, so adding config_id leaves the caller's JSON untouched; a
// config_id already in them is overwritten.
std::string Cfg(int64_t config_id, json attrs, bool with_data = false) {
  attrs["config_id"] = config_id;
  Config c;
  c.Resource(kType, "d", attrs);
  // The data source gets no value from the resource, so depends_on is what makes it read after the
  // write. Without it, the read could run first and miss the new settings.
  if (with_data) c.Data(kType, "r", {{"config_id", config_id}, {"depends_on", {kAddr}}});
  return c.str();
}

// Rule 1001 has one condition for each way a field is routed, and only the first sets
// positive_match. Rule 1002 has just an id and an action, to show what is sent when the optional
// parts are left out. No rule gives a name or description, since those come from the platform.
const json kRules = json::array({
    {{"rule_id", 1001},
     {"action", "deny"},
     {"condition_operator", "AND"},
     {"conditions",
      {{{"type", "hostMatch"}, {"hosts", {"b.example.com", "a.example.com"}}, {"positive_match", true}},
       {{"type", "requestHeaderMatch"},
        {"header", "X-Trace"},
        {"value", "on*"},
        {"value_case_sensitive", true},
        {"value_wildcard", true}},
       {{"type", "uriQueryMatch"},
        {"name", "q"},
        {"value", "v"},
        {"name_case_sensitive", true},
        {"value_case_sensitive", true}},
       {{"type", "ipMatch"}, {"ips", {"10.0.0.1"}}, {"use_headers", true}}}}},
    {{"rule_id", 1002}, {"action", "alert"}},
});

// The steps build on one another: the same driver creates, updates, re-enables and destroys, and
// each step starts from the state left by the one before. Reordering them changes what the later
// checks prove.
TEST_P(URLEvasionDefenseE2E, Lifecycle) {
  const int64_t id = api_->AddConfig("site");
  auto d = NewDriver();
  std::string cfg =
      Cfg(id, {{"status", "enabled"}, {"bypass_lists", {"cl_2", "cl_1"}}, {"rules", kRules}}, true);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // Planning the same text again must find no change. This catches a value that comes back in
  // another form than it was written, such as false for an unset flag.
  ExpectEmptyPlan(*d, cfg);

  json stored = Stored(id);
  EXPECT_EQ(stored["status"], "enabled");
  EXPECT_EQ(stored["bypassLists"].size(), 2u);
  // The configuration lists rules in order, but the model keys them by the id as text, so rule_id
  // 1001 is found under "1001".
  json& conds = stored["rules"]["1001"]["conditions"];
  // An assertion that stops the test, because the lines below index conditions 0 to 3.
  ASSERT_EQ(conds.size(), 4u);
  std::sort(conds[0]["hosts"].begin(), conds[0]["hosts"].end());  // a set: any order
  EXPECT_EQ(
      conds[0],
      json({{"type", "hostMatch"}, {"hosts", {"a.example.com", "b.example.com"}}, {"positiveMatch", true}}));
  // The two value flags go to the fields of the condition's type; positiveMatch is always sent.
  EXPECT_EQ(conds[1], json({{"type", "requestHeaderMatch"},
                            {"header", "X-Trace"},
                            {"value", "on*"},
                            {"valueCase", true},
                            {"valueWildcard", true},
                            {"positiveMatch", false}}));
  // The same attribute takes another name here: value_case_sensitive became valueCase on the
  // header condition and becomes caseSensitive on this one. Whole objects are compared, so a flag
  // also sent under the wrong name would fail.
  EXPECT_EQ(conds[2], json({{"type", "uriQueryMatch"},
                            {"name", "q"},
                            {"value", "v"},
                            {"nameCase", true},
                            {"caseSensitive", true},
                            {"positiveMatch", false}}));
  EXPECT_EQ(
      conds[3],
      json({{"type", "ipMatch"}, {"ips", {"10.0.0.1"}}, {"useHeaders", true}, {"positiveMatch", false}}));
  // The rule without operator or conditions must be stored with its action alone, with no null or
  // empty keys beside it.
  EXPECT_EQ(stored["rules"]["1002"], json({{"action", "alert"}}));
  // The loop below would pass on an empty list, so at least one write must be proved first.
  ASSERT_FALSE(Writes().empty());
  for (const auto& w : Writes()) EXPECT_EQ(w.raw_query, "disableLegacyEvasivePathMatch=false");

  // The platform's names; an empty description is null.
  EXPECT_EQ(d->StateString(kAddr, "rules[0].name"), "Double encoding");
  EXPECT_EQ(d->StateString(kAddr, "rules[0].description"), "A path encoded twice");
  EXPECT_EQ(d->StateString(kAddr, "rules[1].name"), "Path traversal");
  auto description = d->StateAttr(kAddr, "rules[1].description");
  // Two separate checks: the attribute must be present in the state, and its value must be null.
  ASSERT_TRUE(description.has_value());
  EXPECT_TRUE(description->IsNull());
  // Condition 1 is the header match, whose configuration omits positive_match although false was
  // stored for it. If false were kept in the state, it would differ from the omitted attribute.
  auto unset = d->StateAttr(kAddr, "rules[0].conditions[1].positive_match");
  ASSERT_TRUE(unset.has_value());
  EXPECT_TRUE(unset->IsNull()) << "false from the platform reads back as null";
  EXPECT_EQ(d->StateString("data." + std::string(kType) + ".r", "rules[0].conditions[1].header"), "X-Trace");
  EXPECT_EQ(d->StateString("data." + std::string(kType) + ".r", "status"), "enabled");
  auto hosts_of_header = d->StateAttr("data." + std::string(kType) + ".r", "rules[0].conditions[1].hosts");
  ASSERT_TRUE(hosts_of_header.has_value());
  EXPECT_TRUE(hosts_of_header->IsNull()) << "only the attributes of the condition's type are read back";

  // One rule fewer, the lists gone, the defense off: one write, an empty plan after it.
  cfg = Cfg(id, {{"status", "disabled"}, {"rules", {kRules[1]}}});
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // Guards the dereference in the next line. The action must be an update in place, not a destroy
  // and create.
  ASSERT_NE(updated.FindChange(kAddr), nullptr);
  EXPECT_EQ(updated.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(Stored(id)["status"], "disabled");
  // Leaving bypass_lists out must clear the two lists stored earlier, not keep them. The check
  // accepts an empty array, a null or a missing key.
  EXPECT_TRUE(Stored(id)["bypassLists"].empty());
  EXPECT_FALSE(Stored(id)["rules"].contains("1001"));

  // A new driver has no state from the steps above, so the empty plan after the import depends on
  // what the import read from the platform.
  auto fresh = NewDriver();
  auto imported = fresh->Import(cfg, kAddr, std::to_string(id));
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*fresh, cfg);
  // The last case starts with a valid id: for configuration 7 it is "7:x", which must be refused
  // whole and not read as 7.
  for (const std::string& bad : std::vector<std::string>{"abc", "12,34", std::to_string(id) + ":x"}) {
    auto refused = NewDriver()->Import(cfg, kAddr, bad);
    EXPECT_TRUE(refused.HasError(fmt::format("ID '{}' incorrectly formatted: should be 'CONFIG_ID'", bad)))
        << refused.Report();
  }

  // The update above left the defense disabled, so it is enabled again first. Otherwise the status
  // check after the destroy would pass even if destroy did nothing.
  cfg = Cfg(id, {{"status", "enabled"}, {"bypass_lists", {"cl_9"}}, {"rules", {kRules[1]}}});
  ASSERT_TRUE(d->Apply(cfg).ok());
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Stored(id)["status"], "disabled") << "destroy switches the defense off";
  EXPECT_EQ(Stored(id)["bypassLists"], json({"cl_9"})) << "and leaves its lists and rules";
  EXPECT_EQ(Stored(id)["rules"]["1002"]["action"], "alert");
  ExpectSigned();
}

// A rule the platform does not list plans (its name unknown) and is refused at apply; nothing is stored.
TEST_P(URLEvasionDefenseE2E, ARuleThePlatformLacksIsRefused) {
  const int64_t id = api_->AddConfig("site");
  auto d = NewDriver();
  const std::string cfg =
      Cfg(id, {{"status", "enabled"}, {"rules", {{{"rule_id", 42}, {"action", "deny"}}}}});
  auto plan = d->Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  auto applied = d->Apply(cfg);
  EXPECT_TRUE(applied.HasError("URL Evasion Defense update failed")) << applied.Report();
  EXPECT_TRUE(applied.HasError("unknown rule 42")) << applied.Report();
  // The failed create must leave no entry in the state, or the driver would treat the resource as
  // existing.
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
}

TEST_P(URLEvasionDefenseE2E, TheConfigurationCannotChange) {
  const int64_t id = api_->AddConfig("site");
  // The target exists as well, so the refusal cannot be blamed on a missing configuration.
  const int64_t other = api_->AddConfig("other");
  auto d = NewDriver();
  // The refusal compares the new config_id with the one in the state, so the resource must be
  // created first.
  ASSERT_TRUE(d->Apply(Cfg(id, {{"status", "enabled"}})).ok());
  auto moved = d->Plan(Cfg(other, {{"status", "enabled"}}));
  EXPECT_TRUE(moved.HasError("Update not Supported")) << moved.Report();
  EXPECT_TRUE(moved.HasError("updating field `config_id` is not possible")) << moved.Report();
}

TEST_P(URLEvasionDefenseE2E, AVanishedConfigurationIsRemovedAtRefresh) {
  const int64_t id = api_->AddConfig("site");
  auto d = NewDriver();
  const std::string cfg = Cfg(id, {{"status", "enabled"}});
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Removed directly in the model, so the driver's state still lists the resource until the
  // refresh finds it gone.
  api_->RemoveConfig(id);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  bool warned = false;
  for (const auto& w : refreshed.Warnings())
    warned |= w.summary.find("URL Evasion Defense not found") != std::string::npos;
  EXPECT_TRUE(warned) << refreshed.Report();
}

// What the configuration checks refuse before anything is sent, one case each.
TEST_P(URLEvasionDefenseE2E, InvalidConfigurationsAreRefusedAtPlan) {
  const int64_t id = api_->AddConfig("site");
  // Wraps one condition in an otherwise valid rule, so the condition is the only thing wrong and
  // is reported at index 0.
  auto rule = [](json condition) {
    return json::array({{{"rule_id", 1001}, {"action", "deny"}, {"conditions", {std::move(condition)}}}});
  };
  // `by_rule`: each refusal is a declared rule's (the conditions' and the flags'), which the page
  // states; the others are the attributes' own checks.
  struct Case {
    const char* name;
    json attrs;
    // Each of these texts must be found in the plan's errors.
    std::vector<std::string> errors;
    bool by_rule = false;
  };
  // The messages name the field a flag is routed to, not the attribute: value_case_sensitive on an
  // IP condition is reported as ValueCase. A flag set to false is refused, in line with false
  // reading back as null in Lifecycle.
  const std::vector<Case> cases = {
      {"a field of another type",
       {{"rules", rule({{"type", "ipMatch"}, {"ips", {"10.0.0.1"}}, {"hosts", {"a.example.com"}}})}},
       {"Invalid Condition",
        "Invalid condition at index 0: Hosts: field not supported for type 'ipMatch'; allowed fields: [Ips "
        "UseHeaders "
        "Type PositiveMatch]."},
       true},
      {"an unknown type",
       {{"rules", rule({{"type", "fooMatch"}})}},
       {"Invalid condition at index 0: Type: value 'fooMatch' is invalid. Must be one of: 'clientListMatch', "
        "'extensionMatch', 'filenameMatch', 'hostMatch', 'ipMatch', 'pathMatch', 'requestHeaderMatch', "
        "'requestMethodMatch', 'uriQueryMatch'."},
       true},
      {"an empty type",
       {{"rules", rule({{"type", ""}})}},
       {"Invalid condition at index 0: Type: cannot be blank."},
       true},
      {"use_headers on a host condition",
       {{"rules", rule({{"type", "hostMatch"}, {"use_headers", true}})}},
       {"UseHeaders: field not supported for type 'hostMatch'"},
       true},
      // A value flag on a type without one is refused rather than dropped.
      {"a value flag on an IP condition",
       {{"rules", rule({{"type", "ipMatch"}, {"value_case_sensitive", true}})}},
       {"ValueCase: field not supported for type 'ipMatch'"},
       true},
      {"a wildcard on a path condition",
       {{"rules", rule({{"type", "pathMatch"}, {"value_wildcard", true}})}},
       {"ValueWildcard: field not supported for type 'pathMatch'"},
       true},
      {"a flag set to false",
       {{"rules", rule({{"type", "hostMatch"}, {"positive_match", false}})}},
       {"Value must be \"true\""},
       true},
      {"an empty bypass list", {{"bypass_lists", json::array()}}, {"must contain at least 1 elements"}},
      {"no rules", {{"rules", json::array()}}, {"must contain at least 1 elements"}},
      {"an empty action", {{"rules", {{{"rule_id", 1001}, {"action", ""}}}}}, {"cannot be empty"}},
      {"another operator",
       {{"rules", {{{"rule_id", 1001}, {"action", "deny"}, {"condition_operator", "XOR"}}}}},
       {"value must be one of"}},
      {"another status", {{"status", "on"}}, {"value must be one of"}},
  };
  auto d = NewDriver();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json attrs = c.attrs;
    // Fills in a valid status only where the case has none, so the case with status "on" keeps its
    // bad value.
    if (!attrs.contains("status")) attrs["status"] = "enabled";
    auto plan = d->Plan(Cfg(id, attrs));
    EXPECT_FALSE(plan.ok());
    for (const std::string& e : c.errors) EXPECT_TRUE(plan.HasError(e)) << e << "\n" << plan.Report();
    // For the remaining cases, every problem in the plan must come from a declared rule, not just
    // the expected one.
    if (!c.by_rule) continue;
    for (const tfdriver::Problem& p : plan.problems()) EXPECT_TRUE(p.by_rule) << p.ToString();
  }
  // Every failing condition is reported, each at its index; a host condition without hosts passes.
  auto two = d->Plan(Cfg(id, {{"status", "enabled"},
                              {"rules",
                               {{{"rule_id", 1001},
                                 {"action", "deny"},
                                 {"conditions",
                                  {{{"type", "hostMatch"}},
                                   {{"type", "barMatch"}},
                                   {{"type", "pathMatch"}, {"ips", {"1.2.3.4"}}}}}}}}}));
  // Index 0 is the host condition without hosts, index 1 has the unknown type barMatch, and index
  // 2 puts ips on a path condition. The failure at 1 must not hide the one at 2.
  EXPECT_FALSE(two.HasError("index 0")) << two.Report();
  EXPECT_TRUE(two.HasError("Invalid condition at index 1")) << two.Report();
  EXPECT_TRUE(two.HasError("Invalid condition at index 2")) << two.Report();
  // Checked last, so it covers every plan in this test. AddConfig works on the model directly and
  // adds nothing to the count.
  EXPECT_EQ(fp_.RequestCount(), 0u) << "nothing reaches the platform";
}

// Tests written with TEST_P run only for the parameters their suite is instantiated with, so the
// fixture needs this line.
TIVRAK_PRODUCT_E2E_MODES(URLEvasionDefenseE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
