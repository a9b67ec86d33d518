// The sentences a reference page states a check's rule in, the same for both toolkits: what the
// check holds the value to, from the bounds the check itself uses, and what a rule across
// attributes demands. None of it is served.
#pragma once

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tivrak::tfplugin::value {

// A bound left out (std::nullopt) is no bound on that side. A text's length counts the bytes of
// its UTF-8 form, in both toolkits' checks.
inline std::string LengthRule(std::optional<int64_t> min, std::optional<int64_t> max) {
  const int64_t lo = min.value_or(0);
  if (!max) return lo == 1 ? "Not empty." : "At least " + std::to_string(lo) + " bytes.";
  if (lo <= 0) return "At most " + std::to_string(*max) + " bytes.";
  if (lo == *max) return "Exactly " + std::to_string(lo) + (lo == 1 ? " byte." : " bytes.");
  return "From " + std::to_string(lo) + " to " + std::to_string(*max) + " bytes.";
}

// A number's range.
inline std::string RangeRule(std::optional<int64_t> min, std::optional<int64_t> max) {
  if (!max) return "At least " + std::to_string(min.value_or(0)) + ".";
  if (!min) return "At most " + std::to_string(*max) + ".";
  return "From " + std::to_string(*min) + " to " + std::to_string(*max) + ".";
}

// A collection's number of elements.
inline std::string SizeRule(std::optional<int64_t> min, std::optional<int64_t> max) {
  const int64_t lo = min.value_or(0);
  if (!max) return lo == 1 ? "At least one element." : "At least " + std::to_string(lo) + " elements.";
  if (lo <= 0) return "At most " + std::to_string(*max) + " elements.";
  if (lo == *max) return lo == 1 ? "Exactly one element." : "Exactly " + std::to_string(lo) + " elements.";
  return "From " + std::to_string(lo) + " to " + std::to_string(*max) + " elements.";
}

// A check's own message ("a name must only contain letters") as a sentence of the page.
inline std::string MessageRule(std::string message) {
  if (message.empty()) return message;
  if (message[0] >= 'a' && message[0] <= 'z') message[0] = static_cast<char>(message[0] - 'a' + 'A');
  const char last = message.back();
  if (last != '.' && last != '!' && last != '?' && last != '-' && last != '_') message += '.';
  return message;
}

// The rules that hold each element of a collection, joined.
inline std::string EachElementRule(const std::string& rules) {
  if (rules.empty()) return rules;
  std::string out = "Each element: " + rules;
  const size_t at = std::string("Each element: ").size();
  if (out[at] >= 'A' && out[at] <= 'Z') out[at] = static_cast<char>(out[at] - 'A' + 'a');
  return out;
}

// `more` said after `text`, a space between, and a full stop ending `text` where it has no end of
// its own; either may be empty.
inline std::string JoinSentences(std::string text, std::string_view more) {
  if (more.empty()) return text;
  if (!text.empty() && std::string_view(".!?:").find(text.back()) == std::string_view::npos) text += '.';
  return text.empty() ? std::string(more) : text + " " + std::string(more);
}

// Names in backticks joined into one phrase: "`a`", "`a` and `b`", "`a`, `b` and `c`" (`word`
// before the last).
inline std::string NameList(const std::vector<std::string>& names, std::string_view word) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " " + std::string(word) + " " : std::string(", ");
    out += "`" + names[i] + "`";
  }
  return out;
}

// The indefinite article that goes before `name` as it is said: "an" before a vowel's sound
// ("an `asset_id`", "an `id`", "an `sp_name`", said "ess-pee"), "a" before a consonant's ("a
// `username`", "a `url`", "a `one_time`"). A first word without a vowel is said letter by letter.
inline std::string_view Article(std::string_view name) {
  std::string word;
  for (char c : name) {
    if (c == '`') continue;
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (word.empty()) return "a";
  if (word.find_first_of("aeiouy") == std::string::npos) {
    return std::string_view("aefhilmnorsx").find(word[0]) != std::string_view::npos ? "an" : "a";
  }
  // Said with a "you" or a "w" first.
  for (std::string_view p : {"uni", "us", "ut", "uri", "url", "uu", "ui", "eu", "one", "once"}) {
    if (word.rfind(p, 0) == 0) return "a";
  }
  return std::string_view("aeiou").find(word[0]) != std::string_view::npos ? "an" : "a";
}

// The same after the article its first name takes: "an `id` or `name`".
inline std::string NameListWithArticle(const std::vector<std::string>& names, std::string_view conj) {
  return std::string(Article(names.empty() ? "" : names.front())) + " " + NameList(names, conj);
}

// Rules across attributes, as the Rules list of a page says them.
inline std::string TogetherRule(const std::vector<std::string>& paths) {
  return NameList(paths, "and") + " are set together or not at all.";
}
inline std::string AlsoRequiresRule(const std::string& path, const std::vector<std::string>& others) {
  return "When `" + path + "` is set, " + NameList(others, "and") + " must be set too.";
}

}  // namespace tivrak::tfplugin::value
