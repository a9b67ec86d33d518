/*
 * Runs RenderOutput over a small registry and checks whole tables or single rows of the text it
 * returns. Rows builds the record, Registry holds the templates, and Render joins them with the
 * common functions plus one of its own. Cases that must fail call RenderOutput directly, since
 * Render counts an error as a test failure.
 */
#include "provider/core/templates/output.h"

#include <gtest/gtest.h>

#include "provider/core/templates/funcs.h"

namespace tivrak::provider::templates {
namespace {

// The record has one field, Items, a list of records with Name and Note. No rows still give an
// empty list, so a range over it runs zero times instead of failing.
Value Rows(std::vector<std::pair<std::string, std::string>> rows) {
  std::vector<Value> items;
  for (auto& [name, note] : rows) {
    items.push_back(Value::Record({{"Name", Value::String(name)}, {"Note", Value::String(note)}}));
  }
  return Value::Record({{"Items", Value::List(std::move(items))}});
}

// The two Items templates differ in the row separator they write, so the style has to name the
// same one. `broken` parses but asks a list for a field, which fails while running; `unparsable`
// fails before that.
const OutputTemplates& Registry() {
  static const OutputTemplates kRegistry = {
      {"itemsDS", {"Items", std::string(kTabular), "Name|Note",
                   "{{range $i, $e := .Items}}{{if $i}},{{end}}{{.Name}}|{{.Note}}{{end}}"}},
      {"itemsRowsDS", {"Items", std::string(kTabular), "Name|Note",
                       "{{range $i, $e := .Items}}{{if $i}}<<>>{{end}}{{.Name}}|{{.Note}}{{end}}"}},
      {"raw.tf", {"raw.tf", "TERRAFORM", "raw", "name = {{quote (index .Items 0).Name}}"}},
      {"broken", {"broken", std::string(kTabular), "A", "{{.Items.Nope}}"}},
      {"unparsable", {"unparsable", std::string(kTabular), "A", "{{if}}"}},
      {"cells", {"cells", std::string(kTabular), "A|B", "{{pair}}"}},
      {"empty", {}},
  };
  return kRegistry;
}

std::string Render(std::string_view key, const Value& data, const OutputStyle& style = {}) {
  Funcs funcs = CommonFuncs();
  // Markup is written without escaping, so its | is a real cell separator and one call fills two
  // cells.
  funcs["pair"] = [](std::span<const Value>) -> Result<Value> { return Value::Markup("x|y"); };
  auto out = RenderOutput(Registry(), key, data, funcs, style);
  EXPECT_TRUE(out.ok()) << out.error().Message();
  // An error yields the empty text, which a missing key gives too; the expectation above is what
  // tells them apart.
  return out.ok() ? *out : "";
}

TEST(RenderOutput, TabularTextIsATableBetweenLineBreaks) {
  EXPECT_EQ(Render("itemsDS", Rows({{"a", "first"}, {"b", ""}})),
            "\n"
            "+--------------+\n"
            "| Items        |\n"
            "+------+-------+\n"
            "| NAME | NOTE  |\n"
            "+------+-------+\n"
            "| a    | first |\n"
            "| b    |       |\n"
            "+------+-------+\n");
  // The title is the key when the style says so.
  EXPECT_NE(Render("itemsDS", Rows({{"a", ""}}), {.title = TitleFrom::kKey}).find("| itemsDS"), std::string::npos);
}

TEST(RenderOutput, SeparatorsInValuesStayInTheirCells) {
  // The literal is split after \x1f because a hex escape takes in the hex digits that follow it.
  // The cell must come back as the same four characters, the control character included.
  const std::string comma = Render("itemsDS", Rows({{"west, east", "a|b"}, {"c\x1f" "41", "x"}}));
  EXPECT_EQ(comma,
            "\n"
            "+-------------------+\n"
            "| Items             |\n"
            "+------------+------+\n"
            "| NAME       | NOTE |\n"
            "+------------+------+\n"
            "| west, east | a|b  |\n"
            "| c\x1f" "41       | x    |\n"
            "+------------+------+\n")
      << comma;
  // The key (11) is longer than the header row (9), so each heading gains a space.
  const std::string rows = Render("itemsRowsDS", Rows({{"a<<>>b", "1,2"}}), {.row_separator = "<<>>"});
  EXPECT_NE(rows.find("| a<<>>b | 1,2   |"), std::string::npos) << rows;
}

TEST(RenderOutput, MarkupFromAFunctionIsStructure) {
  // The key has 5 characters and the heading row A|B has 3, so each heading gains one space and
  // both columns are 2 wide.
  EXPECT_NE(Render("cells", Value()).find("| x  | y  |"), std::string::npos);
}

TEST(RenderOutput, NothingToRunGivesEmptyTextAndAnEmptyRunOneEmptyRow) {
  EXPECT_EQ(Render("absent", Value()), "");
  EXPECT_EQ(Render("empty", Value()), "");
  EXPECT_EQ(Render("broken", Rows({})), "") << "a failed run is no table";
  EXPECT_EQ(Render("itemsDS", Rows({})),
            "\n"
            "+-------------+\n"
            "| Items       |\n"
            "+------+------+\n"
            "| NAME | NOTE |\n"
            "+------+------+\n"
            "|      |      |\n"
            "+------+------+\n");
}

TEST(RenderOutput, OtherTypesAreTheTextAndOnlyParseFailuresAreErrors) {
  // This type makes no table, so the comma stays as it is and no line break follows the text.
  EXPECT_EQ(Render("raw.tf", Rows({{"a, b", ""}})), "\nname = \"a, b\"");
  auto bad = RenderOutput(Registry(), "unparsable", Value(), CommonFuncs());
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().Message().find("missing value for if"), std::string::npos) << bad.error().Message();
}

TEST(RenderOutput, AStyleCanReportFailedRunsAndEscapeTextValues) {
  auto broken = RenderOutput(Registry(), "broken", Rows({}), CommonFuncs(), {.report_run_errors = true});
  ASSERT_FALSE(broken.ok());
  EXPECT_NE(broken.error().Message().find("Nope"), std::string::npos) << broken.error().Message();
  // The escape reaches what the template prints, never the template's own text.
  OutputStyle apostrophes{.escape_text = [](std::string_view s, std::string& out) {
    for (char c : s) out += static_cast<char>(c == '"' ? '\'' : c);
  }};
  auto text = RenderOutput(Registry(), "raw.tf", Rows({{"x", ""}}), CommonFuncs(), apostrophes);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "\nname = 'x'") << "quote's result is a printed value";
}

}  // namespace
}  // namespace tivrak::provider::templates
