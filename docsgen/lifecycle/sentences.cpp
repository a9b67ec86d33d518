/*
 * Reads names, assignments and counts out of a rule's sentence by plain text scans. Backticked is
 * the base: Quoted, Assignments and StatedLimit all take their texts from it, the first two
 * passing each text to AssignmentIn. The last two functions answer yes or no from the raw
 * sentence.
 */
#include "docsgen/lifecycle/sentences.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tivrak::docsgen::lifecycle {

std::vector<InBackticks> Backticked(const std::string& sentence, size_t from) {
  std::vector<InBackticks> out;
  for (size_t open = sentence.find('`', from); open != std::string::npos;
       open = sentence.find('`', open + 1)) {
    const size_t close = sentence.find('`', open + 1);
    if (close == std::string::npos) break;
    out.push_back({sentence.substr(open + 1, close - open - 1), close});
    // Going on from the closing backtick keeps it from opening the next text: "`a` and `b`" gives
    // "a" and "b", not " and ".
    open = close;
  }
  return out;
}

std::optional<Assignment> AssignmentIn(const std::string& text) {
  const size_t is = text.find(" = ");
  // The first character outside the set must be the space of " = " itself, so "a b = c" fails at
  // its earlier space.
  if (is == std::string::npos || text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_.") != is)
    return std::nullopt;
  return Assignment{text.substr(0, is), text.substr(is + 3)};
}

std::vector<std::string> Quoted(const std::string& sentence) {
  std::vector<std::string> out;
  for (InBackticks& b : Backticked(sentence)) {
    std::string text = std::move(b.text);
    if (const std::optional<Assignment> a = AssignmentIn(text)) text = a->name;
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
  }
  return out;
}

std::vector<Assignment> Assignments(const std::string& sentence) {
  std::vector<Assignment> out;
  for (const InBackticks& b : Backticked(sentence)) {
    if (std::optional<Assignment> a = AssignmentIn(b.text)) out.push_back(std::move(*a));
  }
  return out;
}

std::optional<size_t> StatedLimit(const std::string& sentence, std::vector<std::string>* lists) {
  static constexpr std::string_view kAtMost = "at most ";
  std::string lower = sentence;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Lowercasing byte by byte keeps the length, so positions found in `lower` hold in `sentence`.
  for (size_t at = lower.find(kAtMost); at != std::string::npos; at = lower.find(kAtMost, at + 1)) {
    size_t i = at + kAtMost.size();
    std::string digits;
    for (;
         i < sentence.size() && (std::isdigit(static_cast<unsigned char>(sentence[i])) || sentence[i] == ',');
         ++i) {
      if (sentence[i] != ',') digits += sentence[i];
    }
    // A count of what the sentence names next in backticks, not of bytes or characters.
    if (digits.empty() || sentence.compare(i, 2, " `") != 0) continue;
    // With neither mark found, `end` is npos and the clause runs to the end of the sentence. In
    // "At most 1,000 `items`; `tags` is another matter." the semicolon keeps `tags` out.
    const size_t end = std::min(sentence.find(';', i), sentence.find(". ", i));
    for (const InBackticks& b : Backticked(sentence, i)) {
      if (!lists || b.close > end) break;
      lists->push_back(b.text);
    }
    return static_cast<size_t>(std::stoull(digits));
  }
  return std::nullopt;
}

bool SaysSeveralThings(const std::string& sentence) {
  char open = 0;
  // Stopping one short lets the next character be read, and a semicolon that ends the sentence
  // does not count.
  for (size_t i = 0; i + 1 < sentence.size(); ++i) {
    const char c = sentence[i];
    if (open) {
      if (c == open) open = 0;
    } else if (c == '`' || c == '"') {
      open = c;
    } else if (c == ';' && sentence[i + 1] == ' ') {
      return true;
    }
  }
  return false;
}

bool RefusesLeadingDigit(const std::string& sentence) {
  return sentence.find("start with a digit") != std::string::npos ||
         sentence.find("starts with a digit") != std::string::npos;
}

}  // namespace tivrak::docsgen::lifecycle
