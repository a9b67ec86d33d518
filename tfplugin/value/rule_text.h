// The sentences a reference page states a value check's rule in, the same for both toolkits:
// what the check holds the value to, from the bounds the check itself uses. None of it is served.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace tivrak::tfplugin::value {

// A text's length in characters: `max` < 0 for no upper bound.
inline std::string LengthRule(int64_t min, int64_t max) {
  if (max < 0) return min == 1 ? "Not empty." : "At least " + std::to_string(min) + " characters.";
  if (min <= 0) return "At most " + std::to_string(max) + " characters.";
  if (min == max) return "Exactly " + std::to_string(min) + (min == 1 ? " character." : " characters.");
  return "From " + std::to_string(min) + " to " + std::to_string(max) + " characters.";
}

// A number's range; the type's own limits stand for no bound.
inline std::string RangeRule(int64_t min, int64_t max) {
  if (max == std::numeric_limits<int64_t>::max()) return "At least " + std::to_string(min) + ".";
  if (min == std::numeric_limits<int64_t>::min()) return "At most " + std::to_string(max) + ".";
  return "From " + std::to_string(min) + " to " + std::to_string(max) + ".";
}

// A collection's number of elements: `max` < 0 for no upper bound.
inline std::string SizeRule(int64_t min, int64_t max) {
  if (max < 0) return min == 1 ? "At least one element." : "At least " + std::to_string(min) + " elements.";
  if (min <= 0) return "At most " + std::to_string(max) + " elements.";
  if (min == max) return min == 1 ? "Exactly one element." : "Exactly " + std::to_string(min) + " elements.";
  return "From " + std::to_string(min) + " to " + std::to_string(max) + " elements.";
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

}  // namespace tivrak::tfplugin::value
