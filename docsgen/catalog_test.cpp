#include "docsgen/catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "docsgen/pages.h"
#include "docsgen/test_product.h"
#include "main/entry.h"
#include "tfplugin/server/provider.h"

namespace tivrak::docsgen {
namespace {

namespace value = tfplugin::value;

TEST(CatalogTest, KnowsWhatTheSchemaAnswerDoesNot) {
  const Catalog& c = TestCatalog();
  ASSERT_EQ(c.types.size(), 7u);
  const TypeInfo* rule = c.Find(Kind::kResource, "tivrak_test_rule");
  const TypeInfo* widget = c.Find(Kind::kResource, "tivrak_test_widget");
  ASSERT_NE(rule, nullptr);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(rule->family, "Test Family");
  EXPECT_EQ(rule->package, "test");
  EXPECT_EQ(rule->ShortName(), "test_rule");
  // The schema is the served one: the toolkit's own `id` and `timeouts` are in it.
  EXPECT_EQ(rule->schema.block.description, "Manages a rule.");
  EXPECT_EQ(rule->schema.block.block_types.size(), 3u);
  EXPECT_TRUE(rule->importable);
  EXPECT_FALSE(widget->importable);
  // What each toolkit's type says its import stores.
  EXPECT_EQ(rule->import_stores.stores, "An import stores the rule's hosts under keys of its own.");
  EXPECT_EQ(widget->import_stores.match, "List them all.");

  struct Row {
    const TypeInfo* type;
    std::string path, default_value;
    std::vector<std::string> allowed;
  } rows[] = {
      {rule, "network", "\"STAGING\"", {"STAGING", "PRODUCTION"}},
      {rule, "primary.port", "80", {}},
      {rule, "timeouts.create", "5m", {}},
      {rule, "timeouts.delete", "1h", {}},
      {widget, "mode", "\"FAST\"", {"FAST", "SLOW"}},
      {widget, "kind", "", {"A", "B"}},
      {widget, "power", "", {"on", "off"}},
      {widget, "timeouts.create", "1h", {}},
      {widget, "timeouts.update", "30m", {}},
  };
  for (const Row& r : rows) {
    auto it = r.type->facts.find(r.path);
    ASSERT_NE(it, r.type->facts.end()) << r.path;
    EXPECT_EQ(it->second.default_value, r.default_value) << r.path;
    EXPECT_EQ(it->second.allowed, r.allowed) << r.path;
  }
  // Of `name` only that a change of it replaces the rule is known beyond the schema.
  EXPECT_TRUE(rule->facts.at("name").forces_replacement);
  EXPECT_EQ(rule->facts.at("name").default_value, "");
  EXPECT_THAT(rule->facts.at("name").limits, ::testing::IsEmpty());
  EXPECT_EQ(rule->facts.count("timeouts.update"), 0u);
  EXPECT_EQ(rule->facts.at("action").accepts, "Or `deny_custom_` followed by a custom deny ID.");
  EXPECT_EQ(widget->facts.at("power").accepts, "In any letter case.");
  // A typed check that gives no rule of its own is stated in its description's words.
  EXPECT_THAT(widget->facts.at("mood").limits, ::testing::ElementsAre("Value must please."));
  EXPECT_THAT(widget->unstated, ::testing::IsEmpty());
  EXPECT_THAT(rule->unstated, ::testing::IsEmpty());
  // A schema-map check without a sentence is found: its page cannot state it.
  const TypeInfo* pair = c.Find(Kind::kResource, "tivrak_test_pair");
  ASSERT_NE(pair, nullptr);
  EXPECT_THAT(pair->unstated, ::testing::ElementsAre("code"));
}

// What a change may replace: the schema-map toolkit's ForceNew, a typed modifier that replaces, and
// what a type declares its own plan step replaces; nothing else.
TEST(CatalogTest, KnowsWhichChangesMayReplace) {
  const Catalog& c = TestCatalog();
  using ::testing::ElementsAre;
  EXPECT_THAT(c.Find(Kind::kResource, "tivrak_test_rule")->replacing, ElementsAre("name"));
  EXPECT_THAT(c.Find(Kind::kResource, "tivrak_test_widget")->replacing, ElementsAre("label"));
  EXPECT_THAT(c.Find(Kind::kResource, "tivrak_test_pair")->replacing, ElementsAre("latch"));
  EXPECT_THAT(c.Find(Kind::kResource, "tivrak_test_behaviors")->replacing, ::testing::IsEmpty());
  // The schema's own declarations mark their lines; a type's step says when in its own sentence.
  EXPECT_TRUE(c.Find(Kind::kResource, "tivrak_test_rule")->facts.at("name").forces_replacement);
  EXPECT_TRUE(c.Find(Kind::kResource, "tivrak_test_widget")->facts.at("label").forces_replacement);
  EXPECT_FALSE(c.Find(Kind::kResource, "tivrak_test_pair")->facts.at("latch").forces_replacement);
}

// What the platform receives only with another's change, and whose.
TEST(CatalogTest, KnowsWhatIsSentOnlyWithAnothersChange) {
  const TypeInfo* pair = TestCatalog().Find(Kind::kResource, "tivrak_test_pair");
  ASSERT_NE(pair, nullptr);
  EXPECT_THAT(pair->never_sent, ::testing::ElementsAre("code"));
  EXPECT_EQ(pair->sent_with, (std::map<std::string, std::vector<std::string>>{{"code", {"latch"}}}));
}

TEST(CatalogTest, KnowsTheRulesAndTheTimesLeftToTheToolkit) {
  const Catalog& c = TestCatalog();
  const TypeInfo* behaviors = c.Find(Kind::kResource, "tivrak_test_behaviors");
  const TypeInfo* forest = c.Find(Kind::kDataSource, "tivrak_test_forest");
  ASSERT_NE(behaviors, nullptr);
  ASSERT_NE(forest, nullptr);
  using ::testing::ElementsAre;
  // Declared on two blocks, the group is one rule; a conflict of two is the pair.
  EXPECT_THAT(behaviors->rules,
              ElementsAre(Rule{Rule::Kind::kExactlyOne, {"kind.brotli", "kind.cache", "kind.gzip"}},
                          Rule{Rule::Kind::kAtMostOne, {"label", "note"}}));
  EXPECT_THAT(forest->rules, ElementsAre(Rule{Rule::Kind::kAtMostOne, {"by_id", "by_name"}},
                                         Rule{Rule::Kind::kAtLeastOne, {"by_id", "by_name"}}));
  EXPECT_THAT(behaviors->unstated, ElementsAre(std::string(kWholeConfiguration)));
  // A timeouts block of the resource's own, with no time declared: the toolkit's default applies.
  ASSERT_EQ(behaviors->facts.count("timeouts.default"), 1u);
  EXPECT_EQ(behaviors->facts.at("timeouts.default").default_value, "20m");
  // The provider block: what configure assumes and checks, and the conflict its declaration has.
  EXPECT_EQ(c.provider_facts.at("config_section").default_value, "\"default\"");
  EXPECT_THAT(c.provider_facts.at("retry_max").limits, ::testing::ElementsAre("From 0 to 50; 0 takes the default."));
  EXPECT_THAT(c.provider_rules, ElementsAre(Rule{Rule::Kind::kConflicting, {"config", "obriskrc", "config_section"}}));
}

// A declared rule refuses at its step, with the message its declaration gives, on the attribute it
// names, marked as a rule's refusal, in both toolkits; and the page says what the same declaration
// says of it.
TEST(DeclaredRulesTest, ARefusalAndItsSentenceComeFromOneDeclaration) {
  auto server = entry::NewProviderServer({TestProduct()});
  ASSERT_TRUE(server.ok()) << server.error().Message();
  const Context ctx = Context::Background();
  const auto schemas = (*server)->GetProviderSchema(ctx, {});
  for (const char* type_name : {"tivrak_test_gate", "tivrak_test_lock"}) {
    const value::Type type = value::ImpliedType(schemas.resource_schemas.at(type_name).block);
    auto object = [&](const std::map<std::string, std::string>& set, value::Value id) {
      std::map<std::string, value::Value> attrs;
      for (const auto& [name, t] : type.Attributes()) attrs.emplace(name, value::Value::Null(t));
      for (const auto& [name, text] : set) attrs[name] = value::Value::String(text);
      attrs["id"] = std::move(id);
      return value::Value::Object(type, std::move(attrs));
    };
    const TypeInfo* info = TestCatalog().Find(Kind::kResource, type_name);
    ASSERT_NE(info, nullptr);
    const std::string page = TypePage(*info, {}, TestCatalog());
    for (const KindRow& row : KindRows()) {
      SCOPED_TRACE(std::string(type_name) + ": " + row.kind);
      const value::Value null = value::Value::Null(type);
      const value::Value prior = row.prior.empty() ? null : object(row.prior, value::Value::String("x1"));
      const value::Value config = object(row.config, value::Value::Null(value::Type::String()));
      const value::Value planned =
          object(row.config, row.prior.empty() ? value::Value::Unknown(value::Type::String()) : value::Value::String("x1"));
      // Each step in turn, up to the rule's: the steps before it let the configuration pass.
      std::vector<value::Diagnostics> found;
      tfplugin::server::ValidateResourceConfigRequest validate;
      validate.type_name = type_name;
      validate.config = config;
      tfplugin::server::PlanResourceChangeRequest plan;
      plan.type_name = type_name;
      plan.prior_state = prior;
      plan.proposed_new_state = planned;
      plan.config = config;
      tfplugin::server::ApplyResourceChangeRequest apply;
      apply.type_name = type_name;
      apply.prior_state = prior;
      apply.planned_state = planned;
      apply.config = config;
      found.push_back((*server)->ValidateResourceConfig(ctx, validate).diagnostics);
      found.push_back((*server)->PlanResourceChange(ctx, plan).diagnostics);
      found.push_back((*server)->ApplyResourceChange(ctx, apply).diagnostics);
      const size_t at = static_cast<size_t>(row.step);
      for (size_t step = 0; step < found.size(); ++step) {
        std::vector<std::string> errors;
        for (const value::Diagnostic& d : found[step]) {
          if (d.severity == value::Severity::kError) errors.push_back(d.summary);
        }
        if (step < at) {
          EXPECT_THAT(errors, ::testing::IsEmpty()) << "step " << step;
          continue;
        }
        if (step > at) continue;
        ASSERT_THAT(errors, ::testing::ElementsAre(row.refused));
        // Marked as a declared rule's, as the product tests read it.
        EXPECT_TRUE(found[step][0].by_rule);
        ASSERT_TRUE(found[step][0].attribute.has_value());
        EXPECT_EQ(found[step][0].attribute->ToString(), row.at);
      }
      // What the page says of it.
      const std::string subject = row.rule.Subjects().front();
      if (row.rule.Listed()) {
        EXPECT_THAT(page, ::testing::HasSubstr("\n- " + row.rule.Sentence() + "\n"));
      } else if (!row.rule.RequiredToCreate().empty()) {
        EXPECT_THAT(page, ::testing::HasSubstr("\n- `" + subject + "` (String, Required to create) A setting. " +
                                               row.rule.StepSentence() + "\n"));
      } else {
        EXPECT_THAT(page, ::testing::HasSubstr("\n- `" + subject + "` (String) A setting. " + row.rule.Mention(subject) +
                                               "\n"));
      }
    }
  }
}

}  // namespace
}  // namespace tivrak::docsgen
