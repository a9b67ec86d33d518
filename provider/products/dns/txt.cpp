/*
 * Normalizes TXT record data by taking it apart and writing it again. PreEscape turns the input
 * into plain ASCII, Tokenizer cuts it into strings with their escapes kept, Unescape resolves each
 * string to bytes and checks its length, and Quoted writes the bytes in the one canonical form.
 * NormalizeOnce runs these steps in that order; NormalizeTarget runs it on the target as written
 * and, if that fails, on the target quoted as a single literal. Tokenizer carries its quoting
 * state from one call to the next, so one object must read a whole target from start to end.
 */
#include "provider/products/dns/txt.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

#include "base/text.h"

namespace tivrak::provider::products::dns {

namespace {

// GetChar gives bytes as 0 to 255, so -1 can never be mistaken for one.
constexpr int kEnd = -1;

// One UTF-8 character at `s[i]`: its code point (65533 for a byte that starts no valid sequence)
// and its length.
std::pair<uint32_t, size_t> DecodeRune(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return {c, 1};
  const auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
    // The size test comes first, so a sequence cut off by the end of the text counts as invalid
    // and is not read past.
    return k < s.size() && b(k) >= lo && b(k) <= hi;
  };
  // Lead bytes C0 and C1 are left out because they could only encode, in two bytes, characters
  // that fit in one.
  if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) return {((c & 0x1Fu) << 6) | (b(i + 1) & 0x3Fu), 2};
  if (c >= 0xE0 && c <= 0xEF) {
    // The second byte's range is narrower after two lead bytes: E0 needs A0 or more, which keeps
    // out overlong forms, and ED allows 9F at most, which keeps out surrogates.
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    if (cont(i + 1, lo, hi) && cont(i + 2)) {
      return {((c & 0x0Fu) << 12) | ((b(i + 1) & 0x3Fu) << 6) | (b(i + 2) & 0x3Fu), 3};
    }
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // F0 needs 90 or more against overlong forms, and F4 allows 8F at most, so that no code point
    // passes 10FFFF.
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    if (cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3)) {
      return {
          ((c & 0x07u) << 18) | ((b(i + 1) & 0x3Fu) << 12) | ((b(i + 2) & 0x3Fu) << 6) | (b(i + 3) & 0x3Fu),
          4};
    }
  }
  // The length is 1, so decoding goes on at the very next byte and the loop in PreEscape always
  // moves forward.
  return {65533, 1};
}

// Every character outside 32..127 as a backslash and its decimal code point, so that control
// characters never reach the tokenizer.
std::string PreEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto [cp, len] = DecodeRune(s, i);
    // 127 passes unescaped here; Quoted writes it as \127 in the end.
    if (cp >= 32 && cp <= 127) {
      out += static_cast<char>(cp);
    } else {
      // At least three digits, as Unescape needs them: a line feed becomes \010, and the two bytes
      // C3 A9 become the single escape \233.
      out += fmt::format("\\{:03d}", cp);
    }
    i += len;
  }
  return out;
}

// Reads the character strings of one text: bare words and quoted strings, escapes kept.
class Tokenizer {
 public:
  explicit Tokenizer(std::string input) : input_(std::move(input)) {}

  // The next string's text, nullopt at the end of the input.
  Result<std::optional<std::string>> Next() {
    // Does nothing when the call before stopped in front of a closing quote, because quoting_ is
    // then still true.
    SkipWhitespace();
    std::string buf;
    // Tells an empty quoted string from no string at all: "" must give one empty string, not the
    // end of the input.
    bool quoted_token = false;
    for (;;) {
      const int c = GetChar();
      if (c == kEnd) {
        if (quoting_) return Error::New("EOF in quoted string");
        if (!buf.empty() || quoted_token) return std::optional<std::string>(std::move(buf));
        return std::optional<std::string>();
      }
      if (!IsDelimiter(c)) {
        if (c == '\\') {
          // The character after a backslash is taken unseen, so an escaped quote, blank or
          // parenthesis never ends a string. The backslash stays in the text for Unescape to
          // resolve.
          const int next = GetChar();
          if (next == kEnd) return Error::New("unterminated escape sequence");
          buf += '\\';
          buf += static_cast<char>(next);
        } else {
          buf += static_cast<char>(c);
        }
        continue;
      }
      if (!buf.empty() || quoted_token) {
        // The delimiter is put back for the next call. For "a" the first call returns a in front
        // of the closing quote with quoting_ still true; the next call reads that quote, turns
        // quoting_ off, skips the blanks and goes on to the following string.
        UngetChar();
        return std::optional<std::string>(std::move(buf));
      }
      switch (c) {
        case '(':
          ++depth_;
          SkipWhitespace();
          break;
        case ')':
          if (depth_ == 0) return Error::New("invalid close parenthesis");
          --depth_;
          SkipWhitespace();
          break;
        case '"':
          quoting_ = !quoting_;
          if (quoting_) {
            quoted_token = true;
          } else {
            SkipWhitespace();
          }
          break;
        default:  // a blank outside quotes cannot reach here: SkipWhitespace took it
          return Error::New("Illegal state");
      }
    }
  }

 private:
  // While quoting only the closing quote ends a string.
  bool IsDelimiter(int c) const {
    // Blanks and parentheses inside quotes are text, which is why "a b" stays one string while a b
    // gives two.
    if (quoting_) return c == '"';
    return c == ' ' || c == '\t' || c == '(' || c == ')' || c == '"';
  }
  int GetChar() { return pos_ < input_.size() ? static_cast<unsigned char>(input_[pos_++]) : kEnd; }
  void UngetChar() { --pos_; }
  void SkipWhitespace() {
    if (quoting_) return;
    while (pos_ < input_.size() && (input_[pos_] == ' ' || input_[pos_] == '\t')) ++pos_;
  }

  std::string input_;
  size_t pos_ = 0;
  int depth_ = 0;
  bool quoting_ = false;
};

// One string's text with its escapes resolved: \X is X, \DDD the byte DDD.
Result<std::string> Unescape(std::string_view text) {
  // The limit counts bytes after the escapes are resolved: \065 counts as one, not as four.
  constexpr size_t kMax = 255;
  const Error too_long = Error::New("text string longer than 255 characters");
  if (text.find('\\') == std::string_view::npos) {
    if (text.size() > kMax) return too_long;
    return std::string(text);
  }
  std::string out;
  bool escaping = false;
  int digits = 0, value = 0;
  for (char ch : text) {
    if (!escaping) {
      if (ch == '\\') {
        escaping = true;
        digits = value = 0;
      } else {
        out += ch;
      }
      continue;
    }
    if (ch < '0' || ch > '9') {
      // A decimal escape has exactly three digits, so \1a is refused, while \a is simply a.
      if (digits > 0) return Error::New("bad escape");
      out += ch;
      escaping = false;
      continue;
    }
    value = value * 10 + (ch - '0');
    // Checked after each digit: \256 goes 2, 25, 256 and is refused, since it names no byte.
    if (value > 255) return Error::New("bad escape");
    if (++digits == 3) {
      out += static_cast<char>(value);
      escaping = false;
    }
  }
  // The text ended inside a decimal escape, as in x\1.
  if (escaping && (digits == 1 || digits == 2)) return Error::New("bad escape");
  if (out.size() > kMax) return too_long;
  return out;
}

std::string Quoted(std::string_view bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 32 && b <= 126) {
      // A quote or a backslash would otherwise end the string or start an escape when the result
      // is read again.
      if (ch == '"' || ch == '\\') out += '\\';
      out += ch;
    } else {
      out += fmt::format("\\{:03d}", b);
    }
  }
  return out + "\"";
}

Result<std::string> NormalizeOnce(std::string_view target) {
  Tokenizer tokens(PreEscape(target));
  std::vector<std::string> strings;
  for (;;) {
    TIVRAK_ASSIGN_OR_RETURN(std::optional<std::string> text, tokens.Next());
    if (!text) break;
    Result<std::string> bytes = Unescape(*text);
    // Only errors from Unescape get this prefix; those of the tokenizer itself pass through as
    // they are.
    if (!bytes.ok()) return Errorf("tokenizer exception: {}", Text{bytes.error()});
    strings.push_back(Quoted(*bytes));
  }
  // An empty or blank target still gives one string, the empty one.
  if (strings.empty()) return std::string("\"\"");
  return Join(strings, " ");
}

}  // namespace

Result<std::string> NormalizeTarget(std::string_view target) {
  if (Result<std::string> once = NormalizeOnce(target); once.ok()) return once;
  // The first error is dropped. For abc"def the first reading ends inside an open quote; quoted as
  // a literal it becomes "abc\"def" and reads as one string. If this reading fails as well, its
  // error is the one reported.
  Result<std::string> literal = NormalizeOnce(Quote(target));
  if (literal.ok()) return literal;
  return Errorf("normalizing txt record target '{}' failed: {}", target, literal.error());
}

}  // namespace tivrak::provider::products::dns
