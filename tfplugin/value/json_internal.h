// A small JSON reader and writer shared by the type and value codecs. Numbers keep their text so
// no precision is lost; nesting is capped so hostile input cannot exhaust the stack.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace tivrak::tfplugin::value::internal {

inline constexpr int kMaxDepth = 256;

struct JsonMember;

struct JsonNode {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::string text;  // number text or string content
  std::vector<JsonNode> items;
  std::vector<JsonMember> members;  // in input order, duplicates kept

  // The last member named `key` (later duplicates win, as a map decode does); nullptr if absent.
  const JsonNode* Find(std::string_view key) const;
};

struct JsonMember {
  std::string first;
  JsonNode second;
};

// Parses one JSON document. With `trailing` set, data after the first value is left unparsed and
// its offset stored there; otherwise anything but whitespace after the value is an error.
Result<JsonNode> ParseJson(std::string_view input, size_t* trailing = nullptr);

// Appends `s` as a JSON string the way Go's encoding/json writes it (HTML characters escaped,
// invalid UTF-8 replaced by U+FFFD).
void AppendJsonString(std::string& out, std::string_view s);

// Appends `s` quoted for messages: "a\"b", control characters escaped.
void AppendQuoted(std::string& out, std::string_view s);
std::string Quote(std::string_view s);

}  // namespace tivrak::tfplugin::value::internal
