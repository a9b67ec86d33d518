/*
 * Lays out a table as lines of text joined by line breaks. RenderTable first settles the header
 * (widened, then in upper case), then measures each column over header and rows, and draws last,
 * because the borders, the length of a title line and the padding of the cells all come from those
 * widths.
 */
#include "provider/core/templates/table.h"

#include <algorithm>
#include <cctype>

#include "base/text.h"

namespace tivrak::provider::templates {

namespace {

size_t Width(const std::string& s) { return RuneCount(s); }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A text of spaces alone returns early; with `leading` set, begin would otherwise be npos and
// substr would throw.
std::string Trimmed(std::string_view s, bool leading) {
  size_t end = s.find_last_not_of(' ');
  if (end == std::string_view::npos) return "";
  size_t begin = leading ? s.find_first_not_of(' ') : 0;
  return std::string(s.substr(begin, end + 1 - begin));
}

// Trailing spaces dropped, then padded on the right to `w` characters.
std::string LeftAligned(const std::string& cell, size_t w) {
  std::string s = Trimmed(cell, false);
  size_t width = Width(s);
  if (width < w) s.append(w - width, ' ');
  return s;
}

}  // namespace

std::string RenderTable(const Table& t) {
  // One empty heading stands in for no header, so n is at least 1 and can divide the extra spaces
  // below.
  std::vector<std::string> header = t.header.empty() ? std::vector<std::string>{""} : t.header;
  const size_t n = header.size();
  size_t sum = 0;
  for (const std::string& h : header) sum += h.size();
  // {"a", "b"} with a minimum of 6 has length 3, so 3 spaces are missing: a gets 1 + 1, b gets 1.
  // The strict test also keeps the unsigned subtraction from wrapping.
  if (t.header_min_width > n + sum - 1) {
    const size_t extra = t.header_min_width - (n + sum - 1);
    for (size_t i = 0; i < n; ++i) header[i].append(extra / n + (i < extra % n ? 1 : 0), ' ');
  }
  for (std::string& h : header) h = Upper(std::move(h));

  size_t columns = n;
  for (const auto& row : t.rows) columns = std::max(columns, row.size());
  std::vector<size_t> widths(columns, 0);
  auto measure = [&](const std::vector<std::string>& row) {
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Width(row[c]));
  };
  measure(header);
  for (const auto& row : t.rows) measure(row);
  // Each column adds two spaces and a bar, and the 1 is the leftmost bar: widths 20 and 6 give 3 *
  // 2 + 1 + 26 = 33.
  size_t total = 3 * columns + 1;
  for (size_t w : widths) total += w;

  std::vector<std::string> lines;
  lines.push_back("+" + std::string(total - 2, '-') + "+");
  // The title in pieces of the inner width, each without its outer spaces.
  const size_t inner = total - 4;
  std::vector<std::string> chars = Split(t.title, "");
  // An empty title has no pieces, but the loop body still runs once and writes a blank title line.
  if (t.title.empty()) chars.clear();
  size_t at = 0;
  do {
    std::string piece;
    for (size_t i = 0; i < inner && at < chars.size(); ++i, ++at) piece += chars[at];
    lines.push_back("| " + LeftAligned(Trimmed(piece, true), inner) + " |");
  } while (at < chars.size());

  std::string rule = "+";
  for (size_t w : widths) rule += std::string(w + 2, '-') + "+";
  auto line = [&](const std::vector<std::string>& row) {
    std::string out = "|";
    for (size_t c = 0; c < columns; ++c) out += " " + LeftAligned(c < row.size() ? row[c] : "", widths[c]) + " |";
    return out;
  };
  lines.push_back(rule);
  lines.push_back(line(header));
  lines.push_back(rule);
  for (const auto& row : t.rows) lines.push_back(line(row));
  lines.push_back(rule);
  return Join(lines, "\n");
}

}  // namespace tivrak::provider::templates
