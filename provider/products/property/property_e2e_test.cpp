// The rule-tree data sources under the test driver, in process, against the fake platform (the
// property types' flows through the plug-in binary are the resources').
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "apiclient/tumvel/types.h"
#include "base/json.h"
#include "provider/products/property/property.h"
#include "provider/products/property/rules/compare.h"
#include "testing/producte2e/product_e2e.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::property {
namespace {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
using tivrak::testing::producte2e::Mode;
using Json = nlohmann::json;

// Stands in for a property's `rules` until the property resource exists: it stores the tree the
// way the platform gives it back (compact, every rule with its match mode, no rule format member)
// and plans with the rules diff suppression.
void MatchAll(tumvel::Rules& r) {
  // Only an empty match mode is filled in, so a rule that says "any" keeps it and a second pass
  // over a filled tree changes nothing.
  if (r.CriteriaMustSatisfy.empty()) r.CriteriaMustSatisfy = "all";
  // Children are rules of their own and may nest to any depth, so the fill recurses; a rule
  // without children ends it.
  for (auto& c : r.Children) MatchAll(c);
}

// Decodes `rules` from the resource data, fills in the match modes, encodes the tree and writes it
// back over the same attribute. Create, update and read all go through here, and because the fill
// is idempotent a later read keeps the modes an earlier one stored. A text that does not decode or
// encode returns its error before `rules` is set.
sdk::Diagnostics ReadAsThePlatform(const Context&, sdk::ResourceData& d, const sdk::Meta&) {
  tumvel::RulesUpdate tree;
  if (Status s = json::Unmarshal(d.Get("rules").String(), tree); !s.ok()) return sdk::DiagFromErr(s.error());
  MatchAll(tree.Rules);
  auto text = json::Marshal(tree);
  if (!text.ok()) return sdk::DiagFromErr(text.error());
  if (Status s = d.Set("rules", *text); !s.ok()) return sdk::DiagFromErr(s.error());
  return {};
}

// A resource with `rules` as its one attribute, held in the driver's state alone: no callback
// calls the fake platform, so a test using it needs no expectations for it.
subprovider::Subprovider RulesHolder() {
  sdk::Resource r;
  // The stored text can differ from the configured one, for instance by an added
  // `criteriaMustSatisfy`. The suppression compares the two as rule trees; a plain text comparison
  // would plan an update after every apply.
  r.schema = {{"rules", sdk::String().Required().DiffSuppress(rules::DiffSuppressPropertyRules)}};
  r.create = [](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
    // A constant id is enough, since a configuration here declares at most one resource of this
    // type.
    d.SetId("prp_1");
    return ReadAsThePlatform(ctx, d, m);
  };
  r.update = ReadAsThePlatform;
  r.read = ReadAsThePlatform;
  // Nothing exists outside the state, so empty diagnostics, meaning success, are all that delete
  // has to return.
  r.delete_ = [](const Context&, sdk::ResourceData&, const sdk::Meta&) { return sdk::Diagnostics{}; };
  return {.sdk_resources = {{"tivrak_test_rule_tree", std::move(r)}}};
}

class PropertyRulesE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  PropertyRulesE2E() : ProductE2E({NewSubprovider(), RulesHolder()}) {}
};

// Builds a configuration in JSON syntax with an empty `tivrak` provider block. `resource` is
// written only when there is one, so a test of data sources alone passes just `data`.
std::string Config(const Json& data, const Json& resources = Json::object()) {
  Json cfg = {{"provider", {{"tivrak", Json::object()}}}, {"data", data}};
  if (!resources.empty()) cfg["resource"] = resources;
  return cfg.dump();
}

TEST_P(PropertyRulesE2E, RuleFormats) {
  fp_.Expect("GET", "/tumvel/v1/rule-formats")
      .Reply(200, R"({"ruleFormats":{"items":["latest","v2026-09-30","v2025-01-13"]}})");
  auto d = NewDriver();
  const std::string cfg = Config({{"tivrak_property_rule_formats", {{"f", Json::object()}}}});
  auto r = d->Apply(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  auto formats = d->StateAttr("data.tivrak_property_rule_formats.f", "rule_format");
  ASSERT_TRUE(formats.has_value());
  EXPECT_EQ(formats->DebugString(), R"(["latest", "v2026-09-30", "v2025-01-13"])");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(PropertyRulesE2E, RulesOfTheLatestVersion) {
  // The configuration gives the bare ids 7, C-1 and 2, while the request must carry prp_7, ctr_C-1
  // and grp_2. No version is configured, so the latest one is asked for first.
  fp_.Expect("GET", "/tumvel/v1/properties/prp_7/versions/latest")
      .WithQuery("contractId=ctr_C-1&groupId=grp_2")
      .Reply(200, R"({"propertyId":"prp_7","contractId":"ctr_C-1","groupId":"grp_2",
                     "versions":{"items":[{"propertyVersion":4}]}})");
  fp_.Expect("GET", "/tumvel/v1/rule-formats").Reply(200, R"({"ruleFormats":{"items":["latest","v2025-01-13"]}})");
  // The 4 in this path comes from the `propertyVersion` of the reply above, and the configured
  // rule format travels in the Accept header, not in the query.
  fp_.Expect("GET", "/tumvel/v1/properties/prp_7/versions/4/rules")
      .WithQuery("contractId=ctr_C-1&groupId=grp_2")
      .WithHeader("Accept", "application/vnd.tivrak.tumvelrules.v2025-01-13+json")
      .Reply(200, R"({"propertyId":"prp_7","propertyVersion":4,"ruleFormat":"v2025-01-13",
                     "rules":{"name":"default","options":{},"criteriaMustSatisfy":"all"}})");
  auto d = NewDriver();
  const std::string cfg = Config({{"tivrak_property_rules",
                                   {{"r", {{"property_id", "7"}, {"contract_id", "C-1"}, {"group_id", "2"},
                                           {"rule_format", "v2025-01-13"}}}}}});
  auto r = d->Apply(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  const std::string addr = "data.tivrak_property_rules.r";
  // The data source stores the tree indented by one space, with the members in the order of the
  // reply and without the property's ids around it.
  EXPECT_EQ(d->StateString(addr, "rules"),
            "{\n \"rules\": {\n  \"name\": \"default\",\n  \"options\": {},\n  \"criteriaMustSatisfy\": \"all\"\n }\n}");
  // The reply has no `errors` member, which must read as an empty string.
  EXPECT_EQ(d->StateString(addr, "errors"), "");
  auto version = d->StateAttr(addr, "version");
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->DebugString(), "4");
  // The state holds the prefixed ids although the configuration wrote bare ones; the empty plan
  // below shows that this difference is no change.
  EXPECT_EQ(d->StateString(addr, "property_id"), "prp_7");
  EXPECT_EQ(d->StateString(addr, "contract_id"), "ctr_C-1");
  EXPECT_EQ(d->StateString(addr, "rule_format"), "v2025-01-13");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();

  // A format the platform does not offer is refused before the tree is read.
  auto refused = d->Plan(Config({{"tivrak_property_rules",
                                  {{"r", {{"property_id", "prp_7"}, {"contract_id", "C-1"}, {"group_id", "2"},
                                          {"rule_format", "v2020-01-01"}}}}}}));
  // The formats listed in the message are those of the rule-formats reply above, in the same
  // order.
  EXPECT_TRUE(refused.HasError(R"(rule format "v2020-01-01" is not available; available: latest, v2025-01-13)"))
      << refused.Report();
}

// A builder's rule tree, with a child from a second builder, fed to a property: its re-read tree
// plans no change until the configuration changes.
TEST_P(PropertyRulesE2E, BuilderTreeInAPropertyPlansNoChange) {
  if (GetParam() == Mode::kBinary) GTEST_SKIP() << "the stand-in property is served in process only";
  for (const std::string key : {"rules_v2026_09_30", "rules_v2023_05_30"}) {
    SCOPED_TRACE(key);
    auto d = NewDriver();
    // Only the child's caching ttl varies. The child's `json` is interpolated into the top rule's
    // `children`, and the top rule's `json` into the resource, so a new ttl has to pass through
    // both builders to reach `rules`.
    auto cfg = [&](const std::string& ttl) {
      return Config(
          {{"tivrak_property_rules_builder",
            {{"child", {{key, {{{"name", "static"}, {"criterion", {{{"file_extension", {{{"match_operator", "IS_ONE_OF"},
                                                                                          {"values", {"css", "js"}}}}}}}},
                                {"behavior", {{{"caching", {{{"behavior", "MAX_AGE"}, {"ttl", ttl}}}}}}}}}}}},
             {"top", {{key, {{{"name", "default"}, {"children", {"${data.tivrak_property_rules_builder.child.json}"}},
                              {"behavior", {{{"cp_code", {{{"value", {{{"id", 12345}}}}}}}}}}}}}}}}}},
          {{"tivrak_test_rule_tree", {{"p", {{"rules", "${data.tivrak_property_rules_builder.top.json}"}}}}}});
    };
    auto applied = d->Apply(cfg("1d"));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    ExpectEmptyPlan(*d, cfg("1d"));
    auto refreshed = d->Refresh(cfg("1d"));
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    const std::string stored = d->StateString("tivrak_test_rule_tree.p", "rules");
    EXPECT_THAT(stored, ::testing::HasSubstr(R"("criteriaMustSatisfy":"all")"));
    // The `value` block is written as a list of one in the configuration but must come out as a
    // plain object in the tree.
    EXPECT_THAT(stored, ::testing::HasSubstr(R"("value":{"id":12345})"));
    ExpectEmptyPlan(*d, cfg("1d"));

    // The counterpart of the empty plans: going from 1d to 2d changes one option deep in the
    // child, and a suppression that ignored too much would hide it.
    auto changed = d->Plan(cfg("2d"));
    ASSERT_TRUE(changed.ok()) << changed.Report();
    const auto* change = changed.FindChange("tivrak_test_rule_tree.p");
    ASSERT_NE(change, nullptr) << changed.Report();
    EXPECT_EQ(change->action, tfdriver::Action::kUpdate);
  }
}

TEST_P(PropertyRulesE2E, BuilderRefusesAChildOfAnotherFormat) {
  auto d = NewDriver();
  // Planning is enough, as both builders work from the configuration alone and the mismatch shows
  // when the parent takes in the child's `json`.
  auto r = d->Plan(Config(
      {{"tivrak_property_rules_builder",
        {{"old", {{"rules_v2024_01_09", {{{"name", "old rule"}}}}}},
         {"top", {{"rules_v2026_09_30",
                   {{{"name", "default"}, {"children", {"${data.tivrak_property_rules_builder.old.json}"}}}}}}}}}}));
  EXPECT_TRUE(r.HasError(R"(child rule "old rule" uses rule format v2024-01-09, parent uses v2026-09-30)"))
      << r.Report();
}

// A template cannot read the plug-in's environment, where the binary holds its credentials.
TEST_P(PropertyRulesE2E, TemplateVariablesAreNotTheEnvironment) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("rules-template-e2e-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary, closed at the end of this statement, so the template is complete on
  // disk before the first plan reads it.
  std::ofstream(dir / "main.json") << R"({"rules": {"name": "${env.TIVRAK_CLIENT_SECRET}", "comments": "${env.c}"}})";
  auto d = NewDriver();
  auto template_cfg = [&](const Json& vars) {
    return Config({{"tivrak_property_rules_template",
                    {{"t", {{"template_file", (dir / "main.json").string()}, {"variables", vars}}}}}});
  };
  // Only `c` is defined, so the other placeholder must fail by name instead of being filled from
  // the process environment.
  auto refused = d->Plan(template_cfg(Json::array({{{"name", "c"}, {"value", "x"}}})));
  EXPECT_TRUE(refused.HasError(R"(template variable "TIVRAK_CLIENT_SECRET" is not defined)")) << refused.Report();
  EXPECT_THAT(refused.Report(), ::testing::Not(::testing::HasSubstr(fp_.credentials().client_secret)));

  // With a variable of that very name configured, the same template renders, and the value is the
  // configured one.
  const std::string cfg = template_cfg(Json::array({{{"name", "c"}, {"value", "x"}},
                                                    {{"name", "TIVRAK_CLIENT_SECRET"}, {"value", "named so"}}}));
  auto applied = d->Apply(cfg);
  // Removed before the assertions, because a failing ASSERT leaves the test at once and would
  // leave the directory behind. Nothing after this point reads the template.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(d->StateString("data.tivrak_property_rules_template.t", "json"),
            R"({"rules":{"name":"named so","comments":"x"}})");
}

// TEST_P only defines patterns; the suite's tests exist once it is instantiated with its modes.
TIVRAK_PRODUCT_E2E_MODES(PropertyRulesE2E);

}  // namespace
}  // namespace tivrak::provider::products::property
