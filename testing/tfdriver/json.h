// A JSON tree that keeps number literals as text and members in document order, so
// configuration and state values reach the provider with their exact digits.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace tivrak::tfdriver {

struct Json {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::string text;  // string content, or the number literal
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  static Json Null() { return {}; }
  static Json Bool(bool b);
  static Json Number(std::string literal);
  static Json String(std::string s);
  static Json Array(std::vector<Json> items = {});
  static Json Object(std::vector<std::pair<std::string, Json>> members = {});

  bool IsNull() const { return kind == Kind::kNull; }
  bool IsObject() const { return kind == Kind::kObject; }
  bool IsArray() const { return kind == Kind::kArray; }
  bool IsString() const { return kind == Kind::kString; }
  // The member named `key`, or nullptr.
  const Json* Find(std::string_view key) const;
  Json* Find(std::string_view key);
  // Sets (replacing) or appends member `key`.
  void Set(std::string key, Json v);
  void Erase(std::string_view key);
  // Compact JSON text.
  std::string Dump() const;
  // Kind in words for messages: "string", "object", ...
  std::string_view KindName() const;
};

Result<Json> ParseJson(std::string_view text);
std::string QuoteJson(std::string_view s);

}  // namespace tivrak::tfdriver
