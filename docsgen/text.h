// Text helpers the page writers share: trimming the texts the schema gives, indenting the later
// lines of a list item, the article before a name and listing names.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "tfplugin/value/rule_text.h"

namespace tivrak::docsgen {

// Without trailing (TrimEnd) or leading and trailing (Trim) spaces, tabs and line ends.
inline std::string TrimEnd(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  return s;
}

inline std::string Trim(std::string s) {
  s = TrimEnd(std::move(s));
  size_t i = 0;
  while (i < s.size() && (s[i] == '\n' || s[i] == ' ' || s[i] == '\r' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// Later lines of a text that continues a list item are indented under it.
inline std::string IndentContinuation(const std::string& s, const std::string& indent) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

// The indefinite article that goes before a name as it is said: "an `id`", "a `url`".
using tfplugin::value::Article;

// "`a`", "`a` and `b`", "`a`, `b` and `c`" (or with "or"): the rules' own wording.
using tfplugin::value::NameList;
// One sentence after another.
using tfplugin::value::JoinSentences;

// The same after the article its first name takes: "an `id` or `name`".
using tfplugin::value::NameListWithArticle;

}  // namespace tivrak::docsgen
