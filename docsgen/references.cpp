/*
 * Scans for "${" without parsing expressions, so only a reference that directly follows the
 * opening is seen: "${f(tivrak_x.a)}" gives nothing.
 */
#include "docsgen/references.h"

#include <algorithm>
#include <cctype>

namespace tivrak::docsgen {

std::vector<std::string> ReferencesIn(std::string_view text) {
  std::vector<std::string> out;
  for (size_t at = text.find("${"); at != std::string_view::npos; at = text.find("${", at + 2)) {
    if (at > 0 && text[at - 1] == '$') continue;
    size_t end = at + 2;
    std::vector<std::string> words;
    // Three words are enough: only a data source's address needs the third, and what follows is an
    // attribute path.
    while (words.size() < 3) {
      const size_t from = end;
      while (end < text.size() &&
             (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '-')) {
        ++end;
      }
      words.emplace_back(text.substr(from, end - from));
      if (end >= text.size() || text[end] != '.') break;
      ++end;
    }
    if (words.size() < 2 || words[0].empty() || words[1].empty() || words[0] == "var" || words[0] == "local") continue;
    // "${data.tivrak_y.b.id}" is read as data, tivrak_y and b; "${data.x}" lacks the third word
    // and is dropped.
    const std::string ref = words[0] != "data" ? words[0] + "." + words[1]
                            : words.size() == 3 && !words[2].empty() ? "data." + words[1] + "." + words[2]
                                                                     : "";
    if (!ref.empty() && std::find(out.begin(), out.end(), ref) == out.end()) out.push_back(ref);
  }
  return out;
}

}  // namespace tivrak::docsgen
