/*
 * Text helpers for UTF-8, quoting, numbers, durations, ASCII case, splitting and header names.
 * Character-wise functions step through a string with DecodeRune, which reports width 0 for bad
 * bytes and leaves the caller to skip, replace or stop. ParseUintCore reads a bare magnitude,
 * which the signed and unsigned parsers turn into a value or an error. FormatFloat first gets the
 * shortest digits, then lays them out in plain or exponent form. Parsers return a Result whose
 * Error quotes the input through Quote.
 */
#include "base/text.h"

#include "base/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tivrak {
namespace {

// Both ends are inclusive: IsPrint accepts r == hi.
struct PrintRange {
  uint32_t lo, hi;
};
// The ranges must be sorted and must not overlap, because IsPrint searches by lo and then tests a
// single range.
constexpr PrintRange kPrintable[] = {
#include "base/text_printable.inc"
};

bool IsPrint(uint32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7f;
  // Finds the first range starting after r, so the one before it is the only one that can hold r.
  // If there is none before it, r lies below the whole table.
  auto it = std::upper_bound(std::begin(kPrintable), std::end(kPrintable), r,
                             [](uint32_t v, const PrintRange& p) { return v < p.lo; });
  if (it == std::begin(kPrintable)) return false;
  --it;
  return r <= it->hi;
}

// Decodes one UTF-8 character at s[i]; returns its width, or 0 for an invalid sequence.
size_t DecodeRune(std::string_view s, size_t i, uint32_t& r) {
  // Reads without a bounds check: i must be less than s.size(), and later bytes are read only
  // after cont has checked k < n.
  auto b = [&](size_t k) { return static_cast<uint8_t>(s[i + k]); };
  uint8_t c = b(0);
  size_t n = s.size() - i;
  if (c < 0x80) {
    r = c;
    return 1;
  }
  auto cont = [&](size_t k) { return k < n && (b(k) & 0xc0) == 0x80; };
  // Lead bytes 0xc0 and 0xc1 are left out because they could only encode values below 0x80, which
  // have a one-byte form. Bytes c3 a9 give (3 << 6) | 0x29 = 0xe9.
  if (c >= 0xc2 && c <= 0xdf && cont(1)) {
    r = ((c & 0x1f) << 6) | (b(1) & 0x3f);
    return 2;
  }
  if (c >= 0xe0 && c <= 0xef && cont(1) && cont(2)) {
    r = ((c & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
    // Refuses overlong forms (e0 80 80 decodes to 0) and surrogate halves (ed a0 80 decodes to
    // 0xd800).
    if (r < 0x800 || (r >= 0xd800 && r <= 0xdfff)) return 0;
    return 3;
  }
  if (c >= 0xf0 && c <= 0xf4 && cont(1) && cont(2) && cont(3)) {
    r = ((c & 0x07) << 18) | ((b(1) & 0x3f) << 12) | ((b(2) & 0x3f) << 6) | (b(3) & 0x3f);
    // The lead byte alone does not bound the value: f4 90 80 80 decodes to 0x110000, past the last
    // code point.
    if (r < 0x10000 || r > 0x10ffff) return 0;
    return 4;
  }
  return 0;
}

constexpr char kLowerHex[] = "0123456789abcdef";

// Shortest round-trip digits of |v| and the decimal point position: |v| = 0.d1d2... * 10^dp.
struct Digits {
  // Digits without a point, empty for zero. 120 is d = "12" with dp = 3.
  std::string d;
  int dp = 0;
};

// Expects a finite v, as the split below relies on the text holding an 'e'; FormatFloat returns
// early for NaN and infinity.
Digits ShortestDigits(double v, int bits) {
  char buf[64];
  // The float overload finds the shortest digits that identify a float, so 0.1f gives "1" and not
  // the longer digits of its value as a double.
  std::to_chars_result res =
      bits == 32 ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(std::fabs(v)),
                                 std::chars_format::scientific)
                 : std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string_view text(buf, res.ptr - buf);
  Digits out;
  size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') out.d.push_back(c);
  int exp = 0;
  std::string_view es = text.substr(e + 1);
  // from_chars does not accept a leading '+', and would leave exp at 0.
  if (!es.empty() && es[0] == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), exp);
  if (out.d == "0") {
    out.d.clear();
    out.dp = 0;
  } else {
    // Scientific form has one digit before the point, this form has none: 1.25e+02 becomes "125"
    // with dp = 3.
    out.dp = exp + 1;
  }
  return out;
}

// Writes one digit, the rest after a point, and an exponent of at least two digits: "125" with dp
// 3 gives 1.25e+02, and zero gives 0e+00.
std::string FormatE(bool neg, const Digits& g) {
  std::string out = neg ? "-" : "";
  out += g.d.empty() ? '0' : g.d[0];
  if (g.d.size() > 1) {
    out += '.';
    out.append(g.d, 1);
  }
  int exp = g.d.empty() ? 0 : g.dp - 1;
  out += 'e';
  out += exp < 0 ? '-' : '+';
  int a = std::abs(exp);
  if (a < 10) out += '0';
  out += std::to_string(a);
  return out;
}

std::string FormatF(bool neg, const Digits& g) {
  std::string out = neg ? "-" : "";
  int nd = static_cast<int>(g.d.size());
  if (g.dp > 0) {
    // Pads with zeros when the digits end before the point: "12" with dp 3 gives 120.
    for (int i = 0; i < g.dp; ++i) out += i < nd ? g.d[i] : '0';
  } else {
    out += '0';
  }
  if (nd > g.dp) {
    out += '.';
    // A negative i stands for a zero between the point and the first digit: "5" with dp -2 gives
    // 0.005.
    for (int i = g.dp; i < nd; ++i) out += i < 0 ? '0' : g.d[i];
  }
  return out;
}

// The parsers' errors name the text and what it fails to be, in words a user reads.
Error NumError(std::string_view s, std::string_view what) { return Error::New(fmt::format("{} {}", Quote(s), what)); }

std::string WholeRange(int bit_size, bool is_signed) {
  return fmt::format("is outside the range of {}{}-bit whole numbers", is_signed ? "" : "unsigned ",
                     bit_size == 0 ? 64 : bit_size);
}

// Changes A to Z only, so the bytes of multi-byte characters pass through as they are.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Underscores must separate digits (the base prefix counts as a digit).
bool UnderscoreOK(std::string_view s) {
  // Kind of the last character seen: '^' at the start, '0' for a digit or base prefix, '_' for an
  // underscore, '!' for anything else.
  char saw = '^';
  size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' && (Lower(s[1]) == 'b' || Lower(s[1]) == 'o' || Lower(s[1]) == 'x')) {
    // Starting as if after a digit lets "0x_1f" pass, while "_1" fails.
    i = 2;
    saw = '0';
    hex = Lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    char c = s[i];
    if ((c >= '0' && c <= '9') || (hex && Lower(c) >= 'a' && Lower(c) <= 'f')) {
      saw = '0';
      continue;
    }
    if (c == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    // An underscore must be followed by a digit, so "1_.5" fails here and "1_" at the final
    // return.
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

// On kRange the value is clamped to the largest for the bit size, so callers must look at status
// before using it.
struct UintParse {
  uint64_t value = 0;
  enum { kOk, kSyntax, kRange } status = kOk;
};

// Takes no sign: '+' or '-' ends in kSyntax. Base 0 means the prefix decides the base, and bit
// size 0 means 64.
UintParse ParseUintCore(std::string_view s, int base, int bit_size) {
  UintParse out;
  if (s.empty()) {
    out.status = UintParse::kSyntax;
    return out;
  }
  const bool base0 = base == 0;
  // UnderscoreOK needs the text with its prefix, which is about to be cut from s.
  const std::string_view s0 = s;
  if (base == 0) {
    base = 10;
    if (s[0] == '0') {
      // The length test wants a character after the prefix. A bare "0x" falls to the octal branch,
      // where 'x' is too large a digit.
      if (s.size() >= 3 && Lower(s[1]) == 'b') {
        base = 2;
        s.remove_prefix(2);
      } else if (s.size() >= 3 && Lower(s[1]) == 'o') {
        base = 8;
        s.remove_prefix(2);
      } else if (s.size() >= 3 && Lower(s[1]) == 'x') {
        base = 16;
        s.remove_prefix(2);
      } else {
        // A plain leading zero means octal, so "017" is 15. For "0" nothing remains, the loop does
        // not run and the value stays 0.
        base = 8;
        s.remove_prefix(1);
      }
    }
  }
  if (bit_size == 0) bit_size = 64;
  // Shifting a 64-bit value by 64 is undefined, so the full width is handled apart.
  const uint64_t max_val =
      bit_size >= 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << bit_size) - 1;
  // Smallest n for which n * base no longer fits in 64 bits; tested before multiplying, so the
  // product cannot wrap.
  const uint64_t cutoff = std::numeric_limits<uint64_t>::max() / static_cast<uint64_t>(base) + 1;
  bool underscores = false;
  uint64_t n = 0;
  for (char c : s) {
    int d;
    // With an explicit base an underscore falls through to the syntax error.
    if (c == '_' && base0) {
      underscores = true;
      continue;
    } else if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (Lower(c) >= 'a' && Lower(c) <= 'z') {
      d = Lower(c) - 'a' + 10;
    } else {
      out.status = UintParse::kSyntax;
      return out;
    }
    if (d >= base) {
      out.status = UintParse::kSyntax;
      return out;
    }
    if (n >= cutoff) {
      out.value = max_val;
      out.status = UintParse::kRange;
      return out;
    }
    n *= static_cast<uint64_t>(base);
    uint64_t n1 = n + static_cast<uint64_t>(d);
    // The first test catches a sum that wrapped, the second a narrower bit size: "256" at 8 bits
    // reaches 250 + 6 > 255. Reading stops here, so "300x" at 8 bits is a range error, not a
    // syntax error.
    if (n1 < n || n1 > max_val) {
      out.value = max_val;
      out.status = UintParse::kRange;
      return out;
    }
    n = n1;
  }
  if (underscores && !UnderscoreOK(s0)) {
    out.status = UintParse::kSyntax;
    return out;
  }
  out.value = n;
  return out;
}

// Strips one sign, parses the magnitude as unsigned and then applies the signed limits. Errors
// quote the whole of s, sign included.
Result<int64_t> ParseIntNamed(std::string_view s, int base, int bit_size) {
  if (base != 0 && (base < 2 || base > 36)) return NumError(s, fmt::format("cannot be read in base {}", base));
  if (bit_size < 0 || bit_size > 64) return NumError(s, fmt::format("cannot be read as {} bits", bit_size));
  if (s.empty()) return NumError(s, "is not a whole number");
  std::string_view rest = s;
  bool neg = false;
  if (rest[0] == '+') {
    rest.remove_prefix(1);
  } else if (rest[0] == '-') {
    neg = true;
    rest.remove_prefix(1);
  }
  UintParse u = ParseUintCore(rest, base, bit_size);
  if (u.status == UintParse::kSyntax) return NumError(s, "is not a whole number");
  if (bit_size == 0) bit_size = 64;
  // The negative side reaches one further than the positive: at 8 bits the cutoff is 128, so
  // "-128" passes and "128" does not.
  const uint64_t cutoff = uint64_t{1} << (bit_size - 1);
  if (u.status == UintParse::kRange || (!neg && u.value >= cutoff) || (neg && u.value > cutoff)) {
    return NumError(s, WholeRange(bit_size, true));
  }
  // The lowest 64-bit value has no positive counterpart to negate, so it is built in two steps, at
  // 8 bits as -127 - 1.
  if (neg)
    return u.value == cutoff ? static_cast<int64_t>(-static_cast<int64_t>(cutoff - 1) - 1)
                             : -static_cast<int64_t>(u.value);
  return static_cast<int64_t>(u.value);
}

// Only s is folded, so prefix must be given in lower case. Returns how many leading characters
// match.
size_t CommonPrefixFold(std::string_view s, std::string_view prefix) {
  size_t n = std::min(s.size(), prefix.size());
  for (size_t i = 0; i < n; ++i)
    if (Lower(s[i]) != prefix[i]) return i;
  return n;
}

// Checks the float literal syntax (decimal or hexadecimal mantissa, optional exponent).
bool FloatSyntaxOK(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool hex = false;
  // Needs a character after the 'x'; otherwise the 'x' stops the mantissa loop and the text is
  // refused.
  if (i + 2 < s.size() && s[i] == '0' && Lower(s[i + 1]) == 'x') {
    hex = true;
    i += 2;
  }
  bool digits = false, dot = false, underscores = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '_') {
      underscores = true;
    } else if (c == '.') {
      if (dot) return false;
      dot = true;
    } else if ((c >= '0' && c <= '9') || (hex && Lower(c) >= 'a' && Lower(c) <= 'f')) {
      digits = true;
    } else {
      break;
    }
  }
  // Refuses ".", "e5" and a lone sign.
  if (!digits) return false;
  bool has_exp = false;
  // A hexadecimal mantissa takes 'p', since 'e' is one of its digits.
  if (i < s.size() && Lower(s[i]) == (hex ? 'p' : 'e')) {
    has_exp = true;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool exp_digits = false;
    for (; i < s.size(); ++i) {
      if (s[i] >= '0' && s[i] <= '9') {
        exp_digits = true;
      } else if (s[i] == '_') {
        underscores = true;
      } else {
        break;
      }
    }
    if (!exp_digits) return false;
  }
  if (i != s.size()) return false;
  // "0x1p4" passes, "0x1" does not.
  if (hex && !has_exp) return false;
  if (underscores && !UnderscoreOK(s)) return false;
  return true;
}

bool IsSpaceRune(uint32_t r) {
  switch (r) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      // U+200B, the zero-width space, lies just past this range and is not trimmed.
      return r >= 0x2000 && r <= 0x200A;
  }
}

// Takes an unsigned byte so that values from 0x80 up compare as large numbers, not negative ones.
bool IsTokenByte(unsigned char c) {
  if (c >= 0x80 || c <= ' ' || c == 0x7f) return false;
  static constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?={}";
  return kSeparators.find(static_cast<char>(c)) == std::string_view::npos;
}

}  // namespace

size_t RuneCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    uint32_t r;
    size_t w = DecodeRune(s, i, r);
    // Each byte that starts no valid character counts as one, so "a\xff" counts 2.
    i += w == 0 ? 1 : w;
  }
  return n;
}

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    uint32_t r;
    size_t w = DecodeRune(s, i, r);
    if (w == 0) return false;
    i += w;
  }
  return true;
}

// Does not check cp: the caller must pass a code point that is no surrogate and at most 0x10ffff.
// 0x20ac becomes e2 82 ac.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

std::string ToValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint32_t r;
    size_t w = DecodeRune(s, i, r);
    if (w == 0) {
      // One U+FFFD stands for each bad byte, without merging runs, so the result can grow to three
      // times the input.
      out += "\xef\xbf\xbd";
      ++i;
    } else {
      out.append(s, i, w);
      i += w;
    }
  }
  return out;
}

// Keeps printable characters, including multi-byte ones, and escapes the rest.
std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (size_t i = 0; i < s.size();) {
    uint32_t r = 0;
    size_t w = DecodeRune(s, i, r);
    // Writing the raw byte as \xHH keeps it distinct from a real U+FFFD in the input.
    if (w == 0) {
      uint8_t b = static_cast<uint8_t>(s[i]);
      out += "\\x";
      out += kLowerHex[b >> 4];
      out += kLowerHex[b & 0xf];
      ++i;
      continue;
    }
    if (r == '"' || r == '\\') {
      out += '\\';
      out += static_cast<char>(r);
    } else if (IsPrint(r)) {
      out.append(s.substr(i, w));
    } else {
      switch (r) {
        case '\a':
          out += "\\a";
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
        case '\v':
          out += "\\v";
          break;
        default:
          if (r < ' ' || r == 0x7f) {
            out += "\\x";
            out += kLowerHex[(r >> 4) & 0xf];
            out += kLowerHex[r & 0xf];
          } else if (r < 0x10000) {
            out += "\\u";
            for (int sh = 12; sh >= 0; sh -= 4) out += kLowerHex[(r >> sh) & 0xf];
          } else {
            out += "\\U";
            for (int sh = 28; sh >= 0; sh -= 4) out += kLowerHex[(r >> sh) & 0xf];
          }
      }
    }
    i += w;
  }
  out += '"';
  return out;
}

std::string FormatShortDuration(Duration d) {
  std::string s = FormatDuration(d);
  // The order matters: "1h0m0s" must first become "1h0m" for the next line to make it "1h".
  // "10m0s" stops at "10m", and "1h0m5s" stays whole.
  if (s.ends_with("m0s")) s.resize(s.size() - 2);
  if (s.ends_with("h0m")) s.resize(s.size() - 2);
  return s;
}

std::string FormatDuration(Duration d) {
  const int64_t ns = d.count();
  const bool neg = ns < 0;
  // Negating as unsigned gives the lowest int64_t its magnitude of 2^63, which a signed negation
  // could not hold.
  uint64_t u = neg ? (~static_cast<uint64_t>(ns) + 1) : static_cast<uint64_t>(ns);
  // Digits of u / 10^prec with the fraction's trailing zeros (and a bare point) left out.
  auto frac = [](uint64_t v, int prec, std::string& out) {
    std::string digits;
    bool print = false;
    for (int i = 0; i < prec; ++i) {
      int digit = static_cast<int>(v % 10);
      // Digits come from the right, so nothing is kept until the first nonzero one. 1500 with prec
      // 3 drops two zeros, puts ".5" before the unit and returns 1.
      print = print || digit != 0;
      if (print) digits.insert(digits.begin(), static_cast<char>('0' + digit));
      v /= 10;
    }
    if (print) out = "." + digits + out;
    return v;
  };
  std::string out;
  if (u < 1'000'000'000ULL) {
    if (u == 0) return "0s";
    int prec;
    if (u < 1000ULL) {
      prec = 0;
      out = "ns";
    } else if (u < 1'000'000ULL) {
      prec = 3;
      out = "\xC2\xB5s";
    } else {
      prec = 6;
      out = "ms";
    }
    u = frac(u, prec, out);
    out = std::to_string(u) + out;
  } else {
    // Built from right to left: 3661.5 seconds gives "1.5s", then "1m1.5s", then "1h1m1.5s". Hours
    // are not split into days.
    out = "s";
    u = frac(u, 9, out);
    out = std::to_string(u % 60) + out;
    u /= 60;
    if (u > 0) {
      out = std::to_string(u % 60) + "m" + out;
      u /= 60;
      if (u > 0) out = std::to_string(u) + "h" + out;
    }
  }
  return neg ? "-" + out : out;
}

// Reads an optional sign and then number-unit pairs, which are summed; units may come in any order
// and repeat, so "1m1m" is two minutes.
Result<Duration> ParseDuration(std::string_view orig) {
  auto invalid = [&] { return Error::New("time: invalid duration " + Quote(orig)); };
  std::string_view s = orig;
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  // Zero is the one number accepted without a unit.
  if (s == "0") return Duration(0);
  if (s.empty()) return invalid();
  // One more than the largest int64_t, so that the lowest negative duration can be read; the check
  // before the last return refuses it for positive ones.
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  uint64_t total = 0;
  while (!s.empty()) {
    if (!(s[0] == '.' || (s[0] >= '0' && s[0] <= '9'))) return invalid();
    size_t i = 0;
    uint64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      if (v > kLimit / 10) return invalid();
      v = v * 10 + static_cast<uint64_t>(s[i] - '0');
      if (v > kLimit) return invalid();
    }
    const bool pre = i > 0;
    s.remove_prefix(i);
    uint64_t f = 0;
    double scale = 1;
    bool post = false;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      size_t j = 0;
      bool overflow = false;
      for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) {
        // Fraction digits that no longer fit are read past but ignored, costing precision instead
        // of failing.
        if (overflow) continue;
        if (f > (kLimit - 1) / 10) {
          overflow = true;
          continue;
        }
        uint64_t y = f * 10 + static_cast<uint64_t>(s[j] - '0');
        if (y > kLimit) {
          overflow = true;
          continue;
        }
        f = y;
        scale *= 10;
      }
      post = j > 0;
      s.remove_prefix(j);
    }
    // "1.h" and ".5h" pass, ".h" does not.
    if (!pre && !post) return invalid();
    size_t k = 0;
    while (k < s.size() && s[k] != '.' && !(s[k] >= '0' && s[k] <= '9')) ++k;
    if (k == 0) return Error::New("time: missing unit in duration " + Quote(orig));
    std::string_view unit_text = s.substr(0, k);
    s.remove_prefix(k);
    uint64_t unit;
    // Microseconds may be written with "us", the micro sign (U+00B5) or the Greek mu (U+03BC).
    if (unit_text == "ns")
      unit = 1;
    else if (unit_text == "us" || unit_text == "\xC2\xB5s" || unit_text == "\xCE\xBCs")
      unit = 1000;
    else if (unit_text == "ms")
      unit = 1'000'000;
    else if (unit_text == "s")
      unit = 1'000'000'000;
    else if (unit_text == "m")
      unit = 60'000'000'000ULL;
    else if (unit_text == "h")
      unit = 3'600'000'000'000ULL;
    else
      return Error::New("time: unknown unit " + Quote(unit_text) + " in duration " + Quote(orig));
    // Compares by division because v * unit could wrap.
    if (v > kLimit / unit) return invalid();
    v *= unit;
    if (f > 0) {
      // For "1.5h" f is 5 and scale 10, which adds half of 3.6e12 ns. The cast drops any part of a
      // nanosecond.
      v += static_cast<uint64_t>(static_cast<double>(f) * (static_cast<double>(unit) / scale));
      if (v > kLimit) return invalid();
    }
    total += v;
    if (total > kLimit) return invalid();
  }
  // Two's complement negation in unsigned arithmetic, which also works for a total of 2^63.
  if (neg) return Duration(static_cast<int64_t>(~total + 1));
  if (total > kLimit - 1) return invalid();
  return Duration(static_cast<int64_t>(total));
}

std::string FormatFloat(double v, char fmt, int bits) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  // signbit sees the sign of negative zero, which v < 0 would miss, so -0.0 prints as "-0".
  const bool neg = std::signbit(v);
  Digits g = ShortestDigits(v, bits);
  if (fmt == 'e') return FormatE(neg, g);
  if (fmt == 'f') return FormatF(neg, g);
  int exp = g.d.empty() ? 0 : g.dp - 1;
  // Formats other than 'e' and 'f' choose by size: 123456 and 0.0001 stay plain, 1234567 becomes
  // 1.234567e+06 and 0.00001 becomes 1e-05.
  if (!g.d.empty() && (exp < -4 || exp >= 6)) return FormatE(neg, g);
  return FormatF(neg, g);
}

std::string FormatInt(int64_t v) { return std::to_string(v); }
std::string FormatUint(uint64_t v) { return std::to_string(v); }

Result<int64_t> ParseInt(std::string_view s, int base, int bit_size) {
  return ParseIntNamed(s, base, bit_size);
}

Result<uint64_t> ParseUint(std::string_view s, int base, int bit_size) {
  if (base != 0 && (base < 2 || base > 36)) return NumError(s, fmt::format("cannot be read in base {}", base));
  if (bit_size < 0 || bit_size > 64) return NumError(s, fmt::format("cannot be read as {} bits", bit_size));
  // The sign is not stripped, so "+5" is refused as well as "-5".
  UintParse u = ParseUintCore(s, base, bit_size);
  if (u.status == UintParse::kSyntax) return NumError(s, "is not a whole number of 0 or more");
  if (u.status == UintParse::kRange) return NumError(s, WholeRange(bit_size, false));
  return u.value;
}

// Base 10 is explicit, so "010" is 10, and "0x10" and "1_000" are errors.
Result<int64_t> Atoi(std::string_view s) { return ParseIntNamed(s, 10, 0); }

// Accepts exactly these spellings; mixed case such as "tRUE" is an error.
Result<bool> ParseBool(std::string_view s) {
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") return false;
  return NumError(s, "is not true or false");
}

Result<double> ParseFloat(std::string_view s, int bit_size) {
  auto syntax = [&] { return NumError(s, "is not a number"); };
  auto range = [&] { return NumError(s, fmt::format("is outside the range of {}-bit floating-point numbers", bit_size == 32 ? 32 : 64)); };
  if (s.empty()) return syntax();
  {
    // Special values.
    std::string_view t = s;
    double sign = 1;
    bool signed_ = false;
    if (t[0] == '+' || t[0] == '-') {
      sign = t[0] == '-' ? -1 : 1;
      signed_ = true;
      t.remove_prefix(1);
    }
    if (!t.empty() && Lower(t[0]) == 'i') {
      size_t n = CommonPrefixFold(t, "infinity");
      // The length tests refuse partial or longer words such as "infin" or "infx".
      if ((n == 3 && t.size() == 3) || (n == 8 && t.size() == 8))
        return sign * std::numeric_limits<double>::infinity();
      return syntax();
    }
    // A signed "nan" skips this branch and fails the syntax check for want of digits.
    if (!signed_ && !t.empty() && Lower(t[0]) == 'n') {
      if (t.size() == 3 && CommonPrefixFold(t, "nan") == 3) return std::numeric_limits<double>::quiet_NaN();
      return syntax();
    }
  }
  // strtod alone would accept more, such as leading spaces or hexadecimal without an exponent.
  if (!FloatSyntaxOK(s)) return syntax();
  // strtod knows no underscores and needs a terminated string, which a string_view does not
  // promise.
  std::string clean;
  clean.reserve(s.size());
  for (char c : s)
    if (c != '_') clean += c;
  // strtod sets errno on a range error but does not clear it on success.
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(clean.c_str(), &end);
  if (end != clean.c_str() + clean.size()) return syntax();
  if (bit_size == 32) {
    float f = static_cast<float>(v);
    if (std::isinf(f)) return range();
    return static_cast<double>(f);
  }
  // ERANGE may also report a result too small to represent; that one is returned as the tiny value
  // or zero, not as an error.
  if (errno == ERANGE && std::isinf(v)) return range();
  return v;
}

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string ToLowerASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

std::string ToUpperASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The result is a view into s, so it lives no longer than the text behind s.
std::string_view TrimSpace(std::string_view s) {
  size_t start = 0;
  while (start < s.size()) {
    uint32_t r = 0;
    size_t w = DecodeRune(s, start, r);
    if (w == 0 || !IsSpaceRune(r)) break;
    start += w;
  }
  size_t end = s.size();
  while (end > start) {
    // Step back over one UTF-8 character.
    size_t k = end - 1;
    while (k > start && (static_cast<uint8_t>(s[k]) & 0xc0) == 0x80) --k;
    uint32_t r = 0;
    size_t w = DecodeRune(s, k, r);
    // If the width does not reach end, the bytes stepped over are not one whole character: in "a
    // \x80" the space is found but the stray byte after it stops the trimming.
    if (w == 0 || k + w != end || !IsSpaceRune(r)) break;
    end = k;
  }
  return s.substr(start, end - start);
}

// A positive n caps the pieces and the last one keeps the rest, so "a,b,c" with n = 2 gives "a"
// and "b,c". A negative n sets no cap.
std::vector<std::string> SplitN(std::string_view s, std::string_view sep, int n) {
  std::vector<std::string> out;
  if (n == 0) return out;
  // An empty separator splits into characters, a bad byte being a piece of its own. Empty input
  // gives no pieces here, but one empty piece with a real separator.
  if (sep.empty()) {
    for (size_t i = 0; i < s.size();) {
      if (n > 0 && static_cast<int>(out.size()) == n - 1) {
        out.emplace_back(s.substr(i));
        return out;
      }
      uint32_t r = 0;
      size_t w = DecodeRune(s, i, r);
      if (w == 0) w = 1;
      out.emplace_back(s.substr(i, w));
      i += w;
    }
    return out;
  }
  size_t start = 0;
  while (n < 0 || static_cast<int>(out.size()) < n - 1) {
    size_t at = s.find(sep, start);
    if (at == std::string_view::npos) break;
    out.emplace_back(s.substr(start, at - start));
    start = at + sep.size();
  }
  // The remainder is added even when empty, so "a," gives "a" and "".
  out.emplace_back(s.substr(start));
  return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view sep) { return SplitN(s, sep, -1); }

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  return Join(parts, sep, sep);
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep, std::string_view last) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    // last goes before the final part only: a, b, c with ", " and " or " give "a, b or c". Two
    // parts use last alone.
    if (i) out += i + 1 == parts.size() ? last : sep;
    out += parts[i];
  }
  return out;
}

// A name with a byte outside the token set is returned unchanged; otherwise "content-TYPE" becomes
// "Content-Type".
std::string CanonicalHeaderKey(std::string_view name) {
  for (char c : name)
    if (!IsTokenByte(static_cast<unsigned char>(c))) return std::string(name);
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (!upper && c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    upper = c == '-';
  }
  return out;
}

}  // namespace tivrak
