// Output texts of data sources: a registry of named templates, each run over the fetched record
// and, for a tabular one, laid out as a text table.
//
//   OutputTemplates registry = {{"networkListsDS", {"networkLists", kTabular, "Name|ID", "{{...}}"}}};
//   Result<std::string> text = RenderOutput(registry, "networkListsDS", Value::Of(answer), CommonFuncs(),
//                                           {.title = TitleFrom::kKey});
//
// A tabular template writes its rows between row separators and its cells between cell
// separators; the separators in the values it prints are escaped and come back in their cells,
// so a name holding one never splits a row or shifts a cell.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "base/result.h"
#include "provider/core/templates/template.h"
#include "provider/core/templates/value.h"

namespace tivrak::provider::templates {

inline constexpr std::string_view kTabular = "TABULAR";

struct OutputTemplate {
  std::string TemplateName;
  // kTabular makes a text table; any other type returns the template's text as it is.
  std::string TemplateType;
  // The column headings, joined by the cell separator.
  std::string TableTitle;
  std::string TemplateString;
};

using OutputTemplates = std::map<std::string, OutputTemplate, std::less<>>;

enum class TitleFrom { kTemplateName, kKey };

struct OutputStyle {
  std::string row_separator = ",";
  std::string cell_separator = "|";
  TitleFrom title = TitleFrom::kTemplateName;
  // A run that fails is its error rather than the empty text, for outputs that must not hide it.
  bool report_run_errors = false;
  // Writes the values a non-tabular template prints (as ExecOptions::escape), for a text whose
  // own syntax a value must not change; empty writes them as they are.
  std::function<void(std::string_view text, std::string& out)> escape_text{};
};

// The text of the template under `key` over `data`: a line break followed by the table and one
// more line break (tabular), or by the template's text. A key with no template (or an empty
// one) and a run that fails give the empty text; only a template that does not parse is an
// error.
Result<std::string> RenderOutput(const OutputTemplates& templates, std::string_view key, const Value& data,
                                 const Funcs& funcs, const OutputStyle& style = {});

}  // namespace tivrak::provider::templates
