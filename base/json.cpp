/*
 * Writes, checks and reads JSON for C++ values described by Codec tables of function pointers.
 * Encoding runs a codec over a Writer, which gathers text and the first error. Decoding makes two
 * passes: Checker proves the whole text well formed, then Decoder walks it with few bounds checks
 * of its own, so it must not be given unchecked text. Container codecs call their inner codec, and
 * record codecs go through a RecordType's field list. Any holds free-form values as a tree and has
 * its own recursive reader and writer behind the same codec interface.
 */
#include "base/json.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <variant>

#include "base/json_depth.h"
#include "base/text.h"
#include "base/utf8.h"

namespace tivrak::json {

// ---- writer ----

class Writer {
 public:
  // After a failure this still grows, often with a null as placeholder; MarshalWith discards it
  // when err is set.
  std::string out;
  std::optional<Error> err;
  // Keeps the first error. Encoding carries on after a failure, so later errors would otherwise
  // hide the one that came first.
  void Fail(Error e) {
    if (!err) err = std::move(e);
  }
};

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Width of a valid UTF-8 sequence at s[i], or 0.
size_t Utf8Width(std::string_view s, size_t i, uint32_t& r) {
  // Does no bounds check. The caller must pass i below s.size(), and cont tests k < n before it
  // reads a later byte.
  auto b = [&](size_t k) { return static_cast<uint8_t>(s[i + k]); };
  uint8_t c = b(0);
  size_t n = s.size() - i;
  auto cont = [&](size_t k) { return k < n && (b(k) & 0xc0) == 0x80; };
  if (c < 0x80) {
    r = c;
    return 1;
  }
  // Lead bytes 0xc0 and 0xc1 are left out because they could only spell ASCII in two bytes.
  // Example: C3 A9 gives (3 << 6) | 0x29 = 0xe9.
  if (c >= 0xc2 && c <= 0xdf && cont(1)) {
    r = ((c & 0x1f) << 6) | (b(1) & 0x3f);
    return 2;
  }
  if (c >= 0xe0 && c <= 0xef && cont(1) && cont(2)) {
    r = ((c & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
    // Refuses values that fit in two bytes and the surrogate range. r has been written by now, so
    // callers must look at the width before they use r.
    if (r < 0x800 || (r >= 0xd800 && r <= 0xdfff)) return 0;
    return 3;
  }
  if (c >= 0xf0 && c <= 0xf4 && cont(1) && cont(2) && cont(3)) {
    r = ((c & 0x07) << 18) | ((b(1) & 0x3f) << 12) | ((b(2) & 0x3f) << 6) | (b(3) & 0x3f);
    // Below 0x10000 a shorter form exists, and above 0x10ffff there is no Unicode code point.
    if (r < 0x10000 || r > 0x10ffff) return 0;
    return 4;
  }
  return 0;
}

void WriteString(std::string& out, std::string_view s) {
  out += '"';
  size_t start = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      // The characters <, > and & are escaped too, so the text can stand inside HTML without being
      // read as markup.
      if (c >= 0x20 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&') {
        ++i;
        continue;
      }
      out.append(s, start, i - start);
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xf];
      }
      start = ++i;
      continue;
    }
    uint32_t r = 0;
    size_t w = Utf8Width(s, i, r);
    if (w == 0) {
      out.append(s, start, i - start);
      // Replaces one bad byte and goes on with the next, so a broken sequence of three bytes may
      // give up to three replacement escapes.
      out += "\\ufffd";
      start = ++i;
      continue;
    }
    // These two separators are legal in JSON strings but were line ends in older JavaScript, so
    // they are written as escapes.
    if (r == 0x2028 || r == 0x2029) {
      out.append(s, start, i - start);
      out += r == 0x2028 ? "\\u2028" : "\\u2029";
      start = i + w;
    }
    i += w;
  }
  out.append(s, start, s.size() - start);
  out += '"';
}

// Chooses plain notation for zero and for sizes from 1e-6 up to but not including 1e21, and
// exponent notation outside that range. NaN and infinity have no JSON form: they record an error
// and leave a null in the output.
void WriteFloat(Writer& w, double v, int bits) {
  if (std::isnan(v) || std::isinf(v)) {
    w.Fail(Error::New("json: unsupported value: " + FormatFloat(v, 'g', bits)));
    w.out += "null";
    return;
  }
  double a = std::fabs(v);
  char fmt = 'f';
  if (a != 0) {
    // A 32-bit value is compared as float. Widened to double, 1e-6f is slightly less than 1e-6 and
    // would wrongly switch to exponent notation.
    if (bits == 64 ? (a < 1e-6 || a >= 1e21)
                   : (static_cast<float>(a) < 1e-6f || static_cast<float>(a) >= 1e21f)) {
      fmt = 'e';
    }
  }
  std::string text = FormatFloat(v, fmt, bits);
  if (fmt == 'e') {
    // e-07 -> e-7
    size_t n = text.size();
    // Looks for a negative exponent of two digits that starts with 0. In 1e-07 the 0 at index 3 is
    // erased, giving 1e-7, while e-10 stays as it is.
    if (n >= 4 && text[n - 4] == 'e' && text[n - 3] == '-' && text[n - 2] == '0') text.erase(n - 2, 1);
  }
  w.out += text;
}

// ---- syntax check ----

std::string QuoteChar(char c) {
  // The two quote characters are handled apart because Quote works with double quotes: inside
  // single quotes ' needs a backslash and " does not.
  if (c == '\'') return "'\\''";
  if (c == '"') return "'\"'";
  std::string q = Quote(std::string_view(&c, 1));
  return "'" + q.substr(1, q.size() - 2) + "'";
}

// A recursive descent over the grammar that builds no values. The parsing methods return false
// once err_ is set, and callers pass that false straight up, so the first error stops the check.
// Make a new Checker for each text, since position and depth are not reset.
class Checker {
 public:
  explicit Checker(std::string_view s) : s_(s) {}

  std::optional<Error> Run() {
    if (auto err = RunFirst()) return err;
    SkipWs();
    // Text after the value is an error here: for "1 2" the message names '2' after top-level
    // value. RunFirst leaves such a rest alone.
    if (pos_ < s_.size()) return Fail(s_[pos_], "after top-level value");
    return std::nullopt;
  }
  // Checks the first value only; end() is where it ends.
  std::optional<Error> RunFirst() {
    SkipWs();
    if (!Value("looking for beginning of value")) return err_;
    return std::nullopt;
  }
  size_t end() const { return pos_; }

 private:
  // Returns the error, not false, so that Run can return it directly; the bool methods call it and
  // then return false themselves.
  Error Fail(char c, std::string_view context) {
    err_ = Error::New(fmt::format("invalid character {} {}", QuoteChar(c), context));
    return *err_;
  }
  bool Eof() {
    err_ = Error::New("unexpected end of JSON input");
    return false;
  }
  bool Deep() {
    err_ = TooDeep();
    return false;
  }
  void SkipWs() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
      ++pos_;
  }
  // Expects white space to be skipped already. The first character alone decides the kind of
  // value, and the context text is used in the message when no value can start with it.
  bool Value(std::string_view context) {
    if (pos_ >= s_.size()) return Eof();
    char c = s_[pos_];
    switch (c) {
      case '{':
        return Object();
      case '[':
        return Array();
      case '"':
        return String();
      case 't':
        return Literal("true");
      case 'f':
        return Literal("false");
      case 'n':
        return Literal("null");
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return Number();
        Fail(c, context);
        return false;
    }
  }
  // Compares byte by byte so that the message can name the exact spot: for "trux" it reports 'x'
  // in literal true (expecting 'e').
  bool Literal(std::string_view word) {
    for (size_t i = 0; i < word.size(); ++i, ++pos_) {
      if (pos_ >= s_.size()) return Eof();
      if (s_[pos_] != word[i]) {
        Fail(s_[pos_], fmt::format("in literal {} (expecting {})", word, QuoteChar(word[i])));
        return false;
      }
    }
    return true;
  }
  // May match nothing and then leaves pos_ where it was. The callers rely on that to report the
  // character that should have been a digit.
  bool Digits() {
    size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }
  // Accepts the longest number and leaves whatever follows to the caller. A leading zero ends the
  // integer part, so "012" is read as 0 and the 1 is then refused as an unexpected character.
  bool Number() {
    if (s_[pos_] == '-') {
      ++pos_;
      if (pos_ >= s_.size()) return Eof();
      if (!(s_[pos_] >= '0' && s_[pos_] <= '9')) {
        Fail(s_[pos_], "in numeric literal");
        return false;
      }
    }
    if (s_[pos_] == '0') {
      ++pos_;
    } else {
      Digits();
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      // Separates text that ends after the point from text with a wrong character there; it also
      // makes s_[pos_] valid in the message below.
      if (pos_ >= s_.size()) return Eof();
      if (!Digits()) {
        Fail(s_[pos_], "after decimal point in numeric literal");
        return false;
      }
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (pos_ >= s_.size()) return Eof();
      if (!Digits()) {
        Fail(s_[pos_], "in exponent of numeric literal");
        return false;
      }
    }
    return true;
  }
  // Starts on the opening quote and ends just past the closing one; object keys use it as well.
  // Bytes from 0x80 up and lone surrogate escapes pass, because the Decoder turns bad ones into
  // U+FFFD.
  bool String() {
    ++pos_;
    while (true) {
      if (pos_ >= s_.size()) return Eof();
      unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) {
        Fail(static_cast<char>(c), "in string literal");
        return false;
      }
      if (c == '\\') {
        ++pos_;
        if (pos_ >= s_.size()) return Eof();
        char e = s_[pos_];
        if (e == 'u') {
          ++pos_;
          for (int i = 0; i < 4; ++i, ++pos_) {
            if (pos_ >= s_.size()) return Eof();
            if (!std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
              Fail(s_[pos_], "in \\u hexadecimal character escape");
              return false;
            }
          }
          // pos_ is already past the four digits, so the shared step at the end of the loop must
          // not run.
          continue;
        }
        // Other escapes are one character long, and the step at the loop's end moves past it.
        if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          Fail(e, "in string escape code");
          return false;
        }
      }
      ++pos_;
    }
  }
  bool Object() {
    // Bounds the recursion of Value, and with it the nesting that the recursive readers meet
    // later. The count goes down again when an object or array closes, so siblings do not add up.
    if (++depth_ > kMaxDepth) return Deep();
    ++pos_;
    SkipWs();
    if (pos_ >= s_.size()) return Eof();
    if (s_[pos_] == '}') {
      ++pos_;
      --depth_;
      return true;
    }
    while (true) {
      SkipWs();
      if (pos_ >= s_.size()) return Eof();
      // After a comma the loop comes back here, so a trailing comma as in {"a":1,} is refused: the
      // '}' is not the start of a key.
      if (s_[pos_] != '"') {
        Fail(s_[pos_], "looking for beginning of object key string");
        return false;
      }
      if (!String()) return false;
      SkipWs();
      if (pos_ >= s_.size()) return Eof();
      if (s_[pos_] != ':') {
        Fail(s_[pos_], "after object key");
        return false;
      }
      ++pos_;
      SkipWs();
      if (!Value("looking for beginning of value")) return false;
      SkipWs();
      if (pos_ >= s_.size()) return Eof();
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == '}') {
        ++pos_;
        --depth_;
        return true;
      }
      Fail(s_[pos_], "after object key:value pair");
      return false;
    }
  }
  bool Array() {
    if (++depth_ > kMaxDepth) return Deep();
    ++pos_;
    SkipWs();
    if (pos_ >= s_.size()) return Eof();
    if (s_[pos_] == ']') {
      ++pos_;
      --depth_;
      return true;
    }
    while (true) {
      SkipWs();
      // The closing bracket is not looked for after a comma, so [1,] fails here with ']' looking
      // for beginning of value.
      if (!Value("looking for beginning of value")) return false;
      SkipWs();
      if (pos_ >= s_.size()) return Eof();
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == ']') {
        ++pos_;
        --depth_;
        return true;
      }
      Fail(s_[pos_], "after array element");
      return false;
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  int depth_ = 0;
  std::optional<Error> err_;
};

bool IsWs(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Copies valid JSON without white space, escaping <, >, & and U+2028/U+2029 as the encoder does.
void AppendCompact(std::string& out, std::string_view s) {
  bool in_string = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (!in_string && IsWs(c)) continue;
    // No test of in_string is needed, since valid JSON has these characters only inside strings.
    if (c == '<' || c == '>' || c == '&') {
      out += "\\u00";
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[c & 0xf];
      continue;
    }
    // The bytes E2 80 A8 and E2 80 A9 are U+2028 and U+2029 in UTF-8. Both remaining bytes are
    // skipped together with the first.
    if (c == '\xE2' && i + 2 < s.size() && s[i + 1] == '\x80' && (s[i + 2] == '\xA8' || s[i + 2] == '\xA9')) {
      out += s[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
      continue;
    }
    out += c;
    // The character after a backslash is copied along with it. Otherwise the quote in \" would
    // flip in_string and white space in the rest of the string would be lost.
    if (in_string && c == '\\') {
      out += s[++i];
      continue;
    }
    if (c == '"') in_string = !in_string;
  }
}

}  // namespace

// ---- decoder (runs on text that passed the syntax check) ----

class Decoder {
 public:
  // Keeps a view, not a copy: the text must outlive the Decoder and any view that Skip or Number
  // returns.
  explicit Decoder(std::string_view s) : s_(s) {}

  // Moves past white space and reads without a bounds check, so call it only where a value or a
  // closing bracket must follow.
  char Peek() {
    SkipWs();
    return s_[pos_];
  }
  // Consumes the null when there is one and moves no further than the white space otherwise, so
  // codecs can try it first and go on to Peek.
  bool Null() {
    if (Peek() == 'n') {
      pos_ += 4;
      return true;
    }
    return false;
  }
  // Returns the value's source text without the white space around it; inner spacing and escapes
  // stay as written.
  std::string_view Skip() {
    SkipWs();
    size_t start = pos_;
    SkipValue();
    return s_.substr(start, pos_ - start);
  }
  // Reads from the opening quote past the closing one and returns the text with escapes resolved.
  // Because the syntax was checked, a closing quote and complete escapes are certain to follow.
  std::string String() {
    SkipWs();
    ++pos_;
    std::string out;
    while (true) {
      char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c == '\\') {
        char e = s_[pos_ + 1];
        pos_ += 2;
        switch (e) {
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
            uint32_t r = Hex4(pos_);
            pos_ += 4;
            if (r >= 0xd800 && r < 0xdc00) {
              // A high surrogate needs its low half; a lone half becomes U+FFFD.
              if (s_.substr(pos_, 2) == "\\u") {
                uint32_t lo = Hex4(pos_ + 2);
                if (lo >= 0xdc00 && lo < 0xe000) {
                  r = 0x10000 + ((r - 0xd800) << 10) + (lo - 0xdc00);
                  pos_ += 6;
                } else {
                  // The second escape is not consumed, so the next turn of the loop reads it as a
                  // character of its own.
                  r = 0xfffd;
                }
              } else {
                r = 0xfffd;
              }
            } else if (r >= 0xdc00 && r < 0xe000) {
              r = 0xfffd;
            }
            AppendUtf8(out, r);
            break;
          }
          default:
            // What remains is a quote, a backslash or a slash, and each stands for itself.
            out += e;
        }
        continue;
      }
      if (static_cast<unsigned char>(c) < 0x80) {
        out += c;
        ++pos_;
        continue;
      }
      uint32_t r = 0;
      size_t w = Utf8Width(s_, pos_, r);
      if (w == 0) {
        // The bytes of U+FFFD. One bad byte is replaced at a time, the same rule WriteString
        // follows.
        out += "\xEF\xBF\xBD";
        ++pos_;
      } else {
        out.append(s_, pos_, w);
        pos_ += w;
      }
    }
  }
  // Takes the run of characters that can occur in a number without checking their order, which the
  // syntax check has done. The result is a view into the source text.
  std::string_view Number() {
    SkipWs();
    size_t start = pos_;
    while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '-' ||
                                s_[pos_] == '+' || s_[pos_] == '.' || s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
    }
    return s_.substr(start, pos_ - start);
  }
  // Only valid when the next value is true or false: whatever does not start with t is taken as
  // false and five bytes are skipped.
  bool Bool() {
    bool v = Peek() == 't';
    pos_ += v ? 4 : 5;
    return v;
  }
  // Object iteration: call BeginObject at '{', then NextKey until it returns false.
  void BeginObject() {
    SkipWs();
    ++pos_;
  }
  // Steps over the comma left by the previous pair, then reads a key and its colon. The caller
  // must consume the value before it calls again, by decoding or skipping it, or the next call
  // would take that value for a key.
  bool NextKey(std::string& key) {
    SkipWs();
    if (s_[pos_] == ',') {
      ++pos_;
      SkipWs();
    }
    if (s_[pos_] == '}') {
      ++pos_;
      return false;
    }
    key = String();
    SkipWs();
    ++pos_;  // ':'
    return true;
  }
  void BeginArray() {
    SkipWs();
    ++pos_;
  }
  // Returns true with the cursor before an element, which must be consumed before the next call.
  // The first call finds no comma, and [] gives false at once.
  bool NextElement() {
    SkipWs();
    if (s_[pos_] == ']') {
      ++pos_;
      return false;
    }
    if (s_[pos_] == ',') ++pos_;
    return true;
  }

  // The kind of the value at the cursor, as type errors name it.
  std::string KindHere() {
    switch (Peek()) {
      case '"':
        return "string";
      case '{':
        return "object";
      case '[':
        return "array";
      case 't':
      case 'f':
        return "bool";
      default:
        return "number";
    }
  }
  // Records a type error for the value at the cursor and skips it.
  void Mismatch(const Codec& target, std::string what = "") {
    // The kind has to be taken before Skip, which moves the cursor past the value.
    if (what.empty()) what = KindHere();
    Skip();
    Report(what, target);
  }
  // Builds the message without touching the cursor, so it suits callers that have already consumed
  // the value. The first error is kept while decoding goes on, so later fields may still be
  // filled.
  void Report(const std::string& what, const Codec& target) {
    if (err_) return;
    // Inside a record the message names the innermost record type and the joined path. A map
    // outside any record fills path_ too, but records_ is then empty and the shorter message is
    // used.
    if (!records_.empty() && !path_.empty()) {
      err_ = Error::New(fmt::format("json: cannot unmarshal {} into record field {}.{} of type {}", what,
                                    *records_.back(), Join(path_, "."), TypeName(target)));
    } else {
      err_ =
          Error::New(fmt::format("json: cannot unmarshal {} into value of type {}", what, TypeName(target)));
    }
  }
  void Fail(Error e) {
    if (!err_) err_ = std::move(e);
  }
  std::optional<Error>& err() { return err_; }

  // Keys from the outermost container to the current value. Record and map codecs push before
  // decoding a value and pop after it; lists add nothing.
  std::vector<std::string> path_;
  // Names of the records being decoded, innermost last. The pointers refer to names held by their
  // RecordType.
  std::vector<const std::string*> records_;

 private:
  void SkipWs() {
    while (pos_ < s_.size() && IsWs(s_[pos_])) ++pos_;
  }
  uint32_t Hex4(size_t at) const {
    uint32_t r = 0;
    for (size_t i = at; i < at + 4; ++i) {
      char c = s_[i];
      // Setting bit 0x20 folds upper case to lower, so 'B' and 'b' both give 11. Other characters
      // would give nonsense, hence the need for checked digits.
      r = r * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return r;
  }
  void SkipValue() {
    SkipWs();
    char c = s_[pos_];
    if (c == '"') {
      ++pos_;
      while (s_[pos_] != '"') pos_ += s_[pos_] == '\\' ? 2 : 1;
      ++pos_;
    } else if (c == '{' || c == '[') {
      // One counter serves both kinds of bracket because the text is known to be balanced. Nesting
      // uses no stack here.
      int depth = 0;
      do {
        char d = s_[pos_];
        if (d == '"') {
          // Strings are passed over whole, so a bracket inside one is not counted. The call goes
          // one level deep, and depth is at least 1 when the loop condition is tested.
          SkipValue();
          continue;
        }
        if (d == '{' || d == '[') ++depth;
        if (d == '}' || d == ']') --depth;
        ++pos_;
      } while (depth > 0);
    } else if (c == 't' || c == 'n') {
      pos_ += 4;
    } else if (c == 'f') {
      pos_ += 5;
    } else {
      Number();
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::optional<Error> err_;
};

// ---- record types ----

// ---- free-form values ----

struct Any::Node {
  // In the order of Kind, after kNull.
  std::variant<bool, int64_t, uint64_t, double, std::string, Array, Object> v;
  std::string number_text;  // a decoded number's literal
};

// A null value has no node at all; the other kinds own one.
Any::Any() noexcept = default;
Any::Any(std::nullptr_t) noexcept {}
// Carries bool and both integer kinds in one 64-bit pattern. A negative integer comes through
// unchanged: -1 arrives as all one bits and the cast turns it back into -1. Kinds other than kBool
// and kInt are stored as unsigned.
Any::Any(Kind kind, uint64_t bits) {
  if (kind == Kind::kBool) {
    node_.reset(new Node{bits != 0, {}});
  } else if (kind == Kind::kInt) {
    node_.reset(new Node{static_cast<int64_t>(bits), {}});
  } else {
    node_.reset(new Node{bits, {}});
  }
}
Any::Any(double f) : node_(new Node{f, {}}) {}
Any::Any(const char* s) : node_(new Node{std::string(s), {}}) {}
Any::Any(std::string s) : node_(new Node{std::move(s), {}}) {}
Any::Any(Array elements) : node_(new Node{std::move(elements), {}}) {}
Any::Any(Object members) : node_(new Node{std::move(members), {}}) {}
// Copies the whole tree, including the literal of a decoded number.
Any::Any(const Any& o) : node_(o.node_ ? new Node(*o.node_) : nullptr) {}
Any::Any(Any&& o) noexcept = default;
Any& Any::operator=(const Any& o) {
  // The new node is built before reset frees the old one, so a value may be assigned from one of
  // its own elements.
  if (this != &o) node_.reset(o.node_ ? new Node(*o.node_) : nullptr);
  return *this;
}
Any& Any::operator=(Any&& o) noexcept = default;
// Flat, not recursive: a value may nest as deep as the readers allow.
Any::~Any() {
  // Null and scalar values have no children, so the default destruction of node_ is enough.
  // Children emptied by the loop below also return here.
  if (!node_ || (!std::holds_alternative<Array>(node_->v) && !std::holds_alternative<Object>(node_->v))) return;
  std::vector<std::unique_ptr<Node>> pending;
  pending.push_back(std::move(node_));
  while (!pending.empty()) {
    // The node dies at the end of this turn. By then its children's nodes have moved to pending,
    // so no destructor recurses.
    std::unique_ptr<Node> n = std::move(pending.back());
    pending.pop_back();
    if (auto* a = std::get_if<Array>(&n->v)) {
      for (Any& e : *a) {
        if (e.node_) pending.push_back(std::move(e.node_));
      }
    } else if (auto* o = std::get_if<Object>(&n->v)) {
      for (auto& [k, e] : *o) {
        if (e.node_) pending.push_back(std::move(e.node_));
      }
    }
  }
}

// Requires exactly one value: text after it is an error. Use ParseFirst to accept a rest.
Result<Any> Any::Parse(std::string_view text) {
  Any v;
  TIVRAK_RETURN_IF_ERROR(UnmarshalWith(text, &v, PrimitiveCodec(Primitive::kAny)));
  return v;
}

// Finds where the first value ends, then parses just that part. For "1 2" it yields 1 and ignores
// the 2. The accepted part is checked again inside Parse.
Result<Any> Any::ParseFirst(std::string_view text) {
  Checker check(text);
  if (auto err = check.RunFirst()) return *err;
  return Parse(text.substr(0, check.end()));
}

// Tries integers first and falls back to double when the literal has a point or exponent, or does
// not fit in 64 bits. 18446744073709551616 is one too large for uint64_t, so it is held as a
// double, with the literal kept for exact comparison.
Result<Any> Any::FromNumberText(std::string_view lit) {
  const auto keep = [lit](Any v) {
    v.node_->number_text = std::string(lit);
    return v;
  };
  if (lit.find_first_of(".eE") == std::string_view::npos) {
    if (lit.starts_with('-')) {
      if (auto n = ParseInt(lit, 10, 64); n.ok()) return keep(Any(*n));
    } else if (auto n = ParseUint(lit, 10, 64); n.ok()) {
      return keep(Any(*n));
    }
  }
  TIVRAK_ASSIGN_OR_RETURN(double f, ParseFloat(lit, 64));
  return keep(Any(f));
}

// Empty for a number that was built in code and not read from text. The view points into this
// value's node.
std::string_view Any::NumberText() const { return IsNumber() ? std::string_view(node_->number_text) : ""; }

// Depends on the variant listing its types in the order of Kind: bool has index 0 and therefore
// kind 1. Change both together.
Any::Kind Any::kind() const { return node_ ? static_cast<Kind>(node_->v.index() + 1) : Kind::kNull; }

bool Any::IsNumber() const {
  Kind k = kind();
  return k == Kind::kInt || k == Kind::kUint || k == Kind::kFloat;
}

namespace {
// Converts between the number types and gives zero for the rest. bool needs its own exclusion
// because it counts as arithmetic. A fraction is cut off, so 2.9 read as an integer is 2.
template <typename T, typename V>
T NumberAs(const V& v) {
  return std::visit(
      [](const auto& x) -> T {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_arithmetic_v<X> && !std::is_same_v<X, bool>)
          return static_cast<T>(x);
        else
          return T{};
      },
      v);
}
}  // namespace

bool Any::AsBool() const { return kind() == Kind::kBool && std::get<bool>(node_->v); }
int64_t Any::AsInt() const { return node_ ? NumberAs<int64_t>(node_->v) : 0; }
uint64_t Any::AsUint() const { return node_ ? NumberAs<uint64_t>(node_->v) : 0; }
double Any::AsFloat() const { return node_ ? NumberAs<double>(node_->v) : 0; }

const std::string& Any::AsString() const {
  // A static empty string lets the method return a reference whatever the kind. Elements and
  // Members do the same, so callers can loop without testing the kind first.
  static const std::string kNone;
  return kind() == Kind::kString ? std::get<std::string>(node_->v) : kNone;
}
const Any::Array& Any::Elements() const {
  static const Array kNone;
  return kind() == Kind::kArray ? std::get<Array>(node_->v) : kNone;
}
const Any::Object& Any::Members() const {
  static const Object kNone;
  return kind() == Kind::kObject ? std::get<Object>(node_->v) : kNone;
}

// Returns null both for a missing key and for a value that is not an object. The pointer refers
// into this value and is not owned by the caller.
const Any* Any::Find(std::string_view key) const {
  const Object& m = Members();
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

size_t Any::size() const {
  switch (kind()) {
    case Kind::kArray:
      return Elements().size();
    case Kind::kObject:
      return Members().size();
    // Strings count as 0 here, as do numbers, bools and null.
    default:
      return 0;
  }
}

namespace {

// A number's exact value as sign, significant digits and a power of ten; zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  // The value is digits times ten to this power: 1.50 becomes digits 15 and exponent -1. With no
  // zeros at either end of digits, equal numbers have equal members.
  int64_t exponent = 0;
  bool operator==(const Decimal&) const = default;
};

// `lit` is a valid JSON number (or the shortest form of a double, which is one too).
Decimal DecimalOf(std::string_view lit) {
  Decimal d;
  size_t i = 0;
  if (i < lit.size() && lit[i] == '-') {
    d.negative = true;
    ++i;
  }
  int64_t scale = 0;
  bool point = false;
  for (; i < lit.size() && lit[i] != 'e' && lit[i] != 'E'; ++i) {
    if (lit[i] == '.') {
      point = true;
      continue;
    }
    // Leading zeros are dropped, but those after the point still shift the scale: 0.05 gives
    // digits 5 and scale -2.
    if (d.digits.empty() && lit[i] == '0') {
      if (point) --scale;
      continue;
    }
    d.digits += lit[i];
    if (point) --scale;
  }
  if (i < lit.size()) {
    ++i;
    bool neg = false;
    if (i < lit.size() && (lit[i] == '+' || lit[i] == '-')) neg = lit[i++] == '-';
    int64_t e = 0;
    // Beyond this the value is out of any range a comparison could tell apart anyway.
    constexpr int64_t kCap = int64_t{1} << 50;
    // The clamp also keeps e * 10 from overflowing on a very long exponent.
    for (; i < lit.size(); ++i) e = std::min(kCap, e * 10 + (lit[i] - '0'));
    scale += neg ? -e : e;
  }
  // Moves trailing zeros into the exponent, so 100 and 1e2 both end as digits 1 with exponent 2.
  while (!d.digits.empty() && d.digits.back() == '0') {
    d.digits.pop_back();
    ++scale;
  }
  if (d.digits.empty()) return Decimal{};  // zero, whatever its sign
  d.exponent = scale;
  return d;
}

// Prefers the source literal, because a double would merge numbers such as 9007199254740992.0 and
// 9007199254740993.0. Infinity and NaN have no decimal form and give nullopt.
std::optional<Decimal> ExactValue(const Any& v) {
  if (!v.NumberText().empty()) return DecimalOf(v.NumberText());
  switch (v.kind()) {
    case Any::Kind::kInt:
      return DecimalOf(FormatInt(v.AsInt()));
    case Any::Kind::kUint:
      return DecimalOf(FormatUint(v.AsUint()));
    default:
      if (!std::isfinite(v.AsFloat())) return std::nullopt;
      return DecimalOf(fmt::format("{}", v.AsFloat()));  // the shortest text that reads back as it
  }
}

}  // namespace

bool operator==(const Any& a, const Any& b) {
  using Kind = Any::Kind;
  Kind ka = a.kind(), kb = b.kind();
  // Numbers compare by value across kinds: 1, 1.0 and 10e-1 are equal, and so are 0 and -0.
  if (a.IsNumber() && b.IsNumber()) {
    std::optional<Decimal> x = ExactValue(a), y = ExactValue(b);
    // Reached when one side is infinite or NaN. Floating-point rules then apply, so NaN does not
    // equal itself.
    if (!x || !y) return a.AsFloat() == b.AsFloat();
    return *x == *y;
  }
  if (ka != kb) return false;
  // The kinds are equal here, so testing one side for null covers both before node_ is used.
  // Arrays and objects compare their elements through this same operator.
  return ka == Kind::kNull || a.node_->v == b.node_->v;
}

// Looks for an exact key among the fields first and ignores case only when there is none. With
// fields id and ID, the key ID therefore finds ID, whichever was added first. The pointer refers
// into fields_, so adding fields can invalidate it.
const RecordType::Field* RecordType::Find(std::string_view key) const {
  for (const Field& f : fields_)
    if (f.key == key) return &f;
  for (const Field& f : fields_)
    if (EqualFold(f.key, key)) return &f;
  return nullptr;
}

void RecordType::Add(Field f) {
  // A field hides a deeper one (from an embedded part) with the same key, on both decoding and
  // encoding; between equally deep ones the first stays.
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    if (it->key != f.key) continue;
    // The length of path is the depth of embedding. A key already held at length 1 stays when the
    // same key comes with length 2.
    if (f.path.size() >= it->path.size()) return;
    fields_.erase(it);
    break;
  }
  // A field that replaced a deeper one goes to the end, which also changes its place in the
  // written output.
  fields_.push_back(std::move(f));
}

// Puts step in front of each copied path, so the path starts at the outer record. Every copy
// becomes one level deeper, which is what Add compares.
void RecordType::AddAll(const RecordType& embedded, const Step& step) {
  for (const Field& f : embedded.fields()) {
    Field copy = f;
    copy.path.insert(copy.path.begin(), step);
    Add(std::move(copy));
  }
}

// ---- codecs ----

namespace {

// An unchecked cast: the pointer must really refer to a T. The codec and the value are matched
// when the codec is chosen, not here.
template <typename T>
const T& As(const void* v) {
  return *static_cast<const T*>(v);
}
template <typename T>
T& As(void* v) {
  return *static_cast<T*>(v);
}

template <typename T>
bool EqualAs(const Codec&, const void* a, const void* b) {
  return As<T>(a) == As<T>(b);
}

// A null leaves the target as it was, which is also the rule for the number, bool and time codecs
// below.
void DecodeStringInto(std::string& out, const Codec& self, Decoder& d) {
  if (d.Null()) return;
  if (d.Peek() != '"') return d.Mismatch(self);
  out = d.String();
}

// The functions in a Codec are, in order, encode, decode, empty and equal. The width of T sets the
// bits allowed when parsing, so one template serves all eight integer types.
template <typename T>
Codec IntCodecOf(std::string name) {
  return Codec{
      std::move(name),
      [](const Codec&, const void* v, Writer& w) {
        if constexpr (std::is_signed_v<T>) {
          w.out += FormatInt(As<T>(v));
        } else {
          w.out += FormatUint(As<T>(v));
        }
      },
      [](const Codec& self, void* v, Decoder& d) {
        if (d.Null()) return;
        if (d.Peek() != '-' && !std::isdigit(static_cast<unsigned char>(d.Peek()))) return d.Mismatch(self);
        std::string_view lit = d.Number();
        if constexpr (std::is_signed_v<T>) {
          auto n = ParseInt(lit, 10, static_cast<int>(sizeof(T) * 8));
          // Uses Report and not Mismatch, since Number has already consumed the literal and a
          // second skip would swallow the next part of the text. An int8_t given 300 ends here and
          // keeps its old value.
          if (!n.ok()) return d.Report("number " + std::string(lit), self);
          As<T>(v) = static_cast<T>(*n);
        } else {
          auto n = ParseUint(lit, 10, static_cast<int>(sizeof(T) * 8));
          if (!n.ok()) return d.Report("number " + std::string(lit), self);
          As<T>(v) = static_cast<T>(*n);
        }
      },
      [](const Codec&, const void* v) { return As<T>(v) == 0; },
      &EqualAs<T>,
  };
}

template <typename T>
Codec FloatCodecOf(std::string name) {
  return Codec{
      std::move(name),
      [](const Codec&, const void* v, Writer& w) { WriteFloat(w, As<T>(v), sizeof(T) == 4 ? 32 : 64); },
      [](const Codec& self, void* v, Decoder& d) {
        if (d.Null()) return;
        if (d.Peek() != '-' && !std::isdigit(static_cast<unsigned char>(d.Peek()))) return d.Mismatch(self);
        std::string_view lit = d.Number();
        auto n = ParseFloat(lit, sizeof(T) == 4 ? 32 : 64);
        if (!n.ok()) return d.Report("number " + std::string(lit), self);
        As<T>(v) = static_cast<T>(*n);
      },
      [](const Codec&, const void* v) { return As<T>(v) == 0; },
      &EqualAs<T>,
  };
}

// Recurses once per level of nesting. Numbers are written from the held value, not from the
// literal they were read from.
void WriteAny(Writer& w, const Any& v) {
  switch (v.kind()) {
    case Any::Kind::kNull:
      w.out += "null";
      break;
    case Any::Kind::kBool:
      w.out += v.AsBool() ? "true" : "false";
      break;
    case Any::Kind::kInt:
      w.out += FormatInt(v.AsInt());
      break;
    case Any::Kind::kUint:
      w.out += FormatUint(v.AsUint());
      break;
    case Any::Kind::kFloat:
      WriteFloat(w, v.AsFloat(), 64);
      break;
    case Any::Kind::kString:
      WriteString(w.out, v.AsString());
      break;
    case Any::Kind::kArray: {
      w.out += '[';
      bool first = true;
      for (const Any& e : v.Elements()) {
        if (!first) w.out += ',';
        first = false;
        WriteAny(w, e);
      }
      w.out += ']';
      break;
    }
    case Any::Kind::kObject: {
      w.out += '{';
      bool first = true;
      for (const auto& [key, e] : v.Members()) {
        if (!first) w.out += ',';
        first = false;
        WriteString(w.out, key);
        w.out += ':';
        WriteAny(w, e);
      }
      w.out += '}';
      break;
    }
  }
}

Any ReadAny(Decoder& d);

// The containers and numbers are read apart from ReadAny so that the frames of its recursion,
// one pair per level of nesting, stay small.
[[gnu::noinline]] Any ReadArray(Decoder& d) {
  // Built locally and then moved into the result, so elements are not copied a second time.
  Any::Array arr;
  d.BeginArray();
  while (d.NextElement()) arr.push_back(ReadAny(d));
  return Any(std::move(arr));
}

[[gnu::noinline]] Any ReadObject(Decoder& d) {
  Any::Object obj;
  d.BeginObject();
  // A repeated key overwrites the earlier value: {"a":1,"a":2} gives a = 2.
  std::string key;
  while (d.NextKey(key)) obj[key] = ReadAny(d);
  return Any(std::move(obj));
}

[[gnu::noinline]] Any ReadNumber(Decoder& d) {
  std::string_view lit = d.Number();
  Result<Any> n = Any::FromNumberText(lit);
  if (!n.ok()) {
    // The literal is already consumed, so the error is recorded and a null stands in while
    // decoding goes on.
    d.Report("number " + std::string(lit), PrimitiveCodec(Primitive::kAny));
    return Any();
  }
  return std::move(*n);
}

[[gnu::noinline]] Any ReadScalar(Decoder& d, char c) {
  if (c == 'n') {
    // Called for its effect on the cursor; the result is known from c.
    d.Null();
    return Any();
  }
  if (c == '"') return Any(d.String());
  return Any(d.Bool());
}

// Decodes a free-form value the way a generic decoder does: objects to maps, numbers to
// integers when they are whole and fit, floats otherwise.
Any ReadAny(Decoder& d) {
  switch (const char c = d.Peek()) {
    case 'n':
    case 't':
    case 'f':
    case '"':
      return ReadScalar(d, c);
    case '[':
      return ReadArray(d);
    case '{':
      return ReadObject(d);
    default:
      return ReadNumber(d);
  }
}

Codec MakeStringCodec() {
  return Codec{
      "string",
      [](const Codec&, const void* v, Writer& w) { WriteString(w.out, As<std::string>(v)); },
      [](const Codec& self, void* v, Decoder& d) { DecodeStringInto(As<std::string>(v), self, d); },
      [](const Codec&, const void* v) { return As<std::string>(v).empty(); },
      &EqualAs<std::string>,
  };
}

// Does the string codec's work on the value member. It serves values that are themselves a
// NamedString; the function of the same name in detail handles types that need a conversion first.
Codec MakeNamedStringCodec() {
  return Codec{
      "string",
      [](const Codec&, const void* v, Writer& w) { WriteString(w.out, As<NamedString>(v).value); },
      [](const Codec& self, void* v, Decoder& d) { DecodeStringInto(As<NamedString>(v).value, self, d); },
      [](const Codec&, const void* v) { return As<NamedString>(v).value.empty(); },
      &EqualAs<NamedString>,
  };
}

Codec MakeBoolCodec() {
  return Codec{
      "bool",
      [](const Codec&, const void* v, Writer& w) { w.out += As<bool>(v) ? "true" : "false"; },
      [](const Codec& self, void* v, Decoder& d) {
        if (d.Null()) return;
        char c = d.Peek();
        if (c != 't' && c != 'f') return d.Mismatch(self);
        As<bool>(v) = d.Bool();
      },
      [](const Codec&, const void* v) { return !As<bool>(v); },
      &EqualAs<bool>,
  };
}

Codec MakeTimeCodec() {
  return Codec{
      "time",
      [](const Codec&, const void* v, Writer& w) {
        const Time& t = As<Time>(v);
        int64_t year = t.Fields().year;
        if (year < 0 || year > 9999) {
          // There is no early return: the text is still written, and the recorded error makes
          // MarshalWith drop it.
          w.Fail(Error::New("json: error calling MarshalJSON for type time: year outside of range [0,9999]"));
        }
        w.out += '"';
        w.out += FormatRFC3339Nano(t);
        w.out += '"';
      },
      [](const Codec& self, void* v, Decoder& d) {
        if (d.Null()) return;
        if (d.Peek() != '"') return d.Mismatch(self);
        std::string text = d.String();
        auto t = ParseRFC3339(text);
        // The parse error is passed on as it is, without the field path that Report would add.
        if (!t.ok()) return d.Fail(t.error());
        As<Time>(v) = *t;
      },
      // A time is a record: never left out as empty.
      [](const Codec&, const void*) { return false; },
      &EqualAs<Time>,
  };
}

Codec MakeRawCodec() {
  return Codec{
      "raw JSON",
      [](const Codec&, const void* v, Writer& w) {
        const std::string& text = As<Raw>(v).text;
        // An empty Raw is written as null, since nothing at all after a key would break the
        // output.
        if (text.empty()) {
          w.out += "null";
          return;
        }
        // The text may have been set by hand, so it is checked on every write. AppendCompact
        // relies on this, because it reads past each backslash without a bounds check.
        if (auto err = Checker(text).Run()) {
          w.Fail(Errorf("json: error calling MarshalJSON for raw JSON: {}", Text(*err)));
          w.out += "null";
          return;
        }
        AppendCompact(w.out, text);
      },
      [](const Codec&, void* v, Decoder& d) { As<Raw>(v).text = std::string(d.Skip()); },
      [](const Codec&, const void* v) { return As<Raw>(v).text.empty(); },
      &EqualAs<Raw>,
  };
}

Codec MakeAnyCodec() {
  return Codec{
      "interface",
      [](const Codec&, const void* v, Writer& w) { WriteAny(w, As<Any>(v)); },
      [](const Codec&, void* v, Decoder& d) { As<Any>(v) = ReadAny(d); },
      [](const Codec&, const void* v) { return As<Any>(v).IsNull(); },
      &EqualAs<Any>,
  };
}

}  // namespace

const Codec& PrimitiveCodec(Primitive p) {
  // Built once on first use and kept until the program ends, so other codecs can hold pointers to
  // them in inner.
  static const Codec kString = MakeStringCodec(), kNamed = MakeNamedStringCodec(), kBool = MakeBoolCodec(),
                     kDouble = FloatCodecOf<double>("float64"), kFloat = FloatCodecOf<float>("float32"),
                     kTime = MakeTimeCodec(), kRaw = MakeRawCodec(), kAny = MakeAnyCodec();
  switch (p) {
    case Primitive::kString:
      return kString;
    case Primitive::kBool:
      return kBool;
    case Primitive::kDouble:
      return kDouble;
    case Primitive::kFloat:
      return kFloat;
    case Primitive::kTime:
      return kTime;
    case Primitive::kRaw:
      return kRaw;
    case Primitive::kAny:
      return kAny;
    case Primitive::kNamedString:
      return kNamed;
  }
  // Reached only if p is not one of the listed enumerators.
  return kString;
}

const Codec& IntCodec(unsigned bytes, bool is_signed) {
  static const Codec kI8 = IntCodecOf<int8_t>("int8"), kI16 = IntCodecOf<int16_t>("int16"),
                     kI32 = IntCodecOf<int32_t>("int32"), kI64 = IntCodecOf<int64_t>("int64"),
                     kU8 = IntCodecOf<uint8_t>("uint8"), kU16 = IntCodecOf<uint16_t>("uint16"),
                     kU32 = IntCodecOf<uint32_t>("uint32"), kU64 = IntCodecOf<uint64_t>("uint64");
  switch (bytes) {
    case 1:
      return is_signed ? kI8 : kU8;
    case 2:
      return is_signed ? kI16 : kU16;
    case 4:
      return is_signed ? kI32 : kU32;
    // Every size other than 1, 2 and 4 is treated as 8 bytes.
    default:
      return is_signed ? kI64 : kU64;
  }
}

// Wrapper names act as prefixes, so a list of optional int64 values is named []*int64. A record
// gives its own name and the walk ends there.
std::string TypeName(const Codec& c) {
  if (c.record) return c.record()->name();
  if (c.inner) return c.name + TypeName(*c.inner);
  return c.name;
}

namespace detail {

// Builds a string codec for a type that contains or derives from NamedString. The codec sees only
// a void pointer, so the two functions supply the right conversion to the base; they travel in aux
// because plain function pointers cannot capture anything.
Codec MakeNamedStringCodec(const NamedString* (*cbase)(const void*), NamedString* (*base)(void*)) {
  struct Casts {
    const NamedString* (*cbase)(const void*);
    NamedString* (*base)(void*);
  };
  Codec c = PrimitiveCodec(Primitive::kNamedString);
  c.aux = new Casts{cbase, base};  // lives as long as the static codec that holds it
  c.encode = [](const Codec& self, const void* v, Writer& w) {
    WriteString(w.out, static_cast<const Casts*>(self.aux)->cbase(v)->value);
  };
  c.decode = [](const Codec& self, void* v, Decoder& d) {
    DecodeStringInto(static_cast<const Casts*>(self.aux)->base(v)->value, self, d);
  };
  c.empty = [](const Codec& self, const void* v) {
    return static_cast<const Casts*>(self.aux)->cbase(v)->value.empty();
  };
  c.equal = [](const Codec& self, const void* a, const void* b) {
    auto* casts = static_cast<const Casts*>(self.aux);
    return casts->cbase(a)->value == casts->cbase(b)->value;
  };
  return c;
}

// Works on an optional value through type-erased operations kept in aux. Both inner and ops are
// held by address and must outlive the codec. Absent is written as null, and a null read back
// makes the value absent.
Codec MakeOptionalCodec(const Codec& inner, const OptionalOps* ops) {
  Codec c{
      "*",
      [](const Codec& self, const void* v, Writer& w) {
        auto* o = static_cast<const OptionalOps*>(self.aux);
        if (!o->has(v)) {
          w.out += "null";
          return;
        }
        self.inner->encode(*self.inner, o->get(const_cast<void*>(v)), w);
      },
      [](const Codec& self, void* v, Decoder& d) {
        auto* o = static_cast<const OptionalOps*>(self.aux);
        if (d.Null()) return o->reset(v);
        // An existing value is decoded in place, so a record inside it keeps the fields that the
        // text does not mention.
        void* slot = o->has(v) ? o->get(v) : o->emplace(v);
        self.inner->decode(*self.inner, slot, d);
      },
      [](const Codec& self, const void* v) { return !static_cast<const OptionalOps*>(self.aux)->has(v); },
      [](const Codec& self, const void* a, const void* b) {
        auto* o = static_cast<const OptionalOps*>(self.aux);
        bool ha = o->has(a), hb = o->has(b);
        // After this test both sides are present or both absent, so get is called only on values
        // that exist.
        if (ha != hb) return false;
        if (!ha) return true;
        return self.inner->equal(*self.inner, o->get(const_cast<void*>(a)), o->get(const_cast<void*>(b)));
      },
  };
  c.inner = &inner;
  c.aux = ops;
  return c;
}

// Same as the optional codec except for decoding, which starts from a new object each time and
// does not merge into the old one.
Codec MakePointerCodec(const Codec& inner, const OptionalOps* ops) {
  Codec c = MakeOptionalCodec(inner, ops);
  c.decode = [](const Codec& self, void* v, Decoder& d) {
    auto* o = static_cast<const OptionalOps*>(self.aux);
    if (d.Null()) return o->reset(v);
    void* fresh = o->emplace(v);
    // With no object to decode into, the value is reported as a mismatch against the inner type
    // and skipped, which leaves the cursor ready for what follows.
    if (fresh == nullptr) return d.Mismatch(*self.inner);
    self.inner->decode(*self.inner, fresh, d);
  };
  return c;
}

// For types that bring their own conversion to and from JSON text. In the table, from_json and
// is_null may be null, while to_json and equal are called without a test.
Codec MakeOwnCodec(const OwnOps* ops) {
  Codec c{
      "value",
      [](const Codec& self, const void* v, Writer& w) {
        Result<std::string> text = static_cast<const OwnOps*>(self.aux)->to_json(v);
        if (!text.ok()) {
          w.Fail(text.error());
          w.out += "null";
          return;
        }
        // The text comes from the type's own function, so it is checked before AppendCompact,
        // which needs valid input, copies it.
        if (auto err = Checker(*text).Run()) {
          w.Fail(Errorf("json: a value wrote invalid JSON: {}", Text(*err)));
          w.out += "null";
          return;
        }
        AppendCompact(w.out, *text);
      },
      [](const Codec& self, void* v, Decoder& d) {
        auto* o = static_cast<const OwnOps*>(self.aux);
        if (o->from_json == nullptr) return d.Mismatch(self);
        // Skip runs before from_json and moves the cursor past the value, so decoding can go on
        // even if the conversion fails. A JSON null is handed over as the text null.
        if (Status st = o->from_json(v, d.Skip()); !st.ok()) d.Fail(st.error());
      },
      [](const Codec& self, const void* v) {
        auto* o = static_cast<const OwnOps*>(self.aux);
        return o->is_null != nullptr && o->is_null(v);
      },
      [](const Codec& self, const void* a, const void* b) {
        return static_cast<const OwnOps*>(self.aux)->equal(a, b);
      },
  };
  c.aux = ops;
  return c;
}

// Keeps a null list apart from an empty one: they are written as null and [] and compare as
// different. For omitting empty fields both count as empty.
Codec MakeListCodec(const Codec& inner, const ListOps* ops) {
  Codec c{
      "[]",
      [](const Codec& self, const void* v, Writer& w) {
        auto* o = static_cast<const ListOps*>(self.aux);
        if (o->is_null(v)) {
          w.out += "null";
          return;
        }
        w.out += '[';
        for (size_t i = 0, n = o->size(v); i < n; ++i) {
          if (i) w.out += ',';
          self.inner->encode(*self.inner, o->at(v, i), w);
        }
        w.out += ']';
      },
      [](const Codec& self, void* v, Decoder& d) {
        auto* o = static_cast<const ListOps*>(self.aux);
        if (d.Null()) return o->set_null(v);
        if (d.Peek() != '[') return d.Mismatch(self);
        o->start(v);
        d.BeginArray();
        while (d.NextElement()) self.inner->decode(*self.inner, o->append(v), d);
      },
      [](const Codec& self, const void* v) { return static_cast<const ListOps*>(self.aux)->size(v) == 0; },
      [](const Codec& self, const void* a, const void* b) {
        auto* o = static_cast<const ListOps*>(self.aux);
        if (o->is_null(a) != o->is_null(b) || o->size(a) != o->size(b)) return false;
        for (size_t i = 0, n = o->size(a); i < n; ++i)
          if (!self.inner->equal(*self.inner, o->at(a, i), o->at(b, i))) return false;
        return true;
      },
  };
  c.inner = &inner;
  c.aux = ops;
  return c;
}

Codec MakeMapCodec(const Codec& inner, const MapOps* ops) {
  Codec c{
      "map[string]",
      [](const Codec& self, const void* v, Writer& w) {
        auto* o = static_cast<const MapOps*>(self.aux);
        if (o->is_null(v)) {
          w.out += "null";
          return;
        }
        // The callback is a plain function pointer without captures, so everything it needs
        // travels through this struct. That includes first, which places the commas.
        struct Ctx {
          const Codec* inner;
          Writer* w;
          bool first;
        } ctx{self.inner, &w, true};
        w.out += '{';
        o->each(v, &ctx, [](void* p, std::string_view key, const void* value) {
          auto* c = static_cast<Ctx*>(p);
          if (!c->first) c->w->out += ',';
          c->first = false;
          WriteString(c->w->out, key);
          c->w->out += ':';
          c->inner->encode(*c->inner, value, *c->w);
        });
        w.out += '}';
      },
      [](const Codec& self, void* v, Decoder& d) {
        auto* o = static_cast<const MapOps*>(self.aux);
        if (d.Null()) return o->set_null(v);
        if (d.Peek() != '{') return d.Mismatch(self);
        o->mark_set(v);
        d.BeginObject();
        std::string key;
        while (d.NextKey(key)) {
          // Lets an error inside the value name the map key. The pop below must match it, or later
          // errors would carry a stale path.
          d.path_.push_back(key);
          self.inner->decode(*self.inner, o->slot(v, key), d);
          d.path_.pop_back();
        }
      },
      [](const Codec& self, const void* v) { return static_cast<const MapOps*>(self.aux)->size(v) == 0; },
      [](const Codec& self, const void* a, const void* b) {
        auto* o = static_cast<const MapOps*>(self.aux);
        // Equal sizes let a one-way search decide: if every key of a is found in b, b has no key
        // left over.
        if (o->is_null(a) != o->is_null(b) || o->size(a) != o->size(b)) return false;
        struct Ctx {
          const Codec* inner;
          const MapOps* ops;
          const void* other;
          bool equal;
        } ctx{self.inner, o, b, true};
        o->each(a, &ctx, [](void* p, std::string_view key, const void* value) {
          auto* c = static_cast<Ctx*>(p);
          // The callback cannot stop the iteration, so after a difference the remaining calls
          // return at once.
          if (!c->equal) return;
          const void* ov = c->ops->find(c->other, key);
          c->equal = ov && c->inner->equal(*c->inner, value, ov);
        });
        return ctx.equal;
      },
  };
  c.inner = &inner;
  c.aux = ops;
  return c;
}


// Stores the function, not its result, and calls it when a value is encoded or decoded. Building
// the codec thus does not need the finished RecordType, and a record may refer to itself.
Codec MakeRecordCodec(const RecordType* (*type)()) {
  Codec c{
      "record",
      [](const Codec& self, const void* v, Writer& w) {
        const RecordType& t = *self.record();
        w.out += '{';
        bool first = true;
        for (const RecordType::Field& f : t.fields()) {
          const void* fv = f.Get(v);
          // Tested before encoding, so a field left out as empty cannot record an error.
          if ((f.flags & kOmitEmpty) && f.codec->empty(*f.codec, fv)) continue;
          // Taken before the comma, so that cutting back removes comma, key and value together.
          // With {"a":1 written, a field b that encodes to null adds ,"b":null and is then cut
          // back to {"a":1.
          const size_t start = w.out.size();
          if (!first) w.out += ',';
          WriteString(w.out, f.key);
          w.out += ':';
          const size_t value = w.out.size();
          f.codec->encode(*f.codec, fv, w);
          // Looks at the encoded text, so it also catches codecs that write null as a placeholder
          // after an error. The error itself stays in the Writer.
          if ((f.flags & kOmitNull) && std::string_view(w.out).substr(value) == "null") {
            w.out.resize(start);
            continue;
          }
          // Set only once a field has been kept. Setting it earlier would put a comma before the
          // first visible field when those ahead of it were dropped.
          first = false;
        }
        w.out += '}';
      },
      [](const Codec& self, void* v, Decoder& d) {
        const RecordType& t = *self.record();
        if (d.Null()) return;
        if (d.Peek() != '{') return d.Mismatch(self);
        // Pushed after the early returns above, so each push meets the pop at the end of this
        // function.
        d.records_.push_back(&t.name());
        d.BeginObject();
        std::string key;
        while (d.NextKey(key)) {
          const RecordType::Field* f = t.Find(key);
          if (!f) {
            // Unknown keys are ignored, but their value must still be consumed for NextKey to find
            // the next pair.
            d.Skip();
          } else {
            // Uses the declared key, not the one in the text, which may differ in case.
            d.path_.push_back(f->key);
            f->codec->decode(*f->codec, f->Get(v), d);
            d.path_.pop_back();
          }
        }
        d.records_.pop_back();
      },
      [](const Codec&, const void*) { return false; },
      [](const Codec& self, const void* a, const void* b) { return RecordEqual(a, b, *self.record()); },
  };
  c.record = type;
  return c;
}

}  // namespace detail

// ---- entry points ----

bool RecordEqual(const void* a, const void* b, const RecordType& t) {
  // Compares the fields listed in the RecordType and stops at the first difference. A member
  // without a field entry has no influence.
  for (const RecordType::Field& f : t.fields())
    if (!f.codec->equal(*f.codec, f.Get(a), f.Get(b))) return false;
  return true;
}

bool IsEmptyWith(const void* v, const Codec& c) { return c.empty(c, v); }

Result<std::string> MarshalWith(const void* v, const Codec& c) {
  Writer w;
  c.encode(c, v, w);
  // An error discards the whole text, so callers do not see output that holds placeholders.
  if (w.err) return *w.err;
  return std::move(w.out);
}

Status UnmarshalWith(std::string_view text, void* v, const Codec& c) {
  // Malformed text is refused before v is touched. A type error found later is different: v may
  // then be partly filled.
  if (auto err = Checker(text).Run()) return *err;
  Decoder d(text);
  c.decode(c, v, d);
  if (d.err()) return *d.err();
  return Ok();
}

Error TooDeep() { return Error::New(fmt::format("JSON nested deeper than {} levels", kMaxDepth)); }

Status Valid(std::string_view text) {
  if (auto err = Checker(text).Run()) return *err;
  return Ok();
}

// Lowers the leading run of capitals: URLPath has a run of four, the P is given back because a
// small letter follows, and the result is urlPath. Name becomes name.
std::string KeyFromName(std::string_view name) {
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  std::string key(name);
  size_t run = 0;
  while (run < key.size() && upper(key[run])) ++run;
  if (run > 1 && run < key.size() && lower(key[run])) --run;  // the capital that starts the next word stays
  for (size_t i = 0; i < run; ++i) key[i] = static_cast<char>(key[i] - 'A' + 'a');
  // Turns a final ID into Id, so UserID becomes userId. The name ID alone is too short for this
  // and becomes id.
  if (name.size() > 2 && name.ends_with("ID")) key.replace(key.size() - 2, 2, "Id");
  return key;
}

// Puts an underscore before a capital that follows a small letter, or that ends a run of capitals
// and starts a word: UserID gives user_id and URLPath gives url_path. A digit before a capital
// adds none, so V2Name gives v2name.
std::string SnakeKeyFromName(std::string_view name) {
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  std::string key;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (upper(c) && i > 0 &&
        (lower(name[i - 1]) || (upper(name[i - 1]) && i + 1 < name.size() && lower(name[i + 1])))) {
      key += '_';
    }
    key += upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

std::string QuoteString(std::string_view s) {
  std::string out;
  WriteString(out, s);
  return out;
}

// Removes white space outside strings and changes nothing else. Unlike the encoder it leaves <, >
// and & as they are.
Result<std::string> Compact(std::string_view text) {
  if (auto err = Checker(text).Run()) return *err;
  std::string out;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!in_string && IsWs(c)) continue;
    out += c;
    // Copies the escaped character together with its backslash, so \" does not end the string. The
    // syntax check guarantees that a character follows.
    if (in_string && c == '\\') {
      out += text[++i];
      continue;
    }
    if (c == '"') in_string = !in_string;
  }
  return out;
}

// Drops the existing white space and lays the text out anew. {"a":[]} becomes three lines: the
// brace, "a": [] indented once, and the closing brace. The prefix goes after each line break, so
// the first line does not get it.
Result<std::string> Indent(std::string_view text, std::string_view prefix, std::string_view indent) {
  if (auto err = Checker(text).Run()) return *err;
  std::string out;
  int depth = 0;
  bool need_indent = false;
  auto newline = [&] {
    out += '\n';
    out += prefix;
    for (int i = 0; i < depth; ++i) out += indent;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (IsWs(c)) continue;
    // The first item after an opening bracket is what raises the depth and breaks the line.
    if (need_indent && c != '}' && c != ']') {
      need_indent = false;
      ++depth;
      newline();
    }
    if (c == '"') {
      // Copy the whole string literal unchanged.
      size_t j = i + 1;
      while (text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      // The length j - i + 1 takes in both quotes. Copying strings whole keeps their spaces,
      // commas and brackets away from the switch below.
      out.append(text, i, j - i + 1);
      i = j;
      continue;
    }
    switch (c) {
      case '{':
      case '[':
        need_indent = true;  // delayed so that empty objects and arrays stay {} and []
        out += c;
        break;
      case ',':
        out += c;
        newline();
        break;
      case ':':
        out += ": ";
        break;
      case '}':
      case ']':
        if (need_indent) {
          // The container was empty: depth was not raised for it, so it must not be lowered here.
          need_indent = false;
        } else {
          --depth;
          newline();
        }
        out += c;
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace tivrak::json
