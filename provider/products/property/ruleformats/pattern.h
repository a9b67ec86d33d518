// The regular-expression engine of rule-format option patterns: PCRE2, for the look-ahead some
// patterns need, with the class meanings of the platform's own schema pinned: \d, \w and \s are
// the ASCII classes ([0-9], [0-9A-Za-z_], and tab, line feed, form feed, carriage return and space,
// so no vertical tab), "$" matches at the end or before one final line feed, the text is searched
// code point by code point, and a match anywhere in it counts.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tivrak::provider::products::property::ruleformats {

class Pattern {
 public:
  // A pattern of its own; an error names the pattern and where it does not compile.
  static Result<std::shared_ptr<const Pattern>> Compile(std::string_view text);
  // The process-wide compiled pattern of this text: every option with the same pattern shares it.
  // A pattern that does not compile ends the program: every pattern the tables use is fixed text.
  static std::shared_ptr<const Pattern> Shared(std::string_view text);

  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  // Whether the pattern matches anywhere in `subject`; an engine error counts as no match. Safe to
  // call from any number of threads at once.
  bool Search(std::string_view subject) const;
  const std::string& text() const { return text_; }

 private:
  Pattern(std::string text, void* code) : text_(std::move(text)), code_(code) {}
  std::string text_;
  void* code_;  // pcre2_code_8, kept out of this header
};

// The pattern as PCRE2 is given it: \d \w \s and their negations written as explicit ASCII classes,
// \Q...\E as escaped characters. Fails on \S, \D or \W inside a class, which no ASCII class list
// can express.
Result<std::string> PinClasses(std::string_view pattern);

}  // namespace tivrak::provider::products::property::ruleformats
