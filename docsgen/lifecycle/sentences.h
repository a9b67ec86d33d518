// What a rule's sentence names, read the one way. The page's sentences write what they name in
// backticks: an argument (`port`, `origin.host`), an argument with its value (`wide = true`), or a
// word the rule takes (`HINFO`); and a count as "at most N `list`" (or "`list` and `other`"), up
// to the end of its clause. Which of those names an argument of a block is the breaker's to ask.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tivrak::docsgen::lifecycle {

// A text in backticks, and where its closing backtick is.
struct InBackticks {
  std::string text;
  size_t close = 0;
};
// Every text `sentence` writes in backticks from `from` on, in order, each backtick closing the one
// before it.
std::vector<InBackticks> Backticked(const std::string& sentence, size_t from = 0);

// An argument with its value, as a sentence writes one in backticks: `wide = true`.
struct Assignment {
  std::string name, value;
};
// The assignment `text` (in backticks) writes; none for a name or a word.
std::optional<Assignment> AssignmentIn(const std::string& text);

// The texts `sentence` writes in backticks, each once, an assignment by the name it assigns.
std::vector<std::string> Quoted(const std::string& sentence);
// The assignments `sentence` writes in backticks, in order.
std::vector<Assignment> Assignments(const std::string& sentence);

// The count `sentence` states of what it names next in backticks ("at most 1,000 `properties`"),
// and those names (in `lists`, where given) up to the end of its clause; none where it states none.
std::optional<size_t> StatedLimit(const std::string& sentence, std::vector<std::string>* lists = nullptr);

// Whether `sentence` says several things, which one break of its rule cannot tell apart: it goes on
// after a semicolon outside backticks and quotes ("`a` is set; `b` is not").
bool SaysSeveralThings(const std::string& sentence);

// Whether `sentence` refuses a text that starts with a digit ("a `name` does not start with a
// digit"), which no value the walk derives from a written text does.
bool RefusesLeadingDigit(const std::string& sentence);

}  // namespace tivrak::docsgen::lifecycle
