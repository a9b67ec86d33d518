#include "provider/products/appsec/normalize.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace tivrak::provider::products::appsec {

namespace {

constexpr int kMaxDepth = 10000;

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  Result<JSONNode> Document() {
    SkipSpace();
    if (pos_ >= s_.size()) return End();
    JSONNode n;
    TIVRAK_RETURN_IF_ERROR(Value(n, 0));
    return n;
  }

 private:
  static Error End() { return Error::New("unexpected end of JSON input"); }
  Error Invalid(std::string_view looking) const {
    if (pos_ >= s_.size()) return End();
    const char c = s_[pos_];
    const std::string shown = c == '\'' ? "'\\''" : c == '"' ? "'\"'" : fmt::format("'{}'", c);
    return Errorf("invalid character {} {}", shown, looking);
  }

  void SkipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
      ++pos_;
  }
  bool Eat(char c) {
    SkipSpace();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  Status Value(JSONNode& n, int depth) {
    if (depth > kMaxDepth) return Error::New("exceeded max depth");
    SkipSpace();
    if (pos_ >= s_.size()) return End();
    const char c = s_[pos_];
    switch (c) {
      case '{':
        return Object(n, depth);
      case '[':
        return Array(n, depth);
      case '"':
        n.kind = JSONNode::Kind::kString;
        return String(n.text);
      case 't':
        n.kind = JSONNode::Kind::kBool;
        n.b = true;
        return Word("true");
      case 'f':
        n.kind = JSONNode::Kind::kBool;
        return Word("false");
      case 'n':
        n.kind = JSONNode::Kind::kNull;
        return Word("null");
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return Number(n);
        return Invalid("looking for beginning of value");
    }
  }

  Status Word(std::string_view w) {
    for (char expected : w) {
      if (pos_ >= s_.size()) return End();
      if (s_[pos_] != expected) return Invalid(fmt::format("in literal {} (expecting '{}')", w, expected));
      ++pos_;
    }
    return Ok();
  }

  Status Digits(bool* any) {
    *any = false;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
      ++pos_;
      *any = true;
    }
    return Ok();
  }

  Status Number(JSONNode& n) {
    const size_t start = pos_;
    if (s_[pos_] == '-') ++pos_;
    if (pos_ >= s_.size()) return End();
    bool any = false;
    if (s_[pos_] == '0') {
      ++pos_;
    } else if (s_[pos_] >= '1' && s_[pos_] <= '9') {
      (void)Digits(&any);
    } else {
      return Invalid("in numeric literal");
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      (void)Digits(&any);
      if (!any) return pos_ >= s_.size() ? End() : Invalid("after decimal point in numeric literal");
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      (void)Digits(&any);
      if (!any) return pos_ >= s_.size() ? End() : Invalid("in exponent of numeric literal");
    }
    n.kind = JSONNode::Kind::kNumber;
    n.text = std::string(s_.substr(start, pos_ - start));
    return Ok();
  }

  static void PutRune(std::string& out, uint32_t r) {
    if (r < 0x80) {
      out += static_cast<char>(r);
    } else if (r < 0x800) {
      out += static_cast<char>(0xC0 | (r >> 6));
      out += static_cast<char>(0x80 | (r & 0x3F));
    } else if (r < 0x10000) {
      out += static_cast<char>(0xE0 | (r >> 12));
      out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (r & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (r >> 18));
      out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (r & 0x3F));
    }
  }

  bool Hex4(uint32_t* out) {
    if (pos_ + 4 > s_.size()) return false;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_ + i];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= c - '0';
      else if (c >= 'a' && c <= 'f')
        v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        v |= c - 'A' + 10;
      else
        return false;
    }
    pos_ += 4;
    *out = v;
    return true;
  }

  // The length of a valid UTF-8 sequence at pos_, or 0.
  size_t Utf8Length() const {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s_[pos_ + i]); };
    const unsigned char c = b(0);
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || pos_ + n > s_.size()) return 0;
    for (size_t i = 1; i < n; ++i) {
      if ((b(i) & 0xC0) != 0x80) return 0;
    }
    if (n == 3 && ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90))) return 0;
    return n;
  }

  Status String(std::string& out) {
    ++pos_;  // opening quote
    while (true) {
      if (pos_ >= s_.size()) return End();
      const unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return Ok();
      }
      if (c < 0x20) return Invalid("in string literal");
      if (c == '\\') {
        ++pos_;
        if (pos_ >= s_.size()) return End();
        const char e = s_[pos_++];
        switch (e) {
          case '"':
            out += '"';
            break;
          case '\\':
            out += '\\';
            break;
          case '/':
            out += '/';
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          case 'u': {
            uint32_t r = 0;
            if (!Hex4(&r)) return Invalid("in \\u hexadecimal character escape");
            if (r >= 0xD800 && r < 0xDC00) {
              uint32_t low = 0;
              const size_t back = pos_;
              if (pos_ + 1 < s_.size() && s_[pos_] == '\\' && s_[pos_ + 1] == 'u') {
                pos_ += 2;
                if (Hex4(&low) && low >= 0xDC00 && low < 0xE000) {
                  PutRune(out, 0x10000 + ((r - 0xD800) << 10) + (low - 0xDC00));
                  break;
                }
              }
              pos_ = back;
              r = 0xFFFD;
            } else if (r >= 0xDC00 && r < 0xE000) {
              r = 0xFFFD;
            }
            PutRune(out, r);
            break;
          }
          default:
            --pos_;
            return Invalid("in string escape code");
        }
        continue;
      }
      if (c < 0x80) {
        out += static_cast<char>(c);
        ++pos_;
        continue;
      }
      if (size_t n = Utf8Length(); n > 0) {
        out.append(s_.substr(pos_, n));
        pos_ += n;
      } else {
        PutRune(out, 0xFFFD);
        ++pos_;
      }
    }
  }

  Status Array(JSONNode& n, int depth) {
    n.kind = JSONNode::Kind::kArray;
    ++pos_;
    if (Eat(']')) return Ok();
    while (true) {
      n.array.emplace_back();
      TIVRAK_RETURN_IF_ERROR(Value(n.array.back(), depth + 1));
      if (Eat(',')) continue;
      if (Eat(']')) return Ok();
      return Invalid("after array element");
    }
  }

  Status Object(JSONNode& n, int depth) {
    n.kind = JSONNode::Kind::kObject;
    ++pos_;
    if (Eat('}')) return Ok();
    while (true) {
      SkipSpace();
      if (pos_ >= s_.size()) return End();
      if (s_[pos_] != '"') return Invalid("looking for beginning of object key string");
      std::string key;
      TIVRAK_RETURN_IF_ERROR(String(key));
      if (!Eat(':')) return Invalid("after object key");
      JSONNode v;
      TIVRAK_RETURN_IF_ERROR(Value(v, depth + 1));
      auto it = std::lower_bound(n.object.begin(), n.object.end(), key,
                                 [](const auto& e, const std::string& k) { return e.first < k; });
      if (it != n.object.end() && it->first == key) {
        it->second = std::move(v);
      } else {
        n.object.insert(it, {std::move(key), std::move(v)});
      }
      if (Eat(',')) continue;
      if (Eat('}')) return Ok();
      return Invalid("after object key:value pair");
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
};

void WriteString(std::string_view s, bool escape_html, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\b':
        out += "\\b";
        continue;
      case '\f':
        out += "\\f";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    if (c < 0x20 || (escape_html && (c == '<' || c == '>' || c == '&'))) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      continue;
    }
    // U+2028 and U+2029 break JavaScript parsers; they are always escaped.
    if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(s[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
      continue;
    }
    out += static_cast<char>(c);
  }
  out += '"';
}

void Write(const JSONNode& n, bool escape_html, std::string& out) {
  switch (n.kind) {
    case JSONNode::Kind::kNull:
      out += "null";
      return;
    case JSONNode::Kind::kBool:
      out += n.b ? "true" : "false";
      return;
    case JSONNode::Kind::kNumber:
      out += n.text;
      return;
    case JSONNode::Kind::kString:
      WriteString(n.text, escape_html, out);
      return;
    case JSONNode::Kind::kArray:
      out += '[';
      for (size_t i = 0; i < n.array.size(); ++i) {
        if (i) out += ',';
        Write(n.array[i], escape_html, out);
      }
      out += ']';
      return;
    case JSONNode::Kind::kObject:
      out += '{';
      for (size_t i = 0; i < n.object.size(); ++i) {
        if (i) out += ',';
        WriteString(n.object[i].first, escape_html, out);
        out += ':';
        Write(n.object[i].second, escape_html, out);
      }
      out += '}';
      return;
  }
}

bool EqualAsDoubles(const JSONNode& a, const JSONNode& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case JSONNode::Kind::kNull:
      return true;
    case JSONNode::Kind::kBool:
      return a.b == b.b;
    case JSONNode::Kind::kNumber:
      return std::strtod(a.text.c_str(), nullptr) == std::strtod(b.text.c_str(), nullptr);
    case JSONNode::Kind::kString:
      return a.text == b.text;
    case JSONNode::Kind::kArray:
      return std::equal(a.array.begin(), a.array.end(), b.array.begin(), b.array.end(), EqualAsDoubles);
    case JSONNode::Kind::kObject:
      return std::equal(a.object.begin(), a.object.end(), b.object.begin(), b.object.end(),
                        [](const auto& x, const auto& y) {
                          return x.first == y.first && EqualAsDoubles(x.second, y.second);
                        });
  }
  return false;
}

}  // namespace

const JSONNode* JSONNode::Find(std::string_view key) const {
  for (const auto& [k, v] : object) {
    if (k == key) return &v;
  }
  return nullptr;
}

std::string JSONNode::Write(bool escape_html) const {
  std::string out;
  appsec::Write(*this, escape_html, out);
  return out;
}

Result<JSONNode> ParseJSON(std::string_view text) { return Parser(text).Document(); }

Status CheckKnownMembers(const JSONNode& node, const json::Codec& codec) {
  if (codec.record != nullptr) {
    if (node.kind != JSONNode::Kind::kObject) return Ok();  // the decoder reports the kind
    const json::RecordType& record = *codec.record();
    for (const auto& [key, member] : node.object) {
      const json::RecordType::Field* field = record.Find(key);
      if (field == nullptr) return Errorf("json: unknown field \"{}\"", key);
      TIVRAK_RETURN_IF_ERROR(CheckKnownMembers(member, *field->codec));
    }
    return Ok();
  }
  if (codec.inner == nullptr) return Ok();
  const std::string_view name = codec.name;
  if (name.starts_with("[]")) {
    if (node.kind != JSONNode::Kind::kArray) return Ok();
    for (const JSONNode& e : node.array) TIVRAK_RETURN_IF_ERROR(CheckKnownMembers(e, *codec.inner));
    return Ok();
  }
  if (name.starts_with("map[")) {
    if (node.kind != JSONNode::Kind::kObject) return Ok();
    for (const auto& [key, member] : node.object) TIVRAK_RETURN_IF_ERROR(CheckKnownMembers(member, *codec.inner));
    return Ok();
  }
  return CheckKnownMembers(node, *codec.inner);  // an optional value
}

Result<std::string> NormalizeJSON(std::string_view text) {
  TIVRAK_ASSIGN_OR_RETURN(JSONNode n, ParseJSON(text));
  return n.Write();
}

bool JSONBytesEqual(std::string_view a, std::string_view b) {
  // Both must be exactly one JSON value each, as compacting them would require.
  if (!json::Valid(a).ok() || !json::Valid(b).ok()) return false;
  Result<JSONNode> x = ParseJSON(a);
  Result<JSONNode> y = ParseJSON(b);
  return x.ok() && y.ok() && EqualAsDoubles(*x, *y);
}

}  // namespace tivrak::provider::products::appsec
