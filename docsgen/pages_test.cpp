#include "docsgen/pages.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "docsgen/page_files.h"
#include "docsgen/related.h"
#include "docsgen/schema_section.h"
#include "docsgen/test_product.h"
#include "docsgen/text.h"

namespace tivrak::docsgen {
namespace {

namespace fs = std::filesystem;
namespace value = tfplugin::value;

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

- `name` (String, Forces replacement) The rule's name.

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

**After an import.** An import stores the rule's hosts under keys of its own. An apply under other keys removes those hosts and adds them again. Write the keys the import stored. An import stores no `timeouts`, which only the plug-in reads: a configuration that writes it plans an update in place that stores it and sends nothing.
)");
}

TEST(PagesTest, MarksAndWhatTheDescriptionAlreadySays) {
  const TypeInfo* widget = TestCatalog().Find(Kind::kResource, "tivrak_test_widget");
  ASSERT_NE(widget, nullptr);
  const std::string page = TypePage(*widget, {}, TestCatalog());
  using ::testing::HasSubstr;
  EXPECT_THAT(page, HasSubstr("No example is written for this resource yet."));
  // What its destroy does, as the typed type declares it.
  EXPECT_THAT(page, HasSubstr("\nDestroying it only removes it from the state: the widget stays as it is.\n\n"));
  EXPECT_THAT(page, HasSubstr("- `token` (String, Sensitive) A secret token.\n"));
  EXPECT_THAT(page, HasSubstr("- `old` (String, Deprecated) The old kind. **Deprecated:** Use kind instead.\n"));
  EXPECT_THAT(page, HasSubstr("- `mode` (String) How the widget runs. Defaults to `\"FAST\"`. "
                              "Allowed values: `FAST`, `SLOW`.\n"));
  // Values the description names already are not repeated.
  EXPECT_THAT(page, HasSubstr("- `kind` (String) The kind: A or B.\n"));
  // Nor is a rule whose bounds it names, or that it says the attribute cannot change; a rule it
  // gives only one bound of is said.
  EXPECT_THAT(page, HasSubstr("- `label` (String, Forces replacement) A label: 3 to 64 letters.\n"));
  EXPECT_THAT(page, HasSubstr("- `share` (Number) Its share (0-100).\n"));
  EXPECT_THAT(page, HasSubstr("- `size` (String) Its size: 8 is the usual. From 1 to 8 bytes.\n"));
  EXPECT_THAT(page, HasSubstr("- `plant` (String) Where it is made. It cannot be changed after creation.\n"));
  EXPECT_THAT(page, HasSubstr("- `site` (String) Where it stands. Cannot change once the object is created.\n"));
  // What a check takes beyond its values.
  EXPECT_THAT(page, HasSubstr("- `power` (String) Whether the widget is on. Allowed values: `on`, `off`. "
                              "In any letter case.\n"));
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
  EXPECT_THAT(Differences(docs, pages),
              ::testing::ElementsAre("missing: docs/resources/b.md", "not generated: docs/resources/gone.md",
                                     "stale: docs/resources/a.md, line 1: `a`, committed `edited by hand`"));
  // A stale page names the first line that moved, a line added or lost too.
  std::ofstream(docs / "resources" / "a.md") << "a\nmore\n";
  EXPECT_THAT(Differences(docs, pages), ::testing::Contains("stale: docs/resources/a.md, line 2: `(the end)`, "
                                                             "committed `more`"));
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
      ::testing::HasSubstr("\n\nWhen there is nothing to read, the read succeeds and `tree` is empty (`[]`); "
                           "a `by_name` or `by_id` that matches nothing fails the read with an error.\n\n"));
  // Without arguments that select, the answer is one sentence.
  TypeInfo plain = *forest;
  plain.nothing_matches = tfplugin::value::NothingMatches::Empty("tree");
  EXPECT_EQ(NoMatchText(plain), "When nothing matches, the read succeeds and `tree` is empty (`[]`).");
  plain.nothing_matches = tfplugin::value::NothingMatches::Error().UnmatchedEmpty({"region"}, "tree");
  EXPECT_EQ(NoMatchText(plain),
            "When there is nothing to read, the read fails with an error; "
            "a `region` that matches nothing leaves `tree` empty (`[]`).");
  // What the read looks in, unknown to the platform, is named first, whatever the order declared.
  plain.nothing_matches =
      tfplugin::value::NothingMatches::Empty("tree").UnmatchedFails({"by_name"}).UnknownParent({"region"});
  EXPECT_EQ(NoMatchText(plain),
            "When there is nothing to read, the read succeeds and `tree` is empty (`[]`); "
            "a `region` that the platform does not know fails the read with the platform's error; "
            "a `by_name` that matches nothing fails the read with an error.");
  plain.nothing_matches = tfplugin::value::NothingMatches::Empty("tree").UnknownParent({"region"});
  EXPECT_EQ(NoMatchText(plain),
            "When nothing matches, the read succeeds and `tree` is empty (`[]`); "
            "a `region` that the platform does not know fails the read with the platform's error.");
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
      {NothingMatches::Empty("region"),
       "When nothing matches, the read succeeds and `region` is empty (`\"\"`)."},
      {NothingMatches::Empty(), "When nothing matches, the read succeeds with an empty result."},
      {NothingMatches::Error().UnmatchedNull({"region"}, "tree"),
       "When there is nothing to read, the read fails with an error; "
       "a `region` that matches nothing leaves `tree` null."},
      {NothingMatches::Null("tree").UnmatchedEmpty({"by_id"}, "tree"),
       "When there is nothing to read, the read succeeds and `tree` is null; "
       "a `by_id` that matches nothing leaves `tree` empty (`[]`)."},
      // A read that creates what it lacks says that it writes; one that keeps the entries it was given
      // says what stays null in them.
      {NothingMatches::Creates("the region's default tree").UnknownParent({"region"}),
       "When the platform holds none, the read creates the region's default tree and reads it: "
       "this read writes to the platform, also when a plan reads it; "
       "a `region` that the platform does not know fails the read with the platform's error."},
      {NothingMatches::Kept("tree", "owner"),
       "When nothing matches, the read succeeds and each entry of `tree` stays as written, "
       "with `owner` and the other values the platform fills in null."},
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
  EXPECT_THAT(page, HasSubstr("\nManages a pair.\n\nIt waits until the pair is live.\n\nDestroying it deletes the pair. "
                              "The destroy fails, and the resource stays, while it is live.\n\n"));
  EXPECT_THAT(page, HasSubstr("- `contract_id` and `group_id` are set together or not at all.\n"));
  // A bound check's rule, from the check.
  EXPECT_THAT(page, HasSubstr("- `contract_id` (String) Where it is billed. From 3 to 20 bytes. "
                              "Set together with `group_id`, or none of them.\n"));
  EXPECT_THAT(page, HasSubstr("- `group_id` (Number) Where it is kept. Set together with `contract_id`, or none of them.\n"));
  EXPECT_THAT(page, HasSubstr("- `notes` (Block List, Max: 1) The notes. "
                              "Left out, the plan fills it in as `notes { on = true }`."));
  EXPECT_THAT(page, HasSubstr("- `latch` (String) How it closes. A change of it replaces the pair.\n"));
}

// A change that the schema declares replaces the object is marked on its line from that
// declaration, whatever the description says, in both toolkits; a modifier that states its own
// rule, and a replacement a type's step declares with its sentence, say it in their words. An
// optional argument the platform fills in says that leaving it out keeps the platform's value, and
// what clears it where the type declares that; not where a default fills it, where its line says
// what leaving it out does, nor on a data source's page.
TEST(PagesTest, DeclaredReplacementsAndWhatLeavingOutKeepsAreOnTheLine) {
  const struct {
    const char* type;
    Kind kind;
    const char* line;
  } rows[] = {
      {"tivrak_test_rule", Kind::kResource, "- `name` (String, Forces replacement) The rule's name.\n"},
      {"tivrak_test_widget", Kind::kResource,
       "- `label` (String, Forces replacement) A label: 3 to 64 letters.\n"},
      {"tivrak_test_widget", Kind::kResource,
       "- `site` (String) Where it stands. Cannot change once the object is created.\n"},
      {"tivrak_test_pair", Kind::kResource,
       "- `latch` (String) How it closes. A change of it replaces the pair.\n"},
      {"tivrak_test_widget", Kind::kResource,
       "- `color` (String) Its color. Leaving it out keeps the platform's value, as `null` does.\n"},
      {"tivrak_test_pair", Kind::kResource,
       "- `tint` (String) Its tint. "
       "Leaving it out keeps the platform's value, as `null` does; `\"\"` clears it.\n"},
      {"tivrak_test_pair", Kind::kResource,
       "- `code` (String) A code. Sent only with the request that a change of `latch` makes: a change of "
       "it alone plans nothing. Leaving it out keeps the platform's value, as `null` does, until a change "
       "of `latch` sends the request anew without it.\n"},
      {"tivrak_test_widget", Kind::kResource,
       "- `mode` (String) How the widget runs. Defaults to `\"FAST\"`. Allowed values: `FAST`, `SLOW`.\n"},
      {"tivrak_test_widget", Kind::kResource,
       "- `glaze` (String) Its glaze. Left out, the platform glazes it anew.\n"},
      {"tivrak_test_forest", Kind::kDataSource, "- `season` (String) When to look.\n"},
  };
  for (const auto& r : rows) {
    const TypeInfo* t = TestCatalog().Find(r.kind, r.type);
    ASSERT_NE(t, nullptr) << r.type;
    EXPECT_THAT(TypePage(*t, {}, TestCatalog()), ::testing::HasSubstr(r.line)) << r.type;
  }
  // What the walks leave out to see it kept is what the lines say.
  const auto kept = [](const char* type) { return KeptWhenLeftOut(*TestCatalog().Find(Kind::kResource, type)); };
  EXPECT_EQ(kept("tivrak_test_widget"), std::vector<std::string>{"color"});
  EXPECT_EQ(kept("tivrak_test_pair"), (std::vector<std::string>{"code", "tint"}));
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
  EXPECT_THAT(pair, HasSubstr("- `bolt` (String) What locks it. Required when `latch` is `ON`. "
                              "Cannot be set when `latch` is not `ON`. Both are checked at apply, not at plan.\n"));
  const std::string widget = TypePage(*TestCatalog().Find(Kind::kResource, "tivrak_test_widget"), {}, TestCatalog());
  EXPECT_THAT(section(widget, "Required"), HasSubstr("\n- `frame` (Block List) What holds it."));
  EXPECT_THAT(widget, ::testing::Not(HasSubstr("Must be set.")));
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
  EXPECT_THAT(b, HasSubstr("- `cache` (Block List, Max: 1) Caches the answer. "
                           "Exactly one of `kind.brotli`, `kind.cache` and `kind.gzip` must be set."));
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
  // Then what the import stores, what an apply after it does and how to plan nothing, in that order,
  // and the timeouts no read gives.
  for (const std::string& page : {from_sh, from_tf}) {
    EXPECT_TRUE(page.ends_with("```\n\n**After an import.** An import stores the rule's hosts under keys of its own. "
                               "An apply under other keys removes those hosts and adds them again. "
                               "Write the keys the import stored. An import stores no `timeouts`, which only the "
                               "plug-in reads: a configuration that writes it plans an update in place that stores "
                               "it and sends nothing.\n"))
        << page;
  }
}

// Terraform writes a block that holds sensitive arguments into the configuration it generates,
// leaving out only those: the page says so of the block.
TEST(PagesTest, TheGeneratedConfigurationLeavesOutTheSensitiveArgumentsOfABlock) {
  const auto attribute = [](std::string name, bool sensitive) {
    value::Attribute a;
    a.name = std::move(name);
    a.type = value::Type::String();
    a.optional = true;
    a.sensitive = sensitive;
    return a;
  };
  auto header = std::make_shared<value::Block>();
  header->attributes = {attribute("name", false), attribute("value", true)};
  auto check = std::make_shared<value::Block>();
  check->attributes = {attribute("host", false), attribute("password", true)};
  check->block_types = {value::NestedBlock{"header", header}};
  auto login = std::make_shared<value::Block>();
  login->attributes = {attribute("secret", true)};
  TypeInfo t;
  t.name = "tivrak_test_checked";
  t.kind = Kind::kResource;
  t.importable = true;
  t.schema.block.attributes = {attribute("token", true), attribute("label", false)};
  t.schema.block.block_types = {value::NestedBlock{"check", check}, value::NestedBlock{"login", login}};
  ExampleFiles ex;
  ex.import_sh = "terraform import tivrak_test_checked.example x\n";
  EXPECT_THAT(
      TypePage(t, ex, TestCatalog()),
      ::testing::HasSubstr("leaves out the value of `token`, which is sensitive, and the sensitive members of "
                           "`check` and `login`: write them there"));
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

TEST(PagesTest, OversizedNamesThePagesOverTheLimit) {
  const std::vector<Page> pages{{"a.md", std::string(kMaxPageBytes, 'x')}, {"b.md", std::string(kMaxPageBytes + 1, 'x')}};
  EXPECT_THAT(Oversized(pages), ::testing::ElementsAre("docs/b.md: 500001 bytes"));
}

}  // namespace
}  // namespace tivrak::docsgen
