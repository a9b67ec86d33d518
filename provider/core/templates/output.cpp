#include "provider/core/templates/output.h"

#include <cassert>
#include <cctype>

#include "base/text.h"
#include "provider/core/templates/table.h"

namespace tivrak::provider::templates {

namespace {

// A value's bytes that occur in a separator (and the escape byte itself) are written as the
// escape byte and two hexadecimal digits, which no separator holds, so splitting cannot cut
// inside a value; each cell is restored after the split.
constexpr char kEscape = '\x1f';

class Escaper {
 public:
  explicit Escaper(const OutputStyle& style) {
    for (char c : style.row_separator + style.cell_separator) {
      assert(c != kEscape && !std::isxdigit(static_cast<unsigned char>(c)));
      special_[static_cast<unsigned char>(c)] = true;
    }
    special_[static_cast<unsigned char>(kEscape)] = true;
  }

  void Escape(std::string_view text, std::string& out) const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : text) {
      auto b = static_cast<unsigned char>(c);
      if (!special_[b]) {
        out += c;
        continue;
      }
      out += kEscape;
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }

  static std::string Restore(std::string_view cell) {
    auto nibble = [](char h) { return std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : h - 'A' + 10; };
    std::string out;
    for (size_t i = 0; i < cell.size(); ++i) {
      if (cell[i] == kEscape && i + 2 < cell.size()) {
        out += static_cast<char>(nibble(cell[i + 1]) * 16 + nibble(cell[i + 2]));
        i += 2;
        continue;
      }
      out += cell[i];
    }
    return out;
  }

 private:
  bool special_[256] = {};
};

}  // namespace

Result<std::string> RenderOutput(const OutputTemplates& templates, std::string_view key, const Value& data,
                                 const Funcs& funcs, const OutputStyle& style) {
  auto it = templates.find(key);
  if (it == templates.end()) return std::string();
  const OutputTemplate& t = it->second;
  if (t.TemplateName.empty() && t.TemplateType.empty() && t.TableTitle.empty() && t.TemplateString.empty()) {
    return std::string();
  }
  TIVRAK_ASSIGN_OR_RETURN(Template parsed, Template::Parse(key, t.TemplateString, funcs));
  auto failed = [&style](const Result<std::string>& run) -> Result<std::string> {
    if (style.report_run_errors) return run.error();
    return std::string();
  };
  if (t.TemplateType != kTabular) {
    Result<std::string> text = parsed.Execute(data, {.escape = style.escape_text});
    return text.ok() ? "\n" + *text : failed(text);
  }
  const Escaper escaper(style);
  Result<std::string> text = parsed.Execute(
      data, {.escape = [&escaper](std::string_view s, std::string& out) { escaper.Escape(s, out); }});
  if (!text.ok()) return failed(text);

  Table table{.title = style.title == TitleFrom::kKey ? std::string(key) : t.TemplateName,
              .header = Split(t.TableTitle, style.cell_separator),
              .rows = {},
              .header_min_width = key.size()};
  for (const std::string& row : Split(*text, style.row_separator)) {
    std::vector<std::string> cells;
    for (const std::string& cell : Split(row, style.cell_separator)) cells.push_back(Escaper::Restore(cell));
    table.rows.push_back(std::move(cells));
  }
  return "\n" + RenderTable(table) + "\n";
}

}  // namespace tivrak::provider::templates
