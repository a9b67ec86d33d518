#include "docsgen/pages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "docsgen/catalog.h"
#include "main/products.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::docsgen {
namespace {

namespace fs = std::filesystem;
namespace framework = tfplugin::framework;
namespace sdk = tfplugin::sdk;

// A typed resource with what a page shows of one: a one-of check, a static default, a sensitive
// and a deprecated attribute, a nested attribute; it has no import step.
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
    };
  }
  void Create(const Context&, const framework::CreateRequest&, framework::CreateResponse*) override {}
  void Read(const Context&, const framework::ReadRequest&, framework::ReadResponse*) override {}
  void Update(const Context&, const framework::UpdateRequest&, framework::UpdateResponse*) override {}
  void Delete(const Context&, const framework::DeleteRequest&, framework::DeleteResponse*) override {}
};

sdk::Diagnostics Nothing(const Context&, sdk::ResourceData&, const sdk::Meta&) { return {}; }

// A schema-map resource with defaults (also inside a block), a one-of check, two blocks that read
// alike, two computed-only blocks (served as objects) of one shape whose members read apart,
// timeouts with their defaults, and an import step.
sdk::Resource Rule() {
  sdk::Resource port = sdk::Block({{"port", sdk::Int().Optional().Default(80).Description("The port.")}});
  auto hosts = [](const char* what, const char* host) {
    return sdk::ListOf(sdk::Block({{"host", sdk::String().Computed().Description(host)}}))
        .Computed()
        .Description(what);
  };
  sdk::Resource r;
  r.description = "Manages a rule.";
  r.schema = {
      {"name", sdk::String().Required().Description("The rule's name.")},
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
  r.timeouts = sdk::ResourceTimeout{.create = std::chrono::minutes(5), .delete_ = std::chrono::hours(1)};
  return r;
}

provider::subprovider::Subprovider TestProduct() {
  return {.framework_resources = {[] { return std::make_unique<Widget>(); }},
          .sdk_resources = {{"tivrak_test_rule", Rule()}}};
}

const Catalog& TestCatalog() {
  static const Catalog c = [] {
    auto got = BuildCatalog({{"test", "Test Family", TestProduct}});
    EXPECT_TRUE(got.ok()) << got.error().Message();
    return got.ok() ? *got : Catalog{};
  }();
  return c;
}

TEST(CatalogTest, KnowsWhatTheSchemaAnswerDoesNot) {
  const Catalog& c = TestCatalog();
  ASSERT_EQ(c.types.size(), 2u);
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

  struct Row {
    const TypeInfo* type;
    std::string path, default_value;
    std::vector<std::string> allowed;
  } rows[] = {
      {rule, "network", "\"STAGING\"", {"STAGING", "PRODUCTION"}},
      {rule, "primary.port", "80", {}},
      {rule, "timeouts.create", "5m0s", {}},
      {rule, "timeouts.delete", "1h0m0s", {}},
      {widget, "mode", "\"FAST\"", {"FAST", "SLOW"}},
      {widget, "kind", "", {"A", "B"}},
  };
  for (const Row& r : rows) {
    auto it = r.type->facts.find(r.path);
    ASSERT_NE(it, r.type->facts.end()) << r.path;
    EXPECT_EQ(it->second.default_value, r.default_value) << r.path;
    EXPECT_EQ(it->second.allowed, r.allowed) << r.path;
  }
  EXPECT_EQ(rule->facts.count("name"), 0u);
  EXPECT_EQ(rule->facts.count("timeouts.update"), 0u);
}

TEST(PagesTest, AResourcePageInTheRegistrysLayout) {
  const TypeInfo* rule = TestCatalog().Find(Kind::kResource, "tivrak_test_rule");
  ASSERT_NE(rule, nullptr);
  ExampleFiles ex;
  ex.main = "resource \"tivrak_test_rule\" \"example\" {\n  name = \"r\"\n}\n";
  ex.import_sh = "# A rule is imported by its name:\n# `NAME`.\nterraform import tivrak_test_rule.example r\n";
  EXPECT_EQ(TypePage(*rule, ex), R"(---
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

- `create` (String) How long the create operation may take, as a duration such as "30s", "10m" or "2h45m"; 5m when not set. Defaults to `5m0s`.
- `delete` (String) How long the delete operation may take, as a duration such as "30s", "10m" or "2h45m"; 1h when not set. Defaults to `1h0m0s`.

## Import

A rule is imported by its name:
`NAME`.

```shell
terraform import tivrak_test_rule.example r
```
)");
}

TEST(PagesTest, MarksAndWhatTheDescriptionAlreadySays) {
  const TypeInfo* widget = TestCatalog().Find(Kind::kResource, "tivrak_test_widget");
  ASSERT_NE(widget, nullptr);
  const std::string page = TypePage(*widget, {});
  using ::testing::HasSubstr;
  EXPECT_THAT(page, HasSubstr("No example is written for this resource yet."));
  EXPECT_THAT(page, HasSubstr("- `token` (String, Sensitive) A secret token.\n"));
  EXPECT_THAT(page, HasSubstr("- `old` (String, Deprecated) The old kind. **Deprecated:** Use kind instead.\n"));
  EXPECT_THAT(page, HasSubstr("- `mode` (String) How the widget runs. Defaults to `\"FAST\"`. Allowed values: `FAST`, "
                              "`SLOW`.\n"));
  // Values the description names already are not repeated.
  EXPECT_THAT(page, HasSubstr("- `kind` (String) The kind: A or B.\n"));
  EXPECT_THAT(page, HasSubstr("- `owner` (Attributes) Who owns it. (see [below for nested schema](#nestedatt--owner))"));
  EXPECT_THAT(page, HasSubstr("<a id=\"nestedatt--owner\"></a>\n### Nested Schema for `owner`\n\nRequired:\n\n- `email` (String)\n"));
  // A type that cannot be imported has no Import section.
  EXPECT_THAT(page, ::testing::Not(HasSubstr("## Import")));
}

TEST(PagesTest, TheIndexFillsItsTemplate) {
  const std::string page =
      IndexPage(TestCatalog(), "# Provider\n\n{{example}}\n\n{{schema}}\n\n## By family\n\n{{families}}\n",
                "provider \"tivrak\" {}\n");
  using ::testing::HasSubstr;
  EXPECT_THAT(page, HasSubstr("```terraform\nprovider \"tivrak\" {}\n```\n"));
  EXPECT_THAT(page, HasSubstr("### Test Family\n\n- Resources: [`tivrak_test_rule`](resources/test_rule.md), "
                              "[`tivrak_test_widget`](resources/test_widget.md)\n"));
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

// The committed pages are what the plug-in's schema gives now.
TEST(CommittedPagesTest, MatchAFreshGeneration) {
  auto catalog = BuildCatalog(entry::Products());
  ASSERT_TRUE(catalog.ok()) << catalog.error().Message();
  const fs::path root = TIVRAK_SOURCE_DIR;
  std::vector<std::string> diffs = Differences(root / "docs", AllPages(*catalog, root));
  std::string list;
  for (const std::string& d : diffs) list += "  " + d + "\n";
  EXPECT_TRUE(diffs.empty()) << "the reference pages under docs/ are not those the plug-in's schema and examples/ "
                                "give now; refresh them with\n  make docs\n"
                             << list;
}

}  // namespace
}  // namespace tivrak::docsgen
