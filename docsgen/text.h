// Text helpers the page writers and the walks share: trimming the texts the schema gives, indenting
// the later lines of a list item, the article before a name, listing names, and an ID's platform
// prefix.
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

// A platform prefix before an ID's own part: three small letters and "_" ("ctr_" of "ctr_1-AB",
// "grp_" of "grp_12345"), which a type may send or store without.
inline bool HasPlatformPrefix(std::string_view s) {
  const auto small = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
  return s.size() > 4 && s[3] == '_' && small(s[0]) && small(s[1]) && small(s[2]);
}

// `s` without its platform prefix ("1-AB" of "ctr_1-AB"); `s` itself where it has none.
inline std::string_view WithoutPlatformPrefix(std::string_view s) { return HasPlatformPrefix(s) ? s.substr(4) : s; }

// "`a`", "`a` and `b`", "`a`, `b` and `c`" (or with "or"): the rules' own wording.
using tfplugin::value::NameList;
// One sentence after another.
using tfplugin::value::JoinSentences;

// The same after the article its first name takes: "an `id` or `name`".
using tfplugin::value::NameListWithArticle;

}  // namespace tivrak::docsgen
