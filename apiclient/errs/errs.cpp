/*
 * Decodes HTML character references in a piece of text. UnescapeContent copies plain runs through
 * and calls UnescapeEntity at each "&", which appends the decoded text, or the original characters
 * if nothing matches, and reports how far to advance. Named references are looked up in a table
 * built once on first use.
 */
#include "apiclient/errs/errs.h"

#include <gumbo.h>

#include <cstdint>
#include <unordered_map>

#include "base/utf8.h"

namespace tivrak::apiclient::errs {

namespace {

struct Entity {
  const char* name;
  const char* text;
};

constexpr Entity kEntities[] = {
#include "apiclient/errs/html_entities.inc"
};

const std::unordered_map<std::string_view, std::string_view>& Entities() {
  // The map is allocated once and never freed, so the returned reference stays valid until the
  // process ends.
  static const auto* m = [] {
    auto* out = new std::unordered_map<std::string_view, std::string_view>();
    out->reserve(sizeof kEntities / sizeof kEntities[0]);
    for (const Entity& e : kEntities) out->emplace(e.name, e.text);
    return out;
  }();
  return *m;
}

// Code points 0x80 to 0x9F as Windows-1252 reads them, which is how browsers treat them.
constexpr uint32_t kReplacement[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr size_t kLongestEntityWithoutSemicolon = 6;

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Decodes the reference at the start of `s` (s[0] is '&') into `out`; returns the bytes consumed.
size_t UnescapeEntity(std::string_view s, std::string& out) {
  size_t i = 1;
  if (s.size() <= 1) {
    out += s[0];
    return 1;
  }
  if (s[i] == '#') {
    if (s.size() <= 3) {
      out += s[0];
      return 1;
    }
    ++i;
    bool hex = false;
    if (s[i] == 'x' || s[i] == 'X') {
      hex = true;
      ++i;
    }
    uint32_t x = 0;
    // Stops growing once the value is past the last code point, so a long run of digits cannot
    // wrap round to a valid character.
    auto push = [&x](uint32_t base, uint32_t digit) { x = x > 0x10FFFF ? x : x * base + digit; };
    while (i < s.size()) {
      char c = s[i++];
      if (hex) {
        if (c >= '0' && c <= '9') { push(16, static_cast<uint32_t>(c - '0')); continue; }
        if (c >= 'a' && c <= 'f') { push(16, static_cast<uint32_t>(c - 'a' + 10)); continue; }
        if (c >= 'A' && c <= 'F') { push(16, static_cast<uint32_t>(c - 'A' + 10)); continue; }
      } else if (c >= '0' && c <= '9') {
        push(10, static_cast<uint32_t>(c - '0'));
        continue;
      }
      if (c != ';') --i;
      break;
    }
    // Too little was read to make a reference, as in "&#x;" without digits. Only the "&" is
    // consumed and the caller copies the rest as text.
    if (i <= 3) {
      out += s[0];
      return 1;
    }
    // "&#128;" gives 0x80, which the table turns into 0x20AC, the euro sign.
    if (x >= 0x80 && x <= 0x9F) {
      x = kReplacement[x - 0x80];
    } else if (x == 0 || (x >= 0xD800 && x <= 0xDFFF) || x > 0x10FFFF) {
      x = 0xFFFD;
    }
    AppendUtf8(out, x);
    return i;
  }
  while (i < s.size()) {
    char c = s[i++];
    if (IsAlnum(c)) continue;
    if (c != ';') --i;
    break;
  }
  // The name keeps its ";" if there was one, so the table can tell "amp;" from "amp".
  std::string_view name = s.substr(1, i - 1);
  const auto& table = Entities();
  if (!name.empty()) {
    if (auto it = table.find(name); it != table.end()) {
      out += it->second;
      return i;
    }
    // Legacy references may come without their ";" and run into the text after them.
    size_t max_len = std::min(name.size() - 1, kLongestEntityWithoutSemicolon);
    // Tries the longest prefix first. For "&notit;" it goes through "notit" and "noti" to "not";
    // if that is in the table, 4 bytes are consumed and "it;" stays as text.
    for (size_t j = max_len; j > 1; --j) {
      if (auto it = table.find(name.substr(0, j)); it != table.end()) {
        out += it->second;
        return j + 1;
      }
    }
  }
  out += s.substr(0, i);
  return i;
}

}  // namespace

std::string UnescapeContent(std::string_view content) {
  GumboOutput* doc = gumbo_parse_with_options(&kGumboDefaultOptions, content.data(), content.size());
  if (doc == nullptr) return std::string(content);
  gumbo_destroy_output(&kGumboDefaultOptions, doc);
  size_t amp = content.find('&');
  if (amp == std::string_view::npos) return std::string(content);
  std::string out(content.substr(0, amp));
  out.reserve(content.size());
  size_t pos = amp;
  while (pos < content.size()) {
    if (content[pos] == '&') {
      // Decoded text is not scanned again: "&#38;lt;" becomes "&lt;" and stays that way.
      pos += UnescapeEntity(content.substr(pos), out);
      continue;
    }
    size_t next = content.find('&', pos);
    if (next == std::string_view::npos) next = content.size();
    out.append(content.substr(pos, next - pos));
    pos = next;
  }
  return out;
}

}  // namespace tivrak::apiclient::errs
