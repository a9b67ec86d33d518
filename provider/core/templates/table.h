// The text-table writer of the output texts:
//
//   +-------------------------------+
//   | penaltyBoxDS                  |
//   +----------------------+--------+
//   | PENALTYBOXPROTECTION | ACTION |
//   +----------------------+--------+
//   | true                 | deny   |
//   +----------------------+--------+
//
// A title cut into lines of the table's inner width, header cells in upper case, one space of
// padding, columns as wide as their widest cell (in characters), cells aligned left, no rules
// between rows. A row shorter than the widest row is filled with empty cells, and a row longer
// than the header adds columns with empty headings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tivrak::provider::templates {

struct Table {
  std::string title;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  // The header cells are widened with spaces, spread from the left, until the header row (its
  // cells joined by one character) is at least this long, as the platform's tables are laid out
  // for a title of that length.
  size_t header_min_width = 0;
};

// The lines joined by line breaks, without a final one.
std::string RenderTable(const Table& t);

}  // namespace tivrak::provider::templates
