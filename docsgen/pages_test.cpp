#include "docsgen/pages.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/text.h"
#include "docsgen/catalog.h"
#include "docsgen/descriptions.h"
#include "docsgen/page_files.h"
#include "docsgen/readme.h"
#include "docsgen/related.h"
#include "docsgen/text.h"
#include "main/entry.h"
#include "main/products.h"
#include "provider/core/subprovider/subprovider.h"
#include "provider/core/timeouts/timeouts.h"
#include "testing/hcl/hcl.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/timeouts.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/server/provider.h"

namespace tivrak::docsgen {
namespace {

namespace fs = std::filesystem;
namespace framework = tfplugin::framework;
namespace sdk = tfplugin::sdk;

// Refuses any change of the attribute it sits on (as the update refusals of the provider core do).
class Fixed final : public framework::StringPlanModifier {
 public:
  std::string Description() const override { return "no update"; }
  void ModifyTyped(const Context&, const framework::TypedPlanModifierRequest<framework::String>&,
                   framework::TypedPlanModifierResponse<framework::String>*) const override {}
  std::optional<tfplugin::value::Rule> StatedRule(const std::string& path) const override {
    return tfplugin::value::Rule::NotChangeable(path);
  }
};

// A check that says nothing of what it refuses.
class Mute final : public framework::StringValidator {
 public:
  std::string Description() const override { return "value must please"; }
  void ValidateTyped(const Context&, const framework::TypedValidatorRequest<framework::String>&,
                     framework::Diagnostics*) const override {}
};

// A typed resource with what a page shows of one: a one-of check, a static default, a sensitive
// and a deprecated attribute, a nested attribute, checks whose rule the description already says
// or does not; it has no import step.
class Widget final : public framework::Resource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* resp) override {
    resp->type_name = "tivrak_test_widget";
  }
  void Schema(const Context&, framework::SchemaResponse* resp) override {
    resp->schema.description = "Manages a widget.";
    resp->schema.attributes = {
        framework::StringAttribute("id").Computed().Description("The widget's ID."),
        framework::StringAttribute("mode")
            .Optional()
            .Computed()
            .Description("How the widget runs")
            .Validators({framework::StringOneOf({"FAST", "SLOW"})})
            .Default(framework::StaticString("FAST")),
        framework::StringAttribute("kind")
            .Required()
            .Description("The kind: A or B.")
            .Validators({framework::StringOneOf({"A", "B"})}),
        framework::StringAttribute("token").Optional().Sensitive().Description("A secret token."),
        framework::StringAttribute("old").Optional().Deprecated("Use kind instead.").Description("The old kind."),
        framework::SingleNestedAttribute("owner", {framework::StringAttribute("email").Required()})
            .Optional()
            .Description("Who owns it."),
        framework::StringAttribute("power")
            .Optional()
            .Description("Whether the widget is on.")
            .Validators({framework::Accepting({"on", "off"}, "In any letter case.", framework::StringLengthAtLeast(2))}),
        framework::StringAttribute("label")
            .Optional()
            .Description("A label: 3 to 64 letters.")
            .Validators({framework::StringLengthBetween(3, 64)}),
        framework::Int64Attribute("share")
            .Optional()
            .Description("Its share (0-100).")
            .Validators({framework::Int64Between(0, 100)}),
        framework::StringAttribute("size")
            .Optional()
            .Description("Its size: 8 is the usual.")
            .Validators({framework::StringLengthBetween(1, 8)}),
        framework::StringAttribute("plant")
            .Optional()
            .Description("Where it is made. It cannot be changed after creation.")
            .PlanModifiers({std::make_shared<Fixed>()}),
        framework::StringAttribute("site")
            .Optional()
            .Description("Where it stands.")
            .PlanModifiers({std::make_shared<Fixed>()}),
        framework::StringAttribute("mood").Optional().Description("How it feels.").Validators({std::make_shared<Mute>()}),
        // One entry with a text of its own that says its default its own way, one with the
        // toolkit's text.
        framework::TimeoutsAttribute({.create = true,
                                      .update = true,
                                      .descriptions = {{"create", "How long a build may take. By default it's 1h."}},
                                      .defaults = {{"create", std::chrono::hours(1)},
                                                   {"update", std::chrono::minutes(30)}}}),
    };
    // A block the configuration must hold, which Terraform cannot mark required.
    resp->schema.blocks = {framework::ListNestedBlock("frame", {framework::StringAttribute("wood").Optional()})
                               .Description("What holds it.")
                               .Validators({framework::Demanding(framework::SizeAtLeast(1))})};
  }
  void Create(const Context&, const framework::CreateRequest&, framework::CreateResponse*) override {}
  void Read(const Context&, const framework::ReadRequest&, framework::ReadResponse*) override {}
  void Update(const Context&, const framework::UpdateRequest&, framework::UpdateResponse*) override {}
  void Delete(const Context&, const framework::DeleteRequest&, framework::DeleteResponse*) override {}
  // Said of an import it has not: the tables' check names that.
  tfplugin::value::ImportStores ImportStoresAnswer() const override {
    return {.stores = "An import stores every part.", .apply = "An apply drops the others.", .match = "List them all."};
  }
};

// A typed data source whose `tree` repeats its own shape five levels deep (the deepest without
// `tree`), with a rule between two attributes and one across the configuration.
std::vector<framework::Attribute> Level(int depth) {
  std::vector<framework::Attribute> attrs = {
      framework::StringAttribute("name").Computed().Description("The node's name."),
      framework::SingleNestedAttribute("owner", {framework::StringAttribute("email").Computed().Description("Mail.")})
          .Computed()
          .Description("Who owns the node."),
  };
  if (depth > 1) {
    attrs.push_back(framework::ListNestedAttribute("tree", Level(depth - 1)).Computed().Description("Its children."));
  }
  return attrs;
}

class Forest final : public framework::DataSource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* resp) override {
    resp->type_name = "tivrak_test_forest";
  }
  void Schema(const Context&, framework::SchemaResponse* resp) override {
    using framework::PathExpression;
    resp->schema.description = "Reads a forest.";
    resp->schema.attributes = {
        framework::StringAttribute("by_name")
            .Optional()
            .Description("Finds the forest by its name.")
            .Validators({framework::ConflictsWith({PathExpression::MatchRoot("by_id")})}),
        framework::StringAttribute("by_id").Optional().Description("Finds the forest by its ID."),
        framework::StringAttribute("region").Optional().Description("Where to look."),
        framework::ListNestedAttribute("tree", Level(5)).Computed().Description("The trees."),
    };
  }
  std::vector<framework::ConfigValidatorPtr> ConfigValidators(const Context&) override {
    using framework::PathExpression;
    return {framework::AtLeastOneOfConfig({PathExpression::MatchRoot("by_name"), PathExpression::MatchRoot("by_id")})};
  }
  void Read(const Context&, const framework::DataSourceReadRequest&, framework::DataSourceReadResponse*) override {}
  tfplugin::value::NothingMatches NothingMatchesAnswer() const override {
    return tfplugin::value::NothingMatches::Empty("tree").UnmatchedFails({"by_name", "by_id"});
  }
};

sdk::Diagnostics Nothing(const Context&, sdk::ResourceData&, const sdk::Meta&) { return {}; }

// A schema-map resource whose blocks all share two long member lines (the rule formats' `locked`
// and `uuid`), with exactly one of three of them required (declared on two, as products do), a
// conflict, and a timeouts block of its own whose time it leaves to the toolkit's default.
sdk::Resource Behaviors() {
  auto behavior = [](const char* own) {
    return sdk::ListOf(sdk::Block({
                           {own, sdk::String().Optional().Description("What this behavior alone takes.")},
                           {"locked", sdk::Bool().Optional().Description(
                                          "Whether a representative has locked the behavior, so that you cannot "
                                          "change it; for internal use only.")},
                           {"uuid", sdk::String().Optional().Description(
                                        "Marks a behavior that holds advanced parts, which must be kept as they "
                                        "are when the tree changes; for internal use only.")},
                       }))
        .Optional()
        .MaxItems(1);
  };
  const std::vector<std::string> one = {"kind.0.gzip", "kind.0.brotli", "kind.0.cache"};
  sdk::Resource kind = sdk::Block({
      {"gzip", behavior("level").Description("Compresses with gzip.").ExactlyOneOf(one)},
      {"brotli", behavior("quality").Description("Compresses with brotli.").ExactlyOneOf(one)},
      {"cache", behavior("ttl").Description("Caches the answer.")},
  });
  sdk::Resource r;
  r.description = "Manages behaviors.";
  r.schema = {
      {"kind", sdk::ListOf(kind).Required().MaxItems(1).Description("The behaviors.")},
      {"label", sdk::String().Optional().Description("A label.").ConflictsWith({"note"})},
      {"note", sdk::String().Optional().Description("A note.")},
      {"timeouts", provider::timeouts::Block("How long it may take.")},
  };
  r.create = r.read = r.update = r.delete_ = Nothing;
  // A check of the whole configuration outside the type's rules, which its page cannot state.
  r.validate_raw_resource_config_funcs = {
      [](const Context&, const tfplugin::value::Value&) { return sdk::Diagnostics{}; }};
  return r;
}

// A schema-map resource whose own steps hold it to a pair, fill a block left out and wait.
sdk::Resource Pair() {
  sdk::Resource r;
  r.description = "Manages a pair.";
  r.schema = {
      {"contract_id", sdk::String().Optional().Description("Where it is billed.").Validate(sdk::StringLenBetween(3, 20))},
      {"group_id", sdk::Int().Optional().Description("Where it is kept.")},
      // A check that says nothing of what it refuses.
      {"code", sdk::String().Optional().Description("A code.").Validate(sdk::ValidateDiagFunc(
                                                                       [](const sdk::Val&, const tfplugin::value::AttributePath&) {
                                                                         return sdk::Diagnostics{};
                                                                       }))},
      {"notes", sdk::ListOf(sdk::Block({{"on", sdk::Bool().Optional().Description("Whether notes are sent.")}}))
                    .Optional()
                    .Computed()
                    .MaxItems(1)
                    .Description("The notes.")},
      {"label", sdk::String().Optional().Description("What it is called.")},
      {"latch", sdk::String().Optional().Description("How it closes.")},
      {"bolt", sdk::String().Optional().Description("What locks it.")},
  };
  r.create = r.read = r.update = r.delete_ = Nothing;
  using tfplugin::value::When;
  using Step = tfplugin::value::RuleStep;
  r.rules = {tfplugin::value::Rule::Together({"contract_id", "group_id"}), tfplugin::value::Rule::Required("label"),
             tfplugin::value::Rule::RequiredWhen("bolt", When::Is("latch", {"ON"})).At(Step::kApply),
             tfplugin::value::Rule::RefusedWhen("bolt", When::IsNot("latch", {"ON"})).At(Step::kApply)};
  r.stated = {tfplugin::value::Stated::Text("notes", "Left out, the plan fills it in as `notes { on = true }`."),
              tfplugin::value::Stated::Text("", "It waits until the pair is live.")};
  return r;
}

namespace value = tfplugin::value;

// One rule of each kind, each over attributes of its own, and a configuration that each refuses
// at its step: the types below declare exactly these rules, in both toolkits.
struct KindRow {
  const char* kind;
  value::Rule rule;
  value::RuleStep step;
  std::map<std::string, std::string> prior;  // empty: a create
  std::map<std::string, std::string> config;
  std::string refused;  // the summary the rule's declaration gives
  std::string at;       // the attribute it names
};

const std::vector<KindRow>& KindRows() {
  using value::Rule;
  using value::RuleStep;
  using value::When;
  static const std::vector<KindRow> rows = {
      {"required with", Rule::RequiredWith("a", {"b"}), RuleStep::kValidate, {}, {{"a", "x"}},
       "When `a` is set, `b` must be set too.", "b"},
      {"together", Rule::Together({"h", "i"}), RuleStep::kValidate, {}, {{"i", "x"}},
       "`h` and `i` are set together or not at all.", "h"},
      {"required when", Rule::RequiredWhen("c", When::Is("kind", {"STRICT"})).Says("c is needed when strict"),
       RuleStep::kValidate, {}, {{"kind", "STRICT"}, {"d", "x"}}, "c is needed when strict", "c"},
      {"required to create", Rule::RequiredWhen("d", When::Creating()).At(RuleStep::kApply).Says("d is needed to create"),
       RuleStep::kApply, {}, {{"kind", "LOOSE"}}, "d is needed to create", "d"},
      {"refused when", Rule::RefusedWhen("e", When::IsNot("kind", {"STRICT"})), RuleStep::kValidate, {},
       {{"kind", "LOOSE"}, {"d", "x"}, {"e", "x"}}, "`e` cannot be set when `kind` is not `STRICT`.", "e"},
      {"not changeable", Rule::NotChangeable("f").Says("f is fixed", "f was {f} before"), RuleStep::kPlan,
       {{"kind", "LOOSE"}, {"d", "x"}, {"f", "x"}}, {{"kind", "LOOSE"}, {"d", "x"}, {"f", "y"}}, "f is fixed", "f"},
      {"named check",
       Rule::Check("`g` is written in upper case.",
                   [](const value::RuleView& v, value::Diagnostics* out) {
                     const value::Seen g = v.At("g");
                     if (g.set() && g.text != ToUpperASCII(g.text)) out->AddError("g is lower", "", v.PathOf("g"));
                   })
           .About({"g"}),
       RuleStep::kValidate, {}, {{"d", "x"}, {"g", "abc"}}, "g is lower", "g"},
  };
  return rows;
}

value::Rules KindRules() {
  value::Rules out;
  for (const KindRow& r : KindRows()) out.push_back(r.rule);
  return out;
}

const char* const kKindAttributes[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "kind"};

sdk::Resource Gate() {
  sdk::Resource r;
  r.description = "Manages a gate.";
  for (const char* name : kKindAttributes) r.schema[name] = sdk::String().Optional().Description("A setting.");
  r.create = [](const Context&, sdk::ResourceData& d, const sdk::Meta&) {
    d.SetId("g1");
    return sdk::Diagnostics{};
  };
  r.read = r.update = r.delete_ = Nothing;
  r.rules = KindRules();
  return r;
}

class Lock final : public framework::Resource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* resp) override {
    resp->type_name = "tivrak_test_lock";
  }
  void Schema(const Context&, framework::SchemaResponse* resp) override {
    resp->schema.description = "Manages a lock.";
    resp->schema.attributes = {framework::StringAttribute("id").Computed().Description("The lock's ID.")};
    for (const char* name : kKindAttributes) {
      resp->schema.attributes.push_back(framework::StringAttribute(name).Optional().Description("A setting."));
    }
  }
  void Create(const Context&, const framework::CreateRequest& req, framework::CreateResponse* resp) override {
    resp->state.SetRaw(req.plan.Raw().WithAttr("id", value::Value::String("l1")));
  }
  void Read(const Context&, const framework::ReadRequest&, framework::ReadResponse*) override {}
  void Update(const Context&, const framework::UpdateRequest& req, framework::UpdateResponse* resp) override {
    resp->state.SetRaw(req.plan.Raw());
  }
  void Delete(const Context&, const framework::DeleteRequest&, framework::DeleteResponse*) override {}
  value::Rules Rules() const override { return KindRules(); }
};

// A schema-map resource with defaults (also inside a block), a one-of check, a check that says
// what else it takes, two blocks that read alike, two computed-only blocks (served as objects) of
// one shape whose members read apart, timeouts with their defaults, and an import step.
sdk::Resource RuleType() {
  sdk::Resource port = sdk::Block({{"port", sdk::Int().Optional().Default(80).Description("The port.")}});
  auto hosts = [](const char* what, const char* host) {
    return sdk::ListOf(sdk::Block({{"host", sdk::String().Computed().Description(host)}}))
        .Computed()
        .Description(what);
  };
  const sdk::ValidateDiagFunc action = [](const sdk::Val& v, const tfplugin::value::AttributePath& path) {
    sdk::Diagnostics d;
    if (v.String() != "alert" && !v.String().starts_with("deny_custom_")) d.AddError("no action", "", path);
    return d;
  };
  sdk::Resource r;
  r.description = "Manages a rule.";
  r.schema = {
      {"name", sdk::String().Required().Description("The rule's name.")},
      {"action", sdk::String()
                     .Optional()
                     .Description("What the rule does.")
                     .Validate(sdk::Accepting({"alert"}, "Or `deny_custom_` followed by a custom deny ID.", action))},
      {"network", sdk::String()
                      .Optional()
                      .Default("STAGING")
                      .Description("Where the rule applies.")
                      .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"STAGING", "PRODUCTION"}, false)))},
      {"primary", sdk::ListOf(port).Optional().MaxItems(1).Description("The primary origin.")},
      {"backup", sdk::ListOf(port).Optional().MaxItems(1).Description("The backup origin.")},
      {"version", sdk::Int().Computed()},
      {"served", hosts("Where the rule is served.", "A host that serves the rule.")},
      {"staged", hosts("Where the rule is tried out.", "A host that tries the rule out.")},
  };
  r.create = r.read = r.update = r.delete_ = Nothing;
  r.importer = sdk::PassthroughImporter();
  r.import_stores = {.stores = "An import stores the rule's hosts under keys of its own.",
                     .apply = "An apply under other keys removes those hosts and adds them again.",
                     .match = "Write the keys the import stored.",
                     .attributes = {"served", "staged"}};
  r.timeouts = sdk::ResourceTimeout{.create = std::chrono::minutes(5), .delete_ = std::chrono::hours(1)};
  return r;
}

provider::subprovider::Subprovider TestProduct() {
  return {.framework_resources = {[] { return std::make_unique<Widget>(); }, [] { return std::make_unique<Lock>(); }},
          .framework_data_sources = {[] { return std::make_unique<Forest>(); }},
          .sdk_resources = {{"tivrak_test_behaviors", Behaviors()},
                            {"tivrak_test_gate", Gate()},
                            {"tivrak_test_pair", Pair()},
                            {"tivrak_test_rule", RuleType()}}};
}

const Catalog& TestCatalog() {
  static const Catalog c = [] {
    auto got = BuildCatalog({{"test", "Test Family", TestProduct, "A product of test types."}});
    EXPECT_TRUE(got.ok()) << got.error().Message();
    return got.ok() ? *got : Catalog{};
  }();
  return c;
}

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
  EXPECT_EQ(rule->facts.count("name"), 0u);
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

TEST(PagesTest, AResourcePageInTheRegistrysLayout) {
  const TypeInfo* rule = TestCatalog().Find(Kind::kResource, "tivrak_test_rule");
  ASSERT_NE(rule, nullptr);
  ExampleFiles ex;
  ex.uses = {{"", "resource \"tivrak_test_rule\" \"example\" {\n  name = \"r\"\n}\n"}};
  ex.import_sh = "# A rule is imported by its name:\n# `NAME`.\nterraform import tivrak_test_rule.example r\n";
  EXPECT_EQ(TypePage(*rule, ex, TestCatalog()), R"(---
page_title: "tivrak_test_rule Resource - tivrak"
subcategory: "Test Family"
description: |-
  Manages a rule.
---

# tivrak_test_rule (Resource)

Manages a rule.

## Example Usage

```terraform
resource "tivrak_test_rule" "example" {
  name = "r"
}
```

## Schema

### Required

- `name` (String) The rule's name.

### Optional

- `action` (String) What the rule does. Allowed values: `alert`. Or `deny_custom_` followed by a custom deny ID.
- `backup` (Block List, Max: 1) The backup origin. (see [below for nested schema](#nestedblock--backup))
- `id` (String) Identifier of the resource in the Terraform state.
- `network` (String) Where the rule applies. Defaults to `"STAGING"`. Allowed values: `STAGING`, `PRODUCTION`.
- `primary` (Block List, Max: 1) The primary origin. (see [below for nested schema](#nestedblock--primary))
- `timeouts` (Block) How long the operations may take before they fail. (see [below for nested schema](#timeouts))

### Read-Only

- `served` (List of Object) Where the rule is served. (see [below for nested schema](#nestedatt--served))
- `staged` (List of Object) Where the rule is tried out. (see [below for nested schema](#nestedatt--staged))
- `version` (Number)

<a id="nestedblock--backup"></a>
### Nested Schema for `backup`

Optional:

- `port` (Number) The port. Defaults to `80`.

<a id="nestedblock--primary"></a>
### Nested Schema for `primary`

The same as [`backup`](#nestedblock--backup).

<a id="nestedatt--served"></a>
### Nested Schema for `served`

Read-Only:

- `host` (String) A host that serves the rule.

<a id="nestedatt--staged"></a>
### Nested Schema for `staged`

Read-Only:

- `host` (String) A host that tries the rule out.

<a id="timeouts"></a>
## Timeouts

The `timeouts` block sets how long each operation may take, as a duration such as `30s` or `2h45m`; an entry left out keeps its default.

- `create` (String, Default: `5m`) How long the create operation may take, as a duration such as "30s", "10m" or "2h45m".
- `delete` (String, Default: `1h`) How long the delete operation may take, as a duration such as "30s", "10m" or "2h45m".

## Import

A rule is imported by its name:
`NAME`.

With Terraform 1.5 or later, an `import` block imports it during `terraform plan` and `terraform apply`:

```terraform
import {
  to = tivrak_test_rule.example
  id = "r"
}
```

Or with the import command:

```shell
terraform import tivrak_test_rule.example r
```

**After an import.** An import stores the rule's hosts under keys of its own. An apply under other keys removes those hosts and adds them again. Write the keys the import stored.
)");
}

TEST(PagesTest, MarksAndWhatTheDescriptionAlreadySays) {
  const TypeInfo* widget = TestCatalog().Find(Kind::kResource, "tivrak_test_widget");
  ASSERT_NE(widget, nullptr);
  const std::string page = TypePage(*widget, {}, TestCatalog());
  using ::testing::HasSubstr;
  EXPECT_THAT(page, HasSubstr("No example is written for this resource yet."));
  EXPECT_THAT(page, HasSubstr("- `token` (String, Sensitive) A secret token.\n"));
  EXPECT_THAT(page, HasSubstr("- `old` (String, Deprecated) The old kind. **Deprecated:** Use kind instead.\n"));
  EXPECT_THAT(page, HasSubstr("- `mode` (String) How the widget runs. Defaults to `\"FAST\"`. Allowed values: `FAST`, "
                              "`SLOW`.\n"));
  // Values the description names already are not repeated.
  EXPECT_THAT(page, HasSubstr("- `kind` (String) The kind: A or B.\n"));
  // Nor is a rule whose bounds it names, or that it says the attribute cannot change; a rule it
  // gives only one bound of is said.
  EXPECT_THAT(page, HasSubstr("- `label` (String) A label: 3 to 64 letters.\n"));
  EXPECT_THAT(page, HasSubstr("- `share` (Number) Its share (0-100).\n"));
  EXPECT_THAT(page, HasSubstr("- `size` (String) Its size: 8 is the usual. From 1 to 8 bytes.\n"));
  EXPECT_THAT(page, HasSubstr("- `plant` (String) Where it is made. It cannot be changed after creation.\n"));
  EXPECT_THAT(page, HasSubstr("- `site` (String) Where it stands. Cannot change once the object is created.\n"));
  // What a check takes beyond its values.
  EXPECT_THAT(page, HasSubstr("- `power` (String) Whether the widget is on. Allowed values: `on`, `off`. In any letter "
                              "case.\n"));
  // Every timeouts entry says its default on the head of its line, the toolkit's own clause for it
  // given way; a text of the resource's own is kept as it is.
  EXPECT_THAT(page, HasSubstr("- `create` (String, Default: `1h`) How long a build may take. By default it's 1h.\n"));
  EXPECT_THAT(page, HasSubstr("- `update` (String, Default: `30m`) How long the update operation may take, as a "
                              "duration such as \"30s\", \"10m\" or \"2h45m\" (units s, m and h).\n"));
  // A `timeouts` attribute is called one, with its form: written as a block it is refused.
  EXPECT_THAT(page, HasSubstr("- `timeouts` (Attributes) "));
  EXPECT_THAT(page, HasSubstr("\nThe `timeouts` attribute sets how long each operation may take, as a duration such as "
                              "`30s` or `2h45m`. It is an attribute, not a block: `timeouts = { create = \"30m\" }`; "
                              "an entry left out keeps its default.\n"));
  EXPECT_THAT(page, HasSubstr("- `owner` (Attributes) Who owns it. (see [below for nested schema](#nestedatt--owner))"));
  EXPECT_THAT(page, HasSubstr("<a id=\"nestedatt--owner\"></a>\n### Nested Schema for `owner`\n\nRequired:\n\n- `email` (String)\n"));
  // A type that cannot be imported has no Import section.
  EXPECT_THAT(page, ::testing::Not(HasSubstr("## Import")));
}

// A default is shown unless the text itself states that value as the default.
TEST(PagesTest, ADefaultIsShownUnlessTheTextStatesIt) {
  struct Row {
    const char* description;
    const char* literal;
    bool shown;
  } rows[] = {
      {"Whether to assign default settings to the new security policy", "true", true},
      {"Uses the default port of the scheme when empty", "443", true},
      {"The network: STAGING or PRODUCTION", "\"STAGING\"", true},
      {"The largest number of bytes that are signed, default 131072", "131072", false},
      {"Where to activate. The default is STAGING.", "\"STAGING\"", false},
      {"How long it may take. By default it's 1h.", "1h", false},
      {"How long it may take (default 240m).", "240m", false},
      {"How long it may take; 30m when not set.", "30m", false},
      {"Whether to follow redirects, true by default", "true", false},
      {"The key algorithm: `RSA` (the default) or `ECDSA`.", "\"RSA\"", false},
      {"Where to look, `STAGING` is the default", "\"STAGING\"", false},
      {"The password. Defaults to an empty string.", "\"\"", false},
      {"The password, if any", "\"\"", true},
      // A value beside "default" but for other words there is no statement of it.
      {"Which default datacenter: 5400 for maps, 5401 for selectors", "5400", true},
      // A placeholder the plug-in leaves out of the request, beside what the platform then uses.
      {"How often to test. `0` (the default) leaves it to the platform, which uses 60 seconds.", "0", false},
      // The value ends a clause before "default": it is not the default's.
      {"Whether to keep it. If false, the default policy applies", "false", true},
  };
  TypeInfo t;
  t.name = "tivrak_test_defaults";
  for (size_t i = 0; i < std::size(rows); ++i) {
    tfplugin::value::Attribute a;
    a.name = "a" + std::to_string(i);
    a.type = tfplugin::value::Type::String();
    a.optional = true;
    a.description = rows[i].description;
    t.schema.block.attributes.push_back(a);
    t.facts[a.name].default_value = rows[i].literal;
  }
  const std::string page = TypePage(t, {}, TestCatalog());
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::string line = fmt::format("- `a{}` (String) {}", i, rows[i].description);
    const std::string with = fmt::format("{}. Defaults to `{}`.\n", line, rows[i].literal);
    EXPECT_THAT(page, ::testing::HasSubstr(rows[i].shown ? with : line + "\n")) << rows[i].description;
  }
}

TEST(PagesTest, TheIndexFillsItsTemplate) {
  const std::string page =
      IndexPage(TestCatalog(),
                "# Provider\n\n{{example}}\n\n{{schema}}\n\n{{retries}}\n\n## By family\n\n{{families}}\n",
                "provider \"tivrak\" {}\n");
  using ::testing::HasSubstr;
  EXPECT_THAT(page, HasSubstr("```terraform\nprovider \"tivrak\" {}\n```\n"));
  // What the block refuses and assumes, from the configure step's own constants and checks.
  EXPECT_THAT(page, HasSubstr("- `config` cannot be set together with `obriskrc` or `config_section`.\n"));
  EXPECT_THAT(page, HasSubstr("- `config_section` (String) The section of the obriskrc file to use for configuration. "
                              "Defaults to `\"default\"`. Cannot be set together with `config`.\n"));
  EXPECT_THAT(page, HasSubstr("- `max_body` (Number) The largest number of request-body bytes that are signed, "
                              "default 131072. From 1 to 16777216 bytes; 0 takes the default.\n"));
  // Eleven tries with waits of 1, 2, 4, 8, 16 and five times 30 seconds between them; each try of
  // a silent host ends at the 2-minute stall limit.
  EXPECT_THAT(page, HasSubstr("is tried 11 times, with 3 min 1 s of waits"));
  EXPECT_THAT(page, HasSubstr("after about 25 min 1 s when the host accepts the connection but sends nothing"));
  EXPECT_THAT(page, HasSubstr("### Test Family\n\nA product of test types.\n\n"
                              "- Resources: [`tivrak_test_behaviors`](resources/test_behaviors.md), "
                              "[`tivrak_test_gate`](resources/test_gate.md), [`tivrak_test_lock`](resources/test_lock.md), "
                              "[`tivrak_test_pair`](resources/test_pair.md), [`tivrak_test_rule`](resources/test_rule.md), "
                              "[`tivrak_test_widget`](resources/test_widget.md)\n"
                              "- Data sources: [`tivrak_test_forest`](data-sources/test_forest.md)\n"));
  EXPECT_THAT(page, ::testing::Not(HasSubstr("{{")));
}

TEST(PagesTest, DifferencesNameEveryPageThatIsNotCurrent) {
  fs::path docs = fs::path(::testing::TempDir()) / "docsgen_pages_test" / "docs";
  fs::remove_all(docs);
  std::vector<Page> pages{{"index.md", "index\n"}, {"resources/a.md", "a\n"}, {"resources/b.md", "b\n"}};
  ASSERT_TRUE(WritePages(docs, pages).ok());
  EXPECT_THAT(Differences(docs, pages), ::testing::IsEmpty());

  std::ofstream(docs / "resources" / "a.md") << "edited by hand\n";
  fs::remove(docs / "resources" / "b.md");
  std::ofstream(docs / "resources" / "gone.md") << "a type no longer served\n";
  std::ofstream(docs / "resources" / "notes.txt") << "not a page\n";
  EXPECT_THAT(Differences(docs, pages), ::testing::ElementsAre("missing: docs/resources/b.md", "not generated: docs/resources/gone.md",
                                                               "stale: docs/resources/a.md"));
  ASSERT_TRUE(WritePages(docs, pages).ok());
  EXPECT_THAT(Differences(docs, pages), ::testing::IsEmpty());
  EXPECT_FALSE(fs::exists(docs / "resources" / "gone.md"));
  EXPECT_TRUE(fs::exists(docs / "resources" / "notes.txt"));
}

TEST(PagesTest, ARepeatingShapeIsDescribedOnceWithItsDepth) {
  const TypeInfo* forest = TestCatalog().Find(Kind::kDataSource, "tivrak_test_forest");
  ASSERT_NE(forest, nullptr);
  const std::string page = TypePage(*forest, {}, TestCatalog());
  using ::testing::HasSubstr;
  EXPECT_THAT(page, HasSubstr("### Nested Schema for `tree`\n"));
  EXPECT_THAT(page, HasSubstr("- `tree` (Attributes List) Its children. The same members as [`tree`](#nestedatt--tree) "
                              "again, nested 5 levels deep in all; the deepest has no `tree`.\n"));
  EXPECT_THAT(page, ::testing::Not(HasSubstr("Nested Schema for `tree.tree`")));
  EXPECT_THAT(page, HasSubstr("### Nested Schema for `tree.owner`\n"));
}

TEST(PagesTest, ADataSourceSaysWhatItAnswersWhenNothingMatches) {
  const TypeInfo* forest = TestCatalog().Find(Kind::kDataSource, "tivrak_test_forest");
  ASSERT_NE(forest, nullptr);
  EXPECT_THAT(
      TypePage(*forest, {}, TestCatalog()),
      ::testing::HasSubstr("\n\nWhen there is nothing to read, the read succeeds and `tree` is empty (`[]`); a "
                           "`by_name` or `by_id` that matches nothing fails the read with an error.\n\n"));
  // Without arguments that select, the answer is one sentence.
  TypeInfo plain = *forest;
  plain.nothing_matches = tfplugin::value::NothingMatches::Empty("tree");
  EXPECT_EQ(NoMatchText(plain), "When nothing matches, the read succeeds and `tree` is empty (`[]`).");
  plain.nothing_matches = tfplugin::value::NothingMatches::Error().UnmatchedEmpty({"region"}, "tree");
  EXPECT_EQ(NoMatchText(plain),
            "When there is nothing to read, the read fails with an error; a `region` that "
            "matches nothing leaves `tree` empty (`[]`).");
  // What the read looks in, unknown to the platform, is named first, whatever the order declared.
  plain.nothing_matches =
      tfplugin::value::NothingMatches::Empty("tree").UnmatchedFails({"by_name"}).UnknownParent({"region"});
  EXPECT_EQ(NoMatchText(plain),
            "When there is nothing to read, the read succeeds and `tree` is empty (`[]`); a `region` that the "
            "platform does not know fails the read with the platform's error; a `by_name` that matches nothing "
            "fails the read with an error.");
  plain.nothing_matches = tfplugin::value::NothingMatches::Empty("tree").UnknownParent({"region"});
  EXPECT_EQ(NoMatchText(plain),
            "When nothing matches, the read succeeds and `tree` is empty (`[]`); a `region` that the platform does "
            "not know fails the read with the platform's error.");
}

// The sentence says which the read gives: an empty value, in the form it then has, or null.
TEST(PagesTest, TheSentenceSaysNullOrEmptyAsTheReadGives) {
  using tfplugin::value::NothingMatches;
  const TypeInfo* forest = TestCatalog().Find(Kind::kDataSource, "tivrak_test_forest");
  ASSERT_NE(forest, nullptr);
  const struct {
    NothingMatches declared;
    const char* says;
  } cases[] = {
      {NothingMatches::Empty("tree"), "When nothing matches, the read succeeds and `tree` is empty (`[]`)."},
      {NothingMatches::Null("tree"), "When nothing matches, the read succeeds and `tree` is null."},
      {NothingMatches::Empty("region"), "When nothing matches, the read succeeds and `region` is empty (`\"\"`)."},
      {NothingMatches::Empty(), "When nothing matches, the read succeeds with an empty result."},
      {NothingMatches::Error().UnmatchedNull({"region"}, "tree"),
       "When there is nothing to read, the read fails with an error; a `region` that matches nothing leaves "
       "`tree` null."},
      {NothingMatches::Null("tree").UnmatchedEmpty({"by_id"}, "tree"),
       "When there is nothing to read, the read succeeds and `tree` is null; a `by_id` that matches nothing "
       "leaves `tree` empty (`[]`)."},
  };
  for (const auto& c : cases) {
    TypeInfo t = *forest;
    t.nothing_matches = c.declared;
    EXPECT_EQ(NoMatchText(t), c.says);
  }
}

// The article follows the name as it is said, wherever a page's sentence puts one before a name.
TEST(PagesTest, TheArticleBeforeANameFollowsItsSound) {
  const struct {
    const char* name;
    const char* article;
  } cases[] = {
      {"asset_id", "an"},
      {"id", "an"},
      {"include_id", "an"},
      {"operation_id", "an"},
      {"attack_group", "an"},
      {"username", "a"},
      {"url_path", "a"},
      {"unit", "a"},
      {"update_id", "an"},
      {"one_time", "a"},
      {"config_id", "a"},
      {"hostname", "a"},
      {"sp_name", "an"},
      {"mtls_id", "an"},
      {"cp_code_id", "a"},
      {"ttl", "a"},
      {"`ui_identity_id`", "a"},
      {"euro_zone", "a"},
      {"", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Article(c.name), c.article) << c.name;

  const TypeInfo* forest = TestCatalog().Find(Kind::kDataSource, "tivrak_test_forest");
  ASSERT_NE(forest, nullptr);
  TypeInfo plain = *forest;
  plain.nothing_matches = tfplugin::value::NothingMatches::Empty("tree").UnknownParent({"id", "region"});
  EXPECT_THAT(NoMatchText(plain),
              ::testing::HasSubstr("; an `id` or `region` that the platform does not know"));
  plain.nothing_matches = tfplugin::value::NothingMatches::Error().UnmatchedFails({"asset_id"});
  EXPECT_THAT(NoMatchText(plain), ::testing::HasSubstr("; an `asset_id` that matches nothing fails"));
}

TEST(PagesTest, MembersEveryBlockHasAreWrittenOnce) {
  const TypeInfo* behaviors = TestCatalog().Find(Kind::kResource, "tivrak_test_behaviors");
  ASSERT_NE(behaviors, nullptr);
  const std::string page = TypePage(*behaviors, {}, TestCatalog());
  using ::testing::HasSubstr;
  const std::string locked = "- `locked` (Boolean) Whether a representative has locked";
  EXPECT_EQ(page.find(locked), page.rfind(locked)) << page;
  EXPECT_THAT(page, HasSubstr("<a id=\"nestedblock--kind--shared\"></a>\nEvery block above also has these members:\n\n"
                              "Optional:\n\n" + locked));
  EXPECT_THAT(page, HasSubstr("### Nested Schema for `kind.gzip`\n\nOptional:\n\n"
                              "- `level` (String) What this behavior alone takes.\n\n"
                              "Also [the members every block of `kind` has](#nestedblock--kind--shared).\n"));
}

// What a type's own steps do beyond its schema is on its page: the pair among the rules, the fill on
// its block's line, the wait under the description.
TEST(PagesTest, WhatATypeStatesOfItsStepsIsOnItsPage) {
  const TypeInfo* pair = TestCatalog().Find(Kind::kResource, "tivrak_test_pair");
  ASSERT_NE(pair, nullptr);
  using ::testing::HasSubstr;
  const std::string page = TypePage(*pair, {}, TestCatalog());
  EXPECT_THAT(page, HasSubstr("\nManages a pair.\n\nIt waits until the pair is live.\n\n"));
  EXPECT_THAT(page, HasSubstr("- `contract_id` and `group_id` are set together or not at all.\n"));
  // A bound check's rule, from the check.
  EXPECT_THAT(page, HasSubstr("- `contract_id` (String) Where it is billed. From 3 to 20 bytes. Set together with "
                              "`group_id`, or none of them.\n"));
  EXPECT_THAT(page, HasSubstr("- `group_id` (Number) Where it is kept. Set together with `contract_id`, or none of them.\n"));
  EXPECT_THAT(page, HasSubstr("- `notes` (Block List, Max: 1) The notes. Left out, the plan fills it in as "
                              "`notes { on = true }`."));
}

// Each rule is said once in its place: an argument that must be set is listed among the required
// ones (in both toolkits), and the rules of one line checked at apply say so once.
TEST(PagesTest, EachRuleIsSaidOnceInItsPlace) {
  using ::testing::HasSubstr;
  const auto section = [](const std::string& page, const std::string& heading) {
    const size_t at = page.find("\n### " + heading + "\n");
    return at == std::string::npos ? std::string() : page.substr(at, page.find("\n### ", at + 1) - at);
  };
  const std::string pair = TypePage(*TestCatalog().Find(Kind::kResource, "tivrak_test_pair"), {}, TestCatalog());
  EXPECT_THAT(section(pair, "Required"), HasSubstr("\n- `label` (String) What it is called.\n"));
  EXPECT_THAT(section(pair, "Optional"), ::testing::Not(HasSubstr("`label`")));
  EXPECT_THAT(pair, HasSubstr("- `bolt` (String) What locks it. Required when `latch` is `ON`. Cannot be set when "
                              "`latch` is not `ON`. Both are checked at apply, not at plan.\n"));
  const std::string widget = TypePage(*TestCatalog().Find(Kind::kResource, "tivrak_test_widget"), {}, TestCatalog());
  EXPECT_THAT(section(widget, "Required"), HasSubstr("\n- `frame` (Block List) What holds it."));
  EXPECT_THAT(widget, ::testing::Not(HasSubstr("Must be set.")));
}

// A declared rule refuses at its step, with the message its declaration gives, on the attribute it
// names, in both toolkits; and the page says what the same declaration says of it.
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

TEST(PagesTest, RulesAreListedAndNamedOnTheirLines) {
  const TypeInfo* behaviors = TestCatalog().Find(Kind::kResource, "tivrak_test_behaviors");
  const TypeInfo* forest = TestCatalog().Find(Kind::kDataSource, "tivrak_test_forest");
  ASSERT_NE(behaviors, nullptr);
  ASSERT_NE(forest, nullptr);
  using ::testing::HasSubstr;
  const std::string b = TypePage(*behaviors, {}, TestCatalog());
  EXPECT_THAT(b, HasSubstr("<a id=\"rules\"></a>\n### Rules\n\n"
                           "- Exactly one of `kind.brotli`, `kind.cache` and `kind.gzip` must be set.\n"
                           "- At most one of `label` and `note` can be set.\n"));
  EXPECT_THAT(b, HasSubstr("- `cache` (Block List, Max: 1) Caches the answer. Exactly one of `kind.brotli`, "
                           "`kind.cache` and `kind.gzip` must be set."));
  EXPECT_THAT(b, HasSubstr("- `note` (String) A note. Cannot be set together with `label`.\n"));
  // A timeouts entry left to the toolkit says the time it gets.
  EXPECT_THAT(b, HasSubstr("- `default` (String, Default: `20m`) How long each operation may take, as a duration such "
                           "as \"30m\" or \"1h30m\".\n"));
  const std::string f = TypePage(*forest, {}, TestCatalog());
  EXPECT_THAT(f, HasSubstr("- `by_name` (String) Finds the forest by its name. Cannot be set together with `by_id`. "
                           "At least one of `by_id` and `by_name` must be set.\n"));
}

TEST(PagesTest, ImportShowsTheBlockAndTheCommand) {
  const TypeInfo* rule = TestCatalog().Find(Kind::kResource, "tivrak_test_rule");
  ASSERT_NE(rule, nullptr);
  using ::testing::HasSubstr;
  ExampleFiles sh;
  sh.import_sh = "# By name, optionally with the version: `NAME[:VERSION]`.\n"
                 "terraform import tivrak_test_rule.example 'a \"b\" ${c}'\n"
                 "terraform import tivrak_test_rule.example a:3\n";
  const std::string from_sh = TypePage(*rule, sh, TestCatalog());
  EXPECT_THAT(from_sh, HasSubstr("(its `id` takes each form the commands below show):\n\n```terraform\nimport {\n"
                                 "  to = tivrak_test_rule.example\n  id = \"a \\\"b\\\" $${c}\"\n}\n```\n"));
  EXPECT_THAT(from_sh, HasSubstr("terraform import tivrak_test_rule.example a:3\n```"));
  ExampleFiles tf;
  tf.import_tf = "# By name: `NAME`.\nimport {\n  to = tivrak_test_rule.example\n  id = \"r\"\n}\n";
  const std::string from_tf = TypePage(*rule, tf, TestCatalog());
  EXPECT_THAT(from_tf, HasSubstr("By name: `NAME`.\n\nWith Terraform 1.5 or later"));
  EXPECT_THAT(from_tf, HasSubstr("Or with the import command:\n\n```shell\nterraform import tivrak_test_rule.example 'r'\n```"));
  // Then what the import stores, what an apply after it does and how to plan nothing, in that order.
  for (const std::string& page : {from_sh, from_tf}) {
    EXPECT_TRUE(page.ends_with("```\n\n**After an import.** An import stores the rule's hosts under keys of its own. An "
                               "apply under other keys removes those hosts and adds them again. Write the keys the "
                               "import stored.\n"))
        << page;
  }
}

TEST(PagesTest, ATypeOfSeveralUsesShowsEachWithItsTitle) {
  const fs::path root = fs::path(::testing::TempDir()) / "docsgen_uses";
  const fs::path dir = root / "resources" / "tivrak_test_rule";
  fs::remove_all(root);
  fs::create_directories(dir);
  std::ofstream(dir / "resource.tf") << "# Primary\n\nresource \"tivrak_test_rule\" \"a\" {}\n";
  std::ofstream(dir / "resource-secondary.tf") << "# Secondary\n\n# Why.\nresource \"tivrak_test_rule\" \"b\" {}\n";
  const TypeInfo* rule = TestCatalog().Find(Kind::kResource, "tivrak_test_rule");
  ASSERT_NE(rule, nullptr);
  const ExampleFiles ex = ReadExamples(root, *rule);
  ASSERT_EQ(ex.uses.size(), 2u);
  EXPECT_EQ(ex.uses[1].title, "Secondary");
  EXPECT_THAT(TypePage(*rule, ex, TestCatalog()),
              ::testing::HasSubstr("## Example Usage\n\n### Primary\n\n```terraform\nresource \"tivrak_test_rule\" "
                                   "\"a\" {}\n```\n\n### Secondary\n\n```terraform\n# Why.\nresource"));
  // One use alone keeps its first comment as code.
  fs::remove(dir / "resource-secondary.tf");
  EXPECT_EQ(ReadExamples(root, *rule).uses.at(0).code, "# Primary\n\nresource \"tivrak_test_rule\" \"a\" {}\n");
}

TEST(PagesTest, ActionPagesSayWhatActionsNeed) {
  // The test product has no action: a page made of one by hand.
  TypeInfo t;
  t.kind = Kind::kAction;
  t.name = "tivrak_test_poke";
  EXPECT_THAT(TypePage(t, {}, TestCatalog()),
              ::testing::HasSubstr("Actions need Terraform 1.14 or later. An action keeps nothing in the state: it runs "
                                   "when it is invoked, as with `terraform apply -invoke=action.tivrak_test_poke.<name>`."));
}

TEST(DescriptionsTest, EachKindOfEmptyTextIsFound) {
  Catalog c;
  TypeInfo t;
  t.kind = Kind::kDataSource;
  t.name = "tivrak_test_widget";
  t.schema.block.description = "Test Widget data source.";
  auto attr = [](const char* name, const char* text) {
    tfplugin::value::Attribute a;
    a.name = name;
    a.type = tfplugin::value::Type::String();
    a.computed = true;
    a.description = text;
    return a;
  };
  t.schema.block.attributes = {attr("contract_id", "contract ID"),
                               attr("group_id", "The group ID."),
                               attr("display_name", "The display name of the test widget."),
                               attr("owner", "The owner of the team that runs it."),
                               attr("size", ""),
                               attr("width", "How wide it is, in pixels."),
                               attr("width_var", "How wide it is, in pixels.")};
  tfplugin::value::Attribute object = attr("shape", "Its shape.");
  object.type = tfplugin::value::Type::Object(
      {{"sides", tfplugin::value::Type::Number()}, {"corners", tfplugin::value::Type::Number()}});
  t.schema.block.attributes.push_back(object);
  // A member whose text only the toolkit knows is described.
  t.facts["shape.corners"].description = "How many corners it has.";
  tfplugin::value::NestedBlock nb;
  nb.type_name = "part";
  nb.block = std::make_shared<tfplugin::value::Block>();
  t.schema.block.block_types.push_back(nb);
  c.types.push_back(t);
  std::vector<std::pair<Finding::Kind, std::string>> got;
  for (const Finding& f : EmptyDescriptions(c)) {
    if (f.where.starts_with("tivrak_")) got.emplace_back(f.kind, f.where);
  }
  using K = Finding::Kind;
  EXPECT_THAT(got, ::testing::UnorderedElementsAre(
                       std::pair{K::kPageRestatesName, std::string("tivrak_test_widget")},
                       std::pair{K::kEqualsName, std::string("tivrak_test_widget: contract_id")},
                       std::pair{K::kTheName, std::string("tivrak_test_widget: group_id")},
                       std::pair{K::kTheNameOfParent, std::string("tivrak_test_widget: display_name")},
                       std::pair{K::kAttributeUndescribed, std::string("tivrak_test_widget: size")},
                       std::pair{K::kTwinText, std::string("tivrak_test_widget: width_var")},
                       std::pair{K::kMemberUndescribed, std::string("tivrak_test_widget: shape.sides")},
                       std::pair{K::kBlockUndescribed, std::string("tivrak_test_widget: part")}));
}

TEST(TablesTest, ARelatedTypeThatIsNotServedIsNamed) {
  // The test product serves none of the products' types, and says what it is but not what its
  // types manage.
  const std::vector<std::string> problems = CheckTables(TestCatalog());
  EXPECT_THAT(problems, ::testing::Contains("related types: tivrak_harlo_dv_validation is not served"));
  EXPECT_THAT(problems, ::testing::Contains("product test does not say what its types manage"));
  EXPECT_THAT(problems, ::testing::Not(::testing::Contains("product test has no summary")));
}

TEST(TablesTest, AProductWithoutItsSummaryIsNamed) {
  Catalog c = TestCatalog();
  c.products.front().summary = "";
  c.products.front().manages = "test things";
  const std::vector<std::string> problems = CheckTables(c);
  EXPECT_THAT(problems, ::testing::Contains("product test has no summary"));
  EXPECT_THAT(problems,
              ::testing::Not(::testing::Contains("product test does not say what its types manage")));
}

TEST(ReadmeTest, TheTableOfFamiliesIsWrittenBetweenItsMarks) {
  Catalog c = TestCatalog();
  c.products.front().manages = "test things";
  const std::string readme =
      std::string("# Plug-in\n\n") + kFamiliesStart + "\n\n| old |\n\n" + kFamiliesEnd + "\n\nMore.\n";
  auto fresh = WithFamilies(readme, c);
  ASSERT_TRUE(fresh.ok()) << fresh.error().Message();
  EXPECT_EQ(*fresh, std::string("# Plug-in\n\n") + kFamiliesStart +
                        "\n\n| product family | what its types manage |\n|---|---|\n"
                        "| [Test Family](docs/index.md#test-family) | test things |\n\n" +
                        kFamiliesEnd + "\n\nMore.\n");
  EXPECT_EQ(WithFamilies(*fresh, c).value(), *fresh);
  EXPECT_FALSE(WithFamilies("# Plug-in\n\n| old |\n", c).ok());
}

TEST(TablesTest, ADataSourceWithoutItsAnswerOrNamingWhatItLacksIsNamed) {
  Catalog c = TestCatalog();
  EXPECT_THAT(CheckTables(c),
              ::testing::Not(::testing::Contains(::testing::HasSubstr("tivrak_test_forest"))));
  using tfplugin::value::NothingMatches;
  const struct {
    NothingMatches declared;
    const char* problem;
  } rows[] = {
      {NothingMatches::Empty("trees"), "data source tivrak_test_forest has no attribute trees"},
      {NothingMatches::Empty().UnmatchedFails({"by_title"}),
       "data source tivrak_test_forest has no attribute by_title"},
      {{}, "data source tivrak_test_forest does not say what it answers when nothing matches"},
      {NothingMatches::Null(""), "data source tivrak_test_forest: its answer of null names no attribute"},
      {NothingMatches::Error().UnmatchedNull({"by_id"}, ""),
       "data source tivrak_test_forest: an unmatched answer of null names no attribute"},
  };
  for (const auto& r : rows) {
    for (TypeInfo& t : c.types) {
      if (t.name == "tivrak_test_forest") t.nothing_matches = r.declared;
    }
    EXPECT_THAT(CheckTables(c), ::testing::Contains(r.problem));
  }
}

TEST(TablesTest, WhatAnImportStoresIsSaidWholeOfATypeThatImports) {
  Catalog c = TestCatalog();
  EXPECT_THAT(CheckTables(c), ::testing::Contains("resource tivrak_test_widget says what its import stores but "
                                                  "imports nothing"));
  EXPECT_THAT(CheckTables(c), ::testing::Not(::testing::Contains(::testing::HasSubstr("tivrak_test_rule"))));
  for (TypeInfo& t : c.types) {
    if (t.name == "tivrak_test_rule") {
      t.import_stores.apply = "";
      t.import_stores.attributes.clear();
    }
  }
  EXPECT_THAT(CheckTables(c),
              ::testing::Contains("resource tivrak_test_rule: what its import stores lacks a sentence (\"\")"));
  EXPECT_THAT(CheckTables(c), ::testing::Contains("resource tivrak_test_rule: what its import stores names no "
                                                  "attribute the plan after it may update"));
}

TEST(PagesTest, OversizedNamesThePagesOverTheLimit) {
  const std::vector<Page> pages{{"a.md", std::string(kMaxPageBytes, 'x')}, {"b.md", std::string(kMaxPageBytes + 1, 'x')}};
  EXPECT_THAT(Oversized(pages), ::testing::ElementsAre("docs/b.md: 500001 bytes"));
}

const Catalog& ServedCatalog() {
  static const Catalog c = [] {
    auto got = BuildCatalog(entry::Products());
    EXPECT_TRUE(got.ok()) << got.error().Message();
    return got.ok() ? *got : Catalog{};
  }();
  return c;
}

// What every served type's page must hold, on the pages as generated now.
TEST(CommittedPagesTest, FitTheRegistryAndNameWhatTheyLink) {
  const std::vector<Page> pages = AllPages(ServedCatalog(), TIVRAK_SOURCE_DIR);
  EXPECT_THAT(Oversized(pages), ::testing::IsEmpty());
  EXPECT_THAT(CheckTables(ServedCatalog()), ::testing::IsEmpty());
  // Every entry of a timeouts block says what an operation gets when it is left out, in one place
  // and wording: "- `create` (String, Default: `30m`) ...".
  auto one_wording = [](const std::string& line) {
    const size_t at = line.find(" (String, Default: `");
    const size_t end = line.find("`) ", at);
    if (at == std::string::npos || end == std::string::npos) return false;
    const std::string d = line.substr(at + 20, end - at - 20);
    return !d.empty() && d.find_first_not_of("0123456789hms") == std::string::npos;
  };
  for (const Page& p : pages) {
    // No line says a sentence twice, nor "Must be set." of an argument it lists as optional: a
    // rule is said once, in its place.
    std::istringstream lines(p.text);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("- `")) continue;
      EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("Must be set."))) << p.path;
      std::vector<std::string> said;
      for (std::string s : Split(line, ". ")) {
        if (s.ends_with('.')) s.pop_back();  // the line's last sentence
        if (s.size() < 20) continue;         // "Defaults to `0`", a name
        EXPECT_TRUE(std::find(said.begin(), said.end(), s) == said.end()) << p.path << " says twice: " << s;
        said.push_back(s);
      }
    }
    const size_t at = p.text.find("\n## Timeouts\n");
    if (at == std::string::npos) continue;
    std::istringstream in(p.text.substr(at, p.text.find("\n## ", at + 1) - at));
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("- `")) continue;
      EXPECT_TRUE(one_wording(line)) << p.path << ": " << line;
      EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("when not set"))) << p.path;
    }
  }
}

// No served type has a check its page cannot state: each attribute check gives its values, rule or
// sentence (those of the generated rule-format and image-policy trees from the table check they
// are made from), and the whole configuration is checked only through a combination or one of
// the type's rules.
TEST(CommittedPagesTest, EveryCheckIsStated) {
  for (const TypeInfo& t : ServedCatalog().types) {
    for (const std::string& u : t.unstated) ADD_FAILURE() << t.name << ": " << u;
  }
}

// A schema-map attribute check that takes JSON: it refuses a broken text and takes an empty
// object, or its page calls it JSON.
bool ChecksJSON(const std::string& name, const sdk::Schema& s, const AttrFacts* f) {
  const auto refuses = [&](const char* text) {
    return s.validator(sdk::Val(std::string(text)), name, tfplugin::value::AttributePath().Attr(name)).HasError();
  };
  if (!refuses("{")) return false;
  if (!refuses("{}")) return true;
  if (!f) return false;
  std::string said = f->accepts;
  for (const std::string& l : f->limits) said += " " + l;
  return said.find("JSON") != std::string::npos;
}

// Every JSON document of every served type either refuses the empty text while the configuration
// is validated, its page saying "not empty", or takes it with what it then does said on its page
// ("or empty: then ...").
TEST(CommittedPagesTest, EveryJSONDocumentSaysWhatAnEmptyOneDoes) {
  std::vector<std::string> documents;
  const auto walk = [&](const TypeInfo& t, const sdk::SchemaMap& m, const std::string& prefix, auto&& self) -> void {
    for (const auto& [name, s] : m) {
      const std::string path = prefix.empty() ? name : prefix + "." + name;
      if (s.IsBlock()) {
        const sdk::Resource& r = *s.elem_resource;
        self(t, r.schema_func ? r.schema_func() : r.schema, path, self);
        continue;
      }
      if (s.type != sdk::Type::kString || !s.validator) continue;
      const auto it = t.facts.find(path);
      const AttrFacts* f = it == t.facts.end() ? nullptr : &it->second;
      if (!ChecksJSON(name, s, f)) continue;
      documents.push_back(t.name + "." + path);
      std::string said = f ? f->accepts : "";
      for (const std::string& l : f ? f->limits : std::vector<std::string>{}) said += " " + l;
      const bool takes_empty =
          !s.validator(sdk::Val(std::string()), name, tfplugin::value::AttributePath().Attr(name)).HasError();
      if (takes_empty) {
        const size_t at = said.find("or empty: ");
        EXPECT_TRUE(at != std::string::npos && said.size() > at + 10)
            << t.name << "." << path << " takes an empty text without saying what it does: " << said;
      } else {
        EXPECT_THAT(said, ::testing::HasSubstr("not empty")) << t.name << "." << path;
      }
    }
  };
  for (const entry::Product& p : entry::Products()) {
    const provider::subprovider::Subprovider s = p.make();
    for (const auto& [name, r] : s.sdk_resources) {
      const TypeInfo* t = ServedCatalog().Find(Kind::kResource, name);
      if (t) walk(*t, r.schema_func ? r.schema_func() : r.schema, "", walk);
    }
    for (const auto& [name, r] : s.sdk_data_sources) {
      const TypeInfo* t = ServedCatalog().Find(Kind::kDataSource, name);
      if (t) walk(*t, r.schema_func ? r.schema_func() : r.schema, "", walk);
    }
  }
  // The families that hold JSON documents: security, bot management, account protection, images.
  EXPECT_THAT(documents, ::testing::IsSupersetOf({"tivrak_appsec_custom_deny.custom_deny",
                                                  "tivrak_truvam_transactional_endpoint.transactional_endpoint",
                                                  "tivrak_kelvor_general_settings.general_settings",
                                                  "tivrak_imaging_policy_video.json",
                                                  "tivrak_appsec_rule.condition_exception"}));
}

// Configuration a page shows can be pasted as it stands: each `terraform` block reads as HCL,
// and no inline code writes a block of several arguments on one line, which HCL refuses.
TEST(CommittedPagesTest, ConfigurationTheyShowCanBePasted) {
  // An inline code span `name { a = 1, b = 2 }`.
  const auto one_line_block = [](std::string_view span) {
    const size_t open = span.find(" { "), close = span.rfind(" }");
    if (open == std::string_view::npos || close != span.size() - 2 || span.find('\n') != std::string_view::npos) {
      return false;
    }
    const std::string_view body = span.substr(open + 3, close - open - 3);
    return body.find(" = ") != std::string_view::npos && body.find(", ") != std::string_view::npos;
  };
  const std::vector<Page> pages = AllPages(ServedCatalog(), TIVRAK_SOURCE_DIR);
  std::string iam_user;
  for (const Page& p : pages) {
    if (p.path == "resources/iam_user.md") iam_user = p.text;
    size_t at = 0;
    while ((at = p.text.find("```terraform\n", at)) != std::string::npos) {
      const size_t begin = at + 13, end = p.text.find("\n```", begin);
      ASSERT_NE(end, std::string::npos) << p.path;
      auto parsed = testing::hcl::Parse(p.text.substr(begin, end - begin + 1), p.path);
      EXPECT_TRUE(parsed.ok()) << p.path << ": " << parsed.error().Message();
      at = end;
    }
    std::istringstream lines(p.text);
    bool fenced = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("```")) fenced = !fenced;
      if (fenced) continue;
      for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
        const size_t close = line.find('`', open + 1);
        if (close == std::string::npos) break;
        const std::string_view span = std::string_view(line).substr(open + 1, close - open - 1);
        EXPECT_FALSE(one_line_block(span)) << p.path << ": " << span;
        open = close;
      }
    }
  }
  // The user's filled-in notifications are such a block, with every field of the fill.
  EXPECT_NE(iam_user.find("```terraform\nuser_notifications {\n"
                          "  api_client_credential_expiry_notification = false\n"
                          "  enable_email_notifications                = true\n"),
            std::string::npos)
      << "resources/iam_user.md shows no block of the notifications the plan fills in";
}

// What the plug-in's own checks take and do, on the pages of the types users wrote wrong.
TEST(CommittedPagesTest, SayWhatTheChecksTakeAndDo) {
  std::map<std::string, std::string> pages;
  for (Page& p : AllPages(ServedCatalog(), TIVRAK_SOURCE_DIR)) pages[p.path] = std::move(p.text);
  struct Row {
    std::string page, line;
    std::vector<std::string> says;
    std::vector<std::string> lacks{};
  } rows[] = {
      {"resources/appsec_rate_policy_action.md", "- `ipv4_action` (String)",
       {"Allowed values: `alert`, `delay`, `deny`, `monitor`, `none`, `slow`, `tarpit`.",
        "Or `deny_custom_`, `cond_action_`, `serve_alt_` or `challenge_` followed by an action ID."}},
      {"resources/appsec_rate_policy_action.md", "- `ipv6_action` (String)", {"`delay`", "`challenge_`"}},
      {"resources/property.md", "- `rule_format` (String)", {"of the form `vYYYY-MM-DD`, or `latest`."}},
      {"resources/property_include.md", "- `rule_format` (String)", {"A rule format's name, of the form `vYYYY-MM-DD`."}},
      {"resources/edge_hostname.md", "- `edge_hostname` (String)",
       {"The platform's suffixes are `edge.tivrak.net`, `shared.tivrak.net` and `secure.tivrak.net`; a name with any "
        "other ending, a mistyped suffix too, gets `.edge.tivrak.net` added after it."}},
      {"resources/appsec_security_policy.md", "- `default_settings` (Boolean)", {"Defaults to `true`."}},
      // Every rule a type's checks and steps hold it to, in their own bounds and words.
      {"resources/property.md", "- `name` (String)",
       {"From 1 to 85 bytes. A name must only contain letters, numbers, and these characters: . _ -"}},
      {"resources/property_include.md", "- `name` (String)", {"From 3 to 85 bytes."}},
      {"resources/edge_hostname.md", "- `edge_hostname` (String)",
       {"before `shared.tivrak.net`, one label of letters, digits and hyphens"}},
      {"resources/networklist_network_list.md", "- `group_id` (Number)", {"Set together with `contract_id`"}},
      {"resources/iam_user.md", "- `user_notifications` (Block List, Max: 1)",
       {"Left out, the plan fills it in with the block shown at the top of the page."}},
      {"resources/networklist_activations.md", "Once an activation is sent",
       {"every 60 seconds until it is `ACTIVATED`", "a failed one too", "time-out (20m)"}},
      {"data-sources/apidefinitions_resource_operations.md", "- `resource_operations` (String)",
       {"a JSON list; the JSON text `null` when none matches."}},
      {"resources/cloudaccess_key.md", "The `timeouts` attribute",
       {"It is an attribute, not a block: `timeouts = { create = \"30m\" }`"}},
      // Checks that said nothing of what they take.
      {"resources/pellor.md", "- `retention_in_seconds` (Number)", {"0, or from 86400 (one day) to 315360000 (ten years)."}},
      {"resources/pellor.md", "- `group_id` (Number)", {"At least 0."}},
      {"resources/fennics_corvane.md", "- `country` (String)", {"A two-letter country code (ISO 3166-1 alpha-2)"}},
      {"resources/property.md", "- `cname_from` (String)", {"Not empty."}},
      {"resources/property.md", "- `ca_set_id` (String)", {"Decimal digits only, not empty."}},
      {"resources/property.md", "- `rules` (String)", {"A JSON object, or empty: then no rule tree is written"}},
      {"resources/appsec_penalty_box_conditions.md", "- `penalty_box_conditions` (String)",
       {"A JSON text, not empty.", "at any depth, is refused."}},
      // JSON documents: refused empty, or what empty does.
      {"resources/truvam_transactional_endpoint.md", "- `transactional_endpoint` (String)", {"A JSON text, not empty."}},
      {"resources/imaging_policy_video.md", "- `json` (String)", {"A JSON text, not empty."}},
      {"resources/property_include.md", "- `rules` (String)",
       {"A JSON text, or empty: then no rule tree is written, and the include keeps the one it has"}},
      // Rules a user can write from, each once in its place.
      {"resources/larkflow.md", "- Each `log_type` needs",
       {"`APPSEC` needs `app_sec_configs` and refuses `dataset_fields`, `environments`",
        "`CDN` needs `dataset_fields` and at least one of `properties` and `environments` and refuses "
        "`app_sec_configs`"}},
      {"resources/larkflow.md", "- `contract_id` (String)", {"Required when `log_type` is not `CDN`."},
       {"Required for APPSEC and ONDREL"}},
      {"resources/larkflow.md", "- `group_id` (String)", {"Required when `log_type` is not `CDN`; a group number"},
       {"Required for APPSEC and ONDREL"}},
      {"resources/dns_zone.md", "- `masters` (Set of String)", {"Both are checked at apply, not at plan."}},
      {"resources/cloudcertificates_lineage.md", "- `geo_class` (String)",
       {"Cannot be `CONTIGUOUS_US` or `RESERVED_GLOBAL` when `secure_network` is not `ENHANCED_TLS`."},
       {"need secure_network", "is set and"}},
      // What a user meets beyond the checks.
      {"resources/appsec_advanced_settings_ja4_fingerprint.md", "Destroying it deletes nothing:",
       {"it writes the setting's default"}},
      {"resources/appsec_advanced_settings_request_body.md", "Destroying it deletes nothing:",
       {"`request_body_inspection_limit = \"default\"`, without a policy override"}},
      {"resources/appsec_advanced_settings_request_body.md", "- `security_policy_id` (String)",
       {"Setting it where it was left out, or leaving it out where it was set, replaces the resource"}},
      {"resources/appsec_eval_penalty_box.md", "Destroying it deletes nothing:",
       {"`penalty_box_protection = false` with `penalty_box_action = \"none\"`"}},
      {"resources/appsec_clientside_protection_configuration.md", "Destroying it changes nothing on the platform", {}},
      {"resources/appsec_clientside_protection_configuration.md", "- `security_policy_id` (String)",
       {"Changing it replaces the resource"}},
      {"resources/appsec_custom_rule.md", "Destroying it fails", {"while a security policy"}},
      {"resources/mtlskeystore_client_certificate_upload.md", "Destroying it only removes it from the state", {}},
      {"resources/appsec_security_policy_default_protections.md", "- `security_policy_prefix` (String)",
       {"Cannot change once the object is created."}, {"sends nothing"}},
      {"resources/appsec_security_policy_default_protections.md", "- `config_id` cannot change once set.", {},
       {"security_policy_id"}},
      {"resources/appsec_api_request_constraints.md", "Changing the policy-wide action writes it to every endpoint",
       {"until their next apply"}},
      {"resources/property_domainownership_validation.md", "- `id` (String)", {"`name:SCOPE`"}},
      {"data-sources/property_hostnames_diff.md", "When nothing matches", {"`hostnames` is empty (`[]`)"}},
      {"data-sources/truvam_transactional_endpoint.md", "When nothing matches",
       {"`json` is `{\"operations\":null}`"}},
      {"data-sources/apidefinitions_openapi.md", "What the platform could not read of the file comes back as warnings",
       {}},
  };
  for (const Row& r : rows) {
    const std::string& text = pages[r.page];
    const size_t at = text.find("\n" + r.line);
    ASSERT_NE(at, std::string::npos) << r.page << ": " << r.line;
    const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    for (const std::string& s : r.says) EXPECT_THAT(line, ::testing::HasSubstr(s)) << r.page;
    for (const std::string& s : r.lacks) EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(s))) << r.page;
  }
}


// The README's table of families is what the products say of themselves now.
TEST(CommittedPagesTest, TheReadmesTableOfFamiliesIsCurrent) {
  const std::string readme = ReadFile(fs::path(TIVRAK_SOURCE_DIR) / "README.md");
  auto fresh = WithFamilies(readme, ServedCatalog());
  ASSERT_TRUE(fresh.ok()) << fresh.error().Message();
  EXPECT_TRUE(*fresh == readme)
      << "README.md's table of product families is not what main/products.cpp "
         "says now; refresh it with\n  make docs\n";
}

// The committed pages are what the plug-in's schema gives now.
TEST(CommittedPagesTest, MatchAFreshGeneration) {
  const fs::path root = TIVRAK_SOURCE_DIR;
  std::vector<std::string> diffs = Differences(root / "docs", AllPages(ServedCatalog(), root));
  std::string list;
  for (const std::string& d : diffs) list += "  " + d + "\n";
  EXPECT_TRUE(diffs.empty()) << "the reference pages under docs/ are not those the plug-in's schema and examples/ "
                                "give now; refresh them with\n  make docs\n"
                             << list;
}

}  // namespace
}  // namespace tivrak::docsgen
