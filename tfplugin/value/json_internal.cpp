/*
 * Parses JSON text into a tree of JsonNode and writes strings back out as JSON or as quoted text
 * for messages. The parser is recursive descent over one cursor: ParseValue looks at the first
 * byte and hands over to the method for that form, which leaves the cursor just past what it read.
 * Numbers stay as source text, so no precision is lost here, and object members stay in input
 * order with duplicates. Strings are cleaned on the way in and out: bytes that are not valid UTF-8
 * turn into U+FFFD.
 */
#include "tfplugin/value/json_internal.h"

#include <fmt/format.h>

#include <cstdint>

#include "base/utf8.h"

namespace tivrak::tfplugin::value::internal {
namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when invalid.
size_t Utf8Len(std::string_view s, size_t i, uint32_t* cp) {
  // Bytes are read as unsigned so that those from 0x80 up don't compare as negative. The caller
  // guarantees i < s.size(), and `*cp` is set only when the sequence is valid.
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) {
    *cp = c;
    return 1;
  }
  size_t n;
  uint32_t v;
  // The lead byte gives the length: 110xxxxx starts two bytes, 1110xxxx three, 11110xxx four. A
  // stray continuation byte (10xxxxxx) matches none and is invalid.
  if ((c & 0xE0) == 0xC0) {
    n = 2, v = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, v = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, v = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 80 A8 goes 0x2, 0x80, 0x2028.
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are invalid, as Go treats them.
  if ((n == 2 && v < 0x80) || (n == 3 && v < 0x800) || (n == 4 && v < 0x10000) || v > 0x10FFFF ||
      (v >= 0xD800 && v <= 0xDFFF)) {
    // For example C0 80 yields 0 from two bytes, which is below 0x80 and so overlong.
    return 0;
  }
  *cp = v;
  return n;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Each parse method starts with `pos_` on its first byte. On a syntax error `pos_` stays at the
// byte to blame, because Unexpected reads it from there. Nodes get copies of their text, so the
// input has to outlive only the parser.
class Parser {
 public:
  explicit Parser(std::string_view in) : in_(in) {}

  Result<JsonNode> Document(size_t* trailing) {
    JsonNode node;
    SkipSpace();
    TIVRAK_RETURN_IF_ERROR(ParseValue(node, 0));
    SkipSpace();
    // With `trailing` the caller gets the offset of whatever follows the value and its white
    // space, and judges it itself; without it, leftover text is an error.
    if (trailing) {
      *trailing = pos_;
    } else if (pos_ < in_.size()) {
      return Errorf("invalid character {} after top-level value", CharName(in_[pos_]));
    }
    return node;
  }

 private:
  static std::string CharName(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // Printable ASCII is shown as it is, anything else in hex: a newline reads '\x0a'.
    if (u >= 0x20 && u < 0x7F) return c == '\'' ? "'\\''" : fmt::format("'{}'", c);
    return fmt::format("'\\x{:02x}'", u);
  }

  Error Unexpected(std::string_view context) {
    // Running out of input takes precedence over the context, so callers can use this without
    // telling the two cases apart.
    if (pos_ >= in_.size()) return Error::New("unexpected end of JSON input");
    return Errorf("invalid character {} {}", CharName(in_[pos_]), context);
  }

  void SkipSpace() {
    while (pos_ < in_.size()) {
      char c = in_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  bool Literal(std::string_view word) {
    // Near the end substr returns a shorter piece, which simply doesn't match. On a mismatch the
    // cursor stays put, so "trux" is reported at its 't'.
    if (in_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  Status ParseValue(JsonNode& node, int depth) {
    if (depth > kMaxDepth) return Error::New("JSON nested too deeply");
    if (pos_ >= in_.size()) return Error::New("unexpected end of JSON input");
    char c = in_[pos_];
    switch (c) {
      case '{':
        return ParseObject(node, depth);
      case '[':
        return ParseArray(node, depth);
      case '"':
        node.kind = JsonNode::Kind::kString;
        return ParseString(node.text);
      case 't':
        if (!Literal("true")) break;
        node.kind = JsonNode::Kind::kBool;
        node.boolean = true;
        return Ok();
      case 'f':
        if (!Literal("false")) break;
        // `boolean` is not written here, so ParseValue relies on being given a fresh node, as all
        // its callers do.
        node.kind = JsonNode::Kind::kBool;
        return Ok();
      case 'n':
        if (!Literal("null")) break;
        node.kind = JsonNode::Kind::kNull;
        return Ok();
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(node);
    }
    return Unexpected("looking for beginning of value");
  }

  // Checks the JSON grammar but converts nothing; the exact source text goes into the node.
  Status ParseNumber(JsonNode& node) {
    size_t start = pos_;
    auto digit = [&] { return pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9'; };
    if (in_[pos_] == '-') ++pos_;
    if (!digit()) return Unexpected("in numeric literal");
    // A leading 0 ends the integer part, so in 01 the 1 is left over and the caller rejects it.
    if (in_[pos_] == '0') {
      ++pos_;
    } else {
      while (digit()) ++pos_;
    }
    if (pos_ < in_.size() && in_[pos_] == '.') {
      ++pos_;
      if (!digit()) return Unexpected("after decimal point in numeric literal");
      while (digit()) ++pos_;
    }
    if (pos_ < in_.size() && (in_[pos_] == 'e' || in_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < in_.size() && (in_[pos_] == '+' || in_[pos_] == '-')) ++pos_;
      if (!digit()) return Unexpected("in exponent of numeric literal");
      while (digit()) ++pos_;
    }
    node.kind = JsonNode::Kind::kNumber;
    node.text.assign(in_.substr(start, pos_ - start));
    return Ok();
  }

  int Hex4() {
    if (pos_ + 4 > in_.size()) return -1;
    int v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = in_[pos_ + k];
      int d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        return -1;
      }
      v = v * 16 + d;
    }
    pos_ += 4;
    return v;
  }

  Status ParseString(std::string& out) {
    ++pos_;  // opening quote
    while (true) {
      if (pos_ >= in_.size()) return Error::New("unexpected end of JSON input");
      unsigned char c = static_cast<unsigned char>(in_[pos_]);
      if (c == '"') {
        ++pos_;
        return Ok();
      }
      // Control characters may appear in a string only as escapes; a raw newline is an error.
      if (c < 0x20) return Unexpected("in string literal");
      if (c == '\\') {
        ++pos_;
        if (pos_ >= in_.size()) return Error::New("unexpected end of JSON input");
        char e = in_[pos_++];
        switch (e) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'u': {
            int v = Hex4();
            if (v < 0) return Unexpected("in \\u hexadecimal character escape");
            uint32_t cp = static_cast<uint32_t>(v);
            if (cp >= 0xD800 && cp < 0xDC00) {
              // A high surrogate needs its low half; alone it becomes U+FFFD as in Go.
              size_t save = pos_;
              int lo = -1;
              if (pos_ + 1 < in_.size() && in_[pos_] == '\\' && in_[pos_ + 1] == 'u') {
                pos_ += 2;
                lo = Hex4();
              }
              if (lo >= 0xDC00 && lo < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(lo) - 0xDC00);
              } else {
                pos_ = save;
                cp = 0xFFFD;
              }
            } else if (cp >= 0xDC00 && cp < 0xE000) {
              // A low half with no high half before it.
              cp = 0xFFFD;
            }
            AppendUtf8(out, cp);
            break;
          }
          default:
            // Steps back onto the unknown escape character, which was already consumed, so the
            // message names it.
            --pos_;
            return Unexpected("in string escape code");
        }
        continue;
      }
      uint32_t cp;
      size_t n = Utf8Len(in_, pos_, &cp);
      if (n == 0) {
        out += kReplacement;
        // Skips one byte only, so a broken sequence cannot swallow what follows it, such as the
        // closing quote. Each bad byte gets its own U+FFFD.
        ++pos_;
      } else {
        out.append(in_.substr(pos_, n));
        pos_ += n;
      }
    }
  }

  Status ParseArray(JsonNode& node, int depth) {
    node.kind = JsonNode::Kind::kArray;
    ++pos_;
    SkipSpace();
    // An empty array is recognised only here. After a comma a value must follow, so [1,] fails in
    // ParseValue at the bracket.
    if (pos_ < in_.size() && in_[pos_] == ']') {
      ++pos_;
      return Ok();
    }
    while (true) {
      SkipSpace();
      // The child is added first and parsed in place. The reference stays valid because the nested
      // call grows only the child's own vectors.
      node.items.emplace_back();
      TIVRAK_RETURN_IF_ERROR(ParseValue(node.items.back(), depth + 1));
      SkipSpace();
      if (pos_ < in_.size() && in_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < in_.size() && in_[pos_] == ']') {
        ++pos_;
        return Ok();
      }
      return Unexpected("after array element");
    }
  }

  Status ParseObject(JsonNode& node, int depth) {
    node.kind = JsonNode::Kind::kObject;
    ++pos_;
    SkipSpace();
    if (pos_ < in_.size() && in_[pos_] == '}') {
      ++pos_;
      return Ok();
    }
    while (true) {
      SkipSpace();
      if (pos_ >= in_.size() || in_[pos_] != '"') {
        return Unexpected("looking for beginning of object key string");
      }
      std::string key;
      TIVRAK_RETURN_IF_ERROR(ParseString(key));
      SkipSpace();
      if (pos_ >= in_.size() || in_[pos_] != ':') return Unexpected("after object key");
      ++pos_;
      SkipSpace();
      // Duplicate keys are all kept, in order; it is up to the reader of the tree to choose among
      // them.
      node.members.push_back(JsonMember{std::move(key), JsonNode{}});
      TIVRAK_RETURN_IF_ERROR(ParseValue(node.members.back().second, depth + 1));
      SkipSpace();
      if (pos_ < in_.size() && in_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < in_.size() && in_[pos_] == '}') {
        ++pos_;
        return Ok();
      }
      return Unexpected("after object key:value pair");
    }
  }

  std::string_view in_;
  size_t pos_ = 0;
};

}  // namespace

const JsonNode* JsonNode::Find(std::string_view key) const {
  // Searches from the back so that the last of several equal keys wins. The returned pointer
  // refers into `members` and is good only while that is unchanged.
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->first == key) return &it->second;
  }
  return nullptr;
}

Result<JsonNode> ParseJson(std::string_view input, size_t* trailing) {
  return Parser(input).Document(trailing);
}

// Valid UTF-8 is copied through except for U+2028 and U+2029, which are escaped, as are <, > and
// &, in the way Go's JSON encoder does by default.
void AppendJsonString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
          if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    uint32_t cp;
    size_t n = Utf8Len(s, i, &cp);
    if (n == 0) {
      // Consumes one byte, as ParseString does, so an invalid byte costs exactly one replacement.
      out += "\\ufffd";
      ++i;
    } else if (cp == 0x2028 || cp == 0x2029) {
      out += cp == 0x2028 ? "\\u2028" : "\\u2029";
      i += n;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  out += '"';
}

// Quoting for messages, not for JSON: control characters appear as \x1b, which no JSON reader
// accepts, and bytes from 0x80 up pass through without a UTF-8 check.
void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += fmt::format("\\x{:02x}", c);
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

std::string Quote(std::string_view s) {
  std::string out;
  AppendQuoted(out, s);
  return out;
}

}  // namespace tivrak::tfplugin::value::internal
