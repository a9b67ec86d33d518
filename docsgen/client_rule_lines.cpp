/*
 * Turns a map into tab-separated lines and back, unchanged while no path holds a tab and nothing
 * holds a newline.
 */
#include "docsgen/client_rule_lines.h"

#include "base/text.h"

namespace tivrak::docsgen {

std::string ClientRuleLines(const std::map<std::string, std::string>& stated) {
  std::string out;
  for (const auto& [path, sentence] : stated) out += path + "\t" + sentence + "\n";
  return out;
}

std::map<std::string, std::string> ClientRulesIn(std::string_view text) {
  std::map<std::string, std::string> out;
  for (const std::string& line : Split(text, "\n")) {
    const size_t tab = line.find('\t');
    // Later tabs stay in the sentence; a line without one is skipped, and a repeated path keeps
    // its last.
    if (tab != std::string::npos) out[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return out;
}

}  // namespace tivrak::docsgen
